/*
 * Runs the editor's own text and margin painting without visible output and records what the
 * painters report as a Render_frame. build_render_frame prepares styling and wrapping, then
 * paint_view drives the painters, which call back into a Render_frame_builder that turns their
 * reports into primitives. Text runs belong to the line opened by begin_line and closed by
 * end_line; the other primitives go into flat lists of the frame. After painting, the scroll width
 * may be fitted to the widest line, and if that moves the view, the frame is built again.
 */
#include "editor/render/Render_frame_builder.h"

#include "editor/core/ScintillaQuick_core.h"
#include "editor/platform/Font_and_character_set.h"
#include "editor/platform/Surface_impl.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace Scintilla::Internal {

namespace {

QColor qcolour(ColourRGBA colour)
{
    return QColor(colour.GetRed(), colour.GetGreen(), colour.GetBlue(), colour.GetAlpha());
}

QRectF qrect(float left, float top, float right, float bottom)
{
    // Normalizing swaps reversed edges, so width and height are never negative: left 10 and right
    // 4 become x 4 with width 6.
    return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
}

QRectF qrect(const Report_rect& r)
{
    return qrect(r.left, r.top, r.right, r.bottom);
}

QString qtext(std::string_view text)
{
    // The size is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

Render_frame_builder::Render_frame_builder(Render_frame& target, bool collect, const ViewStyle& vs)
    : frame(&target)
    , collect_content(collect)
    , view_style(&vs)
{
}

Render_frame_builder::~Render_frame_builder() = default;

// Fills a cache slot on first use and returns a reference into the fixed array. Slots are never
// cleared or moved, so the reference holds for the builder's lifetime, but a later change to the
// ViewStyle does not reach a slot already filled.
const Render_frame_builder::Style_entry& Render_frame_builder::style(int number)
{
    // Out-of-range numbers share the end slots: -1 reads style 0 and 300 reads style 255.
    const auto index = static_cast<std::size_t>(std::clamp(number, 0, 255));
    std::optional<Style_entry>& entry = style_cache[index];
    if (!entry) {
        Style_entry filled;
        // A number past the end of the style table keeps the default entry, with invalid colours
        // and the default font, and that entry is cached too.
        if (index < view_style->styles.size()) {
            const Style& s = view_style->styles[index];
            filled.fore = qcolour(s.fore);
            filled.back = qcolour(s.back);
            if (const QFont* font = qfont_of(s.font.get()))
                filled.font = *font;
        }
        // Underlines travel as separate primitives through add_underline, so the font must not
        // draw its own as well.
        filled.font.setUnderline(false);
        entry = std::move(filled);
    }
    return *entry;
}

bool Render_frame_builder::collects_content() const
{
    return collect_content;
}

void Render_frame_builder::begin_line(const Line_report& report)
{
    Render_line line;
    line.line = report.line;
    line.sub_line = report.sub_line;
    line.display_line = report.visible_line;
    line.rect = qrect(report.rect);
    line.left = line.rect.left();
    line.top = line.rect.top();
    line.baseline = report.baseline;
    frame->lines.push_back(std::move(line));
    // The pointer is taken after push_back because growing the vector may move its lines. It stays
    // good until the next line is added, which replaces it.
    current_line = &frame->lines.back();
}

void Render_frame_builder::add_text_run(const Text_run_report& report)
{
    // Runs reported outside a begin_line and end_line pair have no line to join and are dropped.
    if (!current_line)
        return;
    const Style_entry& entry = style(report.style);
    Text_run run;
    run.text = qtext(report.text);
    run.x = report.x;
    run.baseline = report.baseline;
    run.width = report.width;
    run.top = report.top;
    run.bottom = report.bottom;
    // For plain text the three blob rectangles stay empty.
    if (report.blob) {
        run.box_rect = qrect(report.blob_text_rect);
        run.segment_rect = qrect(report.blob_segment_rect);
        run.inner_box_rect = qrect(report.blob_box_rect);
    }
    run.fore = qcolour(report.fore);
    if (!run.fore.isValid())
        run.fore = entry.fore;
    run.back = qcolour(report.blob_back);
    run.box = qcolour(report.blob_fore);
    run.font = entry.font;
    run.style = report.style;
    run.direction = report.direction;
    run.replaced = report.substituted != 0;
    run.boxed = report.blob != 0;
    current_line->runs.push_back(std::move(run));
}

void Render_frame_builder::add_fill(const Background_report& report)
{
    // The braces fill the primitive by position, so the values must follow the field order in
    // Render_frame.h. The same holds for the other add methods that push a braced list.
    frame->fills.push_back({ report.kind, qrect(report.rect), qcolour(report.colour), report.layer });
}

void Render_frame_builder::add_selection_fill(const Selection_report& report)
{
    frame->selection_fills.push_back({ qrect(report.rect), qcolour(report.colour), report.main != 0, report.layer });
}

void Render_frame_builder::add_caret(const Caret_report& report)
{
    frame->carets.push_back({ qrect(report.rect), qcolour(report.colour), report.main != 0 });
}

void Render_frame_builder::add_indicator(const Indicator_report& report)
{
    Indicator_primitive indicator;
    indicator.rect = qrect(report.rect);
    // Takes its horizontal extent from the indicator and its vertical extent from the text line,
    // so a style can be drawn against the full line height.
    indicator.line_rect = qrect(report.rect.left, report.line_top, report.rect.right, report.line_bottom);
    indicator.character_rect = qrect(report.character_rect);
    indicator.colour = qcolour(report.colour);
    indicator.stroke_width = report.stroke_width;
    indicator.fill_alpha = report.fill_alpha;
    indicator.outline_alpha = report.outline_alpha;
    indicator.indicator = report.indicator;
    indicator.style = report.style;
    indicator.under = report.under != 0;
    // The report carries the hover state in its spare field; a nonzero value means hovered.
    indicator.hover = report.spare != 0;
    frame->indicators.push_back(indicator);
}

void Render_frame_builder::add_band(const Caret_line_report& report)
{
    frame->bands.push_back({ qrect(report.rect), qcolour(report.colour), report.framed != 0, report.layer });
}

void Render_frame_builder::add_marker(const Margin_marker_report& report)
{
    Marker_primitive marker;
    marker.rect = qrect(report.rect);
    marker.marker = report.marker;
    marker.symbol = report.symbol;
    marker.fore = qcolour(report.fore);
    marker.back = qcolour(report.back);
    marker.back_selected = qcolour(report.back_selected);
    marker.line = report.line;
    marker.fold_part = report.fold_part;
    marker.stroke_width = report.stroke_width;
    marker.margin_type = report.margin_type;
    // Markers carry no style number of their own here, so they use the line number style's font.
    marker.font = style(StyleLineNumber).font;
    frame->markers.push_back(std::move(marker));
}

void Render_frame_builder::add_margin_text(const Margin_text_report& report)
{
    const Style_entry& entry = style(report.style);
    Margin_text_primitive text;
    text.text = qtext(report.text);
    text.x = report.origin_x;
    text.rect = qrect(report.rect);
    text.top = text.rect.top();
    text.baseline = report.baseline;
    // Margin text takes its colour from the style table, whereas fold texts and annotations below
    // use the colours in their reports.
    text.colour = entry.fore;
    text.font = entry.font;
    text.line = report.line;
    text.sub_key = report.sub_key;
    text.style = report.style;
    frame->margin_texts.push_back(std::move(text));
}

void Render_frame_builder::add_fold_text(const Fold_display_text_report& report)
{
    Fold_text_primitive text;
    text.text = qtext(report.text);
    text.rect = qrect(report.rect);
    // The text starts at the left edge of its rectangle, unlike annotations, whose reports give a
    // separate text position.
    text.x = text.rect.left();
    text.top = text.rect.top();
    text.baseline = report.baseline;
    text.fore = qcolour(report.fore);
    text.back = qcolour(report.back);
    text.font = style(report.style).font;
    text.line = report.line;
    text.style = report.style;
    text.display_style = report.boxed ? 2 : 0;
    frame->fold_texts.push_back(std::move(text));
}

void Render_frame_builder::add_eol_annotation(const Eol_annotation_report& report)
{
    Eol_annotation_primitive text;
    text.text = qtext(report.text);
    text.rect = qrect(report.rect);
    text.x = report.text_x;
    text.top = text.rect.top();
    text.baseline = report.baseline;
    text.fore = qcolour(report.fore);
    text.back = qcolour(report.back);
    text.font = style(report.style).font;
    text.line = report.line;
    text.style = report.style;
    text.visible_mode = report.visibility;
    frame->eol_annotations.push_back(std::move(text));
}

void Render_frame_builder::add_annotation(const Annotation_line_report& report)
{
    Annotation_primitive text;
    text.text = qtext(report.text);
    text.rect = qrect(report.rect);
    text.x = report.text_x;
    text.top = text.rect.top();
    text.baseline = report.baseline;
    text.fore = qcolour(report.fore);
    text.back = qcolour(report.back);
    text.font = style(report.style).font;
    text.line = report.line;
    text.annotation_line = report.annotation_line;
    text.style = report.style;
    text.boxed = report.boxed;
    frame->annotations.push_back(std::move(text));
}

void Render_frame_builder::add_whitespace_mark(const Whitespace_mark_report& report)
{
    frame->whitespace_marks.push_back({ qrect(report.rect), report.arrow_y, qcolour(report.colour), report.kind });
}

void Render_frame_builder::add_underline(const Underline_report& report)
{
    frame->underlines.push_back({ qrect(report.rect), qcolour(report.colour), report.kind });
}

void Render_frame_builder::add_indent_guide(const Indent_guide_report& report)
{
    frame->indent_guides.push_back(
        { report.x, report.top, report.bottom, qcolour(report.colour), report.highlight != 0 });
}

void Render_frame_builder::end_line()
{
    // Makes add_text_run ignore runs until the next begin_line.
    current_line = nullptr;
}

void reset_width_tracking(ScintillaQuick_core& core)
{
    // Both steps are needed to let the width shrink. With a scroll width of 900 and a widest line
    // of 500, the test 500 > 900 in build_render_frame fails, so the pending flag has to force the
    // refit.
    core.view.lineWidthMaxSeen = 0;
    core.width_refit_pending = true;
}

void paint_view(ScintillaQuick_core& core, Surface& surface, Render_collector* collector)
{
    const PRectangle client = core.GetClientRectangle();
    const bool buffered = core.view.bufferedDraw;
    // Buffered drawing and the caret state are changed just for this paint. The caret is put back
    // right after the text, buffered drawing after the margin.
    core.view.bufferedDraw = false;
    const bool caret_on = core.caret.on;
    core.caret.on = true;
    core.view.PaintText(&surface, core, core.vs, client, client, collector);
    core.caret.on = caret_on;

    const Point origin = core.GetVisibleOriginInMain();
    // Shifts the margin into the coordinates of the visible origin: a client area from 0 to 600
    // with an origin y of 20 gives a margin from -20 to 580.
    const PRectangle margin(0, client.top - origin.y, core.vs.fixedColumnWidth, client.bottom - origin.y);
    // The comparisons are strict, so areas that merely touch do not count. With a margin width of
    // 0 and a client area starting at 0, margin painting is skipped.
    if (client.right > 0 && client.left < core.vs.fixedColumnWidth && client.bottom > margin.top
        && client.top < margin.bottom) {
        core.marginView.PaintMargin(&surface, core.topLine, client, margin, core, core.vs, collector);
    }
    core.view.bufferedDraw = buffered;
}

void build_render_frame(
    ScintillaQuick_core& core, Render_frame& out, bool collect_content, bool style_visible_first, bool scrolling)
{
    // The frame is collected locally and moved out at the end, so `out` keeps its old content
    // while painting runs.
    Render_frame local;
    const PRectangle client = core.GetClientRectangle();
    // Without an owner or a client area of positive size, the caller gets an empty frame.
    if (!core.owner || client.Width() <= 0 || client.Height() <= 0) {
        out = std::move(local);
        return;
    }
    const PRectangle text_rect = core.GetTextRectangle();
    local.text_area = QRectF(text_rect.left, text_rect.top, text_rect.Width(), text_rect.Height());
    local.margin_area = QRectF(client.left, client.top, std::max(0.0, text_rect.left - client.left), client.Height());
    // Estimates the visible lines to avoid regrowth: height 600 with line height 20 gives 30 + 2 =
    // 32. The inner max prevents division by zero. More lines than this still fit, as the vector
    // grows.
    const std::size_t capacity
        = std::max<std::size_t>(1, static_cast<std::size_t>(client.Height() / std::max(1, core.vs.lineHeight)) + 2);
    local.lines.reserve(capacity);
    local.margin_texts.reserve(capacity);
    local.selection_fills.reserve(4);
    local.carets.reserve(4);

    // Restores the earlier flag value on every exit. Because it does not simply clear the flag,
    // the nested call below leaves it set until the outer build ends.
    struct Building {
        ScintillaQuick_core& core;
        bool was;
        ~Building() { core.building_frame = was; }
    } building { core, std::exchange(core.building_frame, true) };

    if (style_visible_first)
        core.StyleAreaBounded(core.GetClientDrawingRectangle(), scrolling);
    // Must precede the painting: the builder caches fonts and colours at first use, and the lines
    // are reported as they are wrapped at that moment.
    if (collect_content) {
        core.RefreshStyleData();
        core.WrapLines(Editor::WrapScope::wsVisible);
    }

    // One pixel is enough, since the painter just needs a device to measure text on. The image is
    // declared before the painter and so outlives it.
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    std::unique_ptr<Surface> surface = Surface::Allocate(core.technology);
    surface->InitPainter(1, &painter);
    surface->SetMode(core.CurrentSurfaceMode());
    if (auto* own = dynamic_cast<Surface_impl*>(surface.get()))
        own->set_painting_suppressed(true);

    bool rebuild = false;
    {
        Render_frame_builder builder(local, collect_content, core.vs);
        paint_view(core, *surface, &builder);

        // Widens the range when a line exceeds it; shrinking it takes a pending refit.
        if (core.horizontalScrollBarVisible && core.trackLineWidth
            && (core.width_refit_pending || core.view.lineWidthMaxSeen > core.scrollWidth)) {
            const bool was_pending = core.width_refit_pending;
            core.width_refit_pending = false;
            // The width never falls below the text area or 1: with a text width of 640, a widest
            // line of 500 gives 640 and one of 900 gives 900.
            core.scrollWidth = std::max(std::max(1, static_cast<int>(text_rect.Width())), core.view.lineWidthMaxSeen);
            core.SetScrollBars();
            // After a refit the view may sit beyond the new end. At offset 400 with a maximum of
            // 260 it moves to 260, and the frame just painted for 400 is out of date.
            if (was_pending && core.xOffset > core.horizontal_max) {
                core.xOffset = core.horizontal_max;
                core.SetHorizontalScrollPos();
                rebuild = true;
            }
        }
    }
    // The surface was given a pointer to the painter, so it goes first.
    surface.reset();
    painter.end();
    if (rebuild) {
        // The first frame is discarded and the second pass fills `out`. The refit flag was cleared
        // above, so unless it is set again during that pass, no third build follows. Styling is
        // not requested again, and content is collected whatever the caller passed.
        build_render_frame(core, out, true, false, scrolling);
        return;
    }
    out = std::move(local);
}

} // namespace Scintilla::Internal
