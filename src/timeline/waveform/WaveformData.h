#pragma once

#include <QDebug>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <utility>

namespace vorlane::waveform {

// Smallest and largest sample of one column, both within -1..1; (0, 0) when
// the column received no sample.
struct WaveformColumn {
    float min = 0.0f;
    float max = 0.0f;
};

// One resolution of the pyramid: columns of equal time span.
struct WaveformLevel {
    double secondsPerColumn = 0.0;
    QList<WaveformColumn> columns;

    double columnSpan() const { return secondsPerColumn; }
    // Columns [first, end) covering a window; see waveformColumnRange.
    std::pair<int, int> columnRange(double a, double b) const;
};

// A track's min/max waveform, finest level first; shared read-only once built.
struct WaveformData {
    QString sourcePath; // normalised path of the audio file; empty in a placeholder
    qint64 fileSize = -1;
    qint64 modifiedMs = -1;
    double durationSeconds = 0.0;
    QList<WaveformLevel> levels;

    // The coarsest level with at least one column per pixel; see selectWaveformLevel.
    const WaveformLevel* levelFor(int columns, double seconds) const;
};

using WaveformDataPtr = std::shared_ptr<const WaveformData>;

// Format number of the cache file, also part of the cache key.
inline constexpr qint32 kWaveformFileFormat = 3;
inline constexpr qint32 kWaveformFileMagic = 0x564c5746;
// Longest track whose samples and columns are analysed; longer ones give an
// empty waveform rather than gigabytes of memory.
inline constexpr double kWaveformMaxTrackSeconds = 2.0 * 60.0 * 60.0;

// Columns of level 0 for a duration: a power of two of at least 2048 and at
// least 512 per second; 0 when out of range.
int topLevelColumnCount(double durationSeconds);

// The pyramid of a track's mono samples; never null, without levels when
// there are no samples or no duration.
std::shared_ptr<WaveformData> buildWaveformLevels(
    const QString& sourcePath, qint64 fileSize, qint64 modifiedMs, const QList<float>& samples, double durationSeconds);

// The coarsest level that still has one column per pixel for `seconds` shown
// in `pixels`; level 0 when even that is too coarse; null when nothing fits.
const WaveformLevel* selectWaveformLevel(const WaveformData& data, int pixels, double seconds);

// Columns [first, end) of a level covering t0..t1 (either order), one extra at the end.
std::pair<int, int> waveformColumnRange(const WaveformLevel& level, double t0, double t1);

// Reads a ".wvfm" file made from the audio file of that size and time; null
// on any mismatch or damage. Allocates no more than the file holds.
std::shared_ptr<WaveformData> readWaveformCacheFile(
    const QString& filePath, const QString& sourcePath, qint64 expectedFileSize, qint64 expectedModifiedMs);

// Writes a record through a save file; false (and the old file untouched) on any failure.
bool writeWaveformCacheFile(const QString& filePath, const WaveformData& data);

QDebug operator<<(QDebug debug, const WaveformData& data);

} // namespace vorlane::waveform

Q_DECLARE_TYPEINFO(vorlane::waveform::WaveformColumn, Q_PRIMITIVE_TYPE);
