/*
 * Drives a preview backend through track transport, paused seeks and resets, cancellation,
 * audition, shutdown and failed engine starts, and checks each result by the sound rendered and
 * the log lines written. Most tests load a track, set notes, start, render a stretch of seconds
 * and compare the onsets found with positions worked out from chart seconds. Rendering is what
 * moves the sound on, so an expected onset counts from the start of the block just rendered, not
 * from the start of playback. The last tests bring up an engine of their own, since there the
 * start itself is what is examined.
 */
#include "OfflineBackend.h"

#include "audio/bass/BassDeviceLease.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

namespace {

using namespace vorlane::test::offline_backend;
using vorlane::audio_decode::bassDeviceSlotHolders;

QString s6(double value)
{
    return QString::number(value, 'f', 6);
}

// A silent track of `seconds` with a click of 0.5 at each of the track seconds.
std::vector<float> clickTrack(double seconds, std::initializer_list<double> clicks)
{
    // One channel, so an index is a frame number. A click must lie before `seconds`: the index is
    // not checked, and a click right at the end would write past the vector.
    std::vector<float> track(size_t(seconds * kRate), 0.0f);
    for (double at : clicks)
        track[size_t(std::llround(at * kRate))] = 0.5f;
    // Rounding rather than cutting off keeps a click on its frame when the product of second and
    // rate comes out a hair below a whole number.
    return track;
}

// The track's own transport: a seek leaves it paused at its new place, a start
// plays it from there, and a pause silences only the track while the hit
// sounds go on.
TEST_F(OfflineBackend, SeekStartAndPauseMoveOnlyTheTrackWhileTheHitsGoOn)
{
    load(clickTrack(8.0, { 3.5, 4.0 }));
    start(1.0, false, 1.0);
    ASSERT_TRUE(backend->isBackgroundTrackPlaying());

    backend->seekBackgroundTrack(3.0);
    EXPECT_FALSE(backend->isBackgroundTrackPlaying());
    // A track that is not playing has no chart second to report; callers get a NaN, which has to
    // be tested with isnan because it compares unequal even to itself.
    EXPECT_TRUE(std::isnan(backend->backgroundTrackChartSecond()));
    EXPECT_TRUE(onsets(render(1.0)).empty()) << "the seek left the track paused at 3.0";

    backend->startBackgroundTrack(3.0);
    EXPECT_TRUE(backend->isBackgroundTrackPlaying());
    std::vector<int> heard = onsets(render(0.6));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0], 0.5 * kRate, 1) << "the click at track second 3.5";
    EXPECT_NEAR(backend->backgroundTrackChartSecond(), 3.6, 1e-3);

    backend->pauseBackgroundTrack();
    EXPECT_FALSE(backend->isBackgroundTrackPlaying());
    // The clock stands at 3.6 after 0.6 s rendered from 3.0. The hit at 3.8 is therefore due 0.2 s
    // into the next block, and the track's click at 4.0 would show up at 0.4 s if the pause had
    // not silenced it.
    backend->configureTimeline({ tap(3.8 + F) }, 1.0, {});
    heard = onsets(render(0.6));
    ASSERT_EQ(heard.size(), 1u) << "the hit at 3.8, not the track's click at 4.0";
    EXPECT_NEAR(heard[0], 0.2 * kRate, 1);
}

// A device change stops every hit-sound voice, counting each registered name,
// and leaves the track alone.
TEST_F(OfflineBackend, StoppingTheHitSoundsForADeviceChangeLeavesTheTrackPlaying)
{
    // A full second of constant 0.3 replaces the answer sound, so its voice is still sounding when
    // the stop comes and its share of the level can be read off. It is written before the load,
    // which reads the effects.
    ASSERT_TRUE(writeFile(
        dir.filePath(u"sfx/answer.wav"_s), vorlane::test::pcm16WaveBytes(std::vector<float>(kRate, 0.3f), 1, kRate)));
    AudioLogTail log;
    load(std::vector<float>(kRate * 4, 0.5f)); // normalised to 1.0
    start(0.0, false, 1.0);
    render(0.1);
    ASSERT_TRUE(backend->audition(u"answer"_s, 1.0));
    // The normalised track gives 1.0 and the answer 0.3, together 1.3. Measuring from 480 on
    // leaves out the beginning of the block, so a transition there does not disturb the mean.
    EXPECT_NEAR(meanLevel(render(0.1), 480, 4800), 1.3, 0.02) << "track and held answer together";

    backend->stopSfxVoices();
    const std::vector<float> after = render(0.1);
    EXPECT_NEAR(meanLevel(after, 480, 4800), 1.0, 0.02) << "the answer stopped, the track did not";
    EXPECT_TRUE(backend->isBackgroundTrackPlaying());
    // The expected number comes from asking the backend for each name in turn. Two names that
    // share one sample add two, which is how the log line counts them.
    int registered = 0;
    for (qint32 i = 0; i < kEventSfxKeyCount; ++i)
        registered += backend->sampleForKey(QString(eventSfxKeyName(i))) != nullptr ? 1 : 0;
    for (const QString& key : { u"clock"_s, u"track_start"_s })
        registered += backend->sampleForKey(key) != nullptr ? 1 : 0;
    ASSERT_GE(registered, 12) << "the aliases break_touch and break_slide count on their own";
    EXPECT_EQ(log.lines(u"bass_sfx_voices "_s),
        QStringList { u"bass_sfx_voices op=stop reason=audio_device_change stopped=%1"_s.arg(registered) });
}

// The same chart path with an untouched track loads nothing again; a track
// rewritten in place (same size, new time) is loaded afresh.
TEST_F(OfflineBackend, AnUnchangedChartPathLoadsNothingAndATouchedTrackLoadsAgain)
{
    AudioLogTail log;
    load(clickTrack(2.0, { 1.0 }));
    EXPECT_DOUBLE_EQ(backend->trackGain(), 2.0);
    const QString loads = u"bass_init op=initialize_assets "_s;
    // Taken after the first load, so the comparisons below see just the loads caused by the later
    // path changes.
    const qsizetype before = log.lines(loads).size();
    const QString chart = dir.filePath(u"chart/maidata.txt"_s);
    backend->setChartPath(chart);
    backend->setChartPath(dir.filePath(u"chart/./maidata.txt"_s)); // the same path once cleaned
    EXPECT_EQ(log.lines(loads).size(), before);

    // The same length with a quieter click keeps the file size equal, which leaves the
    // modification time as the sign of change. The gain tells which version was loaded: a peak of
    // 0.5 gives 2.0, a peak of 0.25 gives 4.0.
    std::vector<float> quieter = clickTrack(2.0, { 1.0 });
    quieter[size_t(kRate)] = 0.25f;
    ASSERT_TRUE(writeFile(trackPath(), vorlane::test::floatWaveBytes(quieter, 1, kRate)));
    QFile file(trackPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The time is pushed a minute ahead because a rewrite right after the first load could
    // otherwise carry a time too close to the old one to tell apart. Qt needs the file open to set
    // it.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    backend->setChartPath(chart);
    EXPECT_EQ(log.lines(loads).size(), before + 1);
    EXPECT_DOUBLE_EQ(backend->trackGain(), 4.0) << "the rewritten track is the one loaded";
}

// An empty file is not treated like a missing one: it gets a log line of its own with the kind and
// the path, and the effects are loaded regardless.
TEST_F(OfflineBackend, AnEmptyTrackFileIsReportedAndLoadsNoTrackWhileTheEffectsLoad)
{
    AudioLogTail log;
    ASSERT_TRUE(writeFile(trackPath(), QByteArray()));
    load(std::nullopt);
    EXPECT_FALSE(backend->hasBackgroundTrack());
    EXPECT_NE(backend->sampleForKey(u"answer"_s), nullptr);
    const QStringList empty = log.lines(u"bass_sample_empty "_s);
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(field(empty.first(), u"kind"_s), u"bgm"_s);
    EXPECT_TRUE(field(empty.first(), u"path"_s).endsWith(u"/chart/track.wav"_s)) << empty.first().toStdString();
}

// A paused seek that brings the same timeline reuses the pause when the track
// stands within 2 ms of the second and repositions it otherwise; a forced one,
// another marker count or another rate rebuilds the timeline and anchors.
TEST_F(OfflineBackend, APausedSeekWithAnUnchangedTimelineReusesThePauseAndAnyChangeRebuildsAndAnchors)
{
    AudioLogTail on;
    load(std::vector<float>(kRate * 10, 0.0f));
    const QList<TimelineNoteMarker> two { tap(2.0), tap(3.0) };
    const QList<TimelineNoteMarker> three { tap(2.0), tap(3.0), tap(4.0) };
    // The three ways a paused seek can end, from least to most work: keep the pause as it is, move
    // the paused track, or rebuild the timeline and anchor the transport again.
    enum Outcome { Reuse, Reposition, Anchor };
    const struct {
        const char* name;
        const QList<TimelineNoteMarker>* notes;
        bool force;
        double second;
        double rate;
        Outcome outcome;
    } cases[] = {
        { "1.5 ms away", &two, false, 1.0015, 1.0, Reuse },
        { "a rate that is no number counts as unchanged", &two, false, 1.0, std::nan(""), Reuse },
        { "3 ms away", &two, false, 1.003, 1.0, Reposition },
        { "forced", &two, true, 1.0, 1.0, Anchor },
        { "another marker count", &three, false, 1.0, 1.0, Anchor },
        { "another rate", &two, false, 1.0, 1.5, Anchor },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The forced call puts each case at the same start, paused at 1.0 with two markers and
        // rate 1.0, whatever the case before left behind. The distances in the table count from
        // there: 1.0015 is 1.5 ms away and inside the 2 ms bound, 1.003 is 3 ms away and outside
        // it.
        backend->applyPausedPreviewState(two, true, 1.0, 1.0, {});
        ASSERT_EQ(backend->pausedTransportMode(), 2);
        // Opened after the preparing call, which is forced and so rebuilds and anchors itself; its
        // lines would otherwise be counted as the case's own.
        const vorlane::test::LogTail log(vorlane::logging::LogChannel::Audio);
        backend->applyPausedPreviewState(*c.notes, c.force, c.second, c.rate, {});
        const qsizetype rebuilt = log.lines(u"op=rebuild_timeline "_s).size();
        const QStringList reused = log.lines(u"bass_transport op=retained_reset action=reuse "_s);
        const QStringList repositioned = log.lines(u"op=retained_reset reason=apply_paused_state action=reposition "_s);
        const QStringList anchored = log.lines(u"bass_init op=anchor_transport reason=apply_paused_state "_s);
        EXPECT_EQ(rebuilt, c.outcome == Anchor ? 1 : 0);
        EXPECT_EQ(reused.size(), c.outcome == Reuse ? 1 : 0);
        EXPECT_EQ(repositioned.size(), c.outcome == Reposition ? 1 : 0);
        EXPECT_EQ(anchored.size(), c.outcome == Anchor ? 1 : 0);
        if (c.outcome == Reuse) {
            EXPECT_EQ(reused.first(),
                u"bass_transport op=retained_reset action=reuse mode=paused_anchored second=%1"_s.arg(s6(c.second)));
        }
        // Even a reused pause takes over the requested second exactly: after the first case the
        // clock reads 1.0015, not the 1.0 at which it was paused.
        EXPECT_DOUBLE_EQ(backend->currentChartSecond(), c.second);
        EXPECT_EQ(backend->pausedTransportMode(), 2);
        EXPECT_EQ(backend->schedule().size(), c.notes->size());
    }
}

// The track's file vanishing during playback is told once per load; the track
// plays on from memory, and a reload allows the report again.
TEST_F(OfflineBackend, ATrackDeletedDuringPlaybackIsReportedOncePerLoadAndPlaysOn)
{
    AudioLogTail log;
    const std::vector<float> track(kRate * 10, 0.5f); // normalised to 1.0
    load(track);
    // The log tail outlives the rounds, so the count of reports adds up: one after the first
    // round, two after the second. Two advances in a round with one new report show that the later
    // advance stays quiet.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        start(0.5, false, 1.0);
        render(0.2);
        ASSERT_TRUE(QFile::remove(trackPath()));
        backend->advanceToChartSecond(0.7);
        backend->advanceToChartSecond(0.8);
        const QStringList missing = log.lines(u"bgm_disk_missing_after_load "_s);
        ASSERT_EQ(missing.size(), round);
        EXPECT_TRUE(field(missing.last(), u"path"_s).endsWith(u"/chart/track.wav"_s));
        EXPECT_EQ(backend->backgroundTrackState(), 2);
        EXPECT_NEAR(meanLevel(render(0.1), 0, 4800), 1.0, 0.02) << "still playing what was loaded";
        EXPECT_EQ(backend->pausePreviewPlaybackTransaction().trackState, 2);

        // The file has to be back before the reload, which reads the track from disk again. The
        // state then falls from 2, playing, to 1, which lets the next round start from a freshly
        // loaded track.
        ASSERT_TRUE(writeFile(trackPath(), vorlane::test::floatWaveBytes(track, 1, kRate)));
        backend->reloadAssets(levels);
        EXPECT_EQ(backend->backgroundTrackState(), 1);
    }
}

// A reset moves a retained pause to a new second, staying paused; an
// invalidated pause is anchored afresh, taking the changed offset.
TEST_F(OfflineBackend, AResetRepositionsARetainedPauseAndAnchorsAnInvalidatedOne)
{
    AudioLogTail on;
    load(clickTrack(10.0, { 3.5 }));
    backend->configureTimeline({ tap(3.2 + F) }, 1.0, {});
    start(1.0, false, 1.0);
    render(0.2);
    ASSERT_NEAR(backend->pausePreviewPlaybackTransaction().second, 1.2, 1e-6);
    // The modes pair with the names in the log lines: 0 is none, 1 paused_exact, 2 paused_anchored
    // and 3 invalidated. A pause out of running playback gives 1; a reset or a paused seek leaves
    // 2.
    ASSERT_EQ(backend->pausedTransportMode(), 1);

    const struct {
        const char* name;
        double offset;
        double target;
        const char* line;
        // The hit lies at 3.2 and the click at track second 3.5. From 3.0 they come after 0.2 and
        // 0.5 s. With an offset of 0.5 the click moves to chart second 3.0 and sounds at once,
        // while the hit keeps its 0.2 s. The order of the cases matters, as the first needs the
        // exact pause made above.
        std::vector<double> heard; // seconds after the resume
    } cases[] = {
        { "within 2 ms", 0.0, 1.2005, "mode=paused_exact action=keep_paused target=1.200500 same_second=1",
            { 1.9995, 2.2995 } },
        { "another second", 0.0, 3.0, "mode=paused_anchored action=reposition_paused target=3.000000 same_second=0",
            { 0.2, 0.5 } },
        { "invalidated by an offset change", 0.5, 3.0,
            "mode=invalidated action=anchor_paused target=3.000000 same_second=0", { 0.0, 0.2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the offset it already has does not invalidate a pause: the first case passes 0.0
        // and still expects mode=paused_exact.
        backend->setBackgroundTrackOffset(c.offset);
        const vorlane::test::LogTail log(vorlane::logging::LogChannel::Audio);
        backend->resetRetainedPreviewPlaybackTransaction(c.target);
        EXPECT_EQ(log.lines(u"bass_transport op=retained_reset mode="_s),
            QStringList { u"bass_transport op=retained_reset "_s + QLatin1StringView(c.line) });
        EXPECT_EQ(backend->pausedTransportMode(), 2);
        EXPECT_DOUBLE_EQ(backend->currentChartSecond(), c.target);
        EXPECT_TRUE(onsets(render(0.3)).empty()) << "a reset stays paused";
        EXPECT_EQ(log.lines(u"op=transport_ready reason=retained_reset_anchor"_s).size(), c.offset != 0.0 ? 1 : 0);

        EXPECT_DOUBLE_EQ(backend->resumeRetainedPreviewPlaybackTransaction(), c.target);
        // Onsets are measured from the requested second, also where the pause was kept: from
        // 1.2005 the hit at 3.2 comes after 1.9995 s, and the half millisecond against 1.2 is more
        // than the one frame allowed.
        const std::vector<int> heard = onsets(render(c.heard.back() + 0.1));
        ASSERT_EQ(heard.size(), c.heard.size());
        for (size_t i = 0; i < heard.size(); ++i)
            EXPECT_NEAR(heard[i], c.heard[i] * kRate, 1) << "onset " << i;
        backend->pausePreviewPlaybackTransaction();
        // Puts the pause back at 1.2 for the next case. After the last case the offset returns to
        // 0.0, which invalidates the pause once more, so a second reset is needed to anchor it
        // with the restored offset.
        backend->resetRetainedPreviewPlaybackTransaction(1.2);
        backend->setBackgroundTrackOffset(0.0);
        backend->resetRetainedPreviewPlaybackTransaction(1.2);
    }
}

// A seek while playing, and one from a pause that an offset change
// invalidated, anchor the transport afresh at the target: the first plays on
// from there at once, the second stays silent until the resume starts there.
TEST_F(OfflineBackend, ASeekWhilePlayingOrFromAnInvalidatedPauseAnchorsAtTheTarget)
{
    AudioLogTail on;
    load(clickTrack(10.0, { 3.7 }));
    backend->configureTimeline({ tap(1.3 + F), tap(3.4 + F) }, 1.0, {});
    start(1.0, false, 1.0);
    render(0.2);
    ASSERT_EQ(backend->pausedTransportMode(), 0);

    const struct {
        const char* name;
        double offset;
        bool play;
        const char* line;
        // Seen from 3.0 the hit at 3.4 comes after 0.4 s and the click at 3.7 after 0.7 s. With
        // the offset of 0.5 the click falls on 3.2 and so comes first, after 0.2 s. The second
        // case pauses the playback that the first leaves running.
        std::vector<double> heard; // seconds after the seek, or after the resume when paused
    } cases[] = {
        { "playing", 0.0, true, "mode=none action=anchor_and_resume target=3.000000 continue=1 same_second=0",
            { 0.4, 0.7 } },
        { "invalidated by an offset change", 0.5, false,
            "mode=invalidated action=anchor_paused target=3.000000 continue=0 same_second=0", { 0.2, 0.4 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.play) {
            backend->pausePreviewPlaybackTransaction();
            backend->setBackgroundTrackOffset(c.offset);
            ASSERT_EQ(backend->pausedTransportMode(), 3);
        }
        const vorlane::test::LogTail log(vorlane::logging::LogChannel::Audio);
        EXPECT_DOUBLE_EQ(backend->seekRetainedPreviewPlaybackTransaction(3.0, c.play), 3.0);
        EXPECT_EQ(log.lines(u"bass_transport op=retained_seek "_s),
            QStringList { u"bass_transport op=retained_seek "_s + QLatin1StringView(c.line) });
        if (!c.play) {
            EXPECT_EQ(backend->pausedTransportMode(), 2);
            EXPECT_FALSE(backend->isBackgroundTrackPlaying());
            // The 0.8 s rendered here would contain both sounds, due at 0.2 and 0.4 s, had the
            // transport been running.
            EXPECT_TRUE(onsets(render(0.8)).empty()) << "paused at the target";
            EXPECT_DOUBLE_EQ(backend->resumeRetainedPreviewPlaybackTransaction(), 3.0);
        }
        EXPECT_EQ(backend->pausedTransportMode(), 0);
        EXPECT_TRUE(backend->isBackgroundTrackPlaying());
        const std::vector<int> heard = onsets(render(c.heard.back() + 0.1));
        ASSERT_EQ(heard.size(), c.heard.size()) << "the hit at 1.3 lies behind the target";
        for (size_t i = 0; i < heard.size(); ++i)
            EXPECT_NEAR(heard[i], c.heard[i] * kRate, 1) << "onset " << i;
    }
}

// Cancel drops a prepared transaction, after which a commit starts nothing;
// without one it leaves running playback alone.
TEST_F(OfflineBackend, CancelDropsAPreparedTransactionAndNothingElse)
{
    load(std::vector<float>(kRate * 10, 0.5f)); // normalised to 1.0
    backend->configureTimeline({ tap(1.7 + F) }, 1.0, {});
    backend->preparePreviewPlaybackTransaction(1.5, false, 1.0);
    backend->cancelPreparedPreviewPlayback();
    backend->commitPreparedPreviewPlayback();
    EXPECT_FALSE(backend->isBackgroundTrackPlaying());
    // The level must be exactly zero. The half second from 1.5 would include the hit at 1.7 as
    // well as the track, so either one starting would show.
    EXPECT_EQ(meanLevel(render(0.5), 0, size_t(0.5 * kRate)), 0.0) << "neither track nor hit";

    start(1.5, false, 1.0);
    backend->cancelPreparedPreviewPlayback();
    EXPECT_TRUE(backend->isBackgroundTrackPlaying());
    const std::vector<float> out = render(0.5);
    EXPECT_NEAR(meanLevel(out, 0, 4800), 1.0, 0.02);
    // The output interleaves two channels, hence the factor of 2 to reach the frame at 0.2 s. The
    // track alone gives 1.0, so a value above 1.5 needs the hit on top.
    EXPECT_GT(std::abs(out[size_t(std::llround(0.2 * kRate)) * 2]), 1.5f) << "the hit at 1.7";
}

// A known key whose file is gone and an unknown key end alike: false is returned, no error code is
// set, and the attempt is still logged with started=0. No playback is started here, as an audition
// sounds without it.
TEST_F(OfflineBackend, AnAuditionOfAKeyWithoutASampleStartsNothing)
{
    ASSERT_TRUE(QFile::remove(dir.filePath(u"sfx/clock.wav"_s)));
    AudioLogTail log;
    load(std::nullopt);
    const struct {
        const char* key;
        bool started;
    } cases[] = { { "clock", false }, { "no_such_sound", false }, { "answer", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(backend->audition(key, 0.8), c.started);
        EXPECT_EQ(backend->lastErrorCode(), 0);
        EXPECT_EQ(log.lines(u"bass_sfx_audition kind=%1 "_s.arg(key)),
            QStringList { u"bass_sfx_audition kind=%1 gain=0.80 started=%2"_s.arg(key).arg(c.started ? 1 : 0) });
        EXPECT_EQ(onsets(render(0.1)).size(), c.started ? 1u : 0u);
    }
}

// Once shut down, the sync armed for the next hit plays nothing and advancing
// the clock does nothing either.
TEST_F(OfflineBackend, AfterShutdownTheArmedSyncPlaysNothing)
{
    load(std::vector<float>(kRate * 10, 0.0f));
    backend->configureTimeline({ tap(1.2 + F), tap(1.4 + F) }, 1.0, {});
    start(1.0, false, 1.0);
    ASSERT_NE(backend->armedSync(), 0u);
    backend->prepareForShutdown();
    // After the shutdown an emergency pause finds no armed backend to act on.
    EXPECT_FALSE(BassPreviewAudioBackend::emergencyPause().armed);
    // The 0.6 s from 1.0 reach past both hits, at 1.2 and 1.4, so a sync still at work would be
    // heard. The group index staying at 0 below shows that the cursor was not moved either.
    EXPECT_TRUE(onsets(render(0.6)).empty());
    EXPECT_DOUBLE_EQ(backend->advanceToChartSecond(1.5), backend->currentChartSecond());
    EXPECT_TRUE(onsets(render(0.2)).empty());
    EXPECT_EQ(backend->nextGroupIndex(), 0);
}

// The index of the listed output with this identifier.
std::uint32_t outputIndex(const QByteArray& id)
{
    DeviceInfo info;
    // Counting starts at 1 because device 0 is the no-sound device of BASS. That leaves 0 free to
    // mean not found, which the callers check before they use the index.
    for (std::uint32_t device = 1; BASS_GetDeviceInfo(device, &info); ++device) {
        if (info.driver == id)
            return device;
    }
    return 0;
}

// Outputs that open without a sound server, or fail as the opener says, for
// as long as it lives.
class ScopedOpener {
public:
    explicit ScopedOpener(DeviceOpener opener) { setDeviceOpener(std::move(opener)); }
    // The opener is cleared, not put back to an earlier one, so two of these must not overlap.
    // Copying is ruled out because the copy's end would clear the opener while the first still
    // relies on it.
    ~ScopedOpener() { setDeviceOpener(nullptr); }
    ScopedOpener(const ScopedOpener&) = delete;
    ScopedOpener& operator=(const ScopedOpener&) = delete;
};

// The last value marks the default output: with both sinks listed, a start picks this one.
const OutputDeviceDescription kSinkA { QByteArrayLiteral("vorlane-test-sink-a"), u"Sink A"_s, true };
const OutputDeviceDescription kSinkB { QByteArrayLiteral("vorlane-test-sink-b"), u"Sink B"_s, false };

TEST_F(OfflineBackend, ADefaultOutputThatWillNotOpenLeavesTheEngineOnTheNoSoundDevice)
{
    AudioLogTail log;
    setOutputDeviceLister([] { return QList<OutputDeviceDescription> { kSinkA }; });
    // An opener returns 0 for success or a BASS error code. Here just device 0 opens, so the sink
    // fails and the engine has somewhere left to go. It is set before the load, during which the
    // engine comes up.
    const ScopedOpener opener(
        [](std::uint32_t device, const QByteArray&) { return device == 0 ? 0 : int(kErrorOutputStart); });
    const std::uint32_t sink = outputIndex(kSinkA.id);
    ASSERT_GT(sink, 0u);
    load(std::nullopt);
    EXPECT_TRUE(backend->playsSilently());
    EXPECT_EQ(log.lines(u"bass_output_open_failed "_s),
        QStringList {
            u"bass_output_open_failed device=%1 err=%2 fallback=no_sound"_s.arg(sink).arg(int(kErrorOutputStart)) });
    const QStringList ready = log.lines(u"bass_engine_ready "_s);
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(field(ready.first(), u"output_index"_s), u"0"_s);
    EXPECT_EQ(field(ready.first(), u"output_endpoint"_s), u"(default)"_s);
    backend->configureTimeline({ tap(0.3 + F) }, 1.0, {});
    start(0.0, false, 1.0);
    EXPECT_EQ(onsets(render(0.4)).size(), 1u) << "and it plays there";
}

// A start that can open no device at all fails, reports the code, holds no
// device and leaves nothing behind that keeps the next start from working.
TEST_F(OfflineBackend, AStartThatCanOpenNoDeviceFailsAndHoldsNone)
{
    for (bool withOutput : { false, true }) {
        SCOPED_TRACE(withOutput);
        AudioLogTail log;
        setOutputDeviceLister([withOutput] {
            return withOutput ? QList<OutputDeviceDescription> { kSinkA } : QList<OutputDeviceDescription>();
        });
        BassPreviewAudioBackend engine;
        {
            // This opener refuses device 0 too, so the fallback fails like the output. The inner
            // block ends its life before the second start, which has to open a device again.
            const ScopedOpener opener([](std::uint32_t, const QByteArray&) { return int(kErrorDevice); });
            EXPECT_FALSE(engine.initializeAudioEngine());
        }
        EXPECT_FALSE(engine.isReady());
        EXPECT_EQ(engine.lastErrorCode(), int(kErrorDevice));
        // Slot 0 counts the holds on a real output, slot 1 those on the no-sound device, which
        // decoding shares. Both must be empty, as the failed start may have tried either.
        EXPECT_EQ(bassDeviceSlotHolders(0), 0);
        EXPECT_EQ(bassDeviceSlotHolders(1), 0);
        // With no output listed there is none to fail, and the start goes straight to the no-sound
        // device; the final failure line comes in both rounds.
        EXPECT_EQ(log.lines(u"bass_output_open_failed "_s).size(), withOutput ? 1 : 0);
        EXPECT_EQ(
            log.lines(u"bass_init_failed "_s), QStringList { u"bass_init_failed err=%1"_s.arg(int(kErrorDevice)) });
        const QStringList operation = log.lines(u"bass_init op=initialize_audio_engine "_s);
        ASSERT_EQ(operation.size(), 1);
        EXPECT_TRUE(operation.first().endsWith(u" ok=0 reason=bass_init"_s)) << operation.first().toStdString();

        setOutputDeviceLister([] { return QList<OutputDeviceDescription>(); });
        EXPECT_TRUE(engine.initializeAudioEngine());
        EXPECT_TRUE(engine.playsSilently());
    }
}

// The thread already works on another output than the default one: the start
// refuses, without an operation line and without taking a device.
TEST_F(OfflineBackend, AThreadBoundToAnotherOutputRefusesToStartTheEngine)
{
    AudioLogTail log;
    setOutputDeviceLister([] { return QList<OutputDeviceDescription> { kSinkA, kSinkB }; });
    const ScopedOpener opener([](std::uint32_t, const QByteArray&) { return 0; });
    const std::uint32_t a = outputIndex(kSinkA.id);
    const std::uint32_t b = outputIndex(kSinkB.id);
    ASSERT_TRUE(a > 0 && b > 0);
    // BASS keeps a current device for each thread, and a successful init makes the new one
    // current. This binds the test's thread to the second sink while the engine wants the first.
    ASSERT_TRUE(BASS_Init(int(b), kRate, 0)) << BASS_ErrorGetCode();

    BassPreviewAudioBackend engine;
    EXPECT_FALSE(engine.initializeAudioEngine());
    EXPECT_EQ(log.lines(u"bass_endpoint_bind_failed "_s),
        QStringList { u"bass_endpoint_bind_failed reason=process_device_conflict current_index=%1 target_index=%2 "
                      "target_endpoint=vorlane-test-sink-a"_s.arg(b)
                          .arg(a) });
    EXPECT_TRUE(log.lines(u"op=initialize_audio_engine"_s).isEmpty());
    EXPECT_FALSE(engine.isReady());
    EXPECT_EQ(bassDeviceSlotHolders(0), 0);

    // BASS_Free acts on the thread's current device, so the second sink is selected first. Freeing
    // another device would leave the conflict in place.
    ASSERT_TRUE(BASS_SetDevice(b));
    ASSERT_TRUE(BASS_Free());
    EXPECT_TRUE(engine.initializeAudioEngine()) << "free of the other output, it starts on the default";
    EXPECT_EQ(field(log.lines(u"bass_engine_ready "_s).value(0), u"output_index"_s), QString::number(a));
    EXPECT_EQ(bassDeviceSlotHolders(0), 1);
}

// The master mixer that cannot start playing is freed again, and the device
// hold taken for it is given back.
TEST_F(OfflineBackend, AMasterMixerThatCannotPlayIsFreedAndItsDeviceHoldReturned)
{
    AudioLogTail log;
    // Brings up the no-sound device so that mixers can be created on it before the engine exists.
    // Its hold is also the baseline of 1 to which the count must return after the failed start.
    vorlane::audio_decode::ScopedBassDecodeDevice decoding;
    ASSERT_TRUE(decoding.isHeld());
    ASSERT_EQ(bassDeviceSlotHolders(1), 1);
    ASSERT_TRUE(BASS_SetDevice(0));
    std::vector<Handle> crowd; // playing mixers that take every source place of the device
    for (int i = 0; i < 200; ++i) {
        const Handle mixer = BASS_Mixer_StreamCreate(kRate, 2, BASS_SAMPLE_FLOAT | BASS_MIXER_NONSTOP);
        ASSERT_NE(mixer, 0u);
        // The mixer that finds no place is freed and not kept; the crowd holds playing ones. The
        // limit of 200 just ends the loop, and the check after it makes sure that the device
        // really was full.
        if (!BASS_ChannelPlay(mixer, false)) {
            BASS_StreamFree(mixer);
            break;
        }
        crowd.push_back(mixer);
    }
    ASSERT_LT(crowd.size(), 200u);

    BassPreviewAudioBackend engine;
    EXPECT_FALSE(engine.initializeAudioEngine());
    EXPECT_FALSE(engine.isReady());
    EXPECT_EQ(engine.masterMixer(), 0u);
    EXPECT_EQ(engine.masterBufferSeconds(), 0.0);
    EXPECT_EQ(engine.lastErrorCode(), int(kErrorNoRoom));
    EXPECT_EQ(bassDeviceSlotHolders(1), 1) << "only the decoding hold is left";
    const QStringList operation = log.lines(u"bass_init op=initialize_audio_engine "_s);
    ASSERT_EQ(operation.size(), 1);
    EXPECT_TRUE(operation.first().endsWith(u" ok=0 reason=master_play"_s)) << operation.first().toStdString();
    EXPECT_EQ(log.lines(u"bass_err ctx=engine_init/master_play_once "_s).size(), 1);

    // The places have to be given back before the second start, or its master mixer would fail for
    // the same reason.
    for (Handle mixer : crowd)
        BASS_StreamFree(mixer);
    EXPECT_TRUE(engine.initializeAudioEngine());
    // The decoding hold and the engine's own, both on the no-sound device.
    EXPECT_EQ(bassDeviceSlotHolders(1), 2);
}

} // namespace
