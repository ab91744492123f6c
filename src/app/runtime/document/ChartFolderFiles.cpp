#include "app/runtime/document/ChartFolderFiles.h"

#include "app/services/workspace/ChartFileLookup.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>

namespace vorlane::runtime {
namespace {

// Chart folders made on Windows carry any letter case ("Track.MP3").
QString firstExisting(const QString& folder, const QStringList& names)
{
    if (folder.isEmpty())
        return {};
    for (const QString& name : names) {
        const QString path = findFolderEntryIgnoringCase(folder, name);
        if (!path.isEmpty())
            return QDir::cleanPath(path);
    }
    return {};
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
    QStringList names;
    for (const char* suffix : { "mp3", "wav", "flac", "ogg" })
        names << QStringLiteral("track.") + QLatin1String(suffix);
    return firstExisting(folder, names);
}

QString chartBackgroundImageFile(const QString& chartPath)
{
    if (chartPath.isEmpty())
        return {};
    const QString image = findChartBackgroundFile(QFileInfo(chartPath).absolutePath(), false);
    if (image.isEmpty())
        return {};
    QImageReader reader(image);
    return reader.read().isNull() ? QString() : image;
}

QString chartBackgroundImageOrAppImage(const QString& chartPath)
{
    const QString image = chartBackgroundImageFile(chartPath);
    return image.isEmpty() ? QStringLiteral(":/icons/app-original.png") : image;
}

} // namespace vorlane::runtime

namespace vorlane::media {

QString resolveChartBackgroundPath(const QString& chartPath, const QString& configuredName)
{
    if (chartPath.isEmpty())
        return {};
    const QString folder = QFileInfo(chartPath).absolutePath();
    QString name = configuredName.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!name.isEmpty()) {
        // An absolute name stays as it is; the file name may differ in letter case.
        const QFileInfo info(resolveOnDiskPath(QDir(folder).filePath(name)));
        const QString suffix = info.suffix().toLower();
        const bool media = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")
            || suffix == QLatin1String("png") || suffix == QLatin1String("mp4");
        if (media && info.isFile())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return runtime::findChartBackgroundFile(folder, true);
}

bool hasMp4Suffix(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(path.trimmed()).suffix().trimmed().toLower() == QLatin1String("mp4");
}

} // namespace vorlane::media
