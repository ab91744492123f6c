/*
 * Draws the flashes that follow a hit and the pulsing glow under a running hold, all computed from
 * the playhead time alone, so seeking needs no stored state. buildJudgeEffectPrimitives scans the
 * notes and records at most one flash per button, one glow per position and a list of touch hold
 * flashes. drawSustainGlow and drawJudgeEffect then turn these records into sprites by evaluating
 * the key curves at the effect's age. Sprites point to images in the frame state or to
 * function-local statics, so the state must outlive the list.
 */
#include "preview/quick_scene/PreviewJudgeEffectLayer.h"

#include "core/chart/parser/TimelineNoteMarker.h"
#include "export/video_export/LaneUnitVector.h"
#include "preview/quick_scene/PreviewLayerActiveSet.h"
#include "preview/quick_scene/PreviewPreparedScene.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace vorlane::preview::scene {

namespace {

// Seconds after the hit during which a flash can be recorded; curve times are clamped to it as
// well.
constexpr double kEffectLife = 0.71666664;
constexpr double kBreakTurn = 132.5;
constexpr double kGlowPeriod = 0.6;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Flash scale over its age in seconds: it reaches 1.0 at 0.183 and 1.3 at 0.45, and keeps 1.3 from
// then on.
const QList<EffectCurveKey> kScaleKeys { { 0, 0.5 }, { 0.016666668, 0.50919664 }, { 0.033333335, 0.53476083 },
    { 0.05, 0.57365394 }, { 0.06666667, 0.6228372 }, { 0.083333336, 0.67927206 }, { 0.1, 0.7399199 },
    { 0.11666667, 0.80174196 }, { 0.13333334, 0.8616997 }, { 0.15, 0.91675436 }, { 0.16666667, 0.96386737 },
    { 0.18333334, 1.0 }, { 0.45, 1.3 } };
// The second half turn takes 0.25 seconds against 0.467 for the first, so the orbit speeds up.
const QList<EffectCurveKey> kSpinKeys { { 0, 0 }, { 0.46666667, 180 }, { 0.71666664, 360 } };
// Size of an orbiting copy as a share of the main flash, growing during the first 0.267 seconds.
const QList<EffectCurveKey> kOrbitSizeNear { { 0, 0.4788 }, { 0.26666668, 0.6 } };
const QList<EffectCurveKey> kOrbitSizeFar { { 0, 0.4788 }, { 0.26666668, 0.8 } };
// Size and opacity of one sustain pulse over its phase from 0 to 1, not over seconds. Opacity is
// close to zero at both ends, which hides the jump when the phase wraps.
const QList<EffectCurveKey> kGlowSizeKeys { { 0, 0.22448978 }, { 0.43861136, 0.8877539 }, { 0.99853516, 1.0 } };
const QList<EffectCurveKey> kGlowAlphaKeys { { 0, 0.007843138 }, { 0.09459098, 0.5411765 }, { 0.14285539, 0.9774867 },
    { 0.50193027, 1.0 }, { 0.59652174, 0.30085242 }, { 0.66602579, 0.30980393 }, { 1.0, 0.0 } };
// Opacity of a flash without a window. It is practically zero from 0.417 seconds on, so such a
// flash stops being drawn well before kEffectLife. An infinite tangent is allowed:
// evaluateHermiteKeys then blends that segment linearly.
const QList<EffectCurveKey> kFadeKeys { { 0, 1, 0, 0 }, { 0.23333333, 0.995328, -0.04485111, -0.044851113 },
    { 0.41666666, 8.059014e-08, 1.7378422e-06, -kInfinity }, { 0.5833333, 0, 0, 0 } };
// Starting phases that spread the five pulses of a sustain glow over the period.
constexpr std::array<double, 5> kGlowPhaseOffsets { 0.0, 0.18, 0.43, 0.67, 0.86 };

// One orbiting copy of a flash: its offset keys (x and y in orbit radius units) and spin direction.
struct OrbitCopy {
    QList<EffectCurveKey> x;
    QList<EffectCurveKey> y;
    const QList<EffectCurveKey>* size;
    double direction;
};

// Two copies turn one way and two the other, starting in different quadrants. Their offsets shrink
// to 0 by 0.567 seconds at the latest, so they fall back into the centre. The size pointers refer
// to lists at namespace scope and remain valid.
const std::array<OrbitCopy, 4>& orbitCopies()
{
    static const std::array<OrbitCopy, 4> copies { {
        { { { 0, 0.552 }, { 0.25, 0.43683612 }, { 0.56666666, 0 }, { 0.56666666, 0 } },
            { { 0, 0.5 }, { 0.25, 0.39568493 }, { 0.56666666, 0 }, { 0.56666666, 0 } }, &kOrbitSizeNear, 1.0 },
        { { { 0, -0.431 }, { 0.25, -0.31925926 }, { 0.5, 0 }, { 0.56666666, 0 } },
            { { 0, -0.527 }, { 0.25, -0.39037037 }, { 0.5, 0 }, { 0.56666666, 0 } }, &kOrbitSizeNear, 1.0 },
        { { { 0, 0.473 }, { 0.25, 0.35037035 }, { 0.5, 0 }, { 0.56666666, 0 } },
            { { 0, -0.468 }, { 0.25, -0.34666663 }, { 0.5, 0 }, { 0.56666666, 0 } }, &kOrbitSizeFar, -1.0 },
        { { { 0, -0.502 }, { 0.25, -0.3718518 }, { 0.5, 0 }, { 0.56666666, 0 } },
            { { 0, 0.492 }, { 0.25, 0.36444443 }, { 0.5, 0 }, { 0.56666666, 0 } }, &kOrbitSizeFar, -1.0 },
    } };
    return copies;
}

// The fill is required, since a new QImage has uninitialised pixels.
QImage transparentCanvas(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPen roundPen(const QColor& colour, double width)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// Punches a transparent hole around (128, 128), the middle of a 256 pixel canvas. Clear mode
// erases whatever the brush colour is, and save and restore keep that mode from leaking into later
// drawing.
void clearDisc(QPainter& painter, double radius)
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(128, 128), radius, radius);
    painter.restore();
}

const QImage& dxSustainGlow()
{
    // Painted on the first call and then shared, so its address can go into sprites of any frame.
    static const QImage image = [] {
        QImage canvas = transparentCanvas(256);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        // With a radius of 90 the stops put the inner edge of the ring at 45 pixels and its
        // brightest part at 63.
        QRadialGradient gradient(QPointF(128, 128), 90);
        gradient.setColorAt(0.0, QColor(255, 238, 0, 0));
        gradient.setColorAt(0.5, QColor(255, 238, 0, 0));
        gradient.setColorAt(0.7, QColor(255, 232, 0, 132));
        gradient.setColorAt(1.0, QColor(255, 228, 0, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(QPointF(128, 128), 84, 84);
        clearDisc(painter, 45);
        painter.setBrush(Qt::NoBrush);
        const QRectF arc(107, 107, 42, 42);
        for (const auto& [colour, width] : { std::pair { QColor(255, 246, 0, 92), 11.0 },
                 std::pair { QColor(255, 255, 225, 142), 5.0 }, std::pair { QColor(255, 206, 238, 96), 2.0 } }) {
            painter.setPen(roundPen(colour, width));
            painter.drawArc(arc, 28 * 16, 260 * 16);
        }
        clearDisc(painter, 27);
        return canvas;
    }();
    return image;
}

// Two strokes on the same circle of radius 102: a faint one 18 wide, then a nearly opaque one 9
// wide, which leaves a soft edge on both sides.
const QImage& standardSustainGlow()
{
    static const QImage image = [] {
        QImage canvas = transparentCanvas(256);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(roundPen(QColor(255, 253, 119, 107), 18));
        painter.drawEllipse(QPointF(128, 128), 102, 102);
        painter.setPen(roundPen(QColor(255, 253, 119, 250), 9));
        painter.drawEllipse(QPointF(128, 128), 102, 102);
        return canvas;
    }();
    return image;
}

// A five-pointed star with rounded corners, used when the skin has no touchPart02Dx image. Even
// corners are tips at radius 78, odd ones notches at 39, 36 degrees apart, starting at the top.
const QImage& burstStar()
{
    static const QImage image = [] {
        QImage canvas = transparentCanvas(192);
        std::array<QPointF, 10> corners;
        for (int j = 0; j < 10; ++j) {
            const double a = (j * 36.0 - 90.0) * std::numbers::pi / 180.0;
            const double r = j % 2 == 0 ? 78.0 : 39.0;
            corners[j] = QPointF(96.0 + r * std::cos(a), 96.0 + r * std::sin(a));
        }
        QPainterPath path;
        for (int j = 0; j < 10; ++j) {
            const QPointF& c = corners[j];
            // Each corner is cut 17% of the way towards both neighbours and bridged by a curve
            // with the corner as control point. Adding 9 modulo 10 gives the previous corner
            // without a negative index.
            const QPointF before = c + 0.17 * (corners[(j + 9) % 10] - c);
            const QPointF after = c + 0.17 * (corners[(j + 1) % 10] - c);
            if (j == 0)
                path.moveTo(before);
            else
                path.lineTo(before);
            path.quadTo(c, after);
        }
        path.closeSubpath();
        fillHaloedStar(canvas, path, QPointF(96, 96));
        return canvas;
    }();
    return image;
}

// One flash to draw. With windowed set, fading follows the progress through the window; otherwise
// it follows the age since timeSeconds, and the window bounds are not read.
struct JudgeEffect {
    double timeSeconds = -1.0;
    double stageX = 0.0;
    double stageY = 0.0;
    double angleDegrees = 0.0;
    bool isBreak = false;
    double windowStartSeconds = -1.0;
    double windowEndSeconds = -1.0;
    bool windowed = false;
};

// Holds the newest flash of one button, so repeated hits on it replace each other instead of
// piling up.
struct ButtonSlot {
    bool occupied = false;
    JudgeEffect effect;
};

// A running hold's glow in stage units; startSeconds is the moment the glow begins, slightly after
// the hold itself.
struct HoldGlow {
    double stageX = 0.0;
    double stageY = 0.0;
    double startSeconds = 0.0;
};

QPointF ringPoint(int button)
{
    return QPointF(kStageCenter, kStageCenter) + 240.0 * vorlane::preview::laneUnitVector(button);
}

// Keeps a flash only if the playhead p lies in its window and the button has no newer one; at
// equal times the later call wins. A tap at 10 seconds with offsets 0.025 and 0.4 is kept from
// 10.025 to 10.4. Buttons outside 1 to 8 and empty windows are ignored.
void recordButtonJudgeEffect(std::array<ButtonSlot, 8>& buttonSlots, double p, int button, bool isBreak, bool windowed,
    double t, double from, double to)
{
    if (button < 1 || button > 8 || to <= from)
        return;
    if (!(t + from <= p && p <= t + to && p - t >= 0.0 && p - t <= kEffectLife))
        return;
    ButtonSlot& slot = buttonSlots[button - 1];
    if (slot.occupied && slot.effect.timeSeconds > t)
        return;
    const QPointF at = ringPoint(button);
    slot.occupied = true;
    // Buttons are 45 degrees apart: button 1 gives -67.5 and button 3 gives 22.5.
    slot.effect = { t, at.x(), at.y(), (button - 1) * 45.0 - 67.5, isBreak, t + from, t + to, windowed };
}

// The glow starts 0.075 seconds into the hold and stops 0.025 before its end, so a hold from 2 to
// 3 glows from 2.075 up to, but not including, 2.975. Holds too short for this gap get none. Glows
// on the same point share a key, and the one that starts later wins.
void recordHoldGlow(QHash<quint64, HoldGlow>& glows, double p, const QPointF& at, double start, double end)
{
    const double a = start + 0.075;
    const double z = end - 0.025;
    if (!(a < z && a <= p && p < z))
        return;
    const quint64 key = pointKey(at);
    const auto it = glows.constFind(key);
    if (it != glows.constEnd() && it->startSeconds > a)
        return;
    glows.insert(key, { at.x(), at.y(), a });
}

// Skips whatever would be invisible and rounds sizes to whole pixels, with 1 as the minimum.
void appendEffectSprite(LayerDrawList& list, const QImage* image, const QPointF& centre, const QRectF& source,
    double width, double height, double rotation, double opacity)
{
    if (!image || image->isNull() || width <= 0.0 || height <= 0.0 || opacity <= 0.001)
        return;
    SpritePrimitive sprite;
    sprite.image = image;
    sprite.centerX = centre.x();
    sprite.centerY = centre.y();
    sprite.width = std::max(1.0, std::round(width));
    sprite.height = std::max(1.0, std::round(height));
    sprite.rotationDegrees = rotation;
    sprite.opacity = opacity;
    sprite.sourceRect = source;
    list.sprites.append(sprite);
}

// A faint enlarged halo, then the sprite.
void appendGlowSprite(LayerDrawList& list, const QImage* image, const QRectF& source, const QPointF& centre, int n,
    double rotation, double opacity)
{
    if (!image || image->isNull() || n < 1 || opacity <= 0.001)
        return;
    // The height follows the aspect of the part of the image that is drawn: n = 100 with a source
    // of 200 by 100 gives 100 by 50, and a halo of 101 by 51.
    const bool validSource = source.isValid() && !source.isEmpty();
    const double sw = validSource ? source.width() : image->width();
    const double sh = validSource ? source.height() : image->height();
    const double aspect = sw <= 0.0 || sh <= 0.0 ? 1.0 : sh / sw;
    const double w = std::max(n, 1);
    const double h = std::max(1.0, std::round(n * aspect));
    const double halo = std::clamp(opacity * 0.14, 0.0, 1.0);
    if (halo > 0.001)
        appendEffectSprite(list, image, centre, source, std::round(w * 1.012), std::round(h * 1.012), rotation, halo);
    appendEffectSprite(list, image, centre, source, w, h, rotation, opacity);
}

// Values shared by the drawing helpers of one build call; sizes are in pixels and the pointers are
// borrowed.
struct DrawContext {
    const PreviewFrameState* state = nullptr;
    QRectF layoutRect;
    double flashSize = 0.0;
    double orbitRadius = 0.0;
    LayerDrawList* list = nullptr;
};

// Eight rays around the flash, alternating the two images.
void drawJudgeBurstRing(const DrawContext& context, double baseAngle, double d, const QImage* a, const QImage* b,
    const QPointF& centre, double opacity, double radiusFactor, double distanceFactor, double rayLength,
    double angleOffset)
{
    if (opacity <= 0.001)
        return;
    for (int j = 0; j < 8; ++j) {
        const bool even = j % 2 == 0;
        const QImage* image = even ? a : b;
        // A missing image leaves out its four rays, while the other four are still drawn.
        if (!image || image->isNull())
            continue;
        const double angle = baseAngle + angleOffset + 45.0 * j;
        const double aspect = image->width() == 0 ? 1.0 : double(image->height()) / image->width();
        // Rays of the first image are about a third longer than those of the second.
        const double length = even ? rayLength * 1.334 : rayLength;
        const double height = aspect * length;
        if (length <= 0.0 || height <= 0.0)
            continue;
        const double rad = angle * std::numbers::pi / 180.0;
        const double distance = radiusFactor * d * distanceFactor * 1.05;
        const QPointF at = centre + QPointF(std::cos(rad), std::sin(rad)) * distance;
        // The second image is turned back by 45 degrees, so all eight rays end up at one of four
        // right-angled rotations relative to the ring.
        appendEffectSprite(*context.list, image, at, QRectF(), length, height, even ? angle : angle - 45.0, opacity);
    }
}

// Chooses the image, then the curve time and opacity, then draws either two burst rings or a main
// flash with four orbiting copies. It adds nothing when neither image exists or the opacity has
// dropped to 0.001.
void drawJudgeEffect(const DrawContext& context, const JudgeEffect& f)
{
    const auto& effects = context.state->effectTextures;
    const bool styleOne = context.state->judgeEffectStyle == 1;
    const vorlane::preview::runtime::PreviewBoundedImage* chosen = &effects.tap;
    if (f.isBreak)
        chosen = styleOne && !effects.tapBreakDx.image.isNull() ? &effects.tapBreakDx : &effects.tapBreak;
    // Tap and break images stand in for each other, so a skin with only one of them still shows
    // both kinds of flash.
    if (chosen->image.isNull())
        chosen = f.isBreak ? &effects.tap : &effects.tapBreak;
    if (chosen->image.isNull())
        return;

    const double p = context.state->playheadSeconds;
    const double age = p - f.timeSeconds;
    double a = 0.0;
    double opacity = 0.0;
    double c = 0.0;
    if (!f.windowed) {
        a = std::clamp(age, 0.0, kEffectLife);
        opacity = std::clamp(evaluateHermiteKeys(kFadeKeys, a), 0.0, 1.0);
    } else {
        const double w = f.windowEndSeconds - f.windowStartSeconds;
        if (w <= 0.0)
            return;
        c = std::clamp((p - f.windowStartSeconds) / w, 0.0, 1.0);
        // Maps progress through the window back to seconds since the hit, the unit of the curves.
        // For offsets 0.025 and 0.4, halfway gives 0.2125.
        const double s0 = std::max(f.windowStartSeconds - f.timeSeconds, 0.0);
        const double e0 = std::max(f.windowEndSeconds - f.timeSeconds, s0);
        a = std::clamp(s0 + (e0 - s0) * c, 0.0, kEffectLife);
        if (c <= 0.0)
            opacity = 1.0;
        else if (c >= 1.0)
            opacity = 0.0;
        else {
            // Full opacity for the first 56% of the window, then a smooth drop: at c = 0.812 the
            // quotient is 1 and the opacity about 0.37. The test on d also keeps pow away from a
            // negative base.
            const double d = c - 0.56;
            opacity = d <= 0.0 ? 1.0 : std::exp(-std::pow(d / 0.252, 2.3));
        }
    }
    if (opacity <= 0.001)
        return;

    const double k = evaluateLinearKeys(kScaleKeys, a);
    // Comparing addresses tells which image was picked; the extra turn applies to any break flash
    // except one using tapBreakDx.
    const bool turned = f.isBreak && chosen != &effects.tapBreakDx;
    const double rotation = turned ? f.angleDegrees + kBreakTurn : f.angleDegrees;
    const QPointF centre = stagePointToPixels(QPointF(f.stageX, f.stageY), context.layoutRect);

    if (styleOne && !f.isBreak) {
        // b grows from 0 to 0.25 over the effect's life, so v ends near 0.79 and the outer
        // distance factor moves from 0.82 to about 1.14.
        const double b = std::clamp(a / kEffectLife * 0.25, 0.0, 0.25);
        const double v = b / 0.31666666;
        const double inner = 0.9 + 0.2499999999999999 * v;
        const double outer = 0.82 + 0.4 * v;
        const double growth = 1.0 + 0.020000000000000018 * v;
        const double d = std::max(8.0, context.flashSize * k * 0.693);
        const double length = growth * 0.29313529169999997 * d * 0.84;
        const QImage* star = effects.touchPart02Dx.isNull() ? &burstStar() : &effects.touchPart02Dx;
        const QImage* ray = &effects.touchPart01;
        // The inner ring has rays of half length and is offset by 45 degrees, which places its
        // star rays at the angles where the outer ring has plain ones.
        drawJudgeBurstRing(context, f.angleDegrees, d, star, ray, centre, opacity, 0.24, inner, length / 2.0, 45.0);
        drawJudgeBurstRing(context, f.angleDegrees, d, star, ray, centre, opacity, 0.5, outer, length, 0.0);
        return;
    }

    const QImage* image = &chosen->image;
    const QRectF& source = chosen->alphaBounds;
    appendGlowSprite(
        *context.list, image, source, centre, int(std::max(1.0, std::round(context.flashSize * k))), rotation, opacity);
    // A windowed flash turns its copies by half a turn over the window; the other kind follows the
    // spin curve up to a full turn.
    const double spin = f.windowed ? c * 180.0 : evaluateLinearKeys(kSpinKeys, a);
    for (const OrbitCopy& copy : orbitCopies()) {
        // The offset is scaled by the orbit radius and flash scale, then rotated around the
        // centre. The image itself keeps the rotation of the main flash.
        const double ox = evaluateLinearKeys(copy.x, a) * context.orbitRadius * k;
        const double oy = evaluateLinearKeys(copy.y, a) * context.orbitRadius * k;
        const double angle = (copy.direction * spin + f.angleDegrees) * std::numbers::pi / 180.0;
        const double cs = std::cos(angle);
        const double sn = std::sin(angle);
        const QPointF at = centre + QPointF(ox * cs - oy * sn, oy * cs + ox * sn);
        const int n = int(std::max(1.0, std::round(context.flashSize * k * evaluateLinearKeys(*copy.size, a))));
        appendGlowSprite(*context.list, image, source, at, n, rotation, opacity);
    }
}

// Draws five overlapping pulses that grow and fade in a loop of kGlowPeriod seconds, each at its
// own phase.
void drawSustainGlow(const DrawContext& context, const QImage* image, quint64 key, const HoldGlow& glow, double size)
{
    const double age = std::max(context.state->playheadSeconds - glow.startSeconds, 0.0);
    const QPointF centre = stagePointToPixels(QPointF(glow.stageX, glow.stageY), context.layoutRect);
    for (int i = 0; i < 5; ++i) {
        // Shifts the phase by up to 0.03 either way, derived from the position key. Glows at
        // different places can thus fall out of step, while one glow keeps the same shift in every
        // frame.
        const double jitter = (double(((key ^ quint64((i + 1) * 162837)) >> 11) & 255) / 255.0 - 0.5) * 0.06;
        const double phase = jitter + kGlowPhaseOffsets[i];
        // Without jitter, the second pulse at age 0.3 gives 0.18 * 0.6 + 0.3 = 0.408 seconds, a
        // phase of 0.68 after the division below.
        double q = std::fmod((phase - std::floor(phase)) * kGlowPeriod + age, kGlowPeriod);
        if (q < 0.0)
            q += kGlowPeriod;
        q /= kGlowPeriod;
        const double opacity = std::clamp(evaluateLinearKeys(kGlowAlphaKeys, q), 0.0, 1.0);
        if (opacity <= 0.001)
            continue;
        const double n = std::max(1.0, std::round(evaluateLinearKeys(kGlowSizeKeys, q) * size));
        const double halo = std::clamp(opacity * 0.14, 0.0, 1.0);
        if (halo > 0.001) {
            const double h = std::max(1.0, std::round(n * 1.012));
            appendEffectSprite(*context.list, image, centre, QRectF(), h, h, 0.0, halo);
        }
        appendEffectSprite(*context.list, image, centre, QRectF(), n, n, 0.0, opacity);
    }
}

} // namespace

namespace {

// The keys around `t` and where `t` lies between them; without a segment to
// blend (no keys, `t` outside them, a zero-length step) only `value` is set.
struct CurveSegment {
    // Both pointers refer into the key list, so a segment must not outlive it. A null k0 tells the
    // evaluators to return value directly.
    const EffectCurveKey* k0 = nullptr;
    const EffectCurveKey* k1 = nullptr;
    double u = 0.0;
    double value = 0.0;
};

// Finds the first key at or after t and pairs it with the one before. Keys must be sorted by time;
// outside their range the first or last value holds, and an empty list gives 0.
CurveSegment curveSegmentAt(const QList<EffectCurveKey>& keys, double t)
{
    CurveSegment segment;
    if (keys.isEmpty())
        return segment;
    if (t <= keys.first().time) {
        segment.value = keys.first().value;
        return segment;
    }
    segment.value = keys.last().value;
    if (t >= keys.last().time)
        return segment;
    for (int i = 1; i < keys.size(); ++i) {
        const EffectCurveKey& k1 = keys[i];
        if (t > k1.time)
            continue;
        const EffectCurveKey& k0 = keys[i - 1];
        const double d = k1.time - k0.time;
        // Two keys at the same time form a jump; returning the later value avoids a division by
        // zero.
        if (d < 1e-12) {
            segment.value = k1.value;
            return segment;
        }
        segment.k0 = &k0;
        segment.k1 = &k1;
        segment.u = (t - k0.time) / d;
        return segment;
    }
    return segment;
}

} // namespace

// Halfway to the second key of kSpinKeys, u is 0.5 and the result 90.
double evaluateLinearKeys(const QList<EffectCurveKey>& keys, double t)
{
    const CurveSegment segment = curveSegmentAt(keys, t);
    if (!segment.k0)
        return segment.value;
    return segment.k0->value + (segment.k1->value - segment.k0->value) * segment.u;
}

// Cubic Hermite blend that passes through both keys. Tangents are value per second, hence the
// factor d, since u runs from 0 to 1 within the segment.
double evaluateHermiteKeys(const QList<EffectCurveKey>& keys, double t)
{
    const CurveSegment segment = curveSegmentAt(keys, t);
    if (!segment.k0)
        return segment.value;
    const EffectCurveKey& k0 = *segment.k0;
    const EffectCurveKey& k1 = *segment.k1;
    const double d = k1.time - k0.time;
    const double u = segment.u;
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent))
        return k0.value + (k1.value - k0.value) * u;
    const double u2 = u * u;
    const double u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * k0.value + (u3 - 2 * u2 + u) * d * k0.outTangent + (3 * u2 - 2 * u3) * k1.value
        + (u3 - u2) * d * k1.inTangent;
}

// Gathers all effects first and draws afterwards, because a later note can still replace an entry.
// Nothing is drawn, sustain glows included, when both the tap and the break image are missing.
LayerDrawList buildJudgeEffectPrimitives(
    const PreviewFrameState& state, const PreviewLayerNoteSource& source, const QRectF& layoutRect)
{
    LayerDrawList list;
    const auto& effects = state.effectTextures;
    if (effects.tap.image.isNull() && effects.tapBreak.image.isNull())
        return list;
    const double s = layoutRect.width() / kStageUnits;
    const QImage& tapNote = state.noteTextures.tap;
    // Flash sizes follow the width of the tap note, with 96 units when there is no image. At s = 1
    // a tap image 120 wide gives base 60, a flash of about 85.5 and an orbit radius of about 49.2
    // pixels.
    const double base = (tapNote.isNull() ? 96.0 : tapNote.width() * 0.5) * s;
    DrawContext context { &state, layoutRect, std::max(8.0, base * 1.425184918032787),
        std::max(4.0, base * 0.819672131147541), &list };
    // Independent of the tap image: about 151 pixels at s = 1.
    const double glowSize = std::max(6.0, s * 60.0 * 2.5180327868852457);

    std::array<ButtonSlot, 8> buttonSlots {};
    QList<JudgeEffect> flashes;
    flashes.reserve(16);
    QHash<quint64, HoldGlow> glows;
    glows.reserve(16);
    const double p = state.playheadSeconds;
    const int count = layerNoteCount(source);
    for (int i = 0; i < count; ++i) {
        const TimelineNoteMarker* note = layerNoteAt(source, i);
        if (!note)
            continue;
        const double t = note->time;
        if (note->kind == u"tap") {
            // Taps and hold ends flash in a window from 0.025 to 0.4 seconds; slide heads below
            // use the whole effect life and the fade curve.
            recordButtonJudgeEffect(buttonSlots, p, note->startPosition, note->isBreak, true, t, 0.025, 0.4);
        } else if (isSlideOrWifiKind(*note)) {
            if (note->hasStarHead)
                recordButtonJudgeEffect(
                    buttonSlots, p, note->startPosition, note->breakHead, false, t, 0.0, kEffectLife);
        } else if (note->kind == u"hold") {
            if (note->endTime >= 0.0) {
                // The flash appears at the end position if that is a valid button, otherwise at
                // the start.
                const int button
                    = note->endPosition >= 1 && note->endPosition <= 8 ? note->endPosition : note->startPosition;
                recordButtonJudgeEffect(buttonSlots, p, button, note->isBreak, true, note->endTime, 0.025, 0.4);
            }
            if (t < note->endTime && note->startPosition >= 1 && note->startPosition <= 8)
                recordHoldGlow(glows, p, ringPoint(note->startPosition), t, note->endTime);
        } else if (note->kind == u"touch_hold") {
            const QPointF at(note->touchX, note->touchY);
            // Coordinates of (0, 0) count as no position, and the note is skipped.
            const bool placed = std::abs(at.x()) > 1e-12 || std::abs(at.y()) > 1e-12;
            if (!placed)
                continue;
            if (t < note->endTime)
                recordHoldGlow(glows, p, at, t, note->endTime);
            const double age = p - note->endTime;
            if (note->endTime >= 0.0 && age >= 0.0 && age <= kEffectLife) {
                const double dx = at.x() - kStageCenter;
                const double dy = at.y() - kStageCenter;
                // The flash is oriented away from the stage centre; a touch hold at the centre
                // gets angle 0.
                const double angle = std::abs(dx) <= 1e-12 && std::abs(dy) <= 1e-12
                    ? 0.0
                    : std::atan2(dy, dx) * 180.0 / std::numbers::pi;
                // Touch hold flashes go into a list rather than a slot, so several can show at
                // once, even at the same point.
                flashes.append(
                    { note->endTime, at.x(), at.y(), angle, false, note->endTime, note->endTime + kEffectLife, false });
            }
        }
    }

    // A glow has up to ten sprites, five pulses with a halo each, and so has a flash with its four
    // copies; 80 covers eight buttons. Burst rings can use sixteen, in which case the list simply
    // grows.
    list.sprites.reserve((glows.size() + flashes.size()) * 10 + 80);
    // Style 1 uses its painted glow even if the skin has a circle image; other styles paint one
    // only when that image is missing.
    const QImage* glowImage = state.judgeEffectStyle == 1 ? &dxSustainGlow()
        : effects.holdSustainCircle.isNull()              ? &standardSustainGlow()
                                                          : &effects.holdSustainCircle;
    // Glows go into the list before the flashes. Their order among themselves is that of the hash
    // and not fixed.
    for (auto it = glows.cbegin(); it != glows.cend(); ++it)
        drawSustainGlow(context, glowImage, it.key(), it.value(), glowSize);
    for (const ButtonSlot& slot : buttonSlots) {
        if (slot.occupied)
            drawJudgeEffect(context, slot.effect);
    }
    for (const JudgeEffect& flash : std::as_const(flashes))
        drawJudgeEffect(context, flash);
    return list;
}

// Without both a prepared scene and an active set, the source covers the full note list, and the
// time checks alone decide what shows.
QSGNode* buildJudgeEffectLayerNode(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window, PreviewSceneTextureCache* cache)
{
    PreviewLayerNoteSource source;
    source.notes = &state.notes;
    if (prepared && active) {
        source.spans = &prepared->judgeEffectSpans;
        source.activeIndices = &active->activeIndices;
    }
    const QRectF layoutRect = layoutSquareRect(frameRectForSize(renderSize), state.layoutSquareScale);
    const LayerDrawList list = buildJudgeEffectPrimitives(state, source, layoutRect);
    return buildSpriteBatchNode(existing, list.sprites, window, cache, "judge_effect", state.playheadSeconds);
}

} // namespace vorlane::preview::scene
