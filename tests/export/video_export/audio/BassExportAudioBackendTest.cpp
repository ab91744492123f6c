/*
 * Renders audio plans through the BASS backend into real WAV files and checks the bytes, samples,
 * log lines and error texts that come out. In the fixture, render expects success and returns the
 * file's bytes, while renderFailure expects failure and returns the message. Impulses, a sine, a
 * ramp and a constant level serve as sources, so that positions and levels can be worked out by
 * hand. The output has 48000 frames a second with a left and a right 16-bit sample each, so frame
 * n starts at index 2n of the sample list.
 */
#include "export/video_export/audio/BassExportAudioBackend.h"

#include "../ExportTestLogs.h"
#include "AudioTestFolders.h"
#include "support/QStringPrinting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

namespace {

// The samples of a rendered WAV file after its 44-byte header, left and right interleaved.
std::vector<std::int16_t> samplesOf(const QByteArray& wav)
{
    // Two bytes make one sample, so a 48-byte file gives two. The lower bound of 0 keeps a size
    // under 44 from turning into a huge unsigned count.
    std::vector<std::int16_t> samples(size_t(std::max<qsizetype>(0, wav.size() - 44)) / 2);
    std::memcpy(samples.data(), wav.constData() + 44, samples.size() * 2);
    return samples;
}

std::int32_t le32(const QByteArray& bytes, int at)
{
    std::int32_t value = 0;
    // The bytes need not be aligned for an integer, so they are copied. They are taken in the
    // host's order, which matches the WAV fields on a little-endian machine.
    std::memcpy(&value, bytes.constData() + at, 4);
    return value;
}

// The bounds count samples, not frames, and the upper one is excluded. A range that is empty or
// past the end also gives 0, so a check for silence means something only if its bounds lie inside
// the file.
int peakOf(const std::vector<std::int16_t>& samples, size_t from = 0, size_t to = SIZE_MAX)
{
    int peak = 0;
    for (size_t i = from; i < std::min(to, samples.size()); ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

// GoogleTest builds a new fixture for each test, so samples that one test removes or overwrites
// are back for the next.
class BassExportAudioBackendTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QByteArray render(const ExportAudioRenderPlan& plan, QString* error = nullptr)
    {
        // Each call writes the same file, so the returned bytes are what remains of an earlier
        // render.
        const QString out = path(u"mix.wav"_s);
        QString failure;
        EXPECT_TRUE(m_backend.render(plan, out, &failure)) << failure.toStdString();
        if (error)
            *error = failure;
        return test::readFileBytes(out);
    }
    QString renderFailure(const ExportAudioRenderPlan& plan, const QString& out = QString())
    {
        QString failure;
        EXPECT_FALSE(m_backend.render(plan, out.isEmpty() ? path(u"mix.wav"_s) : out, &failure));
        return failure;
    }
    // A 10 s 440 Hz sine at peak 0.5 in the given format (made by ffmpeg unless WAV).
    QString sineTrack(const QString& suffix)
    {
        const QString wav = path(u"sine.wav"_s);
        // Made once per test and then used as the input for the encoded formats, so that they hold
        // the same tone.
        if (!QFile::exists(wav))
            test::writeFileBytes(wav, test::pcm16WaveBytes(test::sineSamples(440.0, 10.0, 44100), 1, 44100));
        if (suffix == u"wav"_s)
            return wav;
        const QString encoded = path(u"sine."_s + suffix);
        QString error;
        // ffmpeg picks the format from the suffix of the output name.
        EXPECT_TRUE(test::runFfmpeg({ u"-i"_s, wav, encoded }, &error)) << error.toStdString();
        return encoded;
    }
    static ExportAudioSource source(const QString& file, double start, double offset, double length, double volume)
    {
        // The values go in by position: enabled, file, start on the timeline, offset into the
        // file, length, volume, fade-in and fade-out. Reordering the struct's number fields would
        // still compile and quietly swap their meaning.
        return { true, file, start, offset, length, volume, 0.0, 0.0 };
    }

    // Members are destroyed from the last to the first, so the backend goes before the folders
    // that hold its files.
    QTemporaryDir m_dir;
    test::SfxFolder m_sfx;
    BassExportAudioBackend m_backend;
};

} // namespace

TEST_F(BassExportAudioBackendTest, HeaderAndLengthOfTheFile)
{
    EXPECT_EQ(m_backend.name(), u"bass_offline_mixer"_s);
    ExportAudioRenderPlan plan;
    plan.renderSeconds = 0.0;
    const QByteArray empty = render(plan);
    // Zero seconds still give one silent frame, so the file is 44 header bytes and 4 data bytes.
    ASSERT_EQ(empty.size(), 48);
    QByteArray header;
    // The lengths are passed because these literals contain zero bytes, at which a plain append
    // would stop.
    header.append("RIFF").append("\x28\0\0\0", 4).append("WAVEfmt ").append("\x10\0\0\0", 4).append("\x01\0\x02\0", 4);
    header.append("\x80\xbb\0\0", 4).append("\x00\xee\x02\0", 4).append("\x04\0\x10\0", 4).append("data");
    header.append("\x04\0\0\0", 4).append("\0\0\0\0", 4);
    EXPECT_EQ(empty, header);

    plan.renderSeconds = 10.0;
    const QByteArray ten = render(plan);
    // Byte 40 holds the data size: 10 s are 480000 frames of two channels with two bytes each.
    EXPECT_EQ(le32(ten, 40), 480000 * 4);
    // The size at byte 4 leaves out the first 8 bytes of the file, so it is the data size plus 44
    // - 8 = 36.
    EXPECT_EQ(le32(ten, 4), 480000 * 4 + 36);
    EXPECT_EQ(ten.size(), 44 + 480000 * 4);
    EXPECT_EQ(peakOf(samplesOf(ten)), 0);
    // A fraction of a frame rounds up.
    plan.renderSeconds = 1.0 / 96000.0;
    // 1/96000 s is half a frame, which becomes one whole frame of 4 bytes.
    EXPECT_EQ(le32(render(plan), 40), 4);

    // Too long for the 32-bit sizes: refused before anything is written.
    plan.renderSeconds = 4.0 * 3600.0;
    // Earlier renders left this file behind, so it must go before its absence can show that
    // nothing was written. Four hours need 14400 x 192000 = 2764800000 data bytes, more than a
    // signed 32-bit number holds.
    QFile::remove(path(u"mix.wav"_s));
    EXPECT_EQ(renderFailure(plan), u"export audio is too long for a WAV file"_s);
    EXPECT_FALSE(QFile::exists(path(u"mix.wav"_s)));
}

TEST_F(BassExportAudioBackendTest, HitSoundsLandOnTheirFrames)
{
    TimelineNoteMarker tap;
    tap.kind = u"tap"_s;
    tap.time = 1.0;
    TimelineNoteMarker later = tap;
    later.time = 2.5;
    later.isBreak = true;
    VideoExportTask task;
    task.notes = { tap, later };
    task.durationSeconds = 4.0;
    task.intro.enabled = false;
    ExportAudioRenderPlan plan;
    QString error;
    ASSERT_TRUE(buildAudioRenderPlan(task, &plan, &error)) << error.toStdString();
    // Two notes give five events, since a note can set off more than one sample.
    ASSERT_EQ(plan.sfxEvents.size(), 5);

    const std::vector<std::int16_t> samples = samplesOf(render(plan));
    ASSERT_EQ(samples.size(), size_t(std::ceil(plan.renderSeconds * 48000)) * 2);
    // Expected level per frame: every event's impulse at round(start x 48000).
    std::map<qint64, double> expected;
    // Events on the same frame add up. The factor 32767/32768 is the largest 16-bit sample as a
    // fraction of full scale.
    for (const ExportSfxEvent& event : plan.sfxEvents)
        expected[std::llround(event.startSeconds * 48000.0)] += event.volume * 32767.0 / 32768.0;
    // The map is sorted by frame, so its first entry is the earliest hit. The silent range stops
    // one frame before it, because the check below lets a hit land one frame early.
    const qint64 first = expected.begin()->first;
    EXPECT_EQ(peakOf(samples, 0, size_t(first - 1) * 2), 0) << "nothing before the first hit";
    for (const auto& [frame, level] : expected) {
        int best = 0;
        // Takes the loudest left sample of three frames, which allows for rounding of the start by
        // one frame either way.
        for (qint64 f = frame - 1; f <= frame + 1; ++f)
            best = std::max(best, int(samples[size_t(f) * 2]));
        EXPECT_NEAR(best, level * 32767.0, 2.0) << "frame " << frame;
        EXPECT_EQ(samples[size_t(frame) * 2], samples[size_t(frame) * 2 + 1]);
    }
    // Looks at the left channel of each frame. An impulse lasts one frame, so the number of
    // sounding frames must equal the number of different start frames.
    size_t sounding = 0;
    for (size_t i = 0; i < samples.size(); i += 2)
        sounding += samples[i] != 0 ? 1 : 0;
    EXPECT_EQ(sounding, expected.size()) << "only the impulses sound";

    // A missing sample is left out and the render still succeeds.
    ASSERT_TRUE(QFile::remove(m_sfx.filePath(u"break.wav"_s)));
    // The length comes from the plan and not from the samples found, so it stays the same without
    // the file.
    const std::vector<std::int16_t> without = samplesOf(render(plan));
    EXPECT_EQ(without.size(), samples.size());
}

TEST_F(BassExportAudioBackendTest, TracksAreNormalisedToTheirPeak)
{
    for (const QString& suffix : { u"wav"_s, u"mp3"_s, u"flac"_s, u"ogg"_s }) {
        SCOPED_TRACE(suffix.toStdString());
        const QString track = sineTrack(suffix);
        // The whole file, so that its loudest moment is heard: the factor comes from the whole file.
        ExportAudioRenderPlan plan;
        plan.renderSeconds = 11.0;
        // The track starts at 0.5 s and ends at 10.5 s, which leaves half a second of silence on
        // both sides to check.
        plan.track = source(track, 0.5, 0.0, 10.0, 1.0);
        std::vector<std::int16_t> samples = samplesOf(render(plan));
        // Lossless files peak at 0.5 and reach full scale; a lossy encoder lowers the
        // peak a little, and the stream volume stops at 2.
        if (suffix == u"wav"_s || suffix == u"flac"_s)
            EXPECT_NEAR(peakOf(samples), 32767, 328);
        else
            EXPECT_GT(peakOf(samples), 29490);
        // The start is frame 24000, and the checked range stops a frame short of it. The range
        // after the end likewise begins two frames late, to allow for rounding at the edges.
        EXPECT_EQ(peakOf(samples, 0, size_t(0.5 * 48000) * 2 - 2), 0) << "silent before its start";
        EXPECT_EQ(peakOf(samples, size_t(10.5 * 48000 + 2) * 2), 0) << "silent after its length";
        plan.track.volume = 0.5;
        samples = samplesOf(render(plan));
        // At half volume the combined factor is near 1, well below the stream's limit of 2, so
        // lossy files reach the target too and one tolerance serves the four formats.
        EXPECT_NEAR(peakOf(samples), 16384, 164);
    }
}

TEST_F(BassExportAudioBackendTest, ClippingFadesAndTouchHoldOffsets)
{
    // An impulse at twice full scale clips to 32767, a negative one to -32767.
    test::writeFileBytes(m_sfx.filePath(u"clock.wav"_s), test::floatWaveBytes({ -1.0f, 0.0f }, 1, 48000));
    // Both writes replace the fixture's impulses under the same names.
    test::writeFileBytes(m_sfx.filePath(u"answer.wav"_s), test::floatWaveBytes({ 1.0f, 0.0f }, 1, 48000));
    ExportAudioRenderPlan plan;
    plan.renderSeconds = 2.0;
    // This plan is filled in by hand, so it has to name the sample folder itself.
    plan.sfxDirectory = m_sfx.path();
    // The starts of 0.5 s and 1.0 s are frames 24000 and 48000, and the volume of 2 drives the
    // full-scale impulses past the limit.
    plan.sfxEvents = { { u"answer"_s, u"answer"_s, 0.5, 2.0, -1.0 }, { u"clock"_s, u"clock"_s, 1.0, 2.0, -1.0 } };
    // A touch-hold segment continues its ramp from 0.5 s into the sample.
    plan.touchHoldSegments = { ExportTouchHoldSegment { u"touchhold"_s, u"touchhold"_s, 1.5, 0.25, 1.0, 0.2 } };
    std::vector<std::int16_t> samples = samplesOf(render(plan));
    EXPECT_EQ(samples[size_t(24000) * 2], 32767);
    EXPECT_EQ(samples[size_t(48000) * 2], -32767);
    // The ramp's level equals its time in seconds, so 0.25 on the first frame shows that the
    // sample was entered at 0.25 s. 4800 frames are 0.1 s, after which the level has risen to
    // 0.35.
    EXPECT_NEAR(samples[size_t(72000) * 2], 0.25 * 32767, 3);
    EXPECT_NEAR(samples[size_t(72000 + 4800) * 2], 0.35 * 32767, 3);
    // The duration of 0.2 s is 9600 frames, and two more are allowed for rounding.
    EXPECT_EQ(samples[size_t(72000 + 9600 + 2) * 2], 0) << "the segment ends after its duration";

    // The intro excerpt's fades follow smoothstep through 17 nodes each.
    std::vector<float> dc(48000 * 12, 0.5f);
    // The constant 0.5 becomes full scale once normalised, so an output sample directly shows the
    // gain of the fade at that moment.
    const QString flat = path(u"flat.wav"_s);
    test::writeFileBytes(flat, test::pcm16WaveBytes(dc, 1, 48000));
    // Clears the hit sounds and the touch-hold segment, which would otherwise be mixed into the
    // fades.
    plan = {};
    plan.renderSeconds = 10.0;
    // The excerpt ends at 9.75 s, so its 3 s fade-out begins at 6.75 s.
    plan.introTrack = ExportAudioSource { true, flat, 0.0, 0.0, 9.75, 1.0, 0.8, 3.0 };
    samples = samplesOf(render(plan));
    const auto at
        = [&](double seconds) { return double(samples[size_t(std::llround(seconds * 48000)) * 2]) / 32767.0; };
    // Five of the 17 nodes are checked. For i = 4, t is 0.25 and s is 0.0625 x 2.5 = 0.15625, so
    // the gain is about 0.156 at 0.2 s and about 0.844 at 7.5 s.
    for (int i : { 0, 4, 8, 12, 16 }) {
        const double t = i / 16.0;
        const double s = t * t * (3 - 2 * t);
        EXPECT_NEAR(at(0.8 * t), s, 0.002) << "fade-in node " << i;
        // The last node is read one frame early, since the frame at 9.75 s already lies past the
        // excerpt.
        EXPECT_NEAR(at(9.75 - 3.0 + 3.0 * t - (i == 16 ? 1.0 / 48000 : 0.0)), 1.0 - s, 0.002) << "fade-out node " << i;
    }
    EXPECT_NEAR(at(4.0), 1.0, 0.002) << "normalised to full scale between the fades";
    EXPECT_EQ(peakOf(samples, size_t(9.75 * 48000 + 2) * 2), 0);
}

TEST_F(BassExportAudioBackendTest, ATrackUsedTwiceIsScannedOnce)
{
    test::ExportLogTails logs;
    // The switch is global, so it is set back after the render to keep it from affecting later
    // tests.
    logging::LogSwitches::exportDebugOutput = true;
    const QString track = sineTrack(u"wav"_s);
    ExportAudioRenderPlan plan;
    plan.renderSeconds = 12.0;
    plan.track = source(track, 10.0, 0.0, 2.0, 0.5);
    // Same file as the main track but another start and offset, so the single peak line expected
    // below means that the scan belongs to the file and not to its use.
    plan.introTrack = ExportAudioSource { true, track, 0.0, 2.0, 9.75, 0.5, 0.8, 3.0 };
    render(plan);
    logging::LogSwitches::exportDebugOutput = false;
    const QStringList peaks = logs.exportLog.lines(u"[export/bgm_normalize_peak]"_s);
    ASSERT_EQ(peaks.size(), 1);
    // The 16-bit sine peaks just under 0.5, so the gain is just over 2, and half of that is just
    // over 1. The checks compare leading digits for this reason.
    EXPECT_TRUE(peaks[0].startsWith(u"[export/bgm_normalize_peak] peak=0.49"_s)) << peaks[0].toStdString();
    EXPECT_TRUE(peaks[0].contains(u" norm_gain=2.0"_s));
    EXPECT_TRUE(peaks[0].contains(u" plan_gain=0.5000 effective=1.0"_s)) << peaks[0].toStdString();
    EXPECT_TRUE(peaks[0].endsWith(u" path="_s + track));
    const QStringList complete = logs.exportLog.lines(u"[export/audio_backend_render_complete]"_s);
    ASSERT_EQ(complete.size(), 1);
    // 576000 frames are the plan's 12 s x 48000.
    EXPECT_EQ(complete[0],
        u"[export/audio_backend_render_complete] backend=bass_offline_mixer mode=bass output=%1 bgm=1 sfx=0 "
        u"touchhold=0 "
        "frames=576000 seconds=12.000000"_s.arg(path(u"mix.wav"_s)));

    // An intro excerpt that starts past the end of the file is skipped; the main track's seek is attempted.
    plan.introTrack.sourceOffsetSeconds = 30.0;
    logging::LogSwitches::exportDebugOutput = true;
    render(plan);
    logging::LogSwitches::exportDebugOutput = false;
    // The file lasts 10 s, so an offset of 30 s lies past its end. The helper still expects
    // success, so the skip must not count as an error.
    EXPECT_EQ(logs.exportLog.lines(u"reason=source_start_past_end"_s).size(), 1);
    plan.introTrack.enabled = false;
    plan.track.sourceOffsetSeconds = 30.0;
    // The same offset on the main track ends the render. The engine's error number follows this
    // text and is left open.
    EXPECT_TRUE(renderFailure(plan).startsWith(u"BASS_ChannelSetPosition failed tag=bgm err="_s));
}

TEST_F(BassExportAudioBackendTest, BadSourcesAndOutputs)
{
    ExportAudioRenderPlan plan;
    plan.renderSeconds = 1.0;
    const QString folder = path(u"track-folder.mp3"_s);
    QDir().mkpath(folder);
    plan.track = source(folder, 0.0, 0.0, 1.0, 1.0);
    // The system's reason comes after this prefix and is not compared.
    EXPECT_TRUE(renderFailure(plan).startsWith(u"failed to read audio source tag=bgm path=%1 error="_s.arg(folder)))
        << renderFailure(plan).toStdString();

    // A FIFO in the track's place is refused at once, not waited on for a writer.
    const QString fifo = path(u"track-fifo.mp3"_s);
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would
    // hang here instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    plan.track = source(fifo, 0.0, 0.0, 1.0, 1.0);
    EXPECT_EQ(renderFailure(plan),
        u"failed to read audio source tag=bgm path=%1 error=is a FIFO, not a regular file"_s.arg(fifo));

    const QString text = path(u"track.mp3"_s);
    test::writeFileBytes(text, "this is no audio\n");
    plan.track = source(text, 0.0, 0.0, 1.0, 1.0);
    // The file itself can be read, so this refusal comes from the engine and has its text, unlike
    // the two read errors above.
    EXPECT_EQ(renderFailure(plan), u"BASS_StreamCreateFile failed tag=bgm path=%1 err=7"_s.arg(text));

    // Longer than the engine's 60-minute cap.
    const QString hour = path(u"long.wav"_s);
    // 3660 s is one minute over the cap, and 1000 samples a second keep the file near 7 MB.
    test::writeFileBytes(hour, test::pcm16WaveBytes(std::vector<float>(3660 * 1000, 0.1f), 1, 1000));
    plan.track = source(hour, 0.0, 0.0, 1.0, 1.0);
    EXPECT_EQ(renderFailure(plan), u"BASS_StreamCreateFile failed tag=bgm path=%1 err=13"_s.arg(hour));

    // The file that could not be written and why, for the texts that say which folder is full.
    plan.track = {};
    // The track was cleared, so the output is what fails: a folder cannot be opened for writing.
    EXPECT_EQ(renderFailure(plan, m_dir.path()),
        u"failed to open export wav for writing path=%1 error=Is a directory"_s.arg(m_dir.path()));
    // This device opens normally and fails on writing, so it reaches the write error and not the
    // open error.
    EXPECT_EQ(renderFailure(plan, u"/dev/full"_s),
        u"failed to write rendered audio block path=/dev/full error=No space left on device"_s);

    // Without the engine the backend is not offered.
    setExportAudioEngineMissingForTesting(true);
    QString error;
    EXPECT_EQ(createExportAudioBackend(&error), nullptr);
    EXPECT_EQ(error, u"BASS runtime libraries are missing"_s);
    // This backend existed before the switch was set, so the missing engine is noticed when
    // rendering as well as when creating a backend.
    EXPECT_EQ(renderFailure(plan), u"BASS runtime libraries are missing"_s);
    // The switch belongs to no object, so leaving it on would also break the checks below and
    // later tests in the same process.
    setExportAudioEngineMissingForTesting(false);
    const std::unique_ptr<VideoExportAudioBackend> backend = createExportAudioBackend(&error);
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(backend->isAvailable(&error));
    // The text is filled in on success too, so a text that is not empty does not by itself mean
    // failure.
    EXPECT_EQ(error, u"BASS export backend is available"_s);
}

// A source other than the track that cannot be read ends the render naming
// which one it was, after the sources before it were taken; no file is written.
TEST_F(BassExportAudioBackendTest, EachKindOfSourceNamesItselfWhenItCannotBeRead)
{
    // A folder apart from the fixture's samples, with a working touch.wav beside three files that
    // are no audio.
    const QString bad = path(u"bad-sfx"_s);
    QDir().mkpath(bad);
    QFile::copy(m_sfx.filePath(u"touch.wav"_s), bad + u"/touch.wav"_s);
    for (const char* name : { "answer.wav", "touch_Hold_riser.wav", "intro.wav" })
        test::writeFileBytes(bad + u'/' + QString::fromLatin1(name), "this is no audio\n");
    const auto event = [](const char* key, double start) {
        ExportSfxEvent e;
        e.key = QString::fromLatin1(key);
        e.sourceKey = e.key;
        e.startSeconds = start;
        e.volume = 1.0;
        return e;
    };
    // The last member holds just the start of the message, up to the engine's error number.
    struct Case {
        const char* what;
        std::function<void(ExportAudioRenderPlan&)> change;
        QString failure;
    };
    // The number in the tag counts from 0. The touch event loads, so the failure falls on the
    // second event and reads "sfx:1:answer".
    const Case cases[] = {
        { "intro music", [&](ExportAudioRenderPlan& p) { p.introTrack = source(bad + u"/intro.wav"_s, 0.0, 0.0, 1.0, 1.0); },
            u"BASS_StreamCreateFile failed tag=bgm_intro path=%1/intro.wav err="_s.arg(bad) },
        { "hit sound", [&](ExportAudioRenderPlan& p) { p.sfxEvents = { event("touch", 0.1), event("answer", 0.2) }; },
            u"BASS_StreamCreateFile failed tag=sfx:1:answer path=%1/answer.wav err="_s.arg(bad) },
        { "touch hold", [&](ExportAudioRenderPlan& p) {
             // The key fields keep their defaults, and the expected path shows that the riser
             // sample is used for the segment.
             ExportTouchHoldSegment segment;
             segment.startSeconds = 0.1;
             segment.volume = 1.0;
             segment.durationSeconds = 0.5;
             p.touchHoldSegments = { segment };
         },
            u"BASS_StreamCreateFile failed tag=touchhold:0 path=%1/touch_Hold_riser.wav err="_s.arg(bad) },
    };
    // No other call in this test writes to this name, so finding the file would mean that the
    // output was opened before the sources were ready.
    const QString out = path(u"never.wav"_s);
    for (const Case& c : cases) {
        // A new plan for each row, so a bad source from an earlier row cannot be the one that
        // fails.
        ExportAudioRenderPlan plan;
        plan.renderSeconds = 1.0;
        plan.sfxDirectory = bad;
        c.change(plan);
        QString failure;
        EXPECT_FALSE(m_backend.render(plan, out, &failure)) << c.what;
        EXPECT_TRUE(failure.startsWith(c.failure)) << c.what << ": " << failure.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out)) << c.what;
    }
}
