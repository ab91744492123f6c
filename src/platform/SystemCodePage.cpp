/*
 * Picks a legacy text encoding in two steps: the C library's codeset if it is a real legacy one
 * that Qt can decode, otherwise a guess from the locale's language. systemCodePageName feeds the
 * running system's values into codePageForLocale.
 */
#include "platform/SystemCodePage.h"

#include <QLocale>
#include <QStringDecoder>

#include <langinfo.h>

namespace vorlane::platform {

namespace {

bool isUnicodeOrAscii(const QByteArray& codeset)
{
    // Spellings differ between systems: "utf-8" becomes "UTF8" and "ANSI_X3.4-1968" becomes
    // "ANSIX3.41968".
    const QByteArray name = codeset.toUpper().replace('-', "").replace('_', "");
    return name.isEmpty() || name == "UTF8" || name == "ANSIX3.41968" || name == "ASCII" || name == "USASCII"
        || name == "646";
}

} // namespace

QByteArray codePageForLocale(const QString& localeName, const QByteArray& codeset)
{
    // UTF-8 has to be ruled out first, because the decoder knows it too.
    if (!isUnicodeOrAscii(codeset) && QStringDecoder(codeset.constData()).isValid())
        return codeset;

    const QLocale locale(localeName);
    switch (locale.language()) {
    case QLocale::Japanese:
        return QByteArrayLiteral("Shift_JIS");
    case QLocale::Korean:
        return QByteArrayLiteral("windows-949");
    case QLocale::Chinese:
        // "zh_TW" gives Big5 through its territory, "zh_CN" falls through to GB18030.
        if (locale.script() == QLocale::TraditionalChineseScript || locale.territory() == QLocale::Taiwan
            || locale.territory() == QLocale::HongKong || locale.territory() == QLocale::Macao)
            return QByteArrayLiteral("Big5");
        return QByteArrayLiteral("GB18030");
    default:
        // Charts that are not UTF-8 come overwhelmingly from Chinese Windows systems.
        return QByteArrayLiteral("GB18030");
    }
}

QByteArray systemCodePageName()
{
    // QCoreApplication has applied the environment's locale with setlocale().
    const char* codeset = nl_langinfo(CODESET);
    return codePageForLocale(QLocale::system().name(), QByteArray(codeset ? codeset : ""));
}

} // namespace vorlane::platform
