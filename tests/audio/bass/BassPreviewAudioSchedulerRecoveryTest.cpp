#include "OfflineBackend.h"

#include <QMutexLocker>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using namespace vorlane::test::offline_backend;

QString joined(const QStringList& lines)
{
    return lines.join(u'\n');
}

// A sync whose callback never comes is taken over by the watchdog once the
// mixer is 20 ms past it: up to 150 ms late its group still plays, later it
// is skipped; either way the next group is armed and sounds on its own frame.
// The cases lie on both sides of both bounds.
TEST_F(OfflineBackend, TheWatchdogTakesOverAMissedSyncOnlyOnceTheMixerIsTwentyMillisecondsPastIt)
{
    const struct {
        double late;
        bool plays;
    } cases[] = { { 0.021, true }, { 0.1, true }, { 0.149, true }, { 0.151, false }, { 0.3, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.late);
        AudioLogTail log;
        load(std::vector<float>(kRate * 10, 0.0f));
        backend->configureTimeline({ tap(1.5), tap(2.5) }, 1.0, {});
        start(1.0, false, 1.0);
        const double first = backend->schedule().time(0);
        const double second = backend->schedule().time(1);
        const std::uint32_t sync = backend->armedSync();
        ASSERT_NE(sync, 0u);
        ASSERT_TRUE(BASS_ChannelRemoveSync(backend->masterMixer(), sync)) << "its callback never comes";

        EXPECT_TRUE(onsets(render(first - 1.0 + 0.019)).empty());
        backend->syncChartSecond(first + 0.019);
        EXPECT_TRUE(log.lines(u"reason=missed_sync"_s).isEmpty()) << "19 ms past its position is not missed yet";
        EXPECT_EQ(backend->armedSync(), sync);

        render(c.late - 0.019);
        backend->syncChartSecond(first + c.late);
        const QStringList recovered = log.lines(u"bass_sfx_scheduler action=recover reason=missed_sync "_s);
        ASSERT_EQ(recovered.size(), 1) << joined(log.lines(u"bass_sfx"_s)).toStdString();
        EXPECT_EQ(field(recovered.first(), u"group_idx"_s), u"0"_s);
        EXPECT_NEAR(field(recovered.first(), u"late_ms"_s).toDouble(), c.late * 1000.0, 0.5);
        EXPECT_EQ(field(recovered.first(), u"rearmed"_s), u"1"_s);
        if (c.plays) {
            const QStringList trigger = log.lines(u"bass_sfx_mixer_trigger group_idx=0 "_s);
            ASSERT_EQ(trigger.size(), 1);
            EXPECT_EQ(field(trigger.first(), u"inline"_s), u"1"_s);
            EXPECT_EQ(field(trigger.first(), u"source"_s), u"watchdog"_s);
        } else {
            const QStringList skip
                = log.lines(u"bass_sfx_scheduler action=skip reason=sync_dead_on_arm group_idx=0 "_s);
            ASSERT_EQ(skip.size(), 1);
            EXPECT_EQ(field(skip.first(), u"source"_s), u"watchdog"_s);
            EXPECT_TRUE(log.lines(u"bass_sfx_mixer_trigger group_idx=0 "_s).isEmpty());
        }

        const std::vector<int> heard = onsets(render(second - first - c.late + 0.1));
        std::vector<int> expected;
        if (c.plays)
            expected.push_back(0);
        expected.push_back(int(std::llround((second - first - c.late) * kRate)));
        ASSERT_EQ(heard.size(), expected.size());
        for (size_t i = 0; i < heard.size(); ++i)
            EXPECT_NEAR(heard[i], expected[i], 1) << "hit " << i;
        backend.reset();
    }
}

// Nine groups inside the output lead of the anchor second are all found
// passed when arming: eight play in the anchor pass and nothing is armed, and
// the next watchdog pass arms the ninth. The mixer has decoded its buffer
// ahead of what was rendered, so the ninth lies that much and the rendered
// time behind: up to 150 ms it plays, beyond it is skipped. The cases lie on
// both sides of the bound.
TEST_F(OfflineBackend, NineGroupsInsideTheOutputLeadPlayEightAtTheAnchorAndTheWatchdogArmsTheNinth)
{
    const struct {
        const char* bufferMs;
        double waited;
        double late;
        bool plays;
    } cases[] = { { "200", 0.0, 0.0, true }, { "100", 0.045, 0.145, true }, { "100", 0.055, 0.155, false },
        { "200", 0.3, 0.5, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.late);
        ScopedEnv buffer("VORLANE_BASS_MASTER_BUFFER_MS", QByteArray(c.bufferMs));
        AudioLogTail log;
        load(std::vector<float>(kRate * 10, 0.0f));
        ASSERT_NEAR(backend->masterBufferSeconds(), QByteArray(c.bufferMs).toDouble() / 1000.0, 1e-6);
        QList<TimelineNoteMarker> taps;
        for (int k = 1; k <= 9; ++k)
            taps.append(tap(1.0 + F + 0.005 * k));
        backend->configureTimeline(taps, 1.0, {});
        ASSERT_EQ(backend->schedule().size(), 9);
        start(1.0, false, 1.0);

        const QStringList anchor = log.lines(u"bass_sfx_scheduler action=anchor "_s);
        ASSERT_EQ(anchor.size(), 1);
        EXPECT_EQ(field(anchor.first(), u"inline"_s), u"8"_s);
        EXPECT_EQ(field(anchor.first(), u"skipped"_s), u"0"_s);
        EXPECT_EQ(field(anchor.first(), u"armed_action"_s), u"none"_s);
        EXPECT_EQ(backend->armedSync(), 0u);
        EXPECT_EQ(backend->nextGroupIndex(), 8);

        if (c.waited > 0.0)
            render(c.waited);
        backend->drainSchedulerEvents(1.0 + c.waited);
        const QStringList recovered = log.lines(u"bass_sfx_scheduler action=recover reason=nothing_armed "_s);
        ASSERT_EQ(recovered.size(), 1) << joined(log.lines(u"bass_sfx"_s)).toStdString();
        EXPECT_EQ(field(recovered.first(), u"inline"_s), c.plays ? u"1"_s : u"0"_s);
        EXPECT_EQ(field(recovered.first(), u"skipped"_s), c.plays ? u"0"_s : u"1"_s);
        EXPECT_EQ(field(recovered.first(), u"rearmed"_s), u"0"_s);
        EXPECT_EQ(backend->nextGroupIndex(), 9);
        const QStringList played = log.lines(u"bass_sfx_mixer_trigger group_idx=8 "_s);
        const QStringList skips = log.lines(u"bass_sfx_scheduler action=skip reason=sync_dead_on_arm "_s);
        ASSERT_EQ(played.size(), c.plays ? 1 : 0);
        ASSERT_EQ(skips.size(), c.plays ? 0 : 1);
        if (c.plays)
            EXPECT_NEAR(field(played.first(), u"late_us"_s).toDouble(), c.late * 1e6, 1.0);
        else
            EXPECT_NEAR(field(skips.first(), u"late_ms"_s).toDouble(), c.late * 1000.0, 0.05);
        backend->drainSchedulerEvents(1.0 + c.waited);
        EXPECT_EQ(log.lines(u"reason=nothing_armed"_s).size(), 1) << "with nothing left nothing is armed again";
        backend.reset();
    }
}

// A sync that fired while the worker held the scheduler and is serviced more
// than 150 ms later skips its group, yet still starts the track it carried;
// serviced within 150 ms it plays its group as well. The cases lie on both
// sides of the bound.
TEST_F(OfflineBackend, ADeferredSyncServicedTooLateSkipsItsGroupButStillStartsThePendingTrack)
{
    const struct {
        double late;
        bool skipped;
    } cases[] = { { 0.149, false }, { 0.151, true }, { 0.3, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.late);
        AudioLogTail log;
        load(std::vector<float>(kRate * 10, 0.5f)); // normalised to 1.0
        backend->setBackgroundTrackOffset(-1.0); // the track begins at chart second 1.0, with the first group
        backend->configureTimeline({ tap(1.0 + F), tap(2.0 + F) }, 1.0, {});
        start(0.5, false, 1.0);
        EXPECT_EQ(field(log.lines(u"bass_sfx_scheduler action=anchor "_s).last(), u"armed_action"_s),
            u"sfx_group_and_start_pending_bgm"_s);
        {
            QMutexLocker held(&backend->schedulerMutex());
            render(0.5 + c.late); // fires at 1.0 and is serviced c.late later
        }
        EXPECT_FALSE(backend->isBackgroundTrackPlaying());
        backend->drainSchedulerEvents(1.0 + c.late);
        ASSERT_EQ(log.lines(u"bass_sfx_mixer_deferred reason=scheduler_busy "_s).size(), 1);
        const QStringList recovered = log.lines(u"bass_sfx_scheduler action=recover reason=deferred_sync_late "_s);
        if (c.skipped) {
            ASSERT_EQ(recovered.size(), 1) << joined(log.lines(u"bass_sfx"_s)).toStdString();
            EXPECT_EQ(field(recovered.first(), u"group_idx"_s), u"0"_s);
            EXPECT_NEAR(field(recovered.first(), u"late_ms"_s).toDouble(), c.late * 1000.0, 0.5);
            EXPECT_EQ(field(recovered.first(), u"rearmed"_s), u"1"_s);
        } else {
            EXPECT_TRUE(recovered.isEmpty()) << joined(recovered).toStdString();
        }
        EXPECT_TRUE(backend->isBackgroundTrackPlaying()) << "a pending track start is never skipped";
        EXPECT_EQ(backend->nextGroupIndex(), 1);

        const std::vector<float> out = render(1.0);
        EXPECT_NEAR(meanLevel(out, 0, 4800), 1.0, 0.05) << "the normalised track sounds at once";
        if (c.skipped)
            EXPECT_LT(std::abs(out[0]), 1.2f) << "and the skipped group does not";
        else
            EXPECT_GT(std::abs(out[0]), 1.2f) << "and so does the group, at once";
        EXPECT_GT(std::abs(out[size_t(std::llround((1.0 - c.late) * kRate)) * 2]), 1.2f)
            << "the next group plays on its frame";
        backend.reset();
    }
}

// Three watchdog passes in a row with the scheduler clock more than a second
// from the reference second move the cursor there and anchor again; a pass in
// between that agrees starts the count over.
TEST_F(OfflineBackend, OnlyThreeDivergingPassesInARowReanchorTheSchedulerAtTheReferenceSecond)
{
    AudioLogTail log;
    load(std::vector<float>(kRate * 10, 0.0f));
    backend->configureTimeline({ tap(5.0 + F) }, 1.0, {});
    start(1.0, false, 1.0);
    render(0.1);
    for (double reference : { 3.0, 3.0, 1.1, 3.0, 3.0 })
        backend->syncChartSecond(reference);
    EXPECT_TRUE(log.lines(u"reason=clock_divergence"_s).isEmpty());
    backend->syncChartSecond(3.0);
    const QStringList recovered = log.lines(u"bass_sfx_scheduler action=recover reason=clock_divergence "_s);
    ASSERT_EQ(recovered.size(), 1);
    EXPECT_EQ(field(recovered.first(), u"sched_chart"_s), u"1.100000"_s);
    EXPECT_EQ(field(recovered.first(), u"ref_chart"_s), u"3.000000"_s);
    EXPECT_EQ(field(recovered.first(), u"delta_ms"_s), u"-1900.0"_s);
    EXPECT_EQ(field(log.lines(u"bass_sfx_scheduler action=anchor "_s).last(), u"chart_second"_s), u"3.000000"_s);

    const std::vector<int> heard = onsets(render(2.2));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0], 2.0 * kRate, 1) << "the hit at 5.0 now sounds two seconds on, as the reference says";
    backend->syncChartSecond(3.0);
    EXPECT_EQ(log.lines(u"reason=clock_divergence"_s).size(), 1) << "the streak started over";
}

// When no sync can be set the scheduler steps aside: the worker plays the due
// groups by chart time and starts the pending track by chart time, and only
// then; while the scheduler holds its anchor neither happens by chart time.
TEST_F(OfflineBackend, WithoutASyncTheChartClockPlaysTheHitsAndStartsThePendingTrack)
{
    std::vector<float> track(kRate * 10, 0.0f);
    track[0] = 0.5f; // a click at the track's first frame
    for (bool syncsFull : { false, true }) {
        SCOPED_TRACE(syncsFull);
        AudioLogTail log;
        load(track);
        backend->setBackgroundTrackOffset(-2.0); // the track begins at chart second 2
        backend->configureTimeline({ tap(1.5 + F) }, 1.0, {});
        std::optional<FullSyncTable> filler;
        if (syncsFull) {
            filler.emplace(backend->masterMixer());
            ASSERT_TRUE(filler->full());
        }
        start(1.0, false, 1.0);
        EXPECT_EQ(backend->schedulerActive(), !syncsFull);
        const QStringList deactivated = log.lines(u"bass_sfx_scheduler action=deactivated reason=set_sync_failed "_s);
        if (syncsFull) {
            ASSERT_EQ(deactivated.size(), 1);
            EXPECT_EQ(field(deactivated.first(), u"bass_err"_s), QString::number(kErrorNoRoom));
            EXPECT_EQ(field(deactivated.first(), u"target_chart_second"_s), u"1.500000"_s);
        } else {
            EXPECT_TRUE(deactivated.isEmpty());
        }

        // Chart time runs ahead of the mixer here: only the chart clock acts on it.
        backend->drainSchedulerEvents(1.6);
        const QStringList drained = log.lines(u"bass_sfx_drain "_s);
        EXPECT_EQ(drained.size(), syncsFull ? 1 : 0);
        if (syncsFull) {
            EXPECT_TRUE(
                drained.first().startsWith(u"bass_sfx_drain at_chart=1.600000 drained=1 first_idx=0 last_idx=0 "_s))
                << drained.first().toStdString();
        }
        EXPECT_EQ(onsets(render(0.05)).size(), syncsFull ? 1u : 0u);
        backend->drainSchedulerEvents(2.5);
        EXPECT_FALSE(backend->isBackgroundTrackPlaying()) << "the drain never starts the track";
        backend->syncChartSecond(1.99999);
        EXPECT_FALSE(backend->isBackgroundTrackPlaying());
        backend->syncChartSecond(2.0000005);
        EXPECT_EQ(backend->isBackgroundTrackPlaying(), syncsFull);
        if (syncsFull) {
            const std::vector<int> heard = onsets(render(0.05));
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_EQ(heard[0], 0) << "the track's first frame follows at once";
        }
        backend->stopAll();
        filler.reset();
        backend.reset();
    }
}

// The mixing thread's records wait in a ring of 255 for the worker: what does
// not fit is counted and reported once, while every hit still sounds.
TEST_F(OfflineBackend, AFullEventRingLosesTheSurplusRecordsAndReportsTheirCountOnce)
{
    AudioLogTail log;
    load(std::vector<float>(kRate * 10, 0.0f));
    QList<TimelineNoteMarker> taps;
    for (int k = 0; k < 300; ++k)
        taps.append(tap(1.0 + F + 0.01 * k));
    backend->configureTimeline(taps, 1.0, {});
    ASSERT_EQ(backend->schedule().size(), 300);
    start(0.9, false, 1.0);
    EXPECT_EQ(onsets(render(3.2)).size(), 300u) << "every hit sounds without the worker";
    backend->drainSchedulerEvents(4.1);
    EXPECT_EQ(log.lines(u"bass_sfx_mixer_trigger "_s).size(), 255);
    const QStringList dropped = log.lines(u"bass_sfx_mixer_diag_drop "_s);
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped.first(), u"bass_sfx_mixer_diag_drop count=45"_s);
    backend->drainSchedulerEvents(4.1);
    EXPECT_EQ(log.lines(u"bass_sfx_mixer_diag_drop "_s).size(), 1);
}

} // namespace
