/*
 * Works out where stage sensors, judge texts and background images go, keeping no state beyond a
 * constant centre point. Pixels are reached by chaining frameRectForSize, layoutSquareRect and the
 * two mappers that take the resulting square. Sensor centres come from one table of radii and
 * angles that also serves the hit test, while judge placements take their directions from the
 * simai and lane vector helpers. Lookups report failure through (0, 0), empty strings, null
 * rectangles or false, so a caller has to test for these values.
 */
#include "preview/quick_scene/PreviewSceneGeometry.h"

#include "core/chart/analysis/StageGeometry.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "export/video_export/LaneUnitVector.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace vorlane::preview::scene {

namespace {

constexpr double kDegToRad = 0.017453292519943295;
const QPointF kCentre(kStageCenter, kStageCenter);

// Vectors no longer than 0.001 become zero instead of being divided by a tiny length; an offset
// built on the result then simply vanishes.
QPointF normalised(const QPointF& v)
{
    const double length = std::hypot(v.x(), v.y());
    if (length <= 0.001)
        return { 0.0, 0.0 };
    return v / length;
}

double squaredDistance(const QPointF& a, const QPointF& b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

qint32 roundedThousandths(double v)
{
    // std::round rounds halves away from zero.
    const double scaled = std::round(v * 1000.0);
    // Clamping comes before the cast because converting an out-of-range double to an integer is
    // undefined.
    return qint32(std::clamp(scaled, double(INT32_MIN), double(INT32_MAX)));
}

int leadingDigit(const QString& shape)
{
    if (shape.isEmpty())
        return -1;
    return shape.at(0).digitValue();
}

} // namespace

QRectF frameRectForSize(const QSizeF& size)
{
    const double w = size.width() < 2.0 ? 1.0 : size.width();
    const double h = size.height() < 2.0 ? 1.0 : size.height();
    return QRectF(0.0, 0.0, std::max(w, 1.0), std::max(h, 1.0));
}

QRectF layoutSquareRect(const QRectF& frame, double layoutSquareScale)
{
    double scale = std::isfinite(layoutSquareScale) ? std::clamp(layoutSquareScale, 0.5, 1.0) : 1.0;
    // A scale of 0.83 lies 6.6 steps above 0.5, rounds to 7 steps and gives 0.85. The outer clamp
    // catches rounding error at the ends of the range.
    scale = std::clamp(std::round((scale - 0.5) / 0.05) * 0.05 + 0.5, 0.5, 1.0);
    const double shortSide = std::min(std::max(frame.height(), 1.0), std::max(frame.width(), 1.0));
    const double side = std::max(1.0, std::max(1.0, shortSide) * scale);
    const QPointF centre = frame.center();
    return QRectF(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side);
}

double stageLengthToPixels(const QRectF& square, double units)
{
    return square.width() / kStageUnits * units;
}

QPointF stagePointToPixels(const QPointF& stagePoint, const QRectF& square)
{
    const double k = square.width() / kStageUnits;
    return { square.left() + stagePoint.x() * k, square.top() + stagePoint.y() * k };
}

int wrapButton(int n)
{
    // The remainder takes the sign of the dividend: n = 0 gives -1, which the correction turns
    // into 7 and so into button 8.
    int r = (n - 1) % 8;
    if (r < 0)
        r += 8;
    return r + 1;
}

double buttonAngleDegrees(int button)
{
    if (button < 1 || button > 8)
        return 0.0;
    return double(button - 1) * 45.0 + 22.5;
}

// Accepts fractional positions and checks no range; at whole numbers 1 to 8 it agrees with
// buttonAngleDegrees, for example 22.5 at 1.
double buttonPositionAngleDegrees(double position)
{
    return position * 45.0 - 22.5;
}

QString sensorLabel(QChar letter, int n)
{
    return QStringLiteral("%1%2").arg(letter).arg(wrapButton(n));
}

QPointF sensorCenter(QChar letter, int n)
{
    const QChar l = letter.toUpper();
    if (l == u'C')
        return kCentre;
    if (n < 1 || n > 8)
        return { 0.0, 0.0 };
    double radius = 0.0;
    double offset = 0.0;
    switch (l.unicode()) {
    case u'A':
        radius = 200.0;
        offset = -67.5;
        break;
    case u'B':
        radius = 110.0;
        offset = -67.5;
        break;
    case u'D':
        radius = 205.0;
        offset = -90.0;
        break;
    case u'E':
        radius = 155.0;
        offset = -90.0;
        break;
    default:
        return { 0.0, 0.0 };
    }
    // Angles start at the right and, with y down, grow clockwise, so -90 is straight up. D1 lands
    // at (270, 65), and A1, 22.5 degrees further on, at about (346.5, 85.2).
    const double a = (double(n - 1) * 45.0 + offset) * kDegToRad;
    return { kStageCenter + radius * std::cos(a), kStageCenter + radius * std::sin(a) };
}

QPointF touchPadCenter(const QString& padName)
{
    const QString name = padName.trimmed().toUpper();
    if (name == u"C")
        return kCentre;
    if (name.size() != 2)
        return { 0.0, 0.0 };
    return sensorCenter(name.at(0), name.at(1).digitValue());
}

QString touchPadAtPoint(const QPointF& stagePoint)
{
    QString result;
    double best = 1444.0;
    const double centreDistance = squaredDistance(stagePoint, kCentre);
    // Limits are squared radii, 58 x 58 and 38 x 38, which saves the square roots. The nearest
    // ring centres are 110 units from the middle, so a point accepted for C is out of reach of
    // every ring sensor.
    if (centreDistance <= 3364.0) {
        result = QStringLiteral("C");
        best = centreDistance;
    }
    for (const QChar letter : { u'A', u'B', u'D', u'E' }) {
        for (int n = 1; n <= 8; ++n) {
            const double d = squaredDistance(stagePoint, sensorCenter(letter, n));
            // Ring discs do overlap: (270, 85) is 20 units from D1 and 30 from E1, and D1 wins
            // with 400 against 900. The strict comparison lets the sensor tried first keep a tie.
            if (d <= 1444.0 && d < best) {
                result = sensorLabel(letter, n);
                best = d;
            }
        }
    }
    return result;
}

std::uint64_t pointKey(const QPointF& point)
{
    // Going through 32 unsigned bits stops a negative y from sign-extending over the x half when
    // it is widened. Points that round to the same thousandths share a key.
    const auto x = std::uint32_t(roundedThousandths(point.x()));
    const auto y = std::uint32_t(roundedThousandths(point.y()));
    return (std::uint64_t(x) << 32) | std::uint64_t(y);
}

std::uint64_t touchPlacementKey(const TimelineNoteMarker& note)
{
    if (note.touchArea.isEmpty())
        return pointKey(QPointF(note.touchX, note.touchY));
    // Seed 0 keeps the hash independent of Qt's per-process seed. The top bit separates area keys
    // from point keys whose x does not round below zero.
    return std::uint64_t(qHash(note.touchArea.text().toUpper(), 0)) | (std::uint64_t(1) << 63);
}

std::pair<QRectF, QRectF> backgroundImageRects(const QSize& imageSize, const QRectF& frame, int scaleMode)
{
    if (imageSize.isEmpty())
        return { QRectF(), QRectF() };
    QRectF area = frame;
    Qt::AspectRatioMode rule = Qt::KeepAspectRatioByExpanding;
    if (scaleMode == 2) {
        const double side = std::max(1.0, std::min(frame.width(), frame.height()));
        area = QRectF(frame.center().x() - side / 2.0, frame.center().y() - side / 2.0, side, side);
        rule = Qt::KeepAspectRatio;
    } else if (scaleMode == 1) {
        rule = Qt::KeepAspectRatio;
    }
    const QSize bounds(std::max(1, int(std::lround(area.width()))), std::max(1, int(std::lround(area.height()))));
    // In cover mode the target may stick out of the frame: a 1920 x 1080 image in a 1000 x 1000
    // frame scales to 1777 x 1000 and starts at x = -388.5. Fitting gives 1000 x 562 instead.
    const QSize scaled = imageSize.scaled(bounds, rule);
    // Integer scaling can bring a very thin image down to zero width, as with 1 x 5000 fitted into
    // 1000 x 1000.
    if (scaled.isEmpty())
        return { QRectF(), QRectF() };
    const QPointF c = area.center();
    const QRectF target(c.x() - scaled.width() / 2.0, c.y() - scaled.height() / 2.0, scaled.width(), scaled.height());
    return { target, QRectF(0.0, 0.0, imageSize.width(), imageSize.height()) };
}

// Names the same spot as edgeJudgePlacementAt(button + 1), with a rotation that is equal up to a
// full turn: 315 here for button 1, -45 there for button 2.
JudgeTextPlacement edgeJudgePlacementAfter(int button)
{
    const QPointF d = normalised(vorlane::simai::touchAreaCenter(sensorLabel(u'E', button + 1)) - kCentre);
    const QPointF c = kCentre + d * 231.5;
    return { c.x(), c.y(), 205.0, double(8 - wrapButton(button)) * 45.0 };
}

JudgeTextPlacement edgeJudgePlacementAt(int button)
{
    const QPointF d = normalised(vorlane::simai::touchAreaCenter(sensorLabel(u'E', button)) - kCentre);
    const QPointF c = kCentre + d * 231.5;
    return { c.x(), c.y(), 205.0, -double(wrapButton(button) - 1) * 45.0 };
}

JudgeTextPlacement wifiJudgePlacement(int button, bool upperHalf)
{
    const int b = wrapButton(button);
    const QPointF c = vorlane::preview::laneUnitVector(b) * 203.0 + kCentre;
    const double rotation = (upperHalf ? 22.5 : 202.5) - double(b) * 45.0;
    return { c.x(), c.y(), 334.0, rotation };
}

bool touchJudgePlacement(const QString& area, int sizeClass, JudgeTextPlacement* placement)
{
    if (!vorlane::simai::isTouchAreaName(area))
        return false;
    const QPointF centre = vorlane::simai::touchAreaCenter(area);
    const double pull = sizeClass == 0 ? 18.0 : (sizeClass == 1 ? 28.799999999999997 : 40.0);
    const QPointF toCentre = kCentre - centre;
    const double distance = std::hypot(toCentre.x(), toCentre.y());
    QPointF c = centre;
    // C lies on the centre itself, so it gets no pull and the division by a zero distance is
    // avoided.
    if (distance > 0.001)
        c += toCentre / distance * pull;
    double rotation = 0.0;
    const QChar letter = area.at(0).toUpper();
    if (area != u"C") {
        const int n = wrapButton(area.mid(1).toInt()) % 8;
        if (letter == u'A' || letter == u'B')
            rotation = 22.5 - double(n) * 45.0;
        else if (letter == u'D' || letter == u'E')
            rotation = 45.0 - double(n) * 45.0;
    }
    if (placement)
        *placement = { c.x(), c.y(), 112.0, rotation };
    return true;
}

bool slideEndJudgePlacement(const TimelineNoteMarker& note, JudgeTextPlacement* placement, bool* upright)
{
    if (!placement)
        return false;
    QPointF d;
    // The text follows the last step of the final sampled segment; a lone sample point serves as
    // the direction itself, and without samples the end lane's vector does.
    if (!note.slide().segmentSamplePoints().isEmpty() && !note.slide().segmentSamplePoints().constLast().isEmpty()) {
        const QList<QPointF>& points = note.slide().segmentSamplePoints().constLast();
        d = points.size() >= 2 ? points.at(points.size() - 1) - points.at(points.size() - 2) : points.constFirst();
    } else {
        d = vorlane::preview::laneUnitVector(note.endPosition);
    }
    d = normalised(d);
    const double a = std::atan2(d.y(), d.x()) / kDegToRad;
    // Directions pointing left are turned by half a circle so that the text does not stand on its
    // head: a = 180 gives rotation 0 with isUpright false. A zero direction counts as a = 0 and
    // leaves the centre at radius 240.
    const bool isUpright = a >= -90.0 && a < 90.0;
    const QPointF c = vorlane::preview::laneUnitVector(std::clamp(note.endPosition, 1, 8)) * 240.0 + kCentre - d * 110.0;
    *placement = { c.x(), c.y(), 214.0, isUpright ? -a : 180.0 - a };
    if (upright)
        *upright = isUpright;
    return true;
}

double noteLatestSeconds(const TimelineNoteMarker& note)
{
    if (note.endTime > note.time)
        return note.endTime;
    return std::max(note.time, note.slideStartTime);
}

// The sign's meaning flips for shapes starting with 3 to 6: "1>5" is clockwise but "4>8"
// counter-clockwise. A missing leading digit counts as outside that range, and a shape with
// neither sign is false in both this test and its mirror, isClockwiseArcShape.
bool isCounterClockwiseArcShape(const QString& shape)
{
    if (shape.isEmpty())
        return false;
    const int d = leadingDigit(shape);
    const bool inner = d >= 3 && d <= 6;
    if (shape.contains(u'<'))
        return !inner;
    return inner && shape.contains(u'>');
}

bool isClockwiseArcShape(const QString& shape)
{
    if (shape.isEmpty())
        return false;
    const int d = leadingDigit(shape);
    const bool inner = d >= 3 && d <= 6;
    if (shape.contains(u'>'))
        return !inner;
    return inner && shape.contains(u'<');
}

} // namespace vorlane::preview::scene
