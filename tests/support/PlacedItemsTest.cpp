// The waits for entries of lists, drop-down lists and menus: each gives the
// entry a user would see and click, never one that is still to be made, laid
// out or scrolled to.

#include "support/PlacedItems.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using vorlane::test::Reveal;

namespace {

// A shown window with one component of inline QML in it.
class PlacedItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window.resize(400, 300);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window, vorlane::test::kWindowWaitMs));
    }

    QQuickItem* create(const QByteArray& body)
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport QtQuick.Controls.Basic\n" + body, QUrl(u"qrc:/Placed.qml"_s));
        auto* item = qobject_cast<QQuickItem*>(component.create());
        EXPECT_NE(item, nullptr) << component.errorString().toStdString();
        if (item) {
            m_root.reset(item);
            item->setParentItem(m_window.contentItem());
        }
        return item;
    }
    QObject* popup() const { return m_root->property("popup").value<QObject*>(); }

    QQuickWindow m_window;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickItem> m_root;
};

// A list made when its popup first opens, the popup as tall as the list, as a
// combo box's is.
const QByteArray kDropDown = R"(
Item {
    width: 400; height: 300
    property alias popup: popup
    Popup {
        id: popup
        y: 20; width: 200; padding: 7
        property bool made: false
        readonly property ListView list: loader.item
        implicitHeight: (list ? list.contentHeight : 0) + topPadding + bottomPadding
        onAboutToShow: made = true
        contentItem: Loader {
            id: loader
            active: popup.made
            sourceComponent: ListView {
                objectName: "entries"
                model: 5
                delegate: Rectangle { width: ListView.view.width; height: 30; property int row: index }
            }
        }
    }
})";

} // namespace

// Right after the opening the list is not even made; each entry comes made,
// laid out and inside the popup, which has grown to the list's height.
TEST_F(PlacedItemsTest, ADropDownListMadeAtItsFirstOpeningGivesEachEntryInsideThePopup)
{
    ASSERT_NE(create(kDropDown), nullptr);
    QMetaObject::invokeMethod(popup(), "open");
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        QQuickItem* entry = vorlane::test::popupListEntry(popup(), "entries", row);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->property("row").toInt(), row);
        auto* card = popup()->property("contentItem").value<QQuickItem*>()->parentItem();
        const QRectF shown = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        EXPECT_TRUE(shown.contains(entry->mapRectToScene(QRectF(0, 0, entry->width(), entry->height()))));
    }
    EXPECT_DOUBLE_EQ(popup()->property("height").toDouble(), 5 * 30 + 14);
}

// An entry below the list's visible area is none to click: it is given only
// scrolled into view.
TEST_F(PlacedItemsTest, AnEntryBelowTheVisibleAreaIsGivenOnlyScrolledIntoView)
{
    QQuickItem* list = create(R"(
ListView {
    width: 200; height: 90
    model: 10
    delegate: Rectangle { width: 200; height: 30; property int row: index }
})");
    ASSERT_NE(list, nullptr);
    EXPECT_NONFATAL_FAILURE(
        EXPECT_EQ(vorlane::test::listEntry(list, 6, Reveal::AsShown, 300), nullptr), "outside the view");
    QQuickItem* entry = vorlane::test::listEntry(list, 6, Reveal::ScrollIntoView);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->property("row").toInt(), 6);
    const QRectF inList = entry->mapRectToItem(list, QRectF(0, 0, entry->width(), entry->height()));
    EXPECT_GE(inList.top(), 0);
    EXPECT_LE(inList.bottom(), list->height());
}

// A row put in front of the others is read as the list shows it once laid
// out, not as the delegate that stood at that index before.
TEST_F(PlacedItemsTest, ARowInsertedInFrontIsTheOneGivenForItsIndex)
{
    QQuickItem* list = create(R"(
ListView {
    width: 200; height: 200
    model: ListModel { id: rows; ListElement { label: "old" } }
    delegate: Rectangle { width: 200; height: 30; required property string label; property string shown: label }
    function putFirst(text) { rows.insert(0, { label: text }) }
})");
    ASSERT_NE(list, nullptr);
    QQuickItem* old = vorlane::test::listEntry(list, 0);
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(old->property("shown").toString(), u"old"_s);
    QMetaObject::invokeMethod(list, "putFirst", Q_ARG(QVariant, u"new"_s));
    QQuickItem* first = vorlane::test::listEntry(list, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->property("shown").toString(), u"new"_s);
    EXPECT_DOUBLE_EQ(first->y(), 0);
    QQuickItem* second = vorlane::test::listEntry(list, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->property("shown").toString(), u"old"_s);
    EXPECT_DOUBLE_EQ(second->y(), 30);
}

// A menu whose rows an instantiator makes between frames gives a row once it
// is made and placed in the open menu, and a popup is placed once it has
// followed its rows' height.
TEST_F(PlacedItemsTest, AMenuRowMadeBetweenFramesIsGivenOnceItIsPlacedInTheOpenMenu)
{
    m_engine.setIncubationController(m_window.incubationController());
    ASSERT_NE(create(R"(
Item {
    width: 400; height: 300
    property alias popup: menu
    Menu {
        id: menu
        y: 10
        Instantiator {
            model: 4
            asynchronous: true
            delegate: MenuItem { text: "Row " + index }
            onObjectAdded: function(index, object) { menu.insertItem(index, object) }
        }
    }
})"),
        nullptr);
    QMetaObject::invokeMethod(popup(), "open");
    const auto reading = [&](const QString& text) {
        return vorlane::test::menuEntryWhere(
            popup(), [&](QQuickItem* r) { return r->property("text").toString() == text; }, text);
    };
    QQuickItem* last = reading(u"Row 3"_s);
    ASSERT_NE(last, nullptr);
    QQuickItem* second = reading(u"Row 1"_s);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->mapToScene(QPointF()).y(), last->mapToScene(QPointF()).y()) << "each in a place of its own";
    QQuickItem* byIndex = vorlane::test::menuEntry(popup(), 0);
    ASSERT_NE(byIndex, nullptr);
    EXPECT_TRUE(byIndex->property("text").toString().startsWith(u"Row "_s));
    ASSERT_TRUE(vorlane::test::placedPopup(popup()));
    ASSERT_EQ(popup()->property("count").toInt(), 4);
    auto* card = popup()->property("contentItem").value<QQuickItem*>()->parentItem();
    EXPECT_GE(card->height(), 4 * last->height());
}

// An item a positioner moves is read where the positioner puts it at its next
// layout, out of view or not.
TEST_F(PlacedItemsTest, AnItemIsGivenOnceThePositionerAboveItHasPlacedIt)
{
    QQuickItem* column = create(R"(
Column {
    width: 200
    Rectangle { objectName: "first"; width: 200; height: 10 }
    Rectangle { objectName: "second"; width: 200; height: 10 }
})");
    ASSERT_NE(column, nullptr);
    auto* first = column->findChild<QQuickItem*>(u"first"_s);
    auto* second = column->findChild<QQuickItem*>(u"second"_s);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(vorlane::test::laidOut(second), second);
    ASSERT_DOUBLE_EQ(second->y(), 10);
    first->setHeight(500); // the second now stands below the window
    ASSERT_EQ(vorlane::test::laidOut(second), second);
    EXPECT_DOUBLE_EQ(second->y(), 500);
}
