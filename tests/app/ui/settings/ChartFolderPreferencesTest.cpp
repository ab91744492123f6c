/*
 * Checks how a chart's preferences are found, read and written as one JSON object in the .vorlane
 * folder beside the chart. Each fixture test works in its own temporary folder and goes behind the
 * functions' back to plant or inspect the file on disk. The path and key tests need no files at
 * all.
 */
#include "app/ui/settings/ChartFolderPreferences.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// chart() is only a path: no test creates the chart file itself, so reading and writing must not
// depend on it.
class ChartFolderPreferencesTest : public ::testing::Test {
protected:
    QString chart() const { return dir.filePath(u"song/maidata.txt"_s); }
    QString preferencesFile() const { return dir.filePath(u"song/.vorlane/preferences.json"_s); }
    QTemporaryDir dir;
};

TEST_F(ChartFolderPreferencesTest, FileLivesInTheChartsSideFolder)
{
    EXPECT_EQ(vorlane::chartFolderPreferencesPath(u"/charts/song/maidata.txt"_s),
        u"/charts/song/.vorlane/preferences.json"_s);
    // Dot segments and doubled slashes are cleaned, so different spellings of a chart path share
    // one file.
    EXPECT_EQ(vorlane::chartFolderPreferencesPath(u"/charts/x/../song//maidata.txt"_s),
        u"/charts/song/.vorlane/preferences.json"_s);
    // A relative chart path is resolved against the current directory.
    EXPECT_EQ(vorlane::chartFolderPreferencesPath(u"song/maidata.txt"_s),
        QDir::current().filePath(u"song/.vorlane/preferences.json"_s));
    EXPECT_EQ(vorlane::chartFolderPreferencesPath(QString()), QString());
}

TEST_F(ChartFolderPreferencesTest, DamagedFileIsReplacedByAnEmptyObjectAndKept)
{
    // Valid JSON, but an array where an object is required, which counts as damaged.
    vorlane::test::writeFileBytes(preferencesFile(), "[]");
    EXPECT_TRUE(vorlane::readChartFolderPreferences(chart()).isEmpty());
    EXPECT_EQ(QJsonDocument::fromJson(vorlane::test::readFileBytes(preferencesFile())).object(), QJsonObject());
    // Needed beside the line above, because object() also returns an empty object for a document
    // that is not one.
    EXPECT_TRUE(QJsonDocument::fromJson(vorlane::test::readFileBytes(preferencesFile())).isObject());
    // The end of the copy's name varies, hence the wildcard.
    const QStringList copies
        = QDir(dir.filePath(u"song/.vorlane"_s)).entryList({ u"preferences.json.corrupt-*"_s }, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(vorlane::test::readFileBytes(dir.filePath(u"song/.vorlane/"_s + copies[0])), QByteArray("[]"));
}

TEST_F(ChartFolderPreferencesTest, MissingOrUnreadableFileReadsEmptyAndWritesNothing)
{
    EXPECT_TRUE(vorlane::readChartFolderPreferences(chart()).isEmpty());
    // Reading must not create the side folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"song/.vorlane"_s)));

    // Makes a folder with the file's own name, so the path exists but cannot be opened as a file.
    ASSERT_TRUE(QDir().mkpath(preferencesFile()));
    EXPECT_TRUE(vorlane::readChartFolderPreferences(chart()).isEmpty());
    EXPECT_TRUE(QFileInfo(preferencesFile()).isDir());
    EXPECT_FALSE(vorlane::writeChartFolderPreferences(chart(), QJsonObject { { "a"_L1, 1 } }));

    EXPECT_TRUE(vorlane::readChartFolderPreferences(QString()).isEmpty());
    EXPECT_FALSE(vorlane::writeChartFolderPreferences(QString(), QJsonObject { { "a"_L1, 1 } }));
}

TEST_F(ChartFolderPreferencesTest, WriterKeepsKeysOfOtherFeatures)
{
    const QJsonObject stored = QJsonDocument::fromJson(
        R"({"preview_audio": {"tap_volume": 0.4}, "someday_key": [1, 2], "unified_designer_enabled": true})")
                                   .object();
    // The side folder does not exist yet; the writer has to create it.
    ASSERT_TRUE(vorlane::writeChartFolderPreferences(chart(), stored));
    EXPECT_TRUE(QFileInfo(preferencesFile()).isFile());

    QJsonObject preferences = vorlane::readChartFolderPreferences(chart());
    EXPECT_EQ(preferences, stored);
    // Each feature changes its own key in the object it read and hands the whole object back,
    // which is how unknown keys such as someday_key survive.
    preferences.insert(
        "file_dialogs"_L1, QJsonObject { { vorlane::chartFileDialogKey(1), dir.filePath(u"videos"_s) } });
    ASSERT_TRUE(vorlane::writeChartFolderPreferences(chart(), preferences));

    const QJsonObject after = vorlane::readChartFolderPreferences(chart());
    EXPECT_EQ(after.value("preview_audio"_L1), stored.value("preview_audio"_L1));
    EXPECT_EQ(after.value("someday_key"_L1), stored.value("someday_key"_L1));
    EXPECT_EQ(after.value("file_dialogs"_L1).toObject().value("chart_video"_L1).toString(), dir.filePath(u"videos"_s));
}

TEST_F(ChartFolderPreferencesTest, DialogKindKeys)
{
    const QStringList keys
        = { u"chart_image"_s, u"chart_video"_s, u"metadata_audio"_s, u"cover_image"_s, u"cover_background"_s };
    // The kind is the position in this list, and the names end up in stored files, so reordering
    // the kinds would attach saved folders to the wrong dialog.
    for (int kind = 0; kind < keys.size(); ++kind)
        EXPECT_EQ(vorlane::chartFileDialogKey(kind), keys[kind]);
    // Numbers just outside 0 to 4 give an empty key.
    EXPECT_EQ(vorlane::chartFileDialogKey(5), QString());
    EXPECT_EQ(vorlane::chartFileDialogKey(-1), QString());
}

} // namespace
