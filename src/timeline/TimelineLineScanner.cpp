/*
 * Turns one line of note text into bar lines, ticks and notes. scanLine starts a LineScan on a
 * copy of the carried-in timing state; its single pass over the characters moves that state on at
 * each comma, and the state at the end is carried out. Note text is gathered as a token, read as a
 * touch, tap, hold or slide, and its notes wait in a group until a comma, a backtick or the end of
 * the scan closes it. Stored bars, ticks and notes are relative to the line's start, the state is
 * in chart seconds. The free functions find a cell's note text and read bracket times.
 */
#include "timeline/TimelineLineScanner.h"

#include "core/chart/parser/NoteTokenChecks.h"
#include "core/chart/parser/NoteTokens.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"
#include "timeline/TimelineChartIndex.h"
#include "timeline/internal/NoteTextDecorations.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace vorlane::timeline {

namespace {

constexpr double kTimeEpsilon = 1e-6;

// A tempo that is not above 0, NaN included, becomes 120, so the divisions by tempo can't meet a
// zero.
double tempoOf(double bpm)
{
    return bpm > 0.0 ? bpm : 120.0;
}

// Leaves *value untouched on failure and refuses infinite and NaN results.
bool readNumber(QStringView text, double* value)
{
    bool ok = false;
    const double parsed = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

bool readInt(QStringView text, int* value)
{
    bool ok = false;
    const int parsed = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return false;
    *value = parsed;
    return true;
}

bool readRatio(QStringView text, double tempo, double* seconds)
{
    bool ok = false;
    const double value = simai::readLengthRatio(text, &ok, tempo);
    if (ok)
        *seconds = value;
    return ok;
}

// Not proof of a slide by itself: readToken also asks for a bracket.
bool isSlideShape(QChar c)
{
    return QStringView(u"-^v<>Vpqszw").contains(c);
}

bool isSpace(QChar c)
{
    return c.isSpace();
}

// Copies what a line's scan collected into a list of exactly its size.
template <typename T, qsizetype N> QList<T> exactList(const QVarLengthArray<T, N>& items)
{
    return items.isEmpty() ? QList<T>() : QList<T>(items.constBegin(), items.constEnd());
}

// One line's scan: the state, the line record and the group being collected.
// Bar lines, ticks and notes are collected on the stack and stored at the end,
// each list at its size.
class LineScan {
public:
    LineScan(TimelineChartIndex* index, TimelineIndexLine* line, TimelineRenderLine* render, QStringView text,
        const TimelineScanState& state)
        : m_index(index)
        , m_line(line)
        , m_render(*render)
        , m_state(state)
        , m_lineStart(state.second)
        , m_text(text)
    {
    }

    void run();

private:
    void scan();
    void placeBarLine(double second);
    void advanceBars();
    void flush();
    bool readToken(QStringView token, int column);
    bool readTouch(QStringView token, int column);
    bool readTapOrHold(QStringView token, int column);
    bool readSlide(QStringView token, int column);
    void addNote(TimelineRenderNote note);
    void closeGroup();

    TimelineChartIndex* m_index;
    TimelineIndexLine* m_line;
    TimelineRenderLine& m_render;
    TimelineScanState m_state;
    // Chart second at which the line starts. It is subtracted from the bar, tick and note times,
    // whereas m_state.second stays absolute.
    double m_lineStart;
    QStringView m_text;
    // Half-open span of the pending token in m_text. -1 here means that none is pending, and
    // m_tokenEnd then has no meaning.
    qsizetype m_tokenStart = -1;
    qsizetype m_tokenEnd = -1;
    // Positions in m_notes of the open group's notes. Pointers would dangle once m_notes outgrows
    // its inline storage and reallocates.
    QVarLengthArray<int, 32> m_group;
    QVarLengthArray<TimelineBarLine, 8> m_bars;
    QVarLengthArray<TimelineRenderTick, 64> m_ticks;
    QVarLengthArray<TimelineRenderNote, 64> m_notes;
};

// Adds a bar line, or overwrites the last one when both fall on the same second. A comma that
// reaches a bar followed by a tempo change thus leaves one bar line with the new beat. The beat is
// 240 / (d * bpm): 0.5 s for 4/4 at 120.
void LineScan::placeBarLine(double second)
{
    const int n = std::max(m_state.numerator, 1);
    const int d = std::max(m_state.denominator, 1);
    const double beat = 240.0 / (double(d) * tempoOf(m_state.bpm));
    const double relative = second - m_lineStart;
    if (!m_bars.isEmpty() && std::abs(m_bars.last().second - relative) <= kTimeEpsilon) {
        TimelineBarLine& last = m_bars.last();
        last.numerator = n;
        last.denominator = d;
        last.beatSeconds = beat;
        return;
    }
    m_bars.append({ relative, beat, n, d });
}

// Runs after a comma has moved the time and places the bar lines that the step reached. A bar
// lasts one beat times the numerator: 3/4 at 120 gives 0.5 * 3 = 1.5 s.
void LineScan::advanceBars()
{
    const double bar = 240.0 / (double(std::max(m_state.denominator, 1)) * tempoOf(m_state.bpm))
        * double(std::max(m_state.numerator, 1));
    if (!std::isfinite(bar) || bar < kTimelineMinBarSeconds) {
        // No usable grid: its start follows the time, so a sane tempo or
        // signature later starts its bars from there.
        m_state.measureStartSecond = m_state.second;
        return;
    }
    // When one step passes more bars than the cap, the start jumps ahead so that the loop places
    // just the last of them. With 1 s bars and passed = 5000 it moves by 4999, and the bar at 5000
    // remains. The epsilon counts a bar that rounding left slightly short.
    const double passed = std::floor((m_state.second + kTimeEpsilon - m_state.measureStartSecond) / bar);
    if (passed > double(kTimelineMaxBarsPerAdvance))
        m_state.measureStartSecond += (passed - 1.0) * bar;
    for (int placed = 0;
         placed < kTimelineMaxBarsPerAdvance && m_state.second + kTimeEpsilon >= m_state.measureStartSecond + bar;
         ++placed) {
        m_state.measureStartSecond += bar;
        placeBarLine(m_state.measureStartSecond);
    }
}

// Stamps the current time and hi-speed on a note and adds it to the open group. The caller must
// have set endSecond relative to the line; a negative one counts as no end. The group id stays -1
// until closeGroup gives one out.
void LineScan::addNote(TimelineRenderNote note)
{
    const double hit = m_state.second;
    note.second = hit - m_lineStart;
    note.hiSpeed = m_state.hiSpeed;
    note.groupId = -1;
    m_group.append(int(m_notes.size()));
    m_notes.append(note);
    if (!m_line->hasNotes) {
        m_line->hasNotes = true;
        // The line record keeps these in chart seconds, unlike the note's own times.
        m_line->firstNoteSecond = hit;
        m_line->lastNoteSecond = hit;
    } else {
        m_line->firstNoteSecond = std::min(m_line->firstNoteSecond, hit);
        m_line->lastNoteSecond = std::max(m_line->lastNoteSecond, hit);
    }
    m_render.endSecond = std::max(m_render.endSecond, hit);
    if (note.endSecond >= 0.0)
        m_render.endSecond = std::max(m_render.endSecond, m_lineStart + note.endSecond);
}

// Relies on readToken for the first characters: a C, or one of A, B, D, E with a button digit
// behind it, so starting at 2 stays in range. Flags may come in any order and repeat. Other
// characters reject the token, as does a bracket without h.
bool LineScan::readTouch(QStringView token, int column)
{
    qsizetype p = 1;
    if (token.at(0) == u'C') {
        if (p < token.size() && (token.at(p) == u'1' || token.at(p) == u'2'))
            ++p;
    } else {
        p = 2;
    }
    bool hold = false;
    bool firework = false;
    bool breakNote = false;
    bool mine = false;
    bool bracket = false;
    QStringView bracketText;
    for (; p < token.size(); ++p) {
        const QChar c = token.at(p);
        if (c == u'h')
            hold = true;
        else if (c == u'f')
            firework = true;
        else if (c == u'b')
            breakNote = true;
        else if (c == u'm')
            mine = true;
        else if (c == u'x' || isSpace(c))
            continue;
        else if (c == u'[' && !bracket) {
            // Jumping to the closing bracket keeps the length text from being read as flags. A
            // second bracket ends up in the rejecting branch.
            const qsizetype close = token.indexOf(u']', p + 1);
            if (close < 0)
                return false;
            bracketText = token.sliced(p + 1, close - p - 1);
            bracket = true;
            p = close;
        } else {
            return false;
        }
    }
    if (bracket && !hold)
        return false;
    TimelineRenderNote note;
    note.startButton = 9;
    note.endButton = 9;
    note.kind = qint8(hold ? TimelineNoteKind::TouchHold : TimelineNoteKind::Touch);
    // A hold without a bracket has length 0, so it ends at the second it starts.
    if (hold) {
        double length = 0.0;
        if (bracket && !readTimelineHoldLength(bracketText, m_state.bpm, &length))
            return false;
        note.endSecond = m_state.second - m_lineStart + length;
    }
    note.column = std::max(column, 1);
    note.flags = (firework ? Firework : 0) | (breakNote ? Break : 0) | (mine ? Mine : 0);
    addNote(note);
    return true;
}

// Splits the token at its bracket and reads flags on both sides. "3bh[4:1]x" gives before "bh",
// inner "4:1" and after "x": a hold on button 3 with Break and Ex. An unclosed bracket stays in
// before and is refused there as an unknown character. The h has to stand before the bracket.
bool LineScan::readTapOrHold(QStringView token, int column)
{
    const QStringView rest = token.sliced(1);
    QStringView before = rest;
    QStringView inner;
    QStringView after;
    const qsizetype open = rest.indexOf(u'[');
    const qsizetype close = rest.indexOf(u']');
    const bool bracket = open >= 0 && close > open;
    if (bracket) {
        before = rest.first(open);
        inner = rest.sliced(open + 1, close - open - 1);
        after = rest.sliced(close + 1);
    }
    if (after.contains(u'h') || after.contains(u'H'))
        return false;
    for (QStringView part : { before, after }) {
        if (part.contains(u'B') || part.contains(u'X') || part.contains(u'M'))
            return false;
    }
    bool breakNote = false, ex = false, hold = false, mine = false, star = false, doubleStar = false;
    // Lets each flag be set once; a repeat yields false and rejects the token.
    const auto once = [](bool& flag) {
        if (flag)
            return false;
        flag = true;
        return true;
    };
    for (QStringView part : { before, after }) {
        for (qsizetype i = 0; i < part.size(); ++i) {
            const QChar c = part.at(i);
            bool ok = false;
            if (c == u'b')
                ok = once(breakNote);
            else if (c == u'x')
                ok = once(ex);
            else if (c == u'h' || c == u'H')
                ok = once(hold);
            else if (c == u'm')
                ok = once(mine);
            else if (c == u'$') {
                // The pair is looked for first, or "$$" would count as a repeated single star and
                // be refused.
                if (i + 1 < part.size() && part.at(i + 1) == u'$') {
                    ok = once(doubleStar);
                    ++i;
                } else {
                    ok = once(star);
                }
            }
            if (!ok)
                return false;
        }
    }
    if (hold && (star || doubleStar))
        return false;
    TimelineRenderNote note;
    const auto button = qint8(token.at(0).unicode() - u'0');
    note.startButton = button;
    note.endButton = button;
    note.column = std::max(column, 1);
    note.kind = qint8(hold ? TimelineNoteKind::Hold : TimelineNoteKind::Tap);
    if (hold) {
        double length = 0.0;
        if (bracket && !readTimelineHoldLength(inner, m_state.bpm, &length))
            return false;
        note.endSecond = m_state.second - m_lineStart + length;
    }
    // A double star sets StarTap as well, so testing that flag finds both kinds.
    note.flags = (breakNote ? Break : 0) | (ex ? Ex : 0) | (mine ? Mine : 0) | (star || doubleStar ? StarTap : 0)
        | (doubleStar ? DoubleStarTap : 0);
    addNote(note);
    return true;
}

// Reads the head's flags, then either splits slides joined by * or reads one body. "1b-5[8:1]"
// gives the head text "1b" and the body "1-5[8:1]", which keeps the start button in front.
bool LineScan::readSlide(QStringView token, int column)
{
    const QStringView rest = token.sliced(1);
    bool breakHead = false, exHead = false, mineHead = false, at = false, question = false, bang = false;
    qsizetype head = 0;
    // Stops at the first character that is no head flag. The branches that leave flag null either
    // return or break, so the dereference below has a target.
    for (; head < rest.size(); ++head) {
        const QChar c = rest.at(head);
        bool* flag = nullptr;
        if (c == u'b')
            flag = &breakHead;
        else if (c == u'x')
            flag = &exHead;
        else if (c == u'm')
            flag = &mineHead;
        else if (c == u'@')
            flag = &at;
        else if (c == u'?' || c == u'!') {
            if (question || bang)
                return false;
            flag = c == u'?' ? &question : &bang;
        } else if (c == u'B' || c == u'X' || c == u'M' || c == u'h' || c == u'H')
            return false;
        else
            break;
        if (*flag)
            return false;
        *flag = true;
    }
    if (at && (question || bang))
        return false;
    const QStringView headText = token.first(1 + head);
    const QChar digit = token.at(0);
    QString body;
    body.reserve(rest.size() - head + 1);
    body.append(digit);
    body.append(rest.sliced(head));

    // Each piece goes back through readToken with the head text in front: "1b-5[8:1]*-3[8:1]" is
    // read as "1b-5[8:1]" and "1b-3[8:1]". A piece's leading digit is dropped, since the head text
    // already has one. Pieces hold no *, so this doesn't nest further. A piece that fails stops
    // the loop, but slides added before it stay and the token counts as read.
    if (body.contains(u'*')) {
        bool any = false;
        QString part;
        for (QStringView piece : QStringView(body).split(u'*')) {
            if (piece.isEmpty())
                continue;
            part.clear();
            part.append(headText);
            part.append(simai::isButtonDigit(piece.at(0)) ? piece.sliced(1) : piece);
            if (!readToken(part, column))
                break;
            any = true;
        }
        return any;
    }

    for (qsizetype i = 1; i < body.size(); ++i) {
        if (QStringView(u"xXhH@!$?").contains(body.at(i)))
            return false;
    }
    if (body.contains(u'M'))
        return false;
    const bool breakBody = body.contains(u'b');
    const bool mineBody = body.contains(u'm');
    // The marks are remembered above and removed here, before the body goes to the time reader.
    if (breakBody || mineBody) {
        body.remove(u'b');
        body.remove(u'm');
    }
    double wait = 0.0;
    double length = 0.0;
    if (!readTimelineSlideTimes(body, m_state.bpm, &wait, &length))
        return false;
    int endButton = digit.unicode() - u'0';
    int depth = 0;
    // The last button digit outside brackets wins: "1-5[8:1]" ends on 5, as the 8 and the 1 lie at
    // depth 1.
    for (QChar c : std::as_const(body)) {
        if (c == u'[')
            ++depth;
        else if (c == u']')
            depth = std::max(depth - 1, 0);
        else if (depth == 0 && simai::isButtonDigit(c))
            endButton = c.unicode() - u'0';
    }
    TimelineRenderNote note;
    const double hit = m_state.second - m_lineStart;
    note.startButton = qint8(digit.unicode() - u'0');
    note.endButton = qint8(endButton);
    note.column = std::max(column, 1);
    note.kind = qint8(body.contains(u'w') || body.contains(u'W') ? TimelineNoteKind::Wifi : TimelineNoteKind::Slide);
    // A hit at 0.5 with a wait of 0.5 and a length of 0.25 starts moving at 1.0 and ends at 1.25.
    note.moveStartSecond = hit + wait;
    note.endSecond = hit + wait + length;
    // Break is set for a break on either part, with BreakHead and BreakSlideBody telling which.
    // Mines have no shared flag: Mine stands for the head, MineSlideBody for the body. StarHead is
    // set unless ? or ! was given, so a head with @ has it too.
    int flags = 0;
    if (breakHead)
        flags |= Break | BreakHead;
    if (exHead)
        flags |= ExHead;
    if (mineHead)
        flags |= Mine;
    if (at)
        flags |= AtHead;
    if (!question && !bang)
        flags |= StarHead;
    if (bang)
        flags |= BangHead;
    if (breakBody)
        flags |= Break | BreakSlideBody;
    if (mineBody)
        flags |= MineSlideBody;
    note.flags = flags;
    addNote(note);
    return true;
}

// Picks the reader by the token's first characters. readSlide uses the result to stop at a bad
// piece; flush ignores it, so unreadable text doesn't stop the scan.
bool LineScan::readToken(QStringView token, int column)
{
    if (token.isEmpty())
        return false;
    // "15" becomes two taps, the second one column further on. The size test ends the recursion,
    // as a single digit goes on to readTapOrHold.
    if (token.size() >= 2 && std::all_of(token.begin(), token.end(), [](QChar c) { return simai::isButtonDigit(c); })) {
        for (qsizetype i = 0; i < token.size(); ++i)
            readToken(token.sliced(i, 1), column + int(i));
        return true;
    }
    const QChar first = token.at(0);
    if (first == u'C'
        || (token.size() >= 2 && QStringView(u"ABDE").contains(first) && simai::isButtonDigit(token.at(1))))
        return readTouch(token, column);
    if (!simai::isButtonDigit(first))
        return false;
    // A shape without a bracket, such as "1-5", goes to readTapOrHold and fails there, because no
    // shape character is a flag it accepts.
    if (token.contains(u'[') && std::any_of(token.begin(), token.end(), isSlideShape))
        return readSlide(token, column);
    return readTapOrHold(token, column);
}

// Reads the pending token, if there is one. It has to run before closeGroup and before the time,
// tempo or hi-speed changes, since the note takes these from the state as it is now.
void LineScan::flush()
{
    if (m_tokenStart < 0)
        return;
    readToken(m_text.sliced(m_tokenStart, m_tokenEnd - m_tokenStart), int(m_tokenStart) + 1);
    m_tokenStart = -1;
}

// Gives the group an id and sets the flags that depend on its other notes. Mines, by head or by
// body, keep group id -1 and don't count as members. An empty group uses up no id.
void LineScan::closeGroup()
{
    if (m_group.isEmpty())
        return;
    const int id = m_index->takeGroupId();
    int single = 0;
    int slides = 0;
    int headless = 0;
    int startCounts[10] = {};
    bool starStart[10] = {};
    int starStarts = 0;
    for (int i : std::as_const(m_group)) {
        TimelineRenderNote& note = m_notes[i];
        if (note.flags & (Mine | MineSlideBody))
            continue;
        note.groupId = id;
        if (note.isSlide()) {
            ++slides;
            // Slides with a star head on the same button count as one member, while each slide
            // without one counts by itself.
            if (note.flags & StarHead) {
                const int button = std::clamp(int(note.startButton), 0, 9);
                if (!starStart[button]) {
                    starStart[button] = true;
                    ++starStarts;
                }
            } else {
                ++headless;
            }
        } else {
            ++single;
        }
    }
    // Unlike the count above, this one includes slides whose head alone is a mine, so they can
    // share a start as well.
    for (int i : std::as_const(m_group)) {
        const TimelineRenderNote& note = m_notes.at(i);
        if (note.isSlide() && !(note.flags & MineSlideBody))
            ++startCounts[std::clamp(int(note.startButton), 0, 9)];
    }
    // Two slides "1-5" and "1-3" make 0 + 1 + 0 = 1 member: both get SharedSlideStart but no
    // EachSlide. A tap on 2 beside them makes 2 members, so the tap gets Each and the slides
    // EachSlide and MultiSlideGroup.
    const int members = single + starStarts + headless;
    for (int i : std::as_const(m_group)) {
        TimelineRenderNote& note = m_notes[i];
        if (note.isSlide() && !(note.flags & MineSlideBody) && startCounts[std::clamp(int(note.startButton), 0, 9)] > 1)
            note.flags |= SharedSlideStart;
        if (members <= 1 || (note.flags & (Mine | MineSlideBody)))
            continue;
        if (note.isSlide()) {
            note.flags |= EachSlide;
            if (slides >= 2)
                note.flags |= MultiSlideGroup;
        } else {
            note.flags |= Each;
        }
    }
    m_group.clear();
}

// Resets the scan results in both records, so they can be used again for a rescan. lineId,
// lineNumber and startOffset are inputs here and have to be set before.
void LineScan::run()
{
    TimelineIndexLine& line = *m_line;
    line.length = int(m_text.size());
    line.carryIn = m_state;
    line.carryOut = m_state;
    m_render.lineId = line.lineId;
    m_render.lineNumber = line.lineNumber;
    m_render.startOffset = line.startOffset;
    m_render.startSecond = m_state.second;
    m_render.endSecond = m_state.second;
    line.tailCellSecond = 0.0;
    line.hasCells = false;
    line.hasEndMarker = false;
    line.endMarkerSecond = -1.0;
    line.hasNotes = false;
    line.firstNoteSecond = 0.0;
    line.lastNoteSecond = 0.0;
    scan();
    m_render.bars = exactList(m_bars);
    m_render.ticks = exactList(m_ticks);
    m_render.notes = exactList(m_notes);
}

void LineScan::scan()
{
    TimelineIndexLine& line = *m_line;
    // Leaving here keeps carryOut equal to carryIn. gridStarted stays as it was too, so the
    // chart's first bar line is left for a line with cells.
    if (isEndMarkerAt(m_text, 0)) {
        line.hasEndMarker = true;
        line.endMarkerSecond = m_state.second;
        return;
    }
    line.hasCells = true;
    if (!m_state.gridStarted) {
        placeBarLine(m_state.measureStartSecond);
        m_state.gridStarted = true;
    }

    const qsizetype n = m_text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = m_text.at(i);
        // A comment ends the scan of the line. If it holds a time signature, a new bar starts at
        // the current second.
        if (c == u'|' && i + 1 < n && m_text.at(i + 1) == u'|') {
            flush();
            qint32 numerator = 0;
            qint32 denominator = 0;
            if (simai::parseTimeSignatureComment(m_text, i, &numerator, &denominator)) {
                m_state.numerator = numerator;
                m_state.denominator = denominator;
                m_state.measureStartSecond = m_state.second;
                placeBarLine(m_state.second);
            }
            break;
        }
        if (isSpace(c)) {
            flush();
            continue;
        }
        // A tempo restarts the bar at the current second, while a divisor restarts just the tick
        // count and leaves the bars alone. A value that can't be used is skipped with its
        // brackets; a missing closing bracket ends the scan.
        if (c == u'(' || c == u'{') {
            flush();
            const qsizetype close = m_text.indexOf(c == u'(' ? u')' : u'}', i + 1);
            if (close < 0)
                break;
            const QStringView inner = m_text.sliced(i + 1, close - i - 1);
            if (c == u'(') {
                double bpm = 0.0;
                if (readNumber(inner, &bpm) && bpm > 0.0) {
                    m_state.bpm = bpm;
                    m_state.measureStartSecond = m_state.second;
                    placeBarLine(m_state.second);
                }
            } else {
                int divisor = 0;
                if (readInt(inner, &divisor) && divisor > 0) {
                    m_state.divisor = divisor;
                    m_state.tickIndex = 0;
                }
            }
            i = close;
            continue;
        }
        // Has to come before the token code, because < is a slide shape too. Negative speeds are
        // kept, those within 1e-12 of zero ignored.
        if (c == u'<' && m_text.sliced(i).startsWith(u"<HS*")) {
            flush();
            const qsizetype close = m_text.indexOf(u'>', i + 4);
            if (close < 0)
                break;
            double speed = 0.0;
            if (readNumber(m_text.sliced(i + 4, close - i - 4), &speed) && std::abs(speed) > 1e-12)
                m_state.hiSpeed = speed;
            i = close;
            continue;
        }
        // Ends the token but not the group, so the notes of "1/5," belong together.
        if (c == u'/') {
            flush();
            continue;
        }
        // Closes the group without moving the time: "1`5," gives two groups at the same second. A
        // run of backticks acts as one.
        if (c == u'`') {
            flush();
            closeGroup();
            while (i + 1 < n && m_text.at(i + 1) == u'`')
                ++i;
            continue;
        }
        // The order matters: the notes and the tick take the time before the step, and the bars
        // are checked after it. With divisor 8 at 120 bpm the step is 240 / (8 * 120) = 0.25 s.
        if (c == u',') {
            flush();
            closeGroup();
            const int divisor = std::max(m_state.divisor, 1);
            m_ticks.append({ m_state.second - m_lineStart, int(i) + 1, divisor,
                std::clamp(m_state.tickIndex, 0, divisor - 1), false });
            m_state.tickIndex = (m_state.tickIndex + 1) % divisor;
            m_state.second += 240.0 / (double(divisor) * tempoOf(m_state.bpm));
            advanceBars();
            // The cell after this comma starts here (cellAnchor reads it from the next tick).
            line.tailCellSecond = m_state.second - m_lineStart;
            continue;
        }
        // Inside a token, or with more note text behind it as in "E1", the letter is ordinary note
        // text.
        if ((c == u'E' || c == u'e') && m_tokenStart < 0 && isEndMarkerAt(m_text, i)) {
            line.hasEndMarker = true;
            line.endMarkerSecond = m_state.second;
            break;
        }
        // The start stays at the token's first character while later turns of the loop may move
        // its end.
        if (m_tokenStart < 0)
            m_tokenStart = i;
        // The characters that follow and mean nothing to the loop above
        // inside a token extend it in one step.
        while (i + 1 < n && simai::extendsNoteText(m_text.at(i + 1)))
            ++i;
        m_tokenEnd = i + 1;
    }
    // Notes after the last comma still count, at the tail cell's second. The group closes here as
    // well, so none reaches into the next line.
    flush();
    closeGroup();
    line.carryOut = m_state;
    m_render.endSecond = std::max(m_render.endSecond, m_state.second);
}

} // namespace

namespace internal {

// Closing index of a decoration opening at i, or -1; the closing character must lie before end.
qsizetype decorationEnd(QStringView t, qsizetype i, qsizetype end)
{
    if (i >= end)
        return -1;
    const QChar c = t.at(i);
    if (c == u'(' || c == u'{') {
        const QChar close = c == u'(' ? u')' : u'}';
        for (qsizetype j = i + 1; j < end; ++j) {
            if (t.at(j) == close) {
                const QStringView inner = t.sliced(i + 1, j - i - 1);
                // Uses the same number test as scan(), so text that sets no tempo or divisor is no
                // decoration: "(120)" closes at index 4, "(0)" gives -1.
                if (c == u'(') {
                    double value = 0.0;
                    return readNumber(inner, &value) && value > 0.0 ? j : -1;
                }
                int value = 0;
                return readInt(inner, &value) && value > 0 ? j : -1;
            }
        }
        return -1;
    }
    // The speed itself is not checked; the prefix and a closing > are enough.
    if (c == u'<' && t.sliced(i).startsWith(u"<HS*")) {
        for (qsizetype j = i + 4; j < end; ++j) {
            if (t.at(j) == u'>')
                return j;
        }
    }
    return -1;
}

// Opening index of a decoration whose closing character is at end - 1, at or after start; else -1.
qsizetype decorationStart(QStringView t, qsizetype start, qsizetype end)
{
    if (end <= start)
        return -1;
    const QChar close = t.at(end - 1);
    QChar open;
    if (close == u')')
        open = u'(';
    else if (close == u'}')
        open = u'{';
    else if (close == u'>')
        open = u'<';
    else
        return -1;
    for (qsizetype i = end - 2; i >= start; --i) {
        if (t.at(i) == open) {
            // A < without the prefix may be a slide shape, so the search goes on to the left.
            if (open == u'<' && !t.sliced(i).startsWith(u"<HS*"))
                continue;
            // Reading forward again confirms that the decoration closes exactly at end - 1 and
            // holds a usable value. The nearest fitting opening decides; there is no second try
            // further left.
            return decorationEnd(t, i, end) == end - 1 ? i : -1;
        }
    }
    return -1;
}

} // namespace internal

bool sameScanState(const TimelineScanState& a, const TimelineScanState& b)
{
    return std::abs(a.second - b.second) <= kTimeEpsilon && std::abs(a.bpm - b.bpm) <= kTimeEpsilon
        && std::abs(a.measureStartSecond - b.measureStartSecond) <= kTimeEpsilon
        && std::abs(a.hiSpeed - b.hiSpeed) <= kTimeEpsilon && a.divisor == b.divisor && a.tickIndex == b.tickIndex
        && a.numerator == b.numerator && a.denominator == b.denominator && a.gridStarted == b.gridStarted;
}

// Returns false and changes nothing if a pointer is null. The state is copied before the records
// are written, so carryIn may point at the line's own carryIn. The text has to stay alive during
// the call, as the scan holds a view of it.
bool scanLine(TimelineChartIndex* index, TimelineIndexLine* line, TimelineRenderLine* render, QStringView text,
    const TimelineScanState* carryIn)
{
    if (!index || !line || !render || !carryIn)
        return false;
    LineScan(index, line, render, text, *carryIn).run();
    return true;
}

// Accepts one E or e with whitespace around it, followed by the end of the text or a comment: "E
// || done" is a marker, "E1," is not. A negative position counts as 0, one past the end gives
// false.
bool isEndMarkerAt(QStringView text, qsizetype position)
{
    qsizetype i = std::max<qsizetype>(position, 0);
    const qsizetype n = text.size();
    while (i < n && isSpace(text.at(i)))
        ++i;
    if (i >= n || (text.at(i) != u'E' && text.at(i) != u'e'))
        return false;
    ++i;
    while (i < n && isSpace(text.at(i)))
        ++i;
    return i >= n || (text.at(i) == u'|' && i + 1 < n && text.at(i + 1) == u'|');
}

// Narrows the text from the column to the next comma down to its notes. "(120){4} 1/5 ," at column
// 1 loses both decorations and the spaces and gives columns 10 to 12, both inclusive. A cell
// without notes returns the clamped column in all three fields.
TimelineCellSpan cellSpanAt(QStringView text, int column)
{
    const qsizetype length = text.size();
    const int clamped = int(std::clamp<qsizetype>(column, 1, length + 1));
    qsizetype s = std::clamp<qsizetype>(clamped - 1, 0, length);
    qsizetype e = text.indexOf(u',', s);
    if (e < 0)
        e = length;

    // Spaces and decorations can alternate, so both steps repeat until neither moves the start.
    for (bool moved = true; moved;) {
        moved = false;
        while (s < e && isSpace(text.at(s))) {
            ++s;
            moved = true;
        }
        const qsizetype close = internal::decorationEnd(text, s, e);
        if (close >= 0) {
            s = close + 1;
            moved = true;
        }
    }
    // Cut before the end is trimmed, so that spaces and decorations in front of the comment are
    // reached.
    const qsizetype comment = text.sliced(s, e - s).indexOf(u"||");
    if (comment >= 0)
        e = s + comment;
    for (bool changed = true; changed;) {
        changed = false;
        while (e > s && isSpace(text.at(e - 1))) {
            --e;
            changed = true;
        }
        const qsizetype open = internal::decorationStart(text, s, e);
        if (open >= 0) {
            e = open;
            changed = true;
        }
    }
    while (s < e && isSpace(text.at(s)))
        ++s;
    while (e > s && isSpace(text.at(e - 1)))
        --e;
    if (s < e)
        return { clamped, int(s) + 1, int(e) };
    return { clamped, clamped, clamped };
}

// Accepts a ratio at the given tempo, "#seconds", or a tempo, a # and then a ratio at that tempo
// or plain seconds. "#1.5" gives 1.5 s. Negative lengths become 0, and *seconds is written on
// success alone.
bool readTimelineHoldLength(QStringView text, double bpm, double* seconds)
{
    double value = 0.0;
    const qsizetype hashes = text.count(u'#');
    if (hashes == 0) {
        if (!readRatio(text, bpm, &value))
            return false;
    } else if (hashes > 1) {
        return false;
    } else {
        const qsizetype hash = text.indexOf(u'#');
        const QStringView before = text.first(hash);
        const QStringView after = text.sliced(hash + 1);
        if (before.isEmpty()) {
            if (!readNumber(after, &value))
                return false;
        } else {
            double tempo = 0.0;
            if (!readNumber(before, &tempo))
                return false;
            if (!(tempo > 0.0 && readRatio(after, tempo, &value)) && !readNumber(after, &value))
                return false;
        }
    }
    *seconds = std::max(value, 0.0);
    return true;
}

namespace {

// Wait and length of one bracket group of a slide.
bool readSlideGroup(QStringView group, double bpm, double* wait, double* length)
{
    const qsizetype hashes = group.count(u'#');
    if (group.contains(u"###") || hashes > 3)
        return false;
    const qsizetype doubleHash = group.indexOf(u"##");
    // With ## the wait stands in front in seconds. The length behind it is tried as a ratio at the
    // current tempo, as seconds, then as a tempo, a # and a ratio.
    if (doubleHash >= 0) {
        if (!readNumber(group.first(doubleHash), wait))
            return false;
        const QStringView after = group.sliced(doubleHash + 2);
        if (readRatio(after, bpm, length) || readNumber(after, length))
            return true;
        const qsizetype hash = after.indexOf(u'#');
        double tempo = 0.0;
        return hash >= 0 && readNumber(after.first(hash), &tempo) && tempo > 0.0
            && readRatio(after.sliced(hash + 1), tempo, length);
    }
    // Without a # the wait is one beat at the current tempo, 60 / 120 = 0.5 s; tempos below 1
    // count as 1 for it.
    if (hashes == 0) {
        *wait = 60.0 / std::max(bpm, 1.0);
        return readRatio(group, bpm, length);
    }
    // The tempo in front of a single # sets both the wait, 60 / 150 = 0.4 s for 150, and the ratio
    // behind it.
    if (hashes == 1) {
        const qsizetype hash = group.indexOf(u'#');
        double tempo = 0.0;
        if (!readNumber(group.first(hash), &tempo) || !(tempo > 0.0))
            return false;
        *wait = 60.0 / tempo;
        const QStringView after = group.sliced(hash + 1);
        return readRatio(after, tempo, length) || readNumber(after, length);
    }
    return false;
}

} // namespace

// Adds up the lengths of the bracket groups but takes the wait from the first. Two groups, each
// with wait 0.5 and length 0.25, give wait 0.5 and length 0.5. Negative values count as 0. One
// unreadable group, or none at all, fails the call and leaves both outputs untouched.
bool readTimelineSlideTimes(QStringView body, double bpm, double* wait, double* length)
{
    double firstWait = 0.0;
    double total = 0.0;
    int groups = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = body.indexOf(u'[', from);
        if (open < 0)
            break;
        const qsizetype close = body.indexOf(u']', open + 1);
        if (close < 0)
            return false;
        double groupWait = 0.0;
        double groupLength = 0.0;
        if (!readSlideGroup(body.sliced(open + 1, close - open - 1), bpm, &groupWait, &groupLength))
            return false;
        if (groups == 0)
            firstWait = std::max(groupWait, 0.0);
        total += std::max(groupLength, 0.0);
        ++groups;
        from = close + 1;
    }
    if (groups == 0)
        return false;
    *wait = firstWait;
    *length = total;
    return true;
}

} // namespace vorlane::timeline
