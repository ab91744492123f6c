#include "app/runtime/export/VideoExportHost.h"

#include "app/runtime/playback/PlaybackGlue.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/ValidationOverlayOptions.h"
#include "app/runtime/playback/ports/AudioRuntimePort.h"
#include "app/services/ApplicationServices.h"
#include "common/Logging.h"
#include "export/video_export/VideoExportTask.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

namespace vorlane::runtime {
namespace {

constexpr int kWorkerKillWaitMs = 2000;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString notAvailableText()
{
    return QStringLiteral("Video export is not available in this build.");
}

} // namespace

VideoExportHost::VideoExportHost(Session& session, RuntimeUiContext& uiContext, RuntimeContext& context)
    : m_session(session)
    , m_uiContext(uiContext)
    , m_context(context)
{
}

VideoExportHost::~VideoExportHost()
{
    *m_alive = false;
    clearVideoExportWorkerState();
}

// The export itself runs in a worker process that this build does not start
// yet: every start refuses with a reason and nothing reports success.
video_export::VideoExportTask VideoExportHost::buildExportSettings(int)
{
    return {};
}

bool VideoExportHost::startVideoExport(const video_export::VideoExportTask&, int, QString* error)
{
    setError(error, notAvailableText());
    return false;
}

bool VideoExportHost::startBatchExport(const video_export::VideoExportTask&, const QStringList&, const QList<int>&,
    const QString&, BatchResult* result, const BatchCallbacks&, QString* error)
{
    if (result)
        *result = {};
    setError(error, notAvailableText());
    return false;
}

void VideoExportHost::cancelVideoExportWorker()
{
    if (m_context.exportWorker.workerProcess || m_gifThread)
        m_context.exportWorker.cancelPending = true;
}

QList<int> VideoExportHost::difficultyIds() const
{
    return m_session.services().workspace.document().difficultyIndexes();
}

QString VideoExportHost::difficultyChartText(int difficultyId) const
{
    const simai::SimaiDifficulty* difficulty = m_session.services().workspace.document().difficulty(difficultyId);
    return difficulty ? difficulty->chart : QString();
}

int VideoExportHost::lastOpenedDifficulty() const
{
    return m_context.lastOpenedDifficulty;
}

ValidationOverlayOptions VideoExportHost::muriOptions() const
{
    return m_context.overlay;
}

double VideoExportHost::currentPlaybackSecond() const
{
    return m_session.currentPlaybackSecond();
}

void VideoExportHost::refreshExportIntroState()
{
    m_session.refreshExportIntroState();
    emit m_session.services().shell.presentationChanged();
}

void VideoExportHost::setIntroAuditionActive(bool active)
{
    m_session.applyIntroTrackRequest(active);
    emit m_session.services().shell.presentationChanged();
}

bool VideoExportHost::isIntroAuditionActive() const
{
    return m_context.introAuditionMode;
}

void VideoExportHost::playTrackStartCue()
{
    if (m_context.clock.playing)
        return;
    m_context.prepareSfxRuntimeOnDemand();
    if (AudioRuntimePort* audio = m_context.sfxRuntime)
        audio->audition(QStringLiteral("track_start"), 1.0);
}

void VideoExportHost::clearWorkerState()
{
    clearVideoExportWorkerState();
}

void VideoExportHost::clearVideoExportWorkerState()
{
    ExportWorkerState& state = m_context.exportWorker;
    QElapsedTimer total;
    total.start();
    const bool hadProcess = state.workerProcess != nullptr;
    const bool hadWorker = hadProcess || m_gifThread != nullptr;

    if (m_gifThread) {
        QObject::disconnect(m_gifThread, nullptr, &m_session, nullptr);
        m_gifThread->requestInterruption();
        m_gifThread->wait();
        m_gifThread = nullptr;
    }
    if (QProcess* process = state.workerProcess) {
        QElapsedTimer step;
        step.start();
        QObject::disconnect(process, nullptr, &m_session, nullptr);
        const bool wasRunning = process->state() != QProcess::NotRunning;
        qint64 waitMs = 0;
        if (wasRunning) {
            QElapsedTimer wait;
            wait.start();
            process->kill();
            process->waitForFinished(kWorkerKillWaitMs);
            waitMs = wait.elapsed();
        }
        process->deleteLater();
        logging::writeStepLine(logging::LogChannel::Runtime, QStringLiteral("close_timing/export_worker"),
            QStringLiteral("clear_worker_process"), step.elapsed(),
            QStringLiteral("was_running=%1 wait_ms=%2").arg(wasRunning ? 1 : 0).arg(waitMs));
    }

    const quint64 token = state.progressToken;
    state = ExportWorkerState {};

    JobProgressService* progress = m_session.jobProgressService();
    if (progress && token != 0 && progress->active() && progress->token() == token)
        progress->finish(token);
    if (hadProcess)
        emit m_session.videoExportWorkerRunningChanged(false);
    if (hadWorker)
        logging::writeStepLine(logging::LogChannel::Runtime, QStringLiteral("close_timing/export_worker"),
            QStringLiteral("clear_video_export_worker_state"), total.elapsed(), QStringLiteral("had_process=1"));
}

Session::HostFactories::Builder<ExportEngine> videoExportHostBuilder()
{
    return [](Session& session, RuntimeUiContext& uiContext, RuntimeContext& context) {
        return std::unique_ptr<ExportEngine>(new VideoExportHost(session, uiContext, context));
    };
}

} // namespace vorlane::runtime
