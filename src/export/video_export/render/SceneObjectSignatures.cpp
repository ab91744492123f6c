/*
 * Works out which notes should be visible at one chart second and where, and reduces frames to
 * 64-bit hashes for comparison. noteApproach turns the time to a note into a distance and an
 * opacity; buildSceneObjectKeys and countSceneObjects both use it, one to list keyed positions,
 * the other to raise counters. Positions start in a 540-unit grid centred on 270 and become output
 * pixels through the StageSquare. The hash functions do not look at notes and share one mixing
 * step.
 */
#include "export/video_export/render/SceneObjectSignatures.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {
namespace {

constexpr double kSpawn = 61.25;
constexpr double kRing = 240.0;
constexpr double kCentre = 270.0;
// Approach speed in grid units per second: (240 - 61.25) / 0.275 = 650. A hold's tail uses it
// directly, so it must change together with kSpawn, kRing and the 0.275 in noteApproach, or head
// and tail move at different speeds.
constexpr double kTravel = 650.0;
constexpr double kJudgeShown = double(0.71666664f);
constexpr double kTrackLead = 0.2916666666666667;
constexpr std::uint64_t kOffset = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;

double roundAway(double value)
{
    return value < 0.0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
}

void mix(std::uint64_t& hash, std::uint64_t value)
{
    hash ^= value;
    hash *= kPrime;
}

// Brings pixels to four bytes in R, G, B, A order, so a hash does not depend on the stored format;
// the loops below rely on this layout when they index four bytes per pixel.
QImage straightRgba(const QImage& image)
{
    return image.format() == QImage::Format_RGBA8888 ? image : image.convertToFormat(QImage::Format_RGBA8888);
}

QPointF onLane(QPointF lane, double distance)
{
    return { kCentre + distance * lane.x(), kCentre + distance * lane.y() };
}

QString baseKey(const TimelineNoteMarker& note)
{
    return u"L%1C%2"_s.arg(std::max(1, note.sourceLine)).arg(std::max(1, note.sourceColumn));
}

bool hasTouchPosition(const TimelineNoteMarker& note)
{
    return std::abs(note.touchX) > 0.000000000001 || std::abs(note.touchY) > 0.000000000001;
}

struct Star {
    QPointF position;
    double angle = 0.0;
};

// Before slideStartTime the star rests on the first sample, and only if the note has a star head.
// Afterwards it follows the latest segment that has begun: with starts {2.0, 2.5}, durations {0.5,
// 1.0} and t = 2.75, segment 1 is a quarter done. The position is an offset from the stage centre;
// the caller adds kCentre.
std::optional<Star> slideStar(const TimelineNoteMarker& note, double t)
{
    const QList<QList<QPointF>>& paths = note.slide().segmentSamplePoints();
    const QList<QList<double>>& angles = note.slide().segmentSampleAngles();
    if (paths.isEmpty())
        return std::nullopt;
    if (t < note.slideStartTime) {
        if (!note.hasStarHead || paths.first().isEmpty())
            return std::nullopt;
        const double angle = !angles.isEmpty() && !angles.first().isEmpty() ? angles.first().first() : 0.0;
        return Star { paths.first().first(), angle };
    }
    qsizetype i = 0;
    const QList<double>& starts = note.slide().segmentStartTimes;
    const QList<double>& durations = note.slide().segmentDurations;
    if (!starts.isEmpty() && starts.size() == durations.size()) {
        // Searched from the end so that the last segment already begun wins. If none has begun, i
        // stays 0 and the fraction clamps to 0.
        for (qsizetype k = starts.size() - 1; k >= 0; --k) {
            if (starts[k] <= t) {
                i = k;
                break;
            }
        }
    }
    i = std::clamp<qsizetype>(i, 0, paths.size() - 1);
    if (paths[i].isEmpty())
        return std::nullopt;
    // A segment without timing shows its star at the end of the path. The 0.001 floor below keeps
    // a zero duration from dividing by zero.
    double fraction = 1.0;
    if (i < starts.size() && i < durations.size())
        fraction = std::clamp((t - starts[i]) / std::max(durations[i], 0.001), 0.0, 1.0);
    const QList<double> segmentAngles = i < angles.size() ? angles[i] : QList<double>();
    return Star { interpolatePathPoint(paths[i], fraction), interpolatePathAngle(segmentAngles, fraction) };
}

// One fraction serves all lanes of the note. The first segment duration wins; without durations
// the span from slideStartTime to endTime is used, and an empty or reversed span gives 0.
double wifiFraction(const TimelineNoteMarker& note, double t)
{
    if (t < note.slideStartTime)
        return 0.0;
    if (!note.slide().segmentDurations.isEmpty())
        return std::clamp((t - note.slideStartTime) / std::max(note.slide().segmentDurations.first(), 0.001), 0.0, 1.0);
    if (note.endTime <= note.slideStartTime)
        return 0.0;
    return std::clamp((t - note.slideStartTime) / std::max(note.endTime - note.slideStartTime, 0.001), 0.0, 1.0);
}

} // namespace

// Invisible until dt = -0.55, then fading in at kSpawn until -0.275, then moving outward at full
// opacity to reach kRing at 0. At -0.4125 alpha is 0.5; at -0.1375 distance is 61.25 + 178.75 *
// 0.5 = 150.625. Later values stay on the ring at full opacity, so callers must decide when a note
// disappears.
NoteApproach noteApproach(double dt)
{
    if (dt <= -0.55)
        return { kSpawn, 0.0 };
    if (dt < -0.275)
        return { kSpawn, std::clamp((dt + 0.55) / 0.275, 0.0, 1.0) };
    if (dt < 0.0)
        return { kSpawn + (kRing - kSpawn) * std::clamp((dt + 0.275) / 0.275, 0.0, 1.0), 1.0 };
    return { kRing, 1.0 };
}

QPointF interpolatePathPoint(const QList<QPointF>& path, double fraction)
{
    if (path.isEmpty())
        return {};
    if (path.size() == 1)
        return path.first();
    const double x = double(path.size() - 1) * std::clamp(fraction, 0.0, 1.0);
    // Samples count as evenly spaced: five points at 0.6 give x = 2.4, which is 0.4 of the way
    // from point 2 to point 3. Stopping at size - 2 keeps i + 1 in range, so fraction 1 uses the
    // last pair with w = 1.
    const qsizetype i = std::clamp<qsizetype>(qsizetype(std::floor(x)), 0, path.size() - 2);
    const double w = x - double(i);
    return path[i] + (path[i + 1] - path[i]) * w;
}

double interpolatePathAngle(const QList<double>& angles, double fraction)
{
    if (angles.isEmpty())
        return 0.0;
    if (angles.size() == 1)
        return angles.first();
    const double x = double(angles.size() - 1) * std::clamp(fraction, 0.0, 1.0);
    const qsizetype i = std::clamp<qsizetype>(qsizetype(std::floor(x)), 0, angles.size() - 2);
    const double a = angles[i];
    // Brings the step into the range -180 to 180. From 350 to 10 degrees: -340 + 540 = 200, less
    // 180 gives 20, so halfway is 360. fmod keeps the sign of its dividend, so this needs a next
    // angle at most 540 degrees below the current one.
    const double d = std::fmod(angles[i + 1] - a + 540.0, 360.0) - 180.0;
    return a + d * (x - double(i));
}

// A 1920 x 1080 frame at scale 0.73 snaps to 0.75, giving a side of 810 with left 555 and top 135.
// Sizes are raised to at least 1, so an empty frame still gives a square.
StageSquare exportStageSquare(int width, int height, double layoutSquareScale)
{
    const double w = std::max(1, width);
    const double h = std::max(1, height);
    double s = std::clamp(layoutSquareScale, 0.5, 1.0);
    s = std::clamp(0.5 + 0.05 * roundAway((s - 0.5) / 0.05), 0.5, 1.0);
    StageSquare square;
    square.side = std::max(1.0, s * std::max(1.0, std::min(w, h)));
    square.left = w / 2.0 - square.side / 2.0;
    square.top = h / 2.0 - square.side / 2.0;
    return square;
}

QList<SceneObjectKey> buildSceneObjectKeys(
    const QList<TimelineNoteMarker>& notes, int width, int height, double t, double layoutSquareScale)
{
    const StageSquare square = exportStageSquare(width, height, layoutSquareScale);
    QList<SceneObjectKey> keys;
    const auto add = [&](const QString& key, const QString& kind, QPointF grid, const QString& detail) {
        keys.append(SceneObjectKey { key, kind, square.map(grid), detail });
    };
    for (const TimelineNoteMarker& note : notes) {
        const QString base = baseKey(note);
        const int lane = note.startPosition;
        const QPointF unit = laneUnitVector(lane);
        const QString laneText = u"lane=%1"_s.arg(lane);
        const NoteApproach approach = noteApproach(t - note.time);
        if (note.kind == u"tap"_s) {
            if (t <= note.time && approach.alpha > 0.0)
                add(base, u"tap"_s, onLane(unit, approach.distance), laneText);
        } else if (note.kind == u"hold"_s) {
            // A parked hold is one object; once it moves, head and tail are listed separately.
            if (note.time <= note.endTime && t <= note.endTime && approach.alpha > 0.0) {
                if (t - note.time < -0.275) {
                    add(base + u":spawn"_s, u"hold"_s, onLane(unit, kSpawn), laneText + u",phase=spawn"_s);
                } else {
                    add(base + u":head"_s, u"hold"_s, onLane(unit, approach.distance), laneText + u",role=head"_s);
                    // The tail reaches the ring at endTime: 0.1 s earlier it is at 240 - 65 = 175.
                    // The lower clamp keeps it at the spawn distance until 0.275 s before the end.
                    const double tail = std::clamp(kRing + kTravel * (t - note.endTime), kSpawn, kRing);
                    add(base + u":tail"_s, u"hold"_s, onLane(unit, tail), laneText + u",role=tail"_s);
                }
            }
        } else if (note.kind == u"slide"_s) {
            if (note.hasStarHead && t < note.time && approach.alpha > 0.0)
                add(base + u":head_pre"_s, u"slide_head"_s, onLane(unit, approach.distance), laneText);
            // Takes over from the head at exactly note.time, so head_pre and star are never listed
            // together for one note.
            if (note.time < note.slideStartTime && !note.slide().segmentSamplePoints().isEmpty() && note.time <= t
                && t <= note.endTime) {
                if (const std::optional<Star> star = slideStar(note, t))
                    add(base + u":star"_s, u"slide_star"_s,
                        QPointF(kCentre + star->position.x(), kCentre + star->position.y()),
                        laneText + u",angle=%1"_s.arg(star->angle, 0, 'f', 2));
            }
        } else if (note.kind == u"wifi"_s) {
            if (note.hasStarHead && t < note.time && approach.alpha > 0.0)
                add(base + u":head_pre"_s, u"wifi_head"_s, onLane(unit, approach.distance), laneText);
            if (note.time < note.slideStartTime && !note.slide().laneSamplePoints().isEmpty() && note.time <= t
                && t <= note.endTime) {
                const double fraction = wifiFraction(note, t);
                for (qsizetype k = 0; k < note.slide().laneSamplePoints().size(); ++k) {
                    const QList<QPointF>& path = note.slide().laneSamplePoints()[k];
                    // An empty lane still uses up its index, so the other lanes keep their numbers
                    // in the keys.
                    if (path.isEmpty())
                        continue;
                    const QList<double> angles
                        = k < note.slide().laneSampleAngles().size() ? note.slide().laneSampleAngles()[k] : QList<double>();
                    const QPointF at = interpolatePathPoint(path, fraction);
                    add(base + u":lane%1"_s.arg(k), u"wifi_star"_s, QPointF(kCentre + at.x(), kCentre + at.y()),
                        laneText + u",angle=%1"_s.arg(interpolatePathAngle(angles, fraction), 0, 'f', 2));
                }
            }
        } else if (note.kind == u"touch"_s) {
            const double dt = t - note.time;
            if (hasTouchPosition(note) && -0.5 < dt && dt < 0.0)
                add(base, u"touch"_s, QPointF(note.touchX, note.touchY), note.touchArea);
        } else if (note.kind == u"touch_hold"_s) {
            const double dt = t - note.time;
            if (hasTouchPosition(note) && note.time < note.endTime && -0.5 < dt
                && dt < std::max(note.endTime - note.time, 0.001))
                add(base, u"touch_hold"_s, QPointF(note.touchX, note.touchY), note.touchArea);
        }
    }
    // Plain string order, not numeric: L10C1 comes before L2C1.
    std::sort(keys.begin(), keys.end(), [](const SceneObjectKey& a, const SceneObjectKey& b) {
        const int kind = QString::compare(a.kind, b.kind, Qt::CaseSensitive);
        return kind != 0 ? kind < 0 : QString::compare(a.key, b.key, Qt::CaseSensitive) < 0;
    });
    return keys;
}

// One note can raise several counters at once, such as tap and judgeTap at its exact time. Touch
// notes are counted without a position and slides without sampled paths, unlike in
// buildSceneObjectKeys, so the two results need not agree in number.
SceneObjectCounts countSceneObjects(const QList<TimelineNoteMarker>& notes, double x)
{
    SceneObjectCounts c;
    for (const TimelineNoteMarker& note : notes) {
        const double dt = x - note.time;
        if (note.kind == u"tap"_s) {
            const NoteApproach approach = noteApproach(dt);
            if (dt <= 0.0 && approach.alpha > 0.0) {
                ++c.tap;
                if (approach.distance <= kSpawn)
                    ++c.parked;
            }
            if (0.0 <= dt && dt <= kJudgeShown)
                ++c.judgeTap;
        } else if (note.kind == u"hold"_s) {
            if (note.time > note.endTime)
                continue;
            if (x <= note.time && noteApproach(dt).alpha > 0.0)
                ++c.hold;
            if (note.time <= x && x < note.endTime)
                ++c.sustain;
            if (0.0 <= x - note.endTime && x - note.endTime <= kJudgeShown)
                ++c.judgeTap;
        } else if (note.kind == u"slide"_s || note.kind == u"wifi"_s) {
            const bool wifi = note.kind == u"wifi"_s;
            const bool star = note.hasStarHead;
            if (star && dt < 0.0 && noteApproach(dt).alpha > 0.0) {
                ++c.tap;
                if (dt < -0.275)
                    ++c.parked;
            }
            if (0.0 <= dt && dt <= kJudgeShown && star)
                ++c.judgeTap;
            if (note.time <= x && x <= note.endTime)
                ++(wifi ? c.wifi : c.slide);
            // The track shows from before the note time until endTime. When endTime is not after
            // slideStartTime the upper bound falls away, and the track counts at every later x.
            if (x >= note.time - kTrackLead && (note.endTime <= note.slideStartTime || x < note.endTime))
                ++(wifi ? c.trackW : c.trackS);
        } else if (note.kind == u"touch"_s) {
            if (-0.5 < dt && dt < 0.0)
                ++c.touch;
            if (0.0 <= dt && dt <= 0.25)
                ++c.judgeTouch;
            if (note.firework && 0.0 <= dt && dt <= 1.5)
                ++c.judgeFirework;
        } else if (note.kind == u"touch_hold"_s) {
            if (note.time >= note.endTime)
                continue;
            if (-0.5 < dt && dt < note.endTime - note.time)
                ++c.touchHold;
            if (note.time <= x && x < note.endTime)
                ++c.sustain;
            if (0.0 <= x - note.endTime && x - note.endTime <= kJudgeShown)
                ++c.judgeTap;
        }
    }
    return c;
}

std::uint64_t hashBytes(const char* data, std::int64_t length)
{
    if (data == nullptr || length <= 0)
        return 0;
    std::uint64_t hash = kOffset;
    // The cast matters: where char is signed, a byte of 0x80 or more would otherwise flip the
    // upper 56 bits as well.
    for (std::int64_t i = 0; i < length; ++i)
        mix(hash, std::uint8_t(data[i]));
    return hash;
}

std::uint64_t hashImageRows(const QImage& source, int leaveOutBottomRows)
{
    if (source.width() <= 0 || source.height() <= 0)
        return 0;
    const QImage image = straightRgba(source);
    const int h = image.height();
    // The top row is always hashed: 1080 rows less 40 gives 1040, and a request to leave out 5000
    // still keeps 1. A negative request leaves out nothing.
    const int rows = h - std::max(0, std::min(h - 1, leaveOutBottomRows));
    std::uint64_t hash = kOffset;
    for (int y = 0; y < rows; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int i = 0; i < image.width() * 4; ++i)
            mix(hash, line[i]);
    }
    mix(hash, std::uint64_t(image.width()));
    hash ^= std::uint64_t(rows);
    return hash;
}

std::uint64_t hashImageSampled(const QImage& source)
{
    if (source.width() <= 0 || source.height() <= 0)
        return 0;
    const QImage image = straightRgba(source);
    // A 1920 x 1080 image gives steps of 120 and 67, so 16 columns by 17 rows are read. Changes
    // between the sampled pixels go unnoticed.
    const int stepX = std::max(1, image.width() / 16);
    const int stepY = std::max(1, image.height() / 16);
    std::uint64_t hash = kOffset;
    for (int y = 0; y < image.height(); y += stepY) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); x += stepX) {
            for (int c = 0; c < 4; ++c)
                mix(hash, line[4 * x + c]);
        }
    }
    mix(hash, std::uint64_t(image.width()));
    hash ^= std::uint64_t(image.height());
    return hash;
}

// Hashes just the pixels that stray from the reference, by position and then by the source's own
// bytes. The result is 0 both when nothing differs and when the sizes are empty or do not match.
std::uint64_t hashImageDifference(const QImage& source, const QImage& referenceSource, int threshold, int* differing)
{
    if (differing)
        *differing = 0;
    if (source.size() != referenceSource.size() || source.width() <= 0 || source.height() <= 0)
        return 0;
    const QImage image = straightRgba(source);
    const QImage reference = straightRgba(referenceSource);
    // 1020 is 4 * 255, the largest sum four channels can reach. The test below is strict: channel
    // differences of 2, 0, 5 and 0 sum to 7, which counts at a threshold of 6 but not at 7.
    const int limit = std::clamp(threshold, 0, 1020);
    std::uint64_t hash = kOffset;
    int count = 0;
    for (int j = 0; j < image.height(); ++j) {
        const uchar* a = image.constScanLine(j);
        const uchar* b = reference.constScanLine(j);
        for (int k = 0; k < image.width(); ++k) {
            int difference = 0;
            for (int c = 0; c < 4; ++c)
                difference += std::abs(int(a[4 * k + c]) - int(b[4 * k + c]));
            if (difference <= limit)
                continue;
            ++count;
            mix(hash, std::uint64_t(std::uint32_t(k)));
            mix(hash, std::uint64_t(std::uint32_t(j)));
            for (int c = 0; c < 4; ++c)
                mix(hash, a[4 * k + c]);
        }
    }
    if (differing)
        *differing = count;
    if (count == 0)
        return 0;
    return (hash ^ std::uint64_t(std::uint32_t(count))) * kPrime;
}

} // namespace vorlane::video_export
