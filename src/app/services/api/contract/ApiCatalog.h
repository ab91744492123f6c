#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace vorlane {

// The built-in Net API document {"catalog", "schemas"}, parsed once on first use
// (thread-safe) and never changed afterwards.
const QJsonObject& apiCatalogJson();

// The operation entry whose "id" equals `operationId` exactly; empty when none does.
QJsonObject findApiOperation(const QString& operationId);

// "catalog"/"operations" in catalogue order.
QJsonArray listApiOperations();

// The object named `name` under "schemas"/"$defs"; empty for a missing name or a
// value that is not an object.
QJsonObject findApiSchema(const QString& name);

} // namespace vorlane
