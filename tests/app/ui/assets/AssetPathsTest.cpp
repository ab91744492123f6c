/*
 * Tests how the asset folder, single sound files and the sound folder are located on disk. The
 * folder search starts from the program's own location, so a small probe program is copied into
 * temporary trees, run there, and its printed lines compared. The other tests run in process and,
 * where assets matter, point the search at a temporary tree through an override. That override is
 * process-wide, so they clear it at their end.
 */
#include "app/ui/assets/AssetPaths.h"
#include "app/ui/assets/PreviewSfxFiles.h"

#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::test::ScopedEnv;
using vorlane::test::writeFileBytes;
namespace ui = vorlane::ui;

namespace {

// What a copy of the probe program placed at `exeFolder` reports.
QStringList probeFrom(const QString& exeFolder)
{
    // The ASSERT macros need a function returning void, so failures here are recorded with EXPECT
    // and the function still runs on to its return.
    EXPECT_TRUE(QDir().mkpath(exeFolder));
    const QString copy = exeFolder + u"/asset_probe"_s;
    // QFile::copy does not overwrite, so each case needs a folder of its own. It carries the
    // permissions over, which keeps the copy executable.
    EXPECT_TRUE(QFile::copy(QStringLiteral(VORLANE_ASSET_PROBE), copy));
    QProcess probe;
    probe.start(copy, {});
    EXPECT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0);
    // Dropping empty parts removes the piece after the last newline. A line with an empty path
    // still counts, since its "found=" or "music=" prefix remains.
    return QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

TEST(AssetPaths, TheAssetFolderIsFoundBesideOrAboveTheProgram)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The temporary path may run through a symbolic link while the probe reports a resolved one.
    // The paths are compared as text, so the base is resolved first.
    const QString base = QDir(root.path()).canonicalPath();
    const QString assets = base + u"/assets"_s;
    ASSERT_TRUE(QDir().mkpath(assets + u"/music"_s));
    struct Case {
        const char* name;
        QString exeFolder;
        QString found;
    };
    // Seven levels is the furthest climb that succeeds: from 1/2/3/4/5/6/7 the search still
    // reaches the base, and one folder deeper it finds nothing.
    const Case cases[] = {
        { "beside", base, assets },
        { "four levels up", base + u"/a/b/c/d"_s, assets },
        { "seven levels up", base + u"/1/2/3/4/5/6/7"_s, assets },
        { "eight levels up", base + u"/1/2/3/4/5/6/7/8"_s, QString() },
        { "nine levels up", base + u"/1/2/3/4/5/6/7/8/9"_s, QString() },
        { "bundle resources", base + u"/app/Contents/MacOS"_s, base + u"/app/Contents/Resources/assets"_s },
    };
    // The base's own assets folder lies only three levels above MacOS, so this case also shows
    // that the bundle's Resources folder is preferred to it.
    ASSERT_TRUE(QDir().mkpath(base + u"/app/Contents/Resources/assets"_s));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = probeFrom(c.exeFolder);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], u"found="_s + c.found);
        // With no asset folder the music path must be empty too, and not a bare "/music" at the
        // root of the disk.
        EXPECT_EQ(lines[1], c.found.isEmpty() ? u"music="_s : u"music="_s + c.found + u"/music"_s);
    }
}

TEST(AssetPaths, SoundIdsMapToTheirSampleFiles)
{
    // The order inside each list matters, because the first file that exists is used. Ids are
    // trimmed and matched in any letter case. "hanabi" names a sample of "firework" but is no id
    // itself, so its list is empty.
    const struct {
        const char* id;
        QStringList files;
    } cases[] = {
        { "answer", { u"answer.wav"_s } },
        { " JUDGE ", { u"tap_perfect.wav"_s, u"judge.wav"_s } },
        { "judge_break", { u"break_tap.wav"_s, u"judge_break.wav"_s } },
        { "break_touch", { u"break_tap.wav"_s, u"judge_break.wav"_s } },
        { "break_slide_start", { u"slide_break_start.wav"_s, u"break_slide_start.wav"_s } },
        { "break_slide_finish", { u"slide_break_slide.wav"_s, u"break_slide.wav"_s } },
        { "break_slide_tail_break", { u"break.wav"_s } },
        { "touchhold", { u"touch_Hold_riser.wav"_s, u"touchHold_riser.wav"_s } },
        { "firework", { u"touch_hanabi.wav"_s, u"firework.wav"_s, u"hanabi.wav"_s } },
        { "track_start", { u"track_start.wav"_s } },
        { "hanabi", {} },
        { "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::sfxCandidateFileNames(QString::fromUtf8(c.id)), c.files) << c.id;

    QTemporaryDir sfx;
    // Only the second candidate for "judge" exists, so tap_perfect.wav is passed over.
    writeFileBytes(sfx.filePath(u"judge.wav"_s), "x");
    EXPECT_EQ(ui::resolvePreviewSfxFile(sfx.path(), u"Judge"_s, {}), sfx.filePath(u"judge.wav"_s));
    EXPECT_EQ(ui::resolvePreviewSfxFile(sfx.path(), u"ex"_s, {}), sfx.filePath(u"tap_ex.wav"_s))
        << "the first candidate's path when none exists";
    // An unknown id or a missing folder gives an empty path, unlike a known id whose files are
    // absent.
    EXPECT_TRUE(ui::resolvePreviewSfxFile(sfx.path(), u"unknown"_s, {}).isEmpty());
    EXPECT_TRUE(ui::resolvePreviewSfxFile(QString(), u"judge"_s, {}).isEmpty());
}

// The intro music a user picked is taken from the asset "music" folder by its
// bare name only, and only when it exists there.
TEST(AssetPaths, TheIntroSoundStaysInsideTheMusicFolder)
{
    QTemporaryDir root;
    const QString assets = root.filePath(u"assets"_s);
    const QString music = assets + u"/music"_s;
    const QString sfx = root.filePath(u"sfx"_s);
    writeFileBytes(music + u"/intro.mp3"_s, "x");
    writeFileBytes(assets + u"/secret.wav"_s, "x");
    // This decoy shares its name with the file in the music folder, so using the picked path as it
    // stands would give a visibly different result.
    writeFileBytes(root.filePath(u"elsewhere/intro.mp3"_s), "x");
    writeFileBytes(sfx + u"/track_start.wav"_s, "x");
    ui::setAssetDirectoryOverride(assets);

    const struct {
        const char* name;
        QString intro;
        // "../secret.wav" is cut to "secret.wav", which exists one level above the music folder
        // but not in it, so the cue falls back to the standard sample.
        QString expected;
    } withoutStandard[] = {
        { "bare name", u"intro.mp3"_s, music + u"/intro.mp3"_s },
        { "full path elsewhere", root.filePath(u"elsewhere/intro.mp3"_s), music + u"/intro.mp3"_s },
        { "blanks around", u"  intro.mp3 "_s, music + u"/intro.mp3"_s },
        { "climbing out", u"../secret.wav"_s, sfx + u"/track_start.wav"_s },
        { "far out", u"../../../../etc/passwd"_s, sfx + u"/track_start.wav"_s },
        { "parent only", u".."_s, sfx + u"/track_start.wav"_s },
        { "missing", u"other.mp3"_s, sfx + u"/track_start.wav"_s },
        { "none", QString(), sfx + u"/track_start.wav"_s },
    };
    for (const auto& c : withoutStandard)
        EXPECT_EQ(ui::resolvePreviewSfxFile(sfx, u"track_start"_s, c.intro), c.expected) << c.name;

    // From here on the music folder has its own track_start.wav, which comes after the picked
    // intro but before the one in the sound folder.
    writeFileBytes(music + u"/track_start.wav"_s, "x");
    EXPECT_EQ(ui::resolvePreviewSfxFile(sfx, u" TRACK_START"_s, u"other.mp3"_s), music + u"/track_start.wav"_s);
    // An intro found among the assets needs no sound folder at all.
    EXPECT_EQ(ui::resolvePreviewSfxFile(QString(), u"track_start"_s, u"intro.mp3"_s), music + u"/intro.mp3"_s);
    EXPECT_EQ(ui::resolvePreviewSfxFile(sfx, u"answer"_s, u"intro.mp3"_s), sfx + u"/answer.wav"_s)
        << "only the track-start cue reads the intro";
    ui::setAssetDirectoryOverride(QString());
}

TEST(AssetPaths, TheSoundFolderMustHoldTheAnswerSample)
{
    QTemporaryDir root;
    const QString assets = root.filePath(u"assets"_s);
    // The upper-case folder exists but lacks answer.wav, so the search has to move on to the
    // lower-case one. This needs a file system that tells the two names apart.
    writeFileBytes(assets + u"/SFX/judge.wav"_s, "x");
    writeFileBytes(assets + u"/sfx/answer.wav"_s, "x");
    const QString own = root.filePath(u"own"_s);
    writeFileBytes(own + u"/answer.wav"_s, "x");
    const QString empty = root.filePath(u"empty"_s);
    ASSERT_TRUE(QDir().mkpath(empty));
    ui::setAssetDirectoryOverride(assets);
    {
        // The trailing slash and blank must be gone from the result, which equals the plain folder
        // path. Every block sets both variables, so the environment of the test run has no
        // influence.
        const ScopedEnv current("VORLANE_PREVIEW_SFX_DIR", own.toUtf8() + "/ ");
        const ScopedEnv older("OSTRANI_PREVIEW_SFX_DIR", empty.toUtf8());
        EXPECT_EQ(ui::resolvePreviewSfxDirectory(), own);
    }
    {
        const ScopedEnv current("VORLANE_PREVIEW_SFX_DIR", empty.toUtf8());
        const ScopedEnv older("OSTRANI_PREVIEW_SFX_DIR", own.toUtf8());
        EXPECT_EQ(ui::resolvePreviewSfxDirectory(), assets + u"/sfx"_s)
            << "a set variable without the sample leads to the folder search, not the older variable";
    }
    {
        // The older variable is consulted only when the newer one is not set at all.
        const ScopedEnv current("VORLANE_PREVIEW_SFX_DIR", std::nullopt);
        const ScopedEnv older("OSTRANI_PREVIEW_SFX_DIR", own.toUtf8());
        EXPECT_EQ(ui::resolvePreviewSfxDirectory(), own);
    }
    // Added only now, because the second block above relies on this folder lacking the sample.
    writeFileBytes(assets + u"/SFX/answer.wav"_s, "x");
    {
        const ScopedEnv current("VORLANE_PREVIEW_SFX_DIR", std::nullopt);
        const ScopedEnv older("OSTRANI_PREVIEW_SFX_DIR", std::nullopt);
        EXPECT_EQ(ui::resolvePreviewSfxDirectory(), assets + u"/SFX"_s) << "SFX first when it holds the sample";
    }
    ui::setAssetDirectoryOverride(QString());
}

} // namespace
