#include "platform/audio/AudioEngine.h"

#include "support/AudioFixtures.h"
#include "support/ManualSteadyClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using namespace vorlane::bass;
using vorlane::test::floatWaveBytes;

namespace {

constexpr std::uint32_t kRate = 48000;
constexpr std::uint32_t kPause = BASS_MIXER_CHAN_PAUSE;

// Device 0 with a playing float stereo master mixer, as the preview builds it.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setOutputDeviceLister([] { return QList<OutputDeviceDescription>(); });
        setNoSoundMode(mode(), noSoundClock());
        ASSERT_TRUE(BASS_Init(0, kRate, 0)) << BASS_ErrorGetCode();
        master = BASS_Mixer_StreamCreate(kRate, 2, BASS_SAMPLE_FLOAT | BASS_MIXER_POSEX | BASS_MIXER_NONSTOP);
        ASSERT_NE(master, 0u);
        ASSERT_TRUE(BASS_ChannelPlay(master, false));
    }

    void TearDown() override
    {
        BASS_SetDevice(0);
        BASS_Free();
        setNoSoundMode(NoSoundMode::RealTime);
    }

    virtual NoSoundMode mode() const { return NoSoundMode::Offline; }
    virtual std::shared_ptr<vorlane::SteadyClock> noSoundClock() { return nullptr; }

    // A paused voice: the stream inside its own resampler inside the master.
    struct Voice {
        Handle source = 0;
        Handle resampler = 0;
    };

    Voice addVoice(const std::vector<float>& samples, int channels, int rate)
    {
        const QByteArray wav = floatWaveBytes(samples, channels, rate);
        Voice voice;
        voice.source = BASS_StreamCreateFile(
            true, wav.constData(), 0, std::uint64_t(wav.size()), BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
        EXPECT_NE(voice.source, 0u) << BASS_ErrorGetCode();
        return attach(voice.source, rate);
    }

    Voice attach(Handle source, int rate)
    {
        Voice voice;
        voice.source = source;
        voice.resampler = BASS_Mixer_StreamCreate(
            std::uint32_t(rate), 2, BASS_SAMPLE_FLOAT | BASS_MIXER_NONSTOP | BASS_STREAM_DECODE);
        EXPECT_TRUE(BASS_Mixer_StreamAddChannel(voice.resampler, source, 0));
        EXPECT_NE(BASS_Mixer_ChannelFlags(source, kPause, kPause), kError32);
        EXPECT_TRUE(BASS_Mixer_StreamAddChannel(master, voice.resampler, 0));
        return voice;
    }

    // Renders in 10 ms blocks, as an output would pull them.
    std::vector<float> render(double seconds)
    {
        const auto frames = std::uint32_t(std::llround(seconds * kRate));
        std::vector<float> out(size_t(frames) * 2);
        for (std::uint32_t done = 0; done < frames;) {
            const std::uint32_t count = std::min<std::uint32_t>(480, frames - done);
            EXPECT_EQ(renderOffline(out.data() + size_t(done) * 2, count), count);
            done += count;
        }
        return out;
    }

    double positionSeconds(Handle source) const
    {
        return BASS_ChannelBytes2Seconds(source, BASS_Mixer_ChannelGetPosition(source, BASS_POS_BYTE));
    }

    Handle master = 0;
};

int firstSoundingFrame(const std::vector<float>& stereo, float threshold = 0.05f)
{
    for (size_t i = 0; i < stereo.size() / 2; ++i) {
        if (std::abs(stereo[2 * i]) > threshold)
            return int(i);
    }
    return -1;
}

struct SyncUnpause {
    Handle source = 0;
    int fired = 0;
};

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
        const std::uint64_t offset = BASS_ChannelSeconds2Bytes(master, c.targetSeconds);
        const std::uint64_t start = BASS_ChannelGetPosition(master, BASS_POS_DECODE);
        const Handle sync = BASS_ChannelSetSync(
            master, BASS_SYNC_POS | BASS_SYNC_MIXTIME | BASS_SYNC_ONETIME, start + offset, unpauseInSync, &state);
        ASSERT_NE(sync, 0u);
        const std::vector<float> out = render(c.targetSeconds + 0.05);
        EXPECT_EQ(state.fired, 1);
        const auto expected = std::int64_t(std::llround(c.targetSeconds * kRate));
        EXPECT_EQ(std::int64_t(offset / 8), expected);
        EXPECT_NEAR(double(firstSoundingFrame(out)), double(expected), c.tolerance);
        EXPECT_FALSE(BASS_ChannelRemoveSync(master, sync)) << "a one-time sync removes itself";
        BASS_StreamFree(voice.resampler);
        BASS_StreamFree(voice.source);
    }
}

// A sync set behind the decode position never fires; the mixer keeps going
// silent without sources and counts its frames exactly.
TEST_F(OfflineMix, PassedSyncsNeverFireAndTheClockCountsFrames)
{
    render(0.1);
    SyncUnpause state;
    ASSERT_NE(BASS_ChannelSetSync(master, BASS_SYNC_POS | BASS_SYNC_MIXTIME | BASS_SYNC_ONETIME,
                  BASS_ChannelSeconds2Bytes(master, 0.05), unpauseInSync, &state),
        0u);
    const std::vector<float> out = render(0.2);
    EXPECT_EQ(state.fired, 0);
    EXPECT_EQ(firstSoundingFrame(out), -1);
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
    EXPECT_DOUBLE_EQ(positionSeconds(voice.source), 0.0);
    BASS_Mixer_ChannelFlags(voice.source, 0, kPause);
    render(0.5);
    EXPECT_NEAR(positionSeconds(voice.source), 0.5, 2.0 / 44100);
    BASS_Mixer_ChannelFlags(voice.source, kPause, kPause);
    render(0.3);
    EXPECT_NEAR(positionSeconds(voice.source), 0.5, 2.0 / 44100);
    ASSERT_TRUE(BASS_ChannelSetPosition(voice.source, BASS_ChannelSeconds2Bytes(voice.source, 2.0), BASS_POS_BYTE));
    EXPECT_NEAR(positionSeconds(voice.source), 2.0, 1.0 / 44100);
    BASS_Mixer_ChannelFlags(voice.source, 0, kPause);
    ASSERT_TRUE(BASS_ChannelSetAttribute(voice.source, BASS_ATTRIB_FREQ, 44100.0f * 1.5f));
    render(0.4);
    EXPECT_NEAR(positionSeconds(voice.source), 2.6, 3.0 / 44100) << "the frequency moves it 1.5 times as fast";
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
    const Handle tempo = BASS_FX_TempoCreate(decoded, BASS_STREAM_DECODE | BASS_FX_FREESOURCE);
    ASSERT_NE(tempo, 0u);
    ASSERT_TRUE(BASS_ChannelSetAttribute(tempo, BASS_ATTRIB_TEMPO, 50.0f));
    const Voice stretched = attach(tempo, kRate);
    BASS_Mixer_ChannelFlags(tempo, 0, kPause);
    std::vector<float> out = render(1.0);
    const int skip = kRate / 10; // past the stretcher's start-up
    EXPECT_NEAR(vorlane::test::zeroCrossingFrequency(out.data() + 2 * skip, int(kRate) - skip, 2, kRate), 1000.0, 5.0);
    EXPECT_NEAR(positionSeconds(tempo), 1.5, 0.05) << "one second of output covers 1.5 s of the track";
    BASS_StreamFree(stretched.resampler);
    BASS_StreamFree(tempo);

    const Voice plain = addVoice(tone, 1, kRate);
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
    ASSERT_TRUE(BASS_ChannelGetAttribute(master, BASS_ATTRIB_MIXER_THREADS, &read));
    EXPECT_FLOAT_EQ(read, 1.0f);
    render(0.5);
    EXPECT_EQ(BASS_ChannelGetPosition(master, BASS_POS_BYTE), BASS_ChannelSeconds2Bytes(master, 0.5));
    EXPECT_EQ(BASS_ChannelGetPosition(master, BASS_POS_DECODE), BASS_ChannelSeconds2Bytes(master, 0.6));
    EXPECT_EQ(BASS_ChannelGetData(master, nullptr, BASS_DATA_AVAILABLE), BASS_ChannelSeconds2Bytes(master, 0.1));
}

// The no-sound device in real time, on a clock the test moves by hand.
class NoSoundClock : public EngineFixture {
protected:
    NoSoundMode mode() const override { return NoSoundMode::RealTime; }
    std::shared_ptr<vorlane::SteadyClock> noSoundClock() override { return clock; }

    // Moves the clock on and waits until the ticker has mixed what fell due.
    void advanceUs(std::int64_t us)
    {
        clock->advanceNs(us * 1000);
        elapsedUs += us;
        ASSERT_TRUE(clock->waitForSleepers(1)) << "the ticker went back to sleep";
    }
    std::int64_t heardFrames() const
    {
        return std::int64_t(
            BASS_ChannelGetPosition(master, BASS_POS_BYTE) / (BASS_ChannelSeconds2Bytes(master, 1.0) / kRate));
    }
    // Frames the clock has moved on since the device started.
    std::int64_t clockFrames() const { return elapsedUs * kRate / 1'000'000; }

    std::shared_ptr<vorlane::test::ManualSteadyClock> clock = std::make_shared<vorlane::test::ManualSteadyClock>();
    std::int64_t elapsedUs = 0;
    const std::int64_t tick = noSoundTickFrames(kRate);
};

// Without a sound card the no-sound device mixes on the steady clock: woken
// early, late or in uneven steps, its heard position is never ahead of the
// clock, never a whole tick behind, and no offset builds up over 3 s.
TEST_F(NoSoundClock, HeardPositionFollowsTheSteadyClock)
{
    ASSERT_TRUE(clock->waitForSleepers(1)) << "the ticker started";
    EXPECT_EQ(heardFrames(), 0);
    const std::int64_t stepsUs[] = { 400, 1000, 4900, 5000, 5100, 7000, 13000, 2500, 31000, 20 };
    size_t round = 0;
    while (elapsedUs < 3'000'000) {
        advanceUs(stepsUs[round++ % std::size(stepsUs)]);
        const std::int64_t heard = heardFrames();
        ASSERT_LE(heard, clockFrames()) << "at " << elapsedUs << " us";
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
    advanceUs(200'000);
    EXPECT_NEAR(double(heardFrames()), double(clockFrames()), 1.0) << "200 ms are caught up";
    heard = heardFrames();
    advanceUs(1'000'000);
    EXPECT_EQ(heardFrames(), heard + tick) << "a second's backlog is dropped";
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
    advanceUs(20'000);
    const std::uint64_t paused = BASS_ChannelGetPosition(master, BASS_POS_DECODE);
    advanceUs(100'000);
    EXPECT_EQ(BASS_ChannelGetPosition(master, BASS_POS_DECODE), paused);
    ASSERT_TRUE(BASS_ChannelPlay(master, false));
    EXPECT_EQ(BASS_ChannelIsActive(master), BASS_ACTIVE_PLAYING);
    advanceUs(100'000);
    EXPECT_GT(BASS_ChannelGetPosition(master, BASS_POS_DECODE), paused + BASS_ChannelSeconds2Bytes(master, 0.05));
}

// The ticker also runs on the process's own steady clock.
TEST(NoSoundSystemClock, DeviceClockMoves)
{
    setOutputDeviceLister([] { return QList<OutputDeviceDescription>(); });
    setNoSoundMode(NoSoundMode::RealTime);
    ASSERT_TRUE(BASS_Init(0, kRate, 0));
    const Handle master = BASS_Mixer_StreamCreate(kRate, 2, BASS_SAMPLE_FLOAT | BASS_MIXER_NONSTOP);
    ASSERT_TRUE(BASS_ChannelPlay(master, false));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (BASS_ChannelGetPosition(master, BASS_POS_BYTE) < BASS_ChannelSeconds2Bytes(master, 0.05)
        && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
    DeviceInfo info;
    ASSERT_TRUE(BASS_GetDeviceInfo(0, &info));
    EXPECT_TRUE(info.driver.isEmpty());
    ASSERT_TRUE(BASS_GetDeviceInfo(2, &info));
    EXPECT_EQ(info.driver, QByteArrayLiteral("sink-b"));
    EXPECT_EQ(info.flags & (BASS_DEVICE_ENABLED | BASS_DEVICE_DEFAULT), BASS_DEVICE_ENABLED | BASS_DEVICE_DEFAULT);
    EXPECT_FALSE(BASS_GetDeviceInfo(3, &info));
    setOutputDeviceLister([] {
        return QList<OutputDeviceDescription> { { QByteArrayLiteral("sink-b"), QStringLiteral("B"), true } };
    });
    ASSERT_TRUE(BASS_GetDeviceInfo(2, &info)) << "an output keeps its index";
    ASSERT_TRUE(BASS_GetDeviceInfo(1, &info));
    EXPECT_EQ(info.flags & BASS_DEVICE_ENABLED, 0u) << "a vanished output stays listed, disabled";

    setNoSoundMode(NoSoundMode::Offline);
    EXPECT_FALSE(BASS_SetDevice(0));
    EXPECT_EQ(BASS_ErrorGetCode(), kErrorNotInitialised);
    ASSERT_TRUE(BASS_Init(0, kRate, 0));
    EXPECT_EQ(BASS_GetDevice(), 0u);
    std::thread other([] {
        EXPECT_EQ(BASS_GetDevice(), kError32) << "a new thread has selected nothing";
        EXPECT_EQ(BASS_Mixer_StreamCreate(kRate, 2, 0), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), kErrorNotInitialised);
        EXPECT_TRUE(BASS_SetDevice(0));
        EXPECT_EQ(BASS_ErrorGetCode(), kErrorOk);
    });
    other.join();
    EXPECT_FALSE(BASS_Init(0, kRate, 0));
    EXPECT_EQ(BASS_ErrorGetCode(), kErrorAlreadyInitialised);
    EXPECT_TRUE(BASS_Free());
    EXPECT_FALSE(BASS_SetDevice(0));
    setNoSoundMode(NoSoundMode::RealTime);
}

} // namespace

// The offline export's mix: a decoding, non-stop float mixer that the caller
// pulls, with sources that enter late, stop after a length and follow a volume
// envelope.
class DecodingMix : public ::testing::Test {
protected:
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

    Handle stream(const QByteArray& wav)
    {
        const Handle handle = BASS_StreamCreateFile(
            true, wav.constData(), 0, std::uint64_t(wav.size()), BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
        EXPECT_NE(handle, 0u) << BASS_ErrorGetCode();
        return handle;
    }
    std::vector<float> pull(std::uint32_t frames)
    {
        std::vector<float> out(size_t(frames) * 2, -9.0f);
        for (std::uint32_t done = 0; done < frames;) {
            const std::uint32_t count = std::min<std::uint32_t>(4096, frames - done);
            const std::uint32_t got
                = BASS_ChannelGetData(mixer, out.data() + size_t(done) * 2, (count * 8) | BASS_DATA_FLOAT);
            EXPECT_EQ(got, count * 8);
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
    ASSERT_TRUE(BASS_Mixer_StreamAddChannelEx(mixer, b, 0x1000, 3000 * 8, 0));
    const std::vector<float> out = pull(30000);
    for (std::uint32_t i = 0; i < 30000; ++i) {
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
    const Handle source = stream(floatWaveBytes(std::vector<float>(4000, 0.5f), 1, int(kRate)));
    ASSERT_TRUE(BASS_Mixer_StreamAddChannelEx(mixer, source, 0, 100 * 8, 0));
    const BASS_MIXER_NODE nodes[] = { { 0, 0.0f }, { 200 * 8, 1.0f }, { 1000 * 8, 1.0f }, { 1400 * 8, 0.0f } };
    ASSERT_TRUE(BASS_Mixer_ChannelSetEnvelope(source, BASS_MIXER_ENV_VOL, nodes, 4));
    const std::vector<float> out = pull(2000);
    EXPECT_EQ(out[2 * 99], 0.0f);
    EXPECT_NEAR(out[2 * 100], 0.0f, 1e-6);
    EXPECT_NEAR(out[2 * 200], 0.25f, 1e-6); // halfway up: 0.5 x 0.5
    EXPECT_NEAR(out[2 * 300], 0.5f, 1e-6);
    EXPECT_NEAR(out[2 * 1300], 0.25f, 1e-6); // halfway down
    EXPECT_NEAR(out[2 * 1600], 0.0f, 1e-6); // after the last node its value holds
    EXPECT_FALSE(BASS_Mixer_ChannelSetEnvelope(source, 7, nodes, 4));
    EXPECT_EQ(BASS_ErrorGetCode(), kErrorParameter);
    EXPECT_TRUE(BASS_Mixer_ChannelSetEnvelope(source, BASS_MIXER_ENV_VOL, nullptr, 0));
}

TEST_F(DecodingMix, ManyTimedSourcesFitADecodingMixer)
{
    const QByteArray impulse = floatWaveBytes({ 1.0f, 0.0f, 0.0f, 0.0f }, 1, int(kRate));
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(BASS_Mixer_StreamAddChannelEx(mixer, stream(impulse), 0, std::uint64_t(i) * 100 * 8, 0)) << i;
    const std::vector<float> out = pull(50000);
    int impulses = 0;
    for (std::uint32_t i = 0; i < 50000; ++i)
        impulses += out[2 * i] > 0.5f ? 1 : 0;
    EXPECT_EQ(impulses, 500);
    EXPECT_EQ(out[2 * 100], 1.0f);
    EXPECT_EQ(out[2 * 101], 0.0f);
}
