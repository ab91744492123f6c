/*
 * Checks how a failed or suspicious HTTP reply is turned into a diagnosis, using hand-made facts
 * and no network. The first test covers the wait a server asks for, relative to a given time. The
 * second fills one facts object per table row, runs the whole diagnosis and compares each flag and
 * the message, then tries single helpers on small inputs. The rows mostly mix signals that
 * compete, so they fix which one wins.
 */
#include "net/HttpFailureDiagnostics.h"

#include <QJsonDocument>
#include <QLocale>

#include <gtest/gtest.h>

using namespace vorlane::net;
using namespace Qt::StringLiterals;

TEST(HttpFailureDiagnostics, RetryAfterIsReadAsSecondsOrAnHttpDate)
{
    // Whole seconds, as an HTTP date has them.
    QDateTime now = QDateTime::currentDateTimeUtc();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    // The C locale keeps day and month names English, as HTTP dates need, whatever the system
    // language.
    const auto httpDate
        = [](const QDateTime& at) { return QLocale::c().toString(at.toUTC(), u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_s); };
    // Plain numbers are held between 1 and 3600, so "0" and "-5" give 1 and "7200" gives 3600. A
    // date in the past gives 0, the same as a header that is empty or cannot be read.
    const struct {
        QString header;
        int seconds;
    } cases[] = {
        { u"120"_s, 120 },
        { u"0"_s, 1 },
        { u"-5"_s, 1 },
        { u"7200"_s, 3600 },
        { u" 30 "_s, 30 },
        { httpDate(now.addSecs(30)), 30 },
        { httpDate(now.addSecs(-600)), 0 },
        { httpDate(now.addSecs(7200)), 3600 },
        { u"soon"_s, 0 },
        { QString(), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseRetryAfter(c.header, now), c.seconds) << qPrintable(c.header);
    // A fixed pair with a known answer, free of the formatting used above: 07:27:00 to 07:28:00 is
    // 60 seconds.
    EXPECT_EQ(
        parseRetryAfter(u"Wed, 21 Oct 2015 07:28:00 GMT"_s, QDateTime(QDate(2015, 10, 21), QTime(7, 27, 0), Qt::UTC)),
        60);
}

TEST(HttpFailureDiagnostics, RepliesAreDiagnosedFromTheirWholeBody)
{
    // A null or empty "error" is no failure, but an error object is, and its compact JSON becomes
    // the message when "message" is blank. Code 1015 turns a 403 into a rate limit instead of a
    // denial, and status 413 outranks the challenge text in its body. The html flag follows the
    // body even when the content type is JSON.
    const struct {
        const char* name;
        int status;
        QByteArray body;
        QString contentType;
        QString cfRay;
        QString server;
        bool html, cloudflare, challenge, tooLarge, rateLimited, reported, denied;
        const char* message;
    } cases[] = {
        { "success false", 200, R"({"success": false})", {}, {}, {}, false, false, false, false, false, true, false,
            "" },
        { "success with an empty error", 200, R"({"success": true, "error": ""})", {}, {}, {}, false, false, false,
            false, false, false, false, "" },
        { "null error", 200, R"({"error": null})", {}, {}, {}, false, false, false, false, false, false, false, "" },
        { "failed status", 200, R"({"status": " Failed "})", {}, {}, {}, false, false, false, false, false, true, false,
            "" },
        { "blank message, object error", 400, R"({"message": "  ", "error": {"why": "x"}})", {}, {}, {}, false, false,
            false, false, false, true, false, R"({"why":"x"})" },
        { "Cloudflare challenge", 403, "<html>Just a moment...</html>", u"text/html"_s, u"8a1b"_s, {}, true, true, true,
            false, false, false, true, "" },
        { "1015", 403, "<html>error code: 1015</html>", u"text/html"_s, {}, u"cloudflare"_s, true, true, false, false,
            true, false, false, "" },
        { "413 with a challenge text", 413, "<html>cloudflare just a moment</html>", u"text/html"_s, {}, {}, true, true,
            false, true, false, false, false, "" },
        { "429 without a body", 429, {}, {}, {}, {}, false, false, false, false, true, false, false, "" },
        { "401", 401, {}, {}, {}, {}, false, false, false, false, false, false, true, "" },
        { "html mark inside a JSON string", 400, R"({"message": "see <html> page"})", u"application/json"_s, {}, {},
            true, false, false, false, false, false, false, "see <html> page" },
    };
    for (const auto& c : cases) {
        // Built anew for each row, so nothing carries over from the row before.
        HttpReplyFacts facts;
        facts.statusCode = c.status;
        facts.body = c.body;
        facts.contentType = c.contentType;
        facts.cfRay = c.cfRay;
        facts.server = c.server;
        const HttpFailureDiagnosis d = describeHttpFailure(facts);
        EXPECT_EQ(d.html, c.html) << c.name;
        EXPECT_EQ(d.cloudflare, c.cloudflare) << c.name;
        EXPECT_EQ(d.cloudflareChallenge, c.challenge) << c.name;
        EXPECT_EQ(d.payloadTooLarge, c.tooLarge) << c.name;
        EXPECT_EQ(d.rateLimited, c.rateLimited) << c.name;
        EXPECT_EQ(d.reportedFailure, c.reported) << c.name;
        EXPECT_EQ(d.accessDenied, c.denied) << c.name;
        EXPECT_EQ(d.message, QString::fromUtf8(c.message)) << c.name;
    }

    // The status alone sets the rate limit; the wait comes from the header, read as in the test
    // above.
    HttpReplyFacts limited;
    limited.statusCode = 429;
    limited.retryAfter = u"45"_s;
    EXPECT_EQ(describeHttpFailure(limited).retryAfterSeconds, 45);
    HttpReplyFacts text;
    text.body = "  plain words \n";
    // Outer white space is removed, inner spaces stay.
    EXPECT_EQ(describeHttpFailure(text).bodyText, u"plain words"_s);

    EXPECT_EQ(jsonValueText(QJsonValue(12.5)), u"12.5"_s);
    EXPECT_EQ(jsonValueText(QJsonValue(true)), u"true"_s);
    EXPECT_EQ(jsonValueText(QJsonValue()), QString());
    // "detail" is preferred to "title" and is trimmed.
    EXPECT_EQ(errorBodyMessage(QJsonDocument::fromJson(R"({"title": "T", "detail": " D "})").object()), u"D"_s);
    // The phrase alone is not enough, as an ordinary page could contain it.
    EXPECT_FALSE(isCloudflareChallenge(u"Just a moment"_s));
}
