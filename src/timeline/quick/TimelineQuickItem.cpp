/*
 * Draws a scrollable timeline as a Qt Quick item and turns mouse, wheel and arrow-key input into
 * scroll, zoom and navigation. State comes from a bridge object: its signals lead to update(), and
 * the paint pass asks currentSceneState() for a scene, which is built once and reused until one of
 * its keys changes. What moves with the scroll or playhead is put on a copy of that scene. The
 * paint pass then hands the copy to the layers, whose nodes hang in a PaintRoot next to the
 * textures they use. Input handlers read the same scene to turn pixels into seconds, write scroll
 * and zoom to the bridge, and report the rest by signals.
 */
#include "timeline/quick/TimelineQuickItem.h"

#include "app/ui/shortcuts/ShortcutText.h"
#include "common/FlagText.h"
#include "common/Logging.h"
#include "common/ResourceGauge.h"
#include "timeline/TimelineInteractionLog.h"
#include "timeline/TimelinePalette.h"
#include "timeline/TimelineQuickStateBridge.h"
#include "timeline/TimelineSceneBuild.h"
#include "timeline/quick/TimelineQuickNodes.h"
#include "timeline/quick/TimelineQuickTextureCache.h"
#include "timeline/quick/TimelinePresentationLeadMeter.h"

#include <QDateTime>
#include <QQuickWindow>
#include <QSGNode>

#include <atomic>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::timeline {

namespace {

const QString kItemTag = u"timeline/quick_item"_s;
const QString kSceneTag = u"timeline/quick_scene"_s;
// Counts constructions and is not lowered on destruction, so the logged instance number is a
// serial number and not the count of live items.
std::atomic<int> g_instances { 0 };

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, so a movement to the left
// is rounded like the same movement to the right.
int roundHalfAway(double v)
{
    return int(std::lround(v));
}

bool runtimeLogOn()
{
    // Relaxed order is enough because the flag guards no other data; a late view of a change costs
    // or adds a few log lines.
    return logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed);
}

// The usual hash-combine step over the palette's rgba values, in order.
quint64 themeHash(const TimelineThemeColors& colors)
{
    // The order of the colours counts, so two swapped entries give another hash. QColor::rgba()
    // has 8 bits per channel, so a finer colour difference does not show.
    quint64 hash = 0;
    for (const QColor& color : colors)
        hash ^= (hash >> 2) + (hash << 6) + quint64(color.rgba()) + 0x9E3779B97F4A7C15ULL;
    return hash;
}

constexpr int kLayerSlots = SlotCount;

// Content rebuilds a layer root has made so far; 0 for anything else.
quint64 layerBuilds(const QSGNode* node)
{
    // dynamic_cast turns both a null node and a node of another class into null, so an empty slot
    // can be passed in directly.
    const auto* root = dynamic_cast<const TimelineQuickLayerRootNode*>(node);
    return root != nullptr ? root->builds : 0;
}

// The root of the item's tree: six layer slots in drawing order, and the
// window's textures, deleted with the tree on the render thread.
class PaintRoot : public QSGNode {
public:
    PaintRoot()
    {
        for (int i = 0; i < kLayerSlots; ++i) {
            auto* slot = new QSGNode;
            // The slots are deleted along with this root; layerSlots holds plain pointers to them
            // and frees nothing itself.
            slot->setFlag(QSGNode::OwnedByParent);
            appendChildNode(slot);
            layerSlots[i] = slot;
        }
    }
    // Keeps `layer` as the slot's one child: every other child is deleted.
    // A kept root stays attached, since taking a subtree out and back in
    // makes the renderer walk it twice.
    void place(int index, QSGNode* layer)
    {
        QSGNode* slot = layerSlots[index];
        QSGNode* child = slot->firstChild();
        while (child != nullptr) {
            // Read before the child goes, since removing and deleting it also removes its link to
            // the next sibling.
            QSGNode* next = child->nextSibling();
            if (child != layer) {
                slot->removeChildNode(child);
                delete child;
            }
            child = next;
        }
        // A layer already in the slot is not appended again, because a node may have one parent at
        // a time. A null layer leaves the slot empty.
        if (layer != nullptr && layer->parent() != slot)
            slot->appendChildNode(layer);
    }
    // Null for an empty slot. place() leaves at most one child, so the first child is the whole
    // layer.
    QSGNode* layer(int index) const { return layerSlots[index]->firstChild(); }
    // Empties the slots but keeps them, so the drawing order and the pointers in layerSlots stay
    // valid. On the next update each layer gets null as its existing node and has to build anew.
    void dropLayers()
    {
        for (QSGNode* slot : layerSlots)
            while (QSGNode* child = slot->firstChild()) {
                slot->removeChildNode(child);
                delete child;
            }
    }

    // The index is also the drawing order: the slots are siblings, and a later one is drawn over
    // an earlier one.
    std::array<QSGNode*, kLayerSlots> layerSlots {};
    TimelineQuickTextureCache textures;
    // 0 until a paint pass has stored a palette hash. The paint pass reads 0 as a fresh tree, in
    // which there is nothing with old colours to drop.
    quint64 themeHash = 0;
    // 0.0 until the first full paint pass, so that pass does not count as a change of ratio.
    double devicePixelRatio = 0.0;
};

} // namespace

TimelineQuickItem::TimelineQuickItem(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Without this flag Qt Quick does not call updatePaintNode() for the item.
    setFlag(QQuickItem::ItemHasContents);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setFocus(true);
    // syncFromStateBridge() asks for no repaint while the item is hidden, so showing it has to
    // catch up on what changed in the meantime.
    connect(this, &QQuickItem::visibleChanged, this, [this] {
        if (isVisible())
            update();
    });
    m_heldTimer.setSingleShot(false);
    // About 60 ticks a second. The interval does not set the scroll speed: onHeldKeyTick()
    // measures the time that really passed, so a late tick moves further.
    m_heldTimer.setInterval(16);
    connect(&m_heldTimer, &QTimer::timeout, this, &TimelineQuickItem::onHeldKeyTick);
    const int instance = ++g_instances;
    logging::writeLogLine(logging::LogChannel::Runtime, kItemTag,
        u"action=construct instance=%1 ptr=0x%2"_s.arg(instance).arg(quintptr(this), 0, 16), logging::LogFlag::Force);
}

TimelineQuickItem::~TimelineQuickItem()
{
    // The render-thread hooks live on the window and hold the lead meter: they go with the item.
    for (QMetaObject::Connection& connection : m_windowConnections)
        QObject::disconnect(connection);
    for (const QString& line : m_rebuildWindow.close())
        logging::writeLogLine(logging::LogChannel::Runtime, kSceneTag, line);
    logging::writeLogLine(logging::LogChannel::Runtime, kItemTag,
        u"action=destruct ptr=0x%1"_s.arg(quintptr(this), 0, 16), logging::LogFlag::Force);
}

// Bridge ----------------------------------------------------------------------------

QObject* TimelineQuickItem::stateBridgeObject() const
{
    return m_bridge.data();
}

void TimelineQuickItem::setStateBridgeObject(QObject* object)
{
    // An object of another class becomes null here, which detaches the current bridge just as
    // passing null does.
    setStateBridge(qobject_cast<TimelineQuickStateBridge*>(object));
}

void TimelineQuickItem::setStateBridge(TimelineQuickStateBridge* bridge)
{
    // Setting the same bridge again does nothing. Null is let through even when no bridge is set,
    // so the fallback values in syncFromStateBridge() are applied and stateBridgeChanged is still
    // sent.
    if (bridge != nullptr && bridge == m_bridge.data())
        return;
    // The old connections go first, or the previous bridge could still start syncs and playhead
    // signals on this item.
    QObject::disconnect(m_renderConnection);
    QObject::disconnect(m_playheadConnection);
    m_bridge = bridge;
    m_sceneCacheValid = false;
    // Another bridge counts its revisions from its own start: the layers
    // must not take its numbers for the ones they were built from.
    ++m_sceneInputRevision;
    if (bridge != nullptr) {
        // Decoded on a worker while the rest of the window is made.
        prepareNoteSkin(bridge->skinDirectory());
        m_renderConnection = connect(
            bridge, &TimelineQuickStateBridge::renderStateChanged, this, &TimelineQuickItem::syncFromStateBridge);
        m_playheadConnection = connect(
            bridge, &TimelineQuickStateBridge::playheadChanged, this, &TimelineQuickItem::playheadChanged);
        // The bridge learns the item's size before the sync below reads its values, so what it
        // works out from the viewport is not based on an earlier size.
        bridge->setViewportSize(viewportFromBounds());
    }
    syncFromStateBridge();
    emit stateBridgeChanged();
}

QSize TimelineQuickItem::viewportFromBounds() const
{
    // Rounds up so that a partly covered pixel counts: a width of 800.2 gives 801. The minimum of
    // 1 means a zero-sized item still gives a viewport that can be divided by.
    return QSize(std::max(1, int(std::ceil(width()))), std::max(1, int(std::ceil(height()))));
}

// Copies the bridge's values into the item and emits a change signal just for those that differ.
// Without a bridge the item falls back to zoom 0.5 and follow-progress on, with the other two
// switches off and the top at 0.
void TimelineQuickItem::syncFromStateBridge()
{
    TimelineQuickStateBridge* bridge = m_bridge.data();
    const double zoom = bridge ? bridge->zoomScale() : 0.5;
    const bool followPreview = bridge ? bridge->followPreviewEnabled() : false;
    const bool lock = bridge ? bridge->viewportLockEnabled() : false;
    const bool followProgress = bridge ? bridge->followProgressEnabled() : true;
    const int top = bridge ? bridge->timelineTop() : 0;
    bool bump = false;
    // qFuzzyCompare is relative and does not work near 0, so both sides are moved up by 1. The
    // other comparisons with + 1 in the code have the same reason.
    if (!qFuzzyCompare(zoom + 1.0, m_zoomScale + 1.0)) {
        m_zoomScale = zoom;
        bump = true;
        emit zoomScaleChanged();
    }
    if (followPreview != m_followPreview) {
        m_followPreview = followPreview;
        bump = true;
        emit followPreviewEnabledChanged();
    }
    if (lock != m_viewportLock) {
        m_viewportLock = lock;
        emit viewportLockEnabledChanged();
    }
    // One step covers a change of zoom, of follow-preview or of both. The viewport lock and
    // follow-progress do not take part, so switching them leaves the cached scene in use.
    if (bump)
        ++m_sceneInputRevision;
    if (followProgress != m_followProgress) {
        m_followProgress = followProgress;
        emit followProgressEnabledChanged();
    }
    if (top != m_timelineTop) {
        m_timelineTop = top;
        emit sceneMetricsChanged();
    }
    updateNoteViewportRect();
    // Readiness is only withdrawn here; the end of a full paint pass gives it back. The negated
    // form !(width() > 0) also catches a NaN, which width() <= 0 would let through.
    if (m_ready && (window() == nullptr || bridge == nullptr || !(width() > 0) || !(height() > 0)))
        setReady(false);
    if (isVisible())
        update();
}

void TimelineQuickItem::updateNoteViewportRect()
{
    QRectF rect;
    if (TimelineQuickStateBridge* bridge = m_bridge.data()) {
        const QRectF lanes = bridge->noteViewportRect();
        // The bridge's lane rectangle is cut to the item: lanes of (60, 40, 800, 300) in an item
        // of 700 x 300 give (60, 40, 640, 260). With no bridge or a null rectangle the result
        // stays null.
        if (!lanes.isNull())
            rect = lanes.intersected(QRectF(0, 0, width(), height()));
    }
    const bool same = qFuzzyCompare(rect.x() + 1, m_noteViewportRect.x() + 1)
        && qFuzzyCompare(rect.y() + 1, m_noteViewportRect.y() + 1)
        && qFuzzyCompare(rect.width() + 1, m_noteViewportRect.width() + 1)
        && qFuzzyCompare(rect.height() + 1, m_noteViewportRect.height() + 1);
    // The fuzzy test can take a tiny rectangle for a null one, so the null state is compared as
    // well and a switch between the two is still reported.
    if (same && rect.isNull() == m_noteViewportRect.isNull())
        return;
    m_noteViewportRect = rect;
    emit noteViewportRectChanged();
}

// Signals are sent on a change of state and after it is stored, so a slot reads the new value.
// timelineSurfaceReady comes each time the item turns ready, including after a loss of its window
// or size.
void TimelineQuickItem::setReady(bool ready)
{
    if (ready == m_ready)
        return;
    m_ready = ready;
    if (ready && runtimeLogOn())
        logging::writeLogLine(logging::LogChannel::Runtime, kItemTag,
            u"action=ready_emitted width=%1 height=%2 dpr=%3"_s.arg(width(), 0, 'f', 2)
                .arg(height(), 0, 'f', 2)
                .arg(window() ? window()->effectiveDevicePixelRatio() : 0.0, 0, 'f', 2));
    emit readyChanged();
    if (ready)
        emit timelineSurfaceReady();
}

// The index runs from 0 to 3, in the order currentSceneState() reads them: header left, header
// right, marker left, marker right. Negative values are stored as 0. A real change raises the
// input revision, which makes the next scene a new build.
void TimelineQuickItem::setHeaderLimit(int index, int value)
{
    value = std::max(0, value);
    if (m_headerLimits[index] == value)
        return;
    m_headerLimits[index] = value;
    ++m_sceneInputRevision;
    update();
    emit headerInsetsChanged();
}

void TimelineQuickItem::setFollowPreviewEnabled(bool enabled)
{
    // Remembered before the bridge is told, because the bridge may signal at once and
    // syncFromStateBridge() then changes the member during this call. The comparison below needs
    // the value from before that.
    const bool before = m_followPreview;
    if (TimelineQuickStateBridge* bridge = m_bridge.data())
        bridge->setFollowPreviewEnabled(enabled);
    if (enabled == before)
        return;
    // Skipped when the sync has already stored the value and sent followPreviewEnabledChanged, so
    // the change is announced once. followPreviewToggled is sent by this setter alone, which lets
    // a listener tell it from a change that came through the bridge.
    if (m_followPreview != enabled) {
        m_followPreview = enabled;
        emit followPreviewEnabledChanged();
    }
    emit followPreviewToggled(enabled);
    update();
}

void TimelineQuickItem::setViewportLockEnabled(bool enabled)
{
    // Same order as in setFollowPreviewEnabled(): old value first, then the bridge, then just the
    // signals the sync has not sent.
    const bool before = m_viewportLock;
    if (TimelineQuickStateBridge* bridge = m_bridge.data())
        bridge->setViewportLockEnabled(enabled);
    if (enabled == before)
        return;
    if (m_viewportLock != enabled) {
        m_viewportLock = enabled;
        emit viewportLockEnabledChanged();
    }
    emit viewportLockToggled(enabled);
    update();
}

// This switch does not alter the built scene. It decides whether drags and wheel scrolls also send
// navigation requests, and whether a drag suspends the playhead.
void TimelineQuickItem::setFollowProgressEnabled(bool enabled)
{
    const bool before = m_followProgress;
    if (TimelineQuickStateBridge* bridge = m_bridge.data())
        bridge->setFollowProgressEnabled(enabled);
    if (enabled == before)
        return;
    if (m_followProgress != enabled) {
        m_followProgress = enabled;
        emit followProgressEnabledChanged();
    }
    emit followProgressToggled(enabled);
    update();
}

// Zoom ------------------------------------------------------------------------------

void TimelineQuickItem::cycleZoomPreset()
{
    TimelineQuickStateBridge* bridge = m_bridge.data();
    if (bridge == nullptr)
        return;
    const TimelineQuickSceneState scene = currentSceneState();
    // The second in the middle of the view is the fixed point of the zoom, here and in the two
    // methods below, so a view of 1000 px zooms around what lies at x = 500.
    bridge->cycleZoomPresetAround(viewXToSecond(scene, width() * 0.5));
}

void TimelineQuickItem::stepZoomPreset(int deltaSteps)
{
    TimelineQuickStateBridge* bridge = m_bridge.data();
    if (bridge == nullptr || deltaSteps == 0)
        return;
    const TimelineQuickSceneState scene = currentSceneState();
    bridge->stepZoomPresetAround(deltaSteps, viewXToSecond(scene, width() * 0.5));
}

// m_zoomScale is not written here. It follows when the bridge signals and syncFromStateBridge()
// reads the new scale back.
void TimelineQuickItem::setZoomScale(double scale)
{
    TimelineQuickStateBridge* bridge = m_bridge.data();
    if (bridge == nullptr)
        return;
    const TimelineQuickSceneState scene = currentSceneState();
    bridge->applyZoomScaleAround(scale, viewXToSecond(scene, width() * 0.5));
}

void TimelineQuickItem::refreshTheme()
{
    m_themeHashValid = false;
    // Makes the next paint pass treat the theme as changed even if the palette hash comes out the
    // same as before.
    m_themeDirty = true;
    m_sceneCacheValid = false;
    ++m_sceneInputRevision;
    update();
}

// Scene -----------------------------------------------------------------------------

TimelineQuickSceneState TimelineQuickItem::currentSceneState()
{
    TimelineQuickStateBridge* bridge = m_bridge.data();
    if (bridge == nullptr)
        return TimelineQuickSceneState();
    const QSize viewport = viewportFromBounds();
    const double scroll = bridge->horizontalScrollValue();
    // The number of whole viewport widths scrolled. With 1000 px, scrolls from 2000 to 2999 are
    // bucket 2 and share one built scene, so scrolling rebuilds once per width and not once per
    // pixel.
    const int bucket = viewport.width() > 0 ? int(std::floor(scroll / viewport.width())) : 0;
    if (bucket != m_lastBucket) {
        m_lastBucket = bucket;
        // Counts moves in both directions: from bucket 2 to 3 and back adds 2. The revisions
        // raised by it then differ from those seen in bucket 2 the first time.
        ++m_bucketChanges;
    }
    const TimelineBridgeRevisions& r = bridge->revisions();
    // The view revision is left out on purpose: it goes into the dynamic slot, which
    // applyOverlayMarkers() refreshes on every call, so a change of it alone does not need a new
    // build.
    const std::array<quint64, 6> bridgeRevisions { r.viewport, r.grid, r.waveform, r.header, r.notes, r.markers };
    // Whatever must cause a new build has to be part of this test. The theme and the pixel ratio
    // are covered indirectly, as a change of either raises m_sceneInputRevision.
    const bool reuse = m_sceneCacheValid && viewport == m_cacheViewport && bucket == m_cacheBucket
        && m_headerLimits == m_cacheHeaderLimits && m_sceneInputRevision == m_cacheInputRevision
        && bridgeRevisions == m_cacheBridgeRevisions && qFuzzyCompare(bridge->zoomScale() + 1.0, m_cacheZoom + 1.0)
        && qFuzzyCompare(bridge->laneScale() + 1.0, m_cacheLaneScale + 1.0);
    if (!reuse) {
        QElapsedTimer timer;
        timer.start();
        TimelineQuickSceneInput input;
        input.renderState = bridge->renderState();
        input.waveform = bridge->waveformData();
        input.validationMarkers = bridge->validationMarkerTable();
        input.viewportSize = viewport;
        input.baseFont = bridge->timelineFont();
        input.skinDirectory = bridge->skinDirectory();
        input.scrollX = scroll;
        input.headerLeftLimit = m_headerLimits[0];
        input.headerRightLimit = m_headerLimits[1];
        input.headerMarkerLeftLimit = m_headerLimits[2];
        input.headerMarkerRightLimit = m_headerLimits[3];
        // As wide as a bucket: inside a bucket the scroll is always less than one viewport width
        // from the one the scene was built at, for example 999 px when built at 2000 and shown at
        // 2999.
        input.overscan = viewport.width();
        input.zoomScale = bridge->zoomScale();
        input.waveformBrightness = bridge->waveformBrightness();
        input.measureLineBrightness = bridge->measureLineBrightness();
        input.playbackStartSecond = bridge->entrySecond();
        input.playheadSecond = bridge->playheadSecond();
        input.cursorSecond = bridge->cursorSeconds();
        input.durationSeconds = bridge->durationSeconds();
        input.showSlideTracks = bridge->showSlideTracks();
        input.playheadHidden = bridge->playheadSuspended();
        input.dragging = m_dragging;
        input.revisions = { m_sceneInputRevision, r.viewport, r.grid, r.waveform, r.header, r.notes, r.markers,
            (r.view << 1) | (m_dragging ? 1u : 0u) };
        m_cachedScene = buildSceneState(input);
        m_cacheViewport = viewport;
        m_cacheBucket = bucket;
        m_cacheHeaderLimits = m_headerLimits;
        m_cacheInputRevision = m_sceneInputRevision;
        m_cacheBridgeRevisions = bridgeRevisions;
        m_cacheZoom = bridge->zoomScale();
        m_cacheLaneScale = bridge->laneScale();
        m_sceneCacheValid = true;
        ++m_rebuildCount;
        if (runtimeLogOn()) {
            const QString lines = QString::number(input.renderState.lines.size());
            for (const QString& line :
                m_rebuildWindow.record(QDateTime::currentMSecsSinceEpoch(), double(timer.nsecsElapsed()) / 1e6, lines))
                logging::writeLogLine(logging::LogChannel::Runtime, kSceneTag, line);
        }
    }
    // Work goes on with a copy. applyOverlayMarkers() adds the bucket count to several revisions,
    // and on the cached scene those additions would pile up with every call and make the layers
    // see constant change.
    TimelineQuickSceneState scene = m_cachedScene;
    applyOverlayMarkers(scene, *bridge);
    logRenderMapState(scene, *bridge, bucket);
    return scene;
}

// Writes diagnostic lines when the runtime log, the audio log and the environment variable are all
// on, and at most once per sample period, since currentSceneState() also runs for every hover and
// mouse move.
void TimelineQuickItem::logRenderMapState(
    const TimelineQuickSceneState& scene, const TimelineQuickStateBridge& bridge, int bucket)
{
    if (!runtimeLogOn() || !logging::LogSwitches::audioDebugOutput.load(std::memory_order_relaxed)
        || !app::entry::isTruthyFlagText(qEnvironmentVariable("VORLANE_PREVIEW_WAVEFORM_ALIGNMENT_DIAG")))
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // 0 stands for no sample so far, so the first call is let through without waiting for a period
    // to pass.
    if (m_lastRenderMapMs != 0 && now - m_lastRenderMapMs < renderMapSamplePeriodMs())
        return;
    m_lastRenderMapMs = now;
    const TimelineRenderState& state = bridge.renderState();
    // Held in a local because the input below gets the bare pointer, which has to stay valid until
    // the lines are formatted.
    const auto waveform = bridge.waveformData();
    RenderMapInput input { scene, state };
    input.waveform = waveform.get();
    input.rebuildCount = m_rebuildCount;
    input.bucket = bucket;
    input.presentationLead = bridge.presentationLead();
    input.playheadSecond = bridge.playheadSecond();
    input.cursorSecond = bridge.cursorSeconds();
    input.entrySecond = bridge.entrySecond();
    for (const QString& line : formatRenderMapLines(input))
        logging::writeLogLine(logging::LogChannel::Runtime, u"timeline/render_map"_s, line);
}

void TimelineQuickItem::applyOverlayMarkers(TimelineQuickSceneState& scene, const TimelineQuickStateBridge& bridge) const
{
    // Set before the conversions below, which work on this scene: the cached scroll may be from
    // anywhere in the same bucket.
    scene.scrollX = bridge.horizontalScrollValue();
    // The lowest bit is the drag flag and the rest the view revision: revision 5 gives 10 at rest
    // and 11 while dragging. Starting or ending a drag therefore changes the slot without any
    // change in the bridge.
    scene.revisions[RevisionDynamicSlot] = (bridge.revisions().view << 1) | (m_dragging ? 1u : 0u);
    const int width = scene.viewportSize.width();
    scene.visibleStart = viewXToSecond(scene, scene.timelineLeft);
    scene.visibleEnd = viewXToSecond(scene, width);
    // Another bucket holds the lists of another range: the layers that draw
    // them see new revisions.
    for (const int slot : { RevisionGridSlot, RevisionWaveSlot, RevisionHeaderSlot, RevisionNotesSlot })
        scene.revisions[size_t(slot)] += m_bucketChanges;
    // The marks are first switched off, as the copy may carry some from the build; each comes back
    // below if its own condition holds now.
    scene.cursorMark.visible = false;
    scene.cursorLine.visible = false;
    scene.playheadLine.visible = false;
    scene.centerLine.visible = false;
    const TimelinePalette palette = timelinePalette();
    const double top = scene.headerHeight;
    const double bottom = scene.headerHeight + scene.laneAreaHeight;
    // The size factor runs from 0.75 at a scale of 0.5 or less to 1 at a scale of 1 or more. At 1
    // the cursor triangle is 12 wide and 8 high: with a header of 40 its tip is at 39 and its base
    // at 31.
    const double c = std::clamp(scene.scale, 0.5, 1.0) * 0.5 + 0.5;
    // The header-mark clip cuts the cursor triangle to the band beside the header controls.
    const double cursorX = secondToContentX(scene, bridge.cursorSeconds());
    if (cursorX > scene.timelineLeft) {
        scene.cursorMark = SceneMarkerTriangle { true, QPointF(cursorX, top - c),
            QPointF(cursorX - 6 * c, std::max(0.0, top - 9 * c)), QPointF(cursorX + 6 * c, std::max(0.0, top - 9 * c)),
            palette[PaletteCursorMarker] };
        scene.cursorLine = SceneMarkerLine { true, cursorX, top, cursorX, bottom, palette[PaletteCursorLine], 2.0 };
    }
    const double playX = secondToContentX(scene, bridge.playheadSecond());
    if (!bridge.playheadSuspended() && playX > scene.timelineLeft)
        scene.playheadLine = SceneMarkerLine { true, playX, top, playX, bottom, palette[PalettePlayhead], 2.0 };
    // During a drag this line stands still in the middle of the view and shows the second that
    // centerSecondForScroll() reports.
    if (m_dragging && width * 0.5 > scene.timelineLeft)
        scene.centerLine
            = SceneMarkerLine { true, width * 0.5, top, width * 0.5, bottom, palette[PalettePlayhead], 2.0 };
}

// Answers for a scroll that need not be the current one, by changing it on its own copy of the
// scene. The result is kept between 0 and the duration, and a negative duration counts as 0 so
// that the clamp's bounds stay in order.
double TimelineQuickItem::centerSecondForScroll(double scroll)
{
    TimelineQuickSceneState scene = currentSceneState();
    scene.scrollX = std::max(scroll, 0.0);
    const double end = std::max(scene.duration, 0.0);
    return std::clamp(viewXToSecond(scene, width() * 0.5), 0.0, end);
}

// Presentation lead ---------------------------------------------------------------------

void TimelineQuickItem::attachToWindow(QQuickWindow* window)
{
    // The third connection is made last, so if it holds, the window is fully attached and its
    // meter is kept.
    if (window == m_window.data() && window != nullptr && m_windowConnections[2])
        return;
    for (QMetaObject::Connection& connection : m_windowConnections)
        QObject::disconnect(connection);
    m_window = window;
    m_leadMeter.reset();
    if (window == nullptr)
        return;
    m_leadMeter = presentationLeadMeterFor(window);
    // The two lambdas hold the meter itself and not the item, because with a direct connection
    // they run on the thread that emits, which is the render thread in Qt's threaded render loop.
    std::shared_ptr<TimelinePresentationLeadMeter> meter = m_leadMeter;
    m_windowConnections[0] = connect(
        window, &QQuickWindow::beforeSynchronizing, window, [meter] { meter->beforeSynchronizing(); },
        Qt::DirectConnection);
    m_windowConnections[1] = connect(
        window, &QQuickWindow::frameSwapped, window, [meter] { meter->frameSwapped(steadyClockNs()); },
        Qt::DirectConnection);
    // This one has the item as its receiver and no direct connection type, so it runs on the
    // item's own thread, where the bridge may be called.
    m_windowConnections[2] = connect(window, &QQuickWindow::afterAnimating, this, &TimelineQuickItem::onAfterAnimating);
}

void TimelineQuickItem::onAfterAnimating()
{
    TimelineQuickStateBridge* bridge = m_bridge.data();
    // With the item hidden or the bridge gone no further frame is asked for, so the chain of
    // updates that playback keeps going ends here.
    if (bridge == nullptr || !isVisible() || !m_leadMeter)
        return;
    const bool playing = bridge->playbackActive();
    m_leadMeter->recordTick(playing, steadyClockNs());
    bridge->setPresentationLead(m_leadMeter->lead());
    // Animation ticks keep coming while playback runs.
    if (playing && m_window)
        m_window->update();
}

// Geometry and paint -------------------------------------------------------------------

void TimelineQuickItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == ItemSceneChange)
        attachToWindow(value.window);
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        m_sceneCacheValid = false;
        if (value.window == nullptr)
            setReady(false);
        update();
    }
}

void TimelineQuickItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A plain move changes neither the viewport nor the scene, so it stops here.
    if (qFuzzyCompare(newGeometry.width() + 1, oldGeometry.width() + 1)
        && qFuzzyCompare(newGeometry.height() + 1, oldGeometry.height() + 1))
        return;
    // The size is just noted, rounded as in viewportFromBounds(), and handed over in
    // updatePolish(). Several changes before the next polish reach the bridge as one, with the
    // last size.
    m_pendingSize = QSize(std::max(1, int(std::ceil(newGeometry.width()))), std::max(1, int(std::ceil(newGeometry.height()))));
    m_sizePending = true;
    polish();
}

void TimelineQuickItem::updatePolish()
{
    if (!m_sizePending)
        return;
    // Cleared before the bridge is called, so a size change that comes out of that call is kept
    // for the next polish.
    m_sizePending = false;
    if (TimelineQuickStateBridge* bridge = m_bridge.data())
        bridge->setViewportSize(m_pendingSize);
    updateNoteViewportRect();
}

// With the threaded render loop this runs on the render thread while the GUI thread waits, which
// is why it may read the item's members. The order matters: find out what changed, get the scene,
// drop old layers, drop old textures, then update the layers.
QSGNode* TimelineQuickItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    // The cast holds because every node this method returns is a PaintRoot. Qt passes null when
    // there is no earlier node.
    auto* root = static_cast<PaintRoot*>(oldNode);
    QQuickWindow* win = window();
    if (m_bridge.isNull() || win == nullptr || !(width() > 0) || !(height() > 0)) {
        // Whatever was drawn stays; the item is not ready until it draws again.
        setReady(false);
        return root != nullptr ? root : new PaintRoot;
    }
    if (!isVisible())
        return root != nullptr ? root : new PaintRoot;
    if (root == nullptr)
        root = new PaintRoot;
    QElapsedTimer passTimer;
    passTimer.start();

    const double dpr = win->effectiveDevicePixelRatio();
    // Worked out on each pass, so a palette that changed without a call to refreshTheme() is
    // noticed too.
    const quint64 hash = themeHash(timelineThemePalette());
    const bool ratioChanged = root->devicePixelRatio != 0.0 && !qFuzzyCompare(dpr, root->devicePixelRatio);
    // The scene's pixel positions and colours come from the ratio and the
    // palette: a change of either builds the scene again.
    if (ratioChanged || (m_themeHashValid && hash != m_themeHash))
        ++m_sceneInputRevision;
    const TimelineQuickSceneState scene = currentSceneState();
    // The hash is compared with the root's as well as the item's: a new root starts at 0 and has
    // to be stamped even when the item already knows this palette.
    const bool themeChanged = !m_themeHashValid || hash != root->themeHash || m_themeDirty;
    // Asked once, up front, since clearing the cache below would change the answer while the later
    // branches still depend on it.
    const bool overBudget = root->textures.isOverBudget();
    // Another window or skin, a ratio or theme change, or an overflowing cache: the whole tree again.
    if (root->textures.needsReset(win, scene.skinDirectory) || overBudget || ratioChanged
        || (themeChanged && root->themeHash != 0))
        root->dropLayers();
    // The skin's pictures are decoded on a worker thread: until they are in, the
    // notes are left out and the item draws again once they are.
    if (!root->textures.setSkinDirectoryIfReady(scene.skinDirectory) && !m_skinWaitArmed) {
        // One wait at a time: passes that come before the pictures are ready add no further
        // callbacks. The callback clears the flag, and the pass it causes asks again, so a skin
        // changed in the meantime gets its own wait.
        m_skinWaitArmed = true;
        whenNoteSkinReady(scene.skinDirectory, this, [this] {
            m_skinWaitArmed = false;
            update();
        });
    }
    // Comes after needsReset(), which compares the window with the one known so far.
    root->textures.setWindow(win);
    if (overBudget) {
        const TimelineQuickTextureCache::CapacityStats stats = root->textures.capacityStats();
        logging::writeLogLine(logging::LogChannel::Runtime, u"timeline/texture_cache"_s,
            u"action=capacity_flush tex=%1 tex_bytes=%2 tex_limit=%3 tex_byte_limit=%4"_s.arg(stats.textureCount)
                .arg(stats.textureBytes)
                .arg(stats.textureLimit)
                .arg(stats.textureByteLimit));
        // The layers were dropped further up for the same reason, so none of their nodes still
        // uses a texture when the cache is emptied. The branch for the ratio relies on this as
        // well.
        root->textures.clear();
        ++m_textureFlushes;
    } else if (ratioChanged) {
        root->textures.clear();
        ++m_textureFlushes;
    } else if (themeChanged && root->themeHash != 0) {
        // A new palette alone costs just the textures that depend on it; the others stay usable
        // because the pixel ratio is the same.
        root->textures.invalidateThemeDependent();
        ++m_textureFlushes;
    }
    if (themeChanged) {
        root->themeHash = hash;
        m_themeHash = hash;
        m_themeHashValid = true;
        m_themeDirty = false;
    }
    root->devicePixelRatio = dpr;
    m_lastDevicePixelRatio = dpr;

    // Each layer gets its slot's root back and returns the one to keep.
    TimelineQuickTextureCache* textures = &root->textures;
    quint64 builds = 0;
    for (int index = 0; index < kLayerSlots; ++index) {
        QSGNode* existing = root->layer(index);
        // Read before the update, because the layer may delete the existing root and return
        // another.
        const quint64 before = layerBuilds(existing);
        QSGNode* result = m_layers.update(index, existing, scene, win, textures);
        const quint64 after = layerBuilds(result);
        // A kept root adds the builds it made in this pass, so 4 before and 5 after add 1; a new
        // root adds its whole count. A new root can also land at the address of the deleted one:
        // its count is then lower, and the second test keeps the unsigned difference from
        // wrapping.
        builds += result == existing && after >= before ? after - before : after;
        root->place(index, result);
    }
    // Textures past the budget are flushed with the whole tree on the next pass.
    if (root->textures.isOverBudget())
        update();
    m_layerRebuilds += builds;
    notePaintPassDone(*root, scene, passTimer.nsecsElapsed());
    // The one place where the item turns ready: by now every slot holds what its layer returned
    // for this scene.
    setReady(true);
    return root;
}

// The node must be one that updatePaintNode() returned, as the cast is not checked. The pointer is
// good for as long as that tree lives.
TimelineQuickTextureCache* TimelineQuickItem::textureCacheOf(QSGNode* paintRoot)
{
    return paintRoot != nullptr ? &static_cast<PaintRoot*>(paintRoot)->textures : nullptr;
}

void TimelineQuickItem::notePaintPassDone(QSGNode& root, const TimelineQuickSceneState& scene, qint64 passNs)
{
    diag::notePaintPass();
    // Playback compares the presents since its start with its memory growth.
    diag::countPresent();
    m_lastPaintPassNs.store(passNs, std::memory_order_relaxed);
    // Raised after the duration is stored, and with release order: a reader that loads the counter
    // with acquire and sees the new count also sees the time of that pass or a later one.
    m_paintPasses.fetch_add(1, std::memory_order_release);
    if (!runtimeLogOn())
        return;
    const QString stats = m_paintStats.record(QDateTime::currentMSecsSinceEpoch(), passNs);
    if (!stats.isEmpty())
        logging::writeLogLine(logging::LogChannel::Runtime, kSceneTag, stats);
    if (scene.scrollX != m_loggedScroll) {
        m_loggedScroll = scene.scrollX;
        if (app::entry::isTruthyFlagText(qEnvironmentVariable("VORLANE_TIMELINE_HOTPATH_DIAG")))
            logging::writeLogLine(logging::LogChannel::Runtime, kSceneTag,
                u"action=content_transform_update scroll=%1 max_scroll=%2"_s.arg(scene.scrollX, 0, 'f', 3)
                    .arg(std::max(0, scene.contentWidth - scene.viewportSize.width())));
    }
    LeakGaugeFigures figures;
    // Walking the node tree and collecting texture figures takes time, so it is done just while a
    // playback baseline is there to compare with.
    if (!diag::readPlaybackResourceBaseline(&figures.baselineBytes, &figures.transaction))
        return;
    auto& paintRoot = static_cast<PaintRoot&>(root);
    figures.privateBytes = diag::processPrivateBytes();
    figures.tree = measureSceneTree(&root);
    figures.geometriesCreated = timelineGeometryCount();
    paintRoot.textures.collectStats(
        &figures.textures, &figures.holdAtlases, &figures.texturesCreated, &figures.rotatedTextures);
    for (int i = 0; i < kLayerSlots; ++i)
        figures.layers[size_t(i)] = measureSceneTree(paintRoot.layerSlots[size_t(i)]);
    logging::writeLogLine(logging::LogChannel::Runtime, u"timeline/leak_gauge"_s, formatLeakGaugeLine(figures));
}

// Input ----------------------------------------------------------------------------------

void TimelineQuickItem::mousePressEvent(QMouseEvent* event)
{
    TimelineQuickStateBridge* bridge = m_bridge.data();
    if (event == nullptr || event->button() != Qt::LeftButton || bridge == nullptr) {
        QQuickItem::mousePressEvent(event);
        return;
    }
    forceActiveFocus();
    const TimelineQuickSceneState scene = currentSceneState();
    const QPointF pos = event->position();
    const double s = viewXToSecond(scene, pos.x());
    // Kept between 0 and the duration: with 120 s, a click that maps to 130 gives 120 and one that
    // maps to -2 gives 0.
    const double target = std::max(0.0, std::min(s, scene.duration));
    const QRectF header(scene.timelineLeft, 0, width() - scene.timelineLeft, scene.headerHeight);
    const QRectF lanes(scene.timelineLeft, scene.headerHeight, width() - scene.timelineLeft, scene.laneAreaHeight);
    const bool inLanes = lanes.contains(pos);
    // The header, or the lanes with Ctrl or Meta held, jump to the clicked second and start no
    // drag. A press left of the timeline or below the lanes fits neither rectangle and goes to the
    // base class.
    if (header.contains(pos) || (inLanes && (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))) {
        emit timelineUserInteractionStarted();
        emit headerNavigateRequested(target);
        event->accept();
        return;
    }
    if (!inLanes) {
        QQuickItem::mousePressEvent(event);
        return;
    }
    emit timelineUserInteractionStarted();
    if (m_followProgress) {
        const double p = bridge->playheadSecond();
        const double c = viewXToSecond(scene, width() * 0.5);
        // If playhead and view centre are more than half a pixel apart, the centre is sent first,
        // so the drag starts from the second in view. At 100 px per second the limit is 0.005 s;
        // the lower bound of 1 also keeps a zero scale from dividing by 0.
        if (std::abs(p - c) > 0.5 / std::max(scene.pps, 1.0))
            emit centerNavigateRequested(centerSecondForScroll(bridge->horizontalScrollValue()));
    }
    m_dragging = true;
    m_dragStartX = roundHalfAway(pos.x());
    m_dragStartScroll = bridge->horizontalScrollValue();
    logTimelineInteraction(u"drag_begin"_s, u"x=%1 scroll_start=%2"_s.arg(m_dragStartX).arg(m_dragStartScroll));
    // While suspended the playhead line is left out of the overlay, and the centre line takes its
    // place.
    if (m_followProgress)
        bridge->suspendPlayheadForDrag();
    emit timelineDragStarted();
    update();
    event->accept();
}

void TimelineQuickItem::mouseMoveEvent(QMouseEvent* event)
{
    TimelineQuickStateBridge* bridge = m_bridge.data();
    if (event == nullptr || !m_dragging || bridge == nullptr) {
        QQuickItem::mouseMoveEvent(event);
        return;
    }
    // Measured from the start of the drag and not from the last move, so rounding errors do not
    // add up. Content follows the pointer: from scroll 500, moving from x = 100 to 130 gives 470.
    bridge->setHorizontalScrollValue(m_dragStartScroll - (roundHalfAway(event->position().x()) - m_dragStartX));
    // Uses the scroll the bridge now holds, which need not be the one asked for.
    const double c = centerSecondForScroll(bridge->horizontalScrollValue());
    if (m_followProgress)
        emit centerNavigateRequested(c);
    event->accept();
}

void TimelineQuickItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event == nullptr || event->button() != Qt::LeftButton || !m_dragging) {
        QQuickItem::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the scene is asked for again, so the centre line is gone from the next frame.
    m_dragging = false;
    TimelineQuickStateBridge* bridge = m_bridge.data();
    if (bridge != nullptr && m_followProgress)
        bridge->resumePlayheadAfterDrag(true);
    // If the bridge went away during the drag, the drag still ends and timelineDragFinished
    // reports 0.
    const double scroll = bridge ? bridge->horizontalScrollValue() : 0.0;
    const double c = bridge ? centerSecondForScroll(scroll) : 0.0;
    logTimelineInteraction(u"drag_end"_s, u"scroll=%1 center_second=%2"_s.arg(scroll, 0, 'f', 3).arg(c, 0, 'f', 6));
    emit timelineDragFinished(c);
    update();
    event->accept();
}

void TimelineQuickItem::wheelEvent(QWheelEvent* event)
{
    TimelineQuickStateBridge* bridge = m_bridge.data();
    if (event == nullptr || bridge == nullptr) {
        QQuickItem::wheelEvent(event);
        return;
    }
    // The vertical axis wins, and the horizontal one counts when there is no vertical movement, so
    // a sideways wheel or swipe scrolls too.
    const int angle = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    const int pixel = event->pixelDelta().y() != 0 ? event->pixelDelta().y() : event->pixelDelta().x();
    if (angle == 0 && pixel == 0) {
        QQuickItem::wheelEvent(event);
        return;
    }
    const int delta = angle != 0 ? angle : pixel;
    logTimelineInteraction(u"wheel_scroll"_s,
        u"delta=%1 modifiers=%2 scroll_before=%3"_s.arg(delta)
            .arg(int(event->modifiers()))
            .arg(bridge->horizontalScrollValue(), 0, 'f', 3));
    const bool zoomIn = wheelEventMatchesShortcuts(event, bridge->zoomInWheelShortcuts());
    const bool zoomOut = wheelEventMatchesShortcuts(event, bridge->zoomOutWheelShortcuts());
    if (zoomIn || zoomOut) {
        // One notch of a common wheel is 120: a delta of 240 gives 2 steps, and a small one of 30
        // still gives 1. The direction comes from the shortcut that matched and not from the sign
        // of the delta.
        const int steps = std::max(1, std::abs(roundHalfAway(delta / 120.0)));
        const TimelineQuickSceneState scene = currentSceneState();
        bridge->stepZoomPresetAround(steps * (zoomIn ? 1 : -1), viewXToSecond(scene, width() * 0.5));
        event->accept();
        return;
    }
    emit timelineUserInteractionStarted();
    // For scrolling the pixel delta is preferred, as it gives the distance directly. Otherwise the
    // angle is halved, so one notch of 120 moves the view by 60 px, towards the start when
    // positive.
    const double w = pixel != 0 ? pixel : angle * 0.5;
    bridge->setHorizontalScrollValue(bridge->horizontalScrollValue() - w);
    const double c = centerSecondForScroll(bridge->horizontalScrollValue());
    logTimelineInteraction(u"wheel_scroll_applied"_s,
        u"scroll_after=%1 center_second=%2"_s.arg(bridge->horizontalScrollValue(), 0, 'f', 3).arg(c, 0, 'f', 6));
    if (m_followProgress)
        emit timelineWheelNavigateRequested(c);
    event->accept();
}

void TimelineQuickItem::keyPressEvent(QKeyEvent* event)
{
    if (event == nullptr || (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right)
        || event->modifiers() != Qt::NoModifier || m_bridge.isNull()) {
        QQuickItem::keyPressEvent(event);
        return;
    }
    // Auto-repeat presses are accepted but start nothing, since the timer does the scrolling;
    // restarting the clock on each would keep the speed from growing. Pressing the other arrow
    // takes over the direction.
    if (!event->isAutoRepeat()) {
        emit timelineUserInteractionStarted();
        m_lastHeldElapsed = 0;
        m_heldResidual = 0.0;
        m_heldDirection = event->key() == Qt::Key_Left ? -1 : 1;
        m_heldKey = event->key();
        m_heldClock.restart();
        m_heldTimer.start();
    }
    event->accept();
}

void TimelineQuickItem::keyReleaseEvent(QKeyEvent* event)
{
    if (event == nullptr || (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right)
        || event->modifiers() != Qt::NoModifier || event->isAutoRepeat()) {
        QQuickItem::keyReleaseEvent(event);
        return;
    }
    // After a change from one arrow to the other, letting go of the first no longer matches and
    // does not stop the scroll.
    if (event->key() == m_heldKey) {
        m_heldDirection = 0;
        m_heldKey = 0;
        m_lastHeldElapsed = 0;
        m_heldResidual = 0.0;
        m_heldClock.invalidate();
        m_heldTimer.stop();
    }
    event->accept();
}

// The speed starts at 1 and grows by 1 per second held, up to twice the zoom: at zoom 2 it is 2
// after one second and stays at 4 from three seconds on. At zoom 0.25 the cap of 0.5 applies as
// soon as any time has passed.
double heldKeySpeedFactor(double zoomScale, double heldSeconds)
{
    return heldSeconds <= 0.0 ? 1.0 : std::min(std::max(0.0, 2.0 * zoomScale), heldSeconds + 1.0);
}

void TimelineQuickItem::onHeldKeyTick()
{
    TimelineQuickStateBridge* bridge = m_bridge.data();
    if (bridge == nullptr || m_heldDirection == 0 || m_heldKey == 0 || !m_heldClock.isValid())
        return;
    const qint64 e = m_heldClock.elapsed();
    // The first tick has no earlier one to measure from, so it counts as one timer interval.
    const qint64 dt = m_lastHeldElapsed <= 0 ? 16 : e - m_lastHeldElapsed;
    m_lastHeldElapsed = e;
    const TimelineQuickSceneState scene = currentSceneState();
    const double z = bridge->zoomScale();
    const double f = heldKeySpeedFactor(z, e / 1000.0);
    // Seconds passed, times speed factor, times pixels per second, plus what rounding left over.
    // At 100 px per second and factor 1, 16 ms give 1.6 px: 2 are scrolled and -0.4 is kept, so
    // the next tick has 1.2 and scrolls 1.
    const double d = std::max<qint64>(dt, 1) / 1000.0 * f * scene.pps * m_heldDirection + m_heldResidual;
    const int n = roundHalfAway(d);
    m_heldResidual = d - n;
    // A slow scroll may stay below half a pixel for some ticks. The bridge is then left alone and
    // the residual grows until a whole pixel is due.
    if (n != 0) {
        bridge->setHorizontalScrollValue(bridge->horizontalScrollValue() + n);
        logTimelineInteraction(u"held_key_scroll"_s,
            u"direction=%1 pixel_delta=%2 scroll=%3"_s.arg(m_heldDirection).arg(n).arg(
                bridge->horizontalScrollValue(), 0, 'f', 3));
    }
}

void TimelineQuickItem::hoverMoveEvent(QHoverEvent* event)
{
    if (event != nullptr && window() != nullptr) {
        const TimelineQuickSceneState scene = currentSceneState();
        const QPointF pos = event->position();
        // The marker shapes lie in content coordinates, which scroll sideways but not up or down,
        // so just x is shifted.
        const QPointF world(pos.x() + scene.scrollX, pos.y());
        QString text;
        if (const TimelineQuickStateBridge* bridge = m_bridge.data())
            for (const SceneShape& shape : scene.muri)
                if (shape.rect.contains(world)) {
                    text = bridge->validationMarkerTable().tooltip(shape.noteKey);
                    // A shape without a tooltip does not end the search, so one lying under it can
                    // still supply the text.
                    if (!text.isEmpty())
                        break;
                }
        // A change of position is enough for the signal, so the tooltip can follow the pointer
        // while its text stays the same.
        if (text != m_hoverTooltipText || !qFuzzyCompare(pos.x() + 1, m_hoverTooltipPosition.x() + 1)
            || !qFuzzyCompare(pos.y() + 1, m_hoverTooltipPosition.y() + 1)) {
            m_hoverTooltipText = text;
            m_hoverTooltipPosition = pos;
            emit hoverTooltipChanged();
        }
    }
    QQuickItem::hoverMoveEvent(event);
}

void TimelineQuickItem::hoverLeaveEvent(QHoverEvent* event)
{
    if (!m_hoverTooltipText.isEmpty()) {
        m_hoverTooltipText.clear();
        emit hoverTooltipChanged();
    }
    QQuickItem::hoverLeaveEvent(event);
}

} // namespace vorlane::timeline
