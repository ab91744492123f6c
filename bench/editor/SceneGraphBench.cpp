// The scene-graph update of the editor's render frame in an offscreen window:
// a one-line scroll of a 60-line view, a full 60-line rebuild and a 30-line
// selection outline repaint. Only the update itself is timed, in thread CPU time.
#include "EditorBenchSupport.h"

#include "editor/core/ScintillaQuick_core.h"
#include "editor/item/ScintillaQuick_item.h"
#include "editor/render/Render_frame_builder.h"
#include "editor/render/Scene_graph_renderer.h"

#include "Scintilla.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Scintilla::Internal;

namespace {

// Feeds the frame held in state to update_scene_graph and notes how long that one call took, which
// keeps the rendering and readback around it out of the figure.
class Timed_item : public QQuickItem {
public:
    explicit Timed_item(QQuickItem* parent)
        : QQuickItem(parent)
    {
        // Without this flag Qt Quick does not call updatePaintNode, and last_ns would stay 0.
        setFlag(ItemHasContents, true);
    }
    Render_state state;
    qint64 last_ns = 0;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        const long long start = vorlane::bench::thread_cpu_ns();
        // Qt passes back the node returned last time, or null on the first update, so returning it
        // carries the nodes from one draw to the next.
        QSGNode* node = update_scene_graph(this, window(), old, state);
        last_ns = vorlane::bench::thread_cpu_ns() - start;
        return node;
    }
};

struct Scene {
    Scene()
    {
        vorlane::bench::application();
        editor.sends(SCI_SETTEXT, 0, vorlane::bench::chart_text(2000).constData());
        editor.send(SCI_SETMARGINTYPEN, 0, SC_MARGIN_NUMBER);
        editor.send(SCI_SETMARGINWIDTHN, 0, 40);
        // Read once the text and margins are set. With a line height of 17 the view becomes 60 *
        // 17 = 1020 pixels high.
        line_height = static_cast<int>(editor.send(SCI_TEXTHEIGHT, 0));
        size = QSizeF(1280, 60 * line_height);
        editor.setSize(size);
        window = std::make_unique<QQuickWindow>();
        window->resize(size.toSize());
        // The window owns the item through its content item, so this pointer must not be deleted
        // by hand.
        item = new Timed_item(window->contentItem());
        item->setSize(size);
        window->show();
        vorlane::bench::wait_exposed(*window);
    }
    // The editor is never placed in the window; it only supplies frames. They are returned by
    // value, so frames of two scroll positions can be held side by side.
    Render_frame frame_at(int first_line)
    {
        editor.send(SCI_SETFIRSTVISIBLELINE, static_cast<Scintilla::uptr_t>(first_line));
        Render_frame frame;
        build_render_frame(*editor.core_adapter(), frame, true, true, false);
        return frame;
    }
    // Returns seconds, the unit SetIterationTime takes: 250,000 ns become 0.00025.
    double draw(const Render_frame& frame, bool new_text = true)
    {
        item->state.size = size;
        item->state.frame = frame;
        // A caller passes false when the text is the same as in the last draw, as the selection
        // benchmark does, which changes only its fills.
        if (new_text)
            ++item->state.generation;
        // Marks the item dirty. Without it Qt could skip updatePaintNode and the time of an
        // earlier draw would be returned again.
        item->update();
        // Renders before it returns, so last_ns already belongs to this frame on the next line.
        window->grabWindow();
        return static_cast<double>(item->last_ns) / 1e9;
    }
    ScintillaQuick_item editor;
    std::unique_ptr<QQuickWindow> window;
    Timed_item* item = nullptr;
    QSizeF size;
    int line_height = 0;
};

void BM_scene_graph_one_line_scroll(benchmark::State& state)
{
    Scene scene;
    const Render_frame a = scene.frame_at(900);
    const Render_frame b = scene.frame_at(901);
    // Both positions are drawn once up front, so building the nodes from nothing and the first
    // layouts stay out of the count taken next.
    scene.draw(a);
    scene.draw(b);
    const std::uint64_t layouts = text_layouts_made();
    bool flip = false;
    for (auto _ : state) {
        state.SetIterationTime(scene.draw(flip ? a : b));
        flip = !flip;
    }
    state.counters["layouts_per_scroll"]
        = static_cast<double>(text_layouts_made() - layouts) / static_cast<double>(state.iterations());
}

void BM_scene_graph_full_rebuild_60_lines(benchmark::State& state)
{
    Scene scene;
    Render_frame frame = scene.frame_at(900);
    scene.draw(frame);
    int round = 0;
    for (auto _ : state) {
        // New text on every line: nothing can come from a cache.
        ++round;
        // Round 1 writes B, round 25 Z and round 26 A, so a run differs from the round before
        // while keeping its length. An empty run has no first character to replace.
        for (Render_line& line : frame.lines)
            for (Text_run& run : line.runs)
                if (!run.text.isEmpty())
                    run.text[0] = QChar(u'A' + round % 26);
        for (Margin_text_primitive& text : frame.margin_texts)
            text.text = QString::number(text.line + round);
        state.SetIterationTime(scene.draw(frame));
    }
}

void BM_scene_graph_selection_outline_30_lines(benchmark::State& state)
{
    Scene scene;
    Render_frame frame = scene.frame_at(900);
    // Thirty one-line rectangles from row 10 to row 39. Their widths cycle through 300, 340 and
    // 380, so the right edge steps at each line boundary.
    for (int i = 0; i < 30; ++i)
        frame.selection_fills.push_back(
            { QRectF(44, (10 + i) * scene.line_height, 300 + (i % 3) * 40, scene.line_height), QColor(0, 120, 255, 90),
                true, 1 });
    scene.draw(frame);
    int round = 0;
    for (auto _ : state) {
        // The selection grows by a pixel: the outline is traced and painted anew.
        ++round;
        // The width climbs from 301 to 349 and drops to 300 at round 50, so two rounds in a row
        // never share a shape.
        frame.selection_fills.back().rect.setWidth(300 + round % 50);
        state.SetIterationTime(scene.draw(frame, false));
    }
}

} // namespace

// Manual time makes the report use the value given to SetIterationTime; otherwise the whole
// grabWindow call would count.
BENCHMARK(BM_scene_graph_one_line_scroll)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_scene_graph_full_rebuild_60_lines)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_scene_graph_selection_outline_30_lines)->UseManualTime()->Unit(benchmark::kMicrosecond);
