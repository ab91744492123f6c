/*
 * Turns a chart's notes into a sorted list of sound events, and folds events that fall together
 * into groups with equal one-shot sounds merged. buildSfxEvents walks the notes twice through
 * visitNoteSounds, to count and then to fill, and sorts the result. SfxSchedule needs that sorted
 * list and packs the groups into flat lists; buildSfxGroups unpacks the same schedule into
 * separate groups, so both forms agree. Touch-hold starts and stops are not merged: they stay
 * whole events that point into the span list.
 */
#include "audio/bass/SfxTimeline.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::preview_audio {

namespace {

// Answer and judge sounds are placed this much early: without offsets a note at 1 s sounds at
// about 0.98333 s.
constexpr double kFrame = 1.0 / 60.0;
constexpr double kSameTime = 1e-6;

// A NaN offset would otherwise turn each time built with it into 0, since std::max(0.0, NaN) gives
// 0.0, and pile those sounds up at the start.
double finiteOr0(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// Calls sound(time, key, order, span, tail) for every sound of the notes, in
// note order, and span(start, stop) for every touch-hold span, which answers
// the span's index. A sound before 0 s or without a key is left out.
template <typename Sound, typename Span>
void visitNoteSounds(const QList<TimelineNoteMarker>& notes, const vorlane::TimingOffsets& timing,
    bool mineSoundsEnabled, Sound&& sound, Span&& span)
{
    const double audio = finiteOr0(timing.audioOffsetSeconds);
    const double display = finiteOr0(timing.displayOffsetSeconds);
    const double judge = finiteOr0(timing.judgeOffsetSeconds);
    const double answer = finiteOr0(timing.answerOffsetSeconds);
    // The clamp keeps notes at the very start audible: without offsets a note at 0.01 s would come
    // to about -0.0067 s and is held at 0.
    const auto A = [&](double x) { return std::max(0.0, x + audio - display + answer - kFrame); };
    const auto J = [&](double x) { return std::max(0.0, x + audio - display + judge - kFrame); };
    const auto R = [&](double x) { return std::max(0.0, x + audio); };
    const auto add = [&sound](double time, const QString& key, qint32 order = 1, qint32 index = -1, bool tail = false) {
        if (time >= 0.0 && !key.isEmpty())
            sound(time, key, order, index, tail);
    };

    for (const TimelineNoteMarker& note : notes) {
        const QString kind = note.kind.text().toLower();
        const bool slide = kind == u"slide"_s || kind == u"wifi"_s;
        // A mined note is silent as a whole, but a slide is let through because its head and body
        // carry mine flags of their own, tested below.
        if (!slide && !mineSoundsEnabled && note.mine)
            continue;
        const double t = note.time;
        const double e = note.endTime;
        if (kind == u"tap"_s) {
            add(A(t), u"answer"_s);
            add(J(t), note.isBreak ? u"judge_break"_s : u"judge"_s);
            if (note.isBreak)
                add(J(t), u"break"_s);
            if (note.isEx)
                add(J(t), u"ex"_s);
        } else if (kind == u"hold"_s) {
            add(A(t), u"answer"_s);
            if (note.isBreak) {
                add(J(t), u"judge_break"_s);
                add(J(t), u"break"_s);
            }
            if (note.isEx)
                add(J(t), u"ex"_s);
            // Unlike a tap, a hold that is ex but not break plays ex in place of judge, and has no
            // judge at its end either.
            if (!note.isBreak && !note.isEx)
                add(J(t), u"judge"_s);
            if (t < e) {
                add(A(e), u"answer"_s);
                if (!note.isBreak && !note.isEx)
                    add(J(e), u"judge"_s);
            }
        } else if (kind == u"touch"_s) {
            add(A(t), u"answer"_s);
            add(J(t), note.isBreak ? u"judge_break"_s : u"touch"_s);
            if (note.firework)
                add(R(t), u"firework"_s);
        } else if (kind == u"touch_hold"_s) {
            add(A(t), u"answer"_s);
            add(J(t), note.isBreak ? u"judge_break"_s : u"touch"_s);
            // The firework belongs to the end of the hold. R can raise a negative end to 0, so
            // without this test it could go off at the chart's start.
            if (note.firework && e >= 0.0)
                add(R(e), u"firework"_s);
            if (t < e) {
                add(A(e), u"answer"_s);
                // Tested again after the offset: with an audio offset of -2 s, a hold from 1 s to
                // 1.5 s has both ends clamped to 0 and makes no span.
                if (R(t) < R(e)) {
                    const qint32 index = span(R(t), R(e));
                    // The orders 0 and 2 put a start ahead of the one-shots at its time and a stop
                    // behind them; both carry the index that span has just returned.
                    add(R(t), u"touchhold_start"_s, 0, index);
                    add(R(e), u"touchhold_stop"_s, 2, index);
                }
            }
        } else if (slide) {
            if (note.hasStarHead && (mineSoundsEnabled || !note.mineHead)) {
                add(A(t), u"answer"_s);
                add(J(t), note.breakHead ? u"judge_break"_s : u"judge"_s);
                if (note.breakHead)
                    add(J(t), u"break"_s);
                if (note.exHead)
                    add(J(t), u"ex"_s);
            }
            if (mineSoundsEnabled || !note.mineBody) {
                const double s = note.slideStartTime >= 0.0 ? note.slideStartTime : t;
                add(R(s), note.breakBody ? u"break_slide_start"_s : u"slide"_s);
                if (note.breakBody && e > s) {
                    // The tail flag sets this break apart from the others: a schedule can mute it
                    // or merge it under a key of its own, while the judge_break_slide beside it
                    // still sounds.
                    add(R(e), u"break"_s, 1, -1, true);
                    add(R(e), u"judge_break_slide"_s);
                }
            }
        }
    }
}

} // namespace

// Times compare as whole microseconds: a tolerance inside the comparison would
// not be a strict ordering (a run of events each under 1e-6 s apart), which the
// sort needs. Grouping still uses the tolerance from each group's first event.
bool sfxEventLess(const SfxEvent& a, const SfxEvent& b)
{
    // 1.0000004 s and 1.0 s both round to 1000000, so the order decides between them, and after it
    // the key.
    const double microA = std::round(a.time / kSameTime);
    const double microB = std::round(b.time / kSameTime);
    if (microA != microB)
        return microA < microB;
    if (a.order != b.order)
        return a.order < b.order;
    return a.key < b.key;
}

void buildSfxEvents(const QList<TimelineNoteMarker>& notes, const vorlane::TimingOffsets& timing,
    QList<SfxEvent>* events, QList<TouchHoldSpan>* spans, bool mineSoundsEnabled)
{
    if (events == nullptr || spans == nullptr)
        return;
    events->clear();
    spans->clear();
    // Counted first: a chart of a million notes makes a few sounds a note, and
    // a list reserved for the most a note can make held twice what it needs.
    qsizetype soundCount = 0;
    qint32 spanCount = 0;
    // Both walks see the same input, so the counts match what the second one appends.
    visitNoteSounds(
        notes, timing, mineSoundsEnabled, [&](double, const QString&, qint32, qint32, bool) { ++soundCount; },
        [&](double, double) { return spanCount++; });
    events->reserve(soundCount);
    spans->reserve(spanCount);
    visitNoteSounds(
        notes, timing, mineSoundsEnabled,
        [events](double time, const QString& key, qint32 order, qint32 span, bool tail) {
            SfxEvent event;
            event.time = time;
            event.order = order;
            event.key = key;
            event.spanIndex = span;
            event.gain = 1.0;
            // Answer sounds carry as lead the one frame that A took off their time; the other keys
            // have none.
            event.lead = key == u"answer"_s ? kFrame : 0.0;
            event.breakSlideTail = tail;
            events->append(event);
        },
        [spans](double start, double stop) {
            spans->append(TouchHoldSpan { start, stop });
            return qint32(spans->size() - 1);
        });
    // Only the events are sorted. The spans stay in note order, since each spanIndex relies on
    // their places.
    std::sort(events->begin(), events->end(), sfxEventLess);
}

// Surrounding blanks and letter case do not matter. touchhold_start and touchhold_stop are not
// listed, which keeps them out of the merged hits.
bool isEventSfxKey(const QString& key)
{
    static const QStringList keys = { u"answer"_s, u"judge"_s, u"judge_break"_s, u"break"_s, u"slide"_s,
        u"break_slide_start"_s, u"break_slide_finish"_s, u"break_slide_tail_break"_s, u"judge_break_slide"_s, u"ex"_s,
        u"touch"_s, u"firework"_s };
    return keys.contains(key.trimmed().toLower());
}

void mergeSfxHit(QList<SfxGroupHit>* hits, const QString& key, double gain, double lead)
{
    if (hits == nullptr || key.isEmpty())
        return;
    gain = std::max(0.0, gain);
    lead = std::max(0.0, lead);
    for (SfxGroupHit& hit : *hits) {
        if (hit.key == key) {
            ++hit.count;
            hit.gain = std::max(hit.gain, gain);
            hit.lead = std::max(hit.lead, lead);
            return;
        }
    }
    hits->append(SfxGroupHit { key, 1, gain, lead });
}

QList<SfxEventGroup> buildSfxGroups(const QList<SfxEvent>& events, bool breakSlideTailCheerMuted)
{
    const SfxSchedule schedule(events, breakSlideTailCheerMuted);
    QList<SfxEventGroup> groups;
    groups.reserve(schedule.size());
    for (qsizetype i = 0; i < schedule.size(); ++i)
        groups.append(schedule.group(i));
    return groups;
}

// Two walks over the groups: the first counts what the lists take, the second
// fills them, so that no list grows past its size on the way.
SfxSchedule::SfxSchedule(const QList<SfxEvent>& events, bool breakSlideTailCheerMuted)
{
    // Each key's index among the one-shot keys, or -1 for another event; a
    // chart has a dozen keys, each looked up once.
    struct KnownKey {
        QString key;
        qint32 hitIndex = -1;
    };
    // Kept across both walks, so that the second finds each key with its index and m_keys is not
    // filled twice.
    QVarLengthArray<KnownKey, 16> known;
    const auto hitIndexOf = [&](const QString& key) {
        for (const KnownKey& entry : known) {
            if (entry.key == key)
                return entry.hitIndex;
        }
        qint32 index = -1;
        if (isEventSfxKey(key)) {
            index = qint32(m_keys.size());
            m_keys.append(key);
        }
        known.append({ key, index });
        return index;
    };
    const QString tailKey = u"break_slide_tail_break"_s;
    QVarLengthArray<Hit, 16> merged;
    qsizetype groupCount = 0;
    qsizetype hitCount = 0;
    qsizetype eventCount = 0;
    for (const bool filling : { false, true }) {
        if (filling) {
            m_groups.reserve(groupCount);
            m_hits.reserve(hitCount);
            m_events.reserve(eventCount);
        }
        qsizetype i = 0;
        while (i < events.size()) {
            qsizetype j = i + 1;
            // Measured from the group's first event, not from the previous one: events at 0, 0.8
            // and 1.6 microseconds make two groups, the third event starting its own.
            while (j < events.size() && std::abs(events.at(j).time - events.at(i).time) <= kSameTime)
                ++j;
            // Appended before the group's hits and events, so the current list sizes are where its
            // runs will begin.
            if (filling)
                m_groups.append({ events.at(i).time, qint32(m_hits.size()), qint32(m_events.size()) });
            merged.clear();
            for (qsizetype k = i; k < j; ++k) {
                const SfxEvent& event = events.at(k);
                // The group stays even when this leaves it empty; it then has a time and two empty
                // runs.
                if (breakSlideTailCheerMuted && event.breakSlideTail)
                    continue;
                // Under its own key the tail cheer is not merged with break hits at the same time,
                // and volumeForSfxKey gives it the break-slide level instead of the break level.
                const qint32 keyIndex = hitIndexOf(event.breakSlideTail ? tailKey : event.key);
                if (keyIndex < 0) {
                    if (filling)
                        m_events.append(event);
                    else
                        ++eventCount;
                    continue;
                }
                // As mergeSfxHit merges.
                const double gain = std::max(0.0, event.gain);
                const double lead = std::max(0.0, event.lead);
                auto same = std::find_if(
                    merged.begin(), merged.end(), [keyIndex](const Hit& hit) { return hit.keyIndex == keyIndex; });
                if (same == merged.end()) {
                    merged.append({ gain, lead, 1, keyIndex });
                } else {
                    ++same->count;
                    same->gain = std::max(same->gain, gain);
                    same->lead = std::max(same->lead, lead);
                }
            }
            if (filling) {
                for (const Hit& hit : merged)
                    m_hits.append(hit);
            } else {
                ++groupCount;
                hitCount += merged.size();
            }
            i = j;
        }
    }
}

// A run ends where the next group's begins, or at the end of the list for the last group: first
// hits of 0, 3 and 3 in a list of 5 give runs of 3, 0 and 2. The group must be below size(). The
// span views the schedule's own list, so it must not outlive the schedule.
std::span<const SfxSchedule::Hit> SfxSchedule::hits(qsizetype group) const
{
    const qsizetype first = m_groups.at(group).firstHit;
    const qsizetype end = group + 1 < m_groups.size() ? m_groups.at(group + 1).firstHit : m_hits.size();
    return std::span<const Hit>(m_hits.constData() + first, size_t(end - first));
}

std::span<const SfxEvent> SfxSchedule::events(qsizetype group) const
{
    const qsizetype first = m_groups.at(group).firstEvent;
    const qsizetype end = group + 1 < m_groups.size() ? m_groups.at(group + 1).firstEvent : m_events.size();
    return std::span<const SfxEvent>(m_events.constData() + first, size_t(end - first));
}

// Copies the runs out and resolves each key index to its text, so the result can outlive the
// schedule.
SfxEventGroup SfxSchedule::group(qsizetype index) const
{
    SfxEventGroup group;
    group.time = time(index);
    for (const SfxEvent& event : events(index))
        group.events.append(event);
    for (const Hit& hit : hits(index))
        group.hits.append(SfxGroupHit { key(hit), hit.count, hit.gain, hit.lead });
    return group;
}

// Just the global volume and the intro channel are held within 0 to 1; the other channels are
// multiplied in as stored. A global volume of 1.5 with an answer volume of 0.8 gives 0.8.
double volumeForSfxKey(const PreviewAudioSettings& levels, const QString& key)
{
    const QString k = key.trimmed().toLower();
    double factor = 0.0;
    if (k == u"answer"_s || k == u"clock"_s)
        factor = levels.answer_volume;
    else if (k == u"judge"_s)
        factor = levels.tap_volume;
    else if (k == u"judge_break"_s || k == u"break_touch"_s || k == u"break"_s)
        factor = levels.break_volume;
    else if (k == u"slide"_s)
        factor = levels.slide_volume;
    else if (k == u"break_slide_start"_s || k == u"break_slide"_s || k == u"break_slide_finish"_s
        || k == u"break_slide_tail_break"_s || k == u"judge_break_slide"_s)
        factor = levels.break_slide_volume;
    else if (k == u"ex"_s)
        factor = levels.ex_volume;
    else if (k == u"touch"_s || k == u"touchhold"_s)
        factor = levels.touch_volume;
    else if (k == u"firework"_s)
        factor = levels.firework_volume;
    else if (k == u"track_start"_s)
        factor = std::clamp(levels.intro_volume, 0.0, 1.0);
    else
        return 0.0;
    return std::min(std::max(levels.global_volume, 0.0), 1.0) * factor;
}

} // namespace vorlane::preview_audio
