// Compressing the chart's background video from the media tools, in a real session.

#include "MediaHostFixture.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>

#include <functional>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::test::ScopedEnv;

namespace {

// Adds to the shared media fixture what compression needs: a wait for a job that runs in the
// background, and a search for folders the job may leave behind. The tests put a video in the
// chart folder, open the chart, call compressBackgroundVideo() and then compare three things: the
// questions asked, the notices shown and the hashes of the files. Refusals are expected as soon as
// the call returns, so only tests that really start a job need waitForIdle().
class VideoCompressionHost : public MediaHostFixture {
protected:
    // Waits until the compression job has ended.
    void waitForIdle()
    {
        // Job state and notices are polled together. Right after the request the job may not be
        // active yet, so an inactive job alone would end the wait too early. Running out of the 60
        // seconds is no failure here; the checks that follow the call must catch it.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 60000) {
            QTest::qWait(20);
            if (!services.jobProgress.active() && !notices.isEmpty())
                break;
        }
        // Gives the event loop a little more time, so that a late second notice or the last
        // cleanup is seen by the checks.
        QTest::qWait(50);
    }
    QStringList stagingFolders() const
    {
        // The folder names start with a dot, which makes them hidden on Unix. Without QDir::Hidden
        // the list would be empty even when a folder was left behind, and the checks on it would
        // prove nothing.
        return QDir(folder).entryList({ u".vorlane_video_compress_*"_s }, QDir::Dirs | QDir::Hidden);
    }
};

TEST_F(VideoCompressionHost, TwentyMegabyteClipIsCompressedWithoutSoundOrMetadata)
{
    // Exactly 20,000,000 bytes is the smallest size that still gets compressed; one byte less is
    // refused in the next test. The limit counts decimal megabytes, not MiB.
    makePaddedClip(file(u"bg.mp4"_s), 20000000);
    writeFile(file(u"bg.jpg"_s), "picture");
    // Taken before the run, since bg.mp4 is replaced by it. The backup is compared with this hash
    // further down.
    const QByteArray original = sha256(file(u"bg.mp4"_s));
    // A `video` field naming a picture: the background video is still bg.mp4.
    openChart(chartText(u"&video=bg.jpg\n"_s));
    host().compressBackgroundVideo();
    // ASSERT rather than EXPECT, because first() on an empty list is not allowed and the test has
    // to stop before it.
    ASSERT_EQ(confirmations().size(), 1);
    EXPECT_EQ(confirmations().first().title, u"Compress Video"_s);
    EXPECT_EQ(confirmations().first().text,
        u"Compress bg.mp4 under 20 MB, remove its audio track, and back up the current file as bg_bak.mp4?"_s);
    waitForIdle();
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().first().severity, u"information"_s);
    EXPECT_EQ(outcomeNotices().first().text,
        u"Compressed bg.mp4 under 20 MB with its audio track removed (original backed up as bg_bak.mp4)."_s)
        << outcomeNotices().first().text.toStdString();
    const qint64 size = QFileInfo(file(u"bg.mp4"_s)).size();
    EXPECT_LT(size, 20000000);
    // The whole answer is compared, so a second stream with its own codec name would make it
    // differ from plain h264.
    EXPECT_EQ(probeEntry(file(u"bg.mp4"_s), u"stream=codec_name"_s, QString()), u"h264"_s) << "one stream, no audio";
    EXPECT_TRUE(probeEntry(file(u"bg.mp4"_s), u"format_tags=title"_s, QString()).isEmpty());
    EXPECT_EQ(sha256(file(u"bg_bak.mp4"_s)), original);
    EXPECT_TRUE(stagingFolders().isEmpty());
    EXPECT_FALSE(services.jobProgress.active());
}

TEST_F(VideoCompressionHost, AVideoAlreadyUnderTheLimitIsLeftAlone)
{
    // One byte under the limit. The notice shows the size in MiB: 19999999 / 1048576 is 19.07,
    // which is why a limit of "20 MB" appears beside a smaller number.
    makePaddedClip(file(u"bg.mp4"_s), 19999999);
    const QByteArray original = sha256(file(u"bg.mp4"_s));
    openChart(chartText());
    host().compressBackgroundVideo();
    // There is no wait before this check: the size is judged within the call itself, before any
    // question or job.
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().first().severity, u"information"_s);
    EXPECT_EQ(outcomeNotices().first().text,
        u"The current video is already under 20 MB (19.07 MiB); compression is not needed."_s);
    EXPECT_TRUE(confirmations().isEmpty());
    EXPECT_EQ(sha256(file(u"bg.mp4"_s)), original);
    EXPECT_EQ(chartFiles(), (QStringList { u"bg.mp4"_s, u"maidata.txt"_s }));
}

TEST_F(VideoCompressionHost, NoVideoOfItsOwnMeansNoCompression)
{
    writeFile(file(u"bg.jpg"_s), "picture");
    writeFile(dir.filePath(u"outside.mp4"_s), QByteArray(1000, 'o'));
    // Three ways to have no video in the chart folder: no `video` line at all, a relative path
    // that climbs out of the folder, and an absolute path. The last two name a file that exists,
    // so the refusal comes from where it lies, not from its absence.
    for (const QString& field : { QString(), u"../outside.mp4"_s, dir.filePath(u"outside.mp4"_s) }) {
        SCOPED_TRACE(field.toStdString());
        // Cleared in each round, so that the single notice counted below belongs to this field and
        // not to the one before.
        notices.clear();
        openChart(chartText(field.isEmpty() ? QString() : u"&video="_s + field + u"\n"_s));
        host().compressBackgroundVideo();
        ASSERT_EQ(outcomeNotices().size(), 1);
        EXPECT_EQ(outcomeNotices().first().severity, u"warning"_s);
        EXPECT_EQ(outcomeNotices().first().text, u"No background .mp4 video was found next to the current chart."_s);
    }
    EXPECT_EQ(readFile(dir.filePath(u"outside.mp4"_s)), QByteArray(1000, 'o'));
}

// A video name taken by something that is no video file of the chart folder
// is named with what it is, before anything is asked, and nothing is touched.
TEST_F(VideoCompressionHost, AVideoNameThatIsNoFileSaysWhatItIs)
{
    writeFile(dir.filePath(u"elsewhere.mp4"_s), QByteArray(1000, 'e'));
    // Each row puts one unusable thing under a name the tool looks for. With no `video` value,
    // pv.mp4 and bg.mp4 are both found, and BG.MP4 shows that case does not matter; the message
    // repeats the name as it is on disk. The last row reaches movie.mp4 only through the chart's
    // own field.
    const struct {
        const char* name;
        // Run inside the loop, after the folder has been emptied, so the rows do not get in each
        // other's way. An ASSERT in one of these lambdas leaves only the lambda, not the test.
        std::function<void()> arrange;
        QString field; // the chart's `video` value
        QString text;
    } rows[] = {
        { "a named pipe", [this] { makeFifo(file(u"pv.mp4"_s)); }, QString(),
            u"The background pv.mp4 cannot be used: it is a named pipe (FIFO), not a video file."_s },
        { "a folder", [this] { ASSERT_TRUE(QDir().mkpath(file(u"pv.mp4"_s))); }, QString(),
            u"The background pv.mp4 cannot be used: it is a folder, not a video file."_s },
        { "a link to a device", [this] { makeLink(u"/dev/zero"_s, file(u"pv.mp4"_s)); }, QString(),
            u"The background pv.mp4 cannot be used: it is a device, not a video file."_s },
        { "a link to nothing", [this] { makeLink(dir.filePath(u"gone.mp4"_s), file(u"BG.MP4"_s)); }, QString(),
            u"The background BG.MP4 cannot be used: it is a symbolic link to "_s + dir.filePath(u"gone.mp4"_s)
                + u", which does not exist."_s },
        { "a link to a video elsewhere", [this] { makeLink(dir.filePath(u"elsewhere.mp4"_s), file(u"bg.mp4"_s)); },
            QString(),
            u"The background bg.mp4 cannot be used: it is a symbolic link to "_s + dir.filePath(u"elsewhere.mp4"_s)
                + u"; the media tools change only a video file kept in the chart folder itself."_s },
        { "the chart's own video name", [this] { makeFifo(file(u"movie.mp4"_s)); }, u"movie.mp4"_s,
            u"The background movie.mp4 cannot be used: it is a named pipe (FIFO), not a video file."_s },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const QString& name : chartFiles()) {
            if (name != u"maidata.txt"_s) {
                // QFile::remove() takes away pipes and links, and for a link it removes the link
                // itself, never its target. It fails on a folder, and only then is the recursive
                // removal tried.
                ASSERT_TRUE(QFile::remove(file(name)) || QDir(file(name)).removeRecursively());
            }
        }
        row.arrange();
        notices.clear();
        openChart(chartText(row.field.isEmpty() ? QString() : u"&video="_s + row.field + u"\n"_s));
        host().compressBackgroundVideo();
        EXPECT_TRUE(confirmations().isEmpty());
        ASSERT_EQ(outcomeNotices().size(), 1);
        EXPECT_EQ(outcomeNotices().first().severity, u"warning"_s);
        EXPECT_EQ(outcomeNotices().first().title, u"Compress Video"_s);
        EXPECT_EQ(outcomeNotices().first().text, row.text);
        EXPECT_FALSE(services.jobProgress.active());
    }
    // The link in the fifth row pointed here, so unchanged bytes show that nothing was written
    // through it.
    EXPECT_EQ(readFile(dir.filePath(u"elsewhere.mp4"_s)), QByteArray(1000, 'e'));
}

// An empty video is not offered for compression: the tool says it is empty
// before asking anything, and the file stays as it is.
TEST_F(VideoCompressionHost, AnEmptyVideoIsNamedEmptyBeforeAnyQuestion)
{
    // Zero bytes is also under 20 MB. The warning expected below, instead of the "already under 20
    // MB" information, shows that emptiness is judged before the limit.
    writeFile(file(u"bg.mp4"_s), QByteArray());
    openChart(chartText());
    host().compressBackgroundVideo();
    EXPECT_TRUE(confirmations().isEmpty());
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().first().severity, u"warning"_s);
    EXPECT_EQ(outcomeNotices().first().text,
        u"bg.mp4 is empty (0 bytes), so there is nothing to compress. Put the chart's video in its place first."_s);
    EXPECT_FALSE(services.jobProgress.active());
    EXPECT_EQ(chartFiles(), (QStringList { u"bg.mp4"_s, u"maidata.txt"_s })) << "no backup made";
}

TEST_F(VideoCompressionHost, DeclinedOrEditedWhileAskingDoesNothing)
{
    // These bytes are no real video, but the size alone is enough to reach the question, and no
    // run is meant to follow.
    writeFile(file(u"bg.mp4"_s), QByteArray(20000000, 'v'));
    const QByteArray original = sha256(file(u"bg.mp4"_s));
    openChart(chartText());
    confirmAnswer = false;
    host().compressBackgroundVideo();
    // Nothing should happen after a refusal, so there is no event to wait for. The fixed pause
    // gives a job started by mistake time to show itself.
    QTest::qWait(100);
    // Without a preset answer the second question stays open, which lets the test edit the chart
    // first and submit the answer by hand.
    confirmAnswer.reset();
    host().compressBackgroundVideo();
    // One question was declined and one is still open; last() below is the open one.
    ASSERT_EQ(confirmations().size(), 2);
    ASSERT_TRUE(services.workspace.setSelectedChartText(u"(150){4}1,1,\nE"_s).applied);
    // A yes that arrives after the edit. It was given for the chart text as it stood when the
    // question was asked, so it must no longer start anything.
    services.uiRequests.submitNoticeResult(confirmations().last().id, true);
    QTest::qWait(100);
    EXPECT_TRUE(outcomeNotices().isEmpty());
    EXPECT_FALSE(services.jobProgress.active());
    EXPECT_EQ(sha256(file(u"bg.mp4"_s)), original);
    EXPECT_EQ(chartFiles(), (QStringList { u"bg.mp4"_s, u"maidata.txt"_s }));
}

TEST_F(VideoCompressionHost, EditingDuringTheSecondPassCancelsWithoutNotice)
{
    writeFile(file(u"bg.mp4"_s), QByteArray(20000000, 'v'));
    const QByteArray original = sha256(file(u"bg.mp4"_s));
    openChart(chartText());
    const QString log = dir.filePath(u"argv.log"_s);
    // The fake ffmpeg and its settings must be in place before the request. The real one could not
    // read this file of repeated bytes, and the stall keeps the second pass running long enough
    // for the edit to fall inside it.
    const ScopedStalledCompression ffmpeg(log, "FAKE_FFMPEG_PASS2_SLEEP_MS");
    ScopedEnv output("FAKE_FFMPEG_OUTPUT_SIZE", QByteArray("5000"));
    host().compressBackgroundVideo();
    QElapsedTimer timer;
    timer.start();
    // Reads the logged command lines and looks at the argument after `-pass`: a run with `-pass 1`
    // does not count, one with `-pass 2` does. value() gives an empty string when `-pass` is the
    // last argument, so a short line is no error.
    const auto secondPassStarted = [&] {
        for (const QStringList& run : fakeFfmpegRuns(log)) {
            if (run.contains(u"-pass"_s) && run.value(run.indexOf(u"-pass"_s) + 1) == u"2"_s)
                return true;
        }
        return false;
    };
    while (!secondPassStarted() && timer.elapsed() < 20000)
        QTest::qWait(20);
    // Asked again after the loop, because the loop also ends on a timeout. This turns a second
    // pass that never came into a failure here, not a confusing one later.
    ASSERT_TRUE(secondPassStarted());
    ASSERT_TRUE(services.jobProgress.active());
    ASSERT_TRUE(services.workspace.setSelectedChartText(u"(150){4}1,1,\nE"_s).applied);
    // The cancel gets its own 10 seconds, whatever the wait for the second pass has used up.
    timer.restart();
    while (services.jobProgress.active() && timer.elapsed() < 10000)
        QTest::qWait(20);
    QTest::qWait(200);
    EXPECT_FALSE(services.jobProgress.active()) << "the overlay ends";
    EXPECT_TRUE(outcomeNotices().isEmpty()) << "no notice for an edited chart";
    EXPECT_EQ(sha256(file(u"bg.mp4"_s)), original);
    // Cancelling does not take the backup away: both files hold the original bytes afterwards.
    EXPECT_EQ(sha256(file(u"bg_bak.mp4"_s)), original);
    EXPECT_TRUE(stagingFolders().isEmpty());
}

TEST_F(VideoCompressionHost, AnUnreadableOrCancelledCompressionLeavesTheVideoAsItWas)
{
    struct Row {
        const char* name;
        bool readable;
        bool cancelAtStart;
        const char* severity;
        const char* text; // empty: any reason the tools gave
    };
    const Row rows[] = {
        { "unreadable", false, false, "error", "" },
        { "cancelled", true, true, "information", "Video compression canceled." },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The first row may leave a backup behind. Both names are cleared, so each row starts with
        // just its own video.
        QFile::remove(file(u"bg.mp4"_s));
        QFile::remove(file(u"bg_bak.mp4"_s));
        if (row.readable)
            makePaddedClip(file(u"bg.mp4"_s), 20000000);
        else
            writeFile(file(u"bg.mp4"_s), QByteArray(20000000, 'v'));
        const QByteArray original = sha256(file(u"bg.mp4"_s));
        openChart(chartText());
        notices.clear();
        // Stays unconnected in the row that does not cancel. Disconnecting such an empty
        // connection has no effect, so both rows can share the same ending.
        QMetaObject::Connection cancel;
        // Connected before the request, so that the opening of the overlay cannot be missed.
        if (row.cancelAtStart)
            cancel = cancelWhenTheOverlayOpens();
        host().compressBackgroundVideo();
        waitForIdle();
        QObject::disconnect(cancel);
        expectOneOutcome(QString::fromLatin1(row.severity), u"Compress Video"_s, QString::fromLatin1(row.text));
        EXPECT_EQ(sha256(file(u"bg.mp4"_s)), original);
        EXPECT_TRUE(stagingFolders().isEmpty());
        EXPECT_FALSE(services.jobProgress.active());
    }
}

// The video was replaced by a smaller one while the question was open: the
// run refuses it as an error, runs no ffmpeg, and leaves the video as it is.
TEST_F(VideoCompressionHost, AVideoThatShrankAfterTheQuestionIsRefused)
{
    writeSized(file(u"bg.mp4"_s), 20000000);
    openChart(chartText());
    const QString log = dir.filePath(u"argv.log"_s);
    // The fake is there for its log: an empty list of runs at the end proves that ffmpeg was never
    // started.
    const ScopedFakeFfmpeg ffmpeg(log);
    confirmAnswer.reset();
    host().compressBackgroundVideo();
    ASSERT_EQ(confirmations().size(), 1);
    // One byte under the limit, so the earlier check would now have refused it. The other fill
    // byte makes the contents differ as well.
    writeSized(file(u"bg.mp4"_s), 19999999, 's');
    const QByteArray shrunk = sha256(file(u"bg.mp4"_s));
    services.uiRequests.submitNoticeResult(confirmations().first().id, true);
    waitForIdle();
    // The size is checked again after the answer. Unlike the early refusal, which is information
    // and gives the size, this one is an error without a number.
    expectOneOutcome(
        u"error"_s, u"Compress Video"_s, u"The current video is already under 20 MB; compression is not needed."_s);
    EXPECT_EQ(sha256(file(u"bg.mp4"_s)), shrunk);
    EXPECT_EQ(chartFiles(), (QStringList { u"bg.mp4"_s, u"maidata.txt"_s })) << "no backup, no staging folder";
    EXPECT_TRUE(fakeFfmpegRuns(log).isEmpty());
    EXPECT_FALSE(services.jobProgress.active());
}

} // namespace
