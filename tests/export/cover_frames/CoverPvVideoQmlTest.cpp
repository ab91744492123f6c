// The PV player of a chart frame's disk with a scripted player behind the
// QML MediaPlayer: when it seeks, plays and pauses, and when it shows.

#include "PvVideoQml.h"

#include "platform/mediakit/quick/QAVQuickPlayer.h"
#include "preview/stage_media/ScriptedPlayer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::test::PvVideoQml;

namespace {

class CoverPvVideoQml : public ::testing::Test {
protected:
    void SetUp() override
    {
        QAVQuickPlayer::setPlayerFactory([this](QObject* parent) {
            scripted = new ScriptedPlayer(parent);
            return scripted.data();
        });
        root = qml.create({ { u"source"_s, QUrl::fromLocalFile(u"/charts/song/pv.mp4"_s) },
            { u"stillRevision"_s, 0 } });
        ASSERT_NE(root, nullptr);
        ASSERT_FALSE(scripted.isNull());
        player = root->property("player").value<QAVQuickPlayer*>();
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override
    {
        delete root;
        QAVQuickPlayer::setPlayerFactory({});
        EXPECT_TRUE(qml.warnings().isEmpty()) << qPrintable(qml.warnings().join(u'\n'));
    }

    void set(const char* name, const QVariant& value) { ASSERT_TRUE(root->setProperty(name, value)); }
    bool flag(const char* name) const { return root->property(name).toBool(); }
    // The scripted player's signals reach the QML player through the event loop.
    void loaded()
    {
        scripted->report(QAVAbstractPlayer::LoadedMedia);
        QCoreApplication::processEvents();
    }
    void frameAt(double seconds)
    {
        scripted->deliver(seconds);
        QCoreApplication::processEvents();
    }

    PvVideoQml qml;
    QPointer<ScriptedPlayer> scripted;
    QQuickItem* root = nullptr;
    QAVQuickPlayer* player = nullptr;
};

TEST_F(CoverPvVideoQml, FollowWaitsForTheMediaThenReseeksOnlyOnRealDrift)
{
    EXPECT_EQ(player->mediaStatus(), QAVQuickPlayer::LoadingMedia);
    EXPECT_EQ(scripted->currentSource, u"/charts/song/pv.mp4"_s);
    set("playing", true);
    set("seconds", 2.0);
    EXPECT_EQ(scripted->count(u"play"_s), 0) << "nothing while the media loads";
    EXPECT_TRUE(scripted->seeks().isEmpty());
    EXPECT_FALSE(root->isVisible());

    scripted->calls.clear();
    loaded();
    EXPECT_EQ(scripted->calls, QStringList({ u"seek 2000"_s, u"play"_s }));
    EXPECT_EQ(player->playbackState(), QAVQuickPlayer::PlayingState);
    EXPECT_TRUE(flag("inSync"));
    EXPECT_TRUE(root->isVisible());

    // Ticks within 250 ms of the player do not seek.
    scripted->calls.clear();
    frameAt(2.05);
    set("seconds", 2.2);
    set("seconds", 2.29);
    EXPECT_TRUE(scripted->calls.isEmpty()) << qPrintable(scripted->calls.join(u", "));
    set("seconds", 2.31);
    EXPECT_EQ(scripted->calls, QStringList({ u"seek 2310"_s }));
    EXPECT_EQ(player->position(), 2310);

    // A player that falls 300 ms behind is not shown, though it plays.
    frameAt(1.9);
    EXPECT_FALSE(flag("inSync"));
    EXPECT_FALSE(root->isVisible());
    frameAt(2.3);
    EXPECT_TRUE(root->isVisible());
}

TEST_F(CoverPvVideoQml, APauseHoldsTheLastPictureUntilANewStillArrives)
{
    loaded();
    set("playing", true);
    frameAt(0.0);
    set("seconds", 1.0);
    frameAt(1.0);
    ASSERT_TRUE(root->isVisible());

    set("stillRevision", 4);
    scripted->calls.clear();
    set("playing", false);
    EXPECT_EQ(scripted->calls, QStringList({ u"pause"_s }));
    EXPECT_TRUE(flag("holding"));
    EXPECT_EQ(root->property("revisionAtPause").toInt(), 4);
    EXPECT_TRUE(root->isVisible()) << "the paused video stays over the old still";

    set("stillRevision", 4);
    EXPECT_TRUE(flag("holding"));
    set("stillRevision", 5);
    EXPECT_FALSE(flag("holding")) << "the still for the pause time replaces the video";
    EXPECT_FALSE(root->isVisible());

    // Paused while out of step: nothing to hold.
    set("playing", true);
    frameAt(0.2);
    set("playing", false);
    EXPECT_FALSE(flag("holding"));
    EXPECT_FALSE(root->isVisible());

    // Playing again ends a hold.
    set("playing", true);
    frameAt(1.0);
    set("playing", false);
    ASSERT_TRUE(flag("holding"));
    set("playing", true);
    EXPECT_FALSE(flag("holding"));
}

TEST_F(CoverPvVideoQml, StatusChangesFollowAndInvalidMediaStaysHidden)
{
    set("playing", true);
    scripted->calls.clear();
    scripted->report(QAVAbstractPlayer::InvalidMedia);
    QCoreApplication::processEvents();
    EXPECT_EQ(player->mediaStatus(), QAVQuickPlayer::InvalidMedia);
    EXPECT_EQ(player->playbackState(), QAVQuickPlayer::StoppedState) << "an invalid file never plays";
    EXPECT_FALSE(root->isVisible());

    // A new source loads again; follow runs when it has loaded.
    set("source", QUrl::fromLocalFile(u"/charts/other/pv.mp4"_s));
    EXPECT_EQ(player->mediaStatus(), QAVQuickPlayer::LoadingMedia);
    scripted->calls.clear();
    loaded();
    EXPECT_EQ(scripted->calls, QStringList({ u"play"_s }));

    // Not a local file: invalid at once, nothing reaches the player.
    set("source", QUrl(u"http://127.0.0.1:9/pv.mp4"_s));
    EXPECT_EQ(player->mediaStatus(), QAVQuickPlayer::InvalidMedia);
    EXPECT_TRUE(scripted->currentSource.isEmpty());
    set("source", QUrl());
    EXPECT_EQ(player->mediaStatus(), QAVQuickPlayer::NoMedia);
}

} // namespace
