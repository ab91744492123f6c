/*
 * Locates the asset folder and builds paths from it. assetDirectory answers from the override or a
 * remembered search, both guarded by one mutex; findAssetsDirectory does the search and takes no
 * lock, which lets assetDirectory call it while holding the mutex.
 */
#include "app/ui/assets/AssetPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <mutex>
#include <optional>

namespace vorlane::ui {
namespace {

std::mutex assetMutex;
QString assetOverride;
// Unset means not searched yet; an empty string means searched without success, and that answer
// stays. The first request should come after the QCoreApplication exists, since the search finds
// nothing before.
std::optional<QString> foundDirectory;

} // namespace

QString findAssetsDirectory()
{
    if (QCoreApplication::instance() == nullptr)
        return {};
    QDir dir(QCoreApplication::applicationDirPath());
    const QString bundled = QDir::cleanPath(dir.filePath(QStringLiteral("../Resources/assets")));
    if (QFileInfo(bundled).isDir())
        return bundled;
    // The executable's folder and at most seven of its parents.
    for (int level = 0; level < 8; ++level) {
        const QString candidate = QDir::cleanPath(dir.filePath(QStringLiteral("assets")));
        if (QFileInfo(candidate).isDir())
            return candidate;
        // From /opt/app/bin the loop tries /opt/app/bin/assets, /opt/app/assets, /opt/assets and
        // /assets, then stops at the root.
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    return {};
}

QString assetDirectory()
{
    std::lock_guard lock(assetMutex);
    if (!assetOverride.isEmpty())
        return assetOverride;
    if (!foundDirectory)
        foundDirectory = findAssetsDirectory();
    return *foundDirectory;
}

void setAssetDirectoryOverride(const QString& directory)
{
    std::lock_guard lock(assetMutex);
    assetOverride = directory.trimmed().isEmpty() ? QString() : QDir::cleanPath(directory.trimmed());
}

QString assetFilePath(const QString& relative)
{
    const QString root = assetDirectory();
    if (root.isEmpty())
        return {};
    return QDir::cleanPath(root + QLatin1Char('/') + relative);
}

} // namespace vorlane::ui
