#include "common/FlagText.h"
#include "common/Logging.h"
#include "common/StartupBeacon.h"
#include "common/internal/AsyncLogWriter.h"
#include "common/internal/LogState.h"
#include "common/internal/RawFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace vorlane::logging {

namespace {

bool channelPasses(LogChannel channel, std::uint32_t flags)
{
    if (flags & LogFlag::Force)
        return true;
    switch (channel) {
    case LogChannel::Runtime:
    case LogChannel::PvMemory:
        return LogSwitches::runtimeDebugOutput.load();
    case LogChannel::Audio:
        return LogSwitches::audioDebugOutput.load();
    case LogChannel::Export:
        return LogSwitches::exportDebugOutput.load();
    case LogChannel::Startup:
        return LogSwitches::startupTiming.load();
    case LogChannel::PreviewProfile:
        return LogSwitches::previewProfileOutput.load();
    case LogChannel::Fatal:
    case LogChannel::Op:
    case LogChannel::NetUpload:
        return true;
    }
    return false;
}

// Lets queued lines land, then stops the worker so it lets go of its files.
void drainAndStopWriter()
{
    if (asyncLogBypassed())
        return;
    AsyncLogWriter& writer = AsyncLogWriter::instance();
    writer.waitForDrain(2000);
    writer.stop(false);
}

} // namespace

void rotateAllChannelLogs()
{
    static constexpr LogChannel kRotated[] = { LogChannel::Runtime, LogChannel::Audio, LogChannel::Export,
        LogChannel::Startup, LogChannel::Fatal, LogChannel::Op, LogChannel::PvMemory, LogChannel::NetUpload };
    for (LogChannel channel : kRotated)
        rotateLogIfLarger(channelLogPath(channel), kRotateMaxBytes, kRotateKeep);
}

void trimDebugLogs()
{
    if (!LogSwitches::debugMode.load())
        return;
    std::lock_guard lock(internal::logFileMutex());
    rotateAllChannelLogs();
}

bool resetChannelLog(LogChannel channel, const QStringList& headerLines, std::uint32_t flags)
{
    const auto index = static_cast<std::int32_t>(channel);
    if (index < 0 || index >= kLogChannelCount || !channelPasses(channel, flags))
        return false;
    drainAndStopWriter();

    std::lock_guard lock(internal::logFileMutex());
    const QString path = channelLogPath(channel);
    ensureParentDirectory(path);
    const int fd = raw::openForReplace(QFile::encodeName(toLongPath(path)).constData());
    if (fd < 0) {
        const int error = errno;
        char note[768];
        std::snprintf(note, sizeof(note), "reset/qfile_open_failed err=%d msg=%.500s", error, std::strerror(error));
        appendStartupBeaconLine(note);
        return false;
    }
    QByteArray bytes;
    for (const QString& line : headerLines) {
        bytes += line.toUtf8();
        if (!bytes.endsWith('\n'))
            bytes += '\n';
    }
    const bool written = raw::writeAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    ::close(fd);
    return written;
}

bool writeStartupSessionHeader()
{
    if (!LogSwitches::startupTiming.load())
        return false;
    const QString header = QStringLiteral("%1 [startup/session] pid=%2 log_path=%3")
                               .arg(QString::fromLatin1(internal::utcTimestamp()))
                               .arg(cachedProcessId())
                               .arg(channelLogPath(LogChannel::Startup));
    return resetChannelLog(LogChannel::Startup, QStringList { header });
}

bool logSessionStart()
{
    if (!LogSwitches::runtimeDebugOutput.load())
        return false;
    if (!resetChannelLog(LogChannel::PvMemory, QStringList {}))
        return false;
    return writeLogLine(LogChannel::PvMemory, QStringLiteral("pv_memory"),
        QStringLiteral("action=session_start pid=%1 log_path=%2")
            .arg(cachedProcessId())
            .arg(channelLogPath(LogChannel::PvMemory)));
}

bool appendNetUploadLogLine(const QString& message)
{
    std::lock_guard lock(internal::logFileMutex());
    const QString path = channelLogPath(LogChannel::NetUpload);
    ensureParentDirectory(path);
    if (!rotateLogIfLarger(path, kRotateMaxBytes, kRotateKeep))
        return false;
    QByteArray bytes = internal::utcTimestamp() + " INFO [net_upload] " + message.toUtf8();
    if (!bytes.endsWith('\n'))
        bytes += '\n';
    return appendBytesToFile(path, bytes);
}

void setProjectLogDirectory(const QString& directory)
{
    const QString trimmed = directory.trimmed();
    const QString next = trimmed.isEmpty() ? QString() : QDir::cleanPath(trimmed);
    const bool changed = internal::boundProjectLogDirectory() != next;
    if (changed)
        drainAndStopWriter();
    internal::storeProjectLogDirectory(next);
    if (changed)
        logProjectLogDirBinding(next);
    if (LogSwitches::debugMode.load())
        rotateAllChannelLogs();
}

void logProjectLogDirBinding(const QString& directory)
{
    if (directory.trimmed().isEmpty())
        return;
    const bool diag = app::entry::isTruthyFlagText(qEnvironmentVariable("VORLANE_PREVIEW_HUD_PAINT_DIAG").trimmed());
    if (!diag && !LogSwitches::runtimeDebugOutput.load())
        return;

    const QString pid = QString::number(cachedProcessId());
    const QString shadowEnv = qEnvironmentVariable("VORLANE_OPLOG_SHADOW_PATH").trimmed();
    const QString logDirEnv = logDirectoryOverride();
    QString source;
    QString base;
    QString opChain;
    if (!shadowEnv.isEmpty()) {
        source = QStringLiteral("VORLANE_OPLOG_SHADOW_PATH");
        opChain = QDir::cleanPath(shadowEnv);
        base = QFileInfo(opChain).absolutePath();
    } else {
        // The private folder stands where the shared temp folder would.
        source = logDirEnv.isEmpty() ? QStringLiteral("TEMP") : QStringLiteral("VORLANE_LOG_DIR");
        base = logDirEnv.isEmpty() ? privateLogDirectory() : logDirEnv;
        opChain = base + QStringLiteral("/vorlane_op_chain_%1.log").arg(pid);
    }
    const QString beacon = base + QStringLiteral("/vorlane_startup_beacon_%1.txt").arg(pid);
    QString runtimePath = resolveChannelOverridePath(LogChannel::Runtime, channelPathOverride(LogChannel::Runtime));
    if (runtimePath.isEmpty())
        runtimePath = logDirectory() + QStringLiteral("/vorlane_runtime_debug.log");

    const QString message = QStringLiteral("action=project_log_dir_bound pid=%1 project_log_dir=%2 runtime_log_path=%3 "
                                           "crash_path_source=%4 env_log_dir_present=%5 env_shadow_override_present=%6 "
                                           "startup_beacon_hint=%7 op_chain_hint=%8 "
                                           "note=shadow_path_is_captured_before_project_log_dir_bind "
                                           "future=crash_shadow_rebind_or_mirror")
                                .arg(pid, quoteForLog(directory), quoteForLog(runtimePath), source,
                                    logDirEnv.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"),
                                    shadowEnv.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"),
                                    quoteForLog(beacon), quoteForLog(opChain));
    if (writeLogLine(LogChannel::Runtime, QStringLiteral("logging/crash_breadcrumb_hint"), message,
            diag ? LogFlag::Force : LogFlag::None, LogLevel::Info))
        flushAsyncLog(100);
}

} // namespace vorlane::logging
