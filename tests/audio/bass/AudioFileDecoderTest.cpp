/*
 * Exercises audio decoding through BASS, the file checks in front of it and the leases that share
 * a BASS device. The decoding tests write small files into a temporary folder, decode them to mono
 * at a chosen rate and compare samples, length and timing, with a separate probe confirming the
 * duration. Input that is no track must come back as an empty result. The lease tests follow a
 * device through counting, borrowing, moving and release, because the device may be freed only by
 * the last holder of a lease that initialised it.
 */
#include "audio/bass/BassAudioFileDecoder.h"
#include "audio/bass/BassDeviceLease.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioFileGuard.h"

#include "support/AudioFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using namespace vorlane::audio_decode;
using namespace vorlane::test;

namespace {

class AudioFileDecoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Code that asks for output devices gets an empty list, so the decoding tests do not
        // depend on the sound hardware of the machine.
        vorlane::bass::setOutputDeviceLister([] { return QList<vorlane::bass::OutputDeviceDescription>(); });
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        writeFileBytes(path, bytes);
        return path;
    }

    // Encodes a generated WAV with ffmpeg; skips the test without ffmpeg.
    QString encode(const QString& wav, const QString& name, const QStringList& codec)
    {
        const QString out = dir.filePath(name);
        QString error;
        // Without ffmpeg the answer is an empty path. The caller does the skipping itself before
        // it gets here.
        if (ffmpegProgram().isEmpty())
            return QString();
        EXPECT_TRUE(runFfmpeg(QStringList { QStringLiteral("-i"), wav } + codec + QStringList { out }, &error))
            << error.toStdString();
        return out;
    }

    QTemporaryDir dir;
};

int peakIndex(const QList<float>& samples)
{
    int best = 0;
    // The strict comparison keeps the first of several equal peaks. An empty list gives 0, so
    // callers check for samples first.
    for (int i = 1; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > std::abs(samples[best]))
            best = i;
    }
    return best;
}

TEST_F(AudioFileDecoderTest, DecodesToTheMeanOfTheChannelsAtTheRequestedRate)
{
    std::vector<float> stereo;
    // One second of interleaved frames, left then right. Both channels are constant, so the
    // expected mean holds for the first and last sample even after resampling.
    for (int i = 0; i < 44100; ++i) {
        stereo.push_back(0.5f);
        stereo.push_back(-0.25f);
    }
    const QString wav = write(QStringLiteral("stereo.wav"), floatWaveBytes(stereo, 2, 44100));
    const QString single = write(QStringLiteral("one.wav"), floatWaveBytes({ 0.75f }, 1, 44100));
    const std::shared_ptr<AudioFileDecoder> decoder = bassAudioFileDecoder();
    EXPECT_EQ(decoder->name(), QStringLiteral("bass"));
    EXPECT_EQ(decoder, bassAudioFileDecoder()) << "one decoder per process";

    const struct {
        QString path;
        int rate;
        qsizetype count;
        float value;
    } cases[] = {
        { wav, 44100, 44100, 0.125f }, // (0.5 - 0.25) / 2, not 0.707 x (L + R)
        { wav, 22050, 22050, 0.125f }, { wav, 8000, 8000, 0.125f },
        { single, 48000, 1, 0.75f }, // one sample stays one sample at any rate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path.toStdString() << " at " << c.rate);
        const DecodedAudio decoded = decoder->decode(c.path, c.rate);
        ASSERT_EQ(decoded.samples.size(), c.count);
        EXPECT_EQ(decoded.sampleRate, c.rate);
        // The duration follows from the samples delivered, not from the source file: the single
        // sample at 48000 lasts 1/48000 of a second.
        EXPECT_DOUBLE_EQ(decoded.durationSeconds, double(c.count) / c.rate);
        EXPECT_FLOAT_EQ(decoded.samples.first(), c.value);
        EXPECT_FLOAT_EQ(decoded.samples.last(), c.value);
    }
}

// Whatever cannot be read as a track gives the empty result, without blocking.
TEST_F(AudioFileDecoderTest, RefusesWhatIsNotATrackFile)
{
    const QString missing = dir.filePath(QStringLiteral("missing.wav"));
    const QString text = write(QStringLiteral("notes.mp3"), QByteArrayLiteral("not audio at all"));
    // A playlist named like a track would make a demuxer open further files.
    const QString playlist = write(QStringLiteral("track.mp3"),
        QByteArrayLiteral("#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nfile:///etc/passwd\n#EXT-X-ENDLIST\n"));
    const QString fifo = dir.filePath(QStringLiteral("track.ogg"));
    // An ordinary open for reading on a FIFO waits until a writer appears, and none ever does
    // here, so a decoder that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString empty = write(QStringLiteral("empty.wav"), QByteArray());

    // The empty path and the folder itself are tried along with the files. The duration probe must
    // refuse the same inputs, with 0.0 as its answer.
    for (const QString& path : { QString(), missing, text, playlist, fifo, empty, dir.path() }) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(bassAudioFileDecoder()->decode(path, 8000).isEmpty());
        EXPECT_EQ(probeBassDurationSeconds(path), 0.0);
    }
    // This file is a valid track, so the empty result can come only from the rate of 0.
    const QString good = write(QStringLiteral("good.wav"), silentWaveBytes(0.5, 8000));
    EXPECT_TRUE(bassAudioFileDecoder()->decode(good, 0).isEmpty()) << "no rate";
}

TEST_F(AudioFileDecoderTest, FileGuardReadsOnlySmallRegularFiles)
{
    // Exactly 100 bytes, to test the edge of the limit: a limit of 100 still accepts the file and
    // 99 refuses it.
    const QString file = write(QStringLiteral("a.wav"), QByteArray(100, 'x'));
    const QString link = dir.filePath(QStringLiteral("link.wav"));
    ASSERT_TRUE(QFile::link(file, link));
    const QString fifo = dir.filePath(QStringLiteral("pipe.wav"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        qint64 limit;
        AudioFileReadStatus status;
    } cases[] = {
        { file, 100, AudioFileReadStatus::Ok },
        { link, 100, AudioFileReadStatus::Ok }, // links are followed
        { file, 99, AudioFileReadStatus::TooLarge },
        { fifo, 100, AudioFileReadStatus::NotRegular },
        { QStringLiteral("/dev/zero"), 100, AudioFileReadStatus::NotRegular },
        { dir.path(), 100, AudioFileReadStatus::Missing },
        { dir.filePath(QStringLiteral("none.wav")), 100, AudioFileReadStatus::Missing },
        { file + QStringLiteral("/under.wav"), 100, AudioFileReadStatus::Missing }, // below a file
        { write(QStringLiteral("empty.wav"), QByteArray()), 100, AudioFileReadStatus::Empty },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QByteArray bytes;
        EXPECT_EQ(readAudioFile(c.path, c.limit, &bytes), c.status);
        // On a refusal the buffer stays empty, so no partial content is handed out.
        EXPECT_EQ(bytes.size(), c.status == AudioFileReadStatus::Ok ? 100 : 0);
    }
}

// mp3 keeps its click where it was: the coder's delay is removed. The probe
// reads the same length from the packets alone.
TEST_F(AudioFileDecoderTest, CompressedTracksKeepTheirTiming)
{
    if (ffmpegProgram().isEmpty())
        GTEST_SKIP() << "ffmpeg not installed";
    const int rate = 44100;
    // Two seconds of silence with a click at sample 22050, which is 0.5 s.
    std::vector<float> click = impulseSamples(rate * 2, rate / 2, 0.9f);
    // Adds a fading tail of alternating sign. Its first value is about -0.76 against the click's
    // 0.9, so the largest sample is still the click itself.
    for (int i = 1; i < 40; ++i)
        click[size_t(rate / 2 + i)] = 0.9f * float(std::exp(-i / 6.0)) * (i % 2 == 0 ? 1.0f : -1.0f);
    const QString wav = write(QStringLiteral("click.wav"), floatWaveBytes(click, 1, rate));
    const struct {
        const char* name;
        QStringList codec;
        double clickTolerance;
    } cases[] = {
        { "click.mp3",
            { QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("192k") },
            0.0015 },
        { "click.flac", { QStringLiteral("-c:a"), QStringLiteral("flac") }, 0.0 },
        { "click.ogg", { QStringLiteral("-c:a"), QStringLiteral("libvorbis") }, 0.0015 },
        { "click.m4a",
            { QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("192k") }, 0.0015 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = encode(wav, QString::fromLatin1(c.name), c.codec);
        const DecodedAudio decoded = bassAudioFileDecoder()->decode(path, rate);
        ASSERT_FALSE(decoded.isEmpty());
        // Half a sample is added for rounding. With the tolerance of 0.0, flac must therefore hit
        // the exact sample, while 0.0015 s gives the lossy formats about 66 samples.
        EXPECT_NEAR(double(peakIndex(decoded.samples)) / rate, 0.5, c.clickTolerance + 0.5 / rate);
        EXPECT_NEAR(decoded.durationSeconds, 2.0, 0.03);
        EXPECT_NEAR(probeBassDurationSeconds(path), decoded.durationSeconds, 0.001);
    }
    // The uncompressed file has an exact length, so almost no tolerance is allowed.
    EXPECT_NEAR(probeBassDurationSeconds(wav), 2.0, 1e-9);
}

// Decoders on two threads share the no-sound device: the first initialises it,
// the second counts, and it is freed only after both let go.
TEST(BassDeviceLeaseTest, TwoThreadsShareOneSlot)
{
    vorlane::bass::setNoSoundMode(vorlane::bass::NoSoundMode::Offline);
    std::mutex mutex;
    std::condition_variable changed;
    int stage = 0;
    // Waiting for "at least" the wanted stage means that a thread arriving late does not miss a
    // stage already passed, and false wake-ups are harmless.
    const auto waitFor = [&](int wanted) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stage >= wanted; });
    };
    const auto advance = [&](int to) {
        const std::lock_guard lock(mutex);
        stage = to;
        changed.notify_all();
    };
    // Takes its lease first and keeps it until the other thread has one too, so that both are held
    // at the same time.
    std::thread first([&] {
        ScopedBassDecodeDevice device;
        EXPECT_EQ(device.lease.state, BassDeviceLease::Counted);
        advance(1);
        waitFor(2);
    });
    std::thread second([&] {
        waitFor(1);
        {
            ScopedBassDecodeDevice device;
            EXPECT_EQ(device.lease.state, BassDeviceLease::Counted);
            EXPECT_EQ(bassDeviceSlotHolders(1), 2);
            advance(2);
            // Joining here guarantees that the first thread's lease has been released before the
            // count is read. It also means the main thread has to join just the second one.
            first.join();
            EXPECT_EQ(bassDeviceSlotHolders(1), 1);
            // BASS_SetDevice succeeds only for an initialised device, so it serves as a test of
            // whether the device is still alive.
            EXPECT_TRUE(vorlane::bass::BASS_SetDevice(0)) << "still initialised for the other holder";
        }
        EXPECT_EQ(bassDeviceSlotHolders(1), 0);
        EXPECT_FALSE(vorlane::bass::BASS_SetDevice(0)) << "the last holder freed it";
    });
    second.join();
}

TEST(BassDeviceLeaseTest, BorrowsADeviceInitialisedOutsideTheLeases)
{
    vorlane::bass::setNoSoundMode(vorlane::bass::NoSoundMode::Offline);
    // Initialised directly and not through a lease, so the lease below finds a device that belongs
    // to someone else: it may use it, but does not count itself as a holder.
    ASSERT_TRUE(vorlane::bass::BASS_Init(0, 48000, 0));
    {
        ScopedBassDecodeDevice device;
        EXPECT_EQ(device.lease.state, BassDeviceLease::Borrowed);
        EXPECT_TRUE(device.isHeld());
        EXPECT_EQ(bassDeviceSlotHolders(1), 0);
    }
    EXPECT_TRUE(vorlane::bass::BASS_SetDevice(0)) << "a borrowed device is never freed";
    // The test initialised the device, so it has to free it too.
    EXPECT_TRUE(vorlane::bass::BASS_Free());

    // A lease whose initialisation fails leaves the slot free for the next try.
    int frees = 0;
    // Builds a lease request from plain functions in place of BASS calls, so success can be chosen
    // and each freeing counted without touching a device.
    const auto request = [&](bool initialises) {
        BassDeviceLeaseRequest r;
        r.slot = 0;
        r.selectDevice = [] { return 0xFFFFFFFFu; };
        r.initializeDevice = [initialises] { return initialises; };
        r.freeDevice = [&frees] { ++frees; };
        return r;
    };
    EXPECT_FALSE(BassDeviceLease::acquire(request(false)).isHeld());
    EXPECT_FALSE(BassDeviceLease::acquire(BassDeviceLeaseRequest()).isHeld()) << "missing steps";
    BassDeviceLease held = BassDeviceLease::acquire(request(true));
    EXPECT_EQ(held.state, BassDeviceLease::Counted);
    // Moving hands over the hold without releasing it: the source is no longer held and nothing
    // has been freed yet.
    BassDeviceLease moved = std::move(held);
    EXPECT_FALSE(held.isHeld());
    EXPECT_EQ(frees, 0);
    moved.release();
    EXPECT_EQ(frees, 1);
    // A second release must do nothing, or the device would be freed twice for one lease.
    moved.release();
    EXPECT_EQ(frees, 1);
}

} // namespace
