/*
 * Checks how the stage media host picks the decoder for a video, reloads it when that choice
 * changes or fails, and recovers from an end of media that comes too early. A scripted player
 * records each call as text, so most tests clear the list, cause one event and compare the calls
 * that follow, order included. The player never moves or answers by itself: a test lands the seek,
 * reports the status or sets the position where the host needs one.
 */
#include "StageMediaTestSupport.h"
#include "preview/stage_media/internal/DecodeDiagnosticsConfig.h"
#include "support/ScopedEnv.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using vorlane::test::ScopedEnv;

namespace {

// Upper limit for waiting on the host's real timers; the wait returns as soon as its condition
// holds.
constexpr int kWaitMs = 5000;

TEST(StageMediaDecode, TheSwitchAndThePreferenceDecideSoftwareDecodingAtCreation)
{
    // The variable wins over the preference whenever it is set, even to an empty string; the
    // preference counts only while it is unset. " TRUE " shows that blanks and case do not matter.
    const struct {
        std::optional<QByteArray> env;
        bool preference;
        bool software;
    } cases[] = {
        { std::nullopt, false, false },
        { std::nullopt, true, true },
        { QByteArray("0"), true, false },
        { QByteArray("no"), true, false },
        { QByteArray(""), true, false },
        { QByteArray(" TRUE "), false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env ? c.env->constData() : "(unset)");
        ScopedEnv env("VORLANE_PREVIEW_FORCE_SOFTWARE_VIDEO", c.env);
        StageMediaFixture f;
        // The preference is set before the video is loaded, because the codec is chosen when the
        // player is created.
        f.host->setPreferSoftwareDecode(c.preference);
        f.writeVideo(QStringLiteral("bg.mp4"));
        f.host->setChartPath(f.chart(), QString());
        ASSERT_NE(f.player, nullptr);
        EXPECT_EQ(f.player->count(QStringLiteral("codec software")), c.software ? 1 : 0);
        EXPECT_EQ(f.host->decodeBackendLabel(), QStringLiteral("CPU (Software)")) << "no hardware decoder here";
    }
}

// The kit's diagnostics switches: the pacing timing and the dump budget only
// with the runtime log channel on, the two decode fixes whatever it is.
TEST(StageMediaDecode, TheDiagnosticsSwitchesAreReadAsTheirWordsAndNumbers)
{
    using vorlane::preview::stage_media::readDecodeDiagnosticsConfig;
    // A dump count that is negative or not a number becomes 0. The second row has the runtime
    // channel off: its valid count of 3 and its pacing switch are dropped, yet completionWait is
    // still 1.
    const struct {
        std::optional<QByteArray> dump;
        std::optional<QByteArray> wait;
        std::optional<QByteArray> pacing;
        bool runtimeOn;
        int budget;
        int completionWait;
        bool timing;
    } cases[] = {
        { QByteArray("3"), std::nullopt, QByteArray("on"), true, 3, 0, true },
        { QByteArray(" 3 "), QByteArray("YES"), QByteArray("1"), false, 0, 1, false },
        { QByteArray("-5"), QByteArray("0"), QByteArray("0"), true, 0, 0, false },
        { QByteArray("abc"), QByteArray("no"), std::nullopt, true, 0, 0, false },
        { QByteArray(""), QByteArray(""), QByteArray(" True "), true, 0, 0, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dump ? c.dump->constData() : "(unset)");
        ScopedEnv dump("VORLANE_PREVIEW_DUMP_HWFRAMES", c.dump);
        ScopedEnv wait("VORLANE_PREVIEW_HWDECODE_COMPLETION_WAIT", c.wait);
        ScopedEnv pacing("VORLANE_PREVIEW_FRAME_PACING_DIAG", c.pacing);
        // On in every row, so the expected 1 also has to hold in the row with the runtime channel
        // off.
        ScopedEnv drop("VORLANE_PREVIEW_HWDECODE_DROP_CORRUPT", QByteArray("on"));
        const auto config = readDecodeDiagnosticsConfig(c.runtimeOn);
        EXPECT_EQ(config.dumpBudget, c.budget);
        EXPECT_EQ(config.completionWait, c.completionWait);
        EXPECT_EQ(config.timing, c.timing);
        EXPECT_EQ(config.dropCorrupt, 1);
    }
}

TEST(StageMediaDecode, ChangingThePreferenceReloadsAPlayingVideoWhereItStandsAndOnlyRecodesAnImage)
{
    ScopedEnv env("VORLANE_PREVIEW_FORCE_SOFTWARE_VIDEO", std::nullopt);
    StageMediaFixture f;
    f.loadVideo();
    f.host->commitPreparedPlayback(12.0);
    // Half a second past the commit at 12.0, so the expected seek to 12500 shows that the reload
    // resumes at the player's position and not at the committed one.
    f.player->positionMs = 12500;
    f.player->calls.clear();
    f.host->setPreferSoftwareDecode(true);
    const QString path = f.host->mediaPath();
    // The codec has to be set before the file is opened again, and the empty source closes the old
    // one in between; speed, position and play then restore what the reload lost.
    EXPECT_EQ(f.player->calls,
        (QStringList { QStringLiteral("stop"), QStringLiteral("codec software"), QStringLiteral("setSource "),
            QStringLiteral("setSource ") + path, QStringLiteral("speed 1"), QStringLiteral("seek 12500"),
            QStringLiteral("play") }));
    f.player->calls.clear();
    f.host->setPreferSoftwareDecode(true);
    EXPECT_TRUE(f.player->calls.isEmpty()) << "the same value again";

    f.host->setChartPath(QString(), QString());
    f.writeImage(QStringLiteral("bg.png"));
    // With the video gone, the image is the only background left beside the chart.
    QFile::remove(f.path(QStringLiteral("bg.mp4")));
    f.host->setChartPath(f.chart(), QString());
    ASSERT_EQ(f.host->mediaKind(), PreviewStageMediaHost::MediaKind::Image);
    f.player->calls.clear();
    f.host->setPreferSoftwareDecode(false);
    // For an image there is nothing to reload: the codec name is cleared for the next video and no
    // source, seek or play call follows.
    EXPECT_EQ(f.player->calls, QStringList { QStringLiteral("codec ") });
}

TEST(StageMediaDecode, InvalidMediaFallsBackToSoftwareOnceAndThenGivesUp)
{
    // The switch rules out software decoding at creation, and the fallback must still use it.
    ScopedEnv env("VORLANE_PREVIEW_FORCE_SOFTWARE_VIDEO", QByteArray("0"));
    StageMediaFixture f;
    f.loadVideo();
    f.host->seekPausedPosition(3.0);
    f.player->calls.clear();
    f.player->report(QAVAbstractPlayer::InvalidMedia);
    // The scripted seek does not move the player's position, so 3000 is the position the host
    // remembered. The video was paused, so the reload ends in pause and not in play.
    EXPECT_EQ(f.player->calls,
        (QStringList { QStringLiteral("stop"), QStringLiteral("codec software"), QStringLiteral("setSource "),
            QStringLiteral("setSource ") + f.host->mediaPath(), QStringLiteral("speed 1"), QStringLiteral("seek 3000"),
            QStringLiteral("pause") }));
    f.player->calls.clear();
    // Software decoding has now failed too, so there is no decoder left to try and a further
    // reload would loop.
    f.player->report(QAVAbstractPlayer::InvalidMedia);
    EXPECT_TRUE(f.player->calls.isEmpty()) << "the video stays failed";
    EXPECT_EQ(f.host->mediaKind(), PreviewStageMediaHost::MediaKind::Video);
}

// End of media --------------------------------------------------------------------------

struct EndOfMedia : ::testing::Test {
    StageMediaFixture f;

    // Plays a 60 s video from `from`, its last frame at `lastFrame`, the chart at `chart`.
    void playUntil(double from, double lastFrame, double chart)
    {
        f.loadVideo();
        f.player->durationMs = 60000;
        f.host->commitPreparedPlayback(from);
        f.player->deliver(lastFrame);
        StageMediaFixture::spin();
        f.host->updateClockDelta(chart);
        // Drops the calls of the loading and the start, so that a test sees just what the end of
        // media causes.
        f.player->calls.clear();
    }
    void end()
    {
        f.player->report(QAVAbstractPlayer::EndOfMedia);
        StageMediaFixture::spin();
    }
};

TEST_F(EndOfMedia, ANaturalEndKeepsTheLastFrame)
{
    // The last frame is 33 ms before the 60 s end, so this end is the real one.
    playUntil(59.0, 59.967, 59.99);
    end();
    EXPECT_TRUE(f.player->calls.isEmpty());
    EXPECT_FALSE(f.host->videoPlaybackActive());
    // The chart runs on past the video, to 60.2, and a sync from it must not start the video over.
    f.host->syncPlaybackStarted(60.2);
    EXPECT_TRUE(f.player->calls.filter(QStringLiteral("play")).isEmpty()) << "a player at its end is not restarted";
}

TEST_F(EndOfMedia, AStaleEndSeeksToTheChartAndPlaysWhenTheSeekLands)
{
    playUntil(41.0, 41.2, 41.3);
    end();
    // The target is the chart's 41.3 and not the last frame's 41.2, so picture and chart agree
    // again after the recovery.
    EXPECT_EQ(f.player->calls, QStringList { QStringLiteral("seek 41300") });
    EXPECT_FALSE(f.host->videoPlaybackActive()) << "not before the seek completes";
    // Set directly and not through report(), so no status signal goes out and the landed seek
    // alone has to start the playback.
    f.player->status = QAVAbstractPlayer::LoadedMedia;
    f.player->land(41300);
    EXPECT_EQ(f.player->count(QStringLiteral("play")), 1);
    EXPECT_TRUE(f.host->videoPlaybackActive());
}

TEST_F(EndOfMedia, AStaleEndWithLessThanASecondLeftIsNotRecovered)
{
    // The chart at 59.2 leaves 0.8 s of the 60 s, under the one second that a recovery needs.
    playUntil(58.0, 58.9, 59.2);
    end();
    EXPECT_TRUE(f.player->seeks().isEmpty());
}

TEST_F(EndOfMedia, AStaleEndWhilePausedIsNotRecovered)
{
    playUntil(41.0, 41.2, 41.3);
    // The same numbers as the recovered case above, so the pause alone makes the difference.
    f.host->pausePlayback();
    f.player->calls.clear();
    end();
    EXPECT_TRUE(f.player->seeks().isEmpty());
}

TEST_F(EndOfMedia, AnEndWithoutAKnownDurationIsNotRecovered)
{
    playUntil(41.0, 41.2, 41.3);
    // Without a duration the host cannot tell how much of the video is left after 41.3.
    f.player->durationMs = 0;
    end();
    EXPECT_TRUE(f.player->seeks().isEmpty());
}

TEST_F(EndOfMedia, RecoverySeeksThatNeverLandEscalateToAReloadAndTheBudgetRunsOut)
{
    playUntil(41.0, 41.2, 41.3);
    end();
    ASSERT_EQ(f.player->seeks(), QStringList { QStringLiteral("seek 41300") }) << "attempt 0 seeks";
    // The test never lands the seek, so the host's time-out has to act. A reload sets the source
    // twice, first empty and then the path, hence the 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.player->count(QStringLiteral("setSource ")) >= 2; }, kWaitMs))
        << "after the resume time-out the file is reopened";
    EXPECT_EQ(f.player->count(QStringLiteral("play")), 1) << "the reload plays at once";
    EXPECT_TRUE(f.host->videoPlaybackActive());

    f.player->calls.clear();
    // A new frame and a chart at 45.1 make another early end with almost 15 s left, which would be
    // recovered if any attempts remained; progress after the reload does not refill the budget.
    f.player->deliver(45.0);
    StageMediaFixture::spin();
    f.host->updateClockDelta(45.1);
    end();
    EXPECT_TRUE(f.player->seeks().isEmpty()) << "three recoveries used: exhausted";
}

} // namespace
