#include "DocumentModelHarness.h"
#include "RecordingBridge.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using vorlane::test::DocumentModelHarness;
using vorlane::test::RecordingBridge;

namespace {

// The harness's model built anew with `bridge` published, as the session publishes its host.
void rebuildWithBridge(DocumentModelHarness& h, RecordingBridge& bridge)
{
    h.model.reset();
    h.bridgeSlot = &bridge;
    h.model = std::make_unique<vorlane::ui::DocumentModel>(
        &h.shell, &h.workspace, &h.files, nullptr, &h.requests, &h.bridgeSlot, &h.previewSlot);
}

} // namespace

TEST(DocumentBridgeHandlers, InstalledForTheModelsLifeAndForwarded)
{
    RecordingBridge bridge;
    {
        DocumentModelHarness h;
        rebuildWithBridge(h, bridge);
        ASSERT_TRUE(bridge.saveAs && bridge.chartText && bridge.leave);

        const QString file = h.writeChart(u"b/maidata.txt"_s, u"&title=t\n&inote_5=1,\n2,\n3,\n"_s);
        ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(file)));
        EXPECT_EQ(bridge.designerSyncModes, QList<int>{0}); // restored from the chart's preference
        EXPECT_TRUE(bridge.chartText(u"4,\n"_s));
        EXPECT_EQ(h.model->chartText(), u"4,\n"_s);
        EXPECT_TRUE(h.model->discardChanges());
        EXPECT_EQ(bridge.designerSyncModes, (QList<int>{0, 1})); // source replaced
        EXPECT_TRUE(bridge.chartText(u"4,\n"_s)); // unsaved again, for the leave prompt below

        std::optional<bool> mayLeave;
        bridge.requestLeaveDocument([&](bool may) { mayLeave = may; });
        ASSERT_EQ(h.choices.size(), 1);
        h.requests.submitChoiceResult(h.choices.first().id, u"cancel"_s);
        EXPECT_EQ(mayLeave, false);

        const QString copy = h.path(u"copy/maidata.txt"_s);
        QDir().mkpath(h.path(u"copy"_s));
        EXPECT_TRUE(bridge.saveAs(copy));
        EXPECT_EQ(h.model->currentFilePath(), copy);

        EXPECT_EQ(h.model->recentDocuments().size(), 1);
        h.model->removeRecentDocument(u"/a"_s);
        h.model->restoreBackup(u"/backup"_s);
        EXPECT_EQ(bridge.removed, QStringList{u"/a"_s});
        EXPECT_EQ(bridge.restored, QStringList{u"/backup"_s});

        h.model->navigateToBookmark(5, 3);
        EXPECT_TRUE(bridge.reveals.isEmpty()) << "revealed before the next turn";
        h.turn();
        ASSERT_EQ(bridge.reveals.size(), 1);
        EXPECT_EQ(bridge.reveals.first(), (QList<int>{3, 1, 3, 1, 0, 1, 1}));
    }
    EXPECT_FALSE(bridge.saveAs);
    EXPECT_FALSE(bridge.chartText);
    EXPECT_FALSE(bridge.leave);
}

// A model leaves alone every bridge but the one it gave its handlers to while
// that one is still published: a bridge published after the model was made,
// or in place of the one it was made with, may be gone or another model's.
TEST(DocumentBridgeHandlers, AModelTouchesNoBridgeItDidNotInstallOn)
{
    RecordingBridge later;
    {
        DocumentModelHarness h;
        h.bridgeSlot = &later;
    }
    EXPECT_TRUE(later.handlerCalls.isEmpty()) << later.handlerCalls.join(u", "_s).toStdString();

    RecordingBridge first;
    RecordingBridge replacement;
    std::optional<bool> mayLeave;
    {
        DocumentModelHarness h;
        rebuildWithBridge(h, first);
        h.bridgeSlot = &replacement;
        h.model.reset();
        EXPECT_TRUE(replacement.handlerCalls.isEmpty());
        // The first bridge kept handlers that no longer reach the model.
        ASSERT_TRUE(first.saveAs && first.chartText && first.leave);
        EXPECT_FALSE(first.saveAs(h.path(u"x/maidata.txt"_s)));
        EXPECT_FALSE(first.chartText(u"1,\n"_s));
        first.leave([&](bool may) { mayLeave = may; });
    }
    EXPECT_EQ(mayLeave, false);
}

TEST(DocumentBridgeHandlers, DesignerSlotsAnswerWhatTheSessionAnswers)
{
    RecordingBridge bridge;
    DocumentModelHarness h;
    rebuildWithBridge(h, bridge);
    const QString file = h.writeChart(u"d/maidata.txt"_s, u"&title=t\n&des=A\n&inote_5=1,\n"_s);
    ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(file)));
    const QVariantList slotValues = { QVariantMap { { u"id"_s, 5 }, { u"designer"_s, u"B"_s } },
        QVariantMap { { u"id"_s, 9 }, { u"designer"_s, u"x"_s } } };

    // The session's designer flow decides: an unchanged set answers false even
    // when the unified mode was switched off and on again on the way.
    for (const bool answer : { false, true }) {
        bridge.designerSlotsAnswer = answer;
        QSignalSpy edited(h.model.get(), &vorlane::ui::DocumentModel::documentStateChanged);
        EXPECT_EQ(h.model->applyDesignerSlots(slotValues, true, u"A"_s), answer);
        EXPECT_EQ(edited.isEmpty(), !answer) << "only an applied change is published";
    }
    ASSERT_EQ(bridge.designerSlots.size(), 2);
    EXPECT_EQ(bridge.designerSlots.first().designers, (QList<QPair<int, QString>> { { 5, u"B"_s } }));
    EXPECT_TRUE(bridge.designerSlots.first().unified);
    EXPECT_EQ(bridge.designerSlots.first().canonicalName, u"A"_s);
}

// A bookmark of another difficulty shows that difficulty first and reveals
// the line once it is shown; one the chart lacks, or left meanwhile, reveals nothing.
TEST(DocumentBridgeHandlers, ABookmarkOfAnotherDifficultySelectsItThenRevealsTheLine)
{
    const struct {
        const char* name;
        int difficulty;
        bool leftBeforeTheTurn;
        int shown;
        QList<QList<int>> reveals;
    } cases[] = {
        { "another difficulty", 2, false, 2, { { 10, 1, 10, 1, 0, 1, 1 } } },
        { "the difficulty shown", 5, false, 5, { { 10, 1, 10, 1, 0, 1, 1 } } },
        { "a difficulty the chart lacks", 3, false, 5, {} },
        { "another difficulty, left before the turn", 2, true, 5, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingBridge bridge;
        DocumentModelHarness h;
        rebuildWithBridge(h, bridge);
        const QString lines = u"1,\n"_s.repeated(12);
        const QString file = h.writeChart(u"n/maidata.txt"_s,
            u"&title=t\n&lv_2=3\n&inote_2="_s + lines + u"E\n&lv_5=13\n&inote_5="_s + lines + u"E\n"_s);
        ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(file)));
        ASSERT_EQ(h.model->currentDifficultyId(), 5);

        h.model->navigateToBookmark(c.difficulty, 10);
        EXPECT_TRUE(bridge.reveals.isEmpty()) << "revealed before the next turn";
        if (c.leftBeforeTheTurn)
            h.model->selectDifficulty(5);
        EXPECT_EQ(h.model->currentDifficultyId(), c.shown);
        EXPECT_EQ(h.workspace.state().selectedDifficulty, c.shown);
        h.turn();
        EXPECT_EQ(bridge.reveals, c.reveals);
    }
}
