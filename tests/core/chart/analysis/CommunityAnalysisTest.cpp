#include "core/chart/analysis/ChartAnalysis.h"
#include "core/chart/analysis/FindingsMerge.h"
#include "core/chart/analysis/TimelineNotes.h"

#include "core/chart/parser/SimaiParser.h"
#include "support/CommunityDifficulties.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace Qt::StringLiterals;
namespace muri = vorlane::muri;

// Every community difficulty analyses without a crash, twice with the same result.
TEST(CommunityAnalysis, EveryDifficultyAnalysesTheSameTwice)
{
    VORLANE_REQUIRE_CHARTS();
    const bool print = qEnvironmentVariableIsSet("VORLANE_PRINT_CHART_FINDINGS");
    int difficulties = 0;
    qsizetype pairs = 0;
    for (const vorlane::test::CommunityDifficulty& d : vorlane::test::communityDifficulties()) {
        ++difficulties;
        const SimaiTimelineNotes notes
            = vorlane::simai::buildTimelineNotes(SimaiParser::parseForTimeline(d.chart, d.timing), 0.0);
        QList<muri::MuriStaticReferencePair> first;
        QList<muri::MuriStaticReferencePair> second;
        const muri::MuriAnalysisResult a = muri::analyzeChart(notes.notes, {}, &first, 0.2);
        const muri::MuriAnalysisResult b = muri::analyzeChart(notes.notes, {}, &second, 0.2);
        EXPECT_EQ(a, b) << d.where;
        const QList<muri::MuriFinding> findingsA = muri::buildMuriFindings(a, first);
        EXPECT_EQ(findingsA, muri::buildMuriFindings(b, second)) << d.where;
        EXPECT_EQ(a.noteKeySignature.count(u';') + (notes.notes.isEmpty() ? 0 : 1), notes.notes.size()) << d.where;
        pairs += first.size();
        for (qsizetype i = 1; i < first.size(); ++i)
            EXPECT_LE(first.at(i - 1).noteA->time, first.at(i).noteA->time + 1e-9) << d.where;
        if (print) {
            for (const muri::MuriFinding& f : findingsA)
                std::printf("%s %d:%d %s\n", d.where.c_str(), f.line, f.column, f.message.toUtf8().constData());
        }
    }
    EXPECT_GE(difficulties, 30);
    EXPECT_GT(pairs, 0);
}
