#pragma once

#include <QString>

namespace vorlane {

// A file or folder name made from a title, never empty ("chart" when nothing
// is left): trimmed; U+0000 and every surrogate code unit dropped; control
// characters and < > : " / \ | ? * replaced by "_"; trailing dots and blanks
// removed; at most 200 UTF-8 bytes, so " [id]" or ".zip" still fit the 255
// bytes a Linux name may have. Other characters stay.
QString sanitizeFileName(const QString& title);

namespace runtime {
// The same rule with `fallback` in place of "chart"; the fallback is returned
// as it is.
QString sanitizeFileNamePart(const QString& text, const QString& fallback);
} // namespace runtime

} // namespace vorlane
