#include "export/video_export/ExportTempDirs.h"

#include "ExportTestLogs.h"
#include "support/QStringPrinting.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

namespace {

// A helper process holding its own root in the given temporary folder.
class RootHolder {
public:
    explicit RootHolder(const QString& tempFolder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TMPDIR"_s, tempFolder);
        m_process.setProcessEnvironment(env);
        m_process.start(QString::fromUtf8(VORLANE_EXPORT_ROOT_HELPER), { u"hold"_s });
        m_root = read(u"root="_s);
        m_ready = read(u"ready="_s) == u"1"_s;
    }
    ~RootHolder()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    QString root() const { return m_root; }
    bool ready() const { return m_ready; }
    bool ensureAgain()
    {
        m_process.write("ensure\n");
        return read(u"ensure="_s) == u"1"_s;
    }
    // Ends it normally, so its exit removes its root.
    int finish()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(10000);
        return m_process.exitCode();
    }
    // What it wrote to its error output, once it has ended.
    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
    void killHard()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(5000);
    }

private:
    QString read(const QString& key)
    {
        while (m_process.canReadLine() || m_process.waitForReadyRead(10000)) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
                if (line.startsWith(key))
                    return line.mid(key.size());
            }
        }
        ADD_FAILURE() << "no " << key.toStdString() << " from the helper";
        return {};
    }

    QProcess m_process;
    QString m_root;
    bool m_ready = false;
};

class ExportTempDirsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        m_tempPath = QDir(m_temp.path()).canonicalPath();
    }

    QString rootNamed(qint64 pid) const { return QDir(m_tempPath).filePath(exportProcessRootName(pid)); }
    static bool exists(const QString& path)
    {
        struct stat info { };
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
    }

    QTemporaryDir m_temp;
    QString m_tempPath;
};

} // namespace

TEST_F(ExportTempDirsTest, LiveRootsSurviveAndDeadOnesAreSwept)
{
    RootHolder first(m_tempPath);
    ASSERT_TRUE(first.ready());
    EXPECT_TRUE(first.root().startsWith(m_tempPath + u"/vorlane-video-export-"_s)) << first.root().toStdString();
    EXPECT_TRUE(QFileInfo(first.root()).isDir());
    EXPECT_TRUE(QFileInfo::exists(first.root() + u"/.lock"_s)) << "the lock lies inside the root";
    EXPECT_FALSE(exists(first.root() + u".lock"_s));
    EXPECT_EQ(QFileInfo(first.root()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    test::writeFileBytes(first.root() + u"/work.wav"_s, "audio");

    // A second live process keeps its own root and leaves the first alone.
    RootHolder second(m_tempPath);
    ASSERT_TRUE(second.ready());
    EXPECT_NE(second.root(), first.root());
    EXPECT_TRUE(QFileInfo::exists(first.root() + u"/work.wav"_s));

    // A killed process leaves its root and lock; an orphan root has no lock at all.
    first.killHard();
    EXPECT_TRUE(exists(first.root()));
    EXPECT_TRUE(exists(first.root() + u"/.lock"_s));
    const QString orphan = rootNamed(999999999);
    test::writeFileBytes(orphan + u"/left.tmp"_s, "x");
    // Things that are not our roots stay: a look-alike link to a folder of the
    // user, and a file with a root's name.
    QTemporaryDir outside;
    test::writeFileBytes(outside.filePath(u"keep.txt"_s), "keep");
    const QString link = rootNamed(999999998);
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(), QFile::encodeName(link).constData()), 0);
    const QString plainFile = rootNamed(999999997);
    test::writeFileBytes(plainFile, "file");
    // A live process's root before it has taken its lock.
    const QString starting = rootNamed(QCoreApplication::applicationPid()) + u"Ab3dE9"_s;
    ASSERT_TRUE(QDir().mkpath(starting));

    RootHolder third(m_tempPath);
    ASSERT_TRUE(third.ready());
    EXPECT_FALSE(exists(first.root()));
    EXPECT_FALSE(exists(orphan));
    EXPECT_TRUE(exists(second.root())) << "a live root survives";
    EXPECT_TRUE(exists(link));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(u"keep.txt"_s)));
    EXPECT_TRUE(exists(plainFile));
    EXPECT_TRUE(exists(starting)) << "a root whose process runs survives without its lock";

    // A second call on a ready registry sweeps nothing.
    const QString late = rootNamed(999999996);
    test::writeFileBytes(late + u"/left.tmp"_s, "x");
    EXPECT_TRUE(third.ensureAgain());
    EXPECT_TRUE(exists(late));

    // A normal exit removes the process's own root and lock.
    const QString thirdRoot = third.root();
    EXPECT_EQ(third.finish(), 0);
    EXPECT_FALSE(exists(thirdRoot));
    // Removing a root lets its lock go before the folder, so Qt never finds the
    // lock's file gone and says so on the error output.
    EXPECT_FALSE(third.errors().contains(u"lock file"_s)) << third.errors().toStdString();
}

TEST_F(ExportTempDirsTest, QuittingDuringARunRemovesItsFolder)
{
    QTemporaryDir logs;
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TMPDIR"_s, m_tempPath);
    env.insert(u"VORLANE_LOG_DIR"_s, logs.path());
    helper.setProcessEnvironment(env);
    helper.start(QString::fromUtf8(VORLANE_EXPORT_ROOT_HELPER), { u"quit"_s });
    ASSERT_TRUE(helper.waitForFinished(20000));
    const QString errors = QString::fromLocal8Bit(helper.readAllStandardError());
    EXPECT_EQ(helper.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains(u"lock file"_s)) << errors.toStdString();
    EXPECT_TRUE(helper.readAllStandardOutput().contains("run_dir_exists=0"));
    const QByteArray runtimeLog = test::readFileBytes(logs.filePath(u"vorlane_runtime_debug.log"_s));
    const QList<QByteArray> lines = runtimeLog.split('\n');
    int steps = 0;
    for (const QByteArray& line : lines) {
        if (!line.contains("[runtime/close_timing/export_temp_dirs]"))
            continue;
        ++steps;
        EXPECT_TRUE(line.contains("INFO "));
        EXPECT_TRUE(line.contains("step=cleanup_active_dirs elapsed_ms="));
        EXPECT_TRUE(line.endsWith(" path_count=1")) << line.constData();
    }
    EXPECT_EQ(steps, 1) << "one quit connection, whatever the number of calls";
    // Its exit removed the root too.
    EXPECT_TRUE(QDir(m_tempPath).entryList({ u"vorlane-video-export-*"_s }, QDir::AllEntries | QDir::System).isEmpty());
}

// Nothing another user could put at a name an export might take stops it: the
// root gets a random name, closed to everyone else, with its lock inside. A
// temporary folder that takes no root is named with the reason, and the next
// call tries again.
TEST_F(ExportTempDirsTest, PlantedNamesCannotBlockTheRootAndAFailureNamesTheFolder)
{
    ExportTempDirRegistry& registry = exportTempDirRegistry();
    ASSERT_FALSE(registry.rootReady) << "this case needs a fresh process";
    // The process's own root stays until its exit, so it lives in the test
    // process's private temporary folder rather than one of this case.
    const QString tempFolder = QDir::cleanPath(QDir::tempPath());
    const QString guessed = QDir(tempFolder).filePath(exportProcessRootName(QCoreApplication::applicationPid()));

    {
        // TMPDIR naming a missing folder: QDir::tempPath() answers "".
        test::ScopedEnv missing("TMPDIR", QFile::encodeName(tempFolder + u"/missing"_s));
        QString problem;
        EXPECT_FALSE(ensureExportProcessRoot(registry, &problem));
        EXPECT_EQ(problem, tempFolder + u"/missing: no such folder"_s);
        EXPECT_EQ(exportTempTemplate(u"gif"_s), QString());
        EXPECT_FALSE(registry.rootReady);
    }
    {
        // A folder no one may make folders in, not even root.
        const QString locked = u"/sys/kernel"_s;
        QByteArray probe = QFile::encodeName(locked + u"/probe-XXXXXX"_s);
        if (::mkdtemp(probe.data())) {
            ::rmdir(probe.constData());
        } else {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            test::ScopedEnv refusing("TMPDIR", QFile::encodeName(locked));
            QString problem;
            EXPECT_FALSE(ensureExportProcessRoot(registry, &problem));
            EXPECT_EQ(problem, locked + u": "_s + reason);
            EXPECT_FALSE(registry.rootReady);
        }
    }

    // What another user could plant at the names a guess gives: a link to a
    // folder of ours, a folder of theirs (only root can give one away), a file,
    // and lock files beside and inside them.
    QTemporaryDir outside;
    test::writeFileBytes(outside.filePath(u"keep.txt"_s), "keep");
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(), QFile::encodeName(guessed).constData()), 0);
    const QString theirs = guessed + u"AAAAAA"_s;
    test::writeFileBytes(theirs + u"/.lock"_s, "1\nother\nhost\n");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    }
    test::writeFileBytes(guessed + u"BBBBBB"_s, "file");
    test::writeFileBytes(guessed + u".lock"_s, "1\nother\nhost\n");

    ASSERT_TRUE(ensureExportProcessRoot(registry));
    EXPECT_TRUE(registry.rootReady);
    const QString ownRoot = registry.rootPath;
    EXPECT_TRUE(QRegularExpression(u"^"_s + QRegularExpression::escape(guessed) + u"[A-Za-z0-9]{6}$"_s)
                    .match(ownRoot)
                    .hasMatch())
        << ownRoot.toStdString();
    struct stat info { };
    ASSERT_EQ(::lstat(QFile::encodeName(ownRoot).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo::exists(ownRoot + u"/.lock"_s));
    EXPECT_EQ(exportTempTemplate(u"gif"_s), ownRoot + u"/gif-XXXXXX"_s);
    // The planted things are left as they were.
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(u"keep.txt"_s)));
    EXPECT_TRUE(QFileInfo::exists(theirs + u"/.lock"_s));
    EXPECT_TRUE(QFileInfo::exists(guessed + u"BBBBBB"_s));
    ::unlink(QFile::encodeName(guessed).constData());
    QDir(theirs).removeRecursively();
    QFile::remove(guessed + u"BBBBBB"_s);
    QFile::remove(guessed + u".lock"_s);

    // Registered folders are kept by clean path.
    registerActiveExportDir(registry, ownRoot + u"/task-abc/"_s);
    registerActiveExportDir(registry, ownRoot + u"/./task-abc"_s);
    registerActiveExportDir(registry, QString());
    EXPECT_EQ(registry.activeDirs, QSet<QString> { ownRoot + u"/task-abc"_s });
    {
        ActiveExportDirGuard guard(ownRoot + u"/gif-xyz/"_s);
        EXPECT_TRUE(registry.activeDirs.contains(ownRoot + u"/gif-xyz"_s));
    }
    EXPECT_FALSE(registry.activeDirs.contains(ownRoot + u"/gif-xyz"_s));
    unregisterActiveExportDir(registry, ownRoot + u"//task-abc"_s);
    EXPECT_TRUE(registry.activeDirs.isEmpty());

    // Clean-up removes a registered folder but never follows a registered link.
    test::writeFileBytes(ownRoot + u"/task-run/part.wav"_s, "x");
    const QString linkRun = ownRoot + u"/task-link"_s;
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(), QFile::encodeName(linkRun).constData()), 0);
    registerActiveExportDir(registry, ownRoot + u"/task-run"_s);
    registerActiveExportDir(registry, linkRun);
    cleanupActiveExportDirs(registry);
    EXPECT_FALSE(exists(ownRoot + u"/task-run"_s));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(u"keep.txt"_s)));
    EXPECT_TRUE(registry.activeDirs.isEmpty());

    // What the exit does (the helper cases show it).
    removeExportProcessFolders(registry);
    EXPECT_FALSE(registry.rootReady);
    EXPECT_FALSE(exists(ownRoot));
}
