// The GIF clipboard service over the real QClipboard of the offscreen
// platform (and of a private X server in the xcb build of this file), its
// cache folder in the test's private XDG cache and a second lock holder that is
// this test executable started again.

#include "app/ui/export/AnimatedImageClipboardService.h"

#include "support/TestSupport.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#ifdef VORLANE_GIF_CLIPBOARD_XCB
#include "support/XcbTestClient.h"

#include <QTest>

#include <future>
#endif

using namespace Qt::StringLiterals;
using vorlane::ui::AnimatedImageClipboardService;

namespace {

// Started with "--hold-gif-lock <lock path>": takes the lock, says "locked" and
// keeps it until its standard input closes.
[[maybe_unused]] const bool kLockHolder = [] {
    // This initializer runs while static objects are built, before main, so neither the test
    // framework nor Qt has looked at the arguments yet. It reads them from procfs, where the
    // command line is stored as arguments that each end in a NUL byte.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string flag("--hold-gif-lock");
    // The NUL after the flag is part of the search, so an argument that merely begins with the
    // flag text does not match.
    const std::size_t at = all.find(flag + '\0');
    if (at == std::string::npos)
        return false;
    // The path runs from behind the flag's NUL to the next NUL. With the flag, 15 characters long,
    // found at 10, the path starts at 26; a NUL at 40 gives 40 - 10 - 15 - 1 = 14 characters.
    const std::string path = all.substr(at + flag.size() + 1, all.find('\0', at + flag.size() + 1) - at - flag.size() - 1);
    {
        // The lock lives in its own block because std::_Exit runs no destructors: the block's end
        // has to release it and remove the lock file before the process leaves.
        QLockFile lock(QString::fromStdString(path));
        // With a stale time of 0, the age of an existing lock file alone does not let this process
        // take the lock over.
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            std::_Exit(3);
        ::write(1, "locked\n", 7);
        char buffer[64];
        // The read blocks while the parent keeps the pipe open and returns 0 once it closes the
        // write channel. The lock is therefore held as long as the parent wants, and also ends if
        // the parent dies.
        while (::read(0, buffer, sizeof(buffer)) > 0) {
        }
    }
    // Leaving here keeps main from running, so the child does not start the test suite a second
    // time.
    std::_Exit(0);
}();

// A 1 x 1 GIF89a image.
QByteArray tinyGif()
{
    return QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");
}

// Data for the case in which the reserved file holds something other than a GIF. Only the tests
// outside the xcb build use it, hence the attribute.
[[maybe_unused]] QByteArray pngBytes()
{
    return QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
}

// Moves the modification time back by the given days. The ASSERT macros return from this helper
// only, so a failure is recorded but the calling test goes on.
void ageFile(const QString& path, int days)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-days), QFileDevice::FileModificationTime));
}

// The clipboard and the cache folder outlive a single test, so SetUp empties both. A file URL left
// on the clipboard would otherwise shield a GIF from the cleanup that a later test checks.
class GifClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(QGuiApplication::clipboard(), nullptr);
        QGuiApplication::clipboard()->clear();
        cache = QDir::cleanPath(
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/clipboard-gif"_s);
        QDir(cache).removeRecursively();
    }

    QString cacheFile(const QString& name) const { return cache + u'/' + name; }
    void plant(const QString& name, const QByteArray& bytes, int ageDays)
    {
        QDir().mkpath(cache);
        vorlane::test::writeFileBytes(cacheFile(name), bytes);
        // Ageing comes after writing, since the write sets the modification time to now.
        ageFile(cacheFile(name), ageDays);
    }

    vorlane::test::ScopedCatalogue english;
    QString cache;
};

} // namespace

#ifdef VORLANE_GIF_CLIPBOARD_XCB
// On X11 another client sees the GIF as "image/gif" and as a file URL, and no
// Windows-only target.
TEST_F(GifClipboardTest, AnotherXClientPastesTheGif)
{
    // The other client can reach the clipboard only through an X server, so a run on another
    // platform plugin stops here.
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s);
    AnimatedImageClipboardService service;
    QString error;
    const QString path = service.reserveGifPath(&error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    vorlane::test::writeFileBytes(path, tinyGif());
    ASSERT_TRUE(service.copyGifToClipboard(path, &error)) << error.toStdString();

    // The owner answers from its event loop while the other client waits.
    const QString display = qEnvironmentVariable("DISPLAY");
    auto reading = std::async(std::launch::async, [display] {
        vorlane::test::XcbTestClient client(display);
        return QList<QByteArray> { client.readSelection("CLIPBOARD", "TARGETS"),
            client.readSelection("CLIPBOARD", "image/gif"), client.readSelection("CLIPBOARD", "text/uri-list") };
    });
    // Waiting on the future directly would block the event loop that has to answer the reader, and
    // both sides would hang. Polling with a zero timeout and qWait keeps the loop turning until
    // the answers are in.
    while (reading.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QTest::qWait(10);
    const QList<QByteArray> answers = reading.get();
    const QList<QByteArray> targets = answers.at(0).split('\n');
    EXPECT_TRUE(targets.contains("image/gif")) << answers.at(0).toStdString();
    EXPECT_TRUE(targets.contains("text/uri-list")) << answers.at(0).toStdString();
    EXPECT_FALSE(answers.at(0).contains("windows")) << answers.at(0).toStdString();
    EXPECT_EQ(answers.at(1), tinyGif());
    // An entry of a URI list ends with a line break, which has to be trimmed before the text is
    // parsed as a URL.
    EXPECT_EQ(QUrl(QString::fromUtf8(answers.at(2)).trimmed()).toLocalFile(), path);
}
#else
TEST_F(GifClipboardTest, AReservedGifGoesOntoTheClipboardAsDataAndAsAFile)
{
    AnimatedImageClipboardService service;
    EXPECT_EQ(service.cacheFolder(), cache);
    EXPECT_TRUE(cache.startsWith(qEnvironmentVariable("XDG_CACHE_HOME")));

    QString error;
    const QString path = service.reserveGifPath(&error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.gif$"_s)
                    .match(QFileInfo(path).fileName())
                    .hasMatch())
        << path.toStdString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), cache);
    EXPECT_TRUE(QFileInfo::exists(path + u".lock"_s));

    // One reservation at a time.
    QString second;
    // The refused second call leaves the first reservation intact: the copy further down still
    // succeeds with the first path.
    EXPECT_TRUE(service.reserveGifPath(&second).isEmpty());
    EXPECT_EQ(second, u"Please wait for the current task to finish."_s);

    vorlane::test::writeFileBytes(path, tinyGif());
    ASSERT_TRUE(service.copyGifToClipboard(path, &error)) << error.toStdString();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->data(u"image/gif"_s), tinyGif());
    EXPECT_EQ(mime->urls(), QList<QUrl> { QUrl::fromLocalFile(path) });
    EXPECT_TRUE(mime->hasFormat(u"text/uri-list"_s));
    // The Windows format is only written on Windows.
    EXPECT_FALSE(mime->hasFormat(u"application/x-qt-windows-mime;value=\"GIF\""_s));

    // The reservation is over, the file stays for the clipboard.
    EXPECT_FALSE(QFileInfo::exists(path + u".lock"_s));
    // The successful copy has already ended the reservation, so this release finds nothing to give
    // up and must not delete the file the clipboard points to.
    service.releaseGifPath(path);
    EXPECT_TRUE(QFileInfo::exists(path));
    const QString next = service.reserveGifPath(&error);
    EXPECT_FALSE(next.isEmpty());
    EXPECT_NE(next, path);
}

TEST_F(GifClipboardTest, AFailedCopyKeepsTheReservationUntilItIsReleased)
{
    AnimatedImageClipboardService service;
    QString error;
    const QString path = service.reserveGifPath(&error);
    ASSERT_FALSE(path.isEmpty());
    const QString other = cacheFile(u"other.gif"_s);
    vorlane::test::writeFileBytes(other, tinyGif());

    // Each case changes the reserved file and names the path handed to the copy. The cases share
    // one reservation and run in order, each starting from what the one before left on disk.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QString copied;
    };
    const Case cases[] = {
        { "PNG bytes", [&] { vorlane::test::writeFileBytes(path, pngBytes()); }, path },
        { "another path", [&] { vorlane::test::writeFileBytes(path, tinyGif()); }, other },
        { "a file shorter than its size says",
            [&] {
                // Creating a link fails when the name is taken, so the file of the previous case
                // goes first.
                QFile::remove(path);
                ASSERT_TRUE(QFile::link(u"/proc/self/status"_s, path));
            },
            path },
        { "no file", [&] { QFile::remove(path); }, path },
    };
    for (const Case& c : cases) {
        c.prepare();
        error.clear();
        EXPECT_FALSE(service.copyGifToClipboard(c.copied, &error)) << c.what;
        EXPECT_EQ(error, u"Could not copy the GIF to the clipboard."_s) << c.what;
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        EXPECT_TRUE(!mime || mime->urls().isEmpty()) << c.what;
        // Still reserved.
        QString busy;
        // A new reservation serves as the probe: it is refused only while the old one is still
        // held.
        EXPECT_TRUE(service.reserveGifPath(&busy).isEmpty()) << c.what;
    }
    EXPECT_TRUE(QFileInfo::exists(other));

    // The last case removed the file, so it is written again to give the release something to
    // delete.
    vorlane::test::writeFileBytes(path, pngBytes());
    service.releaseGifPath(other); // not the reservation: nothing happens
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(other));
    service.releaseGifPath(path);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + u".lock"_s));
    EXPECT_FALSE(service.reserveGifPath(&error).isEmpty());
}

TEST_F(GifClipboardTest, OldGifsGoUnlessTheClipboardOrAnotherProgramHoldsThem)
{
    // The ages lie on both sides of the limit: 8 days is old enough to go, 6 days is not. The text
    // file stays although it is 30 days old, so age alone does not decide.
    plant(u"old.gif"_s, tinyGif(), 8);
    plant(u"recent.gif"_s, tinyGif(), 6);
    plant(u"pasted.gif"_s, tinyGif(), 8);
    plant(u"held.gif"_s, tinyGif(), 8);
    plant(u"notes.txt"_s, "text", 30);
    // On the clipboard: another program may still paste it.
    auto* mime = new QMimeData;
    mime->setUrls({ QUrl::fromLocalFile(cacheFile(u"pasted.gif"_s)) });
    // The clipboard takes ownership of the mime object, so the test does not delete it.
    QGuiApplication::clipboard()->setMimeData(mime);

    // A second running copy of the program has reserved "held.gif".
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), { u"--hold-gif-lock"_s, cacheFile(u"held.gif.lock"_s) });
    ASSERT_TRUE(holder.waitForStarted());
    // The child prints its line only after it has the lock. Waiting for it makes sure the lock
    // exists before the service is constructed and cleans the folder.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), "locked");

    {
        AnimatedImageClipboardService service;
        EXPECT_FALSE(QFileInfo::exists(cacheFile(u"old.gif"_s)));
        EXPECT_FALSE(QFileInfo::exists(cacheFile(u"old.gif.lock"_s)));
        EXPECT_TRUE(QFileInfo::exists(cacheFile(u"recent.gif"_s)));
        EXPECT_TRUE(QFileInfo::exists(cacheFile(u"pasted.gif"_s)));
        EXPECT_TRUE(QFileInfo::exists(cacheFile(u"held.gif"_s)));
        EXPECT_TRUE(QFileInfo::exists(cacheFile(u"notes.txt"_s)));

        // The reservation collects too; once the holder has gone its GIF goes.
        holder.closeWriteChannel();
        // The child drops the lock between the end of its input and its exit, so the test waits
        // for the exit before the next collection.
        ASSERT_TRUE(holder.waitForFinished(10000));
        QString error;
        const QString path = service.reserveGifPath(&error);
        ASSERT_FALSE(path.isEmpty()) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(cacheFile(u"held.gif"_s)));
        EXPECT_TRUE(QFileInfo::exists(cacheFile(u"pasted.gif"_s)));
        EXPECT_TRUE(QFileInfo::exists(cacheFile(u"recent.gif"_s)));
    }
}

TEST_F(GifClipboardTest, LinksPlantedInTheCacheAreNeverFollowed)
{
    const QString outside = qEnvironmentVariable("HOME") + u"/precious"_s;
    QDir().mkpath(outside);
    vorlane::test::writeFileBytes(outside + u"/photo.gif"_s, tinyGif());
    // The target is made older than the limit, so following the link would make the photo a
    // candidate for deletion.
    ageFile(outside + u"/photo.gif"_s, 30);
    QDir().mkpath(cache);
    ASSERT_TRUE(QFile::link(outside + u"/photo.gif"_s, cacheFile(u"link.gif"_s)));
    {
        AnimatedImageClipboardService service;
        QString error;
        ASSERT_FALSE(service.reserveGifPath(&error).isEmpty());
    }
    EXPECT_TRUE(QFileInfo(cacheFile(u"link.gif"_s)).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + u"/photo.gif"_s));

    // The cache folder itself a link: not used at all.
    QDir(cache).removeRecursively();
    // The link can take the folder's place only after the real folder is gone, hence the removal
    // before it.
    ASSERT_TRUE(QFile::link(outside, cache));
    AnimatedImageClipboardService service;
    QString error;
    EXPECT_TRUE(service.reserveGifPath(&error).isEmpty());
    EXPECT_EQ(error, u"The GIF clipboard cache is unavailable."_s);
    EXPECT_TRUE(QFileInfo::exists(outside + u"/photo.gif"_s));
    // The listing also shows that no GIF or lock file was written through the link.
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList { u"photo.gif"_s });
}

// A reservation that was not copied belongs to the service: its destructor removes both the GIF
// and the lock file. A copied GIF, in contrast, stays for the clipboard.
TEST_F(GifClipboardTest, GoingAwayReleasesTheReservation)
{
    QString path;
    {
        AnimatedImageClipboardService service;
        QString error;
        path = service.reserveGifPath(&error);
        ASSERT_FALSE(path.isEmpty());
        vorlane::test::writeFileBytes(path, tinyGif());
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + u".lock"_s));
}
#endif
