// The file work of chart downloads and uploads on a warm page cache: the
// SHA-256 of a large file next to `sha256sum`, a chart folder packed into a
// zip of stored entries next to `cp`, the upload scan of 500 chart folders
// next to `sha256sum` over their files, and an upload freeze next to `cp`
// followed by `sha256sum` of the copies.
#include "net/NetFileDigest.h"
#include "net/NetScanOperation.h"
#include "net/UploadFreeze.h"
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

// Typed as 64 bits so that byte totals, such as 256 * kMiB times the iteration count, do not run
// past the range of int.
constexpr qint64 kMiB = 1024 * 1024;

// Writes blocks of 1 MiB and cuts the last one to what is left: 64 KiB takes one short write,
// after which `left` is negative and the loop ends. A size of 0 leaves an empty file. Files of the
// same size get the same content, because the pattern starts afresh in each call.
void writeFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray block(int(kMiB), Qt::Uninitialized);
    // The factor 131 alone would repeat after 256 bytes; adding i / 4099 moves the pattern on by
    // one every 4099 bytes. Byte 2 is 262 & 0xFF = 6, and byte 4099 is (536969 + 1) & 0xFF = 138.
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char((i * 131 + i / 4099) & 0xFF);
    for (qint64 left = bytes; left > 0; left -= kMiB)
        file.write(block.constData(), std::min(left, kMiB));
}

// One chart folder of 64 MiB track, 1 MiB image, small chart and 256 MiB video,
// made once and read once so that the cache is warm.
const QTemporaryDir& chartFolder()
{
    // Shared by several benchmarks and deleted when the statics are destroyed at exit. A benchmark
    // must not change its content, or the byte totals reported by the others would no longer fit.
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

// Blocks until the program ends, with no time limit, and stops the whole run if it cannot be
// started or returns a code other than 0. The time measured around a call includes starting the
// process.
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
// The hashing happens in a child process, whose CPU time does not count as this thread's, so wall
// time is the figure that can be compared.
BENCHMARK(BM_Sha256sumTool)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackStoredZip(benchmark::State& state)
{
    // The zip goes into a folder of its own, so that a pack does not find its output among its
    // input.
    QTemporaryDir out;
    const QString zip = out.filePath(u"download.zip"_s);
    for (auto _ : state) {
        QString message;
        if (!packDownloadedChartZip(chartFolder().path(), zip, nullptr, &message, true))
            state.SkipWithError(qPrintable(message));
        // Deletes with the clock stopped, so that the next iteration writes a new zip and does not
        // replace an old one.
        state.PauseTiming();
        QFile::remove(zip);
        state.ResumeTiming();
    }
    // 64 + 1 + 256 = 321 MiB for track, image and video, and 64 KiB for the chart text:
    // 336,658,432 bytes per iteration. It must follow the sizes in chartFolder().
    state.SetBytesProcessed(state.iterations() * (321 * kMiB + 64 * 1024));
}
BENCHMARK(BM_PackStoredZip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyTool(benchmark::State& state)
{
    QTemporaryDir out;
    QStringList arguments;
    for (const char* name : { "track.mp3", "bg.jpg", "maidata.txt", "pv.mp4" })
        arguments << QDir(chartFolder().path()).filePath(QLatin1StringView(name));
    // With several sources, `cp` takes its last argument as the target directory, so this one has
    // to be appended after the loop.
    arguments << out.path();
    for (auto _ : state) {
        runOrDie(u"cp"_s, arguments);
        state.PauseTiming();
        // This removes the directory itself along with the copies, so it is made again under the
        // same path; without it the next `cp` would fail and end the run.
        QDir(out.path()).removeRecursively();
        QDir().mkpath(out.path());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (321 * kMiB + 64 * 1024));
}
BENCHMARK(BM_CopyTool)->Unit(benchmark::kMillisecond)->UseRealTime();

// 500 chart folders of 4 KiB, 64 KiB and 512 KiB files.
const QTemporaryDir& uploadRoot()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        for (int i = 0; i < 500; ++i) {
            const QString folder = dir.filePath(u"Chart %1"_s.arg(i));
            QDir().mkpath(folder);
            writeFile(folder + "/maidata.txt"_L1, 4096);
            writeFile(folder + "/bg.jpg"_L1, 64 * 1024);
            writeFile(folder + "/track.mp3"_L1, 512 * 1024);
        }
    }
    return dir;
}

// Lists 1,500 paths, folder by folder, for a single `sha256sum` process. The first call to
// uploadRoot() creates the files, so callers build the list before their timed loop.
QStringList uploadFiles()
{
    QStringList files;
    for (int i = 0; i < 500; ++i) {
        for (const char* name : { "maidata.txt", "bg.jpg", "track.mp3" })
            files << uploadRoot().filePath(u"Chart %1/%2"_s.arg(i).arg(QLatin1StringView(name)));
    }
    return files;
}

// The product is worked out in int before it is widened: 500 * 593,920 = 296,960,000 fits, but
// with more than 3,615 folders it would overflow and the constant would not compile.
constexpr qint64 kUploadRootBytes = 500 * (4096 + 64 * 1024 + 512 * 1024);

void BM_UploadScan500Folders(benchmark::State& state)
{
    const auto flag = std::make_shared<std::atomic<bool>>(false);
    // The canonical path has links resolved, and is empty for a path that does not exist;
    // uploadRoot() creates the folder first, within the same expression.
    const QString root = QFileInfo(uploadRoot().path()).canonicalFilePath();
    NetScanOperation::scanFolder(root, flag); // warm
    for (auto _ : state) {
        const NetScanOperation::ScanResult result = NetScanOperation::scanFolder(root, flag);
        // A scan that skipped folders would look faster than it is, so the count is checked in
        // each iteration.
        if (result.items.size() != 500)
            state.SkipWithError("scan missed folders");
    }
    state.SetBytesProcessed(state.iterations() * kUploadRootBytes);
}
BENCHMARK(BM_UploadScan500Folders)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sha256sumOver500Folders(benchmark::State& state)
{
    const QStringList files = uploadFiles();
    for (auto _ : state)
        runOrDie(u"sha256sum"_s, files);
    state.SetBytesProcessed(state.iterations() * kUploadRootBytes);
}
BENCHMARK(BM_Sha256sumOver500Folders)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UploadFreeze(benchmark::State& state)
{
    const auto flag = std::make_shared<std::atomic<bool>>(false);
    const NetScanOperation::ScanResult scanned
        = NetScanOperation::scanFolder(QFileInfo(chartFolder().path()).canonicalFilePath(), flag);
    // The scan is pointed at the chart folder itself, so one item is expected. The loop below
    // takes items.first(), which needs a list that is not empty.
    if (scanned.items.size() != 1) {
        state.SkipWithError("no plan item");
        return;
    }
    for (auto _ : state) {
        const FrozenUpload frozen = freezeUploadItem(scanned.items.first(), flag);
        if (!frozen.frozen)
            state.SkipWithError("freeze failed");
        // Clearing the frozen files is not part of a freeze, so it happens with the clock stopped.
        state.PauseTiming();
        frozen.tempDir->remove();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (321 * kMiB + 64 * 1024));
}
BENCHMARK(BM_UploadFreeze)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyThenSha256sum(benchmark::State& state)
{
    QTemporaryDir out;
    QStringList sources;
    QStringList copies;
    for (const char* name : { "maidata.txt", "bg.jpg", "track.mp3", "pv.mp4" }) {
        sources << QDir(chartFolder().path()).filePath(QLatin1StringView(name));
        copies << out.filePath(QLatin1StringView(name));
    }
    for (auto _ : state) {
        // The target is appended to a copy of the list; appending to `sources` itself would add
        // one more argument per iteration.
        runOrDie(u"cp"_s, QStringList(sources) << out.path());
        runOrDie(u"sha256sum"_s, copies);
        state.PauseTiming();
        // Removes the files but keeps the directory, so the paths in `copies` stay valid targets
        // for the next `cp`.
        for (const QString& copy : copies)
            QFile::remove(copy);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (321 * kMiB + 64 * 1024));
}
BENCHMARK(BM_CopyThenSha256sum)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
