#pragma once

#include "core/chart/parser/TimelineNoteMarker.h"
#include "core/chart/parser/document/SimaiParseDiagnostic.h"

#include <QList>
#include <QString>

class QDebug;

bool operator==(const SimaiParseDiagnostic& a, const SimaiParseDiagnostic& b);

// One "," of the note text: the cursor time at the comma (the start of the beat
// it closes) and the comma's position.
struct SimaiBeatMark {
    double time = 0.0;
    // The flag takes one bit of the line number (a text has far fewer lines),
    // so a mark is 16 bytes.
    bool marked : 1 = false;
    qint32 line : 31 = 1;
    qint32 column = 1;
};

// The parse of one difficulty's note text.
struct SimaiParseResult {
    bool ok = true; // false once any error was recorded
    QList<SimaiParseDiagnostic> errors;
    QList<SimaiParseDiagnostic> warnings;
    QList<double> barTimes; // ascending, no two within 1e-6
    QList<SimaiBeatMark> beatMarks;
    QList<TimelineNoteMarker> notes; // sorted by time, button, line
    double endTime = 0.0;
};
