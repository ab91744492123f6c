/*
 * Runs the waveform cache service against real files in temporary folders and checks what it
 * answers, how often it decodes and what it leaves on disk. Requests start on the test's thread
 * with a tagged callback, jobs run on the fixture's thread pool, and their answers arrive while
 * the test waits in QTest::qWaitFor, which keeps the event loop turning. A decoder that counts its
 * calls and can be held at a semaphore lets a test act in the middle of a job. Where a record came
 * from (memory, disk or a build) is read from the audio log, starting at an offset taken before
 * the requests. The path helpers and the summary line are tested without a service.
 */
#include "timeline/waveform/WaveformCacheService.h"

#include "audio/bass/AudioFileDecoder.h"
#include "audio/bass/BassAudioFileDecoder.h"
#include "common/Logging.h"
#include "support/AudioFixtures.h"
#include "support/TestFifo.h"
#include "support/TestSupport.h"
#include "timeline/waveform/WaveformPaths.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

using namespace Qt::StringLiterals;
using namespace vorlane::waveform;
using vorlane::audio_decode::AudioFileDecoder;
using vorlane::audio_decode::DecodedAudio;

namespace {

// The audio channel goes to a file of the test's own, switched on before anything logs.
const QString kAudioLogPath = [] {
    // The process id keeps test programs running side by side out of each other's log. This
    // initializer runs before main, which is fine because applicationPid is static and needs no
    // application object.
    const QString path = QDir::tempPath() + u"/vorlane-waveform-test-%1.log"_s.arg(QCoreApplication::applicationPid());
    qputenv("VORLANE_AUDIO_LOG_PATH", path.toUtf8());
    vorlane::logging::LogSwitches::audioDebugOutput = true;
    return path;
}();

// Start is a byte offset taken earlier with audioLogSize, so lines of previous tests in this
// process are left out. A log that cannot be opened gives an empty list, which makes a check for
// one line fail instead of passing unnoticed.
QStringList audioLogLinesSince(qint64 start)
{
    // Log lines are written asynchronously; without the flush the newest ones could still be
    // missing and the counts would come out short.
    vorlane::logging::flushAsyncLog(2000);
    QFile file(kAudioLogPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(start);
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Flushes first so that lines still queued from an earlier test land before the offset, not after
// it. A log that does not exist yet has size 0, which is a valid start.
qint64 audioLogSize()
{
    vorlane::logging::flushAsyncLog(2000);
    return QFileInfo(kAudioLogPath).size();
}

// Decodes through the real decoder (or makes a tone), counting calls and the
// threads they ran on; can hold every call at a gate.
class RecordingDecoder final : public AudioFileDecoder {
public:
    // With real set to false, decode makes its own tone, so the test does not depend on the track
    // being decoded.
    explicit RecordingDecoder(bool real = true)
        : m_real(real)
    {
    }

    QString name() const override { return u"recording"_s; }

    DecodedAudio decode(const QString& path, std::int32_t sampleRate) override
    {
        // Counted before the gate, so a test can wait for calls to reach 1 and know that the
        // worker is inside decode while still held there.
        ++calls;
        {
            // Jobs may run on several pool threads at once. Tests read the list without this lock,
            // so they must do so after the job's answer has arrived.
            std::lock_guard lock(m_mutex);
            threads.append(QThread::currentThread());
        }
        // Every held call takes one permit. The flag is read on entry, so it has to be set before
        // the request is made.
        if (gated)
            gate.acquire();
        if (m_real)
            return vorlane::audio_decode::bassAudioFileDecoder()->decode(path, sampleRate);
        DecodedAudio tone;
        tone.sampleRate = sampleRate;
        // As many samples as the rate gives exactly one second, matching the duration set below.
        for (int i = 0; i < sampleRate; ++i)
            tone.samples.append(float(0.5 * std::sin(i * 0.05)));
        tone.durationSeconds = 1.0;
        return tone;
    }

    std::atomic<int> calls { 0 };
    std::atomic<bool> gated { false };
    QSemaphore gate;
    QList<QThread*> threads;

private:
    bool m_real;
    std::mutex m_mutex;
};

// A chart folder with a one-second tone as its track.
struct ChartFolder {
    // Must stay the first member: the paths below are built from it in declaration order. Its
    // destructor deletes the folder with everything in it.
    QTemporaryDir dir;
    QString chart = dir.filePath(u"maidata.txt"_s);
    QString track = dir.filePath(u"track.wav"_s);
    // Just a path; nothing here creates the folder. A later test relies on that when it checks
    // that the service made none.
    QString cacheDir = waveformCacheDirectory(metaDirectoryFor(chart));

    ChartFolder()
    {
        vorlane::test::writeFileBytes(chart, "&title=t\n");
        vorlane::test::writeFileBytes(
            track, vorlane::test::pcm16WaveBytes(vorlane::test::sineSamples(440.0, 1.0, 22050), 1, 22050));
    }

    // The file name is a hash of the path, so the track has to be normalized as the service does
    // it, or this would point to a file that is never written.
    QString cacheFile() const { return waveformCacheFilePath(normalizeAudioPath(track), cacheDir); }
};

// Collects answers without a lock, so the callbacks have to run on the test's thread. They hold a
// pointer to this object, which therefore must stay in place until they have run or been dropped.
struct Received {
    QList<std::shared_ptr<const WaveformData>> records;
    QList<int> order;
    // The tag tells requests apart, so that the order of the answers can be checked as well as
    // their number.
    WaveformReadyCallback callback(int tag)
    {
        return [this, tag](std::shared_ptr<const WaveformData> data) {
            records.append(data);
            order.append(tag);
        };
    }
};

// Works on strings alone; none of these files need to exist. The short id is the first 12 hex
// digits of the path's SHA-256, and the cache file name uses the whole hash. As that name depends
// on the path alone, a changed track overwrites its old file. An empty track path or cache folder
// gives an empty file path, which means no disk cache.
TEST(WaveformPathsTest, Paths)
{
    EXPECT_EQ(trackIdForPath(QString()), u"none"_s);
    EXPECT_EQ(trackIdForPath(u"/a/b.mp3"_s), QString::fromLatin1(sha256OfUtf8(u"/a/b.mp3"_s).toHex().left(12)));
    EXPECT_EQ(waveformCacheFilePath(u"/a/b.mp3"_s, QString()), QString());
    EXPECT_EQ(waveformCacheFilePath(QString(), u"/c"_s), QString());
    EXPECT_EQ(waveformCacheFilePath(u"/a/b.mp3"_s, u"/c"_s),
        u"/c/"_s + QString::fromLatin1(sha256OfUtf8(u"/a/b.mp3"_s).toHex()) + u".wvfm"_s);
    EXPECT_EQ(metaDirectoryFor(QString()), QString());
    EXPECT_EQ(metaDirectoryFor(u"/songs/a/maidata.txt"_s), u"/songs/a/.vorlane"_s);
    EXPECT_EQ(metaDirectoryFor(u"/songs/a/../b/maidata.txt"_s), u"/songs/b/.vorlane"_s);
    EXPECT_EQ(waveformCacheDirectory(QString()), QString());
    EXPECT_EQ(waveformCacheDirFor(u"/songs/a/.vorlane"_s), u"/songs/a/.vorlane/waveform"_s);
    EXPECT_EQ(normalizeAudioPath(QString()), QString());
    EXPECT_EQ(normalizeAudioPath(u"/no/such/../file.mp3"_s), u"/no/file.mp3"_s);
    EXPECT_EQ(waveformCacheKey(u"/a.mp3"_s, 12, 34), u"/a.mp3|12|34|3"_s);
}

class WaveformCacheServiceTest : public ::testing::Test {
protected:
    // A job that outlived its test could write log lines into the next test's counts. The limit
    // turns a stuck job into a failure here, before the pool's destructor, which waits without
    // one.
    void TearDown() override { ASSERT_TRUE(pool.waitForDone(20000)); }

    // GoogleTest builds a new fixture for every test, so waiting for this pool means waiting for
    // this test's jobs and no others.
    QThreadPool pool;
};

TEST_F(WaveformCacheServiceTest, MissingTracksGetAnEmptyPlaceholderAtOnce)
{
    ChartFolder folder;
    auto decoder = std::make_shared<RecordingDecoder>();
    WaveformCacheService service;
    service.setDecoder(decoder);
    service.setThreadPool(&pool);
    // No path, a missing file and a folder: three ways of having no track to decode.
    const QString paths[] = { QString(), folder.dir.filePath(u"gone.mp3"_s), folder.dir.path() };
    for (const QString& path : paths) {
        Received received;
        service.request(path, folder.cacheDir, received.callback(1));
        ASSERT_EQ(received.records.size(), 1) << path.toStdString(); // before request returned
        ASSERT_TRUE(received.records.at(0));
        EXPECT_EQ(received.records.at(0)->durationSeconds, 0.0);
        EXPECT_TRUE(received.records.at(0)->levels.isEmpty());
    }
    service.request(QString(), folder.cacheDir, {}); // an empty callback is fine
    EXPECT_EQ(service.pendingRequestCount(), 0);
    // Placeholders are not kept in memory, so a track that turns up later is not answered with an
    // old empty one.
    EXPECT_EQ(service.memoryCacheSize(), 0);
    EXPECT_EQ(decoder->calls, 0);
}

TEST_F(WaveformCacheServiceTest, OneJobPerFileVersionThenMemoryAndDisk)
{
    ChartFolder folder;
    auto decoder = std::make_shared<RecordingDecoder>();
    decoder->gated = true;
    // Taken before the first request, so that the counts below cover this test's lines and nothing
    // earlier.
    const qint64 logStart = audioLogSize();
    // Declared outside the block because the records are compared again after the first service is
    // gone.
    Received received;
    {
        WaveformCacheService service;
        service.setDecoder(decoder);
        service.setThreadPool(&pool);
        // Three requests while the job runs: one job, three callbacks in order.
        service.request(folder.track, folder.cacheDir, received.callback(1));
        service.request(folder.track, folder.cacheDir, received.callback(2));
        service.request(folder.track, folder.cacheDir, received.callback(3));
        EXPECT_TRUE(received.records.isEmpty());
        EXPECT_EQ(service.pendingRequestCount(), 1);
        // More permits than the one job needs: an unwanted second decode would then run through
        // and show in the count, not hang the test.
        decoder->gate.release(10);
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.records.size() == 3; }, 20000));
        EXPECT_EQ(received.order, QList<int>({ 1, 2, 3 }));
        EXPECT_EQ(decoder->calls, 1);
        ASSERT_EQ(decoder->threads.size(), 1);
        EXPECT_NE(decoder->threads.at(0), QThread::currentThread());
        const std::shared_ptr<const WaveformData> record = received.records.at(0);
        ASSERT_TRUE(record);
        // The same pointer, not merely equal data: all waiting callbacks share one record.
        EXPECT_EQ(received.records.at(1), record);
        EXPECT_EQ(received.records.at(2), record);
        EXPECT_NEAR(record->durationSeconds, 1.0, 0.01);
        // The finest level has 2048 columns whatever the track's length; here that is about 0.5 ms
        // a column, in the two-second tracks further down about 1 ms.
        EXPECT_EQ(record->levels.at(0).columns.size(), 2048);
        EXPECT_EQ(record->sourcePath, normalizeAudioPath(folder.track));
        EXPECT_EQ(record->fileSize, QFileInfo(folder.track).size());
        // Checked without waiting, since the job writes its file before the callbacks run.
        EXPECT_TRUE(QFileInfo::exists(folder.cacheFile()));

        // Now a memory hit: answered before request returns, no job.
        Received again;
        service.request(folder.track, folder.cacheDir, again.callback(4));
        ASSERT_EQ(again.records.size(), 1);
        EXPECT_EQ(again.records.at(0), record);
        EXPECT_EQ(service.pendingRequestCount(), 0);
    }
    const QStringList lines = audioLogLinesSince(logStart);
    const auto count = [&lines](const QString& text) {
        return std::count_if(lines.cbegin(), lines.cend(), [&](const QString& line) { return line.contains(text); });
    };
    // The four requests split into one that started the job, two that joined it and one answered
    // from memory.
    EXPECT_EQ(count(u"event=request source=worker"_s), 1);
    EXPECT_EQ(count(u"event=request source=pending"_s), 2);
    EXPECT_EQ(count(u"event=request source=memory cache_key_hit=1 cache_file=1"_s), 1);
    EXPECT_EQ(count(u"event=cache_write ok=1 cache_file=1"_s), 1);
    EXPECT_EQ(count(u"event=worker_done source=build"_s), 1);
    // One second gives 24000 samples although the track has 22050 a second: the service asks the
    // decoder for its own rate.
    EXPECT_EQ(count(u"event=build decoder=recording samples=24000"_s), 1);

    // The next run reads the side folder's file instead of decoding.
    WaveformCacheService next;
    // A new service starts with empty memory but shares the decoder, so a call count still at 1
    // shows that the record came from the file.
    next.setDecoder(decoder);
    next.setThreadPool(&pool);
    Received fromDisk;
    next.request(folder.track, folder.cacheDir, fromDisk.callback(5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fromDisk.records.size() == 1; }, 20000));
    EXPECT_EQ(decoder->calls, 1);
    ASSERT_TRUE(fromDisk.records.at(0));
    EXPECT_EQ(fromDisk.records.at(0)->levels.size(), received.records.at(0)->levels.size());
    EXPECT_TRUE(audioLogLinesSince(logStart).filter(u"event=worker_done source=disk"_s).size() == 1);
}

// A FIFO in the place of the track's cache file holds no worker: the track is
// decoded at once and its record takes the FIFO's place.
TEST_F(WaveformCacheServiceTest, AFifoInPlaceOfTheCacheFileHoldsNoWorker)
{
    ChartFolder folder;
    // Opening a FIFO for reading normally blocks until a writer opens it, so a worker that treated
    // this path as an ordinary file would hang.
    const vorlane::test::TestFifo fifo(folder.cacheFile(), std::chrono::seconds(3));
    ASSERT_TRUE(fifo.made());
    auto decoder = std::make_shared<RecordingDecoder>(false);
    Received received;
    WaveformCacheService service;
    service.setDecoder(decoder);
    service.setThreadPool(&pool);
    service.request(folder.track, folder.cacheDir, received.callback(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.records.size() == 1; }, 20000));
    EXPECT_FALSE(fifo.readerWasStuck()) << "the worker waited on the FIFO";
    EXPECT_EQ(decoder->calls, 1);
    ASSERT_TRUE(received.records.at(0));
    EXPECT_NEAR(received.records.at(0)->durationSeconds, 1.0, 0.01);
    // False for a FIFO, so this shows that a regular file now stands in its place.
    EXPECT_TRUE(QFileInfo(folder.cacheFile()).isFile());
    // Reading checks the stored path, size and modification time in milliseconds against the
    // track, so success means that the file is complete and belongs to this version.
    EXPECT_TRUE(
        readWaveformCacheFile(folder.cacheFile(), normalizeAudioPath(folder.track), QFileInfo(folder.track).size(),
            QFileInfo(folder.track).fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch()));
}

TEST_F(WaveformCacheServiceTest, TouchedTrackIsAnotherVersion)
{
    ChartFolder folder;
    auto decoder = std::make_shared<RecordingDecoder>();
    WaveformCacheService service;
    service.setDecoder(decoder);
    service.setThreadPool(&pool);
    Received first;
    service.request(folder.track, folder.cacheDir, first.callback(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.records.size() == 1; }, 20000));

    QFile track(folder.track);
    ASSERT_TRUE(track.open(QIODevice::ReadWrite));
    // A full minute ahead, so the new time differs from that of the file just written even where
    // the file system stores times coarsely.
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(60);
    // Contents and size stay the same, so the time alone has to make this another version.
    ASSERT_TRUE(track.setFileTime(later, QFileDevice::FileModificationTime));
    track.close();
    Received second;
    service.request(folder.track, folder.cacheDir, second.callback(2));
    EXPECT_TRUE(second.records.isEmpty()); // a job, not the memory hit
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.records.size() == 1; }, 20000));
    EXPECT_EQ(decoder->calls, 2); // the old file was rejected for its time
    EXPECT_EQ(second.records.at(0)->modifiedMs, later.toMSecsSinceEpoch());
    // Same file name, now made from the new version.
    EXPECT_TRUE(readWaveformCacheFile(
        folder.cacheFile(), {}, QFileInfo(folder.track).size(), second.records.at(0)->modifiedMs));
}

TEST_F(WaveformCacheServiceTest, ClearingWhileAJobRunsDropsItsCallbacks)
{
    ChartFolder folder;
    auto decoder = std::make_shared<RecordingDecoder>();
    decoder->gated = true;
    WaveformCacheService service;
    service.setDecoder(decoder);
    service.setThreadPool(&pool);
    Received dropped;
    service.request(folder.track, folder.cacheDir, dropped.callback(1));
    // Clears the waiting callbacks along with the records, but does not stop the job, which is
    // held in the decoder or about to get there.
    service.clearMemoryCache();
    EXPECT_EQ(service.pendingRequestCount(), 0);
    decoder->gate.release(10);
    // The job still writes its file; its result is dropped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(folder.cacheFile()); }, 20000));
    // The file shows up before the job has ended. Waiting for the pool makes sure that the job has
    // also handed over its result.
    ASSERT_TRUE(pool.waitForDone(20000));
    // Runs the event loop, so that a result still on its way would be delivered now. Without this
    // the empty list below would prove nothing.
    QTest::qWait(50);
    EXPECT_TRUE(dropped.records.isEmpty());
    // The late result must not refill the memory that was cleared.
    EXPECT_EQ(service.memoryCacheSize(), 0);
    // A new request starts a second job, which finds that file.
    Received fresh;
    service.request(folder.track, folder.cacheDir, fresh.callback(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.records.size() == 1; }, 20000));
    // Still the one decode from before, so the second answer was read from disk.
    EXPECT_EQ(decoder->calls, 1);
    EXPECT_TRUE(dropped.records.isEmpty());
}

TEST_F(WaveformCacheServiceTest, AServiceGoneBeforeItsJobEndsIsLeftAlone)
{
    ChartFolder folder;
    auto decoder = std::make_shared<RecordingDecoder>();
    decoder->gated = true;
    Received received;
    {
        WaveformCacheService service;
        service.setDecoder(decoder);
        service.setThreadPool(&pool);
        service.request(folder.track, folder.cacheDir, received.callback(1));
        // Makes sure the service is destroyed in the middle of the job and not before it starts.
        // The gate is still closed at that point, so a destructor that waited for the job would
        // never return.
        ASSERT_TRUE(QTest::qWaitFor([&] { return decoder->calls == 1; }, 20000));
    }
    decoder->gate.release(10);
    ASSERT_TRUE(pool.waitForDone(20000));
    // Gives a delivery meant for the destroyed service the chance to run, so that a wrong one
    // would be seen.
    QTest::qWait(50);
    EXPECT_TRUE(received.records.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder.cacheFile())); // its file work still finished
}

TEST_F(WaveformCacheServiceTest, WithoutDecoderCacheFolderOrWritableFolder)
{
    ChartFolder folder;
    // One offset serves all three blocks, since each of them looks for a different line that the
    // others do not log.
    const qint64 logStart = audioLogSize();
    {
        // No decoder: an empty record, cached, and no file.
        WaveformCacheService service;
        service.setThreadPool(&pool);
        Received received;
        service.request(folder.track, folder.cacheDir, received.callback(1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.records.size() == 1; }, 20000));
        ASSERT_TRUE(received.records.at(0));
        EXPECT_TRUE(received.records.at(0)->levels.isEmpty());
        EXPECT_EQ(received.records.at(0)->durationSeconds, 0.0);
        EXPECT_FALSE(QFileInfo::exists(folder.cacheFile()));
        // Unlike the placeholder for a missing track, this empty record is kept: the file exists
        // and has a version to store it under.
        EXPECT_EQ(service.memoryCacheSize(), 1);
    }
    EXPECT_EQ(audioLogLinesSince(logStart).filter(u"event=build decoder=none samples=0"_s).size(), 1);

    // Shared by the next two blocks. Their services start with empty memory and no cache file was
    // written, so both have to decode.
    auto decoder = std::make_shared<RecordingDecoder>();
    {
        // A chart never saved has no side folder: nothing read or written.
        WaveformCacheService service;
        service.setDecoder(decoder);
        service.setThreadPool(&pool);
        Received received;
        service.request(folder.track, QString(), received.callback(1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.records.size() == 1; }, 20000));
        EXPECT_FALSE(received.records.at(0)->levels.isEmpty());
        // Also covers the block above: a build without a decoder did not create the folder either.
        EXPECT_FALSE(QDir(folder.cacheDir).exists());
    }
    EXPECT_EQ(audioLogLinesSince(logStart).filter(u"cache_file=0 cache_dir=0"_s).size(), 1);
    {
        // A side folder that cannot be made: logged, the waveform still arrives.
        const QString blocked = folder.dir.filePath(u"blocker"_s);
        // A regular file where a parent folder is needed makes creating the folder fail for any
        // user, which removing write permission would not do for root.
        vorlane::test::writeFileBytes(blocked, "not a folder");
        WaveformCacheService service;
        service.setDecoder(decoder);
        service.setThreadPool(&pool);
        Received received;
        service.request(folder.track, blocked + u"/waveform"_s, received.callback(1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.records.size() == 1; }, 20000));
        EXPECT_FALSE(received.records.at(0)->levels.isEmpty());
    }
    EXPECT_EQ(audioLogLinesSince(logStart).filter(u"event=cache_write ok=0 cache_file=1"_s).size(), 1);
}

TEST_F(WaveformCacheServiceTest, RealTracksThroughFfmpeg)
{
    const QString ffmpeg = vorlane::test::ffmpegProgram();
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "ffmpeg not installed";
    ChartFolder folder;
    // Two seconds of a loud tone, then a quiet one, as WAV, MP3, OGG and FLAC.
    std::vector<float> samples = vorlane::test::sineSamples(440.0, 1.0, 44100, 0.8f);
    const std::vector<float> quiet = vorlane::test::sineSamples(440.0, 1.0, 44100, 0.1f);
    // The tone drops from 0.8 to 0.1 exactly in the middle, at one second.
    samples.insert(samples.end(), quiet.begin(), quiet.end());
    const QString wav = folder.dir.filePath(u"tone.wav"_s);
    vorlane::test::writeFileBytes(wav, vorlane::test::pcm16WaveBytes(samples, 1, 44100));
    QStringList tracks = { wav };
    // The suffix is enough for ffmpeg to choose the format, and -y keeps it from asking before it
    // overwrites a file.
    for (const QString& suffix : { u"mp3"_s, u"ogg"_s, u"flac"_s }) {
        const QString out = folder.dir.filePath(u"tone."_s + suffix);
        QString error;
        ASSERT_TRUE(vorlane::test::runFfmpeg({ u"-y"_s, u"-i"_s, wav, out }, &error)) << error.toStdString();
        tracks.append(out);
    }
    WaveformCacheService service;
    service.setDecoder(vorlane::audio_decode::bassAudioFileDecoder());
    service.setThreadPool(&pool);
    for (const QString& track : std::as_const(tracks)) {
        SCOPED_TRACE(track.toStdString());
        Received received;
        service.request(track, folder.cacheDir, received.callback(1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.records.size() == 1; }, 30000));
        const auto data = received.records.at(0);
        ASSERT_TRUE(data);
        // The tolerance leaves room for the padding that lossy formats add at the ends.
        EXPECT_NEAR(data->durationSeconds, 2.0, 0.1);
        ASSERT_EQ(data->levels.at(0).columns.size(), 2048);
        // The loud first second and the quiet second one, column by column.
        const WaveformLevel& level = data->levels.at(2); // 512 columns of about 4 ms
        float loud = 0.0f;
        float soft = 0.0f;
        // Two seconds over 512 columns puts the change at column 256. Columns 50 to 199 cover
        // about 0.2 to 0.78 s, clear of the start and of the change, where encoder delay could
        // blur the result.
        for (int c = 50; c < 200; ++c)
            loud = std::max(loud, level.columns.at(c).max);
        // Columns 320 to 479 cover about 1.25 to 1.87 s, well inside the quiet half.
        for (int c = 320; c < 480; ++c)
            soft = std::max(soft, level.columns.at(c).max);
        EXPECT_NEAR(loud, 0.8, 0.1);
        EXPECT_NEAR(soft, 0.1, 0.05);
        // All four tracks share one cache folder; the hash of the path keeps their files apart.
        EXPECT_TRUE(QFileInfo::exists(waveformCacheFilePath(normalizeAudioPath(track), folder.cacheDir)));
    }
}

TEST_F(WaveformCacheServiceTest, TracksLongerThanTheLimitAreNotDecoded)
{
    ChartFolder folder;
    // A little over two hours at 1000 Hz: small on disk, but at the decode
    // rate its samples alone would take most of a gigabyte.
    const int rate = 1000;
    // Mono at 16 bits this takes 2000 bytes a second, so two hours come to about 14.4 MB on disk.
    const std::vector<float> silence(size_t((kWaveformMaxTrackSeconds + 60.0) * rate), 0.0f);
    const QString track = folder.dir.filePath(u"long.wav"_s);
    vorlane::test::writeFileBytes(track, vorlane::test::pcm16WaveBytes(silence, 1, rate));
    auto decoder = std::make_shared<RecordingDecoder>();
    const qint64 logStart = audioLogSize();
    WaveformCacheService service;
    service.setDecoder(decoder);
    service.setThreadPool(&pool);
    Received received;
    service.request(track, folder.cacheDir, received.callback(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.records.size() == 1; }, 60000));
    // The length is checked before the decoder is called, so the large buffer is never allocated.
    // The request is still answered, with an empty record.
    EXPECT_EQ(decoder->calls, 0);
    ASSERT_TRUE(received.records.at(0));
    EXPECT_TRUE(received.records.at(0)->levels.isEmpty());
    EXPECT_EQ(audioLogLinesSince(logStart).filter(u"event=build_skipped reason=too_long"_s).size(), 1);
}

TEST(WaveformDescribeTest, SummaryLine)
{
    // Five samples are spread over 2048 columns: sample i lands in column i * 2048 / 5, rounded
    // down, so sample 1 goes to 409 and sample 3 to 1228. The value 0.01 passes no threshold, 0.03
    // passes the lowest, and 0.2 is the first past both others. The peak goes by size without
    // sign, so -0.6 counts as 0.6 and wins over the equal value after it.
    const auto data = buildWaveformLevels(u"/a.wav"_s, 5, 6, { 0.01f, 0.03f, 0.2f, -0.6f, 0.6f }, 4.0);
    // Columns 0, 409, 819, 1228, 1638 of 4/2048 s: onsets at the first column
    // past each threshold, the peak at the first of the two largest.
    const double span = 4.0 / 2048;
    // %3 stands twice because both higher thresholds are first passed in column 819. The 12 levels
    // come from halving 2048 columns down to one. The literals join before the suffix applies, so
    // arg fills in the whole line.
    const QString expected = u"track_id=%1 duration=4.000000 file_size=5 mtime_ms=6 levels=12 top_cols=2048 "
                             u"top_spc_ms=1.953 onset02=%2 onset05=%3 onset10=%3 peak_sec=%4 peak_amp=0.600000 "
                             u"empty=0"_s.arg(trackIdForPath(u"/a.wav"_s), QString::number(409 * span, 'f', 6),
                                 QString::number(819 * span, 'f', 6), QString::number(1228 * span, 'f', 6));
    EXPECT_EQ(describeWaveformData(*data), expected);
    // A negative duration is raised to 0.
    const auto placeholder = makePlaceholderWaveform(-4.0);
    EXPECT_EQ(placeholder->durationSeconds, 0.0);
    // With no data, size, time stamp, onsets and peak position read -1, which cannot be mistaken
    // for a real position at 0; the amplitude reads 0.
    EXPECT_EQ(describeWaveformData(*placeholder),
        u"track_id=none duration=0.000000 file_size=-1 mtime_ms=-1 levels=0 top_cols=0 top_spc_ms=0.000 "
        u"onset02=-1.000000 onset05=-1.000000 onset10=-1.000000 peak_sec=-1.000000 peak_amp=0.000000 empty=1"_s);
}

} // namespace
