#pragma once

#include "preview/quick_scene/PreviewSceneGeometry.h"

#include <QList>

#include <functional>

struct TimelineNoteMarker;

namespace vorlane::preview::scene {

// One chart-review mark: a judge text (type 0 plain, 1 break) or a slide judge
// image (2 straight left, 3 straight right, 4 curve left, 5 curve right,
// 6 wifi up, 7 wifi down), shown for half a second from `time`.
struct NoteShapePrimitive {
    int type = 0;
    double time = 0.0;
    JudgeTextPlacement placement;
};

// The marks of a note list in note order; within a slide its head mark comes
// before its slide judge mark, and slides sharing one star head give one head mark.
QList<NoteShapePrimitive> buildNoteShapePrimitives(const QList<TimelineNoteMarker>& notes, bool slideOverlay,
    bool tapOverlay, bool breakOverlay, bool touchOverlay, int judgeTextDistance);
// The same marks, handed to visit one by one in that order.
void visitNoteShapePrimitives(const QList<TimelineNoteMarker>& notes, bool slideOverlay, bool tapOverlay,
    bool breakOverlay, bool touchOverlay, int judgeTextDistance,
    const std::function<void(const NoteShapePrimitive&)>& visit);

} // namespace vorlane::preview::scene
