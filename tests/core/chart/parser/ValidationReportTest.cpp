#include "ParserTestSupport.h"

#include "task/CancellationScope.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString describeIssues(const SimaiValidationReport& report)
{
    QStringList parts;
    for (const SimaiValidationIssue& issue : report.issues)
        parts.append(QString::number(issue.line) + u':' + QString::number(issue.column) + u'-'
            + QString::number(issue.endColumn) + u' ' + issue.displayText);
    return parts.join(u" | "_s);
}

TEST(ValidationReport, BlankTextIsOneError)
{
    for (const QString& blank : { QString(), u" \t\r\n \n"_s }) {
        const SimaiValidationReport report = SimaiParser::buildValidationReport(blank, SimaiValidationLocale::English);
        EXPECT_FALSE(report.ok);
        EXPECT_EQ(report.errorCount, 1);
        EXPECT_EQ(report.warningCount, 0);
        EXPECT_EQ(report.noteCount, 0);
        EXPECT_EQ(report.parserErrorCount, 1);
        EXPECT_EQ(describeIssues(report), u"1:1-1 [ERROR] Chart is empty."_s);
        EXPECT_EQ(report.issues.value(0).message, u"Chart is empty."_s);
    }
}

TEST(ValidationReport, CountsPositionsAndOrder)
{
    const QString chart = u"(150)1,2/,\n1-5[8:1]**,\n{7}3,E\n"_s;
    const SimaiValidationReport report = SimaiParser::buildValidationReport(chart, SimaiValidationLocale::English);
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.errorCount, 2);
    EXPECT_EQ(report.parserErrorCount, 2);
    EXPECT_EQ(report.warningCount, 2);
    EXPECT_EQ(report.noteCount, 4);
    // Errors first, each group in the parser's order, whatever their lines.
    EXPECT_EQ(describeIssues(report),
        u"1:9-9 [ERROR] Separator '/' or '`' is missing an adjacent note | "
        u"2:1-10 [ERROR] Invalid empty '*' slide branch: 1-5[8:1]** | "
        u"1:1-5 [WARNING] Note subdivision is unspecified | "
        u"3:1-1 [WARNING] Invalid beat value for strict mode: 7 (must be a positive divisor of 384)"_s);
    EXPECT_EQ(report.issues.at(0).severity, 0);
    EXPECT_EQ(report.issues.at(3).severity, 1);

    const SimaiValidationReport warningsOnly
        = SimaiParser::buildValidationReport(u"(150)1,"_s, SimaiValidationLocale::Japanese);
    EXPECT_TRUE(warningsOnly.ok);
    EXPECT_EQ(describeIssues(warningsOnly), u"1:1-5 [警告] ノートに分音が指定されていません"_s);
}

TEST(ValidationReport, MessagesInEachLanguage)
{
    struct Case {
        QString message;
        qint32 severity;
        SimaiValidationLocale locale;
        QString display;
    };
    using L = SimaiValidationLocale;
    const QList<Case> cases = {
        { u"Invalid BPM value"_s, 0, L::English, u"[ERROR] Invalid BPM value"_s },
        { u"Note subdivision is unspecified"_s, 1, L::English, u"[WARNING] Note subdivision is unspecified"_s },
        { u"Invalid hold duration: 1h[4:"_s, 0, L::Chinese, u"[错误] Hold 时值无效：1h[4:"_s },
        { u"Line-end note is missing trailing ','"_s, 1, L::Japanese,
            u"[警告] 行末のノーツに終わりの ',' がありません"_s },
        { u"Line-end note is missing trailing ','"_s, 1, L::Chinese, u"[警告] 行尾音符缺少结尾 ','"_s },
        { u"Invalid beat value for strict mode: 7 (must be a positive divisor of 384)"_s, 1, L::Chinese,
            u"[警告] 分拍数值可能导致转谱错误：7（必须是 384 的正整数约数）"_s },
        { u"Invalid beat value for strict mode: 7 (must be a positive divisor of 384)"_s, 1, L::Japanese,
            u"[警告] 分音数の値により譜面変換でエラーになる可能性があります：7（384 の正の約数である必要があります）"_s },
        { u"Unclosed bracket '['"_s, 0, L::Japanese, u"[エラー] 閉じられていない開き括弧 '['"_s },
        { u"Invalid note: 1^5[8:1] unknown shape 1^5"_s, 0, L::Chinese,
            u"[错误] 音符无效：1^5[8:1] unknown shape 1^5"_s },
        { u"Chart is empty."_s, 0, L::Chinese, u"[错误] 谱面为空。"_s },
        { u"Separator '/' or '`' is missing an adjacent note"_s, 0, L::Japanese,
            u"[エラー] 区切り記号 '/' または '`' の隣にノーツがありません"_s },
        { u"Beat value above 384 may cause transfer issues: 500"_s, 1, L::Chinese,
            u"[警告] 分拍数值大于 384，可能导致转谱错误：500"_s },
        { u"Invalid note: %1%2"_s, 0, L::Chinese, u"[错误] 音符无效：%1%2"_s },
        { u"Something outside the catalogue"_s, 1, L::Japanese, u"[警告] Something outside the catalogue"_s },
    };
    for (const Case& c : cases) {
        SimaiValidationReport report;
        SimaiValidationIssue issue;
        issue.severity = c.severity;
        issue.message = c.message;
        report.issues.append(issue);
        SimaiParser::localizeValidationReport(report, c.locale);
        EXPECT_EQ(report.issues.at(0).displayText, c.display) << c.message.toStdString();
        EXPECT_EQ(report.issues.at(0).message, c.message);
    }
}

TEST(ValidationReport, LocalisingAgainReplacesOnlyDisplayTexts)
{
    SimaiValidationReport report = SimaiParser::buildValidationReport(u"1bb,"_s, SimaiValidationLocale::Chinese);
    ASSERT_EQ(report.issues.size(), 1);
    EXPECT_EQ(report.issues.at(0).displayText, u"[错误] Hold 修饰符顺序无效：1bb"_s);
    const SimaiValidationReport shared = report;
    SimaiParser::localizeValidationReport(report, SimaiValidationLocale::Japanese);
    EXPECT_EQ(report.issues.at(0).displayText, u"[エラー] Hold の修飾子の順序が無効です：1bb"_s);
    EXPECT_EQ(report.issues.at(0).message, u"Invalid hold modifier sequence: 1bb"_s);
    // A copy taken before is not touched.
    EXPECT_EQ(shared.issues.at(0).displayText, u"[错误] Hold 修饰符顺序无效：1bb"_s);
}

// One line of a token repeated past the findings a report keeps: the counts
// take in every finding, the list holds the first ones of each severity in
// the parser's order, errors first.
TEST(ValidationReport, ALongInvalidLineKeepsItsFirstFindingsAndCountsThemAll)
{
    constexpr qint32 kept = qint32(SimaiParseResult::kKeptDiagnostics);
    const struct {
        const char16_t* token;
        int repeats;
        qint32 errors;
        qint32 warnings;
        const char16_t* first; // the first issue's position and text
    } cases[] = {
        // The first opener drops the rest of the line; every opener stays unclosed.
        { u"{", 3000, 3001, 0, u"1:1-1 [ERROR] Unterminated beat block" },
        { u"(", 3000, 3001, 0, u"1:1-1 [ERROR] Unterminated BPM block" },
        // A note token of openers is one invalid note, quoted in short.
        { u"[", 3000, 3001, 0, u"1:1-1 [ERROR] Invalid note: [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[…" },
        { u"h[", 1500, 1501, 0, u"1:1-1 [ERROR] Invalid note: h[h[h[h[h[h[h[h[h[h[h[h[h[h[h[h[h[h[h[h[h[h[h[h[…" },
        // Each "//" is one repeated separator.
        { u"/", 3000, 1500, 0, u"1:1-2 [ERROR] Repeated separator '//' is not allowed" },
        // Every tempo but the last waits in vain for its subdivision.
        { u"(120)", 3000, 0, 3000, u"1:1-5 [WARNING] Note subdivision is unspecified" },
        { u"{7}1,", 3000, 0, 3000,
            u"1:1-1 [WARNING] Invalid beat value for strict mode: 7 (must be a positive divisor of 384)" },
        { u"[(", 2000, 4002, 0, u"1:1-1 [ERROR] Invalid note: [" }, // and the unterminated tempo
    };
    for (const auto& c : cases) {
        const QString token = QString::fromUtf16(c.token);
        const SimaiValidationReport report
            = SimaiParser::buildValidationReport(token.repeated(c.repeats), SimaiValidationLocale::English);
        SCOPED_TRACE(token.toStdString());
        EXPECT_EQ(report.errorCount, c.errors);
        EXPECT_EQ(report.parserErrorCount, c.errors);
        EXPECT_EQ(report.warningCount, c.warnings);
        EXPECT_EQ(report.ok, c.errors == 0);
        EXPECT_EQ(report.issues.size(), std::min(c.errors, kept) + std::min(c.warnings, kept));
        ASSERT_FALSE(report.issues.isEmpty());
        const SimaiValidationIssue& first = report.issues.constFirst();
        EXPECT_EQ(QString::number(first.line) + u':' + QString::number(first.column) + u'-'
                + QString::number(first.endColumn) + u' ' + first.displayText,
            QString::fromUtf16(c.first));
        const auto errors = std::count_if(report.issues.cbegin(), report.issues.cend(),
            [](const SimaiValidationIssue& issue) { return issue.severity == 0; });
        EXPECT_EQ(errors, std::min(c.errors, kept));
        EXPECT_TRUE(std::is_partitioned(report.issues.cbegin(), report.issues.cend(),
            [](const SimaiValidationIssue& issue) { return issue.severity == 0; }))
            << "errors first";
    }
}

// A slide that ends over a minute past the chart's end (its last beat or note
// start) is warned about once per branch, in every language; the lenient
// parse keeps it as it is.
TEST(ValidationReport, ASlideEndingFarPastTheChartIsWarnedAbout)
{
    const QString farPast = u"[WARNING] Slide ends more than a minute after the chart's end: "_s;
    const struct {
        QString chart;
        QString issues;
    } cases[] = {
        // One slide of 55 hours, of 1e12 seconds, a wifi of 100 minutes.
        { u"(120){4}1-5[1:100000],\nE\n"_s, u"1:9-21 "_s + farPast + u"1-5[1:100000]"_s },
        { u"1-5[1#1E12],"_s, u"1:1-11 "_s + farPast + u"1-5[1#1E12]"_s },
        { u"(120){4}1,2,\n3w7[1:1500],4,"_s, u"2:1-11 "_s + farPast + u"3w7[1:1500]"_s },
        // A chain, and a token of two branches of which one ends far past.
        { u"(120){4}1-3-5[1:40],\n2-6[1:40]*-4[4:1]/7,"_s,
            u"1:9-19 "_s + farPast + u"1-3-5[1:40] | 2:1-9 "_s + farPast + u"2-6[1:40]"_s },
        // Each branch is told apart over its own text, the later ones too;
        // one written twice is told once.
        { u"(120){4}1-5[1:30]*-3[1:40],,"_s, u"1:19-26 "_s + farPast + u"1-3[1:40]"_s },
        { u"(120){4}1-3[1:40]*-5[1:30],,"_s, u"1:9-17 "_s + farPast + u"1-3[1:40]"_s },
        { u"(120){4}1-5[1:40]*-3[1:50],"_s,
            u"1:9-17 "_s + farPast + u"1-5[1:40] | 1:19-26 "_s + farPast + u"1-3[1:50]"_s },
        { u"(120){4}1b-5[1:40]*-3[4:1]*-7[1:50],"_s,
            u"1:9-18 "_s + farPast + u"1b-5[1:40] | 1:28-35 "_s + farPast + u"1b-7[1:50]"_s },
        { u"(120){4}1-5[1:40]*-5[1:40],"_s, u"1:9-17 "_s + farPast + u"1-5[1:40]"_s },
        // A wait of ten minutes before a short move ends far past as well.
        { u"(120){4}1-5[0.1#1],"_s, u"1:9-18 "_s + farPast + u"1-5[0.1#1]"_s },
        // A minute past the end or less, or a long slide the chart outlasts: nothing.
        { u"(120){4}1-5[1:29],"_s, QString() },
        { u"(120){4}1-5[1:31],"_s, u"1:9-17 "_s + farPast + u"1-5[1:31]"_s },
        { u"(120){4}1-5[1:60],"_s + u","_s.repeated(240), QString() },
        { u"(120){4}1h[1:100],2-6[4:1],"_s, QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chart.toStdString());
        const SimaiValidationReport report
            = SimaiParser::buildValidationReport(c.chart, SimaiValidationLocale::English);
        EXPECT_TRUE(report.ok);
        EXPECT_EQ(describeIssues(report), c.issues);
        const SimaiParseResult lenient = SimaiParser::parseForTimeline(c.chart);
        EXPECT_TRUE(lenient.ok);
        EXPECT_TRUE(lenient.warnings.isEmpty());
    }

    const QString chart = u"(120){4}1-5[1:100000],"_s;
    EXPECT_EQ(SimaiParser::parseForTimeline(chart).notes.value(0).endTime, 0.5 + 200000.0);
    EXPECT_EQ(describeIssues(SimaiParser::buildValidationReport(chart, SimaiValidationLocale::Japanese)),
        u"1:9-21 [警告] Slide が譜面の終わりから 1 分以上あとに終わります：1-5[1:100000]"_s);
    EXPECT_EQ(describeIssues(SimaiParser::buildValidationReport(chart, SimaiValidationLocale::Chinese)),
        u"1:9-21 [警告] Slide 在谱面结束一分钟以上之后才结束：1-5[1:100000]"_s);
}

TEST(ValidationReport, CancellationThrows)
{
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += u"1bb,2/,"_s;
    auto flag = vorlane::task::makeCancelFlag();
    flag->store(true);
    vorlane::task::CancellationScope scope(flag);
    EXPECT_THROW(SimaiParser::buildValidationReport(text, SimaiValidationLocale::English), vorlane::task::Cancelled);
}

} // namespace
