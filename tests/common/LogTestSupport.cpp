/*
 * Puts the process-wide logging state into a known condition around a test and reads back what
 * reached the log files. Set-up drains and stops the shared writer before it changes the
 * environment, so lines still queued are finished under the old settings. Tear-down drains first
 * for the same reason, then clears the project folder, the variables and the switches. The read
 * helpers flush before loading a file, because queued lines may not be on disk yet.
 */
#include "LogTestSupport.h"

#include <QFile>

namespace vorlane::test {

namespace {
const char* const kOverrides[] = {
    "VORLANE_RUNTIME_LOG_PATH",
    "VORLANE_AUDIO_LOG_PATH",
    "VORLANE_EXPORT_LOG_PATH",
    "VORLANE_STARTUP_LOG_PATH",
    "VORLANE_FATAL_LOG_PATH",
    "VORLANE_PREVIEW_PROFILE_PATH",
    "VORLANE_OPERATION_LOG_PATH",
    "VORLANE_PV_MEMORY_LOG_PATH",
    "VORLANE_OPLOG_SHADOW_PATH",
    "VORLANE_PREVIEW_HUD_PAINT_DIAG",
};
} // namespace

void resetLogSwitches()
{
    using logging::LogSwitches;
    LogSwitches::debugMode = false;
    LogSwitches::startupTiming = false;
    LogSwitches::runtimeDebugOutput = false;
    LogSwitches::audioDebugOutput = false;
    LogSwitches::exportDebugOutput = false;
    LogSwitches::previewProfileOutput = false;
}

void LogFolderTest::SetUp()
{
    // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
    ASSERT_TRUE(dir.isValid());
    logging::AsyncLogWriter::instance().waitForDrain(-1);
    logging::AsyncLogWriter::instance().stop(false);
    for (const char* name : kOverrides)
        qunsetenv(name);
    qputenv("VORLANE_LOG_DIR", QFile::encodeName(dir.path()));
    resetLogSwitches();
}

void LogFolderTest::TearDown()
{
    logging::AsyncLogWriter::instance().waitForDrain(-1);
    logging::AsyncLogWriter::instance().stop(false);
    logging::setProjectLogDirectory(QString());
    logging::AsyncLogWriter::instance().stop(false);
    for (const char* name : kOverrides)
        qunsetenv(name);
    qunsetenv("VORLANE_LOG_DIR");
    resetLogSwitches();
}

QByteArray fileBytesOrEmpty(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList splitLines(const QByteArray& bytes)
{
    // "a\nb\n" splits into "a", "b" and an empty tail, which is dropped. Empty input becomes an
    // empty list, and a blank line before the final newline is kept.
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray LogFolderTest::readLog(const QString& fileName) const
{
    logging::flushAsyncLog(-1);
    return fileBytesOrEmpty(logPath(fileName));
}

void LogFolderTest::removeLog(const QString& fileName) const
{
    logging::AsyncLogWriter::instance().waitForDrain(-1);
    logging::AsyncLogWriter::instance().stop(false);
    QFile::remove(logPath(fileName));
}

QStringList LogFolderTest::readLogLines(const QString& fileName) const
{
    return splitLines(readLog(fileName));
}

} // namespace vorlane::test
