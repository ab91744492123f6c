#pragma once

#include <QByteArray>
#include <QString>

namespace vorlane::waveform {

// SHA-256 of the text's UTF-8 bytes.
QByteArray sha256OfUtf8(const QString& text);

// Empty for an empty path; the canonical path of an existing file, else its
// absolute path (the path itself when that is empty), cleaned.
QString normalizeAudioPath(const QString& path);

// The side folder ".vorlane" beside a file (a chart's logs, preferences and
// caches); empty for an empty path.
QString metaDirectoryFor(const QString& filePath);

// The "waveform" folder in a side folder; empty stays empty.
QString waveformCacheDirectory(const QString& metaDirectory);
inline QString waveformCacheDirFor(const QString& metaDirectory)
{
    return waveformCacheDirectory(metaDirectory);
}

// "<sha256 of the normalised path>.wvfm" in the cache folder; empty when either is empty.
QString waveformCacheFilePath(const QString& normalizedPath, const QString& cacheDirectory);

// First 12 hex digits of the path's SHA-256; "none" for an empty path.
QString trackIdForPath(const QString& path);

} // namespace vorlane::waveform
