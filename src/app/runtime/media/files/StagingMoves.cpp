/*
 * Moves files to and from staging folders without replacing what is at the destination, and keeps
 * a staging folder when its files are still needed. The retrying move repeats the single move and
 * blocks its thread between attempts, so it belongs on a worker thread.
 */
#include "app/runtime/media/files/StagingMoves.h"

#include "app/runtime/media/files/MediaFileFaults.h"
#include "app/runtime/media/files/MediaFileReplacement.h"
#include "common/Logging.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

namespace vorlane::media {

int renameWithoutReplacing(const QString& from, const QString& to)
{
    if (const int fault = injectedMediaFileFault(MediaFileOp::Rename, from, to))
        return fault;
    const QByteArray source = QFile::encodeName(from);
    const QByteArray destination = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, destination.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL is the answer of a file system that does not know the flag; other errors are final
    // for this attempt.
    if (errno != EINVAL)
        return errno;
    // No RENAME_NOREPLACE on this file system: check, then rename.
    struct stat info {};
    // lstat makes a dangling link count as an occupied destination, as RENAME_NOREPLACE does.
    if (::lstat(destination.constData(), &info) == 0)
        return EEXIST;
    return ::rename(source.constData(), destination.constData()) == 0 ? 0 : errno;
}

bool renameWithRetry(const QString& source, const QString& destination, const QString& logTag)
{
    int attempts = 0;
    int code = 0;
    bool generic = false;
    for (int attempt = 1; attempt <= kMediaFileAttempts; ++attempt) {
        attempts = attempt;
        const int failure = renameWithoutReplacing(source, destination);
        if (failure == 0)
            return true;
        // An occupied destination is a lasting result, not a passing one, so it is not retried.
        if (failure == EEXIST) {
            generic = true;
            code = EEXIST;
            break;
        }
        code = failure;
        // Sleeps after the last attempt too, so a move that keeps failing takes at least 40 x 50
        // ms = 2 seconds before it is logged.
        QThread::msleep(kMediaFileRetryMs);
    }
    const std::string message
        = generic ? std::generic_category().message(code) : std::system_category().message(code);
    logging::writeLogLine(logging::LogChannel::Runtime, logTag,
        QStringLiteral("rename_failed source=%1 destination=%2 attempts=%3 error_category=%4 error_code=%5 error=%6")
            .arg(source, destination, QString::number(attempts),
                generic ? QStringLiteral("generic") : QStringLiteral("system"), QString::number(code),
                QString::fromLocal8Bit(message.c_str())),
        logging::LogFlag::Force, logging::LogLevel::Error);
    return false;
}

void keepStagingFolderForRecovery(QTemporaryDir& folder, LocalizedText& message)
{
    // Without this the QTemporaryDir would delete the folder and the files in it when it is
    // destroyed.
    folder.setAutoRemove(false);
    message = message + LocalizedText(QStringLiteral("\n"))
        + LocalizedText::translated("media_tools.recovery_files_1").arg(QDir::toNativeSeparators(folder.path()));
}

} // namespace vorlane::media
