/*
 * Drives a real QAVPlayer over small clips encoded on demand and checks its signals, states and
 * frame times. Recorder collects the signals from the worker thread, and the test thread blocks on
 * that record until the expected event is there. Time comes from one of three sources: the real
 * clock, a JumpClock that leaps to each deadline, or a StepClock that the test moves by hand. The
 * usual cycle is to act, wait, take the record and compare it; taking matters, since a wait also
 * counts events that are already recorded.
 */
#include "StepClock.h"
#include "TestClips.h"

#include "platform/mediakit/QAVPlayer.h"
#include "platform/mediakit/QAVPreviewDiag.h"
#include "platform/mediakit/QAVVideoDecoderOpen.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QFile>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

using namespace vorlane::testclips;

namespace {

// One recorded signal of any kind. Fields that do not belong to its kind keep their zero or empty
// values.
struct Event
{
    enum Kind { Frame, Seeked, Status, Error } kind = Frame;
    // In seconds, like the duration, whereas positions in the player's interface are in
    // milliseconds.
    double pts = 0.0;
    double duration = 0.0;
    // The position in milliseconds for Seeked, the media status for Status.
    qint64 value = 0;
    QString text;
    QSize size;
    // The test clock at the moment of emission, or 0 if the recorder was given no clock.
    qint64 clockNs = 0;
};

// Records the player's signals as they are emitted on its worker thread. The
// record outlives the recorder, so a player destroyed later never writes into freed memory.
class Recorder
{
    struct Shared
    {
        // Written once before the signals are connected and only read afterwards, so it needs no
        // lock. The mutex covers the events.
        std::function<qint64()> clock;
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Event> events;
        void push(const Event& e)
        {
            {
                // The lock ends before the notification, so a woken waiter does not run straight
                // into a mutex that is still held.
                std::lock_guard lock(mutex);
                events.push_back(e);
            }
            changed.notify_all();
        }
    };

public:
    explicit Recorder(QAVPlayer& player, std::function<qint64()> clock = {}) : m_shared(std::make_shared<Shared>())
    {
        m_shared->clock = std::move(clock);
        auto shared = m_shared;
        // The direct connection runs the handler on the emitting thread. That keeps the order of
        // emission and reads the clock at the right moment; a queued call would have to wait for
        // the test thread, which is blocked while it waits for events.
        QObject::connect(&player, &QAVAbstractPlayer::videoFrame, &player,
            [shared](const QAVVideoFrame& frame) {
                Event e = make(Event::Frame);
                e.pts = frame.pts();
                e.duration = frame.duration();
                e.size = QVideoFrame(frame).size();
                e.clockNs = shared->clock ? shared->clock() : 0;
                shared->push(e);
            },
            Qt::DirectConnection);
        QObject::connect(&player, &QAVAbstractPlayer::seeked, &player,
            [shared](qint64 ms) {
                Event e = make(Event::Seeked);
                e.value = ms;
                shared->push(e);
            },
            Qt::DirectConnection);
        QObject::connect(&player, &QAVAbstractPlayer::mediaStatusChanged, &player,
            [shared](QAVAbstractPlayer::MediaStatus s) {
                Event e = make(Event::Status);
                e.value = s;
                shared->push(e);
            },
            Qt::DirectConnection);
        QObject::connect(&player, &QAVAbstractPlayer::errorOccurred, &player,
            [shared](QAVAbstractPlayer::Error, const QString& text) {
                Event e = make(Event::Error);
                e.text = text;
                shared->push(e);
            },
            Qt::DirectConnection);
    }

    static Event make(Event::Kind kind)
    {
        Event e{};
        e.kind = kind;
        return e;
    }

    // Waits (bounded) until `done` holds over the events so far.
    bool waitFor(const std::function<bool(const std::vector<Event>&)>& done, int timeoutMs = 20000)
    {
        // The condition runs with the mutex held, so it must not call events() or take(), which
        // would lock it again. It sees the whole record since the last take, and thus may hold at
        // once.
        std::unique_lock lock(m_shared->mutex);
        return m_shared->changed.wait_for(
            lock, std::chrono::milliseconds(timeoutMs), [&] { return done(m_shared->events); });
    }

    // An older event with the same status satisfies this too. To wait for a second EndOfMedia,
    // take the record first.
    bool waitForStatus(qint64 status, int timeoutMs = 20000)
    {
        return waitFor([status](const std::vector<Event>& events) {
            for (const Event& e : events)
                if (e.kind == Event::Status && e.value == status)
                    return true;
            return false;
        }, timeoutMs);
    }

    // Counts from the last take, not from the moment of the call.
    bool waitForCount(Event::Kind kind, int count, int timeoutMs = 20000)
    {
        return waitFor([kind, count](const std::vector<Event>& events) {
            return std::count_if(events.begin(), events.end(), [kind](const Event& e) { return e.kind == kind; })
                >= count;
        }, timeoutMs);
    }

    // Returns a copy and leaves the record as it is, so later waits still see these events.
    std::vector<Event> events()
    {
        std::lock_guard lock(m_shared->mutex);
        return m_shared->events;
    }

    // Fetching and emptying happen under one lock, so an event arriving meanwhile lands either in
    // this result or in the next, never in both or neither.
    std::vector<Event> take()
    {
        std::lock_guard lock(m_shared->mutex);
        return std::exchange(m_shared->events, {});
    }

    static int count(const std::vector<Event>& events, Event::Kind kind)
    {
        return int(std::count_if(events.begin(), events.end(), [kind](const Event& e) { return e.kind == kind; }));
    }

private:
    std::shared_ptr<Shared> m_shared;
};

// A steady clock that jumps to whatever time the player waits for, so paced
// playback runs at full speed and deterministically.
struct JumpClock
{
    // Atomic because the player's thread moves the time while the test thread may read it.
    std::atomic<qint64> now{1'000'000'000};
    // Runs on the waiting thread, inside the player's own wait, and is called after the new time
    // is stored. Set it before playback starts, since the member itself is not guarded.
    std::function<void(qint64)> onAdvance;

    QAVPlayer::Clock clock()
    {
        // Both functions hold a pointer to this clock, so it must outlive the player. The tests
        // declare the clock first for that reason.
        return {[this] { return now.load(); },
            [this](qint64 until) {
                // Time only moves forward. A deadline that has already passed returns at once,
                // without calling onAdvance.
                if (until > now.load()) {
                    now.store(until);
                    if (onAdvance)
                        onAdvance(until);
                }
            }};
    }
};

ClipRecipe recipe(const QString& name, const QString& codec, int fps, double seconds, int keyInterval,
    const QString& size = QStringLiteral("160x120"))
{
    ClipRecipe s;
    s.name = name;
    s.codec = codec;
    s.fps = fps;
    s.seconds = seconds;
    s.keyInterval = keyInterval;
    s.size = size;
    return s;
}

// 48 frames with a key frame every 12, that is every half second.
ClipRecipe mpeg4Clip() { return recipe(QStringLiteral("mpeg4_24.mp4"), QStringLiteral("mpeg4"), 24, 2.0, 12); }
// 60 frames with a key frame every 30, that is every second.
ClipRecipe h264Clip() { return recipe(QStringLiteral("h264_30.mp4"), QStringLiteral("libx264"), 30, 2.0, 30); }

int countFramesOf(const std::vector<Event>& events) { return Recorder::count(events, Event::Frame); }

// A player on a step clock, its signals recorded. The clock lets go before the player
// goes: a player waiting on it could not stop otherwise.
struct QAVPlayerSteppedTest : ::testing::Test
{
    // Members are built in the order of their declaration: the clock before the player that uses
    // it, and the player before the recorder that connects to it. Changing that order would hand
    // out objects that do not exist yet.
    QAVPlayerSteppedTest() : player(std::make_unique<QAVPlayer>(steps.clock(), nullptr)), rec(*player) {}
    ~QAVPlayerSteppedTest() override { steps.release(); }
    // Turns a second of the clip into clock time counted from start. Rounding keeps a product just
    // below a whole number from losing a nanosecond.
    qint64 at(double second) const { return start + qint64(std::llround(second * 1e9)); }
    std::function<bool()> ended() const
    {
        // Reads the status afresh at each call, so a wait given this condition notices the end of
        // the clip when it comes. The raw pointer ties it to the fixture's lifetime.
        return [p = player.get()] { return p->mediaStatus() == QAVAbstractPlayer::EndOfMedia; };
    }
    ::testing::AssertionResult load(const QString& path)
    {
        if (path.isEmpty())
            return ::testing::AssertionFailure() << "ffmpeg could not make the clip";
        player->setSource(path);
        if (!rec.waitForStatus(QAVAbstractPlayer::LoadedMedia))
            return ::testing::AssertionFailure() << "the clip did not load";
        return ::testing::AssertionSuccess();
    }

    StepClock steps;
    // Read before anything advances the clock; it is the zero point of at().
    const qint64 start = steps.now();
    std::unique_ptr<QAVPlayer> player;
    Recorder rec;
};

} // namespace

TEST(QAVPlayerTest, PausedSeekLandsOnTheFrameCoveringTheTargetAfterSeeked)
{
    for (const ClipRecipe& recipe : {mpeg4Clip(), h264Clip()}) {
        const QString path = clip(recipe);
        ASSERT_FALSE(path.isEmpty()) << recipe.name.toStdString();
        QAVPlayer player;
        Recorder rec(player);
        player.setSource(path);
        ASSERT_TRUE(rec.waitForStatus(QAVAbstractPlayer::LoadedMedia));
        // The duration is in milliseconds, with some room for what the container states.
        EXPECT_NEAR(player.duration(), 2000, 50);
        // Pausing a player that has not played yet makes it show the first frame.
        player.pause();
        ASSERT_TRUE(rec.waitForCount(Event::Frame, 1));
        EXPECT_EQ(player.state(), QAVAbstractPlayer::PausedState);
        const std::vector<Event> first = rec.take();
        EXPECT_EQ(first.back().size, QSize(160, 120));

        // The targets jump back and forth and include borders. At 24 fps, 999 lies in frame 23 and
        // 1000 is exactly the start of frame 24; 40 is still frame 0 there but already frame 1 at
        // 30 fps.
        for (qint64 target : {1234, 0, 999, 1000, 1500, 1990, 40}) {
            // Clears what the previous landing left in the shared count, so that the check below
            // sees this seek alone.
            qavTakePreviewCatchupSkipCount();
            player.seek(target);
            ASSERT_TRUE(rec.waitForCount(Event::Frame, 1)) << target;
            const std::vector<Event> events = rec.take();
            ASSERT_EQ(events.size(), 2u) << recipe.name.toStdString() << " " << target;
            ASSERT_EQ(events[0].kind, Event::Seeked);
            ASSERT_EQ(events[1].kind, Event::Frame);
            const Event& frame = events[1];
            // The landing frame satisfies pts <= target < pts + duration. For 1234 at 24 fps that
            // is frame 29, from 1208.3 to 1250 ms. Comparing whole microseconds keeps
            // floating-point noise out of the borders.
            EXPECT_LE(std::llround(frame.pts * 1e6), target * 1000) << target;
            EXPECT_GT(std::llround((frame.pts + frame.duration) * 1e6), target * 1000) << target;
            EXPECT_NEAR(frame.duration, 1.0 / recipe.fps, 1e-6);
            // Seeked reports the start of the landing frame and not the requested time: 1208 for
            // the target 1234.
            EXPECT_EQ(events[0].value, std::llround(frame.pts * 1000.0));
            EXPECT_EQ(player.position(), events[0].value);
            EXPECT_EQ(player.state(), QAVAbstractPlayer::PausedState);
            // Every frame decoded between the key frame and the landing frame is counted.
            const int fromKey = int(std::llround(frame.pts * recipe.fps)) % recipe.keyInterval;
            // For frame 29 with key frames every 12, decoding starts at frame 24 and passes over
            // five frames, 24 to 28: 29 % 12 = 5. A landing on a key frame counts 0.
            EXPECT_EQ(qavTakePreviewCatchupSkipCount(), quint64(fromKey)) << target;
        }
        // Paused: nothing more arrives.
        EXPECT_FALSE(rec.waitForCount(Event::Frame, 1, 200));
    }
}

TEST(QAVPlayerTest, PlaysToEndOfMediaAndASeekLeavesIt)
{
    const QString path = clip(mpeg4Clip());
    ASSERT_FALSE(path.isEmpty());
    JumpClock fake;
    QAVPlayer player(fake.clock(), nullptr);
    Recorder rec(player);
    // These counters are shared by all players and not reset here, so the test compares
    // differences with this first reading.
    QAVPreviewDemuxEofDiag before;
    qavGetPreviewDemuxEofDiag(&before);

    EXPECT_EQ(player.mediaStatus(), QAVAbstractPlayer::NoMedia);
    EXPECT_EQ(player.state(), QAVAbstractPlayer::StoppedState);
    player.setSource(path);
    ASSERT_TRUE(rec.waitForStatus(QAVAbstractPlayer::LoadedMedia));
    EXPECT_EQ(player.state(), QAVAbstractPlayer::StoppedState);
    player.play();
    EXPECT_EQ(player.state(), QAVAbstractPlayer::PlayingState);
    ASSERT_TRUE(rec.waitForStatus(QAVAbstractPlayer::EndOfMedia));
    std::vector<Event> events = rec.take();
    // 2 seconds at 24 fps. The jumping clock must not cost a single frame.
    EXPECT_EQ(countFramesOf(events), 48);
    // At the end the player stops by itself; only the media status tells this from a stop that was
    // asked for.
    EXPECT_EQ(player.state(), QAVAbstractPlayer::StoppedState);
    EXPECT_EQ(player.mediaStatus(), QAVAbstractPlayer::EndOfMedia);
    // Frames come in order, one frame duration apart.
    double last = -1.0;
    for (const Event& e : events)
        if (e.kind == Event::Frame) {
            EXPECT_GT(e.pts, last);
            last = e.pts;
        }
    EXPECT_NEAR(last, 47.0 / 24.0, 1e-6);
    QAVPreviewDemuxEofDiag after;
    qavGetPreviewDemuxEofDiag(&after);
    // Reaching the end is one event, however often the demuxer is read there.
    EXPECT_EQ(after.eofEvents, before.eofEvents + 1);
    EXPECT_EQ(after.eofByAverrorEof, before.eofByAverrorEof + 1);

    // A seek leaves end of media and shows the frame.
    player.seek(500);
    ASSERT_TRUE(rec.waitForCount(Event::Frame, 1));
    events = rec.take();
    ASSERT_GE(events.size(), 3u);
    // The order matters: the player first leaves EndOfMedia, then reports the seek, and then shows
    // the frame. 500 ms is exactly frame 12, so here the reported position equals the target.
    EXPECT_EQ(events[0].kind, Event::Status);
    EXPECT_EQ(events[0].value, QAVAbstractPlayer::LoadedMedia);
    EXPECT_EQ(events[1].kind, Event::Seeked);
    EXPECT_EQ(events[1].value, 500);
    QAVPreviewDemuxEofDiag resets;
    qavGetPreviewDemuxEofDiag(&resets);
    EXPECT_EQ(resets.seekResets, after.seekResets + 1);

    // Playing on from there reaches the end again with the remaining frames.
    player.play();
    ASSERT_TRUE(rec.waitForStatus(QAVAbstractPlayer::EndOfMedia));
    // The seek has already shown frame 12, so playing on delivers frames 13 to 47, which are 35.
    EXPECT_EQ(countFramesOf(rec.take()), 48 - 13);

    // Past the end lands on the last frame.
    player.pause();
    player.seek(60000);
    ASSERT_TRUE(rec.waitForCount(Event::Frame, 1));
    events = rec.take();
    ASSERT_EQ(events.back().kind, Event::Frame);
    EXPECT_NEAR(events.back().pts, 47.0 / 24.0, 1e-6);

    // Stop, then play starts again from the beginning.
    player.stop();
    EXPECT_EQ(player.state(), QAVAbstractPlayer::StoppedState);
    player.play();
    ASSERT_TRUE(rec.waitForStatus(QAVAbstractPlayer::EndOfMedia));
    events = rec.take();
    // The position was on the last frame before the stop. All 48 frames show that stop() gave it
    // up.
    EXPECT_EQ(countFramesOf(events), 48);
}

TEST(QAVPlayerTest, SourceRulesSameAgainReturnsAndEmptyCloses)
{
    const QString path = clip(mpeg4Clip());
    ASSERT_FALSE(path.isEmpty());
    QAVPlayer player;
    Recorder rec(player);
    player.setSource(path);
    ASSERT_TRUE(rec.waitForStatus(QAVAbstractPlayer::LoadedMedia));
    // Drops the statuses of the first load, so that any status found below comes from the second
    // setSource.
    rec.take();
    player.setSource(path);
    player.pause();
    // The frame's arrival also shows that the player has dealt with the repeated setSource.
    // Without this wait, a count of zero could just mean that it was too early.
    ASSERT_TRUE(rec.waitForCount(Event::Frame, 1));
    std::vector<Event> events = rec.take();
    EXPECT_EQ(Recorder::count(events, Event::Status), 0) << "the current source is not opened again";

    player.setSource(QString());
    ASSERT_TRUE(rec.waitForStatus(QAVAbstractPlayer::NoMedia));
    EXPECT_EQ(player.state(), QAVAbstractPlayer::StoppedState);
    EXPECT_EQ(player.duration(), 0);
    // Opening anew after closing works.
    player.setSource(path);
    // The earlier LoadedMedia was taken with the record, so this wait needs a new one.
    ASSERT_TRUE(rec.waitForStatus(QAVAbstractPlayer::LoadedMedia));
}

TEST(QAVPlayerTest, InvalidInputsGiveInvalidMediaWithFfmpegText)
{
    const QString folder = clipFolder();
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(folder + QLatin1Char('/') + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    const QString good = clip(mpeg4Clip());
    ASSERT_FALSE(good.isEmpty());
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = goodFile.readAll();
    // 8208 is the limit of 8192 plus 16; the small height keeps the file cheap to encode.
    const ClipRecipe huge = recipe(QStringLiteral("huge.mp4"), QStringLiteral("libx264"), 24, 0.2, 12, QStringLiteral("8208x16"));
    const QString hugePath = clip(huge);
    ASSERT_FALSE(hugePath.isEmpty());

    struct Case
    {
        const char* what;
        QString path;
    };
    // The cut clip fails because its index sat at the end and is gone. TruncatedClipEndsEarly has
    // the opposite case, with the index in front.
    const Case cases[] = {
        {"text file", write(QStringLiteral("text.mp4"), "this is not a video\n")},
        {"playlist", write(QStringLiteral("list.mp4"), "#EXTM3U\n#EXTINF:2,\n" + good.toUtf8() + "\n")},
        {"index at the end, cut", write(QStringLiteral("cut_tail.mp4"), goodBytes.left(goodBytes.size() / 2))},
        {"missing file", folder + QStringLiteral("/none.mp4")},
        {"frame above 8192", hugePath},
        {"not a local file", QStringLiteral("http://127.0.0.1:9/clip.mp4")},
    };
    for (const Case& c : cases) {
        QAVPlayer player;
        Recorder rec(player);
        player.setSource(c.path);
        ASSERT_TRUE(rec.waitForStatus(QAVAbstractPlayer::InvalidMedia)) << c.what;
        // The record is read as soon as the status is seen, without a further wait. The error
        // therefore has to be emitted before InvalidMedia, and exactly once.
        const std::vector<Event> events = rec.events();
        ASSERT_EQ(Recorder::count(events, Event::Error), 1) << c.what;
        for (const Event& e : events) {
            if (e.kind == Event::Error) {
                EXPECT_FALSE(e.text.isEmpty()) << c.what;
            }
        }
        EXPECT_EQ(player.mediaStatus(), QAVAbstractPlayer::InvalidMedia) << c.what;
        // Playing an invalid source must not bring out a frame; the short wait gives a wrong one
        // time to appear.
        player.play();
        EXPECT_FALSE(rec.waitForCount(Event::Frame, 1, 100)) << c.what;
    }
}

// The first frame of a clip, as the player hands it to the scene.
struct FirstFrame
{
    QVideoFrameFormat::PixelFormat format = QVideoFrameFormat::Format_Invalid;
    QVideoFrameFormat::ColorRange range = QVideoFrameFormat::ColorRange_Unknown;
    QVideoFrameFormat::ColorSpace space = QVideoFrameFormat::ColorSpace_Undefined;
    QVideoFrame::RotationAngle rotation = QVideoFrame::Rotation0;
    // Starts as true so that the expected false has to come from a real frame. The invalid format
    // above serves the same purpose.
    bool mirrored = true;
    QSize size;
    QByteArray firstPixel; // the first four bytes of the first plane
};

::testing::AssertionResult firstFrameOf(const QString& path, FirstFrame* out)
{
    if (path.isEmpty())
        return ::testing::AssertionFailure() << "ffmpeg could not make the clip";
    QAVPlayer player;
    std::mutex mutex;
    std::condition_variable arrived;
    bool have = false;
    QObject::connect(&player, &QAVAbstractPlayer::videoFrame, &player,
        [&](const QAVVideoFrame& decoded) {
            QVideoFrame frame(decoded);
            FirstFrame f;
            const QVideoFrameFormat format = frame.surfaceFormat();
            f.format = format.pixelFormat();
            f.range = format.colorRange();
            f.space = format.colorSpace();
            f.rotation = frame.rotationAngle();
            f.mirrored = frame.mirrored();
            f.size = frame.size();
            // The bytes can be read only while the frame is mapped, so they are copied before
            // unmap. If mapping fails, firstPixel stays empty and the caller's size check reports
            // it.
            if (frame.map(QVideoFrame::ReadOnly)) {
                f.firstPixel = QByteArray(reinterpret_cast<const char*>(frame.bits(0)), 4);
                frame.unmap();
            }
            const std::lock_guard lock(mutex);
            // Later frames are ignored, so the result does not change once the waiting thread has
            // been told about it.
            if (!have) {
                *out = f;
                have = true;
                arrived.notify_all();
            }
        },
        Qt::DirectConnection);
    // pause() follows without waiting for the load, so the player has to remember it until the
    // clip is open.
    player.setSource(path);
    player.pause();
    std::unique_lock lock(mutex);
    // The condition is checked before sleeping, so a frame that arrived earlier is not missed.
    if (!arrived.wait_for(lock, std::chrono::seconds(20), [&] { return have; }))
        return ::testing::AssertionFailure() << "no frame arrived";
    return ::testing::AssertionSuccess();
}

// Planar formats the scene draws itself come as they were decoded, with their
// range and colour space; any other format is converted to RGBA. The clip's
// display rotation travels with every frame.
TEST(QAVPlayerTest, FramesKeepTheirPlanesOrBecomeRgbaAndCarryTheClipsRotation)
{
    // A single flat colour gives every pixel the same value, so the first one speaks for the
    // picture whatever the encoder does. The source must repeat the size and rate of the recipe.
    const auto red = [](const QString& name, const QString& codec, const QStringList& extra) {
        ClipRecipe r = recipe(name, codec, 10, 0.3, 10, QStringLiteral("32x16"));
        r.source = QStringLiteral("color=c=red:size=32x16:rate=10:duration=0.3");
        r.extra = extra;
        return clip(r);
    };
    const auto pixFmt = [](const char* name) { return QStringList { QStringLiteral("-pix_fmt"), QLatin1String(name) }; };
    const QString plain = red(QStringLiteral("red_420.mp4"), QStringLiteral("libx264"), {});
    // ffmpeg copies a clip with a "rotate" tag of N as a display matrix turned
    // N degrees counter-clockwise (its own player shows the copy so); a frame
    // carries the clockwise turn that shows it upright.
    const auto turned = [&plain](int degrees) {
        // The copy takes the stream over without encoding it again, so these rows differ from the
        // plain clip in the rotation alone.
        return remuxedClip(plain, QStringLiteral("red_%1.mp4").arg(degrees),
            { QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=%1").arg(degrees) });
    };
    const struct {
        const char* name;
        QString path;
        QVideoFrameFormat::PixelFormat format;
        QVideoFrameFormat::ColorRange range;
        // Clips without a colour tag are expected as BT.601, and converted frames carry neither a
        // space nor a range.
        QVideoFrameFormat::ColorSpace space;
        // Clockwise, so a counter-clockwise turn of 90 appears as Rotation270 and one of 270 as
        // Rotation90.
        QVideoFrame::RotationAngle rotation;
    } rows[] = {
        { "4:2:0", plain, QVideoFrameFormat::Format_YUV420P, QVideoFrameFormat::ColorRange_Video,
            QVideoFrameFormat::ColorSpace_BT601, QVideoFrame::Rotation0 },
        { "4:2:0 full range, BT.709",
            red(QStringLiteral("red_420j.mp4"), QStringLiteral("libx264"),
                pixFmt("yuvj420p") + QStringList { QStringLiteral("-colorspace"), QStringLiteral("bt709") }),
            QVideoFrameFormat::Format_YUV420P, QVideoFrameFormat::ColorRange_Full, QVideoFrameFormat::ColorSpace_BT709,
            QVideoFrame::Rotation0 },
        { "4:2:2, BT.2020",
            red(QStringLiteral("red_422.mp4"), QStringLiteral("libx264"),
                pixFmt("yuv422p") + QStringList { QStringLiteral("-colorspace"), QStringLiteral("bt2020nc") }),
            QVideoFrameFormat::Format_YUV422P, QVideoFrameFormat::ColorRange_Video,
            QVideoFrameFormat::ColorSpace_BT2020, QVideoFrame::Rotation0 },
        { "4:2:0 ten bits", red(QStringLiteral("red_420_10.mp4"), QStringLiteral("libx264"), pixFmt("yuv420p10le")),
            QVideoFrameFormat::Format_YUV420P10, QVideoFrameFormat::ColorRange_Video,
            QVideoFrameFormat::ColorSpace_BT601, QVideoFrame::Rotation0 },
        { "4:4:4 becomes RGBA", red(QStringLiteral("red_444.mp4"), QStringLiteral("libx264"), pixFmt("yuv444p")),
            QVideoFrameFormat::Format_RGBA8888, QVideoFrameFormat::ColorRange_Unknown,
            QVideoFrameFormat::ColorSpace_Undefined, QVideoFrame::Rotation0 },
        { "a counter-clockwise turn of 90", turned(90),
            QVideoFrameFormat::Format_YUV420P, QVideoFrameFormat::ColorRange_Video,
            QVideoFrameFormat::ColorSpace_BT601, QVideoFrame::Rotation270 },
        { "a counter-clockwise turn of 180", turned(180),
            QVideoFrameFormat::Format_YUV420P, QVideoFrameFormat::ColorRange_Video,
            QVideoFrameFormat::ColorSpace_BT601, QVideoFrame::Rotation180 },
        { "a counter-clockwise turn of 270", turned(270),
            QVideoFrameFormat::Format_YUV420P, QVideoFrameFormat::ColorRange_Video,
            QVideoFrameFormat::ColorSpace_BT601, QVideoFrame::Rotation90 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FirstFrame frame;
        ASSERT_TRUE(firstFrameOf(row.path, &frame));
        EXPECT_EQ(frame.format, row.format);
        EXPECT_EQ(frame.range, row.range);
        EXPECT_EQ(frame.space, row.space);
        EXPECT_EQ(frame.rotation, row.rotation);
        EXPECT_FALSE(frame.mirrored);
        EXPECT_EQ(frame.size, QSize(32, 16)) << "the picture is not turned, only marked";
        // Checked before the bytes are indexed below.
        ASSERT_EQ(frame.firstPixel.size(), 4);
        // In the planar formats the first plane holds luma only, so the colour can be read
        // directly just for RGBA. The tolerance of 3 absorbs rounding in the conversion from YUV;
        // alpha involves none and must be exact.
        if (row.format == QVideoFrameFormat::Format_RGBA8888) {
            EXPECT_NEAR(quint8(frame.firstPixel[0]), 255, 3) << "red";
            EXPECT_NEAR(quint8(frame.firstPixel[1]), 0, 3);
            EXPECT_NEAR(quint8(frame.firstPixel[2]), 0, 3);
            EXPECT_EQ(quint8(frame.firstPixel[3]), 255);
        }
    }
}

TEST(QAVPlayerTest, TruncatedClipEndsEarly)
{
    ClipRecipe recipe = mpeg4Clip();
    recipe.name = QStringLiteral("faststart.mp4");
    // Puts the index in front of the media data. Without it, the shortened file would not open at
    // all.
    recipe.extra = {QStringLiteral("-movflags"), QStringLiteral("+faststart")};
    const QString full = clip(recipe);
    ASSERT_FALSE(full.isEmpty());
    QFile in(full);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QFile out(clipFolder() + QStringLiteral("/truncated.mp4"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Keeps the first 60 percent: the index still lists 48 frames, but the data of the later ones
    // is missing.
    out.write(bytes.left(bytes.size() * 6 / 10));
    // Closing flushes the bytes before the player opens the file.
    out.close();

    JumpClock fake;
    QAVPlayer player(fake.clock(), nullptr);
    Recorder rec(player);
    player.setSource(out.fileName());
    ASSERT_TRUE(rec.waitForStatus(QAVAbstractPlayer::LoadedMedia));
    player.play();
    ASSERT_TRUE(rec.waitForStatus(QAVAbstractPlayer::EndOfMedia));
    const int frames = countFramesOf(rec.events());
    // Frames differ in size, so 60 percent of the bytes is no exact number of frames. The limits
    // just say that playback got going and ended early, as a normal end and not as an error.
    EXPECT_GT(frames, 5);
    EXPECT_LT(frames, 48);
    EXPECT_EQ(player.state(), QAVAbstractPlayer::StoppedState);
}

TEST(QAVPlayerTest, DecoderNamesSoftwareKeywordIsExact)
{
    const QString path = clip(h264Clip());
    ASSERT_FALSE(path.isEmpty());
    struct Case
    {
        QString codec;
        QAVAbstractPlayer::MediaStatus status;
    };
    // An empty name leaves the choice to the player. The keyword is compared with its case, so
    // SOFTWARE is taken for the name of a decoder, which does not exist.
    const Case cases[] = {
        {QStringLiteral("software"), QAVAbstractPlayer::LoadedMedia},
        {QString(), QAVAbstractPlayer::LoadedMedia},
        {QStringLiteral("h264"), QAVAbstractPlayer::LoadedMedia},
        {QStringLiteral("SOFTWARE"), QAVAbstractPlayer::InvalidMedia},
        {QStringLiteral("no_such_decoder"), QAVAbstractPlayer::InvalidMedia},
    };
    for (const Case& c : cases) {
        QAVPlayer player;
        Recorder rec(player);
        // Must come before setSource, which starts the opening that uses this name.
        player.setInputVideoCodec(c.codec);
        player.setSource(path);
        ASSERT_TRUE(rec.waitForStatus(c.status)) << c.codec.toStdString();
        if (c.status == QAVAbstractPlayer::LoadedMedia) {
            player.pause();
            EXPECT_TRUE(rec.waitForCount(Event::Frame, 1)) << c.codec.toStdString();
        }
    }

    // The opening sequence itself: an unknown name is EINVAL.
    AVFormatContext* format = nullptr;
    ASSERT_EQ(avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
    AVStream* stream = format->streams[0];
    AVCodecContext* ctx = nullptr;
    EXPECT_EQ(qav::openVideoDecoder(QStringLiteral("SOFTWARE"), stream, &ctx, nullptr), AVERROR(EINVAL));
    // A failed opening leaves the pointer null, so there is nothing to free and it can be passed
    // in again.
    EXPECT_EQ(ctx, nullptr);
    qav::VideoDecoderChoice choice;
    // On success the caller owns the context and frees it below; choice tells which decoder was
    // taken.
    ASSERT_EQ(qav::openVideoDecoder(QStringLiteral("software"), stream, &ctx, nullptr, &choice), 0);
    EXPECT_EQ(choice.label, QStringLiteral("Stream 0"));
    EXPECT_EQ(choice.decoderName, QStringLiteral("h264"));
    EXPECT_FALSE(choice.hardware);
    // The number of decoding threads must lie between 1 and 4, whatever the machine offers.
    EXPECT_GE(ctx->thread_count, 1);
    EXPECT_LE(ctx->thread_count, 4);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
}

// An AV1 stream is decoded by dav1d when no decoder is named and when software
// decoding is asked for; a decoder named outright is the one used. Each way the
// clip loads and shows frames.
TEST(QAVPlayerTest, AnAv1StreamOpensWithDav1dUnlessADecoderIsNamed)
{
    ClipRecipe av1 = recipe(QStringLiteral("av1_24.mp4"), QStringLiteral("libaom-av1"), 24, 1.0, 12);
    // The encoder's fast setting; the test needs a valid stream, not a good picture.
    av1.extra = {QStringLiteral("-cpu-used"), QStringLiteral("8")};
    const QString path = clip(av1);
    ASSERT_FALSE(path.isEmpty()) << "ffmpeg could not encode the AV1 clip";
    // Tells an FFmpeg built without dav1d apart from a wrong choice of decoder, which would
    // otherwise fail in the same way further down.
    ASSERT_NE(avcodec_find_decoder_by_name("libdav1d"), nullptr) << "FFmpeg here has no dav1d decoder";
    struct Case
    {
        QString codec;
        QString decoder;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("libdav1d")},
        {QStringLiteral("software"), QStringLiteral("libdav1d")},
        {QStringLiteral("libaom-av1"), QStringLiteral("libaom-av1")},
    };
    AVFormatContext* format = nullptr;
    ASSERT_EQ(avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
    ASSERT_EQ(format->streams[0]->codecpar->codec_id, AV_CODEC_ID_AV1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec.toStdString());
        AVCodecContext* ctx = nullptr;
        qav::VideoDecoderChoice choice;
        // The name of the decoder is checked on this direct call. The player below then shows that
        // the same setting also yields pictures.
        ASSERT_EQ(qav::openVideoDecoder(c.codec, format->streams[0], &ctx, nullptr, &choice), 0);
        EXPECT_EQ(choice.decoderName, c.decoder);
        // Each row opens its own decoder, while the demuxer context is shared by the rows and
        // closed after the loop.
        avcodec_free_context(&ctx);

        QAVPlayer player;
        Recorder rec(player);
        player.setInputVideoCodec(c.codec);
        player.setSource(path);
        ASSERT_TRUE(rec.waitForStatus(QAVAbstractPlayer::LoadedMedia));
        player.pause();
        ASSERT_TRUE(rec.waitForCount(Event::Frame, 1));
        const std::vector<Event> events = rec.events();
        // The loading statuses come first in the record, so the frame has to be searched for.
        const auto frame
            = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.kind == Event::Frame; });
        ASSERT_NE(frame, events.end());
        EXPECT_EQ(frame->size, QSize(160, 120)) << "a picture of the clip";
    }
    avformat_close_input(&format);
}

TEST(QAVPlayerTest, PacingToAFastReferenceKeepsEveryFrameWithinOneFrame)
{
    const QString path = clip(recipe(QStringLiteral("pace_30.mp4"), QStringLiteral("libx264"), 30, 30.0, 60, QStringLiteral("64x48")));
    ASSERT_FALSE(path.isEmpty());

    struct Case
    {
        const char* what;
        // Over 30 seconds, 0.2 percent adds up to 60 ms, almost two frames. A player that ignored
        // the reference would break the limits below before the end of the clip.
        double rate;       // chart clock against the steady clock
        double playerSpeed;
    };
    const Case cases[] = {
        {"0.2 % fast", 1.002, 1.0},
        {"0.2 % slow", 0.998, 1.0},
        {"double speed", 2.0, 2.0},
    };
    for (const Case& c : cases) {
        JumpClock fake;
        const qint64 start = fake.now.load();
        QAVPlayer player(fake.clock(), nullptr);
        const auto chartSecond = [&](qint64 ns) { return double(ns - start) * c.rate / 1e9; };
        // The host keeps the reference current on every visual tick (here: every wait).
        fake.onAdvance = [&](qint64 ns) { player.setPacingReference(chartSecond(ns), ns); };
        // The recorder reads the clock when the frame is emitted, so lateness does not depend on
        // when the test looks at it.
        Recorder rec(player, [&] { return fake.now.load(); });
        player.setSpeed(c.playerSpeed);
        player.setSource(path);
        ASSERT_TRUE(rec.waitForStatus(QAVAbstractPlayer::LoadedMedia));
        player.setPacingReference(0.0, start);
        player.play();
        ASSERT_TRUE(rec.waitForStatus(QAVAbstractPlayer::EndOfMedia)) << c.what;
        int frames = 0;
        for (const Event& e : rec.events()) {
            if (e.kind != Event::Frame)
                continue;
            ++frames;
            // Positive when the frame came after its time on the chart clock. One frame, 33.3 ms,
            // is allowed in either direction.
            const double late = chartSecond(e.clockNs) - e.pts;
            EXPECT_GT(late, -1.0 / 30) << c.what << " early at " << e.pts;
            EXPECT_LT(late, 1.0 / 30) << c.what << " late at " << e.pts;
        }
        // 30 seconds at 30 fps. Frames must not be dropped to keep up, not even at double speed.
        EXPECT_EQ(frames, 900) << c.what;
    }
}

TEST_F(QAVPlayerSteppedTest, FramesDecodedAheadKeepTheirOrderAcrossAPlayingSeekAndAPause)
{
    ASSERT_TRUE(load(clip(mpeg4Clip())));
    const auto frames = [](const std::vector<Event>& events) {
        std::vector<double> pts;
        for (const Event& e : events)
            if (e.kind == Event::Frame)
                pts.push_back(e.pts);
        return pts;
    };

    player->setPacingReference(0.0, start);
    player->play();
    // At 0.3 s frame 7 (0.2917) is due and frame 8 (0.3333) is not, although it may already be
    // decoded.
    steps.advanceTo(at(0.3));
    // Without this wait, the record could be taken before the worker has emitted the frames that
    // are due.
    ASSERT_TRUE(steps.waitForIdle(ended()));
    std::vector<double> shown = frames(rec.take());
    ASSERT_FALSE(shown.empty());
    EXPECT_LE(shown.back(), 0.3 + 1e-9) << "nothing before its time";
    EXPECT_GT(shown.back(), 0.3 - 1.0 / 24.0);

    // A seek while playing: nothing decoded ahead before it comes out after it.
    player->seek(1500);
    ASSERT_TRUE(rec.waitForCount(Event::Seeked, 1));
    steps.advanceTo(at(1.6));
    // By 1.6 s frames 36, 37 and 38 are due, at 1.5, 1.5417 and 1.5833; frame 39 at 1.625 is not.
    ASSERT_TRUE(rec.waitForCount(Event::Frame, 3));
    ASSERT_TRUE(steps.waitForIdle(ended()));
    std::vector<Event> events = rec.take();
    // Frames emitted before Seeked may still belong to the old position, so the check starts at
    // that event.
    const auto seeked = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.kind == Event::Seeked; });
    ASSERT_NE(seeked, events.end());
    shown = frames(std::vector<Event>(seeked, events.end()));
    ASSERT_GE(shown.size(), 3u);
    EXPECT_NEAR(shown.front(), 1.5, 1e-6) << "the landing frame first";
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_NEAR(shown[i] - shown[i - 1], 1.0 / 24.0, 1e-6);
    EXPECT_LE(shown.back(), 1.6 + 1e-9);

    // Paused, the ready frames wait; playing on hands out the very next one.
    player->pause();
    // Frames 39 to 43 would fall due in this stretch if the player were not paused.
    steps.advanceTo(at(1.8));
    EXPECT_FALSE(rec.waitForCount(Event::Frame, 1, 200)) << "no frame while paused";
    const double last = shown.back();
    // Ties the last shown frame to the present clock time. Otherwise the time spent paused would
    // count, and the next frames would be overdue at once.
    player->setPacingReference(last, steps.now());
    player->play();
    // 100 ms covers two frame intervals of 41.7 ms, so two frames fall due.
    steps.advanceTo(steps.now() + 100'000'000);
    ASSERT_TRUE(rec.waitForCount(Event::Frame, 2));
    ASSERT_TRUE(steps.waitForIdle(ended()));
    shown = frames(rec.take());
    ASSERT_GE(shown.size(), 2u);
    EXPECT_NEAR(shown.front(), last + 1.0 / 24.0, 1e-6) << "none skipped, none repeated";
}

TEST_F(QAVPlayerSteppedTest, AReferenceHandedOverLateHoldsNoFrameBackForOneUpdate)
{
    ASSERT_TRUE(load(clip(recipe(QStringLiteral("pace_30.mp4"), QStringLiteral("libx264"), 30, 30.0, 60, QStringLiteral("64x48")))));
    // Takes the record, so each call covers the frames since the one before; -1 means that none
    // came.
    const auto lastShown = [&] {
        double pts = -1.0;
        for (const Event& e : rec.take())
            if (e.kind == Event::Frame)
                pts = e.pts;
        return pts;
    };

    player->setPacingReference(0.0, start);
    player->play();
    // Frame 15 is due at 0.5, while frame 16 at 0.5333 is not. Later steps also stop 10 ms past a
    // frame's time for a clear answer.
    steps.advanceTo(at(0.51));
    ASSERT_TRUE(steps.waitForIdle(ended()));
    EXPECT_NEAR(lastShown(), 0.5, 1e-6);

    // The caller read 0.48 and was held up 30 ms before handing it over: the frames
    // due on the line before still come out on time.
    player->setPacingReference(0.48, at(0.51));
    // On the old line it is now 0.61 and frame 18 (0.6) is due. Had the late reference been
    // followed, it would be 0.58 and frame 17 would be the last one shown.
    steps.advanceTo(at(0.61));
    ASSERT_TRUE(steps.waitForIdle(ended()));
    EXPECT_NEAR(lastShown(), 0.6, 1e-6);

    // The same lag again is the clock itself: from here the frames follow it.
    player->setPacingReference(0.58, at(0.61));
    // The line now runs 30 ms behind: 0.71 on the clock is 0.68 in the clip, so frame 20 (0.6667)
    // is the last. The old line would already have shown frame 21 at 0.7.
    steps.advanceTo(at(0.71));
    ASSERT_TRUE(steps.waitForIdle(ended()));
    EXPECT_NEAR(lastShown(), 2.0 / 3.0, 1e-6);

    // A lag beyond a few frames is never taken for a held-up caller.
    player->setPacingReference(0.61, at(0.81));
    // The previous line would give 0.78 where the reference says 0.61. That lag of 0.17 s is about
    // five frames and takes effect at once: at 0.85 the clip stands at 0.65, before frame 21.
    steps.advanceTo(at(0.85));
    ASSERT_TRUE(steps.waitForIdle(ended()));
    EXPECT_LT(lastShown(), 0.0) << "the next frame waits for the clock's new line";
    // The new line puts frame 21 (0.7) at 0.90 on the clock, so it is out by 0.91.
    steps.advanceTo(at(0.91));
    ASSERT_TRUE(steps.waitForIdle(ended()));
    EXPECT_NEAR(lastShown(), 0.7, 1e-6);
}
