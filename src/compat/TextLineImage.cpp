/*
 * Lays out one line of text and paints it into a transparent image that can serve as a texture.
 */
#include "compat/TextLineImage.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace vorlane::compat {

QImage renderTextLineImage(
    const QString& text, const QFont& font, const QColor& colour, const QSizeF& size, double devicePixelRatio)
{
    // The negated comparisons also turn away NaN. The 4096 limit, in logical units, bounds the
    // image's memory.
    if (text.isEmpty() || !(size.width() > 0.0) || !(size.height() > 0.0) || !std::isfinite(size.width())
        || !std::isfinite(size.height()) || size.width() > 4096.0 || size.height() > 4096.0)
        return {};
    const double ratio = devicePixelRatio > 1.0 ? devicePixelRatio : 1.0;
    const QSizeF logical(size.width() + 2.0, size.height() + 1.0);
    // A width of 100.2 at ratio 1.5 gives 102.2 * 1.5 = 153.3, rounded up to 154 pixels.
    QImage image(int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio)),
        QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);

    QTextLayout layout(text, font);
    layout.beginLayout();
    // Only one line is created, so text that wraps past the width is not drawn.
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(size.width());
    layout.endLayout();

    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(colour);
    layout.draw(&painter, QPointF(2.0, 1.0));
    return image;
}

} // namespace vorlane::compat
