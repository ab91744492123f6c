// The host's shared rules: the busy check, job records and their reports,
// and the shutdown while a job runs.

#include "MediaHostFixture.h"

#include "app/runtime/media/compression/VideoCompressionTypes.h"

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::LocalizedText;
using vorlane::runtime::MediaJobsHost;
using vorlane::test::ScopedEnv;

namespace {

// The host's job-record protocol, reached the way the thread-pool tools reach it.
class RecordHost : public MediaJobsHost {
public:
    using MediaJobsHost::acceptJobReport;
    using MediaJobsHost::beginJobRecord;
    using MediaJobsHost::jobProgressCallback;
    using MediaJobsHost::MediaJobsHost;
};

// Children of this process running the program named `name`.
QStringList childProcesses(const QString& name)
{
    QProcess pgrep;
    pgrep.start(u"pgrep"_s, { u"-P"_s, QString::number(::getpid()), u"-x"_s, name });
    pgrep.waitForFinished(5000);
    return QString::fromUtf8(pgrep.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

class MediaJobsHostTest : public MediaHostFixture {};

TEST_F(MediaJobsHostTest, EveryToolRefusesWhileAnyProgressRunIsShown)
{
    generateTone(file(u"track.mp3"_s), 1.0);
    openChart(chartText());
    const QByteArray before = sha256(file(u"track.mp3"_s));
    const qulonglong export_ = services.jobProgress.begin(LocalizedText(u"Export"_s), LocalizedText(u"…"_s), true);
    host().convertTrackTo44100Hz();
    host().applyPrepend(true, 4, 120);
    host().restorePrependBackup(true);
    host().balanceAudioVolume();
    ASSERT_EQ(toasts.size(), 4);
    for (const auto& [severity, text] : toasts) {
        EXPECT_EQ(severity, u"information"_s);
        EXPECT_EQ(text, u"Please wait for the current task to finish."_s);
    }
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(services.jobProgress.token(), export_);
    EXPECT_EQ(sha256(file(u"track.mp3"_s)), before);
    EXPECT_EQ(chartFiles(), (QStringList { u"maidata.txt"_s, u"track.mp3"_s }));
}

TEST_F(MediaJobsHostTest, StaleReportsOfAReusedRecordChangeNothingAndAnEditCancels)
{
    openChart(chartText());
    RecordHost records(*session, session->runtimeUiContext(), session->runtimeContext(), services.workspace);
    std::unique_ptr<MediaJobsHost::JobRecord<int>> record;
    QList<int> shown;
    const auto handler = [&](const MediaJobsHost::JobReport& report) {
        if (records.acceptJobReport(*record, report))
            shown << report.percent;
    };
    using Stage = vorlane::media::VideoCompressionStage;

    const MediaJobsHost::ChartSnapshot first
        = records.beginJobRecord(record, LocalizedText(u"Run"_s), LocalizedText(u"one"_s));
    const auto firstCallback = records.jobProgressCallback<int, Stage>(*record, first, handler);
    const std::shared_ptr<std::atomic_bool> firstFlag = record->cancelFlag;
    record->running = false;
    services.jobProgress.finish(record->progressToken);

    const MediaJobsHost::ChartSnapshot second
        = records.beginJobRecord(record, LocalizedText(u"Run"_s), LocalizedText(u"two"_s));
    const auto secondCallback = records.jobProgressCallback<int, Stage>(*record, second, handler);
    EXPECT_EQ(record->generation, 2u);
    EXPECT_NE(record->cancelFlag, firstFlag) << "every run gets a flag of its own";

    firstCallback(Stage::Encode, 40);
    QTest::qWait(50);
    EXPECT_TRUE(shown.isEmpty()) << "a report of the earlier run";
    EXPECT_FALSE(record->cancelFlag->load());
    secondCallback(Stage::Encode, 60);
    QTest::qWait(50);
    EXPECT_EQ(shown, QList<int> { 60 });

    // Editing the chart cancels the run and asks the overlay to cancel.
    ASSERT_TRUE(services.workspace.setSelectedChartText(u"(150){4}1,1,1,1,\nE"_s).applied);
    EXPECT_TRUE(record->cancelFlag->load());
    EXPECT_TRUE(services.jobProgress.cancelRequested());
    secondCallback(Stage::Encode, 70);
    QTest::qWait(50);
    EXPECT_EQ(shown, QList<int> { 60 }) << "nothing more is shown for a cancelled run";
}

TEST_F(MediaJobsHostTest, ClosingWhileAVolumeBalanceRunsLeavesNoFfmpegAndNoNotice)
{
    writeFile(file(u"track.mp3"_s), QByteArray(4000, 'a'));
    openChart(chartText());
    ScopedEnv stub("VORLANE_FFMPEG_PATH", fakeFfmpeg().toUtf8());
    ScopedEnv sleep("FAKE_FFMPEG_PROBE_SLEEP_MS", QByteArray("30000"));
    host().balanceAudioVolume();
    QElapsedTimer timer;
    timer.start();
    while (childProcesses(u"ffmpeg"_s).isEmpty() && timer.elapsed() < 10000)
        QTest::qWait(50);
    ASSERT_FALSE(childProcesses(u"ffmpeg"_s).isEmpty()) << "the analysis should be running";
    ASSERT_TRUE(services.jobProgress.active());

    session.reset();
    EXPECT_TRUE(childProcesses(u"ffmpeg"_s).isEmpty());
    EXPECT_FALSE(services.jobProgress.active());
    QTest::qWait(100);
    EXPECT_TRUE(outcomeNotices().isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(readFile(file(u"track.mp3"_s)), QByteArray(4000, 'a'));
}

} // namespace
