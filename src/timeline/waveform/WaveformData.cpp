/*
 * Reduces a track's mono samples to a pyramid of min/max columns, picks the level and column range
 * for a view, and keeps finished pyramids in a binary file. buildWaveformLevels fills the finest
 * level and halves it until one column is left; the two selection functions then read the record
 * without changing it. Writer and reader must agree on field order, types, byte order and stream
 * version, the last two set by prepare for both. The reader also holds level 0 to the fineness
 * topLevelColumnCount gives for the stored duration.
 */
#include "timeline/waveform/WaveformData.h"

#include "platform/AtomicFileWriter.h"
#include "platform/RegularFile.h"

#include <QDataStream>
#include <QDebugStateSaver>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorlane::waveform {

namespace {

// 2^30 still fits an int, so the power of two that topLevelColumnCount returns cannot overflow.
constexpr qint64 kMaxColumns = qint64(1) << 30;
// Bounds the level count taken from a file. Halving even 2^30 columns down to one makes 31 levels,
// so built pyramids stay below it.
constexpr int kMaxLevels = 64;

float clampSample(double value)
{
    // NaN compares false with both bounds, so std::clamp would hand it on into the columns.
    if (std::isnan(value))
        return -1.0f;
    return float(std::clamp(value, -1.0, 1.0));
}

QDataStream& prepare(QDataStream& stream)
{
    // The version and byte order are part of the file format: changing either changes what older
    // files read as, unless kWaveformFileFormat is raised too.
    stream.setVersion(QDataStream::Qt_6_0);
    stream.setByteOrder(QDataStream::LittleEndian);
    return stream;
}

// A double turned into an int index after clamping to 0..limit, in double.
int clampedIndex(double value, int limit)
{
    // NaN would pass through std::clamp, and converting it to int is undefined.
    if (std::isnan(value))
        return 0;
    return int(std::clamp(value, 0.0, double(limit)));
}

} // namespace

std::pair<int, int> WaveformLevel::columnRange(double a, double b) const
{
    return waveformColumnRange(*this, a, b);
}

const WaveformLevel* WaveformData::levelFor(int columns, double seconds) const
{
    return selectWaveformLevel(*this, columns, seconds);
}

int topLevelColumnCount(double durationSeconds)
{
    // 180 s gives 92160 and is rounded up to 131072; 3 s gives 1536 and is raised to 2048. A zero
    // or negative duration also yields 2048, not 0.
    const double x = std::ceil(std::max(durationSeconds, 0.0) * 512.0);
    // Tested while still a double, since converting NaN, infinity or a huge value to qint64 is
    // undefined.
    if (!std::isfinite(x) || x > double(kMaxColumns))
        return 0;
    const qint64 wanted = std::max<qint64>(2048, qint64(x));
    if (wanted > kMaxColumns)
        return 0;
    qint64 count = 1;
    while (count < wanted)
        count *= 2;
    return int(count);
}

std::shared_ptr<WaveformData> buildWaveformLevels(
    const QString& sourcePath, qint64 fileSize, qint64 modifiedMs, const QList<float>& samples, double durationSeconds)
{
    auto data = std::make_shared<WaveformData>();
    data->sourcePath = sourcePath;
    data->fileSize = fileSize;
    data->modifiedMs = modifiedMs;
    // std::max(NaN, 0.0) returns NaN, hence the separate test.
    data->durationSeconds = std::isnan(durationSeconds) ? 0.0 : std::max(durationSeconds, 0.0);
    // The negated comparison also catches NaN. The record returned here has its metadata but no
    // levels, and writeWaveformCacheFile refuses such a record.
    if (samples.isEmpty() || !(durationSeconds > 0.0) || durationSeconds > kWaveformMaxTrackSeconds)
        return data;
    const int columnCount = topLevelColumnCount(durationSeconds);
    if (columnCount <= 0)
        return data;

    WaveformLevel top;
    top.secondsPerColumn = durationSeconds / double(columnCount);
    // The range starts inverted so that the first sample sets both ends. Starting from (0, 0)
    // would stretch a column holding 0.3 to 0.5 down to 0.
    top.columns.resize(columnCount, WaveformColumn { 1.0f, -1.0f });
    QList<bool> touched(columnCount, false);
    // With fewer than 2^31 samples and at most 2^30 columns, i * columnCount below stays within 64
    // bits.
    const qint64 n = std::min<qint64>(samples.size(), std::numeric_limits<qint32>::max());
    WaveformColumn* columns = top.columns.data();
    for (qint64 i = 0; i < n; ++i) {
        const float v = clampSample(samples.at(i));
        // A sample is placed by its share of n, not by a sample rate: of 72000 samples over 2048
        // columns, sample 36000 lands in column 1024.
        const qint64 c = std::clamp<qint64>(i * columnCount / std::max<qint64>(n, 1), 0, columnCount - 1);
        columns[c].min = std::min(columns[c].min, v);
        columns[c].max = std::max(columns[c].max, v);
        touched[c] = true;
    }
    // With fewer samples than columns some stay unhit: of 1000 samples over 2048 columns, sample 1
    // goes to column 2 and column 1 gets none. Left alone, it would keep min 1 above max -1.
    for (int c = 0; c < columnCount; ++c) {
        if (!touched.at(c))
            columns[c] = WaveformColumn {};
    }
    data->levels.append(std::move(top));
    // 2048 columns end up as 12 levels, the last with a single column for the whole track.
    while (data->levels.constLast().columns.size() > 1) {
        const WaveformLevel& below = data->levels.constLast();
        const qsizetype k = below.columns.size();
        WaveformLevel level;
        level.secondsPerColumn = below.secondsPerColumn * 2.0;
        level.columns.resize((k + 1) / 2);
        for (qsizetype j = 0; j < level.columns.size(); ++j) {
            const WaveformColumn& a = below.columns.at(2 * j);
            // An odd count pairs its last column with itself. Starting from a power of two, the
            // counts here stay even until one is left.
            const WaveformColumn& b = below.columns.at(std::min<qsizetype>(2 * j + 1, k - 1));
            level.columns[j] = { std::min(a.min, b.min), std::max(a.max, b.max) };
        }
        // The append may reallocate the list, so `below` must not be used after it.
        data->levels.append(std::move(level));
    }
    return data;
}

const WaveformLevel* selectWaveformLevel(const WaveformData& data, int pixels, double seconds)
{
    if (data.levels.isEmpty() || !(seconds > 0.0) || pixels <= 0)
        return nullptr;
    const double density = double(pixels) / seconds;
    const WaveformLevel* chosen = nullptr;
    for (const WaveformLevel& level : data.levels) {
        const double perSecond = level.secondsPerColumn > 0.0 ? 1.0 / level.secondsPerColumn : 0.0;
        // Relies on finest-first order: the first level that is too coarse ends the search. For 60
        // s in 1000 pixels the density is 16.67; a 180 s track's level 5 has 22.76 columns a
        // second and level 6 only 11.38, so level 5 is taken. The small margin keeps rounding from
        // rejecting an exact match.
        if (perSecond + 0.000001 < density)
            break;
        chosen = &level;
    }
    return chosen ? chosen : &data.levels.constFirst();
}

std::pair<int, int> waveformColumnRange(const WaveformLevel& level, double t0, double t1)
{
    const int k = int(level.columns.size());
    const double s = level.secondsPerColumn;
    if (k == 0 || !(s > 0.0))
        return { 0, 0 };
    // Clamped in double first: a tiny span from a foreign file makes the
    // quotients huge, and out-of-range conversions to int are undefined.
    const int first = clampedIndex(std::floor(std::max(std::min(t0, t1), 0.0) / s), k);
    // With 0.5 s columns, 1.2..2.6 s gives first 2 and end 6 + 1 = 7, if the level has that many.
    // A window past the end clamps both to k and is empty.
    const int end = clampedIndex(std::ceil(std::max(std::max(t0, t1), 0.0) / s) + 1.0, k);
    return { first, std::max(end, first) };
}

bool writeWaveformCacheFile(const QString& filePath, const WaveformData& data)
{
    if (filePath.isEmpty() || data.levels.isEmpty())
        return false;
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return false;
    // The program's atomic writer: a commit on a disk that refuses the bytes
    // fails and keeps the older file instead of leaving a short one.
    const std::unique_ptr<platform::AtomicFileWriter> file = platform::makeSaveFileWriter(filePath);
    if (!file->open(QIODevice::WriteOnly))
        return false;
    QDataStream stream(&file->device());
    prepare(stream);
    // The header is read back in this same order; each level follows as its count and span, then
    // its min/max pairs as doubles.
    stream << kWaveformFileMagic << kWaveformFileFormat << qint64(data.fileSize) << qint64(data.modifiedMs)
           << double(data.durationSeconds) << qint32(data.levels.size());
    for (const WaveformLevel& level : data.levels) {
        stream << qint32(level.columns.size()) << double(level.secondsPerColumn);
        for (const WaveformColumn& column : level.columns)
            stream << double(column.min) << double(column.max);
    }
    // QDataStream keeps its first error, so one check covers the writes above.
    if (stream.status() != QDataStream::Ok) {
        file->cancelWriting();
        return false;
    }
    return file->commit();
}

std::shared_ptr<WaveformData> readWaveformCacheFile(
    const QString& filePath, const QString& sourcePath, qint64 expectedFileSize, qint64 expectedModifiedMs)
{
    // A FIFO or a device in its place would hold the worker reading it.
    QFile file;
    if (!platform::openRegularFile(file, filePath))
        return nullptr;
    QDataStream stream(&file);
    prepare(stream);
    qint32 magic = 0;
    qint32 format = 0;
    qint64 size = 0;
    qint64 modified = 0;
    double duration = 0.0;
    qint32 levelCount = 0;
    stream >> magic >> format >> size >> modified >> duration >> levelCount;
    // The stored size and time tie the file to one version of the audio, so an edited track misses
    // here. The level count is bounded before it is used to reserve memory.
    if (stream.status() != QDataStream::Ok || magic != kWaveformFileMagic || format != kWaveformFileFormat
        || size != expectedFileSize || modified != expectedModifiedMs || !std::isfinite(duration) || levelCount < 1
        || levelCount > kMaxLevels)
        return nullptr;
    auto data = std::make_shared<WaveformData>();
    data->sourcePath = sourcePath;
    data->fileSize = size;
    data->modifiedMs = modified;
    data->durationSeconds = std::max(duration, 0.0);
    data->levels.reserve(levelCount);
    for (qint32 l = 0; l < levelCount; ++l) {
        qint32 count = 0;
        double span = 0.0;
        stream >> count >> span;
        // A column takes 8 bytes in memory but 16 in the file. With 800 bytes left, a count of 100
        // passes and allocates no more than those 800 bytes; reading the columns then fails on the
        // short file.
        const qint64 available = file.bytesAvailable();
        if (stream.status() != QDataStream::Ok || count < 1 || qint64(count) > available / 8 || !std::isfinite(span)
            || !(span > 0.0))
            return nullptr;
        WaveformLevel level;
        level.secondsPerColumn = span;
        level.columns.resize(count);
        WaveformColumn* columns = level.columns.data();
        for (qint32 c = 0; c < count; ++c) {
            double min = 0.0;
            double max = 0.0;
            stream >> min >> max;
            if (stream.status() != QDataStream::Ok)
                return nullptr;
            // Values from a damaged file are brought back into -1..1, the range WaveformColumn
            // promises.
            columns[c] = { clampSample(min), clampSample(max) };
        }
        data->levels.append(std::move(level));
    }
    // A 180 s record needs 131072 columns in level 0, so one holding 2048 is refused and the
    // caller gets null.
    const int required = topLevelColumnCount(data->durationSeconds);
    if (required <= 0 || data->levels.constFirst().columns.size() < required)
        return nullptr;
    return data;
}

QDebug operator<<(QDebug debug, const WaveformData& data)
{
    // Restores the caller's spacing, which nospace() below changes.
    QDebugStateSaver saver(debug);
    debug.nospace() << "WaveformData(" << data.sourcePath << ' ' << data.durationSeconds << "s size " << data.fileSize
                    << " mtime " << data.modifiedMs << " levels " << data.levels.size() << ')';
    return debug;
}

} // namespace vorlane::waveform
