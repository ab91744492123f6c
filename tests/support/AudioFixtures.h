#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace vorlane::test {

// A WAV file of 32-bit float samples (interleaved when there are several channels).
QByteArray floatWaveBytes(const std::vector<float>& samples, int channels, int sampleRate);
// The same as 16-bit PCM, which is how the generated sound effects are stored.
QByteArray pcm16WaveBytes(const std::vector<float>& samples, int channels, int sampleRate);

// A mono sine of `seconds` at `sampleRate`.
std::vector<float> sineSamples(double frequency, double seconds, int sampleRate, float amplitude = 0.5f);

// Mono silence with one sample of value `height` at frame `at`.
std::vector<float> impulseSamples(int frames, int at, float height = 1.0f);

// The preview's hit sounds ("answer", "tap_perfect", "judge", "break", "clock")
// as one-sample clicks in `folder` (made when missing), for an export's
// VORLANE_PREVIEW_SFX_DIR; false when a file cannot be written.
bool writeImpulseSfxFolder(const QString& folder, int sampleRate = 48000);

// The ffmpeg program, empty when it is not installed.
QString ffmpegProgram();
// Runs ffmpeg quietly with the arguments; false (with its error text) on failure.
bool runFfmpeg(const QStringList& arguments, QString* error = nullptr);

// Frequency of a periodic signal from its rising zero crossings.
double zeroCrossingFrequency(const float* samples, int count, int stride, int sampleRate);

} // namespace vorlane::test
