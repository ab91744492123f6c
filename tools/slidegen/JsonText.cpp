/*
 * Appends JSON to one byte buffer, with beforeValue() placing the commas so that callers just
 * chain calls. m_firstInLevel is a stack with one flag per open object or array, so each begin
 * needs its matching end. Names and text go in as they are, without escaping.
 */
#include "JsonText.h"

#include <QLocale>
#include <cmath>

namespace vorlane::slidegen {

void JsonText::beforeValue()
{
    // A value after key() follows the colon directly, and key() has already dealt with the comma.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // The stack is empty for the outermost value, which takes no comma.
    if (!m_firstInLevel.isEmpty()) {
        if (!m_firstInLevel.last())
            m_bytes += ',';
        m_firstInLevel.last() = false;
    }
}

JsonText& JsonText::beginObject()
{
    beforeValue();
    m_bytes += '{';
    m_firstInLevel.append(true);
    return *this;
}

JsonText& JsonText::endObject()
{
    m_firstInLevel.removeLast();
    m_bytes += '}';
    return *this;
}

JsonText& JsonText::beginArray()
{
    beforeValue();
    m_bytes += '[';
    m_firstInLevel.append(true);
    return *this;
}

JsonText& JsonText::endArray()
{
    m_firstInLevel.removeLast();
    m_bytes += ']';
    return *this;
}

JsonText& JsonText::key(const QString& name)
{
    beforeValue();
    m_bytes += '"';
    m_bytes += name.toUtf8();
    m_bytes += "\":";
    m_afterKey = true;
    return *this;
}

JsonText& JsonText::value(double number)
{
    beforeValue();
    // Negative zero equals 0, so the sign bit has to be asked.
    if (number == 0 && std::signbit(number))
        m_bytes += "-0";
    else
        m_bytes += QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
    return *this;
}

JsonText& JsonText::value(int number)
{
    beforeValue();
    m_bytes += QByteArray::number(number);
    return *this;
}

JsonText& JsonText::value(bool flag)
{
    beforeValue();
    m_bytes += flag ? "true" : "false";
    return *this;
}

JsonText& JsonText::value(const QString& text)
{
    // Keys and area names are plain ASCII letters, digits and shape signs.
    beforeValue();
    m_bytes += '"';
    m_bytes += text.toUtf8();
    m_bytes += '"';
    return *this;
}

JsonText& JsonText::raw(const QByteArray& json)
{
    beforeValue();
    m_bytes += json;
    return *this;
}

} // namespace vorlane::slidegen
