#include "QmlHarness.h"

#include <QTest>

#include <memory>

using vorlane::test::QmlTest;

namespace {

// The menu bar in a window that stages its start, as the editor's does.
QByteArray stagedMenuBar(const char* extra = "")
{
    return QByteArray(R"(Window {
    visible: true; width: 900; height: 120
    property bool workbenchSettled: false
    property alias bar: bar
    MainMenu { id: bar; commands: null; shortcuts: null; pet: null; documentSession: null; )")
        + extra + " } }";
}

class MainMenuTest : public QmlTest {};

} // namespace

// The seven menus are many objects: they are not made while the workbench's
// first frame and the keys typed at it wait, but once it is on screen, or at
// once when a menu is wanted or the platform's menu bar holds them.
TEST_F(MainMenuTest, TheMenusWaitForTheSettledWorkbenchUnlessOneIsWanted)
{
    std::unique_ptr<QObject> window(qml.createObject(stagedMenuBar()));
    ASSERT_TRUE(window);
    QObject* bar = window->property("bar").value<QObject*>();
    qml.settle(200);
    EXPECT_FALSE(bar->property("menusReady").toBool()) << "made before the workbench settled";
    window->setProperty("workbenchSettled", true);
    EXPECT_TRUE(qml.waitUntil([&] { return bar->property("menusReady").toBool(); }, 10000));

    window.reset(qml.createObject(stagedMenuBar()));
    ASSERT_TRUE(window);
    bar = window->property("bar").value<QObject*>();
    QVariant menus;
    ASSERT_TRUE(QMetaObject::invokeMethod(bar, "ensureMenus", Q_RETURN_ARG(QVariant, menus)));
    EXPECT_TRUE(bar->property("menusReady").toBool()) << "a wanted menu is made at once";
    const QVariantList list = menus.toList();
    ASSERT_EQ(list.size(), 7);
    EXPECT_NE(list.constFirst().value<QObject*>(), nullptr);

    window.reset(qml.createObject(stagedMenuBar("nativeMenuMode: true")));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->property("bar").value<QObject*>()->property("menusReady").toBool())
        << "the platform's menu bar needs them from the start";
}
