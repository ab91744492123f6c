#pragma once
// Sprites built straight into a batch node at a given playhead, under a node
// that holds their texture cache, as the stage's root node does.
#include "preview/quick_scene/PreviewSceneTextureCache.h"
#include "preview/quick_scene/PreviewSpriteBatch.h"

#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGNode>

namespace vorlane::preview::scene::fixtures {

// Covers its parent when made.
class SpriteListItem : public QQuickItem {
public:
    explicit SpriteListItem(QQuickItem* parent)
        : QQuickItem(parent)
    {
        setFlag(ItemHasContents, true);
        setSize(parent->size());
    }

    QList<SpritePrimitive> sprites;
    double playhead = 0.0;

protected:
    class CacheNode : public QSGNode {
    public:
        explicit CacheNode(QQuickWindow* window)
            : cache(window)
        {
        }
        ~CacheNode() override
        {
            while (QSGNode* child = firstChild()) {
                removeChildNode(child);
                delete child;
            }
        }
        PreviewSceneTextureCache cache;
    };

    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        auto* root = static_cast<CacheNode*>(old);
        if (!root)
            root = new CacheNode(window());
        root->cache.beginFrame();
        QSGNode* existing = root->firstChild();
        if (existing)
            root->removeChildNode(existing);
        if (QSGNode* built = buildSpriteBatchNode(existing, sprites, window(), &root->cache, "head", playhead))
            root->appendChildNode(built);
        return root;
    }
};

} // namespace vorlane::preview::scene::fixtures
