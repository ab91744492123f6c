/*
 * Answers questions about the open chart and its preview for the export interface, and passes
 * cancel and clear requests on to the worker code. Chart data is read from the session's
 * workspace, and the clock, overlay and intro flags from the shared runtime context, at the moment
 * of each call. Intro changes go through the session first and are then announced through the
 * shell service.
 */
#include "app/runtime/export/VideoExportHost.h"

#include "app/runtime/export/ExportOutputNaming.h"
#include "app/runtime/export/IntroTrackInfo.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/ValidationOverlayOptions.h"
#include "app/runtime/playback/ports/AudioRuntimePort.h"
#include "app/services/ApplicationServices.h"
#include "common/Logging.h"
#include "export/video_export/VideoExportTask.h"

#include <algorithm>

namespace vorlane::runtime {

VideoExportHost::VideoExportHost(Session& session, RuntimeUiContext& uiContext, RuntimeContext& context)
    : m_session(session)
    , m_uiContext(uiContext)
    , m_context(context)
{
}

// The shared flag turns false first, so whoever holds a copy of it can tell that the host is
// going. The worker state is cleared last, while all members still exist.
VideoExportHost::~VideoExportHost()
{
    *m_alive = false;
    m_stopSynchronousRuns = true;
    clearVideoExportWorkerState();
}

QList<int> VideoExportHost::difficultyIds() const
{
    return m_session.services().workspace.document().difficultyIndexes();
}

QString VideoExportHost::difficultyChartText(int difficultyId) const
{
    const simai::SimaiDifficulty* difficulty = m_session.services().workspace.document().difficulty(difficultyId);
    // An unknown difficulty gives an empty string, the same answer as a difficulty with an empty
    // chart.
    return difficulty ? difficulty->chart : QString();
}

int VideoExportHost::lastOpenedDifficultyId() const
{
    return m_context.lastOpenedDifficulty;
}

ValidationOverlayOptions VideoExportHost::analysisOptions() const
{
    return m_context.overlay;
}

double VideoExportHost::currentPreviewSecond() const
{
    return m_session.currentPlaybackSecond();
}

void VideoExportHost::refreshIntroPreview()
{
    m_session.refreshExportIntroState();
    // Emitted after the refresh, so directly connected listeners read the new intro state.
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

void VideoExportHost::auditionIntroSound()
{
    // A running preview owns the sound output, so the single sound is skipped.
    if (m_context.clock.playing)
        return;
    // Preparation comes before the pointer is read, because it may be what creates the sound
    // runtime. The pointer can still be null afterwards, and then nothing sounds.
    m_context.prepareSfxRuntimeOnDemand();
    if (AudioRuntimePort* audio = m_context.sfxRuntime)
        audio->audition(QStringLiteral("track_start"), 1.0);
}

void VideoExportHost::cancelExport()
{
    cancelVideoExportWorker();
}

void VideoExportHost::clearWorkerState()
{
    clearVideoExportWorkerState();
}

Session::HostFactories::Builder<ExportEngine> videoExportHostBuilder()
{
    // The host stores all three arguments as references, so they must outlive the engine returned
    // here.
    return [](Session& session, RuntimeUiContext& uiContext, RuntimeContext& context) {
        return std::unique_ptr<ExportEngine>(new VideoExportHost(session, uiContext, context));
    };
}

} // namespace vorlane::runtime
