/*
 * Drives an EditorSyncController through its public calls and compares the signals it emits, in
 * order, with lists of short strings. The controller queues its signals instead of emitting them
 * inside a call, so a test makes its calls, runs settle or turn, and then reads the log. Fixture
 * connects a Recorder to a controller that already shows difficulty 5 at revision 7, and discards
 * the signals of that setup. Because taking the log also empties it, an expectation covers what
 * was emitted since the previous take, and an empty log means that nothing was delivered.
 */
#include "app/services/sync/EditorSyncController.h"
#include "support/QStringPrinting.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::EditorFollowState;
using vorlane::EditorSyncController;

namespace {

// One turn of the event loop: delivers what is queued now, not what those deliveries queue.
void turn()
{
    // Posted events are handled here without entering an event loop, so timers do not fire.
    QCoreApplication::sendPostedEvents();
}

// One delivery can post the next, so a single turn may leave work behind: three queued touch-pad
// requests take three turns. Work that needs more than eight turns would still be waiting on
// return, so a test with a longer chain needs a higher count.
void settle()
{
    for (int i = 0; i < 8; ++i)
        turn();
}

// Records every signal of the controller in emission order, as readable strings.
class Recorder {
public:
    // The connections name no receiver object and the lambdas hold this, so the recorder has to
    // stay at its address for as long as the controller can emit.
    explicit Recorder(EditorSyncController& c)
    {
        using C = EditorSyncController;
        QObject::connect(&c, &C::followChanged, [this] { log << u"follow"_s; });
        QObject::connect(&c, &C::editorContextChanged, [this] { log << u"context"_s; });
        QObject::connect(
            &c, &C::navigationRequested, [this](qulonglong s, int d, qulonglong r, int a, int b, bool f, bool v) {
                log << u"nav %1 d%2 r%3 %4-%5 %6%7"_s.arg(s).arg(d).arg(r).arg(a).arg(b).arg(int(f)).arg(int(v));
            });
        QObject::connect(&c, &C::navigationFinished,
            [this](qulonglong s, bool ok) { log << u"finished %1 %2"_s.arg(s).arg(int(ok)); });
        QObject::connect(&c, &C::caretLocationPublished, [this](int d, qulonglong r, int l, int col) {
            log << u"caret d%1 r%2 %3:%4"_s.arg(d).arg(r).arg(l).arg(col);
        });
        QObject::connect(&c, &C::pointerInteractionStarted, [this](int d) { log << u"pointer d%1"_s.arg(d); });
        QObject::connect(&c, &C::touchPadControlHoldChanged, [this](bool on) { log << u"hold %1"_s.arg(int(on)); });
        QObject::connect(&c, &C::touchPadPreviewAnchorPublished,
            [this](int d, int l, int col) { log << u"anchor d%1 %2:%3"_s.arg(d).arg(l).arg(col); });
        QObject::connect(&c, &C::previewSeekPublished,
            [this](int d, int l, int col) { log << u"seek d%1 %2:%3"_s.arg(d).arg(l).arg(col); });
        QObject::connect(&c, &C::selectionRangeExportRequested,
            [this](int d, int a, int b) { log << u"export d%1 %2-%3"_s.arg(d).arg(a).arg(b); });
        QObject::connect(&c, &C::selectionRangeGifExportRequested,
            [this](int d, int a, int b) { log << u"gif d%1 %2-%3"_s.arg(d).arg(a).arg(b); });
        QObject::connect(&c, &C::touchPadAuthoringRequested,
            [this](const QString& pad, QChar sep, int d, qulonglong r, int a, int p) {
                // The two-string arg fills %1 and %2 in one pass and the numbers follow from %3
                // on, so pad A1 with separator / starts the line as "pad A1/".
                log << u"pad %1%2 d%3 r%4 %5,%6"_s.arg(pad, QString(sep)).arg(d).arg(r).arg(a).arg(p);
            });
    }
    // Hands over the log and empties it, so that the next expectation does not see old signals
    // again.
    QStringList take()
    {
        QStringList out = log;
        log.clear();
        return out;
    }
    // Read directly, without emptying it, where a test checks that a call emitted nothing before
    // returning.
    QStringList log;
};

// A visible editor showing difficulty 5 at revision 7, context settled.
struct Fixture {
    Fixture()
    {
        sync.setEditorReadiness(5, 7, true);
        sync.setEditorContext(5, 7, 0, 0, true, false, 1, 1, false);
        settle();
        rec.take();
    }
    // Must stay above rec: members are built in declaration order, and rec's initialiser connects
    // to this object.
    EditorSyncController sync;
    Recorder rec { sync };
};

} // namespace

TEST(EditorSync, NavigationRefusals)
{
    // Each row departs in one respect from a request that the fixture's editor would accept. A new
    // Fixture for each row keeps one refusal from influencing the next.
    struct Case {
        const char* name;
        int difficulty;
        qulonglong revision;
        int start;
        int end;
    };
    const QList<Case> cases {
        { "end before start", 5, 7, 4, 3 },
        { "negative start", 5, 7, -1, 3 },
        { "no difficulty", 0, 7, 0, 0 },
        { "other difficulty", 4, 7, 0, 0 },
        { "other revision", 5, 8, 0, 0 },
    };
    for (const Case& c : cases) {
        Fixture f;
        // A refusal shows in the return value alone: 0 instead of a sequence number, with no
        // navigationFinished afterwards.
        EXPECT_EQ(f.sync.requestNavigation(c.difficulty, c.revision, c.start, c.end, true, true), 0u) << c.name;
        settle();
        EXPECT_TRUE(f.rec.take().isEmpty()) << c.name;
    }
    // Difficulty, revision and range all fit here, which leaves the false readiness flag as the
    // reason for the refusal.
    Fixture hidden;
    hidden.sync.setEditorReadiness(5, 7, false);
    EXPECT_EQ(hidden.sync.requestNavigation(5, 7, 0, 0, false, false), 0u);
}

TEST(EditorSync, NewerPendingRequestReplacesOlder)
{
    Fixture f;
    EXPECT_EQ(f.sync.requestNavigation(5, 7, 1, 2, true, false), 1u);
    EXPECT_EQ(f.sync.requestNavigation(5, 7, 3, 4, false, true), 2u);
    EXPECT_TRUE(f.rec.log.isEmpty()); // nothing inside the calls
    settle();
    // Request 1 was replaced before delivery, so it has no nav line, but it is still reported as
    // finished with 0. That report comes after the navigation that replaced it.
    EXPECT_EQ(f.rec.take(), (QStringList { u"nav 2 d5 r7 3-4 01"_s, u"finished 1 0"_s }));
}

TEST(EditorSync, OutstandingRequestHoldsTheNextUntilAcknowledged)
{
    Fixture f;
    const qulonglong first = f.sync.requestNavigation(5, 7, 0, 5, true, true);
    settle();
    EXPECT_EQ(f.rec.take(), QStringList { u"nav 1 d5 r7 0-5 11"_s });

    // The second request is accepted and numbered at once, but its nav line has to wait because
    // the first one is delivered and not yet acknowledged.
    const qulonglong second = f.sync.requestNavigation(5, 7, 6, 9, true, true);
    settle();
    EXPECT_TRUE(f.rec.take().isEmpty());

    f.sync.acknowledgeNavigation(0, true);
    f.sync.acknowledgeNavigation(second, true); // not the outstanding one
    settle();
    EXPECT_TRUE(f.rec.take().isEmpty());

    f.sync.acknowledgeNavigation(first, true);
    settle();
    // The order matters: the first request is closed before the second goes out.
    EXPECT_EQ(f.rec.take(), (QStringList { u"finished 1 1"_s, u"nav 2 d5 r7 6-9 11"_s }));
    // By now request 2 is outstanding, so repeating the acknowledgement of 1 has no effect. The
    // false given for 2 is passed on as "finished 2 0".
    f.sync.acknowledgeNavigation(first, true);
    f.sync.acknowledgeNavigation(second, false);
    settle();
    EXPECT_EQ(f.rec.take(), QStringList { u"finished 2 0"_s });
}

TEST(EditorSync, ReadinessChanges)
{
    {
        Fixture f;
        // Reporting the same difficulty, revision and visibility again is no change and emits
        // nothing.
        f.sync.setEditorReadiness(5, 7, true);
        settle();
        EXPECT_TRUE(f.rec.take().isEmpty());
    }
    {
        // A request delivered to the editor ends false when the revision moves; a late ack is ignored.
        Fixture f;
        const qulonglong seq = f.sync.requestNavigation(5, 7, 0, 1, false, false);
        settle();
        f.rec.take();
        f.sync.setEditorReadiness(5, 8, true);
        f.sync.acknowledgeNavigation(seq, true);
        settle();
        EXPECT_EQ(f.rec.take(), (QStringList { u"finished 1 0"_s, u"context"_s, u"follow"_s }));
    }
    {
        // Hiding the editor ends a pending request and drops queued touch-pad requests.
        Fixture f;
        // The assertion matters for the result below: had the request been refused, a missing pad
        // line would say nothing about the queue being dropped.
        ASSERT_TRUE(f.sync.requestTouchPadAuthoring(u"A1"_s, u','));
        f.sync.requestNavigation(5, 7, 0, 1, false, false);
        f.sync.setEditorReadiness(5, 7, false);
        settle();
        // There is no nav line because the request ended before its turn came. Unlike the move to
        // revision 8 above, hiding the editor brings no follow signal.
        EXPECT_EQ(f.rec.take(), (QStringList { u"finished 1 0"_s, u"context"_s }));
    }
    {
        // Readiness re-checked at delivery: a publication made before the change is dropped.
        Fixture f;
        // True means that the call was accepted for revision 7, not that a signal will follow. By
        // delivery the editor is at revision 8, so neither a seek nor a pointer line appears.
        EXPECT_TRUE(f.sync.seekPreviewToEditorLocation(5, 7, 3, 4));
        EXPECT_TRUE(f.sync.beginPointerInteraction(5, 7));
        f.sync.setEditorReadiness(5, 8, true);
        settle();
        EXPECT_EQ(f.rec.take(), (QStringList { u"context"_s, u"follow"_s }));
    }
}

TEST(EditorSync, CaretPublication)
{
    Fixture f;
    f.sync.setEditorContext(5, 7, -3, 4, true, false, 0, -5, true);
    settle();
    EXPECT_EQ(f.rec.take(), QStringList { u"caret d5 r7 1:1"_s });
    f.sync.setEditorContext(5, 7, -3, 4, true, false, 0, -5, true);
    settle();
    EXPECT_TRUE(f.rec.take().isEmpty()); // same caret twice: once

    // Several carets within one turn: the latest wins.
    f.sync.setEditorContext(5, 7, 1, 1, true, false, 2, 3, true);
    f.sync.setEditorContext(5, 7, 2, 2, true, false, 4, 5, true);
    settle();
    EXPECT_EQ(f.rec.take(), QStringList { u"caret d5 r7 4:5"_s });

    // A navigation request forgets the last caret, so the same caret is sent again.
    const qulonglong seq = f.sync.requestNavigation(5, 7, 0, 0, false, false);
    settle();
    f.sync.acknowledgeNavigation(seq, true);
    settle();
    // Drops the nav and finished lines of the request, leaving just the repeated caret to compare.
    f.rec.take();
    f.sync.setEditorContext(5, 7, 2, 2, true, false, 4, 5, true);
    settle();
    EXPECT_EQ(f.rec.take(), QStringList { u"caret d5 r7 4:5"_s });

    // So does a readiness change.
    f.sync.setEditorReadiness(5, 8, true);
    // The context has to name revision 8 as well, since a caret for revision 7 no longer matches
    // the readiness.
    f.sync.setEditorContext(5, 8, 2, 2, true, false, 4, 5, true);
    settle();
    EXPECT_EQ(f.rec.take(), (QStringList { u"context"_s, u"follow"_s, u"caret d5 r8 4:5"_s }));

    // A caret for something the editor does not show, or during IME composition, is not published.
    f.sync.setEditorContext(5, 7, 0, 0, true, false, 9, 9, true);
    f.sync.setEditorContext(5, 8, 0, 0, true, true, 9, 9, true);
    settle();
    // Both calls fall into the same turn and give one context signal between them, with no caret
    // at 9:9 from either.
    EXPECT_EQ(f.rec.take(), (QStringList { u"context"_s }));
}

TEST(EditorSync, SimplePublicationsMergeAndRoute)
{
    Fixture f;
    // The editor shows revision 7, so a seek for revision 6 is refused at once.
    EXPECT_FALSE(f.sync.seekPreviewToEditorLocation(5, 6, 1, 1));
    EXPECT_TRUE(f.sync.seekPreviewToEditorLocation(5, 7, 1, 1));
    EXPECT_TRUE(f.sync.seekPreviewToEditorLocation(5, 7, 0, 8));
    EXPECT_TRUE(f.sync.publishTouchPadPreviewAnchor(5, 7, -1, 2));
    // Exports pass the range on as given, 9-3, whereas requestNavigation refuses an end before its
    // start.
    EXPECT_TRUE(f.sync.requestSelectionRangeExport(5, 7, 9, 3));
    EXPECT_TRUE(f.sync.beginPointerInteraction(5, 7));
    EXPECT_TRUE(f.rec.log.isEmpty());
    settle();
    EXPECT_EQ(
        f.rec.take(), (QStringList { u"seek d5 1:8"_s, u"anchor d5 1:2"_s, u"export d5 9-3"_s, u"pointer d5"_s }));
    // The fifth argument, true, sends the range out through the GIF signal instead of the plain
    // export signal.
    EXPECT_TRUE(f.sync.requestSelectionRangeExport(5, 7, 1, 2, true));
    settle();
    EXPECT_EQ(f.rec.take(), QStringList { u"gif d5 1-2"_s });
}

TEST(EditorSync, TouchPadAuthoringAndHold)
{
    Fixture f;
    // The negative start is raised to 0, which is why the pad lines below end in "0,6" and not
    // "-2,6".
    f.sync.setEditorContext(5, 7, -2, 6, true, false, 1, 1, false);
    EXPECT_TRUE(f.sync.touchPadAuthoringAvailable());
    // A pad text of nothing but spaces is refused.
    EXPECT_FALSE(f.sync.requestTouchPadAuthoring(u"   "_s, u','));
    for (const QString& pad : { u"A1"_s, u"B2"_s, u"C"_s })
        ASSERT_TRUE(f.sync.requestTouchPadAuthoring(pad, u'/'));
    f.sync.setTouchPadControlHold(true);
    // One authoring request per turn, in order.
    turn();
    // The hold does not queue behind the pads: it was set after all three requests, yet arrives in
    // the first turn.
    EXPECT_EQ(f.rec.take(), (QStringList { u"pad A1/ d5 r7 0,6"_s, u"hold 1"_s }));
    turn();
    EXPECT_EQ(f.rec.take(), QStringList { u"pad B2/ d5 r7 0,6"_s });
    turn();
    EXPECT_EQ(f.rec.take(), QStringList { u"pad C/ d5 r7 0,6"_s });

    // IME composition turns the hold off and refuses authoring.
    f.sync.setEditorContext(5, 7, 0, 6, true, true, 1, 1, false);
    EXPECT_FALSE(f.sync.touchPadAuthoringAvailable());
    EXPECT_FALSE(f.sync.requestTouchPadAuthoring(u"A1"_s, u','));
    settle();
    EXPECT_EQ(f.rec.take(), (QStringList { u"context"_s, u"hold 0"_s }));
    // The hold request was cleared, so ending the composition does not bring it back.
    f.sync.setEditorContext(5, 7, 0, 6, true, false, 1, 1, false);
    // The hold is off already, so turning it off again adds no hold line.
    f.sync.setTouchPadControlHold(false);
    settle();
    EXPECT_EQ(f.rec.take(), QStringList { u"context"_s });
}

TEST(EditorSync, FollowStateChangesMergeWithinOneTurn)
{
    Fixture f;
    EditorFollowState state;
    state.difficultyId = 5;
    state.revision = 7;
    state.start = 10;
    state.end = 12;
    state.caret = 11;
    state.active = true;
    f.sync.setFollowState(state);
    state.caret = 12;
    f.sync.setFollowState(state);
    f.sync.setFollowPlaybackActive(true);
    settle();
    // Two follow states and a playback change were made in one turn, and listeners are told once.
    // The getters below then give the latest values, such as caret 12 instead of 11.
    EXPECT_EQ(f.rec.take(), QStringList { u"follow"_s });
    EXPECT_TRUE(f.sync.followActive());
    EXPECT_EQ(f.sync.followCaret(), 12);
    EXPECT_TRUE(f.sync.followPlaybackActive());
    // Reads the value through the Qt property system. An unknown property name would give an
    // invalid QVariant, which converts to 0 and not 12.
    EXPECT_EQ(f.sync.property("followEnd").toInt(), 12);

    // Playback was switched on through its own setter, so the struct has to carry the flag too in
    // order to equal what the controller holds.
    state.playbackActive = true;
    f.sync.setFollowState(state); // unchanged
    f.sync.setFollowPlaybackActive(true);
    settle();
    EXPECT_TRUE(f.rec.take().isEmpty());
}

TEST(EditorSync, EditorReadyFollowsReadinessAndContext)
{
    Fixture f;
    // There is no settle between the calls and checks in this test: isEditorReady answers from the
    // current state at once, while signals wait for a turn.
    EXPECT_TRUE(f.sync.isEditorReady());
    f.sync.setEditorContext(5, 8, 0, 0, true, false, 1, 1, false); // context moved on, readiness not yet
    EXPECT_FALSE(f.sync.isEditorReady());
    f.sync.setEditorReadiness(5, 8, true);
    EXPECT_TRUE(f.sync.isEditorReady());
    // Difficulty and revision still agree with the context, so losing visibility is enough to end
    // readiness.
    f.sync.setEditorReadiness(5, 8, false);
    EXPECT_FALSE(f.sync.isEditorReady());
    EditorSyncController fresh;
    EXPECT_FALSE(fresh.isEditorReady()); // no difficulty above 0 reported
}
