// The editor's scene graph drawn offscreen with Mesa's OpenGL, from a real
// editor over a fixed text or from hand-made frames, read pixel by pixel and
// against the reference pictures in data/editor_pictures.
#include "Render_window.h"

#include "editor/item/ScintillaQuick_item.h"
#include "editor/render/RoundedSelectionNode.h"
#include "editor/render/Scene_graph_renderer.h"

#include "support/ReferencePictures.h"

#include "Scintilla.h"

#include <QSGImageNode>
#include <QSGTexture>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Scintilla::Internal;
using vorlane::test::count_pixels;
using vorlane::test::Frame_item;
using vorlane::test::OffscreenQuickScene;
using vorlane::test::Probe_item;
using vorlane::test::ReferencePictures;

namespace {

const ReferencePictures& pictures()
{
    static const ReferencePictures folder(QStringLiteral(VORLANE_TEST_SOURCE_DIR "/data/editor_pictures"));
    return folder;
}

// Colours of the fixed editor, in the core's byte order (blue in the high byte).
constexpr int text_bgr = 0x0000C8; // red glyphs
constexpr int number_back_bgr = 0xDDDDDD;
constexpr int selection_abgr = static_cast<int>(0xFF00C800); // opaque green
constexpr int band_abgr = static_cast<int>(0xFFFFC8C8); // opaque light blue
constexpr int caret_abgr = static_cast<int>(0xFFFF00FF); // magenta
constexpr int number_margin = 28;

bool reddish(QColor c)
{
    return c.red() > 120 && c.green() < 90 && c.blue() < 90;
}
bool greenish(QColor c)
{
    return c.green() > 120 && c.red() < 90 && c.blue() < 90;
}
bool bluish(QColor c)
{
    return c.blue() > 180 && c.red() < 225 && c.blue() - c.red() > 30;
}

// A real editor item in the scene with a line-number margin, a bold
// fixed-pitch font and the colours above. As in the chart editor, areas of the
// default background are left to the scene (the window's white).
ScintillaQuick_item* fixed_editor(OffscreenQuickScene& scene, QSizeF size, const std::string& text)
{
    auto* item = new ScintillaQuick_item(scene.contentItem());
    item->setProperty("sceneBackgroundColor", QColor(Qt::transparent));
    item->setSize(size);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(13);
    font.setBold(true);
    item->setFont(font);
    item->send(SCI_STYLESETBACK, STYLE_DEFAULT, 0xFFFFFF);
    item->send(SCI_STYLESETFORE, STYLE_DEFAULT, text_bgr);
    item->send(SCI_STYLECLEARALL);
    item->send(SCI_STYLESETFORE, STYLE_LINENUMBER, 0x000000);
    item->send(SCI_STYLESETBACK, STYLE_LINENUMBER, number_back_bgr);
    item->send(SCI_SETMARGINTYPEN, 0, SC_MARGIN_NUMBER);
    item->send(SCI_SETMARGINWIDTHN, 0, number_margin);
    item->send(SCI_SETMARGINWIDTHN, 1, 0);
    item->send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_CARET, caret_abgr);
    item->send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_CARET_ADDITIONAL, caret_abgr);
    item->send(SCI_SETCARETWIDTH, 2);
    item->send(SCI_SETCARETPERIOD, 0);
    item->sends(SCI_SETTEXT, 0, text.c_str());
    item->forceActiveFocus();
    item->send(SCI_SETFOCUS, 1);
    return item;
}

std::string numbered_lines(int count, const std::string& tail = "")
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + tail + (i < count ? "\n" : "");
    return text;
}

// A few frames, so that layout, scroll metrics and the frame settle.
QImage settled(OffscreenQuickScene& scene)
{
    QImage image;
    for (int i = 0; i < 3; ++i)
        image = scene.render();
    return image;
}

// Geometry nodes (rectangles, images, glyphs) anywhere below the node.
int geometry_nodes(const QSGNode* node)
{
    int count = node->type() == QSGNode::GeometryNodeType ? 1 : 0;
    for (const QSGNode* child = node->firstChild(); child; child = child->nextSibling())
        count += geometry_nodes(child);
    return count;
}

// A hand-made frame whose item keeps the root node it was given back.
class Counting_item : public Frame_item {
public:
    using Frame_item::Frame_item;
    QSGNode* root = nullptr;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override
    {
        root = Frame_item::updatePaintNode(old, data);
        return root;
    }
};

} // namespace

// Scrolled sideways with wrapping off, the text, the selection and the caret
// line stop at the text area: the line-number margin shows only its numbers.
TEST(EditorPictures, ScrolledTextSelectionAndBandStayOutOfTheMargin)
{
    OffscreenQuickScene scene(QSize(200, 96));
    ASSERT_TRUE(scene.isReady()) << scene.error().toStdString();
    scene.window()->setColor(Qt::white);
    ScintillaQuick_item* item = fixed_editor(scene, QSizeF(200, 96), numbered_lines(5, ": WWWW MMMM WWWW MMMM WWWW"));
    item->send(SCI_SETWRAPMODE, SC_WRAP_NONE);
    item->send(SCI_SETSELECTIONLAYER, SC_LAYER_UNDER_TEXT);
    item->send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_SELECTION_BACK, selection_abgr);
    item->send(SCI_SETCARETLINELAYER, SC_LAYER_UNDER_TEXT);
    item->send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_CARET_LINE_BACK, band_abgr);
    const auto line_start = [item](int line) { return item->send(SCI_POSITIONFROMLINE, line); };
    item->send(SCI_SETSEL, static_cast<Scintilla::uptr_t>(line_start(1)), line_start(2) + 20);
    item->send(SCI_SETXOFFSET, 40);
    const QImage image = settled(scene);
    ASSERT_EQ(item->send(SCI_GETXOFFSET), 40);
    const int text_left = number_margin + static_cast<int>(item->send(SCI_GETMARGINLEFT));
    const QRect margin(0, 0, text_left, 96);
    const QRect text_area(text_left, 0, 200 - text_left, 96);
    EXPECT_TRUE(pictures().matches(image, QStringLiteral("scrolled_text_in_its_area")));
    EXPECT_GT(count_pixels(image, text_area, reddish), 50) << "the text shows";
    EXPECT_GT(count_pixels(image, text_area, greenish), 200) << "the selection shows";
    EXPECT_GT(count_pixels(image, text_area, bluish), 200) << "the caret line shows";
    EXPECT_EQ(count_pixels(image, margin, reddish), 0) << "no text in the margin";
    EXPECT_EQ(count_pixels(image, margin, greenish), 0) << "no selection in the margin";
    EXPECT_EQ(count_pixels(image, margin, bluish), 0) << "no caret line in the margin";
}

// Selected glyphs are drawn over the selection and keep their colour; a caret
// stands above a translucent shape drawn over the text.
TEST(EditorPictures, SelectedGlyphsAndTheCaretStandAboveTheirLayers)
{
    OffscreenQuickScene scene(QSize(160, 60));
    ASSERT_TRUE(scene.isReady()) << scene.error().toStdString();
    scene.window()->setColor(Qt::white);
    ScintillaQuick_item* item = fixed_editor(scene, QSizeF(160, 60), "WWWW MMMM\nWWWW MMMM");
    item->send(SCI_SETSELECTIONLAYER, SC_LAYER_UNDER_TEXT);
    item->send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_SELECTION_BACK, selection_abgr);
    // A translucent yellow background marker over the text of the second line.
    item->send(SCI_MARKERDEFINE, 2, SC_MARK_BACKGROUND);
    item->send(SCI_MARKERSETBACK, 2, 0x00FFFF);
    item->send(SCI_MARKERSETALPHA, 2, 128);
    item->send(SCI_MARKERSETLAYER, 2, SC_LAYER_OVER_TEXT);
    item->send(SCI_MARKERADD, 1, 2);
    // From "MMMM" of the first line to the caret after "WW" on the marked line.
    item->send(SCI_SETSEL, 5, 12);
    const QImage image = settled(scene);
    const int line_height = static_cast<int>(item->send(SCI_TEXTHEIGHT, 0));
    const auto x_of = [item](int position) { return static_cast<int>(item->send(SCI_POINTXFROMPOSITION, 0, position)); };

    const QRect selected(x_of(5), 0, x_of(9) - x_of(5), line_height);
    EXPECT_GT(count_pixels(image, selected, greenish), 40) << "the selection shows";
    EXPECT_GT(count_pixels(image, selected, reddish), 30) << "its glyphs are drawn over it in their colour";

    const QRect caret(x_of(12), line_height + 2, 1, line_height - 4);
    EXPECT_EQ(count_pixels(image, caret, [](QColor c) { return c == QColor(255, 0, 255); }), caret.height())
        << "the caret is not tinted by the marker over the text";
    const QRect marked(x_of(14), line_height + 2, x_of(15) - x_of(14), line_height - 4);
    EXPECT_EQ(count_pixels(image, marked, [](QColor c) { return c.blue() < 140 && c.red() > 200 && c.green() > 200; }),
        marked.width() * marked.height())
        << "the marker tints its line";
    EXPECT_TRUE(pictures().matches(image, QStringLiteral("glyphs_over_selection_caret_over_shape")));
}

// Lists of rectangles and shapes shrink with their records: what a frame no
// longer holds leaves neither pixels nor nodes.
TEST(EditorPictures, ShrinkingListsLeaveNoOldPictureAndEmptyListsNoNode)
{
    OffscreenQuickScene scene(QSize(160, 60));
    ASSERT_TRUE(scene.isReady()) << scene.error().toStdString();
    scene.window()->setColor(Qt::white);
    auto* item = new Counting_item(scene.contentItem());
    item->setSize(QSizeF(160, 60));
    Render_state& s = item->state;
    s.size = QSizeF(160, 60);
    s.frame.text_area = QRectF(30, 0, 130, 60);
    s.frame.margin_area = QRectF(0, 0, 30, 60);

    const auto frame_of = [&](int count, bool boxed_text) {
        Render_frame& f = s.frame;
        f.carets.clear();
        f.selection_fills.clear();
        f.fills.clear();
        f.markers.clear();
        f.indicators.clear();
        f.fold_texts.clear();
        for (int i = 0; i < count; ++i) {
            const double x = 40 + 40 * i;
            f.carets.push_back({ QRectF(x, 4, 2, 14), QColor(255, 0, 255), i == 0 });
            f.selection_fills.push_back({ QRectF(x + 6, 4, 20, 14), QColor(0, 200, 0), i == 0, 0 });
            f.fills.push_back({ 0, QRectF(x, 22, 30, 8), QColor(60, 60, 255), 0 });
            Indicator_primitive box;
            box.rect = box.line_rect = box.character_rect = QRectF(x, 34, 30, 10);
            box.colour = QColor(255, 140, 0);
            box.style = INDIC_FULLBOX;
            box.fill_alpha = box.outline_alpha = 255;
            box.indicator = 8 + i;
            f.indicators.push_back(box);
            if (i < 2) {
                Marker_primitive marker;
                marker.rect = QRectF(8, 4 + 24 * i, 14, 14);
                marker.symbol = SC_MARK_CIRCLE;
                marker.fore = QColor(0, 0, 0);
                marker.back = QColor(200, 0, 0);
                marker.back_selected = QColor(200, 0, 0);
                marker.line = i;
                f.markers.push_back(marker);
            }
        }
        if (boxed_text) {
            Fold_text_primitive fold;
            fold.text = QStringLiteral("...");
            fold.rect = QRectF(120, 46, 30, 12);
            fold.x = 122;
            fold.top = 46;
            fold.baseline = 56;
            fold.fore = QColor(0, 0, 0);
            fold.back = QColor(255, 220, 0);
            fold.font = QFont(QStringLiteral("DejaVu Sans Mono"));
            fold.font.setPixelSize(10);
            fold.display_style = SC_FOLDDISPLAYTEXT_BOXED;
            f.fold_texts.push_back(fold);
        }
        ++s.generation;
        item->update();
    };

    frame_of(3, true);
    QImage image = settled(scene);
    ASSERT_TRUE(item->root);
    EXPECT_TRUE(pictures().matches(image, QStringLiteral("lists_before_shrinking")));
    const int before = geometry_nodes(item->root);

    frame_of(1, false);
    image = scene.render();
    EXPECT_TRUE(pictures().matches(image, QStringLiteral("lists_after_shrinking")));
    const auto is_white = [](QColor c) { return c == QColor(Qt::white); };
    // Everything of the second and third records stood right of x = 78; the box at the bottom.
    EXPECT_EQ(count_pixels(image, QRect(78, 0, 82, 46), is_white), 82 * 46) << "no old caret, selection, fill or indicator";
    EXPECT_EQ(count_pixels(image, QRect(115, 44, 45, 16), is_white), 45 * 16) << "no old boxed text";
    EXPECT_EQ(count_pixels(image, QRect(4, 26, 22, 22), is_white), 22 * 22) << "no old marker";
    // One rectangle each for the caret, the selection and the fill, one image each for the marker and the indicator.
    EXPECT_EQ(geometry_nodes(item->root), 5);
    EXPECT_LT(5, before);

    frame_of(0, false);
    image = scene.render();
    EXPECT_EQ(geometry_nodes(item->root), 0) << "empty lists leave no node";
    EXPECT_EQ(count_pixels(image, QRect(QPoint(0, 0), image.size()), is_white), 160 * 60);
}

// Deleting the last lines of a document takes their text and their numbers
// off the screen.
TEST(EditorPictures, LinesDeletedAtTheEndLeaveNoTextOrNumberBehind)
{
    OffscreenQuickScene scene(QSize(160, 128));
    ASSERT_TRUE(scene.isReady()) << scene.error().toStdString();
    scene.window()->setColor(Qt::white);
    ScintillaQuick_item* item = fixed_editor(scene, QSizeF(160, 128), numbered_lines(7));
    settled(scene);
    const int line_height = static_cast<int>(item->send(SCI_TEXTHEIGHT, 0));
    ASSERT_LE(7 * line_height, 128) << "every line is on screen";
    const auto end_of_line = [item](int line) { return item->send(SCI_GETLINEENDPOSITION, line); };
    item->send(SCI_DELETERANGE, static_cast<Scintilla::uptr_t>(end_of_line(2)),
        item->send(SCI_GETLENGTH) - end_of_line(2));
    ASSERT_EQ(item->send(SCI_GETLINECOUNT), 3);
    const QImage image = settled(scene);
    const QRect below(0, 3 * line_height, 160, 128 - 3 * line_height);
    EXPECT_EQ(count_pixels(image, below, [](QColor c) { return c.lightness() < 200; }), 0)
        << "nothing of lines 4 to 7 is drawn";
    EXPECT_GT(count_pixels(image, QRect(0, 2 * line_height, 160, line_height), reddish), 20) << "line 3 stays";
    EXPECT_TRUE(pictures().matches(image, QStringLiteral("lines_deleted_at_the_end")));
}

// Scrolling moves the lines that stay on screen, their numbers with them, to
// their new place without laying them out again.
TEST(EditorPictures, ScrolledLinesAndNumbersMoveWithoutANewLayout)
{
    OffscreenQuickScene scene(QSize(160, 96));
    ASSERT_TRUE(scene.isReady()) << scene.error().toStdString();
    scene.window()->setColor(Qt::white);
    ScintillaQuick_item* item = fixed_editor(scene, QSizeF(160, 96), numbered_lines(40, " text"));
    item->send(SCI_SETCARETLINEVISIBLE, 0);
    const QImage top = settled(scene);
    const int line_height = static_cast<int>(item->send(SCI_TEXTHEIGHT, 0));
    const int on_screen = static_cast<int>(item->send(SCI_LINESONSCREEN));
    ASSERT_GT(on_screen, 4);

    const std::uint64_t before = text_layouts_made();
    item->send(SCI_SETFIRSTVISIBLELINE, 3);
    const QImage scrolled = settled(scene);
    ASSERT_EQ(item->send(SCI_GETFIRSTVISIBLELINE), 3);
    // Only the three lines that came in are laid out: their text and their numbers.
    EXPECT_EQ(text_layouts_made() - before, 6u);
    // Line 4 stood at row 3 and now stands at row 0, drawn as before.
    const QRect was(0, 3 * line_height, 160, line_height);
    const QRect now(0, 0, 160, line_height);
    EXPECT_TRUE(scrolled.copy(now) == top.copy(was)) << "the line and its number moved up by three rows";
    EXPECT_TRUE(pictures().matches(scrolled, QStringLiteral("scrolled_by_three_lines")));
}

// The rounded selection is painted again when only the pixel ratio changes,
// at the size the new ratio asks for.
TEST(EditorPictures, ARoundedSelectionIsRepaintedAtANewPixelRatio)
{
    OffscreenQuickScene scene(QSize(120, 60));
    ASSERT_TRUE(scene.isReady()) << scene.error().toStdString();
    scene.window()->setColor(Qt::white);
    auto* item = new Probe_item(scene.contentItem());
    item->setSize(QSizeF(120, 60));
    vorlane::ui::RoundedSelectionNode* node = nullptr;
    const QList<QRectF> rects { QRectF(10, 10, 80, 16), QRectF(10, 26, 50, 16) };
    QSGTexture* texture = nullptr;
    item->paint = [&](QSGNode* old, QQuickWindow* window) {
        QSGNode* root = old ? old : new QSGNode();
        vorlane::ui::updateRoundedSelection(node, root, window, rects, QColor(0, 160, 0));
        texture = node->imageNode() ? node->imageNode()->texture() : nullptr;
        return root;
    };
    QImage image = scene.render();
    ASSERT_TRUE(texture);
    // The outline's bounds grown by 1 on each side, in device pixels.
    EXPECT_EQ(texture->textureSize().width(), 82);
    EXPECT_EQ(texture->textureSize().height(), 34);
    EXPECT_TRUE(pictures().matches(image, QStringLiteral("rounded_selection_ratio_1")));

    ASSERT_TRUE(scene.setDevicePixelRatio(2.0));
    item->update();
    image = scene.render();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->textureSize().width(), 164) << "painted again at ratio 2";
    EXPECT_EQ(texture->textureSize().height(), 68);
    EXPECT_TRUE(pictures().matches(image, QStringLiteral("rounded_selection_ratio_2")));
}
