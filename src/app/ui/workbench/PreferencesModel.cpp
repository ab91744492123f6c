/*
 * Forwards the two shell preferences to the objects that keep them and holds no copy; a missing
 * object reads as off or 100 percent and drops writes.
 */
#include "app/ui/workbench/PreferencesModel.h"

#include "app/runtime/playback/ports/PreferencesStore.h"
#include "app/ui/workbench/WorkbenchSettings.h"

namespace vorlane::ui {

PreferencesModel::PreferencesModel(WorkbenchSettings* workbench, PreferencesStore* const* storeSlot, QObject* parent)
    : QObject(parent)
    , m_workbench(workbench)
    , m_storeSlot(storeSlot)
{
    // Scale changes from elsewhere are announced through this connection too, so setUiScalePercent
    // emits nothing itself.
    if (m_workbench)
        connect(m_workbench, &WorkbenchSettings::uiScalePercentChanged, this, &PreferencesModel::interfaceChanged);
}

bool PreferencesModel::previewOnLeft() const
{
    const PreferencesStore* s = store();
    return s && s->swapSidePanels();
}

void PreferencesModel::setPreviewOnLeft(bool value)
{
    // An unchanged value returns early, so it causes neither a write nor a signal.
    PreferencesStore* s = store();
    if (!s || s->swapSidePanels() == value)
        return;
    s->setSwapSidePanels(value, true);
    emit interfaceChanged();
}

int PreferencesModel::uiScalePercent() const
{
    return m_workbench ? m_workbench->uiScalePercent() : 100;
}

void PreferencesModel::setUiScalePercent(int percent)
{
    // The settings clamp to 75..200 and announce the change, which arrives here.
    if (m_workbench)
        m_workbench->setUiScalePercent(percent);
}

} // namespace vorlane::ui
