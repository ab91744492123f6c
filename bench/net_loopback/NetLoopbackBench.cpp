// A 1 GiB video from a local server on its own thread: a bare manager GET into
// a file, one transport download, and a whole chart download through the
// provider (four resources, digests, manifest, publication); and a 256 MiB
// multipart upload through the transport next to a bare manager POST of the
// same form. The counters give the throughput and the GUI thread's CPU time as
// a share of the wall time.
#include "net/NetHttpTransport.h"
#include "net/NetProvider.h"

#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <ctime>

using namespace vorlane::net;
using vorlane::test::LocalHttpServer;
using namespace Qt::StringLiterals;

namespace {

// 1,073,741,824 bytes. The server sends a body of this length, and the bare and transport
// downloads compare what they received with it.
constexpr qint64 kVideoBytes = qint64(1) << 30;

// Counts the CPU time of the calling thread alone: the server thread's work is left out, and time
// spent asleep in an event loop adds nothing. Two readings can be subtracted only if both come
// from the same thread. A clock of 2 s and 500 ns gives 2,000,000,500.
qint64 threadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The server and its thread, for the whole run.
struct Server {
    QThread thread;
    // Its thread affinity is what makes the invoked lambdas below run on the server's thread.
    QObject inThread;
    // Created and deleted on `thread`, since Qt's network objects have to be used on the thread
    // they live in.
    LocalHttpServer* http = nullptr;

    Server()
    {
        // The thread must be running before the blocking call below, which waits for its event
        // loop to take the lambda.
        thread.start();
        inThread.moveToThread(&thread);
        // Blocking means that `http` is set and listen() has been called when the constructor
        // returns, so callers can ask for a URL at once.
        QMetaObject::invokeMethod(
            &inThread,
            [this] {
                http = new LocalHttpServer;
                http->listen();
                QByteArray video(kVideoBytes, Qt::Uninitialized);
                // Writes one byte in each 4096, which touches the memory of the whole gigabyte
                // without the cost of filling it. The value is the low byte of the block number:
                // offset 8192 gives 2, and offset 1 MiB, block 256, gives 0 again.
                for (qint64 i = 0; i < video.size(); i += 4096)
                    video[i] = char(i >> 12);
                // The body is passed as a QByteArray, which shares its data when copied, so
                // building a reply from the video does not duplicate the gigabyte.
                const auto response = [](QByteArray body, const QByteArray& type) {
                    LocalHttpServer::Response r;
                    r.body = std::move(body);
                    r.contentType = type;
                    return r;
                };
                const LocalHttpServer::Response videoReply = response(video, "video/mp4");
                const LocalHttpServer::Response track = response(QByteArray(1 << 20, 't'), "audio/mpeg");
                const LocalHttpServer::Response image = response(QByteArray(1 << 16, 'i'), "image/jpeg");
                const LocalHttpServer::Response chart = response(QByteArray("&title=big\n").repeated(400), "text/plain");
                const LocalHttpServer::Response accepted = response(R"({"success":true})", "application/json");
                // Captures by value because the handler outlives this lambda and its locals; the
                // captured replies still share their bytes.
                http->setHandler([=](const LocalHttpServer::Request& request) {
                    // The first match wins, and a path that matches none of the tests gets the
                    // video. That is how /raw/video is served, so a new small resource needs its
                    // own test above the last return.
                    if (request.path.endsWith("/upload"))
                        return accepted;
                    if (request.path.endsWith("/track"))
                        return track;
                    if (request.path.contains("/image"))
                        return image;
                    if (request.path.endsWith("/chart"))
                        return chart;
                    return videoReply;
                });
            },
            Qt::BlockingQueuedConnection);
    }
    ~Server()
    {
        // The server is deleted on its own thread, and before quit(), because afterwards no event
        // loop would be left to run the lambda and the blocking call would not return.
        QMetaObject::invokeMethod(
            &inThread, [this] { delete http; }, Qt::BlockingQueuedConnection);
        thread.quit();
        // A QThread must not be destroyed while it runs, so the destructor waits before the
        // members go.
        thread.wait();
    }
};

Server& server()
{
    // Built on first use and then shared, so the large body is prepared once.
    static Server instance;
    return instance;
}

// Takes totals over the iterations, not values of one. 2 GiB in 4 s of wall time gives 2048 / 4 =
// 512 MiB per second, and 1 s of GUI thread CPU time in it gives 25 percent. `wallNs` must not be
// 0.
void report(benchmark::State& state, qint64 bytes, qint64 wallNs, qint64 guiNs)
{
    state.counters["MiB_per_s"] = double(bytes) / (1 << 20) / (double(wallNs) / 1e9);
    state.counters["gui_busy_pct"] = 100.0 * double(guiNs) / double(wallNs);
}

void BM_BareManagerGetIntoFile(benchmark::State& state)
{
    const QUrl url = server().http->url(u"/raw/video"_s);
    QTemporaryDir dir;
    QNetworkAccessManager manager;
    qint64 wall = 0;
    qint64 gui = 0;
    for (auto _ : state) {
        QFile file(dir.filePath(u"pv.mp4"_s));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QElapsedTimer clock;
        clock.start();
        const qint64 cpu = threadCpuNs();
        QNetworkReply* reply = manager.get(QNetworkRequest(url));
        // Writes each piece as it arrives, on the GUI thread, so that cost is part of
        // gui_busy_pct.
        QObject::connect(reply, &QNetworkReply::readyRead, [&] { file.write(reply->readAll()); });
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A quit() that comes before exec() has no effect, so waiting on a reply that has already
        // finished would not end.
        if (!reply->isFinished())
            loop.exec();
        // Takes whatever is still buffered in the reply once it has finished.
        file.write(reply->readAll());
        gui += threadCpuNs() - cpu;
        wall += clock.nsecsElapsed();
        if (file.size() != kVideoBytes)
            state.SkipWithError("short body");
        reply->deleteLater();
    }
    report(state, kVideoBytes * state.iterations(), wall, gui);
}
// The fixed count keeps the run at two transfers, 2 GiB in all, where the library would otherwise
// pick a number itself.
BENCHMARK(BM_BareManagerGetIntoFile)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TransportDownload(benchmark::State& state)
{
    QTemporaryDir dir;
    NetHttpTransport transport;
    qint64 wall = 0;
    qint64 gui = 0;
    qint64 reports = 0;
    for (auto _ : state) {
        NetHttpRequest request;
        request.url = server().http->url(u"/raw/video"_s);
        request.downloadPath = dir.filePath(u"pv.mp4"_s);
        // Four times the size of the video, so the body stays well below it.
        request.maxBytes = qint64(4294967296);
        request.timeoutMs = 10000;
        std::optional<NetHttpResponse> response;
        QElapsedTimer clock;
        clock.start();
        const qint64 cpu = threadCpuNs();
        QEventLoop loop;
        // The callbacks hold references to locals of this iteration. That works because the code
        // below does not go on until the response callback has run.
        transport.request(
            std::move(request),
            [&response, &loop](NetHttpResponse r) {
                response = std::move(r);
                loop.quit();
            },
            [&reports](qint64, qint64) { ++reports; });
        // Covers a callback that ran inside request(): its quit() came before the loop started,
        // and exec() would then wait for good.
        if (!response)
            loop.exec();
        gui += threadCpuNs() - cpu;
        wall += clock.nsecsElapsed();
        if (!response->error.isEmpty() || response->bytesReceived != kVideoBytes)
            state.SkipWithError("transfer failed");
    }
    report(state, kVideoBytes * state.iterations(), wall, gui);
    state.counters["progress_reports"] = double(reports) / double(state.iterations());
}
BENCHMARK(BM_TransportDownload)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ChartDownloadThroughTheProvider(benchmark::State& state)
{
    QTemporaryDir dir;
    NetHttpTransport transport;
    NetProvider provider(transport, nullptr, server().http->url(u"/api3/api"_s));
    // The grant comes first because the payload names its target by this reference, not by path.
    // The host name must be the same one that execute() is given below.
    const QString grant = provider.grantDirectory(u"host_bench"_s, dir.path());
    qint64 wall = 0;
    qint64 gui = 0;
    for (auto _ : state) {
        // The policy is "replace" because the iterations download the same chart into the same
        // directory, so the second one meets the result of the first.
        const QJsonObject payload {
            { u"providerId"_s, u"taviro"_s },
            { u"chartIds"_s, QJsonArray { u"big"_s } },
            { u"destination"_s, QJsonObject { { u"kind"_s, u"directory_grant"_s }, { u"grantRef"_s, grant } } },
            { u"includeVideo"_s, true },
            { u"conflictPolicy"_s, u"replace"_s },
        };
        std::optional<NetTaskResult> result;
        QElapsedTimer clock;
        clock.start();
        const qint64 cpu = threadCpuNs();
        QEventLoop loop;
        provider.execute({ u"host_bench"_s, u"net.downloads.create"_s, payload, { u"item_0"_s } }, {},
            [&result, &loop](NetTaskResult r) {
                result = std::move(r);
                loop.quit();
            });
        if (!result)
            loop.exec();
        gui += threadCpuNs() - cpu;
        wall += clock.nsecsElapsed();
        // Missing members read as empty objects and then as 0, so a result without counts is
        // treated as a failed download too.
        if (result->result.toObject().value("counts"_L1).toObject().value("succeeded"_L1).toInt() != 1)
            state.SkipWithError("download failed");
    }
    // Counts the video alone. The track, image and chart text add 1,048,576 + 65,536 + 4,400
    // bytes, about 0.1 percent.
    report(state, kVideoBytes * state.iterations(), wall, gui);
}
BENCHMARK(BM_ChartDownloadThroughTheProvider)->Unit(benchmark::kMillisecond)->Iterations(2);

constexpr qint64 kUploadBytes = qint64(256) << 20;

const QString& uploadFile()
{
    static QTemporaryDir dir;
    // Statics are initialized in order, so `dir` exists when this lambda runs. `out` is closed on
    // return, which flushes the file before its path is handed out.
    static const QString path = [] {
        const QString file = dir.filePath(u"pv.mp4"_s);
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        const QByteArray block(1 << 20, 'v');
        // 256 turns of 1 MiB. The size comes out exact because kUploadBytes is a multiple of the
        // block.
        for (qint64 i = 0; i < kUploadBytes; i += block.size())
            out.write(block);
        return file;
    }();
    return path;
}

void BM_BareManagerMultipartPost(benchmark::State& state)
{
    QNetworkAccessManager manager;
    qint64 wall = 0;
    qint64 gui = 0;
    for (auto _ : state) {
        auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
            QByteArray("form-data; name=\"formfiles\"; filename=\"pv.mp4\""));
        part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
        // Ownership forms a chain: the file belongs to the form and the form, further down, to the
        // reply. Both have to live until the transfer ends, and deleting the reply frees all
        // three.
        auto* file = new QFile(uploadFile(), form);
        file->open(QIODevice::ReadOnly);
        part.setBodyDevice(file);
        form->append(part);
        QElapsedTimer clock;
        clock.start();
        const qint64 cpu = threadCpuNs();
        QNetworkReply* reply = manager.post(QNetworkRequest(server().http->url(u"/raw/upload"_s)), form);
        form->setParent(reply);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        gui += threadCpuNs() - cpu;
        wall += clock.nsecsElapsed();
        if (reply->error() != QNetworkReply::NoError)
            state.SkipWithError("post failed");
        reply->deleteLater();
    }
    report(state, kUploadBytes * state.iterations(), wall, gui);
}
BENCHMARK(BM_BareManagerMultipartPost)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TransportMultipartUpload(benchmark::State& state)
{
    NetHttpTransport transport;
    qint64 wall = 0;
    qint64 gui = 0;
    for (auto _ : state) {
        NetHttpRequest request;
        request.url = server().http->url(u"/raw/upload"_s);
        request.method = "POST";
        request.timeoutMs = 90000;
        request.requireBody = false;
        // Same field name, file name, type and file as in the bare POST, so that the two
        // benchmarks send the same form.
        NetHttpFormPart part;
        part.name = "formfiles";
        part.filePath = uploadFile();
        part.fileName = u"pv.mp4"_s;
        part.contentType = "application/octet-stream";
        request.formParts = { part };
        std::optional<NetHttpResponse> response;
        QElapsedTimer clock;
        clock.start();
        const qint64 cpu = threadCpuNs();
        QEventLoop loop;
        transport.request(
            std::move(request),
            [&response, &loop](NetHttpResponse r) {
                response = std::move(r);
                loop.quit();
            },
            {});
        if (!response)
            loop.exec();
        gui += threadCpuNs() - cpu;
        wall += clock.nsecsElapsed();
        if (!response->error.isEmpty())
            state.SkipWithError("upload failed");
    }
    report(state, kUploadBytes * state.iterations(), wall, gui);
}
BENCHMARK(BM_TransportMultipartUpload)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    // Keeps a proxy configured in the environment away from the loopback traffic. It is set before
    // any network object is created.
    qputenv("no_proxy", "127.0.0.1,localhost");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
