// Runs the vorlane executable as a user would and checks what they see: exit
// codes, standard error and the graphics choice file beside the executable.
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The defaults are what a caller sees after a timeout: exit code -1, not crashed and no output.
// Since -1 is no expected code, checks on the exit code fail as well.
struct RunResult {
    int exitCode = -1;
    bool crashed = false;
    QString standardError;
    QString standardOutput;
};

// A private copy of the executable, so that its ".vorlane_graphics.json" is
// its own and tests can run side by side. Its own "qt.conf" hides Qt's QML
// modules from it, as on a broken installation: an editor start then ends
// right after the start-up decisions, with the start failure, instead of
// opening its window. (Tests of the real window run under a private X screen.)
class VorlaneInstall {
public:
    // Failures are recorded without stopping, because a constructor cannot use the fatal gtest
    // assertions, which return from the function.
    VorlaneInstall()
    {
        program_ = dir_.filePath(QStringLiteral("vorlane"));
        if (!QFile::copy(QString::fromUtf8(VORLANE_EXECUTABLE), program_))
            ADD_FAILURE() << "cannot copy the executable";
        // Adds the owner's execute bit to whatever permissions the copy has, so that the copy can
        // be started.
        QFile::setPermissions(program_, QFile::permissions(program_) | QFileDevice::ExeOwner);
        // Qt reads qt.conf from the folder of the executable. Prefix and plug-ins point at the Qt
        // this test runs with, so platform plug-ins such as offscreen still load; only the QML
        // import path leads to a folder that is not created here.
        vorlane::test::writeFileBytes(dir_.filePath(QStringLiteral("qt.conf")),
            QStringLiteral("[Paths]\nPrefix=%1\nPlugins=%2\nQmlImports=%3\n")
                .arg(QLibraryInfo::path(QLibraryInfo::PrefixPath), QLibraryInfo::path(QLibraryInfo::PluginsPath),
                    dir_.filePath(QStringLiteral("no-qml-modules")))
                .toUtf8());
    }

    QString program() const { return program_; }
    QString graphicsFile() const { return dir_.filePath(QStringLiteral(".vorlane_graphics.json")); }
    QString directory() const { return dir_.path(); }
    QString logDirectory() const { return dir_.filePath(QStringLiteral("logs")); }

    // A log folder that does not exist yields an empty list, the same as one without beacons.
    // Tests that expect no beacon therefore check the folder separately.
    QStringList beaconFiles() const
    {
        return QDir(logDirectory()).entryList({ QStringLiteral("vorlane_startup_beacon_*.txt") }, QDir::Files);
    }

    // The start-up beacon of the one run made with this install.
    QStringList beaconLines() const
    {
        const QStringList files = beaconFiles();
        // With several runs in one install it would be unclear which beacon belongs to which run,
        // so tests that read the beacon use a new install per run. The empty list returned here is
        // why callers check the size or search the list before indexing.
        if (files.size() != 1) {
            ADD_FAILURE() << "expected one beacon file, found " << files.size();
            return {};
        }
        return QString::fromUtf8(vorlane::test::readFileBytes(QDir(logDirectory()).filePath(files.at(0))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A clean environment with a private log folder; the offscreen platform
    // unless `platform` says otherwise. The start-up beacon is kept, for the
    // tests that read it after the run.
    QProcessEnvironment environment(std::optional<QString> platform = QStringLiteral("offscreen")) const
    {
        // Starts from the test's own environment so that things like PATH remain, then drops the
        // variables that could steer the program or Qt. Callers add their own VORLANE_ variables
        // to the result, after this clearing.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The keys come as a separate list, so removing entries from env during the loop does not
        // disturb the iteration.
        for (const QString& key : env.keys()) {
            if (key.startsWith(QLatin1String("VORLANE_")) || key.startsWith(QLatin1String("QT_")))
                env.remove(key);
        }
        env.insert(QStringLiteral("VORLANE_LOG_DIR"), logDirectory());
        env.insert(QStringLiteral("VORLANE_KEEP_STARTUP_BEACON"), QStringLiteral("1"));
        // Keeps runtime files of the program inside the temporary folder, away from those of the
        // user's session.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        // With nullopt the platform stays unset, as QT_ variables were removed above, and the
        // program has to cope with whatever DISPLAY and WAYLAND_DISPLAY say.
        if (platform)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), *platform);
        return env;
    }

    RunResult run(const QStringList& arguments) const { return run(arguments, environment()); }

    // Starts the private copy, waits for its end and collects exit state and output. The working
    // directory is the install folder, so a relative argument such as "song/maidata.txt" is looked
    // up there.
    RunResult run(const QStringList& arguments, const QProcessEnvironment& env) const
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir_.path());
        process.start(program_, arguments);
        // Gives the program end of file on standard input. Without it the export worker, which
        // reads its command to the end of the input, would wait until the timeout.
        process.closeWriteChannel();
        RunResult result;
        // Also false when the program could not be started, so that case is reported with the same
        // message. The limit is 60 seconds per run.
        if (!process.waitForFinished(60000)) {
            process.kill();
            // Reaps the killed process before QProcess is destroyed, which would otherwise
            // complain about a process still running.
            process.waitForFinished();
            ADD_FAILURE() << "vorlane did not finish";
            return result;
        }
        // Kept apart from the exit code because QProcess gives a meaningful code only for a normal
        // exit; tests check crashed first.
        result.crashed = process.exitStatus() != QProcess::NormalExit;
        result.exitCode = process.exitCode();
        result.standardError = QString::fromLocal8Bit(process.readAllStandardError());
        result.standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
        return result;
    }

private:
    // Removes the folder with the copy, the logs and the graphics file when the install goes out
    // of scope. It also makes the class non-copyable, so tests hold one install as a local
    // variable.
    QTemporaryDir dir_;
    QString program_;
};

// The command-line export given no chart.
const QString kExportWithoutChart = QStringLiteral("CLI argument error: --chart is required in --export-video mode");
// A worker given nothing on its standard input.
const QString kWorkerWithoutCommand = QStringLiteral("Worker error: export worker received empty command payload");
// The English wording. FailureTextFollowsTheUiLanguage holds the Japanese and Chinese lines for
// the same failure.
const QString kEditorFailed = QStringLiteral("Failed to start QML UI (v2).");

// The folder "nu\xFF" in `parent`, made by its bytes as no Qt call can name
// it, with a chart; beside it its twin "nu\uFFFD", the folder those bytes name
// once decoded, with a chart of its own.
void makeRawAndTwinFolders(const QString& parent, QByteArray* raw, QString* twin)
{
    *raw = QFile::encodeName(parent) + "/nu\xFF";
    *twin = parent + QStringLiteral("/nu\uFFFD");
    // The assertions here leave only this helper, which is why it returns void, hands its results
    // out through pointers and is called inside ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(::mkdir(raw->constData(), 0700), 0);
    const int fd = ::open((*raw + "/maidata.txt").constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    // Eleven is the byte length of "&title=Raw\n" without the terminating zero; a short write
    // fails the setup.
    ASSERT_EQ(::write(fd, "&title=Raw\n", 11), 11);
    ::close(fd);
    // The two titles differ, so a chart read or rewritten by way of the wrong folder can be told
    // from the right one.
    vorlane::test::writeFileBytes(*twin + QStringLiteral("/maidata.txt"), "&title=Twin\n");
}

// Repeats the helper of GraphicsBackendChoiceTest.cpp, since both are local to their files. A
// change of the stored layout has to be made in both.
QByteArray storedFile(const char* backend)
{
    return QByteArray("{\r\n    \"backend\": \"") + backend + "\",\r\n    \"schema\": \"vorlane_graphics_v1\"\r\n}\r\n";
}

} // namespace

// Tells the modes apart by the one error line typical of each, as none of these starts can
// succeed. Exit code 2 goes with refused arguments, 1 with a mode that started and then failed.
TEST(VorlaneProcess, ModeOptionsChooseWhatRuns)
{
    struct Case {
        const char* name;
        QStringList arguments;
        // A whole line of standard error, not a part of one.
        QString expected;
        int exitCode = 1;
    };
    // Rows without an exit code take the default of 1. The mixed-case row shows that mode options
    // are matched by exact case, so "--Export-Video" falls through to the editor.
    const Case cases[] = {
        { "editor", {}, kEditorFailed },
        { "editor with a chart", { QStringLiteral("song/maidata.txt") }, kEditorFailed },
        { "command-line export", { QStringLiteral("--export-video") }, kExportWithoutChart, 2 },
        { "export worker", { QStringLiteral("--export-video-worker") }, kWorkerWithoutCommand },
        // The worker's own parser knows no export options.
        { "worker wins over export", { QStringLiteral("--export-video"), QStringLiteral("--export-video-worker") },
            QStringLiteral("Worker error: Unknown option 'export-video'."), 2 },
        { "other letter case is the editor", { QStringLiteral("--Export-Video") }, kEditorFailed },
    };
    // One install serves all rows. Beacons of several runs pile up in it, so beaconLines must not
    // be used in this test.
    const VorlaneInstall install;
    for (const Case& c : cases) {
        const RunResult result = install.run(c.arguments);
        EXPECT_FALSE(result.crashed) << c.name;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << " never reports success";
        const QStringList lines = result.standardError.split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.contains(c.expected)) << c.name << ": " << result.standardError.toStdString();
        // Makes sure that no second mode ran as well. For the row where the worker wins, the
        // expected text is none of the three, so all three must be absent.
        for (const QString& other : { kEditorFailed, kExportWithoutChart, kWorkerWithoutCommand }) {
            if (other != c.expected) {
                EXPECT_FALSE(lines.contains(other)) << c.name;
            }
        }
    }
}

TEST(VorlaneProcess, WindowlessModesRunWithoutADisplay)
{
    const VorlaneInstall install;
    // With nullopt there is no offscreen platform to fall back on, and removing both display
    // variables takes away X11 and Wayland too. The program has to manage windowless on its own.
    QProcessEnvironment env = install.environment(std::nullopt);
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const struct {
        const char* mode;
        QString expected;
        int exitCode;
    } modes[] = {
        { "--export-video", kExportWithoutChart, 2 },
        { "--export-video-worker", kWorkerWithoutCommand, 1 },
    };
    // The same lines and exit codes as in ModeOptionsChooseWhatRuns are expected, so the lack of a
    // display must not change the outcome.
    for (const auto& [mode, expected, exitCode] : modes) {
        const RunResult result = install.run({ QString::fromUtf8(mode) }, env);
        EXPECT_FALSE(result.crashed) << mode << ": " << result.standardError.toStdString();
        EXPECT_EQ(result.exitCode, exitCode) << mode;
        EXPECT_TRUE(result.standardError.split(QLatin1Char('\n')).contains(expected))
            << mode << ": " << result.standardError.toStdString();
    }
}

// "--help" and "--version" answer on standard output and exit 0, without a
// display and without starting the mode: the help of the mode the other
// arguments choose, every option with its description in the interface language.
TEST(VorlaneProcess, HelpAndVersionAnswerWithoutADisplay)
{
    struct Case {
        const char* name;
        QStringList arguments;
        const char* language;
        QStringList lines; // each must be a line of the output, or start one
    };
    // Column positions are part of the expected text: the option column is wider in the export
    // help than in the editor help. The version line is the same under "ja", so it is not
    // translated.
    const QList<Case> cases = {
        { "editor help", { QStringLiteral("--help") }, "en",
            { QStringLiteral("  -h, --help                 Show this help and exit."),
                QStringLiteral("  --rhi <api>                Graphics API of the window for this run: opengl,"),
                QStringLiteral("  --export-video             Export one difficulty of a chart to video without"),
                QStringLiteral("  chart                      Chart file (maidata.txt) to open.") } },
        { "editor help after a chart", { QStringLiteral("song/maidata.txt"), QStringLiteral("-h") }, "en",
            { QStringLiteral("  -v, --version              Show the version and exit.") } },
        { "export help", { QStringLiteral("--export-video"), QStringLiteral("--help") }, "en",
            { QStringLiteral("Exports one difficulty of a chart to an MP4 video without a window."),
                // What it needs without a display, wrapped as a terminal shows it.
                QStringLiteral("It renders with OpenGL on an X display: the one DISPLAY names, else a private"),
                QStringLiteral("Xvfb screen it starts for the run, which needs Xvfb installed (Debian package"),
                QStringLiteral("  --chart, --chart-path <path>   Chart file path or chart directory path."),
                QStringLiteral("  -d, --difficulty <difficulty>  Difficulty short name or id"),
                QStringLiteral("                                 (auto_high_performance|platform_default|software)."),
                QStringLiteral("  --skin-wait-ms <milliseconds>  Max wait milliseconds for async skin loading") } },
        { "worker help", { QStringLiteral("--export-video-worker"), QStringLiteral("--help") }, "en",
            { QStringLiteral("  --export-video-worker      Run background export worker and exit.") } },
        { "export help in Japanese", { QStringLiteral("--export-video"), QStringLiteral("-h") }, "ja",
            { QStringLiteral("  -h, --help                     このヘルプを表示して終了します。"),
                QStringLiteral("  --chart, --chart-path <path>   譜面ファイルのパス、または譜面フォルダーのパス。") } },
        { "editor help in Chinese", { QStringLiteral("--help") }, "zh",
            { QStringLiteral("  chart                      要打开的谱面文件（maidata.txt）。") } },
        { "version", { QStringLiteral("--version") }, "en", { QStringLiteral("Vorlane 2.1.0") } },
        { "export version", { QStringLiteral("--export-video"), QStringLiteral("-v") }, "ja",
            { QStringLiteral("Vorlane 2.1.0") } },
    };
    const VorlaneInstall install;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = install.environment(std::nullopt);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("VORLANE_LANG"), QString::fromUtf8(c.language));
        // The translated help needs a locale that can carry Japanese and Chinese characters; plain
        // C is ASCII only.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        const RunResult result = install.run(c.arguments, env);
        EXPECT_FALSE(result.crashed);
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        // Neither the display check nor the mode's own argument check may speak up:
        // "--export-video --help" without a chart must not ask for one.
        EXPECT_FALSE(result.standardError.contains(QStringLiteral("No display found")));
        EXPECT_FALSE(result.standardError.contains(kExportWithoutChart));
        const QStringList lines = result.standardOutput.split(QLatin1Char('\n'));
        for (const QString& expected : c.lines) {
            // Matching the start of a line is enough, so a description may run on past the quoted
            // part. For the wrapped rows this still fixes where the line begins.
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(expected); }))
                << expected.toStdString() << "\nin:\n" << result.standardOutput.toStdString();
        }
    }
}

// Answering the command line leaves the profile as it was: a fresh one gets
// no settings file, no start-up beacon, no log.
TEST(VorlaneProcess, HelpAndVersionWriteNoFile)
{
    using namespace Qt::StringLiterals;
    const VorlaneInstall install;
    for (const QStringList& arguments : { QStringList { u"--help"_s }, QStringList { u"--version"_s },
             QStringList { u"--export-video"_s, u"--help"_s }, QStringList { u"--export-video-worker"_s, u"-h"_s } }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        // A new profile per row, so that a file found afterwards belongs to this run.
        QTemporaryDir profile;
        ASSERT_TRUE(profile.isValid());
        QProcessEnvironment env = install.environment(std::nullopt);
        // environment() asks for the beacon to be kept. Here the normal behaviour is under test,
        // so the request is taken back.
        env.remove(u"VORLANE_KEEP_STARTUP_BEACON"_s);
        // Gives each variable a folder of its own below the profile, for example HOME becomes
        // "home" and TMPDIR becomes "tmpdir". VORLANE_LOG_DIR replaces the install's log folder,
        // so logs would be found by the search as well.
        for (const char* variable : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                 "TMPDIR", "VORLANE_LOG_DIR" }) {
            const QString folder = profile.filePath(QString::fromLatin1(variable).toLower());
            QDir().mkpath(folder);
            env.insert(QString::fromLatin1(variable), folder);
        }
        const RunResult result = install.run(arguments, env);
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        // Shows that the program really answered; a run that did nothing would also leave no
        // files.
        EXPECT_FALSE(result.standardOutput.isEmpty());
        QStringList written;
        // Hidden files are included because settings often sit in dot files. Folders are not
        // listed, so the ones made above and any the program makes do not count.
        QDirIterator files(profile.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            written.append(files.next());
        EXPECT_TRUE(written.isEmpty()) << written.join(u'\n').toStdString();
    }
}

// The editor needs a display: without one it says so and fails, where Qt's
// platform plug-in would abort the process with a core dump.
TEST(VorlaneProcess, EditorWithoutADisplayExplainsAndFails)
{
    // The platform stays unset here, unlike in most editor tests: with offscreen the start would
    // get past the display check and end with kEditorFailed instead.
    const VorlaneInstall install;
    QProcessEnvironment env = install.environment(std::nullopt);
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const QStringList& arguments : { QStringList {}, QStringList { QStringLiteral("song/maidata.txt") } }) {
        const RunResult result = install.run(arguments, env);
        EXPECT_FALSE(result.crashed) << result.standardError.toStdString();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.standardError.split(QLatin1Char('\n'))
                        .contains(QStringLiteral("No display found: set DISPLAY or run under xvfb-run")))
            << result.standardError.toStdString();
        // The display message must replace the QML failure, not come in addition to it.
        EXPECT_FALSE(result.standardError.contains(kEditorFailed));
    }
}

// A DISPLAY that nobody serves (a server that ended, a display number mistyped)
// is told in the program's own words, where Qt's platform plug-in would abort
// the process; the windowless modes take it for no display.
TEST(VorlaneProcess, ADisplayNobodyServesIsToldByTheEditorAndTakenForNoneByTheWindowlessModes)
{
    const VorlaneInstall install;
    // An empty name would mean that no unserved display was found, and with an empty DISPLAY the
    // test would check the case without a display instead.
    const QString display = vorlane::test::unservedXDisplay();
    ASSERT_FALSE(display.isEmpty());
    // Built at run time because the message quotes the display name in use.
    const QString told = QStringLiteral("The display \"%1\" named by DISPLAY cannot be reached: no X server answers "
                                        "there, or it refused this program. Set DISPLAY to a running display or run "
                                        "under xvfb-run.")
                             .arg(display);
    struct Case {
        const char* name;
        QStringList arguments;
        // Passed on to environment(): nullopt leaves the platform choice open, "xcb" names the X11
        // plug-in explicitly.
        std::optional<QString> platform;
        QString expected; // a line of standard error
        int exitCode;
    };
    const Case cases[] = {
        { "editor", {}, std::nullopt, told, 1 },
        { "editor with a chart", { QStringLiteral("song/maidata.txt") }, std::nullopt, told, 1 },
        { "editor on the X11 platform by name", {}, QStringLiteral("xcb"), told, 1 },
        { "export worker", { QStringLiteral("--export-video-worker") }, std::nullopt, kWorkerWithoutCommand, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = install.environment(c.platform);
        // A reachable Wayland session could otherwise serve the editor, and the unserved X display
        // would not matter.
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("DISPLAY"), display);
        const RunResult result = install.run(c.arguments, env);
        EXPECT_FALSE(result.crashed) << result.standardError.toStdString();
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.standardError.split(QLatin1Char('\n')).contains(c.expected))
            << result.standardError.toStdString();
        // Part of the text Qt prints when no platform plug-in can be initialised. Its absence
        // shows that the program stopped before Qt got that far.
        EXPECT_FALSE(result.standardError.contains(QStringLiteral("Reinstalling the application")));
        EXPECT_FALSE(result.standardError.contains(kEditorFailed));
    }
}

// An editor started on a chart path whose bytes are not UTF-8 text refuses it
// before anything opens: decoded, the path would name the folder beside it
// that holds U+FFFD where those bytes are. That folder, named as itself, is a
// chart like any other (here the start then fails for want of QML modules).
TEST(VorlaneProcess, AChartPathThatIsNotTextIsRefusedBeforeTheEditorStarts)
{
    const VorlaneInstall install;
    QByteArray raw;
    QString twin;
    // An assertion that fails inside the helper returns only from the helper, so this wrapper is
    // needed to stop the test as well.
    ASSERT_NO_FATAL_FAILURE(makeRawAndTwinFolders(install.directory(), &raw, &twin));

    // The shell passes the bytes as they are; a QProcess argument would be text.
    QProcess process;
    process.setProcessEnvironment(install.environment());
    process.setWorkingDirectory(install.directory());
    // Arguments after the script of "sh -c" start at $0, so $0 is the program. The shell's printf
    // turns octal 377 into the single byte 0xFF, and exec replaces the shell, so exit code and
    // standard error are those of the program itself.
    process.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf 'nu\\377/maidata.txt')\""), install.program() });
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // The code for refused arguments, as opposed to 1 for an editor that tried to start.
    EXPECT_EQ(process.exitCode(), 2);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(errors.split(QLatin1Char('\n'))
                    .contains(QStringLiteral("The argument \"nu\\xFF/maidata.txt\" is not UTF-8 text (the bytes shown "
                                             "as \\xNN), so it cannot name a file exactly and would name another one; "
                                             "nothing was opened or written. Rename the file or folder to a UTF-8 "
                                             "name.")))
        << errors.toStdString();
    EXPECT_FALSE(errors.contains(kEditorFailed));
    // Nothing may have been added beside the twin's chart, such as a hidden or temporary file, and
    // the next check shows that the chart itself was not rewritten.
    EXPECT_EQ(QDir(twin).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("maidata.txt") });
    EXPECT_EQ(vorlane::test::readFileBytes(twin + QStringLiteral("/maidata.txt")), "&title=Twin\n");

    // Counter-check: U+FFFD is valid text in a path, so the refusal must depend on the raw bytes
    // and not on that character appearing after decoding.
    const RunResult named = install.run({ twin + QStringLiteral("/maidata.txt") });
    EXPECT_FALSE(named.standardError.contains(QStringLiteral("is not UTF-8 text")))
        << named.standardError.toStdString();
    // Reaching the QML failure means the path was accepted. The raw folder is then removed through
    // POSIX calls with its exact bytes, since Qt cannot name it.
    EXPECT_TRUE(named.standardError.contains(kEditorFailed)) << named.standardError.toStdString();
    ::unlink((raw + "/maidata.txt").constData());
    ::rmdir(raw.constData());
}

// A folder the editor takes from its working folder or its environment is
// refused like an argument when its bytes are not UTF-8 text: decoded, it
// would be the folder beside it that holds U+FFFD where those bytes are, whose
// chart would open and be saved, and whose preferences read and rewritten.
TEST(VorlaneProcess, AWorkingFolderOrAFolderVariableThatIsNotTextIsRefusedBeforeTheEditorStarts)
{
    const VorlaneInstall install;
    QByteArray raw;
    QString twin;
    ASSERT_NO_FATAL_FAILURE(makeRawAndTwinFolders(install.directory(), &raw, &twin));
    // The doubled backslash makes this the four visible characters \xFF, the way the program
    // prints the byte, not the byte itself.
    const QString shownRaw = install.directory() + QStringLiteral("/nu\\xFF");
    // Both places of %1 get the variable's name. The two values are put in by one call to arg, so
    // a percent sign within the folder path is not taken for another placeholder.
    const auto variableText = [&](const char* name) {
        return QStringLiteral("The folder in %1 (\"%2\") is not UTF-8 text (the bytes shown as \\xNN), so it cannot "
                              "name a folder exactly and would name another one; nothing was opened or written. Set "
                              "%1 to a folder with a UTF-8 name.")
            .arg(QLatin1String(name), shownRaw);
    };
    struct Case {
        const char* name;
        QString script; // run by sh in the install's folder, the program as $0 and the raw folder as $raw
        QString expected; // a line of standard error
    };
    const QString workingText = QStringLiteral(
        "The working folder \"%1\" is not UTF-8 text (the bytes shown as \\xNN), so the relative path \"maidata.txt\" "
        "cannot name a file exactly and would name another one; nothing was opened or written. Start in a folder with "
        "a UTF-8 name or give the full path.")
                                    .arg(shownRaw);
    // The only row in which the working folder itself is the raw one. The script changes into it
    // and passes a relative path, which could be resolved only through that folder.
    QList<Case> cases { { "relative chart", QStringLiteral("cd \"$raw\" && exec \"$0\" maidata.txt"), workingText } };
    // The logs go to the temporary folder unless a variable names another:
    // neither may be the twin, nor made there before the refusal.
    for (const char* variable : { "HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
             "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "VORLANE_LOG_DIR" })
        cases.append({ variable,
            QStringLiteral("unset VORLANE_LOG_DIR; export TMPDIR=\"$PWD\"; %1=\"$PWD/$raw\" exec \"$0\"")
                .arg(QLatin1String(variable)),
            variableText(variable) });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shell passes the bytes as they are; QProcess would pass text.
        QProcess process;
        process.setProcessEnvironment(install.environment());
        process.setWorkingDirectory(install.directory());
        // The prefix defines the shell variable raw for every script. It is not exported, so the
        // program does not see it.
        process.start(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"), QStringLiteral("raw=\"$(printf 'nu\\377')\"; ") + c.script, install.program() });
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 2);
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(errors.split(QLatin1Char('\n')).contains(c.expected)) << errors.toStdString();
        EXPECT_FALSE(errors.contains(kEditorFailed));
        // Checked after each row, which also keeps the twin usable for the next one: all rows
        // share the two folders.
        EXPECT_EQ(QDir(twin).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("maidata.txt") });
        EXPECT_EQ(vorlane::test::readFileBytes(twin + QStringLiteral("/maidata.txt")), "&title=Twin\n");
    }

    // From that folder a full path is no reason to refuse.
    QProcess absolute;
    absolute.setProcessEnvironment(install.environment());
    absolute.setWorkingDirectory(install.directory());
    // Here $0 is the program and $1 the full path of the twin's chart, while the shell has moved
    // into the raw folder. A full path does not need the working folder, so the start goes on
    // until the QML modules are missing.
    absolute.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("cd \"$(printf 'nu\\377')\" && exec \"$0\" \"$1\""), install.program(),
            twin + QStringLiteral("/maidata.txt") });
    ASSERT_TRUE(absolute.waitForFinished(60000));
    const QString errors = QString::fromUtf8(absolute.readAllStandardError());
    EXPECT_FALSE(errors.contains(QStringLiteral("is not UTF-8 text"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(kEditorFailed)) << errors.toStdString();
    ::unlink((raw + "/maidata.txt").constData());
    ::rmdir(raw.constData());
}

// A windowless mode whose standard error is a pipe nobody reads any more must
// end with its own exit code, not be killed by the broken pipe.
TEST(VorlaneProcess, WindowlessModesSurviveABrokenPipe)
{
    // Uses fork and exec directly, because the test needs control over the signal setting and the
    // pipe ends that QProcess would manage by itself.
    const VorlaneInstall install;
    // The paths are converted before the fork, so the child has no strings to build before exec.
    const QByteArray program = install.program().toLocal8Bit();
    const QByteArray logDir = QDir(install.directory()).filePath(QStringLiteral("logs")).toLocal8Bit();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // An ignored signal stays ignored across exec. With the default action restored, a program
        // that does nothing about SIGPIPE is killed here, whatever the test runner had set.
        std::signal(SIGPIPE, SIG_DFL);
        // If the child kept its own copy of the read end, the pipe would still have a reader and
        // writing to it would not fail.
        close(fds[0]);
        dup2(fds[1], STDERR_FILENO);
        dup2(fds[1], STDOUT_FILENO);
        // The worker reads its command to the end of its input.
        const int nothing = open("/dev/null", O_RDONLY);
        // Standard input at end of file gives the worker an empty command at once, so it goes on
        // to write its error.
        dup2(nothing, STDIN_FILENO);
        // These calls change the child's copy of the environment only; the test process is
        // unaffected.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("VORLANE_LOG_DIR", logDir.constData(), 1);
        // The cast matters: the end marker of a variable argument list has to be passed as a
        // pointer.
        execl(program.constData(), program.constData(), "--export-video-worker", static_cast<char*>(nullptr));
        // Reached only if exec fails. _exit skips the exit handlers and buffered output inherited
        // from the test process, and 127 cannot be mistaken for the expected code 1.
        _exit(127);
    }
    close(fds[1]);
    // Closing the last read end is what breaks the pipe. Anything the child wrote earlier went to
    // the pipe's buffer and is discarded.
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Has to come before WEXITSTATUS, which is defined only for a process that exited by itself.
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    // The same code as the worker gives for an empty command with a working standard error.
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// Repeats the main file cases of the decision table through the real program. The editor then
// fails for want of QML modules, but the choice has been stored by that time.
TEST(VorlaneProcess, GraphicsChoiceFileBesideTheExecutable)
{
    struct Case {
        const char* name;
        // As in the other test file, nullopt stands for no file, before the run and after it.
        std::optional<QByteArray> before;
        QStringList arguments;
        std::optional<QByteArray> after;
    };
    const QByteArray opengl = storedFile("opengl");
    const Case cases[] = {
        { "rhi=OpenGL stores opengl", std::nullopt, { QStringLiteral("--rhi=OpenGL") }, opengl },
        { "rhi DX11 stores d3d11", std::nullopt,
            { QStringLiteral("--rhi"), QStringLiteral("DX11"), QStringLiteral("c.txt") }, storedFile("d3d11") },
        { "first rhi wins", std::nullopt, { QStringLiteral("--rhi=vulkan"), QStringLiteral("--rhi=opengl") },
            storedFile("vulkan") },
        { "rhi=auto deletes", opengl, { QStringLiteral("--rhi=auto") }, std::nullopt },
        { "unknown rhi deletes", opengl, { QStringLiteral("--rhi=glide") }, std::nullopt },
        { "empty rhi= keeps", opengl, { QStringLiteral("--rhi=") }, opengl },
        { "no rhi keeps", opengl, {}, opengl },
        { "stored auto is deleted", QByteArray("{\"backend\": \"auto\"}"), {}, std::nullopt },
        { "stored number stays", QByteArray("{\"backend\": 1}"), {}, QByteArray("{\"backend\": 1}") },
        { "windowless never touch it", opengl, { QStringLiteral("--export-video"), QStringLiteral("--rhi=vulkan") },
            opengl },
        { "windowless never create it", std::nullopt,
            { QStringLiteral("--export-video-worker"), QStringLiteral("--rhi=gl") }, std::nullopt },
    };
    for (const Case& c : cases) {
        // Each row needs its own install, because the file lies beside the executable and would
        // carry over into the next row.
        const VorlaneInstall install;
        if (c.before)
            vorlane::test::writeFileBytes(install.graphicsFile(), *c.before);
        const RunResult result = install.run(c.arguments);
        // The exit code is left unchecked, since rows run different modes and only the file
        // matters here.
        EXPECT_FALSE(result.crashed) << c.name;
        if (c.after) {
            ASSERT_TRUE(QFile::exists(install.graphicsFile())) << c.name;
            EXPECT_EQ(vorlane::test::readFileBytes(install.graphicsFile()), *c.after) << c.name;
        } else {
            EXPECT_FALSE(QFile::exists(install.graphicsFile())) << c.name;
        }
    }
}

TEST(VorlaneProcess, GraphicsChoiceIsReportedWithItsSource)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> before;
        QStringList arguments;
        // Extra variables for this row, added on top of environment().
        QList<std::pair<QString, QString>> env;
        const char* beaconLine;
    };
    // Where no backend was applied, the beacon shows "(qt_default)" in its place. The forced row
    // also shows that the variable's value may have blanks and capitals: " TRUE " counts as set.
    const Case cases[] = {
        { "platform default", std::nullopt, {}, {},
            "phase=graphics_api_applied backend=(qt_default) source=platform_default" },
        { "command line", std::nullopt, { QStringLiteral("--rhi=vulkan") }, {},
            "phase=graphics_api_applied backend=vulkan source=cli_override" },
        { "command line Direct3D 11 runs OpenGL", std::nullopt, { QStringLiteral("--rhi=dx11") }, {},
            "phase=graphics_api_applied backend=opengl source=cli_override" },
        { "cleared", storedFile("vulkan"), { QStringLiteral("--rhi=none") }, {},
            "phase=graphics_api_applied backend=(qt_default) source=cli_cleared" },
        { "persisted", storedFile("vulkan"), {}, {}, "phase=graphics_api_applied backend=vulkan source=persisted" },
        { "persisted alias is applied", QByteArray("{\"backend\": \"vk\"}"), {}, {},
            "phase=graphics_api_applied backend=vulkan source=persisted" },
        { "software forced", storedFile("vulkan"), { QStringLiteral("--rhi=opengl") },
            { { QStringLiteral("VORLANE_PREVIEW_QSG_FULL_DISABLE"), QStringLiteral(" TRUE ") } },
            "phase=graphics_api_applied backend=software source=qsg_full_disable_forced" },
        { "export default", std::nullopt, { QStringLiteral("--export-video") }, {},
            "phase=graphics_api_applied backend=opengl source=cli_video_export_default_d3d11_qrhi" },
        { "worker with the variable", std::nullopt, { QStringLiteral("--export-video-worker") },
            { { QStringLiteral("VORLANE_EXPORT_RENDER_BACKEND"), QStringLiteral("d3d11_qrhi") } },
            "phase=graphics_api_applied backend=opengl source=cli_video_export_env_d3d11_qrhi" },
        { "worker forced to OpenGL", std::nullopt, { QStringLiteral("--export-video-worker") },
            { { QStringLiteral("VORLANE_EXPORT_RENDER_BACKEND"), QStringLiteral("gl") } },
            "phase=graphics_api_applied backend=opengl source=cli_video_export_force" },
    };
    for (const Case& c : cases) {
        const VorlaneInstall install;
        if (c.before)
            vorlane::test::writeFileBytes(install.graphicsFile(), *c.before);
        QProcessEnvironment env = install.environment();
        // Must follow environment(), which removes all VORLANE_ variables taken over from the
        // test's own environment.
        for (const auto& [name, value] : c.env)
            env.insert(name, value);
        const RunResult result = install.run(c.arguments, env);
        EXPECT_FALSE(result.crashed) << c.name;
        const QStringList beacon = install.beaconLines();
        // Comparing with a list of one line demands that the phase is reported exactly once as
        // well as with the right text.
        EXPECT_EQ(beacon.filter(QStringLiteral("phase=graphics_api_applied")),
            QStringList { QString::fromUtf8(c.beaconLine) })
            << c.name;
        // Converted to std::string so that the text is compared; two const char pointers would
        // compare addresses. This row has both a stored choice and --rhi, and forced software must
        // leave the stored one in place.
        if (std::string(c.name) == "software forced") {
            EXPECT_EQ(vorlane::test::readFileBytes(install.graphicsFile()), storedFile("vulkan"))
                << "file not rewritten";
        }
    }
}

// Start-up steps that exist only on Windows say so in the beacon instead of
// claiming they ran; the steps keep their order.
TEST(VorlaneProcess, BeaconTracesTheStartUpInOrder)
{
    const VorlaneInstall install;
    const RunResult result = install.run({});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardError.split(QLatin1Char('\n'))
                    .contains(QStringLiteral("[QmlUi QML] no root object created for Vorlane.UI/Main")))
        << result.standardError.toStdString();
    const QStringList beacon = install.beaconLines();
    // Stops before the fixed positions 0 and 1 are read. They hold the process line and the log
    // folder and come before the phases.
    ASSERT_GE(beacon.size(), 3);
    EXPECT_TRUE(beacon.at(0).startsWith(QLatin1String("pid="))) << beacon.at(0).toStdString();
    EXPECT_TRUE(beacon.at(0).endsWith(QLatin1String(" version=2.1.0")));
    EXPECT_EQ(beacon.at(1), QStringLiteral("logdir=") + install.logDirectory());

    // Other lines may stand between these, but their relative order must hold. Skipped steps carry
    // a reason, and the last phase is the expected failure without QML modules.
    const QStringList inOrder = {
        QStringLiteral("phase=veh_skipped reason=unsupported_platform"),
        QStringLiteral("phase=pre_mc_op"),
        QStringLiteral("phase=before_crash_recovery_install"),
        QStringLiteral("phase=after_crash_recovery_install"),
        QStringLiteral("phase=dpi_aware_skipped reason=unsupported_platform"),
        QStringLiteral("phase=after_args_parsed"),
        QStringLiteral("phase=debug_mode_set debug=0"),
        QStringLiteral("phase=before_env_var_parse"),
        QStringLiteral("phase=before_startup_timer_init"),
        QStringLiteral("phase=arm64_probe_skipped reason=unsupported_platform"),
        QStringLiteral("phase=before_qapplication_construct"),
        QStringLiteral("phase=after_qapplication_construct"),
        QStringLiteral("phase=graphics_api_applied backend=(qt_default) source=platform_default"),
        QStringLiteral("phase=before_qml_ui_bootstrap_start"),
        QStringLiteral("ui/start_enter"),
        QStringLiteral("ui/before_qml_load"),
        QStringLiteral("ui/after_qml_load"),
        QStringLiteral("phase=qml_ui_bootstrap_failed"),
    };
    qsizetype from = 0;
    for (const QString& expected : inOrder) {
        // Searches for the whole line from the position after the last match. If a phase was found
        // at 5, the next search starts at 6, so an earlier occurrence does not count. A miss
        // returns -1, which is below from.
        const qsizetype at = beacon.indexOf(expected, from);
        EXPECT_GE(at, from) << "missing or out of order: " << expected.toStdString();
        // On a miss the position stays, so the remaining phases are still checked and one gap does
        // not report all that follow.
        if (at >= 0)
            from = at + 1;
    }
    // Phase names that would claim the Windows steps were carried out. The filter looks for the
    // text anywhere in a line, so added details would not hide them.
    for (const char* faked : { "phase=veh_installed", "phase=dpi_aware_set", "phase=before_arm64_probe" })
        EXPECT_TRUE(beacon.filter(QString::fromUtf8(faked)).isEmpty()) << faked;
}

// However a run ends, once it returns it leaves no start-up beacon behind; a
// process that dies keeps its beacon, which is what the beacon is for.
TEST(VorlaneProcess, ARunThatEndsLeavesNoBeaconAndOneThatDiesKeepsIt)
{
    const struct {
        const char* name;
        QStringList arguments;
        // False means no offscreen platform and no display variables, which ends the editor at its
        // display check.
        bool display;
    } runs[] = {
        { "editor that cannot start", {}, true },
        { "editor without a display", {}, false },
        { "export refused", { QStringLiteral("--export-video") }, true },
        { "export option refused",
            { QStringLiteral("--export-video"), QStringLiteral("--chart"), QStringLiteral("song"),
                QStringLiteral("--fps"), QStringLiteral("0") },
            true },
        { "worker without a command", { QStringLiteral("--export-video-worker") }, true },
    };
    for (const auto& r : runs) {
        const VorlaneInstall install;
        QProcessEnvironment env = r.display ? install.environment() : install.environment(std::nullopt);
        // environment() sets this variable so that other tests can read the beacon; with it in
        // place nothing would be removed at the end.
        env.remove(QStringLiteral("VORLANE_KEEP_STARTUP_BEACON"));
        if (!r.display) {
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        }
        const RunResult result = install.run(r.arguments, env);
        EXPECT_FALSE(result.crashed) << r.name;
        // All these runs end in failure, which shows that clean-up does not depend on success.
        EXPECT_NE(result.exitCode, 0) << r.name;
        EXPECT_TRUE(install.beaconFiles().isEmpty())
            << r.name << ": " << install.beaconFiles().join(u' ').toStdString();
        // Without this, the empty beacon list would also be met by a run that ended before it had
        // any log folder.
        EXPECT_TRUE(QDir(install.logDirectory()).exists()) << r.name << ": the run had its log folder";
    }

    // A worker that dies while it waits for its command.
    const VorlaneInstall install;
    QProcessEnvironment env = install.environment();
    env.remove(QStringLiteral("VORLANE_KEEP_STARTUP_BEACON"));
    QProcess worker;
    worker.setProcessEnvironment(env);
    // Unlike run(), this leaves standard input open, so the worker stays waiting for its command
    // and can be hit at a known point.
    worker.start(install.program(), { QStringLiteral("--export-video-worker") });
    ASSERT_TRUE(worker.waitForStarted(10000));
    QByteArray output;
    // The output is collected over several reads, as the word may arrive in pieces. Each wait is
    // limited to 30 seconds and also ends if the worker closes early.
    while (!output.contains("worker_ready") && worker.waitForReadyRead(30000))
        output += worker.readAllStandardOutput();
    // Past this point the worker has announced itself, so the signal below strikes a process that
    // has finished its start-up.
    ASSERT_TRUE(output.contains("worker_ready")) << output.constData();
    ::kill(pid_t(worker.processId()), SIGSEGV);
    ASSERT_TRUE(worker.waitForFinished(30000));
    // The process must still end by a signal: a crash handler that records the crash and then
    // exits normally would hide it from the parent.
    EXPECT_EQ(worker.exitStatus(), QProcess::CrashExit);
    // The beacon is there although nothing asked to keep it, and it holds a crash entry added to
    // the start-up lines.
    const QStringList beacon = install.beaconLines();
    EXPECT_FALSE(beacon.filter(QStringLiteral("crash/")).isEmpty()) << beacon.join(u'\n').toStdString();
}

TEST(VorlaneProcess, CrashHandlerCanBeSkipped)
{
    const VorlaneInstall install;
    QProcessEnvironment env = install.environment();
    // The blanks around "yes" are deliberate: the value has to be recognised after trimming.
    env.insert(QStringLiteral("VORLANE_SKIP_CRASH_HANDLER"), QStringLiteral(" yes "));
    install.run({ QStringLiteral("--export-video") }, env);
    const QStringList beacon = install.beaconLines();
    const qsizetype before = beacon.indexOf(QStringLiteral("phase=before_crash_recovery_install"));
    // indexOf gives -1 when the line is missing. Together with the next assertion this makes
    // before + 1 a valid index.
    ASSERT_GE(before, 0);
    ASSERT_LT(before + 1, beacon.size());
    // The skip has to be the very next line, with nothing recorded between the decision and its
    // outcome.
    EXPECT_EQ(beacon.at(before + 1), QStringLiteral("phase=crash_recovery_skipped"));
    EXPECT_FALSE(beacon.contains(QStringLiteral("phase=after_crash_recovery_install")));
}

TEST(VorlaneProcess, DebugRunLogsTheSubstitutedBackend)
{
    const VorlaneInstall install;
    const QString runtimeLog = QDir(install.directory()).filePath(QStringLiteral("runtime.log"));
    QProcessEnvironment env = install.environment();
    // Sends the runtime log to a file of its own in the install's folder, so that the test knows
    // where to read it.
    env.insert(QStringLiteral("VORLANE_RUNTIME_LOG_PATH"), runtimeLog);
    install.run({ QStringLiteral("--debug"), QStringLiteral("--rhi=d3d11") }, env);
    const QString log = QString::fromUtf8(vorlane::test::readFileBytes(runtimeLog));
    // The line break at the end is part of the search, so the path must be exactly the file beside
    // the executable, with nothing after it.
    EXPECT_TRUE(log.contains(
        QStringLiteral("[runtime/startup/graphics_backend] applied=opengl source=cli_override persisted_path=")
        + install.graphicsFile() + QLatin1Char('\n')))
        << log.toStdString();
    // The substitution has a line of its own that names both sides. The line above shows only the
    // result, from which the user's request for d3d11 could not be seen.
    EXPECT_TRUE(log.contains(QLatin1String(
        "[runtime/startup/graphics_backend] requested=d3d11 applied=opengl reason=not_available_on_this_platform\n")));
    EXPECT_TRUE(log.contains(
        QLatin1String("[runtime/startup/qt_config] graphics_api=PlatformDefault cli_export=0 cli_export_worker=0\n")));
    EXPECT_TRUE(log.contains(QLatin1String(
        "[runtime/startup/qt_config] qsg_full_disable=0 force_basic_render_loop=0 qsg_render_loop=(default)\n")));
    // No DXGI here: the default request falls back honestly to the platform's choice.
    EXPECT_TRUE(log.contains(QLatin1String(
        "[runtime/startup/gpu_policy] process_role=gui requested_policy=auto_high_performance request_source=default "
        "requested_luid=(none) resolved_policy=platform_default resolved_adapter=\"(none)\" resolved_luid=(none) "
        "fallback_reason=no_hardware_adapter_enumerated[create_dxgi_factory_failed] "
        "note=diagnostic_skeleton_no_device_binding_yet\n")))
        << log.toStdString();
}

// The three expected lines are the same failure in three languages, chosen through VORLANE_LANG
// alone; locale and install are the same for all rows.
TEST(VorlaneProcess, FailureTextFollowsTheUiLanguage)
{
    const std::pair<const char*, QString> cases[] = {
        { "en", kEditorFailed },
        { "ja", QStringLiteral("QML UI (v2) を起動できませんでした。") },
        { "zh", QStringLiteral("无法启动 QML 界面 (v2)。") },
    };
    const VorlaneInstall install;
    for (const auto& [language, expected] : cases) {
        QProcessEnvironment env = install.environment();
        env.insert(QStringLiteral("VORLANE_LANG"), QString::fromUtf8(language));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        const RunResult result = install.run({}, env);
        // The language changes the text but not the exit code, so scripts can rely on the code.
        EXPECT_EQ(result.exitCode, 1) << language;
        EXPECT_TRUE(result.standardError.split(QLatin1Char('\n')).contains(expected))
            << language << ": " << result.standardError.toStdString();
    }
}
