#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vorlane::api_contract {

// One schema node with the keywords the validator reads, taken out of its JSON
// once so that a walk does not look keywords up again at every value.
struct SchemaNode {
    enum class Format { None, Date, DateTime, Uri };
    struct Property {
        QString key;
        std::unique_ptr<SchemaNode> schema;
        bool hasDefault = false;
        QJsonValue defaultValue;
    };

    bool hasRef = false;
    QString refName;
    bool hasOneOf = false;
    std::vector<SchemaNode> oneOf;
    bool hasAnyOf = false;
    std::vector<SchemaNode> anyOf;

    bool trim = false;
    bool tagPrefix = false;
    bool timeZone = false;

    bool hasType = false;
    unsigned typeMask = 0;
    bool hasConst = false;
    QJsonValue constValue;
    bool hasEnum = false;
    QJsonArray enumValues;

    QStringList required;
    std::vector<Property> properties; // ascending key order
    qint64 minProperties = 0;
    bool closed = false; // "additionalProperties" is exactly false

    qint64 minItems = 0;
    bool hasMaxItems = false;
    qint64 maxItems = 0;
    std::unique_ptr<SchemaNode> items;
    bool uniqueItems = false;

    bool hasMinimum = false;
    double minimum = 0;
    bool hasMaximum = false;
    double maximum = 0;

    qint64 minLength = 0;
    bool hasMaxLength = false;
    qint64 maxLength = 0;
    bool hasPattern = false;
    QRegularExpression pattern;
    bool uint64 = false;
    Format format = Format::None;

    const Property* property(const QString& key) const;
};

// Compiles `schema` and its children. Below `levels` levels it stops: such nodes
// can only be reached beyond the depth limit, where the walk fails anyway.
SchemaNode compileSchemaNode(const QJsonObject& schema, int levels);

// The compiled definition of "$defs"/`name`, or null when there is none.
const SchemaNode* compiledDefinition(const QString& name);

// Where a value sits; turned into text only when a check fails.
struct FieldPath {
    const FieldPath* parent = nullptr;
    const QString* key = nullptr; // a member
    qsizetype index = -1; // an element
    const QString* root = nullptr; // the start of the path

    QString text() const;
};

bool walkSchema(const SchemaNode& node, QJsonValue& value, const FieldPath& path, bool normalising,
    QString& failurePath, int depth);

// A "pattern" compiled once per process with a final `$` meaning the end of text.
QRegularExpression catalogPattern(const QString& pattern);

} // namespace vorlane::api_contract
