/*
 * Checks copying between two open devices and copying one file over another. The device tests
 * compare bytes and expect the error text of whichever side failed. The file test injects a fault
 * at each writer step, then looks at the target's folder to see that nothing changed.
 */
#include "app/services/workspace/FileCopy.h"

#include "FaultyFileOps.h"
#include "WorkspaceTestFiles.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::test;

namespace {

// The i / 4096 term shifts the pattern by one in each 4096-byte block: byte 0 is 0, byte 4096 is
// 1. With i * 7 alone the bytes would repeat every 256, and a dropped or swapped block could go
// unnoticed.
QByteArray patternBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 4096) & 0xFF);
    return bytes;
}

TEST(FileCopyTest, CopiesAcrossChunkBoundariesAndReportsTheFailingDevice)
{
    // Three full chunks and a remainder of 17 bytes, so the copy also has to handle a last chunk
    // that is not full.
    const QByteArray bytes = patternBytes(3 * fileCopyChunkSize + 17);
    {
        QBuffer from;
        from.setData(bytes);
        from.open(QIODevice::ReadOnly);
        QBuffer to;
        to.open(QIODevice::WriteOnly);
        ASSERT_TRUE(copyDeviceContents(from, to));
        EXPECT_EQ(to.data(), bytes);
        // At its end already: nothing more to copy, and that is success.
        EXPECT_TRUE(copyDeviceContents(from, to));
        EXPECT_EQ(to.data().size(), bytes.size());
    }
    {
        // Reading breaks off five bytes into the second chunk, after data has already been copied.
        FailingReadDevice from(bytes, fileCopyChunkSize + 5);
        from.open(QIODevice::ReadOnly);
        QBuffer to;
        to.open(QIODevice::WriteOnly);
        QString error;
        EXPECT_FALSE(copyDeviceContents(from, to, &error));
        EXPECT_EQ(error, u"Input/output error"_s);
    }
    {
        QBuffer from;
        from.setData(bytes);
        from.open(QIODevice::ReadOnly);
        ShortWriteDevice to;
        to.open(QIODevice::WriteOnly);
        QString error;
        EXPECT_FALSE(copyDeviceContents(from, to, &error));
        EXPECT_EQ(error, u"No space left on device"_s);
    }
}

TEST(FileCopyTest, AtomicCopyLeavesTheTargetWholeOrUntouched)
{
    QTemporaryDir dir;
    const QByteArray sourceBytes = patternBytes(2 * fileCopyChunkSize + 3);
    const QString source = putFile(dir.path(), u"source.mp4"_s, sourceBytes);
    const QString target = putFile(dir.path(), u"chart/pv.mp4"_s, "old video");

    for (WriterFault fault : { WriterFault::Open, WriterFault::Write, WriterFault::Commit }) {
        FaultyFileOps faulty;
        faulty.writerFault = [fault](const QString&, int) { return fault; };
        QString error;
        EXPECT_FALSE(copyFileAtomically(source, target, &error, faulty.ops())) << int(fault);
        EXPECT_FALSE(error.isEmpty()) << int(fault);
        // For the Write and Commit faults the real writer was opened too, so a temporary file left
        // behind would show up here as a second entry.
        EXPECT_EQ(
            folderSnapshot(dir.filePath(u"chart"_s)), (QMap<QString, QByteArray> { { u"pv.mp4"_s, "old video" } }))
            << int(fault);
    }

    QString error;
    EXPECT_FALSE(copyFileAtomically(dir.filePath(u"missing.mp4"_s), target, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFileBytes(target), "old video");

    ASSERT_TRUE(copyFileAtomically(source, target, &error)) << error.toStdString();
    EXPECT_EQ(readFileBytes(target), sourceBytes);
}

} // namespace
