/*
 * Tracks which windows of a list hold the playhead without scanning the whole list on each pass.
 * Two cursors move forward, one through the entries ordered by start and one through those ordered
 * by end. When the playhead goes back, the entry count changes or the set is not valid, both
 * cursors are found again by binary search. That search and the early loop exits hold only if the
 * two orders are sorted by the same edges that from and until return.
 */
#pragma once

#include <QBitArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>

namespace vorlane::preview::scene {

// The entries of one prepared list whose window [from, until] holds the
// playhead (within 1e-6 s), kept across passes and swept forward incrementally.
struct PreviewLayerActiveSet {
    bool valid = false;
    double lastPlayhead = 0.0;
    // Position in byFrom, not an entry index: what lies before it has already started.
    // nextDeactivation is the same for byUntil and ended entries.
    int nextActivation = 0;
    int nextDeactivation = 0;
    QList<int> activeIndices; // ascending
    // One bit per entry, indexed by entry; its size also serves as the check that the entry count
    // is unchanged.
    QBitArray activeFlags;
};

// A view of a prepared list: its entry count, the indexes ordered by window
// start and by window end, and the two window edges of an entry.
template <typename FromFn, typename UntilFn>
struct ActiveSetSource {
    int count;
    // Held by reference, so both order lists must outlive the source.
    const QList<int>& byFrom;
    const QList<int>& byUntil;
    FromFn from;
    UntilFn until;
};

template <typename FromFn, typename UntilFn>
ActiveSetSource<FromFn, UntilFn> activeSetSource(
    int count, const QList<int>& byFrom, const QList<int>& byUntil, FromFn from, UntilFn until)
{
    return { count, byFrom, byUntil, from, until };
}

inline constexpr double kActiveSetTolerance = 1e-6;

// Not valid, playhead 0, no entries; releaseStorage returns the memory.
void resetActiveSet(PreviewLayerActiveSet& set, bool releaseStorage);

// "<name>_entries=.. <name>_valid=.. <name>_next_act=.. <name>_next_deact=.. <name>_last_playhead=.."
QString describeActiveSet(const char* layerName, int entryCount, const PreviewLayerActiveSet& set);

// Windows [0,2], [1,5] and [4,6] at t = 3 give nextActivation 2, nextDeactivation 1 and active
// entry 1.
template <typename Source>
void rebuildActiveSet(const Source& source, PreviewLayerActiveSet& set, double t)
{
    const double e = kActiveSetTolerance;
    set.activeIndices.clear();
    set.activeFlags.fill(false, source.count);
    const auto firstAfterFrom = std::partition_point(source.byFrom.cbegin(), source.byFrom.cend(),
        [&](int k) { return source.from(k) <= t + e; });
    const auto firstAfterUntil = std::partition_point(source.byUntil.cbegin(), source.byUntil.cend(),
        [&](int k) { return source.until(k) <= t - e; });
    set.nextActivation = int(firstAfterFrom - source.byFrom.cbegin());
    set.nextDeactivation = int(firstAfterUntil - source.byUntil.cbegin());
    for (int i = 0; i < set.nextActivation; ++i) {
        const int k = source.byFrom.at(i);
        if (t <= source.until(k) + e) {
            set.activeIndices.append(k);
            set.activeFlags.setBit(k);
        }
    }
    std::sort(set.activeIndices.begin(), set.activeIndices.end());
    set.valid = true;
    set.lastPlayhead = t;
}

template <typename Source>
void updateActiveSet(const Source& source, PreviewLayerActiveSet& set, double t)
{
    const double e = kActiveSetTolerance;
    // Must come before the sweep: with NaN neither loop's exit test is ever true, so both cursors
    // would run to the end.
    if (!std::isfinite(t)) {
        resetActiveSet(set, false);
        return;
    }
    if (source.count == 0) {
        resetActiveSet(set, false);
        set.valid = true;
        set.lastPlayhead = t;
        return;
    }
    // A different list of the same length passes this test, so whoever swaps lists has to
    // invalidate the set.
    if (!set.valid || t + e < set.lastPlayhead || set.activeFlags.size() != source.count) {
        rebuildActiveSet(source, set, t);
        return;
    }
    bool removedActive = false;
    while (set.nextDeactivation < source.count) {
        const int k = source.byUntil.at(set.nextDeactivation);
        if (source.until(k) >= t - e)
            break;
        if (set.activeFlags.testBit(k)) {
            set.activeFlags.clearBit(k);
            removedActive = true;
        }
        ++set.nextDeactivation;
    }
    if (removedActive) {
        set.activeIndices.erase(std::remove_if(set.activeIndices.begin(), set.activeIndices.end(),
                                    [&](int k) { return !set.activeFlags.testBit(k); }),
            set.activeIndices.end());
    }
    const qsizetype head = set.activeIndices.size();
    while (set.nextActivation < source.count) {
        const int k = source.byFrom.at(set.nextActivation);
        if (source.from(k) > t + e)
            break;
        // An entry that began and ended between two passes is skipped here, and the cursor still
        // moves past it.
        if (t <= source.until(k) + e && !set.activeFlags.testBit(k)) {
            set.activeFlags.setBit(k);
            set.activeIndices.append(k);
        }
        ++set.nextActivation;
    }
    // The part before head is still ascending after the removal, so only the new tail is sorted
    // and then merged in.
    if (set.activeIndices.size() > head) {
        std::sort(set.activeIndices.begin() + head, set.activeIndices.end());
        std::inplace_merge(set.activeIndices.begin(), set.activeIndices.begin() + head, set.activeIndices.end());
    }
    set.valid = true;
    set.lastPlayhead = t;
}

} // namespace vorlane::preview::scene
