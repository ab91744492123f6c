/*
 * Tells chart code from comments, which run from "||" to the end of their line. The comma searches
 * ask commentStartInLine about each comma they meet and jump past the comment when it lies in one.
 */
#include "core/chart/transform/selection/CommentRanges.h"

#include <algorithm>

namespace vorlane::chart_transform {

namespace {

bool isCommentMark(const QString& text, int i)
{
    return i + 1 < text.size() && text[i] == u'|' && text[i + 1] == u'|';
}

} // namespace

// The newline that ends a comment belongs to the next range: "a||b\nc" from 0 to 6 gives [0, 1)
// and [4, 6). Scanning starts at begin, so a comment opened earlier is not noticed.
QList<TextRange> collectNonCommentRanges(const QString& text, int begin, int end)
{
    QList<TextRange> ranges;
    const int length = int(text.size());
    const int last = std::max(std::min(end, length), 0);
    int i = std::max(std::min(begin, last), 0);
    int rangeStart = i;
    while (i < last) {
        if (isCommentMark(text, i)) {
            if (i > rangeStart)
                ranges.append({ rangeStart, i });
            const int newline = int(text.indexOf(u'\n', i + 2));
            i = newline >= 0 && newline < last ? newline : last;
            rangeStart = i;
            continue;
        }
        ++i;
    }
    if (last > rangeStart)
        ranges.append({ rangeStart, last });
    return ranges;
}

int commentStartInLine(const QString& text, int position)
{
    const int length = int(text.size());
    position = std::clamp(position, 0, length);
    // Position 0 is kept apart because lastIndexOf takes -1 as the last character.
    const int lineStart = position > 0 ? int(text.lastIndexOf(u'\n', position - 1)) + 1 : 0;
    for (int i = lineStart; i < position; ++i) {
        if (isCommentMark(text, i))
            return i;
    }
    return -1;
}

// A comma at from itself counts, whereas previousCodeComma looks strictly before from.
int nextCodeComma(const QString& text, int from)
{
    int cursor = std::clamp(from, 0, int(text.size()));
    for (;;) {
        const int comma = int(text.indexOf(u',', cursor));
        if (comma < 0)
            return -1;
        if (commentStartInLine(text, comma) < 0)
            return comma;
        const int newline = int(text.indexOf(u'\n', comma));
        if (newline < 0)
            return -1;
        cursor = newline + 1;
    }
}

int previousCodeComma(const QString& text, int from)
{
    if (from <= 0)
        return -1;
    int cursor = std::min(from, int(text.size())) - 1;
    while (cursor >= 0) {
        const int comma = int(text.lastIndexOf(u',', cursor));
        if (comma < 0)
            return -1;
        const int comment = commentStartInLine(text, comma);
        if (comment < 0)
            return comma;
        // Commas left of the mark are code, so the search resumes there; at -1 the loop must end,
        // since lastIndexOf would start again from the end.
        cursor = comment - 1;
    }
    return -1;
}

} // namespace vorlane::chart_transform
