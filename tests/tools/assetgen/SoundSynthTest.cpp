/*
 * Checks the generated sound set as a whole and the WAV encoder on three hand-picked samples.
 * generateSounds delivers float samples with a path for each, and waveFile turns them into bytes,
 * which also serve to compare sounds with one another and between runs.
 */
#include "SoundSynth.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>

using namespace vorlane::assetgen;

namespace {

double rms(const std::vector<float>& samples)
{
    // Summed in double, since adding many small squares in float would lose precision.
    double sum = 0.0;
    for (float s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
}

TEST(SoundSynth, EverySoundIsShortFadedUnclippedAndItsOwn)
{
    const QList<GeneratedSound> sounds = generateSounds();
    ASSERT_EQ(sounds.size(), 13);
    QSet<QString> paths;
    QSet<QByteArray> contents;
    for (const GeneratedSound& sound : sounds) {
        SCOPED_TRACE(sound.relativePath.toStdString());
        paths.insert(sound.relativePath);
        ASSERT_FALSE(sound.samples.empty());
        const double seconds = double(sound.samples.size()) / kSoundRate;
        EXPECT_LE(seconds, 4.0);
        float peak = 0.0f;
        for (float s : sound.samples)
            peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.5f) << "audible";
        EXPECT_LT(peak, 0.99f) << "never clipping";
        EXPECT_LT(std::abs(sound.samples.back()), 1e-4f) << "faded to silence at the end";
        // The peak alone would let a single click in silence pass; this asks for some energy over
        // the whole length.
        EXPECT_GT(rms(sound.samples), 0.005);
        contents.insert(waveFile(sound.samples, kSoundRate));
    }
    // A set drops duplicates, so equal sizes mean that every path is unique.
    EXPECT_EQ(paths.size(), sounds.size());
    EXPECT_EQ(contents.size(), sounds.size()) << "no two sounds are the same";
    EXPECT_TRUE(paths.contains(QStringLiteral("SFX/answer.wav")));
    EXPECT_TRUE(paths.contains(QStringLiteral("SFX/touch_Hold_riser.wav")));
    EXPECT_TRUE(paths.contains(QStringLiteral("music/track_start.wav")));
}

TEST(SoundSynth, TheOutputIsTheSameOnEveryRun)
{
    const QList<GeneratedSound> first = generateSounds();
    const QList<GeneratedSound> second = generateSounds();
    // ASSERT, because the loop indexes both lists by the first one's size.
    ASSERT_EQ(first.size(), second.size());
    for (qsizetype i = 0; i < first.size(); ++i)
        EXPECT_EQ(waveFile(first[i].samples, kSoundRate), waveFile(second[i].samples, kSoundRate));
}

TEST(SoundSynth, WaveFilesAre16BitMonoPcmAt48kHz)
{
    const QByteArray wav = waveFile({ 0.0f, 1.5f, -1.5f }, kSoundRate);
    // A header of 44 bytes and three samples of 2 bytes.
    ASSERT_EQ(wav.size(), 44 + 6);
    EXPECT_EQ(wav.left(4), QByteArray("RIFF"));
    EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
    // Little-endian; the cast to quint8 keeps bytes above 127 from being sign-extended into the
    // high byte.
    const auto u16 = [&wav](int at) { return int(quint8(wav[at])) | (int(quint8(wav[at + 1])) << 8); };
    EXPECT_EQ(u16(20), 1); // PCM
    EXPECT_EQ(u16(22), 1); // mono
    EXPECT_EQ(u16(24) | (u16(26) << 16), 48000);
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(u16(46), 32767) << "clamped to full scale";
    // u16 yields 32769 here, which as qint16 is -32767: the scale is symmetric and -32768 is not
    // used.
    EXPECT_EQ(qint16(u16(48)), -32767);
}

} // namespace
