// Export jobs of the open chart in a real editor session: the export page's
// starting task, the snapshot checks, a single export and a GIF of a range run
// through real worker processes (this test executable, ScriptedWorker.cpp),
// and the GIF reaches the real clipboard through the real clipboard service.

#include "../media/host/MediaHostFixture.h"
#include "../playback/coordinator/RecordingPorts.h"

#include "app/runtime/export/VideoExportHost.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/ui/assets/AssetPaths.h"
#include "app/ui/export/AnimatedImageClipboardService.h"
#include "app/ui/tools/VideoExportPreferences.h"
#include "core/chart/parser/document/SimaiDocument.h"
#include "export/video_export/ExportFolderCheck.h"
#include "export/video_export/VideoExportSnapshot.h"
#include "export/video_export/VideoExportTask.h"
#include "support/QStringPrinting.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>

#include <cerrno>
#include <limits>
#include <list>
#include <optional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::test::media;
using video_export::VideoExportSnapshot;
using video_export::VideoExportTask;
using vorlane::runtime::VideoExportHost;

namespace {

// Wraps one event as a step that carries the event as text. The compact form has no line breaks,
// so the event stays on a single line.
QJsonObject out(const QJsonObject& event)
{
    return { { u"out"_s, QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)) } };
}

// A worker that starts, accepts the job and finishes it; `extra` steps come before the end.
QJsonArray succeedingWorker(const QJsonArray& extra = {})
{
    // The job id is a placeholder in the script, because each start makes a new id that a script
    // written beforehand cannot know.
    QJsonArray steps { out({ { u"event"_s, u"worker_ready"_s }, { u"protocol"_s, 1 } }),
        out({ { u"event"_s, u"accepted"_s }, { u"job_id"_s, u"{job_id}"_s } }) };
    for (const QJsonValue& value : extra)
        steps.append(value);
    // Comes last, after the extra steps, so a file that a step copies to the output is there
    // before success is reported.
    steps.append(out({ { u"event"_s, u"finished"_s }, { u"job_id"_s, u"{job_id}"_s }, { u"success"_s, true } }));
    return steps;
}

// The notes argument fills level 5, with 4 and 6 around it, so tests can ask for 2 or 8 as
// difficulties the chart lacks. At 120 BPM with {4} each comma is 0.5 s, which puts the eight
// default notes at 0.0 to 3.5 s.
QString threeDifficulties(const QString& title = u"Song"_s, const QString& masterNotes = u"(120){4}1,2,3,4,5,6,7,8,"_s)
{
    // Both values go through one arg() call, which fills the markers in a single pass; a percent
    // sign and digit inside the title would not be replaced again.
    return u"&title=%1\n&artist=Band\n&first=0\n&lv_4=11\n&inote_4=(120){4}1,2,3,4,\nE\n"
           "&lv_5=13+\n&des_5=Mapper\n&inote_5=%2\nE\n&lv_6=14\n&inote_6=(120){4}1,1,1,\nE\n"_s
        .arg(title, masterNotes);
}

// Adds to the media fixture a private skin folder, log paths, a 4 s track, a jacket and an open
// chart with three difficulties. A test writes a worker script, starts an export, waits for its
// end and then reads from the record folder what the worker was given.
class ExportJobTest : public MediaHostFixture {
protected:
    void SetUp() override
    {
        // Has to run first: the temporary folder and the chart folder used below come from the
        // base fixture.
        MediaHostFixture::SetUp();
        // A skin folder of our own, so that the snapshot names one.
        assets = dir.filePath(u"assets"_s);
        // The files hold the word "png" and no image data; they are there so that a skin folder
        // can be found and named.
        for (const char* file : { "tap.png", "hold.png", "star.png" })
            test::writeFileBytes(assets + u"/skin/skinSD/"_s + QLatin1String(file), "png");
        ui::setAssetDirectoryOverride(assets);
        logs = dir.filePath(u"logs"_s);
        env.emplace_back("VORLANE_LOG_DIR", std::nullopt);
        env.emplace_back("VORLANE_EXPORT_LOG_PATH", (logs + u"/"_s).toUtf8());
        env.emplace_back("VORLANE_FATAL_LOG_PATH", (logs + u"/vorlane_fatal.log"_s).toUtf8());
        generateTone(file(u"track.mp3"_s), 4.0);
        QImage jacket(32, 32, QImage::Format_RGB32);
        jacket.fill(Qt::darkCyan);
        ASSERT_TRUE(jacket.save(file(u"bg.jpg"_s)));
        // Opened last, when the track and the jacket already lie beside the chart.
        openChart(threeDifficulties());
    }

    void TearDown() override
    {
        // Withdraws the raw pointer before its owner is destroyed, so no service is left pointing
        // at a dead clipboard service while the session shuts down.
        services.animatedImageClipboard = nullptr;
        // The session goes before the clipboard service, as an export in it may still hold a
        // reservation there.
        session.reset();
        clipboard.reset();
        ui::setAssetDirectoryOverride(QString());
        // Removed from the back, so the latest setting is undone first and a variable set twice
        // ends with the value it had before the test.
        while (!env.empty())
            env.pop_back();
        MediaHostFixture::TearDown();
    }

    // Dereferences the cast unchecked, so it may be called only while a session has its export
    // host in the services.
    VideoExportHost& exportHost() { return *dynamic_cast<VideoExportHost*>(services.exportEngine); }
    runtime::RuntimeContext& context() { return session->runtimeContext(); }

    void script(const QJsonArray& steps)
    {
        // Remembering the folder is also what lets attempts() count; before the first script()
        // call the path is empty and the count is 0.
        record = dir.filePath(u"record"_s);
        const QString path = dir.filePath(u"script.json"_s);
        test::writeFileBytes(path,
            QJsonDocument(QJsonObject { { u"record"_s, record }, { u"attempts"_s, QJsonArray { steps } } }).toJson());
        // The worker is another process and gets its script through the environment, so this has
        // to be set before the export starts.
        env.emplace_back("VORLANE_TEST_WORKER_SCRIPT", path.toUtf8());
    }
    int attempts() const
    {
        // Counts upward from attempt-1 and stops at the first folder that is absent: with
        // attempt-1 and attempt-2 present the result is 2.
        int n = 0;
        while (!record.isEmpty() && QDir(record).exists(u"attempt-%1"_s.arg(n + 1)))
            ++n;
        return n;
    }
    // The start payload's snapshot as the worker read it, and the same read back as a record.
    QJsonObject recordedSnapshotJson(int attempt = 1) const
    {
        // The start message is one JSON object. If nothing parseable was recorded, the result is
        // an empty object, and the checks on its fields fail instead of the helper.
        const QByteArray line = test::readFileBytes(record + u"/attempt-%1/stdin"_s.arg(attempt));
        return QJsonDocument::fromJson(line).object().value(u"snapshot"_s).toObject();
    }
    VideoExportSnapshot recordedSnapshot(int attempt = 1) const
    {
        VideoExportSnapshot s;
        QString error;
        // A function that returns a value cannot use ASSERT, so a bad snapshot marks the test as
        // failed and the partly filled record is still returned.
        EXPECT_TRUE(video_export::exportSnapshotFromJson(recordedSnapshotJson(attempt), &s, &error))
            << error.toStdString();
        return s;
    }
    bool waitForRunEnd(int timeoutMs = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        // The job may be reported as over while the worker process or its progress token is still
        // there, so the loop waits for all three. qWait keeps the event loop running, which the
        // process signals need.
        while ((services.jobProgress.active() || context().exportWorker.workerProcess || context().exportWorker.progressToken)
            && timer.elapsed() < timeoutMs)
            QTest::qWait(10);
        return !services.jobProgress.active();
    }
    // Not part of SetUp, so tests can also cover an editor without a clipboard service. The
    // services get a raw pointer, and ownership stays with the fixture.
    void publishClipboard()
    {
        clipboard = std::make_unique<ui::AnimatedImageClipboardService>();
        services.animatedImageClipboard = clipboard.get();
    }

    QString assets;
    QString logs;
    QString record;
    // A list keeps its elements in place, so scoped settings can be added during a test without
    // moving earlier ones.
    std::list<test::ScopedEnv> env;
    std::unique_ptr<ui::AnimatedImageClipboardService> clipboard;
};

// Anchored at both ends: the id must be lower-case, hyphenated and without braces.
const QRegularExpression kUuid(u"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"_s);

} // namespace

TEST_F(ExportJobTest, TheStartingTaskHoldsTheChartItsLookAndItsCard)
{
    runtime::RuntimeContext& c = context();
    c.brightnessOuter = 0.35;
    // The export and preview flags are set to opposite values, so the check on the task's HUD flag
    // shows which of them was used.
    c.showObjectStatsExport = true;
    c.showObjectStatsPreview = false;
    // Given in milliseconds here and expected in seconds in the task: 175 becomes 0.175.
    c.overlay.tapOnSlideThresholdMs = 175;
    c.audioSettings.tap_volume = 0.45;
    services.previewAppearance.centerDisplay = 2;

    const VideoExportTask task = exportHost().buildExportTask(0); // the current difficulty: Master
    EXPECT_EQ(task.outputPath, u"Song_MAS.mp4"_s);
    EXPECT_EQ(task.difficultyLabel, u"MAS 13+"_s);
    EXPECT_EQ(task.chartDesigner, u"Mapper"_s);
    EXPECT_EQ(task.chartTitle, u"Song"_s);
    EXPECT_EQ(task.chartArtist, u"Band"_s);
    EXPECT_EQ(task.chartPath, chart);
    EXPECT_EQ(task.trackPath, file(u"track.mp3"_s));
    EXPECT_EQ(task.mediaPath, file(u"bg.jpg"_s));
    EXPECT_EQ(task.skinDirectory, assets + u"/skin/skinSD"_s);
    EXPECT_EQ(task.notes.size(), 8);
    // The last of eight notes at 120 BPM is at 3.5 s: 6.5 s is longer than the 4 s track.
    EXPECT_NEAR(task.durationSeconds, 6.5, 1e-9);
    EXPECT_TRUE(task.intro.enabled);
    EXPECT_EQ(task.intro.title, u"Song"_s);
    EXPECT_EQ(task.intro.jacketPath, file(u"bg.jpg"_s));
    // The session's look, not the task defaults.
    EXPECT_DOUBLE_EQ(task.backgroundBrightnessOuter, 0.35);
    EXPECT_TRUE(task.showObjectStatsHud);
    EXPECT_DOUBLE_EQ(task.staticTapOnSlideThresholdSeconds, 0.175);
    EXPECT_DOUBLE_EQ(task.audioSettings.tap_volume, 0.45);
    EXPECT_EQ(task.centerDisplayMode, 2);
    // A lower bound is enough, as the encoded track need not last exactly 4 s.
    EXPECT_GT(context().trackDurationSeconds, 3.9);

    // The prepared difficulty is reused as long as its notes are current.
    EXPECT_TRUE(exportHost().hasCurrentAnalysedChart(5));
    EXPECT_EQ(exportHost().buildExportTask(5).notes, task.notes);

    // A difficulty the chart lacks still gives a task.
    const VideoExportTask absent = exportHost().buildExportTask(2);
    EXPECT_EQ(absent.outputPath, u"Song_chart.mp4"_s);
    EXPECT_TRUE(absent.difficultyLabel.isEmpty());
    EXPECT_TRUE(absent.notes.isEmpty());
}

TEST_F(ExportJobTest, TheDefaultNameIsMadeOfASafeTitleAndTheShortName)
{
    // In "a:b?" the colon and the question mark each turn into an underscore, and the separator
    // before MAS adds another, which gives "a_b__MAS". Titles of dots, blanks or emoji alone leave
    // nothing usable, so "out" takes their place.
    const struct {
        QString title;
        QString name;
    } cases[] = {
        { u"a:b?"_s, u"a_b__MAS.mp4"_s },
        { u"..."_s, u"out_MAS.mp4"_s },
        { u"   "_s, u"out_MAS.mp4"_s },
        { u"\U0001F600\U0001F3B5"_s, u"out_MAS.mp4"_s },
    };
    for (const auto& c : cases) {
        openChart(threeDifficulties(c.title));
        EXPECT_EQ(exportHost().buildExportTask(5).outputPath, c.name) << c.title.toStdString();
    }
}

TEST_F(ExportJobTest, TheLengthCoversTheTrackAndThreeSecondsAfterTheLastNote)
{
    // 25 whole notes at 60 BPM: the last note at 100 s.
    const QString late = u"(60){1}"_s + QString(25, u',') + u"1,"_s;
    // At 60 BPM with {1} a comma lasts 4 s, so 25 commas put the note at 100 s and the end at 103
    // s. That beats a 90 s track but not a 200 s one, and without notes the track alone decides.
    const struct {
        QString notes;
        double track;
        double duration;
    } cases[] = {
        { late, 90.0, 103.0 },
        { late, 200.0, 200.0 },
        { QString(), 90.0, 90.0 },
    };
    for (const auto& c : cases) {
        openChart(threeDifficulties(u"Song"_s, c.notes));
        context().trackDurationSeconds = c.track; // the cached length the export takes
        EXPECT_NEAR(exportHost().buildExportTask(5).durationSeconds, c.duration, 1e-6)
            << c.track << " s track, " << c.notes.size() << " note characters";
    }
}

TEST_F(ExportJobTest, ASnapshotIsRefusedInOrderAndTheOutputStaysUntouched)
{
    // Built while the skin folder is still found; the loop then changes the conditions for the
    // snapshot alone.
    const VideoExportTask task = exportHost().buildExportTask(5);
    // The cases pile up faults to fix the order of the checks. The first lacks an output, a valid
    // difficulty and skins, yet reports the output; the next two lack a difficulty and skins and
    // report the difficulty; the last lacks just the skins.
    const struct {
        const char* what;
        int difficulty;
        bool withOutput;
        bool skins;
        QString error;
    } cases[] = {
        { "no output", 8, false, false, u"export snapshot output is null"_s },
        { "difficulty 8", 8, true, false, u"No active difficulty is selected."_s },
        { "a difficulty the chart lacks", 2, true, false, u"No active difficulty is selected."_s },
        { "no skin", 5, true, false, u"Preview skin assets were not found."_s },
    };
    for (const auto& c : cases) {
        ui::setAssetDirectoryOverride(c.skins ? assets : dir.filePath(u"no-assets"_s));
        VideoExportSnapshot output;
        output.jobId = u"untouched"_s;
        QString error;
        EXPECT_FALSE(exportHost().buildExportSnapshot(task, c.withOutput ? &output : nullptr, &error, c.difficulty))
            << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        // The expected value has nothing set but the job id, so one field written before the
        // refusal is enough to fail.
        EXPECT_EQ(output, [] {
            VideoExportSnapshot s;
            s.jobId = u"untouched"_s;
            return s;
        }()) << c.what;
    }
}

// A track name taken by what is no audio file to read stops the page's start
// with the reason instead of sending the worker a chart without sound.
TEST_F(ExportJobTest, ATrackThatCannotBeReadIsRefusedWithItsReason)
{
    // A pipe takes the track's name. Opening a pipe for reading can block until a writer appears,
    // so the refusal must not depend on reading from it.
    ASSERT_TRUE(QFile::remove(file(u"track.mp3"_s)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file(u"track.mp3"_s)).constData(), 0600), 0);
    // The script would succeed if it were run, so a count of 0 attempts means that the start was
    // refused and not that a worker broke down.
    script(succeedingWorker());
    const VideoExportTask task = exportHost().buildExportTask(5);
    VideoExportSnapshot snapshot;
    QString error;
    EXPECT_FALSE(exportHost().buildExportSnapshot(task, &snapshot, &error, 5));
    EXPECT_EQ(error, u"The track track.mp3 cannot be read: it is a named pipe (FIFO), not an audio file."_s);
    error.clear();
    // Starting must give the same reason as building the snapshot, and must do so before a worker
    // is launched.
    EXPECT_FALSE(exportHost().startExport(task, 5, &error));
    EXPECT_EQ(error, u"The track track.mp3 cannot be read: it is a named pipe (FIFO), not an audio file."_s);
    EXPECT_EQ(attempts(), 0);
}

// The page's start says at once when the output or the temporary folder takes
// no file, with the file system's reason, and no worker starts to render.
TEST_F(ExportJobTest, AFolderThatTakesNoFileStopsTheStartBeforeAnyWorker)
{
    // Cleaned so that it can match the probed folder, which is compared as plain text.
    const QString temporary = QDir::cleanPath(QDir::tempPath());
    const struct {
        const char* what;
        QString refusingFolder;
        int systemError;
        QString error;
    } cases[] = {
        { "read-only output folder", folder, EROFS,
            u"Could not create files in the output folder (%1).\nRead-only file system"_s.arg(
                QDir::toNativeSeparators(folder)) },
        { "full temporary folder", temporary, ENOSPC,
            u"Could not create files in the system temp folder (%1).\nNo space left on device"_s.arg(
                QDir::toNativeSeparators(temporary)) },
    };
    // Again a script that would work, so an export that got through would leave a record behind.
    script(succeedingWorker());
    const VideoExportTask task = exportHost().buildExportTask(5);
    for (const auto& c : cases) {
        // The replaced probe gives the chosen error number for one folder and 0, meaning writable,
        // for the rest. This imitates a read-only or full disk without needing one.
        video_export::setFolderWriteProbe(
            [&c](const QString& probed) { return probed == c.refusingFolder ? c.systemError : 0; });
        QString error;
        EXPECT_FALSE(exportHost().startExport(task, 5, &error)) << c.what;
        // Reset before the checks, so the probe, which refers to this loop's case, does not reach
        // the next start.
        video_export::setFolderWriteProbe({});
        EXPECT_EQ(error, c.error) << c.what;
        // A refused start must not leave a job showing as active, or later exports would be turned
        // away as busy.
        EXPECT_FALSE(services.jobProgress.active()) << c.what;
    }
    EXPECT_EQ(attempts(), 0);
    EXPECT_FALSE(QFileInfo::exists(file(u"Song_MAS.mp4"_s)));
}

TEST_F(ExportJobTest, ANeverSavedChartExportsIntoTheWorkingFolderWithTheStoredHudFonts)
{
    const QString font = dir.filePath(u"fonts/Hud.ttf"_s);
    test::writeFileBytes(font, "a font");
    // Stores a font for slot 3 alone, starting from empty preferences; the checks below expect it
    // at index 3 and nothing at index 0.
    ASSERT_TRUE(app_preferences::writeVideoExportSection(app_preferences::withHudFontPath({}, 3, font)));
    // The empty path marks the chart as not saved, so the snapshot has no project folder and the
    // output name is resolved against the current working folder.
    ASSERT_TRUE(services.workspace.loadDocument(threeDifficulties(), QString(), 5, ChartDocumentOrigin::LocalFile).applied);
    VideoExportSnapshot s;
    QString error;
    ASSERT_TRUE(exportHost().buildExportSnapshot(exportHost().buildExportTask(5), &s, &error, 5))
        << error.toStdString();
    EXPECT_TRUE(s.originalChartPath.isEmpty());
    EXPECT_TRUE(s.projectDir.isEmpty());
    EXPECT_EQ(s.outputPath, QDir::current().filePath(u"Song_MAS.mp4"_s));
    EXPECT_EQ(s.hudFonts.at(3), font);
    EXPECT_TRUE(s.hudFonts.at(0).isEmpty());
}

TEST_F(ExportJobTest, TheStartButtonExportsTheOpenChartWithItsUnsavedEdits)
{
    // An unsaved edit of the Master notes, and a file already in the output's place.
    ASSERT_TRUE(services.workspace.setSelectedChartText(u"(120){4}1,2,3,4,5,6,7,8,1h[4:1],"_s).applied);
    // Proves that the open text differs from the file on disk; otherwise the worker's text could
    // have come from either.
    ASSERT_NE(services.workspace.document().toText().toUtf8(), test::readFileBytes(chart));
    // Occupies the default output name, so the export has to move on to "Song_MAS(1).mp4" and
    // leave these bytes as they are.
    test::writeFileBytes(file(u"Song_MAS.mp4"_s), "an earlier export");
    VideoExportTask task = exportHost().buildExportTask(0);
    task.backgroundBrightnessOuter = 0.77;
    task.audioSettings.tap_volume = 0.9; // the session's levels win
    task.fullRangeExport = false; // so the card is off
    task.intro.enabled = true;
    task.outputWidth = 1280;
    task.outputHeight = 720;
    // Set after the task was built and different from the task's 0.9, so the 0.15 found in the
    // snapshot shows that the session's level was read at the start.
    context().audioSettings.tap_volume = 0.15;
    // JSON has no NaN, so a value that is not finite must be replaced before the snapshot is
    // written; 0.0 is expected.
    context().timingOffsets.audioOffsetSeconds = std::numeric_limits<double>::quiet_NaN();

    script(succeedingWorker());
    QString error;
    // Difficulty 0 means the current one, so the snapshot must carry the resolved number 5 and not
    // 0.
    ASSERT_TRUE(exportHost().startExport(task, 0, &error)) << error.toStdString();
    // The editor preview shows, and keeps, what is exported.
    EXPECT_DOUBLE_EQ(context().brightnessOuter, 0.77);
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_EQ(attempts(), 1);

    // The raw JSON is read for the schema, id and creation time, where the written form itself
    // matters; the other fields are checked on the parsed record.
    const QJsonObject json = recordedSnapshotJson();
    EXPECT_EQ(json.value(u"schema"_s).toString(), u"vorlane_export_snapshot_v2"_s);
    EXPECT_TRUE(kUuid.match(json.value(u"job_id"_s).toString()).hasMatch()) << json.value(u"job_id"_s).toString().toStdString();
    EXPECT_TRUE(QDateTime::fromString(json.value(u"created_at_utc"_s).toString(), Qt::ISODate).isValid());
    const VideoExportSnapshot s = recordedSnapshot();
    EXPECT_EQ(s.textUtf8, services.workspace.document().toText());
    EXPECT_TRUE(s.textUtf8.contains(u"1h[4:1]"_s));
    EXPECT_EQ(s.difficultyId, 5);
    EXPECT_EQ(s.difficultyName, u"MAS"_s);
    EXPECT_EQ(s.originalChartPath, chart);
    EXPECT_EQ(s.projectDir, folder);
    EXPECT_EQ(s.trackPath, file(u"track.mp3"_s));
    EXPECT_EQ(s.backgroundMediaPath, file(u"bg.jpg"_s));
    EXPECT_EQ(s.skinDir, assets + u"/skin/skinSD"_s);
    EXPECT_EQ(s.outputPath, file(u"Song_MAS(1).mp4"_s));
    EXPECT_EQ(s.outputMode, video_export::OutputMp4);
    EXPECT_EQ(s.outputWidth, 1280);
    EXPECT_EQ(s.outputHeight, 720);
    EXPECT_DOUBLE_EQ(s.backgroundBrightnessOuter, 0.77);
    EXPECT_DOUBLE_EQ(s.audio.tap_volume, 0.15);
    EXPECT_EQ(s.timing.audioOffsetSeconds, 0.0);
    EXPECT_FALSE(s.fullRangeExport);
    EXPECT_FALSE(s.intro.enabled);
    EXPECT_EQ(test::readFileBytes(file(u"Song_MAS.mp4"_s)), "an earlier export");

    // With the full range the chart's card goes out, with the page's choices on it.
    task.fullRangeExport = true;
    task.intro.cardShadow = true;
    task.intro.title = u"typed on the page"_s;
    ASSERT_TRUE(exportHost().startExport(task, 5, &error)) << error.toStdString();
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_EQ(attempts(), 2);
    const VideoExportSnapshot full = recordedSnapshot(2);
    EXPECT_TRUE(full.intro.enabled);
    EXPECT_TRUE(full.intro.cardShadow);
    EXPECT_EQ(full.intro.title, u"Song"_s);
    EXPECT_EQ(full.intro.level, u"13+"_s);
    EXPECT_EQ(full.intro.jacketPath, file(u"bg.jpg"_s));
    // A second start from the same task must get a fresh id, so that messages of one run cannot be
    // taken for those of another.
    EXPECT_NE(full.jobId, s.jobId);
}

TEST_F(ExportJobTest, ABusyStartChangesNothing)
{
    VideoExportTask task = exportHost().buildExportTask(5);
    task.backgroundBrightnessOuter = 0.77;
    const double before = context().brightnessOuter;
    script(succeedingWorker());
    // Another job holds the progress service, which is what makes the export count as busy.
    services.jobProgress.begin(LocalizedText(u"Other"_s), LocalizedText(u"Working"_s), false);
    QString error;
    EXPECT_FALSE(exportHost().startExport(task, 5, &error));
    EXPECT_EQ(error, u"Please wait for the current task to finish."_s);
    // An accepted start copies the task's brightness into the session, so an unchanged value shows
    // that the refusal came before that step.
    EXPECT_DOUBLE_EQ(context().brightnessOuter, before);
    // Gives a start that was merely queued time to appear; without the wait the count of 0 would
    // prove little.
    QTest::qWait(50);
    EXPECT_EQ(attempts(), 0);
}

TEST_F(ExportJobTest, AGifOfTheRangeEndsOnTheClipboard)
{
    publishClipboard();
    const QString gif = dir.filePath(u"made.gif"_s);
    // A real half-second animation of 12 frames, so the bytes handed to the clipboard are a valid
    // GIF.
    generateMedia({ u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=size=48x27:rate=24:duration=0.5"_s, gif });
    // Preview and export flags are opposite here: a GIF of a range takes the preview's choices,
    // while the starting task for a video takes the export's.
    context().showObjectStatsPreview = true;
    context().showObjectStatsExport = false;
    context().showChartInfoPreview = true;
    context().showChartInfoExport = false;
    const double brightness = context().brightnessOuter;
    // The extra step copies the made GIF to the output path, so the finished job finds its file
    // when it hands it to the clipboard.
    script(succeedingWorker({ QJsonObject { { u"copy_to_output"_s, gif } } }));
    QSignalSpy finished(&services.jobProgress, &JobProgressService::finished);

    exportHost().exportSelectionGif(5, 5.0, 6.5);
    EXPECT_EQ(services.jobProgress.title(), u"Export GIF"_s);
    ASSERT_TRUE(waitForRunEnd());
    // Exactly one end is allowed; a second signal would mean that both the worker's end and the
    // copy step closed the job.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().at(1).toString(), u"GIF generated and copied to the clipboard."_s);
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0).second.toStdString();

    const VideoExportSnapshot s = recordedSnapshot();
    EXPECT_EQ(s.outputMode, video_export::OutputGif);
    EXPECT_EQ(s.outputWidth, 480);
    EXPECT_EQ(s.outputHeight, 270);
    EXPECT_EQ(s.fps, 24);
    EXPECT_DOUBLE_EQ(s.startSeconds, 5.0);
    // The range is given as start and end but stored as start and length: 6.5 - 5.0 = 1.5 s.
    EXPECT_DOUBLE_EQ(s.durationSeconds, 1.5);
    EXPECT_FALSE(s.fullRangeExport);
    EXPECT_FALSE(s.intro.enabled);
    EXPECT_FALSE(s.clockCountEnabled);
    EXPECT_TRUE(s.showObjectStatsHud);
    EXPECT_TRUE(s.showChartInfoHud);
    // The output belongs in the clipboard's cache folder and not beside the chart, as nobody
    // picked a name for it.
    EXPECT_EQ(QFileInfo(s.outputPath).absolutePath(), clipboard->cacheFolder());
    // The preview's settings were only read.
    EXPECT_DOUBLE_EQ(context().brightnessOuter, brightness);

    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->data(u"image/gif"_s), test::readFileBytes(gif));
    // The clipboard offers the image bytes and a file URL, so programs that take either can paste
    // it. The URL is also why the file must still exist after the job has ended.
    EXPECT_EQ(mime->urls(), QList<QUrl> { QUrl::fromLocalFile(s.outputPath) });
    EXPECT_TRUE(QFileInfo::exists(s.outputPath));
}

TEST_F(ExportJobTest, ABadGifRangeABusyOrNoClipboardStartsNothing)
{
    script(succeedingWorker());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One case lacks the service and four have ranges without a usable length, among them NaN and
    // infinity. All are expected to give the same toast.
    const struct {
        const char* what;
        bool clipboard;
        double start;
        double end;
    } cases[] = {
        { "no clipboard", false, 5.0, 6.5 },
        { "an empty range", true, 5.0, 5.0 },
        { "a reversed range", true, 6.5, 5.0 },
        { "no start", true, nan, 6.5 },
        { "an endless range", true, 5.0, inf },
    };
    for (const auto& c : cases) {
        // The first case needs the service to be missing, so it is published when the second case
        // asks for it and then kept.
        if (c.clipboard && !clipboard)
            publishClipboard();
        toasts.clear();
        exportHost().exportSelectionGif(5, c.start, c.end);
        EXPECT_EQ(toasts, (QList<QPair<QString, QString>> { { u"error"_s, u"The GIF clipboard cache is unavailable."_s } }))
            << c.what;
        EXPECT_FALSE(services.jobProgress.active()) << c.what;
    }
    // The cache still held by a GIF on its way: the clipboard's reason is the toast.
    QString error;
    // Reserving by hand puts the cache in the state it has during a running GIF export, without
    // starting one.
    const QString held = clipboard->reserveGifPath(&error);
    ASSERT_FALSE(held.isEmpty()) << error.toStdString();
    toasts.clear();
    exportHost().exportSelectionGif(5, 5.0, 6.5);
    EXPECT_EQ(toasts, (QList<QPair<QString, QString>> { { u"error"_s, u"Please wait for the current task to finish."_s } }));
    EXPECT_FALSE(services.jobProgress.active());
    // Released so that the refusal tested next comes from the running job and not from a held
    // cache.
    clipboard->releaseGifPath(held);
    QTest::qWait(50);
    EXPECT_EQ(attempts(), 0);

    // A job already running.
    toasts.clear();
    services.jobProgress.begin(LocalizedText(u"Other"_s), LocalizedText(u"Working"_s), false);
    exportHost().exportSelectionGif(5, 5.0, 6.5);
    // The text is the same as for a held cache, but a running job gives an information toast where
    // the cache gave an error.
    EXPECT_EQ(toasts, (QList<QPair<QString, QString>> { { u"information"_s, u"Please wait for the current task to finish."_s } }));
}

TEST_F(ExportJobTest, AGifThatCannotBeBuiltGivesItsReservationBack)
{
    publishClipboard();
    // Taking the skins away makes the snapshot fail after the cache path was reserved, which is
    // the moment where a reservation could be left behind.
    ui::setAssetDirectoryOverride(dir.filePath(u"no-assets"_s));
    script(succeedingWorker());
    exportHost().exportSelectionGif(5, 5.0, 6.5);
    EXPECT_EQ(toasts,
        (QList<QPair<QString, QString>> { { u"error"_s, u"GIF export failed: Preview skin assets were not found."_s } }));
    EXPECT_FALSE(services.jobProgress.active());
    EXPECT_EQ(attempts(), 0);
    EXPECT_TRUE(QDir(clipboard->cacheFolder()).entryList(QDir::Files).isEmpty());
    QString error;
    // A second reservation succeeds only if the failed export gave its own back; the test before
    // shows that a held one is refused.
    EXPECT_FALSE(clipboard->reserveGifPath(&error).isEmpty()) << error.toStdString();
}

TEST_F(ExportJobTest, TheEditorsExportGifRowExportsTheSelectedNotes)
{
    publishClipboard();
    script(succeedingWorker());
    // The timeline lays the chart out, so that the selection finds its notes.
    session->attachTimelineBridge(new FakeTimelineBridge(session.get()));
    // The selection can be turned into seconds only once the chart is parsed, so the test waits
    // for it before refreshing the timeline.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->playbackCoordinator()->hasCurrentChart(); }, 10000));
    session->refreshTimelineFromChart();
    const QString text = services.workspace.document().difficulty(5)->chart;
    // In "(120){4}1,2,3,4,5," the text "3," starts at offset 12 and "5," at 16, so the selection
    // runs from 12 to 17. With 0.5 s per comma it covers the notes from 1.0 to 2.0 s.
    const int start = int(text.indexOf(u"3,"_s)); // the notes at 1.0 s ...
    const int end = int(text.indexOf(u"5,"_s)) + 1; // ... to 2.0 s
    double first = 0.0;
    double last = 0.0;
    ASSERT_TRUE(session->playbackCoordinator()->selectionToSeconds(start, end, &first, &last));
    ASSERT_GT(last, first);
    // Bounds instead of exact values: the range may reach past the notes but must contain them.
    EXPECT_LE(first, 1.0);
    EXPECT_GE(last, 2.0);
    // The editor's "Export GIF" row asks through the sync controller.
    const qulonglong revision = services.workspace.state().revision;
    // The editor has to be marked ready for this difficulty and revision before the request, which
    // names the same two.
    services.editorSync.setEditorReadiness(5, revision, true);
    ASSERT_TRUE(services.editorSync.requestSelectionRangeExport(5, revision, start, end, true));
    // Waits for the worker's record first, because waitForRunEnd() returns at once when no job has
    // begun yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return attempts() == 1; }, 10000));
    ASSERT_TRUE(waitForRunEnd());
    const VideoExportSnapshot s = recordedSnapshot();
    // Compared with the seconds computed above, so the editor's row and the coordinator must turn
    // the selection into the same range.
    EXPECT_DOUBLE_EQ(s.startSeconds, first);
    EXPECT_DOUBLE_EQ(s.durationSeconds, last - first);
    EXPECT_EQ(s.outputMode, video_export::OutputGif);
}
