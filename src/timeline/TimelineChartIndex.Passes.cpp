/*
 * Derives what has to be read across the whole chart once its lines are scanned: groups of cells
 * that start together, the text range behind such a group, and the bar lines, note reaches and
 * time extent used for drawing. buildBeatSegments must run first for the group part, since
 * groupRange, beatSegment, beatSegments and cellRanges all read the m_groupHeads and m_textEnd it
 * leaves behind. Segments and ranges are computed on request from those two and the lines.
 * buildRenderState is independent of the groups and fills the cross-line fields of m_renderState
 * from its per-line entries.
 */
#include "timeline/TimelineChartIndex.h"
#include "timeline/TimelineLineScanner.h"
#include "timeline/internal/NoteTextDecorations.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace vorlane::timeline;

namespace {

// In seconds, so one microsecond.
constexpr double kTimeEpsilon = 1e-6;

// Not transitive, so callers pick a fixed reference time. Two equal infinities do not count as
// near, as their difference is NaN.
bool near(double a, double b)
{
    return std::abs(a - b) <= kTimeEpsilon;
}

// A trailing line that only ends the chart and draws nothing.
bool isBareEndMarkerLine(const TimelineIndexLine& line, const TimelineRenderLine& render)
{
    // The marker must also sit at the line's start and the line take no time; a line that lets
    // time pass before its marker stays significant.
    return line.hasEndMarker && render.ticks.isEmpty() && render.notes.isEmpty() && render.bars.isEmpty()
        && near(render.endSecond, render.startSecond) && near(line.endMarkerSecond, render.startSecond);
}

// Returns -1 for an empty chart or one made up of bare end marker lines. Both lists must have one
// entry per line, in the same order.
int lastSignificantLine(const QList<TimelineIndexLine>& lines, const QList<TimelineRenderLine>& renders)
{
    int k = int(lines.size()) - 1;
    while (k >= 0 && isBareEndMarkerLine(lines.at(k), renders.at(k)))
        --k;
    return k;
}

// Bounds [front, back) of the note text within [front, back) of the chart
// text, without blanks, decorations and comments around it.
void trimNoteText(QStringView text, qsizetype& front, qsizetype& back)
{
    // One item goes per turn and the scan starts over, because blanks, decorations and comments
    // can follow each other in any order.
    for (bool moved = true; moved && front < back;) {
        moved = false;
        const QChar c = text.at(front);
        if (c.isSpace()) {
            ++front;
            moved = true;
            continue;
        }
        // The result is used as the index of the decoration's last character, negative when none
        // starts here.
        const qsizetype close = internal::decorationEnd(text, front, back);
        if (close >= 0) {
            front = close + 1;
            moved = true;
            continue;
        }
        // Jumps to the line break, which the next turn drops as a blank: in "||x\nA" front goes
        // from 0 to 3, then to 4. A comment that runs to the end of the range empties it.
        if (c == u'|' && front + 1 < back && text.at(front + 1) == u'|') {
            const qsizetype lineEnd = text.indexOf(u'\n', front);
            front = lineEnd < 0 || lineEnd > back ? back : lineEnd;
            moved = true;
        }
    }
    qsizetype cutLine = -1; // start of the last line already cut at its comment
    for (bool moved = true; moved && back > front;) {
        moved = false;
        if (text.at(back - 1).isSpace()) {
            --back;
            moved = true;
            continue;
        }
        // The start of the last line, and its first comment before `back`:
        // searched, not walked, so that a line of millions of characters
        // costs a scan at memory speed.
        const qsizetype lastBreak = back - 2 >= front ? text.lastIndexOf(u'\n', back - 2) : -1;
        // The search for a line break runs over the whole chart text, so a break before front is
        // ignored and the line counts as starting at front.
        const qsizetype lineStart = lastBreak >= front ? lastBreak + 1 : front;
        // One search per line is enough: back only shrinks, and the cut is made at the first
        // comment, so none can be left before it.
        if (lineStart != cutLine) {
            cutLine = lineStart;
            // The view ends at back, which keeps comments beyond the range out. In "1,||a||b" the
            // cut falls at index 2, taking both marks at once.
            const qsizetype comment = text.first(back).indexOf(u"||", lineStart);
            if (comment >= 0) {
                back = comment;
                moved = true;
                continue;
            }
        }
        const qsizetype open = internal::decorationStart(text, front, back);
        if (open >= 0) {
            back = open;
            moved = true;
        }
    }
    while (front < back && text.at(front).isSpace())
        ++front;
    while (back > front && text.at(back - 1).isSpace())
        --back;
}

} // namespace

// Stores just the number of the first cell of a group; the group reaches up to the next head, or
// to the last cell of the chart. The index lines and render lines must be complete and match one
// to one.
void TimelineChartIndex::buildBeatSegments()
{
    m_groupHeads.clear();
    const int significant = lastSignificantLine(m_lines, m_renderState.lines);
    // Limits the last group's text, so that trailing bare end marker lines are not taken for
    // notes.
    m_textEnd = significant < 0 ? 0 : m_lines.at(significant).startOffset + m_lines.at(significant).length;
    // A group runs while its cells start within the tolerance of its first.
    double headSecond = 0.0;
    // Runs on across lines, so a group may begin on one line and end on another.
    int cell = 0;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines.at(i);
        const TimelineRenderLine& render = renderLine(i);
        const int cells = cellCount(line, render);
        for (int k = 0; k < cells; ++k, ++cell) {
            const double second = cellStartSecond(render, cellAnchor(line, render, k));
            // Measured from the group's head and not from the previous cell, or small steps could
            // chain without limit: starts at 0, 0.6 and 1.2 microseconds give heads at the first
            // and third cell.
            if (m_groupHeads.isEmpty() || !near(second, headSecond)) {
                m_groupHeads.append(cell);
                headSecond = second;
            }
        }
    }
    // Grown by doubling on the first pass; later passes of a like chart fit.
    if (m_groupHeads.capacity() - m_groupHeads.size() > m_groupHeads.size() / 8)
        m_groupHeads.squeeze();
}

// The one-character range for a cell without note text. The range is clamped into the line, while
// `column` keeps the anchor's own value: anchor column 9 on a line of length 5 gives column 9,
// startColumn 5 and endColumn 6.
TimelineCellRange TimelineChartIndex::singleCellRange(int cell) const
{
    const CellRef ref = cellRef(cell);
    const Line& line = m_lines.at(ref.line);
    const int anchorColumn = std::max(cellAnchor(line, renderLine(ref.line), ref.cell).column, 1);
    const int column = std::clamp(anchorColumn, 1, std::max(line.length, 1));
    TimelineCellRange range;
    range.column = anchorColumn;
    range.startLine = range.lastLine = range.endLine = line.lineNumber;
    range.startColumn = range.lastColumn = column;
    range.endColumn = column + 1;
    range.startOffset = line.startOffset + column - 1;
    range.endOffset = range.startOffset + 1;
    range.caretOffset = range.endOffset;
    range.hasNoteText = false;
    return range;
}

// Takes the chart text from the head cell up to the next group and trims it. When nothing is left,
// the range is that of the group's last cell, the same cell beatSegment takes its anchor from.
TimelineCellRange TimelineChartIndex::groupRange(int group) const
{
    const int total = cellTotal();
    const int head = m_groupHeads.at(group);
    const bool lastGroup = group + 1 >= m_groupHeads.size();
    const int end = lastGroup ? total : m_groupHeads.at(group + 1);
    const int b = cellOffset(head);
    // Stops one character short of the next head's offset: heads at 10 and 15 give [10, 14). The
    // lower bound b keeps the range from turning negative.
    const int d = lastGroup ? std::max(b, m_textEnd) : std::max(b, cellOffset(end) - 1);
    const QStringView chart(m_text);
    qsizetype front = std::min<qsizetype>(b, chart.size());
    qsizetype back = std::min<qsizetype>(d, chart.size());
    trimNoteText(chart, front, back);
    if (front >= back)
        return singleCellRange(end - 1);

    struct Position {
        int line = 1;
        int column = 1;
    };
    // Columns count from 1. Clamping keeps a position on a character of its line; the exclusive
    // end is left unclamped, since it may lie one past the last character.
    const auto positionAt = [&](int offset, bool clampToText) {
        const Line& line = m_lines.at(lineContaining(offset));
        int column = offset - line.startOffset + 1;
        if (clampToText)
            column = std::clamp(column, 1, std::max(line.length, 1));
        return Position { line.lineNumber, std::max(column, 1) };
    };
    const Position start = positionAt(int(front), true);
    const Position last = positionAt(int(back) - 1, true);
    const Position stop = positionAt(int(back), false);
    TimelineCellRange range;
    range.startLine = start.line;
    range.startColumn = start.column;
    range.lastLine = last.line;
    range.lastColumn = last.column;
    range.endLine = stop.line;
    range.endColumn = stop.column;
    range.startOffset = int(front);
    range.endOffset = int(back);
    range.caretOffset = int(back);
    range.hasNoteText = true;
    return range;
}

// The start time comes from the group's head cell, the anchor from its tail cell, so the two can
// differ slightly within the tolerance.
TimelineBeatSegment TimelineChartIndex::beatSegment(int group) const
{
    const bool lastGroup = group + 1 >= m_groupHeads.size();
    const int tail = (lastGroup ? cellTotal() : m_groupHeads.at(group + 1)) - 1;
    const TimelineCellRange range = groupRange(group);
    const TimelineSourceAnchor anchor = sourceAnchor(tail);
    TimelineBeatSegment segment;
    segment.startSecond = cellSecond(m_groupHeads.at(group));
    // Segments join without gaps: heads at 0 and 0.5 give 0 to 0.5 and 0.5 to infinity, so the
    // last one covers all later times.
    segment.endSecond = lastGroup ? std::numeric_limits<double>::infinity() : cellSecond(m_groupHeads.at(group + 1));
    segment.anchorSecond = anchor.second;
    segment.anchorLine = anchor.lineNumber;
    segment.anchorColumn = std::max(anchor.column, 1);
    segment.startLine = range.startLine;
    segment.startColumn = range.startColumn;
    segment.lastLine = range.lastLine;
    segment.lastColumn = range.lastColumn;
    segment.endLine = range.endLine;
    segment.endColumn = range.endColumn;
    segment.startOffset = range.startOffset;
    segment.endOffset = range.endOffset;
    segment.caretOffset = range.caretOffset;
    segment.hasNoteText = range.hasNoteText;
    segment.valid = true;
    return segment;
}

// The index in the list is the group number.
QList<TimelineBeatSegment> TimelineChartIndex::beatSegments() const
{
    QList<TimelineBeatSegment> segments;
    segments.reserve(m_groupHeads.size());
    for (int group = 0; group < m_groupHeads.size(); ++group)
        segments.append(beatSegment(group));
    return segments;
}

// One list per line, one range per cell. Cells are visited in rising number, so appending puts a
// cell at its own index within its line.
QList<QList<TimelineCellRange>> TimelineChartIndex::cellRanges() const
{
    QList<QList<TimelineCellRange>> ranges(m_lines.size());
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        ranges[i].reserve(cellCount(m_lines.at(i), renderLine(i)));
    for (int group = 0; group < m_groupHeads.size(); ++group) {
        const int end = group + 1 < m_groupHeads.size() ? m_groupHeads.at(group + 1) : cellTotal();
        const TimelineCellRange noteRange = groupRange(group);
        for (int cell = m_groupHeads.at(group); cell < end; ++cell) {
            const CellRef ref = cellRef(cell);
            // Cells of a group share the note text's range, even across lines; without note text
            // they get their own single-character ranges.
            TimelineCellRange range = noteRange.hasNoteText ? noteRange : singleCellRange(cell);
            range.column = std::max(cellAnchor(m_lines.at(ref.line), renderLine(ref.line), ref.cell).column, 1);
            ranges[ref.line].append(range);
        }
    }
    return ranges;
}

// Resets the fields it fills before anything else, so it can run again on the same state. The
// per-line entries are read and left as they are.
void TimelineChartIndex::buildRenderState()
{
    // The lines are the index's own render lines already; this adds what is
    // read across them.
    RenderState& state = m_renderState;
    state.hasTailTick = false;
    state.tailTick = TimelineRenderTick {};
    state.measureSeconds.clear();
    state.measureNumerators.clear();
    state.measureDenominators.clear();
    state.measureBeatSeconds.clear();
    state.lineReachSeconds.clear();
    state.lineHoldReachSeconds.clear();
    state.tailMeasureStartSecond = 0.0;
    state.tailMeasureSeconds = 0.0;
    state.tailNumerator = 4;
    state.tailDenominator = 4;
    // Without lines the extents below would stay infinite, so a fixed window is given instead.
    if (m_lines.isEmpty()) {
        state.chartEndSecond = 0.0;
        state.contentStartSecond = -0.5;
        state.contentEndSecond = 1.0;
        return;
    }
    const QList<TimelineRenderLine>& renders = state.lines;
    state.lineReachSeconds.reserve(m_lines.size());
    state.lineHoldReachSeconds.reserve(m_lines.size());
    qsizetype bars = 0;
    for (const TimelineRenderLine& render : renders)
        bars += render.bars.size();
    for (QList<double>* list : { &state.measureSeconds, &state.measureBeatSeconds })
        list->reserve(bars);
    for (QList<int>* list : { &state.measureNumerators, &state.measureDenominators })
        list->reserve(bars);

    // The first end marker counts; later ones do not move the end.
    int endLine = -1;
    for (qsizetype k = 0; k < m_lines.size(); ++k) {
        if (m_lines.at(k).hasEndMarker) {
            endLine = int(k);
            break;
        }
    }
    double endSecond = 0.0;
    if (endLine >= 0) {
        const Line& line = m_lines.at(endLine);
        // A negative marker time falls back to the start of its line.
        endSecond = line.endMarkerSecond >= 0.0 ? line.endMarkerSecond : renders.at(endLine).startSecond;
    }
    bool hasTicks = false;
    const qsizetype tickScanEnd = endLine >= 0 ? endLine : m_lines.size();
    for (qsizetype k = 0; k < tickScanEnd && !hasTicks; ++k)
        hasTicks = !renders.at(k).ticks.isEmpty();
    const int significant = lastSignificantLine(m_lines, m_renderState.lines);

    // Lines before the first note keep this value, which lies before any time asked for.
    constexpr double kNoReach = -std::numeric_limits<double>::infinity();
    double reach = kNoReach;
    double holdReach = kNoReach;
    double extentMin = std::numeric_limits<double>::infinity();
    double extentMax = -std::numeric_limits<double>::infinity();
    // A bar line at the time of the previous one replaces its meter instead of adding a second:
    // 4/4 and then 3/4 at 8.0 leave one line with 3/4. Only the last entry is compared, so
    // duplicates merge when bars come in time order. The four lists must stay equally long.
    const auto addBarLine = [&state](double second, int numerator, int denominator, double beat) {
        if (!state.measureSeconds.isEmpty() && near(state.measureSeconds.constLast(), second)) {
            const qsizetype last = state.measureSeconds.size() - 1;
            state.measureNumerators[last] = numerator;
            state.measureDenominators[last] = denominator;
            state.measureBeatSeconds[last] = beat;
            return;
        }
        state.measureSeconds.append(second);
        state.measureNumerators.append(numerator);
        state.measureDenominators.append(denominator);
        state.measureBeatSeconds.append(beat);
    };

    for (qsizetype k = 0; k < m_lines.size(); ++k) {
        const Line& line = m_lines.at(k);
        const TimelineRenderLine& render = renders.at(k);
        // An open chart gets a closing tick at the time its last line hands on, one column past
        // that line's text. Its time is relative to the line's start.
        if (endLine < 0 && hasTicks && k == m_lines.size() - 1) {
            const int divisor = std::max(line.carryOut.divisor, 1);
            state.tailTick = { line.carryOut.second - render.startSecond, std::max(line.length + 1, 1), divisor,
                std::clamp(line.carryOut.tickIndex, 0, divisor - 1), false };
            state.hasTailTick = true;
        }
        for (const TimelineBarLine& bar : render.bars) {
            const double second = render.startSecond + bar.second;
            // A bar line exactly at the end marker is kept.
            if (endLine >= 0 && second > endSecond + kTimeEpsilon)
                continue;
            addBarLine(second, std::max(bar.numerator, 1), std::max(bar.denominator, 1), bar.beatSeconds);
        }
        extentMin = std::min(extentMin, render.startSecond);
        extentMax = std::max(extentMax, render.endSecond);
        for (const TimelineRenderNote& note : render.notes) {
            reach = std::max(reach, timelineNoteReach(note, render.startSecond, true));
            holdReach = std::max(holdReach, timelineNoteReach(note, render.startSecond, false));
        }
        state.lineReachSeconds.append(reach);
        state.lineHoldReachSeconds.append(holdReach);
    }

    if (significant >= 0) {
        const ScanState& out = m_lines.at(significant).carryOut;
        const double tempo = out.bpm > 0.0 ? out.bpm : 120.0;
        const int numerator = std::max(out.numerator, 1);
        const int denominator = std::max(out.denominator, 1);
        // A whole note lasts 240 / tempo seconds: at tempo 120, 4/4 gives 240 / 480 * 4 = 2
        // seconds and 3/4 gives 1.5.
        const double bar = 240.0 / (double(denominator) * tempo) * double(numerator);
        // Otherwise the tail keeps its reset values, 4/4 with a length of 0.
        if (std::isfinite(bar) && bar >= kTimelineMinBarSeconds) {
            state.tailMeasureStartSecond = out.measureStartSecond;
            state.tailMeasureSeconds = bar;
            state.tailNumerator = numerator;
            state.tailDenominator = denominator;
            const double next = out.measureStartSecond + bar;
            if (std::isfinite(next) && next > out.measureStartSecond + kTimeEpsilon) {
                // Closes the last measure: one that starts at 6 and lasts 2 seconds gets a line at
                // 8. Unlike in addBarLine, a line already there keeps its meter.
                if (state.measureSeconds.isEmpty() || !near(state.measureSeconds.constLast(), next)) {
                    state.measureSeconds.append(next);
                    state.measureNumerators.append(numerator);
                    state.measureDenominators.append(denominator);
                    state.measureBeatSeconds.append(240.0 / (double(denominator) * tempo));
                }
                extentMax = std::max(extentMax, next);
            }
        }
    }
    // Makes room for the closing tick, which may lie after the last line's other content.
    if (endLine < 0 && hasTicks)
        extentMax = std::max(extentMax, m_lines.constLast().carryOut.second);
    state.chartEndSecond = std::max(extentMax, 0.0);
    state.contentStartSecond = extentMin;
    state.contentEndSecond = state.chartEndSecond;
}
