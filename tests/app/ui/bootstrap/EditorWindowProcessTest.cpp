#include "support/TestSupport.h"
#include "support/XcbTestClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::test::XcbTestClient;

namespace {

// The editor as a user starts it, on the test's private X screen (see
// vorlane_add_test(... XVFB)), with its own home and logs.
class EditorWindowProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_FALSE(display().isEmpty());
        const QString chartFolder = m_home.filePath(u"demo"_s);
        QDir().mkpath(chartFolder);
        vorlane::test::writeFileBytes(chartFolder + u"/maidata.txt"_s,
            vorlane::test::readFileBytes(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt")));
        m_chart = chartFolder;
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& key : env.keys()) {
            if (key.startsWith("VORLANE_"_L1) || key.startsWith("QT_"_L1))
                env.remove(key);
        }
        for (const char* folder : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" }) {
            const QString path = m_home.filePath(QString::fromLatin1(folder).toLower());
            QDir().mkpath(path);
            env.insert(QString::fromLatin1(folder), path);
        }
        env.insert(u"VORLANE_LOG_DIR"_s, logDirectory());
        env.insert(u"VORLANE_LANG"_s, u"en"_s);
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"DISPLAY"_s, display());
        return env;
    }

    static QString display() { return qEnvironmentVariable("DISPLAY"); }
    QString logDirectory() const { return m_home.filePath(u"logs"_s); }
    QString preferencesFile() const { return m_home.filePath(u"xdg_config_home/Vorlane/preferences_v2.json"_s); }

    // The runtime log lines of this home, across runs.
    QStringList runtimeLines() const
    {
        QStringList lines;
        const QDir logs(logDirectory());
        const QStringList files = logs.entryList({ u"*runtime*"_s }, QDir::Files, QDir::Name);
        for (const QString& file : files)
            lines += QString::fromUtf8(vorlane::test::readFileBytes(logs.filePath(file))).split(u'\n');
        return lines;
    }

    // Starts the editor on the chart and waits for its window.
    std::uint32_t startEditor(QProcess& process, XcbTestClient& x)
    {
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(VORLANE_EXECUTABLE), { u"--debug"_s, m_chart });
        std::uint32_t window = 0;
        const bool found
            = QTest::qWaitFor([&] { return (window = x.findWindowByTitle(u"Vorlane Demo Beat"_s)) != 0; }, 30000);
        EXPECT_TRUE(found) << "no window titled after the chart";
        return window;
    }

    int closeAndWait(QProcess& process, XcbTestClient& x, std::uint32_t window)
    {
        EXPECT_TRUE(x.requestClose(window));
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the editor did not end after the close request";
            return -1;
        }
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return process.exitCode();
    }

    QTemporaryDir m_home;
    QString m_chart;
};

} // namespace

TEST_F(EditorWindowProcessTest, OpensTheChartShowsTheThemeAndClosesInOrder)
{
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    QProcess process;
    const std::uint32_t window = startEditor(process, x);
    ASSERT_NE(window, 0u);
    const QRect geometry = x.windowGeometry(window);
    EXPECT_EQ(geometry.size(), QSize(1280, 800));

    // What is on the screen: the dark theme's surface colour in the source editor, right of
    // the chart's text in the editor column, once the first frame is up (a loaded machine
    // may take a while).
    const QString shot = m_home.filePath(u"shot.png"_s);
    const QPoint probe = geometry.topLeft() + QPoint(740, 400);
    QString seen;
    QElapsedTimer waited;
    waited.start();
    do {
        const int grabbed = QProcess::execute(u"ffmpeg"_s,
            { u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"x11grab"_s, u"-video_size"_s,
                u"1600x1000"_s, u"-i"_s, display(), u"-frames:v"_s, u"1"_s, shot });
        ASSERT_EQ(grabbed, 0) << "ffmpeg could not grab the screen";
        const QImage image(shot);
        ASSERT_FALSE(image.isNull());
        seen = image.pixelColor(probe).name();
    } while (seen != u"#121314"_s && waited.elapsed() < 15000 && (QTest::qWait(250), true));
    EXPECT_EQ(seen, u"#121314"_s) << probe.x() << "," << probe.y();

    EXPECT_EQ(closeAndWait(process, x, window), 0);
    const QStringList lines = runtimeLines();
    const QStringList order { u"action=start_enter"_s, u"action=start_ok"_s,
        u"root_close_accepted source=qml_ui_root_closing"_s, u"action=shutdown_begin qml_ui_root_closing"_s,
        u"action=shutdown_destroy qml_ui_root_closing"_s, u"step=event_loop_exit"_s,
        u"step=post_exec_object_teardown"_s };
    qsizetype at = -1;
    for (const QString& step : order) {
        qsizetype next = -1;
        for (qsizetype i = at + 1; i < lines.size() && next < 0; ++i) {
            if (lines.at(i).contains(step))
                next = i;
        }
        EXPECT_GT(next, at) << step.toStdString();
        if (next > at)
            at = next;
    }
    EXPECT_TRUE(lines.filter(u"action=qml_warning"_s).isEmpty())
        << lines.filter(u"qml_warning"_s).join(u'\n').toStdString();
}

TEST_F(EditorWindowProcessTest, SecondStartRestoresTheSavedPlace)
{
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    {
        QProcess process;
        const std::uint32_t window = startEditor(process, x);
        ASSERT_NE(window, 0u);
        ASSERT_EQ(closeAndWait(process, x, window), 0);
    }
    QJsonObject document = QJsonDocument::fromJson(vorlane::test::readFileBytes(preferencesFile())).object();
    QJsonObject ui = document.value("ui"_L1).toObject();
    ASSERT_TRUE(ui.contains("main_window"_L1)) << "the first run saved no window state";
    ui.insert("main_window"_L1,
        QJsonObject { { "normal_geometry"_L1,
                          QJsonObject { { "x"_L1, 120 }, { "y"_L1, 70 }, { "width"_L1, 900 }, { "height"_L1, 640 } } },
            { "maximized"_L1, false } });
    document.insert("ui"_L1, ui);
    vorlane::test::writeFileBytes(preferencesFile(), QJsonDocument(document).toJson());

    QProcess process;
    const std::uint32_t window = startEditor(process, x);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return x.windowGeometry(window) == QRect(120, 70, 900, 640); }, 5000))
        << x.windowGeometry(window).x() << "," << x.windowGeometry(window).y() << " "
        << x.windowGeometry(window).width() << "x" << x.windowGeometry(window).height();
    EXPECT_EQ(closeAndWait(process, x, window), 0);
}
