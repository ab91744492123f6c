#pragma once

#include <QChar>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <utility>

struct TimelineNoteMarker;

// Geometry of the circular stage. Notes are placed on a 540 x 540 stage canvas
// (centre (270, 270), x right, y down) and mapped into the item's play-area
// square by the single factor square width / 540. Pure functions.
namespace vorlane::preview::scene {

inline constexpr double kStageUnits = 540.0;
inline constexpr double kStageCenter = 270.0;

// Where a judge text sits: centre and width in stage units, the height following
// the image's aspect ratio; rotation counter-clockwise on screen.
struct JudgeTextPlacement {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double rotationDegrees = 0.0;
};

// (0, 0, W, H) with each side below 2 taken as 1.
QRectF frameRectForSize(const QSizeF& size);
// The centred square play area of a frame: the scale is clamped to 0.5..1 and
// snapped to steps of 0.05; the side is max(1, max(min(width, height), 1) x scale).
QRectF layoutSquareRect(const QRectF& frame, double layoutSquareScale);

double stageLengthToPixels(const QRectF& square, double units);
QPointF stagePointToPixels(const QPointF& stagePoint, const QRectF& square);

// 1..8 with a non-negative remainder: 0 gives 8, 9 gives 1.
int wrapButton(int n);
// Clockwise from the top: (n - 1) x 45 + 22.5 for 1..8, else 0.
double buttonAngleDegrees(int button);
double buttonPositionAngleDegrees(double position);

QString sensorLabel(QChar letter, int n);
// Centre of sensor A/B/D/E n (1..8) or C; (0, 0) for anything else.
QPointF sensorCenter(QChar letter, int n);
// Centre of a pad name (trimmed, either case); (0, 0) for no such pad.
QPointF touchPadCenter(const QString& padName);
// The nearest sensor within its hit radius (58 for C, 38 for the rings); empty for none.
QString touchPadAtPoint(const QPointF& stagePoint);

// Position keys: rounded thousandths of x (upper 32 bits) and y (lower 32 bits).
std::uint64_t pointKey(const QPointF& point);
// pointKey of the touch centre, or the hash of the upper-cased area with bit 63 set.
std::uint64_t touchPlacementKey(const TimelineNoteMarker& note);

// Target and source rectangles of a background image: mode 1 fit, 2 fit into
// the centred square, anything else cover. Null rectangles for an empty image.
std::pair<QRectF, QRectF> backgroundImageRects(const QSize& imageSize, const QRectF& frame, int scaleMode);

JudgeTextPlacement edgeJudgePlacementAfter(int button);
JudgeTextPlacement edgeJudgePlacementAt(int button);
JudgeTextPlacement wifiJudgePlacement(int button, bool upperHalf);
// False for an invalid area name, leaving the placement untouched. Size class
// 0, 1 or other pulls the text 18, 28.8 or 40 units toward the centre.
bool touchJudgePlacement(const QString& area, int sizeClass, JudgeTextPlacement* placement);
// False only without a placement to write.
bool slideEndJudgePlacement(const TimelineNoteMarker& note, JudgeTextPlacement* placement, bool* upright = nullptr);

// The end of a hold or slide movement, or the later of judge and slide start.
double noteLatestSeconds(const TimelineNoteMarker& note);

bool isCounterClockwiseArcShape(const QString& shape);
bool isClockwiseArcShape(const QString& shape);

} // namespace vorlane::preview::scene
