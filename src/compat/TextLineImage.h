#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace vorlane::compat {

// Text drawn as a texture where Qt has no public text node (before 6.7): one
// line laid out with QTextLayout at the width of `size`, painted 2 pixels
// right of and 1 below the image's top-left corner into a premultiplied
// image of `devicePixelRatio` (at least 1). The image covers the label's
// size plus that offset, rounded up; null for an empty text or size.
QImage renderTextLineImage(
    const QString& text, const QFont& font, const QColor& colour, const QSizeF& size, double devicePixelRatio);

} // namespace vorlane::compat
