#include "core/chart/analysis/MultiTouch.h"

#include "core/chart/analysis/FindingTexts.h"
#include "core/chart/analysis/JudgeClock.h"
#include "core/chart/analysis/NoteLabels.h"
#include "core/chart/analysis/StageGeometry.h"
#include "core/chart/analysis/internal/FreedAside.h"
#include "core/chart/analysis/internal/RunMerge.h"
#include "task/CancellationScope.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <tuple>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

constexpr double eps = 0.000001;

struct TickRange {
    qint64 first;
    qint64 end; // one past the last tick
};

// Sorts and joins overlapping or touching ranges.
void joinRanges(std::vector<TickRange>& ranges)
{
    // The ranges come nearly in order; ranges of one first tick join alike
    // in any order.
    internal::stableSortRuns(
        ranges.begin(), ranges.end(), [](const TickRange& a, const TickRange& b) { return a.first < b.first; });
    std::vector<TickRange> joined;
    for (const TickRange& range : ranges) {
        if (!joined.empty() && range.first <= joined.back().end)
            joined.back().end = std::max(joined.back().end, range.end);
        else
            joined.push_back(range);
    }
    ranges = std::move(joined);
}

// The ticks the walk has to visit. A tick at which at most two targets are
// sampled needs at most two hands, and two merged paths leave one, so it
// can find nothing; only its merged pairs (carried to the next tick while a
// path is in its tail) and the same-head pairs recorded on a slide's first
// tick reach other ticks. So the walk visits the ticks with three or more
// sampled targets and the first ticks of slides, each after a lead-in that
// starts at a tick where no path is in its tail: from there on the merged
// pairs no longer depend on the ticks skipped before.
std::vector<TickRange> ticksToVisit(const QList<MuriNoteTarget>& targets, const std::vector<char>& excluded,
    const std::vector<const TimelineNoteMarker*>& slideNotes, const std::vector<qint64>& reachingTicks)
{
    // The ticks at which targets start and stop being sampled; the starts
    // come in order with the targets.
    std::vector<qint64> starts;
    std::vector<qint64> ends;
    std::vector<TickRange> needed;
    std::vector<TickRange> tails;
    starts.reserve(std::size_t(targets.size()));
    ends.reserve(std::size_t(targets.size()));
    for (qsizetype i = 0; i < targets.size(); ++i) {
        task::pollCancellation();
        if (excluded[std::size_t(i)])
            continue;
        const MuriNoteTarget& target = targets.at(i);
        const qint64 first = reachingTicks[std::size_t(i)];
        const qint64 end = firstTickUnsampled(target.end);
        if (first < end) {
            starts.push_back(first);
            ends.push_back(end);
        }
        if (target.pathTarget != 0 && target.end > target.start + target.duration) {
            const qint64 tail = firstTickReaching(target.start + target.duration);
            if (tail < end)
                tails.push_back({ std::max(first, tail), end });
        }
        if (const TimelineNoteMarker* note = slideNotes[std::size_t(i)]) {
            if (std::abs(target.start - note->slideStartTime) <= eps) {
                const qint64 at = tickAtOrAfter(target.start);
                needed.push_back({ std::min(at, first), std::max(at, first) + 1 });
            }
        }
    }
    internal::stableSortRuns(starts.begin(), starts.end(), std::less<qint64>());
    // The ends come in no order; a long chart's sort takes milliseconds, so it
    // looks for a cancel.
    task::SortCancelCheck check;
    std::sort(ends.begin(), ends.end(), [&check](qint64 a, qint64 b) {
        check();
        return a < b;
    });
    int sampled = 0;
    constexpr qint64 none = std::numeric_limits<qint64>::max();
    for (std::size_t a = 0, b = 0; a < starts.size() || b < ends.size();) {
        const qint64 tick = std::min(a < starts.size() ? starts[a] : none, b < ends.size() ? ends[b] : none);
        const int before = sampled;
        for (; a < starts.size() && starts[a] == tick; ++a)
            ++sampled;
        for (; b < ends.size() && ends[b] == tick; ++b)
            --sampled;
        if (before < 3 && sampled >= 3)
            needed.push_back({ tick, tick });
        else if (before >= 3 && sampled < 3)
            needed.back().end = tick;
    }
    joinRanges(tails);
    for (TickRange& range : needed) {
        qint64 lead = range.first - 2;
        const auto inTail = std::upper_bound(tails.begin(), tails.end(), lead,
            [](qint64 tick, const TickRange& tail) { return tick < tail.first; });
        if (inTail != tails.begin() && lead < std::prev(inTail)->end)
            lead = std::prev(inTail)->first - 1;
        range.first = std::max<qint64>(0, lead);
    }
    joinRanges(needed);
    return needed;
}

// Whether two of the active targets are paths of one kind, the only targets
// that can merge.
bool hasMergeablePair(const QList<MuriNoteTarget>& targets, const std::vector<qint32>& active)
{
    for (std::size_t i = 0; i < active.size(); ++i) {
        const MuriNoteTarget& path = targets.at(active[i]);
        if (path.pathKindCode == 0)
            continue;
        for (std::size_t j = i + 1; j < active.size(); ++j) {
            if (samePathKind(path, targets.at(active[j])))
                return true;
        }
    }
    return false;
}

// The first tick after `n` at which two sampled paths of one kind could run
// together: a pair farther apart than the merge distance plus what both
// speeds can close stays apart until then. n + 1 when an active path was not
// sampled.
qint64 firstTickPathsCanMerge(const QList<MuriNoteTarget>& targets, const std::vector<qint32>& active,
    const std::vector<MuriTouchPoint>& points, PathSpeedBounds& speeds, qint64 n)
{
    const auto isPath = [&](qint32 index) { return targets.at(index).pathKindCode != 0; };
    if (std::count_if(active.cbegin(), active.cend(), isPath)
        != std::count_if(points.cbegin(), points.cend(), [&](const MuriTouchPoint& p) { return isPath(p.targetIndex); }))
        return n + 1;
    qint64 first = std::numeric_limits<qint64>::max();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const MuriNoteTarget& path = targets.at(points[i].targetIndex);
        if (path.pathKindCode == 0)
            continue;
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            if (!samePathKind(path, targets.at(points[j].targetIndex)))
                continue;
            const double d = pointDistance(points[i].position, points[j].position);
            const double gap = d - pathMergeDistance - 1e-6 * (1.0 + d);
            if (!(gap > 0.0))
                return n + 1;
            const double closing = speeds.of(points[i].targetIndex) + speeds.of(points[j].targetIndex);
            if (!(closing > 0.0))
                continue;
            const double ticks = gap * judgeTickRate / closing * (1.0 - 1e-9);
            if (!(ticks < ticksPastTheClock))
                continue;
            first = std::min(first, n + qint64(std::floor(ticks)) + 1);
            if (first == n + 1)
                return first;
        }
    }
    return first;
}

// Key numbers in first-use order, each kept as where its text is: a slot of
// the notes' key index, or a text of its own for a key the index does not
// hold (targets not built from the notes). Keys reading the same share a
// number, as the index leads equal texts to one slot.
class KeyNumbers {
public:
    explicit KeyNumbers(const MuriNoteKeyIndex* index)
        : m_index(index)
    {
        if (m_index)
            m_ofDense.assign(std::size_t(m_index->denseSlotCount()), -1);
    }

    // The number of the key at `slot` of the index, given the first time.
    qint32 ofSlot(qint32 slot)
    {
        qint32& id = m_ofDense[std::size_t(m_index->denseSlot(slot))];
        if (id < 0) {
            id = qint32(m_where.size());
            m_where.push_back(slot);
        }
        return id;
    }
    // The number of a key told by its text.
    qint32 ofText(const QString& key)
    {
        const qint32 slot = m_index ? m_index->slotOf(key) : -1;
        if (slot >= 0)
            return ofSlot(slot);
        auto it = m_ownIds.constFind(key);
        if (it == m_ownIds.constEnd()) {
            it = m_ownIds.insert(key, qint32(m_where.size()));
            m_where.push_back(-1 - qint32(m_ownTexts.size()));
            m_ownTexts.append(key);
        }
        return it.value();
    }
    qsizetype size() const { return qsizetype(m_where.size()); }
    // The index slot of a number, or -1 for a text of its own.
    qint32 slotOfNumber(qint32 id) const { return std::max(m_where[std::size_t(id)], qint32(-1)); }
    QString text(qint32 id) const
    {
        const qint32 where = m_where[std::size_t(id)];
        if (where < 0)
            return m_ownTexts.at(-1 - where);
        return where % 2 == 0 ? m_index->identityKeyAt(where) : m_index->starKeyAt(where);
    }

private:
    const MuriNoteKeyIndex* m_index = nullptr;
    std::vector<qint32> m_ofDense; // by the index's dense slot, -1 until numbered
    std::vector<qint32> m_where; // by number: the slot, or -1 - the own text
    QHash<QString, qint32> m_ownIds;
    QList<QString> m_ownTexts;
};

// Finding numbers of lists of key numbers, where lists whose keys joined
// with '|' read the same share a number, without building the joined text:
// a polynomial hash of it, composed from each key's own, picks the lists to
// compare, and only lists of other numbers are compared as text.
class FindingNumbers {
public:
    // `keys` may grow while in use.
    explicit FindingNumbers(const KeyNumbers& keys)
        : keys_(keys)
    {
    }

    // The number of the list; a list reading like no earlier one gets the next.
    qint32 numberOf(const QList<qint32>& ids)
    {
        quint64 hash = 0;
        for (qsizetype k = 0; k < ids.size(); ++k) {
            if (k > 0)
                hash = hash * base + u'|';
            const KeyHash& key = keyHash(ids.at(k));
            hash = hash * key.power + key.hash;
        }
        Slot* slot = &slotOf(hash);
        const qint32 head = slot->head;
        qint32 number = -1;
        if (head >= 0) {
            for (qint32 e = head; e >= 0; e = entries_[std::size_t(e)].next) {
                if (std::ranges::equal(idsOf(entries_[std::size_t(e)]), ids))
                    return entries_[std::size_t(e)].number;
            }
            const QString text = joined(std::span<const qint32>(ids.constData(), ids.size()));
            for (qint32 e = head; e >= 0 && number < 0; e = entries_[std::size_t(e)].next) {
                if (joined(idsOf(entries_[std::size_t(e)])) == text)
                    number = entries_[std::size_t(e)].number;
            }
        } else {
            if ((used_ + 1) * 2 > slots_.size()) {
                grow();
                slot = &slotOf(hash);
            }
            slot->hash = hash;
            ++used_;
        }
        if (number < 0)
            number = count_++;
        const qint32 next = head;
        slot->head = qint32(entries_.size());
        entries_.push_back({ quint32(ids_.size()), quint32(ids.size()), number, next });
        ids_.insert(ids_.end(), ids.cbegin(), ids.cend());
        return number;
    }

private:
    static constexpr quint64 base = 1099511628211ull;

    struct KeyHash {
        quint64 hash = 0;
        quint64 power = 0; // base to the key's length; 0 until measured
    };
    struct Entry {
        quint32 first; // into ids_
        quint32 count;
        qint32 number;
        qint32 next; // earlier entry of the same hash, or -1
    };

    const KeyHash& keyHash(qint32 id)
    {
        if (hashes_.size() <= std::size_t(id))
            hashes_.resize(std::size_t(keys_.size()));
        KeyHash& key = hashes_[std::size_t(id)];
        if (key.power == 0) {
            // Four characters a step, so that the products do not wait on
            // each other; the value is that of one character at a time.
            constexpr quint64 base2 = base * base;
            constexpr quint64 base3 = base2 * base;
            constexpr quint64 base4 = base3 * base;
            const QString text = keys_.text(id);
            const char16_t* c = reinterpret_cast<const char16_t*>(text.constData());
            const qsizetype size = text.size();
            quint64 hash = 0;
            quint64 power = 1;
            qsizetype k = 0;
            for (; k + 4 <= size; k += 4) {
                hash = hash * base4 + c[k] * base3 + c[k + 1] * base2 + c[k + 2] * base + c[k + 3];
                power *= base4;
            }
            for (; k < size; ++k) {
                hash = hash * base + c[k];
                power *= base;
            }
            key.hash = hash;
            key.power = power;
        }
        return key;
    }

    std::span<const qint32> idsOf(const Entry& entry) const
    {
        return std::span<const qint32>(ids_.data() + entry.first, entry.count);
    }

    QString joined(std::span<const qint32> ids) const
    {
        QString text;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            if (k > 0)
                text += u'|';
            text += keys_.text(ids[k]);
        }
        return text;
    }

    const KeyNumbers& keys_;
    std::vector<KeyHash> hashes_;
    // The latest entry of each hash, in one open-addressed table that is at
    // most half full, so that a long chart's findings do not each allocate.
    struct Slot {
        quint64 hash = 0;
        qint32 head = -1; // -1 for an empty slot
    };

    // The slot holding `hash`, or the empty one where it belongs.
    Slot& slotOf(quint64 hash)
    {
        if (slots_.empty())
            slots_.resize(1024);
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = std::size_t((hash * 0x9e3779b97f4a7c15ull) >> 32) & mask;
        while (slots_[i].head >= 0 && slots_[i].hash != hash)
            i = (i + 1) & mask;
        return slots_[i];
    }

    void grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.head >= 0)
                slotOf(slot.hash) = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    std::vector<Entry> entries_;
    std::vector<qint32> ids_;
    qint32 count_ = 0;
};

// The labels of a finding's entries (target, label number) joined with ", "
// (as QStringList::join does) into `text`, `length` characters; the buffer is
// reused from finding to finding.
void joinLabelsInto(QString& text, const std::vector<QString>& labels, std::span<const qint32> entries,
    qsizetype length)
{
    text.resize(entries.empty() ? 0 : length);
    QChar* out = text.data();
    for (std::size_t k = 0; k < entries.size(); k += 2) {
        if (k > 0) {
            *out++ = u',';
            *out++ = u' ';
        }
        const QString& label = labels[std::size_t(entries[k + 1])];
        out = std::copy(label.cbegin(), label.cend(), out);
    }
}

} // namespace

struct MuriMultiTouchFindings::Data {
    // A finding as the walk found it. Its marker is written once the walk
    // has ended: a finding that a later tick raises is written once, and
    // each label it shows is made once.
    struct Finding {
        qint64 tick = 0;
        // The targets named, in the order they are listed, from `first` in
        // `named`, and after each the target whose label it shows (during
        // the walk) or the label's number (once the walk has ended).
        quint32 first = 0;
        qint32 count = 0;
        qint8 severity = 0;
    };
    QList<MuriNoteTarget> targets; // the walk's, shared
    std::vector<Finding> pending; // in the order found
    std::vector<qint32> named;
    // Per label number, the target whose label it is: the texts are made
    // when the markers are written, from the notes and lookups below.
    std::vector<qint32> labelTargets;
    const QList<TimelineNoteMarker>* slotNotes = nullptr; // the notes when identity keys are told by slot
    MuriNotesByKey notesByKey;
    MuriHeadStarKeys headStarNoteKeys;
};

namespace {

using PendingFinding = MuriMultiTouchFindings::Data::Finding;

// What only the walk itself reads: freed before the markers are written.
struct WalkScratch {
    std::vector<bool> touchTargets;
    std::vector<char> excluded; // left out of the walk
    std::vector<qint32> active;
    MuriMergedPairs previousPairs;
    MuriMergedPairs currentPairs;
    QSet<quint64> sameHeadPairs; // key numbers of two slides, as mergedTargetPair orders their targets
    std::vector<qint32> involved;
    std::vector<MuriTouchPoint> points;
    std::vector<MuriContactGroup> groups;
    PathSpeedBounds pathSpeeds;
    PathRuns pathRuns;
    HeldMerging held;
    std::vector<qint64> reachingTicks; // firstTickReaching of each target's start
    std::vector<qint64> endingTicks; // firstTickEnding of each target's end
    std::vector<qint32> keyIdOf;
    std::vector<const TimelineNoteMarker*> slideNotes;
    std::vector<qint32> lastInvolved;
    QList<qint32> pendingOfFinding; // by finding number, -1 until one is pending
    QList<qint32> kept;
    QList<qint32> keptIds;
    // By key number, the target whose label the key shows. A label depends on
    // the target's key and kind only, so it is that of the first target of
    // the key a finding names, and again after one of another kind.
    std::vector<qint32> labelFromOfKey;
};

// The working state of one walk over the targets. A cancel leaves thousands
// of its entries to free, so it is handed to another thread then.
struct WalkState {
    std::unique_ptr<MuriMultiTouchFindings::Data> found = std::make_unique<MuriMultiTouchFindings::Data>();
    std::unique_ptr<WalkScratch> scratch = std::make_unique<WalkScratch>();
    std::optional<KeyNumbers> keyNumbers;
    std::vector<char> keyNamed;
    // Reads the key numbers; freed with the scratch.
    std::optional<FindingNumbers> findingNumbers;
};

// Whether the targets keyed by a note's identity key are told by their key
// slot: all targets were built from these notes, no two notes share an
// identity key, and none can read like a star-head key (slides sharing a
// head share that key, so those keys are still told by their text).
// `notesByKey` is that of the notes.
bool identityKeysBySlot(const QList<TimelineNoteMarker>& notes, const QList<MuriNoteTarget>& targets,
    const MuriNotesByKey& notesByKey)
{
    if (notesByKey.size() != notes.size())
        return false;
    for (const MuriNoteTarget& target : targets) {
        if (target.keySlot < 0 || target.keySlot / 2 >= notes.size())
            return false;
    }
    for (const TimelineNoteMarker& note : notes) {
        task::pollCancellation();
        if (note.kind.text().startsWith(u"slide_head_star"))
            return false;
    }
    return true;
}

// Numbers the labels the findings show, each once, in the findings'
// entries; the entries are copied out of the walk's list, which also holds
// those of findings raised later. `slotNotes` are the notes when identity
// keys are told by slot, else null.
void numberLabels(MuriMultiTouchFindings::Data& found, const QList<TimelineNoteMarker>* slotNotes,
    const MuriNotesByKey& notesByKey, const MuriHeadStarKeys& headStarNoteKeys)
{
    const QList<MuriNoteTarget>& targets = found.targets;
    std::size_t size = 0;
    for (const PendingFinding& finding : found.pending)
        size += std::size_t(finding.count) * 2;
    std::vector<qint32> named(size);
    std::vector<qint32> labelOf(std::size_t(targets.size()), -1);
    qint32 labelCount = 0;
    std::size_t at = 0;
    for (PendingFinding& finding : found.pending) {
        const qint32* from = found.named.data() + finding.first;
        finding.first = quint32(at);
        for (qint32 k = 0; k < finding.count; ++k) {
            named[at++] = from[2 * k];
            qint32& label = labelOf[std::size_t(from[2 * k + 1])];
            if (label < 0)
                label = labelCount++;
            named[at++] = label;
        }
    }
    found.named = std::move(named);
    found.labelTargets.resize(std::size_t(labelCount));
    for (qsizetype i = 0; i < targets.size(); ++i) {
        if (labelOf[std::size_t(i)] >= 0)
            found.labelTargets[std::size_t(labelOf[std::size_t(i)])] = qint32(i);
    }
    // The walk's list grew by doubling.
    found.pending.shrink_to_fit();
    found.slotNotes = slotNotes;
    found.notesByKey = notesByKey;
    found.headStarNoteKeys = headStarNoteKeys;
}

// The labels of the numbered targets, each made once.
std::vector<QString> makeLabels(const MuriMultiTouchFindings::Data& found)
{
    std::vector<QString> labels(found.labelTargets.size());
    for (std::size_t k = 0; k < labels.size(); ++k) {
        task::pollCancellation();
        const MuriNoteTarget& target = found.targets.at(found.labelTargets[k]);
        const TimelineNoteMarker* own
            = found.slotNotes && target.keySlot % 2 == 0 ? &found.slotNotes->at(target.keySlot / 2) : nullptr;
        labels[k] = own ? targetLabelOf(target, own, false)
                        : targetLabel(target, found.notesByKey, found.headStarNoteKeys);
    }
    return labels;
}

template <typename Points, typename Groups>
void groupContactsInto(const Points& points, const QList<MuriNoteTarget>& targets,
    const std::vector<bool>& touchTargets, Groups& groups)
{
    groups.clear();
    for (const MuriTouchPoint& point : points) {
        task::pollCancellation();
        const bool pointTarget = targets.at(point.targetIndex).pathTarget == 0;
        MuriContactGroup* found = nullptr;
        if (pointTarget) {
            for (MuriContactGroup& group : groups) {
                if (targets.at(group.first).pathTarget == 0
                    && distanceAtMost(group.point.position, point.position, 0.001)
                    && std::abs(group.point.radius - point.radius) <= 0.001) {
                    found = &group;
                    break;
                }
            }
        }
        if (!found) {
            groups.push_back({ point, point.targetIndex, false, false });
            found = &groups.back();
        }
        if (touchTargets[std::size_t(point.targetIndex)])
            found->touch = true;
        else
            found->nonTouch = true;
    }
}

} // namespace

bool isTouchKind(const QString& kind)
{
    // The kinds the lists hold are told without a call; other texts are read
    // trimmed and in any case.
    const auto is = [&kind](QStringView word) {
        return kind.size() == word.size()
            && std::equal(word.utf16(), word.utf16() + word.size(), reinterpret_cast<const char16_t*>(kind.constData()));
    };
    if (is(u"touch") || is(u"touch_hold") || is(u"touch_group"))
        return true;
    if (is(u"tap") || is(u"hold") || is(u"slide") || is(u"wifi"))
        return false;
    const QString word = kind.trimmed().toLower();
    return word == u"touch"_s || word == u"touch_hold"_s || word == u"touch_group"_s;
}

void groupContacts(const QList<MuriTouchPoint>& points, const QList<MuriNoteTarget>& targets,
    const std::vector<bool>& touchTargets, QList<MuriContactGroup>& groups)
{
    groupContactsInto(points, targets, touchTargets, groups);
}

MuriMultiTouchFindings::MuriMultiTouchFindings() = default;
MuriMultiTouchFindings::MuriMultiTouchFindings(std::unique_ptr<Data> data, MuriNoteKeyIndexPtr index,
    std::vector<bool> namedSlots, QSet<QString> namedTexts)
    : m_data(std::move(data))
    , m_index(std::move(index))
    , m_namedSlots(std::move(namedSlots))
    , m_namedTexts(std::move(namedTexts))
{
}
MuriMultiTouchFindings::~MuriMultiTouchFindings() = default;
MuriMultiTouchFindings::MuriMultiTouchFindings(MuriMultiTouchFindings&&) noexcept = default;
MuriMultiTouchFindings& MuriMultiTouchFindings::operator=(MuriMultiTouchFindings&&) noexcept = default;

bool MuriMultiTouchFindings::namesKey(const QString& key) const
{
    const qint32 slot = m_index ? m_index->slotOf(key) : -1;
    if (slot >= 0)
        return m_namedSlots[std::size_t(m_index->denseSlot(slot))];
    return m_namedTexts.contains(key);
}

qsizetype MuriMultiTouchFindings::size() const
{
    return m_data ? qsizetype(m_data->pending.size()) : 0;
}

void MuriMultiTouchFindings::appendMarkersTo(QList<runtime::ValidationMarker>& markers)
{
    const std::unique_ptr<Data> data = std::move(m_data);
    if (!data || data->pending.empty())
        return;
    const QList<MuriNoteTarget>& targets = data->targets;
    const std::vector<QString> labels = makeLabels(*data);
    QString joined;
    const qsizetype firstSlot = markers.size();
    // Exact-sized unless the caller reserved more: resizing alone would round
    // the list up to a power of two.
    markers.reserve(firstSlot + qsizetype(data->pending.size()));
    markers.resize(firstSlot + qsizetype(data->pending.size()));
    for (std::size_t f = 0; f < data->pending.size(); ++f) {
        task::pollCancellation();
        const PendingFinding& finding = data->pending[f];
        runtime::ValidationMarker& marker = markers[firstSlot + qsizetype(f)];
        const std::span<const qint32> entries(data->named.data() + finding.first, std::size_t(finding.count) * 2);
        qint32 anchor = entries[0];
        MuriSourceKey anchorKey = targetSourceKey(targets.at(anchor));
        qsizetype length = -2;
        for (std::size_t k = 0; k < entries.size(); k += 2) {
            const qint32 index = entries[k];
            const MuriSourceKey key = targetSourceKey(targets.at(index));
            if (isEarlierSource(key, anchorKey)) {
                anchor = index;
                anchorKey = key;
            }
            length += labels[std::size_t(entries[k + 1])].size() + 2;
        }
        const MuriNoteTarget& a = targets.at(anchor);
        marker.kind = MultiTouch;
        marker.severity = qint8(finding.severity);
        marker.time = tickToSeconds(finding.tick);
        marker.anchorTime = a.start;
        marker.line = a.line;
        marker.column = a.column;
        marker.noteKey = a.key();
        marker.textCode = MultiTouchFormed;
        // The sentence is made from the list when asked.
        joinLabelsInto(joined, labels, entries, length);
        marker.text.setNoteList(joined);
        marker.text.likelihood = finding.severity;
    }
}

void detectMultiTouch(const QList<TimelineNoteMarker>& notes, const QList<MuriJudgeAction>& actions,
    const QList<MuriKeyedIndexes>& touchGroups, const QHash<qint32, qint32>& groupByAction,
    const MuriNotesByKey& notesByKey, const MuriHeadStarKeys& headStarNoteKeys,
    const MuriAnalysisOptions& options, QList<runtime::ValidationMarker>* markers, QSet<QString>* multiTouchKeys,
    const QList<QString>* keys, const QList<MuriNoteTarget>* targets)
{
    if (!markers)
        return;
    findMultiTouch(notes, actions, touchGroups, groupByAction, notesByKey, headStarNoteKeys, options, multiTouchKeys,
        keys, targets)
        .appendMarkersTo(*markers);
}

MuriMultiTouchFindings findMultiTouch(const QList<TimelineNoteMarker>& notes, const QList<MuriJudgeAction>& actions,
    const QList<MuriKeyedIndexes>& touchGroups, const QHash<qint32, qint32>& groupByAction,
    const MuriNotesByKey& notesByKey, const MuriHeadStarKeys& headStarNoteKeys,
    const MuriAnalysisOptions& options, QSet<QString>* multiTouchKeys, const QList<QString>* keys,
    const QList<MuriNoteTarget>* built)
{
    internal::FreedAsideOnUnwind<WalkState> walk;
    QList<MuriNoteTarget>& targets = walk->found->targets;
    targets = built ? *built
                    : buildNoteTargets(
                        notes, actions, touchGroups, groupByAction, true, handRadiusFromOptions(options), keys);
    // Targets starting beyond the judge clock take no part; later ends are cut.
    // Left-out targets stay in the list, so that a shared list is not
    // copied, and are never admitted; the others keep their order.
    std::vector<char>& excluded = walk->scratch->excluded;
    std::vector<bool>& touchTargets = walk->scratch->touchTargets;
    excluded.resize(std::size_t(targets.size()));
    touchTargets.resize(std::size_t(targets.size()));
    qsizetype taking = 0;
    qint64 lastTick = 0;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        task::pollCancellation();
        const MuriNoteTarget& target = targets.at(i);
        const bool touch = isTouchKind(target.kind());
        touchTargets[std::size_t(i)] = touch;
        excluded[std::size_t(i)]
            = (options.excludeTouchTargets && touch) || !tickFits(target.start) || std::isnan(target.end);
        if (excluded[std::size_t(i)])
            continue;
        ++taking;
        // Only the targets that need it are written, so that a shared list is not copied.
        if (target.end > latestJudgeSeconds)
            targets[i].end = latestJudgeSeconds;
        lastTick = std::max(lastTick, lastTickBefore(targets.at(i).end));
    }
    if (taking == 0)
        return {};

    qsizetype cursor = 0;
    std::vector<qint32>& active = walk->scratch->active;
    MuriMergedPairs& previousPairs = walk->scratch->previousPairs;
    MuriMergedPairs& currentPairs = walk->scratch->currentPairs;
    QSet<quint64>& sameHeadPairs = walk->scratch->sameHeadPairs;
    std::vector<qint32>& involved = walk->scratch->involved;
    std::vector<MuriTouchPoint>& points = walk->scratch->points;
    std::vector<MuriContactGroup>& groups = walk->scratch->groups;
    PathSpeedBounds& pathSpeeds = walk->scratch->pathSpeeds;
    pathSpeeds.reset(targets);
    PathRuns& pathRuns = walk->scratch->pathRuns;
    pathRuns.reset(targets);
    HeldMerging& held = walk->scratch->held;
    held.reset(targets.size());
    MergingQuestions questions;

    // Target keys as small numbers, so that a tick's set of notes is told
    // without building its text; a finding is named by its keys joined with
    // "|", which FindingNumbers tells without joining them. A target's number
    // is given when a finding or a same-head pair first names it.
    std::vector<qint32>& keyIdOf = walk->scratch->keyIdOf;
    keyIdOf.assign(std::size_t(targets.size()), -1);
    KeyNumbers& keyNumbers = walk->keyNumbers.emplace(notesByKey.index().get());
    walk->findingNumbers.emplace(keyNumbers);
    // Identity keys told by slot need no text lookups: such a slot is one
    // key, its note's own.
    const bool bySlot = identityKeysBySlot(notes, targets, notesByKey);
    const auto ownNote = [&](const MuriNoteTarget& target) {
        return bySlot && target.keySlot % 2 == 0 ? &notes.at(target.keySlot / 2) : nullptr;
    };
    std::vector<char>& keyNamed = walk->keyNamed;
    const auto keyId = [&](qint32 index) {
        qint32& id = keyIdOf[std::size_t(index)];
        if (id < 0) {
            const MuriNoteTarget& target = targets.at(index);
            id = ownNote(target) ? keyNumbers.ofSlot(target.keySlot) : keyNumbers.ofText(target.key());
            if (std::size_t(id) == keyNamed.size())
                keyNamed.push_back(0);
        }
        return id;
    };
    const auto keyPair
        = [&](qint32 i, qint32 j) { return (quint64(quint32(keyId(i))) << 32) | quint64(quint32(keyId(j))); };
    // The note of each slide target, looked up once.
    std::vector<const TimelineNoteMarker*>& slideNotes = walk->scratch->slideNotes;
    slideNotes.assign(std::size_t(targets.size()), nullptr);
    for (qsizetype i = 0; i < targets.size(); ++i) {
        task::pollCancellation();
        if (targets.at(i).kind() != u"slide"_s)
            continue;
        const TimelineNoteMarker* own = ownNote(targets.at(i));
        slideNotes[std::size_t(i)] = own ? own : notesByKey.value(targets.at(i).key());
    }
    // The last call's set and severity: a tick that repeats them finds its
    // finding already stored at that severity or above.
    std::vector<qint32>& lastInvolved = walk->scratch->lastInvolved;
    int lastSeverity = -1;
    FindingNumbers& findingNumbers = *walk->findingNumbers;
    QList<qint32>& pendingOfFinding = walk->scratch->pendingOfFinding;
    QList<qint32>& kept = walk->scratch->kept;
    QList<qint32>& keptIds = walk->scratch->keptIds;
    std::vector<qint32>& labelFromOfKey = walk->scratch->labelFromOfKey;
    std::vector<PendingFinding>& pending = walk->found->pending;
    std::vector<qint32>& named = walk->found->named;

    const auto emitFinding = [&](qint64 tick, bool pairFlag, bool touchInvolved, int nonTouchHands) {
        const int severity = (pairFlag || (touchInvolved && nonTouchHands <= 2)) ? Warning : Muri;
        if (severity == lastSeverity && involved == lastInvolved)
            return;
        lastInvolved = involved;
        lastSeverity = severity;
        // A tick involves a few targets: the walk polls once per tick.
        std::sort(involved.begin(), involved.end(), [&](qint32 a, qint32 b) {
            const MuriNoteTarget& x = targets.at(a);
            const MuriNoteTarget& y = targets.at(b);
            return std::tie(x.seq, x.line, x.column) < std::tie(y.seq, y.line, y.column);
        });
        kept.clear();
        keptIds.clear();
        for (qint32 index : std::as_const(involved)) {
            const qint32 known = keyIdOf[std::size_t(index)];
            const qint32 id = known >= 0 ? known : keyId(index);
            if (keptIds.contains(id))
                continue;
            keptIds.append(id);
            kept.append(index);
            keyNamed[std::size_t(id)] = 1;
        }
        const qint32 findingId = findingNumbers.numberOf(keptIds);
        if (findingId == pendingOfFinding.size())
            pendingOfFinding.append(-1);
        qint32& existing = pendingOfFinding[findingId];
        if (existing >= 0) {
            if (!(pending[std::size_t(existing)].severity == Warning && severity == Muri))
                return;
        } else {
            existing = qint32(pending.size());
            pending.emplace_back();
        }
        PendingFinding& finding = pending[std::size_t(existing)];
        finding.tick = tick;
        finding.severity = qint8(severity);
        finding.first = quint32(named.size());
        finding.count = qint32(kept.size());
        if (labelFromOfKey.size() < std::size_t(keyNumbers.size()))
            labelFromOfKey.resize(std::size_t(keyNumbers.size()), -1);
        named.resize(std::size_t(finding.first) + std::size_t(finding.count) * 2);
        qint32* entry = named.data() + finding.first;
        for (qint32 index : std::as_const(kept)) {
            qint32& from = labelFromOfKey[std::size_t(keyIdOf[std::size_t(index)])];
            if (from < 0 || targets.at(from).kind() != targets.at(index).kind())
                from = index;
            *entry++ = index;
            *entry++ = from;
        }
    };

    std::vector<qint64>& reachingTicks = walk->scratch->reachingTicks;
    std::vector<qint64>& endingTicks = walk->scratch->endingTicks;
    reachingTicks.resize(std::size_t(targets.size()));
    endingTicks.resize(std::size_t(targets.size()));
    for (qsizetype i = 0; i < targets.size(); ++i) {
        task::pollCancellation();
        if (excluded[std::size_t(i)])
            continue;
        reachingTicks[std::size_t(i)] = firstTickReaching(targets.at(i).start);
        endingTicks[std::size_t(i)] = firstTickEnding(targets.at(i).end);
    }
    const std::vector<TickRange> visit = ticksToVisit(targets, excluded, slideNotes, reachingTicks);
    auto range = visit.cbegin();
    qint64 n = visit.empty() ? lastTick + 1 : visit.front().first;
    while (n <= lastTick) {
        task::pollCancellation();
        const double t = tickToSeconds(n);
        const double tt = t + eps;
        for (; cursor < targets.size() && (excluded[std::size_t(cursor)] || targets.at(cursor).start <= tt);
             ++cursor) {
            if (excluded[std::size_t(cursor)])
                continue;
            // A path joining merges with the ones before it, which merge as
            // they did.
            active.push_back(qint32(cursor));
        }

        // While the paths merge as on an earlier tick, only the targets left
        // are sampled, and those joining since merged.
        if (!(held.holdsAt(n)
                && collectHeldTouchPoints(targets, active, held, &previousPairs, &currentPairs, t, points))) {
            held.forget();
            currentPairs.clear();
            collectMergedTouchPoints(targets, active, &previousPairs, &currentPairs, n, pathRuns, points);
        }

        for (quint64 pair : std::as_const(currentPairs)) {
            task::pollCancellation();
            const qint32 i = qint32(pair >> 32);
            const qint32 j = qint32(pair & 0xffffffffu);
            const MuriNoteTarget& ti = targets.at(i);
            const MuriNoteTarget& tj = targets.at(j);
            const TimelineNoteMarker* a = slideNotes[std::size_t(i)];
            const TimelineNoteMarker* b = slideNotes[std::size_t(j)];
            if (!a || !b || b->startPosition != a->startPosition || std::abs(a->time - b->time) > eps
                || std::abs(ti.start - tj.start) > eps || std::abs(ti.start - a->slideStartTime) > eps
                || std::abs(tj.start - b->slideStartTime) > eps || tickAtOrAfter(ti.start) != n)
                continue;
            sameHeadPairs.insert(keyPair(i, j));
        }

        // Without a merged pair, two points need at most two hands and no
        // pair exception applies: nothing to count.
        if (points.size() < 2 || (points.size() == 2 && currentPairs.empty()))
            groups.clear();
        else
            groupContactsInto(points, targets, touchTargets, groups);
        const int total = int(groups.size());
        int nonTouchHands = 0;
        bool touchInvolved = false;
        bool anyPoint = false;
        involved.clear();
        if (total >= 2) {
            for (const MuriContactGroup& group : std::as_const(groups)) {
                task::pollCancellation();
                involved.push_back(group.first);
                anyPoint = anyPoint || targets.at(group.first).pathTarget == 0;
                touchInvolved = touchInvolved || group.touch;
                if (group.nonTouch)
                    ++nonTouchHands;
            }
        }
        if (total > 2) {
            emitFinding(n, false, touchInvolved, nonTouchHands);
        } else if (total == 2 && anyPoint) {
            bool pairFlag = false;
            for (quint64 pair : std::as_const(currentPairs)) {
                task::pollCancellation();
                const qint32 i = qint32(pair >> 32);
                const qint32 j = qint32(pair & 0xffffffffu);
                if (!sameHeadPairs.contains(keyPair(i, j)))
                    continue;
                if (std::find(involved.cbegin(), involved.cend(), i) == involved.cend())
                    involved.push_back(i);
                if (std::find(involved.cbegin(), involved.cend(), j) == involved.cend())
                    involved.push_back(j);
                pairFlag = true;
            }
            if (pairFlag)
                emitFinding(n, true, touchInvolved, nonTouchHands);
        }

        // A target retires at the first tick that no longer samples it, but
        // the two tests round apart, so one may retire at a tick that sampled it.
        std::size_t retiredSampled = 0;
        std::erase_if(active, [&](qint32 index) {
            const MuriNoteTarget& target = targets.at(index);
            if (!(target.end <= tt))
                return false;
            if (t < target.end - 1e-6 && !target.points().isEmpty())
                ++retiredSampled;
            if (target.pathKindCode != 0)
                held.forget();
            return true;
        });
        previousPairs.swap(currentPairs);

        // The next tick at which anything can change. While at most one
        // target is active every tick needs at most one hand. While no two
        // active targets could merge (two paths of one kind), a tick's result
        // depends only on which targets are sampled, not where paths are, so
        // once a tick retired none of the targets it sampled, every tick up to
        // the next admission or end repeats it exactly. Either way those ticks
        // are skipped.
        // With mergeable paths, the same holds up to the first tick at which
        // the merging could come out otherwise: when no pair is merged now,
        // at which two of them could come within the merge distance, else
        // (or when that tells nothing) at which a pair the merging compares
        // could change its answer; the ticks skipped then merge this tick's
        // pairs. Such a bound holds for every tick up to it while the same
        // paths stay active, skipped or not, so the merging is held until
        // then and those ticks compare no paths.
        qint64 next = n + 1;
        qint64 calmUntil = n + 1;
        bool pairsHold = false;
        if (retiredSampled == 0 && held.holdsAt(n + 1)) {
            // The paths joined since it was held are asked about alone.
            if (!held.covers(active)) {
                const qint64 joined = firstTickMergingCanChange(targets, active, n, pathRuns, &previousPairs, &held);
                if (joined > n + 1)
                    held.extend(active, previousPairs, joined);
            }
            calmUntil = held.covers(active) ? held.until() : n + 1;
            pairsHold = true;
        } else if (active.size() <= 1 || (retiredSampled == 0 && !hasMergeablePair(targets, active))) {
            calmUntil = std::numeric_limits<qint64>::max();
        } else if (retiredSampled == 0) {
            // This tick's pairs, just swapped in.
            if (previousPairs.empty())
                calmUntil = firstTickPathsCanMerge(targets, active, points, pathSpeeds, n);
            if (calmUntil <= n + 1 && questions.dueAt(n)) {
                calmUntil = firstTickMergingCanChange(targets, active, n, pathRuns, &previousPairs);
                questions.answered(n, calmUntil);
            }
            pairsHold = true;
            if (calmUntil > n + 1)
                held.hold(active, previousPairs, calmUntil);
        }
        if (calmUntil > next) {
            qint64 event
                = cursor < targets.size() ? std::min(calmUntil, reachingTicks[std::size_t(cursor)]) : calmUntil;
            if (active.size() > 1) {
                for (qint32 index : std::as_const(active))
                    event = std::min(event, endingTicks[std::size_t(index)]);
            }
            if (event > next) {
                next = event;
                // Skipped ticks merge nothing, or what this one merged.
                if (!pairsHold)
                    previousPairs.clear();
            }
        }
        while (range != visit.cend() && next >= range->end)
            ++range;
        if (range == visit.cend())
            break;
        if (next < range->first) {
            next = range->first;
            previousPairs.clear();
            held.forget();
        }
        n = next;
    }

    // The walk is over: what it kept to tell ticks and findings apart is
    // freed before the markers are made, and the key numbers once the keys
    // are handed on.
    walk->findingNumbers.reset();
    walk->scratch.reset();
    // The named keys, by slot where the index holds them.
    const MuriNoteKeyIndexPtr& index = notesByKey.index();
    std::vector<bool> namedSlots(index ? std::size_t(index->denseSlotCount()) : 0, false);
    QSet<QString> namedTexts;
    for (std::size_t id = 0; id < keyNamed.size(); ++id) {
        task::pollCancellation();
        if (!keyNamed[id])
            continue;
        const qint32 slot = keyNumbers.slotOfNumber(qint32(id));
        if (slot >= 0)
            namedSlots[std::size_t(index->denseSlot(slot))] = true;
        else
            namedTexts.insert(keyNumbers.text(qint32(id)));
        if (multiTouchKeys)
            multiTouchKeys->insert(keyNumbers.text(qint32(id)));
    }
    walk->keyNumbers.reset();
    walk->keyNamed = {};

    numberLabels(*walk->found, bySlot ? &notes : nullptr, notesByKey, headStarNoteKeys);
    return MuriMultiTouchFindings(std::move(walk->found), index, std::move(namedSlots), std::move(namedTexts));
}

} // namespace vorlane::muri
