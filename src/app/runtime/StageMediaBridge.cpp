/*
 * Carries the open chart, its media override and the paused second from the runtime context to the
 * stage media host. A binding is first recorded in the context and marked pending, then handed to
 * the host at once or, while stage media is deferred, from a zero-delay timer once the shell is
 * ready. The host is made on first need and configured before it gets a chart. A separate function
 * picks the track file from the environment, the chart folder or the context.
 */
#include "app/runtime/StageMediaBridge.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/ports/PreviewCanvasPort.h"
#include "app/runtime/playback/ports/StageMediaHostPort.h"
#include "app/ui/settings/PreferencesDocument.h"

#include <QFileInfo>
#include <QTimer>

namespace vorlane::runtime {

StageMediaBridge::StageMediaBridge(QObject& session, RuntimeUiContext& uiContext, RuntimeContext& context,
    PreviewAppearanceState& appearance, std::function<QString()> documentMediaOverride,
    std::function<void()> createHost)
    : m_session(session)
    , m_uiContext(uiContext)
    , m_context(context)
    , m_appearance(appearance)
    , m_documentMediaOverride(std::move(documentMediaOverride))
    , m_createHost(std::move(createHost))
{
}

void StageMediaBridge::ensureHost()
{
    if (m_context.stageMediaHost != nullptr || !m_createHost)
        return;
    // Attaching the new host can call back into bindCurrentChart; the flag makes that call return,
    // so no chart reaches the host before the settings below do.
    m_creatingHost = true;
    m_createHost();
    m_creatingHost = false;
    StageMediaHostPort* host = m_context.stageMediaHost;
    if (host == nullptr)
        return;
    host->setDefaultImageFallback(m_context.exportPreviewActive);
    host->setBackgroundScaleMode(m_context.backgroundScaleMode);
    host->setLayoutSquareScale(m_context.layoutSquareScale);
    host->setPreferSoftwareDecode(m_context.videoDecodePrefersSoftware);
    const QJsonObject ui = app_preferences::readPreferencesDocument().value(QStringLiteral("ui")).toObject();
    host->setHidePv(ui.value(QStringLiteral("preview_hide_pv")).toBool(false));
}

void StageMediaBridge::applyBindingToHost()
{
    StageMediaHostPort* host = m_context.stageMediaHost;
    if (host == nullptr)
        return;
    // Cleared only once a host is there to take the binding; without one it stays pending.
    m_context.stageMediaReapplyPending = false;
    host->setChartPath(m_context.stageChartPath, m_context.stageMediaOverride);
    // The seek follows setChartPath because the second belongs to the chart just set; an empty
    // path has nothing to seek in.
    if (!m_context.stageChartPath.isEmpty())
        host->seekPausedPosition(m_context.stagePausedSecond);
}

void StageMediaBridge::ensureStageMedia()
{
    if (m_context.stageMediaHost != nullptr) {
        if (m_context.syncCompositeSurface)
            m_context.syncCompositeSurface();
        return;
    }
    ensureHost();
    bindCurrentChart();
}

void StageMediaBridge::bindCurrentChart()
{
    if (m_creatingHost)
        return;
    m_context.stageChartPath = m_context.chartFilePath;
    m_context.stageMediaOverride = m_documentMediaOverride ? m_documentMediaOverride() : QString();
    m_context.stagePausedSecond = m_context.clock.position > 0.0 ? m_context.clock.position : 0.0;
    // With no chart open nothing is left pending, yet an undeferred apply still runs and gives the
    // host the empty path.
    m_context.stageMediaReapplyPending = !m_context.chartFilePath.isEmpty();
    if (!m_context.stageMediaDeferred)
        applyBindingToHost();
    if (m_context.syncCompositeSurface)
        m_context.syncCompositeSurface();
    m_context.pushStageMediaState(false);
}

void StageMediaBridge::syncChartPath(const QString& chartPath, const QString& mediaOverride, double second)
{
    if (m_context.previewRuntime != nullptr)
        m_context.previewRuntime->setStageBackgroundSource(1, false);
    // Has to precede the writes below: when it creates the host it also binds the open chart,
    // which would overwrite the values passed in.
    ensureStageMedia();
    m_context.stageChartPath = chartPath;
    m_context.stagePausedSecond = second > 0.0 ? second : 0.0;
    m_context.stageMediaReapplyPending = true;
    m_context.stageMediaOverride = mediaOverride;
    if (!m_context.stageMediaDeferred)
        applyBindingToHost();
    m_context.routeStageMediaRate("sync_chart_path", m_context.clock.rate);
    m_context.pushStageMediaState(false);
}

void StageMediaBridge::applyMediaWarmupResult(const QString& chartPath)
{
    ensureStageMedia();
    m_context.stageChartPath = chartPath;
    m_context.stageMediaReapplyPending = true;
    // The direct route hands over the path with the recorded override and does not seek; a
    // deferred result goes through applyBindingToHost later, which does.
    if (!m_context.stageMediaDeferred) {
        m_context.stageMediaReapplyPending = false;
        if (m_context.stageMediaHost != nullptr)
            m_context.stageMediaHost->setChartPath(chartPath, m_context.stageMediaOverride);
    }
    m_context.routeStageMediaRate("media_warmup_result", m_context.clock.rate);
    m_context.pushStageMediaState(false);
}

void StageMediaBridge::scheduleDeferredApply()
{
    if (!m_context.stageMediaDeferred || !m_context.stageMediaReady || m_context.stageMediaReapplyQueued)
        return;
    m_context.stageMediaReapplyQueued = true;
    // With the session as context the call is dropped once the session is gone. The lambda uses
    // the bridge itself, which must still exist when it runs. The flags are read again inside
    // because they can change before the event loop gets here.
    QTimer::singleShot(0, &m_session, [this] {
        m_context.stageMediaReapplyQueued = false;
        if (m_context.stageMediaDeferred && m_context.stageMediaReady)
            m_context.stageMediaDeferred = false;
        if (m_context.stageMediaReapplyPending && m_context.stageMediaHost != nullptr) {
            applyBindingToHost();
            m_context.pushStageMediaState(false);
        }
    });
}

void StageMediaBridge::clearStageMedia()
{
    // Dropping the pending mark keeps an already queued deferred apply from sending a binding
    // after the clear.
    m_context.stageMediaReapplyPending = false;
    m_context.stageChartPath.clear();
    m_context.stagePausedSecond = 0.0;
    if (m_context.stageMediaHost != nullptr)
        m_context.stageMediaHost->setChartPath(QString(), QString());
    m_context.pushStageMediaState(false);
}

void StageMediaBridge::noteMediaFileReplaced()
{
    m_replacedAtGeneration = m_context.warmupGeneration;
    if (m_context.stageMediaHost != nullptr)
        m_context.stageMediaHost->releaseDecoderForFileReplace();
}

QString resolvedTrackPath(const RuntimeContext& context)
{
    QString override = qEnvironmentVariable("VORLANE_TRACK_PATH");
    // Asks whether the variable is set, not whether it is useful: with VORLANE_TRACK_PATH set but
    // empty, OSTRANI_TRACK_PATH is not read and the search goes on in the chart folder.
    if (!qEnvironmentVariableIsSet("VORLANE_TRACK_PATH"))
        override = qEnvironmentVariable("OSTRANI_TRACK_PATH");
    if (!override.isEmpty() && QFileInfo(override).isFile())
        return override;
    if (!context.chartFilePath.isEmpty()) {
        const QString track = findChartTrackFile(QFileInfo(context.chartFilePath).absolutePath());
        if (!track.isEmpty())
            return track;
    }
    if (!context.trackPath.isEmpty() && QFileInfo::exists(context.trackPath))
        return context.trackPath;
    return {};
}

} // namespace vorlane::runtime
