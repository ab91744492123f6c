/*
 * Checks the logging code through the files it leaves in a temporary folder: line format,
 * switches, paths, rotation and the asynchronous writer. Most tests write through the public
 * functions, which share one process writer, so they flush before reading and compare its counters
 * as differences. Tests of the writer's own behaviour build a local AsyncLogWriter, whose counters
 * start at zero and which can be stopped for good without touching the shared one. Where a test
 * reads a file without flushing, the missing flush is the point: the line must be on disk when the
 * call returns.
 */
#include "LogTestSupport.h"

#include "common/Logging.h"
#include "common/OperationScope.h"
#include "common/StartupBeacon.h"
#include "common/internal/AsyncLogWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace vorlane::logging;
using vorlane::test::fileBytesOrEmpty;
using vorlane::test::LogFolderTest;
using vorlane::test::splitLines;

namespace {

// Ids of the calling thread. Expected lines use them even for queued messages, so the ids must be
// taken where the line is logged and not in the worker that writes it.
QString ownIds()
{
    return QStringLiteral("pid=%1 tid=%2").arg(::getpid()).arg(static_cast<long>(::syscall(SYS_gettid)));
}

const QRegularExpression kTimePrefix(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z "));

// The line without its leading timestamp, which is checked separately.
QString withoutTime(const QString& line)
{
    // The expectation is not fatal. Without a match the captured length is 0, so the whole line is
    // returned and the caller's comparison shows it in full.
    const QRegularExpressionMatch match = kTimePrefix.match(line);
    EXPECT_TRUE(match.hasMatch()) << line.toStdString();
    return line.mid(match.capturedLength());
}

using LoggingLineTest = LogFolderTest;

// The table covers the edges of the format. Tags are trimmed (" gpu " gives runtime/gpu), and an
// empty tag leaves out the slash. A message of blanks vanishes together with its separating space,
// while "  keep  inner " keeps its own spaces after the separator. The unknown level 9 falls back
// to INFO, and the Fatal channel prints FATAL even when level 2 is passed.
TEST_F(LoggingLineTest, FormatsTimeLevelIdsBracketAndMessage)
{
    struct Case {
        LogChannel channel;
        const char* tag;
        const char* message;
        int level;
        const char* file;
        const char* expected; // after "<level> <ids> "
    };
    const Case cases[] = {
        { LogChannel::Runtime, "", "action=start", 2, "vorlane_runtime_debug.log", "INFO  %1 [runtime] action=start" },
        { LogChannel::Runtime, " gpu ", "x=1", 3, "vorlane_runtime_debug.log", "WARN  %1 [runtime/gpu] x=1" },
        { LogChannel::Runtime, "blank", "   ", 1, "vorlane_runtime_debug.log", "DEBUG %1 [runtime/blank]" },
        { LogChannel::Runtime, "lf", "ends here\n", 0, "vorlane_runtime_debug.log", "TRACE %1 [runtime/lf] ends here" },
        { LogChannel::Runtime, "odd", "lvl=9", 9, "vorlane_runtime_debug.log", "INFO  %1 [runtime/odd] lvl=9" },
        { LogChannel::Audio, "dev", "  keep  inner ", 4, "vorlane_audio_debug.log",
            "ERROR %1 [audio/dev]   keep  inner " },
        { LogChannel::Fatal, "boom", "what=x", 2, "vorlane_fatal.log", "FATAL %1 [fatal/boom] what=x" },
        { LogChannel::PvMemory, "pv", "mb=3", 2, "vorlane_pv_memory_debug.log", "INFO  %1 [pv_memory/pv] mb=3" },
        { LogChannel::Op, "failed", "op=a", 4, "vorlane_operation.log", "ERROR %1 [op/failed] op=a" },
        { LogChannel::Op, " café ", "title=\"☆ 星\" n=1", 2, "vorlane_operation.log",
            "INFO  %1 [op/café] title=\"☆ 星\" n=1" },
    };
    for (const Case& c : cases) {
        // Several cases share a file, so the old one is deleted to keep the count of exactly one
        // line meaningful. removeLog also stops the writer, which makes the next line open a new
        // file.
        removeLog(QString::fromLatin1(c.file));
        ASSERT_TRUE(writeLogLine(c.channel, QString::fromUtf8(c.tag), QString::fromUtf8(c.message), LogFlag::Force,
            static_cast<LogLevel>(c.level)));
        // Checked on raw bytes, because splitting into lines would hide a doubled newline, as
        // could arise from the "ends here\n" case.
        const QByteArray bytes = readLog(QString::fromLatin1(c.file));
        ASSERT_TRUE(bytes.endsWith('\n')) << c.expected;
        EXPECT_FALSE(bytes.endsWith("\n\n")) << c.expected;
        EXPECT_FALSE(bytes.contains('\r'));
        const QStringList lines = splitLines(bytes);
        ASSERT_EQ(lines.size(), 1) << c.expected;
        EXPECT_EQ(withoutTime(lines.first()), QString::fromUtf8(c.expected).arg(ownIds()));
    }
}

TEST_F(LoggingLineTest, StepFatalAndStartupStageLines)
{
    LogSwitches::runtimeDebugOutput = true;
    // A blank step name is written as "unknown", and the detail text is trimmed and added after
    // the time.
    ASSERT_TRUE(writeStepLine(LogChannel::Runtime, QStringLiteral("app_shutdown"), QStringLiteral("  "), 42,
        QStringLiteral("  exit_code=0  ")));
    // A negative time is written as it is, and an empty detail leaves no trailing space after it.
    ASSERT_TRUE(
        writeStepLine(LogChannel::Runtime, QStringLiteral("app_shutdown"), QStringLiteral(" close "), -1, QString()));
    QStringList lines = readLogLines(QStringLiteral("vorlane_runtime_debug.log"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("[runtime/app_shutdown] step=unknown elapsed_ms=42 exit_code=0")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("[runtime/app_shutdown] step=close elapsed_ms=-1")));

    // With the switch off the call returns false and writes nothing. The single line found below,
    // with elapsed 12, confirms that the first call left no trace.
    EXPECT_FALSE(logStartupStage(QStringLiteral("process_entry"), 5, 5));
    LogSwitches::startupTiming = true;
    EXPECT_TRUE(logStartupStage(QStringLiteral("process_entry"), 12, 7));
    lines = readLogLines(QStringLiteral("vorlane_startup_timing.log"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("[startup/stage] stage=process_entry elapsed_ms=12 delta_ms=7")));

    {
        // Open scopes add a chain to a fatal line, innermost first and separated by " | ". Once
        // the block has closed, the same call writes the bare message. Neither scope fails, so
        // they only supply context here.
        OperationScope outer("Outer::run");
        OperationScope inner("Inner::step");
        ASSERT_TRUE(writeFatalLine(QStringLiteral("cli"), QStringLiteral("error=disk")));
    }
    ASSERT_TRUE(writeFatalLine(QStringLiteral("cli"), QStringLiteral("error=plain")));
    // Read without a flush, since a fatal line bypasses the wait for the worker and is already in
    // its file.
    lines = splitLines(fileBytesOrEmpty(logPath(QStringLiteral("vorlane_fatal.log"))));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("FATAL ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("[fatal/cli] error=disk | chain=Inner::step ← Outer::run")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("[fatal/cli] error=plain")));
}

// Each channel gets three lines: one with its switch off, one forced, and one with the switch on.
// For Audio the results are false, true, true, and the file holds only "forced" and "on". Channels
// without a switch accept all three.
TEST_F(LoggingLineTest, ChannelSwitchesDecideUnforcedLines)
{
    struct Case {
        LogChannel channel;
        std::atomic<bool>* switchFlag; // null: always on
    };
    const Case cases[] = {
        { LogChannel::Runtime, &LogSwitches::runtimeDebugOutput },
        { LogChannel::Audio, &LogSwitches::audioDebugOutput },
        { LogChannel::Export, &LogSwitches::exportDebugOutput },
        { LogChannel::Startup, &LogSwitches::startupTiming },
        { LogChannel::Fatal, nullptr },
        { LogChannel::PreviewProfile, &LogSwitches::previewProfileOutput },
        { LogChannel::Op, nullptr },
        { LogChannel::PvMemory, &LogSwitches::runtimeDebugOutput },
        { LogChannel::NetUpload, nullptr },
    };
    for (const Case& c : cases) {
        const QString file = channelFileName(c.channel);
        const bool alwaysOn = c.switchFlag == nullptr;
        EXPECT_EQ(writeLogLine(c.channel, QStringLiteral("t"), QStringLiteral("off")), alwaysOn) << file.toStdString();
        EXPECT_TRUE(writeLogLine(c.channel, QStringLiteral("t"), QStringLiteral("forced"), LogFlag::Force));
        if (c.switchFlag)
            *c.switchFlag = true;
        EXPECT_TRUE(writeLogLine(c.channel, QStringLiteral("t"), QStringLiteral("on")));
        // The switch must go back off, because Runtime and PvMemory share runtimeDebugOutput. Left
        // on, it would let through PvMemory's "off" line later in the table.
        if (c.switchFlag)
            *c.switchFlag = false;
        const QString text = QString::fromUtf8(readLog(file));
        EXPECT_EQ(text.contains(QStringLiteral("] off")), alwaysOn) << file.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("] forced")));
        EXPECT_TRUE(text.contains(QStringLiteral("] on")));
    }
}

// A channel number without a table entry has no file of its own, so its lines are refused, even
// when forced at Error level. Only the combination of Force and Fatal gets through; it lands in
// vorlane_debug.log under the name "unknown".
TEST_F(LoggingLineTest, ChannelsOutsideTheTableOnlyTakeForcedFatalLines)
{
    struct Case {
        int channel;
        std::uint32_t flags;
        LogLevel level;
        bool accepted;
    };
    const Case cases[] = {
        { 9, LogFlag::None, LogLevel::Info, false },
        { 9, LogFlag::Force, LogLevel::Info, false },
        { 9, LogFlag::Force, LogLevel::Error, false },
        { -1, LogFlag::Force, LogLevel::Warn, false },
        { 9, LogFlag::None, LogLevel::Fatal, false },
        { 42, LogFlag::Force, LogLevel::Fatal, true },
    };
    // The shared writer's totals carry over from earlier tests, so only the change between two
    // readings says anything.
    const AsyncLogStats before = asyncLogStats();
    for (const Case& c : cases) {
        EXPECT_EQ(writeLogLine(static_cast<LogChannel>(c.channel), QStringLiteral("x"),
                      QStringLiteral("ch=%1").arg(c.channel), c.flags, c.level),
            c.accepted)
            << c.channel << " " << static_cast<int>(c.level);
    }
    // The accepted fatal line is included in this check: it is written directly and does not raise
    // the queue's counter either.
    EXPECT_EQ(asyncLogStats().enqueuedTotal, before.enqueuedTotal) << "nothing may reach the queue";
    const QStringList lines = readLogLines(QStringLiteral("vorlane_debug.log"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("FATAL ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("[unknown/x] ch=42")));
}

TEST_F(LoggingLineTest, FatalLineWaitsForEarlierQueuedLinesOfItsFile)
{
    // These 300 lines may still be queued when the fatal one arrives. It has to let them go first,
    // which gives 301 lines with n=299 at index 299 and the fatal line at index 300.
    for (int i = 0; i < 300; ++i)
        writeLogLine(LogChannel::Op, QStringLiteral("seq"), QStringLiteral("n=%1").arg(i));
    ASSERT_TRUE(
        writeLogLine(LogChannel::Op, QStringLiteral("seq"), QStringLiteral("n=last"), LogFlag::None, LogLevel::Fatal));
    // No flush: the fatal line is on disk when the call returns, after the queued ones.
    const QStringList lines = splitLines(fileBytesOrEmpty(logPath(QStringLiteral("vorlane_operation.log"))));
    ASSERT_EQ(lines.size(), 301);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("[op/seq] n=last")));
    EXPECT_TRUE(lines.last().contains(QStringLiteral("FATAL ")));
    EXPECT_TRUE(lines[299].endsWith(QStringLiteral("n=299")));
}

using LogPathTest = LogFolderTest;

// An override is trimmed and cleaned, then read either as a folder, to which the channel's file
// name is added, or as the file itself. An existing folder, a trailing slash or a name without a
// suffix means a folder. A name with a suffix means a file, so "sub/../custom.log" becomes
// custom.log in the test folder.
TEST_F(LogPathTest, OverrideValueNamesAFolderOrTheFileItself)
{
    // The name has a suffix like a file's, so only its presence on disk makes it count as a
    // folder. It has to be created before the table runs.
    QDir(dir.path()).mkdir(QStringLiteral("existing.dir"));
    struct Case {
        const char* value;
        const char* expected; // relative to the test folder
    };
    const Case cases[] = {
        { "existing.dir", "existing.dir/vorlane_runtime_debug.log" },
        { "new.folder/", "new.folder/vorlane_runtime_debug.log" },
        { "plainname", "plainname/vorlane_runtime_debug.log" },
        { "sub/../custom.log", "custom.log" },
        { "sub/runtime.txt", "sub/runtime.txt" },
    };
    for (const Case& c : cases) {
        const QString value = QStringLiteral("  %1/%2  ").arg(dir.path(), QString::fromLatin1(c.value));
        EXPECT_EQ(resolveChannelOverridePath(LogChannel::Runtime, value), logPath(QString::fromLatin1(c.expected)))
            << c.value;
    }
    // A blank override yields an empty path and not one built from the current folder.
    EXPECT_TRUE(resolveChannelOverridePath(LogChannel::Runtime, QStringLiteral("   ")).isEmpty());

    // The audio-here folder does not exist yet, so the write below also shows that the writer
    // creates the folders it needs.
    qputenv("VORLANE_AUDIO_LOG_PATH", QFile::encodeName(logPath(QStringLiteral("audio-here/"))));
    EXPECT_EQ(channelLogPath(LogChannel::Audio), logPath(QStringLiteral("audio-here/vorlane_audio_debug.log")));
    ASSERT_TRUE(writeLogLine(LogChannel::Audio, QString(), QStringLiteral("moved"), LogFlag::Force));
    EXPECT_TRUE(readLog(QStringLiteral("audio-here/vorlane_audio_debug.log")).contains("] moved"));
    EXPECT_EQ(channelLogPath(LogChannel::NetUpload), logPath(QStringLiteral("net-upload.log")));
}

// Removes one source after another to show the order: the environment variable, then the project
// folder, then the private folder. In debug mode the last step is the logs folder beside the
// executable instead. The steps depend on each other, since a source shows only once those above
// it are gone.
TEST_F(LogPathTest, LogDirectoryPrecedence)
{
    const QString project = logPath(QStringLiteral("project/logs"));
    EXPECT_EQ(logDirectory(), QDir::cleanPath(dir.path()));
    setProjectLogDirectory(project);
    EXPECT_EQ(logDirectory(), QDir::cleanPath(dir.path())) << "VORLANE_LOG_DIR wins over the project folder";
    qunsetenv("VORLANE_LOG_DIR");
    EXPECT_EQ(logDirectory(), project);
    setProjectLogDirectory(QString());
    EXPECT_EQ(logDirectory(), privateLogDirectory());
    LogSwitches::debugMode = true;
    EXPECT_EQ(logDirectory(), defaultLogDirectory());
    EXPECT_EQ(defaultLogDirectory(), QCoreApplication::applicationDirPath() + QStringLiteral("/logs"));
}

TEST_F(LogPathTest, PrivateFolderIsOwnedAndClosedToOthers)
{
    // A shared temp folder of its own, so other tests' private folders stay untouched.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    const QString sharedTemp = logPath(QStringLiteral("shared-tmp"));
    QDir().mkpath(sharedTemp);
    qputenv("TMPDIR", QFile::encodeName(sharedTemp));
    // Restoring in a destructor matters because a failing ASSERT returns from the test early, and
    // later tests would otherwise keep using this temporary folder.
    struct RestoreTemp {
        QByteArray value;
        ~RestoreTemp() { qputenv("TMPDIR", value); }
    } restore { savedTemp };

    // The folder name carries the effective user id, so users who share a temp folder get separate
    // log folders.
    const QString expected = QDir::cleanPath(sharedTemp + QStringLiteral("/vorlane-%1").arg(::geteuid()));
    EXPECT_EQ(privateLogDirectory(), expected);
    struct stat info { };
    // lstat describes the name itself and does not follow a link, so S_ISDIR proves that a real
    // folder is there. The 0777 mask below removes the file type bits before the permissions are
    // compared.
    ASSERT_EQ(::lstat(QFile::encodeName(expected).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A folder left wider open is narrowed.
    ASSERT_EQ(::chmod(QFile::encodeName(expected).constData(), 0755), 0);
    EXPECT_EQ(privateLogDirectory(), expected);
    ASSERT_EQ(::lstat(QFile::encodeName(expected).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A link planted under the predictable name is never followed.
    QDir(expected).removeRecursively();
    const QString elsewhere = logPath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, expected));
    // With the usual name occupied by a link, another folder is chosen. It must differ from the
    // usual one, must not lie in the link's target, and must again be a real folder with mode
    // 0700.
    const QString chosen = privateLogDirectory();
    EXPECT_NE(chosen, expected);
    EXPECT_FALSE(chosen.startsWith(elsewhere));
    ASSERT_EQ(::lstat(QFile::encodeName(chosen).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    QFile::remove(expected);
}

TEST_F(LogPathTest, NewLogFilesAreCreatedPrivate)
{
    ASSERT_TRUE(writeLogLine(LogChannel::Op, QString(), QStringLiteral("a")));
    // The worker creates the file, so its mode can be read only after the flush.
    flushAsyncLog(-1);
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(logPath(QStringLiteral("vorlane_operation.log"))).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

using LogRotationTest = LogFolderTest;

// The copy number goes in front of the last suffix only, so archive.tar.gz becomes
// archive.tar.2.gz, and without a suffix it is appended. The name with "%2" guards against
// building the path by repeated QString::arg calls, which would take that text for a placeholder.
TEST_F(LogRotationTest, RotatedCopyNames)
{
    EXPECT_EQ(rotatedLogPath(QStringLiteral("/l/vorlane_runtime_debug.log"), 1),
        QStringLiteral("/l/vorlane_runtime_debug.1.log"));
    EXPECT_EQ(rotatedLogPath(QStringLiteral("/l/vorlane_runtime_debug.log"), 3),
        QStringLiteral("/l/vorlane_runtime_debug.3.log"));
    EXPECT_EQ(rotatedLogPath(QStringLiteral("/l/archive.tar.gz"), 2), QStringLiteral("/l/archive.tar.2.gz"));
    EXPECT_EQ(rotatedLogPath(QStringLiteral("/l/plain"), 2), QStringLiteral("/l/plain.2"));
    EXPECT_EQ(rotatedLogPath(QStringLiteral("/l/100%2.log"), 3), QStringLiteral("/l/100%2.3.log"));
}

TEST_F(LogRotationTest, RotatesOnlyAboveTheLimitAndKeepsThreeCopies)
{
    const QString path = logPath(QStringLiteral("r.log"));
    // An ASSERT in a lambda leaves only the lambda, and needs it to return void. The file is
    // closed when f goes out of scope, so the bytes are on disk before the next check.
    auto write = [](const QString& p, const QByteArray& bytes) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    write(path, QByteArray(10, 'a'));
    EXPECT_TRUE(rotateLogIfLarger(path, 10, 3));
    EXPECT_TRUE(QFileInfo::exists(path)) << "a file of exactly the limit stays";

    // With three copies present, the 11-byte file moves to .1, "one" to .2 and "two" to .3, while
    // "three" is dropped. No .4 may appear. The current name stays free until something writes to
    // it again.
    write(rotatedLogPath(path, 1), "one");
    write(rotatedLogPath(path, 2), "two");
    write(rotatedLogPath(path, 3), "three");
    write(path, QByteArray(11, 'b'));
    EXPECT_TRUE(rotateLogIfLarger(path, 10, 3));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(fileBytesOrEmpty(rotatedLogPath(path, 1)), QByteArray(11, 'b'));
    EXPECT_EQ(fileBytesOrEmpty(rotatedLogPath(path, 2)), "one");
    EXPECT_EQ(fileBytesOrEmpty(rotatedLogPath(path, 3)), "two");
    EXPECT_FALSE(QFileInfo::exists(rotatedLogPath(path, 4)));

    // A missing file counts as success, because there is nothing to rotate. A limit of 0 or a copy
    // count of 0 turns rotation off: the 50-byte file stays although it is above 10.
    EXPECT_TRUE(rotateLogIfLarger(logPath(QStringLiteral("missing.log")), 10, 3));
    write(path, QByteArray(50, 'c'));
    EXPECT_TRUE(rotateLogIfLarger(path, 0, 3));
    EXPECT_TRUE(rotateLogIfLarger(path, 10, 0));
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(LogRotationTest, WriterRotatesEveryTwoHundredLinesInDebugModeOnly)
{
    const QString path = logPath(QStringLiteral("vorlane_operation.log"));
    QFile big(path);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte above the limit, so the size alone would justify rotation at the first check.
    big.write(QByteArray(kRotateMaxBytes + 1, 'x'));
    big.close();
    // 400 lines are twice the interval at which the writer checks the size, so only the debug
    // switch can be what holds rotation back.
    for (int i = 0; i < 400; ++i)
        writeLogLine(LogChannel::Op, QString(), QStringLiteral("n=%1").arg(i));
    flushAsyncLog(-1);
    EXPECT_FALSE(QFileInfo::exists(rotatedLogPath(path, 1))) << "no rotation without debug mode";

    // Ends the current worker before the switch changes, so the 200 lines below are handled by a
    // new one from the start.
    AsyncLogWriter::instance().stop(false);
    LogSwitches::debugMode = true;
    for (int i = 0; i < 200; ++i)
        writeLogLine(LogChannel::Op, QString(), QStringLiteral("m=%1").arg(i));
    flushAsyncLog(-1);
    ASSERT_TRUE(QFileInfo::exists(rotatedLogPath(path, 1)));
    EXPECT_GT(QFileInfo(rotatedLogPath(path, 1)).size(), kRotateMaxBytes);
    // The copy ends with m=199, the 200th line, so the check comes after that line has been
    // written and not before it.
    EXPECT_TRUE(fileBytesOrEmpty(rotatedLogPath(path, 1)).endsWith("] m=199\n"));
    // Lines after the check go to a fresh file under the old name.
    writeLogLine(LogChannel::Op, QString(), QStringLiteral("after"));
    EXPECT_TRUE(readLog(QStringLiteral("vorlane_operation.log")).endsWith("] after\n"));
}

using AsyncWriterTest = LogFolderTest;

// Holds the worker inside its batch until released.
struct WorkerGate {
    std::mutex mutex;
    std::condition_variable condition;
    // The worker sets entered and the test sets open, both under the mutex. Neither is reset, so a
    // gate serves for one stop only.
    bool entered = false;
    bool open = false;

    // Runs in the worker. The wait gives up the mutex, so release() can take it. Waiting on the
    // flag also covers a release that comes before the wait.
    void block()
    {
        std::unique_lock lock(mutex);
        entered = true;
        condition.notify_all();
        condition.wait(lock, [this] { return open; });
    }
    void waitEntered()
    {
        std::unique_lock lock(mutex);
        condition.wait(lock, [this] { return entered; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        open = true;
        condition.notify_all();
    }
};

// Builds a finished line, newline included, since enqueue takes ready bytes and adds neither time
// nor ids. The channel is only text here; the number passed to enqueue selects the file.
QByteArray lineBytes(const char* channel, int n)
{
    return QByteArray("L [") + channel + "] n=" + QByteArray::number(n) + "\n";
}

// Overflow removes the oldest queued line and keeps the new one. The false from enqueue therefore
// means that some line was lost, not that the new one was refused.
TEST_F(AsyncWriterTest, FullQueueDropsTheOldestLineAndReportsItInItsChannel)
{
    AsyncLogWriter writer;
    WorkerGate gate;
    // Only the hook touches this flag. It stalls the first batch and lets later ones pass, so the
    // worker can finish after the release.
    bool first = true;
    writer.setBatchHookForTesting([&] {
        if (first) {
            first = false;
            gate.block();
        }
    });
    ASSERT_TRUE(writer.enqueue(0, lineBytes("runtime", -1)));
    // Without this wait, later lines could join the first batch, and the queue would not fill to a
    // known size.
    gate.waitEntered();

    // The stalled worker holds line -1; the queue fills with an audio line and runtime lines.
    ASSERT_TRUE(writer.enqueue(1, lineBytes("audio", 0)));
    // One audio line and 4095 runtime lines make exactly 4096, so nothing has been dropped yet.
    for (int i = 1; i < int(AsyncLogWriter::kQueueCapacity); ++i)
        ASSERT_TRUE(writer.enqueue(0, lineBytes("runtime", i)));
    AsyncLogStats stats = writer.stats();
    EXPECT_EQ(stats.queueSizeCurrent, 4096);
    EXPECT_EQ(stats.droppedTotal, 0u);

    EXPECT_FALSE(writer.enqueue(0, lineBytes("runtime", 4096))) << "the 4097th queued line pushes one out";
    stats = writer.stats();
    EXPECT_EQ(stats.droppedTotal, 1u);
    EXPECT_EQ(stats.queueSizePeak, 4096);
    EXPECT_GT(stats.maxEnqueueNs, 0u);

    gate.release();
    ASSERT_TRUE(writer.waitForDrain(10000));
    const QStringList runtime = splitLines(fileBytesOrEmpty(logPath(QStringLiteral("vorlane_runtime_debug.log"))));
    // Line -1 was already with the worker, and 1 to 4096 were queued: 4097 lines. Number 0 was the
    // audio line that made room.
    ASSERT_EQ(runtime.size(), 4097);
    EXPECT_EQ(runtime.first(), QStringLiteral("L [runtime] n=-1"));
    EXPECT_EQ(runtime[1], QStringLiteral("L [runtime] n=1"));
    EXPECT_EQ(runtime.last(), QStringLiteral("L [runtime] n=4096"));
    EXPECT_FALSE(runtime.join(QLatin1Char('\n')).contains(QStringLiteral("dropped=")));

    // The dropped audio line is reported in the audio file, not in the new line's.
    const QStringList audio = splitLines(fileBytesOrEmpty(logPath(QStringLiteral("vorlane_audio_debug.log"))));
    ASSERT_EQ(audio.size(), 1);
    // The process id is known, but the thread id is left open, because the report need not come
    // from the test's thread.
    const QRegularExpression report(QStringLiteral("^WARN  pid=%1 tid=\\d+ \\[audio/asynclog\\] dropped=1 "
                                                   "reason=queue_overflow$")
                                        .arg(::getpid()));
    EXPECT_TRUE(report.match(withoutTime(audio[0])).hasMatch()) << audio[0].toStdString();

    stats = writer.stats();
    // Enqueued are -1, the audio line, 4095 runtime lines and the last one, 4098 in all. Written
    // is one less for the dropped line; the report itself is not counted.
    EXPECT_EQ(stats.enqueuedTotal, 4098u);
    EXPECT_EQ(stats.writtenTotal, 4097u);
    EXPECT_EQ(stats.queueSizeCurrent, 0);
}

TEST_F(AsyncWriterTest, LinesThatCannotBeWrittenCountAsDropped)
{
    // A regular file where a folder should be: the channel file can never be opened.
    QFile blocker(logPath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("VORLANE_AUDIO_LOG_PATH", QFile::encodeName(logPath(QStringLiteral("blocker/sub/audio.log"))));

    const AsyncLogStats before = asyncLogStats();
    // Returns true although the line will be lost: the file is opened later by the worker, so the
    // failure appears only in the counters. Of two lines accepted, one is written and one dropped.
    EXPECT_TRUE(writeLogLine(LogChannel::Audio, QString(), QStringLiteral("lost"), LogFlag::Force));
    EXPECT_TRUE(writeLogLine(LogChannel::Op, QString(), QStringLiteral("kept")));
    flushAsyncLog(-1);
    const AsyncLogStats after = asyncLogStats();
    EXPECT_EQ(after.enqueuedTotal - before.enqueuedTotal, 2u);
    EXPECT_EQ(after.writtenTotal - before.writtenTotal, 1u);
    EXPECT_EQ(after.droppedTotal - before.droppedTotal, 1u);
}

TEST_F(AsyncWriterTest, StopForGoodSwitchesToSynchronousWrites)
{
    AsyncLogWriter writer;
    ASSERT_TRUE(writer.enqueue(6, "queued\n"));
    EXPECT_TRUE(writer.stats().workerRunning);
    // Writes out the queue before ending the worker, which is why "queued" stands before "direct"
    // in the file. From then on enqueue writes in the calling thread, still counts the line as
    // written, and starts no new worker.
    writer.stop(true);
    EXPECT_FALSE(writer.stats().workerRunning);
    ASSERT_TRUE(writer.enqueue(6, "direct\n"));
    // No drain: the line is in the file when enqueue returns.
    EXPECT_EQ(fileBytesOrEmpty(logPath(QStringLiteral("vorlane_operation.log"))), "queued\ndirect\n");
    EXPECT_FALSE(writer.stats().workerRunning);
    EXPECT_EQ(writer.stats().writtenTotal, 2u);
    EXPECT_FALSE(writer.enqueue(9, "bad channel\n"));
}

TEST_F(AsyncWriterTest, StopThenNextLineStartsAFreshWorker)
{
    AsyncLogWriter writer;
    ASSERT_TRUE(writer.enqueue(0, "a\n"));
    // Unlike stop(true), this only pauses the writer. The queued line is on disk when it returns,
    // and the next enqueue starts a worker that appends to the same file.
    writer.stop(false);
    EXPECT_FALSE(writer.stats().workerRunning);
    EXPECT_EQ(fileBytesOrEmpty(logPath(QStringLiteral("vorlane_runtime_debug.log"))), "a\n");
    ASSERT_TRUE(writer.enqueue(0, "b\n"));
    EXPECT_TRUE(writer.stats().workerRunning);
    ASSERT_TRUE(writer.waitForDrain(5000));
    EXPECT_EQ(fileBytesOrEmpty(logPath(QStringLiteral("vorlane_runtime_debug.log"))), "a\nb\n");
}

TEST_F(AsyncWriterTest, DurablePathFallsBackWhenTheChannelFileCannotOpen)
{
    initEarlyLogging("test");
    QFile blocker(logPath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("VORLANE_FATAL_LOG_PATH", QFile::encodeName(logPath(QStringLiteral("blocker/fatal.log"))));

    // Succeeds although the fatal file cannot be opened, because the line goes to a fallback file
    // in the log folder, named after the process id. The beacon file records the failed open and
    // the path that was tried.
    ASSERT_TRUE(writeFatalLine(QStringLiteral("cli"), QStringLiteral("error=first")));
    const QString fallback = logPath(QStringLiteral("vorlane_durable_fallback_%1.log").arg(::getpid()));
    EXPECT_TRUE(fileBytesOrEmpty(fallback).contains("[fatal/cli] error=first\n"));
    const QByteArray beacon = fileBytesOrEmpty(startupBeaconPath());
    EXPECT_TRUE(beacon.contains(
        "durable/open_failed err=20 path=" + QFile::encodeName(logPath(QStringLiteral("blocker/fatal.log")))))
        << beacon.constData();

    // With the fallback file blocked as well, the line is reported as lost.
    ASSERT_TRUE(QDir().mkpath(fallback + QStringLiteral(".blocked")));
    // Puts a folder in place of the fallback file, so that opening it for writing fails too. The
    // file must be removed first, since QDir::rename does not replace an existing one.
    ASSERT_TRUE(QFile::remove(fallback));
    ASSERT_TRUE(QDir().rename(fallback + QStringLiteral(".blocked"), fallback));
    const AsyncLogStats before = asyncLogStats();
    // With both targets blocked, the caller learns of the loss through the result, and the dropped
    // counter rises by one.
    EXPECT_FALSE(writeFatalLine(QStringLiteral("cli"), QStringLiteral("error=second")));
    EXPECT_EQ(asyncLogStats().droppedTotal - before.droppedTotal, 1u);
    EXPECT_TRUE(QFileInfo(fallback).isDir());
}

} // namespace
