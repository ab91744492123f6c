// Aligning the background video to the track in a real session, on clips
// made here: a track of clicks at irregular times and a video whose sound is
// the same clicks shifted.

#include "MediaHostFixture.h"

#include "app/runtime/playback/RuntimeContext.h"

#include "support/LocalHttpServer.h"
#include "support/LogTail.h"

#include <QtEndian>

#include <bit>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::test::ScopedEnv;

namespace {

// Irregular times (periodic clicks would give equal peaks), each 2 ms into a
// 20 ms envelope window, so a shift of 10 ms keeps every click in its window.
const QList<double> kClickTimes = { 0.622, 1.362, 2.042, 3.302, 4.122, 4.862, 6.022, 7.442, 8.002, 9.262, 10.582,
    11.122, 12.922, 14.042, 15.362, 16.662, 18.202 };

// A 16-bit mono WAV of `seconds` with 3 ms clicks at the times (plus `shift`).
QByteArray clickWave(double seconds, double shift, int rate = 22050)
{
    // The length is cut to whole frames, two bytes each: 20 s at 22050 Hz gives 441000 frames and
    // 882000 bytes, all silence until the clicks are written.
    const int frames = int(seconds * rate);
    QByteArray samples(frames * 2, '\0');
    for (const double time : kClickTimes) {
        // For the first click and a shift of 1.5 s this is (0.622 + 1.5) * 22050, cut to frame
        // 46790.
        const int start = int((time + shift) * rate);
        // A click is 66 frames long at 22050 Hz. The bound on frames drops whatever lies past the
        // end: a wave of 0.5 s has 11025 frames, the first click would start at 13715, and so the
        // result is pure silence.
        for (int i = 0; i < int(0.003 * rate) && start + i < frames; ++i) {
            // A negative shift can put the start of a click before the buffer; those frames are
            // skipped, and the rest of the click keeps its shape.
            if (start + i < 0)
                continue;
            // A 1000 Hz sine fades linearly to nothing over the click. Its amplitude of 20000
            // stays inside the 16-bit range, so the cast cannot overflow.
            const qint16 value = qint16(20000.0 * std::sin(2.0 * M_PI * 1000.0 * i / rate) * (1.0 - i / (0.003 * rate)));
            qToLittleEndian(value, samples.data() + 2 * (start + i));
        }
    }
    QByteArray wave("RIFF");
    char field[4];
    // Both helpers share the four-byte field. The type of v decides how many bytes qToLittleEndian
    // writes, and append must take the same number, so the two have to be changed together.
    const auto put32 = [&](quint32 v) {
        qToLittleEndian(v, field);
        wave.append(field, 4);
    };
    const auto put16 = [&](quint16 v) {
        qToLittleEndian(v, field);
        wave.append(field, 2);
    };
    // The RIFF size counts what follows this field: 36 bytes of header plus the samples, 882036
    // for the 20 s wave. The fields after it must keep this order, as a reader finds them by
    // position.
    put32(quint32(36 + samples.size()));
    wave.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(quint32(rate));
    // Bytes per second: one channel of two bytes per frame, so 44100 at 22050 Hz.
    put32(quint32(rate * 2));
    put16(2);
    put16(16);
    wave.append("data");
    put32(quint32(samples.size()));
    return wave + samples;
}

// The same clicks as the mono 32-bit float samples at 12000 Hz that the
// envelope decode reads from ffmpeg.
QByteArray clickSamples(double seconds, double shift)
{
    constexpr int rate = 12000;
    QByteArray samples(int(seconds * rate) * 4, '\0');
    for (const double time : kClickTimes) {
        // Unlike clickWave, nothing here catches a start before the buffer, so time plus shift
        // must not be negative. The callers pass shifts of 0.0 and 1.5.
        const int start = int((time + shift) * rate);
        // The bound is compared in bytes, four to a sample, so a click that reaches past the end
        // is cut off instead of written outside the array.
        for (int i = 0; i < int(0.003 * rate) && (start + i) * 4 < samples.size(); ++i) {
            const float value = float(0.6 * std::sin(2.0 * M_PI * 1000.0 * i / rate) * (1.0 - i / (0.003 * rate)));
            // The float's bits are carried over unchanged as an integer, so that the byte order
            // can be fixed to little-endian without converting the value.
            qToLittleEndian(std::bit_cast<quint32>(value), samples.data() + 4 * (start + i));
        }
    }
    return samples;
}

// ffmpeg's report of a 20 s video with a sound stream.
const QByteArray kVideoBanner("  Duration: 00:00:20.00, start: 0.000000, bitrate: 900 kb/s\n"
                              "  Stream #0:0[0x1](und): Video: h264 (High), yuv420p, 320x240, 700 kb/s, 25 fps\n"
                              "  Stream #0:1[0x2](und): Audio: aac (LC), 44100 Hz, stereo, fltp, 128 kb/s\n");

// Tests of the measured offset run real media from makeFixtures() through ffmpeg. Tests of single
// stages replace ffmpeg with the stub, which plays back a canned banner and canned sound, so the
// media files can then hold any bytes.
class VideoAlignmentHost : public MediaHostFixture {
protected:
    // track.wav and bg.mp4 (320 × 240 testsrc whose sound is the clicks `shift` seconds late).
    void makeFixtures(double shift, double trackSeconds = 20.0)
    {
        // The track's clicks are never shifted; only the video's sound moves, so the offset to be
        // found equals shift. A trackSeconds below 0.622 leaves the track without a single click.
        writeFile(file(u"track.wav"_s), clickWave(trackSeconds, 0.0));
        // The intermediate sound is kept outside the chart folder, so it does not turn up in the
        // listings that tests compare with chartFiles().
        const QString sound = dir.filePath(u"video-sound.wav"_s);
        writeFile(sound, clickWave(20.0, shift));
        generateMedia({ u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=size=320x240:rate=25:duration=20"_s, u"-i"_s, sound,
            u"-c:v"_s, u"libx264"_s, u"-preset"_s, u"ultrafast"_s, u"-pix_fmt"_s, u"yuv420p"_s,
            // FLAC has no encoder delay, so the sound starts exactly where it was put.
            u"-c:a"_s, u"flac"_s, u"-strict"_s, u"-2"_s, u"-shortest"_s, file(u"bg.mp4"_s) });
    }
    // Both conditions are needed, since the overlay is also inactive before the job begins. A
    // notice left from an earlier run would end the wait at once, so tests with several runs clear
    // the list first. On a timeout after 90 seconds it simply returns, and the caller's check of
    // the notice count has to fail.
    void waitForIdle()
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 90000) {
            QTest::qWait(20);
            if (!services.jobProgress.active() && !outcomeNotices().isEmpty())
                break;
        }
        QTest::qWait(50);
    }
    QStringList stagingFolders() const
    {
        // The staging names start with a dot, so without QDir::Hidden a leftover folder would not
        // be listed on Unix and the emptiness checks would pass regardless.
        return QDir(folder).entryList({ u".vorlane_pv_align_*"_s }, QDir::Dirs | QDir::Hidden);
    }
};

// 1.5 s late, and one envelope step (0.02 s) late, the least offset that is cut.
TEST_F(VideoAlignmentHost, LateVideoIsCutByTheMeasuredOffset)
{
    for (const double shift : { 1.5, 0.02 }) {
        SCOPED_TRACE(shift);
        notices.clear();
        // The second pass makes a different video. With the first pass's backup still there, the
        // new backup would be named bg_bak_2.mp4 and the notice text below would not match.
        QFile::remove(file(u"bg_bak.mp4"_s));
        makeFixtures(shift);
        const QByteArray original = sha256(file(u"bg.mp4"_s));
        // The duration is read now because the aligned video takes the same name.
        const double before = probeDurationSeconds(file(u"bg.mp4"_s));
        openChart(chartText());
        QList<int> matchPercents;
        const QMetaObject::Connection percents
            = QObject::connect(&services.jobProgress, &vorlane::JobProgressService::changed, [&] {
                  if (services.jobProgress.active() && !services.jobProgress.indeterminate())
                      matchPercents << services.jobProgress.percent();
              });
        host().alignBackgroundVideoToTrack();
        waitForIdle();
        // The lambda writes to matchPercents, which ends with this pass of the loop, and the
        // connection has no context object that would end it. It is therefore cut here, before the
        // first ASSERT that could leave the test.
        QObject::disconnect(percents);
        ASSERT_EQ(outcomeNotices().size(), 1);
        const RecordedNotice done = outcomeNotices().first();
        EXPECT_EQ(done.severity, u"information"_s) << done.text.toStdString();
        EXPECT_EQ(done.title, u"Auto-align Video to Track Audio"_s);
        ASSERT_TRUE(done.text.startsWith(u"Aligned bg.mp4 to track.mp3 with offset "_s)) << done.text.toStdString();
        // From a text such as "offset 1.5 s (original" the first section keeps what follows
        // "offset " and the second keeps what comes before the next space, here "1.5".
        const double offset = done.text.section(u"offset "_s, 1).section(u' ', 0, 0).toDouble();
        EXPECT_NEAR(offset, shift, 0.02);
        EXPECT_TRUE(done.text.endsWith(u"s (original backed up as bg_bak.mp4)."_s));
        // What is missing at the end is the part cut from the start: 20 s shifted by 1.5 s leaves
        // about 18.5 s. The tolerance is a little more than one frame, which lasts 0.04 s at 25
        // fps.
        EXPECT_NEAR(before - probeDurationSeconds(file(u"bg.mp4"_s)), shift, 0.05);
        EXPECT_EQ(sha256(file(u"bg_bak.mp4"_s)), original);
        EXPECT_TRUE(stagingFolders().isEmpty());
        EXPECT_TRUE(std::any_of(matchPercents.begin(), matchPercents.end(), [](int p) { return p > 0 && p < 100; }));
    }
}

TEST_F(VideoAlignmentHost, AnEarlierBackupOfAnotherVideoIsKept)
{
    makeFixtures(1.5);
    // The name is taken by a file with other content, so the new backup has to move on to the
    // numbered name and leave this one untouched.
    writeFile(file(u"bg_bak.mp4"_s), "the first original");
    const QByteArray original = sha256(file(u"bg.mp4"_s));
    openChart(chartText());
    host().alignBackgroundVideoToTrack();
    waitForIdle();
    ASSERT_EQ(outcomeNotices().size(), 1);
    const RecordedNotice done = outcomeNotices().first();
    EXPECT_EQ(done.severity, u"information"_s) << done.text.toStdString();
    EXPECT_TRUE(done.text.endsWith(u"s (original backed up as bg_bak_2.mp4)."_s)) << done.text.toStdString();
    EXPECT_EQ(readFile(file(u"bg_bak.mp4"_s)), "the first original");
    EXPECT_EQ(sha256(file(u"bg_bak_2.mp4"_s)), original);
    EXPECT_TRUE(stagingFolders().isEmpty());
}

TEST_F(VideoAlignmentHost, AlmostAlignedVideoIsLeftAlone)
{
    // Half an envelope step: a click that began 2 ms into its 20 ms window now begins at 12 ms and
    // ends at 15 ms, still in the same window. The measured offset therefore stays below the one
    // step that is needed for a cut.
    makeFixtures(0.01);
    const QByteArray original = sha256(file(u"bg.mp4"_s));
    openChart(chartText());
    host().alignBackgroundVideoToTrack();
    waitForIdle();
    ASSERT_EQ(outcomeNotices().size(), 1);
    const QString text = outcomeNotices().first().text;
    EXPECT_TRUE(text.startsWith(u"The PV audio is already aligned with track.mp3 (offset "_s)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u" s); no changes were made."_s));
    EXPECT_EQ(sha256(file(u"bg.mp4"_s)), original);
    // The exact listing shows that no backup is made when nothing is cut.
    EXPECT_EQ(chartFiles(), (QStringList { u"bg.mp4"_s, u"maidata.txt"_s, u"track.wav"_s }));
}

TEST_F(VideoAlignmentHost, VideoWithoutSoundAndShortTrack)
{
    writeFile(file(u"track.wav"_s), clickWave(20.0, 0.0));
    generateVideo(file(u"bg.mp4"_s), 1.0);
    openChart(chartText());
    host().alignBackgroundVideoToTrack();
    waitForIdle();
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().first().severity, u"warning"_s);
    EXPECT_EQ(outcomeNotices().first().text,
        u"The background video has no audio stream and cannot be automatically aligned; no files were changed."_s);
    EXPECT_TRUE(stagingFolders().isEmpty());

    notices.clear();
    // This replaces both media files under the open chart, which is not loaded again; the next run
    // has to work with what is on disk. The track of 0.5 s ends before the first click at 0.622 s,
    // so there is nothing to match against the video's sound.
    makeFixtures(1.5, 0.5);
    host().alignBackgroundVideoToTrack();
    waitForIdle();
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().first().severity, u"warning"_s);
    EXPECT_EQ(outcomeNotices().first().text, u"Could not find a reliable offset between track.mp3 and the PV audio."_s);
}

TEST_F(VideoAlignmentHost, FolderAtTheBackupNameFailsInFinalize)
{
    makeFixtures(1.5);
    // A folder blocks the backup name. Unlike a file with other content there, it does not lead to
    // a numbered name but makes the alignment fail with an error.
    QDir(folder).mkdir(u"bg_bak.mp4"_s);
    const QByteArray original = sha256(file(u"bg.mp4"_s));
    openChart(chartText());
    // The log is tailed from before the run, because the checks below count the lines that this
    // run writes.
    vorlane::test::LogTail log(vorlane::logging::LogChannel::Runtime);
    host().alignBackgroundVideoToTrack();
    waitForIdle();
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().first().severity, u"error"_s);
    EXPECT_TRUE(outcomeNotices().first().text.startsWith(u"Failed to write file: "_s + file(u"bg_bak.mp4"_s)));
    // The backup failed before the swap, so the video in place is still the original.
    EXPECT_EQ(sha256(file(u"bg.mp4"_s)), original);
    // The one failure is logged at two levels, by the finalize step and by the backup inside it,
    // each exactly once.
    EXPECT_EQ(log.lines(u"where=audio_alignment_finalize_failed"_s).size(), 1);
    EXPECT_EQ(log.lines(u"where=audio_alignment_backup_failed"_s).size(), 1);
    EXPECT_TRUE(stagingFolders().isEmpty());
}

// Whatever ends the job, the chart's media are reloaded (the stage opens the
// video again at the playhead) while the same document is open, edited or
// not; a chart opened meanwhile gets no reload of the old one's media.
TEST_F(VideoAlignmentHost, CancelsDuringTheEncode)
{
    makeFixtures(1.5);
    const QByteArray original = sha256(file(u"bg.mp4"_s));
    const QString other = dir.filePath(u"other/maidata.txt"_s);
    writeFile(other, chartText().toUtf8());
    openChart(chartText());
    vorlane::runtime::RuntimeContext& context = session->runtimeContext();
    // The label tells the encode from the earlier stages, which show "Analyzing audio
    // alignment..." while the overlay is active too.
    const auto encoding = [this] {
        return services.jobProgress.active() && services.jobProgress.label() == u"Processing bg.mp4..."_s;
    };
    struct Case {
        const char* name;
        std::function<void()> interrupt;
        QString notice; // empty: none
        QString openAfter; // the chart open when the job has ended
    };
    // The order matters: the first two cases leave the same document open, so the next one can
    // start from it, while the last one replaces it. Each interrupted run leaves bg.mp4 as it was,
    // so one set of fixtures serves all three.
    const QList<Case> cases = {
        { "the user cancels", [this] { services.jobProgress.requestCancel(); }, u"Audio alignment canceled."_s, chart },
        { "the chart is edited",
            [this] { ASSERT_TRUE(services.workspace.setSelectedChartText(u"(150){4}1,1,\nE"_s).applied); }, QString(),
            chart },
        { "another chart is opened",
            [this, other] {
                ASSERT_TRUE(
                    services.workspace.loadDocument(chartText(), other, 5, vorlane::ChartDocumentOrigin::LocalFile)
                        .applied);
            },
            QString(), other },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        host().alignBackgroundVideoToTrack();
        QElapsedTimer timer;
        timer.start();
        // The poll is short so that the interruption falls inside the encode. If the encode is not
        // seen within 60 seconds, the assertion below stops the test instead of interrupting some
        // other stage.
        while (!encoding() && timer.elapsed() < 60000)
            QTest::qWait(5);
        ASSERT_TRUE(encoding());
        c.interrupt();
        // The playhead moves before the job reports back; only a reload hands it to the stage.
        session->seekPreviewTo(0.5);
        // The stage must not know of the seek yet, or the 0.5 expected at the end would not prove
        // a reload. The first case ends with 0.5 in this field, so it has to be back at 0.0 when
        // the second one gets here.
        ASSERT_EQ(context.stagePausedSecond, 0.0);
        timer.restart();
        while (services.jobProgress.active() && timer.elapsed() < 10000)
            QTest::qWait(20);
        // A notice or a reload may follow after the overlay has gone; the wait lets a late one
        // arrive before the checks, including those that expect none.
        QTest::qWait(200);
        EXPECT_FALSE(services.jobProgress.active());
        if (c.notice.isEmpty()) {
            EXPECT_TRUE(outcomeNotices().isEmpty());
        } else {
            ASSERT_EQ(outcomeNotices().size(), 1);
            EXPECT_EQ(outcomeNotices().first().text, c.notice);
        }
        EXPECT_EQ(sha256(file(u"bg.mp4"_s)), original);
        // A job stopped during the encode has made no backup yet, so there is none to keep or
        // remove.
        EXPECT_FALSE(QFileInfo::exists(file(u"bg_bak.mp4"_s)));
        EXPECT_TRUE(stagingFolders().isEmpty());
        ASSERT_EQ(context.chartFilePath, c.openAfter);
        EXPECT_EQ(context.stageChartPath, c.openAfter);
        // In the last case the seek to 0.5 came after the other chart was opened, and still the
        // stage stays at 0.0, because the ending job does not reload anything for a document that
        // is not its own.
        EXPECT_EQ(context.stagePausedSecond, c.openAfter == chart ? 0.5 : 0.0)
            << (c.openAfter == chart ? "the same document's media are reloaded" : "no reload for the old chart");
    }
}

TEST_F(VideoAlignmentHost, PlaylistSavedAsTheVideoReadsNothingElse)
{
    // A proper track is needed to get past the check for one; otherwise the run would be refused
    // before the playlist is ever opened.
    writeFile(file(u"track.wav"_s), clickWave(20.0, 0.0));
    vorlane::test::LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    const QString clip = dir.filePath(u"elsewhere/clip.mp4"_s);
    QDir().mkpath(dir.filePath(u"elsewhere"_s));
    // The clip is a real, readable video, so a run that followed the playlist would find something
    // to open, and a failure cannot be put down to a missing target.
    generateVideo(clip, 1.0);
    openChart(chartText());
    // One target is a local file outside the chart folder and the other an address on the test's
    // own server, so following a playlist is checked for both files and the network.
    for (const QByteArray& target : { QFile::encodeName(clip), server.url(u"/seg.ts"_s).toEncoded() }) {
        SCOPED_TRACE(target.toStdString());
        notices.clear();
        const QByteArray playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + target + "\n#EXT-X-ENDLIST\n";
        writeFile(file(u"bg.mp4"_s), playlist);
        host().alignBackgroundVideoToTrack();
        waitForIdle();
        ASSERT_EQ(outcomeNotices().size(), 1);
        EXPECT_TRUE(outcomeNotices().first().text.contains(u"Format not on whitelist"_s))
            << outcomeNotices().first().text.toStdString();
        EXPECT_EQ(readFile(file(u"bg.mp4"_s)), playlist);
    }
    // A request could still be under way when the notice appears, so the server gets a moment
    // before its list is expected to be empty.
    QTest::qWait(200);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(VideoAlignmentHost, WithoutAChartFileTrackOrVideoNothingIsAskedOrStarted)
{
    openChart(chartText());
    struct Row {
        const char* name;
        std::function<void()> arrange;
        QString text;
    };
    // The rows build on each other and must stay in this order: the track from the second is still
    // there in the third, and the last one removes the pipe. The first row has neither track nor
    // video, and its text shows that the track is checked first.
    const Row rows[] = {
        { "no track", [] {}, u"track.mp3 was not found next to the current chart."_s },
        { "no video", [this] { writeFile(file(u"track.wav"_s), clickWave(20.0, 0.0)); },
            u"No background .mp4 video was found next to the current chart."_s },
        { "a named pipe in the video's place", [this] { makeFifo(file(u"pv.mp4"_s)); },
            u"The background pv.mp4 cannot be used: it is a named pipe (FIFO), not a video file."_s },
        { "unsaved chart",
            [this] {
                // With the pipe gone and a real video beside the track, both media are in order,
                // and the lack of a chart path is the only reason left to refuse.
                ASSERT_TRUE(QFile::remove(file(u"pv.mp4"_s)));
                generateVideo(file(u"bg.mp4"_s), 1.0);
                ASSERT_TRUE(services.workspace.loadDocument(chartText(), QString(), 5,
                    vorlane::ChartDocumentOrigin::LocalFile).applied);
            },
            u"Open or save a chart file first."_s },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.arrange();
        // Clearing comes after arrange(), so a notice raised while loading the document is not
        // counted as the answer to the alignment.
        notices.clear();
        host().alignBackgroundVideoToTrack();
        QTest::qWait(50);
        EXPECT_TRUE(confirmations().isEmpty());
        ASSERT_EQ(outcomeNotices().size(), 1);
        EXPECT_EQ(outcomeNotices().first().severity, u"warning"_s);
        EXPECT_EQ(outcomeNotices().first().title, u"Auto-align Video to Track Audio"_s);
        EXPECT_EQ(outcomeNotices().first().text, row.text);
        EXPECT_FALSE(services.jobProgress.active());
        EXPECT_TRUE(stagingFolders().isEmpty());
    }
}

// While the video is probed and while its sound is decoded there is no percent
// to show: the overlay is indeterminate, with the analysing label.
TEST_F(VideoAlignmentHost, ProbeAndDecodeShowNoPercent)
{
    // The content does not matter here: the stub answers for ffmpeg, and its banner reports a 20 s
    // video with a sound stream, which lets the job go on to the decode.
    writeFile(file(u"track.wav"_s), "track");
    writeFile(file(u"bg.mp4"_s), "video");
    openChart(chartText());
    const QString log = dir.filePath(u"argv.log"_s);
    ScopedEnv stub("VORLANE_FFMPEG_PATH", fakeFfmpeg().toUtf8());
    ScopedEnv logVariable("FAKE_FFMPEG_LOG", log.toUtf8());
    ScopedEnv banner("FAKE_FFMPEG_PROBE_STDERR", kVideoBanner);
    // Each run takes its time; the decode delivers no sound, so the match fails after it.
    ScopedEnv sleep("FAKE_FFMPEG_PROBE_SLEEP_MS", QByteArray("1500"));
    host().alignBackgroundVideoToTrack();
    // What the overlay shows while run 1 (the probe) and run 2 (the video's decode) are under way.
    QMap<qsizetype, QSet<QString>> shown;
    qsizetype lastRuns = 0;
    QElapsedTimer timer;
    timer.start();
    while (outcomeNotices().isEmpty() && timer.elapsed() < 30000) {
        QTest::qWait(20);
        // The log gains an entry for each run, so the count is also the number of the run now
        // under way and serves as the key in shown.
        const qsizetype runs = fakeFfmpegRuns(log).size();
        // The first look after a run started may come before its stage report.
        if (runs == lastRuns && runs > 0 && services.jobProgress.active()) {
            // An entry reads "indeterminate" or the percent, then the label. Repeated looks fall
            // together in the set, so one differing look during a run is enough to make it unequal
            // to the expected set.
            shown[runs] << u"%1 %2"_s.arg(services.jobProgress.indeterminate()
                    ? u"indeterminate"_s
                    : QString::number(services.jobProgress.percent()),
                services.jobProgress.label());
        }
        // When a look first sees 2 runs, lastRuns is still 1 and nothing is recorded; only the
        // next look, with 2 on both sides, adds to run 2.
        lastRuns = runs;
    }
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().first().text, u"Could not find a reliable offset between track.mp3 and the PV audio."_s);
    const QSet<QString> analysing { u"indeterminate Analyzing audio alignment..."_s };
    // value() gives an empty set for a run that was not caught by any look, so a run that went by
    // unseen fails here as well.
    EXPECT_EQ(shown.value(1), analysing) << "probing";
    EXPECT_EQ(shown.value(2), analysing) << "decoding";
}

// A sound decode that exits with an error: the warning is the tail of
// ffmpeg's error output (its last 2000 characters), not the generic "no
// reliable offset", and nothing further runs or changes.
TEST_F(VideoAlignmentHost, AFailedSoundDecodeTellsFfmpegsReason)
{
    writeFile(file(u"track.wav"_s), "track");
    writeFile(file(u"bg.mp4"_s), "video");
    const QByteArray original = sha256(file(u"bg.mp4"_s));
    const QString videoSound = dir.filePath(u"video.f32"_s);
    writeFile(videoSound, clickSamples(20.0, 1.5));
    openChart(chartText());
    // Longer than the limit of 2000, so the cut is visible: the expected text keeps the last 1948
    // of these characters, one newline and the 51 characters of the reason. The closing newline is
    // dropped before the cut, or the text would be one character shorter.
    const QByteArray noise(3000, 'n');
    const struct {
        const char* name;
        // The probe run that fails: 2 the video's decode, 3 the track's.
        const char* exitVariable;
        const char* errorVariable;
        QByteArray errorOutput;
        QString text;
        int runs;
    } rows[] = {
        { "the video's sound", "FAKE_FFMPEG_PROBE_EXIT_2", "FAKE_FFMPEG_PROBE_STDERR_2",
            "[aac @ 0x1] Reserved bit set.\nbg.mp4: Invalid data found when processing input\n",
            u"[aac @ 0x1] Reserved bit set.\nbg.mp4: Invalid data found when processing input"_s, 2 },
        { "the track, after much output", "FAKE_FFMPEG_PROBE_EXIT_3", "FAKE_FFMPEG_PROBE_STDERR_3", noise + "\ntrack.wav: Invalid data found when processing input\n",
            (QString::fromLatin1(noise) + u"\ntrack.wav: Invalid data found when processing input"_s).right(2000), 3 },
    };
    int caseNumber = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        notices.clear();
        // A log of its own for each row keeps the run count from including the runs of the row
        // before.
        const QString log = dir.filePath(u"argv-%1.log"_s.arg(++caseNumber));
        ScopedFakeFfmpeg stub(log);
        ScopedEnv banner("FAKE_FFMPEG_PROBE_STDERR_1", kVideoBanner);
        // The second row needs this sound: run 2 must succeed there so that the job gets as far as
        // the track's decode in run 3.
        ScopedEnv videoDecode("FAKE_FFMPEG_PROBE_STDOUT_FILE_2", videoSound.toUtf8());
        ScopedEnv exit(row.exitVariable, QByteArray("1"));
        ScopedEnv errors(row.errorVariable, row.errorOutput);
        host().alignBackgroundVideoToTrack();
        waitForIdle();
        expectOneOutcome(u"warning"_s, u"Auto-align Video to Track Audio"_s, row.text);
        EXPECT_EQ(fakeFfmpegRuns(log).size(), row.runs) << "no match and no encode follow";
        EXPECT_EQ(sha256(file(u"bg.mp4"_s)), original);
        EXPECT_EQ(chartFiles(), (QStringList { u"bg.mp4"_s, u"maidata.txt"_s, u"track.wav"_s }));
    }
}

// The re-encode exits with an error: the alignment fails in its Encode stage,
// shown as an error with ffmpeg's reason (or its exit code), and the video is
// not swapped.
TEST_F(VideoAlignmentHost, AFailedReEncodeLeavesTheVideo)
{
    writeFile(file(u"track.wav"_s), "track");
    writeFile(file(u"bg.mp4"_s), "video");
    const QByteArray original = sha256(file(u"bg.mp4"_s));
    const QString videoSound = dir.filePath(u"video.f32"_s);
    const QString trackSound = dir.filePath(u"track.f32"_s);
    // With the same clicks, the video's 1.5 s late and the track's unshifted, the match finds
    // exactly 1.5 s, the number the encode's filter is checked for below.
    writeFile(videoSound, clickSamples(20.0, 1.5));
    writeFile(trackSound, clickSamples(20.0, 0.0));
    openChart(chartText());
    const struct {
        const char* name;
        QByteArray errorOutput;
        QString text;
    } rows[] = {
        { "with a reason", "Error while opening encoder for output stream #0:0\n",
            u"Error while opening encoder for output stream #0:0"_s },
        { "without one", "", u"ffmpeg exited with code 1."_s },
    };
    int caseNumber = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        notices.clear();
        const QString log = dir.filePath(u"argv-%1.log"_s.arg(++caseNumber));
        ScopedEnv stub("VORLANE_FFMPEG_PATH", fakeFfmpeg().toUtf8());
        ScopedEnv logVariable("FAKE_FFMPEG_LOG", log.toUtf8());
        ScopedEnv banner("FAKE_FFMPEG_PROBE_STDERR_1", kVideoBanner);
        // The decodes: the video's sound first, then the track's.
        ScopedEnv videoDecode("FAKE_FFMPEG_PROBE_STDOUT_FILE_2", videoSound.toUtf8());
        ScopedEnv trackDecode("FAKE_FFMPEG_PROBE_STDOUT_FILE_3", trackSound.toUtf8());
        // The variables without PROBE in their names act on the encode. The probe and both decodes
        // still succeed, as the four runs counted below require.
        ScopedEnv encodeExit("FAKE_FFMPEG_EXIT", QByteArray("1"));
        // In the second row there is no error output to show, so the notice falls back to the exit
        // code.
        ScopedEnv encodeErrors("FAKE_FFMPEG_STDERR", row.errorOutput);
        host().alignBackgroundVideoToTrack();
        waitForIdle();
        expectOneOutcome(u"error"_s, u"Auto-align Video to Track Audio"_s, row.text);
        const QList<QStringList> runs = fakeFfmpegRuns(log);
        // The count comes first because last() needs a run to look at, and because the fourth run
        // is the encode whose arguments are checked next.
        ASSERT_EQ(runs.size(), 4) << "probe, two decodes, the encode";
        // Picture and sound are cut at the same second and their timestamps moved back to zero,
        // which keeps them together. The scale rounds an odd width or height down to an even one,
        // such as 321 to 320, as yuv420p encoding needs.
        EXPECT_TRUE(runs.last().contains(u"[0:v:0]trim=start=1.500000,setpts=PTS-1.500000/TB,"
                                         "scale=trunc(iw/2)*2:trunc(ih/2)*2,format=yuv420p[v];"
                                         "[0:a:0]atrim=start=1.500000,asetpts=PTS-1.500000/TB[a]"_s))
            << runs.last().join(u' ').toStdString();
        EXPECT_EQ(sha256(file(u"bg.mp4"_s)), original);
        EXPECT_EQ(chartFiles(), (QStringList { u"bg.mp4"_s, u"maidata.txt"_s, u"track.wav"_s }))
            << "no backup and no staging folder";
        EXPECT_FALSE(services.jobProgress.active());
    }
}

} // namespace
