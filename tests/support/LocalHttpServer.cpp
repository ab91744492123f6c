/*
 * Answers HTTP requests on a local socket, plain or TLS, with canned, computed or generated
 * responses, and can make itself a short-lived certificate. Bytes gather per socket until a whole
 * request is in; it is recorded, matched to a response by the handler or the path table, and then
 * sent in one go, in timed pieces or as a generated stream. The work after listening is driven by
 * Qt signals and timers, so the event loop must run for anything to be served. Sockets can vanish
 * between those steps, so delayed work holds them through guarded pointers or as the timer's
 * parent.
 */
#include "support/LocalHttpServer.h"

#include <QPointer>
#include <QProcess>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace vorlane::test {

namespace {
constexpr qint64 kStreamBlock = 65536; // one write of a generated body
}

TestCertificate TestCertificate::make()
{
    TestCertificate made;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        made.error = QStringLiteral("no temporary folder");
        return made;
    }
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"),
            QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
            QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
            dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
            dir.filePath(QStringLiteral("cert.pem")) });
    // A program that cannot be started also ends up here, since the wait then returns false; the
    // message may then hold nothing after its prefix.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        made.error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
        return made;
    }
    QFile cert(dir.filePath(QStringLiteral("cert.pem")));
    QFile key(dir.filePath(QStringLiteral("key.pem")));
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
        made.error = QStringLiteral("openssl wrote no certificate");
        return made;
    }
    // Both files are read into memory here, because the temporary folder and its contents go away
    // when this function returns.
    made.certificate = QSslCertificate(cert.readAll(), QSsl::Pem);
    made.key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
    if (made.certificate.isNull() || made.key.isNull())
        made.error = QStringLiteral("the certificate or key does not load");
    return made;
}

LocalHttpServer::LocalHttpServer(QObject* parent)
    : QObject(parent)
{
    m_clock.start();
}

LocalHttpServer::~LocalHttpServer() = default;

void LocalHttpServer::accept(QTcpSocket* socket)
{
    connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onReadyRead(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The pointer serves only as a key by now. Without the removal, a later socket allocated at
    // the same address would inherit the old one's leftover bytes.
    connect(socket, &QObject::destroyed, this, [this, socket]() { m_buffers.remove(socket); });
}

bool LocalHttpServer::listen(const QHostAddress& address, quint16 port)
{
    m_address = address;
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, [this]() {
        while (QTcpSocket* socket = m_server->nextPendingConnection())
            accept(socket);
    });
    // Port 0 lets the system pick a free port, which port() then reports. The result is false when
    // the address or port cannot be bound.
    return m_server->listen(address, port);
}

bool LocalHttpServer::listenTls(const TestCertificate& certificate, const QHostAddress& address)
{
    m_address = address;
    m_tls = true;
    auto* server = new QSslServer(this);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate.certificate);
    configuration.setPrivateKey(certificate.key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(configuration);
    // A handshake that never reaches encryption is one the client refused.
    connect(server, &QSslServer::startedEncryptionHandshake, this, [this](QSslSocket* socket) {
        // Both lambdas share this flag, so it outlives this slot. The failure is counted when the
        // socket is destroyed, so the counter can lag behind the client's own error until the
        // event loop has run.
        auto encrypted = std::make_shared<bool>(false);
        connect(socket, &QSslSocket::encrypted, this, [encrypted] { *encrypted = true; });
        connect(socket, &QObject::destroyed, this, [this, encrypted] {
            if (!*encrypted)
                ++m_failedHandshakes;
        });
    });
    // This signal comes once a connection is in the pending queue, which for TLS means after its
    // handshake, so accept() gets encrypted sockets.
    connect(server, &QTcpServer::pendingConnectionAvailable, this, [this, server]() {
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            accept(socket);
            // The request may have arrived before accept() connected readyRead. With no further
            // bytes to come, that signal would not fire again and the request would hang.
            if (socket->bytesAvailable() > 0)
                onReadyRead(socket);
        }
    });
    m_server = server;
    return server->listen(address, 0);
}

void LocalHttpServer::close()
{
    // The sockets of its connections are the server's children.
    delete m_server;
    // port() tests this pointer, so after closing it reports 0 instead of touching a deleted
    // server.
    m_server = nullptr;
}

quint16 LocalHttpServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QUrl LocalHttpServer::url(const QString& path) const
{
    // The path is filled in last, so a percent sequence in it such as "%20" is not taken for a
    // place marker by a later arg().
    return QUrl(QStringLiteral("%1://%2:%3%4")
                    .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"), m_address.toString())
                    .arg(port())
                    .arg(path));
}

void LocalHttpServer::setResponse(const QByteArray& path, Response response)
{
    m_responses.insert(path, std::move(response));
}

void LocalHttpServer::onReadyRead(QTcpSocket* socket)
{
    // A request may come in several reads, so the bytes stay here between calls and parsing
    // restarts from the beginning each time.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // value() gives an empty array for a missing field, so a malformed request line yields an
    // empty method or path rather than an out-of-range access.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // A missing or unreadable length converts to 0, so such a request counts as complete once its
    // headers are in.
    const qsizetype length = request.headers.value("content-length").toLongLong();
    // The 4 is the blank line's "\r\n\r\n". With headerEnd at 100 and a length of 20, the request
    // needs 124 bytes; at 120 only 16 body bytes are there, so it waits for the next read.
    if (buffer.size() - (headerEnd + 4) < length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    request.arrivedAtMs = m_clock.elapsed();
    buffer.clear();
    // Recorded before an answer is chosen, so requests that are stalled, dropped or answered with
    // 404 are listed too.
    m_requests.append(request);

    Response response;
    if (m_handler)
        response = m_handler(request);
    // A default Response has status 200, so without the test for a handler an unset one would look
    // like a valid empty answer and the table would be skipped.
    if (!m_handler || response.status == 0) {
        // The match is exact and includes the query: an entry for "/a" does not answer "/a?x=1".
        const auto it = m_responses.constFind(request.path);
        if (it == m_responses.constEnd()) {
            response = Response();
            response.status = 404;
            response.body = "not found";
            response.contentType = "text/plain";
        } else {
            response = it.value();
        }
    }
    answer(socket, response);
}

void LocalHttpServer::answer(QTcpSocket* socket, const Response& response)
{
    // Checked first, so stalling wins over the other settings; the socket stays open until the
    // client leaves or the server closes.
    if (response.stall)
        return;
    if (response.delayMs > 0) {
        Response later = response;
        // Without this reset the second call would schedule another delay instead of answering.
        later.delayMs = 0;
        const QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(response.delayMs, this, [this, guard, later] {
            if (guard)
                answer(guard, later);
        });
        return;
    }
    if (response.closeWithoutStatus) {
        socket->disconnectFromHost();
        return;
    }
    // From here on `body`, `chunkBytes` and `closeAfterBytes` have no effect, as stream() does not
    // read them.
    if (response.generatedBytes >= 0 || response.endless) {
        stream(socket, response);
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    if (!response.omitContentLength) {
        // The length comes from the full body, before closeAfterBytes cuts it. A body of 1000 with
        // a cut at 100 announces 1000 and sends 100, which the client sees as a broken transfer.
        const qint64 declared = response.declaredLength >= 0 ? response.declaredLength : response.body.size();
        head += "Content-Length: " + QByteArray::number(declared) + "\r\n";
    }
    for (const auto& header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    head += "Connection: close\r\n\r\n";
    const QByteArray body
        = response.closeAfterBytes >= 0 ? response.body.left(response.closeAfterBytes) : response.body;
    socket->write(head);
    if (response.chunkBytes <= 0) {
        socket->write(body);
        // This closes only after the queued bytes have been written, so the body is not cut short.
        socket->disconnectFromHost();
        return;
    }
    // The body in pieces, each after a pause, on this connection while it lasts.
    auto offset = std::make_shared<qsizetype>(0);
    const QPointer<QTcpSocket> guard(socket);
    // As a child of the socket, the timer dies with it and cannot fire for a connection that is
    // gone.
    auto* timer = new QTimer(socket);
    timer->setInterval(response.chunkDelayMs);
    connect(timer, &QTimer::timeout, socket, [guard, timer, offset, body, chunk = response.chunkBytes] {
        if (!guard)
            return;
        guard->write(body.mid(*offset, chunk));
        *offset += chunk;
        // The offset moves by the full chunk, past the end if need be: a body of 10 in chunks of 4
        // leaves as 4, 4 and 2 with the offset ending at 12. The disconnect handler compares this
        // same offset with the size to tell a dropped stream.
        if (*offset >= body.size()) {
            timer->stop();
            guard->disconnectFromHost();
        }
    });
    connect(socket, &QAbstractSocket::disconnected, this, [this, offset, size = body.size()] {
        if (*offset < size)
            ++m_droppedStreams;
    });
    timer->start();
}

void LocalHttpServer::stream(QTcpSocket* socket, const Response& response)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    if (response.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (!response.omitContentLength)
        head += "Content-Length: "
            + QByteArray::number(response.declaredLength >= 0 ? response.declaredLength : response.generatedBytes)
            + "\r\n";
    for (const auto& header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);

    // Topped up whenever what waits to leave falls under a few blocks, so the
    // pace is the client's, or within the budget a pace allows.
    struct Progress {
        qint64 left = 0; // bytes still to make, unless endless
        bool endless = false;
        bool ended = false;
        qint64 budget = -1; // bytes the pace allows now; -1 without a pace
    };
    // Shared by the top-up, the disconnect handler and the pace timer, which all run after this
    // method has returned.
    auto progress = std::make_shared<Progress>();
    progress->left = std::max<qint64>(0, response.generatedBytes);
    progress->endless = response.endless;
    const QByteArray fill(kStreamBlock, response.generatedByte);
    const QPointer<QTcpSocket> guard(socket);
    const auto topUp = [guard, progress, fill, chunked = response.chunked] {
        if (!guard || progress->ended || guard->state() != QAbstractSocket::ConnectedState)
            return;
        // Keeps at most about 256 KiB plus part of a block queued, so a slow client holds back
        // production instead of filling memory.
        while (guard->bytesToWrite() < 4 * kStreamBlock && (progress->endless || progress->left > 0)) {
            // The last block may be short: 150000 bytes leave as 65536, 65536 and 18928.
            const qint64 size = progress->endless ? kStreamBlock : std::min(kStreamBlock, progress->left);
            if (progress->budget >= 0 && progress->budget < size)
                break;
            if (progress->budget >= 0)
                progress->budget -= size;
            // Chunked framing puts the size in hexadecimal before the data, so a full block is
            // announced as "10000".
            if (chunked)
                guard->write(QByteArray::number(size, 16) + "\r\n" + fill.left(size) + "\r\n");
            else
                guard->write(fill.left(size));
            if (!progress->endless)
                progress->left -= size;
        }
        if (!progress->endless && progress->left == 0) {
            if (chunked)
                guard->write("0\r\n\r\n");
            // Set before disconnecting, because the disconnect handler may run at once and would
            // count a finished stream as dropped. An endless stream never gets here, so it is
            // counted whenever its client leaves.
            progress->ended = true;
            guard->disconnectFromHost();
        }
    };
    connect(socket, &QAbstractSocket::bytesWritten, this, [this, topUp](qint64 written) {
        m_generatedBytesSent += written;
        // Bytes leaving the queue make room for more, so this signal keeps an unpaced stream going
        // after the first top-up.
        topUp();
    });
    connect(socket, &QAbstractSocket::disconnected, this, [this, progress] {
        if (!progress->ended)
            ++m_droppedStreams;
    });
    if (response.generatedKbPerMs > 0) {
        constexpr int tickMs = 5;
        // At 100 kilobytes per millisecond this gives 100 * 1024 * 5 = 512000 bytes for each tick
        // of 5 ms.
        const qint64 perTick = qint64(response.generatedKbPerMs) * 1024 * tickMs;
        progress->budget = perTick;
        auto* pace = new QTimer(socket);
        pace->setInterval(tickMs);
        connect(pace, &QTimer::timeout, socket, [progress, perTick, topUp] {
            progress->budget = std::min(progress->budget + perTick, 4 * perTick);
            topUp();
        });
        pace->start();
    }
    // The first fill has to be made by hand; for a body of zero bytes it also ends the stream
    // straight away.
    topUp();
}

QList<LocalHttpServer::FormPart> LocalHttpServer::parseMultipart(const Request& request)
{
    QList<FormPart> parts;
    const QByteArray type = request.headers.value("content-type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return parts;
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    qsizetype position = request.body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        // Two dashes right after the delimiter mark the end of the whole form.
        if (request.body.mid(position, 2) == "--")
            break;
        position += 2; // CRLF
        const qsizetype headersEnd = request.body.indexOf("\r\n\r\n", position);
        // The search includes the line break before the delimiter, so that break is not counted as
        // part of the body.
        const qsizetype next = request.body.indexOf("\r\n" + delimiter, headersEnd);
        // A part cut off before its closing delimiter is left out, while the parts already read
        // are kept.
        if (headersEnd < 0 || next < 0)
            break;
        FormPart part;
        for (const QByteArray& line : request.body.mid(position, headersEnd - position).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const QByteArray lower = trimmed.toLower();
            // The name is matched in the lower-case copy, but the value is cut from the original
            // line so its case survives; 13 is the length of "content-type:".
            if (lower.startsWith("content-type:"))
                part.contentType = trimmed.mid(13).trimmed();
            if (!lower.startsWith("content-disposition:"))
                continue;
            const auto quoted = [&trimmed](const QByteArray& key) -> QByteArray {
                const qsizetype start = trimmed.indexOf(key + "=\"");
                if (start < 0)
                    return {};
                // Skips the key, the equals sign and the opening quote: for name="file" that is 4
                // + 2 characters, which lands on the f.
                const qsizetype from = start + key.size() + 2;
                return trimmed.mid(from, trimmed.indexOf('"', from) - from);
            };
            part.name = quoted("name");
            part.fileName = quoted("filename");
        }
        part.body = request.body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.append(part);
        // Steps over the line break only, so the loop starts again on the delimiter itself, as it
        // did for the first part.
        position = next + 2;
    }
    return parts;
}

} // namespace vorlane::test
