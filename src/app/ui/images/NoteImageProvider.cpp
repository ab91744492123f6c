/*
 * Hands QML the note pictures of the preview's current skin. Each request compares the skin
 * directory with the one the icons were built from, rebuilds the cache when they differ, then
 * looks up the kind and scales the icon if a size was asked for. The source is held weakly, so
 * once it is destroyed the directory counts as empty.
 */
#include "app/ui/images/NoteImageProvider.h"

#include "app/ui/workbench/PreviewModel.h"
#include "common/VisiblePixels.h"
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
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect box = visiblePixelBox(premultiplied);
    if (box.isEmpty())
        return {};
    return premultiplied.copy(box);
}

void NoteImageProvider::rebuild(const QString& skinDirectory)
{
    m_cachedSkinDirectory = skinDirectory;
    const QHash<QString, QPixmap> pixmaps = timeline::loadNoteSkinPixmaps(skinDirectory);
    // A picture the skin lacks is stored as a null image. That overwrites the previous skin's
    // icon, and it leaves m_icons filled, so requestImage does not rebuild on each call.
    for (const QString& key : { u"tap"_s, u"hold"_s, u"slide"_s, u"touch"_s, u"tap_break"_s })
        m_icons.insert(key, trimmedToOpaquePixels(pixmaps.value(key).toImage()));
}

QImage NoteImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // Only the part before the question mark picks the icon: "tap?skin=3" gives "tap".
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
        // The result fits inside the requested size and may be smaller: a 100 × 50 icon asked for
        // at 40 × 40 comes out 40 × 20.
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
