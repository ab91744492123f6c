/*
 * Checks the records a parse produces and the relations set between notes. The record tests cover
 * default values, kind and area names that read back unchanged, and the slide block that copies
 * share until one is written. The group tests cover numbering, mines and the time window of
 * markProximity, which is called directly on a state built by hand. Much of this is storage
 * behaviour that rendered notes would not show.
 */
#include "ParserTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ParsedRecords, DefaultsAndSharing)
{
    const TimelineNoteMarker note;
    EXPECT_EQ(note.time, 0.0);
    // Times that may be absent default to -1, because 0 is a valid moment at the start of a chart.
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
    // Copying a note must not copy its lists; both notes point at the same storage until one
    // changes.
    EXPECT_TRUE(copy.slide().segmentDurations.isSharedWith(slide.slide().segmentDurations));
    // The moved-from note is not read again; its values are expected in the new one.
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
    // The parser sets the index and the group even for a lone tap, so both are 0 here and not the
    // default -1. The end position likewise follows the start to 3 instead of staying at 1.
    EXPECT_EQ(tap.insertionIndex, 0);
    EXPECT_EQ(tap.groupId, 0);
    EXPECT_EQ(tap.startPosition, 3);
    EXPECT_EQ(tap.endPosition, 3);
    EXPECT_TRUE(
        tap.slide().segmentShapeKeys().isEmpty() && tap.slide().segmentSamplePoints().isEmpty() && tap.touchArea.isEmpty());
}

// A note's kind and touch area are one-byte codes: every text, in the fixed
// lists or not, reads back exactly as stored and compares, hashes and
// concatenates as that text; the parser gives every touch area its text.
TEST(ParsedRecords, KindAndAreaReadBackAsStored)
{
    // Besides the empty text and the names in use, the list holds near misses in case and spacing,
    // a longer unknown name and text outside Latin letters. Mapping any of them to the nearest
    // known kind would lose what was stored.
    const QList<QString> kinds { QString(), u"tap"_s, u"hold"_s, u"slide"_s, u"wifi"_s, u"touch"_s, u"touch_hold"_s,
        u"Slide"_s, u"TAP"_s, u" tap"_s, u"slide_head_star"_s, u"タップ"_s };
    for (const QString& text : kinds) {
        SCOPED_TRACE(text.toStdString());
        TimelineNoteMarker note;
        note.kind = text;
        const TimelineNoteMarker copy = note;
        EXPECT_EQ(copy.kind.text(), text);
        EXPECT_TRUE(copy.kind == text && copy.kind == QStringView(text) && !(copy.kind != text));
        EXPECT_EQ(copy.kind.isEmpty(), text.isEmpty());
        // With the same seed a name must hash like its text, as equal values have to hash alike.
        EXPECT_EQ(qHash(copy.kind, 7), qHash(text, 7));
        EXPECT_EQ(QString(u'<' % copy.kind % u'>'), u'<' + text + u'>');
        EXPECT_EQ(NoteKindName(text), copy.kind);
        // Compares each text with every other one, so two different texts that ended up with the
        // same code would show, unknown texts included.
        for (const QString& other : kinds) {
            if (other != text) {
                EXPECT_NE(NoteKindName(other), copy.kind) << other.toStdString();
            }
        }
    }
    EXPECT_EQ(NoteKindName(u"touch_hold"), NoteKindCode::TouchHold);
    NoteKindName wifi;
    wifi = QLatin1StringView("wifi");
    EXPECT_EQ(wifi.code(), NoteKindCode::Wifi);
    EXPECT_TRUE(NoteKindName(NoteKindCode::Slide) == u"slide" && NoteKindName(NoteKindCode::Slide) == "slide");

    // The chart text and the list of expected areas grow together, so note i belongs to area i.
    // Four letters with eight digits each, plus C, make 33 touches.
    QString tokens;
    QList<QString> areas;
    for (const char16_t letter : { u'A', u'B', u'D', u'E' }) {
        for (char16_t digit = u'1'; digit <= u'8'; ++digit) {
            areas.append(QString(QChar(letter)) + QChar(digit));
            tokens += areas.last() + u',';
        }
    }
    areas.append(u"C"_s);
    tokens += u"C,"_s;
    const SimaiParseResult parsed = SimaiParser::parseForTimeline(tokens);
    // Has to hold before the loop, which uses one index for both lists.
    ASSERT_EQ(parsed.notes.size(), areas.size());
    for (qsizetype i = 0; i < areas.size(); ++i) {
        EXPECT_EQ(parsed.notes.at(i).touchArea.text(), areas.at(i));
        EXPECT_EQ(parsed.notes.at(i).touchArea, TouchAreaName(areas.at(i)));
    }
    // Texts that resemble an area but are none in the list above must keep their own spelling and
    // equal none of the real ones.
    for (const QString& text : { u"C1"_s, u"C0"_s, u"b3"_s, u" C"_s, u"A9"_s, u"F1"_s, u"E"_s, QString() }) {
        TimelineNoteMarker note;
        note.touchArea = text;
        EXPECT_EQ(note.touchArea.text(), text);
        EXPECT_EQ(note.touchArea, text);
        for (const QString& area : areas)
            EXPECT_NE(note.touchArea, area) << text.toStdString();
    }
}

// Only slides and wifis carry the block of slide fields; copies share it until
// one is written, and a block of defaults equals none.
TEST(ParsedRecords, SlideFieldsLiveInABlockOfTheSlidesOnly)
{
    // One chart with a tap, a hold, a touch, a touch hold, a slide and a wifi, so the loop below
    // meets each kind once.
    const SimaiParseResult result = SimaiParser::parseForTimeline(u"1,2h[4:1],B3,C1h[4:1],3-7[8:1],4w8[4:1],"_s);
    ASSERT_EQ(result.notes.size(), 6);
    for (const TimelineNoteMarker& note : result.notes) {
        const bool slide = note.kind == u"slide"_s || note.kind == u"wifi"_s;
        EXPECT_EQ(note.slideBlock.isAllocated(), slide) << note.kind.text().toStdString();
        EXPECT_EQ(note.slide().segmentShapeKeys().isEmpty(), !slide) << note.kind.text().toStdString();
    }

    TimelineNoteMarker slide = result.notes.at(4);
    ASSERT_EQ(slide.slide().slideText, u"3-7"_s);
    const TimelineNoteMarker before = slide;
    // Compares addresses, not contents: equal contents would also hold for two separate blocks.
    EXPECT_EQ(&before.slide(), &slide.slide()) << "a copy shares the block";
    // Writing through editSlide must first give this note its own block. Otherwise the start time
    // would change in the earlier copy and in the parse result as well.
    slide.editSlide().segmentStartTimes.first() += 1.0;
    EXPECT_NE(&before.slide(), &slide.slide());
    EXPECT_EQ(before.slide().segmentStartTimes, result.notes.at(4).slide().segmentStartTimes);
    EXPECT_NE(slide, before);

    TimelineNoteMarker tap = result.notes.at(0);
    // Calling editSlide allocates a block even if only defaults go in. Equality must look at the
    // fields, not at whether a block exists.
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
    // A mine stays outside the groups and keeps -1. It does not count as a partner either, so the
    // tap beside it is not marked as each.
    EXPECT_EQ(mine.notes.at(0).groupId, -1);
    EXPECT_EQ(mine.notes.at(1).groupId, 0);
    EXPECT_FALSE(mine.notes.at(1).each);

    // Mine-only groups still use up a number; numbers ascend as groups close.
    const SimaiParseResult numbered = SimaiParser::parseForTimeline(u"1m,2,3/C,"_s);
    // The lone mine uses up number 0 without carrying it, so the tap after it gets 1 and the pair
    // "3/C" shares 2.
    ASSERT_EQ(numbered.notes.size(), 4);
    EXPECT_EQ(numbered.notes.at(1).groupId, 1);
    EXPECT_EQ(numbered.notes.at(2).groupId, 2);
    EXPECT_EQ(numbered.notes.at(3).groupId, 2);
    EXPECT_TRUE(numbered.notes.at(2).each && numbered.notes.at(3).each);
}

TEST(BeatGroups, ProximityWindowIsOpenAndCanExcludeSelf)
{
    SimaiParseState state;
    // The first number of each entry below is an index into these notes, so all four must exist
    // before marks are set.
    state.result.notes.resize(4);
    using Timed = SimaiParser::TimedIndex;
    const QList<Timed> reference = { { 0, 1.0 }, { 1, 2.0 } };
    const QList<Timed> query = { { 2, 1.0 - 0.1 }, { 3, 2.0 + 0.2 } };
    SimaiParser::markProximity(reference, query, state, false, 0.15, 0.15, SimaiParser::RelationFlag::nearSlidePath);
    // Marks go to the queried notes. Note 2 at 0.9 is 0.1 from the reference at 1.0, inside the
    // window of 0.15; note 3 at 2.2 is 0.2 from the one at 2.0 and stays unmarked.
    EXPECT_TRUE(state.result.notes.at(2).nearSlidePath);
    EXPECT_FALSE(state.result.notes.at(3).nearSlidePath);

    // Exactly at the window's edge counts for nothing.
    SimaiParser::markProximity(
        { { 0, 1.0 } }, { { 1, 1.5 } }, state, false, 0.5, 0.5, SimaiParser::RelationFlag::atSlideStart);
    // The values 1.0, 1.5 and 0.5 are exact in binary, so the distance equals the window exactly.
    // With 0.1 and the like, rounding could put it on either side.
    EXPECT_FALSE(state.result.notes.at(1).atSlideStart);

    // A note alone in its own window is not marked with excludeSelf.
    SimaiParser::markProximity(
        { { 0, 1.0 } }, { { 0, 1.0 } }, state, true, 0.1, 0.1, SimaiParser::RelationFlag::startAtSlideEnd);
    // Must be checked before the next call, which sets the same flag on the same note.
    EXPECT_FALSE(state.result.notes.at(0).startAtSlideEnd);
    SimaiParser::markProximity(
        { { 0, 1.0 }, { 1, 1.0 } }, { { 0, 1.0 } }, state, true, 0.1, 0.1, SimaiParser::RelationFlag::startAtSlideEnd);
    // Exclusion goes by index, not by time: note 1 at the same moment is another note, so it marks
    // note 0.
    EXPECT_TRUE(state.result.notes.at(0).startAtSlideEnd);
}

} // namespace
