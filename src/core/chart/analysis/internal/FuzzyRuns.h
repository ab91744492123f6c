#pragma once

#include "core/chart/analysis/StaticReference.h"
#include "task/CancellationScope.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vorlane::muri::internal {

// Fuzzy time equality is no strict weak order, so a sort may not compare by
// it. Instead the items are ordered by exact time, cut into runs of fuzzily
// equal neighbours, and every item gets its run's number as its time key.
// NaN times order last.
template <typename Item, typename TimeOf>
QList<qint64> fuzzyTimeRunKeys(const QList<Item>& items, TimeOf timeOf)
{
    QList<qsizetype> byTime(items.size());
    std::iota(byTime.begin(), byTime.end(), qsizetype(0));
    std::sort(byTime.begin(), byTime.end(), [&](qsizetype a, qsizetype b) {
        task::pollCancellation();
        const double x = timeOf(items.at(a));
        const double y = timeOf(items.at(b));
        if (std::isnan(x) || std::isnan(y))
            return !std::isnan(x) && std::isnan(y);
        return x < y;
    });
    QList<qint64> keys(items.size());
    qint64 current = 0;
    for (qsizetype k = 0; k < byTime.size(); ++k) {
        task::pollCancellation();
        if (k > 0 && !fuzzyTimesEqual(timeOf(items.at(byTime.at(k - 1))), timeOf(items.at(byTime.at(k)))))
            ++current;
        keys[byTime.at(k)] = current;
    }
    return keys;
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
    QList<Item> sorted;
    sorted.reserve(items.size());
    for (qsizetype i : std::as_const(order))
        sorted.append(std::move(items[i]));
    items = std::move(sorted);
}

} // namespace vorlane::muri::internal
