/*
 * Checks how a failed file write is turned into a message for the user. A table feeds
 * fileWriteErrorText a Qt file error, an error text and sometimes an errno, and compares the
 * message id it picks. A second test keeps one LocalizedText while translators are swapped, to
 * show that the words are looked up when toString runs and not when the text is built. The table
 * test relies on no translator being installed, so the second test removes each one it installs.
 */
#include "common/FileWriteErrorText.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cerrno>

using namespace vorlane;

namespace {

// One row of inputs and the id they must lead to. Rows that leave out systemError get 0, and then
// only the Qt error and the text decide.
struct ClassificationCase {
    int fileError;
    const char* errorText;
    const char* expectedId;
    int systemError = 0;
};

TEST(FileWriteErrorText, PicksTheFirstMatchingKindInAnyOfThreeLanguages)
{
    // Order matters where a row fits several kinds. A text with both "Permission denied" and "no
    // space left on device" counts as disk full, and a PermissionsError whose text names another
    // process counts as in use. "Read-only file system" as text alone gives access_denied, while
    // EROFS gives read_only even beside "Permission denied". EIO picks no kind itself: with
    // "Permission denied" the text still decides, and with an empty text the result is generic.
    const ClassificationCase cases[] = {
        { QFileDevice::WriteError, "No space left on device", "file_write.error.disk_full" },
        { QFileDevice::WriteError, "write failed: NO SPACE LEFT ON DEVICE (28)", "file_write.error.disk_full" },
        { QFileDevice::PermissionsError, "Permission denied; no space left on device", "file_write.error.disk_full" },
        { QFileDevice::WriteError, "保存失败：磁盘空间不足，请清理", "file_write.error.disk_full" },
        { QFileDevice::WriteError, "ディスクがいっぱいです", "file_write.error.disk_full" },
        { QFileDevice::PermissionsError, "The file is being used by another process.", "file_write.error.in_use" },
        { QFileDevice::OpenError, "別のプロセスが使用中です", "file_write.error.in_use" },
        { QFileDevice::PermissionsError, "", "file_write.error.access_denied" },
        { QFileDevice::OpenError, "Read-only file system", "file_write.error.access_denied" },
        { QFileDevice::OpenError, "拒绝访问。", "file_write.error.access_denied" },
        { QFileDevice::OpenError, "アクセスが拒否されました", "file_write.error.access_denied" },
        { QFileDevice::WriteError, "", "file_write.error.generic" },
        { QFileDevice::ResizeError, "Input/output error", "file_write.error.generic" },
        // The system error of the failed step decides first, whatever QSaveFile wrote.
        { QFileDevice::WriteError, "Existing file /x/maidata.txt is not writable", "file_write.error.access_denied",
            EACCES },
        { QFileDevice::RenameError, "", "file_write.error.access_denied", EPERM },
        { QFileDevice::OpenError, "", "file_write.error.read_only", EROFS },
        { QFileDevice::PermissionsError, "Permission denied", "file_write.error.read_only", EROFS },
        { QFileDevice::WriteError, "", "file_write.error.disk_full", ENOSPC },
        { QFileDevice::WriteError, "Disk quota exceeded", "file_write.error.disk_full", EDQUOT },
        { QFileDevice::RenameError, "Device or resource busy", "file_write.error.in_use", EBUSY },
        { QFileDevice::OpenError, "Text file busy", "file_write.error.in_use", ETXTBSY },
        { QFileDevice::OpenError, "File name too long", "file_write.error.name_too_long", ENAMETOOLONG },
        { QFileDevice::WriteError, "Permission denied", "file_write.error.access_denied", EIO },
        { QFileDevice::WriteError, "", "file_write.error.generic", EIO },
    };
    for (const ClassificationCase& c : cases) {
        // Without a translator an id renders as itself, which shows the chosen kind.
        const QString rendered = fileWriteErrorText(
            QStringLiteral("maidata.txt"), c.fileError, QString::fromUtf8(c.errorText), c.systemError)
                                     .toString();
        EXPECT_EQ(rendered, QString::fromLatin1(c.expectedId)) << c.errorText << " errno " << c.systemError;
    }
    // This wording is not in the table, so it checks one more phrase for a full disk.
    EXPECT_TRUE(isDiskFullErrorText(QStringLiteral("There is not enough space on the disk.")));
    EXPECT_FALSE(isDiskFullErrorText(QStringLiteral("Permission denied")));
}

// Stands in for a loaded translation file.
class FixedTranslator : public QTranslator {
public:
    explicit FixedTranslator(QHash<QString, QString> texts)
        : texts_(std::move(texts))
    {
    }
    // A plain QTranslator with no file loaded reports itself empty, and Qt checks this when a
    // translator is installed.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        // An unknown id yields a null string, which tells Qt that this translator has no entry.
        // Context, disambiguation and plural count are ignored.
        return texts_.value(QString::fromUtf8(sourceText));
    }

private:
    QHash<QString, QString> texts_;
};

TEST(FileWriteErrorText, NamesTheFileAndFollowsTheLanguageAtDisplayTime)
{
    // Built before any translator is installed, so neither language can already be fixed in it.
    const LocalizedText text = fileWriteErrorText(
        QStringLiteral("bg.mp4"), QFileDevice::WriteError, QStringLiteral("No space left on device"));
    FixedTranslator english(
        { { QStringLiteral("file_write.error.disk_full"), QStringLiteral("Couldn't write %1: the disk is full.") } });
    FixedTranslator chinese(
        { { QStringLiteral("file_write.error.disk_full"), QStringLiteral("无法写入 %1：磁盘空间不足。") } });
    QCoreApplication::installTranslator(&english);
    EXPECT_EQ(text.toString(), QStringLiteral("Couldn't write bg.mp4: the disk is full."));
    QCoreApplication::removeTranslator(&english);
    QCoreApplication::installTranslator(&chinese);
    EXPECT_EQ(text.toString(), QStringLiteral("无法写入 bg.mp4：磁盘空间不足。"));
    QCoreApplication::removeTranslator(&chinese);
}

} // namespace
