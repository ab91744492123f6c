#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vorlane::muri {

// The judgement of one checkpoint of one arrow group.
struct MuriCheckpointJudge {
    double proportion = 0.0; // along the segment, 0..1
    double judgedAt = -1.0;
    QStringList pads; // areas whose press clears the checkpoint
    QString sourceKey; // note whose press clears it
    QString sourceKind;
    int resolution = 3; // 3 not judged, 0 by the slide itself, 1 by another note
    int pathMark = 0; // set by the judge-path evaluation

    friend bool operator==(const MuriCheckpointJudge&, const MuriCheckpointJudge&) = default;
};

struct MuriSegmentTiming {
    QList<QList<MuriCheckpointJudge>> checkpointGroups; // one list per arrow group
    double judgedAt = -1.0;
    double nominalEnd = -1.0; // the star enters the segment's last pad
    double criticalTime = -1.0; // start + critical proportion x duration

    friend bool operator==(const MuriSegmentTiming&, const MuriSegmentTiming&) = default;
};

// When the game would judge one slide or wifi, and whether that is outside
// its critical window.
struct MuriSlideTiming {
    QString noteKey;
    QString kind; // "slide" or "wifi"
    int line = 1;
    int column = 1;
    double time = 0.0;
    double endTime = 0.0;
    bool outsideCriticalWindow = false;
    double tailJudgedAt = -1.0;
    QList<MuriSegmentTiming> segments; // slides only
    QList<QList<QList<MuriCheckpointJudge>>> pathCheckpointGroups;
    QList<QList<qint64>> pathValues;
    double wifiJudgedAt = -1.0;
    double wifiNominalEnd = -1.0;
    double pathTime = -1.0;
    double wifiCriticalTime = -1.0;

    friend bool operator==(const MuriSlideTiming&, const MuriSlideTiming&) = default;
};

} // namespace vorlane::muri
