#pragma once

#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/MuriAnalysisResult.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>

#include <functional>

namespace vorlane::muri {

namespace internal {
class HandPathPoints;
}

// "A%1" of the start button for taps and holds, the touch area otherwise.
QString noteAreaName(const TimelineNoteMarker& note);

// Appends when the list is given, the area or points are not empty and the
// span does not end before it starts; the end is raised to the start.
void appendTimingRow(
    QList<MuriTimingRow>* rows, const QString& area, qint32 note, const QString& kind, double start, double end);
void appendHandPathRow(QList<MuriHandPathRow>* rows, qint32 note, const QString& kind,
    const MuriHandPathPoints& path, double start, double end);
// A slide's or wifi's pad spans in row order, as its timing rows hold them:
// `span(area, from, to)` per pad-enter record.
void forEachPadSpan(const TimelineNoteMarker& note, const std::function<void(const QString&, double, double)>& span);
// A slide's pad rows per segment and one hand path per segment. `paths`,
// when given, holds the hand paths of the analysis.
void appendSlideTimingRows(const TimelineNoteMarker& note, qint32 noteIndex, QList<MuriTimingRow>* timingRows,
    QList<MuriHandPathRow>* handPathRows, double radius, internal::HandPathPoints* paths = nullptr);
// A wifi's pad rows and the hand paths of its first and last lanes.
void appendWifiTimingRows(const TimelineNoteMarker& note, qint32 noteIndex, QList<MuriTimingRow>* timingRows,
    QList<MuriHandPathRow>* handPathRows, internal::HandPathPoints* paths = nullptr);

// When each prepared note keeps which area pressed and where the hand is;
// the rows name the notes by their positions in `notes`.
void buildNoteTimingTable(const QList<TimelineNoteMarker>& notes, QList<MuriTimingRow>* timingRows,
    QList<MuriHandPathRow>* handPathRows, double radius);

} // namespace vorlane::muri
