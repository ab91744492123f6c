// Folder names, byte sinks, archive entries and tags of chart downloads.

#include "net/download/ChartDownloadHelpers.h"

#include "app/runtime/media/zip/ZipArchiveWriter.h"

#include "support/LocalHttpServer.h"
#include "support/ZipReadBack.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using vorlane::net::DownloadSink;

namespace {

TEST(ChartDownloadFolder, NamesTitleAndId)
{
    using vorlane::net::chartDownloadFolderPath;
    // The name is the title, then the id in brackets; a slash in the title becomes an underscore
    // so it can't start a new folder level.
    EXPECT_EQ(chartDownloadFolderPath(u"/data/Charts"_s, u"Song/Name"_s, u"123"_s), u"/data/Charts/Song_Name [123]"_s);
    // An empty title takes the id, and chart if that is empty too. The emoji title below gives
    // chart straight away, although an id is there.
    EXPECT_EQ(chartDownloadFolderPath(u"/data/Charts"_s, QString(), u"42"_s), u"/data/Charts/42 [42]"_s);
    EXPECT_EQ(chartDownloadFolderPath(u"/data/Charts"_s, u"😀"_s, u"123"_s), u"/data/Charts/chart [123]"_s);
    EXPECT_EQ(chartDownloadFolderPath(u"/data/Charts/"_s, u"Title"_s, QString()), u"/data/Charts/Title [chart]"_s);
    EXPECT_EQ(chartDownloadFolderPath(u"/data"_s, QString(), QString()), u"/data/chart [chart]"_s);
    EXPECT_EQ(chartDownloadFolderPath(u"relative/root"_s, u"T"_s, u"1"_s), u"relative/root/T [1]"_s);
    EXPECT_FALSE(QFileInfo::exists(u"relative/root"_s)) << "the folder is never created";
}

TEST(ChartDownloadTags, UniqueIgnoringCaseFirstFormStays)
{
    // Five calls leave two tags: the second is a repeat once trimmed and compared without case,
    // and the next two are blank.
    QStringList tags;
    vorlane::net::appendUniqueTag(tags, u"Festival"_s);
    vorlane::net::appendUniqueTag(tags, u" festival "_s);
    vorlane::net::appendUniqueTag(tags, u"   "_s);
    vorlane::net::appendUniqueTag(tags, QString());
    vorlane::net::appendUniqueTag(tags, u" Contest 2024 "_s);
    EXPECT_EQ(tags, (QStringList { u"Festival"_s, u"Contest 2024"_s }));
}

class DownloadChunk : public ::testing::Test {
protected:
    // Downloads the body through a real reply into a real save-file.
    // `chunkBytes` > 0: the body leaves in parts that far apart, each read on its own.
    void download(DownloadSink& sink, const QByteArray& body, int chunkBytes = 0)
    {
        vorlane::test::LocalHttpServer server;
        // A failed ASSERT leaves this helper only; the calling test runs on with whatever the sink
        // holds.
        ASSERT_TRUE(server.listen());
        vorlane::test::LocalHttpServer::Response response { 200, body, "audio/mpeg", {}, false };
        response.chunkBytes = chunkBytes;
        // The pause lets each part reach the client as its own read, so the file sees several
        // writes.
        response.chunkDelayMs = chunkBytes > 0 ? 30 : 0;
        server.setResponse("/chart/track.mp3", response);
        QNetworkAccessManager manager;
        QNetworkReply* reply = manager.get(QNetworkRequest(server.url(u"/chart/track.mp3"_s)));
        // Set before the loop runs, since the handler passes nothing but the sink. The handler
        // holds the sink by reference, so it must outlive the reply, which the caller's local
        // does.
        sink.reply = reply;
        QObject::connect(reply, &QNetworkReply::readyRead, [&sink] { vorlane::net::appendDownloadChunk(sink); });
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Ends the wait if the server stalls; the reply is then unfinished and the next check
        // fails instead of hanging.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_TRUE(reply->isFinished());
        // Picks up bytes still buffered when the reply finished, which no readyRead handler took.
        if (reply->bytesAvailable() > 0)
            vorlane::net::appendDownloadChunk(sink);
        reply->deleteLater();
    }

    QTemporaryDir dir;
};

TEST_F(DownloadChunk, HeadKeepsTheFirst4096BytesAndTheFileGetsAll)
{
    QByteArray body;
    // Far longer than the head, and 26 doesn't divide 4096, so a block written twice or out of
    // place would show.
    for (int i = 0; i < 300000; ++i)
        body.append(char('a' + i % 26));
    QSaveFile file(dir.filePath(u"track.mp3"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    qint64 received = 0;
    DownloadSink sink;
    sink.receivedBytes = &received;
    sink.file = &file;
    download(sink, body);
    // QSaveFile writes to a temporary file; track.mp3 exists under its own name only after the
    // commit.
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(received, body.size());
    EXPECT_EQ(sink.head, body.left(4096));
    QFile written(dir.filePath(u"track.mp3"_s));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), body);
}

TEST_F(DownloadChunk, FullHeadTakesNothingMore)
{
    const QByteArray body(10000, 'x');
    QSaveFile file(dir.filePath(u"bg.jpg"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    qint64 received = 0;
    DownloadSink sink;
    // Filled to the limit with a letter the body doesn't have, so one byte added or replaced would
    // show.
    sink.head = QByteArray(4096, 'h');
    sink.receivedBytes = &received;
    sink.file = &file;
    download(sink, body);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(sink.head, QByteArray(4096, 'h'));
    EXPECT_EQ(received, body.size());
    EXPECT_EQ(QFileInfo(dir.filePath(u"bg.jpg"_s)).size(), body.size());
}

// A file that takes the first `acceptedWrites` writes and refuses the rest, as a
// disk that fills up.
class FillingDevice : public QIODevice {
public:
    explicit FillingDevice(int acceptedWrites)
        : m_left(acceptedWrites)
    {
        // QIODevice refuses writes while closed, before writeData is reached, so the device opens
        // itself.
        open(QIODevice::WriteOnly);
    }
    qint64 taken = 0;
    int refused = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        if (m_left == 0) {
            ++refused;
            return -1;
        }
        --m_left;
        taken += size;
        return size;
    }

private:
    int m_left;
};

// The count holds what the file took: a refused write moves it not at all, so
// the download ends short of its length instead of looking further along.
TEST_F(DownloadChunk, AFailedWriteCountsNothing)
{
    const QByteArray body(1000, 'x');
    // With 0 nothing is ever taken; with 1 the first part gets in, which shows the count stopping
    // partway.
    for (const int accepted : { 0, 1 }) {
        SCOPED_TRACE(accepted);
        FillingDevice file(accepted);
        qint64 received = 0;
        DownloadSink sink;
        sink.receivedBytes = &received;
        sink.file = &file;
        // Ten parts of 100 bytes: in one piece, the single accepted write could take the whole
        // body and nothing would be refused.
        download(sink, body, 100);
        EXPECT_GT(file.refused, 0);
        EXPECT_EQ(received, file.taken);
        EXPECT_LT(received, body.size());
        EXPECT_EQ(sink.head, body) << "the head is kept whatever the file does";
    }

    // A save file that never opened takes nothing.
    QSaveFile closed(dir.filePath(u"never-opened.mp3"_s));
    qint64 received = 0;
    DownloadSink sink;
    sink.receivedBytes = &received;
    sink.file = &closed;
    download(sink, body);
    EXPECT_EQ(received, 0);
}

TEST(ChartDownloadZip, AddsFilesStoredOrDeflated)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath(u"maidata.txt"_s);
    const QString track = dir.filePath(u"track.mp3"_s);
    for (const QString& path : { text, track }) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'm'));
    }
    const QString fifo = dir.filePath(u"pv.mp4"_s);
    // Opening a FIFO to read waits for a writer, and none comes here, so the helper has to turn it
    // away without such an open or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zipPath = dir.filePath(u"chart.zip"_s);
    vorlane::media::ZipArchiveWriter archive;
    ASSERT_TRUE(archive.open(zipPath));
    // The last argument picks the method: 0 stores the bytes and 9 deflates them, as the archive
    // read back below confirms.
    EXPECT_TRUE(vorlane::net::addFileToZip(archive, u"track.mp3"_s, track, 0));
    EXPECT_TRUE(vorlane::net::addFileToZip(archive, u"maidata.txt"_s, text, 9));
    EXPECT_FALSE(vorlane::net::addFileToZip(archive, u"bg.jpg"_s, dir.filePath(u"missing.jpg"_s), 0));
    EXPECT_FALSE(vorlane::net::addFileToZip(archive, u"pv.mp4"_s, fifo, 0)) << "a FIFO is not a file";
    // The two refused files don't spoil the archive: it commits and lists the accepted entries in
    // the order they were added.
    const vorlane::media::ZipArchiveWriter::CommitResult result = archive.commit();
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.written, (QStringList { u"track.mp3"_s, u"maidata.txt"_s }));

    const vorlane::test::ZipReadBack back = vorlane::test::readZipArchive(zipPath);
    ASSERT_TRUE(back.opened);
    ASSERT_EQ(back.names(), (QStringList { u"track.mp3"_s, u"maidata.txt"_s }));
    EXPECT_EQ(back.entries.at(0).method, vorlane::test::kZipStored);
    EXPECT_EQ(back.entries.at(1).method, vorlane::test::kZipDeflated);
    EXPECT_EQ(back.entries.at(1).data, QByteArray(5000, 'm'));
    // 5000 equal bytes shrink to almost nothing, so the bound shows that real compression took
    // place.
    EXPECT_LT(back.entries.at(1).compressedSize, 200u);
}

} // namespace
