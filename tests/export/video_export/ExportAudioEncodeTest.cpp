/*
 * Checks the soundtrack step of a video export: the filter graph text, the AAC encode, the WAV
 * finalization and what remains after a failure or cancel. The fixture writes small sound files
 * into a temporary folder, runs renderExportAudioFile or finalizeWavOutput on them, then looks at
 * the output file, the VideoExportResult and the export log. Tests of real encoding need ffmpeg
 * and ffprobe and are skipped without them. The failure, cancel and hang tests put shell scripts
 * in ffmpeg's place, so they run without it.
 */
#include "export/video_export/ExportAudioEncode.h"

#include "ExportTestLogs.h"
#include "support/AudioFixtures.h"
#include "support/QStringPrinting.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

namespace {

// The callback's return value is the cancel request: true stops the run, false lets it go on. The
// int is the progress percent.
const ExportProgressCallback kNeverCancel = [](int, const QString&) { return false; };

class ExportAudioEncodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // findExecutable gives an empty string when the program is not on the PATH; haveFfmpeg
        // turns that into the skip condition and wants both programs, since probe needs ffprobe.
        m_ffmpeg = QStandardPaths::findExecutable(u"ffmpeg"_s);
        m_ffprobe = QStandardPaths::findExecutable(u"ffprobe"_s);
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    bool haveFfmpeg() const { return !m_ffmpeg.isEmpty() && !m_ffprobe.isEmpty(); }

    // A stereo 44.1 kHz sine as the offline mix would leave it, and a short mono jingle.
    QString mixedWav(double seconds)
    {
        const std::vector<float> mono = test::sineSamples(440.0, seconds, 44100);
        std::vector<float> stereo;
        stereo.reserve(mono.size() * 2);
        // Interleaves left and right, with the right channel negated: a sample of 0.25 becomes the
        // pair 0.25, -0.25. The two channels therefore differ, and a mono downmix of them would
        // cancel out to silence.
        for (float sample : mono) {
            stereo.push_back(sample);
            stereo.push_back(-sample);
        }
        const QString file = path(u"mix.wav"_s);
        test::writeFileBytes(file, test::pcm16WaveBytes(stereo, 2, 44100));
        return file;
    }
    QString jingle()
    {
        const QString file = path(u"music/track_start.wav"_s);
        // Mono at 22050 Hz, unlike the stereo 44100 Hz mix, so the intro chain has to resample and
        // change the channel layout before the two can be mixed.
        test::writeFileBytes(file, test::pcm16WaveBytes(test::sineSamples(880.0, 0.5, 22050), 1, 22050));
        return file;
    }
    QString script(const QString& name, const QByteArray& body)
    {
        const QString file = path(name);
        test::writeFileBytes(file, "#!/bin/sh\n" + body);
        // The execute bit is needed for the script to be started directly as a program, the way
        // ffmpeg would be.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return file;
    }
    // ffprobe's JSON of the first audio stream and the format.
    QJsonObject probe(const QString& file)
    {
        QProcess process;
        process.start(m_ffprobe,
            { u"-v"_s, u"error"_s, u"-select_streams"_s, u"a:0"_s, u"-show_entries"_s,
                u"stream=codec_name,sample_rate,channels,duration:format=duration"_s, u"-of"_s, u"json"_s, file });
        EXPECT_TRUE(process.waitForFinished(30000));
        const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        QJsonObject stream = root.value("streams"_L1).toArray().first().toObject();
        // Copies the container's duration into the stream object, so a caller can read both from
        // one place. ffprobe writes durations and the sample rate as JSON strings, which is why
        // the tests read them with toString, but channels as a number.
        stream.insert("format_duration"_L1, root.value("format"_L1).toObject().value("duration"_L1));
        return stream;
    }

    QTemporaryDir m_dir;
    QString m_ffmpeg;
    QString m_ffprobe;
    test::ExportLogTails m_logs;
};

} // namespace

TEST_F(ExportAudioEncodeTest, FilterChainsAsPrinted)
{
    // The second argument is the input index of the intro sound, and -1 means there is none: a
    // single chain then goes straight to [aout].
    EXPECT_EQ(buildAudioFilterGraph(0, -1, 12.5, 1.0),
        QStringList {
            u"[0:a]atrim=0:12.500000,asetpts=PTS-STARTPTS,aresample=48000,aformat=channel_layouts=stereo[aout]"_s });
    // With an intro the trimmed mix becomes [mainaud] and is named first in amix, so
    // duration=first ends the result with the mix, 3.25 s here, however long the intro is.
    // normalize=0 keeps amix from scaling the inputs down.
    EXPECT_EQ(buildAudioFilterGraph(0, 1, 3.25, 0.8),
        (QStringList {
            u"[0:a]atrim=0:3.250000,asetpts=PTS-STARTPTS,aresample=48000,aformat=channel_layouts=stereo[mainaud]"_s,
            u"[1:a]aresample=48000,aformat=channel_layouts=stereo,volume=0.800000[introaud]"_s,
            u"[mainaud][introaud]amix=inputs=2:normalize=0:duration=first[aout]"_s }));
    // The intro volume is held between 0 and 2 and NaN becomes 0: 3.0 prints as 2.000000 and -1.0
    // as 0.000000, while 1.25 passes unchanged. Index 1 is the intro's chain.
    for (const auto& [volume, text] : { std::pair { 3.0, "2.000000" }, std::pair { -1.0, "0.000000" },
             std::pair { std::nan(""), "0.000000" }, std::pair { 1.25, "1.250000" } })
        EXPECT_TRUE(
            buildAudioFilterGraph(0, 1, 1.0, volume)[1].endsWith(u"volume=%1[introaud]"_s.arg(QLatin1String(text))))
            << volume;
    EXPECT_EQ(aacCodecArguments(192), (QStringList { u"-c:a"_s, u"aac"_s, u"-b:a"_s, u"192k"_s }));
}

TEST_F(ExportAudioEncodeTest, SoundtrackEncodedToAacForTheVideo)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg not installed";
    logging::LogSwitches::exportDebugOutput = true;
    // Shorter than the 3 s mix, so the duration check below also shows that the trim took place.
    const double length = 2.5;
    const QString mix = mixedWav(3.0);
    const QString output = path(u"audio.m4a"_s);
    // An older file already stands at the output path; the -y in the arguments lets ffmpeg
    // overwrite it without asking.
    test::writeFileBytes(output, "stale");
    QList<std::pair<int, QString>> reports;
    VideoExportResult result;
    // Starts at a value no elapsed time can have, so the check for 0 or more proves that the call
    // wrote it.
    std::int64_t elapsed = -1;
    ASSERT_TRUE(renderExportAudioFile(
        m_ffmpeg, mix, QString(), aacCodecArguments(192), output, aacEncodeStage(),
        [&reports](int percent, const QString& text) {
            reports.append({ percent, text });
            return false;
        },
        &result, length, 1.0, &elapsed))
        << result.details.toStdString();
    // The switch is shared by the whole process, so it goes back off once the logged call is done.
    logging::LogSwitches::exportDebugOutput = false;
    EXPECT_EQ(result, VideoExportResult {}) << "success leaves the result alone";
    EXPECT_GE(elapsed, 0);
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.first(), std::pair(4, u"Preparing SFX track..."_s));
    const QJsonObject stream = probe(output);
    EXPECT_EQ(stream.value("codec_name"_L1).toString(), u"aac"_s);
    EXPECT_EQ(stream.value("sample_rate"_L1).toString(), u"48000"_s);
    EXPECT_EQ(stream.value("channels"_L1).toInt(), 2);
    const double duration = stream.value("format_duration"_L1).toString().toDouble();
    // AAC packs 1024 samples per frame, which at 48000 Hz is about 21.3 ms, so the encoded length
    // can miss the asked one by part of a frame.
    EXPECT_NEAR(duration, length, 1024.0 / 48000.0) << "within one AAC frame";

    const QStringList args = m_logs.exportLog.lines(u"[export/ffmpeg_audio_args]"_s);
    ASSERT_EQ(args.size(), 1);
    // The empty intro path leaves a single -i and a graph without amix. The output comes last,
    // which the scripts in the later tests depend on.
    EXPECT_EQ(args[0],
        u"[export/ffmpeg_audio_args] %1 -y -hide_banner -loglevel error -i %2 -filter_complex "
        "[0:a]atrim=0:2.500000,asetpts=PTS-STARTPTS,aresample=48000,aformat=channel_layouts=stereo[aout] "
        "-map [aout] -c:a aac -b:a 192k %3"_s.arg(m_ffmpeg, mix, output));
    EXPECT_EQ(m_logs.exportLog.lines(u"[export/ffmpeg_audio_wait_begin]"_s).size(), 1);
    EXPECT_EQ(m_logs.exportLog.lines(u"[export/ffmpeg_audio_wait_done] exitStatus=0 exitCode=0"_s).size(), 1);
}

TEST_F(ExportAudioEncodeTest, WavOutputWithAndWithoutTheIntroSound)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg not installed";
    const QString mix = mixedWav(2.0);
    const QString sound = jingle();
    logging::LogSwitches::exportDebugOutput = true;
    VideoExportResult result;
    const QString withIntro = path(u"with-intro.wav"_s);
    ASSERT_TRUE(finalizeWavOutput(m_ffmpeg, mix, sound, withIntro, 97, 98, kNeverCancel, &result, 1.5, 0.8, nullptr))
        << result.details.toStdString();
    logging::LogSwitches::exportDebugOutput = false;
    const QJsonObject stream = probe(withIntro);
    EXPECT_EQ(stream.value("codec_name"_L1).toString(), u"pcm_s16le"_s);
    EXPECT_EQ(stream.value("sample_rate"_L1).toString(), u"48000"_s);
    EXPECT_EQ(stream.value("channels"_L1).toInt(), 2);
    // PCM has no frame padding, so the tolerance can be 1 ms, or 48 samples at 48000 Hz. The 2 s
    // mix is cut to the asked 1.5 s.
    EXPECT_NEAR(stream.value("duration"_L1).toString().toDouble(), 1.5, 0.001);
    // The intro's input is read only as a local file of a sound format.
    const QStringList args = m_logs.exportLog.lines(u"[export/ffmpeg_audio_args]"_s);
    ASSERT_EQ(args.size(), 1);
    // ffmpeg applies input options to the next -i, so the whitelists have to stand between the two
    // inputs: they bind the intro sound and leave the mix alone.
    EXPECT_TRUE(args[0].contains(u" -i %1 -protocol_whitelist file -format_whitelist "
                                 u"mp3,wav,w64,flac,ogg,aac,mov,mp4,m4a,3gp,3g2,mj2,matroska,webm -i %2 "
                                 "-filter_complex "_s.arg(mix, sound)))
        << args[0].toStdString();
    EXPECT_TRUE(args[0].contains(u"amix=inputs=2:normalize=0:duration=first[aout] -map [aout] -c:a pcm_s16le -ar 48000 "
                                 "-ac 2 -f wav "_s));

    // Without an intro sound the mix itself is the output; ffmpeg never starts.
    const QString plain = path(u"plain.wav"_s);
    QList<int> percents;
    // The program path points at nothing, so a try to start it would fail the call.
    ASSERT_TRUE(finalizeWavOutput(
        path(u"no-ffmpeg-here"_s), mix, QString(), plain, 10, 95,
        [&percents](int percent, const QString& text) {
            EXPECT_EQ(text, u"Finalizing WAV audio..."_s);
            percents << percent;
            return false;
        },
        &result, 1.5, 1.0, nullptr));
    EXPECT_EQ(percents, QList<int> { 10 });
    // The bytes match the full 2 s mix although 1.5 s was asked for: on this path the length is
    // not applied, and the sample rate stays at 44100 Hz.
    EXPECT_TRUE(test::readFileBytes(plain) == test::readFileBytes(mix));
    EXPECT_EQ(result, VideoExportResult {});

    // A copy that cannot be made names both files.
    EXPECT_FALSE(finalizeWavOutput(m_ffmpeg, path(u"gone.wav"_s), QString(), path(u"out.wav"_s), 10, 95, kNeverCancel,
        &result, 1.5, 1.0, nullptr));
    // gone.wav was never written, so the copy fails even though a real ffmpeg path was given.
    EXPECT_EQ(result.error, u"Failed to stage WAV output file."_s);
    EXPECT_TRUE(result.details.startsWith(
        u"Source: %1\nStaged file: %2\nExport log: "_s.arg(path(u"gone.wav"_s), path(u"out.wav"_s))));
    EXPECT_EQ(m_logs.exportLog.lines(u"[export/fail_wav_stage_copy]"_s),
        QStringList {
            u"[export/fail_wav_stage_copy] source=%1 staged=%2"_s.arg(path(u"gone.wav"_s), path(u"out.wav"_s)) });
}

TEST_F(ExportAudioEncodeTest, FailuresAndCancelsLeaveNoOutput)
{
    const QString mix = mixedWav(0.5);
    const QString output = path(u"audio.m4a"_s);

    // ffmpeg exiting with code 1 after writing part of the file.
    const QString failing = script(u"ffmpeg-fails"_s,
        "for last; do :; done\nprintf 'partial' > \"$last\"\necho 'Invalid data found when processing input' >&2\nexit "
        "1\n");
    VideoExportResult result;
    // The script's empty loop leaves the last argument in $last, which is the output path. It
    // writes a partial file there before it exits with 1, so the missing file below proves a
    // removal and not just that nothing was written.
    EXPECT_FALSE(renderExportAudioFile(failing, mix, QString(), aacCodecArguments(192), output, aacEncodeStage(),
        kNeverCancel, &result, 0.5, 1.0, nullptr));
    EXPECT_EQ(result.error, u"Audio encoding failed."_s);
    // The script prints this sentence to stderr, yet it shows up after the "stdout:" label, so
    // error text is not lost from the details.
    EXPECT_TRUE(result.details.startsWith(u"stdout: Invalid data found when processing input\nExport log: "_s))
        << result.details.toStdString();
    EXPECT_FALSE(QFile::exists(output));
    const QStringList exitLines = m_logs.exportLog.lines(u"[export/fail_audio_render_exit]"_s);
    ASSERT_EQ(exitLines.size(), 1);
    EXPECT_TRUE(exitLines[0].contains(u"exitStatus=NormalExit exitCode=1"_s));
    EXPECT_TRUE(exitLines[0].endsWith(u"output=stdout: Invalid data found when processing input"_s));

    // A program that cannot start.
    result = {};
    // The intro sound matters here: without it the mix would be copied and no program would be
    // started. The log line has the audio_render name because both entry points report this
    // failure alike.
    EXPECT_FALSE(finalizeWavOutput(
        path(u"missing-ffmpeg"_s), mix, jingle(), output, 10, 95, kNeverCancel, &result, 0.5, 1.0, nullptr));
    EXPECT_EQ(result.error, u"Failed to start WAV finalization."_s);
    EXPECT_EQ(m_logs.exportLog.lines(u"[export/fail_audio_render_start]"_s).size(), 1);

    // A cancel during the wait kills ffmpeg and removes what it wrote.
    const QString slow
        = script(u"ffmpeg-slow"_s, "for last; do :; done\nprintf 'partial' > \"$last\"\nexec sleep 30\n");
    result = {};
    QElapsedTimer timer;
    timer.start();
    int waits = 0;
    EXPECT_FALSE(renderExportAudioFile(
        slow, mix, QString(), aacCodecArguments(192), output, aacEncodeStage(),
        [&](int percent, const QString&) {
            // Counts the calls made at 4 percent. More than one means the callback is asked again
            // and again during the wait, which is what lets a cancel take effect while ffmpeg
            // runs.
            waits += percent == 4 ? 1 : 0;
            // Asks for the cancel after 300 ms, which gives the script time to start and write its
            // partial file.
            return timer.elapsed() > 300;
        },
        &result, 0.5, 1.0, nullptr));
    // The script would sleep for 30 s, so ending within 3 s means it was killed. Its exec replaces
    // the shell with sleep, so the killed process is the sleeping one and no child lives on.
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_GT(waits, 1);
    EXPECT_EQ(result.error, u"canceled"_s);
    EXPECT_TRUE(result.details.startsWith(u"Export log: "_s));
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_EQ(
        m_logs.exportLog.lines(u"[export/canceled]"_s), QStringList { u"[export/canceled] stage=audio_render_wait"_s });

    // A cancel before the start touches nothing.
    test::writeFileBytes(output, "earlier");
    result = {};
    // The callback cancels at its first call, before a program is started. The earlier file has to
    // survive, since this run did not write it; removal is for output of a run that began.
    EXPECT_FALSE(renderExportAudioFile(
        slow, mix, QString(), aacCodecArguments(192), output, aacEncodeStage(),
        [](int, const QString&) { return true; }, &result, 0.5, 1.0, nullptr));
    EXPECT_EQ(result.error, u"canceled"_s);
    EXPECT_EQ(test::readFileBytes(output), "earlier");
    EXPECT_FALSE(finalizeWavOutput(
        slow, mix, QString(), output, 10, 95, [](int, const QString&) { return true; }, &result, 0.5, 1.0, nullptr));
    // The log gathers over the whole test: the first line is from the cancel during the wait, the
    // next two from the cancels before a start, one for each entry point.
    EXPECT_EQ(m_logs.exportLog.lines(u"[export/canceled] stage="_s),
        (QStringList { u"[export/canceled] stage=audio_render_wait"_s,
            u"[export/canceled] stage=audio_render_prepare"_s, u"[export/canceled] stage=wav_prepare"_s }));
    // An empty output path, and below it a null result pointer, must each give false; the second
    // call has nowhere to put an error text.
    EXPECT_FALSE(renderExportAudioFile(
        slow, mix, QString(), {}, QString(), aacEncodeStage(), kNeverCancel, &result, 0.5, 1.0, nullptr));
    EXPECT_FALSE(renderExportAudioFile(
        slow, mix, QString(), {}, output, aacEncodeStage(), kNeverCancel, nullptr, 0.5, 1.0, nullptr));
}

// An ffmpeg that shows no work for the quiet limit, while it encodes the
// soundtrack or finalizes the WAV with the intro sound, is killed: the run
// fails with the sentence naming ffmpeg and leaves nothing of what it wrote.
TEST_F(ExportAudioEncodeTest, AHungFfmpegIsStoppedAtTheQuietLimit)
{
    // Lowers the quiet limit to 1500 ms for both rows. The same value returns as "1.5 seconds" in
    // the error and as quietMs=1500 in the details, so these change together.
    const test::ScopedEnv quiet("VORLANE_FFMPEG_QUIET_MS", QByteArray("1500"));
    const QString mix = mixedWav(0.5);
    // Writes a partial file, then sleeps for 20 s without output or work. That is well past the 6
    // s bound below, so a run that waited for the script to end would fail the timing check.
    const QString hung
        = script(u"ffmpeg-hung"_s, "for last; do :; done\nprintf 'partial' > \"$last\"\nexec sleep 20\n");
    const QString intro = jingle();
    // Each row pairs a call with the file it would write, so the loop can apply the same checks to
    // both entry points. The lambdas capture locals by reference and must run before this test
    // returns.
    const struct {
        const char* name;
        std::function<bool(VideoExportResult*)> run;
        QString output;
    } rows[] = {
        { "soundtrack encode",
            [&](VideoExportResult* result) {
                return renderExportAudioFile(hung, mix, QString(), aacCodecArguments(192), path(u"audio.m4a"_s),
                    aacEncodeStage(), kNeverCancel, result, 0.5, 1.0, nullptr);
            },
            path(u"audio.m4a"_s) },
        { "WAV finalization with the intro sound",
            [&](VideoExportResult* result) {
                // With the intro sound the WAV path really starts the program; an empty intro
                // would take the plain copy and never hang.
                return finalizeWavOutput(
                    hung, mix, intro, path(u"out.wav"_s), 10, 95, kNeverCancel, result, 0.5, 1.0, nullptr);
            },
            path(u"out.wav"_s) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        VideoExportResult result;
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(row.run(&result));
        // The lower bound shows that the program was given the full quiet limit before it was
        // stopped.
        EXPECT_GE(timer.elapsed(), 1500);
        EXPECT_LT(timer.elapsed(), 6000);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error, u"ffmpeg stopped responding: it did no work for 1.5 seconds and was stopped."_s);
        EXPECT_TRUE(result.details.startsWith(u"stage=audio_render_wait quietMs=1500 state=Running"_s))
            << result.details.toStdString();
        EXPECT_TRUE(result.details.contains(u"\nExport log: "_s)) << result.details.toStdString();
        EXPECT_FALSE(QFile::exists(row.output));
    }
    const QStringList stalled = m_logs.exportLog.lines(u"[export/fail_ffmpeg_stalled]"_s);
    // One line per row: both entry points wait in the same stage and log a stall the same way.
    ASSERT_EQ(stalled.size(), 2);
    EXPECT_TRUE(stalled[0].startsWith(u"[export/fail_ffmpeg_stalled] stage=audio_render_wait quietMs=1500"_s))
        << stalled[0].toStdString();
}

TEST_F(ExportAudioEncodeTest, AnIntroSoundThatIsAPlaylistIsRefused)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg not installed";
    const QString mix = mixedWav(1.0);
    // A secret of the user that a playlist saved as a sound file tries to pull in.
    const QString secret = path(u"secret.wav"_s);
    // A valid sound file, so the refusal below cannot come from a target that is missing or
    // unreadable.
    test::writeFileBytes(secret, test::pcm16WaveBytes(test::sineSamples(300.0, 1.0, 8000), 1, 8000));
    const QString playlist = path(u"music/track_start.wav"_s);
    // The name ends in .wav but the content is an HLS playlist whose one segment is the file
    // above. ffmpeg looks at content as well as the name when it picks a format, so the extension
    // alone would not stop it from following the entry.
    test::writeFileBytes(playlist,
        "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + QFile::encodeName(secret) + "\n#EXT-X-ENDLIST\n");
    VideoExportResult result;
    const QString output = path(u"out.wav"_s);
    EXPECT_FALSE(finalizeWavOutput(m_ffmpeg, mix, playlist, output, 10, 95, kNeverCancel, &result, 1.0, 1.0, nullptr));
    EXPECT_EQ(result.error, u"WAV finalization failed."_s);
    // ffmpeg's own words, which show that a whitelist turned the input down and not some other
    // decoding error.
    EXPECT_TRUE(result.details.contains(u"not on whitelist"_s)) << result.details.toStdString();
    EXPECT_FALSE(QFile::exists(output));
}
