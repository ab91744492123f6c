/*
 * Checks how parsed or hand-built chart notes become press actions, touch groups, labels and judge
 * targets. Most cases run in one direction: notes go into groupHandActions, whose actions, groups
 * and key index are then fed to buildNoteTargets, and targets are sampled or merged at a given
 * time. Identity keys tie the stages together, so several tests compare keys, sequence numbers and
 * list positions instead of whole records. Smaller tables pin the helpers beneath that path: area
 * adjacency, text codes, label wording and the ordering of source keys. Times are in seconds
 * throughout, and one frame is 1/60.
 */
#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/JudgeTargets.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/NoteLabels.h"

#include "core/chart/parser/SimaiParser.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
namespace muri = vorlane::muri;

namespace {

// Runs chart text through the real parser and keeps just the notes. At (120){4} each comma moves
// on 0.5 seconds, which is where the times expected in the tests come from.
QList<TimelineNoteMarker> notesOf(const QString& text)
{
    return SimaiParser::parseForTimeline(text).notes;
}

// Builds a touch without the parser, so that slot and sequence can be chosen freely. Touches can
// only join a group when they have the same group value. The column follows from the index, for
// example index 5 gives column 16, so touches with different indexes also differ in their source
// position.
TimelineNoteMarker touchAt(double time, const QString& area, int group, int index)
{
    TimelineNoteMarker note;
    note.kind = u"touch"_s;
    note.time = time;
    // 9 lies outside the buttons 1 to 8, so the area text alone says where the touch is.
    note.startPosition = 9;
    note.endPosition = 9;
    note.touchArea = area;
    note.groupId = group;
    note.insertionIndex = index;
    note.sourceColumn = 1 + index * 3;
    return note;
}

} // namespace

// Pins which touch areas count as neighbours. B areas form a closed ring, so B8 meets B1, while A,
// D and E areas do not touch others of their own letter. D1 lies between A8 and A1, and so it
// meets both but not A2. Letter case is ignored, an area is not its own neighbour, and a number or
// letter outside the layout gives false instead of failing.
TEST(HandActions, TouchAreaAdjacency)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool adjacent;
    };
    const Case cases[] = {
        { u"B1", u"B2", true },
        { u"B2", u"B1", true },
        { u"B8", u"B1", true },
        { u"B1", u"B3", false },
        { u"A1", u"A2", false },
        { u"D3", u"D4", false },
        { u"E5", u"E6", false },
        { u"B1", u"D1", false },
        { u"C", u"B5", true },
        { u"B5", u"C", true },
        { u"C", u"A1", false },
        { u"C", u"D1", false },
        { u"C", u"E1", false },
        { u"C", u"C", false },
        { u"A3", u"B3", true },
        { u"A3", u"B4", false },
        { u"D2", u"E2", true },
        { u"A8", u"D1", true },
        { u"A8", u"E1", true },
        { u"A1", u"D1", true },
        { u"A1", u"D2", true },
        { u"A2", u"D1", false },
        { u"E1", u"B1", true },
        { u"B1", u"E2", true },
        { u"b1", u"B2", true },
        { u"b1", u"B1", false },
        { u"B1", u"B1", false },
        { u"X1", u"B1", false },
        { u"B9", u"B1", false },
    };
    // Each pair is asked only in the order written, so a case that should hold both ways needs two
    // rows, as B1 with B2 and C with B5 have.
    for (const Case& c : cases)
        EXPECT_EQ(muri::touchAreasAdjacent(QString::fromUtf16(c.a), QString::fromUtf16(c.b)), c.adjacent)
            << QString::fromUtf16(c.a).toStdString() << " " << QString::fromUtf16(c.b).toStdString();
    EXPECT_EQ(muri::touchAreaRing(u"C"_s), 4);
    EXPECT_EQ(muri::touchAreaRing(u"e3"_s), 3);
    // Area numbers count from zero, so D8 gives 7, and C, which has no number, gives -1. A caller
    // using the number as an index has to handle C first.
    EXPECT_EQ(muri::touchAreaNumber(u"C"_s), -1);
    EXPECT_EQ(muri::touchAreaNumber(u"D8"_s), 7);
}

TEST(HandActions, KindAndAreaTextsReadBackAsGiven)
{
    // The stage's texts and others: each reads back as given, and a text's
    // code is the same for every action and target.
    const char16_t* const texts[] = { u"", u"tap", u"hold", u"touch", u"touch_hold", u"slide", u"wifi", u"normal", u"C",
        u"A1", u"B8", u"C3", u"E8", u" ", u"a1", u"A9", u"F1", u"A", u"tapx", u"touch_hold2", u"\u30bf\u30c3\u30d7" };
    // Collects one code per text, so that two texts sharing a code would make the set smaller than
    // the list. A1 and a1 count as different texts here, although adjacency treats them alike.
    QSet<quint16> codes;
    for (const char16_t* text : texts) {
        const QString given = QString::fromUtf16(text);
        SCOPED_TRACE(given.toStdString());
        muri::MuriJudgeAction action;
        action.setKind(given);
        action.setArea(given);
        EXPECT_EQ(action.kind(), given);
        EXPECT_EQ(action.area(), given);
        EXPECT_EQ(action.kindCode, muri::rowNameCode(QString(given)));
        // Only the two exact touch kinds get the wide window of 0.15. Any other text, the empty
        // one and touch_hold2 included, falls back to one frame.
        const bool touch = given == u"touch"_s || given == u"touch_hold"_s;
        EXPECT_DOUBLE_EQ(action.window(), touch ? 0.15 : 1.0 / 60.0);
        codes.insert(action.kindCode);
        QList<muri::MuriNoteTarget> targets;
        // The same text serves as kind and path kind, which shows that the two are stored
        // separately and both read back. The path has two points and ends after it starts, so
        // exactly one target is added.
        muri::addPathTarget(targets, u"k"_s, given, given, 0, 1, 1, { { 0.0, 0.0 }, { 1.0, 0.0 } }, 0.0, 1.0, 1.0, 1.0);
        ASSERT_EQ(targets.size(), 1);
        EXPECT_EQ(targets.at(0).kind(), given);
        EXPECT_EQ(targets.at(0).pathKind(), given);
    }
    EXPECT_EQ(codes.size(), qsizetype(std::size(texts)));

    // New texts coded from several threads at once get one code each.
    constexpr int count = 300;
    // Sized in full before the threads start: each thread writes only to its own inner vector, so
    // the results need no lock and nothing reallocates under a running thread.
    std::vector<std::vector<quint16>> seen(4, std::vector<quint16>(count));
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) {
        // t has to be captured by value, because the loop goes on changing it while the thread
        // runs.
        threads.emplace_back([&seen, t] {
            for (int k = 0; k < count; ++k) {
                // Even threads count up and odd ones count down, so at k = 0 threads 0 and 2 ask
                // for text 0 while threads 1 and 3 ask for text 299. New texts therefore arrive in
                // different orders at the same time.
                const int i = t % 2 == 0 ? k : count - 1 - k;
                seen[t][std::size_t(i)] = muri::rowNameCode(u"thread text %1"_s.arg(i));
            }
        });
    }
    // The results may be read only after every thread has been joined.
    for (std::thread& thread : threads)
        thread.join();
    QSet<quint16> threadCodes;
    for (int i = 0; i < count; ++i) {
        // Thread 0 is the yardstick: whichever thread coded a text first, the others must have
        // received the same code for it.
        for (std::size_t t = 1; t < seen.size(); ++t)
            EXPECT_EQ(seen[t][std::size_t(i)], seen[0][std::size_t(i)]) << i;
        EXPECT_EQ(muri::rowName(seen[0][std::size_t(i)]), u"thread text %1"_s.arg(i));
        threadCodes.insert(seen[0][std::size_t(i)]);
    }
    EXPECT_EQ(threadCodes.size(), count);
}

// Checks how touches of one slot are split into groups of neighbours, and when each group counts
// as complete. Neighbours of neighbours belong together: B1 and B3 are not adjacent, but B2 links
// them.
TEST(HandActions, TouchGroupsOfOneSlot)
{
    struct Case {
        QList<TimelineNoteMarker> notes;
        // Within a group the indexes follow the sequence of the notes, not their place in the
        // list. In the first case B3, B1 and B2 carry the sequences 2, 0 and 1, which gives 1, 2,
        // 0.
        QList<QList<qint32>> groups; // action indexes per group
        // The expected values come to 0.51 per member: 1.02 for two, 1.53 for three and 2.04 for
        // four.
        QList<double> thresholds;
    };
    // Shares slot 0 with the touches and lies next to C, so only its kind keeps it out of the
    // group.
    TimelineNoteMarker hold = touchAt(1.0, u"B2"_s, 0, 1);
    hold.kind = u"touch_hold"_s;
    hold.endTime = 2.0;
    // B2 is next to B1, so the missing slot is what keeps these two apart.
    TimelineNoteMarker mined = touchAt(1.0, u"B2"_s, -1, 1);
    mined.mine = true;
    const Case cases[] = {
        // Three neighbours in sequence order, whatever the list order.
        { { touchAt(1.0, u"B3"_s, 0, 2), touchAt(1.0, u"B1"_s, 0, 0), touchAt(1.0, u"B2"_s, 0, 1) },
            { { 1, 2, 0 } }, { 1.53 } },
        // Outer areas are never adjacent to each other.
        { { touchAt(1.0, u"A1"_s, 0, 0), touchAt(1.0, u"A2"_s, 0, 1) }, {}, {} },
        // Two components in one slot, in order of their earliest member.
        { { touchAt(1.0, u"B5"_s, 0, 0), touchAt(1.0, u"B1"_s, 0, 1), touchAt(1.0, u"B6"_s, 0, 2),
              touchAt(1.0, u"B2"_s, 0, 3) },
            { { 0, 2 }, { 1, 3 } }, { 1.02, 1.02 } },
        // C joins B areas; a touch hold never joins.
        { { touchAt(1.0, u"C"_s, 0, 0), hold, touchAt(1.0, u"B7"_s, 0, 2) }, { { 0, 2 } }, { 1.02 } },
        // Different slots never group; an 'm' touch has no slot.
        { { touchAt(1.0, u"B1"_s, 0, 0), touchAt(1.0, u"B2"_s, 1, 1) }, {}, {} },
        { { touchAt(1.0, u"B1"_s, 0, 0), mined }, {}, {} },
        // Four members complete at 2.04.
        { { touchAt(1.0, u"B1"_s, 0, 0), touchAt(1.0, u"B2"_s, 0, 1), touchAt(1.0, u"B3"_s, 0, 2),
              touchAt(1.0, u"B4"_s, 0, 3) },
            { { 0, 1, 2, 3 } }, { 2.04 } },
    };
    for (const Case& c : cases) {
        const muri::MuriHandActionSet set = muri::groupHandActions(c.notes);
        // Stops the test on a wrong count, since the loop below reads the groups by index.
        ASSERT_EQ(set.touchGroups.size(), c.groups.size());
        for (qsizetype g = 0; g < c.groups.size(); ++g) {
            EXPECT_EQ(set.touchGroups.at(g).indexes, c.groups.at(g));
            EXPECT_DOUBLE_EQ(set.touchGroups.at(g).threshold, c.thresholds.at(g));
            // The reverse map must name the same group for each member; the default of -1 makes a
            // missing entry differ from group 0.
            for (qint32 index : c.groups.at(g))
                EXPECT_EQ(set.groupByAction.value(index, -1), g);
        }
        // Actions that end up alone get no entry in the reverse map, not an entry with a
        // placeholder.
        if (c.groups.isEmpty()) {
            EXPECT_TRUE(set.groupByAction.isEmpty());
        }
    }
    // The group carries its first member's key and position and the smallest sequence.
    const QList<TimelineNoteMarker> notes
        = { touchAt(1.0, u"B3"_s, 4, 7), touchAt(1.0, u"B2"_s, 4, 5), touchAt(1.0, u"E8"_s, 4, 6) };
    // By sequence the order is B2 (5), E8 (6), B3 (7). E8 touches neither of the others and drops
    // out, so the group is B2 then B3, at list indexes 1 and 0, and it takes its key and column
    // from B2.
    const muri::MuriHandActionSet set = muri::groupHandActions(notes);
    ASSERT_EQ(set.touchGroups.size(), 1);
    EXPECT_EQ(set.touchGroups.at(0).groupIndex, 4);
    EXPECT_EQ(set.touchGroups.at(0).seq, 5);
    EXPECT_EQ(set.touchGroups.at(0).key, muri::noteIdentityKey(notes.at(1)));
    EXPECT_EQ(set.touchGroups.at(0).sourceColumn, notes.at(1).sourceColumn);
    EXPECT_EQ(set.touchGroups.at(0).indexes, (QList<qint32> { 1, 0 }));
}

// Checks the order and the values of the actions made from a mixed chart. Presses come first in
// note order and star heads follow after all of them, so the head at 1.0 stands behind the hold at
// 2.0. Code that needs the actions by time must not rely on the list order.
TEST(HandActions, PressActionsThenOneActionPerStarHead)
{
    // A tap, a hold, two slides sharing one star head, a touch, a hold too short
    // for its frame, a slide without star head, an 'm' tap.
    const QList<TimelineNoteMarker> notes = notesOf(u"(120){4}1,2h[8:1],3-5[4:1]*-7[4:1],B2,4h[128:1],?6-8[4:1],1m,E"_s);
    const muri::MuriHandActionSet set = muri::groupHandActions(notes);
    struct Expected {
        const char16_t* kind;
        const char16_t* area;
        double time;
        double release;
        double window;
        bool starHead;
    };
    const double frame = 1.0 / 60.0;
    // A hold is released one frame after its end: at 120 beats [8:1] lasts 0.25, so 0.5 becomes
    // 0.75 plus a frame. [128:1] lasts 0.015625, less than a frame, and there the release is one
    // frame after the start. The slide without a star head and the 'm' tap have no row because
    // they give no action.
    const Expected expected[] = {
        { u"tap", u"A1", 0.0, frame, frame, false },
        { u"hold", u"A2", 0.5, 0.75 + frame, frame, false },
        { u"touch", u"B2", 1.5, 1.5 + frame, 0.15, false },
        { u"hold", u"A4", 2.0, 2.0 + frame, frame, false },
        { u"tap", u"A3", 1.0, 1.0 + frame, frame, true },
    };
    ASSERT_EQ(set.actions.size(), std::size(expected));
    for (qsizetype i = 0; i < set.actions.size(); ++i) {
        const muri::MuriJudgeAction& action = set.actions.at(i);
        const Expected& e = expected[i];
        EXPECT_EQ(action.kind(), QString::fromUtf16(e.kind)) << i;
        EXPECT_EQ(action.area(), QString::fromUtf16(e.area)) << i;
        EXPECT_NEAR(action.time, e.time, 1e-9) << i;
        EXPECT_NEAR(action.releaseTime, e.release, 1e-9) << i;
        EXPECT_DOUBLE_EQ(action.window(), e.window) << i;
        EXPECT_DOUBLE_EQ(action.tolerance, 0.15) << i;
        EXPECT_EQ(action.starHead, e.starHead) << i;
        // The deadline is the first tick, at 180 per second, after the tolerance has run out. For
        // time 0 that is 0.15 * 180 = 27, and so tick 28. The small addition keeps a product that
        // lands just under a whole number from being floored one tick too low. The tolerance
        // counts here and not the window, so a tap gets 0.15 as well.
        EXPECT_EQ(action.deadlineTick(), qint64(std::floor((e.time + 0.15) * 180 + 1e-6)) + 1) << i;
        // No two notes here share a key, so the index must lead from each action back to its own
        // place.
        EXPECT_EQ(set.actionIndexByKey.value(action.key(), -1), i);
    }
    // The star head sits one column right of its slide and keeps its sequence.
    const muri::MuriJudgeAction& head = set.actions.constLast();
    // The action of a star head points at its slide, not at a note of its own. The pointer leads
    // into the list that was passed in, so that list has to outlive the action.
    ASSERT_NE(head.note, nullptr);
    EXPECT_EQ(head.key(), muri::slideHeadStarKey(*head.note));
    EXPECT_EQ(head.sourceColumn, head.note->sourceColumn + 1);
    EXPECT_EQ(head.seq, set.noteRefs.value(muri::noteIdentityKey(*head.note)).seq);
    // The slide's own reference is stored under its identity key; the entry under the head key
    // calls the head a tap, because that is how it is pressed.
    EXPECT_EQ(set.noteRefs.value(head.key()).kind, u"tap"_s);
    // Every note has a reference, the 'm' tap included; star heads have a second one.
    EXPECT_EQ(set.noteRefs.size(), notes.size() + 1);
    // A lookup with an unknown key gives a default reference, so callers must be able to tell that
    // from a real one.
    EXPECT_EQ(set.noteRefs.value(u"missing"_s), muri::NoteRef {});
    // Built on their own from the same references, the actions are the same.
    muri::MuriActionIndex byKey;
    // The references have to be filled beforehand, because the actions take their seq from them.
    const QList<muri::MuriJudgeAction> alone = muri::buildJudgeActions(notes, set.noteRefs, &byKey);
    ASSERT_EQ(alone.size(), set.actions.size());
    for (qsizetype i = 0; i < alone.size(); ++i) {
        EXPECT_EQ(alone.at(i).key(), set.actions.at(i).key()) << i;
        EXPECT_EQ(alone.at(i).area(), set.actions.at(i).area()) << i;
        EXPECT_EQ(alone.at(i).seq, set.actions.at(i).seq) << i;
        EXPECT_EQ(alone.at(i).sourceColumn, set.actions.at(i).sourceColumn) << i;
        EXPECT_EQ(alone.at(i).deadlineTick(), set.actions.at(i).deadlineTick()) << i;
        EXPECT_EQ(byKey.value(alone.at(i).key()), i) << i;
    }
    // An unknown key gives -1 even without a default argument. Zero would not do, as it is the
    // index of the first action.
    EXPECT_EQ(byKey.value(u"missing"_s), -1);
}

// The touch-group and press-area entries on their own give what the set
// holds, and refuse what gives no group or no press.
TEST(HandActions, EntriesOnTheirOwnAgreeWithTheSet)
{
    // Slot 4 gives one group, B2 with B3, and leaves E8 alone; slot 5 gives B5 with B6. That makes
    // two groups from five touches.
    const QList<TimelineNoteMarker> touches = { touchAt(1.0, u"B3"_s, 4, 7), touchAt(1.0, u"B2"_s, 4, 5),
        touchAt(1.0, u"E8"_s, 4, 6), touchAt(2.0, u"B5"_s, 5, 8), touchAt(2.0, u"B6"_s, 5, 9) };
    const muri::MuriHandActionSet set = muri::groupHandActions(touches);
    ASSERT_EQ(set.touchGroups.size(), 2);
    // Starts with an entry for an action that does not exist. It is taken out before the
    // comparison, so the check looks only at what the call itself adds.
    QHash<qint32, qint32> byAction { { 99, 99 } };
    EXPECT_EQ(muri::buildKeyedTouchGroups(touches, &set.actionIndexByKey, &byAction), set.touchGroups);
    byAction.remove(99);
    EXPECT_EQ(byAction, set.groupByAction);
    // The reverse map is optional, and leaving it out must not change the groups.
    EXPECT_EQ(muri::buildKeyedTouchGroups(touches, &set.actionIndexByKey, nullptr), set.touchGroups);
    const muri::MuriActionIndex none;
    // With an empty index no touch can be matched to an action, so no group comes out, although
    // the touches themselves would form two.
    EXPECT_TRUE(muri::buildKeyedTouchGroups(touches, &none, nullptr).isEmpty());

    const QList<TimelineNoteMarker> notes = notesOf(u"(120){4}3,4h[8:1],B2,Ch[4:1],3-5[4:1],"_s);
    ASSERT_EQ(notes.size(), 5);
    // Each case holds a reference into notes, so that list must stay as it is until the loop is
    // done.
    const struct {
        const TimelineNoteMarker& note;
        bool press;
        const char16_t* area;
        double window;
    } cases[] = {
        { notes.at(0), true, u"A3", 1.0 / 60.0 },
        { notes.at(1), true, u"A4", 1.0 / 60.0 },
        { notes.at(2), true, u"B2", 0.15 },
        { notes.at(3), true, u"C", 0.15 },
        { notes.at(4), false, u"", 0.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note.kind.text().toStdString());
        QString area;
        // -1 is neither a valid window nor a valid tolerance, so an output left unwritten fails
        // the checks below.
        double window = -1.0;
        double tolerance = -1.0;
        EXPECT_EQ(muri::resolveActionArea(c.note, &area, &window, &tolerance), c.press);
        // For a note that gives no press only the return value matters; the outputs are not looked
        // at.
        if (!c.press)
            continue;
        EXPECT_EQ(area, QString::fromUtf16(c.area));
        EXPECT_DOUBLE_EQ(window, c.window);
        EXPECT_DOUBLE_EQ(tolerance, 0.15);
    }
    // A tap off the ring, a touch without its area and a missing answer give no press.
    TimelineNoteMarker offRing = notes.at(0);
    // The tap's own position has to be one of the eight buttons, as a tap has no touch area to
    // fall back on.
    offRing.startPosition = 9;
    TimelineNoteMarker noArea = notes.at(2);
    noArea.touchArea.clear();
    QString area;
    double window = 0.0;
    double tolerance = 0.0;
    EXPECT_FALSE(muri::resolveActionArea(offRing, &area, &window, &tolerance));
    EXPECT_FALSE(muri::resolveActionArea(noArea, &area, &window, &tolerance));
    // The note itself is fine here; the missing window pointer alone makes the call refuse.
    EXPECT_FALSE(muri::resolveActionArea(notes.at(0), &area, nullptr, &tolerance));
}

// Notes written twice alike share one identity key: each still gives its
// action (a tap its press, a slide its star head), all of them carry the
// later note's seq, and the key leads to the later action.
TEST(HandActions, NotesWithOneKeyTakeTheLaterNotesSeq)
{
    const QList<TimelineNoteMarker> parsed = notesOf(u"(120){4}1,3-5[4:1],E"_s);
    ASSERT_EQ(parsed.size(), 2);
    QList<TimelineNoteMarker> notes;
    for (const TimelineNoteMarker& note : parsed) {
        // The copies differ in nothing but their insertion index, which is not part of the
        // identity key. The list becomes tap 7, tap 9, slide 7, slide 9.
        for (const qint32 index : { 7, 9 }) {
            TimelineNoteMarker copy = note;
            copy.insertionIndex = index;
            notes.append(copy);
        }
    }
    const QList<QString> keys = muri::noteIdentityKeys(notes);
    // Everything below depends on the keys really being equal, so the test stops if they are not.
    ASSERT_EQ(keys.at(0), keys.at(1));
    ASSERT_EQ(keys.at(2), keys.at(3));
    // Handing in a ready key list must be no more than a shortcut: both ways have to give the same
    // set.
    for (const bool givenKeys : { false, true }) {
        SCOPED_TRACE(givenKeys ? "with the key list" : "keys made inside");
        const muri::MuriHandActionSet set = muri::groupHandActions(notes, givenKeys ? &keys : nullptr);
        ASSERT_EQ(set.actions.size(), 4);
        for (qsizetype i = 0; i < set.actions.size(); ++i) {
            const muri::MuriJudgeAction& action = set.actions.at(i);
            // The taps' presses come first and the slides' heads after them, which here happens to
            // be the note order, so action i belongs to note i.
            EXPECT_EQ(action.note, &notes.at(i)) << i;
            EXPECT_EQ(action.starHead, i >= 2) << i;
            // The action keeps the index of its own note, 7 or 9, whereas seq is read through the
            // shared key, where the later note's entry has replaced the earlier one. Hence seq is
            // 9 for all four.
            EXPECT_EQ(action.noteIndex, i % 2 == 0 ? 7 : 9) << i;
            EXPECT_EQ(action.seq, 9) << i;
        }
        ASSERT_EQ(set.actions.at(2).key(), set.actions.at(3).key());
        // The index holds one entry per key, so it names the second tap, action 1, and the second
        // star head, action 3. The earlier actions are still in the list but cannot be reached by
        // key.
        EXPECT_EQ(set.actionIndexByKey.value(keys.at(0), -1), 1);
        EXPECT_EQ(set.actionIndexByKey.value(set.actions.at(2).key(), -1), 3);
        EXPECT_EQ(set.noteRefs.value(keys.at(0)).seq, 9);
        EXPECT_EQ(set.noteRefs.value(keys.at(2)).seq, 9);
    }
}

TEST(HandActions, KeysOutliveTheRecordsTheyWereCopiedFrom)
{
    // Keys of their own, shared from the key list and read from the key index
    // must read back the same from every copy, after the first record is gone.
    const QList<TimelineNoteMarker> notes = notesOf(u"(120){4}1,3-5[4:1],B2,E"_s);
    const QList<QString> keys = muri::noteIdentityKeys(notes);
    QList<muri::MuriJudgeAction> copies;
    QList<muri::MuriNoteTarget> targetCopies;
    {
        const muri::MuriHandActionSet set = muri::groupHandActions(notes, &keys);
        ASSERT_EQ(set.actions.size(), 3);
        // From here the copies are built up in steps: three actions of the set, then "own key 7",
        // then "replaced", and last a copy of the first action, six in all.
        muri::MuriJudgeAction own;
        own.setKey(u"own key "_s + QString::number(7));
        QList<muri::MuriJudgeAction> list = set.actions;
        list.append(own);
        // Changing the key after the append must not reach the copy that is already in the list,
        // which still has to read "own key 7" at the end.
        own.setKey(u"replaced"_s);
        copies = list;
        // Drops the list the copies came from, so that they have to stand on their own.
        list.clear();
        muri::MuriJudgeAction moved = std::move(own);
        copies.append(moved);
        moved = copies.at(0); // own key replaced by a shared one
        copies.append(moved);
        const QList<muri::MuriNoteTarget> targets
            = muri::buildNoteTargets(notes, set.actions, set.touchGroups, set.groupByAction, true, 40.0, &keys);
        for (const muri::MuriNoteTarget& target : targets) {
            muri::MuriNoteTarget copy = target;
            // The longer key must belong to the copy alone. Originals go to even places and
            // changed copies to odd ones, and the pairwise comparison below relies on that.
            copy.setKey(copy.key() + u"!"_s);
            targetCopies.append(target);
            targetCopies.append(copy);
        }
        // Targets share the actions' keys, a star head's too.
        ASSERT_EQ(targetCopies.size(), 2 * targets.size());
        for (qsizetype i = 0; i + 1 < targetCopies.size(); i += 2)
            EXPECT_EQ(targetCopies.at(i + 1).key(), targetCopies.at(i).key() + u"!"_s) << i;
        EXPECT_TRUE(std::any_of(targets.cbegin(), targets.cend(),
            [&](const muri::MuriNoteTarget& t) { return t.key() == muri::slideHeadStarKey(notes.at(1)); }));
        // The star head's key comes from the index; the set keeps the index alive.
        EXPECT_EQ(copies.at(2).key(), muri::slideHeadStarKey(notes.at(1)));
        EXPECT_TRUE(copies.at(2).starHead);
        // A shared key is the list's string itself, not a copy of it.
        EXPECT_EQ(copies.at(0).key().constData(), keys.at(0).constData());
    }
    // Place 2, the star head, is not read any more from here on: its key lives in the set's index,
    // which went away with the set. The tap and touch keys may still be read because they come
    // from the key list, which outlives the block.
    ASSERT_EQ(copies.size(), 6);
    EXPECT_EQ(copies.at(0).key(), keys.at(0));
    EXPECT_EQ(copies.at(1).key(), keys.at(2));
    EXPECT_EQ(copies.at(3).key(), u"own key 7"_s);
    EXPECT_EQ(copies.at(4).key(), u"replaced"_s);
    EXPECT_EQ(copies.at(5).key(), keys.at(0));
    EXPECT_EQ(muri::MuriJudgeAction().key(), QString());
    // The copies with keys of their own outlive the set.
    for (qsizetype i = 1; i < targetCopies.size(); i += 2)
        EXPECT_TRUE(targetCopies.at(i).key().endsWith(u'!')) << i;
    // Pins the record sizes, so adding or widening a field can make these two lines fail and they
    // then have to be changed on purpose.
    EXPECT_EQ(sizeof(muri::MuriJudgeAction), 64u);
    EXPECT_EQ(sizeof(muri::MuriNoteTarget), 72u);
}

// The number of star head actions must equal the number of different head keys. The expected count
// is not written in the table but worked out with headStarNoteKey, so the grouping and the key
// function have to agree on when two heads are one.
TEST(HandActions, StarHeadsAreDistinctExactlyWhenTheirHeadKeysDiffer)
{
    // Button, end position and source line stay the same, so the cases differ only in time, in
    // whether the head is shared, and in column and index.
    const auto head = [](double time, bool shared, int column, int index) {
        TimelineNoteMarker note;
        note.kind = u"slide"_s;
        note.time = time;
        note.startPosition = 3;
        note.endPosition = 7;
        note.hasStarHead = true;
        note.sharedStarHead = shared;
        note.sourceLine = 2;
        note.sourceColumn = column;
        note.insertionIndex = index;
        return note;
    };
    struct Case {
        const char* what;
        QList<TimelineNoteMarker> notes;
    };
    const Case cases[] = {
        { "shared heads of one time and button", { head(1.0, true, 1, 0), head(1.0, true, 9, 1) } },
        { "own heads of two notes", { head(1.0, false, 1, 0), head(1.0, false, 9, 1) } },
        { "times that read the same to the microsecond", { head(1.0000001, true, 1, 0), head(1.0000002, true, 9, 1) } },
        { "times a microsecond apart", { head(1.000001, true, 1, 0), head(1.000002, true, 9, 1) } },
        { "a shared and an own head", { head(1.0, true, 1, 0), head(1.0, false, 1, 0) } },
        { "times too long for the short form", { head(1e40, true, 1, 0), head(1e40, true, 9, 1), head(2e40, true, 1, 2) } },
    };
    for (const Case& c : cases) {
        QSet<QString> keys;
        for (const TimelineNoteMarker& note : c.notes)
            keys.insert(muri::headStarNoteKey(note));
        const muri::MuriHandActionSet set = muri::groupHandActions(c.notes);
        // Filtering by starHead keeps any other kind of action from being counted.
        const qsizetype heads = std::count_if(set.actions.cbegin(), set.actions.cend(),
            [](const muri::MuriJudgeAction& action) { return action.starHead; });
        EXPECT_EQ(heads, keys.size()) << c.what;
    }
}

// Checks the wording for buttons, areas, protection and star heads. Area text is trimmed and put
// in upper case, so " e8" reads E8, and a position outside 1 to 8 leaves the number out instead of
// printing it.
TEST(NoteLabels, LabelsOfNotesAndActions)
{
    // Labels of the common buttons and areas come from tables; the others are
    // built, and both must read the same way.
    struct Case {
        const char16_t* kind;
        int position;
        const char16_t* area;
        bool ex;
        bool headStar;
        const char16_t* label;
    };
    const Case cases[] = {
        { u"tap", 3, u"", false, false, u"tap 3" },
        { u"hold", 8, u"", true, false, u"protected hold 8xh" },
        { u"tap", 9, u"", false, false, u"tap" },
        { u"touch", 9, u"B2", false, false, u"touch B2" },
        { u"touch", 9, u" e8", false, false, u"touch E8" },
        { u"touch_hold", 9, u"C", false, false, u"touch-hold C" },
        { u"touch_hold", 9, u"F1", false, false, u"touch-hold F1" },
        { u"slide", 4, u"", false, true, u"star 4" },
        { u"wifi", 2, u"", true, true, u"protected star 2x" },
        { u"slide", 0, u"", false, true, u"star" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.label).toStdString());
        TimelineNoteMarker note;
        note.kind = QString::fromUtf16(c.kind);
        note.startPosition = c.position;
        note.touchArea = QString::fromUtf16(c.area);
        // One table column sets both flags, because a plain note is protected through isEx and a
        // star head through exHead.
        note.isEx = c.ex;
        note.exHead = c.ex;
        EXPECT_EQ(muri::noteLabel(note, c.headStar), QString::fromUtf16(c.label));
        // For touches, the kind and area held by the action are enough to build the same label as
        // the note gives, untrimmed area text included.
        if (note.kind.text().startsWith(u"touch")) {
            muri::MuriJudgeAction action;
            action.setKind(note.kind);
            action.setArea(note.touchArea);
            EXPECT_EQ(muri::actionLabel(action), QString::fromUtf16(c.label));
        }
    }
}

// Labels of the judge findings where a note gives no number, and the words
// and fallbacks the findings use without a note.
TEST(NoteLabels, LabelsWithoutNumbersAndTheirFallbacks)
{
    TimelineNoteMarker exHold;
    exHold.kind = u"hold"_s;
    exHold.startPosition = 5;
    exHold.endTime = 1.0;
    exHold.isEx = true;
    exHold.sourceLine = 1;
    // Copied from the hold, so button 5 and the protection carry over; the end time is reset
    // because a tap has none.
    TimelineNoteMarker exTap = exHold;
    exTap.kind = u"tap"_s;
    exTap.endTime = -1.0;
    exTap.sourceLine = 2;
    TimelineNoteMarker slide;
    slide.kind = u"slide"_s;
    slide.startPosition = 8;
    slide.endPosition = 5;
    // Only the head is protected, so the star reads "protected star 8x" while the slide itself
    // stays "slide 8->5".
    slide.exHead = true;
    slide.sourceLine = 3;
    const QList<TimelineNoteMarker> notes { exHold, exTap, slide };
    const muri::MuriNotesByKey byKey = muri::buildNotesByKey(notes);
    const muri::MuriHeadStarKeys heads = muri::buildHeadStarNoteKeyMap(notes);
    // Gives the label of a target that has nothing but a key and a kind. The key is looked up
    // among the notes and star heads, and the kind is the fallback for an unknown key. The target
    // ends after it starts, so reading the first entry is valid.
    const auto labelOf = [&](const QString& key, const QString& kind) {
        QList<muri::MuriNoteTarget> targets;
        muri::addPointTarget(targets, key, kind, 0, 1, 1, { 0.0, 0.0 }, 0.0, 1.0, 10.0);
        return muri::targetLabel(targets.at(0), byKey, heads);
    };
    // As multi-touch targets a tap loses its protection, a hold keeps it.
    EXPECT_EQ(labelOf(muri::noteIdentityKey(exHold), u"hold"_s), u"protected hold 5xh"_s);
    EXPECT_EQ(labelOf(muri::noteIdentityKey(exTap), u"tap"_s), u"tap 5"_s);
    EXPECT_EQ(labelOf(muri::slideHeadStarKey(slide), u"tap"_s), u"protected star 8x"_s);
    // With an unknown key the kind is trimmed and its case ignored, and a touch group is simply
    // called a touch. An empty kind becomes a tap.
    EXPECT_EQ(labelOf(u"unknown"_s, u" Touch_Group "_s), u"touch"_s);
    EXPECT_EQ(labelOf(u"unknown"_s, QString()), u"tap"_s);
    EXPECT_EQ(muri::noteLabel(slide, false), u"slide 8->5"_s);
    // The slide's own text, else its shape key, names it before its buttons do.
    EXPECT_EQ(muri::slideLabelText(slide), u"8->5"_s);
    // The spaces and the duration in brackets are there to show that neither ends up in the label.
    const QList<TimelineNoteMarker> written = notesOf(u"(120){4} 1^4[8:1] ,"_s);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(muri::slideLabelText(written.at(0)), u"1^4"_s);

    TimelineNoteMarker far = exTap;
    // Without a valid button the word "protected" stays, but the x goes, since it is written after
    // the number.
    far.startPosition = 0;
    EXPECT_EQ(muri::noteLabel(far, false), u"protected tap"_s);
    far.startPosition = 9;
    far.isEx = false;
    EXPECT_EQ(muri::noteLabel(far, false), u"tap"_s);

    struct Word {
        const char16_t* text;
        const char16_t* button;
        const char16_t* kind;
    };
    // A button number is given only from 1 to 8, so A9 has none although its text is otherwise
    // kept in lower case. An empty kind reads as a tap.
    const Word words[] = {
        { u"C", u"", u"c" },
        { u" c1", u"1", u"c1" },
        { u"A9", u"", u"a9" },
        { u"", u"", u"tap" },
        { u" Touch_Hold ", u"", u"touch-hold" },
        { u"Slide", u"", u"slide" },
    };
    for (const Word& w : words) {
        const QString text = QString::fromUtf16(w.text);
        EXPECT_EQ(muri::areaButtonNumber(text), QString::fromUtf16(w.button)) << text.toStdString();
        EXPECT_EQ(muri::kindWord(text), QString::fromUtf16(w.kind)) << text.toStdString();
    }
    const muri::MuriNoteLabels labels = muri::buildNoteLabelMap(notes);
    // A fallback of nothing but spaces counts as missing, so the fixed words are used.
    EXPECT_EQ(muri::resolveLabel(labels, u"unknown"_s, u"  "_s), u"source note"_s);
    // The head key is led back through heads to the slide, and the label is that of the whole
    // slide, not of its star.
    EXPECT_EQ(muri::resolveNoteLabel(labels, heads, muri::slideHeadStarKey(slide), QString()), u"slide 8->5"_s);
}

// Which of two anchors comes first: by time beyond a microsecond, then by
// sequence, line and column; an invalid key never comes first.
TEST(NoteLabels, EarlierSourceKeys)
{
    const muri::MuriSourceKey invalid;
    const muri::MuriSourceKey a = muri::makeSourceKey(1.0, 4, 2, 3);
    struct Case {
        const char* what;
        muri::MuriSourceKey b;
        bool bFirst;
    };
    // Half a microsecond counts as the same time, so seq 3 beats 4 there even though it is later.
    // At two microseconds the time decides and seq is no longer looked at.
    const Case cases[] = {
        { "half a microsecond later, smaller seq", muri::makeSourceKey(1.0000005, 3, 9, 9), true },
        { "half a microsecond earlier, larger seq", muri::makeSourceKey(0.9999995, 5, 1, 1), false },
        { "two microseconds later, smaller seq", muri::makeSourceKey(1.000002, 3, 1, 1), false },
        { "two microseconds earlier", muri::makeSourceKey(0.999998, 9, 9, 9), true },
        { "same seq, earlier line", muri::makeSourceKey(1.0, 4, 1, 9), true },
        { "same seq and line, later column", muri::makeSourceKey(1.0, 4, 2, 4), false },
        { "no seq orders last", muri::makeSourceKey(1.0, -1, 1, 1), false },
        { "equal", a, false },
        { "invalid", invalid, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(muri::earlierSourceKey(a, c.b), c.bFirst ? c.b : a);
        EXPECT_EQ(muri::isEarlierSource(c.b, a), c.bFirst);
    }
    // A missing seq of -1 is stored as the largest 32-bit value, and so orders after every real
    // one without a special case in the comparison.
    EXPECT_EQ(muri::makeSourceKey(1.0, -1, 1, 1).seq, 2147483647);
    EXPECT_EQ(muri::earlierSourceKey(invalid, a), a);
    // When neither key is valid the first argument comes back, and the time in the second has no
    // say.
    EXPECT_EQ(muri::earlierSourceKey(invalid, muri::MuriSourceKey { false, 2.0, 1, 1, 1 }), invalid);
    EXPECT_TRUE(muri::isEarlierSource(a, invalid));
    EXPECT_FALSE(muri::isEarlierSource(invalid, invalid));
}

TEST(JudgeTargets, SamplingAlongAPath)
{
    QList<muri::MuriNoteTarget> targets;
    // The last four arguments are start, duration, end and radius. Movement lasts from 1.0 to 2.0,
    // and the frame up to the end is the tail.
    muri::addPathTarget(targets, u"k"_s, u"slide"_s, u"normal"_s, 0, 1, 1,
        { { 0.0, 0.0 }, { 10.0, 0.0 }, { 10.0, 10.0 } }, 1.0, 1.0, 2.0 + 1.0 / 60.0, 20.0);
    muri::addPathTarget(targets, u"z"_s, u"slide"_s, u"normal"_s, 0, 1, 1, { { 0.0, 0.0 }, { 5.0, 5.0 } }, 1.0,
        0.0, 1.5, 20.0);
    // Nothing is added for it, which is why two targets are expected after three calls.
    muri::addPointTarget(targets, u"p"_s, u"tap"_s, 0, 1, 1, { 3.0, 4.0 }, 1.0, 0.9, 20.0); // ends before it starts
    ASSERT_EQ(targets.size(), 2);
    struct Case {
        qsizetype target;
        double time;
        bool active;
        QPointF position;
        QPointF direction;
    };
    // A quarter of the duration covers half of the first leg, so 1.25 gives (5, 0), and 1.75 gives
    // the middle of the second leg. The start allows a small lead, so 5e-7 early is already active
    // at the first point, while the end is exclusive.
    const Case cases[] = {
        { 0, 0.9, false, {}, {} },
        { 0, 1.0 - 5e-7, true, { 0.0, 0.0 }, { 1.0, 0.0 } },
        { 0, 1.25, true, { 5.0, 0.0 }, { 1.0, 0.0 } },
        { 0, 1.75, true, { 10.0, 5.0 }, { 0.0, 1.0 } },
        { 0, 2.0, true, { 10.0, 10.0 }, { 0.0, 0.0 } }, // in its tail: last point, no direction
        { 0, 2.0 + 1.0 / 60.0, false, {}, {} },
        { 1, 1.2, true, { 5.0, 5.0 }, { 0.0, 0.0 } }, // no duration: the last point throughout
    };
    for (const Case& c : cases) {
        const std::optional<muri::MuriTouchPoint> state = muri::targetStateAt(targets.at(c.target), c.time);
        ASSERT_EQ(state.has_value(), c.active) << c.time;
        if (!state)
            continue;
        EXPECT_NEAR(state->position.x(), c.position.x(), 1e-9) << c.time;
        EXPECT_NEAR(state->position.y(), c.position.y(), 1e-9) << c.time;
        EXPECT_NEAR(state->direction.x(), c.direction.x(), 1e-9) << c.time;
        EXPECT_NEAR(state->direction.y(), c.direction.y(), 1e-9) << c.time;
        // Moving and a non-zero direction go together; a star resting in its tail has neither.
        EXPECT_EQ(state->moving, !c.direction.isNull()) << c.time;
        EXPECT_DOUBLE_EQ(state->radius, 20.0);
    }
}

TEST(JudgeTargets, StarsOnOneTrackMerge)
{
    // Adds a straight path of length 100 that starts dx to the right of the origin and heads off
    // at the given angle in degrees.
    const auto path = [](QList<muri::MuriNoteTarget>& targets, double dx, double angle, double end) {
        const double r = angle * 3.141592653589793 / 180.0;
        muri::addPathTarget(targets, u"k"_s, u"slide"_s, u"normal"_s, 0, 1, 1,
            { { dx, 0.0 }, { dx + 100.0 * std::cos(r), 100.0 * std::sin(r) } }, 0.0, 1.0, end, 10.0);
    };
    struct Case {
        double dx;
        double angle;
        bool merged;
    };
    // Two stars merge when they are less than 10 apart and head almost the same way: 9.9 with 2
    // degrees merges, 10.0 at no angle does not, and neither does 3.5 degrees from the same start.
    // Sampling at time 0 makes dx the distance itself.
    const Case cases[] = { { 9.9, 2.0, true }, { 10.0, 0.0, false }, { 0.0, 3.5, false }, { 5.0, 0.0, true } };
    for (const Case& c : cases) {
        QList<muri::MuriNoteTarget> targets;
        path(targets, 0.0, 0.0, 1.0);
        path(targets, c.dx, c.angle, 1.0);
        QSet<quint64> current;
        const QList<muri::MuriTouchPoint> points
            = muri::collectOverlappingTargets(targets, { 0, 1 }, nullptr, &current, 0.0);
        EXPECT_EQ(points.size(), c.merged ? 1 : 2) << c.dx << " " << c.angle;
        // The order of the two indexes does not matter: the pair is asked for as (1, 0) here and
        // as (0, 1) further down.
        EXPECT_EQ(current.contains(muri::mergedTargetPair(1, 0)), c.merged);
    }
    // A slide path never merges with a wifi lane; point targets never merge.
    QList<muri::MuriNoteTarget> mixed;
    path(mixed, 0.0, 0.0, 1.0);
    muri::addPathTarget(mixed, u"w"_s, u"wifi"_s, u"wifi"_s, 0, 1, 1, { { 0.0, 0.0 }, { 100.0, 0.0 } }, 0.0, 1.0,
        1.0, 50.0);
    muri::addPointTarget(mixed, u"a"_s, u"tap"_s, 0, 1, 1, { 0.0, 0.0 }, 0.0, 1.0, 10.0);
    muri::addPointTarget(mixed, u"b"_s, u"tap"_s, 0, 1, 1, { 0.0, 0.0 }, 0.0, 1.0, 10.0);
    EXPECT_EQ(muri::collectOverlappingTargets(mixed, { 0, 1, 2, 3 }, nullptr, nullptr, 0.5).size(), 4);

    // Merged at the previous tick, two paths stay merged while one runs out its tail.
    QList<muri::MuriNoteTarget> tail;
    path(tail, 0.0, 0.0, 1.5);
    path(tail, 0.0, 90.0, 1.5);
    QSet<quint64> previous { muri::mergedTargetPair(0, 1) };
    QSet<quint64> current;
    // At 0.5 both stars are still moving, at right angles to each other, so having been merged
    // before does not hold them together.
    EXPECT_EQ(muri::collectOverlappingTargets(tail, { 0, 1 }, &previous, &current, 0.5).size(), 2);
    // At 1.2 both rest in their tails at (100, 0) and (0, 100), about 141 apart. Only the earlier
    // merge makes them one point.
    EXPECT_EQ(muri::collectOverlappingTargets(tail, { 0, 1 }, &previous, &current, 1.2).size(), 1);
    EXPECT_TRUE(current.contains(muri::mergedTargetPair(0, 1)));
}

TEST(JudgeTargets, TargetListOfAChart)
{
    // A tap and a hold on the slide's start tick are left to the slide; touches
    // of a group come through the group; the slide has three segments.
    const QList<TimelineNoteMarker> notes = notesOf(u"(120){4}1,B1/B2,3-5-7-1[2:1],E"_s);
    const muri::MuriHandActionSet set = muri::groupHandActions(notes);
    ASSERT_EQ(set.touchGroups.size(), 1);
    const QList<muri::MuriNoteTarget> targets
        = muri::buildNoteTargets(notes, set.actions, set.touchGroups, set.groupByAction, true, 15.0);
    QStringList kinds;
    for (const muri::MuriNoteTarget& target : targets)
        kinds.append(target.kind() + u':' + QString::number(target.pathTarget));
    // The 0 or 1 after the kind tells point targets from path targets. The second tap is the star
    // head at the slide's start button, and each member of the touch group has a target of its
    // own.
    EXPECT_EQ(kinds, (QStringList { u"tap:0"_s, u"touch:0"_s, u"touch:0"_s, u"tap:0"_s, u"slide:1"_s,
                         u"slide:1"_s, u"slide:1"_s }));
    for (qsizetype i = 1; i < targets.size(); ++i)
        EXPECT_LE(targets.at(i - 1).start, targets.at(i).start);
    // Only the last segment keeps its frame of tail.
    const muri::MuriNoteTarget& last = targets.constLast();
    // The frame after the movement is there only once per slide; the first segment, checked next,
    // ends exactly when its movement does.
    EXPECT_NEAR(last.end - (last.start + last.duration), 1.0 / 60.0, 1e-9);
    EXPECT_NEAR(targets.at(4).end, targets.at(4).start + targets.at(4).duration, 1e-9);
    EXPECT_DOUBLE_EQ(targets.at(1).radius, 15.0);
    // Stage coordinates: every path point lies on the 540-unit stage.
    for (const QPointF& p : last.points()) {
        EXPECT_GE(p.x(), 0.0);
        EXPECT_LE(p.x(), 540.0);
    }
}

// Which actions, groups and paths give targets, in which order at one start,
// and where the paths end.
TEST(JudgeTargets, WhatGivesATargetAndWhereItEnds)
{
    QList<TimelineNoteMarker> notes;
    TimelineNoteMarker hold;
    hold.kind = u"hold"_s;
    hold.time = 1.0;
    hold.endTime = 2.0;
    hold.atSlideStart = true; // left to the slide starting there
    notes.append(hold);
    // Carries both slide flags and still gives a target, so the rule that drops the hold above
    // does not reach touch holds.
    TimelineNoteMarker touchHold = touchAt(1.0, u"C"_s, -1, 1);
    touchHold.kind = u"touch_hold"_s;
    touchHold.endTime = 2.0;
    touchHold.atSlideStart = true;
    touchHold.nearSlidePath = true;
    notes.append(touchHold);
    // B1 and B2 lie where a star passes: their group gives no target.
    for (const auto& [area, index] : { std::pair { u"B1"_s, 2 }, std::pair { u"B2"_s, 3 } }) {
        TimelineNoteMarker touch = touchAt(1.0, area, 0, index);
        touch.nearSlidePath = true;
        notes.append(touch);
    }
    // Same slot as B1 and B2 but not next to them, so B5 and B6 make a second group, and that one
    // does give targets.
    notes.append(touchAt(1.0, u"B5"_s, 0, 4));
    notes.append(touchAt(1.0, u"B6"_s, 0, 5));
    // Becomes entry 6 of the list, and the loop below changes it by that number, so notes added
    // before it would shift the index.
    TimelineNoteMarker slide;
    slide.kind = u"slide"_s;
    slide.time = 1.0;
    slide.slideStartTime = 1.0;
    slide.endTime = 1.6;
    slide.hasStarHead = false;
    slide.endAtSlideStart = true;
    // Three segments of 0.2 in a row, so the movement ends at 1.6 together with the slide.
    slide.editSlide().segmentStartTimes = { 1.0, 1.2, 1.4 };
    slide.editSlide().segmentDurations = { 0.2, 0.2, 0.2 };
    const QList<QPointF> stroke { { 0.0, -240.0 }, { 0.0, 240.0 } };
    slide.editSlide().editShape().segmentSamplePoints = { stroke, stroke, stroke };
    notes.append(slide);
    TimelineNoteMarker wifi;
    wifi.kind = u"wifi"_s;
    wifi.time = 1.0;
    wifi.slideStartTime = 1.0;
    wifi.endTime = 2.0;
    wifi.hasStarHead = false;
    // Three lanes go in, while the expected list holds two wifi targets.
    wifi.editSlide().editShape().laneSamplePoints = { stroke, stroke, stroke };
    notes.append(wifi);

    const muri::MuriHandActionSet set = muri::groupHandActions(notes);
    ASSERT_EQ(set.touchGroups.size(), 2);
    // The flag is set because both members of the first group lie near a slide path, which is what
    // keeps the group from giving targets.
    EXPECT_TRUE(set.touchGroups.at(0).allTimingFlagA);
    for (const bool withEnd : { false, true }) {
        SCOPED_TRACE(withEnd ? "the slide's last segment keeps its frame" : "the slide ends where another starts");
        // A copy, so that changing the flag leaves notes as it was for the next round. The actions
        // are then grouped again from this list, since they point at the notes they were made
        // from.
        QList<TimelineNoteMarker> list = notes;
        list[6].endAtSlideStart = !withEnd;
        const muri::MuriHandActionSet actions = muri::groupHandActions(list);
        const QList<muri::MuriNoteTarget> targets
            = muri::buildNoteTargets(list, actions.actions, actions.touchGroups, actions.groupByAction, true, 15.0);
        QStringList kinds;
        for (const muri::MuriNoteTarget& target : targets)
            kinds.append(target.kind() + u':' + target.pathKind());
        // Equal starts in the order made: actions, groups, paths; later segments by their start.
        EXPECT_EQ(kinds, (QStringList { u"touch_hold:"_s, u"touch:"_s, u"touch:"_s, u"slide:normal"_s,
                             u"wifi:wifi"_s, u"wifi:wifi"_s, u"slide:normal"_s, u"slide:normal"_s }));
        ASSERT_EQ(targets.size(), 8);
        EXPECT_NEAR(targets.at(3).end, 1.2, 1e-9);
        EXPECT_NEAR(targets.at(6).end, 1.4, 1e-9);
        // The last segment keeps its frame, ending at about 1.6167, only while no other slide
        // starts at its end.
        EXPECT_NEAR(targets.at(7).end, withEnd ? 1.6 + 1.0 / 60.0 : 1.6, 1e-9);
        EXPECT_DOUBLE_EQ(targets.at(7).radius, 15.0);
        // The wifi lanes have a radius of 50, not the 15 passed in, and end with their movement at
        // 2.0, without a frame of tail.
        for (const qsizetype lane : { 4, 5 }) {
            EXPECT_DOUBLE_EQ(targets.at(lane).radius, 50.0);
            EXPECT_DOUBLE_EQ(targets.at(lane).end, 2.0);
            EXPECT_DOUBLE_EQ(targets.at(lane).duration, 1.0);
        }
    }
}
