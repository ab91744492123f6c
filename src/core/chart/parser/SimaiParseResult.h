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
    // Diagnostics of each kind a result keeps: a text of millions of broken
    // tokens would otherwise hold a record for each. Those past it are counted.
    static constexpr qsizetype kKeptDiagnostics = 1000;

    bool ok = true; // false once any error was recorded
    QList<SimaiParseDiagnostic> errors; // the first kKeptDiagnostics, in the order raised
    QList<SimaiParseDiagnostic> warnings; // the same for warnings
    qint32 omittedErrors = 0; // raised past the kept ones
    qint32 omittedWarnings = 0;
    QList<double> barTimes; // ascending, no two within 1e-6
    QList<SimaiBeatMark> beatMarks;
    QList<TimelineNoteMarker> notes; // sorted by time, button, line
    double endTime = 0.0;
};
