#include "app/ui/export/ExportSession.h"

#include "app/runtime/export/IntroTrackInfo.h"
#include "app/runtime/playback/ports/ExportEngine.h"

namespace vorlane::ui {

runtime::IntroTrackInfo ExportSession::introTrackInfo() const
{
    runtime::IntroTrackInfo info = m_task.intro;
    info.enabled = info.enabled && m_task.fullRangeExport;
    info.mode = runtime::normalizeChartTypeMode(runtime::isAutoChartTypeMode(info.mode) ? m_detectedChartType : info.mode);
    return info;
}

void ExportSession::setShowObjectStatsHud(bool show)
{
    m_task.showObjectStatsHud = show;
    emit videoChanged();
    pushPreviewSettings();
}

void ExportSession::setShowChartInfoHud(bool show)
{
    m_task.showChartInfoHud = show;
    emit videoChanged();
    pushPreviewSettings();
}

void ExportSession::setClockCountEnabled(bool enabled)
{
    m_task.clockCountEnabled = enabled;
    emit videoChanged();
    savePagePreferences();
    if (ExportEngine* e = engine(); e && m_pageSessionActive)
        e->setClockCountEnabled(m_selectedDifficultyId, enabled);
}

void ExportSession::setIntroEnabled(bool enabled)
{
    m_task.intro.enabled = enabled;
    emit introChanged();
    if (ExportEngine* e = engine())
        e->refreshExportIntroState();
}

void ExportSession::resetIntroAfterExport()
{
    m_task.intro.pvPreview = false;
    m_task.intro.enabled = true;
    m_task.intro.pvPreviewStartSeconds = 0.0;
    m_introPvSegmentDragging = false;
    m_introPvRestartPending = true;
    emit introChanged();
    emit introPreviewStateChanged();
    if (ExportEngine* e = engine())
        e->refreshExportIntroState();
}

} // namespace vorlane::ui
