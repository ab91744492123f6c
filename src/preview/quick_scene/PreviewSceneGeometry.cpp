#include "preview/quick_scene/PreviewSceneGeometry.h"

#include "preview/quick_scene/PreviewStandardFireworkEffect.h"

#include <algorithm>
#include <cmath>

namespace vorlane::preview::scene {

QRectF layoutSquareRect(const QRectF& frame, double layoutSquareScale)
{
    double scale = std::isfinite(layoutSquareScale) ? std::clamp(layoutSquareScale, 0.5, 1.0) : 1.0;
    scale = std::clamp(std::round((scale - 0.5) / 0.05) * 0.05 + 0.5, 0.5, 1.0);
    const double side = std::max(1.0, std::max(std::min(frame.width(), frame.height()), 1.0) * scale);
    const QPointF centre = frame.center();
    return QRectF(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side);
}

QRectF frameRectForSize(const QSizeF& size)
{
    return QRectF(0.0, 0.0, std::max(1.0, size.width()), std::max(1.0, size.height()));
}

std::shared_ptr<const PreviewStandardFireworkEffect> loadStandardFireworkEffect(const QByteArray&)
{
    return nullptr;
}

} // namespace vorlane::preview::scene
