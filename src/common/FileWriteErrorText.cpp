/*
 * Chooses one translatable sentence for a failed file write and fills in the file name. The system
 * error number is tried first; only a number without a sentence of its own falls through to a
 * search of the error string for known phrases, and then to a general text. The phrase lists also
 * serve the separate disk-full test, so a phrase added there changes both answers.
 */
#include "common/FileWriteErrorText.h"

#include <QFileDevice>
#include <QStringList>

#include <cerrno>

namespace vorlane {

namespace {

bool containsAny(const QString& text, const QStringList& patterns)
{
    // An empty pattern would match every text, since indexOf finds it at position 0, so the lists
    // must not hold one.
    for (const QString& pattern : patterns) {
        if (text.indexOf(pattern, 0, Qt::CaseInsensitive) >= 0)
            return true;
    }
    return false;
}

const QStringList& diskFullPatterns()
{
    // Built on the first call and shared afterwards, so callers may keep the reference.
    static const QStringList patterns = {
        QStringLiteral("No space left on device"),
        QStringLiteral("There is not enough space on the disk"),
        QStringLiteral("The disk is full"),
        QStringLiteral("磁盘空间不足"),
        QStringLiteral("磁盘已满"),
        QStringLiteral("ディスクに十分な空き領域がありません"),
        QStringLiteral("ディスクがいっぱいです"),
    };
    return patterns;
}

const QStringList& inUsePatterns()
{
    static const QStringList patterns = {
        QStringLiteral("being used by another process"),
        QStringLiteral("另一个程序正在使用此文件"),
        QStringLiteral("別のプロセスが使用中"),
    };
    return patterns;
}

const QStringList& accessDeniedPatterns()
{
    static const QStringList patterns = {
        QStringLiteral("Access is denied"),
        QStringLiteral("Permission denied"),
        QStringLiteral("Read-only file system"),
        QStringLiteral("Operation not permitted"),
        QStringLiteral("拒绝访问"),
        QStringLiteral("アクセスが拒否されました"),
    };
    return patterns;
}

//% "Couldn't write %1: the disk is full."
const char* const kDiskFullId = QT_TRID_NOOP("file_write.error.disk_full");
//% "Couldn't write %1 because another app is using it."
const char* const kInUseId = QT_TRID_NOOP("file_write.error.in_use");
//% "Couldn't write %1: permission denied."
const char* const kAccessDeniedId = QT_TRID_NOOP("file_write.error.access_denied");
//% "Couldn't write %1: unknown reason."
const char* const kGenericId = QT_TRID_NOOP("file_write.error.generic");
//% "Couldn't write %1: the name or path is too long."
const char* const kNameTooLongId = QT_TRID_NOOP("file_write.error.name_too_long");
//% "Couldn't write %1: the drive it is on is read-only."
const char* const kReadOnlyId = QT_TRID_NOOP("file_write.error.read_only");

// The text for a system error number; null for one the texts do not name.
const char* idForErrno(int systemError)
{
    switch (systemError) {
    case ENOSPC:
    // A used-up quota reads as a full disk, even when the volume itself still has room.
    case EDQUOT:
        return kDiskFullId;
    case EBUSY:
    case ETXTBSY:
        return kInUseId;
    case EACCES:
    case EPERM:
        return kAccessDeniedId;
    case EROFS:
        return kReadOnlyId;
    case ENAMETOOLONG:
        return kNameTooLongId;
    default:
        // The default argument 0 ends here too, which lets the error string decide for callers
        // without an errno.
        return nullptr;
    }
}

} // namespace

bool isDiskFullErrorText(const QString& errorText)
{
    return containsAny(errorText, diskFullPatterns());
}

bool isNamedFileWriteError(int systemError)
{
    return idForErrno(systemError) != nullptr;
}

LocalizedText fileWriteErrorText(const QString& fileName, int fileError, const QString& errorText, int systemError)
{
    // Stays in force when number, string and fileError all match nothing.
    const char* id = kGenericId;
    // The number outranks the wording: ENOSPC with the text "Permission denied" gives the
    // disk-full sentence, while EIO with the same text falls through to access denied.
    if (const char* known = idForErrno(systemError))
        id = known;
    else if (isDiskFullErrorText(errorText))
        id = kDiskFullId;
    else if (containsAny(errorText, inUsePatterns()))
        id = kInUseId;
    else if (fileError == QFileDevice::PermissionsError || containsAny(errorText, accessDeniedPatterns()))
        id = kAccessDeniedId;
    return LocalizedText::translated(id).arg(fileName);
}

} // namespace vorlane
