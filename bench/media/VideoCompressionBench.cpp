// One compression pass through runFfmpegPass against the same ffmpeg command
// alone, and building the batch queue for a folder of 1,000 chart folders.
#include "app/runtime/media/batch/PvBatchCompression.h"
#include "app/runtime/media/compression/VideoCompressionEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Holds the clip, the encoder's output, the pass files and the generated chart folders until the
// program exits.
QTemporaryDir& benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Encodes a 20 s test pattern of 600 frames once per process. The length reappears as 20.0 in the
// bitrate budget and in the runFfmpegPass call, and the three must agree.
QString benchClip()
{
    const QString path = benchDir().filePath(QStringLiteral("bg.mp4"));
    if (QFileInfo::exists(path))
        return path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("/usr/bin/ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=size=640x360:rate=30:duration=20"),
            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
            QStringLiteral("-b:v"), QStringLiteral("4M"), path });
    ffmpeg.waitForFinished(-1);
    return path;
}

// Both benchmarks take their command from here, so they compare the same encode. Calling it makes
// the clip too, ahead of the timed loop.
QStringList passArguments(int pass)
{
    const vorlane::media::BitrateBudget budget = vorlane::media::bitrateBudgetForSize(19500000, 20.0);
    // The x264-attempt-0 path does not contain the pass number, so both passes share it. In
    // two-pass encoding the second pass reads the statistics that the first one wrote.
    return vorlane::media::videoCompressionArguments(benchClip(), benchDir().filePath(QStringLiteral("out.mp4")),
        benchDir().filePath(QStringLiteral("x264-attempt-0")), budget, pass);
}

void BM_PassAlone(benchmark::State& state)
{
    const QStringList arguments = passArguments(int(state.range(0)));
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("/usr/bin/ffmpeg"), arguments, QIODevice::ReadOnly);
        ffmpeg.waitForFinished(-1);
    }
}
// The argument is the pass number. Registration order is run order, so pass 1 comes before pass 2
// and leaves its statistics behind for it.
BENCHMARK(BM_PassAlone)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PassThroughRunFfmpegPass(benchmark::State& state)
{
    const int pass = int(state.range(0));
    const QStringList arguments = passArguments(pass);
    // The flag stays false for the whole benchmark, so no pass is cancelled, and the empty
    // callback leaves progress unreported.
    const std::shared_ptr<std::atomic_bool> flag = std::make_shared<std::atomic_bool>(false);
    const vorlane::media::VideoCompressionControl::ProgressCallback progress;
    for (auto _ : state) {
        vorlane::media::VideoCompressionControl control(flag, progress);
        vorlane::LocalizedText error;
        if (!vorlane::media::runFfmpegPass({ QStringLiteral("/usr/bin/ffmpeg"), benchClip() }, arguments, pass,
                control, error, 20.0))
            state.SkipWithError("pass failed");
    }
}
BENCHMARK(BM_PassThroughRunFfmpegPass)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QueueOfAThousandFolders(benchmark::State& state)
{
    const QString root = benchDir().filePath(QStringLiteral("charts"));
    // The tree is built once, and a repeated run of the benchmark finds it in place. This happens
    // before the loop and is not timed.
    if (!QFileInfo::exists(root)) {
        for (int i = 0; i < 1000; ++i) {
            // The number is padded to four digits, giving song 0000 to song 0999. Odd folders hold
            // bg.mp4 and even ones PV.mp4, so song 0007 has bg.mp4 and both file names are covered
            // evenly.
            const QString folder = QStringLiteral("%1/song %2").arg(root).arg(i, 4, 10, QLatin1Char('0'));
            QDir().mkpath(folder);
            QFile video(folder + (i % 2 ? QStringLiteral("/bg.mp4") : QStringLiteral("/PV.mp4")));
            video.open(QIODevice::WriteOnly);
            video.write("v");
            // Opening for writing is enough to create an empty chart file; the temporary object
            // closes it at the end of the statement.
            QFile(folder + QStringLiteral("/maidata.txt")).open(QIODevice::WriteOnly);
        }
    }
    for (auto _ : state) {
        // A fresh queue each time, since merging into the previous one would meet the same jobs
        // again.
        QList<vorlane::media::PvBatchCompressionJob> queue;
        const int added = vorlane::media::mergePvBatchJobs(&queue, vorlane::media::collectPvBatchJobs(root));
        if (added != 1001)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_QueueOfAThousandFolders)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
