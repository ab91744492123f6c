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
std::optional<QString> foundDirectory;

QString lookUpAssetDirectory()
{
    if (QCoreApplication::instance() == nullptr)
        return {};
    const QString candidate = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets"));
    return QFileInfo(candidate).isDir() ? QDir::cleanPath(candidate) : QString();
}

} // namespace

QString assetDirectory()
{
    std::lock_guard lock(assetMutex);
    if (!assetOverride.isEmpty())
        return assetOverride;
    if (!foundDirectory)
        foundDirectory = lookUpAssetDirectory();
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
