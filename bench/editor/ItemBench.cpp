// The editor item in an offscreen window: a keystroke to its next frame, a
// page scroll and a caret blink (GUI-thread time of key handling, polish and
// the paint-node update), a key press to the end of its change batch, and the
// find model's replace all and find next over a megabyte.
#include "EditorBenchSupport.h"

#include "editor/item/ScintillaQuick_item.h"

#include "Scintilla.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Counts the CPU time an editor item spends on polish and on its paint node, and builds the frame
// benchmarks on that sum. Window_editor puts such an item into a real window; its frame() clears
// the sum, grabs the window and returns what the item added. A benchmark adds the CPU time of its
// own action and reports the total as manual time, which keeps the rendering of the grab out of
// the figure. The find and replace benchmarks use a plain item without a window.
class Timed_item : public ScintillaQuick_item {
public:
    using ScintillaQuick_item::ScintillaQuick_item;
    qint64 frame_ns = 0;

protected:
    void updatePolish() override
    {
        // Both readings are taken in one call and so on one thread, which matters because each
        // thread has its own CPU clock. The same holds for the paint-node update, which may run on
        // a render thread.
        const long long start = vorlane::bench::thread_cpu_ns();
        ScintillaQuick_item::updatePolish();
        frame_ns += vorlane::bench::thread_cpu_ns() - start;
    }
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override
    {
        const long long start = vorlane::bench::thread_cpu_ns();
        QSGNode* node = ScintillaQuick_item::updatePaintNode(old, data);
        frame_ns += vorlane::bench::thread_cpu_ns() - start;
        return node;
    }
};

struct Window_editor {
    // The order counts: the application before the window, and the window exposed before focus is
    // set and frames are drawn, so that the grabs use its lasting scene graph.
    Window_editor()
    {
        vorlane::bench::application();
        window = std::make_unique<QQuickWindow>();
        window->resize(1280, 800);
        item = new Timed_item(window->contentItem());
        item->setSize(QSizeF(1280, 800));
        item->sends(SCI_SETTEXT, 0, vorlane::bench::chart_text(2000).constData());
        item->set_line_number_margin(0, 16);
        window->show();
        vorlane::bench::wait_exposed(*window);
        item->forceActiveFocus();
        item->send(SCI_GOTOLINE, 1000);
        // Two frames are thrown away, so that first-time layout and node creation do not fall into
        // the first timed iteration.
        frame();
        frame();
    }
    // One frame; the time the item spent in polish and the paint-node update.
    double frame()
    {
        // Cleared first, so polish that ran between two grabs is not charged to this frame. The
        // result is in seconds, as SetIterationTime() expects: 250000 ns gives 0.00025.
        item->frame_ns = 0;
        window->grabWindow();
        return static_cast<double>(item->frame_ns) / 1e9;
    }
    std::unique_ptr<QQuickWindow> window;
    // Owned by the window's content item; valid as long as the window and never deleted here.
    Timed_item* item = nullptr;
};

void BM_keystroke_to_next_frame(benchmark::State& state)
{
    Window_editor e;
    int i = 0;
    for (auto _ : state) {
        const long long start = vorlane::bench::thread_cpu_ns();
        // Even turns type an a and odd turns erase it, so the document is back to its old length
        // after every pair and does not grow with the iteration count.
        const bool erase = i++ % 2 != 0;
        QKeyEvent key(QEvent::KeyPress, erase ? Qt::Key_Backspace : Qt::Key_A, Qt::NoModifier,
            erase ? QString() : QStringLiteral("a"));
        // Sent to the window, which passes it to the item with active focus; without
        // forceActiveFocus() in the constructor the key would not reach the editor.
        QCoreApplication::sendEvent(e.window.get(), &key);
        const double handled = static_cast<double>(vorlane::bench::thread_cpu_ns() - start) / 1e9;
        state.SetIterationTime(handled + e.frame());
    }
}

void BM_page_scroll(benchmark::State& state)
{
    Window_editor e;
    const int page = e.item->visibleLines();
    bool down = true;
    for (auto _ : state) {
        const long long start = vorlane::bench::thread_cpu_ns();
        e.item->scrollRow(down ? page : -page);
        const double scrolled = static_cast<double>(vorlane::bench::thread_cpu_ns() - start) / 1e9;
        state.SetIterationTime(scrolled + e.frame());
        down = !down;
    }
}

void BM_caret_blink(benchmark::State& state)
{
    Window_editor e;
    for (auto _ : state) {
        const long long start = vorlane::bench::thread_cpu_ns();
        e.item->request_caret_frame();
        const double requested = static_cast<double>(vorlane::bench::thread_cpu_ns() - start) / 1e9;
        state.SetIterationTime(requested + e.frame());
    }
}

void BM_key_press_to_end_of_batch(benchmark::State& state)
{
    Window_editor e;
    int i = 0;
    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, (i % 2) ? Qt::Key_Backspace : Qt::Key_B, Qt::NoModifier,
            (i % 2) ? QString() : QStringLiteral("b"));
        ++i;
        QCoreApplication::sendEvent(e.window.get(), &key);
        // Every 64th key draws a frame with the clock stopped, so pending updates are worked off
        // without counting. Here the library's own timer measures, and it covers the key handling
        // alone.
        if (i % 64 == 0) {
            state.PauseTiming();
            e.frame();
            state.ResumeTiming();
        }
    }
}

// Builds at least 1048576 bytes, with the matches packed at the front, one before each 16-byte
// filler, until all are placed. 10000 matches need roughly 210000 bytes and fit easily; a count
// too large for the megabyte would be cut short without notice.
QByteArray megabyte_with(int matches)
{
    QByteArray text;
    text.reserve(1 << 20);
    const QByteArray filler = "1,2,3,4,5,6,7,8,";
    int placed = 0;
    while (text.size() < (1 << 20)) {
        if (placed < matches) {
            text += "(120)";
            ++placed;
        }
        text += filler;
        // Breaks the line once a multiple of 80 has just been passed: with filler alone the first
        // break comes after 80 bytes. It follows a whole filler, so no match is split over two
        // lines.
        if (text.size() % 80 < 16)
            text += '\n';
    }
    return text;
}

void BM_replace_all_10000_in_a_megabyte(benchmark::State& state)
{
    vorlane::bench::application();
    ScintillaQuick_item item;
    const QByteArray text = megabyte_with(10000);
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        item.sends(SCI_SETTEXT, 0, text.constData());
        // Forgets the undo steps of loading the text, so that what can be undone later comes from
        // the replacement alone. The check after the loop depends on it.
        item.send(SCI_EMPTYUNDOBUFFER);
        item.setFindText(QStringLiteral("(120)"));
        item.setReplacementText(QStringLiteral("(180)"));
        state.ResumeTiming();
        replaced = item.replaceAll();
    }
    state.counters["replaced"] = replaced;
    item.send(SCI_UNDO);
    // 1 when a single undo left nothing more to undo, which means that all replacements formed one
    // undo step.
    state.counters["undone_in_one_step"] = item.send(SCI_CANUNDO) == 0 ? 1 : 0;
}

void BM_find_next_across_a_megabyte(benchmark::State& state)
{
    vorlane::bench::application();
    ScintillaQuick_item item;
    QByteArray text = megabyte_with(0);
    // The one match stands at the very end, so each search has to cross the whole text.
    text += "needle";
    item.sends(SCI_SETTEXT, 0, text.constData());
    item.setFindText(QStringLiteral("needle"));
    for (auto _ : state) {
        state.PauseTiming();
        // Back to the start with the clock stopped; otherwise the next search would begin at the
        // match just found.
        item.send(SCI_SETSEL, 0, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(item.findNext());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}

} // namespace

// Manual time makes the library use the values given to SetIterationTime() and not its own clock.
BENCHMARK(BM_keystroke_to_next_frame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_page_scroll)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_caret_blink)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_key_press_to_end_of_batch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_replace_all_10000_in_a_megabyte)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_find_next_across_a_megabyte)->Unit(benchmark::kMicrosecond);
