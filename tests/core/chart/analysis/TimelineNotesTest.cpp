/*
 * Builds small notes by hand and pins down how they are shifted in time, turned into signature
 * text and digest, and given keys. A parse result goes through buildTimelineNotes, which adds the
 * offset and stores a digest of the signature text; the tests compare that digest with the one
 * timelineNotesDigest computes directly. Expected texts are written out in full, so a change to
 * field order, number format or separators fails here. The helper notes are returned by value and
 * altered per case, so tests share no state.
 */
#include "core/chart/analysis/TimelineNotes.h"
#include "core/chart/analysis/NoteKeys.h"

#include "task/CancellationScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
namespace simai = vorlane::simai;
namespace muri = vorlane::muri;

namespace {

// Leaves slideStartTime and headTime at their default of -1.0, meaning "no value", and source line
// and column at 1. The shift test and the key test rely on these defaults.
TimelineNoteMarker hold()
{
    TimelineNoteMarker note;
    note.kind = u"hold"_s;
    note.time = 1.0;
    note.endTime = 2.0;
    note.startPosition = 3;
    note.endPosition = 3;
    return note;
}

// Start and end position are the same, and endTime stays at -1.0, which shows up as -1.000000 in
// the signature line.
TimelineNoteMarker tapAt(double time, int position, int line, int column)
{
    TimelineNoteMarker note;
    note.kind = u"tap"_s;
    note.time = time;
    note.startPosition = position;
    note.endPosition = position;
    note.sourceLine = line;
    note.sourceColumn = column;
    note.groupId = 0;
    return note;
}

// A slide of two segments whose numbers fit together: the head is at 0.5, movement starts at 0.75,
// the first segment lasts 0.5 and so ends at 1.25 where the second starts, and that one ends at
// 1.75, the note's endTime. The segment lists are parallel by index, so change them together.
TimelineNoteMarker chainedSlide()
{
    TimelineNoteMarker note;
    note.kind = u"slide"_s;
    note.time = 0.5;
    note.slideStartTime = 0.75;
    note.endTime = 1.75;
    note.headTime = 0.5;
    note.startPosition = 1;
    note.endPosition = 5;
    note.sourceLine = 3;
    note.sourceColumn = 1;
    note.editSlide().editShape().shapeKey = u"1-3"_s;
    note.editSlide().editShape().segmentShapeKeys = { u"1-3"_s, u"3-5"_s };
    note.editSlide().segmentStartTimes = { 0.75, 1.25 };
    note.editSlide().segmentDurations = { 0.5, 0.5 };
    note.groupId = 2;
    note.tapStar = true;
    note.breakBody = true;
    return note;
}

// The touch area "B2" ends this note's signature line but does not appear in its identity key.
TimelineNoteMarker touch()
{
    TimelineNoteMarker note;
    note.kind = u"touch"_s;
    note.time = 2.25;
    note.startPosition = 9;
    note.endPosition = 9;
    note.sourceLine = 4;
    note.sourceColumn = 7;
    note.groupId = 3;
    note.each = true;
    note.firework = true;
    note.touchArea = u"B2"_s;
    return note;
}

} // namespace

TEST(TimelineNotes, ShiftsDefinedTimesByTheOffset)
{
    SimaiParseResult parse;
    TimelineNoteMarker slide = hold();
    slide.kind = u"slide"_s;
    slide.slideStartTime = 1.25;
    slide.editSlide().segmentStartTimes = { 1.25, 1.75 };
    parse.notes = { hold(), slide };

    const SimaiTimelineNotes shifted = simai::buildTimelineNotes(parse, 0.5);
    ASSERT_EQ(shifted.notes.size(), 2);
    EXPECT_DOUBLE_EQ(shifted.notes[0].time, 1.5);
    EXPECT_DOUBLE_EQ(shifted.notes[0].endTime, 2.5);
    EXPECT_DOUBLE_EQ(shifted.notes[0].slideStartTime, -1.0); // "no value" stays
    EXPECT_DOUBLE_EQ(shifted.notes[0].headTime, -1.0);
    EXPECT_DOUBLE_EQ(shifted.notes[1].slideStartTime, 1.75);
    EXPECT_EQ(shifted.notes[1].slide().segmentStartTimes, (QList<double> { 1.75, 2.25 }));
    EXPECT_DOUBLE_EQ(parse.notes[0].time, 1.0); // the parse result is untouched
    EXPECT_EQ(parse.notes[1].slide().segmentStartTimes, (QList<double> { 1.25, 1.75 }));
    // A note without segments is shifted without getting a slide block.
    EXPECT_FALSE(shifted.notes[0].slideBlock.isAllocated());

    // With a zero offset the result shares the parse result's list instead of copying it, yet
    // still gets a signature. An empty parse result gets an empty signature, even with a non-zero
    // offset.
    const SimaiTimelineNotes same = simai::buildTimelineNotes(parse, 0.0);
    EXPECT_TRUE(std::as_const(same.notes).isSharedWith(std::as_const(parse.notes)));
    EXPECT_DOUBLE_EQ(same.notes.at(0).time, 1.0);
    EXPECT_FALSE(same.signature.isEmpty());
    EXPECT_TRUE(simai::buildTimelineNotes(SimaiParseResult {}, 0.5).signature.isEmpty());
}

TEST(TimelineNotes, StrictShiftAddsNonFiniteOffsets)
{
    const double inf = std::numeric_limits<double>::infinity();
    const QList<TimelineNoteMarker> notes { hold() };
    EXPECT_DOUBLE_EQ(simai::shiftTimelineNotes(notes, false, inf).at(0).time, 1.0);
    EXPECT_TRUE(std::isinf(simai::shiftTimelineNotes(notes, true, inf).at(0).time));
    TimelineNoteMarker broken = hold();
    broken.time = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(simai::shiftTimelineNotes({ broken }, false, 0.5).at(0).time));
    EXPECT_DOUBLE_EQ(simai::shiftTimelineNotes({ broken }, false, 0.5).at(0).endTime, 2.5);
}

TEST(TimelineNotes, SignatureLinesByKind)
{
    struct Case {
        const char* name;
        TimelineNoteMarker note;
        QByteArray line;
    };
    TimelineNoteMarker plainTap = tapAt(1.5, 3, 2, 5);
    TimelineNoteMarker exHold = hold();
    exHold.sourceLine = 7;
    exHold.sourceColumn = 2;
    exHold.groupId = 1;
    exHold.isEx = true;
    exHold.holdEndAtSlideStart = true;
    exHold.mine = true; // 'm' is no part of the signature
    // Lists are written as a count followed by the entries, with a comma after every entry: two
    // segments give "2|1-3,3-5,|", and an empty list gives "0||". Times have six decimals.
    const QList<Case> cases {
        { "tap", plainTap,
            "2|5|3|3|1.500000|-1.000000|-1.000000|tap||0||0||0||0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|1|0|\n" },
        { "hold", exHold,
            "7|2|3|3|1.000000|2.000000|-1.000000|hold||0||0||0||1|0|0|0|0|1|0|0|0|0|0|0|0|0|0|1|0|0|0|1|0|\n" },
        { "chained slide", chainedSlide(),
            "3|1|1|5|0.500000|1.750000|0.750000|slide|1-3|2|1-3,3-5,|2|0.750000,1.250000,|2|0.500000,0.500000,|2|"
            "1|0|0|0|0|0|0|1|0|0|0|0|0|0|0|0|0|0|1|0|\n" },
        { "touch", touch(),
            "4|7|9|9|2.250000|-1.000000|-1.000000|touch||0||0||0||3|0|0|1|0|0|1|0|0|0|0|0|0|0|0|0|0|0|0|1|0|B2\n" },
    };
    for (const Case& c : cases) {
        SimaiTimelineNotes notes;
        notes.notes = { c.note };
        EXPECT_EQ(simai::timelineNotesSignature(notes), c.line) << c.name;
    }

    // A long list's signature keeps no room beyond its bytes.
    SimaiTimelineNotes many;
    // Varied times, positions 1 to 8 and a separate source line per note make the lines differ.
    // The size check below needs more than 262144 bytes, about 53 per note.
    for (int i = 0; i < 5000; ++i)
        many.notes.append(tapAt(i * 0.125, i % 8 + 1, i + 1, 1));
    const QByteArray signature = simai::timelineNotesSignature(many);
    EXPECT_EQ(signature.count('\n'), 5000);
    EXPECT_EQ(signature.capacity(), signature.size());
    // The digest the notes carry covers the whole text, which is hashed in
    // windows far shorter than it: a change at its start, middle or end shows.
    ASSERT_GT(signature.size(), 4 * 64 * 1024);
    const QByteArray digest = simai::timelineNotesDigest(many);
    EXPECT_EQ(digest.size(), 16);
    SimaiParseResult parsed;
    parsed.notes = many.notes;
    EXPECT_EQ(simai::buildTimelineNotes(parsed, 0.0).signature, digest);
    // Writing through notes[at] detaches the copy, so "many" keeps its content. Setting isEx back
    // must restore the digest, which shows that it depends on the notes' content and not on how
    // the list was built.
    for (const qsizetype at : { qsizetype(0), qsizetype(2500), qsizetype(4999) }) {
        SimaiTimelineNotes changed = many;
        changed.notes[at].isEx = true;
        EXPECT_NE(simai::timelineNotesDigest(changed), digest) << at;
        changed.notes[at].isEx = false;
        EXPECT_EQ(simai::timelineNotesDigest(changed), digest) << at;
    }
}

// Changes one field at a time against a plain hold and checks both directions: fields outside the
// signature must leave it equal, the others must alter it. A new signature field needs a case here
// with differs set to true.
TEST(TimelineNotes, SignatureFollowsWhatConsumersDraw)
{
    SimaiParseResult base;
    base.notes = { hold() };
    const QByteArray reference = simai::buildTimelineNotes(base, 0.0).signature;
    EXPECT_TRUE(simai::timelineNotesSignature({ base.notes, {} }).endsWith('\n'));
    EXPECT_EQ(reference, simai::timelineNotesDigest({ base.notes, {} }));

    struct Case {
        const char* name;
        std::function<void(TimelineNoteMarker&)> change;
        bool differs;
    };
    // The time case uses 1.000001 because that is the smallest step six decimals can show. The
    // segment duration case alters the text through the list's count, from 0 to 1, as well as
    // through the added entry.
    const QList<Case> cases {
        { "hi-speed", [](TimelineNoteMarker& n) { n.hiSpeed = 2.0; }, false },
        { "insertion index", [](TimelineNoteMarker& n) { n.insertionIndex = 9; }, false },
        { "head time", [](TimelineNoteMarker& n) { n.headTime = 3.0; }, false },
        { "m letters", [](TimelineNoteMarker& n) { n.mine = n.mineBody = n.mineHead = true; }, false },
        { "ex", [](TimelineNoteMarker& n) { n.isEx = true; }, true },
        { "time", [](TimelineNoteMarker& n) { n.time = 1.000001; }, true },
        { "position", [](TimelineNoteMarker& n) { n.startPosition = 4; }, true },
        { "touch area", [](TimelineNoteMarker& n) { n.touchArea = u"C"_s; }, true },
        { "segment duration", [](TimelineNoteMarker& n) { n.editSlide().segmentDurations = { 0.5 }; }, true },
        { "sudden head", [](TimelineNoteMarker& n) { n.headlessNoFade = true; }, true },
    };
    // Copying base and then changing notes[0] detaches the list, so a case cannot leak into the
    // next one or into the reference.
    for (const Case& c : cases) {
        SimaiParseResult changed = base;
        c.change(changed.notes[0]);
        EXPECT_EQ(simai::buildTimelineNotes(changed, 0.0).signature != reference, c.differs) << c.name;
    }
}

// Identity keys carry kind, time, both positions, source line and column, then the shape; a
// chained slide adds its segment shapes joined by "/". headStarNoteKey picks its prefix from
// sharedStarHead: a star of its own ends in the insertion index, here 12, while a shared one ends
// in 0/1 fields instead.
TEST(NoteKeys, KeysByKind)
{
    const TimelineNoteMarker tap = tapAt(1.25, 3, 4, 7);
    const TimelineNoteMarker slide = chainedSlide();
    TimelineNoteMarker sameHead = chainedSlide();
    sameHead.sharedStarHead = true;
    sameHead.exHead = true;
    TimelineNoteMarker withIndex = chainedSlide();
    withIndex.insertionIndex = 12;
    struct Case {
        const char* name;
        QString key;
        QString expected;
    };
    const QList<Case> cases {
        { "tap identity", muri::noteIdentityKey(tap), u"tap|1.250000|3|3|4|7|"_s },
        { "hold identity", muri::noteIdentityKey(hold()), u"hold|1.000000|3|3|1|1|"_s },
        { "chained slide identity", muri::noteIdentityKey(slide), u"slide|0.500000|1|5|3|1|1-3|1-3/3-5"_s },
        { "touch identity", muri::noteIdentityKey(touch()), u"touch|2.250000|9|9|4|7|"_s },
        { "slide head star", muri::slideHeadStarKey(slide), u"slide_head_star|0.500000|1|3|1|2"_s },
        { "own head star", muri::headStarNoteKey(withIndex), u"head_star_note|0.500000|3|1|1|12"_s },
        { "shared head star", muri::headStarNoteKey(sameHead), u"same_head_star_note|0.500000|3|1|0|1|0"_s },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, c.expected) << c.name;
}
