#pragma once

#include <QDebug>
#include <QMetaType>
#include <QString>

#include <functional>

namespace vorlane {

// A user-visible text rendered in the UI language at the moment it is shown.
// Values made by translated()/arg()/operator+ keep a renderer that repeats the
// whole lookup and formatting on every toString(); nothing is cached.
class LocalizedText {
public:
    using Renderer = std::function<QString()>;

    LocalizedText() = default;
    LocalizedText(const QString& plain) : text(plain) {} // NOLINT: implicit by design
    LocalizedText(const LocalizedText&) = default;
    LocalizedText& operator=(const LocalizedText&) = default;
    LocalizedText(LocalizedText&& other) noexcept;
    LocalizedText& operator=(LocalizedText&& other) noexcept;

    // Renders qtTrId(id) at each rendering; an id without translation renders as itself.
    static LocalizedText translated(const char* id);

    QString toString() const;
    bool isEmpty() const { return toString().isEmpty(); }

    LocalizedText arg(int value) const;
    LocalizedText arg(qint64 value) const;
    LocalizedText arg(const QString& value) const;
    LocalizedText arg(double value, int fieldWidth, char format, int precision) const;
    LocalizedText arg(const LocalizedText& value) const;
    LocalizedText arg(const QString& first, const QString& second) const;
    LocalizedText arg(const LocalizedText& first, const LocalizedText& second) const;
    LocalizedText arg(const LocalizedText& first, const QString& second) const;
    LocalizedText arg(const QString& first, const LocalizedText& second) const;

    // Fills %1, %2, ... from `values` (QString or LocalizedText) in one pass, so
    // a value that holds a "%1" of its own stays as it is: arg(a).arg(b) would
    // fill that one with b.
    template <typename... Values> LocalizedText args(const Values&... values) const
    {
        return fromRenderer(
            [base = *this, ... values = values]() { return base.toString().arg(renderedValue(values)...); });
    }

    static LocalizedText fromRenderer(Renderer renderer);

    QString text;
    Renderer renderer;

private:
    static QString renderedValue(const QString& value) { return value; }
    static QString renderedValue(const LocalizedText& value) { return value.toString(); }
};

LocalizedText operator+(const LocalizedText& left, const LocalizedText& right);
LocalizedText operator+(const LocalizedText& left, const QString& right);
LocalizedText operator+(const QString& left, const LocalizedText& right);

QDebug operator<<(QDebug debug, const LocalizedText& value);

} // namespace vorlane

Q_DECLARE_METATYPE(vorlane::LocalizedText)
