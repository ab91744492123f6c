#include "ParserTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ParsedRecords, DefaultsAndSharing)
{
    const TimelineNoteMarker note;
    EXPECT_EQ(note.time, 0.0);
    EXPECT_EQ(note.endTime, -1.0);
    EXPECT_EQ(note.slideStartTime, -1.0);
    EXPECT_EQ(note.headTime, -1.0);
    EXPECT_EQ(note.insertionIndex, -1);
    EXPECT_EQ(note.groupId, -1);
    EXPECT_EQ(note.sourceLine, 1);
    EXPECT_EQ(note.sourceColumn, 1);
    EXPECT_EQ(note.startPosition, 1);
    EXPECT_EQ(note.endPosition, 1);
    EXPECT_TRUE(note.hasStarHead);
    EXPECT_EQ(note.slide().wifiCriticalProportion(), 1.0);
    EXPECT_EQ(note.hiSpeed, 1.0);
    EXPECT_TRUE(note.kind.isEmpty() && note.slide().segmentShapeKeys().isEmpty());
    EXPECT_FALSE(note.each || note.isBreak || note.tapStar || note.headlessNoFade);

    TimelineNoteMarker slide;
    slide.editSlide().segmentDurations = { 0.5, 0.25 };
    const TimelineNoteMarker copy = slide;
    EXPECT_TRUE(copy.slide().segmentDurations.isSharedWith(slide.slide().segmentDurations));
    TimelineNoteMarker moved = std::move(slide);
    EXPECT_EQ(moved.slide().segmentDurations, (QList<double> { 0.5, 0.25 }));

    const SimaiParseResult result;
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.endTime, 0.0);
}

TEST(ParsedRecords, ParsedTapKeepsUnusedFieldsAtDefaults)
{
    const SimaiParseResult result = SimaiParser::parseForTimeline(u"3,"_s);
    ASSERT_EQ(result.notes.size(), 1);
    const TimelineNoteMarker& tap = result.notes.at(0);
    EXPECT_EQ(tap.endTime, -1.0);
    EXPECT_EQ(tap.slideStartTime, -1.0);
    EXPECT_EQ(tap.headTime, -1.0);
    EXPECT_EQ(tap.insertionIndex, 0);
    EXPECT_EQ(tap.groupId, 0);
    EXPECT_EQ(tap.startPosition, 3);
    EXPECT_EQ(tap.endPosition, 3);
    EXPECT_TRUE(
        tap.slide().segmentShapeKeys().isEmpty() && tap.slide().segmentSamplePoints().isEmpty() && tap.touchArea.isEmpty());
}

// Only slides and wifis carry the block of slide fields; copies share it until
// one is written, and a block of defaults equals none.
TEST(ParsedRecords, SlideFieldsLiveInABlockOfTheSlidesOnly)
{
    const SimaiParseResult result = SimaiParser::parseForTimeline(u"1,2h[4:1],B3,C1h[4:1],3-7[8:1],4w8[4:1],"_s);
    ASSERT_EQ(result.notes.size(), 6);
    for (const TimelineNoteMarker& note : result.notes) {
        const bool slide = note.kind == u"slide"_s || note.kind == u"wifi"_s;
        EXPECT_EQ(note.slideBlock.isAllocated(), slide) << note.kind.toStdString();
        EXPECT_EQ(note.slide().segmentShapeKeys().isEmpty(), !slide) << note.kind.toStdString();
    }

    TimelineNoteMarker slide = result.notes.at(4);
    ASSERT_EQ(slide.slide().slideText, u"3-7"_s);
    const TimelineNoteMarker before = slide;
    EXPECT_EQ(&before.slide(), &slide.slide()) << "a copy shares the block";
    slide.editSlide().segmentStartTimes.first() += 1.0;
    EXPECT_NE(&before.slide(), &slide.slide());
    EXPECT_EQ(before.slide().segmentStartTimes, result.notes.at(4).slide().segmentStartTimes);
    EXPECT_NE(slide, before);

    TimelineNoteMarker tap = result.notes.at(0);
    tap.editSlide() = TimelineSlidePath {};
    EXPECT_TRUE(tap.slideBlock.isAllocated());
    EXPECT_EQ(tap, result.notes.at(0));
}

TEST(BeatGroups, CountingAndMines)
{
    const SimaiParseResult single = SimaiParser::parseForTimeline(u"1,"_s);
    EXPECT_EQ(single.notes.at(0).groupId, 0);
    EXPECT_FALSE(single.notes.at(0).each);

    const SimaiParseResult mine = SimaiParser::parseForTimeline(u"1m/2,"_s);
    ASSERT_EQ(mine.notes.size(), 2);
    EXPECT_EQ(mine.notes.at(0).groupId, -1);
    EXPECT_EQ(mine.notes.at(1).groupId, 0);
    EXPECT_FALSE(mine.notes.at(1).each);

    // Mine-only groups still use up a number; numbers ascend as groups close.
    const SimaiParseResult numbered = SimaiParser::parseForTimeline(u"1m,2,3/C,"_s);
    ASSERT_EQ(numbered.notes.size(), 4);
    EXPECT_EQ(numbered.notes.at(1).groupId, 1);
    EXPECT_EQ(numbered.notes.at(2).groupId, 2);
    EXPECT_EQ(numbered.notes.at(3).groupId, 2);
    EXPECT_TRUE(numbered.notes.at(2).each && numbered.notes.at(3).each);
}

TEST(BeatGroups, ProximityWindowIsOpenAndCanExcludeSelf)
{
    SimaiParseState state;
    state.result.notes.resize(4);
    using Timed = SimaiParser::TimedIndex;
    const QList<Timed> reference = { { 0, 1.0 }, { 1, 2.0 } };
    const QList<Timed> query = { { 2, 1.0 - 0.1 }, { 3, 2.0 + 0.2 } };
    SimaiParser::markProximity(reference, query, state, false, 0.15, 0.15, SimaiParser::RelationFlag::nearSlidePath);
    EXPECT_TRUE(state.result.notes.at(2).nearSlidePath);
    EXPECT_FALSE(state.result.notes.at(3).nearSlidePath);

    // Exactly at the window's edge counts for nothing.
    SimaiParser::markProximity(
        { { 0, 1.0 } }, { { 1, 1.5 } }, state, false, 0.5, 0.5, SimaiParser::RelationFlag::atSlideStart);
    EXPECT_FALSE(state.result.notes.at(1).atSlideStart);

    // A note alone in its own window is not marked with excludeSelf.
    SimaiParser::markProximity(
        { { 0, 1.0 } }, { { 0, 1.0 } }, state, true, 0.1, 0.1, SimaiParser::RelationFlag::startAtSlideEnd);
    EXPECT_FALSE(state.result.notes.at(0).startAtSlideEnd);
    SimaiParser::markProximity(
        { { 0, 1.0 }, { 1, 1.0 } }, { { 0, 1.0 } }, state, true, 0.1, 0.1, SimaiParser::RelationFlag::startAtSlideEnd);
    EXPECT_TRUE(state.result.notes.at(0).startAtSlideEnd);
}

} // namespace
