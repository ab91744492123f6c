// The batch download worker on a thread of its own against our local chart
// service: rows, retries, ZIP files, the pause on a block, cancel and the logs.
#include "net/NetBatchDownloadWorker.h"

#include "BatchWorkerHarness.h"
#include "NetTestSupport.h"
#include "support/LocalChartService.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"
#include "support/ZipReadBack.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::net;
using namespace vorlane::test;
using namespace Qt::StringLiterals;

namespace {

// Each test runs a NetBatchDownloadWorker to its end against a LocalChartService and then compares
// what it emitted, what it wrote below the output root and what the service was asked for. The
// fixture's run() configures the worker, attaches the recorders and hands it to runOnThread; the
// results land in the shared emitted and end members. The cases go from empty and unselected
// queues through name clashes, retries, a block and a cancel, and the last one checks the speed
// texts without a thread.
struct Finished {
    // Starts at -1, which no count can be, so a run that never emitted finished is not mistaken
    // for one with zero successes.
    int succeeded = -1;
    int failed = -1;
    bool paused = false;
    bool canceled = false;
};

class NetBatchDownloadWorkerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(service.start()); }

    // The item's title is set apart from the chart's own title in the service; the tests pass the
    // same text for both, since folder and status names are checked against it.
    NetBatchDownloadRow row(const QString& id, const QString& title, bool selected = true)
    {
        NetBatchDownloadRow r;
        r.item.id = id;
        r.item.title = title;
        r.selected = selected;
        return r;
    }
    void addCharts(const QList<std::pair<QString, QString>>& charts)
    {
        for (const auto& [id, title] : charts)
            service.addChart(LocalChartService::sampleChart(id, title));
    }
    // Records every signal as "rowStatus 0 text", "progress 1", "summary text", "log text".
    void record(NetBatchDownloadWorker& worker)
    {
        // Direct delivery runs the lambda inside the emit, on the emitting thread. Lines are
        // therefore kept in emit order and none is still waiting in an event queue when the run
        // ends.
        QObject::connect(
            &worker, &NetBatchDownloadWorker::rowStatus, &worker,
            [this](int row, const QString& status) { emitted.add(u"rowStatus %1 %2"_s.arg(row).arg(status)); },
            Qt::DirectConnection);
        QObject::connect(
            &worker, &NetBatchDownloadWorker::progress, &worker,
            [this](int completed) { emitted.add(u"progress %1"_s.arg(completed)); }, Qt::DirectConnection);
        QObject::connect(
            &worker, &NetBatchDownloadWorker::summary, &worker,
            [this](const QString& text) { emitted.add(u"summary "_s + text); }, Qt::DirectConnection);
        QObject::connect(
            &worker, &NetBatchDownloadWorker::log, &worker, [this](const QString& text) { emitted.add(u"log "_s + text); },
            Qt::DirectConnection);
        QObject::connect(
            &worker, &NetBatchDownloadWorker::finished, &worker,
            [this](int succeeded, int failed, bool paused, bool canceled) {
                // Written without a lock on the emitting thread; the tests read it only after
                // run() has returned.
                end = { succeeded, failed, paused, canceled };
            },
            Qt::DirectConnection);
    }
    // Builds a new worker for each call, while cancel, emitted and end belong to the fixture. The
    // whileRunning callback may come before the worker has reached the point of interest, so it
    // should test a condition before it acts.
    bool run(const QList<NetBatchDownloadRow>& rows, bool zip, const std::function<void()>& whileRunning = {})
    {
        NetBatchDownloadWorker worker;
        worker.setRows(rows);
        worker.setOutputRoot(root);
        worker.setZip(zip);
        // The worker gets a pointer to the fixture's flag, which outlives it because the worker is
        // local to this function.
        worker.setCancelFlag(&cancel);
        worker.setBaseUrl(service.baseUrl());
        // The recorders must be attached before the thread starts, or the opening log line would
        // be lost.
        record(worker);
        return runOnThread(worker, whileRunning);
    }

    ScopedCatalogue english;
    ShortBatchTiming timing;
    LocalChartService service;
    QTemporaryDir dir;
    // Depends on dir, which has to stay declared above it because members are initialised in
    // declaration order. The folder does not exist yet; a run that saves files has to create it.
    QString root = dir.filePath(u"out/charts"_s);
    // Atomic because the test thread sets it while the worker's thread reads it.
    std::atomic<bool> cancel { false };
    EmittedLog emitted;
    Finished end;
};

// No row means no progress and no summary signal. With nothing transferred the average has no
// value and shows as "-".
TEST_F(NetBatchDownloadWorkerTest, AnEmptyQueueOnlyLogsItsStartAndEnd)
{
    ASSERT_TRUE(run({}, false));
    EXPECT_EQ(emitted.lines(),
        (QStringList { u"log Background download thread started."_s,
            u"log Queue complete: 0 succeeded, 0 failed, network total 0 bytes, average -."_s }));
    EXPECT_EQ(end.succeeded, 0);
    EXPECT_EQ(end.failed, 0);
    EXPECT_FALSE(end.paused);
    EXPECT_FALSE(end.canceled);
}

// ZIP is switched on here to show that it changes nothing for unselected rows: they get a status
// but no progress step, count as neither success nor failure, and cause no request.
TEST_F(NetBatchDownloadWorkerTest, UnselectedRowsAreOnlyMarked)
{
    ASSERT_TRUE(run({ row(u"1"_s, u"A"_s, false), row(u"2"_s, u"B"_s, false) }, true));
    EXPECT_EQ(emitted.lines(),
        (QStringList { u"log Background download thread started."_s, u"rowStatus 0 Not selected"_s,
            u"rowStatus 1 Not selected"_s,
            u"log Queue complete: 0 succeeded, 0 failed, network total 0 bytes, average -."_s }));
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(NetBatchDownloadWorkerTest, ChartsLandInFoldersAndZipFilesThatNeverOverwriteEachOther)
{
    // Two charts with one title provoke the name clash. Folder names carry the chart id, "Song
    // [1]" and "Song [2]", so they differ by themselves; ZIP names use the title alone, so the
    // second one becomes "Song (2).zip".
    addCharts({ { u"1"_s, u"Song"_s }, { u"2"_s, u"Song"_s } });
    ASSERT_TRUE(run({ row(u"1"_s, u"Song"_s), row(u"2"_s, u"Song"_s) }, true));
    EXPECT_EQ(end.succeeded, 2);
    EXPECT_EQ(end.failed, 0);
    EXPECT_FALSE(end.paused);

    const QString zipA = QDir(root).filePath(u"Song.zip"_s);
    const QString zipB = QDir(root).filePath(u"Song (2).zip"_s);
    for (const auto& [id, zip] : { std::pair { u"1"_s, zipA }, std::pair { u"2"_s, zipB } }) {
        SCOPED_TRACE(id.toStdString());
        const LocalChartService::Chart chart = LocalChartService::sampleChart(id, u"Song"_s);
        const QString folder = QDir(root).filePath(u"Song [%1]"_s.arg(id));
        EXPECT_EQ(readFileBytes(folder + "/track.mp3"_L1), chart.track);
        EXPECT_EQ(readFileBytes(folder + "/bg.jpg"_L1), chart.image);
        EXPECT_EQ(readFileBytes(folder + "/maidata.txt"_L1), chart.chartText);
        const ZipReadBack archive = readZipArchive(zip);
        ASSERT_TRUE(archive.opened);
        // The archive keeps the download order, which is why entry 2 below is maidata.txt.
        EXPECT_EQ(archive.names(), (QStringList { u"track.mp3"_s, u"bg.jpg"_s, u"maidata.txt"_s }));
        for (const ZipReadBackEntry& entry : archive.entries)
            EXPECT_TRUE(entry.crcMatches) << entry.name.toStdString();
        // value(2) yields an empty entry when the archive is too short, so a missing file fails
        // the comparison instead of reading out of range.
        EXPECT_EQ(archive.entries.value(2).data, chart.chartText);
    }

    EXPECT_EQ(emitted.with(u"rowStatus 0 "_s),
        (QStringList { u"Downloading..."_s, u"Downloading: track.mp3"_s, u"Downloading: bg.jpg"_s,
            u"Downloading: maidata.txt"_s, u"Packaging ZIP..."_s, u"Done (folder + ZIP)"_s }));
    EXPECT_EQ(emitted.with(u"summary "_s), (QStringList { u"Downloading: Song"_s, u"Downloading: Song"_s }));
    EXPECT_EQ(emitted.with(u"progress "_s), (QStringList { u"1"_s, u"2"_s }));
    const QStringList logs = emitted.with(u"log "_s);
    // Index 0 holds the line about the thread's start, so the first chart's lines begin at 1.
    EXPECT_EQ(logs.value(1), u"Start chart: Song [1]"_s);
    EXPECT_EQ(logs.value(2), u"Download resource: chart=1 resource=track attempt=1"_s);
    EXPECT_TRUE(logs.value(3).startsWith(u"Resource result: track HTTP=200 bytes=2052 elapsed="_s))
        << logs.value(3).toStdString();
    const QString folderA = QDir(root).filePath(u"Song [1]"_s);
    EXPECT_TRUE(logs.contains(u"Chart complete: Song -> "_s + folderA));
    const QStringList zipped = logs.filter(u"ZIP package: "_s);
    ASSERT_EQ(zipped.size(), 2);
    EXPECT_TRUE(zipped[0].startsWith(u"ZIP package: %1 -> %2 ("_s.arg(folderA, zipA))) << zipped[0].toStdString();
    // The track's 2052 bytes, the image's 520 and the chart text. The text's length is asked of
    // the sample itself, so a change to its wording does not break the sum. Packing the ZIP adds
    // nothing to the total.
    const qint64 perChart = 2052 + 520 + LocalChartService::sampleChart(u"1"_s, u"Song"_s).chartText.size();
    EXPECT_EQ(logs.filter(u"Chart speed summary: Song total=%1 bytes network="_s.arg(perChart)).size(), 2);
    const qint64 total = 2 * perChart;
    EXPECT_TRUE(logs.last().startsWith(u"Queue complete: 2 succeeded, 0 failed, network total %1 bytes, average "_s.arg(total)))
        << logs.last().toStdString();
}

TEST_F(NetBatchDownloadWorkerTest, FailedResourcesAreRetriedThreeTimesAndFailOnlyTheirChart)
{
    addCharts({ { u"1"_s, u"Retried"_s }, { u"2"_s, u"Broken"_s }, { u"3"_s, u"After"_s } });
    const LocalHttpServer::Response error = reply(500, "oops", "text/plain");
    // Two one-time errors are used up in turn, so attempts one and two fail and the third gets the
    // real image. That gives the two "Retrying" texts expected for row 0.
    service.scriptPathOnce("/maichart/1/image", error);
    service.scriptPathOnce("/maichart/1/image", error);
    // Unlike the one-time script this one stays, so every attempt for chart 2's track fails.
    service.scriptPath("/maichart/2/track", error);
    // A file where chart 4's folder would go: that folder cannot be made.
    writeFileBytes(QDir(root).filePath(u"Blocked [4]"_s), "file");
    ASSERT_TRUE(run({ row(u"1"_s, u"Retried"_s), row(u"2"_s, u"Broken"_s), row(u"4"_s, u"Blocked"_s),
                        row(u"3"_s, u"After"_s) },
        false));
    // Charts 1 and 3 succeed; chart 2 runs out of attempts and chart 4 has no folder. Neither
    // failure keeps the rows after it from running.
    EXPECT_EQ(end.succeeded, 2);
    EXPECT_EQ(end.failed, 2);

    EXPECT_EQ(emitted.with(u"rowStatus 0 "_s),
        (QStringList { u"Downloading..."_s, u"Downloading: track.mp3"_s, u"Downloading: bg.jpg"_s,
            u"Retrying: bg.jpg"_s, u"Retrying: bg.jpg"_s, u"Downloading: maidata.txt"_s, u"Done (folder)"_s }));
    const QStringList broken = emitted.with(u"rowStatus 1 "_s);
    // The text follows each failed attempt, the last included, so three requests give three of
    // them before the row turns to "Failed".
    EXPECT_EQ(broken.count(u"Retrying: track.mp3"_s), 3);
    EXPECT_TRUE(broken.last().startsWith(u"Failed: HTTP 500: "_s)) << broken.last().toStdString();
    EXPECT_EQ(service.requestsTo("/maichart/2/track").size(), 3);
    // The track comes first, and once it has failed for good the chart's other files are not
    // requested.
    EXPECT_TRUE(service.requestsTo("/maichart/2/image?fullImage=true").isEmpty());
    EXPECT_EQ(emitted.with(u"rowStatus 2 "_s), (QStringList { u"Downloading..."_s, u"Failed: Could not create chart folder."_s }));
    EXPECT_TRUE(service.requestsTo("/maichart/4/track").isEmpty());
    EXPECT_EQ(emitted.with(u"rowStatus 3 "_s).last(), u"Done (folder)"_s);
    // Progress counts finished rows, failed ones too.
    EXPECT_EQ(emitted.with(u"progress "_s), (QStringList { u"1"_s, u"2"_s, u"3"_s, u"4"_s }));
    const QStringList logs = emitted.with(u"log "_s);
    EXPECT_TRUE(logs.contains(u"Download resource: chart=2 resource=track attempt=3"_s));
    EXPECT_FALSE(logs.contains(u"Download resource: chart=2 resource=track attempt=4"_s));
    // A chart that never reached the service has no timings and no speed summary.
    EXPECT_TRUE(logs.filter(u"Chart speed summary: Blocked "_s).isEmpty());
    EXPECT_TRUE(logs.last().startsWith(u"Queue complete: 2 succeeded, 2 failed, network total "_s));
}

TEST_F(NetBatchDownloadWorkerTest, ABlockPausesTheWholeQueue)
{
    addCharts({ { u"1"_s, u"A"_s }, { u"2"_s, u"B"_s }, { u"3"_s, u"C"_s }, { u"4"_s, u"D"_s } });
    // A 403 is treated as a block of the client and not as a fault of one chart: it is not
    // retried, and going on would only meet the same block.
    service.scriptPath("/maichart/3/track", reply(403, "denied", "text/plain"));
    ASSERT_TRUE(run({ row(u"1"_s, u"A"_s), row(u"9"_s, u"Skipped"_s, false), row(u"2"_s, u"B"_s),
                        row(u"3"_s, u"C"_s), row(u"4"_s, u"D"_s) },
        false));
    EXPECT_EQ(end.succeeded, 2);
    // The blocked row is neither failed nor completed. Progress stays at 2 for the two charts
    // before it, and the row after it gets no status at all.
    EXPECT_EQ(end.failed, 0);
    EXPECT_TRUE(end.paused);
    EXPECT_FALSE(end.canceled);
    EXPECT_EQ(emitted.with(u"progress "_s), (QStringList { u"1"_s, u"2"_s }));
    EXPECT_EQ(emitted.with(u"rowStatus 3 "_s),
        (QStringList { u"Downloading..."_s, u"Downloading: track.mp3"_s, u"Paused"_s }));
    EXPECT_TRUE(emitted.with(u"rowStatus 4 "_s).isEmpty());
    EXPECT_EQ(service.requestsTo("/maichart/3/track").size(), 1);
    EXPECT_TRUE(service.requestsTo("/maichart/4/track").isEmpty());
    EXPECT_EQ(emitted.with(u"log "_s).last(), u"Queue paused: Net/Cloudflare blocked a request."_s);
}

TEST_F(NetBatchDownloadWorkerTest, ACancelEndsTheQueueWithoutAWordForTheRow)
{
    addCharts({ { u"1"_s, u"A"_s }, { u"2"_s, u"B"_s } });
    LocalHttpServer::Response stall;
    stall.stall = true;
    service.scriptPath("/maichart/2/track", stall);
    ASSERT_TRUE(run({ row(u"1"_s, u"A"_s), row(u"2"_s, u"B"_s) }, false, [this] {
        // Waiting for the request to arrive makes sure that chart 1 is done and chart 2 is in the
        // middle of its transfer when the flag goes up.
        if (!service.requestsTo("/maichart/2/track").isEmpty())
            cancel = true;
    }));
    EXPECT_EQ(end.succeeded, 1);
    EXPECT_TRUE(end.canceled);
    EXPECT_FALSE(end.paused);
    // The cancelled row keeps its last status, and it adds no progress step and no failure.
    EXPECT_EQ(emitted.with(u"rowStatus 1 "_s), (QStringList { u"Downloading..."_s, u"Downloading: track.mp3"_s }));
    EXPECT_EQ(emitted.with(u"progress "_s), (QStringList { u"1"_s }));
    EXPECT_EQ(emitted.with(u"log "_s).last(), u"Queue canceled: 1 succeeded, 0 failed."_s);
    // An interrupted transfer must not leave a file under the final name, where it would pass for
    // a complete track.
    EXPECT_FALSE(QFile::exists(QDir(root).filePath(u"B [2]/track.mp3"_s)));
}

TEST(NetBatchDownloadSpeed, SpeedTextsAndTheSlowestResource)
{
    // The unit changes at exactly 1 MiB per second. One byte less stays in KiB and is rounded up
    // to 1024.0. Zero bytes or zero milliseconds give "-", which also keeps the division away from
    // zero.
    const struct {
        qint64 bytes;
        qint64 ms;
        const char* text;
    } speeds[] = {
        { 1048576, 1000, "1.00 MiB/s" },
        { 1048575, 1000, "1024.0 KiB/s" },
        { 0, 10, "-" },
        { 10, 0, "-" },
        { 5242880, 2000, "2.50 MiB/s" },
        { 512, 1000, "0.5 KiB/s" },
    };
    for (const auto& s : speeds)
        EXPECT_EQ(formatTransferSpeed(s.bytes, s.ms), QString::fromLatin1(s.text)) << s.bytes << " " << s.ms;

    const ScopedCatalogue english;
    NetBatchDownloadWorker worker;
    QStringList logs;
    QObject::connect(&worker, &NetBatchDownloadWorker::log, [&logs](const QString& line) { logs << line; });
    // Without timings there is nothing to sum up, so no line is logged.
    worker.logChartSpeedSummary(u"Song"_s, {});
    EXPECT_TRUE(logs.isEmpty());
    // The sums are 3000000 + 1000 + 200 = 3001200 bytes and 900 + 900 + 100 = 1900 ms, about
    // 1579579 bytes per second or 1.51 MiB/s. Slowest means the longest time, not the lowest
    // speed; track and image tie at 900 ms and the earlier one is named.
    worker.logChartSpeedSummary(u"Song"_s,
        { { u"track.mp3"_s, 3000000, 900 }, { u"bg.jpg"_s, 1000, 900 }, { u"maidata.txt"_s, 200, 100 } });
    EXPECT_EQ(logs,
        QStringList { u"Chart speed summary: Song total=3001200 bytes network=1900ms avg=1.51 MiB/s slowest=track.mp3/900ms"_s });
}

} // namespace
