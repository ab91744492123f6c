// Slide stars, slide tracks, touch holds and touch bursts as draw lists, and
// the arrow bookkeeping the track layer erases by.
#include "preview/quick_scene/PreviewLayerActiveSet.h"
#include "preview/quick_scene/PreviewPreparedScene.h"
#include "preview/quick_scene/PreviewSceneTextureCache.h"
#include "preview/quick_scene/PreviewSlideArrows.h"
#include "preview/quick_scene/PreviewSlideMotionLayer.h"
#include "preview/quick_scene/PreviewTouchHoldLayer.h"
#include "preview/quick_scene/PreviewTouchJudgeLayer.h"
#include "preview/quick_scene/PreviewTrackLayer.h"

#include "NoteLayerFixtures.h"

#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "preview/runtime/frame/PreviewFrameState.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>

#include <cmath>

using namespace vorlane::preview::scene;
using namespace vorlane::preview::scene::fixtures;
using vorlane::SlideAreaHit;
using vorlane::SlideJudgeRecord;
using vorlane::SlideJudgeSegment;

namespace {

// A slide from (0, -200) over (100, -100) to (200, 0) relative to the centre,
// due at 10, moving from 10.5 to 11.5.
TimelineNoteMarker slide(double time = 10.0)
{
    // The note waits half a second after its due time and then travels for one second, so progress
    // p falls at time + 0.5 + p. Most expected values below are worked out from that.
    TimelineNoteMarker n = note("slide", time, 1);
    n.slideStartTime = time + 0.5;
    n.endTime = time + 1.5;
    n.editSlide().segmentStartTimes = { time + 0.5 };
    n.editSlide().segmentDurations = { 1.0 };
    // The outer list holds one entry per segment. Three samples put progress 0.5 exactly on the
    // middle one, and each sample has its angle at the same index in the list below.
    n.editSlide().editShape().segmentSamplePoints = { { QPointF(0, -200), QPointF(100, -100), QPointF(200, 0) } };
    n.editSlide().editShape().segmentSampleAngles = { { 0.0, 45.0, 90.0 } };
    n.editSlide().editShape().shapeKey = QStringLiteral("1-4");
    return n;
}

// Groups of arrows along the x axis: group g, arrow j at x = 40 g + 8 j - 100.
QList<QList<QPointF>> arrowGroups(int groups, int perGroup)
{
    // With five arrows per group the spacing stays even across the groups: group 0 covers -100 to
    // -68 and group 1 starts at -60. An expected x therefore tells which group and arrow was
    // drawn.
    QList<QList<QPointF>> out;
    for (int g = 0; g < groups; ++g) {
        QList<QPointF> group;
        for (int j = 0; j < perGroup; ++j)
            group.append(QPointF(40.0 * g + 8.0 * j - 100.0, 0.0));
        out.append(group);
    }
    return out;
}

// One segment with two groups of five, so ten arrows in all. The arrow positions are independent
// of the path the star follows.
TimelineNoteMarker trackedSlide()
{
    TimelineNoteMarker n = slide();
    n.editSlide().editShape().segmentArrowPoints = { arrowGroups(2, 5) };
    return n;
}

// The three lanes run to the left, the middle and the right, and all start at (0, -200). The
// arrows belong to the wifi as a whole, not to a lane. No segment durations are set, so the travel
// time has to come from the end and the slide start.
TimelineNoteMarker wifi(int groups = 4, int perGroup = 3)
{
    TimelineNoteMarker n = note("wifi", 10.0, 1);
    n.endPosition = 5;
    n.slideStartTime = 10.5;
    n.endTime = 11.5;
    n.editSlide().editShape().laneSamplePoints = { { QPointF(0, -200), QPointF(-80, 180) }, { QPointF(0, -200), QPointF(0, 200) },
        { QPointF(0, -200), QPointF(80, 180) } };
    n.editSlide().editShape().laneSampleAngles = { { 0.0, 10.0 }, { 0.0, 0.0 }, { 0.0, -10.0 } };
    n.editSlide().editShape().wifiArrowPoints = arrowGroups(groups, perGroup);
    return n;
}

// Owns the frame state that the builders read. Tests change the state between calls, and each
// helper sets the playhead and builds a fresh list, so no result depends on an earlier build.
struct Layers {
    PreviewFrameState state;
    // The stage centre lands on (270, 270), so a path point (0, -200) is expected at (270, 70).
    QRectF square { 0, 0, 540, 540 }; // one pixel per stage unit

    Layers()
    {
        // The tests identify images by their address inside this texture set, so expected pointers
        // must be taken from this same state and not from a copy.
        state.noteTextures = fullSet();
        state.tapFlowSpeed = 7.5;
        state.touchFlowSpeed = 7.5;
    }

    // Feeds the layers straight from the note list, without a prepared scene or an active set. The
    // source points at the state's own list: assigning new notes is seen by the next call, but the
    // source must not outlive this object.
    PreviewLayerNoteSource plain()
    {
        PreviewLayerNoteSource source;
        source.notes = &state.notes;
        return source;
    }

    // The playhead stays at t afterwards. Code that calls a builder directly has to set it first.
    QList<SpritePrimitive> stars(double t)
    {
        state.playheadSeconds = t;
        return buildSlideMotionPrimitives(state, plain(), square).sprites;
    }

    QList<SpritePrimitive> tracks(double t)
    {
        state.playheadSeconds = t;
        return buildTrackPrimitives(state, plain(), square).sprites;
    }

    TouchHoldPrimitives holds(double t)
    {
        state.playheadSeconds = t;
        return buildTouchHoldPrimitives(state, plain(), square);
    }

    QList<SpritePrimitive> bursts(double t)
    {
        state.playheadSeconds = t;
        return buildTouchJudgePrimitives(state, plain(), square);
    }
};

QPointF centreOf(const SpritePrimitive& s)
{
    return { s.centerX, s.centerY };
}

} // namespace

TEST(SlideMotionLayer, PolylineAndAngleSampling)
{
    // The fraction runs over sample indices, not over length. The second stretch is twice as long
    // as the first, yet 0.5 gives the middle sample (10, 0), where half of the length would give
    // (10, 5). Fractions outside 0 to 1 are held at the ends.
    const QList<QPointF> points { QPointF(0, 0), QPointF(10, 0), QPointF(10, 20) };
    struct PointCase {
        double f;
        QPointF expected;
    };
    for (const PointCase& c : { PointCase { -1.0, QPointF(0, 0) }, PointCase { 0.25, QPointF(5, 0) },
             PointCase { 0.5, QPointF(10, 0) }, PointCase { 0.75, QPointF(10, 10) }, PointCase { 2.0, QPointF(10, 20) } }) {
        const QPointF p = samplePolyline(points, c.f);
        EXPECT_NEAR(p.x(), c.expected.x(), 1e-9) << c.f;
        EXPECT_NEAR(p.y(), c.expected.y(), 1e-9) << c.f;
    }
    EXPECT_EQ(samplePolyline({}, 0.5), QPointF(0, 0));
    EXPECT_EQ(samplePolyline({ QPointF(3, 4) }, 0.5), QPointF(3, 4));

    struct AngleCase {
        QList<double> angles;
        double f;
        double expected;
    };
    // Neighbouring angles are joined the short way round and the result is not wrapped. From 350
    // to 10 the turn is +20, so half way is 360 rather than 0; from 10 to 350 it is -20, which
    // gives 0. From 170 to -170 a quarter of +20 gives 175.
    for (const AngleCase& c : { AngleCase { { 350.0, 10.0 }, 0.5, 360.0 }, AngleCase { { 10.0, 350.0 }, 0.5, 0.0 },
             AngleCase { { 0.0, 90.0, 180.0 }, 0.75, 135.0 }, AngleCase { { 170.0, -170.0 }, 0.25, 175.0 },
             AngleCase { {}, 0.5, 0.0 }, AngleCase { { 42.0 }, 0.7, 42.0 }, AngleCase { { 0.0, 90.0 }, 1.0, 90.0 } })
        EXPECT_NEAR(interpolateAngleDegrees(c.angles, c.f), c.expected, 1e-9) << c.f;
}

TEST(SlideMotionLayer, StarWaitsFadingInThenTravels)
{
    Layers layers;
    layers.state.notes = { slide() };
    EXPECT_TRUE(layers.stars(9.99).isEmpty()) << "not before the head is due";

    // At the note time: path start, half opacity, the star's head scale (120 x 0.5 x 1.08 / 120).
    QList<SpritePrimitive> list = layers.stars(10.0);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].image, &layers.state.noteTextures.star);
    EXPECT_EQ(centreOf(list[0]), QPointF(270, 70));
    EXPECT_DOUBLE_EQ(list[0].opacity, 0.5);
    EXPECT_DOUBLE_EQ(list[0].width, 65.0); // 64.8 rounded
    // The drawn rotation is 360 minus the path angle, so angle 0 appears as 360 and the middle
    // sample's 45 as 315.
    EXPECT_DOUBLE_EQ(list[0].rotationDegrees, 360.0);

    // A quarter second is half of the wait. Opacity goes from 0.5 to 1 over the wait, which gives
    // 0.75 here, and the scale grows in step with it.
    list = layers.stars(10.25);
    ASSERT_EQ(list.size(), 1);
    EXPECT_DOUBLE_EQ(list[0].opacity, 0.75);
    EXPECT_DOUBLE_EQ(list[0].width, 75.0); // scale half way between 0.54 and 5/7

    // Half way through its movement: the middle sample, turned 45 degrees, at 5/7 scale.
    list = layers.stars(11.0);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(centreOf(list[0]), QPointF(370, 170));
    EXPECT_DOUBLE_EQ(list[0].rotationDegrees, 315.0);
    EXPECT_DOUBLE_EQ(list[0].opacity, 1.0);
    // 120 x 5/7 is 85.7, rounded to 86. This is the full size the star reaches when the wait ends.
    EXPECT_DOUBLE_EQ(list[0].width, 86.0);
    list = layers.stars(11.25);
    ASSERT_EQ(list.size(), 1);
    // Progress 0.75 lies half way between the second and third samples, at (150, -50) from the
    // centre.
    EXPECT_EQ(centreOf(list[0]), QPointF(420, 220));

    // The end time itself still counts as visible for the star, while the track below is already
    // gone at that moment.
    EXPECT_EQ(layers.stars(11.5).size(), 1);
    EXPECT_TRUE(layers.stars(11.5001).isEmpty()) << "gone after the end";

    // Sudden stars show at once; no wait moves at once.
    layers.state.notes[0].headlessNoFade = true;
    list = layers.stars(10.0);
    ASSERT_EQ(list.size(), 1);
    // Without the fade the star has full opacity and the full 5/7 scale from the note time on,
    // although it is still waiting at the path start.
    EXPECT_DOUBLE_EQ(list[0].opacity, 1.0);
    EXPECT_DOUBLE_EQ(list[0].width, 86.0);
    // A fresh slide drops the no-fade flag set above. The slide start and the segment start are
    // moved together, since the slide keeps both. With a duration of 1.0, time 10.5 is then half
    // way.
    layers.state.notes = { slide() };
    layers.state.notes[0].slideStartTime = 10.0;
    layers.state.notes[0].editSlide().segmentStartTimes = { 10.0 };
    list = layers.stars(10.5);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(centreOf(list[0]), QPointF(370, 170));

    // A slide start before the note time is not drawn.
    layers.state.notes[0].slideStartTime = 9.0;
    // The start of 9.0 lies before the due time of 10.0, so nothing is drawn even at a time when
    // the star would be on its way.
    EXPECT_TRUE(layers.stars(10.5).isEmpty());
}

TEST(SlideMotionLayer, ImagesEffectsAndOrder)
{
    Layers layers;
    TimelineNoteMarker breakSlide = slide();
    breakSlide.breakBody = true;
    // Due a tenth later than the break slide, so that at 10.2 both stars are waiting and their
    // times alone decide the order.
    TimelineNoteMarker mineSlide = slide(10.1);
    mineSlide.mineBody = true;
    layers.state.notes = { breakSlide, mineSlide };

    QList<SpritePrimitive> list = layers.stars(10.2);
    // List order is draw order: the last entry is painted on top.
    ASSERT_EQ(list.size(), 2);
    // Earlier on top: the later slide first.
    EXPECT_EQ(list[0].image, &layers.state.noteTextures.starMine);
    EXPECT_EQ(list[0].effect, 0);
    EXPECT_EQ(list[1].image, &layers.state.noteTextures.starBreak);
    EXPECT_EQ(list[1].effect, 2);

    // Two switches change at once. The order turns round, and the mine slide remains in the list
    // but takes the plain star image.
    layers.state.slideEarlierOnTop = false;
    layers.state.mineNotesEnabled = false;
    list = layers.stars(10.2);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].image, &layers.state.noteTextures.starBreak);
    EXPECT_EQ(list[1].image, &layers.state.noteTextures.star) << "mines off: the plain star";

    // Prepared mode walks the active spans in the prepared draw order.
    layers.state.slideEarlierOnTop = true;
    // This path does not go through stars(), so the playhead is set by hand to the same time that
    // the active set is updated for.
    layers.state.playheadSeconds = 10.2;
    layers.state.revision = 1;
    PreparedScene prepared;
    prepared.sync(layers.state);
    PreviewLayerActiveSet active;
    const NoteSpanIndex& spans = prepared.slideTrackSpans;
    // The active set picks the spans whose from-until window contains 10.2. It needs the spans
    // sorted by each end of the window, plus callbacks that read one span's limits from the
    // current notes.
    updateActiveSet(activeSetSource(
                        int(spans.size()), spans.byFrom, spans.byUntil,
                        [&](int k) { return spans.window(layers.state.notes, k).from; },
                        [&](int k) { return spans.window(layers.state.notes, k).until; }),
        active, 10.2);
    ASSERT_EQ(active.activeIndices.size(), 2);
    // The source is built from pointers to the prepared scene and the active set, so the set has
    // to be filled before this call and both must live until the primitives are built.
    const PreviewLayerNoteSource source = slideLayerSource(layers.state, &prepared, &active);
    list = buildSlideMotionPrimitives(layers.state, source, layers.square).sprites;
    ASSERT_EQ(list.size(), 2);
    // Mines are still switched off from the step above, which is why the later slide shows the
    // plain star here.
    EXPECT_EQ(list[0].image, &layers.state.noteTextures.star);
    EXPECT_EQ(list[1].image, &layers.state.noteTextures.starBreak) << "the earlier slide on top";
}

TEST(SlideMotionLayer, WifiStarsRunTheirLanesInStep)
{
    Layers layers;
    layers.state.notes = { wifi() };
    QList<SpritePrimitive> list = layers.stars(10.2);
    // A wifi gives one star per lane, in lane order. While waiting, all three sit on the shared
    // lane start.
    ASSERT_EQ(list.size(), 3);
    for (const SpritePrimitive& s : list)
        EXPECT_EQ(centreOf(s), QPointF(270, 70));

    // Without durations the travel time is end minus start.
    list = layers.stars(11.0);
    ASSERT_EQ(list.size(), 3);
    // Progress is 0.5, so each star is at the middle of its lane. The left lane runs from (0,
    // -200) to (-80, 180), whose middle (-40, -10) becomes (230, 260).
    EXPECT_EQ(centreOf(list[0]), QPointF(230, 260));
    EXPECT_EQ(centreOf(list[1]), QPointF(270, 270));
    EXPECT_EQ(centreOf(list[2]), QPointF(310, 260));
    // Half way between the lane angles 0 and 10 is 5, and 360 - 5 gives 355.
    EXPECT_DOUBLE_EQ(list[0].rotationDegrees, 355.0);

    // A wifi whose end is not after its start keeps its stars at the lane starts.
    layers.state.notes[0].endTime = 10.5;
    // The travel time is zero here. Progress must stay at 0 instead of coming from a division by
    // zero, and the stars still show because the end time is included.
    list = layers.stars(10.5);
    ASSERT_EQ(list.size(), 3);
    for (const SpritePrimitive& s : list)
        EXPECT_EQ(centreOf(s), QPointF(270, 70));

    // A first duration wins over the end.
    layers.state.notes[0].endTime = 12.0;
    // With a duration of 0.25 the stars have arrived at 10.75, so the middle one is at (0, 200)
    // from the centre. Taken from the end at 12.0, the travel would last 1.5 seconds and be only a
    // sixth done.
    layers.state.notes[0].editSlide().segmentDurations = { 0.25 };
    list = layers.stars(10.75);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(centreOf(list[1]), QPointF(270, 470));
}

TEST(SlideArrows, TablesAndCounts)
{
    TimelineNoteMarker n = slide();
    // Both segments have six arrows but group them differently, three groups of two and two groups
    // of three. Mixing up the segments' group sizes would therefore change the counts below.
    n.editSlide().editShape().segmentArrowPoints = { arrowGroups(3, 2), arrowGroups(2, 3) };
    n.editSlide().editShape().segmentCriticalProportions = { 1.0, 0.5 };
    const SlideArrowTable table = buildSlideArrowTable(n);
    ASSERT_EQ(table.rows.size(), 2);
    EXPECT_EQ(table.totalArrows, 12);
    EXPECT_EQ(table.rows[1].firstArrow, 6);
    EXPECT_DOUBLE_EQ(table.rows[1].visibleFraction, 0.5);
    EXPECT_EQ(slideArrowsPassed(table, 0, 0.0), 0);
    // The last group is held back even at full progress: two of the three groups of two have been
    // passed, which makes 4.
    EXPECT_EQ(slideArrowsPassed(table, 0, 1.0), 4) << "all groups but the last";
    // Counts run over the whole slide, so the second segment starts from the six arrows of the
    // first.
    EXPECT_EQ(slideArrowsPassed(table, 1, 0.0), 6);
    // Progress 0.3 within a visible part of 0.5 is 0.6 of the way. Over two groups that is 1.2, so
    // one group of three is passed, and 6 + 3 gives 9.
    EXPECT_EQ(slideArrowsPassed(table, 1, 0.3), 9) << "the critical proportion stretches the groups";
    EXPECT_EQ(slideArrowsPassed({}, 0, 1.0), 0);

    // A cut at the last checkpoint inside the group's threshold range.
    n.editSlide().editShape().segmentTrackThresholds = { { 0.0, 0.5, 0.8 } };
    n.editSlide().editShape().segmentTrackCheckpoints = { { { 0.2, 0.4, 0.6 } } };
    n.editSlide().editShape().segmentTrackCutIndices = { { { 1, 0, 2 } } };
    // Group 0 spans the thresholds 0.0 to 0.5. Of its checkpoints 0.2, 0.4 and 0.6, the last one
    // inside is 0.4 at index 1, so the cut at index 1 decides: 0 here and 3 with the next list.
    EXPECT_EQ(visibleArrowsInGroup(n, 0, 0, n.slide().segmentTrackThresholds()[0], 5), 0);
    n.editSlide().editShape().segmentTrackCutIndices = { { { 1, 3, 2 } } };
    EXPECT_EQ(visibleArrowsInGroup(n, 0, 0, n.slide().segmentTrackThresholds()[0], 5), 3);
    // The last argument is the group size and caps the result, so a cut of 3 in a group of two
    // gives 2.
    EXPECT_EQ(visibleArrowsInGroup(n, 0, 0, n.slide().segmentTrackThresholds()[0], 2), 2);
    n.editSlide().editShape().segmentTrackCutIndices = { { { 1, 3 } } };
    // Three checkpoints with two cuts cannot be paired, so the cut is ignored and the whole group
    // counts as visible.
    EXPECT_EQ(visibleArrowsInGroup(n, 0, 0, n.slide().segmentTrackThresholds()[0], 5), 5) << "lists of unequal length";

    // Flat position 7 is past the six arrows of the first segment, which leaves index 1 in the
    // first group of the second. Position 12 is one past the last arrow, and its segment then
    // equals the number of segments.
    const auto at = flatArrowPosition(n.slide().segmentArrowPoints(), 7);
    EXPECT_EQ(at.segment, 1);
    EXPECT_EQ(at.group, 0);
    EXPECT_EQ(at.index, 1);
    EXPECT_EQ(flatArrowPosition(n.slide().segmentArrowPoints(), 12).segment, 2);

    // Half of the duration has passed, so two of the four counts are added. A negative count adds
    // nothing, which makes the next sum 3 + 0 + 3 + 3. A zero duration gives 0 rather than a
    // division.
    EXPECT_EQ(sumLeadingCounts({ 3, 3, 3, 3 }, 0.8, 0.4), 6);
    EXPECT_EQ(sumLeadingCounts({ 3, -1, 3, 3 }, 0.8, 2.0), 9) << "beyond the duration: the whole list";
    EXPECT_EQ(sumLeadingCounts({ 3, 3 }, 0.0, 0.5), 0);

    struct LimitCase {
        QList<int> limits;
        int index;
        int value;
        int expected;
    };
    // Without limits the index itself is the count, held between 0 and the value. With limits the
    // index counts from 1, so index 1 reads the first entry and an index past the end reads the
    // last. The limit read is held to the same range: 9 becomes 5 and -3 becomes 0.
    for (const LimitCase& c : { LimitCase { {}, 0, 5, 0 }, LimitCase { {}, 3, 5, 3 }, LimitCase { {}, 7, 5, 5 },
             LimitCase { { 2, 4 }, 1, 5, 2 }, LimitCase { { 2, 4 }, 5, 5, 4 }, LimitCase { { 2, 9 }, 2, 5, 5 },
             LimitCase { { -3 }, 1, 5, 0 } })
        EXPECT_EQ(clampToCountLimit(c.limits, c.index, c.value), c.expected) << c.index;

    // A negative time marks an area that was never reached. It must not count, although it is
    // smaller than any playhead time used here.
    const QList<SlideAreaHit> hits { { 10.0 }, { -1.0 }, { 10.2 } };
    EXPECT_EQ(countReachedTimes(hits, 10.1), 1);
    EXPECT_EQ(countReachedTimes(hits, 10.2 - 1e-7), 2) << "within the reach tolerance";
    // The first lane time does not count as a group: 10.0 and 10.2 are reached, which makes one.
    // The list with three reached times makes two, and a list where only the first is reached
    // makes none.
    EXPECT_EQ(wifiLanesReached({ 10.0, 10.2, -1.0, 10.4 }, {}, 10.3), 1);
    EXPECT_EQ(wifiLanesReached({ 10.0, 10.2, 10.25 }, {}, 10.3), 2);
    EXPECT_EQ(wifiLanesReached({ 10.0, 10.5 }, {}, 10.3), 0);
    // With no lane times, the area hits per group are used, and one reached hit is enough for a
    // group. The second group counts through 10.15 despite its -1.0, while the empty third does
    // not. When lane times exist they win, so the next case gives 0.
    EXPECT_EQ(wifiLanesReached({}, { { { 10.1 } }, { { -1.0 }, { 10.15 } }, {} }, 10.2), 2);
    EXPECT_EQ(wifiLanesReached({ 10.0 }, { { { 10.1 } } }, 10.2), 0);
}

TEST(TrackLayer, ArrowsFadeInAndEraseByTravel)
{
    Layers layers;
    layers.state.notes = { trackedSlide() };
    // At flow speed 7.5 this is (32 + 3) / 120, about 0.292 seconds before the due time. The value
    // depends on the speed set in Layers.
    const double appear = (240.0 / 7.5 + 3.0) / 120.0;
    EXPECT_TRUE(layers.tracks(10.0 - appear).isEmpty()) << "opacity 0 at the appearance";
    QList<SpritePrimitive> list = layers.tracks(10.0 - appear / 2.0);
    ASSERT_EQ(list.size(), 10);
    EXPECT_GT(list[0].opacity, 0.0);
    EXPECT_LT(list[0].opacity, 1.0);
    EXPECT_EQ(list[0].image, &layers.state.noteTextures.slide);
    EXPECT_DOUBLE_EQ(list[0].width, 60.0) << "half the image";

    list = layers.tracks(10.3);
    ASSERT_EQ(list.size(), 10) << "complete while waiting";
    EXPECT_DOUBLE_EQ(list[0].opacity, 1.0);
    // Groups are drawn from the last to the first, with the arrows inside a group in rising order.
    // The first entry is arrow 0 of group 1, at -60 from the centre.
    EXPECT_EQ(centreOf(list[0]), QPointF(210, 270)) << "the far group first";

    // 10 arrows at p = 0.35: three erased from the first group.
    list = layers.tracks(10.85);
    // 10 x 0.35 is 3.5, rounded down to 3. The two arrows left in the first group are its arrows 0
    // and 1, so they follow the five of the far group at entries 5 and 6.
    ASSERT_EQ(list.size(), 7);
    EXPECT_EQ(centreOf(list[5]), QPointF(170, 270));
    EXPECT_EQ(centreOf(list[6]), QPointF(178, 270));
    EXPECT_TRUE(layers.tracks(11.5).isEmpty()) << "gone at the end";

    // An end not after the start erases everything once the star moves.
    layers.state.notes[0].endTime = 10.5;
    // While the star waits, the zero travel time has no effect and the track is complete.
    EXPECT_EQ(layers.tracks(10.4).size(), 10);
    EXPECT_TRUE(layers.tracks(10.6).isEmpty());

    layers.state.validationOverlayOptions.showSlideTracks = false;
    // At 10.3 the track was complete above, so the empty list comes from the switch alone.
    EXPECT_TRUE(layers.tracks(10.3).isEmpty());
}

TEST(TrackLayer, BreakWaveAndImages)
{
    Layers layers;
    TimelineNoteMarker n = trackedSlide();
    n.breakBody = true;
    layers.state.notes = { n };
    // The two times lie on either side of the moment the break effect starts, shortly before the
    // due time of 10.0. The track is already visible at both, in the break image.
    QList<SpritePrimitive> list = layers.tracks(9.94);
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list[0].effect, 0);
    EXPECT_EQ(list[0].image, &layers.state.noteTextures.slideBreak);
    list = layers.tracks(9.95);
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list[0].effect, 2);

    // Wifi arrows take the frame their image index names.
    TimelineNoteMarker w = wifi(2, 2);
    // Group 1 names only one frame, so its second arrow has none and falls back to its index
    // inside the group, 1, not to its flat index 3. The rotation list is just as short and covers
    // only arrow 0 of group 0.
    w.editSlide().editShape().wifiArrowImageIndices = { { 3, 4 }, { 10 } };
    w.editSlide().editShape().wifiArrowRotations = { { 30.0 } };
    layers.state.notes = { w };
    list = layers.tracks(10.2);
    // Group 1 comes first in the list, so entries 2 and 3 are the arrows of group 0.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].image, &layers.state.noteTextures.wifiFrames[10]); // group 1, arrow 0
    EXPECT_EQ(list[1].image, &layers.state.noteTextures.wifiFrames[1]) << "a missing index is the arrow's own";
    EXPECT_EQ(list[2].image, &layers.state.noteTextures.wifiFrames[3]);
    EXPECT_DOUBLE_EQ(list[2].rotationDegrees, -30.0);
}

TEST(TrackLayer, EraseByAreaAndJudgedTracks)
{
    Layers layers;
    // Mode 2 erases whole groups by travel and needs no judge record. Mode 1, used further down,
    // follows the judge records when it finds one.
    layers.state.validationOverlayOptions.muriRenderMode = 2;
    TimelineNoteMarker w = wifi(4, 3);
    w.editSlide().editShape().wifiCriticalProportion = 0.8;
    layers.state.notes = { w };
    // Progress 0.4 is half of the critical part of 0.8, so two of four groups have gone and two
    // groups of three remain.
    EXPECT_EQ(layers.tracks(10.9).size(), 6) << "p = 0.4 of 0.8 erases two of four groups";

    // The DX style without a record falls back to travel progress, for slides and wifis.
    layers.state.validationOverlayOptions.muriRenderMode = 1;
    layers.state.notes = { trackedSlide(), w };
    // The slide loses 3 of its 10 arrows. The wifi loses 4, since 12 x 0.35 is 4.2. Arrows go one
    // at a time here, not by group.
    EXPECT_EQ(layers.tracks(10.85).size(), 7 + 8); // a wifi of 12 at p = 0.35 loses 4

    // Area hits erase per group; cut indices limit how many.
    TimelineNoteMarker n = trackedSlide();
    SlideJudgeRecord record;
    record.kind = QStringLiteral("slide");
    SlideJudgeSegment segment;
    // The first group has two areas and the second has one. Each inner list holds the hits of one
    // group.
    segment.groupAreaHits = { { { 10.6 }, { 10.7 } }, { { 11.0 } } };
    record.segments = { segment };
    layers.state.analysisOverlay.slideJudgeRecords.insert(vorlane::muri::noteIdentityKey(n), record);
    layers.state.notes = { n };
    EXPECT_EQ(layers.tracks(10.55).size(), 10);
    // One of two areas is reached. Without cut indices the number of reached areas is also the
    // number of arrows erased, so one goes.
    EXPECT_EQ(layers.tracks(10.65).size(), 4 + 5);
    EXPECT_EQ(layers.tracks(10.75).size(), 5) << "all areas of the first group reached";
    // With cuts, one reached area erases the number in the first entry, 2 instead of 1. The record
    // is still found after this edit, so the key does not depend on the cuts; by travel alone nine
    // arrows would be left.
    n.editSlide().editShape().segmentTrackCutIndices = { { { 2, 5 } } };
    layers.state.notes = { n };
    EXPECT_EQ(layers.tracks(10.65).size(), 3 + 5);

    // A judged segment without area lists is gone from its judge time.
    record.segments[0].groupAreaHits.clear();
    record.segments[0].judgedSeconds = 11.0;
    record.flashSeconds = 10.6;
    // The earlier record sits under the note's full key and would be found first, so it has to go
    // before the lookup by leading fields can be tested.
    layers.state.analysisOverlay.slideJudgeRecords.clear();
    // Found under its seven leading key fields when the full key differs.
    layers.state.analysisOverlay.slideJudgeRecords.insert(slideJudgeKey(n) + QStringLiteral("|1-4/other"), record);
    QList<SpritePrimitive> list = layers.tracks(10.65);
    // The ten arrows are followed by ten more for the flash, so entry 10 is the first flash arrow.
    // The flash began at 10.6, is 0.05 of its 0.14 seconds old and has faded from 0.45 to about
    // 0.29.
    ASSERT_EQ(list.size(), 20) << "flashing: drawn twice";
    EXPECT_NEAR(list[10].opacity, 0.45 * (1.0 - 0.05 / 0.14), 1e-9);
    EXPECT_TRUE(layers.tracks(11.0).isEmpty());
}

// Erasing by area on a slide: a segment's arrows go group by group as its
// travel passes each group's share of the critical part, a group counting
// only its visible arrows, and a later segment starts from all of the ones before.
TEST(TrackLayer, EraseByAreaTakesASlidesArrowsGroupByGroup)
{
    Layers layers;
    layers.state.validationOverlayOptions.muriRenderMode = 2;
    TimelineNoteMarker plain = trackedSlide(); // one segment of two groups of five, travelling 10.5 to 11.5
    // Two groups share the critical part, so each takes half of it: 0.5 by default, reached at
    // 11.0, and 0.4 with a part of 0.8, reached at 10.9.
    TimelineNoteMarker critical = plain;
    critical.editSlide().editShape().segmentCriticalProportions = { 0.8 };
    TimelineNoteMarker cut = plain;
    // The only checkpoint of the first group cuts it to three arrows. Passing that group therefore
    // takes 3 from the count, leaving 7 of 10. The second group has empty lists and no cut.
    cut.editSlide().editShape().segmentTrackThresholds = { { 0.0, 0.5 } };
    cut.editSlide().editShape().segmentTrackCheckpoints = { { { 0.2 }, {} } };
    cut.editSlide().editShape().segmentTrackCutIndices = { { { 3 }, {} } };
    TimelineNoteMarker chain = plain; // two segments of two groups of five, 10.5 to 11.0 and 11.0 to 11.5
    // Each segment needs its own start, duration, samples and arrows at the same index, so the
    // path of the plain slide is repeated for the second one.
    chain.editSlide().segmentStartTimes = { 10.5, 11.0 };
    chain.editSlide().segmentDurations = { 0.5, 0.5 };
    chain.editSlide().editShape().segmentSamplePoints
        = { plain.slide().shape().segmentSamplePoints[0], plain.slide().shape().segmentSamplePoints[0] };
    chain.editSlide().editShape().segmentSampleAngles
        = { plain.slide().shape().segmentSampleAngles[0], plain.slide().shape().segmentSampleAngles[0] };
    chain.editSlide().editShape().segmentArrowPoints = { arrowGroups(2, 5), arrowGroups(2, 5) };
    // The cases point at the notes above, which must outlive the table. At 10.8 the chain is at
    // 0.6 of its first segment and has lost one group. At 11.1 all ten arrows of that segment are
    // gone, including the last group it held back, and at 11.3 one more group follows.
    const struct {
        const char* name;
        const TimelineNoteMarker* note;
        double t;
        int drawn;
    } cases[] = {
        { "waiting", &plain, 10.45, 10 },
        { "short of the first group's share", &plain, 10.99, 10 },
        { "half way", &plain, 11.0, 5 },
        { "the last group stays to the end", &plain, 11.49, 5 },
        { "critical part of 0.8, short", &critical, 10.89, 10 },
        { "critical part of 0.8, reached", &critical, 10.9, 5 },
        { "a cut leaves three visible arrows in the first group", &cut, 11.0, 7 },
        { "first segment half way", &chain, 10.8, 15 },
        { "second segment begun", &chain, 11.1, 10 },
        { "second segment half way", &chain, 11.3, 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layers.state.notes = { *c.note };
        const QList<SpritePrimitive> list = layers.tracks(c.t);
        EXPECT_EQ(list.size(), c.drawn);
        if (c.drawn == 5) {
            // 210 is the x of the first arrow in group 1. Both chain segments use the same arrow
            // positions, so the same bound holds for what is left of the second.
            for (const SpritePrimitive& arrow : list)
                EXPECT_GE(arrow.centerX, 270.0 + 40.0 - 100.0 - 1e-9) << "only the far group is left";
        }
    }
}

TEST(TrackLayer, JudgedWifiWaitsForTheCentre)
{
    Layers layers;
    layers.state.validationOverlayOptions.muriRenderMode = 1;
    TimelineNoteMarker w = wifi(4, 3);
    SlideJudgeRecord record;
    record.kind = QStringLiteral("wifi");
    // Each lane has five times for four groups, because the first is the start and does not count
    // as a group. At 10.65 the times 10.5 and 10.6 are reached, so one group of three is erased.
    record.laneReachSeconds = QList<QList<double>>(3, { 10.5, 10.6, 10.7, 10.8, 10.9 });
    record.completedSeconds = 10.9;
    layers.state.analysisOverlay.slideJudgeRecords.insert(vorlane::muri::noteIdentityKey(w), record);
    layers.state.notes = { w };
    EXPECT_EQ(layers.tracks(10.65).size(), 9) << "one group reached by every lane";
    EXPECT_TRUE(layers.tracks(11.0).isEmpty()) << "completed";

    layers.state.validationOverlayOptions.wifiNeedC = true;
    // The lanes finished at 10.9, but with the centre required and no centre time in the record,
    // the last group of three stays.
    EXPECT_EQ(layers.tracks(11.0).size(), 3) << "the last group waits for the centre";
    // Only the stored record gets the centre time. The local copy stays without it and is changed
    // and stored again for the next step.
    layers.state.analysisOverlay.slideJudgeRecords[vorlane::muri::noteIdentityKey(w)].centerReachedSeconds = 10.95;
    EXPECT_TRUE(layers.tracks(11.0).isEmpty());

    // The slowest lane decides.
    record.laneReachSeconds[1] = { 10.5, 10.6, -1.0, -1.0, -1.0 };
    record.completedSeconds = -1.0;
    layers.state.analysisOverlay.slideJudgeRecords.insert(vorlane::muri::noteIdentityKey(w), record);
    EXPECT_EQ(layers.tracks(11.0).size(), 9);
}

TEST(TouchHoldLayer, CornersPointAndProgressRing)
{
    Layers layers;
    // Built as a touch and turned into a hold by its kind and end time, so it keeps the pad
    // position of B3.
    TimelineNoteMarker hold = touch("B3", 10.0);
    hold.kind = QStringLiteral("touch_hold");
    hold.endTime = 12.0;
    layers.state.notes = { hold };
    const QPointF c = touchPadCenter(QStringLiteral("B3"));
    const NoteTextures& set = layers.state.noteTextures;

    TouchHoldPrimitives out = layers.holds(11.0);
    ASSERT_EQ(out.sprites.size(), 5);
    EXPECT_EQ(out.sprites[0].image, &set.touchHold3) << "corner 3 first, the point last";
    // Once the hold has been reached, the corners rest 8 units from the centre on each axis. The
    // approach check at 9.9 below expects them further out.
    EXPECT_EQ(centreOf(out.sprites[0]), c + QPointF(-8, -8));
    EXPECT_DOUBLE_EQ(out.sprites[0].rotationDegrees, 135.0);
    EXPECT_EQ(out.sprites[3].image, &set.touchHold0);
    EXPECT_EQ(centreOf(out.sprites[3]), c + QPointF(8, -8));
    EXPECT_DOUBLE_EQ(out.sprites[3].rotationDegrees, -135.0);
    EXPECT_EQ(out.sprites[4].image, &set.touchPoint);
    ASSERT_EQ(out.arcs.size(), 1);
    EXPECT_EQ(out.arcs[0].image, &set.touchHoldBorder);
    EXPECT_DOUBLE_EQ(out.arcs[0].startAngleDegrees, 90.0);
    // The ring starts at 90 degrees and grows in the negative direction over the hold. At 11.0 one
    // of two seconds has passed, so the span is half of -360.
    EXPECT_DOUBLE_EQ(out.arcs[0].spanAngleDegrees, -180.0) << "half way: half the ring";
    EXPECT_DOUBLE_EQ(out.arcs[0].width, 60.0);

    out = layers.holds(9.9);
    ASSERT_EQ(out.sprites.size(), 5);
    EXPECT_TRUE(out.arcs.isEmpty()) << "no ring before the judge time";
    EXPECT_GT(c.x() - out.sprites[0].centerX, 8.0);
    EXPECT_EQ(layers.holds(12.5).sprites.size(), 0);

    // End equal to start: visible for 1 ms, no ring at the judge time.
    layers.state.notes[0].endTime = 10.0;
    // A hold of no length still gets a short window, so it can be seen at its judge time. 10.0015
    // lies beyond that millisecond.
    out = layers.holds(10.0);
    EXPECT_EQ(out.sprites.size(), 5);
    EXPECT_TRUE(out.arcs.isEmpty());
    EXPECT_TRUE(layers.holds(10.0015).sprites.isEmpty());

    // A missing corner hides the whole hold; break holds use break images.
    layers.state.notes[0].endTime = 12.0;
    layers.state.notes[0].isBreak = true;
    out = layers.holds(11.0);
    ASSERT_EQ(out.sprites.size(), 5);
    EXPECT_EQ(out.sprites[0].image, &set.touchHold3Break);
    EXPECT_EQ(out.sprites[0].effect, 2);
    EXPECT_EQ(out.arcs[0].image, &set.touchHoldBorderBreak);
    // Both the plain and the break image of corner 2 are emptied, so the result does not depend on
    // one being used in place of the other.
    layers.state.noteTextures.touchHold2 = QImage();
    layers.state.noteTextures.touchHold2Break = QImage();
    out = layers.holds(11.0);
    EXPECT_TRUE(out.sprites.isEmpty());
    EXPECT_TRUE(out.arcs.isEmpty());
}

// A mine touch hold takes the mine images only while mines are shown; with
// them off it is drawn as the hold it would otherwise be.
TEST(TouchHoldLayer, MineImagesOnlyWhileMinesAreShown)
{
    Layers layers;
    NoteTextures& set = layers.state.noteTextures;
    // Five mine images get tags of their own, 150 to 154. The mine image of the centre point is
    // left as fullSet made it.
    int tag = 150;
    for (QImage* image : { &set.touchHold0Mine, &set.touchHold1Mine, &set.touchHold2Mine, &set.touchHold3Mine,
             &set.touchHoldBorderMine })
        *image = tagged(120, 120, tag++);
    TimelineNoteMarker hold = touch("B3", 10.0);
    hold.kind = QStringLiteral("touch_hold");
    hold.endTime = 12.0;
    hold.mine = true;
    // While mines are shown the mine images win over break, so the first two rows are equal. With
    // mines off the break flag decides as it does for any other hold.
    const struct {
        bool minesShown;
        bool isBreak;
        const QImage* corner3;
        const QImage* corner0;
        const QImage* point;
        const QImage* ring;
    } cases[] = {
        { true, false, &set.touchHold3Mine, &set.touchHold0Mine, &set.touchPointMine, &set.touchHoldBorderMine },
        { true, true, &set.touchHold3Mine, &set.touchHold0Mine, &set.touchPointMine, &set.touchHoldBorderMine },
        { false, false, &set.touchHold3, &set.touchHold0, &set.touchPoint, &set.touchHoldBorder },
        { false, true, &set.touchHold3Break, &set.touchHold0Break, &set.touchPointBreak, &set.touchHoldBorderBreak },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mines " << c.minesShown << " break " << c.isBreak);
        layers.state.mineNotesEnabled = c.minesShown;
        hold.isBreak = c.isBreak;
        layers.state.notes = { hold };
        const TouchHoldPrimitives out = layers.holds(11.0);
        ASSERT_EQ(out.sprites.size(), 5);
        EXPECT_EQ(out.sprites[0].image, c.corner3);
        EXPECT_EQ(out.sprites[3].image, c.corner0);
        EXPECT_EQ(out.sprites[4].image, c.point);
        ASSERT_EQ(out.arcs.size(), 1);
        EXPECT_EQ(out.arcs[0].image, c.ring);
    }
}

// The layer's node: a root with the ring below and the corners above while a
// hold shows, and no node once nothing does.
TEST(TouchHoldLayer, TheLayerNodeHoldsRingAndCornersAndGoesWhenNothingShows)
{
    // The render loop and the graphics interface must be chosen before the first window starts its
    // scene graph. The basic loop renders on this thread, so the test may handle nodes directly,
    // and the null interface needs no graphics device.
    qputenv("QSG_RENDER_LOOP", "basic");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Null);
    QQuickWindow window;
    window.resize(64, 64);
    // The spy exists before the window is shown, and its count is checked before waiting, because
    // the first frame may already have been swapped by then.
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    window.show();
    ASSERT_TRUE(swapped.count() > 0 || swapped.wait(vorlane::test::loadScaledMs(10000)));
    // Declared after the window it refers to, so it is destroyed first.
    PreviewSceneTextureCache cache(&window);

    Layers layers;
    TimelineNoteMarker hold = touch("B3", 10.0);
    hold.kind = QStringLiteral("touch_hold");
    hold.endTime = 12.0;
    layers.state.notes = { hold };
    const QSize size(540, 540);
    layers.state.playheadSeconds = 11.0;
    // The null first argument means there is no node from an earlier frame, so the builder has to
    // create the root.
    QSGNode* node = buildTouchHoldLayerNode(nullptr, layers.state, nullptr, nullptr, size, &window, &cache);
    auto* root = dynamic_cast<PreviewQuickTouchHoldRootNode*>(node);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->firstChild(), root->arcContainer) << "the ring is drawn below";
    EXPECT_EQ(root->lastChild(), root->spriteContainer);
    EXPECT_EQ(root->arcContainer->childCount(), 1);
    // The five sprites do not become five children: the container holds a single child for all of
    // them.
    EXPECT_EQ(root->spriteContainer->childCount(), 1);

    layers.state.playheadSeconds = 9.5;
    // Passing the old root in must return that same root with new contents. The ring's container
    // stays in place and is only emptied.
    EXPECT_EQ(buildTouchHoldLayerNode(root, layers.state, nullptr, nullptr, size, &window, &cache), root)
        << "approaching: corners without a ring";
    EXPECT_EQ(root->arcContainer->childCount(), 0);
    EXPECT_EQ(root->spriteContainer->childCount(), 1);

    layers.state.playheadSeconds = 12.5;
    // A null result does not free the root. It is still read below, and since no scene graph owns
    // it here, the test deletes it itself.
    EXPECT_EQ(buildTouchHoldLayerNode(root, layers.state, nullptr, nullptr, size, &window, &cache), nullptr)
        << "the caller removes the root it passed in";
    EXPECT_EQ(root->spriteContainer->childCount(), 0);
    delete root;
    EXPECT_EQ(buildTouchHoldLayerNode(nullptr, layers.state, nullptr, nullptr, size, &window, &cache), nullptr)
        << "a root made for nothing is not handed out";
}

TEST(TouchJudgeLayer, FlashAndSparkRings)
{
    Layers layers;
    layers.state.notes = { touch("B3", 10.0) };
    const QPointF c = touchPadCenter(QStringLiteral("B3"));
    // The base is 187.5 units, and all widths and distances of the burst scale with it.
    const double b = 3.125 * 60.0; // the point image is 120 wide

    QList<SpritePrimitive> list = layers.bursts(10.0);
    // One flash, eight inner stars and eight outer stars, in that order, which fixes the offsets 1
    // and 9 used below.
    ASSERT_EQ(list.size(), 17);
    EXPECT_EQ(list[0].image, &touchFlashFallback());
    EXPECT_DOUBLE_EQ(list[0].width, std::round(0.18 / 0.23046875 * b));
    EXPECT_DOUBLE_EQ(list[0].opacity, 1.0);
    const double rho = touchBurstRotation(10.0);
    for (int i = 0; i < 8; ++i) {
        const double inner = std::hypot(list[1 + i].centerX - c.x(), list[1 + i].centerY - c.y());
        const double outer = std::hypot(list[9 + i].centerX - c.x(), list[9 + i].centerY - c.y());
        // The inner ring starts at 40.5 units from the pad centre and the outer one at 76.875.
        // Only the distance is checked here, as the direction depends on the rotation.
        EXPECT_NEAR(inner, 0.9 * 0.24 * b, 1e-9);
        EXPECT_NEAR(outer, 0.82 * 0.5 * b, 1e-9);
        // Every second inner star is turned back by 45 degrees and uses the stretched image, the
        // others the even one.
        EXPECT_DOUBLE_EQ(list[1 + i].rotationDegrees, i % 2 == 0 ? rho : rho - 45.0);
        EXPECT_EQ(list[1 + i].image, &touchStarFallback(i % 2 == 1));
    }

    list = layers.bursts(10.15833333);
    // A sprite whose opacity has reached zero is left out, so from here on entry 0 is a star and
    // no longer the flash.
    ASSERT_EQ(list.size(), 16) << "the flash has faded";
    list = layers.bursts(10.25);
    ASSERT_EQ(list.size(), 16);
    // The stars would need about 0.317 seconds to fade out, but the burst is cut at 0.25, with an
    // opacity of about 0.21 left.
    EXPECT_NEAR(list[0].opacity, 1.0 - 0.25 / 0.31666666, 1e-6);
    EXPECT_TRUE(layers.bursts(10.2501).isEmpty());
    EXPECT_TRUE(layers.bursts(9.999).isEmpty());

    // The later of two touches on one spot bursts alone.
    layers.state.notes = { touch("B3", 10.0), touch("B3", 10.05), touch("C", 10.0) };
    list = layers.bursts(10.1);
    // Two bursts of 17: the later one on B3 and the one on C. The earlier touch on B3 adds
    // nothing.
    ASSERT_EQ(list.size(), 34);
    layers.state.notes = { touch("B3", 10.0), touch("B3", 10.05) };
    list = layers.bursts(10.1);
    ASSERT_EQ(list.size(), 17);
    // The rotation comes from the touch's own time, which shows that the burst drawn is the one
    // from 10.05.
    EXPECT_DOUBLE_EQ(list[1].rotationDegrees, touchBurstRotation(10.05));
    // The later touch is 0.05 seconds old, so the flash has grown from 0.18 to 0.198 of the scale.
    // That gives 161 units.
    EXPECT_DOUBLE_EQ(list[0].width, std::round((0.18 + 0.03 * 0.05 / 0.08333333) / 0.23046875 * b));

    // No burst at (0, 0); without the point image the base is 48 units.
    TimelineNoteMarker nowhere = touch("B3", 10.0);
    nowhere.touchX = 0.0;
    nowhere.touchY = 0.0;
    layers.state.notes = { nowhere };
    EXPECT_TRUE(layers.bursts(10.1).isEmpty());
    layers.state.notes = { touch("B3", 10.0) };
    layers.state.noteTextures.touchPoint = QImage();
    list = layers.bursts(10.0);
    ASSERT_EQ(list.size(), 17);
    // Without the image the base is 3.125 x 48 = 150, and the flash is 117 units wide instead of
    // 146.
    EXPECT_DOUBLE_EQ(list[0].width, std::round(0.18 / 0.23046875 * 150.0));
}

TEST(TouchJudgeLayer, SeededRotationAndFallbackStars)
{
    // Rotations are compared and stored as exact doubles, which works because they come from a
    // fixed set of five values. At least three of them must turn up in 40 different times, so a
    // constant result would fail.
    QSet<double> seen;
    for (int i = 0; i < 40; ++i) {
        const double t = 3.0 + i * 0.137;
        const double r = touchBurstRotation(t);
        EXPECT_EQ(r, touchBurstRotation(t)) << "the same time, the same rotation";
        EXPECT_TRUE(r == -45.0 || r == -22.5 || r == 0.0 || r == 22.5 || r == 45.0) << r;
        seen.insert(r);
    }
    EXPECT_GE(seen.size(), 3);
    // The published first output for state 0.
    EXPECT_EQ(splitMix64(0), 0xe220a8397b1dcdafULL);

    // The stretched star is wider than high, the plain one square.
    const auto extent = [](const QImage& image) {
        // The box starts out null, and uniting a null rectangle with a pixel gives that pixel, so
        // no starting point is needed. The result is the smallest box around all pixels that are
        // not fully transparent.
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect wide = extent(touchStarFallback(true));
    const QRect even = extent(touchStarFallback(false));
    EXPECT_GT(wide.width(), wide.height() + 15);
    EXPECT_LE(std::abs(even.width() - even.height()), 2);
    EXPECT_EQ(qAlpha(touchFlashFallback().pixel(256, 256)), 0) << "an outline, no fill";
    EXPECT_GT(qAlpha(touchFlashFallback().pixel(256 + 118, 256)), 200);
}
