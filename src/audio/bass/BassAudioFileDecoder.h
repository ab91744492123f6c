#pragma once

#include "audio/bass/AudioFileDecoder.h"

#include <QList>

#include <memory>

namespace vorlane::audio_decode {

// The engine's decoder: the whole file read once (track files only: regular,
// at most 512 MiB), decoded on the no-sound device, the channels averaged and
// the result resampled linearly to the requested rate. Any thread.
class BassAudioFileDecoder final : public AudioFileDecoder {
public:
    QString name() const override;
    DecodedAudio decode(const QString& path, std::int32_t sampleRate) override;
};

// The one decoder of the process, made on first use.
std::shared_ptr<AudioFileDecoder> bassAudioFileDecoder();

// Loads what reading a track takes (the decoding libraries and the FLAC
// plug-in) now, so that the first track read or probed does not wait for
// them. Any thread; once per process.
void preloadDecoders();

// Length in seconds of an audio file from a scan of its packets (no sample is
// decoded); 0 when it is not a readable track file.
double probeBassDurationSeconds(const QString& path);

// Linear resampling of `samples` from rate `from` to rate `to`: round(n x to /
// from) samples (at least 1), each interpolated between its two neighbours.
QList<float> resampleLinear(const QList<float>& samples, double from, double to);

} // namespace vorlane::audio_decode
