#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

#include <functional>

namespace vorlane {

// The stored whole-chart normalisation choices, as the normalisation dialog
// reads and writes them.
struct NormalizeOptions {
    bool valid = true;
    bool reduceTo384Grid = false;
    bool splitEveryFourMeasures = true;
    int sectionMeasureCount = 4;
    int syntax = 0; // 0 segment preserving, 1 compact single line

    friend bool operator==(const NormalizeOptions&, const NormalizeOptions&) = default;
};

// The document session as the document model and the page host reach it.
class DocumentBridge {
public:
    using SaveAsHandler = std::function<bool(const QString& path)>;
    using ChartTextHandler = std::function<bool(const QString& text)>;
    using LeavePromptHandler = std::function<void(std::function<void(bool mayLeave)>)>;

    virtual ~DocumentBridge() = default;

    virtual QString documentText() const = 0;
    virtual QString currentFilePath() const = 0;
    virtual int currentDifficultyId() const = 0;
    virtual bool notifyWorkspaceChanged() = 0;
    // Maps with "path" and "label"; entries whose file is gone are pruned.
    virtual QVariantList recentDocuments() = 0;
    virtual void addRecentDocument(const QString& path) = 0;
    virtual void removeRecentDocument(const QString& path) = 0;
    virtual QVariantList backupDocuments() = 0;
    virtual void restoreBackup(const QString& path) = 0;
    virtual NormalizeOptions normalizeOptions() const = 0;
    virtual void setNormalizeOptions(const NormalizeOptions& options) = 0;
    // True when the editor accepted the navigation.
    virtual bool navigateToSourcePosition(
        int startLine, int startColumn, int endLine, int endColumn, bool wholeLines, bool focus, bool reveal)
        = 0;
    virtual void setSaveAsHandler(SaveAsHandler handler) = 0;
    virtual void setChartTextHandler(ChartTextHandler handler) = 0;
    virtual void setLeavePromptHandler(LeavePromptHandler handler) = 0;
    // Writes the autosave snapshot, then answers with the installed handler's verdict.
    virtual void requestLeaveDocument(std::function<void(bool mayLeave)> callback) = 0;
    // True when a name or the unified mode changed.
    virtual bool applyDocumentDesignerSlots(
        const QList<QPair<int, QString>>& designers, bool unified, const QString& canonicalName)
        = 0;
    virtual void syncUnifiedDesignerPreference(int mode) = 0;
};

} // namespace vorlane
