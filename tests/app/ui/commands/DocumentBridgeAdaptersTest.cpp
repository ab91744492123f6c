/*
 * Exercises adapters that hold the address of a bridge pointer instead of a bridge, so they pick
 * up whatever the slot contains when they are called. Each test builds its adapter while the slot
 * is null, uses it once, then points the same slot at a FakeBridge and uses the same adapter
 * again. The fake answers the leave question synchronously and stores the normalise options, so
 * both directions can be checked straight after the call.
 */
#include "app/ui/commands/DocumentBridgeAdapters.h"

#include "FakeChartTransforms.h"
#include "app/runtime/playback/ports/DocumentBridge.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A document session that answers the leave question and keeps the options.
class FakeBridge : public vorlane::DocumentBridge {
public:
    QString documentText() const override { return {}; }
    QString currentFilePath() const override { return {}; }
    int currentDifficultyId() const override { return 0; }
    bool notifyWorkspaceChanged() override { return true; }
    QVariantList recentDocuments() override { return {}; }
    void addRecentDocument(const QString&) override { }
    void removeRecentDocument(const QString&) override { }
    QVariantList backupDocuments() override { return {}; }
    void restoreBackup(const QString&) override { }
    vorlane::NormalizeOptions normalizeOptions() const override { return options; }
    void setNormalizeOptions(const vorlane::NormalizeOptions& o) override { options = o; }
    bool navigateToSourcePosition(int, int, int, int, bool, bool, bool) override { return false; }
    void setSaveAsHandler(SaveAsHandler) override { }
    void setChartTextHandler(ChartTextHandler) override { }
    void setLeavePromptHandler(LeavePromptHandler) override { }
    // Runs the callback before returning, so a test can read the answer as soon as the gate
    // returns.
    void requestLeaveDocument(std::function<void(bool)> callback) override
    {
        ++leaveRequests;
        callback(mayLeave);
    }
    bool applyDocumentDesignerSlots(const QList<QPair<int, QString>>&, bool, const QString&) override { return false; }
    void syncUnifiedDesignerPreference(int) override { }

    vorlane::NormalizeOptions options;
    bool mayLeave = true;
    int leaveRequests = 0;
};

TEST(DocumentBridgeAdapters, LeaveGateFollowsTheSlot)
{
    vorlane::DocumentBridge* slot = nullptr;
    const auto gate = vorlane::ui::leaveGateFromBridgeSlot(&slot);
    int answers = 0;
    // With no bridge the gate returns false and leaves the callback alone: the return value says
    // whether the question was put, not how it was answered.
    EXPECT_FALSE(gate([&](bool) { ++answers; }));
    EXPECT_EQ(answers, 0);

    FakeBridge bridge;
    slot = &bridge;
    bool answer = false;
    EXPECT_TRUE(gate([&](bool mayLeave) { answer = mayLeave; }));
    EXPECT_TRUE(answer);
    bridge.mayLeave = false;
    // Still true although the answer is now no, because the refusal arrives only through the
    // callback.
    EXPECT_TRUE(gate([&](bool mayLeave) { answer = mayLeave; }));
    EXPECT_FALSE(answer);
    EXPECT_EQ(bridge.leaveRequests, 2);
}

TEST(DocumentBridgeAdapters, NormaliseOptionsGoThroughTheBridge)
{
    vorlane::DocumentBridge* slot = nullptr;
    vorlane::test::FakeChartTransforms transforms;
    vorlane::ui::ChartSelectionEdits edits(&transforms, nullptr, {}, vorlane::ui::normalizeStoreFromBridgeSlot(&slot));
    EXPECT_EQ(edits.normalizeOptions(), QVariantMap());
    edits.setNormalizeOptions({ { u"syntax"_s, u"compact_single_line"_s } }); // no bridge: dropped

    FakeBridge bridge;
    slot = &bridge;
    edits.setNormalizeOptions({ { u"syntax"_s, u"compact_single_line"_s }, { u"sectionMeasureCount"_s, 2 } });
    EXPECT_EQ(bridge.options, (vorlane::NormalizeOptions { true, true, false, 2, 1 }));
    // Two keys were written but three come back: reading builds the map from the stored options,
    // not from the map last passed in.
    EXPECT_EQ(edits.normalizeOptions(),
        (QVariantMap { { u"reduceTo384Grid"_s, true }, { u"sectionMeasureCount"_s, 2 },
            { u"syntax"_s, u"compact_single_line"_s } }));
}

} // namespace
