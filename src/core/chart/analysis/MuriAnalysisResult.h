#pragma once

#include "core/chart/analysis/MuriSlideTiming.h"
#include "core/chart/analysis/ValidationMarker.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>

namespace vorlane::muri {

// Where and when the simulation judged a note late or outside its window.
struct MuriActionRow {
    int shape = 0; // 0 action at an area, 1 slide, 2/3 arc slide by direction, 4/5 wifi by end button
    int uncertain = 0; // 1 when the finding used the may-phrasing
    double start = 0.0;
    double end = 0.0;
    QString noteKey;
    QString area; // empty for slides and wifis
    int button = 1;

    friend bool operator==(const MuriActionRow&, const MuriActionRow&) = default;
};

// One span in which one note keeps one area pressed.
struct MuriTimingRow {
    QString area;
    double start = 0.0;
    double end = 0.0; // never below start
    QString noteKey;
    QString kind;

    friend bool operator==(const MuriTimingRow&, const MuriTimingRow&) = default;
};

// Where a hand of the given radius has to be during a span.
struct MuriHandPathRow {
    QString noteKey;
    QString kind;
    double start = 0.0;
    double end = 0.0;
    double radius = 0.0; // stage units
    QList<QPointF> points; // stage coordinates in path order

    friend bool operator==(const MuriHandPathRow&, const MuriHandPathRow&) = default;
};

// Everything one playability analysis returns.
struct MuriAnalysisResult {
    QHash<QString, MuriSlideTiming> slideTimings; // by note identity key
    QList<runtime::ValidationMarker> markers;
    QList<MuriActionRow> actionRows;
    QList<MuriTimingRow> timingRows;
    QList<MuriHandPathRow> handPathRows;
    QString noteKeySignature; // identity keys of the prepared notes joined by ";"
    qint64 resultStamp = 0; // set by the runtime when it stores the result

    friend bool operator==(const MuriAnalysisResult&, const MuriAnalysisResult&) = default;
};

} // namespace vorlane::muri
