// Packing a chart folder with its unsaved text into one zip archive.

#include "app/runtime/media/zip/ChartZipWriter.h"
#include "app/runtime/media/zip/SanitizeFileName.h"

#include "MediaTestFiles.h"
#include "support/LogTail.h"
#include "support/ZipReadBack.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::media::ChartZipRequest;
using vorlane::media::ChartZipResult;
using vorlane::media::writeChartZip;

namespace {

using vorlane::test::readZipArchive;
using vorlane::test::ZipReadBackEntry;

// Failing to open is reported with EXPECT, since a gtest ASSERT can only be used in a function
// returning void. The caller still gets a list back, so its own checks on names or size follow the
// "cannot open" message.
QList<ZipReadBackEntry> readArchive(const QString& path)
{
    const vorlane::test::ZipReadBack archive = readZipArchive(path);
    EXPECT_TRUE(archive.opened) << "cannot open " << path.toStdString();
    return archive.entries;
}

// Keeps the order the archive was read in, so comparing the result with a list checks the order of
// the entries as well as their names.
QStringList names(const QList<ZipReadBackEntry>& entries)
{
    QStringList out;
    for (const ZipReadBackEntry& entry : entries)
        out << entry.name;
    return out;
}

// Looks at single UTF-16 units. Both halves of a surrogate pair lie far above 0x80, so an emoji
// counts as non-ASCII without being joined first.
bool isAscii(const QString& name)
{
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Gives each test its own temporary tree: `song` is the chart folder to pack, and `out` beside it
// receives the archive. Because `out` holds nothing else, listing it after a run shows at once
// whether a temporary or half-written file was left behind.
class ChartZip : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        folder = root.filePath(u"song"_s);
        chart = folder + u"/maidata.txt"_s;
        output = root.filePath(u"out/song.zip"_s);
        // Differs from chartText on purpose: reading maidata.txt back from the archive then tells
        // whether the text in memory or the file on disk was packed.
        writeFile(chart, "&title=Saved\n");
        // The target folder has to exist beforehand; a request for a folder that is missing ends
        // in an error and does not create it.
        QDir().mkpath(root.filePath(u"out"_s));
    }
    // Joins by plain concatenation, so odd names such as one holding a backslash reach the file
    // system unchanged.
    QString file(const QString& name) const { return folder + u'/' + name; }
    // A request that succeeds as it stands. The failure tests copy it and spoil one field each, so
    // the error they get can only come from that field.
    ChartZipRequest request(const QString& video = QString()) const
    {
        return { chartText, chart, video, output, {} };
    }

    QTemporaryDir root;
    QString folder;
    QString chart;
    QString output;
    // Two letters of the title take two bytes each in UTF-8, so the byte comparison with toUtf8()
    // would fail if the text were packed in a one-byte encoding.
    QString chartText = u"&title=Ünïcode\n&inote_5=(120){4}1,2,\nE\n"_s;
};

// The order is fixed: chart text, track, image, video. The progress callback must be told the same
// total for each entry and count from 1.
TEST_F(ChartZip, PacksUnsavedTextTrackImageAndOwnVideoInOrder)
{
    writeFile(file(u"track.mp3"_s), QByteArray(3000, 'a'));
    writeFile(file(u"bg.jpg"_s), QByteArray(2000, 'b'));
    writeFile(file(u"pv.mp4"_s), QByteArray(5000, 'c'));
    // A backup copy of the video lies in the folder but must not become a fifth entry; the
    // callback's total of 4 checks this before the archive is even read back.
    writeFile(file(u"pv_bak.mp4"_s), QByteArray(10, 'd'));
    QList<int> indexes;
    // Called once per entry as it starts. Returning true lets the packing go on, returning false
    // cancels it.
    const ChartZipResult result = writeChartZip(request(), [&](int index, int total, const QString& name) {
        indexes << index;
        EXPECT_EQ(total, 4);
        EXPECT_FALSE(name.isEmpty());
        return true;
    });
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_FALSE(result.canceled);
    EXPECT_TRUE(result.error.isEmpty());
    const QStringList expected = { u"maidata.txt"_s, u"track.mp3"_s, u"bg.jpg"_s, u"pv.mp4"_s };
    EXPECT_EQ(result.entries, expected);
    EXPECT_EQ(indexes, (QList<int> { 1, 2, 3, 4 }));

    const QList<ZipReadBackEntry> archive = readArchive(output);
    // ASSERT rather than EXPECT, because the lines below index entries 0 to 3 and at() must stay
    // in range.
    ASSERT_EQ(names(archive), expected);
    // The text is deflated while the media files are stored as they are. The media here are runs
    // of one repeated byte, which would shrink to almost nothing, so the method does not depend on
    // whether the data compresses well.
    EXPECT_EQ(archive.at(0).method, vorlane::test::kZipDeflated);
    EXPECT_EQ(archive.at(0).data, chartText.toUtf8()) << "the text in memory, not the saved file";
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(archive.at(i).method, vorlane::test::kZipStored) << archive.at(i).name.toStdString();
    EXPECT_EQ(archive.at(3).data, QByteArray(5000, 'c'));
    for (const ZipReadBackEntry& entry : archive) {
        EXPECT_TRUE(entry.crcMatches) << entry.name.toStdString();
        EXPECT_TRUE(entry.strictNameMatches) << entry.name.toStdString();
    }
}

// Two videos lie in the folder, and the configured one wins over bg.mp4 even though its name is
// Japanese. The callback is left empty here, so a request without progress reports has to work
// too.
TEST_F(ChartZip, ConfiguredVideoOfTheFolderWithNonAsciiNameIsFlaggedUtf8)
{
    writeFile(file(u"bg.mp4"_s), "bg");
    writeFile(file(u"ムービー.mp4"_s), "movie");
    const ChartZipResult result = writeChartZip(request(u"ムービー.mp4"_s), {});
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.entries, (QStringList { u"maidata.txt"_s, u"ムービー.mp4"_s })) << "only the video the resolver picks";
    const QList<ZipReadBackEntry> archive = readArchive(output);
    // Guards at(1) below: entry 0 is the chart text, entry 1 the video.
    ASSERT_EQ(archive.size(), 2);
    EXPECT_TRUE(archive.at(1).strictNameMatches) << "a non-ASCII name must carry the UTF-8 flag";
    // libzip sets the flag on every name that is not plain ASCII; ASCII reads the same in every encoding.
    const QList<quint16> flags = vorlane::test::zipCentralDirectoryFlags(output);
    // One flag word per entry, in the same order as the entries, so index i means the same file in
    // both lists.
    ASSERT_EQ(flags.size(), 2);
    // 0x0800 is bit 11 of the zip general purpose flags, which marks a name as UTF-8. It has to be
    // clear for maidata.txt and set for ムービー.mp4, so setting it on both or on neither fails.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(bool(flags.at(i) & 0x0800), !isAscii(archive.at(i).name)) << archive.at(i).name.toStdString();
}

// Runs the same cancellation twice, over an existing archive and into an empty folder, because
// "nothing changed" means something different in each: the old bytes stay, or no file appears at
// all.
TEST_F(ChartZip, CancelKeepsAnEarlierArchiveByteIdenticalAndLeavesNoTemporaryFile)
{
    writeFile(file(u"track.mp3"_s), QByteArray(3000, 'a'));
    writeFile(file(u"bg.jpg"_s), QByteArray(2000, 'b'));
    const QByteArray earlier = "an archive the user already had";
    for (const bool hadEarlier : { true, false }) {
        SCOPED_TRACE(hadEarlier ? "earlier archive" : "no earlier archive");
        // The first pass ends with the earlier archive still in place, as it should, so the second
        // pass has to remove it to start from an empty folder.
        QFile::remove(output);
        if (hadEarlier)
            writeFile(output, earlier);
        // Refuses the second entry: maidata.txt is accepted as 1, track.mp3 is turned down as 2,
        // and bg.jpg is never reached.
        const ChartZipResult result
            = writeChartZip(request(), [](int index, int, const QString&) { return index != 2; });
        EXPECT_TRUE(result.canceled);
        EXPECT_FALSE(result.ok);
        // A cancellation is not a failure: ok is false, but the error text stays empty so that
        // callers can tell the two apart.
        EXPECT_TRUE(result.error.isEmpty());
        // Lists what had been added before the stop, although no archive with it is kept.
        EXPECT_EQ(result.entries, QStringList { u"maidata.txt"_s });
        // Any temporary file the writer forgot would show up here as an extra name.
        EXPECT_EQ(folderNames(root.filePath(u"out"_s)), hadEarlier ? QStringList { u"song.zip"_s } : QStringList {});
        if (hadEarlier) {
            EXPECT_EQ(readFile(output), earlier);
        }
    }
}

TEST_F(ChartZip, AStopAskedForInsideAFileCancelsThereAndKeepsTheEarlierArchive)
{
    // 8 MiB, large enough that the writer asks stopRequested again while it is still working
    // through this one file.
    writeFile(file(u"track.mp3"_s), QByteArray(8 << 20, 'a'));
    const QByteArray earlier = "an archive the user already had";
    writeFile(output, earlier);
    ChartZipRequest stopping = request();
    int asked = 0;
    // Answers no three times and yes on the fourth call.
    stopping.stopRequested = [&] { return ++asked > 3; };
    int started = 0;

    // Counts the started entries and always returns true, so the cancellation can only come from
    // stopRequested.
    const ChartZipResult result = writeChartZip(stopping, [&](int, int, const QString&) { return ++started > 0; });

    EXPECT_TRUE(result.canceled);
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_EQ(started, 2) << "the stop came inside the track, not before it";
    // Exactly four calls: once the answer was yes, the writer does not ask again.
    EXPECT_EQ(asked, 4);
    // The track was started but not finished, so it is missing from the list.
    EXPECT_EQ(result.entries, QStringList { u"maidata.txt"_s });
    EXPECT_EQ(readFile(output), earlier);
    EXPECT_EQ(folderNames(root.filePath(u"out"_s)), QStringList { u"song.zip"_s });
}

// Goes through the refusals in turn with an earlier archive in place. That archive is compared
// only after the last failure, so the one check covers each failing call before it.
TEST_F(ChartZip, FailuresReportTheirTextAndTouchNothing)
{
    const QByteArray earlier = "earlier";
    writeFile(output, earlier);
    writeFile(file(u"track.mp3"_s), "track");

    ChartZipRequest blank = request();
    // A path of blanks alone counts as no path, not as a file named with spaces.
    blank.outputPath = u"   "_s;
    EXPECT_EQ(writeChartZip(blank, {}).error, u"No output path was provided."_s);
    ChartZipRequest empty = request();
    // The saved maidata.txt still has content, so this also shows that an empty text is refused
    // instead of being replaced by the file on disk.
    empty.chartText.clear();
    EXPECT_EQ(writeChartZip(empty, {}).error, u"The chart is empty; nothing to package."_s);

    ChartZipRequest missingFolder = request();
    missingFolder.outputPath = root.filePath(u"nowhere/song.zip"_s);
    EXPECT_EQ(writeChartZip(missingFolder, {}).error, u"Could not create the .zip file:\n"_s + missingFolder.outputPath);
    // The writer must not create missing folders on its own.
    EXPECT_FALSE(QFileInfo::exists(root.filePath(u"nowhere"_s)));

    // The track goes away after it was planned and before it is read.
    const ChartZipResult vanished = writeChartZip(request(), [&](int index, int, const QString&) {
        // The callback for index 2 runs when the track is already planned but not yet opened,
        // which makes it the right moment to take the file away.
        if (index == 2)
            QFile::remove(file(u"track.mp3"_s));
        return true;
    });
    EXPECT_FALSE(vanished.ok);
    EXPECT_FALSE(vanished.canceled);
    // Names the entry as it would appear in the archive, without the folder it came from.
    EXPECT_EQ(vanished.error, u"Failed to add to the archive:\ntrack.mp3"_s);
    EXPECT_EQ(vanished.entries, QStringList { u"maidata.txt"_s });
    EXPECT_EQ(readFile(output), earlier);
    EXPECT_EQ(folderNames(root.filePath(u"out"_s)), QStringList { u"song.zip"_s });

    ChartZipRequest noChart = request();
    // Without a chart path there is no folder to look for media in, yet the text alone is still a
    // valid archive and is stored under the usual maidata.txt name.
    noChart.chartPath.clear();
    const ChartZipResult textOnly = writeChartZip(noChart, {});
    ASSERT_TRUE(textOnly.ok);
    EXPECT_EQ(textOnly.entries, QStringList { u"maidata.txt"_s });
    EXPECT_EQ(names(readArchive(output)), QStringList { u"maidata.txt"_s }) << "packing over an archive replaces it";
}

// Fills the folder with things that carry plausible media names but must stay out: links leading
// outside, a FIFO and a name holding a path separator. The chart text has to be packed all the
// same, without an error.
TEST_F(ChartZip, NothingOutsideTheFolderNoSpecialFileAndNoUnsafeNameIsPacked)
{
    const QString privateFile = root.filePath(u"private.mp4"_s);
    writeFile(privateFile, "private");
    makeLink(privateFile, file(u"movie.mp4"_s));
    // Opening a FIFO for reading blocks until something opens it for writing, and nothing here
    // ever does, so a writer that tried would hang instead of failing.
    makeFifo(file(u"track.mp3"_s));
    // The target is written only on the next line; a symbolic link may be made before the file it
    // points to exists.
    makeLink(root.filePath(u"secret.jpg"_s), file(u"bg.jpg"_s));
    writeFile(root.filePath(u"secret.jpg"_s), "secret");
    // On Linux a backslash is an ordinary character, so this file really lies inside the folder. A
    // program that reads it as a separator would unpack it one level up.
    writeFile(file(u"..\\x.mp4"_s), "odd name");
    // This is the file the odd name would lead to if its backslash were taken for a separator; it
    // must not be packed either.
    writeFile(root.filePath(u"x.mp4"_s), "parent's video");

    vorlane::logging::LogSwitches::runtimeDebugOutput = true;
    vorlane::test::LogTail log(vorlane::logging::LogChannel::Runtime);
    QElapsedTimer timer;
    timer.start();
    for (const QString& video : { u"movie.mp4"_s, u"..\\x.mp4"_s }) {
        const ChartZipResult result = writeChartZip(request(video), {});
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.entries, QStringList { u"maidata.txt"_s }) << video.toStdString();
        EXPECT_EQ(names(readArchive(output)), QStringList { u"maidata.txt"_s });
    }
    EXPECT_LT(timer.elapsed(), 1000) << "a FIFO must never be opened for reading";
    const QStringList skipped = log.lines(u"chart_zip skipped"_s);
    vorlane::logging::LogSwitches::runtimeDebugOutput = false;
    // One line for both runs together, and it belongs to the configured link. The FIFO, the image
    // link and the odd name are left out without a line of this kind.
    ASSERT_EQ(skipped.size(), 1) << skipped.join(u'\n').toStdString();
    EXPECT_TRUE(skipped.first().contains(u"reason=outside_folder"_s));
    EXPECT_TRUE(skipped.first().contains(file(u"movie.mp4"_s)));
}

// addChartZipResource either appends one entry or leaves the list alone. No files are made for
// these paths, so the decision rests on the name.
TEST(ChartZipResource, ExcludesBackupsAndUnsafeNames)
{
    struct Case {
        QString path;
        bool added;
    };
    // A backup is a base name ending in _bak, in any letter case, optionally followed by an
    // underscore and digits: pv_Bak_12 is dropped, while track_bak_x and plain bak are kept. The
    // my.song_bak row needs the base name up to the last dot; cut at the first, only "my" would be
    // tested. Names with a backslash or colon, or ending in a dot or blank, are refused too.
    const QList<Case> cases = {
        { u"/c/track.mp3"_s, true },
        { u"/c/pv_BAK.mp4"_s, false },
        { u"/c/track_bak.mp3"_s, false },
        { u"/c/my.song_bak.ogg"_s, false },
        { u"/c/track_bak_2.mp3"_s, false },
        { u"/c/pv_Bak_12.mp4"_s, false },
        { u"/c/track_bak_x.mp3"_s, true },
        { u"/c/bak.mp4"_s, true },
        { u"/c/..\\x.mp4"_s, false },
        { u"/c/a:b.mp4"_s, false },
        { u"/c/video. "_s, false },
        { QString(), false },
    };
    for (const Case& c : cases) {
        QList<vorlane::media::ChartZipEntry> entries;
        vorlane::media::addChartZipResource(entries, c.path);
        // Must be an ASSERT, since first() on an empty list is not allowed.
        ASSERT_EQ(entries.size(), c.added ? 1 : 0) << c.path.toStdString();
        if (c.added) {
            // Only the file name goes into the archive, which therefore has no folders, while
            // sourcePath keeps the full path for reading.
            EXPECT_EQ(entries.first().archiveName, QFileInfo(c.path).fileName());
            EXPECT_EQ(entries.first().sourcePath, c.path);
            EXPECT_FALSE(entries.first().inMemory);
        }
    }
}

TEST(SanitizeFileName, Table)
{
    // Forbidden characters and tabs each become one underscore, so nine of them give nine, whereas
    // NUL and emoji vanish without a trace. Blanks and dots are stripped from the end together, as
    // "Name. . ." shows. Whenever nothing is left, the name is "chart".
    const QList<QPair<QString, QString>> cases = {
        { u"  My Song?  "_s, u"My Song_"_s },
        { u"a/b:c"_s, u"a_b_c"_s },
        { u"Title..."_s, u"Title"_s },
        { u"Name. . ."_s, u"Name"_s },
        { u"..."_s, u"chart"_s },
        { QString(), u"chart"_s },
        { u"😀"_s, u"chart"_s },
        { u"A\tB"_s, u"A_B"_s },
        { u"<>:\"/\\|?*"_s, u"_________"_s },
        { u"CON"_s, u"CON"_s },
        { u"a😀b"_s, u"ab"_s },
        { u"x"_s + QChar(0) + u"y"_s, u"xy"_s },
        { u"曲名 ～Remix～"_s, u"曲名 ～Remix～"_s },
    };
    for (const auto& [title, expected] : cases)
        EXPECT_EQ(vorlane::sanitizeFileName(title), expected) << title.toStdString();
}

TEST(SanitizeFileName, LongTitlesFitALinuxName)
{
    // This character takes three bytes in UTF-8, so the title is 300 bytes long. 66 of them make
    // 198 bytes; a 67th would make 201 and exceed the limit of 200.
    const QString cjk = QString(100, QChar(0x66F2));
    const QString name = vorlane::sanitizeFileName(cjk);
    EXPECT_LE(name.toUtf8().size(), 200);
    EXPECT_EQ(name, QString(66, QChar(0x66F2))) << "cut at a character boundary";
    // A cut that lands after a blank or dot does not leave it at the end.
    const QString padded = QString(199, u'a') + u". b"_s;
    // The title has 202 bytes. Cutting at 200 leaves the 199 letters and the dot, and the dot then
    // has to go as well, so trimming must come after the cut.
    EXPECT_EQ(vorlane::sanitizeFileName(padded), QString(199, u'a'));
    // Exactly 200 bytes pass unshortened: the limit is inclusive.
    EXPECT_EQ(vorlane::sanitizeFileName(QString(200, u'a')), QString(200, u'a'));
}

} // namespace
