/*
 * Compares pad times and diagnostics field by field and prints a note marker as one line of debug
 * text.
 */
#include "core/chart/parser/SimaiParseResult.h"

#include <QDebug>

bool operator==(const SlidePadEnterTime& a, const SlidePadEnterTime& b)
{
    // Times must match exactly; there is no tolerance for rounding.
    return a.t == b.t && a.area == b.area;
}

bool operator==(const SimaiParseDiagnostic& a, const SimaiParseDiagnostic& b)
{
    return a.line == b.line && a.column == b.column && a.endColumn == b.endColumn && a.message == b.message;
}

QDebug operator<<(QDebug debug, const TimelineNoteMarker& note)
{
    // Restores the caller's stream settings on return, since nospace() below changes them.
    QDebugStateSaver saver(debug);
    debug.nospace() << note.kind << ' ' << note.startPosition << "->" << note.endPosition << " t=" << note.time
                    << " end=" << note.endTime << " slideStart=" << note.slideStartTime << " at " << note.sourceLine
                    << ':' << note.sourceColumn;
    return debug;
}
