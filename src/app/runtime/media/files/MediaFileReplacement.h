#pragma once

#include "task/LocalizedText.h"

#include <QString>

namespace vorlane::media {

// Attempts of every retried step, and the pause between two of them.
inline constexpr int kMediaFileAttempts = 40;
inline constexpr int kMediaFileRetryMs = 50;

// The backup beside a media file: "%1_bak.%2" from its complete base name and
// suffix (my.song.ogg gives my.song_bak.ogg).
QString mediaBackupName(const QString& fileName);
QString mediaBackupPath(const QString& path);

// Moves `newPath` over `targetPath`. The target is never missing, even across
// a crash: its previous version is kept as "<target>.replacing" by a hard link
// while the new file is renamed over it (or, where the folder allows no hard
// links, by the rename sequence of moving it aside first). Retried while it
// fails; on failure the target keeps its old bytes and `error` says why, with
// the processes holding it when it could not be staged.
bool replaceFileSafely(const QString& newPath, const QString& targetPath, LocalizedText* error);

// Copies `source` over `destination` (backups, restores). The copy goes into a
// hidden temporary file beside the destination, made durable, then replaces it
// in one step, so on any failure the destination is exactly as it was. The
// source must be a regular file: a FIFO or a device fails at once. On failure
// `systemError`, when given, holds the errno of the last attempt's write, 0
// when none is known.
bool copyFileWithRetry(
    const QString& source, const QString& destination, LocalizedText* error, int* systemError = nullptr);

// One attempt of copyFileWithRetry's copy: true when the destination now holds
// the source's bytes; on failure it is exactly as it was.
bool copyFileAtomically(const QString& source, const QString& destination);

// "where=<tag> path=<path> excl_open=… holders=…" on the runtime channel under
// "diag/file_lock": forced at Error level, else at Debug only while runtime
// debug output is on (nothing is probed otherwise).
void logFileLockDiagnosis(const QString& tag, const QString& path, bool force);

// The pause between two attempts: one event pass without user input, then 50 ms.
void mediaFileRetryPause();

} // namespace vorlane::media
