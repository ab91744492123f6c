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

// The chart folder's background image ("bg.jpg", "bg.png", "bg.jpeg", the first that
// exists), kept only when it decodes as an image; empty otherwise or for an empty path.
QString chartBackgroundImageFile(const QString& chartPath);
// As chartBackgroundImageFile, with the application image ":/icons/app-original.png" for none.
QString chartBackgroundImageOrAppImage(const QString& chartPath);

} // namespace vorlane::runtime

namespace vorlane::media {

// Empty for an empty chart path; the configured name (relative to the chart
// folder or absolute, "\\" read as "/", its file name in any letter case) when it
// names an existing jpg, jpeg, png or mp4 file; else the chart folder's first
// existing background file, videos included.
QString resolveChartBackgroundPath(const QString& chartPath, const QString& configuredName);

// True when the trimmed, lower-cased suffix is "mp4"; the file need not exist.
bool hasMp4Suffix(const QString& path);

} // namespace vorlane::media
