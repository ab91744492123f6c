// Decode and conversion speed of the stage video player, and paused-seek landing
// time, on a 1080p30 H.264 clip with 2 s between key frames made by ffmpeg.
#include "platform/mediakit/QAVPlayer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Both benchmarks drive a QAVPlayer over one cached clip and block on a Waiter, whose slots count
// frames and record status changes. The decode benchmark replaces the player's clock so that
// playback runs flat out to the end of media. The seek benchmark keeps the default clock, pauses,
// and times each seek up to the next frame that arrives. Both attach the Waiter before setting the
// source, so no early status is missed.
QString benchClip()
{
    const QString path = QDir::tempPath() + QStringLiteral("/vorlane_stage_media_bench_1080p30.mp4");
    if (QFileInfo::exists(path))
        return path;
    QProcess ffmpeg;
    // Sixty frames per group at 30 fps, with scene-cut detection off, puts key frames at 0, 2, 4 s
    // and so on, which the seek targets rely on.
    ffmpeg.start(QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=10"),
            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
            QStringLiteral("-g"), QStringLiteral("60"), QStringLiteral("-sc_threshold"), QStringLiteral("0"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
    ffmpeg.waitForFinished(600000);
    return path;
}

struct Waiter
{
    std::mutex mutex;
    std::condition_variable cv;
    int frames = 0;
    bool ended = false;
    bool loaded = false;

    void attach(QAVPlayer& player)
    {
        // Direct, so the slot runs on the emitting thread: the benchmark thread sleeps in wait()
        // and runs no event loop that could deliver a queued call.
        QObject::connect(&player, &QAVAbstractPlayer::videoFrame, &player, [this](const QAVVideoFrame&) {
            std::lock_guard lock(mutex);
            ++frames;
            cv.notify_all();
        }, Qt::DirectConnection);
        QObject::connect(&player, &QAVAbstractPlayer::mediaStatusChanged, &player,
            [this](QAVAbstractPlayer::MediaStatus s) {
                std::lock_guard lock(mutex);
                // Latched, so a status already replaced by a later one still satisfies a wait.
                ended = ended || s == QAVAbstractPlayer::EndOfMedia;
                loaded = loaded || s == QAVAbstractPlayer::LoadedMedia;
                cv.notify_all();
            }, Qt::DirectConnection);
    }
    template <typename P> void wait(P predicate)
    {
        std::unique_lock lock(mutex);
        cv.wait(lock, predicate);
    }
};

// Frames per second decoded and converted on the worker, pacing taken out.
void BM_Decode1080p30(benchmark::State& state)
{
    const QString path = benchClip();
    for (auto _ : state) {
        std::atomic<qint64> now{1};
        // Waiting until a time just moves the clock there and returns, so no frame is held back
        // until it is due.
        QAVPlayer player({[&] { return now.load(); }, [&](qint64 until) { now.store(until); }}, nullptr);
        Waiter waiter;
        waiter.attach(player);
        player.setSource(path);
        waiter.wait([&] { return waiter.loaded; });
        // Loading stays out of frames_per_s, though not out of the iteration's own time.
        const auto start = std::chrono::steady_clock::now();
        player.play();
        waiter.wait([&] { return waiter.ended; });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["frames_per_s"] = waiter.frames / seconds;
        state.counters["frames"] = waiter.frames;
    }
}
BENCHMARK(BM_Decode1080p30)->Unit(benchmark::kMillisecond)->Iterations(2);

// Time from a paused seek to its landing frame, targets just before key frames (worst case).
void BM_PausedSeekLanding(benchmark::State& state)
{
    const QString path = benchClip();
    QAVPlayer player;
    Waiter waiter;
    waiter.attach(player);
    player.setSource(path);
    waiter.wait([&] { return waiter.loaded; });
    player.pause();
    // The frame that follows the pause must be counted first, or it would pass for the first
    // seek's landing.
    waiter.wait([&] { return waiter.frames >= 1; });
    // 1960 ms lies 40 ms before the key frame at 2000, so decoding has to start from the one at 0
    // and run through nearly a whole group; 1000 and 5000 fall mid-group.
    const qint64 targets[] = {1960, 3960, 5960, 7960, 9960, 1000, 5000};
    size_t i = 0;
    double worstMs = 0.0;
    for (auto _ : state) {
        const int before = waiter.frames;
        const auto start = std::chrono::steady_clock::now();
        player.seek(targets[i++ % std::size(targets)]);
        waiter.wait([&] { return waiter.frames > before; });
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worstMs = std::max(worstMs, ms);
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_PausedSeekLanding)->Unit(benchmark::kMillisecond)->Iterations(14);

} // namespace
