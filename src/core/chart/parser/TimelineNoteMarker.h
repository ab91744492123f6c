#pragma once

#include <QList>
#include <QPointF>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>

class QDebug;

// One "pad_enter_times" entry: the sensor pad a star enters and the fraction
// (0..1) of the movement at which it does.
struct SlidePadEnterTime {
    QString area;
    double t = 0.0;
};

bool operator==(const SlidePadEnterTime& a, const SlidePadEnterTime& b);

// What only a slide or a wifi carries: its shape text, catalogue key, and the
// geometry and times of its segments. A note without a slide has none, and
// copies of a note share one block until one of them is changed.
struct TimelineSlidePath {
    QString slideText;
    QString shapeKey;
    QList<QString> segmentShapeKeys;
    QList<double> segmentStartTimes;
    QList<double> segmentDurations;
    QList<QList<SlidePadEnterTime>> segmentPadEnterTimes;
    QList<double> segmentCriticalProportions;
    QList<QList<QPointF>> segmentSamplePoints;
    QList<QList<double>> segmentSampleAngles;
    QList<QList<QPointF>> laneSamplePoints;
    QList<QList<double>> laneSampleAngles;
    QList<QList<QList<QPointF>>> segmentArrowPoints;
    QList<QList<QList<double>>> segmentArrowRotations;
    QList<QList<double>> segmentTrackThresholds;
    QList<QList<QList<double>>> segmentTrackCheckpoints;
    QList<QList<QList<qint32>>> segmentTrackCutIndices;
    QList<QList<QPointF>> wifiArrowPoints;
    QList<QList<double>> wifiArrowRotations;
    QList<QList<qint32>> wifiArrowImageIndices;
    QList<double> wifiTrackThresholds;
    QList<QList<double>> wifiTrackCheckpoints;
    QList<SlidePadEnterTime> wifiPadEnterTimes;
    double wifiCriticalProportion = 1.0;
    double arrowCount = 0.0;
    double judgeAreaCount = 0.0;

    friend bool operator==(const TimelineSlidePath&, const TimelineSlidePath&) = default;
};

// The shared, lazily made TimelineSlidePath of a note. Reading an absent block
// gives the defaults; two blocks are equal when their contents are.
class TimelineSlidePathBlock {
public:
    const TimelineSlidePath& get() const { return m_data ? m_data->path : empty(); }
    // Makes the block, or a copy of its own when it is shared.
    TimelineSlidePath& edit()
    {
        if (!m_data)
            m_data = new Data;
        return m_data->path; // the non-const access detaches a shared block
    }
    bool isAllocated() const { return m_data.constData() != nullptr; }

    friend bool operator==(const TimelineSlidePathBlock& a, const TimelineSlidePathBlock& b)
    {
        return a.m_data.constData() == b.m_data.constData() || a.get() == b.get();
    }

private:
    struct Data : QSharedData {
        TimelineSlidePath path;
    };
    static const TimelineSlidePath& empty();
    QSharedDataPointer<Data> m_data;
};

// One parsed note. A plain record handed unchanged to every consumer of a
// parsed chart; times are seconds from the first beat of the difficulty text.
// Fields a kind does not use keep their defaults; the slide-only ones live in
// slideBlock, read through slide() and written through editSlide().
struct TimelineNoteMarker {
    double time = 0.0;
    double endTime = -1.0;
    double slideStartTime = -1.0;
    double headTime = -1.0;
    qint32 insertionIndex = -1;
    qint32 groupId = -1;
    qint32 sourceLine = 1;
    qint32 sourceColumn = 1;
    qint32 startPosition = 1;
    qint32 endPosition = 1;
    QString kind;
    QString touchArea;
    TimelineSlidePathBlock slideBlock;
    double touchX = 0.0;
    double touchY = 0.0;
    double hiSpeed = 1.0;
    bool tapStar = false;
    bool tapStarSpin = false;
    bool each = false;
    bool isBreak = false;
    bool isEx = false;
    bool firework = false;
    bool mine = false;
    bool nearSlidePath = false;
    bool atSlideStart = false;
    bool holdEndAtSlideStart = false;
    bool slideEach = false;
    bool sharedStarHead = false;
    bool endAtSlideStart = false;
    bool startAtSlideEnd = false;
    bool headEach = false;
    bool breakHead = false;
    bool exHead = false;
    bool tapHead = false;
    bool breakBody = false;
    bool mineBody = false;
    bool mineHead = false;
    bool hasStarHead = true;
    bool headlessNoFade = false;

    // The slide-only fields (their defaults on a note that has none).
    const TimelineSlidePath& slide() const { return slideBlock.get(); }
    // The slide-only fields for writing: makes this note's block when needed.
    TimelineSlidePath& editSlide() { return slideBlock.edit(); }

    friend bool operator==(const TimelineNoteMarker&, const TimelineNoteMarker&) = default;
};

// Every member is a Qt container, a shared pointer or a scalar, so notes may be
// moved in memory.
Q_DECLARE_TYPEINFO(SlidePadEnterTime, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TimelineNoteMarker, Q_RELOCATABLE_TYPE);

// Short form for test output and logs: kind, position, times and source position.
QDebug operator<<(QDebug debug, const TimelineNoteMarker& note);
