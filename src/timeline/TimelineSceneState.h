#pragma once

#include "timeline/TimelineLayout.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace vorlane::timeline {

struct SceneRect {
    QRectF rect;
    QColor color;
};

struct SceneLine {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    QColor color;
    double width = 1.0;
};

// A text drawn as one line laid out to `size`, 2 pixels right of and 1 below `position`.
struct SceneLabel {
    QString text;
    QPointF position;
    QFont font;
    QColor color;
    QSizeF size;
};

struct SceneTriangle {
    QPointF topLeft;
    QPointF topRight;
    QPointF apex;
    QColor color;
};

struct SceneMarkerTriangle {
    bool visible = false;
    QPointF apex;
    QPointF topLeft;
    QPointF topRight;
    QColor color;
};

struct SceneMarkerLine {
    bool visible = false;
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    QColor color;
    double width = 1.0;
};

// A skin picture: its drawn size follows from `sprite` and `scale`, its layer from its list.
struct SceneSprite {
    QPointF center; // content coordinates
    QString sprite;
    double scale = 1.0;
    double rotation = 0.0; // degrees, clockwise with y down
    bool mirrored = false; // flipped horizontally before the rotation
};

struct SceneHoldBar {
    int startX = 0;
    int endX = 0;
    double laneTop = 0.0;
    double laneHeight = 0.0;
    QString sprite;
    double scale = 1.0;
    QColor fallbackColor;
    double fallbackWidth = 0.0;
};

struct SceneShape {
    QRectF rect;
    int shape = 0; // 0 ellipse, 1 diamond, 2 rounded rectangle
    QColor fill;
    QColor stroke;
    double strokeWidth = 0.0; // no outline when not above 0
    double cornerRadius = 0.0;
    quint64 noteKey = 0; // a marker's note: its tooltip is the marker table's for this key
};

// A note of the render state: its line and its index in that line's notes.
struct NoteRef {
    int line = 0;
    int note = 0;
};

// One complete picture of the timeline. Waveform, grid, header labels and
// marks, notes and the three markers are in content x; backgrounds, lane
// bands, frame lines, lane labels and the centre line in view x.
struct TimelineSceneState {
    QSize viewportSize;
    int timelineLeft = 0;
    int headerHeight = 0;
    double laneAreaHeight = 0.0;
    double laneHeight = 0.0;
    int laneCount = 0;
    double scrollX = 0.0;
    int headerLeft = 0;
    int headerRight = 0;
    int headerMarkerLeft = 0;
    int headerMarkerRight = 0;
    int leadingPad = 0;
    int trailingPad = 0;
    int contentWidth = 0;
    double displayStart = 0.0;
    double displayEnd = 0.0;
    double visibleStart = 0.0;
    double visibleEnd = 0.0;
    double pps = 0.0;
    double scale = 1.0;
    double duration = 0.0;
    SceneRevisions revisions {};
    QString skinDirectory;
    QList<SceneRect> backgrounds;
    QList<SceneRect> laneBands;
    QList<SceneRect> waveColumns;
    QList<SceneLine> gridLines;
    QList<SceneRect> overlayFills; // view x, drawn by the overlay under its border lines
    QList<SceneLine> frameLines;
    QList<SceneLabel> laneLabels;
    QList<SceneLabel> headerLabels;
    QList<SceneTriangle> headerTriangles;
    QList<SceneRect> noteRects;
    QList<SceneSprite> tracks;
    QList<SceneHoldBar> holds;
    QList<SceneLine> touch;
    QList<SceneSprite> notes;
    QList<SceneShape> muri;
    SceneMarkerTriangle playbackStartMark;
    SceneMarkerTriangle cursorMark;
    SceneMarkerLine cursorLine;
    SceneMarkerLine playheadLine;
    SceneMarkerLine centerLine;
};

// The frame of a scene from its input and layout: sizes, scroll, header
// limits, paddings, the visible range, revisions and the skin folder; the
// element lists stay empty.
TimelineSceneState sceneFrame(const TimelineSceneInput& input, const TimelineLayout& layout);

// The second at view x, never below 0.
double viewXToSecond(const TimelineSceneState& scene, double viewX);
double secondToContentX(const TimelineSceneState& scene, double second);
// The same, rounded: leadingPad + nearest((second - displayStart) * pps) + timelineLeft,
// the offset kept within twice the widest content.
int secondToContentXRounded(const TimelineSceneState& scene, double second);

} // namespace vorlane::timeline
