#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSGGeometryNode>
#include <QSGNode>
#include <QSGOpacityNode>

class QImage;
class QQuickWindow;
class QSGClipNode;
class QSGGeometry;
class QSGSimpleTextureNode;
class QSGTexture;

namespace vorlane::preview::scene {

class PreviewSceneTextureCache;

// A flat ellipse with an optional ring centred on its outline, in item pixels.
struct ShapePrimitive {
    QPointF center;
    double radiusX = 0.0;
    double radiusY = 0.0;
    QColor fillColor;
    QColor strokeColor;
    double strokeWidth = 0.0;
};

// An image seen through a pie sector; angles counter-clockwise on screen from
// the positive x axis, a negative span runs clockwise.
struct ArcImagePrimitive {
    const QImage* image = nullptr; // not owned
    QPointF center;
    double width = 0.0;
    double height = 0.0;
    double startAngleDegrees = 0.0;
    double spanAngleDegrees = 0.0;
    double opacity = 1.0;
    bool cacheTexture = true;
};

bool shapePrimitiveVisible(const ShapePrimitive& shape);

class PreviewQuickFilledEllipseNode final : public QSGGeometryNode {
public:
    PreviewQuickFilledEllipseNode();
    ~PreviewQuickFilledEllipseNode() override;
};

class PreviewQuickStrokeEllipseNode final : public QSGGeometryNode {
public:
    PreviewQuickStrokeEllipseNode();
    ~PreviewQuickStrokeEllipseNode() override;
};

// A disc below its ring; either part exists only while it is drawn.
class PreviewQuickCircleEntryNode final : public QSGNode {
public:
    ~PreviewQuickCircleEntryNode() override;
    void update(const ShapePrimitive& shape);

    PreviewQuickFilledEllipseNode* fillNode = nullptr;
    PreviewQuickStrokeEllipseNode* strokeNode = nullptr;
};

// Opacity over a non-rectangular (stencil) clip over the image.
class PreviewQuickArcEntryNode final : public QSGOpacityNode {
public:
    PreviewQuickArcEntryNode();
    ~PreviewQuickArcEntryNode() override;
    void update(const ArcImagePrimitive& arc, QSGTexture* texture);

    QSGGeometry* clipGeometry = nullptr;
    QSGClipNode* clipNode = nullptr;
    QSGSimpleTextureNode* textureNode = nullptr;
};

// The layer's shapes under one container, entries reused by position; null
// when nothing is visible.
QSGNode* buildCircleEntryNodes(QSGNode* existing, const QList<ShapePrimitive>& shapes);
QSGNode* buildArcEntryNodes(QSGNode* existing, const QList<ArcImagePrimitive>& arcs, QQuickWindow* window,
    PreviewSceneTextureCache* cache);

} // namespace vorlane::preview::scene
