#pragma once

#include <QString>

namespace vorlane::runtime {

// Length in seconds of an audio file through the audio decoder; 0 when the
// file is missing or cannot be decoded. Blocking: the whole file is decoded.
double probeAudioDurationSeconds(const QString& trackPath);

} // namespace vorlane::runtime
