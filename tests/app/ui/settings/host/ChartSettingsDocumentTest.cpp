/*
 * Exercises saving and loading the last opened difficulty, kept in a small JSON document in a
 * folder beside the chart. The fixture points a RuntimeContext at a temporary folder and
 * SettingsPersistence works on that context, so a test sets lastOpenedDifficulty, saves or loads,
 * and checks the file or the field. Before a load the field holds a value other than the expected
 * one, so a load that did nothing would show. Later tests clear the chart path or put a FIFO, a
 * plain file, a folder or a full disk in the way.
 */
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/RuntimeUiContext.h"
#include "app/services/PreviewAppearanceState.h"
#include "app/ui/settings/host/SettingsPersistence.h"

#include "RuntimeLogProbe.h"
#include "support/FullDisk.h"
#include "support/TestFifo.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace vorlane::runtime;

namespace {

// Defined ahead of the tests, so the log is routed away before they are registered.
const QString kLogPath = vorlane::test::routeRuntimeLogToTestFile();

struct ChartSettingsFixture : ::testing::Test {
    TimelineRuntimeState timeline;
    PlaybackClockState clock;
    RuntimeUiContext ui;
    // Members are built in declaration order, so timeline and clock must stay above the context,
    // and the context above the persistence.
    RuntimeContext context { timeline, clock };
    vorlane::PreviewAppearanceState appearance;
    SettingsPersistence persistence { ui, context, appearance };
    QTemporaryDir chartFolder;

    void SetUp() override
    {
        ASSERT_TRUE(chartFolder.isValid());
        // Only the path is set; the chart file itself is not created.
        context.chartFilePath = chartFolder.filePath(QStringLiteral("maidata.txt"));
    }
    // Spelled out here instead of asked from the persistence, so the two can be compared.
    QString settingsFile() const { return chartFolder.filePath(QStringLiteral(".vorlane/vorlane_settings.json")); }
};

} // namespace

TEST_F(ChartSettingsFixture, WritesTheDocumentExactlyAndCreatesTheSideFolder)
{
    EXPECT_EQ(persistence.chartSettingsPath(), settingsFile());
    // 0 is also what a refused read yields, so the bytes are checked instead: indentation, key
    // order and the final newline.
    context.lastOpenedDifficulty = 0;
    persistence.saveChartSettings();
    EXPECT_EQ(vorlane::test::readFileBytes(settingsFile()),
        QByteArray("{\n    \"last_opened_difficulty\": 0,\n    \"schema\": \"vorlane_settings_v1\"\n}\n"));

    context.lastOpenedDifficulty = 5;
    persistence.saveChartSettings();
    context.lastOpenedDifficulty = 2;
    persistence.loadChartSettings();
    EXPECT_EQ(context.lastOpenedDifficulty, 5);
}

TEST_F(ChartSettingsFixture, ReadingAcceptsOnlyAWholeDifficultyIndex)
{
    // Whole numbers up to 7 are taken and 8 falls back to 0. A missing or different schema does
    // not matter.
    const std::pair<const char*, int> cases[] = {
        { R"({"last_opened_difficulty": 5, "schema": "vorlane_settings_v1"})", 5 },
        { R"({"last_opened_difficulty": 7})", 7 },
        { R"({"last_opened_difficulty": 3, "schema": "other"})", 3 },
        { R"({"last_opened_difficulty": 8})", 0 },
        { R"({"last_opened_difficulty": -1})", 0 },
        { R"({"last_opened_difficulty": 2.5})", 0 },
        { R"({"last_opened_difficulty": "5"})", 0 },
        { R"([5])", 0 },
        { "not json at all", 0 },
        { R"({})", 0 },
    };
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    for (const auto& [content, expected] : cases) {
        vorlane::test::writeFileBytes(settingsFile(), QByteArray(content));
        // No case expects 4, so refused content must reset the field, not leave it alone.
        context.lastOpenedDifficulty = 4;
        persistence.loadChartSettings();
        EXPECT_EQ(context.lastOpenedDifficulty, expected) << content;
    }
}

// A FIFO in the document's place would hold the open of the chart.
TEST_F(ChartSettingsFixture, AFifoInTheDocumentsPlaceIsNotRead)
{
    const vorlane::test::TestFifo fifo(settingsFile());
    ASSERT_TRUE(fifo.made());
    context.lastOpenedDifficulty = 4;
    persistence.loadChartSettings();
    EXPECT_EQ(context.lastOpenedDifficulty, 0);
    // The 0 above would not prove this: a read that waited and then got nothing could also end in
    // 0.
    EXPECT_FALSE(fifo.readerWasStuck()) << "the read waited on the FIFO";
}

TEST_F(ChartSettingsFixture, WithoutAChartFileNothingIsReadOrWritten)
{
    context.chartFilePath.clear();
    context.lastOpenedDifficulty = 3;
    persistence.loadChartSettings();
    EXPECT_EQ(context.lastOpenedDifficulty, 0);
    persistence.saveChartSettings();
    EXPECT_TRUE(persistence.chartSettingsPath().isEmpty());
    // settingsFile() does not depend on the cleared path, so it still names the place used before.
    EXPECT_FALSE(QFileInfo::exists(settingsFile()));
}

TEST_F(ChartSettingsFixture, ASideFolderThatCannotBeMadeLeavesEverythingAlone)
{
    // A file where the side folder belongs.
    vorlane::test::writeFileBytes(chartFolder.filePath(QStringLiteral(".vorlane")), "in the way");
    context.lastOpenedDifficulty = 6;
    persistence.saveChartSettings();
    EXPECT_EQ(vorlane::test::readFileBytes(chartFolder.filePath(QStringLiteral(".vorlane"))), QByteArray("in the way"));
    persistence.loadChartSettings();
    EXPECT_EQ(context.lastOpenedDifficulty, 0);
}

// A full disk while the difficulty is stored: the file keeps the one stored
// before, and nothing is left beside it.
TEST_F(ChartSettingsFixture, AFullDiskKeepsTheDifficultyStoredBefore)
{
    context.lastOpenedDifficulty = 5;
    persistence.saveChartSettings();
    const QByteArray before = vorlane::test::readFileBytes(settingsFile());
    context.lastOpenedDifficulty = 2;
    {
        // The inner scope gives the disk its space back before the file is read again.
        const vorlane::test::ScopedFullDisk full;
        persistence.saveChartSettings();
    }
    EXPECT_EQ(vorlane::test::readFileBytes(settingsFile()), before);
    // Hidden files are listed too, so a leftover whose name starts with a dot would be found.
    EXPECT_EQ(QFileInfo(settingsFile()).dir().entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("vorlane_settings.json") });
    persistence.loadChartSettings();
    EXPECT_EQ(context.lastOpenedDifficulty, 5);
}

// A folder or a FIFO in the document's place is left there, and the log says
// which of them stands in the way.
TEST_F(ChartSettingsFixture, AFolderOrAFifoInTheDocumentsPlaceStaysAndIsNamed)
{
    for (const bool folder : { true, false }) {
        SCOPED_TRACE(folder ? "folder" : "fifo");
        // Declared outside the branch so that the FIFO object lives until the reset below.
        std::unique_ptr<vorlane::test::TestFifo> fifo;
        if (folder) {
            ASSERT_TRUE(QDir().mkpath(settingsFile()));
        } else {
            fifo = std::make_unique<vorlane::test::TestFifo>(settingsFile());
            ASSERT_TRUE(fifo->made());
        }
        const vorlane::test::RuntimeLogProbe log;
        context.lastOpenedDifficulty = 3;
        persistence.saveChartSettings();
        EXPECT_EQ(log.preferenceEvents(),
            QStringList { QStringLiteral("path=%1 write-refused error=is %2, not a regular file")
                              .arg(settingsFile(), folder ? QStringLiteral("a folder") : QStringLiteral("a FIFO")) });
        EXPECT_EQ(QFileInfo(settingsFile()).isDir(), folder);
        EXPECT_FALSE(QFileInfo(settingsFile()).isFile());
        // Both kinds of obstacle are cleared here, because the second round needs the same path
        // free.
        fifo.reset();
        QDir().rmdir(settingsFile());
    }
}
