#include "app/ui/images/NoteImageProvider.h"

#include "app/ui/workbench/PreviewModel.h"
#include "timeline/NoteSkinPixmaps.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

NoteImageProvider::NoteImageProvider(PreviewModel* source)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_source(source)
{
}

QImage trimmedToOpaquePixels(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int left = argb.width();
    int right = -1;
    int top = argb.height();
    int bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    return argb.copy(left, top, right - left + 1, bottom - top + 1);
}

void NoteImageProvider::rebuild(const QString& skinDirectory)
{
    m_cachedSkinDirectory = skinDirectory;
    const QHash<QString, QPixmap> pixmaps = timeline::loadNoteSkinPixmaps(skinDirectory);
    for (const QString& key : { u"tap"_s, u"hold"_s, u"slide"_s, u"touch"_s, u"tap_break"_s })
        m_icons.insert(key, trimmedToOpaquePixels(pixmaps.value(key).toImage()));
}

QImage NoteImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QString kind = id.section(u'?', 0, 0);
    const QString skinDirectory = m_source ? m_source->skinDirectory() : QString();
    if (skinDirectory != m_cachedSkinDirectory || m_icons.isEmpty())
        rebuild(skinDirectory);

    const QString key = kind == u"break"_s ? u"tap_break"_s : kind;
    const QImage icon = m_icons.value(key);
    QImage result;
    if (icon.isNull()) {
        result = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        result.fill(Qt::transparent);
    } else if (requestedSize.width() >= 0 && requestedSize.height() >= 0) {
        result = icon.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else {
        result = icon;
    }
    if (size)
        *size = result.size();
    return result;
}

void registerNoteImageProvider(QQmlEngine& engine, PreviewModel* source)
{
    engine.addImageProvider(u"noteicon"_s, new NoteImageProvider(source));
}

} // namespace vorlane::ui
