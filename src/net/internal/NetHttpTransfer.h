#pragma once

#include "net/NetTransportPort.h"
#include "platform/AtomicFileWriter.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace vorlane::net {

class NetHttpTransport;

// One request of the transport, from its descriptor check to its one completion.
class NetHttpTransfer : public QObject {
public:
    NetHttpTransfer(NetHttpTransport& transport, NetHttpRequest request, NetTransportPort::FinishedFunction onFinished,
        NetTransportPort::ProgressFunction onProgress);
    ~NetHttpTransfer() override;

    void start();
    void cancel();
    // The transport goes: no completion will run, and the reply is dropped.
    void detach();

private:
    void send(const QUrl& url);
    void onMetaData();
    void onReadyRead();
    void onReplyFinished();
    bool followRedirect();
    // False once the transfer has failed or was cancelled, or its declared
    // length is over the limit or unreadable (which fails it).
    bool checkDeclaredLength();
    void readAvailable();
    void record(const QString& code);
    void failWhileReading(const QString& code);
    void scheduleFinish();
    void finish();
    void dropReply();

    NetHttpTransport& m_transport;
    NetHttpRequest m_request;
    NetTransportPort::FinishedFunction m_onFinished;
    NetTransportPort::ProgressFunction m_onProgress;
    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    QElapsedTimer m_elapsed;
    std::unique_ptr<platform::AtomicFileWriter> m_file;
    QUrl m_currentUrl;
    int m_hops = 0;
    int m_status = 0;
    QByteArray m_body;
    QByteArray m_contentType;
    QByteArray m_retryAfter;
    qint64 m_bytesReceived = 0;
    qint64 m_lastUploadSent = 0;
    QJsonObject m_error;
    bool m_cancelled = false;
    bool m_requestSent = false;
    bool m_declaredEmpty = false;
    bool m_http2 = false;
    bool m_timedOut = false;
    bool m_redirected = false;
    // The chain ended on a redirect it would have followed but for the hop limit.
    bool m_redirectLimitReached = false;
    bool m_finished = false;
    bool m_finishing = false;
};

} // namespace vorlane::net
