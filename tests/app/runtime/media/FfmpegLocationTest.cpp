// Where the program finds ffmpeg, and how every chart media file is handed to it.

#include "app/runtime/media/ffmpeg/ChartMediaInput.h"
#include "app/runtime/media/ffmpeg/FfmpegLocation.h"

#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using vorlane::test::ScopedEnv;

namespace {

// Makes a file the lookup accepts, along with its parent folders. The path is returned as given,
// not cleaned, so a caller can name the file and keep its path in one statement.
QString makeExecutable(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // setPermissions replaces the whole set of rights, so reading and writing have to be named
    // again beside execution.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// Debian's ffmpeg on the search path, which is what the lookup ends with here.
QString systemFfmpeg()
{
    // Gives an empty string when the file does not exist, which the test below checks before
    // relying on it. Links are followed, so the result names the real file.
    return QFileInfo(u"/usr/bin/ffmpeg"_s).canonicalFilePath();
}

// One row of the table. An unset variable (nullopt) and one set to an empty value are different
// cases with different results, hence the optionals.
struct LookupCase {
    const char* name;
    std::optional<QByteArray> pathVariable; // VORLANE_FFMPEG_PATH
    std::optional<QByteArray> plainVariable; // VORLANE_FFMPEG
    const char* expected; // "stub", "other" or "system"
};

TEST(FfmpegLocation, EnvironmentThenSearchPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stub = makeExecutable(dir.filePath(u"bin/my-ffmpeg"_s));
    const QString other = makeExecutable(dir.filePath(u"other/ffmpeg"_s));
    // Opening a new file for writing gives it no execute right, so this one exists but cannot be
    // run.
    QFile plain(dir.filePath(u"plain-file"_s));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_FALSE(systemFfmpeg().isEmpty()) << "Debian's ffmpeg is expected on this machine";

    // Once VORLANE_FFMPEG_PATH is set, it alone decides. If it is empty, a folder or not
    // executable, the lookup goes straight on to the search path, even when VORLANE_FFMPEG names a
    // usable program. The second variable counts only when the first is unset.
    const QList<LookupCase> cases = {
        { "path variable names the executable", stub.toUtf8(), std::nullopt, "stub" },
        { "plain variable used when the first is unset", std::nullopt, other.toUtf8(), "other" },
        { "both set: only the first counts", stub.toUtf8(), other.toUtf8(), "stub" },
        { "first names a folder: no fall back to the second", dir.path().toUtf8(), other.toUtf8(), "system" },
        { "first names a file without execute rights", plain.fileName().toUtf8(), std::nullopt, "system" },
        { "first set but empty", QByteArray(), other.toUtf8(), "system" },
        { "neither set", std::nullopt, std::nullopt, "system" },
        { "unclean value comes back clean", (dir.path() + u"/other/../bin/./my-ffmpeg"_s).toUtf8(), std::nullopt,
            "stub" },
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are set up in each row, including those that want them unset, so values
        // from the shell that runs the tests cannot change the outcome.
        ScopedEnv first("VORLANE_FFMPEG_PATH", c.pathVariable);
        ScopedEnv second("VORLANE_FFMPEG", c.plainVariable);
        const QString found = vorlane::media::findFfmpegExecutable();
        const QString expected = QString::fromLatin1(c.expected) == u"stub"_s ? stub
            : QString::fromLatin1(c.expected) == u"other"_s                  ? other
                                                                             : systemFfmpeg();
        // Compares the real files, since the search path may reach the system's ffmpeg through a
        // link and then yield a different spelling of the same program.
        EXPECT_EQ(QFileInfo(found).canonicalFilePath(), QFileInfo(expected).canonicalFilePath()) << found.toStdString();
        EXPECT_TRUE(QDir::isAbsolutePath(found));
        // Needed besides the comparison above, which resolves ".." itself and would accept an
        // unclean path.
        EXPECT_EQ(found, QDir::cleanPath(found));
    }
}

TEST(FfmpegLocation, RelativeValueResolvesAgainstWorkingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stub = makeExecutable(dir.filePath(u"tools/ffmpeg"_s));
    // The working folder belongs to the whole process. It is put back before the result is
    // checked, so a mismatch does not leave later tests in a folder that is about to be deleted.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // The detour through ".." shows that the value is made absolute and cleaned as well: the
    // result ends in plain tools/ffmpeg.
    ScopedEnv first("VORLANE_FFMPEG_PATH", QByteArray("tools/../tools/ffmpeg"));
    const QString found = vorlane::media::findFfmpegExecutable();
    QDir::setCurrent(previous);
    EXPECT_EQ(found, QDir::cleanPath(QDir(dir.path()).absoluteFilePath(u"tools/ffmpeg"_s)));
}

// Beside the program: the first accepted place in order; a folder or a file
// without execute rights in an earlier place is passed over.
TEST(FfmpegLocation, BesideTheProgramInOrder)
{
    // The lookup also tries fixed absolute places that a temporary folder cannot stand in for. A
    // program there would turn up in the "nothing anywhere" row, so the test stops early with a
    // clear reason.
    ASSERT_FALSE(QFileInfo::exists(u"/usr/local/bin/ffmpeg"_s)) << "the absolute places are expected empty here";
    ASSERT_FALSE(QFileInfo::exists(u"/opt/homebrew/bin/ffmpeg"_s));
    struct Case {
        const char* name;
        QStringList executables; // relative to the program folder
        QStringList folders;
        QStringList plainFiles;
        QString expected; // relative to the program folder; empty for none
    };
    // Each row lays out files around the program folder and names the one that must win. Where two
    // executables exist, the other is a decoy that the order has to beat; where a folder or plain
    // file bears the right name, the search has to go on past it.
    const QList<Case> cases = {
        { "the program folder itself", { u"ffmpeg"_s, u"ffmpeg-dir/ffmpeg"_s }, {}, {}, u"ffmpeg"_s },
        { "a folder named ffmpeg is passed over for the one inside it", { u"ffmpeg/ffmpeg"_s }, {}, {},
            u"ffmpeg/ffmpeg"_s },
        { "a file without execute rights is passed over", { u"../Resources/ffmpeg"_s }, {}, { u"ffmpeg"_s },
            u"../Resources/ffmpeg"_s },
        { "Resources before third_party", { u"../Resources/ffmpeg"_s, u"../../third_party/ffmpeg/linux/ffmpeg"_s },
            {}, {}, u"../Resources/ffmpeg"_s },
        { "third_party two levels up", { u"../../third_party/ffmpeg/linux/ffmpeg"_s }, { u"ffmpeg"_s }, {},
            u"../../third_party/ffmpeg/linux/ffmpeg"_s },
        { "third_party three levels up", { u"../../../third_party/ffmpeg/macos/ffmpeg"_s }, {}, {},
            u"../../../third_party/ffmpeg/macos/ffmpeg"_s },
        { "nothing anywhere", {}, { u"ffmpeg"_s }, {}, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // Deep enough that the highest place searched, three levels above bin, is a/third_party
        // and still lies inside the temporary folder.
        const QString program = dir.filePath(u"a/b/c/bin"_s);
        // Made first because a path such as bin/../Resources can only be opened when bin itself
        // exists.
        QDir().mkpath(program);
        for (const QString& name : c.executables)
            makeExecutable(QDir(program).filePath(name));
        for (const QString& name : c.folders)
            QDir().mkpath(QDir(program).filePath(name));
        for (const QString& name : c.plainFiles) {
            // Closed by its destructor at the end of each turn, leaving an empty file without
            // execute rights.
            QFile plain(QDir(program).filePath(name));
            ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        }
        const QString found = vorlane::media::findFfmpegBesideProgram(program);
        // An empty expectation is handled apart, because joining an empty name to the program
        // folder would give the folder itself instead of an empty string.
        EXPECT_EQ(found, c.expected.isEmpty() ? QString() : QDir::cleanPath(QDir(program).filePath(c.expected)));
    }
    EXPECT_TRUE(vorlane::media::findFfmpegBesideProgram(QString()).isEmpty()) << "no program folder, no relative place";
}

TEST(ChartMediaInput, WhitelistsRightBeforeTheInput)
{
    using vorlane::media::ChartMediaKind;
    // ffmpeg applies an option to the next file named after it, so both whitelists have to stand
    // before -i. Behind it they would no longer limit this input. The "./" in the path is cleaned
    // away on the way.
    EXPECT_EQ(vorlane::media::chartMediaInput(u"/charts/song/./bg.mp4"_s, ChartMediaKind::Video),
        (QStringList { u"-protocol_whitelist"_s, u"file"_s, u"-format_whitelist"_s, u"mov,mp4,m4a,3gp,3g2,mj2"_s,
            u"-i"_s, u"/charts/song/bg.mp4"_s }));
    // A track may come in more containers than a video: the list has the audio formats, the mp4
    // family and matroska. The protocol stays limited to plain files for both kinds.
    EXPECT_EQ(vorlane::media::chartMediaInput(u"/charts/song/track.mp3"_s, ChartMediaKind::Track),
        (QStringList { u"-protocol_whitelist"_s, u"file"_s, u"-format_whitelist"_s,
            u"mp3,wav,w64,flac,ogg,aac,mov,mp4,m4a,3gp,3g2,mj2,matroska,webm"_s, u"-i"_s,
            u"/charts/song/track.mp3"_s }));
    // Relative names could be read as protocols by ffmpeg.
    for (const QString& refused : { u"concat:a.mp4|b.mp4"_s, u"track.mp3"_s, u""_s, u"./bg.mp4"_s })
        EXPECT_TRUE(vorlane::media::chartMediaInput(refused, ChartMediaKind::Video).isEmpty()) << refused.toStdString();
}

} // namespace
