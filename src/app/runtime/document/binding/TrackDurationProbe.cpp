#include "app/runtime/document/binding/TrackDurationProbe.h"

#include "platform/audio/AudioFileDecoder.h"

namespace vorlane::runtime {

double probeAudioDurationSeconds(const QString& trackPath)
{
    return audio_decode::probeDurationSeconds(trackPath);
}

} // namespace vorlane::runtime
