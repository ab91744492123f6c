#include "Render_window.h"

#include "editor/core/ScintillaQuick_core.h"
#include "editor/item/ScintillaQuick_item.h"
#include "editor/render/Scene_graph_renderer.h"

#include "Scintilla.h"

#include <QImage>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

using namespace Scintilla::Internal;
using vorlane::test::count_pixels;
using vorlane::test::first_frame;
using vorlane::test::Frame_item;
using vorlane::test::Window_with;

namespace {

bool reddish(QColor c)
{
    return c.red() > 150 && c.green() < 100 && c.blue() < 100;
}
bool bluish(QColor c)
{
    return c.blue() > 150 && c.red() < 100 && c.green() < 100;
}

Render_line line_of(int number, double top, std::vector<Text_run> runs)
{
    Render_line line;
    line.line = number;
    line.left = 0;
    line.top = top;
    line.baseline = top + 16;
    line.rect = QRectF(0, top, 320, 20);
    line.runs = std::move(runs);
    return line;
}

Text_run run_of(const QString& text, double x, double baseline, const QColor& colour)
{
    Text_run run;
    run.text = text;
    run.x = x;
    run.baseline = baseline;
    run.width = 100;
    run.fore = colour;
    run.font = QFont(QStringLiteral("DejaVu Sans Mono"));
    run.font.setPixelSize(16);
    run.font.setBold(true);
    return run;
}

// A hand-made frame whose item keeps the widest texture its nodes hold after
// each update.
class Texture_measuring_item : public Frame_item {
public:
    using Frame_item::Frame_item;
    std::atomic<int> widest_texture { 0 };

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override
    {
        QSGNode* node = Frame_item::updatePaintNode(old, data);
        int widest = 0;
        const std::function<void(QSGNode*)> walk = [&](QSGNode* n) {
            if (const auto* image = dynamic_cast<QSGImageNode*>(n); image && image->texture())
                widest = std::max(widest, image->texture()->textureSize().width());
            for (QSGNode* child = n->firstChild(); child; child = child->nextSibling())
                walk(child);
        };
        if (node)
            walk(node);
        widest_texture = widest;
        return node;
    }
};

} // namespace

// A squiggle under a line of millions of characters that is not wrapped
// reaches far past the item on both sides: only what shows is painted.
TEST(SceneGraphWindow, AnIndicatorFarWiderThanTheItemPaintsOnlyWhatShows)
{
    Window_with<Texture_measuring_item> w;
    Render_state& s = w.item->state;
    s.size = QSizeF(320, 200);
    s.generation = 1;
    s.frame.text_area = QRectF(0, 0, 320, 200);
    Indicator_primitive squiggle;
    squiggle.rect = QRectF(-5000, 100, 12000, 4);
    squiggle.line_rect = QRectF(-5000, 84, 12000, 20);
    squiggle.character_rect = QRectF(-5000, 84, 8, 20);
    squiggle.colour = QColor(255, 0, 0);
    squiggle.style = INDIC_SQUIGGLE;
    s.frame.indicators.push_back(squiggle);
    const QImage image = w.grab();
    const double d = w.ratio();
    EXPECT_LE(w.item->widest_texture.load(), int(std::ceil(320 * d)));
    EXPECT_GT(count_pixels(image, QRect(0, int(98 * d), int(320 * d), int(8 * d)), reddish), int(200 * d))
        << "the squiggle runs across the whole item";
}

TEST(SceneGraphWindow, ATwoColourLineKeepsEachRunsColour)
{
    Window_with<Frame_item> w;
    Render_state& s = w.item->state;
    s.size = QSizeF(320, 200);
    s.generation = 1;
    s.frame.text_area = QRectF(0, 0, 320, 200);
    s.frame.lines.push_back(line_of(
        0, 0, { run_of(QStringLiteral("WWWW"), 0, 16, Qt::red), run_of(QStringLiteral("WWWW"), 60, 16, Qt::blue) }));
    const QImage image = w.grab();
    EXPECT_GT(count_pixels(image, QRect(0, 0, 55, 20), reddish), 20);
    EXPECT_EQ(count_pixels(image, QRect(0, 0, 55, 20), bluish), 0);
    EXPECT_GT(count_pixels(image, QRect(60, 0, 60, 20), bluish), 20);
    EXPECT_EQ(count_pixels(image, QRect(60, 0, 60, 20), reddish), 0);
}

TEST(SceneGraphWindow, TheTextGateSkipsAnUnchangedRevision)
{
    Window_with<Frame_item> w;
    Render_state& s = w.item->state;
    s.size = QSizeF(320, 200);
    s.generation = 7;
    s.frame.text_area = QRectF(0, 0, 320, 200);
    s.frame.lines.push_back(line_of(0, 0, { run_of(QStringLiteral("WWWW"), 0, 16, Qt::red) }));
    w.grab();
    s.frame.lines[0].runs[0].fore = Qt::blue;
    QImage image = w.grab();
    EXPECT_GT(count_pixels(image, QRect(0, 0, 60, 20), reddish), 20) << "same revision: the line is not rebuilt";
    s.generation = 8;
    image = w.grab();
    EXPECT_GT(count_pixels(image, QRect(0, 0, 60, 20), bluish), 20);
    // Revision 0 rebuilds every time.
    s.generation = 0;
    s.frame.lines[0].runs[0].fore = Qt::red;
    image = w.grab();
    EXPECT_GT(count_pixels(image, QRect(0, 0, 60, 20), reddish), 20);
}

TEST(SceneGraphWindow, BandsBackgroundsAndCarets)
{
    Window_with<Frame_item> w;
    Render_state& s = w.item->state;
    s.size = QSizeF(320, 200);
    s.generation = 1;
    s.background = QColor(0, 0, 255);
    s.frame.text_area = QRectF(40, 0, 200, 200);
    // Under-text band reaches the item's right edge past the text area.
    s.frame.bands.push_back({ QRectF(40, 20, 100, 20), QColor(255, 0, 0), false, 1 });
    // A base band without a frame is not drawn (the backgrounds carry it).
    s.frame.bands.push_back({ QRectF(40, 60, 100, 20), QColor(0, 255, 0), false, 0 });
    s.frame.carets.push_back({ QRectF(100, 100, 2, 20), QColor(255, 0, 0), true });
    QImage image = w.grab();
    EXPECT_EQ(image.pixelColor(300, 30), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(20, 30), QColor(0, 0, 255)) << "left of the text area";
    EXPECT_EQ(image.pixelColor(100, 70), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(100, 110), QColor(255, 0, 0));

    // A transparent background removes the rectangle; the window shows through.
    s.background = QColor(0, 0, 0, 0);
    s.generation = 2;
    image = w.grab();
    EXPECT_EQ(image.pixelColor(20, 150), QColor(Qt::white));
    s.background = QColor(0, 0, 255);
    s.generation = 3;
    image = w.grab();
    EXPECT_EQ(image.pixelColor(20, 150), QColor(0, 0, 255));
}

TEST(SceneGraphWindow, ARealEditorShowsStylesNumbersCaretAndSelection)
{
    Window_with<ScintillaQuick_item> w(QSize(400, 200));
    ScintillaQuick_item* item = w.item;
    item->forceActiveFocus();
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(18);
    font.setBold(true);
    item->setFont(font);
    item->send(SCI_STYLESETFORE, 0, 0xFF0000); // blue in the core's byte order
    item->send(SCI_STYLESETFORE, 1, 0x0000FF); // red
    item->send(SCI_STYLESETFONT, 1, reinterpret_cast<Scintilla::sptr_t>("DejaVu Sans Mono"));
    item->send(SCI_STYLESETSIZE, 1, 13);
    item->send(SCI_STYLESETBOLD, 1, 1);
    item->send(SCI_SETMARGINTYPEN, 0, SC_MARGIN_NUMBER);
    item->send(SCI_SETMARGINWIDTHN, 0, 40);
    item->send(SCI_SETMARGINWIDTHN, 1, 0);
    item->send(SCI_STYLESETFORE, STYLE_LINENUMBER, 0x000000);
    item->sends(SCI_SETTEXT, 0, "WWWW MMMM\nsecond line");
    item->send(SCI_STARTSTYLING, 5);
    item->send(SCI_SETSTYLING, 4, 1);
    item->send(SCI_SETSELBACK, 1, 0x00FF00);
    item->send(SCI_SETSEL, 10, 16);
    item->send(SCI_SETFOCUS, 1);
    QImage image;
    for (int i = 0; i < 3; ++i)
        image = w.grab();
    const int line_height = static_cast<int>(item->send(SCI_TEXTHEIGHT, 0));
    const int x0 = 40 + static_cast<int>(item->send(SCI_GETMARGINLEFT));
    const int x1 = static_cast<int>(item->send(SCI_POINTXFROMPOSITION, 0, 5));
    const int x2 = static_cast<int>(item->send(SCI_POINTXFROMPOSITION, 0, 9));
    EXPECT_GT(count_pixels(image, QRect(x0, 0, x1 - x0, line_height), bluish), 10);
    EXPECT_GT(count_pixels(image, QRect(x1, 0, x2 - x1, line_height), reddish), 10);
    EXPECT_EQ(count_pixels(image, QRect(x1, 0, x2 - x1, line_height), bluish), 0);
    // Line numbers in the margin.
    const auto dark = [](QColor c) { return c.lightness() < 100; };
    EXPECT_GT(count_pixels(image, QRect(0, 0, 40, line_height), dark), 5);
    EXPECT_GT(count_pixels(image, QRect(0, line_height, 40, line_height), dark), 5);
    // The selection on the second line.
    const auto green = [](QColor c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; };
    EXPECT_GT(count_pixels(image, QRect(x0, line_height, 60, line_height), green), 100);
}

// A boxed fold display text and a boxed end-of-line annotation give up the
// last device pixel of their background for the box; an unboxed one and a
// boxed annotation line keep it.
TEST(SceneGraphWindow, BoxedTextsGiveTheirLastPixelToTheBox)
{
    Window_with<Frame_item> w;
    Render_state& s = first_frame(*w.item, QSizeF(320, 200), QRectF(0, 0, 320, 200));
    const QColor blue(0, 0, 255);
    const QColor red(255, 0, 0);
    const auto box = [&](auto record, double top) {
        record.rect = QRectF(100, top, 40, 20);
        record.back = blue;
        record.fore = red;
        return record;
    };
    Fold_text_primitive fold = box(Fold_text_primitive {}, 20);
    fold.display_style = 2;
    s.frame.fold_texts.push_back(fold);
    for (const int visibility : { 2, 1 }) {
        Eol_annotation_primitive eol = box(Eol_annotation_primitive {}, visibility == 2 ? 60 : 100);
        eol.visible_mode = visibility;
        s.frame.eol_annotations.push_back(eol);
    }
    Annotation_primitive annotation = box(Annotation_primitive {}, 140);
    annotation.boxed = 1;
    s.frame.annotations.push_back(annotation);
    const QImage image = w.grab();
    ASSERT_EQ(w.ratio(), 1.0);
    EXPECT_EQ(image.pixelColor(139, 30), QColor(Qt::white)) << "fold text";
    EXPECT_EQ(image.pixelColor(138, 30), red);
    EXPECT_EQ(image.pixelColor(137, 30), blue);
    EXPECT_EQ(image.pixelColor(139, 70), QColor(Qt::white)) << "boxed end-of-line annotation";
    EXPECT_EQ(image.pixelColor(138, 70), red);
    EXPECT_EQ(image.pixelColor(139, 110), blue) << "standard end-of-line annotation";
    EXPECT_EQ(image.pixelColor(139, 150), red) << "boxed annotation line";
    EXPECT_EQ(image.pixelColor(138, 150), blue);
}

// A marker texture is painted again only when its picture, its pixels or the
// ratio change: another line or marker number on the same spot keeps it, and
// a marker outside the margin shows nothing until it comes back.
TEST(SceneGraphWindow, MarkerTexturesRepaintOnlyWhenThePictureChanges)
{
    Window_with<Frame_item> w;
    Render_state& s = first_frame(*w.item, QSizeF(320, 200), QRectF(40, 0, 280, 200));
    s.frame.margin_area = QRectF(0, 0, 40, 200);
    Marker_primitive marker;
    marker.rect = QRectF(4, 20, 8, 16);
    marker.symbol = 27; // a rectangle at the left edge
    marker.marker = 1;
    marker.line = 1;
    marker.fore = marker.back = QColor(255, 0, 0);
    s.frame.markers.push_back(marker);
    QImage image = w.grab();
    const std::uint64_t first = shape_textures_painted();
    EXPECT_GT(count_pixels(image, QRect(4, 20, 8, 16), reddish), 20);

    s.frame.markers[0].line = 7;
    s.frame.markers[0].marker = 3;
    s.generation = 2;
    w.grab();
    EXPECT_EQ(shape_textures_painted(), first) << "another line and number on the same spot";

    s.frame.markers[0].rect.translate(0, 20);
    s.generation = 3;
    image = w.grab();
    EXPECT_EQ(shape_textures_painted(), first + 1);
    EXPECT_GT(count_pixels(image, QRect(4, 40, 8, 16), reddish), 20);

    s.frame.markers[0].rect.translate(100, 0);
    s.generation = 4;
    image = w.grab();
    EXPECT_EQ(shape_textures_painted(), first + 1) << "outside the margin nothing is painted";
    EXPECT_EQ(count_pixels(image, QRect(0, 0, 320, 200), reddish), 0);
    s.frame.markers[0].rect.translate(-100, 0);
    s.generation = 5;
    image = w.grab();
    EXPECT_EQ(shape_textures_painted(), first + 2) << "the emptied node paints anew";
    EXPECT_GT(count_pixels(image, QRect(4, 40, 8, 16), reddish), 20);
}
