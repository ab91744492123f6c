#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#ifdef VORLANE_TEST_GUI
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#ifdef VORLANE_TEST_XVFB
#include "support/PrivateDesktop.h"

#include <cstdio>
#include <cstring>
#endif

#include <cstdlib>
#include <unistd.h>

namespace {

// CTest runs every test case as its own process, many at once. Each process gets
// fresh private HOME/XDG/TMP folders, so no two cases share settings files and no
// state survives from an earlier run.
QString isolateProcessFolders(const char* argv0)
{
    QString base = qEnvironmentVariable("VORLANE_TEST_HOME");
    if (base.isEmpty()) {
        const QString exe = QFile::decodeName(argv0);
        const qsizetype slash = exe.lastIndexOf(QLatin1Char('/'));
        base
            = (slash >= 0 ? exe.left(slash) : QStringLiteral(".")) + QStringLiteral("/test-home/") + exe.mid(slash + 1);
    }
    const QString root = QDir(base).absoluteFilePath(QStringLiteral("run-%1").arg(::getpid()));
    QDir(root).removeRecursively();
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = { { "HOME", "" }, { "XDG_CONFIG_HOME", "/config" }, { "XDG_DATA_HOME", "/data" },
        { "XDG_CACHE_HOME", "/cache" }, { "XDG_STATE_HOME", "/state" }, { "TMPDIR", "/tmp" },
        { "XDG_RUNTIME_DIR", "/runtime" } };
    for (const auto& f : folders) {
        const QString path = root + QString::fromLatin1(f.folder);
        QDir().mkpath(path);
        qputenv(f.variable, QFile::encodeName(path));
    }
    qputenv("VORLANE_TEST_HOME", QFile::encodeName(root));
    QFile::setPermissions(
        root + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return root;
}

QString isolatedRoot;
int testResult = 1;

// Keeps the folders of a failed run for inspection. Registered before any static
// is made, so it runs after their destructors, which may still remove files there.
void removeIsolatedFolders()
{
    if (testResult == 0 && !isolatedRoot.isEmpty())
        QDir(isolatedRoot).removeRecursively();
}

} // namespace

int main(int argc, char** argv)
{
    isolatedRoot = isolateProcessFolders(argv[0]);
    std::atexit(removeIsolatedFolders);
#ifdef VORLANE_TEST_XVFB
    // Tests of real windows run on a screen of their own, started here and
    // stopped when the process ends; listing the tests needs no screen.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    vorlane::test::PrivateDesktop desktop;
    if (!listing && !desktop.start()) {
        std::fprintf(stderr, "private desktop: %s\n", qPrintable(desktop.error()));
        return 1;
    }
#endif
    // Headless, also for the child processes that tests start.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    {
        TestApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        testResult = RUN_ALL_TESTS();
    }
    return testResult;
}
