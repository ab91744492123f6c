// Packing a chart with a 100 MB background video against copying the same
// files with cp (warm cache). Stored entries cost a read, a CRC and a write.
#include "app/runtime/media/zip/ChartZipWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct BenchChart {
    QTemporaryDir dir;
    QString chart;
    QStringList media;

    BenchChart()
    {
        const QString folder = dir.filePath(QStringLiteral("song"));
        QDir().mkpath(folder);
        chart = folder + QStringLiteral("/maidata.txt");
        write(chart, QByteArray("&title=Bench\n&inote_5=(150){4}1,2,3,4,\nE\n").repeated(200));
        media << write(folder + QStringLiteral("/track.mp3"), pseudoRandom(8 << 20, 1))
              << write(folder + QStringLiteral("/bg.jpg"), pseudoRandom(1 << 20, 2))
              << write(folder + QStringLiteral("/pv.mp4"), pseudoRandom(100 << 20, 3));
        QDir().mkpath(dir.filePath(QStringLiteral("out")));
    }

    static QByteArray pseudoRandom(qsizetype size, quint32 seed)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        quint32 state = seed * 2654435761u;
        for (qsizetype i = 0; i < size; ++i) {
            state = state * 1664525u + 1013904223u;
            bytes[i] = char(state >> 24);
        }
        return bytes;
    }

    static QByteArray readText(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    static QString write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }
};

BenchChart& benchChart()
{
    static BenchChart chart;
    return chart;
}

void BM_WriteChartZip(benchmark::State& state)
{
    BenchChart& chart = benchChart();
    const QString text = QString::fromUtf8(BenchChart::readText(chart.chart));
    vorlane::media::ChartZipRequest request { text, chart.chart, QString(), chart.dir.filePath(QStringLiteral("out/a.zip")) };
    for (auto _ : state) {
        // Both sides write new files; replacing one would add the file system's flush of the old.
        state.PauseTiming();
        QFile::remove(request.outputPath);
        state.ResumeTiming();
        const vorlane::media::ChartZipResult result = vorlane::media::writeChartZip(request, {});
        if (!result.ok)
            state.SkipWithError("pack failed");
    }
    state.SetBytesProcessed(state.iterations() * qint64(109) * 1024 * 1024);
}
BENCHMARK(BM_WriteChartZip)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CopyWithCp(benchmark::State& state)
{
    BenchChart& chart = benchChart();
    const QString target = chart.dir.filePath(QStringLiteral("out/copy"));
    QDir().mkpath(target);
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        state.ResumeTiming();
        QProcess cp;
        cp.start(QStringLiteral("cp"), QStringList(chart.media) << chart.chart << target);
        cp.waitForFinished(-1);
        if (cp.exitCode() != 0)
            state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(state.iterations() * qint64(109) * 1024 * 1024);
}
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
