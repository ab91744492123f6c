/*
 * Replaces and copies media files so that new content arrives at its final name by a rename, with
 * retries for files that are held for a while. A replacement first stages the old target under a
 * second name, renames the new file in, then drops the staged name or uses it to undo. A copy
 * fills a temporary file in the destination's folder and renames that in. Both go through small
 * wrappers that return 0 or an errno and ask the fault hook first. File data is synced before the
 * rename and the folder after it.
 */
#include "app/runtime/media/files/MediaFileReplacement.h"

#include "app/runtime/media/files/MediaFileFaults.h"
#include "common/FileWriteErrorText.h"
#include "common/Logging.h"
#include "platform/RegularFile.h"
#include "platform/filelock/FileLockHolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlane::media {
namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// lstat looks at the name itself, so a dangling link counts as something there. An lstat that
// fails for another reason reads as nothing there.
bool existsNoFollow(const QString& path)
{
    struct stat info {};
    return ::lstat(native(path).constData(), &info) == 0;
}

int renameFile(const QString& from, const QString& to)
{
    if (const int fault = injectedMediaFileFault(MediaFileOp::Rename, from, to))
        return fault;
    return ::rename(native(from).constData(), native(to).constData()) == 0 ? 0 : errno;
}

int linkFile(const QString& from, const QString& to)
{
    if (const int fault = injectedMediaFileFault(MediaFileOp::Link, from, to))
        return fault;
    return ::link(native(from).constData(), native(to).constData()) == 0 ? 0 : errno;
}

// A name that is already gone (ENOENT) counts as removed, so callers need not check for it first.
int removeFile(const QString& path)
{
    if (const int fault = injectedMediaFileFault(MediaFileOp::Remove, path))
        return fault;
    return ::unlink(native(path).constData()) == 0 || errno == ENOENT ? 0 : errno;
}

// Up to 40 attempts; true when nothing is left at the path.
bool removeWithRetry(const QString& path)
{
    for (int attempt = 1; attempt <= kMediaFileAttempts; ++attempt) {
        if (removeFile(path) == 0)
            return true;
        if (attempt < kMediaFileAttempts)
            mediaFileRetryPause();
    }
    return false;
}

bool renameWithRetries(const QString& from, const QString& to)
{
    for (int attempt = 1; attempt <= kMediaFileAttempts; ++attempt) {
        if (renameFile(from, to) == 0)
            return true;
        if (attempt < kMediaFileAttempts)
            mediaFileRetryPause();
    }
    return false;
}

// Best effort: a path that cannot be opened or synced is passed over without telling the caller.
void syncPath(const QString& path, int flags)
{
    const int fd = ::open(native(path).constData(), flags | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A rename is recorded in the folder, not in the file, so the folder needs its own sync for the
// new name to outlast a crash.
void syncFolderOf(const QString& path)
{
    syncPath(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY);
}

// Folders that allow no hard links (FAT, exFAT, some network shares).
bool linksUnsupported(int error)
{
    // For these errors another try at linking would not help, so replaceFileSafely turns to moving
    // the target aside. EMLINK belongs here too: the file already has as many links as the file
    // system allows.
    return error == EPERM || error == EXDEV || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

enum class CopyAttempt { Done, Failed, NotRegular };

// `writeError` gets the errno of a failed step on the destination's side
// (making, writing, flushing or moving in the copy), 0 for any other failure.
CopyAttempt copyOnce(const QString& source, const QString& destination, int* writeError)
{
    *writeError = 0;
    if (const int fault = injectedMediaFileFault(MediaFileOp::Copy, source, destination)) {
        *writeError = fault;
        return CopyAttempt::Failed;
    }
    struct stat info {};
    // The source is opened before the temporary file is made, so an unreadable source leaves
    // nothing to clean up. EINVAL is how the opener reports a file that is not regular.
    const int in = platform::openRegularFileForReading(source, &info);
    if (in < 0)
        return errno == EINVAL ? CopyAttempt::NotRegular : CopyAttempt::Failed;
    // The temporary file must be in the destination's own folder, because a rename works only
    // within one file system. mkostemp writes the chosen name back into the pattern, which is why
    // the pattern names the file in the cleanup below.
    QByteArray pattern = native(QFileInfo(destination).absolutePath() + QStringLiteral("/.vorlane-copy-XXXXXX"));
    const int out = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (out < 0) {
        *writeError = errno;
        ::close(in);
        return CopyAttempt::Failed;
    }
    const QString temporary = QFile::decodeName(pattern);
    // Keeps the first error of the destination's side, so a later failing step cannot hide the
    // cause. With errno at 0 it records EIO, so a failed write step is never reported as 0.
    const auto writeStep = [writeError](bool done) {
        if (!done && *writeError == 0)
            *writeError = errno != 0 ? errno : EIO;
        return done;
    };
    // mkostemp creates the file for its owner alone (0600); this gives it the source's permission
    // bits. A source with mode 0644 yields a copy with 0644.
    bool ok = writeStep(::fchmod(out, info.st_mode & 0777) == 0);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (ok) {
        const ssize_t count = ::read(in, buffer.data(), size_t(buffer.size()));
        if (count < 0 && errno == EINTR)
            continue;
        // Zero is the end of the source and leaves ok true. A negative count is a read error: the
        // copy fails, but writeError stays 0 because the destination is not to blame.
        if (count <= 0) {
            ok = count == 0;
            break;
        }
        // One write may take only part of the buffer. With count 1048576 and a first write of
        // 1000000, the next one sends the remaining 48576 bytes from offset 1000000.
        for (ssize_t written = 0; ok && written < count;) {
            errno = 0;
            const ssize_t step = ::write(out, buffer.constData() + written, size_t(count - written));
            if (step < 0 && errno == EINTR)
                continue;
            // A write that takes nothing has met a full disk.
            if (step == 0)
                errno = ENOSPC;
            ok = writeStep(step > 0);
            // A failed write adds -1 here, which does no harm because ok is already false and ends
            // both loops.
            written += step;
        }
    }
    ::close(in);
    // The data must be flushed before the rename, else a crash could leave the destination's name
    // on a file whose content never reached the disk.
    ok = ok && writeStep(::fsync(out) == 0);
    // The close comes first in the expression so that the descriptor is released even when an
    // earlier step failed. Its own error counts as a write error, since some file systems report a
    // failed write only then.
    ok = writeStep(::close(out) == 0) && ok;
    if (ok) {
        const int moved = renameFile(temporary, destination);
        // renameFile returns its error, and an injected one never touched errno, so it is put
        // there for writeStep to read.
        errno = moved;
        ok = writeStep(moved == 0);
    }
    if (!ok) {
        ::unlink(pattern.constData());
        return CopyAttempt::Failed;
    }
    syncFolderOf(destination);
    return CopyAttempt::Done;
}

void setError(LocalizedText* error, const LocalizedText& text)
{
    if (error)
        *error = text;
}

} // namespace

QString mediaBackupName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    if (suffix.isEmpty())
        return info.completeBaseName() + QStringLiteral("_bak");
    // Both places are filled in one call, so a "%2" inside the file name itself is not taken for a
    // placeholder.
    return QStringLiteral("%1_bak.%2").arg(info.completeBaseName(), suffix);
}

QString mediaBackupPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    return QDir(info.absolutePath()).filePath(mediaBackupName(info.fileName()));
}

void mediaFileRetryPause()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(kMediaFileRetryMs);
}

bool replaceFileSafely(const QString& newPath, const QString& targetPath, LocalizedText* error)
{
    const QString staged = targetPath + QStringLiteral(".replacing");
    if (existsNoFollow(staged))
        removeWithRetry(staged);
    logFileLockDiagnosis(QStringLiteral("before_rename"), targetPath, false);

    // Keep the previous version: a hard link leaves the target in place.
    bool linked = false;
    bool movedAside = false;
    // Ends in one of three ways: linked (the target still has its own name), moved aside (the
    // target's name is free for now), or neither. The move has 40 attempts of its own, so the loop
    // is left after it whatever the result.
    for (int attempt = 1; attempt <= kMediaFileAttempts && !linked && !movedAside; ++attempt) {
        const int failure = linkFile(targetPath, staged);
        if (failure == 0) {
            linked = true;
        } else if (linksUnsupported(failure)) {
            movedAside = renameWithRetries(targetPath, staged);
            break;
        } else {
            // A link cannot be made over an existing name, so a leftover at the staged name is
            // removed before the next attempt.
            if (failure == EEXIST)
                removeFile(staged);
            if (attempt < kMediaFileAttempts)
                mediaFileRetryPause();
        }
    }
    // Nothing has been renamed at this point, so the target is still in place and there is nothing
    // to undo.
    if (!linked && !movedAside) {
        const QString diagnosis
            = QStringLiteral("%1 | %2").arg(probeExclusiveOpen(targetPath), describeFileLockHolders(targetPath));
        logFileLockDiagnosis(QStringLiteral("rename_failed"), targetPath, true);
        setError(error,
            LocalizedText::translated("media_tools.failed_to_stage_original_file").arg(targetPath)
                + LocalizedText::translated("media_tools.lock_diagnosis").arg(diagnosis));
        return false;
    }

    // The new file's data goes to disk before its name replaces the target, so a crash after the
    // rename does not find an unwritten file there.
    syncPath(newPath, O_RDONLY);
    // The undo depends on how the target was staged. After a move the old file has to be renamed
    // back; after a link it never left, so only the extra name is removed.
    if (!renameWithRetries(newPath, targetPath)) {
        if (movedAside)
            renameWithRetries(staged, targetPath);
        else
            removeWithRetry(staged);
        setError(error, LocalizedText::translated("media_tools.replace_failed").arg(targetPath));
        return false;
    }
    syncFolderOf(targetPath);
    // The staged name goes only after the new file is in place and the folder synced. A leftover
    // that cannot be removed does not turn the finished replacement into a failure.
    if (existsNoFollow(staged))
        removeWithRetry(staged);
    return true;
}

bool copyFileAtomically(const QString& source, const QString& destination)
{
    // A file cannot be renamed over a folder, so that case is refused before any copying. A link
    // to a folder passes, because the rename replaces the link itself and not what it points to.
    const QFileInfo target(destination);
    if (target.isDir() && !target.isSymLink())
        return false;
    int writeError = 0;
    return copyOnce(source, destination, &writeError) == CopyAttempt::Done;
}

bool copyFileWithRetry(const QString& source, const QString& destination, LocalizedText* error, int* systemError)
{
    if (systemError)
        *systemError = 0;
    logFileLockDiagnosis(QStringLiteral("copy_entry_src"), source, false);
    const QString shownPath = QDir::toNativeSeparators(destination);
    const LocalizedText failure = LocalizedText::translated("media_tools.failed_to_write_file_1").arg(shownPath);
    const QFileInfo target(destination);
    if (target.isDir() && !target.isSymLink()) {
        setError(error, failure);
        return false;
    }
    // copyOnce resets this at the start of each attempt, so after the loop it describes the last
    // attempt only.
    int writeError = 0;
    for (int attempt = 1; attempt <= kMediaFileAttempts; ++attempt) {
        const CopyAttempt result = copyOnce(source, destination, &writeError);
        if (result == CopyAttempt::Done)
            return true;
        // Waiting does not make a FIFO or a device a regular file, so the remaining attempts are
        // skipped.
        if (result == CopyAttempt::NotRegular)
            break;
        if (attempt < kMediaFileAttempts)
            mediaFileRetryPause();
    }
    if (systemError)
        *systemError = writeError;
    // A reason the system names (a full disk, a read-only folder, a name too
    // long) is told as Save tells it; otherwise the file may be held elsewhere.
    setError(error, isNamedFileWriteError(writeError) ? fileWriteErrorText(shownPath, 0, QString(), writeError) : failure);
    return false;
}

void logFileLockDiagnosis(const QString& tag, const QString& path, bool force)
{
    if (!force && !logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed))
        return;
    const QString line = QStringLiteral("where=%1 path=%2 %3 holders=%4")
                             .arg(tag, path, probeExclusiveOpen(path), describeFileLockHolders(path));
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("diag/file_lock"), line,
        force ? logging::LogFlag::Force : logging::LogFlag::None,
        force ? logging::LogLevel::Error : logging::LogLevel::Debug);
}

} // namespace vorlane::media
