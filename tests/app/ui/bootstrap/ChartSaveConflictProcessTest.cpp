// Two editor windows on one chart, as a user opens them: the real program on
// the test's private X screen with its window manager.
#include "support/EditorProcess.h"
#include "support/TestSupport.h"
#include "support/XcbTestClient.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <utility>

using namespace Qt::StringLiterals;
using vorlane::test::XcbTestClient;

namespace {

class ChartSaveConflictProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty());
        if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            GTEST_SKIP() << "xdotool is missing (scripts/setup.sh installs it)";
    }

    // A profile of its own for each window, past the setup wizard.
    QProcessEnvironment environment(const QString& name) const
    {
        const QString home = m_home.filePath(u"profiles/"_s + name);
        vorlane::test::writeProfilePastSetup(home);
        return vorlane::test::isolatedEditorEnvironment(
            home, qEnvironmentVariable("DISPLAY"), m_home.filePath(u"logs/"_s + name));
    }

    // Starts the editor on the chart and answers its window once the workbench
    // has settled; the window is told apart from the other one by its process.
    std::uint32_t start(QProcess& process, XcbTestClient& x, const QProcessEnvironment& env)
    {
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(VORLANE_EXECUTABLE), { u"--debug"_s, m_chart });
        EXPECT_TRUE(vorlane::test::waitForSettledWorkbench(env, 120000)) << "the workbench never settled";
        std::uint32_t window = 0;
        const bool found = QTest::qWaitFor(
            [&] {
                QProcess search;
                search.start(u"xdotool"_s,
                    { u"search"_s, u"--all"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(process.processId()),
                        u"--name"_s, u"Shared"_s });
                search.waitForFinished(10000);
                const QStringList ids
                    = QString::fromLatin1(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
                window = ids.isEmpty() ? 0 : ids.constLast().toUInt();
                return window != 0 && x.hasDrawn(window);
            },
            60000);
        EXPECT_TRUE(found) << "no drawn window of the process";
        return window;
    }

    static bool activate(std::uint32_t window)
    {
        return vorlane::test::xdotool({ u"windowactivate"_s, u"--sync"_s, QString::number(window) });
    }

    QByteArray onDisk() const { return vorlane::test::readFileBytes(m_chart); }

    // A still part of the window, the sidebar's empty lower half, which a
    // question on top of the window dims.
    static QList<std::uint32_t> sidebar(XcbTestClient& x, std::uint32_t window)
    {
        return x.readPixels(QRect(x.windowGeometry(window).topLeft() + QPoint(60, 300), QSize(150, 150)));
    }

    static void end(QProcess& process)
    {
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(10000);
    }

    // The chart both editors open, in a folder of its own under the test's home.
    void writeSharedChart()
    {
        m_chart = m_home.filePath(u"two/maidata.txt"_s);
        QDir().mkpath(QFileInfo(m_chart).absolutePath());
        vorlane::test::writeFileBytes(m_chart, "&title=Shared\n&inote_5=(120){4}1,2,3,4,\nE\n");
    }

    QTemporaryDir m_home;
    QString m_chart;
};

} // namespace

// A saves, then B saves: B's save asks before it would replace A's text, and
// cancelling keeps A's text in the file and B's in its window.
TEST_F(ChartSaveConflictProcessTest, TheSecondWindowsSaveAsksBeforeReplacingTheFirstsText)
{
    writeSharedChart();
    XcbTestClient x(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(x.isConnected());
    const QProcessEnvironment envA = environment(u"a"_s);
    const QProcessEnvironment envB = environment(u"b"_s);
    QProcess first;
    QProcess second;
    const std::uint32_t a = start(first, x, envA);
    ASSERT_NE(a, 0u);
    const std::uint32_t b = start(second, x, envB);
    ASSERT_NE(b, 0u);
    ASSERT_NE(a, b);

    ASSERT_TRUE(activate(a));
    ASSERT_TRUE(vorlane::test::typeUntilEdited(x, a, u"7"_s)) << x.windowTitle(a).toStdString();
    ASSERT_TRUE(vorlane::test::xdotool({ u"key"_s, u"ctrl+s"_s }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !x.windowTitle(a).startsWith(u"* "_s); }, 20000));
    const QByteArray saved = onDisk();
    ASSERT_TRUE(saved.contains('7')) << saved.toStdString();

    const auto asked = [&] {
        return vorlane::test::runtimeLogLines(envB.value(u"VORLANE_LOG_DIR"_s))
            .filter(u"workspace/chart_changed_on_disk"_s)
            .size();
    };
    ASSERT_TRUE(activate(b));
    ASSERT_TRUE(vorlane::test::typeUntilEdited(x, b, u"8"_s)) << x.windowTitle(b).toStdString();
    const QList<std::uint32_t> undimmed = sidebar(x, b);
    ASSERT_FALSE(undimmed.isEmpty());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(vorlane::test::xdotool({ u"key"_s, u"ctrl+s"_s }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked() == round; }, 20000)) << "the save of B asked nothing";
        ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar(x, b) != undimmed; }, 20000)) << "no question shown";
        EXPECT_EQ(onDisk(), saved);
        // The question has the keyboard; Escape cancels it.
        ASSERT_TRUE(vorlane::test::xdotool({ u"key"_s, u"Escape"_s }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar(x, b) == undimmed; }, 20000)) << "the question stayed";
        EXPECT_EQ(onDisk(), saved);
        EXPECT_TRUE(x.windowTitle(b).startsWith(u"* "_s)) << "B's edit is no longer unsaved";
    }
    end(second);
    end(first);
}

namespace {

// Two profiles (two homes) editing the chart, each window killed; then each
// profile starts again, the one or the other first.
class TwoProfilesKilledTest : public ChartSaveConflictProcessTest, public ::testing::WithParamInterface<bool> {
protected:
    struct Profile {
        Profile(QString profileName, QByteArray typed)
            : name(std::move(profileName))
            , token(std::move(typed))
        {
        }
        QString name;
        QByteArray token; // what it typed into the chart
        QProcess process;
        std::uint32_t window = 0;
        QList<std::uint32_t> undimmed;
    };

    // The profile's environment for its n-th start, with a log folder of that start.
    QProcessEnvironment run(const Profile& profile, int n) const
    {
        QProcessEnvironment env = environment(profile.name);
        env.insert(u"VORLANE_LOG_DIR"_s, m_home.filePath(u"logs/%1-%2"_s.arg(profile.name).arg(n)));
        return env;
    }

    // A latest autosave or crash-recovery file beside the chart (not a history snapshot) holds the text.
    bool keptOutsideHistory(const QByteArray& token) const
    {
        const QDir folder(QFileInfo(m_chart).absolutePath() + u"/.vorlane/.autosave/maidata.txt"_s);
        for (const QString& name : folder.entryList({ u"*.bak"_s, u"*.crash_recovery"_s }, QDir::Files)) {
            if (vorlane::test::readFileBytes(folder.filePath(name)).contains(token))
                return true;
        }
        return false;
    }

    // The backups the start offered, in order, from its log.
    static QStringList offered(const QProcessEnvironment& env)
    {
        QStringList paths;
        for (const QString& line : vorlane::test::runtimeLogLines(env.value(u"VORLANE_LOG_DIR"_s))) {
            if (!line.contains(u"action=run_deferred_restore_backup path="_s)
                && !line.contains(u"action=offer_other_editor_backup path="_s))
                continue;
            const qsizetype from = line.indexOf(u" path="_s) + 6;
            paths.append(line.mid(from, line.indexOf(u" chart="_s, from) - from));
        }
        return paths;
    }
};

} // namespace

// Each start offers the text its own profile typed, as the text of the
// abnormal end and nothing else; the restore and its autosave leave the other
// profile's backup as it was, and that profile's start offers it in turn.
TEST_P(TwoProfilesKilledTest, EachStartOffersItsOwnProfilesText)
{
    writeSharedChart();
    XcbTestClient x(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(x.isConnected());
    Profile a { u"a"_s, "5555" };
    Profile b { u"b"_s, "6666" };
    // a takes the chart's own backup names, b names of its own.
    for (Profile* profile : { &a, &b }) {
        profile->window = start(profile->process, x, run(*profile, 1));
        ASSERT_NE(profile->window, 0u);
    }
    for (Profile* profile : { &a, &b }) {
        ASSERT_TRUE(activate(profile->window));
        ASSERT_TRUE(vorlane::test::typeUntilEdited(x, profile->window, QString::fromLatin1(profile->token)));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return keptOutsideHistory(profile->token); }, vorlane::test::loadScaledMs(10000)))
            << "no autosave of " << profile->name.toStdString();
        profile->undimmed = sidebar(x, profile->window);
    }
    end(a.process);
    end(b.process);

    Profile& first = GetParam() ? b : a;
    Profile& second = GetParam() ? a : b;
    for (Profile* profile : { &first, &second }) {
        SCOPED_TRACE(profile->name.toStdString());
        const Profile& other = profile == &first ? second : first;
        const QProcessEnvironment env = run(*profile, 2);
        profile->window = start(profile->process, x, env);
        ASSERT_NE(profile->window, 0u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !offered(env).isEmpty(); }, vorlane::test::loadScaledMs(10000)))
            << "nothing offered";
        const QByteArray offer = vorlane::test::readFileBytes(offered(env).first());
        EXPECT_TRUE(offer.contains(profile->token)) << offer.toStdString();
        EXPECT_FALSE(offer.contains(other.token)) << "the other profile's text offered";
        EXPECT_TRUE(keptOutsideHistory(other.token)) << "the other profile's backup was taken";

        // Yes, by the keyboard, once the question is up.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return sidebar(x, profile->window) != profile->undimmed; }, vorlane::test::loadScaledMs(20000)))
            << "no question shown";
        ASSERT_TRUE(activate(profile->window));
        ASSERT_TRUE(vorlane::test::xdotool({ u"key"_s, u"Tab"_s, u"space"_s }));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return keptOutsideHistory(profile->token); }, vorlane::test::loadScaledMs(10000)))
            << "the restored text was not kept";
        EXPECT_TRUE(x.windowTitle(profile->window).startsWith(u"* "_s)) << "restored, the text is an unsaved change";
        EXPECT_EQ(offered(env).size(), 1) << offered(env).join(u' ').toStdString();
        EXPECT_TRUE(keptOutsideHistory(other.token)) << "the restored text's autosave replaced the other profile's";
        // Killed again, with the restored text unsaved.
        end(profile->process);
    }
}

INSTANTIATE_TEST_SUITE_P(RestartOrder, TwoProfilesKilledTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "SecondProfileFirst" : "FirstProfileFirst"; });
