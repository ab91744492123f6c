/*
 * Checks how a chart title, a difficulty and an output mode turn into the names of the exported
 * files. A mode gives a path its extension and also the list of files the export will write, and a
 * path is free only if no file on that list is taken. The last test runs against real files in a
 * temporary folder. Its order matters, because later checks count on files that earlier lines put
 * there.
 */
#include "app/runtime/export/ExportOutputNaming.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorlane::runtime;
using namespace Qt::StringLiterals;

namespace {
// Leaves an empty file behind, closed when the QFile goes out of scope. ASSERT_TRUE needs a void
// function and returns only from this helper, so the calling test runs on after a failure here.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}
} // namespace

TEST(ExportOutputNaming, DefaultNameFromTitle)
{
    // The slash, the colon and the question mark each become "_", so "A/B: C?" turns into "A_B_
    // C_". The suffix "_MAS" for difficulty 5 brings its own underscore, which makes two in a row.
    EXPECT_EQ(defaultExportFileName(QStringLiteral("A/B: C?"), 5), QStringLiteral("A_B_ C__MAS.mp4"));
    // Nothing is left of a title made of dots and blanks, so the name falls back to "out".
    EXPECT_EQ(defaultExportFileName(QStringLiteral(" . .. "), 5), QStringLiteral("out_MAS.mp4"));
    // Characters outside the BMP vanish; control characters become "_".
    EXPECT_EQ(defaultExportFileName(QStringLiteral("x\U0001F600y\tz"), 4), QStringLiteral("xy_z_EXP.mp4"));
    // The fallback is used as given, the zip rule keeps its own.
    EXPECT_EQ(sanitizeFileNamePart(QStringLiteral("..."), QStringLiteral("out")), QStringLiteral("out"));
    EXPECT_EQ(vorlane::sanitizeFileName(QStringLiteral("...")), QStringLiteral("chart"));
    // Long titles are capped in UTF-8 bytes by both names.
    const QString longTitle(300, QChar(0x3042));
    // U+3042 takes three bytes in UTF-8, so the title is 900 bytes long and at most 66 whole
    // characters (198 bytes) fit under the cap. A cap counted in characters would let too much
    // through.
    EXPECT_LE(sanitizeFileNamePart(longTitle, QStringLiteral("out")).toUtf8().size(), 200);
    EXPECT_EQ(sanitizeFileNamePart(longTitle, QStringLiteral("out")), vorlane::sanitizeFileName(longTitle));
}

TEST(ExportOutputNaming, ExtensionsAndFilesPerMode)
{
    struct Case {
        QString path;
        int mode;
        QString expected;
    };
    // A known media extension is replaced whatever its case, while an unknown one such as ".txt"
    // stays and gets the new one after it. ".mov" has no stem, so it counts as a name. Blanks
    // around the path go, backslashes become slashes and "a/b/../c" folds to "a/c". Mode 9 falls
    // back to MP4.
    const Case cases[] = {
        { QStringLiteral("clip.wav"), 0, QStringLiteral("clip.mp4") },
        { QStringLiteral("clip.txt"), 0, QStringLiteral("clip.txt.mp4") },
        { QStringLiteral(".mov"), 3, QStringLiteral(".mov.gif") },
        { QStringLiteral(" a\\b\\..\\c.GIF "), 1, QStringLiteral("a/c.wav") },
        { QStringLiteral("x.Mp4"), 2, QStringLiteral("x.mp4") },
        { QStringLiteral("x"), 9, QStringLiteral("x.mp4") },
        { QStringLiteral("   "), 0, QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(outputPathWithModeExtension(c.path, c.mode), c.expected) << c.path.toStdString() << " " << c.mode;

    // Mode 2 writes a pair, MP4 first, and the ".gif" given is replaced in both names.
    EXPECT_EQ(exportOutputFiles(QStringLiteral("/o/s.gif"), 2), (QStringList { u"/o/s.mp4"_s, u"/o/s.wav"_s }));
    EXPECT_EQ(exportOutputFiles(QStringLiteral("/o/s"), 3), QStringList { u"/o/s.gif"_s });
    EXPECT_EQ(exportOutputFiles(QStringLiteral("/o/s"), 1), QStringList { u"/o/s.wav"_s });
    // An unknown mode lists no files, although the path function above still gives such a mode an
    // ".mp4" name.
    EXPECT_TRUE(exportOutputFiles(QStringLiteral("/o/s"), 7).isEmpty());
    EXPECT_TRUE(exportOutputFiles(QStringLiteral(" "), 2).isEmpty());
}

TEST(ExportOutputNaming, ResolvedPathsNeverHitAnExistingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path();
    QDir(base).mkpath(QStringLiteral("sub"));
    QDir(base).mkpath(QStringLiteral("taken"));
    touch(base + u"/taken/Song_MAS.mp4"_s);
    QDir(base).mkpath(QStringLiteral("wavonly"));
    touch(base + u"/wavonly/Song_MAS.wav"_s);
    QDir(base).mkpath(QStringLiteral("link"));
    // The link points to a file that does not exist. QFile::exists follows links and reports false
    // for it, so the existence test alone would call this name free.
    ASSERT_TRUE(QFile::link(base + u"/nowhere/target.mp4"_s, base + u"/link/Song_MAS.mp4"_s));

    struct Case {
        QString option;
        QString baseDir;
        int mode;
        QString expected;
    };
    // An option that names an existing folder, or ends in a slash or backslash, receives the
    // default file name; "new" was not created above, so its separator decides. Any other option
    // is a file path whose extension follows the mode. In mode 2 a lone Song_MAS.wav is enough to
    // move the result to "(1)", since MP4 and WAV share one stem.
    const Case cases[] = {
        { QString(), base, 0, base + u"/Song_MAS.mp4"_s },
        { QStringLiteral("sub"), base, 0, base + u"/sub/Song_MAS.mp4"_s },
        { base + u"/sub"_s, QString(), 3, base + u"/sub/Song_MAS.gif"_s },
        { QStringLiteral("new/"), base, 0, base + u"/new/Song_MAS.mp4"_s },
        { QStringLiteral("new\\"), base, 1, base + u"/new/Song_MAS.wav"_s },
        { QStringLiteral("clips/one.wav"), base + u"/"_s, 0, base + u"/clips/one.mp4"_s },
        { QStringLiteral("taken"), base, 0, base + u"/taken/Song_MAS(1).mp4"_s },
        // Mode 1 writes no MP4, so the MP4 beside it does not matter.
        { QStringLiteral("taken"), base, 1, base + u"/taken/Song_MAS.wav"_s },
        { QStringLiteral("wavonly"), base, 2, base + u"/wavonly/Song_MAS(1).mp4"_s },
        { QStringLiteral("wavonly"), base, 0, base + u"/wavonly/Song_MAS.mp4"_s },
        // A dangling link is taken: the export must not write through it.
        { QStringLiteral("link"), base, 0, base + u"/link/Song_MAS(1).mp4"_s },
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveExportOutputPath(c.option, c.baseDir, QStringLiteral("Song_MAS.mp4"), c.mode), c.expected)
            << c.option.toStdString() << " mode " << c.mode;

    // Now both Song_MAS.mp4 and Song_MAS(1).mp4 are taken, so the count goes on to 2. The ".wav"
    // is changed to ".mp4" before the search; the WAV name itself would have been free.
    touch(base + u"/taken/Song_MAS(1).mp4"_s);
    EXPECT_EQ(uniqueExportOutputPath(base + u"/taken/Song_MAS.wav"_s, 0), base + u"/taken/Song_MAS(2).mp4"_s);
    // "%2" looks like a place marker of QString::arg, so a numbered name built by passing the
    // title through arg could come out garbled.
    touch(base + u"/taken/100%2_MAS.mp4"_s);
    EXPECT_EQ(uniqueExportOutputPath(base + u"/taken/100%2_MAS.mp4"_s, 0), base + u"/taken/100%2_MAS(1).mp4"_s);
    // A name that is only an extension or blanks becomes "out"; a blank path gives nothing.
    EXPECT_EQ(uniqueExportOutputPath(base + u"/taken/.wav"_s, 1), base + u"/taken/out.wav"_s);
    EXPECT_EQ(uniqueExportOutputPath(base + u"/taken/  .mp4"_s, 0), base + u"/taken/out.mp4"_s);
    EXPECT_EQ(uniqueExportOutputPath(u"   "_s, 0), QString());

    // An empty base means the working folder; an empty default name means "out".
    const QString previous = QDir::currentPath();
    // The working folder belongs to the whole process. It is put back before the result is
    // checked, so later tests and the removal of the temporary folder are not affected.
    ASSERT_TRUE(QDir::setCurrent(base + u"/sub"_s));
    const QString inWorkingFolder = resolveExportOutputPath(QString(), QStringLiteral("  "), QString(), 3);
    QDir::setCurrent(previous);
    // The temporary folder may lie behind a symbolic link, and the current path can come back
    // resolved, so the expected side is resolved too.
    EXPECT_EQ(inWorkingFolder, QDir(base + u"/sub"_s).canonicalPath() + u"/out.gif"_s);
}
