// Packing a chart with a 100 MB background video against copying the same
// files with cp (warm cache). Stored entries cost a read, a CRC and a write.
#include "app/runtime/media/zip/ChartZipWriter.h"

#include "BenchChartFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

BenchChart& benchChart()
{
    static BenchChart chart;
    return chart;
}

void BM_WriteChartZip(benchmark::State& state)
{
    BenchChart& chart = benchChart();
    const QString text = QString::fromUtf8(BenchChart::readText(chart.chart));
    vorlane::media::ChartZipRequest request {
        text, chart.chart, QString(), chart.dir.filePath(QStringLiteral("out/a.zip")), {}
    };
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
