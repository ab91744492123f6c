/*
 * Small stateless helpers for hashing text, reading file times and locating a chart's metadata
 * folder.
 */
#include "app/runtime/playback/RuntimeFiles.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>

namespace vorlane::runtime {

QByteArray sha256OfUtf8(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

qint64 fileModifiedMs(const QFileInfo& info)
{
    if (!info.exists())
        return -1;
    return info.lastModified().toMSecsSinceEpoch();
}

QString chartMetaDirectoryFor(const QString& chartPath)
{
    if (chartPath.isEmpty())
        return {};
    // "/songs/a/chart.txt" gives "/songs/a/.vorlane"; a relative path is first resolved against
    // the working directory. The folder is not created here.
    return QDir(QFileInfo(chartPath).absolutePath()).filePath(QStringLiteral(".vorlane"));
}

} // namespace vorlane::runtime
