#pragma once

#include "app/ui/settings/TimingOffsets.h"
#include "audio/bass/PreviewAudioSettings.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QList>
#include <QString>

// The hit-sound timeline: which sounds the chart's notes make and when. Free
// functions in a target of their own, so that the offline export mix builds
// the same events as the live preview.

namespace vorlane::preview_audio {

using PreviewTimingSettings = vorlane::TimingOffsets;

// One sound at one chart second (never negative).
struct SfxEvent {
    double time = 0.0;
    qint32 order = 1; // 0 touch-hold start, 1 one-shot, 2 touch-hold stop
    QString key;
    qint32 spanIndex = -1;
    double gain = 1.0;
    double lead = 0.0;
    bool breakSlideTail = false;
};

// One merged one-shot sound of a group.
struct SfxGroupHit {
    QString key;
    qint32 count = 1;
    double gain = 1.0;
    double lead = 0.0;
};

// Everything that starts within 1e-6 s of the group's first event.
struct SfxEventGroup {
    double time = 0.0;
    QList<SfxEvent> events; // not one-shot keys (touch-hold start and stop)
    QList<SfxGroupHit> hits; // one per one-shot key, in order of first appearance
};

struct TouchHoldSpan {
    double start = 0.0;
    double stop = 0.0;
};

// Fills both lists from the notes and sorts the events; nothing without lists.
void buildSfxEvents(const QList<TimelineNoteMarker>& notes, const PreviewTimingSettings& timing,
    QList<SfxEvent>* events, QList<TouchHoldSpan>* spans, bool mineSoundsEnabled);
bool isEventSfxKey(const QString& key);
void mergeSfxHit(QList<SfxGroupHit>* hits, const QString& key, double gain, double lead);
bool sfxEventLess(const SfxEvent& a, const SfxEvent& b);
// Folds sorted events into groups; a muted tail cheer is left out.
QList<SfxEventGroup> buildSfxGroups(const QList<SfxEvent>& events, bool breakSlideTailCheerMuted);
// The level of a sound key: the global volume times the key's channel; 0 for an unknown key.
double volumeForSfxKey(const PreviewAudioSettings& levels, const QString& key);

} // namespace vorlane::preview_audio
