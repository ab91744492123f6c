/*
 * Turns the painter's typed reports into one flat list that tests can search by name.
 * `Painting_editor` owns an editor item and paints it on a surface with painting suppressed, while
 * `Recording_collector` appends a `Report` for each callback. The position in `reports` is the
 * paint order, which `index_of` exposes for before-and-after checks. The callbacks reuse a few
 * generic fields for different values, so a field can only be read together with `op`.
 */
#pragma once

#include "editor/core/ScintillaQuick_core.h"
#include "editor/item/ScintillaQuick_item.h"
#include "editor/platform/Surface_impl.h"
#include "editor/render/Render_frame_builder.h"

#include "Scintilla.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <string>
#include <vector>

namespace vorlane::test {

// One report, with the fields the tests look at.
struct Report {
    std::string op;
    // Stays -1 where the report names no line; an "indicator" keeps its indicator number here.
    int line = -1;
    // A "run" stores 1 here when its text was substituted, else 0.
    int sub = -1; // sub-line, annotation line or fold part
    int layer = -1;
    // Text direction for a "run", margin type for a "marker", visibility for an "eol".
    int kind = -1;
    int style = -1;
    // A "line" stores its visible line here and a "marker" its marker number.
    int flag = -1; // main, framed, blob, boxed ...
    Scintilla::Internal::Report_rect rect {};
    Scintilla::Internal::ColourRGBA colour { 0 };
    std::string text {};
};

// Records every report in order. `collecting` is what collects_content answers.
class Recording_collector : public Scintilla::Internal::Render_collector {
public:
    explicit Recording_collector(bool collecting_ = true)
        : collecting(collecting_)
    {
    }
    bool collects_content() const override
    {
        // Counting inside a const method is why the counter is mutable.
        ++asked;
        return collecting;
    }
    void begin_line(const Scintilla::Internal::Line_report& r) override
    {
        // The values are positional and follow the field order of `Report`; swapping two int
        // fields there would still compile and mix up the records.
        add({ "line", r.line, r.sub_line, -1, -1, -1, r.visible_line, r.rect });
    }
    void add_text_run(const Scintilla::Internal::Text_run_report& r) override
    {
        Report e { "run", -1, -1, -1, r.direction, r.style, r.blob };
        // A run comes as a left edge and a width: x 10 and width 25 give a right edge of 35.
        e.rect = { r.x, r.top, r.x + r.width, r.bottom };
        e.colour = r.fore;
        e.text = std::string(r.text);
        e.sub = r.substituted;
        add(e);
        last_run = r;
        last_run_text = e.text;
    }
    void add_fill(const Scintilla::Internal::Background_report& r) override
    {
        Report e { "fill", -1, -1, r.layer, r.kind, -1, -1, r.rect };
        e.colour = r.colour;
        add(e);
    }
    void add_selection_fill(const Scintilla::Internal::Selection_report& r) override
    {
        Report e { "selection", -1, -1, r.layer, -1, -1, r.main, r.rect };
        e.colour = r.colour;
        add(e);
    }
    void add_caret(const Scintilla::Internal::Caret_report& r) override
    {
        Report e { "caret", -1, -1, -1, -1, -1, r.main, r.rect };
        e.colour = r.colour;
        add(e);
    }
    void add_indicator(const Scintilla::Internal::Indicator_report& r) override
    {
        Report e { "indicator", r.indicator, -1, -1, -1, r.style, r.under, r.rect };
        e.colour = r.colour;
        add(e);
    }
    void add_band(const Scintilla::Internal::Caret_line_report& r) override
    {
        Report e { "band", -1, -1, r.layer, -1, -1, r.framed, r.rect };
        e.colour = r.colour;
        add(e);
    }
    void add_marker(const Scintilla::Internal::Margin_marker_report& r) override
    {
        Report e { "marker", r.line, r.fold_part, -1, r.margin_type, r.symbol, r.marker, r.rect };
        add(e);
    }
    void add_margin_text(const Scintilla::Internal::Margin_text_report& r) override
    {
        Report e { "number", r.line, r.sub_key, -1, -1, r.style, -1, r.rect };
        e.text = std::string(r.text);
        add(e);
    }
    void add_fold_text(const Scintilla::Internal::Fold_display_text_report& r) override
    {
        Report e { "fold", r.line, -1, -1, -1, r.style, r.boxed, r.rect };
        e.text = std::string(r.text);
        e.colour = r.fore;
        add(e);
    }
    void add_eol_annotation(const Scintilla::Internal::Eol_annotation_report& r) override
    {
        Report e { "eol", r.line, -1, -1, r.visibility, r.style, -1, r.rect };
        e.text = std::string(r.text);
        add(e);
    }
    void add_annotation(const Scintilla::Internal::Annotation_line_report& r) override
    {
        Report e { "annotation", r.line, r.annotation_line, -1, -1, r.style, r.boxed, r.rect };
        e.text = std::string(r.text);
        add(e);
    }
    void add_whitespace_mark(const Scintilla::Internal::Whitespace_mark_report& r) override
    {
        add({ "whitespace", -1, -1, -1, r.kind, -1, -1, r.rect });
    }
    void add_underline(const Scintilla::Internal::Underline_report& r) override
    {
        add({ "underline", -1, -1, -1, r.kind, -1, -1, r.rect });
    }
    void add_indent_guide(const Scintilla::Internal::Indent_guide_report& r) override
    {
        Report e { "guide", -1, -1, -1, -1, -1, r.highlight };
        // A guide has a single x, so its rectangle has no width.
        e.rect = { r.x, r.top, r.x, r.bottom };
        add(e);
    }
    // Carries no line number, so an "end" is matched to its line only by its place in `reports`.
    void end_line() override { add({ "end" }); }

    // Returns copies in report order, so the result outlives a temporary collector, as in
    // `editor.paint().of("run")`. It is empty when nothing matches.
    std::vector<Report> of(const std::string& op) const
    {
        std::vector<Report> found;
        std::copy_if(
            reports.begin(), reports.end(), std::back_inserter(found), [&](const Report& r) { return r.op == op; });
        return found;
    }
    std::size_t count(const std::string& op) const { return of(op).size(); }
    // Index of the first report of `op` at or after `from`, or npos.
    std::size_t index_of(const std::string& op, std::size_t from = 0) const
    {
        // A `from` past the end, npos included, skips the loop and gives npos, so one search can
        // start from the result of another.
        for (std::size_t i = from; i < reports.size(); ++i)
            if (reports[i].op == op)
                return i;
        return std::string::npos;
    }

    bool collecting;
    mutable int asked = 0;
    std::vector<Report> reports;
    Scintilla::Internal::Text_run_report last_run;
    // An owned copy of the text, independent of the storage that the text in `last_run` refers to.
    std::string last_run_text;

private:
    void add(Report e) { reports.push_back(std::move(e)); }
};

// A bare editor item of a given size whose core paints into a collector.
struct Painting_editor {
    explicit Painting_editor(QSizeF size = QSizeF(600, 200))
    {
        item.setSize(size);
        // Scintilla gives margin 1 a width by default; closing it keeps symbols out of the reports
        // unless a test opens it.
        item.send(SCI_SETMARGINWIDTHN, 1, 0);
    }
    void focus() { item.send(SCI_SETFOCUS, 1); }
    void set_text(const char* text) { item.sends(SCI_SETTEXT, 0, text); }
    // Paints the whole view once on a measuring-only surface.
    void paint(Scintilla::Internal::Render_collector* collector)
    {
        auto& core = *item.core_adapter();
        // The painter needs a device to work on, but one pixel is enough because nothing is to be
        // drawn.
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Scintilla::Internal::Surface_impl surface;
        surface.InitPainter(1, &painter);
        surface.set_painting_suppressed(true);
        // Called by hand ahead of `paint_view`, as the item sits in no window whose polish pass
        // would run.
        item.prepare_polish();
        Scintilla::Internal::paint_view(core, surface, collector);
    }
    Recording_collector paint(bool collecting = true)
    {
        Recording_collector recorder(collecting);
        // Picks the pointer overload: C++ ranks the conversion to a base pointer above the one
        // from pointer to bool, so this does not call itself.
        paint(&recorder);
        return recorder;
    }
    ScintillaQuick_item item;
};

} // namespace vorlane::test
