// Converting the chart's track.mp3 to 44100 Hz in a real session.

#include "MediaHostFixture.h"

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::test::ScopedEnv;

namespace {

class TrackConversion : public MediaHostFixture {};

TEST_F(TrackConversion, ConvertsWithBackupAndNoticeWhoseActionOpensTheFolder)
{
    // The source is made at 48000 Hz, so the 44100 read back at the end can only come from the
    // conversion.
    generateTone(file(u"track.mp3"_s), 5.0, 48000);
    // The hash has to be taken before the run, because afterwards this path holds the converted
    // file. It is then compared with the backup, which must be a byte-for-byte copy.
    const QByteArray original = sha256(file(u"track.mp3"_s));
    openChart(chartText());
    host().convertTrackTo44100Hz();
    // The question is already recorded when convertTrackTo44100Hz() returns; only the conversion
    // itself has to be waited for. ASSERT is used because first() must not be called on an empty
    // list.
    ASSERT_EQ(confirmations().size(), 1);
    EXPECT_EQ(confirmations().first().title, u"Sample Rate"_s);
    EXPECT_EQ(confirmations().first().text,
        u"Convert track.mp3 to 44100 Hz and back up the current file as track_bak.mp3?"_s);
    EXPECT_EQ(confirmations().first().actionLabel, u"Sample Rate"_s);
    ASSERT_TRUE(waitForOutcome());

    const QList<RecordedNotice> outcome = outcomeNotices();
    ASSERT_EQ(outcome.size(), 1);
    EXPECT_EQ(outcome.first().severity, u"information"_s);
    EXPECT_EQ(outcome.first().title, u"Sample Rate"_s);
    EXPECT_EQ(outcome.first().text, u"Converted track.mp3 to 44100 Hz (original backed up as track_bak.mp3)."_s);
    EXPECT_EQ(outcome.first().details, file(u"track.mp3"_s));
    EXPECT_EQ(outcome.first().actionLabel, u"Open Folder"_s);
    EXPECT_EQ(probeEntry(file(u"track.mp3"_s), u"stream=sample_rate"_s), u"44100"_s);
    EXPECT_EQ(sha256(file(u"track_bak.mp3"_s)), original);
    EXPECT_EQ(chartFiles(), (QStringList { u"maidata.txt"_s, u"track.mp3"_s, u"track_bak.mp3"_s }));
    EXPECT_FALSE(services.jobProgress.active());

    chooseAction(outcome.first());
    EXPECT_EQ(opened.urls, QList<QUrl> { QUrl::fromLocalFile(folder) }) << "the folder, never the file";
}

TEST_F(TrackConversion, CancelLeavesTheTrackAndKeepsTheBackup)
{
    generateTone(file(u"track.mp3"_s), 1.0, 48000);
    const QByteArray original = sha256(file(u"track.mp3"_s));
    openChart(chartText());
    // The stub stands in for ffmpeg and sleeps 30 seconds, so a cancel that comes about 300 ms
    // after the job becomes active falls well inside the run.
    ScopedEnv stub("VORLANE_FFMPEG_PATH", fakeFfmpeg().toUtf8());
    ScopedEnv sleep("FAKE_FFMPEG_SLEEP_MS", QByteArray("30000"));
    ScopedEnv output("FAKE_FFMPEG_OUTPUT_SIZE", QByteArray("1000"));
    // The connection is made before the job starts, so its first report is seen. Each report may
    // arm another timer until the cancel is registered, so requestCancel() can be called more than
    // once.
    QObject::connect(&services.jobProgress, &vorlane::JobProgressService::changed, &services.jobProgress, [this] {
        if (services.jobProgress.active() && !services.jobProgress.cancelRequested())
            QTimer::singleShot(300, &services.jobProgress, [this] { services.jobProgress.requestCancel(); });
    });
    host().convertTrackTo44100Hz();
    ASSERT_TRUE(waitForOutcome());
    const QList<RecordedNotice> outcome = outcomeNotices();
    ASSERT_EQ(outcome.size(), 1);
    EXPECT_EQ(outcome.first().severity, u"information"_s);
    EXPECT_EQ(outcome.first().text, u"Sample-rate conversion canceled."_s);
    EXPECT_EQ(sha256(file(u"track.mp3"_s)), original);
    // Canceling does not undo the backup: both names hold the original bytes, and only the
    // temporary output is removed.
    EXPECT_EQ(sha256(file(u"track_bak.mp3"_s)), original);
    EXPECT_FALSE(existsNoFollow(file(u".vorlane_track_44100_tmp.mp3"_s)));
}

// A track whose length cannot be read still converts, behind an indeterminate
// overlay; a failing ffmpeg is named by its own last words and leaves the track.
TEST_F(TrackConversion, UnknownLengthStillConvertsAndAFailingRunSaysWhy)
{
    // These 4000 bytes are no MP3, so no length can be read from them. The stub writes 1000 bytes,
    // so the size alone tells the output from the source.
    writeFile(file(u"track.mp3"_s), QByteArray(4000, 'a'));
    openChart(chartText());
    ScopedEnv stub("VORLANE_FFMPEG_PATH", fakeFfmpeg().toUtf8());
    ScopedEnv output("FAKE_FFMPEG_OUTPUT_SIZE", QByteArray("1000"));
    bool sawIndeterminate = false;
    bool sawPercent = false;
    QObject::connect(&services.jobProgress, &vorlane::JobProgressService::changed, &services.jobProgress, [&] {
        if (!services.jobProgress.active())
            return;
        sawIndeterminate |= services.jobProgress.indeterminate();
        // A determinate overlay at 0 does not count as a percent; only a value above 0 sets the
        // flag.
        sawPercent |= !services.jobProgress.indeterminate() && services.jobProgress.percent() > 0;
    });
    host().convertTrackTo44100Hz();
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().first().severity, u"information"_s) << outcomeNotices().first().text.toStdString();
    EXPECT_TRUE(sawIndeterminate);
    EXPECT_FALSE(sawPercent) << "no percent without a length";
    EXPECT_EQ(readFile(file(u"track.mp3"_s)).size(), 1000);
    EXPECT_EQ(readFile(file(u"track_bak.mp3"_s)), QByteArray(4000, 'a'));

    // The list is emptied so that waitForOutcome() and the count of 1 below refer to the second
    // run and not to the notice of the first.
    notices.clear();
    ScopedEnv exit("FAKE_FFMPEG_EXIT", QByteArray("1"));
    // The stub's text has leading spaces and a closing newline, while the notice is expected
    // without them, so the output has to be trimmed before it is shown.
    ScopedEnv errors("FAKE_FFMPEG_STDERR", QByteArray("  track.mp3: Invalid data found when processing input\n"));
    host().convertTrackTo44100Hz();
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().first().severity, u"error"_s);
    EXPECT_EQ(outcomeNotices().first().title, u"Sample Rate"_s);
    EXPECT_EQ(outcomeNotices().first().text, u"track.mp3: Invalid data found when processing input"_s);
    EXPECT_EQ(readFile(file(u"track.mp3"_s)).size(), 1000) << "the track stays as it was";
    EXPECT_FALSE(existsNoFollow(file(u".vorlane_track_44100_tmp.mp3"_s)));
    EXPECT_FALSE(services.jobProgress.active());
}

TEST_F(TrackConversion, DanglingLinkAtTheTemporaryNameIsNeverWrittenThrough)
{
    generateTone(file(u"track.mp3"_s), 1.0, 48000);
    const QString outside = dir.filePath(u"outside/target.mp3"_s);
    // The folder exists but target.mp3 does not. Without the folder, a write through the link
    // would fail by itself and the check on the target would prove nothing.
    QDir().mkpath(dir.filePath(u"outside"_s));
    makeLink(outside, file(u".vorlane_track_44100_tmp.mp3"_s));
    openChart(chartText());
    host().convertTrackTo44100Hz();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcomeNotices().first().severity, u"information"_s) << outcomeNotices().first().text.toStdString();
    EXPECT_FALSE(existsNoFollow(outside)) << "ffmpeg must not create the link's target";
    EXPECT_FALSE(existsNoFollow(file(u".vorlane_track_44100_tmp.mp3"_s)));
    EXPECT_EQ(probeEntry(file(u"track.mp3"_s), u"stream=sample_rate"_s), u"44100"_s);
}

TEST_F(TrackConversion, OddFolderNameIsALiteralPath)
{
    // The name looks like an option at its start and holds a semicolon, a command substitution, a
    // space and quotes. Both folder and chart are replaced before the tone is made and the chart
    // opened, so everything below uses the odd path.
    folder = QDir::cleanPath(dir.filePath(u"-x;$(touch pwned) 'q'"_s));
    chart = folder + u"/maidata.txt"_s;
    QDir().mkpath(folder);
    generateTone(file(u"track.mp3"_s), 1.0, 48000);
    openChart(chartText());
    host().convertTrackTo44100Hz();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcomeNotices().first().severity, u"information"_s) << outcomeNotices().first().text.toStdString();
    EXPECT_EQ(probeEntry(file(u"track.mp3"_s), u"stream=sample_rate"_s), u"44100"_s);
    // If a shell ran the touch, its file would land in that process's working directory, so the
    // test's own directory, the chart folder and the temporary root are all looked at.
    EXPECT_FALSE(QFileInfo::exists(u"pwned"_s));
    EXPECT_FALSE(QFileInfo::exists(folder + u"/pwned"_s));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"pwned"_s)));
}

TEST_F(TrackConversion, RefusalsWriteNothing)
{
    // No chart file yet.
    session = vorlane::runtime::makeEditorSession(services);
    host().convertTrackTo44100Hz();
    // The notices are not cleared in this test, so the expected counts add up over the steps: 1,
    // 2, still 2 after the declined question, then 3.
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().last().text, u"Open or save a chart file first."_s);
    EXPECT_EQ(outcomeNotices().last().severity, u"warning"_s);

    // Only an OGG track.
    generateTone(file(u"track.ogg"_s), 1.0);
    openChart(chartText());
    host().convertTrackTo44100Hz();
    ASSERT_EQ(outcomeNotices().size(), 2);
    EXPECT_EQ(outcomeNotices().last().text, u"track.mp3 was not found next to the current chart."_s);

    // A declined confirmation.
    generateTone(file(u"track.mp3"_s), 1.0, 48000);
    // This listing serves both remaining steps: neither a declined question nor a missing ffmpeg
    // may add a file, not even the backup.
    const QStringList before = chartFiles();
    confirmAnswer = false;
    host().convertTrackTo44100Hz();
    // A declined question gives no notice to wait for, so a short fixed wait lets any work started
    // by mistake show itself.
    QTest::qWait(100);
    // This is the first question of the whole test, so the two refusals above came without asking
    // anything.
    EXPECT_EQ(confirmations().size(), 1);
    EXPECT_EQ(outcomeNotices().size(), 2);
    EXPECT_EQ(chartFiles(), before);

    // No ffmpeg anywhere.
    QTemporaryDir emptyPath;
    ScopedEnv missing("VORLANE_FFMPEG_PATH", dir.filePath(u"nothing-here"_s).toUtf8());
    // Both lookups have to be closed: the variable names a file that does not exist, and PATH
    // holds just an empty folder, so an installed ffmpeg cannot be found there.
    ScopedEnv path("PATH", emptyPath.path().toUtf8());
    confirmAnswer = true;
    host().convertTrackTo44100Hz();
    QElapsedTimer timer;
    timer.start();
    // Two notices are already in the list, so the loop waits for the third one, for at most 5
    // seconds; the assertion after it reports a timeout.
    while (outcomeNotices().size() < 3 && timer.elapsed() < 5000)
        QTest::qWait(20);
    ASSERT_EQ(outcomeNotices().size(), 3);
    EXPECT_EQ(outcomeNotices().last().severity, u"error"_s);
    EXPECT_EQ(outcomeNotices().last().text,
        u"ffmpeg was not found. Place ffmpeg next to the app or set VORLANE_FFMPEG_PATH."_s);
    EXPECT_EQ(chartFiles(), before);
}

} // namespace
