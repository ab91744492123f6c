#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtGlobal>

#include <memory>

class QObject;
class QQuickWindow;
struct TimelineNoteMarker;

namespace vorlane {
struct AnalysisOverlayData;
}

namespace vorlane::preview {
struct PreviewStageMediaStatus;
}

namespace vorlane::preview::scene {
class PreviewProgressStatsCache;
}

namespace vorlane::runtime {

struct ValidationOverlayOptions;

// The preview canvas: the input holder the preview stage draws from. Setters
// store their value and mark the frame state for a new frame unless they say
// otherwise. GUI thread only.
//
// The object behind asObject() emits framePresented() after each presented
// frame, visibleHostRefreshRateChanged() when the window's screen changes its
// rate, touchPadAuthoringClicked(QString pad, QChar separator), and
// introOverlayStateChanged() / introOverlayDataChanged().
class PreviewCanvasPort {
public:
    virtual ~PreviewCanvasPort() = default;

    virtual QObject* asObject() = 0;
    // The window the canvas renders into; null when none.
    virtual QQuickWindow* attachedWindow() const = 0;

    // Frames and playback.
    // A new frame without a new state revision.
    virtual void markDirty() = 0;
    virtual void requestRepaint() = 0;
    virtual void setPlaybackActive(bool active) = 0;
    // Non-finite seconds are ignored; notify false when the caller paces its own repaints.
    virtual void setPlayheadSeconds(double seconds, bool notify) = 0;
    virtual void setTimelineNotes(const QList<TimelineNoteMarker>& notes) = 0;
    // Drops what the canvas holds of the shown chart: notes (their storage too
    // with releaseNotes), statistics, findings, playhead, intro and stage-media
    // figures; display settings and chart information stay.
    virtual void resetFrameState(bool releaseNotes) = 0;
    virtual void setProgressStatsCache(std::shared_ptr<const preview::scene::PreviewProgressStatsCache> cache) = 0;
    // Copied only when the overlay's revision differs from the stored one.
    virtual void setValidationMarkers(const AnalysisOverlayData& overlay) = 0;
    virtual void setValidationOverlayOptions(const ValidationOverlayOptions& options) = 0;
    // Rates not above 0 count as 0; a change within 0.01 of both stored rates under the same mode is ignored.
    virtual void setFramePacing(bool displayRefreshPacing, double targetFps, double displayRefreshRate) = 0;
    virtual void resetTimingStats() = 0;

    // Stage background.
    // The stage background is drawn by the stage media host.
    virtual void setExternalStageMediaActive(bool active) = 0;
    // The stage media host's state for the heads-up display; notify false publishes without a new frame.
    virtual void setExternalStageMediaState(const preview::PreviewStageMediaStatus& status, bool notify) = 0;
    virtual void setStageBackgroundSource(int source, bool notify) = 0;
    virtual void setSkinDirectory(const QString& directory) = 0;
    virtual void setOutlineOptions(int variant, const QString& imagePath, bool imageMode) = 0;
    virtual void setTouchPadAuthoringEnabled(bool enabled) = 0;

    // Render settings.
    virtual void setBrightnessOuter(double value) = 0;
    virtual void setBrightnessInner(double value) = 0;
    virtual void setLayoutSquareScale(double value) = 0;
    virtual void setFireworkBrightness(double value) = 0;
    virtual void setFireworkStyle(int style) = 0;
    virtual void setSmoothBrightness(bool on) = 0;
    virtual void setScaleMode(int mode) = 0;
    virtual void setTapFlowSpeed(double speed) = 0;
    virtual void setTouchFlowSpeed(double speed) = 0;
    virtual void setSlideEarlierOnTop(bool on) = 0;
    virtual void setTapJudgeTextDistance(int distance) = 0;
    virtual void setJudgeEffectStyle(int style) = 0;
    virtual void setShowDebugInfo(bool on) = 0;
    virtual void setShowTimestamp(bool on) = 0;
    virtual void setShowObjectStatsHud(bool on) = 0;
    virtual void setShowChartInfoHud(bool on) = 0;
    // Hides the debug and object-statistics lines (the export preview).
    virtual void setSuppressDebugInfo(bool suppress) = 0;
    // The chart-info line's texts.
    virtual void setChartInfo(
        const QString& title, const QString& artist, const QString& difficulty, const QString& designer)
        = 0;
    virtual void setCenterDisplayMode(int mode) = 0;
    virtual void setHudFontPaths(const QString& title, const QString& artist, const QString& difficulty,
        const QString& designer, const QString& hud)
        = 0;

    // Intro overlay.
    virtual void setIntroOverlayData(const QVariantMap& track, const QVariantMap& bannerTemplate,
        const QUrl& background, const QUrl& logo, const QVariantMap& style)
        = 0;
    // Negative frames count as 0.
    virtual void setIntroOverlayFrame(int frame, bool active, bool markDirty) = 0;
    virtual void setIntroStillFrame(bool still) = 0;
    virtual void setIntroHidesChart(bool hides) = 0;
    virtual void clearIntroOverlay(bool markDirty) = 0;

    // Pacing profile and diagnostics.
    virtual void noteLogicTick() = 0;
    virtual void noteFixedGatePresentWithoutTick() = 0;
    // One gated tick; a wait above 0 also enters the wait statistics.
    virtual void noteFixedGateVisualTick(qint64 waitNs) = 0;
    // Counts that are not positive are ignored.
    virtual void addFixedGateMissedSlots(qint64 count) = 0;
    // The display watchdog gave up on a requested frame.
    virtual void noteFixedGateWatchdogKick() = 0;
    // The 1 ms timer period: asked for (the switch on), granted, still held at the stop.
    virtual void noteHighResTimerRequested(bool on) = 0;
    virtual void noteHighResTimerBeginOk(bool on) = 0;
    virtual void noteHighResTimerActiveAtStop(bool on) = 0;
    virtual void noteAudioClockSample(bool audioDriven, bool audioLargeStep, bool largeStep, double audioDelta,
        double reserved, double audioMinusFallback)
        = 0;
    virtual void noteTickSpeedRatio(qint64 wallNs, double playheadDelta, double ratio) = 0;
    // The published frame state's tick counter.
    virtual quint64 frameTickCount() const = 0;
    virtual QString describeSceneCacheStats() const = 0;
    // The path of the preview profile written, or empty.
    virtual QString writeSessionProfile() = 0;
};

} // namespace vorlane::runtime
