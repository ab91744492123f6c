#pragma once

#include "core/chart/parser/TimelineNoteMarker.h"

#include <QList>
#include <QString>

class QDebug;

// One error or warning of a parse; columns count UTF-16 units, both 1-based.
struct SimaiParseDiagnostic {
    qint32 line = 1;
    qint32 column = 1;
    qint32 endColumn = 1; // last column of the marked range, never below column
    QString message;      // English, from the fixed catalogue
};

bool operator==(const SimaiParseDiagnostic& a, const SimaiParseDiagnostic& b);
QDebug operator<<(QDebug debug, const SimaiParseDiagnostic& diagnostic);

// One "," of the note text: the cursor time at the comma (the start of the beat
// it closes) and the comma's position.
struct SimaiBeatMark {
    double time = 0.0;
    bool marked = false;
    qint32 line = 1;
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
