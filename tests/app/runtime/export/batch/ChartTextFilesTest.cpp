// The chart file of a folder, its text in any of the encodings charts come in,
// the command line's difficulty tokens and the batch's stage texts.

#include "app/runtime/export/ChartTextFiles.h"
#include "app/runtime/export/CliExport.h"
#include "app/runtime/export/ExportTexts.h"
#include "app/services/workspace/ChartFileReading.h"
#include "platform/SystemCodePage.h"

#include "support/QStringPrinting.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::runtime;

namespace {

// The table's rows run independently, and an expected value is a bare file name that is joined to
// the row's own folder before the comparison.
TEST(FindChartFileInFolder, FixedNamesFirstThenTheFirstChartFileByName)
{
    struct Case {
        QStringList files;
        QString expected; // empty: none
    };
    // Row by row this fixes the ranking of the known names: maidata.txt before chart.txt,
    // chart.txt before chart.simai, taviro.simai before chart.simai, and taviro.txt before
    // maidata.simai. A name off that list counts only when no known one is there, and then the
    // first by character code wins: 'B' is 0x42 and 'a' is 0x61, so B.simai comes before a.simai.
    const QList<Case> cases {
        { { u"song.txt"_s, u"other.simai"_s }, u"other.simai"_s },
        { { u"maidata.txt"_s, u"chart.txt"_s }, u"maidata.txt"_s },
        { { u"chart.simai"_s, u"taviro.simai"_s, u"a.txt"_s }, u"taviro.simai"_s },
        { { u"maidata.simai"_s, u"taviro.txt"_s }, u"taviro.txt"_s },
        { { u"chart.simai"_s, u"chart.txt"_s }, u"chart.txt"_s },
        { { u"MAIDATA.TXT"_s, u"a.txt"_s }, u"MAIDATA.TXT"_s }, // any letter case, as on Windows
        { { u"b.txt"_s, u"B.simai"_s, u"a.simai"_s }, u"B.simai"_s }, // names compared case-sensitively
        { { u"notes.md"_s, u"track.mp3"_s }, QString() },
        { {}, QString() },
    };
    for (const Case& c : cases) {
        // A new folder per row keeps the files of one row from deciding the next.
        QTemporaryDir dir;
        for (const QString& name : c.files)
            test::writeFileBytes(dir.filePath(name), "&title=x\n");
        const QString found = findChartFileInFolder(dir.path());
        // The paths are compared as text, so the expected one is cleaned too. An empty name must
        // not be joined, because filePath() of an empty name gives the folder itself. QString's ==
        // treats null and empty alike, so this check does not tell the two apart.
        EXPECT_EQ(found, c.expected.isEmpty() ? QString() : QDir::cleanPath(dir.filePath(c.expected)))
            << c.files.join(u',').toStdString();
    }
}

TEST(FindChartFileInFolder, FilesPathsAndNothing)
{
    QTemporaryDir dir;
    // The sub folder exists so that the path through "sub/.." below is a real one.
    QDir(dir.path()).mkpath(u"song/sub"_s);
    test::writeFileBytes(dir.filePath(u"song/my chart.txt"_s), "&title=x\n");
    // A folder named like a chart file is no chart file.
    QDir(dir.path()).mkpath(u"song2/maidata.txt"_s);
    // z.txt has no fixed name, so it can be the answer only if the folder called maidata.txt is
    // passed over.
    test::writeFileBytes(dir.filePath(u"song2/z.txt"_s), "&title=x\n");

    // Blanks around the path are dropped while the one inside "my chart.txt" stays, and a path to
    // a file gives that file back in cleaned form.
    EXPECT_EQ(findChartFileInFolder(u"  "_s + dir.filePath(u"song/sub/../my chart.txt"_s) + u" "_s),
        QDir::cleanPath(dir.filePath(u"song/my chart.txt"_s)));
    EXPECT_EQ(findChartFileInFolder(dir.filePath(u"song/"_s)), QDir::cleanPath(dir.filePath(u"song/my chart.txt"_s)));
    EXPECT_EQ(findChartFileInFolder(dir.filePath(u"song2"_s)), QDir::cleanPath(dir.filePath(u"song2/z.txt"_s)));
    EXPECT_EQ(findChartFileInFolder(dir.filePath(u"missing"_s)), QString());
    // A blank path gives nothing; it is not taken for the working folder.
    EXPECT_EQ(findChartFileInFolder(u" "_s), QString());

    // A fixed name that is no regular file is the chart file still, for the
    // reader to refuse; a regular one goes first, and other names do not count.
    QDir(dir.path()).mkpath(u"fifo"_s);
    // A FIFO has a name but is no regular file. The lookup must not open it, since opening one for
    // reading waits until a writer comes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(u"fifo/Maidata.txt"_s)).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(u"fifo/notes.txt"_s)).constData(), 0600), 0);
    EXPECT_EQ(findChartFileInFolder(dir.filePath(u"fifo"_s)), QDir::cleanPath(dir.filePath(u"fifo/Maidata.txt"_s)));
    // By the table above maidata.txt ranks before chart.simai, by way of chart.txt, yet the
    // regular file now wins although the FIFO is still there.
    test::writeFileBytes(dir.filePath(u"fifo/chart.simai"_s), "&title=x\n");
    EXPECT_EQ(findChartFileInFolder(dir.filePath(u"fifo"_s)), QDir::cleanPath(dir.filePath(u"fifo/chart.simai"_s)));
    QDir(dir.path()).mkpath(u"other-fifo"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(u"other-fifo/notes.txt"_s)).constData(), 0600), 0);
    EXPECT_EQ(findChartFileInFolder(dir.filePath(u"other-fifo"_s)), QString());

    // A relative path is taken from the working folder.
    const QString previous = QDir::currentPath();
    // The working folder belongs to the whole process. It is put back below, before the temporary
    // folder is deleted; the check in between is an EXPECT, so a failure there still reaches that
    // line.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(findChartFileInFolder(u"song"_s), QDir::cleanPath(dir.filePath(u"song/my chart.txt"_s)));
    QDir::setCurrent(previous);
}

TEST(ReadChartTextFile, DecodesTheEncodingsChartsComeIn)
{
    QTemporaryDir dir;
    // Each call rewrites the same maidata.txt, so a result reflects just the bytes passed in.
    const auto read = [&](const QByteArray& bytes, bool* local) {
        const QString path = dir.filePath(u"maidata.txt"_s);
        test::writeFileBytes(path, bytes);
        return readChartTextFile(path, local);
    };
    // Presetting the flag to the opposite of what is expected shows that the reader writes it and
    // does not merely leave it alone.
    bool local = true;
    // The mark is not part of the text, the bytes E6 9B B2 become 曲, and both CR LF pairs become
    // single line feeds.
    EXPECT_EQ(read("\xEF\xBB\xBF&title=\xE6\x9B\xB2\r\n&inote_5=1,\r\nE\r\n", &local), u"&title=曲\n&inote_5=1,\nE\n"_s);
    EXPECT_FALSE(local);
    EXPECT_EQ(read("&title=plain\n", &local), u"&title=plain\n"_s);
    EXPECT_FALSE(local);
    const QString empty = read(QByteArray(), &local);
    // An empty file gives an empty string that is not null, because null is how the reader reports
    // failure.
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());

    // Not UTF-8: the system code page, and the flag says so.
    QStringEncoder shiftJis("Shift_JIS");
    const QByteArray legacy = shiftJis.encode(u"&title=曲名\n"_s);
    QStringDecoder systemCodePage(platform::systemCodePageName().constData());
    // The expected text depends on the machine, so it is decoded here with the same code page; the
    // Japanese title itself can be checked only where that code page is Shift_JIS.
    const QString expected = systemCodePage.decode(legacy);
    local = false;
    EXPECT_EQ(read(legacy, &local), expected);
    EXPECT_TRUE(local);
    if (platform::systemCodePageName() == "Shift_JIS") {
        // The caller may pass no flag.
        EXPECT_EQ(read(legacy, nullptr), u"&title=曲名\n"_s);
    }

    // A byte-order mark promises UTF-8; broken UTF-8 after it is unreadable, not garbled.
    local = true;
    // With the mark present there is no fallback to the code page, so the flag ends up false as
    // well.
    EXPECT_TRUE(read("\xEF\xBB\xBF&title=\xFF\xFE", &local).isNull());
    EXPECT_FALSE(local);
    EXPECT_TRUE(readChartTextFile(dir.filePath(u"missing.txt"_s), &local).isNull());
    // A folder in place of a file is a failed read, even without a flag to fill.
    EXPECT_TRUE(readChartTextFile(dir.path(), nullptr).isNull());
}

// No more than the editor opens is read: a chart past the limit is refused with
// its size, one at the limit is read.
TEST(ReadChartTextFile, AChartLargerThanTheEditorTakesIsRefusedWithItsSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"maidata.txt"_s);
    for (const qint64 size : { kChartFileSizeLimit, kChartFileSizeLimit + 1, 3 * kChartFileSizeLimit }) {
        // "&title=x\n" is 9 bytes long, so the padding brings the file to exactly the size under
        // test.
        test::writeFileBytes(path, "&title=x\n" + QByteArray(size - 9, 'a'));
        bool local = true;
        ChartFileRead refused;
        const QString text = readChartTextFile(path, &local, &refused);
        EXPECT_FALSE(local) << size;
        if (size <= kChartFileSizeLimit) {
            // The content is plain ASCII without carriage returns, so one byte becomes one
            // character and the two sizes agree.
            EXPECT_EQ(text.size(), size) << size;
            EXPECT_EQ(refused.failure, ChartReadFailure::None) << size;
        } else {
            EXPECT_TRUE(text.isNull()) << size;
            EXPECT_EQ(refused.failure, ChartReadFailure::TooLarge) << size;
            // The reported size is that of the whole file, for instance three times the limit in
            // the last round.
            EXPECT_EQ(refused.size, size) << size;
        }
    }
}

TEST(CliDifficultyToken, IndexesShortAndDisplayNames)
{
    // A token is trimmed and compared in any letter case with the index 1 to 7, the short name and
    // the display name. The match must be complete: "mast", "remaster" without its colon and "5.0"
    // all give 0, which stands for no difficulty.
    const QList<QPair<QString, int>> cases {
        { u"master"_s, 5 }, { u"Master"_s, 5 }, { u"  mas "_s, 5 }, { u"5"_s, 5 }, { u"MAS"_s, 5 },
        { u"re:master"_s, 6 }, { u"REM"_s, 6 }, { u"esy"_s, 1 }, { u"Easy"_s, 1 }, { u"1"_s, 1 },
        { u"utage"_s, 7 }, { u"7"_s, 7 }, { u"adv"_s, 3 }, { u"Expert"_s, 4 }, { u"basic"_s, 2 },
        { u"0"_s, 0 }, { u"8"_s, 0 }, { u"-5"_s, 0 }, { u"remaster"_s, 0 }, { u""_s, 0 }, { u"   "_s, 0 },
        { u"5.0"_s, 0 }, { u"mast"_s, 0 },
    };
    for (const auto& [token, expected] : cases)
        EXPECT_EQ(cliDifficultyFromToken(token), expected) << token.toStdString();
}

TEST(BatchStageText, KnownStagesLocalizedWavStageAsTheWorkerSaidIt)
{
    test::ScopedCatalogue english;
    // A known stage is recognised after trimming, and a frame counter behind it is kept with a
    // single space. Two worker stages share the text "Finalizing video...". An unknown message
    // comes back with its blanks untouched, and since letter case matters, "export completed." is
    // unknown; a blank one gives an empty text.
    const QList<QPair<QString, QString>> cases {
        { u"  Rendering frames and encoding...   12/340 "_s, u"Rendering frames... 12/340"_s },
        { u"Preparing SFX track..."_s, u"Preparing audio..."_s },
        { u"Starting ffmpeg..."_s, u"Starting ffmpeg..."_s },
        { u"Rendering frames and encoding..."_s, u"Rendering frames..."_s },
        { u"Finalizing encoded video stream..."_s, u"Finalizing video..."_s },
        { u"Repacking MP4 for fast start..."_s, u"Finalizing video..."_s },
        { u"Collecting export summary..."_s, u"Finishing up..."_s },
        { u"Export completed."_s, u"Done."_s },
        { u" Finalizing WAV audio... "_s, u" Finalizing WAV audio... "_s },
        { u" export completed. "_s, u" export completed. "_s },
        { u"   "_s, QString() },
        { QString(), QString() },
    };
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(batchStageText(message), expected) << message.toStdString();
}

} // namespace
