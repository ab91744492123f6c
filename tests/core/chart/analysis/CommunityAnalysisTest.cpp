/*
 * Runs the analysis over the community charts and checks that its results are repeatable, match
 * pinned counts and do not depend on threading. Each difficulty is parsed with its own timing,
 * turned into timeline notes and analysed into markers plus a list of static reference pairs, and
 * most tests then merge both into findings. Repeatability is checked by a second run, by four
 * threads analysing at once, and by switching the spread of the passes inside one analysis between
 * its two extremes.
 */
#include "core/chart/analysis/ChartAnalysis.h"
#include "core/chart/analysis/FindingsMerge.h"
#include "core/chart/analysis/TimelineNotes.h"
#include "core/chart/analysis/internal/SidePasses.h"

#include "core/chart/parser/SimaiParser.h"
#include "support/CommunityDifficulties.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <latch>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
namespace muri = vorlane::muri;

// Every community difficulty analyses without a crash, twice with the same result.
TEST(CommunityAnalysis, EveryDifficultyAnalysesTheSameTwice)
{
    VORLANE_REQUIRE_CHARTS();
    // With this variable set, each finding is printed with its place in the chart, which helps to
    // see what lies behind a changed count.
    const bool print = qEnvironmentVariableIsSet("VORLANE_PRINT_CHART_FINDINGS");
    int difficulties = 0;
    qsizetype pairs = 0;
    for (const vorlane::test::CommunityDifficulty& d : vorlane::test::communityDifficulties()) {
        ++difficulties;
        const SimaiTimelineNotes notes
            = vorlane::simai::buildTimelineNotes(SimaiParser::parseForTimeline(d.chart, d.timing), 0.0);
        // The static pairs come back through a separate list, not in the result, so each run needs
        // its own; comparing only the results would miss a difference in the pairs.
        QList<muri::MuriStaticReferencePair> first;
        QList<muri::MuriStaticReferencePair> second;
        const muri::MuriAnalysisResult a = muri::analyzeChart(notes.notes, {}, &first, 0.2);
        const muri::MuriAnalysisResult b = muri::analyzeChart(notes.notes, {}, &second, 0.2);
        EXPECT_EQ(a, b) << d.where;
        const QList<muri::MuriFinding> findingsA = muri::buildMuriFindings(a, first);
        EXPECT_EQ(findingsA, muri::buildMuriFindings(b, second)) << d.where;
        // Keys are joined by semicolons, so n notes give n - 1 separators: 4 notes have 3, plus 1
        // makes 4. An empty chart has no separator and no key, hence the 0.
        EXPECT_EQ(a.noteKeySignature().count(u';') + (notes.notes.isEmpty() ? 0 : 1), notes.notes.size()) << d.where;
        pairs += first.size();
        // Pairs must come in order of their first note's time; the 1e-9 lets times that differ
        // only by floating-point error stand in either order.
        for (qsizetype i = 1; i < first.size(); ++i)
            EXPECT_LE(first.at(i - 1).noteA->time, first.at(i).noteA->time + 1e-9) << d.where;
        if (print) {
            for (const muri::MuriFinding& f : findingsA)
                std::printf("%s %d:%d %s\n", d.where.c_str(), f.line, f.column, f.message.toUtf8().constData());
        }
    }
    // Without these two checks the test would also pass on a nearly empty chart folder, or if the
    // analysis stopped finding pairs.
    EXPECT_GE(difficulties, 30);
    EXPECT_GT(pairs, 0);
}

namespace {

// Does the whole path from chart text to result for one difficulty. It keeps no state of its own,
// so the threads below can call it side by side, provided each passes its own pairs list.
muri::MuriAnalysisResult analyse(const vorlane::test::CommunityDifficulty& d, QList<muri::MuriStaticReferencePair>* pairs)
{
    const SimaiTimelineNotes notes
        = vorlane::simai::buildTimelineNotes(SimaiParser::parseForTimeline(d.chart, d.timing), 0.0);
    return muri::analyzeChart(notes.notes, {}, pairs, 0.2);
}

} // namespace

// The findings per kind (slide too fast, slide-head tap, tap on slide, overlap,
// multi-touch) and the static pairs of every community difficulty.
TEST(CommunityAnalysis, FindingCountsPerKindArePinned)
{
    VORLANE_REQUIRE_CHARTS();
    // The array is indexed by marker kind, in the order given above the test. A row of { 0, 1, 12,
    // 1, 1 }, 16 thus means one slide-head tap, twelve taps on slides, one overlap, one
    // multi-touch and, counted apart from the markers, 16 static pairs.
    struct Pinned {
        std::string where;
        std::array<int, 5> kinds;
        int pairs;
    };
    const std::vector<Pinned> pinned = {
        { "abstruse-dilemma inote_5", { 0, 2, 4, 0, 1 }, 5 },
        { "archive-of-youth inote_5", { 0, 0, 0, 0, 0 }, 2 },
        { "baqeela inote_5", { 2, 0, 0, 0, 1 }, 0 },
        { "caffeine-fighter inote_5", { 0, 0, 2, 0, 1 }, 2 },
        { "die-in inote_5", { 0, 0, 0, 0, 0 }, 0 },
        { "fighting-my-way inote_5", { 0, 0, 0, 0, 1 }, 7 },
        { "freedom-dive inote_5", { 0, 0, 3, 0, 3 }, 8 },
        { "glorious-crown-tpzrmx inote_5", { 0, 1, 12, 1, 1 }, 16 },
        { "hihifoo inote_5", { 0, 0, 1, 0, 1 }, 1 },
        { "i-wanna inote_5", { 0, 0, 1, 0, 1 }, 3 },
        { "if-u inote_7", { 0, 0, 3, 0, 1 }, 6 },
        { "invitation-of-windblume inote_5", { 0, 0, 0, 0, 0 }, 0 },
        { "laid-back-journey inote_5", { 1, 0, 0, 0, 0 }, 0 },
        { "marbleblue inote_5", { 1, 0, 1, 1, 3 }, 10 },
        { "marbleblue inote_6", { 0, 0, 0, 0, 1 }, 1 },
        { "mistempered-malignance-utage inote_7", { 10, 0, 7, 0, 2 }, 33 },
        { "möbius inote_5", { 2, 3, 4, 1, 15 }, 26 },
        { "never-forget inote_5", { 0, 0, 0, 0, 0 }, 5 },
        { "never-forget inote_6", { 0, 0, 0, 0, 2 }, 5 },
        { "omakeno-stroke inote_7", { 0, 1, 3, 0, 2 }, 6 },
        { "potential inote_5", { 0, 0, 0, 0, 0 }, 5 },
        { "self-affirmation-explosion-love-love-song inote_5", { 1, 0, 0, 0, 0 }, 3 },
        { "sitositoto inote_5", { 2, 1, 8, 2, 9 }, 19 },
        { "stardust-ray inote_5", { 0, 1, 1, 2, 7 }, 6 },
        { "superlative inote_5", { 0, 1, 0, 0, 3 }, 1 },
        { "telepathy inote_5", { 0, 0, 0, 0, 0 }, 6 },
        { "the-brightest-star inote_5", { 1, 0, 0, 0, 0 }, 2 },
        { "third-time-unlucky inote_5", { 0, 0, 47, 0, 2 }, 99 },
        { "ultra-synergy-matrix inote_5", { 2, 0, 0, 0, 0 }, 0 },
        { "ultra-synergy-matrix inote_6", { 0, 0, 0, 0, 0 }, 0 },
        { "whats-up-pop inote_5", { 0, 1, 4, 2, 10 }, 17 },
        { "yoimachi-cantare inote_5", { 0, 0, 0, 0, 2 }, 0 },
    };
    std::size_t seen = 0;
    for (const vorlane::test::CommunityDifficulty& d : vorlane::test::communityDifficulties()) {
        const auto expected
            = std::find_if(pinned.cbegin(), pinned.cend(), [&](const Pinned& p) { return p.where == d.where; });
        // Has to be an ASSERT: it leaves the test before the end iterator is dereferenced below. A
        // newly added chart therefore needs a row in the table first.
        ASSERT_NE(expected, pinned.cend()) << d.where << " has no pinned counts";
        ++seen;
        QList<muri::MuriStaticReferencePair> pairs;
        const muri::MuriAnalysisResult result = analyse(d, &pairs);
        std::array<int, 5> kinds {};
        for (const vorlane::runtime::ValidationMarker& marker : result.markers) {
            // The kind is used as an array index next, so both bounds must stop the test, not just
            // record a failure.
            ASSERT_GE(marker.kind, 0) << d.where;
            ASSERT_LT(marker.kind, 5) << d.where;
            ++kinds[std::size_t(marker.kind)];
        }
        EXPECT_EQ(kinds, expected->kinds) << d.where;
        EXPECT_EQ(pairs.size(), expected->pairs) << d.where;
    }
    // The lookup catches a difficulty without a row; this catches a row whose difficulty is no
    // longer loaded.
    EXPECT_EQ(seen, pinned.size());
}

// Four threads analysing different difficulties at once, with the geometry
// caches still filling, give what one thread gives.
TEST(CommunityAnalysis, FourThreadsAtOnceGiveTheResultsOfOne)
{
    VORLANE_REQUIRE_CHARTS();
    const QList<vorlane::test::CommunityDifficulty> difficulties = vorlane::test::communityDifficulties();
    ASSERT_FALSE(difficulties.isEmpty());
    const std::size_t count = std::size_t(difficulties.size());
    // Both vectors get their full size before the threads start. Each thread then writes only to
    // its own elements and nothing reallocates, so no lock is needed.
    std::vector<muri::MuriAnalysisResult> together(count);
    std::vector<QList<muri::MuriStaticReferencePair>> togetherPairs(count);
    {
        // Holds each thread until all four have arrived, so that they begin together instead of
        // the first being well ahead while the last is still being created.
        std::latch ready(4);
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                ready.arrive_and_wait();
                // Deals the difficulties out in steps of four: thread 1 takes 1, 5, 9 and so on,
                // so no index is shared. t is captured by value because the loop goes on changing
                // it while the threads run.
                for (std::size_t i = t; i < count; i += 4)
                    together[i] = analyse(difficulties.at(qsizetype(i)), &togetherPairs[i]);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
    }
    // The single-threaded run comes after the join; run first, it would already have filled the
    // caches that the threads are meant to fill at the same time.
    for (std::size_t i = 0; i < count; ++i) {
        const vorlane::test::CommunityDifficulty& d = difficulties.at(qsizetype(i));
        QList<muri::MuriStaticReferencePair> pairs;
        const muri::MuriAnalysisResult alone = analyse(d, &pairs);
        EXPECT_EQ(together[i], alone) << d.where;
        EXPECT_EQ(muri::buildMuriFindings(together[i], togetherPairs[i]), muri::buildMuriFindings(alone, pairs))
            << d.where;
    }
}

// Every pass spread over threads, down to bands of one slide, gives what the
// passes give one after another on one thread.
TEST(CommunityAnalysis, SpreadOverThreadsGivesTheResultsOfOneThread)
{
    VORLANE_REQUIRE_CHARTS();
    // The spread setting outlives the test, so the destructor puts it back to Normal on every way
    // out of the scope, and later tests do not inherit Always.
    struct Restore {
        ~Restore() { muri::internal::setSpread(muri::internal::Spread::Normal); }
    } restore;
    for (const vorlane::test::CommunityDifficulty& d : vorlane::test::communityDifficulties()) {
        QList<muri::MuriStaticReferencePair> onePairs;
        QList<muri::MuriStaticReferencePair> spreadPairs;
        muri::internal::setSpread(muri::internal::Spread::Never);
        const muri::MuriAnalysisResult one = analyse(d, &onePairs);
        muri::internal::setSpread(muri::internal::Spread::Always);
        const muri::MuriAnalysisResult spread = analyse(d, &spreadPairs);
        EXPECT_EQ(spread, one) << d.where;
        EXPECT_EQ(muri::buildMuriFindings(spread, spreadPairs), muri::buildMuriFindings(one, onePairs)) << d.where;
    }
}
