/*
 * Drives the close handshake of ShellLifecycle through a scripted router and checks it with signal
 * spies and log lines. A close request goes to the router found through a pointer slot, the
 * router's callback brings the answer back, and closeDecided passes it on. The router can answer
 * inside the call or keep the callback, so one object plays both the quick and the waiting case.
 * The other tests cover the text given for a root close and an answer that comes after the
 * lifecycle has been destroyed.
 */
#include "app/ui/workbench/ShellLifecycle.h"
#include "RuntimeLogProbe.h"
#include "app/runtime/playback/ports/EditorPageRouter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// Runs during static initialisation, ahead of the test registrations further down, so the log is
// already routed when a test body starts.
const QString kLogPath = test::routeRuntimeLogToTestFile();

// A document session that answers at once or keeps the question open.
class AnsweringRouter final : public EditorPageRouter {
public:
    std::optional<bool> immediateAnswer;
    // Filled while immediateAnswer is empty. The test calls it later to play the user's reply.
    std::function<void(bool)> pending;
    int asked = 0;

    bool hasCurrentDifficultyChart() const override { return false; }
    int currentDifficultyId() const override { return 0; }
    bool isDifficultyPageActive() const override { return false; }
    bool ensureDifficultyPageActive(int) override { return false; }
    bool activateMetadataPage() override { return true; }
    bool openLatencyPage() override { return true; }
    bool openExportPage() override { return false; }
    bool leaveOverlayPage() override { return true; }
    bool clearEditorPresentation() override { return true; }
    void packAsZip() override { }
    void requestPreferences() override { }
    void requestShellClose(std::function<void(bool mayClose)> callback) override
    {
        ++asked;
        if (immediateAnswer)
            callback(*immediateAnswer);
        else
            pending = std::move(callback);
    }
};

QStringList lifecycleLines(const test::RuntimeLogProbe& log)
{
    QStringList result;
    for (const QString& line : log.lines()) {
        const qsizetype at = line.indexOf(u"/ui/shell_lifecycle] "_s);
        // The searched tag is 21 characters long including its trailing space, so at + 21 is where
        // the message starts. The two numbers must change together.
        if (at >= 0)
            result.append(line.mid(at + 21));
    }
    return result;
}

} // namespace

TEST(ShellLifecycle, AnswersAtOnceLaterOrWithoutARouter)
{
    // The lifecycle gets the address of this pointer, so assigning slot later publishes a router
    // to the existing object.
    EditorPageRouter* slot = nullptr;
    ShellLifecycle shell(&slot);
    QSignalSpy decided(&shell, &ShellLifecycle::closeDecided);
    QSignalSpy forward(&shell, &ShellLifecycle::closeConfirmationRequested);
    const test::RuntimeLogProbe log;

    // No document session published: closing is fine.
    shell.requestClose();
    ASSERT_EQ(decided.count(), 1);
    EXPECT_TRUE(decided.takeFirst().at(0).toBool());

    // A clean document answers during the call: no question is shown.
    AnsweringRouter router;
    router.immediateAnswer = true;
    slot = &router;
    shell.requestClose();
    ASSERT_EQ(decided.count(), 1);
    EXPECT_TRUE(decided.takeFirst().at(0).toBool());
    EXPECT_EQ(forward.count(), 0);

    // A question: the window comes forward, a second press asks nothing new.
    router.immediateAnswer.reset();
    shell.requestClose();
    EXPECT_TRUE(shell.asking());
    EXPECT_EQ(forward.count(), 1);
    // A press while the question is open raises the window again but does not reach the router:
    // asked stays at 2, one from the immediate answer and one from the open question.
    shell.requestClose();
    EXPECT_EQ(forward.count(), 2);
    EXPECT_EQ(router.asked, 2);
    EXPECT_EQ(decided.count(), 0);
    router.pending(false);
    ASSERT_EQ(decided.count(), 1);
    EXPECT_FALSE(decided.takeFirst().at(0).toBool());
    EXPECT_FALSE(shell.asking());

    // After a refusal the next attempt asks again.
    shell.requestClose();
    EXPECT_EQ(router.asked, 3);
    router.pending(true);
    ASSERT_EQ(decided.count(), 1);
    EXPECT_TRUE(decided.takeFirst().at(0).toBool());

    // Five requests give five lines in the order of their outcomes. The open question logs its
    // result when the answer arrives, so already_asking comes before cancelled.
    EXPECT_EQ(lifecycleLines(log),
        (QStringList { u"confirm_close result=no_backend"_s, u"confirm_close result=accepted"_s,
            u"confirm_close result=already_asking"_s, u"confirm_close result=cancelled"_s,
            u"confirm_close result=accepted"_s }));
}

TEST(ShellLifecycle, RootCloseNamesItsSource)
{
    EditorPageRouter* slot = nullptr;
    ShellLifecycle shell(&slot);
    QSignalSpy accepted(&shell, &ShellLifecycle::rootCloseAccepted);
    shell.notifyRootCloseAccepted(u"  qml_ui_root_closing "_s);
    // A source that is blank after trimming is replaced by qml_root_close, so listeners still get
    // a name.
    shell.notifyRootCloseAccepted(u"   "_s);
    ASSERT_EQ(accepted.count(), 2);
    EXPECT_EQ(accepted.at(0).at(0).toString(), u"qml_ui_root_closing"_s);
    EXPECT_EQ(accepted.at(1).at(0).toString(), u"qml_root_close"_s);
}

TEST(ShellLifecycle, AnswerAfterTheLifecycleIsGoneIsIgnored)
{
    AnsweringRouter router;
    EditorPageRouter* slot = &router;
    {
        // The inner scope destroys the lifecycle while the router still holds its callback.
        ShellLifecycle shell(&slot);
        shell.requestClose();
    }
    ASSERT_TRUE(router.pending);
    router.pending(true); // must not touch the destroyed object
}
