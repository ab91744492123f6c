/*
 * Answers the model's calls on its document session without a real one. Queries return fixed
 * values, while requests append their arguments to lists that a test inspects afterwards. Handlers
 * the model installs are kept so that a test can call them back, and normalisation options written
 * through the bridge are read back unchanged.
 */
#pragma once

#include "app/runtime/playback/ports/DocumentBridge.h"

#include <QStringList>

namespace vorlane::test {

// Records what the model installs and asks of the document session.
class RecordingBridge : public DocumentBridge {
public:
    QString documentText() const override { return {}; }
    QString currentFilePath() const override { return QStringLiteral("/session/maidata.txt"); }
    int currentDifficultyId() const override { return 0; }
    bool notifyWorkspaceChanged() override { return true; }
    QVariantList recentDocuments() override
    {
        // The same single entry comes back on each call; paths noted in added and removed do not
        // change it.
        return { QVariantMap {
            { QStringLiteral("path"), QStringLiteral("/a") }, { QStringLiteral("label"), QStringLiteral("a") } } };
    }
    void addRecentDocument(const QString& path) override { added.append(path); }
    void removeRecentDocument(const QString& path) override { removed.append(path); }
    QVariantList backupDocuments() override { return {}; }
    void restoreBackup(const QString& path) override { restored.append(path); }
    NormalizeOptions normalizeOptions() const override { return options; }
    void setNormalizeOptions(const NormalizeOptions& stored) override { options = stored; }
    bool navigateToSourcePosition(
        int startLine, int startColumn, int endLine, int endColumn, bool wholeLines, bool focus, bool reveal) override
    {
        // The flags are stored as 0 or 1 after the four positions: a call with 3, 1, 3, 5, true,
        // false, true becomes {3, 1, 3, 5, 1, 0, 1}.
        reveals.append(QList<int> { startLine, startColumn, endLine, endColumn, wholeLines, focus, reveal });
        return true;
    }
    void setSaveAsHandler(SaveAsHandler handler) override
    {
        // The handler is tested before it is moved, because the moved-from object can no longer be
        // relied on to tell a set from a clear.
        handlerCalls.append(handler ? QStringLiteral("saveAs") : QStringLiteral("saveAs cleared"));
        saveAs = std::move(handler);
    }
    void setChartTextHandler(ChartTextHandler handler) override
    {
        handlerCalls.append(handler ? QStringLiteral("chartText") : QStringLiteral("chartText cleared"));
        chartText = std::move(handler);
    }
    void setLeavePromptHandler(LeavePromptHandler handler) override
    {
        handlerCalls.append(handler ? QStringLiteral("leave") : QStringLiteral("leave cleared"));
        leave = std::move(handler);
    }
    // Goes straight to the installed handler, so the model must have set one first.
    void requestLeaveDocument(std::function<void(bool)> callback) override { leave(std::move(callback)); }
    bool applyDocumentDesignerSlots(
        const QList<QPair<int, QString>>& designers, bool unified, const QString& canonicalName) override
    {
        // The braces fill DesignerSlotsCall by position, so the order of its fields matters here.
        designerSlots.append({ designers, unified, canonicalName });
        return designerSlotsAnswer;
    }
    void syncUnifiedDesignerPreference(int mode) override { designerSyncModes.append(mode); }

    SaveAsHandler saveAs;
    ChartTextHandler chartText;
    LeavePromptHandler leave;
    QStringList added;
    // Each handler set or cleared, in order.
    QStringList handlerCalls;
    QStringList removed;
    QStringList restored;
    QList<QList<int>> reveals;
    QList<int> designerSyncModes;
    struct DesignerSlotsCall {
        QList<QPair<int, QString>> designers;
        bool unified = false;
        QString canonicalName;
    };
    QList<DesignerSlotsCall> designerSlots;
    // Reply to the next designer request; a test sets it to true to play a session that accepts
    // the change.
    bool designerSlotsAnswer = false;
    NormalizeOptions options;
};

} // namespace vorlane::test
