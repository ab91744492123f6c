/*
 * Reads back the log lines that the stage media host writes while a scripted player is driven
 * through loads, frames, seeks and clears. Each test sets the log switches, opens a tail on the
 * channel it needs before the host acts, and compares the lines that follow. The memory telemetry
 * tests cover both its real wiring and, with collected timers and a set clock, its exact timing.
 * The others cover the first playback trace, the first frame messages and the stall threshold.
 */
#include "StageMediaTestSupport.h"
#include "support/LogTail.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using vorlane::logging::LogChannel;
using vorlane::logging::LogSwitches;
using vorlane::test::LogTail;
using vorlane::test::ScopedEnv;

namespace {

// Sets the process-wide log switches for a test and puts them back. Debug mode
// writes beside the program, a folder that test processes running at the same
// time share, so the logs go to a folder of this process.
struct Switches {
    ScopedEnv logFolder { "VORLANE_LOG_DIR", QFile::encodeName(QDir::tempPath() + QStringLiteral("/debug-logs")) };
    // These initialisers run before the constructor's body, so they hold the values from before
    // this object changed them. Nested objects therefore restore correctly as long as they are
    // destroyed in reverse order, as locals are.
    bool debug = LogSwitches::debugMode.load();
    bool runtime = LogSwitches::runtimeDebugOutput.load();
    Switches(bool debugOn, bool runtimeOn)
    {
        LogSwitches::debugMode.store(debugOn);
        LogSwitches::runtimeDebugOutput.store(runtimeOn);
    }
    ~Switches()
    {
        // This body runs before the members are destroyed, so the switches are back before the log
        // folder variable is.
        LogSwitches::debugMode.store(debug);
        LogSwitches::runtimeDebugOutput.store(runtime);
    }
};

TEST(StageMediaDiagnostics, MemoryTelemetryIsWrittenOnlyInDebugMode)
{
    for (bool debug : { false, true }) {
        SCOPED_TRACE(debug ? "debug" : "plain");
        Switches switches(debug, true);
        // Opened before the fixture loads its video, so that the source_load line falls within the
        // tail.
        LogTail tail(LogChannel::PvMemory);
        StageMediaFixture f;
        f.loadVideo();
        f.player->deliver(0.0);
        StageMediaFixture::spin();
        // An empty chart path clears the video, which writes the last two of the four expected
        // lines.
        f.host->setChartPath(QString(), QString());
        // Read while the fixture is still alive and long before the 15 s timer, so no summary is
        // among the lines.
        const QStringList lines = tail.lines(QStringLiteral("action="));
        // The runtime channel is on in both passes, so the missing lines show that debug mode
        // alone decides.
        if (!debug) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("action=boundary reason=source_load pv_memory_source_id=")));
        EXPECT_TRUE(lines.at(1).contains(QStringLiteral("reason=first_frame")));
        EXPECT_TRUE(lines.at(1).contains(QStringLiteral(" frame_count=1 ")));
        EXPECT_TRUE(lines.at(1).contains(QStringLiteral(" pixel_format=RGBA8888 ")));
        EXPECT_TRUE(lines.at(2).contains(QStringLiteral("reason=clear_before")));
        EXPECT_TRUE(lines.at(3).contains(QStringLiteral("reason=clear_after ")));
        EXPECT_TRUE(lines.at(3).contains(QStringLiteral(" clear_epoch=1 snapshot=1 ")));
    }
}

// The telemetry's timers, collected instead of started, and fired by the test.
struct TelemetryTimers {
    struct Timer {
        int delayMs = 0;
        std::function<void()> fire;
    };
    QList<Timer> pending;
    qint64 nowMs = 0;

    // Must be called before the first load, which starts a timer at once. Both callbacks keep
    // this, so the object has to outlive the host; the test declares it ahead of the fixture for
    // that reason.
    void install(PreviewStageMediaHost& host)
    {
        host.setTelemetryTimerStarter([this](int delayMs, std::function<void()> fire) {
            pending.append({ delayMs, std::move(fire) });
        });
        host.setTelemetryClock([this] { return nowMs; });
    }
    // Lists the delays in the order the timers were started, so a comparison checks the order too.
    QList<int> delays() const
    {
        QList<int> out;
        for (const Timer& timer : pending)
            out << timer.delayMs;
        return out;
    }
    // Fires the oldest pending timer of this delay (which may start new ones).
    bool fire(int delayMs)
    {
        for (qsizetype i = 0; i < pending.size(); ++i) {
            if (pending.at(i).delayMs == delayMs) {
                // Taken out of the list before it is called, because a periodic timer appends its
                // successor to the same list while it runs. A timer left in place would be found
                // again by the next fire() of that delay.
                const std::function<void()> fire = pending.takeAt(i).fire;
                fire();
                return true;
            }
        }
        // False means that no timer of this delay was waiting, which the tests treat as a failure.
        return false;
    }
};

// The reason and the fields of a line that a test reads.
QString brief(const QString& line)
{
    // Keeps the fields that the set clock and the order of events decide. Memory figures and the
    // like differ from run to run and would make an exact comparison impossible.
    QStringList kept;
    for (const QString& part : line.split(u' ')) {
        if (part.startsWith(QStringLiteral("action=")) || part.startsWith(QStringLiteral("reason="))
            || part.startsWith(QStringLiteral("pv_memory_source_id="))
            || part.startsWith(QStringLiteral("clear_epoch=")) || part.startsWith(QStringLiteral("source_elapsed_ms="))
            || part.startsWith(QStringLiteral("no_media_after_clear=")))
            kept << part;
    }
    return kept.join(u' ');
}

// Every five seconds of a loaded video one sample; after a clear one sample
// at three and one at fifteen seconds and then the summary; a timer of an
// earlier clear, or a sample timer from before the clear, writes nothing.
TEST(StageMediaDiagnostics, TheTelemetryTimersSampleALoadedVideoAndTheSecondsAfterItsClear)
{
    Switches switches(true, true);
    LogTail tail(LogChannel::PvMemory);
    TelemetryTimers timers;
    StageMediaFixture f;
    timers.install(*f.host);
    // The load happens at 100, so the elapsed times in the lines are the clock less 100: the
    // sample at 5100 says 5000, and the clear at 12000 says 11900.
    timers.nowMs = 100;
    f.loadVideo();
    EXPECT_EQ(timers.delays(), QList<int> { 5000 });
    timers.nowMs = 5100;
    ASSERT_TRUE(timers.fire(5000));
    EXPECT_EQ(timers.delays(), QList<int> { 5000 }) << "armed again";
    timers.nowMs = 10100;
    ASSERT_TRUE(timers.fire(5000));

    timers.nowMs = 12000;
    f.host->setChartPath(QString(), QString());
    // The 5 s timer armed by the second sample is still waiting when the clear adds its own two; a
    // started timer is not cancelled.
    EXPECT_EQ(timers.delays(), (QList<int> { 5000, 3000, 15000 }));
    // It is found and fired, but must neither write a line nor arm another: the expected lines
    // have two periodic samples, and the list is empty further down.
    ASSERT_TRUE(timers.fire(5000)) << "the sample timer from before the clear";
    // NoMedia is reported twice with a load status between, yet one no_media line is expected for
    // the clear.
    f.player->report(QAVAbstractPlayer::LoadedMedia);
    f.player->report(QAVAbstractPlayer::NoMedia);
    f.player->report(QAVAbstractPlayer::LoadedMedia);
    f.player->report(QAVAbstractPlayer::NoMedia);
    ASSERT_TRUE(timers.fire(3000));
    ASSERT_TRUE(timers.fire(15000));
    EXPECT_TRUE(timers.pending.isEmpty());

    // A second video cleared after the first: the first clear's late timers say nothing.
    f.writeVideo(QStringLiteral("second.mp4"));
    // The clock stays at 12000 from here on, so the second and third sources are loaded and
    // cleared with an elapsed time of 0.
    f.host->setChartPath(f.chart(), QStringLiteral("second.mp4"));
    f.host->setChartPath(QString(), QString());
    // Holds the sample timer and the two post-clear timers of the second video. They are moved out
    // of the list so that fire(3000) below finds the third clear's timer and not this older one.
    const QList<TelemetryTimers::Timer> secondClear = timers.pending;
    timers.pending.clear();
    f.writeVideo(QStringLiteral("third.mp4"));
    f.host->setChartPath(f.chart(), QStringLiteral("third.mp4"));
    f.host->setChartPath(QString(), QString());
    // Fired after the third clear, when their epoch 2 is out of date. The second source already
    // got its summary when the third was loaded, so these calls add nothing.
    for (const TelemetryTimers::Timer& timer : secondClear)
        timer.fire();
    // The third clear's 15 s timer is left waiting, so the expected lines end with post_clear_3s
    // and have no summary for source 3.
    ASSERT_TRUE(timers.fire(3000));

    QStringList lines;
    for (const QString& line : tail.lines(QStringLiteral("action=")))
        lines << brief(line);
    // The epoch is 0 in a source's lines up to clear_before and then takes the running number of
    // the clear, so source 3 goes from 0 to 3. Source 2 has a summary but no post_clear lines,
    // because the next load closed it early.
    EXPECT_EQ(lines,
        (QStringList {
            QStringLiteral("action=boundary reason=source_load pv_memory_source_id=1 clear_epoch=0 "
                           "no_media_after_clear=0 source_elapsed_ms=0"),
            QStringLiteral("action=sample reason=periodic pv_memory_source_id=1 clear_epoch=0 no_media_after_clear=0 "
                           "source_elapsed_ms=5000"),
            QStringLiteral("action=sample reason=periodic pv_memory_source_id=1 clear_epoch=0 no_media_after_clear=0 "
                           "source_elapsed_ms=10000"),
            QStringLiteral("action=boundary reason=clear_before pv_memory_source_id=1 clear_epoch=0 "
                           "no_media_after_clear=0 source_elapsed_ms=11900"),
            QStringLiteral("action=boundary reason=clear_after pv_memory_source_id=1 clear_epoch=1 "
                           "no_media_after_clear=0 source_elapsed_ms=11900"),
            QStringLiteral("action=boundary reason=no_media pv_memory_source_id=1 clear_epoch=1 no_media_after_clear=1 "
                           "source_elapsed_ms=11900"),
            QStringLiteral("action=boundary reason=post_clear_3s pv_memory_source_id=1 clear_epoch=1 "
                           "no_media_after_clear=1 source_elapsed_ms=11900"),
            QStringLiteral("action=boundary reason=post_clear_15s pv_memory_source_id=1 clear_epoch=1 "
                           "no_media_after_clear=1 source_elapsed_ms=11900"),
            QStringLiteral("action=summary reason=clear pv_memory_source_id=1 clear_epoch=1 no_media_after_clear=1 "
                           "source_elapsed_ms=11900"),
            QStringLiteral("action=boundary reason=source_load pv_memory_source_id=2 clear_epoch=0 "
                           "no_media_after_clear=0 source_elapsed_ms=0"),
            QStringLiteral("action=boundary reason=clear_before pv_memory_source_id=2 clear_epoch=0 "
                           "no_media_after_clear=0 source_elapsed_ms=0"),
            QStringLiteral("action=boundary reason=clear_after pv_memory_source_id=2 clear_epoch=2 "
                           "no_media_after_clear=0 source_elapsed_ms=0"),
            QStringLiteral("action=summary reason=clear pv_memory_source_id=2 clear_epoch=2 no_media_after_clear=0 "
                           "source_elapsed_ms=0"),
            QStringLiteral("action=boundary reason=source_load pv_memory_source_id=3 clear_epoch=0 "
                           "no_media_after_clear=0 source_elapsed_ms=0"),
            QStringLiteral("action=boundary reason=clear_before pv_memory_source_id=3 clear_epoch=0 "
                           "no_media_after_clear=0 source_elapsed_ms=0"),
            QStringLiteral("action=boundary reason=clear_after pv_memory_source_id=3 clear_epoch=3 "
                           "no_media_after_clear=0 source_elapsed_ms=0"),
            QStringLiteral("action=boundary reason=post_clear_3s pv_memory_source_id=3 clear_epoch=3 "
                           "no_media_after_clear=0 source_elapsed_ms=0"),
        }));
}

// Releasing the decoder tells the release first and the released source's
// summary last; a video loaded next is the second source.
TEST(StageMediaDiagnostics, ReleasingTheDecoderSummarisesTheSourceItHeld)
{
    Switches switches(true, true);
    LogTail tail(LogChannel::PvMemory);
    StageMediaFixture f;
    f.loadVideo();
    // The release clears the source and closes it in one go: the summary follows clear_after
    // directly, with no 3 s or 15 s line before it.
    f.host->releaseDecoderForFileReplace();
    f.host->setChartPath(f.chart(), QStringLiteral("again.mp4")); // another override: loaded anew
    QStringList reasons;
    for (const QString& line : tail.lines(QStringLiteral("action=")))
        reasons << line.section(u' ', 0, 2);
    EXPECT_EQ(reasons,
        (QStringList { QStringLiteral("action=boundary reason=source_load pv_memory_source_id=1"),
            QStringLiteral("action=boundary reason=player_destroy_before pv_memory_source_id=1"),
            QStringLiteral("action=boundary reason=clear_before pv_memory_source_id=1"),
            QStringLiteral("action=boundary reason=clear_after pv_memory_source_id=1"),
            QStringLiteral("action=summary reason=clear pv_memory_source_id=1"),
            QStringLiteral("action=boundary reason=source_load pv_memory_source_id=2") }));
}

TEST(StageMediaDiagnostics, TheFirstPlaybackTraceArmsAtACommitAndReportsOneRenderStall)
{
    ScopedEnv pacing("VORLANE_PREVIEW_FRAME_PACING_DIAG", QByteArray("1"));
    // Debug mode is off, so the trace has to work with the runtime channel and the pacing switch
    // alone.
    Switches switches(false, true);
    LogTail tail(LogChannel::Runtime);
    StageMediaFixture f;
    f.loadVideo();
    // Set before the commit, because the commit arms the trace and takes the transaction number
    // with it; stalls are matched against that number.
    f.host->setPlaybackTransactionId(4);
    f.host->commitPreparedPlayback(0.0);
    f.host->notePresentStall(4, 99, 0.5, 0.5); // too short
    f.host->notePresentStall(5, 150, 0.5, 0.5); // another transaction
    f.host->notePresentStall(4, 150, 0.5, 0.5);
    f.host->notePresentStall(4, 300, 0.6, 0.6); // one report per trace
    // Gives a second stall report or a hardware decoding summary time to show up, so that the
    // counts below would catch it.
    QTest::qWait(600);
    const QStringList lines = tail.lines(QStringLiteral("action="));
    ASSERT_EQ(lines.filter(QStringLiteral("action=arm ")).size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("action=arm ")).first().startsWith(
        QStringLiteral("action=arm txn=4 path=none ")));
    const QStringList stalls = lines.filter(QStringLiteral("action=render_stall "));
    ASSERT_EQ(stalls.size(), 1) << lines.join(u'\n').toStdString();
    // The values 150 and 0.5 belong to the third call, so neither the short stall nor the later
    // one of 300 ms was the one reported.
    EXPECT_TRUE(stalls.first().contains(QStringLiteral(" present_wait_ms=150 visual_second=0.500000 ")));
    EXPECT_TRUE(stalls.first().contains(QStringLiteral(" path=none ")));
    EXPECT_TRUE(lines.filter(QStringLiteral("hwdecode_summary")).isEmpty()) << "software decoding hands over nothing";
}

TEST(StageMediaDiagnostics, WithTheRuntimeChannelOffTheTraceIsNeverArmed)
{
    ScopedEnv pacing("VORLANE_PREVIEW_FRAME_PACING_DIAG", QByteArray("1"));
    // Off during the commit, the moment at which a trace would be armed.
    Switches off(false, false);
    StageMediaFixture f;
    f.loadVideo();
    f.host->setPlaybackTransactionId(4);
    f.host->commitPreparedPlayback(0.0);
    // The channel is on again before the stall, so a trace armed by mistake could write its line
    // and would be seen. Declared after the other Switches object, it is destroyed first and the
    // original values return last.
    Switches on(false, true);
    LogTail tail(LogChannel::Runtime);
    f.host->notePresentStall(4, 150, 0.5, 0.5);
    QTest::qWait(400);
    EXPECT_TRUE(tail.lines(QStringLiteral("action=render_stall")).isEmpty());
}

// The first frame of a source and the first frame after each landed seek are
// told once; frames in between add to the statistics only.
TEST(StageMediaDiagnostics, TheFirstFrameAndTheFirstFrameAfterEachSeekAreLoggedOnce)
{
    Switches switches(false, true);
    // The helper above does not cover the audio switch, so exchange turns it on and hands back the
    // old value for the store further down.
    const bool audio = LogSwitches::audioDebugOutput.exchange(true);
    // The two messages go to different channels: the first frame of a source to the audio log, the
    // first frame after a seek to the runtime log.
    LogTail actions(LogChannel::Audio);
    LogTail landings(LogChannel::Runtime);
    StageMediaFixture f;
    f.loadVideo();
    EXPECT_FALSE(f.host->hasVideoFrame());
    f.player->deliver(0.0);
    StageMediaFixture::spin();
    EXPECT_TRUE(f.host->hasVideoFrame());
    EXPECT_EQ(f.host->videoFramesTotal(), 1);
    // One frame has no interval to measure, so the average and the rate are 0 until the second
    // frame arrives.
    EXPECT_EQ(f.host->videoFrameIntervalAvgMs(), 0.0);
    EXPECT_EQ(f.host->videoFrameRate(), 0.0);
    f.player->deliver(1.0 / 30.0);
    StageMediaFixture::spin();
    EXPECT_EQ(f.host->videoFramesTotal(), 2);
    EXPECT_GT(f.host->videoFrameRate(), 0.0);

    for (const qint64 ms : { 5000, 6000 }) {
        f.player->land(ms);
        // Lets the host take in the landed seek before its frames are delivered, so the next frame
        // counts as the first one after it.
        StageMediaFixture::spin();
        f.player->deliver(double(ms) / 1000.0);
        // Follows 33 ms after the first frame and must not be logged; the expected lines name 5000
        // and 6000 alone.
        f.player->deliver(double(ms) / 1000.0 + 1.0 / 30.0);
        StageMediaFixture::spin();
    }
    LogSwitches::audioDebugOutput.store(audio);

    const QStringList first = actions.lines(QStringLiteral("action=video_frame_first"));
    // Still one line after two seeks: a seek does not make the next frame the source's first
    // again.
    ASSERT_EQ(first.size(), 1) << first.join(u'\n').toStdString();
    EXPECT_TRUE(first.first().startsWith(QStringLiteral("action=video_frame_first pts_ms=0 ")));
    EXPECT_TRUE(first.first().contains(QStringLiteral(" frame_size=8x8 pixel_format=RGBA8888 rotation_deg=0 ")));
    const QStringList landed = landings.lines(QStringLiteral("landing_latency_ms="));
    // Two landings for two seeks, so the frames at the start of the video were not taken for a
    // landing.
    ASSERT_EQ(landed.size(), 2) << landed.join(u'\n').toStdString();
    EXPECT_TRUE(landed.at(0).contains(QStringLiteral(" first_pts_ms=5000 "))) << landed.at(0).toStdString();
    EXPECT_TRUE(landed.at(1).contains(QStringLiteral(" first_pts_ms=6000 "))) << landed.at(1).toStdString();
}

TEST(StageMediaDiagnostics, TheStallThresholdIsThreeAndAHalfFramesAndAtLeast120Ms)
{
    // At 30 frames a second, 3.5 intervals are 116.7 ms and the minimum of 120 applies; at 24 they
    // are 145.8 ms, rounded to 146. The pair 34.4 and 34.5 checks the point where the result first
    // leaves the minimum, and that it is rounded to the nearest millisecond.
    const struct {
        double averageMs;
        qint64 thresholdMs;
    } cases[] = {
        { 0.0, 120 }, // no interval measured yet
        { 1000.0 / 60.0, 120 },
        { 1000.0 / 30.0, 120 },
        { 34.4, 120 }, // 120.4 rounds to 120
        { 34.5, 121 }, // 120.75
        { 1000.0 / 24.0, 146 },
        { 200.0, 700 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewStageMediaHost::stallThresholdForAverage(c.averageMs), c.thresholdMs) << c.averageMs;
}

} // namespace
