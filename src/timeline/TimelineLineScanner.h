#pragma once

#include "timeline/TimelineIndexLine.h"

#include <QStringView>

class TimelineChartIndex;

namespace vorlane::timeline {

// Shortest bar that still places bar lines; a tempo or signature giving a
// shorter one leaves the grid where the time is.
inline constexpr double kTimelineMinBarSeconds = 1e-4;
// Bar lines one advance of the time may place; a longer run jumps to its end.
inline constexpr int kTimelineMaxBarsPerAdvance = 256;

// Reads one line of note text (without its line break) from the state carried
// in: fills every field of the record and its render line that the scanner
// owns from the text and the record's id, number and offset, taking one group
// identity from the index per closed note group. False (and nothing changed)
// when the index, line, render line or state is missing. Never reports errors:
// text that does not read yields no note.
bool scanLine(TimelineChartIndex* index, TimelineIndexLine* line, TimelineRenderLine* render, QStringView text,
    const TimelineScanState* carryIn);

// The text from position up to the first "||" (or its end), trimmed, is "E" in either case.
bool isEndMarkerAt(QStringView text, qsizetype position);

// First and last 1-based columns of the note text of the cell at a 1-based
// column, without surrounding blanks, decorations and comments; both equal
// the clamped column when the cell holds no note text.
TimelineCellSpan cellSpanAt(QStringView text, int column);

// Length of a hold's bracket text at a tempo ("N:M", "#S", "T#N:M", "T#S"); never negative.
bool readTimelineHoldLength(QStringView text, double bpm, double* seconds);

// Wait and length of a slide's bracket groups; false when they do not read.
bool readTimelineSlideTimes(QStringView body, double bpm, double* wait, double* length);

} // namespace vorlane::timeline
