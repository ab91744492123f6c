#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vorlane::runtime {

// Largest number of bytes one warm-up read takes from a file, whatever the budget.
inline constexpr qint64 kWarmupReadLimitBytes = 64 * 1024 * 1024;
// Budget for videos and the track: enough for a demuxer to start.
inline constexpr qint64 kWarmupStreamBudgetBytes = 262144;

// Reads a regular file in 64 KiB chunks and drops the data, so the operating
// system has it cached. A negative budget reads the whole file (up to the
// read limit), 0 reads nothing. Special files, links to them and anything
// that is not a regular file are never opened for reading. Returns the bytes read.
qint64 warmFileCache(const QString& path, qint64 budget);

// The sound effects warmed for the preview, in order.
const QStringList& warmupSoundIds();

struct MediaWarmupResult {
    quint64 generation = 0;
    QString chartPath;
    QString mediaPath;
    qint64 elapsedMs = 0;
};

struct SfxWarmupResult {
    quint64 generation = 0;
    QString chartPath;
    QString trackPath;
    QString sfxDirectory;
    qint64 elapsedMs = 0;
};

// The media task: warms the chart's background (the override first), the
// first 256 KiB of a video, an image whole. Runs on a pool thread.
MediaWarmupResult runMediaWarmup(quint64 generation, const QString& chartPath, const QString& mediaOverride);

// The sound-effect task: warms every preview sound effect whole and the
// track's first 256 KiB. Runs on a pool thread.
SfxWarmupResult runSfxWarmup(quint64 generation, const QString& chartPath, const QString& trackPath);

} // namespace vorlane::runtime
