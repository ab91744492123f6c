#include "timeline/NoteSkinPixmaps.h"

#include "app/ui/assets/AssetPaths.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vorlane::timeline {

QHash<QString, QPixmap> loadNoteSkinPixmaps(const QString& skinDirectory)
{
    const QString folder = skinDirectory.trimmed().isEmpty() ? ui::assetFilePath(u"skin/skinSD"_s)
                                                              : QDir::cleanPath(skinDirectory);
    QHash<QString, QPixmap> pixmaps;
    if (folder.isEmpty())
        return pixmaps;
    const QDir dir(folder);
    const QString tapFile = dir.filePath(u"tap.png"_s);
    if (!QFileInfo(tapFile).isFile())
        return pixmaps;
    const auto load = [&](const QString& key, const QString& file) {
        QPixmap pixmap;
        if (pixmap.load(file) && !pixmap.isNull())
            pixmaps.insert(key, pixmap);
    };
    for (const QString& key : { u"tap"_s, u"hold"_s, u"slide"_s, u"touch"_s })
        load(key, dir.filePath(key + u".png"_s));
    const QString breakFile = dir.filePath(u"tap_break.png"_s);
    load(u"tap_break"_s, QFileInfo(breakFile).isFile() ? breakFile : tapFile);
    return pixmaps;
}

} // namespace vorlane::timeline
