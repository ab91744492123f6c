/*
 * Turns chart text into time-ordered notes, beat marks and bar times. parseChart prepares the
 * shared state, the Driver walks the text line by line, and the notes are then sorted, related and
 * checked for slides that end late. During the walk, note text collects in a buffer that goes to
 * the note parsers as soon as a blank, separator, directive, comment or line end stops it. A comma
 * stamps a beat mark and moves the time cursor by the tempo and divisor in force. Because
 * directives act on what follows them, the buffer is flushed before any of them changes the state.
 */
#include "core/chart/parser/SimaiParser.h"

#include "common/OperationScope.h"
#include "common/TextExcerpt.h"
#include "core/chart/parser/NoteTokenChecks.h"
#include "core/chart/parser/NoteTokens.h"
#include "core/chart/parser/document/SimaiMessageCatalogue.h"
#include "core/chart/parser/internal/SortUnlessSorted.h"
#include "task/CancellationScope.h"

#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;
using vorlane::task::pollCancellation;
namespace messages = vorlane::simai::messages;

namespace {

// Shared by all parses and read at each "<HS*...>" block, not once per parse, so a change made
// during a parse applies to the blocks still to come.
std::atomic_bool gNegativeHiSpeedAllowed { true };

// Tempos outside this range cannot give a usable time line (a beat or bar
// would be 0, infinite or far below the bar tolerance) and are refused.
constexpr double kMinBpm = 1e-3;
constexpr double kMaxBpm = 1e6;
// Bars shorter than this are not gridded; the bar tolerance is 1e-6 s.
constexpr double kMinBarSeconds = 1e-4;
// Upper bound of bar steps per parse, so that no signature or tempo can keep
// the bar loop running; far beyond any real chart (tens of hours of bars).
constexpr qint64 kMaxBarSteps = 100000;
// The largest line number a beat mark holds (31 bits); a text that long
// could not be opened anyway.
constexpr qint32 kLastMarkLine = (1 << 30) - 1;

// A line as offset and length in the parsed text, without its '\n' but still with a '\r' before
// it.
struct LineSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};

QStringView lineAt(QStringView text, const LineSpan& span)
{
    QStringView line = text.sliced(span.start, span.length);
    // At most one '\r' goes, and from the end, so columns are the same for both line ending
    // styles.
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

// Scanner of one parse: walks the lines and characters, keeps the note group
// being collected and the separator bookkeeping.
class Driver {
public:
    // Splits the text up front, since nextLineDirective looks ahead and checkBrackets makes a
    // second pass. "1,\n2," gives {0, 2} and {3, 2}; a text ending in '\n' gets a last empty line,
    // and an empty text one empty line. The text must outlive the driver, which holds views into
    // it.
    Driver(SimaiParseState& state, QStringView text)
        : state(state)
        , text(text)
    {
        qsizetype start = 0;
        for (;;) {
            const qsizetype feed = text.indexOf(u'\n', start);
            if (feed < 0) {
                lines.push_back({ start, text.size() - start });
                break;
            }
            lines.push_back({ start, feed - start });
            start = feed + 1;
        }
    }

    void run();

private:
    void scanLine();
    void flushNoteGroup();
    void closeGroup();
    void warnDirectiveInGroup(QStringView block, qint32 openColumn, qint32 closeColumn);
    QString nextLineDirective() const;
    void advanceBeat();
    // Each returns the index to resume at, or -1 when the rest of the line is dropped.
    qsizetype bpmBlock(qsizetype n);
    qsizetype divisorBlock(qsizetype n);
    qsizetype hiSpeedBlock(qsizetype n);
    void checkBrackets();

    SimaiParseState& state;
    QStringView text;
    std::vector<LineSpan> lines;

    size_t lineIndex = 0;
    qint32 lineNumber = 1;
    QStringView line;
    // The unparsed note text is the bufferLength characters from here on. It is one unbroken piece
    // of the line, because whatever is not note text flushes it first. With bufferLength 0 the
    // start means nothing.
    qsizetype bufferStart = 0;
    qsizetype bufferLength = 0;
    // Positions in result.notes of the open beat group's notes. They count in insertion order, so
    // they hold until the notes are sorted.
    QList<qint32> groupIndices;
    QString groupText;
    // First and last column (1-based) of the latest text on this line that gave a note and has no
    // separator after it; both are -1 when there is none.
    qint32 lastGroupStart = -1;
    qint32 lastGroupEnd = -1;
    // Note text was met and no comma has followed. Unlike the flags around it, this one outlives
    // the line, so a directive on a later line can still be reported.
    bool noteTextPending = false;
    bool contentSinceSeparator = false;
    // Strict: column of a '/' or '`' whose right-hand note has not come yet, or -1.
    qint32 awaitingNoteColumn = -1;
    bool lineHadComma = false;
    bool firstLineSeen = false;
    // Counts over the whole parse and is not reset by a new tempo or signature.
    qint64 barSteps = 0;
};

void Driver::run()
{
    for (lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
        pollCancellation();
        lineNumber = qint32(lineIndex + 1);
        line = lineAt(text, lines[lineIndex]);
        lastGroupStart = -1;
        lastGroupEnd = -1;
        // The marker skips its own line and does not end the loop: lines after it are still
        // scanned, from the same cursor.
        if (vorlane::simai::isEndMarker(line)) {
            state.flushPendingSubdivision();
            continue;
        }
        awaitingNoteColumn = -1;
        lineHadComma = false;
        // The first bar line is set once, at time 0, as soon as a line that is no end marker comes
        // up.
        if (!firstLineSeen) {
            state.appendBarTime(state.barAnchorTime);
            firstLineSeen = true;
        }
        contentSinceSeparator = false;
        scanLine();

        if (state.strict && awaitingNoteColumn >= 0)
            state.addError(lineNumber, awaitingNoteColumn, messages::separatorMissingAdjacentNote());
        // The flush must come before the check below, because it sets lastGroupStart for text that
        // runs up to the line end.
        flushNoteGroup();
        // In "1,2" the comma clears the columns and the 2 sets them again, so the warning falls on
        // column 3. A line without any comma is left to checkBrackets.
        if (state.strict && lineHadComma && lastGroupStart >= 0) {
            const QString directive = nextLineDirective();
            if (directive.isEmpty())
                state.addWarning(lineNumber, lastGroupStart, messages::lineEndNoteMissingComma(), lastGroupEnd);
            else
                state.addWarning(lineNumber, lastGroupStart,
                    messages::missingCommaBeforeDirectivePrefix() + vorlane::textExcerpt(directive), lastGroupEnd);
            // Already reported here; otherwise the directive on the next line would warn about the
            // same notes again.
            noteTextPending = false;
        }
        closeGroup();
    }
    state.flushPendingSubdivision();
    if (state.strict)
        checkBrackets();
}

void Driver::scanLine()
{
    const qsizetype length = line.size();
    qsizetype n = 0;
    while (n < length) {
        pollCancellation();
        const QChar c = line.at(n);
        const qint32 column = qint32(n + 1);
        // Either way the rest of the line is a comment. A single '|' goes on as note text.
        if (c == u'|' && n + 1 < length && line.at(n + 1) == u'|') {
            flushNoteGroup();
            qint32 numerator = 0;
            qint32 denominator = 0;
            if (vorlane::simai::parseTimeSignatureComment(line, n, &numerator, &denominator)) {
                state.numerator = numerator;
                state.denominator = denominator;
                // A new signature starts its bars at the current beat, not at the last bar line.
                state.barAnchorTime = state.cursorTime;
                state.appendBarTime(state.cursorTime);
            }
            return;
        }
        // A blank ends the token but not the beat group: the notes of "1 2" are parsed apart and
        // share one group.
        if (c.isSpace()) {
            flushNoteGroup();
            ++n;
            continue;
        }
        switch (c.unicode()) {
        case u'(':
            n = bpmBlock(n);
            break;
        case u'{':
            n = divisorBlock(n);
            break;
        case u'<':
            // Any other '<' is part of the note text.
            if (line.sliced(n).startsWith(u"<HS*")) {
                n = hiSpeedBlock(n);
                break;
            }
            goto noteText;
        case u'/':
            // Notes on both sides of '/' stay in one group, so there is no closeGroup here, unlike
            // at '`' and ','.
            flushNoteGroup();
            lastGroupStart = -1;
            lastGroupEnd = -1;
            if (state.strict) {
                if (n + 1 < length && line.at(n + 1) == u'/') {
                    state.addError(lineNumber, column, messages::repeatedSeparator(), column + 1);
                    contentSinceSeparator = false;
                    awaitingNoteColumn = -1;
                    // Steps over the second slash so that the pair is reported once. "1///2" gives
                    // two errors: the pair at columns 2 to 3, then the third slash, which has no
                    // note on its left.
                    ++n;
                } else if (!contentSinceSeparator) {
                    state.addError(lineNumber, column, messages::separatorMissingAdjacentNote());
                    awaitingNoteColumn = -1;
                } else {
                    contentSinceSeparator = false;
                    awaitingNoteColumn = column;
                }
            }
            ++n;
            break;
        // A run of backticks counts as one separator. It closes the beat group but leaves the
        // cursor alone; only a comma moves time on.
        case u'`': {
            qsizetype end = n;
            while (end < length && line.at(end) == u'`') {
                pollCancellation();
                ++end;
            }
            flushNoteGroup();
            if (!state.strict || contentSinceSeparator) {
                lastGroupStart = -1;
                lastGroupEnd = -1;
                closeGroup();
                if (state.strict) {
                    contentSinceSeparator = false;
                    awaitingNoteColumn = column;
                }
            } else {
                state.addError(lineNumber, column, messages::separatorMissingAdjacentNote());
                closeGroup();
                awaitingNoteColumn = -1;
            }
            n = end;
            break;
        }
        case u',':
            if (state.strict && awaitingNoteColumn >= 0)
                state.addError(lineNumber, awaitingNoteColumn, messages::separatorMissingAdjacentNote());
            // Cleared before the flush: the text still in the buffer has its comma now.
            noteTextPending = false;
            state.flushPendingSubdivision();
            flushNoteGroup();
            lastGroupStart = -1;
            lastGroupEnd = -1;
            closeGroup();
            // Taken before advanceBeat, so the mark carries the same time as the notes this comma
            // ends.
            state.result.beatMarks.append(
                { state.cursorTime, false, std::clamp(lineNumber, 1, kLastMarkLine), column });
            state.result.endTime = std::max(state.result.endTime, state.cursorTime);
            advanceBeat();
            contentSinceSeparator = false;
            awaitingNoteColumn = -1;
            lineHadComma = true;
            ++n;
            break;
        case u'E':
        case u'e':
            // Tested only when no note text runs up to the letter, so an 'E' inside a token never
            // ends the line.
            if (bufferLength == 0) {
                QStringView rest = line.sliced(n);
                const qsizetype comment = rest.indexOf(u"||");
                if (comment >= 0)
                    rest = rest.first(comment);
                if (vorlane::simai::isEndMarker(rest)) {
                    state.flushPendingSubdivision();
                    // The scroll speed set so far does not carry over to the lines after the
                    // marker.
                    state.hiSpeed = 1.0;
                    return;
                }
            }
            goto noteText;
        default:
        noteText:
            if (bufferLength == 0)
                bufferStart = n;
            ++bufferLength;
            contentSinceSeparator = true;
            noteTextPending = true;
            awaitingNoteColumn = -1;
            // The first character is taken without asking extendsNoteText, so the scan moves on
            // even for one that the function refuses.
            ++n;
            // The rest of the run of note text, up to the next character this
            // switch treats apart, in one step.
            for (const qsizetype runStart = n; n < length && vorlane::simai::extendsNoteText(line.at(n)); ++n) {
                // Polls once in 4096 characters, at offsets 4095, 8191 and so on, to keep the loop
                // cheap.
                if (((n - runStart) & 0xfff) == 0xfff)
                    pollCancellation();
                ++bufferLength;
            }
            break;
        }
        if (n < 0)
            return;
    }
}

void Driver::flushNoteGroup()
{
    if (bufferLength == 0)
        return;
    // Comparing the count tells whether the text gave any note. Text that gave none leaves the
    // columns and a pending tempo change as they were.
    const qsizetype before = state.result.notes.size();
    // One buffer for every group of the parse: the note parsers keep no copy
    // of it, so refilling it does not allocate.
    groupText.resize(bufferLength);
    std::copy_n(line.data() + bufferStart, bufferLength, groupText.data());
    const QString& noteText = groupText;
    const qint32 startColumn = qint32(bufferStart + 1);
    bufferLength = 0;
    SimaiParser::parseNoteGroup(state, noteText, lineNumber, startColumn, &groupIndices);
    if (state.result.notes.size() > before) {
        // A note has come before the "{N}" that the tempo change was waiting for, so that change
        // is reported now.
        state.flushPendingSubdivision();
        lastGroupStart = startColumn;
        lastGroupEnd = startColumn + qint32(noteText.size()) - 1;
    }
}

void Driver::closeGroup()
{
    // Also runs for an empty group, for instance on a line without notes.
    SimaiParser::closeBeatGroup(state, groupIndices);
    groupIndices.clear();
}

// Call it after flushNoteGroup, which sets the columns used here. When the open notes stand on an
// earlier line, the directive's own range is marked: with "1" on one line and "(120)" on the next,
// columns 1 to 5 of the second.
void Driver::warnDirectiveInGroup(QStringView block, qint32 openColumn, qint32 closeColumn)
{
    if (!state.strict || !noteTextPending)
        return;
    state.addWarning(lineNumber, lastGroupStart >= 0 ? lastGroupStart : openColumn,
        messages::missingCommaBeforeDirectivePrefix() + vorlane::textExcerpt(block),
        lastGroupEnd >= 0 ? lastGroupEnd : closeColumn);
    noteTextPending = false;
    lastGroupStart = -1;
    lastGroupEnd = -1;
}

// The first line below that is neither blank nor a comment decides. It gives the complete
// directive it starts with, "(120)" for "(120){4}1,", or an empty string if it starts with
// something else.
QString Driver::nextLineDirective() const
{
    for (size_t k = lineIndex + 1; k < lines.size(); ++k) {
        pollCancellation();
        const QStringView next = lineAt(text, lines[k]).trimmed();
        if (next.isEmpty() || next.startsWith(u"||"))
            continue;
        qsizetype close = -1;
        if (next.startsWith(u'('))
            close = next.indexOf(u')');
        else if (next.startsWith(u'{'))
            close = next.indexOf(u'}');
        else if (next.startsWith(u"<HS*"))
            close = next.indexOf(u'>', 4);
        return close >= 0 ? next.first(close + 1).toString() : QString();
    }
    return {};
}

// 240 is four beats of 60 seconds, the length of a whole note at tempo 1. At tempo 120, divisor 4
// moves the cursor 0.5 s, and a 4/4 bar lasts 4 * 240 / (4 * 120) = 2 s.
void Driver::advanceBeat()
{
    const double b = state.bpm > 0.0 ? state.bpm : 120.0;
    const double d = state.divisor >= 2 ? double(state.divisor) : 1.0;
    state.cursorTime += 240.0 / (d * b);

    const double n = state.numerator >= 2 ? double(state.numerator) : 1.0;
    const double m = state.denominator >= 2 ? double(state.denominator) : 1.0;
    const double barLength = n * 240.0 / (m * b);
    if (!std::isfinite(barLength) || barLength < kMinBarSeconds || barSteps >= kMaxBarSteps) {
        // No usable grid: the anchor follows the cursor, so a later sane
        // signature or tempo starts its bars from there.
        state.barAnchorTime = state.cursorTime;
        return;
    }
    // One beat can pass several bar lines: at tempo 120 in 1/4, divisor 1 moves 2 s over four bars
    // of 0.5 s. The 1e-6 absorbs rounding in the summed cursor, which could otherwise fall just
    // short of a bar line and delay it by a beat.
    while (state.barAnchorTime + barLength <= state.cursorTime + 1e-6) {
        pollCancellation();
        if (++barSteps > kMaxBarSteps) {
            state.barAnchorTime = state.cursorTime;
            break;
        }
        state.barAnchorTime += barLength;
        state.appendBarTime(state.barAnchorTime);
    }
}

qsizetype Driver::bpmBlock(qsizetype n)
{
    flushNoteGroup();
    const qint32 openColumn = qint32(n + 1);
    const qsizetype close = line.indexOf(u')', n + 1);
    if (close < 0) {
        state.addError(lineNumber, openColumn, messages::unterminatedBpmBlock());
        return -1;
    }
    const qint32 closeColumn = qint32(close + 1);
    warnDirectiveInGroup(line.sliced(n, close - n + 1), openColumn, closeColumn);
    double value = 0.0;
    // Written as a negated range so that a value which compares false with everything is refused
    // too. After a refusal the old tempo stays and scanning resumes behind the ')'.
    if (!vorlane::simai::readFiniteDecimal(line.sliced(n + 1, close - n - 1).trimmed(), &value)
        || !(value >= kMinBpm && value <= kMaxBpm)) {
        state.addError(lineNumber, openColumn, messages::invalidBpmValue());
        return close + 1;
    }
    // Must run before the pending columns are overwritten: in "(120)(140){4}" it reports the first
    // tempo, which got no subdivision.
    state.flushPendingSubdivision();
    // Bar length depends on the tempo, so the grid restarts here; else the part of a bar already
    // played at the old tempo would be measured with the new length.
    state.barAnchorTime = state.cursorTime;
    state.appendBarTime(state.cursorTime);
    state.bpm = value;
    if (state.strict) {
        state.subdivisionPending = true;
        state.pendingLine = lineNumber;
        state.pendingColumn = openColumn;
        state.pendingEndColumn = std::max(openColumn, closeColumn);
    }
    return close + 1;
}

qsizetype Driver::divisorBlock(qsizetype n)
{
    flushNoteGroup();
    const qint32 openColumn = qint32(n + 1);
    const qsizetype close = line.indexOf(u'}', n + 1);
    if (close < 0) {
        state.addError(lineNumber, openColumn, messages::unterminatedBeatBlock());
        state.subdivisionPending = false;
        return -1;
    }
    warnDirectiveInGroup(line.sliced(n, close - n + 1), openColumn, qint32(close + 1));
    // Cleared before the value is checked, so a bad block is reported once and not also as a
    // missing subdivision.
    state.subdivisionPending = false;
    bool ok = false;
    const QStringView body = line.sliced(n + 1, close - n - 1).trimmed();
    const qint32 value = body.toInt(&ok, 10);
    // Fractions and numbers too large for 32 bits fail toInt and end up here as well; the divisor
    // in force stays.
    if (!ok || value <= 0) {
        state.addError(lineNumber, openColumn, messages::invalidBeatValue());
        return close + 1;
    }
    state.divisor = value;
    if (state.strict && value > 384) {
        // Stretches the warning over the commas right behind the block: "{768},,," is marked from
        // column 1 to 8. They are only looked at, since scanning resumes at close + 1 and each
        // still makes its beat.
        qsizetype last = close;
        while (last + 1 < line.size() && line.at(last + 1) == u',') {
            pollCancellation();
            ++last;
        }
        state.addWarning(
            lineNumber, openColumn, messages::beatValueAbove384Prefix() + QString::number(value), qint32(last + 1));
    } else if (state.strict && 384 % value != 0) {
        // 384 % 5 is 4, so "{5}" warns, while 384 % 6 is 0 and "{6}" does not. The divisor applies
        // in both cases.
        state.addWarning(lineNumber, openColumn,
            messages::strictBeatValuePrefix() + QString::number(value) + messages::strictBeatValueSuffix());
    }
    return close + 1;
}

qsizetype Driver::hiSpeedBlock(qsizetype n)
{
    flushNoteGroup();
    const qint32 openColumn = qint32(n + 1);
    // The offset 4 skips "<HS*": in "<HS*1.5>" the '>' is at index 7 and the value is the 3
    // characters from index 4.
    const qsizetype close = line.indexOf(u'>', n + 4);
    if (close < 0) {
        state.addError(lineNumber, openColumn, messages::unterminatedHiSpeedBracket());
        return -1;
    }
    warnDirectiveInGroup(line.sliced(n, close - n + 1), openColumn, qint32(close + 1));
    double value = 0.0;
    const bool number = vorlane::simai::readFiniteDecimal(line.sliced(n + 4, close - n - 4).trimmed(), &value);
    // Zero is refused whatever the flag says. On refusal the earlier speed stays in force.
    if (number && value != 0.0 && (value > 0.0 || vorlane::simai::negativeHiSpeedAllowed()))
        state.hiSpeed = value;
    else
        state.addError(lineNumber, openColumn, messages::invalidHiSpeedValue());
    return close + 1;
}

// What the bracket pass needs of a line once "(...)", "{...}" and "<HS*...>"
// are taken out (an opener without its closer drops the rest of the line).
struct DirectiveFreeText {
    bool hasComma = false;
    bool noteLike = false; // a button digit or a letter A to E in either case
    bool endMarker = false; // the trimmed remainder is "E" or "e"
};

DirectiveFreeText scanWithoutDirectives(QStringView line)
{
    DirectiveFreeText summary;
    // The count and the last character are enough to recognise a lone "E", without building the
    // remaining text.
    qsizetype nonBlank = 0;
    QChar lastNonBlank;
    qsizetype n = 0;
    while (n < line.size()) {
        pollCancellation();
        const QChar c = line.at(n);
        QChar closer;
        if (c == u'(') {
            closer = u')';
        } else if (c == u'{') {
            closer = u'}';
        } else if (c == u'<' && line.sliced(n).startsWith(u"<HS*")) {
            closer = u'>';
        } else {
            if (!c.isSpace()) {
                ++nonBlank;
                lastNonBlank = c;
            }
            const char16_t u = c.unicode();
            summary.hasComma = summary.hasComma || u == u',';
            summary.noteLike
                = summary.noteLike || (u >= u'1' && u <= u'8') || (u >= u'A' && u <= u'E') || (u >= u'a' && u <= u'e');
            ++n;
            continue;
        }
        const qsizetype close = line.indexOf(closer, n + 1);
        if (close < 0)
            break;
        // Jumps over the contents, so the digits of "(120)" do not make a line look like it has
        // notes.
        n = close + 1;
    }
    summary.endMarker = nonBlank == 1 && (lastNonBlank == u'E' || lastNonBlank == u'e');
    return summary;
}

void Driver::checkBrackets()
{
    struct Open {
        QChar bracket;
        qint32 line;
        qint32 column;
    };
    // Kept across lines, so a bracket may close on a later line than it was opened.
    QList<Open> stack;
    for (size_t k = 0; k < lines.size(); ++k) {
        pollCancellation();
        const qint32 number = qint32(k + 1);
        QStringView current = lineAt(text, lines[k]);
        const QStringView trimmed = current.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u"||"))
            continue;
        const qsizetype comment = current.indexOf(u"||");
        if (comment >= 0)
            current = current.first(comment);
        if (current.trimmed().isEmpty())
            continue;
        const DirectiveFreeText remainder = scanWithoutDirectives(current);
        // "1/2" alone on a line is an error at column 1, while "1/2," is not, nor is a line with
        // just directives or an end marker.
        if (!remainder.endMarker && !remainder.hasComma && remainder.noteLike)
            state.addError(number, 1, messages::missingBeatSeparator(), 1);
        for (qsizetype n = 0; n < current.size(); ++n) {
            pollCancellation();
            const QChar c = current.at(n);
            const qint32 column = qint32(n + 1);
            switch (c.unicode()) {
            case u'(':
            case u'[':
            case u'{':
                stack.append({ c, number, column });
                break;
            case u')':
            case u']':
            case u'}': {
                const QChar opener = c == u')' ? u'(' : (c == u']' ? u'[' : u'{');
                // A closer that does not match leaves the opener on the stack. In "([)]" the ')'
                // is reported, the ']' then closes the '[', and the '(' is reported at the end as
                // unclosed.
                if (!stack.isEmpty() && stack.last().bracket == opener)
                    stack.removeLast();
                else
                    state.addError(number, column, messages::unmatchedClosingBracketPrefix() + c + u'\'');
                break;
            }
            default:
                break;
            }
        }
    }
    // Innermost first, from the last opener left to the first.
    for (qsizetype i = stack.size() - 1; i >= 0; --i) {
        pollCancellation();
        state.addError(
            stack.at(i).line, stack.at(i).column, messages::unclosedBracketPrefix() + stack.at(i).bracket + u'\'');
    }
}

// Notes are relocatable: exchanging their bytes swaps them without running
// the move operations and destructors of every member.
void swapRelocatable(TimelineNoteMarker& a, TimelineNoteMarker& b)
{
    // The two notes must be different objects, as memcpy does not allow overlap. The cycle walk in
    // sortNotes stops before source could equal target.
    static_assert(QTypeInfo<TimelineNoteMarker>::isRelocatable);
    alignas(TimelineNoteMarker) unsigned char buffer[sizeof(TimelineNoteMarker)];
    std::memcpy(buffer, static_cast<void*>(&a), sizeof(TimelineNoteMarker));
    std::memcpy(static_cast<void*>(&a), static_cast<const void*>(&b), sizeof(TimelineNoteMarker));
    std::memcpy(static_cast<void*>(&b), buffer, sizeof(TimelineNoteMarker));
}

// Orders notes by fuzzy time, then button, then line. Times are first ranked
// so that the fuzzy equality becomes a proper equivalence (a chain of nearly
// equal times would otherwise break the sort's ordering contract). The keys
// are read out of the large records once, so the sorts walk small arrays.
void sortNotes(QList<TimelineNoteMarker>& notes)
{
    const qsizetype count = notes.size();
    struct SortKey {
        double time;
        qint64 rank;
        qint32 startPosition;
        qint32 sourceLine;
    };
    std::vector<SortKey> keys(static_cast<size_t>(count));
    for (qsizetype k = 0; k < count; ++k) {
        pollCancellation();
        const TimelineNoteMarker& note = notes.at(k);
        keys[size_t(k)] = { note.time, 0, note.startPosition, note.sourceLine };
    }
    std::vector<qsizetype> byTime(static_cast<size_t>(count));
    std::iota(byTime.begin(), byTime.end(), qsizetype(0));
    vorlane::simai::detail::sortUnlessSorted(byTime.begin(), byTime.end(), [&keys](qsizetype a, qsizetype b) {
        pollCancellation();
        const double ta = keys[size_t(a)].time;
        const double tb = keys[size_t(b)].time;
        // Exact comparison with the index as tie-break gives a true order; closeness comes in with
        // the ranks below.
        return ta < tb || (ta == tb && a < b);
    });
    qint64 currentRank = 0;
    double rankTime = 0.0;
    for (qsizetype k = 0; k < count; ++k) {
        pollCancellation();
        const double t = keys[size_t(byTime[size_t(k)])].time;
        // Measured against the first time of the run, not the neighbour, so a chain cannot drift.
        // Times 0, 0.8e-12 and 1.6e-12 get ranks 0, 0 and 2.
        if (k == 0 || !vorlane::simai::noteTimesEqual(rankTime, t)) {
            currentRank = k;
            rankTime = t;
        }
        keys[size_t(byTime[size_t(k)])].rank = currentRank;
    }
    std::vector<qsizetype> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), qsizetype(0));
    vorlane::simai::detail::sortUnlessSorted(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        pollCancellation();
        const SortKey& ka = keys[size_t(a)];
        const SortKey& kb = keys[size_t(b)];
        if (ka.rank != kb.rank)
            return ka.rank < kb.rank;
        if (ka.startPosition != kb.startPosition)
            return ka.startPosition < kb.startPosition;
        if (ka.sourceLine != kb.sourceLine)
            return ka.sourceLine < kb.sourceLine;
        // The index keeps notes that are equal in every key in the order they were inserted.
        return a < b;
    });
    // Apply the permutation in place by walking its cycles: no second list of
    // these large records is allocated.
    std::vector<bool> placed(static_cast<size_t>(count), false);
    for (qsizetype start = 0; start < count; ++start) {
        if (placed[size_t(start)])
            continue;
        // order[target] names the note that belongs at target. For A B C and order {2, 0, 1}, the
        // swaps give C B A, then C A B, and the walk stops where the source is the start again.
        qsizetype target = start;
        for (;;) {
            placed[size_t(target)] = true;
            const qsizetype source = order[size_t(target)];
            if (source == start)
                break;
            swapRelocatable(notes[target], notes[source]);
            target = source;
        }
    }
}

} // namespace

namespace vorlane::simai {

void setNegativeHiSpeedAllowed(bool allowed)
{
    // Relaxed is enough: the flag stands alone and publishes no other data.
    gNegativeHiSpeedAllowed.store(allowed, std::memory_order_relaxed);
}

bool negativeHiSpeedAllowed()
{
    return gNegativeHiSpeedAllowed.load(std::memory_order_relaxed);
}

// The tolerance is relative, 1e-12 of the time plus one second: about 1e-10 s at 99 s. Adding 1
// keeps it from shrinking to nothing at time 0. The relation is not transitive, so don't sort by
// it directly.
bool noteTimesEqual(double a, double b)
{
    const double x = a + 1.0;
    const double y = b + 1.0;
    return std::abs(x - y) * 1e12 <= std::min(std::abs(x), std::abs(y));
}

// Uses the same keys as sortNotes but judges each pair alone, without ranks, so it is a consistent
// order only where close times do not form chains.
bool noteTimeLess(const TimelineNoteMarker& a, const TimelineNoteMarker& b)
{
    pollCancellation();
    if (!noteTimesEqual(a.time, b.time))
        return a.time < b.time;
    if (a.startPosition != b.startPosition)
        return a.startPosition < b.startPosition;
    return a.sourceLine < b.sourceLine;
}

} // namespace vorlane::simai

SimaiParseResult SimaiParser::parseForTimeline(const QString& text, const vorlane::simai::SimaiTimingMetadata& timing)
{
    vorlane::logging::OperationScope scope("SimaiParser::parseForTimeline");
    scope.addNote(u"text_len=%1"_s.arg(text.size()));
    // Not strict: the strict checks are off, but broken or refused directive blocks still add
    // errors.
    return parseChart(text, false, timing);
}

SimaiParseResult SimaiParser::parseChart(
    const QString& text, bool strict, const vorlane::simai::SimaiTimingMetadata& timing)
{
    SimaiParseState state;
    state.strict = strict;
    // Just the starting signature; one in a "||" comment of the text replaces it from there on.
    if (timing.present) {
        state.numerator = timing.numerator;
        state.denominator = timing.denominator;
    }
    // Roughly one note per separator; avoids regrowing the large note records.
    // Every comma makes one beat mark.
    qsizetype separators = 0;
    qsizetype commas = 0;
    for (const QChar c : text) {
        pollCancellation();
        const char16_t u = c.unicode();
        separators += u == u',' || u == u'/' || u == u'`' || u == u'*' ? 1 : 0;
        commas += u == u',' ? 1 : 0;
    }
    // An estimate, not a limit: a chart with more notes than this still parses, at the cost of
    // regrowing the list.
    state.result.notes.reserve(separators + 16);
    state.result.beatMarks.reserve(commas);
    Driver driver(state, text);
    driver.run();
    // From here on the group indices no longer match the list, so all beat groups have to be
    // closed before. The sort must also precede the use of last() below, which counts on the
    // latest note standing at the end.
    sortNotes(state.result.notes);
    markNoteRelations(state);
    if (!state.result.notes.isEmpty())
        state.result.endTime = std::max(state.result.endTime, state.result.notes.last().time);
    // Comes after endTime is final, because slides are measured against the chart's end.
    state.warnSlidesEndingFarPast();
    // The result is a member of a local, which a plain return would copy.
    return std::move(state.result);
}
