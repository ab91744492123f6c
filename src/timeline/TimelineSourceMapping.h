#pragma once

#include "app/runtime/playback/ports/TimelineChartIndexPort.h"

#include <QDebug>
#include <QList>

#include <limits>

namespace vorlane::timeline {

// A position in the source where a cell starts, with its absolute time.
struct TimelineSourceAnchor {
    int lineNumber = 1;
    int column = 1;
    double second = 0.0;
};

// A group of consecutive cells that start at the same time, with the source
// range of their note text. The default value is the "none" answer of a query.
struct TimelineBeatSegment {
    double startSecond = 0.0;
    double endSecond = std::numeric_limits<double>::infinity();
    double anchorSecond = 0.0;
    int anchorLine = 1;
    int anchorColumn = 1;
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
    bool valid = false;
};

// The time span that auditions a text selection.
struct TimelineSelectionRange {
    int rangeStart = 0;
    int rangeEnd = 0;
    double startSecond = 0.0;
    double endSecond = 0.0;
    bool valid = false;
};

QDebug operator<<(QDebug debug, const TimelineBeatSegment& segment);
QDebug operator<<(QDebug debug, const TimelineSelectionRange& range);

} // namespace vorlane::timeline

Q_DECLARE_TYPEINFO(vorlane::timeline::TimelineSourceAnchor, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(vorlane::timeline::TimelineBeatSegment, Q_PRIMITIVE_TYPE);
