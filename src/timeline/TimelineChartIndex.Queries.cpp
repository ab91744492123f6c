/*
 * Answers questions between playback time and chart text, mostly by binary search over the cells
 * as numbered through the whole text. A cell's second or column is worked out from its line when a
 * search asks for it. Time lookups switch to the sorted anchors when that list is filled, because
 * the search needs ascending times. The selection query instead sweeps the lines and derives the
 * seconds to play from note hits, tails and lead-in. What they read is what the last update built.
 */
#include "timeline/TimelineChartIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ranges>

using namespace vorlane::timeline;

namespace {

// Added to a queried time so that a cell starting a rounding error later still counts as reached:
// a query for 2.0 finds a cell at 2.0000005.
constexpr double kTimeEpsilon = 1e-6;
constexpr double kTailSeconds = 0.71666664; // how long a hit sound rings after its note
constexpr double kFrameSeconds = 1.0 / 60.0;

bool isHoldKind(const TimelineRenderNote& note)
{
    return note.kind == int(TimelineNoteKind::Hold) || note.kind == int(TimelineNoteKind::TouchHold);
}

} // namespace

TimelineSourcePosition TimelineChartIndex::sourcePositionAtSecond(double second) const
{
    const double x = std::max(second, 0.0) + kTimeEpsilon;
    if (!m_sortedAnchors.isEmpty()) {
        const auto it = std::upper_bound(m_sortedAnchors.cbegin(), m_sortedAnchors.cend(), x,
            [](double value, const TimelineSourceAnchor& anchor) { return value < anchor.second; });
        // No cell has started yet. Otherwise the last of equals wins: with starts 0, 1, 1, 2 a
        // query for 1 gives the second 1.
        if (it == m_sortedAnchors.cbegin())
            return {};
        const TimelineSourceAnchor& anchor = *(it - 1);
        return { anchor.lineNumber, anchor.column, anchor.second, true };
    }
    const auto cells = std::views::iota(0, cellTotal());
    const auto it
        = std::ranges::upper_bound(cells, x, std::ranges::less {}, [this](int cell) { return cellSecond(cell); });
    if (it == cells.begin())
        return {};
    const TimelineSourceAnchor anchor = sourceAnchor(int(it - cells.begin()) - 1);
    return { anchor.lineNumber, anchor.column, anchor.second, true };
}

TimelineSourcePosition TimelineChartIndex::anchorAtSourcePosition(int line, int column) const
{
    if (m_lines.isEmpty())
        return {};
    int i = std::clamp(line - 1, 0, int(m_lines.size()) - 1);
    const Line* found = nullptr;
    TimelineColumnAnchor anchor;
    {
        const Line& current = m_lines.at(i);
        const TimelineRenderLine& render = renderLine(i);
        const auto cells = std::views::iota(0, cellCount(current, render));
        // Last cell at or before the column: with cells at 3, 7 and 12, column 9 gives the one at
        // 7.
        const auto it = std::ranges::upper_bound(cells, column, std::ranges::less {},
            [&current, &render](int k) { return cellAnchor(current, render, k).column; });
        if (it != cells.begin()) {
            found = &current;
            anchor = cellAnchor(current, render, int(it - cells.begin()) - 1);
        }
    }
    // Nothing on this line starts early enough, so the last cell of the nearest earlier line with
    // cells stands in. The loop leaves i on that line, and the return below needs it there to pick
    // the matching render line.
    while (!found && --i >= 0) {
        const Line& earlier = m_lines.at(i);
        const int cells = cellCount(earlier, renderLine(i));
        if (cells > 0) {
            found = &earlier;
            anchor = cellAnchor(earlier, renderLine(i), cells - 1);
        }
    }
    if (!found)
        return {};
    return { found->lineNumber, anchor.column, cellStartSecond(renderLine(i), anchor), true };
}

double TimelineChartIndex::secondAtSourcePosition(int line, int column) const
{
    const TimelineSourcePosition position = anchorAtSourcePosition(line, column);
    // 0.0 can also be a real time; secondForSourcePosition tells the two apart.
    return position.found ? position.second : 0.0;
}

bool TimelineChartIndex::secondForSourcePosition(int line, int column, double* second) const
{
    const TimelineSourcePosition position = anchorAtSourcePosition(line, column);
    if (second)
        *second = position.found ? position.second : 0.0;
    return position.found;
}

TimelineBeatSegment TimelineChartIndex::beatSegmentAtSecond(double second) const
{
    const double x = std::max(second, 0.0) + kTimeEpsilon;
    const auto groups = std::views::iota(0, int(m_groupHeads.size()));
    const auto it = std::ranges::upper_bound(
        groups, x, std::ranges::less {}, [this](int group) { return cellSecond(m_groupHeads.at(group)); });
    if (it == groups.begin())
        return {};
    const TimelineBeatSegment segment = beatSegment(int(it - groups.begin()) - 1);
    // The tolerance in x closes a segment slightly early: with an end of 2.0, a query at 1.9999995
    // is already outside. An infinite end stays open.
    if (std::isfinite(segment.endSecond) && x >= segment.endSecond)
        return {};
    return segment;
}

bool TimelineChartIndex::followRangeAt(double second, TimelineFollowRange* range) const
{
    const TimelineBeatSegment segment = beatSegmentAtSecond(second);
    // Without a segment the range is still overwritten, with an empty segment's values and found
    // false.
    if (range) {
        range->startSecond = segment.startSecond;
        range->endSecond = segment.endSecond;
        range->anchorLine = segment.anchorLine;
        range->anchorColumn = segment.anchorColumn;
        range->startLine = segment.startLine;
        range->startColumn = segment.startColumn;
        range->endLine = segment.endLine;
        range->endColumn = segment.endColumn;
        range->selectionStart = segment.startOffset;
        range->selectionEnd = segment.endOffset;
        range->caret = segment.caretOffset;
        range->hasNoteText = segment.hasNoteText;
        range->found = segment.valid;
    }
    return segment.valid;
}

TimelineSelectionSpan TimelineChartIndex::selectionTimeSpan(
    const QString& text, int selectionStart, int selectionEnd, double tapFlowSpeed, double touchFlowSpeed) const
{
    const TimelineSelectionRange range
        = selectionPlaybackRange(text, selectionStart, selectionEnd, tapFlowSpeed, touchFlowSpeed);
    return { range.valid, range.startSecond, range.endSecond };
}

// Widens the selection to cell borders, then sorts notes into before, inside and after [s, e) by
// their offset. The text has to be the indexed one, since its offsets are compared with the lines'
// start offsets.
TimelineSelectionRange TimelineChartIndex::selectionPlaybackRange(
    const QString& text, int selectionStart, int selectionEnd, double tapFlowSpeed, double touchFlowSpeed) const
{
    TimelineSelectionRange result;
    if (selectionStart >= selectionEnd || m_lines.isEmpty())
        return result;
    const int length = int(text.size());
    int s = std::clamp(selectionStart, 0, length);
    int e = std::max(std::clamp(selectionEnd, 0, length), s);
    if (s >= e)
        return result;
    // Back to just behind the previous comma or line break, then forward over blanks. In "1,2h,3"
    // a selection of the 2 alone, [2, 3), grows to [2, 5), which is "2h,".
    while (s > 0 && text.at(s - 1) != u',' && text.at(s - 1) != u'\n')
        --s;
    while (s < e && text.at(s) != u'\n' && text.at(s).isSpace())
        ++s;
    while (e < length && text.at(e) != u',' && text.at(e) != u'\n')
        ++e;
    if (e < length && text.at(e) == u',')
        ++e;

    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // g is the latest second the selection needs, h the latest end of an earlier note, l the first
    // selected hit, m and o the earliest appearance of a selected and of a later note. An infinity
    // means none was seen.
    double g = 0.0;
    double h = -kInfinity;
    double l = kInfinity;
    double m = kInfinity;
    double o = kInfinity;
    bool touchedCell = false;
    bool selectedNotes = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines.at(i);
        const TimelineRenderLine& render = renderLine(i);
        const auto offsetOf = [&line](int column) { return line.startOffset + std::max(column, 1) - 1; };
        for (qsizetype t = 0; t < render.ticks.size(); ++t) {
            const TimelineRenderTick& tick = render.ticks.at(t);
            const int offset = offsetOf(tick.column);
            if (offset < s || offset >= e)
                continue;
            touchedCell = true;
            const int previousColumn = t == 0 ? 0 : render.ticks.at(t - 1).column;
            const bool emptyCell = std::none_of(render.notes.cbegin(), render.notes.cend(), [&](const auto& note) {
                return note.column > previousColumn && note.column < tick.column
                    && std::abs(note.second - tick.second) <= kTimeEpsilon;
            });
            if (emptyCell) {
                // A rest lasts until the next tick or the line's end. Tick seconds are relative to
                // the line, its endSecond is absolute.
                const double next = t + 1 < render.ticks.size() ? render.startSecond + render.ticks.at(t + 1).second
                                                                : render.endSecond;
                g = std::max(g, next);
            }
        }
        for (const TimelineRenderNote& note : render.notes) {
            const double hit = render.startSecond + note.second;
            const double end = note.endSecond >= 0.0 ? render.startSecond + note.endSecond : hit;
            const double flow = note.isTouch() ? touchFlowSpeed : tapFlowSpeed;
            // The floor below keeps a zero speed from dividing by zero. With hiSpeed 1 and flow 8,
            // frames is 240 / 8 + 1 = 31, so the note appears 62 / 120, about 0.517 s, before its
            // hit.
            const double speed = std::abs(note.hiSpeed * flow);
            const double frames = 240.0 / std::max(speed, 1e-4) + 1.0;
            const double lead = note.isSlide() ? std::max(2.0 * frames, frames + 2.0) : 2.0 * frames;
            const double appear = hit - lead / 120.0;
            const int offset = offsetOf(note.column);
            if (offset < s) {
                h = std::max(h, isHoldKind(note) && end > hit ? end : hit);
            } else if (offset < e) {
                selectedNotes = true;
                l = std::min(l, hit);
                m = std::min(m, appear);
                const bool endsLater = (isHoldKind(note) || note.isSlide()) && end > hit;
                const double tailEnd = endsLater ? end : hit;
                double sound = 0.0;
                const bool firework = note.has(Firework);
                switch (TimelineNoteKind(note.kind)) {
                case TimelineNoteKind::Touch:
                    sound = firework ? hit + 1.5 : hit + 0.25;
                    break;
                case TimelineNoteKind::TouchHold:
                    sound = firework ? (end > hit ? end : hit) + 1.5 : end + kTailSeconds;
                    break;
                case TimelineNoteKind::Hold:
                    sound = end + kTailSeconds;
                    break;
                default:
                    sound = hit + kTailSeconds;
                    break;
                }
                g = std::max({ g, tailEnd, sound });
            } else {
                o = std::min(o, appear);
            }
        }
    }
    if (!selectedNotes) {
        if (!touchedCell)
            return result;
        l = g;
    }
    if (!std::isfinite(l) || g < l)
        return result;
    result.rangeStart = s;
    result.rangeEnd = e;
    double start = std::max(std::min(l, m), 0.0);
    // Starting no earlier than h keeps earlier hits and holds out, even where that cuts into the
    // lead-in.
    if (std::isfinite(h))
        start = std::max(start, h);
    double end = g + kFrameSeconds + 1.0;
    // A later note shortens the one second of run-out. With g = 10, a note appearing at 10.5 ends
    // playback one frame before it, at about 10.483; one appearing at 10.02 leaves no room, so
    // just a frame after g remains.
    if (std::isfinite(o)) {
        if (o - kFrameSeconds > g + kFrameSeconds)
            end = std::min(end, o - kFrameSeconds);
        else
            end = g + kFrameSeconds;
    }
    result.startSecond = start;
    result.endSecond = std::max(end, start);
    // If h pushed the start past the end, the two are equal here and the result is invalid, though
    // its text range is set.
    result.valid = result.endSecond > result.startSecond;
    return result;
}
