/*
 * Checks the min/max column pyramid of an audio track along its whole path: building it from
 * samples, picking a level and column range to draw, writing it to a cache file and reading it
 * back. The binary layout is held from two sides: one test reads the writer's output at fixed
 * offsets, and makeFile assembles the same layout by hand so that single fields can be made wrong.
 * The reader is given the audio file's expected size and modification time, so a record is
 * accepted only when both match. makeFile's defaults of 100 and 200 must therefore stay equal to
 * what the damage tests ask for. Files live in temporary folders owned by each test, which keeps
 * the tests independent of one another.
 */
#include "timeline/waveform/WaveformData.h"

#include "support/FullDisk.h"
#include "support/TestFifo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;
using namespace vorlane::waveform;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(WaveformDataTest, TopLevelColumnCount)
{
    // The expected count is the duration times 512, rounded up to a power of two and never below
    // 2048: 300 s needs 153600 columns and gets 262144. 4.0 s needs exactly 2048, while 4.001 s
    // needs slightly more and doubles. 2097152 s times 512 is 2^30, the largest count given; a
    // longer track, NaN or infinity gives 0, whereas zero and negative durations still get the
    // minimum.
    const struct {
        double duration;
        int columns;
    } cases[] = {
        { 1.0, 2048 },
        { 4.0, 2048 },
        { 4.001, 4096 },
        { 0.0, 2048 },
        { -3.0, 2048 },
        { 300.0, 262144 },
        { 2097152.0, 1 << 30 },
        { 2097152.01, 0 },
        { kNaN, 0 },
        { kInf, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(topLevelColumnCount(c.duration), c.columns) << c.duration;
}

TEST(WaveformDataTest, BuildsAPyramidOfMinMaxColumns)
{
    // Eight samples over 4 s: 2048 columns, so sample i lands in column i * 256.
    const QList<float> samples = { 0.5f, -0.25f, 1.5f, -2.0f, float(kNaN), 0.0f, 0.125f, -0.125f };
    const auto data = buildWaveformLevels(u"/a.wav"_s, 10, 20, samples, 4.0);
    EXPECT_EQ(data->sourcePath, u"/a.wav"_s);
    EXPECT_EQ(data->fileSize, 10);
    EXPECT_EQ(data->modifiedMs, 20);
    // Halving 2048 down to 1 takes 11 steps, so with the top level there are 12. This is an ASSERT
    // because the code below indexes into the list.
    ASSERT_EQ(data->levels.size(), 12);
    const WaveformLevel& top = data->levels.at(0);
    ASSERT_EQ(top.columns.size(), 2048);
    EXPECT_DOUBLE_EQ(top.secondsPerColumn, 4.0 / 2048);
    const struct {
        int column;
        float min;
        float max;
    } columns[] = {
        { 0, 0.5f, 0.5f },
        { 1, 0.0f, 0.0f }, // no sample: (0, 0)
        { 256, -0.25f, -0.25f },
        { 512, 1.0f, 1.0f }, // 1.5 counts as 1
        { 768, -1.0f, -1.0f }, // -2 counts as -1
        { 1024, -1.0f, -1.0f }, // NaN counts as -1
        { 1792, -0.125f, -0.125f },
        { 2047, 0.0f, 0.0f },
    };
    // The listed floats are exactly representable or clamped to whole values, so plain equality is
    // enough and no tolerance is needed.
    for (const auto& c : columns) {
        EXPECT_EQ(top.columns.at(c.column).min, c.min) << c.column;
        EXPECT_EQ(top.columns.at(c.column).max, c.max) << c.column;
    }
    // Each level halves the columns and doubles the span; the last has one
    // column holding the extremes of all.
    for (qsizetype l = 1; l < data->levels.size(); ++l) {
        const WaveformLevel& below = data->levels.at(l - 1);
        const WaveformLevel& level = data->levels.at(l);
        // The count is rounded up so that an odd last column would not be dropped.
        EXPECT_EQ(level.columns.size(), (below.columns.size() + 1) / 2);
        EXPECT_DOUBLE_EQ(level.secondsPerColumn, below.secondsPerColumn * 2);
        for (qsizetype j = 0; j < level.columns.size(); ++j) {
            const WaveformColumn& a = below.columns.at(2 * j);
            // The index is capped for an odd count, where the last column has no partner and is
            // paired with itself. The power-of-two counts here always offer a real partner.
            const WaveformColumn& b = below.columns.at(std::min(2 * j + 1, below.columns.size() - 1));
            // ASSERT ends the test at the first wrong column; one error low in the pyramid would
            // otherwise be reported for thousands of them.
            ASSERT_EQ(level.columns.at(j).min, std::min(a.min, b.min));
            ASSERT_EQ(level.columns.at(j).max, std::max(a.max, b.max));
        }
    }
    EXPECT_EQ(data->levels.constLast().columns.size(), 1);
    EXPECT_EQ(data->levels.constLast().columns.at(0).min, -1.0f);
    EXPECT_EQ(data->levels.constLast().columns.at(0).max, 1.0f);

    // 4.001 s needs one more than 2048 columns: 4096, 13 levels.
    EXPECT_EQ(buildWaveformLevels({}, -1, -1, samples, 4.001)->levels.size(), 13);
    // Nothing to analyse: no levels, but the duration stays (never negative).
    const struct {
        QList<float> samples;
        double duration;
        double stored;
    } empties[] = {
        { {}, 3.0, 3.0 },
        { samples, 0.0, 0.0 },
        { samples, -1.0, 0.0 },
        { samples, kNaN, 0.0 },
        { samples, kWaveformMaxTrackSeconds + 1.0, kWaveformMaxTrackSeconds + 1.0 },
    };
    for (const auto& e : empties) {
        // Even with nothing to analyse, the builder returns an object that can be dereferenced, so
        // the outcome shows in an empty level list and not in a null result.
        const auto empty = buildWaveformLevels({}, -1, -1, e.samples, e.duration);
        EXPECT_TRUE(empty->levels.isEmpty()) << e.duration;
        EXPECT_EQ(empty->durationSeconds, e.stored) << e.duration;
    }
}

TEST(WaveformDataTest, FiveMinuteTrackFigures)
{
    const auto data = buildWaveformLevels(u"/t.mp3"_s, 1, 2, QList<float>(1000, 0.25f), 300.0);
    // 300 s gets 262144 columns, which is 2^18, so there are 18 halvings and 19 levels.
    ASSERT_EQ(data->levels.size(), 19);
    EXPECT_EQ(data->levels.at(0).columns.size(), 262144);
    // Summed in 64 bits, as the product with the column size below is also taken in qint64.
    qint64 columns = 0;
    for (const WaveformLevel& level : data->levels)
        columns += level.columns.size();
    // The sum is 2^19 - 1 = 524287 columns; at 8 bytes each that is 4194296 bytes, just 8 under
    // the limit. A column type that grew by even one more float would break this.
    EXPECT_LE(columns * qint64(sizeof(WaveformColumn)), 4 * 1024 * 1024); // about 4 MiB
    const QTemporaryDir dir;
    const QString path = dir.filePath(u"w.wvfm"_s);
    ASSERT_TRUE(writeWaveformCacheFile(path, *data));
    // 36 bytes of header, 19 level heads of 12 bytes and 524287 columns of 16 bytes: 36 + 228 +
    // 8388592. Columns take twice their size in memory because the file stores each value as a
    // double.
    EXPECT_EQ(QFileInfo(path).size(), 8388856);
}

TEST(WaveformDataTest, SelectsTheCoarsestLevelWithAColumnPerPixel)
{
    const auto data = buildWaveformLevels({}, -1, -1, { 0.5f }, 4.0); // 512 columns per second at level 0
    // Level n has 512 / 2^n columns per second, and the choice is the highest n that still reaches
    // pixels / seconds. For 255 px in 1 s, level 1 offers 256 and level 2 only 128, so level 1
    // wins. For 1 px in 100 s every level is dense enough, so the last one is taken. A span or
    // width of zero, or a NaN span, selects nothing.
    const struct {
        int pixels;
        double seconds;
        int level; // -1: null
    } cases[] = {
        { 512, 1.0, 0 }, // exactly level 0's density
        { 5000, 1.0, 0 }, // finer than level 0: still level 0
        { 256, 1.0, 1 }, // exactly level 1's
        { 255, 1.0, 1 },
        { 100, 1.0, 2 }, // 128 per second is the coarsest with a column per pixel
        { 1, 100.0, 11 }, // the single-column level
        { 100, 0.0, -1 },
        { 0, 1.0, -1 },
        { 100, kNaN, -1 },
    };
    for (const auto& c : cases) {
        const WaveformLevel* level = selectWaveformLevel(*data, c.pixels, c.seconds);
        // The subtraction is valid only because the returned pointer points into data's own list
        // and is not a copy. It also means the pointer is usable no longer than data's levels stay
        // unchanged.
        const int index = level ? int(level - data->levels.constData()) : -1;
        EXPECT_EQ(index, c.level) << c.pixels << " px for " << c.seconds << " s";
        // The member must return the very same pointer as the free function, null included.
        EXPECT_EQ(data->levelFor(c.pixels, c.seconds), level);
    }
    EXPECT_EQ(selectWaveformLevel(WaveformData {}, 100, 1.0), nullptr);
}

TEST(WaveformDataTest, ColumnRangeClampsInDouble)
{
    WaveformLevel level;
    level.secondsPerColumn = 0.5;
    level.columns.resize(10);
    // The range is half open and includes the column that holds the later time: with 0.5 s
    // columns, 1.0 to 2.0 touches columns 2 to 4 and gives 2 and 5. Dividing by 1e-300 gives
    // quotients far beyond int, so they have to be clamped to the column count before any
    // conversion. An infinite span makes each quotient 0, hence 0 and 1, while a zero or NaN span
    // gives the empty range 0, 0.
    const struct {
        double span;
        double t0;
        double t1;
        int first;
        int end;
    } cases[] = {
        { 0.5, 1.0, 2.0, 2, 5 },
        { 0.5, 2.0, 1.0, 2, 5 }, // either order
        { 0.5, -3.0, -1.0, 0, 1 }, // wholly before 0
        { 0.5, 50.0, 60.0, 10, 10 }, // beyond the last column
        { 1e-300, 0.0, 1.0, 0, 10 }, // a foreign file's tiny span: huge quotients
        { 1e-300, 1e-290, 1.0, 10, 10 },
        { 0.5, -kInf, kInf, 0, 10 },
        { 0.0, 0.0, 1.0, 0, 0 },
        { kNaN, 0.0, 1.0, 0, 0 },
        { kInf, 0.0, 1.0, 0, 1 },
    };
    for (const auto& c : cases) {
        // One level object serves every case; only its span changes, and its 10 columns set the
        // upper clamp.
        level.secondsPerColumn = c.span;
        const auto [first, end] = waveformColumnRange(level, c.t0, c.t1);
        EXPECT_EQ(first, c.first) << c.span << " " << c.t0 << ".." << c.t1;
        EXPECT_EQ(end, c.end) << c.span << " " << c.t0 << ".." << c.t1;
        EXPECT_EQ(level.columnRange(c.t0, c.t1), std::pair(first, end));
    }
    EXPECT_EQ(waveformColumnRange(WaveformLevel {}, 0.0, 1.0), std::pair(0, 0));
    // NaN bounds still give a range inside the level.
    level.secondsPerColumn = 0.5;
    // Only the bounds of the result are checked, not exact values, so callers may index with the
    // range but should not rely on which columns a NaN time yields.
    for (const auto& [t0, t1] : { std::pair(kNaN, 1.0), std::pair(1.0, kNaN), std::pair(kNaN, kNaN) }) {
        const auto [first, end] = waveformColumnRange(level, t0, t1);
        EXPECT_TRUE(first >= 0 && first <= end && end <= 10) << first << ".." << end;
    }
}

// Reads little-endian values at a byte offset.
template <typename T> T valueAt(const QByteArray& bytes, qsizetype offset)
{
    T value {};
    // Copied, not read through a cast pointer, because the offsets are not all aligned: the second
    // level's span begins at byte 32820, which is no multiple of 8.
    std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return value;
}

TEST(WaveformDataTest, FileLayoutByteByByte)
{
    // A 2 s tone at 24000 Hz, as the decoder would give it.
    QList<float> samples;
    for (int i = 0; i < 48000; ++i)
        samples.append(float(0.75 * std::sin(2.0 * M_PI * 440.0 * i / 24000.0)));
    const auto data = buildWaveformLevels(u"/tone.wav"_s, 96044, 1700000000123, samples, 2.0);
    const QTemporaryDir dir;
    const QString path = dir.filePath(u"deep/folder/tone.wvfm"_s); // missing folders are made
    ASSERT_TRUE(writeWaveformCacheFile(path, *data));
    const QByteArray bytes = vorlane::test::readFileBytes(path);
    // The header is 4 + 4 + 8 + 8 + 8 + 4 = 36 bytes. Twelve level heads of 12 bytes follow in
    // total, and 2048 + 1024 + ... + 1 = 4095 columns of two doubles each.
    ASSERT_EQ(bytes.size(), 36 + 12 * 12 + 16 * (4096 - 1));
    EXPECT_EQ(valueAt<qint32>(bytes, 0), 0x564c5746);
    // The same four bytes as the integer above, seen in file order: little-endian storage puts the
    // low byte 0x46, 'F', first.
    EXPECT_EQ(bytes.left(4), QByteArray("FWLV"));
    EXPECT_EQ(valueAt<qint32>(bytes, 4), 3);
    EXPECT_EQ(valueAt<qint64>(bytes, 8), 96044);
    EXPECT_EQ(valueAt<qint64>(bytes, 16), 1700000000123);
    EXPECT_EQ(valueAt<double>(bytes, 24), 2.0);
    EXPECT_EQ(valueAt<qint32>(bytes, 32), 12);
    // Walks the levels as they lie in the file, each head directly followed by its own columns.
    // Ending exactly at the file size shows that there is no padding or trailer.
    qsizetype offset = 36;
    for (const WaveformLevel& level : data->levels) {
        ASSERT_EQ(valueAt<qint32>(bytes, offset), level.columns.size());
        EXPECT_EQ(valueAt<double>(bytes, offset + 4), level.secondsPerColumn);
        offset += 12;
        for (const WaveformColumn& column : level.columns) {
            ASSERT_EQ(valueAt<double>(bytes, offset), double(column.min));
            ASSERT_EQ(valueAt<double>(bytes, offset + 8), double(column.max));
            offset += 16;
        }
    }
    EXPECT_EQ(offset, bytes.size());
    // Guards against a pyramid that is stored consistently but is wrong: the tone's amplitude has
    // to survive all the way to the single top column.
    EXPECT_NEAR(data->levels.constLast().columns.at(0).max, 0.75, 1e-3);

    const auto read = readWaveformCacheFile(path, u"/tone.wav"_s, 96044, 1700000000123);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sourcePath, u"/tone.wav"_s);
    EXPECT_EQ(read->durationSeconds, 2.0);
    ASSERT_EQ(read->levels.size(), data->levels.size());
    for (qsizetype l = 0; l < read->levels.size(); ++l) {
        ASSERT_EQ(read->levels.at(l).columns.size(), data->levels.at(l).columns.size());
        // The values go from float to double and back, which loses nothing, so the columns must
        // match bit for bit.
        EXPECT_EQ(std::memcmp(read->levels.at(l).columns.constData(), data->levels.at(l).columns.constData(),
                      data->levels.at(l).columns.size() * sizeof(WaveformColumn)),
            0);
    }
    // Another version of the audio file: rejected.
    EXPECT_FALSE(readWaveformCacheFile(path, {}, 96045, 1700000000123));
    EXPECT_FALSE(readWaveformCacheFile(path, {}, 96044, 1700000000124));
    EXPECT_FALSE(readWaveformCacheFile(dir.filePath(u"missing.wvfm"_s), {}, 96044, 1700000000123));

    // Nothing to write, or nowhere to write it.
    EXPECT_FALSE(writeWaveformCacheFile(dir.filePath(u"empty.wvfm"_s), WaveformData {}));
    EXPECT_FALSE(writeWaveformCacheFile(QString(), *data));
    // A plain file stands where a folder would be needed, so the folders for the path below it
    // cannot be made.
    vorlane::test::writeFileBytes(dir.filePath(u"blocker"_s), "x");
    EXPECT_FALSE(writeWaveformCacheFile(dir.filePath(u"blocker/sub/w.wvfm"_s), *data));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"blocker/sub"_s)));
}

// On a disk that refuses the bytes, whether at the commit (a record within
// the write buffer) or while streaming (a built record), the write fails and
// the older cache file stays whole, with nothing left beside it.
TEST(WaveformDataTest, AFullDiskKeepsTheOlderCacheFile)
{
    WaveformData small;
    small.durationSeconds = 1.0;
    // This record takes 36 + 12 + 10 * 16 = 208 bytes, while the built one below takes 65700, so
    // the two meet the refusal at different moments.
    small.levels.append(WaveformLevel { 0.1, QList<WaveformColumn>(10, WaveformColumn { -0.5f, 0.5f }) });
    const auto built = buildWaveformLevels(u"/a.wav"_s, 10, 20, QList<float>(24000, 0.25f), 1.0);
    const struct {
        const char* name;
        // A reference, so small and built must both outlive the table.
        const WaveformData& data;
    } cases[] = { { "within the buffer", small }, { "beyond the buffer", *built } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir dir;
        const QString path = dir.filePath(u"w.wvfm"_s);
        const QByteArray before = "older cache file";
        vorlane::test::writeFileBytes(path, before);
        // Starts as true so that the check below can pass only if the writer really returned
        // false.
        bool written = true;
        {
            // Limited to this block: the full disk has to be gone before the file is read back and
            // before the second write, which is expected to succeed.
            const vorlane::test::ScopedFullDisk full;
            written = writeWaveformCacheFile(path, c.data);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(vorlane::test::readFileBytes(path), before);
        // Hidden files are listed too, since a leftover temporary file could have a name starting
        // with a dot.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"w.wvfm"_s });
        ASSERT_TRUE(writeWaveformCacheFile(path, c.data)) << "with room again";
        EXPECT_GT(QFileInfo(path).size(), before.size());
    }
}

// A hand-made file: header, then levels of (count, span, pairs).
struct FileLevel {
    // Kept apart from pairs so that a level can claim more columns than it holds.
    qint32 count;
    double span;
    qint32 pairs; // pairs actually written
    double value = 0.5;
};

QByteArray makeFile(double duration, qint32 levelCount, const QList<FileLevel>& levels, qint32 magic = 0x564c5746,
    qint32 format = 3, qint64 size = 100, qint64 modified = 200)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream.setVersion(QDataStream::Qt_6_0);
    // QDataStream writes big-endian unless told otherwise, and the reader expects little-endian.
    stream.setByteOrder(QDataStream::LittleEndian);
    stream << magic << format << size << modified << duration << levelCount;
    for (const FileLevel& level : levels) {
        // The level head is 4 + 8 bytes; QDataStream adds no padding between the fields.
        stream << level.count << level.span;
        for (qint32 i = 0; i < level.pairs; ++i)
            stream << -level.value << level.value;
    }
    return bytes;
}

// A FIFO in the place of a cache file would hold the worker opening it
// until something wrote to it; it reads as no record at once, as do a
// folder and a device.
TEST(WaveformDataTest, WhatIsNoRegularFileReadsAsNullAtOnce)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(u".vorlane/waveform/w.wvfm"_s);
    // The two seconds bound the wait, so a reader that blocks makes the test fail and not hang.
    const vorlane::test::TestFifo fifo(path, std::chrono::seconds(2));
    ASSERT_TRUE(fifo.made());
    // The size and time match makeFile's defaults, but here no bytes ever arrive to be compared
    // with them.
    EXPECT_EQ(readWaveformCacheFile(path, u"/x"_s, 100, 200), nullptr);
    EXPECT_FALSE(fifo.readerWasStuck()) << "the read waited on the FIFO";
    EXPECT_EQ(readWaveformCacheFile(dir.path(), u"/x"_s, 100, 200), nullptr);
    // An endless source of zero bytes, so it must be turned down by its kind and not by reaching
    // its end.
    EXPECT_EQ(readWaveformCacheFile(u"/dev/zero"_s, u"/x"_s, 100, 200), nullptr);
}

TEST(WaveformDataTest, DamagedAndForeignFilesReadAsNull)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(u"w.wvfm"_s);
    const auto readBytes = [&](const QByteArray& bytes) {
        vorlane::test::writeFileBytes(path, bytes);
        return readWaveformCacheFile(path, u"/x"_s, 100, 200);
    };
    // The smallest level that a 1 s track accepts, since level 0 needs at least 2048 columns. The
    // cases below each start from it or replace it.
    const FileLevel good { 2048, 1.0 / 2048, 2048 };
    ASSERT_TRUE(readBytes(makeFile(1.0, 1, { good })));
    // Values out of range are clamped; bytes after the last level are ignored.
    {
        // A value of 7.0 is written as the pair -7, 7 and must come back as -1, 1.
        const auto data = readBytes(makeFile(1.0, 1, { { 2048, 1.0 / 2048, 2048, 7.0 } }) + QByteArray(40, 'z'));
        ASSERT_TRUE(data);
        EXPECT_EQ(data->levels.at(0).columns.at(0).min, -1.0f);
        EXPECT_EQ(data->levels.at(0).columns.at(0).max, 1.0f);
    }
    // The largest level count allowed is 64. A column count has to be checked against the bytes
    // that are left before memory is set aside: the huge one claims 2147483647 columns with only 4
    // pairs behind it. A duration of 1e12 s is past the longest track that has a column count.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        { "wrong magic", makeFile(1.0, 1, { good }, 0x12345678) },
        { "other format", makeFile(1.0, 1, { good }, 0x564c5746, 2) },
        { "other file size", makeFile(1.0, 1, { good }, 0x564c5746, 3, 101) },
        { "other time", makeFile(1.0, 1, { good }, 0x564c5746, 3, 100, 201) },
        { "NaN duration", makeFile(kNaN, 1, { good }) },
        { "infinite duration", makeFile(kInf, 1, { good }) },
        { "no levels", makeFile(1.0, 0, {}) },
        { "65 levels", makeFile(1.0, 65, QList<FileLevel>(65, { 1, 1.0, 1 })) },
        { "negative level count", makeFile(1.0, -1, { good }) },
        { "level of 0 columns", makeFile(1.0, 1, { { 0, 1.0, 0 } }) },
        { "negative column count", makeFile(1.0, 1, { { -5, 1.0, 0 } }) },
        { "huge column count", makeFile(1.0, 1, { { std::numeric_limits<qint32>::max(), 1.0, 4 } }) },
        { "count beyond the bytes", makeFile(1.0, 1, { { 4096, 1.0 / 4096, 2048 } }) },
        { "zero span", makeFile(1.0, 1, { { 2048, 0.0, 2048 } }) },
        { "negative span", makeFile(1.0, 1, { { 2048, -1.0, 2048 } }) },
        { "NaN span", makeFile(1.0, 1, { { 2048, kNaN, 2048 } }) },
        { "infinite span", makeFile(1.0, 1, { { 2048, kInf, 2048 } }) },
        { "level 0 too short", makeFile(1.0, 1, { { 1024, 1.0 / 1024, 1024 } }) },
        { "duration beyond range", makeFile(1e12, 1, { good }) },
        { "second level missing", makeFile(1.0, 2, { good }) },
        { "empty file", QByteArray() },
    };
    for (const auto& c : cases)
        EXPECT_FALSE(readBytes(c.bytes)) << c.what;

    // A tiny span from a foreign file passes the read but yields sane queries.
    {
        const auto data = readBytes(makeFile(1.0, 1, { { 2048, 1e-300, 2048 } }));
        ASSERT_TRUE(data);
        const auto [first, end] = waveformColumnRange(data->levels.at(0), 0.0, 10.0);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(end, 2048);
        // The density is far above 100 px per second, and this is the sole level, so it is chosen.
        EXPECT_EQ(selectWaveformLevel(*data, 100, 1.0), &data->levels.at(0));
    }

    // Truncation at every header field and at each level boundary of a real file.
    const auto real = buildWaveformLevels(u"/x"_s, 100, 200, { 0.5f, -0.5f }, 1.0);
    ASSERT_TRUE(writeWaveformCacheFile(path, *real));
    const QByteArray whole = vorlane::test::readFileBytes(path);
    // Bytes 4, 8, 16, 24 and 32 are where header fields begin. 36 leaves a full header without
    // levels, 40 a column count without its span, 47 a level head one byte short, and 48 a whole
    // head without columns.
    QList<qsizetype> cuts = { 0, 3, 4, 8, 16, 24, 32, 35, 36, 40, 47, 48 };
    qsizetype offset = 36;
    for (const WaveformLevel& level : real->levels) {
        offset += 12 + 16 * level.columns.size();
        cuts.append(offset - 1);
        // The end of the last level is the end of the file, and a cut there would leave it whole
        // and readable, so it is left out.
        if (offset < whole.size())
            cuts.append(offset);
    }
    for (qsizetype cut : cuts)
        EXPECT_FALSE(readBytes(whole.left(cut))) << "cut at " << cut;
    EXPECT_TRUE(readBytes(whole));
}

TEST(WaveformDataTest, MutatedFilesReadAsNullOrAsAValidRecord)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(u"w.wvfm"_s);
    const auto source = buildWaveformLevels(u"/x"_s, 100, 200, { 0.5f, -0.5f, 0.25f }, 1.0);
    ASSERT_TRUE(writeWaveformCacheFile(path, *source));
    const QByteArray original = vorlane::test::readFileBytes(path);
    // The fixed seed gives the same mutations on each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    int valid = 0;
    for (int round = 0; round < 1500; ++round) {
        QByteArray bytes = original;
        const int mutations = 1 + int(random.bounded(6));
        for (int m = 0; m < mutations; ++m) {
            // Mostly the header and the level heads, where the counts live.
            const qsizetype at = random.bounded(4) == 0 ? random.bounded(int(bytes.size())) : random.bounded(64);
            bytes[at] = char(random.bounded(256));
        }
        if (random.bounded(5) == 0)
            bytes.truncate(random.bounded(int(bytes.size())));
        vorlane::test::writeFileBytes(path, bytes);
        const auto data = readWaveformCacheFile(path, u"/x"_s, 100, 200);
        if (!data)
            continue;
        ++valid;
        ASSERT_GE(data->levels.size(), 1);
        ASSERT_LE(data->levels.size(), 64);
        // A mutated duration may still be accepted, but only if level 0 has enough columns for it.
        ASSERT_GE(data->levels.at(0).columns.size(), topLevelColumnCount(data->durationSeconds));
        for (const WaveformLevel& level : data->levels) {
            ASSERT_TRUE(std::isfinite(level.secondsPerColumn) && level.secondsPerColumn > 0.0);
            for (const WaveformColumn& column : level.columns) {
                ASSERT_TRUE(column.min >= -1.0f && column.min <= 1.0f);
                ASSERT_TRUE(column.max >= -1.0f && column.max <= 1.0f);
            }
            // Times far outside the track force both ends through the clamp, whatever span the
            // mutation left.
            const auto [first, end] = waveformColumnRange(level, -1e9, 1e9);
            ASSERT_TRUE(first >= 0 && first <= end && end <= level.columns.size());
        }
    }
    // Without this the test would also pass if the reader rejected everything and the checks above
    // never ran.
    EXPECT_GT(valid, 0); // mutations of column values leave readable files
}

} // namespace
