/*
 * Turns an id made of a corner fraction and an encoded file path into a square cover thumbnail
 * with rounded corners. A request decodes the id, reads the centre of the picture at the target
 * size, and paints it as a texture into a transparent image. An id or file that cannot be read
 * gives a null image.
 */
#include "app/ui/library/ChartLibraryCoverProvider.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

QRect centredSquare(const QSize& size)
{
    // A 300 × 200 picture gives side 200 at x = 50, y = 0.
    const int side = std::min(size.width(), size.height());
    return { (size.width() - side) / 2, (size.height() - side) / 2, side, side };
}

} // namespace

ChartLibraryCoverProvider::ChartLibraryCoverProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage ChartLibraryCoverProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // The first slash ends the fraction; the URL-safe Base64 after it contains none.
    const qsizetype slash = id.indexOf(u'/');
    if (slash < 0)
        return {};
    bool ok = false;
    const double fraction = id.left(slash).toDouble(&ok);
    const QString path = QString::fromUtf8(QByteArray::fromBase64(
        id.mid(slash + 1).toLatin1(), QByteArray::Base64UrlEncoding));
    if (!ok || fraction < 0.0 || fraction > 0.5 || path.isEmpty())
        return {};

    const QSize target = requestedSize.width() > 0 && requestedSize.height() > 0
        ? requestedSize
        : QSize(defaultSide, defaultSide);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize full = reader.size();
    // Cropping and scaling inside the reader avoids keeping a full-size image. This needs the size
    // up front; when the format does not report it, the whole picture is read and the step after
    // reading crops and scales it.
    if (full.isValid()) {
        reader.setClipRect(centredSquare(full));
        reader.setScaledSize(target);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.size() != target)
        image = image.copy(centredSquare(image.size()))
                    .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QImage output(target, QImage::Format_ARGB32_Premultiplied);
    output.fill(Qt::transparent);
    {
        // The inner scope ends the painter before output is returned.
        QPainter painter(&output);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(image));
        painter.setBrushOrigin(0, 0);
        // At width 96 a fraction of 0.25 gives a radius of 24; 0.5 turns a square into a circle.
        const qreal radius = target.width() * fraction;
        painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(target)), radius, radius, Qt::AbsoluteSize);
    }
    if (size)
        *size = output.size();
    return output;
}

void registerChartLibraryCoverProvider(QQmlEngine& engine)
{
    engine.addImageProvider(u"chartlibrarycover"_s, new ChartLibraryCoverProvider());
}

} // namespace vorlane::ui
