/*
 * Downloads one resource over HTTP into a file while the calling thread waits in a local event
 * loop. Lambdas hooked to that loop follow redirects, move arriving body bytes to the atomic
 * writer, and watch a time limit and the cancel flag. They share the locals of
 * `downloadNetResource` by reference and leave their findings in flags such as `timedOut` and
 * `tooLarge`. Once the loop ends, the flags, the reply's headers and the byte count are weighed in
 * a fixed order, and the file is either committed or dropped.
 */
#include "net/NetResourceDownload.h"

#include "net/BatchTransferTiming.h"
#include "net/ReplyClassification.h"
#include "net/download/ChartDownloadHelpers.h"
#include "platform/AtomicFileWriter.h"
#include "net/internal/ReplyBuffer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace vorlane::net {

namespace {

// A reply that never got an HTTP answer has no such attribute; the invalid variant then converts
// to 0, which callers read as "no status".
int replyStatus(const QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Built anew for every hop, so a redirected request carries the same headers and the same manual
// redirect policy as the first.
QNetworkRequest resourceRequest(const QUrl& url, const QByteArray& referer)
{
    QNetworkRequest request(url);
    // Redirects are followed by the download itself, hop by hop.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("User-Agent", "Vorlane/net-downloader");
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Referer", referer);
    return request;
}

} // namespace

qint64 maxResourceBytes(const QString& resource)
{
    return resource == "chart"_L1 ? qint64(16777216) : qint64(4294967296);
}

bool looksLikeBlockedPage(const QByteArray& bodyHead, const QString& contentType)
{
    if (contentType.contains("text/html"_L1, Qt::CaseInsensitive))
        return true;
    const QByteArray head = bodyHead.left(kDownloadHeadBytes).toLower();
    // The head was lowercased above, so a sign added here must be written in lowercase or it will
    // not match.
    for (const char* sign : { "<!doctype html", "cloudflare", "cf-chl", "challenge-platform" }) {
        if (head.contains(sign))
            return true;
    }
    return false;
}

QString resourceFileName(const QString& resource)
{
    if (resource == "track"_L1)
        return u"track.mp3"_s;
    if (resource == "image?fullImage=true"_L1)
        return u"bg.jpg"_s;
    if (resource == "chart"_L1)
        return u"maidata.txt"_s;
    return resource;
}

NetResourceDownloadResult downloadNetResource(QNetworkAccessManager* manager, const QString& chartId,
    const QString& resource, const QString& destinationPath, const std::atomic<bool>* cancelFlag, const QUrl& base)
{
    NetResourceDownloadResult result;
    if (cancelFlag && cancelFlag->load()) {
        result.cancelled = true;
        return result;
    }
    QDir().mkpath(QFileInfo(destinationPath).absolutePath());
    // The download never goes out in the clear, as for the provider.
    if (!manager) {
        result.errorMessage = u"No network access manager."_s;
        return result;
    }
    if (!isSecureOrLoopbackUrl(base)) {
        result.errorMessage = u"The service address is neither https nor loopback http."_s;
        return result;
    }

    const QByteArray referer = (netSiteAddress(base) + "song?id="_L1 + chartId).toUtf8();
    // Moves on with each redirect, because the next Location is judged against the address that
    // sent it.
    QUrl currentUrl = netResourceUrl(base, chartId, resource);
    QElapsedTimer clock;
    clock.start();
    QPointer<QNetworkReply> reply = manager->get(resourceRequest(currentUrl, referer));
    limitReplyBuffer(reply);

    QEventLoop loop;
    // Started once, before the loop, and not restarted by a redirect: the limit covers all hops
    // together. The repeating poll is what notices the cancel flag, so a cancellation takes effect
    // up to one poll interval late.
    QTimer limit;
    limit.setSingleShot(true);
    QTimer poll;
    poll.setInterval(batchTransferTiming().downloadPollMs);
    bool timedOut = false;
    bool tooLarge = false;
    bool unreadableLength = false;
    int hops = 0;
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        // Set before the abort, since aborting emits `finished` and `onFinished` must already see
        // the flag to leave a redirect alone. The cancel handler below keeps the same order.
        timedOut = true;
        if (reply)
            reply->abort();
        loop.quit();
    });
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (cancelFlag && cancelFlag->load()) {
            result.cancelled = true;
            if (reply)
                reply->abort();
            loop.quit();
        }
    });

    // A full disk at the commit fails it instead of keeping a short file.
    const std::unique_ptr<platform::AtomicFileWriter> writer = platform::makeSaveFileWriter(destinationPath);
    platform::AtomicFileWriter& file = *writer;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        reply->abort();
        reply->deleteLater();
        result.errorMessage = u"Could not open %1 for writing."_s.arg(destinationPath);
        return result;
    }

    DownloadSink sink;
    // The sink counts straight into the result, so the limit check in `drain` and the completeness
    // check at the end read the same number.
    sink.receivedBytes = &result.bytesReceived;
    sink.file = &file.device();
    const qint64 cap = maxResourceBytes(resource);
    const auto drain = [&] {
        // After a refusal no further bytes may reach the file, even if more `readyRead` signals
        // arrive.
        if (!reply || tooLarge || unreadableLength)
            return;
        const int status = replyStatus(reply);
        // The body of a redirect never reaches the file.
        if (status >= 300 && status <= 399) {
            reply->readAll();
            return;
        }
        // Without a length that reads, a cut body could pass for a whole one.
        if (hasUnreadableContentLength(*reply)) {
            unreadableLength = true;
            reply->abort();
            loop.quit();
            return;
        }
        // The declared length is tested only for a body without encoding, as it would otherwise
        // count compressed bytes. The second test looks at the bytes already written plus those
        // waiting, before they are written. For a chart with 16777000 bytes written and 300
        // waiting, 16777300 exceeds 16777216 and the transfer stops; a body of exactly the limit
        // passes.
        if ((!reply->hasRawHeader("Content-Encoding") && replyContentLength(*reply).value_or(-1) > cap)
            || result.bytesReceived + reply->bytesAvailable() > cap) {
            tooLarge = true;
            reply->abort();
            loop.quit();
            return;
        }
        sink.reply = reply;
        appendDownloadChunk(sink);
    };
    std::function<void()> watch;
    const auto onFinished = [&] {
        const QUrl target = reply && !result.cancelled && !timedOut && !tooLarge && !unreadableLength
            ? followableRedirectTarget(currentUrl, replyStatus(reply), reply->rawHeader("Location"), hops)
            : QUrl();
        // An empty target means a final reply, a redirect that may not be followed, or a wait that
        // was already ended by a flag.
        if (target.isEmpty()) {
            loop.quit();
            return;
        }
        ++hops;
        // The old reply must not call `drain` or `onFinished` again, as both work on `reply`,
        // which is about to point to the next hop.
        reply->disconnect(&loop);
        reply->deleteLater();
        currentUrl = target;
        reply = manager->get(resourceRequest(currentUrl, referer));
        limitReplyBuffer(reply);
        watch();
    };
    watch = [&] {
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, drain);
        QObject::connect(reply, &QNetworkReply::finished, &loop, onFinished);
    };
    watch();
    limit.start(batchTransferTiming().downloadLimitMs);
    poll.start();
    // A reply that finished before the loop runs has its finished signal still queued.
    loop.exec();

    // Takes what arrived after the last `readyRead`. This can still set `tooLarge` or
    // `unreadableLength`, so it has to come before the verdict.
    if (reply && reply->bytesAvailable() > 0)
        drain();
    result.httpStatus = reply ? replyStatus(reply) : 0;
    // Also when no byte of the body came to be read.
    if (reply && !tooLarge && !(result.httpStatus >= 300 && result.httpStatus <= 399)
        && hasUnreadableContentLength(*reply))
        unreadableLength = true;
    const QString contentType = reply ? QString::fromLatin1(reply->rawHeader("Content-Type")) : QString();
    // Qt inflates an encoded body, whose Content-Length counts the encoded bytes.
    const bool encoded = reply && reply->hasRawHeader("Content-Encoding");
    limit.stop();
    poll.stop();
    const qint64 length = reply ? replyContentLength(*reply).value_or(-1) : -1;
    // Qt reports a body cut short of its Content-Length as a closed connection:
    // that is the incomplete response below, not a network failure.
    const bool cutShort = reply && reply->error() == QNetworkReply::RemoteHostClosedError && length >= 0
        && result.bytesReceived < length && result.httpStatus >= 200 && result.httpStatus <= 299;
    // With a Content-Length of 1000, status 200 and a connection closed after 600 bytes,
    // `cutShort` holds, this stays false, and the last branch below reports 1000 expected and 600
    // received.
    const bool networkError = !reply || (reply->error() != QNetworkReply::NoError && !cutShort);
    const QString errorString = reply ? reply->errorString() : QString();
    if (reply) {
        // The handlers capture locals of this function, so they are cut off before the reply is
        // left to a later deletion.
        reply->disconnect(&loop);
        reply->deleteLater();
    }
    result.elapsedMs = clock.elapsed();

    result.blocked = result.httpStatus == 403 || result.httpStatus == 429 || looksLikeBlockedPage(sink.head, contentType);
    // A chart with a declared length of 0 counts as complete, although nothing was received. Other
    // resources need at least one byte.
    const bool emptyChart = resourceFileName(resource) == "maidata.txt"_L1 && length == 0;
    const bool complete
        = emptyChart || (result.bytesReceived > 0 && (length < 0 || encoded || length == result.bytesReceived));
    // The first matching branch decides the message, so the order matters: a cancellation leaves
    // it empty, and a 403 is reported as a block rather than as a plain HTTP error. Every branch
    // but the commit drops the written data.
    if (result.cancelled) {
        file.cancelWriting();
    } else if (timedOut) {
        file.cancelWriting();
        result.errorMessage = u"Request timed out."_s;
    } else if (result.blocked) {
        file.cancelWriting();
        result.errorMessage = u"Request was blocked by Net/Cloudflare."_s;
    } else if (tooLarge) {
        file.cancelWriting();
        result.errorMessage = u"Downloaded resource is too large."_s;
    } else if (unreadableLength) {
        file.cancelWriting();
        result.errorMessage = u"The Content-Length of the reply could not be read."_s;
    } else if (networkError || result.httpStatus < 200 || result.httpStatus > 299) {
        file.cancelWriting();
        // Without an HTTP status only Qt's own error text can explain the failure.
        result.errorMessage = result.httpStatus < 1 ? errorString
                                                    : u"HTTP %1: %2"_s.arg(QString::number(result.httpStatus), errorString);
    } else if (complete) {
        // Success depends on the commit as well; a complete body that cannot be committed leaves
        // `ok` false.
        result.ok = file.commit();
        if (!result.ok)
            result.errorMessage = u"Could not commit %1: %2"_s.arg(destinationPath, file.errorString());
    } else {
        file.cancelWriting();
        result.errorMessage = length < 0
            ? u"Downloaded resource is empty."_s
            : u"Incomplete response: expected %1 bytes, received %2."_s.arg(
                QString::number(length), QString::number(result.bytesReceived));
    }
    return result;
}

} // namespace vorlane::net
