/*
 * Checks the way from the export page's task to the snapshot a worker reads. The main test fills a
 * snapshot from a task, writes it to JSON, reads it into a fresh snapshot, rebuilds a task and
 * compares that with the first. The other tests take single steps of the fill: cleaning audio and
 * timing values, choosing the intro card, stamping the job and working out the duration.
 */
#include "app/runtime/export/ExportSnapshotFill.h"

#include "core/chart/parser/TimelineNoteMarker.h"
#include "export/video_export/TaskFromSnapshot.h"
#include "export/video_export/VideoExportSnapshot.h"
#include "export/video_export/VideoExportTask.h"

#include <QDateTime>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>

using namespace vorlane;
using namespace vorlane::runtime;
using video_export::VideoExportSnapshot;
using video_export::VideoExportTask;

namespace {

// Every value the fill copies, away from its default.
VideoExportTask unusualTask()
{
    // A field left at its default would compare equal even if the fill skipped it, because the
    // rebuilt task starts from the same default. A newly copied field therefore needs a line here
    // with some other value.
    VideoExportTask t;
    // Neighbouring numbers differ, here 0.81 and 0.33, so that a swap of the two shows up in the
    // comparison.
    t.backgroundBrightnessOuter = 0.81;
    t.backgroundBrightnessInner = 0.33;
    t.layoutSquareScale = 0.75;
    t.fireworkBrightness = 0.8;
    t.fireworkStyle = 1;
    t.smoothBrightness = true;
    t.outlineVariant = 3;
    t.backgroundScaleMode = 2;
    t.tapFlowSpeed = 8.25;
    t.touchFlowSpeed = 3.5;
    t.slideEarlierSecondAndTextOnTop = false;
    t.tapJudgeTextDistance = 2;
    t.judgeEffectStyle = 1;
    t.renderMode = 2;
    t.showSlideTracks = false;
    t.showJudgeMarkers = true;
    t.showTouchTrail = true;
    t.showChartReviewSlideJudgeOverlay = false;
    t.showChartReviewTapJudgeOverlay = true;
    t.showChartReviewBreakJudgeOverlay = true;
    t.showChartReviewTouchJudgeOverlay = true;
    t.wifiNeedC = true;
    t.handRadiusPx = 44;
    t.staticTapOnSlideThresholdSeconds = 0.165;
    t.showTimestamp = false;
    t.showObjectStatsHud = true;
    t.showChartInfoHud = true;
    t.clockCountEnabled = false;
    t.centerDisplayMode = 3;
    t.skinWaitMs = 4500;
    t.audioSettings.tap_volume = 0.55;
    t.audioSettings.tap_restore_volume = 0.55;
    t.audioSettings.intro_volume = 0.25;
    t.audioSettings.intro_restore_volume = 0.25;
    t.timingOffsets.audioOffsetSeconds = 0.04;
    t.timingOffsets.judgeOffsetSeconds = -0.02;
    t.startSeconds = 12.5;
    t.durationSeconds = 47.25;
    t.outputWidth = 1920;
    t.outputHeight = 1080;
    t.fps = 120;
    t.audioBitrateKbps = 256;
    t.rateMode = 1;
    t.qualityLevel = 2;
    t.sizeLimitMb = 64;
    t.videoBitrateKbps = 12000;
    t.fullRangeExport = false;
    t.outputMode = video_export::OutputMp4AndWav;
    t.introSoundFile = QStringLiteral("fanfare.wav");
    return t;
}

} // namespace

// What the worker rebuilds from the snapshot's JSON holds every value of the
// page's task: nothing is dropped, swapped or left at a default on the way.
TEST(ExportSnapshotFill, TheWorkerGetsBackEveryValueOfTheTask)
{
    const VideoExportTask task = unusualTask();
    VideoExportSnapshot snapshot;
    // The snapshot carries the chart as text and the worker parses it again. The difficulty has to
    // name a section that is in the text, here 5 for "&inote_5".
    snapshot.textUtf8 = QStringLiteral("&title=Song\n&inote_5=(120){4}1,2,E\n");
    snapshot.difficultyId = 5;
    snapshot.outputPath = QStringLiteral("/tmp/out.mp4");
    fillSnapshotFromTask(task, &snapshot);

    // A fresh snapshot, so that whatever it holds has come through the JSON.
    VideoExportSnapshot read;
    QString error;
    ASSERT_TRUE(video_export::exportSnapshotFromJson(video_export::exportSnapshotToJson(snapshot), &read, &error))
        << error.toStdString();
    VideoExportTask back;
    // Both steps are asserted, since comparing a half-built task would only add misleading
    // failures after the real error text.
    ASSERT_TRUE(video_export::buildTaskFromSnapshot(read, &back, &error)) << error.toStdString();

    // The worker's task holds the parsed chart; compare everything else.
    back.notes = task.notes;
    // Fields copied over like this are left out of the comparison, so a mistake in one of them
    // does not show in this test. Add a field here only if the worker takes it from the chart or
    // from the snapshot's own paths.
    back.analysis = task.analysis;
    back.outputPath = task.outputPath;
    back.chartPath = task.chartPath;
    back.mediaPath = task.mediaPath;
    back.chartTitle = task.chartTitle;
    back.difficultyLabel = task.difficultyLabel;
    back.chartDesigner = task.chartDesigner;
    back.bpm = task.bpm;
    back.clockCount = task.clockCount;
    // These two groups are compared on their own first, because the check of the whole task can
    // only say that something differs, not where.
    EXPECT_EQ(back.audioSettings, task.audioSettings);
    EXPECT_EQ(back.timingOffsets, task.timingOffsets);
    EXPECT_TRUE(back == task);
}

TEST(ExportSnapshotFill, AudioAndTimingAreMadeSafe)
{
    PreviewAudioSettings audio;
    audio.tap_volume = 7.0;
    TimingOffsets timing;
    // JSON has no form for NaN or infinity, so such offsets must be replaced before the snapshot
    // is written. Both become 0.0, while the finite 0.125 passes unchanged.
    timing.audioOffsetSeconds = std::numeric_limits<double>::quiet_NaN();
    timing.displayOffsetSeconds = std::numeric_limits<double>::infinity();
    timing.answerOffsetSeconds = 0.125;
    VideoExportSnapshot snapshot;
    setSnapshotAudioTiming(audio, timing, &snapshot);
    EXPECT_LE(snapshot.audio.tap_volume, 1.0);
    // NaN compares unequal to everything, itself included, so this check also fails if the NaN
    // slips through.
    EXPECT_EQ(snapshot.timing.audioOffsetSeconds, 0.0);
    EXPECT_EQ(snapshot.timing.displayOffsetSeconds, 0.0);
    EXPECT_EQ(snapshot.timing.answerOffsetSeconds, 0.125);
}

TEST(ExportSnapshotFill, TheIntroCardNeedsTheSwitchAndTheFullRange)
{
    IntroTrackInfo chart;
    chart.title = QStringLiteral("Chart title");
    chart.mode = QStringLiteral("Standard");
    chart.jacketPath = QStringLiteral("/charts/bg.jpg");
    struct Case {
        bool enabled;
        bool fullRange;
        bool exported;
    };
    // The card is exported in the first case alone. With the switch on but a partial range, the
    // second case, the card must come back disabled even though the page enabled it.
    for (const Case c : { Case { true, true, true }, Case { true, false, false }, Case { false, true, false },
             Case { false, false, false } }) {
        VideoExportTask task;
        task.intro.enabled = c.enabled;
        task.intro.title = QStringLiteral("Page title");
        task.intro.mode = QStringLiteral("auto");
        task.intro.cardShadow = true;
        task.intro.backgroundMode = QStringLiteral("custom");
        task.fullRangeExport = c.fullRange;
        // In the exported case the page's mode "auto" gives way to the chart's "Standard", and the
        // title is the chart's. In the other cases the page's title and the unresolved "auto"
        // stay.
        const IntroTrackInfo card = snapshotIntroCard(task, chart);
        EXPECT_EQ(card.enabled, c.exported) << c.enabled << c.fullRange;
        // The chart's facts with the page's choices, or the page's card as it is.
        EXPECT_EQ(card.title, c.exported ? chart.title : task.intro.title);
        EXPECT_EQ(card.mode, c.exported ? QStringLiteral("Standard") : QStringLiteral("auto"));
        // The shadow and the background mode are the page's choices and hold in all four cases.
        EXPECT_TRUE(card.cardShadow);
        EXPECT_EQ(card.backgroundMode, QStringLiteral("custom"));
    }
}

TEST(ExportSnapshotFill, EachJobHasItsOwnIdAndAUtcTime)
{
    VideoExportSnapshot a;
    VideoExportSnapshot b;
    stampSnapshotJob(&a);
    stampSnapshotJob(&b);
    // Lower-case hex in groups of 8, 4, 4, 4 and 12 with no braces. QUuid::toString puts braces
    // around the id by default, and that form would fail here.
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    EXPECT_TRUE(uuid.match(a.jobId).hasMatch()) << a.jobId.toStdString();
    EXPECT_NE(a.jobId, b.jobId);
    // The closing Z marks the time as UTC in ISO 8601; local time without an offset would be
    // ambiguous.
    EXPECT_TRUE(a.createdAtUtc.endsWith(QLatin1Char('Z'))) << a.createdAtUtc.toStdString();
    EXPECT_TRUE(QDateTime::fromString(a.createdAtUtc, Qt::ISODate).isValid());
    // No preferences stored: every area takes its default font.
    for (const QString& font : a.hudFonts)
        EXPECT_TRUE(font.isEmpty());
}

TEST(ExportSnapshotFill, TheDurationCoversTheTrackAndThreeSecondsAfterTheLastNote)
{
    // Builds a marker with only its times set. An end of -1.0 stands for a note without one, and
    // the segment times go into the slide part.
    const auto note = [](double time, double end = -1.0, QList<double> segments = {}) {
        TimelineNoteMarker marker;
        marker.time = time;
        marker.endTime = end;
        marker.editSlide().segmentStartTimes = std::move(segments);
        return marker;
    };
    struct Case {
        QList<TimelineNoteMarker> notes;
        double track;
        double duration;
    };
    // The duration is the larger of the track length and the chart end plus three seconds. The
    // last end is 100.0, so 103.0 beats a track of 90.0 but not one of 200.0. The slide segment at
    // 95.5 gives 98.5 although its note starts at 20.0. With no notes the track decides alone, and
    // a negative track length gives 0.0.
    const Case cases[] = {
        { { note(10.0), note(98.0, 100.0) }, 90.0, 103.0 },
        { { note(10.0), note(98.0, 100.0) }, 200.0, 200.0 },
        { {}, 90.0, 90.0 },
        { { note(20.0, -1.0, { 95.5 }) }, 0.0, 98.5 }, // a slide segment after the note's own times
        { { note(-2.0) }, 30.0, 30.0 }, // only negative times: no chart end
        { {}, -4.0, 0.0 },
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(exportDurationFor(exportChartEndSeconds(c.notes), c.track), c.duration)
            << c.notes.size() << " notes, track " << c.track;
    }
}
