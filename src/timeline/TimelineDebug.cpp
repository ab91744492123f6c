/*
 * Streams the timeline's value types to QDebug as one short bracketed text per value. The
 * operators share one pattern: save the stream's settings, turn off automatic spacing, write the
 * fields in a fixed order and return the stream so that output can be chained.
 */
#include "timeline/TimelineIndexLine.h"
#include "timeline/TimelineRenderState.h"
#include "timeline/TimelineSourceMapping.h"

#include <QDebugStateSaver>

namespace vorlane::timeline {

QDebug operator<<(QDebug debug, const TimelineRenderTick& tick)
{
    // The saver restores the stream's settings on return; without it nospace() would also glue
    // together what the caller writes next.
    QDebugStateSaver saver(debug);
    debug.nospace() << "Tick(" << tick.second << "s col " << tick.column << " 1/" << tick.divisor << " #"
                    << tick.tickIndex << ')';
    return debug;
}

QDebug operator<<(QDebug debug, const TimelineRenderNote& note)
{
    QDebugStateSaver saver(debug);
    // Qt::hex applies to integers streamed after it, so the flags come last, and the saver drops
    // the base again.
    debug.nospace() << "Note(kind " << int(note.kind) << " at " << note.second << "s end " << note.endSecond << " move "
                    << note.moveStartSecond << " col " << note.column << " buttons " << int(note.startButton) << "->"
                    << int(note.endButton) << " group " << note.groupId << " flags 0x" << Qt::hex << note.flags << ')';
    return debug;
}

QDebug operator<<(QDebug debug, const TimelineScanState& state)
{
    QDebugStateSaver saver(debug);
    // A default state prints as ScanState(0s bpm 120 1/4 #0 4/4 bar 0 hs 1).
    debug.nospace() << "ScanState(" << state.second << "s bpm " << state.bpm << " 1/" << state.divisor << " #"
                    << state.tickIndex << ' ' << state.numerator << '/' << state.denominator << " bar "
                    << state.measureStartSecond << " hs " << state.hiSpeed << (state.gridStarted ? " grid" : "") << ')';
    return debug;
}

QDebug operator<<(QDebug debug, const TimelineBeatSegment& segment)
{
    QDebugStateSaver saver(debug);
    // An invalid segment still prints its fields, with " none" behind them.
    debug.nospace() << "BeatSegment(" << segment.startSecond << ".." << segment.endSecond << " anchor "
                    << segment.anchorLine << ':' << segment.anchorColumn << " text " << segment.startLine << ':'
                    << segment.startColumn << '-' << segment.endLine << ':' << segment.endColumn << " offsets "
                    << segment.startOffset << ".." << segment.endOffset << (segment.hasNoteText ? " notes" : "")
                    << (segment.valid ? "" : " none") << ')';
    return debug;
}

QDebug operator<<(QDebug debug, const TimelineSelectionRange& range)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "SelectionRange(" << range.rangeStart << ".." << range.rangeEnd << ' ' << range.startSecond
                    << "s.." << range.endSecond << "s" << (range.valid ? "" : " invalid") << ')';
    return debug;
}

} // namespace vorlane::timeline
