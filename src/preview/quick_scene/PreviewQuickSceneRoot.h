#pragma once

#include "preview/quick_scene/PreviewCenterDisplay.h"
#include "preview/quick_scene/PreviewHeadLayer.h"
#include "preview/quick_scene/PreviewJudgeFireworkLayer.h"
#include "preview/quick_scene/PreviewLayerActiveSet.h"
#include "preview/quick_scene/PreviewMuriLayers.h"
#include "preview/quick_scene/PreviewPreparedScene.h"
#include "preview/quick_scene/PreviewSceneTextureStats.h"
#include "preview/quick_scene/PreviewStageBackgroundLayer.h"

#include <QColor>
#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <atomic>
#include <limits>
#include <memory>
#include <optional>

class PreviewRuntime;
struct TimelineNoteMarker;
class QSGRendererInterface;

namespace vorlane::preview::scene {
struct PreviewFrameState;
}

// The preview stage. Draws the runtime's render snapshot, or a frame state the
// caller owns (export), into one container node per layer; binds its window
// as the runtime's visible host while both are visible, and reports presented
// frames back to the runtime. Properties and binding on the GUI thread; the
// update pass on the render thread.
class PreviewQuickSceneRoot : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* runtime READ runtimeObject WRITE setRuntimeObject NOTIFY runtimeChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)

public:
    static constexpr int kLayerCount = 19;
    static constexpr int kDefaultLayerMask = 0xffff;
    static constexpr int kMaxQueuedFrameStats = 8;

    explicit PreviewQuickSceneRoot(QQuickItem* parent = nullptr);
    ~PreviewQuickSceneRoot() override;

    PreviewRuntime* runtime() const;
    void setRuntime(PreviewRuntime* runtime);
    QObject* runtimeObject() const;
    void setRuntimeObject(QObject* object);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

    // A caller-owned frame state, kept alive and unchanged while set; null to drop it.
    void setFrameState(const vorlane::preview::scene::PreviewFrameState* state);
    // The layers drawn, one enable bit each (see the layer table); a new mask
    // schedules an update.
    int layerMask() const { return m_layerMask; }
    void setLayerMask(int mask);
    // An export hands its layer mask over as the frame revision: 65534 for the
    // video stage, 1 for its background item, 40174 for a cover chart frame.
    void setFrameRevision(quint32 revision) { setLayerMask(int(revision)); }
    quint32 frameRevision() const { return quint32(m_layerMask); }

    quint64 instanceId() const { return m_instanceId; }
    QString instanceText() const;

    // Frame statistics waiting for their present, newest last.
    vorlane::preview::scene::PreviewSceneTextureStats latestFrameStats() const;
    int queuedFrameStatsCount() const;

    // Passes since construction and those that ran the layers (not skipped).
    qint64 updatePaintCount() const { return m_updatePaintCountShared.load(std::memory_order_acquire); }
    qint64 fullPassCount() const { return m_fullPassCount.load(std::memory_order_acquire); }
    // Texture generation of the current root node (1 for a new one).
    quint64 textureGeneration() const { return m_textureGenerationShared.load(std::memory_order_acquire); }
    // Which layer containers held a node after the last full pass, by position.
    std::array<bool, kLayerCount> layerPresence() const;

    // The layer table: name and whether the mask enables the layer at a
    // position (0..18, drawing order); the centre display (1) has no name and is always on.
    static const char* layerName(int position);
    static bool layerEnabled(int position, int mask);

    // The touch pad under an item point while the runtime's authoring is on; empty otherwise.
    QString touchPadAtItemPoint(const QPointF& point) const;

    // Notes taken, first start and last end of a note list, the warm-up firework left out.
    struct NoteSpanSummary {
        int count = 0;
        double firstStart = 0.0;
        double lastEnd = 0.0;
    };
    static NoteSpanSummary noteSpanOf(const QList<TimelineNoteMarker>& notes);
    // "na" for a negative value, else three decimals.
    static QString formatMilliseconds(double milliseconds);
    // The pacing sample window from its environment text: 1000 unless a positive integer.
    static qint64 sampleWindowMs(const QString& text);

    static QString formatPointer(const void* pointer);
    static QString graphicsApiName(int api);
    // "action=<action>[ <details>]" on the runtime log channel, tag "preview/quick_scene".
    static void logSceneAction(const QString& action, const QString& details);

Q_SIGNALS:
    void runtimeChanged();
    void backgroundColorChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    struct PresentationFlags {
        bool fireworkFramePrepared = false;
        std::atomic<bool> fireworkFramePresented { false };
    };
    struct PreviewLayerContext;
    class PreviewQuickRootNode;
    // Positions of the active sets in m_activeSets.
    enum ActiveSetSlot {
        kPadPressSet,
        kTouchTrailSet,
        kGuideSet,
        kHeadSet,
        kTrackSet,
        kSlideMotionSet,
        kJudgeEffectSet,
        kFireworkSet,
        kTouchSet,
        kTouchJudgeSet,
        kTouchHoldSet,
        kReviewMarkSet,
        kJudgeEventSet,
    };

    void handleWindowChanged();
    void handleVisibleChanged();
    void bindVisibleHost(const char* reason);
    void registerRenderThread();
    void onFramePresented(const std::shared_ptr<PresentationFlags>& flags);
    void pushFrameStats(const vorlane::preview::scene::PreviewSceneTextureStats& stats);
    void clearFrameStats();
    vorlane::preview::scene::PreviewSceneTextureStats mergedStats(PreviewQuickRootNode* root) const;
    PreviewQuickRootNode* ensureRootNode(QSGNode* oldNode, QQuickWindow* window);
    void resetTextureGeneration(PreviewQuickRootNode* root);
    bool runLayer(QSGNode* container, const PreviewLayerContext& context, int position);
    void sweepActiveSets(const vorlane::preview::scene::PreviewFrameState& state);
    void updateCenterDisplayLayer(QSGNode* container, const vorlane::preview::scene::PreviewFrameState& state,
        const QSize& renderSize, QQuickWindow* window);
    QSize itemFrameSize() const;
    void updateTouchPadHover(const QPointF& point);

    // Frame pacing diagnostics (render thread, except the connecting).
    void connectPacingProbes(QQuickWindow* window);
    void disconnectPacingProbes();
    void samplePacing();
    void logLayerFirstDraws();
    void checkEmptyNoteLayers(const vorlane::preview::scene::PreviewFrameState& state);
    qint64 pacingNow() const;

    QPointer<PreviewRuntime> m_runtime;
    QColor m_backgroundColor { QStringLiteral("#191A1B") };
    int m_pressedButton = 0;
    QMetaObject::Connection m_runtimeConnection;
    QMetaObject::Connection m_presentedFrameConnection;
    QMetaObject::Connection m_swapFlagConnection;
    QMetaObject::Connection m_windowVisibilityConnection;
    QMetaObject::Connection m_sceneGraphInvalidatedConnection;
    QMetaObject::Connection m_renderThreadPriorityConnection;
    std::array<QMetaObject::Connection, 7> m_pacingProbeConnections;
    std::atomic<bool> m_renderThreadRegistered { false };
    QPointer<QQuickWindow> m_boundWindow;
    const vorlane::preview::scene::PreviewFrameState* m_externalFrameState = nullptr;
    int m_layerMask = kDefaultLayerMask;
    QList<vorlane::preview::scene::PreviewSceneLayerStats> m_layerProfiles;
    std::shared_ptr<PresentationFlags> m_presentationFlags;

    // Layer objects and update-pass state (render thread).
    vorlane::preview::scene::PreviewStageBackgroundLayer m_stageBackgroundLayer;
    vorlane::preview::scene::PreviewJudgeFireworkLayer m_judgeFireworkLayer;
    vorlane::preview::scene::PreviewHeadLayer m_headLayer;
    vorlane::preview::scene::PreviewMuriPadLayer m_muriPadLayer;
    vorlane::preview::scene::PreparedScene m_preparedScene;
    // Pad presses, touch trails, guide, head, track, slide motion, judge effect,
    // firework, touch, touch judge, touch hold, review marks, judge events.
    std::array<vorlane::preview::scene::PreviewLayerActiveSet, 13> m_activeSets;
    QList<int> m_muriPadItems;
    QList<int> m_muriActionItems;
    std::optional<vorlane::preview::scene::CenterDisplayStyle> m_centerDisplayKey;
    double m_paintedPlayheadSeconds = 0.0;
    QSet<QString> m_firstDrawnLayers;
    std::optional<NoteSpanSummary> m_noteSpan;
    QElapsedTimer m_anomalyLogTimer;
    qint64 m_anomalyFramesSinceLog = 0;

    // Pacing stamps in nanoseconds of m_pacingClock; -1 when not taken.
    QElapsedTimer m_pacingClock;
    qint64 m_paintStartNs = -1;
    qint64 m_paintEndNs = -1;
    qint64 m_beforeSyncNs = -1;
    qint64 m_afterSyncNs = -1;
    qint64 m_beforeRenderingNs = -1;
    qint64 m_beforePassRecordingNs = -1;
    qint64 m_afterPassRecordingNs = -1;
    qint64 m_afterRenderingNs = -1;
    qint64 m_lastSampleMs = -1;
    qint64 m_lastSwapNs = -1;
    qint64 m_lastContentSwapNs = -1;
    double m_lastContentPlayheadSeconds = std::numeric_limits<double>::quiet_NaN();
    bool m_stallContextLogged = false;

    qint64 m_updatePaintCount = 0;
    qint64 m_geometryChangeCount = 0;
    quint64 m_instanceId = 0;

    mutable QMutex m_frameStatsMutex;
    QList<vorlane::preview::scene::PreviewSceneTextureStats> m_frameStatsQueue;
    vorlane::preview::scene::PreviewSceneTextureStats m_latestFrameStats;
    std::array<bool, kLayerCount> m_layerPresence {};

    struct LoggedPass {
        bool hasState = false;
        bool hasWindow = false;
        QSize renderSize;
        const void* window = nullptr;
    };
    std::optional<LoggedPass> m_lastLoggedPass;

    std::atomic<qint64> m_updatePaintCountShared { 0 };
    std::atomic<qint64> m_fullPassCount { 0 };
    std::atomic<quint64> m_textureGenerationShared { 0 };
};
