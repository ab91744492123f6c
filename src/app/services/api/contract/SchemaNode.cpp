/*
 * Turns the catalogue's JSON schemas into SchemaNode trees and checks values against them.
 * compileSchemaNode reads the keywords of one schema and recurses into its children, while a
 * "$ref" is kept as a name only. compiledDefinition builds the table of named definitions on first
 * use and looks names up in it. walkSchema then follows a node and a value side by side, handing
 * objects, arrays and strings to their own helpers, which call it again for children. In
 * normalising mode it also rewrites the value, and the first failure stops the walk with its path
 * recorded.
 */
#include "app/services/api/contract/SchemaNode.h"

#include "app/services/api/contract/ApiCatalog.h"
#include "app/services/api/contract/ApiValidation.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QUrl>

#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace vorlane::api_contract {

namespace {

// One bit for each type name, so that a "type" list becomes a single mask and a value is tested
// against it in one step.
enum TypeBit : unsigned {
    ObjectType = 1u << 0,
    ArrayType = 1u << 1,
    StringType = 1u << 2,
    BooleanType = 1u << 3,
    NullType = 1u << 4,
    NumberType = 1u << 5,
    IntegerType = 1u << 6,
};

// An unrecognised name gives 0, which adds nothing to a mask; a node whose mask stays 0 refuses
// any value.
unsigned typeBit(const QJsonValue& name)
{
    const QString text = name.toString();
    if (text == "object"_L1)
        return ObjectType;
    if (text == "array"_L1)
        return ArrayType;
    if (text == "string"_L1)
        return StringType;
    if (text == "boolean"_L1)
        return BooleanType;
    if (text == "null"_L1)
        return NullType;
    if (text == "number"_L1)
        return NumberType;
    if (text == "integer"_L1)
        return IntegerType;
    return 0;
}

bool isFiniteNumber(const QJsonValue& value)
{
    return value.isDouble() && std::isfinite(value.toDouble());
}

// Finiteness is tested first because infinity equals its own floor and would pass as whole. 3.0 is
// whole, 3.5 is not.
bool isWholeNumber(const QJsonValue& value)
{
    return isFiniteNumber(value) && value.toDouble() == std::floor(value.toDouble());
}

bool typeMatches(const QJsonValue& value, unsigned mask)
{
    switch (value.type()) {
    case QJsonValue::Object:
        return mask & ObjectType;
    case QJsonValue::Array:
        return mask & ArrayType;
    case QJsonValue::String:
        return mask & StringType;
    case QJsonValue::Bool:
        return mask & BooleanType;
    case QJsonValue::Null:
        return mask & NullType;
    case QJsonValue::Double:
        // 3 satisfies both "number" and "integer", 3.5 only "number", and an infinite or NaN value
        // neither.
        return ((mask & NumberType) && isFiniteNumber(value)) || ((mask & IntegerType) && isWholeNumber(value));
    default:
        return false;
    }
}

// Absent or not a whole number counts as 0.
qint64 integerKeyword(const QJsonValue& value)
{
    return isWholeNumber(value) ? static_cast<qint64>(value.toDouble()) : 0;
}

bool isTrue(const QJsonValue& value)
{
    return value.isBool() && value.toBool();
}

// A final `$` of a catalogue pattern means the end of the text, as in JSON
// Schema; PCRE's own `$` also matches before a final line feed.
QString dollarMeansEndOfText(const QString& pattern)
{
    // A single pass that tracks whether it is inside a bracket class, since `$` is an ordinary
    // character there. "^a$" becomes "^a\z", while "[$]" and "\$" come out unchanged.
    QString out;
    out.reserve(pattern.size() + 4);
    bool inClass = false;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        if (c == u'\\') {
            // The escaped character is copied along with its backslash, so an escaped bracket does
            // not open or close a class and an escaped dollar stays literal.
            out += c;
            if (i + 1 < n)
                out += pattern[++i];
            continue;
        }
        if (inClass) {
            if (c == u'[' && i + 1 < n && pattern[i + 1] == u':') {
                // a POSIX class such as [:alpha:] stays inside the bracket
                const qsizetype close = pattern.indexOf(":]"_L1, i + 2);
                // Without this jump the ']' of ":]" would be taken for the end of the whole class.
                // With no closing ":]" the '[' is copied as a plain member.
                if (close >= 0) {
                    out += QStringView(pattern).mid(i, close + 2 - i);
                    i = close + 1;
                    continue;
                }
            }
            if (c == u']')
                inClass = false;
            out += c;
            continue;
        }
        if (c == u'[') {
            inClass = true;
            out += c;
            if (i + 1 < n && pattern[i + 1] == u'^')
                out += pattern[++i];
            if (i + 1 < n && pattern[i + 1] == u']')
                out += pattern[++i]; // a leading ']' is a member
            continue;
        }
        if (c == u'$')
            out += "\\z"_L1;
        else
            out += c;
    }
    return out;
}

// Length limits count code points, not UTF-16 units. A letter followed by one emoji is 3 units
// with one surrogate pair, so the result is 2; a lone surrogate counts as one.
qsizetype codePointCount(QStringView text)
{
    qsizetype count = text.size();
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            --count;
    }
    return count;
}

bool isUnsigned64(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Checked by hand because toULongLong also takes a sign and surrounding blanks.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    // The conversion is here for its overflow check: 18446744073709551615 passes, and one more
    // fails.
    bool ok = false;
    text.toULongLong(&ok, 10);
    return ok;
}

bool formatMatches(SchemaNode::Format format, const QString& text)
{
    switch (format) {
    case SchemaNode::Format::None:
        return true;
    case SchemaNode::Format::Date: {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        // Writing the date back and comparing accepts only the exact form Qt writes, whatever else
        // its parser would let through.
        return date.isValid() && date.toString(Qt::ISODate) == text;
    }
    case SchemaNode::Format::DateTime:
        // Only UTC with a capital Z is accepted; a time with an offset such as +02:00 fails even
        // if it names the same instant.
        return text.endsWith(u'Z') && QDateTime::fromString(text, Qt::ISODateWithMs).isValid();
    case SchemaNode::Format::Uri: {
        const QUrl url(text, QUrl::StrictMode);
        // Both a scheme and a host are needed, so a relative path fails, and so does a "mailto:"
        // URI, which has no host.
        return url.isValid() && !url.isRelative() && !url.host().isEmpty();
    }
    }
    return true;
}

// Each branch uses up one level, like any other child. A keyword that is not an array gives no
// branches, and walkSchema then refuses the value because none accepts it.
std::vector<SchemaNode> compileBranches(const QJsonValue& branches, int levels)
{
    std::vector<SchemaNode> compiled;
    const QJsonArray array = branches.toArray();
    compiled.reserve(array.size());
    for (const QJsonValue& branch : array)
        compiled.push_back(compileSchemaNode(branch.toObject(), levels - 1));
    return compiled;
}

// Gives back false so that a check can record where it failed and leave in one statement.
bool fail(QString& failurePath, const FieldPath& path)
{
    failurePath = path.text();
    return false;
}

// Works on a copy of the object and replaces `value` only at the end, so a failure in here leaves
// the caller's value as it was. The steps run in a fixed order: required members, defaults, member
// count, then the members themselves.
bool walkObject(
    const SchemaNode& node, QJsonValue& value, const FieldPath& path, bool normalising, QString& failurePath, int depth)
{
    QJsonObject object = value.toObject();
    // Looked at before defaults go in, so a default cannot stand in for a missing required member.
    // The path reported is that of the missing member, not of the object.
    for (const QString& name : node.required) {
        if (!object.contains(name)) {
            const FieldPath missing { &path, &name };
            return fail(failurePath, missing);
        }
    }
    // Inserted ahead of the member walk, so a default is validated and normalised like a sent
    // value. A member that is present as null counts as present and keeps its null.
    if (normalising) {
        for (const SchemaNode::Property& property : node.properties) {
            if (property.hasDefault && !object.contains(property.key))
                object.insert(property.key, property.defaultValue);
        }
    }
    // In normalising mode the inserted defaults count towards this minimum; in checking mode only
    // the members that were sent do.
    if (object.size() < node.minProperties)
        return fail(failurePath, path);

    // Written back after the walk, so that no iterator of the object is disturbed.
    QList<QPair<QString, QJsonValue>> normalised;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString key = it.key();
        const FieldPath memberPath { &path, &key };
        const SchemaNode::Property* property = node.property(key);
        // An undeclared member fails a closed object; in an open one it is left unchecked and
        // unchanged.
        if (!property) {
            if (node.closed)
                return fail(failurePath, memberPath);
            continue;
        }
        QJsonValue member = it.value();
        if (!walkSchema(*property->schema, member, memberPath, normalising, failurePath, depth + 1))
            return false;
        if (normalising)
            normalised.append({ key, member });
    }
    if (normalising) {
        for (const auto& [key, member] : normalised)
            object.insert(key, member);
        value = object;
    }
    return true;
}

// Like walkObject, this edits a copy that reaches `value` only when the whole array has passed.
// Size and uniqueness failures name the array; a failing element names itself or a value within
// it.
bool walkArray(
    const SchemaNode& node, QJsonValue& value, const FieldPath& path, bool normalising, QString& failurePath, int depth)
{
    QJsonArray array = value.toArray();
    if (array.size() < node.minItems || (node.hasMaxItems && array.size() > node.maxItems))
        return fail(failurePath, path);
    for (qsizetype i = 0; i < array.size(); ++i) {
        QJsonValue element = array.at(i);
        if (node.items) {
            // A segment with neither key nor root is printed as an index, such as [2].
            const FieldPath elementPath { &path, nullptr, i };
            if (!walkSchema(*node.items, element, elementPath, normalising, failurePath, depth + 1))
                return false;
            if (normalising)
                array.replace(i, element);
        }
        // Runs after the element has been normalised and compares it with earlier elements that
        // were too. Where items are trimmed, "x" and " x " both become "x" and the second fails.
        // The work grows with the square of the array size, so a large unique array relies on
        // "maxItems" to stay cheap.
        if (node.uniqueItems) {
            for (qsizetype j = 0; j < i; ++j) {
                if (array.at(j) == element)
                    return fail(failurePath, path);
            }
        }
    }
    if (normalising)
        value = array;
    return true;
}

// The text has already been normalised by walkSchema, so the limits apply to what will be stored,
// not to what was typed.
bool walkString(const SchemaNode& node, const QString& text, const FieldPath& path, QString& failurePath)
{
    // Counting walks the whole text, so it is skipped when no limit is set.
    if (node.minLength > 0 || node.hasMaxLength) {
        const qsizetype length = codePointCount(text);
        if (length < node.minLength || (node.hasMaxLength && length > node.maxLength))
            return fail(failurePath, path);
    }
    // This is a search, not a full match: a pattern without anchors is satisfied by any part of
    // the text.
    if (node.hasPattern && !node.pattern.match(text).hasMatch())
        return fail(failurePath, path);
    if (node.uint64 && !isUnsigned64(text))
        return fail(failurePath, path);
    if (node.timeZone && !isValidTimeZoneId(text))
        return fail(failurePath, path);
    if (!formatMatches(node.format, text))
        return fail(failurePath, path);
    return true;
}

// SchemaNode owns children through unique_ptr and so can be moved but not copied, which std::map
// allows for its values.
struct Definitions {
    std::map<QString, SchemaNode> nodes;
};

Definitions compileDefinitions()
{
    Definitions definitions;
    const QJsonObject defs = apiCatalogJson().value(u"schemas"_s).toObject().value(u"$defs"_s).toObject();
    for (auto it = defs.constBegin(); it != defs.constEnd(); ++it) {
        // With a depth limit of 64 this gives 66 levels, and a node k steps down has 66 - k left.
        // Nodes are therefore filled in down to step 65, while walkSchema already refuses depth
        // 65, so the cut is never reached by a check.
        if (it.value().isObject())
            definitions.nodes.emplace(it.key(), compileSchemaNode(it.value().toObject(), maxApiSchemaDepth + 2));
    }
    return definitions;
}

} // namespace

// A plain linear search; null means the schema does not declare the key.
const SchemaNode::Property* SchemaNode::property(const QString& key) const
{
    for (const Property& candidate : properties) {
        if (candidate.key == key)
            return &candidate;
    }
    return nullptr;
}

QString FieldPath::text() const
{
    // Segments link from child to parent, so they are collected first and printed in reverse. Root
    // "request", key "tags" and index 2 give "request.tags[2]".
    std::vector<const FieldPath*> chain;
    for (const FieldPath* segment = this; segment; segment = segment->parent)
        chain.push_back(segment);
    QString out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const FieldPath* segment = *it;
        if (segment->root)
            out += *segment->root;
        else if (segment->key)
            out += u'.' + *segment->key;
        else
            out += u'[' + QString::number(segment->index) + u']';
    }
    return out;
}

QRegularExpression catalogPattern(const QString& pattern)
{
    // The lock covers both lookup and insertion, since walks and compilation may happen on several
    // threads. The expression is returned by value, because a reference into the hash could be
    // left dangling by a later insertion.
    static QMutex mutex;
    static QHash<QString, QRegularExpression> compiled;
    const QMutexLocker lock(&mutex);
    const auto it = compiled.constFind(pattern);
    if (it != compiled.constEnd())
        return *it;
    QRegularExpression expression(dollarMeansEndOfText(pattern));
    // Compiles the pattern now, so that the cost is paid once here and not at the first match.
    expression.optimize();
    compiled.insert(pattern, expression);
    return expression;
}

// The order of keywords does not matter, since each one fills its own fields, and unknown keywords
// are ignored.
SchemaNode compileSchemaNode(const QJsonObject& schema, int levels)
{
    SchemaNode node;
    if (levels <= 0)
        return node;
    // The reference is stored, not followed, so definitions that refer to each other or to
    // themselves can be compiled without looping. Other keywords beside "$ref" are not read.
    if (const auto ref = schema.constFind("$ref"_L1); ref != schema.constEnd()) {
        node.hasRef = true;
        // Drops 8 characters, the length of "#/$defs/", and leaves the bare name that
        // compiledDefinition looks up.
        node.refName = ref->toString().mid(8);
        return node;
    }
    for (auto it = schema.constBegin(); it != schema.constEnd(); ++it) {
        const QString key = it.key();
        const QJsonValue value = it.value();
        if (key == "oneOf"_L1) {
            node.hasOneOf = true;
            node.oneOf = compileBranches(value, levels);
        } else if (key == "anyOf"_L1) {
            node.hasAnyOf = true;
            node.anyOf = compileBranches(value, levels);
        } else if (key == "x-trim"_L1) {
            node.trim = isTrue(value);
        } else if (key == "x-normalize"_L1) {
            node.tagPrefix = value.toString() == "tag"_L1;
        } else if (key == "x-format"_L1) {
            node.timeZone = value.toString() == "time-zone"_L1;
        } else if (key == "type"_L1) {
            // A "type" that is neither text nor a list leaves hasType false, and the type is then
            // not checked.
            if (value.isString()) {
                node.hasType = true;
                node.typeMask = typeBit(value);
            } else if (value.isArray()) {
                node.hasType = true;
                // ["string", "null"] gives 4 | 16 = 20, so either type passes.
                for (const QJsonValue& name : value.toArray())
                    node.typeMask |= typeBit(name);
            }
        } else if (key == "const"_L1) {
            // The flag is separate from the value because null is itself a possible constant.
            node.hasConst = true;
            node.constValue = value;
        } else if (key == "enum"_L1) {
            if (value.isArray()) {
                node.hasEnum = true;
                node.enumValues = value.toArray();
            }
        } else if (key == "required"_L1) {
            for (const QJsonValue& name : value.toArray()) {
                if (name.isString())
                    node.required.append(name.toString());
            }
        } else if (key == "properties"_L1) {
            const QJsonObject properties = value.toObject();
            // QJsonObject iterates in ascending key order, which gives `properties` the order its
            // declaration promises.
            for (auto p = properties.constBegin(); p != properties.constEnd(); ++p) {
                const QJsonObject propertySchema = p.value().toObject();
                SchemaNode::Property property;
                property.key = p.key();
                property.schema = std::make_unique<SchemaNode>(compileSchemaNode(propertySchema, levels - 1));
                // Read from the property's own JSON, not from the compiled node: a property that
                // is a "$ref" returns early from compilation, yet a default written beside the
                // reference still counts here.
                if (const auto d = propertySchema.constFind("default"_L1); d != propertySchema.constEnd()) {
                    property.hasDefault = true;
                    property.defaultValue = *d;
                }
                node.properties.push_back(std::move(property));
            }
        } else if (key == "minProperties"_L1) {
            node.minProperties = integerKeyword(value);
        } else if (key == "additionalProperties"_L1) {
            // Only a literal false closes the object. A schema given here is not applied, and
            // undeclared members are then let through.
            node.closed = value.isBool() && !value.toBool();
        } else if (key == "minItems"_L1) {
            node.minItems = integerKeyword(value);
        } else if (key == "maxItems"_L1) {
            // The flag makes a limit of 0 a real limit and not "no limit".
            node.hasMaxItems = true;
            node.maxItems = integerKeyword(value);
        } else if (key == "items"_L1) {
            node.items = std::make_unique<SchemaNode>(compileSchemaNode(value.toObject(), levels - 1));
        } else if (key == "uniqueItems"_L1) {
            node.uniqueItems = isTrue(value);
        } else if (key == "minimum"_L1) {
            node.hasMinimum = true;
            node.minimum = value.toDouble();
        } else if (key == "maximum"_L1) {
            node.hasMaximum = true;
            node.maximum = value.toDouble();
        } else if (key == "minLength"_L1) {
            node.minLength = integerKeyword(value);
        } else if (key == "maxLength"_L1) {
            node.hasMaxLength = true;
            node.maxLength = integerKeyword(value);
        } else if (key == "pattern"_L1) {
            node.hasPattern = true;
            node.pattern = catalogPattern(value.toString());
        } else if (key == "x-uint64"_L1) {
            node.uint64 = isTrue(value);
        } else if (key == "format"_L1) {
            // A format name not listed here leaves Format::None, so the text is not checked for
            // it.
            const QString format = value.toString();
            if (format == "date"_L1)
                node.format = SchemaNode::Format::Date;
            else if (format == "date-time"_L1)
                node.format = SchemaNode::Format::DateTime;
            else if (format == "uri"_L1)
                node.format = SchemaNode::Format::Uri;
        }
    }
    return node;
}

const SchemaNode* compiledDefinition(const QString& name)
{
    // Built once, on the first call, with the language guarding against two threads doing it
    // together. Compilation must not call this function, or the initialisation would enter itself;
    // keeping "$ref" unresolved ensures that. The table is const afterwards, so the pointers
    // handed out stay valid.
    static const Definitions definitions = compileDefinitions();
    const auto it = definitions.nodes.find(name);
    return it == definitions.nodes.end() ? nullptr : &it->second;
}

// The order matters: reference, alternatives, normalisation, then the checks on the resulting
// value, so that later steps see what earlier ones wrote.
bool walkSchema(
    const SchemaNode& node, QJsonValue& value, const FieldPath& path, bool normalising, QString& failurePath, int depth)
{
    // References and alternatives add a level just as members and elements do, so a definition
    // that leads back to itself without consuming any input also ends here.
    if (depth > maxApiSchemaDepth)
        return fail(failurePath, path);
    if (node.hasRef) {
        const SchemaNode* target = compiledDefinition(node.refName);
        if (!target)
            return fail(failurePath, path);
        return walkSchema(*target, value, path, normalising, failurePath, depth + 1);
    }

    // Each branch works on its own copy, so changes made by a branch that later fails are thrown
    // away. No branch is skipped after a success: "oneOf" needs the full count, and for "anyOf"
    // the last accepting branch supplies the normalised value. Paths from within the branches are
    // dropped, and the caller reports the value itself.
    const auto alternatives = [&](const std::vector<SchemaNode>& branches, bool exactlyOne) {
        QJsonValue kept;
        int accepted = 0;
        for (const SchemaNode& branch : branches) {
            QJsonValue copy = value;
            QString discarded;
            if (walkSchema(branch, copy, path, normalising, discarded, depth + 1)) {
                ++accepted;
                kept = copy;
            }
        }
        if (accepted == 0 || (exactlyOne && accepted != 1))
            return false;
        if (normalising)
            value = kept;
        return true;
    };
    // In normalising mode the value kept by "oneOf" is what "anyOf" and the remaining checks then
    // see.
    if (node.hasOneOf && !alternatives(node.oneOf, true))
        return fail(failurePath, path);
    if (node.hasAnyOf && !alternatives(node.anyOf, false))
        return fail(failurePath, path);

    // Done before the checks so that length, pattern, const and enum judge the cleaned text. With
    // trim and tagPrefix set, " TAG: Rock " becomes "TAG: Rock" and then "Rock"; without trim the
    // leading blank would hide the prefix.
    if (normalising && value.isString() && (node.trim || node.tagPrefix || node.timeZone)) {
        QString text = value.toString();
        if (node.trim)
            text = text.trimmed();
        if (node.tagPrefix && text.startsWith("tag:"_L1, Qt::CaseInsensitive))
            text = text.mid(4).trimmed();
        // The word is replaced by a real zone id here; in checking mode it stays as it is and has
        // to pass the time-zone check itself.
        if (node.timeZone && text == "system"_L1)
            text = apiSystemTimeZoneId();
        value = text;
    }

    if (node.hasType && !typeMatches(value, node.typeMask))
        return fail(failurePath, path);
    if (node.hasConst && value != node.constValue)
        return fail(failurePath, path);
    if (node.hasEnum && !node.enumValues.contains(value))
        return fail(failurePath, path);

    // Keywords for another type are passed over: a "minimum" has no effect on a string. Booleans
    // and null have nothing further to check.
    switch (value.type()) {
    case QJsonValue::Object:
        return walkObject(node, value, path, normalising, failurePath, depth);
    case QJsonValue::Array:
        return walkArray(node, value, path, normalising, failurePath, depth);
    case QJsonValue::Double:
        // Both limits are inclusive; a value equal to the minimum or maximum passes.
        if ((node.hasMinimum && value.toDouble() < node.minimum)
            || (node.hasMaximum && value.toDouble() > node.maximum))
            return fail(failurePath, path);
        return true;
    case QJsonValue::String:
        return walkString(node, value.toString(), path, failurePath);
    default:
        return true;
    }
}

} // namespace vorlane::api_contract
