/*
 * Builds complete timeline scenes from hand-made inputs and checks the resulting lists of lines,
 * sprites, rectangles and labels without drawing them. The helpers at the top produce a palette, a
 * plain input and render lines; a test changes the few fields it cares about, calls
 * buildSceneState and compares positions through secondToContentX or its rounded form, so that
 * most expectations follow the scene's own mapping of time to pixels. Tests that need note
 * pictures share a fixture with a temporary skin folder. Several tests build the same chart both
 * whole and limited to the band around the view, and require the two to agree.
 */
#include "timeline/TimelineSceneBuild.h"

#include <QTemporaryDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace vorlane::timeline;

namespace {

// The three grid colours are pure red, green and blue with equal alpha. That lets a test tell beat
// lines by their green channel, and it fixes the sort order by colour value: blue ticks, then
// green beats, then red measures.
TimelinePalette testPalette()
{
    TimelineThemeColors theme;
    for (int i = 0; i < kTimelineThemeColorCount; ++i)
        theme[i] = QColor(10 * i, 0, 0);
    theme[PaletteBase] = QColor(0, 0, 0); // dark: brighter grid goes towards white
    theme[PaletteGridMajor] = QColor(200, 0, 0, 200);
    theme[PaletteGridSubdivision] = QColor(0, 200, 0, 200);
    theme[PaletteGridMinor] = QColor(0, 0, 200, 200);
    theme[PaletteWaveStroke] = QColor(0, 255, 0, 200);
    return timelinePaletteFrom(theme);
}

// At zoom 1 a second is 120 px wide, which the pixel figures in the tests below rely on. A
// brightness of 1 leaves the grid colours as the palette has them, so they can be recognised in
// the scene.
TimelineSceneInput frameInput(QSize viewport = QSize(800, 300))
{
    TimelineSceneInput input;
    input.viewportSize = viewport;
    input.zoomScale = 1.0;
    input.measureLineBrightness = 1.0;
    return input;
}

TimelineRenderLine lineAt(int number, double start, QList<TimelineRenderTick> ticks = {}, QList<TimelineRenderNote> notes = {})
{
    TimelineRenderLine line;
    line.lineNumber = number;
    line.startSecond = start;
    line.ticks = ticks;
    line.notes = notes;
    return line;
}

TEST(TimelineSceneBuildTest, GridThinsDenseDivisorsMergesAndSortsByColour)
{
    const struct {
        int divisor;
        // Dense divisors are thinned evenly where possible: 48 keeps one tick in two, 96 one in
        // three. 37 offers no such step here and keeps a single tick per cycle.
        int drawn; // of one cycle of ticks
    } cases[] = { { 16, 16 }, { 48, 24 }, { 96, 32 }, { 37, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.divisor);
        TimelineSceneInput input = frameInput();
        QList<TimelineRenderTick> ticks;
        // The ticks are 0.01 s apart, 1.2 px at this zoom, and there are no measures in this
        // input, so a missing tick can only come from the thinning and not from a merge with a
        // measure or beat line.
        for (int i = 0; i < c.divisor; ++i)
            ticks.append(TimelineRenderTick { 0.01 * i, 1, c.divisor, i, false });
        input.renderState.lines = { lineAt(1, 0.5, ticks) };
        const TimelineSceneState scene = buildSceneState(input, testPalette());
        EXPECT_EQ(scene.gridLines.size(), c.drawn);
    }

    // A 3/4 measure gets two beat lines, 4/2 none; a tick on a measure or beat is merged away.
    TimelineSceneInput input = frameInput();
    input.renderState.measureSeconds = { 0.0, 1.5, 3.5 };
    input.renderState.measureNumerators = { 3, 4 };
    input.renderState.measureDenominators = { 4, 2 };
    // One entry per measure that has a successor: three measure starts, but two numerators,
    // denominators and beat lengths.
    input.renderState.measureBeatSeconds = { 0.5, 0.5 };
    input.renderState.lines = { lineAt(1, 0.0, { { 0.0, 1, 4, 0, false }, { 0.5, 2, 4, 1, false }, { 0.25, 3, 4, 2, false } }) };
    const TimelineSceneState scene = buildSceneState(input, testPalette());
    int measures = 0, beats = 0, ticks = 0;
    for (const SceneLine& line : scene.gridLines) {
        // Width alone marks a measure line; beats and ticks are told apart by the palette's
        // colours.
        if (line.width == 1.5)
            ++measures;
        else if (line.color.green() > 0)
            ++beats;
        else
            ++ticks;
    }
    EXPECT_EQ(measures, 3);
    EXPECT_EQ(beats, 2) << "1/4 beats of the 3/4 measure at 0.5 and 1.0; 4/2 has none; last measure has no tail";
    EXPECT_EQ(ticks, 1) << "the ticks at 0.0 and 0.5 merged into the measure and beat lines";
    // The order is by colour value first and by x within a colour, so lines of one colour lie next
    // to each other in the list.
    for (int i = 1; i < scene.gridLines.size(); ++i) {
        const SceneLine& a = scene.gridLines.at(i - 1);
        const SceneLine& b = scene.gridLines.at(i);
        EXPECT_TRUE(a.color.rgba() < b.color.rgba() || (a.color.rgba() == b.color.rgba() && a.x1 <= b.x1)) << i;
    }
    const SceneLine& measure = scene.gridLines.last(); // the reddest colour sorts last
    // Grid lines run from y = 36, where the lanes begin under the header, down to the bottom of
    // the 300 px viewport.
    EXPECT_DOUBLE_EQ(measure.y1, 36.0);
    EXPECT_DOUBLE_EQ(measure.y2, 300.0);
}

// A chart of two 4/4 measures at 0 and 2 s on a 10-second track: the tail
// measures carry the grid on to one second after the display end, and the
// last measure gets its beats only when a tail length exists.
TEST(TimelineSceneBuildTest, TheTailGridRunsPastTheLastMeasureToASecondAfterTheDisplayEnd)
{
    // Expected seconds for each tail. With three-beat measures of 1.5 s from 2 s on, measure lines
    // follow at 3.5, 5 and so on up to 11; the next would be at 12.5, past the limit of 12. The
    // beats between them keep the 0.5 s step.
    const struct {
        const char* name;
        double tailStart;
        double tailLength;
        int tailNumerator;
        QList<double> tailMeasures; // measure lines after the last measure
        QList<double> lastBeats; // beat lines from the last measure on, up to the display end + 1 s
    } cases[] = {
        { "tail from the last measure", 2.0, 2.0, 4, { 4, 6, 8, 10, 12 },
            { 2.5, 3, 3.5, 4.5, 5, 5.5, 6.5, 7, 7.5, 8.5, 9, 9.5, 10.5, 11, 11.5 } },
        { "three-beat tail measures", 2.0, 1.5, 3, { 3.5, 5, 6.5, 8, 9.5, 11 },
            { 2.5, 3, 4, 4.5, 5.5, 6, 7, 7.5, 8.5, 9, 10, 10.5, 11.5, 12 } },
        { "no tail length", 2.0, 0.0, 4, {}, {} },
    };
    for (const auto& c : cases) {
        // The whole grid, and the covered band of a view scrolled to the end.
        for (const bool band : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (band ? ", covered band" : ", whole grid"));
            TimelineSceneInput input = frameInput();
            TimelineRenderState& state = input.renderState;
            state.measureSeconds = { 0.0, 2.0 };
            state.measureNumerators = { 4, 4 };
            state.measureDenominators = { 4, 4 };
            state.measureBeatSeconds = { 0.5, 0.5 };
            state.tailMeasureStartSecond = c.tailStart;
            state.tailMeasureSeconds = c.tailLength;
            state.tailNumerator = c.tailNumerator;
            state.tailDenominator = 4;
            // Chart and content end well before the 10 s track, so it is the track that sets the
            // display end of 11 s checked below.
            state.chartEndSecond = 2.5;
            state.contentEndSecond = 3.0;
            input.durationSeconds = 10.0;
            if (band) {
                input.overscan = input.viewportSize.width();
                // The largest scroll depends on the layout, so it can be computed only after the
                // measures, the ends and the duration have been filled in.
                input.scrollX = maxScroll(computeLayout(input));
            }
            const TimelineSceneState scene = buildSceneState(input, testPalette());
            ASSERT_DOUBLE_EQ(scene.displayEnd, 11.0) << "one second after the track";

            // The limits of the covered band in content coordinates: the view shifted by the
            // scroll, widened by the overscan on both sides and by 2 px more. Without a band the
            // limits are so wide that nothing is filtered out.
            const double low = band ? scene.timelineLeft + scene.scrollX - input.overscan - 2.0 : -1e18;
            const double high = band ? scene.viewportSize.width() + scene.scrollX + input.overscan + 2.0 : 1e18;
            // Turns expected seconds into x positions and drops those outside the band, so both
            // runs of a case can use the same table.
            const auto covered = [&](const QList<double>& seconds) {
                QList<double> xs;
                for (const double s : seconds) {
                    const double x = secondToContentX(scene, s);
                    if (x >= low && x <= high)
                        xs << x;
                }
                return xs;
            };
            const double lastMeasureX = secondToContentX(scene, 2.0);
            const double tailEndX = secondToContentX(scene, scene.displayEnd + 1.0);
            QList<double> measures;
            QList<double> beats;
            for (const SceneLine& line : scene.gridLines) {
                // The small margin keeps the measure line at 2 s itself out, as only the lines
                // after it are listed in the table.
                if (line.width == 1.5 && line.x1 > lastMeasureX + 1e-6)
                    measures << line.x1;
                else if (line.color.green() > 0 && line.x1 > lastMeasureX + 1e-6 && line.x1 <= tailEndX + 1e-6)
                    beats << line.x1;
            }
            // The scene's list is ordered by colour first; sorting by x here keeps the comparison
            // with the table independent of that.
            std::sort(measures.begin(), measures.end());
            std::sort(beats.begin(), beats.end());
            const QList<double> wantMeasures = covered(c.tailMeasures);
            const QList<double> wantBeats = covered(c.lastBeats);
            // Guards the banded run: if the band missed the tail, both lists would be empty and
            // the comparison would pass without checking anything.
            if (!c.tailMeasures.isEmpty()) {
                ASSERT_FALSE(wantMeasures.isEmpty()) << "the band covers the tail";
            }
            ASSERT_EQ(measures.size(), wantMeasures.size());
            for (qsizetype i = 0; i < measures.size(); ++i)
                EXPECT_NEAR(measures.at(i), wantMeasures.at(i), 1e-6) << "measure " << i;
            ASSERT_EQ(beats.size(), wantBeats.size());
            for (qsizetype i = 0; i < beats.size(); ++i)
                EXPECT_NEAR(beats.at(i), wantBeats.at(i), 1e-6) << "beat " << i;
        }
    }
}

// Below 1 only the alpha shrinks, 200 * 0.5 = 100, with 0.2 as the lowest factor, which a
// brightness that is not a number gets too. Above 1 the alpha rises to at most 255 and the colour
// moves away from the reference: against black the red channel becomes 100 + 0.6 * 155 = 193,
// against white 100 * 0.4 = 40.
TEST(TimelineSceneBuildTest, GridColourBrightness)
{
    const QColor colour(100, 50, 0, 200);
    const struct {
        double brightness;
        QColor reference;
        QColor expected;
    } cases[] = {
        { 1.0, Qt::black, colour },
        { 0.5, Qt::black, QColor(100, 50, 0, 100) },
        { 0.0, Qt::black, QColor(100, 50, 0, 40) }, // clamped to 0.2
        { std::numeric_limits<double>::quiet_NaN(), Qt::black, QColor(100, 50, 0, 40) },
        { 2.0, Qt::black, QColor(193, 173, 153, 255) }, // 60 % towards white
        { 2.0, Qt::white, QColor(40, 20, 0, 255) }, // 60 % towards black
    };
    for (const auto& c : cases)
        EXPECT_EQ(adjustGridColor(colour, c.reference, c.brightness), c.expected) << c.brightness;
}

// The arguments are break, each and ex, and for stars double as the fourth. Break wins when each
// is set as well, while ex and double are appended to the name. A star with no flag at all is
// called "slide".
TEST(TimelineSceneBuildTest, SpriteNamesFollowTheFlags)
{
    EXPECT_EQ(tapSpriteName(true, true, false), u"tap_break"_s);
    EXPECT_EQ(tapSpriteName(true, true, true), u"tap_break_ex"_s);
    EXPECT_EQ(tapSpriteName(false, true, true), u"tap_each_ex"_s);
    EXPECT_EQ(holdSpriteName(false, false, true), u"hold_ex"_s);
    EXPECT_EQ(starSpriteName(false, false, false, false), u"slide"_s);
    EXPECT_EQ(starSpriteName(false, false, false, true), u"star_double"_s);
    EXPECT_EQ(starSpriteName(true, true, true, true), u"star_break_ex_double"_s);
    EXPECT_EQ(starSpriteName(false, true, true, false), u"star_each_ex"_s);
}

// A folder with a tap picture only: every name falls back to it.
class SceneNotesTest : public ::testing::Test {
protected:
    // Writes the same red 40 by 40 picture under three names. A failed assertion in here keeps the
    // test body from running, so no test works on a half-filled folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(dir.filePath(u"tap.png"_s)));
        ASSERT_TRUE(image.save(dir.filePath(u"star.png"_s)));
        ASSERT_TRUE(image.save(dir.filePath(u"slide.png"_s)));
    }
    // Every test gets a fixture object of its own and with it a new folder, so a test may
    // overwrite a picture without affecting the others.
    QTemporaryDir dir;
};

TimelineRenderNote note(int kind, double second, int lane, int flags = 0, double end = -1.0, double moveStart = -1.0,
    int endLane = 1, int column = 1)
{
    // The kinds used below are 1 for a tap, 2 for a hold, 3 and 4 for slides, 5 for a touch and 6
    // for a touch hold. An end or move start of -1 means that the note has none.
    TimelineRenderNote n;
    n.kind = kind;
    n.second = second;
    n.startButton = lane;
    n.endButton = endLane;
    n.flags = flags;
    n.endSecond = end;
    n.moveStartSecond = moveStart;
    n.column = column;
    return n;
}

// Each kind names its head from its own flags, and a mine takes its kind's
// mine picture whatever else the note carries.
TEST_F(SceneNotesTest, EachKindNamesItsHeadAndAMineReplacesIt)
{
    using F = TimelineNoteFlag;
    // An at-head shows a tap picture instead of a star, so kind 3 with AtHead and BreakHead gives
    // "tap_break"; a mine overrides even that and gives "star_mine". For slides a shared start
    // takes the place of the double flag.
    const struct {
        int kind;
        int flags;
        const char* head;
    } rows[] = {
        { 1, F::StarTap | F::Each | F::DoubleStarTap, "star_each_double" },
        { 1, F::StarTap | F::Mine, "star_mine" },
        { 1, F::Break | F::Mine, "tap_mine" },
        { 2, F::Each | F::Ex, "hold_each_ex" },
        { 2, F::Mine, "hold_mine" },
        { 3, F::StarHead | F::AtHead | F::BreakHead, "tap_break" },
        { 3, F::StarHead | F::AtHead | F::Mine, "star_mine" },
        { 4, F::StarHead | F::EachSlide | F::ExHead | F::SharedSlideStart, "star_each_ex_double" },
        { 4, F::StarHead | F::Break, "slide" }, // a slide's head reads the head flags only
        { 4, F::StarHead | F::Mine, "star_mine" },
        { 5, F::Break | F::Each, "touch_break" },
        { 5, F::Each, "touch_each" },
        { 5, F::Mine, "touch_mine" },
        { 6, F::Break, "touch_hold_border_only_break" },
        { 6, F::Each, "touch_hold_border_only_each" },
        { 6, 0, "touch_hold_border_only" },
        { 6, F::Mine | F::Break, "touch_hold_mine" },
    };
    TimelineSceneInput input = frameInput();
    input.skinDirectory = dir.path();
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " flags " << row.flags);
        // Only these two kinds have a length, so only they get an end, half a second after their
        // start.
        const bool bar = row.kind == 2 || row.kind == 6;
        input.renderState.lines = { lineAt(1, 0.0, {}, { note(row.kind, 1.0, 2, row.flags, bar ? 1.5 : -1.0) }) };
        const TimelineSceneState scene = buildSceneState(input, testPalette());
        if (row.kind == 2) { // a hold bar draws its head itself
            ASSERT_EQ(scene.holds.size(), 1);
            // The head must not appear a second time as a separate sprite. A touch hold, by
            // contrast, still has its sprite in the notes list and goes through the checks below.
            EXPECT_TRUE(scene.notes.isEmpty());
            EXPECT_EQ(scene.holds.at(0).sprite, QString::fromLatin1(row.head));
            continue;
        }
        ASSERT_EQ(scene.notes.size(), 1);
        // The sprite holds the requested name, not that of the picture found: "touch_hold_mine" is
        // expected although the folder has no such file.
        EXPECT_EQ(scene.notes.at(0).sprite, QString::fromLatin1(row.head));
    }
}

TEST_F(SceneNotesTest, NotesComeLatestFirstThenTouchesWithBarsTracksAndMarkers)
{
    TimelineSceneInput input = frameInput();
    input.skinDirectory = dir.path();
    // The columns 1 to 11 are all different, because line number and column together identify a
    // note, and the markers below find theirs that way.
    input.renderState.lines = { lineAt(1, 0.0,
                                    {},
                                    { note(1, 1.5, 1, 0, -1, -1, 1, 1), note(1, 2.0, 2, 0, -1, -1, 1, 3),
                                        note(1, 1.5, 3, TimelineNoteFlag::Break, -1, -1, 1, 5),
                                        note(5, 1.0, 9, TimelineNoteFlag::Firework, -1, -1, 1, 7),
                                        note(2, 0.5, 4, 0, 1.0, -1, 1, 9),
                                        note(3, 3.0, 1, TimelineNoteFlag::StarHead, 4.0, 3.25, 5, 11) }) };
    vorlane::runtime::ValidationMarker overlap; // untimed, on the tap at column 1
    overlap.kind = 3;
    overlap.time = 1.5;
    overlap.column = 1;
    vorlane::runtime::ValidationMarker tooFast = overlap; // timed, along the slide at column 11
    tooFast.kind = 0;
    // Halfway through the slide's movement: (3.625 - 3.25) / (4 - 3.25) = 0.5.
    tooFast.time = 3.625;
    tooFast.column = 11;
    // The later marker is handed over first, so the input is not already in time order.
    input.validationMarkers = ValidationMarkerTable({ tooFast, overlap });
    const TimelineSceneState scene = buildSceneState(input, testPalette());

    // Heads: the slide at 3.0, the tap at 2.0, the two at 1.5 (later in the list first), then the touch.
    QStringList names;
    QList<double> xs;
    for (const SceneSprite& sprite : scene.notes) {
        names << sprite.sprite;
        xs << sprite.center.x();
    }
    // The hold is missing here because its bar carries the head.
    EXPECT_EQ(names, (QStringList { u"slide"_s, u"tap"_s, u"tap_break"_s, u"tap"_s, u"touch"_s }));
    EXPECT_EQ(xs.at(1), secondToContentXRounded(scene, 2.0));
    EXPECT_DOUBLE_EQ(scene.notes.at(2).center.y(), 36 + 2.5 * scene.laneHeight) << "lane 3's centre";

    // The hold bar spans its seconds; the firework fills five bands 1.5 s long.
    ASSERT_EQ(scene.holds.size(), 1);
    EXPECT_EQ(scene.holds.at(0).startX, secondToContentXRounded(scene, 0.5));
    EXPECT_EQ(scene.holds.at(0).endX, secondToContentXRounded(scene, 1.0));
    ASSERT_EQ(scene.noteRects.size(), 5);
    // From the top of the first band to the bottom of the last, the firework leaves 4 px of the
    // lane height free.
    EXPECT_NEAR(scene.noteRects.last().rect.bottom() - scene.noteRects.first().rect.top(), scene.laneHeight - 4.0,
        1e-9);
    EXPECT_NEAR(scene.noteRects.first().rect.width(), 180.0, 1.0);

    // The track from 3.25 s to 4 s, lane 1 to lane 5, rotated downwards.
    ASSERT_GE(scene.tracks.size(), 2);
    EXPECT_DOUBLE_EQ(scene.tracks.first().center.x(), secondToContentXRounded(scene, 3.25));
    EXPECT_DOUBLE_EQ(scene.tracks.last().center.x(), secondToContentXRounded(scene, 4.0));
    // y grows downwards on screen, so a track from lane 1 to lane 5 has a positive angle.
    EXPECT_GT(scene.tracks.first().rotation, 0.0);

    // Markers: the untimed dot sits on its note, the timed one follows the track; each names its note.
    ASSERT_EQ(scene.muri.size(), 2);
    // A note key holds the line number in its upper 32 bits and the column in the lower 32. The
    // number has to be widened before the shift, since shifting a 32-bit value by 32 is undefined.
    const quint64 tapKey = (quint64(1) << 32) | 1;
    // The two markers are told apart by their key, so the test does not depend on their order in
    // the list.
    const SceneShape& untimed = scene.muri.at(scene.muri.at(0).noteKey == tapKey ? 0 : 1);
    const SceneShape& timed = scene.muri.at(scene.muri.at(0).noteKey == tapKey ? 1 : 0);
    EXPECT_EQ(untimed.noteKey, tapKey);
    EXPECT_EQ(timed.noteKey, (quint64(1) << 32) | 11);
    // The dot is 7 px wide and high, 4 px right of the note's position, with its top 8 px above
    // the lane's centre.
    EXPECT_EQ(untimed.rect, QRectF(secondToContentXRounded(scene, 1.5) + 4, 36 + scene.laneHeight / 2 - 8, 7, 7));
    // The centre of lane 1 plus half of the four lanes to lane 5, which is 36 + 2.5 lane heights,
    // the centre of lane 3.
    const double halfway = 36 + 0.5 * scene.laneHeight + 0.5 * 4 * scene.laneHeight; // lane 1 -> 5 at one half
    EXPECT_NEAR(timed.rect.y(), halfway - 8, 1e-9);
}

// A slide's arrows take the picture of its body, a mine body before a break
// one and a break body before a group's; only a slide whose head is shown
// gets a head sprite, a wifi like a slide.
TEST_F(SceneNotesTest, TrackArrowsNameTheirBodyAndOnlyAShownHeadGetsASprite)
{
    using F = TimelineNoteFlag;
    // The first rows set several body flags at once to fix their precedence; the last two leave
    // out the shown head, which must not change the arrows.
    const struct {
        int kind;
        int flags;
        const char* track;
    } rows[] = {
        { 3, F::StarHead | F::MineSlideBody | F::BreakSlideBody | F::MultiSlideGroup, "slide_track_mine" },
        { 4, F::StarHead | F::BreakSlideBody | F::MultiSlideGroup, "slide_track_break" },
        { 3, F::StarHead | F::MultiSlideGroup, "slide_track_each" },
        { 4, F::StarHead, "slide_track" },
        { 3, F::MultiSlideGroup, "slide_track_each" },
        { 4, 0, "slide_track" },
    };
    TimelineSceneInput input = frameInput();
    input.skinDirectory = dir.path();
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " flags " << row.flags);
        input.renderState.lines = { lineAt(1, 0.0, {}, { note(row.kind, 1.0, 2, row.flags, 2.0, 1.25, 6) }) };
        const TimelineSceneState scene = buildSceneState(input, testPalette());
        ASSERT_GE(scene.tracks.size(), 2);
        for (const SceneSprite& arrow : scene.tracks)
            EXPECT_EQ(arrow.sprite, QString::fromLatin1(row.track));
        EXPECT_EQ(scene.notes.size(), (row.flags & F::StarHead) ? 1 : 0);
    }
}

// At a zoom of 0.25 or less heads are drawn at half size at most; arrows at
// scale 0.5 or less pack by their own width, without the 4-pixel pitch of
// larger arrows.
TEST_F(SceneNotesTest, AtAQuarterZoomHeadsAreHalfSizeAndSmallArrowsPackCloser)
{
    // A track picture one pixel wide: its pitch is 1 + 0.72 px unless held at 4.
    QImage thin(1, 40, QImage::Format_ARGB32_Premultiplied);
    // Replaces the fixture's 40 px wide slide.png. Such a wide picture would keep the arrows
    // further apart than 4 px by itself and hide the rule under test.
    thin.fill(Qt::blue);
    ASSERT_TRUE(thin.save(dir.filePath(u"slide.png"_s)));
    const struct {
        double zoom;
        // The scene scale follows the lane height: 126 px less the 36 px header leaves 10 px for
        // each of the nine lanes. At 90 px a lane has 6 px, and the scale of 0.3 is already below
        // the half-size limit, so it stays.
        int height; // of the viewport: 126 and more give the scene scale 0.5 and more
        double head;
        double arrows;
        bool wide; // the pitch is at least 4
    } rows[] = {
        { 1.0, 300, 1.0, 1.0, true },
        { 0.5, 300, 1.0, 0.5, false },
        { 0.25, 300, 0.5, 0.5, false },
        { 0.25, 90, 0.3, 0.3, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "zoom " << row.zoom << " height " << row.height);
        TimelineSceneInput input = frameInput(QSize(800, row.height));
        input.skinDirectory = dir.path();
        input.zoomScale = row.zoom;
        input.renderState.lines
            = { lineAt(1, 0.0, {}, { note(3, 1.0, 1, TimelineNoteFlag::StarHead, 11.0, 1.25, 1) }) };
        const TimelineSceneState scene = buildSceneState(input, testPalette());
        ASSERT_EQ(scene.notes.size(), 1);
        EXPECT_DOUBLE_EQ(scene.notes.at(0).scale, row.head);
        // The track lasts 9.75 s, which is still about 290 px at a quarter zoom, enough for far
        // more than ten arrows.
        ASSERT_GE(scene.tracks.size(), 10);
        for (const SceneSprite& arrow : scene.tracks)
            EXPECT_DOUBLE_EQ(arrow.scale, row.arrows);
        // The slide starts and ends in lane 1, so its arrows lie on a level line and the distance
        // in x is the whole pitch.
        const double pitch = scene.tracks.at(1).center.x() - scene.tracks.at(0).center.x();
        if (row.wide) {
            EXPECT_GE(pitch, 4.0);
        } else {
            EXPECT_GE(pitch, 1.0);
            EXPECT_LT(pitch, 2.0);
        }
    }
}

// A firework's five bands run 1.5 s from a touch's second, and from a touch
// hold's end.
TEST_F(SceneNotesTest, AFireworkTrailStartsAtATouchOrAtATouchHoldsEnd)
{
    // The touch has no end and its trail starts at its own second. The last row is a touch hold of
    // zero length, whose start and end give the same trail.
    const struct {
        int kind;
        double start;
        double end;
        double trail;
    } rows[] = { { 5, 1.0, -1.0, 1.0 }, { 6, 1.0, 2.0, 2.0 }, { 6, 2.0, 2.0, 2.0 } };
    TimelineSceneInput input = frameInput();
    input.skinDirectory = dir.path();
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " from " << row.start << " to " << row.end);
        input.renderState.lines
            = { lineAt(1, 0.0, {}, { note(row.kind, row.start, 9, TimelineNoteFlag::Firework, row.end) }) };
        const TimelineSceneState scene = buildSceneState(input, testPalette());
        ASSERT_EQ(scene.noteRects.size(), 5);
        const int x = secondToContentXRounded(scene, row.trail);
        for (const SceneRect& band : scene.noteRects) {
            EXPECT_DOUBLE_EQ(band.rect.x(), x);
            // The width is the difference of two rounded positions, not a rounded 180 px, so it
            // can be a pixel off; hence the tolerance of 1 below.
            EXPECT_DOUBLE_EQ(band.rect.width(), secondToContentXRounded(scene, row.trail + 1.5) - x);
        }
        EXPECT_NEAR(scene.noteRects.first().rect.width(), 180.0, 1.0) << "1.5 s at 120 px a second";
    }
}

// One slide from lane 1 to lane 5 moving from 0.5 s for `seconds`, in a chart
// whose content ends with it, with 2-second tail measures; the view scrolled to `scroll`.
TimelineSceneInput slideChart(const QString& skin, double seconds, double scroll, int overscan)
{
    TimelineSceneInput input = frameInput();
    input.skinDirectory = skin;
    input.showSlideTracks = true;
    // With an overscan of 0 the lists hold the whole chart; a positive value limits them to the
    // view plus that many pixels on each side.
    input.overscan = overscan;
    input.scrollX = scroll;
    input.renderState.lines
        = { lineAt(1, 0.0, {}, { note(3, 0.0, 1, TimelineNoteFlag::StarHead, 0.5 + seconds, 0.5, 5, 1) }) };
    // The reach lists run parallel to the render lines, one entry for each. The slide reaches to
    // its end although its line starts at 0 s, and there is no hold to give a hold reach.
    input.renderState.lineReachSeconds = { 0.5 + seconds };
    input.renderState.lineHoldReachSeconds = { 0.0 };
    input.renderState.measureSeconds = { 0.0 };
    input.renderState.tailMeasureStartSecond = 0.0;
    input.renderState.tailMeasureSeconds = 2.0;
    input.renderState.chartEndSecond = 1.0;
    input.renderState.contentEndSecond = 0.5 + seconds;
    return input;
}

TEST_F(SceneNotesTest, ALongSlideKeepsOnlyTheArrowsAndMeasuresOfTheCoveredBand)
{
    // The scene of a view onto an hour-long slide holds what a minute-long one's does,
    // at the same places as the whole track's arrows and measure lines.
    for (const double scroll : { 0.0, 180000.0 }) {
        SCOPED_TRACE(scroll);
        const TimelineSceneState whole = buildSceneState(slideChart(dir.path(), 3600.0, scroll, 0), testPalette());
        const TimelineSceneState band = buildSceneState(slideChart(dir.path(), 3600.0, scroll, 800), testPalette());
        // 7,200 px of track: its middle fills the covered band as the hour's does.
        const TimelineSceneState minute = buildSceneState(slideChart(dir.path(), 60.0, 3000.0, 800), testPalette());
        // Makes sure that the whole track really is large; otherwise the limits on the band below
        // would say little.
        ASSERT_GT(whole.tracks.size(), 20000) << "one arrow every few pixels of 432,000";
        // The slack allows for a different alignment of the arrows to the edges of the band.
        EXPECT_LE(band.tracks.size(), minute.tracks.size() + 2);
        EXPECT_LE(band.gridLines.size(), minute.gridLines.size() + 8);
        // Content coordinates of the covered band: 800 px to the left of the timeline's visible
        // start and 800 px to the right of the view.
        const double low = scroll + band.timelineLeft - 800;
        const double high = scroll + band.viewportSize.width() + 800;
        QList<double> kept;
        for (const SceneSprite& arrow : band.tracks)
            kept << arrow.center.x();
        QList<double> shown;
        for (const SceneSprite& arrow : whole.tracks)
            if (arrow.center.x() >= low && arrow.center.x() <= high)
                shown << arrow.center.x();
        ASSERT_FALSE(shown.isEmpty());
        // Compared exactly: arrows must be placed from the start of the track, not from the edge
        // of the band, or they would shift while scrolling. The as_const keeps the loop from
        // detaching the list.
        for (const double x : std::as_const(shown))
            EXPECT_TRUE(kept.contains(x)) << x;
        // The opposite direction: the band may hold arrows slightly beyond its edges, but each
        // must exist in the whole track with the same position and angle.
        for (const SceneSprite& arrow : band.tracks)
            EXPECT_TRUE(std::any_of(whole.tracks.cbegin(), whole.tracks.cend(),
                [&](const SceneSprite& a) { return a.center == arrow.center && a.rotation == arrow.rotation; }));
        QList<double> measures;
        for (const SceneLine& line : whole.gridLines)
            if (line.width == 1.5 && line.x1 >= low && line.x1 <= high)
                measures << line.x1;
        QList<double> bandMeasures;
        for (const SceneLine& line : band.gridLines)
            if (line.width == 1.5 && line.x1 >= low && line.x1 <= high)
                bandMeasures << line.x1;
        ASSERT_EQ(bandMeasures.size(), measures.size());
        for (qsizetype i = 0; i < measures.size(); ++i)
            EXPECT_NEAR(bandMeasures.at(i), measures.at(i), 1e-6);
    }
}

TEST_F(SceneNotesTest, ASlideOfYearsEndsTheTimelineInsideItsWidth)
{
    // 1e9 s at 120 px/s would be 1.2e11 px: the content stops at its widest and
    // the track still runs from its start, lane 1 towards lane 5.
    TimelineSceneInput input = slideChart(dir.path(), 1e9, 0.0, 800);
    const TimelineLayout layout = computeLayout(input);
    EXPECT_GT(layout.contentWidth, 800);
    // The limit leaves room below the largest 32-bit integer, about 2.147e9, for adding scroll and
    // overscan.
    EXPECT_LE(layout.contentWidth, 600000000) << "about 2^29 px, far inside an int";
    // The duration is cut along with the width: 600,000,000 px at 120 px a second are five million
    // seconds.
    EXPECT_LT(layout.duration, 1e9);
    // Checked at both ends of the scroll range, as positions near the far end are the largest the
    // layout can produce.
    for (const double scroll : { 0.0, double(maxScroll(layout)) }) {
        SCOPED_TRACE(scroll);
        input.scrollX = scroll;
        const TimelineSceneState scene = buildSceneState(input, testPalette());
        ASSERT_FALSE(scene.tracks.isEmpty());
        EXPECT_LT(scene.tracks.size(), 2000);
        EXPECT_LT(scene.gridLines.size(), 2000);
        for (const SceneSprite& arrow : scene.tracks) {
            // The view is 800 px wide with 800 px of overscan on each side, so arrows may lie
            // between scroll - 800 and scroll + 1600; another 100 px is allowed for the edges.
            EXPECT_GE(arrow.center.x(), scroll - 900);
            EXPECT_LE(arrow.center.x(), scroll + 1700);
            // Four lanes spread over this distance give an angle of almost zero, but it must never
            // turn negative, which would point the arrow upwards.
            EXPECT_GE(arrow.rotation, 0.0);
        }
    }
}

TEST_F(SceneNotesTest, WithoutASkinTheGridWaveformAndHoldBarsRemain)
{
    TimelineSceneInput input = frameInput();
    input.skinDirectory = dir.filePath(u"missing"_s);
    // Of the two notes only the hold can be shown without pictures, as a bar with its ends taken
    // from its seconds.
    input.renderState.lines = { lineAt(1, 0.0, {}, { note(1, 1.0, 1), note(2, 0.5, 2, 0, 1.0) }) };
    input.renderState.measureSeconds = { 0.0 };
    const TimelineSceneState scene = buildSceneState(input, testPalette());
    EXPECT_EQ(scene.holds.size(), 1);
    EXPECT_FALSE(scene.gridLines.isEmpty());
    EXPECT_EQ(scene.backgrounds.size(), 3);
    EXPECT_EQ(scene.laneBands.size(), 9);
}

TEST(TimelineSceneBuildTest, HeaderMarksAreThinnedAndMergedAtOneSecond)
{
    TimelineSceneInput input = frameInput();
    input.zoomScale = 1.0; // 120 px per second
    // Lines 1 and 2 at one second: one mark with number 2. Line 3 21 px later: nothing.
    // Line 4 22 px after line 2: a triangle; its label only if it keeps 2 px from the last.
    input.renderState.lines = { lineAt(1, 1.0), lineAt(2, 1.0), lineAt(3, 1.0 + 21.0 / 120.0),
        lineAt(4, 1.0 + 22.0 / 120.0), lineAt(5, 3.0) };
    const TimelineSceneState scene = buildSceneState(input, testPalette());
    QStringList labels;
    for (const SceneLabel& label : scene.headerLabels)
        labels << label.text;
    EXPECT_EQ(labels.first(), u"2"_s);
    EXPECT_FALSE(labels.contains(u"1"_s));
    EXPECT_FALSE(labels.contains(u"3"_s));
    EXPECT_TRUE(labels.contains(u"5"_s));
    ASSERT_EQ(scene.headerTriangles.size(), 3) << "marks 2, 4 and 5";
    EXPECT_DOUBLE_EQ(scene.headerTriangles.at(1).apex.x(), secondToContentXRounded(scene, 1.0 + 22.0 / 120.0));
}

TEST(TimelineSceneBuildTest, WaveColumnsAndMarkers)
{
    TimelineSceneInput input = frameInput();
    auto data = std::make_shared<vorlane::waveform::WaveformData>();
    data->durationSeconds = 4.0;
    vorlane::waveform::WaveformLevel level;
    level.secondsPerColumn = 1.0;
    // Each column is a lowest and a highest level. The second is flat and the third goes beyond
    // the range of -1 to 1, so the second entry in the scene is the third column here.
    level.columns = { { -0.2f, 0.6f }, { 0.3f, 0.3f }, { -3.0f, 3.0f }, { 0.0f, 0.1f } };
    data->levels = { level };
    input.waveform = data;
    input.waveformBrightness = 0.5;
    input.playheadSecond = 1.0;
    input.cursorSecond = 2.0;
    input.playbackStartSecond = 0.5;
    input.dragging = true;
    TimelineSceneState scene = buildSceneState(input, testPalette());
    ASSERT_EQ(scene.waveColumns.size(), 3) << "a flat column is left out";
    // The largest deflection of the wave: half the lane area is (300 - 36) / 2 = 132 px, its
    // middle lies at y = 168, and 7/9 of the height left after 8 px gives about 96.4. The first
    // column thus reaches from about 110.1 down to 187.3.
    const double a = (132.0 - 8.0) * 7.0 / 9.0;
    EXPECT_NEAR(scene.waveColumns.at(0).rect.top(), 168 - 0.6 * a, 1e-4); // single-precision levels
    EXPECT_NEAR(scene.waveColumns.at(0).rect.bottom(), 168 + 0.2 * a, 1e-4);
    EXPECT_NEAR(scene.waveColumns.at(1).rect.height(), 2 * a, 1e-9) << "clamped to one";
    // The stroke colour has an alpha of 200, which the waveform brightness of 0.5 halves.
    EXPECT_EQ(scene.waveColumns.at(0).color.alpha(), 100);
    EXPECT_EQ(scene.waveColumns.at(0).color.green(), 255);
    EXPECT_TRUE(scene.playheadLine.visible);
    EXPECT_TRUE(scene.cursorLine.visible);
    EXPECT_TRUE(scene.cursorMark.visible);
    EXPECT_TRUE(scene.playbackStartMark.visible);
    EXPECT_TRUE(scene.centerLine.visible);
    EXPECT_DOUBLE_EQ(scene.playheadLine.x1, secondToContentX(scene, 1.0));

    input.playheadHidden = true;
    // Half of 60 px puts the centre line at x = 30, left of where the timeline begins.
    input.viewportSize = QSize(60, 300);
    input.headerMarkerRightLimit = 40; // the cursor triangle would pass it
    input.cursorSecond = 0.0;
    scene = buildSceneState(input, testPalette());
    EXPECT_FALSE(scene.playheadLine.visible);
    EXPECT_FALSE(scene.centerLine.visible) << "30 is not right of 32";
    EXPECT_TRUE(scene.cursorLine.visible);
    EXPECT_FALSE(scene.cursorMark.visible) << "wholly right of the marker band";

    // The triangle shows only where it fits whole inside the band; its line shows anyway.
    input.viewportSize = QSize(800, 300);
    input.headerMarkerRightLimit = 400;
    scene = buildSceneState(input, testPalette());
    const double x0 = secondToContentX(scene, 0.0);
    // The mapping from seconds to x is linear, so its start and slope are enough to compute the
    // cursor second for any wanted x in the loop below.
    const double perSecond = secondToContentX(scene, 1.0) - x0;
    const double bandRight = std::min(scene.viewportSize.width(), scene.headerMarkerRight);
    // Half the width of the cursor triangle: 6 px at scale 1, and never less than 4.5 px, as
    // scales below 0.5 count as 0.5.
    const double half = 6.0 * (0.5 * std::max(0.5, scene.scale) + 0.5);
    // The cases step across the limit in half pixels: a triangle that ends exactly at the edge of
    // the band still fits, one half a pixel further does not. In the last case the cursor itself
    // is past the edge.
    const struct {
        double viewX;
        bool shown;
    } cursors[] = { { bandRight - half - 0.5, true }, { bandRight - half, true }, { bandRight - half + 0.5, false },
        { bandRight + 2.0, false } };
    for (const auto& c : cursors) {
        input.cursorSecond = (c.viewX - x0) / perSecond;
        scene = buildSceneState(input, testPalette());
        EXPECT_EQ(scene.cursorMark.visible, c.shown) << c.viewX;
        EXPECT_TRUE(scene.cursorLine.visible) << c.viewX;
    }
}

// The entry mark is built for the range the lists cover: scrolled into view
// inside one bucket it is already there, and the header-mark clip cuts it.
TEST(TimelineSceneBuildTest, TheEntryMarkCoversTheListsRange)
{
    TimelineSceneInput input = frameInput();
    // Built only to read the mapping from seconds to x, which is inverted below to place the mark
    // at a chosen x.
    const TimelineSceneState probe = buildSceneState(input, testPalette());
    const double x0 = secondToContentX(probe, 0.0);
    const double perSecond = secondToContentX(probe, 1.0) - x0;
    // The covered range ends at the 800 px of the view plus the overscan: x = 1000 is outside
    // without overscan and inside with 800, where the range reaches to 1600.
    const struct {
        int overscan;
        double viewX;
        bool shown;
    } cases[] = { { 0, 400, true }, { 0, 1000, false }, { 800, 1000, true }, { 800, 1590, true },
        { 800, 1700, false } };
    for (const auto& c : cases) {
        input.overscan = c.overscan;
        input.playbackStartSecond = (c.viewX - x0) / perSecond;
        const TimelineSceneState scene = buildSceneState(input, testPalette());
        EXPECT_EQ(scene.playbackStartMark.visible, c.shown) << c.overscan << " " << c.viewX;
    }
}

TEST(TimelineSceneBuildTest, LaneLabelsOnlyWhereTheyFit)
{
    // At 81 px each of the nine lanes is only (81 - 36) / 9 = 5 px high, too little for a number.
    // At 300 px, used further down, a lane has about 29 px.
    TimelineSceneInput input = frameInput(QSize(800, 81));
    TimelineSceneState scene = buildSceneState(input, testPalette());
    EXPECT_TRUE(scene.laneLabels.isEmpty());
    ASSERT_EQ(scene.laneBands.size(), 9);
    // The lane colours alternate, starting with the even one for the topmost lane, and the bands
    // are present even where the labels are not.
    for (int j = 0; j < 9; ++j)
        EXPECT_EQ(scene.laneBands.at(j).color, testPalette()[j % 2 ? PaletteLaneOdd : PaletteLaneEven]);
    input.viewportSize = QSize(800, 300);
    scene = buildSceneState(input, testPalette());
    ASSERT_EQ(scene.laneLabels.size(), 8) << "the ninth lane has no number";
    EXPECT_EQ(scene.laneLabels.last().text, u"8"_s);
}

} // namespace
