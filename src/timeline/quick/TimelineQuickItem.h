#pragma once

#include "timeline/TimelineQuickStateBridge.h"
#include "timeline/TimelineSceneState.h"
#include "timeline/quick/TimelineQuickDiagnostics.h"
#include "timeline/quick/TimelineQuickLayerSet.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSize>
#include <QTimer>

#include <array>
#include <atomic>
#include <climits>
#include <memory>

class QQuickWindow;

namespace vorlane::timeline {

class TimelinePresentationLeadMeter;


// Chart seconds per second that a held arrow key scrolls after it has been
// held `heldSeconds`: 1 at first, one more every second, never above twice the zoom scale.
double heldKeySpeedFactor(double zoomScale, double heldSeconds);

using TimelineQuickSceneInput = TimelineSceneInput;
using TimelineQuickSceneState = TimelineSceneState;

// The chart timeline of the bottom panel: draws what its state bridge holds
// (line numbers, lanes, grid, waveform, notes, markers, cursor, playhead) and
// turns drags, wheel, held arrow keys, header clicks and hovering into bridge
// calls and navigation signals.
class TimelineQuickItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* stateBridge READ stateBridgeObject WRITE setStateBridgeObject NOTIFY stateBridgeChanged)
    Q_PROPERTY(int headerLeftLimit READ headerLeftLimit WRITE setHeaderLeftLimit NOTIFY headerInsetsChanged)
    Q_PROPERTY(int headerRightLimit READ headerRightLimit WRITE setHeaderRightLimit NOTIFY headerInsetsChanged)
    Q_PROPERTY(int headerMarkerLeftLimit READ headerMarkerLeftLimit WRITE setHeaderMarkerLeftLimit NOTIFY
            headerInsetsChanged)
    Q_PROPERTY(int headerMarkerRightLimit READ headerMarkerRightLimit WRITE setHeaderMarkerRightLimit NOTIFY
            headerInsetsChanged)
    Q_PROPERTY(double zoomScale READ zoomScale NOTIFY zoomScaleChanged)
    Q_PROPERTY(bool followPreviewEnabled READ followPreviewEnabled WRITE setFollowPreviewEnabled NOTIFY
            followPreviewEnabledChanged)
    Q_PROPERTY(bool viewportLockEnabled READ viewportLockEnabled WRITE setViewportLockEnabled NOTIFY
            viewportLockEnabledChanged)
    Q_PROPERTY(bool followProgressEnabled READ followProgressEnabled WRITE setFollowProgressEnabled NOTIFY
            followProgressEnabledChanged)
    Q_PROPERTY(int timelineTop READ timelineTop NOTIFY sceneMetricsChanged)
    Q_PROPERTY(QRectF noteViewportRect READ noteViewportRect NOTIFY noteViewportRectChanged)
    Q_PROPERTY(int minimumViewportHeight READ minimumViewportHeight CONSTANT)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(QString hoverTooltipText READ hoverTooltipText NOTIFY hoverTooltipChanged)
    Q_PROPERTY(QPointF hoverTooltipPosition READ hoverTooltipPosition NOTIFY hoverTooltipChanged)

public:
    explicit TimelineQuickItem(QQuickItem* parent = nullptr);
    ~TimelineQuickItem() override;

    QObject* stateBridgeObject() const;
    void setStateBridgeObject(QObject* object);
    TimelineQuickStateBridge* stateBridge() const { return m_bridge.data(); }
    void setStateBridge(TimelineQuickStateBridge* bridge);

    int headerLeftLimit() const { return m_headerLimits[0]; }
    int headerRightLimit() const { return m_headerLimits[1]; }
    int headerMarkerLeftLimit() const { return m_headerLimits[2]; }
    int headerMarkerRightLimit() const { return m_headerLimits[3]; }
    void setHeaderLeftLimit(int value) { setHeaderLimit(0, value); }
    void setHeaderRightLimit(int value) { setHeaderLimit(1, value); }
    void setHeaderMarkerLeftLimit(int value) { setHeaderLimit(2, value); }
    void setHeaderMarkerRightLimit(int value) { setHeaderLimit(3, value); }

    double zoomScale() const { return m_zoomScale; }
    bool followPreviewEnabled() const { return m_followPreview; }
    bool viewportLockEnabled() const { return m_viewportLock; }
    bool followProgressEnabled() const { return m_followProgress; }
    void setFollowPreviewEnabled(bool enabled);
    void setViewportLockEnabled(bool enabled);
    void setFollowProgressEnabled(bool enabled);
    int timelineTop() const { return m_timelineTop; }
    QRectF noteViewportRect() const { return m_noteViewportRect; }
    int minimumViewportHeight() const { return minimumViewportHeightValue(); }
    static constexpr int minimumViewportHeightValue() { return kTimelineMinimumViewportHeight; }
    bool ready() const { return m_ready; }
    QString hoverTooltipText() const { return m_hoverTooltipText; }
    QPointF hoverTooltipPosition() const { return m_hoverTooltipPosition; }

    Q_INVOKABLE void cycleZoomPreset();
    Q_INVOKABLE void stepZoomPreset(int deltaSteps);
    Q_INVOKABLE void setZoomScale(double scale);
    Q_INVOKABLE void refreshTheme();

    // The scene of the current state: the cached static part with this
    // moment's scroll, cursor, playhead and drag marks.
    TimelineQuickSceneState currentSceneState();
    // Writes the bridge's scroll, visible range, dynamic revision and the cursor,
    // playhead and drag marks of this moment into a copy of the static part.
    void applyOverlayMarkers(TimelineQuickSceneState& scene, const TimelineQuickStateBridge& bridge) const;
    // The second under the item's horizontal centre at a scroll, within 0..content end.
    double centerSecondForScroll(double scroll);
    quint64 rebuildCount() const { return m_rebuildCount; }
    // Layer content rebuilds of the paint passes so far (render thread).
    quint64 layerRebuildCount() const { return m_layerRebuilds; }
    // Texture flushes (full or theme-only) of the paint passes so far (render thread).
    quint64 textureFlushCount() const { return m_textureFlushes; }
    // Complete paint passes so far and the length of the last one (render thread).
    quint64 paintPassCount() const { return m_paintPasses.load(std::memory_order_acquire); }
    qint64 lastPaintPassNs() const { return m_lastPaintPassNs.load(std::memory_order_relaxed); }
    // The presentation lead meter of the item's window; null without a window.
    TimelinePresentationLeadMeter* presentationLeadMeter() const { return m_leadMeter.get(); }
    // The texture cache of a tree returned by this class's paint pass (render thread).
    static TimelineQuickTextureCache* textureCacheOf(QSGNode* paintRoot);

signals:
    void stateBridgeChanged();
    void headerInsetsChanged();
    void zoomScaleChanged();
    void followPreviewEnabledChanged();
    void viewportLockEnabledChanged();
    void followProgressEnabledChanged();
    void sceneMetricsChanged();
    void noteViewportRectChanged();
    void readyChanged();
    void hoverTooltipChanged();
    void timelineSurfaceReady();
    void playheadChanged(double second);
    void headerNavigateRequested(double second);
    void timelineWheelNavigateRequested(double second);
    void centerNavigateRequested(double second);
    void timelineDragStarted();
    void timelineDragFinished(double second);
    void timelineUserInteractionStarted();
    void followPreviewToggled(bool enabled);
    void viewportLockToggled(bool enabled);
    void followProgressToggled(bool enabled);

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void updatePolish() override;

private:
    void syncFromStateBridge();
    void updateNoteViewportRect();
    void setReady(bool ready);
    // The render-map lines, at most once per sampling period, when their switches are on.
    void logRenderMapState(const TimelineQuickSceneState& scene, const TimelineQuickStateBridge& bridge, int bucket);
    // Pass counters, statistics and the diagnostics lines of one complete paint pass.
    void notePaintPassDone(QSGNode& root, const TimelineQuickSceneState& scene, qint64 passNs);
    void setHeaderLimit(int index, int value);
    void onHeldKeyTick();
    void attachToWindow(QQuickWindow* window);
    void onAfterAnimating();
    QSize viewportFromBounds() const;

    QPointer<TimelineQuickStateBridge> m_bridge;
    QMetaObject::Connection m_renderConnection;
    QMetaObject::Connection m_playheadConnection;
    std::array<QMetaObject::Connection, 3> m_windowConnections;
    QPointer<QQuickWindow> m_window;
    std::shared_ptr<TimelinePresentationLeadMeter> m_leadMeter;
    std::array<int, 4> m_headerLimits { 0, 0, 0, 0 };
    double m_zoomScale = 0.5;
    bool m_followPreview = false;
    bool m_viewportLock = false;
    bool m_followProgress = true;
    int m_timelineTop = 0;
    QRectF m_noteViewportRect;
    bool m_ready = false;
    QString m_hoverTooltipText;
    QPointF m_hoverTooltipPosition;
    quint64 m_sceneInputRevision = 0;
    double m_lastDevicePixelRatio = 0.0;
    quint64 m_themeHash = 0;
    bool m_themeHashValid = false;
    bool m_themeDirty = false;
    bool m_sceneCacheValid = false;

    // The static scene and what it was built from.
    TimelineQuickSceneState m_cachedScene;
    QSize m_cacheViewport;
    int m_cacheBucket = INT_MIN;
    double m_cacheZoom = -1.0;
    double m_cacheLaneScale = -1.0;
    std::array<int, 4> m_cacheHeaderLimits { 0, 0, 0, 0 };
    quint64 m_cacheInputRevision = 0;
    std::array<quint64, 6> m_cacheBridgeRevisions {};
    // Bucket changes so far, added to the scrolled layers' revisions: unlike
    // the bucket's index it never comes back to an earlier value.
    quint64 m_bucketChanges = 0;
    int m_lastBucket = INT_MIN;
    quint64 m_rebuildCount = 0;
    quint64 m_layerRebuilds = 0;
    quint64 m_textureFlushes = 0;
    // Set while a paint pass waits for the skin's pictures (render thread during the sync, then the GUI thread).
    bool m_skinWaitArmed = false;
    std::atomic<quint64> m_paintPasses { 0 };
    std::atomic<qint64> m_lastPaintPassNs { 0 };
    SceneRebuildWindow m_rebuildWindow;
    PaintPassStats m_paintStats;
    double m_loggedScroll = -1.0;
    qint64 m_lastRenderMapMs = 0;

    bool m_dragging = false;
    int m_dragStartX = 0;
    double m_dragStartScroll = 0.0;
    int m_heldDirection = 0;
    int m_heldKey = 0;
    qint64 m_lastHeldElapsed = 0;
    double m_heldResidual = 0.0;
    QElapsedTimer m_heldClock;
    QTimer m_heldTimer;
    QSize m_pendingSize;
    bool m_sizePending = false;

    // The six layers, stateless, in drawing order.
    TimelineQuickLayerSet m_layers;
};

} // namespace vorlane::timeline
