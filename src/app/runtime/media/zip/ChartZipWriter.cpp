/*
 * Packs a chart into a .zip: the text from memory as maidata.txt, plus the track, background image
 * and mp4 video found in the chart's folder. A plan of entries is built first, then handed to the
 * archive writer in the same order, and the commit does the actual reading and writing. Resources
 * that do not qualify are left out without failing the export, whereas an entry the writer refuses
 * ends it.
 */
#include "app/runtime/media/zip/ChartZipWriter.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/media/files/MediaBackups.h"
#include "app/runtime/media/zip/SanitizeFileName.h"
#include "app/runtime/media/zip/ZipArchiveWriter.h"
#include "app/services/workspace/ChartFileLookup.h"
#include "common/Logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vorlane::media {
namespace {

// Leaves a trace of a left-out file only while runtime debug output is switched on; the result
// does not mention it.
void logSkipped(const QString& path, const char* reason)
{
    if (!logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed))
        return;
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("chart_zip"),
        QStringLiteral("chart_zip skipped path=%1 reason=%2").arg(path, QLatin1String(reason)));
}

// Only a regular file whose canonical path lies inside the chart folder is
// shared: a link may point at a private file, a FIFO would block the reader.
void addFolderResource(QList<ChartZipEntry>& entries, const QString& folder, const QString& path)
{
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        logSkipped(path, "not_regular");
        return;
    }
    // An empty canonical path is the answer for a file outside the folder.
    if (canonicalFileInsideFolder(folder, path).isEmpty()) {
        logSkipped(path, "outside_folder");
        return;
    }
    addChartZipResource(entries, path);
}

// Compares cleaned absolute paths as text, so "a/./b" equals "a/b", but links are not resolved
// here; addFolderResource() does the canonical check afterwards.
bool isSameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath());
}

// The chart text is always the first entry, and without a chart path it is the only one, as there
// is no folder to search.
QList<ChartZipEntry> planEntries(const ChartZipRequest& request)
{
    QList<ChartZipEntry> entries;
    ChartZipEntry text;
    text.archiveName = QStringLiteral("maidata.txt");
    text.data = request.chartText.toUtf8();
    text.inMemory = true;
    entries.append(text);
    if (request.chartPath.isEmpty())
        return entries;

    const QString folder = QFileInfo(request.chartPath).absolutePath();
    addFolderResource(entries, folder, runtime::findChartTrackFile(folder));
    addFolderResource(entries, folder, runtime::findChartBackgroundFileBeside(request.chartPath, false));
    const QString video = resolveChartBackgroundPath(request.chartPath, request.videoField);
    // The video field can point elsewhere, so the video must be an mp4 (any case) lying directly
    // in the chart's folder, not in a subfolder.
    if (!video.isEmpty() && QFileInfo(video).suffix().trimmed().toLower() == QLatin1String("mp4")
        && isSameFolder(QFileInfo(video).absolutePath(), folder))
        addFolderResource(entries, folder, video);
    return entries;
}

} // namespace

// Appends nothing for a path that does not qualify. The entry is stored under the bare file name,
// so the archive stays flat, and only the path is kept; the content is read later.
void addChartZipResource(QList<ChartZipEntry>& entries, const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    const QString name = info.fileName();
    // The test sees the name without its last suffix, "track_bak" for "track_bak.mp3".
    if (isMediaBackupStem(info.completeBaseName()))
        return;
    // A Linux name may hold "\" or ":", which extractors elsewhere read as folders.
    if (name == QLatin1String(".") || name == QLatin1String("..") || sanitizeFileName(name) != name)
        return;
    ChartZipEntry entry;
    entry.archiveName = name;
    entry.sourcePath = path;
    entries.append(entry);
}

ChartZipResult writeChartZip(const ChartZipRequest& request, const ChartZipProgress& progress)
{
    ChartZipResult result;
    if (request.outputPath.trimmed().isEmpty()) {
        result.error = QStringLiteral("No output path was provided.");
        return result;
    }
    if (request.chartText.isEmpty()) {
        result.error = QStringLiteral("The chart is empty; nothing to package.");
        return result;
    }
    const QList<ChartZipEntry> entries = planEntries(request);

    // Until the commit everything goes to a temporary file; the output is untouched.
    ZipArchiveWriter writer;
    if (!writer.open(QDir::toNativeSeparators(request.outputPath))) {
        result.error = QStringLiteral("Could not create the .zip file:\n%1").arg(request.outputPath);
        return result;
    }
    for (const ChartZipEntry& entry : entries) {
        const bool added = entry.inMemory
            ? writer.addData(entry.archiveName, entry.data, 9, QDateTime::currentDateTime())
            : writer.addFile(entry.archiveName, QDir::toNativeSeparators(entry.sourcePath), 0);
        if (!added) {
            result.error = QStringLiteral("Failed to add to the archive:\n%1").arg(entry.archiveName);
            return result;
        }
    }
    // libzip reads the entries while committing; the callback runs right before each.
    writer.setEntryStart(progress);
    // Both hooks have to be set before commit(), which is where they are used.
    writer.setStopQuery(request.stopRequested);
    const ZipArchiveWriter::CommitResult commit = writer.commit();
    // Taken over before the outcome is examined, so a cancelled or failed export also reports its
    // count.
    result.entries = commit.written;
    // Checked ahead of `ok`, so a cancel returns without an error text.
    if (commit.canceled) {
        result.canceled = true;
        return result;
    }
    if (!commit.ok) {
        // `failedEntry` indexes `entries`, which holds because the loop above adds one archive
        // entry per list element in order. A negative index means that no single entry is to
        // blame.
        result.error = commit.failedEntry >= 0
            ? QStringLiteral("Failed to add to the archive:\n%1").arg(entries.at(commit.failedEntry).archiveName)
            : QStringLiteral("Failed to finalize the .zip archive.");
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace vorlane::media
