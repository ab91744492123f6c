#include "core/chart/analysis/TriggerReplay.h"

#include "core/chart/analysis/JudgeClock.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/StageGeometry.h"
#include "core/chart/analysis/internal/AreaNumbers.h"
#include "core/chart/analysis/internal/FuzzyRuns.h"
#include "task/CancellationScope.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

bool slideStartInSpan(const TimelineNoteMarker& note)
{
    return !(note.time > note.slideStartTime + 0.000001) && !(note.slideStartTime > note.endTime + 0.000001);
}

// Sorts by merging the runs already in order (short ones sorted up to a
// small block first), looking for a cancel between steps rather than in every
// comparison. `less` must order without ties, so that the result is the one
// std::sort gives.
template <typename T, typename Less>
void sortPolling(std::vector<T>& items, Less less)
{
    constexpr std::size_t minRun = 64;
    const std::size_t n = items.size();
    const auto at = [&](std::size_t i) { return items.begin() + qsizetype(i); };
    std::vector<std::size_t> bounds { 0 };
    for (std::size_t b = 0; b < n;) {
        task::pollCancellation();
        std::size_t e = b + 1;
        while (e < n && less(items[e - 1], items[e]))
            ++e;
        if (e - b < minRun) {
            e = std::min(b + minRun, n);
            std::sort(at(b), at(e), less);
        }
        bounds.push_back(e);
        b = e;
    }
    std::vector<std::size_t> merged;
    while (bounds.size() > 2) {
        merged.assign(1, 0);
        for (std::size_t k = 0; k + 2 < bounds.size(); k += 2) {
            task::pollCancellation();
            std::inplace_merge(at(bounds[k]), at(bounds[k + 1]), at(bounds[k + 2]), less);
            merged.push_back(bounds[k + 2]);
        }
        if (bounds.size() % 2 == 0)
            merged.push_back(bounds.back());
        bounds.swap(merged);
    }
}

// A timing row as judge ticks, with its area's number when one was asked for.
struct PadSpan {
    qint32 row = 0;
    qint32 area = -1;
    qint64 startTick = 0;
    qint64 endTick = 0;
};

std::vector<PadSpan> padSpans(const MuriJudgeTimingRows& rows, internal::AreaNumbers* areas = nullptr)
{
    // The rows' area numbers as the caller's.
    std::vector<qint32> areaOf;
    if (areas) {
        for (const QString& name : rows.areaNames())
            areaOf.push_back(areas->numberOf(name));
    }
    std::vector<PadSpan> spans;
    spans.reserve(std::size_t(rows.size()));
    for (qint32 r = 0; r < rows.size(); ++r) {
        task::pollCancellation();
        const double start = rows.start(r);
        const double end = rows.end(r);
        // Rows starting beyond the judge clock give no trigger; later ends are cut.
        if (!tickFits(start) || std::isnan(end))
            continue;
        const qint64 startTick = tickAtOrAfter(start);
        const qint64 endTick = tickAtOrAfter(std::min(end, latestJudgeSeconds)) - 1;
        spans.push_back({ r, areas ? areaOf[std::size_t(rows.areaNumber(r))] : -1, startTick,
            std::max(startTick, endTick) });
    }
    return spans;
}

// The note entries of rows' keys; a slide's rows follow each other, so the
// last row's entry is mostly the one wanted.
class RowRefs {
public:
    RowRefs(const MuriJudgeTimingRows& rows, const MuriNoteRefs& noteRefs) : m_rows(rows), m_noteRefs(noteRefs) { }

    const NoteRef& of(qint32 row)
    {
        if (m_last < 0 || !m_rows.sameSource(m_last, row)) {
            m_ref = m_noteRefs.value(m_rows.noteKey(row));
            m_last = row;
        }
        return m_ref;
    }

private:
    const MuriJudgeTimingRows& m_rows;
    const MuriNoteRefs& m_noteRefs;
    qint32 m_last = -1;
    NoteRef m_ref;
};

} // namespace

double slideHeadTriggerTime(const TimelineNoteMarker& note)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    if (!isSlideOrWifi(note) || !slideStartInSpan(note) || note.startAtSlideEnd)
        return nan;
    double d = 0.05;
    if (note.kind == u"slide"_s) {
        if (!note.slide().segmentPadEnterTimes().isEmpty() && !note.slide().segmentDurations.isEmpty()
            && !note.slide().segmentPadEnterTimes().constFirst().isEmpty())
            d = note.slide().segmentDurations.constFirst()
                * note.slide().segmentPadEnterTimes().constFirst().constFirst().t;
    } else if (!note.slide().wifiPadEnterTimes().isEmpty()) {
        d = std::max(note.endTime - note.slideStartTime, 0.0) * note.slide().wifiPadEnterTimes().constFirst().t;
    }
    if (std::isnan(d))
        d = 0.0;
    d = std::min(std::max(d, 0.0), 0.05);
    return note.slideStartTime + d;
}

MuriJudgeTimingRows::MuriJudgeTimingRows(
    const QList<TimelineNoteMarker>& notes, const QList<MuriJudgeAction>& actions, const QList<QString>* keys)
    : m_notes(&notes)
    , m_actions(&actions)
    , m_keys(keys)
{
}

void MuriJudgeTimingRows::append(qint32 source, const QString& area, double start, double end)
{
    if (area.isEmpty() || end + 1e-6 < start)
        return;
    m_rows.push_back({ start, std::max(start, end), source, m_areas.numberOf(area) });
}

void MuriJudgeTimingRows::appendNoteRow(qint32 note, const QString& area, double start, double end)
{
    append(note, area, start, end);
}

void MuriJudgeTimingRows::appendActionRow(qint32 action, const QString& area, double start, double end)
{
    append(-1 - action, area, start, end);
}

QString MuriJudgeTimingRows::noteKey(qsizetype r) const
{
    const qint32 source = m_rows[std::size_t(r)].source;
    return source >= 0 ? noteIdentityKeyAt(*m_notes, m_keys, source) : m_actions->at(-1 - source).key();
}

const QString& MuriJudgeTimingRows::kind(qsizetype r) const
{
    const qint32 source = m_rows[std::size_t(r)].source;
    return source >= 0 ? m_notes->at(source).kind : m_actions->at(-1 - source).kind();
}

QList<MuriPadOccupancy> buildPadOccupancies(const MuriJudgeTimingRows& rows, const MuriNoteRefs& noteRefs)
{
    const std::vector<PadSpan> spans = padSpans(rows);
    RowRefs refs(rows, noteRefs);
    QList<MuriPadOccupancy> records;
    records.reserve(qsizetype(spans.size()));
    for (const PadSpan& span : spans) {
        const NoteRef& ref = refs.of(span.row);
        records.append({ rows.area(span.row), span.startTick, span.endTick, rows.noteKey(span.row),
            rows.kind(span.row), ref.seq, ref.line, ref.column });
    }
    return records;
}

QList<MuriTriggerEvent> MuriTriggerTimeline::at(qint64 tick) const
{
    const auto first = std::lower_bound(events.cbegin(), events.cend(), tick,
        [](const MuriTriggerEvent& e, qint64 t) { return e.tick < t; });
    QList<MuriTriggerEvent> found;
    for (auto it = first; it != events.cend() && it->tick == tick; ++it)
        found.append(*it);
    return found;
}

namespace {

// Every write to a tick and area, in the order the passes make them (the
// slide heads, the slide starts, then the pads); the last write wins,
// except that a slide-start write yields to a stored trigger with a
// greater seq. Writes carry numbers only; the kept ones become events, and
// a write's seq is looked up when a fold or its event needs it.
enum TriggerSource : quint8 { SlideHead, SlideStart, Pad };
struct TriggerWrite {
    qint64 tick;
    qint32 source; // note index, or timing row index for a pad
    quint32 area : 30;
    quint32 type : 2; // a TriggerSource
};
static_assert(sizeof(TriggerWrite) == 16);

// The kept triggers as numbers, by tick and then area name, with the area
// names that turn one into an event.
struct TriggerWrites {
    std::vector<TriggerWrite> writes;
    QList<QString> areaNames;
    const MuriNoteRefs* noteRefs = nullptr;
};

TriggerWrites collectTriggerWrites(const QList<TimelineNoteMarker>& notes, const MuriJudgeTimingRows& rows,
    const MuriNoteRefs& noteRefs, const QList<QString>* keys)
{
    using Write = TriggerWrite;
    internal::AreaNumbers areas;
    std::array<qint32, 8> buttonArea;
    for (int p = 1; p <= 8; ++p)
        buttonArea[std::size_t(p - 1)] = areas.numberOf(simai::outerAreaName(p));
    // The heads and starts first, so that the list is sized once to them and
    // a pad write per row at most, instead of being moved to twice its room
    // while it fills; what is left over is given back after the pads.
    std::vector<Write> heads;
    std::vector<Write> starts;
    for (qint32 i = 0; i < notes.size(); ++i) {
        task::pollCancellation();
        const TimelineNoteMarker& note = notes.at(i);
        if (note.mine || note.mineBody || note.startPosition < 1 || note.startPosition > 8 || !isSlideOrWifi(note))
            continue;
        const qint32 area = buttonArea[std::size_t(note.startPosition - 1)];
        const double t = slideHeadTriggerTime(note);
        const bool head = tickFits(t);
        const bool start = slideStartInSpan(note) && tickFits(note.slideStartTime);
        if (!head && !start)
            continue;
        if (head)
            heads.push_back({ qint64(std::floor(t * judgeTickRate + 0.000001)) + 1, i, quint32(area), SlideHead });
        if (start)
            starts.push_back({ tickAtOrAfter(note.slideStartTime), i, quint32(area), SlideStart });
    }
    std::vector<Write> writes;
    writes.reserve(heads.size() + starts.size() + std::size_t(rows.size()));
    writes.insert(writes.end(), heads.begin(), heads.end());
    writes.insert(writes.end(), starts.begin(), starts.end());
    std::vector<Write>().swap(heads);
    std::vector<Write>().swap(starts);

    // Pad triggers: per area, sweep only the ticks where an occupancy starts
    // or ends; the area triggers when it goes from free to pressed. A row's
    // span in ticks is worked out where it is read (as padSpans gives it),
    // so that no copy of the rows is held beside them.
    std::vector<qint32> areaOf; // the rows' area numbers as the writes'
    for (const QString& name : rows.areaNames())
        areaOf.push_back(areas.numberOf(name));
    // Rows starting beyond the judge clock give no trigger; later ends are cut.
    const auto triggers = [&](qint32 r) { return tickFits(rows.start(r)) && !std::isnan(rows.end(r)); };
    const auto startTickOf = [&](qint32 r) { return tickAtOrAfter(rows.start(r)); };
    const auto endTickOf = [&](qint32 r) {
        return std::max(startTickOf(r), tickAtOrAfter(std::min(rows.end(r), latestJudgeSeconds)) - 1);
    };
    // The rows grouped by area (by counting), each group in row order.
    const std::size_t areaCount = std::size_t(areas.names().size());
    std::vector<qint32> areaStart(areaCount + 1, 0);
    for (qint32 r = 0; r < qint32(rows.size()); ++r) {
        task::pollCancellation();
        if (triggers(r))
            ++areaStart[std::size_t(areaOf[std::size_t(rows.areaNumber(r))]) + 1];
    }
    std::partial_sum(areaStart.begin(), areaStart.end(), areaStart.begin());
    std::vector<qint32> byArea(std::size_t(areaStart.back()));
    {
        std::vector<qint32> fill(areaStart.begin(), areaStart.end() - 1);
        for (qint32 r = 0; r < qint32(rows.size()); ++r) {
            if (triggers(r))
                byArea[std::size_t(fill[std::size_t(areaOf[std::size_t(rows.areaNumber(r))])]++)] = r;
        }
    }
    // A row's seq is needed only where rows start together on a free area.
    const auto rowSeq = [&](qint32 r) { return noteRefs.value(rows.noteKey(r)).seq; };
    // Per area, its rows by start tick and then row: the area goes from
    // free to pressed at a start beyond every earlier row's tick after its
    // last (a row ending just before another starts keeps it pressed), and
    // the rows starting there give the trigger with the greatest seq, the
    // first of them on a tie.
    using Change = std::pair<qint64, qint32>;
    std::vector<Change> startsAt;
    for (qint32 area = 0; area < qint32(areaCount); ++area) {
        task::pollCancellation();
        startsAt.clear();
        for (qint32 k = areaStart[std::size_t(area)]; k < areaStart[std::size_t(area) + 1]; ++k) {
            const qint32 r = byArea[std::size_t(k)];
            startsAt.push_back({ startTickOf(r), r });
        }
        if (!std::is_sorted(startsAt.begin(), startsAt.end()))
            sortPolling(startsAt, std::less<Change>());
        qint64 pressedUntil = 0; // the last pressed tick so far
        for (std::size_t s = 0; s < startsAt.size();) {
            task::pollCancellation();
            const qint64 tick = startsAt[s].first;
            const bool free = s == 0 || tick > pressedUntil + 1;
            const std::size_t first = s;
            for (; s < startsAt.size() && startsAt[s].first == tick; ++s)
                pressedUntil = std::max(pressedUntil, endTickOf(startsAt[s].second));
            if (!free)
                continue;
            qint32 best = startsAt[first].second;
            if (s - first > 1) {
                qint32 bestSeq = rowSeq(best);
                for (std::size_t k = first + 1; k < s; ++k) {
                    const qint32 seq = rowSeq(startsAt[k].second);
                    if (seq > bestSeq) {
                        best = startsAt[k].second;
                        bestSeq = seq;
                    }
                }
            }
            writes.push_back({ tick, best, quint32(area), Pad });
        }
    }
    // The writes name their rows; what found them goes before the sort, and
    // the room reserved for a pad write per row that the sweep did not fill.
    std::vector<qint32>().swap(byArea);
    std::vector<Change>().swap(startsAt);
    writes.shrink_to_fit();

    // Area ranks in text order; writes by tick, rank and pass order.
    const QList<QString>& names = areas.names();
    std::vector<qint32> rankOfArea(std::size_t(names.size()));
    {
        std::vector<qint32> byName(std::size_t(names.size()));
        std::iota(byName.begin(), byName.end(), 0);
        std::sort(byName.begin(), byName.end(), [&](qint32 a, qint32 b) { return names.at(a) < names.at(b); });
        for (std::size_t r = 0; r < byName.size(); ++r)
            rankOfArea[std::size_t(byName[r])] = qint32(r);
    }
    // By tick, then rank, equal ones in pass order: sorted in place, with a
    // buffer of half the writes instead of a sort key and an order for each.
    // Then each tick and area's writes are folded into the one kept.
    {
        task::SortCancelCheck check;
        std::stable_sort(writes.begin(), writes.end(), [&](const Write& a, const Write& b) {
            check();
            if (a.tick != b.tick)
                return a.tick < b.tick;
            return rankOfArea[std::size_t(a.area)] < rankOfArea[std::size_t(b.area)];
        });
    }
    // A pad's write counts as seq -1 here.
    const auto writeSeq = [&](const Write& write) {
        return write.type == Pad ? -1 : noteRefs.value(noteIdentityKeyAt(notes, keys, write.source)).seq;
    };
    std::size_t kept = 0;
    for (std::size_t w = 0; w < writes.size(); ++w) {
        task::pollCancellation();
        const Write& write = writes[w];
        if (kept > 0 && writes[kept - 1].tick == write.tick && writes[kept - 1].area == write.area) {
            if (write.type == SlideStart && writeSeq(writes[kept - 1]) > writeSeq(write))
                continue;
            writes[kept - 1] = write;
        } else {
            writes[kept++] = write;
        }
    }
    writes.resize(kept);
    writes.shrink_to_fit();
    return { std::move(writes), names, &noteRefs };
}

MuriTriggerEvent triggerEvent(const TriggerWrites& found, const TriggerWrite& write,
    const QList<TimelineNoteMarker>& notes, const MuriJudgeTimingRows& rows, const QList<QString>* keys)
{
    MuriTriggerEvent event;
    event.area = found.areaNames.at(write.area);
    event.tick = write.tick;
    event.time = tickToSeconds(write.tick);
    if (write.type == Pad) {
        event.noteKey = rows.noteKey(write.source);
        const NoteRef ref = found.noteRefs->value(event.noteKey);
        event.seq = ref.seq;
        event.kind = rows.kind(write.source);
        event.line = ref.line;
        event.column = ref.column;
    } else {
        const TimelineNoteMarker& note = notes.at(write.source);
        event.noteKey = noteIdentityKeyAt(notes, keys, write.source);
        event.seq = found.noteRefs->value(event.noteKey).seq;
        event.kind = note.kind;
        event.line = note.sourceLine;
        event.column = note.sourceColumn;
        event.fromSlideHead = write.type == SlideHead;
    }
    return event;
}

} // namespace

MuriTriggerTimeline buildTriggerTimeline(const QList<TimelineNoteMarker>& notes, const MuriJudgeTimingRows& rows,
    const MuriNoteRefs& noteRefs, const QList<QString>* keys)
{
    const TriggerWrites found = collectTriggerWrites(notes, rows, noteRefs, keys);
    MuriTriggerTimeline timeline;
    timeline.events.reserve(qsizetype(found.writes.size()));
    for (const TriggerWrite& write : found.writes) {
        task::pollCancellation();
        timeline.events.append(triggerEvent(found, write, notes, rows, keys));
    }
    return timeline;
}

QList<MuriJudgeUnit> buildJudgeOrder(const QList<MuriJudgeAction>& actions,
    const QList<MuriKeyedIndexes>& touchGroups, const QHash<qint32, qint32>* groupByAction)
{
    struct TouchUnit {
        qint32 sequence;
        qint32 actionIndex;
        qint32 touchGroupIndex;
    };
    // Per action whether a touch group holds it, read off the map once.
    std::vector<bool> memberOfGroup(std::size_t(actions.size()), false);
    if (groupByAction) {
        for (auto it = groupByAction->cbegin(); it != groupByAction->cend(); ++it) {
            if (it.key() >= 0 && it.key() < actions.size())
                memberOfGroup[std::size_t(it.key())] = true;
        }
    }
    const auto inTouchGroup = [&](qint32 i) { return bool(memberOfGroup[std::size_t(i)]); };
    // Slot numbers: the rank of a group number among the distinct ones, by a
    // table when the numbers are small, else by sorting them.
    qint32 maxGroup = -1;
    qsizetype grouped = 0;
    for (const MuriJudgeAction& action : actions) {
        if (action.groupIndex >= 0) {
            maxGroup = std::max(maxGroup, action.groupIndex);
            ++grouped;
        }
    }
    for (const MuriKeyedIndexes& group : touchGroups) {
        if (group.groupIndex >= 0) {
            maxGroup = std::max(maxGroup, group.groupIndex);
            ++grouped;
        }
    }
    std::vector<qint32> slotByGroup;
    QList<qint32> groups;
    if (maxGroup >= 0 && qsizetype(maxGroup) <= 4 * grouped + 1024) {
        slotByGroup.assign(std::size_t(maxGroup) + 1, -1);
        for (const MuriJudgeAction& action : actions) {
            if (action.groupIndex >= 0)
                slotByGroup[std::size_t(action.groupIndex)] = 0;
        }
        for (const MuriKeyedIndexes& group : touchGroups) {
            if (group.groupIndex >= 0)
                slotByGroup[std::size_t(group.groupIndex)] = 0;
        }
        for (qint32& slot : slotByGroup) {
            if (slot < 0)
                continue;
            slot = qint32(groups.size());
            groups.append(0);
        }
    } else {
        groups.reserve(grouped);
        for (const MuriJudgeAction& action : actions) {
            if (action.groupIndex >= 0)
                groups.append(action.groupIndex);
        }
        for (const MuriKeyedIndexes& group : touchGroups) {
            if (group.groupIndex >= 0)
                groups.append(group.groupIndex);
        }
        std::sort(groups.begin(), groups.end());
        groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    }
    const auto slotOf = [&](qint32 group) {
        if (!slotByGroup.empty())
            return std::size_t(slotByGroup[std::size_t(group)]);
        return std::size_t(std::lower_bound(groups.cbegin(), groups.cend(), group) - groups.cbegin());
    };
    // Per slot its lowest sequence, and its plain and touch units as ranges
    // of two flat lists, each range in the order the units come.
    const std::size_t slotCount = std::size_t(groups.size());
    std::vector<qint32> firstSequence(slotCount, std::numeric_limits<qint32>::max());
    std::vector<qint32> actionSlot(std::size_t(actions.size()), -1);
    std::vector<qint32> plainStart(slotCount + 1, 0);
    std::vector<qint32> touchStart(slotCount + 1, 0);
    for (qint32 i = 0; i < actions.size(); ++i) {
        task::pollCancellation();
        const MuriJudgeAction& action = actions.at(i);
        if (action.groupIndex < 0)
            continue;
        const qint32 sequence = action.noteIndex >= 0 ? action.noteIndex : action.seq;
        const std::size_t slot = slotOf(action.groupIndex);
        firstSequence[slot] = std::min(firstSequence[slot], sequence);
        if (inTouchGroup(i))
            continue;
        actionSlot[std::size_t(i)] = qint32(slot);
        if (action.kind() == u"touch"_s)
            ++touchStart[slot + 1];
        else
            ++plainStart[slot + 1];
    }
    std::vector<qint32> groupSlot(std::size_t(touchGroups.size()), -1);
    for (qint32 g = 0; g < touchGroups.size(); ++g) {
        task::pollCancellation();
        const MuriKeyedIndexes& group = touchGroups.at(g);
        if (group.groupIndex < 0)
            continue;
        const std::size_t slot = slotOf(group.groupIndex);
        firstSequence[slot] = std::min(firstSequence[slot], group.seq);
        groupSlot[std::size_t(g)] = qint32(slot);
        ++touchStart[slot + 1];
    }
    std::partial_sum(plainStart.begin(), plainStart.end(), plainStart.begin());
    std::partial_sum(touchStart.begin(), touchStart.end(), touchStart.begin());
    std::vector<qint32> plain(std::size_t(plainStart.back()));
    std::vector<TouchUnit> touches(std::size_t(touchStart.back()));
    {
        std::vector<qint32> plainFill(plainStart.begin(), plainStart.end() - 1);
        std::vector<qint32> touchFill(touchStart.begin(), touchStart.end() - 1);
        for (qint32 i = 0; i < actions.size(); ++i) {
            const qint32 slot = actionSlot[std::size_t(i)];
            if (slot < 0)
                continue;
            const MuriJudgeAction& action = actions.at(i);
            if (action.kind() == u"touch"_s) {
                const qint32 sequence = action.noteIndex >= 0 ? action.noteIndex : action.seq;
                touches[std::size_t(touchFill[std::size_t(slot)]++)] = { sequence, i, -1 };
            } else {
                plain[std::size_t(plainFill[std::size_t(slot)]++)] = i;
            }
        }
        for (qint32 g = 0; g < touchGroups.size(); ++g) {
            const qint32 slot = groupSlot[std::size_t(g)];
            if (slot >= 0)
                touches[std::size_t(touchFill[std::size_t(slot)]++)] = { touchGroups.at(g).seq, -1, g };
        }
    }
    // The slots by their lowest sequence (slot numbers follow the group numbers).
    QList<qint32> slotOrder(groups.size());
    std::iota(slotOrder.begin(), slotOrder.end(), 0);
    const auto bySequence
        = [&](qint32 a, qint32 b) { return firstSequence[std::size_t(a)] < firstSequence[std::size_t(b)]; };
    // Strictly ascending sequences are the one order a sort could give.
    if (std::adjacent_find(std::as_const(slotOrder).begin(), std::as_const(slotOrder).end(),
            [&](qint32 a, qint32 b) { return !bySequence(a, b); })
        != std::as_const(slotOrder).end()) {
        std::sort(slotOrder.begin(), slotOrder.end(), [&](qint32 a, qint32 b) {
            task::pollCancellation();
            return bySequence(a, b);
        });
    }
    QList<MuriJudgeUnit> order;
    order.reserve(actions.size());
    const auto byNoteIndex = [&](qint32 a, qint32 b) { return actions.at(a).noteIndex < actions.at(b).noteIndex; };
    // A slot holds a few units, so a cancel is looked for once per slot.
    for (qint32 k : std::as_const(slotOrder)) {
        task::pollCancellation();
        const std::size_t slot = std::size_t(k);
        const auto units = plain.begin() + plainStart[slot];
        const auto unitsEnd = plain.begin() + plainStart[slot + 1];
        std::sort(units, unitsEnd, byNoteIndex);
        for (auto i = units; i != unitsEnd; ++i)
            order.append({ qint32(order.size()), *i, -1 });
        const auto touchUnits = touches.begin() + touchStart[slot];
        const auto touchUnitsEnd = touches.begin() + touchStart[slot + 1];
        std::sort(touchUnits, touchUnitsEnd,
            [](const TouchUnit& a, const TouchUnit& b) { return a.sequence < b.sequence; });
        for (auto unit = touchUnits; unit != touchUnitsEnd; ++unit)
            order.append({ qint32(order.size()), unit->actionIndex, unit->touchGroupIndex });
    }
    QList<qint32> loose;
    for (qint32 i = 0; i < actions.size(); ++i) {
        task::pollCancellation();
        if (actions.at(i).groupIndex < 0 && !inTouchGroup(i))
            loose.append(i);
    }
    std::sort(loose.begin(), loose.end(), [&](qint32 a, qint32 b) {
        task::pollCancellation();
        return byNoteIndex(a, b);
    });
    for (qint32 i : std::as_const(loose))
        order.append({ qint32(order.size()), i, -1 });
    return order;
}

namespace {

// Judgements written into an outcome, by the times of its action.
template <typename Judged, typename Timed>
bool mayJudge(const Judged& judged, const Timed& action, double x)
{
    return !judged.judged && !(x - action.time < -action.tolerance - 1e-6);
}

template <typename Judged, typename Timed>
void markJudged(Judged& judged, const Timed& action, double x)
{
    judged.judgeTime = x;
    judged.judged = true;
    judged.outsideWindow = std::abs(x - action.time) > action.window() + 1e-6;
}

template <typename Judged, typename Timed>
void markTimedOut(Judged& judged, const Timed& action, double x)
{
    if (judged.judged || !(x - action.time > action.tolerance + 1e-6))
        return;
    judged.judgeTime = x;
    judged.judged = true;
    judged.outsideWindow = true;
    judged.missed = true;
}

// What a touch-group member judged along with its group keeps as its trigger.
MuriTriggerEvent ownTrigger(const MuriJudgeAction& action, double x)
{
    MuriTriggerEvent own;
    own.area = action.area();
    own.tick = 0;
    own.time = x;
    own.noteKey = action.key();
    own.kind = action.kind();
    own.seq = action.seq;
    own.line = action.sourceLine;
    own.column = action.sourceColumn;
    return own;
}

} // namespace

namespace {

// The times an action is judged by, copied out of the action so that the
// replay's loops read a small flat array; the window is read from the action
// when it is judged.
struct ActionTiming {
    double time;
    double tolerance;
    qint32 area; // among the actions' areas
    bool fits; // whether its times fit the judge clock; otherwise never activated
};

// A run of action or area numbers.
struct NumberSpan {
    const qint32* first = nullptr;
    const qint32* last = nullptr;
    const qint32* begin() const { return first; }
    const qint32* end() const { return last; }
};

// The trigger replay over `eventCount` triggers in tick order: `eventTick(e)`
// gives a trigger's tick, and `eventAreas(areaIds)` a function giving a
// trigger's area number among the actions' areas (-1 for none). The actions
// stay as they are; every outcome starts unjudged.
template <typename EventTick, typename EventAreas>
std::vector<MuriJudgeOutcome> replayEvents(const QList<MuriJudgeAction>& actions,
    const QList<MuriKeyedIndexes>& touchGroups, const QList<MuriJudgeUnit>& order, qsizetype eventCount,
    EventTick eventTick, EventAreas eventAreas)
{
    const std::size_t actionCount = std::size_t(actions.size());
    std::vector<MuriJudgeOutcome> outcomes(actionCount);
    // Areas as small numbers: the ones the actions press, then -1 for any other.
    internal::AreaNumbers areaIds;
    std::vector<ActionTiming> timing(actionCount);
    // The deadlines to visit besides the trigger ticks, in order.
    std::vector<qint64> deadlines;
    deadlines.reserve(actionCount);
    for (std::size_t i = 0; i < actionCount; ++i) {
        task::pollCancellation();
        const MuriJudgeAction& action = actions.at(qsizetype(i));
        const bool fits = tickFits(action.time) && tickFits(action.time + action.tolerance);
        timing[i] = { action.time, action.tolerance, areaIds.numberOf(action.area()), fits };
        if (fits)
            deadlines.push_back(action.deadlineTick());
    }
    if (!std::is_sorted(deadlines.begin(), deadlines.end()))
        sortPolling(deadlines, std::less<qint64>());
    deadlines.erase(std::unique(deadlines.begin(), deadlines.end()), deadlines.end());
    const auto eventArea = eventAreas(std::as_const(areaIds));

    // A single action's unit holds it and its area; a touch group's members
    // and their distinct areas are kept per group.
    const std::size_t groupCount = std::size_t(touchGroups.size());
    std::vector<qint32> groupMembers;
    std::vector<qint32> groupMemberEnd(groupCount + 1, 0);
    std::vector<qint32> groupAreas;
    std::vector<qint32> groupAreaEnd(groupCount + 1, 0);
    for (std::size_t g = 0; g < groupCount; ++g) {
        task::pollCancellation();
        const std::size_t first = groupMembers.size();
        for (qint32 member : touchGroups.at(qsizetype(g)).indexes) {
            if (member >= 0 && member < actions.size())
                groupMembers.push_back(member);
        }
        const std::size_t firstArea = groupAreas.size();
        for (std::size_t m = first; m < groupMembers.size(); ++m) {
            const qint32 area = timing[std::size_t(groupMembers[m])].area;
            if (std::find(groupAreas.begin() + qsizetype(firstArea), groupAreas.end(), area) == groupAreas.end())
                groupAreas.push_back(area);
        }
        groupMemberEnd[g + 1] = qint32(groupMembers.size());
        groupAreaEnd[g + 1] = qint32(groupAreas.size());
    }
    const auto membersOf = [&](qint32 p) -> NumberSpan {
        const MuriJudgeUnit& unit = order.at(p);
        if (unit.touchGroupIndex < 0) {
            const bool valid = unit.actionIndex >= 0 && unit.actionIndex < actions.size();
            return { &unit.actionIndex, &unit.actionIndex + (valid ? 1 : 0) };
        }
        if (unit.touchGroupIndex >= touchGroups.size())
            return {};
        const std::size_t g = std::size_t(unit.touchGroupIndex);
        return { groupMembers.data() + groupMemberEnd[g], groupMembers.data() + groupMemberEnd[g + 1] };
    };
    const auto areasOf = [&](qint32 p) -> NumberSpan {
        const MuriJudgeUnit& unit = order.at(p);
        if (unit.touchGroupIndex < 0) {
            if (unit.actionIndex < 0 || unit.actionIndex >= actions.size())
                return {};
            const qint32* area = &timing[std::size_t(unit.actionIndex)].area;
            return { area, area + 1 };
        }
        if (unit.touchGroupIndex >= touchGroups.size())
            return {};
        const std::size_t g = std::size_t(unit.touchGroupIndex);
        return { groupAreas.data() + groupAreaEnd[g], groupAreas.data() + groupAreaEnd[g + 1] };
    };
    // When a unit becomes active: its earliest fitting member's window opens.
    const auto activationTime = [&](qint32 p) {
        double start = std::numeric_limits<double>::infinity();
        for (qint32 m : membersOf(p)) {
            const ActionTiming& action = timing[std::size_t(m)];
            if (action.fits)
                start = std::min(start, action.time - action.tolerance - 1e-6);
        }
        return start;
    };
    // The units by activation time, then judge order.
    std::vector<qint32> activation(std::size_t(order.size()));
    std::iota(activation.begin(), activation.end(), 0);
    sortPolling(activation, [&](qint32 a, qint32 b) {
        const double ta = activationTime(a);
        const double tb = activationTime(b);
        return ta < tb || (!(tb < ta) && a < b);
    });

    // The active units and, per area, the units waiting for it, both in
    // ascending judge order.
    const auto insertSorted = [](std::vector<qint32>& list, qint32 p) {
        const auto at = std::lower_bound(list.begin(), list.end(), p);
        if (at == list.end() || *at != p)
            list.insert(at, p);
    };
    std::size_t next = 0;
    qsizetype nextEvent = 0;
    std::size_t nextDeadline = 0;
    std::vector<qint32> active;
    std::vector<std::vector<qint32>> waiting(std::size_t(areaIds.names().size()));
    // Every trigger tick and deadline once, in order.
    while (nextEvent < eventCount || nextDeadline < deadlines.size()) {
        task::pollCancellation();
        qint64 tick = 0;
        if (nextEvent < eventCount && (nextDeadline == deadlines.size() || eventTick(nextEvent) <= deadlines[nextDeadline]))
            tick = eventTick(nextEvent);
        else
            tick = deadlines[nextDeadline];
        if (nextDeadline < deadlines.size() && deadlines[nextDeadline] == tick)
            ++nextDeadline;
        const double x = tickToSeconds(tick);
        while (next < activation.size() && activationTime(activation[next]) <= x) {
            const qint32 p = activation[next++];
            insertSorted(active, p);
            for (qint32 area : areasOf(p))
                insertSorted(waiting[std::size_t(area)], p);
        }
        for (; nextEvent < eventCount && eventTick(nextEvent) == tick; ++nextEvent) {
            const qint32 area = eventArea(nextEvent);
            if (area < 0)
                continue;
            // The first waiting unit with a member of the area that may be
            // judged now takes the trigger.
            const auto takes = [&](qint32 p) {
                for (qint32 m : membersOf(p)) {
                    const std::size_t member = std::size_t(m);
                    MuriJudgeOutcome& outcome = outcomes[member];
                    if (timing[member].area != area || !mayJudge(outcome, timing[member], x))
                        continue;
                    markJudged(outcome, actions.at(m), x);
                    outcome.trigger = qint32(nextEvent);
                    return true;
                }
                return false;
            };
            for (qint32 p : waiting[std::size_t(area)]) {
                task::pollCancellation();
                if (takes(p))
                    break;
            }
        }
        std::size_t kept = 0;
        for (std::size_t a = 0; a < active.size(); ++a) {
            const qint32 p = active[a];
            const NumberSpan members = membersOf(p);
            // Members time out; a touch group judged far enough takes the rest along.
            int judged = 0;
            for (qint32 m : members) {
                MuriJudgeOutcome& outcome = outcomes[std::size_t(m)];
                markTimedOut(outcome, timing[std::size_t(m)], x);
                judged += outcome.judged ? 1 : 0;
            }
            // The share of a touch group that completes it; none for a single action.
            const qint32 group = order.at(p).touchGroupIndex;
            if (group >= 0 && group < touchGroups.size()
                && double(judged) + 1e-6 >= touchGroups.at(group).threshold) {
                for (qint32 m : members) {
                    MuriJudgeOutcome& outcome = outcomes[std::size_t(m)];
                    if (!mayJudge(outcome, timing[std::size_t(m)], x))
                        continue;
                    markJudged(outcome, actions.at(m), x);
                    outcome.trigger = MuriJudgeOutcome::byTouchGroup;
                }
            }
            const bool done = std::all_of(
                members.begin(), members.end(), [&](qint32 member) { return outcomes[std::size_t(member)].judged; });
            if (!done) {
                active[kept++] = p;
                continue;
            }
            for (qint32 area : areasOf(p)) {
                std::vector<qint32>& queue = waiting[std::size_t(area)];
                const auto at = std::lower_bound(queue.begin(), queue.end(), p);
                if (at != queue.end() && *at == p)
                    queue.erase(at);
            }
        }
        active.resize(kept);
    }
    return outcomes;
}

// The outcomes with the trigger of each action the replay judged; `judgedBy(i)`
// gives that of action i.
template <typename JudgedBy>
QList<MuriActionJudgement> judgementsOf(const std::vector<MuriJudgeOutcome>& outcomes, JudgedBy judgedBy)
{
    QList<MuriActionJudgement> judgements(qsizetype(outcomes.size()));
    for (qint32 i = 0; i < judgements.size(); ++i) {
        const MuriJudgeOutcome& outcome = outcomes[std::size_t(i)];
        MuriActionJudgement& judgement = judgements[i];
        static_cast<MuriJudgeOutcome&>(judgement) = outcome;
        if (outcome.trigger != MuriJudgeOutcome::noTrigger)
            judgement.judgedBy = judgedBy(i);
    }
    return judgements;
}

} // namespace

QList<MuriActionJudgement> replayTriggers(const QList<MuriJudgeAction>& actions,
    const QList<MuriKeyedIndexes>& touchGroups, const QList<MuriJudgeUnit>& order, const MuriTriggerTimeline& timeline)
{
    const QList<MuriTriggerEvent>& events = timeline.events;
    const std::vector<MuriJudgeOutcome> outcomes = replayEvents(
        actions, touchGroups, order, events.size(), [&](qsizetype e) { return events.at(e).tick; },
        [&](const internal::AreaNumbers& areaIds) {
            std::vector<qint32> areas(std::size_t(events.size()));
            for (qsizetype e = 0; e < events.size(); ++e)
                areas[std::size_t(e)] = areaIds.find(events.at(e).area);
            return [areas = std::move(areas)](qsizetype e) { return areas[std::size_t(e)]; };
        });
    return judgementsOf(outcomes, [&](qint32 i) {
        const MuriJudgeOutcome& outcome = outcomes[std::size_t(i)];
        return outcome.trigger >= 0 ? events.at(outcome.trigger) : ownTrigger(actions.at(i), outcome.judgeTime);
    });
}

struct MuriChartReplay::Triggers {
    TriggerWrites found;
    const QList<TimelineNoteMarker>& notes;
    const MuriJudgeTimingRows& rows;
    const QList<QString>* keys;
};

MuriChartReplay::MuriChartReplay(const QList<MuriJudgeAction>& actions, const QList<MuriKeyedIndexes>& touchGroups,
    const QList<MuriJudgeUnit>& order, const QList<TimelineNoteMarker>& notes, const MuriJudgeTimingRows& rows,
    const MuriNoteRefs& noteRefs, const QList<QString>* keys)
    : m_actions(actions)
    , m_triggers(std::make_unique<Triggers>(Triggers { collectTriggerWrites(notes, rows, noteRefs, keys), notes, rows, keys }))
{
    const std::vector<TriggerWrite>& writes = m_triggers->found.writes;
    const QList<QString>& names = m_triggers->found.areaNames;
    m_outcomes = replayEvents(
        actions, touchGroups, order, qsizetype(writes.size()), [&](qsizetype e) { return writes[std::size_t(e)].tick; },
        [&](const internal::AreaNumbers& areaIds) {
            std::vector<qint32> byName(std::size_t(names.size()));
            for (qsizetype k = 0; k < names.size(); ++k)
                byName[std::size_t(k)] = areaIds.find(names.at(k));
            return [&writes, byName = std::move(byName)](qsizetype e) {
                return byName[std::size_t(writes[std::size_t(e)].area)];
            };
        });
}

MuriChartReplay::~MuriChartReplay() = default;

MuriTriggerEvent MuriChartReplay::judgedBy(qint32 action) const
{
    const MuriJudgeOutcome& outcome = m_outcomes[std::size_t(action)];
    if (outcome.trigger >= 0) {
        const Triggers& t = *m_triggers;
        return triggerEvent(t.found, t.found.writes[std::size_t(outcome.trigger)], t.notes, t.rows, t.keys);
    }
    if (outcome.trigger == MuriJudgeOutcome::byTouchGroup)
        return ownTrigger(m_actions.at(action), outcome.judgeTime);
    return {};
}

QList<MuriActionJudgement> replayChartTriggers(const QList<MuriJudgeAction>& actions,
    const QList<MuriKeyedIndexes>& touchGroups, const QList<MuriJudgeUnit>& order,
    const QList<TimelineNoteMarker>& notes, const MuriJudgeTimingRows& rows, const MuriNoteRefs& noteRefs,
    const QList<QString>* keys)
{
    const MuriChartReplay replay(actions, touchGroups, order, notes, rows, noteRefs, keys);
    return judgementsOf(replay.outcomes(), [&](qint32 i) { return replay.judgedBy(i); });
}

} // namespace vorlane::muri
