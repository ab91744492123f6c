/*
 * Looks up or creates scene graph textures and counts what each frame did. Cacheable images go
 * through two maps, from the image's cache key to a content key and from there to the texture;
 * transient and named ones have their own maps. Textures that nodes may still hold pass through a
 * retired list, which beginFrame empties, so that call has to come before the frame's lookups and
 * layer statistics. clear() also drops the window, after which lookups return null until setWindow
 * is called.
 */
#include "preview/quick_scene/PreviewSceneTextureCache.h"

#include <QQuickWindow>
#include <QSGTexture>

#include <algorithm>

namespace vorlane::preview::scene {

PreviewSceneLayerStats& layerProfile(QList<PreviewSceneLayerStats>& layers, const char* name)
{
    const QString key = QString::fromLatin1(name);
    for (PreviewSceneLayerStats& entry : layers) {
        if (entry.name == key)
            return entry;
    }
    PreviewSceneLayerStats entry;
    entry.name = key;
    layers.append(entry);
    // The reference points into the list, so use it before the next append, which may move the
    // entries.
    return layers.last();
}

PreviewSceneTextureCache::PreviewSceneTextureCache(QQuickWindow* window)
    : m_window(window)
{
}

PreviewSceneTextureCache::~PreviewSceneTextureCache()
{
    clear();
}

qint64 PreviewSceneTextureCache::contentKey(const QImage& image)
{
    // Products wrap modulo 2^64; the constants are the xxHash64 primes 1..3.
    std::uint64_t h = image.constBits() ? std::uint64_t(qHashBits(image.constBits(), size_t(image.sizeInBytes()), 0)) : 0;
    // Width and height get different multipliers, so images with the same bytes but swapped sides,
    // such as 2 x 8 and 8 x 2, receive different keys.
    h ^= std::uint64_t(qint64(image.width())) * 0x9E3779B185EBCA87ULL;
    h ^= std::uint64_t(qint64(image.height())) * 0xC2B2AE3D27D4EB4FULL;
    h ^= std::uint64_t(qint64(image.format())) * 0x165667B19E3779F9ULL;
    return h == 0 ? 1 : qint64(h);
}

QSGTexture* PreviewSceneTextureCache::createTexture(const QImage& image) const
{
    if (!m_window || image.isNull())
        return nullptr;
    return m_window->createTextureFromImage(image);
}

QSGTexture* PreviewSceneTextureCache::textureForImage(const QImage& image, bool cacheable)
{
    if (!m_window || image.isNull())
        return nullptr;
    const qint64 cacheKey = image.cacheKey();
    // Transient images are matched by cache key alone, which spares hashing their pixels. Drawing
    // one image twice in a frame costs one create and one hit.
    if (!cacheable) {
        if (QSGTexture* texture = m_transientTextures.value(cacheKey)) {
            ++m_stats.transientHits;
            return texture;
        }
        QSGTexture* texture = createTexture(image);
        if (!texture)
            return nullptr;
        m_transientTextures.insert(cacheKey, texture);
        ++m_stats.transientCreates;
        return texture;
    }
    const auto known = m_contentKeyByCacheKey.constFind(cacheKey);
    if (known != m_contentKeyByCacheKey.constEnd()) {
        if (QSGTexture* texture = m_cachedTextures.value(known.value())) {
            ++m_stats.cachedHits;
            return texture;
        }
        m_contentKeyByCacheKey.erase(known);
    }
    // Hashing reads the whole pixel buffer, so it is left until the cheap cache key lookup has
    // failed.
    const qint64 content = contentKey(image);
    if (QSGTexture* texture = m_cachedTextures.value(content)) {
        // Equal pixels loaded twice arrive under two cache keys; recording the second one lets its
        // next lookup skip the hash. The texture's bytes are still counted once.
        m_contentKeyByCacheKey.insert(cacheKey, content);
        ++m_stats.cachedHits;
        return texture;
    }
    QSGTexture* texture = createTexture(image);
    if (!texture)
        return nullptr;
    const qint64 bytes = std::max<qint64>(1, image.sizeInBytes());
    m_cachedTextures.insert(content, texture);
    m_contentKeyByCacheKey.insert(cacheKey, content);
    m_textureBytesByContentKey.insert(content, bytes);
    m_cachedBytes += bytes;
    // Going over a limit only raises a flag, and the texture is still returned, because nodes may
    // be using any of the cached ones. A 1024 x 1024 image at 4 bytes per pixel counts 4 MiB, so
    // 24 of them just fit and the 25th sets the flag, which stays up until clear().
    if (m_cachedTextures.size() > kMaxCachedTextures || m_cachedBytes > kMaxCachedBytes)
        m_limitExceeded = true;
    ++m_stats.cachedCreates;
    return texture;
}

QSGTexture* PreviewSceneTextureCache::namedTexture(const QString& name) const
{
    return m_namedTextures.value(name).texture;
}

QSGTexture* PreviewSceneTextureCache::textureForNamedImage(const QString& name, const QImage& image, bool mipmapped)
{
    if (!m_window || image.isNull() || name.isEmpty())
        return nullptr;
    NamedTextureSlot& slot = m_namedTextures[name];
    // Only the cache key is compared: asking again for the same image with another mipmapped value
    // returns the existing texture.
    if (slot.texture && slot.cacheKey == image.cacheKey())
        return slot.texture;
    QSGTexture* texture = mipmapped ? m_window->createTextureFromImage(image, QQuickWindow::TextureHasMipmaps)
                                    : createTexture(image);
    if (!texture)
        return slot.texture;
    // The old texture is retired, not deleted, since a node may still point to it until it is
    // updated in this frame.
    if (slot.texture)
        m_retiredTextures.append(slot.texture);
    slot = { image.cacheKey(), texture };
    return texture;
}

void PreviewSceneTextureCache::releaseNamedTexture(const QString& name)
{
    const auto it = m_namedTextures.find(name);
    if (it == m_namedTextures.end())
        return;
    if (it->texture)
        m_retiredTextures.append(it->texture);
    m_namedTextures.erase(it);
}

void PreviewSceneTextureCache::beginFrame()
{
    // Deletion must come before the transient textures are moved over, or those of the previous
    // frame would die while nodes still refer to them. A transient texture made in frame 1 is
    // retired at the start of frame 2 and deleted at the start of frame 3.
    qDeleteAll(m_retiredTextures);
    m_retiredTextures.clear();
    for (QSGTexture* texture : std::as_const(m_transientTextures))
        m_retiredTextures.append(texture);
    m_transientTextures.clear();
    m_stats = PreviewSceneTextureStats();
}

// The cache key limit is separate because many keys can lead to one texture: 8193 copies of the
// same pixels call for a reset with a single texture cached.
bool PreviewSceneTextureCache::needsReset() const
{
    return m_limitExceeded || m_cachedTextures.size() > kMaxCachedTextures || m_cachedBytes > kMaxCachedBytes
        || m_contentKeyByCacheKey.size() > kMaxCacheKeys;
}

void PreviewSceneTextureCache::clear()
{
    // A texture sits in just one of these four containers at a time, so nothing is deleted twice.
    qDeleteAll(m_cachedTextures);
    qDeleteAll(m_transientTextures);
    for (const NamedTextureSlot& slot : std::as_const(m_namedTextures))
        delete slot.texture;
    qDeleteAll(m_retiredTextures);
    m_cachedTextures.clear();
    m_transientTextures.clear();
    m_namedTextures.clear();
    m_retiredTextures.clear();
    m_contentKeyByCacheKey.clear();
    m_textureBytesByContentKey.clear();
    m_cachedBytes = 0;
    m_limitExceeded = false;
    m_stats = PreviewSceneTextureStats();
    m_window = nullptr;
}

void PreviewSceneTextureCache::setWindow(QQuickWindow* window)
{
    m_window = window;
}

PreviewSceneTextureStats PreviewSceneTextureCache::statsSnapshot() const
{
    PreviewSceneTextureStats snapshot = m_stats;
    snapshot.cachedTextureCount = m_cachedTextures.size();
    snapshot.cachedTextureBytes = m_cachedBytes;
    snapshot.transientTextureCount = m_transientTextures.size();
    snapshot.namedTextureCount = m_namedTextures.size();
    return snapshot;
}

void PreviewSceneTextureCache::addLayerBatchStats(const char* layerName, const SpriteBatchStats& batch)
{
    // Totals are added before the name check, so a batch without a layer name still counts towards
    // the frame.
    m_stats.spritesDrawn += batch.sprites;
    m_stats.spriteBatches += batch.batches;
    if (!layerName || !*layerName)
        return;
    PreviewSceneLayerStats& entry = layerProfile(m_stats.layers, layerName);
    entry.sprites += batch.sprites;
    entry.batches += batch.batches;
    entry.batchNodes += batch.batchNodes;
    entry.geometryReallocations += batch.geometryReallocations;
    entry.vertices += batch.vertices;
    entry.vertexCapacity += batch.vertexCapacity;
    entry.vertexListGrowths += batch.vertexListGrowths;
}

void PreviewSceneTextureCache::setStageBackgroundStats(const StageBackgroundStats& stats)
{
    m_stats.stageBackground = stats;
}

} // namespace vorlane::preview::scene
