#include "QmlHarness.h"
#include "WorkbenchStandIns.h"

#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/workbench/WorkbenchSettings.h"

#include <QJsonObject>
#include <QProcess>
#include <QQmlContext>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include <functional>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// The real split view in a window on the private X screen under Openbox,
// driven by real pointer events from xdotool; what the window manager is
// told about the detached preview window is read back with xprop.
class MainSplitViewX11Test : public QmlTest {
protected:
    void SetUp() override
    {
        for (const char* tool : { "xdotool", "xprop" }) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is missing (scripts/setup.sh installs it)";
        }
        qml.window().setPosition(40, 40);
        qml.window().resize(1400, 800);
        qml.engine().rootContext()->setContextProperty(u"testSettings"_s, &settings);
        settings.setSidebarVisible(true);
        settings.setSidebarWidth(200);
        settings.setPreviewWidthRatio(0.4);
        settings.setBottomPanelHeightRatio(0.25);
        settings.setPreviewDetached(false);
        holder = qml.create(vorlane::test::splitViewScene("Item { anchors.fill: parent"));
        ASSERT_TRUE(holder);
        split = holder->property("split").value<QQuickItem*>();
        ASSERT_TRUE(split);
        // Put a difficulty editor in front, so that the bottom panel takes part.
        QMetaObject::invokeMethod(holder->property("viewState").value<QObject*>(), "openDifficultyEditor",
            Q_ARG(QVariant, 4));
        // Openbox may move the window into its frame: wait until it stays put.
        QPoint last;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QPoint now = qml.window().mapToGlobal(QPoint());
                const bool still = now == last;
                last = now;
                return still && qml.window().isExposed();
            },
            10000));
        qml.settle(200);
    }

    static bool xdotool(const QStringList& arguments)
    {
        QProcess tool;
        tool.start(u"xdotool"_s, arguments);
        return tool.waitForFinished(10000) && tool.exitCode() == 0;
    }

    // Presses at `from` (global), moves by `delta` in steps, letting the window
    // take each step, and releases; `during` runs before the release.
    void drag(QPoint from, QPoint delta, const std::function<void()>& during = {})
    {
        ASSERT_TRUE(xdotool({ u"mousemove"_s, QString::number(from.x()), QString::number(from.y()) }));
        qml.settle(150);
        ASSERT_TRUE(xdotool({ u"mousedown"_s, u"1"_s }));
        qml.settle(150);
        for (int step = 1; step <= 5; ++step) {
            const QPoint at = from + delta * step / 5;
            ASSERT_TRUE(xdotool({ u"mousemove"_s, QString::number(at.x()), QString::number(at.y()) }));
            qml.settle(80);
        }
        if (during)
            during();
        ASSERT_TRUE(xdotool({ u"mouseup"_s, u"1"_s }));
        qml.settle(300);
    }

    QQuickItem* item(const char* name) const { return split->property(name).value<QQuickItem*>(); }
    QPoint global(QQuickItem* in, QPointF local) const { return in->mapToGlobal(local).toPoint(); }

    static QJsonObject storedUi()
    {
        return vorlane::app_preferences::readPreferencesDocument().value("ui"_L1).toObject();
    }

    static QString xprop(WId window, const QStringList& names)
    {
        QProcess tool;
        tool.start(u"xprop"_s, QStringList { u"-id"_s, QString::number(window) } + names);
        if (!tool.waitForFinished(10000))
            return QString();
        return QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    }

    vorlane::ui::WorkbenchSettings settings;
    QQuickItem* holder = nullptr;
    QQuickItem* split = nullptr;
};

} // namespace

TEST_F(MainSplitViewX11Test, PointerDragsOnTheDividersResizeThePanesAndStoreOnRelease)
{
    QQuickItem* sidebar = childItem(split, "sidebar");
    QQuickItem* handle = childItem(split, "sidebarHandle");
    ASSERT_TRUE(sidebar && handle);
    ASSERT_EQ(sidebar->width(), 200 + sidebar->property("activityBarWidth").toDouble())
        << "sidebar content 200 wide next to its activity bar";
    const double sidebarBefore = sidebar->width();

    // Sidebar: 70 px to the right; stored once the button is let go.
    drag(global(handle, QPointF(handle->width() / 2, handle->height() / 2)), QPoint(70, 0),
        [&] { EXPECT_EQ(storedUi().value("sidebar_width"_L1).toInt(200), 200) << "nothing stored during the drag"; });
    EXPECT_EQ(settings.sidebarWidth(), 270);
    EXPECT_EQ(storedUi().value("sidebar_width"_L1).toInt(), 270);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sidebar->width() == sidebarBefore + 70; }, 3000)) << sidebar->width();
    EXPECT_FALSE(split->property("sidebarResizing").toBool());

    // Preview divider: 120 px to the left widens the preview by as much.
    QQuickItem* workspace = item("workspaceSplit");
    QQuickItem* column = item("centerSplit");
    QQuickItem* preview = item("previewHost");
    const double available = split->property("previewEditorAvailableWidth").toDouble();
    const double previewBefore = preview->width();
    ASSERT_NEAR(previewBefore, available * 0.4, 1);
    drag(global(workspace, QPointF(column->width() + 0.5, workspace->height() / 2)), QPoint(-120, 0), [&] {
        EXPECT_NEAR(preview->width(), previewBefore + 120, 2) << "the pane follows the pointer";
        EXPECT_DOUBLE_EQ(storedUi().value("preview_width_ratio"_L1).toDouble(), 0.4);
    });
    const double ratio = storedUi().value("preview_width_ratio"_L1).toDouble();
    EXPECT_NEAR(ratio, (previewBefore + 120) / available, 2.0 / available);
    EXPECT_NEAR(preview->width(), available * ratio, 1) << "the stored ratio is applied again";

    // Bottom divider: 90 px up makes the bottom panel taller by as much.
    QQuickItem* editor = item("editorPane");
    QQuickItem* bottom = item("bottomPanel");
    ASSERT_TRUE(bottom->isVisible());
    const double bottomBefore = bottom->height();
    const double columnHeight = column->height();
    drag(global(column, QPointF(column->width() / 2, editor->height() + 0.5)), QPoint(0, -90));
    EXPECT_NEAR(bottom->height(), bottomBefore + 90, 2);
    EXPECT_NEAR(storedUi().value("bottom_panel_height_ratio"_L1).toDouble(), (bottomBefore + 90) / columnHeight,
        2.0 / columnHeight);

    // Far past the sidebar's minimum to the left: collapsed, width kept.
    drag(global(handle, QPointF(handle->width() / 2, handle->height() / 2)), QPoint(-260, 0));
    EXPECT_FALSE(settings.sidebarVisible());
    EXPECT_FALSE(storedUi().value("sidebar_visible"_L1).toBool(true));
    EXPECT_EQ(settings.sidebarWidth(), 270);
}

TEST_F(MainSplitViewX11Test, DetachedWindowIsNoTransientAndStaysAboveUntilUnpinned)
{
    auto* window = split->property("detachedWindow").value<QWindow*>();
    ASSERT_TRUE(window);
    QMetaObject::invokeMethod(split, "detachPreview");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
    qml.settle(300);

    const QString props = xprop(window->winId(), { u"WM_TRANSIENT_FOR"_s, u"_NET_WM_STATE"_s, u"WM_NAME"_s });
    EXPECT_TRUE(props.contains(u"WM_TRANSIENT_FOR:  not found."_s)) << props.toStdString();
    EXPECT_TRUE(props.contains(u"_NET_WM_STATE_ABOVE"_s)) << props.toStdString();
    EXPECT_TRUE(props.contains(u"\"Preview\""_s)) << props.toStdString();
    EXPECT_EQ(qml.window().findChild<QWindow*>(u"detachedPreviewWindow"_s), window);

    // The pin in its title bar, clicked with the pointer, takes it off the top.
    QQuickItem* pin = nullptr;
    if (auto* quickWindow = qobject_cast<QQuickWindow*>(window))
        pin = childItem(quickWindow->contentItem(), "detachedPreviewAlwaysOnTopButton");
    ASSERT_TRUE(pin);
    const QPoint at = pin->mapToGlobal(QPointF(pin->width() / 2, pin->height() / 2)).toPoint();
    ASSERT_TRUE(xdotool({ u"mousemove"_s, QString::number(at.x()), QString::number(at.y()) }));
    qml.settle(150);
    ASSERT_TRUE(xdotool({ u"click"_s, u"1"_s }));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !xprop(window->winId(), { u"_NET_WM_STATE"_s }).contains(u"_NET_WM_STATE_ABOVE"_s); }, 5000))
        << xprop(window->winId(), { u"_NET_WM_STATE"_s }).toStdString();
    EXPECT_TRUE(xprop(window->winId(), { u"WM_TRANSIENT_FOR"_s }).contains(u"not found"_s))
        << "still no transient hint after the flags changed";
    EXPECT_TRUE(window->isVisible());

    // Closed through the window manager: docked, and stored so.
    window->close();
    qml.settle(100);
    EXPECT_FALSE(settings.previewDetached());
    EXPECT_TRUE(item("previewHost")->isVisible());
}
