/*
 * Runs export events through logExportEvent and reads back what reached the export log and the
 * fatal log. The switch logging::LogSwitches::exportDebugOutput decides which form is expected:
 * off, selected events with the detail folded to one line and cut; on, each event with its detail
 * untouched. The fixture captures both logs through m_logs, and messageOf separates an event that
 * was not written from one written without text. The last test checks the text helpers directly,
 * without logging an event.
 */
#include "export/video_export/ExportLog.h"

#include "ExportTestLogs.h"
#include "common/Logging.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::video_export;

namespace {

class ExportLogTest : public ::testing::Test {
protected:
    // The switch is static and outlives the fixture, so a test that turned it on would otherwise
    // change what later tests log.
    void TearDown() override { logging::LogSwitches::exportDebugOutput = false; }

    QStringList exportLines() const { return m_logs.exportLog.lines(QStringLiteral("[export/")); }
    QString fatalText() const { return m_logs.fatalLog.lines(QStringLiteral("[fatal/")).join(QLatin1Char('\n')); }

    // The message after the bracketed channel and tag, or null when the tag is absent.
    static std::optional<QString> messageOf(const QStringList& lines, const QString& bracket)
    {
        // The first matching line wins. An event logged with no detail gives an empty string, not
        // nullopt, and callers rely on that difference: "fail_empty" must be present but blank,
        // while "Fail_x" must be missing.
        for (const QString& line : lines) {
            if (line.startsWith(bracket))
                return line.mid(bracket.size()).trimmed();
        }
        return std::nullopt;
    }

    test::ExportLogTails m_logs;
};

} // namespace

TEST_F(ExportLogTest, QuietLogKeepsMilestonesAndFailuresOnOneLine)
{
    logging::LogSwitches::exportDebugOutput = false;
    // Line breaks, a tab and repeated blanks sit between two long runs, 5028 characters in all, so
    // one detail exercises both the folding and the cut.
    QString longDetail = QStringLiteral("first line\n") + QString(2500, QLatin1Char('a'))
        + QStringLiteral("\n\t second   line\n") + QString(2500, QLatin1Char('b'));
    ASSERT_GT(longDetail.size(), 5000);

    logExportEvent(QStringLiteral("export_begin"), QStringLiteral("  output=/tmp/a.mp4\nfps=60  "));
    logExportEvent(QStringLiteral("encoder_probe"), QStringLiteral("not listed"));
    logExportEvent(QStringLiteral("fail_anything"), QStringLiteral("line one\nline two"));
    logExportEvent(QStringLiteral("Fail_x"), QStringLiteral("capital F"));
    logExportEvent(QStringLiteral("fail_empty"), QString());
    logExportEvent(QStringLiteral("canceled"), QStringLiteral("stage=render"));
    logExportEvent(QStringLiteral("raw_pipe_summary"), longDetail);

    const QStringList exported = exportLines();
    EXPECT_EQ(messageOf(exported, QStringLiteral("[export/export_begin]")), QStringLiteral("output=/tmp/a.mp4 fps=60"));
    EXPECT_FALSE(messageOf(exported, QStringLiteral("encoder_probe")));
    EXPECT_EQ(messageOf(exported, QStringLiteral("[export/fail_anything]")), QStringLiteral("line one line two"));
    EXPECT_FALSE(messageOf(exported, QStringLiteral("Fail_x")));
    EXPECT_EQ(messageOf(exported, QStringLiteral("[export/fail_empty]")), QString());
    EXPECT_EQ(messageOf(exported, QStringLiteral("[export/canceled]")), QStringLiteral("stage=render"));
    const auto summary = messageOf(exported, QStringLiteral("[export/raw_pipe_summary]"));
    ASSERT_TRUE(summary);
    // The cut keeps 1200 characters and then adds the 15-character marker, giving 1215. It falls
    // within the first run of 2500 letters, which is why the text before the marker ends in
    // "aaaa".
    EXPECT_EQ(summary->size(), 1200 + QStringLiteral(" ...<truncated>").size());
    EXPECT_TRUE(summary->startsWith(QStringLiteral("first line aaaa")));
    EXPECT_TRUE(summary->endsWith(QStringLiteral("aaaa ...<truncated>")));
    // Seven events were logged; "encoder_probe" and "Fail_x" are dropped, which leaves five lines.
    // A detail that kept its line break would not raise this count, so the messages are compared
    // above as well.
    EXPECT_EQ(exported.size(), 5) << exported.join(QLatin1Char('\n')).toStdString();

    // The fatal line keeps the detail as it was given.
    const QString fatal = fatalText();
    EXPECT_TRUE(fatal.contains(QStringLiteral("[fatal/export/fail_anything] line one"))) << fatal.toStdString();
    // The second line of the detail carries no "[fatal/" tag, so fatalText() does not select it
    // and it is looked up by its own text.
    EXPECT_EQ(m_logs.fatalLog.lines(QStringLiteral("line two")), QStringList { QStringLiteral("line two") });
    EXPECT_TRUE(fatal.contains(QStringLiteral("[fatal/export/fail_empty] See export log for details.")));
    EXPECT_FALSE(fatal.contains(QStringLiteral("Fail_x")));
    EXPECT_FALSE(fatal.contains(QStringLiteral("canceled")));
}

TEST_F(ExportLogTest, DebugOutputWritesEveryEventUnchanged)
{
    logging::LogSwitches::exportDebugOutput = true;
    // With 1500 letters the detail is longer than the 1200 characters the quiet log keeps, so a
    // cut made in debug mode would show.
    const QString detail = QStringLiteral("  spaced\n  ") + QString(1500, QLatin1Char('x'));
    logExportEvent(QStringLiteral("encoder_probe"), detail);
    logExportEvent(QStringLiteral("fail_probe"), QStringLiteral("boom"));

    // The detail is written as it was given: its blanks and its second line kept.
    EXPECT_EQ(m_logs.exportLog.lines(QStringLiteral("[export/encoder_probe]")),
        QStringList { QStringLiteral("[export/encoder_probe]   spaced") });
    const QString secondLine = QStringLiteral("  ") + QString(1500, QLatin1Char('x'));
    EXPECT_EQ(m_logs.exportLog.lines(secondLine), QStringList { secondLine });
    EXPECT_TRUE(m_logs.exportLog.lines(QStringLiteral("<truncated>")).isEmpty());
    EXPECT_EQ(messageOf(exportLines(), QStringLiteral("[export/fail_probe]")), QStringLiteral("boom"));
    EXPECT_TRUE(fatalText().contains(QStringLiteral("[fatal/export/fail_probe] boom")));
}

TEST_F(ExportLogTest, LogTextsAndPaths)
{
    EXPECT_TRUE(isLoggedExportEvent(QStringLiteral("export_success")));
    // The bare prefix "fail_" is enough for a failure event. The other names must match exactly,
    // including letter case and trailing blanks.
    EXPECT_TRUE(isLoggedExportEvent(QStringLiteral("fail_")));
    EXPECT_FALSE(isLoggedExportEvent(QStringLiteral("Export_success")));
    EXPECT_FALSE(isLoggedExportEvent(QStringLiteral("canceled ")));

    // The limit is inclusive, and the marker is added on top of it: five characters at limit 4
    // become four plus the marker.
    EXPECT_EQ(truncateForLog(QStringLiteral("abcd"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(truncateForLog(QStringLiteral("abcde"), 4), QStringLiteral("abcd ...<truncated>"));

    const QString paths = QStringLiteral("Export log: %1\nError log: %2")
                              .arg(m_logs.folder + QStringLiteral("/vorlane_video_export.log"),
                                  m_logs.folder + QStringLiteral("/vorlane_fatal.log"));
    // A blank or null message is replaced by the paths alone. Any other message keeps its own
    // blanks and gets the paths on a new line.
    EXPECT_EQ(appendLogPathsToError(QStringLiteral("   ")), paths);
    EXPECT_EQ(appendLogPathsToError(QString()), paths);
    EXPECT_EQ(appendLogPathsToError(QStringLiteral(" cause ")), QStringLiteral(" cause \n") + paths);
}
