/*
 * Fills the command queue without a worker and pops it empty again, so that the order in which
 * kinds come out can be checked. Commands are built by command() from a kind, a playback
 * generation, a sequence number and a transaction id, and drainKinds() empties the queue at the
 * end of a test. Lane limits, overtaking, replacement by generation and closing are tested on
 * fresh queues. A refused command shows twice: in the result of its push and by its absence from
 * the drain.
 */
#include "audio/bass/PreviewAudioCommandQueue.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorlane::preview_audio;

namespace {

PreviewAudioCommand command(qint32 kind, quint64 generation = 1, quint64 sequence = 0, quint64 txn = 0)
{
    PreviewAudioCommand c;
    c.kind = kind;
    c.playbackGeneration = generation;
    c.sequence = sequence;
    c.transactionId = txn;
    return c;
}

// Empties the queue as it reads, so a second call on the same fill finds nothing. Sequence numbers
// go to the optional list in the same order, which tells apart commands of equal kind.
std::vector<qint32> drainKinds(PreviewAudioCommandQueue& queue, std::vector<quint64>* sequences = nullptr)
{
    std::vector<qint32> kinds;
    while (auto c = queue.pop()) {
        kinds.push_back(c->kind);
        if (sequences)
            sequences->push_back(c->sequence);
    }
    return kinds;
}

TEST(PreviewAudioCommandQueue, LanesOverflowAtTheirCapacities)
{
    const struct {
        const char* name;
        qint32 kind;
        size_t accepted; // how many fit before the first refusal
    } cases[] = {
        { "pauses: the slot, then the control lane", 2, 1 + 16 },
        { "stop-all: the control lane", 3, 16 },
        { "ordinary commands", 10, 128 },
        { "auditions", 31, 32 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewAudioCommandQueue queue;
        // Nothing is popped while filling, so the count is the lane's whole room: 17 pauses go in,
        // one to the slot and 16 to the control lane, and the 18th is refused.
        for (size_t i = 0; i < c.accepted; ++i)
            ASSERT_TRUE(queue.push(command(c.kind)).accepted) << i;
        const auto refused = queue.push(command(c.kind));
        EXPECT_FALSE(refused.accepted);
        EXPECT_EQ(refused.status, StatusRefused);
        EXPECT_EQ(drainKinds(queue).size(), c.accepted) << "a refusal changes nothing";
    }
}

TEST(PreviewAudioCommandQueue, ControlCommandsOvertakeInOrdinalOrderAndSyncsWaitForOrdinaryWork)
{
    PreviewAudioCommandQueue queue;
    queue.push(command(31, 1, 1)); // audition
    queue.push(command(30, 1, 2)); // drain
    for (quint64 i = 0; i < 3; ++i)
        queue.push(command(10, 1, 10 + i));
    queue.push(command(29, 1, 20)); // sync, queued after the drain
    // Stop-all goes in before the pause and comes out before it, as sequences 30 and 31, although
    // pauses have a slot of their own.
    queue.push(command(3, 1, 30)); // stop-all before the pause
    queue.push(command(2, 1, 31));
    std::vector<quint64> sequences;
    const std::vector<qint32> kinds = drainKinds(queue, &sequences);
    EXPECT_EQ(kinds, (std::vector<qint32> { 3, 2, 10, 10, 10, 30, 29, 31 }));
    EXPECT_EQ(sequences, (std::vector<quint64> { 30, 31, 10, 11, 12, 2, 20, 1 }));
}

TEST(PreviewAudioCommandQueue, SyncsAndDrainsKeepOnlyTheNewestOfTheirGeneration)
{
    PreviewAudioCommandQueue queue;
    EXPECT_FALSE(queue.push(command(29, 7, 1)).coalesced);
    // Generation 8 replaces the waiting sync of generation 7, which coalesced reports. Generation
    // 6 is then older than the waiting one and is refused, which leaves sequence 2 alone in the
    // queue.
    const auto newer = queue.push(command(29, 8, 2));
    EXPECT_TRUE(newer.accepted);
    EXPECT_TRUE(newer.coalesced);
    const auto older = queue.push(command(29, 6, 3));
    EXPECT_FALSE(older.accepted);
    EXPECT_EQ(older.status, StatusSuperseded);
    std::vector<quint64> sequences;
    EXPECT_EQ(drainKinds(queue, &sequences), std::vector<qint32> { 29 });
    EXPECT_EQ(sequences, std::vector<quint64> { 2 });
}

TEST(PreviewAudioCommandQueue, ARetainedResetDiscardsOnlyOlderSyncsAndDrains)
{
    const struct {
        quint64 pendingGeneration;
        bool kept;
    } cases[] = { { 8, false }, { 9, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pendingGeneration);
        PreviewAudioCommandQueue queue;
        queue.push(command(29, c.pendingGeneration));
        queue.push(command(30, c.pendingGeneration));
        // The reset of generation 9 removes a sync and a drain of generation 8 but leaves those of
        // generation 9, which then come out behind it.
        queue.push(command(20, 9));
        const std::vector<qint32> kinds = drainKinds(queue);
        EXPECT_EQ(kinds, c.kept ? (std::vector<qint32> { 20, 29, 30 }) : (std::vector<qint32> { 20 }));
    }
}

TEST(PreviewAudioCommandQueue, TheDevicePauseBarrierRemovesOlderPlaybackCommands)
{
    PreviewAudioCommandQueue queue;
    queue.push(command(14, 11, 1)); // prepare of generation 11
    queue.push(command(10, 11, 2)); // levels: not a playback command
    queue.push(command(31, 11, 3)); // audition
    queue.push(command(29, 11, 4));
    std::vector<PreviewAudioCommand> removed;
    // Of the commands below generation 12, kinds 14 and 29 go to the removed list, while 10 and 31
    // stay although they are of generation 11 too. The barrier remains after the push, so a seek
    // of generation 11 is still refused later.
    const auto pause = queue.pushDevicePause(command(1, 12, 5), &removed);
    EXPECT_TRUE(pause.accepted);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0].kind, 14);
    EXPECT_EQ(removed[1].kind, 29);
    EXPECT_EQ(queue.deviceBarrier(), 12u);
    const auto lateSeek = queue.push(command(19, 11));
    EXPECT_FALSE(lateSeek.accepted);
    EXPECT_EQ(lateSeek.status, StatusSuperseded);
    EXPECT_EQ(drainKinds(queue), (std::vector<qint32> { 1, 10, 31 }));
}

TEST(PreviewAudioCommandQueue, DuplicateDevicePausesFoldOnlyWhenTheyMatch)
{
    PreviewAudioCommandQueue queue;
    ASSERT_TRUE(queue.push(command(1, 4, 1, 7)).accepted);
    // Generation 4 and transaction 7 match the waiting pause, so the push is accepted but adds
    // nothing: the drain at the end finds one command. Transaction 8 differs and is refused.
    const auto same = queue.push(command(1, 4, 2, 7));
    EXPECT_TRUE(same.accepted);
    EXPECT_TRUE(same.duplicate);
    const auto other = queue.push(command(1, 4, 3, 8));
    EXPECT_FALSE(other.accepted);
    EXPECT_EQ(other.status, StatusRefused);
    std::vector<PreviewAudioCommand> removed;
    EXPECT_EQ(queue.pushDevicePause(command(1, 5, 4), &removed).status, StatusRefused)
        << "the device-pause path never folds";
    EXPECT_EQ(drainKinds(queue), std::vector<qint32> { 1 });
}

TEST(PreviewAudioCommandQueue, TheStopCommandComesFirstAndClosesTheQueue)
{
    PreviewAudioCommandQueue queue;
    queue.push(command(10));
    queue.push(command(2));
    // The stop closes the queue to later pushes, a second stop included, yet what was queued
    // before can still be popped behind it.
    EXPECT_TRUE(queue.pushStop(command(0)));
    EXPECT_FALSE(queue.pushStop(command(0)));
    EXPECT_EQ(queue.push(command(3)).status, StatusNotRunning);
    EXPECT_EQ(drainKinds(queue), (std::vector<qint32> { 0, 2, 10 }));
    EXPECT_TRUE(queue.isEmpty());
}

} // namespace
