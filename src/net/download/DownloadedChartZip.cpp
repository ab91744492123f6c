/*
 * Packs a downloaded chart folder into a zip file and picks unused names for such archives.
 * Packing checks the required files, adds them one by one and then commits; the file contents are
 * read at the commit, so a failure can surface at either step.
 */
#include "net/download/DownloadedChartZip.h"

#include "app/runtime/media/zip/SanitizeFileName.h"
#include "app/runtime/media/zip/ZipArchiveWriter.h"
#include "net/download/ChartDownloadHelpers.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vorlane::net {

bool packDownloadedChartZip(const QString& folder, const QString& zipPath, QStringList* addedEntries,
    QString* errorMessage, bool includeVideo)
{
    // Returns false so that each failing step can report its message and leave in one statement.
    const auto fail = [errorMessage](const QString& message) {
        if (errorMessage)
            *errorMessage = message;
        return false;
    };
    if (zipPath.trimmed().isEmpty())
        return fail(u"No output path was provided."_s);
    const QDir source(folder);
    const QString track = source.filePath(u"track.mp3"_s);
    const QString image = source.filePath(u"bg.jpg"_s);
    const QString chart = source.filePath(u"maidata.txt"_s);
    const QString video = source.filePath(u"pv.mp4"_s);
    if (!QFileInfo::exists(track) || !QFileInfo::exists(image) || !QFileInfo::exists(chart))
        return fail(u"The chart folder is missing track.mp3, bg.jpg, or maidata.txt."_s);
    QDir().mkpath(QFileInfo(zipPath).absolutePath());

    // Each file must open when it is added, so a message names the file that
    // failed; a discarded archive never touches `zipPath`.
    media::ZipArchiveWriter writer;
    if (!writer.open(zipPath))
        return fail(u"Could not create the .zip file:\n%1"_s.arg(zipPath));
    struct Entry {
        QString name;
        QString path;
        int level;
    };
    // The position in this list must match the order of adding, because the commit reports a
    // failure as an index that is looked up here. New files belong in this list, not in a separate
    // add.
    QList<Entry> entries { { u"track.mp3"_s, track, 0 }, { u"bg.jpg"_s, image, 0 }, { u"maidata.txt"_s, chart, 9 } };
    // A missing video is no error; the archive is then made without it.
    if (includeVideo && QFileInfo::exists(video))
        entries.append({ u"pv.mp4"_s, video, 0 });
    QStringList names;
    for (const Entry& entry : std::as_const(entries)) {
        if (!addFileToZip(writer, entry.name, entry.path, entry.level)) {
            writer.discard();
            return fail(u"Failed to add %1."_s.arg(entry.name));
        }
        names << entry.name;
    }
    const media::ZipArchiveWriter::CommitResult committed = writer.commit();
    if (!committed.ok) {
        // A file that stopped opening, or changed, between the add and the read.
        if (committed.failedEntry >= 0 && committed.failedEntry < entries.size())
            return fail(u"Failed to add %1."_s.arg(entries[committed.failedEntry].name));
        // Reached when the failure does not belong to one listed entry.
        return fail(u"Failed to finalize the .zip archive."_s);
    }
    // Set only after the commit, so a failed call leaves the caller's list as it was.
    if (addedEntries)
        *addedEntries = names;
    return true;
}

QString uniqueZipPath(const QString& directory, const QString& name)
{
    const QString safe = sanitizeFileName(name);
    const QDir dir(directory);
    QString path = dir.filePath(safe + ".zip"_L1);
    // exists() follows links and is false for a dangling one, so the link test is needed to treat
    // that name as taken.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = dir.filePath(safe + u" ("_s + QString::number(n) + u").zip"_s);
    return path;
}

} // namespace vorlane::net
