/*
 * Draws the readout in the middle of the preview, a title and a value, into an image, and builds
 * the scene graph node for the outline behind it. For the readout, centerDisplayTexts picks texts
 * and colours by mode, layoutCenterDisplay places them as glyph paths, and
 * renderCenterDisplayImage paints those into an image cropped to the text. The outline takes a
 * separate path: buildBackdropLayer fetches a cached texture and hands it to an OutlineNode, which
 * rebuilds its geometry only when the image, the target rectangle or the texture's source
 * rectangle changes.
 */
#include "preview/quick_scene/PreviewCenterDisplay.h"

#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/quick_scene/PreviewSceneTextureCache.h"
#include "preview/quick_scene/PreviewStageMeshes.h"
#include "preview/runtime/frame/PreviewFrameState.h"
#include "preview/runtime/hud/HudFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <QSGTextureMaterial>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vorlane::preview::scene {

namespace {

const QColor kComboColor(186, 62, 118);
const QColor kAchievementColor(200, 159, 109);
const QColor kDxScoreColor(63, 176, 63);

struct ReadoutText {
    QPainterPath outline;
    QPainterPath shadow;
    double strokeWidth = 0.0;
    QColor fill;
};

// The two texts are in layout units, while bounds is already multiplied by unitScale; mixing them
// up goes unnoticed as long as the scale is 1.
struct ReadoutLayout {
    ReadoutText title;
    ReadoutText value;
    QRectF bounds; // item pixels
    double unitScale = 1.0; // layout units to pixels
};

ReadoutText layoutText(const QString& text, const QFont& font, int pixelSize, double strokeWidth, const QColor& fill,
    double centreX, double baselineOffsetY)
{
    const QFontMetricsF metrics(font);
    // Centres the line box, not the glyphs, on the given point. With y pointing down, ascent 50
    // and descent 14 put the baseline 18 below the centre, and the box reaches from -32 to +32.
    const QPointF baseline(centreX - metrics.horizontalAdvance(text) / 2.0,
        baselineOffsetY + (metrics.ascent() - metrics.descent()) / 2.0);
    ReadoutText out;
    out.outline.addText(baseline, font, text);
    out.shadow = out.outline.translated(0.035 * pixelSize, 0.051 * pixelSize);
    out.strokeWidth = strokeWidth;
    out.fill = fill;
    return out;
}

QRectF grownBounds(const ReadoutText& text)
{
    // The shadow's pen is 1.2 stroke widths wide and half of a pen lies outside its path, hence
    // 0.6. A wider pen in paintText needs a larger value here, or the image crops it.
    const double grow = 0.6 * text.strokeWidth;
    return text.outline.boundingRect().united(text.shadow.boundingRect()).adjusted(-grow, -grow, grow, grow);
}

std::optional<ReadoutLayout> layoutCenterDisplay(const PreviewFrameState& state, const QSize& renderSize)
{
    if (state.centerDisplayMode == 0 || renderSize.isEmpty())
        return std::nullopt;
    const CenterDisplayStyle texts = centerDisplayTexts(state.centerDisplayMode, state.progressStats);
    // A combo of 0 has an empty value and ends here, so the title is not shown alone.
    if (texts.title.isEmpty() || texts.value.isEmpty())
        return std::nullopt;

    // The shorter side is always 1080 layout units: a 3840x2160 target gives g = 2 and a canvas of
    // 1920x1080.
    const double g = std::min(renderSize.width(), renderSize.height()) / 1080.0;
    const QRectF canvas(0.0, 0.0, renderSize.width() / g, renderSize.height() / g);
    const QRectF square = layoutSquareRect(canvas, state.layoutSquareScale);
    const double side = std::max(std::min(square.width(), square.height()), 1.0);
    // For a square of side 1080 the title is 44 units high and the value 65. The lower limit of 1
    // is needed because QFont::setPixelSize rejects 0.
    const int o = std::max(int(std::lround(0.040740740740740744 * side)), 1);
    const int v = std::max(int(std::lround(0.06018518518518518 * side)), 1);
    const QStringList& paths = state.hudFontPaths;
    QFont titleFont = vorlane::preview::hudFontForArea(paths, 2, o, 900);
    titleFont.setPixelSize(o);
    QFont valueFont = vorlane::preview::hudFontForArea(paths, 2, v, 900);
    valueFont.setPixelSize(v);

    const QPointF c = square.center();
    ReadoutLayout layout;
    layout.unitScale = g;
    layout.value = layoutText(texts.value, valueFont, v, std::max(0.05 * v, 2.0), texts.valueColor, c.x(), c.y());
    // The value sits on the centre of the square and the title below it, about 91.5 units lower
    // for a side of 1080.
    layout.title = layoutText(texts.title, titleFont, o, std::max(0.05 * o, 1.5), texts.titleColor, c.x(),
        c.y() + 0.0847530864197531 * side);
    const QRectF units = grownBounds(layout.title).united(grownBounds(layout.value));
    layout.bounds = QRectF(units.x() * g, units.y() * g, units.width() * g, units.height() * g);
    return layout;
}

// The order matters: shadow first, then the grey stroke, then the fill, which covers the inner
// half of the stroke and leaves only its outer half visible.
void paintText(QPainter& painter, const ReadoutText& text)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor shadow(0, 0, 0, 160);
    painter.setPen(QPen(shadow, 1.2 * text.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(shadow);
    painter.drawPath(text.shadow);
    painter.setPen(QPen(QColor(185, 185, 185, 255), text.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(text.outline);
    painter.setPen(Qt::NoPen);
    painter.setBrush(text.fill);
    painter.drawPath(text.outline);
    painter.restore();
}

// Cells per side of the grid that keeps the outline to its visible texels.
constexpr int kOutlineCells = 64;

// The outline image over the play square, drawn only on the grid cells that
// hold a visible texel: the transparent inside of a ring costs nothing. Texture
// coordinates follow the square as one quad would, with the same materials as
// a simple texture node, so every drawn pixel samples what that quad would.
class OutlineNode final : public QSGGeometryNode {
public:
    OutlineNode()
        : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0, 0)
    {
        // Geometry and materials are members, so the node is given plain pointers and no ownership
        // flags; with those flags it would delete them a second time.
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(&m_geometry);
        setMaterial(&m_material);
        setOpaqueMaterial(&m_opaqueMaterial);
    }

    void update(QSGTexture* texture, const QImage& image, const QRectF& rect)
    {
        if (texture != m_material.texture()) {
            m_material.setTexture(texture);
            m_opaqueMaterial.setTexture(texture);
            markDirty(DirtyMaterial);
        }
        // The renderer prefers the opaque material at full opacity and uses the other one when the
        // node is faded, so both must have the same texture and filtering.
        for (QSGOpaqueTextureMaterial* material : { static_cast<QSGOpaqueTextureMaterial*>(&m_material), &m_opaqueMaterial }) {
            if (material->filtering() != QSGTexture::Linear) {
                material->setFiltering(QSGTexture::Linear);
                markDirty(DirtyMaterial);
            }
        }
        // A texture inside an atlas covers just a part of it, so texture coordinates are mapped
        // into this rectangle.
        const QRectF source = texture->normalizedTextureSubRect();
        // Scanning the image for visible texels is the costly step, so it is repeated only for a
        // new image; a resize reuses the runs.
        if (image.cacheKey() != m_imageKey) {
            m_imageKey = image.cacheKey();
            // No more cells than texels on the shorter side: an image 40 pixels wide gets a 40x40
            // grid.
            m_cells = qMin(kOutlineCells, qMin(image.width(), image.height()));
            // Three texels around each visible one: bilinear taps reach one
            // texel past a cell, the cell edges round by one more.
            m_runs = visibleCellRuns(image, m_cells, m_cells, 3);
            // Clearing the rectangle defeats the early return below, which would otherwise keep
            // the geometry of the previous image.
            m_rect = QRectF();
        }
        if (rect == m_rect && source == m_source)
            return;
        m_rect = rect;
        m_source = source;
        // Four vertices and six indices per run. Even one run for each of the 64x64 cells makes
        // 16384 vertices, within the range of 16-bit indices.
        m_geometry.allocate(int(m_runs.size()) * 4, int(m_runs.size()) * 6);
        QSGGeometry::TexturedPoint2D* v = m_geometry.vertexDataAsTexturedPoint2D();
        quint16* index = m_geometry.indexDataAsUShort();
        // Maps a grid corner to item and texture coordinates by the same fraction: column 16 of 64
        // is a quarter of the way across both rectangles.
        const auto at = [&](double gx, double gy, QSGGeometry::TexturedPoint2D& vertex) {
            const double fx = gx / m_cells;
            const double fy = gy / m_cells;
            vertex.set(float(rect.x() + rect.width() * fx), float(rect.y() + rect.height() * fy),
                float(source.x() + source.width() * fx), float(source.y() + source.height() * fy));
        };
        for (qsizetype i = 0; i < m_runs.size(); ++i) {
            const QRect& run = m_runs[i];
            const int base = int(i) * 4;
            at(run.left(), run.top(), v[base]);
            // left() + width() is the far edge; QRect::right() is one less and would leave out the
            // last cell.
            at(run.left() + run.width(), run.top(), v[base + 1]);
            at(run.left(), run.top() + 1, v[base + 2]);
            at(run.left() + run.width(), run.top() + 1, v[base + 3]);
            const quint16 quad[] = { quint16(base), quint16(base + 1), quint16(base + 2), quint16(base + 1),
                quint16(base + 3), quint16(base + 2) };
            std::copy(std::begin(quad), std::end(quad), index + i * 6);
        }
        m_geometry.markVertexDataDirty();
        m_geometry.markIndexDataDirty();
        markDirty(DirtyGeometry);
    }

private:
    QSGGeometry m_geometry;
    QSGTextureMaterial m_material;
    QSGOpaqueTextureMaterial m_opaqueMaterial;
    qint64 m_imageKey = 0;
    int m_cells = 1;
    QList<QRect> m_runs;
    QRectF m_rect;
    QRectF m_source;
};

} // namespace

QString formatCenterPercentage(double percent)
{
    // Cuts off instead of rounding, so 99.99999 reads 99.9999% and not 100.0000%. The small addend
    // keeps a product that floating point left just under a whole number from losing its last
    // digit.
    const double truncated = std::floor(percent * 10000.0 + 1e-6) / 10000.0;
    return QStringLiteral("%1%").arg(truncated, 0, 'f', 4);
}

// Thresholds apply to the untruncated percentage, from the highest down; the first one reached
// decides.
QColor centerPercentageColor(double percent)
{
    if (percent >= 100.0)
        return kAchievementColor;
    if (percent >= 97.0)
        return QColor(159, 159, 159);
    if (percent >= 80.0)
        return QColor(127, 48, 32);
    return QColor(63, 127, 176);
}

// Unknown modes, 0 included, leave both texts empty, which layoutCenterDisplay takes as nothing to
// draw.
CenterDisplayStyle centerDisplayTexts(int mode, const PreviewProgressStats& stats)
{
    CenterDisplayStyle style;
    style.titleColor = kComboColor;
    style.valueColor = kComboColor;
    const auto achievement = [&](const char* title, double percent) {
        style.title = QString::fromLatin1(title);
        style.value = formatCenterPercentage(percent);
        style.titleColor = kAchievementColor;
        style.valueColor = centerPercentageColor(percent);
    };
    switch (mode) {
    case 1:
        style.title = QStringLiteral("COMBO");
        if (stats.combo != 0)
            style.value = QString::number(stats.combo);
        break;
    case 2:
        achievement("ACHIEVEMENT", stats.deluxeRate);
        break;
    case 3:
        // Adds the judged share to 100: 3 of 4 gives 100.75. A total of 0 gives 100 and avoids the
        // division.
        achievement("ACHIEVEMENT",
            stats.breakTotal > 0 ? 100.0 + double(stats.breaksJudged) / double(stats.breakTotal) : 100.0);
        break;
    case 4:
        achievement("ACHIEVEMENT", 101.0);
        break;
    case 5:
    case 6:
        style.title = QStringLiteral("DX SCORE");
        style.value = QString::number(mode == 5 ? stats.dxScore : stats.dxScoreMax);
        style.titleColor = kDxScoreColor;
        style.valueColor = kDxScoreColor;
        break;
    case 7:
        achievement("ACHIEVEMENT FiNALE", stats.finaleRate);
        break;
    default:
        break;
    }
    return style;
}

CenterDisplayStyle centerDisplayStyle(const PreviewFrameState& state, const QSize& renderSize, double devicePixelRatio)
{
    CenterDisplayStyle style = centerDisplayTexts(state.centerDisplayMode, state.progressStats);
    // Entry 2 is the same font area that layoutCenterDisplay asks for; a shorter list gives an
    // empty path.
    style.fontPath = state.hudFontPaths.size() > 2 ? state.hudFontPaths[2] : QString();
    style.renderSize = renderSize;
    style.layoutSquareScale = state.layoutSquareScale;
    style.devicePixelRatio = devicePixelRatio;
    return style;
}

CenterDisplayImage renderCenterDisplayImage(
    const PreviewFrameState& state, const QSize& renderSize, double devicePixelRatio)
{
    const std::optional<ReadoutLayout> layout = layoutCenterDisplay(state, renderSize);
    if (!layout)
        return {};
    const double r = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
    const QRectF scaled(layout->bounds.x() * r, layout->bounds.y() * r, layout->bounds.width() * r,
        layout->bounds.height() * r);
    // Two spare device pixels per side leave room for antialiased edges. The result is rounded
    // outwards to whole pixels and clipped to the render area, and text entirely outside it yields
    // no image.
    const QRect device = scaled.adjusted(-2, -2, 2, 2).toAlignedRect().intersected(
        QRect(0, 0, int(std::lround(renderSize.width() * r)), int(std::lround(renderSize.height() * r))));
    if (device.isEmpty())
        return {};
    QImage image(device.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(r);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // With the device pixel ratio set, the painter works in item pixels. Points are first
        // scaled from layout units and then shifted, so the offset must be in item pixels too.
        painter.translate(-QPointF(device.topLeft()) / r);
        painter.scale(layout->unitScale, layout->unitScale);
        paintText(painter, layout->title);
        paintText(painter, layout->value);
    }
    // Computed back from the whole-pixel rectangle, not from the layout bounds, so that one image
    // pixel covers exactly one device pixel.
    const QRectF rect(device.x() / r, device.y() / r, device.width() / r, device.height() / r);
    return { image, rect };
}

// Reuses the old node when it is an OutlineNode and creates one otherwise. The old node is not
// deleted here, even when the result is null or a new node.
QSGNode* buildBackdropLayer(QSGNode* oldNode, const PreviewFrameState& state, const QSize& renderSize,
    QQuickWindow* window, PreviewSceneTextureCache* cache)
{
    if (state.outlineImage.isNull() || !window || !cache)
        return nullptr;
    QSGTexture* texture = cache->textureForImage(state.outlineImage, true);
    if (!texture)
        return nullptr;
    texture->setFiltering(QSGTexture::Linear);
    auto* node = dynamic_cast<OutlineNode*>(oldNode);
    if (!node)
        node = new OutlineNode;
    node->update(texture, state.outlineImage, layoutSquareRect(frameRectForSize(renderSize), state.layoutSquareScale));
    return node;
}

} // namespace vorlane::preview::scene
