/*
 * Turns a chart's notes into perfect judgements in time order and answers count and score queries
 * for a given second. build gathers the totals, sorts the events and stores their times and
 * categories with a running sample at intervals. sampleAt finds the last event due and replays
 * from the nearest stored sample; statsAt and noteStatisticsAt combine its result with the totals.
 * Queries only read, so build has to finish before other threads start asking.
 */
#include "preview/runtime/stats/PreviewProgressStats.h"

#include <QSet>
#include <QString>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::preview::scene {

namespace {

struct CategoryValues {
    double awarded;
    double base;
    double weight;
};

// Indexed by the value of ProgressNoteCategory, so the rows must stay in the enum's order. A break
// awards 2600 on a base of 2500, which lifts finaleRate above 100: one tap and one break give 3100
// / 3000, about 103.33.
constexpr CategoryValues kValues[] = {
    { 500.0, 500.0, 1.0 }, // tap
    { 1000.0, 1000.0, 2.0 }, // hold
    { 1500.0, 1500.0, 3.0 }, // slide
    { 500.0, 500.0, 1.0 }, // touch
    { 2600.0, 2500.0, 5.0 }, // break
};

struct JudgeEvent {
    double time = 0.0;
    ProgressNoteCategory category = ProgressNoteCategory::Tap;
};

// Equal within the relative tolerance of a fuzzy compare of t + 1.
bool sameTime(double a, double b)
{
    // The shift by 1 keeps the tolerance from shrinking to nothing near zero: 0 and 1e-13 count as
    // equal here, but would not if compared unshifted.
    const double x = a + 1.0;
    const double y = b + 1.0;
    return std::abs(x - y) * 1e12 <= std::min(std::abs(x), std::abs(y));
}

bool earlier(const JudgeEvent& a, const JudgeEvent& b)
{
    return !sameTime(a.time, b.time) && a.time < b.time;
}

NoteStatisticsPair& pairOf(NoteStatisticsCounts& counts, ProgressNoteCategory category)
{
    switch (category) {
    case ProgressNoteCategory::Tap:
        return counts.tap;
    case ProgressNoteCategory::Hold:
        return counts.hold;
    case ProgressNoteCategory::Slide:
        return counts.slide;
    case ProgressNoteCategory::Touch:
        return counts.touch;
    case ProgressNoteCategory::Break:
        break;
    }
    return counts.breakNotes;
}

qint32& counterOf(ProgressSample& sample, ProgressNoteCategory category)
{
    switch (category) {
    case ProgressNoteCategory::Tap:
        return sample.tap;
    case ProgressNoteCategory::Hold:
        return sample.hold;
    case ProgressNoteCategory::Slide:
        return sample.slide;
    case ProgressNoteCategory::Touch:
        return sample.touch;
    case ProgressNoteCategory::Break:
        break;
    }
    return sample.breakNotes;
}

// The running values one more judged note gives.
void addJudged(ProgressSample& running, ProgressNoteCategory category, double time)
{
    // Both build and sampleAt add notes through this function, so a replay repeats the same
    // additions in the same order and reaches the same doubles.
    const CategoryValues& values = kValues[static_cast<int>(category)];
    counterOf(running, category) += 1;
    running.all += 1;
    running.score += values.awarded;
    running.weight += values.weight;
    running.time = time;
}

} // namespace

void PreviewProgressStatsCache::build(const QList<TimelineNoteMarker>& notes)
{
    // Everything below accumulates, so a second build without this reset would add to the previous
    // chart's figures.
    m_totals = {};
    m_times.clear();
    m_categories.clear();
    m_checkpoints.clear();
    m_baseScoreTotal = 0.0;
    m_weightTotal = 0.0;
    m_breakCount = 0;

    // One event a note, two for a slide with a star head of its own.
    QList<JudgeEvent> events;
    events.reserve(notes.size());
    const auto count = [&](double time, ProgressNoteCategory category) {
        const CategoryValues& values = kValues[static_cast<int>(category)];
        pairOf(m_totals, category).total += 1;
        m_totals.all.total += 1;
        events.append({ time, category });
        m_baseScoreTotal += values.base;
        m_weightTotal += values.weight;
        if (category == ProgressNoteCategory::Break)
            m_breakCount += 1;
    };

    QSet<QString> starHeads;
    for (const TimelineNoteMarker& note : notes) {
        // A note whose kind matches none of the branches adds no event and is missing from the
        // totals too.
        const auto is
            = [&](QLatin1StringView kind) { return note.kind.text().compare(kind, Qt::CaseInsensitive) == 0; };
        if (is("tap"_L1) || is("touch"_L1)) {
            const auto plain = is("tap"_L1) ? ProgressNoteCategory::Tap : ProgressNoteCategory::Touch;
            count(note.time, note.isBreak ? ProgressNoteCategory::Break : plain);
        } else if (is("hold"_L1) || is("touch_hold"_L1)) {
            // A hold is judged at its end; an end time before the start falls back to the start.
            count(std::max(note.time, note.endTime), note.isBreak ? ProgressNoteCategory::Break : ProgressNoteCategory::Hold);
        } else if (is("slide"_L1) || is("wifi"_L1)) {
            if (note.hasStarHead) {
                // Slides that share one star head count it once.
                const QString key = u"slide_head_star|%1|%2|%3|%4|%5"_s.arg(note.time, 0, 'f', 6)
                                        .arg(note.startPosition)
                                        .arg(note.sourceLine)
                                        .arg(note.sourceColumn)
                                        .arg(note.groupId);
                // Two slides with the same key give three events: one head and two bodies. The
                // first of them decides whether the head counts as a break.
                if (!starHeads.contains(key)) {
                    starHeads.insert(key);
                    count(note.time, note.breakHead ? ProgressNoteCategory::Break : ProgressNoteCategory::Tap);
                }
            }
            // The body is judged at its end. Without an end after the start, the later of start
            // and slideStartTime is used: time 10, endTime 10 and slideStartTime 10.5 give 10.5.
            const double bodyTime = note.endTime > note.time ? note.endTime : std::max(note.time, note.slideStartTime);
            count(bodyTime, note.breakBody ? ProgressNoteCategory::Break : ProgressNoteCategory::Slide);
        }
    }

    // Running values and the binary search in sampleAt both need time order. The sort is stable,
    // so events at the same time keep the order of the notes.
    std::stable_sort(events.begin(), events.end(), earlier);

    ProgressSample running;
    m_times.reserve(events.size());
    m_categories.reserve(events.size());
    // Rounded up: 130 events need 3 checkpoints, after events 0, 64 and 128.
    m_checkpoints.reserve((events.size() + kCheckpointStride - 1) / kCheckpointStride);
    for (const JudgeEvent& event : std::as_const(events)) {
        addJudged(running, event.category, event.time);
        // Tested before the append, while the size still equals this event's index. The checkpoint
        // therefore already includes the event itself.
        if (m_times.size() % kCheckpointStride == 0)
            m_checkpoints.append(running);
        m_times.append(event.time);
        m_categories.append(quint8(event.category));
    }
}

bool PreviewProgressStatsCache::sampleAt(double seconds, ProgressSample* sample) const
{
    const double limit = seconds + 0.000001;
    const auto after = std::upper_bound(m_times.cbegin(), m_times.cend(), limit);
    // Nothing is due yet, or the cache is empty; *sample is left untouched.
    if (after == m_times.cbegin())
        return false;
    // upper_bound points at the first event past the limit, so the one before it is the last
    // judged.
    const qsizetype last = after - m_times.cbegin() - 1;
    ProgressSample running = m_checkpoints.at(last / kCheckpointStride);
    // Starts just after the checkpoint's own event. For last = 130, checkpoint 2 covers events 0
    // to 128 and the loop adds 129 and 130; for last = 128 it adds nothing. At most 63 notes are
    // replayed.
    for (qsizetype k = last - last % kCheckpointStride + 1; k <= last; ++k)
        addJudged(running, ProgressNoteCategory(m_categories.at(k)), m_times.at(k));
    *sample = running;
    return true;
}

PreviewProgressStats PreviewProgressStatsCache::statsAt(double seconds) const
{
    PreviewProgressStats stats;
    stats.totalTap = m_totals.tap.total;
    stats.totalHold = m_totals.hold.total;
    stats.totalSlide = m_totals.slide.total;
    stats.totalTouch = m_totals.touch.total;
    stats.totalBreak = m_totals.breakNotes.total;
    stats.totalNotes = m_totals.all.total;
    // Each note is worth 3 points here, whatever its category.
    stats.dxScoreMax = 3 * stats.totalNotes;
    stats.breakTotal = m_breakCount;
    ProgressSample judged;
    // Before the first judgement the totals stand and the judged values and rates stay zero.
    if (!sampleAt(seconds, &judged))
        return stats;
    const ProgressSample* sample = &judged;
    stats.judgedTap = sample->tap;
    stats.judgedHold = sample->hold;
    stats.judgedSlide = sample->slide;
    stats.judgedTouch = sample->touch;
    stats.judgedBreak = sample->breakNotes;
    stats.combo = sample->tap + sample->hold + sample->slide + sample->touch + sample->breakNotes;
    stats.dxScore = 3 * stats.combo;
    stats.breaksJudged = sample->breakNotes; // every judged break is a break judged
    stats.finaleRate = m_baseScoreTotal > 0.0 ? sample->score / m_baseScoreTotal * 100.0 : 0.0;
    // The breaks add up to one percentage point between them: 1 of 4 judged gives 0.25.
    const double bonus = m_breakCount > 0 ? static_cast<double>(sample->breakNotes) / m_breakCount : 0.0;
    // The weight share reaches 100 and the bonus 1, hence 101 at the end. With one tap and one
    // break in the chart and only the break judged, it is 5 / 6 * 100 + 1, about 84.33.
    stats.deluxeRate = (m_weightTotal > 0.0 ? sample->weight / m_weightTotal * 100.0 : 0.0) + bonus;
    return stats;
}

} // namespace vorlane::preview::scene

namespace vorlane::preview {

NoteStatisticsCounts noteStatisticsAt(const scene::PreviewProgressStatsCache& cache, double seconds)
{
    // build fills only the total halves, so this copy starts with zero judged counts and can be
    // returned as it is before the first note.
    NoteStatisticsCounts counts = cache.totals();
    scene::ProgressSample judged;
    if (!cache.sampleAt(seconds, &judged))
        return counts;
    const scene::ProgressSample* sample = &judged;
    counts.tap.judged = sample->tap;
    counts.hold.judged = sample->hold;
    counts.slide.judged = sample->slide;
    counts.touch.judged = sample->touch;
    counts.breakNotes.judged = sample->breakNotes;
    counts.all.judged = sample->all;
    return counts;
}

} // namespace vorlane::preview
