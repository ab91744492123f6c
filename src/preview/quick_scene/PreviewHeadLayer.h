#pragma once

#include "preview/quick_scene/PreviewLayerHelpers.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>

#include <memory>

class QQuickWindow;
class QSGNode;

namespace vorlane::preview::scene {

struct PreviewFrameState;
struct PreviewLayerActiveSet;
class PreparedScene;
class PreviewSceneTextureCache;

// Composed glow images of ex heads, kept while the head images stay the same.
class HeadTintCache {
public:
    // Drops every entry when the twenty head images changed.
    void syncTextureKeys(const NoteTextures& set);
    // The base with the overlay tinted in; the base itself without an overlay; null without a base.
    const QImage* tintedImage(const QImage& base, const QImage& overlay, const QColor& colour, double mix, double lighten);
    void clear();
    int size() const { return int(m_entries.size()); }

private:
    struct TintKey {
        qint64 base = 0;
        qint64 overlay = 0;
        quint32 rgba = 0;
        friend bool operator==(const TintKey& a, const TintKey& b)
        {
            return a.base == b.base && a.overlay == b.overlay && a.rgba == b.rgba;
        }
        friend size_t qHash(const TintKey& key, size_t seed = 0)
        {
            return ::qHash(key.base, seed) ^ ::qHash(key.overlay, seed + 1) ^ ::qHash(key.rgba, seed + 2);
        }
    };
    QHash<TintKey, std::shared_ptr<QImage>> m_entries;
    QList<qint64> m_textureKeys;
};

// The sprites of taps, holds and star heads flying out along their lanes.
LayerDrawList buildHeadPrimitives(const PreviewFrameState& state, const PreviewLayerNoteSource& source,
    const QRectF& layoutRect, HeadTintCache* tintCache);

// The "head" layer object.
class PreviewHeadLayer {
public:
    QSGNode* build(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
        const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
        PreviewSceneTextureCache* cache);

    HeadTintCache tintCache;
};

} // namespace vorlane::preview::scene
