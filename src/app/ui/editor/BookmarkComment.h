#pragma once

#include <QString>

namespace vorlane::editor_assist {

// What a line's first "||" comment says about a bookmark.
struct BookmarkComment {
    // Index of the "||" in the line.
    int commentStart = 0;
    QString title;
    // The comment text is empty or a time signature such as "3/4".
    bool notBookmark = false;
    // The line holds a "||" comment that is not a "|||" comment.
    bool found = false;
};

// Only the line's first "||" counts; a "|||" there makes the line comment-free for bookmarks.
BookmarkComment parseBookmarkComment(const QString& line);

// "[Title]" at the start of the comment text, else a title derived from the text.
QString bookmarkTitleFromComment(const QString& rest);

// The first word of the simplified text (at most 16 characters), "书签" for an empty text.
QString defaultBookmarkTitle(const QString& text);

// Trimmed, every run of white space made one blank.
QString simplifyCommentText(const QString& text);

// The title without surrounding blanks and one pair of enclosing brackets; "书签" when empty.
QString normalizeBookmarkTitle(const QString& title);
// " || [title]" with the normalised title.
QString bookmarkCommentSuffix(const QString& title);

// Line rewrites for the margin menu; a line is given without its line break.
// A line that already holds a comment keeps it.
QString addBookmarkToLine(const QString& line, const QString& title);
// The text before the line's comment, trimmed; any found comment goes.
QString removeBookmarkFromLine(const QString& line);
// The line's comment replaced by a bookmark comment with the title.
QString renameBookmarkInLine(const QString& line, const QString& title);

} // namespace vorlane::editor_assist
