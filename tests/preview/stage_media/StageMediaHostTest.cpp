/*
 * Drives PreviewStageMediaHost through a StageMediaFixture, which supplies a temporary chart
 * folder, the host and a scripted player that records its calls as text. The tests write files
 * into the folder, point the host at the chart, and then read back the resolved media, the emitted
 * signals, the recorded player calls and the log lines. The player appears with the first video,
 * so tests that look into it load one first. The output tests push frames with deliver(), run
 * spin(), and then look at the sinks of fake video outputs. Tests that read the log switch audio
 * debug output on for their calls and restore the old value before asserting.
 */
#include "StageMediaTestSupport.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "support/LogTail.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Kind = PreviewStageMediaHost::MediaKind;

// Covers the defaults of a fresh host and the two ways a scale mode can arrive. A property write
// is what QML does and is normalised; a call of the setter is what the runtime does and keeps the
// number as given.
TEST(StageMediaHost, StartsEmptyAndNormalisesWhatQmlAndTheRuntimeWrite)
{
    StageMediaFixture f;
    PreviewStageMediaHost& host = *f.host;
    EXPECT_TRUE(host.mediaVisible());
    EXPECT_FALSE(host.hidePv());
    EXPECT_EQ(host.backgroundScaleMode(), 0);
    EXPECT_DOUBLE_EQ(host.layoutSquareScale(), 0.95);
    EXPECT_FALSE(host.hasResolvedMedia());
    EXPECT_EQ(host.videoFrameAgeMs(), -1);
    EXPECT_EQ(host.player(), nullptr) << "no player before the first video";
    EXPECT_EQ(host.decodeBackendLabel(), QStringLiteral("None"));

    // The three expected signals come from 2, -1 and 5. The write of 7 is turned into 0 while the
    // mode already is 0, so it emits nothing; 0 to 2, 2 to 0 and 0 to 5 are real changes.
    QSignalSpy scaleChanges(&host, &PreviewStageMediaHost::backgroundScaleModeChanged);
    host.setProperty("backgroundScaleMode", 7);
    EXPECT_EQ(host.backgroundScaleMode(), 0) << "a QML write outside 1..3 is fill";
    host.setProperty("backgroundScaleMode", 2);
    host.setProperty("backgroundScaleMode", -1);
    EXPECT_EQ(host.backgroundScaleMode(), 0);
    host.setBackgroundScaleMode(5);
    EXPECT_EQ(host.backgroundScaleMode(), 5) << "the runtime's value is kept and drawn like fill";
    EXPECT_EQ(scaleChanges.count(), 3);

    // The scale is held between 0.5 and 1.0 and snapped to steps of 0.05: 0.72 is 14.4 steps and
    // becomes 14, which is 0.7, while 0.73 is 14.6 steps and becomes 15, which is 0.75. The
    // halfway value 0.975 is expected to land on 0.95, not on 1.0.
    const struct {
        double in;
        double out;
    } scales[] = { { 0.3, 0.5 }, { 1.2, 1.0 }, { 0.72, 0.7 }, { 0.73, 0.75 }, { 0.975, 0.95 } };
    for (const auto& c : scales) {
        host.setLayoutSquareScale(c.in);
        EXPECT_DOUBLE_EQ(host.layoutSquareScale(), c.out) << c.in;
    }
    // The last row of the table left the host at 0.95, which is what makes the next call a repeat.
    // A row appended with another result would break this check.
    QSignalSpy squareChanges(&host, &PreviewStageMediaHost::layoutSquareScaleChanged);
    host.setLayoutSquareScale(0.95);
    EXPECT_EQ(squareChanges.count(), 0) << "the stored value again emits nothing";
    QSignalSpy visibility(&host, &PreviewStageMediaHost::mediaVisibilityChanged);
    // Media is visible from the start, so writing true changes nothing and just the write of false
    // is counted.
    host.setMediaVisible(true);
    EXPECT_EQ(visibility.count(), 0);
    host.setMediaVisible(false);
    EXPECT_EQ(visibility.count(), 1);
}

// Which file a chart folder shows, over real folders.
TEST(StageMediaHost, ResolvesTheFolderMediaInOrder)
{
    // One folder layout with the settings to load it under and the media expected from it. The
    // setup is stored as a function because the folder does not exist until the loop makes a
    // fixture for the case.
    struct Case {
        const char* name;
        std::function<void(StageMediaFixture&)> setup;
        QString mediaOverride;
        bool hidePv;
        bool fallback;
        Kind kind;
        const char* file; // relative to the folder; ":" for the application image, "" for none
    };
    // Builds a setup that writes the named files, choosing the writer by suffix. Whatever is not
    // an mp4 goes through writeImage, notes.txt included, so that case is about the suffix of the
    // override.
    const auto files = [](std::initializer_list<const char*> names) {
        QStringList list;
        for (const char* n : names)
            list << QString::fromLatin1(n);
        // The list is captured by value: the setup runs long after this call has returned, when a
        // reference to the local list would dangle.
        return [list](StageMediaFixture& f) {
            for (const QString& name : list) {
                if (name.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive))
                    f.writeVideo(name);
                else
                    f.writeImage(name);
            }
        };
    };
    const QString none;
    const char* noFile = "";
    // Read together, the rows give the order of choice: a usable override, then a video with bg
    // ahead of pv, then the bg image with png ahead of jpeg, then the application image if the
    // fallback is on. With hidePv set the video step is skipped. An override that is missing or
    // has an unsupported suffix falls through to the folder's own files. An override naming a png
    // is not shown itself, so a folder holding just cover.png yields nothing, or the application
    // image with the fallback.
    const Case cases[] = {
        { "video before image", files({ "bg.mp4", "bg.jpg" }), none, false, false, Kind::Video, "bg.mp4" },
        { "hidden video shows the image", files({ "bg.mp4", "bg.jpg" }), none, true, false, Kind::Image, "bg.jpg" },
        { "hidden video without image", files({ "bg.mp4" }), none, true, false, Kind::None, noFile },
        { "hidden video, application image", files({ "bg.mp4" }), none, true, true, Kind::Image, ":" },
        { "bg before pv", files({ "pv.mp4", "bg.mp4" }), none, false, false, Kind::Video, "bg.mp4" },
        { "pv alone", files({ "pv.mp4", "bg.png" }), none, false, false, Kind::Video, "pv.mp4" },
        { "png, then jpeg", files({ "bg.jpeg", "bg.png" }), none, false, false, Kind::Image, "bg.png" },
        { "letter case of a Windows folder", files({ "BG.MP4" }), none, false, false, Kind::Video, "BG.MP4" },
        { "override wins", files({ "bg.mp4", "movie.mp4" }), QStringLiteral("movie.mp4"), false, false, Kind::Video,
            "movie.mp4" },
        { "missing override", files({ "bg.mp4" }), QStringLiteral("gone.mp4"), false, false, Kind::Video, "bg.mp4" },
        { "override in another case with backslashes", files({ "bg.mp4" }), QStringLiteral("Clips\\Intro.MP4"), false,
            false, Kind::Video, "Clips/intro.mp4" },
        { "override naming a png shows the folder's own image", files({ "cover.png" }), QStringLiteral("cover.png"),
            false, false, Kind::None, noFile },
        { "override png with the fallback", files({ "cover.png" }), QStringLiteral("cover.png"), false, true,
            Kind::Image, ":" },
        { "override with another suffix", files({ "bg.jpg", "notes.txt" }), QStringLiteral("notes.txt"), false,
            false, Kind::Image, "bg.jpg" },
        { "nothing", files({}), none, false, false, Kind::None, noFile },
    };
    // A new fixture for each case keeps files, settings and the player of one case out of the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageMediaFixture f;
        // This case needs a subfolder that the file writer above does not create. It is picked out
        // by a word in its name, so renaming the case would drop this setup and the override would
        // no longer be found.
        if (QString::fromLatin1(c.name).contains(QLatin1String("backslashes"))) {
            QDir(f.dir.path()).mkdir(QStringLiteral("Clips"));
            f.writeVideo(QStringLiteral("Clips/intro.mp4"));
        }
        c.setup(f);
        // Both preferences are set before the chart path, so that a single load resolves the
        // folder with them. Set afterwards they would go through a reload, which other tests
        // cover.
        f.host->setHidePv(c.hidePv);
        f.host->setDefaultImageFallback(c.fallback);
        f.host->setChartPath(f.chart(), c.mediaOverride);
        EXPECT_EQ(f.host->mediaKind(), c.kind);
        const QString file = QString::fromLatin1(c.file);
        // The marker has to be tested before the kind, because the application image also has the
        // kind Image but lives in the resources and not in the folder.
        if (file == QLatin1String(":")) {
            EXPECT_EQ(f.host->imageSource(), QUrl(QStringLiteral("qrc:/icons/app-original.png")));
        } else if (file.isEmpty()) {
            EXPECT_TRUE(f.host->mediaPath().isEmpty()) << f.host->mediaPath().toStdString();
        } else if (c.kind == Kind::Image) {
            EXPECT_EQ(f.host->imageSource(), QUrl::fromLocalFile(f.path(file)));
        } else {
            // The host may spell the path differently from the test, as with the override
            // Clips\Intro.MP4 for the file Clips/intro.mp4. Comparing canonical paths asks whether
            // both lead to the same file.
            EXPECT_EQ(QFileInfo(f.host->mediaPath()).canonicalFilePath(), QFileInfo(f.path(file)).canonicalFilePath())
                << f.host->mediaPath().toStdString();
            // A null player would crash the next line, so this one is an ASSERT. It also ends the
            // remaining cases, since it returns from the whole test.
            ASSERT_NE(f.player, nullptr);
            EXPECT_EQ(f.player->currentSource, f.host->mediaPath());
        }
    }
}

// chartHasVideoBackground() describes what the folder holds, while mediaKind() describes what is
// shown. With hidePv on the two differ: the kind becomes Image but the chart still counts as
// having a video, until the chart path is cleared.
TEST(StageMediaHost, AChartWhoseVideoIsHiddenStillHasAVideoBackground)
{
    StageMediaFixture f;
    f.writeVideo(QStringLiteral("bg.mp4"));
    f.writeImage(QStringLiteral("bg.jpg"));
    f.host->setChartPath(f.chart(), QString());
    EXPECT_TRUE(f.host->chartHasVideoBackground());
    QSignalSpy hidden(f.host.get(), &PreviewStageMediaHost::hidePvChanged);
    f.host->setProperty("hidePv", true);
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_EQ(f.host->mediaKind(), Kind::Image) << "hiding reloads at once";
    EXPECT_TRUE(f.host->chartHasVideoBackground());
    f.host->setChartPath(QString(), QString());
    EXPECT_FALSE(f.host->chartHasVideoBackground());
    EXPECT_FALSE(f.host->hasResolvedMedia());
}

// Setting the same chart path again is cheap as long as the file on disk is the same: no state
// signal and no second setSource. Once the file has changed, the same call has to load it again
// even though its path is equal.
TEST(StageMediaHost, AnUnchangedFileIsNotReloadedAndATouchedOneIs)
{
    StageMediaFixture f;
    f.writeVideo(QStringLiteral("bg.mp4"));
    f.host->setChartPath(f.chart(), QString());
    ASSERT_NE(f.player, nullptr);
    QSignalSpy states(f.host.get(), &PreviewStageMediaHost::mediaStateChanged);
    f.host->setChartPath(f.chart(), QString());
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(f.player->count(QStringLiteral("setSource ")), 1);

    // Both the content and the modification time are changed. Moving the time 60 seconds ahead
    // makes it differ even if the file system stores times coarsely and the test runs within one
    // tick of it.
    f.writeText(QStringLiteral("bg.mp4"), "a new picture, a new size");
    QFile touched(f.path(QStringLiteral("bg.mp4")));
    // ReadWrite keeps the text just written, where WriteOnly would truncate it. The file has to be
    // open for setFileTime to work.
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    touched.close();
    f.host->setChartPath(f.chart(), QString());
    EXPECT_GT(states.count(), 0);
    // The pattern includes the path, so the count is of loads of this file and not of a setSource
    // with some other argument.
    EXPECT_EQ(f.player->count(QStringLiteral("setSource ") + f.host->mediaPath()), 2);
}

// A display preference that reloads the media puts a playing video back into
// play at the chart second and a paused one at its place.
TEST(StageMediaHost, AReloadResumesAPlayingVideoAndSeeksAPausedOneToTheChartSecond)
{
    for (const bool playing : { true, false }) {
        SCOPED_TRACE(playing ? "playing" : "paused");
        StageMediaFixture f;
        f.loadVideo();
        // The playing case commits at 12.0 and then moves the chart clock to 12.5. The reload must
        // resume at the later value, hence seek 12500 in milliseconds and not 12000. The paused
        // case expects its own place, 7.25 s, as seek 7250.
        if (playing) {
            f.host->setPlaybackTransactionId(3);
            f.host->commitPreparedPlayback(12.0);
            f.host->updateClockDelta(12.5);
        } else {
            f.host->seekPausedPosition(7.25);
        }
        // Loading and starting have already recorded calls. Clearing them leaves what the reload
        // alone does, so one setSource and at most one play can be expected.
        f.player->calls.clear();
        f.host->setDefaultImageFallback(true); // nothing to fall back to: the same video again
        EXPECT_EQ(f.host->mediaKind(), Kind::Video);
        EXPECT_EQ(f.player->count(QStringLiteral("setSource ") + f.host->mediaPath()), 1);
        // constLast() must not be called on an empty list, so a missing seek has to stop the test
        // here.
        ASSERT_FALSE(f.player->seeks().isEmpty());
        EXPECT_EQ(f.player->seeks().constLast(), playing ? QStringLiteral("seek 12500") : QStringLiteral("seek 7250"));
        EXPECT_EQ(f.player->count(QStringLiteral("play")), playing ? 1 : 0);
        EXPECT_EQ(f.host->videoPlaybackActive(), playing);
    }
}

TEST(StageMediaHost, ChartPathChangesAndTheReleaseAreLogged)
{
    using vorlane::logging::LogSwitches;
    // exchange() switches the output on and returns the previous value, which is put back after
    // the last host call. The switch is global, so leaving it on would affect tests that run
    // later.
    const bool audio = LogSwitches::audioDebugOutput.exchange(true);
    vorlane::test::LogTail tail(vorlane::logging::LogChannel::Audio);
    StageMediaFixture f;
    f.writeImage(QStringLiteral("bg.png"));
    f.host->setChartPath(f.chart(), QString());
    f.host->setChartPath(f.chart(), QString()); // unchanged: neither reloaded nor logged
    f.host->setChartPath(QString(), QString());
    const bool released = f.host->releaseDecoderForFileReplace(); // no player was ever made
    // Restored before the first ASSERT: a failing ASSERT returns from the test at once and would
    // skip the restore.
    LogSwitches::audioDebugOutput.store(audio);

    EXPECT_TRUE(released);
    // Three calls but two lines, since the repeated path is not logged. The line for an empty path
    // has no media or override field.
    const QStringList paths = tail.lines(QStringLiteral("action=set_chart_path"));
    ASSERT_EQ(paths.size(), 2) << paths.join(u'\n').toStdString();
    EXPECT_EQ(paths.at(0),
        QStringLiteral("action=set_chart_path chart=%1 media=%2 kind=image override=(none)")
            .arg(QDir::cleanPath(f.chart()), QDir::cleanPath(f.path(QStringLiteral("bg.png")))));
    EXPECT_EQ(paths.at(1), QStringLiteral("action=set_chart_path chart=(empty) kind=none"));
    // The flag reads 1 although no player had been made: it tells that none is left, not that one
    // was deleted by this call.
    EXPECT_EQ(tail.lines(QStringLiteral("action=release_decoder_for_file_replace")),
        QStringList { QStringLiteral("action=release_decoder_for_file_replace player_destroyed=1") });
}

TEST(StageMediaHost, ReleasingTheDecoderLetsTheFileBeReplacedAndTheNextLoadMakesANewPlayer)
{
    StageMediaFixture f;
    f.loadVideo();
    // QPointer turns null when its object is deleted. It is checked right after the release with
    // no event loop in between, so the deletion has to happen inside the call; a deleteLater()
    // would fail here.
    QPointer<ScriptedPlayer> first = f.player;
    f.host->setChartPath(QString(), QString());
    EXPECT_TRUE(f.host->releaseDecoderForFileReplace());
    EXPECT_TRUE(first.isNull()) << "the player is deleted";
    EXPECT_EQ(f.host->player(), nullptr);
    EXPECT_TRUE(f.host->releaseDecoderForFileReplace()) << "also without a player";

    // The new content is plain text, yet the kind is expected to be Video: the scripted player
    // decodes nothing, and the point is that a load after the release creates a player again.
    f.writeText(QStringLiteral("bg.mp4"), "replaced");
    f.host->setChartPath(f.chart(), QString());
    ASSERT_NE(f.host->player(), nullptr);
    EXPECT_EQ(f.host->mediaKind(), Kind::Video);
}

// A caller waiting for its paused seek must get an answer even if the media goes away first. The
// acknowledgement repeats the submitted second and generation, and it comes before the state
// change, so a listener to the state never sees a seek still open.
TEST(StageMediaHost, ClearingWithAPausedSeekPendingAnswersItBeforeTheStateChange)
{
    StageMediaFixture f;
    f.loadVideo();
    QStringList order;
    QObject::connect(f.host.get(), &PreviewStageMediaHost::pausedSeekCompleted, f.host.get(),
        [&](double second, qulonglong generation) { order << QStringLiteral("ack %1 %2").arg(second).arg(generation); });
    QObject::connect(f.host.get(), &PreviewStageMediaHost::mediaStateChanged, f.host.get(),
        [&] { order << QStringLiteral("state"); });
    f.host->submitPausedSeek(4.5, 9);
    // No frame has been delivered, so the seek is still pending here. Without this check an early
    // answer would make the order below pass for the wrong reason.
    ASSERT_TRUE(order.isEmpty());
    f.host->setChartPath(QString(), QString());
    // At least two entries, since further state signals after the first are allowed; the first two
    // positions are what matters.
    ASSERT_GE(order.size(), 2);
    EXPECT_EQ(order.at(0), QStringLiteral("ack 4.5 9"));
    EXPECT_EQ(order.at(1), QStringLiteral("state"));
}

TEST(StageMediaHost, DestroyingAHostThatShowsAVideoEmitsNothing)
{
    StageMediaFixture f;
    f.loadVideo();
    // The pending seek makes this the hard case: clearing the chart would answer it, but
    // destruction must not, because listeners could then call into a host that is half destroyed.
    f.host->submitPausedSeek(2.0, 3);
    int signalsSeen = 0;
    // These connections last until the sender itself is gone, so a signal emitted from the host's
    // destructor would still be counted.
    QObject::connect(f.host.get(), &PreviewStageMediaHost::pausedSeekCompleted, [&] { ++signalsSeen; });
    QObject::connect(f.host.get(), &PreviewStageMediaHost::mediaStateChanged, [&] { ++signalsSeen; });
    QObject::connect(f.host.get(), &PreviewStageMediaHost::diagnosticsChanged, [&] { ++signalsSeen; });
    f.host.reset();
    EXPECT_EQ(signalsSeen, 0);
}

// Outputs and scale modes -------------------------------------------------------------

TEST(StageMediaOutputs, AnAttachedOutputShowsThePausedPictureAndTheInnerSinkFollowsTheCircleMode)
{
    // The picture is delivered before an output is attached, so the first check can pass only if
    // attaching hands over the stored frame; no new one arrives in between.
    StageMediaFixture f;
    f.loadVideo();
    f.player->deliver(0.0);
    StageMediaFixture::spin();
    ASSERT_TRUE(f.host->hasVideoFrame());

    FakeVideoOutput outer;
    FakeVideoOutput inner;
    f.host->attachVideoOutputObjects(&outer, &inner);
    EXPECT_TRUE(outer.sink.videoFrame().isValid()) << "a new output gets the current picture at once";
    EXPECT_FALSE(inner.sink.videoFrame().isValid()) << "the inner output is used only by the circle mode";

    f.host->setBackgroundScaleMode(3);
    EXPECT_TRUE(f.host->innerSinkActive());
    EXPECT_TRUE(inner.sink.videoFrame().isValid()) << "switching to the circle primes the inner sink";
    f.player->deliver(1.0 / 30.0);
    StageMediaFixture::spin();
    f.host->setBackgroundScaleMode(0);
    EXPECT_FALSE(inner.sink.videoFrame().isValid()) << "leaving it blanks the inner sink";

    // Neither call matches the attached pair: the first names an unknown output, the second pairs
    // the real outer one with a stranger. Both must leave the attachment alone, which shows
    // further down when the outer sink receives a frame of the next video.
    FakeVideoOutput stranger;
    f.host->detachVideoOutputObject(&stranger);
    f.host->detachVideoOutputObjects(&outer, &stranger);
    f.host->setChartPath(QString(), QString());
    EXPECT_FALSE(outer.sink.videoFrame().isValid()) << "a clear blanks the attached sinks";
    f.loadVideo();
    f.player->deliver(0.0);
    StageMediaFixture::spin();
    EXPECT_TRUE(outer.sink.videoFrame().isValid()) << "outputs survive a media change; only the matching pair detaches";

    f.host->detachVideoOutputObjects(&outer, &inner);
    f.player->deliver(1.0 / 30.0);
    StageMediaFixture::spin();
    // Detaching may leave the last picture in the sink, so it is blanked by hand. If the sink is
    // valid after the next frame, the host must have written to it.
    outer.sink.setVideoFrame(QVideoFrame());
    f.player->deliver(2.0 / 30.0);
    StageMediaFixture::spin();
    EXPECT_FALSE(outer.sink.videoFrame().isValid()) << "a detached output receives no frames";
}

// QML can delete an output without detaching it first. The host has to drop its pointer then, or
// the next delivered frame would be written through a dangling one.
TEST(StageMediaOutputs, AnOutputDestroyedByQmlIsForgotten)
{
    StageMediaFixture f;
    f.loadVideo();
    auto* outer = new FakeVideoOutput;
    f.host->attachVideoOutputObject(outer);
    delete outer;
    f.player->deliver(0.0);
    StageMediaFixture::spin();
    EXPECT_TRUE(f.host->hasVideoFrame());
}

// What the outputs and the scale mode tell the audio channel: one binding per
// change of the attached pair, and the scale modes by name.
TEST(StageMediaOutputs, BindingsAreLoggedOncePerChangeAndScaleModesByName)
{
    using vorlane::logging::LogSwitches;
    const bool audio = LogSwitches::audioDebugOutput.exchange(true);
    vorlane::test::LogTail tail(vorlane::logging::LogChannel::Audio);
    // Four attach calls give three lines, because the second repeats the current pair. Attaching
    // the outer output alone counts as a change when an inner one was bound, and it unbinds that
    // inner one.
    StageMediaFixture f;
    FakeVideoOutput outer;
    FakeVideoOutput inner;
    f.host->attachVideoOutputObject(&outer);
    f.host->attachVideoOutputObject(&outer); // the same output, no inner one: nothing
    f.host->attachVideoOutputObjects(&outer, &inner);
    f.host->attachVideoOutputObject(&outer); // alone again: the inner one is dropped
    f.host->setBackgroundScaleMode(5);
    f.host->setBackgroundScaleMode(3);
    LogSwitches::audioDebugOutput.store(audio);

    const QStringList binds = tail.lines(QStringLiteral("action=bind_video_output"));
    ASSERT_EQ(binds.size(), 3) << binds.join(u'\n').toStdString();
    EXPECT_EQ(binds.at(0), QStringLiteral("action=bind_video_output attached=1 sink=1 inner_attached=0 inner_sink=0"));
    EXPECT_EQ(binds.at(1), QStringLiteral("action=bind_video_output attached=1 sink=1 inner_attached=1 inner_sink=1"));
    EXPECT_EQ(binds.at(2), QStringLiteral("action=bind_video_output attached=1 sink=1 inner_attached=0 inner_sink=0"));
    const QStringList modes = tail.lines(QStringLiteral("action=scale_mode"));
    // Going from 0 to 5 is logged although both are named fill, since the stored number changed.
    // In the step to mode 3 the inner sink stays inactive because the inner output was dropped
    // just before.
    ASSERT_EQ(modes.size(), 2) << modes.join(u'\n').toStdString();
    EXPECT_EQ(modes.at(0),
        QStringLiteral("action=scale_mode from=fill to=fill inner_sink_active=0 primed=0 cleared=0"))
        << "5 is named fill";
    EXPECT_EQ(modes.at(1), QStringLiteral(
        "action=scale_mode from=fill to=inner_circle_fit_outer_fill inner_sink_active=0 primed=0 cleared=0"));
}

} // namespace
