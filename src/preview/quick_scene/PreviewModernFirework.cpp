/*
 * Draws one firework as a quad with glow rays, colour balls and 32 small stars, then adds a
 * blurred bloom. buildModernFireworkNode fetches the textures, reuses or creates the root node,
 * sets its circular clip and calls ModernFireworkNode::update, which turns the frame into
 * uniforms, star positions and a quad. Stars are drawn into one layer, the firework quad samples
 * that layer while drawing into a second, and two half-size passes blur the result. The composite
 * quad, which reads the sharp and blurred layers, is what enters the visible scene. The layers
 * depend on each other, so they must be refreshed in that order.
 */
#include "preview/quick_scene/PreviewModernFirework.h"

#include "preview/quick_scene/PreviewColoredTexVertex.h"
#include "preview/quick_scene/PreviewFireworkFrame.h"
#include "preview/quick_scene/PreviewSceneTextureCache.h"
#include "preview/quick_scene/PreviewStandardFireworkEffect.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSGMaterialShader>
#include <QSGTexture>
#include <QtQuick/private/qquickwindow_p.h>
#include <QtQuick/private/qsgadaptationlayer_p.h>
#include <QtQuick/private/qsgcontext_p.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace vorlane::preview::scene {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

QString shaderPath(const char* name)
{
    return QStringLiteral(":/src/preview/quick_scene/shaders/%1.qsb").arg(QLatin1String(name));
}

// Copies the 16 matrix floats to the start of the uniform block when they changed; otherwise the
// bytes written earlier stay in place.
void writeMatrix(QSGMaterialShader::RenderState& state, char* data)
{
    if (state.isMatrixDirty()) {
        const QMatrix4x4 matrix = state.combinedMatrix();
        std::memcpy(data, matrix.constData(), 64);
    }
}

// Queues a texture's pending uploads into the current resource batch, which must happen before the
// draw that samples it. A null texture is skipped.
void commit(QSGMaterialShader::RenderState& state, QSGTexture* texture)
{
    if (texture)
        texture->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
}

// Makes an offscreen texture that renders the subtree under root. The caller owns the layer and
// must delete it before the root node it renders.
QSGLayer* makeLayer(QQuickWindow* window, QSGNode* root)
{
    QSGRenderContext* context = QQuickWindowPrivate::get(window)->context;
    QSGLayer* layer = context->sceneGraphContext()->createLayer(context);
    layer->setItem(root);
    // A layer that is not live redraws when it is both marked dirty and scheduled, so the update
    // method has to do both for each new frame.
    layer->setLive(false);
    layer->setRecursive(false);
    layer->setFormat(QSGLayer::RGBA8);
    layer->setHasMipmaps(false);
    layer->setMirrorVertical(true);
    layer->setFiltering(QSGTexture::Linear);
    layer->setHorizontalWrapMode(QSGTexture::ClampToEdge);
    layer->setVerticalWrapMode(QSGTexture::ClampToEdge);
    return layer;
}

// The modern shader over the firework quad.
class ModernFireworkShader final : public QSGMaterialShader {
public:
    ModernFireworkShader()
    {
        // Without this flag Qt does not call updateGraphicsPipelineState, and the blend factors
        // set there have no effect.
        setFlag(UpdatesGraphicsPipelineState);
        setShaderFileName(VertexStage, shaderPath("PreviewModernFireworkMaterial.vert"));
        setShaderFileName(FragmentStage, shaderPath("PreviewModernFireworkMaterial.frag"));
    }

    // The block is 544 bytes: matrix at 0, 24 floats at 64, 22 four-float glow fields at 160, the
    // star UV transform at 512 and four floats at 528. These offsets and the order of the values
    // must match the shader's uniform block, so a value added here moves everything after it.
    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial*) override
    {
        QByteArray* buffer = state.uniformData();
        if (!buffer || buffer->size() < 544)
            return false;
        auto* m = static_cast<ModernFireworkMaterial*>(newMaterial);
        char* data = buffer->data();
        writeMatrix(state, data);
        const float head[] = { float(state.opacity()), m->quadRadius, m->clipRadius, m->outerRadius,
            m->fireworkAlpha, m->rotationDegrees, m->holeRadius, m->holeMaskRadius, m->colorBallRadius,
            m->colorBallAlpha, m->sourceAspect, m->fallbackColorBallRadius, m->colorBallBigRadius,
            m->colorBallBigAlpha, m->fallbackColorBallAlpha, m->renderFlags, float(m->sourceRect.x()),
            float(m->sourceRect.y()), float(m->sourceRect.width()), float(m->sourceRect.height()), m->haloRadius,
            m->patternDiameter, m->animationTime, m->elapsed };
        std::memcpy(data + 64, head, sizeof(head));
        std::memcpy(data + 160, m->glowFields.data(), 22 * 16);
        std::memcpy(data + 512, m->starsUvTransform.data(), 16);
        const float tail[] = { m->fireworkBrightness, m->patternOffset[0], m->patternOffset[1], m->patternPhase };
        std::memcpy(data + 528, tail, sizeof(tail));
        return true;
    }

    // Bindings 1, 3 and 4 map to the ball, the big ball and the star layer. For another binding
    // the texture pointer is left as it was.
    void updateSampledImage(
        RenderState& state, int binding, QSGTexture** texture, QSGMaterial* newMaterial, QSGMaterial*) override
    {
        auto* m = static_cast<ModernFireworkMaterial*>(newMaterial);
        QSGTexture* chosen = nullptr;
        if (binding == 1)
            chosen = m->source;
        else if (binding == 3)
            chosen = m->colorBallBigSource;
        else if (binding == 4)
            chosen = m->starsSource;
        else
            return;
        *texture = chosen;
        commit(state, chosen);
    }

    // Premultiplied source-over; Qt 6.4 applies the colour factors to alpha as well.
    bool updateGraphicsPipelineState(RenderState&, GraphicsPipelineState* ps, QSGMaterial*, QSGMaterial*) override
    {
        ps->blendEnable = true;
        ps->srcColor = GraphicsPipelineState::One;
        ps->dstColor = GraphicsPipelineState::OneMinusSrcAlpha;
        return true;
    }
};

using PostVertex = ColoredTexVertex;

// One material class serves two shader programs: kind 1 for the stars, kind 0 for the blur and
// composite passes.
class PostMaterial final : public QSGMaterial {
public:
    explicit PostMaterial(int materialKind)
        : kind(materialKind)
    {
        setFlag(Blending | NoBatching);
    }
    QSGMaterialType* type() const override
    {
        // The renderer caches shaders by type pointer, so each kind needs its own type object;
        // sharing one would draw stars with the post shader or the reverse.
        static QSGMaterialType types[2];
        return &types[kind == 1 ? 1 : 0];
    }
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    // Ordering by address makes two materials equal only when they are the same object, so one
    // quad's uniforms are not taken as valid for another.
    int compare(const QSGMaterial* other) const override { return this == other ? 0 : (this < other ? -1 : 1); }

    int kind = 0; // 1 star, 0 post
    QSGTexture* source = nullptr;
    QSGTexture* bloomSource = nullptr;
    float dx = 0.0f;
    float dy = 0.0f;
    // 1 for the first blur pass, 2 for the second; the composite quad keeps the default 0.
    float pass = 0.0f;
    std::array<float, 4> edgeMask {};
};

class PostShader final : public QSGMaterialShader {
public:
    explicit PostShader(int kind)
    {
        setShaderFileName(VertexStage, shaderPath("PreviewModernFireworkPost.vert"));
        setShaderFileName(
            FragmentStage, shaderPath(kind == 1 ? "PreviewModernFireworkStar.frag" : "PreviewModernFireworkPost.frag"));
    }

    // Fills 96 bytes: the matrix, then eight floats for opacity, blur step, pass and edge mask.
    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial*) override
    {
        QByteArray* buffer = state.uniformData();
        if (!buffer || buffer->size() < 96)
            return true;
        auto* m = static_cast<PostMaterial*>(newMaterial);
        char* data = buffer->data();
        writeMatrix(state, data);
        const float values[] = { float(state.opacity()), m->dx, m->dy, m->pass, m->edgeMask[0], m->edgeMask[1],
            m->edgeMask[2], m->edgeMask[3] };
        std::memcpy(data + 64, values, sizeof(values));
        return true;
    }

    void updateSampledImage(
        RenderState& state, int binding, QSGTexture** texture, QSGMaterial* newMaterial, QSGMaterial*) override
    {
        auto* m = static_cast<PostMaterial*>(newMaterial);
        if (binding != 1 && binding != 2)
            return;
        *texture = binding == 1 ? m->source : m->bloomSource;
        commit(state, *texture);
    }
};

QSGMaterialShader* PostMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new PostShader(kind);
}

// Geometry and material are plain members, so the node sets no ownership flags for them. It is
// itself a member of the post-process state, so OwnedByParent is cleared to stop a parent node
// from deleting it.
class PostQuad final : public QSGGeometryNode {
public:
    PostQuad(int kind, int vertices)
        : geometry(coloredTexAttributes(), vertices)
        , material(kind)
    {
        geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        geometry.setVertexDataPattern(QSGGeometry::DynamicPattern);
        // Zeroed vertices form triangles of no area, so nothing is drawn before the first real
        // write.
        std::memset(geometry.vertexData(), 0, size_t(vertices) * sizeof(PostVertex));
        setGeometry(&geometry);
        setMaterial(&material);
        setFlag(OwnedByParent, false);
    }

    QSGGeometry geometry;
    PostMaterial material;
    // The rectangle last written to the vertices, kept so that an unchanged one needs no new
    // upload.
    QRectF rect;
};

// Writes six vertices, two triangles sharing the top-right to bottom-left diagonal, with UVs
// running from 0,0 at the top left to 1,1 at the bottom right.
void writeSquare(PostVertex* v, const QRectF& r, const std::array<float, 4>& colour)
{
    const auto at = [&](PostVertex& out, double x, double y, float u, float t) {
        out = { float(x), float(y), u, t, colour[0], colour[1], colour[2], colour[3] };
    };
    at(v[0], r.left(), r.top(), 0, 0);
    at(v[1], r.right(), r.top(), 1, 0);
    at(v[2], r.left(), r.bottom(), 0, 1);
    at(v[3], r.right(), r.top(), 1, 0);
    at(v[4], r.right(), r.bottom(), 1, 1);
    at(v[5], r.left(), r.bottom(), 0, 1);
}

// qFuzzyCompare is relative and fails near zero, hence the shift by one: 0 and 1e-13 differ
// unshifted but count as equal once they are 1 and 1 + 1e-13.
bool samePoint(const QPointF& a, const QPointF& b)
{
    return qFuzzyCompare(a.x() + 1.0, b.x() + 1.0) && qFuzzyCompare(a.y() + 1.0, b.y() + 1.0);
}

bool sameRect(const QRectF& a, const QRectF& b)
{
    return samePoint(a.topLeft(), b.topLeft()) && samePoint(QPointF(a.width(), a.height()), QPointF(b.width(), b.height()));
}

// Position and size in a design space whose centre is (360, 360) and where 350 units make one
// stage radius. The first entry, at (290, 130), thus lands at (-0.2, -0.657) radii from the
// centre.
struct StarEntry {
    float x;
    float y;
    float size;
};
// The index of an entry also decides its delay, lifetime, size class and colour, so reordering the
// table changes the look. No entry may sit at (360, 360), because its distance from the centre is
// used as a divisor.
constexpr StarEntry kStars[32] = { { 290, 130, 19 }, { 558, 178, 13 }, { 570, 199, 12 }, { 617, 285, 21 },
    { 468, 268, 12 }, { 286, 241, 8 }, { 258, 288, 21 }, { 241, 322, 12 }, { 244, 382, 20 }, { 237, 397, 14 },
    { 259, 441, 14 }, { 511, 362, 8 }, { 514, 377, 7 }, { 486, 402, 22 }, { 489, 423, 12 }, { 477, 441, 14 },
    { 459, 457, 13 }, { 420, 476, 23 }, { 404, 487, 12 }, { 598, 475, 14 }, { 585, 503, 15 }, { 539, 535, 23 },
    { 526, 563, 10 }, { 468, 607, 8 }, { 184, 490, 20 }, { 155, 535, 9 }, { 218, 557, 13 }, { 149, 287, 19 },
    { 187, 225, 8 }, { 220, 183, 13 }, { 95, 398, 10 }, { 333, 78, 9 } };
// Start times in seconds for entries 24 to 31; the first 24 compute theirs.
constexpr float kLateStarts[8] = { 0.34f, 0.45f, 0.23f, 0.29f, 0.5f, 0.39f, 0.54f, 0.48f };

// Gives 0 to 4. Entry 13 gives 1 + 2 = 3. The star computation divides by 0.66 + 0.035 times this
// class and the vertex writer multiplies by it again, so both must use the same function.
int starSizeClass(int i)
{
    return ((i % 12) + 2 * (i / 12)) % 5;
}

} // namespace

// The second modulo keeps negative indexes in range: -1 picks entry 4.
std::array<float, 3> modernSectorColor(int index)
{
    static constexpr std::array<std::array<float, 3>, 5> colours = { { { 1.0f, 0.32156864f, 0.078431375f },
        { 0.9607843f, 0.28235295f, 0.5803922f }, { 0.0f, 0.63529414f, 0.9490196f }, { 0.7294118f, 0.9490196f, 0.0f },
        { 1.0f, 0.84705883f, 0.0f } } };
    return colours[((index % 5) + 5) % 5];
}

// Computes star offsets from the firework centre at time t. Stars that have not started or have
// already ended keep zero alpha and radius, which is how the vertex writer knows to skip them.
std::array<ModernFireworkStar, 32> computeModernFireworkStars(float t, float R, float phase)
{
    std::array<ModernFireworkStar, 32> stars {};
    // A phase of 4096 is a full turn, so 1024 rotates the whole star pattern by 90 degrees.
    const float phi = phase * 2.0f * kPi / 4096.0f;
    for (int i = 0; i < 32; ++i) {
        const StarEntry& e = kStars[i];
        // Spreads the stars over 0 to 1 in a fixed, irregular order: entry 0 gets 7/28 = 0.25,
        // entry 1 gets 24/28.
        const float d = float((17 * i + 7) % 29) / 28.0f;
        // Large stars among the first 24 start soonest. Entry 0, of size 19, starts at 0.05 * 0.25
        // + 0.025 = 0.0375 s.
        const float start = i < 24
            ? 0.05f * d + (e.size >= 18 ? 0.025f : (i == 5 || i == 11) ? 0.04f : 0.07f)
            : kLateStarts[i - 24];
        const float tau = t - start;
        const float nx = (e.x - 360.0f) / 350.0f;
        const float ny = (e.y - 360.0f) / 350.0f;
        const float r = std::hypot(nx, ny);
        const float lead = 0.035f * (1.0f + d);
        const float life = 0.33f + 0.1f * float((11 * i + 3) % 23) / 22.0f + lead;
        // The star ends at the earliest of three moments: its own lifetime, the time its outward
        // drift reaches 0.97 of the radius, and t = 1. For entry 0 these are about 0.387, 0.916
        // and 0.9625, so the lifetime wins.
        const float m = std::min({ life, (0.97f / r - 1.0f) / 0.45f, 1.0f - start });
        // Progress stays at or below zero for the lead-in, then rises linearly to 1 at the end.
        // The lead-in shrinks in proportion when the life was cut short, so the divisor stays
        // positive.
        const float q = std::min(1.0f, (tau - m * lead / life) / (m - m * lead / life));
        if (tau < 0.0f || std::max(q, 0.0f) >= 1.0f)
            continue;
        const float qq = std::max(q, 0.0f);
        // Positions drift outward by 45 % of their starting distance per second.
        const float scale = (1.0f + 0.45f * tau) * R;
        const int k = starSizeClass(i);
        ModernFireworkStar& s = stars[i];
        s.x = (nx * std::cos(phi) - ny * std::sin(phi)) * scale;
        s.y = (nx * std::sin(phi) + ny * std::cos(phi)) * scale;
        // The size falls with the square of the remaining progress. The divisor is undone when the
        // square is written, so the drawn half side follows the table size alone.
        s.radius = e.size / 350.0f * R * (1.0f - qq) * (1.0f - qq) / (0.66f + 0.035f * float(k));
        // Opacity is full for the first 68 % of the star's life, then eases smoothly to zero at
        // its end.
        const float u = std::clamp((tau / m - 0.68f) / 0.32f, 0.0f, 1.0f);
        s.alpha = 1.0f - u * u * (3.0f - 2.0f * u);
    }
    return stars;
}

// Describes each of 11 rays with two entries. The first holds the direction and the inverse
// lengths along and across the ray; the second holds a small centre offset along the ray and a
// weight between 0.88 and 1.
std::array<std::array<float, 4>, 22> computeModernFireworkGlowFields(float x)
{
    struct Ray {
        float speed;
        float shape;
        float width;
        float base;
    };
    // These values depend on the ray index alone, so they are built once: speed 5 to 8, shape 0 to
    // 1, width 0.023 to 0.029.
    static const std::array<Ray, 11> rays = [] {
        static constexpr float bases[11] = { 0.0f, 0.39f, 1.05f, 1.42f, 2.19f, 2.64f, 3.02f, 3.85f, 4.21f, 4.9f, 5.75f };
        std::array<Ray, 11> out {};
        for (int k = 0; k < 11; ++k) {
            out[k].speed = (0.5f * std::sin(1.73f * k) + 0.5f) * 3.0f + 5.0f;
            out[k].shape = 0.5f * std::sin(4.13f * k + 1.7f) + 0.5f;
            out[k].width = (0.5f * std::cos(2.91f * k) + 0.5f) * 0.006f + 0.023f;
            out[k].base = bases[k];
        }
        return out;
    }();
    // The caller passes a time already shifted back by 1/30 s, and adding it here restores the
    // original clock. At x = 0 the burst is already 0.44, and it is full at about x = 0.042.
    const float burst = std::clamp((x + 1.0f / 30.0f) / 0.075f, 0.0f, 1.0f);
    const float retire = std::clamp((x + 1.0f / 30.0f - 0.48f) / 0.44f, 0.0f, 1.0f);
    // Overall strength: eases in with the burst, stays at 1 until about x = 0.447, then falls to 0
    // at about x = 0.887.
    const float g = (1.0f - retire * retire * retire) * burst * burst * (3.0f - 2.0f * burst);
    // The rays turn by 70 degrees per second.
    const float spin = x * 70.0f * kPi / 180.0f;
    std::array<std::array<float, 4>, 22> fields {};
    for (int k = 0; k < 11; ++k) {
        const Ray& ray = rays[k];
        const float f = ray.speed * x;
        const float a = ray.base + spin + 0.075f * g * std::sin(2.61f * k + f);
        const float u = (0.006f * ray.shape + 0.01f) * g;
        // Blends from 0.026 at zero strength to the ray's own length at full strength, then
        // inverts. The width below starts from the same 0.026, so at zero strength both are about
        // 38.5 and the ray is as long as it is wide.
        const float axial
            = 1.0f / (((1.0f + 0.16f * g * std::sin(3.17f * k + f)) * (0.081f * ray.shape + 0.126f) - 0.026f) * g + 0.026f);
        const float transverse
            = 1.0f / (((1.0f + 0.08f * g * std::sin(1.91f * k + 0.83f * f)) * ray.width - 0.026f) * g + 0.026f);
        fields[2 * k] = { std::cos(a), std::sin(a), axial, transverse };
        fields[2 * k + 1] = { u * std::cos(a), u * std::sin(a), 0.12f * ray.shape + 0.88f, 0.0f };
    }
    return fields;
}

// Packs the frame's choices into bits, which are later passed to the shader as a float. Warm-up
// adds DrawNothing to the other bits and does not clear them.
int modernFireworkRenderFlags(const PreviewFireworkFrame& frame, bool useTextureBall)
{
    int flags = 0;
    if (frame.fireworkVisible)
        flags |= RaysAndGlow;
    if (frame.drawColorBallBig)
        flags |= BigColorBall;
    if (frame.drawColorBallSmall)
        flags |= SmallColorBall;
    if (useTextureBall)
        flags |= TextureBall;
    if (frame.drawFallbackColorBall)
        flags |= FallbackBall;
    if (frame.warmUp)
        flags |= DrawNothing;
    return flags;
}

ModernFireworkMaterial::ModernFireworkMaterial()
{
    setFlag(Blending | RequiresFullMatrix | NoBatching);
}

QSGMaterialType* ModernFireworkMaterial::type() const
{
    static QSGMaterialType type;
    return &type;
}

QSGMaterialShader* ModernFireworkMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new ModernFireworkShader;
}

int ModernFireworkMaterial::compare(const QSGMaterial* other) const
{
    return this == other ? 0 : (this < other ? -1 : 1);
}

// The nodes and layers of the offscreen chain. The root and quad nodes are members and die with
// this struct, while the layers are raw pointers deleted by the post-process destructor.
struct PreviewModernFireworkPostProcess::Private {
    QQuickWindow* window = nullptr;
    QSGRootNode fireworkRoot;
    QSGRootNode starRoot;
    QSGRootNode blurXRoot;
    QSGRootNode blurYRoot;
    // Room for 32 stars of six vertices each.
    PostQuad starQuad { 1, 192 };
    PostQuad blurXQuad { 0, 6 };
    PostQuad blurYQuad { 0, 6 };
    PostQuad compositeQuad { 0, 6 };
    QSGLayer* starLayer = nullptr;
    QSGLayer* fireworkLayer = nullptr;
    QSGLayer* blurXLayer = nullptr;
    QSGLayer* blurYLayer = nullptr;
    QSize full;
    QSize half;
};

PreviewModernFireworkPostProcess::PreviewModernFireworkPostProcess(QQuickWindow* window)
    : d(std::make_unique<Private>())
{
    d->window = window;
    d->starRoot.appendChildNode(&d->starQuad);
    d->blurXRoot.appendChildNode(&d->blurXQuad);
    d->blurYRoot.appendChildNode(&d->blurYQuad);
    d->starLayer = makeLayer(window, &d->starRoot);
    d->fireworkLayer = makeLayer(window, &d->fireworkRoot);
    d->blurXLayer = makeLayer(window, &d->blurXRoot);
    d->blurYLayer = makeLayer(window, &d->blurYRoot);
    d->blurXQuad.material.source = d->fireworkLayer;
    d->blurXQuad.material.bloomSource = d->fireworkLayer;
    d->blurXQuad.material.pass = 1.0f;
    d->blurYQuad.material.source = d->blurXLayer;
    d->blurYQuad.material.bloomSource = d->blurXLayer;
    d->blurYQuad.material.pass = 2.0f;
    d->compositeQuad.material.source = d->fireworkLayer;
    d->compositeQuad.material.bloomSource = d->blurYLayer;
    appendChildNode(&d->compositeQuad);
    // The renderer calls preprocess() on nodes that carry this flag; without it the layers would
    // not be refreshed.
    setFlag(UsePreprocess);
}

// The quads are detached first because the state that holds them is destroyed before the base
// node's destructor walks its children. The layers are deleted while their roots still exist. A
// quad added under the firework root is deleted with that root.
PreviewModernFireworkPostProcess::~PreviewModernFireworkPostProcess()
{
    removeChildNode(&d->compositeQuad);
    d->starRoot.removeAllChildNodes();
    d->blurXRoot.removeAllChildNodes();
    d->blurYRoot.removeAllChildNodes();
    delete d->starLayer;
    delete d->fireworkLayer;
    delete d->blurXLayer;
    delete d->blurYLayer;
}

QSGNode* PreviewModernFireworkPostProcess::fireworkRoot() const
{
    return &d->fireworkRoot;
}

QSGTexture* PreviewModernFireworkPostProcess::starLayer() const
{
    return d->starLayer;
}

QSize PreviewModernFireworkPostProcess::fullLayerSize() const
{
    return d->full;
}

QSize PreviewModernFireworkPostProcess::halfLayerSize() const
{
    return d->half;
}

// The order follows the data: the firework samples the star layer, the first blur reads the
// firework and the second blur reads the first. Another order would show content from the previous
// frame.
void PreviewModernFireworkPostProcess::preprocess()
{
    for (QSGLayer* layer : { d->starLayer, d->fireworkLayer, d->blurXLayer, d->blurYLayer })
        layer->updateTexture();
}

// Sizes the layers, places the quads and rewrites the stars for one frame. R is the stage radius
// and c the edge fade radius, with zero meaning no fade.
void PreviewModernFireworkPostProcess::update(const QRectF& quad, const QRectF& stage,
    const std::array<ModernFireworkStar, 32>& stars, double R, double exitScale, double c)
{
    // Rendering is limited to the part of the quad inside the stage square, which keeps the layers
    // small.
    const QRectF i = quad.intersected(stage);
    const double dpr = d->window ? d->window->effectiveDevicePixelRatio() : 1.0;
    // Sizes are in device pixels, rounded up and at least 1, so an empty intersection still gives
    // a valid texture. A width of 100.5 at ratio 1.5 gives 151 pixels, and 76 for the half layers.
    d->full = QSize(std::max(1, int(std::ceil(i.width() * dpr))), std::max(1, int(std::ceil(i.height() * dpr))));
    d->half = QSize(std::max(1, (d->full.width() + 1) / 2), std::max(1, (d->full.height() + 1) / 2));
    for (QSGLayer* layer : { d->starLayer, d->fireworkLayer, d->blurXLayer, d->blurYLayer }) {
        layer->setRect(i);
        layer->setSize(layer == d->starLayer || layer == d->fireworkLayer ? d->full : d->half);
        layer->markDirtyTexture();
        layer->scheduleUpdate();
    }
    static constexpr std::array<float, 4> white = { 1, 1, 1, 1 };
    for (PostQuad* q : { &d->blurXQuad, &d->blurYQuad, &d->compositeQuad }) {
        if (!sameRect(q->rect, i)) {
            q->rect = i;
            writeSquare(static_cast<PostVertex*>(q->geometry.vertexData()), i, white);
            q->geometry.markVertexDataDirty();
            q->markDirty(DirtyGeometry);
        }
        // The blur step is 1.2 % of the radius, expressed in the layer's UV units so that it
        // covers the same distance on both axes. With R = 500 and a width of 1000 it is 0.006. The
        // lower bound avoids dividing by zero.
        q->material.dx = float(0.012 * R / std::max(i.width(), 1e-6));
        q->material.dy = float(0.012 * R / std::max(i.height(), 1e-6));
        q->markDirty(DirtyMaterial);
    }
    // Holds the stage centre, the fade radius and the stage radius; the last is zero when there is
    // no fade.
    d->compositeQuad.material.edgeMask
        = { float(stage.center().x()), float(stage.center().y()), float(c), float(c > 0.0 ? R : 0.0) };

    auto* v = static_cast<PostVertex*>(d->starQuad.geometry.vertexData());
    // Visible stars are packed from slot 0, so clearing first turns slots left over from a frame
    // with more stars into empty triangles.
    std::memset(v, 0, 192 * sizeof(PostVertex));
    const QPointF centre = quad.center();
    int slot = 0;
    for (int k = 0; k < 32; ++k) {
        const ModernFireworkStar& s = stars[k];
        if (!(s.alpha > 0.0f && s.radius > 0.0f))
            continue;
        const double h = (0.66 + 0.035 * starSizeClass(k)) * s.radius * exitScale;
        const QPointF at = centre + QPointF(s.x, s.y) * exitScale;
        // Steps through the five colours along each group of 12: star 0 takes index 1, star 13
        // takes 1 + 2 + 1 = 4.
        const std::array<float, 3> base = modernSectorColor((k / 12 + 2 * (k % 12) + 1) % 5);
        // A pale tint: 24 % of the sector colour plus 76 % of a warm white (1, 0.98, 0.78).
        const std::array<float, 4> colour
            = { 0.24f * base[0] + 0.76f, 0.24f * base[1] + 0.7448f, 0.24f * base[2] + 0.5928f, 0.95f * s.alpha };
        writeSquare(v + 6 * slot, QRectF(at.x() - h, at.y() - h, 2 * h, 2 * h), colour);
        ++slot;
    }
    d->starQuad.geometry.markVertexDataDirty();
    d->starQuad.markDirty(DirtyGeometry);
}

// The firework quad goes under the post-process root, not under this node, so it is drawn into the
// firework layer. This node's own child is the post-process node, which owns the star layer the
// material points to.
ModernFireworkNode::ModernFireworkNode(QQuickWindow* window)
{
    material = new ModernFireworkMaterial;
    postProcess = new PreviewModernFireworkPostProcess(window);
    material->starsSource = postProcess->starLayer();
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(
            1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
    };
    static const QSGGeometry::AttributeSet set = { 2, 16, attributes };
    auto* geometry = new QSGGeometry(set, 4);
    geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
    geometry->setVertexDataPattern(QSGGeometry::DynamicPattern);
    std::memset(geometry->vertexData(), 0, 4 * 16);
    quad = new QSGGeometryNode;
    quad->setGeometry(geometry);
    quad->setMaterial(material);
    quad->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    postProcess->fireworkRoot()->appendChildNode(quad);
    appendChildNode(postProcess);
}

ModernFireworkNode::~ModernFireworkNode() = default;

// Turns one frame into vertices and uniforms. The textures are borrowed: the material stores the
// pointers for use when the quad is drawn.
void ModernFireworkNode::update(const PreviewFireworkFrame& frame, std::pair<float, float> pattern, QSGTexture* ball,
    QSGTexture* bigBall, bool useTextureBall, const QRectF& sourceRect, float animationTime, float sourceAspect,
    double edgeFadeRadius)
{
    // The phase is seeded from the firework's own time, so the same firework gets the same star
    // rotation when it is replayed or sought to.
    if (frame.fireworkSeconds != phaseSeconds) {
        QRandomGenerator generator(quint32(::qHash(frame.fireworkSeconds, 0)));
        randomPhase = float(generator.generateDouble() * 4096.0);
        phaseSeconds = frame.fireworkSeconds;
    }
    const double R = frame.stageRadius;
    // Half the side of the quad. The factor 1.045 leaves room for the full exit scale and 0.012 *
    // R for one blur step. With R = 400 and 1.26 * R = 504 as the largest radius this gives 526.68
    // + 4.8 = 531.48. Warm-up uses a tiny quad.
    const double m = frame.warmUp ? 1.0
                                  : std::max({ frame.outerRadius, 1.26 * R, frame.colorBallSmallRadius,
                                        frame.colorBallBigRadius, frame.fallbackColorBallRadius })
                * 1.045
            + 0.012 * R;
    const int flags = modernFireworkRenderFlags(frame, useTextureBall);
    const auto w = float(m);
    const QPointF c = frame.center;
    const QRectF rect(c.x() - w, c.y() - w, 2.0 * w, 2.0 * w);
    if (!sameRect(rect, quadRect)) {
        auto* v = static_cast<float*>(quad->geometry()->vertexData());
        const float strip[16] = { float(c.x() - w), float(c.y() - w), 0, 0, float(c.x() + w), float(c.y() - w), 1, 0,
            float(c.x() - w), float(c.y() + w), 0, 1, float(c.x() + w), float(c.y() + w), 1, 1 };
        std::memcpy(v, strip, sizeof(strip));
        quad->geometry()->markVertexDataDirty();
        quadRect = rect;
        quad->markDirty(DirtyGeometry);
    }
    const QRectF stage(frame.stageCenter.x() - R, frame.stageCenter.y() - R, 2 * R, 2 * R);
    const QRectF i = rect.intersected(stage);
    // An empty intersection would divide by zero, so the previous transform is kept.
    if (i.width() > 0 && i.height() > 0) {
        // Offset and scale that take quad UVs to star layer UVs, as the layer covers only the
        // clipped part. A quad from 0 to 200 clipped to 50 to 150 gives offset -0.5 and scale 2,
        // so UV 0.25 maps to 0.
        material->starsUvTransform = { float((rect.x() - i.x()) / i.width()), float((rect.y() - i.y()) / i.height()),
            float(rect.width() / i.width()), float(rect.height() / i.height()) };
    }
    // Stars and rays run 1/30 s behind the animation clock and wait at zero until then.
    const float e = std::max(float(frame.animationSeconds) - 0.0333333333f, 0.0f);
    const auto stars = computeModernFireworkStars(e, float(R), randomPhase);
    // Adds the delay back, so the exit growth runs from 0.86 s to 1.1 s on the animation clock and
    // ends at a scale of 1.045.
    const float q = std::clamp((e + 0.033333335f - 0.86f) / 0.24f, 0.0f, 1.0f);
    const float exitScale = 1.0f + 0.045f * q * q * (3.0f - 2.0f * q);
    postProcess->update(rect, stage, stars, R, exitScale, edgeFadeRadius);

    ModernFireworkMaterial& mm = *material;
    mm.patternDiameter = pattern.first;
    mm.patternPhase = pattern.second;
    mm.haloRadius = float(frame.haloRadius);
    mm.patternOffset = { float(c.x() - frame.stageCenter.x()), float(c.y() - frame.stageCenter.y()) };
    mm.glowFields = computeModernFireworkGlowFields(e);
    mm.quadRadius = float(m);
    mm.source = ball;
    mm.colorBallBigSource = bigBall;
    mm.useTextureBall = useTextureBall;
    mm.clipRadius = float(R);
    mm.outerRadius = float(frame.outerRadius);
    mm.fireworkAlpha = float(frame.fireworkAlpha);
    mm.rotationDegrees = float(frame.rotationDegrees);
    mm.holeRadius = float(frame.holeRadius);
    mm.holeMaskRadius = float(frame.holeMaskRadius);
    mm.fireworkBrightness = float(frame.brightness);
    mm.colorBallRadius = float(frame.colorBallSmallRadius);
    mm.colorBallBigRadius = float(frame.colorBallBigRadius);
    mm.colorBallAlpha = float(frame.colorBallSmallAlpha);
    mm.colorBallBigAlpha = float(frame.colorBallBigAlpha);
    mm.fallbackColorBallRadius = float(frame.fallbackColorBallRadius);
    mm.fallbackColorBallAlpha = float(frame.fallbackColorBallAlpha);
    mm.renderFlags = float(flags);
    mm.sourceAspect = sourceAspect;
    mm.elapsed = e;
    mm.animationTime = animationTime;
    mm.sourceRect = sourceRect;
    // Changing the material's fields does not trigger a redraw by itself; the dirty mark makes the
    // renderer pick up the new uniforms.
    quad->markDirty(DirtyMaterial);
}

// The clip shape is 64 separate triangles of three vertices. As it is not a rectangle, the
// renderer must clip to the geometry and not just to the bounding box.
ModernFireworkClipNode::ModernFireworkClipNode()
{
    auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 192);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    geometry->setVertexDataPattern(QSGGeometry::DynamicPattern);
    setGeometry(geometry);
    setFlag(OwnsGeometry);
    setIsRectangular(false);
}

ModernFireworkClipNode::~ModernFireworkClipNode() = default;

// Writes the circle as triangles from the centre to each pair of neighbouring rim points, and
// returns early when nothing changed. Each rim step is 5.625 degrees.
void ModernFireworkClipNode::setCircle(const QPointF& c, double r)
{
    if (samePoint(c, clipCenter) && r == clipRadius)
        return;
    clipCenter = c;
    clipRadius = r;
    QSGGeometry::Point2D* v = geometry()->vertexDataAsPoint2D();
    const auto rim = [&](int i) {
        const double a = -360.0 * i / 64.0 * std::numbers::pi / 180.0;
        return QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    };
    for (int i = 0; i < 64; ++i) {
        const QPointF a = rim(i);
        const QPointF b = rim(i + 1);
        v[3 * i].set(float(c.x()), float(c.y()));
        v[3 * i + 1].set(float(a.x()), float(a.y()));
        v[3 * i + 2].set(float(b.x()), float(b.y()));
    }
    geometry()->markVertexDataDirty();
    // The bounding box has to follow the geometry, since the renderer may use it to limit the
    // clipped area.
    setClipRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
    markDirty(DirtyGeometry);
}

ModernFireworkRootNode::ModernFireworkRootNode(QQuickWindow* quickWindow)
    : window(quickWindow)
    , content(new QSGNode)
{
    appendChildNode(content);
}

ModernFireworkRootNode::~ModernFireworkRootNode() = default;

// Creates the firework on first use and returns the same node afterwards, so its layers survive
// from frame to frame.
ModernFireworkNode* ModernFireworkRootNode::fireworkNode()
{
    if (!firework) {
        firework = new ModernFireworkNode(window);
        content->appendChildNode(firework);
    }
    return firework;
}

namespace {

// Every child of `parent` except `keep` removed and deleted.
void keepOnlyChild(QSGNode* parent, QSGNode* keep)
{
    QSGNode* child = parent->firstChild();
    while (child) {
        // The next sibling is read before the child is removed and deleted, which would lose the
        // link.
        QSGNode* next = child->nextSibling();
        if (child != keep) {
            parent->removeChildNode(child);
            delete child;
        }
        child = next;
    }
}

// Moves a node without deleting it. It must leave its old parent first, because a scene graph node
// can be appended only when it has none.
void reparent(QSGNode* node, QSGNode* parent)
{
    if (node->parent() == parent)
        return;
    if (node->parent())
        node->parent()->removeChildNode(node);
    parent->appendChildNode(node);
}

} // namespace

// Switches between content > clip > firework and content > firework, keeping the same firework
// node in both. Calling it again with the same value leaves the tree as it is.
void ModernFireworkRootNode::setClipEnabled(bool on)
{
    fireworkNode();
    if (on) {
        if (!clip)
            clip = new ModernFireworkClipNode;
        reparent(clip, content);
        reparent(firework, clip);
        keepOnlyChild(content, clip);
        keepOnlyChild(clip, firework);
    } else {
        // The firework must move out before the clip is deleted, or it would be deleted along with
        // its parent.
        reparent(firework, content);
        if (clip) {
            content->removeChildNode(clip);
            delete clip;
            clip = nullptr;
        }
        keepOnlyChild(content, firework);
    }
}

// Returns the updated root, reusing the previous node when it has the right type. If either
// texture cannot be made it returns null before touching the previous node.
QSGNode* buildModernFireworkNode(QSGNode* previous, const PreviewFrameState& state, const PreviewFireworkFrame& frame,
    QQuickWindow* window, PreviewSceneTextureCache* cache, ModernFireworkLayerState* layerState)
{
    // Stands in for a missing colour ball image, so the shader still has a texture to sample.
    static const QImage white = [] {
        QImage image(1, 1, QImage::Format_RGBA8888_Premultiplied);
        image.fill(Qt::white);
        return image;
    }();
    const bool useTextureBall = frame.colorBallImage && !frame.colorBallImage->isNull();
    const QImage& img = useTextureBall ? *frame.colorBallImage : white;
    QSGTexture* ball = cache->textureForImage(img, true);
    if (!ball)
        return nullptr;
    ball->setFiltering(QSGTexture::Linear);
    // The big ball uses a copy with alpha forced to 255. Copying each pixel is costly, so it is
    // redone only when the image's cache key changes. Converting to ARGB32 first gives colours not
    // multiplied by alpha.
    if (img.cacheKey() != layerState->colorBallCacheKey) {
        QImage opaque = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < opaque.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(opaque.scanLine(y));
            for (int x = 0; x < opaque.width(); ++x)
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 255);
        }
        layerState->colorBallOpaque = opaque;
        layerState->colorBallCacheKey = img.cacheKey();
    }
    QSGTexture* big = cache->textureForNamedImage(
        QStringLiteral("modern_firework_color_ball"), layerState->colorBallOpaque, true);
    if (!big)
        return nullptr;
    big->setFiltering(QSGTexture::Linear);
    big->setMipmapFiltering(QSGTexture::Linear);
    big->setHorizontalWrapMode(QSGTexture::ClampToEdge);
    big->setVerticalWrapMode(QSGTexture::ClampToEdge);

    auto* root = dynamic_cast<ModernFireworkRootNode*>(previous);
    if (!root)
        root = new ModernFireworkRootNode(window);
    // Without a positive radius there is no circle to clip to, so the clip node is removed.
    root->setClipEnabled(frame.stageRadius > 0.0);
    if (root->clip)
        root->clip->setCircle(frame.stageCenter, frame.stageRadius);

    // Samples the effect at the firework's age, the playhead minus its start time.
    const PreviewStandardFireworkSprite rainbow = sampleRainbowSprite(
        state.effectTextures.standardFirework.effect.get(), state.playheadSeconds - frame.fireworkSeconds);
    // A sprite size of 1000 equals the stage diameter. The phase runs from 0 at full sprite alpha
    // to 2 at zero alpha.
    const std::pair<float, float> pattern { float(rainbow.size * frame.stageRadius * 2.0 / 1000.0),
        float((1.0 - rainbow.a) * 2.0) };
    ModernFireworkNode* firework = root->fireworkNode();
    double edgeFade = 0.0;
    if (state.smoothBrightness) {
        const double d = std::max(frame.stageRadius, 1.0);
        // Halfway between the inner outline and the stage edge: a radius of 400 with ratio 0.9
        // gives 400 * 1.9 / 2 = 380. The ratio is held between 0.82 and 0.98.
        edgeFade = d * (1.0 + std::clamp(state.outlineInnerRatio, 0.82, 0.98)) / 2.0;
    }
    const QRectF r = frame.colorBallRect;
    const bool usable = r.isValid() && !r.isEmpty();
    float aspect = 1.0f;
    QRectF normalised(0, 0, 1, 1);
    if (frame.colorBallImage && !frame.colorBallImage->isNull()) {
        const QImage& image = *frame.colorBallImage;
        const double w = usable ? r.width() : image.width();
        const double h = usable ? r.height() : image.height();
        // Height over width, with a floor of 0.01; an empty size falls back to 1.
        aspect = w <= 0 || h <= 0 ? 1.0f : float(std::max(h / w, 0.01));
        if (usable) {
            const double W = std::max(image.width(), 1);
            const double H = std::max(image.height(), 1);
            // Converts the pixel rectangle to fractions of the image: x = 256 and width 256 in a
            // 1024-pixel image give 0.25 and 0.25. Without a usable rectangle the whole image is
            // used.
            normalised = QRectF(r.x() / W, r.y() / H, r.width() / W, r.height() / H);
        }
    }
    // Wrapping the time at 1000 s keeps enough float precision for smooth motion late in a long
    // playback.
    firework->update(frame, pattern, ball, big, useTextureBall, normalised,
        float(std::fmod(state.playheadSeconds, 1000.0)), aspect, edgeFade);
    return root;
}

} // namespace vorlane::preview::scene
