/*
 * Turns chart notes into judge marks, each with a type number, a time and a placement. One walk in
 * list order does the work and hands every mark to a callback; the list-returning form only
 * collects what that walk yields. The switches choose which notes count, and a break tap, hold or
 * touch follows the break switch instead of its own. A slide is treated as two parts, its star
 * head and its end, each with its own switch.
 */
#include "preview/quick_scene/PreviewReviewMarks.h"

#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/StageGeometry.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QSet>

#include <algorithm>

namespace vorlane::preview::scene {

QList<NoteShapePrimitive> buildNoteShapePrimitives(const QList<TimelineNoteMarker>& notes, bool slideOverlay,
    bool tapOverlay, bool breakOverlay, bool touchOverlay, int judgeTextDistance)
{
    QList<NoteShapePrimitive> marks;
    if (!(slideOverlay || tapOverlay || breakOverlay || touchOverlay) || notes.isEmpty())
        return marks;
    // Most notes give one mark at most; only a slide may give two.
    marks.reserve(notes.size());
    visitNoteShapePrimitives(notes, slideOverlay, tapOverlay, breakOverlay, touchOverlay, judgeTextDistance,
        [&marks](const NoteShapePrimitive& mark) { marks.append(mark); });
    return marks;
}

void visitNoteShapePrimitives(const QList<TimelineNoteMarker>& notes, bool slideOverlay, bool tapOverlay,
    bool breakOverlay, bool touchOverlay, int judgeTextDistance,
    const std::function<void(const NoteShapePrimitive&)>& visit)
{
    if (!(slideOverlay || tapOverlay || breakOverlay || touchOverlay) || notes.isEmpty())
        return;
    // Only slides fill the set of heads.
    QSet<QString> heads;

    // Type 1 is a break mark and 0 a plain one. An area without a placement yields no mark.
    const auto appendText = [&](bool isBreak, double time, const QString& area) {
        NoteShapePrimitive mark;
        mark.type = isBreak ? 1 : 0;
        mark.time = time;
        if (touchJudgePlacement(area, judgeTextDistance, &mark.placement))
            visit(mark);
    };

    for (const TimelineNoteMarker& note : notes) {
        const QString& kind = note.kind;
        if (kind == u"tap") {
            if (note.isBreak ? breakOverlay : tapOverlay)
                appendText(note.isBreak, note.time, vorlane::simai::outerAreaName(note.startPosition));
        } else if (kind == u"hold") {
            // A hold is marked at its end, so one with a negative end time is skipped.
            if (note.endTime < 0.0 || !(note.isBreak ? breakOverlay : tapOverlay))
                continue;
            // An end button outside 1 to 8 falls back to the start: end 0 with start 3 gives 3.
            const int button = note.endPosition >= 1 && note.endPosition <= 8 ? note.endPosition : note.startPosition;
            appendText(note.isBreak, note.endTime, vorlane::simai::outerAreaName(button));
        } else if (kind == u"touch" || kind == u"touch_hold") {
            const bool hold = kind == u"touch_hold";
            if (note.touchArea.isEmpty() || (hold && note.endTime < 0.0))
                continue;
            if (note.isBreak ? breakOverlay : touchOverlay)
                appendText(note.isBreak, hold ? note.endTime : note.time, note.touchArea);
        } else if (kind == u"slide" || kind == u"wifi") {
            // Handled before the slideOverlay test, so star heads are marked even with slide marks
            // off. Slides with the same head key share one mark.
            if (note.hasStarHead && (note.breakHead ? breakOverlay : tapOverlay)) {
                const QString key = vorlane::muri::slideHeadStarKey(note);
                if (!heads.contains(key)) {
                    heads.insert(key);
                    appendText(note.breakHead, note.time, vorlane::simai::outerAreaName(note.startPosition));
                }
            }
            if (!slideOverlay)
                continue;
            NoteShapePrimitive mark;
            mark.time = noteLatestSeconds(note);
            const int b = std::clamp(note.endPosition, 1, 8);
            if (kind == u"wifi") {
                // Buttons 7, 8, 1 and 2 give type 6, and 3 to 6 give type 7; the placement must be
                // asked for the same half.
                mark.type = (b <= 2 || b >= 7) ? 6 : 7;
                mark.placement = wifiJudgePlacement(b, mark.type == 6);
                visit(mark);
                continue;
            }
            // A slide of several segments is marked by its last one, where it ends; without
            // segments its own shape decides.
            const QString shape = note.slide().segmentShapeKeys().isEmpty() ? note.slide().shapeKey()
                                                                          : note.slide().segmentShapeKeys().last();
            if (isCounterClockwiseArcShape(shape)) {
                mark.type = 4;
                mark.placement = edgeJudgePlacementAfter(b);
                visit(mark);
            } else if (isClockwiseArcShape(shape)) {
                mark.type = 5;
                mark.placement = edgeJudgePlacementAt(b);
                visit(mark);
            } else {
                bool upright = false;
                // The end may have no placement, and then the slide gives no end mark; otherwise
                // the upright flag picks type 3 over 2.
                if (slideEndJudgePlacement(note, &mark.placement, &upright)) {
                    mark.type = upright ? 3 : 2;
                    visit(mark);
                }
            }
        }
    }
}

} // namespace vorlane::preview::scene
