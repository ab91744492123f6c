/*
 * Drives the memory tracker by hand through loads, frames, samples and clears, and checks the
 * records each call returns. The tracker is given its time and memory figures in snapshots and its
 * timers as plain calls, so no test waits. A source runs from its load through a clear, which
 * raises the epoch, to one summary; that summary comes with the 15 s timer or with the next load,
 * whichever is first. The last test covers the text form of a record.
 */
#include "preview/stage_media/PvMemoryTracker.h"

#include <gtest/gtest.h>

using namespace vorlane::preview::stage_media;

namespace {

// A snapshot with just a time and two labels; its memory figures stay unknown, which the line
// format test relies on.
PvMemorySnapshot at(qint64 nowMs)
{
    PvMemorySnapshot snapshot;
    snapshot.nowMs = nowMs;
    snapshot.playbackState = QStringLiteral("paused");
    snapshot.mediaStatus = QStringLiteral("video");
    return snapshot;
}

QStringList reasons(const QList<PvMemoryRecord>& records)
{
    QStringList out;
    for (const PvMemoryRecord& record : records)
        out << record.reason;
    return out;
}

TEST(PvMemoryTracker, FollowsOneSourceFromItsLoadToTheSummaryAfterItsClear)
{
    PvMemoryTracker tracker;
    QList<PvMemoryRecord> records = tracker.onSourceLoad(at(10));
    ASSERT_EQ(reasons(records), QStringList { QStringLiteral("source_load") });
    EXPECT_EQ(records.at(0).sourceId, 1u);
    EXPECT_EQ(records.at(0).clearEpoch, 0u);

    records = tracker.onFrame(at(20), 1920, 1080, QStringLiteral("YUV420P"));
    ASSERT_EQ(reasons(records), QStringList { QStringLiteral("first_frame") });
    EXPECT_EQ(records.at(0).source.frameCount, 1u);
    // Only the first frame makes a record; this second one returns nothing.
    EXPECT_TRUE(tracker.onFrame(at(53), 1920, 1080, QStringLiteral("YUV420P")).isEmpty());
    EXPECT_EQ(reasons(tracker.onPeriodic(at(5010))), QStringList { QStringLiteral("periodic") });
    EXPECT_EQ(reasons(tracker.onEvent(PvMemoryEvent::Play, at(5020))), QStringList { QStringLiteral("play") });

    records = tracker.onClear(at(6000));
    // One call returns both records, taken before and after the clear, and the epoch goes from 0
    // to 1 with the second.
    ASSERT_EQ(reasons(records), (QStringList { QStringLiteral("clear_before"), QStringLiteral("clear_after") }));
    EXPECT_EQ(records.at(1).clearEpoch, 1u);
    EXPECT_TRUE(records.at(1).snapshot);
    EXPECT_FALSE(tracker.hasCurrentSource());
    EXPECT_TRUE(tracker.onEvent(PvMemoryEvent::Pause, at(6001)).isEmpty()) << "events need a current source";

    EXPECT_EQ(reasons(tracker.onNoMedia({})), QStringList { QStringLiteral("no_media") });
    EXPECT_TRUE(tracker.onNoMedia({}).isEmpty()) << "once per clear";
    // The timer carries the epoch of the clear that started it. The current epoch is 1, so a timer
    // for 2 is ignored, and the 3 s record can still be written by the right one below.
    EXPECT_TRUE(tracker.onPostClearTimer(2, 3000, {}).isEmpty()) << "another clear's timer";
    EXPECT_EQ(reasons(tracker.onPostClearTimer(1, 3000, {})), QStringList { QStringLiteral("post_clear_3s") });
    // The same timer fired twice writes once.
    EXPECT_TRUE(tracker.onPostClearTimer(1, 3000, {}).isEmpty());
    records = tracker.onPostClearTimer(1, 15000, {});
    // The 15 s timer ends the source: its own record comes first, then the summary, after which
    // even onDestroy has nothing left to say.
    ASSERT_EQ(reasons(records), (QStringList { QStringLiteral("post_clear_15s"), QStringLiteral("clear") }));
    EXPECT_EQ(records.at(1).action, PvMemoryRecord::Summary);
    EXPECT_TRUE(records.at(1).noMediaAfterClear);
    EXPECT_TRUE(tracker.onDestroy(at(20000)).isEmpty()) << "the summary was written";
}

TEST(PvMemoryTracker, SwitchingVideosSummarisesTheOldSourceBeforeTheNewOneAndItsLateTimersSayNothing)
{
    PvMemoryTracker tracker;
    tracker.onSourceLoad(at(0));
    QList<PvMemoryRecord> records = tracker.onClear(at(100));
    // Source 1 is still waiting for its post-clear timers when source 2 loads at 101, so the load
    // itself writes the summary of source 1 ahead of its own record.
    records << tracker.onSourceLoad(at(101));
    EXPECT_EQ(reasons(records),
        (QStringList { QStringLiteral("clear_before"), QStringLiteral("clear_after"), QStringLiteral("clear"),
            QStringLiteral("source_load") }));
    EXPECT_EQ(records.last().sourceId, 2u);
    // Epoch 1 was closed by the load, so its two timers find nothing to report although no other
    // clear has happened.
    EXPECT_TRUE(tracker.onPostClearTimer(1, 3000, {}).isEmpty());
    EXPECT_TRUE(tracker.onPostClearTimer(1, 15000, {}).isEmpty());
}

// Each figure's peak keeps a known value that the new one does not exceed,
// ignores an unknown new value, and takes the new one over an unknown peak.
TEST(PvMemoryTracker, EachPeakFigureKeepsItsLargestKnownValue)
{
    // A figure of -1 means unknown: 100 then -1 keeps 100, -1 then 70 takes 70, and 0 is a real
    // value that 5 exceeds.
    const struct {
        qint64 first;
        qint64 next;
        qint64 peak;
    } cases[] = { { 100, 50, 100 }, { 100, 100, 100 }, { 100, 150, 150 }, { 100, -1, 100 }, { -1, 70, 70 },
        { -1, -1, -1 }, { 0, 5, 5 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.next);
        PvMemoryTracker tracker;
        PvMemorySnapshot load = at(0);
        load.memory = { c.first, c.first, c.first, c.first };
        tracker.onSourceLoad(load);
        PvMemorySnapshot later = at(5000);
        // Only one figure moves at a time, so a mix-up between the four shows.
        later.memory = { c.next, c.first, c.first, c.first };
        const PvMemoryRecord sample = tracker.onPeriodic(later).first();
        EXPECT_EQ(sample.source.peakMemory.resident, c.peak);
        EXPECT_EQ(sample.source.peakMemory.footprint, c.first);
        // The last figure follows the sample even when it is lower or unknown: for 100 then -1 the
        // peak stays 100 while the last value becomes -1.
        EXPECT_EQ(sample.source.lastMemory.resident, c.next);
        EXPECT_EQ(sample.source.firstMemory.resident, c.first);
        later.memory = { c.first, c.first, c.first, c.next };
        const PvMemoryRecord cleared = tracker.onClear(later).last();
        EXPECT_EQ(cleared.source.peakMemory.compressed, c.peak);
        // The clear's snapshot has resident back at its first value, so for 100 then 150 the 150
        // can only come from the periodic sample.
        EXPECT_EQ(cleared.source.peakMemory.resident, c.peak) << "kept from the sample before";
    }
}

TEST(PvMemoryTracker, TheLineSanitisesItsWordsAndPrintsUnknownMemoryAsMinusOne)
{
    // Spaces, slashes, colons, equals signs and backslashes each become an underscore, because a
    // line is split into fields at spaces and equals signs; an empty value becomes a word so that
    // no field is left blank.
    const struct {
        const char* in;
        const char* out;
    } words[] = { { "YUV 420/P:x=y\\z", "YUV_420_P_x_y_z" }, { "", "unknown" }, { "NV12", "NV12" } };
    for (const auto& w : words)
        EXPECT_EQ(sanitizeValue(QString::fromLatin1(w.in)), QString::fromLatin1(w.out));

    PvMemoryTracker tracker;
    const PvMemoryRecord record = tracker.onSourceLoad(at(0)).first();
    const QString line = formatPvMemoryRecord(record);
    EXPECT_TRUE(line.startsWith(QStringLiteral("action=boundary reason=source_load pv_memory_source_id=1 clear_epoch=0 "
                                               "snapshot=0 no_media_after_clear=0 source_elapsed_ms=0")))
        << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(" frame_rate_estimate=0.000 ")));
    EXPECT_TRUE(line.contains(QStringLiteral(" pixel_format=unknown ")));
    EXPECT_TRUE(line.endsWith(QStringLiteral("process_peak_compressed_bytes=-1")));
    // Values hold no equals sign once sanitised, so this counts the fields, and a field added to
    // the line changes the number.
    EXPECT_EQ(line.count(QLatin1Char('=')), 42);
    // Four sets of four memory figures make the 16.
    EXPECT_EQ(line.count(QStringLiteral("=-1")), 16 + 4) << "four memory sets, position, frame size, image bytes";
}

} // namespace
