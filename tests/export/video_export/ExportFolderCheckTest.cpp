// The write check an export makes before it renders, with the real probe on
// this machine's file systems: what it finds, where it looks and what it leaves.
#include "export/video_export/ExportFolderCheck.h"

#include "support/QStringPrinting.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

namespace {

QStringList everything(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// A writable folder passes and keeps nothing of the probe; a folder not made
// yet is judged by its nearest existing parent and is not made by the check.
TEST(ExportFolderCheck, TheProbeLeavesNothingAndJudgesAMissingFolderByItsParent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::writeFileBytes(dir.filePath(u"plain"_s), "a file");
    struct Case {
        QString folder;
        int error;
    };
    const Case cases[] = {
        { dir.path(), 0 },
        { dir.filePath(u"not/made/yet"_s), 0 },
        { dir.filePath(u"plain"_s), ENOTDIR },
        { dir.filePath(u"plain/below"_s), ENOTDIR },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folderWriteError(c.folder), c.error) << c.folder.toStdString();
        EXPECT_EQ(everything(dir.path()), QStringList { u"plain"_s }) << c.folder.toStdString();
    }
    // The kernel takes no new file at the top of sysfs, not even from root.
    const int refused = folderWriteError(u"/sys"_s);
    EXPECT_NE(refused, 0);
    EXPECT_FALSE(systemErrorText(refused).isEmpty());
}

// The output folder is checked first, then the system temporary folder, which
// must exist already.
TEST(ExportFolderCheck, TheFirstUnwritableFolderIsNamedWithItsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString temporary = dir.filePath(u"tmp"_s);
    QDir().mkpath(temporary);
    test::writeFileBytes(dir.filePath(u"plain"_s), "a file");
    const QString output = dir.filePath(u"out"_s);
    struct Case {
        const char* what;
        QString output;
        QString tmpdir;
        ExportFolderProblem::Kind kind;
        QString folder;
        int error; // -1: whatever the kernel says, but not 0
    };
    const Case cases[] = {
        { "both writable", output, temporary, ExportFolderProblem::None, QString(), 0 },
        { "output refused first", u"/sys"_s, dir.filePath(u"missing"_s), ExportFolderProblem::OutputFolder, u"/sys"_s,
            -1 },
        { "missing temporary folder", output, dir.filePath(u"missing"_s), ExportFolderProblem::TemporaryFolder,
            dir.filePath(u"missing"_s), ENOENT },
        { "temporary folder is a file", output, dir.filePath(u"plain"_s), ExportFolderProblem::TemporaryFolder,
            dir.filePath(u"plain"_s), ENOTDIR },
        { "temporary folder refused", output, u"/sys"_s, ExportFolderProblem::TemporaryFolder, u"/sys"_s, -1 },
    };
    for (const Case& c : cases) {
        const test::ScopedEnv tmpdir("TMPDIR", QFile::encodeName(c.tmpdir));
        const ExportFolderProblem problem = findUnwritableExportFolder(c.output);
        EXPECT_EQ(problem.kind, c.kind) << c.what;
        EXPECT_EQ(bool(problem), c.kind != ExportFolderProblem::None) << c.what;
        EXPECT_EQ(problem.folder, c.folder) << c.what;
        if (c.error < 0)
            EXPECT_NE(problem.systemError, 0) << c.what;
        else
            EXPECT_EQ(problem.systemError, c.error) << c.what;
    }
    EXPECT_FALSE(QFileInfo::exists(output)) << "the check makes no folder";
    EXPECT_TRUE(everything(temporary).isEmpty());
}
