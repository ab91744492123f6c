/*
 * Checks the history of past export times that predicts how long the next export will take. Tests
 * either record through writeExportPerformanceHistory or plant raw JSON with writeHistory, then
 * read the samples back or ask estimateExportDurationMs for a figure, where -1 means there is no
 * estimate. An empty path argument selects the default file, so calls with QString() and calls
 * with defaultPath() work on the same file. TMPDIR and XDG_DATA_HOME must point to private
 * folders, and the first test needs the default file to be absent when it starts.
 */
#include "export/video_export/ExportPerformanceHistory.h"
#include "export/video_export/VideoExportSnapshot.h"

#include "support/QStringPrinting.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

namespace {

// The mode defaults 0, 1 and 0 are the numbers behind the texts quality, standard and mp4 that
// sampleJson defaults to. Keep the two sets in step: an estimate ignores samples whose modes
// differ from the target's, so a mismatch would turn expected times into -1.
ExportPerformanceProfile profile(int w, int h, int fps, double seconds, int rate = 0, int quality = 1, int output = 0)
{
    return { w, h, fps, seconds, rate, quality, output };
}

// Builds one stored sample with the same nine keys a real record has. Nothing is range-checked
// here, so a test can plant values that the production writer would refuse.
QJsonObject sampleJson(int w, int h, int fps, double seconds, qint64 elapsed, const char* rate = "quality",
    const char* quality = "standard", const char* output = "mp4")
{
    return { { u"created_at_utc"_s, u"2024-01-01T00:00:00.000Z"_s }, { u"width"_s, w }, { u"height"_s, h },
        { u"fps"_s, fps }, { u"duration_seconds"_s, seconds }, { u"rate_mode"_s, QString::fromLatin1(rate) },
        { u"quality_level"_s, QString::fromLatin1(quality) }, { u"output_mode"_s, QString::fromLatin1(output) },
        { u"elapsed_ms"_s, elapsed } };
}

// Puts the document on disk without going through the production writer, which lets a test plant
// invalid samples or more samples than a history keeps.
void writeHistory(
    const QString& path, const QJsonArray& samples, const QString& schema = u"vorlane_export_performance_v2"_s)
{
    test::writeFileBytes(
        path, QJsonDocument(QJsonObject { { u"schema"_s, schema }, { u"samples"_s, samples } }).toJson());
}

// The history in the application's local data folder of the test's private XDG folders.
QString defaultPath()
{
    return exportPerformanceHistoryPath(QString());
}

} // namespace

TEST(ExportPerformanceHistoryTest, RecordsLandInTheLocalDataFolderAndEstimateTheNextExport)
{
    const QString path = defaultPath();
    EXPECT_EQ(path,
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
            .filePath(u"export-performance-history.json"_s));
    EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_DATA_HOME"))) << path.toStdString();
    EXPECT_EQ(exportPerformanceHistoryPath(u"/x/h.json"_s), u"/x/h.json"_s);
    // With no file yet, the first estimate below has to come out as -1 rather than fail.
    EXPECT_FALSE(QFile::exists(path));

    const ExportPerformanceProfile target = profile(1920, 1080, 60, 120);
    EXPECT_EQ(estimateExportDurationMs(target, QString()), -1);
    ASSERT_TRUE(writeExportPerformanceHistory(profile(1920, 1080, 60, 60), 30000, QString()));
    const QList<ExportPerformanceSample> samples = readExportPerformanceHistory(path);
    ASSERT_EQ(samples.size(), 1);
    EXPECT_EQ(samples[0].profile, profile(1920, 1080, 60, 60));
    EXPECT_EQ(samples[0].elapsedMs, 30000);
    EXPECT_TRUE(samples[0].createdAtUtc.endsWith(u'Z')) << samples[0].createdAtUtc.toStdString();
    // The one sample took 30000 ms for 60 s, so a target of 120 s with the same size and frame
    // rate scales to 30000 x 120 / 60 = 60000.
    EXPECT_EQ(estimateExportDurationMs(target, QString()), 60000);
    // The file is indented JSON of the version 2 schema.
    const QByteArray bytes = test::readFileBytes(path);
    EXPECT_TRUE(bytes.contains("\n    \"samples\": [")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\"schema\": \"vorlane_export_performance_v2\""));

    // Only samples of the same output, rate and quality modes count.
    EXPECT_EQ(estimateExportDurationMs(profile(1920, 1080, 60, 120, 1), QString()), -1);
    EXPECT_EQ(estimateExportDurationMs(profile(1920, 1080, 60, 120, 0, 2), QString()), -1);
    EXPECT_EQ(estimateExportDurationMs(profile(1920, 1080, 60, 120, 0, 1, 3), QString()), -1);
    // An invalid profile answers -1 without reading.
    EXPECT_EQ(estimateExportDurationMs(profile(1920, 1080, 60, 0.05), QString()), -1);
}

TEST(ExportPerformanceHistoryTest, EstimateIsTheWeightedMedianOfTheNearest)
{
    const QString path = QDir(qEnvironmentVariable("TMPDIR")).filePath(u"history.json"_s);
    // Two samples at equal distance (half and double the length): the smaller scaled time.
    writeHistory(path, { sampleJson(1280, 720, 60, 30, 9000), sampleJson(1280, 720, 60, 120, 48000) });
    // Scaled to 60 s, the samples give 9000 x 2 = 18000 and 48000 / 2 = 24000. Equal distance
    // means equal weight, so the lower time already reaches half of the total.
    EXPECT_EQ(estimateExportDurationMs(profile(1280, 720, 60, 60), path), 18000);

    // The nearest eight only: twelve slightly farther samples with long times would
    // carry the median if they were weighed too.
    QJsonArray samples;
    for (int i = 0; i < 12; ++i)
        samples.append(sampleJson(1080, 1080, 60, 66, 600000));
    // The exact matches are appended after the farther samples, so picking eight by file order
    // instead of by distance would give about 600000 x 60 / 66 = 545455.
    for (int i = 0; i < 8; ++i)
        samples.append(sampleJson(1080, 1080, 60, 60, 20000 + i));
    writeHistory(path, samples);
    // Eight equal weights reach half of their sum at the fourth value in rising order: 20000,
    // 20001, 20002, 20003.
    EXPECT_EQ(estimateExportDurationMs(profile(1080, 1080, 60, 60), path), 20003);

    // Rounded half away from zero: 1001 ms scaled by 1.5.
    writeHistory(path, { sampleJson(1000, 1000, 60, 100, 1001) });
    EXPECT_EQ(estimateExportDurationMs(profile(1000, 1000, 60, 150), path), 1502);
}

TEST(ExportPerformanceHistoryTest, BadFilesAndSamplesReadAsNothing)
{
    const QString path = defaultPath();
    const ExportPerformanceProfile fine = profile(1080, 1080, 60, 60);
    // Each rejected object breaks a single limit: frame rate 0 or 481, width 63, a time of 50 ms,
    // a length of 0.05 s, or one millisecond over seven days. The sample at exactly 7 x 24 x 3600
    // x 1000 = 604800000 ms is the one that stays.
    writeHistory(path,
        { sampleJson(1080, 1080, 0, 60, 1000), sampleJson(63, 1080, 60, 60, 1000), sampleJson(1080, 1080, 60, 60, 50),
            sampleJson(1080, 1080, 60, 0.05, 1000), sampleJson(1080, 1080, 60, 60, 604800001),
            sampleJson(1080, 1080, 60, 60, 604800000), sampleJson(1080, 1080, 481, 60, 1000),
            QJsonValue(u"not an object"_s) });
    const QList<ExportPerformanceSample> kept = readExportPerformanceHistory(path);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].elapsedMs, 604800000);

    // In turn: text that does not parse, a root that is an array, an older schema name, and an
    // object without a schema. All four must read as an empty history and not as an error.
    for (const QByteArray& bytes : { QByteArray("{ not json"), QByteArray("[1, 2]"),
             QByteArray(R"({"schema": "vorlane_export_performance_v1", "samples": []})"),
             QByteArray(R"({"samples": [{"width": 1080}]})") }) {
        SCOPED_TRACE(bytes.constData());
        test::writeFileBytes(path, bytes);
        EXPECT_TRUE(readExportPerformanceHistory(path).isEmpty());
        EXPECT_EQ(estimateExportDurationMs(fine, QString()), -1);
    }
    // The next record replaces the foreign file with a fresh one.
    ASSERT_TRUE(writeExportPerformanceHistory(fine, 5000, QString()));
    EXPECT_EQ(readExportPerformanceHistory(path).size(), 1);

    // Refused records leave the file as it was.
    const QByteArray before = test::readFileBytes(path);
    // The three refusals are a time that is too short, one of eight days (691200000 ms, past the
    // seven-day limit), and a profile whose frame rate is 0.
    EXPECT_FALSE(writeExportPerformanceHistory(fine, 99, QString()));
    EXPECT_FALSE(writeExportPerformanceHistory(fine, 8LL * 24 * 3600 * 1000, QString()));
    EXPECT_FALSE(writeExportPerformanceHistory(profile(1920, 1080, 0, 60), 5000, QString()));
    EXPECT_EQ(test::readFileBytes(path), before);
    // A folder in the way of the file fails the write.
    const QString blocked = QDir(qEnvironmentVariable("TMPDIR")).filePath(u"blocked/history.json"_s);
    // A plain file takes the name of the parent folder, so that folder cannot be created and the
    // write has to return false.
    test::writeFileBytes(QDir(qEnvironmentVariable("TMPDIR")).filePath(u"blocked"_s), "file, not folder");
    EXPECT_FALSE(writeExportPerformanceHistory(fine, 5000, blocked));
}

TEST(ExportPerformanceHistoryTest, AtMostSixtyFourSamplesAreKept)
{
    const QString path = defaultPath();
    QJsonArray samples;
    // Each sample gets its own elapsed time, so the values read back show which end of the list
    // was cut.
    for (int i = 0; i < 70; ++i)
        samples.append(sampleJson(1080, 1080, 60, 60, 1000 + i));
    writeHistory(path, samples);
    QList<ExportPerformanceSample> read = readExportPerformanceHistory(path);
    ASSERT_EQ(read.size(), 64);
    // The oldest go first: 70 - 64 = 6 samples are dropped, 1000 to 1005, and the file order of
    // the rest is kept.
    EXPECT_EQ(read.first().elapsedMs, 1006);
    EXPECT_EQ(read.last().elapsedMs, 1069);

    // Recording into a full history appends at the end and pushes out one more from the front, so
    // 1006 gives way and 1007 becomes the first.
    ASSERT_TRUE(writeExportPerformanceHistory(profile(1080, 1080, 60, 60, 2, 0, 2), 77777, QString()));
    read = readExportPerformanceHistory(path);
    ASSERT_EQ(read.size(), 64);
    EXPECT_EQ(read.first().elapsedMs, 1007);
    EXPECT_EQ(read.last().elapsedMs, 77777);
    EXPECT_EQ(read.last().profile, profile(1080, 1080, 60, 60, 2, 0, 2));
    const QJsonObject written = QJsonDocument::fromJson(test::readFileBytes(path)).object();
    const QJsonObject last = written.value("samples"_L1).toArray().last().toObject();
    EXPECT_EQ(last.value("rate_mode"_L1).toString(), u"bitrate"_s);
    EXPECT_EQ(last.value("quality_level"_L1).toString(), u"high"_s);
    EXPECT_EQ(last.value("output_mode"_L1).toString(), u"mp4_and_wav"_s);
    EXPECT_EQ(last.keys().size(), 9);
}

TEST(ExportPerformanceHistoryTest, ProfileOfASnapshot)
{
    VideoExportSnapshot s;
    s.outputWidth = 1920;
    s.outputHeight = 1080;
    s.fps = 30;
    s.durationSeconds = -4; // as stored
    s.rateMode = 1;
    s.qualityLevel = 2;
    s.outputMode = 3;
    // The negative length is copied as it is. Conversion does not repair values, so callers depend
    // on isValidPerformanceProfile to turn such a profile away.
    EXPECT_EQ(exportPerformanceProfile(s), profile(1920, 1080, 30, -4, 1, 2, 3));
    EXPECT_FALSE(isValidPerformanceProfile(exportPerformanceProfile(s)));
    // Sits on the edges of the accepted ranges: side lengths 64 and 16384, 480 frames per second,
    // and 86400 s, which is one day. The next line goes one pixel over.
    EXPECT_TRUE(isValidPerformanceProfile(profile(64, 16384, 480, 86400)));
    EXPECT_FALSE(isValidPerformanceProfile(profile(64, 16385, 480, 86400)));
    EXPECT_FALSE(isValidPerformanceProfile(profile(64, 64, 1, std::numeric_limits<double>::infinity())));
}
