/*
 * Checks the plan that turns the rows of a tab model into a new list of open keys, where closed
 * tabs stay as closing rows until their exit animation ends. A case is written as short text,
 * parsed into rows, planned, applied to a copy of the rows and compared again as text. The plan is
 * either a rebuild or a list of steps to be carried out in order. Fixed cases pin the exact steps,
 * and a random walk then checks the rules that must hold after any plan.
 */
#include "app/ui/tabs/TabModelSync.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace vorlane::editor_tabs;
using namespace Qt::StringLiterals;

namespace vorlane::editor_tabs {

std::string describe(const TabModelOp& op)
{
    QString text;
    QDebug(&text).noquote() << op;
    return text.toStdString();
}

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in
// vorlane::editor_tabs. With it, a failed comparison of step lists shows readable steps.
void PrintTo(const TabModelOp& op, std::ostream* os)
{
    *os << describe(op);
}

} // namespace vorlane::editor_tabs

namespace {

using Rows = QList<TabRow>;

// "a b* c": rows by key, "*" marking a closing row.
Rows rows(const QString& text)
{
    // Skipping empty parts matters for the empty text, which must give no rows; a plain split
    // would return one empty word and so a row without a key.
    Rows list;
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    for (const QString& word : words)
        list.append({ word.endsWith(u'*') ? word.chopped(1) : word, word.endsWith(u'*') });
    return list;
}

QString text(const Rows& list)
{
    QStringList words;
    for (const TabRow& row : list)
        words.append(row.closing ? row.key + u'*' : row.key);
    return words.join(u' ');
}

QStringList keys(const QString& text) { return text.split(u' ', Qt::SkipEmptyParts); }

// Applies a plan the way the strip applies it to its ListModel.
Rows apply(Rows model, const TabModelSyncPlan& plan, const QStringList& next)
{
    // A rebuild drops the closing rows too, and the new rows all start out live.
    if (plan.rebuild) {
        model.clear();
        for (const QString& key : next)
            model.append({ key, false });
        return model;
    }
    // An index refers to the rows as the earlier steps left them, so the order of the steps
    // matters. For "a b c" to "b c a", moving 1 to 0 gives "b a c", and moving 2 to 1 then gives
    // "b c a".
    for (const TabModelOp& op : plan.ops) {
        switch (op.kind) {
        case TabModelOp::Close:
            // The final text alone would hide a step that closes a row already closing, so the
            // state is checked before it changes.
            EXPECT_FALSE(model[op.index].closing) << describe(op);
            model[op.index].closing = true;
            break;
        case TabModelOp::Revive:
            EXPECT_TRUE(model[op.index].closing) << describe(op);
            model[op.index].closing = false;
            break;
        case TabModelOp::Move:
            model.move(op.index, op.to);
            break;
        case TabModelOp::Insert:
            model.insert(op.index, { op.key, false });
            break;
        }
    }
    return model;
}

// The live rows read `next` in order, one row per key.
void expectInvariant(const Rows& model, const QStringList& next)
{
    QStringList live;
    QStringList all;
    for (const TabRow& row : model) {
        if (!row.closing)
            live.append(row.key);
        // Closing rows count here as well. A key reopened during its exit animation must therefore
        // revive its old row, because an insert would leave two rows with the same key.
        EXPECT_FALSE(all.contains(row.key)) << "one row per key: " << text(model).toStdString();
        all.append(row.key);
    }
    EXPECT_EQ(live, next) << text(model).toStdString();
}

} // namespace

TEST(TabModelSync, PlansInPlaceStepsThatKeepClosingRowsWhereTheyStand)
{
    struct Case {
        const char* name;
        const char* before;
        const char* next;
        const char* after;
        QList<TabModelOp> ops;
    };
    using Op = TabModelOp;
    // The third field of a step is the destination of a move and stays 0 for the other kinds. An
    // insert index counts closing rows: in "a b*" with "a c" wanted, "c" goes to 2, behind the
    // closing row. One shared live key, as with "a b" to "b x", is enough to avoid a rebuild.
    const Case cases[] = {
        { "open at the end", "a b", "a b c", "a b c", { { Op::Insert, 2, 0, u"c"_s } } },
        { "open in the middle", "a b", "a c b", "a c b", { { Op::Insert, 1, 0, u"c"_s } } },
        { "close one", "a b c", "a c", "a b* c", { { Op::Close, 1, 0, u"b"_s } } },
        { "close the last tab", "a", "", "a*", { { Op::Close, 0, 0, u"a"_s } } },
        { "reorder", "a b c", "c a b", "c a b", { { Op::Move, 2, 0, u"c"_s } } },
        { "drop the first at the end", "a b c", "b c a", "b c a",
            { { Op::Move, 1, 0, u"b"_s }, { Op::Move, 2, 1, u"c"_s } } },
        { "revive in place", "a b* c", "a b c", "a b c", { { Op::Revive, 1, 0, u"b"_s } } },
        { "revive behind the placed region", "a b* c", "a c b", "a c b",
            { { Op::Revive, 1, 0, u"b"_s }, { Op::Move, 1, 2, u"b"_s } } },
        { "insert passes closing rows", "a b*", "a c", "a b* c", { { Op::Insert, 2, 0, u"c"_s } } },
        { "a new set after all closed", "a* b*", "x", "a* b* x", { { Op::Insert, 2, 0, u"x"_s } } },
        { "one key shared is synced row by row", "a b", "b x", "a* b x",
            { { Op::Close, 0, 0, u"a"_s }, { Op::Insert, 2, 0, u"x"_s } } },
        { "nothing changed", "a b* c", "a c", "a b* c", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rows before = rows(QString::fromLatin1(c.before));
        const QStringList next = keys(QString::fromLatin1(c.next));
        const TabModelSyncPlan plan = planTabModelSync(before, next, true);
        EXPECT_FALSE(plan.rebuild);
        EXPECT_EQ(plan.ops, c.ops);
        const Rows after = apply(before, plan, next);
        EXPECT_EQ(text(after), QString::fromLatin1(c.after));
        expectInvariant(after, next);
    }
}

TEST(TabModelSync, RebuildsAtStartUpAndForAWhollyReplacedTabSet)
{
    struct Case {
        const char* name;
        const char* before;
        const char* next;
        bool ready;
        bool full;
    };
    // Before the animations are on, any change is a rebuild but not a full replacement. Once they
    // are on, these cases rebuild because no live key survives, and then fullReplacement is set.
    const Case cases[] = {
        { "start-up", "", "a b", false, false },
        { "before the animations are on", "a b c", "a c", false, false },
        { "another document's editors", "a b", "x y", true, true },
        { "closing rows go too", "a b* c", "x", true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList next = keys(QString::fromLatin1(c.next));
        const TabModelSyncPlan plan = planTabModelSync(rows(QString::fromLatin1(c.before)), next, c.ready);
        EXPECT_TRUE(plan.rebuild);
        EXPECT_EQ(plan.fullReplacement, c.full);
        EXPECT_TRUE(plan.ops.isEmpty());
    }
    // An empty list shares no key either, yet it must not rebuild, or the last tabs would vanish
    // without their exit animation.
    EXPECT_FALSE(planTabModelSync(rows(u"a b"_s), {}, true).rebuild) << "closing everything animates";
}

TEST(TabModelSync, AnySequenceOfOpensClosesAndMovesKeepsTheLiveRowsInOrder)
{
    // Six keys are few enough that closed ones often come back while their rows are still closing,
    // which exercises reviving.
    const QStringList pool { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s };
    // A fixed seed repeats the same walk on each run of the same build, so a failure can be
    // reproduced.
    QRandomGenerator random(20240613);
    for (int run = 0; run < 200; ++run) {
        Rows model;
        QStringList open;
        for (int step = 0; step < 30; ++step) {
            QStringList next = open;
            // An action whose condition does not hold leaves next as it was, so plans for an
            // unchanged list are tested too.
            const int action = random.bounded(4);
            const QString key = pool.at(random.bounded(int(pool.size())));
            if (action == 0 && !next.contains(key))
                next.insert(random.bounded(int(next.size()) + 1), key);
            else if (action == 1 && !next.isEmpty())
                next.removeAt(random.bounded(int(next.size())));
            else if (action == 2 && next.size() > 1)
                next.move(random.bounded(int(next.size())), random.bounded(int(next.size())));
            else if (action == 3 && random.bounded(3) == 0) {
                // Rows finish their exit animation now and then.
                for (int i = int(model.size()) - 1; i >= 0; --i) {
                    // Going backwards keeps the indices still to be visited valid after a removal.
                    if (model[i].closing && random.bounded(2) == 0)
                        model.removeAt(i);
                }
            }
            const TabModelSyncPlan plan = planTabModelSync(model, next, true);
            const Rows after = apply(model, plan, next);
            expectInvariant(after, next);
            if (!plan.rebuild) {
                // Closing rows keep their order among themselves.
                QStringList closingBefore;
                // Taking the rows whose key is missing from next covers those already closing and
                // those this plan closes, and leaves out the revived ones, which may move.
                for (const TabRow& row : model) {
                    if (!next.contains(row.key))
                        closingBefore.append(row.key);
                }
                QStringList closingAfter;
                for (const TabRow& row : after) {
                    if (row.closing && closingBefore.contains(row.key))
                        closingAfter.append(row.key);
                }
                EXPECT_EQ(closingAfter, closingBefore);
            }
            // Later steps build on this model, so going on after a failure would only report its
            // consequences.
            if (testing::Test::HasFailure())
                return;
            // The planned rows, closing ones included, become the next input, so leftovers pile up
            // over the 30 steps as they would in use.
            model = after;
            open = next;
        }
    }
}
