/*
 * Reads and rewrites the "||" bookmark comment of a single line with string functions that share
 * no changing state. parseBookmarkComment is the gate: the three line rewrites call it first and
 * rely on its found flag before they use commentStart. Titles going in pass through
 * normalizeBookmarkTitle and titles coming out through bookmarkTitleFromComment, so a stored "||
 * [Intro]" reads back as "Intro".
 */
#include "app/ui/editor/BookmarkComment.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace vorlane::editor_assist {
namespace {

const QString fallbackTitle = QString::fromUtf8("\xe4\xb9\xa6\xe7\xad\xbe");

} // namespace

QString simplifyCommentText(const QString& text)
{
    static const QRegularExpression blanks(u"\\s+"_s);
    QString simplified = text.trimmed();
    simplified.replace(blanks, u" "_s);
    return simplified;
}

QString defaultBookmarkTitle(const QString& text)
{
    const QString simplified = simplifyCommentText(text);
    if (simplified.isEmpty())
        return fallbackTitle;
    // The code points are the full-width forms of the comma, semicolon, colon and slash and the
    // ideographic comma, so both widths end a word: "Verse:2" gives "Verse".
    static const QRegularExpression separators(u"[\\s,\\x{FF0C}\\x{3001};\\x{FF1B}:\\x{FF1A}/\\x{FF0F}]+"_s);
    const QStringList parts = simplified.split(separators, Qt::SkipEmptyParts);
    // A text of separators alone, such as ",;", leaves no parts, so its own characters serve as
    // the title.
    if (parts.isEmpty())
        return simplified.left(20);
    return parts.first().left(16);
}

QString bookmarkTitleFromComment(const QString& rest)
{
    const QString trimmed = rest.trimmed();
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']', 1);
        // An index of 1 means "[]", which has no title inside and falls through to the derived
        // one.
        if (close >= 2) {
            const QString inner = trimmed.mid(1, close - 1).trimmed();
            if (!inner.isEmpty())
                return inner;
        }
    }
    return defaultBookmarkTitle(rest);
}

BookmarkComment parseBookmarkComment(const QString& line)
{
    BookmarkComment comment;
    const qsizetype start = line.indexOf(u"||"_s);
    // commentStart stays 0 on this return, which is also a valid index, so callers must test
    // found.
    if (start < 0 || (start + 2 < line.size() && line.at(start + 2) == u'|'))
        return comment;
    const QString rest = line.mid(start + 2);
    static const QRegularExpression timeSignature(u"^\\d+\\s*/\\s*\\d+$"_s);
    const QString simplified = simplifyCommentText(rest);
    comment.commentStart = int(start);
    comment.title = bookmarkTitleFromComment(rest);
    // The title is filled in even for these: "|| 3/4" is found and titled "3", yet it is no
    // bookmark.
    comment.notBookmark = simplified.isEmpty() || timeSignature.match(simplified).hasMatch();
    comment.found = true;
    return comment;
}

QString normalizeBookmarkTitle(const QString& title)
{
    QString trimmed = title.trimmed();
    // One pair goes per call, so "[[A]]" becomes "[A]".
    if (trimmed.size() > 1 && trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
        trimmed = trimmed.mid(1, trimmed.size() - 2).trimmed();
    return trimmed.isEmpty() ? fallbackTitle : trimmed;
}

QString bookmarkCommentSuffix(const QString& title)
{
    return u" || [%1]"_s.arg(normalizeBookmarkTitle(title));
}

QString addBookmarkToLine(const QString& line, const QString& title)
{
    if (parseBookmarkComment(line).found)
        return line;
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return u"|| [%1]"_s.arg(normalizeBookmarkTitle(title));
    return trimmed + bookmarkCommentSuffix(title);
}

QString removeBookmarkFromLine(const QString& line)
{
    const BookmarkComment comment = parseBookmarkComment(line);
    if (!comment.found)
        return line;
    // Trimming works on both ends, so the line's indentation goes along with the comment.
    return line.left(comment.commentStart).trimmed();
}

QString renameBookmarkInLine(const QString& line, const QString& title)
{
    const BookmarkComment comment = parseBookmarkComment(line);
    if (!comment.found)
        return line;
    return line.left(comment.commentStart).trimmed() + bookmarkCommentSuffix(title);
}

} // namespace vorlane::editor_assist
