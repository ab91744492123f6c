/*
 * Checks the small parts that chart analysis rests on: area geometry, pad release times, note keys
 * with their lookups and labels, and the stores of path points. The lookup tests build notes by
 * hand, derive identity and star keys from them, index both and read the index back through
 * several views, often with the one-note functions as the reference. A key is text taken from a
 * note when the key is made, so notes are finished before their keys are built. The point cache is
 * one instance shared between tests, which is why they check its growth and limits rather than an
 * absolute count.
 */
#include "core/chart/analysis/NoteKeys.h"
#include "common/TextExcerpt.h"
#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/NoteLabels.h"
#include "core/chart/analysis/PathSamples.h"
#include "core/chart/analysis/StageGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace Qt::StringLiterals;
namespace simai = vorlane::simai;
namespace muri = vorlane::muri;

TEST(StageGeometry, AreaNamesAndCentres)
{
    struct Case {
        QString name;
        bool isArea;
        QPointF centre;
    };
    // Letter case matters for "C" but not for the numbered areas: "c" is refused while "a1" is
    // taken. A name that is no area yields the point (0, 0), so callers have to ask
    // isTouchAreaName to tell a miss from a position. The stage centre is (270, 270) with y
    // growing downwards: D1 sits straight above it at y 59.875, E5 straight below at 428.875.
    const QList<Case> cases {
        { u"C"_s, true, { 270.0, 270.0 } },
        { u"c"_s, false, { 0.0, 0.0 } },
        { u"C1"_s, false, { 0.0, 0.0 } },
        { u"A1"_s, true, { 348.4501, 80.6047 } },
        { u"a1"_s, true, { 348.4501, 80.6047 } },
        { u"D1"_s, true, { 270.0, 59.875 } },
        { u"b1"_s, true, { 313.1476, 165.8326 } },
        { u"E5"_s, true, { 270.0, 428.875 } },
        { u"A9"_s, false, { 0.0, 0.0 } },
        { u"F1"_s, false, { 0.0, 0.0 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(simai::isTouchAreaName(c.name), c.isArea) << c.name.toStdString();
        const QPointF centre = simai::touchAreaCenter(c.name);
        // The expected centres are written to four decimals, so they can only be matched within a
        // tolerance.
        EXPECT_NEAR(centre.x(), c.centre.x(), 1e-3) << c.name.toStdString();
        EXPECT_NEAR(centre.y(), c.centre.y(), 1e-3) << c.name.toStdString();
    }
    EXPECT_EQ(simai::touchAreaCenter(u"b1"_s), simai::touchAreaCenter(u"B1"_s));
    // Outer areas are numbered 1 to 8; a number on either side of that range gives an empty name
    // instead of wrapping round.
    EXPECT_EQ(simai::outerAreaName(0), QString());
    EXPECT_EQ(simai::outerAreaName(9), QString());
    EXPECT_EQ(simai::outerAreaName(8), u"A8"_s);
    // A vector this short has no usable direction. It comes back as zero rather than being scaled
    // up to (1, 0), which would turn rounding noise into a heading.
    EXPECT_EQ(muri::unitDirection({ 1e-7, 0.0 }), QPointF(0.0, 0.0));
    EXPECT_EQ(muri::unitDirection({ 3.0, 4.0 }), QPointF(0.6, 0.8));
    EXPECT_DOUBLE_EQ(muri::pointDistance({ 0.0, 0.0 }, { 3.0, 4.0 }), 5.0);
}

TEST(NoteKeys, ReleaseTimesDeadlinesAndColumns)
{
    constexpr double frame = 1.0 / 60.0;
    struct Case {
        const char* name;
        QString kind;
        double time, endTime;
        bool holdEnd;
        double release;
    };
    // A tap is let go one frame after its start and a hold one frame after its end, unless the
    // flag drops that extra frame: 1.5 + 1/60 becomes exactly 1.5. A touch hold goes by its end
    // even when it is shorter than a frame, as with 1.01. A slide counts from its start, so its
    // end at 3.0 plays no part.
    const QList<Case> cases {
        { "tap", u"tap"_s, 1.0, -1.0, true, 1.0 + frame },
        { "one-frame hold ignores the flag", u"hold"_s, 1.0, 1.0 + frame, true, 1.0 + frame },
        { "hold", u"hold"_s, 1.0, 1.5, false, 1.5 + frame },
        { "hold ending at a slide start", u"hold"_s, 1.0, 1.5, true, 1.5 },
        { "touch hold", u"touch_hold"_s, 1.0, 1.01, false, 1.01 + frame },
        { "touch hold ending at a slide start", u"touch_hold"_s, 1.0, 1.01, true, 1.01 },
        { "slide", u"slide"_s, 1.0, 3.0, false, 1.0 + frame },
    };
    for (const Case& c : cases) {
        TimelineNoteMarker note;
        note.kind = c.kind;
        note.time = c.time;
        note.endTime = c.endTime;
        note.holdEndAtSlideStart = c.holdEnd;
        EXPECT_DOUBLE_EQ(muri::padReleaseTime(note), c.release) << c.name;
    }
    // The deadline is the first tick strictly after the moment, at 180 ticks per second: 1.15 s is
    // tick 207, so the answer is 208, and time zero gives 1.
    EXPECT_EQ(muri::deadlineTickAfter(1.0, 0.15), 208);
    EXPECT_EQ(muri::deadlineTickAfter(0.0, 0.0), 1);
    // Far beyond 2^31 ticks: still exact in 64 bits.
    EXPECT_EQ(muri::deadlineTickAfter(2.0e7, 0.0), qint64(3600000001));

    TimelineNoteMarker note;
    note.sourceColumn = -5;
    // The stored column counts from 0 and the displayed one from 1, so 7 shows as 8. A negative
    // column is clamped to the first: -5 shows as 1, not -4.
    EXPECT_EQ(muri::noteDisplayColumn(note), 1);
    note.sourceColumn = 7;
    EXPECT_EQ(muri::noteDisplayColumn(note), 8);
    note.kind = u"Slide"_s;
    // Kinds are compared with their case, so "Slide" is not a slide.
    EXPECT_FALSE(muri::isSlideOrWifi(note));
    note.kind = u"wifi"_s;
    note.startPosition = 9;
    EXPECT_TRUE(muri::isSlideOrWifi(note));
    // Two conditions are varied one at a time: the start must be a real button (9 is not, 4 is),
    // and the head must not be a mine.
    EXPECT_FALSE(muri::hasStarHeadOnButton(note));
    note.startPosition = 4;
    EXPECT_TRUE(muri::hasStarHeadOnButton(note));
    note.mineHead = true;
    EXPECT_FALSE(muri::hasStarHeadOnButton(note));
}

// The lookups by key read the notes through one index: a key shared by two
// notes leads to the later one, a star-head key to the star, and a key that
// no note has (or that is of the other sort) finds nothing.
TEST(NoteKeys, LookupsByKeyLeadToTheLastNoteOfTheKey)
{
    const auto note = [](const char16_t* kind, double time, qint32 position, qint32 column, qint32 index) {
        TimelineNoteMarker n;
        n.kind = QString::fromUtf16(kind);
        n.time = time;
        n.startPosition = position;
        n.endPosition = position;
        n.sourceLine = 2;
        n.sourceColumn = column;
        n.insertionIndex = index;
        return n;
    };
    // The arguments after the kind are time, button, column and insertion index. The last two taps
    // differ in the index alone.
    QList<TimelineNoteMarker> notes { note(u"tap", 1.0, 3, 0, 0), note(u"hold", 1.5, 4, 2, 1),
        note(u"slide", 2.0, 5, 4, 2), note(u"tap", 2.5, 6, 8, 3), note(u"tap", 2.5, 6, 8, 4) };
    notes[1].endTime = 1.75;
    notes[2].hasStarHead = true;
    notes[2].endPosition = 1;
    notes[2].editSlide().slideText = u"5-1"_s;
    // The last tap repeats the one before it, as a mine that presses nothing.
    notes[4].mine = true;
    const QList<QString> keys = muri::noteIdentityKeys(notes);
    // Neither the insertion index nor the mine flag is part of an identity key. If one were, the
    // two taps would have separate keys and the rest of this test would not exercise a shared key.
    ASSERT_EQ(keys.at(3), keys.at(4));
    const QString star = muri::slideHeadStarKey(notes.at(2));

    // The views below share ownership of this index. The notes are not changed from here on,
    // because byKey hands out pointers to elements of the list, and a change that moved its
    // storage would leave them behind.
    const auto index = std::make_shared<const muri::MuriNoteKeyIndex>(notes, &keys, nullptr);
    EXPECT_EQ(index->size(), 5); // four identity keys and one star key
    EXPECT_EQ(index->identityKeyCount(), 4);
    EXPECT_FALSE(index->distinct());
    // Each note owns two slots, 2 * i for its identity key and 2 * i + 1 for its star. The shared
    // key leads to note 4, hence 8, and the star of note 2 is at 5.
    EXPECT_EQ(index->slotOf(keys.at(3)), 8);
    EXPECT_EQ(index->slotOf(star), 5);

    const muri::MuriNoteRefs refs(index);
    EXPECT_EQ(refs.value(keys.at(1)), (muri::NoteRef { 1, 1.5, 2, 2, u"hold"_s }));
    EXPECT_EQ(refs.value(keys.at(3)).seq, 4);
    // The star's reference keeps the slide's time but has the kind "tap", since the head is
    // pressed like one.
    EXPECT_EQ(refs.value(star), (muri::NoteRef { 2, 2.0, 2, 5, u"tap"_s }));
    EXPECT_FALSE(refs.find(u"tap|9"_s).has_value());
    EXPECT_EQ(refs.value(u"tap|9"_s), muri::NoteRef {});

    const muri::MuriNotesByKey byKey(index);
    EXPECT_EQ(byKey.size(), 4);
    EXPECT_EQ(byKey.value(keys.at(3)), &notes.at(4));
    EXPECT_EQ(byKey.value(keys.at(2)), &notes.at(2));
    // This view holds identity keys only. A star key is in the index, yet must not pass for the
    // slide itself.
    EXPECT_EQ(byKey.value(star), nullptr);
    EXPECT_EQ(byKey.value(QString()), nullptr);

    const muri::MuriNoteLabels labels(index);
    EXPECT_EQ(labels.value(keys.at(0)), u"tap 3"_s);
    EXPECT_EQ(labels.value(keys.at(1)), u"hold 4h"_s);
    EXPECT_EQ(labels.value(keys.at(2)), u"slide 5-1"_s);
    EXPECT_EQ(labels.value(star), u"star 5"_s);
    EXPECT_EQ(labels.value(u"tap|9"_s), QString());
    EXPECT_EQ(muri::resolveLabel(labels, u"tap|9"_s, u"touch"_s), u"touch"_s);

    const muri::MuriHeadStarKeys heads(index);
    EXPECT_EQ(heads.value(star), keys.at(2));
    // The second argument is what a miss returns. A slide's own key is a miss here, because this
    // view leads only from star keys to slides.
    EXPECT_EQ(heads.value(keys.at(2), u"own"_s), u"own"_s);
    EXPECT_EQ(heads.value(u"tap|9"_s), QString());

    // The action of a shared key is the last one stored under it, even when
    // the note the key leads to presses nothing.
    const muri::MuriHandActionSet set = muri::groupHandActions(notes, &keys);
    ASSERT_EQ(set.actions.size(), 4); // three presses and the star head
    // The presses are numbered first and the star after them, so the order is not by time: tap 3
    // at 2.5 s has index 2, the star at 2.0 s index 3. The mine adds no action and does not
    // disturb the entry under its shared key.
    EXPECT_EQ(set.actionIndexByKey.value(keys.at(3)), 2);
    EXPECT_EQ(set.actionIndexByKey.value(star), 3);
    EXPECT_EQ(set.actionIndexByKey.value(keys.at(2)), -1); // a slide presses only by its star
    EXPECT_EQ(set.actionIndexByKey.value(u"tap|9"_s, -7), -7);
    EXPECT_EQ(muri::MuriActionIndex().value(keys.at(0)), -1);
    // Having an index of keys is not enough to count as filled; no action has been stored under
    // them yet.
    EXPECT_TRUE(muri::MuriActionIndex(index).isEmpty());
}

TEST(StagePointsCache, ConvertsOncePerSharedList)
{
    const QList<QPointF> source { { 0.0, 0.0 }, { -10.0, 20.0 } };
    // Other tests may already have filled the cache, so only the growth from here is meaningful.
    const qsizetype before = muri::StagePointsCache::instance().size();
    const QList<QPointF> first = muri::stageSamplePoints(source);
    // Conversion adds 270 to both coordinates without flipping either: (-10, 20) becomes (260,
    // 290).
    EXPECT_EQ(first, (QList<QPointF> { { 270.0, 270.0 }, { 260.0, 290.0 } }));
    EXPECT_EQ(muri::StagePointsCache::instance().size(), before + 1);
    const QList<QPointF> second = muri::stageSamplePoints(source);
    EXPECT_TRUE(second.isSharedWith(first)) << "a hit hands out the cached list";
    EXPECT_EQ(muri::StagePointsCache::instance().size(), before + 1);

    // Same numbers, separate storage. The cache recognises a list by its shared data and does not
    // compare points, so this one misses.
    const QList<QPointF> equalContents { { 0.0, 0.0 }, { -10.0, 20.0 } };
    const QList<QPointF> third = muri::stageSamplePoints(equalContents);
    EXPECT_EQ(third, first);
    EXPECT_FALSE(third.isSharedWith(first)) << "another list converts again";
    EXPECT_TRUE(muri::stageSamplePoints({}).isEmpty());
}

TEST(StagePointsCache, EvictsLeastRecentlyUsedByCost)
{
    muri::StagePointsCache& cache = muri::StagePointsCache::instance();
    // Each entry of 100,000 points costs about 3.2 MB; six of them exceed the budget.
    QList<QList<QPointF>> sources;
    for (int i = 0; i < 6; ++i)
        sources.append(QList<QPointF>(100000, QPointF(i, i)));
    // The order of conversion sets the order of use: list 0 is the oldest when room runs out, list
    // 5 the newest.
    for (const QList<QPointF>& source : sources)
        muri::stageSamplePoints(source);
    EXPECT_LE(cache.totalCost(), muri::StagePointsCache::maximumCost);
    QList<QPointF> stage;
    EXPECT_FALSE(cache.lookup(sources.at(0), &stage)) << "the oldest entry is gone";
    EXPECT_TRUE(cache.lookup(sources.at(5), &stage));
    EXPECT_EQ(stage.at(0), QPointF(275.0, 275.0));

    // By the same measure 600,000 points cost about 19.2 MB, as much as the six lists together.
    // The conversion must still succeed; the result is just not kept.
    const QList<QPointF> huge(600000, QPointF(1.0, 1.0)); // costs more than the whole cache
    EXPECT_EQ(muri::stageSamplePoints(huge).size(), huge.size());
    EXPECT_FALSE(cache.lookup(huge, &stage));
}

TEST(PathSamples, CatalogueSamplesAreSharedAndMissesAreNotKept)
{
    const QList<QPointF> first = muri::slideRealPathSamples(u"1-3"_s);
    // Stops the test on an empty list, on which front() below would be undefined.
    ASSERT_GT(first.size(), 2);
    // Catalogue coordinates: the path starts on the outer ring near button 1.
    EXPECT_NEAR(std::hypot(first.front().x(), first.front().y()), 240.0, 10.0);
    EXPECT_TRUE(muri::slideRealPathSamples(u"1-3"_s).isSharedWith(first));
    EXPECT_TRUE(muri::slideRealPathSamples(u"1-1"_s).isEmpty());
    EXPECT_TRUE(muri::slideRealPathSamples(u"1w5"_s).isEmpty()) << "wifis are in their own section";

    const QList<QList<QPointF>> lanes = muri::wifiRealPathSamples(u"1w5"_s);
    // A wifi has two sampled paths here, and the two catalogue sections do not answer for each
    // other's shapes.
    ASSERT_EQ(lanes.size(), 2);
    EXPECT_FALSE(lanes.at(0).isEmpty());
    EXPECT_TRUE(muri::wifiRealPathSamples(u"1w5"_s).isSharedWith(lanes));
    EXPECT_TRUE(muri::wifiRealPathSamples(u"1-3"_s).isEmpty());
}

TEST(NoteKeys, KeysInSharedBlocksReadAsTheirOwnStrings)
{
    // Enough notes for several blocks, with one slide whose key is longer
    // than a whole block.
    QList<TimelineNoteMarker> notes;
    for (int i = 0; i < 3000; ++i) {
        TimelineNoteMarker n;
        n.kind = i % 7 == 0 ? u"touch"_s : u"tap"_s;
        // Adds 0, 0.5 or 1 microsecond in turn, so that the keys also cover times finer than a
        // microsecond, where the block writer and the one-note function must round alike.
        n.time = 0.125 * i + (i % 3) * 0.0000005;
        n.startPosition = 1 + i % 8;
        n.endPosition = n.startPosition;
        n.sourceLine = 1 + i / 40;
        n.sourceColumn = i % 40;
        notes.append(n);
    }
    notes[1700].kind = u"slide"_s;
    notes[1700].editSlide().editShape().shapeKey = QString(40000, u'w');
    notes[1700].editSlide().editShape().segmentShapeKeys = { u"1-5"_s, u"5q3"_s };

    const muri::MuriNoteKeys blocks = muri::noteIdentityKeyList(notes);
    ASSERT_EQ(blocks.size(), notes.size());
    QList<QString> keys = muri::noteIdentityKeys(notes);
    ASSERT_EQ(keys.size(), notes.size());
    QString joined;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        // The key made alone is the reference; the list, the view and the string taken from the
        // block all have to match it.
        const QString own = muri::noteIdentityKey(notes.at(i));
        joined += (i > 0 ? u";"_s : QString()) + own;
        ASSERT_EQ(keys.at(i), own) << i;
        ASSERT_EQ(blocks.view(i), own) << i;
        ASSERT_EQ(blocks.at(i), own) << i;
        // Terminated as any string, without a copy.
        const QString key = blocks.at(i);
        ASSERT_EQ(key.utf16()[key.size()], 0) << i;
    }
    EXPECT_EQ(blocks.joined(u';'), joined);
    EXPECT_TRUE(blocks.at(1700).endsWith(u"w|1-5/5q3"_s));
    EXPECT_EQ(blocks, muri::noteIdentityKeyList(notes));
    // Note 2999 had column 39. Changing the very last key shows that the comparison reads through
    // to the end.
    notes[2999].sourceColumn = 99;
    EXPECT_FALSE(blocks == muri::noteIdentityKeyList(notes));

    // A key outlives its list and its blocks' other keys, and a change to one
    // key leaves its neighbours in the block alone.
    QString kept = keys.at(10);
    QString neighbour = keys.at(11);
    const QString keptText = muri::noteIdentityKey(notes.at(10));
    const QString neighbourText = muri::noteIdentityKey(notes.at(11));
    keys = {};
    // The block is still shared with neighbour at this point, so both the append and the write to
    // the first character must work on a copy.
    kept += u"|more"_s;
    kept[0] = u'T';
    EXPECT_EQ(neighbour, neighbourText);
    EXPECT_EQ(kept, u'T' + keptText.mid(1) + u"|more"_s);
    neighbour.append(u'!');
    EXPECT_EQ(neighbour, neighbourText + u'!');

    // Alone in its block, a key grows in place and still reads right.
    QString alone;
    {
        // The list dies at the end of this scope, leaving alone as the only holder of the block.
        const QList<QString> few = muri::noteIdentityKeys(notes.mid(0, 4));
        alone = few.at(1);
    }
    alone += u"|more"_s;
    EXPECT_EQ(alone, muri::noteIdentityKey(notes.at(1)) + u"|more"_s);

    EXPECT_TRUE(muri::noteIdentityKeyList({}).isEmpty());
    EXPECT_EQ(muri::noteIdentityKeyList({}).joined(u';'), QString());
    EXPECT_EQ(muri::MuriNoteKeys(), muri::noteIdentityKeyList({}));
}

TEST(NoteKeys, EveryStarHeadKeepsItsOwnAction)
{
    // Star heads between taps: the actions of star keys are stored apart
    // from those of identity keys, each under its own note. The long list
    // writes its star keys over several blocks.
    for (const int count : { 9, 4001 }) {
        QList<TimelineNoteMarker> notes;
        for (int i = 0; i < count; ++i) {
            TimelineNoteMarker n;
            n.kind = i % 2 == 0 ? u"slide"_s : u"tap"_s;
            n.time = 0.5 * i;
            n.startPosition = 1 + i % 8;
            // Slides end on the opposite button: i = 2 starts at 3 and ends at 7. Taps end where
            // they start.
            n.endPosition = i % 2 == 0 ? 1 + (i + 4) % 8 : n.startPosition;
            n.sourceLine = 1 + i / 50;
            n.sourceColumn = 4 * i;
            n.insertionIndex = i;
            n.groupId = i;
            n.hasStarHead = i % 2 == 0;
            if (n.hasStarHead)
                n.editSlide().slideText = QString::number(n.startPosition) + u'-' + QString::number(n.endPosition);
            notes.append(n);
        }
        const QList<QString> keys = muri::noteIdentityKeys(notes);
        const muri::MuriHandActionSet set = muri::groupHandActions(notes, &keys);
        const muri::MuriHeadStarKeys heads(set.noteRefs.index());
        const muri::MuriNoteLabels labels(set.noteRefs.index());
        // Taps give one press each and slides one star head each, so actions and notes are equal
        // in number.
        ASSERT_EQ(set.actions.size(), notes.size()) << count;
        for (qsizetype i = 0; i < set.actions.size(); ++i) {
            const muri::MuriJudgeAction& action = set.actions.at(i);
            EXPECT_EQ(set.actionIndexByKey.value(action.key()), i) << i;
            ASSERT_NE(action.note, nullptr);
            const QString own = muri::noteIdentityKey(*action.note);
            EXPECT_EQ(action.key(), action.starHead ? muri::slideHeadStarKey(*action.note) : own) << i;
            EXPECT_EQ(heads.value(action.key(), u"none"_s), action.starHead ? own : u"none"_s) << i;
            EXPECT_EQ(labels.value(action.key()), muri::noteLabel(*action.note, action.starHead)) << i;
        }
        // A slide's own identity key presses nothing.
        EXPECT_EQ(set.actionIndexByKey.value(keys.at(4), -3), -3);
        const muri::MuriSlideHeadStarKeys starKeys = muri::slideHeadStarKeys(notes);
        // Even indices carry the stars: 5 of 9 notes, 2001 of 4001.
        ASSERT_EQ(starKeys.size(), (count + 1) / 2);
        for (qsizetype i = 0; i < notes.size(); ++i)
            EXPECT_EQ(starKeys.keyOf(i), i % 2 == 0 ? muri::slideHeadStarKey(notes.at(i)) : QString()) << i;
    }
    // Star heads far apart, runs of notes without one between and after them.
    QList<TimelineNoteMarker> sparse(1100);
    // Covers the first note, neighbours on both sides of a multiple of 64, another adjacent pair
    // and a distant one.
    const qsizetype heads[] = { 0, 63, 64, 200, 201, 1000 };
    for (const qsizetype i : heads) {
        TimelineNoteMarker& n = sparse[i];
        n.kind = u"slide"_s;
        n.time = 0.01 * double(i);
        n.startPosition = 1 + int(i % 8);
        n.endPosition = 1 + int((i + 4) % 8);
        n.hasStarHead = true;
        n.editSlide().slideText = QString::number(n.startPosition) + u'-' + QString::number(n.endPosition);
    }
    const muri::MuriSlideHeadStarKeys starKeys = muri::slideHeadStarKeys(sparse);
    ASSERT_EQ(starKeys.size(), qsizetype(std::size(heads)));
    // Runs from -2 to 1169, past both ends of the 1100 notes, where the rank must be -1. Inside,
    // the rank counts the stars before a note, so note 200 has rank 3.
    for (qsizetype i = -2; i < sparse.size() + 70; ++i) {
        const auto at = std::find(std::begin(heads), std::end(heads), i);
        const qsizetype rank = at == std::end(heads) ? -1 : at - std::begin(heads);
        EXPECT_EQ(starKeys.rankOf(i), rank) << i;
        if (i >= 0 && i < sparse.size()) {
            EXPECT_EQ(starKeys.keyOf(i), rank >= 0 ? muri::slideHeadStarKey(sparse.at(i)) : QString()) << i;
        }
    }
    EXPECT_EQ(muri::MuriSlideHeadStarKeys().rankOf(0), -1);
}

TEST(NoteLabels, SlideLabelsFollowTheirOwnText)
{
    // Labels of slides and wifis are made once per text and kind: every
    // note still reads its own text, or its shape or buttons without one.
    struct Case {
        QString kind;
        QString text;
        QString shape;
        int start, end;
        QString label;
    };
    // The text wins over the shape, the shape over the buttons, and blanks around the text are
    // dropped. The same text "1-5" needs two labels because the kind differs. The rows without
    // text share an empty one but must read "1q5", "3->7" and "4->8", so empty text cannot be
    // enough to find a label again.
    const QList<Case> cases {
        { u"slide"_s, u"1-5"_s, u"-"_s, 1, 5, u"slide 1-5"_s },
        { u"wifi"_s, u"1-5"_s, u"w"_s, 1, 5, u"wifi 1-5"_s },
        { u"slide"_s, u" 1-5 "_s, u"-"_s, 1, 5, u"slide 1-5"_s },
        { u"slide"_s, u"2-6"_s, u"-"_s, 2, 6, u"slide 2-6"_s },
        { u"slide"_s, {}, u"1q5"_s, 1, 5, u"slide 1q5"_s },
        { u"slide"_s, {}, {}, 3, 7, u"slide 3->7"_s },
        { u"slide"_s, {}, {}, 4, 8, u"slide 4->8"_s },
        { u"wifi"_s, {}, {}, 4, 8, u"wifi 4->8"_s },
        { u"slide"_s, QString(60, u'x'), {}, 1, 5, u"slide "_s + vorlane::textExcerpt(QString(60, u'x')) },
    };
    // Twice over, so that the second round reads labels already made.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            TimelineNoteMarker note;
            note.kind = c.kind;
            note.startPosition = c.start;
            note.endPosition = c.end;
            note.editSlide().slideText = c.text;
            note.editSlide().editShape().shapeKey = c.shape;
            EXPECT_EQ(muri::noteLabel(note, false), c.label) << round << ' ' << c.label.toStdString();
        }
    }
}
