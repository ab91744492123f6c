// Stills of the background video: the command line, the per-key queue and the
// cache against the recording ffmpeg stand-in, then real ffmpeg on made clips.

#include "export/cover/CoverPvFrameSource.h"

#include "app/runtime/media/FfmpegTestTools.h"
#include "support/QStringPrinting.h"
#include "support/ScopedEnv.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using vorlane::cover_export::CoverPvFrameSource;
using vorlane::test::ScopedEnv;
namespace testmedia = vorlane::test::media;

namespace {

QString bmpFile(const QString& folder, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    const QString path = folder + u"/still.bmp"_s;
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
}

// The stand-in as ffmpeg, writing a small BMP and logging each run.
class PvSourceWithStub : public ::testing::Test {
protected:
    // The video only has to exist as a regular file, since that is checked before a child starts;
    // the picture comes from the BMP instead. A failed assertion here keeps the test body from
    // running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pv = dir.filePath(u"pv.mp4"_s);
        testmedia::writeFile(pv, "not read by the stand-in");
        log = dir.filePath(u"ffmpeg.log"_s);
        still = bmpFile(dir.path(), QSize(32, 18));
    }

    QList<QStringList> runs() const { return testmedia::fakeFfmpegRuns(log); }

    QTemporaryDir dir;
    QString pv;
    QString log;
    QString still;
    // These members cover the variables that the tests change with plain qputenv calls, so that a
    // setting made in one test does not carry over into the next.
    ScopedEnv program{ "VORLANE_FFMPEG_PATH", testmedia::fakeFfmpeg().toUtf8() };
    ScopedEnv logVariable{ "FAKE_FFMPEG_LOG", std::nullopt };
    ScopedEnv output{ "FAKE_FFMPEG_PROBE_STDOUT_FILE", std::nullopt };
    ScopedEnv sleep{ "FAKE_FFMPEG_PROBE_SLEEP_MS", std::nullopt };
    ScopedEnv exitCode{ "FAKE_FFMPEG_PROBE_EXIT", std::nullopt };
    ScopedEnv errors{ "FAKE_FFMPEG_PROBE_STDERR", std::nullopt };

    // A child takes its environment when it starts. Calling this, or changing a variable later in
    // a test, therefore affects the runs that follow and not one already under way.
    void useStub(int sleepMs = 0)
    {
        qputenv("FAKE_FFMPEG_LOG", log.toUtf8());
        qputenv("FAKE_FFMPEG_PROBE_STDOUT_FILE", still.toUtf8());
        qputenv("FAKE_FFMPEG_PROBE_SLEEP_MS", QByteArray::number(sleepMs));
    }
};

TEST_F(PvSourceWithStub, RunsTheFullArgumentListAndCachesByMillisecond)
{
    useStub();
    CoverPvFrameSource source;
    QSignalSpy ready(&source, &CoverPvFrameSource::frameReady);
    // The time appears in three precisions: 1.234568 on the command line, 1235 ms in the cache
    // key, and the unrounded value in the signal.
    source.requestFrame(u"k"_s, pv, 1024, 1.23456789);
    ASSERT_TRUE(ready.wait(10000));

    // Other tests read this list by position: 4 is the time, 10 the input and 15 the scale filter.
    // The time stands before the input, so ffmpeg seeks in the file rather than decoding and
    // dropping frames. The filter limits the shorter side to the edge, never scales up because of
    // min(1, ...), and cuts both sides to even numbers.
    const QStringList expected{ u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-ss"_s, u"1.234568"_s,
        u"-protocol_whitelist"_s, u"file"_s, u"-format_whitelist"_s, u"mov,mp4,m4a,3gp,3g2,mj2"_s, u"-i"_s, pv,
        u"-frames:v"_s, u"1"_s, u"-an"_s, u"-vf"_s,
        u"scale='2*trunc(iw*min(1,1024/min(iw,ih))/2)':'2*trunc(ih*min(1,1024/min(iw,ih))/2)':flags=bicubic"_s,
        u"-f"_s, u"image2pipe"_s, u"-c:v"_s, u"bmp"_s, u"-"_s };
    ASSERT_EQ(runs().size(), 1);
    EXPECT_EQ(runs().first(), expected);

    EXPECT_EQ(ready.first().at(0).toString(), u"k"_s);
    EXPECT_DOUBLE_EQ(ready.first().at(1).toDouble(), 1.23456789);
    const QImage image = ready.first().at(2).value<QImage>();
    EXPECT_EQ(image.size(), QSize(32, 18));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(source.cacheOrder(), QList<QString>{ pv + u"|1235|1024"_s });
    EXPECT_TRUE(source.hasPending(u"k"_s)) << "the finished entry stays without a child";
    EXPECT_EQ(source.runningProcess(u"k"_s), nullptr);
}

TEST_F(PvSourceWithStub, SecondsAndEdgesOfTheCommandLine)
{
    struct Case {
        double seconds;
        int edge;
        QString ss;
        QString edgeText;
        QString cacheKeyTail;
    };
    // The command line gets clamped values, time from 0 and edge from 16 to 4096, while the cache
    // key keeps what was asked for. So -2.0 s with edge 0 runs as 0.000000 and 16 but is stored
    // under -2000 and 0. Halves round away from zero: 0.0005 s is 0.5 ms and becomes 1, and
    // -0.0005 s becomes -1. NaN counts as 0 in both places.
    const QList<Case> cases{
        { -2.0, 0, u"0.000000"_s, u"16"_s, u"|-2000|0"_s },
        { std::nan(""), 9000, u"0.000000"_s, u"4096"_s, u"|0|9000"_s },
        { 0.0005, 17, u"0.000500"_s, u"17"_s, u"|1|17"_s },
        { -0.0005, 1024, u"0.000000"_s, u"1024"_s, u"|-1|1024"_s },
    };
    for (const Case& c : cases) {
        const QStringList arguments = CoverPvFrameSource::ffmpegArguments(pv, c.seconds, c.edge);
        EXPECT_EQ(arguments.at(4), c.ss) << c.seconds;
        EXPECT_TRUE(arguments.at(15).contains(u"min(1,%1/min(iw,ih))"_s.arg(c.edgeText))) << c.edge;
        EXPECT_EQ(CoverPvFrameSource::cacheKey({ pv, c.seconds, c.edge }), pv + c.cacheKeyTail) << c.seconds;
    }
    // A relative path reaches ffmpeg as an absolute one (never read as a protocol).
    const QString cwd = QDir::currentPath();
    // The working directory belongs to the whole process, so it is put back before the check that
    // might fail.
    QDir::setCurrent(dir.path());
    const QStringList relative = CoverPvFrameSource::ffmpegArguments(u"pv.mp4"_s, 1.0, 64);
    QDir::setCurrent(cwd);
    EXPECT_EQ(relative.at(10), pv);
}

TEST_F(PvSourceWithStub, TheLatestWaitingRequestReplacesAnEarlierOne)
{
    // The 400 ms sleep keeps the first child running while the next two requests arrive; without
    // it the first could finish before there is a queue.
    useStub(400);
    CoverPvFrameSource source;
    QSignalSpy ready(&source, &CoverPvFrameSource::frameReady);
    QSignalSpy failed(&source, &CoverPvFrameSource::frameFailed);
    source.requestFrame(u"k"_s, pv, 1024, 1.0);
    QProcess* first = source.runningProcess(u"k"_s);
    ASSERT_NE(first, nullptr);
    source.requestFrame(u"k"_s, pv, 1024, 2.0);
    // A key has room for one waiting request, so this one takes the place of the request for 2.0
    // s.
    source.requestFrame(u"k"_s, pv, 1024, 3.0);
    EXPECT_EQ(source.runningProcess(u"k"_s), first) << "the running child is not interrupted";

    ASSERT_TRUE(ready.wait(10000));
    // The first child also finishes normally, but a newer request was waiting, so its picture is
    // not announced.
    EXPECT_EQ(ready.size(), 1);
    EXPECT_DOUBLE_EQ(ready.first().at(1).toDouble(), 3.0);
    EXPECT_EQ(failed.size(), 0);
    const QList<QStringList> all = runs();
    ASSERT_EQ(all.size(), 2) << "the second request never runs";
    EXPECT_EQ(all.at(0).at(4), u"1.000000"_s);
    EXPECT_EQ(all.at(1).at(4), u"3.000000"_s);
    EXPECT_EQ(source.cacheOrder(), (QList<QString>{ pv + u"|1000|1024"_s, pv + u"|3000|1024"_s }))
        << "the superseded still is cached all the same";
}

// A child that stops working is killed at the quiet limit: alone, its key
// fails with the sentence naming ffmpeg; with a request waiting behind it,
// that request runs instead.
TEST_F(PvSourceWithStub, AHungChildIsStoppedAndItsKeyFailsOrMovesOn)
{
    useStub();
    // The variables ending in 1 and 2 hold up the first and second runs for 20 s, far beyond the
    // 1.5 s limit set below. The third run has no such delay and can answer.
    const ScopedEnv hung("FAKE_FFMPEG_PROBE_SLEEP_MS_1", QByteArray("20000"));
    const ScopedEnv hungAgain("FAKE_FFMPEG_PROBE_SLEEP_MS_2", QByteArray("20000"));
    const ScopedEnv quiet("VORLANE_FFMPEG_QUIET_MS", QByteArray("1500"));
    CoverPvFrameSource source;
    QSignalSpy ready(&source, &CoverPvFrameSource::frameReady);
    QSignalSpy failed(&source, &CoverPvFrameSource::frameFailed);
    QElapsedTimer timer;
    timer.start();
    source.requestFrame(u"alone"_s, pv, 1024, 1.0);
    ASSERT_TRUE(failed.wait(15000));
    EXPECT_GE(timer.elapsed(), 1500);
    // Well below the 20 s sleep, which shows that the limit ended the child and not its own exit.
    EXPECT_LT(timer.elapsed(), 6000);
    EXPECT_EQ(failed.first().at(0).toString(), u"alone"_s);
    EXPECT_EQ(failed.first().at(1).toString(),
        u"ffmpeg stopped responding: it did no work for 1.5 seconds and was stopped."_s);

    timer.restart();
    source.requestFrame(u"queued"_s, pv, 1024, 2.0);
    // Waits behind the hung run for 2.0 s. Once that child is killed this request starts, so the
    // key gets a picture and no failure.
    source.requestFrame(u"queued"_s, pv, 1024, 3.0);
    ASSERT_TRUE(ready.wait(15000));
    EXPECT_GE(timer.elapsed(), 1500);
    EXPECT_EQ(ready.first().at(0).toString(), u"queued"_s);
    EXPECT_DOUBLE_EQ(ready.first().at(1).toDouble(), 3.0);
    EXPECT_EQ(failed.size(), 1) << "the superseded request says nothing";
    // The runs are those for 1.0, 2.0 and 3.0 s; unlike a request replaced while it waits, the one
    // for 2.0 s had already started.
    EXPECT_EQ(runs().size(), 3);
    EXPECT_EQ(testmedia::runningChildrenOf(testmedia::fakeFfmpeg()), 0);
}

TEST_F(PvSourceWithStub, ACacheHitAnswersAtOnceAndKillsTheKeysChild)
{
    useStub();
    CoverPvFrameSource source;
    QSignalSpy ready(&source, &CoverPvFrameSource::frameReady);
    // Fills the cache under a different request key. The later hit for another key shows that
    // stills are shared between keys.
    source.requestFrame(u"other"_s, pv, 1024, 1.0);
    ASSERT_TRUE(ready.wait(10000));
    ready.clear();

    qputenv("FAKE_FFMPEG_PROBE_SLEEP_MS", "5000");
    source.requestFrame(u"k"_s, pv, 1024, 2.0);
    // QPointer turns null when the process object is deleted, so the test can tell a killed child
    // from a released one.
    QPointer<QProcess> running = source.runningProcess(u"k"_s);
    ASSERT_FALSE(running.isNull());
    // The child must really be running, or the kill checked below would leave no crash exit to
    // see.
    ASSERT_TRUE(running->waitForStarted(5000));

    // 1.0004 s is 1000.4 ms and rounds to 1000, the entry stored by the first request.
    source.requestFrame(u"k"_s, pv, 1024, 1.0004);
    ASSERT_EQ(ready.size(), 1) << "answered before requestFrame returned";
    EXPECT_EQ(ready.first().at(0).toString(), u"k"_s);
    EXPECT_DOUBLE_EQ(ready.first().at(1).toDouble(), 1.0004) << "with the requested seconds";
    // A hit removes the key's entry altogether, whereas a finished child leaves its entry behind.
    EXPECT_FALSE(source.hasPending(u"k"_s));
    ASSERT_FALSE(running.isNull()) << "released later, through the event loop";
    // Already stopped when requestFrame returns, so no late output of this child can follow the
    // cached answer.
    EXPECT_EQ(running->state(), QProcess::NotRunning);
    EXPECT_EQ(running->exitStatus(), QProcess::CrashExit) << "killed, not left to finish";
    // Gives the event loop time to carry out the deferred deletion, and a stray second answer time
    // to show up.
    QTest::qWait(100);
    EXPECT_TRUE(running.isNull());
    EXPECT_EQ(ready.size(), 1);
}

TEST_F(PvSourceWithStub, TheFifthStillEvictsTheFirstInserted)
{
    useStub();
    CoverPvFrameSource source;
    QSignalSpy ready(&source, &CoverPvFrameSource::frameReady);
    for (int i = 1; i <= 5; ++i) {
        // The loop counter serves as the time in seconds, so the keys are 1000 to 5000 ms in order
        // of insertion.
        source.requestFrame(u"k"_s, pv, 256, i);
        ASSERT_TRUE(ready.wait(10000)) << i;
        // Four signals have been counted so far and the hit adds a fifth at once, hence i + 1. The
        // list is then cleared before the last request.
        if (i == 4) {
            // A hit neither adds a key nor refreshes its age.
            source.requestFrame(u"k"_s, pv, 256, 1.0);
            ASSERT_EQ(ready.size(), i + 1);
            ready.clear();
        }
    }
    // The cache holds four stills and drops the oldest insertion. The entry for 1000 ms goes
    // although it was the last one read, so age is not measured by use.
    EXPECT_EQ(source.cacheOrder(),
        (QList<QString>{ pv + u"|2000|256"_s, pv + u"|3000|256"_s, pv + u"|4000|256"_s, pv + u"|5000|256"_s }));
    EXPECT_FALSE(source.hasCached(pv + u"|1000|256"_s));
}

TEST_F(PvSourceWithStub, ACancelledKeyEmitsNothing)
{
    useStub(600);
    // Held by pointer so that the source can be destroyed in the middle of the test while a child
    // still runs.
    auto source = std::make_unique<CoverPvFrameSource>();
    QSignalSpy ready(source.get(), &CoverPvFrameSource::frameReady);
    QSignalSpy failed(source.get(), &CoverPvFrameSource::frameFailed);
    source->requestFrame(u"a"_s, pv, 1024, 1.0);
    source->requestFrame(u"b"_s, pv, 1024, 2.0);
    // Both children are running here; stopping one key must leave the other's request alone.
    source->cancel(u"a"_s);
    EXPECT_FALSE(source->hasPending(u"a"_s));
    ASSERT_TRUE(ready.wait(10000));
    // Time for a signal from the cancelled key to arrive, if one were still on its way.
    QTest::qWait(200);
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready.first().at(0).toString(), u"b"_s);
    EXPECT_EQ(failed.size(), 0);

    // Destruction kills what still runs, without a signal.
    source->requestFrame(u"c"_s, pv, 1024, 3.0);
    QPointer<QProcess> running = source->runningProcess(u"c"_s);
    ASSERT_FALSE(running.isNull());
    source.reset();
    // No event loop has run since the reset, so the process object went together with its source
    // and not through a deferred deletion.
    EXPECT_TRUE(running.isNull());
    EXPECT_EQ(ready.size(), 1);
}

TEST_F(PvSourceWithStub, FailuresOfTheChildAndOfTheInputs)
{
    useStub();
    qputenv("FAKE_FFMPEG_PROBE_STDOUT_FILE", "");
    qputenv("FAKE_FFMPEG_PROBE_EXIT", "1");
    CoverPvFrameSource source;
    QSignalSpy failed(&source, &CoverPvFrameSource::frameFailed);
    source.requestFrame(u"k"_s, pv, 1024, 1.0);
    ASSERT_TRUE(failed.wait(10000));
    // The child left no error text, so the fallback sentence is reported.
    EXPECT_EQ(failed.takeFirst().at(1).toString(), u"ffmpeg PV frame decode failed"_s);

    qputenv("FAKE_FFMPEG_PROBE_STDERR", "  pv.mp4: Invalid data found when processing input\n");
    source.requestFrame(u"k"_s, pv, 1024, 2.0);
    ASSERT_TRUE(failed.wait(10000));
    // Surrounding blanks and the line end are trimmed. The signal carries ffmpeg's text alone,
    // while the blocking call below puts the fallback sentence and a colon in front of it.
    EXPECT_EQ(failed.takeFirst().at(1).toString(), u"pv.mp4: Invalid data found when processing input"_s);
    QString error;
    EXPECT_TRUE(CoverPvFrameSource::extractFrame(pv, 1.0, 64, &error).isNull());
    EXPECT_EQ(error, u"ffmpeg PV frame decode failed: pv.mp4: Invalid data found when processing input"_s);

    // Exit 0 with output that is no picture.
    qunsetenv("FAKE_FFMPEG_PROBE_EXIT");
    qunsetenv("FAKE_FFMPEG_PROBE_STDERR");
    // Starts with the BMP signature, so the rejection has to come from reading what follows it.
    qputenv("FAKE_FFMPEG_PROBE_STDOUT", "BM but not a bitmap");
    source.requestFrame(u"k"_s, pv, 1024, 3.0);
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_EQ(failed.takeFirst().at(1).toString(), u"ffmpeg PV frame decode failed"_s);
    // No member of the fixture covers this variable, so the test removes it itself.
    qunsetenv("FAKE_FFMPEG_PROBE_STDOUT");

    // A FIFO or a folder named like the video fails at once on both paths.
    const QString fifo = dir.filePath(u"fifo/pv.mp4"_s);
    QDir().mkpath(dir.filePath(u"fifo"_s));
    // Opening a FIFO to read blocks until a writer appears. The path must therefore be turned down
    // by its file type, before anything tries to open it.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString missing = dir.filePath(u"gone/pv.mp4"_s);
    for (const QString& bad : { fifo, missing, dir.path() }) {
        const int before = runs().size();
        source.requestFrame(u"k"_s, bad, 1024, 1.0);
        // No wait is needed: the failure is sent before requestFrame returns.
        ASSERT_EQ(failed.size(), 1) << bad.toStdString();
        EXPECT_EQ(failed.takeFirst().at(1).toString(), u"PV file not found: %1"_s.arg(bad));
        EXPECT_TRUE(CoverPvFrameSource::extractFrame(bad, 1.0, 64, &error).isNull());
        EXPECT_EQ(error, u"PV file not found: %1"_s.arg(bad));
        EXPECT_EQ(runs().size(), before) << "no child for a bad input";
    }
}

TEST_F(PvSourceWithStub, AMissingProgramAndAMissingFileAreCheckedInOppositeOrders)
{
    // With both variables unset and PATH pointing at an empty folder, no lookup can find a
    // program, even on a machine that has ffmpeg.
    QTemporaryDir emptyPath;
    ScopedEnv noPathVariable("VORLANE_FFMPEG_PATH", std::nullopt);
    ScopedEnv noPlainVariable("VORLANE_FFMPEG", std::nullopt);
    ScopedEnv path("PATH", emptyPath.path().toUtf8());
    const QString missing = dir.filePath(u"gone.mp4"_s);

    CoverPvFrameSource source;
    QSignalSpy failed(&source, &CoverPvFrameSource::frameFailed);
    // Program and file are both missing, so the message shows which is checked first: here the
    // program, in extractFrame below the file.
    source.requestFrame(u"k"_s, missing, 1024, 1.0);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.takeFirst().at(1).toString(), u"ffmpeg executable was not found"_s);
    source.requestFrame(u"k"_s, pv, 1024, 1.0);
    EXPECT_EQ(failed.takeFirst().at(1).toString(), u"ffmpeg executable was not found"_s);

    QString error;
    EXPECT_TRUE(CoverPvFrameSource::extractFrame(missing, 1.0, 64, &error).isNull());
    EXPECT_EQ(error, u"PV file not found: %1"_s.arg(missing));
    EXPECT_TRUE(CoverPvFrameSource::extractFrame(pv, 1.0, 64, &error).isNull());
    EXPECT_EQ(error, u"ffmpeg executable was not found"_s);
    // The error pointer is optional; a failure without one still returns a null image.
    EXPECT_TRUE(CoverPvFrameSource::extractFrame(pv, 1.0, 64, nullptr).isNull());
}

// A program that is there but cannot run (its interpreter is missing) never
// starts: the request still gets its answer, and the blocking path gives up at once.
TEST_F(PvSourceWithStub, AProgramThatCannotStartAnswersOnBothPaths)
{
    const QString broken = dir.filePath(u"ffmpeg"_s);
    testmedia::writeFile(broken, "#!/nonexistent/interpreter\n");
    // The execute permission matters: the file has to pass as a usable program, so that the
    // failure comes from starting it and not from looking it up.
    ASSERT_TRUE(QFile::setPermissions(broken, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ScopedEnv path("VORLANE_FFMPEG_PATH", broken.toUtf8());

    CoverPvFrameSource source;
    QSignalSpy failed(&source, &CoverPvFrameSource::frameFailed);
    QSignalSpy ready(&source, &CoverPvFrameSource::frameReady);
    source.requestFrame(u"k"_s, pv, 1024, 1.0);
    // The failure may come during the call or later from the event loop. Waiting alone would miss
    // a signal already sent and run into the timeout.
    ASSERT_TRUE(failed.size() == 1 || failed.wait(10000));
    EXPECT_EQ(failed.takeFirst().at(1).toString(), u"ffmpeg PV frame decode failed"_s);
    // The key is free again: the next request starts a child of its own and is answered too.
    source.requestFrame(u"k"_s, pv, 1024, 2.0);
    ASSERT_TRUE(failed.size() == 1 || failed.wait(10000));
    EXPECT_EQ(failed.takeFirst().at(0).toString(), u"k"_s);
    // A failed start could be reported through more than one process signal; this pause would let
    // a second answer appear.
    QTest::qWait(20);
    EXPECT_TRUE(failed.isEmpty()) << "one answer per request";
    EXPECT_TRUE(ready.isEmpty());

    QString error;
    EXPECT_TRUE(CoverPvFrameSource::extractFrame(pv, 1.0, 64, &error).isNull());
    // The blocking path has a single message for a child that did not finish its wait, and a child
    // that never started gets it too.
    EXPECT_EQ(error, u"ffmpeg PV frame decode timed out"_s);
}

QByteArray bmpBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return bytes;
}

TEST(CoverPvFrameSourceDecode, BitmapsDecodeAsQtReadsThem)
{
    EXPECT_TRUE(CoverPvFrameSource::decodeFrameImage({}).isNull());
    // The signature is right but the data is far shorter than the headers.
    EXPECT_TRUE(CoverPvFrameSource::decodeFrameImage("BM\x10garbage").isNull());

    // 24-bit pictures (what ffmpeg writes) of widths with and without row padding,
    // bottom-up as written, and top-down; then a 32-bit one for Qt's reader.
    for (const QSize size : { QSize(5, 3), QSize(8, 2), QSize(1, 1), QSize(37, 11) }) {
        // Rows are padded to a multiple of 4 bytes. Widths 5, 1 and 37 need 15, 3 and 111 bytes
        // and get one byte of padding; width 8 needs exactly 24.
        QImage picture(size, QImage::Format_RGB888);
        // Red depends on the column, green on the row and blue on both, so mixed-up rows, columns
        // or channels would change the picture.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 7 % 256, y * 23 % 256, (x + y) * 5 % 256));
        QByteArray bytes = bmpBytes(picture);
        // Offset 28 holds the bits per pixel. The offsets used below rely on this layout, which
        // has no palette between headers and pixels.
        ASSERT_EQ(bytes.at(28), 24) << "Qt writes 24-bit bitmaps";
        const QImage decoded = CoverPvFrameSource::decodeFrameImage(bytes);
        EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
        EXPECT_EQ(decoded, picture.convertToFormat(QImage::Format_RGB32)) << size.width();

        // The same rows stored top-down: a negative height.
        const qint32 height = -size.height();
        // Rounds a row up to 4 bytes: for width 5, 15 + 3 = 18, and clearing the two low bits
        // gives 16.
        const int stride = (size.width() * 3 + 3) & ~3;
        // The first 54 bytes are the 14-byte file header and the 40-byte info header, with the
        // height at offset 22. The file stores the bottom row first, so copying its rows from last
        // to first puts the top row in front, as a negative height demands.
        QByteArray topDown = bytes.left(54);
        std::memcpy(topDown.data() + 22, &height, 4);
        for (int y = size.height() - 1; y >= 0; --y)
            topDown += bytes.mid(54 + y * stride, stride);
        EXPECT_EQ(CoverPvFrameSource::decodeFrameImage(topDown), decoded) << size.width();

        // Cut short: no picture (Qt's reader would return rows it never filled).
        EXPECT_TRUE(CoverPvFrameSource::decodeFrameImage(bytes.left(bytes.size() - stride - 1)).isNull());
    }
    QImage argb(5, 3, QImage::Format_ARGB32);
    argb.fill(Qt::red);
    const QImage decoded = CoverPvFrameSource::decodeFrameImage(bmpBytes(argb));
    EXPECT_EQ(decoded.size(), QSize(5, 3));
    EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
    EXPECT_EQ(decoded.pixel(2, 1), qRgb(255, 0, 0));
}

// Debian's ffmpeg on clips the suite makes once.
class PvSourceWithFfmpeg : public ::testing::Test {
protected:
    // Encoding is slow, so both clips are made once for the suite. The tests only read them.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        QDir().mkpath(folder->filePath(u"large"_s));
        QDir().mkpath(folder->filePath(u"small"_s));
        testmedia::generateVideo(large(), 2.0, u"1920x1080"_s);
        testmedia::generateVideo(small(), 2.0, u"320x240"_s);
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    // Valid only between suite setup and teardown, while the folder exists. Being static, it can
    // also be stored as a plain function pointer in a test's table.
    static QString large() { return folder->filePath(u"large/pv.mp4"_s); }
    static QString small() { return folder->filePath(u"small/pv.mp4"_s); }

    // Stops each test early if the large clip was not made, instead of letting it fail on a
    // missing input.
    void SetUp() override { ASSERT_TRUE(QFileInfo(large()).isFile()); }

    static inline QTemporaryDir* folder = nullptr;
    ScopedEnv program{ "VORLANE_FFMPEG_PATH", testmedia::systemFfmpeg().toUtf8() };
};

TEST_F(PvSourceWithFfmpeg, StillsAreScaledToTheirShorterSideAndNeverEnlarged)
{
    struct Case {
        QString (*path)();
        double seconds;
        int edge;
        QSize size;
    };
    // For edge 1024 the factor is 1024/1080: the width becomes 1820.4 and is cut to 1820. Edge 0
    // is raised to 16, which gives 28.4 by 16 and so 28 by 16. The small clip's shorter side is
    // 240, so edge 1024 leaves it as it is and edge 120 halves it. The time -4.0 is read as 0.
    const QList<Case> cases{
        { &large, 0.5, 1024, QSize(1820, 1024) },
        { &large, 1.9, 0, QSize(28, 16) },
        { &small, 0.5, 1024, QSize(320, 240) },
        { &small, -4.0, 120, QSize(160, 120) },
    };
    for (const Case& c : cases) {
        QString error;
        const QImage image = CoverPvFrameSource::extractFrame(c.path(), c.seconds, c.edge, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(image.size(), c.size) << c.seconds << " " << c.edge;
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
    }

    // The asynchronous path gives the same picture.
    CoverPvFrameSource source;
    QSignalSpy ready(&source, &CoverPvFrameSource::frameReady);
    source.requestFrame(u"k"_s, small(), 1024, 0.5);
    ASSERT_TRUE(ready.wait(20000));
    const QImage async = ready.first().at(2).value<QImage>();
    // Compares every pixel, so both paths must seek, scale and decode alike.
    EXPECT_EQ(async, CoverPvFrameSource::extractFrame(small(), 0.5, 1024, nullptr));
}

TEST_F(PvSourceWithFfmpeg, InputsThatAreNoVideoFailWithFfmpegsOwnText)
{
    const QString text = folder->filePath(u"text/pv.mp4"_s);
    testmedia::writeFile(text, "this is not a video\n");
    // A playlist saved as pv.mp4 would make ffmpeg read what it names.
    const QString playlist = folder->filePath(u"hls/pv.mp4"_s);
    // The playlist names a clip that really exists and plays, so the failure cannot be put down to
    // a missing target.
    testmedia::writeFile(playlist,
        "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + small().toUtf8()
            + "\n#EXT-X-ENDLIST\n");

    for (const QString& bad : { text, playlist }) {
        QString error;
        EXPECT_TRUE(CoverPvFrameSource::extractFrame(bad, 0.5, 256, &error).isNull());
        EXPECT_TRUE(error.startsWith(u"ffmpeg PV frame decode failed: "_s)) << error.toStdString();
        // Longer than the bare prefix, so some text from ffmpeg must follow it.
        EXPECT_GT(error.size(), QStringLiteral("ffmpeg PV frame decode failed: ").size()) << error.toStdString();

        CoverPvFrameSource source;
        QSignalSpy failed(&source, &CoverPvFrameSource::frameFailed);
        source.requestFrame(u"k"_s, bad, 256, 0.5);
        ASSERT_TRUE(failed.wait(20000));
        // ffmpeg names its demuxer's address, which differs from run to run.
        static const QRegularExpression address(u" @ 0x[0-9a-f]+"_s);
        // The signal carries ffmpeg's text without the prefix that the blocking call adds, so the
        // prefix is supplied before the two are compared.
        QString asynchronous = u"ffmpeg PV frame decode failed: "_s + failed.first().at(1).toString();
        // remove changes the string in place, so it works on a copy.
        QString blocking = error;
        EXPECT_EQ(asynchronous.remove(address), blocking.remove(address));
    }
    QString error;
    CoverPvFrameSource::extractFrame(playlist, 0.5, 256, &error);
    // The refusal comes from ffmpeg's whitelist options, which admit only the file protocol and
    // the listed MP4-like formats; a playlist is neither opened as a video nor followed.
    EXPECT_TRUE(error.contains(u"whitelist"_s)) << error.toStdString();
}

} // namespace
