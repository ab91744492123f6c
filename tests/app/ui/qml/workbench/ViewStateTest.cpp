/*
 * Drives a QML ViewState through short JavaScript statements and checks which editor tabs are
 * open, which one is active and which signals came out. The first three tests are tables: their
 * rows go through run(), which builds a new object, does the setup, empties the log, does the
 * action and compares the result as joined strings. The last test calls the QML functions from C++
 * instead, because it needs their return values.
 */
#include "QmlHarness.h"

#include <gtest/gtest.h>

using vorlane::test::QmlTest;

namespace {

// One table row. The setup and action texts are pasted into QML function bodies, so they must be
// valid JavaScript statements; an empty setup is allowed. The three expected values are plain
// strings, so a failure prints the whole state in one line.
struct Case {
    const char* name;
    // Statements run on the view state `s`; `s.log` is cleared after the setup part.
    const char* setup;
    // Runs after the log is cleared; it may write to `s.log` itself to record a return value, as
    // the tab-moving rows do with 'refused'.
    const char* action;
    // Open tab keys in display order, joined with commas; an empty string means no tab is open.
    const char* tabs;
    const char* active;
    // Logged signals in the order they were emitted, joined with '|'. The order counts: 'closed
    // difficulty:2|difficulty 1' demands that the close is reported before the successor's
    // activation is requested.
    const char* log;
};

class ViewStateTest : public QmlTest {
protected:
    // Runs the case on a fresh view state that logs its signals.
    void run(const Case& c)
    {
        // Each handler assigns a new array made by concat, so the log grows in emission order. The
        // case's statements end up inside setUp() and act(), where they reach the object through
        // its id `s`.
        QObject* s = qml.createObject(QByteArray("ViewState {\n"
                                                 "  id: s\n"
                                                 "  property var log: []\n"
                                                 "  onDifficultyEditorActivationRequested: function(id) { log = log.concat([\"difficulty \" + id]) }\n"
                                                 "  onApplicationEditorActivationRequested: function(key) { log = log.concat([\"app \" + key]) }\n"
                                                 "  onEditorPresentationCleared: log = log.concat([\"cleared\"])\n"
                                                 "  onEditorClosed: function(key) { log = log.concat([\"closed \" + key]) }\n"
                                                 "  function setUp() { ")
            + c.setup + " }\n  function act() { " + c.action + " }\n}");
        // A fatal assertion leaves run() but not the calling test, so the loop there still goes on
        // to the next case.
        ASSERT_NE(s, nullptr) << c.name;
        QMetaObject::invokeMethod(s, "setUp");
        // Opening tabs during setup may already have sent requests; without this reset they would
        // show up in the expected log of the action.
        s->setProperty("log", QVariantList());
        QMetaObject::invokeMethod(s, "act");
        EXPECT_EQ(s->property("openEditorTabs").toStringList().join(QLatin1Char(',')), QString::fromUtf8(c.tabs))
            << c.name;
        EXPECT_EQ(s->property("activeEditorKey").toString(), QString::fromUtf8(c.active)) << c.name;
        EXPECT_EQ(s->property("log").toStringList().join(QLatin1Char('|')), QString::fromUtf8(c.log)) << c.name;
        // The invariants: the active key is open, the history holds open keys only.
        const QStringList tabs = s->property("openEditorTabs").toStringList();
        const QString active = s->property("activeEditorKey").toString();
        // An empty key passes because closing the only tab leaves nothing active.
        EXPECT_TRUE(active.isEmpty() || tabs.contains(active)) << c.name;
        // Only this direction is checked: a key in the history must be open, while an open tab may
        // be absent from the history.
        for (const QString& key : s->property("editorHistory").toStringList())
            EXPECT_TRUE(tabs.contains(key)) << c.name << " history " << key.toStdString();
        // The expectations above do not return early, so the object is released even when a case
        // fails, and no later case sees its state.
        delete s;
    }
};

} // namespace

// Covers what becomes active when a tab goes away, including successors that must first be
// confirmed from outside.
TEST_F(ViewStateTest, ClosingChoosesTheMostRecentlyUsedSuccessor)
{
    // With metadata, difficulty 1 and difficulty 2 opened in that order, closing difficulty 2
    // activates difficulty 1 and logs the request for it. A net successor works in two steps:
    // closing metadata only logs 'app net-download' and keeps both tabs, then
    // confirmApplicationEditor() finishes the close, while cancelApplicationEditorActivation()
    // drops it and leaves metadata open and active.
    const Case cases[] = {
        { "most recent remaining wins over the neighbour",
            "s.openDifficultyEditor(1); s.openMetadataEditor(); s.openDifficultyEditor(2)",
            "s.closeEditor('difficulty:2')", "difficulty:1,metadata", "metadata", "closed difficulty:2" },
        { "a difficulty successor asks for its activation",
            "s.openMetadataEditor(); s.openDifficultyEditor(1); s.openDifficultyEditor(2)",
            "s.closeEditor('difficulty:2')", "metadata,difficulty:1", "difficulty:1",
            "closed difficulty:2|difficulty 1" },
        { "closing an inactive tab keeps the active one",
            "s.openDifficultyEditor(1); s.openMetadataEditor()", "s.closeEditor('difficulty:1')", "metadata",
            "metadata", "closed difficulty:1" },
        { "closing the only tab clears the presentation", "s.openDifficultyEditor(3)",
            "s.closeEditor('difficulty:3')", "", "", "closed difficulty:3|cleared" },
        { "closing a tab that is not open does nothing", "s.openDifficultyEditor(3)", "s.closeEditor('latency')",
            "difficulty:3", "difficulty:3", "" },
        { "a net successor defers the close", "s.openEditor('net-download'); s.confirmApplicationEditor('net-download'); s.openMetadataEditor()",
            "s.closeEditor('metadata')", "net-download,metadata", "metadata", "app net-download" },
        { "confirming completes the deferred close",
            "s.openEditor('net-download'); s.confirmApplicationEditor('net-download'); s.openMetadataEditor(); "
            "s.closeEditor('metadata')",
            "s.confirmApplicationEditor('net-download')", "net-download", "net-download", "closed metadata" },
        { "cancelling keeps the old tab open and active",
            "s.openEditor('net-download'); s.confirmApplicationEditor('net-download'); s.openMetadataEditor(); "
            "s.closeEditor('metadata')",
            "s.cancelApplicationEditorActivation()", "net-download,metadata", "metadata", "" },
    };
    for (const Case& c : cases)
        run(c);
}

// Separates direct changes from requested ones: opening the net editor through openEditor() asks
// first and changes no tab, whereas confirmApplicationEditor() opens it without asking again.
TEST_F(ViewStateTest, OpeningActivatingAndMovingTabs)
{
    // In the moving rows an empty log means moveEditorTab() returned true. Index 99 is past the
    // end and counts as the last place, so metadata,difficulty:1,latency becomes
    // difficulty:1,latency,metadata with latency still active. Moving difficulty:1 to index 1,
    // where it already is, returns false.
    const Case cases[] = {
        { "new tabs go to the end", "s.openDifficultyEditor(2)", "s.openLatencyEditor()", "difficulty:2,latency",
            "latency", "" },
        { "difficulty 0 opens nothing", "", "s.openDifficultyEditor(0)", "", "", "" },
        { "upload while disabled does nothing", "s.openMetadataEditor()",
            "s.openEditor('net-upload'); s.setActiveEditor('net-upload')", "metadata", "metadata", "" },
        { "upload while enabled asks the page host first", "s.netUploadEnabled = true; s.openMetadataEditor()",
            "s.openEditor('net-upload')", "metadata", "metadata", "app net-upload" },
        { "a confirmed net editor opens without a further request", "s.openMetadataEditor()",
            "s.confirmApplicationEditor('net-download')", "metadata,net-download", "net-download", "" },
        { "activating asks for the difficulty first", "s.openDifficultyEditor(1); s.openDifficultyEditor(4)",
            "s.activateEditor('difficulty:1')", "difficulty:1,difficulty:4", "difficulty:1", "difficulty 1" },
        { "activation without a request", "s.openDifficultyEditor(1); s.openDifficultyEditor(4)",
            "s.activateEditor('difficulty:1', false)", "difficulty:1,difficulty:4", "difficulty:1", "" },
        { "the first of three moved past the end goes last",
            "s.openMetadataEditor(); s.openDifficultyEditor(1); s.openLatencyEditor()",
            "if (!s.moveEditorTab('metadata', 99)) s.log = ['refused']", "difficulty:1,latency,metadata", "latency",
            "" },
        { "moving a tab to its own place is refused",
            "s.openMetadataEditor(); s.openDifficultyEditor(1)",
            "if (!s.moveEditorTab('difficulty:1', 1)) s.log = ['refused']", "metadata,difficulty:1", "difficulty:1",
            "refused" },
    };
    for (const Case& c : cases)
        run(c);
}

// Tells apart two ways of having no tabs: after resetEditorTabs(0) a sync opens a difficulty
// again, but after the user closed the last tab it must not.
TEST_F(ViewStateTest, ResetAndSyncFollowTheDocument)
{
    // Resetting to 5 from metadata, net-download and latency keeps just net-download and puts
    // difficulty:5 before it. When the active difficulty 3 is missing from the synced list, the
    // successor is a difficulty even though metadata was used later: the current one if given,
    // otherwise the last used one that still exists, here 1.
    const Case cases[] = {
        { "reset keeps only net tabs behind the current difficulty",
            "s.openMetadataEditor(); s.confirmApplicationEditor('net-download'); s.openLatencyEditor()",
            "s.resetEditorTabs(5)", "difficulty:5,net-download", "difficulty:5", "" },
        { "reset without a difficulty keeps the active net tab",
            "s.openMetadataEditor(); s.confirmApplicationEditor('net-download')", "s.resetEditorTabs(0)",
            "net-download", "net-download", "" },
        { "sync re-opens the first difficulty after an empty reset", "s.resetEditorTabs(0)",
            "s.syncDifficultyEditors([{ id: 1 }, { id: 2 }], 0)", "difficulty:1", "difficulty:1", "difficulty 1" },
        { "sync appends the current difficulty but keeps the active tab", "s.resetEditorTabs(1)",
            "s.syncDifficultyEditors([{ id: 1 }, { id: 2 }], 2)", "difficulty:1,difficulty:2", "difficulty:1", "" },
        { "a deleted active difficulty hands over to the current one",
            "s.openDifficultyEditor(1); s.openMetadataEditor(); s.openDifficultyEditor(3)",
            "s.syncDifficultyEditors([{ id: 1 }], 1)", "difficulty:1,metadata", "difficulty:1", "difficulty 1" },
        { "a deleted active difficulty without a current one goes to the last used",
            "s.openDifficultyEditor(1); s.openMetadataEditor(); s.openDifficultyEditor(3)",
            "s.syncDifficultyEditors([{ id: 1 }], 0)", "difficulty:1,metadata", "difficulty:1", "difficulty 1" },
        { "after the user closed the last tab nothing re-opens",
            "s.openDifficultyEditor(1); s.closeEditor('difficulty:1')",
            "s.syncDifficultyEditors([{ id: 1 }, { id: 2 }], 1)", "", "", "" },
    };
    for (const Case& c : cases)
        run(c);
}

// A group nobody has touched is expanded exactly while its difficulty is active; an explicit
// choice for a group overrides that from then on.
TEST_F(ViewStateTest, BookmarkGroupsFollowTheActiveDifficultyUntilTouched)
{
    QObject* s = qml.createObject("ViewState { }");
    ASSERT_NE(s, nullptr);
    // Untyped QML function parameters and results are QVariant to the meta-object system, so the
    // call has to name that type for both or it finds no matching method.
    auto expanded = [&](int id) {
        QVariant result;
        QMetaObject::invokeMethod(s, "bookmarkGroupExpanded", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, id));
        return result.toBool();
    };
    QMetaObject::invokeMethod(s, "openDifficultyEditor", Q_ARG(QVariant, 3));
    EXPECT_TRUE(expanded(3));
    EXPECT_FALSE(expanded(2));
    QMetaObject::invokeMethod(s, "openDifficultyEditor", Q_ARG(QVariant, 2));
    EXPECT_FALSE(expanded(3));
    EXPECT_TRUE(expanded(2));
    // Group 3 is collapsed already, so this changes nothing visible yet; it records a choice that
    // has to survive the activation of difficulty 3 on the next line.
    QMetaObject::invokeMethod(s, "setBookmarkGroupExpanded", Q_ARG(QVariant, 3), Q_ARG(QVariant, false));
    QMetaObject::invokeMethod(s, "activateEditor", Q_ARG(QVariant, QStringLiteral("difficulty:3")), Q_ARG(QVariant, true));
    // Proves that the activation took place; otherwise the collapsed group 3 below would say
    // nothing about the recorded choice.
    EXPECT_EQ(s->property("activeDifficultyId").toInt(), 3);
    EXPECT_FALSE(expanded(3));
    // Group 2 was never set by hand, so it collapses again as soon as difficulty 3 becomes active.
    EXPECT_FALSE(expanded(2));
}
