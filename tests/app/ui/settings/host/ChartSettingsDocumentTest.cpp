#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/RuntimeUiContext.h"
#include "app/services/PreviewAppearanceState.h"
#include "app/ui/settings/host/SettingsPersistence.h"

#include "support/TestFifo.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorlane::runtime;

namespace {

struct ChartSettingsFixture : ::testing::Test {
    TimelineRuntimeState timeline;
    PlaybackClockState clock;
    RuntimeUiContext ui;
    RuntimeContext context { timeline, clock };
    vorlane::PreviewAppearanceState appearance;
    SettingsPersistence persistence { ui, context, appearance };
    QTemporaryDir chartFolder;

    void SetUp() override
    {
        ASSERT_TRUE(chartFolder.isValid());
        context.chartFilePath = chartFolder.filePath(QStringLiteral("maidata.txt"));
    }
    QString settingsFile() const { return chartFolder.filePath(QStringLiteral(".vorlane/vorlane_settings.json")); }
};

} // namespace

TEST_F(ChartSettingsFixture, WritesTheDocumentExactlyAndCreatesTheSideFolder)
{
    EXPECT_EQ(persistence.chartSettingsPath(), settingsFile());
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
