#include "core/chart/analysis/JudgeSimulation.h"

#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/MultiTouch.h"
#include "core/chart/analysis/NoteLabels.h"

#include <QSet>

namespace vorlane::muri {

void simulateJudging(const QList<TimelineNoteMarker>& notes, const MuriAnalysisOptions& options,
    MuriFindingList& findings, const QList<MuriStaticReferencePair>& staticState)
{
    Q_UNUSED(staticState);
    const QHash<QString, NoteRef> noteRefs = buildNoteRefs(notes);
    const QHash<QString, const TimelineNoteMarker*> notesByKey = buildNotesByKey(notes);
    const QHash<QString, QString> headStarNoteKeys = buildHeadStarNoteKeyMap(notes);

    QHash<QString, qint32> actionIndexByKey;
    QList<MuriJudgeAction> actions = buildJudgeActions(notes, noteRefs, &actionIndexByKey);
    QHash<qint32, qint32> groupByAction;
    const QList<MuriKeyedIndexes> touchGroups = buildKeyedTouchGroups(notes, &actionIndexByKey, &groupByAction);

    QSet<QString> multiTouchKeys;
    detectMultiTouch(notes, actions, touchGroups, groupByAction, notesByKey, headStarNoteKeys, options,
        &findings.markers, &multiTouchKeys);
}

} // namespace vorlane::muri
