/*
 * Draws an item through QRhi into a texture that the scene graph shows as a textured rectangle.
 * updatePaintNode() makes the node or drops it, and sync() prepares the buffers and hands the
 * item's state to the renderer while the GUI thread waits. The window's beforeRendering signal
 * then runs the renderer, ahead of the scene graph's own pass that samples the texture. The
 * renderer reaches the node's buffers through its back pointer.
 */
#include "compat/QuickRhiItem.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QtGui/private/qrhi_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qsgdefaultrendercontext_p.h>
#include <QtQuick/private/qsgplaintexture_p.h>

#include <cmath>
#include <memory>

namespace vorlane::compat {

// The item's scene-graph node: owns the renderer, the colour buffer with its
// depth-stencil buffer and render target, and the texture wrapper the scene
// graph draws. Created, used and deleted on the render thread.
class QuickRhiItemNode : public QObject, public QSGSimpleTextureNode {
public:
    QuickRhiItemNode(QuickRhiItem* item, QSGDefaultRenderContext* context)
        : m_item(item)
        , m_context(context)
        , m_renderer(item->createRenderer())
    {
        // The wrapper belongs to m_wrapper, so the base node must not delete it too.
        setOwnsTexture(false);
        if (m_renderer)
            m_renderer->m_node = this;
        // Direct, so the drawing is recorded inside the signal, while the frame's command buffer
        // is open and before the main pass begins. A queued call would come too late for this
        // frame.
        connect(item->window(), &QQuickWindow::beforeRendering, this, &QuickRhiItemNode::render,
            Qt::DirectConnection);
    }

    ~QuickRhiItemNode() override
    {
        // The renderer frees its resources while the QRhi still lives.
        m_renderer.reset();
        releaseColourBuffer();
        delete m_renderPass;
    }

    bool hasRenderer() const { return m_renderer != nullptr; }

    // GUI thread blocked: (re)builds the colour buffer for `pixelSize`, runs
    // initialize() when needed and synchronize() always. False when the colour
    // buffer cannot be made.
    bool sync(const QSize& pixelSize)
    {
        QRhi* rhi = m_context->rhi();
        // Buffers and pass descriptor belong to the QRhi that made them, so none is carried over
        // to another. With m_colour null, the size test below then rebuilds everything and
        // initialize() runs again.
        if (rhi != m_rhi) {
            releaseColourBuffer();
            delete m_renderPass;
            m_renderPass = nullptr;
            m_rhi = rhi;
        }
        bool needsInitialize = false;
        if (!m_colour || m_colour->pixelSize() != pixelSize) {
            releaseColourBuffer();
            if (!createColourBuffer(pixelSize))
                return false;
            needsInitialize = true;
        }
        if (needsInitialize)
            m_renderer->initialize(m_context->currentFrameCommandBuffer());
        m_renderer->synchronize(m_item);
        // Set only here, so a frame in which the item was not updated shows the texture as last
        // drawn.
        m_renderPending = true;

        if (!m_wrapper)
            m_wrapper = std::make_unique<QSGPlainTexture>();
        // The wrapper only borrows the colour texture; releaseColourBuffer() deletes it. The
        // pointer is set on each sync because a new size brings a new texture.
        m_wrapper->setOwnsTexture(false);
        m_wrapper->setTexture(m_colour);
        m_wrapper->setTextureSize(pixelSize);
        m_wrapper->setHasAlphaChannel(m_item->alphaBlending());
        setTexture(m_wrapper.get());
        setFiltering(QSGTexture::Linear);
        setRect(m_item->boundingRect());
        // Where the framebuffer's Y axis points up, as in OpenGL, the rendered image lies upside
        // down in the texture and is flipped when drawn.
        setTextureCoordinatesTransform(
            m_rhi->isYUpInFramebuffer() ? QSGSimpleTextureNode::MirrorVertically : QSGSimpleTextureNode::NoTransform);
        // The texture pointer often stays the same while its contents change, so the node has to
        // be marked by hand for a repaint.
        markDirty(QSGNode::DirtyMaterial);
        return true;
    }

    QRhi* rhi() const { return m_rhi; }
    QRhiTexture* colour() const { return m_colour; }
    QRhiRenderBuffer* depthStencil() const { return m_depthStencil; }
    QRhiRenderTarget* renderTarget() const { return m_target; }

private:
    // beforeRendering: draws once for every synchronised frame.
    void render()
    {
        if (!m_renderPending || !m_target)
            return;
        m_renderPending = false;
        if (QRhiCommandBuffer* cb = m_context->currentFrameCommandBuffer())
            m_renderer->render(cb);
    }

    bool createColourBuffer(const QSize& pixelSize)
    {
        m_colour = m_rhi->newTexture(
            QRhiTexture::RGBA8, pixelSize, 1, QRhiTexture::RenderTarget | QRhiTexture::UsedAsTransferSource);
        m_depthStencil = m_rhi->newRenderBuffer(QRhiRenderBuffer::DepthStencil, pixelSize, 1);
        // Whichever create() fails, all buffers are released together, so m_colour is never left
        // pointing at a half-made set.
        if (!m_colour->create() || !m_depthStencil->create()) {
            releaseColourBuffer();
            return false;
        }
        QRhiTextureRenderTargetDescription description{ QRhiColorAttachment(m_colour) };
        description.setDepthStencilBuffer(m_depthStencil);
        m_target = m_rhi->newTextureRenderTarget(description);
        // One compatible pass descriptor per QRhi, so pipelines built against it
        // stay valid when the colour buffer follows a new size.
        if (!m_renderPass)
            m_renderPass = m_target->newCompatibleRenderPassDescriptor();
        m_target->setRenderPassDescriptor(m_renderPass);
        if (!m_target->create()) {
            releaseColourBuffer();
            return false;
        }
        return true;
    }

    void releaseColourBuffer()
    {
        // The target goes first, as it refers to the two buffers. The nulls make a second call do
        // nothing. The pass descriptor is kept on purpose, for the next size.
        delete m_target;
        m_target = nullptr;
        delete m_depthStencil;
        m_depthStencil = nullptr;
        delete m_colour;
        m_colour = nullptr;
    }

    // Read only in the constructor and in sync(), when the GUI thread is blocked; render() must
    // not touch it, since the GUI thread may be changing the item then.
    QuickRhiItem* m_item;
    QSGDefaultRenderContext* m_context;
    std::unique_ptr<QuickRhiItemRenderer> m_renderer;
    std::unique_ptr<QSGPlainTexture> m_wrapper;
    QRhi* m_rhi = nullptr;
    QRhiTexture* m_colour = nullptr;
    QRhiRenderBuffer* m_depthStencil = nullptr;
    QRhiTextureRenderTarget* m_target = nullptr;
    QRhiRenderPassDescriptor* m_renderPass = nullptr;
    bool m_renderPending = false;
};

QuickRhiItemRenderer::~QuickRhiItemRenderer() = default;

QRhi* QuickRhiItemRenderer::rhi() const
{
    // The node sets the back pointer after createRenderer() returns, so this and the getters below
    // give null in a renderer's constructor.
    return m_node ? m_node->rhi() : nullptr;
}

QRhiTexture* QuickRhiItemRenderer::colorTexture() const
{
    return m_node ? m_node->colour() : nullptr;
}

QRhiRenderBuffer* QuickRhiItemRenderer::depthStencilBuffer() const
{
    return m_node ? m_node->depthStencil() : nullptr;
}

QRhiRenderTarget* QuickRhiItemRenderer::renderTarget() const
{
    return m_node ? m_node->renderTarget() : nullptr;
}

QuickRhiItem::QuickRhiItem(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Without this flag Qt Quick never calls updatePaintNode().
    setFlag(ItemHasContents);
}

QuickRhiItem::~QuickRhiItem() = default;

void QuickRhiItem::setAlphaBlending(bool enable)
{
    if (m_alphaBlending == enable)
        return;
    m_alphaBlending = enable;
    update();
}

QSGNode* QuickRhiItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    // The old node is what this method returned last time. The cast also shifts the pointer,
    // because QSGNode is not the node class's first base; null stays null.
    auto* node = static_cast<QuickRhiItemNode*>(old);
    auto* context = dynamic_cast<QSGDefaultRenderContext*>(QQuickItemPrivate::get(this)->sceneGraphRenderContext());
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Device pixels, rounded to the nearest: a width of 100.5 at ratio 1.5 is 150.75 and gives
    // 151.
    const QSize pixelSize(qRound(width() * ratio), qRound(height() * ratio));
    // The software scene graph has no QRhi; an empty item has nothing to draw.
    if (!context || !context->rhi() || pixelSize.isEmpty()) {
        // Deleting the old node and returning null leaves the item with no node; a later update
        // starts over with a new renderer.
        delete node;
        return nullptr;
    }
    if (!node)
        node = new QuickRhiItemNode(this, context);
    if (!node->hasRenderer()) {
        delete node;
        return nullptr;
    }
    if (!node->sync(pixelSize)) {
        delete node;
        return nullptr;
    }
    return node;
}

} // namespace vorlane::compat
