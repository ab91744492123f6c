#pragma once

#include "app/runtime/playback/ports/DocumentBridge.h"

#include <QStringList>

namespace vorlane::test {

// Records what the model installs and asks of the document session.
class RecordingBridge : public DocumentBridge {
public:
    QString currentChartText() const override { return {}; }
    QString currentFilePath() const override { return QStringLiteral("/session/maidata.txt"); }
    int currentDifficulty() const override { return 0; }
    bool syncWithWorkspace() override { return true; }
    QVariantList recentDocuments() override
    {
        return { QVariantMap {
            { QStringLiteral("path"), QStringLiteral("/a") }, { QStringLiteral("label"), QStringLiteral("a") } } };
    }
    void addRecentDocument(const QString& path) override { added.append(path); }
    void removeRecentDocument(const QString& path) override { removed.append(path); }
    QVariantList backupDocuments() override { return {}; }
    void restoreBackup(const QString& path) override { restored.append(path); }
    NormalizeOptions normalizeOptions() const override { return options; }
    void setNormalizeOptions(const NormalizeOptions& stored) override { options = stored; }
    void revealChartRange(
        int startLine, int startColumn, int endLine, int endColumn, bool wholeLines, bool focus, bool reveal) override
    {
        reveals.append(QList<int> { startLine, startColumn, endLine, endColumn, wholeLines, focus, reveal });
    }
    void setDocumentUiHandlerA(SaveAsHandler handler) override { saveAs = std::move(handler); }
    void setDocumentUiHandlerB(ChartTextHandler handler) override { chartText = std::move(handler); }
    void setLeaveConfirmationHandler(LeaveConfirmationHandler handler) override { leave = std::move(handler); }
    void requestLeaveDocument(std::function<void(bool)> callback) override { leave(std::move(callback)); }
    void applyDocumentDesignerSlots(const QList<QPair<int, QString>>&, bool, const QString&) override { }
    void refreshUnifiedDesignerPreference(int mode) override { designerSyncModes.append(mode); }

    SaveAsHandler saveAs;
    ChartTextHandler chartText;
    LeaveConfirmationHandler leave;
    QStringList added;
    QStringList removed;
    QStringList restored;
    QList<QList<int>> reveals;
    QList<int> designerSyncModes;
    NormalizeOptions options;
};

} // namespace vorlane::test
