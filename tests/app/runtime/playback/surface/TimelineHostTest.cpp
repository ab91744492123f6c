/*
 * Tests how TimelineHost guards the adapter behind it. A command with a token is forwarded if the
 * token carries the host's current epoch and owner and a number that was issued and lies above the
 * last accepted one. A command without a token draws the next number itself, which makes older
 * tokens stale. The tests read the outcome from the log of a recording adapter and from the
 * guard's issued and accepted counters.
 */
#include "app/runtime/playback/surface/TimelineHost.h"

#include <QStringList>

#include <gtest/gtest.h>

#include "support/QStringPrinting.h"

using vorlane::TimelineCommandToken;
using vorlane::runtime::TimelineHost;

namespace {

// Records every command that reaches the adapter behind the host.
struct RecordingTimeline final : vorlane::TimelineSurface {
    // Overloads with a token pass on to the plain ones, so both leave the same entry. The log
    // shows whether a command arrived and in what order, not which overload the host chose.
    QStringList calls;

    // Gives the null token, so the numbered tokens in the tests must come from the host's own
    // guard.
    TimelineCommandToken issueCommandToken() override { return {}; }
    QObject* stateBridge() const override { return nullptr; }
    void surfaceReady(const TimelineCommandToken&) override { surfaceReady(); }
    void surfaceReady() override { calls << QStringLiteral("ready"); }
    void headerNavigate(const TimelineCommandToken&, double second) override { headerNavigate(second); }
    // The default number format drops trailing zeros: 2.5 is logged as "2.5" and 4.0 as "4".
    void headerNavigate(double second) override { calls << QStringLiteral("header %1").arg(second); }
    void centerNavigate(const TimelineCommandToken&, double second) override { centerNavigate(second); }
    void centerNavigate(double second) override { calls << QStringLiteral("center %1").arg(second); }
    void wheelNavigate(const TimelineCommandToken&, double second) override { wheelNavigate(second); }
    void wheelNavigate(double second) override { calls << QStringLiteral("wheel %1").arg(second); }
    void dragStarted(const TimelineCommandToken&) override { dragStarted(); }
    void dragStarted() override { calls << QStringLiteral("drag"); }
    void dragFinished(const TimelineCommandToken&, double second) override { dragFinished(second); }
    void dragFinished(double second) override { calls << QStringLiteral("drop %1").arg(second); }
    void userInteractionStarted(const TimelineCommandToken&) override { userInteractionStarted(); }
    void userInteractionStarted() override { calls << QStringLiteral("interaction"); }
    void followPreviewToggled(const TimelineCommandToken&, bool enabled) override { followPreviewToggled(enabled); }
    void followPreviewToggled(bool enabled) override
    {
        calls << (enabled ? QStringLiteral("follow on") : QStringLiteral("follow off"));
    }
    // The tab queries answer with non-empty values, so an empty or false answer after invalidation
    // can only be the host's own.
    QString bottomPanelTabId() const override { return QStringLiteral("muri"); }
    void selectBottomPanelTab(const TimelineCommandToken&, const QString& id) override { selectBottomPanelTab(id); }
    void selectBottomPanelTab(const QString& id) override { calls << QStringLiteral("tab ") + id; }
    bool hasBottomPanelTabs() const override { return true; }
    bool isTimelineTabAvailable() const override { return true; }
    bool isMuriTabAvailable() const override { return true; }
    bool isValidationTabAvailable() const override { return true; }
    bool ignoreMuriIssuePrompts() const override { return true; }
};

} // namespace

TEST(TimelineHostGuard, TokensRunOnceAndOnlyInTheOrderTheyWereIssued)
{
    RecordingTimeline adapter;
    TimelineHost host(&adapter, 9);
    host.setOwner(4);

    const TimelineCommandToken earlier = host.issueCommandToken();
    const TimelineCommandToken later = host.issueCommandToken();
    // A token holds epoch, owner and number. The epoch 9 comes from the constructor, the owner 4
    // from setOwner, and numbers start at 1.
    EXPECT_EQ(earlier, (TimelineCommandToken { 9, 4, 1 }));
    EXPECT_EQ(later, (TimelineCommandToken { 9, 4, 2 }));

    // Accepting number 2 raises the accepted mark to 2. Number 1 is then below it and a second use
    // of 2 is not above it, so both are refused.
    host.headerNavigate(later, 2.5);
    host.headerNavigate(earlier, 1.0); // stale: a later token went first
    host.headerNavigate(later, 3.0); // used up
    host.wheelNavigate(TimelineCommandToken {}, 1.0); // the null token
    // Epoch and owner match here; the number 7 alone gives it away, as just 2 have been issued.
    host.wheelNavigate(TimelineCommandToken { 9, 4, 7 }, 1.0); // never issued
    EXPECT_EQ(adapter.calls, QStringList { QStringLiteral("header 2.5") });
    // Refused commands leave the accepted mark where it was.
    EXPECT_EQ(host.guard().accepted(), 2u);
}

TEST(TimelineHostGuard, ATokenIssuedBeforeAWorkspaceChangeIsRefusedAfterIt)
{
    RecordingTimeline adapter;
    TimelineHost host(&adapter, 3);
    host.setOwner(10);
    const TimelineCommandToken beforeEdit = host.issueCommandToken();
    // The token still says owner 10, so it no longer matches, although its number 1 has never been
    // used.
    host.setOwner(11);
    host.dragFinished(beforeEdit, 4.0);
    EXPECT_TRUE(adapter.calls.isEmpty());

    // The numbers stay: the next token continues the sequence under the new owner.
    const TimelineCommandToken afterEdit = host.issueCommandToken();
    EXPECT_EQ(afterEdit, (TimelineCommandToken { 3, 11, 2 }));
    host.dragFinished(afterEdit, 4.0);
    EXPECT_EQ(adapter.calls, QStringList { QStringLiteral("drop 4") });
}

TEST(TimelineHostGuard, TokenFreeCommandsAlwaysRunAndMakeOutstandingTokensStale)
{
    RecordingTimeline adapter;
    TimelineHost host(&adapter, 5);
    const TimelineCommandToken pending = host.issueCommandToken();
    // The pending token holds number 1. The seven calls that follow draw 2 to 8, so by the time it
    // is used it lies below the accepted mark.
    host.surfaceReady();
    host.centerNavigate(1.5);
    host.dragStarted();
    host.dragFinished(2.0);
    host.userInteractionStarted();
    host.followPreviewToggled(true);
    host.selectBottomPanelTab(QStringLiteral("validation"));
    host.wheelNavigate(pending, 9.0);
    EXPECT_EQ(adapter.calls,
        (QStringList { QStringLiteral("ready"), QStringLiteral("center 1.5"), QStringLiteral("drag"),
            QStringLiteral("drop 2"), QStringLiteral("interaction"), QStringLiteral("follow on"),
            QStringLiteral("tab validation") }));
    EXPECT_EQ(host.guard().issued(), 8u);
    // Queries need no token and leave the guard alone.
    EXPECT_EQ(host.bottomPanelTabId(), QStringLiteral("muri"));
    EXPECT_TRUE(host.hasBottomPanelTabs());
    EXPECT_TRUE(host.ignoreMuriIssuePrompts());
    EXPECT_EQ(host.guard().issued(), 8u);
}

TEST(TimelineHostGuard, AfterInvalidationEveryCallAnswersItsEmptyValue)
{
    RecordingTimeline adapter;
    TimelineHost host(&adapter, 6);
    host.setOwner(2);
    const TimelineCommandToken outstanding = host.issueCommandToken();
    // Invalidation moves the epoch from 6 to 7 and uses up a number, taking issued from 1 to 2
    // with accepted level with it. The outstanding token thus fails on its epoch as well as on its
    // number.
    host.invalidate();
    EXPECT_FALSE(host.hasAdapter());
    EXPECT_EQ(host.guard().epoch(), 7u);
    EXPECT_EQ(host.guard().issued(), 2u);
    EXPECT_EQ(host.guard().accepted(), 2u);

    host.headerNavigate(outstanding, 1.0);
    host.headerNavigate(1.0);
    host.selectBottomPanelTab(QStringLiteral("timeline"));
    EXPECT_TRUE(adapter.calls.isEmpty());
    // The refused token draws nothing, while the two calls without one take the counter from 2 to
    // 4, even though no adapter is left to receive them.
    EXPECT_EQ(host.guard().issued(), 4u) << "token-free calls still draw a number";
    EXPECT_TRUE(host.issueCommandToken().isNull());
    EXPECT_EQ(host.stateBridge(), nullptr);
    EXPECT_TRUE(host.bottomPanelTabId().isEmpty());
    EXPECT_FALSE(host.hasBottomPanelTabs());
    EXPECT_FALSE(host.isTimelineTabAvailable());
    EXPECT_FALSE(host.isMuriTabAvailable());
    EXPECT_FALSE(host.isValidationTabAvailable());
    EXPECT_FALSE(host.ignoreMuriIssuePrompts());
}

TEST(TimelineHostGuard, AZeroEpochDrawsAFreshOneFromTheBindingSequence)
{
    // An epoch of 0 asks the host to draw one; any other value in these tests is used as given. No
    // adapter is needed for that.
    TimelineHost first(nullptr, 0);
    TimelineHost second(nullptr, 0);
    EXPECT_NE(first.guard().epoch(), 0u);
    EXPECT_EQ(second.guard().epoch(), first.guard().epoch() + 1);
    // This check draws a number itself. The exact steps of one hold as long as nothing else draws
    // from the sequence between these lines.
    EXPECT_EQ(vorlane::runtime::nextBindingSequence(), second.guard().epoch() + 1);
}
