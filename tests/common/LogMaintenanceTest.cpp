/*
 * Checks where log files go and when they are moved aside, emptied or left alone. The tests share
 * a pattern: set switches and environment, write or reset through the logging calls, call
 * flushAsyncLog where lines pass through the queue, then read the files back. Files of a chosen
 * size are planted first to hit the rotation limit exactly. Several tests first run with the
 * switches off to show that nothing is touched, so the order of steps within a test matters.
 */
#include "LogTestSupport.h"

#include "common/Logging.h"
#include "common/StartupBeacon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

using namespace vorlane::logging;
using vorlane::test::fileBytesOrEmpty;
using vorlane::test::LogFolderTest;
using vorlane::test::splitLines;

namespace {

using LogMaintenanceTest = LogFolderTest;

// Creates missing parent folders and replaces the old content. A failed open ends only this
// helper, though it still marks the test as failed.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST_F(LogMaintenanceTest, ProjectFolderMovesChannelFilesAndHintsAtCrashFiles)
{
    LogSwitches::runtimeDebugOutput = true;
    // While this variable is set, channel files stay in its folder even with a project folder
    // bound, as the next test shows, so it has to go first.
    qunsetenv("VORLANE_LOG_DIR");
    const QString project = logPath(QStringLiteral("song/.vorlane/logs"));
    ASSERT_TRUE(writeLogLine(LogChannel::Runtime, QString(), QStringLiteral("before")));
    flushAsyncLog(-1);
    const QString before = channelLogPath(LogChannel::Runtime);
    EXPECT_EQ(QFileInfo(before).path(), privateLogDirectory());

    // The extra "/./" must be cleaned away: the hint below is expected to show the plain project
    // path.
    setProjectLogDirectory(project + QStringLiteral("/./"));
    ASSERT_TRUE(writeLogLine(LogChannel::Runtime, QString(), QStringLiteral("after")));
    flushAsyncLog(-1);
    const QStringList lines = splitLines(fileBytesOrEmpty(project + QStringLiteral("/vorlane_runtime_debug.log")));
    ASSERT_EQ(lines.size(), 2);
    const QString pid = QString::number(::getpid());
    const QString base = privateLogDirectory();
    // The hint is the first line of the new file, ahead of the message written after the bind. The
    // three-argument arg() fills all places in one pass, so a percent sign in a path is not taken
    // for another placeholder.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(
        "[runtime/logging/crash_breadcrumb_hint] action=project_log_dir_bound pid=%1 "
        "project_log_dir=\"%2\" runtime_log_path=\"%2/vorlane_runtime_debug.log\" crash_path_source=TEMP "
        "env_log_dir_present=0 env_shadow_override_present=0 "
        "startup_beacon_hint=\"%3/vorlane_startup_beacon_%1.txt\" "
        "op_chain_hint=\"%3/vorlane_op_chain_%1.log\" "
        "note=shadow_path_is_captured_before_project_log_dir_bind future=crash_shadow_rebind_or_mirror")
                                      .arg(pid, project, base)))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("] after")));
    EXPECT_FALSE(fileBytesOrEmpty(before).contains("] after"));

    // The same folder again: no restart, no second hint.
    const AsyncLogStats running = asyncLogStats();
    setProjectLogDirectory(project);
    EXPECT_EQ(asyncLogStats().workerRunning, running.workerRunning);
    flushAsyncLog(-1);
    EXPECT_EQ(splitLines(fileBytesOrEmpty(project + QStringLiteral("/vorlane_runtime_debug.log"))).size(), 2);

    // Unbinding returns to the earlier rules and writes no hint.
    setProjectLogDirectory(QStringLiteral("  "));
    ASSERT_TRUE(writeLogLine(LogChannel::Runtime, QString(), QStringLiteral("unbound")));
    flushAsyncLog(-1);
    EXPECT_TRUE(fileBytesOrEmpty(before).endsWith("] unbound\n"));
    EXPECT_EQ(splitLines(fileBytesOrEmpty(project + QStringLiteral("/vorlane_runtime_debug.log"))).size(), 2);
}

TEST_F(LogMaintenanceTest, HintIsForcedByThePaintDiagnosticsSwitchAndQuotesPaths)
{
    // Must be set before the bind, since the hint reports the crash paths in force at that time.
    qputenv("VORLANE_OPLOG_SHADOW_PATH", QFile::encodeName(logPath(QStringLiteral("crash/shadow.log"))));
    const QString project = logPath(QStringLiteral("with\"quote"));
    setProjectLogDirectory(project);
    flushAsyncLog(-1);
    EXPECT_TRUE(fileBytesOrEmpty(logPath(QStringLiteral("vorlane_runtime_debug.log"))).isEmpty())
        << "runtime output is off and the diagnostics switch is not set";
    // Binding a folder that is already bound writes no hint, so it is unbound before the second
    // try.
    setProjectLogDirectory(QString());

    qputenv("VORLANE_PREVIEW_HUD_PAINT_DIAG", " on ");
    setProjectLogDirectory(project);
    flushAsyncLog(-1);
    const QString text = QString::fromUtf8(fileBytesOrEmpty(logPath(QStringLiteral("vorlane_runtime_debug.log"))));
    // A double quote inside the path is written as a single one, which keeps the quoted field in
    // one piece.
    EXPECT_TRUE(text.contains(QStringLiteral("project_log_dir=\"%1\"").arg(logPath(QStringLiteral("with'quote")))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("crash_path_source=VORLANE_OPLOG_SHADOW_PATH env_log_dir_present=1 "
                                             "env_shadow_override_present=1")));
    // With an override the operation chain hint is that very path, and the startup beacon is
    // expected in the same folder.
    EXPECT_TRUE(text.contains(QStringLiteral("op_chain_hint=\"%1\"").arg(logPath(QStringLiteral("crash/shadow.log")))));
    EXPECT_TRUE(text.contains(
        QStringLiteral("startup_beacon_hint=\"%1/vorlane_startup_beacon_").arg(logPath(QStringLiteral("crash")))));
    // The log folder variable is still set and wins over the project folder, so the runtime log
    // path does not move.
    EXPECT_TRUE(text.contains(QStringLiteral("runtime_log_path=\"%1/vorlane_runtime_debug.log\"").arg(dir.path())));
}

TEST_F(LogMaintenanceTest, NetUploadLinesRotateInEveryModeAndCarryNoIds)
{
    const QString path = logPath(QStringLiteral("net-upload.log"));
    // One byte over the limit is the smallest size that rotates; the second half of the test
    // plants exactly the limit, which does not.
    writeBytes(path, QByteArray(kRotateMaxBytes + 1, 'n'));
    ASSERT_TRUE(appendNetUploadLogLine(QStringLiteral("phase=upload item=3")));
    EXPECT_EQ(QFileInfo(logPath(QStringLiteral("net-upload.1.log"))).size(), kRotateMaxBytes + 1);
    const QStringList lines = splitLines(fileBytesOrEmpty(path));
    ASSERT_EQ(lines.size(), 1);
    const QRegularExpression form(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z INFO \\[net_upload\\] phase=upload item=3$"));
    EXPECT_TRUE(form.match(lines[0]).hasMatch()) << lines[0].toStdString();

    writeBytes(path, QByteArray(kRotateMaxBytes, 'n'));
    ASSERT_TRUE(appendNetUploadLogLine(QStringLiteral("ends\n")));
    // The size is checked before the append, so the file may end up over the limit. The new line
    // adds 24 characters of timestamp, 19 for " INFO [net_upload] " and 5 for "ends" with its own
    // newline, which is not doubled.
    EXPECT_EQ(QFileInfo(path).size(), kRotateMaxBytes + 24 + 19 + 5) << "a file at the limit is kept";
}

TEST_F(LogMaintenanceTest, NetUploadLineIsRefusedWhenRotationFails)
{
    // Every copy name is taken by a non-empty folder, so the final rename must fail.
    const QString path = logPath(QStringLiteral("net-upload.log"));
    writeBytes(path, QByteArray(kRotateMaxBytes + 1, 'n'));
    // Because writeBytes creates parent folders, writing "keep" below a copy name turns that name
    // into a folder.
    for (int n = 1; n <= 3; ++n)
        writeBytes(rotatedLogPath(path, n) + QStringLiteral("/keep"), "x");
    EXPECT_FALSE(appendNetUploadLogLine(QStringLiteral("phase=x")));
    // The unchanged size shows that the old content was kept and the refused line was not
    // appended.
    EXPECT_EQ(QFileInfo(path).size(), kRotateMaxBytes + 1);
}

TEST_F(LogMaintenanceTest, SessionResetsFollowTheirSwitches)
{
    const QString startup = logPath(QStringLiteral("vorlane_startup_timing.log"));
    const QString pvMemory = logPath(QStringLiteral("vorlane_pv_memory_debug.log"));
    writeBytes(startup, "old session\n");
    writeBytes(pvMemory, "old pv\n");
    // Both switches are still off, so the calls return false and the old content stays.
    EXPECT_FALSE(writeStartupSessionHeader());
    EXPECT_FALSE(logSessionStart());
    EXPECT_EQ(fileBytesOrEmpty(startup), "old session\n");
    EXPECT_EQ(fileBytesOrEmpty(pvMemory), "old pv\n");

    LogSwitches::startupTiming = true;
    LogSwitches::runtimeDebugOutput = true;
    // Queued before the reset on purpose: the file must end up with the header alone, so neither
    // this line nor the old session may survive or arrive late.
    ASSERT_TRUE(writeLogLine(LogChannel::Startup, QStringLiteral("stage"), QStringLiteral("queued")));
    ASSERT_TRUE(writeStartupSessionHeader());
    ASSERT_TRUE(logSessionStart());
    flushAsyncLog(-1);

    const QStringList header = splitLines(fileBytesOrEmpty(startup));
    ASSERT_EQ(header.size(), 1);
    // The path is escaped because its dots and other signs would otherwise act as pattern
    // characters.
    const QRegularExpression headerForm(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z \\[startup/session\\] pid=%1 log_path=%2$")
            .arg(::getpid())
            .arg(QRegularExpression::escape(startup)));
    EXPECT_TRUE(headerForm.match(header[0]).hasMatch()) << header[0].toStdString();

    const QStringList pv = splitLines(fileBytesOrEmpty(pvMemory));
    ASSERT_EQ(pv.size(), 1);
    EXPECT_TRUE(pv[0].endsWith(
        QStringLiteral("[pv_memory/pv_memory] action=session_start pid=%1 log_path=%2").arg(::getpid()).arg(pvMemory)));
}

TEST_F(LogMaintenanceTest, FailedResetLeavesABeaconNote)
{
    // The beacon file has to be set up first, as the failure note is looked for there.
    initEarlyLogging("t");
    writeBytes(logPath(QStringLiteral("blocker")), "");
    // "blocker" is a plain file, so a path below it cannot be opened. The system answers ENOTDIR,
    // which is 20 on Linux and appears as err=20 in the note.
    qputenv("VORLANE_STARTUP_LOG_PATH", QFile::encodeName(logPath(QStringLiteral("blocker/startup.log"))));
    // Force is passed because the startup switch is off; the note about the failed open shows that
    // the attempt got that far.
    EXPECT_FALSE(resetChannelLog(LogChannel::Startup, { QStringLiteral("h") }, LogFlag::Force));
    EXPECT_FALSE(resetChannelLog(static_cast<LogChannel>(12), { QStringLiteral("h") }, LogFlag::Force));
    EXPECT_TRUE(fileBytesOrEmpty(startupBeaconPath()).contains("reset/qfile_open_failed err=20 msg="));
}

TEST_F(LogMaintenanceTest, TrimRotatesLargeChannelFilesInDebugModeButNeverTheProfile)
{
    const QString runtime = logPath(QStringLiteral("vorlane_runtime_debug.log"));
    const QString profile = logPath(QStringLiteral("vorlane_preview_profile_summary.txt"));
    writeBytes(runtime, QByteArray(kRotateMaxBytes + 1, 'r'));
    writeBytes(profile, QByteArray(kRotateMaxBytes + 1, 'p'));
    // Debug mode is off for this first call, so the oversized file must stay in place.
    trimDebugLogs();
    EXPECT_FALSE(QFileInfo::exists(logPath(QStringLiteral("vorlane_runtime_debug.1.log"))));
    LogSwitches::debugMode = true;
    trimDebugLogs();
    EXPECT_TRUE(QFileInfo::exists(logPath(QStringLiteral("vorlane_runtime_debug.1.log"))));
    // Rotation renames the file and leaves no empty one behind. The profile is just as large but
    // keeps its name and gets no copy.
    EXPECT_FALSE(QFileInfo::exists(runtime));
    EXPECT_TRUE(QFileInfo::exists(profile));
    EXPECT_FALSE(QFileInfo::exists(logPath(QStringLiteral("vorlane_preview_profile_summary.1.txt"))));
}

} // namespace
