// The GUI-thread ffmpeg runner against the recording stand-in.

#include "app/runtime/media/ffmpeg/FfmpegProgressRunner.h"
#include "app/services/progress/JobProgressService.h"

#include "FfmpegTestTools.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::JobProgressService;
using vorlane::LocalizedText;
using vorlane::test::ScopedEnv;

namespace {

class ProgressRunner : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        log = dir.filePath(u"argv.log"_s);
        QObject::connect(&service, &JobProgressService::changed, [this] {
            // The signal also comes for changes that leave the percentage alone, so a repeated
            // value is dropped. Values are taken only from an active run with a known length; the
            // final 100 is therefore recorded only if it is shown before the run is closed.
            if (service.active() && !service.indeterminate() && (percents.isEmpty() || percents.last() != service.percent()))
                percents << service.percent();
        });
    }

    // The variables last just for this call, which is long enough because the child copies its
    // environment when it starts.
    bool run(double duration, const QStringList& arguments = { u"-i"_s, u"/in.mp3"_s, u"/out.mp3"_s })
    {
        ScopedEnv logVariable("FAKE_FFMPEG_LOG", log.toUtf8());
        ScopedEnv chunk("FAKE_FFMPEG_CHUNK_MS", QByteArray("250"));
        return vorlane::media::runFfmpegWithProgress(fakeFfmpeg(), arguments, &service, LocalizedText(u"Title"_s),
            LocalizedText(u"Label"_s), &error, &cancelled, duration);
    }

    // The error texts are compared word for word in English, so the catalogue stays in place for
    // the whole test.
    vorlane::test::ScopedCatalogue english;
    QTemporaryDir dir;
    QString log;
    JobProgressService service;
    QList<int> percents;
    LocalizedText error;
    // Starts as true so that a later EXPECT_FALSE proves the runner cleared it, rather than
    // finding it untouched.
    bool cancelled = true;
};

TEST_F(ProgressRunner, PercentFromTheLastCompleteOutTimeOnly)
{
    struct Case {
        const char* name;
        QByteArray output;
        QList<int> expected;
    };
    // Times are in microseconds against a duration of 3 seconds: 1500000 gives 50, 2400000 gives
    // 80. The 300000 before it, 10 percent, must not show. 9000000 would be 300 percent and is
    // held at 99, since 100 is kept for the end of the run. In the split row, taking
    // "out_time_us=150" as complete would lose the rest of the number, and 50 would never appear.
    const QList<Case> cases = {
        { "half of three seconds", "out_time_us=1500000\nprogress=continue\n", { 0, 50, 100 } },
        { "a block split across polls counts once its line feed arrives",
            "out_time_us=150@@0000\nprogress=continue\n", { 0, 50, 100 } },
        { "only the last of a burst counts", "out_time_us=300000\nout_time_us=2400000\nprogress=continue\n",
            { 0, 80, 100 } },
        { "N/A never matches", "out_time_us=N/A\nprogress=continue\n", { 0, 100 } },
        { "held at 99 while running", "out_time_us=9000000\n@@progress=continue\n", { 0, 99, 100 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all rows, so the values of the previous run have to go first.
        percents.clear();
        ScopedEnv output("FAKE_FFMPEG_STDOUT", c.output);
        ASSERT_TRUE(run(3.0)) << error.toString().toStdString();
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(percents, c.expected);
        EXPECT_FALSE(service.active()) << "the run is finished";
    }
    // The child's arguments: progress options first, then the caller's.
    const QList<QStringList> runs = fakeFfmpegRuns(log);
    // The log gathers the runs of all rows; the first is enough, as each row passes the same
    // arguments.
    ASSERT_FALSE(runs.isEmpty());
    EXPECT_EQ(runs.first(),
        (QStringList { u"-progress"_s, u"pipe:1"_s, u"-nostats"_s, u"-i"_s, u"/in.mp3"_s, u"/out.mp3"_s }));
}

// With a duration of 0 there is nothing to divide by, so the reported time must not turn into a
// percentage.
TEST_F(ProgressRunner, WithoutDurationStaysIndeterminate)
{
    ScopedEnv output("FAKE_FFMPEG_STDOUT", QByteArray("out_time_us=1500000\n"));
    bool sawIndeterminate = false;
    // A second listener is needed because the fixture's own skips indeterminate states. It
    // accumulates with |= since the state is gone again once the run has ended.
    QObject::connect(&service, &JobProgressService::changed, [&] { sawIndeterminate |= service.indeterminate(); });
    ASSERT_TRUE(run(0.0));
    EXPECT_TRUE(sawIndeterminate);
    EXPECT_EQ(percents, QList<int> { 0 }) << "only begin's 0; no percent is ever set";
}

TEST_F(ProgressRunner, FailedExitGivesErrorTextOrExitCode)
{
    {
        // With nothing on the error output, the message falls back to the exit code.
        ScopedEnv exit("FAKE_FFMPEG_EXIT", QByteArray("3"));
        EXPECT_FALSE(run(3.0));
        EXPECT_EQ(error.toString(), u"ffmpeg exited with code 3."_s);
        EXPECT_FALSE(cancelled);
    }
    {
        // 9000 letters between blanks and line feeds. The text must be trimmed first and then cut
        // to its last 2000 characters; in the other order the two line feeds would use up part of
        // the 2000.
        QByteArray errors = "  ";
        for (int i = 0; i < 9000; ++i)
            errors.append(char('a' + i % 26));
        errors.append("\n\n");
        ScopedEnv exit("FAKE_FFMPEG_EXIT", QByteArray("1"));
        ScopedEnv stderrText("FAKE_FFMPEG_STDERR", errors);
        EXPECT_FALSE(run(3.0));
        EXPECT_EQ(error.toString(), QString::fromLatin1(errors.trimmed().right(2000)));
    }
    EXPECT_FALSE(service.active());
}

TEST_F(ProgressRunner, CancelKillsTheChildQuickly)
{
    // Far longer than the test allows, so the run can only end in time by being killed.
    ScopedEnv sleep("FAKE_FFMPEG_SLEEP_MS", QByteArray("30000"));
    QElapsedTimer sinceCancel;
    // Fires while run() has not yet returned, which works only because the runner keeps the event
    // loop going as it waits.
    QTimer::singleShot(400, [&] {
        sinceCancel.start();
        service.requestCancel();
    });
    EXPECT_FALSE(run(3.0));
    // Shows that the timer really fired and the run did not end earlier for another reason.
    ASSERT_TRUE(sinceCancel.isValid());
    EXPECT_LT(sinceCancel.elapsed(), 2100);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(error.toString(), u"Canceled."_s);
    EXPECT_FALSE(service.active());
}

TEST_F(ProgressRunner, RefusedWhileAnotherRunIsShownAndWithoutService)
{
    // Occupies the service with a foreign run; its token is compared afterwards to show that the
    // refused call neither ended nor replaced it.
    const qulonglong other = service.begin(LocalizedText(u"Export"_s), LocalizedText(u"busy"_s), true);
    EXPECT_FALSE(run(3.0));
    EXPECT_EQ(error.toString(), u"Please wait for the current task to finish."_s);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(service.active());
    EXPECT_EQ(service.token(), other) << "the other run is left alone";
    EXPECT_FALSE(QFileInfo::exists(log)) << "ffmpeg never started";

    // Set again because the refusal above cleared it. Without a service the runner returns before
    // it touches the flag, unlike the refusal for a busy service.
    cancelled = true;
    EXPECT_FALSE(vorlane::media::runFfmpegWithProgress(
        fakeFfmpeg(), {}, nullptr, LocalizedText(), LocalizedText(), &error, &cancelled, 3.0));
    EXPECT_EQ(error.toString(), u"progress surface unavailable"_s);
    EXPECT_TRUE(cancelled) << "the cancel flag is not touched";
}

// The service must be closed again and the flag cleared even though no child ever ran. Only the
// presence of an error text is checked, not its wording.
TEST_F(ProgressRunner, ProgramThatDoesNotStart)
{
    EXPECT_FALSE(vorlane::media::runFfmpegWithProgress(dir.filePath(u"no-such-ffmpeg"_s), {}, &service,
        LocalizedText(), LocalizedText(), &error, &cancelled, 3.0));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(service.active());
}

} // namespace
