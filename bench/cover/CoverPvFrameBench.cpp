// A PV still from request to frameReady against one ffmpeg run of the same
// extraction alone, and decoding the BMP it writes. A 20 s 1920 x 1080 H.264
// clip made once; each iteration asks for a new time, so nothing is cached.

#include "export/cover/CoverPvFrameSource.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using vorlane::cover_export::CoverPvFrameSource;

namespace {

// Times three routes over one shared test clip: a bare ffmpeg process, a request to
// CoverPvFrameSource that an event loop waits for, and the image decode by itself. The first two
// take their positions from the same nextSeconds() sequence and pass the same 1024, so the gap
// between their times is what the request path adds.
const QString kFfmpeg = u"/usr/bin/ffmpeg"_s;

const QString& clip()
{
    // Static like the path, so the directory lasts until exit and then removes itself together
    // with the clip.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(u"pv.mp4"_s);
        QProcess make;
        make.start(kFfmpeg,
            { u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                u"testsrc=size=1920x1080:rate=30:duration=20"_s, u"-c:v"_s, u"libx264"_s, u"-preset"_s,
                u"veryfast"_s, u"-pix_fmt"_s, u"yuv420p"_s, file },
            QIODevice::ReadOnly);
        make.waitForFinished(120000);
        return file;
    }();
    return path;
}

double nextSeconds()
{
    static int step = 0;
    // Steps run 1, 2, ... 189, 0, so the times go 0.6, 0.7, ... 19.4, 0.5 and stay inside the 20 s
    // clip. Both ffmpeg benchmarks advance the same counter.
    step = (step + 1) % 190;
    return 0.5 + step * 0.1;
}

void BM_FfmpegAlone(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.start(kFfmpeg, CoverPvFrameSource::ffmpegArguments(clip(), nextSeconds(), 1024), QIODevice::ReadOnly);
        ffmpeg.waitForFinished(30000);
        benchmark::DoNotOptimize(ffmpeg.readAllStandardOutput().size());
    }
}
// Wall time, because the work happens in a child process that this process's CPU time leaves out.
BENCHMARK(BM_FfmpegAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RequestToFrameReady(benchmark::State& state)
{
    qputenv("VORLANE_FFMPEG_PATH", kFfmpeg.toUtf8());
    CoverPvFrameSource source;
    QEventLoop loop;
    QObject::connect(&source, &CoverPvFrameSource::frameReady, &loop, &QEventLoop::quit);
    // A failure has to end the loop as well, or exec() would wait for ever. quit() acts on a
    // running loop, so the answer must arrive after requestFrame() has returned.
    QObject::connect(&source, &CoverPvFrameSource::frameFailed, &loop, [&](const QString&, const QString& error) {
        state.SkipWithError(error.toStdString().c_str());
        loop.quit();
    });
    for (auto _ : state) {
        source.requestFrame(u"k"_s, clip(), 1024, nextSeconds());
        loop.exec();
    }
}
BENCHMARK(BM_RequestToFrameReady)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeBmp(benchmark::State& state)
{
    QProcess ffmpeg;
    ffmpeg.start(kFfmpeg,
        CoverPvFrameSource::ffmpegArguments(clip(), 3.0, 1024), QIODevice::ReadOnly);
    ffmpeg.waitForFinished(30000);
    const QByteArray bmp = ffmpeg.readAllStandardOutput();
    for (auto _ : state) {
        const QImage image = CoverPvFrameSource::decodeFrameImage(bmp);
        benchmark::DoNotOptimize(image.width());
    }
    // 0 here means that ffmpeg wrote nothing and the loop decoded an empty array.
    state.counters["bytes"] = static_cast<double>(bmp.size());
}
BENCHMARK(BM_DecodeBmp)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // QProcess and QEventLoop need the application, so it spans all the runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
