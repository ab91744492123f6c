/*
 * Gives QML and C++ one object for reading and changing the workbench settings. Most getters
 * return fields, which are filled by the constructor and kept current by the setters, refreshTheme
 * and reloadEditorSettings. The setup flag, migration status, theme tokens and editor font family
 * are instead looked up in the preferences on each read. Related properties share a signal, so one
 * theme or editor change makes QML read the whole group again.
 */
#pragma once

#include "app/ui/editor/EditorCompletionCandidates.h"

#include <QFont>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace vorlane::ui {

// The workbench layout, interface scale, theme state and editor switches that QML
// reads and changes. Values live in the "ui" object of the global preferences; the
// constructor falls back once to the legacy platform settings for layout keys that
// "ui" lacks and migrates them. Setters clamp, ignore unchanged values, store and
// notify; a refused write still changes the running program. GUI thread only.
class WorkbenchSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool setupCompleted READ setupCompleted NOTIFY setupCompletedChanged)
    Q_PROPERTY(QString preferenceMigrationStatus READ preferenceMigrationStatus CONSTANT)
    Q_PROPERTY(bool efficientSidebarEnabled READ efficientSidebarEnabled WRITE setEfficientSidebarEnabled NOTIFY
            efficientSidebarEnabledChanged)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible WRITE setSidebarVisible NOTIFY sidebarVisibleChanged)
    Q_PROPERTY(int sidebarWidth READ sidebarWidth WRITE setSidebarWidth NOTIFY sidebarWidthChanged)
    Q_PROPERTY(int sidebarDefaultWidth READ sidebarDefaultWidth CONSTANT)
    Q_PROPERTY(int sidebarMinimumContentWidth READ sidebarMinimumContentWidth CONSTANT)
    Q_PROPERTY(int sidebarMaximumContentWidth READ sidebarMaximumContentWidth CONSTANT)
    Q_PROPERTY(
        bool bottomPanelVisible READ bottomPanelVisible WRITE setBottomPanelVisible NOTIFY bottomPanelVisibleChanged)
    Q_PROPERTY(double bottomPanelHeightRatio READ bottomPanelHeightRatio WRITE setBottomPanelHeightRatio NOTIFY
            bottomPanelHeightRatioChanged)
    Q_PROPERTY(double bottomPanelDefaultHeightRatio READ bottomPanelDefaultHeightRatio CONSTANT)
    Q_PROPERTY(double bottomPanelMinimumHeightRatio READ bottomPanelMinimumHeightRatio CONSTANT)
    Q_PROPERTY(double bottomPanelMaximumHeightRatio READ bottomPanelMaximumHeightRatio CONSTANT)
    Q_PROPERTY(
        double previewWidthRatio READ previewWidthRatio WRITE setPreviewWidthRatio NOTIFY previewWidthRatioChanged)
    Q_PROPERTY(double previewDefaultWidthRatio READ previewDefaultWidthRatio CONSTANT)
    Q_PROPERTY(bool previewDetached READ previewDetached WRITE setPreviewDetached NOTIFY previewDetachedChanged)
    Q_PROPERTY(double previewMinimumWidthRatio READ previewMinimumWidthRatio CONSTANT)
    Q_PROPERTY(double previewMaximumWidthRatio READ previewMaximumWidthRatio CONSTANT)
    Q_PROPERTY(bool previewCanvasFreeAspect READ previewCanvasFreeAspect WRITE setPreviewCanvasFreeAspect NOTIFY
            previewCanvasFreeAspectChanged)
    Q_PROPERTY(bool previewHidePv READ previewHidePv WRITE setPreviewHidePv NOTIFY previewHidePvChanged)
    Q_PROPERTY(QString uiFontFamily READ uiFontFamily CONSTANT)
    Q_PROPERTY(int uiScalePercent READ uiScalePercent WRITE setUiScalePercent NOTIFY uiScalePercentChanged)
    Q_PROPERTY(QString themeModeToken READ themeModeToken NOTIFY themeChanged)
    Q_PROPERTY(QString lightThemeToken READ lightThemeToken NOTIFY themeChanged)
    Q_PROPERTY(QString darkThemeToken READ darkThemeToken NOTIFY themeChanged)
    Q_PROPERTY(QString activeThemeToken READ activeThemeToken NOTIFY themeChanged)
    Q_PROPERTY(bool darkTheme READ darkTheme NOTIFY themeChanged)
    Q_PROPERTY(bool blurMaterialsEnabled READ blurMaterialsEnabled WRITE setBlurMaterialsEnabled NOTIFY
            blurMaterialsEnabledChanged)
    Q_PROPERTY(QFont codeFont READ codeFont NOTIFY editorSettingsChanged)
    Q_PROPERTY(QString editorFontFamily READ editorFontFamily WRITE setEditorFontFamily NOTIFY editorSettingsChanged)
    Q_PROPERTY(int editorBlockSpacing READ editorBlockSpacing NOTIFY editorSettingsChanged)
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(bool editorHalfWidthInputEnabled READ editorHalfWidthInputEnabled NOTIFY editorSettingsChanged)
    Q_PROPERTY(bool editorOverwriteModeEnabled READ editorOverwriteModeEnabled NOTIFY editorSettingsChanged)
    Q_PROPERTY(bool editorAutoCompletionEnabled READ editorAutoCompletionEnabled NOTIFY editorSettingsChanged)
    Q_PROPERTY(bool editorImeInputDisabled READ editorImeInputDisabled NOTIFY editorSettingsChanged)
    Q_PROPERTY(bool editorAutoWrap READ editorAutoWrap WRITE setEditorAutoWrap NOTIFY editorSettingsChanged)
    Q_PROPERTY(
        bool editorScrollPastEnd READ editorScrollPastEnd WRITE setEditorScrollPastEnd NOTIFY editorSettingsChanged)
    Q_PROPERTY(bool editorSelectionBeatDisplay READ editorSelectionBeatDisplay WRITE setEditorSelectionBeatDisplay
            NOTIFY editorSettingsChanged)
    Q_PROPERTY(bool editorOverviewRulerEnabled READ editorOverviewRulerEnabled WRITE setEditorOverviewRulerEnabled
            NOTIFY editorSettingsChanged)

public:
    // The constructor and setSidebarWidth apply the same limits. In this and the later groups the
    // minimum must not exceed the maximum, as std::clamp requires.
    static constexpr int kSidebarDefaultWidth = 240;
    static constexpr int kSidebarMinimumWidth = 120;
    static constexpr int kSidebarMaximumWidth = 400;
    // Used when neither "ui" nor the legacy store has a ratio; it must lie within the two limits
    // below.
    static constexpr double kBottomPanelDefaultRatio = 0.25;
    // Staying well above zero also matters to the setter, whose relative comparison does not work
    // near zero.
    static constexpr double kBottomPanelMinimumRatio = 0.15;
    static constexpr double kBottomPanelMaximumRatio = 0.65;
    // The limits are symmetric around this default: at either end one part gets 0.3 and the other
    // 0.7 of the whole.
    static constexpr double kPreviewDefaultRatio = 0.5;
    static constexpr double kPreviewMinimumRatio = 0.3;
    static constexpr double kPreviewMaximumRatio = 0.7;
    // Percentages, with 100 as the unscaled default.
    static constexpr int kUiScaleMinimum = 75;
    static constexpr int kUiScaleMaximum = 200;
    // Leaves three sizes, with the default of 13 in the middle. This is the interface font; the
    // editor font has its own range.
    static constexpr int kFontSizeMinimum = 12;
    static constexpr int kFontSizeMaximum = 14;

    // Reads the preferences and may write them, if layout keys still have to be migrated.
    explicit WorkbenchSettings(QObject* parent = nullptr);

    // Looked up in the document on each call, unlike the field getters below.
    bool setupCompleted() const;
    QString preferenceMigrationStatus() const;
    bool efficientSidebarEnabled() const { return m_efficientSidebarEnabled; }
    bool sidebarVisible() const { return m_sidebarVisible; }
    int sidebarWidth() const { return m_sidebarWidth; }
    int sidebarDefaultWidth() const { return kSidebarDefaultWidth; }
    // Same limits that setSidebarWidth enforces, exposed so that QML can stop a drag at the same
    // place.
    int sidebarMinimumContentWidth() const { return kSidebarMinimumWidth; }
    int sidebarMaximumContentWidth() const { return kSidebarMaximumWidth; }
    bool bottomPanelVisible() const { return m_bottomPanelVisible; }
    double bottomPanelHeightRatio() const { return m_bottomPanelHeightRatio; }
    double bottomPanelDefaultHeightRatio() const { return kBottomPanelDefaultRatio; }
    double bottomPanelMinimumHeightRatio() const { return kBottomPanelMinimumRatio; }
    double bottomPanelMaximumHeightRatio() const { return kBottomPanelMaximumRatio; }
    double previewWidthRatio() const { return m_previewWidthRatio; }
    double previewDefaultWidthRatio() const { return kPreviewDefaultRatio; }
    bool previewDetached() const { return m_previewDetached; }
    double previewMinimumWidthRatio() const { return kPreviewMinimumRatio; }
    double previewMaximumWidthRatio() const { return kPreviewMaximumRatio; }
    bool previewCanvasFreeAspect() const { return m_previewCanvasFreeAspect; }
    bool previewHidePv() const { return m_previewHidePv; }
    // Taken from the application font at construction. The property is CONSTANT, so a later change
    // of that font does not show.
    QString uiFontFamily() const { return m_uiFontFamily; }
    int uiScalePercent() const { return m_uiScalePercent; }
    // The three tokens and the active one come straight from the preferences, not from the cached
    // copies. QML has no write access to them: changes go through the set...Token methods.
    QString themeModeToken() const;
    QString lightThemeToken() const;
    QString darkThemeToken() const;
    // "legacy" in Legacy mode, otherwise the light or dark token, whichever the mode selects.
    QString activeThemeToken() const;
    // Cached by refreshTheme, so it changes together with themeChanged.
    bool darkTheme() const { return m_darkTheme; }
    bool blurMaterialsEnabled() const { return m_blurMaterialsEnabled; }
    // Already carries the editor point size, which has no property of its own here.
    QFont codeFont() const { return m_codeFont; }
    // Empty when no family is stored or the stored one is not installed.
    QString editorFontFamily() const;
    // Derived from the font size and the line spacing factor, and recomputed when either changes.
    int editorBlockSpacing() const { return m_editorBlockSpacing; }
    int fontSize() const { return m_fontSize; }
    // This and the next three have no setter here: they change in the document and arrive through
    // reloadEditorSettings.
    bool editorHalfWidthInputEnabled() const { return m_editorHalfWidthInputEnabled; }
    bool editorOverwriteModeEnabled() const { return m_editorOverwriteModeEnabled; }
    bool editorAutoCompletionEnabled() const { return m_editorAutoCompletionEnabled; }
    bool editorImeInputDisabled() const { return m_editorImeInputDisabled; }
    bool editorAutoWrap() const { return m_editorAutoWrap; }
    bool editorScrollPastEnd() const { return m_editorScrollPastEnd; }
    bool editorSelectionBeatDisplay() const { return m_editorSelectionBeatDisplay; }
    bool editorOverviewRulerEnabled() const { return m_editorOverviewRulerEnabled; }
    // Not a QML property. The reference stays valid for this object's lifetime, but a reload
    // replaces the contents; editorSettingsChanged tells when to read again.
    const editor_assist::EditorCompletionCandidates& editorCompletionCandidates() const
    {
        return m_completionCandidates;
    }

    // An unchanged value returns at once, with no write and no signal. This holds for the other
    // plain switches too.
    void setEfficientSidebarEnabled(bool enabled);
    void setSidebarVisible(bool visible);
    void setSidebarWidth(int width);
    void setBottomPanelVisible(bool visible);
    // Out-of-range input is corrected, not refused: 0.9 is stored as 0.65.
    void setBottomPanelHeightRatio(double ratio);
    void setPreviewWidthRatio(double ratio);
    void setPreviewDetached(bool detached);
    void setPreviewCanvasFreeAspect(bool freeAspect);
    void setPreviewHidePv(bool hide);
    // Takes a percentage, not a factor: 1.5 times is 150.
    void setUiScalePercent(int percent);
    void setBlurMaterialsEnabled(bool enabled);
    // Ignores a family that is not installed; empty means the built-in editor font.
    void setEditorFontFamily(const QString& family);
    // Despite the similar name this does not touch codeFont.
    void setFontSize(int points);
    // These four write one key each and leave the font and spacing alone, yet their shared signal
    // also makes QML read those again.
    void setEditorAutoWrap(bool enabled);
    void setEditorScrollPastEnd(bool enabled);
    void setEditorSelectionBeatDisplay(bool enabled);
    void setEditorOverviewRulerEnabled(bool enabled);

    // Theme choices from the preferences page; a theme of the wrong darkness is ignored.
    void setThemeModeToken(const QString& token);
    // The choice is stored even while a dark mode is active, and it takes effect once the mode
    // selects the light theme.
    void setLightThemeToken(const QString& token);
    void setDarkThemeToken(const QString& token);

    // The editor font size and line spacing the runtime's preferences hold.
    void applyEditorFontMetrics(int pointSize, double lineSpacingFactor);
    // Re-reads every editor value; one editorSettingsChanged when anything differs.
    void reloadEditorSettings();
    // Re-derives the theme state; one themeChanged when anything differs.
    void refreshTheme();

    // Builds a new map on each call and has no change signal.
    Q_INVOKABLE QVariantMap aboutInfo() const;
    // Marks the first-run setup done; false (and nothing changed) when the write fails.
    Q_INVOKABLE bool completeSetup();

    // "2.1.0 (yyyyMMdd)" from a compiler date text such as "Jan  2 2025"; the bare
    // version when the date cannot be read.
    static QString versionText(const QString& version, const QString& buildDate);
    // "Linux / x64" style text for a CPU architecture name.
    static QString platformText(const QString& cpuArchitecture);

signals:
    // Comes only from a completeSetup call whose write succeeded.
    void setupCompletedChanged();
    void efficientSidebarEnabledChanged();
    void sidebarVisibleChanged();
    // Carries no value, like the other signals here: slots read the getter, which already returns
    // the new one.
    void sidebarWidthChanged();
    void bottomPanelVisibleChanged();
    void bottomPanelHeightRatioChanged();
    void previewWidthRatioChanged();
    void previewDetachedChanged();
    void previewCanvasFreeAspectChanged();
    void previewHidePvChanged();
    void fontSizeChanged();
    // Covers the font, spacing, completion candidates and editor switches together, so a slot
    // cannot tell which of them changed.
    void editorSettingsChanged();
    // Emitted by refreshTheme only, including for a change to the theme that is currently not in
    // use.
    void themeChanged();
    void blurMaterialsEnabledChanged();
    void uiScalePercentChanged();

private:
    // The key is a Latin-1 name inside the "ui" object, not a path. Does not emit; that stays with
    // the calling setter.
    void setUiPreference(const char* key, const QJsonValue& value);
    QString buildPlatformText() const;

    // The initialisers match the fallbacks used when loading, so an empty preferences document
    // leads to these same values.
    bool m_efficientSidebarEnabled = false;
    bool m_sidebarVisible = true;
    bool m_blurMaterialsEnabled = true;
    // Within 120 to 400 from construction on, since both places that assign it clamp first.
    int m_sidebarWidth = kSidebarDefaultWidth;
    bool m_bottomPanelVisible = true;
    // Held to its limits in the same way, and never NaN after clampRatio.
    double m_bottomPanelHeightRatio = kBottomPanelDefaultRatio;
    double m_previewWidthRatio = kPreviewDefaultRatio;
    bool m_previewDetached = false;
    bool m_previewCanvasFreeAspect = false;
    bool m_previewHidePv = false;
    QString m_uiFontFamily;
    int m_uiScalePercent = 100;
    // Set from the runtime's preferred editor font, never edited in place. reloadEditorSettings
    // and applyEditorFontMetrics are its two writers and keep it in step with the block spacing.
    QFont m_codeFont;
    int m_editorBlockSpacing = 0;
    int m_fontSize = 13;
    bool m_editorHalfWidthInputEnabled = true;
    bool m_editorOverwriteModeEnabled = false;
    bool m_editorAutoCompletionEnabled = true;
    // Kept so that a reload can compare the whole set and stay silent when it is the same.
    editor_assist::EditorCompletionCandidates m_completionCandidates;
    bool m_editorImeInputDisabled = true;
    bool m_editorAutoWrap = true;
    bool m_editorScrollPastEnd = true;
    bool m_editorSelectionBeatDisplay = true;
    bool m_editorOverviewRulerEnabled = false;
    // Provisional until the constructor's first refreshTheme.
    bool m_darkTheme = true;
    // These three copies serve only to detect changes in refreshTheme; returning them from the
    // getters would tie the tokens to the last refresh.
    QString m_cachedThemeModeToken;
    QString m_cachedLightThemeToken;
    QString m_cachedDarkThemeToken;
};

} // namespace vorlane::ui
