// The track volume balance from the tools menu, in a real session.

#include "MediaHostFixture.h"

#include <QFile>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;

namespace {

// Runs the balance through the same session fixture, where a run ends in one of two ways: a toast
// for a normal or cancelled end, a notice for a refusal or an error. The tests therefore check
// both lists, along with the track and its `_bak` copy.
class VolumeBalanceHost : public MediaHostFixture {
protected:
    // Runs one balance to its toast or notice.
    void balance()
    {
        // Emptied before the request, so a count of one after the call means this run alone, even
        // when a test balances twice.
        toasts.clear();
        notices.clear();
        host().balanceAudioVolume();
        // A failed ASSERT returns from this helper only. The test goes on, and its own checks on
        // toasts and notices must stop it.
        ASSERT_TRUE(waitForOutcome());
        QElapsedTimer timer;
        timer.start();
        // The outcome may be shown before the progress overlay has closed. Waiting for that keeps
        // the next run from starting on top of this one.
        while (services.jobProgress.active() && timer.elapsed() < 5000)
            QTest::qWait(20);
    }
};

TEST_F(VolumeBalanceHost, QuietTrackIsSavedOnceThenLeftAlone)
{
    // A tone lowered by 30 dB is quiet enough that the balance has to change it.
    generateMedia({ u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=frequency=440:sample_rate=44100:duration=10"_s, u"-af"_s,
        u"volume=-30dB"_s, file(u"track.wav"_s) });
    const QByteArray original = sha256(file(u"track.wav"_s));
    openChart(chartText());
    balance();
    ASSERT_EQ(confirmations().size(), 1);
    EXPECT_EQ(confirmations().first().title, u"Volume Balance"_s);
    EXPECT_EQ(confirmations().first().text, u"Replace track.wav with the processed audio?"_s);
    EXPECT_EQ(confirmations().first().actionLabel, u"OK"_s);
    ASSERT_EQ(toasts.size(), 1) << (outcomeNotices().isEmpty() ? std::string() : outcomeNotices().first().text.toStdString());
    EXPECT_EQ(toasts.first(), qMakePair(u"information"_s, u"Processing complete."_s));
    EXPECT_EQ(sha256(file(u"track_bak.wav"_s)), original);
    const QByteArray saved = sha256(file(u"track.wav"_s));
    EXPECT_NE(saved, original);

    // The second run starts from the processed file and must change nothing. A new backup at this
    // point would replace the original with processed audio, so the hash of the backup is checked
    // again too.
    balance();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first().second, u"No adjustment needed."_s);
    EXPECT_EQ(sha256(file(u"track.wav"_s)), saved);
    EXPECT_EQ(sha256(file(u"track_bak.wav"_s)), original);
    EXPECT_EQ(chartFiles(), (QStringList { u"maidata.txt"_s, u"track.wav"_s, u"track_bak.wav"_s }));
}

TEST_F(VolumeBalanceHost, RefusalsAndAConfirmationForAnotherChart)
{
    openChart(chartText());
    host().balanceAudioVolume();
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().first().severity, u"warning"_s);
    EXPECT_EQ(outcomeNotices().first().text, u"No chart audio found."_s);

    // Added while the chart stays open. The next request finds it, so the audio is looked up at
    // each request, not when the chart is opened.
    generateTone(file(u"track.mp3"_s), 1.0);
    const QByteArray before = sha256(file(u"track.mp3"_s));
    confirmAnswer.reset();
    host().balanceAudioVolume();
    ASSERT_EQ(confirmations().size(), 1);
    // Another chart is opened before the answer comes.
    const QString other = dir.filePath(u"other/maidata.txt"_s);
    writeFile(other, chartText().toUtf8());
    ASSERT_TRUE(services.workspace.loadDocument(chartText(), other, 5, vorlane::ChartDocumentOrigin::LocalFile).applied);
    // The answer belongs to the question about the first chart. Since another one is open now, a
    // yes must change neither chart, and no toast may appear.
    services.uiRequests.submitNoticeResult(confirmations().first().id, true);
    QTest::qWait(200);
    EXPECT_FALSE(services.jobProgress.active());
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(sha256(file(u"track.mp3"_s)), before);
    EXPECT_FALSE(QFileInfo::exists(file(u"track_bak.mp3"_s)));
}

TEST_F(VolumeBalanceHost, AnUnreadableTrackIsAnErrorAndACancelledRunEndsQuietly)
{
    // Bytes no decoder reads: the loudness cannot be measured.
    writeFile(file(u"track.mp3"_s), QByteArray(4096, 'x'));
    const QByteArray unreadable = sha256(file(u"track.mp3"_s));
    openChart(chartText());
    balance();
    ASSERT_TRUE(toasts.isEmpty());
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().first().severity, u"error"_s);
    EXPECT_EQ(outcomeNotices().first().title, u"Volume Balance"_s);
    EXPECT_EQ(outcomeNotices().first().text, u"Could not measure the audio loudness."_s);
    EXPECT_EQ(sha256(file(u"track.mp3"_s)), unreadable);
    EXPECT_FALSE(QFileInfo::exists(file(u"track_bak.mp3"_s)));
    EXPECT_FALSE(services.jobProgress.active());

    // Removed so that the WAV made next is the only track in the folder.
    QFile::remove(file(u"track.mp3"_s));
    // A full minute of sound, against ten seconds in the first test, gives the cancel time to
    // arrive while the job is still working.
    generateMedia({ u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=frequency=440:sample_rate=44100:duration=60"_s, u"-af"_s,
        u"volume=-30dB"_s, file(u"track.wav"_s) });
    const QByteArray quiet = sha256(file(u"track.wav"_s));
    notices.clear();
    toasts.clear();
    host().balanceAudioVolume();
    // The cancel is sent only once the job is active, because before that there would be no run to
    // stop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return services.jobProgress.active(); }, 5000));
    services.jobProgress.requestCancel();
    ASSERT_TRUE(waitForOutcome());
    // Cancelling is reported as a toast only, unlike video compression, which shows a notice for
    // it.
    EXPECT_TRUE(outcomeNotices().isEmpty());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first(), qMakePair(u"information"_s, u"Canceled."_s));
    EXPECT_EQ(sha256(file(u"track.wav"_s)), quiet);
    EXPECT_FALSE(QFileInfo::exists(file(u"track_bak.wav"_s)));
    EXPECT_FALSE(services.jobProgress.active());
}

} // namespace
