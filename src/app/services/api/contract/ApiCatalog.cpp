/*
 * Serves the API catalogue and its schemas out of one JSON resource compiled into the program.
 * Every lookup goes through the single parsed document, and missing or mistyped members read as
 * empty objects or arrays, so a broken resource shows up as unknown operations and schemas rather
 * than as a crash.
 */
#include "app/services/api/contract/ApiCatalog.h"

#include <QFile>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace vorlane {

namespace {

QJsonObject loadCatalog()
{
    QFile file(u":/net/api_catalog.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A parse failure leaves an empty document: every lookup then finds nothing.
    return QJsonDocument::fromJson(file.readAll()).object();
}

const QJsonObject& schemaDefinitions()
{
    static const QJsonObject defs = apiCatalogJson().value(u"schemas"_s).toObject().value(u"$defs"_s).toObject();
    return defs;
}

} // namespace

const QJsonObject& apiCatalogJson()
{
    // Function-local statics are initialised once even when first called from several threads.
    static const QJsonObject catalog = loadCatalog();
    return catalog;
}

QJsonArray listApiOperations()
{
    return apiCatalogJson().value(u"catalog"_s).toObject().value(u"operations"_s).toArray();
}

// A linear scan over an array kept after the first call; of two entries with the same id the first
// wins.
QJsonObject findApiOperation(const QString& operationId)
{
    static const QJsonArray operations = listApiOperations();
    for (const QJsonValue& entry : operations) {
        const QJsonObject operation = entry.toObject();
        const QJsonValue id = operation.value(u"id"_s);
        // The type test matters: a missing id would read as an empty text and match an empty
        // `operationId`.
        if (id.isString() && id.toString() == operationId)
            return operation;
    }
    return {};
}

QJsonObject findApiSchema(const QString& name)
{
    const QJsonObject& defs = schemaDefinitions();
    const auto it = defs.constFind(name);
    if (it == defs.constEnd() || !it->isObject())
        return {};
    return it->toObject();
}

} // namespace vorlane
