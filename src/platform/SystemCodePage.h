#pragma once

#include <QByteArray>
#include <QString>

namespace vorlane::platform {

// Name of the non-Unicode code page that this system's older programs write
// text in (what Windows calls the ANSI code page), as a QStringDecoder name.
// Never empty: a system whose locale is UTF-8 or plain ASCII answers with the
// code page of its language, and "GB18030" when the language has none of its own.
QByteArray systemCodePageName();

// The rule behind systemCodePageName: `codeset` is the C library's character
// set of the current locale ("UTF-8", "EUC-JP", ...), `localeName` a locale
// name such as "ja_JP" or "zh_TW". A multi-byte or 8-bit codeset that the
// decoder knows wins over the language.
QByteArray codePageForLocale(const QString& localeName, const QByteArray& codeset);

} // namespace vorlane::platform
