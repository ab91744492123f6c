// Popups of the editor window on a private X screen at the interface zooms
// 100, 150 and 200 %, opened with real clicks at the window's edges: each
// stays 7 units inside the window, a list with no room below its box opens
// above it, and a menu with no room right of the pointer moves left.
#include "MainWindowFixture.h"
#include "support/PlacedItems.h"

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

using namespace vorlane;
using namespace Qt::StringLiterals;
using vorlane::test::findItem;
using vorlane::test::MainWindowTest;

namespace {

class PopupPlacementWindowTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            GTEST_SKIP() << "xdotool is missing (scripts/setup.sh installs it)";
        const int percent = GetParam();
        app_preferences::updatePreferencesDocument([&](QJsonObject& document) {
            QJsonObject ui = document.value("ui"_L1).toObject();
            ui.insert("ui_scale_percent"_L1, percent);
            document.insert("ui"_L1, ui);
        });
    }

    double zoom() const { return GetParam() / 100.0; }
    QQuickWindow* window() { return m_bootstrap->rootWindow(); }

    static QRectF sceneRect(QQuickItem* item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    // The item's place in the window once it is laid out (a page lays out its
    // rows a frame after it shows them).
    QRectF settledRect(QQuickItem* item)
    {
        return test::laidOut(item) ? sceneRect(item) : QRectF();
    }

    // A real click of `button` at `scenePoint` of the window, through the X server.
    void realClick(QPointF scenePoint, int button)
    {
        const QPoint at = window()->mapToGlobal(scenePoint.toPoint());
        QProcess tool;
        tool.start(u"xdotool"_s, { u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s,
                                     QString::number(button) });
        ASSERT_TRUE(tool.waitForFinished(10000) && tool.exitCode() == 0);
    }

    // The popup's card in the window, once the popup is open and has taken its place.
    QRectF shownCard(QObject* popup)
    {
        EXPECT_TRUE(test::placedPopup(popup));
        auto* card = popup->property("background").value<QQuickItem*>();
        EXPECT_NE(card, nullptr);
        return card ? sceneRect(card) : QRectF();
    }

    void expectInsideTheWindow(const QRectF& card)
    {
        const double margin = 7 * zoom();
        EXPECT_GE(card.left(), margin - 0.5) << card.left();
        EXPECT_GE(card.top(), margin - 0.5) << card.top();
        EXPECT_LE(card.right(), window()->width() - margin + 0.5) << card.right() << " of " << window()->width();
        EXPECT_LE(card.bottom(), window()->height() - margin + 0.5) << card.bottom() << " of " << window()->height();
    }

    // The window as small as the workbench lets it be, so that the dialog
    // reaches close to its edges.
    bool shrinkWindow()
    {
        QQuickWindow* w = window();
        const QSize smallest(std::max(w->minimumWidth(), 320), std::max(w->minimumHeight(), 240));
        w->resize(smallest);
        return QTest::qWaitFor([&] {
            QQuickItem* view = item("mainView");
            return w->size() == smallest && view && std::abs(view->width() * zoom() - smallest.width()) < 1;
        }, test::loadScaledMs(10000));
    }

    // The preferences dialog on `page`, open.
    QObject* openPreferences(const char* page)
    {
        QMetaObject::invokeMethod(bus(), "preferencesRequested");
        QObject* dialog = lateObject("shellPreferencesDialog");
        EXPECT_NE(dialog, nullptr);
        if (!dialog || !QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, test::loadScaledMs(10000)))
            return nullptr;
        QMetaObject::invokeMethod(dialog, "openPage", Q_ARG(QVariant, QString::fromLatin1(page)));
        return dialog;
    }
};

QQuickItem* comboIn(QQuickItem* row)
{
    if (!row)
        return nullptr;
    if (row->inherits("QQuickComboBox"))
        return row;
    for (QQuickItem* child : row->childItems()) {
        if (QQuickItem* found = comboIn(child))
            return found;
    }
    return nullptr;
}

} // namespace

// Preferences > Interface scrolled until the Language box stands at the
// bottom of its page: its list opens above the box, whole, inside the window.
TEST_P(PopupPlacementWindowTest, AListWithNoRoomBelowItsBoxOpensAboveIt)
{
    ASSERT_NE(start(demoChartCopy()), nullptr);
    ASSERT_TRUE(shrinkWindow()) << window()->width() << "x" << window()->height();
    QObject* dialog = openPreferences("interface");
    ASSERT_NE(dialog, nullptr);
    auto* page = qobject_cast<QQuickItem*>(dialog->findChild<QObject*>(u"preferencesInterfacePage"_s));
    QQuickItem* combo = comboIn(qobject_cast<QQuickItem*>(dialog->findChild<QObject*>(u"preferencesLanguageCombo"_s)));
    ASSERT_TRUE(page && combo);
    settledRect(combo);

    // The page scrolled as far as it goes with the box still whole in view.
    auto* viewport = page->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(viewport, nullptr);
    auto* content = viewport->property("contentItem").value<QQuickItem*>();
    const double boxBottom = combo->mapToItem(content, QPointF(0, combo->height())).y();
    const double most = std::max(0.0, viewport->property("contentHeight").toDouble() - viewport->height());
    viewport->setProperty("contentY", std::clamp(boxBottom - viewport->height() + 2, 0.0, most));
    const QRectF box = settledRect(combo);
    const double below = window()->height() - 7 * zoom() - (box.bottom() + 2 * zoom());

    realClick(box.center(), 1);
    QObject* popup = combo->property("popup").value<QObject*>();
    ASSERT_NE(popup, nullptr);
    const QRectF card = shownCard(popup);
    expectInsideTheWindow(card);
    const double listHeight = popup->property("implicitHeight").toDouble() * zoom();
    EXPECT_NEAR(card.height(), listHeight, 1) << "the whole list, every entry in reach";
    if (below < listHeight) {
        EXPECT_NEAR(card.bottom(), box.top() - 2 * zoom(), 1) << "above the box";
    } else {
        ADD_FAILURE() << "the box is not near the window's bottom: " << below << " units of room below it";
    }
    EXPECT_EQ(popup->property("height").toDouble(), popup->property("implicitHeight").toDouble());

    realClick(box.center(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }, test::loadScaledMs(5000)));
}

// Preferences > Editor: a right click at the right end of the font search
// field, near the window's right edge, opens the field's menu moved left so
// that it ends 7 units before the edge, under the pointer.
TEST_P(PopupPlacementWindowTest, AMenuWithNoRoomRightOfThePointerMovesLeftInsideTheWindow)
{
    ASSERT_NE(start(demoChartCopy()), nullptr);
    ASSERT_TRUE(shrinkWindow()) << window()->width() << "x" << window()->height();
    QObject* dialog = openPreferences("editor");
    ASSERT_NE(dialog, nullptr);
    auto* field = qobject_cast<QQuickItem*>(dialog->findChild<QObject*>(u"preferencesFontSearch"_s));
    ASSERT_NE(field, nullptr);
    const QRectF box = settledRect(field);
    const QPointF pointer(box.right() - 4 * zoom(), box.center().y());

    realClick(pointer, 3);
    QObject* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        menu = field->property("contextMenu").value<QObject*>();
        return menu != nullptr;
    }, test::loadScaledMs(10000)));
    const QRectF card = shownCard(menu);
    expectInsideTheWindow(card);
    ASSERT_GT(pointer.x() + card.width(), window()->width() - 7 * zoom()) << "no room right of the pointer";
    EXPECT_NEAR(card.right(), window()->width() - 7 * zoom(), 1);
    EXPECT_NEAR(card.top(), pointer.y(), 1) << "below the pointer, where there is room";

    QTest::keyClick(window(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, test::loadScaledMs(5000)));
}

INSTANTIATE_TEST_SUITE_P(Zooms, PopupPlacementWindowTest, ::testing::Values(100, 150, 200),
    [](const ::testing::TestParamInfo<int>& info) { return "Zoom" + std::to_string(info.param); });
