#include "core/chart/transform/selection/FitReplacement.h"

#include <algorithm>

namespace vorlane::chart_transform {

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

} // namespace

QString fitReplacementIntoSurroundings(const QString& text, int start, int end, const QString& replacement)
{
    const int length = int(text.size());
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    QString fitted = replacement;
    if (start > 0 && !isLineBreak(text[start - 1]))
        fitted.prepend(QStringLiteral("\n\n"));
    // Also when the range ended with a line break: the replacement ends
    // without one, and the text after the range must not join its last line.
    if (end < length && !isLineBreak(text[end]) && !fitted.endsWith(u'\n'))
        fitted.append(u'\n');
    return fitted;
}

} // namespace vorlane::chart_transform
