/*
 * Derives at most one circle from the hovered pad name in the frame state and hands it to
 * buildCircleEntryNodes together with the existing node. Names are trimmed and upper-cased before
 * they are compared, and the circle is worked out afresh on each call.
 */
#include "preview/quick_scene/PreviewTouchHoverLayer.h"

#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <algorithm>
#include <cmath>

namespace vorlane::preview::scene {

QList<ShapePrimitive> buildTouchHoverPrimitives(const PreviewFrameState& state, const QSize& renderSize)
{
    const QString name = state.hoveredTouchPad.trimmed().toUpper();
    if (name.isEmpty())
        return {};
    const QRectF square = layoutSquareRect(frameRectForSize(renderSize), state.layoutSquareScale);
    const QPointF centre = touchPadCenter(name);
    // A centre within 1e-12 of zero on both axes counts as no position, so such a name yields an
    // empty list.
    if (std::abs(centre.x()) <= 1e-12 && std::abs(centre.y()) <= 1e-12)
        return {};
    const bool pressed = state.pressedTouchPad.trimmed().toUpper() == name;
    ShapePrimitive shape;
    shape.center = stagePointToPixels(centre, square);
    shape.radiusX = shape.radiusY = stageLengthToPixels(square, name == u"C" ? 58.0 : 38.0);
    shape.fillColor = pressed ? QColor(210, 225, 255, 112) : QColor(255, 255, 255, 58);
    shape.strokeColor = pressed ? QColor(180, 210, 255, 176) : QColor(255, 255, 255, 96);
    // The outline stays at least one pixel wide at small render sizes.
    shape.strokeWidth = std::max(stageLengthToPixels(square, 1.4), 1.0);
    return { shape };
}

QSGNode* buildTouchHoverLayerNode(QSGNode* existing, const PreviewFrameState& state, const QSize& renderSize,
    QQuickWindow*, PreviewSceneTextureCache*)
{
    return buildCircleEntryNodes(existing, buildTouchHoverPrimitives(state, renderSize));
}

} // namespace vorlane::preview::scene
