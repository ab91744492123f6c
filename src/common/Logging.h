#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>

namespace vorlane::logging {

// Log channels; each has its own file, bracket name and on/off rule.
enum class LogChannel : std::int32_t {
    Runtime = 0,
    Audio = 1,
    Export = 2,
    Startup = 3,
    Fatal = 4,
    PreviewProfile = 5,
    Op = 6,
    PvMemory = 7,
    NetUpload = 8,
};

inline constexpr int kLogChannelCount = 9;

enum class LogLevel : std::int32_t {
    Trace = 0,
    Debug = 1,
    Info = 2,
    Warn = 3,
    Error = 4,
    Fatal = 5,
};

// Write flags of writeLogLine and friends.
namespace LogFlag {
inline constexpr std::uint32_t None = 0;
// Writes the line even when the channel's switch is off.
inline constexpr std::uint32_t Force = 1u << 0;
} // namespace LogFlag

// Process-wide switches, all off until start-up sets them once; read without a lock.
struct LogSwitches {
    static inline std::atomic<bool> debugMode { false };
    static inline std::atomic<bool> startupTiming { false };
    static inline std::atomic<bool> runtimeDebugOutput { false };
    static inline std::atomic<bool> audioDebugOutput { false };
    static inline std::atomic<bool> exportDebugOutput { false };
    static inline std::atomic<bool> previewProfileOutput { false };
};

// Counters of the asynchronous writer; times are steady-clock nanoseconds.
// Every line handed to the writer ends up in writtenTotal or droppedTotal.
struct AsyncLogStats {
    std::uint64_t enqueuedTotal = 0;
    std::uint64_t droppedTotal = 0;
    std::uint64_t writtenTotal = 0;
    std::uint64_t workerTotalIoNs = 0;
    std::uint64_t workerMaxBatchNs = 0;
    std::uint64_t maxEnqueueNs = 0;
    std::int32_t queueSizeCurrent = 0;
    std::int32_t queueSizePeak = 0;
    bool workerRunning = false;
    bool asyncEnabled = true;
};

// Bracket name ("runtime" ... "net_upload", "unknown" outside the table).
QString channelName(LogChannel channel);
// Default file name of the channel ("vorlane_debug.log" outside the table).
QString channelFileName(LogChannel channel);
// The trimmed value of the channel's path override variable; empty when unset or none.
QString channelPathOverride(LogChannel channel);
// Five-character level word ("INFO " for unknown values).
QLatin1StringView levelWord(LogLevel level);

// Formats "<utc> <level> pid=<pid> tid=<tid> [<channel>/<tag>] <message>" and writes it
// to the channel: queued for the background writer, or synchronously and durably
// for fatal lines. True when the line was queued or written.
bool writeLogLine(LogChannel channel, const QString& tag, const QString& message, std::uint32_t flags = LogFlag::None,
    LogLevel level = LogLevel::Info);

// "step=<step> elapsed_ms=<ms>[ <detail>]" through writeLogLine.
bool writeStepLine(LogChannel channel, const QString& tag, const QString& step, std::int64_t elapsedMs,
    const QString& detail, std::uint32_t flags = LogFlag::None, LogLevel level = LogLevel::Info);

// A forced Fatal line with the calling thread's operation chain appended.
bool writeFatalLine(const QString& tag, const QString& message);

// One "stage" line on the startup channel; false while startupTiming is off.
bool logStartupStage(const QString& stage, std::int64_t elapsedMs, std::int64_t deltaMs);

// Waits until the writer has written everything queued so far; a negative timeout
// waits without limit. True when the queue drained in time.
bool flushAsyncLog(int timeoutMs);

// Stops the writer for good; later lines are written synchronously.
void shutdownAsyncLog();

AsyncLogStats asyncLogStats();

// The channel's file path: its override, else the log directory and its file name.
QString channelLogPath(LogChannel channel);
QString exportLogPath();
QString fatalLogPath();
QString previewProfilePath();

// VORLANE_LOG_DIR, else the bound project folder, else (debug mode) the application's
// logs folder, else the per-user private log folder. Evaluated on every call.
QString logDirectory();

// The folder VORLANE_LOG_DIR names, trimmed and cleaned; empty when it is unset
// or blank. The one reading of that variable, on every call.
QString logDirectoryOverride();

// "logs" beside the executable, or empty when the executable's folder is unknown.
QString defaultLogDirectory();

// The per-user private folder (mode 0700, owned by the user) used instead of the shared
// temp folder for logs, the start-up beacon and the crash shadow.
QString privateLogDirectory();

// --- Whole-file operations -------------------------------------------------

// Rotates the large channel files once (debug mode only).
void trimDebugLogs();

// Empties the pv_memory file and writes its session line (runtimeDebugOutput only).
bool logSessionStart();

// Starts the startup-timing file afresh with one header line (startupTiming only).
bool writeStartupSessionHeader();

// "<utc> INFO [net_upload] <message>", appended synchronously; true when written.
bool appendNetUploadLogLine(const QString& message);

// Moves every channel's file into the given folder for the rest of the session;
// a blank folder unbinds.
void setProjectLogDirectory(const QString& directory);

// Truncates the channel's file and writes the header lines; the channel's switch
// applies unless forced.
bool resetChannelLog(LogChannel channel, const QStringList& headerLines, std::uint32_t flags = LogFlag::None);

// Size rotation of every channel file except preview_profile.
void rotateAllChannelLogs();

// The runtime line telling where the crash breadcrumb files were placed at start-up.
void logProjectLogDirBinding(const QString& directory);

// --- Helpers shared by the logging code -------------------------------------

// Interprets an override value: a folder (trailing separator, existing folder, or a
// missing name without any dot) gets the channel's file name; else it is the file.
QString resolveChannelOverridePath(LogChannel channel, const QString& value);
// The same rule for any file name; empty for a blank value.
QString overrideLogFile(const QString& value, const QString& fileName);

// Absolute, cleaned path; Linux needs no long-path prefix.
QString toLongPath(const QString& path);

// Appends bytes through open(O_APPEND|O_CREAT|O_CLOEXEC|O_NOFOLLOW, 0600).
// On failure stores errno in *error when given.
bool appendBytesToFile(const QString& path, const QByteArray& bytes, int* error = nullptr);

// Creates the path's folder with its missing parents (new folders get mode 0700).
void ensureParentDirectory(const QString& path);
// Creates the folder with its missing parents (new folders get mode 0700).
bool ensureDirectory(const QString& directory);

// When the file is larger than maxBytes: shifts copies 1..keep-1 up, drops copy keep
// and renames the file to copy 1. False only when that final rename fails.
bool rotateLogIfLarger(const QString& path, qint64 maxBytes, int keep);
QString rotatedLogPath(const QString& path, int n);

// Every double quote becomes an apostrophe, then the whole is wrapped in double quotes.
QString quoteForLog(const QString& text);

qint64 cachedProcessId();

// VORLANE_SKIP_ASYNCLOG_FLUSH=1 sends every line down the synchronous path (read once).
bool asyncLogBypassed();

inline constexpr qint64 kRotateMaxBytes = 4194304;
inline constexpr int kRotateKeep = 3;

} // namespace vorlane::logging
