/*
 * Creates and owns the textures the layers draw with, keyed by text. m_textures is the single
 * owner; the note index and the hold atlases borrow pointers from it, so clear empties them
 * together. Note and hold pictures come from a pixmap set that belongs to the skin directory and
 * may still be pending, and a change of window or skin clears the textures first. No texture can
 * be made before a window is set. Nothing here evicts by itself: isOverBudget only reports, and
 * clearing is up to the caller.
 */
#include "timeline/quick/TimelineQuickTextureCache.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QQuickWindow>
#include <QSGTexture>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::timeline {

namespace {

// Shared by noteLogicalSize and holdScale, so both work from the same base.
constexpr int kDefaultBaseSize = 14;

QSize devicePixels(const QSize& logical, double ratio)
{
    // Each side is at least 1 pixel: 14 x 0 at ratio 1.5 gives 21 x 1.
    return QSize(std::max(1, qRound(logical.width() * ratio)), std::max(1, qRound(logical.height() * ratio)));
}

} // namespace

size_t qHash(const NoteTextureKey& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.name, key.size.width(), key.size.height(), key.rotationTenths, key.dprPercent,
        key.variant);
}

size_t qHash(const HoldScaleKey& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.name, key.scale);
}

// The empty value holdAtlas returns on failure does not pass this test.
bool HoldAtlas::isComplete() const
{
    return headCap.texture && tailCap.texture && body.texture && headCap.logicalSize.isValid()
        && tailCap.logicalSize.isValid() && body.logicalSize.isValid();
}

// Lays the pieces out as head, tail, body with a border of 2 pixels around each, so that filtering
// at a piece's edge reads its own colours and not its neighbour's. For widths 10, 8 and 1 the
// atlas is 31 wide and the pieces start at x 2, 16 and 28. All three images must be non-null;
// rects receives the areas without the border, in image pixels.
QImage composeHoldAtlasImage(const QImage& head, const QImage& tail, const QImage& body, QRect rects[3])
{
    const QImage* pieces[3] = { &head, &tail, &body };
    const int width = head.width() + tail.width() + body.width() + 12;
    const int height = std::max({ head.height(), tail.height(), body.height() }) + 4;
    QImage atlas(width, height, QImage::Format_ARGB32_Premultiplied);
    atlas.fill(Qt::transparent);
    QPainter painter(&atlas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    int x = 2;
    for (int i = 0; i < 3; ++i) {
        const QImage& piece = *pieces[i];
        const QRect r(x, 2, piece.width(), piece.height());
        painter.drawImage(r.topLeft(), piece);
        // Edge columns repeated twice on each side, then the top and bottom rows of that span.
        const QImage first = piece.copy(0, 0, 1, piece.height());
        const QImage last = piece.copy(piece.width() - 1, 0, 1, piece.height());
        painter.drawImage(QPoint(x - 1, 2), first);
        painter.drawImage(QPoint(x - 2, 2), first);
        painter.drawImage(QPoint(r.right() + 1, 2), last);
        painter.drawImage(QPoint(r.right() + 2, 2), last);
        // The rows are read back from the atlas once the side columns are in it, so the repeated
        // rows fill the corners of the border too.
        painter.end();
        const QImage top = atlas.copy(x - 2, r.top(), piece.width() + 4, 1);
        const QImage bottom = atlas.copy(x - 2, r.bottom(), piece.width() + 4, 1);
        painter.begin(&atlas);
        // begin resets the painter's state, so the mode has to be set again.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(x - 2, 0), top);
        painter.drawImage(QPoint(x - 2, 1), top);
        painter.drawImage(QPoint(x - 2, r.bottom() + 1), bottom);
        painter.drawImage(QPoint(x - 2, r.bottom() + 2), bottom);
        rects[i] = r;
        x += piece.width() + 4;
    }
    painter.end();
    return atlas;
}

TimelineQuickTextureCache::~TimelineQuickTextureCache()
{
    clear();
}

// Makes spellings of one path compare equal: "skins//a/" and "skins/a" both give "skins/a".
QString TimelineQuickTextureCache::normalizedSkinDirectory(const QString& directory)
{
    const QString trimmed = directory.trimmed();
    return trimmed.isEmpty() ? QString() : QDir::cleanPath(trimmed);
}

double TimelineQuickTextureCache::devicePixelRatio(const QQuickWindow* window)
{
    const double r = window ? window->effectiveDevicePixelRatio() : 1.0;
    return r > 1.0 ? r : 1.0;
}

int TimelineQuickTextureCache::dprPercent(double ratio)
{
    return qRound(std::max(1.0, ratio) * 100.0);
}

void TimelineQuickTextureCache::setWindow(QQuickWindow* window)
{
    if (window == m_window)
        return;
    // The textures were made by the old window, so they go before the pointer changes. Pixmaps
    // already taken do not depend on the window and are kept.
    clear();
    m_window = window;
    if (m_pixmapState == PixmapState::NotAsked)
        takePixmaps(noteSkinImages(m_skinDirectory));
}

// A null result leaves an empty set and the state Pending, so that needsReset and the setters can
// pick the skin up later. Callers clear first, as the textures were drawn from the previous set.
void TimelineQuickTextureCache::takePixmaps(const SharedNoteSkinImages& decoded)
{
    m_pixmapState = decoded ? PixmapState::Taken : PixmapState::Pending;
    m_pixmaps = decoded ? NoteSkinPixmapSet(*decoded) : NoteSkinPixmapSet();
}

void TimelineQuickTextureCache::setSkinDirectory(const QString& directory)
{
    const QString normalized = normalizedSkinDirectory(directory);
    if (normalized == m_skinDirectory && m_pixmapState == PixmapState::Taken)
        return;
    clear();
    m_skinDirectory = normalized;
    takePixmaps(noteSkinImages(m_skinDirectory));
}

bool TimelineQuickTextureCache::setSkinDirectoryIfReady(const QString& directory)
{
    const QString normalized = normalizedSkinDirectory(directory);
    const bool same = normalized == m_skinDirectory;
    if (same && m_pixmapState == PixmapState::Taken)
        return true;
    const SharedNoteSkinImages decoded = readyNoteSkin(normalized);
    // While the same skin is still pending nothing is cleared, so other textures survive repeated
    // calls. A new directory is adopted even when it is not ready, and the result is then false.
    if (same && m_pixmapState == PixmapState::Pending && !decoded)
        return false;
    clear();
    m_skinDirectory = normalized;
    takePixmaps(decoded);
    return decoded != nullptr;
}

bool TimelineQuickTextureCache::needsReset(QQuickWindow* window, const QString& skinDirectory) const
{
    const QString normalized = normalizedSkinDirectory(skinDirectory);
    return window != m_window || normalized != m_skinDirectory
        || (m_pixmapState == PixmapState::Pending && readyNoteSkin(normalized) != nullptr);
}

bool TimelineQuickTextureCache::isOverBudget() const
{
    return m_textures.size() > kTextureLimit || m_totalBytes > kTextureByteLimit;
}

TimelineQuickTextureCache::CapacityStats TimelineQuickTextureCache::capacityStats() const
{
    return CapacityStats { qint64(m_textures.size()), m_totalBytes };
}

void TimelineQuickTextureCache::clear()
{
    // Pointers handed out earlier dangle after this, so nodes that draw with them must be rebuilt
    // or dropped. m_createdCount is left alone and keeps counting across clears.
    qDeleteAll(m_textures);
    m_textures.clear();
    m_noteTextureIndex.clear();
    m_holdScales.clear();
    m_textureBytes.clear();
    m_holdAtlases.clear();
    m_totalBytes = 0;
}

void TimelineQuickTextureCache::invalidateThemeDependent()
{
    // Keys are collected first because removing entries would upset the running iteration. Note
    // and hold textures stay, which is why the note index and the atlases need no change here.
    QStringList dropped;
    for (auto it = m_textures.cbegin(); it != m_textures.cend(); ++it)
        if (!it.key().startsWith(u"note|"_s) && !it.key().startsWith(u"hold_"_s))
            dropped.append(it.key());
    for (const QString& key : std::as_const(dropped)) {
        delete m_textures.take(key);
        m_totalBytes -= m_textureBytes.take(key);
    }
    m_totalBytes = std::max<qint64>(0, m_totalBytes);
}

QSGTexture* TimelineQuickTextureCache::textureForImage(const QString& key, const QImage& image)
{
    if (m_window == nullptr || image.isNull() || key.isEmpty())
        return nullptr;
    // An existing key wins and the image is ignored, so a key has to name everything that changes
    // the picture.
    if (QSGTexture* found = m_textures.value(key))
        return found;
    QSGTexture* texture = m_window->createTextureFromImage(image);
    if (texture == nullptr)
        return nullptr;
    ++m_createdCount;
    const qint64 bytes = std::max<qint64>(1, image.sizeInBytes());
    m_textures.insert(key, texture);
    m_textureBytes.insert(key, bytes);
    m_totalBytes += bytes;
    return texture;
}

QSize TimelineQuickTextureCache::noteLogicalSize(const QString& name, double scale) const
{
    return m_pixmaps.displaySize(name, kDefaultBaseSize, scale);
}

QSGTexture* TimelineQuickTextureCache::noteTexture(
    const QString& name, const QSize& logicalSize, quint8 variant, double rotationDegrees)
{
    if (!logicalSize.isValid())
        return nullptr;
    const double r = ratio();
    // This key finds a hit without building the text key below. QSize counts a side of 0 as valid,
    // so such sides are raised to 1.
    const NoteTextureKey key { name, QSize(std::max(1, logicalSize.width()), std::max(1, logicalSize.height())),
        rotationTenths(rotationDegrees), dprPercent(r), variant };
    if (QSGTexture* found = m_noteTextureIndex.value(key))
        return found;
    const QString text = u"note|%1|dpr=%2"_s.arg(
        NoteSkinPixmapSet::renderKey(name, key.size, variant, rotationDegrees), QString::number(key.dprPercent));
    if (QSGTexture* found = m_textures.value(text)) {
        m_noteTextureIndex.insert(key, found);
        return found;
    }
    QPixmap pixmap = m_pixmaps.render(name, devicePixels(key.size, r), variant, rotationDegrees);
    if (pixmap.isNull())
        return nullptr;
    pixmap.setDevicePixelRatio(r);
    QSGTexture* texture = textureForImage(text, pixmap.toImage());
    if (texture)
        m_noteTextureIndex.insert(key, texture);
    return texture;
}

double TimelineQuickTextureCache::holdScale(const QString& name, double scale)
{
    const HoldScaleKey key { name, scale };
    const auto found = m_holdScales.constFind(key);
    if (found != m_holdScales.cend())
        return *found;
    const double s = m_pixmaps.holdThicknessScale(name, kDefaultBaseSize, scale);
    m_holdScales.insert(key, s);
    return s;
}

HoldAtlas TimelineQuickTextureCache::holdAtlas(const QString& name, double holdScale)
{
    const double r = ratio();
    const QString atlasKey
        = u"%1|dpr=%2"_s.arg(NoteSkinPixmapSet::sizeKey(name, holdScale), QString::number(dprPercent(r)));
    const auto found = m_holdAtlases.constFind(atlasKey);
    if (found != m_holdAtlases.cend())
        return *found;
    const QSize logical = noteLogicalSize(name, holdScale);
    // Failures return without being stored, so the next call tries again.
    if (!logical.isValid())
        return {};
    const HoldPixmapSlices slices = m_pixmaps.holdSlices(name, devicePixels(logical, r));
    const QImage head = slices.headCap.toImage();
    const QImage tail = slices.tailCap.toImage();
    const QImage& body = slices.bodyColumn;
    if (head.isNull() || tail.isNull() || body.isNull())
        return {};
    QRect rects[3];
    const QImage image = composeHoldAtlasImage(head, tail, body, rects);
    QSGTexture* texture = textureForImage(u"hold_atlas|"_s + atlasKey, image);
    if (texture == nullptr)
        return {};
    const auto part = [&](const QRect& rect) {
        // Sizes go back to logical units, so 24 pixels at ratio 1.5 give 16, while the source
        // rectangle is converted to the texture's normalized coordinates.
        return HoldAtlasPart { texture, QSizeF(rect.width() / r, rect.height() / r),
            texture->convertToNormalizedSourceRect(QRectF(rect)) };
    };
    const HoldAtlas atlas { part(rects[0]), part(rects[1]), part(rects[2]) };
    m_holdAtlases.insert(atlasKey, atlas);
    return atlas;
}

// Each output is optional and skipped when null. Asking for rotated costs the most, as it splits
// the text of every note key.
void TimelineQuickTextureCache::collectStats(qint64* textures, qint64* holdAtlases, qint64* created, qint64* rotated) const
{
    if (textures)
        *textures = m_textures.size();
    if (holdAtlases)
        *holdAtlases = m_holdAtlases.size();
    if (created)
        *created = m_createdCount;
    if (rotated) {
        qint64 count = 0;
        for (auto it = m_textures.cbegin(); it != m_textures.cend(); ++it) {
            if (!it.key().startsWith(u"note|"_s))
                continue;
            // Field 0 is the word note and field 4 comes from renderKey, so a change to the order
            // of its fields changes this count.
            const QStringList fields = it.key().split(u'|');
            if (fields.size() >= 6 && fields.at(4) != u"0"_s)
                ++count;
        }
        *rotated = count;
    }
}

} // namespace vorlane::timeline
