/*
 * Paints the note, touch, judgement, guide and stage outline pictures, each on its own transparent
 * canvas. Most of them build a path, choose a colour from the note family and pass both to one
 * shading helper that adds body, rim and highlight. The style's dx flag alters proportions and can
 * add an inner core, while the family alters the colour and can add a halo. Order of painting is
 * order of layers: halo first, then body, then core or text. The stage pictures use a larger
 * canvas with their own centre and build on each other.
 */
#include "SkinPainter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace skingen {

namespace {

// The centre must stay half of the note side. The radii in the painters are absolute, so they do
// not follow a change of this size.
constexpr int kNote = 128;
constexpr QPointF kCentre(64.0, 64.0);

// The pixels of a new QImage are undefined until filled, so the fill is what makes the unpainted
// area transparent.
QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Qt divides the HSV value by the factor over 100, so 260 leaves about 38 percent of the
// brightness.
QColor rimOf(QColor colour)
{
    return colour.darker(260);
}

// A colour already at full value cannot get brighter, so Qt lowers its saturation instead. The
// pink of the normal family drops from about 0.63 to 0.13 and turns nearly white.
QColor lightOf(QColor colour)
{
    return colour.lighter(150);
}

// A filled shape with a shaded body, a dark rim and a soft highlight on its upper half.
void shadedFill(QPainter& painter, const QPainterPath& path, QColor colour, qreal rim, const QRectF& bounds)
{
    // The gradient runs over the bounds, not the path, so the caller decides where light and dark
    // fall. The pen is centred on the outline, so half the rim lies outside the path and needs
    // room on the canvas.
    QLinearGradient body(bounds.topLeft(), bounds.bottomLeft());
    body.setColorAt(0.0, lightOf(colour));
    body.setColorAt(0.55, colour);
    body.setColorAt(1.0, colour.darker(140));
    painter.setPen(QPen(rimOf(colour), rim, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(body);
    painter.drawPath(path);

    // The highlight is a plain rectangle, and the clip cuts it to the shape and keeps it out of
    // the holes of rings. Save and restore confine that clip to this step; without them later
    // drawing would be cut off too. The body's pen and brush remain set on return.
    painter.save();
    painter.setClipPath(path);
    QLinearGradient shine(bounds.topLeft(), QPointF(bounds.left(), bounds.center().y()));
    shine.setColorAt(0.0, QColor(255, 255, 255, 150));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    painter.drawRect(QRectF(bounds.topLeft(), QSizeF(bounds.width(), bounds.height() / 2.0)));
    painter.restore();
}

// With radius 63 the light starts at about 44 and peaks at about 54, right at the edge of a tap
// ring. It must be painted before the note, which then hides the inner half and leaves a halo
// around the outside.
void exGlow(QPainter& painter, qreal radius)
{
    QRadialGradient glow(kCentre, radius);
    glow.setColorAt(0.70, QColor(255, 255, 255, 0));
    glow.setColorAt(0.86, QColor(255, 255, 255, 190));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(kCentre, radius, radius);
}

// A point in the inner disc lies within both ellipses and counts as even, so the odd-even rule
// leaves it unfilled.
QPainterPath annulus(QPointF centre, qreal outer, qreal inner)
{
    QPainterPath path;
    path.addEllipse(centre, outer, outer);
    path.addEllipse(centre, inner, inner);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// The first corner sits at startDegrees, where 0 is to the right and angles grow clockwise because
// y points down. Each polygon needs its own closeSubpath, or the rim would lack the edge from the
// last corner back to the first.
QPainterPath polygonRing(QPointF centre, int corners, qreal outer, qreal inner, qreal startDegrees)
{
    QPolygonF a;
    QPolygonF b;
    for (int i = 0; i < corners; ++i) {
        const qreal angle = qDegreesToRadians(startDegrees + i * 360.0 / corners);
        a << centre + QPointF(std::cos(angle), std::sin(angle)) * outer;
        b << centre + QPointF(std::cos(angle), std::sin(angle)) * inner;
    }
    QPainterPath path;
    path.addPolygon(a);
    path.closeSubpath();
    path.addPolygon(b);
    path.closeSubpath();
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// Ten points 36 degrees apart switch between the two radii, giving five tips with the first one
// straight up.
QPainterPath starPath(QPointF centre, qreal outer, qreal inner)
{
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        const qreal r = i % 2 == 0 ? outer : inner;
        points << centre + QPointF(std::cos(angle), std::sin(angle)) * r;
    }
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

// The DX look: a dark glass core with a white ring inside the note's outline.
void dxCore(QPainter& painter, QColor colour, qreal radius)
{
    // The gradient centre is raised by 0.3 of the radius, so the tinted light sits above the
    // middle and the lower part goes dark.
    QRadialGradient glass(kCentre - QPointF(0, radius * 0.3), radius * 1.2);
    glass.setColorAt(0.0, colour.darker(180));
    glass.setColorAt(1.0, QColor(12, 10, 24, 230));
    painter.setPen(QPen(QColor(255, 255, 255, 210), 2.5));
    painter.setBrush(glass);
    painter.drawEllipse(kCentre, radius, radius);
}

// Ex notes share the body colour of normal ones and differ by the halo their painters add.
Family baseFamily(Family family)
{
    return family == Family::Ex ? Family::Normal : family;
}

// A pixel size keeps the text independent of the screen's resolution. Qt substitutes another font
// when this family is not installed, so letter widths can vary between machines; paintWord
// measures the real outline for that reason.
QFont wordFont(int pixelSize, bool dx)
{
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setItalic(dx);
    font.setLetterSpacing(QFont::AbsoluteSpacing, dx ? 2.0 : 1.0);
    return font;
}

// The word as an outlined, shaded text path centred in the rectangle.
void paintWord(QPainter& painter, const QString& word, QColor colour, const QRectF& box, int pixelSize, bool dx)
{
    QPainterPath path;
    path.addText(0, 0, wordFont(pixelSize, dx), word);
    const QRectF bounds = path.boundingRect();
    // Words are only ever shrunk, never enlarged. In a 320 wide box 312 pixels are usable, so a
    // 390 pixel word is scaled by 0.8. The lower limit of 1 avoids a division by zero for an empty
    // word. Height is not considered, so the pixel size has to suit the box.
    const qreal scale = std::min(1.0, (box.width() - 8.0) / std::max(1.0, bounds.width()));
    // The calls act on a point in reverse order: the text centre moves to the origin, is scaled
    // there, then moves to the middle of the box.
    QTransform transform;
    transform.translate(box.center().x(), box.center().y());
    transform.scale(scale, scale);
    transform.translate(-bounds.center().x(), -bounds.center().y());
    const QPainterPath placed = transform.map(path);
    // The wide dark stroke goes first and the shaded fill then covers its inner half, leaving
    // about 2 pixels of outline around the letters. The path is scaled beforehand, so the stroke
    // keeps its width for shrunken words.
    painter.setPen(QPen(QColor(20, 16, 28, 230), dx ? 5.0 : 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(placed);
    shadedFill(painter, placed, colour, 1.2, placed.boundingRect());
}

} // namespace

QColor familyColour(Family family)
{
    switch (family) {
    case Family::Normal:
        return QColor(0xff, 0x5f, 0xa8); // pink
    case Family::Each:
        return QColor(0xff, 0xd2, 0x3f); // yellow
    case Family::Break:
        return QColor(0xff, 0x8a, 0x1f); // orange
    case Family::Mine:
        return QColor(0x9b, 0x5c, 0xff); // violet
    case Family::Ex:
        return QColor(0xff, 0x5f, 0xa8);
    case Family::Slide:
        return QColor(0x3f, 0xa9, 0xff); // blue
    }
    // Reached only by a value that matches none of the cases.
    return Qt::white;
}

QImage tapImage(const SkinStyle& style, Family family)
{
    QImage image = canvas(kNote, kNote);
    QPainter painter(&image);
    prepare(painter);
    if (family == Family::Ex)
        exGlow(painter, 63.0);
    const QColor colour = familyColour(baseFamily(family));
    const qreal outer = 54.0;
    // Without the dx core the hole of the ring stays transparent. With it, the core's radius is 2
    // less than the hole's, and its white line meets the ring's rim.
    const qreal inner = style.dx ? 34.0 : 38.0;
    shadedFill(painter, annulus(kCentre, outer, inner), colour, style.dx ? 4.0 : 3.0,
        QRectF(kCentre - QPointF(outer, outer), QSizeF(2 * outer, 2 * outer)));
    if (style.dx)
        dxCore(painter, colour, inner - 2.0);
    return image;
}

QImage holdImage(const SkinStyle& style, Family family, int state)
{
    QImage image = canvas(kNote, kNote);
    QPainter painter(&image);
    prepare(painter);
    if (family == Family::Ex)
        exGlow(painter, 63.0);
    QColor colour = familyColour(baseFamily(family));
    // State 1 brightens the colour, and state 2 keeps only its hue at low saturation and medium
    // value, which reads as a greyed-out hold. Any other state leaves the family colour as it is.
    if (state == 1)
        colour = colour.lighter(125);
    else if (state == 2)
        colour = QColor::fromHsv(colour.hsvHue(), 40, 150);
    const qreal outer = 56.0;
    const qreal inner = style.dx ? 36.0 : 40.0;
    // A hexagon whose flat caps meet the stretched hold body.
    shadedFill(painter, polygonRing(kCentre, 6, outer, inner, 0.0), colour, style.dx ? 4.0 : 3.0,
        QRectF(kCentre - QPointF(outer, outer), QSizeF(2 * outer, 2 * outer)));
    // The hexagonal hole is narrowest at its flat sides, 36 × cos 30° or about 31.2 from the
    // centre, so a core of radius 32 closes it there.
    if (style.dx)
        dxCore(painter, colour, inner - 4.0);
    return image;
}

QImage starImage(const SkinStyle& style, Family family, bool doubled)
{
    QImage image = canvas(kNote, kNote);
    QPainter painter(&image);
    prepare(painter);
    if (family == Family::Ex)
        exGlow(painter, 63.0);
    // Normal and ex stars take the slide blue instead of the pink used for taps and holds.
    const QColor colour = family == Family::Normal || family == Family::Ex ? familyColour(Family::Slide)
                                                                         : familyColour(family);
    const qreal outer = style.dx ? 58.0 : 55.0;
    const qreal inner = outer * (style.dx ? 0.42 : 0.46);
    // Turning by 36 degrees, half the 72 between tips, makes the rear star's tips show in the
    // notches of the front one. It has to be painted first, and the restore brings the front star
    // back upright.
    if (doubled) {
        painter.save();
        painter.translate(kCentre);
        painter.rotate(36.0);
        painter.translate(-kCentre);
        const QPainterPath back = starPath(kCentre, outer * 0.92, inner * 0.92);
        shadedFill(painter, back, colour.darker(120), 3.0, back.boundingRect());
        painter.restore();
    }
    const QPainterPath star = starPath(kCentre, outer, inner);
    shadedFill(painter, star, colour, style.dx ? 4.0 : 3.0, star.boundingRect());
    if (style.dx) {
        const QPainterPath core = starPath(kCentre, outer * 0.45, inner * 0.45);
        // White still gets the usual shading, so the core runs to light grey at the bottom and has
        // a dark grey rim.
        shadedFill(painter, core, QColor(255, 255, 255), 1.5, core.boundingRect());
    }
    return image;
}

QImage slideArrow(const SkinStyle& style, Family family)
{
    QImage image = canvas(64, 64);
    QPainter painter(&image);
    prepare(painter);
    const QColor colour = family == Family::Normal ? familyColour(Family::Slide) : familyColour(family);
    QPainterPath chevron;
    // The width is the horizontal thickness of the chevron. Its tip ends at 44 + 14 = 58 in the
    // wider case, which leaves room for the rim on the 64 pixel canvas.
    const qreal w = style.dx ? 14.0 : 11.0;
    chevron.moveTo(14, 8);
    chevron.lineTo(44, 32);
    chevron.lineTo(14, 56);
    chevron.lineTo(14 + w, 56);
    chevron.lineTo(44 + w, 32);
    chevron.lineTo(14 + w, 8);
    chevron.closeSubpath();
    shadedFill(painter, chevron, colour, 2.5, chevron.boundingRect());
    return image;
}

QImage wifiFrame(const SkinStyle& style, Family family, int frame)
{
    // The fan grows from the centre outwards over the eleven frames.
    QImage image = canvas(kNote, kNote);
    QPainter painter(&image);
    prepare(painter);
    const QColor colour = family == Family::Normal ? familyColour(Family::Slide) : familyColour(family);
    // Frames count from 0. Frame 0 has radius 12 and opens 20 degrees in all; frame 10 has radius
    // 60 and opens 120 degrees.
    const qreal spread = 10.0 + frame * 5.0; // half opening angle in degrees
    const qreal radius = 12.0 + frame * 4.8;
    const qreal thickness = style.dx ? 9.0 : 7.0;
    QPainterPath arc;
    // The circle's centre is at y = 104 in every frame, so successive arcs are concentric and
    // spread upwards from one point near the lower edge.
    const QRectF outerRect(kCentre.x() - radius, 64.0 - radius + 40.0, 2 * radius, 2 * radius);
    const QRectF innerRect = outerRect.adjusted(thickness, thickness, -thickness, -thickness);
    // Qt measures these angles anticlockwise from the right, so 90 is straight up. The outer arc
    // runs one way and the inner one back again, with a straight edge joining them; closing the
    // path adds the other edge. The smallest inner radius is 12 - 9 = 3, so the inner rectangle
    // stays valid.
    arc.arcMoveTo(outerRect, 90.0 - spread);
    arc.arcTo(outerRect, 90.0 - spread, 2 * spread);
    arc.arcTo(innerRect, 90.0 + spread, -2 * spread);
    arc.closeSubpath();
    shadedFill(painter, arc, colour, 2.0, arc.boundingRect());
    return image;
}

QImage touchPiece(const SkinStyle& style, Family family)
{
    QImage image = canvas(kNote, kNote);
    QPainter painter(&image);
    prepare(painter);
    // Normal touch notes are teal rather than the family pink. The same value stands in
    // touchBorder and touchPoint and has to change in all three to keep the parts matching.
    const QColor colour = family == Family::Normal ? QColor(0x2f, 0xd1, 0xc4) : familyColour(family);
    // One of the four arrowheads that close in on the touch point; the stage rotates it.
    QPainterPath head;
    head.moveTo(64, 70);
    head.lineTo(style.dx ? 30 : 34, 26);
    head.lineTo(style.dx ? 98 : 94, 26);
    head.closeSubpath();
    shadedFill(painter, head, colour, 3.0, head.boundingRect());
    return image;
}

QImage touchBorder(const SkinStyle& style, Family family, int count)
{
    QImage image = canvas(kNote, kNote);
    QPainter painter(&image);
    prepare(painter);
    const QColor colour = family == Family::Normal ? QColor(0x2f, 0xd1, 0xc4) : familyColour(family);
    // Each further ring lies inside the previous one: radii 58, 49, 40 with dx, or 58, 50, 42
    // without. A count of 0 gives an empty picture.
    for (int i = 0; i < count; ++i) {
        const qreal r = 58.0 - i * (style.dx ? 9.0 : 8.0);
        shadedFill(painter, annulus(kCentre, r, r - 4.0), colour, 1.5,
            QRectF(kCentre - QPointF(r, r), QSizeF(2 * r, 2 * r)));
    }
    return image;
}

QImage touchPoint(const SkinStyle& style, Family family)
{
    QImage image = canvas(32, 32);
    QPainter painter(&image);
    prepare(painter);
    const QColor colour = family == Family::Normal ? QColor(0x2f, 0xd1, 0xc4) : familyColour(family);
    QPainterPath dot;
    // This canvas is 32 pixels wide, so the dot uses its own centre instead of the shared one.
    dot.addEllipse(QPointF(16, 16), style.dx ? 11.0 : 9.0, style.dx ? 11.0 : 9.0);
    shadedFill(painter, dot, colour, 2.0, dot.boundingRect());
    return image;
}

QImage touchHoldPiece(const SkinStyle& style, int quarter, bool breakNote, bool mine)
{
    static const QColor quarters[4] = { QColor(0xff, 0x5a, 0x5a), QColor(0xff, 0xd2, 0x3f), QColor(0x4c, 0xd9, 0x64),
        QColor(0x3f, 0xa9, 0xff) };
    // The remainder wraps larger numbers, so quarter 5 gets the yellow of quarter 1.
    QColor colour = quarters[quarter % 4];
    // Break and mine replace the four colours with shades of one: quarter 0 keeps the family
    // colour and quarter 3 is lightened by a factor of 1.3. Mine is tested last and wins when both
    // flags are set, the same precedence as in touchHoldBorder.
    if (breakNote)
        colour = familyColour(Family::Break).lighter(100 + quarter * 10);
    if (mine)
        colour = familyColour(Family::Mine).lighter(100 + quarter * 10);
    QImage image = canvas(kNote, kNote);
    QPainter painter(&image);
    prepare(painter);
    QPainterPath head;
    head.moveTo(64, 70);
    head.lineTo(style.dx ? 28 : 32, 24);
    head.lineTo(style.dx ? 100 : 96, 24);
    head.closeSubpath();
    shadedFill(painter, head, colour, 3.0, head.boundingRect());
    return image;
}

QImage touchHoldBorder(const SkinStyle& style, bool breakNote, bool mine)
{
    const Family family = mine ? Family::Mine : breakNote ? Family::Break : Family::Each;
    return touchBorder(style, family, 1);
}

QImage judgeText(const SkinStyle& style, const QString& word, QColor colour)
{
    QImage image = canvas(320, 96);
    QPainter painter(&image);
    prepare(painter);
    paintWord(painter, word, colour, QRectF(0, 0, 320, 96), 52, style.dx);
    return image;
}

QImage slideJudge(const SkinStyle& style, const QString& word, QColor colour, int piece)
{
    // Straight and curved pieces point left or right, wifi pieces up or down.
    QImage image = canvas(256, 128);
    QPainter painter(&image);
    prepare(painter);
    // The piece number holds two choices: 4 and above means a vertical arrow, and odd numbers
    // point right or down. Piece 0 has its tip at x = 24, piece 1 at 232, piece 4 at y = 8 and
    // piece 5 at 120.
    const bool vertical = piece >= 4;
    const bool flip = piece % 2 == 1;
    QPainterPath arrow;
    if (!vertical) {
        const qreal dir = flip ? 1.0 : -1.0;
        const qreal x = 128 + dir * 104;
        arrow.moveTo(x, 64);
        arrow.lineTo(x - dir * 22, 44);
        arrow.lineTo(x - dir * 22, 84);
        arrow.closeSubpath();
    } else {
        const qreal dir = flip ? 1.0 : -1.0;
        const qreal y = 64 + dir * 56;
        arrow.moveTo(128, y);
        arrow.lineTo(108, y - dir * 18);
        arrow.lineTo(148, y - dir * 18);
        arrow.closeSubpath();
    }
    if (piece == 2 || piece == 3) {
        painter.setPen(QPen(colour.darker(110), 5.0, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(QRectF(40, 18, 176, 92), piece == 2 ? 200 * 16 : -20 * 16, 140 * 16);
    }
    shadedFill(painter, arrow, colour, 2.0, arrow.boundingRect());
    // The word comes last so that it stays readable where a long one, up to 184 pixels wide,
    // reaches over the base of a sideways arrow.
    paintWord(painter, word, colour, QRectF(32, 32, 192, 64), 34, style.dx);
    return image;
}

QImage guideRing(QColor colour, int thickness)
{
    QImage image = canvas(kNote, kNote);
    QPainter painter(&image);
    prepare(painter);
    // The stroke is centred on radius 56, so a thickness of 16 already touches the edge of the
    // picture and anything more is cut off.
    painter.setPen(QPen(colour, thickness));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(kCentre, 56.0, 56.0);
    return image;
}

QImage guideEachLine(int index)
{
    // The arc that joins two simultaneous notes, longer for wider pairs.
    QImage image = canvas(kNote, kNote);
    QPainter painter(&image);
    prepare(painter);
    painter.setPen(QPen(familyColour(Family::Each), 4.0, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, and a negative span runs clockwise. The arc
    // starts at the top and covers 45 degrees per index, the spacing of the eight buttons, so
    // index 2 is a quarter circle. The rectangle gives the same radius of 56 as guideRing.
    painter.drawArc(QRectF(8, 8, 112, 112), 90 * 16, -45 * 16 * index);
    return image;
}

QImage guideHoldEnd(QColor colour)
{
    QImage image = canvas(kNote, kNote);
    QPainter painter(&image);
    prepare(painter);
    painter.setPen(QPen(colour, 4.0));
    painter.setBrush(Qt::NoBrush);
    // These corners match the outer outline of holdImage, radius 56 with the first corner to the
    // right, so the two line up when laid over each other.
    QPolygonF hex;
    for (int i = 0; i < 6; ++i) {
        const qreal a = qDegreesToRadians(i * 60.0);
        hex << kCentre + QPointF(std::cos(a), std::sin(a)) * 56.0;
    }
    painter.drawPolygon(hex);
    return image;
}

namespace {

// Centre and outer band radius are both half of this side and must change with it.
constexpr int kStage = 1080;
constexpr QPointF kStageCentre(540.0, 540.0);
// The outline band lies between 490 and 540 of the 540 px stage radius.
constexpr qreal kBandOuter = 540.0;
constexpr qreal kBandInner = 490.0;

// Button 0 lies 22.5 degrees to the right of the top and the numbers go clockwise, so button 7 is
// the same distance to the left of it.
QPointF buttonPoint(int button, qreal radius)
{
    const qreal angle = qDegreesToRadians(-67.5 + 45.0 * button);
    return kStageCentre + QPointF(std::cos(angle), std::sin(angle)) * radius;
}

} // namespace

QImage outlineLine()
{
    QImage image = canvas(kStage, kStage);
    QPainter painter(&image);
    prepare(painter);
    QRadialGradient band(kStageCentre, kBandOuter);
    // The stops are radii divided by the gradient's 540: the band begins at about 0.91, is
    // brightest at 515 or about 0.95, and fades again to the rim.
    band.setColorAt(kBandInner / kBandOuter, QColor(255, 255, 255, 40));
    band.setColorAt((kBandInner + 25.0) / kBandOuter, QColor(255, 255, 255, 150));
    band.setColorAt(1.0, QColor(255, 255, 255, 40));
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    // One pixel less on the outside keeps the smoothed edge within the picture.
    painter.drawPath(annulus(kStageCentre, kBandOuter - 1.0, kBandInner));
    painter.setPen(QPen(QColor(255, 255, 255, 220), 3.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(kStageCentre, kBandInner + 25.0, kBandInner + 25.0);
    return image;
}

QImage outlinePoint()
{
    QImage image = canvas(kStage, kStage);
    QPainter painter(&image);
    prepare(painter);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 4.0));
    painter.setBrush(QColor(255, 255, 255, 60));
    // With its stroke each dot spans radii 491 to 539, so it fills the band without leaving it.
    for (int b = 0; b < 8; ++b)
        painter.drawEllipse(buttonPoint(b, kBandInner + 25.0), 22.0, 22.0);
    return image;
}

QImage outlineArea()
{
    // Drawing continues on the finished band picture, so changes in outlineLine show up here as
    // well.
    QImage image = outlineLine();
    QPainter painter(&image);
    prepare(painter);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 2.0));
    painter.setBrush(Qt::NoBrush);
    for (const qreal r : { 160.0, 330.0 })
        painter.drawEllipse(kStageCentre, r, r);
    for (int b = 0; b < 8; ++b) {
        // These spokes start at the top, half a step away from the angles of buttonPoint, which
        // places every button in the middle of its sector.
        const qreal angle = qDegreesToRadians(-90.0 + 45.0 * b);
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(kStageCentre + direction * 160.0, kStageCentre + direction * kBandInner);
    }
    return image;
}

QImage regionLabels()
{
    QImage image = canvas(kStage, kStage);
    QPainter painter(&image);
    prepare(painter);
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 230));
    for (int b = 0; b < 8; ++b) {
        const QString n = QString::number(b + 1);
        // Each label is centred on its point in an 80 by 40 box, so the text's own width does not
        // shift it.
        const auto label = [&](const QString& text, qreal radius, qreal offsetDegrees) {
            const qreal angle = qDegreesToRadians(-67.5 + 45.0 * b + offsetDegrees);
            const QPointF at = kStageCentre + QPointF(std::cos(angle), std::sin(angle)) * radius;
            painter.drawText(QRectF(at - QPointF(40, 20), QSizeF(80, 40)), Qt::AlignCenter, text);
        };
        label(u"A"_s + n, 420.0, 0.0);
        label(u"B"_s + n, 245.0, 0.0);
        // D and E labels sit half a step anticlockwise of A and B, on the spokes: D1 is at -67.5 -
        // 22.5 = -90 degrees, straight up.
        label(u"D"_s + n, 420.0, -22.5);
        label(u"E"_s + n, 245.0, -22.5);
    }
    painter.drawText(QRectF(kStageCentre - QPointF(40, 20), QSizeF(80, 40)), Qt::AlignCenter, u"C"_s);
    return image;
}

QImage outlineAreaLabeled()
{
    QImage image = outlineArea();
    QPainter painter(&image);
    // Both pictures have the stage size and are drawn unscaled, so no render hints are needed.
    painter.drawImage(0, 0, regionLabels());
    return image;
}

} // namespace skingen
