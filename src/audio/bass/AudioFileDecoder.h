#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace vorlane::audio_decode {

// A whole audio file as one channel of float samples.
struct DecodedAudio {
    QList<float> samples;
    std::int32_t sampleRate = 0;
    double durationSeconds = 0.0; // samples / rate

    bool isEmpty() const { return samples.isEmpty(); }
};

// Decodes audio files to mono samples; shared by the waveform, the tempo
// detection and the track's length. Blocking: call it off the GUI thread.
class AudioFileDecoder {
public:
    virtual ~AudioFileDecoder();
    virtual QString name() const = 0;
    // The file mixed down to one channel at `sampleRate`; empty on any failure.
    virtual DecodedAudio decode(const QString& path, std::int32_t sampleRate) = 0;
};

} // namespace vorlane::audio_decode
