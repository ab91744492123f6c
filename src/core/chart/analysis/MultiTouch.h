#pragma once

#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/JudgeTargets.h"
#include "core/chart/analysis/MuriAnalysisOptions.h"
#include "core/chart/analysis/ValidationMarker.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <vector>

namespace vorlane::muri {

// Coinciding touch points counted as one hand: the first member's point and
// index, and whether touch targets and other targets are among the members.
struct MuriContactGroup {
    MuriTouchPoint point;
    qint32 first = -1;
    bool touch = false;
    bool nonTouch = false;
};

// Whether a kind text (trimmed, any case) is "touch", "touch_hold" or "touch_group".
bool isTouchKind(const QString& kind);

// Point targets within 0.001 units and of the same radius share a group;
// every path point forms its own. Fills `groups` (cleared first);
// `touchTargets` flags the targets whose kind is a touch kind.
void groupContacts(const QList<MuriTouchPoint>& points, const QList<MuriNoteTarget>& targets,
    const std::vector<bool>& touchTargets, QList<MuriContactGroup>& groups);

// Replays the judge targets on the 180-tick clock and appends one MultiTouch
// marker per set of notes that needs more than two hands, or two while two
// slides leave one star head. Keys of every named target go into
// `multiTouchKeys`. Nothing happens without a marker list. `targets`, when
// given, are what buildNoteTargets gives for these actions with paths and the
// options' hand radius.
void detectMultiTouch(const QList<TimelineNoteMarker>& notes, const QList<MuriJudgeAction>& actions,
    const QList<MuriKeyedIndexes>& touchGroups, const QHash<qint32, qint32>& groupByAction,
    const MuriNotesByKey& notesByKey, const MuriHeadStarKeys& headStarNoteKeys,
    const MuriAnalysisOptions& options, QList<runtime::ValidationMarker>* markers, QSet<QString>* multiTouchKeys,
    const QList<QString>* keys = nullptr, const QList<MuriNoteTarget>* targets = nullptr);

} // namespace vorlane::muri
