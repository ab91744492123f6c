// The core's painting into a recording collector: a 60-line view of a
// 5,000-line chart, with and without text collection.
#include "EditorBenchSupport.h"

#include "editor/core/ScintillaQuick_core.h"
#include "editor/item/ScintillaQuick_item.h"
#include "editor/platform/Surface_impl.h"
#include "editor/render/Render_frame_builder.h"

#include "Scintilla.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>

using namespace Scintilla::Internal;

namespace {

// Keeps what it is told, as a collector that builds a frame would.
class Recording : public Render_collector {
public:
    // The flag goes back to the core through collects_content(), so one class serves both
    // benchmarks and the difference between them lies in what the core does with the answer.
    explicit Recording(bool collect)
        : collect(collect)
    {
    }
    bool collects_content() const override { return collect; }
    void begin_line(const Line_report&) override { ++lines; }
    // Copies the text into one string that keeps its capacity, so the cost of taking over a run is
    // included without an allocation each time. Just the latest text remains.
    void add_text_run(const Text_run_report& r) override { texts.assign(r.text); }
    void add_fill(const Background_report&) override { ++shapes; }
    void add_selection_fill(const Selection_report&) override { ++shapes; }
    void add_caret(const Caret_report&) override { ++shapes; }
    void add_indicator(const Indicator_report&) override { ++shapes; }
    void add_band(const Caret_line_report&) override { ++shapes; }
    void add_marker(const Margin_marker_report&) override { ++shapes; }
    void add_margin_text(const Margin_text_report& r) override { texts.assign(r.text); }
    // Fold texts and both kinds of annotation are accepted and dropped, so they do not show in the
    // shape count.
    void add_fold_text(const Fold_display_text_report&) override { }
    void add_eol_annotation(const Eol_annotation_report&) override { }
    void add_annotation(const Annotation_line_report&) override { }
    void add_whitespace_mark(const Whitespace_mark_report&) override { ++shapes; }
    void add_underline(const Underline_report&) override { ++shapes; }
    void add_indent_guide(const Indent_guide_report&) override { ++shapes; }
    void end_line() override { }
    bool collect;
    int lines = 0;
    // Grows over all passes and is never reset; it gives the optimizer a result it must keep and
    // is no count per frame.
    int shapes = 0;
    std::string texts;
};

void paint(benchmark::State& state, bool collect)
{
    vorlane::bench::application();
    ScintillaQuick_item item;
    item.sends(SCI_SETTEXT, 0, vorlane::bench::chart_text(5000).constData());
    item.send(SCI_SETMARGINTYPEN, 0, SC_MARGIN_NUMBER);
    item.send(SCI_SETMARGINWIDTHN, 0, 40);
    const int line_height = static_cast<int>(item.send(SCI_TEXTHEIGHT, 0));
    // Exactly 60 line heights, taken from the editor's own answer, so the font does not change the
    // number of lines painted.
    item.setSize(QSizeF(1280, 60 * line_height));
    item.send(SCI_SETFIRSTVISIBLELINE, 2500);
    item.send(SCI_SETFOCUS, 1);
    item.send(SCI_GOTOPOS, static_cast<Scintilla::uptr_t>(item.send(SCI_POSITIONFROMLINE, 2510)));
    // Done once before painting, since no window is there to polish the item.
    item.prepare_polish();
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Surface_impl surface;
    surface.InitPainter(1, &painter);
    // The surface still needs a painter for measuring, but drawing is switched off, so the time is
    // that of the core's walk through the view and of the reports.
    surface.set_painting_suppressed(true);
    Recording recording(collect);
    // An untimed pass first, so that the layout of the visible lines is not charged to the first
    // iteration.
    paint_view(*item.core_adapter(), surface, &recording);
    for (auto _ : state) {
        // Reset per pass, so that the counter after the loop tells the lines of one painting and
        // not of the whole run.
        recording.lines = 0;
        paint_view(*item.core_adapter(), surface, &recording);
        benchmark::DoNotOptimize(recording.shapes);
    }
    state.counters["lines"] = recording.lines;
}

void BM_paint_60_of_5000_collecting(benchmark::State& state)
{
    paint(state, true);
}

void BM_paint_60_of_5000_not_collecting(benchmark::State& state)
{
    paint(state, false);
}

} // namespace

BENCHMARK(BM_paint_60_of_5000_collecting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_paint_60_of_5000_not_collecting)->Unit(benchmark::kMicrosecond);
