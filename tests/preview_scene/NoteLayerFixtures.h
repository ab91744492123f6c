/*
 * Builds texture sets and note markers in memory, so that code taking them can run without image
 * files. fullSet paints its pictures through tagged, one colour each, so a drawn pixel can be
 * traced back to its texture. touch starts from note and adds the area and its centre.
 */
#pragma once
// Hand-made notes and a skin whose every image is present and tells itself apart.
#include "core/chart/parser/TimelineNoteMarker.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/runtime/assets/PreviewSceneAssets.h"

#include <QImage>

namespace vorlane::preview::scene::fixtures {

using vorlane::preview::runtime::PreviewNoteTextureSet;

// The tag, from 0 to 255, becomes the red value and 255 minus it the green: tag 3 gives (3, 252,
// 128). Full alpha makes the straight and premultiplied values equal, so the raw fill fits the
// format.
inline QImage tagged(int w, int h, int tag)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(tag, 255 - tag, 128, 255));
    return image;
}

inline PreviewNoteTextureSet fullSet()
{
    PreviewNoteTextureSet set;
    int tag = 1;
    // Tags follow the order of this list, from 1 to 63, so inserting an image shifts the colours
    // of those after it. hold and holdOn are 80 px wide instead of 120.
    for (QImage* image : { &set.tap, &set.tapEach, &set.tapBreak, &set.tapEx, &set.hold, &set.holdOn, &set.holdEach,
             &set.holdEachOn, &set.holdBreak, &set.holdBreakOn, &set.holdEx, &set.star, &set.starEach, &set.starBreak,
             &set.starDouble, &set.starEachDouble, &set.starBreakDouble, &set.starEx, &set.starExDouble, &set.tapMine,
             &set.holdMine, &set.starMine, &set.guideNormal, &set.guideBreak, &set.guideEach, &set.guideMine,
             &set.guideSlide, &set.guideEachLine1, &set.guideEachLine2, &set.guideEachLine3, &set.guideEachLine4,
             &set.guideHoldEnd, &set.guideHoldEachEnd, &set.guideHoldBreakEnd, &set.guideHoldMineEnd, &set.touch,
             &set.touchEach, &set.touchBreak, &set.touchMine, &set.touchPoint, &set.touchPointEach,
             &set.touchPointBreak, &set.touchPointMine, &set.touchBorder2, &set.touchBorder2Each,
             &set.touchBorder2Break, &set.touchBorder3, &set.touchBorder3Each, &set.touchBorder3Break, &set.slide,
             &set.slideEach, &set.slideBreak, &set.slideMine, &set.touchHold0, &set.touchHold1, &set.touchHold2,
             &set.touchHold3, &set.touchHoldBorder, &set.touchHold0Break, &set.touchHold1Break, &set.touchHold2Break,
             &set.touchHold3Break, &set.touchHoldBorderBreak })
        *image = tagged(image == &set.hold || image == &set.holdOn ? 80 : 120, 120, tag++);
    // Tags 200 to 210 stay clear of those above. Of the wifi lists only this one is filled.
    for (int i = 0; i < 11; ++i)
        set.wifiFrames.append(tagged(16, 16, 200 + i));
    return set;
}

// The button is used as both start and end position.
inline TimelineNoteMarker note(const char* kind, double time, int button = 1)
{
    TimelineNoteMarker n;
    n.kind = QString::fromLatin1(kind);
    n.time = time;
    n.startPosition = button;
    n.endPosition = button;
    return n;
}

// The area is set before its centre is looked up, so the coordinates always match the named pad.
inline TimelineNoteMarker touch(const char* area, double time)
{
    TimelineNoteMarker n = note("touch", time, 9);
    n.touchArea = QString::fromLatin1(area);
    const QPointF centre = touchPadCenter(n.touchArea);
    n.touchX = centre.x();
    n.touchY = centre.y();
    return n;
}

} // namespace vorlane::preview::scene::fixtures
