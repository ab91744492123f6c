#pragma once

#include "core/chart/analysis/StaticReference.h"
#include "task/CancellationScope.h"

#include <QList>

#include <algorithm>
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

template <typename Item, typename TimeOf>
FuzzyTimeRuns<Item, TimeOf> fuzzyTimeRuns(const QList<Item>& items, TimeOf timeOf)
{
    // Times sit beside their indexes so that the sort reads one flat array.
    struct Timed {
        double time;
        qsizetype index;
    };
    std::vector<Timed> byTime(std::size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        byTime[std::size_t(i)] = { timeOf(items.at(i)), i };
    std::sort(byTime.begin(), byTime.end(), [](const Timed& a, const Timed& b) {
        task::pollCancellation();
        if (std::isnan(a.time) || std::isnan(b.time))
            return !std::isnan(a.time) && std::isnan(b.time);
        return a.time < b.time;
    });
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

// Puts `items` in `order`, a permutation of their indexes.
template <typename Item, typename Order> void applyOrder(QList<Item>& items, const Order& order)
{
    QList<Item> sorted;
    sorted.reserve(items.size());
    for (qsizetype i : order) {
        task::pollCancellation();
        sorted.append(std::move(items[i]));
    }
    items = std::move(sorted);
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
