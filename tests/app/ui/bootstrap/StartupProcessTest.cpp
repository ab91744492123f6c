// The editor's start as a user meets it, read from the screen and set against
// an empty Qt Quick window started the same way: the real program on the test's
// private X screen, on the demo chart with its track, with no sound server.
#include "support/EditorProcess.h"
#include "support/TestSupport.h"
#include "support/WorkbenchFrames.h"
#include "support/XcbTestClient.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;
using vorlane::test::machineLoadFactor;
using vorlane::test::pollFor;
using vorlane::test::WorkbenchFrames;
using vorlane::test::XcbTestClient;

namespace {

// The times of one start, from launching the program: -1 for what never came.
struct StartTimes {
    qint64 shell = -1; // the window's first drawn frame
    qint64 workbench = -1; // the chart's text and the stage as they stay
};

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

class StartupProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_FALSE(display().isEmpty());
        if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            GTEST_SKIP() << "xdotool is missing (scripts/setup.sh installs it)";
        vorlane::test::writeProfilePastSetup(m_home.filePath(u"editor"_s));
        const QDir demo(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo"));
        for (const QString& name : demo.entryList(QDir::Files))
            vorlane::test::writeFileBytes(
                m_home.filePath(u"chart/"_s + name), vorlane::test::readFileBytes(demo.filePath(name)));
    }

    static QString display() { return qEnvironmentVariable("DISPLAY"); }
    QString chart() const { return m_home.filePath(u"chart/maidata.txt"_s); }
    QString logDirectory() const { return m_home.filePath(u"logs"_s); }

    QProcessEnvironment environment(const QString& profile) const
    {
        return vorlane::test::isolatedEditorEnvironment(m_home.filePath(profile), display(), logDirectory());
    }

    // Milliseconds from starting the empty window to its first drawn frame.
    qint64 emptyWindowStart(XcbTestClient& x)
    {
        QProcess process;
        process.setProcessEnvironment(environment(u"empty"_s));
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral(VORLANE_EMPTY_WINDOW));
        std::uint32_t window = 0;
        const bool drawn = pollFor(
            [&] {
                window = window ? window : x.findWindowByTitle(u"Empty Quick Window"_s);
                return window && x.hasDrawn(window);
            },
            60000);
        const qint64 at = drawn ? timer.elapsed() : -1;
        close(process, x, window);
        return at;
    }

    // Starts the editor on the chart and reads its window until the chart's
    // text and the stage are drawn and have stayed for two seconds. Given
    // `atWorkbench`, runs it as soon as both are first drawn instead, and ends
    // the start after it.
    StartTimes editorStart(XcbTestClient& x, const std::function<void(std::uint32_t)>& atWorkbench = {})
    {
        QProcess process;
        process.setProcessEnvironment(environment(u"editor"_s));
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral(VORLANE_EXECUTABLE), { u"--debug"_s, chart() });
        StartTimes times;
        std::uint32_t window = 0;
        std::unique_ptr<WorkbenchFrames> frames;
        bool workbenchSeen = false;
        pollFor(
            [&] {
                const qint64 now = timer.elapsed();
                if (!window) {
                    // The shell is titled with the program's name, the workbench with the chart's.
                    window = x.findWindowByTitle(u"Vorlane"_s);
                    if (window)
                        frames = std::make_unique<WorkbenchFrames>(x, window);
                    return false;
                }
                if (times.shell < 0 && x.hasDrawn(window))
                    times.shell = now;
                frames->sample(now);
                if (!workbenchSeen && frames->bothDrawn()) {
                    workbenchSeen = true;
                    if (atWorkbench) {
                        atWorkbench(window);
                        return true;
                    }
                }
                return workbenchSeen && timer.elapsed() - frames->lastChangeMs() > 2000;
            },
            60000);
        if (frames)
            times.workbench = frames->firstShowingBoth();
        close(process, x, window);
        return times;
    }

    static void close(QProcess& process, XcbTestClient& x, std::uint32_t window)
    {
        if (window && x.requestClose(window) && process.waitForFinished(20000))
            return;
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(10000);
    }

    // The UTC time of the first runtime log line after `after` that holds `text`; -1 before one.
    qint64 logLineAt(const QString& text, qint64 after) const
    {
        static const QRegularExpression stamp(u"^(\\S+Z) "_s);
        const QDir logs(logDirectory());
        for (const QString& file : logs.entryList({ u"*runtime*"_s }, QDir::Files, QDir::Name)) {
            QFile log(logs.filePath(file));
            if (!log.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& raw : log.readAll().split('\n')) {
                const QString line = QString::fromUtf8(raw);
                if (!line.contains(text))
                    continue;
                const QRegularExpressionMatch match = stamp.match(line);
                const qint64 at = match.hasMatch()
                    ? QDateTime::fromString(match.captured(1), Qt::ISODateWithMs).toMSecsSinceEpoch()
                    : -1;
                if (at >= after)
                    return at;
            }
        }
        return -1;
    }

    static bool xdotool(const QStringList& arguments)
    {
        QProcess tool;
        tool.start(u"xdotool"_s, arguments);
        return tool.waitForFinished(10000) && tool.exitCode() == 0;
    }

    QTemporaryDir m_home;
};

} // namespace

// With the profile's caches filled by a first start, the workbench with the
// chart and its stage follows the program's first frame within a few times an
// empty window's whole start, and the whole start stays within a small number
// of them: runs alternate with the empty window, and the bounds are wide for a
// loaded machine of two cores.
TEST_F(StartupProcessTest, TheWorkbenchWithTheChartFollowsTheFirstFrameSoon)
{
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    ASSERT_GE(editorStart(x).workbench, 0) << "the first start never showed the workbench";
    emptyWindowStart(x);
    QList<qint64> empty, workbench, gap;
    for (int round = 0; round < 3; ++round) {
        const StartTimes times = editorStart(x);
        empty.append(emptyWindowStart(x));
        ASSERT_GE(times.workbench, 0) << "round " << round;
        ASSERT_GE(times.shell, 0) << "round " << round;
        ASSERT_GT(empty.last(), 0) << "the empty window never drew";
        workbench.append(times.workbench);
        gap.append(times.workbench - times.shell);
        std::printf("round %d: empty window %lld ms, editor's first frame %lld ms, workbench %lld ms\n", round,
            static_cast<long long>(empty.last()), static_cast<long long>(times.shell),
            static_cast<long long>(times.workbench));
    }
    const double factor = machineLoadFactor();
    const double reference = double(median(empty));
    EXPECT_LT(double(median(gap)), 10.0 * reference * factor) << "from the first frame to the workbench";
    EXPECT_LT(double(median(workbench)), 16.0 * reference * factor) << "from the launch to the workbench";
}

// The window's first frame already has the workbench's layout: the activity
// rail, the sidebar, the tool row, the editor's surface, the bottom panel's tab
// row, the preview and the status bar show, where nothing is drawn on them
// later, the colours the workbench then shows there.
TEST_F(StartupProcessTest, TheFirstFrameShowsThePanelsWhereTheWorkbenchHasThem)
{
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    // Places in the default window left blank by the workbench, as fractions of it.
    const struct {
        const char* name;
        QPointF at;
    } places[] = { { "activity rail", { 0.018, 0.576 } }, { "sidebar", { 0.135, 0.65 } },
        { "tool row", { 0.54, 0.055 } }, { "editor", { 0.495, 0.68 } }, { "bottom panel tabs", { 0.495, 0.767 } },
        { "preview", { 0.63, 0.13 } }, { "status bar above its text", { 0.54, 0.975 } } };
    const auto colours = [&](std::uint32_t window) {
        QList<std::uint32_t> result;
        const QRect geometry = x.windowGeometry(window);
        for (const auto& place : places) {
            const QList<std::uint32_t> pixel = x.readPixels(QRect(geometry.x() + int(place.at.x() * geometry.width()),
                geometry.y() + int(place.at.y() * geometry.height()), 1, 1));
            result.append(pixel.isEmpty() ? 0xff000000u : pixel.first());
        }
        return result;
    };
    // A start whose first frame is read before the workbench is drawn; a fast
    // machine may draw the workbench first, and then the start is made again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QProcess process;
        process.setProcessEnvironment(environment(u"editor"_s));
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(VORLANE_EXECUTABLE), { chart() });
        std::uint32_t window = 0;
        ASSERT_TRUE(pollFor(
            [&] {
                window = window ? window : x.findWindowByTitle(u"Vorlane"_s);
                return window && x.hasDrawn(window);
            },
            60000));
        const QList<std::uint32_t> first = colours(window);
        WorkbenchFrames frames(x, window);
        ASSERT_TRUE(frames.sample(0));
        const bool shellRead = !frames.bothDrawn();
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(pollFor(
            [&] {
                frames.sample(timer.elapsed());
                return frames.bothDrawn() && timer.elapsed() - frames.lastChangeMs() > 2000;
            },
            60000))
            << "the workbench never showed";
        const QList<std::uint32_t> last = colours(window);
        close(process, x, window);
        if (!shellRead)
            continue;
        for (size_t i = 0; i < std::size(places); ++i)
            EXPECT_EQ(QString::number(first[qsizetype(i)], 16).toStdString(),
                QString::number(last[qsizetype(i)], 16).toStdString())
                << places[i].name;
        return;
    }
    GTEST_SKIP() << "every start drew the workbench before its first frame could be read";
}

// A key typed into the chart as soon as the workbench shows, and in another
// start Space, are taken at once: what the workbench makes after its first
// frame (the platform menus, the dialogs, the firework's warm-up) waits for
// the frames between them.
TEST_F(StartupProcessTest, AKeyOrSpaceAtTheWorkbenchsFirstFrameIsTakenAtOnce)
{
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    ASSERT_GE(editorStart(x).workbench, 0) << "the first start never showed the workbench";
    qint64 keyMs = -1;
    editorStart(x, [&](std::uint32_t window) {
        QElapsedTimer typed;
        typed.start();
        ASSERT_TRUE(xdotool({ u"type"_s, u"1"_s }));
        if (pollFor([&] { return x.windowTitle(window).startsWith(u"* "_s); }, 60000))
            keyMs = typed.elapsed();
        // Taken back, so that the window closes without asking.
        ASSERT_TRUE(xdotool({ u"key"_s, u"ctrl+z"_s }));
        ASSERT_TRUE(pollFor([&] { return !x.windowTitle(window).startsWith(u"* "_s); }, 60000));
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(keyMs, 0) << "the key typed at the workbench's first frame was lost";
    qint64 playMs = -1;
    editorStart(x, [&](std::uint32_t) {
        const qint64 sent = QDateTime::currentMSecsSinceEpoch();
        ASSERT_TRUE(xdotool({ u"key"_s, u"space"_s }));
        if (pollFor([&] { return logLineAt(u"action=play_complete"_s, sent) >= 0; }, 60000))
            playMs = logLineAt(u"action=play_complete"_s, sent) - sent;
    });
    ASSERT_FALSE(HasFatalFailure());
    std::printf("key applied after %lld ms, playing after %lld ms\n", static_cast<long long>(keyMs),
        static_cast<long long>(playMs));
    ASSERT_GE(playMs, 0) << "Space at the workbench's first frame never played";
    // Each figure includes starting xdotool (tens of milliseconds).
    const double factor = machineLoadFactor();
    EXPECT_LT(double(keyMs), 1000.0 * factor);
    EXPECT_LT(double(playMs), 3000.0 * factor);
}
