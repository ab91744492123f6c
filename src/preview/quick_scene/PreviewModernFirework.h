/*
 * Draws the modern firework style as a Qt Quick scene graph subtree and computes the star offsets,
 * glow fields and render flags that feed it. buildModernFireworkNode takes the previous tree and
 * the current frame and returns the tree to show. The root node points to a content node, a
 * circular clip and the firework node, which in turn points to its material, its quad and the
 * post-process node. The sizes of 32 stars and 22 glow fields are fixed in the types on both sides
 * of each hand-over, so they can only change together.
 */
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSGClipNode>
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
struct PreviewLayerActiveSet;
class PreparedScene;
class PreviewSceneTextureCache;

// One star of the field: offset from the firework centre in pixels; all 0 when hidden.
struct ModernFireworkStar {
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
    float alpha = 0.0f;
};

std::array<ModernFireworkStar, 32> computeModernFireworkStars(float elapsed, float stageRadius, float randomPhase);
std::array<std::array<float, 4>, 22> computeModernFireworkGlowFields(float elapsed);
// The five ray sector colours.
std::array<float, 3> modernSectorColor(int index);

// Render flag bits of the modern shader.
enum ModernFireworkFlag : int {
    // Each value is a single bit, so flags combine with OR and stay distinct: RaysAndGlow with
    // TextureBall is 1 + 8 = 9.
    RaysAndGlow = 1,
    BigColorBall = 2,
    SmallColorBall = 4,
    TextureBall = 8,
    FallbackBall = 16,
    DrawNothing = 32,
};
int modernFireworkRenderFlags(const PreviewFireworkFrame& frame, bool useTextureBall);

class ModernFireworkMaterial final : public QSGMaterial {
public:
    ModernFireworkMaterial();
    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    // The renderer may batch nodes whose materials share a type and compare as 0, so two materials
    // that would draw differently must not compare equal.
    int compare(const QSGMaterial* other) const override;

    std::array<float, 4> starsUvTransform {};
    std::array<float, 2> patternOffset {};
    float patternDiameter = 0.0f;
    float patternPhase = 0.0f;
    float haloRadius = 0.0f;
    // The class declares no destructor that would delete these textures, so they have to stay
    // alive elsewhere for as long as the material uses them.
    QSGTexture* starsSource = nullptr;
    QSGTexture* source = nullptr;
    QSGTexture* colorBallBigSource = nullptr;
    bool useTextureBall = false;
    float quadRadius = 0.0f;
    float clipRadius = 0.0f;
    float outerRadius = 0.0f;
    float fireworkAlpha = 0.0f;
    float fireworkBrightness = 1.0f;
    float rotationDegrees = 0.0f;
    float holeRadius = 0.0f;
    float holeMaskRadius = 0.0f;
    float colorBallRadius = 0.0f;
    float colorBallBigRadius = 0.0f;
    float colorBallAlpha = 0.0f;
    float colorBallBigAlpha = 0.0f;
    float fallbackColorBallRadius = 0.0f;
    float fallbackColorBallAlpha = 0.0f;
    // The flag bits carried as a float; all six together make 63, which a float holds exactly.
    float renderFlags = 0.0f;
    float sourceAspect = 1.0f;
    float elapsed = 0.0f;
    float animationTime = 0.0f;
    // The same 22 rows of four floats that computeModernFireworkGlowFields returns, so its result
    // can be assigned whole.
    std::array<std::array<float, 4>, 22> glowFields {};
    QRectF sourceRect;
};

// The star field, the firework pass, two half-resolution blurs and the composite.
class PreviewModernFireworkPostProcess final : public QSGNode {
public:
    explicit PreviewModernFireworkPostProcess(QQuickWindow* window);
    ~PreviewModernFireworkPostProcess() override;

    void update(const QRectF& quad, const QRectF& stage, const std::array<ModernFireworkStar, 32>& stars,
        double stageRadius, double exitScale, double edgeFadeRadius);
    // Qt calls this ahead of rendering a frame, and only for nodes that carry the UsePreprocess
    // flag.
    void preprocess() override;

    QSGNode* fireworkRoot() const;
    QSGTexture* starLayer() const;
    QSize fullLayerSize() const;
    QSize halfLayerSize() const;

    // Only declared here, so the destructor must be defined where Private is complete; otherwise
    // the unique_ptr could not delete it.
    struct Private;

private:
    std::unique_ptr<Private> d;
};

class ModernFireworkNode final : public QSGNode {
public:
    explicit ModernFireworkNode(QQuickWindow* window);
    ~ModernFireworkNode() override;

    void update(const PreviewFireworkFrame& frame, std::pair<float, float> pattern, QSGTexture* ball,
        QSGTexture* bigBall, bool useTextureBall, const QRectF& sourceRect, float animationTime, float sourceAspect,
        double edgeFadeRadius);

    ModernFireworkMaterial* material = nullptr;
    PreviewModernFireworkPostProcess* postProcess = nullptr;
    QSGGeometryNode* quad = nullptr;
    QRectF quadRect;
    float randomPhase = 0.0f;
    double phaseSeconds = -1.0;
};

class ModernFireworkClipNode final : public QSGClipNode {
public:
    ModernFireworkClipNode();
    ~ModernFireworkClipNode() override;
    void setCircle(const QPointF& center, double radius);

    QPointF clipCenter;
    double clipRadius = -1.0;
};

class ModernFireworkRootNode final : public QSGNode {
public:
    explicit ModernFireworkRootNode(QQuickWindow* window);
    ~ModernFireworkRootNode() override;

    void setClipEnabled(bool on);
    ModernFireworkNode* fireworkNode();

    QQuickWindow* window = nullptr;
    QSGNode* content = nullptr;
    ModernFireworkClipNode* clip = nullptr;
    ModernFireworkNode* firework = nullptr;
};

// The modern style's tree for an active frame; null when a texture cannot be made.
struct ModernFireworkLayerState {
    // The caller passes this in by pointer, so its contents can carry over from one build to the
    // next.
    qint64 colorBallCacheKey = 0;
    QImage colorBallOpaque;
};
QSGNode* buildModernFireworkNode(QSGNode* previous, const PreviewFrameState& state, const PreviewFireworkFrame& frame,
    QQuickWindow* window, PreviewSceneTextureCache* cache, ModernFireworkLayerState* layerState);

} // namespace vorlane::preview::scene
