/*
 * Runs the parser over each chart folder that the test support lists and checks totals and
 * agreement between results instead of exact notes. Every chart with text goes through the lenient
 * timeline parse, the strict parse and the validation report with the same timing metadata, so
 * their answers can be compared. Counts and findings gather across the whole loop and are judged
 * or printed after it.
 */
#include "ParserTestSupport.h"

#include "core/chart/parser/document/SimaiDocument.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

TEST(CommunityCharts, EveryDifficultyParsesInBothModes)
{
    VORLANE_REQUIRE_CHARTS();
    int difficulties = 0;
    qsizetype lenientErrors = 0;
    QStringList findings;
    for (const QString& folder : vorlane::test::communityChartFolders()) {
        const QString maidata = QString::fromUtf8(vorlane::test::readFileBytes(folder + u"/maidata.txt"_s));
        const vorlane::simai::SimaiDocument document = vorlane::simai::SimaiDocument::parse(maidata);
        const vorlane::simai::SimaiTimingMetadata timing = vorlane::simai::timingMetadataFromDocument(document);
        for (auto it = document.difficulties.cbegin(); it != document.difficulties.cend(); ++it) {
            const QString& chart = it.value().chart;
            // Blank charts are skipped before the count, so they neither raise the total nor fail
            // the check for notes below.
            if (chart.trimmed().isEmpty())
                continue;
            ++difficulties;
            const QString where = QDir(folder).dirName() + u" inote_"_s + QString::number(it.key());
            const SimaiParseResult lenient = SimaiParser::parseForTimeline(chart, timing);
            const SimaiParseResult strict = SimaiParser::parseChart(chart, true, timing);
            EXPECT_FALSE(lenient.notes.isEmpty()) << where.toStdString();
            lenientErrors += lenient.errors.size();
            EXPECT_GT(lenient.endTime, 0.0) << where.toStdString();
            // An ASSERT leaves the whole test, so the first pair out of order also ends the run
            // over the remaining charts. The slack of 1e-9 lets rounding differ between notes
            // meant for one moment.
            for (qsizetype i = 1; i < lenient.notes.size(); ++i)
                ASSERT_LE(lenient.notes.at(i - 1).time, lenient.notes.at(i).time + 1e-9) << where.toStdString();
            const SimaiValidationReport report
                = SimaiParser::buildValidationReport(chart, SimaiValidationLocale::Chinese, timing);
            // The report is held to the strict parse, not to the lenient one.
            EXPECT_EQ(report.errorCount, strict.errors.size()) << where.toStdString();
            for (const SimaiValidationIssue& issue : report.issues)
                EXPECT_TRUE(issue.displayText.startsWith(u'[')) << where.toStdString();
            // Strict errors and warnings are gathered for printing and fail nothing themselves.
            for (const SimaiParseDiagnostic& d : strict.errors)
                findings.append(where + u" error "_s + QString::number(d.line) + u':' + QString::number(d.column) + u' '
                    + d.message);
            for (const SimaiParseDiagnostic& d : strict.warnings)
                findings.append(where + u" warning "_s + QString::number(d.line) + u':' + QString::number(d.column)
                    + u' ' + d.message);
        }
    }
    // This floor keeps the test from passing after a loop that found few charts or none. New
    // charts may raise the number freely, but their lenient errors would change the exact sum
    // below.
    EXPECT_GE(difficulties, 30);
    // Three faults of the charts themselves: a stray "b" (marbleblue) and two
    // holds followed by taps without a separator ("5h[4:1]87", third-time-unlucky).
    EXPECT_EQ(lenientErrors, 3);
    // The variable only has to exist; even an empty value turns the printing on.
    if (qEnvironmentVariableIsSet("VORLANE_PRINT_CHART_FINDINGS")) {
        for (const QString& line : findings)
            std::printf("%s\n", line.toUtf8().constData());
    }
}

} // namespace
