/*
 * Paints pictures with QPainter: card parts tinted by a difficulty's colours, full-size layers of
 * a wipe, and a square application picture. Each painting starts on its own transparent canvas,
 * sets up its painter through prepare and returns the image by value. Card parts are laid out in
 * logical units and enlarged by kArtScale, while the wipe layers, the level atlas and the
 * application picture use pixels directly. wipePicture recognises exactly the names that wipeNames
 * lists, so the two must change together. Text is drawn as font outlines, which needs a running
 * QGuiApplication.
 */
#include "IntroArt.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

using namespace Qt::StringLiterals;

namespace introgen {

namespace {

constexpr double kWipeWidth = 1920.0;
constexpr double kWipeHeight = 1080.0;

QImage canvas(int width, int height)
{
    // A new QImage holds uninitialised pixels, so the fill must come before any painting.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Call this before drawing or adding transforms. The scale applies to pen widths as well, so a
// 2-unit pen at scale 2 paints 4 pixels.
void prepare(QPainter& painter, double scale)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// Blends all four channels, alpha included: t = 0 gives a and t = 1 gives b. Keep t within that
// range, since fromRgbF rejects channels outside its limits.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t),
        float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// The bold face of Debian's DejaVu fonts, by file when it is where Debian puts it.
QFont boldFont()
{
    // The static initialiser runs once, so the font file is registered a single time and later
    // calls reuse the family name. If the file cannot be loaded, id is -1 and the lookup goes by
    // family name instead.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(u"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"_s);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return families.isEmpty() ? u"DejaVu Sans"_s : families.first();
    }();
    QFont font(family);
    font.setBold(true);
    // This does not set the final text size, because textFilling and textCentred both rescale the
    // outline to their box.
    font.setPixelSize(100);
    return font;
}

// The outline of a text, stretched to fill `box` exactly.
QPainterPath textFilling(const QString& text, const QRectF& box, const QFont& font = boldFont())
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    // Text without an outline, such as an empty string, has no extent to divide by and is returned
    // as it is.
    if (bounds.isEmpty())
        return path;
    // The transforms act on a point in reverse order of the calls: the bounds move to the origin,
    // are scaled, then move to the box. Each axis has its own factor, so proportions change:
    // bounds of 50 by 100 in a box of 25 by 44 are scaled by 0.5 and 0.44.
    QTransform fit;
    fit.translate(box.x(), box.y());
    fit.scale(box.width() / bounds.width(), box.height() / bounds.height());
    fit.translate(-bounds.x(), -bounds.y());
    return fit.map(path);
}

// The outline of a text at its own proportions, at most `box` large, centred in it.
QPainterPath textCentred(const QString& text, const QRectF& box, const QFont& font = boldFont())
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    if (bounds.isEmpty())
        return path;
    // The smaller ratio makes both sides fit: bounds of 200 by 50 in a box of 104 by 18 give
    // min(0.52, 0.36), so the text becomes 72 by 18.
    const double scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    QTransform fit;
    fit.translate(box.center().x(), box.center().y());
    fit.scale(scale, scale);
    // Subtracts the centre of the real bounds, not the text origin, so bearings and the baseline
    // do not shift the result.
    fit.translate(-bounds.center().x(), -bounds.center().y());
    return fit.map(path);
}

// A four-pointed star of outer radius r.
QPainterPath sparkle(QPointF centre, double r)
{
    QPainterPath path;
    const double inner = r * 0.32;
    for (int i = 0; i < 8; ++i) {
        // Starts at the top and turns by 45° a step. Even steps take the outer radius, which puts
        // the points up, right, down and left; odd steps take the inner radius and form the
        // notches.
        const double angle = M_PI / 4 * i - M_PI / 2;
        const double radius = i % 2 == 0 ? r : inner;
        const QPointF p(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Glyph, outline and shadow of one level cell.
void drawGlyph(QPainter& painter, const QPainterPath& glyph, const Difficulty& difficulty)
{
    // The order matters: shadow, then outline, then fill. The fill covers the inner half of the
    // 5-unit outline, so 2.5 units show around the glyph. The shadow reaches 3 units to the sides
    // and, being moved down by 2, 5 units below; levelAtlas leaves room for this.
    painter.save();
    painter.translate(0, 2.0);
    painter.setPen(QPen(difficulty.dark, 6.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(difficulty.dark);
    painter.drawPath(glyph);
    painter.restore();
    painter.setPen(QPen(difficulty.main.darker(115), 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(glyph);
    const QRectF bounds = glyph.boundingRect();
    // The gradient follows the glyph's own bounds, so low and tall glyphs both run through the
    // full range from white to the tint.
    QLinearGradient fill(bounds.topLeft(), bounds.bottomLeft());
    fill.setColorAt(0.0, Qt::white);
    fill.setColorAt(1.0, mix(Qt::white, difficulty.main, 0.22));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(glyph);
}

// The strip between the anti-diagonals x/1920 + y/1080 = from and = to.
QPainterPath diagonalStrip(double from, double to)
{
    QPainterPath path;
    // Values are fractions of the canvas: 1 is the line from the top right corner to the bottom
    // left one, and values below 0 or above 1 place the corners outside the canvas, where they are
    // cut off.
    path.moveTo(kWipeWidth * from, 0);
    path.lineTo(kWipeWidth * to, 0);
    path.lineTo(0, kWipeHeight * to);
    path.lineTo(0, kWipeHeight * from);
    path.closeSubpath();
    return path;
}

// Lines along the anti-diagonal every `step` of it, from `from` to `to`.
void diagonalHatching(QPainter& painter, double from, double to, double step, const QPen& pen)
{
    painter.setPen(pen);
    // The end is exclusive: 0.05 to 1.0 in steps of 0.045 draws 22 lines, the last one near 0.995.
    for (double v = from; v < to; v += step)
        painter.drawLine(QPointF(kWipeWidth * v, 0), QPointF(0, kWipeHeight * v));
}

// Paints the top-left form, or its point mirror for the bottom-right one.
template <typename Paint> QImage wipeImage(bool mirrored, Paint&& paint)
{
    QImage image = canvas(int(kWipeWidth), int(kWipeHeight));
    QPainter painter(&image);
    prepare(painter, 1.0);
    if (mirrored) {
        // Together these map (x, y) to (1920 - x, 1080 - y), so a paint callback can work in
        // top-left coordinates for both forms. Gradients and line directions turn with it.
        painter.translate(kWipeWidth, kWipeHeight);
        painter.rotate(180.0);
    }
    paint(painter);
    return image;
}

QImage basePlate(bool mirrored)
{
    return wipeImage(mirrored, [mirrored](QPainter& painter) {
        // The plate reaches a little past the seam, under the other plate.
        const QPainterPath plate = diagonalStrip(-0.1, 1.03);
        // The end colour is reached at the canvas centre, which lies on the seam; beyond it the
        // gradient stays at that colour.
        QLinearGradient fill(0, 0, kWipeWidth * 0.5, kWipeHeight * 0.5);
        if (mirrored) {
            fill.setColorAt(0.0, QColor(0x7C, 0x58, 0xD6));
            fill.setColorAt(1.0, QColor(0x9B, 0x78, 0xE8));
        } else {
            fill.setColorAt(0.0, QColor(0xE6, 0xD6, 0xFF));
            fill.setColorAt(1.0, QColor(0xC8, 0xA6, 0xF8));
        }
        painter.fillPath(plate, fill);
        painter.save();
        painter.setClipPath(plate);
        diagonalHatching(painter, 0.05, 1.0, 0.045, QPen(QColor(255, 255, 255, mirrored ? 26 : 46), 3.0));
        // The glow fades to zero alpha at its radius and stays there, so filling the whole canvas
        // below tints only the circle around this point.
        QRadialGradient glow(QPointF(360, 220), 520);
        glow.setColorAt(0.0, QColor(255, 255, 255, mirrored ? 40 : 70));
        glow.setColorAt(1.0, QColor(255, 255, 255, 0));
        painter.fillRect(QRectF(0, 0, kWipeWidth, kWipeHeight), glow);
        painter.restore();
    });
}

QImage purplePlate(bool mirrored)
{
    return wipeImage(mirrored, [](QPainter& painter) {
        QLinearGradient fill(0, 0, kWipeWidth * 0.5, kWipeHeight * 0.5);
        fill.setColorAt(0.0, QColor(0x8E, 0x4C, 0xF0, 235));
        fill.setColorAt(1.0, QColor(0xB2, 0x6C, 0xFA, 235));
        // Both purple stripes stay on this plate's side of the seam at 1. The broad one covers
        // 0.08 of the width, about 154 pixels along the top edge.
        painter.fillPath(diagonalStrip(0.84, 0.92), fill);
        painter.fillPath(diagonalStrip(0.78, 0.795), QColor(0x9C, 0x5E, 0xF4, 170));
    });
}

QImage whitePlate(bool mirrored)
{
    return wipeImage(mirrored, [](QPainter& painter) {
        // Begins past the purple stripe's end at 0.92, and the second stripe stops short of the
        // seam, so these layers leave gaps between each other when stacked. This stripe spans
        // about 52 pixels along the top edge.
        painter.fillPath(diagonalStrip(0.935, 0.962), QColor(255, 255, 255, 240));
        painter.fillPath(diagonalStrip(0.971, 0.977), QColor(255, 255, 255, 200));
    });
}

// A band at 45° (along x + y = const), with chevrons pointing up and right.
QImage slantedBand(bool mirrored)
{
    return wipeImage(mirrored, [mirrored](QPainter& painter) {
        // Positions on the top edge, so the band lies between x + y = 1150 and x + y = 1320. That
        // is 170 pixels horizontally but only about 120 across the band.
        const double from = 1150.0;
        const double to = 1320.0;
        QPainterPath band;
        band.moveTo(from, 0);
        band.lineTo(to, 0);
        // Moving 2400 left and 2400 down keeps x + y constant and ends far below the canvas, so
        // the band's lower end never shows.
        band.lineTo(to - 2400, 2400);
        band.lineTo(from - 2400, 2400);
        band.closeSubpath();
        painter.fillPath(band, mirrored ? QColor(0xEF, 0xE4, 0xFF, 96) : QColor(255, 255, 255, 84));
        painter.setPen(QPen(QColor(255, 255, 255, 150), 3.0));
        painter.drawLine(QPointF(from, 0), QPointF(from - 2400, 2400));
        painter.drawLine(QPointF(to, 0), QPointF(to - 2400, 2400));
        const double middle = (from + to) / 2;
        painter.setPen(QPen(QColor(255, 255, 255, 170), 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Moves along the middle line, where x + y stays 1235: -400 gives the point (217.5,
        // 1017.5) near the bottom. Past 617 the points rise above the top edge and are clipped
        // away.
        for (double along = -400; along < 2000; along += 110) {
            // A point on the band's middle line and the chevron around it.
            const QPointF p(middle / 2 + along, middle / 2 - along);
            QPainterPath chevron;
            // The tip is the second point, with one arm to the left and one downwards. In the
            // mirrored layer the half-turn of wipeImage makes the chevrons point down and left.
            chevron.moveTo(p + QPointF(-30, -10));
            chevron.lineTo(p + QPointF(14, -14));
            chevron.lineTo(p + QPointF(10, 30));
            painter.drawPath(chevron);
        }
    });
}

QImage chip()
{
    QImage image = canvas(int(kWipeWidth), int(kWipeHeight));
    QPainter painter(&image);
    prepare(painter, 1.0);
    const QPointF c(960, 540);
    painter.setPen(QPen(QColor(255, 255, 255, 190), 5.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(c, 214, 214);
    // Builds a square standing on its corner, with r measured from the centre to a corner and not
    // to an edge.
    const auto diamond = [&c](double r) {
        QPainterPath path;
        path.moveTo(c + QPointF(0, -r));
        path.lineTo(c + QPointF(r, 0));
        path.lineTo(c + QPointF(0, r));
        path.lineTo(c + QPointF(-r, 0));
        path.closeSubpath();
        return path;
    };
    // The miter join keeps the diamond's corners pointed; a round join would blunt them at this
    // pen width.
    painter.setPen(QPen(QColor(0x8C, 0x5B, 0xEF), 10.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(diamond(176));
    // Spans exactly the height of the inner diamond. That diamond is painted over the white one
    // and leaves a white border between the two.
    QLinearGradient inner(c + QPointF(0, -124), c + QPointF(0, 124));
    inner.setColorAt(0.0, QColor(0xC2, 0x98, 0xFF));
    inner.setColorAt(1.0, QColor(0x7A, 0x4A, 0xDC));
    painter.setPen(Qt::NoPen);
    painter.setBrush(inner);
    painter.drawPath(diamond(124));
    painter.setBrush(Qt::white);
    painter.drawPath(sparkle(c, 74));
    for (int i = 0; i < 4; ++i) {
        // The 45° offset puts the dots beside the diamond's edges rather than at its corners. With
        // a radius of 10 at distance 198 they end at 208, just inside the ring's inner edge at
        // 211.5.
        const double angle = M_PI / 2 * i + M_PI / 4;
        painter.drawEllipse(c + QPointF(198 * std::cos(angle), 198 * std::sin(angle)), 10, 10);
    }
    return image;
}

} // namespace

QList<Difficulty> difficulties()
{
    // The four strings of an entry are not interchangeable: ReMASTER, MST_Re, 05 and Re:MASTER
    // belong to one entry, while EASY and UTAGE repeat a single string.
    return {
        { u"EASY"_s, u"EASY"_s, u"EASY"_s, u"EASY"_s, QColor(0x69, 0xA6, 0xFF), QColor(0x16, 0x34, 0x5E) },
        { u"BASIC"_s, u"BSC"_s, u"01"_s, u"BASIC"_s, QColor(0x78, 0xC8, 0x5A), QColor(0x1E, 0x3D, 0x16) },
        { u"ADVANCED"_s, u"ADV"_s, u"02"_s, u"ADVANCED"_s, QColor(0xDC, 0xC5, 0x48), QColor(0x4A, 0x3D, 0x0A) },
        { u"EXPERT"_s, u"EXP"_s, u"03"_s, u"EXPERT"_s, QColor(0xE3, 0x5C, 0x50), QColor(0x4A, 0x14, 0x10) },
        { u"MASTER"_s, u"MST"_s, u"04"_s, u"MASTER"_s, QColor(0x7A, 0x4F, 0xD1), QColor(0x2A, 0x15, 0x56) },
        { u"ReMASTER"_s, u"MST_Re"_s, u"05"_s, u"Re:MASTER"_s, QColor(0xD5, 0x48, 0xB6), QColor(0x4A, 0x10, 0x40) },
        { u"UTAGE"_s, u"UTAGE"_s, u"UTAGE"_s, u"UTAGE"_s, QColor(0xE2, 0x9A, 0x46), QColor(0x3F, 0x1A, 0x00) },
    };
}

QImage cardFrame(const Difficulty& d)
{
    QImage image = canvas(420 * kArtScale, 636 * kArtScale);
    QPainter painter(&image);
    prepare(painter, kArtScale);

    // Inset by half of the 3-unit rim drawn near the end, so the rim's outer side meets the canvas
    // edge exactly: 1.5 + 417 + 1.5 = 420 across and 1.5 + 633 + 1.5 = 636 down.
    const QPainterPath body = rounded(QRectF(1.5, 1.5, 417, 633), 22);
    QLinearGradient fill(0, 0, 0, 636);
    fill.setColorAt(0.0, d.main.lighter(128));
    fill.setColorAt(0.5, d.main);
    fill.setColorAt(1.0, d.main.darker(140));
    painter.fillPath(body, fill);
    painter.save();
    // Keeps the stripes inside the rounded corners, which would otherwise have lines running
    // across their transparent outside.
    painter.setClipPath(body);
    painter.setPen(QPen(QColor(255, 255, 255, 30), 6.0));
    // Each stripe moves 380 to the right on its way down, so stripes must start well left of the
    // card to fill its lower left part: the one from -500 ends at -120.
    for (double x = -500; x < 900; x += 28)
        painter.drawLine(QPointF(x, 0), QPointF(x + 380, 636));
    painter.restore();

    // The surround of the jacket.
    const QPainterPath surround = rounded(QRectF(38, 29, 346, 346), 14);
    painter.fillPath(surround, mix(d.dark, Qt::black, 0.25));
    painter.setPen(QPen(withAlpha(d.main.lighter(150), 200), 2.0));
    painter.drawPath(surround);

    // The dark band of the title and artist.
    const QRectF band(10, 420, 400, 88);
    QLinearGradient bandFill(band.topLeft(), band.bottomLeft());
    bandFill.setColorAt(0.0, mix(d.dark, Qt::black, 0.15));
    bandFill.setColorAt(1.0, mix(d.dark, Qt::black, 0.45));
    painter.fillPath(rounded(band, 12), bandFill);
    painter.setPen(QPen(withAlpha(d.main.lighter(160), 170), 1.5));
    painter.drawLine(QPointF(24, 422.5), QPointF(396, 422.5));

    // The white panel of the designer and BPM.
    const QPainterPath panel = rounded(QRectF(12, 510, 396, 114), 14);
    painter.fillPath(panel, QColor(0xFA, 0xF8, 0xF4));
    painter.setPen(QPen(QColor(0xE0, 0xDA, 0xCF), 1.2));
    painter.drawPath(panel);
    painter.setPen(QPen(QColor(0xE4, 0xDE, 0xD3), 1.5));
    painter.drawLine(QPointF(26, 561), QPointF(250, 561));

    painter.setBrush(Qt::NoBrush);
    // The rim comes after the panels, so nothing covers it.
    painter.setPen(QPen(QColor(255, 255, 255, 170), 3.0));
    painter.drawPath(body);
    painter.setPen(QPen(withAlpha(d.dark, 220), 1.5));
    // Lies 3 units further in than body, with the radius reduced by the same 3 from 22 to 19, so
    // the two lines stay parallel around the corners.
    painter.drawPath(rounded(QRectF(4.5, 4.5, 411, 627), 19));
    return image;
}

QImage cardTab(const Difficulty& d)
{
    QImage image = canvas(420 * kArtScale, 96 * kArtScale);
    QPainter painter(&image);
    prepare(painter, kArtScale);

    // The header across the card's top, square where it meets the card.
    QPainterPath header;
    header.moveTo(0, 96);
    header.lineTo(0, 50);
    // The control point is the square corner itself, which rounds it over 20 units; the lower
    // corners get no curve.
    header.quadTo(0, 30, 20, 30);
    header.lineTo(400, 30);
    header.quadTo(420, 30, 420, 50);
    header.lineTo(420, 96);
    header.closeSubpath();
    QLinearGradient headerFill(0, 30, 0, 96);
    headerFill.setColorAt(0.0, d.main.lighter(118));
    headerFill.setColorAt(1.0, d.main.lighter(104));
    painter.fillPath(header, headerFill);

    // The raised tab on the left, where the mode plate sits.
    QPainterPath raised;
    raised.moveTo(3, 44);
    raised.lineTo(3, 16);
    raised.quadTo(3, 2, 17, 2);
    raised.lineTo(214, 2);
    raised.quadTo(224, 2, 230, 11);
    raised.lineTo(250, 44);
    raised.closeSubpath();
    QLinearGradient raisedFill(0, 2, 0, 44);
    raisedFill.setColorAt(0.0, d.main.lighter(112));
    raisedFill.setColorAt(1.0, d.main.darker(108));
    // Painted after the header, so the tab covers it where they overlap, between y = 30 and y =
    // 44.
    painter.fillPath(raised, raisedFill);
    painter.setPen(QPen(QColor(255, 255, 255, 190), 2.0));
    painter.drawPath(raised);
    painter.drawLine(QPointF(250, 31), QPointF(402, 31));

    painter.save();
    // The last stripes start or end beyond the header's right side, and the clip cuts them along
    // its rounded outline.
    painter.setClipPath(header);
    painter.setPen(QPen(QColor(255, 255, 255, 36), 5.0));
    for (double x = 240; x < 440; x += 22)
        painter.drawLine(QPointF(x, 30), QPointF(x + 40, 96));
    painter.restore();
    return image;
}

QImage levelPill(const Difficulty& d)
{
    QImage image = canvas(180 * kArtScale, 112 * kArtScale);
    QPainter painter(&image);
    prepare(painter, kArtScale);

    const QPainterPath body = rounded(QRectF(4, 28, 172, 80), 20);
    QLinearGradient fill(0, 28, 0, 108);
    fill.setColorAt(0.0, mix(d.dark, Qt::black, 0.05));
    fill.setColorAt(1.0, mix(d.dark, Qt::black, 0.4));
    painter.fillPath(body, fill);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(d.main, 3.0));
    painter.drawPath(body);
    painter.setPen(QPen(QColor(255, 255, 255, 120), 1.5));
    // Runs 4.5 units inside the coloured rim, with a smaller radius to follow its corners.
    painter.drawPath(rounded(QRectF(8.5, 32.5, 163, 71), 16));
    painter.setPen(Qt::NoPen);
    painter.setBrush(d.main.lighter(130));
    painter.drawPath(sparkle(QPointF(34, 74), 15));

    // The crest with the difficulty's name.
    const QPainterPath crest = rounded(QRectF(28, 3, 124, 30), 10);
    painter.fillPath(crest, d.main);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2.0));
    painter.drawPath(crest);
    // Without this the white pen of the crest would also outline the letters and thicken them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Long names are limited by the width of 104 and short ones by the height of 18, so the letter
    // height can differ between difficulties.
    painter.drawPath(textCentred(d.label, QRectF(38, 9, 104, 18)));
    return image;
}

QImage modePlate(bool deluxe)
{
    QImage image = canvas(200 * kArtScale, 64 * kArtScale);
    QPainter painter(&image);
    prepare(painter, kArtScale);
    const QPainterPath pill = rounded(QRectF(3, 7, 194, 50), 25);
    if (deluxe) {
        QLinearGradient fill(0, 0, 200, 0);
        fill.setColorAt(0.0, Qt::white);
        fill.setColorAt(1.0, QColor(0xF3, 0xE8, 0xFF));
        painter.fillPath(pill, fill);
        QLinearGradient rim(0, 0, 200, 0);
        rim.setColorAt(0.0, QColor(0xFF, 0x6F, 0xB5));
        rim.setColorAt(0.5, QColor(0x8A, 0x7B, 0xFF));
        rim.setColorAt(1.0, QColor(0x48, 0xC6, 0xFF));
        // A pen can take a gradient as its brush, so the rim changes colour from left to right.
        painter.setPen(QPen(QBrush(rim), 3.5));
        painter.drawPath(pill);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFF, 0x8A, 0xC8));
        painter.drawPath(sparkle(QPointF(28, 32), 12));
        // Slants the text about the line y = 32, the middle of its box, so it leans without
        // drifting sideways: a point 12 above that line moves 2.16 to the right, one 12 below
        // moves as far to the left.
        QTransform slant;
        slant.translate(0, 32);
        slant.shear(-0.18, 0);
        slant.translate(0, -32);
        painter.setBrush(QColor(0x5A, 0x2D, 0x91));
        painter.drawPath(slant.map(textCentred(u"DELUXE"_s, QRectF(48, 20, 130, 24))));
    } else {
        painter.fillPath(pill, QColor(0xF2, 0xF8, 0xFF));
        painter.setPen(QPen(QColor(0x3D, 0x7B, 0xD8), 3.5));
        painter.drawPath(pill);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x1F, 0x4D, 0x8F));
        painter.drawPath(textCentred(u"STANDARD"_s, QRectF(22, 21, 156, 22)));
    }
    return image;
}

QImage levelAtlas(const Difficulty& d)
{
    // A grid of 4 by 4 cells, each 48 wide and 60 high. Only 15 are drawn, so the last cell stays
    // transparent.
    QImage image = canvas(192, 240);
    QPainter painter(&image);
    prepare(painter, 1.0);
    // The tight bounds [left, width] of each cell's glyph within its 48 columns.
    static const int bounds[15][2] = { { 4, 38 }, { 8, 27 }, { 5, 38 }, { 3, 38 }, { 3, 38 }, { 4, 37 }, { 3, 40 },
        { 5, 38 }, { 4, 38 }, { 4, 38 }, { 9, 26 }, { 0, 48 }, { 0, 48 }, { 0, 48 }, { 5, 39 } };
    const QString glyphs[15] = { u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"+"_s,
        u"-"_s, u","_s, u"\u00B7"_s, u"LV"_s };
    for (int cell = 0; cell < 15; ++cell) {
        const double cellX = (cell % 4) * 48.0;
        // The integer division is intended and gives the row: cell 14 lands in column 2 of row 3,
        // at (96, 180).
        const double cellY = (cell / 4) * 60.0;
        // Inset by the outline and the shadow, so nothing leaves the bounds.
        const QRectF inside(cellX + bounds[cell][0] + 3.5, cellY + 7.0, bounds[cell][1] - 7.0, 44.0);
        QPainterPath glyph;
        // Digits are stretched to one height whatever the font. The plus gets a square box, and LV
        // a low one that ends at 25 + 26 = 51, level with the digits. The minus, comma and dot
        // keep their proportions, because stretching would turn them into large blocks.
        if (cell <= 9)
            glyph = textFilling(glyphs[cell], inside);
        else if (cell == 14)
            glyph = textFilling(glyphs[cell], QRectF(inside.x(), cellY + 25.0, inside.width(), 26.0));
        else if (cell == 10)
            glyph = textFilling(glyphs[cell], QRectF(inside.x(), cellY + 12.0, inside.width(), inside.width()));
        else
            glyph = textCentred(glyphs[cell], QRectF(cellX + 8, cellY + 14, 32, 36));
        painter.save();
        // Cuts off whatever still passes the cell's bounds, so it cannot show up in a neighbouring
        // glyph. The surrounding save and restore also undo the pen and brush that drawGlyph
        // leaves set.
        painter.setClipRect(QRectF(cellX + bounds[cell][0], cellY, bounds[cell][1], 60.0));
        drawGlyph(painter, glyph, d);
        painter.restore();
    }
    return image;
}

QStringList wipeNames()
{
    return { u"base_TL"_s, u"base_BR"_s, u"hold"_s, u"slide"_s, u"purple_TL"_s, u"purple_BR"_s, u"white_TL"_s,
        u"white_BR"_s, u"chip"_s };
}

QImage wipePicture(const QString& name)
{
    // The suffix selects the form: BR asks for the half-turned one and TL for the plain one.
    if (name == u"base_TL"_s || name == u"base_BR"_s)
        return basePlate(name.endsWith(u"BR"_s));
    if (name == u"purple_TL"_s || name == u"purple_BR"_s)
        return purplePlate(name.endsWith(u"BR"_s));
    if (name == u"white_TL"_s || name == u"white_BR"_s)
        return whitePlate(name.endsWith(u"BR"_s));
    // These two share one drawing as well, with slide as the mirrored form.
    if (name == u"hold"_s || name == u"slide"_s)
        return slantedBand(name == u"slide"_s);
    if (name == u"chip"_s)
        return chip();
    // An unknown name yields a null image, which a caller can detect with isNull().
    return {};
}

QImage applicationPicture()
{
    QImage image = canvas(512, 512);
    QPainter painter(&image);
    prepare(painter, 1.0);
    QLinearGradient fill(0, 0, 512, 512);
    fill.setColorAt(0.0, QColor(0x7A, 0x4F, 0xD1));
    fill.setColorAt(1.0, QColor(0xD5, 0x48, 0xB6));
    painter.fillPath(rounded(QRectF(16, 16, 480, 480), 96), fill);
    const QPointF c(256, 256);
    painter.setPen(QPen(Qt::white, 18.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(c, 150, 150);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (int i = 0; i < 8; ++i) {
        // The offset of 22.5° places no dot in line with a point of the star. The dots reach
        // inwards to 150 - 17 = 133, well outside the star's radius of 92.
        const double angle = M_PI / 4 * i + M_PI / 8;
        painter.drawEllipse(c + QPointF(150 * std::cos(angle), 150 * std::sin(angle)), 17, 17);
    }
    painter.drawPath(sparkle(c, 92));
    return image;
}

} // namespace introgen
