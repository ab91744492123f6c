/*
 * Turns a root folder into a list of complete chart folders. The root is inspected first, then its
 * direct subfolders in sorted order, and each inspection adds an entry, an issue or nothing. Files
 * are found through candidate lists whose order is the preference. Chart, image and track are
 * required, while a video is optional.
 */
#include "net/ChartFolderLookup.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::net {

namespace {

const QStringList& chartNames()
{
    static const QStringList names { u"maidata.txt"_s };
    return names;
}
const QStringList& imageNames()
{
    // The order is the preference: a folder with both bg.png and BG.JPG uses the JPG.
    static const QStringList names { u"bg.jpg"_s, u"bg.jpeg"_s, u"bg.png"_s };
    return names;
}
const QStringList& trackNames()
{
    static const QStringList names { u"track.mp3"_s };
    return names;
}
const QStringList& videoNames()
{
    static const QStringList names { u"pv.mp4"_s, u"bg.mp4"_s };
    return names;
}

bool isReadable(const QString& path)
{
    // Tries a real open instead of asking for permission flags, so whatever makes opening fail
    // counts. The local QFile closes the file on return.
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

} // namespace

void sortFolderNames(QStringList& names)
{
    // Under the C locale QCollator neither sorts numbers by value nor ignores case.
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // "Song 2" comes before "Song 10". Names that compare equal, such as "Song" and "song", keep
    // the order they came in.
    std::stable_sort(names.begin(), names.end(),
        [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

QString findFirstFile(const QString& folder, const QStringList& candidates)
{
    const QDir dir(folder);
    // The sorted listing makes the choice repeatable where two files differ only in case, as a
    // case-sensitive file system allows.
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    for (const QString& candidate : candidates) {
        for (const QString& file : files) {
            if (file.compare(candidate, Qt::CaseInsensitive) == 0)
                return dir.absoluteFilePath(file);
        }
    }
    return {};
}

void inspectChartFolder(
    const QString& folder, QList<ChartFolderEntry>& entries, QList<ChartFolderIssue>* issues, bool expected)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return;
    ChartFolderEntry entry;
    entry.folderPath = info.absoluteFilePath();
    entry.displayName = QFileInfo(entry.folderPath).fileName();
    entry.chartPath = findFirstFile(entry.folderPath, chartNames());
    entry.imagePath = findFirstFile(entry.folderPath, imageNames());
    entry.trackPath = findFirstFile(entry.folderPath, trackNames());
    entry.videoPath = findFirstFile(entry.folderPath, videoNames());
    const bool anyRequired = !entry.chartPath.isEmpty() || !entry.imagePath.isEmpty() || !entry.trackPath.isEmpty();
    if (entry.chartPath.isEmpty() || entry.imagePath.isEmpty() || entry.trackPath.isEmpty()) {
        // The root comes with `expected` false, so a plain parent folder raises no issue. A
        // subfolder raises one even when it is empty, and one with just a video is reported as
        // missing all three kinds.
        if (issues && (expected || anyRequired)) {
            QStringList missing;
            if (entry.chartPath.isEmpty())
                missing.append(u"chart"_s);
            if (entry.imagePath.isEmpty())
                missing.append(u"image"_s);
            if (entry.trackPath.isEmpty())
                missing.append(u"track"_s);
            issues->append({ entry.displayName, u"file.missing"_s, missing });
        }
        return;
    }
    // A video may be absent, but one that is there and cannot be opened rejects the folder as
    // well. The first unreadable file ends the check, which keeps it to one issue per folder.
    for (const QString* path : { &entry.chartPath, &entry.imagePath, &entry.trackPath, &entry.videoPath }) {
        if (!path->isEmpty() && !isReadable(*path)) {
            if (issues)
                issues->append({ entry.displayName, u"file.unreadable"_s, {} });
            return;
        }
    }
    entries.append(entry);
}

QList<ChartFolderEntry> findChartFolders(const QString& root, QList<ChartFolderIssue>* issues)
{
    QList<ChartFolderEntry> entries;
    const QFileInfo info(root);
    if (!info.isDir())
        return entries;
    const QDir dir(info.absoluteFilePath());
    inspectChartFolder(dir.absolutePath(), entries, issues, false);
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    sortFolderNames(names);
    for (const QString& name : std::as_const(names))
        inspectChartFolder(dir.absoluteFilePath(name), entries, issues, true);
    return entries;
}

} // namespace vorlane::net
