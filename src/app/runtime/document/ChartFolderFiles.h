#pragma once

#include <QString>

namespace vorlane::runtime {

// Clean path of the first existing background file of the folder: "bg.mp4",
// "pv.mp4" first when videos are included, then "bg.jpg", "bg.png", "bg.jpeg".
// Empty when none exists or the folder is empty.
QString findChartBackgroundFile(const QString& folder, bool includeVideo);

// Clean path of the first existing "track.mp3", "track.wav", "track.flac" or
// "track.ogg" of the folder; empty when none.
QString findChartTrackFile(const QString& folder);

} // namespace vorlane::runtime

namespace vorlane::media {

// Empty for an empty chart path; the configured name (relative to the chart
// folder or absolute) when it names an existing jpg, jpeg, png or mp4 file;
// else the chart folder's first existing background file, videos included.
QString resolveChartBackgroundPath(const QString& chartPath, const QString& configuredName);

} // namespace vorlane::media
