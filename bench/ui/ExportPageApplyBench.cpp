// The export page's model over a real editor session with the real preview
// runtime: applying the chart to the page and syncing the export preview (all of
// it GUI-thread work), once with the chart already analysed and once with a
// fresh parse and analysis of the largest chart of the community set, and one
// read of the size estimate.
#include "../common/OffscreenBenchApp.h"

#include "app/runtime/Session.h"
#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/export/ExportSession.h"
#include "core/chart/parser/document/SimaiDocument.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// The environment's VORLANE_CHARTS_DIR, else the folder the build was configured with.
QString chartsDirectory()
{
    return qEnvironmentVariable("VORLANE_CHARTS_DIR", QStringLiteral(VORLANE_CHARTS_DIR));
}

QString largestChart()
{
    QString best;
    qint64 bestSize = -1;
    QDirIterator it(chartsDirectory(), { u"maidata.txt"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.size() > bestSize) {
            bestSize = info.size();
            best = info.absoluteFilePath();
        }
    }
    return best;
}

// The largest chart copied into a folder of its own with a silent 150 s track,
// opened in an editor session with the export page's model open on its
// longest difficulty.
struct PageFixture {
    QTemporaryDir dir;
    vorlane::ApplicationServices services;
    std::unique_ptr<Session> session;
    vorlane::ui::ExportSession* model = nullptr;
    QString source;
    int difficulty = 0;
    QString error;

    PageFixture()
    {
        source = largestChart();
        if (source.isEmpty()) {
            error = u"no community charts (set VORLANE_CHARTS_DIR)"_s;
            return;
        }
        const QString folder = dir.filePath(u"song"_s);
        QDir().mkpath(folder);
        const QString chart = folder + u"/maidata.txt"_s;
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
            error = u"cannot read "_s + source;
            return;
        }
        const QString text = QString::fromUtf8(in.readAll());
        QFile out(chart);
        if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0) {
            error = u"cannot write the chart copy"_s;
            return;
        }
        out.close();
        QProcess ffmpeg;
        ffmpeg.start(u"ffmpeg"_s,
            { u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-nostdin"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                u"anullsrc=r=44100:cl=stereo"_s, u"-t"_s, u"150"_s, folder + u"/track.mp3"_s });
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
            error = u"ffmpeg could not make the track"_s;
            return;
        }
        services.exportPageFactory = [this](QObject* parent) -> vorlane::ExportPagePort* {
            model = new vorlane::ui::ExportSession(&services.shell, &services.uiRequests, &services.jobProgress,
                &services.previewAppearance, &services.exportEngine, &services.previewSurface, parent);
            services.exportSessionObject = model;
            return model;
        };
        session = vorlane::runtime::makeEditorSession(services);
        if (!services.workspace.loadDocument(text, chart, 5, vorlane::ChartDocumentOrigin::LocalFile).applied) {
            error = u"the chart did not load"_s;
            return;
        }
        session->markStageMediaReady();
        QElapsedTimer timer;
        timer.start();
        while (session->runtimeContext().trackDurationSeconds < 149.0 && timer.elapsed() < 20000)
            QTest::qWait(10);
        const vorlane::simai::SimaiDocument& document = services.workspace.document();
        qsizetype longest = -1;
        for (int id = 1; id <= 7; ++id) {
            const vorlane::simai::SimaiDifficulty* entry = document.difficulty(id);
            if (entry && entry->chart.size() > longest) {
                longest = entry->chart.size();
                difficulty = id;
            }
        }
        if (!model || difficulty == 0) {
            error = u"no export page model or no difficulty"_s;
            return;
        }
        model->activatePage(difficulty);
        QTest::qWait(0);
        QCoreApplication::processEvents();
        if (model->selectedDifficultyId() != difficulty || model->contentDurationSeconds() < 149.0)
            error = u"the page did not open on the chart"_s;
    }
};

PageFixture& fixture()
{
    offscreenBenchApp("vorlane_export_page_apply_bench");
    static PageFixture instance;
    return instance;
}

bool ready(benchmark::State& state)
{
    if (fixture().error.isEmpty())
        return true;
    // The benchmark library keeps the pointer until it reports.
    static const std::string reason = fixture().error.toStdString();
    state.SkipWithError(reason.c_str());
    return false;
}

void BM_ApplyDocumentAnalysedChart(benchmark::State& state)
{
    if (!ready(state))
        return;
    PageFixture& f = fixture();
    for (auto _ : state) {
        f.model->applyDocument(f.difficulty);
        f.model->syncExportPreview();
    }
    state.SetLabel(QFileInfo(f.source).dir().dirName().toStdString());
}
BENCHMARK(BM_ApplyDocumentAnalysedChart)->Unit(benchmark::kMillisecond);

void BM_ApplyDocumentFreshAnalysis(benchmark::State& state)
{
    if (!ready(state))
        return;
    PageFixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        // Forget the analysed export chart, so the preview parses and analyses it again.
        f.session->runtimeContext().exportTimeline.difficulty = 0;
        state.ResumeTiming();
        f.model->applyDocument(f.difficulty);
        f.model->syncExportPreview();
    }
    state.SetLabel(QFileInfo(f.source).dir().dirName().toStdString());
}
BENCHMARK(BM_ApplyDocumentFreshAnalysis)->Unit(benchmark::kMillisecond);

void BM_EstimatedSizeRead(benchmark::State& state)
{
    if (!ready(state))
        return;
    PageFixture& f = fixture();
    double bytes = 0;
    for (auto _ : state) {
        bytes = f.model->estimatedSizeBytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = bytes;
}
BENCHMARK(BM_EstimatedSizeRead)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
