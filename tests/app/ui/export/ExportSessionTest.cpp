// The export page's model over a real editor session: the page opened through
// the page router, its stored settings, the range rules and the estimate.

#include "../../runtime/media/host/MediaHostFixture.h"

#include "app/runtime/playback/RuntimeUiContext.h"
#include "app/runtime/playback/ports/EditorPageRouter.h"
#include "app/services/PreviewAppearanceState.h"
#include "app/ui/assets/AssetPaths.h"
#include "app/ui/assets/PreviewSfxFiles.h"
#include "app/ui/export/ExportSession.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/tools/FileDialogDirectory.h"
#include "app/ui/tools/VideoExportPreferences.h"
#include "export/video_export/ExportRatePlan.h"
#include "support/ScriptedExportEngine.h"
#include "../../ScriptedPreviewSurface.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QSettings>
#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::test::media;
using vorlane::ui::ExportSession;

namespace {

// At 150 beats per minute a quarter note lasts 60 / 150 = 0.4 s, so the four notes of each chart
// fall at 0, 0.4, 0.8 and 1.2 s. Only difficulties 4, 5 and 6 exist, which lets tests ask for an
// absent one such as 2.
QString threeDifficultyChart()
{
    return u"&title=Song\n&lv_4=12\n&inote_4=(150){4}1,2,3,4,\nE\n&lv_5=13+\n&inote_5=(150){4}1,2,3,4,\nE\n"
           u"&lv_6=14\n&inote_6=(150){4}1,2,3,4,\nE\n"_s;
}

// The factory is installed before a chart is opened, and opening the chart calls it, which fills
// `model`. The pointer does not own the page: a test that resets the session sets it to null
// itself, and the next openSong fills it again.
class ExportSessionFixture : public MediaHostFixture {
protected:
    void SetUp() override
    {
        MediaHostFixture::SetUp();
        services.exportPageFactory = [this](QObject* parent) -> ExportPagePort* {
            model = new ExportSession(&services.shell, &services.uiRequests, &services.jobProgress,
                &services.previewAppearance, &services.exportEngine, &services.previewSurface, parent);
            services.exportSessionObject = model;
            return model;
        };
    }

    // The chart with a track of `seconds`, opened; waits until the session knows the track's length.
    void openSong(double seconds)
    {
        // The track is written before the chart is opened so that the session finds it on loading.
        // Its length arrives later, so the loop runs the event loop until it is known or 10 s have
        // passed, and the assertion then reports a timeout. The half second of slack allows for an
        // encoded length that differs a little from the asked one.
        generateTone(file(u"track.mp3"_s), seconds);
        openChart(threeDifficultyChart());
        ASSERT_NE(model, nullptr);
        QElapsedTimer timer;
        timer.start();
        while (session->runtimeContext().trackDurationSeconds < seconds - 0.5 && timer.elapsed() < 10000)
            QTest::qWait(10);
        ASSERT_GT(session->runtimeContext().trackDurationSeconds, seconds - 0.5);
    }

    void openPage(int difficultyId)
    {
        // Activation only schedules the reading of the document. Without turning the event loop
        // afterwards, the page would still show its state from before the call.
        model->activatePage(difficultyId);
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }

    ExportSession* model = nullptr;
};

// Fonts installed on the system, used as real font files. The font list test asserts that the
// regular one exists before it relies on them.
const QString kDejaVu = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s;
const QString kDejaVuBold = u"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"_s;

// The page over a private asset folder, with the file requests it posts recorded.
class ExportIntroFilesFixture : public ExportSessionFixture {
protected:
    // The asset folder is redirected before the song and the page are opened, so what the page
    // reads on opening already comes from the private folder. The request recorder is connected
    // before the page opens for the same reason.
    void SetUp() override
    {
        ExportSessionFixture::SetUp();
        ASSERT_TRUE(assets.isValid());
        ui::setAssetDirectoryOverride(assets.path());
        // The cases of one process share its profile: each starts without a
        // font library, whatever an earlier one made or planted there.
        const QString library = ui::userFontsDirectory();
        ASSERT_FALSE(library.isEmpty());
        QDir(library).removeRecursively();
        // One test of this fixture puts a plain file where the library folder belongs. Removing a
        // folder recursively does not touch such a file, so it is removed separately.
        QFile::remove(library);
        music = assets.filePath(u"music"_s);
        QObject::connect(&services.uiRequests, &UiRequestService::fileRequested,
            [this](const QString& id, const QVariantMap& request) { fileRequests.append({ id, request }); });
        openSong(10.0);
        openPage(5);
    }

    void TearDown() override
    {
        ExportSessionFixture::TearDown();
        // The redirection holds for the whole process; left in place, it would point later tests
        // at a temporary folder that no longer exists.
        ui::setAssetDirectoryOverride(QString());
    }

    // Answers the newest request under its own id, as the file dialog would, and then runs the
    // event loop so that queued reactions are done when the helper returns.
    void answerFile(const QString& path)
    {
        ASSERT_FALSE(fileRequests.isEmpty());
        services.uiRequests.submitFileResult(fileRequests.last().first, QUrl::fromLocalFile(path));
        QCoreApplication::processEvents();
    }

    // Asks the model for its options on each call, so a change in the music folder shows in the
    // next result.
    QStringList soundLabels() const
    {
        QStringList labels;
        for (const QVariant& option : model->introSoundOptions())
            labels << option.toMap().value(u"label"_s).toString();
        return labels;
    }

    // The first entry is the default font, whose path is empty, so a library without fonts still
    // gives a list of one.
    QStringList fontPaths() const
    {
        QStringList paths;
        for (const QVariant& option : model->fontLibraryOptions())
            paths << option.toMap().value(u"path"_s).toString();
        return paths;
    }

    QTemporaryDir assets;
    QString music;
    QList<QPair<QString, QVariantMap>> fileRequests;
};

TEST_F(ExportSessionFixture, TheRouterOpensThePageOnTheKeptDifficultyWithTheChartsEntries)
{
    openSong(20.0);
    ASSERT_NE(services.editorPageRouter, nullptr);
    ASSERT_EQ(session->runtimeUiContext().exportPage, model);
    // This goes through the router rather than calling activatePage as openPage does, so the
    // difficulty is the router's choice and the test shows which one it hands over.
    ASSERT_TRUE(services.editorPageRouter->openExportPage());
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->pageSessionActive());
    EXPECT_EQ(model->selectedDifficultyId(), 5);
    EXPECT_EQ(model->unavailableReason(), QString());
    const QVariantList entries = model->difficulties();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0).toMap().value(u"id"_s).toInt(), 4);
    EXPECT_EQ(entries.at(0).toMap().value(u"name"_s).toString(), u"Expert"_s);
    EXPECT_EQ(entries.at(1).toMap().value(u"name"_s).toString(), u"Master"_s);
    EXPECT_EQ(entries.at(2).toMap().value(u"name"_s).toString(), u"Re:Master"_s);
    // Here the track is much longer than the 1.2 s the notes take, and the content is as long as
    // the track. The tolerance covers the encoded length.
    EXPECT_NEAR(model->contentDurationSeconds(), 20.0, 0.5);
    EXPECT_EQ(model->outputPath(), u"Song_MAS.mp4"_s);
    EXPECT_TRUE(model->rangePreviewAvailable());

    // Leaving for the chart page ends the page session.
    ASSERT_TRUE(services.editorPageRouter->activateMetadataPage());
    EXPECT_FALSE(model->pageSessionActive());
    EXPECT_FALSE(model->rangePreviewAvailable());
}

TEST_F(ExportSessionFixture, TwoActivationsInARowApplyTheDocumentOnce)
{
    openSong(10.0);
    QSignalSpy batch(model, &ExportSession::batchChanged);
    // Both calls come before the event loop turns, so they collapse into one reading of the
    // document and the later difficulty wins. One signal instead of two shows that difficulty 4
    // was not applied in between.
    model->activatePage(4);
    model->activatePage(6);
    QTest::qWait(20);
    EXPECT_EQ(batch.size(), 1);
    EXPECT_EQ(model->selectedDifficultyId(), 6);
}

TEST_F(ExportSessionFixture, AnAbsentDifficultyShowsTheNoticeAndKeepsNoRangePlayback)
{
    openSong(10.0);
    openPage(5);
    model->setRangePlaybackEnabled(true);
    ASSERT_TRUE(model->rangePlaybackEnabled());
    QSignalSpy ranges(model, &ExportSession::playbackRangeRequested);
    // The chart has no difficulty 2. The page then selects 0, meaning none, and tells the preview
    // to stop looping: the last range request carries false as its first value.
    model->selectDifficulty(2);
    EXPECT_EQ(model->selectedDifficultyId(), 0);
    EXPECT_EQ(model->unavailableReason(), u"No chart to export."_s);
    EXPECT_FALSE(model->rangePlaybackEnabled());
    ASSERT_FALSE(ranges.isEmpty());
    EXPECT_EQ(ranges.last().at(0).toBool(), false);
}

TEST_F(ExportSessionFixture, SettingsSurviveADifficultyChangeAndReopeningRestoresTheStoredOnes)
{
    openSong(10.0);
    openPage(5);
    // Row 8 of the resolution table is 2560 x 1440. What gets stored is the size and not the row
    // number, as the stored section shows below.
    model->setResolutionIndex(8);
    model->setFps(45);
    model->setIntroEnabled(false);
    model->selectDifficulty(4);
    EXPECT_EQ(model->resolutionIndex(), 8);
    EXPECT_EQ(model->fps(), 45);
    EXPECT_FALSE(model->introEnabled());

    // The section is read while the page is still open, so the size was stored by the setter or
    // the difficulty change and not by closing the page.
    const QJsonObject stored = app_preferences::readVideoExportSection();
    EXPECT_EQ(stored.value(u"resolution_width"_s).toInt(), 2560);
    EXPECT_EQ(stored.value(u"resolution_height"_s).toInt(), 1440);

    model->deactivatePage();
    openPage(5);
    EXPECT_EQ(model->resolutionIndex(), 8);
    EXPECT_EQ(model->outputWidth(), 2560);
    EXPECT_EQ(model->fps(), 60); // a stored 45 snaps to the offered rates
    // The intro was switched off before the page closed. It is on again after reopening, unlike
    // the resolution, which comes back from the stored section.
    EXPECT_TRUE(model->introEnabled());
}

// A stored size the resolution table lacks opens the page on its square
// 1080 x 1080 row; a size the table has opens on that row.
TEST_F(ExportSessionFixture, AStoredSizeOffTheTableOpensOnTheSquareRow)
{
    openSong(10.0);
    // Width and height have to match one row together. 1920 x 1080 and 720 x 720 do; the first
    // three sizes do not and fall back to row 3.
    struct Case {
        int storedWidth;
        int storedHeight;
        int index;
        int width;
        int height;
    };
    const Case cases[] {
        { 800, 600, 3, 1080, 1080 },
        { 1024, 1024, 3, 1080, 1080 },
        { 1440, 720, 3, 1080, 1080 },
        { 1920, 1080, 5, 1920, 1080 },
        { 720, 720, 0, 720, 720 },
    };
    for (const Case& c : cases) {
        // The section is read, changed in two keys and written back, so other stored settings
        // survive. It has to be written before the page opens, because that is when the size is
        // read.
        QJsonObject section = app_preferences::readVideoExportSection();
        section.insert(u"resolution_width"_s, c.storedWidth);
        section.insert(u"resolution_height"_s, c.storedHeight);
        ASSERT_TRUE(app_preferences::writeVideoExportSection(section));
        openPage(5);
        EXPECT_EQ(model->resolutionIndex(), c.index) << c.storedWidth << "x" << c.storedHeight;
        EXPECT_EQ(model->outputWidth(), c.width) << c.storedWidth << "x" << c.storedHeight;
        EXPECT_EQ(model->outputHeight(), c.height) << c.storedWidth << "x" << c.storedHeight;
        model->deactivatePage();
        // Closing stores the row the page showed.
        const QJsonObject stored = app_preferences::readVideoExportSection();
        EXPECT_EQ(stored.value(u"resolution_width"_s).toInt(), c.width) << c.storedWidth << "x" << c.storedHeight;
        EXPECT_EQ(stored.value(u"resolution_height"_s).toInt(), c.height) << c.storedWidth << "x" << c.storedHeight;
    }
}

// The page never takes a frame rate the export would refuse or choke on.
TEST_F(ExportSessionFixture, AFrameRateBeyondWhatTheExportTakesIsIgnored)
{
    openSong(10.0);
    openPage(5);
    model->setFps(120);
    // The spy starts after the valid 120 was set, so it counts only what the refused values cause.
    QSignalSpy changes(model, &ExportSession::outputChanged);
    // The values lie on both sides of the accepted range, with 241 just above its upper end. A
    // refused value is dropped and not clamped: the rate stays at 120 instead of moving to 240,
    // there is no signal, and the stored rate does not change.
    for (const int refused : { 0, -30, 241, 1000000 }) {
        model->setFps(refused);
        EXPECT_EQ(model->fps(), 120) << refused;
    }
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(app_preferences::readVideoExportSection().value(u"fps"_s).toInt(), 120);
    model->setFps(240);
    EXPECT_EQ(model->fps(), 240);
}

TEST_F(ExportSessionFixture, RangeRulesFollowTheContentLength)
{
    // A range is at least 5 s long. 40 to 42 grows to 40 to 45; 98 to 99 cannot grow past the end
    // at 100, so its start moves back to 95. Content of 4.2 s is shorter than the minimum and is
    // taken whole. Whether a range counts as full depends on its start: 0.005 still does, even
    // with an end at 50, while 0.02 does not.
    struct Case {
        double content;
        double start;
        double end;
        double wantStart;
        double wantEnd;
        bool wantFull;
    };
    // The last note is at 1.2 s, so a 3 s track gives 4.2 s of content.
    // clang-format off
    const Case cases[] = {
        { 3.0,    1.0,   2.0,  0.0,   4.2,   true  },
        { 100.0,  98.0,  99.0, 95.0,  100.0, false },
        { 100.0,  0.005, 50.0, 0.005, 50.0,  true  },
        { 100.0,  0.02,  50.0, 0.02,  50.0,  false },
        { 100.0,  40.0,  42.0, 40.0,  45.0,  false },
    };
    // clang-format on
    double opened = -1.0;
    for (const Case& c : cases) {
        // The rows are grouped by track length, and a song is opened only when that length
        // changes. The old session goes first, and its page pointer with it.
        if (c.content != opened) {
            session.reset();
            model = nullptr;
            openSong(c.content);
            openPage(5);
            opened = c.content;
        }
        // The range is set back to the whole content before each case, so the result does not
        // depend on where the previous case left the edges.
        model->setExportRangeSeconds(0.0, c.content);
        model->setExportRangeSeconds(c.start, c.end);
        EXPECT_NEAR(model->exportStartSeconds(), c.wantStart, 0.1) << c.content << " " << c.start;
        EXPECT_NEAR(model->exportEndSeconds(), c.wantEnd, 0.5) << c.content << " " << c.end;
        EXPECT_EQ(model->fullRangeExport(), c.wantFull) << c.start;
    }
    // Text that does not parse leaves the range and gives the current value back.
    EXPECT_EQ(model->setExportStartText(u"1:75"_s), QString::number(model->exportStartSeconds(), 'f', 3));
    // The full-width colon is read like the plain one, so the text means 30 s. The last row left
    // the end at 45, which keeps more than the 5 s minimum, so the start is taken unchanged.
    EXPECT_EQ(model->setExportStartText(u"0\uFF1A30"_s), u"30.000"_s);
}

TEST_F(ExportSessionFixture, APendingRangeIsAppliedOnceWithTheOutputTabAndRangePlayback)
{
    // The range is set before the page has been opened, so it waits for the first application. The
    // empty range from 10 to 10 is not accepted, and the valid one is what the page uses.
    openSong(30.0);
    model->setPendingExportRange(10.0, 10.0); // not a range
    model->setPendingExportRange(8.0, 20.0);
    model->setActiveTab(u"batch"_s);
    model->setActiveTab(u"export"_s);
    // The page is left on the intro tab so that the switch to the output tab on applying the range
    // can be seen.
    model->setSettingsTab(u"intro"_s);
    QSignalSpy ranges(model, &ExportSession::playbackRangeRequested);
    openPage(5);
    EXPECT_DOUBLE_EQ(model->exportStartSeconds(), 8.0);
    EXPECT_DOUBLE_EQ(model->exportEndSeconds(), 20.0);
    EXPECT_EQ(model->settingsTab(), u"output"_s);
    EXPECT_TRUE(model->rangePlaybackEnabled());
    ASSERT_FALSE(ranges.isEmpty());
    // The request carries the on flag and both edges, so the preview can start looping without
    // asking the page for them.
    EXPECT_EQ(ranges.last(), (QList<QVariant> { true, 8.0, 20.0 }));

    // Applied once: a later application keeps the range chosen since.
    model->setExportRangeSeconds(12.0, 25.0);
    // The pending range was used up by the first application. If it were still there, this refresh
    // would put 8 to 20 back over the user's 12 to 25.
    model->refreshFromDocument();
    EXPECT_DOUBLE_EQ(model->exportStartSeconds(), 12.0);
    EXPECT_DOUBLE_EQ(model->exportEndSeconds(), 25.0);
}

TEST_F(ExportSessionFixture, OutputWritesOutsideTheirRangesAreIgnoredOrClamped)
{
    openSong(10.0);
    openPage(5);
    // The table ends at row 8, so both 9 and -1 are dropped and the page stays on row 3, where a
    // fresh page starts.
    model->setResolutionIndex(9);
    model->setResolutionIndex(-1);
    EXPECT_EQ(model->resolutionIndex(), 3);
    model->setOutputModeIndex(3);
    EXPECT_EQ(model->outputModeIndex(), 0);
    // The three output modes are 0 to 2. Going to mode 1 replaces the extension of the name, so
    // Song_MAS.mp4 becomes Song_MAS.wav.
    model->setOutputModeIndex(1);
    EXPECT_EQ(model->outputPath(), u"Song_MAS.wav"_s);
    // A name of blanks only becomes empty, and the following mode change does not invent a name
    // for it.
    model->setOutputPath(u"   "_s);
    model->setOutputModeIndex(0);
    EXPECT_EQ(model->outputPath(), QString());
    // Numbers below the minimum are clamped, unlike the index writes above: 0 MB becomes 5 and
    // 0.0004 Mbps becomes 0.1. NaN cannot be clamped to a side, so it is ignored and 0.1 stays.
    model->setSizeLimitMb(0);
    EXPECT_EQ(model->sizeLimitMb(), 5);
    model->setVideoBitrateMbps(0.0004);
    EXPECT_DOUBLE_EQ(model->videoBitrateMbps(), 0.1);
    model->setVideoBitrateMbps(std::nan(""));
    EXPECT_DOUBLE_EQ(model->videoBitrateMbps(), 0.1);
    QSignalSpy output(model, &ExportSession::outputChanged);
    // Writing the current value back is not a change and must not send a signal.
    model->setRateModeIndex(model->rateModeIndex());
    EXPECT_TRUE(output.isEmpty());
}

// Leaving the page (for a GIF of the editor's selection, the cover window...)
// and coming back keeps the range chosen for that chart and difficulty; another
// difficulty or another chart starts from the whole content again.
TEST_F(ExportSessionFixture, TheRangeOutlivesAVisitElsewhereForTheSameChartAndDifficulty)
{
    openSong(60.0);
    openPage(5);
    // The range is remembered together with its chart and difficulty. Closing and reopening on the
    // same pair therefore restores 40 to 55.
    model->setExportRangeSeconds(40.0, 55.0);
    model->deactivatePage();
    openPage(5);
    EXPECT_DOUBLE_EQ(model->exportStartSeconds(), 40.0);
    EXPECT_DOUBLE_EQ(model->exportEndSeconds(), 55.0);
    EXPECT_FALSE(model->fullRangeExport());

    model->selectDifficulty(4);
    EXPECT_DOUBLE_EQ(model->exportStartSeconds(), 0.0);
    EXPECT_NEAR(model->exportEndSeconds(), model->contentDurationSeconds(), 1e-9);
    // There is one remembered range and not one per difficulty. Choosing 10 to 20 on difficulty 4
    // replaces the one kept for 5, so going back to 5 starts at 0.
    model->setExportRangeSeconds(10.0, 20.0);
    model->selectDifficulty(5);
    EXPECT_DOUBLE_EQ(model->exportStartSeconds(), 0.0) << "only the last range is kept";

    model->setExportRangeSeconds(40.0, 55.0);
    model->deactivatePage();
    // The chart is opened again under a new session, with a range still remembered by the old one.
    // The memory belongs to the session and goes with it.
    session.reset();
    model = nullptr;
    openSong(30.0);
    openPage(5);
    EXPECT_DOUBLE_EQ(model->exportStartSeconds(), 0.0) << "a new session starts over";
    EXPECT_TRUE(model->fullRangeExport());
}

// Files of the asked name make the export write numbered names: the page says
// so under the file name, and says it anew once an export has written them.
TEST_F(ExportSessionFixture, TheFileNameNoteNamesTheNumberedFilesTheExportWrites)
{
    openSong(10.0);
    openPage(5);
    EXPECT_EQ(model->outputFilesNote(), QString()) << "nothing there yet";
    // Only the audio file exists. In mode 0 the page writes the MP4 alone and has no clash; in
    // mode 2 it writes an MP4 and a WAV. The pair shares one number, so the taken WAV name moves
    // both files to (1).
    writeFile(file(u"Song_MAS.wav"_s), "an older audio export");
    QSignalSpy noted(model, &ExportSession::outputFilesNoteChanged);
    model->setOutputModeIndex(2);
    EXPECT_EQ(model->outputPath(), u"Song_MAS.mp4"_s) << "the field keeps the asked name";
    EXPECT_EQ(model->outputFilesNote(),
        u"A file of this name is already there, so the export writes Song_MAS(1).mp4, Song_MAS(1).wav."_s);
    EXPECT_EQ(noted.count(), 1);
    model->setOutputModeIndex(0);
    EXPECT_EQ(model->outputFilesNote(), QString()) << "an MP4 alone does not meet the WAV";

    writeFile(file(u"Song_MAS.mp4"_s), "an older video export");
    // Song_MAS and Song_MAS(1) are now both taken, which makes 2 the first number free for the
    // pair. The signal emitted by hand stands for the end of an export and makes the page look at
    // the folder again.
    model->setOutputModeIndex(2);
    writeFile(file(u"Song_MAS(1).mp4"_s), "the export just made");
    writeFile(file(u"Song_MAS(1).wav"_s), "the export just made");
    emit services.shell.videoExportCompleted();
    EXPECT_EQ(model->outputFilesNote(),
        u"A file of this name is already there, so the export writes Song_MAS(2).mp4, Song_MAS(2).wav."_s);
    model->setOutputPath(u"Other.mp4"_s);
    EXPECT_EQ(model->outputFilesNote(), QString());

    // A name being typed is spoken of before Enter; the session keeps the old one until then.
    model->setOutputModeIndex(0);
    writeFile(file(u"Taken.mp4"_s), "someone else's video");
    // The draft is completed like a committed name: without an extension it is checked as
    // Taken.mp4, which exists. The committed path does not move until setOutputPath is called.
    model->setOutputPathDraft(u"Taken"_s);
    EXPECT_EQ(model->outputPath(), u"Other.mp4"_s);
    EXPECT_EQ(model->outputFilesNote(), u"A file of this name is already there, so the export writes Taken(1).mp4."_s);
    model->setOutputPathDraft(u"Fresh"_s);
    EXPECT_EQ(model->outputFilesNote(), QString());
    model->setOutputPath(u"Other.mp4"_s);
    EXPECT_EQ(model->outputFilesNote(), QString()) << "a commit of the unchanged name drops the draft";

    // A file that appears in the folder while the page is open changes the note.
    noted.clear();
    writeFile(file(u"Other.mp4"_s), "written by another program");
    // The notice of a changed folder arrives through the event loop, so the test waits for the
    // note with a limit of 10 s and does not read it directly after the write.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->outputFilesNote().isEmpty(); }, 10000));
    EXPECT_EQ(model->outputFilesNote(), u"A file of this name is already there, so the export writes Other(1).mp4."_s);
    QFile::remove(file(u"Other.mp4"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->outputFilesNote().isEmpty(); }, 10000));
}

TEST_F(ExportSessionFixture, TheSizeLimitThatCannotHoldTheAudioGivesNoEstimate)
{
    openSong(300.0);
    openPage(5);
    EXPECT_GT(model->estimatedSizeBytes(), 0.0);
    model->setRateModeIndex(1);
    model->setSizeLimitMb(5);
    // 300 s of audio at 320 kbps need 300 x 320000 / 8 = 12,000,000 bytes, more than a limit of 5
    // MB allows before any picture is counted. The value -1 stands for no estimate.
    model->setAudioBitrateKbps(320);
    EXPECT_EQ(model->estimatedSizeBytes(), -1.0);
}

TEST_F(ExportSessionFixture, AStartTheEngineRefusesEndsInAnErrorNotice)
{
    openSong(10.0);
    openPage(5);
    // No skin to render with: the engine refuses before any worker starts.
    ui::setAssetDirectoryOverride(dir.filePath(u"no-assets"_s));
    model->startExport();
    // The redirection is undone before the checks, so a failed assertion cannot leave it behind
    // for later tests.
    ui::setAssetDirectoryOverride(QString());
    EXPECT_FALSE(model->exportRunning());
    const QList<RecordedNotice> reported = outcomeNotices();
    // One notice is expected: the refusal reaches the user once, with the engine's own text. The
    // progress entry must also be closed, or it would block the next start.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.first().severity, u"error"_s);
    EXPECT_EQ(reported.first().title, u"Export Video"_s);
    EXPECT_EQ(reported.first().text, u"Preview skin assets were not found."_s);
    EXPECT_FALSE(services.jobProgress.active());
}

TEST_F(ExportSessionFixture, ThePvStartStaysInsideTheContentAndAReadOfTheCardFollowsTheRange)
{
    openSong(60.0);
    openPage(5);
    const double content = model->contentDurationSeconds();
    // The PV needs 8.5 s of content behind its start. 1:05 is 65 s and lies past a content of
    // about 60 s, so the start is moved to content - 8.5, around 51.5. Text that cannot be read
    // returns that same value.
    EXPECT_EQ(model->setIntroPvStartText(u"1:05"_s), QString::number(content - 8.5, 'f', 3));
    EXPECT_EQ(model->setIntroPvStartText(u"abc"_s), QString::number(content - 8.5, 'f', 3));
    EXPECT_EQ(model->setIntroPvStartText(u"12.25"_s), u"12.250"_s);
    // A new start marks the PV for a restart, and the mark stays until noteIntroPvSeek says that
    // the preview has moved there.
    EXPECT_TRUE(model->introPvRestartPending());
    model->noteIntroPvSeek();
    EXPECT_FALSE(model->introPvRestartPending());

    EXPECT_TRUE(model->introEnabled());
    EXPECT_TRUE(model->introTrackInfo().enabled);
    model->setIntroModeIndex(2);
    EXPECT_EQ(model->introTrackInfo().mode, u"Standard"_s);
    EXPECT_EQ(model->introModeIndex(), 2);
    // An index outside the known modes does not keep the previous one: it gives the DX mode,
    // although Standard was selected just before.
    model->setIntroModeIndex(7);
    EXPECT_EQ(model->introTrackInfo().mode, u"DX"_s);
    // The range no longer starts at the beginning of the chart, so both the preview's track info
    // and the task for the export drop the intro.
    model->setExportRangeSeconds(10.0, 30.0);
    EXPECT_FALSE(model->introTrackInfo().enabled);
    EXPECT_FALSE(model->effectiveTask().intro.enabled);
}

TEST_F(ExportIntroFilesFixture, TheMusicListReadsTheFolderAtEachReadAndAPickReachesThePreview)
{
    EXPECT_EQ(soundLabels(), QStringList { u"Default"_s });
    // A folder whose name looks like audio is planted on purpose. It must not be listed, and
    // neither must the text file.
    ASSERT_TRUE(QDir().mkpath(music + u"/folder.wav"_s));
    for (const QString& name : { u"b.MP3"_s, u"A.ogg"_s, u"c.flac"_s, u"notes.txt"_s, u"d.wav"_s })
        writeFile(music + u"/"_s + name, "x");
    // The names are sorted without regard to case, which puts A.ogg before b.MP3, and the
    // upper-case extension is accepted. The default entry stays in front of the files at index 0.
    EXPECT_EQ(soundLabels(), (QStringList { u"Default"_s, u"A.ogg"_s, u"b.MP3"_s, u"c.flac"_s, u"d.wav"_s }));
    EXPECT_EQ(model->introSoundOptions().at(0).toMap().value(u"fileName"_s).toString(), QString());

    QSignalSpy intro(model, &ExportSession::introChanged);
    // Index 0 is the default, 1 is A.ogg and 2 is b.MP3. The pick reaches three places: the model,
    // the stored preview setting and the live appearance state.
    model->setIntroSoundIndex(2);
    EXPECT_EQ(model->introSoundFileName(), u"b.MP3"_s);
    EXPECT_EQ(model->introSoundIndex(), 2);
    EXPECT_EQ(ui::previewIntroSoundName(), u"b.MP3"_s);
    EXPECT_EQ(services.previewAppearance.introSound, u"b.MP3"_s);
    EXPECT_EQ(intro.size(), 1);
    // The list has five entries, so 5 and -1 are outside it and change nothing.
    model->setIntroSoundIndex(5);
    model->setIntroSoundIndex(-1);
    model->setIntroSoundFileName(u"  /elsewhere/b.MP3 "_s); // only the name counts, and it is the same
    EXPECT_EQ(model->introSoundFileName(), u"b.MP3"_s);
    EXPECT_EQ(intro.size(), 1);

    // A file gone from the folder reads as the default entry.
    QFile::remove(music + u"/b.MP3"_s);
    // The index is worked out against the folder as it is now, while the stored name stays until
    // something is chosen. Choosing the default afterwards clears the name in the model and in the
    // preview.
    EXPECT_EQ(model->introSoundIndex(), 0);
    model->setIntroSoundIndex(0);
    EXPECT_EQ(model->introSoundFileName(), QString());
    EXPECT_EQ(services.previewAppearance.introSound, QString());

    QSignalSpy options(model, &ExportSession::introSoundOptionsChanged);
    model->refreshIntroSoundOptions();
    EXPECT_EQ(options.size(), 1);
    model->openIntroSoundDirectory();
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.first(), QUrl::fromLocalFile(music));
}

TEST_F(ExportIntroFilesFixture, ImportingMusicNumbersTakenNamesAndNeverCopiesThroughALink)
{
    // Both track.wav and track_2.wav exist, so the import counts on to track_3.wav. The existing
    // files must keep their content, as the check for "old" shows.
    const QString picked = dir.filePath(u"picked/track.wav"_s);
    writeFile(picked, "new");
    writeFile(music + u"/track.wav"_s, "old");
    writeFile(music + u"/track_2.wav"_s, "old");

    model->importIntroSound();
    ASSERT_EQ(fileRequests.size(), 1);
    EXPECT_EQ(fileRequests.last().second.value(u"title"_s).toString(), u"Intro music"_s);
    EXPECT_EQ(fileRequests.last().second.value(u"nameFilters"_s).toStringList(),
        QStringList { u"Audio (*.wav *.mp3 *.ogg *.flac)"_s });
    // The answer runs the whole import: the file is copied, chosen as the intro sound, and its
    // folder is remembered for the next dialog of this kind.
    answerFile(picked);
    EXPECT_EQ(model->introSoundFileName(), u"track_3.wav"_s);
    EXPECT_EQ(readFile(music + u"/track_3.wav"_s), QByteArray("new"));
    EXPECT_EQ(readFile(music + u"/track.wav"_s), QByteArray("old"));
    EXPECT_EQ(model->introSoundIndex(), soundLabels().indexOf(u"track_3.wav"_s));
    EXPECT_EQ(ui::rememberedDialogDirectory(ui::FileDialogKind::IntroSound), dir.filePath(u"picked"_s));

    // A link in the way, dangling or not, is a taken name.
    const QString outside = dir.filePath(u"outside.wav"_s);
    // Both link targets are absent, so a check that follows the link would call the names free and
    // a copy would create files outside the music folder. The import passes over both names and
    // uses loop_3.wav, and neither target comes into being.
    makeLink(dir.filePath(u"nowhere.wav"_s), music + u"/loop.wav"_s);
    makeLink(outside, music + u"/loop_2.wav"_s);
    const QString loop = dir.filePath(u"picked/loop.wav"_s);
    writeFile(loop, "loop");
    model->importIntroSoundFile(loop);
    EXPECT_EQ(model->introSoundFileName(), u"loop_3.wav"_s);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"nowhere.wav"_s)));
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_EQ(readFile(music + u"/loop_3.wav"_s), QByteArray("loop"));

    // A file already in the folder is taken as it is.
    const QStringList before = folderNames(music);
    model->importIntroSoundFile(music + u"/track.wav"_s);
    EXPECT_EQ(model->introSoundFileName(), u"track.wav"_s);
    // The unchanged listing shows that no numbered second copy was made of a file that already
    // lies in the folder.
    EXPECT_EQ(folderNames(music), before);
    EXPECT_TRUE(outcomeNotices().isEmpty());
}

TEST_F(ExportIntroFilesFixture, AMusicImportThatCannotCopyWarnsAndKeepsTheChoice)
{
    writeFile(music + u"/kept.wav"_s, "x");
    model->setIntroSoundFileName(u"kept.wav"_s);
    // The first import fails on its source and the second on its destination. Both give the same
    // warning and leave the chosen file alone.
    model->importIntroSoundFile(dir.filePath(u"missing.wav"_s));
    // No asset folder at all.
    ui::setAssetDirectoryOverride(dir.filePath(u"song/maidata.txt"_s));
    const QString picked = dir.filePath(u"picked.wav"_s);
    writeFile(picked, "x");
    // The asset folder now lies under a path that names the chart file, where no music folder can
    // be made. The source exists this time, so the copy's destination is what fails.
    model->importIntroSoundFile(picked);
    EXPECT_EQ(model->introSoundFileName(), u"kept.wav"_s);
    const QList<RecordedNotice> reported = outcomeNotices();
    ASSERT_EQ(reported.size(), 2);
    for (const RecordedNotice& notice : reported) {
        EXPECT_EQ(notice.severity, u"warning"_s);
        EXPECT_EQ(notice.title, u"Intro music"_s);
        EXPECT_EQ(notice.text, u"Could not copy the audio into the intro music folder."_s);
        EXPECT_EQ(notice.details, QString());
    }
}

TEST_F(ExportIntroFilesFixture, TheFontListIsCachedUntilTheLibraryOrThePageChanges)
{
    ASSERT_TRUE(QFileInfo(kDejaVu).isFile());
    const QString library = ui::userFontsDirectory();
    ASSERT_FALSE(library.isEmpty());
    // The fixture starts without a library, so the list holds the default font alone, with an
    // empty path.
    EXPECT_EQ(fontPaths(), QStringList { QString() });
    EXPECT_EQ(model->fontLibraryOptions().at(0).toMap().value(u"label"_s).toString(), u"Default font"_s);

    // Put there behind the model's back: the cached list stands until the page opens again.
    ASSERT_TRUE(QDir().mkpath(library));
    // The bold font is copied straight into the folder without telling the model, and the list
    // keeps its single entry. Opening the page again drops the cache and sends the signal once.
    ASSERT_TRUE(QFile::copy(kDejaVuBold, library + u"/Bold.ttf"_s));
    EXPECT_EQ(fontPaths().size(), 1);
    QSignalSpy fonts(model, &ExportSession::fontLibraryChanged);
    openPage(5);
    EXPECT_EQ(fonts.size(), 1);
    ASSERT_EQ(fontPaths().size(), 2);
    EXPECT_FALSE(model->fontLibraryOptions().at(1).toMap().value(u"family"_s).toString().isEmpty());

    // An import is listed at once and becomes the title font.
    model->importIntroFont();
    ASSERT_EQ(fileRequests.size(), 1);
    EXPECT_EQ(fileRequests.last().second.value(u"title"_s).toString(), u"Import font…"_s);
    // The import goes through the model, which therefore knows that its list is out of date: no
    // reopening is needed. The list grows from two to three entries and the new path is stored as
    // the title font.
    answerFile(kDejaVu);
    EXPECT_EQ(fonts.size(), 2);
    const QStringList paths = fontPaths();
    ASSERT_EQ(paths.size(), 3);
    EXPECT_EQ(model->introFontDisplayPath(), library + u"/DejaVuSans.ttf"_s);
    EXPECT_TRUE(paths.contains(model->introFontDisplayPath()));
    EXPECT_EQ(app_preferences::readVideoExportSection().value(u"intro_card_font_display"_s).toString(),
        model->introFontDisplayPath());
    EXPECT_EQ(ui::rememberedDialogDirectory(ui::FileDialogKind::IntroFont), u"/usr/share/fonts/truetype/dejavu"_s);

    // Reset clears both paths once; with both empty it does nothing.
    model->setIntroFontBodyPath(paths.at(1));
    QSignalSpy intro(model, &ExportSession::introChanged);
    model->resetIntroFonts();
    EXPECT_EQ(intro.size(), 1);
    EXPECT_EQ(model->introFontDisplayPath(), QString());
    EXPECT_EQ(model->introFontBodyPath(), QString());
    model->resetIntroFonts();
    EXPECT_EQ(intro.size(), 1);
}

TEST_F(ExportIntroFilesFixture, AFontImportFailureNamesItsCause)
{
    // The content is checked before the copy: text under a font's extension is reported as an
    // invalid font. The second import uses a real font, so what fails there is the library folder.
    const QString notAFont = dir.filePath(u"fake.ttf"_s);
    writeFile(notAFont, "not a font");
    model->importIntroFontFile(notAFont);
    // A file where the library folder should be.
    writeFile(ui::userFontsDirectory(), "x");
    model->importIntroFontFile(kDejaVu);
    EXPECT_EQ(model->introFontDisplayPath(), QString());
    const QList<RecordedNotice> reported = outcomeNotices();
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(reported.at(0).title, u"Import font…"_s);
    EXPECT_EQ(reported.at(0).severity, u"warning"_s);
    EXPECT_EQ(reported.at(0).text, u"That file is not a valid font."_s);
    EXPECT_EQ(reported.at(1).text, u"Could not copy the font into the library."_s);
}

TEST_F(ExportIntroFilesFixture, ALanguageChangeRebuildsTheFontListOnceWithTheNewDefaultLabel)
{
    LocaleService* locale = LocaleService::instance();
    // The language is set to a known one before the spies are connected, so that only the change
    // to Japanese is counted.
    ASSERT_TRUE(locale->loadLanguage(u"en"_s));
    QSignalSpy fonts(model, &ExportSession::fontLibraryChanged);
    QSignalSpy labels(model, &ExportSession::localeLabelsChanged);
    locale->setLanguage(u"ja"_s);
    EXPECT_EQ(fonts.size(), 1);
    EXPECT_EQ(labels.size(), 1);
    EXPECT_EQ(model->fontLibraryOptions().at(0).toMap().value(u"label"_s).toString(), qtTrId("card_font.default"));
    // The check above compares two results of the same lookup and would also pass without a
    // translation. This one shows that the text really changed.
    EXPECT_NE(qtTrId("card_font.default"), u"Default font"_s);
    EXPECT_EQ(model->introSoundLabel(), qtTrId("dialog.render_settings.music.intro_sound"));
    // The locale service is shared by the whole process, so the language is put back for the tests
    // that follow.
    locale->setLanguage(u"en"_s);
}

// The batch run against an engine that plays a script: the chart folders'
// exports are the engine's own work, the model's part is the run around them.
struct BatchEngine : test::ScriptedExportEngine {
    using Script = std::function<bool(const BatchCallbacks&, BatchResult*, QString*)>;
    // What a batch does in the current test. It runs inside startBatchExport, so the script can
    // look at the model in the middle of a run. Without a script the engine refuses the batch.
    Script script;
    int batches = 0;
    // Counts cancels that reach the engine's worker. A cancelled batch is expected to leave it at
    // 0.
    int workerCancels = 0;
    video_export::VideoExportTask batchTask;
    QStringList folders;
    QList<int> difficulties;
    QString outputFolder;

    // Records the arguments first, so a test can check them even after a refused start, and
    // empties the result before the script fills it, so nothing carries over from the batch
    // before.
    bool startBatchExport(const video_export::VideoExportTask& task, const QStringList& chartFolders,
        const QList<int>& difficultyIds, const QString& outputFolderPath, BatchResult* result,
        const BatchCallbacks& callbacks, QString* error) override
    {
        ++batches;
        batchTask = task;
        folders = chartFolders;
        difficulties = difficultyIds;
        outputFolder = outputFolderPath;
        *result = {};
        return script ? script(callbacks, result, error) : false;
    }
    void cancelExport() override { ++workerCancels; }
    // The hook runs while the page is still inside its own call, which lets a test send a settings
    // change back in the middle of the push.
    bool enterExportPreview(int, const video_export::VideoExportTask&) override
    {
        ++previewEntries;
        if (duringPreviewEntry)
            duringPreviewEntry();
        return true;
    }
    int previewEntries = 0;
    std::function<void()> duringPreviewEntry;
    int previewLeaves = 0;
    void leaveExportPreview() override { ++previewLeaves; }

    // The preview side of the page's intro, HUD and range controls.
    int introRefreshes = 0;
    void refreshIntroPreview() override { ++introRefreshes; }
    QList<video_export::VideoExportTask> appliedSettings;
    // Keeps a copy of each pushed task in order, so a test can compare the state after one switch
    // with the state after the next.
    void applyPreviewSettings(const video_export::VideoExportTask& task) override { appliedSettings.append(task); }
    QList<QPair<int, bool>> clockCounts;
    void setClockCountEnabled(int difficultyId, bool enabled) override { clockCounts.append({ difficultyId, enabled }); }
    bool auditionActive = false;
    void setIntroAuditionActive(bool active) override { auditionActive = active; }
    bool isIntroAuditionActive() const override { return auditionActive; }
    int introSoundAuditions = 0;
    void auditionIntroSound() override { ++introSoundAuditions; }
    double previewSecond = 0.0;
    double currentPreviewSecond() const override { return previewSecond; }
    int lastOpened = 0;
    int lastOpenedDifficultyId() const override { return lastOpened; }
    runtime::ValidationOverlayOptions reviewOptions;
    runtime::ValidationOverlayOptions analysisOptions() const override { return reviewOptions; }

    // Single exports: each start's task and difficulty; refused unless `acceptStarts`.
    bool acceptStarts = false;
    QList<QPair<video_export::VideoExportTask, int>> starts;
    // Records the start before answering. With acceptStarts at false no export is left running, so
    // a test can start a batch right afterwards.
    bool startExport(const video_export::VideoExportTask& task, int difficultyId, QString*) override
    {
        starts.append({ task, difficultyId });
        return acceptStarts;
    }
};

// A preview whose render settings the test writes, in the preview's own units.
struct RenderSettingsPreview : test::ScriptedPreviewSurface {
    QVariantMap settings;
    // Returns the map as the test wrote it, which lets a test leave out keys or put in values that
    // cannot be read as numbers.
    QVariantMap previewRenderSettings() const override { return settings; }
};

// Drives the page without an editor session: the engine is scripted, and its task for difficulty 5
// stands for a chart with 60 s of content. Tests reach the page through the services' signals and
// requests just as the surrounding program does.
class ExportBatchFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The preferences are shared between the tests of a process, so each test starts from an
        // empty document. This has to happen before the page is opened and reads them.
        ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
        video_export::VideoExportTask task;
        task.chartPath = dir.filePath(u"song/maidata.txt"_s);
        task.durationSeconds = 60.0;
        task.outputPath = u"Song_MAS.mp4"_s;
        engine.tasks.insert(5, task);
        QObject::connect(&services.uiRequests, &UiRequestService::noticeRequested,
            [this](const QString&, const QVariantMap& notice) { notices.append(notice); });
        QObject::connect(&services.uiRequests, &UiRequestService::toastRequested,
            [this](const QString&, const QString& text) { toasts.append(text); });
        QObject::connect(&services.uiRequests, &UiRequestService::fileRequested,
            [this](const QString& id, const QVariantMap& request) { fileRequests.append({ id, request }); });
        model = std::make_unique<ExportSession>(&services.shell, &services.uiRequests, &services.jobProgress,
            &services.previewAppearance, &engineSlot, &previewSlot);
        model->activatePage(5);
        // The page applies its document from the event loop, so the difficulty can be checked only
        // after this turn.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        ASSERT_EQ(model->selectedDifficultyId(), 5);
        // The fixture leaves the page on the batch tab; tests of the single export switch to the
        // export tab first.
        model->setActiveTab(u"batch"_s);
        output = dir.filePath(u"out"_s);
        QDir().mkpath(output);
        model->setBatchOutputDirectory(output);
    }

    test::ScopedCatalogue english;
    QTemporaryDir dir;
    ApplicationServices services;
    BatchEngine engine;
    // The model gets the address of this pointer and not the engine itself. A test can therefore
    // take the engine away, or put a preview into the other slot, after the model was built.
    ExportEngine* engineSlot = &engine;
    PreviewSurface* previewSlot = nullptr;
    // Declared after the services, the engine and the slots it points to, so it is destroyed
    // before them.
    std::unique_ptr<ExportSession> model;
    QString output;
    QList<QVariantMap> notices;
    QStringList toasts;
    QList<QPair<QString, QVariantMap>> fileRequests;

    // Answers the last file request with these paths.
    void answerFiles(const QStringList& paths)
    {
        ASSERT_FALSE(fileRequests.isEmpty());
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        // The files go back under the id of the last request, so an answer belongs to one chooser
        // only, even when several were opened in a test.
        services.uiRequests.submitFileResults(fileRequests.last().first, urls);
        QCoreApplication::processEvents();
    }
    QVariantMap lastFileRequest() const { return fileRequests.isEmpty() ? QVariantMap() : fileRequests.last().second; }
};

// Folders dropped on the batch tab join the list as picked ones do: made
// canonical, each once; files and other URLs are passed over.
TEST_F(ExportBatchFixture, DroppedFoldersJoinTheListOnce)
{
    for (const char* name : { "a", "b" })
        QDir().mkpath(dir.filePath(QString::fromLatin1(name)));
    test::writeFileBytes(dir.filePath(u"a/maidata.txt"_s), "&title=A\n");
    // Of the six URLs two count. The chart file is no folder, b/../a resolves to the folder a that
    // is already listed, the web address is not local and the missing folder does not exist. The
    // return value is the number of folders added.
    const QList<QUrl> dropped { QUrl::fromLocalFile(dir.filePath(u"a"_s)), QUrl::fromLocalFile(dir.filePath(u"a/maidata.txt"_s)),
        QUrl::fromLocalFile(dir.filePath(u"b/../a"_s)), QUrl(u"https://example.invalid/c"_s),
        QUrl::fromLocalFile(dir.filePath(u"missing"_s)), QUrl::fromLocalFile(dir.filePath(u"b"_s)) };
    EXPECT_EQ(model->addDroppedChartDirectories(dropped), 2);
    const QStringList expected { QFileInfo(dir.filePath(u"a"_s)).canonicalFilePath(),
        QFileInfo(dir.filePath(u"b"_s)).canonicalFilePath() };
    EXPECT_EQ(model->chartDirectories(), expected);
    // Dropping a folder that is already listed adds nothing, returns 0 and keeps the order.
    EXPECT_EQ(model->addDroppedChartDirectories({ QUrl::fromLocalFile(dir.filePath(u"b"_s)) }), 0);
    EXPECT_EQ(model->chartDirectories(), expected);
}

TEST_F(ExportBatchFixture, ACancelDuringTheBatchIsAFlagTheRunSeesAndNeverAWorkerCancel)
{
    // The user cancels on the page or in the progress dialog while the batch pumps events.
    const std::function<void()> cancels[] = {
        [this] { model->cancelExport(); },
        [this] { services.jobProgress.requestCancel(); },
    };
    // The script runs inside startExport, so by the time that call returns the batch is over and
    // the checks below see the finished state. Both ways of cancelling have to give the same
    // result.
    for (const auto& cancel : cancels) {
        notices.clear();
        bool runningInside = false;
        QString labelInside;
        engine.script = [&](const ExportEngine::BatchCallbacks& callbacks, ExportEngine::BatchResult* result,
                            QString*) {
            runningInside = model->exportRunning() && services.jobProgress.active();
            // The timer can fire only when one of the callbacks runs the event loop, because the
            // script itself does not return to it. The flag is therefore still false at the first
            // poll and set at the second.
            QTimer::singleShot(0, model.get(), cancel);
            EXPECT_FALSE(callbacks.cancelRequested());
            callbacks.progress(40, u"Chart 1 of 2"_s);
            labelInside = services.jobProgress.label();
            result->cancelled = callbacks.cancelRequested();
            return true;
        };
        model->startExport();
        EXPECT_TRUE(runningInside);
        EXPECT_EQ(labelInside, u"Chart 1 of 2"_s);
        // The cancel is left for the batch to notice at its next poll. It must not be passed on to
        // the engine's worker.
        EXPECT_EQ(engine.workerCancels, 0);
        EXPECT_FALSE(model->exportRunning());
        EXPECT_FALSE(services.jobProgress.active());
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices.first().value(u"title"_s).toString(), u"Batch Export"_s);
        EXPECT_EQ(notices.first().value(u"severity"_s).toString(), u"information"_s);
        EXPECT_EQ(notices.first().value(u"text"_s).toString(), u"Batch export canceled."_s);
    }
    // The next batch starts without the old request.
    engine.script = [](const ExportEngine::BatchCallbacks& callbacks, ExportEngine::BatchResult* result, QString*) {
        result->cancelled = callbacks.cancelRequested();
        result->succeeded = 1;
        return true;
    };
    // The script asks for the flag at once. A request left over from the cancelled run would end
    // this batch with the cancel notice instead of the count.
    model->startExport();
    EXPECT_EQ(notices.last().value(u"text"_s).toString(), u"Batch export completed: 1 file(s)."_s);
}

// The page's two tab ids: "batch" only as written, the batch settings tab
// only in batch mode, "range" shown as "output"; and the batch difficulties,
// 1 to 7 each once, with a signal only for a change.
TEST_F(ExportBatchFixture, TabIdsAndBatchDifficultiesKeepTheirRules)
{
    // The rows build on each other, as the page keeps both tabs from one row to the next. The
    // active tab is set first because it decides whether the batch settings tab is allowed.
    struct TabCase {
        const char* active;
        const char* settings;
        const char* wantActive;
        const char* wantSettings;
    };
    const TabCase tabs[] {
        { "batch", "output", "batch", "output" },
        { "Batch", "batch", "export", "output" }, // not "batch": back to export, the batch tab goes
        { "batch", "batch", "batch", "batch" },
        { "export", "range", "export", "output" },
        { "export", "batch", "export", "output" },
        { "export", "intro", "export", "intro" },
        { "anything", "skin", "export", "skin" },
    };
    for (const TabCase& c : tabs) {
        model->setActiveTab(QString::fromLatin1(c.active));
        model->setSettingsTab(QString::fromLatin1(c.settings));
        EXPECT_EQ(model->activeTab(), QString::fromLatin1(c.wantActive)) << c.active << " " << c.settings;
        EXPECT_EQ(model->settingsTab(), QString::fromLatin1(c.wantSettings)) << c.active << " " << c.settings;
    }
    // Leaving batch mode with the batch tab shown shows the output tab.
    model->setActiveTab(u"batch"_s);
    model->setSettingsTab(u"batch"_s);
    // The settings tab is not touched here. Leaving batch mode has to move it, since the batch
    // settings tab does not exist in export mode.
    model->setActiveTab(u"export"_s);
    EXPECT_EQ(model->settingsTab(), u"output"_s);

    // Collects the checked ids in the order of the page's list, so the expected lists are in
    // ascending order whatever the order of the clicks.
    const auto checked = [this] {
        QList<int> ids;
        for (const QVariant& entry : model->batchDifficultyChecks()) {
            if (entry.toMap().value(u"checked"_s).toBool())
                ids << entry.toMap().value(u"id"_s).toInt();
        }
        return ids;
    };
    ASSERT_EQ(model->batchDifficultyChecks().size(), 7);
    ASSERT_EQ(checked(), QList<int> { 5 }); // the page's difficulty joins an empty list
    // Each row starts from the selection the previous one left. Ids outside 1 to 7, checking 5
    // again and unchecking 3, which was not checked, change nothing and must stay silent.
    struct CheckCase {
        int id;
        bool check;
        bool signal;
        QList<int> want;
    };
    const CheckCase checks[] {
        { 0, true, false, { 5 } },
        { 8, true, false, { 5 } },
        { 5, true, false, { 5 } },
        { 2, true, true, { 2, 5 } },
        { 3, false, false, { 2, 5 } },
        { 5, false, true, { 2 } },
        { -1, false, false, { 2 } },
    };
    for (const CheckCase& c : checks) {
        // A fresh spy for each row counts that row's signals alone.
        QSignalSpy changed(model.get(), &ExportSession::batchChanged);
        model->setBatchDifficultyChecked(c.id, c.check);
        EXPECT_EQ(changed.size(), c.signal ? 1 : 0) << c.id << " " << c.check;
        EXPECT_EQ(checked(), c.want) << c.id << " " << c.check;
    }
}

TEST_F(ExportBatchFixture, TheOutcomeOfABatchIsReportedByItsNotice)
{
    // Longer than the 3000 characters a notice shows, so it exercises the cut inside the details.
    const QString longFailures = QString(5000, u'x');
    struct Case {
        bool ok;
        int succeeded;
        QStringList files;
        QStringList failures;
        QString error;
        QString severity;
        QString text;
        QString details;
    };
    // A refused batch shows the engine's text, or a general one when there is none. A batch that
    // ran is a warning as soon as one failure is listed. The heading for the output files appears
    // only when files were written as well, and the cut at 3000 applies to the failures, not to
    // the heading.
    const Case cases[] = {
        { false, 0, {}, {}, u"Engine said no"_s, u"error"_s, u"Engine said no"_s, QString() },
        { false, 0, {}, {}, QString(), u"error"_s, u"Export failed."_s, QString() },
        { true, 2, { u"a.mp4"_s, u"b.mp4"_s }, {}, QString(), u"information"_s,
            u"Batch export completed: 2 file(s)."_s, u"a.mp4\nb.mp4"_s },
        { true, 1, { u"a.mp4"_s }, { longFailures }, QString(), u"warning"_s,
            u"Batch export finished with failures.\nSucceeded: 1\nFailed: 1"_s,
            u"Output files:\na.mp4\n\n"_s + QString(3000, u'x') + u"\n..."_s },
        { true, 0, {}, { u"song: no Master"_s, u"other: no track"_s }, QString(), u"warning"_s,
            u"Batch export finished with failures.\nSucceeded: 0\nFailed: 2"_s,
            u"song: no Master\nother: no track"_s },
    };
    for (const Case& c : cases) {
        notices.clear();
        // The case is captured by reference, which holds because the script is called within
        // startExport below and the loop's row outlives that call.
        engine.script = [&c](const ExportEngine::BatchCallbacks&, ExportEngine::BatchResult* result, QString* error) {
            result->succeeded = c.succeeded;
            result->outputFiles = c.files;
            result->failures = c.failures;
            *error = c.error;
            return c.ok;
        };
        model->startExport();
        ASSERT_EQ(notices.size(), 1) << c.text.toStdString();
        EXPECT_EQ(notices.first().value(u"severity"_s).toString(), c.severity);
        EXPECT_EQ(notices.first().value(u"text"_s).toString(), c.text);
        EXPECT_EQ(notices.first().value(u"details"_s).toString(), c.details) << c.text.toStdString();
        EXPECT_FALSE(model->exportRunning());
    }
    // The batch took the difficulty that the page had selected, without any box being ticked, and
    // the folder set by the fixture.
    EXPECT_EQ(engine.difficulties, QList<int> { 5 });
    EXPECT_EQ(engine.outputFolder, output);
}

TEST_F(ExportBatchFixture, ABatchKeepsTheIntroOverAPartRangeAndABusyProgressBlocksEveryStart)
{
    model->setActiveTab(u"export"_s);
    // The range leaves out the first 10 s, which takes the intro off the single export. A batch
    // exports other charts over their own length, so the range must not take the intro away there.
    model->setExportRangeSeconds(10.0, 30.0);
    ASSERT_FALSE(model->fullRangeExport());
    ASSERT_FALSE(model->exportTask().intro.enabled);
    model->setActiveTab(u"batch"_s);
    engine.script = [](const ExportEngine::BatchCallbacks&, ExportEngine::BatchResult* result, QString*) {
        result->succeeded = 1;
        return true;
    };
    model->startExport();
    ASSERT_EQ(engine.batches, 1);
    EXPECT_TRUE(engine.batchTask.intro.enabled);

    // The progress entry belongs to another job. A start on either tab then shows a toast and goes
    // no further: the batch count stays at 1 and there is no notice.
    const qulonglong token = services.jobProgress.begin(LocalizedText(u"Other"_s), LocalizedText(u"busy"_s), false,
        JobProgressService::ChartExport, JobProgressService::Dialog);
    notices.clear();
    model->startExport();
    model->setActiveTab(u"export"_s);
    model->startExport();
    EXPECT_EQ(engine.batches, 1);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(toasts, QStringList({ u"Please wait for the current task to finish."_s,
                          u"Please wait for the current task to finish."_s }));
    // The token from begin ends exactly that job and leaves the progress free again.
    services.jobProgress.finish(token);
}

TEST(ExportNoticeText, LongListsAreCutWithoutSplittingASurrogatePair)
{
    const QString longText(5000, u'a');
    const QString cut = ui::truncateForNotice(longText);
    EXPECT_EQ(cut, QString(3000, u'a') + u"\n..."_s);
    EXPECT_EQ(ui::truncateForNotice(u"short"_s), u"short"_s);
    // The emoji takes two UTF-16 units, at positions 2999 and 3000. A cut after 3000 units would
    // keep the first half alone, so the text is cut one unit earlier, after the 2999 letters.
    QString emoji = QString(2999, u'b') + QString::fromUtf8("\xF0\x9F\x98\x80") + u"tail"_s;
    const QString cutEmoji = ui::truncateForNotice(emoji);
    EXPECT_EQ(cutEmoji, QString(2999, u'b') + u"\n..."_s);
}

} // namespace

// The preview's render settings reach the working task in the task's units:
// percentages divided by 100, the firework brightness kept within 0.5..1.2, an
// absent or unreadable value leaving the field alone. Nothing is taken without
// a preview, off the page, or while the page itself pushes settings into it.
TEST_F(ExportBatchFixture, RenderSettingsComeFromThePreviewInTheTasksUnits)
{
    // Leaves the batch tab before the preview is connected. The later switch back to it is what
    // triggers the push into the preview.
    model->setActiveTab(u"export"_s);
    RenderSettingsPreview preview;
    // The model looks through the slot at each use, so a preview set now is seen without building
    // the model again.
    previewSlot = &preview;
    // Does what the preview does after a change: it has the new values ready first and then sends
    // the signal, on which the page reads them.
    const auto reload = [&](const QVariantMap& settings) {
        preview.settings = settings;
        emit services.shell.previewRenderSettingsChanged();
        return model->workingTask();
    };
    video_export::VideoExportTask t = reload({ { u"brightnessOuter"_s, 30 }, { u"brightnessInner"_s, 45 },
        { u"layoutSquareScale"_s, 80 }, { u"scaleMode"_s, 2 }, { u"fireworkBrightness"_s, 150 },
        { u"fireworkStyle"_s, 1 }, { u"smoothBrightness"_s, true }, { u"showTimestamp"_s, false },
        { u"tapFlowSpeed"_s, 6.25 }, { u"touchFlowSpeed"_s, 3.5 } });
    // 30 percent becomes 0.30, while the brightness of 150 gives 1.5 and is held at 1.2. Switches,
    // styles and flow speeds are taken over without conversion.
    EXPECT_DOUBLE_EQ(t.backgroundBrightnessOuter, 0.30);
    EXPECT_DOUBLE_EQ(t.backgroundBrightnessInner, 0.45);
    EXPECT_DOUBLE_EQ(t.layoutSquareScale, 0.80);
    EXPECT_EQ(t.backgroundScaleMode, 2);
    EXPECT_DOUBLE_EQ(t.fireworkBrightness, 1.2);
    EXPECT_EQ(t.fireworkStyle, 1);
    EXPECT_TRUE(t.smoothBrightness);
    EXPECT_FALSE(t.showTimestamp);
    EXPECT_DOUBLE_EQ(t.tapFlowSpeed, 6.25);
    EXPECT_DOUBLE_EQ(t.touchFlowSpeed, 3.5);

    // Absent keys and unreadable percentages keep what the task had.
    t = reload({ { u"fireworkBrightness"_s, 10 }, { u"brightnessOuter"_s, u"dim"_s },
        { u"brightnessInner"_s, std::nan("") } });
    // A brightness of 10 gives 0.1 and is raised to 0.5. The word and the NaN cannot be read as
    // percentages, so 0.30 and 0.45 from the first reading stay, as do the fields whose keys are
    // absent.
    EXPECT_DOUBLE_EQ(t.fireworkBrightness, 0.5);
    EXPECT_DOUBLE_EQ(t.backgroundBrightnessOuter, 0.30);
    EXPECT_DOUBLE_EQ(t.backgroundBrightnessInner, 0.45);
    EXPECT_DOUBLE_EQ(t.layoutSquareScale, 0.80);
    EXPECT_EQ(t.fireworkStyle, 1);
    EXPECT_DOUBLE_EQ(t.tapFlowSpeed, 6.25);
    EXPECT_DOUBLE_EQ(reload({ { u"fireworkBrightness"_s, 95 } }).fireworkBrightness, 0.95);

    // The page's own push into the preview echoes back and is not read again.
    engine.duringPreviewEntry = [&] {
        preview.settings = { { u"brightnessOuter"_s, 5 } };
        emit services.shell.previewRenderSettingsChanged();
    };
    // Changing the tab makes the page enter the export preview, and the hook then reports a
    // brightness of 5. If the page read its own echo, the field would become 0.05.
    model->setActiveTab(u"batch"_s);
    EXPECT_GT(engine.previewEntries, 0);
    EXPECT_DOUBLE_EQ(model->workingTask().backgroundBrightnessOuter, 0.30);
    // The hook is cleared so that later entries into the preview do not replace the settings used
    // by the remaining checks.
    engine.duringPreviewEntry = {};

    previewSlot = nullptr;
    emit services.shell.previewRenderSettingsChanged();
    EXPECT_DOUBLE_EQ(model->workingTask().backgroundBrightnessOuter, 0.30);
    previewSlot = &preview;
    // The preview is back in its slot here, so the closed page is the only reason left for
    // ignoring the 70.
    model->deactivatePage();
    EXPECT_DOUBLE_EQ(reload({ { u"brightnessOuter"_s, 70 } }).backgroundBrightnessOuter, 0.30);
}

// Every start, single or batch, takes the preview's look and the engine's
// chart-review options as they are at that moment, each into its own field of
// the task; without a preview the task keeps its own values.
TEST_F(ExportBatchFixture, AStartedExportCarriesThePreviewLookAndTheReviewOptions)
{
    using video_export::VideoExportTask;
    // References to the live state that the model and the engine read, so a case changes what the
    // next start sees.
    PreviewAppearanceState& look = services.previewAppearance;
    runtime::ValidationOverlayOptions& review = engine.reviewOptions;
    engine.script = [](const ExportEngine::BatchCallbacks&, ExportEngine::BatchResult*, QString*) { return true; };
    // The tasks of one single start and one batch start, in that order.
    const auto startBoth = [&] {
        // The engine refuses the single start but records its task. No export is left running, so
        // the batch can start straight after it.
        engine.starts.clear();
        model->setActiveTab(u"export"_s);
        model->startExport();
        model->setActiveTab(u"batch"_s);
        const int batches = engine.batches;
        model->startExport();
        EXPECT_EQ(engine.starts.size(), 1);
        EXPECT_EQ(engine.batches, batches + 1);
        // The fallback to a default task keeps the helper from reading the first entry of an empty
        // list when the single start did not arrive. The expectation above has reported that
        // already.
        return std::pair { engine.starts.isEmpty() ? VideoExportTask() : engine.starts.first().first,
            engine.batchTask };
    };

    // Each setting apart, moved off its default, changes its own field only.
    const PreviewAppearanceState defaults;
    RenderSettingsPreview preview;
    previewSlot = &preview;
    // What both kinds of start send with the settings at their defaults. The cases compare against
    // these instead of a bare task, because the page adds its own values such as paths and the
    // range.
    const auto [singleBaseline, batchBaseline] = startBoth();
    // One row for each setting: how to change it at its source, and which single field of the task
    // has to follow. The values differ from the defaults, otherwise a setting that is not passed
    // on would go unnoticed.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void(VideoExportTask&)> expect;
    };
    const Case cases[] = {
        { "outline", [&] { look.outlineVariant = 3; }, [](VideoExportTask& t) { t.outlineVariant = 3; } },
        { "slides earlier on top", [&] { look.slideEarlierOnTop = false; },
            [](VideoExportTask& t) { t.slideEarlierSecondAndTextOnTop = false; } },
        { "judge text distance", [&] { look.tapJudgeTextDistance = 2; },
            [](VideoExportTask& t) { t.tapJudgeTextDistance = 2; } },
        { "judge effect", [&] { look.judgeEffectStyle = 1; }, [](VideoExportTask& t) { t.judgeEffectStyle = 1; } },
        { "centre display", [&] { look.centerDisplay = 4; }, [](VideoExportTask& t) { t.centerDisplayMode = 4; } },
        { "muri render mode", [&] { review.muriRenderMode = 2; }, [](VideoExportTask& t) { t.renderMode = 2; } },
        { "slide tracks", [&] { review.showSlideTracks = false; },
            [](VideoExportTask& t) { t.showSlideTracks = false; } },
        { "judge markers", [&] { review.showJudgeMarkers = true; },
            [](VideoExportTask& t) { t.showJudgeMarkers = true; } },
        { "touch trail", [&] { review.showTouchTrail = true; }, [](VideoExportTask& t) { t.showTouchTrail = true; } },
        { "slide judge overlay", [&] { review.chartReviewSlideJudgeOverlay = false; },
            [](VideoExportTask& t) { t.showChartReviewSlideJudgeOverlay = false; } },
        { "tap judge overlay", [&] { review.chartReviewTapJudgeOverlay = true; },
            [](VideoExportTask& t) { t.showChartReviewTapJudgeOverlay = true; } },
        { "break judge overlay", [&] { review.chartReviewBreakJudgeOverlay = true; },
            [](VideoExportTask& t) { t.showChartReviewBreakJudgeOverlay = true; } },
        { "touch judge overlay", [&] { review.chartReviewTouchJudgeOverlay = true; },
            [](VideoExportTask& t) { t.showChartReviewTouchJudgeOverlay = true; } },
        { "wifi needs C", [&] { review.wifiNeedC = true; }, [](VideoExportTask& t) { t.wifiNeedC = true; } },
        { "analysis always on", [&] { review.alwaysOn = false; }, [](VideoExportTask& t) { t.analysisSwitch = false; } },
        { "hand radius", [&] { review.handRadiusPx = 45; }, [](VideoExportTask& t) { t.handRadiusPx = 45; } },
        { "tap on slide threshold", [&] { review.tapOnSlideThresholdMs = 175; },
            [](VideoExportTask& t) { t.staticTapOnSlideThresholdSeconds = 0.175; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The appearance fields used by the table are put back one by one and the review options
        // as a whole. Without this, the change of one row would still be there in the next.
        look.outlineVariant = defaults.outlineVariant;
        look.slideEarlierOnTop = defaults.slideEarlierOnTop;
        look.tapJudgeTextDistance = defaults.tapJudgeTextDistance;
        look.judgeEffectStyle = defaults.judgeEffectStyle;
        look.centerDisplay = defaults.centerDisplay;
        review = {};
        c.change();
        // The expected task is the baseline with one field changed, and the whole task is
        // compared. A setting that lands in the wrong field, or in a second one as well, therefore
        // fails too.
        VideoExportTask single = singleBaseline;
        VideoExportTask batch = batchBaseline;
        c.expect(single);
        c.expect(batch);
        const auto [gotSingle, gotBatch] = startBoth();
        EXPECT_TRUE(gotSingle == single);
        EXPECT_TRUE(gotBatch == batch);
    }

    // No preview: the task's own values stay.
    look.outlineVariant = 3;
    // Both sources hold values off their defaults at this point: the outline was just set to 3,
    // and the last row left the threshold at 175 ms. The defaults in the tasks thus show that
    // neither source was read.
    previewSlot = nullptr;
    const auto [single, batch] = startBoth();
    EXPECT_EQ(single.outlineVariant, VideoExportTask().outlineVariant);
    EXPECT_DOUBLE_EQ(single.staticTapOnSlideThresholdSeconds, VideoExportTask().staticTapOnSlideThresholdSeconds);
    EXPECT_EQ(batch.outlineVariant, VideoExportTask().outlineVariant);
    EXPECT_DOUBLE_EQ(batch.staticTapOnSlideThresholdSeconds, VideoExportTask().staticTapOnSlideThresholdSeconds);
}

// A single export's running flag follows the worker; a batch owns it while it
// runs, and the worker's completion resets the intro only after a single export.
TEST_F(ExportBatchFixture, TheRunningFlagFollowsTheWorkerUnlessABatchRuns)
{
    // The worker's state is played by emitting the shell's signals by hand, so the test decides
    // the order in which running and completed arrive.
    QSignalSpy running(model.get(), &ExportSession::exportRunningChanged);
    emit services.shell.videoExportWorkerRunningChanged(true);
    EXPECT_TRUE(model->exportRunning());
    // The worker reports the same state again. The flag does not change, so the count stays at
    // one.
    emit services.shell.videoExportWorkerRunningChanged(true);
    EXPECT_EQ(running.size(), 1);
    model->setIntroEnabled(false);
    emit services.shell.videoExportCompleted();
    EXPECT_TRUE(model->introEnabled()) << "a finished export starts the next one with the intro";
    // Once the worker has stopped, a completion no longer belongs to an export of this page, so
    // the intro stays as the user set it.
    emit services.shell.videoExportWorkerRunningChanged(false);
    EXPECT_FALSE(model->exportRunning());
    EXPECT_EQ(running.size(), 2);
    model->setIntroEnabled(false);
    emit services.shell.videoExportCompleted();
    EXPECT_FALSE(model->introEnabled()) << "no export of this page was running";

    bool runningDuringBatch = false;
    bool introDuringBatch = true;
    engine.script = [&](const ExportEngine::BatchCallbacks&, ExportEngine::BatchResult* result, QString*) {
        // The batch's own workers come and go under it.
        emit services.shell.videoExportWorkerRunningChanged(true);
        // The false from a batch's worker must not clear the flag, as the batch has more charts to
        // do. The intro was off before the batch and stays off, because a completion inside a
        // batch does not reset it.
        emit services.shell.videoExportWorkerRunningChanged(false);
        emit services.shell.videoExportCompleted();
        runningDuringBatch = model->exportRunning();
        introDuringBatch = model->introEnabled();
        result->succeeded = 1;
        return true;
    };
    running.clear();
    model->startExport();
    EXPECT_TRUE(runningDuringBatch);
    EXPECT_FALSE(introDuringBatch);
    EXPECT_FALSE(model->exportRunning());
    // One signal for the start of the batch and one for its end; the worker's changes in between
    // added none.
    EXPECT_EQ(running.size(), 2);
}

// A replaced chart while the page is open: range playback off, the range and
// the batch difficulties start over on the new chart, the user's settings stay.
TEST_F(ExportBatchFixture, AReplacedDocumentStartsTheRangeAndBatchOverAndKeepsTheSettings)
{
    video_export::VideoExportTask other;
    other.chartPath = dir.filePath(u"other/maidata.txt"_s);
    other.durationSeconds = 30.0;
    // The second chart is 30 s long and not 60, so the range checks below can tell which of the
    // two the page has read.
    engine.tasks.insert(6, other);
    model->setActiveTab(u"export"_s);
    model->setResolutionIndex(8);
    // The start, the extra batch difficulty and the range playback are moved off their defaults,
    // so that each reset can be seen. The resolution is the one that has to stay.
    model->setExportStartSeconds(10.0);
    model->setBatchDifficultyChecked(6, true);
    model->setRangePlaybackEnabled(true);
    ASSERT_TRUE(model->rangePlaybackEnabled());
    QSignalSpy ranges(model.get(), &ExportSession::playbackRangeRequested);
    const int leaves = engine.previewLeaves;

    model->resetForDocument(6);
    EXPECT_FALSE(model->rangePlaybackEnabled());
    ASSERT_FALSE(ranges.isEmpty());
    // The first request switches the loop off with both edges at 0, before anything of the new
    // chart is handed over.
    EXPECT_EQ(ranges.first(), (QList<QVariant> { false, 0.0, 0.0 }));
    EXPECT_GT(engine.previewLeaves, leaves);
    EXPECT_EQ(model->selectedDifficultyId(), 6);
    EXPECT_EQ(model->resolutionIndex(), 8);
    EXPECT_DOUBLE_EQ(model->exportStartSeconds(), 0.0);
    EXPECT_DOUBLE_EQ(model->exportEndSeconds(), 30.0);
    EXPECT_TRUE(model->fullRangeExport());
    QList<int> checked;
    for (const QVariant& entry : model->batchDifficultyChecks()) {
        if (entry.toMap().value(u"checked"_s).toBool())
            checked << entry.toMap().value(u"id"_s).toInt();
    }
    // Before the reset both 5 and 6 were ticked. The list was emptied and then got the new page
    // difficulty, as it does on a first opening.
    EXPECT_EQ(checked, QList<int> { 6 });

    // A difficulty the new chart lacks gives its first one; with none at all, nothing.
    model->resetForDocument(2);
    // The charts left are 5 and 6, so 5 is the first one. Once the engine has no tasks at all, the
    // page goes to 0 and a length of 0 and still sends its signals, so the display is cleared.
    EXPECT_EQ(model->selectedDifficultyId(), 5);
    engine.tasks.clear();
    QSignalSpy output(model.get(), &ExportSession::outputChanged);
    QSignalSpy batch(model.get(), &ExportSession::batchChanged);
    model->resetForDocument(5);
    EXPECT_EQ(model->selectedDifficultyId(), 0);
    EXPECT_EQ(model->unavailableReason(), u"No chart to export."_s);
    EXPECT_DOUBLE_EQ(model->contentDurationSeconds(), 0.0);
    EXPECT_FALSE(output.isEmpty());
    EXPECT_FALSE(batch.isEmpty());
}

// With no batch output folder chosen yet, the page takes the stored one when
// it still exists, and reads the older dialog's folder only when none is stored.
TEST_F(ExportBatchFixture, TheBatchOutputFolderFallsBackToTheStoredThenTheOlderDialogsFolder)
{
    const QString stored = dir.filePath(u"stored"_s);
    const QString legacy = dir.filePath(u"legacy"_s);
    QDir().mkpath(stored);
    QDir().mkpath(legacy);
    struct Case {
        std::optional<QString> storedValue; // none: the key is absent
        QString legacyValue;
        QString expected;
    };
    // A stored folder that is gone or relative gives an empty result and does not fall through to
    // the older one. Only an absent key does that, and the older folder has to exist too.
    const Case cases[] = {
        { stored, legacy, stored },
        { dir.filePath(u"gone"_s), legacy, QString() },
        { u"relative/out"_s, legacy, QString() },
        { std::nullopt, legacy, legacy },
        { std::nullopt, dir.filePath(u"gone"_s), QString() },
    };
    QSettings settings(u"glimmerport"_s, u"Vorlane"_s);
    for (const Case& c : cases) {
        QJsonObject section = app_preferences::readVideoExportSection();
        // Removing the key first separates an absent value from an empty one, which the optional
        // stands for.
        section.remove(u"last_batch_output_directory"_s);
        if (c.storedValue)
            section.insert(u"last_batch_output_directory"_s, *c.storedValue);
        ASSERT_TRUE(app_preferences::writeVideoExportSection(section));
        settings.setValue(u"batch_video_export_dialog/last_output_directory"_s, c.legacyValue);
        // Writes the value out, so that another settings object reading the same store finds it.
        settings.sync();
        // The fixture's page already has a batch folder, which would hide the fallback. A page of
        // its own for each row starts with none.
        ExportSession fresh(&services.shell, &services.uiRequests, &services.jobProgress, &services.previewAppearance,
            &engineSlot, &previewSlot);
        fresh.activatePage(5);
        QTest::qWait(0);
        QCoreApplication::processEvents();
        EXPECT_EQ(fresh.batchOutputDirectory(), c.expected) << c.storedValue.value_or(u"(absent)"_s).toStdString();
        fresh.deactivatePage();
    }
    // The older key lies outside the preferences document that SetUp clears, so the test removes
    // it itself.
    settings.remove(u"batch_video_export_dialog"_s);
}

// Each intro control stores its value under its own key (or nowhere), tells the
// page through its own signal and redraws the intro preview, and only when the
// value really changed where its rule compares; a new page session reads the
// stored ones back and starts the unstored ones afresh.
TEST_F(ExportBatchFixture, IntroWritesKeepTheirStoredKeysAndRefreshTheIntroPreview)
{
    model->setActiveTab(u"export"_s);
    QSignalSpy introChanges(model.get(), &ExportSession::introChanged);
    QSignalSpy previewStates(model.get(), &ExportSession::introPreviewStateChanged);
    // One control per row, with the key and value it stores and the number of signals and redraws
    // it causes. The rows run in order on one page, so the row that repeats a value depends on the
    // row before it.
    struct Case {
        const char* what;
        std::function<void()> write;
        QString key; // empty: the preferences stay as they were
        QJsonValue stored;
        int introSignals;
        int previewSignals;
        int refreshes;
    };
    // The brightness is held at 0 or above, so -3 stores 0. NaN is then dropped, and 1e-9 counts
    // as equal to the 0 in place. The picture path is not compared, which is why the same path
    // signals and redraws again.
    const double nan = std::nan("");
    // clang-format off
    const Case cases[] = {
        { "custom background", [&] { model->setIntroBackgroundModeIndex(1); }, u"intro_background_mode"_s, u"custom"_s, 1, 0, 1 },
        { "picture", [&] { model->setIntroCustomBackgroundPath(u"/pics/card.png"_s); }, u"intro_background_custom_path"_s, u"/pics/card.png"_s, 1, 0, 1 },
        { "same picture", [&] { model->setIntroCustomBackgroundPath(u"/pics/card.png"_s); }, u"intro_background_custom_path"_s, u"/pics/card.png"_s, 1, 0, 1 },
        { "no blur", [&] { model->setIntroBlurBackground(false); }, u"intro_background_blur"_s, false, 1, 0, 1 },
        { "shadow", [&] { model->setIntroCardShadow(true); }, u"intro_card_shadow"_s, true, 1, 0, 1 },
        { "level as text", [&] { model->setIntroLevelTextRender(true); }, u"intro_level_text_render"_s, true, 1, 0, 1 },
        { "dimmer", [&] { model->setIntroPvBrightness(0.4); }, u"intro_pv_brightness"_s, 0.4, 1, 0, 1 },
        { "brightness below 0", [&] { model->setIntroPvBrightness(-3.0); }, u"intro_pv_brightness"_s, 0.0, 1, 0, 1 },
        { "brightness NaN", [&] { model->setIntroPvBrightness(nan); }, u"intro_pv_brightness"_s, 0.0, 0, 0, 0 },
        { "same brightness", [&] { model->setIntroPvBrightness(1e-9); }, u"intro_pv_brightness"_s, 0.0, 0, 0, 0 },
        { "PV style", [&] { model->setIntroPvPreview(true); }, QString(), {}, 1, 0, 1 },
        { "PV style again", [&] { model->setIntroPvPreview(true); }, QString(), {}, 0, 0, 0 },
        { "segment dragged", [&] { model->setIntroPvSegmentDragging(true); }, QString(), {}, 0, 1, 1 },
        { "still dragged", [&] { model->setIntroPvSegmentDragging(true); }, QString(), {}, 0, 0, 0 },
        { "audition loop", [&] { model->setIntroAuditionLoop(true); }, QString(), {}, 0, 1, 0 },
        { "loop again", [&] { model->setIntroAuditionLoop(true); }, QString(), {}, 0, 0, 0 },
        { "any other mode is the jacket", [&] { model->setIntroBackgroundModeIndex(7); }, u"intro_background_mode"_s, u"jacket"_s, 1, 0, 1 },
    };
    // clang-format on
    for (const Case& c : cases) {
        const QJsonObject before = app_preferences::readVideoExportSection();
        introChanges.clear();
        previewStates.clear();
        // Redraws are counted as a difference, since opening the page and the earlier rows may
        // have caused some already.
        const int refreshes = engine.introRefreshes;
        c.write();
        const QJsonObject after = app_preferences::readVideoExportSection();
        // Controls without a key must leave the whole section as it was, which also catches a
        // value stored under an unexpected name.
        if (c.key.isEmpty())
            EXPECT_EQ(after, before) << c.what;
        else
            EXPECT_EQ(after.value(c.key), c.stored) << c.what;
        EXPECT_EQ(introChanges.size(), c.introSignals) << c.what;
        EXPECT_EQ(previewStates.size(), c.previewSignals) << c.what;
        EXPECT_EQ(engine.introRefreshes - refreshes, c.refreshes) << c.what;
    }
    EXPECT_TRUE(model->introAuditionLoop());

    model->deactivatePage();
    // A drag cannot go on without the page, so closing ends it.
    EXPECT_FALSE(model->introPvSegmentDragging());
    model->activatePage(5);
    QTest::qWait(0);
    QCoreApplication::processEvents();
    // The last row set mode 7, which is stored as the jacket and comes back as index 0. The custom
    // picture's path survives beside it, ready for a switch back to the custom mode.
    EXPECT_EQ(model->introBackgroundModeIndex(), 0);
    EXPECT_EQ(model->introCustomBackgroundPath(), u"/pics/card.png"_s);
    EXPECT_FALSE(model->introBlurBackground());
    EXPECT_TRUE(model->introCardShadow());
    EXPECT_TRUE(model->introLevelTextRender());
    EXPECT_DOUBLE_EQ(model->introPvBrightness(), 0.0);
    // The PV style was on before the page closed. It has no stored key, so the new page session
    // starts without it.
    EXPECT_FALSE(model->introPvPreview());
}

// The statistics and chart-info HUDs show in the preview at once and are not
// stored; the clock count is stored and reaches the engine only while the page is open.
TEST_F(ExportBatchFixture, HudSwitchesReachThePreviewAndOnlyTheClockCountIsStored)
{
    model->setActiveTab(u"export"_s);
    QSignalSpy video(model.get(), &ExportSession::videoChanged);
    const QJsonObject before = app_preferences::readVideoExportSection();
    // Opening the page may already have pushed settings, so the record is cleared and the count
    // below belongs to the two switches.
    engine.appliedSettings.clear();
    model->setShowObjectStatsHud(true);
    model->setShowChartInfoHud(true);
    EXPECT_EQ(video.size(), 2);
    ASSERT_EQ(engine.appliedSettings.size(), 2);
    // The first task was pushed before the second switch was moved, so it has only one HUD. This
    // shows a push for each switch instead of one at the end.
    EXPECT_TRUE(engine.appliedSettings.at(0).showObjectStatsHud);
    EXPECT_FALSE(engine.appliedSettings.at(0).showChartInfoHud);
    EXPECT_TRUE(engine.appliedSettings.at(1).showObjectStatsHud);
    EXPECT_TRUE(engine.appliedSettings.at(1).showChartInfoHud);
    EXPECT_EQ(app_preferences::readVideoExportSection(), before);

    model->setClockCountEnabled(true);
    EXPECT_EQ(video.size(), 3);
    EXPECT_TRUE(app_preferences::readVideoExportSection().value(u"clock_count_enabled"_s).toBool());
    EXPECT_EQ(engine.clockCounts, (QList<QPair<int, bool>> { { 5, true } }));

    model->deactivatePage();
    model->setClockCountEnabled(false);
    // The default for a missing key is true here, so the check passes only when false was really
    // written.
    EXPECT_FALSE(app_preferences::readVideoExportSection().value(u"clock_count_enabled"_s).toBool(true));
    // The switch was moved on a closed page: it is stored for the next opening but not sent to the
    // engine, whose record still has the one earlier entry.
    EXPECT_EQ(engine.clockCounts.size(), 1);
}

// The audition buttons drive the engine's intro audition; without an engine they do nothing.
TEST_F(ExportBatchFixture, TheAuditionButtonsDriveTheEngine)
{
    QSignalSpy previewStates(model.get(), &ExportSession::introPreviewStateChanged);
    // The button has no state of its own in the test: the first press starts the audition, the
    // second ends it, and each sends one signal.
    model->toggleIntroAudition();
    EXPECT_TRUE(engine.auditionActive);
    EXPECT_TRUE(model->introAuditionPlaying());
    model->toggleIntroAudition();
    EXPECT_FALSE(engine.auditionActive);
    EXPECT_FALSE(model->introAuditionPlaying());
    EXPECT_EQ(previewStates.size(), 2);
    model->auditionIntroSound();
    EXPECT_EQ(engine.introSoundAuditions, 1);

    // The model reads the slot at each press, so it sees at once that the engine is gone. The
    // unchanged counters show that nothing was called or announced.
    engineSlot = nullptr;
    model->toggleIntroAudition();
    model->auditionIntroSound();
    EXPECT_EQ(previewStates.size(), 2);
    EXPECT_FALSE(model->introAuditionPlaying());
    EXPECT_EQ(engine.introSoundAuditions, 1);
    EXPECT_FALSE(engine.auditionActive);
    // Put back so that the fixture takes the model down with the engine it was built with.
    engineSlot = &engine;
}

// The end field and the two "from the preview" buttons move one edge of the
// range and keep the other, within the content and the shortest range.
TEST_F(ExportBatchFixture, TheEndFieldAndThePreviewButtonsMoveOneEdge)
{
    model->setActiveTab(u"export"_s);
    ASSERT_DOUBLE_EQ(model->contentDurationSeconds(), 60.0);
    // The start is moved off 0, so a write to the end that also moved the start would be noticed.
    model->setExportStartSeconds(20.0);
    // The rows follow each other on one range. An end at 22 is pushed to 25 to keep 5 s behind the
    // start at 20, and a start at 48 is pulled back to 45 before the end at 50. 90.5 is cut to the
    // content's 60. Infinity and NaN move nothing.
    struct Case {
        const char* what;
        std::function<QString()> write; // returns what the field shows, or nothing
        double start;
        double end;
        QString shown;
    };
    // clang-format off
    const Case cases[] = {
        { "typed end", [&] { return model->setExportEndText(u"0:40"_s); }, 20.0, 40.0, u"40.000"_s },
        { "end too close", [&] { return model->setExportEndText(u"22"_s); }, 20.0, 25.0, u"25.000"_s },
        { "end past the content", [&] { return model->setExportEndText(u"90.5"_s); }, 20.0, 60.0, u"60.000"_s },
        { "unparsable end", [&] { return model->setExportEndText(u"soon"_s); }, 20.0, 60.0, u"60.000"_s },
        { "end infinite", [&] { model->setExportEndSeconds(INFINITY); return QString(); }, 20.0, 60.0, QString() },
        { "start from the preview", [&] { engine.previewSecond = 33.5; model->setExportStartToCurrentPreview(); return QString(); }, 33.5, 60.0, QString() },
        { "end from the preview", [&] { engine.previewSecond = 50.0; model->setExportEndToCurrentPreview(); return QString(); }, 33.5, 50.0, QString() },
        { "start too close", [&] { engine.previewSecond = 48.0; model->setExportStartToCurrentPreview(); return QString(); }, 45.0, 50.0, QString() },
        { "preview second NaN", [&] { engine.previewSecond = std::nan(""); model->setExportEndToCurrentPreview(); model->setExportStartToCurrentPreview(); return QString(); }, 45.0, 50.0, QString() },
    };
    // clang-format on
    for (const Case& c : cases) {
        // Text fields return the value now in force, so the field can correct what was typed. The
        // rows without a field return an empty string, and only their range is compared.
        EXPECT_EQ(c.write(), c.shown) << c.what;
        EXPECT_DOUBLE_EQ(model->exportStartSeconds(), c.start) << c.what;
        EXPECT_DOUBLE_EQ(model->exportEndSeconds(), c.end) << c.what;
    }
}

// A range the editor left pending and then withdrew (its page was refused) is never applied.
TEST_F(ExportBatchFixture, AWithdrawnPendingRangeIsNeverApplied)
{
    model->setActiveTab(u"export"_s);
    // The page is closed first, because a pending range is taken up when the page is opened.
    model->deactivatePage();
    model->setPendingExportRange(8.0, 20.0);
    model->clearPendingExportRange();
    // Opening would have applied 8 to 20 and switched range playback on. The whole 60 s and the
    // playback left off show that the withdrawn range is gone.
    model->activatePage(5);
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(model->exportStartSeconds(), 0.0);
    EXPECT_DOUBLE_EQ(model->exportEndSeconds(), 60.0);
    EXPECT_FALSE(model->rangePlaybackEnabled());
}

// Picked chart folders join the list once each, from where the last pick was;
// entries leave one by one or all at once.
TEST_F(ExportBatchFixture, PickedChartFoldersJoinOnceAndTheNextPickStartsWhereTheLastEnded)
{
    const QString picks = dir.filePath(u"picks"_s);
    for (const char* name : { "a", "b" })
        QDir().mkpath(picks + u'/' + QString::fromLatin1(name));
    test::writeFileBytes(picks + u"/a/maidata.txt"_s, "&title=A\n");
    // The model lists canonical paths, so the expected ones are made canonical as well; otherwise
    // a link in the temporary folder's path would make them differ.
    const QString a = QFileInfo(picks + u"/a"_s).canonicalFilePath();
    const QString b = QFileInfo(picks + u"/b"_s).canonicalFilePath();

    // Nothing stored: the picker opens beside the chart's own folder.
    model->addChartDirectories();
    // The chart lies in the folder "song", so the picker starts in the folder that holds "song",
    // where other chart folders are likely to be found beside it.
    QVariantMap request = lastFileRequest();
    EXPECT_EQ(request.value(u"title"_s).toString(), u"Select Chart Folders"_s);
    EXPECT_EQ(request.value(u"startPath"_s).toString(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_TRUE(request.value(u"selectFolder"_s).toBool());
    EXPECT_TRUE(request.value(u"selectMultiple"_s).toBool());
    EXPECT_TRUE(request.value(u"nameFilters"_s).toList().isEmpty());
    QSignalSpy batch(model.get(), &ExportSession::batchChanged);
    // Two folders join the list, with one signal for each. The missing one is passed over, and a
    // is listed once although two of the paths lead to it. The folder that holds the picks is
    // stored as the next starting point.
    answerFiles({ picks + u"/a/maidata.txt"_s, picks + u"/a"_s, picks + u"/gone"_s, picks + u"/b"_s });
    EXPECT_EQ(model->chartDirectories(), (QStringList { a, b }));
    EXPECT_EQ(batch.size(), 2);
    EXPECT_EQ(app_preferences::readVideoExportSection().value(u"last_batch_chart_directory"_s).toString(), picks);

    model->addChartDirectories();
    EXPECT_EQ(lastFileRequest().value(u"startPath"_s).toString(), picks);
    answerFiles({ picks + u"/a"_s });
    EXPECT_EQ(model->chartDirectories(), (QStringList { a, b }));
    EXPECT_EQ(batch.size(), 2);

    // The list has two entries, so 2 is just behind its end. Neither this index nor -1 removes
    // anything or sends a signal.
    model->removeChartDirectory(2);
    model->removeChartDirectory(-1);
    EXPECT_EQ(batch.size(), 2);
    model->removeChartDirectory(0);
    EXPECT_EQ(model->chartDirectories(), QStringList { b });
    model->clearChartDirectories();
    EXPECT_TRUE(model->chartDirectories().isEmpty());
    model->clearChartDirectories();
    // Two signals came from adding, one from the removal and one from the first clear. The second
    // clear found an empty list and stayed silent.
    EXPECT_EQ(batch.size(), 4);

    // An answer that comes after the page's model is gone changes nothing.
    {
        ExportSession gone(&services.shell, &services.uiRequests, &services.jobProgress, &services.previewAppearance,
            &engineSlot, &previewSlot);
        // The request outlives the model that posted it. Its answer must not reach the destroyed
        // object, nor the fixture's page, which did not ask for it.
        gone.addChartDirectories();
    }
    answerFiles({ picks + u"/b"_s });
    EXPECT_TRUE(model->chartDirectories().isEmpty());
    EXPECT_EQ(app_preferences::readVideoExportSection().value(u"last_batch_chart_directory"_s).toString(), picks);
}

// The three choosers of the page ask with their own titles and filters and
// take a picked path; a cancelled chooser changes nothing.
TEST_F(ExportBatchFixture, TheChoosersAskForTheirKindAndTakeThePick)
{
    model->setActiveTab(u"export"_s);
    const QString elsewhere = dir.filePath(u"elsewhere"_s);
    QDir().mkpath(elsewhere);

    model->browseBatchOutputDirectory();
    EXPECT_EQ(lastFileRequest().value(u"title"_s).toString(), u"Select Folder"_s);
    // The chooser opens in the folder that is set now, so the user continues from there.
    EXPECT_EQ(lastFileRequest().value(u"startPath"_s).toString(), output);
    EXPECT_TRUE(lastFileRequest().value(u"selectFolder"_s).toBool());
    answerFiles({ elsewhere });
    EXPECT_EQ(model->batchOutputDirectory(), elsewhere);
    EXPECT_EQ(app_preferences::readVideoExportSection().value(u"last_batch_output_directory"_s).toString(), elsewhere);

    // Taken before the chooser opens, so the checks can tell the cancelled chooser, with no
    // redraw, from the picked one, with exactly one.
    const int refreshes = engine.introRefreshes;
    model->browseIntroBackground();
    EXPECT_EQ(lastFileRequest().value(u"title"_s).toString(), u"Choose intro background"_s);
    EXPECT_EQ(lastFileRequest().value(u"nameFilters"_s).toStringList(),
        QStringList { u"Images (*.png *.jpg *.jpeg *.webp)"_s });
    services.uiRequests.cancelFileRequest(fileRequests.last().first);
    EXPECT_TRUE(model->introCustomBackgroundPath().isEmpty());
    EXPECT_EQ(engine.introRefreshes, refreshes);
    model->browseIntroBackground();
    answerFiles({ dir.filePath(u"card.png"_s) });
    EXPECT_EQ(model->introCustomBackgroundPath(), dir.filePath(u"card.png"_s));
    EXPECT_EQ(model->introBackgroundModeIndex(), 0) << "picking a picture leaves the mode to the user";
    EXPECT_EQ(app_preferences::readVideoExportSection().value(u"intro_background_custom_path"_s).toString(),
        dir.filePath(u"card.png"_s));
    EXPECT_EQ(engine.introRefreshes, refreshes + 1);
    model->browseIntroBackground();
    // With a picture already chosen, the chooser starts at that file.
    EXPECT_EQ(lastFileRequest().value(u"startPath"_s).toString(), dir.filePath(u"card.png"_s));
    services.uiRequests.cancelFileRequest(fileRequests.last().first);

    // The output file: beside the chart, named as the page names it; the pick is not stored.
    const QJsonObject before = app_preferences::readVideoExportSection();
    model->browseOutputPath();
    EXPECT_EQ(lastFileRequest().value(u"title"_s).toString(), u"Export Video"_s);
    // The page's name is relative, so the chooser places it in the chart's folder, "song".
    EXPECT_EQ(lastFileRequest().value(u"startPath"_s).toString(), dir.filePath(u"song/Song_MAS.mp4"_s));
    EXPECT_EQ(lastFileRequest().value(u"nameFilters"_s).toStringList(), QStringList { u"MP4 (*.mp4)"_s });
    EXPECT_TRUE(lastFileRequest().value(u"saveMode"_s).toBool());
    QSignalSpy outputs(model.get(), &ExportSession::outputChanged);
    answerFiles({ dir.filePath(u"picked"_s) });
    // The picked name had no extension and gets the one of the current output mode.
    EXPECT_EQ(model->outputPath(), dir.filePath(u"picked.mp4"_s));
    EXPECT_FALSE(outputs.isEmpty());
    EXPECT_EQ(app_preferences::readVideoExportSection(), before);

    model->setOutputModeIndex(1);
    model->setOutputPath(QString());
    model->browseOutputPath();
    // Mode 1 writes audio and the name is empty here, so the chooser offers out.wav beside the
    // chart and a filter for WAV files.
    EXPECT_EQ(lastFileRequest().value(u"startPath"_s).toString(), dir.filePath(u"song/out.wav"_s));
    EXPECT_EQ(lastFileRequest().value(u"nameFilters"_s).toStringList(), QStringList { u"WAV Audio (*.wav)"_s });
}

// The quality level takes the three offered levels only and stores the chosen one's name.
TEST_F(ExportBatchFixture, TheQualityLevelTakesTheOfferedLevelsOnly)
{
    model->setActiveTab(u"export"_s);
    QSignalSpy outputs(model.get(), &ExportSession::outputChanged);
    struct Case {
        int written;
        int index;
        QString stored;
        bool changes;
    };
    // The rows run in order. The first one moves the page to level 0; after that 3 and -1 are
    // outside the three levels, and writing 0 again is no change. The stored text is the level's
    // name and not its index.
    const Case cases[] = {
        { 0, 0, u"high"_s, true },
        { 3, 0, u"high"_s, false },
        { -1, 0, u"high"_s, false },
        { 0, 0, u"high"_s, false },
        { 2, 2, u"small"_s, true },
    };
    for (const Case& c : cases) {
        outputs.clear();
        model->setQualityLevelIndex(c.written);
        EXPECT_EQ(model->qualityLevelIndex(), c.index) << c.written;
        EXPECT_EQ(app_preferences::readVideoExportSection().value(u"quality_level"_s).toString(), c.stored) << c.written;
        EXPECT_EQ(outputs.isEmpty(), !c.changes) << c.written;
    }
}

// An edit that removes the page's difficulty moves the page to the difficulty
// last opened in the editor when the chart still has it, else to its first one,
// and to none when no difficulty is left.
TEST_F(ExportBatchFixture, AnEditThatRemovesThePagesDifficultyMovesItToTheLastOpenedOrTheFirst)
{
    model->setActiveTab(u"export"_s);
    // Together with the fixture's difficulty 5 there are now three: 3 with 30 s, 5 with 60 s and 6
    // with 60 s of content. The lengths let the checks see whose task the page has read.
    for (const int id : { 3, 6 }) {
        video_export::VideoExportTask task = engine.tasks.value(5);
        task.durationSeconds = 10.0 * id;
        engine.tasks.insert(id, task);
    }
    model->refreshFromDocument();
    ASSERT_EQ(model->selectedDifficultyId(), 5);
    QSignalSpy selected(model.get(), &ExportSession::selectedDifficultyIdChanged);
    QSignalSpy difficulties(model.get(), &ExportSession::difficultiesChanged);
    struct Case {
        int removed;
        int lastOpened;
        int selected;
        double content;
    };
    // Each row removes the difficulty the page is on. In the second row the last opened one is 5,
    // which the first row already took away, so the page falls back to the first one left.
    const Case cases[] = {
        { 5, 6, 6, 60.0 }, // the last opened one
        { 6, 5, 3, 30.0 }, // the last opened one is gone too: the first left
        { 3, 0, 0, 0.0 },  // nothing left
    };
    for (const Case& c : cases) {
        engine.tasks.remove(c.removed);
        engine.lastOpened = c.lastOpened;
        selected.clear();
        difficulties.clear();
        model->refreshFromDocument();
        EXPECT_EQ(model->selectedDifficultyId(), c.selected) << c.removed;
        // One edit gives one signal of each kind, although the page goes through losing its
        // difficulty and choosing another.
        EXPECT_EQ(selected.size(), 1) << c.removed;
        EXPECT_EQ(difficulties.size(), 1) << c.removed;
        EXPECT_EQ(model->difficulties().size(), engine.tasks.size()) << c.removed;
        EXPECT_DOUBLE_EQ(model->contentDurationSeconds(), c.content) << c.removed;
    }
    EXPECT_EQ(model->unavailableReason(), u"No chart to export."_s);
}

// The estimate is the rate plan's figure for what the export will encode: the
// lead-in, the intro only over a whole-chart range, the range, at the chosen
// frame rate and the offered audio rate nearest to the chosen one; each of
// those changes tells the page.
TEST_F(ExportBatchFixture, TheEstimateFollowsTheRangeTheIntroTheFrameRateAndTheAudioRate)
{
    model->setActiveTab(u"export"_s);
    ASSERT_TRUE(model->introEnabled());
    QSignalSpy estimates(model.get(), &ExportSession::estimateChanged);
    // The lengths are whole numbers of frames at 60 per second: 349 for the card and 664 for the
    // PV, about 5.8 s and 11.1 s.
    const double card = 349.0 / 60.0;
    const double pv = 664.0 / 60.0;
    // The expected inputs of the rate plan after each change. The lead-in follows the range and
    // not the intro: it is 2.0 s over the whole chart even without an intro, and 1.5 s for a part.
    // The last row asks for 250 kbps and gets 256, the nearest offered rate.
    struct Case {
        const char* what;
        std::function<void()> change;
        double introSeconds;
        double leadInSeconds;
        double rangeSeconds;
        int fps;
        int audioKbps;
    };
    // clang-format off
    const Case cases[] = {
        { "part of the chart", [&] { model->setExportRangeSeconds(10.0, 40.0); }, 0.0, 1.5, 30.0, 60, 192 },
        { "the whole chart", [&] { model->setExportRangeSeconds(0.0, 60.0); }, card, 2.0, 60.0, 60, 192 },
        { "no intro", [&] { model->setIntroEnabled(false); }, 0.0, 2.0, 60.0, 60, 192 },
        { "intro again", [&] { model->setIntroEnabled(true); }, card, 2.0, 60.0, 60, 192 },
        { "PV intro", [&] { model->setIntroPvPreview(true); }, pv, 2.0, 60.0, 60, 192 },
        { "frame rate", [&] { model->setFps(120); }, pv, 2.0, 60.0, 120, 192 },
        { "audio rate", [&] { model->setAudioBitrateKbps(250); }, pv, 2.0, 60.0, 120, 256 },
    };
    // clang-format on
    for (const Case& c : cases) {
        estimates.clear();
        c.change();
        EXPECT_FALSE(estimates.isEmpty()) << c.what;
        video_export::ExportRatePlanInput input;
        // The size of the page's default row, as the test does not change the resolution.
        input.width = 1080;
        input.height = 1080;
        input.fps = c.fps;
        // The parts are added before rounding to whole frames. The first row gives 60 x (0 + 1.5 +
        // 30) = 1890 frames, the second 349 + 60 x 62 = 4069. The seconds are then taken back from
        // the frames, so both inputs agree.
        input.frames = int(std::lround(c.fps * (c.introSeconds + c.leadInSeconds + c.rangeSeconds)));
        input.seconds = double(input.frames) / c.fps;
        input.audioKbps = c.audioKbps;
        // Asks for the encoder in the same way on whichever machine runs the test, so the expected
        // figure is not tied to one encoder.
        input.plannedEncoder = video_export::preferredEncoderName();
        const video_export::ExportRatePlan plan = video_export::planExportRate({}, input);
        ASSERT_TRUE(plan.usable) << c.what;
        EXPECT_EQ(model->estimatedSizeBytes(), double(plan.estimatedBytes)) << c.what;
    }
}

// A single export the engine takes: the engine gets the page's task and
// difficulty, and the page shows it running until the worker says it stopped.
TEST_F(ExportBatchFixture, AStartTheEngineTakesRunsUntilTheWorkerStops)
{
    model->setActiveTab(u"export"_s);
    model->setResolutionIndex(8);
    model->setExportRangeSeconds(10.0, 40.0);
    // From here the engine accepts, so the page has to show the export as running by itself,
    // before any worker has reported.
    engine.acceptStarts = true;
    QSignalSpy running(model.get(), &ExportSession::exportRunningChanged);
    model->startExport();
    ASSERT_EQ(engine.starts.size(), 1);
    EXPECT_EQ(engine.starts.first().second, 5);
    // The recorded task equals what the page gives out as its export task, so nothing was changed
    // on the way to the engine.
    EXPECT_EQ(engine.starts.first().first, model->exportTask());
    EXPECT_EQ(engine.starts.first().first.outputWidth, 2560);
    EXPECT_DOUBLE_EQ(engine.starts.first().first.startSeconds, 10.0);
    EXPECT_FALSE(engine.starts.first().first.intro.enabled) << "no intro before a part of the chart";
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(model->exportRunning());
    EXPECT_EQ(running.size(), 1);

    // The worker confirms a state the page already shows, so it adds no signal. The second signal
    // comes with the stop.
    emit services.shell.videoExportWorkerRunningChanged(true);
    EXPECT_TRUE(model->exportRunning());
    emit services.shell.videoExportWorkerRunningChanged(false);
    EXPECT_FALSE(model->exportRunning());
    EXPECT_EQ(running.size(), 2);
}

// While range playback is on, every move of an edge hands the new range to
// the preview's loop; once it is off, moves hand nothing.
TEST_F(ExportBatchFixture, RangePlaybackFollowsEveryMoveOfAnEdge)
{
    model->setActiveTab(u"export"_s);
    model->setRangePlaybackEnabled(true);
    ASSERT_TRUE(model->rangePlaybackEnabled());
    // The spy is connected after playback was switched on, so the request from switching on is not
    // counted.
    QSignalSpy ranges(model.get(), &ExportSession::playbackRangeRequested);
    struct Case {
        const char* what;
        std::function<void()> move;
        double start;
        double end;
    };
    // The rows continue from one another: the end moves from 60 to 40, then both edges move, then
    // the typed end goes to 50. Moving both edges still gives a single request, so the preview
    // does not see a half-changed range.
    const Case cases[] = {
        { "start", [&] { model->setExportStartSeconds(10.0); }, 10.0, 60.0 },
        { "end", [&] { model->setExportEndSeconds(40.0); }, 10.0, 40.0 },
        { "both", [&] { model->setExportRangeSeconds(20.0, 30.0); }, 20.0, 30.0 },
        { "typed end", [&] { model->setExportEndText(u"0:50"_s); }, 20.0, 50.0 },
    };
    for (const Case& c : cases) {
        ranges.clear();
        c.move();
        ASSERT_EQ(ranges.size(), 1) << c.what;
        EXPECT_EQ(ranges.first(), (QList<QVariant> { true, c.start, c.end })) << c.what;
    }
    model->setRangePlaybackEnabled(false);
    // Switching playback off sends a request of its own; it is cleared so that only the later move
    // is judged.
    ranges.clear();
    model->setExportRangeSeconds(5.0, 25.0);
    EXPECT_TRUE(ranges.isEmpty());
}

// With the intro on, the preview's intro is drawn again exactly when the range
// starts or stops being the whole chart; moves that keep that change nothing.
TEST_F(ExportBatchFixture, TheIntroPreviewIsRedrawnWhenTheRangeStartsOrStopsBeingTheWholeChart)
{
    model->setActiveTab(u"export"_s);
    ASSERT_TRUE(model->introEnabled());
    // The page starts on the whole chart. A start of 0.02 leaves it and redraws once; 0.5 is still
    // a part and does nothing. 0.005 counts as the whole chart again, so it redraws and the step
    // from there to 0 does not.
    struct Case {
        double start;
        bool intro;
        int refreshes;
    };
    const Case cases[] = {
        { 0.02, true, 1 },
        { 0.5, true, 0 },
        { 0.005, true, 1 },
        { 0.0, true, 0 },
        { 0.02, true, 1 },
        { 0.0, true, 1 },
        { 0.02, false, 0 },
        { 0.0, false, 0 },
    };
    for (const Case& c : cases) {
        model->setIntroEnabled(c.intro);
        // Read after the intro switch and before the move, so a redraw caused by switching the
        // intro off is not charged to the range.
        const int before = engine.introRefreshes;
        model->setExportRangeSeconds(c.start, 60.0);
        EXPECT_EQ(engine.introRefreshes - before, c.refreshes)
            << c.start << (c.intro ? " with" : " without") << " intro";
    }
}
