#pragma once

#include <QString>

namespace vorlane::chart_transform {

// The replacement for text[start, end) fitted to what surrounds it: "\n\n" in
// front when the range starts mid-line, and one line break behind when text
// that does not begin with a line break follows the range.
QString fitReplacementIntoSurroundings(const QString& text, int start, int end, const QString& replacement);

} // namespace vorlane::chart_transform
