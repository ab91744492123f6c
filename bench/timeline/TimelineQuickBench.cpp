// The timeline's render-thread work: the six layers built from the scene of
// a 2,000-note chart, a frame with equal stamps, and the item following the
// playhead. Run on an X screen with OpenGL, e.g. `xvfb-run -a` with
// QT_QPA_PLATFORM=xcb; times are taken inside the paint-node update.
#include "TimelineBenchCharts.h"

#include "timeline/TimelineChartIndex.h"
#include "timeline/TimelineQuickStateBridge.h"
#include "timeline/TimelineSceneBuild.h"
#include "timeline/quick/TimelineQuickItem.h"
#include "timeline/quick/TimelineQuickLayerSet.h"
#include "timeline/quick/TimelineQuickTextureCache.h"

#include <benchmark/benchmark.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGGeometryNode>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace vorlane::timeline;

namespace {

QGuiApplication& application()
{
    // QGuiApplication keeps references to argc and argv for its whole life, so all three are
    // static rather than locals of the call.
    static int argc = 1;
    static char name[] = "vorlane_timeline_quick_bench";
    static char* argv[] = { name, nullptr };
    // Never torn down: the windows of the benchmarks stay to the process exit.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

void waitUntil(const std::function<bool()>& done)
{
    // The conditions waited for change only while Qt handles events, so the loop pumps them in
    // slices of up to 5 ms. After 10 seconds it returns in the same way as on success.
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

const QString& benchSkin()
{
    static const QString path = vorlane::bench::paintedBenchSkin();
    return path;
}

const vorlane::bench::BenchChart& chart2k()
{
    // Made on first use and then shared, so each benchmark here works on the same chart and the
    // cost of making it is paid once.
    static const vorlane::bench::BenchChart chart = vorlane::bench::communityChartNear(2000);
    return chart;
}

TimelineRenderState renderState2k()
{
    TimelineChartIndex index;
    index.update(chart2k().text, chart2k().timing, 0.0);
    return index.snapshot();
}

// Takes its own copy because it sorts. For an even count it returns the upper of the two middle
// values: {1, 2, 3, 4} gives index 2, the value 3. An empty list gives 0.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    // The clamp keeps the index inside the list at the top end: with 5 values and p = 1.0 the
    // product is 5, which becomes 4.
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// An item that runs the six layers on a given scene inside its paint-node update.
class LayerProbe : public QQuickItem {
public:
    // Without this flag Qt Quick never calls updatePaintNode for the item, and passes would stay
    // at 0.
    LayerProbe() { setFlag(ItemHasContents); }
    TimelineSceneState scene;
    // Qt Quick blocks the GUI thread while updatePaintNode runs, so these plain fields can be
    // written there and read by the benchmarks without a lock.
    double lastNs = 0.0;
    int passes = 0;
    int rebuilt = 0;
    int noteGeometryNodes = 0;

protected:
    // The node that survives from pass to pass. It carries the texture cache, so textures live as
    // long as the item's scene graph node, and one fixed slot per layer, so a replaced layer node
    // keeps its place in the drawing order.
    class Root : public QSGNode {
    public:
        Root()
        {
            for (QSGNode*& slot : layerSlots) {
                slot = new QSGNode;
                // With this flag the slot is deleted together with its parent, so Root needs no
                // destructor for it.
                slot->setFlag(OwnedByParent);
                appendChildNode(slot);
            }
        }
        std::array<QSGNode*, 6> layerSlots {};
        TimelineQuickTextureCache textures;
    };

    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        // Qt passes null on the first call and the node returned last time afterwards. Reusing it
        // is what lets layers and textures carry over, without which each pass would be a full
        // build.
        auto* root = old ? static_cast<Root*>(old) : new Root;
        root->textures.setWindow(window());
        root->textures.setSkinDirectory(scene.skinDirectory);
        // Starts after the texture cache has its window and skin directory, so the time covers the
        // six layer updates and their bookkeeping alone.
        QElapsedTimer timer;
        timer.start();
        QQuickWindow* win = window();
        TimelineQuickTextureCache* textures = &root->textures;
        int rebuilds = 0;
        for (int slot = 0; slot < SlotCount; ++slot) {
            // Null on the first pass. The cast of a null pointer gives null again, and the build
            // count before the update is then taken as 0.
            QSGNode* current = root->layerSlots[slot]->firstChild();
            const auto* layer = dynamic_cast<const TimelineQuickLayerRootNode*>(current);
            const quint64 before = layer != nullptr ? layer->builds : 0;
            QSGNode* next = layers.update(slot, current, scene, win, textures);
            const quint64 after = static_cast<const TimelineQuickLayerRootNode*>(next)->builds;
            // A node that was kept counts only the builds added in this pass, while a new node
            // counts all of its own. A kept node going from 3 builds to 4 adds 1, and so does a
            // new node that was built once.
            rebuilds += next == current ? int(after - before) : int(after);
            // A kept node already has the slot as its parent, and QSGNode does not accept a child
            // that has one, so only a different node is appended.
            if (next != current)
                root->layerSlots[slot]->appendChildNode(next);
        }
        // Read before the node count below, which is for the counters and must not add to the
        // measured time.
        lastNs = double(timer.nsecsElapsed());
        rebuilt = rebuilds;
        int geometry = 0;
        // Walks the subtree of slot 4 with an explicit stack and counts its geometry nodes, at any
        // depth.
        QList<QSGNode*> pending { root->layerSlots[4] };
        while (!pending.isEmpty()) {
            QSGNode* n = pending.takeLast();
            geometry += n->type() == QSGNode::GeometryNodeType ? 1 : 0;
            for (QSGNode* c = n->firstChild(); c; c = c->nextSibling())
                pending.append(c);
        }
        noteGeometryNodes = geometry;
        ++passes;
        return root;
    }

private:
    TimelineQuickLayerSet layers;
};

// Holds the window, the probe and the scene they draw. Members are initialised in the order they
// are declared, so app has to stay first.
struct LayerBench {
    QGuiApplication& app = application(); // before the window
    QQuickWindow window;
    LayerProbe probe;
    // The scene as first built. Benchmarks change the copy in probe.scene and read their starting
    // values from this one.
    TimelineSceneState scene;

    LayerBench()
    {
        TimelineSceneInput input;
        input.renderState = renderState2k();
        input.waveform = vorlane::bench::syntheticWaveform(std::max(1.0, input.renderState.contentEndSecond));
        // The floor of 1 second keeps the duration positive even if the chart has no content.
        input.durationSeconds = std::max(1.0, input.renderState.contentEndSecond);
        input.viewportSize = QSize(1600, 300);
        input.overscan = 1600;
        input.zoomScale = 1.0;
        input.skinDirectory = benchSkin();
        // Computed once the duration, viewport and zoom are filled in, since computeLayout takes
        // the input as it stands. Half the maximum scroll shows the middle of the chart, and the
        // result is kept from going below 0.
        input.scrollX = std::max(0, maxScroll(computeLayout(input)) / 2);
        input.revisions = { 1, 1, 1, 1, 1, 1, 1, 1 };
        scene = buildSceneState(input);
        window.resize(1600, 300);
        probe.setParentItem(window.contentItem());
        probe.setSize(QSizeF(1600, 300));
        probe.scene = scene;
        window.show();
        waitUntil([&] { return window.isExposed() && probe.passes > 0; });
    }
    // Asks for one repaint and waits until the pass counter has moved, because update() only
    // schedules the work. The value returned is what the probe timed within the pass, so event
    // handling and buffer swaps are left out.
    double pass()
    {
        const int before = probe.passes;
        probe.update();
        waitUntil([&] { return probe.passes > before; });
        return probe.lastNs;
    }
};

// Left to the process exit: its window must not outlive the application's teardown.
LayerBench& layerBench()
{
    static LayerBench* bench = new LayerBench;
    return *bench;
}

void BM_LayersRebuilt2k(benchmark::State& state)
{
    LayerBench& b = layerBench();
    // Starts above the 1s set by LayerBench and grows before each pass, so the stamps run from 11
    // to 210 over 200 iterations and differ from those of the pass before.
    quint64 revision = 10;
    for (auto _ : state) {
        ++revision;
        for (quint64& r : b.probe.scene.revisions)
            r = revision;
        // SetIterationTime expects seconds, and pass() returns nanoseconds.
        state.SetIterationTime(b.pass() / 1e9);
    }
    // The counters show the last pass, not a sum or a mean over the iterations.
    state.counters["rebuilt_layers"] = b.probe.rebuilt;
    state.counters["note_geometry_nodes"] = b.probe.noteGeometryNodes;
    state.counters["scene_notes"] = double(b.scene.notes.size());
}
BENCHMARK(BM_LayersRebuilt2k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_LayersEqualStamps2k(benchmark::State& state)
{
    LayerBench& b = layerBench();
    // One untimed pass brings the layers up to date with the present stamps, so the first timed
    // pass does not pay for it.
    b.pass();
    double scroll = b.scene.scrollX;
    for (auto _ : state) {
        scroll += 1.0;
        b.probe.scene.scrollX = scroll; // inside one bucket: transforms only
        state.SetIterationTime(b.pass() / 1e9);
    }
    state.counters["rebuilt_layers"] = b.probe.rebuilt;
}
// The fixed count also limits the scrolling: 500 iterations move the view by 500 pixels in all. A
// higher count would carry it further from the starting position.
BENCHMARK(BM_LayersEqualStamps2k)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

// The item bound to a bridge, following a playhead at 60 ticks per second.
void BM_FollowPlayhead(benchmark::State& state)
{
    // Called for its effect: the application has to exist before the window below is created.
    application();
    // Benchmark arguments are integers, so the zoom is given in tenths: 10 means 1.0 and 30 means
    // 3.0.
    const double zoom = state.range(0) / 10.0;
    // Declared before the window and the item, so it is destroyed after them and the item's
    // pointer to it stays valid throughout.
    TimelineQuickStateBridge bridge;
    bridge.setSkinDirectory(benchSkin());
    bridge.setTimelineSnapshot(renderState2k());
    // The playhead runs from 5 s to just under 35 s, so a duration of at least 40 s keeps it
    // inside the track even for a short chart.
    const double duration = std::max(40.0, bridge.renderState().contentEndSecond);
    bridge.setDurationSeconds(duration);
    bridge.setWaveformData(vorlane::bench::syntheticWaveform(duration));
    bridge.applyZoomScale(zoom);
    bridge.setPlaybackActive(true);
    QQuickWindow window;
    window.resize(1600, 300);
    TimelineQuickItem item;
    item.setSize(QSizeF(1600, 300));
    item.setParentItem(window.contentItem());
    item.setStateBridge(&bridge);
    window.show();
    waitUntil([&] { return item.ready(); });

    std::vector<double> between;
    std::vector<double> crossing;
    std::vector<double> guiNs;
    for (auto _ : state) {
        between.clear();
        crossing.clear();
        guiNs.clear();
        const double start = 5.0;
        // 1800 ticks, or 30 seconds of playback. Each tick waits for its paint pass rather than
        // for a clock, so the loop runs as fast as frames arrive.
        for (int tick = 0; tick < 30 * 60; ++tick) {
            const double second = start + tick / 60.0;
            // Both counts are taken before the playhead moves. Read later, they might already
            // include the pass that the move causes.
            const quint64 passes = item.paintPassCount();
            const quint64 rebuilds = item.layerRebuildCount();
            QElapsedTimer gui;
            gui.start();
            bridge.setPlayheadSecond(second, true);
            guiNs.push_back(double(gui.nsecsElapsed()));
            waitUntil([&] { return item.paintPassCount() > passes; });
            // Passes in which a layer was rebuilt go into their own list, so that these few
            // heavier frames do not blur the median and p99 of the ordinary ones.
            const double ms = double(item.lastPaintPassNs()) / 1e6;
            (item.layerRebuildCount() != rebuilds ? crossing : between).push_back(ms);
        }
    }
    state.counters["render_median_ms"] = median(between);
    state.counters["render_p99_ms"] = percentile(between, 0.99);
    // max_element returns the end iterator for an empty list, which must not be dereferenced,
    // hence the test.
    state.counters["crossing_max_ms"] = crossing.empty() ? 0.0 : *std::max_element(crossing.begin(), crossing.end());
    state.counters["crossings"] = double(crossing.size());
    state.counters["gui_tick_median_us"] = median(guiNs) / 1e3;
    state.counters["gui_tick_p99_us"] = percentile(guiNs, 0.99) / 1e3;
}
// One iteration is already a run of 1800 ticks. The time reported for it includes waiting for
// frames, so the counters carry the figures to compare.
BENCHMARK(BM_FollowPlayhead)->Arg(10)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
