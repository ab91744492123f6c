#include "common/Logging.h"

#include "common/OperationScope.h"
#include "common/StartupBeacon.h"
#include "common/internal/AsyncLogWriter.h"
#include "common/internal/LogState.h"
#include "common/internal/RawFile.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace vorlane::logging {

namespace {

struct ChannelInfo {
    const char* name;
    const char* fileName;
    const char* overrideVariable;
};

constexpr ChannelInfo kChannels[kLogChannelCount] = {
    { "runtime", "vorlane_runtime_debug.log", "VORLANE_RUNTIME_LOG_PATH" },
    { "audio", "vorlane_audio_debug.log", "VORLANE_AUDIO_LOG_PATH" },
    { "export", "vorlane_video_export.log", "VORLANE_EXPORT_LOG_PATH" },
    { "startup", "vorlane_startup_timing.log", "VORLANE_STARTUP_LOG_PATH" },
    { "fatal", "vorlane_fatal.log", "VORLANE_FATAL_LOG_PATH" },
    { "preview_profile", "vorlane_preview_profile_summary.txt", "VORLANE_PREVIEW_PROFILE_PATH" },
    { "op", "vorlane_operation.log", "VORLANE_OPERATION_LOG_PATH" },
    { "pv_memory", "vorlane_pv_memory_debug.log", "VORLANE_PV_MEMORY_LOG_PATH" },
    { "net_upload", "net-upload.log", nullptr },
};
constexpr ChannelInfo kUnknownChannel = { "unknown", "vorlane_debug.log", nullptr };

const ChannelInfo& channelInfo(LogChannel channel)
{
    const auto index = static_cast<std::int32_t>(channel);
    return index >= 0 && index < kLogChannelCount ? kChannels[index] : kUnknownChannel;
}

bool isKnownChannel(LogChannel channel)
{
    const auto index = static_cast<std::int32_t>(channel);
    return index >= 0 && index < kLogChannelCount;
}

// The always-on channels pass; the others follow their switch.
bool channelSwitchOn(LogChannel channel)
{
    switch (channel) {
    case LogChannel::Runtime:
    case LogChannel::PvMemory:
        return LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed);
    case LogChannel::Audio:
        return LogSwitches::audioDebugOutput.load(std::memory_order_relaxed);
    case LogChannel::Export:
        return LogSwitches::exportDebugOutput.load(std::memory_order_relaxed);
    case LogChannel::Startup:
        return LogSwitches::startupTiming.load(std::memory_order_relaxed);
    case LogChannel::PreviewProfile:
        return LogSwitches::previewProfileOutput.load(std::memory_order_relaxed);
    case LogChannel::Fatal:
    case LogChannel::Op:
    case LogChannel::NetUpload:
        return true;
    }
    return false;
}

bool isBlank(const QString& text)
{
    for (QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

bool appendDurableFallback(const QByteArray& bytes)
{
    static std::timed_mutex fallbackMutex;
    std::unique_lock lock(fallbackMutex, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(500)))
        return false;
    const QString path = logDirectory() + QStringLiteral("/vorlane_durable_fallback_%1.log").arg(cachedProcessId());
    ensureParentDirectory(path);
    return appendBytesToFile(path, bytes);
}

// Open, append, fsync, close: the line is on disk when this returns true.
bool appendDurably(const QString& path, const QByteArray& bytes, int* error)
{
    const int fd = raw::openForAppend(QFile::encodeName(toLongPath(path)).constData());
    if (fd < 0) {
        *error = errno;
        return false;
    }
    const bool written = raw::writeAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const int writeError = errno;
    const bool closed = raw::syncAndClose(fd);
    if (!written || !closed) {
        *error = written ? errno : writeError;
        return false;
    }
    return true;
}

bool writeDurably(LogChannel channel, const QByteArray& bytes)
{
    std::unique_lock lock(internal::logFileMutex(), std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(2000)))
        return appendDurableFallback(bytes);
    const QString path = channelLogPath(channel);
    ensureParentDirectory(path);
    int error = 0;
    if (appendDurably(path, bytes, &error))
        return true;
    lock.unlock();
    char note[1024];
    std::snprintf(note, sizeof(note), "durable/open_failed err=%d path=%.320s msg=%.320s", error,
        path.toUtf8().constData(), std::strerror(error));
    appendStartupBeaconLine(note);
    return appendDurableFallback(bytes);
}

bool isFatalLine(LogChannel channel, LogLevel level)
{
    return level == LogLevel::Fatal || channel == LogChannel::Fatal;
}

bool linePasses(LogChannel channel, std::uint32_t flags, LogLevel level)
{
    const bool forced = (flags & LogFlag::Force) != 0;
    // Outside the table only a forced fatal line is written (to the debug file);
    // the writer's per-channel tables have no room for anything else.
    if (!isKnownChannel(channel))
        return forced && isFatalLine(channel, level);
    return forced || channelSwitchOn(channel);
}

bool dispatchLogLine(LogChannel channel, const QByteArray& bytes, std::uint32_t flags, LogLevel level)
{
    if (!linePasses(channel, flags, level))
        return false;
    const bool fatal = isFatalLine(channel, level);

    if (!asyncLogBypassed()) {
        if (!fatal) {
            // A full queue drops its oldest line; this one is queued all the same.
            AsyncLogWriter::instance().enqueue(static_cast<int>(channel), bytes);
            return true;
        }
        // Earlier lines get up to a second to land before the fatal one.
        AsyncLogWriter::instance().waitForDrain(1000);
    }
    if (writeDurably(channel, bytes))
        return true;
    AsyncLogWriter::instance().noteDroppedLine();
    return false;
}

} // namespace

namespace internal {

std::timed_mutex& logFileMutex()
{
    static std::timed_mutex mutex;
    return mutex;
}

namespace {
struct ProjectDirState {
    std::mutex mutex;
    QString value;
};

// Created on first use and never destroyed: at exit the writer's thread can
// still be opening files, and so reading this, while static destructors run
// ahead of the exit hook that stops it.
ProjectDirState& projectDirState()
{
    static auto* state = new ProjectDirState();
    return *state;
}
} // namespace

QString boundProjectLogDirectory()
{
    ProjectDirState& state = projectDirState();
    std::lock_guard lock(state.mutex);
    return state.value;
}

void storeProjectLogDirectory(const QString& directory)
{
    ProjectDirState& state = projectDirState();
    std::lock_guard lock(state.mutex);
    state.value = directory;
}

QByteArray utcTimestamp()
{
    char text[24];
    raw::formatIsoUtcMillis(raw::utcNow(), text);
    return QByteArray(text, 24);
}

namespace {

// UTF-8 of the text appended in place; plain ASCII needs no intermediate copy.
void appendUtf8(QByteArray& out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* target = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            out.resize(start + i);
            out.append(text.mid(i).toUtf8());
            return;
        }
        target[i] = static_cast<char>(c);
    }
}

} // namespace

QByteArray buildLogLineBytes(int channel, const QString& tag, const QString& message, int level)
{
    const QStringView trimmedTag = QStringView(tag).trimmed();
    // Time, level, ids and bracket name are ASCII of bounded length.
    char header[128];
    raw::formatIsoUtcMillis(raw::utcNow(), header);
    std::size_t n = 24;
    auto put = [&](const char* text, std::size_t length) {
        std::memcpy(header + n, text, length);
        n += length;
    };
    header[n++] = ' ';
    const QLatin1StringView word = levelWord(static_cast<LogLevel>(level));
    put(word.data(), std::size_t(word.size()));
    put(" pid=", 5);
    char digits[20];
    put(digits, raw::formatUnsigned(static_cast<std::uint64_t>(cachedProcessId()), digits));
    put(" tid=", 5);
    put(digits, raw::formatUnsigned(raw::currentThreadId(), digits));
    put(" [", 2);
    const char* name = channelInfo(static_cast<LogChannel>(channel)).name;
    put(name, std::strlen(name));

    QByteArray line;
    line.reserve(qsizetype(n) + trimmedTag.size() + message.size() + 8);
    line.append(header, qsizetype(n));
    if (!trimmedTag.isEmpty()) {
        line.append('/');
        appendUtf8(line, trimmedTag);
    }
    line.append(']');
    if (!isBlank(message)) {
        line.append(' ');
        appendUtf8(line, message);
    }
    if (!line.endsWith('\n'))
        line.append('\n');
    return line;
}

} // namespace internal

QString channelName(LogChannel channel)
{
    return QString::fromLatin1(channelInfo(channel).name);
}

QString channelFileName(LogChannel channel)
{
    return QString::fromLatin1(channelInfo(channel).fileName);
}

QString channelPathOverride(LogChannel channel)
{
    const char* variable = channelInfo(channel).overrideVariable;
    return variable ? qEnvironmentVariable(variable).trimmed() : QString();
}

QLatin1StringView levelWord(LogLevel level)
{
    switch (level) {
    case LogLevel::Trace:
        return QLatin1StringView("TRACE");
    case LogLevel::Debug:
        return QLatin1StringView("DEBUG");
    case LogLevel::Info:
        break;
    case LogLevel::Warn:
        return QLatin1StringView("WARN ");
    case LogLevel::Error:
        return QLatin1StringView("ERROR");
    case LogLevel::Fatal:
        return QLatin1StringView("FATAL");
    }
    return QLatin1StringView("INFO ");
}

bool writeLogLine(LogChannel channel, const QString& tag, const QString& message, std::uint32_t flags, LogLevel level)
{
    if (channel == LogChannel::Fatal)
        level = LogLevel::Fatal;
    // A refused line is not even formatted.
    if (!linePasses(channel, flags, level))
        return false;
    const QByteArray bytes
        = internal::buildLogLineBytes(static_cast<int>(channel), tag, message, static_cast<int>(level));
    return dispatchLogLine(channel, bytes, flags, level);
}

bool writeStepLine(LogChannel channel, const QString& tag, const QString& step, std::int64_t elapsedMs,
    const QString& detail, std::uint32_t flags, LogLevel level)
{
    const QString trimmedStep = step.trimmed();
    QString message = QStringLiteral("step=%1 elapsed_ms=%2")
                          .arg(trimmedStep.isEmpty() ? QStringLiteral("unknown") : trimmedStep)
                          .arg(elapsedMs);
    const QString trimmedDetail = detail.trimmed();
    if (!trimmedDetail.isEmpty())
        message += QLatin1Char(' ') + trimmedDetail;
    return writeLogLine(channel, tag, message, flags, level);
}

bool writeFatalLine(const QString& tag, const QString& message)
{
    const QString chain = currentOperationChain();
    const QString text = chain.isEmpty() ? message : QStringLiteral("%1 | chain=%2").arg(message, chain);
    return writeLogLine(LogChannel::Fatal, tag, text, LogFlag::Force, LogLevel::Fatal);
}

bool logStartupStage(const QString& stage, std::int64_t elapsedMs, std::int64_t deltaMs)
{
    if (!LogSwitches::startupTiming.load(std::memory_order_relaxed))
        return false;
    return writeLogLine(LogChannel::Startup, QStringLiteral("stage"),
        QStringLiteral("stage=%1 elapsed_ms=%2 delta_ms=%3").arg(stage).arg(elapsedMs).arg(deltaMs), LogFlag::None,
        LogLevel::Info);
}

bool flushAsyncLog(int timeoutMs)
{
    return AsyncLogWriter::instance().waitForDrain(timeoutMs);
}

void shutdownAsyncLog()
{
    if (!asyncLogBypassed())
        AsyncLogWriter::instance().stop(true);
}

AsyncLogStats asyncLogStats()
{
    return AsyncLogWriter::instance().stats();
}

QString channelLogPath(LogChannel channel)
{
    const QString overridden = resolveChannelOverridePath(channel, channelPathOverride(channel));
    if (!overridden.isEmpty())
        return overridden;
    return logDirectory() + QLatin1Char('/') + channelFileName(channel);
}

QString exportLogPath()
{
    return channelLogPath(LogChannel::Export);
}

QString fatalLogPath()
{
    return channelLogPath(LogChannel::Fatal);
}

QString previewProfilePath()
{
    return channelLogPath(LogChannel::PreviewProfile);
}

} // namespace vorlane::logging
