/*
 * Tests the JSON schema validator from single keywords up to whole requests and results. Tables
 * feed `validateSchemaNode` with small schemas, first with normalising off and then with it on.
 * Later tests go through `validateApiRequest`, where the size check comes first, then the schema
 * with its trimming and defaults, then the rules of the operation; `validateJsonAgainstSchema`
 * covers results, which must already be in final form. Failures are compared by path, such as
 * `$.chartIds[3]`, so the order of checks matters as much as the verdict. Tests that resolve the
 * `system` zone set `TZ` first.
 */
#include "app/services/api/contract/ApiValidation.h"
#include "app/services/api/contract/ApiCatalog.h"
#include "app/services/api/contract/CompactJsonSize.h"

#include "support/ScopedEnv.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace vorlane;
using namespace Qt::StringLiterals;

namespace {

// A malformed literal is reported here with its text, but the test goes on with an empty object.
QJsonObject object(const char* json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

// Any JSON value, scalars included.
QJsonValue value(const char* json)
{
    // The brackets let a scalar through a parser that yields documents of an object or an array:
    // `1` is read as `[1]` and taken out again. Malformed text leaves an empty array, whose
    // `at(0)` is Undefined.
    return QJsonDocument::fromJson("[" + QByteArray(json) + "]").array().at(0);
}

QString text(const QJsonValue& v)
{
    // Reverses the wrapping of `value`: the string `a b` is written as `["a b"]`, then the first
    // and last characters are cut off, leaving `"a b"` with its quotes.
    return QString::fromUtf8(QJsonDocument(QJsonArray { v }).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

QString field(const QJsonObject& error)
{
    // An empty error gives an empty string, so a request accepted by mistake fails any comparison
    // with a path.
    return error.value("field"_L1).toString();
}

QString repeated(const QString& unit, int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += unit;
    return out;
}

} // namespace

TEST(ApiValidation, KeywordsPassFailAndNameTheFailingValue)
{
    // Each of these characters takes two UTF-16 units, so the `QString` has size 8. The row with
    // both limits at 4 passes only if the validator counts code points.
    const QString emoji = u"\U0001F600\U0001F3B5\U0001F941\U0001F3B9"_s;
    const std::string fourEmoji = (u'"' + emoji + u'"').toStdString();
    const std::string fiveEmoji = (u'"' + emoji + u"\U0001F600"_s + u'"').toStdString();
    // The rows fix the less obvious readings of a schema. A `type` that is neither a string nor a
    // list is ignored, while an unknown type name matches nothing. A `maxLength` of 2.5 counts as
    // 0, so even `a` is too long. A schema given as `additionalProperties` is not applied: `{"b":
    // 2}` passes although 2 is no string. A `$ref` replaces its whole node, so the `type` beside
    // it has no effect.
    const struct {
        const char* name;
        const char* schema;
        // Owns its text, unlike the other columns, because the emoji values are built at run time.
        std::string value;
        bool ok;
        // The path names the innermost failing value, with exceptions. A missing member is named
        // though it is absent, a repeated element is reported at its array, and a failed `oneOf`
        // or `anyOf` at the value holding it: `$.d`, not `$.d.k`. With several bad members the
        // smallest key wins, so `{"z": 1, "a": 1}` gives `$.a`.
        const char* path; // on failure
    } cases[] = {
        { "type string", R"({"type": "string"})", R"("a")", true, "" },
        { "type mismatch", R"({"type": "string"})", "1", false, "$" },
        { "type list", R"({"type": ["string", "null"]})", "null", true, "" },
        { "unknown type name", R"({"type": "text"})", R"("a")", false, "$" },
        { "type of another form is ignored", R"({"type": 5})", R"("a")", true, "" },
        { "integer whole double", R"({"type": "integer"})", "1.0", true, "" },
        { "integer fraction", R"({"type": "integer"})", "1.5", false, "$" },
        { "const", R"({"const": "managed"})", R"("managed")", true, "" },
        { "const mismatch", R"({"const": "managed"})", R"("Managed")", false, "$" },
        { "enum", R"({"enum": ["a", 2]})", "2", true, "" },
        { "enum mismatch", R"({"enum": ["a", 2]})", R"("b")", false, "$" },
        { "first missing required", R"({"type": "object", "required": ["b", "a"]})", "{}", false, "$.b" },
        { "minProperties", R"({"type": "object", "minProperties": 1})", "{}", false, "$" },
        { "closed object", R"({"type": "object", "properties": {"a": {}}, "additionalProperties": false})",
            R"({"a": 1, "b": 2})", false, "$.b" },
        { "schema-valued additionalProperties lets members through",
            R"({"type": "object", "additionalProperties": {"type": "string"}})", R"({"b": 2})", true, "" },
        { "members in ascending key order", R"({"properties": {"z": {"type": "string"}, "a": {"type": "string"}}})",
            R"({"z": 1, "a": 1})", false, "$.a" },
        { "nested member", R"({"properties": {"destination": {"properties": {"grantRef": {"type": "string"}}}}})",
            R"({"destination": {"grantRef": 5}})", false, "$.destination.grantRef" },
        { "minItems", R"({"type": "array", "minItems": 1})", "[]", false, "$" },
        { "maxItems", R"({"type": "array", "maxItems": 2})", "[1, 2, 3]", false, "$" },
        { "element index", R"({"properties": {"chartIds": {"items": {"type": "string"}}}})",
            R"({"chartIds": ["a", "b", "c", 4]})", false, "$.chartIds[3]" },
        { "uniqueItems", R"({"properties": {"chartIds": {"uniqueItems": true}}})", R"({"chartIds": ["a", "b", "a"]})",
            false, "$.chartIds" },
        { "minimum inclusive", R"({"minimum": 1, "maximum": 200})", "1", true, "" },
        { "below minimum", R"({"minimum": 1})", "0", false, "$" },
        { "above maximum", R"({"maximum": 200})", "201", false, "$" },
        { "four emoji have length 4", R"({"minLength": 4, "maxLength": 4})", fourEmoji, true, "" },
        { "five emoji are too long", R"({"maxLength": 4})", fiveEmoji, false, "$" },
        { "a non-whole length counts as 0", R"({"maxLength": 2.5})", R"("a")", false, "$" },
        { "pattern anywhere", R"({"pattern": "b"})", R"("abc")", true, "" },
        { "pattern", R"({"pattern": "^[a-z]+$"})", R"("aB")", false, "$" },
        { "largest u64", R"({"x-uint64": true})", R"("18446744073709551615")", true, "" },
        { "u64 overflow", R"({"x-uint64": true})", R"("18446744073709551616")", false, "$" },
        { "u64 with blanks", R"({"x-uint64": true})", R"(" 12")", false, "$" },
        { "u64 negative", R"({"x-uint64": true})", R"("-1")", false, "$" },
        { "date", R"({"format": "date"})", R"("2024-02-29")", true, "" },
        { "date 30 February", R"({"format": "date"})", R"("2024-02-30")", false, "$" },
        { "date one-digit month", R"({"format": "date"})", R"("2024-5-01")", false, "$" },
        { "date-time", R"({"format": "date-time"})", R"("2024-05-01T10:00:00Z")", true, "" },
        { "date-time with ms", R"({"format": "date-time"})", R"("2024-05-01T10:00:00.123Z")", true, "" },
        { "date-time with offset", R"({"format": "date-time"})", R"("2024-05-01T19:00:00+09:00")", false, "$" },
        { "uri", R"({"format": "uri"})", R"("https://h.invalid/p?q=1")", true, "" },
        { "uri relative", R"({"format": "uri"})", R"("/p")", false, "$" },
        { "uri without host", R"({"format": "uri"})", R"("file:///tmp/x")", false, "$" },
        { "uri not strict", R"({"format": "uri"})", R"("https://h.invalid/a b")", false, "$" },
        { "unknown format", R"({"format": "email"})", R"("x")", true, "" },
        { "time zone", R"({"x-format": "time-zone"})", R"("Asia/Tokyo")", true, "" },
        { "unknown time zone", R"({"x-format": "time-zone"})", R"("Mars/Olympus")", false, "$" },
        { "a zone of the database", R"({"x-format": "time-zone"})", R"("Etc/UTC")", true, "" },
        { "a word is no zone", R"({"x-format": "time-zone"})", R"("system")", false, "$" },
        { "nor a path", R"({"x-format": "time-zone"})", R"("../zoneinfo/UTC")", false, "$" },
        { "missing reference", R"({"$ref": "#/$defs/Missing"})", R"("a")", false, "$" },
        { "reference ignores the node's other keywords", R"({"$ref": "#/$defs/Uint64", "type": "object"})", R"("7")",
            true, "" },
        { "reference", R"({"properties": {"n": {"$ref": "#/$defs/Uint64"}}})", R"({"n": "01"})", false, "$.n" },
        { "oneOf matching both branches", R"({"oneOf": [{"type": "string"}, {"minLength": 1}]})", R"("a")", false,
            "$" },
        { "anyOf matching both branches", R"({"anyOf": [{"type": "string"}, {"minLength": 1}]})", R"("a")", true, "" },
        { "branch failure at the holder",
            R"({"properties": {"d": {"oneOf": [{"properties": {"k": {"type": "null"}}}]}}})", R"({"d": {"k": 1}})",
            false, "$.d" },
        { "a non-object branch is the empty schema", R"({"oneOf": [5]})", "{}", true, "" },
    };
    for (const auto& c : cases) {
        // A fresh, writable copy for each row, since the validator takes the value by reference
        // and may rewrite it when normalising.
        QJsonValue v = value(c.value.c_str());
        // The marker makes a refusal that never sets the path visible, because no row expects this
        // text.
        QString path = u"untouched"_s;
        // `false` switches normalising off. That is why `system` is refused as a time zone in this
        // table and accepted in the next one.
        const bool ok = validateSchemaNode(object(c.schema), v, u"$"_s, false, path, 0);
        EXPECT_EQ(ok, c.ok) << c.name;
        // The path has a meaning only after a refusal, so nothing is asked of it when the value
        // passes.
        if (!c.ok) {
            EXPECT_EQ(path, QString::fromLatin1(c.path)) << c.name;
        }
    }
}

TEST(ApiValidation, NormalisingTrimsInsertsDefaultsAndValidatesThem)
{
    const QString tokyo = u"Asia/Tokyo"_s;
    // `system` must resolve to a known zone on every machine, so `tz` has to stay in scope until
    // the loop is done.
    const vorlane::test::ScopedEnv tz("TZ", QByteArray("Asia/Tokyo"));
    // The rows pin the order of steps. Trimming comes before the tag prefix is cut and before
    // lengths are measured: `  TAG:rhythm ` becomes `TAG:rhythm`, then `rhythm`, and three blanks
    // become an empty string that fails `minLength` 1. Required members are checked before
    // defaults are inserted, so a default cannot stand in for a missing required member. An
    // inserted default is then treated like a sent value: 100 fails a minimum of 200. Elements are
    // trimmed before the uniqueness check, which makes `["a", " a"]` a duplicate.
    const struct {
        const char* name;
        const char* schema;
        const char* value;
        bool ok;
        // Values are in compact form, without blanks between tokens, since they are compared as
        // text.
        const char* result; // the normalised value, or the failure path
    } cases[] = {
        { "trim", R"({"x-trim": true, "minLength": 1})", R"("  a b ")", true, R"("a b")" },
        { "trimmed to nothing", R"({"x-trim": true, "minLength": 1})", R"("   ")", false, "$" },
        { "tag prefix in any case", R"({"x-trim": true, "x-normalize": "tag"})", R"("  TAG:rhythm ")", true,
            R"("rhythm")" },
        { "system zone", R"({"x-format": "time-zone"})", R"("system")", true, R"("Asia/Tokyo")" },
        { "default inserted", R"({"properties": {"limit": {"type": "integer", "default": 100}}})", "{}", true,
            R"({"limit":100})" },
        { "a default is validated", R"({"properties": {"limit": {"type": "integer", "minimum": 200, "default": 100}}})",
            "{}", false, "$.limit" },
        { "a default is normalised", R"({"properties": {"zone": {"x-format": "time-zone", "default": "system"}}})",
            "{}", true, R"({"zone":"Asia/Tokyo"})" },
        { "required is checked before defaults",
            R"({"required": ["limit"], "properties": {"limit": {"default": 100}}})", "{}", false, "$.limit" },
        { "anyOf keeps the last accepting branch", R"({"anyOf": [{"type": "string"}, {"x-trim": true}]})", R"(" a ")",
            true, R"("a")" },
        { "elements are normalised before uniqueness", R"({"items": {"x-trim": true}, "uniqueItems": true})",
            R"(["a", " a"])", false, "$" },
    };
    for (const auto& c : cases) {
        QJsonValue v = value(c.value);
        QString path;
        const bool ok = validateSchemaNode(object(c.schema), v, u"$"_s, true, path, 0);
        // Stops on a wrong verdict, as the line below would otherwise compare a value with a path.
        ASSERT_EQ(ok, c.ok) << c.name << ' ' << qPrintable(path);
        // `ok` decides which of the two the row's last column is held against.
        EXPECT_EQ(ok ? text(v) : path, QString::fromUtf8(c.result)) << c.name;
    }
}

TEST(ApiValidation, RequestsAreNormalisedOnTheWayIn)
{
    // The first block expects the zone that the machine's `system` setting resolves to, which
    // depends on this variable.
    const vorlane::test::ScopedEnv tz("TZ", QByteArray("Asia/Tokyo"));
    {
        const auto [request, error] = validateApiRequest(
            u"net.queries.create"_s, object(R"({"providerId": "taviro", "tag": "  TAG:rhythm "})"));
        ASSERT_TRUE(error.isEmpty());
        // The whole object is compared, so a default that is missing, wrong or added without being
        // expected fails the test. The tag has lost its blanks and its prefix, and the zone has
        // become a real name.
        EXPECT_EQ(request,
            object(R"({"providerId": "taviro", "tag": "rhythm", "timeZone": "Asia/Tokyo", "sort": "uploaded_desc",
                       "caseSensitive": false, "forceRefresh": false})"));
    }
    {
        // The dates arrive in the wrong order, June before January. The request is accepted with
        // the two swapped instead of being refused.
        const auto [request, error] = validateApiRequest(u"net.queries.create"_s,
            object(R"({"providerId": "taviro", "title": "x", "startDate": "2024-06-01", "endDate": "2024-01-31"})"));
        ASSERT_TRUE(error.isEmpty());
        EXPECT_EQ(request.value("startDate"_L1).toString(), u"2024-01-31"_s);
        EXPECT_EQ(request.value("endDate"_L1).toString(), u"2024-06-01"_s);
    }
    {
        // No member is required here, so an empty request comes back holding just the two
        // defaults.
        const auto [request, error] = validateApiRequest(u"jobs.list"_s, {});
        ASSERT_TRUE(error.isEmpty());
        EXPECT_EQ(request, object(R"({"limit": 100, "cursor": ""})"));
    }
    {
        const auto [request, error] = validateApiRequest(u"jobs.events"_s, object(R"({"jobId": "job_1"})"));
        ASSERT_TRUE(error.isEmpty());
        // `after` is a decimal string while `limit` is a number; the default keeps that
        // difference.
        EXPECT_EQ(request, object(R"({"jobId": "job_1", "after": "0", "limit": 100})"));
        const auto [refused, leadingZero]
            = validateApiRequest(u"jobs.events"_s, object(R"({"jobId": "job_1", "after": "01"})"));
        EXPECT_TRUE(refused.isEmpty());
        // `01` has the value of `1` but is not its canonical spelling, so the leading zero is
        // refused. The complete error object is compared here, not just its field.
        EXPECT_EQ(leadingZero, makeRequestInvalidError(u"$.after"_s));
    }
    {
        // The caller's request is never changed.
        const QJsonObject original = object(R"({"providerId": "taviro", "search": "  x  "})");
        const QJsonObject copy = original;
        validateApiRequest(u"net.queries.create"_s, original);
        EXPECT_EQ(original, copy);
    }
}

TEST(ApiValidation, TheSystemZoneFallsBackToUtcWhereTheSystemNamesNone)
{
    // Names a zone that does not exist, so the lookup of the system zone has nothing usable to
    // return.
    const vorlane::test::ScopedEnv tz("TZ", QByteArray("Nowhere/Invalid"));
    const auto [request, error]
        = validateApiRequest(u"net.queries.create"_s, object(R"({"providerId": "taviro", "search": "x"})"));
    ASSERT_TRUE(error.isEmpty()) << qPrintable(field(error));
    EXPECT_EQ(apiSystemTimeZoneId(), u"UTC"_s);
    // The fallback must reach the request as well: the default zone is resolved to `UTC` and the
    // query is accepted, not refused for a setting of the machine.
    EXPECT_EQ(request.value("timeZone"_L1).toString(), u"UTC"_s);
}

TEST(ApiValidation, OperationRulesRunAfterTheSchema)
{
    // A query needs one of its search members to be non-empty after normalising: blanks are
    // trimmed away and `tag: ` shrinks to nothing, so that row is refused while `uploader` alone
    // passes. Dates come as a pair. URLs may not use ftp, carry user information or a fragment,
    // and the scheme is matched in any case. A direct proxy takes no host, socks5 needs host and
    // port, and `credentialRef` goes together with `existing` and nothing else.
    const struct {
        const char* name;
        const char* operation;
        // The `schema before rules` row breaks both stages: it has no search member and a
        // one-digit month. The answer `$.startDate` shows that the rules are not reached once the
        // schema has failed.
        const char* request;
        // The field is a fixed name per rule and need not be the member at fault. A missing port
        // is reported at `$.host`, either missing date at `$.endDate`, and a direct proxy with a
        // prompt at `$.credentialRef`, which that request does not contain.
        const char* field; // empty: accepted
    } cases[] = {
        { "no search member", "net.queries.create", R"({"providerId": "p"})", "$.title" },
        { "search members empty after trimming", "net.queries.create",
            R"({"providerId": "p", "search": " ", "uploader": "", "tag": "tag: ", "title": "  "})", "$.title" },
        { "uploader alone", "net.queries.create", R"({"providerId": "p", "uploader": "u"})", "" },
        { "start date alone", "net.queries.create", R"({"providerId": "p", "title": "t", "startDate": "2024-01-01"})",
            "$.endDate" },
        { "end date alone", "net.queries.create", R"({"providerId": "p", "title": "t", "endDate": "2024-01-01"})",
            "$.endDate" },
        { "schema before rules", "net.queries.create", R"({"providerId": "p", "startDate": "2024-1-01"})",
            "$.startDate" },
        { "fetch over ftp", "network.http.fetch", R"({"url": "ftp://h.invalid/x", "targetGrantRef": "t"})", "$.url" },
        { "fetch with user information", "network.http.fetch",
            R"({"url": "https://u:p@h.invalid/x", "targetGrantRef": "t"})", "$.url" },
        { "download with fragment", "network.http.download",
            R"({"url": "https://h.invalid/x#f", "targetGrantRef": "t", "destination": {"kind": "managed"}})", "$.url" },
        { "fetch over https", "network.http.fetch", R"({"url": "HTTPS://h.invalid/x", "targetGrantRef": "t"})", "" },
        { "direct with a host", "network.proxy.set", R"({"profileId": "net", "mode": "direct", "host": "h"})",
            "$.host" },
        { "socks5 without a port", "network.proxy.set", R"({"profileId": "net", "mode": "socks5", "host": "h"})",
            "$.host" },
        { "existing credential without a reference", "network.proxy.set",
            R"({"profileId": "net", "mode": "socks5", "host": "h", "port": 1080, "credentialMode": "existing"})",
            "$.credentialRef" },
        { "a reference without an existing credential", "network.proxy.set",
            R"({"profileId": "net", "mode": "socks5", "host": "h", "port": 1080, "credentialRef": "c"})",
            "$.credentialRef" },
        { "direct with a prompt", "network.proxy.set",
            R"({"profileId": "net", "mode": "direct", "credentialMode": "prompt"})", "$.credentialRef" },
        { "socks5 with a credential", "network.proxy.set",
            R"({"profileId": "net", "mode": "socks5", "host": "h", "port": 1080, "credentialMode": "existing",
                "credentialRef": "c"})",
            "" },
    };
    for (const auto& c : cases) {
        const auto [request, error] = validateApiRequest(QString::fromLatin1(c.operation), object(c.request));
        // Tests the first character, so the empty string marks a row that must be accepted.
        if (*c.field) {
            EXPECT_EQ(error, makeRequestInvalidError(QString::fromLatin1(c.field))) << c.name;
            // A refused request comes back as an empty object, so no half-normalised content
            // reaches the caller.
            EXPECT_TRUE(request.isEmpty()) << c.name;
        } else {
            EXPECT_TRUE(error.isEmpty()) << c.name << ' ' << qPrintable(field(error));
        }
    }
}

TEST(ApiValidation, RefusesUnknownOperationsAndOversizeRequests)
{
    const auto [none, unknown] = validateApiRequest(u"net.queries.suggest"_s, {});
    EXPECT_TRUE(none.isEmpty());
    // An unregistered operation has its own code and no `field` member, unlike an invalid request.
    EXPECT_EQ(unknown,
        object(R"({"code": "capability.unavailable", "message": "Operation is not registered.", "retryable": false})"));

    // {"x":"…"} with the string filled to an exact compact size.
    const auto sized = [](qsizetype bytes) { return QJsonObject { { u"x"_s, QString(bytes - 8, u'a') } }; };
    // The frame `{"x":"` and `"}` takes 8 bytes, so `bytes - 8` letters give the exact size. The
    // two boundary checks below mean nothing if this is off, hence the assertion.
    ASSERT_EQ(QJsonDocument(sized(maxApiRequestBytes)).toJson(QJsonDocument::Compact).size(), maxApiRequestBytes);
    // Exactly at the limit the size check passes, and the request is refused for its unknown
    // member instead.
    EXPECT_EQ(field(validateApiRequest(u"api.capabilities"_s, sized(maxApiRequestBytes)).second), u"$.x"_s);
    // One byte more is refused as a whole at `$`, before the schema has looked at `x`.
    EXPECT_EQ(field(validateApiRequest(u"api.capabilities"_s, sized(maxApiRequestBytes + 1)).second), u"$"_s);
}

TEST(ApiValidation, FirstMissingMemberAndTheDocumentsOwnShapes)
{
    // `chartIds` is absent too, but only one field is reported, and it is `providerId`.
    EXPECT_EQ(
        field(validateApiRequest(u"net.downloads.create"_s, object(R"({"destination": {"kind": "managed"}})")).second),
        u"$.providerId"_s);
    QString path;
    // The `managed` kind does not allow a `grantRef`. The failure is reported at the object
    // itself, not at `$.grantRef`, just as for a failing branch in the keyword table.
    EXPECT_FALSE(validateJsonAgainstSchema(u"Destination"_s, object(R"({"kind": "managed", "grantRef": "x"})"), &path));
    EXPECT_EQ(path, u"$"_s);
    // The path argument can be left out when only the verdict matters.
    EXPECT_TRUE(validateJsonAgainstSchema(u"Destination"_s, object(R"({"kind": "directory_grant", "grantRef": "x"})")));

    // A job that has just been queued: `result`, `error` and `bytesTotal` are present and null.
    const QJsonObject snapshot = object(R"({"jobId": "job_1", "kind": "net.query", "state": "queued", "phase": "queued",
        "version": "1", "sequence": "1", "createdAt": "2024-01-01T00:00:00.000Z",
        "updatedAt": "2024-01-01T00:00:00.000Z",
        "counts": {"total": 0, "succeeded": 0, "failed": 0, "pending": 0, "cancelled": 0, "skipped": 0, "unknown": 0},
        "progress": {"bytesReceived": "0", "bytesTotal": null}, "result": null, "error": null})");
    EXPECT_TRUE(validateJsonAgainstSchema(u"JobSnapshot"_s, snapshot));
    QJsonObject withoutResult = snapshot;
    // Null and absent are different things here: the same record passes with `result` set to null
    // and fails without it.
    withoutResult.remove(u"result"_s);
    EXPECT_FALSE(validateJsonAgainstSchema(u"JobSnapshot"_s, withoutResult, &path));
    EXPECT_EQ(path, u"$.result"_s);

    const auto [request, error] = validateApiRequest(u"net.downloads.create"_s,
        object(R"({"providerId": "p", "chartIds": ["1", "2", "3", "bad id"], "destination": {"kind": "managed"}})"));
    // `bad id` fails for its blank. Indexes count from zero, so the fourth element is `[3]`.
    EXPECT_EQ(field(error), u"$.chartIds[3]"_s);
}

TEST(ApiValidation, ResultsAreCheckedWithoutNormalising)
{
    QString path = u"untouched"_s;
    EXPECT_FALSE(validateJsonAgainstSchema(u"NoSuchSchema"_s, QJsonObject(), &path));
    // An unknown schema name fails before any value is looked at, so the caller's path is left
    // alone and must not be read as a location.
    EXPECT_EQ(path, u"untouched"_s);

    // "system" stays and is no zone; defaults are not inserted; strings stay untrimmed.
    const QJsonObject settings = object(R"({"includeVideo": true, "createZip": false, "zipMode": "legacy_triplet",
        "caseSensitive": false, "sort": "title_asc", "timeZone": "system", "destination": {"kind": "managed"}})");
    // The record is valid but for the zone. A request would have `system` replaced by a real name;
    // a result is taken literally and refused.
    EXPECT_FALSE(validateJsonAgainstSchema(u"NetSettings"_s, settings, &path));
    EXPECT_EQ(path, u"$.timeZone"_s);
    QJsonObject utc = settings;
    utc.insert(u"timeZone"_s, u"UTC"_s);
    EXPECT_TRUE(validateJsonAgainstSchema(u"NetSettings"_s, utc));
    // A query request without `sort` gets a default, as an earlier test shows. Here the gap has to
    // be reported.
    utc.remove(u"sort"_s);
    EXPECT_FALSE(validateJsonAgainstSchema(u"NetSettings"_s, utc, &path));
    EXPECT_EQ(path, u"$.sort"_s);
    // The leading blank of ` a` is the only flaw; trimming would hide it.
    EXPECT_FALSE(validateJsonAgainstSchema(u"AccountDescriptor"_s,
        object(R"({"accountRef": " a", "providerId": "p", "displayName": "d", "authenticated": true,
                   "expiresAt": null, "remembered": false})"),
        &path));
    EXPECT_EQ(path, u"$.accountRef"_s);
}

// Qt's `$` also matches before a final line feed, and toULongLong accepts blanks.
TEST(ApiValidation, ValuesThatOnlyLookValidAreRefused)
{
    // 128 characters is the longest identifier allowed, and the list below starts its refusals one
    // above that.
    EXPECT_TRUE(isValidApiIdentifier(QString(128, u'a')));
    // The line feed is tried at both ends, because an anchored pattern can miss the one at the end
    // but not the one at the start.
    for (const QString& id : { u"abc\n"_s, QString(129, u'a'), QString(), u"a b"_s, u"a/b"_s, u"\nabc"_s })
        EXPECT_FALSE(isValidApiIdentifier(id)) << qPrintable(id);

    // In the raw string `\n` is still two characters; the JSON parser turns them into a real line
    // feed, so the request holds the digit followed by a line break.
    EXPECT_EQ(field(validateApiRequest(u"jobs.events"_s, object(R"({"jobId": "job_1", "after": "7\n"})")).second),
        u"$.after"_s);
    EXPECT_EQ(field(validateApiRequest(u"jobs.get"_s, object(R"({"jobId": "job_1\n"})")).second), u"$.jobId"_s);
    EXPECT_TRUE(validateJsonAgainstSchema(u"Uint64"_s, u"12"_s));
    EXPECT_FALSE(validateJsonAgainstSchema(u"Uint64"_s, u"12\n"_s));
    EXPECT_FALSE(validateJsonAgainstSchema(u"OpaqueRef"_s, u"ref\n"_s));

    // A `$` inside a character class stays a member of the class.
    QJsonValue dollar = u"a$"_s;
    QString path;
    // The value `a$` passes only if the first `$` of the pattern counts as an ordinary member of
    // the class and just the last one as the end of the string.
    EXPECT_TRUE(validateSchemaNode(object(R"({"pattern": "^[a$]+$"})"), dollar, u"$"_s, false, path, 0));
}

TEST(ApiValidation, EachTypeNameMatchesItsOwnValues)
{
    // Besides the seven type names the list holds one in the wrong case, an unknown one and an
    // empty one, which must match no value.
    const QStringList names { u"object"_s, u"array"_s, u"string"_s, u"boolean"_s, u"null"_s, u"number"_s,
        u"integer"_s, u"Integer"_s, u"float"_s, QString() };
    // JSON text cannot express infinity, so this value is built directly rather than parsed.
    const double infinity = std::numeric_limits<double>::infinity();
    // `matches` lists the complete set of names for a value, and names left out must fail. Whole
    // numbers match two names: `-2` and `1.0` are both `number` and `integer`, while 1.5 is only a
    // `number`. Infinity and Undefined match none.
    const struct {
        QJsonValue value;
        QStringList matches;
    } cases[] = {
        { value("{}"), { u"object"_s } },
        { value("[1]"), { u"array"_s } },
        { value("\"1\""), { u"string"_s } },
        { value("false"), { u"boolean"_s } },
        { value("null"), { u"null"_s } },
        { value("1.5"), { u"number"_s } },
        { value("-2"), { u"number"_s, u"integer"_s } },
        { value("1.0"), { u"number"_s, u"integer"_s } },
        { QJsonValue(infinity), {} },
        { QJsonValue(QJsonValue::Undefined), {} },
    };
    for (const auto& c : cases) {
        // Every value meets every name, so a match too many is caught as well as a match too few.
        for (const QString& name : names)
            EXPECT_EQ(jsonTypeMatches(c.value, name), c.matches.contains(name))
                << qPrintable(name) << " for " << QJsonDocument(QJsonArray { c.value }).toJson().constData();
    }
}

TEST(ApiValidation, DeepNestingStopsAtTheDepthLimit)
{
    // A schema and a value nested far deeper than the limit.
    QJsonObject schema { { u"type"_s, u"object"_s } };
    QJsonObject deep { { u"leaf"_s, 1 } };
    for (int i = 0; i < 100000; ++i) {
        // 200 schema levels are enough to pass the depth limit. The innermost schema asks for an
        // object and the value still has one at that level, so nothing but the limit can refuse
        // the value.
        if (i < 200)
            schema = QJsonObject { { u"properties"_s, QJsonObject { { u"a"_s, schema } } } };
        // Each round wraps the previous object, so the value grows from the inside out without
        // recursion.
        deep = QJsonObject { { u"a"_s, deep } };
    }
    QJsonValue v = deep;
    QString path;
    EXPECT_FALSE(validateSchemaNode(schema, v, u"$"_s, true, path, 0));
    // The root has depth 0 and each `.a` adds one. Depth 64 is still entered and depth 65 refused,
    // which puts 65 members in the path.
    EXPECT_EQ(path, u"$"_s + repeated(u".a"_s, 65));

    // A request that deep is measured and refused without recursing through it.
    const auto [request, error] = validateApiRequest(u"net.queries.create"_s, deep);
    EXPECT_TRUE(request.isEmpty());
    // Each level adds 6 bytes, `{"a":` and `}`, and the core `{"leaf":1}` has 10, so the request
    // measures 600010 bytes. The field is not `$`, so that size is within the limit, and the
    // missing `providerId` is reported ahead of the unknown member `a`.
    EXPECT_EQ(field(error), u"$.providerId"_s);
}

TEST(ApiValidation, CompactSizeIsTheWritersOwn)
{
    // Halves of a surrogate pair. The `x` put between them below keeps them from joining into one
    // valid character.
    const QString loneHigh(QChar(0xD800));
    const QString loneLow(QChar(0xDC00));
    // The values cover what makes a written size hard to predict: number formatting, infinity,
    // escapes and control characters, text of more than one byte per character, empty containers,
    // and an object with non-ASCII and empty keys.
    const QJsonValue values[] = {
        QJsonValue(),
        true,
        false,
        0,
        -12,
        1.5,
        0.1,
        1e20,
        qint64(123456789012345678LL),
        std::numeric_limits<double>::infinity(),
        u""_s,
        u"quote \" backslash \\ slash /"_s,
        u"\b\f\n\r\t \x01\x1f\x7f"_s,
        u"äöü ß € \U0001F600"_s,
        QString(loneHigh + u"x"_s + loneLow),
        QJsonObject {},
        QJsonArray {},
        object(R"({"a": [1, {"b": null, "c": "d"}], "é": {"": []}})"),
    };
    for (const QJsonValue& v : values) {
        // The expected size comes from Qt's own writer rather than from constants, so the two must
        // agree on escaping and number format.
        const QByteArray written = QJsonDocument(QJsonArray { v }).toJson(QJsonDocument::Compact);
        // The wrapping array adds two brackets: `true` is written as `[true]`, 6 bytes, which
        // leaves 4.
        EXPECT_EQ(compactJsonSize(v), written.size() - 2) << written.constData();
    }
}
