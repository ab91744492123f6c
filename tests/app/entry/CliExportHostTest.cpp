// The command line's export over a headless editor session, as the export
// mode runs it: the chart opened from disk, the difficulty, output and range
// resolved, and the export task filled. The export itself is recorded here;
// the real executable's runs are in CliExportProcessTest.cpp.

#include "app/entry/CliVideoExportOptions.h"
#include "app/runtime/Session.h"
#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/export/VideoExportHost.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/assets/AssetPaths.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "export/video_export/ExportFolderCheck.h"
#include "export/video_export/VideoExportTask.h"

#include "support/AudioFixtures.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using vorlane::app::entry::CliVideoExportOptions;
using vorlane::video_export::VideoExportResult;
using vorlane::video_export::VideoExportTask;

namespace {

// Notes every second from 1 s; the last one at `lastSecond`.
QString notesUntil(int lastSecond)
{
    // At 60 BPM in quarter steps a comma lasts one second. The first step is empty, so
    // notesUntil(3) gives "(60){4},1,1,2," and the end mark: three notes, at 1, 2 and 3 s. The
    // note count therefore equals lastSecond.
    QString notes = u"(60){4}"_s;
    for (int second = 0; second < lastSecond; ++second)
        notes += second == 0 ? u","_s : u"1,"_s;
    return notes + u"2,\nE"_s;
}

// A chart with difficulties 2 to 5. The first three hold a single note; difficulty 5 has its own
// designer and the long note list, so its end sets the export's length. `extra` goes in between
// two fields and must bring its own line ends.
QString songChart(const QString& title = u"Song"_s, const QString& extra = QString(), int lastSecond = 60)
{
    return u"&title=%1\n&artist=Someone\n&des=Chart Maker\n%2"
           u"&lv_2=4\n&inote_2=(120)1,\nE\n&lv_3=7\n&inote_3=(120)1,\nE\n&lv_4=10\n&inote_4=(120)1,\nE\n"
           u"&lv_5=13+\n&des_5=Master Maker\n&inote_5=%3\n"_s.arg(title, extra, notesUntil(lastSecond));
}

struct Outcome {
    bool ok = false;
    QString output;
    QString error;
    QString detail;
};

// Runs the command line's export path on a fresh session per test, with a recorder in place of the
// export itself. A test writes the chart and track, adjusts `options`, calls run() and then
// compares the outcome with the tasks recorded.
class CliExportHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // An empty document keeps settings stored by an earlier test out of this one; it is
        // written before the session is made.
        ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
        ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
        folder = QDir::cleanPath(dir.filePath(u"song"_s));
        chart = folder + u"/maidata.txt"_s;
        QDir().mkpath(folder);
        // Must come before host(), which takes the export engine out of `services`.
        session = runtime::makeEditorSession(services);
        // The recorder returns exportAnswer as it stands when the export runs, so a test may
        // change it up to the call of run().
        host().setFullPreviewExport([this](const VideoExportTask& task) {
            tasks.append(task);
            return exportAnswer;
        });
        options.chartPath = folder;
    }

    void TearDown() override
    {
        // The session goes first, while the asset folder it was made with is still in force.
        session.reset();
        ui::setAssetDirectoryOverride(QString());
    }

    // The export engine must be a VideoExportHost: the cast's result is used without a check.
    runtime::VideoExportHost& host() { return *dynamic_cast<runtime::VideoExportHost*>(services.exportEngine); }

    void writeChart(const QString& text) { test::writeFileBytes(chart, text.toUtf8()); }
    void writeTrack(double seconds)
    {
        // A mono 16-bit tone at 8000 samples a second, which keeps even a 50 s track small.
        // Without this call the song has no track.
        test::writeFileBytes(folder + u"/track.wav"_s, test::pcm16WaveBytes(test::sineSamples(440.0, seconds, 8000), 1, 8000));
    }

    Outcome run()
    {
        Outcome outcome;
        // The texts start out filled, so a test that expects an empty one proves that the run
        // cleared it and did not merely leave it alone.
        outcome.output = u"stale"_s;
        outcome.error = u"stale"_s;
        outcome.detail = u"stale"_s;
        outcome.ok = session->runCliExport(options, &outcome.output, &outcome.error, &outcome.detail);
        return outcome;
    }

    // Declared first, so it is set up before the other members and outlives them.
    test::ScopedCatalogue english;
    QTemporaryDir dir;
    QString folder;
    QString chart;
    // Declared before the session, so it is destroyed after it.
    ApplicationServices services;
    std::unique_ptr<Session> session;
    CliVideoExportOptions options;
    QList<VideoExportTask> tasks;
    // A success without an output path, in which case the run reports the path in the task. Tests
    // replace it to script a failure or another file name.
    VideoExportResult exportAnswer { true, u"ok"_s, QString(), QString() };
};

TEST_F(CliExportHostTest, TheSizeIsCheckedBeforeTheChartIsOpened)
{
    // Chart and track are both usable, so the size is the only thing that can stop the runs in the
    // loop.
    writeChart(songChart());
    writeTrack(1.0);
    struct Case {
        int width;
        int height;
        int fps;
        QString error;
    };
    // One case is taller than wide; the others put a zero or negative value in width, height or
    // frame rate in turn.
    for (const Case& c : { Case { 720, 1280, 60, u"output size currently requires width >= height"_s },
             Case { 0, 0, 60, u"output width/height and fps must be positive integers"_s },
             Case { 1280, 720, 0, u"output width/height and fps must be positive integers"_s },
             Case { 1280, -720, 60, u"output width/height and fps must be positive integers"_s } }) {
        options.width = c.width;
        options.height = c.height;
        options.fps = c.fps;
        const Outcome outcome = run();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.detail, QString());
        EXPECT_EQ(outcome.output, QString());
        // The empty chart path shows that the refusal came before the session opened anything.
        EXPECT_EQ(session->runtimeContext().chartFilePath, QString());
    }
    options.width = 1280;
    options.height = 720;
    options.fps = 60;
    // The same session then exports with a good size, so four refusals in a row leave nothing
    // behind that blocks it.
    EXPECT_TRUE(run().ok);
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks.at(0).outputWidth, 1280);
    EXPECT_EQ(tasks.at(0).outputHeight, 720);
}

TEST_F(CliExportHostTest, EachFailureHasItsMessageAndDetail)
{
    // Shorter than the chart, whose last note at 60 s plus 3 s gives the total of 63 in the range
    // cases below.
    writeTrack(50.0);
    // A plain file where a folder is needed. A path below it fails when the folder is created,
    // while the file itself as the output's folder fails at the write check.
    const QString blocker = dir.filePath(u"blocker"_s);
    test::writeFileBytes(blocker, "a file");
    struct Case {
        const char* name;
        QByteArray chartBytes;
        std::function<void(CliVideoExportOptions&)> change;
        QString error;
        QString detail;
    };
    const QByteArray song = songChart().toUtf8();
    // The cases go through the stages in the order of a run: finding the chart, reading it,
    // difficulty, output, range, export. Only the last one reaches the recorder, by changing the
    // answer on the fixture, and that change lasts beyond its case.
    const QList<Case> cases {
        { "no chart file", song, [&](CliVideoExportOptions& o) { o.chartPath = dir.filePath(u"nowhere"_s); },
            u"cannot resolve chart file from input path"_s, dir.filePath(u"nowhere"_s) },
        { "unreadable", QByteArray("\xEF\xBB\xBF&title=\xFF\xFE"), {}, u"failed to read chart file"_s, chart },
        { "unknown token", song, [](CliVideoExportOptions& o) { o.difficulty = u"remaster"_s; },
            u"invalid difficulty token"_s, u"expected one of: ESY/BAS/ADV/EXP/MAS/REM/UTG or 1..7"_s },
        { "difficulty 0", song, [](CliVideoExportOptions& o) { o.difficulty = u"0"_s; }, u"invalid difficulty token"_s,
            u"expected one of: ESY/BAS/ADV/EXP/MAS/REM/UTG or 1..7"_s },
        { "absent difficulty", song, [](CliVideoExportOptions& o) { o.difficulty = u"REM"_s; },
            u"requested difficulty is missing in chart"_s, u"requested=REM available=BAS,ADV,EXP,MAS"_s },
        { "output folder", song, [&](CliVideoExportOptions& o) { o.output = blocker + u"/inside/"_s; },
            u"cannot create output directory"_s, blocker + u"/inside: Not a directory"_s },
        { "a file where the output folder goes", song,
            [&](CliVideoExportOptions& o) { o.output = blocker + u"/x.mp4"_s; },
            u"cannot write to the output directory"_s, blocker + u": Not a directory"_s },
        { "start past the end", song, [](CliVideoExportOptions& o) { o.startSeconds = 100.0; },
            u"content duration is not positive"_s, u"start=100.000 total=63.000"_s },
        { "a start typed far too large", song, [](CliVideoExportOptions& o) { o.startSeconds = 1e300; },
            u"content duration is not positive"_s, u"start=1e+300 total=63.000"_s },
        { "export failed", song,
            [this](CliVideoExportOptions&) { exportAnswer = { false, u"Render frame failed."_s, u"frame=12"_s, QString() }; },
            u"Render frame failed."_s, u"frame=12"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, since the unreadable one replaces the chart's bytes.
        test::writeFileBytes(chart, c.chartBytes);
        // Starting from default options keeps one case's change out of the next.
        options = {};
        options.chartPath = folder;
        if (c.change)
            c.change(options);
        const Outcome outcome = run();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.detail, c.detail);
        EXPECT_EQ(outcome.output, QString());
    }
    EXPECT_EQ(tasks.size(), 1); // only the export that failed by itself ran

    // Null out texts are allowed.
    options = {};
    // A run that fails early has both an error and a detail to report, so it would write through
    // the pointers if they were not checked.
    options.chartPath = dir.filePath(u"nowhere"_s);
    EXPECT_FALSE(session->runCliExport(options, nullptr, nullptr, nullptr));
}

// What the editor refuses to open, the command line refuses in the editor's
// words, named by the chart file: something that is no regular file (found in
// the folder or named itself) and text with NUL bytes. A FIFO is refused
// without waiting for a writer.
TEST_F(CliExportHostTest, AChartTheEditorRefusesIsRefusedInItsWords)
{
    // The track is valid, so a refusal can only come from the chart file.
    writeTrack(5.0);
    const QString notRegular = u"The path names a folder, a pipe or a device, not a regular file."_s;
    const QString device = dir.filePath(u"device.txt"_s);
    // Reading /dev/zero never reaches an end, so a run that opened it as a chart would not finish.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, device));
    struct Case {
        const char* name;
        // Returns whether the set-up worked, so a link or FIFO that could not be made stops the
        // test instead of passing as a refusal.
        std::function<bool()> arrange; // puts the chart file in place
        QString chartPath; // --chart
        QString error;
        QString detail;
    };
    const QByteArray song = songChart().toUtf8();
    const Case cases[] = {
        { "a link to a device in the folder", [&] { return QFile::link(u"/dev/zero"_s, chart); }, folder, notRegular,
            chart },
        { "a link to a device named itself", [] { return true; }, device, notRegular, device },
        { "a FIFO named itself", [&] { return ::mkfifo(QFile::encodeName(chart).constData(), 0600) == 0; }, chart,
            notRegular, chart },
        { "a FIFO in the folder", [&] { return ::mkfifo(QFile::encodeName(chart).constData(), 0600) == 0; }, folder,
            notRegular, chart },
        { "NUL bytes",
            [&] {
                // The text around the NUL byte is a complete, valid chart, which leaves that byte
                // as the sole reason for the refusal.
                test::writeFileBytes(chart, song.left(20) + '\0' + song.mid(20));
                return true;
            },
            folder, u"The file holds binary data, not chart text."_s, chart },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's file must go first: neither a link nor a FIFO can be made under a
        // name that is taken. Removing a link leaves its target alone.
        QFile::remove(chart);
        ASSERT_TRUE(c.arrange());
        options = {};
        options.chartPath = c.chartPath;
        const Outcome outcome = run();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, c.error);
        // Where the option names the folder, the detail still names the chart file found inside
        // it.
        EXPECT_EQ(outcome.detail, c.detail);
        EXPECT_EQ(outcome.output, QString());
    }
    EXPECT_TRUE(tasks.isEmpty());
}

// A folder that takes no file stops the export before anything is rendered,
// with the file system's own reason.
TEST_F(CliExportHostTest, AnOutputOrTemporaryFolderThatTakesNoFileStopsTheExport)
{
    writeChart(songChart());
    writeTrack(5.0);
    // Cleaned so that it compares equal to the folder the probe is given.
    const QString temporary = QDir::cleanPath(QDir::tempPath());
    struct Case {
        const char* name;
        QString refusingFolder;
        // The errno value the probe returns for the refusing folder; its system text ends the
        // expected detail.
        int systemError;
        QString error;
        QString detail;
    };
    const Case cases[] = {
        { "read-only output folder", folder, EROFS, u"cannot write to the output directory"_s,
            folder + u": Read-only file system"_s },
        { "full temporary folder", temporary, ENOSPC, u"cannot write to the temporary directory"_s,
            temporary + u": No space left on device"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList probed;
        // Stands in for the real write test, where 0 means the folder takes files. This gives a
        // read-only or full disk without needing one.
        video_export::setFolderWriteProbe([&](const QString& probedFolder) {
            probed << probedFolder;
            return probedFolder == c.refusingFolder ? c.systemError : 0;
        });
        const Outcome outcome = run();
        // Removed at once, because the probe refers to `probed` and `c`, which end with this pass
        // of the loop, and because the run after the loop must test the real folders.
        video_export::setFolderWriteProbe({});
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.detail, c.detail);
        EXPECT_EQ(outcome.output, QString());
        // Shows that the run did ask about this folder, so the failure is the scripted one.
        EXPECT_TRUE(probed.contains(c.refusingFolder)) << probed.join(u' ').toStdString();
    }
    EXPECT_TRUE(tasks.isEmpty()) << "nothing was exported";
    EXPECT_TRUE(run().ok) << "the real folders take files";
}

// An export that found its name taken at the end reports the name it took.
TEST_F(CliExportHostTest, TheReportedOutputIsTheOneTheExportWrote)
{
    writeChart(songChart());
    writeTrack(5.0);
    // The answer of an export that found Song_MAS.mp4 taken while it ran. No file is made here.
    exportAnswer.outputPath = folder + u"/Song_MAS(1).mp4"_s;
    const Outcome outcome = run();
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.output, folder + u"/Song_MAS(1).mp4"_s);
    ASSERT_EQ(tasks.size(), 1);
    // The task still asks for the plain name; the numbered one appears in the reported output
    // alone.
    EXPECT_EQ(tasks.at(0).outputPath, folder + u"/Song_MAS.mp4"_s);
}

TEST_F(CliExportHostTest, NothingIsRolledBackAfterAFailure)
{
    writeChart(songChart());
    writeTrack(50.0);
    // The trailing slash makes this a folder, resolved against the chart's folder and created
    // before the range is worked out.
    options.output = u"made/deeper/"_s;
    // Past the total of 63 s and with no duration given, so the remaining length is negative and
    // the run fails after the folder was made.
    options.startSeconds = 100.0;
    const Outcome outcome = run();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, u"content duration is not positive"_s);
    EXPECT_TRUE(QFileInfo(folder + u"/made/deeper"_s).isDir());
    // The session keeps the chart and the difficulty it reached.
    EXPECT_EQ(session->runtimeContext().chartFilePath, chart);
    // No difficulty was named; the run had already settled on 5 when the range stopped it.
    EXPECT_EQ(session->currentDifficultyIndex(), 5);
}

TEST_F(CliExportHostTest, WithoutSkinsTheExportDoesNotStart)
{
    writeChart(songChart());
    writeTrack(5.0);
    // Replaces the assets set in SetUp with a folder that does not exist. It takes effect although
    // the session is already made, so the skins are looked up during the run.
    ui::setAssetDirectoryOverride(dir.filePath(u"no-assets"_s));
    const Outcome outcome = run();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, u"preview skin directory is empty"_s);
    EXPECT_EQ(outcome.detail, QString());
    EXPECT_TRUE(tasks.isEmpty());
}

TEST_F(CliExportHostTest, ASuccessfulExportFillsTheTaskAndReportsWhatItRead)
{
    // The title holds characters that are replaced in a file name, and the extra fields give a
    // clock count and tempo the notes do not contain.
    writeChart(songChart(u"A/B: C?"_s, u"&clock_count=4\n&wholebpm=180\n"_s));
    writeTrack(50.0);
    // The surrounding spaces, lower case and full name test how the token is read; the results
    // below use the short form MAS.
    options.difficulty = u" master "_s;
    options.width = 640;
    options.height = 480;
    options.fps = 30;
    options.intro = true;
    options.introCardShadow = true;
    options.introPvPreview = true;
    options.introPvStartSeconds = 12.5;
    options.previewSeconds = 4.0;
    options.skinWaitMs = 5000;
    // Outer and inner brightness differ, so a mix-up of the two fields would show in the task.
    options.outerBrightness = 0.7;
    options.innerBrightness = 0.1;
    options.layoutSquareScale = 0.9;
    options.backgroundScaleMode = 2;
    options.tapFlowSpeed = 9.0;
    options.touchFlowSpeed = 9.0;
    options.smoothBrightness = true;
    options.showTimestamp = false;
    options.showObjectStats = true;
    options.showChartInfo = true;

    const Outcome outcome = run();
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString() << outcome.detail.toStdString();
    // The slash, colon and question mark each become an underscore: "A/B: C?" turns into "A_B_
    // C_", and "_MAS" follows, hence the double underscore.
    const QString expectedOutput = folder + u"/A_B_ C__MAS.mp4"_s;
    EXPECT_EQ(outcome.output, expectedOutput);
    EXPECT_EQ(outcome.error, QString());
    ASSERT_EQ(tasks.size(), 1);
    const VideoExportTask& task = tasks.at(0);
    // On success the detail is a report of one key=value line per item, in this fixed order, and
    // not an error text.
    EXPECT_EQ(outcome.detail,
        QStringList({ u"chart=%1"_s.arg(chart), u"difficulty=MAS"_s, u"encoding=utf8"_s,
                        u"noteCount=%1"_s.arg(task.notes.size()), u"trackPath=%1/track.wav"_s.arg(folder),
                        u"skinLoaded=1"_s })
            .join(u'\n'));
    EXPECT_EQ(task.notes.size(), 60);
    EXPECT_EQ(task.outputPath, expectedOutput);
    EXPECT_EQ(task.chartPath, chart);
    EXPECT_EQ(task.trackPath, folder + u"/track.wav"_s);
    EXPECT_FALSE(task.skinDirectory.isEmpty());
    EXPECT_TRUE(task.slideEarlierSecondAndTextOnTop);
    EXPECT_DOUBLE_EQ(task.startSeconds, 0.0);
    // The last note at 60 s plus 3 s outlasts the 50 s track. The preview limit of 4 s is passed
    // on in its own field and does not shorten this.
    EXPECT_DOUBLE_EQ(task.durationSeconds, 63.0);
    EXPECT_TRUE(task.fullRangeExport);
    EXPECT_EQ(task.outputWidth, 640);
    EXPECT_EQ(task.outputHeight, 480);
    EXPECT_EQ(task.fps, 30);
    EXPECT_EQ(task.outputMode, video_export::OutputMp4);
    EXPECT_DOUBLE_EQ(task.previewLimitSeconds, 4.0);
    EXPECT_EQ(task.skinWaitMs, 5000);
    EXPECT_DOUBLE_EQ(task.backgroundBrightnessOuter, 0.7);
    EXPECT_DOUBLE_EQ(task.backgroundBrightnessInner, 0.1);
    EXPECT_DOUBLE_EQ(task.layoutSquareScale, 0.9);
    EXPECT_EQ(task.backgroundScaleMode, 2);
    EXPECT_DOUBLE_EQ(task.tapFlowSpeed, 9.0);
    EXPECT_DOUBLE_EQ(task.touchFlowSpeed, 9.0);
    EXPECT_TRUE(task.smoothBrightness);
    EXPECT_FALSE(task.showTimestamp);
    EXPECT_TRUE(task.showObjectStatsHud);
    EXPECT_TRUE(task.showChartInfoHud);
    EXPECT_TRUE(task.intro.enabled);
    EXPECT_TRUE(task.intro.cardShadow);
    EXPECT_TRUE(task.intro.pvPreview);
    EXPECT_DOUBLE_EQ(task.intro.pvPreviewStartSeconds, 12.5);
    // The intro and the chart title keep the original characters; the replacement applies to the
    // file name alone.
    EXPECT_EQ(task.intro.title, u"A/B: C?"_s);
    EXPECT_EQ(task.chartTitle, u"A/B: C?"_s);
    EXPECT_EQ(task.chartArtist, u"Someone"_s);
    // The difficulty's own designer wins over the chart's "Chart Maker".
    EXPECT_EQ(task.chartDesigner, u"Master Maker"_s);
    EXPECT_EQ(task.difficultyLabel, u"MAS 13+"_s);
    EXPECT_EQ(task.clockCount, 4);
    // Comes from the chart's wholebpm field, not from the 60 BPM written in the notes.
    EXPECT_DOUBLE_EQ(task.bpm, 180.0);
    EXPECT_TRUE(task.clockCountEnabled);

    // The session was left with the chart and the difficulty selected.
    EXPECT_EQ(session->currentDifficultyIndex(), 5);
    EXPECT_EQ(services.workspace.document().title, u"A/B: C?"_s);
}

TEST_F(CliExportHostTest, TheOutputResolvesAgainstTheChartsFolder)
{
    writeChart(songChart());
    writeTrack(5.0);
    const QString elsewhere = dir.filePath(u"elsewhere"_s);
    QDir().mkpath(elsewhere);
    QDir().mkpath(dir.filePath(u"existing"_s));
    const QString previous = QDir::currentPath();
    // Moves the process away from the chart's folder, so that a relative output resolved against
    // the current folder would end up in `elsewhere` and be noticed.
    ASSERT_TRUE(QDir::setCurrent(elsewhere));
    struct Case {
        QString output;
        QString expected;
    };
    // Order matters: the second case gets its number because the loop leaves a file under the
    // first one's name. An existing folder or a trailing slash or backslash takes the default file
    // name; another name is a file, given the .mp4 suffix or having its own replaced by it.
    const QList<Case> cases {
        { QString(), folder + u"/Song_MAS.mp4"_s },
        { QString(), folder + u"/Song_MAS(1).mp4"_s }, // the first now exists
        { dir.filePath(u"existing"_s), dir.filePath(u"existing/Song_MAS.mp4"_s) },
        { u"renders/"_s, folder + u"/renders/Song_MAS.mp4"_s },
        { u"shots\\"_s, folder + u"/shots/Song_MAS.mp4"_s },
        { u"renders/clip.mp4"_s, folder + u"/renders/clip.mp4"_s },
        { u"takes"_s, folder + u"/takes.mp4"_s },
        { u"clip.wav"_s, folder + u"/clip.mp4"_s },
        { u"a/b/c/"_s, folder + u"/a/b/c/Song_MAS.mp4"_s },
    };
    for (const Case& c : cases) {
        options.output = c.output;
        const Outcome outcome = run();
        EXPECT_TRUE(outcome.ok) << c.output.toStdString() << ": " << outcome.error.toStdString();
        EXPECT_EQ(outcome.output, c.expected) << c.output.toStdString();
        // The recorder creates nothing, so a folder found here was made by the run before the
        // export was called.
        EXPECT_TRUE(QFileInfo(QFileInfo(c.expected).absolutePath()).isDir()) << c.output.toStdString();
        // Stands in for the written file, so that the next export of the same name is numbered.
        test::writeFileBytes(c.expected, "video");
    }
    EXPECT_FALSE(QFileInfo::exists(elsewhere + u"/renders"_s));
    // The current folder belongs to the whole process, and the one set above goes with the
    // temporary folder.
    QDir::setCurrent(previous);
}

TEST_F(CliExportHostTest, TheRangeAndTheIntroFollowTheStart)
{
    // With this chart and track the total is 63 s, from which the expected durations below are
    // taken.
    writeChart(songChart());
    writeTrack(50.0);
    struct Case {
        double start;
        double duration;
        double expectedStart;
        double expectedDuration;
        bool fullRange;
    };
    // A duration of -1 means up to the end: from 10 s that leaves 53 s. A negative start counts as
    // 0, and a start of half a microsecond still counts as the full range, while 1 s does not.
    const QList<Case> cases {
        { 10.0, -1.0, 10.0, 53.0, false }, // total 63 s: the chart's end plus 3 s outlasts the track
        { 0.0000005, -1.0, 0.0000005, 63.0 - 0.0000005, true },
        { 1.0, -1.0, 1.0, 62.0, false },
        { -3.0, -1.0, 0.0, 63.0, true },
        { 10.0, 5.0, 10.0, 5.0, false },
        { 100.0, 5.0, 100.0, 5.0, false }, // a given duration is taken as it is
    };
    // Asked for in every case, so the check at the end of the loop shows when the range turns it
    // off.
    options.intro = true;
    for (const Case& c : cases) {
        options.startSeconds = c.start;
        options.durationSeconds = c.duration;
        // The recorder appends, so without this the size check would fail from the second case on.
        tasks.clear();
        ASSERT_TRUE(run().ok) << c.start;
        ASSERT_EQ(tasks.size(), 1);
        EXPECT_DOUBLE_EQ(tasks.at(0).startSeconds, c.expectedStart) << c.start;
        EXPECT_NEAR(tasks.at(0).durationSeconds, c.expectedDuration, 1e-9) << c.start;
        EXPECT_EQ(tasks.at(0).fullRangeExport, c.fullRange) << c.start;
        // The intro goes with a full-range export; a part of the song is exported without it even
        // when it was requested.
        EXPECT_EQ(tasks.at(0).intro.enabled, c.fullRange) << c.start;
    }
}

TEST_F(CliExportHostTest, LegacyEncodingAndAChartWithoutTrackAreReported)
{
    QStringEncoder shiftJis("Shift_JIS");
    // The Japanese title makes bytes that do not read as UTF-8, which leads to the fallback
    // encoding reported below. The notes end at 20 s, and no track is written.
    test::writeFileBytes(chart, shiftJis.encode(songChart(u"曲名"_s, QString(), 20)));
    const Outcome outcome = run();
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    const QStringList lines = outcome.detail.split(u'\n');
    // A missing track keeps its line, with "(none)" as the value, so the report has the same
    // number of lines as with a track.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.at(2), u"encoding=system"_s);
    EXPECT_EQ(lines.at(3), u"noteCount=20"_s);
    EXPECT_EQ(lines.at(4), u"trackPath=(none)"_s);
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks.at(0).trackPath, QString());
    EXPECT_DOUBLE_EQ(tasks.at(0).durationSeconds, 23.0); // the chart's end plus 3 s

    // No notes and no track leave nothing to export.
    writeChart(u"&title=Empty\n&inote_5=(120){4},,,\nE\n"_s);
    const Outcome empty = run();
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.error, u"content duration is not positive"_s);
    // The total is 0 and not 3: the extra seconds after the chart's end are not added when there
    // are no notes.
    EXPECT_EQ(empty.detail, u"start=0.000 total=0.000"_s);
}

} // namespace
