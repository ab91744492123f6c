/*
 * Plans how the row model gets from its present rows to the wanted keys, either as a rebuild or as
 * a list of steps. The steps are tried out on a copy of the rows while they are recorded, so each
 * index refers to the model after the steps before it. They must therefore be applied completely
 * and in order.
 */
#include "app/ui/tabs/TabModelSync.h"

#include <QDebugStateSaver>

namespace vorlane::editor_tabs {

TabModelSyncPlan planTabModelSync(const QList<TabRow>& rows, const QStringList& nextKeys, bool animationsReady)
{
    TabModelSyncPlan plan;
    bool anyLive = false;
    bool shared = false;
    for (const TabRow& row : rows) {
        if (row.closing)
            continue;
        anyLive = true;
        shared = shared || nextKeys.contains(row.key);
    }
    // Both conditions exclude an empty side: opening the first tabs or closing the last ones is no
    // replacement. Closing rows don't count as shared.
    plan.fullReplacement = anyLive && !nextKeys.isEmpty() && !shared;
    if (!animationsReady || plan.fullReplacement) {
        plan.rebuild = true;
        return plan;
    }

    QList<TabRow> model = rows;
    // Closing leaves a row in place, so these indexes are not shifted by one another.
    for (int i = 0; i < model.size(); ++i) {
        if (!model[i].closing && !nextKeys.contains(model[i].key)) {
            model[i].closing = true;
            plan.ops.append({ TabModelOp::Close, i, 0, model[i].key });
        }
    }

    // Rows before the cursor are placed: the rows of earlier keys and the
    // closing rows passed over between them.
    int cursor = 0;
    const auto passClosing = [&](int limit) {
        while (cursor < limit && model[cursor].closing)
            ++cursor;
    };
    for (const QString& key : nextKeys) {
        int found = -1;
        for (int i = 0; i < model.size(); ++i) {
            if (model[i].key == key) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            // A new row goes behind the closing rows at the cursor: A and a closing B with wanted
            // keys A, N insert N at index 2.
            passClosing(int(model.size()));
            model.insert(cursor, { key, false });
            plan.ops.append({ TabModelOp::Insert, cursor, 0, key });
            ++cursor;
            continue;
        }
        if (model[found].closing) {
            model[found].closing = false;
            plan.ops.append({ TabModelOp::Revive, found, 0, key });
        }
        passClosing(found);
        if (found == cursor) {
            ++cursor;
            continue;
        }
        // A row from behind the cursor lands at it; one from inside the placed
        // region (a revived closing row) lands at the region's end.
        const int to = found > cursor ? cursor : cursor - 1;
        // Rows A, B, C with wanted keys C, A, B need one move, 2 to 0. With a closing X before A
        // and wanted keys A, X, row X is revived and moves 0 to 1; taking it out shifts the placed
        // rows left, hence `cursor - 1`.
        model.move(found, to);
        plan.ops.append({ TabModelOp::Move, found, to, key });
        cursor = to + 1;
    }
    return plan;
}

QDebug operator<<(QDebug debug, const TabModelOp& op)
{
    QDebugStateSaver saver(debug);
    static const char* const names[] = { "close", "revive", "move", "insert" };
    debug.nospace() << names[op.kind] << '(' << op.index;
    if (op.kind == TabModelOp::Move)
        debug << " -> " << op.to;
    debug << ' ' << op.key << ')';
    return debug;
}

} // namespace vorlane::editor_tabs
