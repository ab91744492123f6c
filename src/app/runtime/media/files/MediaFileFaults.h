#pragma once

#include <QString>

#include <functional>

namespace vorlane::media {

// The file operations of the media tools that tests can make fail. Tests run
// as root, so permissions cannot make a rename or a copy fail.
enum class MediaFileOp {
    Rename, // a move of `from` to `to`
    Link, // a hard link of `from` at `to`
    Copy, // one attempt at copying `from` over `to`
    Remove, // removing `from`
};

// Returns an errno to make the operation fail with, or 0 to let it run.
using MediaFileFaultHook = std::function<int(MediaFileOp op, const QString& from, const QString& to)>;

// Installs (or with an empty hook removes) the hook; for tests only.
void setMediaFileFaultHook(MediaFileFaultHook hook);

// The errno the installed hook asks for, 0 without a hook.
int injectedMediaFileFault(MediaFileOp op, const QString& from, const QString& to = QString());

} // namespace vorlane::media
