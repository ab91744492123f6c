#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

class QQuickWindow;
class QSGNode;

namespace vorlane::preview::scene {

struct PreviewFrameState;
struct PreviewProgressStats;
class PreviewSceneTextureCache;

// What the centre readout shows; the scene root repaints it only when this changes.
struct CenterDisplayStyle {
    QString title;
    QString value;
    QColor titleColor;
    QColor valueColor;
    QString fontPath;
    QSize renderSize;
    double layoutSquareScale = 0.0;
    double devicePixelRatio = 0.0;

    friend bool operator==(const CenterDisplayStyle& a, const CenterDisplayStyle& b)
    {
        return a.title == b.title && a.value == b.value && a.titleColor == b.titleColor && a.valueColor == b.valueColor
            && a.fontPath == b.fontPath && a.renderSize == b.renderSize && a.layoutSquareScale == b.layoutSquareScale
            && a.devicePixelRatio == b.devicePixelRatio;
    }
    friend bool operator!=(const CenterDisplayStyle& a, const CenterDisplayStyle& b) { return !(a == b); }
};

// "%1%" of a rate cut (not rounded) to four decimals, exactly four printed.
// A rate within 1e-6 of the next step counts as that step, so 97 stored as
// 96.99999999999999 still reads 97.0000%.
QString formatCenterPercentage(double percent);
// Gold from 100, grey from 97, red from 80, blue below.
QColor centerPercentageColor(double percent);

// Title, value and colours of a centre display mode (0..7) at these statistics.
CenterDisplayStyle centerDisplayTexts(int mode, const PreviewProgressStats& stats);

// The full key for a frame: texts by the frame's mode and statistics, the
// centre display font, the size, scale and ratio.
CenterDisplayStyle centerDisplayStyle(const PreviewFrameState& state, const QSize& renderSize, double devicePixelRatio);

struct CenterDisplayImage {
    QImage image; // premultiplied ARGB at the ratio; null when nothing shows
    QRectF rect; // where it lands, item pixels
};

// The readout painted into an image covering only its bounds (plus 2 device pixels).
CenterDisplayImage renderCenterDisplayImage(
    const PreviewFrameState& state, const QSize& renderSize, double devicePixelRatio);

// The skin's outline image stretched over the play square; null without an
// outline, a window, a cache or a texture.
QSGNode* buildBackdropLayer(QSGNode* oldNode, const PreviewFrameState& state, const QSize& renderSize,
    QQuickWindow* window, PreviewSceneTextureCache* cache);

} // namespace vorlane::preview::scene
