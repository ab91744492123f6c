#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vorlane::net {

// One complete chart folder.
struct ChartFolderEntry {
    QString folderPath; // absolute
    QString displayName; // the folder's own name
    QString chartPath;
    QString imagePath;
    QString trackPath;
    QString videoPath; // empty without a video
    bool selected = true;
};

// A folder that was not listed, and why: "file.missing" or "file.unreadable";
// for a missing file also which required kinds are absent ("chart", "image",
// "track", in this order).
struct ChartFolderIssue {
    QString displayName;
    QString reason;
    QStringList missing;
};

// The root itself and its direct, not hidden subfolders (in numeric,
// case-insensitive name order) as chart folders; the incomplete and unreadable
// ones go to `issues` when it is given. A root without any of the required
// files is passed over silently. Reads only; any thread.
QList<ChartFolderEntry> findChartFolders(const QString& root, QList<ChartFolderIssue>* issues);

// Appends at most one entry or one issue for `folder`; `expected` reports a
// folder that has none of the required files too.
void inspectChartFolder(
    const QString& folder, QList<ChartFolderEntry>& entries, QList<ChartFolderIssue>* issues, bool expected);

// The first candidate name, ignoring case, among the folder's plain, not hidden
// files: its absolute path, else empty. The candidate order decides first.
QString findFirstFile(const QString& folder, const QStringList& candidates);

// Sorts folder names as a person would: numbers by value, case ignored, in the
// system's language (English where the locale is C or POSIX).
void sortFolderNames(QStringList& names);

} // namespace vorlane::net
