/*
 * Decodes chart bytes as strict UTF-8 first and in one fallback encoding second; the order matters
 * because many code pages accept UTF-8 bytes without error and would yield garbled text.
 */
#include "app/services/workspace/ChartTextDecoding.h"

#include "platform/SystemCodePage.h"

#include <QStringDecoder>

namespace vorlane {

std::optional<QString> decodeChartText(const QByteArray& bytes, bool* systemCodePageUsed)
{
    return decodeChartText(bytes, platform::systemCodePageName(), systemCodePageUsed);
}

std::optional<QString> decodeChartText(
    const QByteArray& bytes, const QByteArray& fallbackEncoding, bool* systemCodePageUsed)
{
    // Cleared up front, so every early return leaves it false.
    if (systemCodePageUsed)
        *systemCodePageUsed = false;

    // The default flags drop an initial byte-order mark.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // decode() converts lazily; assigning to a QString runs the conversion, so hasError() has a
    // meaning only after this line.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;

    if (bytes.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    if (fallbackEncoding.isEmpty())
        return std::nullopt;

    QStringDecoder fallback(fallbackEncoding.constData(), QStringConverter::Flag::Stateless);
    if (!fallback.isValid())
        return std::nullopt;
    text = fallback.decode(bytes);
    if (fallback.hasError())
        return std::nullopt;
    if (systemCodePageUsed)
        *systemCodePageUsed = true;
    return text;
}

} // namespace vorlane
