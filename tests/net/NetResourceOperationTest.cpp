/*
 * Runs download and preview tasks against a chart service on the local host and checks what
 * reaches the wire, the disk, the event stream and the final summary; a second group of tests
 * calls the publication step directly on hand-made staging folders. A fixture wires the service, a
 * counting transport and a provider whose clock the test sets, and its helpers build payloads, run
 * a task to its end and read back the results. Timings are shared static state, so the fixture
 * resets them when it is made and when it goes, and a test sets its own only after making one.
 * Paths scripted on the service leave out the /api3/api prefix that recorded paths carry.
 */
#include "common/Logging.h"
#include "net/ChartPublication.h"
#include "net/NetHttpTransport.h"
#include "net/NetProvider.h"
#include "net/NetResourceOperation.h"

#include "NetTaskRunner.h"
#include "NetTestSupport.h"
#include "support/FullDisk.h"
#include "support/LocalChartService.h"
#include "support/LogTail.h"
#include "support/TestSupport.h"
#include "support/ZipReadBack.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vorlane;
using namespace vorlane::net;
using namespace vorlane::test;
using namespace Qt::StringLiterals;

namespace {

// The owner of the directory grant, the listed charts and the previews in these tests; host_b
// stands in as the other principal wherever a ref or grant must be refused to a stranger.
const QString principal = u"host_a"_s;

// The real transport, counting the transfers at once and keeping each descriptor.
class CountingTransport : public NetTransportPort {
public:
    CancelFunction request(NetHttpRequest request, FinishedFunction onFinished, ProgressFunction onProgress) override
    {
        // The request is recorded before it is handed on, so requests holds the order of sending,
        // and its size is exact even before an answer comes.
        requests << request;
        // Counted before the inner call, so a transfer is already in the peak should its answer
        // come at once.
        peak = std::max(peak, ++inFlight);
        // The path is copied out here because the request is moved into the inner transport below.
        const QString path = request.url.path();
        return inner.request(
            std::move(request),
            [this, path, onFinished = std::move(onFinished)](NetHttpResponse response) {
                // The count drops before onFinished runs: that callback may start the next
                // transfer, and the finished one would otherwise still count and push peak one too
                // high.
                --inFlight;
                if (response.cancelled)
                    cancelled << path;
                onFinished(std::move(response));
            },
            std::move(onProgress));
    }
    void releaseSession(const QString& key) override { inner.releaseSession(key); }

    // Passes requests on to the network unless answerOnce has set a reply for the path; such a
    // reply is given without the service seeing a request.
    ScriptedTransport inner;
    QList<NetHttpRequest> requests;
    QStringList cancelled; // paths of the transfers that ended cancelled
    int inFlight = 0;
    int peak = 0;
};

// Member order matters: members are destroyed in reverse, so the provider goes before the clock
// value, the transport and the service it uses.
struct Fixture {
    LocalChartService service;
    CountingTransport transport;
    qint64 now = 0;
    std::unique_ptr<NetProvider> provider;
    QTemporaryDir top;
    QString out;
    QString grant;

    Fixture()
    {
        EXPECT_TRUE(service.start());
        // The service is started first, as its base URL is taken here. The clock lambda reads now,
        // which starts at 0 and moves only when a test moves it, so expiry needs no waiting.
        provider = std::make_unique<NetProvider>(transport, nullptr, service.baseUrl(), [this] { return now; });
        out = top.filePath(u"out"_s);
        QDir().mkpath(out);
        grant = provider->grantDirectory(principal, out);
        // Drops whatever an earlier test set, then shortens only the pause between charts; every
        // other timing stays at its default, which the first test checks on the requests.
        NetResourceOperation::timing() = {};
        NetResourceOperation::timing().nextChartDelayMs = 10;
    }
    // The timings outlive the fixture, so they are put back even when a failed ASSERT leaves the
    // test early.
    ~Fixture() { NetResourceOperation::timing() = {}; }

    // A chart the service serves and the principal has found, so its title is known.
    void addListedChart(const QString& id, const QString& title)
    {
        service.addChart(LocalChartService::sampleChart(id, title));
        NetChartListItem listed;
        listed.id = id;
        listed.title = title;
        listed.timestamp = QDateTime::currentDateTimeUtc();
        // Ties the title to the principal. A chart that is only served, without this step, gets a
        // folder named after its id.
        provider->registerQueryResults(principal, { listed }, 0);
    }

    // Gives a complete payload with the defaults the tests lean on: video wanted, no zip, a
    // conflict is a failure, and a declared-empty chart is accepted.
    QJsonObject download(const QStringList& ids, QJsonObject extra = {}) const
    {
        QJsonObject payload {
            { u"providerId"_s, u"taviro"_s },
            { u"chartIds"_s, QJsonArray::fromStringList(ids) },
            { u"destination"_s, QJsonObject { { u"kind"_s, u"directory_grant"_s }, { u"grantRef"_s, grant } } },
            { u"includeVideo"_s, true },
            { u"createZip"_s, false },
            { u"zipMode"_s, u"downloaded_resources"_s },
            { u"conflictPolicy"_s, u"fail"_s },
            { u"emptyChartPolicy"_s, u"allow_declared_empty"_s },
        };
        // Inserted last, so a key in extra replaces the default of the same name: { createZip:
        // true } changes that one field and leaves the other seven alone.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            payload.insert(it.key(), it.value());
        return payload;
    }
    NetTaskRequest task(const QString& operation, const QJsonObject& payload, int items = 0) const
    {
        QStringList itemIds;
        // Item ids follow the order of the chart ids, so itemIndex 0 in an event is the first
        // chart asked for.
        for (int i = 0; i < items; ++i)
            itemIds << u"item_%1"_s.arg(i);
        return { principal, operation, payload, itemIds };
    }
    // Turns the event loop until the task reports its result, at most 30 seconds. An empty code()
    // on the returned run means the task itself went through, even if single charts failed.
    TaskRun run(const QStringList& ids, const QJsonObject& extra = {})
    {
        TaskRun r(*provider, task(u"net.downloads.create"_s, download(ids, extra), int(ids.size())));
        EXPECT_TRUE(r.wait(30000));
        return r;
    }
    TaskRun preview(const QString& id, QJsonObject extra = {})
    {
        // A preview has no destination and no item ids; its files go below the provider's own
        // preview root.
        QJsonObject payload { { u"providerId"_s, u"taviro"_s }, { u"chartId"_s, id }, { u"remoteVersion"_s, u""_s },
            { u"forceRefresh"_s, false }, { u"includeVideo"_s, true } };
        for (auto it = extra.begin(); it != extra.end(); ++it)
            payload.insert(it.key(), it.value());
        TaskRun r(*provider, task(u"net.previews.prepare"_s, payload));
        EXPECT_TRUE(r.wait(30000));
        return r;
    }
    // Lists the chart resources asked of the service, in the order it recorded them and with their
    // query, and leaves out listing requests.
    QStringList resourcePaths() const
    {
        QStringList paths;
        for (const auto& r : service.requests()) {
            // The prefix /api3/api/maichart/ is 19 characters long, so
            // /api3/api/maichart/abc/track becomes abc/track.
            if (r.path.startsWith("/api3/api/maichart/") && !r.path.startsWith("/api3/api/maichart/list"))
                paths << QString::fromUtf8(r.path.mid(19));
        }
        return paths;
    }
    QStringList outEntries() const
    {
        // Hidden brings in staging folders, whose names start with a dot, and System brings in
        // dangling links, so an empty list means that nothing at all was left behind.
        return QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    }
};

// Reads the counts of the task's summary. The result is dereferenced, so the run must have
// finished.
QJsonObject counts(const TaskRun& run)
{
    return run.state->result->result.toObject().value("counts"_L1).toObject();
}

// Hashes with the system's sha256sum program, so the manifest's digests are checked against an
// independent implementation. The first 64 characters of its output are the hex digest; the file
// name follows them.
QString sha256sum(const QString& path)
{
    QProcess process;
    process.start(u"sha256sum"_s, { path });
    process.waitForFinished();
    return QString::fromLatin1(process.readAllStandardOutput().left(64));
}

// Gives name and compression method in archive order, so comparing lists checks the order of
// packing too.
QList<QPair<QString, int>> zipEntries(const QString& path)
{
    QList<QPair<QString, int>> entries;
    for (const vorlane::test::ZipReadBackEntry& entry : vorlane::test::readZipArchive(path).entries)
        entries.append({ entry.name, int(entry.method) });
    return entries;
}

LocalHttpServer::Response status(int code, const QByteArray& type = "text/plain")
{
    return reply(code, "nope", type);
}

} // namespace

TEST(NetResourceOperation, DownloadsIntoATitleFolderWithManifestAndZip)
{
    // A umask that leaves a new folder readable to others, so a private one shows.
    const mode_t umaskBefore = ::umask(022);
    // The umask belongs to the whole process, so the guard restores it even when an ASSERT ends
    // the test early.
    const auto restoreUmask = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
    Fixture f;
    f.service.addChart(LocalChartService::sampleChart(u"abc"_s, u"../../evil"_s, true));
    NetChartListItem listed;
    listed.id = u"abc"_s;
    // A title with path separators must still give one folder name inside the destination:
    // ../../evil becomes .._.._evil, followed by the id in brackets.
    listed.title = u"../../evil"_s;
    // The hash of the listing is what the manifest later gives as remoteVersion.
    listed.hash = u"v1"_s;
    listed.timestamp = QDateTime::currentDateTimeUtc();
    f.provider->registerQueryResults(principal, { listed }, 0);
    LocalHttpServer::Response track = reply(200, LocalChartService::sampleChart(u"abc"_s, {}).track, "audio/mpeg");
    // A file name suggested by the server must have no effect: the track is expected as track.mp3
    // inside the chart's folder.
    track.headers.append({ QByteArray("Content-Disposition"), QByteArray("attachment; filename=../../x") });
    // Sent in small, delayed pieces, the track is still in flight while the other resources are
    // fetched, which lets the peak of two be reached and progress be reported.
    track.chunkBytes = 512;
    track.chunkDelayMs = 20;
    f.service.scriptPath("/maichart/abc/track", track);

    const TaskRun run = f.run({ u"abc"_s }, { { u"createZip"_s, true } });
    ASSERT_EQ(run.code(), QString());
    // This is the order of sending, with the video second. The manifest below has its own order,
    // with the video last.
    EXPECT_EQ(f.resourcePaths(),
        (QStringList { u"abc/track"_s, u"abc/video"_s, u"abc/image?fullImage=true"_s, u"abc/chart"_s }));
    EXPECT_EQ(f.transport.peak, 2);
    for (const NetHttpRequest& request : f.transport.requests) {
        // The fixture leaves these timings at their defaults, so the plain values are expected
        // here.
        EXPECT_EQ(request.timeoutMs, 10000);
        EXPECT_EQ(request.initialTimeoutMs, 15000);
        // The chart text is capped at 16 MiB (16 * 1024 * 1024 bytes) and every other resource at
        // 4 GiB. path() holds no query, so the test on the ending works for the image as well.
        EXPECT_EQ(request.maxBytes, request.url.path().endsWith("/chart"_L1) ? 16777216 : 4294967296LL);
        EXPECT_EQ(request.headers.value(0).second, f.service.server().url(u"/"_s).toString().toUtf8());
    }

    const QString folder = f.out + "/.._.._evil [abc]"_L1;
    EXPECT_EQ(f.outEntries(), QStringList { u".._.._evil [abc]"_s });
    // The parent holds nothing but out, so neither the title nor the server's file name led to a
    // write outside the destination.
    EXPECT_EQ(QDir(f.top.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { u"out"_s });
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
        (QStringList { u"bg.jpg"_s, u"download.zip"_s, u"maidata.txt"_s, u"manifest.json"_s, u"pv.mp4"_s,
            u"track.mp3"_s }));

    QFile manifestFile(folder + "/manifest.json"_L1);
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    const QByteArray manifestText = manifestFile.readAll();
    // The four spaces before the key show that the manifest is written indented, which parsing
    // alone would not tell.
    EXPECT_TRUE(manifestText.contains("\n    \"chartId\": \"abc\""));
    const QJsonObject manifest = QJsonDocument::fromJson(manifestText).object();
    EXPECT_EQ(manifest.keys(),
        (QStringList { u"chartId"_s, u"providerId"_s, u"remoteVersion"_s, u"resources"_s }));
    EXPECT_EQ(manifest.value("remoteVersion"_L1).toString(), u"v1"_s);
    const QJsonArray resources = manifest.value("resources"_L1).toArray();
    ASSERT_EQ(resources.size(), 4);
    // The fixed manifest order, whichever transfer finished first. Other tests rely on it when
    // they take the chart at index 2 or the video as the last entry.
    const QStringList kinds { u"track"_s, u"image"_s, u"chart"_s, u"video"_s };
    for (int i = 0; i < 4; ++i) {
        const QJsonObject entry = resources[i].toObject();
        EXPECT_EQ(entry.value("kind"_L1).toString(), kinds[i]);
        const QString file = folder + u'/' + entry.value("relativeName"_L1).toString();
        // Sizes are decimal strings, not JSON numbers; toString() on a number would give an empty
        // string and fail the comparison.
        EXPECT_EQ(entry.value("bytes"_L1).toString(), QString::number(QFileInfo(file).size()));
        EXPECT_EQ(entry.value("sha256"_L1).toString(), sha256sum(file));
    }
    EXPECT_EQ(resources[0].toObject().value("contentType"_L1).toString(), u"audio/mpeg"_s);
    // The zip holds the four resources without manifest.json. Media files are stored as they are
    // and only the chart text is deflated.
    EXPECT_EQ(zipEntries(folder + "/download.zip"_L1),
        (QList<QPair<QString, int>> { { u"track.mp3"_s, vorlane::test::kZipStored },
            { u"bg.jpg"_s, vorlane::test::kZipStored }, { u"maidata.txt"_s, vorlane::test::kZipDeflated },
            { u"pv.mp4"_s, vorlane::test::kZipStored } }));

    const QJsonObject result = run.object();
    EXPECT_EQ(counts(run).value("succeeded"_L1).toInt(), 1);
    EXPECT_EQ(counts(run).value("pending"_L1).toInt(), 0);
    const QJsonArray folders = result.value("directoryArtifacts"_L1).toArray();
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders[0].toObject().value("displayName"_L1).toString(), u".._.._evil [abc]"_s);
    // A folder's ref resolves to its path for the principal that ran the task, and to nothing for
    // another principal.
    EXPECT_EQ(f.provider->resolveArtifactRef(principal, folders[0].toObject().value("artifactRef"_L1).toString()),
        folder);
    EXPECT_TRUE(f.provider->resolveArtifactRef(u"host_b"_s, folders[0].toObject().value("artifactRef"_L1).toString())
                    .isEmpty());
    const QJsonObject zip = result.value("zipArtifacts"_L1).toArray().first().toObject();
    EXPECT_EQ(zip.value("contentType"_L1).toString(), u"application/zip"_s);
    EXPECT_EQ(zip.value("bytes"_L1).toString(), QString::number(QFileInfo(folder + "/download.zip"_L1).size()));
    // Unlike the folder's ref, the zip's ref gives no path here, even to its owner.
    EXPECT_TRUE(f.provider->resolveArtifactRef(principal, zip.value("artifactRef"_L1).toString()).isEmpty());

    // The item events: start, progress, publish, done.
    QStringList states;
    for (const NetTaskEvent& e : run.state->events) {
        EXPECT_EQ(e.itemIndex, 0);
        // Runs of the same state and phase are folded into one entry, since the number of progress
        // events depends on how the data arrives.
        if (states.isEmpty() || states.last() != e.state + u'/' + e.phase)
            states << e.state + u'/' + e.phase;
    }
    EXPECT_EQ(states.first(), u"running/download"_s);
    EXPECT_TRUE(states.contains(u"running/track"_s));
    EXPECT_EQ(states.mid(states.size() - 2), (QStringList { u"running/publish"_s, u"succeeded/complete"_s }));
    // The closing event carries both artifacts, the folder and the zip.
    EXPECT_EQ(run.state->events.last().artifacts.size(), 2);
    // Event 0 only announces the start, so event 1 is the first that carries progress details.
    const QJsonObject progress = run.state->events.at(1).details;
    EXPECT_TRUE(progress.value("bytesReceived"_L1).isString());
    EXPECT_EQ(progress.value("attempt"_L1).toInt(), 1);

    // The published folder is the user's, as one made beside it, though its
    // staging folder was private.
    const QString made = f.top.filePath(u"made"_s);
    ASSERT_TRUE(QDir().mkdir(made));
    EXPECT_EQ(QFileInfo(folder).permissions(), QFileInfo(made).permissions());

    // The older three-file zip leaves the video out, which the folder still holds.
    f.service.addChart(LocalChartService::sampleChart(u"def"_s, u"Triplet"_s, true));
    const TaskRun triplet = f.run({ u"def"_s }, { { u"createZip"_s, true }, { u"zipMode"_s, u"legacy_triplet"_s } });
    ASSERT_EQ(triplet.code(), QString());
    const QString tripletFolder = f.out + "/def [def]"_L1;
    EXPECT_TRUE(QFileInfo::exists(tripletFolder + "/pv.mp4"_L1));
    EXPECT_EQ(zipEntries(tripletFolder + "/download.zip"_L1),
        (QList<QPair<QString, int>> { { u"track.mp3"_s, vorlane::test::kZipStored },
            { u"bg.jpg"_s, vorlane::test::kZipStored }, { u"maidata.txt"_s, vorlane::test::kZipDeflated } }));
}

TEST(NetResourceOperation, FailureTable)
{
    Fixture f;
    // All five are listed up front, but each run names only the ids it needs, so the failures of
    // the first run cannot disturb the second.
    for (const QString& id : { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s })
        f.addListedChart(id, u"Song %1"_s.arg(id));

    // 1: no video (404) succeeds; 2: track 404 fails at once; 3: chart as an HTML page fails.
    f.service.scriptPath("/maichart/2/track", status(404));
    f.service.scriptPath("/maichart/3/chart", reply(200, "<html><body>hi</body></html>", "text/html; charset=utf-8"));
    const TaskRun run = f.run({ u"1"_s, u"2"_s, u"3"_s });
    // Charts that fail are reported in the events and counts; the task as a whole still ends
    // without an error code.
    EXPECT_EQ(run.code(), QString());
    EXPECT_EQ(counts(run).value("succeeded"_L1).toInt(), 1);
    EXPECT_EQ(counts(run).value("failed"_L1).toInt(), 2);
    EXPECT_EQ(counts(run).value("total"_L1).toInt(), 3);
    // A 404 is final: the track is asked for once, whereas the 503 further down is retried.
    EXPECT_EQ(f.resourcePaths().count(u"2/track"_s), 1);
    const QJsonArray resources
        = run.object().value("manifests"_L1).toArray().first().toObject().value("resources"_L1).toArray();
    // A missing video is recorded as absent, with no name, size or digest, and does not fail the
    // chart.
    EXPECT_EQ(resources.last().toObject(), (QJsonObject { { u"kind"_s, u"video"_s }, { u"state"_s, u"absent"_s } }));
    EXPECT_EQ(f.outEntries(), QStringList { u"Song 1 [1]"_s });
    QStringList failures;
    for (const NetTaskEvent& e : run.state->events) {
        if (e.state == "failed"_L1)
            failures << QString::number(e.itemIndex) + u':' + e.error.value("code"_L1).toString();
    }
    // The indices are positions in the id list, counted from 0: chart 2 is index 1 and chart 3 is
    // index 2.
    EXPECT_EQ(failures, (QStringList { u"1:upstream.http_error"_s, u"2:upstream.invalid_payload"_s }));

    // A track answering 503 is tried three times, 800 ms apart; a chart one byte over the cap fails.
    f.service.scriptPath("/maichart/4/track", status(503));
    // 16777217 is 16 * 1024 * 1024 + 1, the smallest size that must be refused.
    f.service.scriptPath("/maichart/5/chart", reply(200, QByteArray(16777217, 'c'), "text/plain"));
    const TaskRun second = f.run({ u"4"_s, u"5"_s }, { { u"includeVideo"_s, false } });
    EXPECT_EQ(counts(second).value("failed"_L1).toInt(), 2);
    QList<qint64> arrivals;
    for (const auto& r : f.service.requests()) {
        if (r.path.endsWith("/maichart/4/track"))
            arrivals << r.arrivedAtMs;
    }
    ASSERT_EQ(arrivals.size(), 3);
    // Arrival times are taken at the service, so 10 ms of slack is allowed against the delay of
    // 800 ms.
    EXPECT_GE(arrivals[1] - arrivals[0], 790);
    EXPECT_GE(arrivals[2] - arrivals[1], 790);
    bool sawRetryWait = false;
    for (const NetTaskEvent& e : second.state->events)
        sawRetryWait = sawRetryWait || (e.state == "retry_wait"_L1 && e.phase == "track"_L1);
    EXPECT_TRUE(sawRetryWait);
    QString tooLarge;
    for (const NetTaskEvent& e : second.state->events) {
        if (e.state == "failed"_L1 && e.itemIndex == 1)
            tooLarge = e.error.value("code"_L1).toString();
    }
    EXPECT_EQ(tooLarge, u"upstream.payload_too_large"_s);
    // The only folder is the one from the first run: the failed charts left neither a folder nor
    // any staging behind.
    EXPECT_EQ(f.outEntries(), QStringList { u"Song 1 [1]"_s });
}

// A chart cut at the 4 GiB cap may leave gigabytes in its staging folder: the
// folder goes on the pool while the interface thread turns on, and the task
// ends once it is gone.
TEST(NetResourceOperation, AFailedChartsStagingFolderIsRemovedOnThePool)
{
    Fixture f;
    f.addListedChart(u"1"_s, u"S1"_s);
    LocalHttpServer::Response huge = reply(200, QByteArray(1000, 't'), "audio/mpeg");
    // Only the declared length passes the cap, by one byte. The body is 1000 bytes, so the chart
    // fails without gigabytes being sent or stored.
    huge.declaredLength = qint64(4294967296) + 1;
    f.service.scriptPath("/maichart/1/track", huge);
    const auto staging = [&] {
        // The staging folder's name starts with a dot, so it is listed only with QDir::Hidden.
        return QDir(f.out).entryList({ u".vorlane-net-*"_s }, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    };

    // The pool is occupied before the task starts, so the removal has to queue behind it and the
    // state between failure and result can be looked at.
    BusyPool pool;
    ASSERT_TRUE(pool.holding());
    // Built directly because Fixture::run() waits for the result, which cannot come while the pool
    // is held.
    TaskRun run(
        *f.provider, f.task(u"net.downloads.create"_s, f.download({ u"1"_s }, { { u"includeVideo"_s, false } }), 1));
    const auto failed = [&] {
        return std::any_of(run.state->events.cbegin(), run.state->events.cend(),
            [](const NetTaskEvent& e) { return e.state == "failed"_L1; });
    };
    ASSERT_TRUE(spinUntil(failed));
    // The interface thread keeps turning meanwhile; the result waits for the removal.
    QElapsedTimer turning;
    turning.start();
    int turns = 0;
    // Each turn handles events for at most about 5 ms, so a free thread makes some 60 turns or
    // more in 300 ms. A removal done on this thread would hold it up and leave few turns.
    while (turning.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ++turns;
    }
    EXPECT_GT(turns, 10);
    // The failed event has been sent, but the result is held back and the folder is still on disk.
    EXPECT_FALSE(run.state->result);
    EXPECT_EQ(staging().size(), 1);

    pool.release();
    ASSERT_TRUE(run.wait());
    EXPECT_EQ(run.code(), QString());
    EXPECT_EQ(counts(run).value("failed"_L1).toInt(), 1);
    EXPECT_TRUE(f.outEntries().isEmpty()) << f.outEntries().join(u", "_s).toStdString();
}

TEST(NetResourceOperation, BlocksParkTheTaskAndResumeFetchesOnlyTheOpenCharts)
{
    Fixture f;
    for (const QString& id : { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s })
        f.addListedChart(id, u"S%1"_s.arg(id));
    // Chart 2's image is rate-limited while its slow track is still streaming.
    LocalHttpServer::Response slowTrack = reply(200, QByteArray(4096, 't'), "audio/mpeg");
    slowTrack.chunkBytes = 256;
    slowTrack.chunkDelayMs = 50;
    f.service.scriptPathOnce("/maichart/2/track", slowTrack);
    // Scripted once only, like the track, so the resumed run gets the service's normal answers.
    f.service.scriptPathOnce("/maichart/2/image", status(429));
    const QStringList ids { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s };
    const TaskRun run = f.run(ids, { { u"includeVideo"_s, false } });
    EXPECT_EQ(run.code(), u"upstream.rate_limited"_s);
    // A rate limit pauses the task instead of failing the chart, so the work can be taken up again
    // later.
    EXPECT_TRUE(run.state->result->paused);
    EXPECT_EQ(counts(run).value("succeeded"_L1).toInt(), 1);
    // Chart 2, which was under way, counts as pending together with charts 3, 4 and 5, which were
    // not begun.
    EXPECT_EQ(counts(run).value("pending"_L1).toInt(), 4);
    const NetTaskEvent& blocked = run.state->events.last();
    EXPECT_EQ(blocked.state, u"blocked"_s);
    EXPECT_EQ(blocked.phase, u"image"_s);
    EXPECT_EQ(blocked.itemIndex, 1);
    // What chart 2 had already fetched is dropped, so the resumed run must fetch it from the
    // start.
    EXPECT_EQ(f.outEntries(), QStringList { u"S1 [1]"_s });

    // The net service resumes with the charts still open.
    QJsonObject extra { { u"includeVideo"_s, false }, { u"previousResult"_s, run.object() },
        { u"pendingIndices"_s, QJsonArray { 1, 3 } } };
    // Marks where the second run begins in the service's log, so that mid(before) below shows its
    // requests alone.
    const qsizetype before = f.resourcePaths().size();
    const TaskRun resumed = f.run(ids, extra);
    EXPECT_EQ(resumed.code(), QString());
    // One chart carried over from the previous result plus two fetched now make three. Charts 3
    // and 5 are not in pendingIndices, so they do not count as pending.
    EXPECT_EQ(counts(resumed).value("succeeded"_L1).toInt(), 3);
    EXPECT_EQ(counts(resumed).value("pending"_L1).toInt(), 0);
    EXPECT_EQ(resumed.object().value("manifests"_L1).toArray().size(), 3);
    EXPECT_EQ(f.resourcePaths().mid(before),
        (QStringList { u"2/track"_s, u"2/image?fullImage=true"_s, u"2/chart"_s, u"4/track"_s,
            u"4/image?fullImage=true"_s, u"4/chart"_s }));
    for (const NetTaskEvent& e : resumed.state->events)
        EXPECT_TRUE(e.itemIndex == 1 || e.itemIndex == 3) << e.itemIndex;
}

// A failure that fails the chart, followed before its abort is done by a block
// of the other resource in flight, parks the task as blocked, named after
// that resource; nothing of the chart stays behind.
TEST(NetResourceOperation, ABlockWhileAChartIsAbortedMakesTheAbortABlock)
{
    Fixture f;
    f.addListedChart(u"1"_s, u"S1"_s);
    f.addListedChart(u"2"_s, u"S2"_s);
    // Both replies come from the transport itself. The 404 alone would fail chart 1; the 429 for
    // its image, in flight beside the track, must win over it.
    f.transport.inner.answerOnce(u"/maichart/1/track"_s, failedReply(u"upstream.http_error"_s, true, 404));
    f.transport.inner.answerOnce(u"/maichart/1/image"_s, failedReply(u"upstream.rate_limited"_s, true, 429));
    const TaskRun run = f.run({ u"1"_s, u"2"_s }, { { u"includeVideo"_s, false } });
    EXPECT_EQ(run.code(), u"upstream.rate_limited"_s);
    EXPECT_TRUE(run.state->result->paused);
    // The error kept is the one of the block, 429, and not the 404 that came first.
    EXPECT_EQ(run.state->result->error.value("upstreamStatus"_L1).toInt(), 429);
    ASSERT_FALSE(run.state->events.isEmpty());
    const NetTaskEvent& blocked = run.state->events.last();
    EXPECT_EQ(blocked.state, u"blocked"_s);
    EXPECT_EQ(blocked.phase, u"image"_s);
    EXPECT_EQ(blocked.itemIndex, 0);
    for (const NetTaskEvent& e : run.state->events)
        EXPECT_NE(e.state, u"failed"_s);
    EXPECT_EQ(counts(run).value("failed"_L1).toInt(), 0);
    // Chart 1 is still open as well as chart 2, so a resumed task would try it again.
    EXPECT_EQ(counts(run).value("pending"_L1).toInt(), 2);
    EXPECT_TRUE(f.outEntries().isEmpty());
    // Nothing reached the service: the two scripted replies used up the first two requests, and no
    // chart text or second chart was asked for after the block.
    EXPECT_TRUE(f.resourcePaths().isEmpty());
}

// A cancel while a chart's track hangs ends the transfers in flight at once and
// drops what the chart had fetched before the task ends; the published chart
// and the open ones stay in the summary.
TEST(NetResourceOperation, ACancelDuringAFetchEndsItsTransfersAndKeepsTheSummary)
{
    Fixture f;
    for (const QString& id : { u"1"_s, u"2"_s, u"3"_s })
        f.addListedChart(id, u"S%1"_s.arg(id));
    LocalHttpServer::Response stall;
    // The track request gets no answer, so only the cancel can end it.
    stall.stall = true;
    f.service.scriptPath("/maichart/2/track", stall);
    const auto staging = [&] {
        return QDir(f.out).entryList({ u".vorlane-net-*"_s }, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    QList<NetTaskEvent> events;
    std::optional<NetTaskResult> result;
    // Filled inside the result callback, because a check made after the wait would also pass if
    // the folder were removed late.
    QStringList stagingAtResult;
    // Called on the provider directly to hold the cancel function and look at the disk at the very
    // moment the result arrives.
    const NetTaskCancelFunction cancel = f.provider->execute(
        f.task(u"net.downloads.create"_s, f.download({ u"1"_s, u"2"_s, u"3"_s }, { { u"includeVideo"_s, false } }), 3),
        [&](NetTaskEvent event) { events << event; },
        [&](NetTaskResult r) {
            stagingAtResult = staging();
            result = std::move(r);
        });
    // Chart 2's image is in and its chart file asked for while the track hangs.
    ASSERT_TRUE(spinUntil([&] { return !f.service.requestsTo("/maichart/2/chart").isEmpty(); }));
    ASSERT_EQ(staging().size(), 1);
    ASSERT_TRUE(QFileInfo::exists(f.out + u'/' + staging().first() + u"/bg.jpg"_s));

    cancel();
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->error.value("code"_L1).toString(), u"job.cancelled"_s);
    EXPECT_FALSE(result->paused);
    EXPECT_TRUE(stagingAtResult.isEmpty()) << stagingAtResult.join(u", "_s).toStdString();
    // The transport records the full URL path, so the /api3/api prefix is part of this comparison.
    EXPECT_TRUE(f.transport.cancelled.contains(u"/api3/api/maichart/2/track"_s))
        << f.transport.cancelled.join(u", "_s).toStdString();
    EXPECT_EQ(f.transport.inFlight, 0);
    const QJsonObject summary = result->result.toObject();
    // The chart that was interrupted and the one not begun are both pending. The cancelled count
    // stays 0, though the task ends as job.cancelled.
    EXPECT_EQ(summary.value("counts"_L1).toObject(),
        (QJsonObject { { u"total"_s, 3 }, { u"succeeded"_s, 1 }, { u"failed"_s, 0 }, { u"pending"_s, 2 },
            { u"cancelled"_s, 0 }, { u"skipped"_s, 0 }, { u"unknown"_s, 0 } }));
    EXPECT_EQ(summary.value("manifests"_L1).toArray().size(), 1);
    EXPECT_EQ(summary.value("directoryArtifacts"_L1).toArray().size(), 1);
    EXPECT_EQ(f.outEntries(), QStringList { u"S1 [1]"_s });
    for (const NetTaskEvent& e : events) {
        EXPECT_NE(e.state, u"failed"_s) << e.itemIndex;
        // Index 2 is chart 3: the cancel came before its turn, so it has no event and, as checked
        // below, no request.
        EXPECT_NE(e.itemIndex, 2);
    }
    EXPECT_TRUE(f.service.requestsTo("/maichart/3/track").isEmpty());
}

// A chart that no search of the principal listed is named after its id and
// has no known version.
TEST(NetResourceOperation, AnUnlistedChartIsNamedAfterItsId)
{
    Fixture f;
    f.service.addChart(LocalChartService::sampleChart(u"42"_s, u"Known to the service only"_s));
    const TaskRun run = f.run({ u"42"_s }, { { u"includeVideo"_s, false } });
    ASSERT_EQ(run.code(), QString());
    EXPECT_EQ(f.outEntries(), QStringList { u"42 [42]"_s });
    QFile file(f.out + u"/42 [42]/manifest.json"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject manifest = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(manifest.value("chartId"_L1).toString(), u"42"_s);
    // The key must be present with a JSON null, in the file as in the task's result; leaving it
    // out or writing an empty string would both fail.
    ASSERT_TRUE(manifest.contains("remoteVersion"_L1));
    EXPECT_TRUE(manifest.value("remoteVersion"_L1).isNull());
    const QJsonObject reported = run.object().value("manifests"_L1).toArray().first().toObject();
    ASSERT_TRUE(reported.contains("remoteVersion"_L1));
    EXPECT_TRUE(reported.value("remoteVersion"_L1).isNull());
}

TEST(NetResourceOperation, RetriesTimeoutsPoliciesAndTheQueue)
{
    Fixture f;
    // Set after the fixture is made, as its constructor resets them. Short limits keep the many
    // stalled attempts below to a fraction of a second each.
    NetResourceOperation::timing().downloadTimeoutMs = 300;
    NetResourceOperation::timing().downloadFirstTimeoutMs = 300;
    NetResourceOperation::timing().previewTimeoutMs = 300;
    NetResourceOperation::timing().retryDelayMs = 50;
    for (const QString& id : { u"1"_s, u"2"_s, u"3"_s })
        f.service.addChart(LocalChartService::sampleChart(id, u"T%1"_s.arg(id)));
    LocalHttpServer::Response stall;
    stall.stall = true;
    // A download attempt that times out is tried once more, over a fresh connection.
    f.service.scriptPathOnce("/maichart/1/track", stall);
    const TaskRun retried = f.run({ u"1"_s }, { { u"includeVideo"_s, false } });
    EXPECT_EQ(retried.code(), QString());
    QList<bool> fresh;
    for (const NetHttpRequest& r : f.transport.requests) {
        if (r.url.path().endsWith("/1/track"_L1))
            fresh << r.freshConnection;
    }
    EXPECT_EQ(fresh, (QList<bool> { false, true }));
    // Twice is the limit for a timing-out download.
    f.service.scriptPath("/maichart/2/track", stall);
    const TaskRun timedOut = f.run({ u"2"_s }, { { u"includeVideo"_s, false } });
    EXPECT_EQ(counts(timedOut).value("failed"_L1).toInt(), 1);
    EXPECT_EQ(f.resourcePaths().count(u"2/track"_s), 2);
    // A preview times out three times, never over a fresh connection, and sends no events.
    const TaskRun preview = f.preview(u"2"_s);
    EXPECT_EQ(preview.code(), u"upstream.timeout"_s);
    EXPECT_TRUE(preview.state->result->result.isNull());
    EXPECT_TRUE(preview.state->events.isEmpty());
    // Two attempts by the download and three by the preview make five in the service's log.
    EXPECT_EQ(f.resourcePaths().count(u"2/track"_s), 5);
    // The preview made at least three requests and ran last, so the last three recorded are its
    // own.
    for (const NetHttpRequest& r : f.transport.requests.mid(f.transport.requests.size() - 3))
        EXPECT_FALSE(r.freshConnection);
    // Chart 2 must be served normally again, for the queue part below downloads it.
    f.service.clearScripts();

    // A declared-empty chart under both policies.
    LocalHttpServer::Response empty = reply(200, {}, "text/plain");
    // The empty body comes with a declared length of 0, which the payload's default policy
    // allow_declared_empty accepts.
    empty.declaredLength = 0;
    f.service.scriptPath("/maichart/3/chart", empty);
    const TaskRun allowed = f.run({ u"3"_s }, { { u"includeVideo"_s, false } });
    ASSERT_EQ(counts(allowed).value("succeeded"_L1).toInt(), 1);
    const QJsonObject chartEntry = allowed.object()
                                       .value("manifests"_L1)
                                       .toArray()
                                       .first()
                                       .toObject()
                                       .value("resources"_L1)
                                       .toArray()
                                       .at(2)
                                       .toObject();
    EXPECT_EQ(chartEntry.value("bytes"_L1).toString(), u"0"_s);
    EXPECT_EQ(chartEntry.value("acceptedDeclaredEmpty"_L1), QJsonValue(true));
    // The accepted run already published chart 3. With rename, that folder cannot cause a
    // conflict, so the failure can only come from the reject policy.
    const TaskRun rejected = f.run({ u"3"_s },
        { { u"includeVideo"_s, false }, { u"emptyChartPolicy"_s, u"reject"_s }, { u"conflictPolicy"_s, u"rename"_s } });
    EXPECT_EQ(counts(rejected).value("failed"_L1).toInt(), 1);
    f.service.clearScripts();

    // Two downloads submitted together run one after the other; a cancelled third never starts.
    // The transport counts requests as they are made, so the count at the first result is exact.
    const qsizetype sentBefore = f.transport.requests.size();
    qsizetype sentAtFirstResult = -1;
    // Chart 1 already has a folder from the retry test above, so rename keeps this run from ending
    // in a conflict. The callback notes how many requests were sent by the time the first task
    // ends.
    f.provider->execute(f.task(u"net.downloads.create"_s, f.download({ u"1"_s }, { { u"conflictPolicy"_s, u"rename"_s } }), 1),
        {}, [&](NetTaskResult) { sentAtFirstResult = f.transport.requests.size(); });
    TaskRun second(*f.provider, f.task(u"net.downloads.create"_s,
                                    f.download({ u"2"_s }, { { u"conflictPolicy"_s, u"rename"_s } }), 1));
    TaskRun third(*f.provider, f.task(u"net.downloads.create"_s, f.download({ u"3"_s }), 1));
    third.cancel();
    // Submitting only queues the work: no request goes out before control returns to the event
    // loop, which is why the third task can be cancelled before it begins.
    EXPECT_EQ(f.transport.requests.size(), sentBefore) << "every task starts on a later turn";
    ASSERT_TRUE(third.wait());
    EXPECT_EQ(third.code(), u"job.cancelled"_s);
    EXPECT_EQ(counts(third).value("total"_L1).toInt(), 0);
    // No separate wait for the first task is needed, since the second starts only after the first
    // has ended.
    ASSERT_TRUE(second.wait());
    // Four requests for each task, as the video is wanted by default and its 404 is not retried:
    // track, video, image and chart.
    ASSERT_EQ(sentAtFirstResult - sentBefore, 4);
    ASSERT_EQ(f.transport.requests.size() - sentAtFirstResult, 4);
    // Every request up to the first result belongs to chart 1 and every later one to chart 2; any
    // overlap of the two tasks would put one on the wrong side.
    for (qsizetype i = sentBefore; i < f.transport.requests.size(); ++i)
        EXPECT_TRUE(f.transport.requests[i].url.path().contains(i < sentAtFirstResult ? "/maichart/1/"_L1 : "/maichart/2/"_L1))
            << i;
    // Gives a second, unwanted result of the cancelled task time to show up, as a task must report
    // once only.
    spin(50);
    EXPECT_EQ(third.state->results, 1);

    // Refusals before any chart: another provider, a foreign grant.
    const TaskRun other = f.run({ u"1"_s }, { { u"providerId"_s, u"other"_s } });
    EXPECT_EQ(other.code(), u"capability.unavailable"_s);
    // An unknown provider is refused before the charts are counted, while the denied grant below
    // still reports its two charts as pending.
    EXPECT_EQ(counts(other).value("total"_L1).toInt(), 0);
    // The grant is for the same folder but belongs to host_b, so the refusal depends on the owner
    // and not on the place.
    const QString foreign = f.provider->grantDirectory(u"host_b"_s, f.out);
    const TaskRun denied = f.run({ u"1"_s, u"2"_s },
        { { u"destination"_s, QJsonObject { { u"kind"_s, u"directory_grant"_s }, { u"grantRef"_s, foreign } } } });
    EXPECT_EQ(denied.code(), u"permission.denied"_s);
    EXPECT_EQ(counts(denied).value("pending"_L1).toInt(), 2);
}

TEST(ChartPublication, ConflictPolicies)
{
    QTemporaryDir dir;
    // Builds a staging folder beside the target with the three files of a chart, all holding the
    // same bytes, so that reading one file later tells which publication it came from.
    const auto stage = [&dir](const QByteArray& content) {
        auto staging = std::make_shared<QTemporaryDir>(dir.filePath(u".vorlane-net-XXXXXX"_s));
        for (const char* name : { "track.mp3", "bg.jpg", "maidata.txt" }) {
            QFile file(QDir(staging->path()).filePath(QLatin1StringView(name)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        return staging;
    };
    const auto publish = [&](const QString& policy, const QByteArray& content) {
        PublicationTask task;
        task.stagingDir = stage(content);
        // A shared atomic flag, since a cancel may be set from another thread while runPublication
        // works.
        task.cancelled = std::make_shared<std::atomic<bool>>(false);
        task.payload = { { u"conflictPolicy"_s, policy } };
        task.targetPath = dir.filePath(u"Song [123]"_s);
        QJsonArray resources;
        for (const char* name : { "track.mp3", "bg.jpg", "maidata.txt" })
            resources.append(QJsonObject { { u"kind"_s, u"x"_s }, { u"state"_s, u"present"_s },
                { u"relativeName"_s, QLatin1StringView(name) } });
        task.manifest = { { u"resources"_s, resources } };
        const Publication outcome = runPublication(task);
        // The path is copied out because the task, with its hold on the staging folder, ends when
        // this lambda returns. Callers can then check that the folder is gone.
        return std::make_pair(outcome, task.stagingDir->path());
    };
    const auto content = [](const QString& folder) {
        QFile file(folder + "/maidata.txt"_L1);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    auto [first, firstStaging] = publish(u"fail"_s, "one");
    ASSERT_TRUE(first.error.isEmpty());
    EXPECT_EQ(first.directory, dir.filePath(u"Song [123]"_s));
    // The expected digest is that of the three bytes in "one", the content of track.mp3, which is
    // the first resource listed.
    EXPECT_EQ(first.manifest.value("resources"_L1).toArray().first().toObject().value("sha256"_L1).toString(),
        u"7692c3ad3540bb803c020b3aee66cd8887123234ea0c6e7143c0add73ff431ed"_s);

    auto [conflict, conflictStaging] = publish(u"fail"_s, "two");
    EXPECT_EQ(conflict.error.value("code"_L1).toString(), u"file.conflict"_s);
    // With fail, the folder already there keeps its old content.
    EXPECT_EQ(content(dir.filePath(u"Song [123]"_s)), "one");
    EXPECT_FALSE(QFileInfo::exists(conflictStaging));
    // An empty policy is treated like fail, so existing data is not replaced unless the payload
    // asks for it.
    EXPECT_EQ(publish(QString(), "two").first.error.value("code"_L1).toString(), u"file.conflict"_s);

    // An empty folder takes the name (2) just as well. Numbering starts at 2, so the next free
    // name is (3).
    QDir().mkdir(dir.filePath(u"Song [123] (2)"_s));
    EXPECT_EQ(publish(u"rename"_s, "three").first.directory, dir.filePath(u"Song [123] (3)"_s));

    auto [replaced, replacedStaging] = publish(u"replace"_s, "four");
    ASSERT_TRUE(replaced.error.isEmpty());
    // The files now read "four" under the same name, so the old folder was exchanged for the new
    // one.
    EXPECT_EQ(content(dir.filePath(u"Song [123]"_s)), "four");

    // A dangling link counts as taken.
    QFile::link(dir.filePath(u"nowhere"_s), dir.filePath(u"Song [123] (4)"_s));
    EXPECT_EQ(publish(u"rename"_s, "five").first.directory, dir.filePath(u"Song [123] (5)"_s));
    // Nothing but the published folders (and the link) is left: no staging, no backup.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
        (QStringList { u"Song [123]"_s, u"Song [123] (2)"_s, u"Song [123] (3)"_s, u"Song [123] (4)"_s,
            u"Song [123] (5)"_s }));
}

// A manifest the disk refuses fails the publication; no folder is published.
TEST(ChartPublication, AFullDiskPublishesNothing)
{
    QTemporaryDir dir;
    PublicationTask task;
    task.stagingDir = std::make_shared<QTemporaryDir>(dir.filePath(u".vorlane-net-XXXXXX"_s));
    QJsonArray resources;
    for (const char* name : { "track.mp3", "bg.jpg", "maidata.txt" }) {
        // The resources are staged before the disk is made full, so what fails is a write made by
        // the publication and not the setup.
        vorlane::test::writeFileBytes(QDir(task.stagingDir->path()).filePath(QLatin1StringView(name)), "one");
        resources.append(QJsonObject { { u"kind"_s, u"x"_s }, { u"state"_s, u"present"_s },
            { u"relativeName"_s, QLatin1StringView(name) } });
    }
    task.manifest = { { u"resources"_s, resources } };
    task.cancelled = std::make_shared<std::atomic<bool>>(false);
    task.payload = { { u"conflictPolicy"_s, u"fail"_s } };
    task.targetPath = dir.filePath(u"Song"_s);
    Publication outcome;
    {
        // The full disk lasts only for this call; the checks below run after it has been lifted.
        const vorlane::test::ScopedFullDisk full;
        outcome = runPublication(task);
    }
    EXPECT_EQ(outcome.error.value("code"_L1).toString(), u"file.write_failed"_s);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"Song"_s)));
}

// A listed file that cannot be read, a zip that cannot be packed, a cancel
// seen after it, and a target that cannot be made under either policy: the
// error, no folder published, and the staging folder gone with its last
// holder.
TEST(ChartPublication, FailuresPublishNothing)
{
    const struct {
        const char* name;
        bool withChart; // else the zip lacks maidata.txt
        bool createZip;
        // Set before the call starts. The case lists no resources, so there is no hashing in which
        // the cancel could be noticed earlier.
        bool cancelled;
        bool missingResource; // the manifest lists a present file that is not there
        const char* policy;
        // Relative to the test's folder. In gone/Song the parent does not exist, so no name can be
        // made there; under rename this must end as an error and not as a search through ever
        // higher numbers.
        const char* target;
        const char* code;
    } cases[] = {
        { "a listed file missing", true, false, false, true, "fail", "Song", "file.read_failed" },
        { "zip without its chart", false, true, false, false, "fail", "Song", "file.write_failed" },
        { "cancelled after the zip", true, true, true, false, "fail", "Song", "job.cancelled" },
        { "no parent folder", true, false, false, false, "fail", "gone/Song", "file.write_failed" },
        { "no parent folder for any name", true, false, false, false, "rename", "gone/Song", "file.write_failed" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        PublicationTask task;
        task.stagingDir = std::make_shared<QTemporaryDir>(dir.filePath(u".vorlane-net-XXXXXX"_s));
        for (const char* name : { "track.mp3", "bg.jpg", "maidata.txt" }) {
            if (c.withChart || QByteArray(name) != "maidata.txt")
                vorlane::test::writeFileBytes(QDir(task.stagingDir->path()).filePath(QLatin1StringView(name)), "one");
        }
        QJsonArray resources;
        // Without this entry the resource list is empty, no file has to be hashed, and the case
        // gets on to the zip or the move it is about.
        if (c.missingResource)
            resources.append(QJsonObject { { u"kind"_s, u"video"_s }, { u"state"_s, u"present"_s },
                { u"relativeName"_s, u"pv.mp4"_s } });
        task.manifest = { { u"resources"_s, resources } };
        task.cancelled = std::make_shared<std::atomic<bool>>(c.cancelled);
        task.payload = { { u"conflictPolicy"_s, QString::fromLatin1(c.policy) } };
        task.createZip = c.createZip;
        task.targetPath = dir.filePath(QString::fromLatin1(c.target));
        const Publication outcome = runPublication(task);
        EXPECT_EQ(outcome.error.value("code"_L1).toString(), QString::fromLatin1(c.code));
        // On failure the outcome carries the error alone, with neither a folder nor a manifest
        // that a caller could take for a published one.
        EXPECT_TRUE(outcome.directory.isEmpty());
        EXPECT_TRUE(outcome.manifest.isEmpty());
        // The task is the last holder, so this removes the staging folder; the empty listing that
        // follows then covers the target and the staging alike.
        task.stagingDir.reset();
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
}

// A cancel while a large file is hashed is seen within one block.
TEST(ChartPublication, CancelWhileHashingStopsWithinABlock)
{
    QTemporaryDir dir;
    auto staging = std::make_shared<QTemporaryDir>(dir.filePath(u".vorlane-net-XXXXXX"_s));
    QFile video(QDir(staging->path()).filePath(u"pv.mp4"_s));
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    // 8 << 30 is 8 GiB. Setting the length writes no data, so the file costs next to no space
    // where sparse files are supported, yet hashing it takes far longer than the 100 ms before the
    // cancel.
    ASSERT_TRUE(video.resize(qint64(8) << 30)); // sparse
    video.close();
    PublicationTask task;
    task.stagingDir = staging;
    task.cancelled = std::make_shared<std::atomic<bool>>(false);
    task.targetPath = dir.filePath(u"X [1]"_s);
    task.manifest = { { u"resources"_s,
        QJsonArray { QJsonObject {
            { u"kind"_s, u"video"_s }, { u"state"_s, u"present"_s }, { u"relativeName"_s, u"pv.mp4"_s } } } } };
    QElapsedTimer clock;
    // runPublication blocks the test's thread, so the flag has to be set from a second one. The
    // lambda refers to task, which must therefore outlive the thread.
    std::unique_ptr<QThread> canceller(QThread::create([&task] {
        QThread::msleep(100);
        task.cancelled->store(true);
    }));
    clock.start();
    canceller->start();
    const Publication outcome = runPublication(task);
    // Taken before the wait for the thread, so that only the publication is measured.
    const qint64 elapsed = clock.elapsed();
    canceller->wait();
    EXPECT_EQ(outcome.error.value("code"_L1).toString(), u"job.cancelled"_s);
    // Hashing all 8 GiB in this time would need more than 2.6 GiB per second, so a run that
    // ignored the cancel would be expected to go over the limit.
    EXPECT_LT(elapsed, 3000);
    // The folder has two holders, this variable and the task; it is removed only when both have
    // let go.
    staging.reset();
    task.stagingDir.reset();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(NetResourceOperation, PreviewsAreReusedForAnHour)
{
    Fixture f;
    f.service.addChart(LocalChartService::sampleChart(u"p1"_s, u"Preview"_s, true));
    const TaskRun first = f.preview(u"p1"_s);
    ASSERT_EQ(first.code(), QString());
    const QJsonObject handle = first.object();
    const QString ref = handle.value("previewRef"_L1).toString();
    EXPECT_TRUE(ref.startsWith("preview_"_L1));
    // A preview ref resolves to the chart text; its other files lie in the same folder, which the
    // image check below makes use of.
    const QString maidata = f.provider->resolvePreviewRef(principal, ref);
    EXPECT_TRUE(maidata.startsWith(f.provider->previewRoot().path()));
    EXPECT_TRUE(QFileInfo(maidata).isFile());
    EXPECT_TRUE(QFileInfo(maidata).dir().dirName().startsWith("preview_"_L1));
    EXPECT_TRUE(f.provider->resolvePreviewRef(u"host_b"_s, ref).isEmpty());
    // Track, video, image and chart text. The totals from here on only grow, so each step below is
    // read as a difference.
    EXPECT_EQ(f.resourcePaths().size(), 4);

    // Reused: the same handle, no request.
    EXPECT_EQ(f.preview(u"p1"_s).object(), handle);
    EXPECT_EQ(f.resourcePaths().size(), 4);
    // Another video choice, or forceRefresh, fetches again.
    EXPECT_NE(f.preview(u"p1"_s, { { u"includeVideo"_s, false } }).object().value("previewRef"_L1), QJsonValue(ref));
    EXPECT_EQ(f.resourcePaths().size(), 7);
    const QJsonObject refreshed = f.preview(u"p1"_s, { { u"forceRefresh"_s, true } }).object();
    EXPECT_NE(refreshed.value("previewRef"_L1), QJsonValue(ref));
    // forceRefresh fetches all four again although a usable preview exists: 7 + 4 = 11.
    EXPECT_EQ(f.resourcePaths().size(), 11);
    // A replaced image or a deleted chart text fetches again.
    const QString folder = QFileInfo(f.provider->resolvePreviewRef(principal, refreshed.value("previewRef"_L1).toString())).path();
    QFile image(folder + "/bg.jpg"_L1);
    // One byte more changes the size of the image, which is enough for the preview not to be
    // reused and brings the total to 15.
    ASSERT_TRUE(image.open(QIODevice::Append));
    image.write("x");
    image.close();
    const QJsonObject afterImage = f.preview(u"p1"_s).object();
    EXPECT_EQ(f.resourcePaths().size(), 15);
    // The ref resolves to the chart text itself, so this deletes just that file; the next preview
    // fetches all four resources again, which makes 19.
    QFile::remove(QFileInfo(f.provider->resolvePreviewRef(principal, afterImage.value("previewRef"_L1).toString())).filePath());
    const QJsonObject afterChart = f.preview(u"p1"_s).object();
    EXPECT_EQ(f.resourcePaths().size(), 19);
    // Expiry on the provider clock; release.
    const QString last = afterChart.value("previewRef"_L1).toString();
    // The clock has stood at 0 so far, so this is the last millisecond of the preview's life. One
    // more and the ref is gone: the end of the lifetime is exclusive.
    f.now += NetProvider::kPreviewLifetimeMs - 1;
    EXPECT_FALSE(f.provider->resolvePreviewRef(principal, last).isEmpty());
    f.now += 1;
    EXPECT_TRUE(f.provider->resolvePreviewRef(principal, last).isEmpty());
    const QJsonObject fresh = f.preview(u"p1"_s).object();
    EXPECT_EQ(f.resourcePaths().size(), 23);
    const QString freshRef = fresh.value("previewRef"_L1).toString();
    // A release ends the ref at once, with the clock unmoved.
    EXPECT_TRUE(f.provider->call(principal, u"net.previews.release"_s, { { u"previewRef"_s, freshRef } }).ok());
    EXPECT_TRUE(f.provider->resolvePreviewRef(principal, freshRef).isEmpty());
}

// Download lines name ids, resources, status, code and bytes, never an address; a preview writes none.
// A chart whose folder cannot be published fails on its own, with the
// publication's error in the log; the folder in the way is left as it was and
// the next chart is still downloaded.
TEST(NetResourceOperation, APublicationThatFailsFailsOnlyItsChart)
{
    Fixture f;
    f.addListedChart(u"p1"_s, u"Taken"_s);
    f.addListedChart(u"p2"_s, u"Free"_s);
    // Exactly the name chart p1 would be published under, so the default policy fail meets a
    // conflict after the download itself has succeeded.
    const QString taken = QDir(f.out).filePath(u"Taken [p1]"_s);
    vorlane::test::writeFileBytes(taken + u"/keep.txt"_s, "mine");
    // The switch is static, so it is on only around the run and off again before the checks;
    // otherwise later tests would write these lines too.
    logging::LogSwitches::runtimeDebugOutput = true;
    LogTail log(logging::LogChannel::Runtime);
    const TaskRun run = f.run({ u"p1"_s, u"p2"_s }, { { u"includeVideo"_s, false } });
    const QStringList lines = log.lines(u"[runtime/net/download]"_s);
    logging::LogSwitches::runtimeDebugOutput = false;

    EXPECT_EQ(run.code(), QString());
    EXPECT_EQ(counts(run).value("failed"_L1).toInt(), 1);
    EXPECT_EQ(counts(run).value("succeeded"_L1).toInt(), 1);
    QStringList outcomes;
    for (const NetTaskEvent& e : run.state->events) {
        if (e.state == "failed"_L1 || e.state == "succeeded"_L1)
            outcomes << QString::number(e.itemIndex) + u':' + e.state + u':' + e.error.value("code"_L1).toString();
    }
    // A success has no error, so its code is empty and the entry ends in a colon.
    EXPECT_EQ(outcomes, (QStringList { u"0:failed:file.conflict"_s, u"1:succeeded:"_s }));
    EXPECT_EQ(QDir(taken).entryList(QDir::Files), QStringList { u"keep.txt"_s });
    EXPECT_EQ(f.outEntries(), (QStringList { u"Free [p2]"_s, u"Taken [p1]"_s }));
    QStringList saved;
    for (const QString& line : lines) {
        // The JSON object starts at the first brace; whatever stands before it in the line is cut
        // off.
        const QJsonObject fields = QJsonDocument::fromJson(line.mid(line.indexOf(u'{')).toUtf8()).object();
        if (fields.value("event"_L1) == "save_finished"_L1)
            saved << fields.value("chartId"_L1).toString() + u':' + fields.value("error"_L1).toString();
    }
    // Each chart that reaches the saving step closes it with one line, with the publication's
    // error or an empty one.
    EXPECT_EQ(saved, (QStringList { u"p1:file.conflict"_s, u"p2:"_s }));
}

TEST(NetResourceOperation, DiagnosticLinesOnlyForDownloadsAndWithoutAddresses)
{
    Fixture f;
    f.addListedChart(u"d1"_s, u"Logged"_s);
    // The script stays in place, so the image fails for the download and for the preview after it.
    f.service.scriptPath("/maichart/d1/image", status(503));
    // Keeps the waits between the three attempts short; set after the fixture, whose constructor
    // resets the timings.
    NetResourceOperation::timing().retryDelayMs = 10;
    logging::LogSwitches::runtimeDebugOutput = true;
    LogTail log(logging::LogChannel::Runtime);
    const TaskRun run = f.run({ u"d1"_s }, { { u"includeVideo"_s, false } });
    // Run while the log is still being followed, so any line the preview wrote would be among
    // those checked below.
    const TaskRun preview = f.preview(u"d1"_s);
    const QStringList lines = log.lines(u"[runtime/net/download]"_s);
    logging::LogSwitches::runtimeDebugOutput = false;
    EXPECT_EQ(counts(run).value("failed"_L1).toInt(), 1);
    EXPECT_EQ(preview.code(), u"upstream.http_error"_s);

    QStringList events;
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(u"127.0.0.1"_s) || line.contains(u"http:"_s) || line.contains(u"maichart"_s))
            << qPrintable(line);
        const QJsonObject fields
            = QJsonDocument::fromJson(line.mid(line.indexOf(u'{')).toUtf8()).object();
        EXPECT_EQ(fields.value("chartId"_L1).toString(), u"d1"_s);
        // The log counts items from 1, whereas itemIndex in the events starts at 0.
        EXPECT_EQ(fields.value("item"_L1).toInt(), 1);
        EXPECT_EQ(fields.value("total"_L1).toInt(), 1);
        // One text per line, such as request_finished:image:upstream.http_error; a field that is
        // missing leaves its part empty.
        events << fields.value("event"_L1).toString() + u':' + fields.value("resource"_L1).toString() + u':'
                + fields.value("error"_L1).toString();
    }
    // The image three times; the track once, for the preview's own track fetch wrote nothing.
    EXPECT_EQ(events.count(u"request_started:image:"_s), 3) << qPrintable(events.join(u' '));
    EXPECT_EQ(events.count(u"request_finished:image:upstream.http_error"_s), 3);
    EXPECT_EQ(events.count(u"request_started:track:"_s), 1);
    EXPECT_EQ(events.count(u"request_finished:track:"_s), 1);
    // The chart failed while it was being fetched, so the saving step was not reached.
    EXPECT_EQ(events.count(u"save_started::"_s), 0);
}
