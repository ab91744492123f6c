/*
 * Finds a chart's track, background, video and jacket files by fixed names beside the chart, and
 * explains why a name that is taken cannot be used. The lookups walk a ranked list of names and
 * return the first hit. Those in the runtime namespace serve the media ones, which try the chart's
 * configured name first and then fall back to the fixed names. The problem finders are separate
 * passes over the same names that report what the lookups pass over. Apart from the set of refused
 * video values already logged, no state is kept between calls.
 */
#include "app/runtime/document/ChartFolderFiles.h"

#include "app/services/workspace/ChartFileLookup.h"
#include "common/Logging.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlane::runtime {
namespace {

// Chart folders made on Windows carry any letter case ("Track.MP3").
QString firstExisting(const QString& folder, const QStringList& names)
{
    if (folder.isEmpty())
        return {};
    // The list order is the ranking: with "pv.mp4" and "BG.JPG" both present and videos included,
    // "pv.mp4" wins because it is asked for before "bg.jpg".
    for (const QString& name : names) {
        const QString path = findFolderEntryIgnoringCase(folder, name);
        if (!path.isEmpty())
            return QDir::cleanPath(path);
    }
    return {};
}

// The kind of a file that is no regular one, from its status.
ChartTrackProblem::Kind nonRegularKind(const struct stat& status)
{
    // Callers rule out a regular file first; one passed in here would fall through to OtherKind.
    if (S_ISDIR(status.st_mode))
        return ChartTrackProblem::Folder;
    if (S_ISFIFO(status.st_mode))
        return ChartTrackProblem::Fifo;
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return ChartTrackProblem::Device;
    if (S_ISSOCK(status.st_mode))
        return ChartTrackProblem::Socket;
    return ChartTrackProblem::OtherKind;
}

// The track names in the order a chart folder's track is looked for.
const char* const kTrackSuffixes[] = { "mp3", "wav", "flac", "ogg" };

// The entries of `folder` named `name` in any letter case, links included.
QFileInfoList entriesNamed(const QFileInfoList& entries, const QString& name)
{
    QFileInfoList named;
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0)
            named << entry;
    }
    return named;
}

QFileInfoList folderEntries(const QString& folder)
{
    // QDir::System is what makes Qt list FIFOs, sockets, devices and dangling links; without it
    // the two problem finders would not see the very things they have to name.
    return QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

} // namespace

QString findChartBackgroundFile(const QString& folder, bool includeVideo)
{
    QStringList names;
    if (includeVideo)
        names << QStringLiteral("bg.mp4") << QStringLiteral("pv.mp4");
    names << QStringLiteral("bg.jpg") << QStringLiteral("bg.png") << QStringLiteral("bg.jpeg");
    return firstExisting(folder, names);
}

QString findChartTrackFile(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    // A link to a regular file is the user's track like the file itself; a
    // link to anything else, or to nothing, is passed over.
    const QFileInfoList entries = folderEntries(folder);
    // The suffix loop is the outer one, so the kind of file outranks the listing order: with
    // "track.flac" and "Track.MP3" in the folder the MP3 is returned. When "track.mp3" is a
    // directory, the search goes on to "track.wav".
    for (const char* suffix : kTrackSuffixes) {
        for (const QFileInfo& entry : entriesNamed(entries, QStringLiteral("track.") + QLatin1String(suffix))) {
            const QString path = QDir::cleanPath(folder + u'/' + entry.fileName());
            struct stat status { };
            if (::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode))
                return path;
        }
    }
    return {};
}

// Works in one of two ways. With a track given, it opens that file and judges the attempt without
// looking at the folder. Without one, it scans the folder for the first track name held by
// something other than a regular file; regular files are skipped there unopened, so this way suits
// a caller whose findChartTrackFile came back empty.
ChartTrackProblem findChartTrackProblem(const QString& folder, const QString& track)
{
    if (!track.isEmpty()) {
        struct stat status { };
        // errno is cleared so that a failure which sets none is not reported with a stale number;
        // the fallback below then gives EIO, which keeps systemError nonzero for Unreadable.
        errno = 0;
        const int fd = platform::openRegularFileForReading(track, &status);
        if (fd >= 0) {
            ::close(fd);
            return {};
        }
        const int systemError = errno != 0 ? errno : EIO;
        // EINVAL: it opened, and is no regular file (a file replaced since it was found).
        if (systemError == EINVAL)
            return { nonRegularKind(status), track, QString(), 0 };
        return { ChartTrackProblem::Unreadable, track, QString(), systemError };
    }
    if (folder.isEmpty())
        return {};
    const QFileInfoList entries = folderEntries(folder);
    for (const char* suffix : kTrackSuffixes) {
        for (const QFileInfo& entry : entriesNamed(entries, QStringLiteral("track.") + QLatin1String(suffix))) {
            const QString path = QDir::cleanPath(entry.absoluteFilePath());
            // A link is judged by what it points to; one that points nowhere is named as a link.
            struct stat status { };
            if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
                // stat follows links, so a failure on a link means its target cannot be reached. A
                // failure on a plain entry, such as one deleted since the listing, is skipped.
                if (entry.isSymLink())
                    return { ChartTrackProblem::Link, path, entry.symLinkTarget(), 0 };
                continue;
            }
            if (S_ISREG(status.st_mode))
                continue;
            return { nonRegularKind(status), path, QString(), 0 };
        }
    }
    return {};
}

QString findChartTrackFileBeside(const QString& chartPath)
{
    if (chartPath.isEmpty())
        return {};
    return findChartTrackFile(QFileInfo(chartPath).absolutePath());
}

QString findChartBackgroundFileBeside(const QString& chartPath, bool video)
{
    if (chartPath.isEmpty())
        return {};
    const QStringList names = video ? QStringList { QStringLiteral("bg.mp4"), QStringLiteral("pv.mp4") }
                                    : QStringList { QStringLiteral("bg.jpg"), QStringLiteral("bg.png"),
                                          QStringLiteral("bg.jpeg") };
    return firstExisting(QFileInfo(chartPath).absolutePath(), names);
}

QString chartJacketImagePath(const QString& chartPath)
{
    if (chartPath.isEmpty())
        return {};
    const QString image = findChartBackgroundFile(QFileInfo(chartPath).absolutePath(), false);
    if (image.isEmpty())
        return {};
    // The image is decoded in full, so a text file renamed to "bg.jpg" counts as no jacket. Only
    // the first name found is tried: after an undecodable "bg.jpg" the result is empty even with a
    // "bg.png" beside it.
    QImageReader reader(image);
    return reader.read().isNull() ? QString() : image;
}

QString chartJacketImageOrDefault(const QString& chartPath)
{
    const QString image = chartJacketImagePath(chartPath);
    return image.isEmpty() ? QStringLiteral(":/icons/app-original.png") : image;
}

} // namespace vorlane::runtime

namespace vorlane::media {
namespace {

// The file a configured media name points at, as a clean absolute path: trimmed,
// "\\" read as "/", relative names joined to the chart folder, the file name
// matched in any letter case. Empty for a blank name.
QString configuredMediaPath(const QString& folder, const QString& configuredName)
{
    QString name = configuredName.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty())
        return {};
    // QDir::filePath leaves an absolute name as it is and joins a relative one to the folder.
    return resolveOnDiskPath(QDir(folder).filePath(name));
}

QString normalizedSuffix(const QString& path)
{
    return QFileInfo(path).suffix().trimmed().toLower();
}

void logRefusedVideoOnce(const QString& value)
{
    // The set lives as long as the process and is keyed by the value alone, so the same value in
    // two charts is logged once. The mutex guards the set and is released before the log line is
    // written.
    static QMutex mutex;
    static QSet<QString> logged;
    {
        const QMutexLocker lock(&mutex);
        if (logged.contains(value))
            return;
        logged.insert(value);
    }
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("media/chart_files"),
        QStringLiteral("video_refused value=%1 reason=outside_folder").arg(logging::quoteForLog(value)));
}

} // namespace

QString resolveChartBackgroundPath(const QString& chartPath, const QString& configuredName)
{
    if (chartPath.isEmpty())
        return {};
    const QString folder = QFileInfo(chartPath).absolutePath();
    const QString configured = configuredMediaPath(folder, configuredName);
    // A blank configured name arrives as an empty path, which isSupportedBackgroundFile refuses,
    // so blank, missing and unsupported names share the fallback.
    if (isSupportedBackgroundFile(configured, true))
        return configured;
    return runtime::findChartBackgroundFile(folder, true);
}

bool isSupportedBackgroundFile(const QString& path, bool allowVideo)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return false;
    // From here the suffix alone decides and the contents are not read: "Cover.JPEG" passes as
    // "jpeg", while "clip.mp4" passes only when the caller allows videos.
    const QString suffix = normalizedSuffix(path);
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("png"))
        return true;
    return suffix == QLatin1String("mp4") && allowVideo;
}

bool hasMp4Suffix(const QString& path)
{
    if (path.isEmpty())
        return false;
    return normalizedSuffix(path.trimmed()) == QLatin1String("mp4");
}

// Collects candidates in the order resolveChartVideoPath prefers them and returns the first with
// something wrong. A plain regular file lets the loop go on, so the result explains a failed
// lookup only when asked after one.
runtime::ChartTrackProblem findChartVideoProblem(const QString& chartPath, const QString& videoValue)
{
    if (chartPath.isEmpty())
        return {};
    const QString folder = QFileInfo(chartPath).absolutePath();
    QStringList candidates;
    if (const QString configured = configuredMediaPath(folder, videoValue); hasMp4Suffix(configured))
        candidates << configured;
    const QFileInfoList entries = runtime::folderEntries(folder);
    for (const QString& name : { QStringLiteral("bg.mp4"), QStringLiteral("pv.mp4") }) {
        for (const QFileInfo& entry : runtime::entriesNamed(entries, name))
            candidates << QDir::cleanPath(entry.absoluteFilePath());
    }
    for (const QString& path : std::as_const(candidates)) {
        const QByteArray encoded = QFile::encodeName(path);
        // lstat describes the entry itself, stat what it leads to. Together they tell apart a
        // dangling link (Link), a link to a directory or FIFO (that kind) and a link to a regular
        // file (LinkedFile).
        struct stat own { };
        if (::lstat(encoded.constData(), &own) != 0)
            continue;
        const bool link = S_ISLNK(own.st_mode);
        struct stat status { };
        if (::stat(encoded.constData(), &status) != 0) {
            if (link)
                return { runtime::ChartTrackProblem::Link, path, QFileInfo(path).symLinkTarget(), 0 };
            continue;
        }
        if (!S_ISREG(status.st_mode))
            return { runtime::nonRegularKind(status), path, QString(), 0 };
        if (link)
            return { runtime::ChartTrackProblem::LinkedFile, path, QFileInfo(path).symLinkTarget(), 0 };
    }
    return {};
}

QString resolveChartVideoPath(const QString& chartPath, const QString& videoValue)
{
    if (chartPath.isEmpty())
        return {};
    const QString folder = QFileInfo(chartPath).absolutePath();
    const QString configured = configuredMediaPath(folder, videoValue);
    if (!configured.isEmpty() && QFileInfo(configured).isFile() && hasMp4Suffix(configured)) {
        // The canonical path has links resolved, so a link in the folder that leads outside is
        // refused too. A refusal does not end the search: the folder's own "bg.mp4" or "pv.mp4" is
        // still tried.
        if (!canonicalFileInsideFolder(folder, configured).isEmpty())
            return configured;
        logRefusedVideoOnce(videoValue.trimmed());
    }
    return runtime::findChartBackgroundFileBeside(chartPath, true);
}

} // namespace vorlane::media
