/*
 * Checks folder browsing against a small real directory tree that is rebuilt for each test. The
 * fixture fills a temporary directory and points the chooser at it; the tests then change the
 * filter or folder, create folders or resolve typed text, and compare the results with literal
 * expectations. Listings are flattened to plain strings, so order, content and the folder flag are
 * compared together.
 */
#include "app/ui/files/FileChooserFolder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::ui::FileChooserFolder;

namespace {

class FileChooserFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT only leaves SetUp, but gtest then skips the test body, so no test runs
        // on a half-built tree.
        ASSERT_TRUE(dir.isValid());
        root = QDir(dir.path());
        // Folders come before files because opening song/maidata.txt for writing does not create
        // song. The mixed case matters too: alpha must sort before Beta, which a plain code-point
        // comparison would reverse. The dot names must appear in no listing.
        for (const char* folder : { "song", "Beta", "alpha", ".hidden" })
            ASSERT_TRUE(root.mkpath(QLatin1String(folder)));
        for (const char* file : { "maidata.txt", "B.simai", "a.txt", "track.mp3", ".secret.txt", "song/maidata.txt" }) {
            QFile f(root.filePath(QLatin1String(file)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        folder.setFolder(QUrl::fromLocalFile(dir.path()));
    }

    // Turns each entry into its name, with a slash appended for folders, so a folder called song
    // reads "song/" and cannot be mistaken for a file.
    QStringList names() const
    {
        QStringList list;
        for (const QVariant& entry : folder.entries()) {
            const QVariantMap map = entry.toMap();
            list << map.value(u"name"_s).toString() + (map.value(u"folder"_s).toBool() ? u"/"_s : QString());
        }
        return list;
    }

    // Members are destroyed in reverse order, so the chooser goes away before the temporary
    // directory is deleted.
    QTemporaryDir dir;
    QDir root;
    FileChooserFolder folder;
};

// Folders first, then the files the filter lets through, each by name.
TEST_F(FileChooserFolderTest, EntriesFollowTheFilter)
{
    const struct {
        QString filter;
        QStringList names;
    } cases[] = {
        { u"Simai files (*.txt *.simai)"_s, { u"alpha/"_s, u"Beta/"_s, u"song/"_s, u"a.txt"_s, u"B.simai"_s, u"maidata.txt"_s } },
        { u"All files (*.*)"_s,
            { u"alpha/"_s, u"Beta/"_s, u"song/"_s, u"a.txt"_s, u"B.simai"_s, u"maidata.txt"_s, u"track.mp3"_s } },
        { u"All files (*)"_s,
            { u"alpha/"_s, u"Beta/"_s, u"song/"_s, u"a.txt"_s, u"B.simai"_s, u"maidata.txt"_s, u"track.mp3"_s } },
        { u"Audio (*.mp3)"_s, { u"alpha/"_s, u"Beta/"_s, u"song/"_s, u"track.mp3"_s } },
    };
    // One chooser takes the filters in turn, so each row also shows that a new filter replaces the
    // previous one.
    for (const auto& c : cases) {
        folder.setNameFilter(c.filter);
        EXPECT_EQ(names(), c.names) << c.filter.toStdString();
    }
}

TEST_F(FileChooserFolderTest, MovesDownAndUpButNeverToAMissingFolder)
{
    // Attached after SetUp has set the first folder, so that change is not counted.
    QSignalSpy moved(&folder, &FileChooserFolder::folderChanged);
    folder.setFolder(QUrl::fromLocalFile(root.filePath(u"song"_s)));
    EXPECT_EQ(folder.folderPath(), QDir::toNativeSeparators(root.filePath(u"song"_s)));
    EXPECT_EQ(names(), QStringList { u"maidata.txt"_s });
    // A missing folder, a plain file and a non-local URL must each leave the current folder alone.
    folder.setFolder(QUrl::fromLocalFile(root.filePath(u"gone"_s)));
    folder.setFolder(QUrl::fromLocalFile(root.filePath(u"maidata.txt"_s)));
    folder.setFolder(QUrl(u"https://example.invalid/"_s));
    EXPECT_EQ(folder.folderPath(), QDir::toNativeSeparators(root.filePath(u"song"_s)));
    EXPECT_TRUE(folder.goUp());
    EXPECT_EQ(folder.folder(), QUrl::fromLocalFile(dir.path()));
    // Two signals: entering song and going back up. The three refused calls add none.
    EXPECT_EQ(moved.count(), 2);
    folder.setFolder(QUrl::fromLocalFile(u"/"_s));
    EXPECT_FALSE(folder.canGoUp());
    EXPECT_FALSE(folder.goUp());
}

TEST_F(FileChooserFolderTest, ANewFolderTakesTheNextFreeName)
{
    EXPECT_EQ(folder.createFolder(u"New folder"_s), u"New folder"_s);
    EXPECT_EQ(folder.createFolder(u"New folder"_s), u"New folder 2"_s);
    EXPECT_EQ(folder.createFolder(u"song"_s), u"song 2"_s);
    // A literal %1 is also a QString::arg placeholder, so this name must survive the numbering
    // unchanged: the second call gives "100%1 2".
    EXPECT_EQ(folder.createFolder(u"100%1"_s), u"100%1"_s);
    EXPECT_EQ(folder.createFolder(u"100%1"_s), u"100%1 2"_s);
    EXPECT_TRUE(names().contains(u"New folder 2/"_s)) << "the list shows it at once";
    // Refused names are reported by an empty return value.
    for (const QString& bad : { u""_s, u"  "_s, u"a/b"_s, u".."_s })
        EXPECT_TRUE(folder.createFolder(bad).isEmpty()) << bad.toStdString();
}

// What a typed name means: a folder to enter, a file to save or open, or why not.
TEST_F(FileChooserFolderTest, TypedNamesResolveInTheFolder)
{
    const QString base = dir.path();
    // With suffix txt, "new" becomes new.txt while new.simai keeps its own ending. An existing
    // folder wins over adding the suffix, so "song" stays a folder even when saving. For
    // missingFolder the path is the absent folder, not the file typed below it.
    const struct {
        QString typed;
        bool save;
        QString kind;
        QString path; // relative to the folder
        bool exists;
    } cases[] = {
        { u""_s, true, u"empty"_s, QString(), false },
        { u"   "_s, false, u"empty"_s, QString(), false },
        { u"new"_s, true, u"file"_s, u"new.txt"_s, false },
        { u"new.simai"_s, true, u"file"_s, u"new.simai"_s, false },
        { u" maidata.txt "_s, true, u"file"_s, u"maidata.txt"_s, true },
        { u"maidata"_s, true, u"file"_s, u"maidata.txt"_s, true },
        { u"song"_s, true, u"folder"_s, u"song"_s, true },
        { u"song/"_s, false, u"folder"_s, u"song"_s, true },
        { u"song/maidata.txt"_s, true, u"file"_s, u"song/maidata.txt"_s, true },
        { u"alpha/../song/x"_s, true, u"file"_s, u"song/x.txt"_s, false },
        { u"nowhere/x.txt"_s, true, u"missingFolder"_s, u"nowhere"_s, false },
        { u"maidata.txt"_s, false, u"file"_s, u"maidata.txt"_s, true },
        { u"missing.txt"_s, false, u"missingFile"_s, u"missing.txt"_s, false },
        { base + u"/a.txt"_s, false, u"file"_s, u"a.txt"_s, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QVariantMap answer = folder.resolveName(c.typed, c.save, u"txt"_s);
        EXPECT_EQ(answer.value(u"kind"_s).toString(), c.kind);
        // A null path marks rows that expect no location; without this check they would be joined
        // to the root folder.
        const QString expected = c.path.isNull() ? QString() : QDir::cleanPath(root.filePath(c.path));
        EXPECT_EQ(answer.value(u"url"_s).toUrl(), expected.isEmpty() ? QUrl() : QUrl::fromLocalFile(expected));
        EXPECT_EQ(answer.value(u"path"_s).toString(), QDir::toNativeSeparators(expected));
        EXPECT_EQ(answer.value(u"exists"_s).toBool(), c.exists);
    }
    // Kept out of the table because its paths are relative to the test folder, and home lies
    // elsewhere.
    EXPECT_EQ(folder.resolveName(u"~"_s, true, u"txt"_s).value(u"url"_s).toUrl(), QUrl::fromLocalFile(QDir::homePath()));
    EXPECT_EQ(folder.resolveName(u"plain"_s, true, QString()).value(u"url"_s).toUrl(),
        QUrl::fromLocalFile(root.filePath(u"plain"_s)))
        << "no suffix to add";
}

} // namespace
