/*
 * Runs the startup probes and checks the lines they leave in the beacon file, then checks the
 * process identity text and its log lines. The probe tests share a fixture that starts early
 * logging first, because the beacon then opens with two header lines that beaconLines() cuts off.
 * The identity tests call the text builders directly or read the runtime debug log, which needs
 * the runtime output switch on. The last test starts the common child program, since there the
 * identity must come from the application's own arguments.
 */
#include "ChildProcess.h"
#include "LogTestSupport.h"

#include "common/ProcessIdentity.h"
#include "common/StartupBeacon.h"
#include "common/StartupDiagnostics.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <dlfcn.h>
#include <unistd.h>

using namespace vorlane::app::entry;
using vorlane::test::fileBytesOrEmpty;
using vorlane::test::LogFolderTest;
using vorlane::test::runCommonChild;
using vorlane::test::splitLines;

namespace {

class StartupDiagnosticsTest : public LogFolderTest {
protected:
    void SetUp() override
    {
        LogFolderTest::SetUp();
        vorlane::logging::initEarlyLogging("2.1.0");
        // The probes look at whether these variables exist, not at their values, so one inherited
        // from the shell would change which lines appear.
        qunsetenv("VORLANE_ENABLE_DIAG_MODULE_LIST");
        qunsetenv("VORLANE_ENABLE_DIAG_D3D11");
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT has ended a test early, so variables set by one
        // test cannot reach the next.
        qunsetenv("VORLANE_ENABLE_DIAG_MODULE_LIST");
        qunsetenv("VORLANE_ENABLE_DIAG_D3D11");
        LogFolderTest::TearDown();
    }
    // Beacon lines after the two header lines.
    QStringList beaconLines() const
    {
        // With two lines or fewer, mid(2) gives an empty list, so callers assert the size before
        // they index.
        return splitLines(fileBytesOrEmpty(vorlane::logging::startupBeaconPath())).mid(2);
    }
};

TEST_F(StartupDiagnosticsTest, DefaultRunSkipsTheOptionalProbes)
{
    runStartupDiagnostics();
    const QStringList lines = beaconLines();
    // Three opening lines and three closing lines are the least that the indexing below needs.
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("phase=diag_begin"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("diag/os uname_status=0 sysname=Linux release=")));
    EXPECT_EQ(lines[2], QStringLiteral("phase=diag_modules"));
    // Counted from the end, so this check does not depend on how many library lines come before.
    const QStringList tail = lines.mid(lines.size() - 3);
    EXPECT_EQ(tail,
        (QStringList { QStringLiteral("phase=diag_modlist_skipped_default_safe"),
            QStringLiteral("phase=diag_d3d11_skipped_default_safe"), QStringLiteral("phase=diag_end") }));
    // What remains between the three opening and three closing lines: a run of 16 lines gives
    // mid(3, 10), one line for each of the ten libraries.
    const QStringList libraries = lines.mid(3, lines.size() - 6);
    EXPECT_EQ(libraries.size(), 10);
    for (const QString& line : libraries)
        EXPECT_TRUE(line.startsWith(QStringLiteral("diag/dll name="))) << line.toStdString();
    // The test itself uses Qt Core, so this library can be expected as loaded, with a version and
    // an absolute path. The other libraries depend on the machine, so only their prefix is
    // checked.
    const QRegularExpression core(
        QStringLiteral("^diag/dll name=libQt6Core\\.so\\.6 loaded=1 version=6\\.\\d+\\.\\d+ path=/.+$"));
    EXPECT_EQ(libraries.filter(core).size(), 1) << libraries.join(QLatin1Char('\n')).toStdString();
}

TEST_F(StartupDiagnosticsTest, OptionalProbesRunWhenTheirVariablesExistEvenEmpty)
{
    // On Linux an empty value still leaves the variable set. The "0" below shows that a value that
    // reads like "off" turns its probe on too.
    qputenv("VORLANE_ENABLE_DIAG_MODULE_LIST", "");
    qputenv("VORLANE_ENABLE_DIAG_D3D11", "0");
    runStartupDiagnostics();
    const QStringList lines = beaconLines();
    // indexOf() compares whole lines, so the "skipped" phase line, which starts with the same
    // text, does not match and gives -1.
    const qsizetype modlist = lines.indexOf(QStringLiteral("phase=diag_modlist"));
    ASSERT_GE(modlist, 0);
    const QRegularExpression count(QStringLiteral("^diag/modlist count=(\\d+)$"));
    // value() returns an empty string past the end of the list, so a missing count line fails the
    // match below and is not read out of range.
    const QRegularExpressionMatch match = count.match(lines.value(modlist + 1));
    ASSERT_TRUE(match.hasMatch()) << lines.value(modlist + 1).toStdString();
    const int modules = match.captured(1).toInt();
    EXPECT_GT(modules, 3);
    const QRegularExpression mod(
        QStringLiteral("^diag/mod base=0x[0-9a-f]{16} end=0x[0-9a-f]{16} size=0x[0-9a-f]+ name=.*$"));
    const QStringList moduleLines = lines.filter(QRegularExpression(QStringLiteral("^diag/mod ")));
    // The count line gives the full number, while the listing stops at 512: 40 modules give 40
    // lines, 600 would give 512.
    EXPECT_EQ(moduleLines.size(), std::min(modules, 512));
    for (const QString& line : moduleLines)
        EXPECT_TRUE(mod.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(moduleLines.first().endsWith(QStringLiteral(" name=") + QCoreApplication::applicationFilePath()))
        << "the main program is listed by its path";
    const qsizetype d3d = lines.indexOf(QStringLiteral("phase=diag_d3d11"));
    ASSERT_GE(d3d, 0);
    EXPECT_EQ(lines.value(d3d + 1), QStringLiteral("diag/d3d11 status=d3d11_dll_missing"));
}

TEST_F(StartupDiagnosticsTest, LibraryProbeLoadsAndUnloadsOrNamesTheError)
{
    // A system library this process has not loaded yet.
    QString candidate;
    // RTLD_NOLOAD makes dlopen() return a handle only for a library that is already loaded, so the
    // search does not load a candidate itself. The file check then makes sure there is something
    // to load: if libresolv.so.2 is already in use, the loop moves on to libutil.so.1.
    for (const char* name : { "libresolv.so.2", "libutil.so.1", "libanl.so.1", "libnss_dns.so.2" }) {
        if (!::dlopen(name, RTLD_LAZY | RTLD_NOLOAD)
            && QFileInfo::exists(QStringLiteral("/lib/x86_64-linux-gnu/") + QLatin1String(name))) {
            candidate = QString::fromLatin1(name);
            break;
        }
    }
    // The missing library goes first, so its line is lines[0] whether or not a candidate was
    // found.
    logDllVersion("libvorlane-nowhere.so.9");
    if (!candidate.isEmpty())
        logDllVersion(candidate.toLatin1().constData());
    const QStringList lines = beaconLines();
    ASSERT_GE(lines.size(), 1);
    // The match ends at the opening quote, because the error text after it comes from the system's
    // loader.
    EXPECT_TRUE(
        lines[0].startsWith(QStringLiteral("diag/dll name=libvorlane-nowhere.so.9 loaded=0 probe_loaded=0 err=\"")))
        << lines[0].toStdString();
    // GTEST_SKIP() returns from the test, so it stands after the checks on the missing library,
    // which need no candidate.
    if (candidate.isEmpty())
        GTEST_SKIP() << "every candidate library is already loaded";
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("diag/dll name=%1 loaded=0 probe_loaded=1 path=").arg(candidate)));
    EXPECT_EQ(::dlopen(candidate.toLatin1().constData(), RTLD_LAZY | RTLD_NOLOAD), nullptr) << "unloaded again";
}

// The int pointed to is volatile, so the compiler does not drop the writes through this pointer as
// unused.
volatile int* g_nowhere = nullptr;

TEST_F(StartupDiagnosticsTest, FaultingProbeLeavesItsFaultLineAndTheSequenceGoesOn)
{
    EXPECT_FALSE(runGuardedProbe([] { *g_nowhere = 1; }, "diag/os seh_in_probe=1"));
    // A probe that completes returns true and its fault line is not written, which is why
    // "diag/unused" is absent from the list compared below.
    EXPECT_TRUE(
        runGuardedProbe([] { vorlane::logging::appendStartupBeaconLine("diag/ok"); }, "diag/unused seh_in_probe=1"));
    // A second fault shows that the guard works again after the first. Were SIGSEGV still blocked
    // from then, this write would end the process.
    EXPECT_FALSE(runGuardedProbe([] { *g_nowhere = 2; }, "diag/modules seh_in_probe=1"));
    EXPECT_EQ(beaconLines(),
        (QStringList { QStringLiteral("diag/os seh_in_probe=1"), QStringLiteral("diag/ok"),
            QStringLiteral("diag/modules seh_in_probe=1") }));
}

TEST(ProcessIdentityText, RolesVersionLineAndQuotedArguments)
{
    struct RoleCase {
        QStringList arguments;
        const char* role;
    };
    // The worker flag wins when both export flags are present. Flags match as whole arguments and
    // by case, so "--Export-Video" and "--export-video=1" both leave the role at "gui".
    const RoleCase roles[] = {
        { { QStringLiteral("vorlane") }, "gui" },
        { { QStringLiteral("vorlane"), QStringLiteral("--export-video") }, "cli_export" },
        { { QStringLiteral("vorlane"), QStringLiteral("--export-video"), QStringLiteral("--export-video-worker") },
            "export_worker" },
        { { QStringLiteral("vorlane"), QStringLiteral("--Export-Video") }, "gui" },
        { { QStringLiteral("vorlane"), QStringLiteral("--export-video=1") }, "gui" },
    };
    for (const RoleCase& c : roles)
        EXPECT_EQ(processRoleFromArguments(c.arguments), QString::fromLatin1(c.role)) << c.role;

    // Blanks around the version are trimmed. In the next call a blank revision and a null dirty
    // flag both become "unknown", so each key keeps a value.
    EXPECT_EQ(buildVersionLine(QStringLiteral(" 2.1.0 "), QStringLiteral("0123456789ab"), QStringLiteral("1")),
        QStringLiteral("version=2.1.0 git_revision=0123456789ab git_dirty=1"));
    EXPECT_EQ(buildVersionLine(QStringLiteral("2.1.0"), QStringLiteral("  "), QString()),
        QStringLiteral("version=2.1.0 git_revision=unknown git_dirty=unknown"));
    // The first argument, the program name, is left out, and each other one gets its own quotes,
    // so a path with a space still reads as one argument.
    EXPECT_EQ(
        quotedArgumentsText({ QStringLiteral("vorlane"), QStringLiteral("--debug"), QStringLiteral("/a b/c.txt") }),
        QStringLiteral("\"--debug\" \"/a b/c.txt\""));
    EXPECT_EQ(quotedArgumentsText({ QStringLiteral("vorlane") }), QString());
    // The revision depends on the build, so either twelve lowercase hex digits or an empty string
    // passes.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9a-f]{12})?$")).match(buildRevision()).hasMatch());
}

using ProcessIdentityTest = LogFolderTest;

TEST_F(ProcessIdentityTest, IdentityAndGpuHintLines)
{
    vorlane::logging::LogSwitches::runtimeDebugOutput = true;
    logProcessIdentityLine({ QStringLiteral("vorlane"), QStringLiteral("--debug"), QStringLiteral("/a b/c.txt") },
        QStringLiteral("gui"), QStringLiteral("boot"));
    logGpuHintExports(QStringLiteral("boot"));
    const QStringList lines = readLogLines(QStringLiteral("vorlane_runtime_debug.log"));
    ASSERT_EQ(lines.size(), 2);
    const QString exe = QCoreApplication::applicationFilePath();
    // The paths are escaped because a dot or plus in them would act as a pattern. They go in
    // through a single arg() call, which fills %3 to %5 at once, so a percent sign and digit
    // inside one path is not taken for a marker.
    const QRegularExpression identity(
        QStringLiteral(
            "\\[runtime/startup/process_identity\\] version=2\\.1\\.0 git_revision=\\S+ git_dirty=\\S+ phase=boot "
            "role=gui pid=%1 ppid=%2 parent_process=\\S+ launched_by_launcher=0 packaged_app_dir=0 "
            "package_root=\\(n/a\\) exe_dir=%3 exe=%4 cwd=%5 argv=\\[\"--debug\" \"/a b/c\\.txt\"\\]$")
            .arg(::getpid())
            .arg(::getppid())
            .arg(QRegularExpression::escape(QFileInfo(exe).absolutePath()), QRegularExpression::escape(exe),
                QRegularExpression::escape(QDir::currentPath())));
    EXPECT_TRUE(identity.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(
        lines[1].endsWith(QStringLiteral("[runtime/startup/gpu_hint] phase=boot nvidia_optimus=0x1 amd_powerxpress=1 "
                                         "exported=1 note=process_level_preference_not_precise_binding")));
}

// A process logs its identity from the application's own arguments, with
// the role they give: the identity, the GPU hint and the GPU policy lines in
// this order, and nothing while runtime output is off.
TEST_F(ProcessIdentityTest, TheIdentityLinesComeFromTheApplicationsArgumentsOnlyWithRuntimeOutput)
{
    // "identity" is both the mode that the child's main() selects on and the first argument it
    // logs, since only the program name is dropped.
    const QStringList arguments { QStringLiteral("identity"), QStringLiteral("--export-video-worker"),
        QStringLiteral("--gpu-policy=software"), QStringLiteral("/a b/c.txt") };
    for (const bool on : { true, false }) {
        SCOPED_TRACE(on ? "runtime output on" : "runtime output off");
        // Each run gets its own folder, so the "off" run cannot find lines written by the "on"
        // run.
        const QString logs = logPath(on ? QStringLiteral("on") : QStringLiteral("off"));
        QProcessEnvironment env;
        env.insert(QStringLiteral("VORLANE_LOG_DIR"), logs);
        // The child tests only whether this variable exists, so the "off" run must leave it out;
        // setting it to "0" would turn output on.
        if (on)
            env.insert(QStringLiteral("VORLANE_TEST_RUNTIME_OUTPUT"), QStringLiteral("1"));
        const auto run = runCommonChild(arguments, env);
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.exitCode, 0) << run.errors.constData();
        // The child calls shutdownAsyncLog() before it returns, so the log is read only after the
        // run has finished.
        const QStringList lines = splitLines(fileBytesOrEmpty(logs + QStringLiteral("/vorlane_runtime_debug.log")));
        if (!on) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("[runtime/startup/process_identity] version=2.1.0 ")));
        EXPECT_TRUE(lines[0].contains(QStringLiteral(" phase=boot role=export_worker pid=")));
        EXPECT_TRUE(lines[0].endsWith(
            QStringLiteral(" argv=[\"identity\" \"--export-video-worker\" \"--gpu-policy=software\" \"/a b/c.txt\"]")))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[1].endsWith(QStringLiteral("[runtime/startup/gpu_hint] phase=boot nvidia_optimus=0x1 "
                                                     "amd_powerxpress=1 exported=1 "
                                                     "note=process_level_preference_not_precise_binding")))
            << lines[1].toStdString();
        EXPECT_TRUE(lines[2].contains(
            QStringLiteral("[runtime/startup/gpu_policy] process_role=export_worker requested_policy=software ")))
            << lines[2].toStdString();
    }
}

} // namespace
