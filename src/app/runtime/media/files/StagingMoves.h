#pragma once

#include "task/LocalizedText.h"

#include <QString>

class QTemporaryDir;

namespace vorlane::media {

// Moves one file on a worker thread and never overwrites: a destination that
// exists (a file, a folder or a link) gives up at once ("generic", 17); other
// failures are retried 40 times, 50 ms apart, without touching the event loop.
// Giving up writes a forced "rename_failed …" Error line under `logTag`.
bool renameWithRetry(const QString& source, const QString& destination, const QString& logTag);

// One move that never overwrites: 0, or the errno (EEXIST when something is at
// the destination). No retries, no log line.
int renameWithoutReplacing(const QString& source, const QString& destination);

// Keeps the staging folder on disk and appends "\n" and "Files preserved for
// recovery: <folder>" to `message`; once per failed restore.
void keepStagingFolderForRecovery(QTemporaryDir& folder, LocalizedText& message);

} // namespace vorlane::media
