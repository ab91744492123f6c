/*
 * Checks how the start reads its command line and its environment: which argument becomes the
 * chart path, which mode flags are set, when the offscreen platform is needed, and which folder
 * variable holds bytes that are not text. The command lines are mostly table rows that pass
 * through withProgram, so the tested functions see a list led by a program path. The environment
 * tests write variables of the whole process, so they save the old values first and write them
 * back after their checks.
 */
#include "app/entry/StartupArguments.h"
#include "app/entry/WindowlessMode.h"

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace vorlane::app::entry;

namespace {

struct ChartPathCase {
    const char* name;
    QStringList arguments; // without the program path
    // An empty QString stands for "no chart". QString compares null and empty as equal, so a row
    // with {} accepts either.
    QString expected;
};

// The chart lookup skips entry 0, so without this lead the first argument of a row would be taken
// for the program and ignored.
QStringList withProgram(const QStringList& arguments)
{
    return QStringList { QStringLiteral("/opt/vorlane/vorlane") } + arguments;
}

} // namespace

TEST(StartupChartPath, ResolvesTheCommandLineChart)
{
    // Relative results are joined to this folder and cleaned: "./a//b/../maidata.txt" loses "./",
    // the doubled slash and "b/..", which leaves a/maidata.txt below it.
    const QString base = QStringLiteral("/home/user/charts");
    const ChartPathCase cases[] = {
        { "no arguments", {}, {} },
        { "relative file", { QStringLiteral("song/maidata.txt") },
            QStringLiteral("/home/user/charts/song/maidata.txt") },
        { "absolute stays", { QStringLiteral("/data/a/maidata.txt") }, QStringLiteral("/data/a/maidata.txt") },
        { "cleaned", { QStringLiteral("./a//b/../maidata.txt") }, QStringLiteral("/home/user/charts/a/maidata.txt") },
        { "trimmed", { QStringLiteral("  song  ") }, QStringLiteral("/home/user/charts/song") },
        // "/" is this platform's only separator; a backslash is part of a name.
        { "backslash is a name character", { QStringLiteral("a\\b.txt") },
            QStringLiteral("/home/user/charts/a\\b.txt") },
        { "blank entries skipped", { QStringLiteral("  "), QStringLiteral("x.txt") },
            QStringLiteral("/home/user/charts/x.txt") },
        { "rhi value is not the chart",
            { QStringLiteral("--rhi"), QStringLiteral("opengl"), QStringLiteral("chart.txt") },
            QStringLiteral("/home/user/charts/chart.txt") },
        { "rhi= form", { QStringLiteral("--rhi=gl"), QStringLiteral("c.txt") },
            QStringLiteral("/home/user/charts/c.txt") },
        { "after double dash even with a dash", { QStringLiteral("--"), QStringLiteral("-weird-name.txt") },
            QStringLiteral("/home/user/charts/-weird-name.txt") },
        { "double dash last", { QStringLiteral("--") }, {} },
        { "first candidate wins", { QStringLiteral("a.txt"), QStringLiteral("b.txt") },
            QStringLiteral("/home/user/charts/a.txt") },
        { "options skipped", { QStringLiteral("--debug"), QStringLiteral("-x"), QStringLiteral("d.txt") },
            QStringLiteral("/home/user/charts/d.txt") },
        // Options that take a separate value: the value is never the chart.
        { "gpu policy value", { QStringLiteral("--gpu-policy"), QStringLiteral("hp"), QStringLiteral("e.txt") },
            QStringLiteral("/home/user/charts/e.txt") },
        { "gpu luid value", { QStringLiteral("--gpu-adapter-luid"), QStringLiteral("7:9") }, {} },
        { "framework platform value",
            { QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("f.txt") },
            QStringLiteral("/home/user/charts/f.txt") },
        { "framework style value, two dashes", { QStringLiteral("--style"), QStringLiteral("Fusion") }, {} },
        { "framework option last", { QStringLiteral("g.txt"), QStringLiteral("-style") },
            QStringLiteral("/home/user/charts/g.txt") },
        { "rhi last", { QStringLiteral("--rhi") }, {} },
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run shows all failing rows, and the
    // streamed name tells them apart.
    for (const ChartPathCase& c : cases)
        EXPECT_EQ(startupChartPathFromArguments(withProgram(c.arguments), base), c.expected) << c.name;
}

TEST(StartupChartPath, ProgramPathIsNeverTheChart)
{
    // The only entry looks like a usable chart file, yet it stands at index 0, so the result is
    // empty.
    EXPECT_EQ(startupChartPathFromArguments({ QStringLiteral("maidata.txt") }, QStringLiteral("/x")), QString());
}

TEST(StartupModes, MatchWholeCaseSensitiveEntries)
{
    // "--export-video" is a prefix of "--export-video-worker". Both flags are given, and each has
    // to set its own mode.
    const StartupModes both = startupModesFromArguments(
        withProgram({ QStringLiteral("--export-video"), QStringLiteral("--export-video-worker") }));
    EXPECT_TRUE(both.exportMode);
    EXPECT_TRUE(both.workerMode);
    EXPECT_TRUE(both.headless());

    // Near misses: one entry differs only in case, two carry "=1". None of them may count as the
    // bare flag, so neither headless() nor debugMode becomes true.
    const StartupModes other = startupModesFromArguments(withProgram(
        { QStringLiteral("--Export-Video"), QStringLiteral("--export-video=1"), QStringLiteral("--debug=1") }));
    EXPECT_FALSE(other.headless());
    EXPECT_FALSE(other.debugMode);

    EXPECT_TRUE(startupModesFromArguments(withProgram({ QStringLiteral("--debug") })).debugMode);
}

TEST(WindowlessPlatform, OffscreenOnlyWithoutDisplayOrChosenPlatform)
{
    struct Case {
        const char* name;
        QStringList arguments;
        const char* platform;
        const char* display;
        const char* wayland;
        bool expected;
    };
    // True is expected only where the three variables are blank and no platform option is given. A
    // value of spaces is trimmed to nothing first, so "  " and " " still lead to offscreen.
    const Case cases[] = {
        { "nothing at all", {}, "", "", "", true },
        { "blank values count as unset", {}, "  ", " ", "", true },
        { "an X display", {}, "", ":0", "", false },
        { "a Wayland display", {}, "", "", "wayland-0", false },
        { "platform variable", {}, "minimal", "", "", false },
        { "platform option", { QStringLiteral("-platform"), QStringLiteral("minimal") }, "", "", "", false },
        { "platform option, two dashes", { QStringLiteral("--platform"), QStringLiteral("minimal") }, "", "", "",
            false },
    };
    const QByteArray saved[] = { qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY") };
    for (const Case& c : cases) {
        // Each row writes all three variables, so neither the session running the tests nor the
        // row before can decide the result.
        qputenv("QT_QPA_PLATFORM", c.platform);
        qputenv("DISPLAY", c.display);
        qputenv("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(needsOffscreenPlatform(withProgram(c.arguments)), c.expected) << c.name;
    }
    qputenv("QT_QPA_PLATFORM", saved[0]);
    qputenv("DISPLAY", saved[1]);
    qputenv("WAYLAND_DISPLAY", saved[2]);
}

TEST(StartupEnvironment, FolderVariablesThatAreNotTextAreFound)
{
    const char* const variables[] = { "HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
        "XDG_STATE_HOME", "XDG_RUNTIME_DIR" };
    // qgetenv returns a null array for an unset variable. The last loop relies on this to unset
    // such a variable again instead of leaving it set but empty.
    QList<QByteArray> saved;
    for (const char* name : variables)
        saved << qgetenv(name);
    const auto setAll = [&](const QByteArray& value) {
        for (const char* name : variables)
            qputenv(name, value);
    };
    // Text in any script is a name as it is; so is an unset variable.
    setAll("/home/\xE8\xAA\x9E/cf");
    EXPECT_EQ(firstUndecodableFolderVariable(), nullptr);
    // With all of them unset there is nothing to decode, so the answer is again nullptr.
    for (const char* name : variables)
        qunsetenv(name);
    EXPECT_EQ(firstUndecodableFolderVariable(), nullptr);
    for (const char* name : variables) {
        SCOPED_TRACE(name);
        // Puts good text back into all the variables. Without it the bad value of the round before
        // would remain, and that earlier variable could be reported instead of this one.
        setAll("/home/user");
        // The byte 0xFF never occurs in UTF-8, so this value cannot be decoded. In the second
        // value below, 0xE8 announces a character of three bytes but only one more byte follows.
        qputenv(name, "/home/cf\xFF");
        ASSERT_NE(firstUndecodableFolderVariable(), nullptr);
        EXPECT_STREQ(firstUndecodableFolderVariable(), name);
        // A sequence cut short is no text either.
        qputenv(name, "/home/\xE8\xAA");
        EXPECT_STREQ(firstUndecodableFolderVariable(), name);
    }
    for (qsizetype i = 0; i < saved.size(); ++i) {
        if (saved.at(i).isNull())
            qunsetenv(variables[i]);
        else
            qputenv(variables[i], saved.at(i));
    }
}
