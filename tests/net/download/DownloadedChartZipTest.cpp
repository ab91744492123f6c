// Packing a downloaded chart folder, free archive names and the local download index.

#include "net/download/ChartDownloadHelpers.h"
#include "net/download/DownloadedChartZip.h"
#include "net/download/LocalDownloadIndex.h"

#include "support/TestSupport.h"
#include "support/ZipReadBack.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/time.h>
#include <utime.h>

using namespace Qt::StringLiterals;
using vorlane::test::writeFileBytes;
using namespace vorlane::net;

namespace {

// Writes the three files a chart folder needs, and a video on request. The folder itself isn't
// made here, so writeFileBytes has to create it. A further call puts back a file that was removed.
void chartFolder(const QString& folder, bool video = false)
{
    writeFileBytes(folder + "/track.mp3"_L1, QByteArray(3000, 't'));
    writeFileBytes(folder + "/bg.jpg"_L1, QByteArray(2000, 'i'));
    writeFileBytes(folder + "/maidata.txt"_L1, QByteArray("&title=x\n").repeated(100));
    if (video)
        writeFileBytes(folder + "/pv.mp4"_L1, QByteArray(5000, 'v'));
}

void touch(const QString& path, int secondsAgo)
{
    // The first entry is the access time, the second the modification time, which decides between
    // folders of one chart. Call this last: creating a file in the folder afterwards would renew
    // that time.
    struct timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= secondsAgo;
    times[1] = times[0];
    ::utimes(QFile::encodeName(path).constData(), times);
}

} // namespace

TEST(DownloadedChartZip, PacksInOrderWithMethods)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"Song [1]"_s);
    chartFolder(folder, true);
    QStringList entries;
    QString message;
    // Neither new nor deeper exists yet, so the packer has to make the parent folders.
    const QString zip = dir.filePath(u"new/deeper/out.zip"_s);
    ASSERT_TRUE(packDownloadedChartZip(folder, zip, &entries, &message, true)) << qPrintable(message);
    EXPECT_EQ(entries, (QStringList { u"track.mp3"_s, u"bg.jpg"_s, u"maidata.txt"_s, u"pv.mp4"_s }));
    const vorlane::test::ZipReadBack back = vorlane::test::readZipArchive(zip);
    ASSERT_TRUE(back.opened);
    const QList<vorlane::test::ZipReadBackEntry>& read = back.entries;
    ASSERT_EQ(read.size(), 4);
    // Sound, picture and video are stored as they are; the text alone is deflated.
    const quint16 methods[] = { vorlane::test::kZipStored, vorlane::test::kZipStored, vorlane::test::kZipDeflated,
        vorlane::test::kZipStored };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(read[i].name, entries[i]);
        EXPECT_EQ(read[i].method, methods[i]) << qPrintable(read[i].name);
        QFile source(folder + u'/' + read[i].name);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        EXPECT_EQ(read[i].data, source.readAll());
    }

    // Without the video asked for, it stays out; asked for but missing, three entries.
    ASSERT_TRUE(packDownloadedChartZip(folder, dir.filePath(u"three.zip"_s), &entries, nullptr, false));
    // The list still held four names from the first call, so three means it is replaced and not
    // added to.
    EXPECT_EQ(entries.size(), 3);
    QFile::remove(folder + "/pv.mp4"_L1);
    ASSERT_TRUE(packDownloadedChartZip(folder, dir.filePath(u"three2.zip"_s), &entries, nullptr, true));
    EXPECT_EQ(vorlane::test::readZipArchive(dir.filePath(u"three2.zip"_s)).entries.size(), 3);
}

TEST(DownloadedChartZip, FailuresLeaveNothingAndKeepAnEarlierArchive)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"c"_s);
    chartFolder(folder);
    QString message;
    // A marker: a blank output path is refused without touching the list.
    QStringList entries { u"untouched"_s };
    EXPECT_FALSE(packDownloadedChartZip(folder, u"  "_s, &entries, &message, true));
    EXPECT_EQ(message, u"No output path was provided."_s);
    EXPECT_EQ(entries, QStringList { u"untouched"_s });

    const QString earlier = dir.filePath(u"earlier.zip"_s);
    writeFileBytes(earlier, "an earlier archive");
    // "maidata.txt" that cannot be read: a folder of that name.
    QDir(folder).remove(u"maidata.txt"_s);
    // A folder of this name passes the check for missing files but can't be read, so packing fails
    // at the third entry, after track.mp3 and bg.jpg.
    QDir(folder).mkdir(u"maidata.txt"_s);
    EXPECT_FALSE(packDownloadedChartZip(folder, earlier, nullptr, &message, true));
    EXPECT_EQ(message, u"Failed to add maidata.txt."_s);
    QFile kept(earlier);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "an earlier archive");
    // Hidden files are listed too, so a leftover temporary file would show. The chart folder
    // doesn't appear, being no file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"earlier.zip"_s });

    QDir(folder).remove(u"bg.jpg"_s);
    // maidata.txt is still unreadable, but the missing bg.jpg is what gets reported: presence is
    // checked before anything is added.
    EXPECT_FALSE(packDownloadedChartZip(folder, dir.filePath(u"none.zip"_s), nullptr, &message, true));
    EXPECT_EQ(message, u"The chart folder is missing track.mp3, bg.jpg, or maidata.txt."_s);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"none.zip"_s)));

    // The folder has to go before chartFolder can write a file under that name.
    QDir(folder).rmdir(u"maidata.txt"_s);
    chartFolder(folder);
    // The output's parent is a plain file, so no folder can be made there.
    writeFileBytes(dir.filePath(u"blocker"_s), "a file where a folder should be");
    EXPECT_FALSE(packDownloadedChartZip(folder, dir.filePath(u"blocker/x.zip"_s), nullptr, &message, true));
    EXPECT_EQ(message, u"Could not create the .zip file:\n%1"_s.arg(dir.filePath(u"blocker/x.zip"_s)));
}

TEST(DownloadedChartZip, UniqueNamesAreSanitizedAndCounted)
{
    QTemporaryDir dir;
    EXPECT_EQ(uniqueZipPath(dir.path(), u"a/b:c"_s), dir.filePath(u"a_b_c.zip"_s));
    writeFileBytes(dir.filePath(u"Song.zip"_s), "x");
    // Counting begins at 2, the existing plain name being the first.
    EXPECT_EQ(uniqueZipPath(dir.path(), u"Song"_s), dir.filePath(u"Song (2).zip"_s));
    writeFileBytes(dir.filePath(u"Song (2).zip"_s), "x");
    EXPECT_EQ(uniqueZipPath(dir.path(), u"Song"_s), dir.filePath(u"Song (3).zip"_s));
    // A title with a placeholder of its own keeps it.
    writeFileBytes(dir.filePath(u"100%2.zip"_s), "x");
    // QString::arg would take %2 in a title for a placeholder, so the title must not end up in a
    // pattern that is filled again.
    EXPECT_EQ(uniqueZipPath(dir.path(), u"100%2"_s), dir.filePath(u"100%2 (2).zip"_s));
}

TEST(LocalDownloadIndex, Table)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const auto manifest = [&root](const QString& folder, const QByteArray& text) {
        writeFileBytes(root + u'/' + folder + "/manifest.json"_L1, text);
    };
    // A valid manifest for a wanted chart but no bg.jpg.
    chartFolder(root + "/incomplete"_L1);
    QFile::remove(root + "/incomplete/bg.jpg"_L1);
    manifest(u"incomplete"_s, R"({"providerId": "taviro", "chartId": "1"})");
    // Two complete folders of chart 2: the newer one wins.
    chartFolder(root + "/older"_L1);
    manifest(u"older"_s, R"({"providerId": "taviro", "chartId": "2"})");
    // Comes after the manifest, since creating that file sets the folder's modification time to
    // now.
    touch(root + "/older"_L1, 100);
    chartFolder(root + "/newer"_L1);
    manifest(u"newer"_s, R"({"providerId": "taviro", "chartId": "2"})");
    // Manifests that do not count, although the names are the expected ones.
    chartFolder(root + "/Big [3]"_L1);
    // The JSON is well formed but over 70000 bytes long. The folder has the expected name and
    // still isn't found, so the name doesn't make up for a manifest that is refused.
    manifest(u"Big [3]"_s, R"({"providerId": "taviro", "chartId": "3", "pad": ")" + QByteArray(70000, 'p') + "\"}");
    chartFolder(root + "/Num [4]"_L1);
    // A number isn't accepted as an id, and the expected folder name doesn't help here either.
    manifest(u"Num [4]"_s, R"({"providerId": "taviro", "chartId": 42})");
    chartFolder(root + "/Cap [5]"_L1);
    manifest(u"Cap [5]"_s, R"({"providerId": "Taviro", "chartId": "5"})");
    // No manifest: the expected name counts, a copy under another name does not.
    chartFolder(root + "/Song [123]"_L1);
    chartFolder(root + "/Song copy"_L1);
    // A hidden chart folder is recognised; a staging folder is not.
    chartFolder(root + "/.hack [9]"_L1);
    chartFolder(root + "/.vorlane-net-abcdef"_L1);
    // Complete, with a manifest for a wanted chart: nothing but its name keeps it out.
    manifest(u".vorlane-net-abcdef"_s, R"({"providerId": "taviro", "chartId": "7"})");
    // A link to a chart folder is not a folder of the root; links to files inside count.
    QTemporaryDir other;
    // Outside the root, so the original can't be found in place of the link.
    const QString elsewhere = other.filePath(u"elsewhere"_s);
    chartFolder(elsewhere);
    // The name is the one expected for chart 8, so being a link is what rules it out.
    QFile::link(elsewhere, root + "/Linked [8]"_L1);
    QDir().mkpath(root + "/Files [10]"_L1);
    for (const char* name : { "track.mp3", "bg.jpg", "maidata.txt" })
        QFile::link(elsewhere + u'/' + QLatin1StringView(name), root + "/Files [10]/"_L1 + QLatin1StringView(name));

    // Maps a chart id to its title. The title serves for the expected folder name when there is no
    // manifest, so newer is found for chart 2 although its title is y.
    const QHash<QString, QString> wanted {
        { u"1"_s, u"x"_s }, { u"2"_s, u"y"_s }, { u"3"_s, u"Big"_s }, { u"4"_s, u"Num"_s }, { u"5"_s, u"Cap"_s },
        { u"123"_s, u"Song"_s }, { u"9"_s, u".hack"_s }, { u"7"_s, u"z"_s }, { u"8"_s, u"Linked"_s },
        { u"10"_s, u"Files"_s },
    };
    const QHash<QString, QString> found = scanLocalNetDownloads(root, wanted);
    const QHash<QString, QString> expected {
        { u"2"_s, root + "/newer"_L1 },
        { u"123"_s, root + "/Song [123]"_L1 },
        { u"9"_s, root + "/.hack [9]"_L1 },
        { u"10"_s, root + "/Files [10]"_L1 },
    };
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(scanLocalNetDownloads(u"relative/root"_s, wanted).isEmpty());
    EXPECT_TRUE(scanLocalNetDownloads(root, {}).isEmpty());
    // Song [123] has the title but not the id, so it doesn't match.
    EXPECT_TRUE(scanLocalNetDownloads(root, { { u"99"_s, u"Song"_s } }).isEmpty());
}

// Several folders of one chart: the most recently modified wins, and of equal
// times the first name.
TEST(LocalDownloadIndex, NewestFolderWinsAndEqualTimesGoByName)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const auto folderAt = [&root](const QString& name, time_t when) {
        chartFolder(root + u'/' + name);
        writeFileBytes(root + u'/' + name + "/manifest.json"_L1, R"({"providerId": "taviro", "chartId": "6"})");
        // Whole seconds with no fraction let two folders have exactly equal times.
        struct timeval times[2] = { { when, 0 }, { when, 0 } };
        ::utimes(QFile::encodeName(root + u'/' + name).constData(), times);
    };
    const time_t base = 1700000000;
    folderAt(u"c"_s, base);
    // Made after c, so its win shows the name deciding and not the order of creation.
    folderAt(u"a"_s, base);
    const QHash<QString, QString> wanted { { u"6"_s, u"Song"_s } };
    EXPECT_EQ(scanLocalNetDownloads(root, wanted).value(u"6"_s), root + "/a"_L1);
    folderAt(u"b"_s, base + 60);
    EXPECT_EQ(scanLocalNetDownloads(root, wanted).value(u"6"_s), root + "/b"_L1);
}

// Linux limits a name to 255 bytes: a long title still gives a name that fits.
TEST(LocalDownloadIndex, LongTitlesFitOneName)
{
    QTemporaryDir dir;
    // The character takes three bytes in UTF-8, so the title alone has 360.
    const QString title = QString(120, QChar(0x66f2));
    const QString folder = chartDownloadFolderPath(dir.path(), title, u"77"_s);
    // The title may take up to 200 bytes; the id part comes on top uncut, so long titles still
    // differ by id.
    EXPECT_LE(QFileInfo(folder).fileName().toUtf8().size(), 200 + QByteArray(" [77]").size());
    chartFolder(folder);
    // There is no manifest, so the scan has to shorten the title exactly as the folder path did to
    // find it.
    EXPECT_EQ(scanLocalNetDownloads(dir.path(), { { u"77"_s, title } }).value(u"77"_s), folder);
}
