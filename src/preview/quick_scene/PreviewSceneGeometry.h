#pragma once

#include <QRectF>
#include <QSizeF>

namespace vorlane::preview::scene {

// The centred square play area of a frame: the scale is clamped to 0.5..1 and
// snapped to steps of 0.05; the side is max(1, max(min(width, height), 1) × scale).
QRectF layoutSquareRect(const QRectF& frame, double layoutSquareScale);

// (0, 0, max(1, width), max(1, height)).
QRectF frameRectForSize(const QSizeF& size);

} // namespace vorlane::preview::scene
