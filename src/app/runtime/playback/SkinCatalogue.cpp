/*
 * Finds the skins and outline images in the asset directory and turns their names into display
 * text. Nothing is cached: each listing reads the disk again, so added or removed folders show up
 * on the next call. A skin folder is listed only if it passes isValidSkinDirectory.
 */
#include "app/runtime/playback/SkinCatalogue.h"

#include "app/ui/assets/AssetPaths.h"

#include <QDir>
#include <QFileInfo>

namespace vorlane::runtime {

QString skinRootDirectory()
{
    return ui::assetFilePath(QStringLiteral("skin"));
}

QString outlineDirectory()
{
    return ui::assetFilePath(QStringLiteral("background/outlines"));
}

QString defaultSkinName()
{
    return QStringLiteral("skinSD");
}

QString dxSkinName()
{
    return QStringLiteral("skinDX");
}

QString normalizeSkinName(const QString& name)
{
    const QString trimmed = name.trimmed();
    // " SKINstd " becomes "skinSD", while other names keep their case: " skindx " becomes
    // "skindx".
    if (trimmed.compare(QLatin1String("skinSTD"), Qt::CaseInsensitive) == 0)
        return defaultSkinName();
    return trimmed;
}

bool isValidSkinDirectory(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QDir dir(path);
    for (const char* file : { "tap.png", "hold.png", "star.png" }) {
        if (!QFileInfo::exists(dir.filePath(QLatin1String(file))))
            return false;
    }
    return true;
}

QStringList listSkinNames()
{
    const QString root = skinRootDirectory();
    // An empty path would make QDir mean the working directory, whose folders would then be listed
    // as skins.
    if (root.isEmpty())
        return {};
    const QDir rootDir(root);
    QStringList names;
    const QStringList builtIn = { defaultSkinName(), dxSkinName() };
    for (const QString& name : builtIn) {
        if (isValidSkinDirectory(rootDir.filePath(name)))
            names.append(name);
    }
    const QStringList entries = rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& entry : entries) {
        // Folder names are compared as they are: on Linux "SKINdx" is a folder of its own.
        if (!names.contains(entry) && isValidSkinDirectory(rootDir.filePath(entry)))
            names.append(entry);
    }
    return names;
}

QString skinDisplayName(const QString& name)
{
    // Normalizing first lets a stored "skinSTD" get the standard label too.
    const QString id = normalizeSkinName(name);
    if (id.compare(defaultSkinName(), Qt::CaseInsensitive) == 0)
        return qtTrId("dialog.render_settings.video.skin.standard");
    if (id.compare(dxSkinName(), Qt::CaseInsensitive) == 0)
        return qtTrId("dialog.render_settings.video.skin.dx");
    return id;
}

QStringList outlineFileNames()
{
    const QString directory = outlineDirectory();
    if (directory.isEmpty())
        return {};
    // QDir name filters ignore case by default, so "RING.PNG" is matched as well.
    return QDir(directory).entryList({ QStringLiteral("*.png") }, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString outlineDisplayName(const QString& file)
{
    // Only the last suffix goes: "ring.v2.png" is shown as "ring.v2".
    return QFileInfo(file).completeBaseName();
}

} // namespace vorlane::runtime
