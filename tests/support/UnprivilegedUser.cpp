/*
 * Finds a folder another user can reach, and runs the current test program again as that user. The
 * run prepares a home, copies the program, starts it through setpriv and collects its output and
 * exit code. Steps that fail before the child has ended return early, with the reason in `output`
 * and the exit code still -1, and record no test failure themselves.
 */
#include "support/UnprivilegedUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace vorlane::test {
namespace {

// Whether another user may pass through every folder from `path` up to the root.
bool othersMayEnter(const QString& path)
{
    QString folder = QDir(path).absolutePath();
    for (;;) {
        struct stat info { };
        // On a folder the execute bit is the right to pass through, and one closed folder blocks
        // all below it: with /home/a at 0700, /home/a/b fails even at 0755.
        if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !(info.st_mode & S_IXOTH))
            return false;
        const QString parent = QFileInfo(folder).path();
        // The root folder is its own parent, which ends the walk.
        if (parent == folder)
            return true;
        folder = parent;
    }
}

} // namespace

QString reachableTemporaryBase()
{
    for (const QString& base :
        { QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"), QStringLiteral("/dev/shm") }) {
        if (QFileInfo(base).isDir() && othersMayEnter(base))
            return base;
    }
    return {};
}

UnprivilegedRun runAsUnprivilegedUser(
    const QString& folder, const QString& gtestFilter, QProcessEnvironment environment)
{
    UnprivilegedRun run;
    const QString home = QDir(folder).filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    // Only root may give a folder away; for any other user the home stays its own.
    if (::geteuid() == 0 && ::chown(QFile::encodeName(home).constData(), kUnprivilegedUser, kUnprivilegedUser) != 0) {
        run.output = "the child's home could not be given to the user";
        return run;
    }
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        run.unavailable = true;
        run.output = "setpriv (util-linux) is missing";
        return run;
    }
    // A copy the user may run, wherever the build folder lies.
    const QString program = QDir(folder).filePath(QStringLiteral("test"));
    // QFile::copy() does not overwrite, so a copy left by an earlier run in this folder has to go
    // first.
    QFile::remove(program);
    // The copy belongs to the user running this, so kUnprivilegedUser needs the rights given to
    // others to read and start it.
    if (!QFile::copy(QCoreApplication::applicationFilePath(), program)
        || !QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther)) {
        run.output = "the test program could not be copied to " + QFile::encodeName(program);
        return run;
    }
    // The child's main() makes its private folders below VORLANE_TEST_HOME; an inherited value
    // would name this process's own run folder.
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("VORLANE_TEST_HOME"), home + QStringLiteral("/test"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.remove(QStringLiteral("VORLANE_LOG_DIR"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(setpriv,
        { QStringLiteral("--reuid=%1").arg(kUnprivilegedUser), QStringLiteral("--regid=%1").arg(kUnprivilegedUser),
            QStringLiteral("--clear-groups"), QStringLiteral("--"), program,
            QStringLiteral("--gtest_filter=") + gtestFilter });
    if (!child.waitForStarted(10000)) {
        run.output = "setpriv did not start: " + child.errorString().toLocal8Bit();
        return run;
    }
    const bool finished = child.waitForFinished(60000);
    // Read before the kill, so a run that timed out still shows how far it came.
    run.output = child.readAll();
    if (!finished) {
        child.kill();
        child.waitForFinished(5000);
        run.output += "\n(ended after a minute)";
        return run;
    }
    run.exitCode = child.exitCode();
    // 126 and 127 are the usual codes for a program that could not be run or was not found, and
    // setpriv starts its own messages with its name.
    run.unavailable = run.exitCode == 126 || run.exitCode == 127 || run.output.contains("setpriv:");
    return run;
}

} // namespace vorlane::test
