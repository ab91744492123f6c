// The frame loop's clock, budget, progress and repeat counting, and the texts
// of the frame diagnostics: rules without a renderer.
#include "export/video_export/frames/ExportFrameLoop.h"
#include "export/video_export/frames/FrameDiagnostics.h"

#include "support/QStringPrinting.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

TEST(FrameLoopRules, BudgetIntroClockAndProgressPercent)
{
    // 1,000,000,000 / 60 is 16,666,666.67 and the fraction is dropped. A rate of zero or below
    // counts as one frame per second, which also keeps the division defined.
    EXPECT_EQ(frameBudgetNs(60), 16'666'666);
    EXPECT_EQ(frameBudgetNs(0), 1'000'000'000);
    EXPECT_EQ(frameBudgetNs(-5), 1'000'000'000);

    struct IntroCase {
        int frame;
        int fps;
        int expected;
    };
    // The result is frame * 60 / fps with halves going up: 1 at 120 is 0.5 and gives 1, 3 at 120
    // is 1.5 and gives 2, 1 at 24 is 2.5 and gives 3. Without a usable rate the frame number
    // passes through, so 7 at 0 stays 7.
    for (const IntroCase& c : { IntroCase { 45, 30, 90 }, IntroCase { 1, 120, 1 }, IntroCase { 3, 120, 2 },
             IntroCase { 7, 0, 7 }, IntroCase { 10, 60, 10 }, IntroCase { 1, 24, 3 } })
        EXPECT_EQ(introFrameAt60Fps(c.frame, c.fps), c.expected) << c.frame << " at " << c.fps;

    runtime::IntroTrackInfo intro;
    // Both lengths count frames of the 60 fps intro clock, about 5.8 s for the card and 11.1 s for
    // the preview variant.
    EXPECT_EQ(introDurationFrames(intro), 349);
    intro.pvPreview = true;
    EXPECT_EQ(introDurationFrames(intro), 664);

    // 8 for the first frames of a long export, 90 at the last, never outside.
    EXPECT_EQ(frameProgressPercent(1, 100000), 8);
    // The 82 points between 8 and 90 are shared out by written / total: 150 of 300 gives 8 + 41 =
    // 49, and 1 of 4 gives 8 + 20.5, rounded to 29.
    EXPECT_EQ(frameProgressPercent(300, 300), 90);
    EXPECT_EQ(frameProgressPercent(150, 300), 49);
    EXPECT_EQ(frameProgressPercent(1, 4), 29); // 20.5 rounds away from zero
    // A total of zero still has to give a value in range: nothing written stays at the lower end,
    // anything written goes to the upper.
    EXPECT_EQ(frameProgressPercent(0, 0), 8);
    EXPECT_EQ(frameProgressPercent(5, 0), 90);
    int last = 0;
    // The percentage may stand still between frames but may not fall, as a progress bar fed from
    // it would jump back.
    for (int written = 1; written <= 1000; ++written) {
        const int percent = frameProgressPercent(written, 1000);
        EXPECT_GE(percent, last);
        EXPECT_GE(percent, 8);
        EXPECT_LE(percent, 90);
        last = percent;
    }

    ExportProgressCallback none;
    // True from the callback is a request to cancel, so an absent callback has to read as "go on".
    EXPECT_FALSE(invokeExportProgress(none, 5, u"x"_s));
    EXPECT_TRUE(invokeExportProgress([](int value, const QString&) { return value == 5; }, 5, u"x"_s));
}

TEST(FrameLoopRules, SegmentHoldsItsStartDuringTheLeadInAndFullRangeRunsFromTheFirstFrame)
{
    // The origin lies one lead-in before the start: 12.0 - 1.5 = 10.5. At 60 fps the lead-in
    // covers 90 frames, 0 to 89.
    FrameClock segment;
    segment.fps = 60;
    segment.fullRange = false;
    segment.rangeStartSeconds = 12.0;
    segment.leadInSeconds = 1.5;
    segment.timelineOriginSeconds = 10.5;
    for (int i : { 0, 45, 89 }) {
        // Frame 0 would be second 10.5 on the running timeline, but a segment stands on its start
        // until the lead-in is over.
        EXPECT_DOUBLE_EQ(segment.chartSecondsAt(i), 12.0) << i;
        EXPECT_DOUBLE_EQ(segment.holdSecondsAt(i), 12.0) << i;
        EXPECT_TRUE(segment.showsPauseBadge(i)) << i;
    }
    // 10.5 + 90 / 60 is exactly 12.0, so playback starts without a jump. NaN is the marker for "no
    // hold", which is why it is tested with isnan and not by comparison.
    EXPECT_DOUBLE_EQ(segment.chartSecondsAt(90), 12.0);
    EXPECT_TRUE(std::isnan(segment.holdSecondsAt(90)));
    EXPECT_FALSE(segment.showsPauseBadge(90));
    EXPECT_DOUBLE_EQ(segment.chartSecondsAt(91), 12.0 + 1.0 / 60.0);

    // The copy keeps its range start of 12.0, and the results below show that a full-range clock
    // takes no notice of it.
    FrameClock full = segment;
    full.fullRange = true;
    full.leadInSeconds = 2.0;
    full.timelineOriginSeconds = -2.0;
    for (int i : { 0, 60, 119, 120, 500 }) {
        EXPECT_DOUBLE_EQ(full.chartSecondsAt(i), -2.0 + i / 60.0) << i;
        EXPECT_FALSE(full.showsPauseBadge(i)) << i;
    }
    // In a full-range lead-in the hold time moves with the clock: -2.0 + 30 / 60 = -1.5. At frame
    // 120 the 2 s are over and the hold ends.
    EXPECT_DOUBLE_EQ(full.holdSecondsAt(30), -1.5);
    EXPECT_TRUE(std::isnan(full.holdSecondsAt(120)));
}

TEST(FrameLoopRules, RepeatTrackerCountsRunsOfEqualNeighbours)
{
    // 5, then 7 7 7, then 9, then 7 7: two runs, the longest of three from frame 1.
    RepeatTracker tracker;
    // Frames 2, 3 and 6 equal the frame before them, which makes three adjacent repeats. The 9 at
    // frame 4 separates the runs, so the last pair starts a new one and does not lengthen the
    // first.
    const std::uint64_t values[] = { 5, 7, 7, 7, 9, 7, 7 };
    QList<bool> repeats;
    for (int i = 0; i < 7; ++i)
        repeats << tracker.update(values[i], i);
    EXPECT_EQ(repeats, (QList<bool> { false, false, true, true, false, false, true }));
    EXPECT_EQ(tracker.repeatedAdj, 3);
    EXPECT_EQ(tracker.repeatedRuns, 2);
    EXPECT_EQ(tracker.longestRun, 3);
    EXPECT_EQ(tracker.longestRunStart, 1);

    // Nothing repeated: the longest run stays 1 without a start frame.
    RepeatTracker distinct;
    for (int i = 0; i < 4; ++i)
        distinct.update(std::uint64_t(i + 1), i);
    EXPECT_EQ(distinct.repeatedAdj, 0);
    EXPECT_EQ(distinct.longestRun, 1);
    EXPECT_EQ(distinct.longestRunStart, -1);

    // A zero signature never repeats where zero means "nothing differs".
    RepeatTracker objects;
    // The third argument makes zero count as "no signature", so five zeros in a row leave both
    // counters at 0.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(objects.update(0, i, true));
    EXPECT_EQ(objects.repeatedAdj, 0);
    EXPECT_EQ(objects.repeatedRuns, 0);
    RepeatTracker raw;
    // Without that argument zero is a value like any other, and five equal frames make four
    // repeats.
    for (int i = 0; i < 5; ++i)
        raw.update(0, i);
    EXPECT_EQ(raw.repeatedAdj, 4);
}

TEST(FrameDiagnosticTexts, KeysCountsAndSwitches)
{
    // The detail is empty here, and then the braces are left out as well. Coordinates are printed
    // with two decimals.
    SceneObjectKey key { u"L3C1:head"_s, u"hold"_s, QPointF(270, 120.5), QString() };
    EXPECT_EQ(describeSceneObjectKey(key), u"hold:L3C1:head@(270.00,120.50)"_s);
    key.detail = u"lane=3,role=head"_s;
    EXPECT_EQ(describeSceneObjectKey(key), u"hold:L3C1:head@(270.00,120.50){lane=3,role=head}"_s);

    // Thirteen different values make two swapped fields show up in the text.
    SceneObjectCounts counts { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 };
    EXPECT_EQ(formatSceneObjectCounts(counts),
        u"tap=1 parked=2 hold=3 slide=4 wifi=5 trackS=6 trackW=7 touch=8 touchHold=9 sustain=10 judgeTap=11 "
        u"judgeTouch=12 judgeFirework=13"_s);

    // The object hash, trace and pipe hash follow the repeat switch; the raw dump
    // stands alone.
    ExportEnvironmentOverrides overrides;
    // Everything is asked for except diagRepeat, the switch the others depend on.
    overrides.diagObjectHash = true;
    overrides.diagObjectTrace = true;
    overrides.diagPipeHash = true;
    overrides.diagCompareRenderPaths = true;
    overrides.diagRawDumpPath = u"/tmp//dump/../frames.raw"_s;
    FrameDiagnosticSwitches off = FrameDiagnosticSwitches::fromOverrides(overrides);
    EXPECT_FALSE(off.repeat || off.objectHash || off.objectTrace || off.pipeHash || off.compareRenderPaths);
    EXPECT_FALSE(off.buildsKeys());
    // The path is kept although repeat is off, and it comes back cleaned: "dump/.." cancels out
    // and the doubled slash folds into one.
    EXPECT_EQ(off.rawDumpPath, u"/tmp/frames.raw"_s);
    overrides.diagRepeat = true;
    FrameDiagnosticSwitches on = FrameDiagnosticSwitches::fromOverrides(overrides);
    EXPECT_TRUE(on.repeat && on.objectHash && on.objectTrace && on.pipeHash && on.compareRenderPaths);
    // Repeat counting alone needs no object keys; the object hash or the trace is what calls for
    // them.
    overrides.diagObjectHash = false;
    overrides.diagObjectTrace = false;
    EXPECT_FALSE(FrameDiagnosticSwitches::fromOverrides(overrides).buildsKeys());
}

// The raw dump writes the queued bytes back to back into a file it creates with
// its folder; a FIFO at the dump path is refused at once rather than waited on.
TEST(FrameDiagnosticTexts, RawDumpFileIsMadeAndAFifoIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const VideoExportTask task;
    const QByteArray frame("RGBARGBA");

    ExportEnvironmentOverrides overrides;
    overrides.diagRawDumpPath = dir.filePath(u"deeper/frames.raw"_s);
    {
        // A 2 x 1 picture of four bytes per pixel is the 8 bytes of `frame`. The block ends the
        // object's life before the file is read back.
        FrameDiagnostics diagnostics(overrides, task, {}, QSize(2, 1));
        diagnostics.openRawDump();
        QString error;
        ASSERT_TRUE(diagnostics.rawDump(frame.constData(), frame.size(), &error)) << error.toStdString();
        ASSERT_TRUE(diagnostics.rawDump(frame.constData(), frame.size(), &error)) << error.toStdString();
        diagnostics.writeSummaries();
    }
    QFile written(overrides.diagRawDumpPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), frame + frame);

    const QByteArray fifo = QFile::encodeName(dir.filePath(u"dump.fifo"_s));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    overrides.diagRawDumpPath = QFile::decodeName(fifo);
    FrameDiagnostics diagnostics(overrides, task, {}, QSize(2, 1));
    // The opening runs on another thread because an open that waits for a reader would otherwise
    // hold up the test itself.
    auto opened = std::async(std::launch::async, [&diagnostics] { diagnostics.openRawDump(); });
    if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // A reader lets the waiting open return, so the test can end.
        const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        // The future of std::async waits for its thread when it is destroyed, so leaving the test
        // while the open still blocks would hang. The reader is closed only after the open has
        // returned.
        opened.wait();
        ::close(reader);
        FAIL() << "opening the raw dump waited on a FIFO";
    }
    QString error;
    // With the dump refused, writing a frame does nothing and reports success, so an export can go
    // on without it.
    EXPECT_TRUE(diagnostics.rawDump(frame.constData(), frame.size(), &error)) << "no dump, no failure";
    EXPECT_TRUE(error.isEmpty());
}
