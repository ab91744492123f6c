/*
 * Drives TimelineQuickStateBridge through its setters and checks the stored value together with
 * what each call announces: which revision counters advance and how often the render, playhead and
 * zoom signals fire. The observe helper wraps a call and returns those differences as a Raised,
 * which the tests compare with the expected revision sets kNone, kContent and kView. Further tests
 * cover the helpers around the bridge: the choice of zoom preset, the keyed table of validation
 * markers, and the theme colours, which go through a palette shared by the whole process.
 */
#include "timeline/TimelineQuickStateBridge.h"
#include "timeline/TimelineThemeBridge.h"
#include "timeline/TimelineValidationMarkers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace vorlane::timeline;
using vorlane::runtime::ValidationMarker;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// What one call raised: revision deltas and signal counts.
struct Raised {
    TimelineBridgeRevisions delta {};
    int render = 0;
    int playhead = 0;
    int zoom = 0;
};

// The initialiser is positional, so its order has to follow the fields of TimelineBridgeRevisions:
// viewport, grid, waveform, header, notes, markers, view. The expected values in the tables below
// are written in that same order.
TimelineBridgeRevisions minus(const TimelineBridgeRevisions& a, const TimelineBridgeRevisions& b)
{
    return { a.viewport - b.viewport, a.grid - b.grid, a.waveform - b.waveform, a.header - b.header,
        a.notes - b.notes, a.markers - b.markers, a.view - b.view };
}

// Runs the call between two readings of the revisions. The spies are created inside, so signals
// from the test's earlier setup are not counted, and a bridge can be observed repeatedly with each
// result standing alone.
Raised observe(TimelineQuickStateBridge& bridge, const std::function<void()>& call)
{
    QSignalSpy render(&bridge, &TimelineQuickStateBridge::renderStateChanged);
    QSignalSpy playhead(&bridge, &TimelineQuickStateBridge::playheadChanged);
    QSignalSpy zoom(&bridge, &TimelineQuickStateBridge::zoomScaleChanged);
    const TimelineBridgeRevisions before = bridge.revisions();
    call();
    // Neither counter may go backwards, whatever the call does.
    for (const TimelineBridgeRevisions& now : { bridge.revisions() }) {
        EXPECT_GE(now.viewport, before.viewport);
        EXPECT_GE(now.view, before.view);
    }
    return { minus(bridge.revisions(), before), int(render.count()), int(playhead.count()), int(zoom.count()) };
}

constexpr TimelineBridgeRevisions kNone { 0, 0, 0, 0, 0, 0, 0 };
// A content change advances all counters but the viewport's; a new snapshot, a new duration and a
// zoom step all count as one.
constexpr TimelineBridgeRevisions kContent { 0, 1, 1, 1, 1, 1, 1 };
// Moving the playhead or the cursor advances the view counter alone, leaving grid, waveform and
// notes as they were.
constexpr TimelineBridgeRevisions kView { 0, 0, 0, 0, 0, 0, 1 };

// Gives the timeline a length without any notes, which is enough for the scroll and zoom tests to
// have a range to move in.
TimelineRenderState chartOfSeconds(double end)
{
    TimelineRenderState state;
    state.chartEndSecond = end;
    state.contentEndSecond = end;
    return state;
}

TEST(TimelineStateBridgeTest, StartsWithTheDocumentedValues)
{
    QFont font(QStringLiteral("DejaVu Sans"), 20);
    TimelineQuickStateBridge bridge(nullptr, font);
    // The point size passed in, 20, is replaced by 11.
    EXPECT_EQ(bridge.timelineFont().pointSize(), 11);
    // The same value as a default QSize, so an unset viewport can be told from a real one.
    EXPECT_EQ(bridge.viewportSize(), QSize(-1, -1));
    EXPECT_DOUBLE_EQ(bridge.zoomScale(), 0.5);
    EXPECT_EQ(bridge.zoomPresetValues().size(), 7);
    EXPECT_DOUBLE_EQ(bridge.waveformBrightness(), 0.5);
    EXPECT_DOUBLE_EQ(bridge.measureLineBrightness(), 1.0);
    // -1 stands for an unknown duration; zero and negative durations are folded to it as well.
    EXPECT_DOUBLE_EQ(bridge.durationSeconds(), -1.0);
    EXPECT_TRUE(bridge.followPreviewEnabled());
    EXPECT_TRUE(bridge.followProgressEnabled());
    EXPECT_FALSE(bridge.viewportLockEnabled());
    EXPECT_FALSE(bridge.timelineSyncEnabled());
    EXPECT_EQ(bridge.revisions(), (TimelineBridgeRevisions {}));
    EXPECT_EQ(bridge.zoomInWheelShortcuts(), QStringList { QStringLiteral("Ctrl+WheelUp") });
    EXPECT_TRUE(bridge.noteViewportRect().isNull());
    EXPECT_EQ(bridge.timelineTop(), 0);
}

TEST(TimelineStateBridgeTest, SettersRaiseExactlyTheirRevisionsAndSignals)
{
    // Each row starts from a new bridge, so "unchanged" means equal to the default: slide tracks
    // on, brightness 0.5, entry, playhead and cursor at 0. Input is folded before it is compared,
    // which is why a NaN entry (0) or a duration of -5 (-1, unknown) raises nothing. The follow
    // and lock switches ask for a render without advancing a revision, while timeline sync,
    // playback and wheel bindings do neither. A forced resume counts as a view change even when
    // nothing was suspended.
    const struct {
        const char* name;
        std::function<void(TimelineQuickStateBridge&)> call;
        TimelineBridgeRevisions revisions;
        int render;
        int playhead;
    } cases[] = {
        { "snapshot", [](auto& b) { b.setTimelineSnapshot(TimelineRenderState()); }, kContent, 1, 0 },
        { "waveform", [](auto& b) { b.setWaveformData(nullptr); }, kContent, 1, 0 },
        { "reset", [](auto& b) { b.resetTimeline(); }, kContent, 1, 0 },
        { "skin", [](auto& b) { b.setSkinDirectory(QStringLiteral(" /a/b/../c ")); }, { 0, 0, 0, 0, 1, 0, 0 }, 1, 0 },
        { "skin unchanged", [](auto& b) { b.setSkinDirectory(QString()); }, kNone, 0, 0 },
        { "slide tracks off", [](auto& b) { b.setShowSlideTracks(false); }, { 0, 0, 0, 0, 1, 0, 0 }, 1, 0 },
        { "slide tracks unchanged", [](auto& b) { b.setShowSlideTracks(true); }, kNone, 0, 0 },
        { "viewport", [](auto& b) { b.setViewportSize(QSize(800, 300)); }, { 1, 0, 0, 0, 0, 0, 0 }, 1, 0 },
        { "invalid viewport", [](auto& b) { b.setViewportSize(QSize()); }, kNone, 0, 0 },
        { "entry", [](auto& b) { b.setEntrySecond(3.0); }, { 0, 0, 0, 1, 0, 0, 0 }, 1, 0 },
        { "entry NaN is 0", [](auto& b) { b.setEntrySecond(kNaN); }, kNone, 0, 0 },
        { "playhead", [](auto& b) { b.setPlayheadSecond(2.0, false); }, kView, 1, 1 },
        { "playhead unchanged", [](auto& b) { b.setPlayheadSecond(0.0, false); }, kNone, 0, 0 },
        { "cursor", [](auto& b) { b.setCursorSeconds(-2.0, false); }, kView, 1, 0 },
        { "cursor NaN is 0", [](auto& b) { b.setCursorSeconds(kNaN, false); }, kNone, 0, 0 },
        { "duration", [](auto& b) { b.setDurationSeconds(60.0); }, kContent, 1, 0 },
        { "duration unknown again", [](auto& b) { b.setDurationSeconds(-5.0); }, kNone, 0, 0 },
        { "waveform brightness", [](auto& b) { b.setWaveformBrightness(5.0); }, { 0, 0, 1, 0, 0, 0, 0 }, 1, 0 },
        { "waveform brightness same", [](auto& b) { b.setWaveformBrightness(0.5); }, kNone, 0, 0 },
        { "measure brightness", [](auto& b) { b.setMeasureLineBrightness(0.0); }, { 0, 1, 0, 0, 0, 0, 0 }, 1, 0 },
        { "follow preview", [](auto& b) { b.setFollowPreviewEnabled(false); }, kNone, 1, 0 },
        { "viewport lock", [](auto& b) { b.setViewportLockEnabled(true); }, kNone, 1, 0 },
        { "follow progress", [](auto& b) { b.setFollowProgressEnabled(false); }, kNone, 1, 0 },
        { "timeline sync", [](auto& b) { b.setTimelineSyncEnabled(true); }, kNone, 0, 0 },
        { "suspend", [](auto& b) { b.suspendPlayheadForDrag(); }, kView, 1, 0 },
        { "resume without suspension", [](auto& b) { b.resumePlayheadAfterDrag(false); }, kNone, 0, 0 },
        { "forced resume", [](auto& b) { b.resumePlayheadAfterDrag(true); }, kView, 1, 0 },
        { "playback active", [](auto& b) { b.setPlaybackActive(true); }, kNone, 0, 0 },
        { "wheel bindings", [](auto& b) { b.setZoomWheelShortcuts({}, {}); }, kNone, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineQuickStateBridge bridge;
        // The bridge is built before observe takes its first reading, so construction adds nothing
        // to the result.
        const Raised raised = observe(bridge, [&] { c.call(bridge); });
        EXPECT_EQ(raised.delta, c.revisions);
        EXPECT_EQ(raised.render, c.render);
        EXPECT_EQ(raised.playhead, c.playhead);
    }
}

TEST(TimelineStateBridgeTest, PlayheadDurationAndCursorFoldTheirInput)
{
    TimelineQuickStateBridge bridge;
    bridge.setDurationSeconds(10.0);
    QSignalSpy playhead(&bridge, &TimelineQuickStateBridge::playheadChanged);
    // Past the known duration of 10 the playhead stops at 10, and the signal carries the clamped
    // value rather than the 12 requested.
    bridge.setPlayheadSecond(12.0, false);
    EXPECT_DOUBLE_EQ(bridge.playheadSecond(), 10.0);
    ASSERT_EQ(playhead.count(), 1);
    EXPECT_DOUBLE_EQ(playhead.at(0).at(0).toDouble(), 10.0);

    bridge.setPlayheadSecond(-3.0, false);
    EXPECT_DOUBLE_EQ(bridge.playheadSecond(), 0.0);

    // With the duration unknown again there is no upper bound, so the same request for 12 is now
    // kept.
    bridge.setDurationSeconds(0.0);
    EXPECT_DOUBLE_EQ(bridge.durationSeconds(), -1.0);
    bridge.setPlayheadSecond(12.0, false);
    EXPECT_DOUBLE_EQ(bridge.playheadSecond(), 12.0);

    // Shrinking below the playhead clamps it with one signal.
    playhead.clear();
    // The playhead drops from 12 to 8 within the duration change itself: the view counter advances
    // once as part of kContent, not a second time for the clamp.
    const Raised shrink = observe(bridge, [&] { bridge.setDurationSeconds(8.0); });
    EXPECT_DOUBLE_EQ(bridge.playheadSecond(), 8.0);
    EXPECT_EQ(shrink.playhead, 1);
    EXPECT_EQ(shrink.delta, kContent);

    // Unlike the playhead, the cursor may be negative; a value that is not finite becomes 0.
    bridge.setCursorSeconds(-2.0, false);
    EXPECT_DOUBLE_EQ(bridge.cursorSeconds(), -2.0);
    bridge.setCursorSeconds(kInf, false);
    EXPECT_DOUBLE_EQ(bridge.cursorSeconds(), 0.0);
}

TEST(TimelineStateBridgeTest, SwitchingTheSnapshotMovesPlayheadCursorAndEntryTogether)
{
    TimelineQuickStateBridge bridge;
    // The last argument is the duration. With -1 the requested 5.0 is not taken over and all three
    // positions read 0, unlike setPlayheadSecond, which accepts any non-negative second while the
    // duration is unknown.
    Raised raised = observe(bridge, [&] { bridge.switchTimelineSnapshot(chartOfSeconds(20.0), 5.0, -1.0); });
    EXPECT_DOUBLE_EQ(bridge.playheadSecond(), 0.0);
    EXPECT_DOUBLE_EQ(bridge.cursorSeconds(), 0.0);
    EXPECT_DOUBLE_EQ(bridge.entrySecond(), 0.0);
    EXPECT_DOUBLE_EQ(bridge.durationSeconds(), -1.0);
    // The playhead was already at 0, so its signal stays silent although the content changed.
    EXPECT_EQ(raised.playhead, 0);
    EXPECT_EQ(raised.delta, kContent);

    // A known duration of 30 lets 5.0 through to playhead, cursor and entry. The playhead moves
    // from 0 to 5 and signals once.
    raised = observe(bridge, [&] { bridge.switchTimelineSnapshot(chartOfSeconds(20.0), 5.0, 30.0); });
    EXPECT_DOUBLE_EQ(bridge.playheadSecond(), 5.0);
    EXPECT_DOUBLE_EQ(bridge.cursorSeconds(), 5.0);
    EXPECT_DOUBLE_EQ(bridge.entrySecond(), 5.0);
    EXPECT_DOUBLE_EQ(bridge.durationSeconds(), 30.0);
    EXPECT_EQ(raised.playhead, 1);
    // The chart's own end stays at 20 and is not stretched to the duration of 30.
    EXPECT_DOUBLE_EQ(bridge.chartEndSecond(), 20.0);
}

TEST(TimelineStateBridgeTest, PresentationLeadCountsOnlyWhilePlaying)
{
    TimelineQuickStateBridge bridge;
    QSignalSpy tick(&bridge, &TimelineQuickStateBridge::renderCadenceTick);
    // A lead set while stopped is remembered but reads as 0 until playback starts.
    bridge.setPresentationLead(0.02);
    EXPECT_DOUBLE_EQ(bridge.presentationLead(), 0.0);
    bridge.setPlaybackActive(true);
    EXPECT_DOUBLE_EQ(bridge.presentationLead(), 0.02);
    // Stopping discards the lead, so the next start begins at 0 instead of the old 0.02.
    bridge.setPlaybackActive(false);
    bridge.setPlaybackActive(true);
    EXPECT_DOUBLE_EQ(bridge.presentationLead(), 0.0);
    // Negative and NaN leads count as 0, checked while playing, when a stored lead would be
    // visible.
    bridge.setPresentationLead(-1.0);
    bridge.setPresentationLead(kNaN);
    EXPECT_DOUBLE_EQ(bridge.presentationLead(), 0.0);
    EXPECT_EQ(tick.count(), 3);
}

TEST(TimelineStateBridgeTest, ViewportSidesBelowTwoBecomeOne)
{
    TimelineQuickStateBridge bridge;
    // A side of 0 is raised to 1 while the other side is kept. A default QSize is different: the
    // setter table above shows it being ignored.
    bridge.setViewportSize(QSize(0, 300));
    EXPECT_EQ(bridge.viewportSize(), QSize(1, 300));
    bridge.setViewportSize(QSize(-4, 300));
    EXPECT_EQ(bridge.viewportSize(), QSize(1, 300));
    // A layout made before any viewport is for 1 x 1.
    TimelineQuickStateBridge fresh;
    fresh.setTimelineSnapshot(TimelineRenderState());
    // The note area begins 32 from the left and 36 from the top. A 1 x 1 viewport is smaller than
    // those margins, so width and height stop at 0 instead of going negative.
    EXPECT_EQ(fresh.noteViewportRect(), QRectF(32, 36, 0, 0));
    EXPECT_EQ(fresh.timelineTop(), 36);
}

TEST(TimelineStateBridgeTest, NearestZoomPresetPrefersTheCurrentOneOnTies)
{
    const QList<double> presets { 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0 };
    // 0.625 lies 0.125 from both 0.5 and 0.75: index 1 or 2 is kept when it is current, while from
    // index 0 the lower of the two wins. A scale that is zero, negative or not finite keeps the
    // current index, clamped into the list, so 9 becomes 6. Scales outside the presets go to the
    // nearest end.
    const struct {
        int current;
        double scale;
        int expected;
    } cases[] = {
        { 1, 0.6, 1 }, { 1, 0.7, 2 }, { 1, 0.625, 1 }, { 2, 0.625, 2 }, { 0, 0.625, 1 }, { 1, 0.0, 1 },
        { 1, -2.0, 1 }, { 1, kNaN, 1 }, { 1, kInf, 1 }, { 9, kNaN, 6 }, { 3, 100.0, 6 }, { 3, 0.01, 0 },
        { 6, 1.25, 3 }, // 1.0 and 1.5 tie: the lower index
    };
    for (const auto& c : cases)
        EXPECT_EQ(nearestZoomPresetIndex(presets, c.current, c.scale), c.expected) << c.current << ' ' << c.scale;
    // With no presets there is no index to keep, and the answer is 0.
    EXPECT_EQ(nearestZoomPresetIndex({}, 3, 1.0), 0);
}

TEST(TimelineStateBridgeTest, ZoomStepsCycleAndKeepTheCentreSecond)
{
    TimelineQuickStateBridge bridge;
    // Viewport and chart come first: without them there is no scroll range, and centring on a
    // second could not move the view.
    bridge.setViewportSize(QSize(800, 300));
    bridge.setTimelineSnapshot(chartOfSeconds(120.0));
    ASSERT_TRUE(bridge.centerViewOnSecond(30.0));
    EXPECT_NEAR(bridge.viewCenterSecond(), 30.0, 1e-6);

    // From the default 0.5 the next preset is 0.75. The zoom rescales the content, so all content
    // counters advance, yet a single render is requested.
    Raised raised = observe(bridge, [&] { bridge.stepZoomIn(); });
    EXPECT_DOUBLE_EQ(bridge.zoomScale(), 0.75);
    EXPECT_EQ(raised.delta, kContent);
    EXPECT_EQ(raised.zoom, 1);
    EXPECT_EQ(raised.render, 1);
    EXPECT_NEAR(bridge.viewCenterSecond(), 30.0, 0.01);

    // The nearest preset to 0.7 is 0.75, which is already active, and NaN keeps the current one;
    // neither asks for a render.
    raised = observe(bridge, [&] { bridge.applyZoomPreset(0.7); });
    EXPECT_EQ(raised.render, 0);
    raised = observe(bridge, [&] { bridge.applyZoomPreset(kNaN); });
    EXPECT_EQ(raised.render, 0);

    bridge.applyZoomPreset(3.0);
    EXPECT_NEAR(bridge.viewCenterSecond(), 30.0, 0.01);
    // Stepping stops at the last preset, whereas cycling wraps from 3.0 round to 0.25.
    raised = observe(bridge, [&] { bridge.stepZoomIn(); });
    EXPECT_EQ(raised.render, 0);
    EXPECT_EQ(raised.delta, kNone);
    // The second passed in becomes the new centre, so the view moves from 30 to 10 along with the
    // zoom.
    bridge.cycleZoomPresetAround(10.0);
    EXPECT_DOUBLE_EQ(bridge.zoomScale(), 0.25);
    EXPECT_NEAR(bridge.viewCenterSecond(), 10.0, 0.01);
    raised = observe(bridge, [&] { bridge.stepZoomOut(); });
    EXPECT_EQ(raised.render, 0);
    bridge.cycleZoomPresetAround(10.0);
    EXPECT_DOUBLE_EQ(bridge.zoomScale(), 0.5);

    // Settings apply without recentring: the scroll is only clamped.
    const double scroll = bridge.horizontalScrollValue();
    // The scroll value stays the same in pixels, so the second at the centre may change, unlike
    // with the preset calls above.
    bridge.applyZoomScale(1.0);
    EXPECT_DOUBLE_EQ(bridge.zoomScale(), 1.0);
    EXPECT_DOUBLE_EQ(bridge.horizontalScrollValue(), scroll);
    // Ten steps down from index 3 would leave the list; the index is clamped to 0, which is 0.25.
    bridge.stepZoomPresetAround(-10, 0.0);
    EXPECT_DOUBLE_EQ(bridge.zoomScale(), 0.25);
}

TEST(TimelineStateBridgeTest, ScrollIsClampedWithoutRevisions)
{
    TimelineQuickStateBridge bridge;
    bridge.setViewportSize(QSize(800, 300));
    bridge.setTimelineSnapshot(chartOfSeconds(60.0));
    const double max = maxScroll(bridge.layoutMetrics());
    // With no range to scroll, both clamps below would give 0 and prove nothing.
    ASSERT_GT(max, 0.0);
    // Scrolling asks for a render but advances no revision, because the content itself has not
    // changed.
    Raised raised = observe(bridge, [&] { bridge.setHorizontalScrollValue(1e9); });
    EXPECT_DOUBLE_EQ(bridge.horizontalScrollValue(), max);
    EXPECT_EQ(raised.delta, kNone);
    EXPECT_EQ(raised.render, 1);
    bridge.setHorizontalScrollValue(-10.0);
    EXPECT_DOUBLE_EQ(bridge.horizontalScrollValue(), 0.0);
    // NaN is dropped before the clamp, so the scroll stays where it was.
    raised = observe(bridge, [&] { bridge.setHorizontalScrollValue(kNaN); });
    EXPECT_EQ(raised.render, 0);

    // Centring at the start is held by the clamp; second 0 sits at the centre anyway.
    EXPECT_FALSE(bridge.centerViewOnSecond(0.0));
    EXPECT_NEAR(bridge.viewCenterSecond(), 0.0, 1e-9);
    // Moving the playhead and centring on it in one call raises the view counter once, with no
    // extra revision for the scroll.
    const Raised centred = observe(bridge, [&] { bridge.setPlayheadSecond(20.0, true); });
    EXPECT_EQ(centred.delta, kView);
    EXPECT_NEAR(bridge.viewCenterSecond(), 20.0, 0.01);
    // The view is already centred on the playhead, so even a direct request changes nothing and
    // asks for no render.
    const Raised again = observe(bridge, [&] { bridge.recenterOnPlayhead(true); });
    EXPECT_EQ(again.render, 0);
    // 800 x 300 less the margins of 32 and 36 leaves 768 x 264.
    EXPECT_EQ(bridge.noteViewportRect(), QRectF(32, 36, 768, 264));
}

TEST(TimelineStateBridgeTest, WheelBindingsAreNormalisedWithDefaults)
{
    TimelineQuickStateBridge bridge;
    // Duplicates and empty entries are dropped from the first list. The second has no usable entry
    // left, so it falls back to its default instead of leaving zoom-out without a binding.
    bridge.setZoomWheelShortcuts({ QStringLiteral("Shift+WheelUp"), QStringLiteral("Shift+WheelUp"), QString() },
        { QStringLiteral("nonsense+++") });
    EXPECT_EQ(bridge.zoomInWheelShortcuts(), QStringList { QStringLiteral("Shift+WheelUp") });
    EXPECT_EQ(bridge.zoomOutWheelShortcuts(), QStringList { QStringLiteral("Ctrl+WheelDown") });
}

ValidationMarker finding(int kind, double second, int line, int column, int severity = 0)
{
    ValidationMarker marker;
    marker.kind = kind;
    marker.time = second;
    marker.line = line;
    marker.column = column;
    marker.severity = severity;
    return marker;
}

TEST(TimelineStateBridgeTest, MarkersAreKeyedAndDeduplicated)
{
    // The line fills the upper 32 bits and the column the lower ones. A negative line counts as 0,
    // so it cannot spill into the key: (-3, 7) gives 7, and (2, 5) gives 8589934597.
    EXPECT_EQ(validationMarkerKey(-3, 7), quint64(7));
    EXPECT_EQ(validationMarkerKey(2, 5), (quint64(2) << 32) | 5);

    // Kinds 2 and 3 give untimed points, which collapse into one per note and keep the first
    // second, 1.0 here. Kinds 0 and 4 are timed: 10.0 and 10.5 stay apart, while seconds 0.0000005
    // apart merge. A timed and an untimed point never merge, even at the same second.
    const struct {
        const char* name;
        QList<ValidationMarker> markers;
        QList<ValidationMarkerPoint> entries; // of the key (4, 2)
    } cases[] = {
        { "overlap and tap on slide", { finding(3, 1.0, 4, 2), finding(2, 1.5, 4, 2) }, { { 1.0, false } } },
        { "two multi touch seconds", { finding(4, 10.0, 4, 2), finding(4, 10.5, 4, 2) },
            { { 10.0, true }, { 10.5, true } } },
        { "multi touch within 1e-6", { finding(4, 10.0, 4, 2), finding(4, 10.0000005, 4, 2) }, { { 10.0, true } } },
        { "timed and untimed", { finding(0, 3.0, 4, 2), finding(3, 3.0, 4, 2) },
            { { 3.0, true }, { 3.0, false } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<ValidationMarker> markers = c.markers;
        markers.append(finding(3, 0.5, 4, 3)); // the next column: another note
        const ValidationMarkerTable table(markers);
        EXPECT_TRUE(table.contains(validationMarkerKey(4, 3)));
        EXPECT_FALSE(table.contains(validationMarkerKey(4, 1)));
        EXPECT_EQ(table.points(validationMarkerKey(4, 3)).size(), 1);
        const QList<ValidationMarkerPoint> entries = table.points(validationMarkerKey(4, 2));
        // Checked before the loop, which reads both lists by the same index.
        ASSERT_EQ(entries.size(), c.entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            EXPECT_DOUBLE_EQ(entries[i].second, c.entries[i].second);
            EXPECT_EQ(entries[i].timed, c.entries[i].timed);
        }
    }
}

TEST(TimelineStateBridgeTest, MarkerTooltipsJoinPerNoteAndUnchangedListsRaiseNothing)
{
    TimelineQuickStateBridge bridge;
    ValidationMarker first = finding(3, 1.0, 4, 2);
    first.text.setMessage(QStringLiteral("Two notes meet."));
    ValidationMarker second = finding(0, 1.0, 4, 2, 1);
    second.text.setMessage(QStringLiteral("   "));
    const QList<ValidationMarker> markers { first, second, finding(4, 2.0, 9, 1) };

    Raised raised = observe(bridge, [&] { bridge.setValidationMarkers(markers); });
    EXPECT_EQ(raised.delta, (TimelineBridgeRevisions { 0, 0, 0, 0, 0, 1, 0 }));
    EXPECT_EQ(raised.render, 1);
    const QString tooltip = bridge.validationMarkerTable().tooltip(validationMarkerKey(4, 2));
    // Each marker contributes one block, separated by a blank line. A block is a heading, followed
    // by the message on the next line if there is one.
    const QStringList parts = tooltip.split(QStringLiteral("\n\n"));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(parts[0].endsWith(QStringLiteral("\nTwo notes meet."))) << parts[0].toStdString();
    EXPECT_FALSE(parts[1].contains(u'\n')) << "a blank detail leaves the heading alone";
    EXPECT_FALSE(bridge.validationMarkerTable().tooltip(validationMarkerKey(9, 1)).contains(QStringLiteral("\n\n")));
    EXPECT_TRUE(bridge.validationMarkerTable().tooltip(validationMarkerKey(9, 2)).isEmpty()) << "no marker there";
    // QList shares its data until one side is modified, so still being shared shows that storing
    // the markers did not detach them.
    EXPECT_TRUE(bridge.validationMarkerTable().markers().isSharedWith(markers)) << "the list is kept, not copied";

    // An equal list is recognised and neither advances the marker counter nor asks for a render.
    raised = observe(bridge, [&] { bridge.setValidationMarkers(markers); });
    EXPECT_EQ(raised.delta, kNone);
    EXPECT_EQ(raised.render, 0);

    // Clearing is a change like any other: one marker revision and one render, after which the old
    // keys have no tooltip.
    raised = observe(bridge, [&] { bridge.setValidationMarkers({}); });
    EXPECT_EQ(raised.delta.markers, 1u);
    EXPECT_EQ(raised.render, 1);
    EXPECT_TRUE(bridge.validationMarkerTable().isEmpty());
    EXPECT_TRUE(bridge.validationMarkerTable().tooltip(validationMarkerKey(4, 2)).isEmpty());
}

TEST(TimelineStateBridgeTest, ThemeBridgePublishesAllColoursOncePerChange)
{
    vorlane::ui::TimelineThemeBridge theme;
    // The published palette outlives a single bridge, so it is emptied first; colours left by an
    // earlier test would otherwise show up in the checks below.
    publishTimelineThemePalette({});
    QSignalSpy changed(&theme, &vorlane::ui::TimelineThemeBridge::windowColorChanged);
    theme.setWindowColor(QColor(1, 2, 3));
    EXPECT_EQ(changed.count(), 1);
    // This is a copy: it keeps the window colour for the check at the end, although the shared
    // palette is emptied again before then.
    TimelineThemeColors published = timelineThemePalette();
    EXPECT_EQ(published[0], QColor(1, 2, 3));
    for (int i = 1; i < kTimelineThemeColorCount; ++i)
        EXPECT_FALSE(published[i].isValid()) << i;

    QSignalSpy grid(&theme, &vorlane::ui::TimelineThemeBridge::gridMajorColorChanged);
    // The first call publishes the colour, then the palette is emptied by hand. If the repeated
    // call published again, entry 6 would be valid once more.
    theme.setGridMajorColor(QColor(9, 9, 9));
    publishTimelineThemePalette({});
    theme.setGridMajorColor(QColor(9, 9, 9)); // unchanged: publishes nothing
    EXPECT_EQ(grid.count(), 1);
    EXPECT_FALSE(timelineThemePalette()[6].isValid());

    // A valid theme colour replaces its palette entry, as the window colour does at 0. Entries
    // without one keep their built-in colour, which is what the playhead, the cursor marker and
    // entry 36 show.
    const TimelinePalette palette = timelinePaletteFrom(published);
    EXPECT_EQ(palette[0], QColor(1, 2, 3));
    EXPECT_EQ(palette[PalettePlayhead], QColor(QStringLiteral("#FFC90E")));
    EXPECT_EQ(palette[PaletteCursorMarker], QColor(242, 154, 131, 230));
    EXPECT_EQ(palette[36], QColor(226, 206, 104, 255));
}

} // namespace
