// Chart folders and their media found in a granted folder.
#include "net/ChartFolderLookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace vorlane::net;
using namespace Qt::StringLiterals;

namespace {

// Creates the parent folders too. A failed ASSERT leaves only this helper, so the calling test
// carries on with the failure recorded.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// The default names are the three required files, so the folder counts as complete, without a
// video.
void chart(const QString& folder, const QStringList& names = { u"maidata.txt"_s, u"bg.jpg"_s, u"track.mp3"_s })
{
    for (const QString& name : names)
        touch(folder + u'/' + name);
}

QStringList names(const QList<ChartFolderEntry>& entries)
{
    QStringList out;
    for (const ChartFolderEntry& e : entries)
        out << e.displayName;
    return out;
}

QStringList issueTexts(const QList<ChartFolderIssue>& issues)
{
    QStringList out;
    for (const ChartFolderIssue& i : issues)
        out << i.displayName + u':' + i.reason;
    return out;
}

} // namespace

// Numbers compare by value (9 before 10, "Chart 2" before "Chart 10") and letters without regard
// to case ("a" before "Chart 2"). The root leads whatever its name: "grant" would otherwise sort
// last.
TEST(ChartFolderLookup, RootFirstThenSubfoldersInNaturalOrder)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(u"grant"_s);
    chart(root, { u"maidata.txt"_s, u"bg.png"_s, u"track.mp3"_s });
    for (const QString& sub : { u"Chart 10"_s, u"Chart 2"_s, u"a"_s, u"10"_s, u"9"_s })
        chart(root + u'/' + sub);
    touch(root + u"/b/pv.mp4"_s); // only a video
    chart(root + u"/c"_s, { u"maidata.txt"_s, u"bg.jpg"_s }); // no track
    // A complete chart, yet it appears neither among the entries nor among the issues.
    chart(root + u"/.hidden"_s);
    // "deep" itself holds no files, so it is reported as missing them, and the complete chart
    // inside it is not found.
    chart(root + u"/deep/deeper"_s); // two levels down: never looked at
    QList<ChartFolderIssue> issues;
    const QList<ChartFolderEntry> entries = findChartFolders(root, &issues);
    EXPECT_EQ(names(entries),
        (QStringList { u"grant"_s, u"9"_s, u"10"_s, u"a"_s, u"Chart 2"_s, u"Chart 10"_s }));
    EXPECT_EQ(issueTexts(issues), (QStringList { u"b:file.missing"_s, u"c:file.missing"_s, u"deep:file.missing"_s }));
    // Which required files each lacks, so the page can say why it was skipped.
    ASSERT_EQ(issues.size(), 3);
    // A video does not count towards the required files, so "b" lacks all three.
    EXPECT_EQ(issues[0].missing, (QStringList { u"chart"_s, u"image"_s, u"track"_s }));
    EXPECT_EQ(issues[1].missing, QStringList { u"track"_s });
    const ChartFolderEntry& first = entries.first();
    EXPECT_EQ(first.folderPath, QDir(root).absolutePath());
    EXPECT_EQ(first.imagePath, root + u"/bg.png"_s);
    EXPECT_TRUE(first.videoPath.isEmpty());
    EXPECT_TRUE(first.selected);
    // Issues are optional.
    EXPECT_EQ(findChartFolders(root, nullptr).size(), 6);
}

TEST(ChartFolderLookup, RootWithoutChartFilesAndMissingRootsAreSilent)
{
    QTemporaryDir dir;
    chart(dir.filePath(u"one"_s));
    QList<ChartFolderIssue> issues;
    // The root holds only a folder here and is passed over without an issue, unlike a subfolder
    // with no required file, which is reported.
    EXPECT_EQ(names(findChartFolders(dir.path(), &issues)), QStringList { u"one"_s });
    EXPECT_TRUE(issues.isEmpty());
    EXPECT_TRUE(findChartFolders(dir.filePath(u"nowhere"_s), &issues).isEmpty());
    EXPECT_TRUE(issues.isEmpty());
    // A root that has one of the required files is reported.
    touch(dir.filePath(u"track.mp3"_s));
    findChartFolders(dir.path(), &issues);
    // The name comes from the temporary folder, which differs on each run, so it is worked out
    // here.
    EXPECT_EQ(issueTexts(issues), QStringList { QFileInfo(dir.path()).fileName() + u":file.missing"_s });
}

TEST(ChartFolderLookup, CandidatesIgnoreCaseAndDecideBeforeTheListing)
{
    struct Case {
        QStringList files;
        QString image; // expected file name
        QString video;
    };
    // The chart file must come first in each list, as the chart path is checked against that
    // entry. The second case shows that .jpg wins over .png, and the last that a pv video wins
    // over a bg one, whatever the case of the names.
    const QList<Case> cases {
        { { u"MAIDATA.TXT"_s, u"Bg.Jpeg"_s, u"Track.MP3"_s }, u"Bg.Jpeg"_s, {} },
        { { u"maidata.txt"_s, u"bg.png"_s, u"BG.JPG"_s, u"track.mp3"_s }, u"BG.JPG"_s, {} },
        { { u"maidata.txt"_s, u"bg.jpg"_s, u"track.mp3"_s, u"bg.mp4"_s }, u"bg.jpg"_s, u"bg.mp4"_s },
        { { u"maidata.txt"_s, u"bg.jpg"_s, u"track.mp3"_s, u"bg.mp4"_s, u"PV.mp4"_s }, u"bg.jpg"_s, u"PV.mp4"_s },
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        chart(dir.path(), c.files);
        const QList<ChartFolderEntry> entries = findChartFolders(dir.path(), nullptr);
        ASSERT_EQ(entries.size(), 1) << qPrintable(c.files.join(u' '));
        EXPECT_EQ(QFileInfo(entries.first().imagePath).fileName(), c.image);
        // With no video the path is empty, and so is its file name, which equals the empty string
        // expected.
        EXPECT_EQ(QFileInfo(entries.first().videoPath).fileName(), c.video);
        EXPECT_EQ(entries.first().chartPath, dir.filePath(c.files.first()));
    }
}

TEST(ChartFolderLookup, AnUnreadableFileIsAnIssue)
{
    QTemporaryDir dir;
    // Left without its track, which is added below in a form that this user cannot read.
    chart(dir.filePath(u"x"_s), { u"maidata.txt"_s, u"bg.jpg"_s });
    const QString track = dir.filePath(u"x/track.mp3"_s);
    // Clearing a file's permissions does not stop root from reading it, so root needs another kind
    // of file.
    if (geteuid() != 0) {
        touch(track);
        QFile(track).setPermissions({});
    } else {
        // Root reads every file of ours; a write-only kernel setting refuses it too.
        const QString writeOnly = u"/proc/sys/vm/compact_memory"_s;
        QFile probe(writeOnly);
        // Opening the probe is the real test: if it can be read, or does not exist, the case
        // cannot be set up here.
        if (!QFileInfo(writeOnly).isFile() || probe.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "no file here that root cannot read";
        ASSERT_TRUE(QFile::link(writeOnly, track));
    }
    QList<ChartFolderIssue> issues;
    EXPECT_TRUE(findChartFolders(dir.path(), &issues).isEmpty());
    // The track exists, so the reason must differ from that for a missing file, and the folder
    // must not be among the entries.
    EXPECT_EQ(issueTexts(issues), QStringList { u"x:file.unreadable"_s });
}
