/*
 * Works out the length of a value's compact JSON text without writing that text. compactJsonSize
 * takes values off a heap-held stack, adds the punctuation and keys of containers, pushes their
 * children, and leaves scalars to scalarSize. Sizes are only summed, so the order in which values
 * leave the stack does not matter.
 */
#include "app/services/api/contract/CompactJsonSize.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace vorlane {

namespace {

// The writer's escaping: \" \\ \b \f \n \r \t, \u00XX for other control
// characters, UTF-8 for the rest, \uXXXX for a lone surrogate.
qsizetype escapedStringSize(QStringView text)
{
    qsizetype size = 2; // the quotes
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            if (u == 0x22 || u == 0x5c || u == 0x08 || u == 0x0c || u == 0x0a || u == 0x0d || u == 0x09)
                size += 2;
            else if (u < 0x20)
                size += 6;
            else
                size += 1;
        } else if (u < 0x800) {
            size += 2;
        } else if (QChar::isHighSurrogate(u)) {
            // A proper pair is one code point of four UTF-8 bytes, and the extra step of `i` keeps
            // its low half from being counted again as a lone surrogate.
            if (i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
                size += 4;
                ++i;
            } else {
                size += 6;
            }
        } else if (QChar::isLowSurrogate(u)) {
            size += 6;
        } else {
            size += 3;
        }
    }
    return size;
}

// The number is wrapped in an array because a document holds an array or object at its top; the 2
// taken off are the brackets. 12 is written as [12], 4 bytes, giving 2.
qsizetype numberSize(const QJsonValue& value)
{
    // Rare enough to let the writer format it: integers and doubles print differently.
    return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).size() - 2;
}

qsizetype scalarSize(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return 4;
    case QJsonValue::Bool:
        return value.toBool() ? 4 : 5;
    case QJsonValue::Double:
        return numberSize(value);
    case QJsonValue::String:
        return escapedStringSize(value.toString());
    default:
        return 0;
    }
}

} // namespace

qsizetype compactJsonSize(const QJsonValue& root)
{
    std::vector<QJsonValue> pending { root };
    qsizetype size = 0;
    while (!pending.empty()) {
        // Taken out before pop_back destroys the slot and the pushes below reuse it.
        const QJsonValue value = std::move(pending.back());
        pending.pop_back();
        if (value.isObject()) {
            const QJsonObject object = value.toObject();
            size += 2 + (object.isEmpty() ? 0 : object.size() - 1); // braces and commas
            for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
                size += escapedStringSize(it.key()) + 1; // key and colon
                pending.push_back(it.value());
            }
        } else if (value.isArray()) {
            const QJsonArray array = value.toArray();
            // [1,2,3] has two brackets and two commas, 4 bytes; its digits are added when the
            // elements are popped.
            size += 2 + (array.isEmpty() ? 0 : array.size() - 1);
            for (const QJsonValue& element : array)
                pending.push_back(element);
        } else {
            size += scalarSize(value);
        }
    }
    return size;
}

} // namespace vorlane
