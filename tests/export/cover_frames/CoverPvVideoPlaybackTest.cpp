// The PV player's QML with the kit's real player on a clip the test makes,
// in a real window: it plays in step with a chart clock and holds at a pause.

#include "PvVideoQml.h"

#include "app/runtime/media/FfmpegTestTools.h"
#include "platform/mediakit/quick/QAVQuickPlayer.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoSink>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::test::PvVideoQml;

namespace {

TEST(CoverPvVideoPlayback, PlaysInStepWithTheChartClockAndHoldsAtAPause)
{
    QTemporaryDir folder;
    const QString clip = folder.filePath(u"pv.mp4"_s);
    // The clip runs 4.0 s, longer than the chart clock below gets to, so playback never meets the
    // end of the file.
    vorlane::test::media::generateVideo(clip, 4.0);

    PvVideoQml qml;
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(320, 240);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, vorlane::test::kWindowWaitMs));
    QQuickItem* root = qml.create({ { u"source"_s, QUrl::fromLocalFile(clip) }, { u"stillRevision"_s, 0 } });
    ASSERT_NE(root, nullptr);
    root->setParentItem(window.contentItem());
    root->setSize(QSizeF(320, 240));
    auto* player = root->property("player").value<QAVQuickPlayer*>();
    ASSERT_NE(player, nullptr);
    // Loading finishes through the event loop, so the test waits up to 10 s here; the duration is
    // read only after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->mediaStatus() == QAVQuickPlayer::LoadedMedia; }, 10000));
    EXPECT_EQ(player->duration(), 4000);

    // The chart clock: real time from 0.5 s on, as the frame controller would give.
    root->setProperty("seconds", 0.5);
    root->setProperty("playing", true);
    QElapsedTimer clock;
    clock.start();
    const auto chartSeconds = [&clock] { return 0.5 + clock.elapsed() / 1000.0; };
    bool shown = false;
    // Runs for more than 0.8 s of real time even if the picture shows at once, and gives up at 2.5
    // s, which is chart time 3.0 s. qWait turns the event loop so that frames can arrive. The flag
    // keeps only the latest tick's state, so a picture that vanished again does not count.
    while (clock.elapsed() < 2500 && !(shown && clock.elapsed() > 800)) {
        root->setProperty("seconds", chartSeconds());
        QTest::qWait(16);
        shown = root->isVisible();
    }
    EXPECT_TRUE(shown) << "position " << player->position() << " ms at chart " << chartSeconds() << " s";
    EXPECT_EQ(player->playbackState(), QAVQuickPlayer::PlayingState);
    QVideoSink* sink = player->videoSink();
    ASSERT_NE(sink, nullptr);
    EXPECT_TRUE(sink->videoFrame().isValid());
    EXPECT_EQ(sink->videoFrame().size(), QSize(320, 240));

    const QImage picture = window.grabWindow();
    int lit = 0;
    // Every eighth pixel both ways: a 320 x 240 picture gives 40 x 30 = 1200 points, of which more
    // than 200 must be brighter than the black window.
    for (int y = 0; y < picture.height(); y += 8)
        for (int x = 0; x < picture.width(); x += 8)
            lit += qGray(picture.pixel(x, y)) > 40 ? 1 : 0;
    EXPECT_GT(lit, 200) << "the test pattern covers the window";

    // No event loop turn follows, so the hold and the pause must take effect within setProperty
    // itself.
    root->setProperty("playing", false);
    EXPECT_TRUE(root->property("holding").toBool());
    EXPECT_EQ(player->playbackState(), QAVQuickPlayer::PausedState);
    EXPECT_TRUE(root->isVisible());
    root->setProperty("stillRevision", 1);
    EXPECT_FALSE(root->isVisible());

    // Deleted while the engine still lives, so warnings from the teardown are in the list checked
    // next.
    delete root;
    EXPECT_TRUE(qml.warnings().isEmpty()) << qPrintable(qml.warnings().join(u'\n'));
}

} // namespace
