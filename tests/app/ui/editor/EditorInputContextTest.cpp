/*
 * Runs EditorInputContext against a live QML window and checks which groups of commands it allows,
 * which text field the edit commands act on, and which stray key presses it hands to the chart
 * editor. The fixture loads the window, makes it active and binds the context to it; a test then
 * moves the focus, calls refresh where it needs an answer at once, and reads the getters. Other
 * tests send real key and mouse events and look at the focus and text that result. The last two
 * tests need no fixture: they call the static flag lookups and create the type from QML.
 */
#include "app/ui/editor/input/EditorInputContext.h"
#include "app/ui/qml/VorlaneQmlImports.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using vorlane::ui::EditorInputContext;

namespace {

// A workbench-like window: text fields of every kind, a toolbar button, a dialog,
// a popup, a pane with a committing field and a stand-in chart editor.
const char kWorkbenchQml[] = R"(
import QtQuick
import QtQuick.Controls.Basic
Window {
    width: 640; height: 480
    TextField { objectName: "field"; x: 0; y: 0; width: 150; height: 30; text: "hello world" }
    TextArea { objectName: "area"; x: 160; y: 0; width: 150; height: 60; text: "two\nlines" }
    TextField { objectName: "readOnly"; x: 0; y: 40; width: 150; height: 30; readOnly: true; text: "fixed" }
    TextField { objectName: "password"; x: 0; y: 80; width: 150; height: 30; echoMode: TextInput.Password; text: "secret" }
    TextField { objectName: "empty"; x: 0; y: 120; width: 150; height: 30 }
    TextField { objectName: "disabled"; x: 0; y: 160; width: 150; height: 30; enabled: false; text: "off" }
    Button {
        objectName: "toolButton"; x: 320; y: 0; width: 80; height: 30; text: "B"
        focusPolicy: Qt.StrongFocus
        property bool preservesEditTarget: true
    }
    Rectangle {
        objectName: "dialog"; x: 320; y: 40; width: 200; height: 80
        property bool blocksWorkbenchShortcuts: true
        property bool reservesPlainSpace: true
        TextField { objectName: "dialogField"; width: 150; height: 30 }
    }
    Item {
        objectName: "pane"; x: 320; y: 130; width: 300; height: 100
        Item {
            objectName: "paneGroup"; width: 300; height: 100
            property int commits: 0
            function commitPendingEdit() { commits++ }
            Item {
                objectName: "innerGroup"; width: 300; height: 100
                property int commits: 0
                function commitPendingEdit() { commits++ }
                TextField { objectName: "paneField"; width: 150; height: 30 }
            }
        }
    }
    TextEdit {
        objectName: "editor"; x: 0; y: 250; width: 300; height: 200
        property bool readonly: false
        property bool chartEditorInput: true
        property bool reservesPlainSpace: true
        property bool imeComposing: false
        property int follows: 0
        function continueAtFollowCaret() { follows++ }
    }
    Rectangle { objectName: "menuItem"; x: 420; y: 0; width: 80; height: 30; property bool preservesEditTarget: true }
    Rectangle { objectName: "space"; x: 400; y: 300; width: 200; height: 150; color: "gray" }
    Popup {
        objectName: "popup"; x: 320; y: 250; width: 200; height: 100
        Button { objectName: "popupButton"; width: 80; height: 30; text: "P"; focusPolicy: Qt.StrongFocus }
    }
}
)";

// Holds one workbench window per test. Items are reached by their objectName, so the names in the
// QML above have to match the strings in the test tables.
class EditorInputContextTest : public ::testing::Test {
protected:
    // The gates depend on which window is active, so the window is shown and active before a test
    // reads them. A component that fails to load ends the setup here with its error text.
    void SetUp() override
    {
        QQmlComponent component(&m_engine);
        component.setData(kWorkbenchQml, QUrl(u"workbench.qml"_s));
        // create gives its caller the ownership of the object, so the smart pointer takes it. If
        // the root were not a window the cast would give null and the assertion below would stop
        // the test.
        m_window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(m_window) << component.errorString().toStdString();
        m_window->show();
        m_window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        m_context.setWindow(m_window.get());
        m_context.setTypingTarget(item("editor"));
    }

    // Reports a missing name as a failure but still returns the null pointer, so a misspelt name
    // fails here first and then at the caller's use of it.
    QQuickItem* item(const char* name) const
    {
        auto* found = m_window->findChild<QQuickItem*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Finds objects of every kind. The Popup needs this, because it is no QQuickItem and item
    // would report it as missing.
    QObject* object(const char* name) const { return m_window->findChild<QObject*>(QString::fromLatin1(name)); }
    // The assertion returns from this helper only: after a failure the calling test goes on with
    // the wrong focus, so the first message is the one to read.
    void focus(const char* name)
    {
        item(name)->forceActiveFocus();
        ASSERT_TRUE(item(name)->hasActiveFocus()) << name;
    }
    QString editorText() const { return item("editor")->property("text").toString(); }

    // Members are destroyed in reverse order: the context goes first, then the window it is bound
    // to, and last the engine that created the window's objects.
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    EditorInputContext m_context;
};

} // namespace

// Each row arranges a focus or window state and lists the gates expected for it. The groups are
// independent of each other: a focused text field turns workbench commands off and leaves editing
// commands on, while the plain item has all three groups on.
TEST_F(EditorInputContextTest, CommandGates)
{
    QQuickWindow preview;
    preview.setObjectName(u"detachedPreviewWindow"_s);
    preview.resize(200, 200);
    QQuickWindow other;
    other.resize(200, 200);
    // Waits for the activation, since the window system grants it asynchronously and a refresh
    // before that would still see the old active window.
    const auto focusWindow = [](QQuickWindow& window) {
        window.show();
        window.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    };
    // The four flags are, in order, the expected workbench, editing, non-text and modal answers. A
    // null textInput means that no text field may be the target.
    const struct {
        const char* name;
        std::function<void()> arrange;
        bool workbench;
        bool editing;
        bool nonText;
        bool modal;
        const char* textInput;
    } cases[] = {
        { "chart editor", [&] { focus("editor"); }, true, true, false, false, nullptr },
        { "text field", [&] { focus("field"); }, false, true, false, false, "field" },
        { "text area", [&] { focus("area"); }, false, true, false, false, "area" },
        { "toolbar button after a field",
            [&] {
                // The button carries preservesEditTarget, so the field focused just before it
                // stays the text input although it no longer has the focus.
                focus("field");
                focus("toolButton");
            },
            false, true, false, false, "field" },
        { "toolbar button alone",
            [&] {
                // The row before left a field as the edit target. The focus passes through the
                // gray rectangle, which has no preservesEditTarget, so that the button finds no
                // field to keep.
                focus("space");
                focus("toolButton");
            },
            true, true, false, false, nullptr },
        { "plain item", [&] { focus("space"); }, true, true, true, false, nullptr },
        { "dialog field", [&] { focus("dialogField"); }, false, false, false, true, "dialogField" },
        { "detached preview",
            [&] {
                // The preview window counts as part of the workbench and gives the same gates as
                // the plain item. The next row activates a window without that objectName and is
                // reported as blocked.
                focus("space");
                focusWindow(preview);
            },
            true, true, true, false, nullptr },
        { "another window", [&] { focusWindow(other); }, false, false, false, true, nullptr },
        { "composing chart editor",
            [&] {
                // A composition in the chart editor turns all three command groups off, yet
                // modalBlocked stays false: the two kinds of blocking are reported separately.
                focus("editor");
                item("editor")->setProperty("imeComposing", true);
            },
            false, false, false, false, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Brings the context up to date at once, so the checks do not wait for its own later pass.
        m_context.refresh();
        EXPECT_EQ(m_context.workbenchCommandsAllowed(), c.workbench);
        EXPECT_EQ(m_context.editingCommandsAllowed(), c.editing);
        EXPECT_EQ(m_context.nonTextCommandsAllowed(), c.nonText);
        EXPECT_EQ(m_context.modalBlocked(), c.modal);
        EXPECT_EQ(m_context.textInput(), c.textInput ? object(c.textInput) : nullptr);
        // Undoes whatever the row arranged, so the next one starts with the workbench window
        // active and no composition. The rows share one fixture and would otherwise inherit the
        // state.
        item("editor")->setProperty("imeComposing", false);
        preview.hide();
        other.hide();
        m_window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
}

TEST_F(EditorInputContextTest, ModalWindowAndCompositionBlock)
{
    focus("space");
    m_context.refresh();
    ASSERT_TRUE(m_context.workbenchCommandsAllowed());
    {
        // The inner scope ends the modal window's life before the second half, which checks that
        // the block is lifted with it.
        QQuickWindow modal;
        modal.setModality(Qt::ApplicationModal);
        modal.resize(100, 100);
        modal.show();
        QCoreApplication::processEvents();
        m_context.refresh();
        EXPECT_TRUE(m_context.modalBlocked());
        EXPECT_FALSE(m_context.workbenchCommandsAllowed());
        EXPECT_FALSE(m_context.editingCommandsAllowed());
    }
    // The workbench window has to be active again first, because another active window also counts
    // as a block.
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    m_context.refresh();
    EXPECT_FALSE(m_context.modalBlocked());

    // A composition opened by the input method in a text field: refreshed on the next pass.
    focus("field");
    QSignalSpy changed(&m_context, &EditorInputContext::contextChanged);
    // Pre-edit text without a commit string opens a composition in the field. No refresh follows:
    // the context has to notice it alone and emit contextChanged.
    QInputMethodEvent preedit(u"ka"_s, {});
    QCoreApplication::sendEvent(item("field"), &preedit);
    ASSERT_TRUE(item("field")->property("inputMethodComposing").toBool());
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_FALSE(m_context.editingCommandsAllowed());
    EXPECT_FALSE(m_context.workbenchCommandsAllowed());
    EXPECT_FALSE(m_context.nonTextCommandsAllowed());
    // An empty pre-edit with a commit string closes the composition. Editing is expected back
    // without a wait or a refresh.
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(u"か"_s);
    QCoreApplication::sendEvent(item("field"), &commit);
    EXPECT_TRUE(m_context.editingCommandsAllowed());
}

TEST_F(EditorInputContextTest, EditOperationsFollowTheField)
{
    // The flags say what a field offers in the given selection state. A read-only field can copy
    // but not cut or paste, a password field gives no copy of its selection, and an empty field
    // has nothing to select.
    const struct {
        const char* field;
        bool select;
        bool cut;
        bool copy;
        bool paste;
        bool selectAll;
    } cases[] = {
        { "field", true, true, true, true, true },
        { "field", false, false, false, true, true },
        { "readOnly", true, false, true, false, true },
        { "password", true, false, false, true, true },
        { "empty", false, false, false, true, false },
    };
    QGuiApplication::clipboard()->setText(u"clip"_s); // text to paste
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        SCOPED_TRACE(c.select);
        focus(c.field);
        // The second row reuses the field of the first, so the selection left there has to be
        // cleared explicitly.
        QMetaObject::invokeMethod(item(c.field), c.select ? "selectAll" : "deselect");
        m_context.refresh();
        ASSERT_EQ(m_context.textInput(), object(c.field));
        EXPECT_EQ(m_context.canCut(), c.cut);
        EXPECT_EQ(m_context.canCopy(), c.copy);
        EXPECT_EQ(m_context.canPaste(), c.paste);
        EXPECT_EQ(m_context.canSelectAll(), c.selectAll);
        // No row has edited its field, so there is no step to undo.
        EXPECT_FALSE(m_context.canUndo());
    }

    // A disabled field offers nothing.
    m_context.refresh();
    focus("field");
    item("field")->setProperty("enabled", false);
    // Checked with no refresh after the change: the answer has to follow the field's present
    // state, not the one seen at the last refresh.
    EXPECT_FALSE(m_context.canSelectAll());
    // Enabled again before the next focus call, which asserts active focus; a disabled item does
    // not hold it.
    item("field")->setProperty("enabled", true);

    // Only the exact names run, and only when allowed.
    focus("field");
    // Starts without a selection, so the one checked further down can only come from performEdit.
    QMetaObject::invokeMethod(item("field"), "deselect");
    EXPECT_FALSE(m_context.performEdit(u"SelectAll"_s));
    // clear and deselect are real methods of a text field. They are refused all the same, and the
    // unchanged text below shows that clear did not run.
    EXPECT_FALSE(m_context.performEdit(u"clear"_s));
    EXPECT_FALSE(m_context.performEdit(u"deselect"_s));
    EXPECT_EQ(item("field")->property("text").toString(), u"hello world"_s);
    EXPECT_TRUE(m_context.performEdit(u"selectAll"_s));
    EXPECT_EQ(item("field")->property("selectedText").toString(), u"hello world"_s);
    // The whole text is selected, so the cut empties the field and creates the undo step that the
    // next calls need.
    EXPECT_TRUE(m_context.performEdit(u"cut"_s));
    EXPECT_EQ(item("field")->property("text").toString(), QString());
    EXPECT_TRUE(m_context.canUndo());
    EXPECT_TRUE(m_context.performEdit(u"undo"_s));
    EXPECT_EQ(item("field")->property("text").toString(), u"hello world"_s);
    EXPECT_FALSE(m_context.performEdit(u"Copy"_s));
}

// Sends real keys to the window while something other than the editor has the focus. A redirected
// key gives the editor the focus and calls its continueAtFollowCaret once; another key leaves the
// editor's text alone.
TEST_F(EditorInputContextTest, StrayTypingLandsInTheChartEditor)
{
    // The last two rows depend on their order: the final one needs the field that the row before
    // it focused.
    const struct {
        const char* name;
        const char* focusItem;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool readonly;
        bool redirected;
    } cases[] = {
        { "letter from the toolbar", "toolButton", Qt::Key_A, Qt::NoModifier, false, true },
        { "shifted letter", "toolButton", Qt::Key_B, Qt::ShiftModifier, false, true },
        { "backspace", "toolButton", Qt::Key_Backspace, Qt::NoModifier, false, true },
        { "tab", "space", Qt::Key_Tab, Qt::NoModifier, false, false },
        { "ctrl", "toolButton", Qt::Key_A, Qt::ControlModifier, false, false },
        { "alt", "toolButton", Qt::Key_A, Qt::AltModifier, false, false },
        { "read-only editor", "toolButton", Qt::Key_A, Qt::NoModifier, true, false },
        { "typing into a field stays there", "field", Qt::Key_A, Qt::NoModifier, false, false },
        // The button keeps the field as the edit target, so workbench typing is off.
        { "toolbar button after a field", "toolButton", Qt::Key_A, Qt::NoModifier, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        item("editor")->setProperty("readonly", c.readonly);
        item("editor")->setProperty("text", u"xy"_s);
        // Puts the caret behind "xy", so that Backspace has a character to delete.
        QMetaObject::invokeMethod(item("editor"), "select", Q_ARG(int, 2), Q_ARG(int, 2));
        // Passing over the gray rectangle drops a field kept from an earlier row. The last row
        // must not do this, as the kept field is what it tests. It is recognised by its name, so
        // the text in the table and the one here have to change together.
        if (qstrcmp(c.name, "toolbar button after a field") != 0)
            focus("space");
        focus(c.focusItem);
        m_context.refresh();
        // The counter runs on through all rows, so each row compares with the value read just
        // before its key.
        const int follows = item("editor")->property("follows").toInt();
        QTest::keyClick(m_window.get(), c.key, c.modifiers);
        EXPECT_EQ(item("editor")->hasActiveFocus(), c.redirected);
        EXPECT_EQ(item("editor")->property("follows").toInt(), follows + (c.redirected ? 1 : 0));
        if (!c.redirected) {
            EXPECT_EQ(editorText(), u"xy"_s);
        }
    }
    // The letters themselves arrived.
    item("editor")->setProperty("readonly", false);
    item("editor")->setProperty("text", QString());
    // Drops the field that the last row left as the edit target; with it the key would stay out of
    // the editor.
    focus("space");
    focus("toolButton");
    QTest::keyClick(m_window.get(), Qt::Key_Q);
    EXPECT_EQ(editorText(), u"q"_s);
    focus("toolButton");
    QTest::keyClick(m_window.get(), Qt::Key_Backspace);
    EXPECT_EQ(editorText(), QString());

    // Not while a popup has the focus.
    auto* popup = object("popup");
    QMetaObject::invokeMethod(popup, "open");
    // Waits for opened, because open may return while the popup is still appearing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }));
    focus("space");
    focus("popupButton");
    m_context.refresh();
    // Makes sure the gate itself is open, so that the refusal below is due to the popup's focus
    // and not to the gate.
    ASSERT_TRUE(m_context.workbenchCommandsAllowed());
    // Whether a popup lets the press travel on is up to the popup: hand it to the content item.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, u"z"_s);
    QCoreApplication::sendEvent(m_window->contentItem(), &press);
    EXPECT_FALSE(item("editor")->hasActiveFocus());
    EXPECT_EQ(editorText(), QString());
}

// Clicks at fixed window coordinates taken from the QML: (450, 15) lies in menuItem, (20, 15) in
// field and (500, 400) in the gray rectangle. Moving one of those items means changing its point
// here.
TEST_F(EditorInputContextTest, PressOutsideAFieldEndsItsEditing)
{
    focus("field");
    // On a menu item, which keeps the edit target.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(450, 15));
    EXPECT_TRUE(item("field")->hasActiveFocus());
    // Inside the field itself.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_TRUE(item("field")->hasActiveFocus());
    // On empty workbench space.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(500, 400));
    // The gray rectangle handles no mouse input, so it is the context that takes the focus from
    // the field.
    EXPECT_FALSE(item("field")->hasActiveFocus());
    m_context.refresh();
    EXPECT_EQ(m_context.textInput(), nullptr);

    // The chart editor keeps its focus.
    focus("editor");
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(500, 400));
    EXPECT_TRUE(item("editor")->hasActiveFocus());
}

// The walk starts at the focused item and goes up to the given pane, calling the first
// commitPendingEdit it meets. Here paneField lies in innerGroup, that in paneGroup, and that in
// pane.
TEST_F(EditorInputContextTest, CommitPendingEditsStopsAtTheFirstCommitter)
{
    focus("paneField");
    m_context.commitPendingEdits(item("pane"));
    EXPECT_EQ(item("innerGroup")->property("commits").toInt(), 1);
    // Both groups have the function, but the inner one is met first and ends the walk, so one edit
    // is not committed twice.
    EXPECT_EQ(item("paneGroup")->property("commits").toInt(), 0);

    // The walk stops at the pane: a committer above it is not asked.
    m_context.commitPendingEdits(item("innerGroup"));
    // The pane itself is still asked: innerGroup is both the limit and the committer here, so its
    // count goes from 1 to 2.
    EXPECT_EQ(item("innerGroup")->property("commits").toInt(), 2);
    focus("paneField");
    // With the field as the pane the walk covers the field alone, which has no commitPendingEdit,
    // so the count stays at 2.
    m_context.commitPendingEdits(item("paneField"));
    EXPECT_EQ(item("innerGroup")->property("commits").toInt(), 2);

    // Focus outside the pane, or no pane: nothing.
    focus("field");
    m_context.commitPendingEdits(item("pane"));
    m_context.commitPendingEdits(nullptr);
    EXPECT_EQ(item("innerGroup")->property("commits").toInt(), 2);
    EXPECT_EQ(item("paneGroup")->property("commits").toInt(), 0);
}

TEST(EditorInputContextFlags, InheritedThroughObjectAndVisualParents)
{
    // An item has two parents that may differ: the QObject one set by setParent and the visual one
    // set by setParentItem. Each carries a different flag here, so both chains have to be
    // searched.
    QObject owner;
    owner.setProperty("preservesEditTarget", true);
    QQuickItem visualParent;
    visualParent.setProperty("blocksWorkbenchShortcuts", true);
    auto* child = new QQuickItem;
    child->setParent(&owner);
    child->setParentItem(&visualParent);
    EXPECT_TRUE(EditorInputContext::hasInheritedFlag(child, "preservesEditTarget"));
    EXPECT_TRUE(EditorInputContext::hasInheritedFlag(child, "blocksWorkbenchShortcuts"));
    EXPECT_FALSE(EditorInputContext::hasInheritedFlag(child, "chartEditorInput"));
    EXPECT_FALSE(EditorInputContext::hasInheritedFlag(nullptr, "preservesEditTarget"));
    // A property that exists but is false counts as not set, and the change is seen on the next
    // call.
    visualParent.setProperty("blocksWorkbenchShortcuts", false);
    EXPECT_FALSE(EditorInputContext::hasInheritedFlag(child, "blocksWorkbenchShortcuts"));
    // Deleted while both parents still exist, so it can detach itself from each of them.
    delete child;

    // A hidden or transparent subtree never preserves the target.
    QQuickItem root;
    root.setSize(QSizeF(100, 100));
    auto* marked = new QQuickItem(&root);
    // The marked item covers (0, 0) to (50, 50) of the 100 by 100 root: (10, 10) hits it, and (70,
    // 70) hits the root only.
    marked->setSize(QSizeF(50, 50));
    marked->setProperty("preservesEditTarget", true);
    EXPECT_TRUE(EditorInputContext::preservesEditTargetAt(&root, QPointF(10, 10)));
    EXPECT_FALSE(EditorInputContext::preservesEditTargetAt(&root, QPointF(70, 70)));
    marked->setOpacity(0);
    EXPECT_FALSE(EditorInputContext::preservesEditTargetAt(&root, QPointF(10, 10)));
    // Opacity is restored first, so the last check depends on visibility alone.
    marked->setOpacity(1);
    marked->setVisible(false);
    EXPECT_FALSE(EditorInputContext::preservesEditTargetAt(&root, QPointF(10, 10)));
}

// Covers the registration: the type has to be found under its module and name, and the object made
// must be the C++ class rather than another type of that name.
TEST(EditorInputContextModule, QmlCreatesItByName)
{
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&engine);
    component.setData("import Vorlane.UI\nEditorInputContext {}\n", QUrl(u"context.qml"_s));
    const std::unique_ptr<QObject> created(component.create());
    ASSERT_TRUE(created) << component.errorString().toStdString();
    EXPECT_NE(qobject_cast<EditorInputContext*>(created.get()), nullptr);
}
