/*
 * Turns the core's call tip into a texture in two steps: the polish step paints it into an image,
 * and the later scene-graph sync uploads that image. The image is all that passes between them,
 * and a null one means there is nothing to show, so the node is deleted. The item takes no mouse
 * input and starts hidden.
 */
#include "editor/item/Call_tip_item.h"

#include "editor/core/Scintilla_core.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

namespace Scintilla::Internal {

Call_tip_item::Call_tip_item(QQuickItem* parent, CallTip* call_tip_)
    : QQuickItem(parent)
    , call_tip(call_tip_)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setFlag(QQuickItem::ItemHasContents, true);
    setVisible(false);
    setZ(1000);
}

Call_tip_item::~Call_tip_item() = default;

void Call_tip_item::updatePolish()
{
    image = QImage();
    if (call_tip && call_tip->inCallTipMode && width() > 0 && height() > 0) {
        // Rounds up so a partial last pixel still gets room: a width of 120.4 gives 121.
        const int w = std::max(1, static_cast<int>(std::ceil(width())));
        const int h = std::max(1, static_cast<int>(std::ceil(height())));
        image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        std::unique_ptr<Surface> surface = Surface::Allocate(Technology::Default);
        surface->InitPainter(1, &painter);
        surface->SetMode(SurfaceMode(call_tip->codePage, false));
        call_tip->PaintCT(surface.get());
        update();
        surface->Release();
        painter.end();
        return;
    }
    update();
}

QSGNode* Call_tip_item::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    QQuickWindow* win = window();
    if (!win || image.isNull()) {
        delete old;
        return nullptr;
    }
    auto* node = dynamic_cast<QSGImageNode*>(old);
    if (!node) {
        delete old;
        node = win->createImageNode();
    }
    node->setTexture(win->createTextureFromImage(image));
    // With ownership set, the node frees its old texture when the next one replaces it.
    node->setOwnsTexture(true);
    const QRectF rect(0, 0, image.width(), image.height());
    node->setRect(rect);
    node->setSourceRect(rect);
    node->setFiltering(QSGTexture::Linear);
    return node;
}

} // namespace Scintilla::Internal
