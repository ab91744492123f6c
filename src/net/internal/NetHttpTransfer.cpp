/*
 * Carries one HTTP GET or POST over Qt's network classes, into memory or a save file, and reports
 * its outcome through one callback. start() validates the request, and send() issues it and
 * connects the reply's signals, once per redirect hop. Those signals lead through the length check
 * and readAvailable() to finish(), which classifies the reply, commits or discards the file and
 * calls back. Timeout, cancellation and read errors set their state first and then abort the
 * reply, so its finished signal brings them to the same finish(). The m_finishing and m_finished
 * flags keep that end from running twice.
 */
#include "net/internal/NetHttpTransfer.h"

#include "net/NetEndpoints.h"
#include "net/NetHttpTransport.h"
#include "net/ReplyClassification.h"
#include "net/internal/ReplyBuffer.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

#include <optional>

using namespace Qt::StringLiterals;

namespace vorlane::net {

namespace {

// A download keeps only this much of its body in memory, for classifyReply(); the rest goes to the
// file alone.
constexpr qsizetype prefixBytes = 4096;
constexpr qint64 readChunkBytes = 65536;
// Default ports are filled in, so an https URL without a port matches the same host with port 443.
// It decides whether credentials go along on a redirect.
bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host() == b.host()
        && a.port(a.scheme() == "https"_L1 ? 443 : 80) == b.port(b.scheme() == "https"_L1 ? 443 : 80);
}

// Gives 0 while no HTTP status has arrived, which finish() relies on to tell an answer from none.
int replyStatus(const QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

NetHttpTransfer::NetHttpTransfer(NetHttpTransport& transport, NetHttpRequest request,
    NetTransportPort::FinishedFunction onFinished, NetTransportPort::ProgressFunction onProgress)
    : QObject(&transport)
    , m_transport(transport)
    , m_request(std::move(request))
    , m_onFinished(std::move(onFinished))
    , m_onProgress(std::move(onProgress))
{
    m_elapsed.start();
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // Set before the abort, because the finished signal it causes leads to followRedirect()
        // and finish(), and both read this flag.
        m_timedOut = true;
        if (m_reply)
            m_reply->abort();
    });
}

NetHttpTransfer::~NetHttpTransfer()
{
    dropReply();
}

void NetHttpTransfer::record(const QString& code)
{
    m_error = makeTransportError(code);
}

// Ends the transfer from the event loop, so a failure inside start() does not run the caller's
// callback before start() has returned. The timer is bound to this object and does not fire once
// it is destroyed.
void NetHttpTransfer::scheduleFinish()
{
    QTimer::singleShot(0, this, [this] { finish(); });
}

void NetHttpTransfer::start()
{
    const QUrl& url = m_request.url;
    // The casts to quint32 make a negative timeout huge: -1 becomes 4294967295 and is refused as
    // over 90000. An initial timeout of 0 is allowed and means that timeoutMs applies from the
    // start.
    const bool refused = (url.scheme() != "https"_L1 && url.scheme() != "http"_L1)
        || url.host(QUrl::FullyDecoded).isEmpty() || !url.userInfo().isEmpty()
        || (m_request.method != "GET" && m_request.method != "POST") || m_request.maxBytes <= 0
        || quint32(m_request.timeoutMs) < 1 || quint32(m_request.timeoutMs) > 90000 || m_request.initialTimeoutMs < 0
        || m_request.initialTimeoutMs > 90000;
    if (refused) {
        record(u"request.invalid"_s);
        scheduleFinish();
        return;
    }
    if (!m_request.downloadPath.isEmpty()) {
        // The file is opened before anything is sent, so a target that cannot be written fails
        // without using the network.
        m_file = platform::makeSaveFileWriter(m_request.downloadPath);
        if (!m_file->open(QIODevice::WriteOnly)) {
            record(u"file.write_failed"_s);
            scheduleFinish();
            return;
        }
    }
    m_manager = m_request.freshConnection ? m_transport.oneOffManager(this)
                                          : m_transport.sessionManager(m_request.sessionKey);
    send(url);
    // send() leaves no reply when a form file cannot be opened; that failure is already scheduled
    // and needs no deadline. Redirect hops do not restart the timer, so the initial period covers
    // the whole chain up to the first body bytes.
    if (m_reply)
        m_deadline.start(m_request.initialTimeoutMs > 0 ? m_request.initialTimeoutMs : m_request.timeoutMs);
}

void NetHttpTransfer::send(const QUrl& url)
{
    m_currentUrl = url;
    QNetworkRequest request(url);
    // Redirects are followed here, hop by hop (see followRedirect).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("User-Agent", "Vorlane/2 Net");
    request.setRawHeader("Accept", "*/*");
    // The comparison is with the first URL, not the previous hop, so a chain that returns to the
    // first origin carries its credentials again.
    const bool firstOrigin = sameOrigin(url, m_request.url);
    for (const auto& [name, value] : m_request.headers) {
        const QByteArray lower = name.toLower();
        // Credentials a caller set for the first origin never travel to another.
        if (!firstOrigin && (lower == "cookie" || lower == "authorization"))
            continue;
        // A raw header replaces an earlier one of the same name, so the caller can override the
        // User-Agent and Accept set above.
        request.setRawHeader(name, value);
    }
    if (!m_transport.extraCaCertificates().isEmpty()) {
        // Starting from the default configuration keeps its certificate authorities; the extra
        // ones are added to them.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_transport.extraCaCertificates());
        request.setSslConfiguration(ssl);
    }

    QNetworkReply* reply = nullptr;
    if (m_request.method == "GET") {
        reply = m_manager->get(request);
    } else if (!m_request.formParts.isEmpty()) {
        auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const NetHttpFormPart& part : m_request.formParts) {
            QHttpPart http;
            QByteArray disposition = "form-data; name=\"" + part.name + '"';
            if (!part.filePath.isEmpty())
                disposition += "; filename=\"" + part.fileName.toUtf8() + '"';
            http.setRawHeader("Content-Disposition", disposition);
            if (!part.contentType.isEmpty())
                http.setRawHeader("Content-Type", part.contentType);
            if (part.filePath.isEmpty()) {
                http.setBody(part.body);
            } else {
                // The file is a child of the multipart, and the multipart becomes a child of the
                // reply below. Both must outlive this function because the body is read while the
                // upload runs, and they go when the reply is deleted.
                auto* file = new QFile(part.filePath, multipart);
                if (!file->open(QIODevice::ReadOnly)) {
                    delete multipart;
                    record(u"file.denied"_s);
                    scheduleFinish();
                    return;
                }
                http.setBodyDevice(file);
            }
            multipart->append(http);
        }
        reply = m_manager->post(request, multipart);
        multipart->setParent(reply);
    } else {
        reply = m_manager->post(request, m_request.body);
    }
    m_reply = reply;
    limitReplyBuffer(reply);

    connect(reply, &QNetworkReply::metaDataChanged, this, &NetHttpTransfer::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &NetHttpTransfer::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &NetHttpTransfer::onReplyFinished);
    // A released session takes its replies with it: such a transfer ends as a network failure.
    connect(reply, &QObject::destroyed, this, [this] {
        m_reply = nullptr; // gone already: nothing more is read from it
        if (!m_finishing && !m_finished) {
            if (m_error.isEmpty() && !m_cancelled && !m_timedOut)
                record(u"upstream.network"_s);
            finish();
        }
    });
    if (m_request.method == "POST") {
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            // Qt ends an upload with a (0, 0) report after the real ones; it is no progress.
            if (sent == 0 && total == 0 && m_lastUploadSent > 0)
                return;
            m_lastUploadSent = sent;
            if (sent > 0)
                m_requestSent = true;
            if (m_onProgress)
                m_onProgress(sent, total);
        });
    }
}

// For a GET into a file the deadline becomes an idle limit: each arrival of body bytes grants a
// new timeoutMs. Other transfers keep the deadline set in start().
void NetHttpTransfer::onReadyRead()
{
    const qint64 before = m_bytesReceived;
    readAvailable();
    // The byte count stays the same for a redirect's body, which therefore buys no time. The
    // isActive() test keeps a timer that finish() stopped during the read from being started
    // again.
    if (m_file && m_request.method == "GET" && m_bytesReceived > before && m_deadline.isActive())
        m_deadline.start(m_request.timeoutMs);
}

bool NetHttpTransfer::checkDeclaredLength()
{
    if (!m_reply || !m_error.isEmpty() || m_cancelled)
        return false;
    if (hasUnreadableContentLength(*m_reply)) {
        failWhileReading(u"upstream.unreadable_length"_s);
        return false;
    }
    // An encoded body's length is not the length of what is kept.
    if (m_reply->hasRawHeader("Content-Encoding"))
        return true;
    // A length equal to maxBytes passes. A body with no declared length passes too, and is held to
    // the limit by the running count in readAvailable().
    const std::optional<qint64> length = replyContentLength(*m_reply);
    if (length && *length > m_request.maxBytes) {
        failWhileReading(u"upstream.payload_too_large"_s);
        return false;
    }
    return true;
}

void NetHttpTransfer::onMetaData()
{
    // A body declared larger than the limit is refused before any of it is read.
    if (!checkDeclaredLength() || m_finishing)
        return;
    // A redirect's body is never used: the headers are followed, or end the transfer.
    const int status = replyStatus(m_reply);
    // followRedirect() refuses anything but a GET, so a POST answered with a 3xx ends here with
    // that status.
    if (status >= 300 && status <= 399 && !followRedirect())
        finish();
}

void NetHttpTransfer::readAvailable()
{
    if (!checkDeclaredLength())
        return;
    // The body of a redirect never reaches the file, the prefix or the progress.
    const int status = replyStatus(m_reply);
    if (status >= 300 && status <= 399)
        return;
    // The total a GET reports with each read: the declared length unless the body arrives encoded.
    qint64 total = -1;
    const bool reportsProgress = m_request.method == "GET" && m_onProgress;
    if (reportsProgress) {
        const std::optional<qint64> length = replyContentLength(*m_reply);
        if (length && !m_reply->hasRawHeader("Content-Encoding"))
            total = *length;
    }
    // m_reply is tested on each pass because the progress callback may have led to the reply being
    // dropped.
    while (m_reply && m_reply->bytesAvailable() > 0) {
        const QByteArray chunk = m_reply->read(readChunkBytes);
        if (chunk.isEmpty())
            break;
        // Checked before the chunk is kept. With maxBytes 100000 and 65536 bytes received, another
        // 65536 would make 131072, so that whole chunk is discarded and the transfer fails.
        if (m_bytesReceived + chunk.size() > m_request.maxBytes) {
            failWhileReading(u"upstream.payload_too_large"_s);
            return;
        }
        if (m_file) {
            // After a first chunk of 3000 bytes, 1096 more are taken from the next to fill the
            // 4096.
            if (m_body.size() < prefixBytes)
                m_body += chunk.left(prefixBytes - m_body.size());
            if (m_file->device().write(chunk) != chunk.size()) {
                failWhileReading(u"file.write_failed"_s);
                return;
            }
        } else {
            m_body += chunk;
        }
        m_bytesReceived += chunk.size();
        if (reportsProgress) {
            m_onProgress(m_bytesReceived, total);
            // The report may have cancelled the transfer.
            if (m_cancelled || !m_error.isEmpty())
                return;
        }
    }
}

// The first recorded error stands. During reading, the abort brings on the finished signal and so
// finish(); when finish() itself is reading, no abort is needed because it drops the reply
// afterwards.
void NetHttpTransfer::failWhileReading(const QString& code)
{
    if (m_error.isEmpty())
        record(code);
    if (!m_finishing && m_reply)
        m_reply->abort();
}

// Returns true when the next hop has taken over, in which case the caller must not finish the
// transfer. It is tried when the headers arrive and again when the reply finishes.
bool NetHttpTransfer::followRedirect()
{
    if (m_request.method != "GET" || !m_reply || m_cancelled || m_timedOut || !m_error.isEmpty())
        return false;
    const int status = replyStatus(m_reply);
    const QByteArray location = m_reply->rawHeader("Location");
    const QUrl target = followableRedirectTarget(m_currentUrl, status, location, m_hops);
    if (target.isEmpty()) {
        // Asking again with a hop count of 0 separates a chain stopped by the limit from a target
        // that could not be followed anyway.
        m_redirectLimitReached = m_hops >= kMaxRedirectHops
            && followableRedirectTarget(m_currentUrl, status, location, 0).isValid();
        return false;
    }
    ++m_hops;
    m_redirected = true;
    // The old reply must be dropped before send() stores the new one, or its late signals would be
    // taken for those of the new hop.
    dropReply();
    send(target);
    return m_reply != nullptr || m_finishing;
}

void NetHttpTransfer::onReplyFinished()
{
    if (followRedirect())
        return;
    finish();
}

// Clears m_reply and disconnects before aborting, since the signals from the abort and the later
// deletion would otherwise lead back into finish(). Deletion is deferred because this can run
// inside one of the reply's own signals.
void NetHttpTransfer::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}

// The single end of a transfer. It does nothing when already entered or after detach() has cleared
// the callback, so several paths may call it without a second completion.
void NetHttpTransfer::finish()
{
    if (m_finished || m_finishing || !m_onFinished)
        return;
    m_finishing = true;
    m_deadline.stop();
    const bool hadReply = m_reply != nullptr;
    if (m_reply) {
        // Takes what is still buffered before the reply is classified; a limit or write error
        // found here is recorded and enters the facts below.
        readAvailable();
        m_status = replyStatus(m_reply);
        m_http2 = m_reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
        // A status proves that the request went out, also for a GET, which has no upload reports
        // to show it.
        if (m_status > 0)
            m_requestSent = true;
        // A chain that timed out on a redirect never received the answer it waited for.
        if (m_timedOut && m_redirected && m_status >= 300 && m_status <= 399)
            m_status = 0;
        m_contentType = m_reply->rawHeader("Content-Type");
        m_retryAfter = m_reply->rawHeader("Retry-After");
        const std::optional<qint64> length = replyContentLength(*m_reply);
        m_declaredEmpty = length && *length == 0 && m_bytesReceived == 0;

        ReplyFacts facts;
        facts.cancelled = m_cancelled;
        facts.timedOut = m_timedOut;
        facts.recordedError = m_error;
        facts.status = m_status;
        facts.contentType = m_contentType;
        facts.prefix = m_body.left(prefixBytes);
        facts.networkError = m_reply->error() != QNetworkReply::NoError;
        facts.downloadFile = m_file != nullptr;
        facts.bytesReceived = m_bytesReceived;
        facts.contentLengthParsed = length.has_value();
        facts.contentLength = length.value_or(0);
        facts.contentEncoding = m_reply->hasRawHeader("Content-Encoding");
        facts.requireBody = m_request.requireBody;
        facts.allowDeclaredEmpty = m_request.allowDeclaredEmpty;
        facts.declaredEmpty = m_declaredEmpty;
        // The result replaces m_error; an error recorded earlier takes part through recordedError.
        m_error = classifyReply(facts);
        if (!m_error.isEmpty() && m_redirectLimitReached)
            m_error.insert(u"reason"_s, QString::fromLatin1(kTooManyRedirectsReason));
        dropReply();
    }
    // The file is settled after classification, so a reply judged an error does not replace the
    // target. A failed commit still turns a good reply into a failed transfer.
    if (m_file) {
        if (!m_error.isEmpty()) {
            m_file->cancelWriting();
            // Nothing of it is ever put in the target's place, so the
            // completion need not wait for the close.
            m_transport.releaseDiscardedFile(std::move(m_file));
        } else if (!m_file->commit()) {
            record(u"file.write_failed"_s);
        }
        m_file.reset();
    }
    const qint64 elapsed = m_elapsed.elapsed();
    // Applies when cancel() came while a failure was waiting to be delivered, or after the reply
    // was gone: cancellation replaces the recorded error.
    if (!hadReply && m_cancelled)
        record(u"job.cancelled"_s);

    m_finished = true;
    // The callback is moved out and the flags are set before it runs, so a cancel() or finish()
    // made from within it returns at once.
    NetTransportPort::FinishedFunction onFinished = std::move(m_onFinished);
    m_onFinished = nullptr;
    NetHttpResponse response;
    response.status = m_status;
    response.body = m_body;
    response.contentType = m_contentType;
    response.retryAfter = m_retryAfter;
    response.bytesReceived = m_bytesReceived;
    response.elapsedMs = elapsed;
    response.error = m_error;
    response.cancelled = m_cancelled;
    response.requestSent = m_requestSent;
    response.declaredEmpty = m_declaredEmpty;
    response.http2 = m_http2;
    // The callback may destroy this transfer, so no member may be touched afterwards unless the
    // pointer is still set.
    const QPointer<NetHttpTransfer> alive(this);
    onFinished(std::move(response));
    if (alive)
        deleteLater();
}

// With a reply, the abort leads to finish(). Without one, the flag alone changes the outcome of a
// finish() already scheduled; the callback still runs in both cases.
void NetHttpTransfer::cancel()
{
    if (m_finished || m_finishing || !m_onFinished || m_cancelled)
        return;
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

void NetHttpTransfer::detach()
{
    // A finish() still queued by scheduleFinish() now returns at its first check.
    m_onFinished = nullptr;
    m_onProgress = nullptr;
    m_deadline.stop();
    dropReply();
}

} // namespace vorlane::net
