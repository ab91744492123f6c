#include "app/ui/export/ExportSession.h"

#include "app/runtime/export/IntroTrackInfo.h"

#include <cmath>

namespace vorlane::ui {

ExportSession::ExportSession(QObject* parent)
    : QObject(parent)
{
}

void ExportSession::setExportStartSeconds(double second)
{
    if (!std::isfinite(second) || second == m_start)
        return;
    m_start = second;
    emit rangeChanged();
}

void ExportSession::setExportEndSeconds(double second)
{
    if (!std::isfinite(second))
        return;
    const double length = second - m_start;
    if (length == m_length)
        return;
    m_length = length;
    emit rangeChanged();
}

void ExportSession::setRangePlaybackEnabled(bool enabled)
{
    const bool stored = enabled && rangePreviewAvailable();
    if (stored == m_rangePlayback)
        return;
    m_rangePlayback = stored;
    emit playbackRangeRequested(stored, stored ? exportStartSeconds() : 0.0, stored ? exportEndSeconds() : 0.0);
    emit rangePlaybackStateChanged();
}

runtime::IntroTrackInfo ExportSession::introTrackInfo() const
{
    return {};
}

} // namespace vorlane::ui
