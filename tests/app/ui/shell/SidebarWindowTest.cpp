#include "MainWindowFixture.h"
#include "support/PlacedItems.h"

using namespace Qt::StringLiterals;
using vorlane::test::findItem;
using vorlane::test::MainWindowTest;

namespace {

QList<QQuickItem*> visibleItems(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    if (!root || !root->isVisible())
        return found;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem* child : root->childItems())
        found += visibleItems(child, name);
    return found;
}

QString bookmarkTitle(QQuickItem* row)
{
    QQuickItem* title = findItem(row, u"bookmarkTitle"_s);
    return title ? title->property("text").toString() : QString();
}

bool completionShown(QQuickWindow* window)
{
    for (QObject* object : window->findChildren<QObject*>()) {
        if (QByteArray(object->metaObject()->className()).startsWith("CompletionPopup")
            && object->property("visible").toBool())
            return true;
    }
    return false;
}

} // namespace

// A bookmark typed into the chart text shows in the sidebar at once, and its
// row puts the caret at the start of its line.
TEST_F(MainWindowTest, ATypedBookmarkAppearsInTheSidebarAndLeadsBackToItsLine)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    QObject* state = window->findChild<QObject*>(u"viewState"_s);
    ASSERT_NE(state, nullptr);
    const QString key = state->property("activeEditorKey").toString();
    ASSERT_TRUE(key.startsWith(u"difficulty:"_s));
    QQuickItem* group = item(QByteArray("difficultyGroup_" + key.mid(11).toLatin1()).constData());
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(visibleItems(group, u"bookmarkRow"_s).isEmpty());

    QQuickItem* editor = item("sourceArea");
    ASSERT_NE(editor, nullptr);
    editor->forceActiveFocus();
    QMetaObject::invokeMethod(editor, "jumpToLine", Q_ARG(int, 3));
    QTest::keyClick(window, Qt::Key_End);
    for (const char c : QByteArray(" || [Verse]"))
        QTest::keyClick(window, c);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleItems(group, u"bookmarkRow"_s).isEmpty(); }, 5000))
        << "the row appears while typing";
    QQuickItem* row = visibleItems(group, u"bookmarkRow"_s).first();
    EXPECT_EQ(bookmarkTitle(row), u"Verse"_s);

    // Typing may have opened the completion popup; the click is meant for the sidebar.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !completionShown(window); }, 5000));
    QMetaObject::invokeMethod(editor, "jumpToLine", Q_ARG(int, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->property("editorCursorLine").toInt() == 1; }, 5000));
    // The group places a new row below its header when it is next polished;
    // until then the row sits on the header, whose click folds the bookmarks.
    ASSERT_NE(test::placed(row), nullptr) << "the row is laid out";
    const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    QTest::mouseMove(window, centre);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state->property("editorCursorLine").toInt() == 3; }, 5000));
    EXPECT_EQ(state->property("editorCursorColumn").toInt(), 1);
    EXPECT_EQ(state->property("activeEditorKey").toString(), key);
    EXPECT_TRUE(editor->hasActiveFocus());
}

// Through the real page host: the network page's download row puts the chart
// download page in front; the chart button then brings back the difficulty
// editor instead of folding, and asked again it folds the sidebar and stores it.
TEST_F(MainWindowTest, TheChartButtonReturnsFromAChartSharingPageThenFolds)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    QObject* state = window->findChild<QObject*>(u"viewState"_s);
    QObject* pages = m_bootstrap->context()->pages();
    QQuickItem* sidebar = item("sidebar");
    ASSERT_TRUE(state && pages && sidebar);
    const QString key = state->property("activeEditorKey").toString();
    ASSERT_TRUE(key.startsWith(u"difficulty:"_s));

    // Clicks the sidebar's `name` once it shows there (a page's rows come with the page).
    const auto click = [&](const char* name) {
        QQuickItem* button = test::placedItem([&] { return findItem(sidebar, QLatin1String(name)); },
            [&] { return window->contentItem(); }, nullptr, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mouseMove(window, centre);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
        QCoreApplication::processEvents();
    };
    click("didadeActivityButton");
    EXPECT_EQ(state->property("activeSidebarView").toString(), u"network"_s);
    click("netDownloadRow");
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->property("activePageId").toString() == u"net-download"_s; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->property("netEditorActive").toBool(); }, 5000));

    click("chartActivityButton");
    EXPECT_EQ(state->property("activeSidebarView").toString(), u"chart"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state->property("activeEditorKey").toString() == key; }, 5000));
    EXPECT_TRUE(state->property("sidebarVisible").toBool()) << "leaving the page is no repeated request";

    click("chartActivityButton");
    EXPECT_FALSE(state->property("sidebarVisible").toBool());
    EXPECT_FALSE(m_bootstrap->context()->workbenchSettings().sidebarVisible()) << "and stored";
}
