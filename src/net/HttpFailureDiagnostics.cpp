#include "net/HttpFailureDiagnostics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::net {

QString jsonValueText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString().trimmed();
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
        // The JSON writer's own form of the number.
        const QByteArray written = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(written.mid(1, written.size() - 2)).trimmed();
    }
    default:
        return {};
    }
}

QString errorBodyMessage(const QJsonObject& object)
{
    for (const char* member : { "message", "error", "detail", "title" }) {
        const QString text = jsonValueText(object.value(QLatin1StringView(member)));
        if (!text.isEmpty())
            return text;
    }
    return {};
}

bool isCloudflareChallenge(const QString& text)
{
    for (const char* sign :
        { "just a moment", "challenge-platform", "cf-chl-", "/cdn-cgi/challenge", "attention required" }) {
        if (text.contains(QLatin1StringView(sign)))
            return true;
    }
    return false;
}

QDateTime parseHttpDate(const QString& text)
{
    QDateTime at = QDateTime::fromString(text.trimmed(), Qt::RFC2822Date);
    if (!at.isValid()) {
        // Qt 6.4 refuses the IMF-fixdate form of HTTP ("Wed, 21 Oct 2015 07:28:00 GMT").
        at = QLocale::c().toDateTime(text.trimmed(), u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_s);
        at.setTimeZone(QTimeZone::utc());
    }
    return at;
}

int parseRetryAfter(const QString& header, const QDateTime& now)
{
    const QString text = header.trimmed();
    bool isNumber = false;
    const qlonglong seconds = text.toLongLong(&isNumber, 10);
    if (isNumber)
        return int(std::clamp<qlonglong>(seconds, 1, 3600));
    const QDateTime at = parseHttpDate(text);
    if (!at.isValid())
        return 0;
    return int(std::clamp<qint64>(now.secsTo(at), 0, 3600));
}

HttpFailureDiagnosis describeHttpFailure(const HttpReplyFacts& facts)
{
    HttpFailureDiagnosis diagnosis;
    const QJsonDocument document = QJsonDocument::fromJson(facts.body);
    if (document.isObject()) {
        const QJsonObject object = document.object();
        diagnosis.message = errorBodyMessage(object);
        diagnosis.bodyText = QString::fromUtf8(document.toJson(QJsonDocument::Indented)).trimmed();
        const QJsonValue success = object.value("success"_L1);
        const QJsonValue error = object.value("error"_L1);
        const QString status = object.value("status"_L1).toString().trimmed().toLower();
        diagnosis.reportedFailure = (success.isBool() && !success.toBool())
            || (object.contains("error"_L1) && !error.isNull() && !jsonValueText(error).isEmpty())
            || status == "error"_L1 || status == "failed"_L1;
    } else if (document.isArray()) {
        diagnosis.bodyText = QString::fromUtf8(document.toJson(QJsonDocument::Indented)).trimmed();
    } else {
        diagnosis.bodyText = QString::fromUtf8(facts.body).trimmed();
    }

    const QString lowered = diagnosis.bodyText.toLower();
    diagnosis.html = facts.contentType.contains("text/html"_L1, Qt::CaseInsensitive)
        || lowered.contains("<!doctype html"_L1) || lowered.contains("<html"_L1);
    diagnosis.cloudflare = !facts.cfRay.trimmed().isEmpty()
        || facts.server.contains("cloudflare"_L1, Qt::CaseInsensitive) || lowered.contains("cloudflare"_L1);
    const bool sign1015 = lowered.contains("error 1015"_L1) || lowered.contains("error code: 1015"_L1);
    diagnosis.payloadTooLarge = facts.statusCode == 413;
    diagnosis.rateLimited = facts.statusCode == 429 || sign1015;
    diagnosis.cloudflareChallenge = diagnosis.cloudflare && diagnosis.html && isCloudflareChallenge(lowered)
        && !diagnosis.payloadTooLarge && !sign1015;
    diagnosis.retryAfterSeconds = parseRetryAfter(facts.retryAfter, QDateTime::currentDateTimeUtc());
    diagnosis.accessDenied = facts.statusCode == 401 || (facts.statusCode == 403 && !diagnosis.rateLimited)
        || diagnosis.cloudflareChallenge;
    return diagnosis;
}

} // namespace vorlane::net
