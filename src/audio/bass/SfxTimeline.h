#pragma once

#include "app/ui/settings/TimingOffsets.h"
#include "audio/bass/PreviewAudioSettings.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QList>
#include <QString>

#include <span>

// The hit-sound timeline: which sounds the chart's notes make and when. Free
// functions in a target of their own, so that the offline export mix builds
// the same events as the live preview.

namespace vorlane::preview_audio {

using PreviewTimingSettings = vorlane::TimingOffsets;

// One sound at one chart second (never negative).
struct SfxEvent {
    double time = 0.0;
    double gain = 1.0;
    double lead = 0.0;
    QString key;
    qint32 order = 1; // 0 touch-hold start, 1 one-shot, 2 touch-hold stop
    qint32 spanIndex = -1;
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

// Fills both lists from the notes, each to its exact size, and sorts the
// events; nothing without lists.
void buildSfxEvents(const QList<TimelineNoteMarker>& notes, const PreviewTimingSettings& timing,
    QList<SfxEvent>* events, QList<TouchHoldSpan>* spans, bool mineSoundsEnabled);
bool isEventSfxKey(const QString& key);
void mergeSfxHit(QList<SfxGroupHit>* hits, const QString& key, double gain, double lead);
bool sfxEventLess(const SfxEvent& a, const SfxEvent& b);
// Folds sorted events into groups; a muted tail cheer is left out.
QList<SfxEventGroup> buildSfxGroups(const QList<SfxEvent>& events, bool breakSlideTailCheerMuted);
// The groups of buildSfxGroups as the live preview holds them for a whole
// chart: one flat list each of groups, merged one-shots and other events (the
// touch-hold starts and stops), each group naming where its runs begin. A group
// costs 16 bytes and a merged one-shot 24, where a list of its own per group
// cost over a hundred: a chart of a million notes holds tens of megabytes.
class SfxSchedule {
public:
    struct Hit {
        double gain = 1.0;
        double lead = 0.0;
        qint32 count = 1;
        qint32 keyIndex = 0; // into the schedule's keys
    };

    SfxSchedule() = default;
    // Folds sorted events as buildSfxGroups does.
    SfxSchedule(const QList<SfxEvent>& events, bool breakSlideTailCheerMuted);

    qsizetype size() const { return m_groups.size(); }
    bool isEmpty() const { return m_groups.isEmpty(); }
    double time(qsizetype group) const { return m_groups.at(group).time; }
    // One per one-shot key, in order of first appearance.
    std::span<const Hit> hits(qsizetype group) const;
    std::span<const SfxEvent> events(qsizetype group) const;
    const QString& key(const Hit& hit) const { return m_keys.at(hit.keyIndex); }
    // The group as buildSfxGroups makes it.
    SfxEventGroup group(qsizetype index) const;

private:
    struct Group {
        double time = 0.0;
        qint32 firstHit = 0;
        qint32 firstEvent = 0;
    };

    QList<Group> m_groups;
    QList<Hit> m_hits;
    QList<SfxEvent> m_events;
    QList<QString> m_keys; // the one-shot keys, in order of first appearance
};

// The level of a sound key: the global volume times the key's channel; 0 for an unknown key.
double volumeForSfxKey(const PreviewAudioSettings& levels, const QString& key);

} // namespace vorlane::preview_audio
