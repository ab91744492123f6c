/*
 * Declares the object that gathers a preview's inputs and frame-loop reports and hands out frozen
 * copies of the result. Setters change the private m_state and then publish it; readers take
 * frameState(), or renderFrameState() for drawing, which stays behind when only the latest
 * snapshot is replaced. Timing rings feed their figures back into m_state, so these travel with
 * the snapshots, while the session counters are read directly. The intro overlay stays outside the
 * snapshots: its properties are read live and have signals of their own.
 */
#pragma once

#include "app/runtime/playback/ports/PreviewCanvasPort.h"
#include "preview/quick_scene/PreviewSceneTextureStats.h"
#include "preview/runtime/PreviewStageMediaStatus.h"
#include "preview/runtime/PreviewTimingRing.h"
#include "preview/runtime/assets/PreviewSceneAssets.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QQuickWindow;

namespace vorlane::preview::runtime {
class PreviewSceneAssetRepository;
}

// The preview's input holder. Everything a preview frame shows is fed here on
// the GUI thread; every change is published as an immutable snapshot that
// readers on any thread keep as long as they like. The writer never waits.
class PreviewRuntime : public QObject, public vorlane::runtime::PreviewCanvasPort {
    Q_OBJECT
    Q_PROPERTY(bool introOverlayActive READ introOverlayActive NOTIFY introOverlayStateChanged)
    Q_PROPERTY(int introOverlayFrame READ introOverlayFrame NOTIFY introOverlayStateChanged)
    Q_PROPERTY(bool introHidesChart READ introHidesChart NOTIFY introOverlayStateChanged)
    Q_PROPERTY(bool introStillFrame READ introStillFrame NOTIFY introOverlayStateChanged)
    Q_PROPERTY(QVariantMap introBannerTrack READ introBannerTrack NOTIFY introOverlayDataChanged)
    Q_PROPERTY(QVariantMap introBannerTemplate READ introBannerTemplate NOTIFY introOverlayDataChanged)
    Q_PROPERTY(QVariantMap introBannerStyle READ introBannerStyle NOTIFY introOverlayDataChanged)
    Q_PROPERTY(QUrl introBackgroundImage READ introBackgroundImage NOTIFY introOverlayDataChanged)
    Q_PROPERTY(QUrl introLogoImage READ introLogoImage NOTIFY introOverlayDataChanged)

public:
    using FrameStatePtr = std::shared_ptr<const vorlane::preview::scene::PreviewFrameState>;

    // With FirstSkinLoad the first published snapshots have no images yet: the
    // first skin load brings them (the editor's session, whose preview is not
    // shown before the workbench).
    explicit PreviewRuntime(QObject* parent = nullptr,
        vorlane::preview::runtime::PreviewInitialAssets initial = vorlane::preview::runtime::PreviewInitialAssets::Loaded);
    ~PreviewRuntime() override;

    QObject* asObject() override { return this; }

    // Publication. Both snapshots are never null.
    FrameStatePtr frameState() const;
    // Read by the stage item on the render thread.
    FrameStatePtr renderFrameState() const;
    // Raises no signal, counts no invalidation and asks for no frame; a caller that needs these
    // uses invalidateFrameState().
    void publishFrameState(bool publishRender);
    // quickUpdate picks QQuickWindow::update() over requestUpdate(). It works without a bound
    // window too, as only the window request is left out.
    void invalidateFrameState(bool publishRender, bool quickUpdate);
    // Replaces the latest snapshot only, so the stage does not see the change until a later call
    // publishes for rendering. Use requestRepaint() for something that must be drawn.
    void markDirty(bool quickUpdate);
    void markDirty() override { markDirty(false); }
    void requestRepaint() override;
    // Copies the repository's current images into m_state and publishes nothing; the caller has to
    // do that afterwards.
    void applySceneAssets();
    vorlane::preview::runtime::PreviewSceneAssetRepository* assetRepository() const { return m_assets; }
    QSize frameSize() const { return m_frameSize; }
    // True from an invalidation until the next reported present.
    bool framePending() const { return m_framePending; }

    // Display settings.
    void setBrightnessOuter(double value) override;
    // Both brightness values are held within 0 to 1.
    void setBrightnessInner(double value) override;
    void setScaleMode(int mode) override;
    void setCenterDisplayMode(int mode) override;
    // Held within 0.5 to 1.2.
    void setFireworkBrightness(double value) override;
    // A different style also discards the warm-up of each recorded window and tries to arm a new
    // one.
    void setFireworkStyle(int style) override;
    void setJudgeEffectStyle(int style) override;
    void setLayoutSquareScale(double value) override;
    void setSlideEarlierOnTop(bool on) override;
    void setSmoothBrightness(bool on) override;
    // Both flow speeds are held within 1 to 10, and NaN gives 1.
    void setTapFlowSpeed(double speed) override;
    void setTouchFlowSpeed(double speed) override;
    void setTapJudgeTextDistance(int distance) override;
    void setShowTimestamp(bool on) override;
    void setShowChartInfoHud(bool on) override;
    void setShowDebugInfo(bool on) override;
    // Overrides setShowDebugInfo() without forgetting what it asked for.
    void setSuppressDebugInfo(bool suppress) override;
    void setShowObjectStatsHud(bool on) override;
    void setHudFontPaths(const QString& title, const QString& artist, const QString& difficulty,
        const QString& designer, const QString& hud) override;
    // Rates that are negative, zero or NaN are stored as 0, and differences of up to 0.01 count as
    // no change.
    void setFramePacing(bool displayRefreshPacing, double targetFps, double displayRefreshRate) override;
    // Each side is raised to at least 1.
    void setFrameSize(const QSize& size);

    // Chart content.
    void setChartInfo(
        const QString& title, const QString& artist, const QString& difficulty, const QString& designer) override;
    void setTimelineNotes(const QList<TimelineNoteMarker>& notes) override;
    // Does nothing when the overlay has the revision already held, whatever else in it differs.
    void setValidationMarkers(const vorlane::AnalysisOverlayData& overlay) override;
    void setValidationOverlayOptions(const vorlane::runtime::ValidationOverlayOptions& options) override;
    void setProgressStatsCache(std::shared_ptr<const vorlane::preview::scene::PreviewProgressStatsCache> cache) override;
    // A value that is not finite is counted and dropped, and the old playhead stays. With notify
    // false the snapshots are replaced but no frame is requested.
    void setPlayheadSeconds(double seconds, bool notify) override;
    // Empties the chart content, stage media and timing figures but keeps display settings, pacing
    // and the background source. releaseNotes also gives up the storage of the note list and
    // raises its generation.
    void resetFrameState(bool releaseNotes) override;

    // Stage media and skin.
    void setExternalStageMediaState(const vorlane::preview::PreviewStageMediaStatus& status, bool notify) override;
    void setExternalStageMediaActive(bool active) override;
    void setStageBackgroundSource(int source, bool notify) override;
    void setSkinDirectory(const QString& directory) override;
    void setOutlineOptions(int variant, const QString& imagePath, bool imageMode) override;

    // Intro overlay.
    bool introOverlayActive() const { return m_intro.active; }
    int introOverlayFrame() const { return m_intro.frame; }
    bool introHidesChart() const { return m_intro.hidesChart; }
    bool introStillFrame() const { return m_intro.stillFrame; }
    QVariantMap introBannerTrack() const { return m_intro.track; }
    QVariantMap introBannerTemplate() const { return m_intro.bannerTemplate; }
    QVariantMap introBannerStyle() const { return m_intro.style; }
    QUrl introBackgroundImage() const { return m_intro.background; }
    QUrl introLogoImage() const { return m_intro.logo; }
    void setIntroOverlayData(const QVariantMap& track, const QVariantMap& bannerTemplate, const QUrl& background,
        const QUrl& logo, const QVariantMap& style) override;
    void setIntroOverlayFrame(int frame, bool active, bool markDirty) override;
    void setIntroHidesChart(bool hides) override;
    void setIntroStillFrame(bool still) override;
    void clearIntroOverlay(bool markDirty) override;

    // Touch-pad authoring; pad names are trimmed and upper-cased.
    void setTouchPadAuthoringEnabled(bool enabled) override;
    // Hovering another pad than the pressed one cancels the press.
    Q_INVOKABLE void setTouchPadHover(const QString& pad);
    // False when authoring is off or the name is blank.
    Q_INVOKABLE bool pressTouchPad(const QString& pad);
    // True, with touchPadAuthoringClicked raised, only when the pad is the one still pressed.
    Q_INVOKABLE bool releaseTouchPad(const QString& pad, QChar separator);
    Q_INVOKABLE void clearPressedTouchPad();

    // Window binding and the stage items shown in it.
    void bindWindow(QQuickWindow* window);
    // Ignored unless the window is the one bound at the moment.
    void detachWindow(QQuickWindow* window);
    QQuickWindow* attachedWindow() const override;
    void registerSceneRoot(quint64 key, bool visible);
    void unregisterSceneRoot(quint64 key);
    // Changes a registered key only; an unknown one is not added.
    void updateSceneRootEntry(quint64 key, bool visible);
    // Counted only while playback is active.
    void noteSceneUpdateRequest(bool visible);

    // Frame-loop reports.
    void noteLogicTick() override;
    void noteTickSpeedRatio(qint64 wallNs, double playheadDelta, double ratio) override;
    void noteAudioClockSample(bool audioDriven, bool audioLargeStep, bool largeStep, double audioDelta,
        double reserved, double audioMinusFallback) override;
    void noteDisplayRefreshPresented(qint64 waitNs, bool presentedAfterRequest);
    void noteDisplayRefreshQueuedTick();
    void noteDisplayRefreshTimerFallbackTick();
    void noteDisplayRefreshWatchdogTimeout();
    void noteFixedGateVisualTick(qint64 waitNs) override;
    void noteFixedGatePresentWithoutTick() override;
    void addFixedGateMissedSlots(qint64 count) override;
    void noteFixedGateWatchdogKick() override;
    void noteHighResTimerRequested(bool on) override;
    void noteHighResTimerBeginOk(bool on) override;
    void noteHighResTimerActiveAtStop(bool on) override;
    void setPlaybackActive(bool active) override;
    void resetTimingStats() override;
    quint64 frameTickCount() const override;
    QString describeSceneCacheStats() const override;
    // Writes the preview profile while profiling is on and a present was sampled; the path written or empty.
    QString writeSessionProfile() override;
    // The stage item's figures of one swapped frame, added up while profiling is on.
    void accumulateTextureStats(const vorlane::preview::scene::PreviewSceneTextureStats& frame);

    // Presents, reported by the stage item on the GUI thread after each swapped frame.
    void noteFireworkDrawn();
    // Expected once per swapped frame: it counts the present, samples the ring, moves the warm-up
    // on and publishes.
    void notePresented();

    // Firework warm-up.
    void seedWarmupFirework();
    void removeWarmupFireworks();
    // True when this call armed the warm-up.
    bool armFireworkWarmup();
    void finishFireworkWarmup();
    void reevaluateFireworkWarmup();
    bool fireworkWarmupArmed() const { return m_warmup.armed; }
    bool fireworkWarmupDone() const { return m_warmup.done; }

    // Session counters, for the diagnostics and the profile.
    struct SessionCounters {
        // The source of the snapshot's tickSequence.
        qint64 logicTicks = 0;
        qint64 invalidations = 0;
        qint64 presents = 0;
        // The three timer flags latch: a false report is ignored, and resetTimingStats() clears
        // them.
        bool highResRequested = false;
        bool highResBeginOk = false;
        bool highResActiveAtStop = false;
        // Includes presents without a measurable wait, so the mean wait is the sum divided by
        // presentWaitSamples, not by this.
        qint64 presentedAfterRequest = 0;
        qint64 watchdogTimeouts = 0;
        qint64 queuedTicks = 0;
        qint64 timerFallbackTicks = 0;
        double presentWaitSumMs = 0.0;
        double presentWaitMaxMs = 0.0;
        qint64 presentWaitSamples = 0;
        // Holds finite ratios above zero; others are dropped before the comparison.
        double tickSpeedRatioMax = 0.0;
        // Ratios above 1.5 reported with both wall time and playhead moving forward.
        qint64 tickLargeSteps = 0;
        // Reported in seconds and kept in milliseconds, so 0.016 is stored as 16.
        double audioDeltaMaxMs = 0.0;
        qint64 audioLargeSteps = 0;
        // Signed, so samples cancel out: +4 and -6 give a sum of -2, while the largest magnitude
        // below becomes 6.
        double audioMinusFallbackSumMs = 0.0;
        double audioMinusFallbackMaxAbsMs = 0.0;
        qint64 audioMinusFallbackSamples = 0;
        // Counted whether or not audio drove the step, unlike audioLargeSteps.
        qint64 visualLargeSteps = 0;
        qint64 fixedGateVisualTicks = 0;
        qint64 fixedGatePresentsWithoutTick = 0;
        double gateWaitSumMs = 0.0;
        double gateWaitMaxMs = 0.0;
        qint64 gateWaitSamples = 0;
        // A sum of slots, not of reports: one report may add several.
        qint64 missedTargetSlots = 0;
        qint64 watchdogKicks = 0;
        // Handed to the rings with each sample. It survives resetTimingStats(), as do the three
        // dispatch counts.
        bool playbackActive = false;
        // The sum of the visible and hidden counts below; all three restart from zero when
        // playback starts.
        qint64 sceneDispatches = 0;
        qint64 sceneDispatchesVisible = 0;
        qint64 sceneDispatchesHidden = 0;
    };
    // Refers to the live counters, which a timing reset overwrites in place; copy them to compare
    // two moments.
    const SessionCounters& sessionCounters() const { return m_counters; }

    // The mean is sum divided by samples, so check samples for zero first.
    struct TimeFigure {
        double sum = 0.0;
        double max = 0.0;
        qint64 samples = 0;
    };
    // The length of both arrays in LayerTotals. Code that fills them and code that reads them must
    // agree on what each index holds.
    static constexpr int kLayerCounts = 9;
    struct LayerTotals {
        QString name;
        qint64 totals[kLayerCounts] = {};
        double buildMsTotal = 0.0;
        qint64 maxima[kLayerCounts] = {};
        double buildMsMax = 0.0;
        qint64 activeFrames = 0;
    };
    struct TextureStats {
        qint64 profiledFrames = 0;
        qint64 spriteFrames = 0;
        qint64 cachedHits = 0;
        qint64 cachedCreations = 0;
        qint64 transientHits = 0;
        qint64 transientCreations = 0;
        qint64 lastCachedTextures = 0;
        qint64 lastCachedBytes = 0;
        qint64 lastTransientTextures = 0;
        qint64 spriteTotal = 0;
        qint64 batchTotal = 0;
        qint64 spriteMax = 0;
        qint64 batchMax = 0;
        double layerBuildMsTotal = 0.0;
        double layerBuildMsMax = 0.0;
        double peakBuildMs = 0.0;
        qint64 peakSprites = 0;
        qint64 peakBatches = 0;
        qint64 mediaFrames = 0;
        qint64 dimFrames = 0;
        qint64 videoFrames = 0;
        qint64 stillImageFrames = 0;
        qint64 dimUniformUpdates = 0;
        TimeFigure mediaToImage;
        TimeFigure mediaTexture;
        TimeFigure dimUniformUpdate;
        TimeFigure nodeUpdate;
        QList<LayerTotals> layers; // in the order the names were first reported
    };
    const TextureStats& textureStats() const { return m_textures; }
    const vorlane::preview::PreviewTimingRing& presentRing() const { return m_presentRing; }
    const vorlane::preview::PreviewTimingRing& tickRing() const { return m_tickRing; }
    const vorlane::preview::PreviewTimingRing& updateRequestRing() const { return m_updateRing; }
    bool profileDirty() const { return m_profileDirty; }
    // Replaces the monotonic clock of the three timing rings (tests); resets the timing.
    void setTimingClock(const vorlane::preview::PreviewTimingRing::Clock& clock);
    // Neither resetTimingStats() nor resetFrameState() sets this back.
    qint64 nonFinitePlayheadsIgnored() const { return m_nonFiniteIgnored; }
    int sceneRootCount() const { return int(m_sceneRoots.size()); }
    int visibleSceneRootCount() const;

signals:
    // Raised after the publish, so a slot that calls frameState() gets the new state. A bare
    // publishFrameState() does not raise it.
    void frameStateChanged();
    void framePresented();
    // Also raised when the window or its screen changes, so listeners should read the rate again
    // and not assume that it differs.
    void visibleHostRefreshRateChanged();
    void touchPadAuthoringClicked(const QString& pad, QChar separator);
    // For the active, frame, hides-chart and still-frame properties; the signal below covers the
    // maps and image addresses.
    void introOverlayStateChanged();
    void introOverlayDataChanged();

private:
    // A ring sample and the ring's three figures copied into the working state.
    void sampleRing(vorlane::preview::PreviewTimingRing& ring, double& fps, double& maxIntervalMs, int& stutterCount);
    // Follows the refresh rate of the screen that the bound window is on now.
    void rebindRefreshRate();
    void setupWindowRecord(QQuickWindow* window);
    // Has an effect only while profile output is switched on.
    void markProfileDirty();
    void resetTextureStats();
    void onAssetsChanged();
    // Marks a change of notes, analysis overlay or overlay options. Call it before publishing, as
    // it does not publish by itself.
    void raiseRevision() { ++m_state.revision; }
    // Clears active, frame and hides-chart; true when any was set.
    bool clearIntroState();
    QString runtimeDetail() const;

    // Set in the constructor; its assetsChanged signal brings later image changes into m_state.
    vorlane::preview::runtime::PreviewSceneAssetRepository* m_assets = nullptr;
    QPointer<QQuickWindow> m_window;
    // Follows the window from screen to screen; m_refreshConnection follows the current screen and
    // is replaced at each move.
    QMetaObject::Connection m_screenConnection;
    QMetaObject::Connection m_refreshConnection;
    QSize m_frameSize { 1, 1 };
    // The one writable state. An edit reaches readers with the next publish, whichever method
    // makes it.
    vorlane::preview::scene::PreviewFrameState m_state;
    // Both pointers have to be reached through std::atomic_load and std::atomic_store: the render
    // thread may copy one while the GUI thread replaces it.
    FrameStatePtr m_latest;
    FrameStatePtr m_render;
    // Gives updateSequence its value, so the two must be zeroed together.
    quint64 m_invalidations = 0;
    bool m_framePending = false;

    // The request and the suppression are kept apart, so lifting the suppression brings the
    // request back.
    bool m_debugRequested = false;
    bool m_debugSuppressed = false;
    bool m_objectStatsRequested = false;
    bool m_objectStatsSuppressed = false;
    struct IntroOverlay {
        bool active = false;
        int frame = 0;
        bool hidesChart = false;
        // clearIntroState() leaves this flag and the data below untouched.
        bool stillFrame = false;
        QVariantMap track;
        QVariantMap bannerTemplate;
        QVariantMap style;
        QUrl background;
        QUrl logo;
    } m_intro;
    qint64 m_nonFiniteIgnored = 0;
    // Invalid until the first dropped playhead, which is therefore logged at once.
    QElapsedTimer m_nonFiniteLogTimer;
    // The parts of the reported media status that do not go into the snapshot.
    struct StageMediaFlags {
        bool separateSurfaceActive = false;
        bool hasResolvedMedia = false;
        bool hasVideoMedia = false;
        QString mediaTypeText = QStringLiteral("none");
    } m_stageMedia;

    vorlane::preview::PreviewTimingRing m_presentRing;
    vorlane::preview::PreviewTimingRing m_tickRing;
    vorlane::preview::PreviewTimingRing m_updateRing;
    SessionCounters m_counters;
    QHash<quint64, bool> m_sceneRoots;
    // Makes the destructor write the profile; resetTimingStats() clears it.
    bool m_profileDirty = false;
    TextureStats m_textures;

    // While armed and not done, a change of notes must seed the warm-up note again, and so must a
    // playhead that moves too far.
    struct Warmup {
        bool armed = false;
        bool done = false;
        qint64 presentCountAtArm = -1;
        // The window's first frame with the stage comes before the warm-up's.
        qint64 presentCountAtBind = 0;
        QElapsedTimer armTimer;
        // The time from which setPlayheadSeconds() measures how far the playhead has moved.
        double seededPlayhead = 0.0;
        quint64 drawCount = 0;
        quint64 drawCountAtArm = 0;
        QHash<quint64, bool> windows; // window address -> warmed up
    } m_warmup;
};

namespace vorlane::preview {

// A HUD-state line on the runtime channel while VORLANE_PREVIEW_HUD_PAINT_DIAG is truthy.
void logHudStateChange(const QString& action, const QString& detail);
// The text on one line, double quotes as apostrophes, cut to 96 characters and "...".
QString logPreviewText(const QString& text);

} // namespace vorlane::preview
