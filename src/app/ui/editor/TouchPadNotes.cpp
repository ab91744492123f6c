/*
 * Works out the text edit for a tap on a touch pad. The caret's beat is the text between two
 * commas, and comments inside it are left out by working on the ranges around them. With a comma
 * as separator the tap adds a new beat; with any other it toggles the note, removing it if the
 * beat has it and adding it if not. Both paths rely on skipBeatPrefixes to tell notes from the
 * groups that may precede them.
 */
#include "app/ui/editor/TouchPadNotes.h"

#include "core/chart/transform/selection/CommentRanges.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::editor_assist {
namespace {

using chart_transform::TextRange;

int skipSpaceForward(const QString& text, int position, int limit)
{
    while (position < limit && text.at(position).isSpace())
        ++position;
    return position;
}

int trimSpaceBack(const QString& text, int start, int end)
{
    while (end > start && text.at(end - 1).isSpace())
        --end;
    return end;
}

// The note text equals the pad, ignoring case, with or without a firework mark.
bool noteMatches(QStringView note, const QString& key)
{
    if (note.compare(key, Qt::CaseInsensitive) == 0)
        return true;
    // With key E1 the note e1f is one character longer and ends in the mark, so its first two
    // characters are compared.
    if (note.size() == key.size() + 1 && (note.back() == u'f' || note.back() == u'F'))
        return note.chopped(1).compare(key, Qt::CaseInsensitive) == 0;
    return false;
}

} // namespace

int skipBeatPrefixes(const QString& text, int position, int limit)
{
    if (position >= limit)
        return position;
    position = skipSpaceForward(text, position, limit);
    // Steps over any run of groups and blanks: in "(120){4} 1" it goes from 0 to 9, the note.
    while (position < limit) {
        const QChar c = text.at(position);
        int closer = -1;
        if (c == u'(')
            closer = int(text.indexOf(u')', position + 1));
        else if (c == u'{')
            closer = int(text.indexOf(u'}', position + 1));
        else if (QStringView(text).sliced(position).startsWith(u"<HS*"))
            closer = int(text.indexOf(u'>', position + 4));
        else
            return position;
        // indexOf searches the whole text, so a closer beyond the limit belongs elsewhere. The
        // unfinished group then counts as content and the position stays on its opener.
        if (closer < 0 || closer >= limit)
            return position;
        position = skipSpaceForward(text, closer + 1, limit);
    }
    return position;
}

int emptyBeatInsertPosition(const QString& text, int begin, int end)
{
    const QList<TextRange> pieces = chart_transform::collectNonCommentRanges(text, begin, end);
    if (pieces.isEmpty())
        return begin;
    // The guard matters for end 0: lastIndexOf would get -1, which Qt takes as the last character
    // of the text.
    const int lastLineFeed = begin < end ? int(text.lastIndexOf(u'\n', end - 1)) : -1;
    int s = 0;
    int e = 0;
    if (lastLineFeed < begin) {
        s = pieces.front().start;
        e = pieces.front().end;
    } else {
        // A beat spread over lines takes the note on its last line. If the last piece ends before
        // that line, e falls back to s and the note goes to the line's start.
        s = std::max(pieces.back().start, lastLineFeed + 1);
        e = std::max(s, pieces.back().end);
    }
    e = trimSpaceBack(text, s, e);
    return skipBeatPrefixes(text, s, e);
}

TouchPadEdit touchPadNoteEdit(const QString& text, int caret, const QString& pad, QChar separator)
{
    TouchPadEdit edit;
    const QString key = pad.trimmed().toUpper();
    if (key.isEmpty())
        return edit;
    const int length = int(text.size());
    const int pos = std::clamp(caret, 0, length);
    // The beat starts just past the previous comma and ends at the next one, or at the end of the
    // text when next is negative.
    edit.beatStart = chart_transform::previousCodeComma(text, pos) + 1;
    const int next = chart_transform::nextCodeComma(text, pos);
    const int end = next < 0 ? length : next;
    if (separator == u',') {
        // A new beat never splits a beat: with notes before the caret it goes
        // after the caret's beat, past its comma.
        bool notesBefore = false;
        for (const TextRange& piece : chart_transform::collectNonCommentRanges(text, edit.beatStart, pos)) {
            const int pieceEnd = trimSpaceBack(text, piece.start, piece.end);
            notesBefore = notesBefore || skipBeatPrefixes(text, piece.start, pieceEnd) < pieceEnd;
        }
        // "1,2" with the caret at 1 inserts "A1," at 2 and gives "1,A1,2". With no comma after the
        // beat, one is put in front: "1" becomes "1,A1,".
        edit.start = !notesBefore ? pos : next >= 0 ? next + 1 : length;
        edit.replacement = (notesBefore && next < 0 ? u","_s : QString()) + key + u',';
        edit.valid = true;
        return edit;
    }

    QList<TextRange> pieces = chart_transform::collectNonCommentRanges(text, edit.beatStart, end);
    int lastEnd = edit.beatStart;
    bool empty = true;
    // Taken by reference: the trimmed ends are used again by the search below, and lastEnd stops
    // at the last piece that is not blank.
    for (TextRange& piece : pieces) {
        piece.end = trimSpaceBack(text, piece.start, piece.end);
        if (piece.start < piece.end)
            lastEnd = piece.end;
        if (skipBeatPrefixes(text, piece.start, piece.end) < piece.end)
            empty = false;
    }
    // A beat holding only prefixes or blanks gets the bare note without a separator.
    if (empty) {
        edit.start = emptyBeatInsertPosition(text, edit.beatStart, end);
        edit.replacement = key;
        edit.valid = true;
        return edit;
    }

    for (const TextRange& piece : pieces) {
        int u = piece.start;
        bool first = true;
        while (u <= piece.end) {
            int j = u;
            while (j < piece.end && text.at(j) != u'/' && text.at(j) != u'`')
                ++j;
            // Only the first note of a piece can follow prefixes; skipping them here keeps them
            // when that note is removed.
            const int k = first ? skipBeatPrefixes(text, u, j) : skipSpaceForward(text, u, j);
            const int noteEnd = trimSpaceBack(text, k, j);
            if (noteMatches(QStringView(text).sliced(k, noteEnd - k), key)) {
                edit.valid = true;
                if (first) {
                    edit.start = k;
                    // The first note takes the separator after it along: "(120)A1/B2" becomes
                    // "(120)B2".
                    edit.length = j - k + (j < piece.end ? 1 : 0);
                } else {
                    // Later notes take the separator before them: B2 in "A1/B2/C3" has u 3 and j
                    // 5, so three characters from 2 go and "A1/C3" remains.
                    edit.start = u - 1;
                    edit.length = j - u + 1;
                }
                return edit;
            }
            if (j >= piece.end)
                break;
            u = j + 1;
            first = false;
        }
    }

    // Added behind the last text, before trailing blanks: "1 ," becomes "1/A1 ,". Any separator
    // but the backtick is written as a slash.
    edit.start = lastEnd;
    edit.replacement = QString(separator == u'`' ? u'`' : u'/') + key;
    edit.valid = true;
    return edit;
}

} // namespace vorlane::editor_assist
