/*
 * Draws the preview's text overlay, either as one painted item or as one child item per text area.
 * Changes to the runtime, frame state, mask, colours or window end in refresh(), which schedules a
 * paint of the whole layer or, in patch mode, a polish that lays the text out and hands each
 * area's lines to its patch. Both routes get their state from stateForPaint(), which prefers the
 * runtime's snapshot to the caller's frame state, and they share the layout cache and graphics
 * description. Frame changes signalled by the runtime are throttled first; the setters refresh
 * directly.
 */
#include "preview/quick_scene/PreviewQuickHudLayer.h"

#include "common/FlagText.h"
#include "common/Logging.h"
#include "preview/quick_scene/PreviewFormatPointer.h"
#include "preview/runtime/PreviewRuntime.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QPainter>
#include <QQuickWindow>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;
using vorlane::preview::formatPointer;
using vorlane::preview::logHudPaint;

namespace vorlane::preview {

bool hudPaintDiagnosticsEnabled()
{
    // A function-local static is initialised once even if threads race here, so changing the
    // variable later has no effect on a running process.
    static const bool enabled = app::entry::isTruthyFlagText(qEnvironmentVariable("VORLANE_PREVIEW_HUD_PAINT_DIAG"));
    return enabled;
}

void logHudPaint(const QString& action, const QString& detail, bool flush)
{
    if (!hudPaintDiagnosticsEnabled())
        return;
    QString message = u"action="_s + action;
    // Trimming only decides whether there is a detail; the text itself is appended untrimmed.
    if (!detail.trimmed().isEmpty())
        message += u' ' + detail;
    logging::writeLogLine(logging::LogChannel::Runtime, u"preview/hud_paint"_s, message, logging::LogFlag::Force,
        logging::LogLevel::Info);
    if (flush)
        logging::flushAsyncLog(100);
}

// One text area of a layer in text-patch mode: an item over the area's text
// alone, painting it at the same canvas pixels as the whole layer would.
class HudTextPatch : public QQuickPaintedItem {
public:
    explicit HudTextPatch(QQuickItem* parent)
        : QQuickPaintedItem(parent)
    {
        setOpaquePainting(false);
        setAntialiasing(true);
    }

    // The lines of the area at their canvas pixels; a repaint only when something changed.
    void place(const QRect& rect, HudTextPlan plan, const HudPaintStyle& style)
    {
        // An empty rectangle only hides the patch and keeps the last plan, so the same text coming
        // back at the same place is shown again without a repaint.
        setVisible(!rect.isEmpty());
        if (rect.isEmpty())
            return;
        if (rect == m_rect && plan == m_plan && style == m_style)
            return;
        // paint() shifts by the top left of m_rect, so the stored rectangle and the item's
        // geometry must change together.
        m_rect = rect;
        m_plan = std::move(plan);
        m_style = style;
        setPosition(rect.topLeft());
        setSize(rect.size());
        update();
    }

    // With the area at (200, 40), a glyph at canvas pixel (210, 60) lands at (10, 20) of this
    // item.
    void paint(QPainter* painter) override
    {
        // A whole-pixel shift: the glyphs land on the same pixel phase as on the full canvas.
        painter->translate(-m_rect.topLeft());
        // No area is passed because the plan was already reduced to this patch's own lines.
        PreviewQuickHudLayer::paintHudRuns(painter, m_plan, m_style);
    }

private:
    QRect m_rect;
    HudTextPlan m_plan;
    HudPaintStyle m_style;
};

} // namespace vorlane::preview

namespace {

QString flag(bool on)
{
    return on ? u"1"_s : u"0"_s;
}

// A null painter or device is still described, with size -1x-1 and ratio 1.000.
QString painterDetail(QPainter* painter)
{
    QPaintDevice* device = painter != nullptr ? painter->device() : nullptr;
    return u"painter=%1 active=%2 device=%3 device_size=%4x%5 device_dpr=%6"_s.arg(formatPointer(painter),
        flag(painter != nullptr && painter->isActive()), formatPointer(device))
        .arg(device != nullptr ? device->width() : -1)
        .arg(device != nullptr ? device->height() : -1)
        .arg(device != nullptr ? device->devicePixelRatioF() : 1.0, 0, 'f', 3);
}

} // namespace

PreviewQuickHudLayer::PreviewQuickHudLayer(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_layoutCache(std::make_unique<vorlane::preview::HudLayoutCache>())
{
    setOpaquePainting(false);
    setAntialiasing(true);
    // The clock starts here while m_lastRepaint is still -1, so the first frame change repaints
    // without waiting.
    m_repaintClock.start();
    connect(this, &QQuickItem::windowChanged, this, &PreviewQuickHudLayer::onWindowChanged);
}

PreviewQuickHudLayer::~PreviewQuickHudLayer() = default;

QObject* PreviewQuickHudLayer::runtime() const
{
    return m_runtime.data();
}

QSize PreviewQuickHudLayer::canvasSize() const
{
    const QRectF bounds = boundingRect();
    return { std::max(1, int(std::ceil(bounds.width()))), std::max(1, int(std::ceil(bounds.height()))) };
}

void PreviewQuickHudLayer::setRuntime(QObject* object)
{
    auto* runtime = qobject_cast<PreviewRuntime*>(object);
    if (runtime == m_runtime.data())
        return;
    // Without this the previous runtime would go on triggering repaints of this layer.
    if (m_runtimeConnection)
        disconnect(m_runtimeConnection);
    m_runtime = runtime;
    // A new runtime replaces the caller's frame state, while clearing the runtime leaves
    // m_frameState as it is.
    if (runtime != nullptr) {
        m_frameState = nullptr;
        m_runtimeConnection
            = connect(runtime, &PreviewRuntime::frameStateChanged, this, &PreviewQuickHudLayer::throttledRepaint);
        // Tells the runtime the canvas size before the refresh below.
        runtime->setFrameSize(canvasSize());
    }
    emit runtimeChanged();
    refresh();
}

void PreviewQuickHudLayer::setFrameState(const vorlane::preview::scene::PreviewFrameState* state)
{
    m_frameState = state;
    // The runtime has to go, since stateForPaint() would otherwise pick its snapshot over this
    // state. A null state leaves the runtime connected.
    if (state != nullptr && !m_runtime.isNull()) {
        disconnect(m_runtimeConnection);
        m_runtime = nullptr;
    }
    refresh();
}

void PreviewQuickHudLayer::setLayerMask(int mask)
{
    if (mask == m_layerMask)
        return;
    m_layerMask = mask;
    refresh();
}

void PreviewQuickHudLayer::setTextColor(const QColor& color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    emit textColorChanged();
    refresh();
}

void PreviewQuickHudLayer::setShadowColor(const QColor& color)
{
    if (color == m_shadowColor)
        return;
    m_shadowColor = color;
    emit shadowColorChanged();
    refresh();
}

// Repaints at once if 100 ms have passed since the last throttled repaint, otherwise leaves one
// timer to do it. With the last repaint at 1000 and a change at 1030, the timer runs for 1000 -
// 1030 + 100 = 70 ms; further changes before then are absorbed by the pending flag, and the
// timer's refresh shows the state current at that time.
void PreviewQuickHudLayer::throttledRepaint()
{
    if (!m_repaintClock.isValid())
        m_repaintClock.start();
    const qint64 now = m_repaintClock.elapsed();
    if (m_lastRepaint < 0 || now - m_lastRepaint >= 100) {
        m_lastRepaint = now;
        m_repaintPending = false;
        refresh();
        return;
    }
    if (m_repaintPending)
        return;
    m_repaintPending = true;
    QTimer::singleShot(std::max<qint64>(m_lastRepaint - now + 100, 1), this, [this] {
        // A direct repaint may have run before the timer fired and cleared the flag, which leaves
        // nothing to draw.
        if (!m_repaintPending)
            return;
        m_lastRepaint = m_repaintClock.elapsed();
        m_repaintPending = false;
        refresh();
    });
}

void PreviewQuickHudLayer::onWindowChanged(QQuickWindow* window)
{
    m_describedWindow = window;
    m_graphics = {};
    // Makes the next stateForPaint() describe the graphics backend again, as it belongs to the
    // window.
    m_graphicsValid = false;
    if (PreviewRuntime* runtime = m_runtime.data())
        runtime->setFrameSize(canvasSize());
    refresh();
}

void PreviewQuickHudLayer::setTextPatches(bool on)
{
    if (on == m_textPatches)
        return;
    m_textPatches = on;
    if (!on) {
        // Patches left behind would keep showing their text on top of what the layer now paints
        // itself.
        qDeleteAll(m_patches);
        m_patches.clear();
    }
    // refresh() only polishes in patch mode, so this call is what gets updatePaintNode() to run
    // and drop the layer's node.
    update(); // the layer's own node comes or goes
    refresh();
}

void PreviewQuickHudLayer::refresh()
{
    if (m_textPatches)
        polish();
    else
        update();
}

QSGNode* PreviewQuickHudLayer::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data)
{
    if (!m_textPatches)
        return QQuickPaintedItem::updatePaintNode(oldNode, data);
    // The old node belongs to this function; deleting it and returning null leaves the layer
    // without content of its own, while its child patches are still drawn.
    delete oldNode;
    return nullptr;
}

void PreviewQuickHudLayer::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Patches are placed in the layer's own coordinates, so a mere move needs no new layout.
    if (m_textPatches && newGeometry.size() != oldGeometry.size())
        polish();
}

void PreviewQuickHudLayer::updatePolish()
{
    // A polish requested before patch mode was turned off can still arrive, and laying out then
    // would create the patches again.
    if (m_textPatches)
        layoutTextPatches();
}

// When a runtime is set, the returned pointer is owned by `held`, so the caller must keep `held`
// until it has finished with the state. The result is null when there is neither a snapshot nor a
// frame state.
const vorlane::preview::scene::PreviewFrameState* PreviewQuickHudLayer::stateForPaint(
    std::shared_ptr<const vorlane::preview::scene::PreviewFrameState>* held)
{
    const vorlane::preview::scene::PreviewFrameState* state = m_frameState;
    if (PreviewRuntime* runtime = m_runtime.data()) {
        *held = runtime->frameState();
        state = held->get();
    }
    QQuickWindow* current = window();
    // The description is reused until the window differs from the one it was made for.
    if (!m_graphicsValid || current != m_describedWindow.data()) {
        m_graphics = vorlane::preview::describeGraphicsBackend(current);
        m_describedWindow = current;
        m_graphicsValid = true;
    }
    return state;
}

void PreviewQuickHudLayer::layoutTextPatches()
{
    std::shared_ptr<const vorlane::preview::scene::PreviewFrameState> held;
    const vorlane::preview::scene::PreviewFrameState* state = stateForPaint(&held);
    vorlane::preview::HudTextPlan plan;
    // Without a state the plan stays without lines, yet the loop below still runs so that text
    // from an earlier layout is replaced.
    if (state != nullptr)
        plan = layoutHudText(*state, canvasSize(), m_graphics, m_layerMask, *m_layoutCache);
    const vorlane::preview::HudPaintStyle style { m_layerMask, m_textColor, m_shadowColor };
    const QRect canvas(QPoint(0, 0), canvasSize());
    int index = 0;
    for (const int area : vorlane::preview::kHudTextAreas) {
        // Patches are created on the first layout and matched by position: patch 0 belongs to the
        // first entry of kHudTextAreas, the debug area, and so on in that order.
        if (m_patches.size() <= index)
            m_patches.append(new vorlane::preview::HudTextPatch(this));
        // Each patch gets only its own lines, with the shared scale and shadow offset. A ticking
        // timestamp thus changes one patch's plan and the others compare equal and skip their
        // repaint.
        vorlane::preview::HudTextPlan own { plan.scale, plan.shadowOffset, {} };
        for (const vorlane::preview::HudTextRun& run : std::as_const(plan.runs))
            if (run.area == area)
                own.runs.append(run);
        // The bounds must be taken before the plan is moved into place() below.
        const QRect rect = hudTextBounds(own, area).intersected(canvas);
        m_patches.at(index++)->place(rect, std::move(own), style);
    }
}

void PreviewQuickHudLayer::paint(QPainter* painter)
{
    const QString item = formatPointer(this);
    const QString runtimeText = formatPointer(m_runtime.data());
    const QString member = formatPointer(m_frameState);
    if (painter == nullptr) {
        logHudPaint(u"paint_skip"_s,
            u"reason=null_painter item=%1 runtime=%2 frame_state_member=%3"_s.arg(item, runtimeText, member));
        return;
    }
    const QSize canvas = canvasSize();
    logHudPaint(u"paint_enter"_s,
        u"item=%1 runtime=%2 frame_state_member=%3 canvas=%4x%5 layer_flags=0x%6 %7"_s.arg(item, runtimeText, member)
            .arg(canvas.width())
            .arg(canvas.height())
            .arg(QString::number(m_layerMask, 16), painterDetail(painter)));

    // Keeps the runtime's snapshot alive until the end of this paint, even if the runtime
    // publishes a newer one meanwhile.
    PreviewRuntime::FrameStatePtr held;
    const QString source = m_runtime.isNull() ? u"member"_s : u"runtime_snapshot"_s;
    const vorlane::preview::scene::PreviewFrameState* state = stateForPaint(&held);
    if (state == nullptr) {
        logHudPaint(u"paint_skip"_s,
            u"reason=null_state item=%1 runtime=%2 frame_state_member=%3"_s.arg(item, runtimeText, member));
        return;
    }
    // logHudPaint() tests the switch only after its arguments are built, so this check spares
    // formatting the long line on every paint. The line is flushed before the text is drawn.
    if (vorlane::preview::hudPaintDiagnosticsEnabled()) {
        logHudPaint(u"paint_overlay_call"_s,
            u"item=%1 state=%2 state_source=%3 canvas=%4x%5 show_timestamp=%6 show_debug=%7 show_object_stats=%8 "
            u"show_chart_info=%9 chart_title_len=%10 chart_artist_len=%11 chart_diff_len=%12 chart_designer_len=%13 "
            u"progress_stats=%14 playhead=%15 hud_playhead_override=%16"_s.arg(item, formatPointer(state), source)
                .arg(canvas.width())
                .arg(canvas.height())
                .arg(flag(state->showTimestamp), flag(state->showDebugInfo), flag(state->showObjectStatsHud),
                    flag(state->showChartInfoHud))
                .arg(state->chartTitle.size())
                .arg(state->chartArtist.size())
                .arg(state->chartDifficulty.size())
                .arg(state->chartDesigner.size())
                .arg(formatPointer(state->progressStatsCache.get()))
                .arg(state->playheadSeconds, 0, 'f', 3)
                .arg(state->hudPlayheadOverride, 0, 'f', 3),
            true);
    }
    paintHudText(painter, *state, canvas, m_graphics, { m_layerMask, m_textColor, m_shadowColor }, *m_layoutCache);
    logHudPaint(u"paint_exit"_s,
        u"item=%1 state=%2 canvas=%3x%4"_s.arg(item, formatPointer(state)).arg(canvas.width()).arg(canvas.height()));
}
