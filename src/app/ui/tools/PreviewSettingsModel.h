#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace vorlane {
class PreviewAppearanceState;
class PreviewSurface;
class ShellNotifications;
class UiRequestService;
} // namespace vorlane

namespace vorlane::ui {

// The object behind the preview's render settings: the display settings map and
// its option lists, the skin, judge-effect and judge-line choices, their folders,
// and the font of each heads-up display area. It keeps only the HUD area being
// edited; everything else is read at each call from the preview surface (through
// the container's slot), the appearance state or the stored video export
// settings. GUI thread only.
class PreviewSettingsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap values READ values NOTIFY changed)
    Q_PROPERTY(QVariantMap labels READ labels NOTIFY localeLabelsChanged)
    Q_PROPERTY(QString videoGroupLabel READ videoGroupLabel NOTIFY localeLabelsChanged)
    Q_PROPERTY(QString gameplayGroupLabel READ gameplayGroupLabel NOTIFY localeLabelsChanged)
    Q_PROPERTY(QString skinGroupLabel READ skinGroupLabel NOTIFY localeLabelsChanged)
    Q_PROPERTY(QVariantList scaleModeOptions READ scaleModeOptions NOTIFY localeLabelsChanged)
    Q_PROPERTY(QVariantList fireworkStyleOptions READ fireworkStyleOptions NOTIFY localeLabelsChanged)
    Q_PROPERTY(QVariantList slideStackOrderOptions READ slideStackOrderOptions NOTIFY localeLabelsChanged)
    Q_PROPERTY(QVariantList centerDisplayOptions READ centerDisplayOptions NOTIFY localeLabelsChanged)
    Q_PROPERTY(QVariantList tapJudgeTextDistanceOptions READ tapJudgeTextDistanceOptions NOTIFY localeLabelsChanged)
    Q_PROPERTY(QVariantList judgeEffectOptions READ judgeEffectOptions NOTIFY localeLabelsChanged)
    Q_PROPERTY(QVariantList skinOptions READ skinOptions NOTIFY skinChanged)
    Q_PROPERTY(int skinIndex READ skinIndex WRITE setSkinIndex NOTIFY skinChanged)
    Q_PROPERTY(QVariantList skinJudgeEffectOptions READ skinJudgeEffectOptions NOTIFY localeLabelsChanged)
    Q_PROPERTY(int skinJudgeEffectIndex READ skinJudgeEffectIndex WRITE setSkinJudgeEffectIndex NOTIFY skinChanged)
    Q_PROPERTY(QVariantList outlineOptions READ outlineOptions NOTIFY skinChanged)
    Q_PROPERTY(int outlineIndex READ outlineIndex WRITE setOutlineIndex NOTIFY skinChanged)
    Q_PROPERTY(QVariantList fontLibraryOptions READ fontLibraryOptions NOTIFY fontLibraryChanged)
    Q_PROPERTY(QVariantList hudFontAreaOptions READ hudFontAreaOptions NOTIFY localeLabelsChanged)
    Q_PROPERTY(int hudFontAreaIndex READ hudFontAreaIndex WRITE setHudFontAreaIndex NOTIFY hudFontChanged)
    Q_PROPERTY(QString hudFontPath READ hudFontPath WRITE setHudFontPath NOTIFY hudFontChanged)
    Q_PROPERTY(QString hudFontSample READ hudFontSample NOTIFY hudFontChanged)
    Q_PROPERTY(QFont hudFont READ hudFont NOTIFY hudFontChanged)

public:
    PreviewSettingsModel(ShellNotifications* shell, UiRequestService* uiRequests, PreviewAppearanceState* appearance,
        PreviewSurface* const* surfaceSlot, QObject* parent = nullptr);
    ~PreviewSettingsModel() override;

    QVariantMap values() const;
    QVariantMap labels() const;
    QString videoGroupLabel() const;
    QString gameplayGroupLabel() const;
    QString skinGroupLabel() const;
    QVariantList scaleModeOptions() const;
    QVariantList fireworkStyleOptions() const;
    QVariantList slideStackOrderOptions() const;
    QVariantList centerDisplayOptions() const;
    QVariantList tapJudgeTextDistanceOptions() const;
    QVariantList judgeEffectOptions() const;

    QVariantList skinOptions() const;
    int skinIndex() const;
    void setSkinIndex(int index);
    QVariantList skinJudgeEffectOptions() const;
    int skinJudgeEffectIndex() const;
    void setSkinJudgeEffectIndex(int index);
    QVariantList outlineOptions() const;
    int outlineIndex() const;
    void setOutlineIndex(int index);

    QVariantList fontLibraryOptions() const;
    QVariantList hudFontAreaOptions() const;
    int hudFontAreaIndex() const;
    void setHudFontAreaIndex(int index);
    QString hudFontPath() const;
    void setHudFontPath(const QString& path);
    QString hudFontSample() const;
    QFont hudFont() const;

    // The key and value go to the runtime; `changed` follows once either way.
    Q_INVOKABLE void setValue(const QString& key, const QVariant& value);
    // Create the folder when missing and open it in the file browser.
    Q_INVOKABLE void openSkinDirectory();
    Q_INVOKABLE void openJudgeLineDirectory();
    // Picks a .ttf/.otf file, copies it into the font library and makes it the
    // current area's font; a failure shows one warning notice.
    Q_INVOKABLE void importHudFont();
    Q_INVOKABLE void resetHudFont();
    // The dialog calls this each time it opens.
    Q_INVOKABLE void refresh();

signals:
    void changed();
    void localeLabelsChanged();
    void skinChanged();
    void fontLibraryChanged();
    void hudFontChanged();

private:
    PreviewSurface* surface() const;
    QStringList storedHudFontPaths() const;
    void openFolder(const QString& path) const;

    UiRequestService* m_uiRequests = nullptr;
    PreviewAppearanceState* m_appearance = nullptr;
    PreviewSurface* const* m_surfaceSlot = nullptr;
    int m_hudFontAreaId = 0;
};

} // namespace vorlane::ui
