/*
 * Checks the model that scans a folder of charts, from the files on disk to the song maps that it
 * offers. Tests write maidata.txt files, choose the folder or call refresh(), and then run the
 * event loop until scanning() is false, since results arrive later. The chosen folder is kept in
 * the preferences, which the fixture blanks before each test because a new model reads them when
 * it is built. Other tests call the static scan directly and look at its result without a model.
 */
#include "app/ui/library/ChartLibraryModel.h"
#include "app/ui/settings/PreferencesDocument.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// Builds a chart with two difficulties, 2 at level 5 and 4 at level 12+. `extra` is pasted in as
// whole lines, so it must bring its own line end. The three values are filled in by one arg()
// call, so a "%2" inside a title would not be replaced in turn.
QByteArray chart(const QString& title, const QString& artist, const QString& extra = QString())
{
    return u"&title=%1\n&artist=%2\n%3&lv_2=5\n&inote_2=1,\nE\n&lv_4=12+\n&inote_4=1,\nE\n"_s
        .arg(title, artist, extra)
        .toUtf8();
}

// A library folder of chart folders; the model writes its choice into the
// test's private preferences.
class ChartLibraryModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The cleaned path is compared as text with what the model reports, so it must already be
        // in its simplest form.
        library = QDir::cleanPath(dir.filePath(u"library"_s));
        QDir().mkpath(library);
        // setDirectory() stores its choice, and a model built later starts from it. Without this
        // reset, one test's folder would leak into the next.
        ASSERT_TRUE(vorlane::app_preferences::writePreferencesDocument(QJsonObject()));
    }

    void addChart(const QString& folder, const QByteArray& bytes)
    {
        vorlane::test::writeFileBytes(library + u'/' + folder + u"/maidata.txt"_s, bytes);
    }

    // Scans and waits for the result to be applied.
    void scan(ChartLibraryModel& model)
    {
        // The wait relies on refresh() raising scanning() before it returns. Otherwise the
        // condition would hold at once and the old list would be checked.
        model.refresh();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.scanning(); }, 10000));
    }

    // Collects one value per song in the model's order, as text. A key that a song lacks gives an
    // empty string, so the positions still match the songs.
    QStringList column(const ChartLibraryModel& model, const QString& key) const
    {
        QStringList values;
        for (const QVariant& song : model.songs())
            values.append(song.toMap().value(key).toString());
        return values;
    }

    QTemporaryDir dir;
    QString library;
};

} // namespace

TEST_F(ChartLibraryModelTest, SongsAreSortedWithNumbersAndVariantsMarked)
{
    // Plain text order would put "song 10" before "Song 2". The expected order compares the digits
    // as numbers and ignores letter case.
    addChart(u"ten"_s, chart(u"song 10"_s, u"A"_s));
    addChart(u"two"_s, chart(u"Song 2"_s, u"A"_s));
    addChart(u"one"_s, chart(u"song 1"_s, u"A"_s));
    addChart(u"twinA"_s, chart(u"Twin"_s, u"Band"_s));
    addChart(u"twinB"_s, chart(u"TWIN"_s, u"band"_s));
    addChart(u"twinC"_s, chart(u"Twin"_s, u"Other"_s));
    addChart(u"untitled"_s, chart(QString(), QString()));
    QDir().mkpath(library + u"/no-chart"_s);

    // The C locale is the case Qt's collator gets wrong without the English fallback.
    for (const QLocale& locale : { QLocale(QLocale::C), QLocale(QLocale::English), QLocale(QLocale::German) }) {
        // The default locale is set before the model is built, so that whatever sorts by it
        // already finds it.
        QLocale::setDefault(locale);
        ChartLibraryModel model;
        model.setDirectory(QUrl::fromLocalFile(library));
        // setDirectory() starts a scan by itself, so this waits without calling refresh() again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.scanning(); }, 10000));
        const QStringList titles = column(model, u"title"_s);
        const QString name = locale.name();
        EXPECT_EQ(titles.mid(0, 3), QStringList({ u"song 1"_s, u"Song 2"_s, u"song 10"_s })) << name.toStdString();
        EXPECT_EQ(titles.size(), 7) << "the folder without a chart is left out";
        EXPECT_TRUE(titles.contains(u"untitled"_s)) << "an empty title shows the folder name";

        for (const QVariant& v : model.songs()) {
            const QVariantMap song = v.toMap();
            const QString folder = song.value(u"folder"_s).toString();
            // twinA and twinB agree in title and artist once letter case is ignored, so both carry
            // their folder name to tell them apart. twinC has the same title but another artist
            // and needs no mark.
            if (folder == u"twinA"_s || folder == u"twinB"_s)
                EXPECT_EQ(song.value(u"variant"_s).toString(), folder);
            else
                EXPECT_FALSE(song.contains(u"variant"_s)) << folder.toStdString();
        }
    }
    // The default locale is shared by the whole process, and the loop would otherwise leave German
    // behind for later tests.
    QLocale::setDefault(QLocale(QLocale::English));

    // No folder is set here: the model takes the one stored by the loop above, but lists nothing
    // before a scan.
    ChartLibraryModel model;
    scan(model);
    const QVariantMap first = model.songs().first().toMap();
    const QVariantList difficulties = first.value(u"difficulties"_s).toList();
    ASSERT_EQ(difficulties.size(), 2);
    EXPECT_EQ(difficulties.at(0).toMap().value(u"id"_s).toInt(), 2);
    EXPECT_EQ(difficulties.at(0).toMap().value(u"shortName"_s).toString(), u"BAS"_s);
    EXPECT_EQ(difficulties.at(1).toMap().value(u"level"_s).toString(), u"12+"_s);
    EXPECT_EQ(first.value(u"artist"_s).toString(), u"A"_s);
    EXPECT_EQ(first.value(u"chart"_s).toUrl(), QUrl::fromLocalFile(library + u"/one/maidata.txt"_s));
    EXPECT_EQ(first.value(u"pathKey"_s).toString(), model.chartPathKey(library + u"/one/maidata.txt"_s));
}

TEST_F(ChartLibraryModelTest, ShortIdsAndCovers)
{
    // Numbers are padded to six digits, so 42 becomes 000042, while seven digits stay as they are
    // and 0 stays a single 0. Other text is just trimmed. The field name matches in any letter
    // case, and of two such fields the last one wins. Without the field the id is empty.
    const struct {
        const char* folder;
        QString field;
        QString songId;
    } ids[] = {
        { "a", u"&shortid=42\n"_s, u"000042"_s },
        { "b", u"&shortid=1234567\n"_s, u"1234567"_s },
        { "c", u"&ShortId= abc \n"_s, u"abc"_s },
        { "d", u"&shortid=0\n"_s, u"0"_s },
        { "e", u"&shortid=1\n&SHORTID=7\n"_s, u"000007"_s },
        { "f", QString(), QString() },
    };
    // The folder letter is also the title, so the songs sort as a to f and row i belongs to ids[i]
    // below.
    for (const auto& c : ids)
        addChart(QString::fromLatin1(c.folder), chart(QString::fromLatin1(c.folder), u"x"_s, c.field));
    vorlane::test::writeFileBytes(library + u"/a/bg.png"_s, "png");
    // Folder a holds both formats, and the JPEG is expected to win. The contents are no real
    // pictures, so the scan cannot depend on decoding them.
    vorlane::test::writeFileBytes(library + u"/a/bg.jpg"_s, "jpg");
    vorlane::test::writeFileBytes(library + u"/b/BG.PNG"_s, "png");

    ChartLibraryModel model;
    model.setDirectory(QUrl::fromLocalFile(library));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.scanning(); }, 10000));
    // Fatal, because the loop below reads six rows by index.
    ASSERT_EQ(model.songs().size(), 6);
    // Reverses the key to the file path. Qt's decoder does not need the trailing padding that the
    // model leaves out.
    const auto decode = [](const QString& key) {
        return QString::fromUtf8(QByteArray::fromBase64(key.toLatin1(), QByteArray::Base64UrlEncoding));
    };
    for (int i = 0; i < 6; ++i) {
        const QVariantMap song = model.songs().at(i).toMap();
        EXPECT_EQ(song.value(u"songId"_s).toString(), ids[i].songId) << ids[i].folder;
        const QString key = song.value(u"coverKey"_s).toString();
        EXPECT_FALSE(key.contains(u'=')) << "no padding";
        if (i == 0)
            EXPECT_EQ(decode(key), library + u"/a/bg.jpg"_s);
        else if (i == 1)
            EXPECT_EQ(decode(key), library + u"/b/BG.PNG"_s) << "found ignoring letter case";
        else
            EXPECT_TRUE(key.isEmpty());
    }
}

TEST_F(ChartLibraryModelTest, RescansFollowTheDiskAndDropStaleResults)
{
    addChart(u"first"_s, chart(u"First"_s, u"x"_s));
    ChartLibraryModel model;
    model.setDirectory(QUrl::fromLocalFile(library));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.scanning(); }, 10000));
    ASSERT_EQ(model.songs().size(), 1);
    EXPECT_TRUE(model.watchedPaths().contains(library));
    // The chart file is watched besides the folder, because editing a file's content does not
    // change the listing of the folder around it.
    EXPECT_TRUE(model.watchedPaths().contains(library + u"/first/maidata.txt"_s));

    // Nothing changed: scanning goes on and off, the list is not announced.
    QSignalSpy songs(&model, &ChartLibraryModel::songsChanged);
    QSignalSpy scanning(&model, &ChartLibraryModel::scanningChanged);
    scan(model);
    // One change when the scan starts and one when it ends.
    EXPECT_EQ(scanning.count(), 2);
    EXPECT_EQ(songs.count(), 0);

    // Two scans in flight: only the latest is applied.
    model.refresh();
    // The folder is added while the first scan may still run, so that scan may see one song or
    // two. Either way the list must end with two songs and be announced once.
    addChart(u"second"_s, chart(u"Second"_s, u"x"_s));
    scan(model);
    EXPECT_EQ(model.songs().size(), 2);
    EXPECT_EQ(songs.count(), 1) << "the first scan's result was dropped";

    // A new folder is picked up by the watcher's coalesced rescan.
    addChart(u"third"_s, chart(u"Third"_s, u"x"_s));
    // No refresh() here: the change on disk alone has to start the scan. Both conditions are
    // needed, as the songs should be complete and the scan over before the next step.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.songs().size() == 3 && !model.scanning(); }, 10000));

    // The library goes away: reported missing, its parent watched.
    ASSERT_TRUE(QDir(library).removeRecursively());
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.directoryMissing() && !model.scanning(); }, 10000));
    EXPECT_TRUE(model.songs().isEmpty());
    // A folder that does not exist cannot be watched itself, but its parent can show when it comes
    // back.
    EXPECT_EQ(model.watchedPaths(), QStringList { QDir::cleanPath(dir.path()) });
}

TEST_F(ChartLibraryModelTest, OversizedChartFilesAreLeftOut)
{
    addChart(u"small"_s, chart(u"Small"_s, u"x"_s));
    QFile huge(library + u"/huge/maidata.txt"_s);
    // Creating a QFile object does not touch the disk, so the folder may follow it, but it must
    // exist before open().
    QDir().mkpath(library + u"/huge"_s);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size that must be refused. Resizing avoids writing
    // that much data.
    ASSERT_TRUE(huge.resize(ChartLibraryModel::maxChartFileBytes + 1)); // sparse
    huge.close();
    // The static scan returns its result directly, so there is nothing to wait for.
    const ChartLibraryScanResult result = ChartLibraryModel::scanLibrary(library);
    EXPECT_EQ(result.songs.size(), 1);
    EXPECT_EQ(result.skippedOversized, 1);
    EXPECT_TRUE(result.watchPaths.contains(library + u"/huge/maidata.txt"_s)) << "repairing it triggers a rescan";
}

// A chart folder chosen as the library lists its own chart, beside the
// charts of its sub-folders; a folder without one lists only those.
TEST_F(ChartLibraryModelTest, AChartFolderChosenAsTheLibraryListsItself)
{
    vorlane::test::writeFileBytes(library + u"/maidata.txt"_s, chart(u"Root Song"_s, u"x"_s));
    addChart(u"inner"_s, chart(u"Inner Song"_s, u"y"_s));
    ChartLibraryScanResult result = ChartLibraryModel::scanLibrary(library);
    QStringList titles;
    for (const QVariant& song : result.songs)
        titles << song.toMap().value(u"title"_s).toString();
    // The root chart is sorted among the others by title and gets no special place at the front.
    EXPECT_EQ(titles, (QStringList { u"Inner Song"_s, u"Root Song"_s }));
    EXPECT_TRUE(result.watchPaths.contains(library + u"/maidata.txt"_s)) << "an edit of it rescans";

    // The same rule one level down: the folder has a chart of its own and no sub-folders, so that
    // chart is the whole list.
    result = ChartLibraryModel::scanLibrary(library + u"/inner"_s);
    ASSERT_EQ(result.songs.size(), 1);
    EXPECT_EQ(result.songs.first().toMap().value(u"title"_s).toString(), u"Inner Song"_s);
}

TEST_F(ChartLibraryModelTest, TheDirectoryChoiceAndPickerFolder)
{
    ChartLibraryModel model;
    EXPECT_TRUE(model.directory().isEmpty());
    EXPECT_EQ(model.pickerDirectory(QString()), QUrl());
    // A relative path gives no folder to start from.
    EXPECT_EQ(model.pickerDirectory(u"Songs/A/maidata.txt"_s), QUrl());
    // The picker opens at the folder that holds the song folder: for Songs/A/maidata.txt that is
    // Songs. Neither was created here, so the answer comes from the path text.
    EXPECT_EQ(model.pickerDirectory(dir.filePath(u"Songs/A/maidata.txt"_s)),
        QUrl::fromLocalFile(QDir::cleanPath(dir.filePath(u"Songs"_s))));
    EXPECT_EQ(model.pickerDirectory(u"/maidata.txt"_s), QUrl::fromLocalFile(u"/"_s)) << "no parent: its own folder";

    QSignalSpy directory(&model, &ChartLibraryModel::directoryChanged);
    // An address that is not a local file is refused without a signal, and the previous state
    // stays.
    model.setDirectory(QUrl(u"https://example.org/songs"_s));
    EXPECT_EQ(directory.count(), 0);
    EXPECT_TRUE(model.directory().isEmpty());

    model.setDirectory(QUrl::fromLocalFile(library + u"/./"_s));
    EXPECT_EQ(directory.count(), 1);
    EXPECT_EQ(model.directory(), QUrl::fromLocalFile(library));
    const auto stored = [] {
        return vorlane::app_preferences::readPreferencesDocument()
            .value(u"app"_s)
            .toObject()
            .value(u"chart_library_directory"_s)
            .toString();
    };
    EXPECT_EQ(stored(), library);
    // Once a library is chosen, it takes precedence over the folder of the chart passed in.
    EXPECT_EQ(model.pickerDirectory(u"/elsewhere/x/maidata.txt"_s), QUrl::fromLocalFile(library));

    // The same folder again only rescans.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.scanning(); }, 10000));
    // Removing the entry makes a second write visible: if setDirectory() stored the same folder
    // again, it would reappear.
    vorlane::app_preferences::updatePreferencesDocument([](QJsonObject& d) { d.remove(u"app"_s); });
    QSignalSpy scanning(&model, &ChartLibraryModel::scanningChanged);
    model.setDirectory(QUrl::fromLocalFile(library));
    EXPECT_EQ(directory.count(), 1);
    // The earlier scan has ended, so this one change is the new scan starting. Its end needs the
    // event loop, which does not run before this check.
    EXPECT_EQ(scanning.count(), 1);
    EXPECT_TRUE(stored().isEmpty()) << "not written again";

    // A new model starts from the stored choice without scanning.
    ChartLibraryModel restored;
    EXPECT_TRUE(restored.directory().isEmpty());
    // `restored` was built while the entry was missing and so has no folder. The entry must be
    // back before the next model is constructed, as that is when it is read.
    vorlane::app_preferences::updatePreferencesDocument([this](QJsonObject& d) {
        d.insert(u"app"_s, QJsonObject { { u"chart_library_directory"_s, library } });
    });
    ChartLibraryModel fromPreferences;
    EXPECT_EQ(fromPreferences.directory(), QUrl::fromLocalFile(library));
    EXPECT_FALSE(fromPreferences.scanning());
}
