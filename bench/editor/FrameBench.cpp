// Frame collection of the editor item: a 60-line view of a 2,000-line chart,
// full and overlay builds, and the cost of the message gateway for queries.
#include "EditorBenchSupport.h"

#include "editor/core/ScintillaQuick_core.h"
#include "editor/item/ScintillaQuick_item.h"
#include "editor/render/Render_frame_builder.h"

#include "Scintilla.h"

#include <benchmark/benchmark.h>

using namespace Scintilla::Internal;

namespace {

// Prepares an editor item with a long chart scrolled to its middle, which each benchmark builds
// anew outside its timed loop. Two of them collect frames from the item's core and differ in one
// flag, full against overlay; the other two ask for the caret position by two routes, so their
// difference is the price of the gateway. No window is involved, as the frames are built straight
// from the core.
struct Chart_editor {
    Chart_editor()
    {
        vorlane::bench::application();
        item.sends(SCI_SETTEXT, 0, vorlane::bench::chart_text(2000).constData());
        item.send(SCI_SETMARGINTYPEN, 0, SC_MARGIN_NUMBER);
        item.send(SCI_SETMARGINWIDTHN, 0, 40);
        // The height is asked of the editor and not assumed, so the item holds 60 lines whatever
        // font is in use.
        const int line_height = static_cast<int>(item.send(SCI_TEXTHEIGHT, 0));
        item.setSize(QSizeF(1280, 60 * line_height));
        item.send(SCI_SETFIRSTVISIBLELINE, 900);
        item.send(SCI_GOTOPOS, static_cast<Scintilla::uptr_t>(item.send(SCI_POSITIONFROMLINE, 920)));
        // A discarded first build takes the one-time work, such as laying out the visible lines,
        // out of the timings.
        Render_frame warm;
        build_render_frame(*item.core_adapter(), warm, true, true, false);
    }
    ScintillaQuick_item item;
};

void BM_frame_full_60_lines(benchmark::State& state)
{
    Chart_editor editor;
    Render_frame frame;
    for (auto _ : state) {
        build_render_frame(*editor.item.core_adapter(), frame, true, false, false);
        benchmark::DoNotOptimize(frame.lines.data());
    }
    // Taken from the last frame built, to show that the timed work covered the expected lines.
    state.counters["lines"] = static_cast<double>(frame.lines.size());
    state.counters["margin_texts"] = static_cast<double>(frame.margin_texts.size());
}

void BM_frame_overlay_60_lines(benchmark::State& state)
{
    Chart_editor editor;
    Render_frame frame;
    for (auto _ : state) {
        build_render_frame(*editor.item.core_adapter(), frame, false, false, false);
        benchmark::DoNotOptimize(frame.carets.data());
    }
    state.counters["carets"] = static_cast<double>(frame.carets.size());
}

void BM_query_through_gateway(benchmark::State& state)
{
    Chart_editor editor;
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.item.send(SCI_GETCURRENTPOS));
}

void BM_query_direct_wndproc(benchmark::State& state)
{
    Chart_editor editor;
    // Fetched once outside the loop, so that the call to WndProc is all that is timed.
    auto* core = editor.item.core_adapter();
    for (auto _ : state)
        benchmark::DoNotOptimize(core->WndProc(Scintilla::Message::GetCurrentPos, 0, 0));
}

} // namespace

BENCHMARK(BM_frame_full_60_lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_frame_overlay_60_lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_query_through_gateway);
BENCHMARK(BM_query_direct_wndproc);
