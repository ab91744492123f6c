/*
 * Checks the timeline's diagnostic log lines by comparing their text and arithmetic with figures
 * worked out by hand. The two window tests pass timestamps in as plain milliseconds, so nothing
 * waits on a real clock, but each call builds on the state left by the one before and their order
 * matters. The remaining tests measure a small scene graph, format a filled-in record, read a
 * setting from the environment and describe a scene built from a short chart. Expected strings are
 * mostly matched with their spaces and field order, so renaming, moving or rounding a field
 * differently fails here.
 */
#include "timeline/quick/TimelineQuickDiagnostics.h"

#include "timeline/TimelineChartIndex.h"
#include "timeline/TimelineSceneBuild.h"

#include "support/ScopedEnv.h"

#include <QSGGeometryNode>
#include <QSGFlatColorMaterial>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace vorlane::timeline;

namespace {

TEST(TimelineSceneRebuildWindow, FastRebuildsAreSummedPerSecondAndSlowOnesStandAlone)
{
    SceneRebuildWindow window;
    // Fast rebuilds write nothing at once.
    EXPECT_TRUE(window.record(10'000, 0.5, u"12"_s).isEmpty());
    EXPECT_TRUE(window.record(10'400, 0.25, u"12"_s).isEmpty());
    // A slow one right after: the open window's summary, then its own two lines.
    const QStringList slow = window.record(10'500, 3.0, u"13"_s);
    // The slow rebuild is left out of the summary: 0.5 + 0.25 gives 0.750 over two rebuilds. Its
    // own lines carry the running number, 3.
    ASSERT_EQ(slow.size(), 3);
    EXPECT_EQ(slow[0],
        u"action=scene_state_rebuild_summary window_start_ms=10000 rebuild_count=2 total_elapsed_ms=0.750 "
        u"max_elapsed_ms=0.500 last_lines=12"_s);
    EXPECT_EQ(slow[1], u"action=scene_state_rebuild_begin reason=current_scene_state count=3"_s);
    EXPECT_EQ(slow[2], u"action=scene_state_rebuild_end reason=current_scene_state count=3 elapsed_ms=3.000 lines=13"_s);

    // A fast rebuild more than a second after the window opened closes it first.
    EXPECT_TRUE(window.record(20'000, 0.5, u"14"_s).isEmpty());
    EXPECT_TRUE(window.record(20'999, 0.5, u"14"_s).isEmpty()) << "999 ms is still inside";
    // 21000 - 20000 is exactly 1000 ms, which already closes the window. The summary still counts
    // two, because the closing rebuild belongs to the next window.
    const QStringList next = window.record(21'000, 0.1, u"15"_s);
    ASSERT_EQ(next.size(), 1);
    EXPECT_TRUE(next[0].contains(u"window_start_ms=20000 rebuild_count=2 "_s)) << next[0].toStdString();
    // The rebuild that closed it opened the next one, written at the end.
    const QStringList last = window.close();
    ASSERT_EQ(last.size(), 1);
    EXPECT_TRUE(last[0].contains(u"window_start_ms=21000 rebuild_count=1 total_elapsed_ms=0.100"_s));
    EXPECT_TRUE(window.close().isEmpty());
    // The running count includes the slow rebuild and is not reset when a window closes: three
    // around 10 s, then 20000, 20999 and 21000.
    EXPECT_EQ(window.rebuildCount(), 6);

    // A slow rebuild that comes after a closing one in the same call writes one summary only.
    SceneRebuildWindow other;
    other.record(0, 0.5, u"1"_s);
    const QStringList both = other.record(5'000, 2.0, u"1"_s);
    ASSERT_EQ(both.size(), 3);
    EXPECT_TRUE(both[0].startsWith(u"action=scene_state_rebuild_summary"_s));
}

TEST(TimelinePaintPassStats, OneLinePerSecondOfPasses)
{
    PaintPassStats stats;
    EXPECT_TRUE(stats.record(1000, 2'000'000).isEmpty());
    EXPECT_TRUE(stats.record(1500, 4'000'000).isEmpty());
    EXPECT_TRUE(stats.record(1999, 1'000'000).isEmpty());
    // Durations go in as nanoseconds and come out as milliseconds. Unlike the rebuild window, the
    // pass that closes this one is counted in it: (2 + 4 + 1 + 1) / 4 = 2.000, over 2001 - 1000 =
    // 1001 ms.
    EXPECT_EQ(stats.record(2001, 1'000'000),
        u"action=update_paint_node_stats samples=4 avg_ms=2.000 max_ms=4.000 interval_ms=1001"_s);
    // The next pass starts a new window.
    EXPECT_TRUE(stats.record(2100, 500'000).isEmpty());
    // The interval runs from the pass at 2100, not from the close at 2001: 3200 - 2100 = 1100.
    EXPECT_EQ(stats.record(3200, 1'500'000),
        u"action=update_paint_node_stats samples=2 avg_ms=1.000 max_ms=1.500 interval_ms=1100"_s);
}

TEST(TimelineLeakGauge, TreeFiguresAndTheLine)
{
    QSGNode root;
    auto* geometryNode = new QSGGeometryNode;
    auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 6, 3, QSGGeometry::UnsignedIntType);
    geometryNode->setGeometry(geometry);
    geometryNode->setMaterial(new QSGFlatColorMaterial);
    // With these flags the node frees its geometry and material. Child nodes are owned by their
    // parent by default, so the whole tree goes when the root on the stack does.
    geometryNode->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    auto* plain = new QSGNode;
    plain->appendChildNode(geometryNode);
    root.appendChildNode(plain);
    const SceneTreeFigures figures = measureSceneTree(&root);
    EXPECT_EQ(figures.nodes, 3);
    // Six vertices of two 4-byte floats plus three 4-byte indices make 60 bytes. The index type
    // set above matters, as 16-bit indices would give 54.
    EXPECT_EQ(figures.geometryBytes, 6 * 8 + 3 * 4);
    EXPECT_EQ(measureSceneTree(nullptr).nodes, 0);

    LeakGaugeFigures f;
    f.transaction = 7;
    f.baselineBytes = 100 * 1048576;
    f.privateBytes = 101 * 1048576 + 2048;
    f.tree = { 40, 4096 };
    f.geometriesCreated = 90;
    f.textures = 12;
    f.holdAtlases = 2;
    f.rotatedTextures = 3;
    f.texturesCreated = 20;
    f.layers = { SceneTreeFigures { 2, 0 }, { 3, 1024 }, { 4, 2048 }, { 5, 0 }, { 6, 3072 }, { 7, 100 } };
    // The growth is 1 MiB + 2048 bytes, so 1026 KB, while the total in whole megabytes stays 101.
    // Sizes are cut down to whole units: the last layer's 100 bytes print as 0.
    EXPECT_EQ(formatLeakGaugeLine(f),
        u"txn=7 priv_present_mb=101 d_render_kb=1026 gpu_kb=-1 nodes=40 gbytes_kb=4 geom_create=90 tex=12 tex_hold=2 "
        u"tex_rot=3 tex_create=20 layer_nodes=2,3,4,5,6,7 layer_gkb=0,1,2,0,3,0"_s);
    // With no reading of private bytes, the growth prints as 0 instead of a large negative
    // difference from the baseline.
    f.privateBytes = -1;
    EXPECT_TRUE(formatLeakGaugeLine(f).startsWith(u"txn=7 priv_present_mb=-1 d_render_kb=0 "_s));
}

TEST(TimelineRenderMapSwitch, SamplePeriodFallsBackTo250)
{
    const struct {
        const char* value;
        int ms;
    } cases[] = { { nullptr, 250 }, { "0", 250 }, { "abc", 250 }, { "-5", 250 }, { " 40 ", 40 }, { "1000", 1000 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        vorlane::test::ScopedEnv env("VORLANE_PREVIEW_WAVEFORM_ALIGNMENT_DIAG_SAMPLE_MS",
            c.value ? std::optional<QByteArray>(c.value) : std::nullopt);
        EXPECT_EQ(renderMapSamplePeriodMs(), c.ms);
    }
}

TEST(TimelineRenderMap, StateAndSampleLinesOfAScene)
{
    TimelineChartIndex index;
    // At 60 beats a minute with quarter-note steps, the eight taps fall one second apart, from 0 s
    // to 7 s.
    index.update(u"(60){4}1,2,3,4,5,6,7,8,E"_s, vorlane::simai::SimaiTimingMetadata(), 0.0);
    TimelineSceneInput input;
    input.renderState = index.snapshot();
    input.viewportSize = QSize(400, 200);
    input.overscan = 400;
    input.zoomScale = 1.0;
    const TimelineSceneState scene = buildSceneState(input);
    ASSERT_FALSE(scene.gridLines.isEmpty());

    const struct {
        const char* name;
        double playhead;
        bool withWave;
    } cases[] = { { "no waveform", 1.0, false }, { "waveform, playhead inside", 1.0, true },
        { "waveform, playhead not a number", std::nan(""), true } };
    const auto wave = [] {
        // 80000 samples over 10 s, with the level changing every 4000 samples, or half a second.
        QList<float> samples(8000 * 10);
        for (qsizetype i = 0; i < samples.size(); ++i)
            samples[i] = (i / 4000) % 2 ? 0.5f : -0.25f;
        return vorlane::waveform::buildWaveformLevels(u"t.wav"_s, 1, 1, samples, 10.0);
    }();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderMapInput in { scene, input.renderState };
        in.waveform = c.withWave ? wave.get() : nullptr;
        in.rebuildCount = 3;
        in.playheadSecond = c.playhead;
        in.cursorSecond = 0.5;
        in.entrySecond = 1000.0;
        const QStringList lines = formatRenderMapLines(in);
        // Stops the test here on a wrong count, since the lines are read by index below.
        ASSERT_EQ(lines.size(), 4);
        const QString& state = lines[0];
        EXPECT_TRUE(state.startsWith(u"action=state rebuild_count=3 bucket=0 viewport=400x200 scroll=0.000 "_s))
            << state.toStdString();
        EXPECT_TRUE(state.contains(u" lines=%1 measure_lines=%2 "_s.arg(input.renderState.lines.size())
                                       .arg(input.renderState.measureSeconds.size())));
        if (!c.withWave) {
            EXPECT_TRUE(state.contains(u" wave=0 grid_view_first_sec="_s)) << "the sprite text follows";
        } else {
            EXPECT_TRUE(state.contains(u" wave=1 wave_duration=10.000000 wave_level=1 "_s)) << state.toStdString();
            // Checks both ways: the column is -1 for the playhead that is not a number, and must
            // not be -1 for the one at 1 s.
            EXPECT_EQ(state.contains(u" wave_playhead_col=-1 "_s), std::isnan(c.playhead));
            EXPECT_TRUE(state.contains(u" wave_near_peak_window_ms=250 "_s));
        }
        EXPECT_TRUE(state.contains(u" data_note_first_sec=0.000000 "_s)) << "the first tap plays at 0 s";
        EXPECT_TRUE(state.contains(u" data_note_first_line=1 "_s));
        EXPECT_TRUE(lines[2].startsWith(u"action=sample name=cursor sec=0.500000 "_s));
        EXPECT_TRUE(lines[2].endsWith(u" in_view=1"_s)) << lines[2].toStdString();
        EXPECT_TRUE(lines[3].endsWith(u" in_view=0"_s)) << "1000 s is far out of view";
        // Exact view x maps back to the same second.
        const qsizetype at = lines[2].indexOf(u"roundtrip_exact_delta_ms="_s);
        ASSERT_GE(at, 0);
        // 25 is the length of the key searched for above, so the number is read from just after
        // the equals sign up to the next space.
        EXPECT_LT(std::abs(lines[2].mid(at + 25).section(u' ', 0, 0).toDouble()), 0.001) << lines[2].toStdString();
    }
}

} // namespace
