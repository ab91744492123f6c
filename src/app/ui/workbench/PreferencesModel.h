#pragma once

#include <QObject>

namespace vorlane {
class PreferencesStore;
}

namespace vorlane::ui {

class WorkbenchSettings;

// The preferences that the window shell itself changes: the interface scale (kept
// by the workbench settings) and the side of the docked preview (kept by the
// settings store). GUI thread only.
class PreferencesModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool previewOnLeft READ previewOnLeft WRITE setPreviewOnLeft NOTIFY interfaceChanged)
    Q_PROPERTY(int uiScalePercent READ uiScalePercent WRITE setUiScalePercent NOTIFY interfaceChanged)
public:
    // `storeSlot` is the service container's slot, read at every use (null: no store).
    PreferencesModel(WorkbenchSettings* workbench, PreferencesStore* const* storeSlot, QObject* parent = nullptr);

    bool previewOnLeft() const;
    void setPreviewOnLeft(bool value);
    int uiScalePercent() const;
    void setUiScalePercent(int percent);

signals:
    void interfaceChanged();

private:
    PreferencesStore* store() const { return m_storeSlot ? *m_storeSlot : nullptr; }

    WorkbenchSettings* m_workbench;
    PreferencesStore* const* m_storeSlot;
};

} // namespace vorlane::ui
