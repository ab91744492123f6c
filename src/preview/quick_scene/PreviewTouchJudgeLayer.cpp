/*
 * Turns touches whose time has just passed into burst sprites for the current playhead. Notes are
 * first reduced to one burst per position, then each burst's age sets the size, radius and opacity
 * of its flash and sparks. Nothing is carried from frame to frame except the fallback images, so
 * seeking to a time gives the same burst as playing up to it. The sprites point at images in the
 * frame state or at those static fallbacks, so the state must outlive the list.
 */
#include "preview/quick_scene/PreviewTouchJudgeLayer.h"

#include "common/SharedConstants.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "preview/quick_scene/PreviewLayerActiveSet.h"
#include "preview/quick_scene/PreviewLayerHelpers.h"
#include "preview/quick_scene/PreviewPreparedScene.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorlane::preview::scene {

namespace {

constexpr double kBurstSeconds = 0.25;
constexpr double kSparkFade = 0.31666666;
constexpr double kFlashEnd = 0.15833333;

// Piecewise linear growth over the burst's age g in seconds: 0.18 at the start, 0.21 at
// 0.08333333, 0.24 at kFlashEnd and constant after that. Halfway through the first stretch, at g =
// 0.041666665, it gives 0.195.
double flashScale(double g)
{
    if (g <= 0.0)
        return 0.18;
    if (g < 0.08333333)
        return 0.18 + (0.21 - 0.18) * g / 0.08333333;
    if (g < kFlashEnd)
        return 0.21 + (0.24 - 0.21) * (g - 0.08333333) / (kFlashEnd - 0.08333333);
    return 0.24;
}

double aspectOf(const QImage& image)
{
    // An image without width counts as square, which avoids a division by zero.
    return image.width() < 1 ? 1.0 : double(image.height()) / double(image.width());
}

// Eight corners 45 degrees apart alternate between radius 27 and 11.34, which makes a star of four
// points. sx and sy stretch it about the centre (96, 96): with sx = 1.18 the first tip lies at x =
// 96 + 31.86 = 127.86.
QImage drawStar(double sx, double sy)
{
    QImage image(192, 192, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainterPath path;
    for (int i = 0; i < 8; ++i) {
        const double a = i * 45.0 * std::numbers::pi / 180.0;
        const double r = i % 2 == 0 ? 27.0 : 11.34;
        const QPointF p(96.0 + std::cos(a) * r * sx, 96.0 + std::sin(a) * r * sy);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    fillHaloedStar(image, path, QPointF(96, 96));
    return image;
}

// The size is the sprite's width, and the height follows from the image's aspect ratio. The image
// is dereferenced here, so it must not be null.
void appendBurstSprite(QList<SpritePrimitive>& list, const QImage* image, const QPointF& centre, double size,
    double rotation, double opacity)
{
    SpritePrimitive sprite;
    sprite.image = image;
    sprite.centerX = centre.x();
    sprite.centerY = centre.y();
    sprite.width = std::max(1.0, std::round(size));
    sprite.height = std::max(1.0, std::round(size * aspectOf(*image)));
    sprite.rotationDegrees = rotation;
    sprite.opacity = opacity;
    list.append(sprite);
}

} // namespace

std::uint64_t splitMix64(std::uint64_t state)
{
    // Unsigned overflow wraps modulo 2^64, and the mixing relies on that.
    std::uint64_t z = state + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double touchBurstRotation(double timeSeconds)
{
    static constexpr double kRotations[] = { -45.0, -22.5, 0.0, 22.5, 45.0 };
    // Rounding to whole microseconds makes the seed an integer, so 1.5 s becomes 1500000. Touches
    // whose times round to the same microsecond share one rotation.
    const auto x = std::uint64_t(std::llround(timeSeconds * 1000000.0));
    return kRotations[splitMix64(x) % 5];
}

const QImage& touchFlashFallback()
{
    static const QImage image = [] {
        QImage drawn(512, 512, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        // The wide, fainter ring is painted first and the narrow, nearly opaque one over it, which
        // leaves a soft edge on both sides. setAlphaF replaces the alpha taken from the shared
        // colour.
        for (const auto& [width, alpha] : { std::pair { 26.0, 0.45 }, std::pair { 14.0, 0.95 } }) {
            const shared::ColourF& ring = shared::noteLayerColourD;
            QColor colour = QColor::fromRgbF(ring.red, ring.green, ring.blue, ring.alpha);
            colour.setAlphaF(float(alpha));
            painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawEllipse(QPointF(256, 256), 118, 118);
        }
        return drawn;
    }();
    return image;
}

const QImage& touchStarFallback(bool stretched)
{
    static const QImage wide = drawStar(1.18, 0.85);
    static const QImage even = drawStar(1.0, 1.0);
    return stretched ? wide : even;
}

QList<SpritePrimitive> buildTouchJudgePrimitives(
    const PreviewFrameState& state, const PreviewLayerNoteSource& source, const QRectF& stageRect)
{
    QList<SpritePrimitive> list;
    const double t = state.playheadSeconds;
    // Keyed by position, so touches that overlap in time on one spot yield a single burst.
    QHash<std::uint64_t, const TimelineNoteMarker*> bursts;
    const int count = layerNoteCount(source);
    for (int i = 0; i < count; ++i) {
        const TimelineNoteMarker* note = layerNoteAt(source, i);
        if (!note || note->kind != u"touch")
            continue;
        if (std::abs(note->touchX) <= 1e-12 && std::abs(note->touchY) <= 1e-12)
            continue;
        const double g = t - note->time;
        if (g < 0.0 || g > kBurstSeconds)
            continue;
        const std::uint64_t key = pointKey(QPointF(note->touchX, note->touchY));
        const auto it = bursts.constFind(key);
        // The latest touch wins, and on equal times the one further along in the source replaces
        // the earlier one.
        if (it == bursts.constEnd() || note->time >= it.value()->time)
            bursts.insert(key, note);
    }
    if (bursts.isEmpty())
        return list;
    // One flash plus two rings of eight sparks.
    list.reserve(bursts.size() * 17);

    const double k = std::min(stageRect.width(), stageRect.height()) / kStageUnits;
    const QImage& point = state.noteTextures.touchPoint;
    // p is half the centre point image's width in pixels, or 48 stage units when that image is
    // missing. With k = 1 and no image, b is 3.125 * 48 = 150, and the radii and sizes below scale
    // with it.
    const double p = point.isNull() ? 48.0 * k : point.width() * 0.5 * k;
    const double b = std::max(3.125 * p, 6.0);
    const auto& effects = state.effectTextures;
    const QImage* flash = effects.touchCircle.isNull() ? &touchFlashFallback() : &effects.touchCircle;
    const QImage* sparkA = effects.touchPart01.isNull() ? &touchStarFallback(true) : &effects.touchPart01;
    const QImage* sparkB = effects.touchPart02.isNull() ? &touchStarFallback(false) : &effects.touchPart02;

    // QHash has no fixed iteration order, so which of two overlapping bursts comes later in the
    // list is not defined.
    for (const TimelineNoteMarker* note : std::as_const(bursts)) {
        const double g = t - note->time;
        const double q = g / kSparkFade;
        const double h = flashScale(g);
        const double inner = g > 0.0 ? 0.9 + 0.2499999999999999 * q : 0.9;
        const double outer = g > 0.0 ? 0.82 + 0.4 * q : 0.82;
        const double grow = g > 0.0 ? 1.0 + 0.020000000000000018 * q : 1.0;
        // The flash has faded out by kFlashEnd, but the sparks have not when the burst ends: at g
        // = 0.25, q is about 0.79 and about 0.21 of their opacity is left.
        const double sparkOpacity = std::clamp(1.0 - q, 0.0, 1.0);
        const double flashOpacity = std::clamp(1.0 - g / kFlashEnd, 0.0, 1.0);
        const double rho = touchBurstRotation(note->time);
        const QPointF c = stagePointToPixels(QPointF(note->touchX, note->touchY), stageRect);

        // 0.23046875 is 118 / 512, the fallback ring's radius as a share of its image width.
        // Dividing by it makes h * b the ring's radius on screen: 36 pixels for h = 0.24 and b =
        // 150.
        const double flashWidth = h / 0.23046875 * b;
        if (flashWidth > 0.0 && flashOpacity > 0.001)
            appendBurstSprite(list, flash, c, flashWidth, 0.0, flashOpacity);

        const double sparkSize = grow * 0.29313529169999997 * b;
        // Pairs of radius and spark size; the inner ring's sparks are half as large. At g = 0 and
        // b = 150 the radii are 32.4 and 61.5.
        const std::pair<double, double> rings[] = { { 0.24 * b * inner, 0.5 * sparkSize }, { 0.5 * b * outer, sparkSize } };
        for (const auto& [radius, size] : rings) {
            for (int i = 0; i < 8; ++i) {
                const double angle = (i * 45.0 + rho) * std::numbers::pi / 180.0;
                const bool even = i % 2 == 0;
                const QImage* image = even ? sparkB : sparkA;
                const double s = (even ? 1.16 : 1.0) * size;
                if (s <= 0.0 || sparkOpacity <= 0.001)
                    continue;
                const QPointF at = c + QPointF(std::cos(angle), std::sin(angle)) * radius;
                // Odd sparks sit on the diagonals of the turned ring, and the extra -45 degrees
                // turns their image relative to the even ones.
                appendBurstSprite(list, image, at, s, even ? rho : rho - 45.0, sparkOpacity);
            }
        }
    }
    return list;
}

QSGNode* buildTouchJudgeLayerNode(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
    PreviewSceneTextureCache* cache)
{
    PreviewLayerNoteSource source;
    source.notes = &state.notes;
    // Spans and active indices are set together or not at all; without them the source holds just
    // the full note list.
    if (prepared && active) {
        source.spans = &prepared->touchJudgeSpans;
        source.activeIndices = &active->activeIndices;
    }
    const QRectF stageRect = layoutSquareRect(frameRectForSize(renderSize), state.layoutSquareScale);
    return buildSpriteBatchNode(existing, buildTouchJudgePrimitives(state, source, stageRect), window, cache,
        "touch_judge", state.playheadSeconds);
}

} // namespace vorlane::preview::scene
