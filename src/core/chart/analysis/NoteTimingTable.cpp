/*
 * Turns a list of notes into two row lists: when pad areas are held down, and where the hand is
 * meanwhile. buildNoteTimingTable walks the notes in list order, gives a note at one position a
 * row in both lists, and passes slides and wifis on to their own append functions. The rows go
 * through appendTimingRow and appendHandPathRow, which drop empty or reversed spans. One
 * HandPathPoints serves the whole walk, so that notes on the same samples or position reuse a
 * point block. Flags such as atSlideStart can leave a note without rows, so they have to be set
 * before the table is built.
 */
#include "core/chart/analysis/NoteTimingTable.h"

#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/PathSamples.h"
#include "core/chart/analysis/StageGeometry.h"
#include "core/chart/analysis/internal/AreaNumbers.h"
#include "core/chart/analysis/internal/LocalStagePoints.h"
#include "task/CancellationScope.h"

#include <algorithm>
#include <bit>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

constexpr double frame = 0.016666666666666666;
constexpr double wifiRadius = 50.0;

// The stage's area names as literals: copies of these never touch a
// reference count that other threads share.
const QString& stageAreaLiteral(const QString& area)
{
    // A name that has no code, or whose row name is longer than two characters, comes back as the
    // caller's own string. The result is a reference either way, so the argument must outlive it.
    const quint16 code = rowNameCode(area);
    return code != 0 && rowName(code).size() <= 2 ? rowName(code) : area;
}

// One span per pad-enter record, from its entry to the next one's, the last
// until one frame after the movement ends.
template <typename Span>
void padSpans(const QList<SlidePadEnterTime>& pads, double s, double d, Span&& span)
{
    // Pad times are fractions of the movement, scaled by d and shifted by s. With s = 2.0, d = 0.5
    // and pads at 0 and 0.4, the spans are 2.0 to 2.2 and 2.2 to about 2.517. The records are
    // taken in list order without sorting, so a later record with a smaller t gives a reversed
    // span, which appendTimingRow drops.
    for (qsizetype p = 0; p < pads.size(); ++p) {
        task::pollCancellation();
        const double from = pads.at(p).t * d + s;
        const double to = p + 1 < pads.size() ? pads.at(p + 1).t * d + s : s + d + frame;
        span(pads.at(p).area, from, to);
    }
}

// How many segments of a slide have their start, duration, pads and samples.
qsizetype slideSegmentCount(const TimelineSlidePath& path)
{
    // The shortest list sets the count, so an index below it is valid in all four: three start
    // times with two sample lists give two segments.
    return std::min({ path.segmentStartTimes.size(), path.segmentDurations.size(), path.segmentPadEnterTimes().size(),
        path.segmentSamplePoints().size() });
}

} // namespace

namespace internal {

// The stage points of the notes' sample lists as hand-path points, one block
// per list and radius for every row on it.
class HandPathPoints {
public:
    // The returned reference points into the hash and holds until the next insertion, so use it
    // before asking for another list.
    const MuriHandPathPoints& of(const QList<QPointF>& samples, double radius)
    {
        const QList<QPointF>& stage = m_stage.of(samples);
        // The radius is keyed by its bits, so two radii share a block just when they are exactly
        // the same value.
        const std::pair key(stage.constData(), std::bit_cast<quint64>(radius));
        auto it = m_byData.constFind(key);
        if (it == m_byData.constEnd())
            it = m_byData.insert(key, MuriHandPathPoints(stage, radius));
        return it.value();
    }

    // One point, shared with the notes before on the same area, point and radius.
    const MuriHandPathPoints& onePoint(const QString& area, QPointF point, double radius)
    {
        const qint32 number = m_areas.numberOf(area);
        // The area number is the index into the list, which grows on demand. Growing can move the
        // elements, so the reference is taken after the resize.
        if (number >= m_onePoint.size())
            m_onePoint.resize(number + 1);
        MuriHandPathPoints& shared = m_onePoint[number];
        const auto same = [](double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); };
        const QList<QPointF>& held = shared.list();
        // A slot holds the latest point of its area. Another position or radius on that area
        // replaces it, and going back to the first one builds a new block.
        if (held.size() != 1 || !same(held.constFirst().x(), point.x()) || !same(held.constFirst().y(), point.y())
            || !same(shared.radius(), radius))
            shared = MuriHandPathPoints(QList<QPointF>(1, point), radius);
        return shared;
    }

private:
    LocalStagePoints m_stage;
    // By the stage list's data, which m_stage keeps alive, and the radius' bits.
    QHash<std::pair<const QPointF*, quint64>, MuriHandPathPoints> m_byData;
    AreaNumbers m_areas;
    QList<MuriHandPathPoints> m_onePoint; // by area number
};

} // namespace internal

QString noteAreaName(const TimelineNoteMarker& note)
{
    if (note.kind == u"tap"_s || note.kind == u"hold"_s)
        return simai::outerAreaName(note.startPosition);
    return stageAreaLiteral(note.touchArea);
}

void appendTimingRow(
    QList<MuriTimingRow>* rows, const QString& area, qint32 note, const QString& kind, double start, double end)
{
    // An end up to a microsecond before the start counts as rounding and is kept as a row of no
    // length: 1.0 to 0.9999995 is stored as 1.0 to 1.0. Anything further back is dropped.
    if (!rows || area.isEmpty() || end + 1e-6 < start)
        return;
    rows->append({ area, start, std::max(start, end), note, kind });
}

void forEachPadSpan(const TimelineNoteMarker& note, const std::function<void(const QString&, double, double)>& span)
{
    // A wifi has one pad list for its whole movement, while a slide has one per segment with its
    // own start and duration. Negative durations count as zero; the pads then all enter at the
    // start and the last one still lasts a frame.
    const TimelineSlidePath& path = note.slide();
    if (note.kind == u"wifi"_s) {
        padSpans(path.wifiPadEnterTimes(), note.slideStartTime, std::max(0.0, note.endTime - note.slideStartTime), span);
        return;
    }
    const qsizetype n = slideSegmentCount(path);
    // The last pad of a segment runs one frame past the segment's end, so it overlaps the first
    // pad of a segment that follows directly.
    for (qsizetype i = 0; i < n; ++i)
        padSpans(path.segmentPadEnterTimes().at(i), path.segmentStartTimes.at(i),
            std::max(0.0, path.segmentDurations.at(i)), span);
}

void appendHandPathRow(QList<MuriHandPathRow>* rows, qint32 note, const QString& kind,
    const MuriHandPathPoints& path, double start, double end)
{
    // Same time rule as for timing rows; a path without points is dropped, so rows added here have
    // at least one point.
    if (!rows || path.list().isEmpty() || end + 1e-6 < start)
        return;
    rows->append({ note, kind, start, std::max(start, end), path });
}

void appendSlideTimingRows(const TimelineNoteMarker& note, qint32 noteIndex, QList<MuriTimingRow>* timingRows,
    QList<MuriHandPathRow>* handPathRows, double radius, internal::HandPathPoints* paths)
{
    if (timingRows) {
        forEachPadSpan(note, [&](const QString& area, double from, double to) {
            appendTimingRow(timingRows, area, noteIndex, note.kind, from, to);
        });
    }
    if (!handPathRows)
        return;
    // Without a shared holder the point blocks are reused within this call alone.
    internal::HandPathPoints ownPaths;
    internal::HandPathPoints& points = paths ? *paths : ownPaths;
    const TimelineSlidePath& path = note.slide();
    const qsizetype n = slideSegmentCount(path);
    for (qsizetype i = 0; i < n; ++i) {
        task::pollCancellation();
        const double s = path.segmentStartTimes.at(i);
        const double d = std::max(0.0, path.segmentDurations.at(i));
        // The hand normally stays one frame after the last segment, but leaves at once when the
        // slide ends on another moving slide. With s = 1.0 and d = 0.5 the row ends at about
        // 1.517, or at 1.5 with the flag. The pad rows above keep their extra frame in both cases.
        const double h = (i == n - 1 && note.endAtSlideStart) ? 0.0 : frame;
        appendHandPathRow(
            handPathRows, noteIndex, note.kind, points.of(path.segmentSamplePoints().at(i), radius), s, s + d + h);
    }
}

void appendWifiTimingRows(const TimelineNoteMarker& note, qint32 noteIndex, QList<MuriTimingRow>* timingRows,
    QList<MuriHandPathRow>* handPathRows, internal::HandPathPoints* paths)
{
    if (timingRows) {
        forEachPadSpan(note, [&](const QString& area, double from, double to) {
            appendTimingRow(timingRows, area, noteIndex, note.kind, from, to);
        });
    }
    if (!handPathRows)
        return;
    const TimelineSlidePath& path = note.slide();
    const QList<QList<QPointF>>& real = wifiRealPathSamples(path.shapeKey());
    // The catalogue's lanes come first; the note's own lane samples stand in when the catalogue
    // has none for this shape.
    const QList<QList<QPointF>>& lanes = real.isEmpty() ? path.laneSamplePoints() : real;
    if (lanes.isEmpty())
        return;
    internal::HandPathPoints ownPaths;
    internal::HandPathPoints& points = paths ? *paths : ownPaths;
    appendHandPathRow(handPathRows, noteIndex, note.kind, points.of(lanes.constFirst(), wifiRadius),
        note.slideStartTime, note.endTime + frame);
    // With a single lane, first and last are the same, so a second row would repeat the first.
    // Lanes in between get no hand path.
    if (lanes.size() > 1)
        appendHandPathRow(handPathRows, noteIndex, note.kind, points.of(lanes.constLast(), wifiRadius),
            note.slideStartTime, note.endTime + frame);
}

void buildNoteTimingTable(const QList<TimelineNoteMarker>& notes, QList<MuriTimingRow>* timingRows,
    QList<MuriHandPathRow>* handPathRows, double radius)
{
    if (!timingRows || !handPathRows || notes.isEmpty())
        return;
    // At most one row per pad record and one hand path per segment or note.
    qsizetype rowBound = 0;
    // A wifi can add two hand paths, for its first and last lanes. Notes that are skipped below
    // are counted too, so the bound may be higher than the rows added.
    qsizetype pathBound = 0;
    for (const TimelineNoteMarker& note : notes) {
        if (note.kind == u"slide"_s) {
            for (const QList<SlidePadEnterTime>& pads : note.slide().segmentPadEnterTimes())
                rowBound += pads.size();
            pathBound += note.slide().segmentPadEnterTimes().size();
        } else if (note.kind == u"wifi"_s) {
            rowBound += note.slide().wifiPadEnterTimes().size();
            pathBound += 2;
        } else {
            ++rowBound;
            ++pathBound;
        }
    }
    // Rows already in the lists are kept, so the reserve counts them as well.
    timingRows->reserve(timingRows->size() + rowBound);
    handPathRows->reserve(handPathRows->size() + pathBound);
    // Notes on one area mostly stand at one point: their one-point paths share a block.
    internal::HandPathPoints paths;
    for (qint32 i = 0; i < qint32(notes.size()); ++i) {
        task::pollCancellation();
        const TimelineNoteMarker& note = notes.at(i);
        if (note.kind == u"tap"_s || note.kind == u"hold"_s) {
            // The slide or wifi that starts here accounts for the hand, so the note adds no row.
            // Skipping it does not shift the numbers of later notes, since i is the position in
            // the list.
            if (note.atSlideStart)
                continue;
            const QString area = noteAreaName(note);
            appendTimingRow(timingRows, area, i, note.kind, note.time, padReleaseTime(note));
            // Taps and holds put the hand at the centre of their area, whereas touches below use
            // their own coordinates.
            appendHandPathRow(handPathRows, i, note.kind, paths.onePoint(area, simai::touchAreaCenter(area), radius),
                note.time, padReleaseTime(note));
        } else if (note.kind == u"touch"_s || note.kind == u"touch_hold"_s) {
            // The flag applies to plain touches; a touch_hold near a slide path still gets its
            // rows.
            if (note.kind == u"touch"_s && note.nearSlidePath)
                continue;
            const QString area = noteAreaName(note);
            appendTimingRow(timingRows, area, i, note.kind, note.time, padReleaseTime(note));
            appendHandPathRow(handPathRows, i, note.kind,
                paths.onePoint(area, QPointF(note.touchX, note.touchY), radius), note.time, padReleaseTime(note));
        } else if (note.kind == u"slide"_s) {
            appendSlideTimingRows(note, i, timingRows, handPathRows, radius, &paths);
        } else if (note.kind == u"wifi"_s) {
            appendWifiTimingRows(note, i, timingRows, handPathRows, &paths);
        }
    }
}

} // namespace vorlane::muri
