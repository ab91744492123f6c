#pragma once

#include <QString>

namespace vorlane::media {

// The processes of this user that hold the file open, found through
// /proc/<pid>/fd, as "name(PID=n)" entries joined by "; " (", this process"
// marks the editor itself); at most 16 entries, then "…(+n)". Rendered in the
// current language; "(no holding process)" when there is none.
QString describeFileLockHolders(const QString& path);

// "excl_open=ok" when no other descriptor has the file open (a write lease can
// be taken), else "excl_open=err" and the errno (11 while the file is open,
// also by this process).
QString probeExclusiveOpen(const QString& path);

} // namespace vorlane::media
