#pragma once

#include <QImage>
#include <QRect>

namespace vorlane {

// The smallest rectangle holding every pixel of `image` whose alpha is not
// zero; the whole image when it has no alpha channel, an empty rectangle
// when every pixel is transparent or the image is null.
QRect visiblePixelBox(const QImage& image);

} // namespace vorlane
