/*
 * Drives a DesignerSlotsDialog through clicks and keystrokes and checks that designer names move
 * correctly between its rows, the document model and the chart text. Each test loads a chart with
 * open(), which also creates and shows the dialog, then acts through the row, check box and picker
 * accessors, and ends the dialog with finish() where closing matters. The QML holder, the dialog
 * pointer and the chart session are shared by all the helpers, so the accessors are usable only
 * once a dialog exists. Checks made before finish() show what is written while the dialog is still
 * up.
 */
#include "QmlHarness.h"

#include "ChartSession.h"

#include <QQmlContext>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// The designer names dialog over the real document model and command
// service, on a chart in a temporary folder; results are read back from the
// chart text.
class DesignerSlotsDialogTest : public QmlTest {
protected:
    void SetUp() override
    {
        qml.window().resize(700, 800);
    }

    // Overwrites holder and dialog, so a test that opens a second chart must delete the earlier
    // holder first. The ASSERT macros leave only this helper; the calling test carries on after a
    // failure.
    void open(const QString& text)
    {
        const QString path = document.writeChart(u"song/maidata.txt"_s, text);
        ASSERT_TRUE(document.model->openFile(QUrl::fromLocalFile(path)));
        holder = qml.create("Item { anchors.fill: parent; property alias dialog: dialog\n"
                            "  DesignerSlotsDialog { id: dialog; documentSession: testDocument; commands: testCommands } }");
        ASSERT_TRUE(holder);
        dialog = holder->property("dialog").value<QObject*>();
        show();
    }

    // Waits for "opened", which a Qt Quick popup sets only after its enter transition, so later
    // clicks don't land on a moving dialog. finish() waits for "visible" to drop instead, which
    // happens once the exit transition is over.
    void show()
    {
        QMetaObject::invokeMethod(dialog, "open");
        ASSERT_TRUE(qml.waitUntil([&] { return dialog->property("opened").toBool(); }, 5000));
    }
    void finish(bool accept)
    {
        QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject");
        ASSERT_TRUE(qml.waitUntil([&] { return !dialog->property("visible").toBool(); }, 5000));
    }

    QQuickItem* body() const { return dialog->property("body").value<QQuickItem*>(); }
    // Goes through the row first because every row names its text field alike; field(5) searches
    // inside designerSlotRow_5.
    QQuickItem* field(int id) const
    {
        return childItem(childItem(body(), QByteArray("designerSlotRow_" + QByteArray::number(id))), "designerSlotField");
    }
    QStringList fields() const
    {
        QStringList texts;
        for (int id = 1; id <= 7; ++id)
            texts << field(id)->property("text").toString();
        return texts;
    }
    QQuickItem* box() const { return childItem(body(), "designerUnifiedCheckBox"); }
    QObject* picker() const { return dialog->findChild<QObject*>(u"designerCanonicalPicker"_s); }
    QString text() const { return document.workspace.state().renderedText; }
    // Replaces the field's content but leaves the edit unfinished: the caller must press Return to
    // have it written, and some tests deliberately don't.
    void typeInto(int id, const QString& value)
    {
        QQuickItem* f = field(id);
        qml.click(f);
        f->setProperty("text", QString());
        qml.typeText(value);
    }

    // Must stay above document, since members are initialised in declaration order and that
    // reference binds to part of this session.
    vorlane::test::ChartSession session { qml.engine() };
    vorlane::test::DocumentModelHarness& document = session.document;
    QQuickItem* holder = nullptr;
    QObject* dialog = nullptr;
};

// Levels 2 and 5 have charts, and the only designer field, the top-level one, is empty, so there
// is no name to choose from.
const QString twoDiffs = u"&title=Song\n&des=\n&lv_2=3\n&inote_2=1,\nE\n&lv_5=12\n&inote_5=1,\nE\n"_s;

} // namespace

TEST_F(DesignerSlotsDialogTest, RowsForEveryDifficultyAndFinishedEditsWriteAtOnce)
{
    open(u"&title=Song\n&des=Top\n&lv_2=3\n&des_2=Bee\n&inote_2=1,\nE\n&des_6=Far\n"_s);
    // List index 0 is difficulty 1. The top-level "Top" fills no row, while "Far" shows in row 6
    // although that difficulty has no chart.
    EXPECT_EQ(fields(), (QStringList { u""_s, u"Bee"_s, u""_s, u""_s, u""_s, u"Far"_s, u""_s }));
    QQuickItem* basic = childItem(childItem(body(), "designerSlotRow_2"), "designerSlotName");
    QQuickItem* easy = childItem(childItem(body(), "designerSlotRow_1"), "designerSlotName");
    EXPECT_EQ(basic->property("text").toString(), u"Basic"_s);
    EXPECT_EQ(vorlane::test::toColor(basic->property("color")),
        vorlane::test::toColor(qml.evaluate("Theme.colors.text.primary")));
    EXPECT_EQ(vorlane::test::toColor(easy->property("color")),
        vorlane::test::toColor(qml.evaluate("Theme.colors.text.disabled"))) << "no chart: greyed";
    EXPECT_EQ(field(1)->property("placeholderText").toString(), u"&des_1="_s);

    typeInto(4, u"Dee"_s);
    EXPECT_FALSE(text().contains(u"&des_4=Dee"_s)) << "not before the edit is finished";
    qml.key(Qt::Key_Return);
    EXPECT_TRUE(text().contains(u"&des_4=Dee"_s));
    // Cancel keeps the finished edit and drops one that never finished.
    typeInto(2, u"Unfinished"_s);
    finish(false);
    EXPECT_TRUE(text().contains(u"&des_4=Dee"_s));
    EXPECT_FALSE(text().contains(u"Unfinished"_s));
    show();
    EXPECT_EQ(field(2)->property("text").toString(), u"Bee"_s) << "the next opening reloads";
}

TEST_F(DesignerSlotsDialogTest, UnifyingChoosesItsNameByTheCandidates)
{
    // shared is read only when candidates is empty; with candidates listed, the test cancels the
    // picker and no name is chosen.
    struct Case {
        const char* name;
        QString chart;
        QStringList candidates; // empty: no picker
        QString shared;
    };
    // In the first case " Alice" and "Alice " trim to a single candidate, but "alice" differs by
    // case and stays separate, giving two and so a picker. That second name comes from slot 7,
    // which has no chart but still counts.
    const Case cases[] = {
        { "spaces and case", u"&title=S\n&des=\n&lv_2=1\n&des_2= Alice\n&inote_2=1,\nE\n&lv_5=1\n&des_5=Alice \n"
                             "&inote_5=1,\nE\n&des_7=alice\n"_s,
            { u"Alice"_s, u"alice"_s }, QString() },
        { "only the top-level name", u"&title=S\n&des=Top\n&lv_2=1\n&inote_2=1,\nE\n&lv_5=1\n&inote_5=1,\nE\n"_s, {},
            u"Top"_s },
        { "no name anywhere", twoDiffs, {}, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.chart);
        qml.click(box());
        if (!c.candidates.isEmpty()) {
            ASSERT_TRUE(qml.waitUntil([&] { return picker()->property("opened").toBool(); }, 5000));
            EXPECT_EQ(picker()->property("candidates").toStringList(), c.candidates);
            EXPECT_FALSE(box()->property("checked").toBool()) << "on only once a name is chosen";
            EXPECT_FALSE(dialog->property("unified").toBool());
            QMetaObject::invokeMethod(picker(), "reject");
            ASSERT_TRUE(qml.waitUntil([&] { return !picker()->property("visible").toBool(); }, 5000));
            EXPECT_FALSE(box()->property("checked").toBool()) << "cancelling the picker changes nothing";
        } else {
            EXPECT_TRUE(box()->property("checked").toBool());
            EXPECT_EQ(dialog->property("canonicalName").toString(), c.shared);
            // Charted rows take the shared name, chart-less rows nobody named stay empty.
            EXPECT_EQ(field(2)->property("text").toString(), c.shared);
            EXPECT_EQ(field(5)->property("text").toString(), c.shared);
            EXPECT_EQ(field(1)->property("text").toString(), QString());
            EXPECT_FALSE(field(2)->isEnabled());
            finish(true);
            // Holds for the nameless case too: unifying is a state of its own and doesn't need a
            // non-empty name.
            EXPECT_TRUE(document.model->unifiedDesignerEnabled());
            if (!c.shared.isEmpty()) {
                EXPECT_TRUE(text().contains(u"&des_2=Top"_s) && text().contains(u"&des_5=Top"_s));
                EXPECT_FALSE(text().contains(u"&des_1="_s)) << "no field made for a chart-less slot";
            }
        }
        // Destroys the dialog along with its holder before the document closes. Both pointers are
        // stale from here until the next open() assigns them again.
        delete holder;
        document.model->closeDocument();
    }
}

TEST_F(DesignerSlotsDialogTest, ThePickedNameOrClearAllIsWrittenAtOnceAndUncheckingCommits)
{
    open(u"&title=S\n&des=Top\n&lv_2=1\n&des_2=Bee\n&inote_2=1,\nE\n&lv_5=1\n&inote_5=1,\nE\n&des_6=Far\n"_s);
    qml.click(box());
    ASSERT_TRUE(qml.waitUntil([&] { return picker()->property("opened").toBool(); }, 5000));
    QQuickItem* combo = childItem(picker()->property("body").value<QQuickItem*>(), "designerPickerCombo");
    // The entries are Top, Bee and Far at 0 to 2, top-level name first, which puts "Clear all" at
    // 3.
    EXPECT_EQ(combo->property("currentIndex").toInt(), 0);
    EXPECT_EQ(picker()->property("clearAllIndex").toInt(), 3);
    combo->setProperty("currentIndex", 1); // "Bee"
    QMetaObject::invokeMethod(picker(), "accept");
    ASSERT_TRUE(qml.waitUntil([&] { return !picker()->property("visible").toBool(); }, 5000));
    EXPECT_TRUE(box()->property("checked").toBool());
    // The main dialog is still open here, so accepting the picker alone has written the names. The
    // trailing newline makes the match cover the whole value.
    EXPECT_TRUE(text().contains(u"&des=Bee\n"_s));
    EXPECT_TRUE(text().contains(u"&des_5=Bee"_s));
    EXPECT_TRUE(text().contains(u"&des_6=Bee"_s)) << "a named chart-less slot takes the shared name";

    // Unchecking commits at once; the rows keep the shared name, now editable.
    qml.click(box());
    EXPECT_FALSE(document.model->unifiedDesignerEnabled());
    EXPECT_TRUE(field(5)->isEnabled());
    EXPECT_EQ(field(5)->property("text").toString(), u"Bee"_s);

    // Clear all empties the top-level designer and every difficulty's.
    typeInto(5, u"Other"_s);
    // Finishing this edit leaves two distinct names, Bee and Other. With Bee alone, checking the
    // box would unify directly and no picker would open.
    qml.key(Qt::Key_Return);
    qml.click(box());
    ASSERT_TRUE(qml.waitUntil([&] { return picker()->property("opened").toBool(); }, 5000));
    // The index is read again because the candidates are no longer the three of the first opening.
    combo->setProperty("currentIndex", picker()->property("clearAllIndex"));
    EXPECT_EQ(combo->property("currentText").toString(), u"Clear all"_s);
    QMetaObject::invokeMethod(picker(), "accept");
    ASSERT_TRUE(qml.waitUntil([&] { return !picker()->property("visible").toBool(); }, 5000));
    // Searches the whole chart text, which works because none of these names occurs in the title
    // or the notes.
    for (const char* name : { "Bee", "Other", "Top", "Far" })
        EXPECT_FALSE(text().contains(QLatin1String(name))) << name;
    EXPECT_TRUE(document.model->unifiedDesignerEnabled());
}

TEST_F(DesignerSlotsDialogTest, MarkupInDesignerNamesFetchesNothingAndNoChartShowsOnlyTheBox)
{
    const vorlane::test::ServedPicture picture;
    ASSERT_TRUE(picture.listening);
    const QString& img = picture.markup;
    // The markup becomes the top-level name, so it is offered by the picker beside "Plain"; two
    // candidates are needed for the picker to open.
    open(u"&title=S\n&des=%1\n&lv_2=1\n&des_2=Plain\n&inote_2=1,\nE\n"_s.arg(img));
    qml.click(box());
    ASSERT_TRUE(qml.waitUntil([&] { return picker()->property("opened").toBool(); }, 5000));
    EXPECT_EQ(picker()->property("candidates").toStringList(), (QStringList { img, u"Plain"_s }));
    // A request would arrive asynchronously, so the picker stays up for a while before the
    // server's empty request list means anything.
    qml.settle(500);
    QMetaObject::invokeMethod(picker(), "reject");
    finish(false);
    EXPECT_TRUE(picture.server.requests().isEmpty());
    delete holder;

    // Without a chart: only the check box, and a commit changes nothing.
    document.model->closeDocument();
    // Built by hand because open() would write and load a chart first.
    holder = qml.create("Item { anchors.fill: parent; property alias dialog: dialog\n"
                        "  DesignerSlotsDialog { id: dialog; documentSession: testDocument; commands: testCommands } }");
    dialog = holder->property("dialog").value<QObject*>();
    show();
    EXPECT_EQ(childItem(body(), "designerSlotRow_1"), nullptr);
    EXPECT_TRUE(box()->isVisible());
    finish(true);
}
