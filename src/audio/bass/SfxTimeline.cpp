#include "audio/bass/SfxTimeline.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::preview_audio {

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kSameTime = 1e-6;

double finiteOr0(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

void appendSfxEvent(
    QList<SfxEvent>* events, double time, const QString& key, qint32 order = 1, qint32 span = -1, bool tail = false)
{
    if (!(time >= 0.0) || key.isEmpty())
        return;
    SfxEvent event;
    event.time = time;
    event.order = order;
    event.key = key;
    event.spanIndex = span;
    event.gain = 1.0;
    event.lead = key == u"answer"_s ? kFrame : 0.0;
    event.breakSlideTail = tail;
    events->append(event);
}

} // namespace

// Times compare as whole microseconds: a tolerance inside the comparison would
// not be a strict ordering (a run of events each under 1e-6 s apart), which the
// sort needs. Grouping still uses the tolerance from each group's first event.
bool sfxEventLess(const SfxEvent& a, const SfxEvent& b)
{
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
    events->reserve(notes.size() * 5);
    spans->reserve(notes.size());
    const double audio = finiteOr0(timing.audioOffsetSeconds);
    const double display = finiteOr0(timing.displayOffsetSeconds);
    const double judge = finiteOr0(timing.judgeOffsetSeconds);
    const double answer = finiteOr0(timing.answerOffsetSeconds);
    const auto A = [&](double x) { return std::max(0.0, x + audio - display + answer - kFrame); };
    const auto J = [&](double x) { return std::max(0.0, x + audio - display + judge - kFrame); };
    const auto R = [&](double x) { return std::max(0.0, x + audio); };

    for (const TimelineNoteMarker& note : notes) {
        const QString kind = note.kind.text().toLower();
        const bool slide = kind == u"slide"_s || kind == u"wifi"_s;
        if (!slide && !mineSoundsEnabled && note.mine)
            continue;
        const double t = note.time;
        const double e = note.endTime;
        if (kind == u"tap"_s) {
            appendSfxEvent(events, A(t), u"answer"_s);
            appendSfxEvent(events, J(t), note.isBreak ? u"judge_break"_s : u"judge"_s);
            if (note.isBreak)
                appendSfxEvent(events, J(t), u"break"_s);
            if (note.isEx)
                appendSfxEvent(events, J(t), u"ex"_s);
        } else if (kind == u"hold"_s) {
            appendSfxEvent(events, A(t), u"answer"_s);
            if (note.isBreak) {
                appendSfxEvent(events, J(t), u"judge_break"_s);
                appendSfxEvent(events, J(t), u"break"_s);
            }
            if (note.isEx)
                appendSfxEvent(events, J(t), u"ex"_s);
            if (!note.isBreak && !note.isEx)
                appendSfxEvent(events, J(t), u"judge"_s);
            if (t < e) {
                appendSfxEvent(events, A(e), u"answer"_s);
                if (!note.isBreak && !note.isEx)
                    appendSfxEvent(events, J(e), u"judge"_s);
            }
        } else if (kind == u"touch"_s) {
            appendSfxEvent(events, A(t), u"answer"_s);
            appendSfxEvent(events, J(t), note.isBreak ? u"judge_break"_s : u"touch"_s);
            if (note.firework)
                appendSfxEvent(events, R(t), u"firework"_s);
        } else if (kind == u"touch_hold"_s) {
            appendSfxEvent(events, A(t), u"answer"_s);
            appendSfxEvent(events, J(t), note.isBreak ? u"judge_break"_s : u"touch"_s);
            if (note.firework && e >= 0.0)
                appendSfxEvent(events, R(e), u"firework"_s);
            if (t < e) {
                appendSfxEvent(events, A(e), u"answer"_s);
                if (R(t) < R(e)) {
                    const qint32 index = qint32(spans->size());
                    spans->append(TouchHoldSpan { R(t), R(e) });
                    appendSfxEvent(events, R(t), u"touchhold_start"_s, 0, index);
                    appendSfxEvent(events, R(e), u"touchhold_stop"_s, 2, index);
                }
            }
        } else if (slide) {
            if (note.hasStarHead && (mineSoundsEnabled || !note.mineHead)) {
                appendSfxEvent(events, A(t), u"answer"_s);
                appendSfxEvent(events, J(t), note.breakHead ? u"judge_break"_s : u"judge"_s);
                if (note.breakHead)
                    appendSfxEvent(events, J(t), u"break"_s);
                if (note.exHead)
                    appendSfxEvent(events, J(t), u"ex"_s);
            }
            if (mineSoundsEnabled || !note.mineBody) {
                const double s = note.slideStartTime >= 0.0 ? note.slideStartTime : t;
                appendSfxEvent(events, R(s), note.breakBody ? u"break_slide_start"_s : u"slide"_s);
                if (note.breakBody && e > s) {
                    appendSfxEvent(events, R(e), u"break"_s, 1, -1, true);
                    appendSfxEvent(events, R(e), u"judge_break_slide"_s);
                }
            }
        }
    }
    std::sort(events->begin(), events->end(), sfxEventLess);
}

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
    QList<SfxEventGroup> groups;
    qsizetype i = 0;
    while (i < events.size()) {
        qsizetype j = i + 1;
        while (j < events.size() && std::abs(events.at(j).time - events.at(i).time) <= kSameTime)
            ++j;
        SfxEventGroup group;
        group.time = events.at(i).time;
        group.events.reserve(j - i);
        for (qsizetype k = i; k < j; ++k) {
            const SfxEvent& event = events.at(k);
            if (breakSlideTailCheerMuted && event.breakSlideTail)
                continue;
            const QString key = event.breakSlideTail ? u"break_slide_tail_break"_s : event.key;
            if (isEventSfxKey(key))
                mergeSfxHit(&group.hits, key, event.gain, event.lead);
            else
                group.events.append(event);
        }
        groups.append(group);
        i = j;
    }
    return groups;
}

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
