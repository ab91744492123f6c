/*
 * Exposes the state of the cover editor to QML as properties and takes the user's actions back as
 * setters and invokable calls. An action changes a field or the layout model, a signal without
 * arguments tells the bindings to read again, and a pending flag with a shared timer leads to the
 * write. Opening or changing a chart goes through the page session calls, which take a difficulty
 * id, while the chart task, the frame clock and the still sources serve the chart frame layers. A
 * whole design enters and leaves as a JSON composition, used alike for preferences, presets and
 * layout files. Most layer calls work on one active layer, remembered by its key, so a selection
 * has to be in place before them.
 */
#pragma once

#include "export/video_export/VideoExportTask.h"

#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace vorlane {
class ExportEngine;
class PlaybackControl;
class UiRequestService;
} // namespace vorlane

namespace vorlane::cover_export {
class CoverFramePlaybackController;
class CoverFrameSceneBinder;
class CoverLayer;
class CoverLayoutModel;
class CoverPvFrameSource;
class SceneFrameRenderer;
// composerInputs() returns this struct by value, so code that calls it has to include the full
// definition. The classes above it are used here only through pointers, references and smart
// pointers, for which the forward declaration is enough.
struct CoverComposerInputs;
} // namespace vorlane::cover_export

namespace vorlane::ui {

// The model behind the cover editor: for the open chart and one selected
// difficulty it holds the layers, the card template, the track texts, jacket
// and background, the card and background settings, the output settings and
// the chart-frame machinery (clock, live stage binder, PV stills, stills of the
// preview stage). Edits are stored once, 500 ms after the last one: the design
// in the global preferences, the output file and background in the chart
// folder's own preferences. GUI thread only.
class CoverExportSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* uiRequests READ uiRequestsObject CONSTANT)
    Q_PROPERTY(bool pageSessionActive READ pageSessionActive NOTIFY pageSessionActiveChanged)
    Q_PROPERTY(int selectedDifficultyId READ selectedDifficultyId NOTIFY selectedDifficultyIdChanged)
    Q_PROPERTY(QVariantList difficulties READ difficulties NOTIFY difficultiesChanged)
    Q_PROPERTY(QObject* layoutModel READ layoutModelObject CONSTANT)
    Q_PROPERTY(QObject* activeLayer READ activeLayerObject NOTIFY activeLayerChanged)
    Q_PROPERTY(QString activeLayerKey READ activeLayerKey NOTIFY activeLayerChanged)
    Q_PROPERTY(QVariantMap templateMap READ templateMap NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap trackOverrides READ trackOverrides NOTIFY inputsChanged)
    Q_PROPERTY(QUrl jacketImage READ jacketImage NOTIFY inputsChanged)
    Q_PROPERTY(QUrl backgroundImage READ backgroundImage NOTIFY inputsChanged)
    Q_PROPERTY(int backgroundMode READ backgroundMode WRITE setBackgroundMode NOTIFY inputsChanged)
    Q_PROPERTY(bool blurBackground READ blurBackground WRITE setBlurBackground NOTIFY inputsChanged)
    Q_PROPERTY(
        double backgroundBrightness READ backgroundBrightness WRITE setBackgroundBrightness NOTIFY inputsChanged)
    Q_PROPERTY(bool cardShadow READ cardShadow WRITE setCardShadow NOTIFY inputsChanged)
    Q_PROPERTY(QString cardMode READ cardMode WRITE setCardMode NOTIFY inputsChanged)
    Q_PROPERTY(bool levelTextRender READ levelTextRender WRITE setLevelTextRender NOTIFY inputsChanged)
    Q_PROPERTY(QString longTextMode READ longTextMode WRITE setLongTextMode NOTIFY inputsChanged)
    Q_PROPERTY(QVariantList fontLibraryOptions READ fontLibraryOptions NOTIFY fontLibraryChanged)
    Q_PROPERTY(
        QString cardFontDisplayPath READ cardFontDisplayPath WRITE setCardFontDisplayPath NOTIFY inputsChanged)
    Q_PROPERTY(QString cardFontBodyPath READ cardFontBodyPath WRITE setCardFontBodyPath NOTIFY inputsChanged)
    Q_PROPERTY(QVariantList resolutionOptions READ resolutionOptions CONSTANT)
    Q_PROPERTY(int resolutionIndex READ resolutionIndex WRITE setResolutionIndex NOTIFY outputChanged)
    Q_PROPERTY(int outputWidth READ outputWidth NOTIFY outputChanged)
    Q_PROPERTY(int outputHeight READ outputHeight NOTIFY outputChanged)
    Q_PROPERTY(QString outputFile READ outputFile WRITE setOutputFile NOTIFY outputChanged)
    Q_PROPERTY(QString outputFilePath READ outputFilePath NOTIFY outputChanged)
    Q_PROPERTY(bool chartFrameAvailable READ chartFrameAvailable NOTIFY chartFrameAvailabilityChanged)
    Q_PROPERTY(double chartFrameDuration READ chartFrameDuration NOTIFY chartFrameAvailabilityChanged)
    Q_PROPERTY(bool chartFramePvAvailable READ chartFramePvAvailable NOTIFY chartFrameAvailabilityChanged)
    Q_PROPERTY(QUrl chartFramePvSource READ chartFramePvSource NOTIFY chartFrameAvailabilityChanged)
    Q_PROPERTY(double chartFrameDiskDiameter READ chartFrameDiskDiameter NOTIFY chartFrameAvailabilityChanged)
    Q_PROPERTY(QObject* chartSceneBinder READ chartSceneBinderObject CONSTANT)
    Q_PROPERTY(bool chartFramePlaying READ chartFramePlaying NOTIFY chartFramePlayingChanged)
    Q_PROPERTY(bool liveChartSceneBound READ liveChartSceneBound NOTIFY liveChartSceneBoundChanged)
    Q_PROPERTY(double activeChartFrameSeconds READ activeChartFrameSeconds NOTIFY activeChartFrameSecondsChanged)
    Q_PROPERTY(QVariantList builtinPresets READ builtinPresets NOTIFY localeLabelsChanged)
    Q_PROPERTY(QVariantList presets READ presets NOTIFY presetsChanged)
    Q_PROPERTY(QStringList recentLayoutFiles READ recentLayoutFiles NOTIFY recentLayoutFilesChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    // A still of the preview stage; the default asks the renderer. Tests put a
    // recording or failing one in its place.
    using StillRenderer = std::function<QImage(
        cover_export::SceneFrameRenderer& renderer, int size, QString* error, double seconds)>;

    // `playbackControlSlot` is the service container's slot of the editor
    // preview's transport; it is read only when a cover is exported and may hold null.
    CoverExportSession(ExportEngine* exportEngine, UiRequestService* uiRequests,
        PlaybackControl* const* playbackControlSlot, QObject* parent = nullptr);
    // Has to be defined in the source file, where SceneFrameRenderer and CoverPvFrameSource are
    // complete types. The unique_ptr members delete them there; a destructor defaulted in this
    // header would not compile for code that sees only the forward declarations.
    ~CoverExportSession() override;

    // The getters that return QObject* stay out of line because turning a service, model, layer or
    // binder pointer into its base class needs the full class definition, which this header does
    // not have.
    QObject* uiRequestsObject() const;
    bool pageSessionActive() const { return m_pageSessionActive; }
    int selectedDifficultyId() const { return m_selectedDifficultyId; }
    // Returned by value, like the other lists and maps here. Changing the returned list leaves the
    // session untouched, so edits have to go through the setters and invokable calls.
    QVariantList difficulties() const { return m_difficulties; }
    QObject* layoutModelObject() const;
    // The typed twin of layoutModelObject() for C++ callers. The property is declared CONSTANT, so
    // bindings do not watch for another model: the same object has to stay in place for the
    // session's life and change its contents instead.
    cover_export::CoverLayoutModel* layoutModel() const { return m_layoutModel; }
    QObject* activeLayerObject() const;
    // No layer pointer is kept as a field; the selection is held as m_activeLayerKey. Ask again
    // after layers were added, removed or replaced instead of keeping the result.
    cover_export::CoverLayer* activeLayer() const;
    QString activeLayerKey() const { return m_activeLayerKey; }
    QVariantMap templateMap() const;
    QVariantMap trackOverrides() const;
    QUrl jacketImage() const;
    QUrl backgroundImage() const;
    int backgroundMode() const { return m_backgroundMode; }
    bool blurBackground() const { return m_blurBackground; }
    double backgroundBrightness() const { return m_backgroundBrightness; }
    bool cardShadow() const { return m_cardShadow; }
    QString cardMode() const { return m_cardMode; }
    bool levelTextRender() const { return m_levelTextRender; }
    QString longTextMode() const { return m_longTextMode; }
    QVariantList fontLibraryOptions() const;
    QString cardFontDisplayPath() const { return m_cardFontDisplayPath; }
    QString cardFontBodyPath() const { return m_cardFontBodyPath; }
    QVariantList resolutionOptions() const;
    int resolutionIndex() const { return m_resolutionIndex; }
    // Width and height have no fields of their own and share outputChanged with the resolution
    // index, so one emission after a change of index refreshes the index and both sizes together.
    int outputWidth() const;
    int outputHeight() const;
    QString outputFile() const { return m_outputFile; }
    QString outputFilePath() const;
    bool chartFrameAvailable() const { return m_chartFrameAvailable; }
    double chartFrameDuration() const { return m_chartFrameDuration; }
    bool chartFramePvAvailable() const;
    QUrl chartFramePvSource() const;
    double chartFrameDiskDiameter() const;
    QObject* chartSceneBinderObject() const;
    bool chartFramePlaying() const;
    bool liveChartSceneBound() const;
    double activeChartFrameSeconds() const;
    // Has no backing field, unlike presets(), and is announced by localeLabelsChanged, because its
    // labels depend on the interface language and not on what the user saved.
    QVariantList builtinPresets() const;
    QVariantList presets() const { return m_presets; }
    QStringList recentLayoutFiles() const { return m_recentLayoutFiles; }
    bool busy() const { return m_busy; }

    void setBackgroundMode(int mode);
    void setBlurBackground(bool blur);
    void setBackgroundBrightness(double brightness);
    void setCardShadow(bool shadow);
    void setCardMode(const QString& mode);
    void setLevelTextRender(bool textRender);
    void setLongTextMode(const QString& mode);
    void setCardFontDisplayPath(const QString& path);
    void setCardFontBodyPath(const QString& path);
    void setResolutionIndex(int index);
    void setOutputFile(const QString& file);

    // The window's calls: before showing, after the chart changed, on closing.
    void activatePageSession(int difficultyId);
    // The requested id may be absent from the chart as it is now; resolveDifficultyId() turns a
    // request into the id to use.
    void reloadForDifficulty(int difficultyId);
    void deactivatePageSession();

    // Stores what is pending now: the design globally, output file and
    // background in the chart folder. A failed write stays pending.
    void flushPendingChanges();

    // The design as a composition document, with and without the chart's output
    // file, and as a preset (also without the size).
    QJsonObject compositionJson() const;
    // This is the form for the global preferences, which serve more than one chart. An output file
    // stored there would carry one chart's file name over to the next.
    QJsonObject preferencesCompositionJson() const;
    QJsonObject presetCompositionJson() const;
    // Applies a design; when a chart frame of it cannot be rendered, the state
    // before is put back and the answer is false.
    bool applyComposition(const QJsonObject& composition, bool showNotice);
    // The caller decides with renderChartFrames whether stills are rendered along with the change.
    // The variant above is the one that promises to put the former state back.
    bool applyCompositionObject(const QJsonObject& composition, bool showNotice, bool renderChartFrames);
    void writeLayoutFile(const QString& path);
    QJsonObject builtinPresetComposition(const QString& id) const;
    void reloadPresetsAndRecentFiles();

    // What the offscreen render needs besides the layout model.
    cover_export::CoverComposerInputs composerInputs() const;
    // edge is the still size for the export and is given by the caller, whereas the stills in the
    // editor can use the automatic size.
    bool renderChartFramesForExport(int edge);
    // One still of a chart frame; a size below 1 is the automatic size.
    bool renderChartFrameImage(cover_export::CoverLayer* layer, int size, bool showNotice);

    // Observers for tests and the window.
    bool compositionDirty() const { return m_compositionDirty; }
    // Three separate flags, because the parts are stored in different places and can fail
    // independently. flushPendingChanges() returns nothing, so a flag that is still true
    // afterwards is how a caller learns that its write did not succeed.
    bool outputDirty() const { return m_outputDirty; }
    bool backgroundDirty() const { return m_backgroundDirty; }
    bool persistTimerActive() const { return m_persistTimer.isActive(); }
    QString backgroundCustomPath() const { return m_backgroundCustomPath; }
    quint64 dialogGeneration() const { return m_dialogGeneration; }
    // A reference to the session's own task, not a copy. Its contents change when another
    // difficulty is loaded, so copy what has to outlast that.
    const video_export::VideoExportTask& chartTask() const { return m_chartTask; }
    // The session keeps ownership: callers must neither delete the renderer nor hold the pointer
    // beyond the session's life.
    cover_export::SceneFrameRenderer* frameRenderer() const { return m_frameRenderer.get(); }
    cover_export::CoverFramePlaybackController* framePlayback() const { return m_framePlayback; }
    cover_export::CoverPvFrameSource* pvFrameSource() const { return m_pvFrameSource.get(); }
    QString pvVideoPath() const { return m_pvVideoPath; }
    void setStillRenderer(StillRenderer renderer);

    Q_INVOKABLE void selectDifficulty(int difficultyId);
    Q_INVOKABLE void selectLayerKey(const QString& key);
    Q_INVOKABLE void addChartFrameLayer();
    Q_INVOKABLE void addImageLayer();
    Q_INVOKABLE void addTextLayer();
    // The calls named after the active layer carry no key and act on whichever layer is selected
    // at that moment. If the selection changes between two related calls, the second one reaches
    // another layer.
    Q_INVOKABLE void duplicateActiveLayer();
    Q_INVOKABLE void removeActiveLayer();
    Q_INVOKABLE void bringActiveLayerToFront();
    Q_INVOKABLE void sendActiveLayerToBack();
    Q_INVOKABLE void raiseActiveLayer();
    Q_INVOKABLE void lowerActiveLayer();
    // The layer is named by key because its row shifts as layers move; only the destination is
    // given as a row of the view.
    Q_INVOKABLE void moveLayer(const QString& key, int viewRow);
    Q_INVOKABLE void browseActiveLayerImage();
    Q_INVOKABLE void importActiveLayerFont();
    Q_INVOKABLE void setActiveLayerVisible(bool visible);
    Q_INVOKABLE void setActiveLayerLocked(bool locked);
    // Unlike setActiveLayerVisible(), this takes a key, so a layer list can switch a row without
    // selecting it first.
    Q_INVOKABLE void setLayerVisible(const QString& key, bool visible);
    Q_INVOKABLE void setLayerLocked(const QString& key, bool locked);
    Q_INVOKABLE void setActiveLayerOpacity(double opacity);
    Q_INVOKABLE void setActiveLayerSizeFraction(double sizeFraction);
    Q_INVOKABLE void setActiveLayerRotation(double degrees);
    Q_INVOKABLE void setActiveLayerCenter(double nx, double ny);
    Q_INVOKABLE void setActiveLayerText(const QString& text);
    Q_INVOKABLE void setActiveLayerFontPath(const QString& path);
    Q_INVOKABLE void setActiveLayerTextColor(const QString& color);
    Q_INVOKABLE void setActiveLayerTextBold(bool bold);
    // One entry point for the text effects: the effect is chosen by its property name and the
    // value comes as a QVariant, so the type that fits depends on the property.
    Q_INVOKABLE void setActiveLayerTextEffect(const QString& property, const QVariant& value);
    Q_INVOKABLE void setActiveLayerFrameSeconds(double seconds);
    // Meant for the steps of a drag. commitActiveLayerFrameSeconds() takes no time of its own, so
    // it relies on the one the previews left behind, for example preview 10.0, preview 12.5, then
    // commit for 12.5.
    Q_INVOKABLE void previewActiveLayerFrameSeconds(double seconds);
    Q_INVOKABLE void commitActiveLayerFrameSeconds();
    Q_INVOKABLE void toggleActiveLayerPlayback();
    // Opens a seek that lasts until endActiveLayerKeySeek(). Keep the two paired, since the end
    // call has no argument to say which seek it closes.
    Q_INVOKABLE void beginActiveLayerKeySeek(int direction);
    Q_INVOKABLE void endActiveLayerKeySeek();
    Q_INVOKABLE void cancelActiveLayerInput();
    Q_INVOKABLE void commitActiveLayerGeometry();
    Q_INVOKABLE void commitCompositionChanges();
    // The scene belongs to the caller. The session refers to it through a QPointer, so it does not
    // keep the scene alive.
    Q_INVOKABLE void bindLiveChartScene(QObject* scene);
    Q_INVOKABLE void unbindLiveChartScene(QObject* scene);
    Q_INVOKABLE void setActiveLayerFrameBackgroundMode(const QString& mode);
    Q_INVOKABLE void setActiveLayerFrameBackgroundBrightness(double brightness);
    Q_INVOKABLE void setActiveLayerFrameBackgroundTransparency(double transparency);
    Q_INVOKABLE void browseBackgroundImage();
    Q_INVOKABLE void importCardDisplayFont();
    Q_INVOKABLE void importCardBodyFont();
    Q_INVOKABLE void resetLayout();
    Q_INVOKABLE void saveLayout();
    Q_INVOKABLE void importLayout();
    Q_INVOKABLE void openRecentLayout(const QString& path);
    Q_INVOKABLE void clearRecentLayouts();
    Q_INVOKABLE void savePreset(const QString& name);
    Q_INVOKABLE void applyPreset(const QString& name);
    Q_INVOKABLE void applyBuiltinPreset(const QString& id);
    Q_INVOKABLE void renamePreset(const QString& oldName, const QString& newName);
    Q_INVOKABLE void removePreset(const QString& name);
    Q_INVOKABLE void browseOutputFile();
    Q_INVOKABLE void exportCover();

Q_SIGNALS:
    // These signals carry no values: receivers read the property again, usually while the signal
    // is still being emitted. Fields must therefore hold their new values before the emission, or
    // bindings pick up the old ones.
    void localeLabelsChanged();
    void pageSessionActiveChanged();
    void selectedDifficultyIdChanged();
    void difficultiesChanged();
    void activeLayerChanged();
    // Shared by the template, track texts, jacket, background, card and font properties. One
    // emission makes the bindings on each of them read again, so when several values change
    // together, set them first and emit once.
    void inputsChanged();
    void fontLibraryChanged();
    void outputChanged();
    // Covers five properties: availability, duration, the PV flag and source, and the disk
    // diameter. Emitting it between updating two of them would show QML a mixed state, such as a
    // new duration with the old PV.
    void chartFrameAvailabilityChanged();
    void chartFramePlayingChanged();
    void liveChartSceneBoundChanged();
    // Kept apart from the other signals because the time changes continually during playback;
    // bindings on the design need not be evaluated again for it.
    void activeChartFrameSecondsChanged();
    void presetsChanged();
    void recentLayoutFilesChanged();
    void busyChanged();

private:
    // Core and inputs.
    void refreshDifficulties();
    // Const, so it only answers which id to use. Storing the choice and loading its data are
    // separate steps, in storeSelectedDifficulty() and loadDifficulty().
    int resolveDifficultyId(int requested) const;
    bool hasDifficulty(int id) const;
    void storeSelectedDifficulty(int id);
    void loadDifficulty(int id);
    void applyBackgroundSettings(const QJsonObject& background, bool showNotice);
    // Busy is a plain flag and not a count: the first setBusy(false) ends it, however many times
    // it was set to true before. Operations that overlap cannot each hold it.
    void setBusy(bool busy);
    void detachLiveScene();
    void showError(const char* titleId, const char* textId, const QString& details = QString());
    bool isActiveChartFrame() const;
    cover_export::CoverLayer* activeChartFrame() const;

    // Persistence.
    void markCompositionChanged();
    void markBackgroundChanged();

    // Layers.
    void settleActiveChartFrame();
    void afterActiveLayerReplaced();
    // The path arrives through the callback, so code placed after the call must not expect a
    // choice to have been made. Whatever the callback captures has to stay valid until it runs.
    void requestImageFile(std::function<void(const QString& path)> onChosen);
    // True, with a notice, when the model holds as many layers as a cover can.
    bool refuseWhenFull();
    void setLayerVisibility(cover_export::CoverLayer* layer, bool visible);

    // Fonts.
    void requestFont(bool display, bool forLayer);
    void applyImportedFont(const QString& path, bool display, bool forLayer);

    // Chart frames.
    void syncFramePlayback();
    void onFrameSecondsChanged();
    void onFramePlayingChanged();
    void refreshLiveSceneBinding();
    void refreshPvFrame(cover_export::CoverLayer* layer);
    void refreshAllPvFrames();
    // Key and time come with the image because a still can arrive later than its request. By then
    // the layer may be gone or set to another time, and a key can be looked up again where a
    // pointer could dangle.
    void onPvFrameReady(const QString& key, double seconds, const QImage& image);
    int automaticStillSize() const;
    void repaintLiveScene();

    ExportEngine* m_exportEngine = nullptr;
    UiRequestService* m_uiRequests = nullptr;
    // Points to the slot and not to the transport itself, so a transport that is replaced later is
    // seen on the next read. The const keeps the session from changing the slot.
    PlaybackControl* const* m_playbackControlSlot = nullptr;
    cover_export::CoverLayoutModel* m_layoutModel = nullptr;
    // Members are destroyed in reverse order of declaration, so the PV source goes before this
    // renderer. Child objects of the session are deleted later still, in the QObject destructor,
    // and must not use either of them by then.
    std::unique_ptr<cover_export::SceneFrameRenderer> m_frameRenderer;
    cover_export::CoverFramePlaybackController* m_framePlayback = nullptr;
    cover_export::CoverFrameSceneBinder* m_sceneBinder = nullptr;
    std::unique_ptr<cover_export::CoverPvFrameSource> m_pvFrameSource;
    QString m_pvVideoPath;
    // Becomes null by itself when the scene is destroyed, for example when QML unloads it. Test it
    // before each use.
    QPointer<QObject> m_liveScene;
    video_export::VideoExportTask m_chartTask;
    quint64 m_dialogGeneration = 0;
    QVariantMap m_templateMap;
    QVariantList m_difficulties;
    QVariantList m_presets;
    QStringList m_recentLayoutFiles;
    // A key instead of a pointer, so removing a layer cannot leave a dangling reference here.
    QString m_activeLayerKey;
    QString m_outputFile;
    QString m_backgroundCustomPath;
    QString m_cardMode;
    QString m_longTextMode;
    QString m_cardFontDisplayPath;
    QString m_cardFontBodyPath;
    int m_selectedDifficultyId = 0;
    // Index into resolutionOptions(), counted from zero: the starting value 3 is the fourth entry.
    int m_resolutionIndex = 3;
    bool m_pageSessionActive = false;
    bool m_compositionRestored = false;
    // One timer serves the pending flags below. With edits at 0, 200 and 400 ms, the write comes
    // once, at about 900 ms.
    QTimer m_persistTimer;
    bool m_compositionDirty = false;
    bool m_outputDirty = false;
    bool m_backgroundDirty = false;
    bool m_blurBackground = true;
    bool m_cardShadow = false;
    bool m_levelTextRender = false;
    bool m_chartFrameAvailable = false;
    bool m_busy = false;
    double m_backgroundBrightness = 0.45;
    double m_chartFrameDuration = 0.0;
    int m_backgroundMode = 0;
    StillRenderer m_stillRenderer;
};

} // namespace vorlane::ui
