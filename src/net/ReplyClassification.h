#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace vorlane::net {

// {"code", "message": the code, "retryable": true for "upstream.network" and "upstream.timeout"}.
QJsonObject makeTransportError(const QString& code);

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
