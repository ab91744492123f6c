// The pump with its FIFO against a plain writer feeding the same ffmpeg read of
// 1080p frames, the pump's allocations per frame in steady state, and the
// encoder choice on this machine.
#include "export/video_export/FfmpegLocation.h"
#include "export/video_export/encode/RawPipe.h"
#include "export/video_export/encode/VideoEncoderSelection.h"
#include "platform/fifo/WriterFifo.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Counts for all threads of the process. Only the number matters and no other data is ordered by
// it, so relaxed increments are enough.
std::atomic<long> g_allocations { 0 };

} // namespace

// Replaces the global operator new for the whole program. The standard array form calls this one,
// so arrays are counted too, while direct calls of malloc are not.
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so a request for 0 bytes
    // asks for 1.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Memory from the operator above comes from malloc, so both forms of delete have to hand it to
// free.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

using namespace vorlane::video_export;

namespace {

// One RGBA frame is 1920 * 1080 * 4 = 8,294,400 bytes, so the 240 frames of an iteration come to
// about 2 GB.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 240;
// The writer connects once ffmpeg has started, while the queue fills (64 frames at
// 1080p): allocations are counted from well after that.
constexpr int kWarmFrames = 160;

// ffmpeg reading raw RGBA frames from the FIFO and discarding them.
void startReader(QProcess& ffmpeg, const QString& fifo)
{
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.setStandardOutputFile(QProcess::nullDevice());
    // Raw video has no header, so the size and pixel format given here must match what frame()
    // produces.
    ffmpeg.start(resolveFfmpegExecutable(),
        { QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
            QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgba"), QStringLiteral("-s:v"),
            QStringLiteral("%1x%2").arg(kWidth).arg(kHeight), QStringLiteral("-framerate"), QStringLiteral("60"),
            QStringLiteral("-i"), fifo, QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-") });
    ffmpeg.waitForStarted(5000);
}

// The colour is opaque, so its premultiplied bytes equal the plain RGBA that ffmpeg is told to
// expect.
QImage frame()
{
    QImage image(kWidth, kHeight, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(40, 80, 120));
    return image;
}

void BM_PlainFifoWriter(benchmark::State& state)
{
    QTemporaryDir dir;
    const QImage image = frame();
    const auto bytes = qint64(image.sizeInBytes());
    for (auto _ : state) {
        const QString fifo = QDir(dir.path()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        vorlane::platform::createFifoNode(fifo, nullptr);
        QProcess ffmpeg;
        // The reader starts first because a FIFO's writing end needs someone at the reading end to
        // connect to.
        startReader(ffmpeg, fifo);
        std::atomic<bool> abort { false };
        int fd = -1;
        vorlane::platform::connectFifoWriter(fifo, 10000, 20, abort, &fd, nullptr);
        vorlane::platform::setFifoBufferBytes(fd, 2 * bytes);
        for (int n = 0; n < kFrames; ++n)
            vorlane::platform::writeFifo(fd, reinterpret_cast<const char*>(image.constBits()), bytes, 1048576, nullptr);
        // ffmpeg sees the end of its input only when the writing end closes; without this the wait
        // below would run into its timeout.
        vorlane::platform::closeFifo(&fd);
        ffmpeg.waitForFinished(60000);
    }
    state.counters["frames_per_s"]
        = benchmark::Counter(double(kFrames) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainFifoWriter)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_RawPipePump(benchmark::State& state)
{
    QTemporaryDir dir;
    const QImage image = frame();
    long steadyAllocations = 0;
    for (auto _ : state) {
        RawPipePump pump;
        // Creates the FIFO before ffmpeg is given its path; the writer is started only after the
        // reader.
        createRawVideoPipe(&pump, dir.path(), planRawPipe(image.size()), nullptr);
        QProcess ffmpeg;
        startReader(ffmpeg, pump.pipe.path);
        startRawPipeWriter(&pump, nullptr);
        long before = 0;
        for (int n = 0; n < kFrames; ++n) {
            // Frames 160 to 239 are counted, 80 per iteration. kWarmFrames must stay below
            // kFrames, or this reading is never taken and the divisor below is no longer positive.
            if (n == kWarmFrames)
                before = g_allocations.load();
            QString error;
            if (!enqueueRawPipeImage(&pump, image, n, nullptr, nullptr, &error))
                state.SkipWithError(error.toStdString().c_str());
        }
        // Read before the pump is finalized, so allocations made while shutting down are left out.
        // Those of other threads in the meantime are included.
        steadyAllocations += g_allocations.load() - before;
        finalizeRawPipe(&pump, kFrames, nullptr);
        ffmpeg.waitForFinished(60000);
    }
    state.counters["frames_per_s"]
        = benchmark::Counter(double(kFrames) * double(state.iterations()), benchmark::Counter::kIsRate);
    // Five iterations count 5 * 80 = 400 frames, so 200 allocations would be reported as 0.5.
    state.counters["allocations_per_frame"]
        = double(steadyAllocations) / double(state.iterations() * (kFrames - kWarmFrames));
}
BENCHMARK(BM_RawPipePump)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_SelectEncoderWithoutHardware(benchmark::State& state)
{
    ExportRatePlan plan;
    plan.quality = 1;
    plan.videoKbps = 8000;
    plan.maxRateKbps = 12000;
    plan.bufSizeKbps = 16000;
    const QString ffmpeg = resolveFfmpegExecutable();
    QString summary;
    // The full selection runs every time, with the ffmpeg path resolved beforehand.
    for (auto _ : state)
        benchmark::DoNotOptimize(selectVideoEncoder(ffmpeg, plan, 1920, 1080, 60, {}, &summary));
    // The label shows the summary left by the last iteration, cut to 80 characters.
    state.SetLabel(summary.left(80).toStdString());
}
BENCHMARK(BM_SelectEncoderWithoutHardware)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
