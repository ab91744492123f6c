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

// The search beside the program alone, for the program folder given (empty:
// only the absolute candidates): the folder itself, "ffmpeg/", "../Resources/",
// the third_party folders two and three levels up, then /opt/homebrew/bin and
// /usr/local/bin. The first accepted candidate, or empty.
QString findFfmpegBesideProgram(const QString& programFolder);

// The candidate's clean absolute path when it names an existing, executable
// regular file; empty otherwise (also for an empty candidate).
QString acceptedExecutablePath(const QString& candidate);

} // namespace vorlane::media
