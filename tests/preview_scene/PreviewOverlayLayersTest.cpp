// The review, judge effect, DX judge, muri and touch hover layers as draw
// lists, and the prepared-scene lists that feed them.
#include "NoteLayerFixtures.h"

#include "core/chart/analysis/NoteKeys.h"
#include "export/video_export/LaneUnitVector.h"
#include "preview/quick_scene/PreviewChartReviewLayer.h"
#include "preview/quick_scene/PreviewDxJudgeLayer.h"
#include "preview/quick_scene/PreviewJudgeEffectLayer.h"
#include "preview/quick_scene/PreviewLayerActiveSet.h"
#include "preview/quick_scene/PreviewMuriLayers.h"
#include "preview/quick_scene/PreviewPreparedScene.h"
#include "preview/quick_scene/PreviewReviewMarks.h"
#include "preview/quick_scene/PreviewTouchHoverLayer.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorlane::preview::scene;
using vorlane::preview::scene::fixtures::note;
using vorlane::preview::scene::fixtures::tagged;
using vorlane::preview::scene::fixtures::touch;

namespace {

// With the stage at this size, expected positions and radii can be written as plain stage
// coordinates, such as (270, 270) for the centre, and sizes rounded to whole pixels are also
// rounded to whole stage units.
const QRectF kStage(0, 0, 540, 540); // one stage unit is one pixel

// The analysis rows the overlay layers read; the note they name plays no part.
vorlane::muri::MuriTimingRow pressRow(const QString& area, double start, double end)
{
    // The row is filled by position, so a field added to or moved within MuriTimingRow has to be
    // matched here. The fourth value stays empty.
    return { area, start, end, {}, QStringLiteral("tap") };
}

vorlane::muri::MuriHandPathRow trailRow(
    const QString& kind, double start, double end, double radius, const QList<QPointF>& path)
{
    // The radius and the points go into one MuriHandPathPoints value. The first field stays empty,
    // and a path may hold a single point for a touch that does not move.
    return { {}, kind, start, end, vorlane::muri::MuriHandPathPoints(path, radius) };
}

// Builds a slide whose star waits 0.25 s and whose movement ends 1 s after the judge time: for
// 10.0 it moves from 10.25 to 11.0. Tests that need another end or direction change the result.
TimelineNoteMarker slide(double time, int start, int end, const char* shape)
{
    TimelineNoteMarker n = note("slide", time, start);
    n.endPosition = end;
    n.editSlide().editShape().shapeKey = QString::fromLatin1(shape);
    n.slideStartTime = time + 0.25;
    n.endTime = time + 1.0;
    // The samples run straight down through the centre whatever buttons are passed in. A test that
    // depends on the direction at the end must replace them, as the horizontal slide in
    // SlideMarksByType does.
    n.editSlide().editShape().segmentSamplePoints = { { QPointF(0, -240), QPointF(0, 240) } };
    n.editSlide().editShape().segmentSampleAngles = { { 180.0, 180.0 } };
    return n;
}

// Gives each judge text and slide judge image its own member to compare by address, and turns on
// the tap, break and touch texts. The slide option is left out, so a test that prepares slide
// marks from this state has to set it. The tests take image addresses from their own copy of the
// state, so that copy has to stay in place while its sprites are checked.
PreviewFrameState judgeTextState()
{
    PreviewFrameState state;
    state.judgeTextTextures.judgeNormal.image = tagged(100, 40, 1);
    state.judgeTextTextures.judgeBreak.image = tagged(100, 40, 2);
    state.judgeTextTextures.judgeGood.image = tagged(100, 40, 3);
    for (int i = 0; i < 6; ++i) {
        state.judgeTextTextures.slideJust[i] = tagged(120, 60, 10 + i);
        state.judgeTextTextures.slideJustFastGood[i] = tagged(120, 60, 20 + i);
    }
    state.validationOverlayOptions.chartReviewTapJudgeOverlay = true;
    state.validationOverlayOptions.chartReviewBreakJudgeOverlay = true;
    state.validationOverlayOptions.chartReviewTouchJudgeOverlay = true;
    return state;
}

PreviewFrameState effectState()
{
    PreviewFrameState state;
    // The tap picture is 100 pixels wide, and the expected flash sizes are worked from that width:
    // half of it times a fixed factor.
    state.noteTextures.tap = tagged(100, 100, 1);
    state.effectTextures.tap.image = tagged(64, 64, 2);
    state.effectTextures.tapBreak.image = tagged(64, 64, 3);
    state.effectTextures.tapBreakDx.image = tagged(64, 64, 4);
    state.effectTextures.holdSustainCircle = tagged(64, 64, 5);
    // Twice as wide as it is high, which the ray test relies on when it expects a height of half
    // the ray's length.
    state.effectTextures.touchPart01 = tagged(32, 16, 6);
    return state;
}

// The sprites point into `state`, which must outlive them.
QList<SpritePrimitive> effectSprites(PreviewFrameState& state, const QList<TimelineNoteMarker>& notes, double p)
{
    // The notes are copied into the state first because the source takes a pointer to a list.
    // Pointing it at `state.notes` keeps it valid when a caller passes a temporary list. No spans
    // or active indices are set, so the builder works from the plain note list.
    state.notes = notes;
    state.playheadSeconds = p;
    PreviewLayerNoteSource source;
    source.notes = &state.notes;
    return buildJudgeEffectPrimitives(state, source, kStage).sprites;
}

// Opacity of the main sprite of the only flash (index 1, after its halo); 0 when none.
double flashOpacity(const QList<SpritePrimitive>& sprites)
{
    // Index 0 would read the halo, which has 0.14 times the opacity of the sprite above it. A full
    // flash would then measure 0.14 instead of 1.
    return sprites.size() >= 2 ? sprites[1].opacity : 0.0;
}

} // namespace

// Runs a table of notes and option switches through buildNoteShapePrimitives and compares the mark
// types in order. Type 0 is the normal text and type 1 the break text; types from 2 up belong to
// slides. The break flag picks the option that counts: a break tap with just the tap option on
// gives no mark at all, instead of falling back to type 0.
TEST(ReviewMarks, MarksByKindAndOverlayOption)
{
    struct Case {
        const char* name;
        QList<TimelineNoteMarker> notes;
        bool slide, tap, brk, touchOverlay;
        QList<int> types;
    };
    TimelineNoteMarker breakTap = note("tap", 1.0, 2);
    breakTap.isBreak = true;
    TimelineNoteMarker hold = note("hold", 1.0, 3);
    hold.endTime = 2.0;
    // A hold is judged at its end, so one whose end time is -1 has no moment for a mark and yields
    // none, even with every option on.
    TimelineNoteMarker holdNoEnd = hold;
    holdNoEnd.endTime = -1.0;
    // Button 0 is no lane, so there is no place to put the mark.
    TimelineNoteMarker tapNoButton = note("tap", 1.0, 0);
    // The two wifi slides differ in their end button alone, and that picks the image: ending at 3
    // gives type 7, ending at 8 gives type 6. Their case has the tap option off, so no star head
    // mark comes before them.
    TimelineNoteMarker wifi3 = slide(1.0, 7, 3, "w");
    wifi3.kind = QStringLiteral("wifi");
    TimelineNoteMarker wifi8 = wifi3;
    wifi8.endPosition = 8;
    // These two start at the same time on the same button and end on different ones, so they count
    // as two slides leaving one star head.
    TimelineNoteMarker shared1 = slide(1.0, 1, 5, "-");
    TimelineNoteMarker shared2 = slide(1.0, 1, 4, "-");
    shared2.endPosition = 4;
    const QList<Case> cases {
        { "all options off", { note("tap", 1.0), hold, touch("C", 1.0), shared1 }, false, false, false, false, {} },
        { "break tap without the break option", { breakTap, note("tap", 1.0) }, false, true, false, false, { 0 } },
        { "break tap with it", { breakTap }, false, false, true, false, { 1 } },
        { "hold without an end", { holdNoEnd }, true, true, true, true, {} },
        { "tap on no button", { tapNoButton }, true, true, true, true, {} },
        { "touch", { touch("C", 1.0) }, false, false, false, true, { 0 } },
        { "wifi ends", { wifi3, wifi8 }, true, false, false, false, { 7, 6 } },
        { "two slides from one star head", { shared1, shared2 }, true, true, false, false, { 0, 2, 0 } },
    };
    for (const Case& c : cases) {
        const auto marks = buildNoteShapePrimitives(c.notes, c.slide, c.tap, c.brk, c.touchOverlay, 0);
        QList<int> types;
        for (const auto& m : marks)
            types.append(m.type);
        // Straight slides are type 2 or 3 by their end; only the count of slide marks matters here.
        if (QByteArray(c.name).startsWith("two slides")) {
            // Expected order: the head's mark, then one mark for each of the two slides. The size
            // must be asserted first because the next lines index up to 2.
            ASSERT_EQ(types.size(), 3) << c.name;
            EXPECT_EQ(types[0], 0) << "one head mark for the shared star";
            EXPECT_GE(types[1], 2);
            EXPECT_GE(types[2], 2);
            continue;
        }
        EXPECT_EQ(types, c.types) << c.name;
    }
}

// Checks where and when marks are placed. The hold, the touch and the slide give four marks in
// note order, and the slide gives two of them: its star head first, then its end.
TEST(ReviewMarks, PlacementsAndTimes)
{
    TimelineNoteMarker hold = note("hold", 1.0, 3);
    hold.endTime = 2.0;
    // With end button 0 the mark falls back to start button 3, so it must land where the area "A3"
    // is placed. The time still comes from the hold's end, 2.0, not from its start at 1.0.
    hold.endPosition = 0; // no end button: placed by its start
    TimelineNoteMarker arc = slide(4.0, 1, 5, "<");
    // The path has two segments, a straight one and then an arc. The mark must take its type and
    // edge from the arc, since that is where the slide ends.
    arc.editSlide().editShape().segmentShapeKeys = { QStringLiteral("-"), QStringLiteral("<") };
    // The shape has to be an arc in one direction or the other. Without this check, the
    // expectations below would treat a shape that is neither as clockwise.
    ASSERT_TRUE(isCounterClockwiseArcShape(QStringLiteral("<")) || isClockwiseArcShape(QStringLiteral("<")));
    const auto marks = buildNoteShapePrimitives({ hold, touch("C", 3.0), arc }, true, true, false, true, 0);
    ASSERT_EQ(marks.size(), 4);
    JudgeTextPlacement a3;
    ASSERT_TRUE(touchJudgePlacement(QStringLiteral("A3"), 0, &a3));
    EXPECT_DOUBLE_EQ(marks[0].time, 2.0) << "a hold is judged at its end";
    EXPECT_DOUBLE_EQ(marks[0].placement.x, a3.x);
    EXPECT_DOUBLE_EQ(marks[0].placement.y, a3.y);
    EXPECT_DOUBLE_EQ(marks[1].placement.x, 270.0);
    EXPECT_DOUBLE_EQ(marks[1].placement.y, 270.0);
    EXPECT_DOUBLE_EQ(marks[1].placement.rotationDegrees, 0.0);
    EXPECT_EQ(marks[2].type, 0) << "the slide's star head";
    // The turning direction is asked from the helper instead of being written down, because the
    // mark's type (4 or 5) and its place (after or at button 5) both depend on it and have to
    // agree.
    const bool counterClockwise = isCounterClockwiseArcShape(QStringLiteral("<"));
    EXPECT_EQ(marks[3].type, counterClockwise ? 4 : 5) << "the last segment's shape decides";
    const JudgeTextPlacement edge = counterClockwise ? edgeJudgePlacementAfter(5) : edgeJudgePlacementAt(5);
    EXPECT_DOUBLE_EQ(marks[3].placement.x, edge.x);
    EXPECT_DOUBLE_EQ(marks[3].time, 5.0) << "judged when the movement ends";
}

// Follows one normal text through its life. It starts at 1.2 times its width, is down to its plain
// width by 0.1 s, stays opaque until 1/6 s, and fades out by 4/15 s.
TEST(ChartReviewLayer, JudgeTextPopsHoldsAndFades)
{
    PreviewFrameState state = judgeTextState();
    NoteShapePrimitive tap { 0, 10.0, {} };
    ASSERT_TRUE(touchJudgePlacement(QStringLiteral("A1"), 0, &tap.placement));
    // Moves the shared playhead and builds again, so later lines start from the last time asked
    // for. The final argument 1 asks for judge texts; 2 asks for slide judge images, which is why
    // the same mark gives nothing further down.
    const auto at = [&](double p) {
        state.playheadSeconds = p;
        return buildChartReviewPrimitives(state, kStage, { tap }, 1);
    };
    const auto start = at(10.0);
    ASSERT_EQ(start.size(), 1);
    EXPECT_DOUBLE_EQ(start[0].opacity, 1.0) << "no fade-in";
    EXPECT_DOUBLE_EQ(start[0].width, std::round(tap.placement.width * 1.2));
    EXPECT_DOUBLE_EQ(at(10.1)[0].width, std::round(tap.placement.width));
    EXPECT_NEAR(at(10.0 + 1.0 / 6.0)[0].opacity, 1.0, 1e-6);
    // Halfway between the fade's start at 1/6 s and its end at 4/15 s, about 0.217 s after the
    // judge time, a straight fade stands at one half.
    EXPECT_NEAR(at(10.0 + (1.0 / 6.0 + 4.0 / 15.0) / 2.0)[0].opacity, 0.5, 1e-6);
    EXPECT_TRUE(at(10.0 + 4.0 / 15.0 + 0.01).isEmpty()) << "gone although the entry stays active";
    EXPECT_TRUE(at(9.99).isEmpty());
    EXPECT_TRUE(buildChartReviewPrimitives(state, kStage, { tap }, 2).isEmpty()) << "not a slide judge image";

    state.validationOverlayOptions.muriRenderMode = 1;
    EXPECT_TRUE(at(10.05).isEmpty()) << "the DX style shows its own marks";
}

// Unlike the normal text, which is opaque from its first moment, the break text changes in
// brightness: 0.6975 at 5 ms and full at 0.1 s.
TEST(ChartReviewLayer, BreakBlinksAndFallsBackToTheNormalText)
{
    PreviewFrameState state = judgeTextState();
    NoteShapePrimitive mark { 1, 10.0, {} };
    ASSERT_TRUE(touchJudgePlacement(QStringLiteral("A1"), 0, &mark.placement));
    state.playheadSeconds = 10.005;
    auto sprites = buildChartReviewPrimitives(state, kStage, { mark }, 1);
    ASSERT_EQ(sprites.size(), 1);
    EXPECT_NEAR(sprites[0].opacity, 0.6975, 1e-9);
    EXPECT_EQ(sprites[0].image, &state.judgeTextTextures.judgeBreak.image);
    state.playheadSeconds = 10.1;
    EXPECT_NEAR(buildChartReviewPrimitives(state, kStage, { mark }, 1)[0].opacity, 1.0, 1e-9);

    // The fallback goes by whether the break image is null, not by the mark's type. The mark keeps
    // type 1 and is still drawn, now with the normal picture.
    state.judgeTextTextures.judgeBreak.image = QImage();
    sprites = buildChartReviewPrimitives(state, kStage, { mark }, 1);
    ASSERT_EQ(sprites.size(), 1);
    EXPECT_EQ(sprites[0].image, &state.judgeTextTextures.judgeNormal.image);
}

// The slide image has its own timing: half visible after 1/60 s, full at 0.2 s, fading from 17/60
// s to 5/12 s and gone by 0.45 s. The middle of that fade is 0.35 s, where the opacity must be
// 0.5.
TEST(ChartReviewLayer, SlideJudgeImageFadesInHoldsAndFadesOut)
{
    PreviewFrameState state = judgeTextState();
    NoteShapePrimitive mark { 4, 10.0, edgeJudgePlacementAfter(3) };
    const auto alpha = [&](double p) {
        state.playheadSeconds = p;
        const auto sprites = buildChartReviewPrimitives(state, kStage, { mark }, 2);
        // No sprite counts as opacity 0, so the check at 10.45 holds whether the builder drops the
        // mark or draws it fully transparent.
        return sprites.isEmpty() ? 0.0 : sprites[0].opacity;
    };
    EXPECT_NEAR(alpha(10.0 + 1.0 / 60.0), 0.5, 1e-6);
    EXPECT_NEAR(alpha(10.2), 1.0, 1e-9);
    EXPECT_NEAR(alpha(10.0 + (17.0 / 60.0 + 5.0 / 12.0) / 2.0), 0.5, 1e-6);
    EXPECT_EQ(alpha(10.45), 0.0);
    state.playheadSeconds = 10.2;
    // Slide types begin at 2 while the image array begins at 0, so type 4 takes the picture at
    // index 2.
    EXPECT_EQ(buildChartReviewPrimitives(state, kStage, { mark }, 2)[0].image, &state.judgeTextTextures.slideJust[2]);
    EXPECT_TRUE(buildChartReviewPrimitives(state, kStage, { mark }, 1).isEmpty());
}

// Feeds three judgement events to the DX builder: one on an area, one at a slide's end, and one
// whose key matches no note. The last argument chooses the group, 1 for area judgements and 2 for
// slide marks, so both can be checked over one event list.
TEST(DxJudgeLayer, AreaJudgementsSlideMarksAndVisibility)
{
    PreviewFrameState state = judgeTextState();
    TimelineNoteMarker breakTap = note("tap", 10.0, 1);
    breakTap.isBreak = true;
    TimelineNoteMarker straight = slide(10.0, 1, 5, "-");
    state.notes = { breakTap, straight };
    PreviewLayerNoteSource notes;
    notes.notes = &state.notes;
    vorlane::DxJudgeEvent area;
    area.type = 0;
    area.grade = 1;
    area.startSeconds = 10.0;
    area.visibleFromSeconds = 10.0;
    // The key ties the event to its note. The tap and the slide share a time and a start button,
    // so the key has to tell them apart: the break picture is expected because this one leads to
    // the break tap.
    area.noteKey = vorlane::muri::noteIdentityKey(breakTap);
    area.areaName = QStringLiteral("A1");
    vorlane::DxJudgeEvent end;
    end.type = 1;
    end.startSeconds = 11.0;
    end.visibleFromSeconds = 11.1;
    end.noteKey = vorlane::muri::noteIdentityKey(straight);
    // A copy of the slide's event with the same times, so the unknown key alone can be the reason
    // it gives no sprite.
    vorlane::DxJudgeEvent lost = end;
    lost.noteKey = QStringLiteral("no such note");
    const QList<vorlane::DxJudgeEvent> events { area, end, lost };
    const auto at = [&](double p, int mode) {
        state.playheadSeconds = p;
        return buildDxJudgePrimitives(state, notes, events, kStage, mode);
    };
    EXPECT_TRUE(at(10.05, 1).isEmpty()) << "only in the DX style";
    state.validationOverlayOptions.muriRenderMode = 1;

    auto sprites = at(10.0, 1);
    ASSERT_EQ(sprites.size(), 1);
    EXPECT_EQ(sprites[0].image, &state.judgeTextTextures.judgeBreak.image);
    JudgeTextPlacement a1;
    ASSERT_TRUE(touchJudgePlacement(QStringLiteral("A1"), 2, &a1));
    EXPECT_DOUBLE_EQ(sprites[0].width, std::round(a1.width * 1.2));
    // At 0.19 s the normal text in the chart judge layer is already fading, since that fade starts
    // at 1/6 s. The break text must still be opaque here.
    EXPECT_NEAR(at(10.19, 1)[0].opacity, 1.0, 1e-9) << "a break holds until 0.2 s";
    EXPECT_NEAR(at(10.005, 1)[0].opacity, 0.6975, 1e-9);
    EXPECT_TRUE(at(10.27, 1).isEmpty());

    // The event starts at 11.0 but may be shown from 11.1. At 11.05 it has begun and must still
    // stay hidden.
    EXPECT_TRUE(at(11.05, 2).isEmpty()) << "not before its visible-from time";
    sprites = at(11.2, 2);
    ASSERT_EQ(sprites.size(), 1) << "the unknown note draws nothing";
    EXPECT_NEAR(sprites[0].opacity, 1.0, 1e-9) << "timed from its start";

    // Clears the three text pictures but leaves the slide judge images in place. The builder must
    // not give up on slide marks because the texts are absent.
    state.judgeTextTextures.judgeNormal = {};
    state.judgeTextTextures.judgeBreak = {};
    state.judgeTextTextures.judgeGood = {};
    EXPECT_EQ(at(11.2, 2).size(), 1) << "slide marks without judge texts";
}

// An area judgement's text by grade: the top grade shows the normal text on a
// note that is no break, any other grade the good text, or the normal one when
// the skin has no good picture.
TEST(DxJudgeLayer, AreaJudgementTextFollowsTheGrade)
{
    PreviewFrameState state = judgeTextState();
    state.validationOverlayOptions.muriRenderMode = 1;
    const TimelineNoteMarker tap = note("tap", 10.0, 1);
    state.notes = { tap };
    PreviewLayerNoteSource notes;
    notes.notes = &state.notes;
    state.playheadSeconds = 10.1;
    // A reference into the state, so the addresses in the table stay right while the loop swaps
    // the good picture in and out. The comparison is by the member's address, not by its pixels.
    const auto& texts = state.judgeTextTextures;
    const struct {
        const char* name;
        qint32 grade;
        bool goodPicture;
        const QImage* image;
    } cases[] = {
        { "top grade on a plain tap", 1, true, &texts.judgeNormal.image },
        { "second grade", 2, true, &texts.judgeGood.image },
        { "second grade without a good picture", 2, false, &texts.judgeNormal.image },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for every case, so a case that clears the good picture does not affect the one
        // after it.
        state.judgeTextTextures.judgeGood.image = c.goodPicture ? tagged(100, 40, 3) : QImage();
        vorlane::DxJudgeEvent area;
        area.type = 0;
        area.grade = c.grade;
        area.startSeconds = 10.0;
        area.visibleFromSeconds = 10.0;
        area.noteKey = vorlane::muri::noteIdentityKey(tap);
        area.areaName = QStringLiteral("A1");
        const QList<SpritePrimitive> sprites = buildDxJudgePrimitives(state, notes, { area }, kStage, 1);
        ASSERT_EQ(sprites.size(), 1);
        EXPECT_EQ(sprites[0].image, c.image);
    }
}

// Each slide judgement type has its own image and place: the edge after and at
// the button, the two wifi marks, and the slide end, whose image follows
// whether the mark stands upright.
TEST(DxJudgeLayer, SlideMarksByType)
{
    PreviewFrameState state = judgeTextState();
    state.validationOverlayOptions.muriRenderMode = 1;
    TimelineNoteMarker down = slide(10.0, 1, 5, "-"); // its path ends heading down: 90 degrees
    TimelineNoteMarker across = slide(10.0, 7, 3, "-");
    // The two slides need different directions at their ends, as the mark's turn and its offset
    // from the button both follow the path. Just the points are replaced; the sample angles stay
    // as the helper set them.
    across.editSlide().editShape().segmentSamplePoints = { { QPointF(-200, 0), QPointF(200, 0) } }; // 0 degrees
    state.notes = { down, across };
    PreviewLayerNoteSource notes;
    notes.notes = &state.notes;
    state.playheadSeconds = 10.1; // fully shown
    // Builds one event and returns its one sprite. Types 2 to 5 are placed by the button number,
    // while type 1 needs the note, whose end button and path give the place.
    const auto mark = [&](int type, int button, const TimelineNoteMarker* note) {
        vorlane::DxJudgeEvent event;
        event.type = type;
        event.button = quint32(button);
        event.startSeconds = 10.0;
        event.visibleFromSeconds = 10.0;
        if (note)
            event.noteKey = vorlane::muri::noteIdentityKey(*note);
        const QList<SpritePrimitive> sprites = buildDxJudgePrimitives(state, notes, { event }, kStage, 2);
        // An ASSERT cannot be used in a lambda that returns a value, so a wrong count is just
        // recorded here. `value(0)` then returns a default sprite for an empty list instead of
        // reading past its end.
        EXPECT_EQ(sprites.size(), 1) << type;
        return sprites.value(0);
    };
    const QImage* images = state.judgeTextTextures.slideJustFastGood; // str_l, str_r, curv_l, curv_r, wifi_u, wifi_d
    const struct {
        int type;
        int button;
        const TimelineNoteMarker* note;
        const QImage* image;
        // Wifi marks stand 203 units out along the button's lane. A slide end mark starts from the
        // button's point on the ring, 240 units out, and is moved 110 units back against the path:
        // upward for the slide heading down, to the left for the one heading right.
        JudgeTextPlacement place;
        double width;
        double rotation; // clockwise on screen
    } cases[] = {
        { 2, 3, nullptr, &images[2], edgeJudgePlacementAfter(3), 205, -225 },
        { 3, 3, nullptr, &images[3], edgeJudgePlacementAt(3), 205, 90 },
        { 4, 3, nullptr, &images[4],
            JudgeTextPlacement { 270 + 203 * vorlane::preview::laneUnitVector(3).x(),
                270 + 203 * vorlane::preview::laneUnitVector(3).y() },
            334, 112.5 },
        { 5, 3, nullptr, &images[5],
            JudgeTextPlacement { 270 + 203 * vorlane::preview::laneUnitVector(3).x(),
                270 + 203 * vorlane::preview::laneUnitVector(3).y() },
            334, -67.5 },
        // Ends at button 5 heading down: not upright, turned by 180 - 90.
        { 1, 0, &down, &images[0],
            JudgeTextPlacement { 270 + 240 * vorlane::preview::laneUnitVector(5).x(),
                270 + 240 * vorlane::preview::laneUnitVector(5).y() - 110 },
            214, -90 },
        // Ends at button 3 heading right: upright, not turned.
        { 1, 0, &across, &images[1],
            JudgeTextPlacement { 270 + 240 * vorlane::preview::laneUnitVector(3).x() - 110,
                270 + 240 * vorlane::preview::laneUnitVector(3).y() },
            214, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const SpritePrimitive sprite = mark(c.type, c.button, c.note);
        EXPECT_EQ(sprite.image, c.image);
        EXPECT_NEAR(sprite.centerX, c.place.x, 1e-9);
        EXPECT_NEAR(sprite.centerY, c.place.y, 1e-9);
        EXPECT_DOUBLE_EQ(sprite.width, c.width);
        // Compares the angles modulo a full turn, so -225 and 135 count as equal. `std::remainder`
        // gives the nearest signed difference, so a tiny error just below 360 comes out near 0 and
        // not near 360.
        EXPECT_NEAR(std::remainder(sprite.rotationDegrees - c.rotation, 360.0), 0.0, 1e-9);
    }
    // If both helpers gave one place, the rows for types 2 and 3 could not show that each type
    // uses its own edge.
    EXPECT_NE(edgeJudgePlacementAfter(3).x, edgeJudgePlacementAt(3).x) << "the two edges are two places";
}

TEST(JudgeEffectLayer, TapFlashWindowAndOpacity)
{
    PreviewFrameState state = effectState();
    const QList<TimelineNoteMarker> taps { note("tap", 10.0, 1) };
    EXPECT_TRUE(effectSprites(state, taps, 10.02).isEmpty());
    EXPECT_EQ(effectSprites(state, taps, 10.03).size(), 10) << "flash and four orbiting copies, each with a halo";
    EXPECT_DOUBLE_EQ(flashOpacity(effectSprites(state, taps, 10.025 + 0.375 * 0.5)), 1.0);
    EXPECT_NEAR(flashOpacity(effectSprites(state, taps, 10.025 + 0.375 * 0.8)), 0.41, 0.01);
    EXPECT_NEAR(flashOpacity(effectSprites(state, taps, 10.3999)), 0.03, 0.01);
    EXPECT_TRUE(effectSprites(state, taps, 10.4).isEmpty());

    // Two taps on one button: only the later flash.
    const auto both = effectSprites(state, { note("tap", 10.0, 1), note("tap", 10.1, 1) }, 10.2);
    // The expected result is the later tap on its own. If the earlier flash were kept or blended
    // in, the counts or the sprites would differ.
    const auto later = effectSprites(state, { note("tap", 10.1, 1) }, 10.2);
    ASSERT_EQ(both.size(), later.size());
    for (int i = 0; i < both.size(); ++i)
        EXPECT_TRUE(spritesEqual(both[i], later[i])) << i;
    // On another button both show.
    EXPECT_EQ(effectSprites(state, { note("tap", 10.0, 1), note("tap", 10.1, 2) }, 10.2).size(), 20);
}

// Covers the flashes that differ from a plain tap's: slide heads, which follow curves over their
// age, holds, which flash at their end, and break taps, whose image turns as it plays.
TEST(JudgeEffectLayer, SlideHeadsByAgeHoldEndsAndBreakTurns)
{
    PreviewFrameState state = effectState();
    const QList<TimelineNoteMarker> heads { slide(10.0, 1, 5, "-") };
    EXPECT_NEAR(flashOpacity(effectSprites(state, heads, 10.2)), 1.0, 0.01);
    EXPECT_NEAR(flashOpacity(effectSprites(state, heads, 10.3)), 0.69, 0.01);
    EXPECT_NEAR(flashOpacity(effectSprites(state, heads, 10.4)), 0.02, 0.01);
    EXPECT_TRUE(effectSprites(state, heads, 10.42).isEmpty());

    TimelineNoteMarker hold = note("hold", 10.0, 2);
    hold.endPosition = 6;
    // The hold lasts 0.05 s, so at 10.04 it is still held without a glow, and at 10.1 the ten
    // sprites can come from its end flash alone.
    hold.endTime = 10.05; // too short to glow
    const auto end = effectSprites(state, { hold }, 10.1);
    ASSERT_EQ(end.size(), 10);
    // Button 6 lies at 5 x 45 - 67.5 = 157.5 degrees, which puts the ring point near (48.3,
    // 361.8). The hold starts on button 2, on the other side, so a flash at the start button would
    // clearly miss.
    const QPointF ring6 = stagePointToPixels(QPointF(270, 270)
            + 240 * QPointF(std::cos((5 * 45 - 67.5) * M_PI / 180), std::sin((5 * 45 - 67.5) * M_PI / 180)),
        kStage);
    EXPECT_NEAR(end[1].centerX, ring6.x(), 1e-6) << "a hold flashes on its end button";
    EXPECT_NEAR(end[1].centerY, ring6.y(), 1e-6);
    EXPECT_TRUE(effectSprites(state, { hold }, 10.04).isEmpty()) << "no glow for a hold under 0.1 s";

    TimelineNoteMarker breakTap = note("tap", 10.0, 1);
    breakTap.isBreak = true;
    auto sprites = effectSprites(state, { breakTap }, 10.1);
    ASSERT_EQ(sprites.size(), 10);
    // Lane 1 gives -67.5 degrees and the break image has turned a further 132.5 by 0.1 s, so it
    // stands at 65.
    EXPECT_DOUBLE_EQ(sprites[1].rotationDegrees, -67.5 + 132.5);
    EXPECT_EQ(sprites[1].image, &state.effectTextures.tapBreak.image);
    state.judgeEffectStyle = 1;
    sprites = effectSprites(state, { breakTap }, 10.1);
    ASSERT_EQ(sprites.size(), 10);
    EXPECT_DOUBLE_EQ(sprites[1].rotationDegrees, -67.5) << "the DX break image is not turned";
    // Without the DX break picture the flash turns again even in style 1: 65 is the same -67.5 +
    // 132.5 as in style 0.
    state.effectTextures.tapBreakDx = {};
    EXPECT_DOUBLE_EQ(effectSprites(state, { breakTap }, 10.1)[1].rotationDegrees, 65.0);

    EXPECT_EQ(effectSprites(state, { note("tap", 10.0, 1) }, 10.1).size(), 16) << "style 1: sixteen rays";
    // Half of the sixteen rays use this picture, so clearing it leaves eight. The break tap checks
    // come earlier and use other images.
    state.effectTextures.touchPart01 = QImage();
    EXPECT_EQ(effectSprites(state, { note("tap", 10.0, 1) }, 10.1).size(), 8) << "rays without an image are left out";
}

// The value at t on the straight line through two keys of a curve table.
double between(double t0, double v0, double t1, double v1, double t)
{
    // Straight interpolation without clamping: outside t0 to t1 the line simply runs on, so
    // callers have to pick the pair of keys that encloses t. Equal times would divide by zero.
    return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
}

// One slide head flash at two ages, its numbers worked from the curve tables:
// the flash grows by the scale keys, its four copies stand at their orbit keys
// times the orbit radius and the scale, turned by the spin keys (the last two
// the other way) and sized by their own keys, each over its halo. In style 1
// the same flash is two rings of rays sized from the scale.
TEST(JudgeEffectLayer, AFlashAndItsRaysAreSizedAndPlacedByTheirTables)
{
    // Recomputes one slide head flash on its own from the key values and compares it with the
    // builder, first as a flash with four copies and then as rays. The two ages fall on different
    // sides of several keys, so different segments of the curves are used.
    PreviewFrameState state = effectState();
    // The visible part is 48 high on a 64-wide picture, so the height must be 0.75 of the width. A
    // square expectation would not show whether these bounds are used.
    state.effectTextures.tap.alphaBounds = QRectF(0, 8, 64, 48); // three quarters as high as wide
    const double flash = 100 * 0.5 * 1.425184918032787; // from the 100-pixel "tap.png"
    const double orbit = 100 * 0.5 * 0.819672131147541;
    const QPointF ring1 = QPointF(270, 270) + 240 * vorlane::preview::laneUnitVector(1);
    const double lane = -67.5; // the flash's turn on button 1
    // The offsets are fractions of the orbit radius and the size is a fraction of the main flash.
    // Both are multiplied by the flash's current scale as well.
    struct Copy {
        double x, y, size;
    };
    const struct {
        double age;
        // At 0.3 s the scale lies between the keys 1.0 and 1.3 and comes to about 1.131. The spin
        // reaches about 38.6 degrees at 0.1 s and 115.7 at 0.3 s.
        double scale;
        double spin;
        Copy copies[4];
    } cases[] = {
        { 0.1, 0.7399199, between(0, 0, 0.46666667, 180, 0.1),
            { { between(0, 0.552, 0.25, 0.43683612, 0.1), between(0, 0.5, 0.25, 0.39568493, 0.1),
                  between(0, 0.4788, 0.26666668, 0.6, 0.1) },
                { between(0, -0.431, 0.25, -0.31925926, 0.1), between(0, -0.527, 0.25, -0.39037037, 0.1),
                    between(0, 0.4788, 0.26666668, 0.6, 0.1) },
                { between(0, 0.473, 0.25, 0.35037035, 0.1), between(0, -0.468, 0.25, -0.34666663, 0.1),
                    between(0, 0.4788, 0.26666668, 0.8, 0.1) },
                { between(0, -0.502, 0.25, -0.3718518, 0.1), between(0, 0.492, 0.25, 0.36444443, 0.1),
                    between(0, 0.4788, 0.26666668, 0.8, 0.1) } } },
        { 0.3, between(0.18333334, 1.0, 0.45, 1.3, 0.3), between(0, 0, 0.46666667, 180, 0.3),
            { { between(0.25, 0.43683612, 0.56666666, 0, 0.3), between(0.25, 0.39568493, 0.56666666, 0, 0.3), 0.6 },
                { between(0.25, -0.31925926, 0.5, 0, 0.3), between(0.25, -0.39037037, 0.5, 0, 0.3), 0.6 },
                { between(0.25, 0.35037035, 0.5, 0, 0.3), between(0.25, -0.34666663, 0.5, 0, 0.3), 0.8 },
                { between(0.25, -0.3718518, 0.5, 0, 0.3), between(0.25, 0.36444443, 0.5, 0, 0.3), 0.8 } } },
    };
    const double directions[4] = { 1, 1, -1, -1 };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        state.judgeEffectStyle = 0;
        const QList<SpritePrimitive> sprites = effectSprites(state, { slide(10.0, 1, 5, "-") }, 10.0 + c.age);
        ASSERT_EQ(sprites.size(), 10);
        // Sprite `i` of the flash: its halo first, then itself, both at `at`.
        const auto expectFlash = [&](int i, const QPointF& at, double size) {
            SCOPED_TRACE(i);
            const SpritePrimitive& halo = sprites[2 * i];
            const SpritePrimitive& sprite = sprites[2 * i + 1];
            // The order of rounding matters, since each size is worked from one already rounded.
            // At 0.1 s the main flash is 71.26 x 0.74 = 52.7, so 53 wide; its height is 53 x 0.75
            // = 39.75, so 40; the halo is 53.6, so 54 wide, and 40.5, so 40 high.
            EXPECT_DOUBLE_EQ(sprite.width, std::round(size));
            EXPECT_DOUBLE_EQ(sprite.height, std::round(std::round(size) * 0.75));
            EXPECT_DOUBLE_EQ(halo.width, std::round(sprite.width * 1.012));
            EXPECT_DOUBLE_EQ(halo.height, std::round(sprite.height * 1.012));
            for (const SpritePrimitive* s : { &halo, &sprite }) {
                EXPECT_NEAR(s->centerX, at.x(), 1e-9);
                EXPECT_NEAR(s->centerY, at.y(), 1e-9);
                // The copies move around the flash but keep the lane's angle themselves. The spin
                // changes where they stand and not how they are turned.
                EXPECT_DOUBLE_EQ(s->rotationDegrees, lane);
            }
            EXPECT_NEAR(halo.opacity, sprite.opacity * 0.14, 1e-12);
        };
        expectFlash(0, ring1, flash * c.scale);
        for (int i = 0; i < 4; ++i) {
            const double ox = c.copies[i].x * orbit * c.scale;
            const double oy = c.copies[i].y * orbit * c.scale;
            // The offset is rotated by the lane's angle plus the spin, then added to the ring
            // point. At 0.1 s the first two copies use 38.6 - 67.5 = -28.9 degrees and the last
            // two -38.6 - 67.5 = -106.1.
            const double turn = (directions[i] * c.spin + lane) * M_PI / 180;
            const QPointF at = ring1 + QPointF(ox * std::cos(turn) - oy * std::sin(turn), oy * std::cos(turn) + ox * std::sin(turn));
            expectFlash(i + 1, at, flash * c.scale * c.copies[i].size);
        }

        // Style 1: the inner ring's first ray is the painted star (192 square),
        // the outer ring's second one "touch_part01" (32 x 16), both at 45
        // degrees past the lane; their sizes come in whole pixels.
        state.judgeEffectStyle = 1;
        const QList<SpritePrimitive> rays = effectSprites(state, { slide(10.0, 1, 5, "-") }, 10.0 + c.age);
        ASSERT_EQ(rays.size(), 16);
        // Rises steadily with age, to about 0.11 at 0.1 s and 0.33 at 0.3 s. It lengthens the rays
        // slightly and pushes them outward, the outer ring faster (factor 0.4) than the inner one
        // (0.25).
        const double v = c.age / 0.71666664 * 0.25 / 0.31666666;
        const double d = flash * c.scale * 0.693;
        // At 0.1 s this is about 9.02. The outer ray is then 9 wide and 4.51, so 5 high, while the
        // star is 4.51 x 1.334 = 6.01, so 6 on both sides.
        const double length = (1 + 0.02 * v) * 0.29313529169999997 * d * 0.84;
        const QPointF out(std::cos((lane + 45) * M_PI / 180), std::sin((lane + 45) * M_PI / 180));
        const struct {
            // The inner ring takes the first eight places and the outer ring starts at 8, so 9 is
            // its second ray. One ray of each ring is enough to check that ring's size and
            // distance formulas.
            int index;
            int imageWidth;
            double width, height, distance, rotation;
        } placed[] = {
            { 0, 192, length / 2 * 1.334, length / 2 * 1.334, 0.24 * d * (0.9 + 0.25 * v) * 1.05, lane + 45 },
            { 9, 32, length, length / 2, 0.5 * d * (0.82 + 0.4 * v) * 1.05, lane },
        };
        for (const auto& r : placed) {
            SCOPED_TRACE(r.index);
            const SpritePrimitive& ray = rays[r.index];
            EXPECT_DOUBLE_EQ(ray.width, std::round(r.width)) << r.width;
            EXPECT_DOUBLE_EQ(ray.height, std::round(r.height)) << r.height;
            EXPECT_NEAR(ray.centerX, ring1.x() + r.distance * out.x(), 1e-9);
            EXPECT_NEAR(ray.centerY, ring1.y() + r.distance * out.y(), 1e-9);
            EXPECT_DOUBLE_EQ(ray.rotationDegrees, r.rotation);
            // Must stop the test on a null pointer, because the next line reads through it. The
            // painted star belongs to no texture in the state, so it is recognised by its width of
            // 192 instead of by address.
            ASSERT_TRUE(ray.image);
            EXPECT_EQ(ray.image->width(), r.imageWidth);
        }
    }
}

// One pulse of a sustain glow, worked from the tables: the glow at (300, 200)
// has the jitter byte 46 for its first pulse, so 0.925 s after the glow's
// start that pulse stands at q of its period, which gives its size and alpha.
TEST(JudgeEffectLayer, AGlowPulseIsSizedAndFadedByItsPhase)
{
    // Looks at the first pulse alone, as sprites 0 and 1; further pulses may follow and are not
    // checked. The position is part of the setup, since the jitter belongs to the glow's place,
    // and moving the note would call for another byte.
    PreviewFrameState state = effectState();
    TimelineNoteMarker hold = note("touch_hold", 10.0, 9);
    hold.endTime = 12.0;
    hold.touchX = 300;
    hold.touchY = 200;
    const QList<SpritePrimitive> sprites = effectSprites(state, { hold }, 11.0); // 0.925 s after 10.075
    ASSERT_GE(sprites.size(), 2);
    // The byte shortens the first period a little: (1 - 0.0192) x 0.6 = 0.5885. Adding 0.925 gives
    // 1.5135, which leaves 0.3135 after two periods of 0.6 and so a phase of about 0.522.
    const double q = std::fmod((1.0 + (46.0 / 255.0 - 0.5) * 0.06) * 0.6 + 0.925, 0.6) / 0.6;
    // The size and alpha below each use one segment of their curve, and `between` does not clamp.
    // If the phase left this range, the expected alpha would come from the wrong segment.
    ASSERT_TRUE(q > 0.50193027 && q < 0.59652174) << q;
    // With a phase of 0.522 the size factor is about 0.905, giving 136.7 and so 137 pixels. The
    // alpha is about 0.85.
    const double size = std::round(between(0.43861136, 0.8877539, 0.99853516, 1.0, q) * 60 * 2.5180327868852457);
    const double alpha = between(0.50193027, 1.0, 0.59652174, 0.30085242, q);
    const SpritePrimitive& halo = sprites[0];
    const SpritePrimitive& pulse = sprites[1];
    EXPECT_DOUBLE_EQ(pulse.width, size);
    EXPECT_DOUBLE_EQ(pulse.height, size);
    EXPECT_NEAR(pulse.opacity, alpha, 1e-6);
    EXPECT_DOUBLE_EQ(halo.width, std::round(size * 1.012));
    EXPECT_DOUBLE_EQ(halo.height, std::round(size * 1.012));
    EXPECT_NEAR(halo.opacity, alpha * 0.14, 1e-6);
    for (const SpritePrimitive* s : { &halo, &pulse }) {
        EXPECT_DOUBLE_EQ(s->centerX, 300.0);
        EXPECT_DOUBLE_EQ(s->centerY, 200.0);
        EXPECT_DOUBLE_EQ(s->rotationDegrees, 0.0);
    }
}

// Two holds on one button overlap at 11.0, and the glow must be the one timed from the later
// start. It is compared sprite by sprite with that hold alone, because the pulses depend on the
// start time and an earlier start would show in their sizes or opacities.
TEST(JudgeEffectLayer, SustainGlows)
{
    PreviewFrameState state = effectState();
    TimelineNoteMarker first = note("hold", 10.0, 1);
    first.endTime = 12.0;
    TimelineNoteMarker second = note("hold", 10.5, 1);
    second.endTime = 12.0;
    const auto lone = effectSprites(state, { second }, 11.0);
    ASSERT_FALSE(lone.isEmpty());
    EXPECT_LE(lone.size(), 10);
    for (const auto& s : lone)
        EXPECT_EQ(s.image, &state.effectTextures.holdSustainCircle);
    const auto both = effectSprites(state, { first, second }, 11.0);
    ASSERT_EQ(both.size(), lone.size()) << "one glow per lane, the later start";
    for (int i = 0; i < both.size(); ++i)
        EXPECT_TRUE(spritesEqual(both[i], lone[i])) << i;

    state.effectTextures.holdSustainCircle = QImage();
    const auto painted = effectSprites(state, { second }, 11.0);
    ASSERT_FALSE(painted.isEmpty());
    // The painted glow has no member in the state to compare with, so the check is that the sprite
    // carries a real image and not the cleared one.
    EXPECT_FALSE(painted[0].image->isNull()) << "the painted glow stands in";

    // A touch hold without coordinates has nowhere to be drawn, so it gives neither a glow while
    // held nor a flash after its end. Setting the coordinates brings the flash back.
    TimelineNoteMarker unplaced = note("touch_hold", 10.0, 9);
    unplaced.endTime = 12.0;
    EXPECT_TRUE(effectSprites(state, { unplaced }, 11.0).isEmpty());
    EXPECT_TRUE(effectSprites(state, { unplaced }, 12.1).isEmpty());
    TimelineNoteMarker placed = unplaced;
    placed.touchX = 270;
    placed.touchY = 270;
    EXPECT_EQ(effectSprites(state, { placed }, 12.1).size(), 10) << "a touch hold flashes at its end";
}

TEST(JudgeEffectLayer, CurvesHoldTheirEnds)
{
    // Two keys share time 1, which makes a jump. Before it the curve runs from 1 towards 3, so 0.5
    // gives 2; past the last key it holds the second value, 5. Before the first key it holds 1.
    const QList<EffectCurveKey> keys { { 0, 1 }, { 1, 3 }, { 1, 5 } };
    EXPECT_DOUBLE_EQ(evaluateLinearKeys(keys, -1), 1);
    EXPECT_DOUBLE_EQ(evaluateLinearKeys(keys, 0.5), 2);
    EXPECT_DOUBLE_EQ(evaluateLinearKeys(keys, 2), 5);
    const QList<EffectCurveKey> hermite { { 0, 0, 0, 1 }, { 1, 1, 1, 0 } };
    EXPECT_DOUBLE_EQ(evaluateHermiteKeys(hermite, 0.5), 0.5) << "a straight line with matching tangents";
    // The infinite slope leaving the first key makes the segment straight, so 0.25 gives 0.25 and
    // the slope of 5 entering the second key plays no part. Used in the cubic formula, an infinite
    // slope would give no usable number.
    const QList<EffectCurveKey> broken { { 0, 0, 0, -INFINITY }, { 1, 1, 5, 0 } };
    EXPECT_DOUBLE_EQ(evaluateHermiteKeys(broken, 0.25), 0.25) << "linear without a finite tangent";
}

// In the plain style a trail is one circle that moves along its path in step with the time:
// halfway through its second, on a path from 0 to 200, it stands at x = 100.
TEST(MuriLayers, PlainTrailsFollowTheirPath)
{
    PreviewFrameState state;
    state.validationOverlayOptions.showTouchTrail = true;
    const auto still = trailRow(QStringLiteral("tap"), 1.0, 2.0, 30, { QPointF(100, 100) });
    const QList<QPointF> path { QPointF(0, 0), QPointF(200, 0) };
    const auto moving = trailRow(QStringLiteral("wifi"), 1.0, 2.0, 30, path);
    // Start and end are the same, so the share of the path covered cannot be worked out by
    // dividing by the duration. At exactly 1.0 it is drawn at its first point, and at 1.5 it is
    // over.
    const auto instant = trailRow(QStringLiteral("wifi"), 1.0, 1.0, 30, path);
    state.analysisOverlay.touchTrails = { still, moving, instant };
    state.playheadSeconds = 1.5;
    auto shapes = buildMuriActionPrimitives(state, kStage, { 0, 1, 2 });
    ASSERT_EQ(shapes.size(), 2) << "the instant trail ended";
    EXPECT_EQ(shapes[0].center, QPointF(100, 100));
    EXPECT_EQ(shapes[1].center, QPointF(100, 0));
    EXPECT_EQ(shapes[1].fillColor, QColor(75, 218, 255, 60));
    EXPECT_DOUBLE_EQ(shapes[0].radiusX, 30.0);
    state.playheadSeconds = 1.0;
    EXPECT_EQ(buildMuriActionPrimitives(state, kStage, { 2 })[0].center, QPointF(0, 0));
    state.validationOverlayOptions.showTouchTrail = false;
    EXPECT_TRUE(buildMuriActionPrimitives(state, kStage, { 0, 1 }).isEmpty());
}

// The DX style draws a run of fading ticks behind each action instead of one circle. The third
// action starts at 10.45, so at 10.5 the newest ticks see three actions at once and are red, while
// older ones still in the trail see two and are white.
TEST(MuriLayers, DxTrailTurnsRedWhereThreeActionsOverlap)
{
    PreviewFrameState state;
    state.validationOverlayOptions.showTouchTrail = true;
    state.validationOverlayOptions.muriRenderMode = 1;
    const auto trail = [](const char* kind, double start, double end, double x) {
        return trailRow(QString::fromLatin1(kind), start, end, 40, { QPointF(x, 100) });
    };
    state.analysisOverlay.touchTrails
        = { trail("slide", 10.0, 11.0, 100), trail("tap", 10.0, 11.0, 200), trail("tap", 10.45, 11.0, 300) };
    state.playheadSeconds = 10.5;
    const auto shapes = buildMuriActionPrimitives(state, kStage, { 0, 1, 2 });
    ASSERT_FALSE(shapes.isEmpty());
    int red = 0;
    int white = 0;
    bool halfFaded = false;
    for (const ShapePrimitive& s : shapes) {
        // `rgb()` leaves the alpha out, so faded ticks are counted by colour just like fresh ones.
        const bool isRed = s.fillColor.rgb() == QColor(224, 108, 117).rgb();
        red += isRed;
        white += s.fillColor.rgb() == QColor(255, 255, 255).rgb();
        EXPECT_EQ(s.strokeWidth, 0.0);
        // The slide trail is the one at x = 100. At half opacity its tick is 0.1 s old, and its
        // radius of 40 has shrunk to 30.
        if (s.fillColor.alpha() == 128 && s.center.x() == 100) {
            halfFaded = true;
            EXPECT_NEAR(s.radiusX, 30.0, 1e-9) << "a slide action 0.1 s ago: three quarters of its radius";
        }
    }
    EXPECT_GT(red, 0);
    EXPECT_GT(white, 0) << "before the third action starts only two overlap";
    EXPECT_TRUE(halfFaded);
    EXPECT_EQ(shapes.last().fillColor.alpha(), 255) << "the newest tick is drawn last";

    state.playheadSeconds = 11.15;
    EXPECT_FALSE(buildMuriActionPrimitives(state, kStage, { 0 }).isEmpty()) << "ended 0.15 s ago, still trailing";
    state.playheadSeconds = 11.25;
    EXPECT_TRUE(buildMuriActionPrimitives(state, kStage, { 0 }).isEmpty());
}

// Seven presses come down to two pads: the two on "B3" share one, "C" and "C1" are both the
// centre, and the last three names are no areas.
TEST(MuriLayers, PadsLightUpByOverlap)
{
    PreviewFrameState state;
    state.validationOverlayOptions.showJudgeMarkers = true;
    const auto press = [](const char* area) { return pressRow(QString::fromLatin1(area), 1.0, 2.0); };
    state.analysisOverlay.padPresses
        = { press("B3"), press("B3"), press("C"), press("C1"), press("Z3"), press("A9"), press("") };
    state.playheadSeconds = 1.5;
    MuriPadDrawOrder cache;
    const QList<int> all { 0, 1, 2, 3, 4, 5, 6 };
    const auto shapes = buildMuriPadPrimitives(state, kStage, all, cache);
    ASSERT_EQ(shapes.size(), 2) << "names that are no sensor areas are not drawn";
    for (const ShapePrimitive& s : shapes) {
        // Pads are told apart by radius because their place in the list is not fixed by this test:
        // 37.5 is "B3" and 52.5 the centre.
        if (s.radiusX == 37.5) {
            EXPECT_EQ(s.fillColor, QColor(255, 225, 84, 162));
            EXPECT_EQ(s.strokeColor, QColor(255, 248, 187, 206));
        } else {
            EXPECT_DOUBLE_EQ(s.radiusX, 52.5);
            EXPECT_EQ(s.center, QPointF(270, 270));
        }
    }
    // A copy, so the comparison after the second build is with the order as it was and not with
    // the cache itself.
    const QList<QString> order = cache.drawOrder;
    EXPECT_EQ(buildMuriPadPrimitives(state, kStage, all, cache).size(), 2);
    EXPECT_EQ(cache.drawOrder, order) << "kept while the active areas stay";

    state.validationOverlayOptions.muriRenderMode = 1;
    EXPECT_EQ(buildMuriPadPrimitives(state, kStage, all, cache)[0].fillColor, QColor(255, 255, 0, 255));
    state.validationOverlayOptions.showJudgeMarkers = false;
    EXPECT_TRUE(buildMuriPadPrimitives(state, kStage, all, cache).isEmpty());
    // Switching the markers off also resets the cache: the count goes to -1, which no real list of
    // presses can have, so an old order cannot be taken for a current one.
    EXPECT_EQ(cache.padPressCount, -1);
    EXPECT_TRUE(cache.drawOrder.isEmpty());
}

// The disc follows the hovered pad and is resized with the view. Pad names are accepted in lower
// case, and an unknown name or no hovered pad draws nothing.
TEST(TouchHoverLayer, DiscOverTheHoveredPad)
{
    PreviewFrameState state;
    state.layoutSquareScale = 1.0;
    const QSize full(540, 540);
    EXPECT_TRUE(buildTouchHoverPrimitives(state, full).isEmpty());
    state.hoveredTouchPad = QStringLiteral("c");
    auto shapes = buildTouchHoverPrimitives(state, full);
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes[0].center, QPointF(270, 270));
    EXPECT_DOUBLE_EQ(shapes[0].radiusX, 58.0);

    state.hoveredTouchPad = QStringLiteral("E3");
    state.pressedTouchPad = QStringLiteral("E3");
    shapes = buildTouchHoverPrimitives(state, full);
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes[0].fillColor, QColor(210, 225, 255, 112));
    EXPECT_EQ(shapes[0].center, touchPadCenter(QStringLiteral("E3")));
    EXPECT_DOUBLE_EQ(shapes[0].radiusX, 38.0);
    EXPECT_DOUBLE_EQ(shapes[0].strokeWidth, 1.4);
    // The pressed colour needs the pressed and hovered pads to be the same. Pressing "E4" while
    // "E3" is hovered leaves the lighter hover colour on "E3".
    state.pressedTouchPad = QStringLiteral("E4");
    EXPECT_EQ(buildTouchHoverPrimitives(state, full)[0].fillColor, QColor(255, 255, 255, 58));
    const auto half = buildTouchHoverPrimitives(state, QSize(270, 270));
    EXPECT_DOUBLE_EQ(half[0].radiusX, 19.0);
    // At half size the radius halves from 38 to 19, but the outline would be 0.7 and is kept at
    // 1.0.
    EXPECT_DOUBLE_EQ(half[0].strokeWidth, 1.0);
    state.hoveredTouchPad = QStringLiteral("Z1");
    EXPECT_TRUE(buildTouchHoverPrimitives(state, full).isEmpty());
}

// Checks what PreparedScene::sync stores for the overlays and how the collect and expand functions
// read it back. Long lists are cut into blocks with a time range, so a frame first picks blocks
// and then tests the rows inside them.
TEST(PreparedOverlayLists, BlocksMarksAndEventWindows)
{
    PreviewFrameState state;
    state.validationOverlayOptions.showJudgeMarkers = true;
    state.validationOverlayOptions.showTouchTrail = true;
    state.validationOverlayOptions.muriRenderMode = 1;
    for (int i = 0; i < 600; ++i)
        state.analysisOverlay.padPresses.append(pressRow(QStringLiteral("B1"), i * 0.1, i * 0.1 + 0.05));
    state.analysisOverlay.touchTrails = { trailRow(QString(), 4.0, 5.0, 0.0, { QPointF(10, 10) }) };
    TimelineNoteMarker tap = note("tap", 5.0, 1);
    state.notes = { tap };
    vorlane::DxJudgeEvent late;
    // Starts at 5.0 but is shown from 5.2. The window still closes 0.5 s after the start, at 5.5,
    // so showing it later shortens it.
    late.startSeconds = 5.0;
    late.visibleFromSeconds = 5.2;
    late.noteKey = vorlane::muri::noteIdentityKey(tap);
    vorlane::DxJudgeEvent never = late;
    // Visible from 6.0, after the window's end at 5.5. The entry is kept with a start later than
    // its end, so the list stays in step with the events while no playhead can fall inside.
    never.visibleFromSeconds = 6.0;
    never.noteKey.clear();
    state.analysisOverlay.judgeEvents = { late, never };
    state.validationOverlayOptions.chartReviewTapJudgeOverlay = true;
    state.revision = 1;

    PreparedScene scene;
    ASSERT_TRUE(scene.sync(state));
    // Blocks hold up to 256 rows, so 600 presses make 256 + 256 + 88.
    ASSERT_EQ(scene.padPressBlocks.blocks.size(), 3);
    EXPECT_EQ(scene.padPressBlocks.blocks[2].end - scene.padPressBlocks.blocks[2].first, 88);
    EXPECT_NEAR(scene.touchTrailBlocks.blocks[0].until, 5.2, 1e-6) << "the DX trail lingers 0.2 s";
    ASSERT_EQ(scene.judgeEvents.entries.size(), 2);
    EXPECT_DOUBLE_EQ(scene.judgeEvents.entries[0].from, 5.2);
    EXPECT_DOUBLE_EQ(scene.judgeEvents.entries[0].until, 5.5);
    EXPECT_EQ(scene.judgeEvents.entries[0].noteIndexes, QList<int> { 0 });
    EXPECT_TRUE(scene.judgeEvents.entries[1].noteIndexes.isEmpty());
    EXPECT_GT(scene.judgeEvents.entries[1].from, scene.judgeEvents.entries[1].until) << "never active";
    ASSERT_EQ(scene.reviewMarks.entries.size(), 1);
    EXPECT_DOUBLE_EQ(scene.reviewMarks.entries[0].until, 5.5);

    QList<int> items;
    // The trail ended at 5.0 and lingers 0.2 s, so it is found at 5.15 and gone at 5.25. The
    // second call also shows that the output list is emptied first, as the 0 from the first call
    // must not remain.
    state.playheadSeconds = 5.15;
    expandActiveTouchTrails(scene, state, { 0 }, items);
    EXPECT_EQ(items, QList<int> { 0 });
    state.playheadSeconds = 5.25;
    expandActiveTouchTrails(scene, state, { 0 }, items);
    EXPECT_TRUE(items.isEmpty());
    state.playheadSeconds = 30.02;
    // Block 1 covers presses 256 to 511. Press 300 runs from 30.0 to 30.05, so it alone holds the
    // playhead at 30.02.
    expandActivePadPresses(scene, state, { 1 }, items);
    EXPECT_EQ(items, QList<int> { 300 });

    QList<vorlane::DxJudgeEvent> events;
    QList<int> notes;
    // Index 0 is asked for twice and 7 does not exist. The repeated event is returned twice, but
    // its note is listed once.
    collectVisibleJudgeEvents(scene, { 0, 7, 0 }, events, notes);
    EXPECT_EQ(events.size(), 2) << "an index out of range is skipped";
    EXPECT_EQ(notes, QList<int> { 0 }) << "distinct note indexes";
    // The playhead has moved several times since the first sync while the revision stayed at 1, so
    // nothing is rebuilt. If the playhead counted, the lists would be made again on each frame.
    EXPECT_FALSE(scene.sync(state)) << "the playhead is no part of the key";
}

TEST(PreparedOverlayLists, ReviewMarksKeepEachPlacementOnce)
{
    // Taps on two buttons (one a break), a hold, a touch and a slide with its head: the
    // prepared marks read back as the marks built for the notes, in order, with
    // each distinct placement kept once.
    PreviewFrameState state = judgeTextState();
    // judgeTextState leaves this option off, and without it the slide's end would have no mark and
    // the counts below would not hold.
    state.validationOverlayOptions.chartReviewSlideJudgeOverlay = true;
    TimelineNoteMarker hold = note("hold", 1.5, 3);
    hold.endTime = 2.5;
    TimelineNoteMarker breakTap = note("tap", 3.0, 1);
    breakTap.isBreak = true;
    TimelineNoteMarker star = slide(4.0, 1, 5, "-");
    star.hasStarHead = true;
    state.notes = { note("tap", 1.0, 1), note("tap", 1.25, 2), hold, note("tap", 2.0, 1), breakTap, touch("C", 3.5),
        star, note("tap", 6.0, 2) };
    state.revision = 1;
    PreparedScene scene;
    ASSERT_TRUE(scene.sync(state));
    const auto& options = state.validationOverlayOptions;
    const QList<NoteShapePrimitive> marks = buildNoteShapePrimitives(state.notes, options.chartReviewSlideJudgeOverlay,
        options.chartReviewTapJudgeOverlay, options.chartReviewBreakJudgeOverlay, options.chartReviewTouchJudgeOverlay,
        state.tapJudgeTextDistance);
    // Eight notes give nine marks because the slide adds one for its head and one for its end.
    ASSERT_EQ(marks.size(), 9);
    ASSERT_EQ(scene.reviewMarks.entries.size(), marks.size());
    for (qsizetype i = 0; i < marks.size(); ++i) {
        // Each entry refers to a shared placement, and `mark` puts the two back together. The
        // values are compared exactly, since storing a placement once must not change its numbers.
        const NoteShapePrimitive mark = scene.reviewMarks.mark(i);
        EXPECT_EQ(mark.type, marks[i].type) << i;
        EXPECT_EQ(mark.time, marks[i].time) << i;
        EXPECT_EQ(scene.reviewMarks.entries[i].until, marks[i].time + 0.5) << i;
        EXPECT_EQ(mark.placement.x, marks[i].placement.x) << i;
        EXPECT_EQ(mark.placement.y, marks[i].placement.y) << i;
        EXPECT_EQ(mark.placement.width, marks[i].placement.width) << i;
        EXPECT_EQ(mark.placement.rotationDegrees, marks[i].placement.rotationDegrees) << i;
    }
    // Buttons 1 (four marks, a break among them), 2 (two), 3, the centre and the slide's end.
    EXPECT_EQ(scene.reviewMarks.placements.size(), 5);
    QList<NoteShapePrimitive> visible;
    // The marks come back in the order asked for, 8 before 0, and not sorted by time.
    collectVisibleReviewMarks(scene, { 8, 0, 42 }, visible);
    ASSERT_EQ(visible.size(), 2) << "an index out of range is skipped";
    EXPECT_EQ(visible[0].time, marks[8].time);
    EXPECT_EQ(visible[1].placement.x, marks[0].placement.x);
}
