/*
 * Drives the setters of SettingsHost and checks separately the value in force, what is saved and
 * who is told. The last argument of a setter says whether to save. Editor settings are followed
 * through the preferences document and a signal counter, the others through the persist count of
 * the recording port.
 */
#include "app/ui/settings/host/SettingsHost.h"
#include "RecordingPreferencesPort.h"
#include "app/runtime/playback/PlaybackPreferencesPort.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/RuntimeUiContext.h"
#include "app/services/PreviewAppearanceState.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/settings/host/SettingsPersistence.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace vorlane::runtime;

namespace {

struct HostFixture : ::testing::Test {
    TimelineRuntimeState timeline;
    PlaybackClockState clock;
    RuntimeUiContext ui;
    RuntimeContext context { timeline, clock };
    vorlane::PreviewAppearanceState appearance;
    SettingsPersistence persistence { ui, context, appearance };
    RecordingPreferencesPort port;
    int editorSignals = 0;
    // Last because it is built from the members above, and its callback counts in editorSignals.
    SettingsHost host { port, persistence, ui, context, [this] { ++editorSignals; } };

    void SetUp() override
    {
        // Replaces whatever document an earlier test left. The marker shows later whether a save
        // kept the rest of the document.
        ASSERT_TRUE(vorlane::app_preferences::writePreferencesDocument(
            QJsonObject { { QStringLiteral("app"), QJsonObject { { QStringLiteral("marker"), 1 } } } }));
    }
    // Reads the document anew on each call. A missing "ui" gives an empty object.
    static QJsonObject storedUi()
    {
        return vorlane::app_preferences::readPreferencesDocument().value(u"ui").toObject();
    }
};

} // namespace

TEST_F(HostFixture, EditorFontSizeIsClampedAndSavedOnlyWhenAsked)
{
    // 40 is cut to 28 and takes effect at once, but without the save neither the document nor the
    // counter moves.
    host.setEditorTextFontSize(40, false);
    EXPECT_EQ(host.editorTextFontSize(), 28);
    EXPECT_FALSE(storedUi().contains(u"editor_text_font_size"));
    EXPECT_EQ(editorSignals, 0);

    host.setEditorTextFontSize(4, true);
    EXPECT_EQ(host.editorTextFontSize(), 8);
    EXPECT_EQ(storedUi().value(u"editor_text_font_size").toInt(), 8);
    EXPECT_EQ(editorSignals, 1);
    EXPECT_EQ(port.persistCount, 0) << "an editor setting saves only the editor keys";
    EXPECT_EQ(vorlane::app_preferences::readPreferencesDocument().value(u"app").toObject().value(u"marker").toInt(), 1);
}

TEST_F(HostFixture, LineSpacingAndCandidatesAreStoredInTheirCleanForm)
{
    host.setEditorLineSpacingFactor(2.4, false);
    EXPECT_DOUBLE_EQ(host.editorLineSpacingFactor(), 2.0);
    // 2.5 is a tie between two steps and goes to the smaller, 2.0.
    host.setEditorLineSpacingFactor(2.5, false);
    EXPECT_DOUBLE_EQ(host.editorLineSpacingFactor(), 2.0);

    vorlane::editor_assist::EditorCompletionCandidates candidates;
    // The blanks are trimmed, the repeated 16 is dropped and "[x]" is refused, which leaves one
    // entry.
    candidates.divisions = { QStringLiteral(" 16 "), QStringLiteral("16"), QStringLiteral("[x]") };
    candidates.durationSuffixes = { QStringLiteral(":9") };
    host.setEditorCompletionCandidates(candidates, true);
    const auto& stored = host.editorCompletionCandidates();
    EXPECT_EQ(stored.divisions, QStringList { QStringLiteral("16") });
    // The only suffix given is refused, so the default list takes its place.
    EXPECT_EQ(stored.durationSuffixes, vorlane::editor_assist::defaultCompletionCandidates().durationSuffixes);
    // Only the last of the three setters was asked to save, hence one signal.
    EXPECT_EQ(editorSignals, 1);
}

TEST_F(HostFixture, UnchangedSidePanelsAndDecodeChoicePersistNothing)
{
    host.setSwapSidePanels(false, true);
    host.setVideoDecodePrefersSoftware(false, true);
    EXPECT_EQ(port.persistCount, 0);
    host.setSwapSidePanels(true, true);
    host.setVideoDecodePrefersSoftware(true, false);
    // Both values changed, but only the side panels asked for a save.
    EXPECT_EQ(port.persistCount, 1);
    EXPECT_TRUE(host.swapSidePanels());
    EXPECT_TRUE(host.videoDecodePrefersSoftware());
}

TEST_F(HostFixture, FrameRateModesAreStoredAndANewCanvasModeIsSaved)
{
    int retimes = 0;
    SettingsHost::Hooks hooks;
    hooks.retimeFrameTimer = [&retimes] { ++retimes; };
    host.setHooks(hooks);
    host.setCanvasFrameRateMode(3, true); // unchanged: only re-paced
    EXPECT_EQ(port.persistCount, 0);
    host.setCanvasFrameRateMode(2, true);
    host.setTimelineFrameRateMode(0, false);
    host.setStageMediaFrameRateMode(1, true);
    EXPECT_EQ(host.canvasFrameRateMode(), 2);
    EXPECT_EQ(host.timelineFrameRateMode(), 0);
    EXPECT_EQ(host.stageMediaFrameRateMode(), 1);
    // The changed canvas mode and the stage media mode were saved; the timeline call passed false.
    EXPECT_EQ(port.persistCount, 2);
    EXPECT_EQ(retimes, 3);
    // The real rate depends on the display, so only a lower bound can be checked.
    EXPECT_GE(host.displayRefreshRate(), 1.0);
}
