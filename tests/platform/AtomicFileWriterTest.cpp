#include "platform/AtomicFileWriter.h"

#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;
using vorlane::platform::AtomicWriteStep;
using vorlane::platform::writeFileAtomically;

namespace {

struct FullDiskCase {
    const char* name;
    qsizetype bytes; // what the new content holds
    QIODevice::OpenMode mode;
};

// Within the save file's buffer, the disk first refuses the bytes at the
// commit; beyond it, at the write.
const FullDiskCase kFullDiskCases[] = {
    { "within_the_buffer", 3000, QIODevice::NotOpen },
    { "within_the_buffer_as_text", 3000, QIODevice::Text },
    { "beyond_the_buffer", 200'000, QIODevice::NotOpen },
};

} // namespace

// A file replaced on a full disk keeps what it held, the failure is told with
// the system's reason, and nothing is left beside it.
TEST(AtomicFileWriter, AFullDiskLeavesTheFileAsItWas)
{
    for (const FullDiskCase& c : kFullDiskCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(u"settings.json"_s);
        const QByteArray before = R"({"kept": true})";
        vorlane::test::writeFileBytes(path, before);
        vorlane::platform::AtomicWriteResult result;
        {
            const vorlane::test::ScopedFullDisk full;
            result = writeFileAtomically(path, QByteArray(c.bytes, 'x'), c.mode);
        }
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.failedStep, AtomicWriteStep::None);
        EXPECT_EQ(result.systemError, EFBIG);
        EXPECT_FALSE(result.errorString.isEmpty());
        EXPECT_EQ(vorlane::test::readFileBytes(path), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"settings.json"_s });
    }
}

TEST(AtomicFileWriter, ReplacesTheFileWholeAndMakesANewOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"state.json"_s);
    ASSERT_TRUE(writeFileAtomically(path, "first\n", QIODevice::Text).ok);
    EXPECT_EQ(vorlane::test::readFileBytes(path), "first\n");
    const QByteArray large(200'000, 'y');
    ASSERT_TRUE(writeFileAtomically(path, large).ok);
    EXPECT_EQ(vorlane::test::readFileBytes(path), large);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"state.json"_s });
}

TEST(AtomicFileWriter, AFolderWithoutRoomForANewFileFailsTheOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const vorlane::platform::AtomicWriteResult result = writeFileAtomically(dir.filePath(u"missing/state.json"_s), "x");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedStep, AtomicWriteStep::Open);
}
