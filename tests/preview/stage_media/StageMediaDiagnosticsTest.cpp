#include "StageMediaTestSupport.h"
#include "support/LogTail.h"
#include "support/ScopedEnv.h"

#include <QTest>

#include <gtest/gtest.h>

using vorlane::logging::LogChannel;
using vorlane::logging::LogSwitches;
using vorlane::test::LogTail;
using vorlane::test::ScopedEnv;

namespace {

// Sets the process-wide log switches for a test and puts them back.
struct Switches {
    bool debug = LogSwitches::debugMode.load();
    bool runtime = LogSwitches::runtimeDebugOutput.load();
    Switches(bool debugOn, bool runtimeOn)
    {
        LogSwitches::debugMode.store(debugOn);
        LogSwitches::runtimeDebugOutput.store(runtimeOn);
    }
    ~Switches()
    {
        LogSwitches::debugMode.store(debug);
        LogSwitches::runtimeDebugOutput.store(runtime);
    }
};

TEST(StageMediaDiagnostics, MemoryTelemetryIsWrittenOnlyInDebugMode)
{
    for (bool debug : { false, true }) {
        SCOPED_TRACE(debug ? "debug" : "plain");
        Switches switches(debug, true);
        LogTail tail(LogChannel::PvMemory);
        StageMediaFixture f;
        f.loadVideo();
        f.player->deliver(0.0);
        StageMediaFixture::spin();
        f.host->setChartPath(QString(), QString());
        const QStringList lines = tail.lines(QStringLiteral("action="));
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

TEST(StageMediaDiagnostics, TheFirstPlaybackTraceArmsAtACommitAndReportsOneRenderStall)
{
    ScopedEnv pacing("VORLANE_PREVIEW_FRAME_PACING_DIAG", QByteArray("1"));
    Switches switches(false, true);
    LogTail tail(LogChannel::Runtime);
    StageMediaFixture f;
    f.loadVideo();
    f.host->setPlaybackTransactionId(4);
    f.host->commitPreparedPlayback(0.0);
    f.host->notePresentStall(4, 99, 0.5, 0.5); // too short
    f.host->notePresentStall(5, 150, 0.5, 0.5); // another transaction
    f.host->notePresentStall(4, 150, 0.5, 0.5);
    f.host->notePresentStall(4, 300, 0.6, 0.6); // one report per trace
    QTest::qWait(600);
    const QStringList lines = tail.lines(QStringLiteral("action="));
    ASSERT_EQ(lines.filter(QStringLiteral("action=arm ")).size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("action=arm ")).first().startsWith(
        QStringLiteral("action=arm txn=4 path=none ")));
    const QStringList stalls = lines.filter(QStringLiteral("action=render_stall "));
    ASSERT_EQ(stalls.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(stalls.first().contains(QStringLiteral(" present_wait_ms=150 visual_second=0.500000 ")));
    EXPECT_TRUE(stalls.first().contains(QStringLiteral(" path=none ")));
    EXPECT_TRUE(lines.filter(QStringLiteral("hwdecode_summary")).isEmpty()) << "software decoding hands over nothing";
}

TEST(StageMediaDiagnostics, WithTheRuntimeChannelOffTheTraceIsNeverArmed)
{
    ScopedEnv pacing("VORLANE_PREVIEW_FRAME_PACING_DIAG", QByteArray("1"));
    Switches off(false, false);
    StageMediaFixture f;
    f.loadVideo();
    f.host->setPlaybackTransactionId(4);
    f.host->commitPreparedPlayback(0.0);
    Switches on(false, true);
    LogTail tail(LogChannel::Runtime);
    f.host->notePresentStall(4, 150, 0.5, 0.5);
    QTest::qWait(400);
    EXPECT_TRUE(tail.lines(QStringLiteral("action=render_stall")).isEmpty());
}

} // namespace
