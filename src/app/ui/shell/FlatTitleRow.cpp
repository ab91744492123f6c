/*
 * Draws a title as flat rectangles in two stages: the text is first rasterised into a coverage
 * image for each colour channel, then the row is split into quads whose colours are blended from
 * that image. Setters and change handlers only record state and ask for an update; the paint step
 * rebuilds the coverage when the dirty flag is set or the scale differs from the last one used.
 * Fill and text colours enter after the coverage, so a colour change reuses it. The quads end up
 * as vertex-coloured geometry or, on the software renderer, as one image.
 */
#include "app/ui/shell/FlatTitleRow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorlane::ui {

namespace {

// 1000 vertices a node, under the renderer's limit for merging nodes.
constexpr std::size_t kQuadsPerNode = 250;

struct Quad {
    QRectF rect; // item units
    // The vertex colour material takes premultiplied colours; the software path in
    // updatePaintNode() divides the alpha out again.
    QColor premultiplied;
};

// `text` over `fill` with a coverage per colour channel, premultiplied.
QColor blendedPremultiplied(const QColor& fill, const QColor& text, QRgb coverage)
{
    const qreal fa = fill.alphaF();
    // Source-over for one channel. Opaque white text on opaque black at coverage 128 has ta = 128
    // / 255, about 0.502, so the channel comes out at 0.502. At coverage 0 the text drops out and
    // the premultiplied fill remains.
    const auto over = [&](qreal textChannel, qreal fillChannel, int channelCoverage) {
        const qreal ta = text.alphaF() * channelCoverage / 255.0;
        return float(textChannel * ta + fillChannel * fa * (1 - ta));
    };
    // One alpha has to serve three coverages, so it follows green, the channel rasterised without
    // a shift. Over an opaque fill the choice has no effect: ta + 1 * (1 - ta) is 1.
    const qreal ta = text.alphaF() * qGreen(coverage) / 255.0;
    return QColor::fromRgbF(over(text.redF(), fill.redF(), qRed(coverage)),
        over(text.greenF(), fill.greenF(), qGreen(coverage)), over(text.blueF(), fill.blueF(), qBlue(coverage)),
        float(ta + fa * (1 - ta)));
}

void setCorner(QSGGeometry::ColoredPoint2D& vertex, qreal x, qreal y, const QColor& colour)
{
    vertex.set(float(x), float(y), uchar(colour.red()), uchar(colour.green()), uchar(colour.blue()),
        uchar(colour.alpha()));
}

} // namespace

FlatTitleRow::FlatTitleRow(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode().
    setFlag(ItemHasContents);
}

void FlatTitleRow::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    invalidateText();
    emit textChanged();
}

void FlatTitleRow::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    // The cached coverage holds no colour, so a repaint is enough; the same goes for the text
    // colour.
    update();
    emit colorChanged();
}

void FlatTitleRow::setTextColor(const QColor& color)
{
    if (m_textColor == color)
        return;
    m_textColor = color;
    update();
    emit textColorChanged();
}

void FlatTitleRow::setFont(const QFont& font)
{
    if (m_font == font)
        return;
    m_font = font;
    invalidateText();
    emit fontChanged();
}

void FlatTitleRow::invalidateText()
{
    // Consumed by updatePaintNode(), so several changes before one frame cost a single
    // rasterisation.
    m_textDirty = true;
    update();
}

void FlatTitleRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move keeps the text where it is inside the row; only a new size changes its centring and
    // clipping.
    if (newGeometry.size() != oldGeometry.size())
        invalidateText();
}

void FlatTitleRow::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // Another window or pixel ratio can change the scale the text must be rasterised for.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        invalidateText();
}

FlatTitleRow::Coverage FlatTitleRow::rasterise(const QString& text, const QFont& font, const QSizeF& size, qreal scale)
{
    Coverage coverage;
    // A null image means there is nothing to draw, and updatePaintNode() then paints the fill
    // alone.
    if (text.isEmpty() || size.isEmpty() || scale <= 0)
        return coverage;
    // Placed as a Text item centred in the row: its size is the line's, its
    // position rounded to whole units, the baseline one ascent below its top;
    // unhinted, as distance-field text is.
    QFont unhinted = font;
    unhinted.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(unhinted);
    const qreal width = std::ceil(metrics.horizontalAdvance(text));
    const qreal height = std::ceil(metrics.ascent() + metrics.descent());
    // In item units until multiplied by the scale. A line of 81 by 17 in a row of 200 by 30 starts
    // at (60, 7), from 59.5 and 6.5. At scale 1.5 that is (90, 10.5) in device pixels; aligning
    // outwards and adding the margin gives an origin of (88, 9) and 126 by 28 pixels.
    const QPointF topLeft(std::round((size.width() - width) / 2), std::round((size.height() - height) / 2));
    const QPointF baseline = (topLeft + QPointF(0, metrics.ascent())) * scale;
    // A margin around the line for glyphs that reach past their advance.
    const QRect pixels = QRectF(topLeft * scale, QSizeF(width, height) * scale)
                             .toAlignedRect()
                             .adjusted(-2, -1, 2, 1)
                             .intersected(QRect(QPoint(0, 0), (size * scale).toSize()));
    // The clip to the row can leave nothing, as when the row's height rounds to zero pixels.
    if (pixels.isEmpty())
        return coverage;
    // One pass per colour channel, as a text material with subpixel
    // antialiasing samples each channel a third of a pixel apart.
    QImage channels(pixels.size(), QImage::Format_RGB32);
    // Black is zero coverage, the base for the OR below, where each pass fills in its own channel
    // only.
    channels.fill(Qt::black);
    const QRgb masks[] = { qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255) };
    for (int channel = 0; channel < 3; ++channel) {
        QImage canvas(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            // The inner block ends the painter before the canvas is read.
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setPen(Qt::white);
            // Red moves a third of a pixel right, green stays and blue moves a third left. The
            // translation comes before the scaling, so the shift is in device pixels at every
            // scale.
            painter.translate((1 - channel) / 3.0, 0);
            painter.scale(scale, scale);
            painter.setFont(unhinted);
            // Relative to the canvas corner, and back in item units because the painter applies
            // the scale itself.
            painter.drawText((baseline - pixels.topLeft()) / scale, text);
        }
        for (int y = 0; y < canvas.height(); ++y) {
            const QRgb* from = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
            QRgb* to = reinterpret_cast<QRgb*>(channels.scanLine(y));
            for (int x = 0; x < canvas.width(); ++x) {
                // White on a transparent canvas leaves the coverage in the alpha alone.
                const int alpha = qAlpha(from[x]);
                to[x] |= qRgb(alpha, alpha, alpha) & masks[channel];
            }
        }
    }
    coverage.channels = channels;
    coverage.origin = pixels.topLeft();
    return coverage;
}

QSGNode* FlatTitleRow::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    const QRectF bounds(QPointF(0, 0), size());
    if (bounds.isEmpty()) {
        // The old node is this function's to delete; null leaves the item without one.
        delete old;
        return nullptr;
    }
    // Device pixels per unit: the window's ratio times the scale of the items
    // above (read while the interface thread waits for the sync).
    QQuickWindow* host = window();
    // A ratio of 2 under an item scaled by 1.5 gives 3.
    const qreal scale = (host ? host->effectiveDevicePixelRatio() : 1.0) * mapRectToScene(QRectF(0, 0, 1, 1)).width();
    // The comparison catches a scale change that set no flag. Writing these members from the
    // render side relies on the interface thread waiting.
    if (m_textDirty || scale != m_scale) {
        m_textDirty = false;
        m_scale = scale;
        m_coverage = rasterise(m_text, m_font, size(), scale);
    }

    std::vector<Quad> quads;
    const QColor fill = blendedPremultiplied(m_color, m_textColor, 0);
    const QImage& channels = m_coverage.channels;
    // Past this test the scale is a valid divisor.
    if (channels.isNull() || m_scale <= 0) {
        quads.push_back({ bounds, fill });
    } else {
        // The fill around the text's pixels, then the pixels by runs; no quad
        // overlaps another, as the opaque pass draws one node at one depth.
        const QRectF inner(QPointF(m_coverage.origin) / m_scale, QSizeF(channels.size()) / m_scale);
        // The top and bottom strips take the full width and the side strips only the height
        // between them, so the corners are covered once. With the text's pixels at (88, 9), 126 by
        // 28, scale 1.5 and a row of 200 by 30, the top strip is 200 by 6 and the left one about
        // 58.7 wide.
        quads.push_back({ QRectF(0, 0, bounds.width(), inner.top()), fill });
        quads.push_back({ QRectF(0, inner.bottom(), bounds.width(), bounds.height() - inner.bottom()), fill });
        quads.push_back({ QRectF(0, inner.top(), inner.left(), inner.height()), fill });
        quads.push_back({ QRectF(inner.right(), inner.top(), bounds.width() - inner.right(), inner.height()), fill });
        for (int y = 0; y < channels.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(channels.constScanLine(y));
            int x = 0;
            while (x < channels.width()) {
                // The mask drops the constant alpha byte of Format_RGB32, so 0 means no text in
                // any channel.
                const QRgb value = line[x] & RGB_MASK;
                int end = x + 1;
                // A run stops at a new value or at the line's end: coverages 0 0 0 90 255 255
                // become three quads, 3, 1 and 2 pixels wide.
                while (end < channels.width() && (line[end] & RGB_MASK) == value)
                    ++end;
                const QRectF run(QPointF(m_coverage.origin.x() + x, m_coverage.origin.y() + y) / m_scale,
                    QSizeF(end - x, 1) / m_scale);
                quads.push_back({ run, value ? blendedPremultiplied(m_color, m_textColor, value) : fill });
                x = end;
            }
        }
        // A strip is empty where the text's pixels reach the row's edge. isEmpty() also catches
        // negative sizes, which arise when rounding the row to whole pixels puts the text area a
        // fraction past that edge.
        quads.erase(std::remove_if(quads.begin(), quads.end(), [](const Quad& quad) { return quad.rect.isEmpty(); }),
            quads.end());
    }

    // The root is kept between frames while its children are rebuilt, as their number and kind can
    // change. Deleting a child also frees the geometry, material or texture it owns through the
    // flags set below.
    QSGNode* root = old ? old : new QSGNode;
    while (QSGNode* child = root->firstChild()) {
        root->removeChildNode(child);
        delete child;
    }

    // The software scene graph draws no custom geometry: there the quads are
    // painted into one image instead.
    if (host && host->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        // At least one pixel, since a painter cannot draw on a null image.
        QImage image((size() * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            // The quads already contain the blend over the fill, so they replace pixels instead of
            // blending again.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.scale(scale, scale);
            for (const Quad& quad : quads) {
                // A premultiplied 0.25 at alpha 0.5 is a straight 0.5. Alpha 0 has its own branch
                // to avoid dividing by zero.
                const QColor& c = quad.premultiplied;
                // The painter takes straight colours.
                const QColor straight = c.alpha() ? QColor::fromRgbF(float(c.redF() / c.alphaF()),
                                                        float(c.greenF() / c.alphaF()), float(c.blueF() / c.alphaF()),
                                                        float(c.alphaF()))
                                                  : QColor(Qt::transparent);
                painter.fillRect(quad.rect, straight);
            }
        }
        QSGImageNode* node = host->createImageNode();
        node->setTexture(host->createTextureFromImage(image));
        // Nothing else holds this texture, so without the flag each rebuild would leak one.
        node->setOwnsTexture(true);
        node->setRect(bounds);
        // The image has one pixel for each device pixel, and interpolation could only blur it.
        node->setFiltering(QSGTexture::Nearest);
        root->appendChildNode(node);
        return root;
    }

    // Decided once for the whole row: a single translucent quad turns blending on for all its
    // nodes, so they stay in the same pass.
    bool opaque = true;
    for (const Quad& quad : quads)
        opaque = opaque && quad.premultiplied.alpha() == 255;

    // Nodes small enough for the renderer to merge with the rectangles around
    // them into one batch (a node of its own would draw with a second variant of
    // the shader).
    for (std::size_t first = 0; first < quads.size(); first += kQuadsPerNode) {
        // The last node takes the remainder: 600 quads make nodes of 250, 250 and 100.
        const std::size_t count = std::min(kQuadsPerNode, quads.size() - first);
        auto* node = new QSGGeometryNode;
        auto* material = new QSGVertexColorMaterial;
        material->setFlag(QSGMaterial::Blending, !opaque);
        node->setMaterial(material);
        node->setFlag(QSGNode::OwnsMaterial);
        // Four corners and six indices a quad; the 1000 vertices of a full node fit 16-bit
        // indices.
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), int(count * 4),
            int(count * 6), QSGGeometry::UnsignedShortType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        QSGGeometry::ColoredPoint2D* vertices = geometry->vertexDataAsColoredPoint2D();
        quint16* indices = geometry->indexDataAsUShort();
        for (std::size_t i = 0; i < count; ++i) {
            const Quad& quad = quads[first + i];
            QSGGeometry::ColoredPoint2D* corner = vertices + i * 4;
            setCorner(corner[0], quad.rect.left(), quad.rect.top(), quad.premultiplied);
            setCorner(corner[1], quad.rect.right(), quad.rect.top(), quad.premultiplied);
            setCorner(corner[2], quad.rect.left(), quad.rect.bottom(), quad.premultiplied);
            setCorner(corner[3], quad.rect.right(), quad.rect.bottom(), quad.premultiplied);
            // Indices count from the node's own first vertex, hence i and not first + i. The quad
            // at i = 2 has base 8 and the triangles 8 9 10 and 9 11 10, which share the diagonal.
            const auto base = quint16(i * 4);
            quint16* index = indices + i * 6;
            index[0] = base;
            index[1] = quint16(base + 1);
            index[2] = quint16(base + 2);
            index[3] = quint16(base + 1);
            index[4] = quint16(base + 3);
            index[5] = quint16(base + 2);
        }
        node->setGeometry(geometry);
        // Together with OwnsMaterial, this lets the deletion at the next rebuild release
        // everything.
        node->setFlag(QSGNode::OwnsGeometry);
        root->appendChildNode(node);
    }
    return root;
}

} // namespace vorlane::ui
