#pragma once

#include <QString>

// The one place where a chart folder's own files are matched to names. Chart
// folders made on Windows come with any letter case ("BG.JPG", "Track.MP3"),
// so every lookup of a chart file by its fixed name goes through these.

namespace vorlane {

// Path (folder cleaned, entry name as stored on disk) of the regular file in
// `folder` whose name equals `fileName` ignoring case; symbolic links and
// hidden files are not considered. Of several matches the first by name
// ignoring case wins. Empty when none matches or an argument is empty.
QString findFolderEntryIgnoringCase(const QString& folder, const QString& fileName);

// The on-disk form of `path` when its folder holds its file name in another
// letter case; else the cleaned absolute path.
QString resolveOnDiskPath(const QString& path);

// True when both paths name the same file. Existing files compare by
// canonical path (exactly: names are case-sensitive here); otherwise the
// on-disk forms are compared ignoring case. False when either is empty.
bool isSameFile(const QString& a, const QString& b);
bool isDifferentFile(const QString& a, const QString& b);

// Canonical path of `path` when it names an existing regular file inside
// `folder` (directly or in a sub-folder), both taken after resolving links;
// else empty. Paths named by chart text may point anywhere: only a file that
// passes this check may be copied, moved or packed as part of the chart.
QString canonicalFileInsideFolder(const QString& folder, const QString& path);

} // namespace vorlane
