#pragma once

#include "task/LocalizedText.h"

#include <QString>

#include <csignal>
#include <cstdint>
#include <functional>

namespace vorlane::crash_recovery {

// Largest chart text (UTF-8 bytes) the crash snapshot can hold.
inline constexpr std::uint64_t kSnapshotCapacity = 4194304;

// Reserves the snapshot block and installs the crash handlers (fatal signals on an
// alternate stack, std::terminate). Only the first call does anything.
void install();

// Holds the chart's whole text ready for a crash. GUI thread only. When the text
// cannot be held (no recovery path, empty, too large, path too long) the snapshot
// is disarmed, so a crash never writes a stale or another chart's text.
void updateSnapshot(const QString& chartFilePath, const QString& chartText);

// A crash writes nothing until the next stored snapshot.
void invalidateSnapshot();

// The half a crash would write (0 or 1), or -1 when no snapshot is armed.
int activeSnapshotHalf();

// Crash path: writes the armed snapshot to its recovery file, then the breadcrumb
// shadow. Async-signal-safe.
void writeActiveSnapshot() noexcept;

// Writes the armed snapshot to its recovery file only, for an end that is no
// crash; true when a file was written. Async-signal-safe.
bool writeActiveSnapshotFile() noexcept;

// "<backup folder>/<name>.crash_recovery" in the chart's backup folder
// (backupFolderForChart), with this process's backup tag after the name when
// it keeps its backups apart (setOwnBackupTag); empty when unresolved.
QString recoveryFilePathForChart(const QString& chartFilePath);

// Creates the recovery file's folder; false (and a failed operation scope) otherwise.
bool prepareForChart(const QString& chartFilePath);

// Removes the chart's recovery file; false only when an existing file stays.
bool deleteRecoveryFile(const QString& chartFilePath);

// "action=<action>[ <detail>]" on the runtime channel, tag "crash_recovery".
void logEvent(const char* action, const QString& detail);

// Called once per process, on the GUI thread, when a chart is too large to be held
// for crash recovery; the text tells the user so.
using SnapshotNoticeHandler = std::function<void(const LocalizedText& message)>;
void setSnapshotNoticeHandler(SnapshotNoticeHandler handler);

void signalHandler(int signalNumber, siginfo_t* info, void* context);
[[noreturn]] void terminateHandler();

} // namespace vorlane::crash_recovery
