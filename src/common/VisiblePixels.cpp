/*
 * Finds the visible box in one pass over the rows, looking inwards from both ends of each row and
 * widening the box by what it meets.
 */
#include "common/VisiblePixels.h"

#include <algorithm>

namespace vorlane {

QRect visiblePixelBox(const QImage& image)
{
    if (image.isNull())
        return {};
    if (!image.hasAlphaChannel())
        return image.rect();
    // Both 32-bit ARGB formats keep the alpha in the top byte.
    const bool direct = image.format() == QImage::Format_ARGB32
        || image.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage argb = direct ? image : image.convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width();
    int left = width;
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int first = 0;
        while (first < width && qAlpha(row[first]) == 0)
            ++first;
        if (first == width)
            continue;
        int last = width - 1;
        // Needs no lower bound: `first` already proved that the row has a pixel with alpha.
        while (qAlpha(row[last]) == 0)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (right < 0)
        return {};
    // Both corners are inclusive: left 2 and right 4 give a width of 3.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace vorlane
