#pragma once

#include "SensorAreas.h"
#include "SlideShapes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vorlane::slidegen {

// Spacing of the arrows drawn along a slide: 1/64 of the ring's circumference.
double arrowSpacing();

struct PadEntry {
    SensorArea area;
    double t = 0; // proportion of the path, rounded to 6 decimals
};

// Everything derived from one slide path that the catalogue records.
struct SlideRecord {
    QList<PadEntry> padEntries;
    QList<QList<SensorArea>> judgeGroups;
    QList<double> thresholds;
    QList<QList<double>> checkpoints;
    // Arrow distances along the path per judge group, from the start side.
    QList<QList<double>> arrowGroups;
    QList<QList<int>> cutIndices;
    double criticalProportion = 1;
};

// Works out a slide's record; false with a reason when the path breaks one of
// the catalogue's rules.
bool buildSlideRecord(const SlideShape& shape, SlideRecord* record, QString* error);

// The whole catalogue document, or empty bytes with a reason.
QByteArray buildCatalogueJson(QString* error, QStringList* summary = nullptr);

} // namespace vorlane::slidegen
