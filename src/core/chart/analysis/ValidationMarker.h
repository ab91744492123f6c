#pragma once

#include "core/chart/analysis/MuriFindingText.h"

#include <QList>
#include <QString>

namespace vorlane::runtime {

// One playability finding of the judge simulation, as the timeline and
// preview marker layers show it.
struct ValidationMarker {
    int kind = 0; // muri::MuriIssueKind
    int severity = 0; // muri::MuriSeverity
    double time = 0.0;
    double anchorTime = -1.0;
    int line = 1;
    int column = 1;
    QString noteKey; // identity key of the note, judge action or target
    QString category; // short category word
    QString message; // the stored (English) sentence
    int textCode = 0; // muri::MuriFindingTextCode
    muri::MuriFindingText text;

    friend bool operator==(const ValidationMarker&, const ValidationMarker&) = default;
};

// Inserts a copy of `marker` at `index` (0..size) keeping every other element in order.
void emplaceValidationMarker(QList<ValidationMarker>& markers, qsizetype index, const ValidationMarker& marker);

} // namespace vorlane::runtime
