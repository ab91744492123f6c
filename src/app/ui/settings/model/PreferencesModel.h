/*
 * Exposes the preferences to QML as properties grouped under three change signals, with plain
 * getters and setters that C++ code can call as well. A read goes through store() or the workbench
 * pointer at that moment, so a store that appears later is picked up without rebuilding the model.
 * What the object does hold is working state: the two completion candidate models being edited and
 * a cache of the installed font families. Both candidate models are members, so the pointers and
 * references given out are valid only while this object lives.
 */
#pragma once

#include "app/ui/editor/CompletionCandidateModel.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

namespace vorlane {
// Declared in the outer namespace, where the class lives; inside vorlane::ui it would name a
// different type. A forward declaration is enough since this header only handles pointers to it.
class PreferencesStore;
}

namespace vorlane::ui {

// Unlike the store, this class belongs to vorlane::ui. The implementation file includes its full
// definition.
class WorkbenchSettings;

// {"value", "label"}: one row of an option list for QML.
QVariantMap makeValueLabelOption(const QVariant& value, const QString& label);
// The 16 colour palettes, labels in the language in force.
QVariantList themePaletteOptionList();

// The object behind the preferences dialog and the setup wizard: interface,
// editor and performance preferences, each family with its change signal. It
// keeps no value of its own; every property reads and writes through the
// settings store, the workbench settings or the language service, and reads
// give the fallbacks when a service is missing. GUI thread only.
class PreferencesModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList languageOptions READ languageOptions NOTIFY interfaceChanged)
    Q_PROPERTY(QString languageToken READ languageToken WRITE setLanguageToken NOTIFY interfaceChanged)
    Q_PROPERTY(QVariantList themeModeOptions READ themeModeOptions NOTIFY interfaceChanged)
    Q_PROPERTY(QString themeModeToken READ themeModeToken WRITE setThemeModeToken NOTIFY interfaceChanged)
    Q_PROPERTY(QVariantList themePaletteOptions READ themePaletteOptions NOTIFY interfaceChanged)
    Q_PROPERTY(QVariantList sidebarModeOptions READ sidebarModeOptions NOTIFY interfaceChanged)
    Q_PROPERTY(QVariantList inputHandlingOptions READ inputHandlingOptions NOTIFY interfaceChanged)
    Q_PROPERTY(QString lightThemeToken READ lightThemeToken WRITE setLightThemeToken NOTIFY interfaceChanged)
    Q_PROPERTY(QString darkThemeToken READ darkThemeToken WRITE setDarkThemeToken NOTIFY interfaceChanged)
    Q_PROPERTY(bool previewOnLeft READ previewOnLeft WRITE setPreviewOnLeft NOTIFY interfaceChanged)
    Q_PROPERTY(bool blurMaterialsEnabled READ blurMaterialsEnabled WRITE setBlurMaterialsEnabled NOTIFY
            interfaceChanged)
    Q_PROPERTY(QVariantList uiScaleOptions READ uiScaleOptions NOTIFY interfaceChanged)
    Q_PROPERTY(int uiScalePercent READ uiScalePercent WRITE setUiScalePercent NOTIFY interfaceChanged)
    Q_PROPERTY(QString editorFontFamily READ editorFontFamily WRITE setEditorFontFamily NOTIFY editorChanged)
    Q_PROPERTY(int editorFontSize READ editorFontSize WRITE setEditorFontSize NOTIFY editorChanged)
    Q_PROPERTY(int editorFontSizeMinimum READ editorFontSizeMinimum CONSTANT)
    Q_PROPERTY(int editorFontSizeMaximum READ editorFontSizeMaximum CONSTANT)
    Q_PROPERTY(QVariantList lineSpacingOptions READ lineSpacingOptions NOTIFY interfaceChanged)
    Q_PROPERTY(double editorLineSpacing READ editorLineSpacing WRITE setEditorLineSpacing NOTIFY editorChanged)
    Q_PROPERTY(bool editorAutoCompletion READ editorAutoCompletion WRITE setEditorAutoCompletion NOTIFY editorChanged)
    Q_PROPERTY(int editorInputHandlingMode READ editorInputHandlingMode WRITE setEditorInputHandlingMode NOTIFY
            editorChanged)
    Q_PROPERTY(bool editorAutoWrap READ editorAutoWrap WRITE setEditorAutoWrap NOTIFY editorChanged)
    Q_PROPERTY(bool editorScrollPastEnd READ editorScrollPastEnd WRITE setEditorScrollPastEnd NOTIFY editorChanged)
    Q_PROPERTY(bool editorSelectionBeatDisplay READ editorSelectionBeatDisplay WRITE setEditorSelectionBeatDisplay
            NOTIFY editorChanged)
    Q_PROPERTY(bool editorOverviewRulerEnabled READ editorOverviewRulerEnabled WRITE setEditorOverviewRulerEnabled
            NOTIFY editorChanged)
    Q_PROPERTY(QAbstractItemModel* completionDurations READ completionDurations CONSTANT)
    Q_PROPERTY(QAbstractItemModel* completionDivisions READ completionDivisions CONSTANT)
    Q_PROPERTY(bool videoDecodePrefersSoftware READ videoDecodePrefersSoftware WRITE setVideoDecodePrefersSoftware
            NOTIFY performanceChanged)
    // False where the stage video is decoded in software whatever is chosen: the
    // page says so in the hardware option, and the stored choice stays as it is.
    Q_PROPERTY(bool hardwareVideoDecodingAvailable READ hardwareVideoDecodingAvailable CONSTANT)
    Q_PROPERTY(double displayRefreshRate READ displayRefreshRate CONSTANT)
    Q_PROPERTY(QVariantList canvasFrameRateOptions READ canvasFrameRateOptions NOTIFY performanceChanged)
    Q_PROPERTY(QVariantList appFrameRateOptions READ appFrameRateOptions NOTIFY performanceChanged)
    Q_PROPERTY(int canvasFrameRateMode READ canvasFrameRateMode WRITE setCanvasFrameRateMode NOTIFY performanceChanged)
    Q_PROPERTY(int stageMediaFrameRateMode READ stageMediaFrameRateMode WRITE setStageMediaFrameRateMode NOTIFY
            performanceChanged)
    Q_PROPERTY(int timelineFrameRateMode READ timelineFrameRateMode WRITE setTimelineFrameRateMode NOTIFY
            performanceChanged)
    Q_PROPERTY(bool restartRequired READ restartRequired NOTIFY interfaceChanged)

public:
    // The numbers are the values in the inputHandlingOptions() rows. setEditorInputHandlingMode()
    // accepts exactly the range from the first to the last entry, so a new mode needs that check
    // and both flag mappings extended.
    enum EditorInputHandlingMode {
        CorrectFullWidthOnly = 0,
        BlockInputMethodsAndCorrectFullWidth = 1,
        LeaveInputUnchanged = 2,
    };
    // Registers the names with the meta-object system, so they can be reached by name and not only
    // as bare numbers.
    Q_ENUM(EditorInputHandlingMode)

    // storeSlot is the service container's slot, read at every use; either the
    // slot or the store in it may be null.
    PreferencesModel(PreferencesStore* const* storeSlot, WorkbenchSettings* workbench, QObject* parent = nullptr);

    // Option lists are built anew on each call, with labels in the language of that moment.
    QVariantList languageOptions() const;
    QString languageToken() const;
    // Like most setters here, it returns without a signal when the value is already in force,
    // which keeps a two-way QML binding from going round in circles.
    void setLanguageToken(const QString& value);
    QVariantList themeModeOptions() const;
    QString themeModeToken() const;
    void setThemeModeToken(const QString& value);
    QVariantList themePaletteOptions() const;
    QVariantList sidebarModeOptions() const;
    QVariantList inputHandlingOptions() const;
    QString lightThemeToken() const;
    void setLightThemeToken(const QString& value);
    QString darkThemeToken() const;
    void setDarkThemeToken(const QString& value);
    bool previewOnLeft() const;
    void setPreviewOnLeft(bool value);
    bool blurMaterialsEnabled() const;
    // Emits nothing itself: interfaceChanged follows only when the workbench announces the change.
    // setUiScalePercent() and, through editorChanged, setEditorFontFamily() work the same way.
    void setBlurMaterialsEnabled(bool value);
    // Not a fixed list: it depends on the scale in force, which is why its property notifies with
    // interfaceChanged.
    QVariantList uiScaleOptions() const;
    int uiScalePercent() const;
    void setUiScalePercent(int percent);

    // Empty means the default font, or that there is no workbench.
    QString editorFontFamily() const;
    void setEditorFontFamily(const QString& family);
    int editorFontSize() const;
    void setEditorFontSize(int size);
    // These two bounds serve both the dialog's control and the clamp in setEditorFontSize(), so
    // the two cannot drift apart. Their properties are CONSTANT, so the values must not come to
    // depend on state.
    static int editorFontSizeMinimum() { return 8; }
    static int editorFontSizeMaximum() { return 28; }
    QVariantList lineSpacingOptions() const;
    double editorLineSpacing() const;
    void setEditorLineSpacing(double value);
    bool editorAutoCompletion() const;
    // Turning completion off also ends any candidate edit in progress.
    void setEditorAutoCompletion(bool value);
    // Returns int to match the property type; the result is one of the EditorInputHandlingMode
    // values.
    int editorInputHandlingMode() const;
    // One mode stands for two stored flags, which are changed together and written once.
    void setEditorInputHandlingMode(int mode);
    bool editorAutoWrap() const;
    void setEditorAutoWrap(bool value);
    bool editorScrollPastEnd() const;
    void setEditorScrollPastEnd(bool value);
    bool editorSelectionBeatDisplay() const;
    void setEditorSelectionBeatDisplay(bool value);
    bool editorOverviewRulerEnabled() const;
    void setEditorOverviewRulerEnabled(bool value);
    // Hands QML the item-model view of a member. Ownership stays with this object, so callers must
    // not delete it, and the property is CONSTANT because the address never changes.
    QAbstractItemModel* completionDurations() { return &m_completionDurations; }
    QAbstractItemModel* completionDivisions() { return &m_completionDivisions; }

    bool videoDecodePrefersSoftware() const;
    void setVideoDecodePrefersSoftware(bool value);
    bool hardwareVideoDecodingAvailable() const;
    double displayRefreshRate() const;
    QVariantList canvasFrameRateOptions() const;
    // Gives the same rows as canvasFrameRateOptions(), both built from the current display rate.
    QVariantList appFrameRateOptions() const;
    int canvasFrameRateMode() const;
    // The mode is one of the values in the frameRateOptions() rows, not a rate: 1 selects 60, not
    // 1 Hz.
    void setCanvasFrameRateMode(int mode);
    int stageMediaFrameRateMode() const;
    void setStageMediaFrameRateMode(int mode);
    int timelineFrameRateMode() const;
    void setTimelineFrameRateMode(int mode);
    bool restartRequired() const { return m_restartRequired; }

    // Display row (3), 30 (0), 60 (1) and, from 119.5 Hz on, 120 (2).
    static QVariantList frameRateOptions(double displayRate);

    // Default row first, then the fixed-pitch matches, then the others. The font in force is
    // listed whatever the filter says.
    Q_INVOKABLE QVariantList editorFontOptions(const QString& filter) const;
    Q_INVOKABLE QVariantList editorFontOptions() const { return editorFontOptions(QString()); }
    // Ends editing in both candidate models.
    Q_INVOKABLE void finishCompletionEditing();
    // Replaces both lists with the built-in defaults and saves them.
    Q_INVOKABLE void resetCompletionCandidates();

    // Typed access for C++ callers that need more than the QAbstractItemModel interface given to
    // QML.
    CompletionCandidateModel& durationCandidates() { return m_completionDurations; }
    CompletionCandidateModel& divisionCandidates() { return m_completionDivisions; }

signals:
    // A property must emit the signal named in its NOTIFY clause, or bindings keep the old value.
    // A language change emits all three.
    void interfaceChanged();
    void editorChanged();
    void performanceChanged();

private:
    // Covers a null slot and an empty slot alike, so callers need only one null test. They fetch
    // the pointer once per call and do not keep it, because the slot may be filled or emptied
    // later.
    PreferencesStore* store() const { return m_storeSlot ? *m_storeSlot : nullptr; }
    // Saves both candidate lists; it is the slot for savedValuesChanged of either model.
    void pushCompletionCandidates();
    void reloadEditorState();
    void retranslate();
    void setFullWidthCorrection(bool on);
    // Const because it runs inside the const font search; it touches only the mutable cache below.
    void ensureFontFamilies() const;

    // The const applies to the slot: this class may change the store but not put another one in
    // its place. The slot itself must outlive the model.
    PreferencesStore* const* m_storeSlot;
    // Not owned, and may be null. It is a plain pointer that is not cleared when the object is
    // destroyed, so the workbench settings must outlive this model.
    WorkbenchSettings* m_workbench;
    // Held by value, which is why this header includes the full model class.
    CompletionCandidateModel m_completionDurations;
    CompletionCandidateModel m_completionDivisions;
    bool m_restartRequired = false;
    // The installed families in locale order with their pitch, read once per change
    // of the font database: the font search lists them at every keystroke.
    mutable QStringList m_fontFamilies;
    // Runs parallel to m_fontFamilies: entry i tells whether family i is fixed-pitch, so both
    // lists must be refilled together.
    mutable QList<bool> m_fontFixedPitch;
    // Set last by ensureFontFamilies(), and cleared when the font database or the language
    // changes.
    mutable bool m_fontFamiliesRead = false;
};

} // namespace vorlane::ui
