#pragma once

#include <QSGNode>

#include <functional>

namespace vorlane::test {

// Calls `visit` on `node` and on every node below it, each before its
// children; nothing for null.
inline void walkNodes(QSGNode* node, const std::function<void(QSGNode*)>& visit)
{
    if (node == nullptr)
        return;
    visit(node);
    for (QSGNode* child = node->firstChild(); child != nullptr; child = child->nextSibling())
        walkNodes(child, visit);
}

} // namespace vorlane::test
