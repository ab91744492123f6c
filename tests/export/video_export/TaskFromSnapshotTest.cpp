/*
 * Checks how buildTaskFromSnapshot turns a chart text plus export settings into a VideoExportTask:
 * notes moved by the &first value, settings clamped, titles and BPM read from the chart, the
 * background found on disk and the analysis run. Most cases fill one small chart template, wrap it
 * with snapshotOf and pass it to build, which reports an unexpected refusal. A separate parse of
 * the same text supplies the unshifted notes to compare with. Refused and cancelled builds call
 * the function directly, because there the output must stay as it was.
 */
#include "export/video_export/TaskFromSnapshot.h"

#include "app/runtime/export/IntroTrackInfo.h"
#include "core/chart/parser/SimaiParser.h"
#include "core/chart/parser/document/DifficultyNames.h"
#include "core/chart/parser/document/SimaiDocument.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"
#include "export/video_export/ExportMediaFiles.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"
#include "task/CancellationScope.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

namespace {

// %1 takes the &first value. Difficulty 5 has a tap, a hold and a slide at 150 BPM, spaces around
// its level and no designer of its own. Difficulty 3 has an empty level, its own designer and 180
// BPM, so a value taken from the wrong difficulty shows. Difficulty 6 has a designer but no notes.
// The expected values below rest on these differences.
const QString kChart = u"&title=Tune\n&artist=Band\n&des=Global\n&first=%1\n&lv_5= 13+ \n&inote_5=(150){4}1,2h[4:1],"
                       "1-5[4:1],E\n&lv_3=\n&des_3=Third\n&inote_3=(180){1}1,E\n&des_6=Orphan\n"_s;

// The settings case expects this same output path, so the two must change together.
VideoExportSnapshot snapshotOf(const QString& text, int difficulty)
{
    VideoExportSnapshot s;
    s.textUtf8 = text;
    s.difficultyId = difficulty;
    s.outputPath = u"/out/tune.mp4"_s;
    return s;
}

// A refusal is reported with its message but does not stop the caller, since a function returning
// a value cannot use a fatal gtest assertion. The caller goes on with whatever task it gets, so
// mismatches after such a report may only be its consequences.
VideoExportTask build(const VideoExportSnapshot& s)
{
    VideoExportTask task;
    QString error;
    EXPECT_TRUE(buildTaskFromSnapshot(s, &task, &error)) << error.toStdString();
    return task;
}

// Gives the notes straight from the parser, before the &first shift. The difficulty is
// dereferenced unchecked, so it must have a chart in the text.
QList<TimelineNoteMarker> parsedNotes(const QString& text, int difficulty)
{
    const simai::SimaiDocument document = simai::SimaiDocument::parse(text);
    return SimaiParser::parseForTimeline(
        document.difficulty(difficulty)->chart, simai::timingMetadataFromDocument(document))
        .notes;
}

} // namespace

TEST(TaskFromSnapshotTest, NotesAreShiftedByTheFirstOffset)
{
    const QString text = kChart.arg(u"0.5"_s);
    const QList<TimelineNoteMarker> raw = parsedNotes(text, 5);
    const VideoExportTask task = build(snapshotOf(text, 5));
    // Fatal, because the loop below indexes both lists with the same position.
    ASSERT_EQ(task.notes.size(), raw.size());
    ASSERT_GE(raw.size(), 3);
    bool sawHold = false;
    bool sawSlide = false;
    bool sawNoHead = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        SCOPED_TRACE(i);
        const TimelineNoteMarker& before = raw[i];
        const TimelineNoteMarker& after = task.notes[i];
        EXPECT_DOUBLE_EQ(after.time, before.time + 0.5);
        // A negative time means the note has no such time and must pass through untouched: with
        // the 0.5 offset an end at 0.8 becomes 1.3, but a head time of -1 stays -1 and does not
        // become -0.5.
        for (auto [b, a] :
            { std::pair { before.endTime, after.endTime }, std::pair { before.slideStartTime, after.slideStartTime },
                std::pair { before.headTime, after.headTime } })
            EXPECT_DOUBLE_EQ(a, b < 0 ? b : b + 0.5);
        ASSERT_EQ(after.slide().segmentStartTimes.size(), before.slide().segmentStartTimes.size());
        for (qsizetype k = 0; k < before.slide().segmentStartTimes.size(); ++k)
            EXPECT_DOUBLE_EQ(after.slide().segmentStartTimes[k], before.slide().segmentStartTimes[k] + 0.5);
        // These flags keep the loop from passing without testing anything: if the template stopped
        // yielding a hold with an end, a slide with segments or a note without a head time, the
        // check after the loop would fail.
        sawHold = sawHold || (before.kind == u"hold"_s && before.endTime > 0);
        sawSlide = sawSlide || !before.slide().segmentStartTimes.isEmpty();
        sawNoHead = sawNoHead || before.headTime == -1.0;
    }
    EXPECT_TRUE(sawHold && sawSlide && sawNoHead);
    // The analysis ran over the shifted notes.
    EXPECT_EQ(task.analysis, analyzeExportNotes(task));

    // A blank &first counts as 0, not as an invalid value. The raw notes come from the text with
    // 0.5, so equality here also shows that the parser itself leaves &first unapplied.
    for (const QString& blank : { u""_s, u"  "_s })
        EXPECT_EQ(build(snapshotOf(kChart.arg(blank), 5)).notes, raw);
}

TEST(TaskFromSnapshotTest, RefusalsLeaveTheOutputAlone)
{
    // The non-default path makes a refused build that resets or partly fills its output visible in
    // the comparison.
    VideoExportTask kept;
    kept.outputPath = u"/kept.mp4"_s;
    // Difficulty 1 does not occur in the template at all, and difficulty 6 lacks notes; both give
    // the same message. For &first, inf and nan must be refused like a plain word, since a number
    // parser can accept them and they would spoil the note times.
    const struct {
        VideoExportSnapshot snapshot;
        const char* message;
    } cases[] = {
        { snapshotOf(kChart.arg(u"0"_s), 6), "snapshot difficulty is missing in chart text" }, // a des_ alone
        { snapshotOf(kChart.arg(u"0"_s), 1), "snapshot difficulty is missing in chart text" },
        { snapshotOf(kChart.arg(u"soon"_s), 5), "snapshot contains an invalid &first value" },
        { snapshotOf(kChart.arg(u"inf"_s), 5), "snapshot contains an invalid &first value" },
        { snapshotOf(kChart.arg(u"nan"_s), 5), "snapshot contains an invalid &first value" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        VideoExportTask output = kept;
        QString error;
        EXPECT_FALSE(buildTaskFromSnapshot(c.snapshot, &output, &error));
        EXPECT_EQ(error, QString::fromLatin1(c.message));
        EXPECT_EQ(output, kept);
    }
    QString error;
    // The snapshot itself is valid, so the null output is the sole reason for this refusal, and it
    // must come back as an error message.
    EXPECT_FALSE(buildTaskFromSnapshot(snapshotOf(kChart.arg(u"0"_s), 5), nullptr, &error));
    EXPECT_EQ(error, u"task output is null"_s);
}

TEST(TaskFromSnapshotTest, SettingsAreClampedAndChartTextsDerived)
{
    // The first round pushes the limits from one side, the second from the other. Together they
    // give 96 to 320 for audio bitrate, 0 to 20000 for the skin wait, 5 to 1000 for the size limit
    // and 100 to 100000 for the video bitrate. Negative start and duration become 0.
    VideoExportSnapshot s = snapshotOf(kChart.arg(u"0"_s), 5);
    s.audioBitrateKbps = 64;
    s.skinWaitMs = 60000;
    s.startSeconds = -3;
    s.durationSeconds = -1;
    s.sizeLimitMb = 2;
    s.videoBitrateKbps = 200000;
    s.outputWidth = 7;
    s.outputHeight = -2;
    s.fps = 1000;
    s.jobId = u"job"_s;
    s.projectDir = u"/charts/tune"_s;
    s.tapFlowSpeed = 9.0;
    s.intro.title = u"Card"_s;
    s.introSoundFile = u"jingle.wav"_s;
    s.hudFonts[1] = u"/fonts/time.ttf"_s;
    s.timing.audioOffsetSeconds = 0.1;
    VideoExportTask task = build(s);
    EXPECT_EQ(task.audioBitrateKbps, 96);
    EXPECT_EQ(task.skinWaitMs, 20000);
    EXPECT_EQ(task.startSeconds, 0.0);
    EXPECT_EQ(task.durationSeconds, 0.0);
    EXPECT_EQ(task.sizeLimitMb, 5);
    EXPECT_EQ(task.videoBitrateKbps, 100000);
    // Size and frame rate are passed on as given, even a height of -2, so code that uses the task
    // cannot count on this step to have corrected them.
    EXPECT_EQ(task.outputWidth, 7);
    EXPECT_EQ(task.outputHeight, -2);
    EXPECT_EQ(task.fps, 1000);
    EXPECT_EQ(task.previewLimitSeconds, 0.0);
    EXPECT_EQ(task.tapFlowSpeed, 9.0);
    EXPECT_EQ(task.intro.title, u"Card"_s);
    EXPECT_EQ(task.introSoundFile, u"jingle.wav"_s);
    EXPECT_EQ(task.hudFontPaths[1], u"/fonts/time.ttf"_s);
    EXPECT_EQ(task.timingOffsets.audioOffsetSeconds, 0.1);
    EXPECT_EQ(task.chartTitle, u"Tune"_s);
    EXPECT_EQ(task.chartArtist, u"Band"_s);
    // The label joins the short difficulty name and the trimmed level, so " 13+ " gives "MAS 13+".
    // The designer is the global one, as difficulty 5 names none.
    EXPECT_EQ(task.difficultyLabel, u"MAS 13+"_s);
    EXPECT_EQ(task.chartDesigner, u"Global"_s);
    EXPECT_DOUBLE_EQ(task.bpm, 150.0);
    EXPECT_TRUE(task.analysisSwitch);
    EXPECT_EQ(task.outputPath, u"/out/tune.mp4"_s);

    s.audioBitrateKbps = 512;
    s.skinWaitMs = -5;
    s.sizeLimitMb = 5000;
    s.videoBitrateKbps = 50;
    task = build(s);
    EXPECT_EQ(task.audioBitrateKbps, 320);
    EXPECT_EQ(task.skinWaitMs, 0);
    EXPECT_EQ(task.sizeLimitMb, 1000);
    EXPECT_EQ(task.videoBitrateKbps, 100);

    // With an empty level the label is the short name alone, without a trailing space, and the
    // difficulty's own designer wins over the global one.
    const VideoExportTask third = build(snapshotOf(kChart.arg(u"0"_s), 3));
    EXPECT_EQ(third.difficultyLabel, u"ADV"_s);
    EXPECT_EQ(third.chartDesigner, u"Third"_s);
    EXPECT_DOUBLE_EQ(third.bpm, 180.0);
}

TEST(TaskFromSnapshotTest, BackgroundMediaIsResolvedAgainstTheChartFolder)
{
    QTemporaryDir dir;
    const QString chart = dir.filePath(u"maidata.txt"_s);
    test::writeFileBytes(chart, kChart.arg(u"0"_s).toUtf8());
    const QString picture = dir.filePath(u"elsewhere.png"_s);
    test::writeFileBytes(picture, "png");
    VideoExportSnapshot s = snapshotOf(kChart.arg(u"0"_s), 5);
    s.originalChartPath = chart;
    s.backgroundMediaPath = picture;
    // The order matters: the snapshot's picture is used while the folder has no pv.mp4. Once that
    // file exists, the unchanged snapshot yields the video, so the folder's video wins and the
    // lookup happens anew at each build.
    EXPECT_EQ(build(s).mediaPath, picture);
    test::writeFileBytes(dir.filePath(u"pv.mp4"_s), "mp4");
    EXPECT_EQ(build(s).mediaPath, dir.filePath(u"pv.mp4"_s));
    EXPECT_EQ(build(s).chartPath, chart);
}

TEST(TaskFromSnapshotTest, ClockCountAndBpmComeFromTheChartFields)
{
    // The document's own chart says 200 BPM while the notes passed separately below say 180 or
    // nothing, so a BPM read from the wrong source would show.
    const auto document
        = [](const QString& fields) { return simai::SimaiDocument::parse(fields + u"&inote_5=(200){4}1,E\n"_s); };
    // Spaces around the number and the case of the key do not matter. A negative, fractional or
    // non-numeric count reads as 0.
    const struct {
        QString fields;
        int clocks;
    } clockCases[] = {
        { u"&clock_count=4\n"_s, 4 },
        { u"&clock_count= 7 \n"_s, 7 },
        { u"&clock_count=-2\n"_s, 0 },
        { u"&clock_count=four\n"_s, 0 },
        { u"&clock_count=2.5\n"_s, 0 },
        { u"&CLOCK_COUNT=3\n"_s, 3 },
    };
    for (const auto& c : clockCases)
        EXPECT_EQ(runtime::chartClockCount(document(c.fields)), c.clocks) << c.fields.toStdString();
    simai::SimaiDocument none;
    none.extraProperties.clear();
    EXPECT_EQ(runtime::chartClockCount(none), 0);

    // A positive whole BPM wins over the notes. With 0 or a word the first BPM in the notes is
    // used, and 120 stands in when they have none.
    const struct {
        QString fields;
        QString notes;
        double bpm;
    } bpmCases[] = {
        { u"&wholebpm=150\n"_s, u"(180){4}1,E"_s, 150.0 },
        { u"&WholeBPM=140\n"_s, u"(180){4}1,E"_s, 140.0 },
        { u"&wholebpm=0\n"_s, u"(180){4}1,E"_s, 180.0 },
        { u"&wholebpm=fast\n"_s, u"{4}1,E"_s, 120.0 },
        { QString(), u"{4}1,E"_s, 120.0 },
    };
    for (const auto& c : bpmCases)
        EXPECT_DOUBLE_EQ(runtime::chartIntroBpm(document(c.fields), c.notes), c.bpm) << c.fields.toStdString();

    // The task takes both from its chart.
    VideoExportSnapshot s = snapshotOf(u"&CLOCK_COUNT=3\n&WholeBpm=95\n&inote_2=(180){4}1,E\n"_s, 2);
    const VideoExportTask task = build(s);
    EXPECT_EQ(task.clockCount, 3);
    EXPECT_DOUBLE_EQ(task.bpm, 95.0);
}

TEST(TaskFromSnapshotTest, CancellationFromAnotherThreadLeavesTheOutputAlone)
{
    // The flag is set and the thread joined before a build starts, so the result does not depend
    // on timing. The build has no flag parameter and must find it through the scope around the
    // call.
    const std::shared_ptr<task::CancelFlag> flag = task::makeCancelFlag();
    std::thread canceller([flag] { flag->store(true); });
    canceller.join();
    VideoExportTask kept;
    kept.chartTitle = u"kept"_s;
    VideoExportTask output = kept;
    // One offset shifts the notes and the other leaves them in place, so cancellation must be
    // noticed with and without a shift.
    for (const QString& first : { u"0.25"_s, u"0"_s }) {
        task::CancellationScope scope(flag);
        EXPECT_THROW(buildTaskFromSnapshot(snapshotOf(kChart.arg(first), 5), &output, nullptr), task::Cancelled)
            << first.toStdString();
        EXPECT_EQ(output, kept);
    }
}

TEST(TaskFromSnapshotTest, EveryCommunityDifficultyBuilds)
{
    VORLANE_REQUIRE_CHARTS();
    QElapsedTimer timer;
    timer.start();
    int built = 0;
    int analysed = 0;
    for (const QString& folder : test::communityChartFolders()) {
        const QString path = folder + u"/maidata.txt"_s;
        const QString text = QString::fromUtf8(test::readFileBytes(path));
        const simai::SimaiDocument document = simai::SimaiDocument::parse(text);
        bool firstOk = true;
        // The same field reader predicts the outcome: where it rejects &first, the build must
        // refuse, and such a difficulty is not counted as built.
        const double first = simai::firstFieldSeconds(document.first, &firstOk);
        for (int index : document.difficultyIndexes()) {
            SCOPED_TRACE((QDir(folder).dirName() + u" "_s + QString::number(index)).toStdString());
            VideoExportSnapshot s = snapshotOf(text, index);
            s.originalChartPath = path;
            VideoExportTask task;
            QString error;
            if (!firstOk) {
                EXPECT_FALSE(buildTaskFromSnapshot(s, &task, &error));
                continue;
            }
            ASSERT_TRUE(buildTaskFromSnapshot(s, &task, &error)) << error.toStdString();
            const QList<TimelineNoteMarker> raw = parsedNotes(text, index);
            ASSERT_EQ(task.notes.size(), raw.size());
            for (qsizetype i = 0; i < raw.size(); ++i)
                ASSERT_DOUBLE_EQ(task.notes[i].time, raw[i].time + first);
            EXPECT_EQ(task.mediaPath, resolveExportBackgroundMedia(path, QString(), true));
            EXPECT_TRUE(task.difficultyLabel.startsWith(simai::difficultyShortName(index)));
            if (raw.isEmpty()) {
                EXPECT_EQ(task.analysis, AnalysisOverlayData {});
            }
            analysed += task.analysis.padPresses.isEmpty() ? 0 : 1;
            ++built;
        }
    }
    // At least 30 builds are needed, so a chart set that is nearly empty or mostly refused cannot
    // pass. Of 30 built, 16 or more must have pad presses, because 30 / 2 is 15 and the comparison
    // is strict.
    EXPECT_GT(built, 29);
    EXPECT_GT(analysed, built / 2) << "the simulated player's presses reach the task";
    RecordProperty("elapsed_ms", int(timer.elapsed()));
}

// The task runs the analysis, which walked every tick of a slide lasting far
// past its chart (days of it for these): such a chart's task is built, with
// its analysis markers, at once.
TEST(TaskFromSnapshotTest, SlidesLastingFarPastTheChartBuildAtOnce)
{
    // At 120 BPM a quarter lasts 0.5 seconds, so the last of these slides runs for about 39
    // billion seconds while the chart itself ends within a few beats.
    for (const QString& slides : { u"1-5[1#1E12]"_s, u"5-1[124#1E61]"_s, u"4p8[4:77777777771]"_s }) {
        const QString text = u"&title=Far\n&inote_5=(120){4}1,"_s + slides + u",3,E\n"_s;
        QElapsedTimer timer;
        timer.start();
        const VideoExportTask task = build(snapshotOf(text, 5));
        // The one judge record shows that the slide was still analysed, so the speed was not
        // gained by dropping it.
        EXPECT_EQ(task.analysis.slideJudgeRecords.size(), 1) << slides.toStdString();
        EXPECT_LT(timer.elapsed(), test::loadScaledMs(5000)) << slides.toStdString();
    }
}
