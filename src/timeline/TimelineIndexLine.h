#pragma once

#include "timeline/TimelineRenderState.h"

#include <QString>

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
    int reserved = -1;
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

// One line of the chart index: its text, the states around it and what the
// scanner read from it.
struct TimelineIndexLine {
    int lineId = 0;
    int lineNumber = 1;
    int startOffset = 0;
    QString text;
    TimelineScanState carryIn;
    TimelineScanState carryOut;
    TimelineRenderLine renderLine;
    QList<TimelineColumnAnchor> columnAnchors;
    bool hasEndMarker = false;
    double endMarkerSecond = -1.0;
    bool hasNotes = false;
    double firstNoteSecond = 0.0;
    double lastNoteSecond = 0.0;
};

QDebug operator<<(QDebug debug, const TimelineScanState& state);

} // namespace vorlane::timeline

Q_DECLARE_TYPEINFO(vorlane::timeline::TimelineScanState, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(vorlane::timeline::TimelineColumnAnchor, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(vorlane::timeline::TimelineCellSpan, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(vorlane::timeline::TimelineCellRange, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(vorlane::timeline::TimelineIndexLine, Q_RELOCATABLE_TYPE);
