#include "support/EditorProcess.h"
#include "support/TestFifo.h"
#include "support/TestSupport.h"
#include "support/XcbTestClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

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
        return vorlane::test::isolatedEditorEnvironment(m_home.path(), display(), logDirectory());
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
        return vorlane::test::startEditorWindow(process, x, environment(), QStringLiteral(VORLANE_EXECUTABLE),
            { u"--debug"_s, m_chart }, u"Vorlane Demo Beat"_s);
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

    // A profile that has finished the setup wizard, which a fresh one opens at every start.
    void seedSetupCompleted() const
    {
        QDir().mkpath(QFileInfo(preferencesFile()).absolutePath());
        vorlane::test::writeFileBytes(preferencesFile(), R"({"ui": {"setup_completed": true}})");
    }

    // The whole private screen as the X server shows it, without the pointer.
    QImage grabScreen() const
    {
        const QString shot = m_home.filePath(u"shot.png"_s);
        QFile::remove(shot);
        const int grabbed = QProcess::execute(u"ffmpeg"_s,
            { u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"x11grab"_s, u"-draw_mouse"_s, u"0"_s,
                u"-video_size"_s,
                u"1600x1000"_s, u"-i"_s, display(), u"-frames:v"_s, u"1"_s, shot });
        EXPECT_EQ(grabbed, 0) << "ffmpeg could not grab the screen";
        return QImage(shot);
    }

    // Grabs until `ready` holds for a grab (a loaded machine may take a while
    // to draw), at most `timeoutMs`; returns the last grab.
    QImage grabUntil(const std::function<bool(const QImage&)>& ready, int timeoutMs = 45000) const
    {
        QElapsedTimer waited;
        waited.start();
        QImage image;
        do {
            image = grabScreen();
            if (!image.isNull() && ready(image))
                break;
            QTest::qWait(250);
        } while (waited.elapsed() < timeoutMs);
        return image;
    }

    static bool xdotool(const QStringList& arguments)
    {
        QProcess tool;
        tool.start(u"xdotool"_s, arguments);
        return tool.waitForFinished(10000) && tool.exitCode() == 0;
    }

    QTemporaryDir m_home;
    QString m_chart;
};

} // namespace

TEST_F(EditorWindowProcessTest, OpensTheChartShowsTheThemeAndClosesInOrder)
{
    seedSetupCompleted();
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

    // Closed normally: neither its start-up beacon nor the copy in the chart's
    // log folder stays behind.
    for (const QString& folder : { logDirectory(), m_chart + u"/.vorlane/logs"_s }) {
        EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
        EXPECT_TRUE(QDir(folder).entryList({ u"vorlane_startup_beacon_*.txt"_s }, QDir::Files).isEmpty())
            << folder.toStdString();
    }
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

namespace {

QColor pixel(const QImage& image, QPoint at)
{
    return image.isNull() || !image.rect().contains(at) ? QColor() : image.pixelColor(at);
}

// The number of different colours along a row or down a column of pixels.
int colourCount(const QImage& image, QPoint from, QPoint to)
{
    QSet<QRgb> seen;
    const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    for (int i = 0; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / std::max(1, steps);
        if (image.rect().contains(at))
            seen.insert(image.pixel(at));
    }
    return int(seen.size());
}

// Darker than `base` by the guide's and the dialogs' half-black scrim.
bool dimmed(const QColor& seen, const QColor& base)
{
    return seen.isValid() && seen.lightness() < base.lightness() * 3 / 4;
}

} // namespace

TEST_F(EditorWindowProcessTest, SmokeWorkbenchWindowNameDrawnPanesAndCleanExit)
{
    seedSetupCompleted();
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    QProcess process;
    const std::uint32_t window = startEditor(process, x);
    ASSERT_NE(window, 0u);

    // The name the window manager shows: the view's title with a hyphen for its
    // dash, once the chart's first difficulty is open.
    const auto names = [&] {
        QProcess xprop;
        xprop.start(u"xprop"_s, { u"-id"_s, QString::number(window), u"_NET_WM_NAME"_s });
        xprop.waitForFinished(10000);
        return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    };
    const QString expected = u"_NET_WM_NAME(UTF8_STRING) = \"Vorlane Demo Beat - Expert 9\""_s;
    EXPECT_TRUE(QTest::qWaitFor([&] { return names() == expected; }, 15000)) << names().toStdString();

    // The workbench is drawn: toolbar icons, coloured source text, the preview's
    // stage, the status bar's path and the neutral sidebar panel, no dialog over it.
    const QPoint origin = x.windowGeometry(window).topLeft();
    const QColor surface(u"#121314"_s);
    const QImage shot = grabUntil([&](const QImage& image) {
        return pixel(image, origin + QPoint(740, 400)) == surface
            && colourCount(image, origin + QPoint(320, 234), origin + QPoint(600, 234)) > 2
            && colourCount(image, origin + QPoint(800, 345), origin + QPoint(1260, 345)) >= 4;
    });
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(pixel(shot, origin + QPoint(740, 400)), surface) << "the source editor's sheet";
    // Below the first line's highlight, above where a dialog would stand.
    EXPECT_EQ(pixel(shot, origin + QPoint(740, 205)), surface) << "no scrim of a dialog or the guide";
    EXPECT_GE(colourCount(shot, origin + QPoint(0, 44), origin + QPoint(260, 44)), 3) << "toolbar icons";
    EXPECT_GE(colourCount(shot, origin + QPoint(320, 234), origin + QPoint(600, 234)), 3) << "source text";
    EXPECT_GE(colourCount(shot, origin + QPoint(800, 345), origin + QPoint(1260, 345)), 4) << "the preview stage";
    EXPECT_GE(colourCount(shot, origin + QPoint(0, 788), origin + QPoint(300, 788)), 2) << "the status bar's path";
    const QColor sidebar = pixel(shot, origin + QPoint(100, 300));
    EXPECT_LT(sidebar.lightness(), 80) << "the sidebar is a dark panel, not a white column: " << sidebar.name().toStdString();
    EXPECT_NE(sidebar, pixel(shot, origin + QPoint(740, 400))) << "the panel differs from the editor sheet";

    EXPECT_EQ(closeAndWait(process, x, window), 0);
    const QStringList lines = runtimeLines();
    EXPECT_FALSE(lines.filter(u"action=shutdown_begin"_s).isEmpty());
    EXPECT_TRUE(lines.filter(u"action=qml_warning"_s).isEmpty())
        << lines.filter(u"qml_warning"_s).join(u'\n').toStdString();
}

TEST_F(EditorWindowProcessTest, FirstStartShowsTheSetupWizardThenTheGuideAndNeverAgain)
{
    if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
        GTEST_SKIP() << "xdotool is missing (scripts/setup.sh installs it)";
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    QProcess process;
    std::uint32_t window = startEditor(process, x);
    ASSERT_NE(window, 0u);
    const QRect geometry = x.windowGeometry(window);
    const QPoint origin = geometry.topLeft();
    const QColor surface(u"#121314"_s);
    const QColor toolbar(u"#0c0d0e"_s);
    const QPoint editorSpot = origin + QPoint(740, 205);  // plain source sheet, outside the dialog
    const QPoint toolbarSpot = origin + QPoint(81, 44);   // between two file buttons

    // The wizard: everything dimmed, the toolbar as well.
    QImage shot = grabUntil([&](const QImage& image) {
        return dimmed(pixel(image, editorSpot), surface) && dimmed(pixel(image, toolbarSpot), toolbar);
    });
    ASSERT_TRUE(dimmed(pixel(shot, editorSpot), surface)) << pixel(shot, editorSpot).name().toStdString();
    ASSERT_TRUE(dimmed(pixel(shot, toolbarSpot), toolbar));

    // Next four times, then Finish setup in its place: the rightmost button, bottom
    // right in the 660 × 360 dialog centred in the window. A loaded machine may
    // still be fading the dialog in, so a click that reached nothing is tried again.
    const QPoint finish = origin + QPoint(geometry.width() / 2 + 330 - 16 - 50, geometry.height() / 2 + 180 - 16 - 15);
    const auto guideShown = [&](const QImage& image) {
        return pixel(image, toolbarSpot) == toolbar && dimmed(pixel(image, editorSpot), surface);
    };
    bool shown = false;
    for (int attempt = 0; attempt < 12 && !shown; ++attempt) {
        ASSERT_TRUE(xdotool({ u"mousemove"_s, QString::number(finish.x()), QString::number(finish.y()) }));
        QTest::qWait(300);
        ASSERT_TRUE(xdotool({ u"click"_s, u"1"_s }));
        // The guide's first step spotlights the file buttons; the rest stays dimmed.
        shot = grabUntil(guideShown, attempt < 4 ? 600 : 5000);
        shown = guideShown(shot);
    }
    EXPECT_EQ(pixel(shot, toolbarSpot), toolbar) << "the spotlight on the file buttons";
    EXPECT_TRUE(dimmed(pixel(shot, editorSpot), surface));
    const QJsonObject ui = QJsonDocument::fromJson(vorlane::test::readFileBytes(preferencesFile()))
                               .object()
                               .value("ui"_L1)
                               .toObject();
    EXPECT_TRUE(ui.value("setup_completed"_L1).toBool()) << "the wizard stored that setup is done";

    // A click on the dimmed editor does nothing but give the window the keys; Escape leaves the guide.
    bool gone = false;
    for (int attempt = 0; attempt < 5 && !gone; ++attempt) {
        ASSERT_TRUE(xdotool({ u"mousemove"_s, QString::number(editorSpot.x()), QString::number(editorSpot.y()) }));
        ASSERT_TRUE(xdotool({ u"click"_s, u"1"_s }));
        QTest::qWait(300);
        shot = grabScreen();
        EXPECT_TRUE(dimmed(pixel(shot, editorSpot), surface)) << "the click went to the guide, not the editor";
        ASSERT_TRUE(xdotool({ u"key"_s, u"Escape"_s }));
        shot = grabUntil([&](const QImage& image) { return pixel(image, editorSpot) == surface; }, 5000);
        gone = pixel(shot, editorSpot) == surface;
    }
    EXPECT_TRUE(gone) << "the guide has gone";
    ASSERT_EQ(closeAndWait(process, x, window), 0);

    // The next start shows neither wizard nor guide.
    QProcess second;
    window = startEditor(second, x);
    ASSERT_NE(window, 0u);
    const QPoint again = x.windowGeometry(window).topLeft() + QPoint(740, 205);
    shot = grabUntil([&](const QImage& image) { return pixel(image, again) == surface; });
    QTest::qWait(1500);
    shot = grabScreen();
    EXPECT_EQ(pixel(shot, again), surface) << "no wizard on the second start";
    EXPECT_EQ(closeAndWait(second, x, window), 0);
}

// A FIFO where the preferences file belongs: nothing can be stored, so the
// wizard comes at every start, and every start tells the user once that the
// settings cannot be saved, and where.
TEST_F(EditorWindowProcessTest, SettingsThatCannotBeSavedAreToldOncePerRun)
{
    const vorlane::test::TestFifo fifo(preferencesFile());
    ASSERT_TRUE(fifo.made());
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    const auto told = [&] {
        return runtimeLines().filter(u"path=%1 save-blocked-told reason=fifo"_s.arg(preferencesFile())).size();
    };
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        QProcess process;
        const std::uint32_t window = startEditor(process, x);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(vorlane::test::waitForSettledWorkbench(environment()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return told() == run; }, 20000)) << "told " << told() << " times";
        EXPECT_EQ(closeAndWait(process, x, window), 0);
        EXPECT_EQ(told(), run) << "the window's state saved at the close is not told again";
    }
    EXPECT_FALSE(QFileInfo(preferencesFile()).isFile()) << "the FIFO was replaced";
    EXPECT_FALSE(fifo.readerWasStuck());
}

// Both difficulties in tabs: a click into the header's Level field right after
// switching tabs takes the typing, also while the tab's tip (three lines, below
// the tab near the window's top) still lies over the field.
TEST_F(EditorWindowProcessTest, AClickIntoTheLevelFieldUnderATabsTipTakesTheTyping)
{
    if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
        GTEST_SKIP() << "xdotool is missing (scripts/setup.sh installs it)";
    seedSetupCompleted();
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    QProcess process;
    const std::uint32_t window = startEditor(process, x);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(vorlane::test::waitForSettledWorkbench(environment()));
    const QPoint origin = x.windowGeometry(window).topLeft();
    const auto clickAt = [&](QPoint at) {
        const QPoint on = origin + at;
        return xdotool({ u"mousemove"_s, QString::number(on.x()), QString::number(on.y()), u"click"_s, u"1"_s });
    };
    const auto titleShows = [&](const QString& text, int idleMs = 10000) {
        return QTest::qWaitFor([&] { return x.windowTitle(window).endsWith(text); },
            vorlane::test::loadScaledMs(idleMs));
    };
    // The gap between the header's two rows, under the tab whose tip is asked
    // about, against the same gap far right of any tip.
    const auto tipCovers = [&](int atX) {
        const QList<std::uint32_t> probe = x.readPixels(QRect(origin + QPoint(atX, 132), QSize(1, 1)));
        const QList<std::uint32_t> gap = x.readPixels(QRect(origin + QPoint(640, 132), QSize(1, 1)));
        return probe.size() == 1 && gap.size() == 1 && probe.first() != gap.first();
    };

    // The sidebar's Basic row opens the second tab in front.
    ASSERT_TRUE(clickAt(QPoint(115, 215)));
    ASSERT_TRUE(titleShows(u"- Basic 4"_s)) << x.windowTitle(window).toStdString();

    struct Case {
        QPoint tab;       // the tab clicked
        QString title;    // the window title's end once it is in front
        QPoint level;     // a point of the Level field under that tab's tip
    };
    const Case cases[] = {
        { QPoint(345, 76), u"- Expert 9"_s, QPoint(366, 113) },
        { QPoint(464, 76), u"- Basic 4"_s, QPoint(388, 113) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // The Level field of the tab in front has the keys, then the other tab is clicked.
        ASSERT_TRUE(clickAt(QPoint(366, 113)));
        ASSERT_TRUE(clickAt(c.tab));
        ASSERT_TRUE(titleShows(c.title)) << x.windowTitle(window).toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tipCovers(c.level.x()); }, vorlane::test::loadScaledMs(10000)))
            << "the tab's tip never showed over the Level field";

        // One click into the field under the tip, and the typing lands in the level.
        ASSERT_TRUE(clickAt(c.level));
        ASSERT_TRUE(xdotool({ u"type"_s, u"13+"_s }));
        EXPECT_TRUE(titleShows(c.title + u"13+"_s)) << "the typing went elsewhere: " << x.windowTitle(window).toStdString();

        // The level as it was, so that the tabs keep their widths for the next case.
        ASSERT_TRUE(xdotool({ u"key"_s, u"BackSpace"_s, u"BackSpace"_s, u"BackSpace"_s }));
        ASSERT_TRUE(titleShows(c.title)) << x.windowTitle(window).toStdString();
    }
    EXPECT_EQ(closeAndWait(process, x, window), 0);
}
