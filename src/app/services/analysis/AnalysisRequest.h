#pragma once

#include "core/chart/parser/TimelineNoteMarker.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vorlane {

// One unit of analysis work, and the record of the parse in force.
struct AnalysisRequest {
    quint64 revision = 0; // workspace revision it was built from
    quint64 generation = 0; // workspace load generation
    qint32 difficultyId = 0; // 0 when there is nothing to analyse
    bool parsed = false; // the last two fields are filled
    QString chartText;
    double firstOffsetSeconds = 0.0;
    vorlane::simai::SimaiTimingMetadata timing;
    // The parse's notes on the track's clock; the parse result itself is not
    // kept, so with a chart offset the unshifted notes are not held twice.
    QList<TimelineNoteMarker> timelineNotes;
    QByteArray noteSignature;
};

} // namespace vorlane
