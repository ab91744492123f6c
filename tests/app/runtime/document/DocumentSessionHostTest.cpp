/*
 * Checks the mapping of line and column positions to text offsets, the upkeep of the recent
 * documents list, and the requests the session host passes on to the editor sync and to its own
 * presentation signal. The list tests count settings saves to tell a real change from a call that
 * changed nothing. The last test adds one precondition at a time, so each refused navigation has a
 * single cause, and then waits on the event loop for the signals.
 */
#include "DocumentTestFixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace vorlane;
using namespace vorlane::runtime;
using vorlane::test::DocumentRig;
using vorlane::test::kChartText;
using vorlane::test::writeText;

namespace {

TEST(SourceRangeOffsets, LinesAndColumnsMapToTextOffsets)
{
    // Twelve characters, with lines starting at offsets 0, 3 and 6.
    const QString text = QStringLiteral("ab\ncd\nefghij");
    struct Case {
        int line, column, endLine, endColumn;
        bool hasRange;
        SourceRange expected;
    };
    const Case cases[] = {
        { 3, 5, 0, 0, false, { 10, 10 } },
        { 3, 0, 0, 0, false, { 6, 6 } },
        { 3, 1, 0, 0, false, { 6, 6 } },
        { 9, 1, 0, 0, false, { 12, 12 } },
        { 0, 1, 0, 0, false, { 0, 0 } },
        { 1, 40, 0, 0, false, { 12, 12 } },
        { 1, 1, 2, 2, true, { 0, 5 } },
        { 2, 2, 1, 1, true, { 4, 4 } }, // an end line before the start is the start line
        { 2, 1, 9, 1, true, { 3, 12 } },
        { 3, 2, 3, 0, true, { 7, 7 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(sourceRangeOffsets(text, c.line, c.column, c.endLine, c.endColumn, c.hasRange), c.expected)
            << c.line << ':' << c.column << '-' << c.endLine << ':' << c.endColumn;
}

TEST(DocumentSessionHostRecent, CleanedNewestFirstAtMostTen)
{
    QTemporaryDir dir;
    DocumentRig rig;
    const QString a = dir.filePath(QStringLiteral("a/maidata.txt"));
    // The path is cleaned before it is compared, so "a/./maidata.txt" and "a/maidata.txt" make one
    // entry. Neither file is written, as adding does not need the file to exist.
    rig.host->addRecentDocument(dir.filePath(QStringLiteral("a/./maidata.txt")));
    rig.host->addRecentDocument(a);
    EXPECT_EQ(rig.state.recentFiles, QStringList { a });
    EXPECT_EQ(rig.settingsSaves, 2) << "saved also when already first";
    // Ten more paths after a would make eleven entries, so the oldest, a, drops off the end.
    for (int i = 0; i < 10; ++i)
        rig.host->addRecentDocument(dir.filePath(QStringLiteral("s%1/maidata.txt").arg(i)));
    EXPECT_EQ(rig.state.recentFiles.size(), 10);
    EXPECT_FALSE(rig.state.recentFiles.contains(a));

    const int saves = rig.settingsSaves;
    rig.host->removeRecentDocument(dir.filePath(QStringLiteral("nowhere/maidata.txt")));
    // Removing a path that is not listed changes nothing and must not trigger a save.
    EXPECT_EQ(rig.settingsSaves, saves);
    rig.host->removeRecentDocument(dir.filePath(QStringLiteral("s9/maidata.txt")));
    EXPECT_EQ(rig.settingsSaves, saves + 1);
    EXPECT_EQ(rig.state.recentFiles.size(), 9);
}

TEST(DocumentSessionHostRecent, ListingDropsMissingFilesAndLabelsByFolder)
{
    QTemporaryDir dir;
    DocumentRig rig;
    const QString one = dir.filePath(QStringLiteral("x/Song/maidata.txt"));
    const QString two = dir.filePath(QStringLiteral("y/Song/maidata.txt"));
    // A folder named with a single space would give a blank label, so this entry falls back to its
    // full native path.
    const QString blank = dir.filePath(QStringLiteral("z/ /maidata.txt"));
    for (const QString& path : { one, two, blank })
        writeText(path, "&title=A\n");
    // Assigned directly, which costs no save. Of the five entries the missing file and the second
    // copy of one are dropped, leaving three in their old order and a single save.
    rig.state.recentFiles = { one, dir.filePath(QStringLiteral("gone/maidata.txt")), two, one, blank };

    QVariantList list = rig.host->recentDocuments();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Song"));
    EXPECT_EQ(list[1].toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Song"));
    EXPECT_EQ(list[2].toMap().value(QStringLiteral("label")).toString(), QDir::toNativeSeparators(blank));
    EXPECT_EQ(rig.state.recentFiles, (QStringList { one, two, blank }));
    EXPECT_EQ(rig.settingsSaves, 1);
    rig.host->recentDocuments();
    EXPECT_EQ(rig.settingsSaves, 1) << "a tidy list is not saved again";
}

TEST(DocumentSessionHost, NavigationAndPresentationGoThroughTheirOwners)
{
    DocumentRig rig;
    EditorSyncController sync;
    EXPECT_FALSE(rig.host->navigateToSourcePosition(1, 1, 1, 1, false, true, true)) << "no difficulty shown";
    rig.workspace.loadDocument(kChartText, QString(), 5, ChartDocumentOrigin::LocalFile);
    rig.state.currentDifficultyId = 5;
    EXPECT_FALSE(rig.host->navigateToSourcePosition(1, 1, 1, 1, false, true, true)) << "no editor sync";
    rig.host->setEditorSyncController(&sync);
    // Readiness is reported for the same difficulty and applied revision that the navigation
    // signal is expected to carry below.
    sync.setEditorReadiness(5, rig.state.appliedRevision, true);
    QSignalSpy navigation(&sync, &EditorSyncController::navigationRequested);
    ASSERT_TRUE(rig.host->navigateToSourcePosition(2, 1, 2, 1, true, true, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (navigation.count()) == (1); }, 5000));
    const int secondLine = int(rig.workspace.document().difficulty(5)->chart.indexOf(u'\n')) + 1;
    EXPECT_EQ(navigation.first().at(1).toInt(), 5);
    EXPECT_EQ(navigation.first().at(2).toULongLong(), rig.state.appliedRevision);
    EXPECT_EQ(navigation.first().at(3).toInt(), secondLine);
    EXPECT_EQ(navigation.first().at(4).toInt(), secondLine + 1);
    EXPECT_FALSE(navigation.first().at(6).toBool());

    QSignalSpy presentation(rig.host.get(), &DocumentSessionHost::presentationChanged);
    rig.host->queuePresentationChanged();
    // Still zero right after the call, since the signal is queued and goes out only once the event
    // loop runs.
    EXPECT_EQ(presentation.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return (presentation.count()) == (1); }, 5000));

    // A relative folder is not accepted as a starting point; the dialog falls back to the
    // application's own directory.
    rig.state.lastOpenFolder = QStringLiteral("relative/folder");
    EXPECT_EQ(rig.host->dialogStartDirectory(), QFileInfo(QCoreApplication::applicationDirPath()).absoluteFilePath());
}

} // namespace
