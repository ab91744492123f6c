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
    static const bool enabled = app::entry::isTruthyFlagText(qEnvironmentVariable("VORLANE_PREVIEW_HUD_PAINT_DIAG"));
    return enabled;
}

void logHudPaint(const QString& action, const QString& detail, bool flush)
{
    if (!hudPaintDiagnosticsEnabled())
        return;
    QString message = u"action="_s + action;
    if (!detail.trimmed().isEmpty())
        message += u' ' + detail;
    logging::writeLogLine(logging::LogChannel::Runtime, u"preview/hud_paint"_s, message, logging::LogFlag::Force,
        logging::LogLevel::Info);
    if (flush)
        logging::flushAsyncLog(100);
}

} // namespace vorlane::preview

namespace {

QString flag(bool on)
{
    return on ? u"1"_s : u"0"_s;
}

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
    if (m_runtimeConnection)
        disconnect(m_runtimeConnection);
    m_runtime = runtime;
    if (runtime != nullptr) {
        m_frameState = nullptr;
        m_runtimeConnection
            = connect(runtime, &PreviewRuntime::frameStateChanged, this, &PreviewQuickHudLayer::throttledRepaint);
        runtime->setFrameSize(canvasSize());
    }
    emit runtimeChanged();
    update();
}

void PreviewQuickHudLayer::setFrameState(const vorlane::preview::scene::PreviewFrameState* state)
{
    m_frameState = state;
    if (state != nullptr && !m_runtime.isNull()) {
        disconnect(m_runtimeConnection);
        m_runtime = nullptr;
    }
    update();
}

void PreviewQuickHudLayer::setFrameRevision(quint32 revision)
{
    if (revision == m_frameRevision)
        return;
    m_frameRevision = revision;
    update();
}

void PreviewQuickHudLayer::setLayerFlags(int flags)
{
    if (flags == m_layerFlags)
        return;
    m_layerFlags = flags;
    update();
}

void PreviewQuickHudLayer::setTextColor(const QColor& color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    emit textColorChanged();
    update();
}

void PreviewQuickHudLayer::setShadowColor(const QColor& color)
{
    if (color == m_shadowColor)
        return;
    m_shadowColor = color;
    emit shadowColorChanged();
    update();
}

void PreviewQuickHudLayer::throttledRepaint()
{
    if (!m_repaintClock.isValid())
        m_repaintClock.start();
    const qint64 now = m_repaintClock.elapsed();
    if (m_lastRepaint < 0 || now - m_lastRepaint >= 100) {
        m_lastRepaint = now;
        m_repaintPending = false;
        update();
        return;
    }
    if (m_repaintPending)
        return;
    m_repaintPending = true;
    QTimer::singleShot(std::max<qint64>(m_lastRepaint - now + 100, 1), this, [this] {
        if (!m_repaintPending)
            return;
        m_lastRepaint = m_repaintClock.elapsed();
        m_repaintPending = false;
        update();
    });
}

void PreviewQuickHudLayer::onWindowChanged(QQuickWindow* window)
{
    m_describedWindow = window;
    m_graphics = {};
    m_graphicsValid = false;
    if (PreviewRuntime* runtime = m_runtime.data())
        runtime->setFrameSize(canvasSize());
    update();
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
            .arg(QString::number(m_layerFlags, 16), painterDetail(painter)));

    PreviewRuntime::FrameStatePtr held;
    const vorlane::preview::scene::PreviewFrameState* state = nullptr;
    QString source;
    if (PreviewRuntime* runtime = m_runtime.data()) {
        held = runtime->frameState();
        state = held.get();
        source = u"runtime_snapshot"_s;
    } else {
        state = m_frameState;
        source = u"member"_s;
    }
    if (state == nullptr) {
        logHudPaint(u"paint_skip"_s,
            u"reason=null_state item=%1 runtime=%2 frame_state_member=%3"_s.arg(item, runtimeText, member));
        return;
    }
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
    QQuickWindow* current = window();
    if (!m_graphicsValid || current != m_describedWindow.data()) {
        m_graphics = vorlane::preview::describeGraphicsBackend(current);
        m_describedWindow = current;
        m_graphicsValid = true;
    }
    paintHudText(painter, *state, canvas, m_graphics, { m_layerFlags, m_textColor, m_shadowColor }, *m_layoutCache);
    logHudPaint(u"paint_exit"_s,
        u"item=%1 state=%2 canvas=%3x%4"_s.arg(item, formatPointer(state)).arg(canvas.width()).arg(canvas.height()));
}
