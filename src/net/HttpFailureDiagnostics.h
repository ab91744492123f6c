#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

namespace vorlane::net {

// The facts of one finished reply of the service.
struct HttpReplyFacts {
    QUrl url;
    int statusCode = 0;
    QString reasonPhrase;
    QByteArray body;
    QString contentType;
    QString server;
    QString cfRay;
    QString retryAfter;
    QString networkError;
    bool timedOut = false;
    bool cancelled = false;
};

// Why a sign-in or upload reply is no plain success; no wording of its own.
struct HttpFailureDiagnosis {
    QString message; // the service's message from a JSON object body
    QString bodyText; // indented JSON, or the body as trimmed UTF-8
    bool html = false;
    bool cloudflare = false;
    bool cloudflareChallenge = false;
    bool payloadTooLarge = false;
    bool rateLimited = false;
    bool reportedFailure = false;
    bool accessDenied = false;
    int retryAfterSeconds = 0;
};

// Pure functions; any thread.
HttpFailureDiagnosis describeHttpFailure(const HttpReplyFacts& facts);
// `text` in lower case.
bool isCloudflareChallenge(const QString& text);
// The first non-empty of "message", "error", "detail", "title".
QString errorBodyMessage(const QJsonObject& object);
// A string trimmed, an object or array as compact JSON, a boolean or number as text; empty for null.
QString jsonValueText(const QJsonValue& value);
// An HTTP date: RFC 2822, else "ddd, dd MMM yyyy HH:mm:ss GMT" in the C locale as UTC; invalid otherwise.
QDateTime parseHttpDate(const QString& text);
// Seconds to wait: whole seconds (1 to 3600), or an HTTP date from `now` (0 to 3600); 0 when unreadable.
int parseRetryAfter(const QString& header, const QDateTime& now);

} // namespace vorlane::net
