#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

class QTcpServer;
class QTcpSocket;

namespace vorlane::test {

// A certificate for 127.0.0.1 made at test time by openssl (P-256, one day).
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
    QString error; // empty when made

    static TestCertificate make();
};

// An HTTP/1.1 server of ours on a loopback address (127.0.0.1 by default, any of
// 127.0.0.0/8 works on Linux), plain or over TLS, with canned or computed
// answers, for client tests. Each connection serves one request and is closed.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QList<QPair<QByteArray, QByteArray>> headers;
        bool stall = false; // accept the request and never answer
        // > 0: the body leaves in chunks of this many bytes, each after `chunkDelayMs`.
        int chunkBytes = 0;
        int chunkDelayMs = 0;
        // >= 0: the Content-Length sent, whatever the body holds (a lie when it differs).
        qint64 declaredLength = -1;
        bool omitContentLength = false;
        // >= 0: the connection closes after this many body bytes.
        qint64 closeAfterBytes = -1;
        // The request is read, then the connection closes without any answer.
        bool closeWithoutStatus = false;
        // > 0: the answer starts this many milliseconds after the request arrived.
        int delayMs = 0;
        // >= 0: instead of `body`, this many bytes of `generatedByte`, made as the
        // connection takes them, so a body of gigabytes costs no memory here.
        qint64 generatedBytes = -1;
        char generatedByte = '\0';
        // The generated body never ends (until the client goes away).
        bool endless = false;
        // "Transfer-Encoding: chunked" instead of a Content-Length (generated bodies).
        bool chunked = false;
        // > 0: a generated body leaves at about this many kilobytes per millisecond
        // at most, as from a service that is fast but not infinitely so.
        int generatedKbPerMs = 0;
    };
    struct Request {
        QByteArray method;
        QByteArray path; // with the query
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        qint64 arrivedAtMs = 0; // since the server was made
    };
    struct FormPart {
        QByteArray name;
        QByteArray fileName; // empty for a text part
        QByteArray contentType;
        QByteArray body;
    };
    // Asked first for every request; a result with status 0 falls back to the path table.
    using Handler = std::function<Response(const Request&)>;

    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;

    bool listen(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    // TLS with `certificate`; handshakes that fail are counted.
    bool listenTls(const TestCertificate& certificate, const QHostAddress& address = QHostAddress::LocalHost);
    // Stops taking connections and drops the open ones, as a service that went
    // away does; listen() on the same port brings it back.
    void close();
    quint16 port() const;
    QUrl url(const QString& path = QString()) const;
    void setResponse(const QByteArray& path, Response response);
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const QList<Request>& requests() const { return m_requests; }
    int failedHandshakes() const { return m_failedHandshakes; }
    // Chunked answers whose client went away before the whole body was sent.
    int droppedStreams() const { return m_droppedStreams; }
    // Bytes of generated answers (heads included) that left for the network so
    // far, over all connections; safe to read from another thread.
    qint64 generatedBytesSent() const { return m_generatedBytesSent.load(); }

    // The parts of a multipart/form-data request body.
    static QList<FormPart> parseMultipart(const Request& request);

private:
    void accept(QTcpSocket* socket);
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Response& response);
    void stream(QTcpSocket* socket, const Response& response);

    QTcpServer* m_server = nullptr;
    bool m_tls = false;
    QHostAddress m_address;
    QElapsedTimer m_clock;
    Handler m_handler;
    QHash<QByteArray, Response> m_responses;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
    int m_failedHandshakes = 0;
    int m_droppedStreams = 0;
    std::atomic<qint64> m_generatedBytesSent { 0 };
};

} // namespace vorlane::test
