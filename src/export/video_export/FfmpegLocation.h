#pragma once

#include <QString>

// Where the export finds ffmpeg and ffprobe. The ffmpeg lookup is the program's
// one (media::findFfmpegExecutable); these names are what the export calls.
namespace vorlane::video_export {

// The clean path of an executable ffmpeg, or empty. Searched afresh each call.
QString resolveFfmpegExecutable();

// ffprobe beside the given ffmpeg, else on the search path; empty when neither
// is an executable regular file. Never searched in the places beside the program.
QString resolveFfprobeExecutable(const QString& ffmpegPath);

// What the cover export calls: resolveFfmpegExecutable.
QString ffmpegExecutablePath();

} // namespace vorlane::video_export
