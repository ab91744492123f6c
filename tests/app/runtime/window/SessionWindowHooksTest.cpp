/*
 * Tests the event filter that turns key events into display and touch pad holds, and the steps
 * taken when the shell closes. The fixture supplies its ports as lambdas that read fixture fields
 * and append names to two lists, holds and steps, so each test compares an exact sequence. Most
 * key events go straight to the filter through send(); a few pass through the application to show
 * that the filter is installed or removed. The close tests answer the leave question at once or
 * later, and two of them also read the timing lines from the runtime log.
 */
#include "app/runtime/window/SessionWindowHooks.h"

#include "common/Logging.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using vorlane::runtime::SessionWindowHooks;

namespace {

class SessionWindowHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main = std::make_unique<QQuickWindow>();
        // Holds may start only while this property is true; one test turns it off.
        main->setProperty("workbenchCommandsAllowed", true);
        // Owned by the main window through the QObject parent set below, so it has no smart
        // pointer and dies with that window.
        detached = new QWindow();
        detached->setObjectName(u"detachedPreviewWindow"_s);
        // The cast picks QObject::setParent(). QWindow's overload of that name would make this a
        // native child window and not a separate one.
        static_cast<QObject*>(detached)->setParent(main.get());
        // Has neither a parent nor a transient parent, so nothing ties it to the workbench.
        tool = std::make_unique<QWindow>();
        dialog = std::make_unique<QWindow>();
        dialog->setTransientParent(main.get());
        focus = main.get();
        hooks = makeHooks();
        hooks->attachMainWindow(main.get());
        // Attaching ends running holds and reports that through the ports. Without this clear, the
        // tests would find extra entries at the front of the list.
        holds.clear();
    }

    std::unique_ptr<SessionWindowHooks> makeHooks()
    {
        // Each port reads its field when called, so a test can change the hold key or the focus
        // window without building new hooks.
        SessionWindowHooks::Ports ports;
        ports.holdKey = [this] { return holdKey; };
        ports.touchPadShortcutEnabled = [this] { return touchPadSetting; };
        ports.editorReady = [this] { return editorReady; };
        ports.setPauseDisplayHold = [this](bool on) { holds << (on ? u"hold"_s : u"end"_s); };
        ports.setTouchPadControlHold = [this](bool on) { holds << (on ? u"pad"_s : u"pad-end"_s); };
        ports.setFollowState = [this](const vorlane::EditorFollowState& s) { follow = s; };
        ports.playbackFollow = [] { return true; };
        ports.focusWindow = [this] { return focus; };
        SessionWindowHooks::ClosePorts close;
        // Answers at once, or stores the continuation so that the test can act as a user who
        // decides later.
        close.requestLeaveDocument = [this](std::function<void(bool)> answer) {
            steps << u"leave"_s;
            if (answerNow)
                answer(mayLeave);
            else
                pendingAnswer = std::move(answer);
        };
        close.keepUnsavedWork = [this] {
            steps << u"keep"_s;
            return unsavedWork;
        };
        close.releaseCrashRecoveryFile = [this] { steps << u"release_recovery"_s; };
        close.removeSessionMarker = [this] { steps << u"remove_marker"_s; };
        close.persistSettings = [this] { steps << u"persist"_s; };
        close.clearVideoExportWorkerState = [this] { steps << u"clear_export"_s; };
        return std::make_unique<SessionWindowHooks>(ports, close);
    }

    // Modifiers as the platform reports them: for a modifier key the state
    // before it changed (QKeyEvent::modifiers() then answers the state after).
    void send(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool repeat = false)
    {
        QKeyEvent event(type, key, modifiers, QString(), repeat);
        // The filter only watches: a true result would swallow the key event and keep it from its
        // window.
        EXPECT_FALSE(hooks->eventFilter(main.get(), &event));
    }

    std::unique_ptr<QQuickWindow> main;
    QWindow* detached = nullptr;
    std::unique_ptr<QWindow> tool;
    std::unique_ptr<QWindow> dialog;
    // This is what the focus port reports, and it need not be the window that receives the event.
    // The tests change it to stand in for real focus.
    QWindow* focus = nullptr;
    QKeySequence holdKey { Qt::Key_Alt };
    bool touchPadSetting = true;
    bool editorReady = true;
    bool mayLeave = true;
    bool answerNow = true;
    bool unsavedWork = false;
    std::function<void(bool)> pendingAnswer;
    // The starting values differ from the empty state in every field, so a field left out of the
    // reset shows up in the comparison.
    vorlane::EditorFollowState follow { 5, 9, 1, 2, 3, true, true, false };
    QStringList holds;
    QStringList steps;
    // Declared last and therefore destroyed first, while the windows and lists that the ports use
    // still exist.
    std::unique_ptr<SessionWindowHooks> hooks;
};

TEST_F(SessionWindowHooksTest, HoldKeyNeedsFocusOnTheWorkbench)
{
    struct Case {
        const char* name;
        QWindow* focusWindow;
        bool expectHold;
    };
    const QList<Case> cases = {
        { "main window", main.get(), true },
        { "detached preview", detached, true },
        { "dialog of the main window", dialog.get(), true },
        { "unrelated tool window", tool.get(), false },
        { "no focus window", nullptr, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holds.clear();
        focus = c.focusWindow;
        send(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
        send(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        // The release reports an end even where no hold had started, so the refused cases still
        // list one entry.
        EXPECT_EQ(holds, c.expectHold ? (QStringList { u"hold"_s, u"end"_s }) : QStringList { u"end"_s });
    }
}

TEST_F(SessionWindowHooksTest, CommandsGateStartsButNotEnds)
{
    main->setProperty("workbenchCommandsAllowed", false);
    // Neither press may start anything now, but the releases below still report their ends. A hold
    // begun before the commands were blocked can thus be ended.
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    EXPECT_TRUE(holds.isEmpty());
    send(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(holds, (QStringList { u"end"_s, u"pad-end"_s }));
}

TEST_F(SessionWindowHooksTest, AutoRepeatChangesNothing)
{
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, true);
    // A plain release would report an end here; the repeat flag alone suppresses it.
    send(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier, true);
    send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, true);
    EXPECT_TRUE(holds.isEmpty());
}

TEST_F(SessionWindowHooksTest, HoldKeyModifiersMustMatch)
{
    holdKey = QKeySequence(u"Shift+H"_s);
    send(QEvent::KeyPress, Qt::Key_H, Qt::NoModifier);
    send(QEvent::KeyPress, Qt::Key_H, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(holds.isEmpty());
    // The keypad flag is ignored in the comparison, while the extra Control above was enough to
    // refuse the press.
    send(QEvent::KeyPress, Qt::Key_H, Qt::ShiftModifier | Qt::KeypadModifier);
    // Another key with the right modifier must not add a second start.
    send(QEvent::ShortcutOverride, Qt::Key_J, Qt::ShiftModifier);
    send(QEvent::KeyRelease, Qt::Key_H, Qt::ShiftModifier);
    EXPECT_EQ(holds, (QStringList { u"hold"_s, u"end"_s }));

    // Alt as the key itself expects exactly Alt.
    holds.clear();
    holdKey = QKeySequence(Qt::Key_Alt);
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::ShiftModifier);
    EXPECT_TRUE(holds.isEmpty());
    // A ShortcutOverride event starts the hold as a key press does.
    send(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(holds, QStringList { u"hold"_s });
    // Ends the hold so that it does not run on into the loop below.
    send(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);

    // So does any other modifier key bound alone.
    for (const Qt::Key key : { Qt::Key_Shift, Qt::Key_Meta }) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        holds.clear();
        holdKey = QKeySequence(key);
        // Alt was already down before this key, so the key is not pressed alone and the hold must
        // not start.
        send(QEvent::KeyPress, key, Qt::AltModifier);
        EXPECT_TRUE(holds.isEmpty());
        send(QEvent::KeyPress, key, Qt::NoModifier);
        send(QEvent::KeyRelease, key, Qt::NoModifier);
        EXPECT_EQ(holds, (QStringList { u"hold"_s, u"end"_s }));
    }

    // An unbound hold shortcut does nothing.
    holds.clear();
    holdKey = QKeySequence();
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    // Even the end is left out, unlike a release of a bound key without a running hold.
    send(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_TRUE(holds.isEmpty());
}

TEST_F(SessionWindowHooksTest, HoldKeyComesFromTheShortcutRegistryByDefault)
{
    // The holdKey port is left empty on purpose, as are the ports this test does not need.
    SessionWindowHooks::Ports ports;
    ports.setPauseDisplayHold = [this](bool on) { holds << (on ? u"hold"_s : u"end"_s); };
    ports.focusWindow = [this] { return focus; };
    SessionWindowHooks plain(ports, {});
    plain.attachMainWindow(main.get());
    // Drops the ends reported while attaching; the second hooks object writes to the same list as
    // the fixture's own.
    holds.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    // Called directly, so that the fixture's hooks do not see the event and add an entry of their
    // own.
    plain.eventFilter(main.get(), &press);
    EXPECT_EQ(holds, QStringList { u"hold"_s }); // the built-in binding is Alt
}

TEST_F(SessionWindowHooksTest, ControlArmsTouchPadAuthoring)
{
    send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(holds, (QStringList { u"pad"_s, u"pad-end"_s }));

    // With Control as hold key, a press that armed the touch pad does not also start the hold.
    holds.clear();
    holdKey = QKeySequence(Qt::Key_Control);
    send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(holds, QStringList { u"pad"_s });
    holds.clear();
    // With the editor not ready the touch pad cannot be armed, so the same press falls through to
    // the hold.
    editorReady = false;
    send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(holds, QStringList { u"hold"_s });

    holds.clear();
    holdKey = QKeySequence(Qt::Key_Alt);
    editorReady = true;
    // Control is now neither the hold key nor allowed to arm the touch pad, so it does nothing.
    touchPadSetting = false;
    send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    EXPECT_TRUE(holds.isEmpty());
}

TEST_F(SessionWindowHooksTest, DeactivationEndsHolds)
{
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    // The event goes to the application object, not to a window. Both ends are reported although
    // only the display hold was running.
    EXPECT_FALSE(hooks->eventFilter(qApp, &deactivate));
    EXPECT_EQ(holds, (QStringList { u"hold"_s, u"end"_s, u"pad-end"_s }));
}

TEST_F(SessionWindowHooksTest, DestroyedOrDetachedWindowDisablesKeys)
{
    // Takes the detached window along, as its QObject parent is gone. The hooks still exist and
    // must notice that their window does not.
    main.reset();
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_TRUE(holds.isEmpty());

    // Attaching ends a running hold; detaching stops filtering application events.
    SetUp();
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    hooks->attachMainWindow(nullptr);
    EXPECT_EQ(holds, (QStringList { u"hold"_s, u"end"_s }));
    EXPECT_EQ(hooks->mainWindow(), nullptr);
    holds.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    // Unlike send(), this passes through the application's event filters, so a filter that was
    // still installed would be reached.
    QCoreApplication::sendEvent(tool.get(), &press);
    EXPECT_TRUE(holds.isEmpty());
}

TEST_F(SessionWindowHooksTest, AttachedHooksSeeApplicationEvents)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(main.get(), &press);
    // One entry only: the press must not be handled twice on its way through the application and
    // the window.
    EXPECT_EQ(holds, QStringList { u"hold"_s });
}

TEST_F(SessionWindowHooksTest, EmptyFollowStateKeepsThePlaybackFollowFlag)
{
    hooks->resetEditorFollowState();
    // The last field comes from the playbackFollow port, which answers true; the other fields take
    // their empty values.
    EXPECT_EQ(follow, (vorlane::EditorFollowState { -1, 0, 0, 0, 0, false, false, true }));
}

QStringList closeStepLines()
{
    // Log lines are written asynchronously, so they have to be flushed before the file is read or
    // the newest steps could be missing.
    vorlane::logging::flushAsyncLog(5000);
    QFile log(vorlane::logging::channelLogPath(vorlane::logging::LogChannel::Runtime));
    QStringList lines;
    if (!log.open(QIODevice::ReadOnly))
        return lines;
    // Other test processes share the log file: keep this process's lines only.
    const QString ownPid = u" pid=%1 "_s.arg(QCoreApplication::applicationPid());
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line);
        // Cuts off everything before the step name, so callers can compare the start of a line.
        if (text.contains(u"[runtime/close_timing/window]"_s) && text.contains(ownPid))
            lines << text.mid(text.indexOf(u"step="_s));
    }
    return lines;
}

TEST_F(SessionWindowHooksTest, CloseFlowRunsItsStepsInOrder)
{
    // The switch is static and is not set back, so it stays on for later tests in this process.
    vorlane::logging::LogSwitches::runtimeDebugOutput = true;
    // Earlier tests in this process may have logged steps as well; only lines after this count
    // belong to this close.
    const qsizetype before = closeStepLines().size();
    std::optional<bool> result;
    hooks->requestShellClose([&](bool mayClose) { result = mayClose; });
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(*result);
    // The leave question comes first, because the recovery file and the session marker may be
    // given up only after the document was allowed to go.
    EXPECT_EQ(steps,
        (QStringList { u"leave"_s, u"release_recovery"_s, u"remove_marker"_s, u"persist"_s, u"clear_export"_s }));
    const QStringList lines = closeStepLines().mid(before);
    // Five recorded steps give three timing lines: saving state, clearing the export state and the
    // final confirmation. The check also guards the indexes below.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(u"step=save_portable_state elapsed_ms="_s));
    EXPECT_TRUE(lines[1].startsWith(u"step=clear_video_export_worker_state elapsed_ms="_s));
    EXPECT_TRUE(lines[2].startsWith(u"step=confirm_shell_close elapsed_ms="_s));
    EXPECT_TRUE(lines[2].endsWith(u" result=confirmed"_s));
}

TEST_F(SessionWindowHooksTest, RefusedLeaveKeepsTheShellOpen)
{
    vorlane::logging::LogSwitches::runtimeDebugOutput = true;
    const qsizetype before = closeStepLines().size();
    answerNow = false;
    std::optional<bool> result;
    hooks->requestShellClose([&](bool mayClose) { result = mayClose; });
    EXPECT_FALSE(result.has_value()); // waits for the prompt
    ASSERT_TRUE(pendingAnswer);
    // The stored original is cleared before the copy runs, so the copy must carry all it needs by
    // itself.
    auto copy = pendingAnswer; // the continuation is copyable
    pendingAnswer = {};
    copy(false);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    // A refusal stops the flow right after the question: nothing is released or saved, and no
    // timing line is written, not even for the confirmation.
    EXPECT_EQ(steps, QStringList { u"leave"_s });
    EXPECT_EQ(closeStepLines().size(), before);
}

// A window the window system took away closes without the question: the
// document keeps what is unsaved, and only a chart with nothing unsaved
// gives up its crash-recovery file and session marker.
TEST_F(SessionWindowHooksTest, UnaskedCloseKeepsTheRecoveryOfUnsavedWorkOnly)
{
    struct Case {
        bool unsaved;
        QStringList steps;
    };
    // A true answer from keepUnsavedWork drops two of the five steps. Settings are saved and the
    // export state is cleared in both cases, and "leave" appears in neither.
    const Case cases[] = {
        { false, { u"keep"_s, u"release_recovery"_s, u"remove_marker"_s, u"persist"_s, u"clear_export"_s } },
        { true, { u"keep"_s, u"persist"_s, u"clear_export"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unsaved ? "unsaved" : "saved");
        // Both cases run on the same hooks, so the steps of the first must not remain in the list.
        steps.clear();
        unsavedWork = c.unsaved;
        hooks->closeShellUnasked();
        EXPECT_EQ(steps, c.steps);
    }
}

} // namespace
