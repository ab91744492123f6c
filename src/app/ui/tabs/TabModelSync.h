#pragma once

#include <QDebug>
#include <QList>
#include <QString>
#include <QStringList>

// Keeping the tab strip's row model in line with the open editors. The model
// holds one row per open editor plus rows still playing their exit animation
// ("closing"); it is updated in place so that the rows' delegates survive
// reordering. The plan is computed here and applied by the strip.
namespace vorlane::editor_tabs {

struct TabRow {
    QString key;
    bool closing = false;
};

struct TabModelOp {
    enum Kind {
        // Mark row `index` closing (after recording its delegate's geometry).
        Close,
        // Set row `index` back to live; it keeps its delegate.
        Revive,
        // Move row `index` so that it stands at `to` afterwards (ListModel.move).
        Move,
        // Insert a new row for `key` at `index`.
        Insert,
    };
    Kind kind = Close;
    int index = 0;
    int to = 0;
    QString key;

    friend bool operator==(const TabModelOp&, const TabModelOp&) = default;
};

struct TabModelSyncPlan {
    // Clear the model and append one row per open key, without enter animations.
    bool rebuild = false;
    // No open key was open before (while some were): the tab set was replaced.
    bool fullReplacement = false;
    // Otherwise the in-place steps, in order; each index holds at the moment
    // the step is applied.
    QList<TabModelOp> ops;
};

// Before the strip's animations are on, and for a wholly replaced tab set,
// the model is rebuilt; else rows of keys that left are marked closing, and
// rows are revived, moved and inserted so that the live rows read `nextKeys`
// in order while closing rows keep their place among them.
TabModelSyncPlan planTabModelSync(const QList<TabRow>& rows, const QStringList& nextKeys, bool animationsReady);

QDebug operator<<(QDebug debug, const TabModelOp& op);

} // namespace vorlane::editor_tabs
