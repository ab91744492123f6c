#pragma once

#include <QString>

#include <functional>

// Before an export renders anything it makes sure it can write its files: the
// output folder and the system temporary folder each take a small new file.
namespace vorlane::video_export {

// 0 when a probe file could be created, written and removed in the folder,
// else the errno of the first step that failed (ENOSPC on a full disk). A
// folder not there yet is checked at its nearest existing parent, where it
// would be made; ENOTDIR when that parent is not a folder.
int folderWriteError(const QString& folder);

// The operating system's own words for an errno.
QString systemErrorText(int systemError);

// Replaces the probe of one existing folder, for tests; empty restores it.
using FolderWriteProbe = std::function<int(const QString& folder)>;
void setFolderWriteProbe(FolderWriteProbe probe);

// The first folder an export cannot write to, with the reason.
struct ExportFolderProblem {
    enum Kind { None, OutputFolder, TemporaryFolder };
    Kind kind = None;
    QString folder;
    int systemError = 0;

    explicit operator bool() const { return kind != None; }
};

// The output folder (made later when missing), then the system temporary folder.
ExportFolderProblem findUnwritableExportFolder(const QString& outputFolder);

} // namespace vorlane::video_export
