// Heads and guides as draw lists: image choice, placement on the flow curves,
// holds, stars and each lines.
#include "preview/quick_scene/PreviewGuideLayer.h"
#include "preview/quick_scene/PreviewHeadLayer.h"
#include "preview/quick_scene/PreviewLayerHelpers.h"
#include "preview/quick_scene/PreviewPreparedScene.h"
#include "preview/quick_scene/PreviewTouchLayer.h"

#include "NoteLayerFixtures.h"

#include "core/chart/parser/TimelineNoteMarker.h"
#include "export/video_export/LaneUnitVector.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorlane::preview::scene;
using vorlane::preview::runtime::PreviewNoteTextureSet;
using namespace vorlane::preview::scene::fixtures;

namespace {

struct Stage {
    PreviewFrameState state;
    QRectF square { 0, 0, 540, 540 }; // one pixel per stage unit

    Stage()
    {
        state.noteTextures = fullSet();
        state.tapFlowSpeed = 7.5;
    }

    LayerDrawList heads(double playhead)
    {
        state.playheadSeconds = playhead;
        PreviewLayerNoteSource source;
        source.notes = &state.notes;
        return buildHeadPrimitives(state, source, square, &tint);
    }

    QList<SpritePrimitive> guides(double playhead)
    {
        state.playheadSeconds = playhead;
        PreviewLayerNoteSource source;
        source.notes = &state.notes;
        return buildGuidePrimitives(state, source, square);
    }

    QList<SpritePrimitive> touches(double playhead)
    {
        state.playheadSeconds = playhead;
        PreviewLayerNoteSource source;
        source.notes = &state.notes;
        return buildTouchPrimitives(state, source, square);
    }

    HeadTintCache tint;
};

double radiusOf(const SpritePrimitive& s)
{
    return std::hypot(s.centerX - 270.0, s.centerY - 270.0);
}

} // namespace

TEST(NoteImagePickers, ModifiersChooseTheSkinImage)
{
    const PreviewNoteTextureSet set = fullSet();
    TimelineNoteMarker tap = note("tap", 1);
    EXPECT_EQ(tapHeadImage(set, tap, true), &set.tap);
    tap.each = true;
    EXPECT_EQ(tapHeadImage(set, tap, true), &set.tapEach);
    tap.isBreak = true;
    EXPECT_EQ(tapHeadImage(set, tap, true), &set.tapBreak);
    tap.mine = true;
    EXPECT_EQ(tapHeadImage(set, tap, true), &set.tapMine);
    EXPECT_EQ(tapHeadImage(set, tap, false), &set.tapBreak) << "mine images only while mines are on";

    PreviewNoteTextureSet sparse = set;
    sparse.starBreakDouble = QImage();
    sparse.starBreak = QImage();
    TimelineNoteMarker star = note("tap", 1);
    star.tapStar = true;
    star.tapStarSpin = true;
    star.isBreak = true;
    EXPECT_EQ(starHeadImage(sparse, star, true), &sparse.star) << "double break star falls back to the star";
    EXPECT_EQ(starHeadImage(set, star, true), &set.starBreakDouble);

    TimelineNoteMarker slide = note("slide", 1);
    slide.hasStarHead = false;
    EXPECT_EQ(guideRingImage(set, slide, true), nullptr);
    slide.hasStarHead = true;
    EXPECT_EQ(guideRingImage(set, slide, true), &set.guideSlide);
    slide.tapHead = true;
    EXPECT_EQ(guideRingImage(set, slide, true), &set.guideNormal);
    TimelineNoteMarker dollar = note("tap", 1);
    dollar.tapStar = true;
    EXPECT_EQ(guideRingImage(set, dollar, true), &set.guideSlide);
    sparse.guideSlide = QImage();
    EXPECT_EQ(guideRingImage(sparse, dollar, true), &sparse.guideNormal);

    TimelineNoteMarker hold = note("hold", 1);
    hold.each = true;
    EXPECT_EQ(holdEndGuideImage(set, hold, true), &set.guideHoldEachEnd);
    PreviewNoteTextureSet noEach = set;
    noEach.holdEach = QImage();
    EXPECT_EQ(holdHeadImage(noEach, hold, true), &noEach.hold) << "an each note without its image is plain";

    const TimelineNoteMarker wifi = note("wifi", 1);
    EXPECT_EQ(wifiFrameImage(set, wifi, 5, 6, true), &set.wifiFrames[10]);
    EXPECT_EQ(wifiFrameImage(set, wifi, 20, 0, true), &set.wifiFrames[10]);
    EXPECT_EQ(wifiFrameImage(set, wifi, 3, 1, true), &set.wifiFrames[0]);

    EXPECT_DOUBLE_EQ(starImageScale(QImage(), QImage()), 5.0 / 7.0);
    EXPECT_DOUBLE_EQ(starImageScale(tagged(100, 100, 1), tagged(200, 200, 2)), 100 * 0.5 * 1.08 / 200);
}

TEST(HeadLayer, TapsFlyOutAndReachTheRingAtTheirTime)
{
    Stage stage;
    stage.state.notes = { note("tap", 10.0, 3) };
    // a = 33: visible 0.55 s before, grows for 0.275 s at radius 61.25, then travels.
    EXPECT_TRUE(stage.heads(9.44).sprites.isEmpty());
    const LayerDrawList growing = stage.heads(9.5);
    ASSERT_EQ(growing.sprites.size(), 1);
    EXPECT_NEAR(radiusOf(growing.sprites[0]), 61.25, 1e-9);
    EXPECT_LT(growing.sprites[0].width, 60.0);
    double last = 61.25;
    for (double t : { 9.8, 9.9, 9.95 }) {
        const LayerDrawList travelling = stage.heads(t);
        ASSERT_EQ(travelling.sprites.size(), 1) << t;
        const double r = radiusOf(travelling.sprites[0]);
        EXPECT_NEAR(r, 61.25 + (t - 10.0 + 0.275) * 178.75 / 0.275, 1e-6) << t;
        EXPECT_GT(r, last);
        last = r;
        EXPECT_DOUBLE_EQ(travelling.sprites[0].width, 60.0) << "full size once travelling";
    }
    const LayerDrawList atJudge = stage.heads(10.0);
    ASSERT_EQ(atJudge.sprites.size(), 1);
    EXPECT_NEAR(radiusOf(atJudge.sprites[0]), 240.0, 1e-9);
    const QPointF lane = vorlane::preview::laneUnitVector(3);
    EXPECT_NEAR(atJudge.sprites[0].centerX, 270 + 240 * lane.x(), 1e-9);
    EXPECT_DOUBLE_EQ(atJudge.sprites[0].rotationDegrees, 112.5);
    EXPECT_TRUE(stage.heads(10.001).sprites.isEmpty());

    // A negative hi-speed flies inward from beyond the ring.
    stage.state.notes[0].hiSpeed = -1.0;
    const LayerDrawList inward = stage.heads(9.5);
    ASSERT_EQ(inward.sprites.size(), 1);
    EXPECT_NEAR(radiusOf(inward.sprites[0]), 418.75, 1e-9);
}

TEST(HeadLayer, SlideStarsAndSpinningStars)
{
    Stage stage;
    TimelineNoteMarker slide = note("slide", 10.0, 1);
    slide.slideStartTime = 10.25;
    slide.endTime = 11.0;
    slide.editSlide().segmentDurations = { 0.75 };
    slide.editSlide().editShape().arrowCount = 11;
    TimelineNoteMarker sibling = slide;
    sibling.editSlide().segmentDurations = { 0.25 }; // turns faster: it owns the shared head
    stage.state.notes = { slide, sibling };
    LayerDrawList before = stage.heads(9.9);
    ASSERT_EQ(before.sprites.size(), 1) << "one head for two slides from one star";
    EXPECT_EQ(stage.heads(10.0).sprites.size(), 0) << "a slide's head is gone at its judge time";
    const double spin = starHeadSpinRate(sibling) * 0.45; // appear 0.55 s, 0.1 s before the time
    EXPECT_NEAR(before.sprites[0].rotationDegrees, 360.0 - (22.5 + spin), 1e-9);

    stage.state.notes[0].hasStarHead = false;
    stage.state.notes[1].hasStarHead = false;
    EXPECT_TRUE(stage.heads(9.9).sprites.isEmpty());

    TimelineNoteMarker spinning = note("tap", 10.0, 1);
    spinning.tapStar = true;
    spinning.tapStarSpin = true;
    stage.state.notes = { spinning };
    EXPECT_NEAR(stage.heads(9.9).sprites[0].rotationDegrees, 360.0 - (22.5 - 360.0 * 0.45), 1e-9);
    EXPECT_NEAR(stage.heads(10.0).sprites[0].rotationDegrees, 360.0 - 22.5, 1e-9) << "no spin at the judge time";
    stage.state.notes[0].tapStarSpin = false;
    EXPECT_NEAR(stage.heads(9.9).sprites[0].rotationDegrees, 360.0 - 22.5, 1e-9) << "a plain star does not turn";

    // Without "tap.png" a star is sized from its own image by 5/7.
    stage.state.noteTextures.tap = QImage();
    const SpritePrimitive own = stage.heads(10.0).sprites[0];
    EXPECT_DOUBLE_EQ(own.width, std::round(120 * 5.0 / 7.0 * 1.08));
}

TEST(HeadLayer, HoldsAndGlows)
{
    Stage stage;
    TimelineNoteMarker hold = note("hold", 10.0, 1);
    hold.endTime = 11.0;
    stage.state.notes = { hold };
    // Held: the "_on" image with the pulse; body and two caps.
    const LayerDrawList held = stage.heads(10.5);
    ASSERT_EQ(held.sprites.size(), 3);
    EXPECT_EQ(held.sprites[0].image, &stage.state.noteTextures.holdOn);
    EXPECT_EQ(held.sprites[0].effect, 1);
    // At its end only the caps remain; just after it nothing.
    EXPECT_EQ(stage.heads(11.0).sprites.size(), 2);
    EXPECT_TRUE(stage.heads(11.01).sprites.isEmpty());
    stage.state.notes[0].isBreak = true;
    EXPECT_EQ(stage.heads(10.5).sprites[0].effect, 2);
    // A negative hi-speed still flies outward.
    stage.state.notes[0].hiSpeed = -2.0;
    const LayerDrawList early = stage.heads(9.8);
    ASSERT_FALSE(early.sprites.isEmpty());
    EXPECT_LT(radiusOf(early.sprites.last()), 240.0);

    // An ex mine tap glows only while mines are off.
    TimelineNoteMarker ex = note("tap", 10.0, 2);
    ex.isEx = true;
    ex.mine = true;
    stage.state.notes = { ex };
    const QImage* mineImage = stage.heads(10.0).sprites[0].image;
    EXPECT_EQ(mineImage, &stage.state.noteTextures.tapMine);
    stage.state.mineNotesEnabled = false;
    const SpritePrimitive glowing = stage.heads(10.0).sprites[0];
    EXPECT_NE(glowing.image, &stage.state.noteTextures.tapBreak);
    EXPECT_NE(glowing.image, &stage.state.noteTextures.tap);
    EXPECT_TRUE(glowing.cacheable) << "a cached glow stays cacheable";
    EXPECT_EQ(stage.tint.size(), 1);
    EXPECT_EQ(stage.heads(10.0).sprites[0].image, glowing.image) << "the same glow again";
    stage.state.noteTextures.tapEx = tagged(120, 120, 250); // a skin change drops old glows
    stage.heads(10.0);
    EXPECT_EQ(stage.tint.size(), 1);
}

TEST(GuideLayer, RingsEndMarkersAndEachLines)
{
    Stage stage;
    stage.state.notes = { note("tap", 10.0, 1) };
    const QList<SpritePrimitive> atJudge = stage.guides(10.0);
    ASSERT_EQ(atJudge.size(), 1);
    EXPECT_DOUBLE_EQ(atJudge[0].width, std::round(120 * 240.0 / 240.75));
    EXPECT_TRUE(stage.guides(10.001).isEmpty());
    const QList<SpritePrimitive> early = stage.guides(9.5); // appeared, not travelling: radius 61.25, opaque
    ASSERT_EQ(early.size(), 1);
    EXPECT_DOUBLE_EQ(early[0].width, std::round(120 * 61.25 / 240.75));
    EXPECT_DOUBLE_EQ(early[0].opacity, 1.0);

    TimelineNoteMarker hold = note("hold", 10.0, 2);
    hold.endTime = 12.0;
    stage.state.notes = { hold };
    EXPECT_EQ(stage.guides(9.9).size(), 1) << "the end is still beyond its travel time";
    const QList<SpritePrimitive> end = stage.guides(12.0);
    ASSERT_EQ(end.size(), 2);
    EXPECT_EQ(end[1].image, &stage.state.noteTextures.guideHoldEnd);
    EXPECT_NEAR(radiusOf(end[1]), 240.0, 1e-9);

    const struct {
        int a;
        int b;
        const QImage PreviewNoteTextureSet::*image;
        double rotation;
    } pairs[] = {
        { 1, 2, &PreviewNoteTextureSet::guideEachLine1, 0.0 },
        { 8, 1, &PreviewNoteTextureSet::guideEachLine1, -45.0 },
        { 1, 5, &PreviewNoteTextureSet::guideEachLine4, 0.0 },
        { 2, 4, &PreviewNoteTextureSet::guideEachLine2, 45.0 },
    };
    for (const auto& p : pairs) {
        TimelineNoteMarker a = note("tap", 10.0, p.a);
        TimelineNoteMarker b = note("tap", 10.0, p.b);
        a.each = b.each = true;
        stage.state.notes = { a, b };
        const QList<SpritePrimitive> list = stage.guides(9.9);
        ASSERT_EQ(list.size(), 3) << p.a << "," << p.b;
        EXPECT_EQ(list[2].image, &(stage.state.noteTextures.*p.image)) << p.a << "," << p.b;
        EXPECT_NEAR(list[2].rotationDegrees, p.rotation, 1e-9) << p.a << "," << p.b;
    }
    TimelineNoteMarker same = note("tap", 10.0, 3);
    same.each = true;
    stage.state.notes = { same, same };
    EXPECT_EQ(stage.guides(9.9).size(), 2) << "a pair on one button draws no line";
    TimelineNoteMarker third = same;
    third.startPosition = 7;
    TimelineNoteMarker second = same;
    second.startPosition = 5;
    stage.state.notes = { same, second, third };
    const QList<SpritePrimitive> trio = stage.guides(9.9);
    ASSERT_EQ(trio.size(), 4);
    EXPECT_EQ(trio[3].image, &stage.state.noteTextures.guideEachLine4);
    EXPECT_DOUBLE_EQ(trio[3].rotationDegrees, 0.0);
}

TEST(TouchLayer, PiecesCloseInOnTheirArea)
{
    Stage stage;
    stage.state.touchFlowSpeed = 7.5;
    stage.state.notes = { touch("B3", 10.0) };
    const double total = (240.0 / 7.5 + 1.0) * 2.0 / 120.0; // 0.55 s
    EXPECT_TRUE(stage.touches(10.0 - total).isEmpty());
    EXPECT_TRUE(stage.touches(10.0).isEmpty()) << "the touch judge layer takes over";

    const QPointF centre = touchPadCenter(QStringLiteral("B3"));
    const QList<SpritePrimitive> appearing = stage.touches(10.0 - total + 0.001);
    ASSERT_EQ(appearing.size(), 5);
    EXPECT_GT(appearing[0].opacity, 0.0);
    EXPECT_LT(appearing[0].opacity, 0.05);
    EXPECT_NEAR(centre.y() - appearing[0].centerY, 33.23893805309734, 1e-9) << "top piece far out";
    EXPECT_DOUBLE_EQ(appearing[0].rotationDegrees, 180.0);
    EXPECT_DOUBLE_EQ(appearing[1].rotationDegrees, -90.0);
    EXPECT_NEAR(appearing[1].centerX - centre.x(), 33.23893805309734, 1e-9);
    EXPECT_EQ(appearing[4].image, &stage.state.noteTextures.touchPoint);

    const QList<SpritePrimitive> arriving = stage.touches(10.0 - 0.0001);
    ASSERT_EQ(arriving.size(), 5);
    EXPECT_DOUBLE_EQ(arriving[0].opacity, 1.0);
    EXPECT_NEAR(centre.y() - arriving[0].centerY, 12.0, 0.05);

    // A missing point image hides the whole touch.
    stage.state.noteTextures.touchPoint = QImage();
    EXPECT_TRUE(stage.touches(9.8).isEmpty());
}

TEST(TouchLayer, TouchesSharingAnAreaStackBorders)
{
    Stage stage;
    TimelineNoteMarker later = touch("b3", 10.2);
    later.each = true;
    stage.state.notes = { touch("B3", 10.0), later };
    QList<SpritePrimitive> list = stage.touches(9.9);
    ASSERT_EQ(list.size(), 11); // 5 + the border, then 5
    EXPECT_EQ(list[4].image, &stage.state.noteTextures.touchBorder2Each) << "chosen by the later note";
    EXPECT_DOUBLE_EQ(list[4].opacity, 1.0);

    stage.state.notes.append(touch("B3", 10.3));
    stage.state.notes.append(touch("B3", 10.35));
    list = stage.touches(9.9);
    ASSERT_EQ(list.size(), 22); // 5 + 2 borders, then three times 5
    EXPECT_EQ(list[5].image, &stage.state.noteTextures.touchBorder3);

    // A missing each border leaves the border out.
    stage.state.notes = { touch("B3", 10.0), later };
    stage.state.noteTextures.touchBorder2Each = QImage();
    EXPECT_EQ(stage.touches(9.9).size(), 10);

    // A touch at (0, 0) still counts in its group but is not drawn.
    TimelineNoteMarker nowhere = touch("B3", 9.95);
    nowhere.touchX = 0.0;
    nowhere.touchY = 0.0;
    stage.state.noteTextures.touchBorder2Each = stage.state.noteTextures.touchBorder2;
    stage.state.notes = { nowhere, touch("B3", 10.0) };
    EXPECT_EQ(stage.touches(9.9).size(), 5) << "the first of the group is the invisible one";

    // A mine touch with mines off uses the normal images.
    TimelineNoteMarker mine = touch("C", 10.0);
    mine.mine = true;
    stage.state.notes = { mine };
    stage.state.mineNotesEnabled = false;
    EXPECT_EQ(stage.touches(9.9)[0].image, &stage.state.noteTextures.touch);
    stage.state.mineNotesEnabled = true;
    EXPECT_EQ(stage.touches(9.9)[0].image, &stage.state.noteTextures.touchMine);
}
