/*
 * Puts the transforms through full charts from communityDifficulties and judges the results with
 * the parser instead of fixed strings. Each chart is parsed before and after a transform, its
 * notes are reduced to sorted text keys, and the two lists are compared. Validation errors are
 * counted against the chart's own starting number, so a transform may not add any. Repeated and
 * opposite transforms are also checked for getting back to the original.
 */
#include "core/chart/parser/SimaiParser.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"
#include "core/chart/transform/ChartBatchTransform.h"
#include "core/chart/transform/ChartBatchTransformDetail.h"
#include "support/CommunityDifficulties.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Qt::StringLiterals;
using namespace vorlane::chart_transform;

namespace {

using Difficulty = vorlane::test::CommunityDifficulty;
using vorlane::test::communityDifficulties;

// "time kind@button" per note, sorted; ring positions go through `position`.
template <typename Position>
QStringList notesOf(const QString& chart, const vorlane::simai::SimaiTimingMetadata& timing, Position&& position)
{
    QStringList notes;
    for (const TimelineNoteMarker& note : SimaiParser::parseForTimeline(chart, timing).notes) {
        // Touch notes bypass `position`, so their startPosition has to read the same before and
        // after a move; ring notes are expected at the mapped button.
        const bool ring = !note.kind.text().startsWith(u"touch"_s);
        // Time is rounded to whole microseconds, so tiny floating-point differences do not matter.
        // A tap on button 3 at 1.5 s reads `1500000 tap@3`.
        notes.append(u"%1 %2@%3"_s.arg(std::llround(note.time * 1e6))
                         .arg(note.kind)
                         .arg(ring ? position(note.startPosition) : note.startPosition));
    }
    // Text order is not time order, but it is the same for both lists, however the parser orders
    // notes that share a time.
    notes.sort();
    return notes;
}

QStringList notesOf(const QString& chart, const vorlane::simai::SimaiTimingMetadata& timing)
{
    return notesOf(chart, timing, [](int n) { return n; });
}

// Empty when both lists are equal, else their first differing line.
std::string differenceOf(const QStringList& expected, const QStringList& actual)
{
    if (expected == actual)
        return {};
    return vorlane::test::firstDifference(expected.join(u'\n'), actual.join(u'\n')).toStdString();
}

int errorsOf(const QString& chart, const vorlane::simai::SimaiTimingMetadata& timing)
{
    return SimaiParser::buildValidationReport(chart, SimaiValidationLocale::English, timing).errorCount;
}

TEST(ChartTransformCommunity, PositionTransformsMoveEveryNoteAndUndoThemselves)
{
    VORLANE_REQUIRE_CHARTS();
    const QList<Difficulty> difficulties = communityDifficulties();
    ASSERT_FALSE(difficulties.isEmpty());
    for (const Difficulty& d : difficulties) {
        // A chart may already have errors, so later checks ask for no more than this number, not
        // for zero.
        const int errors = errorsOf(d.chart, d.timing);
        for (const ChartTransformOp op : { ChartTransformOp::MirrorLr, ChartTransformOp::MirrorUd,
                 ChartTransformOp::Rotate180, ChartTransformOp::RotateCw45 }) {
            int changed = 0;
            const QString moved = transformChartText(d.chart, op, &changed);
            EXPECT_GT(changed, 0) << d.where;
            EXPECT_LE(errorsOf(moved, d.timing), errors) << d.where << " op " << int(op);
            // Two routes must meet: the original's parsed notes with their buttons mapped, and the
            // parsed notes of the rewritten text.
            EXPECT_EQ(differenceOf(notesOf(d.chart, d.timing, [op](int n) { return detail::mapButton(op, n); }),
                          notesOf(moved, d.timing)),
                "")
                << d.where << " op " << int(op);
        }
        for (const ChartTransformOp op :
            { ChartTransformOp::MirrorLr, ChartTransformOp::MirrorUd, ChartTransformOp::Rotate180 })
            EXPECT_TRUE(transformChartText(transformChartText(d.chart, op), op) == d.chart)
                << d.where << " op " << int(op);
        QString turned = d.chart;
        for (int i = 0; i < 8; ++i)
            turned = transformChartText(turned, ChartTransformOp::RotateCw45);
        EXPECT_TRUE(turned == d.chart) << d.where;
        EXPECT_TRUE(
            transformChartText(transformChartText(d.chart, ChartTransformOp::RotateCcw45), ChartTransformOp::RotateCw45)
            == d.chart)
            << d.where;
    }
}

TEST(ChartTransformCommunity, TogglesRotationAndSubdivisionKeepTheTiming)
{
    VORLANE_REQUIRE_CHARTS();
    // The fixed seed repeats the same turns on every run. The generator is shared by the loop, so
    // a chart's turns depend on the charts before it.
    std::mt19937 random(20261216);
    const RotationGenerator seeded = [&] { return int(random() % 8); };
    for (const Difficulty& d : communityDifficulties()) {
        const int errors = errorsOf(d.chart, d.timing);
        const QStringList notes = notesOf(d.chart, d.timing);
        QStringList times;
        // Break, ex and firework change a note's kind and rotation its button, so only the time
        // field is compared. The space after the time sorts below the digits, so dropping the rest
        // leaves the times in the same order in both lists.
        for (const QString& note : notes)
            times.append(note.section(u' ', 0, 0));

        const auto sameTimes = [&](const QString& text, const char* what) {
            EXPECT_LE(errorsOf(text, d.timing), errors) << d.where << " " << what;
            QStringList after;
            for (const QString& note : notesOf(text, d.timing))
                after.append(note.section(u' ', 0, 0));
            // Comparing whole lists also catches a note that was lost or added.
            EXPECT_EQ(differenceOf(times, after), "") << d.where << " " << what;
        };

        const QString broken = toggleBreakForSelection(d.chart);
        sameTimes(broken, "break");
        sameTimes(toggleBreakForSelection(broken), "break twice");
        sameTimes(toggleExForSelection(d.chart), "ex");
        sameTimes(toggleFireworkForSelection(d.chart), "firework");
        sameTimes(randomRotateForSelection(d.chart, seeded), "random rotation");

        const SubdivisionTransformResult up = transformSubdivisionSelection(d.chart, {}, SubdivisionStep::Up);
        EXPECT_GT(up.changedCount, 0) << d.where;
        sameTimes(up.text, "up");
        const SubdivisionTransformResult down = transformSubdivisionSelection(up.text, {}, SubdivisionStep::Down);
        // After Up the comma runs are even, so halving must succeed everywhere.
        EXPECT_EQ(down.skippedCount, 0) << d.where;
        // Back on the old grid; a divisor left without commas may stay behind.
        sameTimes(down.text, "up and down");
        // These steps may skip segments that do not fit; the times must hold either way.
        for (const SubdivisionStep step : { SubdivisionStep::HalfUp, SubdivisionStep::HalfDown, SubdivisionStep::Down })
            sameTimes(transformSubdivisionSelection(d.chart, {}, step).text, "half steps and down");
    }
}

TEST(ChartTransformCommunity, ClearingAndResetLeaveOnlyTapsOnButtonOne)
{
    VORLANE_REQUIRE_CHARTS();
    for (const Difficulty& d : communityDifficulties()) {
        const int errors = errorsOf(d.chart, d.timing);
        int cleared = 0;
        const QString empty = clearCompleteElements(d.chart, 0, int(d.chart.size()), &cleared);
        EXPECT_GT(cleared, 0) << d.where;
        EXPECT_LE(errorsOf(empty, d.timing), errors) << d.where;
        // The number of notes left must be below the number of elements cleared.
        EXPECT_LT(SimaiParser::parseForTimeline(empty, d.timing).notes.size(), qsizetype(cleared)) << d.where;

        int reset = 0;
        const QString taps = resetTapNotes(d.chart, 0, int(d.chart.size()), &reset);
        EXPECT_LE(errorsOf(taps, d.timing), errors) << d.where;
        // One tap per element that had notes; the few elements left incomplete keep theirs.
        const QStringList notes = notesOf(taps, d.timing);
        // The leading space makes the whole kind match, so a kind that merely ends in `tap` is not
        // counted.
        const qsizetype onButtonOne
            = std::count_if(notes.cbegin(), notes.cend(), [](const QString& n) { return n.endsWith(u" tap@1"_s); });
        EXPECT_GE(onButtonOne, qsizetype(reset)) << d.where;
        // At least nine in ten, in whole numbers: 95 of 100 passes as 950 >= 900.
        EXPECT_GE(onButtonOne * 10, notes.size() * 9) << d.where;
    }
}

} // namespace
