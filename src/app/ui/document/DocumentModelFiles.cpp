// Opening, saving and leaving a chart; the chart file dialogs' start folders.
#include "app/ui/document/DocumentModel.h"

#include "app/runtime/playback/ports/DocumentBridge.h"
#include "app/services/requests/UiRequestService.h"
#include "app/services/workspace/ChartFileReading.h"
#include "app/services/workspace/ChartFolderLayout.h"
#include "app/services/workspace/ChartWorkspace.h"
#include "app/ui/document/ChartDialogDirectories.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/tools/FileDialogDirectory.h"
#include "common/FileWriteErrorText.h"
#include "common/Logging.h"
#include "core/chart/parser/document/DifficultyNames.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QStandardPaths>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace vorlane::ui {
namespace {

QString pathOfUrl(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

// The file an open that failed was about: a folder that bears a chart file's
// name itself, else the chart file the open looked for.
QString failedChartPath(const WorkspaceSaveResult& result, const QString& requestedPath)
{
    const QFileInfo requested(requestedPath);
    // This test comes first because a folder whose name ends like a chart file is itself what the
    // user has to be told about, whatever path the result carries.
    if (requested.isDir() && chartFileSuffixes().contains(requested.suffix().toLower()))
        return requestedPath;
    // An empty result path falls back to the requested one, so the message still has a name to
    // show.
    return result.path.isEmpty() ? requestedPath : result.path;
}

// The reason an open failed, for the line under "The chart file could not be
// opened."; a folder given without a chart, or found where the chart file
// should be, is named as such.
LocalizedText openFailureReason(const WorkspaceSaveResult& result, const QString& requestedPath)
{
    const QFileInfo chartFile(failedChartPath(result, requestedPath));
    // The folder test goes before the read failure: for a folder, the system error of a failed
    // read would say less than the plain fact.
    if (chartFile.isDir())
        return LocalizedText::translated("document.open_failed.is_folder").arg(chartFile.fileName());
    // Here the user gave a folder and the chart looked for was not found. The name shown is that
    // of the chart file when the result carries its path.
    if (result.readFailure == ChartReadFailure::NotFound && QFileInfo(requestedPath).isDir())
        return LocalizedText::translated("document.open_failed.no_chart_in_folder").arg(chartFile.fileName());
    return chartReadFailureReason(result.readFailure, result.fileSize, result.systemError, result.invalidByteOffset);
}

// Builds the error answer of a preview request: a null value, and an error object in which the
// code also serves as the message. It is marked as not retryable, so a caller has to start over
// with a fresh request.
net::NetTaskResult failure(const QString& code)
{
    return {QJsonValue::Null, QJsonObject{{u"code"_s, code}, {u"message"_s, code}, {u"retryable"_s, false}}, false};
}

// The open's one line about its chart's findings, when it has any; an open
// succeeds with an empty error code.
void logOpenDiagnostics(const QString& path, qsizetype count)
{
    if (count > 0)
        logging::writeLogLine(logging::LogChannel::Runtime, u"editor/document_open"_s,
            u"reason=open_file issues=%1 path=%2 error="_s.arg(count).arg(path));
}

} // namespace

// Tells whether a request was made against the chart as it stands now: same workspace, same open,
// same revision. A key missing from the request reads as undefined and does not equal a value that
// the state holds, so an incomplete request counts as stale.
bool DocumentModel::matchesDocumentState(const QJsonObject& request)
{
    const QJsonObject state = documentStateJson();
    return request.value(u"expectedWorkspaceId"_s) == state.value(u"workspaceId"_s)
        && request.value(u"expectedDocumentOpenGeneration"_s) == state.value(u"documentOpenGeneration"_s)
        && request.value(u"expectedRevision"_s) == state.value(u"revision"_s);
}

// Opens a downloaded chart as a preview after asking to leave the current one. The result goes to
// the reply, which may be called before this method returns or much later, once a prompt is
// answered. The returned function cancels by answering job.cancelled.
std::function<void()> DocumentModel::beginChartSharingPreviewOpen(
    const QString& localPath, const QJsonObject& request, std::function<void(net::NetTaskResult)> reply)
{
    using Reply = std::function<void(net::NetTaskResult)>;
    // Shared by the continuation and the cancel action: whichever answers first takes it.
    const auto holder = std::make_shared<Reply>(std::move(reply));
    // The callback is taken out of the holder before it runs, so a second answer finds it empty
    // and does nothing, even when it comes from inside the callback itself.
    const auto answer = [holder](net::NetTaskResult result) {
        Reply callback = std::exchange(*holder, Reply());
        if (callback)
            callback(std::move(result));
    };
    // The full check, revision included, is made before the user is asked anything. The request is
    // answered here already, so the cancel action handed back has nothing to do.
    if (!m_workspace || !matchesDocumentState(request)) {
        answer(failure(u"document.stale"_s));
        return [] {};
    }
    requestLeave([this, localPath, request, answer](bool mayLeave) {
        if (!mayLeave) {
            answer(failure(u"job.cancelled"_s));
            return;
        }
        // The prompt may have stayed open for a long time, so the state is read again. The
        // revision is not compared this time, because leaving can itself save, discard or finish
        // edits; a chart that is still dirty is refused instead, so unsaved work is not replaced.
        const QJsonObject state = documentStateJson();
        if (request.value(u"expectedWorkspaceId"_s) != state.value(u"workspaceId"_s)
            || request.value(u"expectedDocumentOpenGeneration"_s) != state.value(u"documentOpenGeneration"_s)
            || (m_workspace && m_workspace->state().dirty)) {
            answer(failure(u"document.stale"_s));
            return;
        }
        // A failed open has already shown its own notice through openChartFile; the requester gets
        // just the short code.
        if (!openChartFile(QUrl::fromLocalFile(localPath), int(ChartDocumentOrigin::NetPreview), 0)) {
            answer(failure(u"file.read_failed"_s));
            return;
        }
        // The document state is read after the open, so the requester receives the ids of the
        // preview and not those of the chart it replaced.
        answer({QJsonObject{{u"previewRef"_s, request.value(u"previewRef"_s)}, {u"document"_s, documentStateJson()}},
            QJsonObject(), false});
    });
    return [answer] { answer(failure(u"job.cancelled"_s)); };
}

QStringList DocumentModel::openFileNameFilters() const
{
    return {LocalizedText::translated("qml.simai_files_txt_simai").toString()};
}

// Opens a chart, or the chart that belongs to an audio file. For song/track.mp3 the chart is
// song/maidata.txt: it is opened when it exists, otherwise a new one is started from the audio.
bool DocumentModel::openFile(const QUrl& fileUrl)
{
    const QString path = pathOfUrl(fileUrl);
    const QFileInfo info(path);
    if (info.isFile() && trackAudioSuffixes().contains(info.suffix().toLower())) {
        const QString chart = QDir(info.absolutePath()).filePath(u"maidata.txt"_s);
        if (!QFileInfo::exists(chart)) {
            // True when the new chart was opened at once; prompts answer later.
            const quint64 before = m_replacementGeneration;
            createChartForAudio(info.absoluteFilePath(), false);
            // createChartForAudio gives no result here, so the replacement counter is compared: 4
            // before and 5 after means that a chart was opened during the call. An unchanged
            // counter gives false even though a prompt may still lead to a new chart.
            return m_replacementGeneration != before;
        }
        return openChartFile(QUrl::fromLocalFile(chart), 0, 0);
    }
    return openChartFile(fileUrl, 0, 0);
}

// Asks the views to show the chart already open, without reading it again. While a leave prompt is
// open nothing is emitted, so the view does not change under the question.
void DocumentModel::showCurrentDocument()
{
    if (hasDocument() && !leavePromptPending())
        emit currentDocumentShown(currentDifficultyId());
}

bool DocumentModel::openFileWithDifficulty(const QUrl& fileUrl, int preferredDifficultyId)
{
    return openChartFile(fileUrl, 0, preferredDifficultyId);
}

// The common path of the open methods here. It does not ask about unsaved changes; callers that
// could lose work go through requestLeave first. On failure it shows the reason, returns false and
// leaves the replacement counter alone, so answers still awaited for the old chart stay valid.
bool DocumentModel::openChartFile(const QUrl& fileUrl, int origin, int preferredDifficulty)
{
    const QString path = pathOfUrl(fileUrl);
    if (!m_fileService)
        return false;
    // Raised just for the openChart call and lowered before the result is looked at, so neither a
    // notice nor a change signal below goes out with the flag still set.
    m_editInProgress = true;
    // The diagnostics only make a log line: the check of a long chart runs off
    // this thread, and the line is written from there.
    const WorkspaceSaveResult result = m_fileService->openChart(path, ChartDocumentOrigin(origin), preferredDifficulty,
        [path](const QList<WorkspaceDiagnostic>& diagnostics) { logOpenDiagnostics(path, diagnostics.size()); });
    m_editInProgress = false;
    if (!result.ok) {
        if (m_uiRequests) {
            // An unsupported file type gets one sentence with the path. Other failures get three
            // lines: the general sentence, the reason, and the path the failure was about, which
            // can differ from the requested one when a folder was given.
            const LocalizedText text = result.code == u"unsupported_file_type"
                ? LocalizedText::translated("document.unsupported_file_type") + QDir::toNativeSeparators(path)
                : LocalizedText::translated("document.cannot_open_chart") + u"\n"_s + openFailureReason(result, path)
                    + u"\n"_s
                    + LocalizedText::translated("document.open_failed.path")
                          .arg(QDir::toNativeSeparators(failedChartPath(result, path)));
            notice(UiRequestService::Error, LocalizedText::translated("document.open_failed"), text);
        }
        return false;
    }
    // Mode 0: the unified-designer mode comes back from the chart's own preference.
    if (DocumentBridge* host = bridge())
        host->syncUnifiedDesignerPreference(0);
    // Without a workspace there is no state to publish, yet the open itself succeeded, so the
    // caller still gets true.
    if (!m_workspace)
        return true;
    takeUnifiedFlag();
    scheduleCommit();
    // Extra text not yet applied belongs to the chart just replaced. Kept, it would block
    // commitPendingChanges for the new chart and could end up in the wrong file.
    clearPendingExtraText();
    m_commitHeld = false;
    // Dialog callbacks remember this number and drop their answer when it has moved on. It is
    // raised before the change is published, so a listener that starts a new dialog already gets
    // the new number.
    ++m_replacementGeneration;
    takeUnifiedFlag();
    publishDocumentChange(DocumentReplacedChange);
    emit documentReplaced();
    return true;
}

// Brings the model and its views up to date after a save. The flag value from before the save is
// passed in, so the stored preference does not depend on what the save did to the flag.
void DocumentModel::afterSave(bool writePreference, bool flagBefore)
{
    // Stored before takeUnifiedFlag runs below, and under the path the chart has at this point.
    if (writePreference)
        storeUnifiedDesignerFlag(currentFilePath(), flagBefore);
    if (!m_workspace)
        return;
    takeUnifiedFlag();
    refreshDocumentState();
    // Not forced: an ordinary save, with the same path and video field, costs no folder scan,
    // while a chart that now has another path gets its cover and video looked up again.
    refreshMediaPaths(false);
    emit documentTitleChanged();
    emit currentFilePathChanged();
    emit dirtyChanged();
    emit dirtyEditorKeysChanged();
    emit syntaxIssuesChanged();
    emit documentStateChanged();
}

// Saves one scope with an empty target path, as saveOrRequestPath does for a chart that has a
// local file of its own. The preference is written from the flag as it was before the save, or not
// at all.
bool DocumentModel::runScopedSave(int scope, bool writePreference)
{
    return saveChart({ scope, {}, writePreference ? SavePreference::FlagBeforeSave : SavePreference::None }, {});
}

// Saves what the user is working on. Pending edits are finished first; if that fails nothing is
// written and the answer is false.
bool DocumentModel::save()
{
    if (!hasDocument() || !finishPendingEdits())
        return false;
    // A preview is not saved in place but sent on to the save-as dialog. The true returned here
    // means that the request was passed on, not that a file has been written.
    if (m_workspace->state().origin == ChartDocumentOrigin::NetPreview) {
        saveOrRequestPath(0, {});
        return true;
    }
    if (!m_fileService)
        return false;
    const int selected = m_workspace->state().selectedDifficulty;
    // The whole source editor wins over the selected difficulty. With difficulty 4 selected and
    // that editor inactive the scope is 4; with the editor active, or with no selection (0), it is
    // -1. This differs from the 0 that saveWholeDocument passes.
    const int scope = m_wholeSourceEditorActive ? -1 : (selected > 0 ? selected : -1);
    return runScopedSave(scope, true);
}

// Saves a single difficulty and leaves the unified-designer preference alone, unlike save and
// saveWholeDocument. A preview cannot be saved in part, so its whole chart goes to save-as with
// scope 0.
bool DocumentModel::saveDifficultySection(int difficultyId)
{
    if (!hasDocument() || !m_fileService || !finishPendingEdits())
        return false;
    if (m_workspace->state().origin == ChartDocumentOrigin::NetPreview) {
        saveOrRequestPath(0, {});
        return true;
    }
    return runScopedSave(difficultyId, false);
}

// Like save, but with scope 0 whatever is selected or being edited.
bool DocumentModel::saveWholeDocument()
{
    if (!hasDocument() || !finishPendingEdits())
        return false;
    if (m_workspace->state().origin == ChartDocumentOrigin::NetPreview) {
        saveOrRequestPath(0, {});
        return true;
    }
    if (!m_fileService)
        return false;
    return runScopedSave(0, true);
}

// Saves the whole chart to a given place. The path is trimmed just for the test against blank
// input and is then used as given.
bool DocumentModel::saveAs(const QUrl& fileUrl)
{
    const QString path = pathOfUrl(fileUrl);
    // finishPendingEdits stands last in the chain, so a call refused for another reason does not
    // touch the edits.
    if (!hasDocument() || !m_fileService || path.trimmed().isEmpty() || !finishPendingEdits())
        return false;
    return saveChart({ 0, path, SavePreference::FlagAfterSave }, {});
}

// The same as saveAs for a plain path, except that no unified-designer preference is stored.
bool DocumentModel::saveToPath(const QString& path)
{
    if (!hasDocument() || !m_fileService || path.trimmed().isEmpty() || !finishPendingEdits())
        return false;
    return saveChart({ 0, path, SavePreference::None }, {});
}

// Saves in place when the chart has a local file of its own, and otherwise asks for a path. The
// continuation hears false on each early exit, so a prompt waiting for it can close.
void DocumentModel::saveOrRequestPath(int scope, BoolContinuation continuation)
{
    // Holds the continuation by reference, so it may be used just during this call and before the
    // continuation is moved on below.
    const auto answer = [&continuation](bool value) {
        if (continuation)
            continuation(value);
    };
    if (!hasDocument() || !finishPendingEdits() || !m_fileService || !m_workspace) {
        answer(false);
        return;
    }
    const ChartWorkspaceState state = m_workspace->state();
    // Having a path is not enough: a preview may have one too, and it must not be written over as
    // if it were the user's own file.
    if (!state.filePath.isEmpty() && state.origin == ChartDocumentOrigin::LocalFile) {
        saveChart({ scope, {}, SavePreference::FlagBeforeSave }, std::move(continuation));
        return;
    }
    requestSaveAsPath(scope, std::move(continuation));
}

// Asks for a new path even when the chart already has one, and saves the whole chart there.
void DocumentModel::chooseSaveAsPath()
{
    if (hasDocument() && finishPendingEdits() && m_fileService && m_workspace)
        requestSaveAsPath(0, {});
}

void DocumentModel::chooseChartToOpen()
{
    if (!m_uiRequests)
        return;
    FileRequest request;
    request.title = LocalizedText::translated("action.open");
    request.startPath = fileDialogLocation(false).value(u"folder"_s).toUrl().toLocalFile();
    request.nameFilters = { LocalizedText::translated("qml.simai_files_txt_simai") };
    m_uiRequests->requestFile(request, [this](const QString& path) {
        // An empty path means that nothing was picked.
        if (path.isEmpty())
            return;
        // Picking the chart that is already open just brings it to the front, with no reload that
        // would drop unsaved edits and no leave prompt.
        if (namesOpenFile(path, currentFilePath())) {
            showCurrentDocument();
            return;
        }
        // The leave question comes after the pick, so closing the file dialog costs the user no
        // decision about unsaved changes.
        requestLeave([this, path](bool mayLeave) {
            if (mayLeave)
                openFile(QUrl::fromLocalFile(path));
        });
    });
}

// Shows the save-as dialog and returns at once; handleSaveAsPath goes on when the path arrives.
void DocumentModel::requestSaveAsPath(int scope, BoolContinuation continuation)
{
    const auto answer = [&continuation](bool value) {
        if (continuation)
            continuation(value);
    };
    if (!m_uiRequests) {
        answer(false);
        return;
    }
    FileRequest request;
    request.title = LocalizedText::translated("action.save_as");
    request.startPath = fileDialogLocation(true).value(u"file"_s).toUrl().toLocalFile();
    request.nameFilters = {
        LocalizedText::translated("qml.simai_files_txt_simai"), LocalizedText::translated("qml.all_files_2")};
    request.saveMode = true;
    // Remembered so that a path picked for this chart is not used for another one opened while the
    // dialog was up.
    const quint64 generation = m_replacementGeneration;
    m_uiRequests->requestFile(request, [this, scope, generation, continuation](const QString& path) {
        handleSaveAsPath(path, scope, generation, continuation);
    });
}

void DocumentModel::handleSaveAsPath(
    const QString& path, int scope, quint64 generation, const BoolContinuation& continuation)
{
    const auto answer = [&continuation](bool value) {
        if (continuation)
            continuation(value);
    };
    // Edits are finished again because the answer can come long after the first time. A closed
    // dialog arrives as an empty path and answers false, which lets a waiting leave prompt end as
    // not left.
    if (generation != m_replacementGeneration || path.trimmed().isEmpty() || !finishPendingEdits()
        || !m_fileService) {
        answer(false);
        return;
    }
    saveChart({ scope, path, SavePreference::SaveAs }, continuation);
}

// Writes changes that are due for a background commit. True means that nothing stands in the way,
// not that something was written; false means that text is still pending or the save failed.
bool DocumentModel::commitPendingChanges()
{
    m_commitTimer.stop();
    // Tests for null and not for empty: a user who cleared the whole field leaves an empty but
    // non-null string, and that still counts as pending.
    if (!m_pendingExtraText.isNull())
        return false;
    if (!m_workspace)
        return true;
    const ChartWorkspaceState state = m_workspace->state();
    // While a prompt is open or commits are held, the file is left as it is, since writing could
    // settle a question the user has not answered yet. A preview is not committed at all.
    if (state.origin == ChartDocumentOrigin::NetPreview || m_leavePromptPending || m_changedFilePromptPending
        || m_commitHeld)
        return true;
    if (!m_workspace->hasUnsavedCommitChanges() || state.filePath.isEmpty())
        return true;
    if (!m_fileService) {
        // An empty result has no path, which selects the general message in reportSaveFailure.
        reportSaveFailure({});
        return false;
    }
    return saveChart({ ChartWorkspace::MetadataCommitScope, {}, SavePreference::WorkspaceFlag, true }, {});
}

// Turns a failed save into a notice. The more the result knows the more is said: no path gives a
// general sentence, a path gives the file name, the system's reason and the full location.
void DocumentModel::reportSaveFailure(const WorkspaceSaveResult& result)
{
    if (!m_uiRequests)
        return;
    const LocalizedText title = LocalizedText::translated("document.save_failed");
    if (result.path.isEmpty()) {
        notice(UiRequestService::Error, title, LocalizedText::translated("document.cannot_write_chart"));
        return;
    }
    // The chart's folder could not be made: `path` is the folder, or what holds its name.
    if (result.code == u"mkpath_failed" && result.systemError == ENOTDIR) {
        notice(UiRequestService::Error, title,
            LocalizedText::translated("document.save_failed.not_a_folder").arg(QFileInfo(result.path).fileName()),
            QDir::toNativeSeparators(result.path));
        return;
    }
    notice(UiRequestService::Error, title,
        fileWriteErrorText(QFileInfo(result.path).fileName(), result.fileError, result.errorString, result.systemError),
        QDir::toNativeSeparators(result.path));
}

// Asks about unsaved changes before the whole chart (id 0) or one difficulty is left. The
// continuation gets true when leaving is fine and false otherwise, at once or after the answer.
void DocumentModel::confirmUnsavedChanges(int difficultyId, BoolContinuation continuation)
{
    // One prompt at a time. This exit does not go through promptClosed, because the pending flag
    // belongs to the prompt already open and clearing it would let a second one in.
    if (m_leavePromptPending || !m_workspace) {
        if (continuation)
            continuation(false);
        return;
    }
    m_leavePromptPending = true;
    // A commit firing now would write the file while the user is being asked about it. From here
    // on each way out goes through promptClosed, which schedules the commit again.
    m_commitTimer.stop();
    if (!finishPendingEdits()) {
        promptClosed(false, continuation);
        return;
    }
    // Read after the edits were finished, so the dirty flag and the revision include the last
    // keystrokes.
    const ChartWorkspaceState state = m_workspace->state();
    bool changes = false;
    if (difficultyId == 0) {
        changes = state.dirty;
    } else {
        if (!m_workspace->document().difficulty(difficultyId)) {
            promptClosed(false, continuation);
            return;
        }
        // Just this difficulty counts. If 4 was changed and 5 is being closed, there is no prompt
        // and the answer is true.
        changes = state.changedDifficultyIds.contains(difficultyId);
    }
    if (!changes) {
        promptClosed(true, continuation);
        return;
    }
    // There are changes but no way to ask about them, so leaving is refused and nothing is lost.
    if (!m_uiRequests) {
        promptClosed(false, continuation);
        return;
    }
    const bool whole = difficultyId == 0;
    const LocalizedText title = LocalizedText::translated(
        whole ? "dialog.unsaved_changes.title" : "dialog.unsaved_tab_changes.title");
    const LocalizedText text = whole ? LocalizedText::translated("dialog.unsaved_changes.message")
                                     : LocalizedText::translated("dialog.unsaved_tab_changes.message")
                                           .arg(simai::difficultyDisplayName(difficultyId));
    const QVariantList choices = { UiRequestService::choiceEntry(u"save"_s, "action.save", u"accept"_s),
        UiRequestService::choiceEntry(u"discard"_s, "action.discard", u"destructive"_s),
        UiRequestService::choiceEntry(u"cancel"_s, "action.cancel", u"reject"_s) };
    // Both numbers are checked against the answer: the generation notices another chart, the
    // revision notices edits made to the same chart while the question was up.
    const quint64 generation = m_replacementGeneration;
    const quint64 revision = state.revision;
    m_uiRequests->requestChoice(
        title, text, choices, u"cancel"_s, [this, difficultyId, generation, revision, continuation](const QString& id) {
            handleUnsavedAnswer(id, difficultyId, generation, revision, continuation);
        });
}

void DocumentModel::handleUnsavedAnswer(
    const QString& choice, int difficultyId, quint64 generation, quint64 revision, BoolContinuation continuation)
{
    // An answer given for an older state is turned into a cancel, so a late discard does not throw
    // away changes the question did not cover.
    const bool stale = generation != m_replacementGeneration || !m_workspace
        || m_workspace->state().revision != revision;
    const QString answer = stale ? u"cancel"_s : choice;
    if (answer == u"save") {
        // The prompt stays pending until the save has ended, including a save-as dialog it may
        // open. A failed or abandoned save gives false, and the chart is not left.
        saveOrRequestPath(
            difficultyId, [this, continuation](bool saved) { promptClosed(saved, continuation); });
    } else if (answer == u"discard") {
        // Stays false for an id outside 0 to 7 and for a discard that did not take effect; the
        // caller then keeps the chart.
        bool result = false;
        if (difficultyId == 0)
            result = discardChanges();
        else if (difficultyId >= 1 && difficultyId <= 7)
            result = revertDifficultyChart(difficultyId);
        promptClosed(result, continuation);
    } else {
        promptClosed(false, continuation);
    }
}

// The flag is cleared before the continuation runs, because the continuation may open another
// chart or ask a new question and would be refused while it is set.
void DocumentModel::promptClosed(bool answer, const BoolContinuation& continuation)
{
    m_leavePromptPending = false;
    scheduleCommit();
    if (continuation)
        continuation(answer);
}

void DocumentModel::requestLeave(BoolContinuation continuation)
{
    confirmUnsavedChanges(0, std::move(continuation));
}

// Answers during the call and shows no prompt. True means that no prompt was open and the pending
// edits could be finished; it says nothing about unsaved changes, for which requestLeave is the
// way.
void DocumentModel::confirmLeaveDocument(BoolContinuation continuation)
{
    const bool may = m_workspace && !m_leavePromptPending && finishPendingEdits();
    if (continuation)
        continuation(may);
}

void DocumentModel::requestCloseDifficulty(int difficultyId)
{
    // Besides bad ids this keeps out 0, which confirmUnsavedChanges would take for the whole
    // chart.
    if (difficultyId < 1 || difficultyId > 7)
        return;
    confirmUnsavedChanges(difficultyId, [this, difficultyId](bool accepted) {
        if (accepted)
            emit difficultyCloseAccepted(difficultyId);
    });
}

bool DocumentModel::revertDifficultyChart(int difficultyId)
{
    if (!m_workspace || difficultyId < 1 || difficultyId > 7)
        return false;
    // Run as a workspace edit marked as Reverted; the result tells whether the revert was applied.
    return applyWorkspaceEdit([&] { return m_workspace->revertDifficulty(difficultyId).applied; }, Reverted);
}

// Works out where a file dialog starts. The open dialog uses the folder entry; the save dialog
// uses the file entry, which also suggests a name.
QVariantMap DocumentModel::fileDialogLocation(bool saveMode) const
{
    QString lastOpen = app_preferences::readPreferencesDocument()
                           .value(u"app"_s)
                           .toObject()
                           .value(u"last_open_dir"_s)
                           .toString();
    const QString filePath = currentFilePath();
    const bool preview = m_workspace && m_workspace->state().origin == ChartDocumentOrigin::NetPreview;
    const QString fileFolder = filePath.isEmpty() ? QString() : QFileInfo(filePath).absolutePath();
    // When the last folder is the preview's own it is dropped, so the user is not led to save
    // there. The stored text is cleaned first, as a trailing slash would make equal folders look
    // different.
    if (preview && !lastOpen.isEmpty() && QDir::cleanPath(lastOpen) == fileFolder)
        lastOpen.clear();

    QString folder;
    // A preview with no usable last folder starts at the desktop, or at home if there is none.
    // With a usable one it takes the list below, where that folder comes first.
    if (preview && existingAbsoluteDirectory(lastOpen).isEmpty()) {
        folder = existingAbsoluteDirectory(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
        if (folder.isEmpty())
            folder = QDir::homePath();
    } else {
        // The open chart's folder, the last folder a chart was opened from,
        // then the documents or home folder: never the program's own folder.
        QStringList candidates;
        if (!preview && !fileFolder.isEmpty())
            candidates.append(fileFolder);
        candidates.append(lastOpen);
        candidates.append(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        candidates.append(QDir::homePath());
        for (const QString& candidate : candidates) {
            folder = existingAbsoluteDirectory(candidate);
            if (!folder.isEmpty())
                break;
        }
    }
    if (!saveMode)
        return {{u"folder"_s, QUrl::fromLocalFile(folder)}};
    QString file;
    // A local chart suggests its own file. A preview suggests maidata.txt and a chart without a
    // path chart.txt, both in the folder found above.
    if (!preview && !filePath.isEmpty())
        file = filePath;
    else
        file = QDir(folder).filePath(preview ? u"maidata.txt"_s : u"chart.txt"_s);
    // The folder is taken from the file, so the two entries agree.
    return {{u"folder"_s, QUrl::fromLocalFile(QFileInfo(file).absolutePath())}, {u"file"_s, QUrl::fromLocalFile(file)}};
}

} // namespace vorlane::ui
