#pragma once

#include "task/LocalizedText.h"

#include <QString>

namespace vorlane::media {

// Makes sure nothing is at a fixed temporary name beside a chart media file
// before ffmpeg writes it with "-y": the name is unlinked whatever it is (a
// dangling link there would make ffmpeg create the link's target outside the
// chart folder) and checked with lstat. False, with "Failed to write file",
// when something stays.
bool clearTemporaryMediaName(const QString& path, LocalizedText* error);

// Unlinks the name once; a leftover is not an error.
void removeTemporaryMediaName(const QString& path);

} // namespace vorlane::media
