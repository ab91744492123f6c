// Supervision of the export worker: the second copy of this program that
// renders an export, its start, its event lines, its exit with one safe-mode
// retry after a crash, cancellation and the outcome notices.

#include "app/runtime/export/ExportWorker.h"

#include "app/entry/ExportProjectLogDir.h"
#include "app/runtime/export/ExportOutputNaming.h"
#include "app/runtime/export/ExportTexts.h"
#include "app/runtime/export/ExportWorkerCapture.h"
#include "app/runtime/export/ExportWorkerLifeline.h"
#include "app/runtime/export/VideoExportHost.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/ports/AnimatedImageClipboard.h"
#include "app/services/ApplicationServices.h"
#include "common/GpuPolicy.h"
#include "common/Logging.h"
#include "common/OperationScope.h"
#include "export/video_export/ExportPerformanceHistory.h"
#include "export/video_export/ExportRetryPolicy.h"
#include "export/video_export/VideoExportSnapshot.h"
#include "export/video_export/encode/ExportEnvironmentOverrides.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace vorlane::runtime {

// The local state of one attempt of the synchronous run.
struct SyncWorkerAttempt {
    // Bytes not yet split into lines. After the last read, whatever is left is a line without an
    // end, and it goes into the exit details.
    QByteArray stdoutBuffer;
    QByteArray stderrBuffer;
    // Set by the finished event. A worker that exits while this is still false is reported as
    // failed, whatever its exit code.
    bool finishedSeen = false;
    bool success = false;
    QString errorText;
    // Collects worker output that is no event, until the finished event puts its own details in
    // place of it.
    QString details;
    QString outputPath; // the finished event's, when it names one
    std::int64_t estimateMs = -1;
    // Passed by address to exportProgressText, which averages each estimate with the last. A retry
    // gets a new attempt object, so its average starts afresh.
    std::int64_t smoothedRemainingSeconds = -1;
    QElapsedTimer elapsed;
};

namespace {

// The time a worker has after terminate() to end by itself before it is killed.
constexpr int kCancelKillDelayMs = 500;
// The longest wait for a killed worker to be gone; it blocks the calling thread.
constexpr int kKillWaitMs = 2000;
constexpr int kSyncStartWaitMs = 5000;
// Limits both the event handling and the wait in one pass of the synchronous loop, so a cancel is
// normally noticed within about a tenth of a second.
constexpr int kSyncPassMs = 50;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

LocalizedText tr(const char* id)
{
    return LocalizedText::translated(id);
}

// Takes the complete lines off the front of `buffer`, trimmed, empty ones left out.
QList<QByteArray> takeWorkerLines(QByteArray& buffer)
{
    QList<QByteArray> lines;
    // The buffer is scanned with a moving start and cut once at the end, not once per line. From
    // "a\r\n\nb" only "a" is returned: trimming removes the carriage return, the empty line is
    // skipped, and "b" waits in the buffer for its line feed.
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = buffer.indexOf('\n', start);
        if (end < 0)
            break;
        QByteArray line = QByteArrayView(buffer).sliced(start, end - start).trimmed().toByteArray();
        start = end + 1;
        if (!line.isEmpty())
            lines.append(std::move(line));
    }
    if (start > 0)
        buffer.remove(0, start);
    return lines;
}

// A pending line that grew past the bound without a line feed is taken as
// worker text, so a worker that never ends its line cannot make the editor
// hold its output.
void boundPendingLine(QByteArray& buffer, QString& details)
{
    // Meant to run after takeWorkerLines, when the buffer holds at most one unfinished line. What
    // arrives after the buffer was emptied is read as the start of a new line.
    if (buffer.size() <= kWorkerPendingLineLimit)
        return;
    appendWorkerOutput(&details, QString::fromUtf8(buffer), kWorkerDetailsLimit);
    buffer.clear();
}

// A line that is a JSON object, else none.
bool parseEventLine(const QByteArray& line, QJsonObject* event)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    // An array is valid JSON too but is no event, so it is refused like broken text. On refusal
    // `event` is left untouched and the callers keep the line as worker text.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    *event = document.object();
    return true;
}

bool crashed(int exitStatus)
{
    // The status travels through this file as an int, so the comparison is kept in one place.
    return exitStatus == QProcess::CrashExit;
}

bool retryInSafeMode(int exitStatus, bool safeMode, bool cancelPending, int attempt)
{
    // The readback counts as off in safe mode and also when the environment overrides turn it off,
    // so the policy learns whether a safe-mode attempt would change anything. The asynchronous and
    // the synchronous run both decide through this function.
    return video_export::shouldRetryWorkerInSafeMode(
        crashed(exitStatus), offscreenPboReadbackEnabled(safeMode), cancelPending, attempt);
}

QString retryDiagnostics(const QString& first, const QString& final)
{
    // Translates at once, in the language in force now, which suits log lines and returned error
    // strings. Notices use retryNoticeDetails, which translates when it is rendered.
    return composeRetryDiagnostics(qtTrId("dialog.video_export.error.worker_retry_note"),
        qtTrId("dialog.video_export.error.worker_retry_first_attempt"), first,
        qtTrId("dialog.video_export.error.worker_retry_final_attempt"), final);
}

// The failure details after a retry, rendered in the language in force when shown.
LocalizedText retryNoticeDetails(const QString& first, const QString& final)
{
    // The lambda owns trimmed copies of both texts, so it can still be rendered after the worker
    // state they came from has been cleared.
    return LocalizedText::fromRenderer([first = first.trimmed(), final = final.trimmed()] {
        QString out = qtTrId("dialog.video_export.error.worker_retry_note") + QStringLiteral("\n\n")
            + QStringLiteral("%1:\n%2").arg(qtTrId("dialog.video_export.error.worker_retry_first_attempt"), first);
        if (!final.isEmpty())
            out += QStringLiteral("\n\n")
                + QStringLiteral("%1:\n%2").arg(qtTrId("dialog.video_export.error.worker_retry_final_attempt"), final);
        return out;
    });
}

} // namespace

bool offscreenPboReadbackEnabled(bool safeMode)
{
    // Safe mode wins over the environment; the overrides are read only for a normal attempt.
    if (safeMode)
        return false;
    return video_export::readExportEnvironmentOverrides().offscreenPbo;
}

QString mergeWorkerDetails(const QString& a, const QString& b)
{
    const QString first = a.trimmed();
    const QString second = b.trimmed();
    // Equal texts are given once and a blank one adds nothing: "x" with "" or with "x" gives "x".
    // Only two different texts are joined.
    if (second.isEmpty())
        return first;
    if (first.isEmpty() || first == second)
        return first.isEmpty() ? second : first;
    return joinDetails(first, second);
}

QString composeRetryDiagnostics(const QString& note, const QString& firstLabel, const QString& firstDetails,
    const QString& finalLabel, const QString& finalDetails)
{
    QStringList parts;
    // A blank text leaves out its whole block, label included, so a missing final attempt leaves
    // no heading without content.
    if (!note.trimmed().isEmpty())
        parts << note.trimmed();
    if (!firstDetails.trimmed().isEmpty())
        parts << QStringLiteral("%1:\n%2").arg(firstLabel.trimmed(), firstDetails.trimmed());
    if (!finalDetails.trimmed().isEmpty())
        parts << QStringLiteral("%1:\n%2").arg(finalLabel.trimmed(), finalDetails.trimmed());
    return parts.join(QStringLiteral("\n\n"));
}

QString workerFailureMessage(const QString& errorText, const QString& stderrText, const QString& details,
    const video_export::VideoExportSnapshot& snapshot)
{
    const QString e = errorText.trimmed();
    // Without an error sentence, the first stderr line that is not blank serves as the message,
    // and the general failure text is used only when there is none.
    if (e.isEmpty()) {
        const QStringList lines = stderrText.split(u'\n');
        for (const QString& line : lines) {
            if (!line.trimmed().isEmpty())
                return line.trimmed();
        }
        return qtTrId("dialog.video_export.error.failed");
    }
    const QString m = exportFailureText(e, details, snapshot.outputPath).toString();
    // exportFailureText hands back the trimmed error when it knows nothing better, and this test
    // keeps it from being printed twice. Otherwise the raw sentence follows in brackets, as in
    // "<translated text> (Render frame failed.)".
    if (m == e)
        return e;
    return QStringLiteral("%1 (%2)").arg(m, e);
}

// --- Launch and process start ------------------------------------------------

QByteArray VideoExportHost::buildWorkerStartPayload(const video_export::VideoExportSnapshot& snapshot)
{
    QJsonObject payload;
    payload.insert(QStringLiteral("cmd"), QStringLiteral("start_export"));
    payload.insert(QStringLiteral("protocol"), 1);
    payload.insert(QStringLiteral("snapshot"), video_export::exportSnapshotToJson(snapshot));
    // Compact JSON has no line breaks of its own and escapes those inside strings, so the added
    // line feed is the only one and marks the end of the command.
    return QJsonDocument(payload).toJson(QJsonDocument::Compact) + '\n';
}

bool VideoExportHost::launchVideoExportWorker(const video_export::VideoExportSnapshot& snapshot, QString* error)
{
    logging::OperationScope scope("vorlane::runtime::VideoExportHost::launchVideoExportWorker");
    scope.addNote(QStringLiteral("output=%1").arg(snapshot.outputPath));
    ExportWorkerState& state = m_context.exportWorker;
    JobProgressService* progress = m_session.jobProgressService();
    // This check and the next come before anything is changed, so a refused launch leaves the
    // running job and its state as they were.
    if (progress && progress->active()) {
        setError(error, qtTrId("job_progress.busy"));
        return false;
    }
    if (state.workerProcess && state.workerProcess->state() != QProcess::NotRunning) {
        setError(error, qtTrId("dialog.video_export.error.worker_busy"));
        scope.fail(QStringLiteral("worker already running"));
        return false;
    }

    // Has to come before the progress job begins: it replaces the whole state and ends the job
    // whose token is stored there. It also raises the flag that stops a synchronous run.
    clearVideoExportWorkerState();
    const bool gif = snapshot.outputMode == video_export::OutputGif;
    if (progress) {
        state.progressToken = gif
            ? progress->begin(tr("export.gif.title"), tr("export.gif.exporting"), true, JobProgressService::Generic,
                  JobProgressService::Toast)
            : progress->begin(tr("dialog.video_export.title"),
                  LocalizedText(QStringLiteral("%1\n%2"))
                      .arg(QFileInfo(snapshot.outputPath).fileName(), tr("dialog.video_export.progress.preparing")),
                  true, JobProgressService::ChartExport, JobProgressService::Dialog);
    }
    state.snapshot = snapshot;
    state.outputPath = snapshot.outputPath;
    // A GIF goes through the synchronous run on a thread of its own. It therefore has no
    // workerProcess in the state and does not emit videoExportWorkerRunningChanged.
    if (gif) {
        startGifThread(snapshot);
        return true;
    }

    state.estimateMs = video_export::estimateExportDurationMs(video_export::exportPerformanceProfile(snapshot), {});
    // The log paths are stored at launch so that the exit details can name them even when the
    // worker ends without reporting anything.
    state.exportLogPath = exportLogFile(snapshot);
    state.fatalLogPath = exportFatalLogFile(snapshot);
    state.attempt = 1;
    state.elapsed.start();
    // The same process object serves the safe-mode retry, so the connections below are made once
    // and hold for both attempts.
    auto* process = new QProcess(&m_session);
    state.workerProcess = process;
    QObject::connect(process, &QProcess::readyReadStandardOutput, &m_session, [this] { onWorkerStandardOutput(); });
    // Kept as bytes and decoded only at the exit, so a UTF-8 character split between two reads is
    // put together again. The limit bounds what a talkative worker can make the editor hold.
    QObject::connect(process, &QProcess::readyReadStandardError, &m_session, [this, process] {
        appendWorkerBytes(&m_context.exportWorker.stderrBuffer, process->readAllStandardError(), kWorkerStderrLimit);
    });
    QObject::connect(process, &QProcess::finished, &m_session,
        [this](int exitCode, QProcess::ExitStatus status) { handleVideoExportWorkerProcessFinished(exitCode, status); });
    QObject::connect(
        process, &QProcess::errorOccurred, &m_session,
        [this, process](QProcess::ProcessError processError) {
            // QProcess does not emit finished() when a program fails to start, so this case is
            // passed to the exit handler by hand, as a normal exit so that it does not count as a
            // crash. The queued call may arrive after a failed launch has already been cleared;
            // the comparison with the current process then drops it.
            if (processError != QProcess::FailedToStart || m_context.exportWorker.workerProcess != process)
                return;
            m_context.exportWorker.errorText = process->errorString();
            handleVideoExportWorkerProcessFinished(-1, QProcess::NormalExit);
        },
        Qt::QueuedConnection);

    // The running signal goes out only once the command has been handed over. A failed start has
    // already filled `error`, and clearing the state also closes the progress job begun above.
    if (startVideoExportWorkerProcess(process, snapshot, error, state.safeMode)) {
        emit m_session.videoExportWorkerRunningChanged(true);
        return true;
    }
    clearVideoExportWorkerState();
    return false;
}

bool VideoExportHost::startVideoExportWorkerProcess(
    QProcess* process, const video_export::VideoExportSnapshot& snapshot, QString* error, bool disablePbo)
{
    logging::OperationScope scope("vorlane::runtime::VideoExportHost::startVideoExportWorkerProcess");
    scope.addNote(
        QStringLiteral("output=%1 disable_pbo=%2").arg(snapshot.outputPath, QString::number(disablePbo ? 1 : 0)));
    if (!process) {
        setError(error, qtTrId("video_export.worker_unavailable"));
        scope.fail(QStringLiteral("null QProcess"));
        return false;
    }
    const QString program = QCoreApplication::applicationFilePath().trimmed();
    if (program.isEmpty() || !QFileInfo::exists(program)) {
        setError(error, qtTrId("dialog.video_export.error.executable_missing"));
        scope.fail(QStringLiteral("executable not found at %1").arg(program));
        return false;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only without a log folder override in this program does the worker get a folder derived from
    // the snapshot. An empty result leaves the inherited environment as it is.
    if (logging::logDirectoryOverride().isEmpty()) {
        const QString logDir = app::entry::exportProjectLogDir(snapshot);
        if (!logDir.isEmpty())
            environment.insert(QStringLiteral("VORLANE_LOG_DIR"), logDir);
    }
    // The worker is a separate process, so the switch travels in its environment. Only this copy
    // is changed; the environment of the running program stays the same, and a later normal
    // attempt is not affected.
    if (disablePbo)
        environment.insert(QStringLiteral("VORLANE_EXPORT_DISABLE_OFFSCREEN_PBO"), QStringLiteral("1"));
    gpu::exportGpuPolicyEnvironment(environment, gpu::resolvedGpuPolicy());

    QStringList arguments;
    if (logging::LogSwitches::debugMode.load())
        arguments << QStringLiteral("--debug");
    arguments << QStringLiteral("--export-video-worker");

    process->setProcessChannelMode(QProcess::SeparateChannels);
    // Receives the environment by pointer, so it has to run before setProcessEnvironment stores
    // its copy; a change made later would not reach the worker.
    prepareWorkerLifeline(process, &environment);
    process->setProcessEnvironment(environment);
    process->start(program, arguments, QIODevice::ReadWrite);
    finishWorkerLifelineStart(process, process->processId() > 0);
    const QByteArray payload = buildWorkerStartPayload(snapshot);
    // start() does not wait for the process to be up, and QProcess holds the payload until it can
    // be sent. Anything but the full length means the worker cannot receive its whole command.
    const qint64 written = process->write(payload);
    if (written == payload.size()) {
        // Takes effect once the buffered payload has been written, so the worker reads the
        // complete command and then the end of its input.
        process->closeWriteChannel();
        return true;
    }
    // If the program never started, the process error says more than the failed write that
    // followed from it.
    setError(error,
        process->error() == QProcess::FailedToStart ? process->errorString()
                                                    : qtTrId("dialog.video_export.error.worker_write_failed"));
    scope.fail(QStringLiteral("stdin write short: bytes=%1").arg(payload.size()));
    process->kill();
    return false;
}

// --- The asynchronous run ------------------------------------------------------

void VideoExportHost::onWorkerStandardOutput()
{
    ExportWorkerState& state = m_context.exportWorker;
    if (!state.workerProcess)
        return;
    // One read can end in the middle of a line, so the bytes are gathered first and only complete
    // lines are handled; the rest waits for the next signal.
    state.stdoutBuffer.append(state.workerProcess->readAllStandardOutput());
    const QList<QByteArray> lines = takeWorkerLines(state.stdoutBuffer);
    for (const QByteArray& line : lines) {
        QJsonObject event;
        if (parseEventLine(line, &event))
            handleVideoExportWorkerEvent(event);
        else
            appendWorkerOutput(&state.errorDetails, QString::fromUtf8(line), kWorkerDetailsLimit);
    }
    boundPendingLine(state.stdoutBuffer, state.errorDetails);
}

void VideoExportHost::handleVideoExportWorkerEvent(const QJsonObject& event)
{
    logging::OperationScope scope("vorlane::runtime::VideoExportHost::handleVideoExportWorkerEvent");
    ExportWorkerState& state = m_context.exportWorker;
    const QString name = event.value(QLatin1StringView("event")).toString();
    scope.addNote(QStringLiteral("event=%1").arg(name));

    if (name == u"worker_ready") {
        // After a cancel, events are still read but no longer shown, so they cannot replace the
        // canceling text.
        if (!state.cancelPending)
            updateExportProgress(1, tr("dialog.video_export.progress.worker_ready"));
    } else if (name == u"accepted") {
        if (!state.cancelPending)
            updateExportProgress(2, tr("dialog.video_export.progress.starting_export"));
    } else if (name == u"progress") {
        const int percent = event.value(QLatin1StringView("percent")).toInt(0);
        const QString message = event.value(QLatin1StringView("message")).toString();
        const bool finishing = isExportFinishingStage(message);
        // The bar does not move back: after 40, an event with 35 is still shown as 40. A finishing
        // stage leaves this value alone and is shown with -1, the indeterminate bar.
        if (!finishing)
            state.highestPercent = std::max(state.highestPercent, std::clamp(percent, 0, 100));
        if (state.cancelPending)
            return;
        const LocalizedText text = exportProgressText(
            message, state.highestPercent, state.elapsed, &state.smoothedRemainingSeconds, state.estimateMs);
        updateExportProgress(finishing ? -1 : state.highestPercent, text);
    } else if (name == u"log") {
        // Log lines gather here as possible failure details until a finished event brings details
        // of its own.
        appendWorkerOutput(
            &state.errorDetails, event.value(QLatin1StringView("message")).toString(), kWorkerDetailsLimit);
    } else if (name == u"finished") {
        // Only records the outcome. The run ends in handleVideoExportWorkerProcessFinished, so a
        // worker that crashes after this event still goes through the exit handling.
        state.finishedSeen = true;
        state.success = event.value(QLatin1StringView("success")).toBool(false);
        // A path named by the worker replaces the requested one, and the completion notice then
        // lists and opens that place. An event without a path leaves the requested one in force.
        if (const QJsonValue output = event.value(QLatin1StringView("output_path")); output.isString())
            state.outputPath = output.toString();
        state.errorText
            = state.success ? QStringLiteral("ok") : event.value(QLatin1StringView("error")).toString();
        const QString details = event.value(QLatin1StringView("details")).toString().trimmed();
        // Empty details do not wipe the log lines gathered so far, which may be all there is to
        // explain a failure.
        if (!details.isEmpty()) {
            state.errorDetails = details;
            keepOutputTail(&state.errorDetails, kWorkerDetailsLimit);
        }
        if (state.success && !state.cancelPending)
            updateExportProgress(100, tr("dialog.video_export.progress.done"));
    }
}

void VideoExportHost::endExportProgressRun()
{
    ExportWorkerState& state = m_context.exportWorker;
    JobProgressService* progress = m_session.jobProgressService();
    if (!progress || state.progressToken == 0)
        return;
    // By now the service may be showing another job, and the token check keeps this run from
    // closing it. With the token set to 0 afterwards, a second call does nothing, which matters
    // because clearVideoExportWorkerState calls this again.
    if (progress->active() && progress->token() == state.progressToken)
        progress->finish(state.progressToken);
    state.progressToken = 0;
}

void VideoExportHost::handleVideoExportWorkerProcessFinished(int exitCode, int exitStatus)
{
    logging::OperationScope scope("vorlane::runtime::VideoExportHost::handleVideoExportWorkerProcessFinished");
    scope.addNote(QStringLiteral("exit_code=%1 status=%2").arg(exitCode).arg(exitStatus));
    ExportWorkerState& state = m_context.exportWorker;
    QProcess* process = state.workerProcess;
    UiRequestService* requests = m_session.uiRequestService();
    // Done before anything else, because the retry below prepares a new lifeline for the same
    // process object.
    releaseWorkerLifeline(process);

    const QString stderrText = QString::fromUtf8(state.stderrBuffer).trimmed();
    const QString stdoutTail = QString::fromUtf8(state.stdoutBuffer).trimmed();
    const QString processError = process ? process->errorString().trimmed() : QString();
    const QString exitDetails = buildWorkerExitDetails(
        exitCode, exitStatus, processError, stderrText, stdoutTail, state.exportLogPath, state.fatalLogPath);
    // Joins what the worker said with how it ended. This text is used for the first attempt before
    // a retry and for a failure the worker reported itself.
    const QString merged = mergeWorkerDetails(state.errorDetails, exitDetails);

    // A cancel that came after the worker had already reported success is ignored, and the
    // finished export is announced as usual. In any other case the user sees only the canceled
    // notice, with no retry and no error.
    if (state.cancelPending && !(state.finishedSeen && state.success)) {
        endExportProgressRun();
        if (requests)
            requests->showNotice(UiRequestService::Information, tr("dialog.video_export.title"),
                tr("dialog.video_export.message.canceled"));
        clearVideoExportWorkerState();
        return;
    }

    bool retryStartFailed = false;
    QString retryStartError;
    if (retryInSafeMode(exitStatus, state.safeMode, state.cancelPending, state.attempt)) {
        // Saved before the reset below, so that a second failure can show both attempts. A text
        // here later also tells that a retry took place.
        state.firstAttemptDetails = merged;
        state.attempt += 1;
        state.safeMode = true;
        // Everything the first attempt reported is reset, or its output would count for the second
        // one. The snapshot, the log paths, the estimate and the progress token stay, as the retry
        // is the same job.
        state.finishedSeen = false;
        state.success = false;
        state.errorText.clear();
        state.errorDetails.clear();
        state.stdoutBuffer.clear();
        state.stderrBuffer.clear();
        state.highestPercent = 0;
        state.smoothedRemainingSeconds = -1;
        state.elapsed.start();
        updateExportProgress(0, tr("dialog.video_export.progress.retrying_safe_mode"));
        QString startError;
        // On success the method returns with the progress job still open and is called again when
        // the second worker exits. On failure it goes on and reports the export as failed.
        if (process && startVideoExportWorkerProcess(process, state.snapshot, &startError, true))
            return;
        retryStartFailed = true;
        retryStartError = startError.trimmed();
    }

    endExportProgressRun();

    QString details;
    // The details depend on how the run ended: the start error if the retry could not start, the
    // exit details if no finished event came, and everything merged if the worker reported a
    // failure. After a success they stay empty.
    if (retryStartFailed) {
        state.success = false;
        state.finishedSeen = false;
        state.errorText = qtTrId("dialog.video_export.error.failed");
        details = retryStartError;
    } else if (!state.finishedSeen) {
        state.success = false;
        // A text set earlier, such as the process error of a worker that could not start, is kept,
        // because it says more than the general sentence.
        if (state.errorText.isEmpty())
            state.errorText = qtTrId(crashed(exitStatus) ? "dialog.video_export.error.worker_crash"
                                                         : "dialog.video_export.error.worker_exit");
        details = exitDetails;
    } else if (!state.success) {
        details = merged;
    }
    const bool failed = !state.success;
    const bool retried = !state.firstAttemptDetails.trimmed().isEmpty();
    // Two attempts joined together can exceed the limit again, so the result is cut to its tail
    // once more.
    state.errorDetails = failed && retried ? retryDiagnostics(state.firstAttemptDetails, details) : details;
    keepOutputTail(&state.errorDetails, kWorkerDetailsLimit);

    if (failed) {
        logging::writeFatalLine(QStringLiteral("export/worker"),
            QStringLiteral("%1 | %2").arg(state.errorText.trimmed(), state.errorDetails.trimmed()));
        scope.fail(state.errorText.trimmed());
    }
    // Only a first attempt is recorded. A retry ran with the readback off and with a restarted
    // timer, so its time would spoil the estimates for normal exports.
    if (!failed && state.attempt == 1 && state.elapsed.isValid())
        video_export::writeExportPerformanceHistory(
            video_export::exportPerformanceProfile(state.snapshot), state.elapsed.elapsed(), {});

    if (!failed) {
        if (requests) {
            // An output mode can produce several files, so the notice lists the names it gets here
            // and opens the folder, not a single file.
            const QStringList files = exportOutputFiles(state.outputPath, state.snapshot.outputMode);
            QStringList names;
            for (const QString& file : files)
                names << QFileInfo(file).fileName();
            const QString folder = QFileInfo(state.outputPath).absolutePath();
            LocalizedText text = LocalizedText(QStringLiteral("%1\n\n%2"))
                                     .arg(tr("dialog.video_export.message.completed"), names.join(u'\n'));
            // A chart folder without a track exports a video with hit sounds only, and says so.
            const int mode = state.snapshot.outputMode;
            if (state.snapshot.trackPath.trimmed().isEmpty()
                && (mode == video_export::OutputMp4 || mode == video_export::OutputMp4AndWav))
                text = LocalizedText(QStringLiteral("%1\n\n%2")).arg(text, tr("dialog.video_export.message.no_track"));
            // The callback holds only its own copy of the folder, so it still works when the user
            // answers after the worker state has been cleared.
            requests->requestNotice(UiRequestService::Information, tr("dialog.video_export.title"), text, {},
                tr("action.open"), [folder](bool taken) {
                    if (taken)
                        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
                });
        }
        emit m_session.services().shell.videoExportCompleted();
    } else if (requests) {
        // After a retry the two attempts are passed separately, so that their headings are
        // translated when the notice is rendered. Without a retry the stored details are shown,
        // with the audio library's function names replaced.
        LocalizedText noticeDetails = retried
            ? retryNoticeDetails(readableExportDetails(state.firstAttemptDetails), readableExportDetails(details))
            : LocalizedText(readableExportDetails(state.errorDetails.trimmed()));
        LocalizedText message;
        // The worker's own sentence is used only if a finished event brought it. Without one, the
        // message is picked from the exit status, since errorText was then not written by the
        // worker.
        if (retryStartFailed || state.errorText.isEmpty()) {
            message = tr("dialog.video_export.error.failed");
        } else if (!state.finishedSeen) {
            message = tr(crashed(exitStatus) ? "dialog.video_export.error.worker_crash"
                                             : "dialog.video_export.error.worker_exit");
        } else {
            const QString raw = state.errorText.trimmed();
            const LocalizedText known = exportFailureText(raw, noticeDetails.toString(), state.outputPath);
            if (known.toString() != raw) {
                message = known;
                noticeDetails = noticeDetails.isEmpty() ? LocalizedText(raw) : raw + QStringLiteral("\n\n") + noticeDetails;
            } else {
                message = LocalizedText(state.errorText);
            }
        }
        const LocalizedText title = tr("dialog.video_export.error.failed_title");
        if (!m_context.chartFilePath.isEmpty()) {
            // The notice can outlive this host. The weak pointer expires with it, and the callback
            // then leaves m_session alone.
            requests->requestNotice(UiRequestService::Error, title, message, noticeDetails, tr("action.open_folder"),
                [this, alive = std::weak_ptr<bool>(m_alive)](bool taken) {
                    if (taken && !alive.expired())
                        m_session.openCurrentChartFolder();
                });
        } else {
            requests->showNotice(UiRequestService::Error, title, message, noticeDetails);
        }
    }
    // Has to come last: the notices above read the paths, the mode and the texts from the state
    // that is replaced here.
    clearVideoExportWorkerState();
}

void VideoExportHost::cancelVideoExportWorker()
{
    logging::OperationScope scope("vorlane::runtime::VideoExportHost::cancelVideoExportWorker");
    ExportWorkerState& state = m_context.exportWorker;
    // Set before the worker is stopped, so that the exit handler takes the resulting exit for a
    // cancel and not for a crash worth a retry.
    state.cancelPending = true;
    updateExportProgress(-1, tr("dialog.video_export.progress.canceling"));
    if (m_gifThread) {
        // The synchronous run on that thread asks for the interruption on each pass, kills its
        // worker and returns; finishGifExport then shows the canceled toast.
        m_gifThread->requestInterruption();
        return;
    }
    QProcess* process = state.workerProcess;
    if (!process || process->state() == QProcess::NotRunning)
        return;
    // Gives the worker the chance to end by itself. A console process on Windows may not react to
    // this, so the kill below follows.
    process->terminate();
    // When the timer fires, the process may be gone or another export may be running. The QPointer
    // covers the first case and the comparison with the current worker the second.
    QTimer::singleShot(kCancelKillDelayMs, &m_session, [this, weak = QPointer<QProcess>(process)] {
        if (weak && weak == m_context.exportWorker.workerProcess && weak->state() != QProcess::NotRunning)
            weak->kill();
    });
}

void VideoExportHost::clearVideoExportWorkerState()
{
    // A batch's worker belongs to its synchronous run, not to this state: the
    // flag makes that run kill it.
    m_stopSynchronousRuns = true;
    ExportWorkerState& state = m_context.exportWorker;
    QElapsedTimer total;
    total.start();
    // Both are noted before the pointers are reset below, because the signal and the log line at
    // the end depend on them.
    const bool hadProcess = state.workerProcess != nullptr;
    const bool hadWorker = hadProcess || m_gifThread != nullptr;

    if (m_gifThread) {
        // Keeps the finished handler from announcing a run that is being dropped. The thread's
        // connection to its own deleteLater is not touched, so the object is still freed.
        QObject::disconnect(m_gifThread, nullptr, &m_session, nullptr);
        m_gifThread->requestInterruption();
        // The code on that thread uses this host, so it has to end before the state is replaced.
        // There is no time limit; the run sees the interruption or the stop flag on its next pass.
        m_gifThread->wait();
        m_gifThread = nullptr;
    }
    if (QProcess* process = state.workerProcess) {
        QElapsedTimer step;
        step.start();
        // Without this, the kill below would emit finished() during the wait and start the exit
        // handler, with its notices and its retry, in the middle of the clearing.
        QObject::disconnect(process, nullptr, &m_session, nullptr);
        const bool wasRunning = process->state() != QProcess::NotRunning;
        qint64 waitMs = 0;
        if (wasRunning) {
            QElapsedTimer wait;
            wait.start();
            process->kill();
            process->waitForFinished(kKillWaitMs);
            waitMs = wait.elapsed();
        }
        releaseWorkerLifeline(process);
        // Not deleted directly, because this method can run inside a slot called by the process
        // itself, as at the end of the exit handler.
        process->deleteLater();
        state.workerProcess = nullptr;
        logging::writeStepLine(logging::LogChannel::Runtime, QStringLiteral("close_timing/export_worker"),
            QStringLiteral("clear_worker_process"), step.elapsed(),
            QStringLiteral("was_running=%1 wait_ms=%2").arg(wasRunning ? 1 : 0).arg(waitMs));
    }

    // The token is carried over the reset so that endExportProgressRun can still close this run's
    // progress job.
    const quint64 token = state.progressToken;
    state = ExportWorkerState {};
    state.progressToken = token;
    endExportProgressRun();
    // Emitted after the reset, so a listener that reacts at once finds no worker in the state and
    // can launch again.
    if (hadProcess)
        emit m_session.videoExportWorkerRunningChanged(false);
    if (hadWorker)
        logging::writeStepLine(logging::LogChannel::Runtime, QStringLiteral("close_timing/export_worker"),
            QStringLiteral("clear_video_export_worker_state"), total.elapsed(), QStringLiteral("had_process=1"));
}

// --- Progress and the GIF end --------------------------------------------------

void VideoExportHost::updateExportProgress(int percent, const LocalizedText& text)
{
    const ExportWorkerState& state = m_context.exportWorker;
    JobProgressService* progress = m_session.jobProgressService();
    // Drops an update when no job of this run is shown any more, so a late event cannot write into
    // another job's progress.
    if (!progress || state.progressToken == 0 || !progress->active() || progress->token() != state.progressToken)
        return;
    LocalizedText label;
    // A GIF has a fixed label and ignores `text`, which is why startGifThread passes an empty one.
    // Other exports show the file name above the text.
    if (state.snapshot.outputMode == video_export::OutputGif)
        label = tr(state.cancelPending ? "dialog.video_export.progress.canceling" : "export.gif.exporting");
    else
        label = LocalizedText(QStringLiteral("%1\n%2")).arg(QFileInfo(state.outputPath).fileName(), text);
    // A negative percentage is how callers ask for the bar without a value.
    if (percent < 0)
        progress->setIndeterminate(label);
    else
        progress->setProgress(percent, label);
}

void VideoExportHost::finishGifExport(const QString& gifPath, bool success, const LocalizedText& error)
{
    ExportWorkerState& state = m_context.exportWorker;
    // Read first, because a cancel wins even if the GIF was completed in the meantime: nothing is
    // copied then and the file is released.
    const bool canceled = state.cancelPending;
    QString errorText = error.toString();
    AnimatedImageClipboard* clipboard = m_session.services().animatedImageClipboard;
    bool copied = false;
    if (!canceled && success) {
        // The export counts as done only once the GIF is on the clipboard, so a failed copy is
        // reported like a failed export, with the reason the clipboard gave.
        if (clipboard)
            copied = clipboard->copyGifToClipboard(gifPath, &errorText);
        else
            errorText = qtTrId("export.gif.clipboard_unavailable");
    }
    // Stays empty unless the copy worked, so the progress job closes without a completion text. A
    // GIF that was not copied is released to the clipboard service; a copied one is not released
    // here.
    LocalizedText completion;
    if (copied)
        completion = tr("export.gif.completed");
    else if (clipboard)
        clipboard->releaseGifPath(gifPath);

    JobProgressService* progress = m_session.jobProgressService();
    if (progress && state.progressToken != 0) {
        if (progress->active() && progress->token() == state.progressToken)
            progress->finish(state.progressToken, completion);
        state.progressToken = 0;
    }
    UiRequestService* requests = m_session.uiRequestService();
    if (!requests)
        return;
    // A copied GIF needs no toast, as the completion text above already tells the user. An empty
    // error falls back to the general failure text.
    if (canceled)
        requests->showToast(UiRequestService::Information, tr("dialog.video_export.message.canceled"));
    else if (!copied)
        requests->showToast(UiRequestService::Error,
            tr("export.gif.failed")
                .arg(errorText.isEmpty() ? tr("dialog.video_export.error.failed") : LocalizedText(errorText)));
}

void VideoExportHost::startGifThread(const video_export::VideoExportSnapshot& snapshot)
{
    // The launch has just cleared the state, which raises this flag. Left as it is, the run would
    // count as canceled at its first check.
    m_stopSynchronousRuns = false;
    struct GifResult {
        bool ok = false;
        QString error;
    };
    // Shared by the thread and the finished handler, so it outlives whichever ends first. The
    // thread writes it before it finishes, and the handler reads it only afterwards.
    auto result = std::make_shared<GifResult>();
    const quint64 token = m_context.exportWorker.progressToken;
    Session* session = &m_session;
    const std::weak_ptr<bool> alive = m_alive;

    // Progress comes back as queued calls to the session; they are dropped with
    // it, and on arrival they count only while this run is still the current one.
    const auto progress = [this, session, alive, token](int percent, const QString& message) {
        // The callback runs on the GIF thread, while the progress job and the state belong to the
        // session, so the values are copied into a call queued for the session's thread.
        QMetaObject::invokeMethod(
            session,
            [this, alive, token, percent, message] {
                const ExportWorkerState& state = m_context.exportWorker;
                if (alive.expired() || state.progressToken != token || state.cancelPending)
                    return;
                // Clamped to 99, so the bar is not full before the run has ended and the GIF has
                // been copied.
                updateExportProgress(
                    isExportFinishingStage(message) ? -1 : std::clamp(percent, 0, 99), LocalizedText());
            },
            Qt::QueuedConnection);
    };
    // The snapshot is copied into the thread. No `canceled` pointer is passed, because
    // finishGifExport learns of a cancel from cancelPending in the state.
    QThread* thread = QThread::create([this, snapshot, result, progress] {
        result->ok = runVideoExportWorkerSync(
            snapshot, nullptr, &result->error, progress,
            [] { return QThread::currentThread()->isInterruptionRequested(); }, {});
    });
    thread->setParent(&m_session);
    m_gifThread = thread;
    QObject::connect(thread, &QThread::finished, &m_session, [this, result, token] {
        // A finished call that was already queued when a newer export took over carries the old
        // token and is dropped; otherwise it would end the newer run.
        if (token != m_context.exportWorker.progressToken)
            return;
        finishGifExport(m_context.exportWorker.outputPath, result->ok, LocalizedText(result->error));
        clearVideoExportWorkerState();
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
}

// --- The synchronous run -------------------------------------------------------

void VideoExportHost::readWorkerOutputLines(SyncWorkerAttempt& attempt,
    const video_export::VideoExportSnapshot& snapshot, bool gif,
    const std::function<void(int, const QString&)>& progress)
{
    const QList<QByteArray> lines = takeWorkerLines(attempt.stdoutBuffer);
    for (const QByteArray& line : lines) {
        QJsonObject event;
        if (!parseEventLine(line, &event)) {
            appendWorkerOutput(&attempt.details, QString::fromUtf8(line), kWorkerDetailsLimit);
            continue;
        }
        // For a GIF, events of another job, or without a job id, are skipped. Other exports take
        // every event of their worker.
        if (gif && event.value(QLatin1StringView("job_id")).toString() != snapshot.jobId)
            continue;
        const QString name = event.value(QLatin1StringView("event")).toString();
        if (name == u"progress") {
            // A missing percentage reaches the callback as -1. Only the copy used for the text is
            // clamped to 0 to 100.
            const int percent = event.value(QLatin1StringView("percent")).toInt(-1);
            const QString message = event.value(QLatin1StringView("message")).toString();
            if (!progress)
                continue;
            // A GIF passes on the worker's raw message, because startGifThread compares it with
            // the finishing stages and builds no text from it.
            const QString text = gif ? message
                                     : exportProgressText(message, std::clamp(percent, 0, 100), attempt.elapsed,
                                         &attempt.smoothedRemainingSeconds, attempt.estimateMs)
                                           .toString();
            progress(percent, text);
        } else if (name == u"finished") {
            // These fields decide the result only together with the exit code, which
            // runVideoExportWorkerSync checks once the process has ended.
            attempt.finishedSeen = true;
            attempt.success = event.value(QLatin1StringView("success")).toBool(false);
            attempt.errorText = event.value(QLatin1StringView("error")).toString();
            attempt.details = event.value(QLatin1StringView("details")).toString();
            attempt.outputPath = event.value(QLatin1StringView("output_path")).toString();
            keepOutputTail(&attempt.details, kWorkerDetailsLimit);
        }
    }
    boundPendingLine(attempt.stdoutBuffer, attempt.details);
}

bool VideoExportHost::runVideoExportWorkerSync(const video_export::VideoExportSnapshot& snapshot, bool* canceled,
    QString* error, const std::function<void(int, const QString&)>& progress,
    const std::function<bool()>& cancelRequested, const std::function<void()>& retrying, QString* outputPath)
{
    logging::OperationScope scope("vorlane::runtime::VideoExportHost::runVideoExportWorkerSync");
    scope.addNote(QStringLiteral("output=%1 size=%2x%3 fps=%4")
                      .arg(snapshot.outputPath, QString::number(snapshot.outputWidth),
                          QString::number(snapshot.outputHeight), QString::number(snapshot.fps)));
    // The outputs are reset before the first check, so after a cancel `error` is empty and
    // `canceled` alone tells the two kinds of false apart.
    if (error)
        error->clear();
    if (canceled)
        *canceled = false;
    if (outputPath)
        outputPath->clear();
    // Two sources can stop the run: the caller's own request and the flag that
    // clearVideoExportWorkerState raises.
    const auto cancelNow = [&] { return m_stopSynchronousRuns || (cancelRequested && cancelRequested()); };
    const auto markCanceled = [&] {
        if (canceled)
            *canceled = true;
        return false;
    };
    const bool gif = snapshot.outputMode == video_export::OutputGif;
    QString firstAttempt;

    // The loop has no fixed bound; a pass goes round again only if the retry policy allows it, and
    // every other way through returns.
    for (int attemptNumber = 1;; ++attemptNumber) {
        // Checked before each start, so a cancel that arrives between the two attempts does not
        // launch another worker.
        if (cancelNow())
            return markCanceled();
        const bool safeMode = attemptNumber > 1;
        auto process = std::make_unique<QProcess>();
        QString startError;
        // Each attempt has its own QProcess. A worker that is not up within the start limit counts
        // as failed, and if the start itself gave no text, the process error is used.
        if (!startVideoExportWorkerProcess(process.get(), snapshot, &startError, safeMode)
            || !process->waitForStarted(kSyncStartWaitMs)) {
            if (startError.isEmpty())
                startError = process->errorString();
            // When the retry is the one that cannot start, the first attempt's details are added,
            // since they hold the original cause.
            setError(error, firstAttempt.isEmpty() ? startError : retryDiagnostics(firstAttempt, startError));
            return false;
        }

        SyncWorkerAttempt attempt;
        attempt.estimateMs = gif
            ? -1
            : video_export::estimateExportDurationMs(video_export::exportPerformanceProfile(snapshot), {});
        attempt.elapsed.start();
        const auto readOutput = [&] {
            attempt.stdoutBuffer.append(process->readAllStandardOutput());
            appendWorkerBytes(&attempt.stderrBuffer, process->readAllStandardError(), kWorkerStderrLimit);
            readWorkerOutputLines(attempt, snapshot, gif, progress);
        };
        while (process->state() != QProcess::NotRunning) {
            // Keeps the calling thread's events moving during a long export. A handler run here
            // may clear the worker state, which raises the stop flag that is checked a few lines
            // below.
            QCoreApplication::processEvents(QEventLoop::AllEvents, kSyncPassMs);
            readOutput();
            // Unlike the asynchronous cancel, the worker is killed at once, without terminate()
            // first. The lifeline is released before the process object goes out of scope.
            if (cancelNow()) {
                process->kill();
                process->waitForFinished(kKillWaitMs);
                releaseWorkerLifeline(process.get());
                return markCanceled();
            }
            process->waitForFinished(kSyncPassMs);
        }
        // The worker may write its last lines, the finished event among them, between the last
        // read and its exit, so the output is read once more.
        readOutput();
        releaseWorkerLifeline(process.get());

        const int exitCode = process->exitCode();
        const int exitStatus = process->exitStatus();
        const QString stderrText = QString::fromUtf8(attempt.stderrBuffer).trimmed();
        const QString stdoutTail = QString::fromUtf8(attempt.stdoutBuffer).trimmed();
        const QString exitDetails = buildWorkerExitDetails(exitCode, exitStatus, process->errorString().trimmed(),
            stderrText, stdoutTail, exportLogFile(snapshot), exportFatalLogFile(snapshot));
        const QString combined = mergeWorkerDetails(attempt.details, exitDetails);

        // A cancel has already returned by this point, so false is passed for it. `retrying` lets
        // the caller show the second attempt, and the next pass begins with empty buffers.
        if (retryInSafeMode(exitStatus, safeMode, false, attemptNumber)) {
            firstAttempt = combined;
            if (retrying)
                retrying();
            continue;
        }
        const QString retryText = firstAttempt.isEmpty() ? QString() : retryDiagnostics(firstAttempt, combined);
        const QString message = workerFailureMessage(attempt.errorText, stderrText, attempt.details, snapshot);
        // An abnormal exit or a code other than 0 is a failure here even after a finished event
        // that reported success. The status name and the code are added to the message.
        if (exitStatus != QProcess::NormalExit || exitCode != 0) {
            QString text = QStringLiteral("%1 [%2, code=%3]")
                               .arg(message, exitStatusName(exitStatus), QString::number(exitCode));
            if (!retryText.isEmpty())
                text += QStringLiteral("\n\n") + retryText;
            setError(error, text);
            scope.fail(text);
            return false;
        }
        if (attempt.finishedSeen && attempt.success) {
            // An event that names no path means the requested one was used.
            if (outputPath)
                *outputPath = attempt.outputPath.isEmpty() ? snapshot.outputPath : attempt.outputPath;
            // Recorded under the same rule as in the asynchronous run: first attempts only, and no
            // GIF, which is also given no estimate.
            if (!gif && attemptNumber == 1)
                video_export::writeExportPerformanceHistory(
                    video_export::exportPerformanceProfile(snapshot), attempt.elapsed.elapsed(), {});
            return true;
        }
        QString text = message;
        // After a retry both attempts are added. Otherwise the exit details are added only if
        // neither an error sentence nor stderr said anything, since the message is then just the
        // general one.
        if (!retryText.isEmpty())
            text += QStringLiteral("\n\n") + retryText;
        else if (attempt.errorText.trimmed().isEmpty() && stderrText.isEmpty())
            text += QStringLiteral("\n\n") + exitDetails;
        setError(error, text);
        scope.fail(text);
        return false;
    }
}

} // namespace vorlane::runtime
