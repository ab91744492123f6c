#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class QNetworkReply;

namespace vorlane::net {

// {"code", "message": the code, "retryable": true for "upstream.network" and "upstream.timeout"}.
QJsonObject makeTransportError(const QString& code);

// The length a "Content-Length" field value declares: digits only, or the
// same number repeated in a comma-separated list (a field sent more than once
// arrives joined so). Empty for anything else: a sign, a space inside the
// number, differing values, a number beyond 64 bits.
std::optional<qint64> parseContentLength(const QByteArray& value);

// The reply's "Content-Length" when it is there and reads as a length.
std::optional<qint64> replyContentLength(const QNetworkReply& reply);
// A "Content-Length" that declares no length: a body read to the end of the
// connection could not be told from a cut one.
bool hasUnreadableContentLength(const QNetworkReply& reply);

// What the classification of a finished reply looks at.
struct ReplyFacts {
    bool cancelled = false;
    bool timedOut = false;
    QJsonObject recordedError; // from reading the body, possibly empty
    int status = 0;
    QByteArray contentType;
    QByteArray prefix; // the first 4096 body bytes
    bool networkError = false; // the reply reported a network error
    bool downloadFile = false;
    qint64 bytesReceived = 0;
    bool contentLengthParsed = false;
    qint64 contentLength = 0;
    bool contentEncoding = false;
    bool requireBody = true;
    bool allowDeclaredEmpty = false;
    bool declaredEmpty = false;
};

// The error object of a finished reply, or an empty object for success; with
// "upstreamStatus" when a status above 0 arrived.
QJsonObject classifyReply(const ReplyFacts& facts);

} // namespace vorlane::net
