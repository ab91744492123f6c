#pragma once

#include <QList>
#include <QString>

// Comment-aware scanning of chart text. A comment starts with "||" and runs to
// the end of its line; positions are QString (UTF-16) indices.
namespace vorlane::chart_transform {

// Half-open range [start, end).
struct TextRange {
    int start = 0;
    int end = 0;

    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The code ranges of [begin, end) with comments cut out; the newline that ends
// a comment belongs to the code after it. Empty ranges are never listed.
QList<TextRange> collectNonCommentRanges(const QString& text, int begin, int end);

// First "||" on the line of `position` that starts before `position`, or -1.
int commentStartInLine(const QString& text, int position);

// First comma at or after `from` outside comments, or -1.
int nextCodeComma(const QString& text, int from);

// Last comma before `from` outside comments, or -1.
int previousCodeComma(const QString& text, int from);

} // namespace vorlane::chart_transform
