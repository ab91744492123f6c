#pragma once

#include "core/chart/parser/TimelineNoteMarker.h"
#include "export/video_export/LaneUnitVector.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

#include <cstdint>

// What must be on the stage at a chart second, for the frame diagnostics: the
// expected scene objects with stable keys and positions, counts by kind, and the
// hashes frames are compared by. Pure.
namespace vorlane::video_export {

using preview::laneUnitVector;

struct SceneObjectKey {
    QString key; // "L<line>C<column>" and a part suffix
    QString kind;
    QPointF position; // output-frame pixels
    QString detail;

    friend bool operator==(const SceneObjectKey&, const SceneObjectKey&) = default;
};

struct SceneObjectCounts {
    std::int32_t tap = 0;
    std::int32_t parked = 0;
    std::int32_t hold = 0;
    std::int32_t slide = 0;
    std::int32_t wifi = 0;
    std::int32_t trackS = 0;
    std::int32_t trackW = 0;
    std::int32_t touch = 0;
    std::int32_t touchHold = 0;
    std::int32_t sustain = 0;
    std::int32_t judgeTap = 0;
    std::int32_t judgeTouch = 0;
    std::int32_t judgeFirework = 0;

    friend bool operator==(const SceneObjectCounts&, const SceneObjectCounts&) = default;
};

struct NoteApproach {
    double distance = 0.0; // grid units from the stage centre
    double alpha = 0.0;

    friend bool operator==(const NoteApproach&, const NoteApproach&) = default;
};

// dt = now - note time.
NoteApproach noteApproach(double dt);
QPointF interpolatePathPoint(const QList<QPointF>& path, double fraction);
// Between neighbours the shorter way round; not wrapped.
double interpolatePathAngle(const QList<double>& angles, double fraction);

// The stage square of an output frame: the layout scale snapped to 0.05 steps in 0.5..1.0.
struct StageSquare {
    double left = 0.0;
    double top = 0.0;
    double side = 1.0;

    QPointF map(QPointF grid) const { return { left + grid.x() * side / 540.0, top + grid.y() * side / 540.0 }; }
};
StageSquare exportStageSquare(int width, int height, double layoutSquareScale);

// Sorted by kind, then key, as strings.
QList<SceneObjectKey> buildSceneObjectKeys(
    const QList<TimelineNoteMarker>& notes, int width, int height, double chartTime, double layoutSquareScale);
SceneObjectCounts countSceneObjects(const QList<TimelineNoteMarker>& notes, double chartTime);

// 64-bit FNV-1a; images are read as RGBA 8888, not premultiplied.
std::uint64_t hashBytes(const char* data, std::int64_t length);
std::uint64_t hashImageRows(const QImage& image, int leaveOutBottomRows);
std::uint64_t hashImageSampled(const QImage& image);
std::uint64_t hashImageDifference(const QImage& image, const QImage& reference, int threshold, int* differingPixels);

} // namespace vorlane::video_export
