#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vorlane::slidegen {

// Compact JSON written in the order members are given. Numbers use the
// shortest text that reads back to the same double, and a negative zero keeps
// its sign (QJsonDocument would drop it).
class JsonText {
public:
    JsonText& beginObject();
    JsonText& endObject();
    JsonText& beginArray();
    JsonText& endArray();
    JsonText& key(const QString& name);
    JsonText& value(double number);
    JsonText& value(int number);
    JsonText& value(bool flag);
    JsonText& value(const QString& text);
    // Already serialised JSON, taken as one value.
    JsonText& raw(const QByteArray& json);

    const QByteArray& bytes() const { return m_bytes; }

private:
    void beforeValue();

    QByteArray m_bytes;
    QList<bool> m_firstInLevel;
    bool m_afterKey = false;
};

} // namespace vorlane::slidegen
