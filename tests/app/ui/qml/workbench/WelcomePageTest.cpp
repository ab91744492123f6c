#include "QmlHarness.h"

#include <QTest>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// The page over a session object that lists what the test gives it, as the
// document facade lists the charts still on disk.
class WelcomePageTest : public QmlTest {
protected:
    void SetUp() override
    {
        // Matches the size of the root item below, so that clicks at scene positions fall inside
        // the window.
        qml.window().resize(900, 700);
        // The session hands out a copy of the entries, and a removal both records the path and
        // filters the list, so the page sees the shorter list on its next fetch.
        root = qml.create(R"(Item {
    width: 900; height: 700
    property alias page: page
    property var opened: []
    property var entries: []
    property var removed: []
    QtObject {
        id: session
        function recentDocuments() { return entries.slice() }
        function removeRecentDocument(path) {
            removed = removed.concat([path])
            entries = entries.filter(function(e) { return e.path !== path })
        }
    }
    WelcomePage {
        id: page
        anchors.fill: parent
        documentSession: session
        onOpenRecentRequested: function(path) { opened = opened.concat([path]) }
    }
})");
        ASSERT_NE(root, nullptr);
        page = root->property("page").value<QQuickItem*>();
        ASSERT_NE(page, nullptr);
    }

    // Numbers the entries from 1 while rows count from 0: setEntries(3) gives chart1 to chart3,
    // and row 0 shows chart1 with /charts/chart1/maidata.txt. The page does not pick this up until
    // reshow().
    void setEntries(int count, const QString& prefix = u"chart"_s)
    {
        QVariantList list;
        for (int i = 1; i <= count; ++i)
            list.append(QVariantMap { { u"label"_s, prefix + QString::number(i) },
                { u"path"_s, u"/charts/"_s + prefix + QString::number(i) + u"/maidata.txt"_s } });
        root->setProperty("entries", list);
    }

    // The page fetches when it becomes visible.
    void reshow()
    {
        // Setting an already visible page visible would change nothing and trigger no fetch, so it
        // is hidden first.
        page->setVisible(false);
        page->setVisible(true);
        qml.settle();
    }

    // Labels of the rows shown, top to bottom.
    QStringList rowLabels()
    {
        QStringList labels;
        // Looks beyond the eight rows the page may show, so a ninth or tenth one would appear in
        // the result and fail the comparison.
        for (int i = 0; i < 12; ++i) {
            QQuickItem* row = childItem(page, QByteArray("recentRow" + QByteArray::number(i)).constData());
            // Rows may be missing or merely hidden; both count as not shown.
            if (!row || !row->isVisible())
                continue;
            labels.append(childItem(row, "recentLabel")->property("text").toString());
        }
        return labels;
    }

    // Finds a row by its object name; the tests compare rowLabels() first, so the rows they use
    // are known to exist.
    QQuickItem* row(int index)
    {
        return childItem(page, QByteArray("recentRow" + QByteArray::number(index)).constData());
    }

    QStringList stringList(const char* name) const { return root->property(name).toStringList(); }

    QQuickItem* root = nullptr;
    QQuickItem* page = nullptr;
};

} // namespace

TEST_F(WelcomePageTest, ShowsAtMostEightRowsAndRemovingOneNeitherOpensItNorLeavesAGap)
{
    QQuickItem* empty = childItem(page, "noRecentDocuments");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->property("text").toString(), u"No recent documents"_s);
    EXPECT_TRUE(rowLabels().isEmpty());

    // Two more than the page shows, which leaves an entry to move up when one is removed.
    setEntries(10);
    reshow();
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(rowLabels(),
        QStringList({ u"chart1"_s, u"chart2"_s, u"chart3"_s, u"chart4"_s, u"chart5"_s, u"chart6"_s, u"chart7"_s,
            u"chart8"_s }));
    EXPECT_EQ(childItem(row(0), "recentPath")->property("text").toString(), u"/charts/chart1/maidata.txt"_s);
    EXPECT_EQ(row(0)->height(), 48);
    // The 48 px row height plus the gap of 4 px.
    EXPECT_EQ(row(1)->y() - row(0)->y(), 52) << "rows 4 px apart";

    // The remove button takes the click: the ninth entry moves up, nothing opens.
    qml.click(childItem(row(1), "recentRemoveButton"));
    EXPECT_EQ(stringList("removed"), QStringList { u"/charts/chart2/maidata.txt"_s });
    EXPECT_TRUE(stringList("opened").isEmpty());
    // Of the ten entries nine remain, and the first eight of them end at chart9. There is no
    // reshow() before this, so the page must refresh itself after a removal.
    EXPECT_EQ(rowLabels(),
        QStringList({ u"chart1"_s, u"chart3"_s, u"chart4"_s, u"chart5"_s, u"chart6"_s, u"chart7"_s, u"chart8"_s,
            u"chart9"_s }));

    // A row opens its own path.
    qml.click(row(2), QPointF(40, 24));
    // After chart2 is gone, row 2 holds chart4; a row that kept its old path would report chart3.
    EXPECT_EQ(stringList("opened"), QStringList { u"/charts/chart4/maidata.txt"_s });

    // The only entry removed: the empty text replaces the row at once.
    setEntries(1, u"only"_s);
    reshow();
    ASSERT_EQ(rowLabels(), QStringList { u"only1"_s });
    qml.click(childItem(row(0), "recentRemoveButton"));
    EXPECT_TRUE(rowLabels().isEmpty());
    EXPECT_TRUE(empty->isVisible());
    // The single entry is the earlier click on chart4; neither removal added one.
    EXPECT_EQ(stringList("opened").size(), 1);
}

TEST_F(WelcomePageTest, TheListIsFetchedWhenThePageShowsAndNotWhileItStays)
{
    setEntries(3);
    reshow();
    ASSERT_EQ(rowLabels().size(), 3);
    // A chart deleted from disk: the session no longer lists it.
    QVariantList entries = root->property("entries").toList();
    // Index 1 is chart2, which leaves chart1 and chart3.
    entries.removeAt(1);
    root->setProperty("entries", entries);
    // Lets pending updates run, so that the unchanged row count below is not just a matter of
    // checking too early.
    qml.settle();
    EXPECT_EQ(rowLabels().size(), 3) << "not refreshed while the page stays shown";
    reshow();
    EXPECT_EQ(rowLabels(), QStringList({ u"chart1"_s, u"chart3"_s }));

    // Without a session the list is empty and nothing can be removed.
    page->setProperty("documentSession", QVariant::fromValue<QObject*>(nullptr));
    // The entries still hold two charts, so an empty list here can only come from the missing
    // session.
    reshow();
    EXPECT_TRUE(rowLabels().isEmpty());
    EXPECT_TRUE(childItem(page, "noRecentDocuments")->isVisible());
}

TEST_F(WelcomePageTest, ColumnWidthCentringAndScrolling)
{
    QQuickItem* column = childItem(page, "welcomeColumn");
    QQuickItem* flick = childItem(page, "welcomeFlickable");
    ASSERT_NE(column, nullptr);
    ASSERT_NE(flick, nullptr);
    struct Case {
        int pageWidth;
        qreal columnWidth;
    };
    // The column is the page width less 64 px, held between 320 and 620. The values sit around
    // both limits: 384 gives 320, 385 gives 321, 684 gives 620, and 900 stays at 620.
    const Case cases[] = { { 300, 320 }, { 384, 320 }, { 385, 321 }, { 500, 436 }, { 684, 620 }, { 900, 620 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageWidth);
        root->setWidth(c.pageWidth);
        qml.settle();
        EXPECT_EQ(column->width(), c.columnWidth);
        // Negative on a page narrower than the column: at 300 px it is (300 - 320) / 2 = -10.
        EXPECT_EQ(column->x(), (c.pageWidth - c.columnWidth) / 2) << "cut off equally at both sides";
        // The content is as wide as the page even when the column overhangs, so there is nothing
        // to scroll sideways.
        EXPECT_EQ(flick->property("contentWidth").toReal(), c.pageWidth);
    }

    // Tall page: the column stays 48 px below the top and nothing scrolls.
    root->setWidth(900);
    setEntries(4);
    reshow();
    EXPECT_EQ(column->y(), 48);
    const qreal contentHeight = flick->property("contentHeight").toReal();
    // 48 px of margin above the column and the same below it.
    EXPECT_EQ(contentHeight, column->height() + 96);
    // The 700 px page must be taller than the content, or the position above would not describe
    // the case without scrolling.
    ASSERT_LT(contentHeight, 700);

    // Short page: it scrolls and stops at both ends.
    root->setHeight(300);
    qml.settle();
    // A drag across the whole page, more than the content's overhang.
    const auto drag = [&](int dy) {
        // An upward drag (negative dy) starts near the bottom at y 280 and a downward one at y 20,
        // so 260 px of travel stays within the 300 px page.
        const QPoint from = page->mapToScene(QPointF(100, dy < 0 ? 280 : 20)).toPoint();
        QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 10; ++step) {
            // Multiplying before dividing keeps the integer steps exact: -26, -52 and so on to the
            // full -260.
            QTest::mouseMove(&qml.window(), from + QPoint(0, dy * step / 10));
            qml.settle(10);
        }
        QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, from + QPoint(0, dy));
        // A Flickable can go on moving after the release, so its position is final only once
        // `moving` is false.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !flick->property("moving").toBool(); }, 5000));
        qml.settle();
    };
    drag(-260);
    // The furthest scroll position is the content height less the 300 px visible.
    EXPECT_EQ(flick->property("contentY").toReal(), contentHeight - 300);
    drag(260);
    EXPECT_EQ(flick->property("contentY").toReal(), 0);
}

TEST_F(WelcomePageTest, LongNamesAreShortenedInTheMiddle)
{
    // One short entry beside one that cannot fit: the short row shows that `truncated` is not
    // simply true for all rows.
    root->setProperty("entries",
        QVariantList { QVariantMap { { u"label"_s, u"short"_s }, { u"path"_s, u"/c/maidata.txt"_s } },
            QVariantMap { { u"label"_s, QString(200, u'n') + u"END"_s },
                { u"path"_s, u"/very"_s + QString(300, u'p') + u"/maidata.txt"_s } } });
    reshow();
    for (const char* name : { "recentLabel", "recentPath" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(childItem(row(1), name)->property("elide").toInt(), int(Qt::ElideMiddle));
        EXPECT_TRUE(childItem(row(1), name)->property("truncated").toBool());
        EXPECT_FALSE(childItem(row(0), name)->property("truncated").toBool());
        // Plain text shows characters such as < and & in a file name as they are instead of
        // reading them as markup.
        EXPECT_EQ(childItem(row(1), name)->property("textFormat").toInt(), 0) << "plain text";
    }
}
