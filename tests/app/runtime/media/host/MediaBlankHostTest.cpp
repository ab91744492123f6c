// Prepending silence to the track or black frames to the video, the timing
// suggestion and the restore, in a real session.

#include "MediaHostFixture.h"

#include "app/runtime/media/files/MediaFileFaults.h"
#include "app/runtime/playback/ports/EditorPageRouter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <cerrno>
#include <sys/stat.h>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::test::ScopedEnv;

namespace {

// Adds nothing to the fixture; the class gives these tests a suite name of their own. They drive
// host() as the window would and judge it by the recorded notices and the files beside the chart.
class MediaBlankHost : public MediaHostFixture {};

TEST_F(MediaBlankHost, ContextOfTheTrack)
{
    generateTone(file(u"track.mp3"_s), 1.0);
    openChart(chartText(u"&clock_count=4\n"_s, u"(150){4}1,2,3,4,"_s));
    // The whole map is compared, so a key added to the context has to be added here as well. The
    // tempo of 150 comes from the chart's mark and the 4 beats from its clock count.
    const QVariantMap expected { { u"available"_s, true }, { u"title"_s, u"Prepend Track Silence"_s },
        { u"isTrack"_s, true }, { u"inputName"_s, u"track.mp3"_s }, { u"backupName"_s, u"track_bak.mp3"_s },
        { u"hasBackup"_s, false }, { u"newBackupName"_s, u"track_bak.mp3"_s }, { u"beats"_s, 4 },
        { u"bpm"_s, 150.0 } };
    EXPECT_EQ(host().prependContext(true), expected);
    writeFile(file(u"track_bak.mp3"_s), "older");
    const QVariantMap withBackup = host().prependContext(true);
    EXPECT_TRUE(withBackup.value(u"hasBackup"_s).toBool());
    EXPECT_EQ(withBackup.value(u"backupName"_s).toString(), u"track_bak.mp3"_s);
    // The two names serve different steps: backupName is the file a restore would read,
    // newBackupName the one the next prepend would write. They part as soon as a backup exists
    // whose content differs from the track.
    EXPECT_EQ(withBackup.value(u"newBackupName"_s).toString(), u"track_bak_2.mp3"_s) << "the older backup is kept";
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(MediaBlankHost, SuggestedTempoAndBeatsFromTheChart)
{
    generateTone(file(u"track.mp3"_s), 1.0);
    struct Case {
        const char* name;
        QString extra;
        QString notes;
        double bpm;
        int beats;
    };
    // The tempo is taken from the whole BPM field, then from the chart's mark, then from 120. For
    // the clock count several spellings of the key are accepted, but the first one found decides
    // even when it is unreadable, so "x" followed by 6 gives the default of 4 and not 6.
    const QList<Case> cases = {
        { "whole BPM field first", u"&wholebpm=150\n"_s, u"(120){4}1,"_s, 150.0, 4 },
        { "then the chart's tempo mark", QString(), u"(120){4}1,"_s, 120.0, 4 },
        { "then 120", QString(), u"{4}1,2,"_s, 120.0, 4 },
        { "an unreadable whole BPM counts as absent", u"&wholebpm=fast\n"_s, u"(133){4}1,"_s, 133.0, 4 },
        { "clock count with blanks", u"&ClockCount= 3 \n"_s, u"(120){4}1,"_s, 120.0, 3 },
        { "a clock count of 0 gives 4", u"&clock_count=0\n"_s, u"(120){4}1,"_s, 120.0, 4 },
        { "the first clock count decides", u"&clock_count=x\n&clockcount=6\n"_s, u"(120){4}1,"_s, 120.0, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openChart(chartText(c.extra, c.notes));
        const QVariantMap context = host().prependContext(true);
        EXPECT_EQ(context.value(u"bpm"_s).toDouble(), c.bpm);
        EXPECT_EQ(context.value(u"beats"_s).toInt(), c.beats);
    }
}

// The export and metadata pages show no difficulty and the editor holds no
// text there; the tempo still comes from the chart, the one last opened first.
TEST_F(MediaBlankHost, EveryPageSuggestsTheTempoOfTheChart)
{
    generateTone(file(u"track.mp3"_s), 1.0);
    // The two difficulties carry different tempos on purpose: an answer of 150 would show that the
    // first chart in the file was taken instead of the opened one.
    openChart(u"&title=Song\n&inote_2=(150){4}1,\n&lv_5=14\n&inote_5=(222.222){4}1,2,\nE\n"_s);
    const struct {
        const char* page;
        std::function<bool()> show;
    } pages[] = {
        { "editor", [] { return true; } },
        { "export", [this] { return services.editorPageRouter->openExportPage(); } },
        { "metadata", [this] { return services.editorPageRouter->activateMetadataPage(); } },
    };
    // The pages follow one another in the same session, so each is reached from the one before,
    // without opening the chart again.
    for (const auto& page : pages) {
        SCOPED_TRACE(page.page);
        ASSERT_TRUE(page.show());
        EXPECT_DOUBLE_EQ(host().prependContext(true).value(u"bpm"_s).toDouble(), 222.222);
    }
}

TEST_F(MediaBlankHost, SilenceThenRestore)
{
    generateTone(file(u"track.mp3"_s), 10.0);
    openChart(chartText());
    const QByteArray original = sha256(file(u"track.mp3"_s));
    // Four beats at 120 BPM last 4 × 60 / 120 = 2 seconds, which is the length the notice names
    // and the difference between the 10 and 12 seconds of the track.
    host().applyPrepend(true, 4, 120);
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(outcomeNotices().size(), 1);
    const RecordedNotice done = outcomeNotices().first();
    EXPECT_EQ(done.severity, u"information"_s);
    EXPECT_EQ(done.title, u"Prepend Track Silence"_s);
    EXPECT_EQ(done.text, u"Prepended 2.000 s of silence to track.mp3 (original backed up as track_bak.mp3)."_s);
    EXPECT_EQ(done.actionLabel, u"Open Folder"_s);
    // The tolerance is for the MP3 encoder, which works in whole frames and adds a little padding.
    EXPECT_NEAR(probeDurationSeconds(file(u"track.mp3"_s)), 12.0, 0.06);
    EXPECT_EQ(sha256(file(u"track_bak.mp3"_s)), original);
    EXPECT_FALSE(existsNoFollow(file(u".vorlane_track_prepend_tmp.mp3"_s)));

    // The restore is done when the call returns, so its notice is checked at once, whereas the
    // prepend before it had to be waited for.
    host().restorePrependBackup(true);
    ASSERT_EQ(outcomeNotices().size(), 2);
    EXPECT_EQ(outcomeNotices().last().text, u"Backup restored."_s);
    EXPECT_EQ(sha256(file(u"track.mp3"_s)), original);
    EXPECT_EQ(sha256(file(u"track_bak.mp3"_s)), original) << "the backup stays";
}

// Two tools in a row on the track: the first backup (the 48 kHz original) is
// never replaced by the second tool's, each notice names the file it wrote,
// and the restore brings back the track as it was before the prepend.
TEST_F(MediaBlankHost, AfterAConversionThePrependKeepsTheFirstOriginalAndRestoresWhatItChanged)
{
    generateTone(file(u"track.mp3"_s), 3.0, 48000);
    const QByteArray original = sha256(file(u"track.mp3"_s));
    openChart(chartText());
    host().convertTrackTo44100Hz();
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().last().text,
        u"Converted track.mp3 to 44100 Hz (original backed up as track_bak.mp3)."_s);
    const QByteArray converted = sha256(file(u"track.mp3"_s));
    // A precondition for the rest: were the two versions equal, the hashes below could not tell
    // which backup holds which.
    ASSERT_NE(converted, original);

    EXPECT_EQ(host().prependContext(true).value(u"newBackupName"_s).toString(), u"track_bak_2.mp3"_s);
    host().applyPrepend(true, 4, 120);
    // Waits for the count to reach 2, because the notice of the conversion is still in the list
    // and would satisfy a wait for the first outcome.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomeNotices().size() == 2; }, 60000));
    EXPECT_EQ(outcomeNotices().last().severity, u"information"_s);
    EXPECT_EQ(outcomeNotices().last().text,
        u"Prepended 2.000 s of silence to track.mp3 (original backed up as track_bak_2.mp3)."_s);
    EXPECT_EQ(sha256(file(u"track_bak.mp3"_s)), original) << "the first original survives";
    EXPECT_EQ(sha256(file(u"track_bak_2.mp3"_s)), converted);
    EXPECT_EQ(chartFiles(), (QStringList { u"maidata.txt"_s, u"track.mp3"_s, u"track_bak.mp3"_s, u"track_bak_2.mp3"_s }));

    const QVariantMap context = host().prependContext(true);
    // The restore takes the newest backup, track_bak_2.mp3. Taking the first one would undo the
    // conversion together with the prepend.
    EXPECT_EQ(context.value(u"backupName"_s).toString(), u"track_bak_2.mp3"_s);
    host().restorePrependBackup(true);
    ASSERT_EQ(outcomeNotices().size(), 3);
    EXPECT_EQ(outcomeNotices().last().text, u"Backup restored."_s);
    EXPECT_EQ(sha256(file(u"track.mp3"_s)), converted) << "the track as it was before the prepend";
    EXPECT_EQ(sha256(file(u"track_bak.mp3"_s)), original);

    // The restored track is the newest backup byte for byte: another prepend rewrites no new one.
    EXPECT_EQ(host().prependContext(true).value(u"newBackupName"_s).toString(), u"track_bak_2.mp3"_s);
}

TEST_F(MediaBlankHost, RestoreWithoutBackupOrWhoseCopyFails)
{
    writeFile(file(u"track.mp3"_s), "prepended");
    openChart(chartText());
    host().restorePrependBackup(true);
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().last().severity, u"error"_s);
    // With no backup present the error names the path where the first one would be.
    EXPECT_EQ(outcomeNotices().last().text, u"Backup file was not found: "_s + file(u"track_bak.mp3"_s));

    writeFile(file(u"track_bak.mp3"_s), "original");
    // Fails each copy, whatever its paths. The restore is then sure to meet the error, and the
    // track has to keep the bytes it had.
    vorlane::media::setMediaFileFaultHook([](vorlane::media::MediaFileOp op, const QString&, const QString&) {
        return op == vorlane::media::MediaFileOp::Copy ? EIO : 0;
    });
    host().restorePrependBackup(true);
    vorlane::media::setMediaFileFaultHook({});
    ASSERT_EQ(outcomeNotices().size(), 2);
    EXPECT_TRUE(outcomeNotices().last().text.startsWith(u"Failed to restore backup to: "_s + file(u"track.mp3"_s)));
    EXPECT_EQ(readFile(file(u"track.mp3"_s)), "prepended") << "a failed restore leaves the track as it was";
}

// Such values come from a form that is not filled in properly and are dropped without a word: no
// notice, no toast, no progress and no file.
TEST_F(MediaBlankHost, BeatsOrTempoNotAboveZeroOrNotFiniteDoNothing)
{
    generateTone(file(u"track.mp3"_s), 1.0);
    openChart(chartText());
    const QStringList before = chartFiles();
    // Counts only the changes that leave the job active, so a signal that merely reports the idle
    // state does not count as a run.
    int progressRuns = 0;
    QObject::connect(&services.jobProgress, &vorlane::JobProgressService::changed, [&] {
        progressRuns += services.jobProgress.active() ? 1 : 0;
    });
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The last pair passes a plain test for positive and finite numbers, yet 4 × 60 / 1e-320 is
    // too large for a double and becomes infinite. The length itself therefore has to be checked,
    // not just the two inputs.
    for (const auto& [beats, bpm] : QList<QPair<double, double>> {
             { 0, 120 }, { -1, 120 }, { inf, 120 }, { 4, 0 }, { 4, -120 }, { 4, inf }, { nan, 120 }, { 4, 1e-320 } }) {
        host().applyPrepend(true, beats, bpm);
        // No video exists here, which would normally bring a warning. None is expected, so the
        // numbers have to be checked before the file is looked for.
        host().applyPrepend(false, beats, bpm);
    }
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(progressRuns, 0);
    EXPECT_EQ(chartFiles(), before);
}

TEST_F(MediaBlankHost, AStillImageOrAVideoElsewhereIsNeverLengthened)
{
    writeFile(file(u"bg.jpg"_s), "picture");
    writeFile(dir.filePath(u"outside.mp4"_s), "someone else's video");
    const QString warning = u"background .mp4 video was not found next to the current chart."_s;
    // The second and third values name the same file, once by a relative and once by an absolute
    // path. Both point out of the chart's folder and count as no video.
    for (const QString& video : { QString(), u"../outside.mp4"_s, dir.filePath(u"outside.mp4"_s) }) {
        SCOPED_TRACE(video.toStdString());
        notices.clear();
        openChart(chartText(video.isEmpty() ? QString() : u"&video="_s + video + u"\n"_s));
        EXPECT_FALSE(host().prependContext(false).value(u"available"_s).toBool());
        host().applyPrepend(false, 4, 120);
        host().restorePrependBackup(false);
        // One warning for each of the three calls: asking for the context of a missing video tells
        // the user as well.
        ASSERT_EQ(outcomeNotices().size(), 3);
        for (const RecordedNotice& notice : outcomeNotices()) {
            EXPECT_EQ(notice.severity, u"warning"_s);
            EXPECT_EQ(notice.title, u"Add Intro Black Screen"_s);
            EXPECT_EQ(notice.text, warning);
        }
    }
    EXPECT_EQ(readFile(file(u"bg.jpg"_s)), "picture");
    EXPECT_EQ(readFile(dir.filePath(u"outside.mp4"_s)), "someone else's video");
    EXPECT_EQ(chartFiles(), (QStringList { u"bg.jpg"_s, u"maidata.txt"_s }));
}

// A track name taken by something that is no audio file, an empty track or
// none at all: the prepend, its restore and the volume balance each name the
// track and why, before anything is copied or run.
TEST_F(MediaBlankHost, AnUnusableTrackIsNamedWithItsReasonByEveryTrackTool)
{
    const QString log = dir.filePath(u"argv.log"_s);
    // Set up once for all rows. The empty log at the very end then covers each of the tools on
    // each kind of track.
    ScopedFakeFfmpeg stub(log);
    const QString nowhere = dir.filePath(u"gone.mp3"_s);
    // Several of these would hang a tool that simply opened the track: /dev/zero never ends, and
    // opening a pipe for reading waits for a writer. The kind of file has to be found out without
    // reading it.
    const struct {
        const char* name;
        std::function<void(const QString& track)> make;
        QString text;
    } rows[] = {
        { "link to a device", [](const QString& track) { QFile::link(u"/dev/zero"_s, track); },
            u"The track track.mp3 cannot be read: it is a device, not an audio file."_s },
        { "named pipe", [](const QString& track) { ::mkfifo(QFile::encodeName(track).constData(), 0600); },
            u"The track track.mp3 cannot be read: it is a named pipe (FIFO), not an audio file."_s },
        { "folder", [](const QString& track) { QDir().mkpath(track); },
            u"The track track.mp3 cannot be read: it is a folder, not an audio file."_s },
        { "link to nothing", [nowhere](const QString& track) { QFile::link(nowhere, track); },
            u"The track track.mp3 cannot be read: it is a symbolic link to "_s + nowhere + u", which does not exist."_s },
        { "empty", [](const QString& track) { writeFile(track, QByteArray()); },
            u"track.mp3 is empty (0 bytes); nothing was changed."_s },
        { "none", [](const QString&) {}, u"No chart audio found."_s },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        notices.clear();
        // The track is put in place before the chart is opened, so the session sees the unusable
        // entry from the start.
        row.make(file(u"track.mp3"_s));
        openChart(chartText());
        const QStringList before = chartFiles();
        EXPECT_FALSE(host().prependContext(true).value(u"available"_s).toBool());
        host().applyPrepend(true, 4, 120);
        host().restorePrependBackup(true);
        host().balanceAudioVolume();
        // In the order of the calls: the context, the prepend and the restore share the first
        // title, the balance has its own.
        const QStringList titles { u"Prepend Track Silence"_s, u"Prepend Track Silence"_s, u"Prepend Track Silence"_s,
            u"Volume Balance"_s };
        ASSERT_EQ(notices.size(), titles.size());
        for (qsizetype i = 0; i < notices.size(); ++i) {
            EXPECT_EQ(notices.at(i).severity, u"warning"_s);
            EXPECT_EQ(notices.at(i).title, titles.at(i));
            EXPECT_EQ(notices.at(i).text, row.text);
        }
        EXPECT_EQ(chartFiles(), before) << "no backup";
        // isDir follows links, so a link is ruled out before anything is removed recursively; only
        // a real folder takes that branch. QFile::remove takes away the link itself and leaves its
        // target.
        if (const QFileInfo entry(file(u"track.mp3"_s)); entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }

    // An empty video is refused as well.
    notices.clear();
    writeFile(file(u"bg.mp4"_s), QByteArray());
    openChart(chartText());
    host().applyPrepend(false, 4, 120);
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().first().title, u"Add Intro Black Screen"_s);
    EXPECT_EQ(outcomeNotices().first().text, u"bg.mp4 is empty (0 bytes); nothing was changed."_s);
    EXPECT_EQ(chartFiles(), (QStringList { u"bg.mp4"_s, u"maidata.txt"_s }));
    EXPECT_TRUE(fakeFfmpegRuns(log).isEmpty()) << "nothing is probed or encoded";
}

TEST_F(MediaBlankHost, BlackFramesKeepTheFrameSizeAndLengthenTheVideo)
{
    // A source near 400 kbit/s, so that its bytes per second leave x264 room for the blank.
    generateMedia({ u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=size=320x240:rate=25:duration=2"_s, u"-c:v"_s,
        u"libx264"_s, u"-preset"_s, u"ultrafast"_s, u"-b:v"_s, u"800k"_s, u"-pix_fmt"_s, u"yuv420p"_s,
        file(u"bg.mp4"_s) });
    const QByteArray original = sha256(file(u"bg.mp4"_s));
    openChart(chartText());
    const QVariantMap context = host().prependContext(false);
    EXPECT_TRUE(context.value(u"available"_s).toBool());
    EXPECT_EQ(context.value(u"inputName"_s).toString(), u"bg.mp4"_s);
    QStringList labels;
    // The signal comes many times for one label, so a label is stored only when it differs from
    // the last one.
    QObject::connect(&services.jobProgress, &vorlane::JobProgressService::changed, [&] {
        if (labels.isEmpty() || labels.constLast() != services.jobProgress.label())
            labels << services.jobProgress.label();
    });
    // One beat at 60 BPM is one second, which turns the two seconds of the source into three.
    host().applyPrepend(false, 1, 60);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_TRUE(labels.contains(u"Processing bg.mp4..."_s)) << labels.join(u" | "_s).toStdString();
    EXPECT_FALSE(labels.contains(u"Processing pv.mp4..."_s)) << "the file it works on, not another";
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().first().text,
        u"Prepended 1.000 s of black screen to bg.mp4 (original backed up as bg_bak.mp4)."_s)
        << outcomeNotices().first().text.toStdString();
    EXPECT_NEAR(probeDurationSeconds(file(u"bg.mp4"_s)), 3.0, 0.1);
    EXPECT_EQ(probeEntry(file(u"bg.mp4"_s), u"stream=width,height"_s, u"v:0"_s), u"320,240"_s);
    // The original bytes must be in the backup, because the black frames cannot be put in front
    // without writing a new video.
    EXPECT_EQ(sha256(file(u"bg_bak.mp4"_s)), original);
    EXPECT_EQ(chartFiles(), (QStringList { u"bg.mp4"_s, u"bg_bak.mp4"_s, u"maidata.txt"_s }));
}

TEST_F(MediaBlankHost, TimingSuggestionComesFromTheTrack)
{
    openChart(chartText());
    // A chart without a track gives an empty map instead of default numbers, so a caller can tell
    // that nothing was measured.
    EXPECT_TRUE(host().detectPrependTiming(true).isEmpty()) << "no track";
    // Clicks every half second: 120 BPM.
    generateMedia({ u"-f"_s, u"lavfi"_s, u"-i"_s,
        u"aevalsrc=if(lt(mod(t\\,0.5)\\,0.02)\\,sin(2*PI*1000*t)\\,0):s=24000:d=12"_s, file(u"track.wav"_s) });
    // Asks on behalf of the video, though the folder holds none: the timing is taken from the
    // track in this mode too.
    const QVariantMap timing = host().detectPrependTiming(false);
    ASSERT_TRUE(timing.contains(u"bpm"_s));
    EXPECT_NEAR(timing.value(u"bpm"_s).toDouble(), 120.0, 1.0);
    EXPECT_GT(timing.value(u"beats"_s).toInt(), 0) << "the meter's beats";
}

TEST_F(MediaBlankHost, AFailedOrCancelledPrependLeavesTheTrackAsItWas)
{
    struct Row {
        const char* name;
        bool readable;
        bool cancelAtStart;
        const char* severity;
        const char* text; // empty: any reason ffmpeg gave
    };
    const Row rows[] = {
        { "unreadable", false, false, "error", "" },
        { "cancelled", true, true, "information", "track.mp3 processing canceled." },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one folder. Track and backup are both removed, so that the second row
        // does not start with what the first one left.
        QFile::remove(file(u"track.mp3"_s));
        QFile::remove(file(u"track_bak.mp3"_s));
        if (row.readable)
            generateTone(file(u"track.mp3"_s), 10.0);
        else
            writeFile(file(u"track.mp3"_s), QByteArray(4096, 'x'));
        openChart(chartText());
        notices.clear();
        const QByteArray before = sha256(file(u"track.mp3"_s));
        QMetaObject::Connection cancel;
        // Connected before the prepend starts, as the overlay opens during that call and a later
        // connection would miss it.
        if (row.cancelAtStart)
            cancel = cancelWhenTheOverlayOpens();
        host().applyPrepend(true, 4, 120);
        // In the row without a cancel this is an empty connection, for which disconnect does
        // nothing. In the other it keeps the cancel from reaching a later job.
        QObject::disconnect(cancel);
        ASSERT_TRUE(waitForOutcome());
        // An empty text in the row accepts whatever reason was given; for the cancel the exact
        // sentence is required.
        expectOneOutcome(QString::fromLatin1(row.severity), u"Prepend Track Silence"_s, QString::fromLatin1(row.text));
        EXPECT_EQ(sha256(file(u"track.mp3"_s)), before);
        EXPECT_FALSE(existsNoFollow(file(u".vorlane_track_prepend_tmp.mp3"_s)));
        EXPECT_FALSE(services.jobProgress.active());
    }
}

// A black-screen result that fails its checks is never put in the video's
// place: a result too large twice (one retry at a lower bitrate), one of
// another frame size, and one whose length is off by more than 0.25 s.
TEST_F(MediaBlankHost, ABlackScreenResultThatFailsItsChecksLeavesTheVideo)
{
    // The size matters, not the content: the budget for the result is worked out from these
    // 1000000 bytes and the 10 seconds that the scripted probe reports.
    writeSized(file(u"bg.mp4"_s), 1000000);
    const QByteArray original = sha256(file(u"bg.mp4"_s));
    openChart(chartText());
    // The probes of the backup come first: 10 s at 320 × 240.
    const QByteArray source("  Duration: 00:00:10.00, start: 0.000000, bitrate: 800 kb/s\n"
                            "  Stream #0:0: Video: h264 (High), yuv420p, 320x240, 25 fps\n");
    const QByteArray twelveSeconds("  Duration: 00:00:12.00, start: 0.000000, bitrate: 800 kb/s\n"
                                   "  Stream #0:0: Video: h264 (High), yuv420p, 320x240, 25 fps\n");
    // The size and the validity of a result are judged separately, each with its own message. A
    // result over the budget gets a second encode, one that fails validation does not, as the
    // lists of bitrates show.
    const QString tooLarge = u"The prepended PV exceeds its size budget or the 20 MB limit."_s;
    const QString failedValidation = u"PV dimensions or duration failed validation after prepending black frames."_s;
    const struct {
        const char* name;
        QByteArray result; // what the probes of the result report
        QByteArray resultBytes;
        QString text;
        QStringList bitrates; // of the encodes, in order
    } rows[] = {
        // 1000000 bytes for 10 s, lengthened to 12 s: a target of 1224000 bytes at 816 kbit/s.
        { "too large twice", twelveSeconds, "2000000", tooLarge, { u"816k"_s, u"489k"_s } },
        { "another frame size",
            "  Duration: 00:00:12.00, start: 0.000000, bitrate: 800 kb/s\n"
            "  Stream #0:0: Video: h264 (High), yuv420p, 160x120, 25 fps\n",
            "500000", failedValidation, { u"816k"_s } },
        { "0.3 s longer than asked",
            "  Duration: 00:00:12.30, start: 0.000000, bitrate: 800 kb/s\n"
            "  Stream #0:0: Video: h264 (High), yuv420p, 320x240, 25 fps\n",
            "500000", failedValidation, { u"816k"_s } },
    };
    int caseNumber = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        notices.clear();
        // Each row has to make its own backup, otherwise the check for a fresh one below would
        // pass on the file of the row before.
        QFile::remove(file(u"bg_bak.mp4"_s));
        // A log of its own for each row keeps the list of runs, and with it the bitrates read
        // below, free of earlier encodes.
        const QString log = dir.filePath(u"argv-%1.log"_s.arg(++caseNumber));
        ScopedEnv stub("VORLANE_FFMPEG_PATH", fakeFfmpeg().toUtf8());
        ScopedEnv logVariable("FAKE_FFMPEG_LOG", log.toUtf8());
        // The numbered variables answer the first two probes, which look at the source. Later
        // probes get the unnumbered report, which speaks for the result.
        ScopedEnv sourceDuration("FAKE_FFMPEG_PROBE_STDERR_1", source);
        ScopedEnv sourceSize("FAKE_FFMPEG_PROBE_STDERR_2", source);
        ScopedEnv result("FAKE_FFMPEG_PROBE_STDERR", row.result);
        ScopedEnv output("FAKE_FFMPEG_OUTPUT_SIZE", row.resultBytes);
        host().applyPrepend(false, 4, 120);
        ASSERT_TRUE(waitForOutcome());
        expectOneOutcome(u"error"_s, u"Add Intro Black Screen"_s, row.text);
        QStringList bitrates;
        for (const QStringList& run : fakeFfmpegRuns(log)) {
            // The encodes take two passes with the same bitrate. Only the second is counted, so
            // each entry in the list stands for one whole encode.
            if (run.contains(u"-pass"_s) && run.value(run.indexOf(u"-pass"_s) + 1) == u"2"_s)
                bitrates << run.value(run.indexOf(u"-b:v"_s) + 1);
        }
        EXPECT_EQ(bitrates, row.bitrates);
        EXPECT_EQ(sha256(file(u"bg.mp4"_s)), original) << "the video is unchanged";
        // Unlike the volume balance, the prepend makes its backup before it encodes, so the backup
        // is there even though the video was not replaced.
        EXPECT_EQ(sha256(file(u"bg_bak.mp4"_s)), original) << "the fresh backup stays";
        EXPECT_FALSE(existsNoFollow(file(u".vorlane_pv_prepend_tmp.mp4"_s)));
        EXPECT_FALSE(services.jobProgress.active());
    }
}

// A folder that takes no backup stops either prepend before ffmpeg runs, with
// the backup's path and the system's reason in the error (a reason it does not
// name leaves the hint that another program may hold the file); the track or
// the video stays as it was.
TEST_F(MediaBlankHost, ABackupThatCannotBeWrittenStopsThePrepend)
{
    writeFile(file(u"track.mp3"_s), QByteArray(4000, 't'));
    writeFile(file(u"bg.mp4"_s), QByteArray(4000, 'v'));
    openChart(chartText());
    const QString log = dir.filePath(u"argv.log"_s);
    ScopedEnv stub("VORLANE_FFMPEG_PATH", fakeFfmpeg().toUtf8());
    ScopedEnv logVariable("FAKE_FFMPEG_LOG", log.toUtf8());
    const QString trackBackup = file(u"track_bak.mp3"_s);
    const QString videoBackup = file(u"bg_bak.mp4"_s);
    const struct {
        const char* name;
        bool isTrack;
        QString input;
        QString backup;
        QString title;
        int error;
        // The ending decides how the text is compared: one that stops at the blank line is checked
        // as a beginning only, the others must match in full.
        QString text; // whole, or up to the hint's blank line
    } rows[] = {
        { "silence on a full disk", true, file(u"track.mp3"_s), trackBackup, u"Prepend Track Silence"_s, ENOSPC,
            u"Couldn't write "_s + trackBackup + u": the disk is full."_s },
        { "silence, unnamed reason", true, file(u"track.mp3"_s), trackBackup, u"Prepend Track Silence"_s, EIO,
            u"Failed to write file: "_s + trackBackup + u"\n\n"_s },
        { "black screen on a read-only disk", false, file(u"bg.mp4"_s), videoBackup, u"Add Intro Black Screen"_s, EROFS,
            u"Couldn't write "_s + videoBackup + u": the drive it is on is read-only."_s },
        { "black screen over quota", false, file(u"bg.mp4"_s), videoBackup, u"Add Intro Black Screen"_s, EDQUOT,
            u"Couldn't write "_s + videoBackup + u": the disk is full."_s },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        notices.clear();
        const QByteArray before = sha256(row.input);
        const QString backup = row.backup;
        const int error = row.error;
        // The hook names the backup as the only copy that fails, and it takes path and error by
        // value, so it does not depend on the row after the call.
        vorlane::media::setMediaFileFaultHook(
            [backup, error](vorlane::media::MediaFileOp op, const QString&, const QString& to) {
                return op == vorlane::media::MediaFileOp::Copy && to == backup ? error : 0;
            });
        host().applyPrepend(row.isTrack, 4, 120);
        vorlane::media::setMediaFileFaultHook({});
        // No wait is needed: the backup is attempted within the call itself, so its failure has
        // been told before any job is started.
        ASSERT_EQ(outcomeNotices().size(), 1);
        const RecordedNotice told = outcomeNotices().first();
        EXPECT_EQ(told.severity, u"error"_s);
        EXPECT_EQ(told.title, row.title);
        // EIO has no sentence of its own and takes this branch. A full disk, an exceeded quota and
        // a read-only drive are each put into words and compared exactly, with the quota told as a
        // full disk.
        if (row.text.endsWith(u"\n\n"_s))
            EXPECT_TRUE(told.text.startsWith(row.text)) << told.text.toStdString();
        else
            EXPECT_EQ(told.text, row.text);
        EXPECT_EQ(sha256(row.input), before);
        // Both inputs stay in the folder through all rows, so one list fits the track and the
        // video; a partial backup of either would show up as an additional name.
        EXPECT_EQ(chartFiles(), (QStringList { u"bg.mp4"_s, u"maidata.txt"_s, u"track.mp3"_s }))
            << "no backup and no temporary output";
    }
    // Checked once after the loop, as the log is shared: a single ffmpeg start in one of the rows
    // would leave an entry in it.
    EXPECT_TRUE(fakeFfmpegRuns(log).isEmpty()) << "nothing is probed or encoded";
}

} // namespace
