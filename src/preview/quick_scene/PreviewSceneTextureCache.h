#pragma once

#include "preview/quick_scene/PreviewSceneTextureStats.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

class QQuickWindow;
class QSGTexture;

namespace vorlane::preview::scene {

// Turns images into textures on the render thread and owns every texture it
// makes. Cacheable images share one texture per pixel content until the
// generation ends; transient images get a texture that can be found again
// until the next beginFrame and is deleted by the one after; named slots hold
// one texture each until replaced or released. Render thread only.
class PreviewSceneTextureCache {
public:
    static constexpr int kMaxCachedTextures = 96;
    static constexpr qint64 kMaxCachedBytes = 0x6000000;
    static constexpr int kMaxCacheKeys = 8192;

    explicit PreviewSceneTextureCache(QQuickWindow* window = nullptr);
    ~PreviewSceneTextureCache();
    PreviewSceneTextureCache(const PreviewSceneTextureCache&) = delete;
    PreviewSceneTextureCache& operator=(const PreviewSceneTextureCache&) = delete;

    // Null without a window or for a null image.
    QSGTexture* textureForImage(const QImage& image, bool cacheable);
    QSGTexture* namedTexture(const QString& name) const;
    // The slot's texture when the image is the one it was made from; else a new
    // texture (the old one retired), or on failure the old one.
    QSGTexture* textureForNamedImage(const QString& name, const QImage& image, bool mipmapped);
    void releaseNamedTexture(const QString& name);

    // Deletes the retired textures, retires this frame's transient ones and zeroes the counters.
    void beginFrame();
    // Past a limit: the owner should drop every node and clear().
    bool needsReset() const;
    // Deletes every texture and forgets the window.
    void clear();
    void setWindow(QQuickWindow* window);
    QQuickWindow* window() const { return m_window; }

    PreviewSceneTextureStats statsSnapshot() const;
    void addLayerBatchStats(const char* layerName, const SpriteBatchStats& batch);
    void setStageBackgroundStats(const StageBackgroundStats& stats);

    // Identity of an image's pixels, size and format; never 0.
    static qint64 contentKey(const QImage& image);

private:
    struct NamedTextureSlot {
        qint64 cacheKey = 0;
        QSGTexture* texture = nullptr;
    };

    QSGTexture* createTexture(const QImage& image) const;

    QQuickWindow* m_window = nullptr;
    QHash<qint64, qint64> m_contentKeyByCacheKey;
    QHash<qint64, QSGTexture*> m_cachedTextures;
    QHash<qint64, qint64> m_textureBytesByContentKey;
    QHash<qint64, QSGTexture*> m_transientTextures;
    QHash<QString, NamedTextureSlot> m_namedTextures;
    QList<QSGTexture*> m_retiredTextures;
    PreviewSceneTextureStats m_stats;
    qint64 m_cachedBytes = 0;
    bool m_limitExceeded = false;
};

} // namespace vorlane::preview::scene
