/*
 * Turns the scene's note data into scene-graph nodes and keeps them from one update to the next.
 * Each update refreshes the clip and the scroll translation; the content below is deleted and
 * built anew only when one of three revision stamps has moved. Batches append their nodes as they
 * are flushed, which makes the flush order the paint order. Textures are borrowed from the cache
 * and stay its property.
 */
#include "timeline/quick/TimelineQuickNotesLayer.h"

#include "timeline/quick/TimelineQuickGridLayers.h"
#include "timeline/quick/TimelineQuickTextureCache.h"

#include <QQuickWindow>
#include <QSGOpacityNode>
#include <QSGTransformNode>
#include <QTransform>

#include <cmath>

namespace vorlane::timeline {

namespace {

// Firework bars at 55 % opacity, one node per colour in order of first use.
void addFireworkBars(QSGNode* content, const QList<SceneRect>& bars)
{
    if (bars.isEmpty())
        return;
    auto* faded = new QSGOpacityNode;
    faded->setOpacity(0.55f);
    content->appendChildNode(faded);
    TimelineFlatColorBatch batch(faded);
    // A batch starts a new node whenever the colour changes, so bars coloured red, blue, red would
    // give three nodes; one scan per distinct colour gives two. Overlapping bars therefore paint
    // in colour order, not list order.
    QList<QRgb> colours;
    for (const SceneRect& bar : bars)
        if (!colours.contains(bar.color.rgba()))
            colours.append(bar.color.rgba());
    for (const QRgb colour : std::as_const(colours)) {
        for (const SceneRect& bar : bars)
            if (bar.color.rgba() == colour)
                batch.addRect(bar.color, bar.rect);
        batch.flush();
    }
}

} // namespace

void addTimelineSprite(
    TimelineTextureBatch& batch, TimelineQuickTextureCache& textures, const SceneSprite& sprite, double ratio)
{
    const QSize size = textures.noteLogicalSize(sprite.sprite, sprite.scale);
    if (!size.isValid())
        return;
    const quint8 variant = sprite.mirrored ? 1 : 0;
    QSGTexture* texture = textures.noteTexture(sprite.sprite, size, variant, sprite.rotation);
    if (texture == nullptr)
        return;
    // The texture is rendered already turned, so the quad stays upright and takes the size of the
    // turned bounding box: 20 x 10 at 90 degrees becomes 10 x 20.
    QSizeF drawn(size);
    if (std::abs(sprite.rotation) > 1e-12)
        drawn = QTransform().rotate(sprite.rotation).mapRect(QRectF(QPointF(0, 0), QSizeF(size))).size();
    // At ratio 1.5 a centre of 10.3 is 15.45 device pixels, rounds to 15 and comes back as 10.0.
    const double cx = qRound(sprite.center.x() * ratio) / ratio;
    const double cy = qRound(sprite.center.y() * ratio) / ratio;
    batch.addFullQuad(
        texture, QRectF(cx - drawn.width() / 2.0, cy - drawn.height() / 2.0, drawn.width(), drawn.height()));
}

QSGNode* TimelineQuickNotesLayer::update(
    QSGNode* existing, const TimelineSceneState& scene, QQuickWindow* window, TimelineQuickTextureCache* textures) const
{
    auto* root = takeLayerRoot<TimelineQuickNotesRootNode>(existing);
    const TimelineScrolledContent chain = ensureScrolledContent(root);
    chain.clip->setClip(timelineLaneArea(scene));
    setScrollTranslation(chain.transform, scene.scrollX);
    const SceneRevisions& r = scene.revisions;
    if (root->notesStamp == r[RevisionNotesSlot] && root->viewportStamp == r[RevisionViewportSlot]
        && root->sceneInputStamp == r[RevisionItemSlot])
        return root;

    QSGNode* content = chain.content;
    deleteChildNodes(content);
    const double windowRatio = window != nullptr ? window->effectiveDevicePixelRatio() : 0.0;
    // The ratio is a divisor later, so a missing window or a zero ratio becomes 1.
    const double ratio = windowRatio > 0.0 ? windowRatio : 1.0;
    addFireworkBars(content, scene.noteRects);
    if (textures != nullptr) {
        TimelineTextureBatch tracks(content);
        for (const SceneSprite& sprite : scene.tracks)
            addTimelineSprite(tracks, *textures, sprite, ratio);
        tracks.flush();

        // This batch keeps the drawing order. drawHoldBar also gets the content node, because its
        // fallback flushes the batch and adds nodes of its own.
        TimelineSingleTextureBatch holds(content, true);
        for (const SceneHoldBar& hold : scene.holds)
            drawHoldBar(content, holds, hold, textures, ratio);
        holds.flush();
    }
    for (const SceneLine& line : scene.touch)
        content->appendChildNode(makeLineNode(line));
    if (textures != nullptr) {
        TimelineTextureBatch notes(content);
        for (const SceneSprite& sprite : scene.notes)
            addTimelineSprite(notes, *textures, sprite, ratio);
        notes.flush();
    }
    root->notesStamp = r[RevisionNotesSlot];
    root->viewportStamp = r[RevisionViewportSlot];
    root->sceneInputStamp = r[RevisionItemSlot];
    ++root->builds;
    return root;
}

} // namespace vorlane::timeline
