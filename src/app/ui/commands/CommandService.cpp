/*
 * Carries document commands from the menus to the DocumentCommandTarget, with one guarded and one
 * direct path. Commands that replace or close the document go through whenDocumentMayBeLeft, which
 * hands their action to the leave gate and runs it only after a yes. Saving, discarding and
 * difficulty commands call the target straight away and, where they return a value, give false
 * when there is no target. Asking for the file that is already open skips the gate, since nothing
 * would be left. Opening a library chart ends in announceLibraryChart, which sees to it that a
 * difficulty exists before the signal goes out.
 */
#include "app/ui/commands/CommandService.h"

#include "app/services/requests/UiRequestService.h"
#include "app/ui/commands/ChartTransformTable.h"
#include "task/LocalizedText.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

constexpr int kLibraryFallbackDifficulty = 5;

} // namespace

CommandService::CommandService(DocumentCommandTarget* document, LeaveGate leaveGate, UiRequestService* requests,
    QObject* parent, FolderOpener folderOpener)
    : QObject(parent)
    , m_document(document)
    , m_leaveGate(std::move(leaveGate))
    , m_requests(requests)
    , m_folderOpener(folderOpener ? std::move(folderOpener)
                                  : FolderOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); }))
{
}

void CommandService::whenDocumentMayBeLeft(std::function<void()> action)
{
    if (!m_leaveGate)
        return;
    // The answer may come after the service is destroyed, for instance when a prompt has to be
    // answered first. The actions capture a bare this, so the watched pointer is tested before
    // they run.
    QPointer<CommandService> self(this);
    m_leaveGate([self, action = std::move(action)](bool mayLeave) {
        if (self && mayLeave)
            action();
    });
}

bool CommandService::isCurrentDocument(const QUrl& fileUrl) const
{
    // A URL that is not a local file gives an empty path, which namesOpenFile answers with false,
    // so such a URL is never taken for the open document.
    return m_document && namesOpenFile(fileUrl.toLocalFile(), m_document->currentFilePath());
}

void CommandService::openDocument(const QUrl& fileUrl)
{
    if (!m_document)
        return;
    if (isCurrentDocument(fileUrl)) {
        m_document->showCurrentDocument();
        return;
    }
    whenDocumentMayBeLeft([this, fileUrl] { m_document->openFileWithDifficulty(fileUrl, 0); });
}

void CommandService::announceLibraryChart(int targetDifficultyId)
{
    // The current difficulty decides only whether the chart has one; the signal carries the
    // target. With difficulty 3 current and target 4, it carries 4. In a chart without any, the
    // target is ignored and the signal is sent only if the fallback could be added. Callers have
    // checked m_document.
    if (m_document->currentDifficultyId() > 0) {
        emit libraryChartOpened(targetDifficultyId);
        return;
    }
    if (m_document->addDifficulty(kLibraryFallbackDifficulty))
        emit libraryChartOpened(kLibraryFallbackDifficulty);
}

void CommandService::openLibraryChart(const QUrl& fileUrl, int preferredDifficultyId)
{
    if (!m_document)
        return;
    if (isCurrentDocument(fileUrl)) {
        // finishPendingEdits stands last because it acts on the editors; while a leave prompt is
        // open they are not asked at all.
        if (!m_document->hasChartWorkspace() || m_document->leavePromptPending() || !m_document->finishPendingEdits())
            return;
        announceLibraryChart(preferredDifficultyId > 0 ? preferredDifficultyId : m_document->currentDifficultyId());
        return;
    }
    whenDocumentMayBeLeft([this, fileUrl, preferredDifficultyId] {
        if (!m_document->openFileWithDifficulty(fileUrl, preferredDifficultyId))
            return;
        // Announces the difficulty the document ended up on after loading, which need not be the
        // preferred one.
        announceLibraryChart(m_document->currentDifficultyId());
    });
}

void CommandService::openRecentDocument(const QString& path)
{
    // Trimming serves only to detect a blank path; the path itself is used unchanged, spaces
    // included.
    if (!m_document || path.trimmed().isEmpty())
        return;
    const QUrl url = QUrl::fromLocalFile(path);
    if (isCurrentDocument(url)) {
        m_document->showCurrentDocument();
        return;
    }
    whenDocumentMayBeLeft([this, url] { m_document->openFile(url); });
}

void CommandService::closeDocument()
{
    if (!m_document || !m_document->hasDocument())
        return;
    whenDocumentMayBeLeft([this] { m_document->closeDocument(); });
}

void CommandService::newDocument()
{
    if (!m_document)
        return;
    whenDocumentMayBeLeft([this] { m_document->createDocumentFromPickedAudio(); });
}

void CommandService::restoreBackupDocument(const QString& path)
{
    if (!m_document || path.trimmed().isEmpty())
        return;
    whenDocumentMayBeLeft([this, path] { m_document->restoreBackup(path); });
}

bool CommandService::saveDocument()
{
    return m_document && m_document->save();
}

bool CommandService::saveWholeDocument()
{
    return m_document && m_document->saveWholeDocument();
}

bool CommandService::openCurrentFolder()
{
    if (!m_document || m_document->currentFilePath().isEmpty())
        return false;
    return openChartFolder(QUrl::fromLocalFile(m_document->currentFilePath()));
}

bool CommandService::openChartFolder(const QUrl& fileUrl)
{
    const QString path = fileUrl.toLocalFile();
    QString folderPath;
    if (!path.isEmpty()) {
        // Only the folder has to exist, not the chart file: for /charts/a/x.txt the folder
        // /charts/a is opened even if x.txt is gone. When the path is empty, folderPath stays
        // empty too and the toast falls back to the text without a place.
        const QDir folder = QFileInfo(path).absoluteDir();
        folderPath = folder.absolutePath();
        if (folder.exists() && m_folderOpener(QUrl::fromLocalFile(folderPath)))
            return true;
    }
    // The folder is named, so that it can be found by hand.
    if (m_requests)
        m_requests->showToast(UiRequestService::Error,
            folderPath.isEmpty() ? LocalizedText::translated("library.open_chart_folder_failed")
                                 : LocalizedText::translated("library.open_chart_folder_failed_at")
                                       .arg(QDir::toNativeSeparators(folderPath)));
    return false;
}

bool CommandService::saveDocumentAs(const QUrl& fileUrl)
{
    return m_document && m_document->saveAs(fileUrl);
}

void CommandService::discardDocumentChanges()
{
    if (m_document)
        m_document->discardChanges();
}

void CommandService::selectDifficulty(int id)
{
    if (m_document)
        m_document->selectDifficulty(id);
}

bool CommandService::addDifficulty(int id)
{
    return m_document && m_document->addDifficulty(id);
}

bool CommandService::removeDifficulty(int id)
{
    return m_document && m_document->removeDifficulty(id);
}

bool CommandService::applyDesignerSlots(const QVariantList& slotValues, bool unified, const QString& canonicalName)
{
    return m_document && m_document->applyDesignerSlots(slotValues, unified, canonicalName);
}

QStringList CommandService::shortcutCommandIds() const
{
    QStringList ids;
    // The table returns a new list by value; the loop keeps that temporary alive until it ends, so
    // the reference to each row stays valid.
    for (const ChartTransformSpec& entry : chartTransformSpecs())
        ids << entry.id;
    return ids;
}

} // namespace vorlane::ui
