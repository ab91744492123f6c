// The zip module's writer: large entries through its read-ahead and its
// ordered output, files that change while they are read, failed writes.

#include "app/runtime/media/zip/ZipArchiveWriter.h"
#include "app/runtime/media/zip/internal/ZipEntrySources.h"

#include "MediaTestFiles.h"
#include "support/ZipReadBack.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::media::ZipArchiveWriter;

namespace {

// Gives the same bytes for the same size and seed, so a test can compare what it reads back
// without storing a sample. The data hardly compresses, which keeps large entries large.
QByteArray pseudoRandom(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = seed * 2654435761u;
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        // Takes the top eight bits of the state. The state wraps at 32 bits, and in such a
        // generator the low bits repeat after a few steps; the lowest one merely alternates.
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

class ZipWriter : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(ZipWriter, LargeEntriesCrossEveryBlockAndReadBackIntact)
{
    // Sizes around the 1 MiB blocks of the read-ahead and of the output.
    const QByteArray video = pseudoRandom((qsizetype(3) << 20) + 12345, 7);
    const QByteArray exact = pseudoRandom(qsizetype(1) << 20, 8);
    // 26 bytes repeated 90000 times make 2340000, more than two blocks of input that shrinks well,
    // for the one entry that is compressed.
    const QByteArray text = QByteArray("&inote_5=(150){4}1,2,3,4,\n").repeated(90000);
    writeFile(path(u"pv.mp4"_s), video);
    writeFile(path(u"bg.jpg"_s), exact);
    writeFile(path(u"maidata.txt"_s), text);
    writeFile(path(u"empty.ogg"_s), QByteArray());

    ZipArchiveWriter writer;
    ASSERT_TRUE(writer.open(path(u"out.zip"_s)));
    ASSERT_TRUE(writer.addData(u"note.txt"_s, "in memory", 0, QDateTime()));
    ASSERT_TRUE(writer.addFile(u"pv.mp4"_s, path(u"pv.mp4"_s), 0));
    ASSERT_TRUE(writer.addFile(u"bg.jpg"_s, path(u"bg.jpg"_s), 0));
    ASSERT_TRUE(writer.addFile(u"maidata.txt"_s, path(u"maidata.txt"_s), 9));
    ASSERT_TRUE(writer.addFile(u"empty.ogg"_s, path(u"empty.ogg"_s), 0));
    // The refused name must not spoil the writer: the count stays at 5 and the commit below still
    // succeeds with the first pv.mp4.
    EXPECT_FALSE(writer.addFile(u"pv.mp4"_s, path(u"bg.jpg"_s), 0)) << "a name twice";
    EXPECT_EQ(writer.entryCount(), 5);
    QStringList started;
    // The index passed here starts at 1, unlike failedEntry in the commit result, which counts
    // from 0.
    writer.setEntryStart([&](int index, int total, const QString& name) {
        EXPECT_EQ(total, 5);
        started << u"%1:%2"_s.arg(index).arg(name);
        return true;
    });
    const ZipArchiveWriter::CommitResult result = writer.commit();
    ASSERT_TRUE(result.ok);
    const QStringList expected = { u"note.txt"_s, u"pv.mp4"_s, u"bg.jpg"_s, u"maidata.txt"_s, u"empty.ogg"_s };
    EXPECT_EQ(result.written, expected);
    EXPECT_EQ(started, (QStringList { u"1:note.txt"_s, u"2:pv.mp4"_s, u"3:bg.jpg"_s, u"4:maidata.txt"_s, u"5:empty.ogg"_s }));

    const vorlane::test::ZipReadBack archive = vorlane::test::readZipArchive(path(u"out.zip"_s));
    ASSERT_TRUE(archive.opened);
    ASSERT_EQ(archive.names(), expected);
    const QList<QByteArray> contents = { "in memory", video, exact, text, QByteArray() };
    for (int i = 0; i < 5; ++i) {
        const vorlane::test::ZipReadBackEntry& entry = archive.entries.at(i);
        EXPECT_EQ(entry.data, contents.at(i)) << entry.name.toStdString();
        EXPECT_TRUE(entry.crcMatches) << entry.name.toStdString();
        // Level 0 stores an entry and level 9 deflates it; only the chart text at index 3 was
        // added with level 9.
        EXPECT_EQ(entry.method, i == 3 ? vorlane::test::kZipDeflated : vorlane::test::kZipStored);
    }
    EXPECT_EQ(folderNames(dir.path()),
        (QStringList { u"bg.jpg"_s, u"empty.ogg"_s, u"maidata.txt"_s, u"out.zip"_s, u"pv.mp4"_s }))
        << "no temporary file stays";
}

// A file that grows or is rewritten after it was opened would give bytes that
// belong to no single version of it: the entry fails. Driven through the
// entry's libzip source so the change lands between two reads.
TEST_F(ZipWriter, FileChangedWhileReadFailsItsEntry)
{
    struct Case {
        const char* what;
        std::function<void(const QString&)> change;
    };
    const QList<Case> cases = {
        { "appended", [](const QString& file) {
             // The appended byte reaches the disk when f is destroyed at the end of the lambda,
             // which is before the next read of the source.
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("x");
         } },
        { "rewritten in place with a new time", [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write("y");
             // Closed before the time is set, because flushing the written byte afterwards would
             // give the file a current time again.
             f.close();
             // The rewrite leaves the size at 300000 bytes, so only the time can give it away. A
             // fixed time far in the past differs for certain, even where the file system's clock
             // is too coarse to separate two quick writes.
             const struct timespec times[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
         } },
        { "unchanged", [](const QString&) {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(u"track.mp3"_s);
        writeFile(file, pseudoRandom(300000, 3));
        // The source keeps a pointer to this ledger and reports into it by index, so names and
        // finished need a slot for entry 0 and the ledger has to outlive the source.
        vorlane::media::zipinternal::EntryLedger ledger;
        ledger.names = { u"track.mp3"_s };
        ledger.finished = { false };
        zip_source_t* source = vorlane::media::zipinternal::createFileEntrySource(&ledger, 0, file, nullptr);
        ASSERT_NE(source, nullptr);
        ASSERT_EQ(zip_source_open(source), 0);
        QByteArray buffer(8192, Qt::Uninitialized);
        // One read of 8192 bytes opens the way for the change: the file has been started and most
        // of its 300000 bytes are still to be delivered.
        ASSERT_EQ(zip_source_read(source, buffer.data(), zip_uint64_t(buffer.size())), buffer.size());
        c.change(file);
        zip_int64_t count = 0;
        // Reads on until the source stops. What matters is how it stops: 0 is a normal end, -1 an
        // error.
        while ((count = zip_source_read(source, buffer.data(), zip_uint64_t(buffer.size()))) > 0) {
        }
        const bool unchanged = std::string(c.what) == "unchanged";
        EXPECT_EQ(count, unchanged ? 0 : -1);
        EXPECT_EQ(ledger.finished.at(0), unchanged);
        // failed holds the index of the broken entry, so 0 here means the first entry and -1 means
        // none.
        EXPECT_EQ(ledger.failed, unchanged ? -1 : 0);
        if (!unchanged) {
            EXPECT_EQ(zip_error_code_zip(zip_source_error(source)), ZIP_ER_CHANGED);
        }
        zip_source_close(source);
        zip_source_free(source);
    }
}

// A write that fails on the output's own thread (here the file size limit)
// fails the entry being written; the earlier archive stays and no temporary
// file is left.
TEST_F(ZipWriter, FailedWriteKeepsTheEarlierArchive)
{
    // Three MiB stored without compression cannot fit under the 1 MiB limit set below, while the
    // short text before it can.
    writeFile(path(u"pv.mp4"_s), pseudoRandom(qsizetype(3) << 20, 5));
    writeFile(path(u"out.zip"_s), "earlier");
    ZipArchiveWriter writer;
    ASSERT_TRUE(writer.open(path(u"out.zip"_s)));
    ASSERT_TRUE(writer.addData(u"maidata.txt"_s, "&title=x", 9, QDateTime()));
    ASSERT_TRUE(writer.addFile(u"pv.mp4"_s, path(u"pv.mp4"_s), 0));

    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit limited = before;
    // Only the soft limit is lowered. The hard limit stays, which is what allows the process to
    // raise the soft one again afterwards.
    limited.rlim_cur = 1 << 20;
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error instead, so
    // this has to happen before the limit is set.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const ZipArchiveWriter::CommitResult result = writer.commit();
    ::setrlimit(RLIMIT_FSIZE, &before);
    // Restored after the limit, in the reverse order, so that no write meets the limit with the
    // default handler in place. Both come before the checks, which write and read files of their
    // own.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.canceled);
    // Counted from 0: the text is entry 0 and complete, the video is entry 1 and is missing from
    // the written names.
    EXPECT_EQ(result.failedEntry, 1);
    EXPECT_EQ(result.written, QStringList { u"maidata.txt"_s });
    EXPECT_EQ(readFile(path(u"out.zip"_s)), "earlier");
    EXPECT_EQ(folderNames(dir.path()), (QStringList { u"out.zip"_s, u"pv.mp4"_s }));
}

} // namespace
