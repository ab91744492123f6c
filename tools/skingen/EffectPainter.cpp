/*
 * Paints the glow, spark and firework pictures in code, with fixed coordinates and colours, so a
 * given set of arguments leads to the same drawing steps. The painting functions start from a
 * transparent square, except the hue strip, which sets its pixels directly. Rings come from one
 * radial gradient helper and spokes from another, and the two are layered for the judge effects.
 * Sizes are absolute pixels, so changing a canvas side means changing the centre and radii next to
 * it.
 */
#include "EffectPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>

namespace skingen {

namespace {

// The fill is required because a new QImage holds uninitialised pixels, and the painters cover
// only part of the square.
QImage canvas(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A soft ring of light around the centre.
void glowRing(QPainter& painter, QPointF centre, qreal radius, qreal width, QColor colour)
{
    // Gradient stops are fractions of the outer radius, radius + width. For radius 78 and width 26
    // that is 104, so the ring starts at 52/104 = 0.5 and peaks at 78/104 = 0.75. The area inside
    // the first stop takes that stop's clear colour, which keeps the middle empty. The clamp keeps
    // the stop valid when width exceeds radius.
    QRadialGradient ring(centre, radius + width);
    const qreal inner = std::max(0.0, (radius - width) / (radius + width));
    const qreal mid = radius / (radius + width);
    QColor clear = colour;
    clear.setAlpha(0);
    ring.setColorAt(inner, clear);
    ring.setColorAt(mid, colour);
    ring.setColorAt(1.0, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring);
    painter.drawEllipse(centre, radius + width, radius + width);
}

// Round caps add half the pen width beyond the outer radius. The longest case, 124 with a 6 pixel
// pen, ends at 127 and just fits the 128 pixel half side. The 11 degree offset keeps the spokes
// off the axes for the counts used here.
void sparks(QPainter& painter, QPointF centre, int count, qreal inner, qreal outer, QColor colour, qreal width)
{
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i) {
        const qreal a = qDegreesToRadians(i * 360.0 / count + 11.0);
        const QPointF d(std::cos(a), std::sin(a));
        painter.drawLine(centre + d * inner, centre + d * outer);
    }
}

} // namespace

QImage judgeEffectTap(bool dx)
{
    QImage image = canvas(256);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(128, 128);
    glowRing(painter, c, 78, 26, QColor(255, 246, 180, 230));
    // The sparks start at 96, inside the ring's fading edge at 104, so they seem to grow out of
    // the light.
    sparks(painter, c, dx ? 12 : 8, 96, 122, QColor(255, 250, 210, 220), dx ? 5 : 4);
    return image;
}

QImage judgeEffectTapBreak(bool dx)
{
    QImage image = canvas(256);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(128, 128);
    glowRing(painter, c, 74, 30, QColor(255, 170, 60, 235));
    glowRing(painter, c, 44, 16, QColor(255, 240, 160, 200));
    sparks(painter, c, dx ? 16 : 10, 92, 124, QColor(255, 214, 120, 230), dx ? 6 : 5);
    return image;
}

QImage holdSustainCircle(bool dx)
{
    QImage image = canvas(256);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    glowRing(painter, QPointF(128, 128), 88, dx ? 20 : 14, QColor(255, 240, 170, 210));
    return image;
}

QImage touchCircle()
{
    // Light grey so that the loader's tint gives it its colour.
    QImage image = canvas(256);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    glowRing(painter, QPointF(128, 128), 90, 18, QColor(235, 235, 235, 230));
    return image;
}

// Part 1 is a diamond; every other value gives a triangle pointing down. The flag changes only the
// colour towards the edge.
QImage touchPart(int part, bool dx)
{
    QImage image = canvas(128);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shard;
    if (part == 1) {
        shard.moveTo(64, 20);
        shard.lineTo(84, 64);
        shard.lineTo(64, 108);
        shard.lineTo(44, 64);
    } else {
        shard.moveTo(30, 40);
        shard.lineTo(98, 40);
        shard.lineTo(64, 96);
    }
    shard.closeSubpath();
    // The diamond's farthest tips are 44 from the centre, 44/56 or about 0.79 of the gradient, so
    // the last stop's colour is approached but not reached.
    QRadialGradient fill(QPointF(64, 64), 56);
    fill.setColorAt(0.0, QColor(255, 255, 255, 250));
    fill.setColorAt(1.0, dx ? QColor(120, 220, 255, 120) : QColor(230, 230, 230, 90));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(shard);
    return image;
}

QImage fireworkColorBall()
{
    QImage image = canvas(512);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient ball(QPointF(256, 256), 236);
    ball.setColorAt(0.0, QColor(255, 248, 170, 255));
    ball.setColorAt(0.3, QColor(255, 96, 200, 230));
    ball.setColorAt(0.62, QColor(90, 180, 255, 200));
    // Zero alpha at the rim lets the ball fade out instead of ending in a hard circle.
    ball.setColorAt(1.0, QColor(255, 236, 110, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ball);
    painter.drawEllipse(QPointF(256, 256), 236, 236);
    return image;
}

QImage fireworkStar()
{
    QImage image = canvas(64);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF star;
    for (int i = 0; i < 8; ++i) {
        const qreal a = qDegreesToRadians(-90.0 + i * 45.0);
        // Alternating radii of 30 and 8 turn eight points into a star with four tips: up, right,
        // down and left.
        const qreal r = i % 2 == 0 ? 30.0 : 8.0;
        star << QPointF(32, 32) + QPointF(std::cos(a), std::sin(a)) * r;
    }
    QRadialGradient fill(QPointF(32, 32), 30);
    fill.setColorAt(0.0, QColor(255, 255, 255, 255));
    fill.setColorAt(1.0, QColor(255, 230, 150, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPolygon(star);
    return image;
}

QImage fireworkRays()
{
    QImage image = canvas(256);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    sparks(painter, QPointF(128, 128), 24, 20, 124, QColor(255, 240, 200, 160), 3);
    return image;
}

QImage fireworkRingMask()
{
    QImage image = canvas(256);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    glowRing(painter, QPointF(128, 128), 100, 22, QColor(255, 255, 255, 255));
    return image;
}

// Dividing by 256 rather than 255 stops the hue just short of a full turn, so the last pixel does
// not repeat the first one's red.
QImage fireworkRingColor()
{
    QImage image(256, 1, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 256; ++x)
        image.setPixelColor(x, 0, QColor::fromHsvF(x / 256.0f, 0.55f, 1.0f, 1.0f));
    return image;
}

} // namespace skingen
