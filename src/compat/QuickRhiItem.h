#pragma once

#include <QQuickItem>

class QRhi;
class QRhiCommandBuffer;
class QRhiRenderBuffer;
class QRhiRenderTarget;
class QRhiTexture;

namespace vorlane::compat {

class QuickRhiItem;
class QuickRhiItemNode;

// Draws an item's contents through QRhi, in the shape of Qt 6.7's
// QQuickRhiItemRenderer. Lives on the render thread: initialize() runs on first
// use and whenever the colour buffer or the QRhi changes, synchronize() while the
// GUI thread waits, render() once per frame in which the item was updated.
class QuickRhiItemRenderer {
public:
    QuickRhiItemRenderer() = default;
    virtual ~QuickRhiItemRenderer();
    QuickRhiItemRenderer(const QuickRhiItemRenderer&) = delete;
    QuickRhiItemRenderer& operator=(const QuickRhiItemRenderer&) = delete;

    virtual void initialize(QRhiCommandBuffer* cb) = 0;
    virtual void synchronize(QuickRhiItem* item) = 0;
    virtual void render(QRhiCommandBuffer* cb) = 0;

protected:
    QRhi* rhi() const;
    // RGBA8, one sample, item size times the device pixel ratio.
    QRhiTexture* colorTexture() const;
    QRhiRenderBuffer* depthStencilBuffer() const;
    QRhiRenderTarget* renderTarget() const;

private:
    friend class QuickRhiItemNode;
    QuickRhiItemNode* m_node = nullptr;
};

// A Qt Quick item whose contents a QuickRhiItemRenderer draws into a texture of
// its own, which the scene graph then composites. Without a QRhi (the software
// scene graph) the item draws nothing.
class QuickRhiItem : public QQuickItem {
    Q_OBJECT

public:
    explicit QuickRhiItem(QQuickItem* parent = nullptr);
    ~QuickRhiItem() override;

    // Whether the texture is composited with (premultiplied) alpha; off by default.
    bool alphaBlending() const { return m_alphaBlending; }
    void setAlphaBlending(bool enable);

protected:
    // A new renderer; called on the render thread, owned by the item's node.
    virtual QuickRhiItemRenderer* createRenderer() = 0;

    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    bool isTextureProvider() const override { return false; }

private:
    friend class QuickRhiItemNode;
    bool m_alphaBlending = false;
};

} // namespace vorlane::compat
