/*
 * Moves charts between the disk and the workspace and reports failures as codes in the result.
 * prepareOpen() can read and parse a chart on another thread ahead of time; openChart() uses that
 * work if path and file stamp still match, and otherwise reads the file itself. A successful open
 * or save records diskVersion, which the next save compares with the disk before it replaces the
 * file. A save into another folder also carries the chart's resources along, in a transaction that
 * stands only once the chart file is committed. The workspace hears of a save last, after the file
 * is in place.
 */
#include "app/services/workspace/ChartWorkspaceFileService.h"

#include "app/services/workspace/ChartFileLookup.h"
#include "app/services/workspace/ChartFolderLayout.h"
#include "app/services/workspace/ChartSettingsDocument.h"
#include "app/services/workspace/FolderCreation.h"
#include "app/services/workspace/SaveAsResourceTransaction.h"
#include "app/services/workspace/WorkspaceLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;
using vorlane::simai::SimaiDocument;

namespace vorlane {

ChartWorkspaceFileService::ChartWorkspaceFileService(ChartWorkspace& workspace, const ChartFileOps& ops)
    : workspace(&workspace)
    , ops(ops)
{
}

// A null workspace is accepted: opening and saving then refuse with workspace_unavailable, while
// writeDocumentFile() and the media calls work without one.
ChartWorkspaceFileService::ChartWorkspaceFileService(ChartWorkspace* workspace, const ChartFileOps& ops)
    : workspace(workspace)
    , ops(ops)
{
}

WorkspaceSaveResult ChartWorkspaceFileService::refusal(const QString& code) const
{
    WorkspaceSaveResult result;
    result.code = code;
    result.revision = workspace ? workspace->state().revision : 0;
    return result;
}

WorkspaceSaveResult ChartWorkspaceFileService::makeFileErrorResult(
    const QString& code, const QString& path, const AtomicFileWriter& writer, int systemError) const
{
    WorkspaceSaveResult result = refusal(code);
    result.path = path;
    result.fileError = writer.error();
    result.errorString = writer.errorString();
    // A nonzero systemError is the errno that the caller caught right at the failing call, and it
    // goes before the one the writer kept.
    result.systemError = systemError != 0 ? systemError : writer.systemError();
    logWorkspaceError(u"workspace/chart_write_failed"_s,
        u"step=%1 path=%2 file_error=%3 errno=%4 errno_text=%5 error=%6"_s.arg(code, path,
            QString::number(result.fileError), QString::number(result.systemError),
            result.systemError != 0 ? QString::fromLocal8Bit(std::strerror(result.systemError)) : u"none"_s,
            result.errorString));
    return result;
}

namespace {

// The chart file a path to open names: the path itself, or a folder's chart.
QString chartFileToOpen(const QString& path)
{
    QString filePath = path.isEmpty() ? QString() : QDir::cleanPath(path);
    const QFileInfo given(filePath);
    if (!filePath.isEmpty() && given.isDir()) {
        // Folders from Windows may spell the chart file in any case.
        const QString folder = given.absoluteFilePath();
        const QString found = findFolderEntryIgnoringCase(folder, chartDocumentFileName.toString());
        // Without a matching entry the standard name is used all the same, so the read that
        // follows fails on a concrete path.
        filePath = found.isEmpty() ? QDir(folder).filePath(chartDocumentFileName.toString()) : found;
    }
    return filePath;
}

} // namespace

ChartWorkspaceFileService::FileStamp ChartWorkspaceFileService::stampOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // A file can be rewritten at the same size and have its modification time put back; the
    // metadata change time helps to tell it apart. A missing file gets the default stamp.
    return { true, info.size(), info.lastModified(), info.metadataChangeTime() };
}

void ChartWorkspaceFileService::prepareOpen(const QString& path)
{
    const QString filePath = chartFileToOpen(path);
    // An unsuitable path is passed over silently here; openChart() reports it when the chart is
    // really opened.
    if (filePath.isEmpty() || !chartFileSuffixes().contains(QFileInfo(filePath).suffix().toLower()))
        return;
    preparedPath = QFileInfo(filePath).absoluteFilePath();
    // The task has its own copy of the path and touches no member, so it shares no state with the
    // service while it runs. Replacing a task that was not taken yet waits for that task to end,
    // as futures from std::async do.
    prepared = std::async(std::launch::async, [filePath] {
        PreparedChart chart;
        // The stamp has to come before the read. If the file is written in between or during the
        // read, the stamp is older than the file and takePrepared() turns the result away; taken
        // afterwards, it would match the new file while the text is still the old one.
        chart.stamp = stampOf(filePath);
        chart.read = readChartFile(filePath);
        if (chart.read.ok())
            chart.document = SimaiDocument::parse(chart.read.text);
        return chart;
    });
}

std::optional<ChartWorkspaceFileService::PreparedChart> ChartWorkspaceFileService::takePrepared(
    const QString& filePath)
{
    if (!prepared.valid())
        return std::nullopt;
    // Waits here if the background task is still running.
    PreparedChart chart = prepared.get();
    // The path is cleared even when the result is turned away below, so one preparation serves one
    // open at most.
    const QString path = std::exchange(preparedPath, QString());
    if (path != QFileInfo(filePath).absoluteFilePath() || chart.stamp != stampOf(filePath))
        return std::nullopt;
    return chart;
}

WorkspaceSaveResult ChartWorkspaceFileService::openChart(
    const QString& path, ChartDocumentOrigin origin, int preferredDifficulty, DiagnosticsReceiver deferredDiagnostics)
{
    if (!workspace)
        return refusal(u"workspace_unavailable"_s);
    const QString filePath = chartFileToOpen(path);
    if (filePath.isEmpty())
        return refusal(u"path_empty"_s);
    // Taken before the suffix check, so a prepared result does not outlast an open that is refused
    // there.
    std::optional<PreparedChart> preparedChart = takePrepared(filePath);
    if (!chartFileSuffixes().contains(QFileInfo(filePath).suffix().toLower()))
        return refusal(u"unsupported_file_type"_s);

    // Only the read part is moved out; the parsed document stays in preparedChart for the load
    // below.
    const ChartFileRead read = preparedChart ? std::move(preparedChart->read) : readChartFile(filePath);
    if (!read.ok()) {
        // Bytes that are no text, or that could not all be read, cannot be decoded.
        const bool undecodable = read.failure == ChartReadFailure::Binary
            || read.failure == ChartReadFailure::InvalidText || read.readFailedAfterOpen;
        WorkspaceSaveResult result = refusal(undecodable ? u"decode_failed"_s : u"open_failed"_s);
        result.path = filePath;
        result.readFailure = read.failure;
        result.systemError = read.systemError;
        result.fileSize = read.size;
        result.invalidByteOffset = read.invalidByteOffset;
        return result;
    }
    const bool systemCodePageUsed = read.systemCodePageUsed;
    // Without a wish of the caller a chart shows again the difficulty it showed last.
    if (preferredDifficulty <= 0 && origin == ChartDocumentOrigin::LocalFile)
        preferredDifficulty = readLastOpenedDifficulty(filePath);

    // The prepared document is used only when a receiver takes the diagnostics, because
    // loadParsedDocument() reports none. Without a receiver the text is parsed again by
    // loadDocument(), which then returns the findings in its result.
    const WorkspaceEditResult loaded = preparedChart && preparedChart->document && deferredDiagnostics
        ? workspace->loadParsedDocument(std::move(*preparedChart->document), filePath, preferredDifficulty, origin)
        : workspace->loadDocument(read.text, filePath, preferredDifficulty, origin,
              deferredDiagnostics ? ChartWorkspace::Diagnostics::Deferred : ChartWorkspace::Diagnostics::Reported);
    if (!loaded.applied)
        return refusal(u"open_failed"_s);
    if (deferredDiagnostics) {
        // The receiver is called on a pool thread and has to pass the findings to the interface
        // thread itself. The task owns its text and the receiver, so it does not depend on this
        // call still running.
        QThreadPool::globalInstance()->start([text = read.text, receiver = std::move(deferredDiagnostics)] {
            receiver(parseChartDocument(text, SimaiValidationLocale::English).diagnostics);
        });
    }
    // Set only after the load was accepted: a refused open leaves the version of the chart that is
    // still open.
    diskVersion = read.version;
    WorkspaceSaveResult result;
    result.ok = true;
    result.revision = loaded.revision;
    result.diagnostics = loaded.diagnostics;
    result.systemCodePageUsed = systemCodePageUsed;
    return result;
}

WorkspaceSaveResult ChartWorkspaceFileService::save(int saveScope, ChangedChartFile changed)
{
    if (!workspace)
        return refusal(u"workspace_unavailable"_s);
    const ChartWorkspaceState state = workspace->state();
    // A preview is refused here whatever its path; through saveAs() it can be written, though not
    // onto the file it was opened from.
    if (state.origin == ChartDocumentOrigin::NetPreview)
        return refusal(u"save_as_required"_s);
    return saveToPath(state.filePath, saveScope, changed);
}

WorkspaceSaveResult ChartWorkspaceFileService::saveAs(const QString& path, int saveScope, ChangedChartFile changed)
{
    return saveToPath(path, saveScope, changed);
}

WorkspaceSaveResult ChartWorkspaceFileService::saveToPath(const QString& path, int saveScope, ChangedChartFile changed)
{
    if (!workspace)
        return refusal(u"workspace_unavailable"_s);
    const QString target = path.isEmpty() ? QString() : QDir::cleanPath(path);
    const ChartWorkspaceState state = workspace->state();
    if (!state.hasDocument)
        return refusal(u"document_unavailable"_s);
    // Any other scope is a difficulty id, and that difficulty must exist in the current document,
    // as its chart text is the part to be saved.
    if (saveScope != 0 && saveScope != -1 && saveScope != ChartWorkspace::MetadataCommitScope
        && !workspace->document().difficulty(saveScope))
        return refusal(u"difficulty_unavailable"_s);
    if (target.isEmpty())
        return refusal(u"path_empty"_s);
    if (state.origin == ChartDocumentOrigin::NetPreview) {
        // Canonical paths also catch a link or another spelling of the same file. The path is
        // empty for a target that does not exist yet, hence the check that keeps two missing files
        // from counting as the same.
        const QString canonicalTarget = QFileInfo(target).canonicalFilePath();
        if (state.filePath == target
            || (!canonicalTarget.isEmpty() && canonicalTarget == QFileInfo(state.filePath).canonicalFilePath()))
            return refusal(u"save_as_required"_s);
    }
    // Only the file the document read or wrote can have been changed under it;
    // a save as onto any other file was confirmed when it was picked.
    if (changed != ChangedChartFile::Overwrite && diskVersion.isKnown() && isSameFile(target, diskVersion.path)
        && chartFileChangedSince(diskVersion)) {
        const QFileInfo now(target);
        logWorkspaceError(u"workspace/chart_changed_on_disk"_s,
            u"path=%1 read_size=%2 size=%3 read_modified=%4 modified=%5"_s.arg(target,
                QString::number(diskVersion.size), QString::number(now.size()),
                diskVersion.modified.toString(Qt::ISODateWithMs), now.lastModified().toString(Qt::ISODateWithMs)));
        WorkspaceSaveResult result = refusal(u"changed_on_disk"_s);
        result.path = target;
        return result;
    }

    // The folder of that file is gone (renamed, moved or deleted, and the
    // chart's track and media with it): made again, it would hold the chart alone.
    const QString targetFolder = QFileInfo(target).absolutePath();
    if (changed == ChangedChartFile::Refuse && diskVersion.isKnown() && isSameFile(target, diskVersion.path)) {
        const QFileInfo folder(targetFolder);
        // A link whose target is gone fails exists() but is still a link; it passes here and is
        // left to makeFolderWithParents().
        if (!folder.exists() && !folder.isSymLink()) {
            logWorkspaceError(u"workspace/chart_folder_missing"_s, u"path=%1"_s.arg(target));
            WorkspaceSaveResult result = refusal(u"folder_missing"_s);
            result.path = targetFolder;
            return result;
        }
    }

    SimaiDocument written = workspace->documentForSave(saveScope);
    // The written document and the open one can name different videos. With "a.mp4" saved, "b.mp4"
    // set since then and only one difficulty saved, `written` holds "a.mp4" and this holds
    // "b.mp4", so both references have to be carried.
    QString workingVideo = workspace->document().video;

    // A source folder that is gone has nothing to carry, and carrying would
    // clear the target's track and media.
    const QString sourceFolder = QFileInfo(state.filePath).absolutePath();
    // Canonical paths make a link to the source folder count as the same folder. A target folder
    // that is not there yet has an empty one, which differs from that of the existing source, so
    // the resources are carried.
    const bool carryResources = !state.filePath.isEmpty() && QFileInfo(sourceFolder).isDir()
        && QFileInfo(sourceFolder).canonicalFilePath() != QFileInfo(targetFolder).canonicalFilePath();

    if (FolderCreationFailure unmade; !makeFolderWithParents(targetFolder, &unmade)) {
        WorkspaceSaveResult result = refusal(u"mkpath_failed"_s);
        result.path = unmade.path;
        result.systemError = unmade.systemError;
        result.errorString = QString::fromLocal8Bit(std::strerror(unmade.systemError));
        logWorkspaceError(u"workspace/chart_folder_failed"_s,
            u"path=%1 folder=%2 errno=%3 errno_text=%4"_s.arg(
                target, unmade.path, QString::number(unmade.systemError), result.errorString));
        return result;
    }

    // Opened before any resource is staged, so a target that cannot be opened is refused while the
    // media are still untouched.
    std::unique_ptr<AtomicFileWriter> writer = ops.createWriter(target);
    if (!writer->open(QIODevice::WriteOnly | QIODevice::Text))
        return makeFileErrorResult(u"open_failed"_s, target, *writer);

    std::unique_ptr<SaveAsResourceTransaction> transaction;
    if (carryResources) {
        transaction = std::make_unique<SaveAsResourceTransaction>(targetFolder, ops);
        QString documentVideo = written.video;
        // The chain stops at the first failure, so commit() runs only when everything was staged.
        // Both video strings are passed on to be adapted to the target folder.
        const bool carried = stageChartFolderResources(*transaction, sourceFolder, targetFolder)
            && stageVideoReference(*transaction, sourceFolder, documentVideo)
            && stageVideoReference(*transaction, sourceFolder, workingVideo) && transaction->commit();
        if (!carried) {
            // Rolls back what was applied; the chart file's temporary file goes with the writer.
            transaction.reset();
            writer.reset();
            return refusal(u"resource_copy_failed"_s);
        }
        // Has to happen before toText() below, or the saved file would keep the old video
        // reference.
        written.video = documentVideo;
    }

    const QByteArray bytes = written.toText().toUtf8();
    // A failed write need not set errno, so a leftover value from an earlier call is cleared; if
    // it stays 0, the writer's own error number is reported.
    errno = 0;
    if (writer->device().write(bytes) != bytes.size()) {
        // Built before cancelWriting(), so it describes the failed write and not the state after
        // cancelling.
        WorkspaceSaveResult failure = makeFileErrorResult(u"write_failed"_s, target, *writer, errno);
        writer->cancelWriting();
        return failure;
    }
    if (!writer->commit())
        return makeFileErrorResult(u"commit_failed"_s, target, *writer);
    // Until this point a return, such as the one for commit_failed, destroys the transaction and
    // rolls the carried resources back. Marked after the chart's commit, resources and chart stand
    // or fall together.
    if (transaction)
        transaction->markCommitted();
    // Recorded before markSaved(), which can emit changed(): a save started from there already
    // compares with the file just written.
    diskVersion = chartDiskVersionOf(target, bytes);
    workspace->markSaved(written, target, workingVideo);

    WorkspaceSaveResult result;
    result.ok = true;
    // Read after markSaved(), which can raise the revision.
    result.revision = workspace->state().revision;
    return result;
}

// Works apart from the open chart: it neither checks nor updates diskVersion, and the workspace is
// not told, so its revision and baseline stay as they are.
WorkspaceSaveResult ChartWorkspaceFileService::writeDocumentFile(const QString& path, const SimaiDocument& document)
{
    WorkspaceSaveResult result;
    const QString target = path.isEmpty() ? QString() : QDir::cleanPath(path);
    if (target.isEmpty()) {
        result.code = u"path_empty"_s;
        return result;
    }
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        result.code = u"mkpath_failed"_s;
        return result;
    }
    const QByteArray bytes = document.toText().toUtf8();
    std::unique_ptr<AtomicFileWriter> writer = ops.createWriter(target);
    if (!writer->open(QIODevice::WriteOnly | QIODevice::Text)) {
        result.code = u"open_failed"_s;
        return result;
    }
    if (writer->device().write(bytes) != bytes.size()) {
        // A short write counts as a failure too; cancelling keeps the incomplete text from being
        // committed to the target.
        writer->cancelWriting();
        result.code = u"write_failed"_s;
        return result;
    }
    if (!writer->commit()) {
        result.code = u"commit_failed"_s;
        return result;
    }
    result.ok = true;
    return result;
}

ChartMediaResult ChartWorkspaceFileService::importChartMedia(
    const QString& chartFilePath, const QString& sourcePath, ChartMediaKind kind)
{
    // An empty chart path is passed on as an empty folder, because QFileInfo::absolutePath() is
    // not defined for an empty path.
    const QString folder = chartFilePath.isEmpty() ? QString() : QFileInfo(chartFilePath).absolutePath();
    return importMediaIntoChartFolder(sourcePath, folder, kind, ops);
}

ChartMediaResult ChartWorkspaceFileService::removeChartPv(const QString& chartFilePath, const QString& currentVideoPath)
{
    return removeChartVideoFiles(chartFilePath, currentVideoPath, ops);
}

QDebug operator<<(QDebug debug, const WorkspaceSaveResult& result)
{
    // Restores the stream's spacing on return, so nospace() does not affect what the caller prints
    // next.
    QDebugStateSaver saver(debug);
    debug.nospace() << "WorkspaceSaveResult(ok=" << result.ok << " revision=" << result.revision
                    << " code=" << result.code << " path=" << result.path << " fileError=" << result.fileError
                    << " error=" << result.errorString << ')';
    return debug;
}

} // namespace vorlane
