/*
 * Plays charts through the BASS backend without a real device and checks the mixed samples, the
 * backend's state and its log lines. The usual path is to load sound files, pass notes to
 * `configureTimeline`, call `start` at a chart second and rate, and let `render` advance the mix.
 * `onsets` then gives the output frames where something begins to sound, which are compared with
 * frames worked out from chart seconds. What the mixing thread did reaches the log only after a
 * drain or a health snapshot, so the tests that read the log make that call first. The last test
 * covers the parsers for tempo, buffer, thread and rate settings, which need no engine.
 */
#include "OfflineBackend.h"

#include "audio/bass/BassPreviewAudioBackend.h"

#include "common/Logging.h"
#include "platform/audio/AudioEngine.h"
#include "support/AudioFixtures.h"
#include "support/LogTail.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vorlane::preview_audio;
using namespace vorlane::bass;
using vorlane::test::ScopedEnv;

namespace {

using namespace vorlane::test::offline_backend;

// What the heap holds now, in bytes.
qint64 heapInUse()
{
    // Glibc counts blocks it maps directly, as it does for large lists, in `hblkhd` and not in
    // `uordblks`. Without the second term a big allocation would not show in the total at all.
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// The hit sounds of a chart are kept while it is open, for every note: a
// chart of a million notes kept over half a gigabyte of them, in lists made
// for the most sounds a note can make and a list of its own per group.
TEST(BackendHitSounds, AChartsHitSoundsKeepUnderAHundredBytesANote)
{
    QList<TimelineNoteMarker> notes;
    for (int i = 0; i < 200'000; ++i)
        notes.append(tap(1.0 + i * 0.125));
    // The notes and an idle backend exist before the first reading, so the difference is what
    // `configureTimeline` leaves allocated. At 200,000 notes the limit of 100 bytes a note allows
    // just under 20 MB.
    BassPreviewAudioBackend backend;
    const qint64 before = heapInUse();
    backend.configureTimeline(notes, 1.0, {});
    const double perNote = double(heapInUse() - before) / double(notes.size());
    EXPECT_LT(perNote, 100.0);
    std::printf("hit sounds: %.1f bytes a note\n", perNote);
}

// With no output listed the engine still runs, on the no-sound device, and
// says that nothing is heard.
TEST_F(OfflineBackend, WithNoOutputTheEngineRunsAndTellsThatItPlaysSilently)
{
    load(std::nullopt);
    EXPECT_TRUE(backend->playsSilently());
    backend.reset();
    // This backend has loaded nothing and started nothing, so `playsSilently` must depend on a
    // running engine and not just on the lack of an audible device.
    BassPreviewAudioBackend idle;
    EXPECT_FALSE(idle.playsSilently()) << "an engine not started is not ready, so not silent either";
}

TEST_F(OfflineBackend, EveryHitStartsOnItsFrameAtEachRate)
{
    load(std::vector<float>(kRate * 20, 0.0f));
    backend->configureTimeline({ tap(1.0), tap(1.5), tap(2.25) }, 1.0, {});
    ASSERT_EQ(backend->schedule().size(), 3);
    // One loaded backend serves all four rates, and each pass goes back to chart second 0.5. The
    // rate shortens the render: at 2.0 the two chart seconds up to 2.5 take one second of output,
    // and a group one chart second after the start is due after half a second.
    for (double rate : { 1.0, 0.5, 1.5, 2.0 }) {
        SCOPED_TRACE(rate);
        start(0.5, false, rate);
        const std::vector<int> heard = onsets(render((2.5 - 0.5) / rate));
        std::vector<int> expected;
        // The expected frames come from the times the schedule holds and not from the note
        // seconds, because the two differ by F.
        for (qsizetype group = 0; group < backend->schedule().size(); ++group)
            expected.push_back(int(std::llround((backend->schedule().time(group) - 0.5) / rate * kRate)));
        // The counts must agree before the loop, which indexes both lists with one counter. It
        // also catches a hit played twice or left out.
        ASSERT_EQ(heard.size(), expected.size());
        for (size_t i = 0; i < heard.size(); ++i)
            EXPECT_NEAR(heard[i], expected[i], 1) << "hit " << i;
        backend->pausePreviewPlaybackTransaction();
    }
}

TEST_F(OfflineBackend, AGroupAtTheStartPlaysOnAFreshStartButNotOnAResume)
{
    load(std::vector<float>(kRate * 10, 0.0f));
    backend->configureTimeline({ tap(1.0 + F), tap(2.0) }, 1.0, {}); // the first group lies at exactly 1.0
    for (bool resume : { false, true }) {
        SCOPED_TRACE(resume);
        start(1.0, resume, 1.0);
        const std::vector<int> heard = onsets(render(1.2));
        const int second = int(std::llround((2.0 - F - 1.0) * kRate));
        // A resume treats a group lying exactly on its start second as already played, while a
        // fresh start plays it on frame 0. The later group must land on the same frame both ways.
        if (resume) {
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_NEAR(heard[0], second, 1);
        } else {
            ASSERT_EQ(heard.size(), 2u);
            EXPECT_EQ(heard[0], 0) << "the start's own group sounds at once";
            EXPECT_NEAR(heard[1], second, 1);
        }
        backend->stopAll();
    }
}

TEST_F(OfflineBackend, PauseLandsOnTheHeardSecondAndResumeContinuesThere)
{
    load(std::vector<float>(kRate * 10, 0.0f));
    backend->configureTimeline({ tap(3.0) }, 1.0, {});
    start(1.0, false, 1.5);
    render(0.8); // 1.2 chart seconds at rate 1.5
    const PausePreviewResult paused = backend->pausePreviewPlaybackTransaction();
    // The start at 1.0 plus 0.8 seconds of output at rate 1.5 gives 1.0 + 1.2 = 2.2, held to
    // within one frame.
    EXPECT_NEAR(paused.second, 2.2, 1.0 / kRate);
    EXPECT_EQ(paused.pausedMode, 1);
    EXPECT_TRUE(onsets(render(0.5)).empty()) << "paused: nothing plays";
    EXPECT_NEAR(backend->resumeRetainedPreviewPlaybackTransaction(), 2.2, 1.0 / kRate);
    const std::vector<int> heard = onsets(render(1.0));
    ASSERT_EQ(heard.size(), 1u);
    // The distance is measured from the second the pause returned, so an error in where the resume
    // continues shows up here. Chart seconds are divided by the rate to give seconds of output.
    EXPECT_NEAR(heard[0], (3.0 - F - paused.second) / 1.5 * kRate, 1.5);

    // A retained seek 1 ms away resumes in place; 3 ms away it repositions first.
    backend->pausePreviewPlaybackTransaction();
    const double held = backend->currentChartSecond();
    // The returned second is the one held and not the one asked for. The tolerance of 1e-9 is far
    // below the 1 ms between them, so it tells the two apart.
    EXPECT_NEAR(backend->seekRetainedPreviewPlaybackTransaction(held + 0.001, true), held, 1e-9);
    backend->pausePreviewPlaybackTransaction();
    // The position is read again because the seek above has resumed playback and a new pause has
    // followed it.
    const double moved = backend->currentChartSecond() + 0.003;
    EXPECT_NEAR(backend->seekRetainedPreviewPlaybackTransaction(moved, true), moved, 1e-9);
}

TEST_F(OfflineBackend, TheTrackSoundsFromItsChartSecondWithOffsetAndRate)
{
    std::vector<float> track(kRate * 8, 0.0f);
    // A single sample in a silent track gives one exact onset, so the position of the track can be
    // read from the output to the frame.
    track[size_t(3 * kRate)] = 0.5f; // a click at track second 3
    load(track);
    EXPECT_DOUBLE_EQ(backend->trackGain(), 2.0) << "a track peaking at 0.5 is normalised by 2";
    const struct {
        const char* name;
        double offset;
        double start;
        double rate;
        // Each value is (3 - offset - start) / rate. With offset -0.5 and start 1.0 that is 3 +
        // 0.5 - 1 = 2.5 seconds, and with offset -1.5 and start 0.0 it is 4.5.
        double clickAfter; // seconds of output until the click
    } cases[] = {
        { "plain", 0.0, 1.0, 1.0, 2.0 },
        { "faster", 0.0, 1.0, 1.5, 2.0 / 1.5 },
        { "offset moves the track later in chart time", -0.5, 1.0, 1.0, 2.5 },
        { "negative offset: the track starts later on its exact frame", -1.5, 0.0, 1.0, 4.5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The offset is set before the start, which places the track by it. `stopAll` at the end
        // of each pass lets the next case begin from a stopped state.
        backend->setBackgroundTrackOffset(c.offset);
        start(c.start, false, c.rate);
        const std::vector<int> heard = onsets(render(c.clickAfter + 0.2));
        ASSERT_FALSE(heard.empty());
        // The last onset is taken as the click, so an earlier one would not be measured.
        EXPECT_NEAR(heard.back(), c.clickAfter * kRate, 2);
        backend->stopAll();
    }
}

TEST_F(OfflineBackend, PastTheEndOfTheTrackOnlyTheHitsSound)
{
    // The track lasts two seconds and the start is at 3.0. Its steady level of 0.3 would be heard
    // from the first frame if the backend clamped the start to the end of the track or wrapped it
    // round.
    std::vector<float> track(kRate * 2, 0.3f);
    load(track);
    backend->configureTimeline({ tap(3.5) }, 1.0, {});
    start(3.0, false, 1.0);
    const std::vector<float> out = render(1.0);
    const std::vector<int> heard = onsets(out, 0.05f);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0], (0.5 - F) * kRate, 1);
    EXPECT_FALSE(backend->isBackgroundTrackPlaying());
}

TEST_F(OfflineBackend, ALevelChangeReachesTheNextHits)
{
    load(std::vector<float>(kRate * 10, 0.0f));
    backend->configureTimeline({ tap(1.0), tap(1.5) }, 1.0, {});
    start(0.5, false, 1.0);
    // The first render covers chart seconds 0.5 to 1.1 and so only the first group. The second
    // carries on to 1.7 and passes the group of the tap at 1.5.
    EXPECT_EQ(onsets(render(0.6)).size(), 1u);
    // Only the global volume differs from the loaded levels, so the silence and the zero level of
    // `judge` both come from that one factor.
    PreviewAudioSettings muted = levels;
    muted.global_volume = 0.0;
    backend->applyLevels(muted);
    EXPECT_TRUE(onsets(render(0.6)).empty()) << "the next group is silent";
    EXPECT_EQ(backend->sampleLevel(QStringLiteral("judge")), 0.0);
}

TEST_F(OfflineBackend, ASilentTrackGetsTheLargestGainAndAnUndecodableOneLoadsNoTrack)
{
    load(std::vector<float>(kRate, 0.0f));
    // A track of zeros has no peak to divide by, so the gain stops at its upper limit of 4.0
    // instead of growing without bound.
    EXPECT_DOUBLE_EQ(backend->trackGain(), 4.0);
    backend.reset();
    // The old backend is gone before its track file is overwritten, and the new one must get its
    // chart path before `reloadAssets` reads from it.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("chart/track.wav")), QByteArray("not audio at all")));
    backend = std::make_unique<BassPreviewAudioBackend>();
    backend->setChartPath(dir.filePath(QStringLiteral("chart/maidata.txt")));
    backend->reloadAssets(levels);
    EXPECT_FALSE(backend->hasBackgroundTrack());
    EXPECT_NE(backend->sampleForKey(QStringLiteral("answer")), nullptr) << "the effects still load";
    // The lookup ignores case and surrounding spaces, and `break_touch` shares the sample of
    // `judge_break`. A key with no sample of its own gives null, so callers have to check for it.
    EXPECT_EQ(backend->sampleForKey(QStringLiteral(" BREAK_TOUCH ")), backend->sampleForKey(QStringLiteral("judge_break")));
    EXPECT_EQ(backend->sampleForKey(QStringLiteral("touchhold")), nullptr);
}

TEST_F(OfflineBackend, AnAuditionNeverStartsTheChartsHitSounds)
{
    load(std::vector<float>(kRate * 10, 0.0f));
    backend->configureTimeline({ tap(0.2), tap(0.4) }, 1.0, {});
    ASSERT_TRUE(backend->audition(QStringLiteral("clock"), 1.0));
    // Applying levels must not wake the scheduler. Both taps lie within the 0.6 seconds rendered,
    // so a scheduler running by mistake would add onsets to the single auditioned one.
    backend->applyLevels(levels); // a level change while only the audition runs
    const std::vector<int> heard = onsets(render(0.6));
    EXPECT_EQ(heard.size(), 1u) << "only the auditioned sound";
    EXPECT_FALSE(backend->schedulerActive());
}

TEST_F(OfflineBackend, TheTouchHoldVoiceBelongsToTheLatestSpanCoveringTheSecond)
{
    load(std::vector<float>(kRate, 0.0f));
    backend->configureTimeline(
        { touchHold(1.0, 5.0), touchHold(2.0, 3.0), touchHold(6.0, 8.0), touchHold(6.0, 7.0) }, 1.0, {});
    ASSERT_EQ(backend->touchHoldSpans().size(), 4);
    const struct {
        double second;
        // The owner is an index into `touchHoldSpans`, with -1 when no span covers the second. At
        // 3.5 the span from 2.0 to 3.0 is over, so ownership falls back to span 0, which lasts
        // until 5.0.
        qint32 owner;
    } cases[] = {
        { 0.9999995, 0 }, // a microsecond's grace at the start
        { 1.5, 0 },
        { 2.5, 1 }, // the later start wins
        { 3.5, 0 },
        { 4.9999995, -1 }, // and none at the stop
        { 6.5, 3 }, // equal starts: the later span
        { 7.5, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        backend->restoreTouchholdVoices(c.second);
        EXPECT_EQ(backend->touchholdOwner(), c.owner);
    }
    // Pausing gives up the ownership as well as the sound, so a later restore has to work the
    // owner out again from the chart second.
    backend->pauseTouchholdVoices();
    EXPECT_EQ(backend->touchholdOwner(), -1);
}

// The touch-hold voice enters its sample where the playhead stands in the
// span: a start inside a hold hears the riser from that offset, a start at or
// before the hold hears it from its beginning at the hold's start.
TEST_F(OfflineBackend, ATouchHoldSoundsFromTheOffsetOfThePlayheadInsideItsSpan)
{
    // The one-shots are replaced with silence so that each onset found below can only come from
    // the riser. The files have to be in place before `load`, which reads them.
    const QByteArray silence = vorlane::test::pcm16WaveBytes(std::vector<float>(4800, 0.0f), 1, kRate);
    for (const char* name : { "answer.wav", "touch.wav" }) // the hold's one-shots at its start
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("sfx/")) + QLatin1String(name), silence));
    std::vector<float> riser(size_t(kRate * 4), 0.0f);
    riser[0] = 0.5f;
    // Two impulses two seconds apart show which part of the sample is playing. A start at 3.0 is
    // two seconds into the span from 1.0, so the voice enters right on the second impulse.
    riser[size_t(2 * kRate)] = 0.5f;
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("sfx/touch_Hold_riser.wav")),
        vorlane::test::pcm16WaveBytes(riser, 1, kRate)));
    load(std::vector<float>(kRate * 10, 0.0f));
    backend->configureTimeline({ touchHold(1.0, 6.0) }, 1.0, {});
    const struct {
        double start;
        std::vector<double> heard; // seconds after the start
    } cases[] = {
        { 3.0, { 0.0 } }, // two seconds into the span: the second impulse at once, never the first
        { 1.0, { 0.0, 2.0 } },
        { 0.5, { 0.5, 2.5 } }, // taken over by the hold's start on the mixing thread
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        start(c.start, false, 1.0);
        const std::vector<int> heard = onsets(render(3.0));
        ASSERT_EQ(heard.size(), c.heard.size());
        for (size_t i = 0; i < heard.size(); ++i)
            EXPECT_NEAR(heard[i], c.heard[i] * kRate, 1) << "onset " << i;
        backend->stopAll();
    }
}

// What the mixing thread played travels in its event: the played keys with
// their gains, and the touch-hold voice changing hands, both reported by the
// worker when it drains the ring.
TEST_F(OfflineBackend, TheMixingThreadRecordsWhatItPlayedAndTheTouchHoldHandOver)
{
    AudioLogTail log;
    load(std::vector<float>(kRate * 10, 0.0f));
    TimelineNoteMarker breakTap = tap(0.8);
    breakTap.isBreak = true;
    backend->configureTimeline({ breakTap, touchHold(1.0, 2.0) }, 1.0, {});
    start(0.5, false, 1.0);
    render(2.0);
    // This is checked before the drain on purpose: the owner changes while the mix is rendered,
    // and the drain only reports it.
    EXPECT_EQ(backend->touchholdOwner(), -1) << "the span ended on the mixing thread";
    backend->drainSchedulerEvents(2.5);

    const QStringList triggers = log.lines(QStringLiteral("bass_sfx_mixer_trigger "));
    ASSERT_EQ(triggers.size(), 5) << triggers.join(u'\n').toStdString();
    // Returns the value of the `played` field of a log line. A line without that field gives an
    // empty string, which matches none of the expected texts, so a missing field fails the test.
    const auto played = [](const QString& line) {
        for (const auto& [key, value] : fields(line)) {
            if (key == u"played"_s)
                return value;
        }
        return QString();
    };
    EXPECT_EQ(played(triggers.at(0)), u"answer:1.00,judge_break:1.00,break:1.00"_s);
    EXPECT_EQ(played(triggers.at(1)), u"answer:1.00,touch:1.00"_s);
    EXPECT_EQ(played(triggers.at(2)), u"(none)"_s) << "the touch-hold start plays no one-shot";
    const QStringList touchhold = log.lines(QStringLiteral("bass_sfx_touchhold "));
    ASSERT_EQ(touchhold.size(), 2) << touchhold.join(u'\n').toStdString();
    // The whole line is compared, so the field names, their order and the six decimals are all
    // fixed. The reported second is the span's own start or stop and not the time of the drain.
    EXPECT_EQ(touchhold.at(0),
        u"bass_sfx_touchhold action=start owner=0 prev_owner=-1 second=1.000000 span_start=1.000000"_s);
    EXPECT_EQ(touchhold.at(1), u"bass_sfx_touchhold action=stop prev_owner=0 second=2.000000"_s);
}

TEST(SchedulerEvent, OneShotKeysHaveFixedIndicesAndTheSummaryListsThemInIndexOrder)
{
    // An event stores its sounds by these indices, as bits in `playedMask` and slots in `gains`,
    // so changing the order changes what an index means. The loop runs to `kEventSfxKeyCount`, so
    // a key added there must be added here at the same position.
    const char* const keys[] = { "answer", "judge", "judge_break", "slide", "break", "break_slide_start",
        "break_slide_finish", "break_slide_tail_break", "judge_break_slide", "ex", "touch", "break_touch",
        "break_slide", "firework" };
    for (qint32 i = 0; i < kEventSfxKeyCount; ++i) {
        EXPECT_EQ(eventSfxIndex(QString::fromLatin1(keys[i])), i) << keys[i];
        EXPECT_EQ(eventSfxKeyName(i), QLatin1StringView(keys[i]));
    }
    // Matching here is exact, unlike in `sampleForKey`: a capital letter or a leading space gives
    // -1. So do keys that exist elsewhere but are not one-shots of a chart, such as `clock`.
    for (const char* other : { "Answer", " judge", "touchhold", "touchhold_start", "clock", "track_start", "" })
        EXPECT_EQ(eventSfxIndex(QString::fromLatin1(other)), -1) << other;

    SchedulerEvent event;
    EXPECT_EQ(event.playedSummary(), u"(none)"_s);
    // Bits 4 and 1 stand for `break` and `judge`. The summary walks the indices upwards, so
    // `judge` comes first, each key with its gain to two decimals.
    event.playedMask = (1u << 4) | (1u << 1);
    event.gains[1] = 0.8f;
    event.gains[4] = 1.0f;
    EXPECT_EQ(event.playedSummary(), u"judge:0.80,break:1.00"_s);

    // Lateness is the decode position less the sync position, divided by the rate: 384000 - 345600
    // = 38400, and 38400 / 384000 is 0.1 s or 100000 microseconds. The positions are unsigned, so
    // the third case requires a signed difference, and a rate of zero gives 0 instead of dividing.
    const struct {
        std::uint64_t decode;
        std::uint64_t sync;
        double rate;
        double micros;
    } late[] = { { 0, 0, 384000.0, 0.0 }, { 384000, 345600, 384000.0, 100000.0 }, { 345600, 384000, 384000.0, -100000.0 },
        { 384000, 0, 0.0, 0.0 } };
    for (const auto& c : late) {
        event.decodePosition = c.decode;
        event.syncPosition = c.sync;
        EXPECT_DOUBLE_EQ(event.lateMicroseconds(c.rate), c.micros);
    }
}

TEST_F(OfflineBackend, WhileTheWorkerHoldsTheSchedulerTheMixKeepsTimeAndTheHitIsDeferred)
{
    load(std::vector<float>(kRate * 10, 0.0f));
    backend->configureTimeline({ tap(1.0 + F), tap(2.0 + F) }, 1.0, {});
    start(0.5, false, 1.0);
    std::vector<float> first;
    {
        // The mutex is held for the whole render, so the sync at 1.0 cannot get the scheduler. It
        // must give up at once and leave the work to the worker, since waiting here would stall
        // the mix. The end of the block releases the mutex before the drain.
        QMutexLocker held(&backend->schedulerMutex());
        first = render(0.6); // the sync at 1.0 fires while the scheduler is busy
    }
    // The output is interleaved stereo, two samples a frame, hence the factor of 2.
    EXPECT_EQ(first.size(), size_t(0.6 * kRate) * 2) << "the mix kept time";
    EXPECT_TRUE(onsets(first).empty()) << "the busy scheduler played nothing";
    backend->drainSchedulerEvents(1.1); // the worker services the deferred sync 0.1 s late
    const std::vector<int> late = onsets(render(1.2));
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late[0], 0) << "played late rather than dropped";
    // Playback stands at 0.5 + 0.6 = 1.1 when the deferred group plays. The next group is still
    // measured from its own chart second, so the delay of the first is not passed on.
    EXPECT_NEAR(late[1], (2.0 - 1.1) * kRate, 1) << "the next hit is armed on its own frame again";
}

TEST_F(OfflineBackend, ALiveRateChangeKeepsTheTrackGoingWithoutAGap)
{
    // A constant level turns a gap into a run of samples near zero, which the loop below counts on
    // the left channel. At 48000 frames a second the 480 allowed are 10 ms.
    std::vector<float> track(kRate * 10, 0.25f);
    load(track);
    start(1.0, false, 1.0);
    render(0.5);
    // The second passed in is the track's own clock at this moment, so the new rate takes over
    // from where the track stands.
    backend->applyPlaybackRateAtChartSecond(1.5, backend->backgroundTrackChartSecond());
    const std::vector<float> after = render(0.2);
    int silent = 0;
    for (size_t i = 0; i < after.size() / 2; ++i)
        silent += std::abs(after[2 * i]) < 0.05f ? 1 : 0;
    EXPECT_LE(silent, 480) << "at most one block without the track";
    EXPECT_NEAR(backend->trackRate(), 1.5, 1e-9);
    EXPECT_TRUE(backend->isBackgroundTrackPlaying());
}

TEST_F(OfflineBackend, TheTempoModeKeepsThePitchAndTheTransposingModeMovesIt)
{
    const struct {
        const char* mode;
        double expected;
    } cases[] = { { "", 440.0 }, { "transpose", 660.0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The mode is set before `load` and the backend is reset inside the same pass, so no
        // backend outlives the setting it was made under. Transposing at rate 1.5 raises 440 Hz to
        // 660 Hz, while the tempo mode leaves it alone.
        ScopedEnv mode("VORLANE_BASS_BGM_RATE_MODE", QByteArray(c.mode));
        load(vorlane::test::sineSamples(440.0, 6.0, kRate, 0.4f));
        start(1.0, false, 1.5);
        const std::vector<float> out = render(1.0);
        const int skip = kRate / 2; // past the stretcher's start-up
        // Only the second half of the output is measured, on one channel with a stride of 2. Half
        // a second of 440 Hz holds 220 cycles, so the tolerance of 6 Hz amounts to three cycles.
        const double frequency
            = vorlane::test::zeroCrossingFrequency(out.data() + size_t(skip) * 2, kRate / 2, 2, kRate);
        EXPECT_NEAR(frequency, c.expected, 6.0);
        backend.reset();
        QFile::remove(dir.filePath(QStringLiteral("chart/track.wav")));
    }
}

TEST_F(OfflineBackend, AFifoInPlaceOfTheTrackIsRefusedAndTheEffectsStillLoad)
{
    const QString fifo = dir.filePath(QStringLiteral("chart/track.wav"));
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // `load` gets no track, so the FIFO stays at the track's path, and the backend has to tell
    // from the file's type that it must not open it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    load(std::nullopt);
    EXPECT_FALSE(backend->hasBackgroundTrack()) << "a FIFO is never opened, so nothing blocks";
    EXPECT_NE(backend->sampleForKey(QStringLiteral("judge")), nullptr);
}

TEST_F(OfflineBackend, TheEmergencyPauseActsOnlyOnAStartedOutput)
{
    // The call is static and needs no backend object: it acts on whatever output is published at
    // the time. `armed` tells whether there was one.
    EXPECT_FALSE(BassPreviewAudioBackend::emergencyPause().armed) << "no output is published before a start";
    load(std::vector<float>(kRate, 0.0f));
    const BassEmergencyPauseResult paused = BassPreviewAudioBackend::emergencyPause();
    EXPECT_TRUE(paused.armed);
    EXPECT_TRUE(paused.ok);
    // Device 0 is the no-sound device of BASS, on which these tests run.
    EXPECT_EQ(paused.device, 0);
    EXPECT_LE(paused.beginNs, paused.endNs);
    backend->invalidateOutputDevice();
    EXPECT_FALSE(backend->isReady());
    EXPECT_FALSE(BassPreviewAudioBackend::emergencyPause().armed) << "withdrawn with the output";
    // Invalidating leaves the backend not ready but usable. Preparing a playback starts the engine
    // again and reloads the samples, so the caller need not call `load` a second time.
    backend->preparePreviewPlaybackTransaction(0.0, false, 1.0);
    EXPECT_TRUE(backend->isReady()) << "the next play rebuilds the output";
    EXPECT_NE(backend->sampleForKey(QStringLiteral("answer")), nullptr) << "and its sounds";
}

// The engine starts once and says so once; a device change takes the output
// down, invalidating the retained pause it found, and the next start is a new one.
TEST_F(OfflineBackend, TheEngineStartsOnceAndADeviceChangeInvalidatesTheRetainedPause)
{
    AudioLogTail log;
    load(std::vector<float>(kRate * 4, 0.0f));
    const QString started = QStringLiteral("bass_init op=initialize_audio_engine ");
    ASSERT_EQ(log.lines(started).size(), 1);
    EXPECT_TRUE(log.lines(started).first().endsWith(QStringLiteral(" ok=1 sample_rate=48000")))
        << log.lines(started).first().toStdString();
    EXPECT_TRUE(backend->initializeAudioEngine());
    EXPECT_EQ(log.lines(started).size(), 1) << "a running engine is reused without a line";

    start(1.0, false, 1.0);
    render(0.2);
    backend->pausePreviewPlaybackTransaction();
    ASSERT_EQ(backend->pausedTransportMode(), 1);
    backend->invalidateOutputDevice();
    // The transport mode goes from 1, an exact pause that can be resumed, to 3, a pause whose
    // output is gone. The log line below keeps the old mode under `previous`.
    EXPECT_EQ(backend->pausedTransportMode(), 3);
    EXPECT_FALSE(backend->isReady());
    EXPECT_FALSE(backend->isBackgroundTrackPlaying());
    const QStringList invalidated = log.lines(QStringLiteral("bass_init op=invalidate_retained_state "));
    ASSERT_FALSE(invalidated.isEmpty());
    EXPECT_EQ(invalidated.last(),
        QStringLiteral("bass_init op=invalidate_retained_state reason=output_device_change previous=paused_exact"));
    EXPECT_EQ(log.lines(QStringLiteral("bass_output_invalidated ")).size(), 1);
    // The resume only returns the current chart second. It does not start the engine either, so
    // `isReady` stays false until `initializeAudioEngine` is called, and that second start writes
    // its own line.
    EXPECT_DOUBLE_EQ(backend->resumeRetainedPreviewPlaybackTransaction(), backend->currentChartSecond())
        << "an invalidated pause does not resume";
    EXPECT_FALSE(backend->isReady());
    EXPECT_TRUE(backend->initializeAudioEngine());
    EXPECT_EQ(log.lines(started).size(), 2);
}

TEST_F(OfflineBackend, TheTempoWindowIsReadBackAndTheStatusLineTellsWhereTrackAndSchedulerStand)
{
    AudioLogTail log;
    ScopedEnv mode("VORLANE_BASS_BGM_RATE_MODE", QByteArray());
    load(vorlane::test::sineSamples(440.0, 6.0, kRate, 0.4f));
    const QStringList window = log.lines(QStringLiteral("bgm_tempo_window "));
    ASSERT_EQ(window.size(), 1);
    EXPECT_EQ(window.first(),
        QStringLiteral("bgm_tempo_window label=compact40 valid=1 apply=1 sequence_ms=40.000 seek_ms=15.000 "
                       "overlap_ms=8.000 actual_sequence_ms=40.000 actual_seek_ms=15.000 actual_overlap_ms=8.000 "
                       "got=111 preset= params="));

    backend->configureTimeline({ tap(1.25), tap(3.0) }, 1.0, {});
    backend->setPlaybackTransactionId(5);
    start(1.0, false, 1.0);
    render(0.5);
    // The snapshot has to come before `syncChartSecond`, because the status line takes its
    // `bgm_chart` from the clock sampled here.
    backend->audioHealthSnapshot();
    backend->syncChartSecond(1.5);
    const QStringList status = log.lines(QStringLiteral("bass_status "));
    ASSERT_FALSE(status.isEmpty());
    const QList<QPair<QString, QString>> f = fields(status.last());
    // The status line is compared field by field in this order, so a field added, removed or moved
    // there needs the same change here. The size is asserted first because the loop indexes this
    // array by the number of fields found.
    const char* const keys[] = { "txn", "auth", "mixer", "bgm_raw", "bgm_chart", "fallback", "drift_ms", "next_group_idx",
        "next_group_second", "last_trigger_idx", "last_trigger_second", "triggered_count", "rate", "speed_mode",
        "bgm_delta_ms", "bgm_raw_expected", "bgm_raw_delta_ms", "bgm_offset", "bgm_len", "bgm_running",
        "bgm_pending", "master_running", "retained_mode", "status_interval_ms", "armed_group_idx", "armed_action",
        "bgm_raw_age_ms", "sched_active", "sched_chart", "sched_delta_ms", "decode_pos", "armed_sync",
        "armed_lead_ms", "next_due_ms", "deferred_sync", "last_trigger_age_ms", "inline", "skipped", "watchdog",
        "deferred_count" };
    ASSERT_EQ(size_t(f.size()), std::size(keys)) << status.last().toStdString();
    std::map<std::string, QString> value;
    for (qsizetype i = 0; i < f.size(); ++i) {
        EXPECT_EQ(f[i].first.toStdString(), keys[i]);
        value[f[i].first.toStdString()] = f[i].second;
    }
    EXPECT_EQ(value["txn"].toStdString(), "5");
    EXPECT_EQ(value["speed_mode"].toStdString(), "tempo");
    EXPECT_EQ(value["bgm_len"].toStdString(), "6.000000");
    EXPECT_EQ(value["bgm_running"].toStdString(), "1");
    EXPECT_EQ(value["master_running"].toStdString(), "1");
    EXPECT_EQ(value["sched_active"].toStdString(), "1");
    EXPECT_EQ(value["status_interval_ms"].toStdString(), "1000.000");
    EXPECT_EQ(value["next_group_idx"].toStdString(), "1") << "the hit at 1.25 s has played";
    EXPECT_EQ(value["last_trigger_idx"].toStdString(), "0");
    EXPECT_EQ(value["armed_action"].toStdString(), "sfx_group");
    EXPECT_NEAR(value["bgm_chart"].toDouble(), 1.5, 0.06) << "the track clock of the health sample";
    EXPECT_NEAR(value["sched_chart"].toDouble(), 1.5, 0.02) << "the mixer has mixed half a second";
    // Half a second after the start at 1.0 the playhead is at 1.5, and the tap at 3.0 is 1500 ms
    // away. The tolerance of 20 ms also has to take in F.
    EXPECT_NEAR(value["next_due_ms"].toDouble(), 1500.0, 20.0);
    EXPECT_GT(value["decode_pos"].toLongLong(), 0);
}

TEST_F(OfflineBackend, AStepInTheOutputIsReportedWithItsMixerPosition)
{
    AudioLogTail log;
    std::vector<float> track(kRate * 2, 0.0f);
    // The track jumps from silence to 0.6 half a second in. Playback starts at 0.0 with rate 1.0
    // and no offset, so the step must be reported at mixer position 0.5.
    std::fill(track.begin() + kRate / 2, track.end(), 0.6f);
    load(track);
    backend->setPlaybackTransactionId(9);
    start(0.0, false, 1.0);
    render(1.0);
    backend->audioHealthSnapshot();
    const QStringList steps = log.lines(QStringLiteral("bass_output_glitch ")).filter(QStringLiteral("kind=step"));
    ASSERT_FALSE(steps.isEmpty());
    const QList<QPair<QString, QString>> f = fields(steps.first());
    std::map<std::string, QString> value;
    for (const auto& [key, v] : f)
        value[key.toStdString()] = v;
    EXPECT_EQ(value["txn"].toStdString(), "9");
    EXPECT_NEAR(value["mixer_pos"].toDouble(), 0.5, 0.001);
    EXPECT_GT(value["magnitude"].toDouble(), 0.25);
    EXPECT_TRUE(log.lines(QStringLiteral("bass_output_glitch_dropped ")).isEmpty());

    // The detector goes with the output; a drain afterwards finds nothing more.
    backend->invalidateOutputDevice();
    // The count is taken after the invalidation, so lines written while the output is taken down
    // do not matter. Only the later snapshot must add none.
    const qsizetype before = log.lines(QStringLiteral("bass_output_glitch ")).size();
    backend->audioHealthSnapshot();
    EXPECT_EQ(log.lines(QStringLiteral("bass_output_glitch ")).size(), before);
}

TEST(BackendEnvironment, TempoWindowsAndBufferRequestsParse)
{
    // Preset names ignore case, and an empty preset means `compact40`. Parameters win over the
    // preset, so `balanced` with three numbers becomes `custom` with a sequence of 50, and the
    // numbers may be split by semicolons, spaces or an x. Two numbers or a negative one make the
    // window invalid, and it is then not applied.
    const struct {
        const char* preset;
        const char* params;
        const char* label;
        float sequence;
        bool apply;
        bool valid;
    } cases[] = {
        { "", "", "compact40", 40, true, true },
        { "Tight", "", "tight20", 20, true, true },
        { "BASS-Default", "", "stock", 0, false, true },
        { "stock", "", "stock", 0, false, true },
        { "weird", "", "stock", 0, false, false },
        { "balanced", "50;12 x 9", "custom", 50, true, true },
        { "", "50,12", "custom", 0, false, false },
        { "", "50,-1,2", "custom", 0, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + "/" + c.params);
        const BgmTempoWindow w = bgmTempoWindowFrom(QString::fromLatin1(c.preset), QString::fromLatin1(c.params));
        EXPECT_EQ(w.label, QString::fromLatin1(c.label));
        EXPECT_EQ(w.sequenceMs, c.sequence);
        EXPECT_EQ(w.apply, c.apply);
        EXPECT_EQ(w.valid, c.valid);
    }
    // The second argument tells whether the variable is set at all. 500 is accepted and 500.5
    // refused, and a refused text yields 0.0 so that no part of it is used.
    EXPECT_EQ(parseMasterBufferMs(QStringLiteral("500"), true).milliseconds, 500.0);
    for (const char* bad : { "500.5", "-1", "abc", "inf" }) {
        const MasterBufferRequest r = parseMasterBufferMs(QString::fromLatin1(bad), true);
        EXPECT_FALSE(r.valid) << bad;
        EXPECT_EQ(r.milliseconds, 0.0) << bad;
    }
    EXPECT_TRUE(parseMasterBufferMs(QString(), false).valid);
    for (const char* blank : { "", "  " }) {
        const MasterBufferRequest r = parseMasterBufferMs(QString::fromLatin1(blank), true);
        EXPECT_FALSE(r.overrideSet) << "a set but blank variable is no override";
        EXPECT_TRUE(r.valid);
    }
    EXPECT_EQ(parseMasterBufferMs(QStringLiteral(" 20 "), true).milliseconds, 20.0);
    // Whole numbers from 1 to 16 are accepted. Blank and refused texts both give 4 threads, but a
    // refused one keeps `overrideSet` true, so a bad setting can still be told from none.
    const struct {
        const char* text;
        int threads;
        bool set;
        bool valid;
    } threadCases[] = { { "", 4, false, true }, { " 16 ", 16, true, true }, { "1", 1, true, true },
        { "0", 4, true, false }, { "17", 4, true, false }, { "2.5", 4, true, false }, { "two", 4, true, false } };
    for (const auto& c : threadCases) {
        const MixerThreadsRequest r = parseMixerThreads(QString::fromLatin1(c.text));
        EXPECT_EQ(r.threads, c.threads) << c.text;
        EXPECT_EQ(r.overrideSet, c.set) << c.text;
        EXPECT_EQ(r.valid, c.valid) << c.text;
    }
    EXPECT_EQ(clampTrackRate(5.0), 2.0);
    EXPECT_EQ(clampTrackRate(0.1), 0.25);
    // NaN compares false with both limits and would slip through a plain clamp, so it needs its
    // own case, which gives normal speed.
    EXPECT_EQ(clampTrackRate(std::nan("")), 1.0);
}

} // namespace
