#pragma once

#include "editor/render/Render_collector.h"
#include "editor/render/Render_frame.h"

#include <array>
#include <optional>

namespace Scintilla::Internal {

class ScintillaQuick_core;
class Surface;
class ViewStyle;

// Turns the painters' reports into a Render_frame. Fonts and colours are
// resolved once per style and build.
class Render_frame_builder : public Render_collector {
public:
    Render_frame_builder(Render_frame& target, bool collect_content, const ViewStyle& view_style);
    ~Render_frame_builder() override;

    bool collects_content() const override;
    void begin_line(const Line_report& report) override;
    void add_text_run(const Text_run_report& report) override;
    void add_fill(const Background_report& report) override;
    void add_selection_fill(const Selection_report& report) override;
    void add_caret(const Caret_report& report) override;
    void add_indicator(const Indicator_report& report) override;
    void add_band(const Caret_line_report& report) override;
    void add_marker(const Margin_marker_report& report) override;
    void add_margin_text(const Margin_text_report& report) override;
    void add_fold_text(const Fold_display_text_report& report) override;
    void add_eol_annotation(const Eol_annotation_report& report) override;
    void add_annotation(const Annotation_line_report& report) override;
    void add_whitespace_mark(const Whitespace_mark_report& report) override;
    void add_underline(const Underline_report& report) override;
    void add_indent_guide(const Indent_guide_report& report) override;
    void end_line() override;

    struct Style_entry {
        QColor fore;
        QColor back;
        QFont font;
    };
    // The style's colours and font (underline off); numbers are clamped to 0..255.
    const Style_entry& style(int number);

private:
    Render_frame* frame;
    bool collect_content;
    Render_line* current_line = nullptr;
    const ViewStyle* view_style;
    std::array<std::optional<Style_entry>, 256> style_cache;
};

// Paints the core's view into a fresh frame through a measuring-only surface
// and moves it into `out`. Keeps the core's scroll width in step with the
// widest line laid out (and pulls the view back when it shrinks).
void build_render_frame(
    ScintillaQuick_core& core, Render_frame& out, bool collect_content, bool style_visible_first, bool scrolling);

// Runs the core's text-area painting and, where the client area reaches the
// margins, its margin painting on `surface`, reporting to `collector` (null for
// none), with buffered drawing off and the caret reported whatever its blink phase.
void paint_view(ScintillaQuick_core& core, Surface& surface, Render_collector* collector);

// Forgets the widest line seen, so the next build fits the scroll width anew.
void reset_width_tracking(ScintillaQuick_core& core);

} // namespace Scintilla::Internal
