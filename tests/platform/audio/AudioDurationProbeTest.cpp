/*
 * Holds a length probe to a wave file of known length and, where ffmpeg is found, to an MP3
 * encoded from it, and expects exactly zero for paths that lead to no audio.
 */
#include "platform/audio/AudioFileDecoder.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace vorlane::audio_decode;

namespace {

TEST(AudioDurationProbe, ReadsTheLengthOfPcmAndCompressedTracks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wav = dir.filePath(QStringLiteral("track.wav"));
    vorlane::test::writeFileBytes(wav, vorlane::test::silentWaveBytes(2.5, 44100));
    EXPECT_NEAR(probeDurationSeconds(wav), 2.5, 1e-3);

    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    // The uncompressed check has already run by now, so a machine without ffmpeg still covers that
    // half.
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "ffmpeg not installed";
    const QString mp3 = dir.filePath(QStringLiteral("track.mp3"));
    QProcess encode;
    encode.start(ffmpeg,
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), wav,
            QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), mp3 });
    // The exit code means something only once the process has ended, so a timeout has to fail
    // first.
    ASSERT_TRUE(encode.waitForFinished(30000));
    ASSERT_EQ(encode.exitCode(), 0) << encode.readAllStandardError().toStdString();
    const double probed = probeDurationSeconds(mp3);
    // The container's length and the decoded length agree within the coder's padding.
    EXPECT_NEAR(probed, decodeMonoAudio(mp3, 1000).durationSeconds, 0.1);
    // Two readings could agree and both be wrong, hence the comparison with the 2.5 s that went
    // into the encoder.
    EXPECT_NEAR(probed, 2.5, 0.1);
}

TEST(AudioDurationProbe, AnswersZeroForWhatIsNotAnAudioFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath(QStringLiteral("maidata.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("&title=not audio\n&inote_1=1,2,3,E\n");
    // Closing flushes the text, so the probe meets real content and not an empty file.
    file.close();
    EXPECT_EQ(probeDurationSeconds(text), 0.0);
    EXPECT_EQ(probeDurationSeconds(dir.filePath(QStringLiteral("missing.ogg"))), 0.0);
    EXPECT_EQ(probeDurationSeconds(QString()), 0.0);
    EXPECT_EQ(probeDurationSeconds(dir.path()), 0.0) << "a folder is no file";
}

} // namespace
