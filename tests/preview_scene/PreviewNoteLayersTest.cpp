// Heads and guides as draw lists: image choice, placement on the flow curves,
// holds, stars and each lines.
#include "preview/quick_scene/PreviewGuideLayer.h"
#include "preview/quick_scene/PreviewHeadLayer.h"
#include "preview/quick_scene/PreviewLayerHelpers.h"
#include "preview/quick_scene/PreviewPreparedScene.h"
#include "preview/quick_scene/PreviewTouchLayer.h"

#include "NoteLayerFixtures.h"

#include "core/chart/parser/SimaiParser.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "export/video_export/LaneUnitVector.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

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

    // The same through the prepared scene's spans, every span active.
    LayerDrawList preparedHeads(double playhead)
    {
        state.playheadSeconds = playhead;
        prepare();
        PreviewLayerNoteSource source;
        source.notes = &state.notes;
        source.spans = &scene.headSpans;
        source.activeIndices = &active;
        source.drawRank = &scene.headSpans.drawRank;
        return buildHeadPrimitives(state, source, square, &tint);
    }

    QList<SpritePrimitive> preparedGuides(double playhead)
    {
        state.playheadSeconds = playhead;
        prepare();
        PreviewLayerNoteSource source;
        source.notes = &state.notes;
        source.spans = &scene.guideSpans;
        source.activeIndices = &active;
        return buildGuidePrimitives(state, source, square);
    }

    void prepare()
    {
        ++state.notesGeneration;
        scene.sync(state);
        active.clear();
        for (int i = 0; i < scene.headSpans.size(); ++i)
            active.append(i);
    }

    HeadTintCache tint;
    PreparedScene scene;
    QList<int> active;
};

// A slide from `button` due at 10 s that moves from 10.25 s to 11 s in one segment.
TimelineNoteMarker timedSlide(int button, double segment)
{
    TimelineNoteMarker slide = note("slide", 10.0, button);
    slide.slideStartTime = 10.25;
    slide.endTime = 11.0;
    slide.editSlide().segmentDurations = { segment };
    return slide;
}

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
    TimelineNoteMarker slide = timedSlide(1, 0.75);
    slide.editSlide().editShape().arrowCount = 11;
    TimelineNoteMarker sibling = slide;
    sibling.editSlide().segmentDurations = { 0.25 }; // turns faster: it owns the shared head
    stage.state.notes = { slide, sibling };
    LayerDrawList before = stage.heads(9.9);
    ASSERT_EQ(before.sprites.size(), 1) << "one head for two slides from one star";
    const LayerDrawList prepared = stage.preparedHeads(9.9);
    ASSERT_EQ(prepared.sprites.size(), 1) << "the prepared spans link both slides to one head";
    EXPECT_TRUE(spritesEqual(prepared.sprites[0], before.sprites[0])) << "the same owner's head";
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

// A slide head of tap shape is the tap picture, sized as a tap and turned to
// its lane without the star's spin, read directly or through the prepared spans.
TEST(HeadLayer, ATapShapedSlideHeadIsDrawnAsATap)
{
    Stage stage;
    TimelineNoteMarker slide = timedSlide(3, 0.25);
    slide.tapHead = true;
    stage.state.notes = { slide };
    for (const bool prepared : { false, true }) {
        for (const double t : { 9.6, 9.9 }) { // turning and travelling for a star
            SCOPED_TRACE(testing::Message() << (prepared ? "prepared " : "direct ") << t);
            const LayerDrawList list = prepared ? stage.preparedHeads(t) : stage.heads(t);
            ASSERT_EQ(list.sprites.size(), 1);
            EXPECT_EQ(list.sprites[0].image, &stage.state.noteTextures.tap);
            EXPECT_DOUBLE_EQ(list.sprites[0].rotationDegrees, 112.5);
        }
    }
    EXPECT_DOUBLE_EQ(stage.heads(9.9).sprites[0].width, 60.0) << "half the tap picture, not the star's 1.08";
    stage.state.notes[0].headEach = true;
    EXPECT_EQ(stage.heads(9.9).sprites[0].image, &stage.state.noteTextures.tapEach) << "the head's own each";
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

// The ex glow: the overlay's straight colours pulled toward the tint and
// lightened, over the base, both centred on a canvas of the larger size.
TEST(LayerHelpers, TintedOverlayPixels)
{
    QImage base(4, 4, QImage::Format_ARGB32_Premultiplied);
    base.fill(qRgba(10, 20, 30, 255));
    QImage overlay(6, 2, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    const auto put = [&](int x, int y, QRgb straight) {
        reinterpret_cast<QRgb*>(overlay.scanLine(y))[x] = qPremultiply(straight);
    };
    put(0, 0, qRgba(10, 100, 200, 255));
    put(1, 0, qRgba(200, 0, 254, 128)); // half covering, tinted on its straight colour
    put(2, 0, qRgba(0, 0, 0, 0)); // left out
    put(3, 1, qRgba(10, 250, 60, 255));
    // The tap glow's factors: mix 0.82, lighten 0.18.
    const QImage out = composeTintedOverlay(base, overlay, QColor(19, 200, 100), 0.82, 0.18);
    ASSERT_EQ(out.size(), QSize(6, 4));
    const auto at = [&](int x, int y) { return out.pixel(x, y); };
    const auto tinted = [](int c, int t) {
        const int v = int(std::round(c * 0.18 + t * 0.82));
        return int(std::round((255 - v) * 0.18 + v));
    };
    EXPECT_EQ(tinted(10, 19), 60);
    // The overlay spans the width from row 1, the base columns 1 to 4.
    EXPECT_EQ(at(0, 1), qRgb(tinted(10, 19), tinted(100, 200), tinted(200, 100))) << "overlay beside the base";
    EXPECT_EQ(at(3, 2), qRgb(tinted(10, 19), tinted(250, 200), tinted(60, 100))) << "overlay over the base";
    EXPECT_EQ(at(2, 1), qRgb(10, 20, 30)) << "a transparent overlay pixel shows the base";
    EXPECT_EQ(at(1, 0), qRgb(10, 20, 30)) << "the base's top row, above the overlay";
    EXPECT_EQ(qAlpha(at(0, 0)), 0) << "outside both";
    EXPECT_EQ(qAlpha(at(5, 3)), 0);
    const QRgb half = at(1, 1);
    const auto over = [](int top, int below) { return int(std::lround(top * 128 / 255.0 + below * 127 / 255.0)); };
    const QRgb expected = qRgb(over(tinted(200, 19), 10), over(tinted(0, 200), 20), over(tinted(254, 100), 30));
    EXPECT_LE(std::abs(qRed(half) - qRed(expected)), 1);
    EXPECT_LE(std::abs(qGreen(half) - qGreen(expected)), 1);
    EXPECT_LE(std::abs(qBlue(half) - qBlue(expected)), 1);
    EXPECT_EQ(qAlpha(half), 255);

    // No tint: white; halves round away from zero (132.5 to 133). A missing overlay gives the base as it is.
    const QImage white = composeTintedOverlay(base, overlay, std::nullopt, 0.5, 0.0);
    EXPECT_EQ(white.pixel(0, 1), qRgb(133, 178, 228));
    const QImage plain = composeTintedOverlay(base, QImage(), QColor(Qt::red), 0.5, 0.5);
    EXPECT_EQ(plain.size(), base.size());
    EXPECT_EQ(plain.pixel(2, 2), qRgb(10, 20, 30));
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

// Parsed notes carry their group's number, and each lines join the notes of one
// group: notes played one after another in a slot ("1/2`3/4") share a time but
// are two groups with a line each, not one of four.
TEST(GuideLayer, EachLinesJoinTheNotesOfOneParsedGroup)
{
    const struct {
        const char* chart;
        QList<const QImage PreviewNoteTextureSet::*> lines;
    } cases[] = {
        { "(120){4}1/2,E", { &PreviewNoteTextureSet::guideEachLine1 } },
        { "(120){4}1/2`3/4,E", { &PreviewNoteTextureSet::guideEachLine1, &PreviewNoteTextureSet::guideEachLine1 } },
        { "(120){4}1/5`2,E", { &PreviewNoteTextureSet::guideEachLine4 } },
        { "(120){4}1h[4:1]/3-7[4:1],E", { &PreviewNoteTextureSet::guideEachLine2 } },
        { "(120){4}1`2,E", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chart);
        Stage stage;
        stage.state.notes = SimaiParser::parseForTimeline(QString::fromLatin1(c.chart)).notes;
        for (const TimelineNoteMarker& n : std::as_const(stage.state.notes))
            ASSERT_GE(n.groupId, 0) << "a parsed note has its group";
        const double first = stage.state.notes.first().time;
        const QList<SpritePrimitive> list = stage.guides(first - 0.1);
        const PreviewNoteTextureSet& set = stage.state.noteTextures;
        const QList<const QImage*> lineImages
            = { &set.guideEachLine1, &set.guideEachLine2, &set.guideEachLine3, &set.guideEachLine4 };
        QList<const QImage*> lines;
        for (const SpritePrimitive& s : list) {
            if (lineImages.contains(s.image))
                lines.append(s.image);
        }
        QList<const QImage*> expected;
        for (const auto image : c.lines)
            expected.append(&(stage.state.noteTextures.*image));
        EXPECT_EQ(lines, expected);
    }
}

// Slide and wifi star heads have rings; a head shared by several slides has
// one, and the head's own each flag joins it to the each line.
TEST(GuideLayer, StarHeadsHaveRingsOncePerHead)
{
    Stage stage;
    TimelineNoteMarker slide = note("slide", 10.0, 3);
    slide.slideStartTime = 10.25;
    slide.endTime = 11.0;
    slide.editSlide().segmentDurations = { 0.75 };
    TimelineNoteMarker wifi = slide;
    wifi.kind = QStringLiteral("wifi");
    wifi.startPosition = 6;
    wifi.time = 10.05;
    stage.state.notes = { slide, wifi };
    // Travelling at 9.9: 61.25 + (0.275 - 0.1) x 650 = 175 for the slide, 142.5 for the wifi.
    const QList<SpritePrimitive> rings = stage.guides(9.9);
    ASSERT_EQ(rings.size(), 2);
    for (const auto& [ring, button, radius] :
        { std::tuple { rings[0], 3, 175.0 }, std::tuple { rings[1], 6, 142.5 } }) {
        SCOPED_TRACE(button);
        EXPECT_EQ(ring.image, &stage.state.noteTextures.guideSlide);
        EXPECT_DOUBLE_EQ(ring.width, std::round(120 * radius / 240.75));
        EXPECT_DOUBLE_EQ(ring.rotationDegrees, (button - 1) * 45.0 + 22.5);
        EXPECT_DOUBLE_EQ(ring.centerX, 270.0);
        EXPECT_DOUBLE_EQ(ring.centerY, 270.0);
    }
    EXPECT_EQ(stage.preparedGuides(9.9).size(), 2);
    stage.state.notes[0].hasStarHead = false;
    ASSERT_EQ(stage.guides(9.9).size(), 1) << "no ring without a star head";
    EXPECT_DOUBLE_EQ(stage.guides(9.9)[0].rotationDegrees, 247.5);

    // Two slides from one star head: the prepared list names one of them to draw it.
    TimelineNoteMarker sibling = slide;
    sibling.editSlide().segmentDurations = { 0.25 };
    stage.state.notes = { slide, sibling };
    EXPECT_EQ(stage.preparedGuides(9.9).size(), 1);

    // The head's each flag, not the slide's, makes the each line with a tap.
    TimelineNoteMarker tap = note("tap", 10.0, 4);
    tap.each = true;
    TimelineNoteMarker eachHead = slide;
    eachHead.headEach = true;
    TimelineNoteMarker eachBody = slide;
    eachBody.each = true;
    TimelineNoteMarker headless = eachHead;
    headless.hasStarHead = false;
    const struct {
        const char* what;
        TimelineNoteMarker slide;
        int sprites;
    } eaches[] = { { "each head", eachHead, 3 }, { "each slide body", eachBody, 2 }, { "no star head", headless, 1 } };
    for (const auto& e : eaches) {
        stage.state.notes = { e.slide, tap };
        const QList<SpritePrimitive> list = stage.guides(9.9);
        ASSERT_EQ(list.size(), e.sprites) << e.what;
        if (e.sprites == 3) {
            EXPECT_EQ(list[2].image, &stage.state.noteTextures.guideEachLine1) << "buttons 3 and 4";
        }
    }
}

// A hold's end marker leaves the centre when the end is one travel time away
// and runs out along the lane to the ring; the hold's speed sign plays no part.
// A tap with a negative speed comes in from outside, its ring held at the judge size.
TEST(GuideLayer, HoldEndMarkersAndNegativeSpeeds)
{
    Stage stage;
    TimelineNoteMarker hold = note("hold", 10.0, 2);
    hold.endTime = 10.2;
    stage.state.notes = { hold };
    const struct {
        double playhead;
        double markerRadius;
    } steps[] = { { 9.925, 61.25 }, { 9.95, 77.5 }, { 10.0, 110.0 }, { 10.1, 175.0 }, { 10.2, 240.0 } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.playhead);
        const QList<SpritePrimitive> list = stage.guides(step.playhead);
        ASSERT_EQ(list.size(), 2);
        const SpritePrimitive& marker = list[1];
        EXPECT_EQ(marker.image, &stage.state.noteTextures.guideHoldEnd);
        const QPointF lane = vorlane::preview::laneUnitVector(2);
        EXPECT_NEAR(marker.centerX, 270.0 + step.markerRadius * lane.x(), 1e-9);
        EXPECT_NEAR(marker.centerY, 270.0 + step.markerRadius * lane.y(), 1e-9);
        EXPECT_DOUBLE_EQ(marker.width, 120.0) << "at the image's own size";
        EXPECT_DOUBLE_EQ(marker.rotationDegrees, 67.5);
    }
    EXPECT_EQ(stage.guides(9.92).size(), 1) << "more than a travel time before the end: no marker";

    for (const double playhead : { 9.6, 9.9, 10.1 }) {
        stage.state.notes[0].hiSpeed = 2.0;
        const QList<SpritePrimitive> forward = stage.guides(playhead);
        stage.state.notes[0].hiSpeed = -2.0;
        const QList<SpritePrimitive> backward = stage.guides(playhead);
        ASSERT_EQ(backward.size(), forward.size()) << playhead;
        for (int i = 0; i < forward.size(); ++i) {
            EXPECT_DOUBLE_EQ(backward[i].width, forward[i].width) << playhead;
            EXPECT_DOUBLE_EQ(backward[i].centerX, forward[i].centerX) << playhead;
            EXPECT_DOUBLE_EQ(backward[i].centerY, forward[i].centerY) << playhead;
        }
    }

    TimelineNoteMarker inward = note("tap", 10.0, 5);
    inward.hiSpeed = -1.0;
    stage.state.notes = { inward };
    EXPECT_TRUE(stage.guides(9.44).isEmpty());
    for (const double playhead : { 9.5, 9.8, 10.0 }) { // at 418.75, 370, 240
        const QList<SpritePrimitive> list = stage.guides(playhead);
        ASSERT_EQ(list.size(), 1) << playhead;
        EXPECT_DOUBLE_EQ(list[0].width, std::round(120 * 240.0 / 240.75)) << playhead;
    }
    stage.state.notes[0].hiSpeed = 1.0;
    EXPECT_DOUBLE_EQ(stage.guides(9.5)[0].width, std::round(120 * 61.25 / 240.75)) << "outward it starts small";
}

// A hold is cut into a head cap, a one-row body and a tail cap around the
// middle of its head and tail; the sizes come from the 60-unit width, the
// image's cap share and the stage scale.
TEST(HeadLayer, HoldSpritesRectangles)
{
    struct Sprite {
        double offset; // pixels along the lane from the hold's middle
        double width;
        double height;
        QRectF source;
    };
    // The hold image is 80 x 120: caps of round(120 x 71/200) = 43 rows, drawn round(43 x 60 / 80) = 32 high.
    const QRectF head(0, 0, 80, 43);
    const QRectF body(0, 60, 80, 1);
    const QRectF tail(0, 77, 80, 43);
    const struct {
        const char* what;
        double playhead;
        double squareSide;
        double middle; // stage units from the centre along the lane
        QList<Sprite> sprites;
    } cases[] = {
        // Head at 240, tail still at 61.25: length 179, caps (32 + 179) / 2 off the middle.
        { "held, tail waiting", 10.1, 540, 150.625,
            { { 0, 60, 179, body }, { 105.5, 60, 32, head }, { -105.5, 60, 32, tail } } },
        // Tail travelling at 175: length 65.
        { "held, tail travelling", 10.4, 540, 207.5,
            { { 0, 60, 65, body }, { 48.5, 60, 32, head }, { -48.5, 60, 32, tail } } },
        // Half the stage scale: 30 wide, caps 16, body round(89.5) = 90.
        { "half scale", 10.1, 270, 150.625, { { 0, 30, 90, body }, { 53, 30, 16, head }, { -53, 30, 16, tail } } },
        // Growing at the start radius, 0.05 s after it appeared: factor 2/11, no body, the caps touching.
        { "growing", 9.5, 540, 61.25, { { 3, 11, 6, head }, { -3, 11, 6, tail } } },
        // At its end: length 0, only the caps.
        { "at its end", 10.5, 540, 240.0, { { 16, 60, 32, head }, { -16, 60, 32, tail } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage;
        stage.square = QRectF(0, 0, c.squareSide, c.squareSide);
        TimelineNoteMarker hold = note("hold", 10.0, 1);
        hold.endTime = 10.5;
        stage.state.notes = { hold };
        const LayerDrawList list = stage.heads(c.playhead);
        ASSERT_EQ(list.sprites.size(), c.sprites.size());
        const double k = c.squareSide / 540.0;
        const QPointF lane = vorlane::preview::laneUnitVector(1);
        for (int i = 0; i < c.sprites.size(); ++i) {
            SCOPED_TRACE(i);
            const SpritePrimitive& got = list.sprites[i];
            const Sprite& want = c.sprites[i];
            const QPointF centre = QPointF(270, 270) * k + (c.middle * k + want.offset) * lane;
            EXPECT_NEAR(got.centerX, centre.x(), 1e-9);
            EXPECT_NEAR(got.centerY, centre.y(), 1e-9);
            EXPECT_DOUBLE_EQ(got.width, want.width);
            EXPECT_DOUBLE_EQ(got.height, want.height);
            EXPECT_EQ(got.sourceRect, want.source);
            EXPECT_DOUBLE_EQ(got.rotationDegrees, 22.5);
        }
    }
}

// Heads that overlap are drawn later notes first, so the earliest lies on top,
// also when the prepared lists give the order.
TEST(HeadLayer, TheEarliestHeadIsDrawnLast)
{
    Stage stage;
    // Out of time order in the chart's note list; all on one lane, 20 ms apart.
    stage.state.notes = { note("tap", 10.04, 1), note("tap", 10.0, 1), note("tap", 10.02, 1) };
    const auto radii = [](const LayerDrawList& list) {
        QList<double> out;
        for (const SpritePrimitive& s : list.sprites)
            out.append(std::round(radiusOf(s) * 1000.0) / 1000.0);
        return out;
    };
    // At 9.9: 175, 162 and 149 units out.
    const QList<double> expected { 149.0, 162.0, 175.0 };
    EXPECT_EQ(radii(stage.heads(9.9)), expected);
    EXPECT_EQ(radii(stage.preparedHeads(9.9)), expected);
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
