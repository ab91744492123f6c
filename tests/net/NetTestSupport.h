#pragma once

#include "net/NetHttpTransport.h"
#include "net/NetTransportPort.h"
#include "net/ReplyClassification.h"

#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <optional>

namespace vorlane::test {

// Qt resolves the system proxy through libproxy, which reads the environment:
// the local servers are reached directly. Called before any request.
inline bool clearProxyEnvironment()
{
    for (const char* name : { "http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY" })
        qunsetenv(name);
    qputenv("no_proxy", "127.0.0.1,127.0.0.2,localhost");
    return true;
}
// Each test file's proxy environment is cleared before its first request.
inline const bool proxiesCleared = clearProxyEnvironment();

// A canned answer of the local server.
inline LocalHttpServer::Response reply(int status, const QByteArray& body, const QByteArray& type = "application/json")
{
    LocalHttpServer::Response r;
    r.status = status;
    r.body = body;
    r.contentType = type;
    return r;
}

// `body` sent with these "Content-Length" fields in place of its own, one
// field per value.
inline LocalHttpServer::Response withContentLengths(LocalHttpServer::Response response, const QList<QByteArray>& values)
{
    response.omitContentLength = true;
    for (const QByteArray& value : values)
        response.headers.append({ QByteArray("Content-Length"), value });
    return response;
}

// A local server on a thread of its own, so that it keeps sending at its own
// pace while this thread is busy, as a fast service does with a slow program.
class ThreadedHttpServer {
public:
    ThreadedHttpServer()
    {
        m_thread.start();
        m_home.moveToThread(&m_thread);
        run([this] {
            m_server = new LocalHttpServer;
            m_listening = m_server->listen();
        });
    }
    ~ThreadedHttpServer()
    {
        run([this] { delete m_server; });
        m_thread.quit();
        m_thread.wait();
    }
    bool listening() const { return m_listening; }
    // Runs `work` on the server's thread and waits for it.
    void run(const std::function<void()>& work)
    {
        QMetaObject::invokeMethod(&m_home, work, Qt::BlockingQueuedConnection);
    }
    void setResponse(const QByteArray& path, const LocalHttpServer::Response& response)
    {
        run([&] { m_server->setResponse(path, response); });
    }
    QUrl url(const QString& path) const { return m_server->url(path); }
    qint64 generatedBytesSent() const { return m_server->generatedBytesSent(); }
    // Waits until `count` streamed answers have lost their client, so that what
    // follows is counted alone.
    bool waitForDroppedStreams(int count, int timeoutMs = 10000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        int dropped = 0;
        do {
            run([&] { dropped = m_server->droppedStreams(); });
            if (dropped >= count)
                return true;
            QThread::msleep(5);
        } while (!deadline.hasExpired());
        return false;
    }

private:
    QThread m_thread;
    QObject m_home;
    LocalHttpServer* m_server = nullptr;
    bool m_listening = false;
};

// Holds every thread of the global pool until released, so that work handed
// to the pool waits and work done anywhere else shows.
class BusyPool {
public:
    BusyPool()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        m_threads = pool->maxThreadCount();
        for (int i = 0; i < m_threads; ++i)
            pool->start([this] {
                m_started.release();
                m_release.acquire();
            });
        m_holding = m_started.tryAcquire(m_threads, 20000);
    }
    ~BusyPool() { release(); }
    bool holding() const { return m_holding; }
    void release()
    {
        m_release.release(std::exchange(m_threads, 0));
        QThreadPool::globalInstance()->waitForDone(20000);
    }

private:
    int m_threads = 0;
    bool m_holding = false;
    QSemaphore m_started;
    QSemaphore m_release;
};

// This process's resident memory in bytes, 0 where it cannot be read.
inline qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// One request's outcome, with what happened before it.
struct Outcome {
    std::optional<net::NetHttpResponse> response;
    QList<QPair<qint64, qint64>> progress;
    bool progressAfterFinish = false;
    int completions = 0;
};

// Sends `request` through `transport` and runs the event loop until it finished
// (or `timeoutMs` passed).
inline Outcome send(net::NetTransportPort& transport, net::NetHttpRequest request, int timeoutMs = 20000,
    net::NetTransportPort::CancelFunction* cancelOut = nullptr)
{
    auto outcome = std::make_shared<Outcome>();
    const auto cancel = transport.request(
        std::move(request),
        [outcome](net::NetHttpResponse response) {
            ++outcome->completions;
            outcome->response = std::move(response);
        },
        [outcome](qint64 done, qint64 total) {
            if (outcome->response)
                outcome->progressAfterFinish = true;
            outcome->progress.append({ done, total });
        });
    if (cancelOut)
        *cancelOut = cancel;
    const QDeadlineTimer deadline(timeoutMs);
    while (!outcome->response && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A little longer, to see that nothing follows the completion.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return *outcome;
}

// The real transport, except that the next request whose path ends in a
// scripted suffix gets a canned answer on a later turn instead: the failures
// the local server cannot give in test time (a deadline of a minute or more,
// a connection refused for one request of many). Keeps every descriptor.
class ScriptedTransport : public net::NetTransportPort {
public:
    CancelFunction request(net::NetHttpRequest request, FinishedFunction onFinished, ProgressFunction onProgress) override
    {
        requests << request;
        for (qsizetype i = 0; i < m_script.size(); ++i) {
            if (!request.url.path().endsWith(m_script[i].first))
                continue;
            auto pending = std::make_shared<std::optional<FinishedFunction>>(std::move(onFinished));
            net::NetHttpResponse response = m_script.takeAt(i).second;
            QTimer::singleShot(0, &m_context, [pending, response] {
                if (auto finished = std::exchange(*pending, std::nullopt))
                    (*finished)(response);
            });
            // A cancel before the answer ends the request as the transport does.
            return [this, pending] {
                if (!*pending)
                    return;
                QTimer::singleShot(0, &m_context, [pending] {
                    if (auto finished = std::exchange(*pending, std::nullopt)) {
                        net::NetHttpResponse cancelled;
                        cancelled.cancelled = true;
                        cancelled.error = net::makeTransportError(QStringLiteral("job.cancelled"));
                        (*finished)(cancelled);
                    }
                });
            };
        }
        return inner.request(std::move(request), std::move(onFinished), std::move(onProgress));
    }
    void releaseSession(const QString& sessionKey) override { inner.releaseSession(sessionKey); }

    // The next request to a path ending in `pathSuffix` gets `response`.
    void answerOnce(const QString& pathSuffix, net::NetHttpResponse response)
    {
        m_script.append({ pathSuffix, std::move(response) });
    }
    QList<net::NetHttpRequest> requestsTo(const QString& pathSuffix) const
    {
        QList<net::NetHttpRequest> found;
        for (const net::NetHttpRequest& r : requests) {
            if (r.url.path().endsWith(pathSuffix))
                found << r;
        }
        return found;
    }

    net::NetHttpTransport inner;
    QList<net::NetHttpRequest> requests;

private:
    QObject m_context; // no canned answer outlives the transport
    QList<QPair<QString, net::NetHttpResponse>> m_script;
};

// A failed reply as the transport makes it: `code`, and whether the request
// may have reached the service.
inline net::NetHttpResponse failedReply(const QString& code, bool requestSent, int status = 0)
{
    net::NetHttpResponse response;
    response.status = status;
    response.requestSent = requestSent;
    response.error = net::makeTransportError(code);
    if (status > 0)
        response.error.insert(QStringLiteral("upstreamStatus"), status);
    return response;
}

inline QString code(const Outcome& outcome)
{
    return outcome.response ? outcome.response->error.value(QStringLiteral("code")).toString()
                            : QStringLiteral("<none>");
}

} // namespace vorlane::test
