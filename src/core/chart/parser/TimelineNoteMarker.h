#pragma once

#include "core/chart/parser/NoteNameCode.h"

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

// A block of T shared by the copies of a record and made on first write.
// Reading an absent block gives T's defaults; two blocks are equal when their
// contents are.
template <typename T> class SharedRecordBlock {
public:
    const T& get() const { return m_data ? m_data->value : empty(); }
    // Makes the block, or a copy of its own when it is shared.
    T& edit()
    {
        if (!m_data)
            m_data = new Data;
        return m_data->value; // the non-const access detaches a shared block
    }
    bool isAllocated() const { return m_data.constData() != nullptr; }
    // True when both read the very same block.
    bool isSharedWith(const SharedRecordBlock& other) const { return m_data.constData() == other.m_data.constData(); }

    friend bool operator==(const SharedRecordBlock& a, const SharedRecordBlock& b)
    {
        return a.isSharedWith(b) || a.get() == b.get();
    }

private:
    struct Data : QSharedData {
        T value;
    };
    static const T& empty()
    {
        static const T none;
        return none;
    }
    QSharedDataPointer<Data> m_data;
};

// The geometry of a slide or wifi shape: its catalogue key and its segments',
// their pads, samples, arrows and track data, the wifi's lanes and arrows, and
// its judge counts. It depends on the shape only, so every note of one shape
// (the catalogue's template, or a chain of templates) shares one.
struct TimelineSlideShape {
    QString shapeKey;
    QList<QString> segmentShapeKeys;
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

    friend bool operator==(const TimelineSlideShape&, const TimelineSlideShape&) = default;
};

// What only a slide or a wifi carries: its shape text, the times of its
// segments and its shape (catalogue key, geometry and judge counts, read
// through the accessors below, written through editShape()).
struct TimelineSlidePath {
    QString slideText;
    QList<double> segmentStartTimes;
    QList<double> segmentDurations;
    SharedRecordBlock<TimelineSlideShape> shapeBlock;

    const TimelineSlideShape& shape() const { return shapeBlock.get(); }
    // The geometry for writing: a copy of its own when shared with other notes.
    TimelineSlideShape& editShape() { return shapeBlock.edit(); }

    const QString& shapeKey() const { return shape().shapeKey; }
    double arrowCount() const { return shape().arrowCount; }
    double judgeAreaCount() const { return shape().judgeAreaCount; }
    const QList<QString>& segmentShapeKeys() const { return shape().segmentShapeKeys; }
    const QList<QList<SlidePadEnterTime>>& segmentPadEnterTimes() const { return shape().segmentPadEnterTimes; }
    const QList<double>& segmentCriticalProportions() const { return shape().segmentCriticalProportions; }
    const QList<QList<QPointF>>& segmentSamplePoints() const { return shape().segmentSamplePoints; }
    const QList<QList<double>>& segmentSampleAngles() const { return shape().segmentSampleAngles; }
    const QList<QList<QPointF>>& laneSamplePoints() const { return shape().laneSamplePoints; }
    const QList<QList<double>>& laneSampleAngles() const { return shape().laneSampleAngles; }
    const QList<QList<QList<QPointF>>>& segmentArrowPoints() const { return shape().segmentArrowPoints; }
    const QList<QList<QList<double>>>& segmentArrowRotations() const { return shape().segmentArrowRotations; }
    const QList<QList<double>>& segmentTrackThresholds() const { return shape().segmentTrackThresholds; }
    const QList<QList<QList<double>>>& segmentTrackCheckpoints() const { return shape().segmentTrackCheckpoints; }
    const QList<QList<QList<qint32>>>& segmentTrackCutIndices() const { return shape().segmentTrackCutIndices; }
    const QList<QList<QPointF>>& wifiArrowPoints() const { return shape().wifiArrowPoints; }
    const QList<QList<double>>& wifiArrowRotations() const { return shape().wifiArrowRotations; }
    const QList<QList<qint32>>& wifiArrowImageIndices() const { return shape().wifiArrowImageIndices; }
    const QList<double>& wifiTrackThresholds() const { return shape().wifiTrackThresholds; }
    const QList<QList<double>>& wifiTrackCheckpoints() const { return shape().wifiTrackCheckpoints; }
    const QList<SlidePadEnterTime>& wifiPadEnterTimes() const { return shape().wifiPadEnterTimes; }
    double wifiCriticalProportion() const { return shape().wifiCriticalProportion; }

    friend bool operator==(const TimelineSlidePath&, const TimelineSlidePath&) = default;
};

// The shared, lazily made TimelineSlidePath of a note.
using TimelineSlidePathBlock = SharedRecordBlock<TimelineSlidePath>;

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
    TimelineSlidePathBlock slideBlock;
    double touchX = 0.0;
    double touchY = 0.0;
    double hiSpeed = 1.0;
    // "tap", "hold", "slide", "wifi", "touch" or "touch_hold", read as a QString.
    NoteKindName kind;
    // A touch note's area ("A1".."E8", "C"); empty on other notes.
    TouchAreaName touchArea;
    // One bit each.
    bool tapStar : 1 = false;
    bool tapStarSpin : 1 = false;
    bool each : 1 = false;
    bool isBreak : 1 = false;
    bool isEx : 1 = false;
    bool firework : 1 = false;
    bool mine : 1 = false;
    bool nearSlidePath : 1 = false;
    bool atSlideStart : 1 = false;
    bool holdEndAtSlideStart : 1 = false;
    bool slideEach : 1 = false;
    bool sharedStarHead : 1 = false;
    bool endAtSlideStart : 1 = false;
    bool startAtSlideEnd : 1 = false;
    bool headEach : 1 = false;
    bool breakHead : 1 = false;
    bool exHead : 1 = false;
    bool tapHead : 1 = false;
    bool breakBody : 1 = false;
    bool mineBody : 1 = false;
    bool mineHead : 1 = false;
    bool hasStarHead : 1 = true;
    bool headlessNoFade : 1 = false;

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
