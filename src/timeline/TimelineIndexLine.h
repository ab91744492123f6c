#pragma once

#include "timeline/TimelineRenderState.h"

#include <algorithm>

namespace vorlane::timeline {

// Timing state between characters and lines of note text.
struct TimelineScanState {
    double second = 0.0;
    double bpm = 120.0;
    int divisor = 4;
    int tickIndex = 0;
    int numerator = 4;
    int denominator = 4;
    double measureStartSecond = 0.0;
    double hiSpeed = 1.0;
    bool gridStarted = false; // the chart's first bar line has been placed
};

// Equal within 1e-6 s for the times, tempo and hi-speed, exactly otherwise.
bool sameScanState(const TimelineScanState& a, const TimelineScanState& b);

// Where a cell starts (column 1, or just after a comma) and its time relative to the line.
struct TimelineColumnAnchor {
    int column = 1;
    double second = 0.0;
};

// The 1-based columns of the note text of an anchor's cell.
struct TimelineCellSpan {
    int column = 1;
    int firstColumn = 1;
    int lastColumn = 1;
};

// Source range of the note text of an anchor's cell (TimelineChartIndex::
// cellRanges); offsets are chart-text offsets, end exclusive.
struct TimelineCellRange {
    int column = 1;
    int startLine = 1;
    int startColumn = 1;
    int lastLine = 1;
    int lastColumn = 1;
    int endLine = 1;
    int endColumn = 1;
    int startOffset = 0;
    int endOffset = 0;
    int caretOffset = 0;
    bool hasNoteText = false;
};

// One line of the chart index: where its text lies in the chart text, the
// states around it and what the scanner read from it beside its render line
// (TimelineChartIndex keeps that in the render state, at the same position).
//
// The line's cells start at column 1 and just after each comma: cell k > 0
// follows the comma of tick k - 1 and starts at the second of tick k, the
// last one at tailCellSecond. A line holding only an end marker has no cells.
struct TimelineIndexLine {
    int lineId = 0;
    int lineNumber = 1;
    int startOffset = 0;
    int length = 0; // characters, without the line break
    TimelineScanState carryIn;
    TimelineScanState carryOut;
    double tailCellSecond = 0.0; // relative to the line, like the ticks
    double endMarkerSecond = -1.0;
    double firstNoteSecond = 0.0;
    double lastNoteSecond = 0.0;
    bool hasCells = false;
    bool hasEndMarker = false;
    bool hasNotes = false;
};

// The number of cells of a line with its render line, and cell k (0 <= k < count).
inline int cellCount(const TimelineIndexLine& line, const TimelineRenderLine& render)
{
    return line.hasCells ? int(render.ticks.size()) + 1 : 0;
}

inline TimelineColumnAnchor cellAnchor(const TimelineIndexLine& line, const TimelineRenderLine& render, int k)
{
    const QList<TimelineRenderTick>& ticks = render.ticks;
    if (k == 0)
        return { 1, 0.0 };
    return { ticks.at(k - 1).column + 1, k < ticks.size() ? ticks.at(k).second : line.tailCellSecond };
}

// The chart second a cell of the line starts at, never before 0.
inline double cellStartSecond(const TimelineRenderLine& render, const TimelineColumnAnchor& anchor)
{
    return std::max(render.startSecond + anchor.second, 0.0);
}

QDebug operator<<(QDebug debug, const TimelineScanState& state);

} // namespace vorlane::timeline

Q_DECLARE_TYPEINFO(vorlane::timeline::TimelineScanState, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(vorlane::timeline::TimelineColumnAnchor, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(vorlane::timeline::TimelineCellSpan, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(vorlane::timeline::TimelineCellRange, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(vorlane::timeline::TimelineIndexLine, Q_RELOCATABLE_TYPE);
