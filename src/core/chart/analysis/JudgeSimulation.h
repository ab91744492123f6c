#pragma once

#include <functional>

#include "core/chart/analysis/FindingList.h"
#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/IntervalIndex.h"
#include "core/chart/analysis/JudgeTargets.h"
#include "core/chart/analysis/MuriAnalysisOptions.h"
#include "core/chart/analysis/MuriStaticReference.h"
#include "core/chart/analysis/TriggerReplay.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <memory>

namespace vorlane::muri {

// Everything one judge simulation builds, pass by pass.
struct MuriJudgeState {
    MuriNoteRefs noteRefs;
    MuriNotesByKey notesByKey;
    MuriNoteLabels noteLabels;
    MuriHeadStarKeys headStarNoteKeys;
    QSet<QString> slideStartPartners;
    QList<MuriJudgeAction> actions; // as grouped; the replay's outcomes hold their judgements
    std::unique_ptr<MuriChartReplay> replay;
    QList<MuriKeyedIndexes> touchGroups;
    QHash<qint32, qint32> groupByAction;
    QList<MuriJudgeUnit> judgeOrder;
    MuriJudgeTimingRows timingRows;
    QHash<QString, MuriIntervalIndex> areaIntervals; // an area's on its first use
    QHash<QString, QList<MuriInterval>> areaSpans; // the areas not yet in areaIntervals
    bool areaIntervalsBuilt = false;
    QSet<QPair<QString, QString>> staticOverlapPairs;
    QSet<QString> coincidentActionKeys;
    QSet<QString> reportedActionKeys;
    QHash<QString, int> uncertainActionKeys;
};

// What the simulation and the judge-path evaluation of one analysis both
// start from, built once from the prepared notes.
struct MuriJudgeGroundwork {
    MuriHandActionSet grouping;
    QList<MuriNoteTarget> targets; // buildNoteTargets with paths and the options' hand radius
    // On the grouping's key index.
    MuriNoteLabels noteLabels;
    MuriHeadStarKeys headStarNoteKeys;
};

MuriJudgeGroundwork buildJudgeGroundwork(
    const QList<TimelineNoteMarker>& notes, const MuriAnalysisOptions& options, const QList<QString>* keys);

// Replays the prepared notes on the judge clock and appends the findings of
// the judgement (multi-touch, early judges, overlaps) and the action rows to
// `findings`. Keeps nothing between calls. `keys`, when given, holds the
// notes' identity keys; `groundwork`, when given, was built from these notes,
// keys and options.
// `awaitStaticState`, when given, is called before `staticState` is first
// read, so that the static checks may still be running until then.
void simulateJudging(const QList<TimelineNoteMarker>& notes, const MuriAnalysisOptions& options,
    MuriFindingList& findings, const QList<MuriStaticReferencePair>& staticState,
    const QList<QString>* keys = nullptr, const MuriJudgeGroundwork* groundwork = nullptr,
    const std::function<void()>& awaitStaticState = {});

// The slides whose star starts moving on the button and tick of a tap or star
// head the parser marked as at a slide start.
QSet<QString> collectSlideStartPartners(const QList<TimelineNoteMarker>& notes, const QList<QString>* keys = nullptr);
// Action keys of actions sharing an area and a microsecond with another action.
QSet<QString> collectCoincidentActionKeys(const QList<MuriJudgeAction>& actions);
// The note holding `area` at time t other than the action itself, preferring
// slides and wifis, then the earliest start, then the greatest seq; fills
// `source` when there is one.
void findHoldingNoteSource(const MuriJudgeTimingRows& rows,
    const QHash<QString, MuriIntervalIndex>& areaIntervals, const MuriNoteRefs& noteRefs,
    const QString& area, const QString& actionKey, MuriTriggerEvent& source, double t);
// The judge simulation's timing rows: grouped touches once at their group's
// time, star heads from their actions.
MuriJudgeTimingRows buildJudgeTimingRows(const QList<TimelineNoteMarker>& notes,
    const QList<MuriJudgeAction>& actions, const MuriActionIndex* actionIndexByKey,
    const QList<MuriKeyedIndexes>& touchGroups, const QHash<qint32, qint32>* groupByAction,
    const QList<QString>* keys = nullptr);
// Early judges and same-position overlaps of the actions judged outside their window.
void reportJudgedActions(MuriJudgeState& state, MuriFindingList& findings);

} // namespace vorlane::muri
