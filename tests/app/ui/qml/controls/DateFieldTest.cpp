/*
 * Drives an AppDateField through real key presses and clicks, and checks the committed value, the
 * shown text and the calendar popup against each other. The fixture builds one field per test and
 * keeps pointers to it and to its inner input. Typed text goes through typeAndReturn, after which
 * value() and shown() read the two texts and scriptDay() asks the JavaScript date for its local
 * day. The calendar tests open the popup with its button and find month label and day cells by
 * object name, so those names are part of what is tested.
 */
#include "QmlHarness.h"

#include <QDate>

using vorlane::test::childItem;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// Runs under TZ=UTC and under a zone whose daylight saving time began at
// midnight (America/Sao_Paulo); see the CMake list.
class DateFieldTest : public QmlTest {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests may use field and
    // input without checking them again.
    void SetUp() override
    {
        field = qml.create("AppDateField { x: 40; y: 40; width: 158 }");
        ASSERT_TRUE(field);
        input = childItem(field, "dateInput");
        ASSERT_TRUE(input);
    }

    // Replaces the whole text and confirms it with Return. Typing over the selection removes the
    // old text, but an empty string sends no keys, so Backspace has to delete the selection in
    // that case.
    void typeAndReturn(const QString& text)
    {
        input->forceActiveFocus();
        QMetaObject::invokeMethod(input, "selectAll");
        if (text.isEmpty())
            qml.key(Qt::Key_Backspace);
        else
            qml.typeText(text);
        qml.key(Qt::Key_Return);
    }

    QString shown() const { return input->property("text").toString(); }
    // The field's own text, which follows the committed date. It can differ from shown() while an
    // edit is unconfirmed.
    QString value() const { return field->property("text").toString(); }
    // The value's local calendar day as the script sees it.
    QString scriptDay()
    {
        // Without a date the result is an empty string and no script call is made. JavaScript
        // counts months from 0, so March comes back as 2 and is raised to 3.
        return field->property("hasDate").toBool()
            ? QString::number(jsCall("getFullYear")) + QLatin1Char('-') + QString::number(jsCall("getMonth") + 1)
                + QLatin1Char('-') + QString::number(jsCall("getDate"))
            : QString();
    }
    // Calls a Date method inside the QML engine, so the answer is the script's view of the day and
    // not a QDateTime conversion. The name is pasted into the source and must be a Date method
    // that takes no arguments and returns an integer.
    int jsCall(const char* method)
    {
        field->setProperty("objectName", QStringLiteral("probeField"));
        QObject* probe = qml.createObject(QByteArray("QtObject { property var f; property int v: f ? f.selectedDate.")
            + method + "() : -1 }");
        // The probe starts with a null f and v at -1. Setting f makes the binding run again, and v
        // then holds the method's result.
        probe->setProperty("f", QVariant::fromValue<QObject*>(field));
        const int v = probe->property("v").toInt();
        delete probe;
        return v;
    }

    // GoogleTest builds a new fixture for each test, so every test starts with a newly created
    // field.
    QQuickItem* field = nullptr;
    QQuickItem* input = nullptr;
};

TEST_F(DateFieldTest, TypedDatesAreCheckedAndShownCanonically)
{
    struct Case {
        const char* typed;
        const char* expected; // the value afterwards; the field shows the same
        const char* day;      // the local calendar day, y-m-d without padding
    };
    // The rows run in order on one field and depend on each other: a rejected text must bring back
    // the date of the last accepted row. After 2024-02-29, for example, 2024-13-01 leaves
    // 2024-02-29 in place. Moving a row changes what the rejected rows after it must expect.
    const Case cases[] = {
        { "2024-03-10", "2024-03-10", "2024-3-10" },
        { "2024-2-29", "2024-02-29", "2024-2-29" },
        { "2023-02-29", "2024-02-29", "2024-2-29" }, // rejected: the previous value comes back
        { "2024-13-01", "2024-02-29", "2024-2-29" },
        { "2024-04-31", "2024-02-29", "2024-2-29" },
        { "0000-01-01", "2024-02-29", "2024-2-29" },
        { "24-01-01", "2024-02-29", "2024-2-29" },
        { "2024/01/01", "2024-02-29", "2024-2-29" },
        { "2024-01-01x", "2024-02-29", "2024-2-29" },
        { "0050-03-01", "0050-03-01", "50-3-1" },
        { "0999-12-31", "0999-12-31", "999-12-31" },
        { " 2024-1-5 ", "2024-01-05", "2024-1-5" },
        { "1900-02-29", "2024-01-05", "2024-1-5" },
        { "2000-02-29", "2000-02-29", "2000-2-29" },
        // Days on which daylight saving time began at midnight in Sao Paulo.
        { "2018-11-04", "2018-11-04", "2018-11-4" },
        { "2017-10-15", "2017-10-15", "2017-10-15" },
        { "2016-10-16", "2016-10-16", "2016-10-16" },
        { "", "", "" },
        { "2024-01-01x", "", "" }, // rejected without an earlier value: empty
    };
    for (const Case& c : cases) {
        typeAndReturn(QString::fromLatin1(c.typed));
        EXPECT_EQ(value(), QString::fromLatin1(c.expected)) << "typed '" << c.typed << "'";
        EXPECT_EQ(shown(), QString::fromLatin1(c.expected)) << "typed '" << c.typed << "'";
        // The first character is zero just for the empty string, so a date is expected in every
        // row that names one.
        EXPECT_EQ(field->property("hasDate").toBool(), *c.expected != 0) << c.typed;
        EXPECT_EQ(scriptDay(), QString::fromLatin1(c.day)) << c.typed;
    }
}

TEST_F(DateFieldTest, AValueSetByThePageShowsAndAnUnconfirmedTextIsFree)
{
    field->setProperty("selectedDate", QDateTime(QDate(2022, 7, 9), QTime(0, 0)));
    EXPECT_EQ(shown(), QStringLiteral("2022-07-09"));
    input->forceActiveFocus();
    QMetaObject::invokeMethod(input, "selectAll");
    // No Return follows, so the unfinished text stays in the input while the value remains
    // 2022-07-09.
    qml.typeText(QStringLiteral("2022-0"));
    EXPECT_EQ(shown(), QStringLiteral("2022-0"));
    EXPECT_EQ(value(), QStringLiteral("2022-07-09"));
    EXPECT_EQ(input->property("placeholderText").toString(), QStringLiteral("YYYY-MM-DD"));
}

TEST_F(DateFieldTest, CalendarOpensAtTheValuesMonthAndPicksADay)
{
    qml.window().resize(640, 800); // room for the calendar below the field
    qml.settle();
    typeAndReturn(QStringLiteral("2024-02-29"));
    QQuickItem* button = childItem(field, "calendarButton");
    ASSERT_TRUE(button);
    EXPECT_DOUBLE_EQ(button->width(), 30);
    // Button and input share the field's width of 158: 30 for the button leaves 128.
    EXPECT_DOUBLE_EQ(input->width(), 128);
    qml.click(button);
    auto* calendar = field->property("calendarPopup").value<QObject*>();
    ASSERT_TRUE(calendar->property("visible").toBool());
    EXPECT_TRUE(button->property("active").toBool());
    auto* content = calendar->property("contentItem").value<QQuickItem*>();
    EXPECT_EQ(childItem(content, "monthLabel")->property("text").toString(), QStringLiteral("2024-02"));
    QQuickItem* selectedCell = childItem(content, "day-2024-02-29");
    ASSERT_TRUE(selectedCell);
    EXPECT_EQ(toColor(selectedCell->property("color")), toColor(qml.evaluate("Theme.colors.accent.primary")));
    QQuickItem* otherCell = childItem(content, "day-2024-02-10");
    ASSERT_TRUE(otherCell);
    EXPECT_EQ(toColor(otherCell->property("color")), QColor(Qt::transparent));
    // Below the field, left-aligned, 4 units under it.
    EXPECT_DOUBLE_EQ(calendar->property("y").toDouble(), field->height() + 4)
        << "calendar height " << calendar->property("height").toDouble();
    EXPECT_DOUBLE_EQ(calendar->property("x").toDouble(), 0);

    // Next month twice crosses into April; back three times to January.
    QQuickItem* next = childItem(content, "nextMonth");
    QQuickItem* previous = childItem(content, "previousMonth");
    qml.click(next);
    qml.click(next);
    EXPECT_EQ(childItem(content, "monthLabel")->property("text").toString(), QStringLiteral("2024-04"));
    // April less three months is January, which passes the value's own month, February, on the
    // way.
    for (int i = 0; i < 3; ++i)
        qml.click(previous);
    EXPECT_EQ(childItem(content, "monthLabel")->property("text").toString(), QStringLiteral("2024-01"));
    qml.settle(50);
    // A day of the neighbouring month at the grid's edge is shown and picked.
    QQuickItem* february1 = childItem(content, "day-2024-02-01");
    // 31 January 2024 is a Wednesday, so 1 February falls in the same week and has a cell in
    // January's grid.
    ASSERT_TRUE(february1);
    qml.click(february1);
    // Picking a day also closes the calendar. The closing may take a few frames, so it is waited
    // for.
    EXPECT_TRUE(qml.waitUntil([&] { return !calendar->property("visible").toBool(); }));
    EXPECT_EQ(value(), QStringLiteral("2024-02-01"));
    EXPECT_EQ(shown(), QStringLiteral("2024-02-01"));
    EXPECT_EQ(scriptDay(), QStringLiteral("2024-2-1"));
}

// The years 1 to 99 are years of their own, in the calendar as in the field:
// it opens on the value's month and steps to the months beside it, across
// the turn of a year too.
TEST_F(DateFieldTest, CalendarOfAYearBelow100ShowsThatYearsMonths)
{
    qml.window().resize(640, 800);
    qml.settle();
    struct Case {
        const char* value;
        const char* previous; // the month label after one step back from the value's month
        const char* next;     // after one step forward
    };
    // JavaScript's Date constructor reads the years 0 to 99 as 1900 to 1999, so month arithmetic
    // built on it would leave the value's century. The last two rows also cross a year's end,
    // 0010-01 back to 0009-12 and 0099-12 on to 0100-01.
    const Case cases[] = {
        { "0050-03-01", "0050-02", "0050-04" },
        { "0010-01-15", "0009-12", "0010-02" },
        { "0099-12-31", "0099-11", "0100-01" },
    };
    QQuickItem* button = childItem(field, "calendarButton");
    auto* calendar = field->property("calendarPopup").value<QObject*>();
    auto* content = calendar->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(button && content);
    // Returns a std::string so that comparing it with the table's char pointers compares the
    // characters, not the addresses.
    const auto label = [&] { return childItem(content, "monthLabel")->property("text").toString().toStdString(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QString typed = QString::fromLatin1(c.value);
        typeAndReturn(typed);
        ASSERT_EQ(value(), typed);
        qml.click(button);
        ASSERT_TRUE(calendar->property("visible").toBool());
        EXPECT_EQ(label(), typed.left(7).toStdString());
        qml.settle(50);
        QQuickItem* selected = childItem(content, (QByteArray("day-") + c.value).constData());
        ASSERT_TRUE(selected);
        EXPECT_EQ(toColor(selected->property("color")), toColor(qml.evaluate("Theme.colors.accent.primary")));
        qml.click(childItem(content, "previousMonth"));
        EXPECT_EQ(label(), c.previous);
        // The view stands one month before the value, so the first click returns to the value's
        // month and the second goes one beyond.
        qml.click(childItem(content, "nextMonth"));
        qml.click(childItem(content, "nextMonth"));
        EXPECT_EQ(label(), c.next);
        // The popup must be gone before the next row, which types into the field and clicks the
        // button to open the calendar anew.
        qml.key(Qt::Key_Escape);
        ASSERT_TRUE(qml.waitUntil([&] { return !calendar->property("visible").toBool(); }));
        EXPECT_EQ(value(), typed) << "browsing the months leaves the value";
    }
}

TEST_F(DateFieldTest, CalendarWithoutValueShowsTheCurrentMonthAndClosesOnEscape)
{
    qml.click(childItem(field, "calendarButton"));
    auto* calendar = field->property("calendarPopup").value<QObject*>();
    ASSERT_TRUE(calendar->property("visible").toBool());
    auto* content = calendar->property("contentItem").value<QQuickItem*>();
    EXPECT_EQ(childItem(content, "monthLabel")->property("text").toString(),
        QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
    qml.key(Qt::Key_Escape);
    EXPECT_TRUE(qml.waitUntil([&] { return !calendar->property("visible").toBool(); }));
    EXPECT_FALSE(field->property("hasDate").toBool());
}

TEST_F(DateFieldTest, CalendarFlipsAboveNearTheBottomAndShrinksInASmallWindow)
{
    // Leaves 40 units from the field's top to the window's bottom, too little for the calendar to
    // open below.
    field->setY(qml.window().height() - 40);
    qml.click(childItem(field, "calendarButton"));
    auto* calendar = field->property("calendarPopup").value<QObject*>();
    ASSERT_TRUE(calendar->property("visible").toBool());
    const double height = calendar->property("height").toDouble();
    // The popup's y counts from the field's top edge, so its own height plus the gap of 4 puts it
    // above.
    EXPECT_DOUBLE_EQ(calendar->property("y").toDouble(), -height - 4);
    qml.key(Qt::Key_Escape);
    qml.settle(50);

    qml.window().resize(200, 180);
    field->setPosition(QPointF(0, 10));
    qml.settle();
    qml.click(childItem(field, "calendarButton"));
    ASSERT_TRUE(calendar->property("visible").toBool());
    // A margin of 12 on each side takes 24 from both dimensions, leaving 176 by 156.
    EXPECT_DOUBLE_EQ(calendar->property("width").toDouble(), 200 - 24);
    EXPECT_DOUBLE_EQ(calendar->property("height").toDouble(), 180 - 24);
    auto* content = calendar->property("contentItem").value<QQuickItem*>();
    // The calendar's content keeps its height when the popup shrinks, so it must be taller than
    // its view and scroll.
    EXPECT_GT(content->property("contentHeight").toDouble(), content->height());
    // Pushed inside the 12-unit margins of the window.
    const QPointF topLeft = field->mapToScene(
        QPointF(calendar->property("x").toDouble(), calendar->property("y").toDouble()));
    // The popup's x and y are relative to the field, so they are mapped to the scene before being
    // compared with the window's margins.
    EXPECT_DOUBLE_EQ(topLeft.y(), 12);
    EXPECT_DOUBLE_EQ(topLeft.x(), 12);
    qml.key(Qt::Key_Escape);
    qml.settle(50);
}

} // namespace
