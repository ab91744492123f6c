/*
 * Runs real child processes to check how the export feeds, waits for, cancels and describes them.
 * The usual path is to start the child, push bytes with writeToProcessChunked, close its input so
 * that it sees the end, wait with waitForProcessOrCancel, and then turn its output into text with
 * collectProcessOutput. Most children are /bin/sh scripts whose sleeps and exit codes set the
 * timing and result. The fixture holds the log tails from which tests read back event lines, and
 * it resets the global debug switch after each test.
 */
#include "export/video_export/ExportProcess.h"
#include "export/video_export/ExportLog.h"

#include "ExportTestLogs.h"
#include "common/Logging.h"
#include "support/QStringPrinting.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::video_export;

namespace {

// Counts the pieces handed to the child's write queue.
class CountingProcess : public QProcess {
public:
    int pieces = 0;

protected:
    // QIODevice::write passes its bytes to this virtual method, so the count shows how many
    // separate writes the code under test made; the bytes still go on to the real queue.
    qint64 writeData(const char* data, qint64 length) override
    {
        ++pieces;
        return QProcess::writeData(data, length);
    }
};

class ExportProcessTest : public ::testing::Test {
protected:
    // The switch is global, so a test that turns it on would otherwise change what later tests in
    // the same program log.
    void TearDown() override { logging::LogSwitches::exportDebugOutput = false; }

    // A fatal assertion in a helper leaves just the helper, so after a failed start the calling
    // test still runs on with a process that is not running.
    static void startShell(QProcess& process, const QString& script)
    {
        process.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), script });
        ASSERT_TRUE(process.waitForStarted(5000)) << process.errorString().toStdString();
    }

    QStringList exportLines(const QString& tag) const { return m_logs.exportLog.lines(tag); }

    test::ExportLogTails m_logs;
};

// Fills the buffer with the low bytes of a 32-bit xorshift sequence. The fixed seed gives the same
// bytes on each run, and it must not be 0, because xorshift would then yield zeros forever. Varied
// content makes lost, repeated or swapped chunks show up in a comparison.
QByteArray patternBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (qint64 i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x & 0xff);
    }
    return bytes;
}

} // namespace

TEST_F(ExportProcessTest, CancelKillsALongChildAndPointsToTheLogs)
{
    QProcess process;
    startShell(process, QStringLiteral("sleep 30"));
    int calls = 0;
    QElapsedTimer sinceStart;
    sinceStart.start();
    const ExportProgressCallback cancel = [&](int percent, const QString& stage) {
        EXPECT_EQ(percent, 42);
        EXPECT_EQ(stage, QStringLiteral("stage=audio_render_wait"));
        ++calls;
        // Returning true asks for cancellation. Holding it back for a second lets the test count
        // how often the callback is polled: 1000 / 80 gives about twelve calls.
        return sinceStart.elapsed() >= 1000;
    };
    VideoExportResult result;
    // Text already present must survive the cancel: the log paths are appended to it, while the
    // error becomes the fixed word "canceled".
    result.details = QStringLiteral("partial");
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(waitForProcessOrCancel(process, QStringLiteral("wait_begin"), QStringLiteral("wait_done"),
        QStringLiteral("stage=audio_render_wait"), 42, cancel, QStringLiteral("while waiting"), &result));
    EXPECT_LT(timer.elapsed(), 3100); // one second of waiting, then at most 2.1 s to stop
    EXPECT_EQ(process.state(), QProcess::NotRunning);
    // Asked about every 80 ms: about twelve times in the second, with room for a loaded machine.
    EXPECT_GE(calls, 5);
    EXPECT_LE(calls, 20);
    EXPECT_EQ(result.error, QStringLiteral("canceled"));
    EXPECT_EQ(result.details, appendLogPathsToError(QStringLiteral("partial")));
    EXPECT_EQ(exportLines(QStringLiteral("[export/canceled]")),
        QStringList { QStringLiteral("[export/canceled] while waiting") });
}

TEST_F(ExportProcessTest, CancelRightAwayEndsWithinTheKillWait)
{
    QProcess process;
    startShell(process, QStringLiteral("sleep 30"));
    QElapsedTimer timer;
    timer.start();
    // The callback cancels on its first call, so the time measured is just that of stopping the
    // child. The result pointer is null here, which callers that need no error text may pass.
    EXPECT_FALSE(waitForProcessOrCancel(
        process, QStringLiteral("wait_begin"), QStringLiteral("wait_done"), QString(), 0,
        [](int, const QString&) { return true; }, QString(), nullptr));
    EXPECT_LT(timer.elapsed(), 2100);
    EXPECT_EQ(process.state(), QProcess::NotRunning);
}

TEST_F(ExportProcessTest, FinishedChildLogsBothEventsWithoutAskingTheCallback)
{
    logging::LogSwitches::exportDebugOutput = true;
    QProcess process;
    startShell(process, QStringLiteral("exit 3"));
    ASSERT_TRUE(process.waitForFinished(5000));
    int calls = 0;
    // This callback would cancel if it were asked even once, so the true result and the zero count
    // both show that an already finished child is handled before any polling.
    EXPECT_TRUE(waitForProcessOrCancel(
        process, QStringLiteral("wait_begin"), QStringLiteral("wait_done"), QString(), 0,
        [&](int, const QString&) { return ++calls > 0; }, QString(), nullptr));
    EXPECT_EQ(calls, 0);

    // A child that ends while waited on: the callback says go on, the exit code is the caller's.
    QProcess later;
    startShell(later, QStringLiteral("sleep 0.3; echo done; exit 5"));
    // A true result means the child ended by itself, not that it succeeded: exit code 5 still
    // returns true, and the caller has to check the code.
    EXPECT_TRUE(waitForProcessOrCancel(
        later, QStringLiteral("later_begin"), QStringLiteral("later_done"), QString(), 0,
        [&](int, const QString&) { return false; }, QString(), nullptr));
    EXPECT_EQ(later.exitCode(), 5);
    // The newline written by echo is trimmed from the collected text.
    EXPECT_EQ(collectProcessOutput(later, 100), QStringLiteral("stdout: done"));

    EXPECT_EQ(
        exportLines(QStringLiteral("[export/wait_begin]")), QStringList { QStringLiteral("[export/wait_begin]") });
    const QStringList done = exportLines(QStringLiteral("[export/wait_done]"));
    ASSERT_EQ(done.size(), 1);
    EXPECT_TRUE(done[0].startsWith(QStringLiteral("[export/wait_done] exitStatus=0 exitCode=3 elapsedMs=")))
        << done[0].toStdString();
    const QStringList laterDone = exportLines(QStringLiteral("[export/later_done]"));
    ASSERT_EQ(laterDone.size(), 1);
    EXPECT_TRUE(laterDone[0].startsWith(QStringLiteral("[export/later_done] exitStatus=0 exitCode=5 elapsedMs=")));
}

TEST_F(ExportProcessTest, ProcessTexts)
{
    QProcess flood;
    startShell(flood, QStringLiteral("i=0; while [ $i -lt 2000 ]; do echo out$i; echo err$i >&2; i=$((i+1)); done"));
    ASSERT_TRUE(flood.waitForFinished(10000));
    const QString output = collectProcessOutput(flood, 50);
    // The limit of 50 counts for each stream on its own. Ten lines such as "out0" with their
    // newline are 5 characters each, so exactly out0 to out9 fit before the truncation mark.
    EXPECT_EQ(output,
        QStringLiteral("stdout: out0\nout1\nout2\nout3\nout4\nout5\nout6\nout7\nout8\nout9\n ...<truncated>\n"
                       "stderr: err0\nerr1\nerr2\nerr3\nerr4\nerr5\nerr6\nerr7\nerr8\nerr9\n ...<truncated>"));

    // Merged channels: both streams arrive as stdout, and no warning about the
    // missing error channel reaches this program's own output.
    QProcess merged;
    merged.setProcessChannelMode(QProcess::MergedChannels);
    startShell(merged, QStringLiteral("echo out; echo err >&2"));
    ASSERT_TRUE(merged.waitForFinished(5000));
    // A lambda can become a plain message handler pointer only if it captures nothing, so the list
    // is static. It is cleared because a static list keeps its content when the test is repeated
    // in one run.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings.append(text);
        });
    const QString mergedOutput = collectProcessOutput(merged, 100);
    // The former handler goes back in before the checks, so that messages from the rest of the
    // program are no longer swallowed.
    qInstallMessageHandler(previous);
    EXPECT_EQ(mergedOutput, QStringLiteral("stdout: out\nerr"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();

    QProcess quiet;
    startShell(quiet, QStringLiteral("true"));
    ASSERT_TRUE(quiet.waitForFinished(5000));
    // A process that never failed has no error to tell (Qt's "Unknown error" is none).
    EXPECT_EQ(collectProcessOutput(quiet, 100), QString());
    EXPECT_EQ(describeProcessState(quiet),
        QStringLiteral("state=NotRunning exitStatus=NormalExit exitCode=0 processError= pid=0"));

    // A wait that ran out is no failure of the process: it exits 1, quietly, after one.
    QProcess waited;
    startShell(waited, QStringLiteral("sleep 0.3; exit 1"));
    // The wait of 10 ms runs out on a child that sleeps for 300 ms, and QProcess records that as
    // its Timedout error. The texts below must leave this error out.
    EXPECT_FALSE(waited.waitForFinished(10));
    ASSERT_TRUE(waited.waitForFinished(5000));
    EXPECT_EQ(collectProcessOutput(waited, 100), QString());
    EXPECT_EQ(describeProcessState(waited),
        QStringLiteral("state=NotRunning exitStatus=NormalExit exitCode=1 processError= pid=0"));

    QProcess missing;
    // The program cannot be started, so there is no output and no exit code; the process error is
    // the one thing left to report.
    missing.start(QStringLiteral("/nonexistent/ffmpeg"), {});
    EXPECT_FALSE(missing.waitForStarted(5000));
    EXPECT_TRUE(collectProcessOutput(missing, 100).startsWith(QStringLiteral("process_error: ")));

    QProcess crashed;
    // In the script $$ is the shell's own process number, so the shell dies by a signal and Qt
    // reports a crash exit instead of a normal one.
    startShell(crashed, QStringLiteral("kill -9 $$"));
    ASSERT_TRUE(crashed.waitForFinished(5000));
    EXPECT_TRUE(describeProcessState(crashed).startsWith(QStringLiteral("state=NotRunning exitStatus=CrashExit ")));

    QProcess running;
    startShell(running, QStringLiteral("sleep 5"));
    const QString state = describeProcessState(running);
    // While the child runs, Qt still holds the initial exit status and code, so NormalExit and 0
    // here say nothing about how it will end.
    EXPECT_TRUE(state.startsWith(QStringLiteral("state=Running exitStatus=NormalExit exitCode=0 processError=")));
    EXPECT_TRUE(state.endsWith(QStringLiteral(" pid=%1").arg(running.processId())));
    running.kill();
    running.waitForFinished(2000);

    // State names are looked up from the plain number: 2 is QProcess::Running, and a number
    // outside the enum is printed with its value.
    EXPECT_EQ(processStateName(2), QStringLiteral("Running"));
    EXPECT_EQ(processStateName(9), QStringLiteral("Unknown(9)"));
    // Arguments are joined by spaces without quotes, so "a b.wav" looks like two arguments. The
    // text is for reading and cannot be split back into a command.
    EXPECT_EQ(formatCommandLine(QStringLiteral("/usr/bin/ffmpeg"), { QStringLiteral("-i"), QStringLiteral("a b.wav") }),
        QStringLiteral("/usr/bin/ffmpeg -i a b.wav"));
    EXPECT_EQ(formatCommandLine(QStringLiteral("ffmpeg"), {}), QStringLiteral("ffmpeg "));
}

TEST_F(ExportProcessTest, ChunkedWritesReachTheChildWhole)
{
    const QByteArray data = patternBytes(10 * 1048576);
    CountingProcess cat;
    cat.start(QStringLiteral("cat"), {});
    ASSERT_TRUE(cat.waitForStarted(5000));
    QString error;
    // cat writes back while it is being fed, so its output has to be taken in during the write. If
    // it were not, both pipes would fill and neither side could go on.
    ASSERT_TRUE(writeToProcessChunked(&cat, data.constData(), data.size(), &error)) << error.toStdString();
    // 10 x 1048576 bytes in ten writes means chunks of 1 MiB.
    EXPECT_EQ(cat.pieces, 10);
    // cat ends when it sees the end of its input; without this call the loop below would not
    // finish.
    cat.closeWriteChannel();
    QByteArray echoed;
    // Output may still be buffered once the child has ended, so the loop runs until the process
    // has stopped and no bytes remain.
    while (cat.state() != QProcess::NotRunning || cat.bytesAvailable() > 0) {
        cat.waitForReadyRead(1000);
        echoed += cat.readAllStandardOutput();
        if (cat.state() == QProcess::NotRunning)
            echoed += cat.readAllStandardOutput();
    }
    EXPECT_EQ(echoed.size(), data.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print 10 MiB of bytes.
    EXPECT_TRUE(echoed == data);

    // A length of zero succeeds even though cat has already exited, while a null process, null
    // data or a negative length is refused.
    EXPECT_TRUE(writeToProcessChunked(&cat, data.constData(), 0, nullptr));
    EXPECT_FALSE(writeToProcessChunked(nullptr, data.constData(), 1, &error));
    EXPECT_EQ(error, QStringLiteral("invalid process write input"));
    EXPECT_FALSE(writeToProcessChunked(&cat, nullptr, 1, &error));
    EXPECT_EQ(error, QStringLiteral("invalid process write input"));
    EXPECT_FALSE(writeToProcessChunked(&cat, data.constData(), -1, &error));
}

TEST_F(ExportProcessTest, ChildThatExitsWhileFedFailsWithTheByteCounts)
{
    const QByteArray data = patternBytes(64 * 1048576);
    QProcess shortLived;
    startShell(shortLived, QStringLiteral("head -c 100000 >/dev/null; exit 0"));
    QString error;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(writeToProcessChunked(&shortLived, data.constData(), data.size(), &error));
    EXPECT_LT(timer.elapsed(), 20000);
    // Two messages are accepted because the exit can be noticed at either of two points: while
    // waiting for the queue to drain, or when the next write returns -1. 67108864 is the full 64
    // MiB.
    const QRegularExpression text(QStringLiteral("^(process exited while draining chunk queue after (\\d+)/67108864 "
                                                 "bytes|write returned -1 after (\\d+)/67108864 bytes)$"));
    EXPECT_TRUE(text.match(error).hasMatch()) << error.toStdString();
}

// A child that stays alive but reads nothing ends the write at the bound of
// the wait for its queue to drain, with the byte counts; it is not taken for
// one that went away, and it is left running for the caller to stop.
TEST_F(ExportProcessTest, ChildThatStopsReadingFailsAtTheDrainBound)
{
    const QByteArray data = patternBytes(16 * 1048576);
    QProcess stalled;
    // exec replaces the shell with sleep, so the kill at the end reaches the sleeping process
    // itself and leaves no orphan behind.
    startShell(stalled, QStringLiteral("exec sleep 120"));
    QString error;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(writeToProcessChunked(&stalled, data.constData(), data.size(), &error));
    const qint64 elapsed = timer.elapsed();
    // The range places the drain limit at 30 s, with 3 s to spare for a slow machine. This test
    // therefore takes at least half a minute.
    EXPECT_GE(elapsed, 30000);
    EXPECT_LT(elapsed, 33000);
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("^chunk queue drain timeout after (\\d+)/16777216 bytes queued=(\\d+)$"))
              .match(error);
    ASSERT_TRUE(match.hasMatch()) << error.toStdString();
    EXPECT_LT(match.captured(1).toLongLong(), data.size());
    // 4194304 is 4 MiB. The wait started because more than this was queued, and as the child read
    // nothing further, the queue could not shrink below it.
    EXPECT_GT(match.captured(2).toLongLong(), 4194304) << "more than the queue may hold";
    EXPECT_EQ(stalled.state(), QProcess::Running);
    stalled.kill();
    stalled.waitForFinished(5000);
}

TEST_F(ExportProcessTest, RawFramesThroughFfmpegStandardInput)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "ffmpeg not installed";
    constexpr int kFrames = 12;
    // One RGBA frame of 64 x 48 takes 12288 bytes, so twelve frames are 147456. The size must
    // match the -s and -pix_fmt arguments below, since raw video has no header and ffmpeg cuts
    // frames by byte count alone.
    const QByteArray frames = patternBytes(qint64(kFrames) * 64 * 48 * 4);
    QProcess process;
    process.start(ffmpeg,
        { QStringLiteral("-hide_banner"), QStringLiteral("-nostats"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
            QStringLiteral("-pix_fmt"), QStringLiteral("rgba"), QStringLiteral("-s"), QStringLiteral("64x48"),
            QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-i"), QStringLiteral("pipe:0"),
            QStringLiteral("-f"), QStringLiteral("framecrc"), QStringLiteral("-") });
    ASSERT_TRUE(process.waitForStarted(5000));
    QString error;
    ASSERT_TRUE(writeToProcessChunked(&process, frames.constData(), frames.size(), &error)) << error.toStdString();
    // The end of the input tells ffmpeg that no more frames follow; the wait after it would
    // otherwise last until cancelled.
    process.closeWriteChannel();
    ASSERT_TRUE(waitForProcessOrCancel(
        process, QStringLiteral("ffmpeg_begin"), QStringLiteral("ffmpeg_done"), QString(), 0,
        [](int, const QString&) { return false; }, QString(), nullptr));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << collectProcessOutput(process, 2000).toStdString();
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    qsizetype frameLines = 0;
    // The framecrc format prints one line per frame that begins with the stream index, here 0,
    // while its header lines begin with #.
    for (const QString& line : lines)
        frameLines += line.startsWith(QStringLiteral("0, ")) ? 1 : 0;
    EXPECT_EQ(frameLines, kFrames);
}

// Uses memory buffers instead of a child, so it needs neither the fixture nor the logs. A length
// of zero succeeds; a null device, null data, a negative length and a device that was not opened
// all fail.
TEST(ExportProcessWriteAll, WritesEverythingOrFails)
{
    QByteArray sink;
    QBuffer buffer(&sink);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    const QByteArray data = patternBytes(300000);
    EXPECT_TRUE(writeAll(&buffer, data.constData(), data.size()));
    EXPECT_EQ(sink, data);
    EXPECT_TRUE(writeAll(&buffer, data.constData(), 0));
    EXPECT_FALSE(writeAll(nullptr, data.constData(), 1));
    EXPECT_FALSE(writeAll(&buffer, nullptr, 1));
    EXPECT_FALSE(writeAll(&buffer, data.constData(), -1));
    QBuffer closed;
    EXPECT_FALSE(writeAll(&closed, data.constData(), 10));
}
