/*
 * Holds the scene-graph types for one firework burst: a node owns an offscreen tree of particle
 * batches, the layer that tree renders into, and a visible batch that composites the layer. Each
 * batch keeps its geometry and material as members, and the material is a plain set of values that
 * the node fills on update for the shader to read. Callers go through updateStandardFireworkNode()
 * and pass back the node it returned last.
 */
#pragma once

#include "preview/quick_scene/PreviewStandardFireworkEffect.h"

#include <QRectF>
#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGNode>

#include <array>
#include <memory>

class QQuickWindow;
class QSGLayer;
class QSGTexture;

namespace vorlane::preview::scene {

struct PreviewFireworkFrame;
struct PreviewFrameState;
class PreviewSceneTextureCache;

class StandardFireworkMaterial final : public QSGMaterial {
public:
    explicit StandardFireworkMaterial(PreviewFireworkMaterial kind);
    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial* other) const override;

    // Must not change after construction: it selects the material type, the shader and the sprites
    // put in the batch.
    PreviewFireworkMaterial kind;
    // Borrowed, not deleted by the material; for the output batch it is the node's own layer.
    QSGTexture* sourceTexture = nullptr;
    QSGTexture* colorTexture = nullptr;
    float animationTime = 0.0f;
    float exposure = 0.0f;
    float brightness = 1.0f;
    float opacity = 1.0f;
    QRectF patternRect;
    QPointF center;
    float clipRadius = 0.0f;
    float edgeFadeRadius = 0.0f;
    float rainbowFadeStart = 0.0f;
    float rainbowFadeEnd = 0.0f;
};

// Quads of one particle material: position, 0..1 texture coordinates, straight colour.
class StandardFireworkSpriteBatch final : public QSGGeometryNode {
public:
    explicit StandardFireworkSpriteBatch(PreviewFireworkMaterial kind);
    ~StandardFireworkSpriteBatch() override;

    QSGGeometry geometry;
    StandardFireworkMaterial material;
};

// One burst drawn into an offscreen layer in four batches (rainbow, ring, star,
// rays) and composited over the frame, clipped to the stage circle.
class StandardFireworkNode final : public QSGNode {
public:
    explicit StandardFireworkNode(QQuickWindow* window);
    ~StandardFireworkNode() override;

    void update(const PreviewFrameState& state, const PreviewFireworkFrame& frame, const QRectF& frameRect,
        PreviewSceneTextureCache* cache);
    void preprocess() override;

    QQuickWindow* window = nullptr;
    // Not a child of this node, so its batches reach the screen only through the layer.
    QSGRootNode offscreenRoot;
    // Owned as a raw pointer and deleted in the destructor.
    QSGLayer* layer = nullptr;
    StandardFireworkSpriteBatch outputBatch { PreviewFireworkMaterial::Output };
    std::array<std::unique_ptr<StandardFireworkSpriteBatch>, 4> batches;
    std::shared_ptr<const PreviewStandardFireworkEffect> effect;
    std::shared_ptr<PreviewStandardFireworkBurst::Data> burst;
    double burstSeconds;
    quint32 burstSeed = 0;
};

// The layer's node for an active standard-style frame; null without an effect.
QSGNode* updateStandardFireworkNode(QSGNode* previous, const PreviewFrameState& state,
    const PreviewFireworkFrame& frame, const QRectF& frameRect, QQuickWindow* window,
    PreviewSceneTextureCache* cache);

} // namespace vorlane::preview::scene
