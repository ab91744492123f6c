// The test harness for real windows: each case runs on the private screen that
// the test main started (see vorlane_add_test(... XVFB)).

#include "support/TestSupport.h"
#include "support/XcbTestClient.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using vorlane::test::XcbTestClient;

namespace {

QString display()
{
    return qEnvironmentVariable("DISPLAY");
}

// A shown QML window; `body` is the content of its root Window.
class QmlWindow {
public:
    // A constructor cannot use ASSERT_ macros, which return from the function, so a failed
    // creation is only recorded here. Tests check get() before they use the window.
    explicit QmlWindow(const QByteArray& body)
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nWindow { width: 320; height: 200; visible: true; " + body + " }",
            QUrl(u"qrc:/harness.qml"_s));
        m_window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_TRUE(m_window) << component.errorString().toStdString();
        if (m_window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get(), vorlane::test::kWindowWaitMs));
        }
    }
    QQuickWindow* operator->() const { return m_window.get(); }
    QQuickWindow* get() const { return m_window.get(); }

private:
    // Declared before the window so that it is destroyed after it: the window's bindings and
    // handlers need a living engine.
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

// True only when the program ran to its end within 10 seconds and returned 0; a missing xdotool
// gives false. The wait runs no event loop of this process, so the input it sends is handled
// later, in the caller's qWaitFor().
bool runXdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(u"xdotool"_s, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

TEST(PrivateDesktopTest, TestsRunOnAPrivateScreenUnderAWindowManager)
{
    EXPECT_EQ(QGuiApplication::platformName(), u"xcb"_s);
    ASSERT_FALSE(display().isEmpty());
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    EXPECT_TRUE(x.windowManagerName().contains(u"Openbox"_s, Qt::CaseInsensitive)) << x.windowManagerName().toStdString();
}

TEST(PrivateDesktopTest, OpenGlIsMesaSoftwareRendering)
{
    // An offscreen surface is enough to make a context current, so this checks the driver without
    // any window.
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    ASSERT_TRUE(context.create());
    ASSERT_TRUE(context.makeCurrent(&surface));
    QOpenGLFunctions* gl = context.functions();
    // glGetString() answers only while a context is current. The text is copied into the byte
    // array, and a null answer becomes an empty one, which fails the checks below.
    const QByteArray renderer = reinterpret_cast<const char*>(gl->glGetString(GL_RENDERER));
    const QByteArray version = reinterpret_cast<const char*>(gl->glGetString(GL_VERSION));
    EXPECT_TRUE(renderer.contains("llvmpipe") || renderer.contains("softpipe")) << renderer.constData();
    EXPECT_TRUE(version.contains("Mesa")) << version.constData();
    context.doneCurrent();
}

TEST(PrivateDesktopTest, TheSceneGraphDrawsIntoTheWindow)
{
    QmlWindow window("color: \"#102030\"; Rectangle { x: 40; y: 30; width: 100; height: 80; color: \"#ff8000\" }");
    ASSERT_TRUE(window.get());
    EXPECT_EQ(window->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
    QImage frame;
    // The first frames may still be on their way to the window.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        frame = window->grabWindow();
        // The rectangle covers x 40 to 139 and y 30 to 109, so (90, 70) is its middle, well away
        // from any edge.
        return !frame.isNull() && frame.pixelColor(90, 70) == QColor(0xff, 0x80, 0x00);
    }, 10000));
    // This point lies left of and above the rectangle, so it shows the window's own colour,
    // #102030.
    EXPECT_EQ(frame.pixelColor(10, 10), QColor(0x10, 0x20, 0x30));
}

TEST(PrivateDesktopTest, TheWindowManagerFramesWindowsThatAClientStillFinds)
{
    QmlWindow window("title: \"Harness frame probe\"");
    ASSERT_TRUE(window.get());
    XcbTestClient x(display());
    std::uint32_t id = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (id = x.findWindowByTitle(u"Harness frame probe"_s)) != 0; }, 10000));
    // A manager puts a client window inside a frame window of its own. The search has to give the
    // client's id, the one Qt knows, and not the frame's.
    EXPECT_EQ(id, std::uint32_t(window->winId()));
    // The expected size is the content's 320 by 200, without borders or title bar. It is polled
    // because the manager may still be arranging the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return x.windowGeometry(id).size() == QSize(320, 200); }, 10000))
        << x.windowGeometry(id).width() << "x" << x.windowGeometry(id).height();
}

TEST(PrivateDesktopTest, PointerAndKeysFromOutsideReachTheWindow)
{
    QmlWindow window("title: \"Harness input probe\"; property int clicks: 0; property string typed: \"\"\n"
                     "Item { anchors.fill: parent; focus: true; Keys.onPressed: (e) => typed += e.text }\n"
                     "MouseArea { anchors.fill: parent; onClicked: clicks++ }");
    ASSERT_TRUE(window.get());
    // Typed keys go to the window that holds the input focus, so the window must be active before
    // xdotool types.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), vorlane::test::kWindowWaitMs));
    // Half of 320 by 200, turned into screen coordinates because xdotool moves the pointer
    // relative to the screen and the manager chooses where the window stands.
    const QPoint centre = window->mapToGlobal(QPoint(160, 100));
    ASSERT_TRUE(runXdotool({ u"mousemove"_s, u"--sync"_s, QString::number(centre.x()), QString::number(centre.y()),
        u"click"_s, u"1"_s }));
    // Exactly one click is expected; the MouseArea fills the window, so the centre is certain to
    // hit it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->property("clicks").toInt() == 1; }, 10000));
    ASSERT_TRUE(runXdotool({ u"type"_s, u"--delay"_s, u"20"_s, u"ok"_s }));
    // Each key press appends its text, so "o" and then "k" must arrive once each and in order to
    // give "ok".
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->property("typed").toString() == u"ok"_s; }, 10000))
        << window->property("typed").toString().toStdString();
}

} // namespace
