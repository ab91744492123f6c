#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vorlane::media {

struct ChartZipRequest {
    QString chartText; // stored as maidata.txt, unsaved edits included
    QString chartPath; // its folder is searched for media; may be empty
    QString videoField; // the chart's `video` field
    QString outputPath; // ".zip" already added by the caller
    // Asked while the files are read, from the writing thread; true cancels
    // inside an entry. May be empty.
    std::function<bool()> stopRequested;
};

struct ChartZipResult {
    bool ok = false;
    bool canceled = false;
    QString error; // English, not translated; empty on success and on cancel
    QStringList entries; // archive names written, in order
};

struct ChartZipEntry {
    QString archiveName;
    QString sourcePath; // empty for the in-memory entry
    QByteArray data;
    bool inMemory = false;
};

// Called once per entry, in order, right before the entry is read: index from
// 1, the number of entries and the entry's archive name. False cancels.
using ChartZipProgress = std::function<bool(int index, int total, const QString& archiveName)>;

// Writes one flat archive: maidata.txt from `chartText` (deflated at level 9),
// then the folder's track, background image and own background video (stored).
// Only regular files inside the chart folder under safe names are packed; a
// skipped file is logged. The archive replaces `outputPath` only once it is
// complete: a failure or a cancel leaves whatever was there untouched and no
// temporary file behind. Blocks; any thread.
ChartZipResult writeChartZip(const ChartZipRequest& request, const ChartZipProgress& progress);

// Appends an entry for the file under its bare file name, unless the path is
// empty, it is a backup (its complete base name ends with "_bak" or "_bak_<n>",
// any case), or the name is not safe to extract anywhere ("." or "..", or one
// sanitizeFileName would change).
void addChartZipResource(QList<ChartZipEntry>& entries, const QString& path);

} // namespace vorlane::media
