#pragma once

#include <QString>

namespace vorlane::media {

// The ffmpeg executable every part of the program runs: the first accepted of
// VORLANE_FFMPEG_PATH (or, only when that is unset, VORLANE_FFMPEG; a relative
// value is taken from the working folder), the places beside the program, then
// the search path. Accepted means an existing, executable regular file; the
// result is its clean absolute path, or empty when none is found. Searches
// afresh on every call.
QString findFfmpegExecutable();

} // namespace vorlane::media
