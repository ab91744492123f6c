#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

namespace vorlane::assetgen {

// One generated sound: its file path below the asset directory and its samples
// (mono, 48 kHz, -1..1).
struct GeneratedSound {
    QString relativePath;
    std::vector<float> samples;
};

inline constexpr int kSoundRate = 48000;

// Every sound the program ships, synthesised from fixed parameters: the same
// output on every run.
QList<GeneratedSound> generateSounds();

// A 16-bit mono PCM WAV file of the samples (clamped to -1..1).
QByteArray waveFile(const std::vector<float>& samples, int rate);

} // namespace vorlane::assetgen
