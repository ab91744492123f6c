/*
 * Posts decoded frames to the delivery state and runs the event loop by hand to see which frames
 * reach the callback and in what order. A post only queues work for a context object, so each test
 * can change the state, close it or destroy the context between the post and the run.
 */
#include "ScriptedPlayer.h"
#include "preview/stage_media/PreviewVideoFrameDeliveryState.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Mailbox {
    std::vector<double> delivered;
    // The callback captures this, so a Mailbox must stay where it was built; delivered is declared
    // first so that it exists before the callback that fills it.
    std::shared_ptr<PreviewVideoFrameDeliveryState> state = std::make_shared<PreviewVideoFrameDeliveryState>(
        [this](const QAVVideoFrame& frame) { delivered.push_back(frame.pts()); });
    QObject context;

    void post(double pts) { PreviewVideoFrameDeliveryState::postDecodedFrame(state, &context, ScriptedPlayer::frame(pts)); }
    static void run() { QCoreApplication::processEvents(); }
};

TEST(FrameMailbox, DeliversFramesInOrderAndCoalescesOnlyWhileAsked)
{
    // While coalescing, 1.00, 1.04 and 1.08 leave just 1.08, but 1.00 posted after 1.08 does not
    // replace it and both arrive.
    const struct {
        const char* name;
        bool coalesce;
        std::vector<double> posted;
        std::vector<double> delivered;
    } cases[] = {
        { "every frame after a seek", false, { 1.00, 1.04, 1.08 }, { 1.00, 1.04, 1.08 } },
        { "newest frame while coalescing", true, { 1.00, 1.04, 1.08 }, { 1.08 } },
        { "an earlier frame is queued behind", true, { 1.08, 1.00 }, { 1.08, 1.00 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mailbox box;
        box.state->setCoalescing(c.coalesce);
        for (double pts : c.posted)
            box.post(pts);
        Mailbox::run();
        EXPECT_EQ(box.delivered, c.delivered);
    }
}

TEST(FrameMailbox, ASeekResetStopsCoalescingAndAQueuedCallStillDelivers)
{
    Mailbox box;
    box.state->setCoalescing(true);
    box.post(1.0);
    box.state->dropPendingFrame();
    EXPECT_FALSE(box.state->coalescing());
    // The reset turned coalescing off, so 2.0 and 3.0 arrive singly; with it still on, 3.0 would
    // have replaced 2.0.
    box.post(2.0);
    box.post(3.0);
    Mailbox::run();
    EXPECT_EQ(box.delivered, (std::vector<double> { 1.0, 2.0, 3.0 }));
}

TEST(FrameMailbox, NothingIsDeliveredAfterTheSourceIsClosedOrItsHostIsGone)
{
    Mailbox box;
    box.post(1.0);
    box.state->close();
    box.post(2.0);
    Mailbox::run();
    EXPECT_TRUE(box.delivered.empty()) << "also the frame queued before the close";

    std::vector<double> seen;
    auto state = std::make_shared<PreviewVideoFrameDeliveryState>(
        [&seen](const QAVVideoFrame& frame) { seen.push_back(frame.pts()); });
    {
        // The queued call has the context as its receiver; it must not run once that is gone.
        QObject context;
        PreviewVideoFrameDeliveryState::postDecodedFrame(state, &context, ScriptedPlayer::frame(1.0));
    }
    Mailbox::run();
    EXPECT_TRUE(seen.empty());
}

} // namespace
