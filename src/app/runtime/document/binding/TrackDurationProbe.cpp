/*
 * Forwards to the BASS decoder, so callers need not include the decoder's own header.
 */
#include "app/runtime/document/binding/TrackDurationProbe.h"

#include "audio/bass/BassAudioFileDecoder.h"

namespace vorlane::runtime {

double probeAudioDurationSeconds(const QString& trackPath)
{
    return audio_decode::probeBassDurationSeconds(trackPath);
}

} // namespace vorlane::runtime
