/*
 * Drives track refreshes of a playback session through a real waveform cache service whose decoder
 * waits at a gate, so a test decides when a decode may finish and can refresh again or change the
 * track in the meantime. What comes of a refresh is read from three places: the runtime's track
 * duration, the calls the fake timeline bridge recorded, and the lines in the audio log.
 * Completions arrive through the event loop, so the tests wait with qWaitFor instead of checking
 * right after opening the gate.
 */
#include "CoordinatorFixture.h"
#include "RecordingPorts.h"

#include "audio/bass/AudioFileDecoder.h"
#include "audio/bass/BassAudioFileDecoder.h"
#include "common/Logging.h"
#include "timeline/waveform/WaveformCacheService.h"
#include "timeline/waveform/WaveformPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>

using namespace vorlane;
using namespace vorlane::runtime;

namespace {

// The audio channel, where the waveform lines go, to a file of this process.
const QString kAudioLog = [] {
    // The process id keeps test processes that run side by side from reading each other's lines.
    const QString path = QDir::tempPath()
        + QStringLiteral("/vorlane-coordinator-waveform-%1.log").arg(QCoreApplication::applicationPid());
    // Runs during static initialisation, so the path and the switch are set before the first test
    // starts.
    qputenv("VORLANE_AUDIO_LOG_PATH", path.toUtf8());
    logging::LogSwitches::audioDebugOutput = true;
    return path;
}();

QStringList audioLines()
{
    // Lines are written asynchronously; without the flush a count could miss one that was already
    // issued.
    logging::flushAsyncLog(2000);
    QFile file(kAudioLog);
    // A log that cannot be opened counts as having no lines.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The real decoder behind a gate the test opens.
class GatedDecoder final : public audio_decode::AudioFileDecoder {
public:
    QString name() const override { return QStringLiteral("gated"); }
    audio_decode::DecodedAudio decode(const QString& path, std::int32_t rate) override
    {
        // Counted before the wait, so a test that sees the count rise knows a decode has begun and
        // is held at the gate.
        ++calls;
        gate.acquire();
        return audio_decode::bassAudioFileDecoder()->decode(path, rate);
    }
    // Atomic because the decode runs off the test's thread, which polls this count.
    std::atomic<int> calls { 0 };
    // Starts with no permits: each decode blocks until a test releases one, and one release lets
    // one decode through.
    QSemaphore gate;
};

struct CoordinatorWaveform : CoordinatorFixture {
    QTemporaryDir folder;
    QString chart;
    QString track;
    // Shared with the service, so the test can still reach the gate and the count after the
    // service has moved into the session.
    std::shared_ptr<GatedDecoder> decoder = std::make_shared<GatedDecoder>();
    FakeTimelineBridge* bridge = nullptr;
    qsizetype logStart = 0;

    void SetUp() override
    {
        CoordinatorFixture::SetUp();
        chart = folder.filePath(QStringLiteral("maidata.txt"));
        track = folder.filePath(QStringLiteral("track.wav"));
        test::writeFileBytes(chart, eightTapChart().toUtf8());
        test::writeFileBytes(track, test::silentWaveBytes(20.0));
        auto service = std::make_unique<waveform::WaveformCacheService>();
        service->setDecoder(decoder);
        session->attachWaveformService(std::move(service));
        bridge = new FakeTimelineBridge(session.get());
        session->attachTimelineBridge(bridge);
        openChart();
        session->setCurrentFilePath(chart, true);
        // Taken last, so lines logged while the chart was opened do not count in the tests.
        logStart = audioLines().size();
    }

    void TearDown() override
    {
        // More permits than the tests use, so a decode left waiting by a failed test gets through.
        // It must come before the wait for the pool, and both before the base TearDown, so that no
        // job is left at the gate.
        decoder->gate.release(100);
        QThreadPool::globalInstance()->waitForDone(20000);
        CoordinatorFixture::TearDown();
    }

    QStringList newLines() const { return audioLines().mid(logStart); }
    int count(const QString& text) const { return int(newLines().filter(text).size()); }
};

TEST_F(CoordinatorWaveform, PlaceholderFirstThenTheDecodedWaveformReachesPreviewAndBridge)
{
    // SetUp may have sent waveform data already, so later counts are relative to this one.
    const int before = bridge->count(QStringLiteral("setWaveformData"));
    session->refreshTrack(12.5);
    EXPECT_DOUBLE_EQ(runtime().trackDurationSeconds, 12.5) << "the known length shows at once";
    EXPECT_EQ(bridge->count(QStringLiteral("setWaveformData")), before + 1);
    decoder->gate.release();
    // The decoded length replaces the placeholder's: 20.0 s gives 200, while 12.5 s would give
    // 125.
    ASSERT_TRUE(QTest::qWaitFor([&] { return qRound(runtime().trackDurationSeconds * 10) == 200; }, 10000));
    EXPECT_EQ(bridge->count(QStringLiteral("setWaveformData")), before + 2);
    EXPECT_EQ(count(QStringLiteral("reason=known_duration")), 1);
    EXPECT_EQ(count(QStringLiteral("action=callback_apply")), 1);
    // The waveform file sits in the chart's side folder.
    const QString cacheFile = waveform::waveformCacheFilePath(
        waveform::normalizeAudioPath(track), waveform::waveformCacheDirectory(waveform::metaDirectoryFor(chart)));
    EXPECT_TRUE(QFileInfo::exists(cacheFile)) << cacheFile.toStdString();
}

TEST_F(CoordinatorWaveform, CompletionsThatAreNoLongerCurrentAreDiscarded)
{
    // Two refreshes in a row: one job serves both, and the first answer is stale.
    session->refreshTrack(-1.0);
    session->refreshTrack(-1.0);
    // A single permit is enough only because both refreshes share one decode.
    decoder->gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(QStringLiteral("action=callback_apply")) == 1; }, 10000));
    EXPECT_EQ(count(QStringLiteral("action=callback_discard reason=stale")), 1);
    EXPECT_EQ(decoder->calls, 1);

    // The track touched while its waveform was built: the stamps disagree.
    session->setCurrentFilePath(QString(), true);
    session->setCurrentFilePath(chart, true); // a new path empties the memory cache
    // With the file on disk gone too, the next refresh has to decode again.
    QFile::remove(waveform::waveformCacheFilePath(
        waveform::normalizeAudioPath(track), waveform::waveformCacheDirectory(waveform::metaDirectoryFor(chart))));
    session->refreshTrack(-1.0);
    // The track is altered only once the second decode is under way, so the change falls within
    // the job.
    ASSERT_TRUE(QTest::qWaitFor([&] { return decoder->calls == 2; }, 10000));
    QFile file(track);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Ninety seconds ahead differs from the written time even where file times are coarse.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(90), QFileDevice::FileModificationTime));
    file.close();
    decoder->gate.release();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return count(QStringLiteral("action=callback_discard reason=file_stamp_mismatch")) == 1; }, 10000));
    EXPECT_EQ(runtime().trackDurationSeconds, 0.0) << "the placeholder stays";

    // The track removed while its waveform was built.
    session->refreshTrack(-1.0);
    // The result built for the old stamp is not reused; this refresh decodes a third time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return decoder->calls == 3; }, 10000));
    // The gate comes before the real decoder is called, so that decoder meets a path without a
    // file.
    ASSERT_TRUE(QFile::remove(track));
    decoder->gate.release();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return count(QStringLiteral("action=callback_discard reason=track_missing")) == 1; }, 10000));
    // A refresh now finds no file and shows an empty placeholder.
    session->refreshTrack(30.0);
    // The known length of 30 s does not stand in when the track itself is missing.
    EXPECT_EQ(runtime().trackDurationSeconds, 0.0);
    // The longer text tells this line from the discard line above, which also carries
    // reason=track_missing.
    EXPECT_EQ(count(QStringLiteral("reason=track_missing track_id=")), 1);
}

TEST_F(CoordinatorWaveform, AStampIsCheckedOnlyForAKnownFileSize)
{
    // The gate stays shut for the whole test, so the only completions are the ones handed in by
    // hand below.
    session->refreshTrack(-1.0);
    const quint64 generation = runtime().timeline.waveformGeneration;
    const auto made = [](qint64 size, double seconds) {
        auto data = std::make_shared<waveform::WaveformData>();
        data->fileSize = size;
        data->modifiedMs = 1; // far from the file's own time
        data->durationSeconds = seconds;
        return data;
    };
    coordinator->onWaveformLoaded(generation, runtime().trackPath, made(-1, 7.5));
    EXPECT_DOUBLE_EQ(runtime().trackDurationSeconds, 7.5) << "an unknown size applies as it is";
    // The size is the file's real one, so only the modification time can cause the discard.
    coordinator->onWaveformLoaded(generation, runtime().trackPath, made(QFileInfo(track).size(), 9.0));
    EXPECT_DOUBLE_EQ(runtime().trackDurationSeconds, 7.5) << "another modification time";
    // An unknown size would pass the stamp check, so the older generation alone rejects this one.
    coordinator->onWaveformLoaded(generation - 1, runtime().trackPath, made(-1, 11.0));
    EXPECT_DOUBLE_EQ(runtime().trackDurationSeconds, 7.5) << "an older generation";
    EXPECT_EQ(count(QStringLiteral("action=callback_discard reason=file_stamp_mismatch")), 1);
    EXPECT_EQ(count(QStringLiteral("action=callback_discard reason=stale")), 1);

    // Without a timeline there is no waveform: only the offsets reset, and a known length stands in.
    session->attachTimelineBridge(static_cast<FakeTimelineBridge*>(nullptr));
    session->refreshTrack(12.5);
    // An unchanged generation shows that no new waveform was asked for.
    EXPECT_EQ(runtime().timeline.waveformGeneration, generation);
    EXPECT_DOUBLE_EQ(runtime().trackDurationSeconds, 12.5);
}

} // namespace
