/*
 * Wraps Qt's scene-graph text node behind three functions, with one set built on the public class
 * from Qt 6.7 on and another on the private class before. Callers hold a plain QSGNode, which the
 * functions cast back unchecked, so only nodes from createTextNode() may be passed in.
 */
#include "compat/TextNode.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
#include <QSGTextNode>
#else
#include <QtQuick/private/qquicktextnode_p.h>
#endif

namespace vorlane::compat {

#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)

QSGNode* createTextNode(QQuickItem* owner)
{
    // The window makes the node here, so an item that is not yet in a window gets null and the
    // caller has to try again later.
    QQuickWindow* window = owner ? owner->window() : nullptr;
    if (!window)
        return nullptr;
    QSGTextNode* node = window->createTextNode();
    switch (QQuickWindow::textRenderType()) {
    case QQuickWindow::NativeTextRendering:
        node->setRenderType(QSGTextNode::NativeRendering);
        break;
    case QQuickWindow::CurveTextRendering:
        node->setRenderType(QSGTextNode::CurveRendering);
        break;
    default:
        node->setRenderType(QSGTextNode::QtRendering);
    }
    return node;
}

void clearTextNode(QSGNode* node)
{
    // A null node stays null through the cast and is ignored.
    if (auto* text = static_cast<QSGTextNode*>(node))
        text->clear();
}

void addTextLayout(QSGNode* node, const QPointF& position, QTextLayout* layout, const QColor& colour)
{
    auto* text = static_cast<QSGTextNode*>(node);
    if (!text || !layout)
        return;
    // The colour is state of the node and applies to layouts added afterwards, so it is set first.
    text->setColor(colour);
    text->addTextLayout(position, layout);
}

#else

QSGNode* createTextNode(QQuickItem* owner)
{
    auto* node = new QQuickTextNode(owner);
    // 6.4 has no curve rendering: anything but native is Qt rendering.
    node->setUseNativeRenderer(QQuickWindow::textRenderType() == QQuickWindow::NativeTextRendering);
    return node;
}

void clearTextNode(QSGNode* node)
{
    if (auto* text = static_cast<QQuickTextNode*>(node))
        text->deleteContent();
}

void addTextLayout(QSGNode* node, const QPointF& position, QTextLayout* layout, const QColor& colour)
{
    auto* text = static_cast<QQuickTextNode*>(node);
    if (!text || !layout)
        return;
    // Here the colour goes along with the layout instead of being set on the node.
    text->addTextLayout(position, layout, colour);
}

#endif

} // namespace vorlane::compat
