#pragma once

#include <QFileInfo>
#include <QString>
#include <QUrl>
#include <QVariantList>

namespace vorlane::ui {

// Whether `path` names the existing file `openPath` names (canonical paths,
// so links and ".." parts do not matter); false when either does not exist.
inline bool namesOpenFile(const QString& path, const QString& openPath)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(openPath).canonicalFilePath();
}

// The document model's operations that the command service starts.
class DocumentCommandTarget {
public:
    virtual ~DocumentCommandTarget() = default;

    virtual QString currentFilePath() const = 0;
    virtual bool hasDocument() const = 0;
    virtual bool hasChartWorkspace() const = 0;
    // An unsaved-changes prompt is open.
    virtual bool leavePromptPending() const = 0;
    // Asks the editors for the text they still hold; false while an invalid edit is pending.
    virtual bool finishPendingEdits() = 0;
    virtual int currentDifficultyId() const = 0;

    virtual bool openFileWithDifficulty(const QUrl& fileUrl, int preferredDifficultyId) = 0;
    virtual bool openFile(const QUrl& fileUrl) = 0;
    // The open chart was asked for again: its editor comes back, nothing is reloaded.
    virtual void showCurrentDocument() = 0;
    virtual void closeDocument() = 0;
    virtual void createDocumentFromPickedAudio() = 0;
    virtual void restoreBackup(const QString& path) = 0;
    virtual bool save() = 0;
    virtual bool saveWholeDocument() = 0;
    virtual bool saveAs(const QUrl& fileUrl) = 0;
    virtual bool discardChanges() = 0;
    virtual void selectDifficulty(int difficultyId) = 0;
    virtual bool addDifficulty(int difficultyId) = 0;
    virtual bool removeDifficulty(int difficultyId) = 0;
    virtual bool applyDesignerSlots(const QVariantList& slotValues, bool unified, const QString& canonicalName) = 0;
};

} // namespace vorlane::ui
