/*
 * Turns an audio path into the names its cached data is stored under. normalizeAudioPath comes
 * first, because the file name is a hash of the exact text it is given; empty input passes through
 * the folder and file helpers as empty, so a chain of calls needs no checks between.
 */
#include "timeline/waveform/WaveformPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vorlane::waveform {

QByteArray sha256OfUtf8(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

QString normalizeAudioPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    // canonicalFilePath resolves links, so a file reached through a link and directly gets one
    // name, but it is empty for a missing file.
    QString result = info.exists() ? info.canonicalFilePath() : QString();
    if (result.isEmpty())
        result = info.absoluteFilePath();
    if (result.isEmpty())
        result = path;
    return QDir::cleanPath(result);
}

QString metaDirectoryFor(const QString& filePath)
{
    if (filePath.isEmpty())
        return {};
    const QString folder = QFileInfo(QDir::cleanPath(filePath)).absolutePath();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(u".vorlane"_s);
}

QString waveformCacheDirectory(const QString& metaDirectory)
{
    if (metaDirectory.isEmpty())
        return {};
    return QDir(metaDirectory).filePath(u"waveform"_s);
}

QString waveformCacheFilePath(const QString& normalizedPath, const QString& cacheDirectory)
{
    if (normalizedPath.isEmpty() || cacheDirectory.isEmpty())
        return {};
    return QDir(cacheDirectory).filePath(QString::fromLatin1(sha256OfUtf8(normalizedPath).toHex()) + u".wvfm"_s);
}

QString trackIdForPath(const QString& path)
{
    if (path.isEmpty())
        return u"none"_s;
    // Cutting the digest to 12 hex digits leaves 48 bits.
    return QString::fromLatin1(sha256OfUtf8(path).toHex().left(12));
}

} // namespace vorlane::waveform
