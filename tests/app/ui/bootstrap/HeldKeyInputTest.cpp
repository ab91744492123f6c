#include "app/ui/bootstrap/HeldKeyInput.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <QThread>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// A key pressed and released as the platform reports one: queued for the window.
void press(QWindow* window, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text);
    QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, text);
}

} // namespace

// Keys a window gets while held are kept; released, they reach its focus item
// in the order typed, ahead of a key typed after the release.
TEST(HeldKeyInput, HeldKeysReachTheFocusItemInTheirOrderOnRelease)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        Window {
            width: 200; height: 60; visible: true
            property alias text: input.text
            property int shortcutHits: 0
            property bool ready: false
            TextInput { id: input; anchors.fill: parent; focus: true }
            Shortcut { sequence: "Ctrl+K"; enabled: ready; onActivated: shortcutHits++ }
        }
    )",
        QUrl::fromLocalFile(u"/incubation/input.qml"_s));
    std::unique_ptr<QObject> object(component.create());
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    HeldKeyInput held(window);
    press(window, Qt::Key_A, Qt::NoModifier, u"a"_s);
    press(window, Qt::Key_B, Qt::NoModifier, u"b"_s);
    // The shortcut comes with what the keys wait for, as the workbench's do.
    press(window, Qt::Key_K, Qt::ControlModifier, QString());
    press(window, Qt::Key_C, Qt::NoModifier, u"c"_s);
    QTest::qWait(50);
    EXPECT_EQ(window->property("text").toString(), QString()) << "nothing reaches the window while held";
    EXPECT_EQ(held.heldCount(), 8) << "presses and releases";

    window->setProperty("ready", true);
    held.release();
    EXPECT_FALSE(held.holding());
    EXPECT_EQ(held.heldCount(), 0);
    press(window, Qt::Key_D, Qt::NoModifier, u"d"_s); // after the release: behind the held ones
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->property("text").toString().size() == 4; }, 5000));
    EXPECT_EQ(window->property("text").toString(), u"abcd"_s);
    EXPECT_EQ(window->property("shortcutHits").toInt(), 1) << "a held shortcut key still finds its shortcut";
}

namespace {

// The order in which a window sees keys and frame requests.
class WindowEventOrder : public QObject {
public:
    QStringList seen;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            seen.append(u"key"_s);
        else if (event->type() == QEvent::UpdateRequest)
            seen.append(u"frame"_s);
        return false;
    }
};

} // namespace

// The first frame asked for after the release waits for the input the
// platform queued before it, although its timer came due first.
TEST(HeldKeyInput, TheNextFrameComesAfterInputAlreadyQueued)
{
    QWindow window;
    window.resize(100, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    WindowEventOrder order;
    window.installEventFilter(&order);
    HeldKeyInput held(&window);
    held.release();

    window.requestUpdate();
    QThread::msleep(30); // the frame's timer is due before the key is queued
    QWindowSystemInterface::handleKeyEvent(&window, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.seen.size() >= 2; }, 2000)) << order.seen.join(u',').toStdString();
    EXPECT_EQ(order.seen.mid(0, 2), QStringList({ u"key"_s, u"frame"_s }));

    // Only that one frame: later ones come as asked.
    order.seen.clear();
    window.requestUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.seen.contains(u"frame"_s); }, 2000));
}
