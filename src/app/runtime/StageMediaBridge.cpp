#include "app/runtime/StageMediaBridge.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/ports/StageMediaHostPort.h"

#include <QFileInfo>
#include <QTimer>

namespace vorlane::runtime {

StageMediaBridge::StageMediaBridge(QObject& session, RuntimeUiContext& uiContext, RuntimeContext& context,
    PreviewAppearanceState& appearance, std::function<QString()> documentMediaOverride)
    : m_session(session)
    , m_uiContext(uiContext)
    , m_context(context)
    , m_appearance(appearance)
    , m_documentMediaOverride(std::move(documentMediaOverride))
{
}

void StageMediaBridge::applyBindingToHost()
{
    // The host comes from the stage media subsystem; until it is attached the
    // binding stays pending and is applied once a host is there.
    StageMediaHostPort* host = m_context.stageMediaHost;
    if (host == nullptr)
        return;
    m_context.stageMediaReapplyPending = false;
    host->setChartPath(m_context.stageChartPath, m_context.stageMediaOverride);
    if (!m_context.stageChartPath.isEmpty())
        host->seekPausedPosition(m_context.stagePausedSecond);
}

void StageMediaBridge::ensureStageMedia()
{
    m_context.stageChartPath = m_context.chartFilePath;
    m_context.stageMediaOverride = m_documentMediaOverride ? m_documentMediaOverride() : QString();
    m_context.stagePausedSecond = m_context.clock.position > 0.0 ? m_context.clock.position : 0.0;
    m_context.stageMediaReapplyPending = !m_context.chartFilePath.isEmpty();
    if (!m_context.stageMediaDeferred)
        applyBindingToHost();
}

void StageMediaBridge::syncChartPath(const QString& chartPath, const QString& mediaOverride, double second)
{
    ensureStageMedia();
    m_context.stageChartPath = chartPath;
    m_context.stagePausedSecond = second > 0.0 ? second : 0.0;
    m_context.stageMediaReapplyPending = true;
    m_context.stageMediaOverride = mediaOverride;
    if (!m_context.stageMediaDeferred)
        applyBindingToHost();
}

void StageMediaBridge::applyMediaWarmupResult(const QString& chartPath)
{
    ensureStageMedia();
    m_context.stageChartPath = chartPath;
    m_context.stageMediaReapplyPending = true;
    if (!m_context.stageMediaDeferred)
        applyBindingToHost();
}

void StageMediaBridge::scheduleDeferredApply()
{
    if (!m_context.stageMediaDeferred || !m_context.stageMediaReady || m_context.stageMediaReapplyQueued)
        return;
    m_context.stageMediaReapplyQueued = true;
    QTimer::singleShot(0, &m_session, [this] {
        m_context.stageMediaReapplyQueued = false;
        if (m_context.stageMediaDeferred && m_context.stageMediaReady)
            m_context.stageMediaDeferred = false;
        if (m_context.stageMediaReapplyPending)
            applyBindingToHost();
    });
}

void StageMediaBridge::clearStageMedia()
{
    m_context.stageMediaReapplyPending = false;
    m_context.stageChartPath.clear();
    m_context.stagePausedSecond = 0.0;
    if (m_context.stageMediaHost != nullptr)
        m_context.stageMediaHost->setChartPath(QString(), QString());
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
