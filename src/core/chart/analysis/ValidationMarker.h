#pragma once

#include "core/chart/analysis/MuriFindingText.h"

#include <QList>
#include <QString>

namespace vorlane::runtime {

// One playability finding of the judge simulation, as the timeline and
// preview marker layers show it.
struct ValidationMarker {
    double time = 0.0;
    double anchorTime = -1.0;
    qint32 line = 1;
    qint32 column = 1;
    qint8 kind = 0; // muri::MuriIssueKind
    qint8 severity = 0; // muri::MuriSeverity
    qint8 textCode = 0; // muri::MuriFindingTextCode
    QString noteKey; // identity key of the note, judge action or target
    // The sentence's pieces; the English sentence is made from them and the
    // code when asked (muri::markerMessage), and only a marker whose code
    // gives none stores one (text.message()). The short category word is
    // muri::categoryLabel of the kind.
    muri::MuriFindingText text;

    friend bool operator==(const ValidationMarker&, const ValidationMarker&) = default;
};

// Inserts a copy of `marker` at `index` (0..size) keeping every other element in order.
void emplaceValidationMarker(QList<ValidationMarker>& markers, qsizetype index, const ValidationMarker& marker);

} // namespace vorlane::runtime
