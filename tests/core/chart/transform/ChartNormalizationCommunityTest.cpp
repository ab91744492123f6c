/*
 * Normalises real community charts and checks that the notes survive, by parsing each chart before
 * and after and comparing sorted times, end times and kinds. The first test runs whole charts
 * through three sets of options and feeds each result back in, which must change nothing more. The
 * second normalises only a middle part and splices it into the chart. Tempo and divisors read from
 * the chart text set how far a note may move when rounding is allowed. Shifts and refusals are
 * printed and totals recorded, so a run can be judged beyond pass or fail.
 */
#include "core/chart/parser/SimaiParser.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"
#include "core/chart/transform/ChartNormalization.h"
#include "support/CommunityDifficulties.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vorlane::chart_transform;

namespace {

// Each list is sorted on its own, so equal indexes in two lists need not mean the same note. That
// makes the comparison independent of the order in which the parser lists notes.
struct NoteTimes {
    QList<double> times; // sorted
    QList<double> endTimes; // sorted, holds and slides only
    QStringList kinds; // "kind@button", sorted
};

// Pass the same timing for both sides of a comparison, or the times differ for reasons unrelated
// to the edit.
NoteTimes noteTimesOf(const QString& chart, const vorlane::simai::SimaiTimingMetadata& timing)
{
    const SimaiParseResult parsed = SimaiParser::parseForTimeline(chart, timing);
    NoteTimes result;
    for (const TimelineNoteMarker& note : parsed.notes) {
        result.times.append(note.time);
        // A negative end time means the note has none, so this list may be shorter than times.
        if (note.endTime >= 0.0)
            result.endTimes.append(note.endTime);
        result.kinds.append(note.kind + u'@' + QString::number(note.startPosition));
    }
    std::sort(result.times.begin(), result.times.end());
    std::sort(result.endTimes.begin(), result.endTimes.end());
    result.kinds.sort();
    return result;
}

// The lowest BPM written in the chart: one tick of 1/384 whole note lasts longest there.
double slowestBpm(const QString& chart)
{
    static const QRegularExpression bpm(u"\\(\\s*([0-9]+(?:\\.[0-9]*)?)\\s*\\)"_s);
    double slowest = 0.0;
    for (auto it = bpm.globalMatch(chart); it.hasNext();) {
        const double value = it.next().captured(1).toDouble();
        // Zero stands for "none found yet" and is also what a chart without a written tempo
        // returns, so callers must check it before dividing.
        if (value > 0.0 && (slowest == 0.0 || value < slowest))
            slowest = value;
    }
    return slowest;
}

// True when every "{N}" of the chart divides 384: then no step or duration is off the grid.
bool onlyDivisorsOf384(const QString& chart)
{
    static const QRegularExpression divisor(u"\\{\\s*([0-9]+)\\s*\\}"_s);
    for (auto it = divisor.globalMatch(chart); it.hasNext();) {
        const int value = it.next().captured(1).toInt();
        // The first test keeps the modulo from dividing by zero, and also catches a number too
        // large for int, which toInt turns into 0. For example 384 % 48 is 0 and passes, 384 % 7
        // is 6 and fails.
        if (value <= 0 || 384 % value != 0)
            return false;
    }
    return true;
}

// Worst difference of two sorted time lists; infinity when their sizes differ.
double worstDifference(const QList<double>& a, const QList<double>& b)
{
    // Infinity exceeds every limit, so a lost or added note fails the same check as a shifted one,
    // and the loop can index both lists.
    if (a.size() != b.size())
        return std::numeric_limits<double>::infinity();
    double worst = 0.0;
    for (qsizetype i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

struct Round {
    const char* name;
    ChartNormalizationOptions options;
    bool exact; // no rounding allowed
};

TEST(ChartNormalizationCommunity, EveryDifficultyKeepsItsNotesAndIsAFixedPoint)
{
    VORLANE_REQUIRE_CHARTS();
    ChartNormalizationOptions exact;
    ChartNormalizationOptions aligned;
    aligned.reduceTo384Grid = true;
    // This set changes only the layout of the text, which is why its round allows no rounding.
    ChartNormalizationOptions compact;
    compact.syntax = ChartNormalizationSyntax::CompactSingleLine;
    compact.sectionMeasureCount = 0;
    compact.splitEveryFourMeasures = false;
    const Round rounds[] = {
        { "exact", exact, true },
        { "aligned", aligned, false },
        { "compact", compact, true },
    };

    int difficulties = 0;
    int alignedCharts = 0; // difficulties with steps off the 1/384 grid
    const int charts = int(vorlane::test::communityChartFolders().size());
    for (const vorlane::test::CommunityDifficulty& difficulty : vorlane::test::communityDifficulties()) {
        const QString& chart = difficulty.chart;
        const vorlane::simai::SimaiTimingMetadata& timing = difficulty.timing;
        const std::string& where = difficulty.where;
        ++difficulties;
        const NoteTimes before = noteTimesOf(chart, timing);
        // Aligned: a step off the 1/384 grid moves to the nearest slot of a grid of at least
        // sixteenths, a duration off it onto a divisor of 384; both bounded at the slowest tempo.
        const double bpm = slowestBpm(chart);
        // A whole note is four beats of 60 / bpm seconds: 2 s at 120 BPM. Without a written tempo
        // it is taken as 4 s, the length at 60 BPM.
        const double wholeNote = bpm > 0.0 ? 240.0 / bpm : 4.0;
        const bool onGrid = onlyDivisorsOf384(chart);
        // The nearest slot of a sixteenth grid is at most half a slot away, 1/32 of a whole note:
        // 0.0625 s at 120 BPM. The 1e-6 absorbs floating-point error.
        const double alignedStartLimit = onGrid ? 1e-6 : wholeNote / 32.0 + 1e-6;
        // Twice the start limit, as an end can shift with its note's start and again with the
        // rounded duration: 0.125 s at 120 BPM.
        const double alignedEndLimit = onGrid ? 1e-6 : wholeNote / 16.0 + 1e-6;
        alignedCharts += onGrid ? 0 : 1;

        for (const Round& round : rounds) {
            const ChartNormalizationResult result
                = normalizeChartSelectionText(chart, 0, int(chart.size()), timing, round.options);
            // Validates the original chart, so a refusal can be matched against errors that were
            // there before normalising.
            const SimaiValidationReport report
                = SimaiParser::buildValidationReport(chart, SimaiValidationLocale::English, timing);
            if (!result.ok) {
                // Only the validation gate may refuse a community chart.
                EXPECT_GT(report.errorCount, 0) << where << " " << round.name << ": " << result.error.toStdString();
                std::printf("[refused] %s %s: %s\n", where.c_str(), round.name, result.error.toUtf8().constData());
                continue;
            }
            // The gate is checked in both directions: a chart that was normalised must have had no
            // validation errors.
            EXPECT_EQ(report.errorCount, 0) << where;
            EXPECT_GT(result.measureCount, 0u) << where;
            const NoteTimes after = noteTimesOf(result.text, timing);
            EXPECT_EQ(after.kinds, before.kinds) << where << " " << round.name;
            const double startLimit = round.exact ? 1e-6 : alignedStartLimit;
            const double endLimit = round.exact ? 1e-6 : alignedEndLimit;
            const double startWorst = worstDifference(before.times, after.times);
            const double endWorst = worstDifference(before.endTimes, after.endTimes);
            EXPECT_LE(startWorst, startLimit) << where << " " << round.name;
            EXPECT_LE(endWorst, endLimit) << where << " " << round.name;

            // The second pass uses the same options on the first pass's output; with others the
            // layout could rightly differ.
            const ChartNormalizationResult again
                = normalizeChartSelectionText(result.text, 0, int(result.text.size()), timing, round.options);
            // A failure here ends the whole test, not just this round, as there would be no second
            // text to compare.
            ASSERT_TRUE(again.ok) << where << " " << round.name << ": " << again.error.toStdString();
            EXPECT_EQ(again.text, result.text) << where << " " << round.name << ": "
                                               << vorlane::test::firstDifference(result.text, again.text).toStdString();
            EXPECT_EQ(again.changedMeasureCount, 0u) << where << " " << round.name;
            std::printf("[normalised] %s %s: %u measures, worst note shift %.3g s, worst end shift %.3g s\n",
                where.c_str(), round.name, result.measureCount, startWorst, endWorst);
        }
    }
    RecordProperty("charts", charts);
    RecordProperty("difficulties", difficulties);
    RecordProperty("difficulties_off_384_grid", alignedCharts);
    // The folder count is exact, so adding or removing a chart means changing this number; it also
    // keeps the test from passing on an empty set.
    EXPECT_EQ(charts, 29);
    EXPECT_GE(difficulties, 30);
}

// A middle third of every difficulty, cut at line starts, normalised and put
// back: the notes of the whole chart keep their times. Where the selection
// starts inside a measure it is restarted there, which moves no note.
TEST(ChartNormalizationCommunity, MiddleSelectionsSplicedBackKeepEveryNoteTime)
{
    VORLANE_REQUIRE_CHARTS();
    int spliced = 0;
    int refused = 0;
    for (const vorlane::test::CommunityDifficulty& difficulty : vorlane::test::communityDifficulties()) {
        const QString& chart = difficulty.chart;
        const vorlane::simai::SimaiTimingMetadata& timing = difficulty.timing;
        const std::string& where = difficulty.where;
        // Adding 1 moves past the newline to the start of the next line. If none is found, -1
        // becomes 0 and the assertion below stops the test. The end is found likewise and is
        // exclusive, so the selection keeps its last newline.
        const int start = int(chart.indexOf(u'\n', chart.size() / 3)) + 1;
        const int end = int(chart.indexOf(u'\n', 2 * chart.size() / 3)) + 1;
        ASSERT_GT(start, 0) << where;
        ASSERT_GT(end, start) << where;
        // Default options, the same as the "exact" round above, so the tight limits below apply.
        const ChartNormalizationResult result = normalizeChartSelectionText(chart, start, end, timing, {});
        if (!result.ok) {
            ++refused;
            std::printf("[refused selection] %s: %s\n", where.c_str(), result.error.toUtf8().constData());
            continue;
        }
        ++spliced;
        // The splice helper gets the original chart and range as well as the new text; everything
        // outside the range is copied unchanged.
        const QString replaced
            = chart.left(start) + spliceNormalizedSelection(chart, start, end, result.text) + chart.mid(end);
        const NoteTimes before = noteTimesOf(chart, timing);
        const NoteTimes after = noteTimesOf(replaced, timing);
        EXPECT_EQ(after.kinds, before.kinds) << where;
        EXPECT_LE(worstDifference(before.times, after.times), 1e-6) << where;
        EXPECT_LE(worstDifference(before.endTimes, after.endTimes), 1e-6) << where;
    }
    RecordProperty("spliced", spliced);
    RecordProperty("refused", refused);
    // Refused selections are only counted above, so this floor is what fails the test if too many
    // are turned down.
    EXPECT_GE(spliced, 25);
}

} // namespace
