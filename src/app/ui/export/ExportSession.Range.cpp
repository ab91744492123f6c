/*
 * Edits the export range and the batch lists, and starts or cancels exports. Each range edit ends
 * in setExportRangeSeconds, which limits it to m_contentDuration and stores it in m_task as start
 * plus duration. startExport first makes sure that m_task is loaded, then hands it to the engine
 * or, on the batch tab, to runBatchExport. A single export goes on after the engine call returns,
 * while a batch occupies that call until it ends and pumps events meanwhile. m_exportRunning,
 * m_batchRunning and m_inEngineCall tell signal handlers which of these states applies.
 */
#include "app/ui/export/ExportSession.h"

#include "app/runtime/playback/ports/ExportEngine.h"
#include "app/services/progress/JobProgressService.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/tools/FileDialogDirectory.h"
#include "app/ui/tools/VideoExportPreferences.h"
#include "core/chart/parser/document/DifficultyNames.h"
#include "export/video_export/VideoExportPreferenceFields.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::ui {
namespace {

// Loads and migrates the whole section before saving it again, so that writing one key keeps the
// others.
void storeVideoExportKey(const QString& key, const QString& value)
{
    const app_preferences::VideoExportPreferences& prefs = app_preferences::videoExportPreferences();
    QJsonObject object = app_preferences::migrateVideoExportPreferences(prefs.loadSection());
    object.insert(key, value);
    prefs.save(object);
}

} // namespace

// Text with a colon is parsed as a clock time, anything else as a plain number of seconds such as
// 90.5. A plain number that fails to parse leaves *seconds untouched.
bool parseTypedSeconds(const QString& text, double* seconds)
{
    const QString normalized = video_export::normalizeExportTimeText(text);
    if (normalized.contains(u':'))
        return video_export::parseExportTimeText(normalized, seconds);
    bool ok = false;
    const double value = normalized.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    *seconds = value;
    return true;
}

// The end is derived, not stored: start 10 with duration 20 gives 30. A negative duration counts
// as zero.
double ExportSession::exportEndSeconds() const
{
    return m_task.startSeconds + std::max(m_task.durationSeconds, 0.0);
}

// Five seconds, or the whole content if that is shorter: 3 s of content gives 3, and no content
// gives 0.
double ExportSession::minimumExportRangeSeconds() const
{
    return std::min(std::max(m_contentDuration, 0.0), 5.0);
}

bool ExportSession::rangePreviewAvailable() const
{
    return m_pageSessionActive && m_activeTab == u"export"_s && m_unavailableReason.isEmpty();
}

// Moves the start first and then fits the end to it. With 60 s of content and a request for 58 to
// 59, the latest start is 55, so the result is 55 to 60.
void ExportSession::setExportRangeSeconds(double start, double end)
{
    // std::clamp would pass a NaN start through into the task.
    if (!std::isfinite(start) || !std::isfinite(end))
        return;
    const double total = m_contentDuration;
    const double minimum = minimumExportRangeSeconds();
    const double largestStart = std::max(total - minimum, 0.0);
    const double s = std::clamp(start, 0.0, largestStart);
    const double e = std::max(std::min(end, total), s + minimum);
    if (s == m_task.startSeconds && e == exportEndSeconds())
        return;
    // Read before the flag is overwritten below, since the intro preview is refreshed only when
    // the flag flips.
    const bool wasFull = m_task.fullRangeExport;
    m_task.startSeconds = s;
    m_task.durationSeconds = std::max(e - s, 0.0);
    // The start alone decides this flag, so a range cut short only at its end keeps it set.
    m_task.fullRangeExport = video_export::startsAtBeginning(s);
    if (m_task.intro.enabled && wasFull != m_task.fullRangeExport) {
        if (ExportEngine* engineNow = engine())
            engineNow->refreshIntroPreview();
    }
    // While range playback is on, this signal also sends the new range to the player through the
    // constructor's connection.
    emit rangeChanged();
    emit introChanged();
}

// The end stays put and the start stops one minimum length before it: in a range of 10 to 30,
// asking for 28 gives 25.
void ExportSession::setExportStartSeconds(double second)
{
    if (!std::isfinite(second))
        return;
    const double end = exportEndSeconds();
    const double s = std::max(std::min(std::max(end - minimumExportRangeSeconds(), 0.0), second), 0.0);
    setExportRangeSeconds(s, end);
}

// The start stays put and the end is pushed out if it comes too close: with start 10, asking for
// 12 gives 15, given at least 15 s of content.
void ExportSession::setExportEndSeconds(double second)
{
    if (!std::isfinite(second))
        return;
    const double start = m_task.startSeconds;
    const double e = std::min(second, m_contentDuration);
    setExportRangeSeconds(start, std::max(e, start + minimumExportRangeSeconds()));
}

// Returns the start now in force, with three decimals. Rejected text therefore yields the old
// value and a limited one yields the adjusted value, ready to be shown in the input field.
QString ExportSession::setExportStartText(const QString& text)
{
    double value = 0.0;
    if (parseTypedSeconds(text, &value))
        setExportStartSeconds(value);
    return QString::number(exportStartSeconds(), 'f', 3);
}

// Like the start, the result is the end after limiting, so a time past the content comes back as
// the content's end.
QString ExportSession::setExportEndText(const QString& text)
{
    double value = 0.0;
    if (parseTypedSeconds(text, &value))
        setExportEndSeconds(value);
    return QString::number(exportEndSeconds(), 'f', 3);
}

void ExportSession::setExportStartToCurrentPreview()
{
    if (const ExportEngine* e = engine())
        setExportStartSeconds(e->currentPreviewSecond());
}

// The preview position obeys the same limits as typed text, so a position before the start still
// leaves a range of minimum length.
void ExportSession::setExportEndToCurrentPreview()
{
    if (const ExportEngine* e = engine())
        setExportEndSeconds(e->currentPreviewSecond());
}

// A request to enable counts as a request to disable while no preview is available, so it can also
// switch running playback off.
void ExportSession::setRangePlaybackEnabled(bool enabled)
{
    const bool value = enabled && rangePreviewAvailable();
    if (value == m_rangePlayback)
        return;
    // Stored before the signals, so that a listener reading the state sees the new one.
    m_rangePlayback = value;
    emit playbackRangeRequested(value, value ? exportStartSeconds() : 0.0, value ? exportEndSeconds() : 0.0);
    emit rangePlaybackStateChanged();
}

// Only remembers the range; syncExportPreview applies it later and limits it to the content then.
// An invalid call leaves an earlier pending range in place.
void ExportSession::setPendingExportRange(double start, double end)
{
    if (!std::isfinite(start) || !std::isfinite(end) || end <= start)
        return;
    m_pendingRange = { true, start, end };
}

void ExportSession::clearPendingExportRange()
{
    // The old start and end stay behind, so readers must test valid first.
    m_pendingRange.valid = false;
}

// Lists ids 1 to 7 whether or not the current chart has them, because a batch can cover other
// charts.
QVariantList ExportSession::batchDifficultyChecks() const
{
    QVariantList list;
    for (int id = 1; id <= 7; ++id) {
        list.append(QVariantMap { { u"id"_s, id }, { u"name"_s, simai::difficultyDisplayName(id) },
            { u"checked"_s, m_batchDifficultyIds.contains(id) } });
    }
    return list;
}

void ExportSession::setBatchDifficultyChecked(int difficultyId, bool checked)
{
    if (!simai::isValidDifficultyIndex(difficultyId))
        return;
    if (checked) {
        if (m_batchDifficultyIds.contains(difficultyId))
            return;
        // Ids stay unique and in the order they were ticked: 5 and then 3 gives {5, 3}, and the
        // engine receives them like that.
        m_batchDifficultyIds.append(difficultyId);
    } else if (m_batchDifficultyIds.removeAll(difficultyId) == 0) {
        // Nothing was removed, so the id was already unticked and listeners need no signal.
        return;
    }
    emit batchChanged();
}

void ExportSession::setBatchOutputDirectory(const QString& directory)
{
    if (directory == m_batchOutputDirectory)
        return;
    m_batchOutputDirectory = directory;
    storeVideoExportKey(u"last_batch_output_directory"_s, directory);
    emit batchChanged();
}

void ExportSession::addChartDirectories()
{
    if (!m_uiRequests)
        return;
    // Candidates for the start folder, in order: the stored one, the legacy one, the folder above
    // the current chart's folder, and home.
    QString start = app_preferences::videoExportPreferences()
                        .loadSection()
                        .value(u"last_batch_chart_directory"_s)
                        .toString();
    if (start.isEmpty()) {
        const QString legacy = legacyBatchDialogDirectory(u"last_chart_directory"_s);
        // absolutePath of a folder is its parent, so the dialog opens where the sibling chart
        // folders are listed.
        if (!legacy.isEmpty())
            start = QFileInfo(legacy).absolutePath();
    }
    if (start.isEmpty() || !QFileInfo(start).isDir()) {
        // The inner call turns the chart file into its folder and the outer one goes one up:
        // /charts/song/chart.txt gives /charts.
        start = m_task.chartPath.isEmpty() ? QDir::homePath()
                                           : QFileInfo(QFileInfo(m_task.chartPath).absolutePath()).absolutePath();
    }
    FileRequest request;
    request.title = LocalizedText::translated("dialog.batch_export.select_charts");
    request.startPath = start;
    request.selectFolder = true;
    // The answer may arrive after this session is destroyed; the QPointer is then null and the
    // callback returns.
    const QPointer<ExportSession> self(this);
    m_uiRequests->requestFiles(request, [self](const QStringList& paths) {
        if (!self || paths.isEmpty())
            return;
        self->appendChartDirectories(paths);
        // Stores the parent of the last pick, even if all picked folders were already listed.
        storeVideoExportKey(u"last_batch_chart_directory"_s, QFileInfo(paths.last()).absolutePath());
    });
}

// URLs that aren't local files are skipped. The result counts the newly added folders, so dropping
// only known ones returns 0.
int ExportSession::addDroppedChartDirectories(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return appendChartDirectories(paths);
}

int ExportSession::appendChartDirectories(const QStringList& paths)
{
    int added = 0;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (path.isEmpty() || !info.isDir())
            continue;
        // The canonical path resolves symbolic links and "..", so one folder reached by two routes
        // is listed once. It is empty if the path no longer exists.
        const QString canonical = info.canonicalFilePath();
        if (canonical.isEmpty() || m_chartDirectories.contains(canonical))
            continue;
        m_chartDirectories.append(canonical);
        ++added;
        // Sent once per added folder, not once per call.
        emit batchChanged();
    }
    return added;
}

void ExportSession::removeChartDirectory(int index)
{
    // Guards removeAt, which requires an index inside the list.
    if (index < 0 || index >= m_chartDirectories.size())
        return;
    m_chartDirectories.removeAt(index);
    emit batchChanged();
}

void ExportSession::clearChartDirectories()
{
    if (m_chartDirectories.isEmpty())
        return;
    m_chartDirectories.clear();
    emit batchChanged();
}

void ExportSession::browseBatchOutputDirectory()
{
    if (!m_uiRequests)
        return;
    const QString current = existingAbsoluteDirectory(m_batchOutputDirectory);
    FileRequest request;
    request.title = LocalizedText::translated("dialog.batch_export.select_folder");
    request.startPath = current.isEmpty() ? QDir::homePath() : current;
    request.selectFolder = true;
    const QPointer<ExportSession> self(this);
    m_uiRequests->requestFile(request, [self](const QString& path) {
        // An empty path means that nothing was chosen, and the current folder is kept.
        if (self && !path.isEmpty())
            self->setBatchOutputDirectory(path);
    });
}

void ExportSession::startExport()
{
    ExportEngine* e = engine();
    if (!e)
        return;
    if (m_jobProgress && m_jobProgress->active()) {
        if (m_uiRequests)
            m_uiRequests->showToast(UiRequestService::Information, LocalizedText::translated("job_progress.busy"));
        return;
    }
    // Voids a load still queued by activatePage, which would otherwise replace m_task after the
    // export has begun.
    ++m_generation;
    // The load just voided may have been the first one, so it is done here at once.
    if (!m_settingsLoaded) {
        applyDocument(m_selectedDifficultyId);
        syncExportPreview();
    }
    reloadRenderSettings();
    if (m_activeTab == u"batch"_s) {
        runBatchExport();
        return;
    }
    // Applies to a single export only; a batch uses its own list of difficulties.
    if (!isDifficultyAvailable(m_selectedDifficultyId))
        return;
    savePagePreferences();
    // Set before the engine call, so a worker signal reporting "running" finds the state already
    // matching and emits nothing more.
    m_exportRunning = true;
    emit exportRunningChanged();
    QString error;
    // Keeps a render settings signal raised during the call from reloading values into m_task.
    m_inEngineCall = true;
    const bool started = e->startExport(exportTask(), m_selectedDifficultyId, &error);
    m_inEngineCall = false;
    // The flag stays set on success and is cleared when the shell reports that the worker has
    // stopped.
    if (started)
        return;
    m_exportRunning = false;
    emit exportRunningChanged();
    if (m_uiRequests) {
        m_uiRequests->showNotice(UiRequestService::Error, LocalizedText::translated("dialog.video_export.title"),
            error.isEmpty() ? LocalizedText::translated("dialog.video_export.error.launch_failed")
                            : LocalizedText(error));
    }
}

// Needs the engine that startExport has already checked. The result is complete as soon as
// startBatchExport returns, so cleanup and notices follow it directly.
void ExportSession::runBatchExport()
{
    ExportEngine* e = engine();
    savePagePreferences();
    m_batchRunning = true;
    m_batchCancelRequested = false;
    m_exportRunning = true;
    emit exportRunningChanged();
    qulonglong token = 0;
    if (m_jobProgress) {
        token = m_jobProgress->begin(LocalizedText::translated("action.batch_export"),
            LocalizedText::translated("export.preparing_package"), true, JobProgressService::ChartExport,
            JobProgressService::Dialog);
    }
    const QPointer<JobProgressService> progress(m_jobProgress);
    const QPointer<ExportSession> self(this);
    ExportEngine::BatchCallbacks callbacks;
    // The token ties updates to this job, so a later job's progress isn't overwritten. Pumping
    // events for up to 50 ms lets a cancel click arrive while the engine is still busy.
    callbacks.progress = [progress, token](int percent, const QString& text) {
        if (progress && progress->active() && progress->token() == token)
            progress->setProgress(percent, LocalizedText(text));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    // A cancel can come from the progress job or, through cancelExport, from
    // m_batchCancelRequested.
    callbacks.cancelRequested = [progress, token, self] {
        if (progress && progress->active() && progress->token() == token && progress->cancelRequested())
            return true;
        return self && self->m_batchCancelRequested;
    };
    video_export::VideoExportTask task = exportTask();
    // The batch takes the intro switch straight from the page, whatever exportTask() has set.
    task.intro.enabled = m_task.intro.enabled;
    ExportEngine::BatchResult result;
    QString error;
    m_inEngineCall = true;
    const bool ok = e->startBatchExport(
        task, m_chartDirectories, m_batchDifficultyIds, m_batchOutputDirectory, &result, callbacks, &error);
    m_inEngineCall = false;
    if (progress && progress->active() && progress->token() == token)
        progress->finish(token);
    m_batchRunning = false;
    m_exportRunning = false;
    emit exportRunningChanged();
    // One finished file is enough, so this also happens after a cancelled or partly failed batch.
    if (ok && result.succeeded > 0)
        resetIntroAfterExport();
    if (!m_uiRequests)
        return;
    const LocalizedText title = LocalizedText::translated("action.batch_export");
    // The order matters: a cancelled batch that also had failures reports only the cancellation.
    if (!ok) {
        m_uiRequests->showNotice(UiRequestService::Error, title,
            error.isEmpty() ? LocalizedText::translated("dialog.video_export.error.failed") : LocalizedText(error));
    } else if (result.cancelled) {
        m_uiRequests->showNotice(
            UiRequestService::Information, title, LocalizedText::translated("dialog.batch_export.message.canceled"));
    } else if (result.failures.isEmpty()) {
        m_uiRequests->showNotice(UiRequestService::Information, title,
            LocalizedText::translated("dialog.batch_export.message.success").arg(result.succeeded),
            LocalizedText(truncateForNotice(result.outputFiles.join(u'\n'))));
    } else {
        QString details;
        if (!result.outputFiles.isEmpty()) {
            details = qtTrId("dialog.batch_export.message.output_files") + u'\n'
                + truncateForNotice(result.outputFiles.join(u'\n')) + u"\n\n"_s;
        }
        // Outputs and failures are shortened separately, so a long list of files can't push the
        // failures out of the notice.
        details += truncateForNotice(result.failures.join(u'\n'));
        m_uiRequests->showNotice(UiRequestService::Warning, title,
            LocalizedText::translated("dialog.batch_export.message.partial_failed")
                .arg(result.succeeded)
                .arg(int(result.failures.size())),
            LocalizedText(details));
    }
}

void ExportSession::cancelExport()
{
    ExportEngine* e = engine();
    if (!e)
        return;
    if (m_batchRunning) {
        // Only raises a flag; the batch stops when the engine next polls cancelRequested.
        m_batchCancelRequested = true;
        return;
    }
    e->cancelExport();
}

} // namespace vorlane::ui
