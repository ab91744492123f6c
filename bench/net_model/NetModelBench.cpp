// The download page model's GUI-thread costs: one refresh of a 500-chart
// download job, loading 20,000 result rows in 100 pages, and the scan of an
// output folder of 1,000 chart folders.
#include "app/services/jobs/ErrorObject.h"
#include "app/services/jobs/JobRegistry.h"
#include "app/services/net/NetService.h"
#include "app/ui/net/NetModel.h"
#include "net/download/LocalDownloadIndex.h"

#include "services/net/ScriptedNetEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTranslator>

#include <benchmark/benchmark.h>

using namespace vorlane;
using namespace vorlane::test;
using namespace Qt::StringLiterals;

namespace {

// Answers any host and path with one fixed reference, so setting an output directory does not
// depend on a real grant.
struct GrantingEngine : ScriptedNetEngine {
    QString grantDirectory(const QString&, const QString&) override { return u"directory_bench"_s; }
};

// Ids are unique while titles and artists repeat: i = 10000 gives c10000, "Song 27" (10000 - 9973)
// and "Artist 48" (10000 - 32 * 311).
QJsonObject summary(int i)
{
    return { { u"providerId"_s, u"taviro"_s }, { u"chartId"_s, u"c%1"_s.arg(i) },
        { u"title"_s, u"Song %1"_s.arg(i % 9973) }, { u"artist"_s, u"Artist %1"_s.arg(i % 311) },
        { u"designer"_s, u"designer"_s }, { u"uploader"_s, u"up"_s },
        { u"levels"_s, QJsonArray { u"12"_s, u"13+"_s } }, { u"tags"_s, QJsonArray { u"stream"_s } },
        { u"uploadedAtUtc"_s, u"2024-05-01T10:00:00.000Z"_s }, { u"remoteVersion"_s, QJsonValue() } };
}

void processEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void BM_RefreshDownloadOf500(benchmark::State& state)
{
    GrantingEngine engine;
    JobRegistry registry;
    NetService service(registry, engine);
    ui::NetModel model(&service);
    QTemporaryDir out;
    model.setOutputDirectory(out.path());
    QStringList ids;
    for (int i = 0; i < 500; ++i)
        ids << u"c%1"_s.arg(i);
    model.startDownload(ids, false, false);
    // The task reaches the engine through the event loop, so events are run until it shows up. The
    // limit of 1,000 turns makes a download that never starts an error and not a hang.
    for (int turn = 0; turn < 1000 && engine.tasks.empty(); ++turn)
        processEvents();
    if (engine.tasks.empty()) {
        state.SkipWithError("the download did not start");
        return;
    }
    const ScriptedNetEngine::TaskPtr task = engine.tasks.front();
    // Index -1 stands for the task as a whole; the loop below then reports on items 0 to 499.
    ScriptedNetEngine::event(task, { -1, u"running"_s, u"download"_s, {}, {}, {} });
    for (int i = 0; i < 500; ++i) {
        // Byte counts travel as strings. They run from 0 to 49,900 of 100,000, so no item reaches
        // its total.
        const QJsonObject progress { { u"fileProgress"_s,
            QJsonObject { { u"bytesReceived"_s, QString::number(i * 100) }, { u"bytesTotal"_s, u"100000"_s } } } };
        ScriptedNetEngine::event(task, { i, u"running"_s, i % 2 ? u"track"_s : u"image"_s, {}, progress, {} });
    }
    // Delivers the queued events before the timing starts, leaving the loop with the refresh
    // itself.
    processEvents();
    for (auto _ : state)
        model.refreshDownloadProgress();
    benchmark::DoNotOptimize(model.progress());
    // The refresh read the whole job: 500 items, none finished.
    if (model.progressText() != "0/500"_L1)
        state.SkipWithError(qPrintable(u"unexpected progress "_s + model.progressText()));
}
BENCHMARK(BM_RefreshDownloadOf500)->Unit(benchmark::kMicrosecond);

void BM_LoadQueryResultsOf20000(benchmark::State& state)
{
    GrantingEngine engine;
    // The rows are built up front so that the engine's answers cost little inside the timed loop.
    // Row 5 of page 3 is number 3 * 200 + 5 = 605.
    QList<QJsonArray> pages;
    for (int page = 0; page < 100; ++page) {
        QJsonArray items;
        for (int i = 0; i < 200; ++i)
            items.append(summary(page * 200 + i));
        pages.append(items);
    }
    // The cursor is the page number as text. A missing cursor converts to 0, the first page; page
    // 98 names "99" as the next, and page 99 returns null, which ends the loading.
    engine.onCall = [&](const QString&, const QString&, const QJsonObject& payload) -> NetCallResult {
        const int page = payload.value(u"cursor"_s).toString().toInt();
        return { QJsonObject { { u"queryRef"_s, u"query_1"_s }, { u"items"_s, pages.at(page) },
                     { u"nextCursor"_s, page + 1 < pages.size() ? QJsonValue(QString::number(page + 1)) : QJsonValue() },
                     { u"matchedCount"_s, 20000 }, { u"completeness"_s, u"unknown"_s } },
            {} };
    };
    JobRegistry registry;
    NetService service(registry, engine);
    ui::NetModel model(&service);
    // This benchmark does not create the folder, so local downloads play no part in the figures.
    model.setOutputDirectory(QDir::tempPath() + u"/vorlane-bench-missing"_s);
    for (auto _ : state)
        model.loadQueryResults(u"query_1"_s);
    // Holds after any number of iterations only if a load replaces the rows; appending would give
    // 40,000 after two.
    if (model.resultCount() != 20000)
        state.SkipWithError("rows were not loaded");
}
BENCHMARK(BM_LoadQueryResultsOf20000)->Unit(benchmark::kMillisecond);

void BM_ScanOf1000Folders(benchmark::State& state)
{
    QTemporaryDir root;
    QHash<QString, QString> wanted;
    for (int i = 0; i < 1000; ++i) {
        const QString id = QString::number(i);
        const QString title = u"Song %1"_s.arg(i);
        // Folders are named like "Song 7 [7]", title and then id, and `wanted` maps the same id to
        // the same title.
        const QString folder = root.filePath(u"%1 [%2]"_s.arg(title, id));
        QDir().mkpath(folder);
        for (const char* name : { "maidata.txt", "track.mp3", "bg.jpg" }) {
            QFile file(folder + u'/' + QLatin1String(name));
            file.open(QIODevice::WriteOnly);
            file.write("x");
        }
        wanted.insert(id, title);
    }
    qsizetype found = 0;
    for (auto _ : state)
        found = net::scanLocalNetDownloads(root.path(), wanted).size();
    // `found` keeps the count of the last scan, so the check stays outside the timed loop.
    if (found != 1000)
        state.SkipWithError("folders were not all found");
}
BENCHMARK(BM_ScanOf1000Folders)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The texts a user reads: without a catalogue every row text would be its id.
    QTranslator english;
    // Installing needs the application object, and does not take ownership: `english` has to live
    // until the benchmarks are done.
    if (!english.load(u":/i18n/en_US.qm"_s) || !QCoreApplication::installTranslator(&english))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
