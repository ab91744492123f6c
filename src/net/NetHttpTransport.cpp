/*
 * Starts one transfer object per request and keeps the network managers that those transfers share
 * by session key. Managers are children of the transport and are made on demand with its proxy.
 * Files that a download gives up are closed on the thread pool, and their futures are kept so that
 * the destructor can wait for them.
 */
#include "net/NetHttpTransport.h"

#include "net/internal/NetHttpTransfer.h"
#include "platform/AtomicFileWriter.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace vorlane::net {

NetHttpTransport::NetHttpTransport(QObject* parent, QList<QSslCertificate> extraCaCertificates)
    : QObject(parent)
    , m_proxy(QNetworkProxy::DefaultProxy)
    , m_extraCaCertificates(std::move(extraCaCertificates))
{
}

NetHttpTransport::~NetHttpTransport()
{
    // No completion runs during or after the destruction.
    for (QObject* child : children()) {
        // The children include the session managers too, so the cast picks out the transfers.
        if (auto* transfer = dynamic_cast<NetHttpTransfer*>(child))
            transfer->detach();
    }
    m_sessions.clear();
    // No discarded file outlives the transport; one the pool has not started
    // on is closed here.
    for (QFuture<void>& release : m_releases)
        release.waitForFinished();
}

NetTransportPort::CancelFunction NetHttpTransport::request(
    NetHttpRequest request, FinishedFunction onFinished, ProgressFunction onProgress)
{
    auto* transfer = new NetHttpTransfer(*this, std::move(request), std::move(onFinished), std::move(onProgress));
    transfer->start();
    const QPointer<NetHttpTransfer> guard(transfer);
    return [guard] {
        if (guard)
            guard->cancel();
    };
}

void NetHttpTransport::releaseSession(const QString& sessionKey)
{
    const auto it = m_sessions.find(sessionKey);
    if (it == m_sessions.end())
        return;
    QNetworkAccessManager* manager = it.value();
    // The key goes at once while the manager is deleted later from the event loop, so the next
    // request for this key starts with a new manager and an empty cookie jar.
    m_sessions.erase(it);
    if (manager)
        manager->deleteLater();
}

void NetHttpTransport::releaseDiscardedFile(std::unique_ptr<platform::AtomicFileWriter> file)
{
    // Finished closes are dropped here, so the list does not grow with each discarded download.
    m_releases.removeIf([](const QFuture<void>& release) { return release.isFinished(); });
    // The shared pointer makes the lambda copyable, which a captured unique_ptr would not. The
    // reset inside the task makes the close happen on the pool thread.
    m_releases.append(QtConcurrent::run(
        [file = std::shared_ptr<platform::AtomicFileWriter>(std::move(file))]() mutable { file.reset(); }));
}

QNetworkAccessManager* NetHttpTransport::sessionManager(const QString& sessionKey)
{
    // A reference into the hash: an unknown key inserts a null pointer, and the assignment below
    // fills that same slot.
    QNetworkAccessManager*& manager = m_sessions[sessionKey];
    if (!manager) {
        manager = new QNetworkAccessManager(this);
        manager->setProxy(m_proxy);
    }
    return manager;
}

QNetworkAccessManager* NetHttpTransport::oneOffManager(QObject* owner) const
{
    auto* manager = new QNetworkAccessManager(owner);
    manager->setProxy(m_proxy);
    return manager;
}

} // namespace vorlane::net
