/*
 * These tests check the completion list at two levels. Some create a List_box_impl over a plain
 * item, call its methods, and read the result back from the Quick_list_box_item it drives or from
 * the delegate's record of events. The others send autocompletion messages to a real editor item
 * and search the window's content item for the list that appears. Input tests deliver mouse and
 * wheel events to the list item, and drawing tests grab the window and count pixels of a colour in
 * device-pixel rectangles.
 */
#include "Render_window.h"

#include "editor/item/ScintillaQuick_item.h"
#include "editor/platform/List_box_impl.h"
#include "editor/platform/Window_registry.h"

#include "Scintilla.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

using namespace Scintilla::Internal;
using vorlane::test::count_pixels;
using vorlane::test::Window_with;

namespace {

// Keeps just the type of each notification, in order of arrival. Tests compare the count, look at
// the last one, or clear the record before the step they measure.
struct Recording_delegate : IListBoxDelegate {
    std::vector<ListBoxEvent::EventType> events;
    void ListNotify(ListBoxEvent* event) override { events.push_back(event->event); }
};

// A list box created over an editor-sized item of a real window.
struct List_fixture {
    List_fixture()
    {
        // Create receives only the parent, so the parent must be tied to the window's item first
        // for the list to end up in that window.
        bind_window_item(parent, w.item, 0);
        list.SetDelegate(&delegate);
        list.Create(parent, 0, Point(30, 40), 16, true, Scintilla::Technology::Default);
    }
    // The destructor body runs before the members go, so the list is destroyed while its window,
    // parent and delegate still exist.
    ~List_fixture() { list.Destroy(); }
    Quick_list_box_item* item() const { return list.item(); }
    // Makes entry0, entry1 and so on with a space between them and none at the end. A count of 0
    // passes an empty string, which SetList turns into one empty entry rather than none.
    void fill(int count)
    {
        std::string entries;
        for (int i = 0; i < count; ++i) {
            if (i)
                entries += ' ';
            entries += "entry";
            entries += std::to_string(i);
        }
        list.SetList(entries.c_str(), ' ', '?');
    }

    Window_with<QQuickItem> w { QSize(400, 300) };
    Window parent;
    List_box_impl list;
    Recording_delegate delegate;
};

} // namespace

TEST(ListBoxItem, LivesInTheContentItemWithTheGeometryOfItsRows)
{
    List_fixture f;
    Quick_list_box_item* item = f.item();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->parentItem(), f.w.window->contentItem()) << "not clipped by the editor";
    EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(item->z(), 1000);
    EXPECT_EQ(item->position(), QPointF(30, 40));
    const int row = item->row_height();
    EXPECT_EQ(row, QFontMetrics(item->effective_font()).height() + 4);
    // At most 5 rows show by default, and an empty list still takes one. The extra 2 pixels are
    // one at the top and one at the bottom: with rows of 20, 12 entries need 5 * 20 + 2 = 102.
    struct {
        int count;
        int rows;
    } heights[] = { { 12, 5 }, { 3, 3 }, { 0, 1 } };
    for (const auto& h : heights) {
        f.fill(h.count);
        // Only Clear gives a list without entries; after fill(0) alone there would still be one.
        if (h.count == 0)
            f.list.Clear();
        EXPECT_EQ(f.list.GetDesiredRect().Height(), h.rows * row + 2) << h.count << " entries";
    }
    EXPECT_EQ(f.list.CaretFromEdge(), 14);
    const unsigned char pixels[16 * 16 * 4] = {};
    f.list.RegisterRGBAImage(1, 16, 16, pixels);
    // A picture 16 wide moves the text by its width plus 4: 14 + 16 + 4 = 34.
    EXPECT_EQ(f.list.CaretFromEdge(), 34);
    // One has no width and the other no pixel data, so picture 1 stays the only one stored.
    f.list.RegisterRGBAImage(2, 0, 16, pixels);
    f.list.RegisterRGBAImage(3, 16, 16, nullptr);
    EXPECT_EQ(item->images.size(), 1u) << "invalid images are refused";
    f.list.ClearRegisteredImages();
    EXPECT_EQ(f.list.CaretFromEdge(), 14);
}

TEST(ListBoxItem, SetListFindAndSelection)
{
    List_fixture f;
    f.list.SetList("a?1 b c?3", ' ', '?');
    // The number after the question mark becomes the entry's type and is cut from its text, so
    // "c?3" reads back as "c". An entry without a number gets type -1.
    ASSERT_EQ(f.list.Length(), 3);
    EXPECT_EQ(f.item()->entries[0].type, 1);
    EXPECT_EQ(f.item()->entries[1].type, -1);
    EXPECT_EQ(f.item()->entries[2].type, 3);
    EXPECT_EQ(f.list.GetValue(2), "c");
    // An index past the last entry gives an empty string.
    EXPECT_EQ(f.list.GetValue(3), "");
    EXPECT_EQ(f.list.Find("B"), -1) << "case-sensitive";
    EXPECT_EQ(f.list.Find("b"), 1);
    f.list.SetList("", ' ', '?');
    EXPECT_EQ(f.list.Length(), 1) << "an empty list is one empty entry";

    f.fill(12);
    // The steps build on each other, with 5 of 12 rows in view. Selecting 9 scrolls just far
    // enough to make it the last row, 9 - 4 = 5. Entry 2 is then above the view and becomes its
    // first row. Out-of-range values are clamped: -4 to 0, and 100 to 11, which puts 11 - 4 = 7
    // first.
    struct {
        int select;
        int selection;
        int first_visible;
    } steps[] = { { 9, 9, 5 }, { 2, 2, 2 }, { -4, 0, 0 }, { 100, 11, 7 } };
    for (const auto& s : steps) {
        f.list.Select(s.select);
        EXPECT_EQ(f.list.GetSelection(), s.selection) << s.select;
        EXPECT_EQ(f.item()->first_visible, s.first_visible) << s.select;
    }
    // The record starts with the fixture, so four events means one for each step and none from
    // filling the list.
    const std::size_t events = f.delegate.events.size();
    EXPECT_EQ(events, 4u);
    f.list.Select(11);
    EXPECT_EQ(f.delegate.events.size(), events) << "the same entry again sends nothing";
    // All 12 entries fit into 20 rows, so the view, which stood at 7, must return to the start.
    f.list.SetVisibleRows(20);
    EXPECT_EQ(f.item()->first_visible, 0);
    EXPECT_EQ(f.list.GetVisibleRows(), 20);

    // A cleared list has no entry to select and tells nobody.
    f.list.Clear();
    f.list.Select(3);
    EXPECT_EQ(f.list.GetSelection(), -1);
    EXPECT_EQ(f.item()->first_visible, 0);
    EXPECT_EQ(f.delegate.events.size(), events);
}

TEST(ListBoxItem, PressesDoubleClicksAndWheelSteps)
{
    List_fixture f;
    f.fill(12);
    Quick_list_box_item* item = f.item();
    const QRectF desired(0, 0, f.list.GetDesiredRect().Width(), f.list.GetDesiredRect().Height());
    // The clicks below go through the window, which delivers them to a visible item under the
    // point, so the list needs its size and visibility first.
    item->setSize(desired.size());
    item->setVisible(true);
    f.w.grab();
    const int row = item->row_height();
    const QPoint origin = item->mapToScene(QPointF(0, 0)).toPoint();
    QTest::mouseClick(f.w.window.get(), Qt::LeftButton, {}, origin + QPoint(10, 0));
    EXPECT_EQ(item->selection, 0) << "a press at y 0 selects the first row";
    // Five pixels past two full rows is inside the third row, index 2.
    QTest::mouseClick(f.w.window.get(), Qt::LeftButton, {}, origin + QPoint(10, 2 * row + 5));
    EXPECT_EQ(item->selection, 2);
    f.delegate.events.clear();
    // QTest sends an ordinary press and release before the double click, so other events may come
    // first and only the last one is checked.
    QTest::mouseDClick(f.w.window.get(), Qt::LeftButton, {}, origin + QPoint(10, 3 * row + 5));
    EXPECT_EQ(item->selection, 3);
    ASSERT_FALSE(f.delegate.events.empty());
    EXPECT_EQ(f.delegate.events.back(), ListBoxEvent::EventType::doubleClick);

    const auto wheel = [&](int dy) {
        QWheelEvent event(QPointF(10, 10), item->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, dy), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        // Events start out accepted. Clearing the flag means that a true result can only come from
        // the item taking the wheel step.
        event.setAccepted(false);
        QCoreApplication::sendEvent(item, &event);
        return event.isAccepted();
    };
    item->first_visible = 0;
    EXPECT_TRUE(wheel(120)) << "at the top the step is still taken";
    EXPECT_EQ(item->first_visible, 0);
    EXPECT_TRUE(wheel(-1));
    EXPECT_EQ(item->first_visible, 1) << "one entry whatever the delta";
    // Four entries fit into the five visible rows, so there is nothing to scroll.
    f.fill(4);
    EXPECT_FALSE(wheel(-120)) << "everything visible: the wheel goes on";
}

TEST(ListBoxItem, DrawsItsRowsInTheOptionColours)
{
    List_fixture f;
    ListOptions options;
    options.back = ColourRGBA(0, 0, 255);
    options.backSelected = ColourRGBA(255, 0, 0);
    options.fore = ColourRGBA(255, 255, 255);
    f.list.SetOptions(options);
    // The fixture has already created the list once. This second Create makes a new item, so the
    // item pointer is fetched only afterwards.
    f.list.Create(f.parent, 0, Point(30, 40), 16, true, Scintilla::Technology::Default);
    f.fill(3);
    f.list.Select(1);
    Quick_list_box_item* item = f.item();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->options.back.has_value()) << "options set before Create reach the new item";
    item->setSize(QSizeF(f.list.GetDesiredRect().Width(), f.list.GetDesiredRect().Height()));
    item->setVisible(true);
    const QImage image = f.w.grab();
    const double d = f.w.ratio();
    const int row = item->row_height();
    // Converts window coordinates to device pixels, rounding down: at a ratio of 1.5, 31 becomes
    // 46.
    const auto dev = [d](double v) { return static_cast<int>(v * d); };
    const auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 50; };
    const auto red = [](QColor c) { return c.red() > 200 && c.blue() < 50; };
    const auto light = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
    // The list stands at (30, 40) with a one-pixel edge, so its first row starts at (31, 41). Row
    // 0 is unselected and blue; row 1, one row height lower, is selected and red.
    EXPECT_GT(count_pixels(image, QRect(dev(31), dev(41), dev(5), dev(row - 2)), blue), 0);
    EXPECT_GT(count_pixels(image, QRect(dev(31), dev(41 + row), dev(5), dev(row - 2)), red), 0);
    // Text of the first row starts 7 pixels in, in the fore colour.
    EXPECT_EQ(count_pixels(image, QRect(dev(32), dev(42), dev(4), dev(row - 3)), light), 0);
    // The text starts at 30 + 7 = 37. A handful of light pixels is enough, since the exact glyph
    // shapes depend on the font.
    EXPECT_GT(count_pixels(image, QRect(dev(37), dev(41), dev(40), dev(row - 2)), light), 5);
}

TEST(ListBoxItem, TheCoresCompletionShowsAndCancelsIt)
{
    Window_with<ScintillaQuick_item> w(QSize(400, 300));
    ScintillaQuick_item* editor = w.item;
    editor->forceActiveFocus();
    editor->sends(SCI_SETTEXT, 0, "al");
    // The caret goes behind "al" because the 2 passed to SCI_AUTOCSHOW counts the characters
    // before the caret that are already typed.
    editor->send(SCI_GOTOPOS, 2);
    // Searches the window afresh at each call, so the check after cancelling does not touch the
    // pointer to the destroyed list.
    const auto lists = [&] {
        QList<Quick_list_box_item*> found;
        for (QQuickItem* child : w.window->contentItem()->childItems())
            if (auto* list = dynamic_cast<Quick_list_box_item*>(child))
                found.push_back(list);
        return found;
    };
    editor->sends(SCI_AUTOCSHOW, 2, "alpha alpine beta");
    ASSERT_EQ(lists().size(), 1);
    Quick_list_box_item* list = lists().front();
    EXPECT_EQ(list->parentItem(), w.window->contentItem());
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->entries.size(), 3u);
    EXPECT_GT(list->width(), 0);
    EXPECT_GT(list->height(), 0);
    EXPECT_EQ(editor->send(SCI_AUTOCACTIVE), 1);
    editor->send(SCI_AUTOCCANCEL);
    EXPECT_TRUE(lists().isEmpty()) << "cancelling destroys the list item";
}

namespace {

// An XPM picture of the given size in one colour.
std::string xpm_of(int width, int height, const char* colour)
{
    // The header declares one colour and one character per pixel, and the character r stands for
    // the colour. A picture of width 3 therefore has rows of "rrr".
    std::string xpm = "/* XPM */\nstatic char *picture[] = {\n\"" + std::to_string(width) + " " + std::to_string(height)
        + " 1 1\",\n\"r c " + colour + "\",\n";
    for (int y = 0; y < height; ++y)
        xpm += "\"" + std::string(static_cast<std::size_t>(width), 'r') + "\",\n";
    return xpm + "};\n";
}

} // namespace

// Pictures registered with the core in XPM text stand at the left of the
// entries of their type; a picture taller than the text sets the row height.
TEST(ListBoxItem, RegisteredPicturesStandBeforeTheirEntriesText)
{
    Window_with<ScintillaQuick_item> w(QSize(400, 300));
    ScintillaQuick_item* editor = w.item;
    editor->forceActiveFocus();
    // Indented, so that the list, which starts left of the word by its picture, stays inside the window.
    editor->sends(SCI_SETTEXT, 0, "          al");
    editor->send(SCI_GOTOPOS, 12);
    editor->sends(SCI_REGISTERIMAGE, 1, xpm_of(16, 30, "#FF0000").c_str());
    editor->sends(SCI_REGISTERIMAGE, 2, nullptr);
    editor->send(SCI_AUTOCSETTYPESEPARATOR, '?');
    // Covers three cases: type 1 has a picture, "alpine" has no type, and type 7 has no picture
    // registered.
    editor->sends(SCI_AUTOCSHOW, 2, "alpha?1 alpine beta?7");
    Quick_list_box_item* list = nullptr;
    for (QQuickItem* child : w.window->contentItem()->childItems())
        if (auto* found = dynamic_cast<Quick_list_box_item*>(child))
            list = found;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->images.size(), 1u) << "a null picture is refused";
    EXPECT_EQ(list->images.at(1).size(), QSize(16, 30));
    const int row = list->row_height();
    // The picture's height plus the same 4 pixels that a text row adds to its font height: 30 + 4
    // = 34.
    EXPECT_EQ(row, 34) << "the picture is taller than the text";
    ASSERT_TRUE(list->isVisible());

    const QImage image = w.grab();
    const double d = w.ratio();
    const QPointF origin = list->mapToScene(QPointF(0, 0));
    // Counting clips its area to the image, so with a list partly outside the window the checks
    // for zero red pixels could pass without looking at anything.
    ASSERT_GE(origin.x(), 0);
    // Takes a rectangle in the list's own coordinates, shifts it by the list's place in the window
    // and scales it to device pixels.
    const auto area = [&](double x, double y, double width, double height) {
        return QRect(static_cast<int>((origin.x() + x) * d), static_cast<int>((origin.y() + y) * d),
            static_cast<int>(width * d), static_cast<int>(height * d));
    };
    const auto red = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    // Row 0 ("alpha", type 1): the picture 7 pixels in, centred in the row.
    EXPECT_EQ(count_pixels(image, area(8, 4, 14, 28), red), static_cast<int>(14 * d) * static_cast<int>(28 * d));
    EXPECT_EQ(count_pixels(image, area(1, 1, 5, row), red), 0) << "left of the picture";
    // The picture covers x from 7 to 7 + 16 = 23, so this area begins just past it.
    EXPECT_EQ(count_pixels(image, area(24, 1, 60, row), red), 0) << "the text comes after it";
    // Rows of a type without a picture have none.
    EXPECT_EQ(count_pixels(image, area(1, 1 + row, list->width() - 2, 2 * row), red), 0);
    editor->send(SCI_AUTOCCANCEL);
}

TEST(ListBoxItem, PressesBelowTheEntriesGoOn)
{
    List_fixture f;
    f.fill(2);
    Quick_list_box_item* item = f.item();
    // Ten rows of height for two entries leave empty space inside the item, and a press at five
    // rows down lands there.
    item->setSize(QSizeF(200, 10 * item->row_height()));
    item->setVisible(true);
    f.list.Select(1);
    // Drops the event of the Select above, so that the final check sees only what the presses
    // cause.
    f.delegate.events.clear();
    for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonDblClick }) {
        const QPointF point(10, 5 * item->row_height());
        QMouseEvent event(type, point, item->mapToScene(point), item->mapToGlobal(point), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        // Starts accepted, the reverse of the wheel test, so a false result shows that the item
        // itself let the press go.
        event.setAccepted(true);
        QCoreApplication::sendEvent(item, &event);
        EXPECT_FALSE(event.isAccepted()) << type;
    }
    EXPECT_EQ(item->selection, 1);
    EXPECT_TRUE(f.delegate.events.empty());
}
