#pragma once

#include <QString>

namespace vorlane::media {

// The backups of one chart media file lie beside it: "%1_bak.%2" (see
// mediaBackupName), then "%1_bak_2.%2", "%1_bak_3.%2", … in the order they were
// written; names are compared ignoring case. A backup that holds another file
// than the one about to be rewritten is never replaced, so the first original
// survives every later tool.

// The newest regular file among the backups of `path`, or empty when there is none.
QString latestMediaBackupPath(const QString& path);

// Where a tool that is about to rewrite `path` keeps the file as it is now: the
// newest backup when it already holds these very bytes (or is no regular file,
// which the tool then refuses), else the name after the newest one, or
// "%1_bak.%2" when there is no backup yet. Reads both files when their sizes
// are equal.
QString mediaBackupPathForRewrite(const QString& path);

// True when `stem` (a complete base name) is that of a backup: it ends with
// "_bak", or with "_bak_" and a number, ignoring case.
bool isMediaBackupStem(const QString& stem);

} // namespace vorlane::media
