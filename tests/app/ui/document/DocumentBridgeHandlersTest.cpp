#include "DocumentModelHarness.h"
#include "app/runtime/playback/DocumentBridge.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::test::DocumentModelHarness;

namespace {

// Records what the model installs and asks of the document session.
class RecordingBridge : public vorlane::DocumentBridge {
public:
    QString currentChartText() const override { return {}; }
    QString currentFilePath() const override { return u"/session/maidata.txt"_s; }
    int currentDifficulty() const override { return 0; }
    bool syncWithWorkspace() override { return true; }
    QVariantList recentDocuments() override { return {QVariantMap{{u"path"_s, u"/a"_s}, {u"label"_s, u"a"_s}}}; }
    void addRecentDocument(const QString& path) override { added.append(path); }
    void removeRecentDocument(const QString& path) override { removed.append(path); }
    QVariantList backupDocuments() override { return {}; }
    void restoreBackup(const QString& path) override { restored.append(path); }
    vorlane::NormalizeOptions normalizeOptions() const override { return {}; }
    void setNormalizeOptions(const vorlane::NormalizeOptions&) override {}
    void revealChartRange(int startLine, int startColumn, int endLine, int endColumn, bool wholeLines, bool focus,
        bool reveal) override
    {
        reveals.append(QList<int>{startLine, startColumn, endLine, endColumn, wholeLines, focus, reveal});
    }
    void setDocumentUiHandlerA(SaveAsHandler handler) override { saveAs = std::move(handler); }
    void setDocumentUiHandlerB(ChartTextHandler handler) override { chartText = std::move(handler); }
    void setLeaveConfirmationHandler(LeaveConfirmationHandler handler) override { leave = std::move(handler); }
    void requestLeaveDocument(std::function<void(bool)> callback) override { leave(std::move(callback)); }
    void applyDocumentDesignerSlots(const QList<QPair<int, QString>>&, bool, const QString&) override {}
    void refreshUnifiedDesignerPreference(int mode) override { designerSyncModes.append(mode); }

    SaveAsHandler saveAs;
    ChartTextHandler chartText;
    LeaveConfirmationHandler leave;
    QStringList added;
    QStringList removed;
    QStringList restored;
    QList<QList<int>> reveals;
    QList<int> designerSyncModes;
};

} // namespace

TEST(DocumentBridgeHandlers, InstalledForTheModelsLifeAndForwarded)
{
    RecordingBridge bridge;
    {
        DocumentModelHarness h;
        h.model.reset();
        h.bridgeSlot = &bridge;
        h.model = std::make_unique<vorlane::ui::DocumentModel>(
            &h.shell, &h.workspace, &h.files, nullptr, &h.requests, &h.bridgeSlot, &h.previewSlot);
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
