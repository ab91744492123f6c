#pragma once

#include "net/NetTransportPort.h"

#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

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

inline QString code(const Outcome& outcome)
{
    return outcome.response ? outcome.response->error.value(QStringLiteral("code")).toString()
                            : QStringLiteral("<none>");
}

} // namespace vorlane::test
