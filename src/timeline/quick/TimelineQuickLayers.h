#pragma once

#include "timeline/NoteSkinPixmaps.h"
#include "timeline/TimelineSceneState.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSGGeometry>
#include <QSGNode>
#include <QString>

#include <array>

class QQuickItem;
class QQuickWindow;
class QSGTexture;

namespace vorlane::timeline {

// Flat-coloured triangles with premultiplied vertex colours: rectangles,
// thick lines, triangles and ellipses of any colours in one draw.
class ColorMesh {
public:
    void rect(const QRectF& rect, const QColor& color);
    // A vertical or slanted line drawn as a quad of the given width.
    void line(double x1, double y1, double x2, double y2, double width, const QColor& color);
    void triangle(const QPointF& a, const QPointF& b, const QPointF& c, const QColor& color);
    void ellipse(const QRectF& rect, const QColor& color);
    bool isEmpty() const { return m_vertices.isEmpty(); }
    int vertexCount() const { return int(m_vertices.size()); }
    // A geometry node of the mesh; null for an empty mesh.
    QSGGeometryNode* toNode() const;

private:
    void vertex(const QPointF& p, const QColor& premultiplied);
    QList<QSGGeometry::ColoredPoint2D> m_vertices;
};

// The textures of one window and skin folder: note sprites at their drawn
// size and the three hold slices. Lives in the scene graph and is deleted
// there, with its textures, on the render thread.
class TimelineTextureCache {
public:
    // Budgets after which the whole cache is flushed once.
    static constexpr int kMaxTextures = 8192;
    static constexpr qint64 kMaxBytes = 64LL * 1024 * 1024;

    TimelineTextureCache() = default;
    ~TimelineTextureCache();
    TimelineTextureCache(const TimelineTextureCache&) = delete;
    TimelineTextureCache& operator=(const TimelineTextureCache&) = delete;

    // Drops everything when the window, skin folder or pixel ratio differ;
    // true when it did.
    bool reset(QQuickWindow* window, const QString& skinDirectory, double devicePixelRatio);
    // The texture of a sprite name at a logical size, mirrored or not; null when the skin has none.
    QSGTexture* sprite(const QString& name, const QSize& size, bool mirrored);
    struct HoldTextures {
        QSGTexture* head = nullptr;
        QSGTexture* tail = nullptr;
        QSGTexture* body = nullptr;
        QSizeF headSize; // logical
        QSizeF tailSize;
    };
    HoldTextures hold(const QString& name, const QSize& size);
    const NoteSkinPixmapSet& skin() const { return m_skin; }
    int textureCount() const { return int(m_textures.size()); }
    qint64 byteCount() const { return m_bytes; }
    int flushCount() const { return m_flushes; }
    void clear();

private:
    QSGTexture* store(const QString& key, const QImage& image);

    QQuickWindow* m_window = nullptr;
    QString m_skinDirectory;
    double m_devicePixelRatio = 0.0;
    bool m_skinLoaded = false;
    NoteSkinPixmapSet m_skin;
    QHash<QString, QSGTexture*> m_textures;
    QHash<QString, HoldTextures> m_holds;
    qint64 m_bytes = 0;
    int m_flushes = 0;
};

// What every layer needs besides the scene.
struct TimelineLayerContext {
    QQuickItem* owner = nullptr;
    QQuickWindow* window = nullptr;
    TimelineTextureCache* textures = nullptr;
    quint64 bucketStamp = 0;
    int rebuilds = 0; // layers whose content was rebuilt in this pass
};

// The six layers, drawn in this order. Each update returns the root to keep:
// equal stamps keep the content nodes and move only the clip and the scroll
// transform; a different stamp (or a root of another kind) rebuilds.
enum class TimelineLayer : int { Grid = 0, Waveform, Header, GridLines, Notes, Overlay };
inline constexpr int kTimelineLayerCount = 6;

QSGNode* updateTimelineLayer(
    TimelineLayer layer, QSGNode* oldRoot, const TimelineSceneState& scene, TimelineLayerContext& context);

// The stamps a layer's content was built from; all zero for a new root.
std::array<quint64, 4> timelineLayerStamps(const QSGNode* root);

} // namespace vorlane::timeline
