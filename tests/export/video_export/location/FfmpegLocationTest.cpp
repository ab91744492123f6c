/*
 * Plants stub ffmpeg and ffprobe scripts in temporary folders and beside the test binary, points
 * environment variables at them and compares the path the resolver returns. The tests set
 * overrides through ScopedEnv, so each combination lasts for one scope. The system ffmpeg is
 * looked up before any stub or override exists, because it is the expected answer wherever no
 * variable or nearby stub is usable. The ffprobe test replaces PATH altogether, so an installed
 * ffprobe cannot answer in place of a stub.
 */
#include "export/video_export/FfmpegLocation.h"

#include "support/QStringPrinting.h"
#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::video_export;
using vorlane::test::ScopedEnv;

namespace {

// The owner's execute bit is the one difference between a usable stub and one the resolver has to
// pass over.
QString makeExecutable(const QString& path, bool executable = true)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    QFile::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        permissions |= QFileDevice::ExeOwner;
    file.setPermissions(permissions);
    return path;
}

// A stub in a place beside the program, removed again when done.
struct BesideProgram {
    explicit BesideProgram(const QString& relative)
        : path(QDir(QCoreApplication::applicationDirPath()).filePath(relative))
    {
        makeExecutable(path);
    }
    // rmdir removes only an empty folder, so a folder that holds anything else stays after the
    // stub is gone.
    ~BesideProgram()
    {
        QFile::remove(path);
        QDir().rmdir(QFileInfo(path).absolutePath());
    }
    QString path;
};

} // namespace

TEST(ExportFfmpegLocation, VariablesPlacesAndSearchPath)
{
    const QString system = QStandardPaths::findExecutable(u"ffmpeg"_s);
    ASSERT_FALSE(system.isEmpty()) << "Debian's ffmpeg is expected on the search path";
    QTemporaryDir dir;
    const QString chosen = makeExecutable(dir.filePath(u"chosen/ffmpeg"_s));
    const QString other = makeExecutable(dir.filePath(u"other/ffmpeg"_s));
    const QString notExecutable = makeExecutable(dir.filePath(u"plain/ffmpeg"_s), false);

    {
        ScopedEnv first("VORLANE_FFMPEG_PATH", QFile::encodeName(chosen));
        ScopedEnv second("VORLANE_FFMPEG", QFile::encodeName(other));
        EXPECT_EQ(resolveFfmpegExecutable(), chosen);
        EXPECT_EQ(ffmpegExecutablePath(), chosen);
    }
    // The first entry is the folder that holds a good stub, the second a regular file without the
    // execute bit: existing is not enough to be chosen.
    for (const QString& unusable : { dir.filePath(u"chosen"_s), notExecutable }) {
        SCOPED_TRACE(unusable.toStdString());
        ScopedEnv first("VORLANE_FFMPEG_PATH", QFile::encodeName(unusable));
        ScopedEnv second("VORLANE_FFMPEG", QFile::encodeName(other));
        // Canonical paths are compared so that a symbolic link on either side does not count as a
        // difference.
        EXPECT_EQ(QFileInfo(resolveFfmpegExecutable()).canonicalFilePath(), QFileInfo(system).canonicalFilePath())
            << "skipped, and the second variable is not consulted";
    }

    // "../Resources" beside the program comes back with the ".." folded away.
    ScopedEnv unset("VORLANE_FFMPEG_PATH", std::nullopt);
    ScopedEnv unsetPlain("VORLANE_FFMPEG", std::nullopt);
    {
        const BesideProgram resources(u"../Resources/ffmpeg"_s);
        // With the program in /build/tests the expected path is /build/Resources/ffmpeg.
        const QString expected = QDir::cleanPath(
            QFileInfo(QCoreApplication::applicationDirPath()).absolutePath() + u"/Resources/ffmpeg"_s);
        EXPECT_EQ(resolveFfmpegExecutable(), expected);
        EXPECT_FALSE(resolveFfmpegExecutable().contains(u"/../"_s));
    }
    // The stub went with the block above, so the search path answers again.
    EXPECT_EQ(QFileInfo(resolveFfmpegExecutable()).canonicalFilePath(), QFileInfo(system).canonicalFilePath());
}

TEST(ExportFfmpegLocation, FfprobeBesideFfmpegThenOnTheSearchPath)
{
    QTemporaryDir dir;
    const QString withProbe = makeExecutable(dir.filePath(u"full/ffmpeg"_s));
    const QString probe = makeExecutable(dir.filePath(u"full/ffprobe"_s));
    const QString alone = makeExecutable(dir.filePath(u"alone/ffmpeg"_s));
    makeExecutable(dir.filePath(u"broken/ffmpeg"_s));
    makeExecutable(dir.filePath(u"broken/ffprobe"_s), false);
    const QString onPath = makeExecutable(dir.filePath(u"path/ffprobe"_s));

    // This folder holds nothing but the ffprobe stub, so an answer of onPath can come from the
    // search path alone.
    ScopedEnv path("PATH", QFile::encodeName(dir.filePath(u"path"_s)));
    EXPECT_EQ(resolveFfprobeExecutable(withProbe), probe);
    EXPECT_EQ(resolveFfprobeExecutable(dir.path() + u"/full/./ffmpeg"_s), probe) << "cleaned";
    EXPECT_EQ(resolveFfprobeExecutable(alone), onPath);
    // The neighbour exists but lacks the execute bit, so it is passed over like a missing one.
    EXPECT_EQ(resolveFfprobeExecutable(dir.filePath(u"broken/ffmpeg"_s)), onPath);
    EXPECT_EQ(resolveFfprobeExecutable(QString()), onPath);
    // Never in the places beside the program on its own.
    const QString besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(u"ffprobe"_s);
    makeExecutable(besideProgram);
    ScopedEnv empty("PATH", QByteArray("/nonexistent"));
    // An executable ffprobe does lie beside the program at this point; the empty result shows that
    // it was not considered.
    EXPECT_EQ(resolveFfprobeExecutable(QString()), QString());
    EXPECT_EQ(resolveFfprobeExecutable(alone), QString());
    QFile::remove(besideProgram);
}
