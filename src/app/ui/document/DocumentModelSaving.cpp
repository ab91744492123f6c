// Writing the chart to its file, and the questions asked when another program
// or window changed that file since the document read or wrote it, or when its
// folder is gone since.
#include "app/ui/document/DocumentModel.h"

#include "app/services/requests/UiRequestService.h"
#include "app/services/workspace/ChartWorkspace.h"
#include "app/ui/document/ChartDialogDirectories.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vorlane::ui {
// Returning false does not always mean failure: when a question is put to the user, the write is
// still undecided and the continuation travels with the question. A caller that needs the final
// outcome must take it from the continuation, which otherwise runs here before the method returns.
bool DocumentModel::saveChart(const ChartSave& save, BoolContinuation continuation, ChangedChartFile changed)
{
    const SaveOutcome outcome = writeChart(save, changed);
    if (outcome == SaveOutcome::ChangedOnDisk) {
        askAboutChangedFile(save, std::move(continuation));
        return false;
    }
    if (outcome == SaveOutcome::FolderMissing) {
        askAboutMissingFolder(save, std::move(continuation));
        return false;
    }
    if (continuation)
        continuation(outcome == SaveOutcome::Saved);
    return outcome == SaveOutcome::Saved;
}

DocumentModel::SaveOutcome DocumentModel::writeChart(const ChartSave& save, ChangedChartFile changed)
{
    if (!m_fileService)
        return SaveOutcome::Failed;
    // Read before the service call, so that FlagBeforeSave passes on the old value even if the
    // flag changes during the save.
    const bool flagBefore = m_unifiedDesignerEnabled;
    // Brackets the service call alone and is cleared before the first early return, so that no
    // outcome leaves it set.
    m_editInProgress = true;
    const WorkspaceSaveResult result = save.target.isEmpty() ? m_fileService->save(save.scope, changed)
                                                             : m_fileService->saveAs(save.target, save.scope, changed);
    m_editInProgress = false;
    // Both codes are looked at before result.ok, because they lead to a question in saveChart and
    // must not go through reportSaveFailure.
    if (result.code == u"changed_on_disk")
        return SaveOutcome::ChangedOnDisk;
    if (result.code == u"folder_missing")
        return SaveOutcome::FolderMissing;
    if (!result.ok) {
        reportSaveFailure(result);
        return SaveOutcome::Failed;
    }
    // A successful write lifts the hold that handleChangedFileAnswer sets when an automatic save
    // is cancelled.
    m_commitHeld = false;
    switch (save.preference) {
    case SavePreference::None:
        afterSave(false, false);
        break;
    case SavePreference::FlagBeforeSave:
        afterSave(true, flagBefore);
        break;
    case SavePreference::WorkspaceFlag:
        afterSave(true, m_workspace ? m_workspace->unifiedDesignerEnabled() : flagBefore);
        break;
    // Here the flag is stored before afterSave, in FlagAfterSave only after it. Both read
    // currentFilePath() once the service call has succeeded.
    case SavePreference::SaveAs:
        storeUnifiedDesignerFlag(currentFilePath(), m_unifiedDesignerEnabled);
        afterSave(false, false);
        break;
    case SavePreference::FlagAfterSave:
        afterSave(false, false);
        storeUnifiedDesignerFlag(currentFilePath(), m_unifiedDesignerEnabled);
        break;
    }
    return SaveOutcome::Saved;
}

// Gate shared by both questions. On true the path is filled in and the pending mark is set, to be
// cleared by handleChangedFileAnswer. On false the continuation has already been given its answer,
// so the caller must return without calling it again.
bool DocumentModel::beginSaveQuestion(const ChartSave& save, const BoolContinuation& continuation, QString* path)
{
    // One question at a time; without a shell to ask, nothing is written.
    if (!m_uiRequests || !m_workspace || m_changedFilePromptPending) {
        if (continuation)
            continuation(false);
        return false;
    }
    m_changedFilePromptPending = true;
    // Keeps the timer from firing while the question is open; the overwrite and recreate answers
    // schedule it again.
    m_commitTimer.stop();
    *path = save.target.isEmpty() ? m_workspace->state().filePath : save.target;
    return true;
}

void DocumentModel::askAboutChangedFile(const ChartSave& save, BoolContinuation continuation)
{
    QString path;
    if (!beginSaveQuestion(save, continuation, &path))
        return;
    const bool unsaved = m_workspace->state().dirty;
    LocalizedText text = LocalizedText::translated("document.changed_on_disk.message")
                             .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    QVariantList choices { UiRequestService::choiceEntry(u"overwrite"_s, "action.overwrite", u"destructive"_s),
        UiRequestService::choiceEntry(u"save_as"_s, "action.save_as", u"accept"_s) };
    // Reloading drops nothing only while every edit is saved.
    if (!unsaved) {
        text = text + u"\n\n"_s + LocalizedText::translated("document.changed_on_disk.reload_hint");
        choices.append(UiRequestService::choiceEntry(u"reload"_s, "action.reload", u"accept"_s));
    }
    choices.append(UiRequestService::choiceEntry(u"cancel"_s, "action.cancel", u"reject"_s));
    // Remembers which chart the question is about; the answer is compared with the value current
    // by then.
    const quint64 generation = m_replacementGeneration;
    // The lambda holds its own copies of save and continuation, as the objects referred to here
    // may be gone when the answer comes.
    m_uiRequests->requestChoice(LocalizedText::translated("document.changed_on_disk.title"), text, choices, u"cancel"_s,
        [this, save, generation, continuation](
            const QString& id) { handleChangedFileAnswer(id, save, generation, continuation); });
}

// Runs like askAboutChangedFile, but names the folder, not the file: for /charts/a/song.txt the
// text shows /charts/a. Reloading is not among the choices.
void DocumentModel::askAboutMissingFolder(const ChartSave& save, BoolContinuation continuation)
{
    QString path;
    if (!beginSaveQuestion(save, continuation, &path))
        return;
    const LocalizedText text = LocalizedText::translated("document.folder_missing.message")
                                   .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    const QVariantList choices { UiRequestService::choiceEntry(u"save_as"_s, "action.save_as", u"accept"_s),
        UiRequestService::choiceEntry(u"recreate"_s, "action.recreate_folder", u"accept"_s),
        UiRequestService::choiceEntry(u"cancel"_s, "action.cancel", u"reject"_s) };
    const quint64 generation = m_replacementGeneration;
    m_uiRequests->requestChoice(LocalizedText::translated("document.folder_missing.title"), text, choices, u"cancel"_s,
        [this, save, generation, continuation](
            const QString& id) { handleChangedFileAnswer(id, save, generation, continuation); });
}

// Takes the answers of both questions. Each branch either calls the continuation or passes it on
// to saveChart or requestSaveAsPath, so a new branch has to do one of the two.
void DocumentModel::handleChangedFileAnswer(
    const QString& choiceId, const ChartSave& save, quint64 generation, const BoolContinuation& continuation)
{
    // Cleared first, because the saveChart call below may have to ask again and beginSaveQuestion
    // refuses while the mark is set.
    m_changedFilePromptPending = false;
    const auto answer = [&continuation](bool value) {
        if (continuation)
            continuation(value);
    };
    // An answer about a chart that is no longer open changes nothing.
    const bool stale = generation != m_replacementGeneration || !m_workspace || !m_fileService;
    // Turning a stale answer into a cancel also protects the reload test below, which uses
    // m_workspace without checking it for null.
    const QString chosen = stale ? u"cancel"_s : choiceId;
    if (chosen == u"overwrite" || chosen == u"recreate") {
        if (finishPendingEdits()) {
            // The folder made again may hold a file changed meanwhile: that is asked about in turn.
            saveChart(save, continuation,
                chosen == u"overwrite" ? ChangedChartFile::Overwrite : ChangedChartFile::RecreateFolder);
        } else {
            answer(false);
        }
        // Needed whether or not the write took place, since beginSaveQuestion stopped the timer.
        scheduleCommit();
    } else if (chosen == u"save_as") {
        requestSaveAsPath(save.scope, continuation);
    } else if (chosen == u"reload" && !m_workspace->state().dirty) {
        const ChartWorkspaceState state = m_workspace->state();
        openChartFile(QUrl::fromLocalFile(state.filePath), int(state.origin), state.selectedDifficulty);
        // The continuation waits for a save, and reloading has written nothing, so it gets false.
        answer(false);
    } else {
        // The user keeps the file as it is on disk; the edits stay in the window.
        if (save.automatic && !stale)
            m_commitHeld = true;
        // A cancel, a stale answer and a reload turned down because edits were made since the
        // question all end here.
        answer(false);
    }
}

} // namespace vorlane::ui
