/*
 * Drives the document session host from difficulty to metadata, export and latency pages and
 * checks what each move does to the playhead, the bottom tabs and the stage. Requests enter
 * through the host or the workspace, and their effects come back through callbacks that write into
 * a plain recorder struct, so a test reads both that struct and the rig's state. The paused second
 * is a closed loop: the host reads it from the recorder and moves it there. Tab selections are
 * posted, so the event loop has to run before they can be seen.
 */
#include "DocumentTestFixture.h"

#include <QTest>

using namespace vorlane;
using namespace vorlane::runtime;
using vorlane::test::DocumentRig;
using vorlane::test::kChartText;
using vorlane::test::writeText;

namespace {

// The runtime around the page router: a playhead, the paused second the
// playback state authority holds, and the bottom-panel tabs.
struct PageWorld {
    // Each lambda captures this, so the PageWorld must stay at one address and outlive whatever
    // holds the hooks.
    DocumentSessionHooks hooks()
    {
        DocumentSessionHooks h;
        h.coordinatorShowsChart = [this] { return showsChart; };
        h.currentPlaybackSecond = [this] { return second; };
        h.anchorSecond = [this] { return second; };
        // Stores the new second as well as logging the move, so the next currentPlaybackSecond or
        // anchorSecond call returns it. Tests that assign second directly leave no entry in moves.
        h.movePausedSecond = [this](const QString& reason, double s) {
            moves.append({ reason, s });
            second = s;
        };
        h.setTimelinePlayhead = [this](double s) { timelinePlayhead = s; };
        h.setPreviewPlayhead = [this](double s) { previewPlayhead = s; };
        // The tab number indexes a three-element array unchecked, so it must be 0, 1 or 2.
        h.setBottomPanelTabAvailable = [this](int tab, bool on) { tabs[tab] = on; };
        h.selectBottomPanelTab = [this](int tab) { selectedTabs.append(tab); };
        h.activateExportPage = [this](int id) { exportActivations.append(id); };
        h.deactivateExportPage = [this] { ++exportDeactivations; };
        h.previewExternalStageBackground = [this](bool on) { externalBackground = on; };
        h.clearStageMedia = [this] { ++stageMediaClears; };
        return h;
    }

    bool showsChart = true;
    double second = 0.0;
    QList<QPair<QString, double>> moves;
    // Starting at -1 lets a test tell a playhead set to 0.0 from one that was never set.
    double timelinePlayhead = -1.0;
    double previewPlayhead = -1.0;
    bool tabs[3] = { false, false, false };
    QList<int> selectedTabs;
    QList<int> exportActivations;
    int exportDeactivations = 0;
    // Empty until the hook first runs, so a comparison with true fails both when the call never
    // came and when it passed false.
    std::optional<bool> externalBackground;
    int stageMediaClears = 0;
};

class DocumentPageRoutingTest : public ::testing::Test {
protected:
    // The path has to be in the state before restoreLastSessionFile is called, and the chart has
    // to be on disk by then. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        chart = dir.filePath(QStringLiteral("song/maidata.txt"));
        writeText(chart, kChartText.toUtf8());
        rig = std::make_unique<DocumentRig>(world.hooks());
        rig->state.lastSessionFilePath = chart;
        ASSERT_TRUE(rig->host->fileFlow().restoreLastSessionFile());
        QTest::qWait(10); // the opening's posted tab selection
    }

    QTemporaryDir dir;
    QString chart;
    // Declared before rig so that it is destroyed after it: the hooks inside the rig point into
    // world. The temporary folder, declared first, goes last.
    PageWorld world;
    std::unique_ptr<DocumentRig> rig;
};

TEST_F(DocumentPageRoutingTest, SwitchingDifficultyAndPagesKeepsThePlayhead)
{
    DocumentSessionHost& host = *rig->host;
    ASSERT_TRUE(host.ensureDifficultyPageActive(4));
    world.second = 12.5;
    // Drops the moves logged by the opening and by the switch to 4, so the count below covers the
    // switch to 5 alone.
    world.moves.clear();
    ASSERT_TRUE(host.ensureDifficultyPageActive(5));
    // One move is reported even though the second does not change: 12.5 goes in and 12.5 comes
    // out.
    ASSERT_EQ(world.moves.size(), 1);
    EXPECT_EQ(world.moves[0].first, QStringLiteral("switch_to_difficulty_field"));
    EXPECT_DOUBLE_EQ(world.moves[0].second, 12.5);
    EXPECT_DOUBLE_EQ(world.timelinePlayhead, 12.5);
    EXPECT_DOUBLE_EQ(world.previewPlayhead, 12.5);
    EXPECT_TRUE(rig->state.workingPosition.armed);
    EXPECT_EQ(rig->state.activePageId, QStringLiteral("chart"));
    EXPECT_EQ(rig->state.lastDifficultyId, 5);

    // Through the metadata page and back: the second stays.
    world.showsChart = false;
    ASSERT_TRUE(host.activateMetadataPage());
    EXPECT_EQ(rig->state.activePageId, QStringLiteral("metadata"));
    EXPECT_FALSE(world.tabs[0]);
    ASSERT_TRUE(host.ensureDifficultyPageActive(4));
    EXPECT_DOUBLE_EQ(world.timelinePlayhead, 12.5);
    // The metadata page withdrew tab 0; going back to a difficulty has to offer all three again.
    EXPECT_TRUE(world.tabs[0] && world.tabs[1] && world.tabs[2]);

    EXPECT_FALSE(host.ensureDifficultyPageActive(2)) << "not in the document";
    // A refused switch changes nothing: difficulty 4 and the chart page, active before the call,
    // stay so.
    EXPECT_EQ(rig->state.currentDifficultyId, 4);
    EXPECT_EQ(rig->state.activePageId, QStringLiteral("chart"));
}

TEST_F(DocumentPageRoutingTest, AnotherChartStartsItsFirstSwitchAtZero)
{
    world.second = 30.0;
    ASSERT_TRUE(rig->host->ensureDifficultyPageActive(4));
    EXPECT_DOUBLE_EQ(world.timelinePlayhead, 30.0);

    const QString other = dir.filePath(QStringLiteral("other/maidata.txt"));
    writeText(other, kChartText.toUtf8());
    world.moves.clear();
    // Loads through the workspace rather than the host, so the reset checked below is the host's
    // reaction to the document changing. The second falls from 30 to 0 through movePausedSecond,
    // and the working position that a switch arms is disarmed again.
    rig->workspace.loadDocument(kChartText, other, 4, ChartDocumentOrigin::LocalFile);
    ASSERT_FALSE(world.moves.isEmpty());
    EXPECT_EQ(world.moves.first().first, QStringLiteral("reset_working_position"));
    EXPECT_EQ(rig->state.currentDifficultyId, 4) << "the new chart's difficulty page is active";
    EXPECT_FALSE(rig->state.workingPosition.armed);
    EXPECT_DOUBLE_EQ(world.second, 0.0);
    EXPECT_FALSE(rig->state.positionResetPending);
    EXPECT_EQ(rig->state.recentFiles.first(), other);
}

TEST_F(DocumentPageRoutingTest, OnlyTheLatestQuickSwitchSelectsTheTab)
{
    // The selection posted by the opening has already run during the wait in SetUp; clearing it
    // leaves only what the two switches post.
    world.selectedTabs.clear();
    rig->host->ensureDifficultyPageActive(4);
    rig->host->ensureDifficultyPageActive(5);
    EXPECT_TRUE(world.selectedTabs.isEmpty()) << "posted, not run at once";
    QTest::qWait(20);
    // Two switches, one entry: the selection posted for difficulty 4 is dropped once 5 has been
    // requested, so the list is { 0 } and not { 0, 0 }.
    EXPECT_EQ(world.selectedTabs, QList<int> { 0 });
}

// Removing the shown difficulty shows the one the workspace selects next; with
// none left the stage lets the removed one go at once, also while another
// page (a download tab) keeps the interface from closing the editor.
TEST_F(DocumentPageRoutingTest, RemovingTheShownDifficultyLetsTheStageGoOfIt)
{
    DocumentSessionHost& host = *rig->host;
    ASSERT_TRUE(host.ensureDifficultyPageActive(5));
    ASSERT_EQ(rig->workspace.state().selectedDifficulty, 5);
    // Reset so that only clears caused by the removals count. The check at the end asks for at
    // least one, leaving the exact number open.
    world.stageMediaClears = 0;

    ASSERT_TRUE(rig->workspace.removeDifficulty(5));
    EXPECT_EQ(rig->state.currentDifficultyId, 4);
    EXPECT_TRUE(host.isDifficultyPageActive());
    EXPECT_TRUE(world.tabs[0]);

    ASSERT_TRUE(rig->workspace.removeDifficulty(4));
    // An id of 0 means no difficulty is shown. It is reached only after 4, the last one left, is
    // removed; removing 5 moved on to 4.
    EXPECT_EQ(rig->state.currentDifficultyId, 0);
    EXPECT_FALSE(host.isDifficultyPageActive());
    EXPECT_FALSE(world.tabs[0]) << "the timeline tab still offered for the removed difficulty";
    EXPECT_GE(world.stageMediaClears, 1);
}

TEST_F(DocumentPageRoutingTest, ExportAndLatencyPagesAreOverlays)
{
    DocumentSessionHost& host = *rig->host;
    // Placed beside the chart before the latency page opens, because the external background
    // expected there depends on this file being found.
    writeText(dir.filePath(QStringLiteral("song/PV.MP4")), "v");
    ASSERT_TRUE(host.ensureDifficultyPageActive(4));
    world.second = 7.0;
    ASSERT_TRUE(host.openExportPage());
    EXPECT_EQ(world.exportActivations, QList<int> { 4 });
    // The export page receives difficulty 4 through its activation hook while the current id drops
    // to 0, so an overlay does not count as a shown difficulty.
    EXPECT_EQ(rig->state.currentDifficultyId, 0);
    EXPECT_DOUBLE_EQ(rig->state.exportPageStartSecond, 7.0);
    EXPECT_FALSE(world.tabs[0] || world.tabs[1] || world.tabs[2]);

    // Decides where leaving the overlay leads: with no chart shown, the host lands on the metadata
    // page.
    world.showsChart = false;
    ASSERT_TRUE(host.leaveOverlayPage());
    EXPECT_EQ(rig->state.activePageId, QStringLiteral("metadata"));
    EXPECT_EQ(rig->state.currentDifficultyId, rig->workspace.state().selectedDifficulty)
        << "with no chart shown the workspace's difficulty is activated first";

    ASSERT_TRUE(host.openLatencyPage());
    EXPECT_EQ(rig->state.activePageId, QStringLiteral("latency"));
    // Takes the last entry because moves still holds those of the earlier page changes in this
    // test.
    EXPECT_EQ(world.moves.last().first, QStringLiteral("switch_to_latency_field"));
    EXPECT_EQ(world.externalBackground, true) << "a background video in any letter case";
    EXPECT_TRUE(world.tabs[0]);
    EXPECT_TRUE(host.leaveOverlayPage());
    EXPECT_EQ(rig->state.activePageId, QStringLiteral("metadata"));

    ASSERT_TRUE(host.clearEditorPresentation());
    // The page id alone does not make a difficulty page active: here it is "chart", yet with the
    // current id at 0 isDifficultyPageActive returns false.
    EXPECT_EQ(rig->state.activePageId, QStringLiteral("chart"));
    EXPECT_EQ(rig->state.currentDifficultyId, 0);
    EXPECT_FALSE(host.isDifficultyPageActive());
}

} // namespace
