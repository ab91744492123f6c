/*
 * Decodes the embedded picture into an icon; if reading fails, callers get a null icon instead of
 * an error.
 */
#include "app/entry/ApplicationIcon.h"

#include <QImageReader>
#include <QPixmap>

namespace vorlane::app::entry {

QIcon applicationIcon()
{
    QImageReader reader(QStringLiteral(":/icons/app.png"), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace vorlane::app::entry
