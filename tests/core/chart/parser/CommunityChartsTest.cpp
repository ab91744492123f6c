#include "ParserTestSupport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The note texts of a maidata file by difficulty ("&inote_N=" up to the next "&" line).
QMap<int, QString> noteTexts(const QString& maidata)
{
    QMap<int, QString> texts;
    static const QRegularExpression field(u"^&inote_(\\d+)=([^&]*)"_s, QRegularExpression::MultilineOption);
    auto it = field.globalMatch(maidata);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        QString value = match.captured(2);
        if (value.endsWith(u'\n'))
            value.chop(1);
        if (value.endsWith(u'\r'))
            value.chop(1);
        texts.insert(match.captured(1).toInt(), value);
    }
    return texts;
}

TEST(CommunityCharts, EveryDifficultyParsesInBothModes)
{
    VORLANE_REQUIRE_CHARTS();
    int difficulties = 0;
    QStringList findings;
    for (const QString& folder : vorlane::test::communityChartFolders()) {
        const QString maidata = QString::fromUtf8(vorlane::test::readFileBytes(folder + u"/maidata.txt"_s));
        const QMap<int, QString> texts = noteTexts(maidata);
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            if (it.value().trimmed().isEmpty())
                continue;
            ++difficulties;
            const QString where = QDir(folder).dirName() + u" inote_"_s + QString::number(it.key());
            const SimaiParseResult lenient = SimaiParser::parseForTimeline(it.value());
            const SimaiParseResult strict = SimaiParser::parseChart(it.value(), true);
            EXPECT_FALSE(lenient.notes.isEmpty()) << where.toStdString();
            EXPECT_GT(lenient.endTime, 0.0) << where.toStdString();
            for (qsizetype i = 1; i < lenient.notes.size(); ++i)
                ASSERT_LE(lenient.notes.at(i - 1).time, lenient.notes.at(i).time + 1e-9) << where.toStdString();
            for (const SimaiParseDiagnostic& d : strict.errors)
                findings.append(where + u" error "_s + QString::number(d.line) + u':' + QString::number(d.column)
                                + u' ' + d.message);
            for (const SimaiParseDiagnostic& d : strict.warnings)
                findings.append(where + u" warning "_s + QString::number(d.line) + u':'
                                + QString::number(d.column) + u' ' + d.message);
        }
    }
    EXPECT_GE(difficulties, 30);
    if (qEnvironmentVariableIsSet("VORLANE_PRINT_CHART_FINDINGS")) {
        for (const QString& line : findings)
            std::printf("%s\n", line.toUtf8().constData());
    }
}

} // namespace
