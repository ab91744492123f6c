#pragma once

#include <QDebug>
#include <QString>

#include <limits>

namespace vorlane::simai {
struct SimaiTimingMetadata;
}
namespace vorlane::timeline {
struct TimelineRenderState;
}

namespace vorlane::timeline {

// The chart text range of the notes that play from startSecond until
// endSecond (+infinity when open), as the editor follows it.
struct TimelineFollowRange {
    double startSecond = 0.0;
    double endSecond = std::numeric_limits<double>::infinity();
    int anchorLine = 1;
    int anchorColumn = 1;
    int startLine = 1;
    int startColumn = 1;
    int endLine = 1;
    int endColumn = 1;
    int selectionStart = 0; // chart text offsets
    int selectionEnd = 0;
    int caret = 0;
    bool hasNoteText = false;
    bool found = false;
};

// A note's text position and second; line and column are 1-based.
struct TimelineSourcePosition {
    int line = 1;
    int column = 1;
    double second = 0.0;
    bool found = false;
};

// The seconds covered by the notes of a character range, their appearance lead times included.
struct TimelineSelectionSpan {
    bool found = false;
    double startSecond = 0.0;
    double endSecond = 0.0;
};

inline QDebug operator<<(QDebug debug, const TimelineFollowRange& range)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "TimelineFollowRange(" << range.startSecond << ".." << range.endSecond
                    << " selection=" << range.selectionStart << ".." << range.selectionEnd << " caret=" << range.caret
                    << " found=" << range.found << ')';
    return debug;
}

inline QDebug operator<<(QDebug debug, const TimelineSourcePosition& position)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "TimelineSourcePosition(" << position.line << ':' << position.column << " at " << position.second
                    << " found=" << position.found << ')';
    return debug;
}

} // namespace vorlane::timeline

namespace vorlane::runtime {

// The timeline's incremental index of the current chart text: what it draws
// and which text position plays at which second. Queries never change it.
// GUI thread only.
class TimelineChartIndexPort {
public:
    virtual ~TimelineChartIndexPort() = default;

    // Brings the index up to the text; false when text, timing and offset are unchanged.
    virtual bool update(const QString& chartText, const simai::SimaiTimingMetadata& timing, double offsetSeconds) = 0;
    // Forgets the text, so that the next update builds the index anew.
    virtual void reset() = 0;
    // The render state; callers copy it.
    virtual const timeline::TimelineRenderState& snapshot() const = 0;
    // The render state's line count.
    virtual int lineCount() const = 0;

    // The last range starting at or before second + 1e-6 whose end is open or later.
    virtual bool followRangeAt(double second, timeline::TimelineFollowRange* range) const = 0;
    // The last note at or before the second; (1, 1, 0, not found) when none.
    virtual timeline::TimelineSourcePosition sourcePositionAtSecond(double second) const = 0;
    // The second of the note at a text position; 0 when none.
    virtual double secondAtSourcePosition(int line, int column) const = 0;
    virtual bool secondForSourcePosition(int line, int column, double* second) const = 0;
    virtual timeline::TimelineSelectionSpan selectionTimeSpan(
        const QString& text, int start, int end, double tapFlowSpeed, double touchFlowSpeed) const = 0;
};

} // namespace vorlane::runtime
