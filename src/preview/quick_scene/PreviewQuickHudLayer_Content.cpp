/*
 * Lays out the preview's HUD text (debug lines, timestamp, chart information, object statistics)
 * and paints it. layoutHudText turns the frame state into a plan of positioned runs in logical
 * units, where the shorter canvas side is 1080. paintHudRuns scales the painter and draws that
 * plan, and hudTextBounds derives one area's pixel rectangle from it. The debug block and the
 * timestamp are placed first, because their extents limit where the other two may go. The results
 * of the size searches and the debug line grid are kept in the caller's HudLayoutCache and worked
 * out again when their request or key changes.
 */
#include "preview/quick_scene/PreviewQuickHudLayer.h"

#include "preview/quick_scene/PreviewFormatPointer.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/runtime/PreviewRuntime.h"
#include "preview/runtime/frame/PreviewFrameState.h"
#include "preview/runtime/hud/HudFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;
using vorlane::preview::HudLayoutCache;
using vorlane::preview::HudPaintStyle;
using vorlane::preview::HudTextLayout;
using vorlane::preview::HudTextLayoutRequest;
using vorlane::preview::logHudPaint;
using vorlane::preview::scene::PreviewFrameState;

namespace {

using vorlane::preview::HudTextPlan;
using vorlane::preview::HudTextRun;
using vorlane::preview::kHudChartInfoArea;
using vorlane::preview::kHudDebugArea;
using vorlane::preview::kHudObjectStatsArea;
using vorlane::preview::kHudTimestampArea;

// Pixels around a group's glyph boxes that its antialiased edges may still touch.
constexpr int kTextBoundsPadding = 2;

QString flag(bool on)
{
    return on ? u"1"_s : u"0"_s;
}

QString painterDetail(QPainter* painter)
{
    // An inactive painter has no device; the log then shows -1 for both sizes and 1.0 for the
    // pixel ratio instead of dereferencing null.
    QPaintDevice* device = painter->device();
    return u"painter=%1 active=%2 device=%3 device_size=%4x%5 device_dpr=%6"_s.arg(
        vorlane::preview::formatPointer(painter), flag(painter->isActive()), vorlane::preview::formatPointer(device))
        .arg(device != nullptr ? device->width() : -1)
        .arg(device != nullptr ? device->height() : -1)
        .arg(device != nullptr ? device->devicePixelRatioF() : 1.0, 0, 'f', 3);
}

// The font with its point size turned into pixels at 96 dpi.
QFont pixelFont(QFont font, double pointSize)
{
    // 28 points give 28 * 96 / 72 = 37.33, so 37 pixels. Sizing in pixels keeps the layout the
    // same whatever dpi the paint device reports. The lower limit of 1 matters because QFont does
    // not accept a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(std::lround(pointSize * 96.0 / 72.0))));
    return font;
}

// The point size is used twice: once to obtain the area's font and again to replace its size with
// pixels, so fonts from here report a positive pixelSize(). The layout searches rely on that when
// they turn the size back into points.
QFont areaFont(const QStringList& paths, int area, int pointSize, int weight)
{
    return pixelFont(vorlane::preview::hudFontForArea(paths, area, pointSize, weight), pointSize);
}

// QFont reports a pixel size of -1 when it was sized in points, so that case is converted with the
// same 96 dpi rule as pixelFont.
int pixelSizeOf(const QFont& font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return std::max(1, int(std::lround(font.pointSizeF() * 96.0 / 72.0)));
}

// Vertical measures of one text line, relative to its baseline. Ascent counts upwards and descent
// downwards, so their sum is the height of the band a line needs.
struct LineMetrics {
    double ascent = 0.0;
    double descent = 0.0;
    // Distance from one baseline to the next, including the room for the shadow and a gap.
    double step = 0.0;
    double bearing = 0.0; // left-bearing allowance b
};

// Ink extent from glyph outlines, the font's metrics when no text has one.
LineMetrics measure(const QFont& font, const QStringList& texts, double shadowOffset)
{
    // Path coordinates grow downwards from the baseline at 0, so the top of ordinary text is
    // negative and is negated into the ascent below.
    double top = 0.0;
    double bottom = 0.0;
    bool any = false;
    const QFontMetricsF fm(font);
    LineMetrics m;
    for (const QString& text : texts) {
        if (text.isEmpty())
            continue;
        // A glyph that reaches left of its origin has a negative left edge. The largest such
        // overhang is kept, so shifting the baseline right by it brings the text back inside the
        // margin. It stays 0 when nothing overhangs.
        m.bearing = std::max(m.bearing, -fm.boundingRect(text).left());
        QPainterPath path;
        path.addText(QPointF(0, 0), font, text);
        if (path.isEmpty())
            continue;
        const QRectF r = path.boundingRect();
        // Rounds outwards and adds one unit for antialiased edges: a top of -20.3 becomes -21 and
        // then -22, giving an ascent of 22.
        const double t = std::floor(r.top()) - 1.0;
        const double b = std::ceil(r.bottom()) + 1.0;
        // The first outline seeds both limits instead of being compared with 0. A lone hyphen lies
        // wholly above the baseline, and a start value of 0 would stretch its extent down to the
        // baseline.
        top = any ? std::min(top, t) : t;
        bottom = any ? std::max(bottom, b) : b;
        any = true;
    }
    double ink = 0.0;
    if (any) {
        m.ascent = -top;
        m.descent = bottom;
        ink = bottom - top;
    } else {
        m.ascent = fm.ascent();
        m.descent = fm.descent();
        ink = fm.height();
    }
    const double px = pixelSizeOf(font);
    // The step is the larger of 1.25 em and the ink height plus shadow plus a gap of at least 2.
    // With px 37, ink 40 and a shadow of 2.1 that is max(46.25, 40 + 2.1 + 4.44) = 46.54, rounded
    // up to 47, so neighbouring lines and their shadows do not overlap.
    m.step = std::ceil(std::max(1.25 * px, ink + shadowOffset + std::max(0.12 * px, 2.0)));
    return m;
}

// The left-bearing allowance alone: no glyph outlines needed.
double leftBearing(const QFont& font, const QStringList& texts)
{
    const QFontMetricsF fm(font);
    double bearing = 0.0;
    for (const QString& text : texts) {
        if (!text.isEmpty())
            bearing = std::max(bearing, -fm.boundingRect(text).left());
    }
    return bearing;
}

// Takes the wider of the ink and the advance, and adds whatever sticks out to the left. With left
// -2, right 50 and advance 49 the result is max(51, 49) + 2 = 53.
double textWidth(const QFontMetricsF& fm, const QString& text)
{
    const QRectF r = fm.boundingRect(text);
    return std::max(r.right() + 1.0, fm.horizontalAdvance(text)) - std::min(r.left(), 0.0);
}

// Draws the same string twice, shadow first, so that the text covers its own shadow. The save and
// restore pair keeps the font and pen changes from reaching the next run or the caller.
void drawText(QPainter* painter, const QString& tag, const QPointF& baseline, const QString& text, const QFont& font,
    double shadowOffset, const HudPaintStyle& style)
{
    // The switch is tested before the message is built, so with diagnostics off a run costs no
    // string formatting.
    if (vorlane::preview::hudPaintDiagnosticsEnabled()) {
        logHudPaint(u"draw_text_before"_s,
            u"tag=%1 baseline=%2,%3 text_len=%4 text_preview=\"%5\" font_family=\"%6\" font_point=%7 font_pixel=%8 "
            u"font_weight=%9 shadow_offset=%10 %11"_s.arg(tag, QString::number(baseline.x(), 'f', 2),
                QString::number(baseline.y(), 'f', 2), QString::number(text.size()),
                vorlane::preview::logPreviewText(text), font.family(), QString::number(font.pointSizeF()),
                QString::number(font.pixelSize()), QString::number(font.weight()),
                QString::number(shadowOffset, 'f', 2), painterDetail(painter)),
            true);
    }
    painter->save();
    painter->setFont(font);
    painter->setPen(style.shadowColor);
    painter->drawText(baseline + QPointF(shadowOffset, shadowOffset), text);
    painter->setPen(style.textColor);
    painter->drawText(baseline, text);
    painter->restore();
    if (vorlane::preview::hudPaintDiagnosticsEnabled())
        logHudPaint(u"draw_text_after"_s, u"tag=%1 text_len=%2 %3"_s.arg(tag).arg(text.size()).arg(painterDetail(painter)));
}

// Horizontal half-width of the play circle at vertical distance d from its centre.
double circleHalfWidth(double r, double d)
{
    // With r = 100 and d = 60 this is 80. Beyond the radius the clamp avoids the square root of a
    // negative number and gives 0, so text above or below the circle may reach as far as the
    // centre's x.
    return std::sqrt(std::max(r * r - d * d, 0.0));
}

struct Circle {
    QPointF centre;
    double radius = 0.0;
};

// The margin is already part of the radius, so callers that stay outside this circle keep their
// distance from the play area without subtracting the margin again.
Circle playCircle(const HudTextLayoutRequest& request)
{
    return { request.playSquare.center(), request.playSquare.width() / 2.0 + request.margin };
}

// The right and bottom edges give up the shadow offset as well, because the shadow falls to the
// right and downwards.
QRectF usableArea(const HudTextLayoutRequest& request)
{
    const double m = request.margin;
    const double s = request.shadowOffset;
    return request.canvas.adjusted(m, m, -(m + s), -(m + s));
}

// One size of the chart information; false when something does not fit.
bool placeChartInfo(const HudTextLayoutRequest& request, const QStringList& texts, const QFont& font,
    HudTextLayout& layout)
{
    const LineMetrics m = measure(font, texts, request.shadowOffset);
    const QFontMetricsF fm(font);
    const QRectF usable = usableArea(request);
    const Circle circle = playCircle(request);
    const double bandHeight = m.ascent + m.descent;
    // A column narrower than three ampersands counts as no fit, since eliding into it would leave
    // little more than the ellipsis.
    const double minimumWidth = 3.0 * fm.horizontalAdvance(u'&');
    double y = std::max(request.startY, request.canvas.top() + request.margin);
    // The same layout object is passed in for each trial size, so lines placed by a size that
    // failed part way must be dropped here.
    layout = {};
    layout.font = font;

    // Places one line at the current y and moves y down by a step when it succeeds. An empty
    // optional means the line does not fit, which makes the whole font size fail.
    const auto placeLine = [&](const QString& text, bool elide) -> std::optional<QString> {
        const double bottom = y + bandHeight;
        // Besides the usable area, the band must end above the canvas centre: this block stays in
        // the upper half.
        if (bandHeight <= 0.0 || y < usable.top() || bottom > usable.bottom() || bottom > request.canvas.center().y())
            return std::nullopt;
        // In the upper half the band's bottom edge is the one nearest the circle's centre, where
        // the circle is widest, so it decides the room. With the centre at (960, 540), radius 500,
        // bottom 240 and a usable left of 19, d is 300, the half-width 400 and the room 960 - 400
        // - 19 = 541.
        const double d = circle.centre.y() - std::min(bottom, circle.centre.y());
        const double room = circle.centre.x() - circleHalfWidth(circle.radius, d) - usable.left();
        if (room <= 0.0)
            return std::nullopt;
        const double w = std::floor(room - m.bearing);
        if (w < minimumWidth)
            return std::nullopt;
        const QString line = elide ? fm.elidedText(text, Qt::ElideRight, w) : text;
        // The rectangle includes the shadow, so the exclusion test below also keeps the shadow off
        // the timestamp.
        const QRectF rect
            = QRectF(usable.left(), y, textWidth(fm, line) + m.bearing, bandHeight).adjusted(0, 0, request.shadowOffset, request.shadowOffset);
        if (!request.exclusion.isEmpty() && rect.intersects(request.exclusion))
            return std::nullopt;
        layout.lines.append(line);
        layout.baselines.append(QPointF(usable.left() + m.bearing, y + m.ascent));
        layout.bounds = layout.bounds.isNull() ? rect : layout.bounds.united(rect);
        y += m.step;
        return line;
    };

    for (int i = 0; i < texts.size(); ++i) {
        const QString& text = texts.at(i);
        // Empty texts take no row, so the lines after them move up. The compact form uses this by
        // passing empty strings for the entries it leaves out.
        if (text.isEmpty())
            continue;
        if (i != 3 || texts.size() < 4) {
            if (!placeLine(text, true))
                return false;
            continue;
        }
        // The designer wraps at a word boundary (or anywhere) into at most two lines.
        const double d = circle.centre.y() - std::min(y + bandHeight, circle.centre.y());
        // This is the width placeLine will work out for the row at the current y. It may come out
        // negative next to the circle; the line width below is then held at 1, and placeLine
        // rejects the row.
        const double width = std::floor(
            circle.centre.x() - circleHalfWidth(circle.radius, d) - usable.left() - m.bearing);
        QTextLayout wrap(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        wrap.setTextOption(option);
        wrap.beginLayout();
        // Only one line is created, because its length is enough to find the split point. The
        // remainder goes to a second placeLine call, which measures the room again one row lower,
        // where the circle may leave less, and elides what is still too long.
        QTextLine first = wrap.createLine();
        if (first.isValid())
            first.setLineWidth(std::max(width, 1.0));
        wrap.endLayout();
        const QString head = first.isValid() ? text.mid(first.textStart(), first.textLength()).trimmed() : text;
        const QString rest = first.isValid() ? text.mid(first.textStart() + first.textLength()) : QString();
        if (!placeLine(head, true))
            return false;
        if (!rest.trimmed().isEmpty() && !placeLine(rest, true))
            return false;
    }
    // When no text had any content nothing was placed, and the layout is reported as unusable.
    layout.valid = !layout.lines.isEmpty();
    return layout.valid;
}

// Tries the full texts from the base size down to the minimum, and only then starts again from the
// base size with entries 0 and 2 alone. Showing everything in small type is therefore preferred
// over larger type with lines missing. If no trial fits, the default layout returned at the end
// makes the caller draw nothing.
HudTextLayout layoutChartInfo(const HudTextLayoutRequest& request)
{
    HudTextLayout layout;
    for (const bool compact : { false, true }) {
        QStringList texts = request.texts;
        if (compact)
            texts = { request.texts.value(0), QString(), request.texts.value(2), QString() };
        // Turns the pixel size back into the point size it was made from: 37 pixels give 27.75,
        // which rounds to 28. Without a pixel size a single trial at the minimum is made.
        for (int points = request.baseFont.pixelSize() > 0 ? int(std::lround(request.baseFont.pixelSize() * 72.0 / 96.0))
                                                           : request.minimumPointSize;
             points >= request.minimumPointSize; --points) {
            const QFont font = pixelFont(request.baseFont, points);
            if (placeChartInfo(request, texts, font, layout)) {
                layout.compact = compact;
                return layout;
            }
        }
    }
    return {};
}

// Tries one font size in one column or in the compact two-column form, anchored to the canvas's
// bottom right corner. It expects the ten templates in the order built by layoutHudText, since the
// cell table is addressed by entry index. The layout is written only after the rows have passed,
// so a failed trial leaves it untouched.
bool placeObjectStats(const HudTextLayoutRequest& request, const QStringList& templates, const QFont& font,
    bool compact, HudTextLayout& layout)
{
    QStringList entries = templates;
    if (compact) {
        entries[0] = u"FiNALE"_s;
        entries[2] = u"DELUXE"_s;
    }
    const LineMetrics m = measure(font, entries, request.shadowOffset);
    const QFontMetricsF fm(font);
    const double px = pixelSizeOf(font);
    const QRectF usable = usableArea(request);
    const Circle circle = playCircle(request);
    const double bandHeight = m.ascent + m.descent;

    // Entry index -> (column, row).
    QList<QPoint> cells;
    int rows = 10;
    if (!compact) {
        for (int i = 0; i < 10; ++i)
            cells.append(QPoint(0, i));
    } else {
        rows = 5;
        // Entries 0 and 1 (FiNALE label and rate) stack on the left and entries 2 and 3 (DELUXE)
        // on the right. The six counts then run in pairs: TAP and HLD on row 2, SLD and TOH on row
        // 3, BRK and ALL on row 4.
        cells = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 0, 2 }, { 1, 2 }, { 0, 3 }, { 1, 3 }, { 0, 4 }, { 1, 4 } };
    }
    QList<double> offsets(rows, 0.0);
    for (int row = 1; row < rows; ++row) {
        double gap = 0.0;
        // A label sits close to its rate, while a wider gap separates the groups. At 31 pixels the
        // extra gaps are 3.72 above rows 1 and 3 and 10.85 above rows 2 and 4.
        if (!compact)
            gap = (row == 1 || row == 3) ? 0.12 * px : ((row == 2 || row == 4) ? 0.35 * px : 0.0);
        else
            gap = row == 1 ? 0.12 * px : (row == 2 ? 0.35 * px : 0.0);
        offsets[row] = offsets[row - 1] + m.step + gap;
    }
    double widths[2] = { 0.0, 0.0 };
    // Each column is as wide as its widest template, including the bearing by which baselines are
    // shifted right.
    for (int i = 0; i < entries.size(); ++i)
        widths[cells[i].x()] = std::max(widths[cells[i].x()], textWidth(fm, entries.at(i)) + m.bearing);
    const double blockWidth = compact ? widths[0] + request.margin + widths[1] : widths[0];
    const double left = request.canvas.right() - request.margin - request.shadowOffset - blockWidth;
    const double top
        = request.canvas.bottom() - request.margin - request.shadowOffset - (offsets.last() + bandHeight);
    for (int row = 0; row < rows; ++row) {
        const double bandTop = top + offsets[row];
        const double bandBottom = bandTop + bandHeight;
        if (bandTop < usable.top() || bandBottom > usable.bottom())
            return false;
        const double cy = circle.centre.y();
        // Distance from the circle's centre to the nearest edge of the row, or 0 when the row
        // spans the centre height. With the centre at 540, a row from 700 to 740 gives 160.
        const double d = (bandTop <= cy && bandBottom >= cy) ? 0.0 : std::min(std::abs(bandTop - cy), std::abs(bandBottom - cy));
        const double room = usable.right() - (circle.centre.x() + circleHalfWidth(circle.radius, d));
        // Each row is tested against the width of the whole block and not its own text, so the
        // block stays a rectangle with one left edge.
        if (room <= 0.0 || room < blockWidth)
            return false;
        const QRectF rect = QRectF(left, bandTop, blockWidth, bandHeight)
                                .adjusted(0, 0, request.shadowOffset, request.shadowOffset);
        if (!request.exclusion.isEmpty() && rect.intersects(request.exclusion))
            return false;
    }
    layout = {};
    layout.font = font;
    layout.compact = compact;
    for (int i = 0; i < entries.size(); ++i) {
        const QPoint cell = cells[i];
        const double x = left + m.bearing + (cell.x() == 1 ? widths[0] + request.margin : 0.0);
        layout.baselines.append(QPointF(x, top + offsets[cell.y()] + m.ascent));
    }
    layout.bounds = QRectF(left, top, blockWidth, offsets.last() + bandHeight);
    layout.valid = true;
    return true;
}

// The loops are nested the other way round from the chart information: at each size the compact
// form is tried before the type shrinks, so 23 points full is followed by 23 compact and then 22
// full. Readable size wins over the long labels here.
HudTextLayout layoutObjectStats(const HudTextLayoutRequest& request)
{
    HudTextLayout layout;
    // Needs a base font sized in pixels. A font sized in points reports -1, which rounds to a base
    // below the minimum, and the loop would not run at all.
    const int base = int(std::lround(request.baseFont.pixelSize() * 72.0 / 96.0));
    for (int points = base; points >= request.minimumPointSize; --points) {
        const QFont font = pixelFont(request.baseFont, points);
        for (const bool compact : { false, true }) {
            if (placeObjectStats(request, request.texts, font, compact, layout))
                return layout;
        }
    }
    return {};
}

// The value is widened before abs() because the lowest qint32 has no positive counterpart in 32
// bits. The sign is not counted, so -120 has three digits.
int digits(qint32 value)
{
    return int(QString::number(std::abs(qint64(value))).size());
}

} // namespace

void PreviewQuickHudLayer::paintHudText(QPainter* painter, const PreviewFrameState& state, const QSize& canvas,
    const vorlane::preview::GraphicsBackendDescription& graphics, const HudPaintStyle& style, HudLayoutCache& cache)
{
    if (vorlane::preview::hudPaintDiagnosticsEnabled()) {
        logHudPaint(u"overlay_enter"_s,
            u"state=%1 canvas=%2x%3 layer_flags=0x%4 show_timestamp=%5 show_debug=%6 show_object_stats=%7 "
            u"show_chart_info=%8 center_mode=%9 chart_title_len=%10 chart_artist_len=%11 chart_diff_len=%12 "
            u"chart_designer_len=%13 progress_stats=%14 %15"_s.arg(vorlane::preview::formatPointer(&state))
                .arg(canvas.width())
                .arg(canvas.height())
                .arg(QString::number(style.layerFlags, 16), flag(state.showTimestamp), flag(state.showDebugInfo),
                    flag(state.showObjectStatsHud), flag(state.showChartInfoHud))
                .arg(state.centerDisplayMode)
                .arg(state.chartTitle.size())
                .arg(state.chartArtist.size())
                .arg(state.chartDifficulty.size())
                .arg(state.chartDesigner.size())
                .arg(vorlane::preview::formatPointer(state.progressStatsCache.get()), painterDetail(painter)));
    }
    paintHudRuns(painter, layoutHudText(state, canvas, graphics, style.layerFlags, cache), style);
}

// A negative area draws the runs of every area. The plan is in logical units, so the painter's
// scale carries positions, font sizes and the shadow offset to pixels together.
void PreviewQuickHudLayer::paintHudRuns(QPainter* painter, const HudTextPlan& plan, const HudPaintStyle& style, int area)
{
    if (plan.runs.isEmpty())
        return;
    painter->save();
    painter->scale(plan.scale, plan.scale);
    for (const HudTextRun& run : plan.runs) {
        if (area < 0 || run.area == area)
            drawText(painter, run.tag, run.baseline, run.text, run.font, plan.shadowOffset, style);
    }
    painter->restore();
}

// Works out the pixel rectangle that one area's runs cover, shadow included. It returns an empty
// rectangle when the area has no text. The result must come from the same plan that is painted,
// because it uses that plan's scale and shadow offset.
QRect PreviewQuickHudLayer::hudTextBounds(const HudTextPlan& plan, int area)
{
    // A null rectangle is neutral in united(), so the first run sets the extent without pulling in
    // the origin.
    QRectF logical;
    for (const HudTextRun& run : plan.runs) {
        if (run.area != area || run.text.isEmpty())
            continue;
        // The glyph boxes hold every pixel the text covers; the shadow adds its offset.
        const QRectF ink = QFontMetricsF(run.font).boundingRect(run.text).translated(run.baseline);
        logical = logical.united(ink.adjusted(0, 0, plan.shadowOffset, plan.shadowOffset));
    }
    if (logical.isEmpty())
        return {};
    const QRectF pixels(logical.topLeft() * plan.scale, logical.bottomRight() * plan.scale);
    // toAlignedRect rounds outwards before the padding is added: a span from 10.4 to 50.2 becomes
    // 10 to 51 and then 8 to 53.
    return pixels.toAlignedRect().adjusted(
        -kTextBoundsPadding, -kTextBoundsPadding, kTextBoundsPadding, kTextBoundsPadding);
}

// Builds the plan without a painter. An empty plan comes back when the layer is masked out, when
// no HUD part is switched on or when the canvas is empty. The debug lines and the timestamp must
// be handled before the other parts, since blockBottom and the exclusion rectangle feed their
// requests.
HudTextPlan PreviewQuickHudLayer::layoutHudText(const PreviewFrameState& state, const QSize& canvas,
    const vorlane::preview::GraphicsBackendDescription& graphics, int layerFlags, HudLayoutCache& cache)
{
    HudTextPlan plan;
    const QString stateText = vorlane::preview::formatPointer(&state);
    if ((layerFlags & kTextLayerFlag) == 0) {
        logHudPaint(u"overlay_skip"_s,
            u"reason=hud_layer_disabled state=%1 layer_flags=0x%2"_s.arg(stateText, QString::number(layerFlags, 16)));
        return plan;
    }
    if (!state.showTimestamp && !state.showDebugInfo && !state.showObjectStatsHud && !state.showChartInfoHud) {
        logHudPaint(u"overlay_skip"_s, u"reason=all_hud_disabled state=%1"_s.arg(stateText));
        return plan;
    }
    // Has to come before the scale is computed: a zero side would make s zero and the divisions
    // below meaningless.
    if (canvas.isEmpty())
        return plan;

    // A 3840 x 2160 canvas gives s = 2 and a logical area of 1920 x 1080, so layouts are the same
    // at any resolution of one aspect ratio.
    const double s = std::min(canvas.width(), canvas.height()) / 1080.0;
    plan.scale = s;
    const QRectF logical(0.0, 0.0, canvas.width() / s, canvas.height() / s);
    // The shorter logical side is 1080, so u comes to about 1.055, the margin to about 19 and the
    // shadow to about 2.1 logical units.
    const double u = std::max(std::min(logical.width(), logical.height()) / 1024.0, 0.1);
    const double margin = std::max(18.0 * u, 2.0);
    const double shadow = std::max(2.0 * u, 1.0);
    plan.shadowOffset = shadow;
    const auto place = [&plan](const QString& tag, int area, const QPointF& baseline, const QString& text,
                           const QFont& font) { plan.runs.append({ tag, area, baseline, text, font }); };
    const int minimumPoints = std::max(int(std::lround(6.0 * u)), 1);
    const QRectF square = vorlane::preview::scene::layoutSquareRect(logical, state.layoutSquareScale);
    // The two side blocks need space beside the play square, so they are left out below 4:3. At a
    // logical height of 1080 the width must reach 1440.
    const bool wide = logical.width() >= std::round(logical.height() * 4.0 / 3.0);
    const QStringList& paths = state.hudFontPaths;

    double blockBottom = 0.0;
    bool debugDrawn = false;
    if (state.showDebugInfo) {
        logHudPaint(u"branch_enter"_s, u"branch=debug state=%1"_s.arg(stateText));
        const QFont font = areaFont(paths, kHudDebugArea, std::max(1, int(std::lround(13.0 * u))), 500);
        // The line grid comes from a fixed probe text: measured once per font and shadow.
        const QString probeKey = font.key() + u'|' + QString::number(shadow);
        if (cache.debugProbeKey != probeKey) {
            const LineMetrics m = measure(
                font, { u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ()/.:@+-"_s }, shadow);
            cache.debugProbeKey = probeKey;
            cache.debugProbeAscent = m.ascent;
            cache.debugProbeDescent = m.descent;
            cache.debugProbeStep = m.step;
        }
        LineMetrics probe;
        probe.ascent = cache.debugProbeAscent;
        probe.descent = cache.debugProbeDescent;
        probe.step = cache.debugProbeStep;
        const auto fps = [](double v) { return QString::number(v, 'f', 1); };
        // Values of zero or less stand for an unknown reading and are shown as text instead of a
        // misleading 0.0.
        const auto orNa = [](double v) { return v > 0.0 ? QString::number(v, 'f', 1) : u"na"_s; };
        QStringList lines {
            u"Renderer: %1  API: %2"_s.arg(graphics.hardwareRendering ? u"GPU"_s : u"CPU"_s,
                graphics.apiName.isEmpty() ? u"Unknown"_s : graphics.apiName),
            u"Device: %1"_s.arg(graphics.deviceKnown ? graphics.deviceName : u"Unknown"_s),
            u"Present: %1 FPS  max=%2ms  stut=%3"_s.arg(fps(state.presentFps), QString::number(state.presentMaxIntervalMs, 'f', 0))
                .arg(state.presentStutterCount),
            u"Tick: %1 FPS  max=%2ms  stut=%3"_s.arg(fps(state.tickFps), QString::number(state.tickMaxIntervalMs, 'f', 0))
                .arg(state.tickStutterCount),
            u"Req: %1 FPS  max=%2ms  stut=%3"_s
                .arg(fps(state.updateRequestFps), QString::number(state.updateRequestMaxIntervalMs, 'f', 0))
                .arg(state.updateRequestStutterCount),
            u"Count T/U/P: %1 / %2 / %3"_s.arg(state.tickSequence).arg(state.updateSequence).arg(state.presentCount),
            u"Pacing: %1 %2  Disp: %3"_s.arg(state.displayRefreshPacing ? u"display"_s : u"fixed"_s,
                orNa(state.pacingTargetFps), orNa(state.displayRefreshRate)),
        };
        if (state.stageBackgroundSource == 1) {
            const QString type
                = state.stageMediaType == 1 ? u"image"_s : (state.stageMediaType == 2 ? u"video"_s : u"none"_s);
            const QString decoder = state.stageMediaDecoder.trimmed();
            lines << u"Media: external/%1"_s.arg(type)
                  << u"Video: %1  Delta: %2 s"_s.arg(
                         u"%1 @ %2 FPS"_s.arg(state.stageMediaDecoding ? u"active"_s : u"idle"_s,
                             orNa(state.stageMediaFrameRate)),
                         QString::number(state.stageMediaDelta, 'f', 3))
                  << u"Decode: %1"_s.arg(decoder.isEmpty() ? u"None"_s : decoder)
                  << u"Age: %1 ms  AvgInt: %2  MaxInt: %3"_s.arg(
                         state.stageMediaFrameAgeMs < 0 ? u"na"_s : QString::number(state.stageMediaFrameAgeMs),
                         orNa(state.stageMediaFrameIntervalAvgMs), orNa(state.stageMediaFrameIntervalMaxMs))
                  << u"Stall: %1  Count: %2  MediaT: %3 s"_s
                         .arg(state.stageMediaStalled ? u"yes"_s : u"no"_s)
                         .arg(state.stageMediaStallsTotal)
                         .arg(state.stageMediaTime, 0, 'f', 3);
        }
        // The bearing is not cached with the grid, since it depends on the current strings. One
        // value is shared by all the lines so that their baselines start at the same x.
        const double b = leftBearing(font, lines);
        for (int j = 0; j < lines.size(); ++j) {
            const QPointF baseline(logical.left() + margin + b, logical.top() + margin + probe.ascent + j * probe.step);
            place(u"debug.%1"_s.arg(j), kHudDebugArea, baseline, lines.at(j), font);
        }
        // Lower edge of the last debug line with its shadow. The chart information starts one
        // margin below it. There are 7 lines, or 12 when the media block is shown.
        blockBottom
            = logical.top() + margin + probe.ascent + (lines.size() - 1) * probe.step + probe.descent + shadow;
        debugDrawn = true;
    }

    QRectF exclusion;
    if (state.showTimestamp) {
        logHudPaint(u"branch_enter"_s, u"branch=timestamp state=%1"_s.arg(stateText));
        const QString text = vorlane::preview::formatHudTimestamp(vorlane::preview::scene::hudSeconds(state));
        const QFont font = areaFont(paths, kHudTimestampArea, std::max(1, int(std::lround(26.4 * u))), 600);
        const QFontMetricsF fm(font);
        const QRectF bounds = fm.boundingRect(text);
        const LineMetrics m = measure(font, { text }, shadow);
        // The baseline is raised by the deeper of the measured descent and the font's box, and
        // again by the shadow, so nothing reaches into the bottom margin.
        const QPointF baseline(logical.left() + margin + std::max(-bounds.left(), 0.0),
            logical.bottom() - margin - std::max(m.descent, bounds.bottom() + 1.0) - shadow);
        place(u"timestamp"_s, kHudTimestampArea, baseline, text, font);
        // The reserved box is measured from a fixed string of wide digits and not from the current
        // time, so its size does not change as the clock runs. When the timestamp is off the
        // rectangle stays empty and the placers skip the test.
        exclusion = fm.boundingRect(u"-88:88:888"_s).translated(baseline).adjusted(0, 0, shadow, shadow);
    }

    if (state.showChartInfoHud && wide) {
        HudTextLayoutRequest request;
        request.canvas = logical;
        request.playSquare = square;
        request.exclusion = exclusion;
        request.startY = debugDrawn ? blockBottom + margin : logical.top() + margin;
        request.margin = margin;
        request.shadowOffset = shadow;
        request.minimumPointSize = minimumPoints;
        request.baseFont = areaFont(paths, kHudChartInfoArea, std::max(1, int(std::lround(26.4 * u))), 600);
        request.fontPath = paths.value(kHudChartInfoArea);
        request.texts = { state.chartTitle, state.chartArtist, state.chartDifficulty, state.chartDesigner };
        // The search may lay the texts out at many font sizes, so it runs again only when some
        // part of the request differs. An unsuccessful result is cached too and is not retried on
        // each frame.
        if (!cache.chartInfoCached || !(cache.chartInfoRequest == request)) {
            cache.chartInfo = layoutChartInfo(request);
            cache.chartInfoRequest = request;
            cache.chartInfoCached = true;
        }
        const HudTextLayout& layout = cache.chartInfo;
        if (layout.valid) {
            for (int j = 0; j < layout.lines.size(); ++j)
                place(u"chart_info.line%1"_s.arg(j), kHudChartInfoArea, layout.baselines.at(j), layout.lines.at(j),
                    layout.font);
        }
    }

    if (state.showObjectStatsHud && wide) {
        const vorlane::preview::scene::PreviewProgressStats& p = state.progressStats;
        struct Count {
            const char* label;
            qint32 judged;
            qint32 total;
        };
        const Count counts[] = { { "TAP", p.judgedTap, p.totalTap }, { "HLD", p.judgedHold, p.totalHold },
            { "SLD", p.judgedSlide, p.totalSlide }, { "TOH", p.judgedTouch, p.totalTouch },
            { "BRK", p.judgedBreak, p.totalBreak }, { "ALL", p.combo, p.totalNotes } };
        // Two parallel lists: the templates decide sizes and positions, the drawn strings hold the
        // real values. Entry j of one belongs to entry j of the other and to baseline j, so they
        // must be extended in step. Labels 0 and 2 stay blank until the layout says whether it is
        // compact.
        QStringList templates { u"FiNALE Rate:"_s, u"888.88 %"_s, u"DELUXE Rate:"_s, u"888.8888 %"_s };
        // Zero padding holds the rates at a fixed width: 98.5 becomes 098.50 and 99.1234 becomes
        // 099.1234.
        QStringList drawn { QString(), u"%1 %"_s.arg(QString::number(p.finaleRate, 'f', 2).rightJustified(6, u'0')),
            QString(), u"%1 %"_s.arg(QString::number(p.deluxeRate, 'f', 4).rightJustified(8, u'0')) };
        for (const Count& c : counts) {
            // Both numbers are given the digit count of the larger one: 7 of 120 is laid out as
            // 888/888. The request therefore stays equal while the counts rise, and the cached
            // layout is used until the number of digits changes.
            const QString eights(digits(std::max(c.judged, c.total)), u'8');
            templates << QString::fromLatin1(c.label) + u": "_s + eights + u'/' + eights;
            drawn << u"%1: %2/%3"_s.arg(QString::fromLatin1(c.label)).arg(c.judged).arg(c.total);
        }
        HudTextLayoutRequest request;
        request.canvas = logical;
        request.playSquare = square;
        request.exclusion = exclusion;
        request.margin = margin;
        request.shadowOffset = shadow;
        request.minimumPointSize = minimumPoints;
        request.baseFont = areaFont(paths, kHudObjectStatsArea, std::max(1, int(std::lround(22.0 * u))), 600);
        request.fontPath = paths.value(kHudObjectStatsArea);
        request.texts = templates;
        if (!cache.objectStatsCached || !(cache.objectStatsRequest == request)) {
            cache.objectStats = layoutObjectStats(request);
            cache.objectStatsRequest = request;
            cache.objectStatsCached = true;
        }
        const HudTextLayout& layout = cache.objectStats;
        if (layout.valid) {
            drawn[0] = layout.compact ? u"FiNALE"_s : u"FiNALE Rate:"_s;
            drawn[2] = layout.compact ? u"DELUXE"_s : u"DELUXE Rate:"_s;
            for (int j = 0; j < drawn.size() && j < layout.baselines.size(); ++j)
                place(u"object_stats.line%1"_s.arg(j), kHudObjectStatsArea, layout.baselines.at(j), drawn.at(j),
                    layout.font);
        }
    }
    return plan;
}
