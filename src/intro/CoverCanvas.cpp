/*
 * Bridges the composer's QML scene to the pure canvas functions, returning plain values or a
 * QVariantMap that script reads by key. Nothing is stored between calls, so the caller passes in
 * the canvas size and whatever else a call needs. Where layers come in as QObjects, they are cast
 * to CoverLayer, and their box and centre are worked out from the fields they hold as shares of
 * the canvas. The layers are only read here: applying a move is left to the caller.
 */
#include "intro/CoverCanvas.h"

#include "export/cover/CoverLayer.h"
#include "intro/CoverCanvasGeometry.h"
#include "preview/runtime/hud/BuiltInFonts.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::cover_export {

namespace {

// A layer stores its centre as shares of the canvas, so nx 0.25 on a canvas 1920 wide gives x =
// 480.
QPointF centreOf(const CoverLayer& layer, const QSizeF& canvas)
{
    return { layer.nx() * canvas.width(), layer.ny() * canvas.height() };
}

QSizeF boxOf(const CoverLayer& layer, double canvasHeight, double cardAspect)
{
    return canvas::boxSize(layer.kind(), layer.sizeFraction(), layer.contentAspect(), canvasHeight, cardAspect);
}

// Both points must be in the same axes. The edges count as hits: a side of 44 reaches 22 to either
// side of the centre.
bool withinSquare(const QPointF& local, const QPointF& centre, double side)
{
    return std::abs(local.x() - centre.x()) <= side / 2 && std::abs(local.y() - centre.y()) <= side / 2;
}

} // namespace

CoverCanvas::CoverCanvas(QObject* parent) : QObject(parent) {}

double CoverCanvas::cardAspect(const QVariantMap& bannerTemplate) const { return canvas::cardAspect(bannerTemplate); }

QUrl CoverCanvas::textFont(const QUrl& fontSource) const
{
    return fontSource;
}

QString CoverCanvas::defaultTextFamily() const
{
    return preview::builtInFont(preview::BuiltInFace::DisplayHeavy).family;
}

int CoverCanvas::defaultTextWeight() const
{
    return preview::builtInFont(preview::BuiltInFace::DisplayHeavy).weight;
}

QSizeF CoverCanvas::boxSize(
    const QString& kind, double sizeFraction, double contentAspect, double canvasHeight, double cardAspect) const
{
    return canvas::boxSize(kind, sizeFraction, contentAspect, canvasHeight, cardAspect);
}

double CoverCanvas::snapRotation(double degrees) const { return canvas::snapRotation(degrees); }

double CoverCanvas::scaledBoxHeight(double startHeight, const QPointF& delta, double degrees, double canvasHeight) const
{
    return canvas::scaledBoxHeight(startHeight, delta, degrees, canvasHeight);
}

double CoverCanvas::bearing(const QPointF& centre, const QPointF& pointer) const
{
    return canvas::bearing(centre, pointer);
}

double CoverCanvas::scaleHandleHit(double canvasHeight) const { return canvas::scaleHandleHit(canvasHeight); }

QVariantMap CoverCanvas::moveCentre(
    QObject* layer, const QPointF& proposed, const QSizeF& canvasSize, double cardAspect) const
{
    const auto* cover = qobject_cast<CoverLayer*>(layer);
    // Snapping works on the extent of the rotated box, so that a turned layer lines up by its
    // visible edges and not by its unrotated ones.
    const QSizeF box = cover != nullptr ? boxOf(*cover, canvasSize.height(), cardAspect) : QSizeF();
    const QSizeF extent = canvas::rotatedExtent(box, cover != nullptr ? cover->rotation() : 0.0);
    const double threshold = canvas::snapThreshold(canvasSize.width());
    const canvas::AxisSnap x = canvas::snapAxis(proposed.x(), extent.width(), canvasSize.width(), threshold);
    const canvas::AxisSnap y = canvas::snapAxis(proposed.y(), extent.height(), canvasSize.height(), threshold);
    // Clamping comes after snapping and so has the last word on the centre, while the guides come
    // straight from the snap. On a canvas 1920 wide the threshold is 23.04, so a proposed x of 950
    // becomes 960 with guideX 960.
    return { { u"x"_s, canvas::keepOnCanvas(x.centre, extent.width(), canvasSize.width()) },
        { u"y"_s, canvas::keepOnCanvas(y.centre, extent.height(), canvasSize.height()) }, { u"guideX"_s, x.guide },
        { u"guideY"_s, y.guide } };
}

QVariantMap CoverCanvas::rotateHandle(
    const QSizeF& box, const QPointF& centre, double degrees, const QSizeF& canvasSize) const
{
    const canvas::RotateHandle handle = canvas::rotateHandle(box, centre, degrees, canvasSize);
    return { { u"x"_s, handle.local.x() }, { u"y"_s, handle.local.y() }, { u"outside"_s, handle.outside } };
}

QVariantMap CoverCanvas::hitTest(const QList<QObject*>& layers, const QPointF& point, const QSizeF& canvasSize,
    double cardAspect, const QString& selectedKey, bool editable) const
{
    // All three keys are filled before any test, so that script finds each of them whichever
    // return is taken.
    QVariantMap result{ { u"top"_s, QString() }, { u"drag"_s, QVariant::fromValue<QObject*>(nullptr) },
        { u"handle"_s, QString() } };
    // The handles are tested before any layer's body because they reach beyond the box and must
    // stay reachable when another layer lies over them.
    if (editable && !selectedKey.isEmpty()) {
        for (QObject* object : layers) {
            const auto* layer = qobject_cast<CoverLayer*>(object);
            if (layer == nullptr || layer->key() != selectedKey)
                continue;
            if (layer->visible() && !layer->locked()) {
                const QSizeF box = boxOf(*layer, canvasSize.height(), cardAspect);
                const QPointF centre = centreOf(*layer, canvasSize);
                // The press is turned into the layer's axes once; both handle squares are then
                // upright there, whatever the rotation.
                const QPointF local = canvas::toLayerAxes(point, centre, layer->rotation());
                const canvas::RotateHandle rotate = canvas::rotateHandle(box, centre, layer->rotation(), canvasSize);
                QString handle;
                // The scale handle sits on the corner at positive x and y in the layer's axes. It
                // is tested first, so it wins where the two squares overlap on a small box.
                if (withinSquare(local, QPointF(box.width() / 2, box.height() / 2),
                        canvas::scaleHandleHit(canvasSize.height())))
                    handle = u"scale"_s;
                else if (withinSquare(local, rotate.local, canvas::kRotateHandleHit))
                    handle = u"rotate"_s;
                if (!handle.isEmpty()) {
                    result[u"top"_s] = layer->key();
                    result[u"handle"_s] = handle;
                    // "drag" stays null here, so a press on a handle does not also move the layer.
                    return result;
                }
            }
            // The selected layer has been found; with no handle hit, the press goes on to the body
            // test like any other.
            break;
        }
    }
    const CoverLayer* top = nullptr;
    for (QObject* object : layers) {
        const auto* layer = qobject_cast<CoverLayer*>(object);
        // Layers not above the best hit so far are skipped before the costlier box test. With
        // equal z the earlier one in the list stays on top.
        if (layer == nullptr || !layer->visible() || (top != nullptr && layer->z() <= top->z()))
            continue;
        if (canvas::boxContains(layer->kind(), boxOf(*layer, canvasSize.height(), cardAspect),
                centreOf(*layer, canvasSize), layer->rotation(), point))
            top = layer;
    }
    if (top != nullptr) {
        result[u"top"_s] = top->key();
        // A locked top layer still reports its key but gives nothing to drag, and the search does
        // not fall through to an unlocked layer beneath it.
        if (!top->locked())
            result[u"drag"_s] = QVariant::fromValue<QObject*>(const_cast<CoverLayer*>(top));
    }
    return result;
}

} // namespace vorlane::cover_export
