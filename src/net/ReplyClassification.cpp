/*
 * Turns the facts of a finished reply into one error object, or an empty one for success.
 * classifyReply asks classify for a code, where the checks run in a fixed order and the first
 * match wins, then wraps that code or passes on the error recorded while the body was read. The
 * Content-Length helpers stand apart from that path and keep no state; they read the declared
 * length strictly, so that a malformed value can be told from an absent one.
 */
#include "net/ReplyClassification.h"

#include <QNetworkReply>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::net {

QJsonObject makeTransportError(const QString& code)
{
    return QJsonObject {
        { u"code"_s, code },
        { u"message"_s, code },
        { u"retryable"_s, code == "upstream.network"_L1 || code == "upstream.timeout"_L1 },
    };
}

std::optional<qint64> parseContentLength(const QByteArray& value)
{
    std::optional<qint64> length;
    // "10, 10" gives 10, while "10, 11", "+10" and "10," give nothing. An empty value splits into
    // one empty element and is refused too.
    for (const QByteArray& element : value.split(',')) {
        const QByteArray digits = element.trimmed();
        if (digits.isEmpty()
            || !std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        // The digit check sets no upper bound: 9223372036854775808 passes it, but is one past the
        // largest qint64 and fails here.
        bool ok = false;
        const qint64 number = digits.toLongLong(&ok, 10);
        if (!ok || (length && *length != number))
            return std::nullopt;
        length = number;
    }
    return length;
}

std::optional<qint64> replyContentLength(const QNetworkReply& reply)
{
    if (!reply.hasRawHeader("Content-Length"))
        return std::nullopt;
    return parseContentLength(reply.rawHeader("Content-Length"));
}

bool hasUnreadableContentLength(const QNetworkReply& reply)
{
    return reply.hasRawHeader("Content-Length") && !replyContentLength(reply);
}

namespace {

QString classify(const ReplyFacts& facts)
{
    const QByteArray sniff = facts.prefix.left(4096).toLower();
    const QByteArray start = sniff.trimmed();
    const bool html = facts.contentType.toLower().contains("text/html") || start.startsWith("<!doctype html")
        || start.startsWith("<html");
    const bool cloudflare = html
        && (sniff.contains("cloudflare") || sniff.contains("challenge") || sniff.contains("cf-ray")
            || sniff.contains("attention required"));
    const bool success = facts.status >= 200 && facts.status <= 299;

    // A request cut short may still carry a status or a recorded error, so cancel and timeout are
    // looked at before either.
    if (facts.cancelled)
        return u"job.cancelled"_s;
    if (facts.timedOut)
        return u"upstream.timeout"_s;
    if (!facts.recordedError.isEmpty())
        return facts.recordedError.value("code"_L1).toString();
    if (facts.status == 413)
        return u"upstream.payload_too_large"_s;
    if (facts.status == 422)
        return u"upstream.validation"_s;
    if (facts.status == 401)
        return u"upstream.auth_required"_s;
    if (facts.status == 429)
        return u"upstream.rate_limited"_s;
    // Has to stay ahead of the next check, which would report such a page as blocked if it also
    // names Cloudflare. The status plays no part, so a 200 page matches as well.
    if (html && sniff.contains("1015"))
        return u"upstream.rate_limited"_s;
    if (cloudflare || facts.status == 403)
        return u"upstream.blocked"_s;
    // Status 0 means that no HTTP status arrived, hence a network error; a 404 or 500 becomes
    // "upstream.http_error".
    if (!success)
        return facts.status != 0 ? u"upstream.http_error"_s : u"upstream.network"_s;
    if (facts.networkError)
        return u"upstream.network"_s;
    if (facts.downloadFile && html)
        return u"upstream.invalid_payload"_s;
    if (facts.requireBody && facts.bytesReceived == 0 && !(facts.allowDeclaredEmpty && facts.declaredEmpty))
        return u"resource.incomplete"_s;
    // 900 bytes received of 1000 declared is incomplete. Under a content encoding the two counts
    // may measure different forms of the body, so they are not compared.
    if (facts.contentLengthParsed && !facts.contentEncoding && facts.contentLength != facts.bytesReceived)
        return u"resource.incomplete"_s;
    return {};
}

} // namespace

QJsonObject classifyReply(const ReplyFacts& facts)
{
    const QString code = classify(facts);
    if (code.isEmpty())
        return {};
    // Cancel and timeout outrank a recorded error here just as in classify. Otherwise the recorded
    // object is kept whole, with its own message and fields.
    QJsonObject error = facts.recordedError.isEmpty() || facts.cancelled || facts.timedOut ? makeTransportError(code)
                                                                                           : facts.recordedError;
    if (facts.status > 0)
        error.insert(u"upstreamStatus"_s, facts.status);
    return error;
}

} // namespace vorlane::net
