// Checked copies of a plan item's files, made right before an upload.
#include "net/NetScanOperation.h"
#include "net/UploadFreeze.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/time.h>

using namespace vorlane::net;
using namespace Qt::StringLiterals;
using vorlane::test::writeFileBytes;

namespace {

// Sets the file's modification time to `seconds` after the epoch and 123 ms.
void setModified(const QString& path, long seconds)
{
    // utimes takes the access time first and the modification time second; both get the same value
    // here.
    timeval times[2];
    times[0].tv_sec = seconds;
    times[0].tv_usec = 123000;
    times[1] = times[0];
    // A fatal assertion returns from this helper only, so the calling test goes on even when the
    // time could not be set.
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

// The one plan item of a folder, as the scan records it.
UploadPlanItem planItem(const QString& root)
{
    // Nothing sets this flag, so the scan runs to its end.
    const auto flag = std::make_shared<std::atomic<bool>>(false);
    const NetScanOperation::ScanResult scanned = NetScanOperation::scanFolder(root, flag);
    // ASSERT_EQ needs a function that returns void, so a wrong count is only recorded here, and
    // value(0) then yields a default item where an index would reach past an empty list.
    EXPECT_EQ(scanned.items.size(), 1);
    return scanned.items.value(0);
}

// Tests compare this list from before and after a freeze, so folders that already stood there do
// no harm.
QStringList freezeFolders()
{
    return QFileInfo(uploadFreezeTemplate()).dir().entryList({ u"net-upload-*"_s }, QDir::Dirs | QDir::Hidden);
}

} // namespace

TEST(UploadFreeze, CopiesCheckedFilesIntoTheCacheFolder)
{
    // Test mode moves the standard locations away from the user's own, so it has to be on before
    // the first path is asked for.
    QStandardPaths::setTestModeEnabled(true);
    const QStringList before = freezeFolders();
    QTemporaryDir dir;
    writeFileBytes(dir.filePath(u"maidata.txt"_s), "&title=x\n");
    writeFileBytes(dir.filePath(u"bg.jpeg"_s), QByteArray(70000, 'i')); // more than one block
    writeFileBytes(dir.filePath(u"track.mp3"_s), QByteArray(3000, 't'));
    writeFileBytes(dir.filePath(u"bg.mp4"_s), QByteArray(5000, 'v'));
    const UploadPlanItem item = planItem(dir.path());
    const auto flag = std::make_shared<std::atomic<bool>>(false);
    {
        const FrozenUpload frozen = freezeUploadItem(item, flag);
        // Fatal, because the next line dereferences the folder that a frozen upload holds.
        ASSERT_TRUE(frozen.frozen);
        const QString copies = frozen.tempDir->path();
        EXPECT_TRUE(QFileInfo(copies).fileName().startsWith("net-upload-"_L1));
        // QFileInfo::absolutePath names the parent of `copies`, QDir::absolutePath the folder
        // itself, so both sides mean the cache folder.
        EXPECT_EQ(QFileInfo(copies).absolutePath(),
            QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).absolutePath());
        EXPECT_EQ(frozen.entry.chartPath, copies + "/maidata.txt"_L1);
        EXPECT_EQ(frozen.entry.imagePath, copies + "/bg.jpeg"_L1);
        EXPECT_EQ(frozen.entry.trackPath, copies + "/track.mp3"_L1);
        EXPECT_EQ(frozen.entry.videoPath, copies + "/bg.mp4"_L1);
        QFile image(frozen.entry.imagePath);
        ASSERT_TRUE(image.open(QIODevice::ReadOnly));
        EXPECT_EQ(image.readAll(), QByteArray(70000, 'i'));
        // Counting hidden files too shows that nothing but the four copies lies in the folder.
        EXPECT_EQ(QDir(copies).entryList(QDir::Files | QDir::Hidden).size(), 4);
        // Only the file paths point to the copies; the folder path stays that of the source.
        EXPECT_EQ(frozen.entry.folderPath, item.entry.folderPath);
    }
    // The last holder took the copies with it.
    EXPECT_EQ(freezeFolders(), before);
}

TEST(UploadFreeze, ChangedFilesAndCancelsDoNotFreeze)
{
    QStandardPaths::setTestModeEnabled(true);
    const QStringList before = freezeFolders();
    QTemporaryDir dir;
    writeFileBytes(dir.filePath(u"maidata.txt"_s), "&title=x\n");
    writeFileBytes(dir.filePath(u"bg.png"_s), "image");
    writeFileBytes(dir.filePath(u"track.mp3"_s), "track");
    for (const char* name : { "maidata.txt", "bg.png", "track.mp3" })
        setModified(dir.filePath(QLatin1StringView(name)), 1700000000);
    // The item keeps what the scan saw at this moment, and each freeze below is checked against
    // it, so the times must be set before.
    const UploadPlanItem item = planItem(dir.path());
    const auto flag = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(freezeUploadItem(item, flag).frozen);
    EXPECT_TRUE(freezeUploadItem(item, flag).entry.videoPath.isEmpty());

    // Same content, a new time.
    setModified(dir.filePath(u"track.mp3"_s), 1700000050);
    EXPECT_FALSE(freezeUploadItem(item, flag).frozen);
    // Other content of the same size and time.
    writeFileBytes(dir.filePath(u"track.mp3"_s), "TRACK");
    // "TRACK" and "track" are both five bytes and the time is put back, so only a look at the
    // content can tell them apart.
    setModified(dir.filePath(u"track.mp3"_s), 1700000000);
    EXPECT_FALSE(freezeUploadItem(item, flag).frozen);
    writeFileBytes(dir.filePath(u"track.mp3"_s), "track");
    setModified(dir.filePath(u"track.mp3"_s), 1700000000);
    // With the old bytes and time back the same item freezes again, so the refusals came from the
    // changes alone.
    ASSERT_TRUE(freezeUploadItem(item, flag).frozen);
    // A missing file, and a cancel.
    flag->store(true);
    EXPECT_FALSE(freezeUploadItem(item, flag).frozen);
    // Cleared again so that the missing image is the only reason left for the next refusal.
    flag->store(false);
    QFile::remove(dir.filePath(u"bg.png"_s));
    EXPECT_FALSE(freezeUploadItem(item, flag).frozen);
    EXPECT_EQ(freezeFolders(), before);
}

// Copies the disk refuses are no copies: the upload is not frozen from them.
TEST(UploadFreeze, AFullDiskFreezesNothing)
{
    QStandardPaths::setTestModeEnabled(true);
    const QStringList before = freezeFolders();
    QTemporaryDir dir;
    writeFileBytes(dir.filePath(u"maidata.txt"_s), "&title=x\n");
    writeFileBytes(dir.filePath(u"bg.png"_s), "image");
    writeFileBytes(dir.filePath(u"track.mp3"_s), "track");
    const UploadPlanItem item = planItem(dir.path());
    const auto flag = std::make_shared<std::atomic<bool>>(false);
    {
        const vorlane::test::ScopedFullDisk full;
        EXPECT_FALSE(freezeUploadItem(item, flag).frozen);
    }
    EXPECT_EQ(freezeFolders(), before);
    // The same item freezes once the guard is gone, so the refusal came from the disk and not from
    // the files.
    EXPECT_TRUE(freezeUploadItem(item, flag).frozen);
}
