/*
 * Records unsaved cover edits in dirty flags and writes them out in flushPendingChanges. The
 * composition goes to the cover export preferences, the output file and background to the chart's
 * folder preferences.
 */
#include "app/ui/cover/CoverExportSession.h"

#include "app/ui/settings/ChartFolderPreferences.h"
#include "app/ui/settings/CoverExportPreferences.h"

using namespace Qt::StringLiterals;

namespace vorlane::ui {

void CoverExportSession::markCompositionChanged()
{
    m_compositionDirty = true;
    // Starting a running timer restarts it, so a burst of edits delays the timeout until after the
    // last one.
    m_persistTimer.start();
}

void CoverExportSession::markBackgroundChanged()
{
    m_backgroundDirty = true;
    markCompositionChanged();
}

void CoverExportSession::commitActiveLayerGeometry()
{
    markCompositionChanged();
}

void CoverExportSession::commitCompositionChanges()
{
    markCompositionChanged();
}

void CoverExportSession::flushPendingChanges()
{
    m_persistTimer.stop();
    // The flag falls only when the store reports success, so a failed write is tried again at the
    // next flush.
    if (m_compositionDirty && app_preferences::coverExportPreferences().storeComposition(preferencesCompositionJson()))
        m_compositionDirty = false;

    if (!m_outputDirty && !m_backgroundDirty)
        return;
    const QString chartPath = m_chartTask.chartPath;
    if (chartPath.isEmpty())
        return;
    // The whole object is read and written back, so that other keys survive.
    QJsonObject preferences = readChartFolderPreferences(chartPath);
    QJsonObject cover = preferences.value("coverExport"_L1).toObject();
    // Both keys go together: the background with its real mode and picture path.
    cover.insert("outputFile"_L1, m_outputFile);
    cover.insert("background"_L1, compositionJson().value("background"_L1));
    preferences.insert("coverExport"_L1, cover);
    if (writeChartFolderPreferences(chartPath, preferences)) {
        m_outputDirty = false;
        m_backgroundDirty = false;
    }
}

} // namespace vorlane::ui
