/*
 * Draws one firework burst in two passes: particles go as textured quads into an offscreen layer,
 * then a single quad composites that layer over the frame. updateStandardFireworkNode() creates or
 * reuses the node and calls update(), which respawns the burst when its identity changes, samples
 * it at the current age and refills vertices and material fields. The renderer then calls
 * preprocess() to render the layer before the composite quad samples it. Vertices, centres and
 * radii share the coordinates of frameRect.
 */
#include "preview/quick_scene/PreviewStandardFireworkNode.h"

#include "preview/quick_scene/PreviewColoredTexVertex.h"
#include "preview/quick_scene/PreviewFireworkFrame.h"
#include "preview/quick_scene/PreviewSceneTextureCache.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QQuickWindow>
#include <QSGMaterialShader>
#include <QSGTexture>
#include <QtQuick/private/qquickwindow_p.h>
#include <QtQuick/private/qsgadaptationlayer_p.h>
#include <QtQuick/private/qsgcontext_p.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace vorlane::preview::scene {

namespace {

using FireworkVertex = ColoredTexVertex;

QString shaderPath(const char* name)
{
    return QStringLiteral(":/src/preview/quick_scene/shaders/%1.qsb").arg(QLatin1String(name));
}

class StandardFireworkShader final : public QSGMaterialShader {
public:
    explicit StandardFireworkShader(PreviewFireworkMaterial kind)
        : m_kind(kind)
    {
        setFlag(UpdatesGraphicsPipelineState);
        setShaderFileName(VertexStage, shaderPath("PreviewStandardFirework.vert"));
        const char* fragment = kind == PreviewFireworkMaterial::Output ? "PreviewStandardFireworkOutput.frag"
            : kind == PreviewFireworkMaterial::Rainbow                  ? "PreviewStandardFireworkRainbow.frag"
                                                                        : "PreviewStandardFireworkSprite.frag";
        setShaderFileName(FragmentStage, shaderPath(fragment));
    }

    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial*) override
    {
        QByteArray* buffer = state.uniformData();
        if (!buffer || buffer->size() < 128)
            return true;
        auto* m = static_cast<StandardFireworkMaterial*>(newMaterial);
        char* data = buffer->data();
        if (state.isMatrixDirty()) {
            const QMatrix4x4 matrix = state.combinedMatrix();
            std::memcpy(data, matrix.constData(), 64);
        }
        // This order must match the shaders' uniform block. The floats start at byte 64, so
        // patternRect lies at 80, kind at 96 and center at 100; as 100 is not a multiple of 8, a
        // std140 vec2 could not start there. The last value only pads the block to 128 bytes.
        const float values[] = { float(state.opacity()) * m->opacity, m->animationTime, m->exposure, m->brightness,
            float(m->patternRect.x()), float(m->patternRect.y()), float(m->patternRect.width()),
            float(m->patternRect.height()), float(int(m->kind)), float(m->center.x()), float(m->center.y()),
            m->edgeFadeRadius, m->clipRadius, m->rainbowFadeStart, m->rainbowFadeEnd, 0.0f };
        std::memcpy(data + 64, values, sizeof(values));
        return true;
    }

    void updateSampledImage(
        RenderState& state, int binding, QSGTexture** texture, QSGMaterial* newMaterial, QSGMaterial*) override
    {
        auto* m = static_cast<StandardFireworkMaterial*>(newMaterial);
        if (binding != 1 && binding != 2)
            return;
        // The composite pass reads no ring colour, but every declared sampler needs a texture bound.
        QSGTexture* chosen = binding == 1 || !m->colorTexture ? m->sourceTexture : m->colorTexture;
        *texture = chosen;
        if (chosen)
            chosen->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
    }

    // Qt 6.4 blends alpha with the colour factors: the rings' additive alpha
    // makes overlapping rings slightly brighter than separate alpha factors would.
    bool updateGraphicsPipelineState(RenderState&, GraphicsPipelineState* ps, QSGMaterial*, QSGMaterial*) override
    {
        // The result is source + destination * dstColor. With both at 0.5, Ring gives 1.0 and Star
        // or Rays 0.5 + 0.5 * 0.5 = 0.75, which brightens without passing 1. The default factor
        // expects premultiplied colour.
        ps->blendEnable = true;
        ps->srcColor = GraphicsPipelineState::One;
        switch (m_kind) {
        case PreviewFireworkMaterial::Ring:
            ps->dstColor = GraphicsPipelineState::One;
            break;
        case PreviewFireworkMaterial::Star:
        case PreviewFireworkMaterial::Rays:
            ps->dstColor = GraphicsPipelineState::OneMinusSrcColor;
            break;
        default:
            ps->dstColor = GraphicsPipelineState::OneMinusSrcAlpha;
            break;
        }
        return true;
    }

private:
    PreviewFireworkMaterial m_kind;
};

// Corner (p, q) of a quad turned by `angle` around (cx, cy).
void writeQuad(FireworkVertex* v, double cx, double cy, double side, double angle, const float colour[4])
{
    // With y down, a positive angle turns the quad clockwise on screen. Side 2 at angle 0 around
    // (10, 10) spans (9, 9) to (11, 11); the two triangles repeat the corners on their shared
    // diagonal.
    const double h = side / 2.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const auto corner = [&](FireworkVertex& out, double p, double q, float u, float t) {
        out = { float(cx + p * c - q * s), float(cy + p * s + q * c), u, t, colour[0], colour[1], colour[2],
            colour[3] };
    };
    corner(v[0], -h, -h, 0, 0);
    corner(v[1], h, -h, 1, 0);
    corner(v[2], -h, h, 0, 1);
    corner(v[3], -h, h, 0, 1);
    corner(v[4], h, -h, 1, 0);
    corner(v[5], h, h, 1, 1);
}

QSGTexture* fireworkTexture(PreviewSceneTextureCache* cache, const QImage& image)
{
    if (!cache || image.isNull())
        return nullptr;
    QSGTexture* texture = cache->textureForImage(image, true);
    if (texture) {
        texture->setFiltering(QSGTexture::Linear);
        texture->setHorizontalWrapMode(QSGTexture::ClampToEdge);
        texture->setVerticalWrapMode(QSGTexture::ClampToEdge);
    }
    return texture;
}

void resize(QSGGeometry& geometry, int vertices)
{
    // allocate() does not keep the old vertices, so callers fetch vertexData() after this call and
    // write every vertex again.
    if (geometry.vertexCount() != vertices)
        geometry.allocate(vertices);
}

} // namespace

StandardFireworkMaterial::StandardFireworkMaterial(PreviewFireworkMaterial materialKind)
    : kind(materialKind)
{
    // Merging batches transforms vertices on the CPU, which could take positions out of the space
    // that center and patternRect are given in.
    setFlag(Blending | NoBatching);
}

QSGMaterialType* StandardFireworkMaterial::type() const
{
    // The renderer caches shaders by this address. If kinds shared one, the first kind's fragment
    // shader and blend factors would serve the others too. The clamp keeps the index inside the
    // array.
    static QSGMaterialType types[5];
    return &types[std::clamp(int(kind), 0, 4)];
}

QSGMaterialShader* StandardFireworkMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new StandardFireworkShader(kind);
}

int StandardFireworkMaterial::compare(const QSGMaterial* other) const
{
    // Two separate materials never compare equal, since each carries its own uniforms and
    // textures; the address just gives a stable order.
    return this == other ? 0 : (this < other ? -1 : 1);
}

StandardFireworkSpriteBatch::StandardFireworkSpriteBatch(PreviewFireworkMaterial kind)
    : geometry(coloredTexAttributes(), 0)
    , material(kind)
{
    geometry.setDrawingMode(QSGGeometry::DrawTriangles);
    geometry.setVertexDataPattern(QSGGeometry::DynamicPattern);
    setGeometry(&geometry);
    setMaterial(&material);
    // Batches live as a member or in a unique_ptr of StandardFireworkNode, so a parent node
    // deleting them as well would free them twice.
    setFlag(OwnedByParent, false);
}

StandardFireworkSpriteBatch::~StandardFireworkSpriteBatch() = default;

StandardFireworkNode::StandardFireworkNode(QQuickWindow* quickWindow)
    : window(quickWindow)
    , burstSeconds(std::numeric_limits<double>::quiet_NaN())
{
    QSGRenderContext* context = QQuickWindowPrivate::get(window)->context;
    layer = context->sceneGraphContext()->createLayer(context);
    layer->setItem(&offscreenRoot);
    layer->setLive(false);
    layer->setRecursive(false);
    layer->setFormat(QSGLayer::RGBA8);
    layer->setHasMipmaps(false);
    layer->setMirrorVertical(true);
    layer->setFiltering(QSGTexture::Linear);
    outputBatch.material.sourceTexture = layer;
    appendChildNode(&outputBatch);
    int i = 0;
    // Child order is paint order. Rainbow dims what lies beneath it by its alpha, so it goes first
    // and the other three brighten it.
    for (const auto kind : { PreviewFireworkMaterial::Rainbow, PreviewFireworkMaterial::Ring,
             PreviewFireworkMaterial::Star, PreviewFireworkMaterial::Rays }) {
        batches[i] = std::make_unique<StandardFireworkSpriteBatch>(kind);
        offscreenRoot.appendChildNode(batches[i].get());
        ++i;
    }
    setFlag(UsePreprocess);
}

StandardFireworkNode::~StandardFireworkNode()
{
    // The batches are members and must leave their trees before those are torn down. The layer is
    // deleted in this body because offscreenRoot, which it renders, still exists until the body
    // ends.
    removeChildNode(&outputBatch);
    offscreenRoot.removeAllChildNodes();
    delete layer;
}

void StandardFireworkNode::preprocess()
{
    if (layer)
        layer->updateTexture();
}

void StandardFireworkNode::update(
    const PreviewFrameState& state, const PreviewFireworkFrame& frame, const QRectF& frameRect,
    PreviewSceneTextureCache* cache)
{
    const auto& assets = state.effectTextures.standardFirework;
    // The burst depends on effect, firework time and seed, so moving the playhead within one burst
    // reuses its particles. The initial NaN differs from every number and forces the first spawn.
    // Holding the effect's shared pointer keeps its address from being reused, so comparing
    // pointers is enough.
    if (assets.effect != effect || frame.fireworkSeconds != burstSeconds || frame.seed != burstSeed) {
        effect = assets.effect;
        burstSeconds = frame.fireworkSeconds;
        burstSeed = frame.seed;
        burst = effect ? spawnStandardFireworkBurst(*effect, frame.seed) : nullptr;
    }
    const QList<PreviewStandardFireworkSprite> sprites
        = burst ? updateStandardFireworkParticles(*burst, frame.animationSeconds) : QList<PreviewStandardFireworkSprite>();

    QSGTexture* star = fireworkTexture(cache, assets.star);
    QSGTexture* rays = fireworkTexture(cache, assets.rays);
    QSGTexture* ringMask = fireworkTexture(cache, assets.ringMask);
    QSGTexture* ringColor = fireworkTexture(cache, assets.ringColor);

    const double radius = frame.stageRadius;
    double rainbow = 0.0;
    for (const PreviewStandardFireworkSprite& sprite : sprites) {
        if (sprite.material == PreviewFireworkMaterial::Rainbow) {
            // Half the drawn side, capped at the stage radius. For radius 400 and size 500 this is
            // 200, matching the side of 500 * 0.8 = 400 used for the quad, and the fade runs from
            // 160 to 200. Without a rainbow sprite it stays 0.
            rainbow = std::min(radius, sprite.size * 2.0 * radius / 2000.0);
            break;
        }
    }
    const QRectF pattern(frame.stageCenter.x() - 2.0 * radius, frame.stageCenter.y() - radius, 4.0 * radius,
        2.0 * radius);
    const double s = 2.0 * radius / 1000.0;
    for (const auto& batch : batches) {
        StandardFireworkMaterial& m = batch->material;
        m.patternRect = pattern;
        m.center = frame.center;
        m.rainbowFadeStart = float(0.8 * rainbow);
        m.rainbowFadeEnd = float(rainbow);
        // Wrapping keeps the float's fraction fine enough for animation: 1234.5 becomes 234.5.
        m.animationTime = float(std::fmod(state.playheadSeconds, 1000.0));
        m.sourceTexture = m.kind == PreviewFireworkMaterial::Ring ? ringMask
            : m.kind == PreviewFireworkMaterial::Rays             ? rays
                                                                  : star;
        m.colorTexture = ringColor;
        int count = 0;
        for (const PreviewStandardFireworkSprite& sprite : sprites)
            count += sprite.material == m.kind ? 1 : 0;
        // Counting first gives the exact buffer size. Both loops must use the same kind test, or
        // vertices would stay unset or be written past the end. A kind without sprites gets zero
        // vertices.
        resize(batch->geometry, 6 * count);
        auto* v = static_cast<FireworkVertex*>(batch->geometry.vertexData());
        int written = 0;
        for (const PreviewStandardFireworkSprite& sprite : sprites) {
            if (sprite.material != m.kind)
                continue;
            const float colour[4] = { sprite.r, sprite.g, sprite.b, sprite.a };
            writeQuad(v + 6 * written, sprite.x * s + frame.center.x(), sprite.y * s + frame.center.y(),
                sprite.size * s, sprite.rotation, colour);
            m.exposure = sprite.exposure;
            ++written;
        }
        batch->geometry.markVertexDataDirty();
        batch->markDirty(DirtyGeometry | DirtyMaterial);
    }

    const double dpr = window ? window->effectiveDevicePixelRatio() : 1.0;
    layer->setRect(frameRect);
    layer->setSize(QSize(int(std::ceil(frameRect.width() * dpr)), int(std::ceil(frameRect.height() * dpr))));
    // With live off, the layer renders again only when it is both marked dirty and scheduled;
    // preprocess() then does the work.
    layer->markDirtyTexture();
    layer->scheduleUpdate();

    StandardFireworkMaterial& out = outputBatch.material;
    // During warm-up the particles are still spawned, filled in and rendered to the layer; just
    // the composite is given zero opacity.
    out.opacity = frame.warmUp ? 0.0f : 1.0f;
    out.brightness = float(frame.brightness);
    out.center = frame.stageCenter;
    out.clipRadius = float(radius);
    out.edgeFadeRadius = 0.0f;
    if (state.smoothBrightness) {
        const double d = std::max(radius, 1.0);
        // Halfway between the inner outline and the stage edge: radius 400 and ratio 0.9 give 400
        // * 1.9 / 2 = 380. The field stays 0 when smooth brightness is off.
        out.edgeFadeRadius = float(d * (1.0 + std::clamp(state.outlineInnerRatio, 0.82, 0.98)) / 2.0);
    }
    resize(outputBatch.geometry, 6);
    auto* v = static_cast<FireworkVertex*>(outputBatch.geometry.vertexData());
    const float white[4] = { 1, 1, 1, 1 };
    writeQuad(v, frameRect.center().x(), frameRect.center().y(), 1.0, 0.0, white);
    for (int i = 0; i < 6; ++i) {
        // writeQuad() makes squares only, so it supplies texture coordinates and colour here, and
        // the positions are then stretched to the frame, which may not be square.
        v[i].x = float(frameRect.x() + frameRect.width() * v[i].u);
        v[i].y = float(frameRect.y() + frameRect.height() * v[i].v);
    }
    outputBatch.geometry.markVertexDataDirty();
    outputBatch.markDirty(DirtyGeometry | DirtyMaterial);
}

QSGNode* updateStandardFireworkNode(QSGNode* previous, const PreviewFrameState& state,
    const PreviewFireworkFrame& frame, const QRectF& frameRect, QQuickWindow* window,
    PreviewSceneTextureCache* cache)
{
    if (!state.effectTextures.standardFirework.effect || !window)
        return nullptr;
    auto* node = dynamic_cast<StandardFireworkNode*>(previous);
    // The cast also yields null for a missing node or another node type; a previous node of
    // another type is not deleted here.
    if (!node)
        node = new StandardFireworkNode(window);
    node->update(state, frame, frameRect, cache);
    return node;
}

} // namespace vorlane::preview::scene
