#pragma once

#include <QColor>
#include <QPointF>

class QQuickItem;
class QSGNode;
class QTextLayout;

namespace vorlane::compat {

// Text nodes as Qt 6.7's QSGTextNode offers them; on 6.4 the private
// QQuickTextNode stands in. The node draws for `owner` and is deleted with
// its parent node.
QSGNode* createTextNode(QQuickItem* owner);

// Removes every glyph of the node.
void clearTextNode(QSGNode* node);

// Adds a laid-out text at `position`, drawn in `colour`.
void addTextLayout(QSGNode* node, const QPointF& position, QTextLayout* layout, const QColor& colour);

} // namespace vorlane::compat
