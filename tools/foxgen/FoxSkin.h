#pragma once

#include <QImage>

namespace foxgen {

// The fox's 64 × 32 RGBA skin, painted region by region for its boxes: fur in
// two tones, a light belly, chest, cheeks and muzzle, dark legs and ear tips,
// eyes, a closed-eyes face for the sleeping head and a white tail tip. Texels
// outside every region stay transparent.
QImage paintFoxSkin();

// The skin scaled by `factor` without smoothing, on a checkerboard, for review.
QImage contactSheet(const QImage& skin, int factor);

} // namespace foxgen
