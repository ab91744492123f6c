/*
 * Draws frames through the scene graph renderer in a window and checks the pixels that come out.
 * Hand-made frames go into a Render_state, and a grab turns them into an image whose colours are
 * counted or sampled. The revision in generation decides whether a later grab picks up changed
 * text, so tests raise it along with the frame, except where old content is expected to stay. One
 * test drives a real editor item by messages, and the last calls update_scene_graph itself to
 * follow the life of the root node. Texture sizes and paint counters cover what pixels cannot
 * show.
 */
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

// No pixel can pass both this and bluish, since one needs red above 150 and the other below 100.
// White passes neither, and the pale edge pixels of antialiased glyphs drop out, so the counts are
// of strong colour.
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

// The width is 100 whatever the text, so it is a nominal value and not the extent of the glyphs.
// Bold at 16 pixels gives strokes thick enough to leave strongly coloured pixels for the counts.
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
    // Written during the paint-node update, which Qt may run on a render thread, and read by the
    // test after the grab, hence atomic.
    std::atomic<int> widest_texture { 0 };

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override
    {
        QSGNode* node = Frame_item::updatePaintNode(old, data);
        int widest = 0;
        // The walk calls itself by name, which a lambda held in auto could not do, hence
        // std::function. It picks out image nodes by dynamic_cast and passes over those that have
        // no texture yet.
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
    // The rectangle runs from -5000 to 7000 while the item shows 0 to 320, so a texture for all of
    // it would be 12000 pixels wide at ratio 1.
    squiggle.rect = QRectF(-5000, 100, 12000, 4);
    squiggle.line_rect = QRectF(-5000, 84, 12000, 20);
    squiggle.character_rect = QRectF(-5000, 84, 8, 20);
    squiggle.colour = QColor(255, 0, 0);
    squiggle.style = INDIC_SQUIGGLE;
    s.frame.indicators.push_back(squiggle);
    const QImage image = w.grab();
    const double d = w.ratio();
    // The width limit alone would also hold with no texture at all, where the widest stays 0. The
    // pixel count after it shows that the squiggle is really drawn.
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
    // The colour changes but the revision stays 7, so the grab must still show the red glyphs
    // built before. Whoever edits a line's runs has to raise the revision as well, or the edit
    // stays off the screen.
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
    // The band's own rectangle ends at 140 and the text area at 240, yet x 300 is red: the right
    // end follows the item's width of 320. On the left the band does not pass the start of the
    // text area at 40.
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

// A framed caret line is only its one-pixel outline; underline markers of any
// layer, underlines and indentation guides each draw where they stand.
TEST(SceneGraphWindow, FramedBandsUnderlineMarkersHairlinesAndGuides)
{
    Window_with<Frame_item> w;
    Render_state& s = first_frame(*w.item, QSizeF(320, 200), QRectF(0, 0, 320, 200));
    // A framed band keeps to its own rectangle, 40 to 140, unlike an unframed one under the text,
    // which runs on to the item's right edge. At ratio 1 or 2 the samples at 139.5 and 39.5 hit
    // its last column and row, and 141 must be white.
    s.frame.bands.push_back({ QRectF(40, 20, 100, 20), QColor(255, 0, 0), true, 1 });
    s.frame.fills.push_back({ 1, QRectF(40, 60, 100, 2), QColor(0, 0, 255), 0 });
    s.frame.fills.push_back({ 1, QRectF(40, 70, 100, 2), QColor(0, 0, 255), 2 });
    s.frame.underlines.push_back({ QRectF(40, 100, 100, 1), QColor(0, 160, 0), 1 });
    s.frame.underlines.push_back({ QRectF(40, 110, 0, 1), QColor(0, 160, 0), 0 });
    s.frame.indent_guides.push_back({ 200, 20, 120, QColor(0, 0, 0), false });
    const QImage image = w.grab();
    const double d = w.ratio();
    const auto at = [&](double x, double y) { return vorlane::test::pixel_at(image, x, y, d); };
    EXPECT_EQ(at(90, 20), QColor(255, 0, 0)) << "the frame's top";
    EXPECT_EQ(at(40, 30), QColor(255, 0, 0)) << "its left";
    EXPECT_EQ(at(139.5, 30), QColor(255, 0, 0)) << "its right, at its own edge";
    EXPECT_EQ(at(90, 39.5), QColor(255, 0, 0)) << "its bottom";
    EXPECT_EQ(at(90, 30), QColor(Qt::white)) << "an outline only";
    EXPECT_EQ(at(141, 30), QColor(Qt::white));
    EXPECT_EQ(at(90, 61), QColor(0, 0, 255)) << "an underline marker of the base layer";
    EXPECT_EQ(at(90, 71), QColor(0, 0, 255)) << "and of the top layer";
    EXPECT_EQ(at(90, 100.5), QColor(0, 160, 0)) << "a style underline";
    EXPECT_EQ(at(90, 101.5), QColor(Qt::white)) << "one device pixel high";
    EXPECT_EQ(count_pixels(image, QRect(int(40 * d), int(109 * d), int(100 * d), int(3 * d)),
                  [](QColor c) { return c != QColor(Qt::white); }),
        0)
        << "an underline of no width";
    // The guide stands at x 200 from y 20 to 120. Its dots fill just some of those rows, so more
    // than 10 marked pixels is enough, and the high limit of 250 lets pale dots count too. The two
    // zero counts check that it stops at its lower end and that nothing is drawn to the left of
    // it.
    const auto marked = [](QColor c) { return c.lightness() < 250; };
    EXPECT_GT(count_pixels(image, QRect(int(199 * d), int(20 * d), int(3 * d), int(100 * d)), marked), 10)
        << "the guide's dots";
    EXPECT_EQ(count_pixels(image, QRect(int(199 * d), int(125 * d), int(3 * d), int(60 * d)), marked), 0);
    EXPECT_EQ(count_pixels(image, QRect(int(150 * d), int(20 * d), int(40 * d), int(100 * d)), marked), 0);
}

// A margin band or an indicator that leaves the visible area in a later frame
// leaves no picture behind where it stood.
TEST(SceneGraphWindow, ShapesThatLeaveTheViewLeaveNothingBehind)
{
    Window_with<Frame_item> w;
    Render_state& s = first_frame(*w.item, QSizeF(320, 200), QRectF(40, 0, 280, 200));
    s.margin_bands.push_back({ QRectF(0, 0, 30, 200), QColor(255, 0, 0), QColor(), 0 });
    Indicator_primitive box;
    box.rect = box.line_rect = box.character_rect = QRectF(100, 50, 60, 20);
    box.colour = QColor(0, 0, 255);
    box.style = INDIC_FULLBOX;
    box.fill_alpha = box.outline_alpha = 255;
    s.frame.indicators.push_back(box);
    for (const bool under : { false, true }) {
        SCOPED_TRACE(under ? "under the text" : "over the text");
        // Both passes share one window, so the second starts with the shapes out of view and must
        // bring them back, this time with the indicator under the text. The band and the indicator
        // are reset here because the pass before moved them away.
        s.frame.indicators[0] = box;
        s.frame.indicators[0].under = under;
        s.margin_bands[0].rect = QRectF(0, 0, 30, 200);
        ++s.generation;
        QImage image = w.grab();
        const double d = w.ratio();
        const auto area = [d](double x, double y, double width, double height) {
            return QRect(int(x * d), int(y * d), int(width * d), int(height * d));
        };
        // These have to hold before the move. Otherwise a frame that drew nothing at all would
        // pass the zero counts further down.
        ASSERT_GT(count_pixels(image, area(0, 0, 30, 200), reddish), 0);
        ASSERT_GT(count_pixels(image, area(100, 50, 60, 20), bluish), 0);

        s.margin_bands[0].rect = QRectF(400, 0, 30, 200); // past the item's right edge
        s.frame.indicators[0].rect = s.frame.indicators[0].line_rect = s.frame.indicators[0].character_rect
            = QRectF(2000, 50, 60, 20);
        ++s.generation;
        image = w.grab();
        EXPECT_EQ(count_pixels(image, QRect(QPoint(0, 0), image.size()), reddish), 0) << "the band is gone";
        EXPECT_EQ(count_pixels(image, QRect(QPoint(0, 0), image.size()), bluish), 0) << "the indicator is gone";
    }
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
    // Scintilla gives margin 1 a width by default. Setting it to 0 leaves the 40 pixels of margin
    // 0 as the space before the text, which x0 relies on when it adds just the left padding to 40.
    item->send(SCI_SETMARGINWIDTHN, 1, 0);
    item->send(SCI_STYLESETFORE, STYLE_LINENUMBER, 0x000000);
    // The text has to be in place before it is styled. Position 0 is the first W, 4 the space and
    // 5 the first M, so styling 4 characters from 5 turns MMMM red. The line end is position 9, so
    // the second line starts at 10, and selecting 10 to 16 covers its first word.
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
    // These positions come from the editor, so the counted areas follow the real glyph widths of
    // the font in use. x1 is the left edge of the first M and x2 the right end of the last.
    const int x1 = static_cast<int>(item->send(SCI_POINTXFROMPOSITION, 0, 5));
    const int x2 = static_cast<int>(item->send(SCI_POINTXFROMPOSITION, 0, 9));
    EXPECT_GT(count_pixels(image, QRect(x0, 0, x1 - x0, line_height), bluish), 10);
    EXPECT_GT(count_pixels(image, QRect(x1, 0, x2 - x1, line_height), reddish), 10);
    EXPECT_EQ(count_pixels(image, QRect(x1, 0, x2 - x1, line_height), bluish), 0);
    // Line numbers in the margin.
    const auto dark = [](QColor c) { return c.lightness() < 100; };
    // Both lines must show a number. Pure blue or red has a lightness of about 127, so text colour
    // that strayed into the margin would not count as dark.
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
    // The rectangle covers columns 100 to 139. The boxed texts leave 139 to the page, put the
    // outline on 138 and start their background at 137, while a boxed annotation line has its
    // outline on 139 itself. Ratio 1 is asserted first because these numbers are device pixels.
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
    // The counter is a running total that earlier drawing may have raised already, so the test
    // notes its value after the first paint and compares later values with that.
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

    // At x 104 the marker is past the margin, which ends at 40. Its texture is not kept for later:
    // the count stays at first + 1 while the marker is away, and bringing it back to the very same
    // spot costs one more paint.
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

// Separately drawn runs (a control character shown as a box) are built behind
// the text gate: the segment in the back colour, the body in the box colour
// with its corners cut back, then the text. A run without a box draws only its
// segment, and one without a segment draws nothing.
TEST(SceneGraphWindow, BoxedRunsDrawSegmentBodyCornersAndTextBehindTheTextGate)
{
    Window_with<Frame_item> w;
    Render_state& s = first_frame(*w.item, QSizeF(320, 200), QRectF(0, 0, 320, 200));
    const QColor green(0, 255, 0);
    const QColor blue(0, 0, 255);
    const auto boxed = [&](QRectF segment, QRectF box, QRectF text) {
        // Without a segment the left edge falls back to the box, which for the third run gives 200
        // + 8 = 208. If its glyph were drawn, it would show inside the area from x 195 to 245 that
        // must stay white.
        Text_run run = run_of(QStringLiteral("W"), (segment.isEmpty() ? box : segment).left() + 8, 44, Qt::red);
        run.boxed = true;
        run.segment_rect = segment;
        run.inner_box_rect = box;
        run.box_rect = text;
        run.back = green;
        run.box = blue;
        return run;
    };
    // The body reaches up to the text rectangle's top and starts at its left.
    s.frame.lines.push_back(line_of(0, 20,
        { boxed(QRectF(10, 20, 60, 30), QRectF(12, 24, 56, 22), QRectF(14, 22, 52, 25)),
            boxed(QRectF(100, 20, 40, 30), QRectF(), QRectF(102, 22, 36, 25)),
            boxed(QRectF(), QRectF(200, 24, 40, 22), QRectF(202, 22, 36, 25)) }));
    QImage image = w.grab();
    ASSERT_EQ(w.ratio(), 1.0);
    // The first run's body spans x 14 to 68 and y 22 to 47: left, top and bottom come from the
    // text rectangle, the right end from the inner box. So column 13 still shows the segment
    // although the inner box starts at 12, and row 23 is body although that box starts at 24. A
    // cut corner is one pixel: (14, 22) is green and (15, 22) is blue again.
    EXPECT_EQ(image.pixelColor(11, 30), green) << "the segment";
    EXPECT_EQ(image.pixelColor(13, 30), green) << "left of the text rectangle";
    EXPECT_EQ(image.pixelColor(20, 23), blue) << "the body from the text rectangle's top";
    EXPECT_EQ(image.pixelColor(14, 22), green) << "a cut corner";
    EXPECT_EQ(image.pixelColor(15, 22), blue);
    EXPECT_EQ(image.pixelColor(67, 22), green);
    EXPECT_EQ(image.pixelColor(67, 46), green) << "the opposite corner";
    EXPECT_EQ(image.pixelColor(66, 46), blue);
    EXPECT_GT(count_pixels(image, QRect(14, 22, 52, 24), reddish), 10) << "the text over the body";

    EXPECT_EQ(image.pixelColor(110, 30), green) << "a run without a box: its segment";
    EXPECT_EQ(count_pixels(image, QRect(100, 20, 40, 30), reddish), 0) << "and no text";
    EXPECT_EQ(count_pixels(image, QRect(100, 20, 40, 30), bluish), 0);
    EXPECT_EQ(count_pixels(image, QRect(195, 15, 50, 40), [](QColor c) { return c != QColor(Qt::white); }), 0)
        << "a run without a segment draws nothing";

    // Same revision: the boxed runs keep what they drew.
    s.frame.lines[0].runs[0].back = QColor(255, 255, 0);
    image = w.grab();
    EXPECT_EQ(image.pixelColor(11, 30), green);
    s.generation = 2;
    image = w.grab();
    EXPECT_EQ(image.pixelColor(11, 30), QColor(255, 255, 0));
}

// A paint-node update without a window gives no node; one with a window
// replaces a node of another kind by a root, and keeps reusing that root.
TEST(SceneGraphWindow, UpdatesWithoutAWindowGiveNoNodeAndAForeignNodeIsReplaced)
{
    struct Foreign_node : QSGNode {
        explicit Foreign_node(std::atomic<bool>* gone_)
            : gone(gone_)
        {
        }
        // The flag lives outside the node, so the test can still read it once the node's memory is
        // gone.
        ~Foreign_node() override { *gone = true; }
        std::atomic<bool>* gone;
    };
    enum Step { foreign, with_window, without_window };
    Window_with<vorlane::test::Probe_item> w;
    Render_state state;
    state.size = QSizeF(320, 200);
    state.generation = 1;
    state.background = QColor(0, 0, 255);
    state.frame.text_area = QRectF(0, 0, 320, 200);
    std::atomic<int> step { foreign };
    std::atomic<bool> foreign_gone { false };
    std::atomic<QSGNode*> last_old { nullptr };
    std::atomic<QSGNode*> returned { nullptr };
    // One callback plays all three steps, so the same item goes through them in order and the node
    // returned in one step is offered to the next as the old one. It records what it was given and
    // what it returned.
    w.item->paint = [&](QSGNode* old, QQuickWindow* window) -> QSGNode* {
        last_old = old;
        switch (step.load()) {
        case foreign:
            returned = old ? old : new Foreign_node(&foreign_gone);
            break;
        case with_window:
            returned = update_scene_graph(w.item, window, old, state);
            break;
        default:
            returned = update_scene_graph(w.item, nullptr, old, state);
            break;
        }
        return returned;
    };
    const QColor blue(0, 0, 255);
    EXPECT_EQ(w.grab().pixelColor(20, 20), QColor(Qt::white));
    QSGNode* const foreign_node = returned;

    step = with_window;
    EXPECT_EQ(w.grab().pixelColor(20, 20), blue);
    EXPECT_EQ(last_old.load(), foreign_node);
    EXPECT_TRUE(foreign_gone.load()) << "the foreign node is deleted";
    // The new root is not compared with the foreign node's address: that memory has been freed and
    // may be handed out again, so equal or different pointers would prove nothing.
    QSGNode* const root = returned;
    EXPECT_NE(root, nullptr);

    state.generation = 2;
    w.grab();
    EXPECT_EQ(returned.load(), root) << "the root is reused";

    step = without_window;
    state.generation = 3;
    EXPECT_EQ(w.grab().pixelColor(20, 20), QColor(Qt::white));
    EXPECT_EQ(returned.load(), nullptr);

    step = with_window;
    state.generation = 4;
    EXPECT_EQ(w.grab().pixelColor(20, 20), blue) << "a fresh root draws again";
    // The null returned in the step before comes back as the old node, so the renderer has to
    // build its tree again from the state alone.
    EXPECT_EQ(last_old.load(), nullptr);
}
