/*
 * Drives the mixing engine through its handle-based calls on device 0 and checks the samples,
 * positions and error codes that come back. One fixture initialises the device and starts a master
 * mixer; its tests hang voices on that master, render a stretch offline and inspect the result. A
 * derived fixture runs the same device on a clock moved by hand, with a ticker thread doing the
 * mixing. Another fixture plays nothing and pulls a decoding mixer itself. The no-sound mode is
 * chosen before BASS_Init, and the fixture that sets it goes back to RealTime when its test ends.
 */
#include "platform/audio/AudioEngine.h"

#include "support/AudioFixtures.h"
#include "support/OfflineRender.h"
#include "support/ManualSteadyClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

using namespace vorlane::bass;
using vorlane::test::floatWaveBytes;

namespace {

// One second is 48000 frames. A float stereo frame takes 8 bytes (2 channels of 4), so a second is
// 384000 bytes, and the factors of 8 further down turn frames into byte positions.
constexpr std::uint32_t kRate = 48000;
// Given to BASS_Mixer_ChannelFlags as value and mask it pauses a source; with value 0 and this
// mask it lets the source run. The mask keeps the other flags out of the change.
constexpr std::uint32_t kPause = BASS_MIXER_CHAN_PAUSE;

// Device 0 with a playing float stereo master mixer, as the preview builds it.
class EngineFixture : public ::testing::Test {
protected:
    // A fatal failure in here makes gtest skip the test body, while TearDown still runs.
    void SetUp() override
    {
        // An empty list keeps the outputs of the machine that runs the test out of the device
        // table; device 0 does not depend on them.
        setOutputDeviceLister([] { return QList<OutputDeviceDescription>(); });
        // Both virtuals are asked from SetUp and not from a constructor, so the overrides of a
        // derived fixture apply. They come before BASS_Init so that the device starts with the
        // chosen time source.
        setNoSoundMode(mode(), noSoundClock());
        ASSERT_TRUE(BASS_Init(0, kRate, 0)) << BASS_ErrorGetCode();
        // NONSTOP keeps the master running while it has no sources, which the tests that render
        // silence and count frames rely on.
        master = BASS_Mixer_StreamCreate(kRate, 2, BASS_SAMPLE_FLOAT | BASS_MIXER_POSEX | BASS_MIXER_NONSTOP);
        ASSERT_NE(master, 0u);
        ASSERT_TRUE(BASS_ChannelPlay(master, false));
    }

    // Device 0 is selected first because BASS_Free works on the device the calling thread has
    // selected.
    void TearDown() override
    {
        BASS_SetDevice(0);
        BASS_Free();
        // The mode is not an argument of BASS_Init, so it is put back here for whichever test runs
        // next in the same process.
        setNoSoundMode(NoSoundMode::RealTime);
    }

    // Offline, the master moves on through render() and not with time, which is what lets the
    // tests compare frame counts exactly.
    virtual NoSoundMode mode() const { return NoSoundMode::Offline; }
    // No clock is needed offline; NoSoundClock returns the one its tests move.
    virtual std::shared_ptr<vorlane::SteadyClock> noSoundClock() { return nullptr; }

    // A paused voice: the stream inside its own resampler inside the master.
    struct Voice {
        // The handle whose position, pause flag and attributes the tests work with.
        Handle source = 0;
        // Runs at the source's own rate, so the source enters it frame for frame, and the step to
        // the master's rate happens where this mixer joins the master.
        Handle resampler = 0;
    };

    // Builds a float wave in memory and opens it as a decoding stream, the kind a mixer can pull.
    // The voice comes back paused; a test starts it by clearing kPause.
    Voice addVoice(const std::vector<float>& samples, int channels, int rate)
    {
        const QByteArray wav = floatWaveBytes(samples, channels, rate);
        Voice voice;
        // With true as first argument the second is the wave's bytes and not a file name.
        voice.source = BASS_StreamCreateFile(
            true, wav.constData(), 0, std::uint64_t(wav.size()), BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
        EXPECT_NE(voice.source, 0u) << BASS_ErrorGetCode();
        return attach(voice.source, rate);
    }

    // Apart from addVoice, the tempo test uses this directly to mix a stream it made itself. The
    // source is paused before its resampler joins the master; the other way round, the master
    // could pull the first frames before the pause took hold.
    Voice attach(Handle source, int rate)
    {
        Voice voice;
        voice.source = source;
        // The output has two channels whatever the source has. NONSTOP lets it hand out silence
        // while its source is paused or has ended, and DECODE lets the master pull it.
        voice.resampler = BASS_Mixer_StreamCreate(
            std::uint32_t(rate), 2, BASS_SAMPLE_FLOAT | BASS_MIXER_NONSTOP | BASS_STREAM_DECODE);
        EXPECT_TRUE(BASS_Mixer_StreamAddChannel(voice.resampler, source, 0));
        // The call answers with flags, so a failure is told by kError32 and not by zero.
        EXPECT_NE(BASS_Mixer_ChannelFlags(source, kPause, kPause), kError32);
        EXPECT_TRUE(BASS_Mixer_StreamAddChannel(master, voice.resampler, 0));
        return voice;
    }

    // Mixes that much more and returns the new samples as interleaved stereo: frame i is at 2 * i
    // and 2 * i + 1. The master carries on where the last render ended, so positions add up over a
    // test while indices start at 0 again.
    std::vector<float> render(double seconds) { return vorlane::test::renderOfflineSeconds(seconds, kRate); }

    // The byte position is counted in the source's own format, so it is converted with the
    // source's handle; the master's would give wrong seconds for a mono or 44100 Hz source.
    double positionSeconds(Handle source) const
    {
        return BASS_ChannelBytes2Seconds(source, BASS_Mixer_ChannelGetPosition(source, BASS_POS_BYTE));
    }

    Handle master = 0;
};

// Looks at the left sample of each frame and returns the index of the first one above the
// threshold, in either sign. A render that is silent or empty gives -1.
int firstSoundingFrame(const std::vector<float>& stereo, float threshold = 0.05f)
{
    for (size_t i = 0; i < stereo.size() / 2; ++i) {
        if (std::abs(stereo[2 * i]) > threshold)
            return int(i);
    }
    return -1;
}

// Reaches unpauseInSync as the user pointer, so it has to stay alive for as long as the sync may
// fire; the tests keep it on their stack until the render is over.
struct SyncUnpause {
    Handle source = 0;
    // A count and not a flag, so that a one-time sync that fired twice would show.
    int fired = 0;
};

// Runs in the middle of the mix, when the master reaches the sync's frame. The voice is rewound
// before the pause is lifted, so the next frame mixed from it is its frame 0, where the impulse
// is.
void unpauseInSync(Handle, Handle, std::uint32_t, void* user)
{
    auto* state = static_cast<SyncUnpause*>(user);
    ++state->fired;
    BASS_Mixer_ChannelSetPosition(state->source, 0, BASS_POS_BYTE);
    BASS_Mixer_ChannelFlags(state->source, 0, kPause);
}

using OfflineMix = EngineFixture;

// A voice unpaused inside a mix-time sync sounds from the sync's own frame, also
// in the middle of an output block; targets round to the nearest frame.
TEST_F(OfflineMix, VoiceUnpausedInASyncSoundsFromItsFrame)
{
    // The tolerance is in output frames. A source at the master's rate must land exactly; a
    // resampled one may put its impulse one frame to either side.
    const struct {
        int sourceRate;
        double targetSeconds;
        int tolerance;
    } cases[] = {
        { 48000, 0.0123, 0 }, // inside the second 10 ms block
        { 48000, 0.5, 0 }, // on a block boundary
        { 48000, 0.25001, 0 }, // 12000.48 frames: rounds down
        { 48000, 0.250011, 0 }, // 12000.528 frames: rounds up
        { 44100, 0.3333, 1 }, // resampled into the master
        { 22050, 0.1, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.sourceRate << " target " << c.targetSeconds);
        const Voice voice = addVoice(vorlane::test::impulseSamples(c.sourceRate / 10, 0), 1, c.sourceRate);
        SyncUnpause state { voice.source };
        // The conversion gives whole frames: 0.0123 s is 590.4 frames, so 590, or 4720 bytes. With
        // blocks of 480 frames the sync then falls 110 frames into the second block.
        const std::uint64_t offset = BASS_ChannelSeconds2Bytes(master, c.targetSeconds);
        // The master is not restarted between cases, so the target counts from where it stands
        // now. As render() returns just the new frames, the expected index is still the plain
        // offset.
        const std::uint64_t start = BASS_ChannelGetPosition(master, BASS_POS_DECODE);
        const Handle sync = BASS_ChannelSetSync(
            master, BASS_SYNC_POS | BASS_SYNC_MIXTIME | BASS_SYNC_ONETIME, start + offset, unpauseInSync, &state);
        ASSERT_NE(sync, 0u);
        // The extra 0.05 s is 2400 frames, room to catch an impulse that comes late and report by
        // how much.
        const std::vector<float> out = render(c.targetSeconds + 0.05);
        EXPECT_EQ(state.fired, 1);
        const auto expected = std::int64_t(std::llround(c.targetSeconds * kRate));
        // Checked apart from the sound, so that a rounding error in the conversion can be told
        // from a sync that fires late.
        EXPECT_EQ(std::int64_t(offset / 8), expected);
        EXPECT_NEAR(double(firstSoundingFrame(out)), double(expected), c.tolerance);
        EXPECT_FALSE(BASS_ChannelRemoveSync(master, sync)) << "a one-time sync removes itself";
        // Frees the resampler and then its source. A voice left in the master would be mixed into
        // the renders of the following cases.
        BASS_StreamFree(voice.resampler);
        BASS_StreamFree(voice.source);
    }
}

// A sync set behind the decode position never fires; the mixer keeps going
// silent without sources and counts its frames exactly.
TEST_F(OfflineMix, PassedSyncsNeverFireAndTheClockCountsFrames)
{
    // Brings the decode position to 0.1 s, past the 0.05 s that the sync is set to.
    render(0.1);
    SyncUnpause state;
    ASSERT_NE(BASS_ChannelSetSync(master, BASS_SYNC_POS | BASS_SYNC_MIXTIME | BASS_SYNC_ONETIME,
                  BASS_ChannelSeconds2Bytes(master, 0.05), unpauseInSync, &state),
        0u);
    const std::vector<float> out = render(0.2);
    EXPECT_EQ(state.fired, 0);
    EXPECT_EQ(firstSoundingFrame(out), -1);
    // Two renders of 0.1 s and 0.2 s make 14400 frames, or 115200 bytes. The comparison is exact,
    // so a single frame lost between the renders would fail.
    EXPECT_EQ(BASS_ChannelGetPosition(master, BASS_POS_DECODE), BASS_ChannelSeconds2Bytes(master, 0.3));
    EXPECT_EQ(BASS_ChannelGetPosition(master, BASS_POS_BYTE), BASS_ChannelSeconds2Bytes(master, 0.3))
        << "nothing waits downstream offline";
}

// The voice's position is what it has played: it stands still while paused,
// moves at the source rate, and a seek takes effect at once.
TEST_F(OfflineMix, VoicePositionIsWhatItPlayed)
{
    const Voice voice = addVoice(vorlane::test::sineSamples(440.0, 3.0, 44100), 1, 44100);
    render(0.2);
    // The master has moved by 0.2 s, yet the paused source has given nothing.
    EXPECT_DOUBLE_EQ(positionSeconds(voice.source), 0.0);
    BASS_Mixer_ChannelFlags(voice.source, 0, kPause);
    render(0.5);
    // Half a second of output is 24000 frames made from 22050 source frames, so the resampler may
    // stand a frame or two to either side.
    EXPECT_NEAR(positionSeconds(voice.source), 0.5, 2.0 / 44100);
    BASS_Mixer_ChannelFlags(voice.source, kPause, kPause);
    render(0.3);
    EXPECT_NEAR(positionSeconds(voice.source), 0.5, 2.0 / 44100);
    // The seek uses the plain channel call although the source sits in a mixer, and the position
    // is read with no render in between.
    ASSERT_TRUE(BASS_ChannelSetPosition(voice.source, BASS_ChannelSeconds2Bytes(voice.source, 2.0), BASS_POS_BYTE));
    EXPECT_NEAR(positionSeconds(voice.source), 2.0, 1.0 / 44100);
    BASS_Mixer_ChannelFlags(voice.source, 0, kPause);
    // At 1.5 times the rate, 0.4 s of output uses up 0.6 s of the source, so 2.0 s becomes 2.6 s.
    ASSERT_TRUE(BASS_ChannelSetAttribute(voice.source, BASS_ATTRIB_FREQ, 44100.0f * 1.5f));
    render(0.4);
    EXPECT_NEAR(positionSeconds(voice.source), 2.6, 3.0 / 44100) << "the frequency moves it 1.5 times as fast";
    // About 0.4 s of the 3 s source is left, which lasts some 0.27 s at this speed, so one second
    // surely reaches the end.
    render(1.0);
    EXPECT_EQ(BASS_Mixer_ChannelIsActive(voice.source), BASS_ACTIVE_STOPPED) << "it ran out";
}

// The tempo stream keeps the pitch while it plays faster; a raised frequency
// moves the pitch with the speed.
TEST_F(OfflineMix, TempoKeepsPitchAndFrequencyMovesIt)
{
    const std::vector<float> tone = vorlane::test::sineSamples(1000.0, 4.0, kRate);
    const QByteArray wav = floatWaveBytes(tone, 1, kRate);
    const Handle decoded = BASS_StreamCreateFile(
        true, wav.constData(), 0, std::uint64_t(wav.size()), BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
    // With BASS_FX_FREESOURCE the tempo stream owns the decoded one, so this test frees the tempo
    // stream and leaves the other alone.
    const Handle tempo = BASS_FX_TempoCreate(decoded, BASS_STREAM_DECODE | BASS_FX_FREESOURCE);
    ASSERT_NE(tempo, 0u);
    // The value is a change in percent: 50 plays at 1.5 times the speed, and 0 leaves it as it is.
    ASSERT_TRUE(BASS_ChannelSetAttribute(tempo, BASS_ATTRIB_TEMPO, 50.0f));
    // The tempo stream takes the place of the source in the voice, so pausing and positions go
    // through its handle.
    const Voice stretched = attach(tempo, kRate);
    BASS_Mixer_ChannelFlags(tempo, 0, kPause);
    std::vector<float> out = render(1.0);
    const int skip = kRate / 10; // past the stretcher's start-up
    // Skips 2 * 4800 samples, which is 4800 whole stereo frames, so the pointer still stands on a
    // left sample; 43200 frames are left to measure.
    EXPECT_NEAR(vorlane::test::zeroCrossingFrequency(out.data() + 2 * skip, int(kRate) - skip, 2, kRate), 1000.0, 5.0);
    EXPECT_NEAR(positionSeconds(tempo), 1.5, 0.05) << "one second of output covers 1.5 s of the track";
    // The stretched voice has to be gone before the next render, or its 1000 Hz would be mixed
    // with the tone measured there.
    BASS_StreamFree(stretched.resampler);
    BASS_StreamFree(tempo);

    const Voice plain = addVoice(tone, 1, kRate);
    // No stretcher this time: the source is read 1.5 times as fast, so 1000 Hz comes out as 1500
    // Hz, and there is no start-up to skip.
    ASSERT_TRUE(BASS_ChannelSetAttribute(plain.source, BASS_ATTRIB_FREQ, kRate * 1.5f));
    BASS_Mixer_ChannelFlags(plain.source, 0, kPause);
    out = render(1.0);
    EXPECT_NEAR(vorlane::test::zeroCrossingFrequency(out.data(), int(kRate), 2, kRate), 1500.0, 5.0);
    EXPECT_NEAR(positionSeconds(plain.source), 1.5, 2.0 / kRate);
}

// The buffer attribute mixes ahead: syncs fire that much before the frame is
// handed out, and the heard position lags the decode position by it.
TEST_F(OfflineMix, BufferMixesAhead)
{
    ASSERT_TRUE(BASS_ChannelSetAttribute(master, BASS_ATTRIB_BUFFER, 0.1f));
    float read = -1.0f;
    ASSERT_TRUE(BASS_ChannelGetAttribute(master, BASS_ATTRIB_BUFFER, &read));
    EXPECT_FLOAT_EQ(read, 0.1f);
    // The thread count was not set, so this reads the value the mixer starts with.
    ASSERT_TRUE(BASS_ChannelGetAttribute(master, BASS_ATTRIB_MIXER_THREADS, &read));
    EXPECT_FLOAT_EQ(read, 1.0f);
    // Handing out 0.5 s with 0.1 s mixed ahead leaves the decode position at 0.6 s, while the
    // heard position stands at 0.5 s.
    render(0.5);
    EXPECT_EQ(BASS_ChannelGetPosition(master, BASS_POS_BYTE), BASS_ChannelSeconds2Bytes(master, 0.5));
    EXPECT_EQ(BASS_ChannelGetPosition(master, BASS_POS_DECODE), BASS_ChannelSeconds2Bytes(master, 0.6));
    // With a null buffer and BASS_DATA_AVAILABLE the call hands out no samples and tells how much
    // is mixed but not yet heard: 0.1 s is 4800 frames, or 38400 bytes.
    EXPECT_EQ(BASS_ChannelGetData(master, nullptr, BASS_DATA_AVAILABLE), BASS_ChannelSeconds2Bytes(master, 0.1));
}

// A real procedure for the sync rows, so that a refusal comes from the channel or the sync type
// and not from a missing procedure.
void ignoreSync(Handle, Handle, std::uint32_t, void*) {}
// Likewise for the DSP row on a freed stream, where the handle alone must be the reason.
void ignoreDsp(Handle, Handle, void*, std::uint32_t, void*) {}

// Every call refuses what does not apply with its result and the thread's
// error code: handles that are gone, channels of the wrong kind, arguments out
// of range. A refusal changes nothing, so the same channels serve every row.
TEST_F(OfflineMix, RefusalsReportTheirCodeAndChangeNothing)
{
    const QByteArray wav = floatWaveBytes(std::vector<float>(4800, 0.5f), 1, int(kRate));
    // Each call opens a stream of its own over the same bytes, so the rows get separate handles.
    const auto decodeStream = [&wav] {
        return BASS_StreamCreateFile(
            true, wav.constData(), 0, std::uint64_t(wav.size()), BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
    };
    const Voice voice = attach(decodeStream(), int(kRate)); // a source inside a resampler inside the master
    const Handle loose = decodeStream(); // in no mixer
    // Freed at once: the number was a valid handle and no longer is, which is what the
    // kErrorHandle rows on streams need.
    const Handle gone = decodeStream();
    ASSERT_TRUE(BASS_StreamFree(gone));
    // The decoding stream inside has no handle kept here; it goes with the tempo stream at the end
    // of the test.
    const Handle tempo = BASS_FX_TempoCreate(decodeStream(), BASS_STREAM_DECODE | BASS_FX_FREESOURCE);
    ASSERT_NE(tempo, 0u);
    // Starts like a wave file but holds none, so a look at the first four bytes would not be
    // enough to refuse it.
    const QByteArray noise("RIFF this is no audio at all");
    // The position is valid, which leaves the value as the sole reason to refuse the node.
    const BASS_MIXER_NODE nanNode[] = { { 0, std::nanf("") } };
    // These three are valid targets for the reading rows, so those are refused for their handle,
    // channel or attribute and not for a null pointer.
    float value = 0.0f;
    ChannelInfo info;
    std::uint8_t buffer[64];

    // A row holds one call with one thing wrong. The lambdas capture by reference and run in the
    // loop below, not while the table is built, so the channels they use must live until then.
    const struct {
        const char* name;
        // What counts as failure differs by call: a zero handle, false, kError32 or kError64, a
        // negative number of seconds, or BASS_ACTIVE_STOPPED. The lambda turns it into true.
        std::function<bool()> refused; // the call's failure result
        // The activity rows show why the code matters: BASS_ACTIVE_STOPPED is also a normal
        // answer, and the code alone tells that the handle was refused.
        int code;
    } rows[] = {
        { "a file by name", [] { return BASS_StreamCreateFile(false, "x.wav", 0, 4, 0) == 0; }, kErrorFileOpen },
        { "no bytes", [] { return BASS_StreamCreateFile(true, nullptr, 0, 0, 0) == 0; }, kErrorParameter },
        { "bytes that are no audio",
            [&] { return BASS_StreamCreateFile(true, noise.constData(), 0, noise.size(), BASS_STREAM_DECODE) == 0; },
            kErrorFormat },
        { "a length scan of no audio",
            [&] { return BASS_StreamCreateFile(true, noise.constData(), 0, noise.size(), BASS_STREAM_LENGTH_ONLY) == 0; },
            kErrorFormat },
        { "a free of a freed stream", [&] { return !BASS_StreamFree(gone); }, kErrorHandle },
        { "a mixer of no rate", [] { return BASS_Mixer_StreamCreate(0, 2, 0) == 0; }, kErrorParameter },
        { "a mixer of three channels", [] { return BASS_Mixer_StreamCreate(kRate, 3, 0) == 0; }, kErrorParameter },
        { "a source into a stream", [&] { return !BASS_Mixer_StreamAddChannel(loose, tempo, 0); }, kErrorHandle },
        { "a mixer into itself", [&] { return !BASS_Mixer_StreamAddChannel(voice.resampler, voice.resampler, 0); },
            kErrorHandle },
        { "a source already mixed", [&] { return !BASS_Mixer_StreamAddChannel(master, voice.source, 0); },
            kErrorNotAvailable },
        { "a playing mixer as a source", [&] { return !BASS_Mixer_StreamAddChannelEx(voice.resampler, master, 0, 0, 0); },
            kErrorNotAvailable },
        { "an envelope off the mix",
            [&] { return !BASS_Mixer_ChannelSetEnvelope(loose, BASS_MIXER_ENV_VOL, nullptr, 0); }, kErrorNotAvailable },
        { "an envelope of a freed stream",
            [&] { return !BASS_Mixer_ChannelSetEnvelope(gone, BASS_MIXER_ENV_VOL, nullptr, 0); }, kErrorHandle },
        { "an envelope value that is no number",
            [&] { return !BASS_Mixer_ChannelSetEnvelope(voice.source, BASS_MIXER_ENV_VOL, nanNode, 1); },
            kErrorParameter },
        { "a removal off the mix", [&] { return !BASS_Mixer_ChannelRemove(loose); }, kErrorNotAvailable },
        { "mixer flags off the mix", [&] { return BASS_Mixer_ChannelFlags(loose, 0, kPause) == kError32; },
            kErrorNotAvailable },
        { "a mixer seek off the mix", [&] { return !BASS_Mixer_ChannelSetPosition(loose, 0, BASS_POS_BYTE); },
            kErrorNotAvailable },
        { "a mixer seek of a mixer source",
            [&] { return !BASS_Mixer_ChannelSetPosition(voice.resampler, 0, BASS_POS_BYTE); }, kErrorPosition },
        { "a mixer position off the mix",
            [&] { return BASS_Mixer_ChannelGetPosition(loose, BASS_POS_DECODE) == kError64; }, kErrorNotAvailable },
        { "activity off the mix", [&] { return BASS_Mixer_ChannelIsActive(loose) == BASS_ACTIVE_STOPPED; },
            kErrorNotAvailable },
        { "a tempo over a mixed source", [&] { return BASS_FX_TempoCreate(voice.source, BASS_STREAM_DECODE) == 0; },
            kErrorNotAvailable },
        { "a tempo over a freed stream", [&] { return BASS_FX_TempoCreate(gone, BASS_STREAM_DECODE) == 0; },
            kErrorHandle },
        { "a negative frequency", [&] { return !BASS_ChannelSetAttribute(loose, BASS_ATTRIB_FREQ, -1.0f); },
            kErrorParameter },
        { "a volume that is no number", [&] { return !BASS_ChannelSetAttribute(loose, BASS_ATTRIB_VOL, NAN); },
            kErrorParameter },
        { "a buffer of a stream", [&] { return !BASS_ChannelSetAttribute(loose, BASS_ATTRIB_BUFFER, 0.1f); },
            kErrorNotAvailable },
        { "a negative buffer", [&] { return !BASS_ChannelSetAttribute(master, BASS_ATTRIB_BUFFER, -0.1f); },
            kErrorParameter },
        { "mixing threads of a stream", [&] { return !BASS_ChannelSetAttribute(loose, BASS_ATTRIB_MIXER_THREADS, 2); },
            kErrorNotAvailable },
        { "a tempo of a plain stream", [&] { return !BASS_ChannelSetAttribute(loose, BASS_ATTRIB_TEMPO, 10.0f); },
            kErrorNotAvailable },
        { "a tempo that is no number", [&] { return !BASS_ChannelSetAttribute(tempo, BASS_ATTRIB_TEMPO, NAN); },
            kErrorParameter },
        { "a tempo window of a plain stream",
            [&] { return !BASS_ChannelSetAttribute(loose, BASS_ATTRIB_TEMPO_OPTION_OVERLAP_MS, 8.0f); },
            kErrorNotAvailable },
        { "an attribute nobody knows", [&] { return !BASS_ChannelSetAttribute(loose, 99, 1.0f); }, kErrorParameter },
        { "a read into nothing", [&] { return !BASS_ChannelGetAttribute(loose, BASS_ATTRIB_VOL, nullptr); },
            kErrorParameter },
        { "a read of a freed stream", [&] { return !BASS_ChannelGetAttribute(gone, BASS_ATTRIB_VOL, &value); },
            kErrorHandle },
        { "a read of a stream's buffer", [&] { return !BASS_ChannelGetAttribute(loose, BASS_ATTRIB_BUFFER, &value); },
            kErrorNotAvailable },
        { "a read of a plain stream's tempo",
            [&] { return !BASS_ChannelGetAttribute(loose, BASS_ATTRIB_TEMPO, &value); }, kErrorNotAvailable },
        { "a read nobody knows", [&] { return !BASS_ChannelGetAttribute(loose, 99, &value); }, kErrorParameter },
        { "playing a stream", [&] { return !BASS_ChannelPlay(loose, false); }, kErrorNotAvailable },
        { "playing a decoding mixer", [&] { return !BASS_ChannelPlay(voice.resampler, false); }, kErrorNotAvailable },
        { "playing a freed stream", [&] { return !BASS_ChannelPlay(gone, false); }, kErrorHandle },
        { "a DSP without a procedure", [&] { return BASS_ChannelSetDSPEx(master, nullptr, nullptr, 0, 0) == 0; },
            kErrorParameter },
        { "a DSP on a freed stream", [&] { return BASS_ChannelSetDSPEx(gone, ignoreDsp, nullptr, 0, 0) == 0; },
            kErrorHandle },
        { "removing a DSP never set", [&] { return !BASS_ChannelRemoveDSP(master, 12345); }, kErrorHandle },
        { "negative seconds", [&] { return BASS_ChannelSeconds2Bytes(loose, -1.0) == kError64; }, kErrorParameter },
        { "seconds of a freed stream", [&] { return BASS_ChannelSeconds2Bytes(gone, 1.0) == kError64; }, kErrorHandle },
        { "bytes that are an error", [&] { return BASS_ChannelBytes2Seconds(loose, kError64) < 0.0; },
            kErrorParameter },
        { "seeking a mixer", [&] { return !BASS_ChannelSetPosition(master, 0, BASS_POS_BYTE); }, kErrorNotAvailable },
        { "seeking past the end", [&] { return !BASS_ChannelSetPosition(loose, 1'000'000'000, BASS_POS_BYTE); },
            kErrorPosition },
        { "a sync on a stream", [&] { return BASS_ChannelSetSync(loose, BASS_SYNC_POS, 0, ignoreSync, nullptr) == 0; },
            kErrorNotAvailable },
        { "a sync of another type", [&] { return BASS_ChannelSetSync(master, 2, 0, ignoreSync, nullptr) == 0; },
            kErrorNotAvailable },
        { "a sync without a procedure",
            [&] { return BASS_ChannelSetSync(master, BASS_SYNC_POS, 0, nullptr, nullptr) == 0; }, kErrorParameter },
        { "removing a sync never set", [&] { return !BASS_ChannelRemoveSync(master, 12345); }, kErrorHandle },
        { "information into nothing", [&] { return !BASS_ChannelGetInfo(loose, nullptr); }, kErrorParameter },
        { "information of a freed stream", [&] { return !BASS_ChannelGetInfo(gone, &info); }, kErrorHandle },
        { "data of a mixed source", [&] { return BASS_ChannelGetData(voice.source, buffer, 64) == kError32; },
            kErrorNotAvailable },
        { "data of a playing mixer", [&] { return BASS_ChannelGetData(master, buffer, 64) == kError32; },
            kErrorNotAvailable },
        { "a data query of another kind", [&] { return BASS_ChannelGetData(master, nullptr, 64) == kError32; },
            kErrorParameter },
        { "the length of a mixer", [&] { return BASS_ChannelGetLength(master, BASS_POS_BYTE) == kError64; },
            kErrorNotAvailable },
        { "the level of a mixed source", [&] { return BASS_ChannelGetLevel(voice.source) == kError32; },
            kErrorNotAvailable },
        { "activity of a freed stream", [&] { return BASS_ChannelIsActive(gone) == BASS_ACTIVE_STOPPED; },
            kErrorHandle },
        { "a plug-in of no codec", [] { return BASS_PluginLoad("bassmidi", 0) == 0; }, kErrorFileOpen },
        { "freeing a plug-in never loaded", [] { return !BASS_PluginFree(4242); }, kErrorHandle },
        { "a setting nobody knows", [] { return !BASS_SetConfig(77, 1); }, kErrorParameter },
        { "a setting read nobody knows", [] { return BASS_GetConfig(77) == kError32; }, kErrorParameter },
        { "engine information into nothing", [] { return !BASS_GetInfo(nullptr); }, kErrorParameter },
    };
    // The rows are checked with EXPECT, so one that fails does not hide the ones after it.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(row.refused());
        // Read straight after the row's call, before another engine call on this thread can
        // replace the code.
        EXPECT_EQ(BASS_ErrorGetCode(), row.code);
    }

    // Nothing of the above changed the channels.
    EXPECT_EQ(BASS_Mixer_ChannelIsActive(voice.source), BASS_ACTIVE_PAUSED);
    // The rows tried to give this stream a volume that is no number; it still has the 1.0 it
    // started with.
    ASSERT_TRUE(BASS_ChannelGetAttribute(loose, BASS_ATTRIB_VOL, &value));
    EXPECT_FLOAT_EQ(value, 1.0f);
    // Still 0 percent, so the value that is no number was not stored before it was refused.
    ASSERT_TRUE(BASS_ChannelGetAttribute(tempo, BASS_ATTRIB_TEMPO, &value));
    EXPECT_FLOAT_EQ(value, 0.0f);
    // The negative length was refused as well, so the master still mixes nothing ahead.
    ASSERT_TRUE(BASS_ChannelGetAttribute(master, BASS_ATTRIB_BUFFER, &value));
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_EQ(BASS_ChannelIsActive(master), BASS_ACTIVE_PLAYING);
    EXPECT_EQ(BASS_ChannelIsActive(voice.resampler), BASS_ACTIVE_PLAYING) << "a decoding mixer always runs";
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_DEV_DEFAULT), 1u);
    BASS_StreamFree(tempo);
    BASS_StreamFree(loose);
}

// A stream keeps what the caller set and hands out 16-bit samples unless asked
// for floats; a stopped mixer reports itself stopped, and the device's
// settings read back.
TEST_F(OfflineMix, SettingsReadBackAndSamplesComeAsAsked)
{
    // The same 0.5 signal in two encodings: one stream is opened for floats, the other keeps the
    // 16-bit default.
    const QByteArray wav = floatWaveBytes(std::vector<float>(480, 0.5f), 1, int(kRate));
    const QByteArray pcm = vorlane::test::pcm16WaveBytes(std::vector<float>(480, 0.5f), 1, int(kRate));
    const Handle floats
        = BASS_StreamCreateFile(true, wav.constData(), 0, wav.size(), BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT);
    const Handle shorts = BASS_StreamCreateFile(true, pcm.constData(), 0, pcm.size(), BASS_STREAM_DECODE);
    ASSERT_NE(floats, 0u);
    ASSERT_NE(shorts, 0u);
    // This volume does not show in the samples read further down, which are still at 0.5: data
    // pulled straight from a stream comes without it.
    ASSERT_TRUE(BASS_ChannelSetAttribute(shorts, BASS_ATTRIB_VOL, 0.25f));
    float volume = 0.0f;
    ASSERT_TRUE(BASS_ChannelGetAttribute(shorts, BASS_ATTRIB_VOL, &volume));
    EXPECT_FLOAT_EQ(volume, 0.25f);

    // The source is mono, so four shorts are four frames and 8 bytes.
    std::int16_t asShorts[4] = {};
    EXPECT_EQ(BASS_ChannelGetData(shorts, asShorts, sizeof(asShorts)), sizeof(asShorts));
    EXPECT_NEAR(asShorts[0], 16384, 2) << "0.5 of full scale";
    float asFloats[2] = {};
    // The flag shares the argument with the byte count, so this asks a 16-bit stream for 8 bytes
    // as two floats. The result is the count alone, without the flag.
    EXPECT_EQ(BASS_ChannelGetData(shorts, asFloats, sizeof(asFloats) | BASS_DATA_FLOAT), sizeof(asFloats));
    EXPECT_NEAR(asFloats[0], 0.5f, 1e-3f);
    // No flag is passed here; the stream was created with BASS_SAMPLE_FLOAT and keeps to it.
    EXPECT_EQ(BASS_ChannelGetData(floats, asFloats, sizeof(asFloats)), sizeof(asFloats)) << "a float stream stays float";
    EXPECT_FLOAT_EQ(asFloats[1], 0.5f);
    // Seeking to the length itself is accepted, unlike a position beyond it, and leaves nothing to
    // read. Data and level then both answer with kErrorEnded.
    ASSERT_TRUE(BASS_ChannelSetPosition(floats, BASS_ChannelGetLength(floats, BASS_POS_BYTE), BASS_POS_BYTE));
    EXPECT_EQ(BASS_ChannelGetData(floats, asFloats, sizeof(asFloats)), kError32);
    EXPECT_EQ(BASS_ErrorGetCode(), kErrorEnded);
    EXPECT_EQ(BASS_ChannelGetLevel(floats), kError32);
    EXPECT_EQ(BASS_ErrorGetCode(), kErrorEnded);

    const Handle idle = BASS_Mixer_StreamCreate(kRate, 2, BASS_SAMPLE_FLOAT);
    EXPECT_EQ(BASS_ChannelIsActive(idle), BASS_ACTIVE_STOPPED) << "never played";
    EngineInfo engineInfo;
    ASSERT_TRUE(BASS_GetInfo(&engineInfo));
    // The rate reported is the one given to BASS_Init by the fixture.
    EXPECT_EQ(engineInfo.freq, kRate);
    ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_DEV_DEFAULT, 0));
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_DEV_DEFAULT), 0u);
    // Put back to 1, because the refusals test expects that value and may run later in the same
    // process.
    ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_DEV_DEFAULT, 1));
    BASS_StreamFree(idle);
    BASS_StreamFree(floats);
    BASS_StreamFree(shorts);
}

// A tempo stream whose source is freed under it plays nothing more and refuses
// a seek; one made to free its source takes the source with it.
TEST_F(OfflineMix, ATempoStreamOutlivesOrTakesItsSource)
{
    // The wave stays in scope for the whole test, as the lambda below reads it by reference each
    // time.
    const QByteArray wav = floatWaveBytes(vorlane::test::sineSamples(440.0, 0.5, int(kRate)), 1, int(kRate));
    const auto decodeStream = [&wav] {
        return BASS_StreamCreateFile(true, wav.constData(), 0, std::uint64_t(wav.size()), BASS_STREAM_DECODE);
    };
    const Handle kept = decodeStream();
    // Made without BASS_FX_FREESOURCE, so the source stays the caller's to free.
    const Handle keeper = BASS_FX_TempoCreate(kept, BASS_STREAM_DECODE);
    ASSERT_NE(keeper, 0u);
    EXPECT_EQ(BASS_FX_TempoCreate(kept, BASS_STREAM_DECODE), 0u) << "a source has one tempo stream";
    EXPECT_EQ(BASS_ErrorGetCode(), kErrorNotAvailable);
    ASSERT_TRUE(BASS_ChannelSetAttribute(keeper, BASS_ATTRIB_TEMPO, 25.0f));
    float percent = 0.0f;
    ASSERT_TRUE(BASS_ChannelGetAttribute(keeper, BASS_ATTRIB_TEMPO, &percent));
    EXPECT_FLOAT_EQ(percent, 25.0f);
    // The length is told in the track's own time: a tempo of 25 percent does not shorten it.
    EXPECT_EQ(BASS_ChannelGetLength(keeper, BASS_POS_BYTE), BASS_ChannelGetLength(kept, BASS_POS_BYTE));
    // Room for 960 mono frames, or 20 ms. The read before the source goes is checked for success
    // and not for its size.
    float block[960];
    EXPECT_NE(BASS_ChannelGetData(keeper, block, sizeof(block) | BASS_DATA_FLOAT), kError32);

    // From here the tempo stream has nothing to read. Each call says so in its own way: the length
    // is not available, the data has ended, and a seek finds no valid position.
    ASSERT_TRUE(BASS_StreamFree(kept));
    EXPECT_EQ(BASS_ChannelGetLength(keeper, BASS_POS_BYTE), kError64);
    EXPECT_EQ(BASS_ErrorGetCode(), kErrorNotAvailable);
    EXPECT_EQ(BASS_ChannelGetData(keeper, block, sizeof(block) | BASS_DATA_FLOAT), kError32);
    EXPECT_EQ(BASS_ErrorGetCode(), kErrorEnded);
    EXPECT_FALSE(BASS_ChannelSetPosition(keeper, 0, BASS_POS_BYTE));
    EXPECT_EQ(BASS_ErrorGetCode(), kErrorPosition);
    // The handle itself outlived its source and still has to be freed by the caller.
    ASSERT_TRUE(BASS_StreamFree(keeper));

    const Handle taken = decodeStream();
    const Handle taker = BASS_FX_TempoCreate(taken, BASS_STREAM_DECODE | BASS_FX_FREESOURCE);
    // A single free takes both streams, so the source's own free that follows must find no such
    // handle.
    ASSERT_TRUE(BASS_StreamFree(taker));
    EXPECT_FALSE(BASS_StreamFree(taken)) << "freed with its tempo stream";
    EXPECT_EQ(BASS_ErrorGetCode(), kErrorHandle);
}

// A decoded file keeps at most eight channels (the first eight of unnamed
// ones), holds at most an hour, and
// needs a sample; the length scan reads the same shape without decoding.
TEST_F(OfflineMix, DecodingCapsTheChannelsAndTheLengthAndWantsASample)
{
    // Each sample holds its channel number divided by 16, so channel 3 is 0.1875 in all its
    // frames. Reading one frame back then tells which channels were kept and in what order, and
    // sixteenths are exact in a float.
    const auto wave = [](int channels, int rate, int frames) {
        std::vector<float> samples(size_t(channels) * size_t(frames));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = float(i % size_t(channels)) / 16.0f;
        return floatWaveBytes(samples, channels, rate);
    };
    // At a rate of 1 Hz a frame lasts a second, so the limit can be met, or passed by a single
    // frame, with a small wave.
    const int hour = int(vorlane::bass::kMaxDecodedSeconds);
    const struct {
        const char* name;
        QByteArray bytes;
        // For a row that is refused, the three columns after this one are not read and stay 0.
        int code; // 0: the stream opens
        std::uint32_t freq;
        std::uint32_t chans;
        std::uint64_t frames;
    } rows[] = {
        { "ten channels", wave(10, int(kRate), 480), 0, kRate, 8, 480 },
        { "eight channels", wave(8, int(kRate), 480), 0, kRate, 8, 480 },
        { "an hour at one frame a second", wave(1, 1, hour), 0, 1, 1, std::uint64_t(hour) },
        { "a frame beyond the hour", wave(1, 1, hour + 1), kErrorTooLong, 0, 0, 0 },
        { "no sample at all", wave(2, int(kRate), 0), kErrorFormat, 0, 0, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Opened for floats, so the length below counts 4 bytes a sample.
        const Handle stream = BASS_StreamCreateFile(
            true, row.bytes.constData(), 0, std::uint64_t(row.bytes.size()), BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT);
        if (row.code != 0) {
            EXPECT_EQ(stream, 0u);
            EXPECT_EQ(BASS_ErrorGetCode(), row.code);
            // A refused row has no stream to look at or free; the length scan below is therefore
            // checked for the rows that open.
            continue;
        }
        ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
        ChannelInfo info;
        ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
        EXPECT_EQ(info.freq, row.freq);
        EXPECT_EQ(info.chans, row.chans);
        const std::uint64_t bytes = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
        // Uses the channels kept and not those in the file: the row with ten gives 480 * 8 * 4 =
        // 15360 bytes, the same as the row with eight.
        EXPECT_EQ(bytes, row.frames * row.chans * sizeof(float));
        // The ten-channel and the eight-channel rows both come through here and must read the
        // same.
        if (row.chans == 8 && row.freq == kRate) {
            std::vector<float> first(8);
            ASSERT_EQ(BASS_ChannelGetData(stream, first.data(), 8 * sizeof(float)), 8 * sizeof(float));
            for (int channel = 0; channel < 8; ++channel)
                EXPECT_FLOAT_EQ(first[size_t(channel)], float(channel) / 16.0f) << "the first eight as they were";
        }
        ASSERT_TRUE(BASS_StreamFree(stream));

        // The same bytes again, opened for their length alone; rate, channels and seconds must
        // match the decoded stream.
        const Handle scanned = BASS_StreamCreateFile(
            true, row.bytes.constData(), 0, std::uint64_t(row.bytes.size()), BASS_STREAM_DECODE | BASS_STREAM_LENGTH_ONLY);
        ASSERT_NE(scanned, 0u) << BASS_ErrorGetCode();
        ASSERT_TRUE(BASS_ChannelGetInfo(scanned, &info));
        EXPECT_EQ(info.chans, row.chans);
        EXPECT_EQ(info.freq, row.freq);
        // Compared exactly: 480 frames at 48000 Hz are 0.01 s, and at 1 Hz the seconds equal the
        // frames.
        EXPECT_EQ(BASS_ChannelBytes2Seconds(scanned, BASS_ChannelGetLength(scanned, BASS_POS_BYTE)),
            double(row.frames) / row.freq);
        ASSERT_TRUE(BASS_StreamFree(scanned));
    }
}

// The no-sound device in real time, on a clock the test moves by hand.
class NoSoundClock : public EngineFixture {
protected:
    // SetUp asks for this and the clock before BASS_Init, so the ticker starts on the hand-moved
    // clock.
    NoSoundMode mode() const override { return NoSoundMode::RealTime; }
    std::shared_ptr<vorlane::SteadyClock> noSoundClock() override { return clock; }

    // Moves the clock on and waits until the ticker has mixed what fell due.
    void advanceUs(std::int64_t us)
    {
        clock->advanceNs(us * 1000);
        elapsedUs += us;
        // The ticker is the one sleeper. Once it sleeps again it has finished mixing for this
        // step, so a position read afterwards does not race with it.
        ASSERT_TRUE(clock->waitForSleepers(1)) << "the ticker went back to sleep";
    }
    std::int64_t heardFrames() const
    {
        // A second in bytes divided by the rate gives the bytes in a frame, 384000 / 48000 = 8.
        return std::int64_t(
            BASS_ChannelGetPosition(master, BASS_POS_BYTE) / (BASS_ChannelSeconds2Bytes(master, 1.0) / kRate));
    }
    // Frames the clock has moved on since the device started.
    std::int64_t clockFrames() const { return elapsedUs * kRate / 1'000'000; }

    // Made by the member initialiser, so it exists before SetUp hands it to the engine; both sides
    // share the one object.
    std::shared_ptr<vorlane::test::ManualSteadyClock> clock = std::make_shared<vorlane::test::ManualSteadyClock>();
    // The sum of all steps. clockFrames() turns it into frames and rounds down: 400 us are 19.2
    // frames, so 19.
    std::int64_t elapsedUs = 0;
    // The grain in which the heard position moves, and so the distance it may trail the clock.
    const std::int64_t tick = noSoundTickFrames(kRate);
};

// Without a sound card the no-sound device mixes on the steady clock: woken
// early, late or in uneven steps, its heard position is never ahead of the
// clock, never a whole tick behind, and no offset builds up over 3 s.
TEST_F(NoSoundClock, HeardPositionFollowsTheSteadyClock)
{
    // Until the ticker sleeps on the clock, moving it would wake nobody, so the test waits for
    // that before its first step.
    ASSERT_TRUE(clock->waitForSleepers(1)) << "the ticker started";
    EXPECT_EQ(heardFrames(), 0);
    // One round comes to 69920 us, so 3 s take about 43 rounds. The longest step is 31 ms, well
    // within the backlog that is caught up, so no frames are dropped here.
    const std::int64_t stepsUs[] = { 400, 1000, 4900, 5000, 5100, 7000, 13000, 2500, 31000, 20 };
    size_t round = 0;
    while (elapsedUs < 3'000'000) {
        advanceUs(stepsUs[round++ % std::size(stepsUs)]);
        const std::int64_t heard = heardFrames();
        ASSERT_LE(heard, clockFrames()) << "at " << elapsedUs << " us";
        // Both sides are whole frames, so this is the same as asking for at least clockFrames() -
        // tick.
        ASSERT_GT(heard, clockFrames() - tick - 1) << "at " << elapsedUs << " us";
    }
}

// After a stall the ticker mixes what it missed up to a quarter second; a
// longer backlog is dropped and the heard position carries on from there.
TEST_F(NoSoundClock, AStallIsCaughtUpAQuarterSecondAtMost)
{
    ASSERT_TRUE(clock->waitForSleepers(1));
    advanceUs(100'000);
    std::int64_t heard = heardFrames();
    // A single step of 9600 frames, still under the quarter second, so the ticker has to mix it
    // all before it sleeps again.
    advanceUs(200'000);
    EXPECT_NEAR(double(heardFrames()), double(clockFrames()), 1.0) << "200 ms are caught up";
    heard = heardFrames();
    advanceUs(1'000'000);
    // One tick is mixed and not a quarter second: a backlog above the limit is dropped whole and
    // not cut down to it.
    EXPECT_EQ(heardFrames(), heard + tick) << "a second's backlog is dropped";
    // The dropped time leaves the heard position behind clockFrames() for good, so the last check
    // compares how far it moves from here, 2400 frames in 50 ms.
    heard = heardFrames();
    advanceUs(50'000);
    EXPECT_NEAR(double(heardFrames() - heard), 50.0 * kRate / 1000.0, double(tick)) << "and it runs on";
}

// Pausing the device stops its clock; playing again lifts the pause.
TEST_F(NoSoundClock, DevicePauseStopsTheClockUntilPlay)
{
    ASSERT_TRUE(clock->waitForSleepers(1));
    advanceUs(50'000);
    ASSERT_TRUE(BASS_Pause());
    EXPECT_EQ(BASS_ChannelIsActive(master), BASS_ACTIVE_PAUSED_DEVICE);
    // Lets the ticker meet the pause before the resting position is taken; from then on it must
    // not move at all.
    advanceUs(20'000);
    const std::uint64_t paused = BASS_ChannelGetPosition(master, BASS_POS_DECODE);
    advanceUs(100'000);
    EXPECT_EQ(BASS_ChannelGetPosition(master, BASS_POS_DECODE), paused);
    // False asks for no restart, so the master goes on from where it stood.
    ASSERT_TRUE(BASS_ChannelPlay(master, false));
    EXPECT_EQ(BASS_ChannelIsActive(master), BASS_ACTIVE_PLAYING);
    advanceUs(100'000);
    // Of the 0.1 s that passed, half is asked for, which leaves room for the ticker's step size.
    EXPECT_GT(BASS_ChannelGetPosition(master, BASS_POS_DECODE), paused + BASS_ChannelSeconds2Bytes(master, 0.05));
}

// The ticker also runs on the process's own steady clock.
TEST(NoSoundSystemClock, DeviceClockMoves)
{
    setOutputDeviceLister([] { return QList<OutputDeviceDescription>(); });
    // No clock is passed, in contrast to the fixture above, so real time has to pass in this test.
    setNoSoundMode(NoSoundMode::RealTime);
    ASSERT_TRUE(BASS_Init(0, kRate, 0));
    const Handle master = BASS_Mixer_StreamCreate(kRate, 2, BASS_SAMPLE_FLOAT | BASS_MIXER_NONSTOP);
    ASSERT_TRUE(BASS_ChannelPlay(master, false));
    // The 20 s are only a cap for a device that never moves; the loop ends as soon as 0.05 s has
    // been heard.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (BASS_ChannelGetPosition(master, BASS_POS_BYTE) < BASS_ChannelSeconds2Bytes(master, 0.05)
        && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop also ends at the deadline, so the position is checked once more to tell the two
    // apart.
    EXPECT_GE(BASS_ChannelGetPosition(master, BASS_POS_BYTE), BASS_ChannelSeconds2Bytes(master, 0.05));
    BASS_Free();
}

// The device table and the per-thread device: device 0 is always there, a
// device must be initialised before a thread selects it, and every thread
// keeps its own selection and its own error code.
TEST(EngineDevices, SelectionAndErrorsArePerThread)
{
    setOutputDeviceLister([] {
        return QList<OutputDeviceDescription> { { QByteArrayLiteral("sink-a"), QStringLiteral("A"), false },
            { QByteArrayLiteral("sink-b"), QStringLiteral("B"), true } };
    });
    // Index 0 is the no-sound device, known by its empty driver, so the listed outputs follow from
    // 1: sink-a is 1 and sink-b is 2.
    DeviceInfo info;
    ASSERT_TRUE(BASS_GetDeviceInfo(0, &info));
    EXPECT_TRUE(info.driver.isEmpty());
    ASSERT_TRUE(BASS_GetDeviceInfo(2, &info));
    EXPECT_EQ(info.driver, QByteArrayLiteral("sink-b"));
    EXPECT_EQ(info.flags & (BASS_DEVICE_ENABLED | BASS_DEVICE_DEFAULT), BASS_DEVICE_ENABLED | BASS_DEVICE_DEFAULT);
    EXPECT_FALSE(BASS_GetDeviceInfo(3, &info));
    // The next query works from this new list. sink-b comes first in it, yet must not slide down
    // to index 1.
    setOutputDeviceLister([] {
        return QList<OutputDeviceDescription> { { QByteArrayLiteral("sink-b"), QStringLiteral("B"), true } };
    });
    ASSERT_TRUE(BASS_GetDeviceInfo(2, &info)) << "an output keeps its index";
    ASSERT_TRUE(BASS_GetDeviceInfo(1, &info));
    EXPECT_EQ(info.flags & BASS_DEVICE_ENABLED, 0u) << "a vanished output stays listed, disabled";

    setNoSoundMode(NoSoundMode::Offline);
    // Being in the table is not enough: the device has not been initialised yet.
    EXPECT_FALSE(BASS_SetDevice(0));
    EXPECT_EQ(BASS_ErrorGetCode(), kErrorNotInitialised);
    ASSERT_TRUE(BASS_Init(0, kRate, 0));
    // BASS_Init also selected the device, though just for the thread that called it.
    EXPECT_EQ(BASS_GetDevice(), 0u);
    std::thread other([] {
        EXPECT_EQ(BASS_GetDevice(), kError32) << "a new thread has selected nothing";
        // Device 0 is initialised by now, but this thread has not selected it, so there is nothing
        // to create the mixer on.
        EXPECT_EQ(BASS_Mixer_StreamCreate(kRate, 2, 0), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), kErrorNotInitialised);
        EXPECT_TRUE(BASS_SetDevice(0));
        // The refusal above left kErrorNotInitialised behind; a call that succeeds sets the code
        // back.
        EXPECT_EQ(BASS_ErrorGetCode(), kErrorOk);
    });
    other.join();
    // A second initialisation is refused and leaves the first in place, as the successful
    // BASS_Free after it shows.
    EXPECT_FALSE(BASS_Init(0, kRate, 0));
    EXPECT_EQ(BASS_ErrorGetCode(), kErrorAlreadyInitialised);
    EXPECT_TRUE(BASS_Free());
    // Freeing the device makes it impossible to select again, as before its initialisation.
    EXPECT_FALSE(BASS_SetDevice(0));
    setNoSoundMode(NoSoundMode::RealTime);
}

} // namespace

// The offline export's mix: a decoding, non-stop float mixer that the caller
// pulls, with sources that enter late, stop after a length and follow a volume
// envelope.
class DecodingMix : public ::testing::Test {
protected:
    // No no-sound mode is chosen here: a decoding mixer moves when it is pulled, whatever the
    // device does.
    void SetUp() override
    {
        setOutputDeviceLister([] { return QList<OutputDeviceDescription>(); });
        ASSERT_TRUE(BASS_Init(0, kRate, BASS_DEVICE_NOSPEAKER)) << BASS_ErrorGetCode();
        mixer = BASS_Mixer_StreamCreate(kRate, 2, BASS_STREAM_DECODE | BASS_MIXER_NONSTOP | 0x4000 | BASS_SAMPLE_FLOAT);
        ASSERT_NE(mixer, 0u);
    }
    void TearDown() override
    {
        BASS_SetDevice(0);
        BASS_Free();
    }

    // Opens a source that goes straight into the mixer, without the resampler and the pause that
    // EngineFixture's voices have.
    Handle stream(const QByteArray& wav)
    {
        const Handle handle = BASS_StreamCreateFile(
            true, wav.constData(), 0, std::uint64_t(wav.size()), BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
        EXPECT_NE(handle, 0u) << BASS_ErrorGetCode();
        return handle;
    }
    // Fetches the mix in blocks of at most 4096 frames, so windows and envelopes run across block
    // borders: 30000 frames are seven full blocks and one of 1328.
    std::vector<float> pull(std::uint32_t frames)
    {
        // Filled with -9, a level the tests never expect, so samples the mixer left unwritten
        // stand out.
        std::vector<float> out(size_t(frames) * 2, -9.0f);
        for (std::uint32_t done = 0; done < frames;) {
            const std::uint32_t count = std::min<std::uint32_t>(4096, frames - done);
            const std::uint32_t got
                = BASS_ChannelGetData(mixer, out.data() + size_t(done) * 2, (count * 8) | BASS_DATA_FLOAT);
            EXPECT_EQ(got, count * 8);
            // Moves on by what was asked for and not by what came, so a short read is reported
            // above and cannot keep the loop going for ever.
            done += count;
        }
        return out;
    }

    Handle mixer = 0;
};

TEST_F(DecodingMix, LateSourcesSoundOnlyWithinTheirWindow)
{
    const QByteArray constant = floatWaveBytes(std::vector<float>(20000, 0.25f), 1, int(kRate));
    const Handle a = stream(constant);
    const Handle b = stream(constant);
    // 1000 frames late, 500 frames long; and one from the start without a limit.
    ASSERT_TRUE(BASS_Mixer_StreamAddChannelEx(mixer, a, 0x1000, 1000 * 8, 500 * 8));
    // Enters at frame 3000. A length of 0 sets no limit, so it ends when its 20000 frames run out,
    // at frame 23000.
    ASSERT_TRUE(BASS_Mixer_StreamAddChannelEx(mixer, b, 0x1000, 3000 * 8, 0));
    // Runs on past the end of both sources, so the silence after them is checked too.
    const std::vector<float> out = pull(30000);
    for (std::uint32_t i = 0; i < 30000; ++i) {
        // The start of a window belongs to it and the end does not: the first source sounds in
        // frames 1000 to 1499, which is 500 frames.
        const float expected = (i >= 1000 && i < 1500 ? 0.25f : 0.0f) + (i >= 3000 && i < 23000 ? 0.25f : 0.0f);
        ASSERT_NEAR(out[2 * i], expected, 1e-6) << i;
        ASSERT_NEAR(out[2 * i + 1], expected, 1e-6) << i;
    }
    // The late source was not pulled before it entered: it starts at its first frame.
    EXPECT_EQ(BASS_Mixer_ChannelIsActive(a), BASS_ACTIVE_STOPPED);
    // Equal bytes decode once; each stream keeps its own position.
    EXPECT_EQ(BASS_ChannelGetLength(a, BASS_POS_BYTE), BASS_ChannelGetLength(b, BASS_POS_BYTE));
}

TEST_F(DecodingMix, EnvelopeIsLinearBetweenNodesFromTheSourcesStart)
{
    // 4000 frames long, so it lasts beyond the 2000 pulled, and a zero after the last node is the
    // envelope's doing and not the source's end.
    const Handle source = stream(floatWaveBytes(std::vector<float>(4000, 0.5f), 1, int(kRate)));
    ASSERT_TRUE(BASS_Mixer_StreamAddChannelEx(mixer, source, 0, 100 * 8, 0));
    // Node positions are bytes counted from where the source enters, frame 100. The node at 200
    // frames is therefore heard at output frame 300, and the last one at 1500.
    const BASS_MIXER_NODE nodes[] = { { 0, 0.0f }, { 200 * 8, 1.0f }, { 1000 * 8, 1.0f }, { 1400 * 8, 0.0f } };
    ASSERT_TRUE(BASS_Mixer_ChannelSetEnvelope(source, BASS_MIXER_ENV_VOL, nodes, 4));
    const std::vector<float> out = pull(2000);
    // The frame before the source enters.
    EXPECT_EQ(out[2 * 99], 0.0f);
    EXPECT_NEAR(out[2 * 100], 0.0f, 1e-6);
    EXPECT_NEAR(out[2 * 200], 0.25f, 1e-6); // halfway up: 0.5 x 0.5
    EXPECT_NEAR(out[2 * 300], 0.5f, 1e-6);
    // Output frame 1300 is 1200 frames into the envelope, midway between the nodes at 1000 and
    // 1400, so 0.5 x 0.5.
    EXPECT_NEAR(out[2 * 1300], 0.25f, 1e-6); // halfway down
    EXPECT_NEAR(out[2 * 1600], 0.0f, 1e-6); // after the last node its value holds
    // The nodes are valid and the source is in the mix, so the envelope type is what gets refused.
    EXPECT_FALSE(BASS_Mixer_ChannelSetEnvelope(source, 7, nodes, 4));
    EXPECT_EQ(BASS_ErrorGetCode(), kErrorParameter);
    // No nodes at all is accepted for a source in the mix, whereas the same call for a stream
    // outside it is refused.
    EXPECT_TRUE(BASS_Mixer_ChannelSetEnvelope(source, BASS_MIXER_ENV_VOL, nullptr, 0));
}

TEST_F(DecodingMix, ManyTimedSourcesFitADecodingMixer)
{
    // One full sample followed by zeros, so each source adds exactly one frame that counts.
    const QByteArray impulse = floatWaveBytes({ 1.0f, 0.0f, 0.0f, 0.0f }, 1, int(kRate));
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(BASS_Mixer_StreamAddChannelEx(mixer, stream(impulse), 0, std::uint64_t(i) * 100 * 8, 0)) << i;
    // The sources enter 100 frames apart, the last at 499 * 100 = 49900, so 50000 frames hold them
    // all.
    const std::vector<float> out = pull(50000);
    int impulses = 0;
    for (std::uint32_t i = 0; i < 50000; ++i)
        impulses += out[2 * i] > 0.5f ? 1 : 0;
    EXPECT_EQ(impulses, 500);
    // The second source's impulse, at full level in its own frame and gone in the next, so its
    // start was not spread over neighbouring frames.
    EXPECT_EQ(out[2 * 100], 1.0f);
    EXPECT_EQ(out[2 * 101], 0.0f);
}
