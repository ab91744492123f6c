/*
 * Works out, for one playhead time, how far each approaching note head has travelled from the
 * start radius to the judge radius, and emits it as sprites. PreviewHeadLayer::build picks the
 * note source, buildHeadPrimitives orders the candidates, and appendHold or appendTapOrStar turns
 * a candidate into sprites or skips it. The sprites hold plain pointers to images in the frame
 * state, the tint cache or the list's ownedImages, so these must outlive any use of the sprites.
 * The cache is synced with the frame's textures before the first head is composed, because syncing
 * can free images that earlier sprites point to.
 */
#include "preview/quick_scene/PreviewHeadLayer.h"

#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "export/video_export/LaneUnitVector.h"
#include "preview/quick_scene/PreviewLayerActiveSet.h"
#include "preview/quick_scene/PreviewPreparedScene.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/runtime/flow/FlowTimingCurves.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <algorithm>
#include <cmath>

namespace vorlane::preview::scene {

namespace {

// Both radii are in stage units from the stage centre, not pixels; stagePointToPixels or the scale
// s converts them later.
constexpr double kStartRadius = 61.25;
constexpr double kJudgeRadius = 240.0;

const QColor kGlowBreak(QStringLiteral("#F59E0B"));
const QColor kGlowEach(QStringLiteral("#FFF05C"));
const QColor kGlowTap(QStringLiteral("#FF9FD6"));
const QColor kGlowStar(QStringLiteral("#6FB6FF"));

// Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3.
double roundHalfAway(double v)
{
    return std::round(v);
}

// dt is playhead minus note time in seconds, so it is negative while the head is still on its way.
HeadPositionAlpha headAt(double dt, const HeadFlowTiming& timing)
{
    return headPositionAlpha(dt, timing.appearLead, timing.fadeIn, timing.travel, timing.travelSpeed, kStartRadius,
        kJudgeRadius, timing.direction);
}

// Moves the image to the heap and hands out its address. The shared pointer keeps that address
// stable when ownedImages grows, so sprites already appended stay valid.
const QImage* retainOwnedImage(LayerDrawList& list, QImage image)
{
    if (image.isNull())
        return nullptr;
    list.ownedImages.append(std::make_shared<QImage>(std::move(image)));
    return list.ownedImages.last().get();
}

// Drops sprites that could not be seen, so callers need not check for a missing image, an empty
// size or zero opacity. An empty source rectangle is passed on as it is; taps and stars use that
// form.
void appendHeadSprite(LayerDrawList& list, const QImage* image, const QPointF& centre, const QRectF& source,
    int effect, bool cacheable, double width, double height, double rotation, double opacity)
{
    if (!image || image->isNull() || width <= 0.0 || height <= 0.0 || opacity <= 0.0)
        return;
    SpritePrimitive sprite;
    sprite.image = image;
    sprite.centerX = centre.x();
    sprite.centerY = centre.y();
    sprite.width = width;
    sprite.height = height;
    sprite.rotationDegrees = rotation;
    sprite.opacity = opacity;
    sprite.sourceRect = source;
    sprite.effect = effect;
    sprite.cacheable = cacheable;
    list.sprites.append(sprite);
}

// The order of the tests is the priority: a break that is also an each gets the break colour, and
// star only matters when neither flag is set.
QColor glowColour(bool isBreak, bool each, bool star)
{
    if (isBreak)
        return kGlowBreak;
    if (each)
        return kGlowEach;
    return star ? kGlowStar : kGlowTap;
}

// The glow composition, cached when a cache is given, else owned by the list.
const QImage* glowImage(LayerDrawList& list, HeadTintCache* cache, const QImage& base, const QImage& overlay,
    const QColor& colour, double mix, double lighten, bool* cacheable)
{
    // Cached images survive across frames until the textures change. Without a cache the image
    // lives only as long as the list, hence the cacheable flag is turned off for its sprite.
    if (cache)
        return cache->tintedImage(base, overlay, colour, mix, lighten);
    *cacheable = false;
    return retainOwnedImage(list, composeTintedOverlay(base, overlay, colour, mix, lighten));
}

// What the sprites of one hold share. The scale is pixels per stage unit, lane is the unit vector
// pointing outwards, and the pointers are borrowed for the duration of appendHold.
struct HoldContext {
    const QImage* image;
    double scale;
    QPointF lane;
    double rotation;
    LayerDrawList* list;
    int effect;
    bool cacheable;
};

// Draws a hold in three slices so that its ends keep their shape at any length. For an image 120
// wide and 200 high, cap is 71 source rows; at scale and factor 1 the sprite is 60 wide and each
// end is 36 high (71 * 60 / 120 = 35.5, rounded). A length of 100 puts the end centres at (36 +
// 100) / 2 = 68 from the middle, so they meet the body exactly at 50.
void appendHoldSprites(const HoldContext& hold, const QPointF& centre, double length, double factor)
{
    const int imageHeight = std::max(1, hold.image->height());
    const int half = imageHeight / 2;
    // Limited to half the image so that the two ends never share source rows, and kept at one row
    // or more for tiny images.
    const int cap = std::max(1, std::min(half, int(roundHalfAway(imageHeight * 71.0 / 200.0))));
    const int imageWidth = std::max(1, hold.image->width());
    const double w = std::max(1.0, roundHalfAway(hold.scale * 60.0 * factor));
    const double h = std::max(1.0, roundHalfAway(roundHalfAway(cap * 60.0 / imageWidth) * hold.scale * factor));
    const double b = std::max(0.0, roundHalfAway(length * hold.scale * factor));
    const double o = (h + b) / 2.0;
    if (b > 0.0) {
        // One row from the middle of the image is stretched over the whole body; a zero length
        // leaves just the two ends.
        appendHeadSprite(*hold.list, hold.image, centre,
            QRectF(0, std::max(0, std::min(half, imageHeight - 1)), imageWidth, 1), hold.effect, hold.cacheable, w, b,
            hold.rotation, 1.0);
    }
    appendHeadSprite(*hold.list, hold.image, centre + o * hold.lane, QRectF(0, 0, imageWidth, cap), hold.effect,
        hold.cacheable, w, h, hold.rotation, 1.0);
    appendHeadSprite(*hold.list, hold.image, centre - o * hold.lane, QRectF(0, imageHeight - cap, imageWidth, cap),
        hold.effect, hold.cacheable, w, h, hold.rotation, 1.0);
}

// The note that draws the star for a group of slides sharing a head key, with the spin rate that
// won it the place.
struct SlideHeadOwner {
    qint64 noteIndex = -1;
    double spin = 0.0;
};

// Relative comparison with a tolerance of 1e-12. Adding 1 to both sides keeps it usable near zero,
// where a purely relative test would tell 0 and 1e-13 apart.
bool fuzzyOnePlus(double a, double b)
{
    const double x = a + 1.0;
    const double y = b + 1.0;
    return std::abs(x - y) * 1e12 <= std::min(std::abs(x), std::abs(y));
}

// Picks one slide per head key, so that slides starting from the same star do not draw it several
// times. The lowest signed rate wins, and among practically equal rates the later note does: rates
// -180, -360, -360 at indexes 0, 1, 2 end with index 2.
QHash<QString, SlideHeadOwner> buildSlideHeadOwners(const QList<TimelineNoteMarker>& notes)
{
    QHash<QString, SlideHeadOwner> owners;
    for (int i = 0; i < notes.size(); ++i) {
        const TimelineNoteMarker& note = notes[i];
        if (!isSlideOrWifiKind(note) || !note.hasStarHead)
            continue;
        const QString key = vorlane::muri::slideHeadStarKey(note);
        const double rate = starHeadSpinRate(note);
        auto it = owners.find(key);
        if (it == owners.end())
            owners.insert(key, { i, rate });
        else if (rate < it->spin || (fuzzyOnePlus(rate, it->spin) && it->noteIndex < i))
            *it = { i, rate };
    }
    return owners;
}

// A hold stays visible up to and including its end time, unlike taps and stars, which go at the
// hit. Its flow speed uses the absolute hiSpeed, while appendTapOrStar passes the signed value.
void appendHold(LayerDrawList& list, const PreviewFrameState& state, const TimelineNoteMarker& note,
    const QRectF& layout, double s, HeadTintCache* tintCache)
{
    const double t = state.playheadSeconds;
    if (note.endTime < note.time || t > note.endTime)
        return;
    const HeadFlowTiming timing = headFlowTiming(state.tapFlowSpeed * std::abs(note.hiSpeed));
    const double dt = t - note.time;
    const HeadPositionAlpha head = headAt(dt, timing);
    if (head.alpha <= 0.0)
        return;
    const NoteTextures& set = state.noteTextures;
    const QImage* image = nullptr;
    // The mine image goes first. Otherwise the held variant replaces the plain one from the hit
    // on, if the skin has it, and holdHeadImage is the last resort.
    if (state.mineNotesEnabled && note.mine && !set.holdMine.isNull()) {
        image = &set.holdMine;
    } else {
        const QImage* plain = note.isBreak ? &set.holdBreak : (note.each ? &set.holdEach : &set.hold);
        const QImage* held = note.isBreak ? &set.holdBreakOn : (note.each ? &set.holdEachOn : &set.holdOn);
        image = dt >= 0.0 && !held->isNull() ? held : plain;
        if (image->isNull())
            image = holdHeadImage(set, note, state.mineNotesEnabled);
    }
    if (!image || image->isNull())
        return;
    // A break keeps effect 2 throughout; other holds switch from 0 to 1 at the hit.
    const int effect = note.isBreak ? 2 : (dt >= 0.0 ? 1 : 0);
    bool cacheable = true;
    if (note.isEx && !set.holdEx.isNull()) {
        image = glowImage(list, tintCache, *image, set.holdEx, glowColour(note.isBreak, note.each, false), 0.85, 0.2,
            &cacheable);
        if (!image)
            return;
    }
    const QPointF lane = vorlane::preview::laneUnitVector(note.startPosition);
    const HoldContext hold { image, s, lane, buttonAngleDegrees(note.startPosition), &list, effect, cacheable };
    const QPointF centre(kStageCenter, kStageCenter);
    // Before travel begins the hold waits at the start radius with no body, and alpha scales its
    // size rather than its opacity.
    if (dt < -timing.travel) {
        appendHoldSprites(hold, stagePointToPixels(centre + kStartRadius * lane, layout), 0.0, head.alpha);
        return;
    }
    // The tail follows the same curve as the head, timed by the end of the hold. With the head at
    // 240 and the tail at 140, the middle is at 190 and the length is 100.
    const HeadPositionAlpha tail = headAt(t - note.endTime, timing);
    const QPointF middle = centre + (head.radius + tail.radius) / 2.0 * lane;
    const double length = std::max(0.0, roundHalfAway(head.radius - tail.radius));
    appendHoldSprites(hold, stagePointToPixels(middle, layout), length, 1.0);
}

// Draws one tap or star head. For a slide, index is its place in the full note list and is
// compared with the owner's index; link, when not negative, names the owner directly, and the
// owners map is consulted only without a link.
void appendTapOrStar(LayerDrawList& list, const PreviewFrameState& state, const TimelineNoteMarker& note, int index,
    int link, const QHash<QString, SlideHeadOwner>* owners, const QRectF& layout, double s, HeadTintCache* tintCache)
{
    const bool slide = isSlideOrWifiKind(note);
    if (slide) {
        if (!note.hasStarHead)
            return;
        qint64 owner = index;
        if (link >= 0) {
            owner = link;
        } else if (owners) {
            const auto it = owners->constFind(vorlane::muri::slideHeadStarKey(note));
            if (it != owners->constEnd())
                owner = it->noteIndex;
        }
        // Another slide of the group draws this star.
        if (owner != index)
            return;
    }
    // A slide carries separate flags for its head, so the general note flags are used for taps
    // alone.
    const bool each = slide ? note.headEach : note.each;
    const bool isBreak = slide ? note.breakHead : note.isBreak;
    const bool ex = slide ? note.exHead : note.isEx;
    const bool mine = slide ? note.mineHead : note.mine;
    const bool star = slide ? !note.tapHead : note.tapStar;
    const bool isDouble = star && (slide ? note.sharedStarHead : note.tapStarSpin);
    const double dt = state.playheadSeconds - note.time;
    // A tap is still drawn at exactly its hit time as long as dt is below zero or not yet equal to
    // it; a slide head follows the same strict bound.
    if (slide ? !(dt < 0.0) : !(dt <= 0.0))
        return;
    const HeadFlowTiming timing = headFlowTiming(state.tapFlowSpeed * note.hiSpeed);
    const HeadPositionAlpha head = headAt(dt, timing);
    if (head.alpha <= 0.0)
        return;
    const QPointF lane = vorlane::preview::laneUnitVector(note.startPosition);
    const QPointF centre = stagePointToPixels(QPointF(kStageCenter, kStageCenter) + head.radius * lane, layout);
    const NoteTextures& set = state.noteTextures;
    const QImage* image = star ? starHeadImage(set, note, state.mineNotesEnabled)
                               : tapHeadImage(set, note, state.mineNotesEnabled);
    if (!image || image->isNull())
        return;
    bool cacheable = true;
    // A mine shown as a mine gets no ex glow; with mine notes disabled the glow returns.
    if (ex && !(mine && state.mineNotesEnabled)) {
        const QImage* overlay = !star ? &set.tapEx : (isDouble && !set.starExDouble.isNull() ? &set.starExDouble : &set.starEx);
        if (!overlay->isNull()) {
            image = glowImage(list, tintCache, *image, *overlay, glowColour(isBreak, each, star), 0.82, 0.18, &cacheable);
            if (!image)
                return;
        }
    }
    double width = 0.0;
    double height = 0.0;
    // Stars take their size from the tap image when there is one, so star images of another
    // resolution still match the taps. At scale and alpha 1, a tap image 120 wide gives a tap of
    // 60 and a star of 120 * 0.5 * 1.08 = 64.8, rounded to 65.
    if (!star) {
        width = std::max(1.0, roundHalfAway(image->width() * head.alpha * s * 0.5));
        height = std::max(1.0, roundHalfAway(image->height() * head.alpha * s * 0.5));
    } else {
        const bool fromTap = !set.tap.isNull();
        const QImage& base = fromTap ? set.tap : *image;
        const double factor = fromTap ? 0.5 : 5.0 / 7.0;
        width = std::max(1.0, roundHalfAway(base.width() * factor * 1.08 * s * head.alpha));
        height = std::max(1.0, roundHalfAway(base.height() * factor * 1.08 * s * head.alpha));
    }
    double rotation = buttonAngleDegrees(note.startPosition);
    if (star) {
        double spin = 0.0;
        if (dt < 0.0 && timing.appearLead > 0.0) {
            // Seconds since the head appeared, kept between 0 and appearLead. With a lead of 1 and
            // dt at -0.25, elapsed is 0.75 and a spinning tap star has turned by -270 degrees.
            const double elapsed = std::max(std::min(timing.appearLead, timing.appearLead + dt), 0.0);
            if (slide)
                spin = starHeadSpinRate(note) * elapsed;
            else if (note.tapStarSpin)
                spin = -360.0 * elapsed;
        }
        rotation = 360.0 - (buttonAngleDegrees(note.startPosition) + spin);
    }
    appendHeadSprite(list, image, centre, QRectF(), isBreak ? 2 : 0, cacheable, width, height, rotation, 1.0);
}

} // namespace

// Compares image cache keys, which change when an image is replaced or modified, so no pixels are
// read. Null images count as 0, and the array order must stay fixed because the lists are compared
// element by element.
void HeadTintCache::syncTextureKeys(const NoteTextures& set)
{
    const QImage* images[] = { &set.tap, &set.tapEach, &set.tapBreak, &set.tapEx, &set.hold, &set.holdOn,
        &set.holdOff, &set.holdEach, &set.holdEachOn, &set.holdBreak, &set.holdBreakOn, &set.holdEx, &set.star,
        &set.starEach, &set.starBreak, &set.starDouble, &set.starEachDouble, &set.starBreakDouble, &set.starEx,
        &set.starExDouble };
    QList<qint64> keys;
    keys.reserve(20);
    for (const QImage* image : images)
        keys.append(image->isNull() ? 0 : image->cacheKey());
    if (keys != m_textureKeys) {
        m_textureKeys = keys;
        clear();
    }
}

// The returned pointer stays valid until clear, even if the hash is rehashed, since entries are
// held through shared pointers. Without an overlay it is the caller's own base. Mix and lighten
// are not part of the key, so one overlay has to come with one pair of values: holds pass 0.85 and
// 0.2, taps and stars 0.82 and 0.18.
const QImage* HeadTintCache::tintedImage(
    const QImage& base, const QImage& overlay, const QColor& colour, double mix, double lighten)
{
    if (base.isNull())
        return nullptr;
    if (overlay.isNull())
        return &base;
    const TintKey key { base.cacheKey(), overlay.cacheKey(), colour.rgba() };
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        it = m_entries.insert(key, std::make_shared<QImage>(composeTintedOverlay(base, overlay, colour, mix, lighten)));
    return it.value().get();
}

void HeadTintCache::clear()
{
    m_entries.clear();
}

// Collects candidates in one of two ways, then draws them in the same loop. Prepared sources
// supply active spans, ranks and links; otherwise the whole note list is filtered and sorted, and
// star owners are worked out on the spot. A null tintCache is allowed and makes the list own its
// composed images.
LayerDrawList buildHeadPrimitives(const PreviewFrameState& state, const PreviewLayerNoteSource& source,
    const QRectF& layoutRect, HeadTintCache* tintCache)
{
    LayerDrawList list;
    if (!source.notes)
        return list;
    // Pixels per stage unit.
    const double s = layoutRect.width() / kStageUnits;
    struct Candidate {
        const TimelineNoteMarker* note;
        int index;
        int link;
    };
    QList<Candidate> candidates;
    QHash<QString, SlideHeadOwner> owners;
    const bool prepared = source.prepared() && source.drawRank && !source.drawRank->isEmpty();
    if (prepared) {
        // A copy, because sorting must not reorder the shared active set.
        QList<int> spans = *source.activeIndices;
        sortSpansByDrawRank(source, spans);
        candidates.reserve(spans.size());
        for (const int e : std::as_const(spans)) {
            if (e < 0 || e >= source.spans->size())
                continue;
            // Active entries index spans, not notes, so each is translated and both indexes are
            // range checked.
            const int note = source.spans->noteIndex(e);
            if (note < 0 || note >= source.notes->size())
                continue;
            candidates.append({ &source.notes->at(note), note, source.spans->link(e) });
        }
    } else {
        PreviewLayerNoteSource plain = source;
        plain.activeIndices = nullptr;
        QList<int> positions;
        const int n = layerNoteCount(plain);
        for (int i = 0; i < n; ++i) {
            const TimelineNoteMarker* note = layerNoteAt(plain, i);
            if (note
                && (note->kind == u"hold" || note->kind == u"tap" || note->kind == u"slide" || note->kind == u"wifi"))
                positions.append(i);
        }
        sortNoteIndexes(plain, positions, true);
        // Link -1 sends appendTapOrStar to the owners map, whose indexes refer to the full note
        // list, just like layerNoteSourceIndex here.
        for (const int i : std::as_const(positions))
            candidates.append({ layerNoteAt(plain, i), layerNoteSourceIndex(plain, i), -1 });
        owners = buildSlideHeadOwners(*source.notes);
    }
    if (tintCache)
        tintCache->syncTextureKeys(state.noteTextures);
    // Three is the most one candidate adds: a hold's body and two ends.
    list.sprites.reserve(candidates.size() * 3);
    for (const Candidate& c : std::as_const(candidates)) {
        if (c.note->kind == u"hold")
            appendHold(list, state, *c.note, layoutRect, s, tintCache);
        else
            appendTapOrStar(list, state, *c.note, c.index, c.link, prepared ? nullptr : &owners, layoutRect, s,
                tintCache);
    }
    return list;
}

// Spans are used only when both the prepared scene and the active set exist. The list stays alive
// until the node is built, as it may own images the sprites point to.
QSGNode* PreviewHeadLayer::build(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
    PreviewSceneTextureCache* cache)
{
    PreviewLayerNoteSource source;
    source.notes = &state.notes;
    if (prepared && active) {
        source.spans = &prepared->headSpans;
        source.activeIndices = &active->activeIndices;
        source.drawRank = &prepared->headSpans.drawRank;
    }
    const QRectF layout = layoutSquareRect(frameRectForSize(renderSize), state.layoutSquareScale);
    const LayerDrawList list = buildHeadPrimitives(state, source, layout, &tintCache);
    return buildSpriteBatchNode(existing, list.sprites, window, cache, "head", state.playheadSeconds);
}

} // namespace vorlane::preview::scene
