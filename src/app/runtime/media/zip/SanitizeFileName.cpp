#include "app/runtime/media/zip/SanitizeFileName.h"

namespace vorlane {
namespace {

// A Linux file name holds at most 255 bytes; 200 leave room for the " [id]",
// ".zip" or difficulty endings the callers add, so a long title still names a file.
constexpr qsizetype kMaxNameBytes = 200;

bool isReplaced(char16_t unit)
{
    if (unit < 32)
        return true;
    switch (unit) {
    case u'<':
    case u'>':
    case u':':
    case u'"':
    case u'/':
    case u'\\':
    case u'|':
    case u'?':
    case u'*':
        return true;
    default:
        return false;
    }
}

// Trims and drops trailing dots and blanks.
QString tidyEnd(const QString& text)
{
    QString result = text.trimmed();
    while (!result.isEmpty() && (result.endsWith(u'.') || result.endsWith(u' ')))
        result.chop(1);
    return result;
}

// Bytes of one code unit in UTF-8; surrogates never get here.
qsizetype utf8Length(char16_t unit)
{
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}

} // namespace

QString sanitizeFileName(const QString& title)
{
    return runtime::sanitizeFileNamePart(title, QStringLiteral("chart"));
}

QString runtime::sanitizeFileNamePart(const QString& text, const QString& fallback)
{
    const QString trimmed = text.trimmed();
    QString result;
    result.reserve(trimmed.size());
    for (const QChar c : trimmed) {
        const char16_t unit = c.unicode();
        if (unit == 0 || c.isSurrogate())
            continue;
        result.append(isReplaced(unit) ? QChar(u'_') : c);
    }
    result = tidyEnd(result);

    qsizetype bytes = 0;
    for (qsizetype i = 0; i < result.size(); ++i) {
        bytes += utf8Length(result.at(i).unicode());
        if (bytes > kMaxNameBytes) {
            result = tidyEnd(result.left(i));
            break;
        }
    }
    return result.isEmpty() ? fallback : result;
}

} // namespace vorlane
