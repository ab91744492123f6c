#include "app/runtime/document/binding/TrackDurationProbe.h"

#include "platform/audio/AudioFileDecoder.h"

#include <QFileInfo>

namespace vorlane::runtime {

double probeAudioDurationSeconds(const QString& trackPath)
{
    if (trackPath.isEmpty() || !QFileInfo(trackPath).isFile())
        return 0.0;
    // The length is all that is wanted: a coarse rate keeps the decoded copy small.
    return audio_decode::decodeMonoAudio(trackPath, 1000).durationSeconds;
}

} // namespace vorlane::runtime
