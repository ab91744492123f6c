/*
 * Matches names to files, either by a folder listing that ignores letter case or by canonical
 * path. The comparison and path resolution fall back on the listing when canonical paths cannot
 * decide.
 */
#include "app/services/workspace/ChartFileLookup.h"

#include <QDir>
#include <QFileInfo>

namespace vorlane {

QString findFolderEntryIgnoringCase(const QString& folder, const QString& fileName)
{
    if (folder.isEmpty() || fileName.isEmpty())
        return {};
    const QDir dir(folder);
    // Sorting makes the choice repeatable when several names differ only in case.
    const QStringList entries = dir.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return QDir::cleanPath(folder + QLatin1Char('/') + entry);
    }
    return {};
}

QString resolveOnDiskPath(const QString& path)
{
    const QFileInfo info(path);
    const QString found = findFolderEntryIgnoringCase(info.absolutePath(), info.fileName());
    return found.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : found;
}

bool isSameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists()) {
        const QString canonicalA = first.canonicalFilePath();
        const QString canonicalB = second.canonicalFilePath();
        // A canonical path is empty if the file vanished after the check above; names then decide.
        if (!canonicalA.isEmpty() && !canonicalB.isEmpty())
            return canonicalA == canonicalB;
    }
    // With "BG.JPG" on disk, a missing "bg.jpg" resolves to it and counts as the same file.
    return resolveOnDiskPath(a).compare(resolveOnDiskPath(b), Qt::CaseInsensitive) == 0;
}

bool isDifferentFile(const QString& a, const QString& b)
{
    return !isSameFile(a, b);
}

QString canonicalFileInsideFolder(const QString& folder, const QString& path)
{
    if (folder.isEmpty() || path.isEmpty())
        return {};
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // An absolute `path` is used unchanged; a relative one starts from `folder`.
    const QFileInfo info(QDir(folder).filePath(path));
    if (canonicalFolder.isEmpty() || !info.isFile())
        return {};
    const QString canonical = info.canonicalFilePath();
    // Without the closing slash, "/charts/a" would also accept "/charts/ab/x.mp3". The root folder
    // already ends in one.
    const QString prefix
        = canonicalFolder.endsWith(QLatin1Char('/')) ? canonicalFolder : canonicalFolder + QLatin1Char('/');
    if (canonical.isEmpty() || !canonical.startsWith(prefix))
        return {};
    return canonical;
}

} // namespace vorlane
