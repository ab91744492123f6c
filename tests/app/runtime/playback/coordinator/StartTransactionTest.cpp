/*
 * Tests how a playback start goes from request to running clock. Toggling playback submits a start
 * to the fake audio runtime and leaves the clock pending; the test then fetches the issued
 * completion, alters it if needed and delivers it. The coordinator commits when the completion
 * matches the current start and, with a canvas attached, a frame has been presented; a stage video
 * joins at the commit or later. Other tests cover what cancels, replaces or silences a start,
 * which kind of start a resume submits, and how far before zero a start from the top begins.
 */
#include "CoordinatorFixture.h"
#include "RecordingPorts.h"

#include <QSignalSpy>

#include <functional>

using namespace vorlane;
using namespace vorlane::runtime;
using Completion = vorlane::preview_audio::PreviewAudioCompletion;

namespace {

// A session with the runtime objects of its choice attached; completions and
// presents reach the coordinator only when the test delivers them.
struct StartTransaction : CoordinatorFixture {
    // The pointers stay null until attach creates the objects; canvas and host stay null when not
    // asked for, so a test may use only what it attached.
    FakeAudioRuntime* audio = nullptr;
    FakeCanvas* canvas = nullptr;
    FakeStageHost* host = nullptr;

    void attach(bool withCanvas, bool withHost)
    {
        audio = new FakeAudioRuntime(session.get());
        session->attachAudioRuntime(audio);
        if (withCanvas) {
            canvas = new FakeCanvas(session.get());
            session->attachPreviewCanvas(canvas);
        }
        if (withHost) {
            host = new FakeStageHost(session.get());
            session->attachStageMediaHost(host);
        }
        QCoreApplication::processEvents();
    }

    // Turns the event loop once after handing over the completion, so queued reactions have run
    // before the caller checks the clock.
    void deliver(const Completion& completion)
    {
        audio->deliver(completion);
        QCoreApplication::processEvents();
    }

    // Starts from a paused second and answers nothing yet.
    void startFrom(double second)
    {
        // The seek sets the second from which the toggle starts.
        coordinator->seek(second);
        coordinator->togglePlayback();
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // line.
        ASSERT_TRUE(clock().startPending);
        ASSERT_FALSE(clock().playing);
    }
};

TEST_F(StartTransaction, TheClockStartsOnlyOnTheCompletionOfTheCurrentStart)
{
    struct Case {
        const char* name;
        std::function<void(Completion&)> change;
        bool accepted;
    };
    // Every rejected case alters a single field of the issued completion, so a failure names the
    // field that was not compared.
    const Case cases[] = {
        { "as issued", [](Completion&) {}, true },
        { "older generation", [](Completion& c) { c.playbackGeneration -= 1; }, false },
        { "other transaction", [](Completion& c) { c.transactionId += 1; }, false },
        { "other sequence", [](Completion& c) { c.sequence += 1; }, false },
        { "no sequence", [](Completion& c) { c.sequence = 0; }, false },
        { "not a start kind", [](Completion& c) { c.kind = 15; }, false },
    };
    openChart();
    attach(false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFrom(12.0);
        Completion completion = audio->lastIssued(14);
        // Differs from the requested 12.0, so the position check can tell the audio's second from
        // the asked one.
        completion.resultSecond = 12.02;
        c.change(completion);
        deliver(completion);
        EXPECT_EQ(clock().playing, c.accepted);
        // A completion that does not match is ignored, not treated as a failure: the start stays
        // pending.
        EXPECT_EQ(clock().startPending, !c.accepted);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(clock().position, 12.02) << "the clock starts where the audio landed";
        }
        // Ends either outcome, a running clock or a start still pending, before the next case
        // seeks and starts again.
        coordinator->stop();
        QCoreApplication::processEvents();
    }
}

TEST_F(StartTransaction, LateReorderedAndDuplicatedCompletionsCommitOnce)
{
    openChart();
    attach(false, false);
    startFrom(5.0);
    // Kept as a copy, since the next toggle issues another start and lastIssued then returns that
    // one.
    const Completion first = audio->lastIssued(14);
    coordinator->togglePlayback(); // still starting: a new start replaces it
    ASSERT_TRUE(clock().startPending);
    const Completion second = audio->lastIssued(14);
    ASSERT_NE(first.transactionId, second.transactionId);

    deliver(second);
    EXPECT_TRUE(clock().playing);
    // First the replaced start's answer, then a duplicate of the one already committed; neither
    // may stop the clock or commit again.
    deliver(first);
    deliver(second);
    EXPECT_TRUE(clock().playing);
    EXPECT_EQ(audio->commits, 1) << "one commit for one start, whatever arrives after it";
    EXPECT_EQ(audio->count(QStringLiteral("setClockAnchor ") + QString::number(second.transactionId)), 1);
}

TEST_F(StartTransaction, AFailedOrRejectedStartLeavesTheTransportIdle)
{
    openChart();
    attach(false, true);
    startFrom(7.0);
    // Read before the failure arrives, because the cancel check needs the id of the start that was
    // active.
    const quint64 txn = runtime().activeTransaction;
    Completion failed = audio->lastIssued(14);
    failed.ok = false;
    deliver(failed);
    EXPECT_FALSE(clock().startPending);
    EXPECT_FALSE(clock().playing);
    EXPECT_EQ(audio->cancels, 1);
    EXPECT_EQ(host->count(QStringLiteral("cancelPreparedPlayback %1").arg(txn)), 1);

    audio->ready = false; // a completion from a backend that is not ready counts as degraded too
    // This completion is delivered unaltered; only the backend's ready flag makes it fail.
    coordinator->togglePlayback();
    deliver(audio->lastIssued(14));
    EXPECT_FALSE(clock().playing);
    audio->ready = true;

    // A refused submission issues nothing to deliver, so the toggle itself must already have
    // dropped the pending start.
    audio->acceptSubmissions = false;
    coordinator->togglePlayback();
    EXPECT_FALSE(clock().startPending);
    EXPECT_FALSE(clock().playing);
    // One cancel for each failing route: failed completion, backend not ready, refused submission.
    EXPECT_EQ(audio->cancels, 3);
}

TEST_F(StartTransaction, WithoutAudioTheStartCommitsSilentlyAndTheNoticeShowsOncePerProcess)
{
    // The notice shows once per process, so an earlier test in the same run could have used it up.
    resetAudioUnavailableNotice();
    QSignalSpy notices(&services.uiRequests, &UiRequestService::noticeRequested);
    openChart();
    attach(false, false);
    for (int round = 0; round < 2; ++round) {
        startFrom(3.0);
        Completion silent = audio->lastIssued(14);
        silent.ok = false;
        // This flag separates the case from a plain failure: with ok false alone the transport
        // goes idle, with it the clock runs without sound.
        silent.engineUnavailable = true;
        silent.errorCode = 23;
        // A second far from the requested 3.0, so using it by mistake would show in the position
        // check.
        silent.resultSecond = 99.0;
        deliver(silent);
        EXPECT_TRUE(clock().playing);
        EXPECT_DOUBLE_EQ(clock().position, 3.0) << "a silent start keeps the second it asked for";
        coordinator->stop();
        QCoreApplication::processEvents();
    }
    // Counted after both rounds: the first shows the notice and the second adds none.
    ASSERT_EQ(notices.count(), 1);
    // The signal's second argument carries the notice as a map.
    const QVariantMap notice = notices.first().at(1).toMap();
    // Tests run without a translator: texts render as their ids.
    EXPECT_EQ(notice.value(QStringLiteral("title")).toString(), QStringLiteral("preview.audio_unavailable.title"));
    EXPECT_FALSE(notice.value(QStringLiteral("details")).toString().isEmpty()) << "the error code is shown";
}

// A start the engine made on its no-sound device (no output to open) is heard
// by no one: it tells the same notice, once, and lands where the engine said.
TEST_F(StartTransaction, AStartOnTheNoSoundDeviceTellsTheNoticeOnce)
{
    resetAudioUnavailableNotice();
    QSignalSpy notices(&services.uiRequests, &UiRequestService::noticeRequested);
    openChart();
    attach(false, false);
    startFrom(3.0);
    // The unaltered completion is the control: the same start with sound must not raise the
    // notice.
    Completion heard = audio->lastIssued(14);
    deliver(heard);
    EXPECT_TRUE(clock().playing);
    EXPECT_EQ(notices.count(), 0) << "a start that is heard tells nothing";
    coordinator->stop();
    QCoreApplication::processEvents();
    for (int round = 0; round < 2; ++round) {
        startFrom(3.0);
        Completion silent = audio->lastIssued(14);
        // Nothing else marks this completion as silent; ok stays as issued, so this is a
        // successful start.
        silent.silentOutput = true;
        // Unlike a start with the engine unavailable, the second reported here is taken: 3.25
        // instead of the requested 3.0.
        silent.resultSecond = 3.25;
        deliver(silent);
        EXPECT_TRUE(clock().playing);
        EXPECT_DOUBLE_EQ(clock().pausedSecond, 3.25) << "the engine's own second";
        coordinator->stop();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(notices.count(), 1);
    const QVariantMap notice = notices.first().at(1).toMap();
    EXPECT_EQ(notice.value(QStringLiteral("title")).toString(), QStringLiteral("preview.audio_unavailable.title"));
    EXPECT_EQ(notice.value(QStringLiteral("text")).toString(), QStringLiteral("preview.audio_unavailable.message"));
}

TEST_F(StartTransaction, WithACanvasTheCommitWaitsForAPresentedFrame)
{
    openChart();
    attach(true, false);
    startFrom(10.0);
    // The first half delivers audio and then the frame; the second half reverses the order. The
    // clock may run only once both have arrived.
    deliver(audio->lastIssued(14));
    EXPECT_FALSE(clock().playing) << "the audio alone does not start the clock";
    canvas->present();
    QCoreApplication::processEvents();
    EXPECT_TRUE(clock().playing);
    EXPECT_TRUE(canvas->playbackActive);

    // Stops the running playback, so the toggle after it begins a new start that needs its own
    // frame and audio.
    coordinator->togglePlayback();
    EXPECT_FALSE(canvas->playbackActive);
    coordinator->togglePlayback();
    canvas->present();
    QCoreApplication::processEvents();
    EXPECT_FALSE(clock().playing) << "a frame before the audio only marks the canvas";
    // The frame presented earlier still counts for this start, so no further present is needed.
    deliver(audio->lastIssued(14));
    EXPECT_TRUE(clock().playing);
}

TEST_F(StartTransaction, TheStageVideoStartsAtTheCommitOrLateAtTheLiveSecond)
{
    openChart();
    attach(false, true);

    startFrom(6.0);
    const quint64 early = runtime().activeTransaction;
    // The host is asked to prepare as soon as the start is issued, before the audio has answered.
    EXPECT_EQ(host->count(QStringLiteral("preparePlaybackStart 6 %1").arg(early)), 1);
    // Readiness is matched by transaction: a report for early + 5 belongs to no start here and
    // must not disturb the real one.
    host->reportPrepared(6.0, early + 5); // another start's readiness
    host->reportPrepared(6.0, early);
    QCoreApplication::processEvents();
    Completion landed = audio->lastIssued(14);
    // The video must commit at the second where the audio landed, 6.01, not at the requested 6.
    landed.resultSecond = 6.01;
    deliver(landed);
    EXPECT_TRUE(clock().playing);
    EXPECT_FALSE(clock().lateVideoPending);
    EXPECT_EQ(host->calls.filter(QStringLiteral("commitPreparedPlayback")),
        QStringList { QStringLiteral("commitPreparedPlayback 6.01") });

    // The first toggle stops, the second starts again; this time the audio answers before the
    // video is ready.
    coordinator->togglePlayback();
    coordinator->togglePlayback();
    const quint64 late = runtime().activeTransaction;
    deliver(audio->lastIssued(14));
    EXPECT_TRUE(clock().playing);
    EXPECT_TRUE(clock().lateVideoPending);
    // Still the commit of the first start; the second one has none until its video reports ready.
    EXPECT_EQ(host->count(QStringLiteral("commitPreparedPlayback")), 1);
    host->reportPrepared(6.0, late);
    QCoreApplication::processEvents();
    EXPECT_FALSE(clock().lateVideoPending);
    ASSERT_EQ(host->count(QStringLiteral("commitPreparedPlayback")), 2);
    // Everything after the first space is the second: "commitPreparedPlayback 6.02" gives 6.02.
    const double lateSecond
        = host->calls.filter(QStringLiteral("commitPreparedPlayback")).last().section(u' ', 1).toDouble();
    EXPECT_GE(lateSecond, 6.01) << "the late video joins the running clock";
    EXPECT_TRUE(runtime().videoStarted);
}

// A rate change while the audio prepares a start, or while the video of a
// running start is still on its way, starts again at the new rate; what the
// replaced start's audio answers later is stale.
TEST_F(StartTransaction, ARateChangeRedoesAStartThatIsStillUnderWay)
{
    openChart();
    attach(false, true);
    const struct {
        const char* name;
        bool videoLate; // the audio has answered, the video not yet
    } cases[] = { { "starting", false }, { "late video", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round ends playing at rate 1.5, so both are put back before the next start.
        coordinator->stop();
        coordinator->setRate(1.0);
        startFrom(6.0);
        const Completion first = audio->lastIssued(14);
        if (c.videoLate) {
            deliver(first);
            ASSERT_TRUE(clock().lateVideoPending);
        }
        // Read before the rate change as the reference: a start still pending has a standing clock
        // and must restart at exactly this second, while a running clock may have moved past it.
        const double second = clock().position;
        const quint64 replaced = runtime().activeTransaction;
        // Leaves only the calls of the redone start, so the exact list below proves a single
        // prepare at the new rate.
        audio->calls.clear();

        coordinator->setRate(1.5);
        // Again from where the stop left the clock: the start second, or the second the running clock reached.
        const double restart = clock().position;
        if (c.videoLate)
            EXPECT_GE(restart, second);
        else
            EXPECT_DOUBLE_EQ(restart, second);
        EXPECT_EQ(audio->calls.filter(QStringLiteral("preparePreviewPlayback ")),
            QStringList { QStringLiteral("preparePreviewPlayback 1 %1 1.5").arg(restart) });
        EXPECT_TRUE(clock().startPending);
        EXPECT_FALSE(clock().playing);
        // The new id is what makes the first completion stale when it is delivered later.
        EXPECT_NE(runtime().activeTransaction, replaced);
        EXPECT_EQ(
            host->count(QStringLiteral("preparePlaybackStart %1 %2").arg(restart).arg(runtime().activeTransaction)), 1)
            << "the video is prepared for the new start";

        deliver(first);
        EXPECT_FALSE(clock().playing) << "the replaced start's answer is stale";
        deliver(audio->lastIssued(14));
        EXPECT_TRUE(clock().playing);
        EXPECT_DOUBLE_EQ(clock().rate, 1.5);
    }
}

TEST_F(StartTransaction, StopWhileStartingCancelsAndKeepsTheStartSecond)
{
    openChart();
    attach(false, true);
    startFrom(14.0);
    const quint64 txn = runtime().activeTransaction;
    const Completion pending = audio->lastIssued(14);
    // Attaching or seeking may already have reset to 14, so the check below counts from here and
    // expects exactly one more.
    const int resetsBefore = audio->count(QStringLiteral("resetRetainedPreviewPlayback 14"));
    coordinator->stopPlayback(true);
    EXPECT_DOUBLE_EQ(clock().position, 14.0);
    // Zero means that no start is under way, so the late completion below has nothing to match.
    EXPECT_EQ(runtime().activeTransaction, 0u);
    EXPECT_EQ(audio->cancels, 1);
    EXPECT_EQ(host->count(QStringLiteral("cancelPreparedPlayback %1").arg(txn)), 1);
    EXPECT_EQ(audio->count(QStringLiteral("clearClockAnchor")), 1);
    EXPECT_EQ(audio->count(QStringLiteral("resetRetainedPreviewPlayback 14")), resetsBefore + 1);
    EXPECT_GE(host->count(QStringLiteral("pausePlayback")), 1);

    deliver(pending);
    EXPECT_FALSE(clock().playing) << "the cancelled start's completion is stale";
}

TEST_F(StartTransaction, AResumeUsesTheRetainedPlaybackWhenTheRuntimeKeepsOne)
{
    struct Case {
        const char* name;
        qint32 retainedState;
        double retainedSecond;
        bool devicePaused;
        int kind;
    };
    // Kind 18 needs retained state 1 and a retained second equal to the wanted 9.0. State 1 at
    // 4.0, or state 2 at 9.0, gives 19. With state 0, or with the device paused, the start is the
    // ordinary 14 even when the second matches.
    const Case cases[] = {
        { "kept at the second", 1, 9.0, false, 18 },
        { "kept elsewhere", 1, 4.0, false, 19 },
        { "kept, other mode", 2, 9.0, false, 19 },
        { "nothing kept", 0, 9.0, false, 14 },
        { "device was paused", 1, 9.0, true, 14 },
    };
    openChart();
    attach(false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator->seek(9.0);
        audio->retainedState = c.retainedState;
        audio->retainedSecond = c.retainedSecond;
        audio->setDevicePaused(c.devicePaused);
        // Forgets the starts of earlier cases, so the size check below counts this toggle alone.
        audio->issued.clear();
        coordinator->togglePlayback();
        QList<Completion> starts;
        for (const Completion& issued : audio->issued) {
            if (issued.kind != 5) // the first start also prepares the sounds
                starts << issued;
        }
        ASSERT_EQ(starts.size(), 1);
        EXPECT_EQ(starts.first().kind, c.kind);
        deliver(starts.first());
        EXPECT_TRUE(clock().playing);
        // Checked in every case, but it matters in the last: starting must also take the device
        // out of its paused state.
        EXPECT_FALSE(audio->isDevicePaused());
        coordinator->stopPlayback(true);
    }
}

TEST_F(StartTransaction, AStartFromTheTopBeginsEarlyEnoughForTheFirstNotesToFlyIn)
{
    // Leaves end and slide start at -1.0 for notes that have none, such as a tap.
    const auto note = [](const char* kind, double time, double end = -1.0, double slideStart = -1.0) {
        TimelineNoteMarker marker;
        marker.kind = QString::fromLatin1(kind);
        marker.time = time;
        marker.endTime = end;
        marker.slideStartTime = slideStart;
        return marker;
    };
    // Speed 7.5: heads show 66/120 s early, slide tracks 35/120 s, touches 66/120 s.
    const double head = 66.0 / 120.0;
    const double track = 35.0 / 120.0;
    const double touch = 66.0 / 120.0;
    struct Case {
        const char* name;
        QList<TimelineNoteMarker> notes;
        double second;
        double expected;
    };
    // A tap at 0.5 s with a 0.55 s head needs a start at -0.05. Of a tap at 2.0 (1.45) and a touch
    // at 0.1 (-0.45) the earlier wins. A tap at 5.0 would give 4.45, but the result never lies
    // after the asked second, so it stays 0. A hold begun at -1.0 and ending at 0.5 still counts,
    // giving -1.55; a finished tap does not. From 0.25 there is no lead-in at all.
    const Case cases[] = {
        { "tap", { note("tap", 0.5) }, 0.0, 0.5 - head },
        { "tap already past", { note("tap", -0.2) }, 0.0, 0.0 },
        { "hold still held", { note("hold", -1.0, 0.5) }, 0.0, -1.0 - head },
        { "slide head and track", { note("slide", 0.4, 1.5, 0.6) }, 0.0, 0.4 - head },
        { "slide moving past its head", { note("Slide", -0.5, 1.5, -0.2) }, 0.0, -0.5 - track },
        { "touch", { note("touch", 0.3) }, 0.0, 0.3 - touch },
        { "touch hold", { note("touch_hold", -0.4, 0.2) }, 0.0, -0.4 - touch },
        { "earliest of several", { note("tap", 2.0), note("touch", 0.1) }, 0.0, 0.1 - touch },
        { "late notes only", { note("tap", 5.0) }, 0.0, 0.0 },
        { "not from the top", { note("tap", 0.5) }, 0.25, 0.25 },
        { "no notes", {}, 0.0, 0.0 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(startLeadInSecond(c.notes, c.second, 7.5, 7.5), c.expected, 1e-9) << c.name;
}

TEST_F(StartTransaction, OnlyAPlainStartFromTheTopTakesTheLeadIn)
{
    // A single tap right at the top, with &first=0, so there is no time before it in which it
    // could fly in.
    openChart(QStringLiteral("&title=Early\n&wholebpm=60\n&first=0\n&inote_5=(60){4}1,E\n"));
    attach(false, false);
    coordinator->seek(0.0);
    // The first argument tells a plain start (false) from a resume (true); the second is the same,
    // so only that flag can change the position.
    ASSERT_TRUE(coordinator->startPlayback(false, 0.0));
    EXPECT_LT(clock().position, 0.0) << "a tap at 0 s needs the preview to start before the music";
    EXPECT_DOUBLE_EQ(runtime().requestedStartSecond, 0.0) << "stop returns to 0, not to the lead-in";
    // Without this the second start would meet a transport that is already starting or playing.
    coordinator->stopPlayback(true);
    coordinator->seek(0.0);
    ASSERT_TRUE(coordinator->startPlayback(true, 0.0));
    EXPECT_DOUBLE_EQ(clock().position, 0.0) << "a resume never takes the lead-in";
}

} // namespace
