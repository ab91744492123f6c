/*
 * Pins the API catalogue against its own schemas, the request validator and the records of a live
 * job registry. The operation list is read entry by entry for order, unique ids and flags that
 * must agree with each other, then the schema names and `$ref` strings found in the catalogue are
 * looked up again through `findApiSchema`. `validRequests` supplies a sample request per request
 * definition, which goes through `validateApiRequest` once as it stands and once with a stray
 * member. The last test drives a real `JobRegistry` through a small job and checks the job, its
 * items and its events against the result definitions.
 */
#include "app/services/api/contract/ApiCatalog.h"
#include "app/services/api/contract/ApiValidation.h"
#include "app/services/jobs/JobRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace Qt::StringLiterals;

namespace {

// Malformed text gives no parse error here, just an empty object, so a typo in a sample shows up
// later as a refused request or not at all where an empty request is valid.
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Every "$ref" anywhere below `value`, with where it was found.
void collectRefs(const QJsonValue& value, const QString& where, QList<QPair<QString, QString>>& refs)
{
    // The path grows with the descent, so a hit reads like `$defs.Name.properties.x` or
    // `$defs.Name.oneOf[1]` and can be found in the catalogue by hand.
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            // The match is on the key alone. The recursion below still runs for the same member,
            // but a string value has nothing to descend into.
            if (it.key() == "$ref"_L1)
                refs.append({ where, it.value().toString() });
            collectRefs(it.value(), where + u'.' + it.key(), refs);
        }
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            collectRefs(array.at(i), where + u'[' + QString::number(i) + u']', refs);
    }
}

// One valid request per request definition.
const QHash<QString, QJsonObject>& validRequests()
{
    // Keyed by the definition's name, not the operation id, since operations can share a
    // definition. A new request definition needs an entry here before the acceptance test can
    // pass. The samples must also satisfy the rules that run after the schema: `ChartQueryRequest`
    // carries `search` because a chart query without a search member is refused at `$.title`.
    static const QHash<QString, QJsonObject> requests {
        { u"EmptyRequest"_s, parse("{}") },
        { u"ProviderRequest"_s, parse(R"({"providerId": "taviro"})") },
        { u"ChartQueryRequest"_s, parse(R"({"providerId": "taviro", "search": "x"})") },
        { u"QueryPageRequest"_s, parse(R"({"queryRef": "query_1"})") },
        { u"DownloadRequest"_s,
            parse(R"({"providerId": "taviro", "chartIds": ["1"], "destination": {"kind": "managed"}})") },
        { u"ScanRequest"_s, parse(R"({"rootGrantRef": "directory_1"})") },
        { u"UploadRequest"_s,
            parse(R"({"uploadPlanRef": "plan_1", "orderedItemIds": ["item_1"], "accountRef": "a"})") },
        { u"AccountLoginRequest"_s, parse(R"({"providerId": "taviro", "username": "u", "password": "p"})") },
        { u"AccountRefRequest"_s, parse(R"({"accountRef": "account_1"})") },
        { u"PreviewPrepareRequest"_s, parse(R"({"providerId": "taviro", "chartId": "1"})") },
        { u"PreviewOpenRequest"_s,
            parse(R"({"previewRef": "p", "expectedWorkspaceId": "w", "expectedDocumentOpenGeneration": "1",
                      "expectedRevision": "2"})") },
        { u"PreviewRefRequest"_s, parse(R"({"previewRef": "preview_1"})") },
        { u"NetSettingsPatch"_s, parse(R"({"createZip": true})") },
        { u"JobListRequest"_s, parse("{}") },
        { u"JobRefRequest"_s, parse(R"({"jobId": "job_1"})") },
        { u"ItemPageRequest"_s, parse(R"({"jobId": "job_1"})") },
        { u"EventPageRequest"_s, parse(R"({"jobId": "job_1"})") },
        { u"ResumeRequest"_s, parse(R"({"jobId": "job_1", "expectedJobVersion": "3", "reason": "r"})") },
        { u"RetryRequest"_s, parse(R"({"jobId": "job_1", "itemIds": ["item_1"], "reason": "r"})") },
        { u"FileGrantRequest"_s, parse(R"({"purpose": "upload_read"})") },
        { u"ArtifactRefRequest"_s, parse(R"({"artifactRef": "artifact_1"})") },
        { u"TargetGrantRequest"_s, parse(R"({"scheme": "https", "host": "h", "port": 443, "purpose": "p"})") },
        { u"HttpFetchRequest"_s, parse(R"({"url": "https://h.invalid/x", "targetGrantRef": "t"})") },
        { u"HttpDownloadRequest"_s,
            parse(R"({"url": "https://h.invalid/x", "targetGrantRef": "t", "destination": {"kind": "managed"}})") },
        { u"ProxyRefRequest"_s, parse(R"({"profileId": "net"})") },
        { u"ProxyProfileRequest"_s, parse(R"({"profileId": "net", "mode": "system"})") },
        { u"PairingRequest"_s, parse(R"({"clientName": "c", "requestedScopes": ["api.read"]})") },
        { u"PairingExchangeRequest"_s, parse(R"({"pairingRef": "p", "clientSecret": "0123456789abcdef"})") },
    };
    // The table is a function-local static, so it is built on the first call and the reference
    // stays valid for later callers.
    return requests;
}

} // namespace

TEST(ApiCatalog, HoldsTheThirtyFourOperationsInOrder)
{
    const QJsonObject document = apiCatalogJson();
    // `keys()` returns the names in ascending order, so comparing the whole list also refuses a
    // third top-level member.
    EXPECT_EQ(document.keys(), (QStringList { u"catalog"_s, u"schemas"_s }));

    const QJsonArray operations = listApiOperations();
    // Asserted rather than expected, because `first()` and `last()` below need a filled array.
    ASSERT_EQ(operations.size(), 34);
    EXPECT_EQ(operations.first().toObject().value("id"_L1).toString(), u"api.capabilities"_s);
    EXPECT_EQ(operations.last().toObject().value("id"_L1).toString(), u"gateway.pairings.exchange"_s);

    int asyncCount = 0;
    int internalCount = 0;
    QSet<QString> ids;
    for (const QJsonValue& value : operations) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value("id"_L1).toString();
        EXPECT_FALSE(ids.contains(id)) << qPrintable(id);
        ids.insert(id);
        const bool async = entry.value("async"_L1).toBool();
        // The bool adds 0 or 1, which makes the sum the number of asynchronous operations.
        asyncCount += async;
        // The two job members must be there exactly when the operation is asynchronous: missing on
        // an async entry fails, and so does present on a synchronous one.
        EXPECT_EQ(entry.contains("jobKind"_L1), async) << qPrintable(id);
        EXPECT_EQ(entry.contains("jobResultSchema"_L1), async) << qPrintable(id);
        if (async) {
            // An async call answers with a handle at once; what the job finally yields is
            // described by `jobResultSchema` instead.
            EXPECT_EQ(entry.value("resultSchema"_L1).toString(), u"JobHandle"_s) << qPrintable(id);
        }
        const QJsonObject adapters = entry.value("adapters"_L1).toObject();
        const bool internal = adapters.value("internal"_L1).toBool();
        internalCount += internal;
        EXPECT_EQ(internal, entry.value("implementation"_L1).toString() == "internal"_L1) << qPrintable(id);
        // Compared with a real `false` instead of read through `toBool()`, which would also return
        // false for a missing member.
        EXPECT_EQ(adapters.value("http"_L1), QJsonValue(false)) << qPrintable(id);
        EXPECT_EQ(adapters.value("cli"_L1), QJsonValue(false)) << qPrintable(id);
        for (const char* member : { "summary", "owner", "method", "path", "requestSchema", "resultSchema", "scopes",
                 "authorizationRule", "mutates", "idempotency", "secretFields", "schemaVersion", "introducedIn",
                 "deprecated", "implementation", "platforms", "acceptance", "featureIds" })
            EXPECT_TRUE(entry.contains(QLatin1StringView(member))) << qPrintable(id) << ' ' << member;
        // `isNull()` is false for an absent member, so this asks for an explicit null.
        EXPECT_TRUE(entry.value("deprecated"_L1).isNull()) << qPrintable(id);
    }
    EXPECT_EQ(asyncCount, 14);
    EXPECT_EQ(internalCount, 20);

    // A retry has no kind of its own, so its job members hold marker names in place of a fixed
    // kind and result.
    const QJsonObject retry = findApiOperation(u"jobs.retry"_s);
    EXPECT_EQ(retry.value("jobKind"_L1).toString(), u"inherit_parent_kind"_s);
    EXPECT_EQ(retry.value("jobResultSchema"_L1).toString(), u"InheritedJobResult"_s);
    const QJsonObject login = findApiOperation(u"net.accounts.login"_s);
    EXPECT_EQ(login.value("secretFields"_L1).toArray(), QJsonArray { u"password"_s });
    EXPECT_EQ(login.value("idempotency"_L1).toString(), u"none"_s);
    EXPECT_EQ(findApiOperation(u"files.grants.request"_s).value("scopes"_L1).toObject().value("anyOf"_L1).toArray(),
        (QJsonArray { u"files.read"_s, u"files.write"_s }));
}

TEST(ApiCatalog, LooksOperationsUpExactly)
{
    EXPECT_FALSE(findApiOperation(u"net.queries.create"_s).isEmpty());
    // These ids differ from a registered one by case or a trailing blank, are empty, or are not
    // registered. Each must give an empty object, so lookup neither folds case nor trims.
    for (const QString& id : { u"Net.queries.create"_s, u"NET.QUERIES.CREATE"_s, QString(), u"net.queries.suggest"_s,
             u"net.queries.create "_s })
        EXPECT_TRUE(findApiOperation(id).isEmpty()) << qPrintable(id);
    EXPECT_FALSE(findApiSchema(u"ChartPage"_s).isEmpty());
    EXPECT_TRUE(findApiSchema(u"chartpage"_s).isEmpty());
    EXPECT_TRUE(findApiSchema(u"Missing"_s).isEmpty());
}

TEST(ApiCatalog, EveryNamedSchemaAndReferenceResolves)
{
    const QJsonObject defs = apiCatalogJson().value("schemas"_L1).toObject().value("$defs"_L1).toObject();
    EXPECT_EQ(defs.size(), 74);
    for (const QJsonValue& value : listApiOperations()) {
        const QJsonObject entry = value.toObject();
        for (const char* member : { "requestSchema", "resultSchema", "jobResultSchema" }) {
            // Synchronous operations have no `jobResultSchema`, so an absent member is passed over
            // here; its presence is checked in the test of the operation list.
            if (!entry.contains(QLatin1StringView(member)))
                continue;
            const QString name = entry.value(QLatin1StringView(member)).toString();
            EXPECT_FALSE(findApiSchema(name).isEmpty()) << qPrintable(entry.value("id"_L1).toString()) << ' ' << member;
        }
    }
    QList<QPair<QString, QString>> refs;
    collectRefs(defs, u"$defs"_s, refs);
    // Guards the loop below, which would pass without checking anything if the walk found no
    // references.
    EXPECT_GT(refs.size(), 30);
    for (const auto& [where, ref] : refs) {
        EXPECT_TRUE(ref.startsWith("#/$defs/"_L1)) << qPrintable(where);
        // `#/$defs/` is 8 characters long, so `mid(8)` turns `#/$defs/Uint64` into `Uint64`, the
        // name the lookup expects.
        EXPECT_FALSE(findApiSchema(ref.mid(8)).isEmpty()) << qPrintable(where) << ' ' << qPrintable(ref);
    }
}

TEST(ApiCatalog, EveryRequestDefinitionAcceptsItsShapeAndRefusesAnUnknownMember)
{
    for (const QJsonValue& value : listApiOperations()) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value("id"_L1).toString();
        const QString schema = entry.value("requestSchema"_L1).toString();
        // Without this stop, `value()` would hand back an empty object for an unlisted definition
        // and the failure would be blamed on the validator.
        ASSERT_TRUE(validRequests().contains(schema)) << qPrintable(schema);
        const QJsonObject request = validRequests().value(schema);

        const auto [accepted, noError] = validateApiRequest(id, request);
        EXPECT_TRUE(noError.isEmpty()) << qPrintable(id) << ' ' << QJsonDocument(noError).toJson().constData();
        // An empty result is fine only for an empty request, as with `EmptyRequest`. A non-empty
        // one must not come back empty without an error.
        EXPECT_FALSE(accepted.isEmpty() && !request.isEmpty()) << qPrintable(id);

        // The copy is valid except for the one added member, so the reported field has to be
        // `$.zzUnknown` and cannot come from some other failure.
        QJsonObject extra = request;
        extra.insert(u"zzUnknown"_s, 1);
        const auto [refused, error] = validateApiRequest(id, extra);
        EXPECT_TRUE(refused.isEmpty()) << qPrintable(id);
        EXPECT_EQ(error.value("field"_L1).toString(), u"$.zzUnknown"_s) << qPrintable(id);
    }
}

// The hand-written result definitions against the records the real registry makes.
TEST(ApiCatalog, JobRecordsOfTheRegistryMatchTheirDefinitions)
{
    JobRegistry registry;
    const QJsonArray inputs { QJsonObject { { u"chartRef"_s, u"101"_s } },
        QJsonObject { { u"chartRef"_s, u"102"_s } } };
    const JobToken token = registry.createJob(u"desktop"_s, u"net.download"_s, inputs);
    ASSERT_FALSE(token.isEmpty());
    const QStringList itemIds = registry.itemIds(token);
    // Both ids are indexed below, so the test must stop here if the two inputs did not give two
    // items.
    ASSERT_EQ(itemIds.size(), 2);
    registry.updateState(token, u"running"_s, u"running"_s, {});
    // One item gets progress and the other an error, so the item definition meets both shapes.
    // Byte counts are decimal strings, while `upstreamStatus` is a number.
    registry.updateItem(token, itemIds[0], u"running"_s, u"track"_s, {},
        QJsonObject {
            { u"fileProgress"_s, QJsonObject { { u"bytesReceived"_s, u"10"_s }, { u"bytesTotal"_s, u"20"_s } } } },
        {});
    registry.updateItem(token, itemIds[1], u"failed"_s, u"failed"_s,
        QJsonObject { { u"code"_s, u"upstream.http_error"_s }, { u"message"_s, u"m"_s }, { u"retryable"_s, false },
            { u"upstreamStatus"_s, 404 } },
        {}, {});

    // An unknown schema name returns false without writing the path, so a message ending in
    // `untouched` points to the name and any other text to the failing value. The value is wrapped
    // in an array for printing because a `QJsonDocument` holds only an object or an array.
    const auto expectValid = [](const char* schema, const QJsonValue& value) {
        QString field = u"untouched"_s;
        EXPECT_TRUE(validateJsonAgainstSchema(QString::fromLatin1(schema), value, &field))
            << schema << " at " << qPrintable(field) << '\n'
            << QJsonDocument(QJsonArray { value }).toJson().constData();
    };
    // Reading uses the same `desktop` string that the job was created with.
    const QJsonObject job = registry.job(token.jobId, u"desktop"_s);
    expectValid("JobSnapshot", job);
    // The full job record has to satisfy the handle definition too, not just the snapshot.
    expectValid("JobHandle", job);
    for (const QJsonValue& item : registry.items(token.jobId, u"desktop"_s))
        expectValid("ItemSnapshot", item);
    const QJsonObject events = registry.events(token.jobId, u"desktop"_s, 0, 200);
    // A failed read would carry an `error` member, so this separates it from a page that merely
    // does not fit its definition.
    ASSERT_FALSE(events.contains("error"_L1));
    expectValid("EventPage", events);
}
