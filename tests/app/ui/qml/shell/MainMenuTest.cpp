#include "QmlHarness.h"

#include <QTest>

#include <memory>

using vorlane::test::QmlTest;

namespace {

// The menu bar in a window that stages its start, as the editor's does.
QByteArray stagedMenuBar(const char* extra = "", const char* documentSession = "null")
{
    return QByteArray(R"(Window {
    visible: true; width: 900; height: 120
    property bool workbenchSettled: false
    property alias bar: bar
    MainMenu { id: bar; commands: null; shortcuts: null; pet: null; documentSession: )")
        + documentSession + "\n" + extra + " } }";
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

// The backup list is read at each opening: at most ten rows show and the rest
// scroll; an empty list shows one disabled row.
TEST_F(MainMenuTest, BackupListShowsTenRowsAndAPlaceholderWhenEmpty)
{
    std::unique_ptr<QObject> window(qml.createObject(stagedMenuBar("",
        "QtObject { property var backups: []\n"
        "function backupDocuments() { return backups }\n"
        "function recentDocuments() { return backups.slice().reverse() }\n"
        "function chartTransformMenu() { return [] } }")));
    ASSERT_TRUE(window);
    QObject* bar = window->property("bar").value<QObject*>();
    QVariant menus;
    ASSERT_TRUE(QMetaObject::invokeMethod(bar, "ensureMenus", Q_RETURN_ARG(QVariant, menus)));
    QObject* backups = vorlane::test::childObject(menus.toList().constFirst().value<QObject*>(), "backupMenu");
    ASSERT_TRUE(backups);
    QObject* session = bar->property("documentSession").value<QObject*>();
    // Opened by itself here, at the bar, rather than from the File menu.
    backups->setProperty("parent", QVariant::fromValue(bar));

    QVariantList many;
    for (int i = 0; i < 25; ++i)
        many.append(QVariantMap { { QStringLiteral("label"), QString::number(i) },
            { QStringLiteral("path"), QStringLiteral("/backups/%1.txt").arg(i) } });
    for (const int rows : { 25, 0, 3 }) {
        session->setProperty("backups", many.mid(0, rows));
        QMetaObject::invokeMethod(backups, "open");
        ASSERT_TRUE(qml.waitUntil([&] { return backups->property("opened").toBool(); })) << rows;
        const int shown = std::max(rows, 1);
        ASSERT_EQ(backups->property("count").toInt(), shown) << rows;
        auto* list = backups->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(list);
        QQuickItem* first = nullptr;
        QMetaObject::invokeMethod(backups, "itemAt", Q_RETURN_ARG(QQuickItem*, first), Q_ARG(int, 0));
        ASSERT_TRUE(first);
        // The list lays its rows out as the menu opens.
        const double wanted = std::min(shown, 10) * first->implicitHeight();
        EXPECT_TRUE(qml.waitUntil([&] { return list->implicitHeight() == wanted; }, 5000))
            << rows << ": " << list->implicitHeight() << " for " << wanted;
        EXPECT_EQ(first->property("enabled").toBool(), rows > 0) << rows;
        QStringList labels;
        for (int i = 0; i < rows; ++i)
            labels.append(QString::number(i));
        if (rows == 0) {
            EXPECT_EQ(first->property("text").toString(), QStringLiteral("No backups"));
        } else {
            EXPECT_EQ(vorlane::test::menuRows(backups), labels) << "in the list's order";
        }
        QMetaObject::invokeMethod(backups, "close");
        ASSERT_TRUE(qml.waitUntil([&] { return !backups->property("visible").toBool(); })) << rows;
    }

    // The recent list keeps its order too.
    QObject* recent = vorlane::test::childObject(menus.toList().constFirst().value<QObject*>(), "recentMenu");
    ASSERT_TRUE(recent);
    recent->setProperty("parent", QVariant::fromValue(bar));
    QMetaObject::invokeMethod(recent, "open");
    ASSERT_TRUE(qml.waitUntil([&] { return recent->property("opened").toBool(); }));
    EXPECT_EQ(vorlane::test::menuRows(recent), (QStringList { u"2"_qs, u"1"_qs, u"0"_qs }));
    QMetaObject::invokeMethod(recent, "close");
    ASSERT_TRUE(qml.waitUntil([&] { return !recent->property("visible").toBool(); }));
}

// The native bar shows its titles without their mnemonic markers; a doubled
// ampersand stays one ampersand. The in-window bar shows them as they come.
TEST_F(MainMenuTest, NativeTitlesLoseTheirMnemonicMarkers)
{
    for (const bool native : { false, true }) {
        std::unique_ptr<QObject> window(qml.createObject(stagedMenuBar(native ? "nativeMenuMode: true" : "")));
        ASSERT_TRUE(window);
        QObject* bar = window->property("bar").value<QObject*>();
        const struct {
            const char* title;
            const char* shown;
        } cases[] = { { "File(&F)", "File" }, { "Rock && Roll(&R)", "Rock & Roll" }, { "Save &As", "Save As" },
            { "Plain", "Plain" } };
        for (const auto& c : cases) {
            QVariant shown;
            QMetaObject::invokeMethod(bar, "menuTitle", Q_RETURN_ARG(QVariant, shown), Q_ARG(QVariant, QString::fromUtf8(c.title)));
            EXPECT_EQ(shown.toString(), QString::fromUtf8(native ? c.shown : c.title)) << c.title << " native " << native;
        }
    }
}

// A media tool asked for from a submenu is raised only once the menu run has
// ended, so no menu stays open behind the tool's dialog.
TEST_F(MainMenuTest, AMediaToolIsRaisedAfterTheOpenMenuClosed)
{
    std::unique_ptr<QObject> window(qml.createObject(R"(Window {
    visible: true; width: 900; height: 400
    property alias bar: bar
    property var raised: []
    MainMenuCommands {
        id: bus
        onMediaToolRequested: function(toolId) {
            raised = raised.concat([toolId + (bar._activeMenu === null && !bar.topMenus()[3].active ? " closed" : " open")])
        }
    }
    MainMenu { id: bar; commands: bus; shortcuts: null; pet: null; documentSession: null } })"));
    ASSERT_TRUE(window);
    QObject* bar = window->property("bar").value<QObject*>();
    QVariant menus;
    ASSERT_TRUE(QMetaObject::invokeMethod(bar, "ensureMenus", Q_RETURN_ARG(QVariant, menus)));
    QVariant buttons;
    ASSERT_TRUE(QMetaObject::invokeMethod(bar, "topButtons", Q_RETURN_ARG(QVariant, buttons)));
    QObject* tools = menus.toList().value(3).value<QObject*>();
    QObject* toolsEntry = buttons.toList().value(3).value<QObject*>();
    ASSERT_TRUE(tools && toolsEntry);
    QMetaObject::invokeMethod(bar, "toggleAnchoredMenu", Q_ARG(QVariant, QVariant::fromValue(tools)),
        Q_ARG(QVariant, QVariant::fromValue(toolsEntry)));
    ASSERT_TRUE(qml.waitUntil([&] { return tools->property("active").toBool(); }));
    QMetaObject::invokeMethod(bar, "requestMediaTool", Q_ARG(QVariant, QStringLiteral("compressVideo")));
    EXPECT_EQ(window->property("raised").toStringList(), QStringList { QStringLiteral("compressVideo closed") });
    EXPECT_TRUE(qml.waitUntil([&] { return !tools->property("visible").toBool(); }));
}
