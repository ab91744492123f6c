#pragma once

#include "core/chart/parser/TimelineNoteMarker.h"

#include <QList>
#include <QtGlobal>

namespace vorlane::preview {

// One category's notes: in the whole chart, and judged by a chart second.
struct NoteStatisticsPair {
    qint32 total = 0;
    qint32 judged = 0;

    friend bool operator==(const NoteStatisticsPair&, const NoteStatisticsPair&) = default;
};

struct NoteStatisticsCounts {
    NoteStatisticsPair tap, hold, slide, touch, breakNotes, all;

    friend bool operator==(const NoteStatisticsCounts&, const NoteStatisticsCounts&) = default;
};

} // namespace vorlane::preview

namespace vorlane::preview::scene {

// Note categories with the score a perfect judgement awards.
enum class ProgressNoteCategory : int {
    Tap = 0,
    Hold = 1,
    Slide = 2,
    Touch = 3,
    Break = 4,
};

// Running values of a perfect play at one chart second; all zero without a chart.
struct PreviewProgressStats {
    qint32 judgedTap = 0;
    qint32 judgedHold = 0;
    qint32 judgedSlide = 0;
    qint32 judgedTouch = 0;
    qint32 judgedBreak = 0;
    qint32 totalTap = 0;
    qint32 totalHold = 0;
    qint32 totalSlide = 0;
    qint32 totalTouch = 0;
    qint32 totalBreak = 0;
    qint32 combo = 0;
    qint32 totalNotes = 0;
    qint32 dxScore = 0;
    qint32 dxScoreMax = 0;
    double finaleRate = 0.0; // percent; above 100 once breaks are judged
    double deluxeRate = 0.0; // percent, at most 101
    qint32 breaksJudged = 0;
    qint32 breakTotal = 0;

    friend bool operator==(const PreviewProgressStats&, const PreviewProgressStats&) = default;
};

// The running counts and score of a perfect play after one judged note.
struct ProgressSample {
    double time = 0.0;
    qint32 tap = 0, hold = 0, slide = 0, touch = 0, breakNotes = 0, all = 0; // cumulative
    double score = 0.0;
    double weight = 0.0;
};

// Per-chart note statistics: every note is taken as played perfectly at its
// judge time. Built once per note list and read-only afterwards, so shared
// copies need no lock.
class PreviewProgressStatsCache {
public:
    // Replaces the whole content from the chart's notes.
    void build(const QList<TimelineNoteMarker>& notes);

    // Notes judged at or before seconds (with a 1e-6 tolerance); the totals are always filled.
    PreviewProgressStats statsAt(double seconds) const;
    // The running values after the last note judged at or before seconds; false before the first.
    bool sampleAt(double seconds, ProgressSample* sample) const;

    const NoteStatisticsCounts& totals() const { return m_totals; }
    // Judged notes, in judge order.
    qsizetype judgedCount() const { return m_times.size(); }

private:
    // The running values are kept after every kCheckpointStride-th judged
    // note; a lookup adds the notes after the checkpoint in judge order,
    // as the build did.
    static constexpr qsizetype kCheckpointStride = 64;

    NoteStatisticsCounts m_totals;
    QList<double> m_times; // one per judged note, in judge order
    QList<quint8> m_categories; // its ProgressNoteCategory
    QList<ProgressSample> m_checkpoints; // after notes 0, stride, 2 * stride, ...
    double m_baseScoreTotal = 0.0;
    double m_weightTotal = 0.0;
    qint32 m_breakCount = 0;
};

} // namespace vorlane::preview::scene

namespace vorlane::preview {

// The per-category counts of the statistics panel at seconds.
NoteStatisticsCounts noteStatisticsAt(const scene::PreviewProgressStatsCache& cache, double seconds);

} // namespace vorlane::preview
