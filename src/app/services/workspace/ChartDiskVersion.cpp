/*
 * Records a chart file's size, time and content digest, and later detects a rewrite by comparing
 * the size first and reading the bytes only if it agrees.
 */
#include "app/services/workspace/ChartDiskVersion.h"

#include "app/services/workspace/ChartFileReading.h"
#include "platform/RegularFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace vorlane {

QByteArray chartBytesDigest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

ChartDiskVersion chartDiskVersionOf(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    // The size comes from the disk, not from `bytes`: text mode turns "\r\n" into "\n", so the two
    // can differ.
    return { info.absoluteFilePath(), info.size(), info.lastModified(), chartBytesDigest(bytes) };
}

bool chartFileChangedSince(const ChartDiskVersion& recorded)
{
    if (!recorded.isKnown())
        return false;
    const QFileInfo info(recorded.path);
    // A broken link passes this test and then counts as changed, since it is not a file.
    if (!info.exists() && !info.isSymLink())
        return false;
    if (!info.isFile() || info.size() != recorded.size)
        return true;
    QFile file;
    if (!platform::openRegularFile(file, recorded.path, QIODevice::Text))
        return true;
    // Reading stops one byte past the limit, which bounds the memory used.
    const QByteArray bytes = file.read(kChartFileSizeLimit + 1);
    return file.error() != QFileDevice::NoError || chartBytesDigest(bytes) != recorded.digest;
}

QDebug operator<<(QDebug debug, const ChartDiskVersion& version)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "ChartDiskVersion(" << version.path << " size=" << version.size
                    << " modified=" << version.modified.toString(Qt::ISODateWithMs)
                    << " digest=" << version.digest.toHex().left(12) << ')';
    return debug;
}

} // namespace vorlane
