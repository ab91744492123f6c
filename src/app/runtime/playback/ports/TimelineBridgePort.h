#pragma once

#include "core/chart/analysis/ValidationMarker.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QObject;

namespace vorlane::timeline {
struct TimelineRenderState;
}
namespace vorlane::waveform {
struct WaveformData;
}

namespace vorlane::runtime {

// The timeline's state bridge: what the timeline draws (snapshot, waveform,
// playhead, cursor, duration) as the runtime keeps it current. Setters handed
// the value already held do nothing. GUI thread only.
//
// The object behind asObject() emits renderStateChanged(),
// playheadChanged(double second), renderCadenceTick() when a new presentation
// lead was reported, zoomScaleChanged(double scale),
// waveformBrightnessChanged(double brightness) and
// measureLineBrightnessChanged(double brightness).
class TimelineBridgePort {
public:
    virtual ~TimelineBridgePort() = default;

    virtual QObject* asObject() = 0;

    // Content.
    virtual void setTimelineSnapshot(const timeline::TimelineRenderState& state) = 0;
    // Installs a snapshot with playhead, cursor and entry second at the playhead
    // clamped to [0, duration] (0 for a duration <= 0; the duration then unknown).
    virtual void switchTimelineSnapshot(
        const timeline::TimelineRenderState& state, double playheadSecond, double durationSeconds)
        = 0;
    virtual void resetTimeline() = 0;
    virtual void setWaveformData(std::shared_ptr<const waveform::WaveformData> data) = 0;
    // The waveform on show; null when none.
    virtual std::shared_ptr<const waveform::WaveformData> waveformData() const = 0;
    // The snapshot on show.
    virtual const timeline::TimelineRenderState& renderState() const = 0;
    virtual void setSkinDirectory(const QString& directory) = 0;
    virtual void setShowSlideTracks(bool show) = 0;
    // Playability findings as markers on their notes; an unchanged list changes nothing.
    virtual void setValidationMarkers(const QList<ValidationMarker>& markers) = 0;
    // The current snapshot's chart end, never negative.
    virtual double chartEndSecond() const = 0;

    // Playback.
    // false also forgets the presentation lead.
    virtual void setPlaybackActive(bool active) = 0;
    // Seconds from the animation tick to the frame reaching the screen while playing; 0 otherwise.
    virtual double presentationLead() const = 0;
    // Where the current playback started; never negative.
    virtual void setEntrySecond(double second) = 0;
    // -1 for an unknown duration.
    virtual void setDurationSeconds(double seconds) = 0;
    // Clamped to [0, duration]; centres the view when asked.
    virtual void setPlayheadSecond(double second, bool center) = 0;
    virtual void setCursorSeconds(double second, bool center) = 0;
    virtual void recenterOnPlayhead(bool enabled) = 0;
    virtual double playheadSecond() const = 0;
    virtual double durationSeconds() const = 0;

    // Settings.
    virtual void setFollowPreviewEnabled(bool enabled) = 0;
    virtual void setViewportLockEnabled(bool enabled) = 0;
    virtual void setFollowProgressEnabled(bool enabled) = 0;
    virtual void setTimelineSyncEnabled(bool enabled) = 0;
    virtual void setZoomWheelShortcuts(const QStringList& zoomIn, const QStringList& zoomOut) = 0;
    virtual void applyZoomScale(double scale) = 0;
    virtual double zoomScale() const = 0;
    virtual void setWaveformBrightness(double brightness) = 0;
    virtual double waveformBrightness() const = 0;
    virtual void setMeasureLineBrightness(double brightness) = 0;
    virtual double measureLineBrightness() const = 0;
};

} // namespace vorlane::runtime
