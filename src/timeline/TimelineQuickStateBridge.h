/*
 * Keeps the timeline's state in one QObject: chart snapshot, waveform, validation markers,
 * playback position, flags, zoom, scroll and the layout derived from them. The runtime writes
 * through the overrides of TimelineBridgePort, while calls without an override, such as
 * setViewportSize, setHorizontalScrollValue and the drag pair, need the concrete class. A reader
 * waits for renderStateChanged, compares revisions() with the copy it took earlier and then
 * fetches what changed through the const getters. The layout is cached beside a validity flag, so
 * its metrics are to be relied on only while that flag is true.
 */
#pragma once

#include "app/runtime/playback/ports/TimelineBridgePort.h"
#include "core/chart/analysis/ValidationMarker.h"
#include "timeline/TimelineLayout.h"
#include "timeline/TimelineRenderState.h"
#include "timeline/TimelineValidationMarkers.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace vorlane::timeline {

using TimelineLayoutMetrics = TimelineLayout;

// The seven counters a drawing depends on; they only grow.
struct TimelineBridgeRevisions {
    // Counting starts at 1, so a reader whose remembered value is 0 finds a difference at its
    // first comparison.
    quint64 viewport = 1;
    quint64 grid = 1;
    quint64 waveform = 1;
    quint64 header = 1;
    quint64 notes = 1;
    quint64 markers = 1;
    quint64 view = 1;

    // Compares member by member, so one test on two copies tells whether anything at all has
    // changed.
    friend bool operator==(const TimelineBridgeRevisions&, const TimelineBridgeRevisions&) = default;
};

// Qt's fuzzy comparison of a + 1 and b + 1: the bridge's change test.
bool timelineNearlyEqual(double a, double b);

// The zoom preset nearest to `scale`; the current one wins ties, then the lowest index.
int nearestZoomPresetIndex(const QList<double>& presets, int currentIndex, double scale);

// What the timeline draws and where it looks, shared by the runtime and the
// timeline item. Every setter handed the value already held does nothing;
// otherwise it raises the revisions of what changed and emits
// renderStateChanged. GUI thread only.
class TimelineQuickStateBridge : public QObject, public runtime::TimelineBridgePort {
    Q_OBJECT
    Q_PROPERTY(bool followPreviewEnabled READ followPreviewEnabled WRITE setFollowPreviewEnabled NOTIFY
            followPreviewEnabledChanged)
    Q_PROPERTY(bool viewportLockEnabled READ viewportLockEnabled WRITE setViewportLockEnabled NOTIFY
            viewportLockEnabledChanged)
    Q_PROPERTY(bool followProgressEnabled READ followProgressEnabled WRITE setFollowProgressEnabled NOTIFY
            followProgressEnabledChanged)
    Q_PROPERTY(bool timelineSyncEnabled READ timelineSyncEnabled WRITE setTimelineSyncEnabled NOTIFY
            timelineSyncEnabledChanged)
    Q_PROPERTY(double waveformBrightness READ waveformBrightness WRITE setWaveformBrightness NOTIFY
            waveformBrightnessChanged)
    Q_PROPERTY(double measureLineBrightness READ measureLineBrightness WRITE setMeasureLineBrightness NOTIFY
            measureLineBrightnessChanged)
    Q_PROPERTY(double zoomScale READ zoomScale NOTIFY zoomScaleChanged)
    Q_PROPERTY(QVariantList zoomPresetValues READ zoomPresetValues CONSTANT)

public:
    explicit TimelineQuickStateBridge(QObject* parent = nullptr, const QFont& font = QFont());

    // Gives holders of the port a QObject to connect signals to. QObject stands first among the
    // bases, an order Qt's meta-object compiler requires with multiple inheritance.
    QObject* asObject() override { return this; }

    // Content.
    void setTimelineSnapshot(const TimelineRenderState& state) override;
    // Takes snapshot, playhead and duration in one call, so a change of chart needs no separate
    // setter calls that would pair the new chart with the old position.
    void switchTimelineSnapshot(const TimelineRenderState& state, double playheadSecond, double durationSeconds) override;
    void resetTimeline() override;
    // The data is const and shared: whoever received the pointer from waveformData() keeps that
    // data alive even after the bridge holds another one.
    void setWaveformData(std::shared_ptr<const waveform::WaveformData> data) override;
    void setSkinDirectory(const QString& directory) override;
    void setShowSlideTracks(bool show) override;
    double chartEndSecond() const override;
    void setViewportSize(const QSize& size);
    void setValidationMarkers(const QList<runtime::ValidationMarker>& markers) override;

    // Playback.
    void setPlaybackActive(bool active) override;
    void setPresentationLead(double seconds);
    double presentationLead() const override;
    void setEntrySecond(double second) override;
    void setDurationSeconds(double seconds) override;
    void setPlayheadSecond(double second, bool center) override;
    void setCursorSeconds(double second, bool center) override;
    void recenterOnPlayhead(bool enabled) override;
    void suspendPlayheadForDrag();
    void resumePlayheadAfterDrag(bool force);
    double playheadSecond() const override { return m_playheadSecond; }
    double durationSeconds() const override { return m_durationSeconds; }

    // Flags and settings.
    bool followPreviewEnabled() const { return m_followPreviewEnabled; }
    bool viewportLockEnabled() const { return m_viewportLockEnabled; }
    bool followProgressEnabled() const { return m_followProgressEnabled; }
    bool timelineSyncEnabled() const { return m_timelineSyncEnabled; }
    void setFollowPreviewEnabled(bool enabled) override;
    void setViewportLockEnabled(bool enabled) override;
    void setFollowProgressEnabled(bool enabled) override;
    void setTimelineSyncEnabled(bool enabled) override;
    void setWaveformBrightness(double brightness) override;
    double waveformBrightness() const override { return m_waveformBrightness; }
    void setMeasureLineBrightness(double brightness) override;
    double measureLineBrightness() const override { return m_measureLineBrightness; }

    // Zoom and scroll.
    Q_INVOKABLE void applyZoomPreset(double scale);
    Q_INVOKABLE void stepZoomIn();
    Q_INVOKABLE void stepZoomOut();
    Q_INVOKABLE void setZoomWheelShortcuts(const QStringList& zoomInShortcuts, const QStringList& zoomOutShortcuts) override;
    void stepZoomPresetAround(int steps, double centerSecond);
    void cycleZoomPresetAround(double centerSecond);
    void applyZoomScale(double scale) override;
    void applyZoomScaleAround(double scale, double centerSecond);
    double zoomScale() const override;
    // The property behind this is CONSTANT and has no notify signal, so QML bindings do not follow
    // later changes: the preset list has to stay as constructed.
    QVariantList zoomPresetValues() const;
    const QList<double>& zoomPresets() const { return m_zoomPresets; }
    int zoomPresetIndex() const { return m_zoomPresetIndex; }
    QStringList zoomInWheelShortcuts() const { return m_zoomInWheelShortcuts; }
    QStringList zoomOutWheelShortcuts() const { return m_zoomOutWheelShortcuts; }
    double horizontalScrollValue() const { return m_horizontalScrollValue; }
    void setHorizontalScrollValue(double value);
    double viewCenterSecond();
    // True when the scroll value moved; raises and emits nothing.
    bool centerViewOnSecond(double second);
    void recomputeLayout();
    QRectF noteViewportRect() const;
    int timelineTop() const;
    // Hands out the cached metrics without recomputing them; test layoutValid() first, or the
    // values may be mere defaults.
    const TimelineLayoutMetrics& layoutMetrics() const { return m_layoutMetrics; }
    bool layoutValid() const { return m_layoutValid; }

    // Getters for the item.
    const TimelineRenderState& renderState() const override { return m_renderState; }
    std::shared_ptr<const waveform::WaveformData> waveformData() const override { return m_waveformData; }
    const ValidationMarkerTable& validationMarkerTable() const { return m_validationMarkerTable; }
    QFont timelineFont() const { return m_timelineFont; }
    QString skinDirectory() const { return m_skinDirectory; }
    QSize viewportSize() const { return m_viewportSize; }
    double laneScale() const { return m_laneScale; }
    bool playbackActive() const { return m_playbackActive; }
    double entrySecond() const { return m_entrySecond; }
    double cursorSeconds() const { return m_cursorSeconds; }
    bool showSlideTracks() const { return m_showSlideTracks; }
    bool playheadSuspended() const { return m_playheadSuspended; }
    // Refers to the live counters. Keep a copy, not the reference, for a later comparison: the
    // reference would be compared with itself and be equal.
    const TimelineBridgeRevisions& revisions() const { return m_revisions; }

signals:
    // Carries no argument; which part changed is to be found by comparing revisions().
    void renderStateChanged();
    void playheadChanged(double second);
    void zoomScaleChanged(double scale);
    void renderCadenceTick();
    void followPreviewEnabledChanged(bool enabled);
    void viewportLockEnabledChanged(bool enabled);
    void followProgressEnabledChanged(bool enabled);
    void timelineSyncEnabledChanged(bool enabled);
    void waveformBrightnessChanged(double brightness);
    void measureLineBrightnessChanged(double brightness);

private:
    void raiseContentRevisions();
    void changeZoomPreset(int index, bool anchored, double anchorSecond);
    void ensureLayout();

    // Before the first snapshot this has no lines and spans -0.5 to 1.0 seconds, the defaults of
    // its type.
    TimelineRenderState m_renderState;
    // Null until data is set; buildSceneState tests its waveform pointer before reading through
    // it.
    std::shared_ptr<const waveform::WaveformData> m_waveformData;
    ValidationMarkerTable m_validationMarkerTable;
    QFont m_timelineFont;
    QString m_skinDirectory;
    // A default QSize is invalid, with a width and height of -1, until a viewport size arrives.
    QSize m_viewportSize;
    // Ascending. For nearestZoomPresetIndex a scale of 0.625 lies 0.125 from both 0.5 and 0.75:
    // current index 2 stays at 2, while from index 5 the answer is 1.
    QList<double> m_zoomPresets { 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0 };
    QStringList m_zoomInWheelShortcuts { QStringLiteral("Ctrl+WheelUp") };
    QStringList m_zoomOutWheelShortcuts { QStringLiteral("Ctrl+WheelDown") };
    // Selects 0.5 from the list above, not 1.0, which stands at index 3.
    int m_zoomPresetIndex = 1;
    double m_horizontalScrollValue = 0.0;
    bool m_playbackActive = false;
    double m_laneScale = 1.0;
    // The scene build treats 1.0 as the palette's own strength, so a brightness of 0.5 halves the
    // alpha of the waveform colour.
    double m_waveformBrightness = 0.5;
    // At 1.0 adjustGridColor returns the grid colours unchanged.
    double m_measureLineBrightness = 1.0;
    double m_presentationLead = 0.0;
    double m_entrySecond = 0.0;
    // Negative at the start, which no real length is, so it can be told from a duration of zero.
    double m_durationSeconds = -1.0;
    double m_playheadSecond = 0.0;
    double m_cursorSeconds = 0.0;
    bool m_showSlideTracks = true;
    bool m_followPreviewEnabled = true;
    bool m_viewportLockEnabled = false;
    bool m_followProgressEnabled = true;
    bool m_timelineSyncEnabled = false;
    bool m_playheadSuspended = false;
    TimelineLayoutMetrics m_layoutMetrics;
    // False at first, because the metrics above hold only default values until a layout has been
    // computed.
    bool m_layoutValid = false;
    TimelineBridgeRevisions m_revisions;
};

} // namespace vorlane::timeline
