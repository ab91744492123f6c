/*
 * Shared helpers for the note layers: walking the notes of a layer, choosing the image for a note,
 * and composing images, sprites and nodes. A position in a layer is turned into a note through the
 * active spans, an explicit order or the plain note list, in that order of preference. The image
 * pickers test mine, then break, then each, and return pointers into the NoteTextures passed in,
 * so that set must outlive the result. They return null when no fitting image is loaded.
 */
#include "preview/quick_scene/PreviewLayerHelpers.h"

#include "common/SharedConstants.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "preview/quick_scene/PreviewPreparedScene.h"
#include "preview/runtime/assets/PreviewSceneAssets.h"

#include <QPainter>
#include <QPainterPath>
#include <QSGNode>

#include <algorithm>
#include <cmath>

namespace vorlane::preview::scene {

namespace {

const QImage* present(const QImage& image)
{
    return image.isNull() ? nullptr : &image;
}

// The first present image, or the last one asked for (possibly null).
const QImage* firstOf(std::initializer_list<const QImage*> chain)
{
    const QImage* last = nullptr;
    for (const QImage* image : chain) {
        if (image && !image->isNull())
            return image;
        last = image;
    }
    return last && !last->isNull() ? last : nullptr;
}

// Filled by position, so the field order matters; a list of three values leaves isDouble false.
struct Flags {
    bool mine = false;
    bool isBreak = false;
    bool each = false;
    bool isDouble = false;
};

} // namespace

bool isSlideOrWifiKind(const TimelineNoteMarker& note)
{
    return note.kind == u"slide" || note.kind == u"wifi";
}

// Counts positions, not usable notes: layerNoteAt can still return null for a position below this
// count.
int layerNoteCount(const PreviewLayerNoteSource& source)
{
    if (source.prepared())
        return int(source.activeIndices->size());
    if (source.noteOrder)
        return int(source.noteOrder->size());
    return source.notes ? int(source.notes->size()) : 0;
}

// With a prepared source this takes two steps: if activeIndices is {4, 7}, position 1 gives span
// 7, and then the note index of span 7. In the last fallback i comes back unchecked, and
// layerNoteAt does the range check.
int layerNoteSourceIndex(const PreviewLayerNoteSource& source, int i)
{
    if (source.prepared()) {
        if (i < 0 || i >= source.activeIndices->size())
            return -1;
        const int span = source.activeIndices->at(i);
        return span >= 0 && span < source.spans->size() ? source.spans->noteIndex(span) : -1;
    }
    if (source.noteOrder)
        return i >= 0 && i < source.noteOrder->size() ? source.noteOrder->at(i) : -1;
    return i;
}

const TimelineNoteMarker* layerNoteAt(const PreviewLayerNoteSource& source, int i)
{
    if (!source.notes)
        return nullptr;
    const int index = layerNoteSourceIndex(source, i);
    return index >= 0 && index < source.notes->size() ? &source.notes->at(index) : nullptr;
}

// A span without a rank sorts by its own index; equal keys keep their incoming order.
void sortSpansByDrawRank(const PreviewLayerNoteSource& source, QList<int>& spanIndexes)
{
    const auto key = [&](int e) {
        if (source.prepared() && source.drawRank && e >= 0 && e < source.drawRank->size())
            return source.drawRank->at(e);
        return e;
    };
    std::stable_sort(spanIndexes.begin(), spanIndexes.end(), [&](int a, int b) { return key(a) < key(b); });
}

// The values are positions for layerNoteAt, not indexes into the note list. Positions that yield
// no note go last, and a note goes first when compareNotesByTime returns a positive value.
void sortNoteIndexes(const PreviewLayerNoteSource& source, QList<int>& positions, bool descending)
{
    if (positions.size() < 2)
        return;
    std::stable_sort(positions.begin(), positions.end(), [&](int x, int y) {
        const TimelineNoteMarker* a = layerNoteAt(source, x);
        const TimelineNoteMarker* b = layerNoteAt(source, y);
        if (!a || !b)
            return a && !b;
        return compareNotesByTime(*a, *b, descending) > 0;
    });
}

// Static, so the returned reference stays valid after the call.
const QList<int>& emptyNoteIndexList()
{
    static const QList<int> empty;
    return empty;
}

QImage composeTintedOverlay(
    const QImage& base, const QImage& overlay, std::optional<QColor> tint, double mix, double lighten)
{
    if (base.isNull() || overlay.isNull())
        return base.copy();
    const QColor colour = tint.value_or(QColor(255, 255, 255));
    // Unpremultiplied, so that the colour channels can be changed without regard to alpha, which
    // is kept as it is.
    QImage tinted = overlay.convertToFormat(QImage::Format_ARGB32);
    const int tr = colour.red();
    const int tg = colour.green();
    const int tb = colour.blue();
    // Mixes towards the tint first, then lightens towards white: c = 100, t = 200, mix 0.5 and
    // lighten 0.2 give v = 150 and then 171.
    const auto channel = [&](int c, int t) {
        const int v = std::clamp(int(std::round(c * (1.0 - mix) + t * mix)), 0, 255);
        return std::clamp(int(std::round((255 - v) * lighten + v)), 0, 255);
    };
    for (int y = 0; y < tinted.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < tinted.width(); ++x) {
            const QRgb p = line[x];
            if (qAlpha(p) == 0)
                continue;
            line[x] = qRgba(channel(qRed(p), tr), channel(qGreen(p), tg), channel(qBlue(p), tb), qAlpha(p));
        }
    }
    // The canvas takes the larger width and height, and both images are centred. A 100x80 base
    // with a 60x120 overlay gives 100x120, with the base at (0, 20) and the overlay at (20, 0).
    const int w = std::max(base.width(), tinted.width());
    const int h = std::max(base.height(), tinted.height());
    QImage result(w, h, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(QPoint((w - base.width()) / 2, (h - base.height()) / 2), base);
    painter.drawImage(QPoint((w - tinted.width()) / 2, (h - tinted.height()) / 2), tinted);
    return result;
}

const QImage* tapHeadImage(const NoteTextures& set, const TimelineNoteMarker& note, bool useMine)
{
    // A slide drawn with a tap head is coloured by its head flags, since head and body can differ.
    const bool head = isSlideOrWifiKind(note) && note.tapHead;
    const Flags f = head ? Flags { note.mineHead, note.breakHead, note.headEach } : Flags { note.mine, note.isBreak, note.each };
    // A missing mine or break image does not end the search: the note goes on to the next flag
    // that holds.
    if (useMine && f.mine && present(set.tapMine))
        return &set.tapMine;
    if (f.isBreak && present(set.tapBreak))
        return &set.tapBreak;
    if (f.each)
        return firstOf({ &set.tapEach, &set.tap });
    return present(set.tap);
}

const QImage* holdHeadImage(const NoteTextures& set, const TimelineNoteMarker& note, bool useMine)
{
    if (useMine && note.mine && present(set.holdMine))
        return &set.holdMine;
    if (note.isBreak && present(set.holdBreak))
        return &set.holdBreak;
    if (note.each)
        return firstOf({ &set.holdEach, &set.hold });
    return present(set.hold);
}

const QImage* starHeadImage(const NoteTextures& set, const TimelineNoteMarker& note, bool useMine)
{
    const bool head = isSlideOrWifiKind(note) && !note.tapHead;
    // The double look comes from sharedStarHead for a slide's star head and from tapStarSpin for
    // other notes.
    const Flags f = head ? Flags { note.mineHead, note.breakHead, note.headEach, note.sharedStarHead }
                         : Flags { note.mine, note.isBreak, note.each, note.tapStarSpin };
    if (useMine && f.mine) {
        if (f.isDouble && present(set.starMineDouble))
            return &set.starMineDouble;
        if (present(set.starMine))
            return &set.starMine;
    }
    // Unlike in tapHeadImage, a break note ends here: without break images it gets the plain star,
    // even if it is also each.
    if (f.isBreak) {
        if (f.isDouble)
            return firstOf({ &set.starBreakDouble, &set.starBreak, &set.star });
        return firstOf({ &set.starBreak, &set.star });
    }
    if (f.each) {
        // The each colour ranks above the double shape, so starEach is tried before starDouble.
        if (f.isDouble)
            return firstOf({ &set.starEachDouble, &set.starEach, &set.starDouble, &set.star });
        return firstOf({ &set.starEach, &set.star });
    }
    if (f.isDouble)
        return firstOf({ &set.starDouble, &set.star });
    return present(set.star);
}

// Goes by the body flags, so a slide with a break head and a plain body gets the plain star.
const QImage* slideStarImage(const NoteTextures& set, const TimelineNoteMarker& note, bool useMine)
{
    if (useMine && note.mineBody && present(set.starMine))
        return &set.starMine;
    if (note.breakBody && present(set.starBreak))
        return &set.starBreak;
    if (note.slideEach)
        return firstOf({ &set.starEach, &set.star });
    return present(set.star);
}

const QImage* slideTrackImage(const NoteTextures& set, const TimelineNoteMarker& note, bool useMine)
{
    if (useMine && note.mineBody && present(set.slideMine))
        return &set.slideMine;
    if (note.breakBody && present(set.slideBreak))
        return &set.slideBreak;
    if (note.slideEach)
        return firstOf({ &set.slideEach, &set.slide });
    return present(set.slide);
}

const QImage* holdEndGuideImage(const NoteTextures& set, const TimelineNoteMarker& note, bool useMine)
{
    if (useMine && note.mine && present(set.guideHoldMineEnd))
        return &set.guideHoldMineEnd;
    if (note.isBreak && present(set.guideHoldBreakEnd))
        return &set.guideHoldBreakEnd;
    if (note.each && present(set.guideHoldEachEnd))
        return &set.guideHoldEachEnd;
    return present(set.guideHoldEnd);
}

const QImage* guideRingImage(const NoteTextures& set, const TimelineNoteMarker& note, bool useMine)
{
    Flags f;
    bool starShaped = false;
    if (isSlideOrWifiKind(note)) {
        // A slide without a star head has no ring, which callers see as null.
        if (!note.hasStarHead)
            return nullptr;
        f = { note.mineHead, note.breakHead, note.headEach };
        starShaped = !note.tapHead;
    } else {
        f = { note.mine, note.isBreak, note.each };
        starShaped = note.tapStar;
    }
    if (useMine && f.mine && present(set.guideMine))
        return &set.guideMine;
    if (f.isBreak && present(set.guideBreak))
        return &set.guideBreak;
    if (f.each && present(set.guideEach))
        return &set.guideEach;
    // Tested after the coloured rings, so the star shape shows only when none of them was chosen.
    if (starShaped && present(set.guideSlide))
        return &set.guideSlide;
    return present(set.guideNormal);
}

// The frame list is chosen by being non-empty, not by whether the wanted frame in it is loaded, so
// a null image there gives null.
const QImage* wifiFrameImage(
    const NoteTextures& set, const TimelineNoteMarker& note, int frame, int frameCount, bool useMine)
{
    const QList<QImage>* frames = &set.wifiFrames;
    if (useMine && note.mineBody && !set.wifiMineFrames.isEmpty())
        frames = &set.wifiMineFrames;
    else if (note.breakBody && !set.wifiBreakFrames.isEmpty())
        frames = &set.wifiBreakFrames;
    else if (note.slideEach && !set.wifiEachFrames.isEmpty())
        frames = &set.wifiEachFrames;
    const int n = int(frames->size());
    if (n == 0)
        return nullptr;
    // Spreads frameCount steps over the n loaded images, first to first and last to last: with n =
    // 11 and frameCount = 5, frame 2 gives index 5. A single step uses image 0, and a count of
    // zero or less takes frame as the index itself, capped at n - 1.
    int index = 0;
    if (frameCount >= 2)
        index = std::min(n - 1, int(std::round(double(n - 1) * frame / double(frameCount - 1))));
    else if (frameCount <= 0)
        index = std::min(n - 1, frame);
    index = std::max(index, 0);
    return present(frames->at(index));
}

// Sizes the star from the tap's width: tap 120 and star 100 give 120 * 0.5 * 1.08 / 100 = 0.648.
// Without a tap image the star's own width cancels out, leaving about 0.771.
double starImageScale(const QImage& tap, const QImage& star)
{
    if (star.isNull())
        return 5.0 / 7.0;
    const double w = tap.isNull() ? star.width() : tap.width();
    const double f = tap.isNull() ? 5.0 / 7.0 : 0.5;
    return std::max(0.01, w * f * 1.08 / std::max(star.width(), 1));
}

// The image must not be null, as its size is read here, and it must outlive the sprite, which
// keeps the pointer. Sizes are whole and at least 1: a width of 101 at s = 1 gives 51.
SpritePrimitive halfSizeSprite(
    const QImage* image, const QPointF& centre, double s, double rotation, double opacity, int effect)
{
    SpritePrimitive sprite;
    sprite.image = image;
    sprite.centerX = centre.x();
    sprite.centerY = centre.y();
    sprite.width = std::max(1.0, std::round(image->width() * 0.5 * s));
    sprite.height = std::max(1.0, std::round(image->height() * 0.5 * s));
    sprite.rotationDegrees = rotation;
    sprite.opacity = opacity;
    sprite.effect = effect;
    return sprite;
}

// Deletes the other children but keeps node if it is already in place; a null node empties the
// container. A node that is not yet a child must have no other parent, as appendChildNode
// requires.
void replaceChildrenWith(QSGNode* container, QSGNode* node)
{
    QSGNode* child = container->firstChild();
    while (child) {
        // Read before the delete, since the sibling link goes with the child.
        QSGNode* next = child->nextSibling();
        if (child != node) {
            container->removeChildNode(child);
            delete child;
        }
        child = next;
    }
    if (node && node->parent() != container)
        container->appendChildNode(node);
}

void fillHaloedStar(QImage& canvas, const QPainterPath& path, QPointF centre)
{
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Scales about centre, not the origin; the calls apply to a point in reverse order. With
    // centre (50, 50), the point (60, 50) moves to (62.2, 50).
    QTransform grow;
    grow.translate(centre.x(), centre.y());
    grow.scale(1.22, 1.22);
    grow.translate(-centre.x(), -centre.y());
    const shared::Colour8& haloColour = shared::noteLayerColourC;
    QColor halo(haloColour.red, haloColour.green, haloColour.blue, haloColour.alpha);
    // Replaces the alpha taken from haloColour just above.
    halo.setAlphaF(0.38f);
    painter.fillPath(grow.map(path), halo);
    const shared::Colour8& fill = shared::noteLayerColourCSecond;
    // Painted after the halo, so the larger shape shows around the star as a rim.
    painter.fillPath(path, QColor(fill.red, fill.green, fill.blue, fill.alpha));
}

} // namespace vorlane::preview::scene
