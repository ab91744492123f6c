#pragma once

#include "core/chart/analysis/StaticReference.h"
#include "task/CancellationScope.h"

#include <QList>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <cmath>
#include <numeric>
#include <vector>

namespace vorlane::muri::internal {

// Fuzzy time equality is no strict weak order, so a sort may not compare by
// it. Instead the items are ordered by exact time, cut into runs of fuzzily
// equal neighbours, and every item gets its run's number as its time key.
// NaN times order last.
template <typename Item, typename TimeOf>
struct FuzzyTimeRuns {
    std::vector<qsizetype> order; // item indexes by exact time
    QList<qint64> keys; // run number by item
};

// A double's place in the order of doubles as an unsigned number: -0 and +0
// equal, every NaN last and equal to the others.
inline quint64 timeOrderKey(double time)
{
    if (std::isnan(time))
        return std::numeric_limits<quint64>::max();
    const quint64 bits = std::bit_cast<quint64>(time == 0.0 ? 0.0 : time);
    return (bits >> 63) != 0 ? ~bits : bits | (quint64(1) << 63);
}

// Sorts records with an order key `key` (timeOrderKey) by it; records in
// strictly ascending order already stay as they are, the one order a sort
// could give.
template <typename Timed> void sortByTimeOrderKey(std::vector<Timed>& byTime)
{
    task::SortCancelCheck check;
    const auto less = [&check](const Timed& a, const Timed& b) {
        check();
        return a.key < b.key;
    };
    const bool strictlyAscending = std::adjacent_find(byTime.cbegin(), byTime.cend(),
                                       [](const Timed& a, const Timed& b) { return !(a.key < b.key); })
        == byTime.cend();
    if (!strictlyAscending)
        std::sort(byTime.begin(), byTime.end(), less);
}

template <typename Item, typename TimeOf>
FuzzyTimeRuns<Item, TimeOf> fuzzyTimeRuns(const QList<Item>& items, TimeOf timeOf)
{
    // Order keys sit beside their indexes so that the sort reads one flat
    // array. The keys compare as the times did, so ties end up where they did.
    struct Timed {
        quint64 key;
        qsizetype index;
        double time;
    };
    std::vector<Timed> byTime(std::size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const double time = timeOf(items.at(i));
        byTime[std::size_t(i)] = { timeOrderKey(time), i, time };
    }
    sortByTimeOrderKey(byTime);
    FuzzyTimeRuns<Item, TimeOf> runs;
    runs.order.resize(byTime.size());
    runs.keys.resize(items.size());
    qint64 current = 0;
    for (std::size_t k = 0; k < byTime.size(); ++k) {
        task::pollCancellation();
        if (k > 0 && !fuzzyTimesEqual(byTime[k - 1].time, byTime[k].time))
            ++current;
        runs.order[k] = byTime[k].index;
        runs.keys[byTime[k].index] = current;
    }
    return runs;
}

template <typename Item, typename TimeOf>
QList<qint64> fuzzyTimeRunKeys(const QList<Item>& items, TimeOf timeOf)
{
    return fuzzyTimeRuns(items, timeOf).keys;
}

// Puts `items` (a QList or std::vector) in `order`, a permutation of their
// indexes, in place: each cycle of the permutation is walked once, moving
// every item one step.
template <typename List, typename Order> void applyOrder(List& items, const Order& order)
{
    const qsizetype n = qsizetype(items.size());
    std::vector<bool> placed(std::size_t(n), false);
    auto* const data = items.data();
    for (qsizetype start = 0; start < n; ++start) {
        if (placed[std::size_t(start)] || qsizetype(order[start]) == start)
            continue;
        // The cycle through `start`: slot k takes the item at order[k].
        auto held = std::move(data[start]);
        qsizetype k = start;
        for (;;) {
            task::pollCancellation();
            placed[std::size_t(k)] = true;
            const qsizetype from = qsizetype(order[k]);
            if (from == start) {
                data[k] = std::move(held);
                break;
            }
            data[k] = std::move(data[from]);
            k = from;
        }
    }
}

// Reorders `items` by `less` over item indexes (the keys are built per index).
template <typename Item, typename Less> void sortByIndex(QList<Item>& items, Less less)
{
    QList<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        task::pollCancellation();
        return less(a, b);
    });
    applyOrder(items, order);
}

} // namespace vorlane::muri::internal
