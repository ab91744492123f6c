// The file work of a chart download on a warm page cache: the SHA-256 of a
// large file next to `sha256sum`, and a chart folder packed into a zip of
// stored entries next to `cp` of the same files.
#include "net/NetFileDigest.h"
#include "net/download/DownloadedChartZip.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vorlane::net;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

void writeFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray block(int(kMiB), Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char((i * 131 + i / 4099) & 0xFF);
    for (qint64 left = bytes; left > 0; left -= kMiB)
        file.write(block.constData(), std::min(left, kMiB));
}

// One chart folder of 64 MiB track, 1 MiB image, small chart and 256 MiB video,
// made once and read once so that the cache is warm.
const QTemporaryDir& chartFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        writeFile(dir.filePath(u"track.mp3"_s), 64 * kMiB);
        writeFile(dir.filePath(u"bg.jpg"_s), kMiB);
        writeFile(dir.filePath(u"maidata.txt"_s), 64 * 1024);
        writeFile(dir.filePath(u"pv.mp4"_s), 256 * kMiB);
        for (const char* name : { "track.mp3", "bg.jpg", "maidata.txt", "pv.mp4" })
            sha256OfFile(dir.filePath(QLatin1StringView(name)), nullptr);
    }
    return dir;
}

void runOrDie(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        qFatal("%s failed", qPrintable(program));
}

void BM_Sha256OfFile(benchmark::State& state)
{
    const QString video = QDir(chartFolder().path()).filePath(u"pv.mp4"_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(sha256OfFile(video, nullptr));
    state.SetBytesProcessed(state.iterations() * 256 * kMiB);
}
BENCHMARK(BM_Sha256OfFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sha256sumTool(benchmark::State& state)
{
    const QString video = QDir(chartFolder().path()).filePath(u"pv.mp4"_s);
    for (auto _ : state)
        runOrDie(u"sha256sum"_s, { video });
    state.SetBytesProcessed(state.iterations() * 256 * kMiB);
}
BENCHMARK(BM_Sha256sumTool)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackStoredZip(benchmark::State& state)
{
    QTemporaryDir out;
    const QString zip = out.filePath(u"download.zip"_s);
    for (auto _ : state) {
        QString message;
        if (!packDownloadedChartZip(chartFolder().path(), zip, nullptr, &message, true))
            state.SkipWithError(qPrintable(message));
        state.PauseTiming();
        QFile::remove(zip);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (321 * kMiB + 64 * 1024));
}
BENCHMARK(BM_PackStoredZip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyTool(benchmark::State& state)
{
    QTemporaryDir out;
    QStringList arguments;
    for (const char* name : { "track.mp3", "bg.jpg", "maidata.txt", "pv.mp4" })
        arguments << QDir(chartFolder().path()).filePath(QLatin1StringView(name));
    arguments << out.path();
    for (auto _ : state) {
        runOrDie(u"cp"_s, arguments);
        state.PauseTiming();
        QDir(out.path()).removeRecursively();
        QDir().mkpath(out.path());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (321 * kMiB + 64 * 1024));
}
BENCHMARK(BM_CopyTool)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
