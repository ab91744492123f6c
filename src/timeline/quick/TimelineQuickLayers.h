#pragma once

#include "timeline/quick/TimelineQuickTextureCache.h"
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

class QQuickWindow;

namespace vorlane::timeline {

// Flat-coloured triangles with premultiplied vertex colours: thick lines and
// triangles of any colours in one draw.
class ColorMesh {
public:
    // Room for 4096 vertices up front, so big batches rarely grow.
    explicit ColorMesh(int reserve = 4096) { m_vertices.reserve(reserve); }
    // A vertical or slanted line drawn as a quad of the given width.
    void line(double x1, double y1, double x2, double y2, double width, const QColor& color);
    void triangle(const QPointF& a, const QPointF& b, const QPointF& c, const QColor& color);
    bool isEmpty() const { return m_vertices.isEmpty(); }
    int vertexCount() const { return int(m_vertices.size()); }
    // A geometry node of the mesh; null for an empty mesh.
    QSGGeometryNode* toNode() const;

private:
    void vertex(const QPointF& p, const QColor& premultiplied);
    QList<QSGGeometry::ColoredPoint2D> m_vertices;
};

// The waveform band of the scene's columns as one vertex-coloured mesh:
// four vertices per point, solid between the bars' tops and bottoms and
// fading out over half a device pixel above and below. Null without
// columns, or when they cover no sane range of pixel columns.
QSGGeometryNode* buildWaveformGeometryNode(const QList<SceneRect>& bars, double centreY, double devicePixelRatio);

// Geometries the layers have created in this process.
quint64 timelineGeometryCount();

// The picture of one marker dot (ellipse, diamond or rounded rectangle) at
// its logical size rounded up; the caller makes the texture.
QImage renderMarkerShapeImage(const SceneShape& shape);

// What every layer needs besides the scene.
struct TimelineLayerContext {
    QQuickWindow* window = nullptr;
    TimelineQuickTextureCache* textures = nullptr;
    quint64 bucketStamp = 0;
    int rebuilds = 0; // layers whose content was rebuilt in this pass
};

// The six layers, drawn in this order. Each update returns the root to keep:
// equal stamps keep the content nodes and move only the clip and the scroll
// transform; a different stamp (or a root of another kind) rebuilds.
enum class TimelineLayer : int { Grid = 0, Header, GridLines, Waveform, Notes, Overlay };
inline constexpr int kTimelineLayerCount = 6;

QSGNode* updateTimelineLayer(
    TimelineLayer layer, QSGNode* oldRoot, const TimelineSceneState& scene, TimelineLayerContext& context);

// The stamps a layer's content was built from; all zero for a new root.
std::array<quint64, 4> timelineLayerStamps(const QSGNode* root);

} // namespace vorlane::timeline
