/*
 * Turns a note list into time-ordered samples of running counts, so a query is one binary search.
 * The build first collects events and totals, then sorts the events, then adds them up one by one;
 * each sample holds the complete counts up to its event. Notes of an unrecognized kind enter
 * neither the totals nor the samples.
 */
#include "app/runtime/playback/transport/NoteProgressCounts.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

namespace {

enum Category { Tap, Hold, Slide, Touch, Break };

struct Event {
    double time = 0.0;
    Category category = Tap;
};

NoteCount& countOf(NoteStatistics& statistics, Category category)
{
    switch (category) {
    case Tap:
        return statistics.tap;
    case Hold:
        return statistics.hold;
    case Slide:
        return statistics.slide;
    case Touch:
        return statistics.touch;
    case Break:
        break;
    }
    return statistics.breakNotes;
}

// Equal within the relative tolerance of a fuzzy compare of t + 1.
bool sameTime(double a, double b)
{
    // Adding 1 keeps the tolerance usable near zero, where a purely relative one would shrink to
    // nothing.
    const double x = a + 1.0;
    const double y = b + 1.0;
    return std::abs(x - y) * 1e12 <= std::min(std::abs(x), std::abs(y));
}

} // namespace

NoteProgressCounts NoteProgressCounts::build(const QList<TimelineNoteMarker>& notes)
{
    NoteProgressCounts counts;
    QList<Event> events;
    // Two per note is the upper bound, as a slide can add a star head and a body.
    events.reserve(notes.size() * 2);
    QSet<QString> starHeads;
    // Raises the totals and appends the event together, so the soFar values of the last sample
    // equal the totals.
    const auto add = [&](double time, Category category) {
        countOf(counts.m_totals, category).total += 1;
        counts.m_totals.all.total += 1;
        events.append({ time, category });
    };
    for (const TimelineNoteMarker& note : notes) {
        const QString kind = note.kind.toLower();
        if (kind == "tap"_L1 || kind == "touch"_L1) {
            add(note.time, note.isBreak ? Break : (kind == "tap"_L1 ? Tap : Touch));
        } else if (kind == "hold"_L1 || kind == "touch_hold"_L1) {
            // A hold counts at its end, or at its start if the end lies earlier.
            add(std::max(note.time, note.endTime), note.isBreak ? Break : Hold);
        } else if (kind == "slide"_L1 || kind == "wifi"_L1) {
            if (note.hasStarHead) {
                const QString key = u"slide_head_star|%1|%2|%3|%4|%5"_s.arg(note.time, 0, 'f', 6)
                                        .arg(note.startPosition)
                                        .arg(note.sourceLine)
                                        .arg(note.sourceColumn)
                                        .arg(note.groupId);
                // The first slide with a given key decides whether the shared head counts as a
                // break or a tap.
                if (!starHeads.contains(key)) {
                    starHeads.insert(key);
                    add(note.time, note.breakHead ? Break : Tap);
                }
            }
            // Without an end after the start, the body counts at the later of note time and slide
            // start: time 2.0, end 2.0 and slide start 2.5 give 2.5.
            const double bodyTime = note.endTime > note.time ? note.endTime : std::max(note.time, note.slideStartTime);
            add(bodyTime, note.breakBody ? Break : Slide);
        }
    }
    std::stable_sort(events.begin(), events.end(),
        [](const Event& a, const Event& b) { return !sameTime(a.time, b.time) && a.time < b.time; });
    NoteStatistics running = counts.m_totals; // every soFar still 0
    counts.m_samples.reserve(events.size());
    for (const Event& event : events) {
        countOf(running, event.category).soFar += 1;
        running.all.soFar += 1;
        counts.m_samples.append({ event.time, running });
    }
    return counts;
}

NoteStatistics NoteProgressCounts::countsAt(double second) const
{
    const double limit = second + 1e-6;
    const auto after = std::upper_bound(m_samples.cbegin(), m_samples.cend(), limit,
        [](double value, const Sample& sample) { return sample.time > value; });
    // Before the first event, or with no events, m_totals is the right answer because its soFar
    // values are never raised.
    if (after == m_samples.cbegin())
        return m_totals;
    return std::prev(after)->running;
}

} // namespace vorlane::runtime
