#include "app/ui/export/ExportSession.h"

#include "app/runtime/export/IntroTrackInfo.h"
#include "app/runtime/playback/ports/ExportEngine.h"
#include "app/services/requests/UiRequestService.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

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

void ExportSession::introEdited(bool save)
{
    emit introChanged();
    if (save)
        savePagePreferences();
    if (ExportEngine* e = engine())
        e->refreshExportIntroState();
}

int ExportSession::introBackgroundModeIndex() const
{
    return m_task.intro.backgroundMode.compare(u"custom"_s, Qt::CaseInsensitive) == 0 ? 1 : 0;
}

void ExportSession::setIntroBackgroundModeIndex(int index)
{
    m_task.intro.backgroundMode = index == 1 ? u"custom"_s : u"jacket"_s;
    introEdited(true);
}

void ExportSession::setIntroCustomBackgroundPath(const QString& path)
{
    m_task.intro.backgroundCustomPath = path;
    introEdited(true);
}

void ExportSession::setIntroBlurBackground(bool blur)
{
    m_task.intro.backgroundBlur = blur;
    introEdited(true);
}

int ExportSession::introModeIndex() const
{
    if (runtime::isAutoChartTypeMode(m_task.intro.mode))
        return 0;
    return m_task.intro.mode.compare(u"Standard"_s, Qt::CaseInsensitive) == 0 ? 2 : 1;
}

void ExportSession::setIntroModeIndex(int index)
{
    m_task.intro.mode = index == 0 ? u"auto"_s : index == 2 ? u"Standard"_s : u"DX"_s;
    introEdited(true);
}

void ExportSession::setIntroCardShadow(bool shadow)
{
    m_task.intro.cardShadow = shadow;
    introEdited(true);
}

bool ExportSession::introLevelTextRender() const
{
    return m_task.intro.lvRenderMode.compare(u"text"_s, Qt::CaseInsensitive) == 0;
}

void ExportSession::setIntroLevelTextRender(bool text)
{
    m_task.intro.lvRenderMode = text ? u"text"_s : u"atlas"_s;
    introEdited(true);
}

void ExportSession::setIntroFontDisplayPath(const QString& path)
{
    if (path == m_task.intro.fontDisplayPath)
        return;
    m_task.intro.fontDisplayPath = path;
    introEdited(true);
}

void ExportSession::setIntroFontBodyPath(const QString& path)
{
    if (path == m_task.intro.fontBodyPath)
        return;
    m_task.intro.fontBodyPath = path;
    introEdited(true);
}

void ExportSession::resetIntroFonts()
{
    setIntroFontDisplayPath(QString());
    setIntroFontBodyPath(QString());
}

void ExportSession::setIntroPvPreview(bool preview)
{
    if (preview == m_task.intro.pvPreview)
        return;
    m_task.intro.pvPreview = preview;
    introEdited(false);
}

void ExportSession::setIntroPvStartSeconds(double second)
{
    if (!std::isfinite(second))
        return;
    const double largest = std::max(m_contentDuration - introPvSegmentSeconds(), 0.0);
    const double value = std::clamp(second, 0.0, largest);
    if (std::abs(value - m_task.intro.pvPreviewStartSeconds) < 1e-6)
        return;
    m_task.intro.pvPreviewStartSeconds = value;
    m_introPvRestartPending = true;
    introEdited(false);
}

QString ExportSession::setIntroPvStartText(const QString& text)
{
    double value = 0.0;
    if (parseTypedSeconds(text, &value))
        setIntroPvStartSeconds(value);
    return QString::number(m_task.intro.pvPreviewStartSeconds, 'f', 3);
}

void ExportSession::setIntroPvBrightness(double brightness)
{
    if (!std::isfinite(brightness))
        return;
    const double value = std::clamp(brightness, 0.0, 1.0);
    if (std::abs(value - m_task.intro.pvPreviewBrightness) < 1e-6)
        return;
    m_task.intro.pvPreviewBrightness = value;
    introEdited(true);
}

bool ExportSession::introPvVideoAvailable() const
{
    const QString path = m_task.mediaPath;
    return !path.isEmpty() && QFileInfo(path.trimmed()).suffix().toLower() == u"mp4"_s && QFileInfo::exists(path);
}

void ExportSession::setIntroPvSegmentDragging(bool dragging)
{
    if (dragging == m_introPvSegmentDragging)
        return;
    m_introPvSegmentDragging = dragging;
    emit introPreviewStateChanged();
    if (ExportEngine* e = engine())
        e->refreshExportIntroState();
}

void ExportSession::setIntroAuditionLoop(bool loop)
{
    if (loop == m_introAuditionLoop)
        return;
    m_introAuditionLoop = loop;
    emit introPreviewStateChanged();
}

bool ExportSession::introAuditionPlaying() const
{
    const ExportEngine* e = engine();
    return e && e->isIntroAuditionActive();
}

void ExportSession::toggleIntroAudition()
{
    ExportEngine* e = engine();
    if (!e)
        return;
    e->setIntroAuditionActive(!e->isIntroAuditionActive());
    emit introPreviewStateChanged();
}

void ExportSession::browseIntroBackground()
{
    if (!m_uiRequests)
        return;
    FileRequest request;
    request.title = LocalizedText::translated("dialog.video_export.choose_intro_background");
    request.startPath = m_task.intro.backgroundCustomPath;
    request.nameFilters = { LocalizedText::translated("file_filter.image") };
    const QPointer<ExportSession> self(this);
    m_uiRequests->requestFile(request, [self](const QString& path) {
        if (self && !path.isEmpty())
            self->setIntroCustomBackgroundPath(path);
    });
}

} // namespace vorlane::ui
