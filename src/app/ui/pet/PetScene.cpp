/*
 * Draws a pet model tree into a texture-backed Qt Quick item. PetScene holds the model and camera
 * side and requests frames; its renderer copies what it needs in synchronize() and draws from
 * those copies in render(). initialize() has to have built the pipeline first, otherwise render()
 * returns without drawing. Frame figures go back the other way, from render() to the item at the
 * next synchronisation.
 */
#include "app/ui/pet/PetScene.h"

#include "app/ui/pet/PetVertex.h"

#include <QFile>
#include <QImage>
#include <QVector3D>
#include <QtGui/private/qrhi_p.h>
#include <QtGui/private/qshader_p.h>

namespace vorlane::ui {

namespace {

QShader loadShader(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a default QShader, which is not valid.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QShader::fromSerialized(file.readAll());
}

// The attribute offsets in initialize() must agree with the layout of PetVertex: three floats of
// position, then two of texture coordinate.
constexpr quint32 kStride = sizeof(PetVertex);
// One 4 × 4 float matrix: 16 values of 4 bytes.
constexpr quint32 kUniformBytes = 64;

} // namespace

// Flattens the model on every synchronisation and draws it as one triangle
// list. GPU resources live as long as the QRhi they were made with.
class PetSceneRenderer : public compat::QuickRhiItemRenderer {
public:
    explicit PetSceneRenderer(QString skinSource)
        : m_skinSource(std::move(skinSource))
    {
    }

    ~PetSceneRenderer() override { releaseResources(); }

    void initialize(QRhiCommandBuffer*) override
    {
        // Resources belong to the QRhi that made them, so they are released before the new one is
        // adopted.
        if (rhi() != m_rhi) {
            releaseResources();
            m_rhi = rhi();
        }
        // The pipeline is built last, so its presence means everything below exists and a repeated
        // call has nothing to do.
        if (m_pipeline || !m_rhi)
            return;
        m_uniforms = m_rhi->newBuffer(QRhiBuffer::Dynamic, QRhiBuffer::UniformBuffer, kUniformBytes);
        m_uniforms->create();

        // The pixels wait here until render() has an update batch to upload them with. The
        // conversion matches the texture's RGBA8 format.
        m_pendingImage = QImage(m_skinSource).convertToFormat(QImage::Format_RGBA8888);
        // A skin that does not load still gets a 1 × 1 texture, so the bindings have something to
        // refer to.
        const QSize textureSize = m_pendingImage.isNull() ? QSize(1, 1) : m_pendingImage.size();
        m_texture = m_rhi->newTexture(QRhiTexture::RGBA8, textureSize, 1);
        m_texture->create();
        // Nearest filtering keeps the texels sharp when enlarged.
        m_sampler = m_rhi->newSampler(QRhiSampler::Nearest, QRhiSampler::Nearest, QRhiSampler::None,
            QRhiSampler::ClampToEdge, QRhiSampler::ClampToEdge, QRhiSampler::Repeat);
        m_sampler->create();

        m_bindings = m_rhi->newShaderResourceBindings();
        m_bindings->setBindings({
            QRhiShaderResourceBinding::uniformBuffer(0, QRhiShaderResourceBinding::VertexStage, m_uniforms),
            QRhiShaderResourceBinding::sampledTexture(
                1, QRhiShaderResourceBinding::FragmentStage, m_texture, m_sampler),
        });
        m_bindings->create();

        m_pipeline = m_rhi->newGraphicsPipeline();
        m_pipeline->setShaderStages({
            { QRhiShaderStage::Vertex, loadShader(QStringLiteral(":/src/app/ui/pet/shaders/pet.vert.qsb")) },
            { QRhiShaderStage::Fragment, loadShader(QStringLiteral(":/src/app/ui/pet/shaders/pet.frag.qsb")) },
        });
        QRhiVertexInputLayout layout;
        layout.setBindings({ { kStride } });
        layout.setAttributes({ { 0, 0, QRhiVertexInputAttribute::Float3, 0 },
            { 0, 1, QRhiVertexInputAttribute::Float2, 3 * sizeof(float) } });
        m_pipeline->setVertexInputLayout(layout);
        m_pipeline->setTopology(QRhiGraphicsPipeline::Triangles);
        // Culling depends on the counter-clockwise outward winding that appendPetBox produces.
        m_pipeline->setCullMode(QRhiGraphicsPipeline::Back);
        m_pipeline->setFrontFace(QRhiGraphicsPipeline::CCW);
        m_pipeline->setDepthTest(true);
        m_pipeline->setDepthWrite(true);
        m_pipeline->setDepthOp(QRhiGraphicsPipeline::Less);
        QRhiGraphicsPipeline::TargetBlend blend;
        // Boxes overwrite the target here; blending with the rest of the scene is left to the
        // item, see the PetScene constructor.
        blend.enable = false;
        m_pipeline->setTargetBlends({ blend });
        // The pipeline has to match the target that render() draws to in sample count and render
        // pass.
        m_pipeline->setSampleCount(renderTarget()->sampleCount());
        m_pipeline->setRenderPassDescriptor(renderTarget()->renderPassDescriptor());
        m_pipeline->setShaderResourceBindings(m_bindings);
        m_pipeline->create();
    }

    void synchronize(compat::QuickRhiItem* item) override
    {
        // The cast holds because PetScene::createRenderer makes this renderer for its own item.
        auto* scene = static_cast<PetScene*>(item);
        // The item receives the figures of the last rendered frame, not of the one being prepared.
        scene->m_lastFrame = m_facts;
        // clear() keeps the allocation, or takes a fresh block of the same
        // capacity when the storage is shared.
        m_vertices.clear();
        // Starting from the identity puts the vertices in the root's surrounding space, so
        // render() needs no model matrix.
        appendNodeVertices(m_vertices, scene->m_model.data(), QMatrix4x4());
        m_mirrored = scene->m_cameraMirrored;
    }

    void render(QRhiCommandBuffer* cb) override
    {
        QRhiRenderTarget* target = renderTarget();
        if (!m_pipeline || !target)
            return;
        QRhiResourceUpdateBatch* batch = m_rhi->nextResourceUpdateBatch();
        if (!m_pendingImage.isNull()) {
            // Uploaded once per texture; clearing the image frees its pixels and stops further
            // uploads.
            batch->uploadTexture(m_texture, m_pendingImage);
            m_pendingImage = QImage();
        }
        const quint32 bytes = quint32(m_vertices.size()) * kStride;
        // The buffer only grows. After a frame with 300 vertices, one with 200 reuses it, and the
        // draw call's count keeps the stale tail out of the picture.
        if (bytes > m_capacity) {
            m_capacity = bytes;
            delete m_vertexBuffer;
            m_vertexBuffer = m_rhi->newBuffer(QRhiBuffer::Dynamic, QRhiBuffer::VertexBuffer, bytes);
            m_vertexBuffer->create();
            batch->updateDynamicBuffer(m_vertexBuffer, 0, bytes, m_vertices.constData());
        } else if (bytes > 0) {
            batch->updateDynamicBuffer(m_vertexBuffer, 0, bytes, m_vertices.constData());
        }

        const QSize size = target->pixelSize();
        QMatrix4x4 projection;
        projection.perspective(34.0f, float(size.width()) / float(size.height()), 0.01f, 100.0f);
        QMatrix4x4 view;
        // Mirroring negates only the eye's x, so the pet is seen from its other side at the same
        // distance, about 2.76 units. The image itself is not flipped, and the winding stays
        // valid.
        view.lookAt(QVector3D(m_mirrored ? 1.7f : -1.7f, 1.05f, -2.1f), QVector3D(0.0f, 0.5f, 0.0f),
            QVector3D(0.0f, 1.0f, 0.0f));
        // QMatrix4x4 builds OpenGL-style clip space; the correction, applied last, adapts it to
        // the graphics API in use.
        const QMatrix4x4 viewProjection = m_rhi->clipSpaceCorrMatrix() * projection * view;
        batch->updateDynamicBuffer(m_uniforms, 0, kUniformBytes, viewProjection.constData());

        // The pass also runs without vertices, to clear an earlier picture to transparent. Depth
        // starts at 1, the farthest value, as the Less test needs. The batch's uploads are carried
        // out before drawing.
        cb->beginPass(target, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.0f), { 1.0f, 0 }, batch);
        if (bytes > 0) {
            cb->setGraphicsPipeline(m_pipeline);
            cb->setViewport(QRhiViewport(0.0f, 0.0f, float(size.width()), float(size.height())));
            cb->setShaderResources();
            const QRhiCommandBuffer::VertexInput input(m_vertexBuffer, 0);
            cb->setVertexInput(0, 1, &input);
            cb->draw(quint32(m_vertices.size()));
        }
        cb->endPass();
        m_facts.vertexCount = int(m_vertices.size());
        m_facts.vertexBufferBytes = m_capacity;
        ++m_facts.frames;
    }

private:
    // Users go before what they use: the pipeline, its bindings, then the sampler, texture and
    // buffers. The null pointers let initialize() build anew, and zero capacity makes render()
    // create a new vertex buffer.
    void releaseResources()
    {
        delete m_pipeline;
        m_pipeline = nullptr;
        delete m_bindings;
        m_bindings = nullptr;
        delete m_sampler;
        m_sampler = nullptr;
        delete m_texture;
        m_texture = nullptr;
        delete m_uniforms;
        m_uniforms = nullptr;
        delete m_vertexBuffer;
        m_vertexBuffer = nullptr;
        m_capacity = 0;
    }

    QString m_skinSource;
    QRhi* m_rhi = nullptr;
    QList<PetVertex> m_vertices;
    quint32 m_capacity = 0;
    bool m_mirrored = false;
    QImage m_pendingImage;
    QRhiBuffer* m_vertexBuffer = nullptr;
    QRhiBuffer* m_uniforms = nullptr;
    QRhiTexture* m_texture = nullptr;
    QRhiSampler* m_sampler = nullptr;
    QRhiShaderResourceBindings* m_bindings = nullptr;
    QRhiGraphicsPipeline* m_pipeline = nullptr;
    PetScene::FrameFacts m_facts;
};

QString PetScene::defaultSkinSource()
{
    return QStringLiteral(":/Vorlane/UI/pet/minecraft/fox.png");
}

PetScene::PetScene(QQuickItem* parent)
    : compat::QuickRhiItem(parent)
    , m_skinSource(defaultSkinSource())
{
    // Lets whatever lies behind the item show through the transparent clear colour.
    setAlphaBlending(true);
}

void PetScene::setModel(PetModelNode* model)
{
    if (m_model == model)
        return;
    // Nothing here listens to the model's transformChanged; later changes in the tree show up at
    // the next update, which advanceFrame() can request.
    m_model = model;
    emit modelChanged();
    update();
}

void PetScene::setCameraMirrored(bool mirrored)
{
    if (m_cameraMirrored == mirrored)
        return;
    m_cameraMirrored = mirrored;
    emit cameraMirroredChanged();
    update();
}

void PetScene::advanceFrame()
{
    update();
}

compat::QuickRhiItemRenderer* PetScene::createRenderer()
{
    // The renderer keeps its own copy of the path and reads the image in initialize().
    return new PetSceneRenderer(m_skinSource);
}

} // namespace vorlane::ui
