/*
 * Draws and measures for the core on a Qt paint device. A surface gets its target from an Init
 * call, InitPainter or AllocatePixMap; the painter is obtained at the first drawing call and kept
 * until Release. Drawing goes through drawing_painter, which gives null when painting is
 * suppressed or there is no target, so the operation is then skipped. Measuring needs just a
 * device, or none, and never creates a painter. The two ownership flags decide what Release
 * deletes, so they must change together with the pointers.
 */
#include "editor/platform/Surface_impl.h"

#include "editor/platform/Font_and_character_set.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QScreen>
#include <QWindow>

#include <cstdint>
#include <limits>

namespace Scintilla::Internal {

namespace {

QColor qcolour(ColourRGBA colour)
{
    return QColor(colour.GetRed(), colour.GetGreen(), colour.GetBlue(), colour.GetAlpha());
}

QRectF qrect(PRectangle rc)
{
    return QRectF(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

// Each edge is truncated on its own, so edges from 10.7 to 20.2 give left 10 and width 10.
QRect whole_pixel_rect(PRectangle rc)
{
    const int left = static_cast<int>(rc.left);
    const int top = static_cast<int>(rc.top);
    const int right = static_cast<int>(rc.right);
    const int bottom = static_cast<int>(rc.bottom);
    return QRect(left, top, right - left, bottom - top);
}

// The rectangle shrunk by half the stroke width, so the stroke lies inside it.
QRectF inset_rect(PRectangle rc, XYPOSITION width)
{
    // A stroke of width 2 on a rectangle from 0 to 10 runs from 1 to 9, and its outer edge touches
    // 0 and 10.
    const double h = width / 2.0;
    return QRectF(QPointF(rc.left + h, rc.top + h), QPointF(rc.right - h, rc.bottom - h));
}

QPen stroke_pen(const Stroke& stroke)
{
    QPen pen(qcolour(stroke.colour));
    // Flat caps end a line exactly at its end points, where Qt's default square cap would add half
    // the width.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setWidthF(stroke.width);
    return pen;
}

QBrush fill_brush(const Fill& fill)
{
    return QBrush(qcolour(fill.colour), Qt::SolidPattern);
}

const QFont* font_of(const Font* font)
{
    return qfont_of(font);
}

// Whether width x height RGBA pixels fit the address range.
bool image_size_fits(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    // Two positive ints cannot overflow 64 bits when multiplied; comparing with a quarter of the
    // limit leaves room for the 4 bytes per pixel.
    const auto bytes = static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height);
    return bytes <= std::numeric_limits<std::size_t>::max() / 4;
}

} // namespace

Surface_impl::~Surface_impl() noexcept
{
    Release();
}

// Leaves the surface with no target: drawing is skipped, and measuring uses Qt's default metrics.
void Surface_impl::Init(WindowID)
{
    Release();
}

void Surface_impl::Init(SurfaceID sid, WindowID)
{
    Release();
    // The pointer must have been a QPaintDevice* when it became a SurfaceID, since this cast
    // cannot adjust it from a derived class.
    device = static_cast<QPaintDevice*>(sid);
}

void Surface_impl::InitPainter(int, QPainter* given)
{
    Release();
    // The painter stays the caller's: Release has cleared owns_painter, so it is neither ended nor
    // deleted here. Its render hints are left as they are too.
    painter = given;
    device = given ? given->device() : nullptr;
}

std::unique_ptr<Surface> Surface_impl::AllocatePixMap(int width, int height)
{
    auto surface = std::make_unique<Surface_impl>();
    // A pixmap with a zero side is null and cannot be painted on, hence at least 1 x 1.
    surface->device = new QPixmap(std::max(width, 1), std::max(height, 1));
    surface->owns_device = true;
    return surface;
}

void Surface_impl::SetMode(SurfaceMode)
{
}

// Leaves the surface as new, so it can be called repeatedly and before any new target is set.
void Surface_impl::Release() noexcept
{
    // The painter has to go before the device it paints on.
    if (owns_painter && painter) {
        if (painter->isActive())
            painter->end();
        delete painter;
    }
    if (owns_device)
        delete device;
    device = nullptr;
    painter = nullptr;
    owns_device = false;
    owns_painter = false;
    painting_suppressed = false;
}

int Surface_impl::SupportsFeature(Supports feature) noexcept
{
    switch (feature) {
    case Supports::LineDrawsFinal:
    case Supports::FractionalStrokeWidth:
    case Supports::TranslucentStroke:
    case Supports::PixelModification:
        return 1;
    default:
        return 0;
    }
}

bool Surface_impl::Initialised()
{
    // Asks for the painter, not the device: after Init with a device the answer is false until a
    // first drawing call gets a painter.
    return painter != nullptr;
}

int Surface_impl::LogPixelsY()
{
    QScreen* screen = nullptr;
    // Prefers the screen of the focused window, then the primary screen, then 96 DPI when there is
    // no screen.
    if (QWindow* focus = QGuiApplication::focusWindow())
        screen = focus->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
}

int Surface_impl::PixelDivisions()
{
    return 1;
}

int Surface_impl::DeviceHeightFont(int points)
{
    return points;
}

// May return null, which the font metrics take to mean the default screen.
QPaintDevice* Surface_impl::measuring_device() const
{
    if (device)
        return device;
    return painter ? painter->device() : nullptr;
}

QPainter* Surface_impl::acquire_painter()
{
    if (painter)
        return painter;
    if (!device)
        return nullptr;
    // Qt allows one active painter per device, so a painter already at work there is borrowed.
    // owns_painter stays false, and Release leaves it running.
    if (device->paintingActive()) {
        QPaintEngine* engine = device->paintEngine();
        if (!engine || !engine->painter())
            return nullptr;
        painter = engine->painter();
    } else {
        painter = new QPainter(device);
        owns_painter = true;
    }
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    // Shapes are drawn without smoothing while text keeps it.
    painter->setRenderHint(QPainter::Antialiasing, false);
    return painter;
}

QPainter* Surface_impl::drawing_painter()
{
    if (painting_suppressed)
        return nullptr;
    return acquire_painter();
}

void Surface_impl::LineDraw(Point start, Point end, Stroke stroke)
{
    if (QPainter* p = drawing_painter()) {
        p->setPen(stroke_pen(stroke));
        p->drawLine(QLineF(start.x, start.y, end.x, end.y));
    }
}

void Surface_impl::PolyLine(const Point* pts, size_t npts, Stroke stroke)
{
    if (!pts || npts == 0)
        return;
    if (QPainter* p = drawing_painter()) {
        QPolygonF polygon;
        polygon.reserve(static_cast<qsizetype>(npts));
        for (size_t i = 0; i < npts; ++i)
            polygon.append(QPointF(pts[i].x, pts[i].y));
        p->setPen(stroke_pen(stroke));
        p->drawPolyline(polygon);
    }
}

void Surface_impl::Polygon(const Point* pts, size_t npts, FillStroke fillStroke)
{
    if (!pts || npts == 0)
        return;
    if (QPainter* p = drawing_painter()) {
        QPolygonF polygon;
        polygon.reserve(static_cast<qsizetype>(npts));
        for (size_t i = 0; i < npts; ++i)
            polygon.append(QPointF(pts[i].x, pts[i].y));
        // The outline lies centred on the given points; unlike the rectangle calls, nothing is
        // inset here.
        p->setPen(stroke_pen(fillStroke.stroke));
        p->setBrush(fill_brush(fillStroke.fill));
        p->drawPolygon(polygon, Qt::OddEvenFill);
    }
}

void Surface_impl::RectangleDraw(PRectangle rc, FillStroke fillStroke)
{
    if (QPainter* p = drawing_painter()) {
        p->setPen(stroke_pen(fillStroke.stroke));
        p->setBrush(fill_brush(fillStroke.fill));
        p->drawRect(inset_rect(rc, fillStroke.stroke.width));
    }
}

void Surface_impl::RectangleFrame(PRectangle rc, Stroke stroke)
{
    if (QPainter* p = drawing_painter()) {
        p->setPen(stroke_pen(stroke));
        // An empty brush keeps the interior untouched, whatever brush an earlier call left on the
        // painter.
        p->setBrush(QBrush());
        p->drawRect(inset_rect(rc, stroke.width));
    }
}

void Surface_impl::FillRectangle(PRectangle rc, Fill fill)
{
    if (QPainter* p = drawing_painter())
        p->fillRect(qrect(rc), qcolour(fill.colour));
}

void Surface_impl::FillRectangleAligned(PRectangle rc, Fill fill)
{
    // Aligns to whole pixels, matching the 1 that PixelDivisions answers.
    FillRectangle(PixelAlign(rc, 1), fill);
}

void Surface_impl::FillRectangle(PRectangle rc, Surface& surfacePattern)
{
    auto* pattern = dynamic_cast<Surface_impl*>(&surfacePattern);
    // The pattern must be backed by a pixmap, as surfaces from AllocatePixMap are; with another
    // kind nothing is drawn.
    auto* pixmap = pattern ? dynamic_cast<QPixmap*>(pattern->device) : nullptr;
    if (!pixmap)
        return;
    if (QPainter* p = drawing_painter())
        p->drawTiledPixmap(whole_pixel_rect(rc), *pixmap, QPoint(0, 0));
}

void Surface_impl::RoundedRectangle(PRectangle rc, FillStroke fillStroke)
{
    if (QPainter* p = drawing_painter()) {
        p->setPen(stroke_pen(fillStroke.stroke));
        p->setBrush(fill_brush(fillStroke.fill));
        p->drawRoundedRect(qrect(rc), 3, 3, Qt::AbsoluteSize);
    }
}

void Surface_impl::AlphaRectangle(PRectangle rc, XYPOSITION cornerSize, FillStroke fillStroke)
{
    QPainter* p = drawing_painter();
    if (!p)
        return;
    const QBrush brush = fill_brush(fillStroke.fill);
    const double radius = cornerSize + 1;
    // With one colour for both, the outline is left out: a translucent stroke would blend a second
    // time where it overlaps the fill and show as a darker edge.
    if (fillStroke.fill.colour == fillStroke.stroke.colour) {
        p->setPen(Qt::NoPen);
        p->setBrush(brush);
        if (cornerSize > 0)
            p->drawRoundedRect(qrect(rc), radius, radius, Qt::AbsoluteSize);
        else
            p->fillRect(qrect(rc), brush);
        return;
    }
    QPen pen(qcolour(fillStroke.stroke.colour));
    pen.setWidthF(fillStroke.stroke.width);
    p->setPen(pen);
    p->setBrush(brush);
    // The inset keeps the stroke within rc.
    const QRectF inset = inset_rect(rc, fillStroke.stroke.width);
    if (cornerSize > 0)
        p->drawRoundedRect(inset, radius, radius, Qt::AbsoluteSize);
    else
        p->drawRect(inset);
}

void Surface_impl::GradientRectangle(PRectangle rc, const std::vector<ColourStop>& stops, GradientOptions options)
{
    QPainter* p = drawing_painter();
    if (!p)
        return;
    // The start is the top left corner in both cases, so the end point alone sets the direction.
    // Stop positions run from 0 at the start to 1 at the end.
    const QPointF end
        = options == GradientOptions::leftToRight ? QPointF(rc.right, rc.top) : QPointF(rc.left, rc.bottom);
    QLinearGradient gradient(QPointF(rc.left, rc.top), end);
    gradient.setSpread(QGradient::RepeatSpread);
    for (const ColourStop& stop : stops)
        gradient.setColorAt(stop.position, qcolour(stop.colour));
    p->fillRect(qrect(rc), QBrush(gradient));
}

void Surface_impl::DrawRGBAImage(PRectangle rc, int width, int height, const unsigned char* pixelsImage)
{
    if (!pixelsImage || !image_size_fits(width, height))
        return;
    QPainter* p = drawing_painter();
    if (!p)
        return;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // The caller's pixels are const, so red and blue are swapped in a copy to give the B, G, R, A
    // order that ARGB32 has in memory on little-endian machines.
    std::vector<unsigned char> copy(pixelsImage, pixelsImage + bytes);
    for (std::size_t i = 0; i < bytes; i += 4)
        std::swap(copy[i], copy[i + 2]);
    // QImage uses this buffer without copying it, so copy must live until the image has been
    // drawn.
    const QImage image(copy.data(), width, height, QImage::Format_ARGB32);
    if (!image.isNull())
        p->drawImage(QPointF(rc.left, rc.top), image);
}

void Surface_impl::Ellipse(PRectangle rc, FillStroke fillStroke)
{
    if (QPainter* p = drawing_painter()) {
        p->setPen(stroke_pen(fillStroke.stroke));
        p->setBrush(fill_brush(fillStroke.fill));
        p->drawEllipse(inset_rect(rc, fillStroke.stroke.width));
    }
}

// Builds a single closed path: down the left end, along the bottom, up the right end and back
// along the top. The low four bits of ends choose the left shape and the next four the right one,
// with round ends as the fallback.
void Surface_impl::Stadium(PRectangle rc, FillStroke fillStroke, Ends ends)
{
    QPainter* p = drawing_painter();
    if (!p)
        return;
    const double w = fillStroke.stroke.width;
    const double h = w / 2.0;
    const double L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    // d is the height left inside the stroke and so the diameter of a round end. For a rectangle
    // 40 x 20 with stroke 2, h is 1, d is 18 and r is 9, and the round left end starts at (10, 1).
    const double d = B - T - w;
    const double r = d / 2.0;
    const int bits = static_cast<int>(ends);
    QPainterPath path;
    switch (bits & 0xF) {
    case 1:
        path.moveTo(L + h, T + h);
        path.lineTo(L + h, B - h);
        break;
    case 2:
        path.moveTo(L + r + h, T + h);
        path.lineTo(L + h, (T + B) / 2.0);
        path.lineTo(L + r + h, B - h);
        break;
    default:
        path.moveTo(L + r + h, T + h);
        // Qt's angles run counterclockwise from three o'clock, so this goes from the top through
        // the leftmost point to the bottom.
        path.arcTo(QRectF(L + h, T + h, d, d), 90, 180);
        break;
    }
    // The left bits are still included, which is why each right shape covers a range of 16. For
    // 0x21 the left end is flat (1), and 33 falls in the range of the pointed right end.
    const int right = bits & 0xFF;
    if (right >= 16 && right <= 31) {
        path.lineTo(R - h, B - h);
        path.lineTo(R - h, T + h);
    } else if (right >= 32 && right <= 47) {
        path.lineTo(R - r - h, B - h);
        path.lineTo(R - h, (T + B) / 2.0);
        path.lineTo(R - r - h, T + h);
    } else {
        path.lineTo(R - r - h, B - h);
        // From the bottom through the rightmost point to the top, continuing the direction of the
        // left end.
        path.arcTo(QRectF(R - d - h, T + h, d, d), 270, 180);
    }
    path.closeSubpath();
    p->setPen(stroke_pen(fillStroke.stroke));
    p->setBrush(fill_brush(fillStroke.fill));
    p->drawPath(path);
}

void Surface_impl::Copy(PRectangle rc, Point from, Surface& surfaceSource)
{
    auto* source = dynamic_cast<Surface_impl*>(&surfaceSource);
    auto* pixmap = source ? dynamic_cast<QPixmap*>(source->device) : nullptr;
    const QRect target = whole_pixel_rect(rc);
    if (!pixmap || target.width() <= 0 || target.height() <= 0)
        return;
    // The source area has the target's whole-pixel size, so the pixels are copied without scaling.
    if (QPainter* p = drawing_painter())
        p->drawPixmap(QPointF(rc.left, rc.top), *pixmap, QRectF(from.x, from.y, target.width(), target.height()));
}

std::unique_ptr<IScreenLineLayout> Surface_impl::Layout(const IScreenLine*)
{
    // No layout object is offered, so callers get null.
    return {};
}

void Surface_impl::DrawTextNoClip(
    PRectangle rc, const Font* font_, XYPOSITION ybase, std::string_view text, ColourRGBA fore, ColourRGBA back)
{
    QPainter* p = drawing_painter();
    if (!p)
        return;
    // Without a usable font the painter keeps the one it has.
    if (const QFont* qfont = font_of(font_))
        p->setFont(*qfont);
    QPen pen(qcolour(fore));
    pen.setCapStyle(Qt::FlatCap);
    p->setPen(pen);
    p->setBackground(QBrush(qcolour(back), Qt::SolidPattern));
    // Opaque mode makes Qt paint the background colour behind the text. The mode stays on the
    // painter, so DrawTextTransparent has to switch it back.
    p->setBackgroundMode(Qt::OpaqueMode);
    // Just the left edge of rc is used; ybase is the baseline, not the top of the text.
    p->drawText(QPointF(rc.left, ybase), decode_text(text));
}

void Surface_impl::DrawTextClipped(
    PRectangle rc, const Font* font_, XYPOSITION ybase, std::string_view text, ColourRGBA fore, ColourRGBA back)
{
    // SetClip saves the painter's state and PopClip restores it, so the pen, font and background
    // set in between do not persist.
    SetClip(rc);
    DrawTextNoClip(rc, font_, ybase, text, fore, back);
    PopClip();
}

void Surface_impl::DrawTextTransparent(
    PRectangle rc, const Font* font_, XYPOSITION ybase, std::string_view text, ColourRGBA fore)
{
    QPainter* p = drawing_painter();
    if (!p)
        return;
    if (const QFont* qfont = font_of(font_))
        p->setFont(*qfont);
    QPen pen(qcolour(fore));
    pen.setCapStyle(Qt::FlatCap);
    p->setPen(pen);
    p->setBackgroundMode(Qt::TransparentMode);
    p->drawText(QPointF(rc.left, ybase), decode_text(text));
}

void Surface_impl::MeasureWidths(const Font* font_, std::string_view text, XYPOSITION* positions)
{
    // The const is cast away because measuring may update the advance cache in the font. For a
    // font of another class the positions are left unwritten.
    auto* own = const_cast<Font_and_character_set*>(dynamic_cast<const Font_and_character_set*>(font_));
    if (own && own->font)
        own->measure_widths(text, positions, measuring_device());
}

XYPOSITION Surface_impl::WidthText(const Font* font_, std::string_view text)
{
    return text_width(font_, text, measuring_device(), false);
}

void Surface_impl::DrawTextNoClipUTF8(
    PRectangle rc, const Font* font_, XYPOSITION ybase, std::string_view text, ColourRGBA fore, ColourRGBA back)
{
    // decode_text reads text with high bytes as UTF-8 already, so the UTF-8 drawing calls need no
    // code of their own.
    DrawTextNoClip(rc, font_, ybase, text, fore, back);
}

void Surface_impl::DrawTextClippedUTF8(
    PRectangle rc, const Font* font_, XYPOSITION ybase, std::string_view text, ColourRGBA fore, ColourRGBA back)
{
    DrawTextClipped(rc, font_, ybase, text, fore, back);
}

void Surface_impl::DrawTextTransparentUTF8(
    PRectangle rc, const Font* font_, XYPOSITION ybase, std::string_view text, ColourRGBA fore)
{
    DrawTextTransparent(rc, font_, ybase, text, fore);
}

void Surface_impl::MeasureWidthsUTF8(const Font* font_, std::string_view text, XYPOSITION* positions)
{
    auto* own = const_cast<Font_and_character_set*>(dynamic_cast<const Font_and_character_set*>(font_));
    if (own && own->font)
        own->measure_widths_utf8(text, positions, measuring_device());
}

XYPOSITION Surface_impl::WidthTextUTF8(const Font* font_, std::string_view text)
{
    return text_width(font_, text, measuring_device(), true);
}

XYPOSITION Surface_impl::Ascent(const Font* font_)
{
    const QFont* qfont = font_of(font_);
    return qfont ? QFontMetricsF(*qfont, measuring_device()).ascent() : 0.0;
}

XYPOSITION Surface_impl::Descent(const Font* font_)
{
    const QFont* qfont = font_of(font_);
    // One more than Qt's own descent: with an ascent of 12 and a descent of 3, Ascent and Descent
    // add up to 16 while Height answers 15.
    return qfont ? QFontMetricsF(*qfont, measuring_device()).descent() + 1.0 : 0.0;
}

XYPOSITION Surface_impl::InternalLeading(const Font*)
{
    return 0.0;
}

XYPOSITION Surface_impl::Height(const Font* font_)
{
    const QFont* qfont = font_of(font_);
    return qfont ? QFontMetricsF(*qfont, measuring_device()).height() : 0.0;
}

XYPOSITION Surface_impl::AverageCharWidth(const Font* font_)
{
    const QFont* qfont = font_of(font_);
    return qfont ? QFontMetricsF(*qfont, measuring_device()).averageCharWidth() : 0.0;
}

void Surface_impl::SetClip(PRectangle rc)
{
    if (QPainter* p = drawing_painter()) {
        // Must be matched by a PopClip, which undoes the clip along with other painter state
        // changed since.
        p->save();
        // The new clip replaces the current one instead of being intersected with it, so a nested
        // clip can reach outside the outer one.
        p->setClipRect(qrect(rc), Qt::ReplaceClip);
    }
}

void Surface_impl::PopClip()
{
    if (QPainter* p = drawing_painter())
        p->restore();
}

void Surface_impl::FlushCachedState()
{
    QPaintDevice* known = measuring_device();
    // Without painting in progress there is no state to reset, and going on would create a painter
    // for nothing.
    if (!known || !known->paintingActive())
        return;
    // Goes past drawing_painter, so pen and brush are reset even while painting is suppressed.
    if (QPainter* p = acquire_painter()) {
        p->setPen(QPen());
        p->setBrush(QBrush());
    }
}

// Drawing calls go straight to the painter, so nothing is held back here.
void Surface_impl::FlushDrawing()
{
}

std::unique_ptr<Surface> Surface::Allocate(Technology)
{
    return std::make_unique<Surface_impl>();
}

} // namespace Scintilla::Internal
