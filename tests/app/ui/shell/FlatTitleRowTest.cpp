// The shell's title row draws the same row a Rectangle with a centred Text
// draws: the fill everywhere but the text, the text in the same place and
// colour, and a translucent fill blended over what lies beneath.

#include "app/ui/shell/FlatTitleRow.h"
#include "support/TestSupport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace vorlane::ui;

namespace {

constexpr int kWidth = 400;
constexpr int kRow = 30;

struct Ink {
    QRect box;
    int nearTextColour = 0; // pixels within 48 of the text colour in every channel
};

int channelDistance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
}

// The pixels of a row that differ from its fill.
Ink inkOf(const QImage& frame, int top, QRgb fill, QRgb text)
{
    Ink ink;
    for (int y = top; y < top + kRow; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QRgb pixel = frame.pixel(x, y);
            if (channelDistance(pixel, fill) == 0)
                continue;
            ink.box |= QRect(x, y - top, 1, 1);
            if (channelDistance(pixel, text) <= 48)
                ++ink.nearTextColour;
        }
    }
    return ink;
}

struct Rows {
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQmlEngine> engine;
    QImage frame;
};

// A reference row (Rectangle and centred Text) at the top, the flat row below,
// both over `under`.
Rows drawRows(const QString& title, const QColor& fill, const QColor& text, const QColor& under)
{
    Rows rows;
    rows.window = std::make_unique<QQuickWindow>();
    rows.window->setColor(under);
    rows.window->resize(kWidth, 2 * kRow);
    rows.engine = std::make_unique<QQmlEngine>();
    QQmlComponent component(rows.engine.get());
    component.setData(R"(import QtQuick
Rectangle {
    property alias title: label.text
    property alias textColor: label.color
    width: 400; height: 30
    Text { id: label; anchors.centerIn: parent; font.pixelSize: 13 }
})",
        QUrl());
    auto* reference = qobject_cast<QQuickItem*>(component.create());
    EXPECT_TRUE(reference) << component.errorString().toStdString();
    if (!reference)
        return rows;
    reference->setProperty("title", title);
    reference->setProperty("textColor", text);
    reference->setProperty("color", fill);
    reference->setParentItem(rows.window->contentItem());
    auto* row = new FlatTitleRow(rows.window->contentItem());
    row->setPosition(QPointF(0, kRow));
    row->setSize(QSizeF(kWidth, kRow));
    row->setText(title);
    row->setColor(fill);
    row->setTextColor(text);
    QFont font;
    font.setPixelSize(13);
    row->setFont(font);
    rows.window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(rows.window.get(), vorlane::test::kWindowWaitMs));
    rows.frame = rows.window->grabWindow().convertToFormat(QImage::Format_RGB32);
    return rows;
}

QRgb over(const QColor& top, const QColor& under)
{
    const qreal a = top.alphaF();
    return qRgb(qRound((top.redF() * a + under.redF() * (1 - a)) * 255),
        qRound((top.greenF() * a + under.greenF() * (1 - a)) * 255),
        qRound((top.blueF() * a + under.blueF() * (1 - a)) * 255));
}

} // namespace

TEST(FlatTitleRowTest, DrawsTheRowACentredTextDraws)
{
    struct Case {
        const char* name;
        QString title;
        QColor fill;
        QColor text;
    };
    const Case cases[] = {
        { "dark", QStringLiteral("Vorlane"), QColor(0x0C, 0x0D, 0x0E), QColor(0xAE, 0xAE, 0xAE) },
        { "light", QStringLiteral("Vorlane"), QColor(0xD9, 0xE7, 0xF8), QColor(0x3D, 0x48, 0x56) },
        { "long title", QStringLiteral("Vorlane Demo Beat \u2014 Vorlane"), QColor(0x0C, 0x0D, 0x0E),
            QColor(0xAE, 0xAE, 0xAE) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rows rows = drawRows(c.title, c.fill, c.text, Qt::red);
        ASSERT_FALSE(rows.frame.isNull());
        const Ink reference = inkOf(rows.frame, 0, c.fill.rgb(), c.text.rgb());
        const Ink flat = inkOf(rows.frame, kRow, c.fill.rgb(), c.text.rgb());
        ASSERT_FALSE(reference.box.isEmpty());
        ASSERT_FALSE(flat.box.isEmpty()) << "the flat row drew no text";
        // Everything outside the text is the fill, and the text covers the
        // reference's box to a pixel.
        EXPECT_LE(std::abs(flat.box.left() - reference.box.left()), 1);
        EXPECT_LE(std::abs(flat.box.right() - reference.box.right()), 1);
        EXPECT_LE(std::abs(flat.box.top() - reference.box.top()), 1);
        EXPECT_LE(std::abs(flat.box.bottom() - reference.box.bottom()), 1);
        // The text's own colour is reached about as often as in the reference.
        EXPECT_GE(flat.nearTextColour, reference.nearTextColour / 2);
        EXPECT_LE(flat.nearTextColour, reference.nearTextColour * 2 + 4);
        // Pixel by pixel, the two agree on average within a fifth of the range.
        const QRect box = flat.box | reference.box;
        qint64 difference = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x)
                difference += channelDistance(rows.frame.pixel(x, y), rows.frame.pixel(x, y + kRow));
        }
        EXPECT_LE(difference / (box.width() * box.height()), 51);
    }
}

TEST(FlatTitleRowTest, AnEmptyTitleIsTheFillAndATranslucentFillBlendsOverWhatIsBeneath)
{
    const QColor under(0x20, 0x80, 0x40);
    const QColor fill = QColor::fromRgbF(0.9f, 0.9f, 1.0f, 0.5f);
    const Rows rows = drawRows(QString(), fill, Qt::black, under);
    ASSERT_FALSE(rows.frame.isNull());
    const QRgb expected = over(fill, under);
    int wrong = 0;
    for (int y = kRow; y < 2 * kRow; ++y) {
        for (int x = 0; x < kWidth; ++x)
            wrong += channelDistance(rows.frame.pixel(x, y), expected) > 2 ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);

    // With a title the pixels around it keep the blended fill, and the text
    // itself is drawn over the same backdrop.
    const Rows titled = drawRows(QStringLiteral("Vorlane"), fill, Qt::black, under);
    ASSERT_FALSE(titled.frame.isNull());
    EXPECT_LE(channelDistance(titled.frame.pixel(5, kRow + 5), expected), 2);
    EXPECT_LE(channelDistance(titled.frame.pixel(kWidth - 5, 2 * kRow - 3), expected), 2);
    const Ink reference = inkOf(titled.frame, 0, titled.frame.pixel(5, 5), qRgb(0, 0, 0));
    const Ink flat = inkOf(titled.frame, kRow, expected, qRgb(0, 0, 0));
    ASSERT_FALSE(flat.box.isEmpty());
    EXPECT_LE(std::abs(flat.box.center().x() - reference.box.center().x()), 1);
}

TEST(FlatTitleRowTest, ANewTitleRedrawsTheRowAndItsEnclosingItemsStillChange)
{
    const QColor fill(0x0C, 0x0D, 0x0E);
    const QColor text(0xAE, 0xAE, 0xAE);
    Rows rows = drawRows(QStringLiteral("Vorlane"), fill, text, Qt::red);
    ASSERT_FALSE(rows.frame.isNull());
    const Ink before = inkOf(rows.frame, kRow, fill.rgb(), text.rgb());
    auto* row = rows.window->contentItem()->findChild<FlatTitleRow*>();
    ASSERT_TRUE(row);
    row->setText(QStringLiteral("Vorlane Demo Beat \u2014 Vorlane"));
    QImage frame = rows.window->grabWindow().convertToFormat(QImage::Format_RGB32);
    const Ink after = inkOf(frame, kRow, fill.rgb(), text.rgb());
    EXPECT_LT(after.box.left(), before.box.left() - 20);
    EXPECT_GT(after.box.right(), before.box.right() + 20);

    // Its nodes stay in the renderer's tree when the items above it gain an
    // opacity or are hidden and shown again.
    rows.window->contentItem()->setOpacity(0.5);
    frame = rows.window->grabWindow();
    rows.window->contentItem()->setVisible(false);
    frame = rows.window->grabWindow();
    rows.window->contentItem()->setOpacity(1);
    rows.window->contentItem()->setVisible(true);
    row->setColor(text);
    frame = rows.window->grabWindow().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(frame.pixel(5, kRow + 5), text.rgb());
}
