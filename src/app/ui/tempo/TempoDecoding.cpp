/*
 * Decodes the file at a path through the BASS decoder and passes on its samples, rate and
 * duration; bad arguments or an empty decode give a default-constructed result.
 */
#include "app/ui/tempo/TempoDetection.h"

#include "audio/bass/BassAudioFileDecoder.h"

namespace vorlane::tempo {

DecodedSamples decodeMonoSamples(const QString& path, int sampleRate)
{
    DecodedSamples out;
    if (path.isEmpty() || sampleRate <= 0)
        return out;
    audio_decode::DecodedAudio decoded = audio_decode::bassAudioFileDecoder()->decode(path, sampleRate);
    if (decoded.isEmpty())
        return out;
    out.samples = std::move(decoded.samples);
    out.sampleRate = decoded.sampleRate;
    out.durationSeconds = decoded.durationSeconds;
    return out;
}

} // namespace vorlane::tempo
