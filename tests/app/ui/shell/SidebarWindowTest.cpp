#include "MainWindowFixture.h"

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
    const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    QTest::mouseMove(window, centre);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state->property("editorCursorLine").toInt() == 3; }, 5000));
    EXPECT_EQ(state->property("editorCursorColumn").toInt(), 1);
    EXPECT_EQ(state->property("activeEditorKey").toString(), key);
    EXPECT_TRUE(editor->hasActiveFocus());
}
