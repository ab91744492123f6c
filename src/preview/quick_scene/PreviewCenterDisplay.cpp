#include "preview/quick_scene/PreviewCenterDisplay.h"

#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/quick_scene/PreviewSceneTextureCache.h"
#include "preview/runtime/frame/PreviewFrameState.h"
#include "preview/runtime/hud/HudFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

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
    const double grow = 0.6 * text.strokeWidth;
    return text.outline.boundingRect().united(text.shadow.boundingRect()).adjusted(-grow, -grow, grow, grow);
}

std::optional<ReadoutLayout> layoutCenterDisplay(const PreviewFrameState& state, const QSize& renderSize)
{
    if (state.centerDisplayMode == 0 || renderSize.isEmpty())
        return std::nullopt;
    const CenterDisplayStyle texts = centerDisplayTexts(state.centerDisplayMode, state.progressStats);
    if (texts.title.isEmpty() || texts.value.isEmpty())
        return std::nullopt;

    const double g = std::min(renderSize.width(), renderSize.height()) / 1080.0;
    const QRectF canvas(0.0, 0.0, renderSize.width() / g, renderSize.height() / g);
    const QRectF square = layoutSquareRect(canvas, state.layoutSquareScale);
    const double side = std::max(std::min(square.width(), square.height()), 1.0);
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
    layout.title = layoutText(texts.title, titleFont, o, std::max(0.05 * o, 1.5), texts.titleColor, c.x(),
        c.y() + 0.0847530864197531 * side);
    const QRectF units = grownBounds(layout.title).united(grownBounds(layout.value));
    layout.bounds = QRectF(units.x() * g, units.y() * g, units.width() * g, units.height() * g);
    return layout;
}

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

} // namespace

QString formatCenterPercentage(double percent)
{
    const double truncated = std::floor(percent * 10000.0 + 1e-6) / 10000.0;
    return QStringLiteral("%1%").arg(truncated, 0, 'f', 4);
}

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
    const QRect device = scaled.adjusted(-2, -2, 2, 2).toAlignedRect().intersected(
        QRect(0, 0, int(std::lround(renderSize.width() * r)), int(std::lround(renderSize.height() * r))));
    if (device.isEmpty())
        return {};
    QImage image(device.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(r);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.translate(-QPointF(device.topLeft()) / r);
        painter.scale(layout->unitScale, layout->unitScale);
        paintText(painter, layout->title);
        paintText(painter, layout->value);
    }
    const QRectF rect(device.x() / r, device.y() / r, device.width() / r, device.height() / r);
    return { image, rect };
}

QSGNode* buildBackdropLayer(QSGNode* oldNode, const PreviewFrameState& state, const QSize& renderSize,
    QQuickWindow* window, PreviewSceneTextureCache* cache)
{
    if (state.outlineImage.isNull() || !window || !cache)
        return nullptr;
    QSGTexture* texture = cache->textureForImage(state.outlineImage, true);
    if (!texture)
        return nullptr;
    texture->setFiltering(QSGTexture::Linear);
    auto* node = dynamic_cast<QSGSimpleTextureNode*>(oldNode);
    if (!node) {
        node = new QSGSimpleTextureNode;
        node->setOwnsTexture(false);
    }
    node->setTexture(texture);
    node->setRect(layoutSquareRect(frameRectForSize(renderSize), state.layoutSquareScale));
    node->setFiltering(QSGTexture::Linear);
    return node;
}

} // namespace vorlane::preview::scene
