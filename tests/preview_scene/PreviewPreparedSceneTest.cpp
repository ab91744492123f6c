/*
 * Checks how the notes of a frame state become time windows for drawing. The scene tests fill a
 * PreviewFrameState, call PreparedScene::sync, whose result says whether it rebuilt, and then read
 * the span lists, which are valid only after that call. A span list refers to notes by index, so
 * its windows are asked for together with the note list. The slide head links and the note order
 * are also tested directly, without a scene.
 */
#include "preview/quick_scene/PreviewPreparedScene.h"

#include "core/chart/parser/TimelineNoteMarker.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <gtest/gtest.h>

using namespace vorlane::preview::scene;

namespace {

TimelineNoteMarker note(const char* kind, double time, double end = -1.0)
{
    TimelineNoteMarker n;
    n.kind = QString::fromLatin1(kind);
    n.time = time;
    n.endTime = end;
    return n;
}

// `entry` is a place in the span list and `noteIndex` one in the note list; they differ because a
// list holds only some kinds of note. A link of -1 means none. A failed size check leaves this
// helper only, and the test goes on.
void expectSpan(const QList<TimelineNoteMarker>& notes, const NoteSpanIndex& index, int entry, int noteIndex,
    double from, double until, int link)
{
    ASSERT_LT(entry, index.size());
    EXPECT_EQ(index.noteIndex(entry), noteIndex);
    const NoteSpanWindow window = index.window(notes, entry);
    EXPECT_NEAR(window.from, from, 1e-9);
    EXPECT_NEAR(window.until, until, 1e-9);
    EXPECT_EQ(index.link(entry), link);
}

// A slide at 2 s with its own star head, written at line 3, column 4.
TimelineNoteMarker starSlide()
{
    // Copies of this slide share one star head as long as line, column, button and time agree; the
    // tests change one of these to split them.
    TimelineNoteMarker slide = note("slide", 2.0, 3.0);
    slide.slideStartTime = 2.25;
    slide.editSlide().segmentDurations = { 2.0 };
    slide.editSlide().editShape().arrowCount = 11;
    slide.sourceLine = 3;
    slide.sourceColumn = 4;
    return slide;
}

} // namespace

// The expected drawRank holds a place per entry: with heads at 10, 4 and 20 s the last is drawn
// first, so the ranks are 1, 2 and 0.
TEST(PreparedScene, NoteWindowsPerKind)
{
    PreviewFrameState state;
    state.tapFlowSpeed = 7.5;
    state.touchFlowSpeed = 7.5;
    TimelineNoteMarker inverted = note("hold", 4.0, 3.0);
    TimelineNoteMarker inward = note("tap", 20.0);
    inward.hiSpeed = -1.0;
    TimelineNoteMarker firework = note("touch_hold", 30.0, 31.0);
    firework.firework = true;
    // The order matters, as the checks below name notes by index: 0 tap, 1 inverted hold, 2 touch,
    // 3 firework, 4 inward tap, 5 unknown kind.
    state.notes = { note("tap", 10.0), inverted, note("touch", 12.0), firework, inward, note("bracket", 5.0) };

    PreparedScene scene;
    ASSERT_TRUE(scene.sync(state));
    // life = 2 x 33 / 120 = 0.55 s at speed 7.5.
    expectSpan(state.notes, scene.headSpans, 0, 0, 9.45, 10.0, 0);
    // The written digits count: at a tolerance of 1e-9, the rounder 10.71666667 would fail.
    expectSpan(state.notes, scene.judgeEffectSpans, 0, 0, 10.0, 10.71666664, -1);
    // A hold ending before it starts ends at its start.
    expectSpan(state.notes, scene.headSpans, 1, 1, 3.45, 4.0, 1);
    expectSpan(state.notes, scene.judgeEffectSpans, 1, 1, 4.0, 4.71666664, -1);
    // A touch: no firework without the flag.
    const double touchLife = (240.0 / 7.5 + 1.0) * 2.0 / 120.0;
    expectSpan(state.notes, scene.touchSpans, 0, 2, 12.0 - touchLife, 12.0, -1);
    expectSpan(state.notes, scene.touchJudgeSpans, 0, 2, 12.0, 12.25, -1);
    ASSERT_EQ(scene.fireworkSpans.size(), 1);
    // The burst starts at the end of the touch hold, 31.0, not at its start, and lasts 1.5 s.
    expectSpan(state.notes, scene.fireworkSpans, 0, 3, 31.0, 32.5, -1) ;
    expectSpan(state.notes, scene.touchHoldSpans, 0, 3, 30.0 - touchLife, 31.0, -1);
    // Hi-speed -1 gives the windows of +1.
    expectSpan(state.notes, scene.headSpans, 2, 4, 19.45, 20.0, 4);
    EXPECT_EQ(scene.headSpans.size(), 3) << "unknown kinds get no spans";
    // The list is left empty when it would hold nothing but self links; link() still answers with
    // the note's own index, as the checks above show.
    EXPECT_TRUE(scene.headSpans.links.isEmpty()) << "every head links its own note";
    EXPECT_EQ(scene.judgeEffectSpans.link(0), -1);

    // byFrom and byUntil are stable sorts of the windows.
    EXPECT_EQ(scene.headSpans.byFrom, (QList<int> { 1, 0, 2 }));
    // The ends 10, 4 and 20 sort like the starts 9.45, 3.45 and 19.45, so both orders are 1, 0, 2.
    EXPECT_EQ(scene.headSpans.byUntil, (QList<int> { 1, 0, 2 }));
    // Heads draw later notes first, so the earliest lies on top.
    EXPECT_EQ(scene.headSpans.drawRank, (QList<int> { 1, 2, 0 }));
    // Guide rings take the heads' windows and orders, one list for both.
    EXPECT_TRUE(scene.guideSpans.entries.isSharedWith(scene.headSpans.entries));
    EXPECT_EQ(scene.guideSpans.byFrom, scene.headSpans.byFrom);
    EXPECT_EQ(scene.guideSpans.byUntil, scene.headSpans.byUntil);
    EXPECT_TRUE(scene.guideSpans.drawRank.isEmpty());
}

TEST(PreparedScene, SlidesSharingAStarHeadShareTheFastestRepresentative)
{
    PreviewFrameState state;
    TimelineNoteMarker slow = starSlide();
    slow.groupId = 7;
    TimelineNoteMarker fast = slow;
    fast.editSlide().segmentDurations = { 0.5 };
    TimelineNoteMarker alone = slow;
    // Another button means another star head, so this slide must link to itself.
    alone.startPosition = 5;
    state.notes = { slow, fast, alone };
    // The faster slide has the smaller value, so the fastest is not the one with the largest
    // number.
    EXPECT_LT(starHeadSpinRate(fast), starHeadSpinRate(slow));
    EXPECT_EQ(starHeadSpinRate(note("tap", 1.0)), 0.0);

    PreparedScene scene;
    scene.sync(state);
    ASSERT_EQ(scene.headSpans.size(), 3);
    EXPECT_EQ(scene.headSpans.link(0), 1);
    EXPECT_EQ(scene.headSpans.link(1), 1);
    EXPECT_EQ(scene.headSpans.link(2), 2);
    // One link to another note is enough for the list to be filled for all heads, self links
    // included.
    EXPECT_EQ(scene.headSpans.links.size(), 3);
    // A span whose note is not in the list it is asked with is never active.
    const NoteSpanWindow outside = scene.headSpans.window({ state.notes.first() }, 2);
    // A start after the end contains no time, so the entry never counts as active.
    EXPECT_GT(outside.from, outside.until);
    // The track appears (32 + 3) / 120 = 0.2917 s ahead of the slide, at about 1.7083.
    expectSpan(state.notes, scene.slideTrackSpans, 0, 0, 2.0 - (240.0 / 7.5 + 3.0) / 120.0, 3.0, -1);
}

TEST(PreparedScene, SlideHeadLinksNameOnlyHeadsDrawnByAnotherSlide)
{
    TimelineNoteMarker slow = starSlide();
    TimelineNoteMarker fast = slow;
    fast.editSlide().segmentDurations = { 0.5 };
    // Same line, column and button, another time: a key of its own.
    TimelineNoteMarker later = slow;
    later.time = 2.5;
    TimelineNoteMarker tie = later;
    // Another column, the fastest of all: shares with nobody.
    TimelineNoteMarker elsewhere = fast;
    elsewhere.sourceColumn = 9;
    elsewhere.editSlide().segmentDurations = { 0.25 };
    TimelineNoteMarker bare = fast;
    // Equals `fast` in key and speed and comes later, so it would win the tie if slides without a
    // star head took part.
    bare.hasStarHead = false;
    // Notes 1 and 3 share a head, and so do 0 and 4. The winners 3 and 4 draw their own and are
    // missing from the result, like the notes that share with nobody.
    const QList<TimelineNoteMarker> notes = { later, slow, elsewhere, fast, tie, bare, note("tap", 2.0) };
    // The fastest wins; on a tie the later note.
    EXPECT_EQ(buildSlideHeadLinks(notes), (QHash<int, int> { { 1, 3 }, { 0, 4 } }));
}

TEST(PreparedScene, RebuildsOnlyWhenItsKeyChanges)
{
    PreviewFrameState state;
    state.notes = { note("tap", 1.0) };
    PreparedScene scene;
    EXPECT_TRUE(scene.sync(state));
    EXPECT_FALSE(scene.sync(state));
    state.playheadSeconds = 40.0;
    EXPECT_FALSE(scene.sync(state)) << "the playhead is not part of the key";
    const NoteSpanWindow built = scene.headSpans.window(state.notes, 0);
    // A real change of the double, but too small to count as another speed.
    state.tapFlowSpeed = 7.5 + 1e-14;
    EXPECT_FALSE(scene.sync(state));
    EXPECT_EQ(scene.headSpans.window(state.notes, 0).from, built.from) << "windows keep the speed they were built with";
    // From here on one more part of the key changes before each sync, so a result of false points
    // to the part just changed.
    state.tapFlowSpeed = 7.75;
    EXPECT_TRUE(scene.sync(state));
    state.revision = 3;
    EXPECT_TRUE(scene.sync(state));
    state.validationOverlayOptions.showSlideTracks = false;
    EXPECT_TRUE(scene.sync(state));
    // The revision stays at 3, so the rebuild does not depend on it.
    state.notesGeneration = 1;
    state.notes.clear();
    EXPECT_TRUE(scene.sync(state)) << "a new generation rebuilds";
    EXPECT_TRUE(scene.headSpans.isEmpty());
}

TEST(PreparedScene, NoteOrder)
{
    TimelineNoteMarker a = note("tap", 1.0);
    // The times differ by 1e-13, which the order treats as equal; the source line then decides.
    TimelineNoteMarker b = note("tap", 1.0000000000001);
    a.sourceLine = 2;
    b.sourceLine = 3;
    EXPECT_EQ(compareNotesByTime(a, b, true), -1) << "equal times order by source line";
    // The descending order reverses the tie-break by source line too, not just the times.
    EXPECT_EQ(compareNotesByTime(a, b, false), 1);
    b.sourceLine = 2;
    EXPECT_EQ(compareNotesByTime(a, b, true), 0) << "unset insertion order: equal";
    a.insertionIndex = 4;
    b.insertionIndex = 2;
    // With time and line equal, the insertion index decides: 4 comes after 2.
    EXPECT_EQ(compareNotesByTime(a, b, true), 1);
    EXPECT_EQ(compareNotesByTime(note("tap", 2.0), note("tap", 1.0), true), 1);
    EXPECT_EQ(compareNotesByTime(note("tap", 2.0), note("tap", 1.0), false), -1);
}
