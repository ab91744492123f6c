#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace vorlane {

// One judge area on a slide's path; the time it was reached, negative while open.
struct SlideAreaHit {
    double seconds = -1.0;

    friend bool operator==(const SlideAreaHit&, const SlideAreaHit&) = default;
};

// The simulated judging of one slide segment.
struct SlideJudgeSegment {
    QList<QList<SlideAreaHit>> groupAreaHits; // per arrow group
    double judgedSeconds = -1.0; // -1 while not judged
    double firstHitSeconds = -1.0;
    double lastHitSeconds = -1.0;

    friend bool operator==(const SlideJudgeSegment&, const SlideJudgeSegment&) = default;
};

// The simulated judging of one slide or wifi.
struct SlideJudgeRecord {
    QString kind; // "slide" or "wifi"
    double flashSeconds = -1.0; // the track flashes from here for 0.14 s; negative: none
    QList<SlideJudgeSegment> segments;
    QList<QList<QList<SlideAreaHit>>> laneAreaHits; // wifi: per lane, per arrow group
    QList<QList<double>> laneReachSeconds; // wifi: per lane; entry 0 its start, k when group k was reached
    double completedSeconds = -1.0;
    double centerReachedSeconds = -1.0;

    friend bool operator==(const SlideJudgeRecord&, const SlideJudgeRecord&) = default;
};

// One judgement of the simulated player.
struct DxJudgeEvent {
    // 0 area judgement of a tap or touch, 1 slide end, 2 edge after the button,
    // 3 edge at the button, 4 wifi upper, 5 wifi lower.
    qint32 type = 0;
    qint32 grade = 0; // type 0: 1 is the top grade
    double startSeconds = 0.0;
    double visibleFromSeconds = 0.0;
    QString noteKey;
    QString areaName; // type 0
    quint32 button = 0; // types 2 to 5: 1..8

    friend bool operator==(const DxJudgeEvent&, const DxJudgeEvent&) = default;
};

} // namespace vorlane
