/*
 * Exercises the font library folder: importing files into it, choosing free names in it and
 * listing its fonts. The fixture finds one system font and its family name, and the tests copy
 * that font under various names and suffixes. Expected results therefore depend on file names and
 * folder state, while the font data stays the same except in files written as deliberately broken.
 */
#include "export/video_export/fonts/FontLibrary.h"

#include "SystemFont.h"
#include "support/LogTail.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::video_export;

namespace {

class FontLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp and keeps the test body from running, so the tests
        // can rely on a usable font and a non-empty family.
        ASSERT_TRUE(dir.isValid());
        systemFont = vorlane::test::systemTrueTypeFont();
        ASSERT_FALSE(systemFont.isEmpty()) << "fontconfig names no TrueType sans-serif font";
        family = fontLibraryFamily(systemFont);
        ASSERT_FALSE(family.isEmpty());
        library = dir.filePath(u"library"_s);
        outside = dir.filePath(u"outside"_s);
        // Only the outside folder is made here; the library does not exist until a test or the
        // code it calls creates it.
        ASSERT_TRUE(QDir().mkpath(outside));
    }

    // QFile::copy never overwrites, so a name can be used once per folder. The check is an EXPECT
    // because ASSERT needs a function returning void.
    QString copyFont(const QString& folder, const QString& name) const
    {
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        EXPECT_TRUE(QFile::copy(systemFont, path)) << path.toStdString();
        return path;
    }

    QTemporaryDir dir;
    QString systemFont;
    QString family;
    QString library;
    QString outside;
};

TEST_F(FontLibraryTest, ImportGivesEveryFileAFreeNameAndReportsEachFailure)
{
    const QString source = copyFont(outside, u"Title.TTF"_s);
    // Title.TTF and Title_2.TTF are occupied before the import, so the first free name is
    // Title_3.TTF, with the upper-case suffix kept.
    copyFont(library, u"Title.TTF"_s);
    copyFont(library, u"Title_2.TTF"_s);

    const FontImportResult third = importFontIntoLibrary(source, library);
    EXPECT_EQ(third.status, FontImportStatus::Imported);
    EXPECT_EQ(third.path, QDir(library).absoluteFilePath(u"Title_3.TTF"_s));
    EXPECT_EQ(vorlane::test::readFileBytes(third.path), vorlane::test::readFileBytes(systemFont));

    // A font already in the library is used in place.
    const QString inside = QDir(library).absoluteFilePath(u"Title.TTF"_s);
    const FontImportResult inPlace = importFontIntoLibrary(inside, library);
    EXPECT_EQ(inPlace.status, FontImportStatus::Imported);
    EXPECT_EQ(inPlace.path, inside);
    // Still three files: the two placed by hand and the one import. Importing the font from inside
    // the library added no Title_4.TTF.
    EXPECT_EQ(QDir(library).entryList(QDir::Files).size(), 3);

    // The bytes are a valid TrueType font, so the suffix alone must cause the refusal. broken.ttf
    // is the reverse: an accepted suffix with no font inside, which gives NotUsable instead of
    // NotAFontFile.
    const QString woff = QDir(outside).filePath(u"web.woff"_s);
    QFile::copy(systemFont, woff);
    const QString broken = QDir(outside).filePath(u"broken.ttf"_s);
    vorlane::test::writeFileBytes(broken, "not a font");
    const QString folder = QDir(outside).filePath(u"folder.ttf"_s);
    QDir().mkpath(folder);

    const vorlane::test::LogTail log(vorlane::logging::LogChannel::Runtime);
    struct Case {
        const char* name;
        QString source;
        QString library;
        FontImportStatus status;
    };
    const Case cases[] = {
        { "other suffix", woff, library, FontImportStatus::NotAFontFile },
        { "folder", folder, library, FontImportStatus::NotAFontFile },
        { "missing", QDir(outside).filePath(u"gone.ttf"_s), library, FontImportStatus::NotAFontFile },
        { "no font inside", broken, library, FontImportStatus::NotUsable },
        { "relative library", source, u"fonts"_s, FontImportStatus::LibraryUnusable },
        { "empty library", source, QString(), FontImportStatus::LibraryUnusable },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FontImportResult result = importFontIntoLibrary(c.source, c.library);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.path.isEmpty());
    }
    EXPECT_EQ(QDir(library).entryList(QDir::Files).size(), 3) << "no failure leaves a file behind";
    // Two cases end in LibraryUnusable, but the pattern includes path=fonts, so it counts the
    // relative library's line.
    EXPECT_EQ(log.lines(u"path=fonts reason=absolute-directory-required"_s).size(), 1);
}

TEST_F(FontLibraryTest, UniquePathCreatesTheLibraryAndKeepsTheSuffixCase)
{
    // Neither level exists yet, nor does the library above them, so the call has to create the
    // whole chain.
    const QString nested = QDir(library).filePath(u"deeper/still"_s);
    EXPECT_EQ(
        uniqueFontLibraryPath(QFileInfo(u"/x/Round.OTF"_s), nested), QDir(nested).absoluteFilePath(u"Round.OTF"_s));
    EXPECT_TRUE(QFileInfo(nested).isDir());
    // The name .ttf has an empty base and the suffix ttf, so the base falls back to "font".
    EXPECT_EQ(uniqueFontLibraryPath(QFileInfo(u"/x/.ttf"_s), nested), QDir(nested).absoluteFilePath(u"font.ttf"_s));
    // Opening for writing creates an empty file, enough to occupy the name. The %2 in it looks
    // like a QString::arg placeholder and must come through unchanged when _2 is appended.
    QFile taken(QDir(nested).absoluteFilePath(u"100%2.ttf"_s));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    EXPECT_EQ(uniqueFontLibraryPath(QFileInfo(u"/x/100%2.ttf"_s), nested),
        QDir(nested).absoluteFilePath(u"100%2_2.ttf"_s));

    // A file where the folder should be cannot become the library.
    const QString blocked = dir.filePath(u"blocked"_s);
    vorlane::test::writeFileBytes(blocked, "x");
    const vorlane::test::LogTail log(vorlane::logging::LogChannel::Runtime);
    EXPECT_TRUE(uniqueFontLibraryPath(QFileInfo(u"/x/a.ttf"_s), blocked).isEmpty());
    EXPECT_EQ(log.lines(u"reason=create-directory-failed"_s).size(), 1);
}

TEST_F(FontLibraryTest, ListingFollowsTheFolderAndServesAnUnchangedOneFromTheCache)
{
    // With the default entry requested and an empty label, even an unusable folder yields one
    // entry, labelled "Default font" and without a path. Without that entry the list is empty.
    EXPECT_EQ(listFontLibraryOptions(u"relative"_s, true, QString()),
        QList<FontLibraryOption>({ { u"Default font"_s, QString(), QString() } }));
    EXPECT_TRUE(listFontLibraryOptions(QString(), false, QString()).isEmpty());

    // Copied in the order b, A but expected as A, b. Both have the same family, so the file name
    // has to decide the order.
    const QString b = copyFont(library, u"b.ttf"_s);
    const QString a = copyFont(library, u"A.otf"_s);
    vorlane::test::writeFileBytes(QDir(library).filePath(u"bad.ttf"_s), "no font");
    vorlane::test::writeFileBytes(QDir(library).filePath(u"notes.txt"_s), "text");

    const QList<FontLibraryOption> first = listFontLibraryOptions(library, true, u"Standard"_s);
    // The default entry plus two fonts; bad.ttf and notes.txt are left out.
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first.at(0), (FontLibraryOption { u"Standard"_s, QString(), QString() }));
    EXPECT_EQ(first.at(1).path, QFileInfo(a).absoluteFilePath());
    EXPECT_EQ(first.at(1).family, family);
    EXPECT_EQ(first.at(1).label, u"%1 (A.otf)"_s.arg(family));
    EXPECT_EQ(first.at(2).path, QFileInfo(b).absoluteFilePath());

    // Unchanged folder: the same shared list comes back.
    const QList<FontLibraryOption> again = listFontLibraryOptions(library, true, u"Standard"_s);
    // Comparing data pointers proves that the list is shared; a rebuilt list with equal contents
    // would have another address.
    EXPECT_EQ(again.constData(), first.constData());

    // Another label, or a new file, builds the list anew.
    EXPECT_EQ(listFontLibraryOptions(library, true, u"Other"_s).at(0).label, u"Other"_s);
    copyFont(library, u"c.ttf"_s);
    const QList<FontLibraryOption> grown = listFontLibraryOptions(library, false, QString());
    // No default entry this time, so the three are A.otf, b.ttf and c.ttf, and the new file is at
    // index 2.
    ASSERT_EQ(grown.size(), 3);
    EXPECT_EQ(grown.at(2).label, u"%1 (c.ttf)"_s.arg(family));

    EXPECT_EQ(fontLibraryFamily(b), family);
    EXPECT_TRUE(fontLibraryFamily(QDir(library).filePath(u"bad.ttf"_s)).isEmpty());
}

} // namespace
