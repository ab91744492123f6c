/*
 * Checks that an interval index returns the payloads of exactly those spans that share at least
 * one point with a query range, both ends included. Each test moves a list of spans into the
 * builder, then queries the result through one helper that searches the whole index. Expected
 * payloads come from hand-made cases or from a linear scan over the same spans.
 */
#include "core/chart/analysis/IntervalIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace muri = vorlane::muri;

namespace {

// Passes 0 to size() so the search covers every entry, and keeps the payloads in the order they
// are collected, which the edge cases compare directly.
QList<qint32> query(const muri::MuriIntervalIndex& index, double from, double to)
{
    QList<qint32> out;
    muri::collectOverlappingIntervals(index, 0, index.size(), out, from, to);
    return out;
}

} // namespace

TEST(IntervalIndex, EdgesOfTheClosedSpans)
{
    struct Case {
        const char* name;
        QList<muri::MuriInterval> spans;
        double from, to;
        QList<qint32> payloads;
    };
    const QList<Case> cases {
        { "touching at the end", { { 1.0, 2.0, 7 } }, 2.0, 3.0, { 7 } },
        { "touching at the start", { { 1.0, 2.0, 7 } }, 0.0, 1.0, { 7 } },
        { "point span", { { 1.5, 1.5, 4 } }, 1.5, 1.5, { 4 } },
        { "before every start", { { 1.0, 2.0, 1 }, { 3.0, 4.0, 2 } }, 0.0, 0.5, {} },
        { "after every end", { { 1.0, 2.0, 1 }, { 3.0, 4.0, 2 } }, 4.5, 5.0, {} },
        { "index order", { { 3.0, 9.0, 1 }, { 1.0, 9.0, 2 }, { 2.0, 2.5, 3 } }, 2.6, 3.0, { 2, 1 } },
        { "empty", {}, 0.0, 10.0, {} },
    };
    for (const Case& c : cases) {
        // The case is const, so a copy is needed to move from; the builder must leave that copy
        // empty.
        QList<muri::MuriInterval> spans = c.spans;
        const muri::MuriIntervalIndex index = muri::buildIntervalIndex(std::move(spans));
        EXPECT_TRUE(spans.isEmpty()) << c.name;
        EXPECT_EQ(query(index, c.from, c.to), c.payloads) << c.name;
    }
}

TEST(IntervalIndex, EqualStartsOrderByPayloadWhateverTheInputOrder)
{
    QList<muri::MuriInterval> a { { 1.0, 3.0, 5 }, { 1.0, 2.0, 2 }, { 0.5, 1.0, 9 } };
    // Filled before a is moved from, as at() needs its elements still there.
    QList<muri::MuriInterval> b { a.at(2), a.at(0), a.at(1) };
    const muri::MuriIntervalIndex first = muri::buildIntervalIndex(std::move(a));
    const muri::MuriIntervalIndex second = muri::buildIntervalIndex(std::move(b));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.at(1).payload, 2);
    EXPECT_EQ(first.at(2).payload, 5);
}

TEST(IntervalIndex, MatchesABruteForceScan)
{
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> start(0.0, 100.0);
    std::uniform_real_distribution<double> length(0.0, 5.0);
    for (int round = 0; round < 50; ++round) {
        const int count = int(random() % 300);
        QList<muri::MuriInterval> spans;
        for (int i = 0; i < count; ++i) {
            // Quarters are exact in binary, so equal ends compare equal: 12.37 becomes 49 / 4 =
            // 12.25.
            const double from = std::round(start(random) * 4.0) / 4.0; // shared starts and touching ends
            spans.append({ from, from + std::round(length(random) * 4.0) / 4.0, i });
        }
        // Taken before the move, so the scan below still has the spans.
        const QList<muri::MuriInterval> copy = spans;
        const muri::MuriIntervalIndex index = muri::buildIntervalIndex(std::move(spans));
        for (int q = 0; q < 40; ++q) {
            const double from = std::round(start(random) * 4.0) / 4.0;
            const double to = from + std::round(length(random) * 4.0) / 4.0;
            QList<qint32> expected;
            for (const muri::MuriInterval& span : copy) {
                if (span.from <= to && span.to >= from)
                    expected.append(span.payload);
            }
            // The scan lists payloads in ascending order while the index goes by start, so sort
            // before comparing.
            QList<qint32> actual = query(index, from, to);
            std::sort(actual.begin(), actual.end());
            ASSERT_EQ(actual, expected) << "round " << round << " query " << from << ".." << to;
        }
    }
}

// The subtree ends are kept as floats: an end between two floats must still
// be found right at it and not just past it, also below a node whose own end
// is smaller, and ends beyond the float range or NaN must not lose spans.
TEST(IntervalIndex, EndsBetweenFloatsAreFoundExactly)
{
    const double end = 1.0 + 1e-12; // rounds to 1.0f
    const double big = 1e300;
    QList<muri::MuriInterval> spans {
        { 0.0, 0.5, 1 },
        { 0.1, end, 2 },
        { 0.2, 0.3, 3 },
        { 0.4, 0.45, 4 },
        { 0.6, big, 5 },
        { 0.7, std::nan(""), 6 },
        { -big, -big, 7 },
    };
    const muri::MuriIntervalIndex index = muri::buildIntervalIndex(std::move(spans));
    for (const muri::MuriInterval& span : index) {
        // A NaN end would fail any >= comparison.
        if (!std::isnan(span.to)) {
            EXPECT_GE(double(span.maxTo), span.to) << span.payload;
        }
    }
    EXPECT_EQ(query(index, end, end), (QList<qint32> { 2, 5 }));
    // One double step past the end, payload 2 must drop out, although a float bound cannot tell
    // the two values apart.
    EXPECT_EQ(query(index, std::nextafter(end, 2.0), 2.0), (QList<qint32> { 5 }));
    EXPECT_EQ(query(index, big, big), (QList<qint32> { 5 }));
    EXPECT_EQ(query(index, -big, -big), (QList<qint32> { 7 }));
    // Payload 6 starts in time, but its NaN end never compares as reaching 2.0.
    EXPECT_EQ(query(index, 2.0, 3.0), (QList<qint32> { 5 }));
}
