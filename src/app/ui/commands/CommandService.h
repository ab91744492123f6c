#pragma once

#include "app/ui/commands/DocumentCommandTarget.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <functional>

namespace vorlane {
class UiRequestService;
}

namespace vorlane::ui {

// Document commands of the menus, shortcuts and chart library. Commands that
// replace or close the document run only once the document session says it
// may be left. Everything it holds is borrowed.
class CommandService : public QObject {
    Q_OBJECT

public:
    // Asks the document session whether the document may be left and calls the
    // continuation with the answer; returns false (and never calls it) while
    // no document session is published.
    using LeaveGate = std::function<bool(std::function<void(bool mayLeave)>)>;
    // Opens a folder URL in the system file browser; true when the request was taken.
    using FolderOpener = std::function<bool(const QUrl& folderUrl)>;

    CommandService(DocumentCommandTarget* document, LeaveGate leaveGate, UiRequestService* requests,
        QObject* parent = nullptr, FolderOpener folderOpener = {});

    Q_INVOKABLE void openDocument(const QUrl& fileUrl);
    Q_INVOKABLE void openLibraryChart(const QUrl& fileUrl, int preferredDifficultyId);
    Q_INVOKABLE void openRecentDocument(const QString& path);
    Q_INVOKABLE void closeDocument();
    Q_INVOKABLE void newDocument();
    Q_INVOKABLE void restoreBackupDocument(const QString& path);
    Q_INVOKABLE bool saveDocument();
    Q_INVOKABLE bool saveWholeDocument();
    Q_INVOKABLE bool openCurrentFolder();
    Q_INVOKABLE bool openChartFolder(const QUrl& fileUrl);
    Q_INVOKABLE bool saveDocumentAs(const QUrl& fileUrl);
    Q_INVOKABLE void discardDocumentChanges();
    Q_INVOKABLE void selectDifficulty(int id);
    Q_INVOKABLE bool addDifficulty(int id);
    Q_INVOKABLE bool removeDifficulty(int id);
    Q_INVOKABLE bool applyDesignerSlots(const QVariantList& slotValues, bool unified, const QString& canonicalName);
    Q_INVOKABLE QStringList shortcutCommandIds() const;

signals:
    void libraryChartOpened(int difficultyId);

private:
    void whenDocumentMayBeLeft(std::function<void()> action);
    bool isCurrentDocument(const QUrl& fileUrl) const;
    // Emits libraryChartOpened for the current difficulty, adding difficulty 5
    // to a chart that has none.
    void announceLibraryChart(int targetDifficultyId);

    DocumentCommandTarget* m_document;
    LeaveGate m_leaveGate;
    QPointer<UiRequestService> m_requests;
    FolderOpener m_folderOpener;
};

} // namespace vorlane::ui
