/*
 * Drives the FIFO that carries raw RGBA frames from the exporter to ffmpeg, with real child
 * processes at the reading end. A pump is created from a plan, its writer is started, frames are
 * queued in index order, and finalizing drains the queue and compares planned, enqueued and
 * written counts; abort ends it at any stage. The calling thread fills a bounded queue while the
 * writer empties it into the pipe, so most cases turn on who waits for whom. The failure cases
 * check that the first error sticks and is what later calls report.
 */
#include "export/video_export/encode/RawPipe.h"

#include "export/video_export/FfmpegLocation.h"
#include "support/QStringPrinting.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace vorlane::video_export;

namespace {

// Frames are small, 320 * 240 * 4 = 307200 bytes, so hundreds of them can pass through the pipe
// and be held in memory for comparison.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Frame n: every pixel says its frame and place, so shifted or lost bytes show.
QByteArray frameBytes(int n)
{
    // The buffer starts uninitialized, which is fine because the loop writes all four bytes of
    // every pixel.
    QByteArray bytes(kWidth * kHeight * 4, Qt::Uninitialized);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        // The frame number is kept modulo 256, so frame 299 carries 43 here, the same as frame 43.
        bytes[4 * i] = char(n);
        // 251 does not divide the row width of 320, so neighbouring rows start at different
        // values: row 0 at 0, row 1 at 320 % 251 = 69.
        bytes[4 * i + 1] = char(i % 251);
        bytes[4 * i + 2] = char((i / kWidth) % 256);
        // With full alpha, premultiplied and straight RGBA have the same bytes, so frameImage and
        // ffmpeg's plain rgba can be compared directly.
        bytes[4 * i + 3] = char(255);
    }
    return bytes;
}

QImage frameImage(int n)
{
    const QByteArray bytes = frameBytes(n);
    QImage image(kWidth, kHeight, QImage::Format_RGBA8888_Premultiplied);
    // One copy covers the whole image because four-byte pixels leave no padding: a row is exactly
    // 1280 bytes.
    std::memcpy(image.bits(), bytes.constData(), size_t(bytes.size()));
    return image;
}

// Owns the ffmpeg path, a temporary directory and one pump. The directory is declared before the
// pump, so it is removed only after the pump is destroyed.
class RawPipeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ffmpeg = resolveFfmpegExecutable();
        ASSERT_FALSE(m_ffmpeg.isEmpty());
    }
    // Runs even when an ASSERT leaves a test early, so a writer still running is ended before the
    // fixture goes away.
    void TearDown() override { abortRawPipe(&m_pump); }

    bool create(RawPipePlan plan)
    {
        QString error;
        const bool made = createRawVideoPipe(&m_pump, m_dir.path(), plan, &error);
        EXPECT_TRUE(made) << error.toStdString();
        return made;
    }
    // ffmpeg reading the FIFO as raw RGBA and writing it losslessly.
    void startReader(QProcess& ffmpeg, const QString& output)
    {
        // Error output is merged in so that a failing test can print it with readAll.
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        // Call this after create, since it needs the pipe's path. Raw video has no header, so size
        // and pixel format must be given and must match frameBytes. The output is raw video too,
        // which lets the decoded bytes be compared exactly.
        ffmpeg.start(m_ffmpeg,
            { u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"rawvideo"_s, u"-pix_fmt"_s, u"rgba"_s,
                u"-s:v"_s, u"%1x%2"_s.arg(kWidth).arg(kHeight), u"-framerate"_s, u"30"_s, u"-i"_s, m_pump.pipe.path,
                u"-c:v"_s, u"rawvideo"_s, output });
        // A failed ASSERT here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(ffmpeg.waitForStarted(5000));
    }
    // The frames of a file decoded back to RGBA.
    QByteArray decoded(const QString& file)
    {
        QProcess ffmpeg;
        ffmpeg.start(m_ffmpeg,
            { u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-i"_s, file, u"-f"_s, u"rawvideo"_s, u"-pix_fmt"_s,
                u"rgba"_s, u"-"_s });
        EXPECT_TRUE(ffmpeg.waitForFinished(30000));
        return ffmpeg.readAllStandardOutput();
    }
    int countedFrames(const QString& file)
    {
        QProcess ffprobe;
        // -count_frames makes ffprobe decode the stream and count, rather than trust a number
        // stored in the container. Output that is not a number becomes 0 and fails the comparison.
        ffprobe.start(resolveFfprobeExecutable(m_ffmpeg),
            { u"-v"_s, u"error"_s, u"-count_frames"_s, u"-select_streams"_s, u"v:0"_s, u"-show_entries"_s,
                u"stream=nb_read_frames"_s, u"-of"_s, u"default=nw=1:nk=1"_s, file });
        EXPECT_TRUE(ffprobe.waitForFinished(30000));
        return ffprobe.readAllStandardOutput().trimmed().toInt();
    }

    QString m_ffmpeg;
    QTemporaryDir m_dir;
    RawPipePump m_pump;
};

} // namespace

// The pipe buffer is two frames but at least 2 MiB. The queue depth fits a budget of 64 full HD
// frames, 530841600 bytes, kept within 16 to 256: 1080x1080 gives 113.8 and so 114, while
// 7680x4320 would give 4 and is raised to 16. An empty size is planned as a single pixel of 4
// bytes.
TEST(RawPipePlan, SizesByFrame)
{
    const struct {
        int width, height;
        std::int64_t frameBytes, bufferBytes;
        int buffered;
    } cases[] = {
        { 1920, 1080, 8294400, 16588800, 64 },
        { 1080, 1080, 4665600, 9331200, 114 },
        { 2560, 1440, 14745600, 29491200, 36 },
        { 3840, 2160, 33177600, 66355200, 16 },
        { 7680, 4320, 132710400, 265420800, 16 },
        { 720, 720, 2073600, 4147200, 256 },
        { 0, 0, 4, 2097152, 256 },
    };
    for (const auto& c : cases) {
        const RawPipePlan plan = planRawPipe(QSize(c.width, c.height));
        EXPECT_EQ(plan.frameBytes, c.frameBytes) << c.width;
        EXPECT_EQ(plan.pipeBufferBytes, c.bufferBytes) << c.width;
        EXPECT_EQ(plan.maxBufferedFrames, c.buffered) << c.width;
        EXPECT_EQ(plan.writeChunkBytes, 1048576);
        EXPECT_EQ(plan.connectTimeoutMs, 10000);
        EXPECT_EQ(plan.connectPollMs, 20);
    }
    // A default plan has no frame size and a depth of 32, unlike any planned size above.
    EXPECT_EQ(RawPipePlan(), (RawPipePlan { 0, 0, 32, 1048576, 10000, 20 }));
    RawPipePump pump;
    pump.plan = planRawPipe(QSize(1920, 1080));
    EXPECT_EQ(rawPipePlanDetail(pump),
        u"transport=fifo frameMiB=7.91 bufferMiB=15.82 maxBufferedFrames=64 connectTimeoutMs=10000"_s);
    EXPECT_EQ(rawPipeTransportName(RawPipeTransport::named_pipe), u"named_pipe"_s);
    // A value outside the enum must still yield a name.
    EXPECT_EQ(rawPipeTransportName(RawPipeTransport(7)), u"unknown"_s);
}

// The full successful path: create, start the reader, start the writer, enqueue, finalize, then
// wait for ffmpeg and compare what it stored.
TEST_F(RawPipeTest, FramesReachFfmpegWhole)
{
    ASSERT_TRUE(create(planRawPipe(QSize(kWidth, kHeight))));
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(m_pump.pipe.path).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // Only the owner may read or write the FIFO.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(m_pump.pipe.path.startsWith(m_dir.path() + u"/vorlane-export-"_s));
    EXPECT_TRUE(m_pump.pipe.path.endsWith(u".fifo"_s));
    EXPECT_EQ(rawPipeStartedDetail(m_pump), u"transport=fifo input="_s + m_pump.pipe.path);

    const QString output = m_dir.filePath(u"out.nut"_s);
    QProcess ffmpeg;
    startReader(ffmpeg, output);
    QString error;
    ASSERT_TRUE(startRawPipeWriter(&m_pump, &error)) << error.toStdString();
    // A pump takes one writer; a second start is refused and must not disturb the first.
    EXPECT_FALSE(startRawPipeWriter(&m_pump, &error));
    // Frame 0 as bytes the caller made; every later one as a view on its image.
    std::int64_t waited = -1;
    int queued = -1;
    ASSERT_TRUE(enqueueRawPipeBytes(&m_pump, frameBytes(0), 0, &waited, &queued, &error)) << error.toStdString();
    // The reported depth includes the frame just added.
    EXPECT_EQ(queued, 1);
    // The image is a temporary that dies with each statement, so the queue entry has to keep its
    // pixels alive. 300 frames exceed the queue depth of 256, so the last enqueue can succeed only
    // after at least 44 frames have left the queue.
    for (int n = 1; n < 300; ++n)
        ASSERT_TRUE(enqueueRawPipeImage(&m_pump, frameImage(n), n, &waited, &queued, &error)) << error.toStdString();
    // Taken before the drain. The peak queue depth depends on timing, so the check below compares
    // only the text in front of it.
    const QString summary = rawPipeSummaryDetail(m_pump, 300);
    // Must come before the wait for ffmpeg: ffmpeg ends when it sees end of file, which needs the
    // write end closed.
    ASSERT_TRUE(finalizeRawPipe(&m_pump, 300, &error)) << error.toStdString();
    EXPECT_EQ(rawPipeConservationDetail(m_pump, 300), u"planned=300 enqueued=300 written=300"_s);
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAll().toStdString();
    // Two frames' worth was asked for; an unprivileged process gets at most the system's maximum.
    QFile maximumFile(u"/proc/sys/fs/pipe-max-size"_s);
    ASSERT_TRUE(maximumFile.open(QIODevice::ReadOnly));
    const qint64 maximum = maximumFile.readAll().trimmed().toLongLong();
    // Two frames are only 614400 bytes here, so the plan asks for its 2 MiB minimum. The first
    // alternative covers a process that may exceed the system limit.
    EXPECT_TRUE(m_pump.pipe.bufferBytes == 2097152 || m_pump.pipe.bufferBytes == std::min<qint64>(maximum, 2097152))
        << m_pump.pipe.bufferBytes;
    EXPECT_TRUE(summary.startsWith(u"transport=fifo frameMiB=0.29 bufferMiB=%1 maxBufferedFrames=256 "
                                   u"peakQueuedFrames="_s.arg(double(m_pump.pipe.bufferBytes) / 1048576.0, 0, 'f', 2)))
        << summary.toStdString();
    EXPECT_EQ(m_pump.pipe.fd, -1);

    EXPECT_EQ(countedFrames(output), 300);
    const QByteArray back = decoded(output);
    const qsizetype size = kWidth * kHeight * 4;
    // The size is asserted first because the slices below are only valid on a full 92160000 bytes.
    ASSERT_EQ(back.size(), 300 * size);
    EXPECT_TRUE(back.first(size) == frameBytes(0));
    EXPECT_TRUE(back.sliced(299 * size, size) == frameBytes(299));
    EXPECT_TRUE(back.sliced(150 * size, size) == frameBytes(150));
}

// No writer is started here, so nothing drains the queue and its entries can be inspected
// directly.
TEST_F(RawPipeTest, QueuedBytesAreSharedNotCopied)
{
    ASSERT_TRUE(create(planRawPipe(QSize(kWidth, kHeight))));
    QString error;
    const QByteArray first = frameBytes(0);
    ASSERT_TRUE(enqueueRawPipeBytes(&m_pump, first, 0, nullptr, nullptr, &error));
    const QImage image = frameImage(1);
    ASSERT_TRUE(enqueueRawPipeImage(&m_pump, image, 1, nullptr, nullptr, &error));
    ASSERT_EQ(m_pump.queue.size(), 2u);
    // Equal pointers show that the entry shares the caller's buffer instead of copying 307200
    // bytes per frame.
    EXPECT_EQ(m_pump.queue[0].bytes.constData(), first.constData());
    EXPECT_TRUE(m_pump.queue[0].image.isNull());
    // constBits is needed: bits() would detach the shared image and give a different address.
    EXPECT_EQ(m_pump.queue[1].bytes.constData(), reinterpret_cast<const char*>(image.constBits()));
    EXPECT_EQ(m_pump.queue[1].bytes.size(), kWidth * kHeight * 4);
    EXPECT_EQ(m_pump.queue[1].frameIndex, 1);

    // Refused images queue nothing and leave the expected index, so frame 2 can come again.
    std::int64_t waited = 77;
    int queued = 77;
    EXPECT_FALSE(enqueueRawPipeImage(&m_pump, QImage(), 2, &waited, &queued, &error));
    EXPECT_EQ(error, u"zero-copy enqueue received a null frame"_s);
    // At 321 pixels of three bytes, a row is 963 bytes padded to 964, while packed RGBA would need
    // 1284. The stride check therefore refuses it.
    const QImage padded = QImage(kWidth + 1, kHeight, QImage::Format_RGB888);
    EXPECT_FALSE(enqueueRawPipeImage(&m_pump, padded, 2, &waited, &queued, &error));
    EXPECT_EQ(error,
        u"zero-copy enqueue received non-packed stride (bytesPerLine=%1 expected=%2)"_s.arg(padded.bytesPerLine())
            .arg((kWidth + 1) * 4));
    EXPECT_EQ(waited, 77);
    EXPECT_EQ(queued, 77);
    EXPECT_EQ(m_pump.queue.size(), 2u);
    EXPECT_TRUE(enqueueRawPipeImage(&m_pump, frameImage(2), 2, &waited, &queued, &error)) << error.toStdString();
    EXPECT_EQ(queued, 3);
    // Three frames in a queue of 256 never have to wait.
    EXPECT_EQ(waited, 0);
}

// Covers frame order, the final count, null pumps and a directory that does not exist.
TEST_F(RawPipeTest, SequenceAndConservation)
{
    ASSERT_TRUE(create(planRawPipe(QSize(kWidth, kHeight))));
    QString error;
    EXPECT_FALSE(enqueueRawPipeBytes(&m_pump, frameBytes(1), 1, nullptr, nullptr, &error));
    EXPECT_EQ(error, u"raw pipe frame sequence violation: expected=0 frame=1"_s);
    // A wrong index fails the pump for good: even the correct frame 0 is now refused with the
    // first error. This differs from a refused image, after which the same index may be tried
    // again.
    EXPECT_FALSE(enqueueRawPipeBytes(&m_pump, frameBytes(0), 0, nullptr, nullptr, &error));
    EXPECT_EQ(error, u"raw pipe frame sequence violation: expected=0 frame=1"_s);
    // Finalizing reports the stored error too, although no writer was ever started.
    EXPECT_FALSE(finalizeRawPipe(&m_pump, 0, &error));
    EXPECT_EQ(error, u"raw pipe frame sequence violation: expected=0 frame=1"_s);

    // Three frames through a real reader, finalised with four planned.
    RawPipePump pump;
    ASSERT_TRUE(createRawVideoPipe(&pump, m_dir.path(), planRawPipe(QSize(kWidth, kHeight)), &error));
    QProcess cat;
    cat.setStandardOutputFile(QProcess::nullDevice());
    cat.start(u"cat"_s, { pump.pipe.path });
    // There is no need to wait for cat first; the writer keeps trying to open the pipe for up to
    // 10 seconds.
    ASSERT_TRUE(startRawPipeWriter(&pump, &error));
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(enqueueRawPipeBytes(&pump, frameBytes(n), n, nullptr, nullptr, &error)) << error.toStdString();
    // All three frames are delivered before the counts are compared, so the message can report
    // written=3.
    EXPECT_FALSE(finalizeRawPipe(&pump, 4, &error));
    EXPECT_EQ(error, u"raw pipe frame conservation failed: planned=4 enqueued=3 written=3"_s);
    // cat ends only at end of file, so this also shows that a failed finalize closes the pipe.
    EXPECT_TRUE(cat.waitForFinished(10000));
    abortRawPipe(&pump);
    // Abort may be repeated, and may follow a finalize.
    abortRawPipe(&pump);

    // Each entry point has its own text for a null pump, in the order of the calls below; abort
    // accepts null silently.
    const std::array<const char*, 4> nulls = { "invalid raw video pipe", "invalid raw pipe pump",
        "invalid raw pipe pump enqueue", "invalid raw pipe pump finalize" };
    EXPECT_FALSE(createRawVideoPipe(nullptr, m_dir.path(), {}, &error));
    EXPECT_EQ(error, QLatin1String(nulls[0]));
    EXPECT_FALSE(startRawPipeWriter(nullptr, &error));
    EXPECT_EQ(error, QLatin1String(nulls[1]));
    EXPECT_FALSE(enqueueRawPipeImage(nullptr, frameImage(0), 0, nullptr, nullptr, &error));
    EXPECT_EQ(error, QLatin1String(nulls[2]));
    EXPECT_FALSE(finalizeRawPipe(nullptr, 0, &error));
    EXPECT_EQ(error, QLatin1String(nulls[3]));
    abortRawPipe(nullptr);
    EXPECT_FALSE(createRawVideoPipe(&pump, m_dir.filePath(u"missing"_s), {}, &error));
    // errno 2 is ENOENT: the parent directory is not created on demand.
    EXPECT_EQ(error, u"mkfifo failed errno=2"_s);
}

// Two ways out of a wait for a reader that never comes: the connect timeout and an abort.
TEST_F(RawPipeTest, NoReaderTimesOutAndAbortEndsTheWait)
{
    RawPipePlan plan = planRawPipe(QSize(kWidth, kHeight));
    plan.connectTimeoutMs = 300;
    // A depth of two makes the third enqueue the one that blocks.
    plan.maxBufferedFrames = 2;
    ASSERT_TRUE(create(plan));
    QString error;
    ASSERT_TRUE(startRawPipeWriter(&m_pump, &error));
    ASSERT_TRUE(enqueueRawPipeBytes(&m_pump, frameBytes(0), 0, nullptr, nullptr, &error));
    ASSERT_TRUE(enqueueRawPipeBytes(&m_pump, frameBytes(1), 1, nullptr, nullptr, &error));
    // The queue is full: this one waits until the writer gives up.
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(enqueueRawPipeBytes(&m_pump, frameBytes(2), 2, nullptr, nullptr, &error));
    EXPECT_EQ(error, u"open fifo for writing timed out after 300ms"_s);
    // Less than the full 300 ms is allowed because the writer's clock started before this timer
    // did.
    EXPECT_GE(timer.elapsed(), 250);
    EXPECT_FALSE(enqueueRawPipeBytes(&m_pump, frameBytes(2), 2, nullptr, nullptr, &error));
    EXPECT_EQ(error, u"open fifo for writing timed out after 300ms"_s);
    // The timeout is reported rather than a count mismatch, so the caller sees the cause.
    EXPECT_FALSE(finalizeRawPipe(&m_pump, 3, &error));
    EXPECT_EQ(error, u"open fifo for writing timed out after 300ms"_s);
    EXPECT_GE(m_pump.connectMs, 300);

    // Abort while the writer waits for a reader: it ends within a poll, with no error.
    RawPipePump waiting;
    ASSERT_TRUE(createRawVideoPipe(&waiting, m_dir.path(), planRawPipe(QSize(kWidth, kHeight)), &error));
    ASSERT_TRUE(startRawPipeWriter(&waiting, &error));
    // Gives the writer time to reach its wait. This plan keeps the 10 second timeout, so only the
    // abort can end it this soon.
    QThread::msleep(100);
    timer.restart();
    abortRawPipe(&waiting);
    // The poll interval is 20 ms; the rest of the 200 ms is slack for a busy machine.
    EXPECT_LT(timer.elapsed(), 200);
    EXPECT_TRUE(waiting.writerFinished);
    EXPECT_TRUE(waiting.error.isEmpty()) << waiting.error.toStdString();
    // Nothing drains the queue any more: an enqueue fails at once instead of waiting.
    EXPECT_FALSE(enqueueRawPipeBytes(&waiting, frameBytes(0), 0, nullptr, nullptr, &error));
    EXPECT_EQ(error, u"raw pipe writer finished before enqueue"_s);
    abortRawPipe(&waiting);
}

// Writing to a pipe without readers raises SIGPIPE, which by default ends the process. Getting
// past the loop shows that the loss arrives as an ordinary error instead.
TEST_F(RawPipeTest, AKilledReaderFailsTheNextEnqueueNotTheProcess)
{
    RawPipePlan plan = planRawPipe(QSize(kWidth, kHeight));
    plan.maxBufferedFrames = 4;
    ASSERT_TRUE(create(plan));
    QProcess ffmpeg;
    startReader(ffmpeg, m_dir.filePath(u"killed.nut"_s));
    QString error;
    ASSERT_TRUE(startRawPipeWriter(&m_pump, &error));
    int n = 0;
    for (; n < 10; ++n)
        ASSERT_TRUE(enqueueRawPipeBytes(&m_pump, frameBytes(n), n, nullptr, nullptr, &error));
    ffmpeg.kill();
    // Once ffmpeg has ended, its read end is closed and further writes cannot succeed.
    ASSERT_TRUE(ffmpeg.waitForFinished(5000));
    bool failed = false;
    // Enqueues may still succeed until the writer meets the broken pipe, so the loop goes on to
    // the first refusal, with a bound in case none comes.
    for (; n < 2000 && !failed; ++n)
        failed = !enqueueRawPipeBytes(&m_pump, frameBytes(n), n, nullptr, nullptr, &error);
    ASSERT_TRUE(failed);
    // How many bytes went through depends on timing, so only the two ends of the message are
    // fixed. errno 32 is EPIPE.
    EXPECT_TRUE(error.startsWith(u"write failed after "_s)) << error.toStdString();
    EXPECT_TRUE(error.endsWith(u" bytes errno=32"_s)) << error.toStdString();
    EXPECT_FALSE(finalizeRawPipe(&m_pump, n, &error));
    EXPECT_TRUE(error.endsWith(u"errno=32"_s));
}

// An ffmpeg that holds the pipe open but takes no more frames: the owner's
// verdict, asked while the producer waits for room and while the drain waits
// for the writer, ends either wait; the owner stops ffmpeg, so the writer's
// blocked write fails and it ends.
TEST_F(RawPipeTest, AStalledReaderEndsTheWaitsOfTheEnqueueAndTheDrain)
{
    for (const bool atDrain : { false, true }) {
        SCOPED_TRACE(atDrain ? "drain" : "enqueue");
        RawPipePump pump;
        RawPipePlan plan = planRawPipe(QSize(kWidth, kHeight));
        // At the drain every frame is queued at once, more than the pipe takes.
        plan.maxBufferedFrames = atDrain ? 16 : 2;
        QString error;
        ASSERT_TRUE(createRawVideoPipe(&pump, m_dir.path(), plan, &error)) << error.toStdString();
        QProcess reader;
        // The shell opens the FIFO as descriptor 3 and is then replaced by sleep, which inherits
        // it and never reads. Because exec keeps the process, killing it closes the read end.
        reader.start(u"/bin/sh"_s, { u"-c"_s, u"exec 3< \"$0\"; exec sleep 20"_s, pump.pipe.path });
        ASSERT_TRUE(reader.waitForStarted(5000));
        QList<bool> asks; // each ask's waitBegins
        // The callback uses reader and asks by reference, so it must not run after this iteration;
        // the abort at the end makes sure of that.
        pump.consumerStalled = [&](bool waitBegins) {
            asks << waitBegins;
            // Four answers of false keep the wait going. The fifth kills the reader and waits for
            // its end, so the writer's blocked write is released before the verdict is given.
            if (asks.size() < 5)
                return false;
            reader.kill();
            reader.waitForFinished(2000);
            return true;
        };
        ASSERT_TRUE(startRawPipeWriter(&pump, &error));
        const int frames = 12;
        int queued = 0;
        bool failed = false;
        for (; queued < frames && !failed; ++queued)
            failed = !enqueueRawPipeBytes(&pump, frameBytes(queued), queued, nullptr, nullptr, &error);
        if (atDrain) {
            EXPECT_FALSE(failed) << error.toStdString();
            EXPECT_TRUE(asks.isEmpty()) << "no wait before the drain";
            EXPECT_FALSE(finalizeRawPipe(&pump, frames, &error));
        } else {
            EXPECT_TRUE(failed);
        }
        // The stall is what gets reported, not the broken pipe that killing the reader causes in
        // the writer.
        EXPECT_EQ(error, u"ffmpeg stopped taking frames"_s);
        // Exactly five asks: once the answer is true, the question is not put again.
        ASSERT_EQ(asks.size(), 5);
        EXPECT_TRUE(asks.first()) << "the first ask of a wait is marked";
        if (atDrain) {
            // Checked for the drain only, since several enqueues may each wait and mark a first
            // ask of their own.
            EXPECT_EQ(asks.count(true), 1) << "the drain is one wait";
        }
        abortRawPipe(&pump);
        // The writer has really ended, so pump, reader and callback can be destroyed before the
        // next round.
        EXPECT_TRUE(pump.writerFinished);
    }
}
