// Read-only files and folders as a user meets them. Root ignores file modes, so
// under root the cases run in a child of this test as the unprivileged user
// 65534 (setpriv); they skip, saying why, only where that child cannot start.
#include "app/services/workspace/ChartWorkspaceFileService.h"
#include "common/BackupFolder.h"
#include "common/FileWriteErrorText.h"

#include "WorkspaceTestFiles.h"
#include "support/UnprivilegedUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::test;

namespace {

// Tells the two processes apart: Cases skips while it is empty and the launching test skips while
// it is set, so a child never starts a child of its own.
constexpr char kFolderVariable[] = "VORLANE_UNPRIVILEGED_DIR";
constexpr uid_t kUser = kUnprivilegedUser;
const QByteArray kChart = "&title=Song\n&inote_5=1,2,E\n";

// The cases' files: a read-only chart in a folder the user may write, a
// writable chart in a read-only folder, and a chart nobody may read.
void layOut(const QString& root, bool asRoot)
{
    // Without root the files already belong to the user who runs the cases, so there is nothing to
    // hand over.
    const auto own = [asRoot](const QString& path) {
        if (asRoot) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kUser, kUser), 0) << path.toStdString();
        }
    };
    const auto mode = [](const QString& path, QFile::Permissions permissions) {
        ASSERT_TRUE(QFile::setPermissions(path, permissions)) << path.toStdString();
    };
    const QFile::Permissions folder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // Mode 0755 less the owner's write bit is 0555: the folder can be listed and entered, but no
    // entry can be created or replaced in it.
    const QFile::Permissions readOnlyFolder = folder & ~QFile::Permissions(QFile::WriteOwner);
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    mode(root, folder);
    // Under root the root folder stays root's with mode 0755, so the child could not create this
    // folder itself. It is made here and handed over to take the fallback backups.
    QDir().mkpath(root + u"/state"_s);
    own(root + u"/state"_s);
    const QString readOnlyFile = putFile(root, u"read-only-file/maidata.txt"_s, kChart);
    own(QFileInfo(readOnlyFile).path());
    own(readOnlyFile);
    // The mode comes after the write in putFile: a user who is not root could no longer open the
    // 0444 file for writing.
    mode(readOnlyFile, readOnly);
    const QString inReadOnlyFolder = putFile(root, u"read-only-folder/maidata.txt"_s, kChart);
    own(inReadOnlyFolder);
    // The folder is closed only once its chart is inside. It is not handed over: under root the
    // child meets it as "other", without root as its owner, and 0555 denies writing to both.
    mode(QFileInfo(inReadOnlyFolder).path(), readOnlyFolder);
    const QString unreadable = putFile(root, u"unreadable/maidata.txt"_s, kChart);
    // No permission bits at all, so even the owner is refused when this process is not root.
    mode(unreadable, {});
}

// The user's side, in the child (or in this process when it is not root).
void runCases(const QString& root)
{
    // Root passes the mode checks, so every refusal expected below would fail to appear.
    ASSERT_NE(::geteuid(), 0u);
    struct SaveCase {
        const char* name;
        QString chart;
    } saves[] = {
        { "a read-only chart file", root + u"/read-only-file/maidata.txt"_s },
        { "a chart in a read-only folder", root + u"/read-only-folder/maidata.txt"_s },
    };
    for (const SaveCase& c : saves) {
        // Each case gets its own workspace and service, so the second save cannot lean on the
        // state the first one left.
        ChartWorkspace workspace;
        ChartWorkspaceFileService service(workspace);
        ASSERT_TRUE(service.openChart(c.chart, ChartDocumentOrigin::LocalFile, 0).ok) << c.name;
        const WorkspaceSaveResult saved = service.save(-1);
        EXPECT_FALSE(saved.ok) << c.name;
        // The second chart still has its owner's write bit, so the refusal expected there comes
        // from its folder and not from the file.
        EXPECT_EQ(saved.systemError, EACCES) << c.name;
        // Without a translator the text renders as its id, which names the kind.
        EXPECT_EQ(
            fileWriteErrorText(u"maidata.txt"_s, saved.fileError, saved.errorString, saved.systemError).toString(),
            u"file_write.error.access_denied"_s)
            << c.name << ": " << saved.errorString.toStdString();
        // Reads the chart back from disk: a save that failed must not have truncated or partly
        // written it.
        QFile file(c.chart);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), kChart) << c.name << " is untouched";
    }

    ChartWorkspace workspace;
    ChartWorkspaceFileService service(workspace);
    const WorkspaceSaveResult opened
        = service.openChart(root + u"/unreadable/maidata.txt"_s, ChartDocumentOrigin::LocalFile, 0);
    EXPECT_EQ(opened.readFailure, ChartReadFailure::NotReadable);
    EXPECT_EQ(opened.systemError, EACCES);

    // A folder that cannot hold ".vorlane" sends the backups to the user's state folder.
    const crash_recovery::BackupFolder fallback
        = crash_recovery::backupFolderForChart(root + u"/read-only-folder/maidata.txt"_s);
    EXPECT_FALSE(fallback.besideChart);
    EXPECT_TRUE(fallback.path.startsWith(crash_recovery::userStateFolder() + u"/vorlane/backups/"_s))
        << fallback.path.toStdString();
    EXPECT_TRUE(fallback.path.endsWith(u"/maidata.txt"_s)) << fallback.path.toStdString();
    // Here only the chart is read-only. Its folder is writable, so the backups stay beside it,
    // which shows that the folder's mode decides and not the file's.
    EXPECT_TRUE(crash_recovery::backupFolderForChart(root + u"/read-only-file/maidata.txt"_s).besideChart);
}

} // namespace

TEST(UnprivilegedFiles, Cases)
{
    const QString root = qEnvironmentVariable(kFolderVariable);
    if (root.isEmpty())
        GTEST_SKIP() << "runs in the child of UnprivilegedFiles.ReadOnlyFilesAndFoldersAsAUser";
    runCases(root);
}

TEST(UnprivilegedFiles, ReadOnlyFilesAndFoldersAsAUser)
{
    if (qEnvironmentVariableIsSet(kFolderVariable))
        GTEST_SKIP() << "the child runs only the cases";
    const bool asRoot = ::geteuid() == 0;
    // The child must be able to enter every folder on the way to its files, which an ordinary
    // temporary path need not allow to another user.
    const QString base = asRoot ? reachableTemporaryBase() : QDir::tempPath();
    if (base.isEmpty())
        GTEST_SKIP() << "no temporary folder that user " << kUser << " may enter, and root ignores file modes";
    QTemporaryDir dir(base + u"/vorlane-unprivileged-XXXXXX"_s);
    ASSERT_TRUE(dir.isValid()) << base.toStdString();
    const QString root = dir.filePath(u"files"_s);
    QDir().mkpath(root);
    // QTemporaryDir creates its folder for the owner only. Adding read and enter for others, 0705,
    // lets the child pass through to the files below.
    ASSERT_TRUE(QFile::setPermissions(
        dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    layOut(root, asRoot);
    if (!asRoot) {
        // The cases run in this process, so the variable is set here before them. It points the
        // fallback backups at the test's own folder instead of the real user's state folder.
        qputenv("XDG_STATE_HOME", QFile::encodeName(root + u"/state"_s));
        runCases(root);
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kFolderVariable), root);
    environment.insert(u"XDG_STATE_HOME"_s, root + u"/state"_s);
    const UnprivilegedRun child = runAsUnprivilegedUser(dir.path(), u"UnprivilegedFiles.Cases"_s, environment);
    if (child.unavailable)
        GTEST_SKIP() << "the unprivileged child could not start: " << child.output.toStdString();
    const QByteArray& output = child.output;
    // The exit code alone is not enough: a run whose only test was skipped also ends with 0. The
    // count of one passed test proves that Cases really ran in the child.
    EXPECT_EQ(child.exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
