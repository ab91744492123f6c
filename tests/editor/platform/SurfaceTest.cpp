/*
 * Draws through Surface_impl onto small in-memory images and reads single pixels back to see where
 * each shape lands. Most tests go through a helper that makes a transparent image, binds a surface
 * to a painter on it, runs a drawing callback and returns the image once the painter has ended.
 * Since the image starts fully transparent, an alpha of 0 means that nothing was painted there.
 * Other tests bind surfaces by hand, to cover suppressed painting, pixmap and image sources, a
 * missing device and a painter that is already active.
 */
#include "editor/platform/Font_and_character_set.h"
#include "editor/platform/Surface_impl.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Scintilla;
using namespace Scintilla::Internal;

namespace {

constexpr ColourRGBA red(255, 0, 0);
constexpr ColourRGBA blue(0, 0, 255);
constexpr ColourRGBA white(255, 255, 255);

QImage blank(int w, int h)
{
    // A new QImage has undefined contents, so it must be filled before an alpha of 0 can stand for
    // an untouched pixel.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

bool fully_transparent(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// Paints on a fresh image through a surface bound to a painter; returns the result.
template <typename Draw> QImage paint(int w, int h, Draw draw)
{
    QImage image = blank(w, h);
    {
        // The inner scope destroys the surface first and then the painter, which ends painting
        // before the image is returned and read.
        QPainter painter(&image);
        Surface_impl surface;
        surface.InitPainter(1, &painter);
        draw(surface);
    }
    return image;
}

} // namespace

TEST(Surface, SuppressedPaintingLeavesTheImageTransparentButMeasuresForReal)
{
    QImage image = blank(1, 1);
    QPainter painter(&image);
    Surface_impl surface;
    surface.InitPainter(1, &painter);
    // Suppression is switched on after the painter is bound and before the first drawing call;
    // from then on the surface measures but paints nothing.
    surface.set_painting_suppressed(true);

    QFont qfont(QStringLiteral("DejaVu Sans Mono"));
    qfont.setPixelSize(14);
    const std::shared_ptr<Font> font = make_font_from_qfont(qfont);
    // Reaches well past the one-pixel image on all sides, so an operation that slipped through the
    // suppression would be likely to colour that pixel.
    const PRectangle all(-10, -10, 10, 10);
    const Point pts[] = { Point(0, 0), Point(1, 0), Point(0, 1) };
    auto pattern = surface.AllocatePixMap(2, 2);
    const unsigned char pixel[4] = { 255, 0, 0, 255 };

    surface.LineDraw(Point(0, 0), Point(1, 1), Stroke(red, 3));
    surface.PolyLine(pts, 3, Stroke(red));
    surface.Polygon(pts, 3, FillStroke(red));
    surface.RectangleDraw(all, FillStroke(red));
    surface.RectangleFrame(all, Stroke(red));
    surface.FillRectangle(all, Fill(red));
    surface.FillRectangleAligned(all, Fill(red));
    surface.FillRectangle(all, *pattern);
    surface.RoundedRectangle(all, FillStroke(red));
    surface.AlphaRectangle(all, 2, FillStroke(red, blue));
    surface.GradientRectangle(all, { ColourStop(0, red), ColourStop(1, blue) }, Surface::GradientOptions::leftToRight);
    surface.DrawRGBAImage(all, 1, 1, pixel);
    surface.Ellipse(all, FillStroke(red));
    surface.Stadium(all, FillStroke(red), Surface::Ends::semiCircles);
    surface.Copy(all, Point(0, 0), *pattern);
    surface.SetClip(all);
    surface.DrawTextNoClip(all, font.get(), 0.5, "W", red, blue);
    surface.DrawTextClipped(all, font.get(), 0.5, "W", red, blue);
    surface.DrawTextTransparent(all, font.get(), 0.5, "W", red);
    surface.DrawTextNoClipUTF8(all, font.get(), 0.5, "W", red, blue);
    surface.PopClip();
    // Painting is ended before the image is read. The measurements that follow show that the
    // surface still answers them after its painter has ended.
    painter.end();
    EXPECT_TRUE(fully_transparent(image));

    const QFontMetricsF metrics(qfont, &image);
    EXPECT_DOUBLE_EQ(surface.Ascent(font.get()), metrics.ascent());
    // The surface adds 1 to the descent but not to the height, so Ascent plus Descent comes out 1
    // larger than Height.
    EXPECT_DOUBLE_EQ(surface.Descent(font.get()), metrics.descent() + 1);
    EXPECT_DOUBLE_EQ(surface.Height(font.get()), metrics.height());
    EXPECT_DOUBLE_EQ(surface.AverageCharWidth(font.get()), metrics.averageCharWidth());
    EXPECT_DOUBLE_EQ(surface.WidthText(font.get(), "abc"), metrics.horizontalAdvance(QStringLiteral("abc")));
    XYPOSITION positions[2] = {};
    surface.MeasureWidths(font.get(), "ab", positions);
    EXPECT_NEAR(positions[1], metrics.horizontalAdvance(QStringLiteral("ab")), 0.01);
    EXPECT_EQ(surface.InternalLeading(font.get()), 0.0);
}

TEST(Surface, AlphaRectangleFillsExactlyOrRoundsItsCorners)
{
    const QImage square
        = paint(12, 12, [](Surface& s) { s.AlphaRectangle(PRectangle(2, 2, 10, 10), 0, FillStroke(red)); });
    // The right and bottom edges are exclusive: a rectangle from 2 to 10 covers pixels 2 to 9, so
    // (9, 9) is filled and (10, 10) is not.
    EXPECT_EQ(square.pixel(2, 2), qRgb(255, 0, 0)) << "the exact corner is filled";
    EXPECT_EQ(square.pixel(9, 9), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(square.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(square.pixel(10, 10)), 0);

    const QImage rounded
        = paint(12, 12, [](Surface& s) { s.AlphaRectangle(PRectangle(2, 2, 10, 10), 2, FillStroke(red)); });
    EXPECT_EQ(qAlpha(rounded.pixel(2, 2)), 0) << "radius 3 leaves the corner empty";
    EXPECT_EQ(rounded.pixel(6, 6), qRgb(255, 0, 0));

    const QImage outlined
        = paint(12, 12, [](Surface& s) { s.AlphaRectangle(PRectangle(2, 2, 10, 10), 0, FillStroke(blue, red, 1)); });
    // A stroke of width 1 takes column 2, the rectangle's first. One centred on the edge would
    // spill into column 1, which must stay clear.
    EXPECT_EQ(outlined.pixel(2, 6), qRgb(255, 0, 0)) << "the stroke lies inside the rectangle";
    EXPECT_EQ(outlined.pixel(6, 6), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(outlined.pixel(1, 6)), 0);
}

TEST(Surface, StadiumEndsFollowTheirFlags)
{
    // Without antialiasing the corner pixels tell the end shapes apart.
    auto draw = [](Surface::Ends ends) {
        return paint(40, 12, [ends](Surface& s) { s.Stadium(PRectangle(0, 0, 40, 12), FillStroke(red, 0.0), ends); });
    };
    // The low hex digit chooses the left end and the high one the right, with 1 for flat and 2 for
    // pointed. So 0x21 is flat on the left and pointed on the right, and 0x12 further down is the
    // reverse.
    const QImage flat_angle = draw(static_cast<Surface::Ends>(0x21));
    EXPECT_NE(qAlpha(flat_angle.pixel(0, 0)), 0) << "flat left end fills its corner";
    EXPECT_NE(qAlpha(flat_angle.pixel(0, 11)), 0);
    EXPECT_EQ(qAlpha(flat_angle.pixel(39, 0)), 0) << "pointed right end leaves its corners";
    EXPECT_EQ(qAlpha(flat_angle.pixel(39, 11)), 0);
    // Row 6 is at half of the height of 12, where the point is at its widest reach.
    EXPECT_NE(qAlpha(flat_angle.pixel(38, 6)), 0) << "the point reaches the right edge";

    const QImage round = draw(Surface::Ends::semiCircles);
    EXPECT_EQ(qAlpha(round.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(round.pixel(39, 0)), 0);
    // The middle of the top edge is filled, so the empty corners come from the rounding and not
    // from a shape that failed to draw.
    EXPECT_NE(qAlpha(round.pixel(20, 0)), 0);

    const QImage flat_flat = draw(static_cast<Surface::Ends>(0x11));
    EXPECT_NE(qAlpha(flat_flat.pixel(39, 0)), 0);

    const QImage angle_flat = draw(static_cast<Surface::Ends>(0x12));
    EXPECT_EQ(qAlpha(angle_flat.pixel(0, 0)), 0) << "pointed left end leaves its corners";
    EXPECT_EQ(qAlpha(angle_flat.pixel(0, 11)), 0);
    EXPECT_NE(qAlpha(angle_flat.pixel(1, 6)), 0) << "the point reaches the left edge";
    EXPECT_NE(qAlpha(angle_flat.pixel(39, 0)), 0) << "flat right end";
}

// Each drawing operation of a surface that paints: where its shape shows in
// which colour, and where it leaves the image alone.
TEST(Surface, DrawingOperationsPaintTheirShapes)
{
    // One pixel to read and the colour expected there. Probes just outside a shape matter as much
    // as those inside, as they catch strokes that are too wide or shifted.
    struct Probe {
        int x;
        int y;
        char colour; // 'r' red, 'b' blue, '0' untouched
    };
    struct Case {
        const char* name;
        std::function<void(Surface&)> draw;
        std::vector<Probe> probes;
    };
    // Half coordinates put a stroke of width 1 on whole pixels: centred at 2.5 it covers 2 to 3,
    // which is row 2 alone, so the probes there find the full colour.
    const Point triangle[] = { Point(2.5, 2.5), Point(18.5, 2.5), Point(2.5, 18.5) };
    const Point corner[] = { Point(2, 2.5), Point(18.5, 2.5), Point(18.5, 18) };
    // The probes follow from the geometry. The line of width 2 at y = 10 covers rows 9 and 10 and,
    // having flat ends, stops at x = 4 and 16, so columns 2 and 17 stay clear. The rectangle from
    // 2 to 18 keeps its stroke of width 2 inside, in columns 2 and 3, and leaves columns 1 and 18
    // alone.
    const Case cases[] = {
        { "a line, flat ends", [](Surface& s) { s.LineDraw(Point(4, 10), Point(16, 10), Stroke(red, 2)); },
            { { 10, 10, 'r' }, { 10, 9, 'r' }, { 10, 12, '0' }, { 2, 10, '0' }, { 17, 10, '0' } } },
        { "a polyline", [&](Surface& s) { s.PolyLine(corner, 3, Stroke(red, 1)); },
            { { 10, 2, 'r' }, { 18, 10, 'r' }, { 10, 10, '0' } } },
        { "a polygon, stroked and filled", [&](Surface& s) { s.Polygon(triangle, 3, FillStroke(blue, red, 1)); },
            { { 5, 5, 'b' }, { 10, 2, 'r' }, { 15, 15, '0' } } },
        { "a rectangle, its stroke inside", [](Surface& s) { s.RectangleDraw(PRectangle(2, 2, 18, 18), FillStroke(blue, red, 2)); },
            { { 2, 10, 'r' }, { 3, 10, 'r' }, { 10, 10, 'b' }, { 1, 10, '0' }, { 18, 10, '0' } } },
        { "a frame", [](Surface& s) { s.RectangleFrame(PRectangle(2, 2, 18, 18), Stroke(red, 2)); },
            { { 2, 10, 'r' }, { 17, 10, 'r' }, { 10, 10, '0' }, { 1, 10, '0' } } },
        { "a rounded rectangle", [](Surface& s) { s.RoundedRectangle(PRectangle(2.5, 2.5, 17.5, 17.5), FillStroke(blue, red, 1)); },
            { { 10, 10, 'b' }, { 10, 2, 'r' }, { 2, 2, '0' } } },
        { "an ellipse", [](Surface& s) { s.Ellipse(PRectangle(2, 2, 18, 18), FillStroke(blue, red, 1)); },
            { { 10, 10, 'b' }, { 10, 2, 'r' }, { 3, 3, '0' } } },
        { "a gradient from left to right",
            [](Surface& s) {
                s.GradientRectangle(PRectangle(0, 0, 20, 20), { ColourStop(0, red), ColourStop(1, blue) },
                    Surface::GradientOptions::leftToRight);
            },
            { { 0, 10, 'r' }, { 19, 10, 'b' }, { 0, 0, 'r' }, { 19, 19, 'b' } } },
        { "a gradient from top to bottom",
            [](Surface& s) {
                s.GradientRectangle(PRectangle(0, 0, 20, 20), { ColourStop(0, red), ColourStop(1, blue) },
                    Surface::GradientOptions::topToBottom);
            },
            { { 10, 0, 'r' }, { 10, 19, 'b' }, { 19, 0, 'r' }, { 0, 19, 'b' } } },
    };
    // Colours must be fully opaque but may be slightly mixed. In the gradients, the centre of
    // pixel 0 lies 0.5 / 20 = 2.5 % of the way along, so its blue is about 6 and not 0.
    const auto matches = [](QRgb pixel, char colour) {
        const QColor c = QColor::fromRgba(pixel);
        switch (colour) {
        case 'r':
            return c.alpha() == 255 && c.red() > 200 && c.blue() < 60;
        case 'b':
            return c.alpha() == 255 && c.blue() > 200 && c.red() < 60;
        default:
            // Reached for '0': the pixel must be wholly untouched, so even a faint antialiased
            // edge fails.
            return c.alpha() == 0;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own image, so a shape cannot hide what an earlier one left behind.
        const QImage image = paint(20, 20, c.draw);
        for (const Probe& p : c.probes)
            EXPECT_TRUE(matches(image.pixel(p.x, p.y), p.colour))
                << p.x << "," << p.y << " is " << QColor::fromRgba(image.pixel(p.x, p.y)).name(QColor::HexArgb).toStdString();
    }
}

TEST(Surface, CopiesComeOnlyFromPixmapsAndOnlyTheirRectangle)
{
    Surface_impl source_maker;
    auto source = source_maker.AllocatePixMap(8, 8);
    // paint_device gives the general device type; casting it down to QPixmap holds only because
    // this surface came from AllocatePixMap.
    static_cast<QPixmap*>(static_cast<Surface_impl*>(source.get())->paint_device())->fill(Qt::blue);
    // The target runs from 2 to 6, so pixels 2 to 5 are written. The source is larger than that,
    // and (6, 6) staying clear shows that the rectangle limits the copy, not the pixmap's size.
    const QImage copied = paint(12, 12, [&](Surface& s) { s.Copy(PRectangle(2, 2, 6, 6), Point(1, 1), *source); });
    EXPECT_EQ(copied.pixel(2, 2), qRgb(0, 0, 255));
    EXPECT_EQ(copied.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(copied.pixel(6, 6)), 0);
    EXPECT_EQ(qAlpha(copied.pixel(1, 1)), 0);

    QImage not_a_pixmap = blank(8, 8);
    not_a_pixmap.fill(Qt::blue);
    Surface_impl image_source;
    // This surface stands on a QImage instead of a pixmap. It is filled with blue, so a copy that
    // took place would be visible.
    image_source.Init(&not_a_pixmap, nullptr);
    const QImage untouched = paint(12, 12, [&](Surface& s) {
        s.Copy(PRectangle(2, 2, 6, 6), Point(0, 0), image_source);
        // Its left and right are both 2, so the area is empty and nothing may be drawn even though
        // the source is a usable pixmap.
        s.Copy(PRectangle(2, 2, 2, 6), Point(0, 0), *source);
    });
    EXPECT_TRUE(fully_transparent(untouched));
}

TEST(Surface, TextIsDrawnOpaqueOrTransparentAndClipped)
{
    QFont qfont(QStringLiteral("DejaVu Sans Mono"));
    qfont.setPixelSize(14);
    const std::shared_ptr<Font> font = make_font_from_qfont(qfont);
    // Counts matching pixels instead of probing fixed ones, because the exact glyph shapes depend
    // on the font rendering.
    const auto count = [](const QImage& image, const std::function<bool(QColor)>& test) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (test(QColor::fromRgba(image.pixel(x, y))))
                    ++n;
        return n;
    };
    // Takes in partly transparent pixels, since glyph edges are blended with the transparent
    // image; the background test below demands full opacity because that area is filled solid.
    const auto reddish = [](QColor c) { return c.alpha() > 0 && c.red() > 150 && c.blue() < 100; };
    const auto bluish = [](QColor c) { return c.alpha() == 255 && c.blue() > 200 && c.red() < 60; };
    const PRectangle area(0, 0, 40, 20);

    // The 15 is the baseline, measured from the top of the image, so the letters stand inside the
    // 20 rows.
    const QImage opaque = paint(40, 20, [&](Surface& s) { s.DrawTextNoClip(area, font.get(), 15, "WW", red, blue); });
    EXPECT_GT(count(opaque, reddish), 10);
    EXPECT_GT(count(opaque, bluish), 10) << "the background behind the glyphs";

    const QImage clear = paint(40, 20, [&](Surface& s) { s.DrawTextTransparent(area, font.get(), 15, "WW", red); });
    EXPECT_GT(count(clear, reddish), 10);
    EXPECT_EQ(count(clear, bluish), 0);
    // For ASCII text the two variants must give identical images, pixel for pixel.
    EXPECT_EQ(clear, paint(40, 20, [&](Surface& s) { s.DrawTextTransparentUTF8(area, font.get(), 15, "WW", red); }));

    const QImage clipped = paint(40, 20, [&](Surface& s) {
        // The rectangle is only 5 wide while the four letters need far more, so without the clip
        // red would show to the right of it.
        s.DrawTextClipped(PRectangle(0, 0, 5, 20), font.get(), 15, "WWWW", red, blue);
        s.FillRectangle(PRectangle(30, 0, 40, 20), Fill(blue));
    });
    EXPECT_GT(count(clipped.copy(0, 0, 5, 20), reddish), 0);
    // The copied part spans columns 5 to 29 and stops short of the blue fill that begins at 30.
    EXPECT_EQ(count(clipped.copy(5, 0, 25, 20), reddish), 0) << "nothing past the clip";
    EXPECT_EQ(clipped.pixel(35, 10), qRgb(0, 0, 255)) << "the clip is gone afterwards";
}

TEST(Surface, ScreenResolutionLayoutsAndCachedState)
{
    Surface_impl surface;
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The surface has not been given a device yet, so the resolution comes from the primary
    // screen, with the fraction cut off.
    EXPECT_EQ(surface.LogPixelsY(), static_cast<int>(screen->logicalDotsPerInchY()));
    EXPECT_EQ(surface.Layout(nullptr), nullptr) << "no platform line layouts";

    QImage image = blank(4, 4);
    QPainter painter(&image);
    surface.InitPainter(1, &painter);
    surface.FillRectangle(PRectangle(0, 0, 1, 1), Fill(red));
    surface.RectangleDraw(PRectangle(0, 0, 4, 4), FillStroke(red, blue, 1));
    // Makes sure that drawing really changed the pen; otherwise the check for a default pen after
    // the flush would pass without a reset.
    ASSERT_NE(painter.pen(), QPen());
    surface.FlushCachedState();
    EXPECT_EQ(painter.pen(), QPen());
    EXPECT_EQ(painter.brush(), QBrush());
    surface.FlushDrawing();
    painter.end();
    surface.FlushCachedState(); // the device no longer paints: nothing to reset
    // The outline of width 1 takes the outermost pixels of the 4 by 4 image, so (2, 2) shows the
    // fill.
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 0, 0)) << "the rectangle's fill";
}

TEST(Surface, RgbaImagesKeepTheirByteOrder)
{
    // Red, green and blue all differ, so a swap of any two of them shows up in the result.
    const unsigned char pixel[4] = { 0x11, 0x22, 0x33, 0xFF };
    const QImage image = paint(3, 3, [&](Surface& s) { s.DrawRGBAImage(PRectangle(1, 1, 2, 2), 1, 1, pixel); });
    EXPECT_EQ(image.pixel(1, 1), qRgb(0x11, 0x22, 0x33));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);

    // A zero width, null pixels and a negative height are each turned away. The target covers the
    // whole image, so drawing from any of these calls could reach the probed corner.
    const QImage refused = paint(3, 3, [&](Surface& s) {
        s.DrawRGBAImage(PRectangle(0, 0, 3, 3), 0, 1, pixel);
        s.DrawRGBAImage(PRectangle(0, 0, 3, 3), 1, 1, nullptr);
        s.DrawRGBAImage(PRectangle(0, 0, 3, 3), 1, -1, pixel);
    });
    EXPECT_EQ(qAlpha(refused.pixel(0, 0)), 0);
}

TEST(Surface, PatternFillsComeOnlyFromPixmaps)
{
    Surface_impl pattern_source;
    auto pattern = pattern_source.AllocatePixMap(2, 2);
    {
        auto* device = static_cast<Surface_impl*>(pattern.get())->paint_device();
        // Coloured through the pixmap itself, not through the surface, so the test depends only on
        // how the pattern is read.
        static_cast<QPixmap*>(device)->fill(Qt::blue);
    }
    const QImage tiled = paint(4, 4, [&](Surface& s) { s.FillRectangle(PRectangle(0, 0, 4, 4), *pattern); });
    // The pattern is 2 by 2 and this pixel lies outside its first copy, so the blue here proves
    // that it repeats.
    EXPECT_EQ(tiled.pixel(3, 3), qRgb(0, 0, 255));

    QImage not_a_pixmap = blank(2, 2);
    not_a_pixmap.fill(Qt::blue);
    Surface_impl image_pattern;
    // A surface on a QImage is not accepted as a pattern: the fill is left out entirely and no
    // other colour takes its place.
    image_pattern.Init(&not_a_pixmap, nullptr);
    const QImage untouched = paint(4, 4, [&](Surface& s) { s.FillRectangle(PRectangle(0, 0, 4, 4), image_pattern); });
    EXPECT_EQ(qAlpha(untouched.pixel(1, 1)), 0);
}

TEST(Surface, PixmapsAndDevicesAreSetUpAsAsked)
{
    Surface_impl surface;
    // Sizes below 1 are raised to 1 in each direction, so 0 by -5 becomes a 1 by 1 pixmap that can
    // be painted on.
    auto tiny = surface.AllocatePixMap(0, -5);
    auto* pixmap = static_cast<QPixmap*>(static_cast<Surface_impl*>(tiny.get())->paint_device());
    ASSERT_NE(pixmap, nullptr);
    EXPECT_EQ(pixmap->size(), QSize(1, 1));
    EXPECT_FALSE(tiny->Initialised()) << "a pixmap surface opens its painter when it first draws";
    // This first drawing call opens the painter, so Initialised turns true only after it.
    tiny->FillRectangle(PRectangle(0, 0, 1, 1), Fill(white));
    EXPECT_TRUE(tiny->Initialised());

    // Without a device the surface measures with screen metrics and draws nothing.
    Surface_impl windowless;
    windowless.Init(static_cast<WindowID>(nullptr));
    QFont qfont(QStringLiteral("DejaVu Sans"));
    qfont.setPixelSize(12);
    const std::shared_ptr<Font> font = make_font_from_qfont(qfont);
    // The expected metrics are built without a device argument, to match a surface that has no
    // device of its own.
    EXPECT_DOUBLE_EQ(
        windowless.WidthText(font.get(), "abc"), QFontMetricsF(qfont).horizontalAdvance(QStringLiteral("abc")));
    // Drawing without a device has no effect and does not open a painter either, unlike the pixmap
    // surface above.
    windowless.FillRectangle(PRectangle(0, 0, 1, 1), Fill(white));
    EXPECT_FALSE(windowless.Initialised());

    EXPECT_EQ(surface.SupportsFeature(Supports::PixelDivisions), 0);
    EXPECT_EQ(surface.SupportsFeature(Supports::ThreadSafeMeasureWidths), 0);
    EXPECT_EQ(surface.SupportsFeature(Supports::LineDrawsFinal), 1);
    EXPECT_EQ(surface.SupportsFeature(Supports::TranslucentStroke), 1);
    EXPECT_EQ(surface.PixelDivisions(), 1);
}

TEST(Surface, DrawsWhereThePainterAlreadyPaints)
{
    // A device with an active painter is drawn on through that painter.
    QImage image = blank(4, 4);
    QPainter outer(&image);
    Surface_impl surface;
    // Qt allows one active painter per device, so Init must find and use the outer painter;
    // beginning a second one on the image would fail and the fill would be lost.
    surface.Init(&image, nullptr);
    surface.FillRectangle(PRectangle(0, 0, 2, 2), Fill(red));
    // The outer painter has to stay active until the surface has drawn, and is ended before the
    // pixels are read.
    outer.end();
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(image.pixel(3, 3)), 0);
}
