#pragma once

#include <string>

// FFmpeg is loaded when the program first calls one of its functions, not when
// the program starts: this library defines every FFmpeg function the program
// uses, under FFmpeg's own names and declarations, and each forwards to the
// real one in the libraries it opens on that first call. Code keeps including
// FFmpeg's headers and calling FFmpeg as usual.
//
// When a library or one of the functions is missing, the load fails once, says
// so in one warning, and from then on every FFmpeg function fails the way
// FFmpeg itself reports failure: a null pointer, a negative error code
// (AVERROR(ELIBACC)), nothing done; av_strerror names the missing library.
namespace vorlane::platform {

// Loads FFmpeg now if it was not tried yet; true when it is usable.
bool loadFfmpeg();

// The loader's error ("libavformat.so.59: cannot open shared object file: ..."),
// empty while FFmpeg is usable or has not been tried.
std::string ffmpegLoadError();

// True once FFmpeg was tried (loaded or failed).
bool ffmpegLoadAttempted();

namespace internal {

// Opens `replacement` in place of the library with this soname
// ("libswscale.so.6") on the load. Only before the first FFmpeg call; false
// after it or for a soname the loader does not open.
bool replaceFfmpegLibrary(const char* soname, const char* replacement);

} // namespace internal

} // namespace vorlane::platform
