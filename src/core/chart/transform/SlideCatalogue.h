#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QString>

namespace vorlane::simai {

// One catalogue entry as the chart core reads it, with the JSON reading rules
// already applied: wrong types read as 0, skipped elements are left out.
struct SlideCatalogueEntry {
    QString key;
    bool wifi = false;
    // False for an empty JSON object: it names the key but resolves no geometry.
    bool hasGeometry = false;
    // Slides: the "<" or ">" key whose entry equals this "^" entry, else key.
    QString canonicalKey;
    // Slides: 1 plus the sizes of the array steps of "judge_sequence".
    qint32 judgeAreas = 1;
    // "end" when it is an integral number (clamped to 1..8), else 1.
    qint32 end = 1;
    // "critical_proportion" when it is a number, else 1.
    double criticalProportion = 1.0;
    // "pad_enter_times" objects with a non-empty "pad".
    QList<QString> padAreas;
    QList<double> padTimes;
    // Slides: "samples" objects; wifi: one list per "lane_samples" lane.
    QList<QPointF> samplePoints;
    QList<double> sampleAngles;
    QList<QList<QPointF>> lanePoints;
    QList<QList<double>> laneAngles;
    // "track_arrows": array groups of arrow objects.
    QList<QList<QPointF>> arrowPoints;
    QList<QList<double>> arrowRotations;
    QList<QList<qint32>> arrowImageIndices;
    QList<double> trackThresholds;
    QList<QList<double>> trackCheckpoints;
    QList<QList<qint32>> trackCutIndices; // slides only
    // What the judge simulation reads; judge steps keep their non-empty area
    // names and leave empty steps out, points read non-objects as (0, 0).
    // Slides: "judge_sequence", "is_l", "is_special_l", "real_path_samples".
    QList<QList<QString>> judgeSteps;
    bool isL = false;
    bool isSpecialL = false;
    QList<QPointF> realPathPoints;
    // Wifi: "tri_judge_sequence" lanes and "di_real_path_samples" lanes.
    QList<QList<QList<QString>>> laneJudgeSteps;
    QList<QList<QPointF>> realLanePoints;
};

bool operator==(const SlideCatalogueEntry& a, const SlideCatalogueEntry& b);

// The typed catalogue: every JSON object entry of "slides" and "wifi".
struct SlideCatalogue {
    QList<SlideCatalogueEntry> entries;

    bool isEmpty() const { return entries.isEmpty(); }
};

namespace detail {
// Reads the catalogue's JSON object; entries that are not objects are left out.
SlideCatalogue catalogueFromJson(const QJsonObject& catalogue);
// The compact binary form embedded beside the JSON, and its reader (an empty
// catalogue for anything that is not a complete file of this form).
QByteArray writeCompactCatalogue(const SlideCatalogue& catalogue);
SlideCatalogue readCompactCatalogue(const QByteArray& bytes);
} // namespace detail

} // namespace vorlane::simai
