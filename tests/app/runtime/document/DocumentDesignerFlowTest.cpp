/*
 * Checks that the unified-designer mode held by the workspace and the value stored in the chart's
 * folder preferences stay in step. Each test loads chart text straight into a fresh rig, drives
 * the host, then compares the workspace's mode or the host's state with what was stored on disk.
 * Changes go in through the designer slots, while the sync call settles a stored or current mode
 * against the designers the document really has.
 */
#include "DocumentTestFixture.h"
#include "app/ui/settings/ChartFolderPreferences.h"

#include <QJsonObject>

using namespace vorlane;
using namespace vorlane::runtime;
using vorlane::test::DocumentRig;
using vorlane::test::kChartText;
using vorlane::test::writeText;

namespace {

// A key that was never written comes back as an undefined value, which equals neither true nor
// false, so comparing with false also proves that the mode was stored.
QJsonValue storedUnified(const QString& chart)
{
    return readChartFolderPreferences(chart).value(QStringLiteral("unified_designer_enabled"));
}

class DocumentDesignerFlowTest : public ::testing::Test {
protected:
    // Only the path is set here; no chart file exists until a test writes one.
    void SetUp() override { chart = dir.filePath(QStringLiteral("song/maidata.txt")); }
    QTemporaryDir dir;
    QString chart;
};

TEST_F(DocumentDesignerFlowTest, SlotsAnswerWhetherNamesOrTheModeChanged)
{
    DocumentRig rig;
    rig.workspace.loadDocument(kChartText, chart, 0, ChartDocumentOrigin::LocalFile);
    const QList<QPair<int, QString>> same { { 4, QStringLiteral("Maker") }, { 5, QStringLiteral("Maker") } };
    // False means that neither a name nor the mode changed, yet the mode is still written to the
    // preferences.
    EXPECT_FALSE(rig.host->applyDocumentDesignerSlots(same, false, QString()));
    EXPECT_EQ(storedUnified(chart), QJsonValue(false));

    EXPECT_TRUE(rig.host->applyDocumentDesignerSlots(same, true, QStringLiteral("Maker")))
        << "the mode changed although no name did";
    EXPECT_TRUE(rig.workspace.unifiedDesignerEnabled());
    EXPECT_EQ(storedUnified(chart), QJsonValue(true));

    EXPECT_TRUE(rig.host->applyDocumentDesignerSlots({ { 5, QStringLiteral("Other") } }, false, QString()));
    EXPECT_EQ(rig.workspace.document().difficulty(5)->designer, QStringLiteral("Other"));
    EXPECT_TRUE(rig.state.dirty);
}

TEST_F(DocumentDesignerFlowTest, OpeningRestoresOrDemotesTheStoredMode)
{
    struct Case {
        const char* what;
        QString text;
        bool unified;
    };
    const Case cases[] = {
        { "designers agree", kChartText, true },
        { "Expert differs", QString(kChartText).replace(QStringLiteral("&des_4=Maker"), QStringLiteral("&des_4=X")),
            false },
    };
    for (const Case& c : cases) {
        // Stored anew for each case, before the sync that reads it, so both start from true.
        writeChartFolderPreferences(chart, QJsonObject { { QStringLiteral("unified_designer_enabled"), true } });
        DocumentRig rig;
        rig.workspace.loadDocument(c.text, chart, 0, ChartDocumentOrigin::LocalFile);
        rig.host->syncUnifiedDesignerPreference(0);
        EXPECT_EQ(rig.workspace.unifiedDesignerEnabled(), c.unified) << c.what;
        EXPECT_EQ(storedUnified(chart), QJsonValue(c.unified)) << c.what;
    }
}

TEST_F(DocumentDesignerFlowTest, ChoiceOnANewChartWaitsForItsPath)
{
    DocumentRig rig;
    // With an empty path there is no chart folder to hold the choice, so it stays pending in the
    // state.
    rig.workspace.loadDocument(kChartText, QString(), 0, ChartDocumentOrigin::LocalFile);
    rig.host->applyDocumentDesignerSlots({}, true, QStringLiteral("Maker"));
    EXPECT_TRUE(rig.state.unifiedDesignerPending);
    EXPECT_TRUE(readChartFolderPreferences(chart).isEmpty());

    // Saved under a path: the workspace's new path reaches the host.
    writeText(chart, kChartText.toUtf8());
    ASSERT_TRUE(rig.workspace.markSaved(rig.workspace.document(), chart, QString()));
    EXPECT_EQ(rig.state.currentFilePath, chart);
    EXPECT_FALSE(rig.state.unifiedDesignerPending);
    EXPECT_EQ(storedUnified(chart), QJsonValue(true));
    EXPECT_EQ(rig.state.recentFiles, QStringList { chart });
}

TEST_F(DocumentDesignerFlowTest, ReplacedSourceWithDivergedDesignersLeavesTheMode)
{
    DocumentRig rig;
    rig.workspace.loadDocument(kChartText, chart, 0, ChartDocumentOrigin::LocalFile);
    rig.host->applyDocumentDesignerSlots({}, true, QStringLiteral("Maker"));
    ASSERT_TRUE(rig.workspace.unifiedDesignerEnabled());
    // The mode is off during the edit so that slot 4 alone gets X, then on again, leaving an
    // enabled mode over differing names for the sync to end.
    rig.workspace.setUnifiedDesignerEnabled(false);
    rig.workspace.setDifficultyDesigner(4, QStringLiteral("X"));
    rig.workspace.setUnifiedDesignerEnabled(true);
    rig.host->syncUnifiedDesignerPreference(1);
    EXPECT_FALSE(rig.workspace.unifiedDesignerEnabled());
    EXPECT_EQ(storedUnified(chart), QJsonValue(false));
}

} // namespace
