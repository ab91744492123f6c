/*
 * Runs PreviewStageMediaHost on real decoded clips, which are generated from recipes and copied
 * into a temporary chart folder as its bg.mp4. One test reads the colour of a real video output in
 * a window after paused seeks, one plays from a prepared start and then replaces the file on disk,
 * and one drives host and player with a stepped clock and measures how far the picture strays from
 * the chart. Playback follows the same order in both playing tests: set the transaction id,
 * prepare, wait for the prepared signal, commit, then feed the chart second through
 * updateClockDelta().
 */
#include "platform/mediakit/QAVPlayer.h"
#include "platform/mediakit/StepClock.h"
#include "platform/mediakit/TestClips.h"
#include "preview/stage_media/PreviewStageMediaHost.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace vorlane::testclips;

namespace {

constexpr int kWaitMs = 20000; // generous: the machine may be loaded

// One second of red, then one second of blue, 24 frames per second.
QString redThenBlue()
{
    // The colour tells which half of the clip a frame belongs to: seconds 0 to 1 are red and 1 to
    // 2 are blue. The seeks to 1.5 and 0.25 therefore have different expected colours, each well
    // away from the change.
    ClipRecipe recipe;
    recipe.name = QStringLiteral("stage_media_red_blue.mp4");
    recipe.codec = QStringLiteral("libx264");
    recipe.source = QStringLiteral(
        "color=c=red:s=64x48:r=24:d=1[a];color=c=blue:s=64x48:r=24:d=1[b];[a][b]concat=n=2:v=1[out0]");
    return clip(recipe);
}

// A chart folder on disk, removed with the object. The tests declare it before the host, so the
// host is destroyed first and no longer uses the video when the directory is deleted.
struct ChartFolder {
    QTemporaryDir dir;
    explicit ChartFolder(const QString& video)
    {
        QFile chart(dir.filePath(QStringLiteral("maidata.txt")));
        chart.open(QIODevice::WriteOnly);
        chart.write("&title=clip\n");
        chart.close();
        // A copy, so that a test can delete and replace bg.mp4 while the generated clip stays
        // available as the source.
        QFile::copy(video, dir.filePath(QStringLiteral("bg.mp4")));
    }
    QString chart() const { return dir.filePath(QStringLiteral("maidata.txt")); }
};

// Wide thresholds, because encoding and colour conversion shift the pure colours. Black passes
// neither test, so an empty view or a failed grab cannot be taken for a picture.
bool isBlue(QRgb c) { return qBlue(c) > 160 && qRed(c) < 90; }
bool isRed(QRgb c) { return qRed(c) > 160 && qBlue(c) < 90; }

TEST(StageMediaRealClip, APausedSeekShowsTheFrameOfItsSecondInARealVideoOutput)
{
    const QString video = redThenBlue();
    ASSERT_FALSE(video.isEmpty()) << "ffmpeg could not make the clip";
    ChartFolder folder(video);

    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(Qt::black);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nimport QtMultimedia\nVideoOutput { width: 64; height: 64; "
                      "fillMode: VideoOutput.Stretch }",
        QUrl(QStringLiteral("qrc:/stage_media_test.qml")));
    // The cast also yields null when the component failed to build, and the message then carries
    // the QML error.
    auto* output = qobject_cast<QQuickItem*>(component.create());
    ASSERT_NE(output, nullptr) << component.errorString().toStdString();
    view.setContent(QUrl(), &component, output);
    view.resize(64, 64);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    PreviewStageMediaHost host;
    host.attachVideoOutputObject(output);
    host.setChartPath(folder.chart(), QString());
    ASSERT_EQ(host.mediaKind(), PreviewStageMediaHost::MediaKind::Video);
    ASSERT_NE(host.player(), nullptr);

    // Created before the first seek, so that no answer can be missed.
    QSignalSpy acks(&host, &PreviewStageMediaHost::pausedSeekCompleted);
    // The output is stretched over the whole view, so the centre lies inside the picture. The
    // position is taken from the grabbed image, whose size may differ from 64 by 64 on a scaled
    // display.
    const auto centre = [&view] {
        const QImage shot = view.grabWindow();
        return shot.isNull() ? QRgb(0) : shot.pixel(shot.width() / 2, shot.height() / 2);
    };

    // At 24 frames per second, 1.5 s is the start of frame 36, half a second into the blue part.
    // The position may differ from it by one frame length.
    host.submitPausedSeek(1.5, 1);
    ASSERT_TRUE(acks.wait(kWaitMs));
    ASSERT_EQ(acks.count(), 1);
    EXPECT_EQ(acks.at(0).at(1).toULongLong(), 1u);
    // A loaded machine may decode the first frame after the host's acknowledgement
    // fallback has answered the seek; the frame then follows the answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.hasVideoFrame(); }, kWaitMs));
    EXPECT_NEAR(host.currentPlaybackSecond(), 1.5, 1.0 / 24.0 + 1e-6) << "parked on the frame that covers 1.5 s";
    EXPECT_TRUE(QTest::qWaitFor([&] { return isBlue(centre()); }, kWaitMs)) << std::hex << centre();

    // A seek backwards over the colour change, with a new generation; a picture left over from the
    // first seek would still be blue.
    host.submitPausedSeek(0.25, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return acks.count() == 2; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return isRed(centre()); }, kWaitMs)) << std::hex << centre();
    // Leaves time for a late second answer to the same seek, which the count below would then
    // show.
    QTest::qWait(300);
    EXPECT_EQ(acks.count(), 2) << "each paused seek is answered once";
}

TEST(StageMediaRealClip, PlaybackFromAPreparedStartDeliversFramesAndTheFileCanBeReplacedAfterRelease)
{
    const QString video = redThenBlue();
    ASSERT_FALSE(video.isEmpty());
    ChartFolder folder(video);
    PreviewStageMediaHost host;
    host.setChartPath(folder.chart(), QString());
    QSignalSpy prepared(&host, &PreviewStageMediaHost::playbackStartPrepared);
    // The id passed to the preparation is the transaction set here; the commit follows once the
    // signal has reported that the start is ready.
    host.setPlaybackTransactionId(3);
    host.preparePlaybackStart(0.5, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prepared.count() == 1; }, kWaitMs));
    host.commitPreparedPlayback(0.5);
    EXPECT_TRUE(host.videoPlaybackActive());
    // Frames shown while preparing are already in the total, so progress is measured from here.
    const qint64 before = host.videoFramesTotal();
    // The chart clock runs on from the commit; the video follows it.
    QElapsedTimer chart;
    chart.start();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The chart second is the start plus the time since the commit: 100 ms later it is
            // 0.6. Three frames take about 125 ms at this rate, and the clip has 1.5 s left to
            // supply them.
            host.updateClockDelta(0.5 + double(chart.elapsed()) / 1000.0);
            return host.videoFramesTotal() >= before + 3;
        },
        kWaitMs));
    host.pausePlayback();

    host.setChartPath(QString(), QString());
    // The path is cleared and the decoder released before the file is touched, since Windows
    // refuses to delete a file that is held open. The removal is needed because QFile::copy does
    // not overwrite.
    ASSERT_TRUE(host.releaseDecoderForFileReplace());
    const QString target = folder.dir.filePath(QStringLiteral("bg.mp4"));
    ASSERT_TRUE(QFile::remove(target));
    ASSERT_TRUE(QFile::copy(video, target));
    host.setChartPath(folder.chart(), QString());
    EXPECT_EQ(host.mediaKind(), PreviewStageMediaHost::MediaKind::Video);
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.hasVideoFrame(); }, kWaitMs)) << "the new file decodes";
}

} // namespace

namespace {

TEST(StageMediaRealClip, DrivenByAChartClockTwoThousandthsFastEveryTickStaysWithinOneFrame)
{
    ClipRecipe recipe;
    recipe.name = QStringLiteral("stage_media_pace_30.mp4");
    recipe.codec = QStringLiteral("libx264");
    recipe.fps = 30;
    recipe.seconds = 10.0;
    recipe.keyInterval = 60;
    recipe.size = QStringLiteral("64x48");
    const QString video = clip(recipe);
    ASSERT_FALSE(video.isEmpty());
    ChartFolder folder(video);

    // Time moves when the test advances this clock, so the result does not depend on the speed of
    // the machine.
    StepClock steps;
    const qint64 start = steps.now();
    // The chart runs 0.2 % faster than the player's clock: after 5 s of steps it stands at 5.01.
    // Uncorrected, the gap would grow to about 20 ms by the end of the clip.
    const auto chartSecond = [&](qint64 ns) { return double(ns - start) * 1.002 / 1e9; };
    auto host = std::make_unique<PreviewStageMediaHost>(
        [&steps](QObject* parent) { return new QAVPlayer(steps.clock(), parent); }, nullptr);
    // The player's worker may be waiting on the test clock when the host goes.
    struct Release {
        // Declared after the host and therefore destroyed before it, also when an ASSERT leaves
        // the test early. That frees a waiting worker before the host's destructor runs.
        StepClock& clock;
        ~Release() { clock.release(); }
    } release { steps };
    // Host and player have to read the same time, or the measured delta would mix stepped and real
    // time.
    host->setPacingClock([&steps] { return steps.now(); });
    host->setChartPath(folder.chart(), QString());
    QAVAbstractPlayer* player = host->player();
    ASSERT_NE(player, nullptr);
    QSignalSpy prepared(host.get(), &PreviewStageMediaHost::playbackStartPrepared);
    host->setPlaybackTransactionId(1);
    host->preparePlaybackStart(0.0, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prepared.count() == 1; }, kWaitMs));
    host->commitPreparedPlayback(0.0);

    const auto ended = [player] { return player->mediaStatus() == QAVAbstractPlayer::EndOfMedia; };
    // One tick of a 60 Hz display, so a frame of the 30 fps clip lasts two ticks.
    const qint64 tickNs = 16'666'667;
    int checked = 0;
    // The limit of 12 s of stepped time ends the loop even if the player never reports the end of
    // the 10 s clip.
    for (qint64 t = start + tickNs; !ended() && t < start + 12'000'000'000; t += tickNs) {
        steps.advanceTo(t);
        // The player must finish its work for this time before the host is given the chart second;
        // otherwise the delta would depend on thread timing. The end of the media is accepted as
        // well as idleness.
        ASSERT_TRUE(steps.waitForIdle(ended));
        const double chart = chartSecond(t);
        host->updateClockDelta(chart);
        QCoreApplication::processEvents();
        // The first half second, where playback is still settling, and the last moments of the
        // clip are not measured.
        if (ended() || chart < 0.5 || chart > 9.9)
            continue;
        // Counted so that the test cannot pass by measuring nothing: 0.5 to 9.9 s at 60 ticks per
        // second gives about 560 checks, and more than 500 are required.
        ++checked;
        // The shown frame began at most one frame before the chart second, plus the
        // 0.2 % the clocks drift apart within one tick.
        EXPECT_LE(std::abs(host->clockDeltaSeconds()), 1.0 / 30.0 + 0.001) << "at chart second " << chart;
    }
    EXPECT_GT(checked, 500);
}

} // namespace
