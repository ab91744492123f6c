/*
 * Runs the logger in a separate child process per scenario and checks what it leaves on disk. A
 * test takes the fixture's environment, which points the log folder at a fresh temporary folder,
 * hands runCommonChild a scenario name, confirms that the child finished, and then reads its
 * files. The folder is deleted with the fixture, so the files have to be read inside the test.
 */
#include "ChildProcess.h"
#include "LogTestSupport.h"

#include <QRegularExpression>

using vorlane::test::fileBytesOrEmpty;
using vorlane::test::runCommonChild;
using vorlane::test::splitLines;

namespace {

class ChildLogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QProcessEnvironment environment() const
    {
        // Starts from an empty set instead of the test process's own variables, so it holds only
        // what the tests insert.
        QProcessEnvironment env;
        env.insert(QStringLiteral("VORLANE_LOG_DIR"), dir.path());
        return env;
    }
    QTemporaryDir dir;
};

TEST_F(ChildLogTest, ShadowListsAtMostThirtyTwoThreadsAndSixteenNamesPerThread)
{
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("VORLANE_OPLOG_SHADOW_PATH"), path(QStringLiteral("crash/shadow.log")));
    const auto run = runCommonChild({ QStringLiteral("shadow-threads") }, env);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.errors.constData();

    const QStringList lines = splitLines(fileBytesOrEmpty(path(QStringLiteral("crash/shadow.log"))));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("vorlane operation breadcrumb shadow"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^pid=[1-9]\\d* utc=\\d+-[1-9]\\d?-[1-9]\\d?T\\d+:\\d+:\\d+\\.\\d+Z$"))
            .match(lines[1])
            .hasMatch())
        << lines[1].toStdString();

    int threadBlocks = 0;
    int deepIndex = -1;
    // Blocks start at index 2, after the title and the pid line, and each must follow a blank
    // line. The position of the truncated block is kept for the row checks below.
    for (int i = 2; i < lines.size(); ++i) {
        if (lines[i].startsWith(QStringLiteral("thread tid="))) {
            ++threadBlocks;
            EXPECT_TRUE(lines[i - 1].isEmpty());
            if (lines[i].contains(QStringLiteral("truncated_from")))
                deepIndex = i;
            else
                EXPECT_TRUE(lines[i].endsWith(QStringLiteral(" depth=1"))) << lines[i].toStdString();
        }
    }
    EXPECT_EQ(threadBlocks, 32) << "the main thread and the first 31 workers hold the rows";
    ASSERT_GE(deepIndex, 0);
    EXPECT_TRUE(lines[deepIndex].endsWith(QStringLiteral(" depth=16 (truncated_from=20)")));
    // The loop reads up to lines[deepIndex + 16], so that row has to exist first.
    ASSERT_LT(deepIndex + 16, lines.size());
    // Rows run from the highest index down: k=0 expects "  [15] N15", k=10 expects "  [5] N05" and
    // k=15 expects "  [0] N00".
    for (int k = 0; k < 16; ++k) {
        const int index = 15 - k;
        EXPECT_EQ(
            lines[deepIndex + 1 + k], QStringLiteral("  [%1] N%2").arg(index).arg(index, 2, 10, QLatin1Char('0')));
    }
}

TEST_F(ChildLogTest, ShadowWithoutOpenScopesSaysSo)
{
    const auto run = runCommonChild({ QStringLiteral("shadow-empty") }, environment());
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0);
    // No shadow path is set here, so the file lands in the log folder; its name differs per
    // process and is matched by pattern.
    QStringList files = QDir(dir.path()).entryList({ QStringLiteral("vorlane_op_chain_*.log") }, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QStringList lines = splitLines(fileBytesOrEmpty(path(files.first())));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[2].isEmpty());
    EXPECT_EQ(lines[3], QStringLiteral("(no active operation chains)"));
}

TEST_F(ChildLogTest, BypassWritesEveryLineSynchronouslyWithoutAWorker)
{
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("VORLANE_SKIP_ASYNCLOG_FLUSH"), QStringLiteral("1"));
    const auto run = runCommonChild({ QStringLiteral("bypass") }, env);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.errors.constData();
    EXPECT_EQ(run.output.trimmed(), "lines=3 enqueued=0 running=0");
    // The file holds one line more than the three the child reports.
    EXPECT_EQ(splitLines(fileBytesOrEmpty(path(QStringLiteral("vorlane_operation.log")))).size(), 4);

    // Any other value leaves the writer on.
    env.insert(QStringLiteral("VORLANE_SKIP_ASYNCLOG_FLUSH"), QStringLiteral("yes"));
    // Both runs share the folder, so lines left by the first would be added to the second count.
    QFile::remove(path(QStringLiteral("vorlane_operation.log")));
    const auto normal = runCommonChild({ QStringLiteral("bypass") }, env);
    ASSERT_TRUE(normal.finished);
    EXPECT_TRUE(normal.output.contains("enqueued=3")) << normal.output.constData();
    EXPECT_EQ(splitLines(fileBytesOrEmpty(path(QStringLiteral("vorlane_operation.log")))).size(), 4);
}

} // namespace
