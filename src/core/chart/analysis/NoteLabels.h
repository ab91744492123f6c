#pragma once

#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/MuriFindingText.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QHash>
#include <QList>
#include <QString>

#include <climits>

namespace vorlane::muri {

struct MuriNoteTarget;

// The ordering key of a finding's anchor; a negative seq is stored as INT_MAX
// so that it orders last.
struct MuriSourceKey {
    bool valid = false;
    double time = 0.0;
    qint32 seq = INT_MAX;
    qint32 line = 1;
    qint32 column = 1;

    friend bool operator==(const MuriSourceKey&, const MuriSourceKey&) = default;
};

MuriSourceKey makeSourceKey(double time, qint32 seq, qint32 line, qint32 column);

// Lookups over one note list, each on an index of its own; a later note with
// the same key replaces the earlier one. `keys`, when given, holds the notes'
// identity keys (noteIdentityKeys), `starKeys` slideHeadStarKeys(notes); the
// notes and the lists given must outlive the lookups.
MuriNotesByKey buildNotesByKey(const QList<TimelineNoteMarker>& notes, const QList<QString>* keys = nullptr);
MuriNoteLabels buildNoteLabelMap(const QList<TimelineNoteMarker>& notes, const QList<QString>* keys = nullptr,
    const MuriSlideHeadStarKeys* starKeys = nullptr);
MuriHeadStarKeys buildHeadStarNoteKeyMap(const QList<TimelineNoteMarker>& notes,
    const QList<QString>* keys = nullptr, const MuriSlideHeadStarKeys* starKeys = nullptr);

// English labels: "tap 3", "protected hold 5xh", "touch B2", "slide 1-5", "star 7".
QString noteLabel(const TimelineNoteMarker& note, bool headStar);
QString starLabel(const TimelineNoteMarker& note);
QString slideLabelText(const TimelineNoteMarker& note);
QString areaButtonNumber(const QString& area);
QString kindWord(const QString& kind);
QString actionLabel(const MuriJudgeAction& action);
QString targetLabel(
    const MuriNoteTarget& target, const MuriNotesByKey& notesByKey, const MuriHeadStarKeys& headStarNoteKeys);
// targetLabel with the target's note found: `headStar` when the key is its
// star-head key; no note labels by the target's kind.
QString targetLabelOf(const MuriNoteTarget& target, const TimelineNoteMarker* note, bool headStar);
QString resolveLabel(const MuriNoteLabels& labels, const QString& key, const QString& fallback);
QString resolveNoteLabel(const MuriNoteLabels& noteLabels, const MuriHeadStarKeys& headStarNoteKeys,
    const QString& key, const QString& fallback);
MuriFindingText makeGapFindingText(int likelihood, const QString& subject, const QString& other, double gapMs);

MuriSourceKey actionSourceKey(const MuriJudgeAction& action);
MuriSourceKey triggerSourceKey(
    const MuriTriggerEvent& event, const MuriNoteRefs& noteRefs, const MuriHeadStarKeys& headStarNoteKeys);
MuriSourceKey noteKeySourceKey(
    const QString& key, const MuriNoteRefs& noteRefs, const MuriHeadStarKeys& headStarNoteKeys);
MuriSourceKey noteSourceKey(const TimelineNoteMarker& note);
MuriSourceKey targetSourceKey(const MuriNoteTarget& target);
// The earlier of two keys by time (1e-6 s), then seq, line, column; ties keep a.
MuriSourceKey earlierSourceKey(const MuriSourceKey& a, const MuriSourceKey& b);
// Whether a orders strictly before b; an invalid key orders after every valid one.
bool isEarlierSource(const MuriSourceKey& a, const MuriSourceKey& b);

QString trimmedUpper(const QString& text);
// The button number 1..8 as text, empty for any other position.
QString buttonNumberText(qint32 position);
// "protected %1" of the label when `ex` is set, else the label.
QString protectedLabel(bool ex, const QString& label);

} // namespace vorlane::muri
