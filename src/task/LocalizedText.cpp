/*
 * Builds texts as nested closures: each arg() or operator+ copies its operands into a new
 * renderer, and nothing is looked up or formatted until toString() runs the chain from the outside
 * in. A text without a renderer is plain and yields its stored string. Operands are held by value,
 * so a result stays usable after they are gone.
 */
#include "task/LocalizedText.h"

#include <QByteArray>

namespace vorlane {

LocalizedText::LocalizedText(LocalizedText&& other) noexcept
    : text(std::move(other.text))
    , renderer(std::move(other.renderer))
{
    // A moved-from std::function has an unspecified state; clearing both members makes the source
    // a plain empty text.
    other.text.clear();
    other.renderer = nullptr;
}

LocalizedText& LocalizedText::operator=(LocalizedText&& other) noexcept
{
    // Without this test a self-move would end with the clearing below and lose the text.
    if (this != &other) {
        text = std::move(other.text);
        renderer = std::move(other.renderer);
        other.text.clear();
        other.renderer = nullptr;
    }
    return *this;
}

LocalizedText LocalizedText::fromRenderer(Renderer r)
{
    LocalizedText result;
    result.renderer = std::move(r);
    return result;
}

LocalizedText LocalizedText::translated(const char* id)
{
    // The bytes are copied, so the caller's pointer need not outlive the text; a null id becomes
    // an empty one.
    const QByteArray ownId(id ? id : "");
    return fromRenderer([ownId]() { return qtTrId(ownId.constData(), -1); });
}

QString LocalizedText::toString() const
{
    return renderer ? renderer() : text;
}

LocalizedText LocalizedText::arg(int value) const
{
    return fromRenderer([base = *this, value]() { return base.toString().arg(value, 0, 10, QLatin1Char(' ')); });
}

LocalizedText LocalizedText::arg(qint64 value) const
{
    return fromRenderer([base = *this, value]() { return base.toString().arg(value, 0, 10, QLatin1Char(' ')); });
}

LocalizedText LocalizedText::arg(const QString& value) const
{
    return fromRenderer([base = *this, value]() { return base.toString().arg(value, 0, QLatin1Char(' ')); });
}

LocalizedText LocalizedText::arg(double value, int fieldWidth, char format, int precision) const
{
    return fromRenderer([base = *this, value, fieldWidth, format, precision]() {
        return base.toString().arg(value, fieldWidth, format, precision, QLatin1Char(' '));
    });
}

LocalizedText LocalizedText::arg(const LocalizedText& value) const
{
    // The inserted text is rendered along with the base, so both follow a later change of
    // language.
    return fromRenderer([base = *this, value]() { return base.toString().arg(value.toString(), 0, QLatin1Char(' ')); });
}

LocalizedText LocalizedText::arg(const QString& first, const QString& second) const
{
    // Both places are filled in one pass: a "%2" inside `first` is not replaced by `second`.
    return fromRenderer([base = *this, first, second]() { return base.toString().arg(first, second); });
}

LocalizedText LocalizedText::arg(const LocalizedText& first, const LocalizedText& second) const
{
    return fromRenderer([base = *this, first, second]() { return base.toString().arg(first.toString(), second.toString()); });
}

LocalizedText LocalizedText::arg(const LocalizedText& first, const QString& second) const
{
    return fromRenderer([base = *this, first, second]() { return base.toString().arg(first.toString(), second); });
}

LocalizedText LocalizedText::arg(const QString& first, const LocalizedText& second) const
{
    return fromRenderer([base = *this, first, second]() { return base.toString().arg(first, second.toString()); });
}

LocalizedText operator+(const LocalizedText& left, const LocalizedText& right)
{
    return LocalizedText::fromRenderer([left, right]() { return left.toString() + right.toString(); });
}

LocalizedText operator+(const LocalizedText& left, const QString& right)
{
    return left + LocalizedText(right);
}

LocalizedText operator+(const QString& left, const LocalizedText& right)
{
    return LocalizedText(left) + right;
}

QDebug operator<<(QDebug debug, const LocalizedText& value)
{
    // Restores the stream's quoting and spacing when the operator returns, so noquote() does not
    // leak to the caller.
    QDebugStateSaver saver(debug);
    debug.noquote() << value.toString();
    return debug;
}

} // namespace vorlane
