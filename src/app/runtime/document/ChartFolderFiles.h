#pragma once

#include <QString>

namespace vorlane::runtime {

// Clean path of the first existing background file of the folder: "bg.mp4",
// "pv.mp4" first when videos are included, then "bg.jpg", "bg.png", "bg.jpeg".
// Empty when none exists or the folder is empty. Every lookup of these names
// sees regular files only (no links, FIFOs or devices), in any letter case.
QString findChartBackgroundFile(const QString& folder, bool includeVideo);

// Clean path of the first "track.mp3", "track.wav", "track.flac" or
// "track.ogg" of the folder, in any letter case, that is a regular file or a
// symbolic link to one; empty when none.
QString findChartTrackFile(const QString& folder);

// What keeps a chart's track from being read: a track name of the folder
// taken by something that is no regular file, or a link to such a thing or to
// nothing (findChartTrackFile passes them over), or a track file that cannot
// be opened. The background video's names are judged the same way, where a
// link to a regular file is passed over too (LinkedFile).
struct ChartTrackProblem {
    enum Kind { None, Link, Fifo, Device, Socket, Folder, OtherKind, Unreadable, LinkedFile };
    Kind kind = None;
    QString path;
    QString linkTarget; // Link, LinkedFile: where it points
    int systemError = 0; // Unreadable: errno of the open

    explicit operator bool() const { return kind != None; }
};

// The problem of `track`, the file an export would read, when it is not empty;
// else that of the first track name of `folder` that is there but is no
// regular file. None when the track opens, or when the folder has no track at all.
ChartTrackProblem findChartTrackProblem(const QString& folder, const QString& track);

// findChartTrackFile of the chart file's absolute folder; empty for an empty path.
QString findChartTrackFileBeside(const QString& chartPath);

// The first existing "bg.mp4" or "pv.mp4" (video) or "bg.jpg", "bg.png" or
// "bg.jpeg" (not video) in the chart file's absolute folder, as a clean path;
// empty for an empty path or when none exists.
QString findChartBackgroundFileBeside(const QString& chartPath, bool video);

// The chart folder's background image ("bg.jpg", "bg.png", "bg.jpeg", the first that
// exists), kept only when it decodes as an image; empty otherwise or for an empty path.
// The intro card's jacket and the export preview's stage background.
QString chartJacketImagePath(const QString& chartPath);
// As chartJacketImagePath, with the application image ":/icons/app-original.png" for none.
QString chartJacketImageOrDefault(const QString& chartPath);

} // namespace vorlane::runtime

namespace vorlane::media {

// Empty for an empty chart path; the configured name (trimmed, relative to the
// chart folder or absolute, "\\" read as "/", its file name in any letter case)
// when isSupportedBackgroundFile holds for it with videos allowed; else the
// chart folder's first existing background file, videos included. This is the
// file the preview shows, the export renders and a chart zip carries.
QString resolveChartBackgroundPath(const QString& chartPath, const QString& configuredName);

// True when the path names a regular file (links followed) whose trimmed,
// lower-cased suffix is "jpg", "jpeg" or "png", or "mp4" when allowVideo.
bool isSupportedBackgroundFile(const QString& path, bool allowVideo);

// The chart's background video for the tools that rewrite it, as a clean
// absolute path: the configured `video` value when it names a regular .mp4 file
// whose canonical path lies inside the chart folder, else the folder's "bg.mp4",
// then "pv.mp4"; empty when none. A configured file elsewhere is refused (and
// logged once), since a shared chart may name any video of the user.
QString resolveChartVideoPath(const QString& chartPath, const QString& videoValue);

// Why resolveChartVideoPath found no video although one is named: the first
// of the configured `video` name (when it ends in ".mp4"), "bg.mp4" and
// "pv.mp4" (any letter case) of the chart folder that is there but is no
// regular file, a link judged by what it points to (nothing: Link; a regular
// file: LinkedFile). None when none of them is there at all.
runtime::ChartTrackProblem findChartVideoProblem(const QString& chartPath, const QString& videoValue);

// True when the trimmed, lower-cased suffix is "mp4"; the file need not exist.
bool hasMp4Suffix(const QString& path);

} // namespace vorlane::media
