#include "QmlHarness.h"
#include "sharing/StandInNet.h"

#include <QFontMetricsF>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <numeric>

using vorlane::test::accessibleName;
using vorlane::test::childItem;
using vorlane::test::childObject;
using vorlane::test::QmlTest;
using vorlane::test::StandInNet;
using namespace Qt::StringLiterals;

namespace {

// The download page's column set, as the page passes it.
constexpr char kDownloadColumns[] = R"([
    { title: "#", width: 24, number: true },
    { title: qsTrId("net.select"), width: 44, checkbox: true },
    { title: qsTrId("net.title"), role: "title", minimum: 120, weight: 30 },
    { title: qsTrId("net.ui.artist"), role: "artist", minimum: 72, weight: 20, wrap: true },
    { title: qsTrId("net.designer"), role: "designer", minimum: 72, weight: 20, wrap: true },
    { title: qsTrId("qml.level"), role: "levels", width: 72, alignment: Text.AlignHCenter },
    { title: qsTrId("net.ui.download_one"), width: 48, download: true },
    { title: qsTrId("net.ui.preview_column"), width: 48, preview: true }
])";

// The upload page's column set over a queue of folders.
constexpr char kUploadTable[] = R"(
    NetResultTable {
        width: 520; height: 300
        reorderable: true
        wrappingRole: "fileNames"
        columns: [
            { title: "#", width: 24, number: true },
            { title: "Chart folder", role: "displayName", weight: 50, tooltipRole: "path" },
            { title: "Files", role: "fileNames", minimum: 80, weight: 35, wrap: true },
            { title: "Status", role: "itemState", width: 88, alignment: Text.AlignHCenter }
        ]
        model: ListModel {
            ListElement { displayName: "First"; path: "/charts/first"; fileNames: "maidata.txt\ntrack.mp3\nbg.png\npv.mp4\nnotes.txt"; itemState: ""; selected: false }
            ListElement { displayName: "Second"; path: "/charts/second"; fileNames: "maidata.txt\ntrack.mp3\nbg.png"; itemState: ""; selected: true }
            ListElement { displayName: "Third"; path: "/charts/third"; fileNames: "maidata.txt"; itemState: ""; selected: false }
            ListElement { displayName: "Fourth"; path: "/charts/fourth"; fileNames: "maidata.txt"; itemState: ""; selected: false }
        }
    }
)";

class NetResultTableTest : public QmlTest {
protected:
    void SetUp() override
    {
        qml.window().resize(800, 600);
        qml.engine().rootContext()->setContextProperty(u"testNet"_s, &net);
    }
    // The tables go before the stand-in they read.
    void TearDown() override
    {
        // childItems() returns a list by value, so deleting an item does not disturb the loop. The
        // overlay belongs to the window and is left alone.
        for (QQuickItem* item : qml.window().contentItem()->childItems())
            if (!item->inherits("QQuickOverlay"))
                delete item;
        qml.settle();
        QmlTest::TearDown();
    }

    // Puts the table's QML together from text. "extra" follows the columns on a line of its own,
    // so it can hold further property bindings separated by semicolons.
    QQuickItem* downloadTable(int width = 700, int height = 400, const QByteArray& extra = QByteArray())
    {
        return qml.create("NetResultTable { width: " + QByteArray::number(width) + "; height: "
            + QByteArray::number(height) + "; model: testNet; columns: " + kDownloadColumns + "\n" + extra + " }");
    }

    // The delegates are children of the list's content item, not of the list. The whole name is
    // compared, so index 1 does not find row10. The result is null for a row scrolled out of reach
    // or a table without a body.
    QQuickItem* row(QQuickItem* table, int index)
    {
        QQuickItem* body = childItem(table, "tableBody");
        const QList<QQuickItem*> rows = body ? body->property("contentItem").value<QQuickItem*>()->childItems()
                                             : QList<QQuickItem*>();
        const QString name = u"row"_s + QString::number(index);
        for (QQuickItem* item : rows)
            if (item->objectName() == name)
                return item;
        return nullptr;
    }
    // "column" is the position among the columns shown. The title is cell 1 normally and cell 2
    // while selecting, when the check-box column takes place 1. A missing row gives null.
    QQuickItem* cell(QQuickItem* table, int rowIndex, int column)
    {
        QQuickItem* r = row(table, rowIndex);
        return r ? childItem(r, QByteArray("cell" + QByteArray::number(column)).constData()) : nullptr;
    }
    static QList<int> widths(QQuickItem* table)
    {
        QList<int> list;
        for (const QVariant& w : table->property("columnWidths").toList())
            list << w.toInt();
        return list;
    }

    void threeCharts()
    {
        net.setRows({ StandInNet::chart(u"a"_s, u"Alpha"_s, u"One"_s), StandInNet::chart(u"b"_s, u"Beta"_s, u"Two"_s),
            StandInNet::chart(u"c"_s, u"Gamma"_s, u"Three"_s) });
    }

    StandInNet net;
};

TEST_F(NetResultTableTest, WeightedColumnsShareTheExtraWidthAndFillTheTableExactly)
{
    threeCharts();
    QQuickItem* table = downloadTable(200);
    ASSERT_TRUE(table);
    // Far too narrow: the text columns (title, artist, designer, level) at the
    // floors their headings set, the others at their minimums.
    QList<int> minimums = widths(table);
    // The number column, four text columns and two button columns.
    ASSERT_EQ(minimums.size(), 7); // no check-box column while not selecting
    const QFontMetricsF heading(table->property("headerFont").value<QFont>());
    for (const int i : { 1, 2, 3, 4 }) {
        QQuickItem* cellHeading = childItem(table, ("heading" + std::to_string(i)).c_str());
        const QString title = vorlane::test::childProperty(cellHeading, "headingText", "text").toString();
        // The floor of a text column is its heading, rounded up to a whole pixel, plus 16: a
        // heading 40.3 wide gives 41 + 16 = 57.
        EXPECT_EQ(minimums[i], int(std::ceil(heading.horizontalAdvance(title))) + 16) << title.toStdString();
    }
    // From here the list holds the widths the column set asks for and no longer the heading
    // floors. With the number column at 24 and the button columns at 48 the sum is 456.
    minimums[1] = 120;
    minimums[2] = 72;
    minimums[3] = 72;
    minimums[4] = 72;
    const int sum = std::accumulate(minimums.begin(), minimums.end(), 0);
    const double extent = table->property("verticalScrollExtent").toDouble();
    EXPECT_GT(extent, 0); // reserved as soon as one row exists

    // The columns get the table's width less 2 and less the scroll strip, so this leaves exactly
    // 100 pixels to share out.
    table->setWidth(2 + extent + sum + 100);
    qml.settle();
    const QList<int> wide = widths(table);
    // The weights are 30, 20 and 20 of 70. The running shares of 100 are 42.86, 71.43 and 100;
    // rounded down they give edges at 42, 71 and 100, hence 42, 29 and 29 with no pixel lost.
    EXPECT_EQ(wide[1] - minimums[1], 42);
    EXPECT_EQ(wide[2] - minimums[2], 29);
    EXPECT_EQ(wide[3] - minimums[3], 29);
    // Columns without a weight take no part in the extra width.
    for (int i : { 0, 4, 5, 6 })
        EXPECT_EQ(wide[i], minimums[i]) << i;
    EXPECT_EQ(std::accumulate(wide.begin(), wide.end(), 0), sum + 100);
    EXPECT_FALSE(childItem(table, "horizontalBar")->isVisible());
    // The columns the header draws are those widths.
    EXPECT_EQ(childItem(table, "heading1")->width(), wide[1]);
    EXPECT_EQ(cell(table, 0, 1)->width(), wide[1]);

    // While selecting, the check-box column takes its 44 out of the shared width.
    table->setProperty("selecting", true);
    qml.settle();
    // One column more but the same total: the weighted columns gave up exactly what the check
    // boxes took.
    const QList<int> selecting = widths(table);
    ASSERT_EQ(selecting.size(), 8);
    EXPECT_EQ(selecting[1], 44);
    EXPECT_EQ(std::accumulate(selecting.begin(), selecting.end(), 0), sum + 100);
}

// As wide as the download page leaves it in the default 1280 x 800 window,
// the table shows every column, the check-box column included, without
// scrolling sideways: the text columns give way down to their headings.
// A wrapping cell breaks between words only, eliding a word longer than its
// line, and tells the full text while hovered.
TEST_F(NetResultTableTest, TheDefaultWindowShowsEveryColumnAndWrapsOnlyBetweenWords)
{
    const QString artist = u"MisoilePunch\u266a and friends"_s;
    threeCharts();
    net.setRowValue(0, u"artist"_s, artist);
    QQuickItem* table = downloadTable(462, 400);
    ASSERT_TRUE(table);
    // The room for the columns, by the same reckoning as above: the width less 2 and the strip for
    // the vertical bar.
    const double inner = 462 - 2 - table->property("verticalScrollExtent").toDouble();
    // Both passes use one table, so the second also covers switching to selecting while the table
    // is on show.
    for (const bool selecting : { false, true }) {
        SCOPED_TRACE(selecting ? "selecting" : "not selecting");
        table->setProperty("selecting", selecting);
        qml.settle();
        const QList<int> shown = widths(table);
        ASSERT_EQ(shown.size(), selecting ? 8 : 7);
        EXPECT_EQ(std::accumulate(shown.begin(), shown.end(), 0), int(inner));
        EXPECT_FALSE(childItem(table, "horizontalBar")->isVisible());
        QQuickItem* area = childItem(table, "tableArea");
        QQuickItem* last = childItem(table, ("heading" + std::to_string(shown.size() - 1)).c_str());
        ASSERT_TRUE(area && last);
        // The sum alone would not reveal a shifted column, so the right edge of the last heading
        // is mapped into the visible area and compared there.
        EXPECT_LE(last->mapRectToItem(area, QRectF(0, 0, last->width(), last->height())).right(), area->width())
            << "the last column is cut off";
        if (selecting) {
            QQuickItem* box = childItem(table, "selectAllBox");
            QQuickItem* heading = childItem(table, "heading1");
            ASSERT_TRUE(box);
            // Mapped into its heading, the box must lie between 0 and the heading's width, or part
            // of it would be cut off.
            const QRectF inHeading = box->mapRectToItem(heading, QRectF(0, 0, box->width(), box->height()));
            EXPECT_GE(inHeading.left(), 0.0);
            EXPECT_LE(inHeading.right(), heading->width()) << "the select-all box is cut";
        }

        // The check-box column moves the artist one place to the right.
        const int artistColumn = selecting ? 3 : 2;
        QQuickItem* text = childItem(cell(table, 0, artistColumn), "cellText");
        ASSERT_TRUE(text);
        const QString wrapped = text->property("text").toString();
        // Line breaks made by wrapping are not part of the text, so splitting at the spaces gives
        // back the three words.
        const QStringList words = wrapped.split(u' ');
        ASSERT_EQ(words.size(), 3) << wrapped.toStdString();
        EXPECT_TRUE(words[0].startsWith(u"Mis"_s) && words[0].endsWith(u"\u2026"_s))
            << "the long word is elided, not broken: " << wrapped.toStdString();
        EXPECT_EQ(words[1], u"and"_s);
        const QFontMetricsF metrics(text->property("font").value<QFont>());
        // A word wider than the cell would have to be broken or overflow, so each one is measured
        // in the cell's own font.
        for (const QString& word : words)
            EXPECT_LE(metrics.horizontalAdvance(word), text->width()) << word.toStdString();
        EXPECT_LE(text->property("contentWidth").toDouble(), text->width());
        qml.hover(text);
        QObject* tip = childObject(cell(table, 0, artistColumn), "cellTooltip");
        ASSERT_TRUE(tip);
        ASSERT_TRUE(qml.waitUntil([&] { return tip->property("opened").toBool(); }, 2000));
        EXPECT_EQ(tip->property("text").toString(), artist);
        qml.leave();
        // The second pass hovers again, so the first tip must be gone or it could be taken for the
        // new one.
        ASSERT_TRUE(qml.waitUntil([&] { return !tip->property("visible").toBool(); }, 2000));
    }
}

TEST_F(NetResultTableTest, ANarrowTableScrollsSidewaysAndShortensItsList)
{
    QList<QVariantMap> rows;
    // Forty rows of at least 38 pixels need 1520 or more, far above the 300 available, and 300 is
    // also too narrow for the columns. Both bars are therefore needed at once.
    for (int i = 0; i < 40; ++i)
        rows << StandInNet::chart(QString::number(i), u"Chart %1"_s.arg(i));
    net.setRows(rows);
    QQuickItem* table = downloadTable(300, 300);
    ASSERT_TRUE(table);
    QQuickItem* area = childItem(table, "tableArea");
    QQuickItem* body = childItem(table, "tableBody");
    QQuickItem* horizontal = childItem(table, "horizontalBar");
    QQuickItem* vertical = childItem(table, "verticalBar");
    ASSERT_TRUE(area && body && horizontal && vertical);
    EXPECT_TRUE(horizontal->isVisible());
    EXPECT_TRUE(vertical->isVisible());
    const double headerHeight = table->property("headerHeight").toDouble();
    EXPECT_EQ(headerHeight, 32);
    // The list gives up the height of the header and of the horizontal bar, so its last row is not
    // covered by the bar.
    EXPECT_DOUBLE_EQ(body->height(), area->height() - headerHeight - horizontal->implicitHeight());
    EXPECT_DOUBLE_EQ(vertical->y(), headerHeight);
    EXPECT_LE(vertical->y() + vertical->height(), area->height() - horizontal->implicitHeight() + 0.001);
    // The vertical bar sits on the area, so it stays at the right while the content scrolls.
    EXPECT_EQ(vertical->parentItem(), area);
    area->setProperty("contentX", 200);
    qml.settle();
    EXPECT_DOUBLE_EQ(vertical->x(), area->width() - vertical->width());
    // The content is wider than the header by the vertical bar's strip, so the last column can be
    // scrolled clear of the bar.
    EXPECT_DOUBLE_EQ(area->property("contentWidth").toDouble(),
        childItem(table, "tableHeader")->width() + table->property("verticalScrollExtent").toDouble());
}

TEST_F(NetResultTableTest, AnEmptyTableReservesNoStripForTheVerticalBar)
{
    QQuickItem* table = downloadTable(700);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->property("verticalScrollExtent").toDouble(), 0);
    // Taken before a row exists, as the reference for the widths with the strip reserved.
    const QList<int> empty = widths(table);
    threeCharts();
    qml.settle();
    const double extent = table->property("verticalScrollExtent").toDouble();
    EXPECT_GT(extent, 0);
    // Three rows fit, so the bar stays hidden although its strip is reserved. The columns
    // therefore keep their widths when the bar appears.
    EXPECT_FALSE(childItem(table, "verticalBar")->isVisible());
    const QList<int> filled = widths(table);
    // Here 698 is the width of 700 less 2. Columns are whole pixels, so both totals are rounded
    // down before subtracting: a strip of 8.5 would cost 698 - 689 = 9.
    EXPECT_EQ(std::accumulate(empty.begin(), empty.end(), 0) - std::accumulate(filled.begin(), filled.end(), 0),
        int(std::floor(698.0)) - int(std::floor(698.0 - extent)));
}

TEST_F(NetResultTableTest, RowNumberWidthGrowsWithTheThirdDigit)
{
    QList<QVariantMap> rows;
    for (int i = 0; i < 99; ++i)
        rows << StandInNet::chart(QString::number(i), u"Chart"_s);
    net.setRows(rows);
    QQuickItem* table = downloadTable();
    ASSERT_TRUE(table);
    QFont font(qml.evaluate("Theme.uiFont").toString());
    font.setPixelSize(qml.evaluate("Theme.uiFontSize").toInt());
    const QFontMetricsF metrics(font);
    double digit = 0;
    // Digits need not be equally wide in a font, so the widest one is looked for.
    for (const QChar c : u"0123456789"_s)
        digit = std::max(digit, metrics.horizontalAdvance(c));
    EXPECT_EQ(table->property("numberWidth").toInt(), int(std::ceil(digit * 2)) + 8);
    // The hundredth row brings the first number with three digits.
    rows << StandInNet::chart(u"99"_s, u"Chart"_s);
    net.setRows(rows);
    qml.settle();
    EXPECT_EQ(table->property("numberWidth").toInt(), int(std::ceil(digit * 3)) + 8);
    // The column never gets narrower than the 24 it asks for, so the computed width counts only
    // once it is larger.
    EXPECT_EQ(widths(table)[0], std::max(24, int(std::ceil(digit * 3)) + 8));
}

TEST_F(NetResultTableTest, TheWrappingRoleDecidesTheRowHeightUpToThreeLines)
{
    QQuickItem* table = qml.create(kUploadTable);
    ASSERT_TRUE(table);
    // The file lists of these rows have five, three and one lines.
    QQuickItem* five = row(table, 0);
    QQuickItem* three = row(table, 1);
    QQuickItem* one = row(table, 2);
    ASSERT_TRUE(five && three && one);
    EXPECT_EQ(one->height(), 38);
    EXPECT_GT(three->height(), 38);
    // Five lines get the height of three, which is the cap; the rest of the list is cut off, as
    // the checks on the text below confirm.
    EXPECT_DOUBLE_EQ(five->height(), three->height());
    QQuickItem* filesText = childItem(cell(table, 0, 2), "cellText");
    EXPECT_TRUE(filesText->property("truncated").toBool());
    EXPECT_EQ(filesText->property("lineCount").toInt(), 3);
    EXPECT_FALSE(childItem(cell(table, 1, 2), "cellText")->property("truncated").toBool());

    // The folder column's tooltip is its path role, shown at once.
    QQuickItem* folderText = childItem(cell(table, 2, 1), "cellText");
    qml.hover(folderText);
    QObject* tip = childObject(cell(table, 2, 1), "cellTooltip");
    ASSERT_TRUE(qml.waitUntil([&] { return tip->property("opened").toBool(); }, 2000));
    EXPECT_EQ(tip->property("text").toString(), u"/charts/third"_s);
    // Selection shows in a reorderable table, with the accent bar on the first cell.
    EXPECT_TRUE(childItem(cell(table, 1, 0), "selectionBar")->isVisible());
    EXPECT_FALSE(childItem(cell(table, 1, 1), "selectionBar")->isVisible());
    EXPECT_FALSE(childItem(cell(table, 0, 0), "selectionBar")->isVisible());
}

// Columns without a tooltip role show the full text of an elided cell, and
// nothing over a text that fits.
TEST_F(NetResultTableTest, AnElidedCellShowsItsFullTextWhileHovered)
{
    const QString longTitle = u"A title far too long to fit into its column of the table at this width"_s;
    const QString longDesigner = u"Designer with a name long enough to need more lines than the short artist"_s;
    threeCharts();
    net.setRowValue(0, u"title"_s, longTitle);
    net.setRowValue(1, u"designer"_s, longDesigner);
    QQuickItem* table = downloadTable();
    ASSERT_TRUE(table);
    // Rows and columns count from 0 with no check-box column shown: column 1 is the title on a
    // single line, column 3 the designer, which wraps.
    const struct {
        const char* name;
        int row;
        int column;
        QString tip; // empty: no tooltip
    } cases[] = {
        { "long title on one line", 0, 1, longTitle },
        { "wrapped designer cut to the row", 1, 3, longDesigner },
        { "short designer", 2, 3, QString() },
        { "short title", 2, 1, QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem* text = childItem(cell(table, c.row, c.column), "cellText");
        ASSERT_TRUE(text);
        // A tip is expected exactly where the text was cut, so this guards the premise of each
        // case before the hover.
        EXPECT_EQ(text->property("truncated").toBool(), !c.tip.isEmpty());
        qml.hover(text);
        QObject* tip = childObject(cell(table, c.row, c.column), "cellTooltip");
        ASSERT_TRUE(tip);
        if (c.tip.isEmpty()) {
            // Nothing signals that a tip stays away, so the table gets a moment in which it could
            // have appeared.
            qml.settle(100);
            EXPECT_FALSE(tip->property("visible").toBool());
        } else {
            ASSERT_TRUE(qml.waitUntil([&] { return tip->property("opened").toBool(); }, 2000));
            EXPECT_EQ(tip->property("text").toString(), c.tip);
        }
        qml.leave();
        qml.settle();
    }
}

TEST_F(NetResultTableTest, TapsOnDataCellsSelectWhileControlsReportTheirOwnAction)
{
    threeCharts();
    QQuickItem* table = downloadTable();
    ASSERT_TRUE(table);
    // The signals are declared in QML and have no C++ member to point to, so the spies name them
    // by their text signature.
    QSignalSpy selection(table, SIGNAL(selectionChanged(QString, bool)));
    QSignalSpy preview(table, SIGNAL(previewRequested(QString)));
    QSignalSpy download(table, SIGNAL(downloadRequested(QString)));

    // Nothing selected: title, level and number cells all select.
    for (int column : { 1, 4, 0 }) { // title, level, number
        qml.click(cell(table, 1, column));
        // The table only reports the click and the test leaves the model as it is, so the row
        // stays unselected and each of the three clicks reports true again. takeFirst() empties
        // the spy for the next round.
        ASSERT_EQ(selection.count(), 1) << column;
        EXPECT_EQ(selection.takeFirst(), (QVariantList { u"b"_s, true })) << column;
    }
    qml.click(childItem(cell(table, 1, 6), "previewButton"));
    EXPECT_EQ(preview.count(), 1);
    EXPECT_EQ(preview.first().first().toString(), u"b"_s);
    qml.click(childItem(cell(table, 1, 5), "downloadButton"));
    EXPECT_EQ(download.count(), 1);
    // The margin of a control cell around its button is no data cell.
    qml.click(cell(table, 1, 6), QPointF(2, 2));
    // This covers the two button clicks as well: neither they nor the margin selected the row.
    EXPECT_EQ(selection.count(), 0);

    // Selecting: the check box reports its new state once; a tap on a selected row deselects.
    net.setRowValue(1, u"selected"_s, true);
    // From here the cells after the number have moved by one: the title is 2, the download button
    // 6 and the preview button 7.
    table->setProperty("selecting", true);
    qml.settle();
    QQuickItem* box = childItem(cell(table, 0, 1), "rowCheckBox");
    ASSERT_TRUE(box);
    EXPECT_EQ(accessibleName(box), u"Select, Alpha"_s);
    qml.click(box);
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.takeFirst(), (QVariantList { u"a"_s, true }));
    // The click is only a request. The test does not pass it on to the model, so the box has to go
    // back to the unchecked state of its row.
    EXPECT_FALSE(box->property("checked").toBool()); // the row's state, not the click's
    // Row b was marked as selected above, so a tap on its title asks for the opposite.
    qml.click(cell(table, 1, 2));
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.takeFirst(), (QVariantList { u"b"_s, false }));
    // Download buttons of charts not yet downloaded are off while selecting.
    EXPECT_FALSE(childItem(cell(table, 0, 6), "downloadButton")->isEnabled());
    qml.click(childItem(cell(table, 0, 7), "previewButton"));
    EXPECT_EQ(preview.count(), 2);
    EXPECT_EQ(selection.count(), 0);
}

// Row c counts as downloaded: it has no check box, cannot be selected, and its button opens the
// folder.
TEST_F(NetResultTableTest, ADownloadedRowOnlyOpensItsFolderEvenWhenNotInteractive)
{
    threeCharts();
    net.setRowValue(2, u"downloaded"_s, true);
    net.setRowValue(0, u"selected"_s, true);
    // Selecting is part of the source, so the table is created in that state and the cells are
    // numbered with the check-box column from the start.
    QQuickItem* table = downloadTable(700, 400, "selecting: true");
    ASSERT_TRUE(table);
    QSignalSpy selection(table, SIGNAL(selectionChanged(QString, bool)));
    QSignalSpy download(table, SIGNAL(downloadRequested(QString)));
    EXPECT_EQ(childItem(cell(table, 2, 1), "rowCheckBox"), nullptr);
    qml.click(cell(table, 2, 3));
    EXPECT_EQ(selection.count(), 0);
    QQuickItem* folder = childItem(cell(table, 2, 6), "downloadButton");
    ASSERT_TRUE(folder);
    EXPECT_EQ(accessibleName(folder), u"Open Folder"_s);
    EXPECT_TRUE(folder->property("iconSource").toString().endsWith(u"folder-open.svg"_s));
    EXPECT_TRUE(folder->isEnabled());

    // Switched off after the first checks, so the same row is seen with the table interactive and
    // then not.
    table->setProperty("interactive", false);
    qml.settle();
    QSignalSpy all(table, SIGNAL(selectAllRequested(bool)));
    QSignalSpy preview(table, SIGNAL(previewRequested(QString)));
    qml.click(cell(table, 0, 2));
    qml.click(childItem(cell(table, 0, 1), "rowCheckBox"));
    qml.click(childItem(cell(table, 0, 7), "previewButton"));
    qml.click(childItem(table, "selectAllBox"));
    // Counts cannot be negative, so a sum of 0 means that each of the three signals stayed silent.
    EXPECT_EQ(selection.count() + all.count() + preview.count(), 0);
    qml.click(folder);
    // Opening the folder is reported through the same signal as a download; the receiver gets only
    // the row's id, here c.
    ASSERT_EQ(download.count(), 1);
    EXPECT_EQ(download.first().first().toString(), u"c"_s);
    // Hover still shows while not interactive.
    qml.hover(cell(table, 1, 2));
    EXPECT_TRUE(row(table, 1)->property("hovered").toBool());
}

TEST_F(NetResultTableTest, DownloadCellShowsTheStateOrTheBusyIndicator)
{
    threeCharts();
    // One row for each look of the cell: waiting, failed and in progress.
    net.setRowValue(0, u"itemState"_s, u"Pending download"_s);
    net.setRowValue(1, u"itemState"_s, u"Failed: track.mp3"_s);
    net.setRowValue(1, u"downloadFailed"_s, true);
    net.setRowValue(2, u"downloadInProgress"_s, true);
    net.setRowValue(2, u"itemState"_s, u"Downloading 2/4"_s);
    QQuickItem* table = downloadTable();
    ASSERT_TRUE(table);
    // The pending text is not added to the tip; only the failed row appends its state on a second
    // line.
    EXPECT_EQ(childItem(cell(table, 0, 5), "downloadButton")->property("tooltip").toString(), u"Download"_s);
    EXPECT_EQ(childItem(cell(table, 1, 5), "downloadButton")->property("tooltip").toString(),
        u"Download\nFailed: track.mp3"_s);
    // A failed row is marked in the row itself, not only in its tip.
    EXPECT_TRUE(childItem(cell(table, 0, 5), "downloadButton")->property("iconSource").toString().endsWith(
        u"/download.svg"_s));
    EXPECT_TRUE(childItem(cell(table, 1, 5), "downloadButton")->property("iconSource").toString().endsWith(
        u"/important.svg"_s));
    // While a download runs the button does not exist at all, so it cannot be clicked a second
    // time. The indicator carries the progress as its accessible name.
    EXPECT_EQ(childItem(cell(table, 2, 5), "downloadButton"), nullptr);
    QQuickItem* busy = childItem(cell(table, 2, 5), "downloadBusy");
    ASSERT_TRUE(busy);
    EXPECT_TRUE(busy->property("running").toBool());
    EXPECT_EQ(accessibleName(busy), u"Downloading 2/4"_s);
}

TEST_F(NetResultTableTest, SelectAllBoxCyclesAndNamesItsAction)
{
    threeCharts();
    QQuickItem* table = downloadTable(700, 400, "selecting: true; canSelectAll: true; selectionState: Qt.PartiallyChecked");
    ASSERT_TRUE(table);
    QQuickItem* box = childItem(table, "selectAllBox");
    ASSERT_TRUE(box);
    // Created enabled: it takes the focus as by Tab, so its frame shows.
    EXPECT_TRUE(box->hasActiveFocus());
    EXPECT_TRUE(box->property("visualFocus").toBool());
    QSignalSpy all(table, SIGNAL(selectAllRequested(bool)));
    struct Case {
        int state;
        bool reported;
        const char* tip;
    };
    // Only a fully checked box asks to clear; a partial selection is completed first, so both
    // other states ask for true.
    const Case cases[] = {
        { Qt::PartiallyChecked, true, "Select All" },
        { Qt::Checked, false, "Clear selection" },
        { Qt::Unchecked, true, "Select All" },
    };
    for (const Case& c : cases) {
        // Each round sets its starting state itself, so the cases do not depend on one another.
        table->setProperty("selectionState", c.state);
        qml.settle();
        EXPECT_EQ(accessibleName(box), QString::fromUtf8(c.tip));
        EXPECT_EQ(childObject(box, "selectAllTooltip")->property("text").toString(), QString::fromUtf8(c.tip));
        qml.click(box);
        ASSERT_EQ(all.count(), 1) << c.state;
        EXPECT_EQ(all.takeFirst().first().toBool(), c.reported) << c.state;
        // A click would normally move a check box on to its next state. The selection is unchanged
        // here, so the box must keep showing the state it was given.
        EXPECT_EQ(box->property("checkState").toInt(), c.state); // shows the page's state again
    }
    table->setProperty("canSelectAll", false);
    qml.settle();
    EXPECT_FALSE(box->isEnabled());
}

TEST_F(NetResultTableTest, ReorderingReportsDragStartActivationAndTheInsertionIndex)
{
    QQuickItem* table = qml.create(kUploadTable);
    ASSERT_TRUE(table);
    QSignalSpy started(table, SIGNAL(rowDragStarted(int)));
    QSignalSpy activated(table, SIGNAL(rowActivated(int)));
    QSignalSpy dropped(table, SIGNAL(rowsDropped(int)));

    // The row number's text lies in the handle and in its own tap area.
    qml.click(childItem(cell(table, 2, 0), "cellText"));
    // One click on the number does two things: the press on the handle starts a drag, and the tap
    // activates the row.
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(activated.count(), 1);
    EXPECT_EQ(started.first().first().toInt(), 2);
    EXPECT_EQ(activated.first().first().toInt(), 2);
    qml.click(cell(table, 2, 0), QPointF(1, 2)); // outside the text margins
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(activated.count(), 1);
    // A cell outside the handle column only activates its row and starts no drag.
    qml.click(childItem(cell(table, 3, 2), "cellText"));
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(activated.count(), 2);

    // Drags from the first cell's centre: the token's centre follows the pointer.
    const auto dragTo = [&](int fromRow, int toRow, double y) {
        // "y" is measured inside the target row, from its top, and may lie beyond its height to
        // drop below the row.
        QQuickItem* handle = cell(table, fromRow, 0);
        QQuickItem* target = cell(table, toRow, 0);
        const QPointF start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2));
        const QPointF end = target->mapToScene(QPointF(target->width() / 2, y));
        QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, start.toPoint());
        // A drag is recognised from movement while the button is held, so the pointer travels in
        // eight steps with a short settle after each. A single jump would leave out the positions
        // in between.
        for (int step = 1; step <= 8; ++step) {
            const QPointF p = start + (end - start) * (step / 8.0);
            QTest::mouseMove(&qml.window(), p.toPoint());
            qml.settle(10);
        }
        QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, end.toPoint());
        qml.settle();
    };
    const double rowHeight = cell(table, 2, 0)->height();
    ASSERT_EQ(int(rowHeight) % 2, 0); // the middle lies on a whole pixel
    // Row 2 has a single line and is 38 high, so its middle is at 19. A drop at 19 still goes
    // before the row, index 2; one at 20 goes after it, index 3.
    dragTo(0, 2, rowHeight / 2);
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.takeFirst().first().toInt(), 2);
    dragTo(0, 2, rowHeight / 2 + 1);
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.takeFirst().first().toInt(), 3);
    // Three quarters down the last row is in its lower half: index 4, one past the last of the
    // four rows, so the row goes to the end.
    dragTo(1, 3, cell(table, 3, 0)->height() * 0.75);
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.takeFirst().first().toInt(), 4);
    // Below the last row there is no row to drop on.
    dragTo(1, 3, cell(table, 3, 0)->height() + 20);
    EXPECT_EQ(dropped.count(), 0);

    // Not interactive: no handle, no activation, no drop.
    table->setProperty("interactive", false);
    qml.settle();
    started.clear();
    activated.clear();
    qml.click(childItem(cell(table, 2, 0), "cellText"));
    // In an interactive table this drop, 4 pixels into row 2, would report index 2.
    dragTo(0, 2, 4);
    EXPECT_EQ(started.count() + activated.count() + dropped.count(), 0);
}

// With twenty thousand rows the number of delegates must depend on the height of the view and not
// on the size of the model.
TEST_F(NetResultTableTest, OnlyTheRowsInViewHaveDelegates)
{
    QList<QVariantMap> rows;
    rows.reserve(20000);
    for (int i = 0; i < 20000; ++i)
        rows << StandInNet::chart(QString::number(i), u"Chart %1"_s.arg(i), u"Artist"_s);
    net.setRows(rows);
    QQuickItem* table = downloadTable(700, 400);
    ASSERT_TRUE(table);
    QQuickItem* body = childItem(table, "tableBody");
    // Counts the children by the prefix of their name, since the content item may hold items that
    // are no rows.
    const auto delegates = [&] {
        int count = 0;
        for (QQuickItem* item : body->property("contentItem").value<QQuickItem*>()->childItems())
            count += item->objectName().startsWith(u"row"_s) ? 1 : 0;
        return count;
    };
    // A screenful and the list's cache above and below it.
    const double cache = body->property("cacheBuffer").toDouble();
    // The most rows that can touch the view and its cache on both sides, plus 2 for rows cut at
    // the ends. A body of 366 with a cache of 320 gives 1006 / 38, rounded up to 27, and so 29.
    const int near = int(std::ceil((body->height() + 2 * cache) / 38.0)) + 2;
    EXPECT_GT(delegates(), 0);
    EXPECT_LE(delegates(), near);
    // Each row is 38 high, so this offset brings row 10000 to the top of the view.
    body->setProperty("contentY", 38.0 * 10000);
    qml.settle(100);
    EXPECT_LE(delegates(), near);
    // Finding this row proves that the list really moved; without it the bound above could be met
    // by the rows from the start.
    EXPECT_NE(row(table, 10000), nullptr);
}

} // namespace
