#include "export/video_export/ExportOutputStaging.h"

#include "app/runtime/media/files/MediaFileFaults.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

namespace {

// Makes the chosen renames fail; removed when it goes.
struct RenameFault {
    explicit RenameFault(std::function<int(const QString& from, const QString& to)> rule)
    {
        media::setMediaFileFaultHook([rule](media::MediaFileOp op, const QString& from, const QString& to) {
            return op == media::MediaFileOp::Rename ? rule(from, to) : 0;
        });
    }
    ~RenameFault() { media::setMediaFileFaultHook({}); }
};

class ExportOutputStagingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString staged(const QByteArray& bytes)
    {
        const QString file = makeRemuxTempPath(path(u"report.mp4"_s));
        test::writeFileBytes(file, bytes);
        return file;
    }
    QStringList names() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir m_dir;
};

QString uuidPattern()
{
    return u"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"_s;
}

} // namespace

TEST_F(ExportOutputStagingTest, StagingNamesSitBesideTheFinalFile)
{
    const struct {
        const char* finalPath;
        const char* pattern;
    } cases[] = {
        { "/out/song.mp4", "^/out/song\\.vorlane_remux_%1\\.mp4$" },
        { "/out/video", "^/out/video\\.vorlane_remux_%1\\.mp4$" },
        { "/out/.mp4", "^/out/vorlane_export\\.vorlane_remux_%1\\.mp4$" },
        { "/out/a.b.mp4", "^/out/a\\.b\\.vorlane_remux_%1\\.b\\.mp4$" },
        { "/out/mix.wav", "^/out/mix\\.vorlane_remux_%1\\.wav$" },
    };
    for (const auto& c : cases) {
        const QString staged = makeRemuxTempPath(QString::fromLatin1(c.finalPath));
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.pattern).arg(uuidPattern())).match(staged).hasMatch())
            << staged.toStdString();
    }
    EXPECT_NE(makeRemuxTempPath(u"/out/song.mp4"_s), makeRemuxTempPath(u"/out/song.mp4"_s));
}

TEST_F(ExportOutputStagingTest, PromotionReplacesOnlyWhenComplete)
{
    QString error;
    EXPECT_FALSE(promoteStagedOutput(QString(), path(u"report.mp4"_s), &error));
    EXPECT_EQ(error, u"staged or final output path is empty"_s);
    EXPECT_FALSE(promoteStagedOutput(path(u"missing.mp4"_s), path(u"report.mp4"_s), &error));
    EXPECT_EQ(error, u"staged remux output does not exist"_s);

    // No final file: moved onto the name, no backup ever made.
    const QString finalPath = path(u"report.mp4"_s);
    ASSERT_TRUE(promoteStagedOutput(staged("first"), finalPath, &error)) << error.toStdString();
    EXPECT_EQ(test::readFileBytes(finalPath), "first");
    EXPECT_EQ(names(), QStringList { u"report.mp4"_s });

    // An existing final file is replaced and its backup goes.
    ASSERT_TRUE(promoteStagedOutput(staged("second"), finalPath, &error));
    EXPECT_EQ(test::readFileBytes(finalPath), "second");
    EXPECT_EQ(names(), QStringList { u"report.mp4"_s });

    // A backup left by a failed restore, with no final file: it is the user's only
    // copy, so it goes back first and then becomes the backup of this promotion.
    ASSERT_TRUE(QFile::rename(finalPath, finalPath + u".vorlane_backup"_s));
    {
        QStringList moves;
        RenameFault recordOnly([&moves](const QString& from, const QString& to) {
            moves << QFileInfo(from).fileName().left(20) + u" -> "_s + QFileInfo(to).fileName().left(20);
            return 0;
        });
        ASSERT_TRUE(promoteStagedOutput(staged("third"), finalPath, &error));
        EXPECT_EQ(moves.first(), u"report.mp4.vorlane_b -> report.mp4"_s);
    }
    EXPECT_EQ(test::readFileBytes(finalPath), "third");
    EXPECT_EQ(names(), QStringList { u"report.mp4"_s });

    // Both there: the stale backup is dropped as specified.
    test::writeFileBytes(finalPath + u".vorlane_backup"_s, "stale");
    ASSERT_TRUE(promoteStagedOutput(staged("fourth"), finalPath, &error));
    EXPECT_EQ(test::readFileBytes(finalPath), "fourth");
    EXPECT_EQ(names(), QStringList { u"report.mp4"_s });
}

TEST_F(ExportOutputStagingTest, FailedMovesGiveTheOldFileBack)
{
    const QString finalPath = path(u"report.mp4"_s);
    test::writeFileBytes(finalPath, "old output");
    QString error;

    // The earlier file cannot be moved aside: nothing changes.
    {
        RenameFault refuse(
            [](const QString&, const QString& to) { return to.endsWith(u".vorlane_backup"_s) ? EACCES : 0; });
        const QString file = staged("new");
        EXPECT_FALSE(promoteStagedOutput(file, finalPath, &error));
        EXPECT_EQ(error, u"failed to move existing output aside"_s);
        EXPECT_EQ(test::readFileBytes(finalPath), "old output");
        EXPECT_TRUE(QFile::exists(file));
        QFile::remove(file);
    }
    // The staged file cannot be moved in: the old one comes back.
    {
        RenameFault refuse(
            [](const QString& from, const QString&) { return from.contains(u"vorlane_remux"_s) ? EIO : 0; });
        const QString file = staged("new");
        EXPECT_FALSE(promoteStagedOutput(file, finalPath, &error));
        EXPECT_EQ(error, u"failed to promote staged remux output"_s);
        EXPECT_EQ(test::readFileBytes(finalPath), "old output");
        EXPECT_FALSE(QFile::exists(finalPath + u".vorlane_backup"_s));
        EXPECT_TRUE(QFile::exists(file)) << "the staged file is left where it is";
        QFile::remove(file);
    }
    // A leftover backup that cannot go back stays untouched.
    {
        ASSERT_TRUE(QFile::rename(finalPath, finalPath + u".vorlane_backup"_s));
        RenameFault refuse(
            [](const QString& from, const QString&) { return from.endsWith(u".vorlane_backup"_s) ? EIO : 0; });
        EXPECT_FALSE(promoteStagedOutput(staged("new"), finalPath, &error));
        EXPECT_EQ(error, u"failed to move existing output aside"_s);
        EXPECT_EQ(test::readFileBytes(finalPath + u".vorlane_backup"_s), "old output");
    }
}

TEST_F(ExportOutputStagingTest, ReadOnlyFolderLeavesTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root renames in a read-only folder; the fault seam covers this case";
    const QString folder = path(u"locked"_s);
    QDir().mkpath(folder);
    const QString finalPath = folder + u"/report.mp4"_s;
    test::writeFileBytes(finalPath, "old output");
    const QString file = path(u"staged.mp4"_s);
    test::writeFileBytes(file, "new");
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
    QString error;
    EXPECT_FALSE(promoteStagedOutput(file, finalPath, &error));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_EQ(error, u"failed to move existing output aside"_s);
    EXPECT_EQ(test::readFileBytes(finalPath), "old output");
}

TEST_F(ExportOutputStagingTest, AcrossFileSystemsTheFinalNameNeverHoldsAPartialFile)
{
    // The staged file lies on another file system: the shared-memory tmpfs when
    // there is one, else a seam that makes the first move report EXDEV.
    QTemporaryDir shm(u"/dev/shm/vorlane-promote-XXXXXX"_s);
    std::optional<RenameFault> crossDevice;
    QString stagedPath;
    if (shm.isValid()) {
        stagedPath = shm.filePath(u"remux.mp4"_s);
    } else {
        stagedPath = path(u"remux-elsewhere.mp4"_s);
        crossDevice.emplace(
            [&stagedPath](const QString& from, const QString&) { return from == stagedPath ? EXDEV : 0; });
    }
    QByteArray bytes(48 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); i += 4096)
        bytes[i] = char(i / 4096);
    test::writeFileBytes(stagedPath, bytes);
    const QString finalPath = path(u"report.mp4"_s);
    test::writeFileBytes(finalPath, "old output");

    std::atomic<bool> done { false };
    std::atomic<int> partialSightings { 0 };
    std::atomic<int> sightings { 0 };
    std::thread watcher([&] {
        const QByteArray name = QFile::encodeName(finalPath);
        while (!done.load()) {
            struct stat info { };
            if (::stat(name.constData(), &info) == 0) {
                ++sightings;
                if (info.st_size != qint64(sizeof("old output") - 1) && info.st_size != bytes.size())
                    ++partialSightings;
            }
        }
    });
    QString error;
    const bool promoted = promoteStagedOutput(stagedPath, finalPath, &error);
    done = true;
    watcher.join();
    ASSERT_TRUE(promoted) << error.toStdString();
    EXPECT_EQ(partialSightings.load(), 0) << "of " << sightings.load();
    EXPECT_TRUE(test::readFileBytes(finalPath) == bytes);
    EXPECT_FALSE(QFile::exists(stagedPath));
    EXPECT_EQ(names(), QStringList { u"report.mp4"_s }) << "no copy or backup left beside it";
}

TEST_F(ExportOutputStagingTest, ProbeSummaryOrItsTokens)
{
    EXPECT_EQ(probeOutputSummary(QString(), path(u"x.mp4"_s)), u"ffprobe_missing"_s);
    EXPECT_TRUE(
        probeOutputSummary(path(u"no-such-ffprobe"_s), path(u"x.mp4"_s)).startsWith(u"ffprobe_start_failed error="_s));

    const auto script = [this](const QString& name, const QByteArray& body) {
        const QString file = path(name);
        test::writeFileBytes(file, "#!/bin/sh\n" + body);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return file;
    };
    EXPECT_EQ(probeOutputSummary(script(u"quiet-fail"_s, "exit 1\n"), path(u"x.mp4"_s)),
        u"ffprobe_nonzero status=0 code=1"_s);
    const QString loud = probeOutputSummary(
        script(u"loud-fail"_s, "printf 'x.mp4: No such file\\n' >&2; head -c 5000 /dev/zero | tr '\\0' e; exit 3\n"),
        path(u"x.mp4"_s));
    EXPECT_TRUE(loud.startsWith(u"ffprobe_nonzero status=0 code=3 output=x.mp4: No such file"_s)) << loud.toStdString();
    EXPECT_TRUE(loud.endsWith(u"e ...<truncated>"_s));
    EXPECT_EQ(loud.size(), QStringLiteral("ffprobe_nonzero status=0 code=3 output=").size() + 2000 + 15);
    const QString args
        = probeOutputSummary(script(u"echo-args"_s, "for a in \"$@\"; do echo \"$a\"; done\n"), u"/m.mp4"_s);
    EXPECT_EQ(args,
        u"-v\nerror\n-select_streams\nv:0\n-show_entries\n"
        "stream=codec_name,pix_fmt,width,height,r_frame_rate,avg_frame_rate,time_base,nb_frames,duration\n"
        "-show_entries\nformat=duration,size,bit_rate\n-of\ndefault=noprint_wrappers=1\n/m.mp4"_s);
    const QString slow = script(u"slow"_s, "exec sleep 30\n");
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(probeOutputSummary(slow, path(u"x.mp4"_s)).startsWith(u"ffprobe_timeout_or_failed error="_s));
    EXPECT_LT(timer.elapsed(), 8000);
    EXPECT_GE(timer.elapsed(), 4500);

    // The real ffprobe on a clip made by ffmpeg.
    const QString ffmpeg = QStandardPaths::findExecutable(u"ffmpeg"_s);
    const QString ffprobe = QStandardPaths::findExecutable(u"ffprobe"_s);
    if (ffmpeg.isEmpty() || ffprobe.isEmpty())
        GTEST_SKIP() << "ffmpeg or ffprobe not installed";
    const QString clip = path(u"clip.mp4"_s);
    QProcess make;
    make.start(ffmpeg,
        { u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=size=64x48:rate=10"_s, u"-t"_s, u"1"_s,
            u"-pix_fmt"_s, u"yuv420p"_s, clip });
    ASSERT_TRUE(make.waitForFinished(30000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    const QString summary = probeOutputSummary(ffprobe, clip);
    for (const char* line : { "width=64", "height=48", "r_frame_rate=10/1", "nb_frames=10" })
        EXPECT_TRUE(summary.split(u'\n').contains(QString::fromLatin1(line))) << summary.toStdString();
}
