#pragma once

#include "preview/quick_scene/PreviewSpriteBatch.h"

#include <QColor>
#include <QPointF>
#include <QImage>
#include <QList>

#include <memory>
#include <optional>

struct TimelineNoteMarker;

class QPainterPath;

namespace vorlane::preview::runtime {
struct PreviewNoteTextureSet;
}

namespace vorlane::preview::scene {

struct NoteSpanIndex;

// How a layer walks its notes: the active spans of a prepared list (prepared
// mode), an explicit order, or all notes. Every member may be absent.
struct PreviewLayerNoteSource {
    const QList<TimelineNoteMarker>* notes = nullptr;
    const QList<int>* noteOrder = nullptr;
    const NoteSpanIndex* spans = nullptr;
    const QList<int>* activeIndices = nullptr;
    const QList<int>* drawRank = nullptr;

    bool prepared() const { return notes && spans && activeIndices; }
};

int layerNoteCount(const PreviewLayerNoteSource& source);
// Null when the position names no note.
const TimelineNoteMarker* layerNoteAt(const PreviewLayerNoteSource& source, int i);
int layerNoteSourceIndex(const PreviewLayerNoteSource& source, int i);
// Stable, by draw rank in prepared mode, else by the index itself.
void sortSpansByDrawRank(const PreviewLayerNoteSource& source, QList<int>& spanIndexes);
// Stable, by the positions' notes in chart order (later first when descending).
void sortNoteIndexes(const PreviewLayerNoteSource& source, QList<int>& positions, bool descending);
const QList<int>& emptyNoteIndexList();

// A layer's sprites and the images made for them in this build.
struct LayerDrawList {
    QList<SpritePrimitive> sprites;
    QList<std::shared_ptr<QImage>> ownedImages;
};

// The overlay tinted toward the colour (white when none) by mix, lightened, and
// drawn centred over the base.
QImage composeTintedOverlay(
    const QImage& base, const QImage& overlay, std::optional<QColor> tint, double mix, double lighten);

using NoteTextures = vorlane::preview::runtime::PreviewNoteTextureSet;

// Skin images by a note's modifiers: mine (when useMine), break, each, plain,
// skipping missing images. Null when the final choice is missing.
const QImage* tapHeadImage(const NoteTextures& set, const TimelineNoteMarker& note, bool useMine);
const QImage* holdHeadImage(const NoteTextures& set, const TimelineNoteMarker& note, bool useMine);
const QImage* starHeadImage(const NoteTextures& set, const TimelineNoteMarker& note, bool useMine);
const QImage* slideStarImage(const NoteTextures& set, const TimelineNoteMarker& note, bool useMine);
const QImage* slideTrackImage(const NoteTextures& set, const TimelineNoteMarker& note, bool useMine);
const QImage* holdEndGuideImage(const NoteTextures& set, const TimelineNoteMarker& note, bool useMine);
const QImage* guideRingImage(const NoteTextures& set, const TimelineNoteMarker& note, bool useMine);
const QImage* wifiFrameImage(
    const NoteTextures& set, const TimelineNoteMarker& note, int frame, int frameCount, bool useMine);
double starImageScale(const QImage& tap, const QImage& star);

bool isSlideOrWifiKind(const TimelineNoteMarker& note);

// A sprite of `image` drawn at half its pixel size times `s`, at least 1 px a side.
SpritePrimitive halfSizeSprite(
    const QImage* image, const QPointF& centre, double s, double rotation, double opacity, int effect);

// Replaces the container's children by `node` (none when null).
void replaceChildrenWith(QSGNode* container, QSGNode* node);

// Fills `path` on `canvas` in the burst-star yellow over a translucent halo of
// the same path grown 1.22 times about `centre`.
void fillHaloedStar(QImage& canvas, const QPainterPath& path, QPointF centre);

} // namespace vorlane::preview::scene
