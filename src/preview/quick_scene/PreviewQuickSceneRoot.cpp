/*
 * Draws the preview as a Qt Quick item by building a scene graph with one container for each
 * layer. Its frames come either from a PreviewRuntime or from an external frame state, and a
 * change of source, size, mask or colour ends in update(). updatePaintNode then takes the current
 * state, returns early if nothing it depends on has changed, and otherwise syncs the prepared
 * scene, moves the active sets to the playhead and runs the layers in order. bindVisibleHost ties
 * the runtime to the window while both the item and the window are visible, and renews the
 * connections whenever that may have changed. Statistics pass from painting to presentation
 * through a queue guarded by a mutex.
 */
#include "preview/quick_scene/PreviewQuickSceneRoot.h"

#include "app/runtime/playback/FramePacingDiag.h"
#include "common/Logging.h"
#include "preview/quick_scene/PreviewChartReviewLayer.h"
#include "preview/quick_scene/PreviewDxJudgeLayer.h"
#include "preview/quick_scene/PreviewJudgeEffectLayer.h"
#include "preview/quick_scene/PreviewTouchHoverLayer.h"
#include "preview/quick_scene/PreviewLayerHelpers.h"
#include "preview/quick_scene/PreviewGuideLayer.h"
#include "preview/quick_scene/PreviewSceneTextureCache.h"
#include "preview/quick_scene/PreviewSlideMotionLayer.h"
#include "preview/quick_scene/PreviewTouchHoldLayer.h"
#include "preview/quick_scene/PreviewTouchJudgeLayer.h"
#include "preview/quick_scene/PreviewTouchLayer.h"
#include "preview/quick_scene/PreviewTrackLayer.h"
#include "preview/runtime/frame/PreviewFrameState.h"
#include "preview/runtime/PreviewRuntime.h"
#include "preview/runtime/mmcss/Mmcss.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QSGRendererInterface>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

#include <cmath>
#include <optional>

using vorlane::preview::scene::PreviewFrameState;
using vorlane::preview::scene::PreviewSceneTextureCache;
using vorlane::preview::scene::PreviewSceneTextureStats;

namespace {

// Atomic, so items constructed on different threads still get distinct ids. Counting starts at 1.
std::atomic<quint64> g_nextInstanceId { 1 };

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

bool runtimeDebugOutput()
{
    // Relaxed order is enough because the switch guards no other data; a change may simply be
    // noticed a little later.
    return vorlane::logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed);
}

bool previewProfileOutput()
{
    return vorlane::logging::LogSwitches::previewProfileOutput.load(std::memory_order_relaxed);
}

// Layer table: name and enable bit by position; position 1 (the centre display) has neither.
struct LayerEntry {
    const char* name;
    int bit;
};
// The position is also the stacking order, as later containers are drawn over earlier ones. Some
// bits serve two layers: 5 switches guide and touch_hover, 13 slide_shape_native and chart_review,
// 14 slide_shape_dx and ostrani_dx_judge. Clearing such a bit hides both.
constexpr LayerEntry kLayers[PreviewQuickSceneRoot::kLayerCount] = {
    { "stage_background", 0 },
    { nullptr, -1 },
    { "judge_firework", 4 },
    { "backdrop", 1 },
    { "muri_pad", 2 },
    { "muri_action", 3 },
    { "guide", 5 },
    { "touch_hover", 5 },
    { "track", 6 },
    { "slide_motion", 7 },
    { "slide_shape_native", 13 },
    { "slide_shape_dx", 14 },
    { "touch_judge", 9 },
    { "head", 10 },
    { "touch", 11 },
    { "touch_hold", 12 },
    { "judge_effect", 8 },
    { "chart_review", 13 },
    { "ostrani_dx_judge", 14 },
};

// These constants are positions in kLayers and must be renumbered together with it, or runLayer
// would build one layer under another's name and enable bit.
constexpr int kStageBackground = 0;
constexpr int kCenterDisplay = 1;
constexpr int kJudgeFirework = 2;
constexpr int kBackdrop = 3;
constexpr int kMuriPad = 4;
constexpr int kMuriAction = 5;
constexpr int kGuide = 6;
constexpr int kTouchHover = 7;
constexpr int kTrack = 8;
constexpr int kSlideMotion = 9;
constexpr int kSlideShapeNative = 10;
constexpr int kSlideShapeDx = 11;
constexpr int kTouchJudge = 12;
constexpr int kHead = 13;
constexpr int kTouch = 14;
constexpr int kTouchHold = 15;
constexpr int kJudgeEffect = 16;
constexpr int kChartReview = 17;
constexpr int kOstraniDxJudge = 18;

// An index's entries with their window edges, in the index's from and until orders.
template <typename Index, typename Entries>
auto windowSource(const Index& index, const Entries& entries)
{
    // The edge functions hold a reference to the entries, so the source may be used only while
    // that list is alive and unchanged. Callers pass it straight into updateActiveSet.
    return vorlane::preview::scene::activeSetSource(
        int(entries.size()), index.byFrom, index.byUntil, [&entries](int k) { return entries[k].from; },
        [&entries](int k) { return entries[k].until; });
}

// A span list's windows are worked out from the notes it was built from.
auto windowSource(const vorlane::preview::scene::NoteSpanIndex& index, const QList<TimelineNoteMarker>& notes)
{
    return vorlane::preview::scene::activeSetSource(
        int(index.size()), index.byFrom, index.byUntil, [&](int k) { return index.window(notes, k).from; },
        [&](int k) { return index.window(notes, k).until; });
}

bool pacingSwitch()
{
    return vorlane::runtime::isFramePacingDiagEnabled();
}

} // namespace

// Bundle of borrowed pointers for a single pass. The frame state belongs to the snapshot held by
// updatePaintNode or to the external owner, and the cache belongs to the root node, so a context
// must not outlive the pass.
struct PreviewQuickSceneRoot::PreviewLayerContext {
    PreviewQuickSceneRoot* sceneRoot = nullptr;
    const PreviewFrameState* frameState = nullptr;
    QSize renderSize;
    PreviewSceneTextureCache* textureCache = nullptr;
    bool* fireworkDrawn = nullptr;
};

// The item's root node: 19 layer containers, the texture cache of its window
// and the inputs of the last full pass (holding that snapshot alive).
class PreviewQuickSceneRoot::PreviewQuickRootNode final : public QSGNode {
public:
    struct Inputs {
        // Holding the snapshot keeps its address from being reused, which lets the next pass
        // compare pointers to tell whether the frame is the same.
        std::shared_ptr<const PreviewFrameState> frameState;
        QSize renderSize;
        QColor backgroundColor;
        int layerMask = 0;
        double devicePixelRatio = 0.0;
    };

    explicit PreviewQuickRootNode(QQuickWindow* window)
        : window(window)
        , textureCache(window)
    {
        appendContainers();
    }

    ~PreviewQuickRootNode() override
    {
        // Layer nodes first, then their textures, then the held snapshot.
        removeAllChildNodes();
        qDeleteAll(m_containers);
        m_containers.clear();
        textureCache.clear();
        lastInputs.reset();
    }

    void appendContainers()
    {
        for (int i = 0; i < kLayerCount; ++i) {
            auto* container = new QSGNode;
            m_containers.append(container);
            appendChildNode(container);
        }
    }

    // Rebuilds the container list when its count no longer matches. What the layers had built is
    // lost, so the caller must also forget the last inputs and the centre display key, or the next
    // pass would treat the empty containers as up to date.
    void resetContainers()
    {
        removeAllChildNodes();
        qDeleteAll(m_containers);
        m_containers.clear();
        appendContainers();
    }

    // Empties the containers but keeps the containers themselves, so positions stay valid. The
    // loop asks for the first child again each time because removing a node changes the list.
    void clearLayerNodes()
    {
        for (QSGNode* container : std::as_const(m_containers)) {
            while (QSGNode* child = container->firstChild()) {
                container->removeChildNode(child);
                delete child;
            }
        }
    }

    QSGNode* container(int position) const { return position < m_containers.size() ? m_containers[position] : nullptr; }
    // Compares the nodes really attached to the root as well as the own list, since the two can
    // differ if a child is removed from outside.
    bool hasAllContainers() const { return childCount() == kLayerCount && m_containers.size() == kLayerCount; }

    std::optional<Inputs> lastInputs;
    QQuickWindow* window = nullptr;
    // Counts the resets of the texture cache in this root, starting at 1.
    quint64 textureGeneration = 1;
    PreviewSceneTextureCache textureCache;

private:
    QList<QSGNode*> m_containers;
};

PreviewQuickSceneRoot::PreviewQuickSceneRoot(QQuickItem* parent)
    : QQuickItem(parent)
    , m_instanceId(g_nextInstanceId.fetch_add(1))
{
    // Without this flag Qt Quick treats the item as having nothing to draw and does not call
    // updatePaintNode.
    setFlag(ItemHasContents, true);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    logSceneAction(QStringLiteral("scene_root_construct"),
        QStringLiteral("%1 item_visible=%2").arg(instanceText(), flag(isVisible())));
    connect(this, &QQuickItem::windowChanged, this, &PreviewQuickSceneRoot::handleWindowChanged);
    connect(this, &QQuickItem::visibleChanged, this, &PreviewQuickSceneRoot::handleVisibleChanged);
}

PreviewQuickSceneRoot::~PreviewQuickSceneRoot()
{
    for (QMetaObject::Connection* c : { &m_swapFlagConnection, &m_presentedFrameConnection,
             &m_windowVisibilityConnection, &m_runtimeConnection }) {
        if (*c)
            disconnect(*c);
    }
    disconnectPacingProbes();
    logSceneAction(QStringLiteral("scene_root_destroy"),
        QStringLiteral("%1 runtime=%2 bound_window=%3")
            .arg(instanceText(), formatPointer(m_runtime.data()), formatPointer(m_boundWindow.data())));
    // The runtime may live on after this item, so the hover state, the registration and the window
    // binding are taken back from it here.
    if (m_runtime) {
        m_runtime->setTouchPadHover(QString());
        if (runtimeDebugOutput())
            m_runtime->unregisterSceneRoot(m_instanceId);
        if (m_boundWindow)
            m_runtime->detachWindow(m_boundWindow);
    }
}

PreviewRuntime* PreviewQuickSceneRoot::runtime() const
{
    return m_runtime.data();
}

QObject* PreviewQuickSceneRoot::runtimeObject() const
{
    return m_runtime.data();
}

void PreviewQuickSceneRoot::setRuntimeObject(QObject* object)
{
    // An object of another type casts to null, which has the same effect as clearing the runtime.
    setRuntime(qobject_cast<PreviewRuntime*>(object));
}

// Rounds up so that a partly covered pixel counts, and never goes below 1: an item of 640.2 x 0
// reports 641 x 1.
QSize PreviewQuickSceneRoot::itemFrameSize() const
{
    return QSize(std::max(1, int(std::ceil(width()))), std::max(1, int(std::ceil(height()))));
}

// Releases the old runtime, then adopts the new one and binds it to the window. The external frame
// state is dropped when a runtime is set, since an item has one source at a time. Passing null
// leaves the item without a runtime.
void PreviewQuickSceneRoot::setRuntime(PreviewRuntime* runtime)
{
    if (runtime == m_runtime.data())
        return;
    // The old runtime has to be detached before m_runtime changes, because bindVisibleHost further
    // down speaks to whatever runtime is current by then.
    if (m_runtime) {
        m_runtime->setTouchPadHover(QString());
        if (runtimeDebugOutput())
            m_runtime->unregisterSceneRoot(m_instanceId);
        if (m_boundWindow)
            m_runtime->detachWindow(m_boundWindow);
    }
    if (m_runtimeConnection)
        disconnect(m_runtimeConnection);
    clearFrameStats();
    m_runtime = runtime;
    if (runtime) {
        m_externalFrameState = nullptr;
        if (runtimeDebugOutput())
            runtime->registerSceneRoot(m_instanceId, isVisible());
        // The handler stores nothing; it only asks for a repaint. updatePaintNode fetches the
        // newest snapshot itself, so several signals before one frame lead to a single pass.
        m_runtimeConnection = connect(runtime, &PreviewRuntime::frameStateChanged, this, [this] {
            if (m_runtime && runtimeDebugOutput())
                m_runtime->noteSceneUpdateRequest(isVisible());
            update();
        });
        // The size is sent at once, because geometryChange reports it only when it changes and the
        // new runtime has not heard it yet.
        runtime->setFrameSize(itemFrameSize());
    }
    bindVisibleHost("set_runtime");
    logSceneAction(QStringLiteral("set_runtime"),
        QStringLiteral("%1 runtime=%2 frame_state=%3")
            .arg(instanceText(), formatPointer(m_runtime.data()), formatPointer(m_externalFrameState)));
    Q_EMIT runtimeChanged();
    update();
}

void PreviewQuickSceneRoot::setBackgroundColor(const QColor& color)
{
    if (color == m_backgroundColor)
        return;
    // The colour is among the inputs compared in updatePaintNode, so the scheduled pass will not
    // be skipped as unchanged.
    m_backgroundColor = color;
    Q_EMIT backgroundColorChanged();
    update();
}

// Switches to a state owned by the caller. Only the pointer is kept, so the object has to stay
// alive until it is replaced or the item is gone.
void PreviewQuickSceneRoot::setFrameState(const PreviewFrameState* state)
{
    if (m_swapFlagConnection)
        disconnect(m_swapFlagConnection);
    if (m_runtime && m_boundWindow)
        m_runtime->detachWindow(m_boundWindow);
    if (m_runtime && runtimeDebugOutput())
        m_runtime->unregisterSceneRoot(m_instanceId);
    if (m_runtimeConnection)
        disconnect(m_runtimeConnection);
    if (m_presentedFrameConnection)
        disconnect(m_presentedFrameConnection);
    clearFrameStats();
    m_externalFrameState = state;
    if (state) {
        // updatePaintNode prefers the runtime when there is one, so it must be cleared for the
        // external state to be shown.
        m_runtime = nullptr;
        m_boundWindow = nullptr;
    }
    logSceneAction(QStringLiteral("set_frame_state"),
        QStringLiteral("frame_state=%1 runtime=%2").arg(formatPointer(state), formatPointer(m_runtime.data())));
    update();
}

void PreviewQuickSceneRoot::setLayerMask(int mask)
{
    if (mask == m_layerMask)
        return;
    m_layerMask = mask;
    update();
}

QString PreviewQuickSceneRoot::instanceText() const
{
    return QStringLiteral("instance=%1").arg(m_instanceId);
}

QString PreviewQuickSceneRoot::formatPointer(const void* pointer)
{
    return QStringLiteral("0x%1").arg(quintptr(pointer), 0, 16);
}

QString PreviewQuickSceneRoot::graphicsApiName(int api)
{
    switch (api) {
    case QSGRendererInterface::Unknown:
        return QStringLiteral("Unknown");
    case QSGRendererInterface::Software:
        return QStringLiteral("Software");
    case QSGRendererInterface::OpenGL:
        return QStringLiteral("OpenGL");
    case QSGRendererInterface::Direct3D11:
        return QStringLiteral("Direct3D11");
    case QSGRendererInterface::Vulkan:
        return QStringLiteral("Vulkan");
    case QSGRendererInterface::Metal:
        return QStringLiteral("Metal");
    case 8: // Direct3D12, named from Qt 6.6 on
        return QStringLiteral("Direct3D12");
    default:
        return QStringLiteral("OtherEnum");
    }
}

void PreviewQuickSceneRoot::logSceneAction(const QString& action, const QString& details)
{
    QString message = QStringLiteral("action=%1").arg(action);
    // Blank details are left out entirely, so the message does not end in a space.
    const QString trimmed = details.trimmed();
    if (!trimmed.isEmpty())
        message += QLatin1Char(' ') + trimmed;
    vorlane::logging::writeLogLine(vorlane::logging::LogChannel::Runtime, QStringLiteral("preview/quick_scene"),
        message, vorlane::logging::LogFlag::None, vorlane::logging::LogLevel::Info);
}

void PreviewQuickSceneRoot::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move without a resize leaves the rendered frame valid, so neither the runtime nor the
    // scene needs to know.
    if (newGeometry.size() == oldGeometry.size())
        return;
    if (m_runtime)
        m_runtime->setFrameSize(itemFrameSize());
    ++m_geometryChangeCount;
    logSceneAction(QStringLiteral("geometry_change"),
        QStringLiteral("count=%1 old=%2x%3 new=%4x%5")
            .arg(m_geometryChangeCount)
            .arg(oldGeometry.width(), 0, 'f', 2)
            .arg(oldGeometry.height(), 0, 'f', 2)
            .arg(newGeometry.width(), 0, 'f', 2)
            .arg(newGeometry.height(), 0, 'f', 2));
    update();
}

void PreviewQuickSceneRoot::handleWindowChanged()
{
    logSceneAction(QStringLiteral("scene_root_window_changed"),
        QStringLiteral("%1 window=%2 item_visible=%3").arg(instanceText(), formatPointer(window()), flag(isVisible())));
    bindVisibleHost("window_changed");
    update();
}

// Item visibility is one of the conditions for holding the window, so the binding is torn down or
// set up again here, not just the repaint requested.
void PreviewQuickSceneRoot::handleVisibleChanged()
{
    logSceneAction(QStringLiteral("scene_root_visible_changed"),
        QStringLiteral("%1 visible=%2 window=%3").arg(instanceText(), flag(isVisible()), formatPointer(window())));
    bindVisibleHost("visible_changed");
    if (m_runtime && runtimeDebugOutput())
        m_runtime->updateSceneRootEntry(m_instanceId, isVisible());
    update();
}

// Drops the present binding completely and then sets it up again if there is a runtime and a
// window, and both item and window are visible. Starting from nothing each time makes repeated
// calls harmless to the connection count: a signal is not connected twice.
void PreviewQuickSceneRoot::bindVisibleHost(const char* reasonText)
{
    if (m_swapFlagConnection)
        disconnect(m_swapFlagConnection);
    // Calls already queued by the old connection still carry the old flags object. Replacing it
    // lets onFramePresented recognise and drop them.
    m_presentationFlags.reset();
    const QString reason = reasonText ? QString::fromLatin1(reasonText) : QStringLiteral("unspecified");
    for (QMetaObject::Connection* c : { &m_presentedFrameConnection, &m_windowVisibilityConnection,
             &m_sceneGraphInvalidatedConnection, &m_renderThreadPriorityConnection }) {
        if (*c)
            disconnect(*c);
        *c = QMetaObject::Connection();
    }
    disconnectPacingProbes();
    if (m_runtime)
        m_runtime->setTouchPadHover(QString());
    QQuickWindow* oldWindow = m_boundWindow.data();
    if (m_runtime && oldWindow) {
        logSceneAction(QStringLiteral("visible_host_clear"),
            QStringLiteral("%1 reason=%2 window=%3 item_visible=%4 window_visible=%5 runtime=%6")
                .arg(instanceText(), reason, formatPointer(oldWindow), flag(isVisible()), flag(oldWindow->isVisible()),
                    formatPointer(m_runtime.data())));
        m_runtime->detachWindow(oldWindow);
    }
    QQuickWindow* win = window();
    m_boundWindow = win;
    // Queued statistics belong to frames of the old window. A mere visibility change on the same
    // window keeps them.
    if (oldWindow != win)
        clearFrameStats();

    const auto watchVisibility = [this](QQuickWindow* w) {
        m_windowVisibilityConnection = connect(w, &QWindow::visibilityChanged, this, [this] {
            bindVisibleHost("window_visibility_changed");
            update();
        });
    };

    if (!(m_runtime && win && isVisible() && win->isVisible())) {
        logSceneAction(QStringLiteral("visible_host_skip"),
            QStringLiteral("%1 reason=%2 runtime=%3 window=%4 item_visible=%5 window_visible=%6")
                .arg(instanceText(), reason, formatPointer(m_runtime.data()), formatPointer(win), flag(isVisible()),
                    flag(win && win->isVisible())));
        // The watcher is installed even though nothing was bound. It is what brings control back
        // here when a hidden window is shown.
        if (win)
            watchVisibility(win);
        return;
    }

    logSceneAction(QStringLiteral("visible_host_bind"),
        QStringLiteral("%1 reason=%2 window=%3 item_visible=%4 window_visible=%5 runtime=%6")
            .arg(instanceText(), reason, formatPointer(win), flag(isVisible()), flag(win->isVisible()),
                formatPointer(m_runtime.data())));
    const QSGRendererInterface* rif = win->rendererInterface();
    logSceneAction(QStringLiteral("rhi_backend"),
        QStringLiteral("graphics_api=%1 enum=%2")
            .arg(rif ? graphicsApiName(rif->graphicsApi()) : QStringLiteral("(null)"))
            .arg(rif ? int(rif->graphicsApi()) : -1));
    m_runtime->bindWindow(win);
    watchVisibility(win);

    // The flags are shared by both swap handlers, so they stay alive for calls still in flight
    // after this item has moved to another set.
    auto flags = std::make_shared<PresentationFlags>();
    m_presentationFlags = flags;
    // Runs directly on the thread that swaps, straight after the frame went out. It turns
    // "prepared" into "presented", and the release store pairs with the acquire in
    // onFramePresented. It is connected before the next handler, so the flag is set by the time
    // that one is invoked or queued.
    m_swapFlagConnection = connect(
        win, &QQuickWindow::frameSwapped, this,
        [flags] {
            if (flags->fireworkFramePrepared) {
                flags->fireworkFramePrepared = false;
                flags->fireworkFramePresented.store(true, std::memory_order_release);
            }
        },
        Qt::DirectConnection);
    // Connected without a fixed type, so with a separate render thread the call is queued to this
    // item's own thread, where the runtime can be told.
    m_presentedFrameConnection
        = connect(win, &QQuickWindow::frameSwapped, this, [this, flags] { onFramePresented(flags); });
    m_renderThreadRegistered.store(false, std::memory_order_release);
    // beforeSynchronizing is emitted for each frame, but it is a reliable way onto the render
    // thread, which has to register itself. The flag in registerRenderThread reduces this to one
    // registration.
    m_renderThreadPriorityConnection = connect(
        win, &QQuickWindow::beforeSynchronizing, this, [this] { registerRenderThread(); }, Qt::DirectConnection);
    // The render thread may end after the scene graph is invalidated, so it gives back its
    // registration while it is still running. Clearing the flag lets the next render thread
    // register.
    m_sceneGraphInvalidatedConnection = connect(
        win, &QQuickWindow::sceneGraphInvalidated, this,
        [this] {
            vorlane::mmcss::revertCurrentThread();
            m_renderThreadRegistered.store(false, std::memory_order_release);
        },
        Qt::DirectConnection);
    if (pacingSwitch())
        connectPacingProbes(win);
}

// Must be called on the render thread, since the registration applies to the calling thread. The
// flag is taken before the attempt and stays set if it fails, so a refusal is logged once and not
// repeated on every frame.
void PreviewQuickSceneRoot::registerRenderThread()
{
    bool expected = false;
    if (!m_renderThreadRegistered.compare_exchange_strong(expected, true))
        return;
    const vorlane::mmcss::MmcssRegistration result = vorlane::mmcss::registerCurrentThread(QStringLiteral("Games"));
    logSceneAction(QStringLiteral("mmcss_register"),
        QStringLiteral("registered=%1 task_class=%2 reason=%3 errno=%4")
            .arg(flag(result.registered),
                result.taskClass.isEmpty() ? QStringLiteral("(none)") : result.taskClass,
                result.skipReason.isEmpty() ? QStringLiteral("(ok)") : result.skipReason)
            .arg(result.lastErrno));
}

void PreviewQuickSceneRoot::onFramePresented(const std::shared_ptr<PresentationFlags>& flags)
{
    // A queued call can arrive after the window, the runtime or the binding has changed; it is
    // then ignored and not credited to the new one.
    if (flags != m_presentationFlags || !m_runtime || !m_boundWindow)
        return;
    // The exchange reads and clears in one step, so one drawn firework frame is reported once even
    // when several presents are handled in a row.
    if (flags->fireworkFramePresented.exchange(false, std::memory_order_acquire))
        m_runtime->noteFireworkDrawn();
    if (previewProfileOutput()) {
        // A present without a pass of this item counts as a frame that drew nothing new.
        PreviewSceneTextureStats frame;
        {
            QMutexLocker lock(&m_frameStatsMutex);
            // The oldest record is taken, matching presents to passes in the order they were
            // painted.
            if (!m_frameStatsQueue.isEmpty())
                frame = m_frameStatsQueue.takeFirst();
        }
        m_runtime->accumulateTextureStats(frame);
    }
    m_runtime->notePresented();
}

// Records are added by painting and removed by presentation. The cap matters when presents do not
// arrive, for instance while no window is bound: the oldest records are dropped and the queue
// cannot grow without limit.
void PreviewQuickSceneRoot::pushFrameStats(const PreviewSceneTextureStats& stats)
{
    QMutexLocker lock(&m_frameStatsMutex);
    m_latestFrameStats = stats;
    m_frameStatsQueue.append(stats);
    while (m_frameStatsQueue.size() > kMaxQueuedFrameStats)
        m_frameStatsQueue.removeFirst();
}

void PreviewQuickSceneRoot::clearFrameStats()
{
    QMutexLocker lock(&m_frameStatsMutex);
    m_frameStatsQueue.clear();
    m_latestFrameStats = PreviewSceneTextureStats();
}

PreviewSceneTextureStats PreviewQuickSceneRoot::latestFrameStats() const
{
    QMutexLocker lock(&m_frameStatsMutex);
    return m_latestFrameStats;
}

int PreviewQuickSceneRoot::queuedFrameStatsCount() const
{
    QMutexLocker lock(&m_frameStatsMutex);
    return int(m_frameStatsQueue.size());
}

std::array<bool, PreviewQuickSceneRoot::kLayerCount> PreviewQuickSceneRoot::layerPresence() const
{
    QMutexLocker lock(&m_frameStatsMutex);
    return m_layerPresence;
}

// The texture cache supplies the counts, and the build times measured in this pass are written
// over them by layer name. After a skipped pass m_layerProfiles is empty and the cache's own
// record is returned as it is.
PreviewSceneTextureStats PreviewQuickSceneRoot::mergedStats(PreviewQuickRootNode* root) const
{
    PreviewSceneTextureStats record = root->textureCache.statsSnapshot();
    for (const auto& profile : m_layerProfiles) {
        // Kept in a variable because constData() points into it; a temporary would be gone before
        // the call that follows.
        const QByteArray name = profile.name.toLatin1();
        vorlane::preview::scene::layerProfile(record.layers, name.constData()).buildMilliseconds
            = profile.buildMilliseconds;
    }
    return record;
}

// Returns the root for this window, reusing the old one where possible. Textures belong to the
// window they were created for, so a different window means a new root with a new cache. The cast
// relies on updatePaintNode returning no other node type.
PreviewQuickSceneRoot::PreviewQuickRootNode* PreviewQuickSceneRoot::ensureRootNode(QSGNode* oldNode, QQuickWindow* win)
{
    auto* root = static_cast<PreviewQuickRootNode*>(oldNode);
    if (root && root->window == win) {
        if (!root->hasAllContainers()) {
            root->resetContainers();
            root->lastInputs.reset();
            // The centre display is redrawn only when its key changes. Its container has just been
            // emptied, so an old key would leave it blank.
            m_centerDisplayKey.reset();
        }
        return root;
    }
    delete oldNode;
    m_centerDisplayKey.reset();
    return new PreviewQuickRootNode(win);
}

// Starts over with an empty texture cache once the cache asks for it. The nodes go before the
// textures they refer to, and forgetting the last inputs forces the coming pass to rebuild the
// layers. The counts are taken first because the log line reports what was released.
void PreviewQuickSceneRoot::resetTextureGeneration(PreviewQuickRootNode* root)
{
    const PreviewSceneTextureStats snapshot = root->textureCache.statsSnapshot();
    const quint64 previous = root->textureGeneration;
    root->lastInputs.reset();
    root->clearLayerNodes();
    root->textureCache.clear();
    root->textureCache.setWindow(root->window);
    ++root->textureGeneration;
    m_centerDisplayKey.reset();
    logSceneAction(QStringLiteral("texture_generation_reset"),
        QStringLiteral("previous_generation=%1 generation=%2 reason=%3 cached=%4 cached_bytes=%5 transient=%6 "
                       "retained=%7")
            .arg(previous)
            .arg(root->textureGeneration)
            .arg(QStringLiteral("cache_limit"))
            .arg(snapshot.cachedTextureCount)
            .arg(snapshot.cachedTextureBytes)
            .arg(snapshot.transientTextureCount)
            .arg(snapshot.namedTextureCount));
}

const char* PreviewQuickSceneRoot::layerName(int position)
{
    return position >= 0 && position < kLayerCount ? kLayers[position].name : nullptr;
}

// A negative bit means the mask does not apply. A mask of 0x20 has only bit 5 set and enables
// guide and touch_hover, along with the centre display, which has no bit. Positions outside the
// table are disabled.
bool PreviewQuickSceneRoot::layerEnabled(int position, int mask)
{
    if (position < 0 || position >= kLayerCount)
        return false;
    return kLayers[position].bit < 0 || (mask & (1 << kLayers[position].bit)) != 0;
}

// Builds one layer into its container and tells whether it produced a node. The previous node is
// handed to the builder so that it can be reused. The builders draw from the active sets, so
// sweepActiveSets has to run first in the same pass.
bool PreviewQuickSceneRoot::runLayer(QSGNode* container, const PreviewLayerContext& context, int position)
{
    if (!container)
        return false;
    QSGNode* node = nullptr;
    if (layerEnabled(position, m_layerMask)) {
        QSGNode* old = container->firstChild();
        const PreviewFrameState& state = *context.frameState;
        QQuickWindow* win = window();
        switch (position) {
        case kStageBackground:
            node = m_stageBackgroundLayer.build(
                old, state, context.renderSize, win, context.textureCache, m_backgroundColor);
            break;
        case kJudgeFirework:
            node = m_judgeFireworkLayer.build(
                old, state, &m_preparedScene, &m_activeSets[kFireworkSet], context.renderSize, win, context.textureCache);
            break;
        case kBackdrop:
            node = vorlane::preview::scene::buildBackdropLayer(old, state, context.renderSize, win, context.textureCache);
            break;
        case kGuide:
            node = vorlane::preview::scene::buildGuideLayer(old, state, &m_preparedScene, &m_activeSets[kGuideSet],
                context.renderSize, win, context.textureCache);
            break;
        case kHead:
            node = m_headLayer.build(old, state, &m_preparedScene, &m_activeSets[kHeadSet], context.renderSize, win,
                context.textureCache);
            break;
        case kTrack:
            node = vorlane::preview::scene::buildTrackLayerNode(old, state, &m_preparedScene, &m_activeSets[kTrackSet],
                context.renderSize, win, context.textureCache);
            break;
        case kSlideMotion:
            node = vorlane::preview::scene::buildSlideMotionLayerNode(old, state, &m_preparedScene,
                &m_activeSets[kSlideMotionSet], context.renderSize, win, context.textureCache);
            break;
        case kTouchJudge:
            node = vorlane::preview::scene::buildTouchJudgeLayerNode(old, state, &m_preparedScene,
                &m_activeSets[kTouchJudgeSet], context.renderSize, win, context.textureCache);
            break;
        case kTouch:
            node = vorlane::preview::scene::buildTouchLayerNode(old, state, &m_preparedScene, &m_activeSets[kTouchSet],
                context.renderSize, win, context.textureCache);
            break;
        case kTouchHold:
            node = vorlane::preview::scene::buildTouchHoldLayerNode(old, state, &m_preparedScene,
                &m_activeSets[kTouchHoldSet], context.renderSize, win, context.textureCache);
            break;
        case kMuriPad:
            // The pad and action layers do not receive an active set; they use the item lists that
            // sweepActiveSets expanded for this playhead.
            node = m_muriPadLayer.build(old, state, m_muriPadItems, context.renderSize, win, context.textureCache);
            break;
        case kMuriAction:
            node = vorlane::preview::scene::buildMuriActionLayerNode(
                old, state, m_muriActionItems, context.renderSize, win, context.textureCache);
            break;
        case kTouchHover:
            node = vorlane::preview::scene::buildTouchHoverLayerNode(
                old, state, context.renderSize, win, context.textureCache);
            break;
        case kSlideShapeNative:
        case kChartReview:
            // One builder serves two positions with the same set of marks, and the last argument
            // selects the part: 1 for chart_review near the top of the stack, 2 for
            // slide_shape_native further down.
            node = vorlane::preview::scene::buildChartReviewLayerNode(old, state, &m_preparedScene,
                &m_activeSets[kReviewMarkSet], context.renderSize, win, context.textureCache,
                position == kChartReview ? 1 : 2);
            break;
        case kSlideShapeDx:
        case kOstraniDxJudge:
            node = vorlane::preview::scene::buildDxJudgeLayerNode(old, state, &m_preparedScene,
                &m_activeSets[kJudgeEventSet], context.renderSize, win, context.textureCache,
                position == kOstraniDxJudge ? 1 : 2);
            break;
        case kJudgeEffect:
            node = vorlane::preview::scene::buildJudgeEffectLayerNode(old, state, &m_preparedScene,
                &m_activeSets[kJudgeEffectSet], context.renderSize, win, context.textureCache);
            break;
        default:
            break;
        }
    }
    // A masked layer reaches this point with a null node, so switching it off goes through the
    // same path as a layer with nothing to show.
    vorlane::preview::scene::replaceChildrenWith(container, node);
    return node != nullptr;
}

// Brings the prepared scene up to date with the state and moves the active sets to the playhead.
// The mask is not consulted, so a layer that is switched on again finds its set already at the
// current time.
void PreviewQuickSceneRoot::sweepActiveSets(const PreviewFrameState& state)
{
    using namespace vorlane::preview::scene;
    // Read before sync(), which may change the key. Comparing afterwards would no longer show
    // whether the notes themselves were replaced.
    const quint64 generationBefore = m_preparedScene.key().generation;
    if (m_preparedScene.sync(state)) {
        const bool release = state.notesGeneration != generationBefore;
        // Active sets hold indices into the prepared lists, so they cannot be carried over a
        // rebuild. The release argument is true only when the notes generation changed, not for
        // other rebuilds.
        for (PreviewLayerActiveSet& set : m_activeSets)
            resetActiveSet(set, release);
        m_muriPadItems.clear();
        m_muriActionItems.clear();
        m_noteSpan.reset();
    }
    const double t = state.playheadSeconds;
    const PreparedScene& p = m_preparedScene;
    updateActiveSet(windowSource(p.padPressBlocks, p.padPressBlocks.blocks), m_activeSets[kPadPressSet], t);
    updateActiveSet(windowSource(p.touchTrailBlocks, p.touchTrailBlocks.blocks), m_activeSets[kTouchTrailSet], t);
    // The expansions read the active indices of the two block sets, so those must be moved to the
    // playhead beforehand.
    expandActivePadPresses(p, state, m_activeSets[kPadPressSet].activeIndices, m_muriPadItems);
    expandActiveTouchTrails(p, state, m_activeSets[kTouchTrailSet].activeIndices, m_muriActionItems);
    updateActiveSet(windowSource(p.guideSpans, state.notes), m_activeSets[kGuideSet], t);
    updateActiveSet(windowSource(p.headSpans, state.notes), m_activeSets[kHeadSet], t);
    // The track and slide motion layers read the same span list but keep separate sets, each
    // paired with its own layer.
    updateActiveSet(windowSource(p.slideTrackSpans, state.notes), m_activeSets[kTrackSet], t);
    updateActiveSet(windowSource(p.slideTrackSpans, state.notes), m_activeSets[kSlideMotionSet], t);
    updateActiveSet(windowSource(p.judgeEffectSpans, state.notes), m_activeSets[kJudgeEffectSet], t);
    updateActiveSet(windowSource(p.fireworkSpans, state.notes), m_activeSets[kFireworkSet], t);
    updateActiveSet(windowSource(p.touchSpans, state.notes), m_activeSets[kTouchSet], t);
    updateActiveSet(windowSource(p.touchJudgeSpans, state.notes), m_activeSets[kTouchJudgeSet], t);
    updateActiveSet(windowSource(p.touchHoldSpans, state.notes), m_activeSets[kTouchHoldSet], t);
    updateActiveSet(windowSource(p.reviewMarks, p.reviewMarks.entries), m_activeSets[kReviewMarkSet], t);
    updateActiveSet(windowSource(p.judgeEvents, p.judgeEvents.entries), m_activeSets[kJudgeEventSet], t);
}

void PreviewQuickSceneRoot::updateCenterDisplayLayer(
    QSGNode* container, const PreviewFrameState& state, const QSize& renderSize, QQuickWindow* win)
{
    if (!container || !win)
        return;
    const double dpr = win->effectiveDevicePixelRatio();
    const auto key = vorlane::preview::scene::centerDisplayStyle(state, renderSize, dpr);
    // The key covers what the image depends on, including the pixel ratio, so rendering and
    // uploading are skipped while the centre display looks the same.
    if (m_centerDisplayKey && *m_centerDisplayKey == key)
        return;
    const auto rendered = vorlane::preview::scene::renderCenterDisplayImage(state, renderSize, dpr);
    if (rendered.image.isNull()) {
        while (QSGNode* child = container->firstChild()) {
            container->removeChildNode(child);
            delete child;
        }
    } else {
        QSGTexture* texture = win->createTextureFromImage(rendered.image);
        // Returning before the key is stored leaves the former picture in place and makes the next
        // full pass try again.
        if (!texture)
            return;
        auto* node = static_cast<QSGSimpleTextureNode*>(container->firstChild());
        const bool added = !node;
        if (added) {
            node = new QSGSimpleTextureNode;
            // With ownership set, the node deletes the old texture when a new one is assigned and
            // the last one when it is destroyed. The textures made here are not in the texture
            // cache, so nothing else would free them.
            node->setOwnsTexture(true);
        }
        node->setTexture(texture);
        node->setRect(rendered.rect);
        node->setFiltering(QSGTexture::Linear);
        if (added)
            container->appendChildNode(node);
    }
    // Also stored after an empty image, so a switched-off centre display is not rendered again on
    // each pass.
    m_centerDisplayKey = key;
}

// Qt calls this on the render thread while the GUI thread is held, which is why members such as
// m_layerMask are read here without a lock. The cheap exits come first: no state or window, then
// unchanged inputs. Anything past them is a full pass over the layers.
QSGNode* PreviewQuickSceneRoot::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    const bool pacing = pacingSwitch();
    if (pacing) {
        if (!m_pacingClock.isValid())
            m_pacingClock.start();
        m_paintStartNs = m_pacingClock.nsecsElapsed();
    }
    QQuickWindow* win = window();
    PreviewQuickRootNode* root = ensureRootNode(oldNode, win);
    // Checked before any layer is built, so a reset cannot take away textures that this pass has
    // just put to use.
    if (root->textureCache.needsReset())
        resetTextureGeneration(root);
    m_textureGenerationShared.store(root->textureGeneration, std::memory_order_release);

    const bool statsOutput = previewProfileOutput();
    const bool profiling = statsOutput || pacing;
    // Cleared ahead of the early exits, so a skipped pass does not report the build times of an
    // earlier one.
    m_layerProfiles.clear();

    std::shared_ptr<const PreviewFrameState> snapshot;
    const PreviewFrameState* state = nullptr;
    if (m_runtime) {
        // The local shared pointer keeps the state alive for the whole pass, even if the runtime
        // publishes a newer one meanwhile.
        snapshot = m_runtime->renderFrameState();
        state = snapshot.get();
    } else {
        state = m_externalFrameState;
    }

    const QRectF bounds = boundingRect();
    const QSize renderSize(
        std::max(1, int(std::ceil(bounds.width()))), std::max(1, int(std::ceil(bounds.height()))));

    const bool hasState = state != nullptr;
    const bool hasWindow = win != nullptr;
    // The first six passes are logged, and after that only a pass whose state, window or size
    // differs from the last one logged, which keeps a running preview from flooding the log.
    if (m_updatePaintCount < 6 || !m_lastLoggedPass || m_lastLoggedPass->hasState != hasState
        || m_lastLoggedPass->hasWindow != hasWindow || m_lastLoggedPass->renderSize != renderSize
        || m_lastLoggedPass->window != win) {
        logSceneAction(QStringLiteral("update_paint_node"),
            QStringLiteral("count=%1 has_state=%2 has_window=%3 render_size=%4x%5 window=%6")
                .arg(m_updatePaintCount + 1)
                .arg(flag(hasState), flag(hasWindow))
                .arg(renderSize.width())
                .arg(renderSize.height())
                .arg(formatPointer(win)));
        m_lastLoggedPass = LoggedPass { hasState, hasWindow, renderSize, win };
    }
    ++m_updatePaintCount;
    m_updatePaintCountShared.store(m_updatePaintCount, std::memory_order_release);

    if (!state || !win) {
        if (statsOutput)
            pushFrameStats(mergedStats(root));
        // The root is returned with whatever layers it already holds, so the item keeps its last
        // picture while the state is missing.
        return root;
    }

    PreviewQuickRootNode::Inputs inputs { snapshot, renderSize, m_backgroundColor, m_layerMask, win->effectiveDevicePixelRatio() };
    // Skipping needs a snapshot from the runtime. An external state is a bare pointer whose
    // contents may change at the same address, so it gets a full pass every time. Otherwise the
    // same snapshot with the same size, colour, mask and pixel ratio would give the same nodes.
    if (snapshot && root->lastInputs && root->lastInputs->frameState == snapshot
        && root->lastInputs->renderSize == renderSize && root->lastInputs->backgroundColor == m_backgroundColor
        && root->lastInputs->layerMask == m_layerMask && root->lastInputs->devicePixelRatio == inputs.devicePixelRatio) {
        if (statsOutput)
            pushFrameStats(mergedStats(root));
        if (pacing)
            m_paintEndNs = m_pacingClock.nsecsElapsed();
        return root;
    }

    root->textureCache.beginFrame();
    sweepActiveSets(*state);
    m_paintedPlayheadSeconds = state->playheadSeconds;
    if (runtimeDebugOutput())
        checkEmptyNoteLayers(*state);

    bool fireworkDrawn = false;
    PreviewLayerContext context { this, state, renderSize, &root->textureCache, &fireworkDrawn };
    std::array<bool, kLayerCount> presence {};
    // Ascending order matches the containers. The layers are built one after another even when
    // hidden, because runLayer is also what empties a masked layer's container.
    for (int position = 0; position < kLayerCount; ++position) {
        QSGNode* container = root->container(position);
        // The centre display is handled apart: it keeps its node between passes and follows its
        // own key, so presence is read from the container and not from a build result. It also has
        // no name under which a profile could be filed.
        if (position == kCenterDisplay) {
            updateCenterDisplayLayer(container, *state, renderSize, win);
            presence[position] = container && container->firstChild();
            continue;
        }
        QElapsedTimer timer;
        if (profiling)
            timer.start();
        const bool drawn = runLayer(container, context, position);
        presence[position] = drawn;
        if (position == kJudgeFirework) {
            fireworkDrawn = drawn;
            // Marks the frame now being built. The swap handler passes the mark on once this frame
            // is on screen, so the runtime hears of the firework after it was shown and not when
            // it was prepared. Without a bound window there are no flags to set.
            if (fireworkDrawn && m_presentationFlags)
                m_presentationFlags->fireworkFramePrepared = true;
        }
        if (profiling) {
            auto& profile = vorlane::preview::scene::layerProfile(m_layerProfiles, kLayers[position].name);
            // Nanoseconds to milliseconds: 2,500,000 becomes 2.5.
            profile.buildMilliseconds = double(timer.nsecsElapsed()) / 1e6;
            profile.drawn = drawn;
            // Candidates is the size of the layer's whole span list, active the part whose window
            // holds the playhead. Comparing them shows how much work the sweep saves.
            const auto counted = [&](const vorlane::preview::scene::NoteSpanIndex& index, int slot) {
                profile.candidates = index.size();
                profile.active = m_activeSets[slot].activeIndices.size();
            };
            if (position == kGuide)
                counted(m_preparedScene.guideSpans, kGuideSet);
            else if (position == kHead)
                counted(m_preparedScene.headSpans, kHeadSet);
            else if (position == kTouch)
                counted(m_preparedScene.touchSpans, kTouchSet);
            else if (position == kTrack)
                counted(m_preparedScene.slideTrackSpans, kTrackSet);
            else if (position == kSlideMotion)
                counted(m_preparedScene.slideTrackSpans, kSlideMotionSet);
            else if (position == kTouchJudge)
                counted(m_preparedScene.touchJudgeSpans, kTouchJudgeSet);
            else if (position == kTouchHold)
                counted(m_preparedScene.touchHoldSpans, kTouchHoldSet);
            else if (position == kJudgeFirework)
                counted(m_preparedScene.fireworkSpans, kFireworkSet);
            else if (position == kJudgeEffect)
                counted(m_preparedScene.judgeEffectSpans, kJudgeEffectSet);
            else if (position == kChartReview) {
                // Review marks and judge events are plain entry lists and not note span indexes,
                // so the helper above does not fit them.
                profile.candidates = m_preparedScene.reviewMarks.entries.size();
                profile.active = m_activeSets[kReviewMarkSet].activeIndices.size();
            } else if (position == kOstraniDxJudge) {
                profile.candidates = m_preparedScene.judgeEvents.entries.size();
                profile.active = m_activeSets[kJudgeEventSet].activeIndices.size();
            }
        }
    }
    // Recorded only after the layers have been built. The copy also keeps the snapshot alive until
    // the next full pass or reset.
    root->lastInputs = inputs;
    {
        // layerPresence() may be called from another thread; the finished array is copied in one
        // go so that it does not see a half-filled pass.
        QMutexLocker lock(&m_frameStatsMutex);
        m_layerPresence = presence;
    }
    m_fullPassCount.fetch_add(1, std::memory_order_acq_rel);
    if (statsOutput)
        pushFrameStats(mergedStats(root));
    if (pacing) {
        // The end time is taken before the logging call, so the cost of writing the log is not
        // counted as painting.
        m_paintEndNs = m_pacingClock.nsecsElapsed();
        logLayerFirstDraws();
    }
    return root;
}
