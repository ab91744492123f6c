#pragma once

#include <QString>
#include <QVector>

namespace vorlane::audio_decode {

// A whole audio file mixed down to one channel.
struct DecodedMonoAudio {
    QVector<float> samples;
    int sampleRate = 0;
    double durationSeconds = 0.0; // samples / rate

    bool isEmpty() const { return samples.isEmpty(); }
};

// Decodes the first audio stream of `path` through FFmpeg, mixed down to mono
// 32-bit floats and resampled to `sampleRate`. An empty path, a rate of 0 or
// less, a missing file or an undecodable file give an empty result. Blocking:
// run it off the GUI thread.
DecodedMonoAudio decodeMonoAudio(const QString& path, int sampleRate);

// Length in seconds of the first audio stream of `path`, read from the
// container (stream or file duration) without decoding; a file whose container
// states no length is decoded at a coarse rate instead. 0 when the length
// cannot be found. Reads the file: cheap, but not free.
double probeDurationSeconds(const QString& path);

} // namespace vorlane::audio_decode
