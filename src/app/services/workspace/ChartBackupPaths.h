#pragma once

#include "app/services/workspace/ChartFileOps.h"

#include <QDateTime>
#include <QString>

namespace vorlane {

// Backup name for a file being removed: "<base>_<yyyyMMdd_HHmmss_zzz>_bak.<suffix>"
// in its own folder, the UTC time taken once, then "_2", "_3", ... appended
// to the stem while a file of that name exists. Cleaned path.
QString timestampedBackupPath(const QString& path, const QDateTime& utcNow = QDateTime::currentDateTimeUtc());

// Backup name for a file being displaced: "<base>_bak.<suffix>", then
// "<base>_bak_2.<suffix>", ...; a name counts as taken when the folder holds
// it in any letter case, or anything at all lies at that path. Cleaned path.
QString nextFreeBackupPath(const QString& path);

// Renames, trying up to 40 times. Between attempts pending events other than
// user input are processed and the thread pauses (ops.renameRetryDelayMs), so
// a file briefly held by another program can still be moved.
bool renameWithRetry(const QString& from, const QString& to, const ChartFileOps& ops = ChartFileOps::system());

} // namespace vorlane
