/*
 * Turns a chart snapshot with its view settings into a TimelineSceneState, which is plain lists of
 * rectangles, lines, labels and sprites. buildSceneState computes the layout and scene frame
 * first, because the later steps convert seconds to x through that scene; it then appends
 * background, waveform, grid, header marks, notes and position markers. Notes pass through
 * emitNoteSprites in two rounds, slide tracks before bodies and heads. Chart items are placed in
 * content coordinates, from which scrollX is subtracted to get a viewport position. A positive
 * overscan limits grid, waveform and notes to roughly the viewport plus that margin. Sprite sizes
 * come from a per-thread skin cache.
 */
#include "timeline/TimelineSceneBuild.h"

#include <QDir>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace vorlane::timeline {

namespace {

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. lround has no defined result for
// NaN, so the brightness code replaces NaN before its products get here.
int nearest(double value)
{
    return int(std::lround(value));
}

// Keeps the fraction of a pixel, which grid and waveform use; note sprites go through the rounded
// variant instead.
double contentX(const TimelineSceneState& scene, double second)
{
    return secondToContentX(scene, second);
}

QSizeF labelSize(const QFontMetricsF& metrics, const QString& text)
{
    return QSizeF(std::max(1.0, std::ceil(metrics.horizontalAdvance(text) + 4.0)),
        std::max(1.0, std::ceil(metrics.height() + 2.0)));
}

struct GridRange {
    // Infinite bounds let a scene without overscan keep its whole grid. A NaN position fails both
    // comparisons and is dropped.
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    bool contains(double x) const { return x >= low && x <= high; }
};

// `reach` is the share of the lane area the line covers from its top: 1 for measures, 8/9 for
// beats, 7/9 for ticks. In an area 180 pixels high that is 180, 160 and 140. The different lengths
// also decide which line survives the merge in buildGrid.
void appendBeatLine(TimelineSceneState& scene, const GridRange& range, double second, const QColor& color,
    double width, double reach)
{
    const double x = contentX(scene, second);
    if (!range.contains(x))
        return;
    scene.gridLines.append(
        SceneLine { x, double(scene.headerHeight), x, scene.headerHeight + scene.laneAreaHeight * reach, color, width });
}

// Draws the beats strictly between `start` and `end`; the measure lines at both ends are the
// caller's. From 0 to 2 seconds with a beat of 0.5, lines appear at 0.5, 1.0 and 1.5.
void appendBeats(TimelineSceneState& scene, const GridRange& range, double start, double end, int numerator,
    int denominator, double beat, const QColor& color)
{
    // Denominators other than 4 and 8 get no beat lines, nor does a measure of a single beat. The
    // negated comparison also turns away NaN times.
    if (!(end > start + 1e-6) || (denominator != 4 && denominator != 8) || std::max(1, numerator) < 2)
        return;
    // Without a usable beat length the measure is split evenly: 3 beats over 1.5 seconds give a
    // step of 0.5.
    const double step = beat > 1e-6 ? beat : (end - start) / std::max(1, numerator);
    if (!(step > 1e-6))
        return;
    // Multiplying by i instead of adding up steps keeps rounding errors from growing, and the
    // margin of a microsecond keeps a last beat from landing on the next measure line.
    for (int i = 1; start + i * step < end - 1e-6; ++i)
        appendBeatLine(scene, range, start + i * step, color, 1.0, 8.0 / 9.0);
}

void buildGrid(const TimelineSceneInput& input, TimelineSceneState& scene, const TimelinePalette& palette)
{
    GridRange range;
    const int width = scene.viewportSize.width();
    // These bounds are content coordinates. With timelineLeft 60, scrollX 500, overscan 100 and a
    // width of 800 they are 458 and 1402.
    if (input.overscan > 0) {
        range.low = scene.timelineLeft + scene.scrollX - input.overscan - 2.0;
        range.high = width + scene.scrollX + input.overscan + 2.0;
    }
    const QColor reference = palette[PaletteBase];
    const QColor major = adjustGridColor(palette[PaletteGridMajor], reference, input.measureLineBrightness);
    const QColor minor = adjustGridColor(palette[PaletteGridMinor], reference, input.measureLineBrightness);
    const QColor sub = adjustGridColor(palette[PaletteGridSubdivision], reference, input.measureLineBrightness);
    const TimelineRenderState& state = input.renderState;

    for (qsizetype i = 0; i < state.lines.size(); ++i) {
        const double lineStart = state.lines.at(i).startSecond;
        forEachDrawnTick(state, i, [&](const TimelineRenderTick& tick) {
            const int u = std::max(1, tick.divisor);
            // Fine divisors are thinned to at most 32 parts. The loop finds the largest divisor of
            // u up to 32 and stops at 1 at the latest. For 48 that is 24, so ticks with an even
            // index remain; for the prime 37 it is 1, so only multiples of 37 remain.
            if (u > 32) {
                int a = 32;
                while (u % a != 0)
                    --a;
                if (tick.tickIndex % (u / a) != 0)
                    return;
            }
            appendBeatLine(scene, range, lineStart + tick.second, minor, 1.0, 7.0 / 9.0);
        });
    }

    const qsizetype measures = state.measureSeconds.size();
    for (qsizetype k = 0; k < measures; ++k) {
        const double s = state.measureSeconds.at(k);
        appendBeatLine(scene, range, s, major, 1.5, 1.0);
        double e = 0.0;
        // A measure ends where the next one starts. The last has no successor and borrows the tail
        // length; without one its line stands, but no beats follow.
        if (k + 1 < measures)
            e = state.measureSeconds.at(k + 1);
        else if (state.tailMeasureSeconds > 1e-6)
            e = s + state.tailMeasureSeconds;
        else
            continue;
        // The signature lists may be shorter than the list of measures. Missing entries read as
        // 4/4 with a beat of 0, which appendBeats replaces by an even split.
        const int n = k < state.measureNumerators.size() ? state.measureNumerators.at(k) : 4;
        const int d = k < state.measureDenominators.size() ? state.measureDenominators.at(k) : 4;
        const double b = k < state.measureBeatSeconds.size() ? state.measureBeatSeconds.at(k) : 0.0;
        appendBeats(scene, range, s, e, n, d, b, sub);
    }

    const double tail = state.tailMeasureSeconds;
    if (tail > 1e-6) {
        double v = state.tailMeasureStartSecond;
        // The repeated tail measures must begin after the last listed one, or that line would be
        // produced twice. With a tail start of 8, a last measure at 10 and a length of 2, v moves
        // by 2 lengths to 12. The lower bound of 1 covers a v that lies a rounding error above the
        // last measure.
        if (measures > 0 && v <= state.measureSeconds.last() + 1e-6)
            v += std::max(1.0, std::floor((state.measureSeconds.last() - v) / tail) + 1.0) * tail;
        // Jumps by whole measures to just past one second before the displayed start, which keeps
        // the lines on the same rhythm as if each had been stepped through.
        if (v <= scene.displayStart - 1.0 + 1e-6)
            v += std::max(1.0, std::floor((scene.displayStart - 1.0 - v) / tail) + 1.0) * tail;
        double last = scene.displayEnd + 1.0 + 1e-6;
        if (input.overscan > 0 && scene.pps > 1e-6) {
            // Only the measures of the covered band: the tail of a chart whose
            // slide lasts hours holds thousands of them.
            const auto second = [&](double x) {
                // The inverse of x = timelineLeft + leadingPad + (second - displayStart) * pps;
                // the check on pps above keeps the division away from zero.
                return (x - scene.timelineLeft - scene.leadingPad) / scene.pps + scene.displayStart;
            };
            // Starts one measure early, because a measure whose own line lies left of the band can
            // still have beats inside it. With v 12, a length of 2 and `from` 101, v advances 44
            // measures to 100, never beyond `from`.
            const double from = second(range.low) - tail;
            if (v < from)
                v += std::floor((from - v) / tail) * tail;
            last = std::min(last, second(range.high) + tail);
        }
        const int n = std::max(1, state.tailNumerator);
        const int d = std::max(1, state.tailDenominator);
        for (; v <= last; v += tail) {
            appendBeatLine(scene, range, v, major, 1.5, 1.0);
            appendBeats(scene, range, v, v + tail, n, d, tail / n, sub);
        }
    }

    QList<SceneLine>& lines = scene.gridLines;
    // Sorting by x brings coinciding lines next to each other, which the merge below depends on,
    // since it compares a line only with the last one kept.
    std::stable_sort(lines.begin(), lines.end(), [](const SceneLine& a, const SceneLine& b) { return a.x1 < b.x1; });
    QList<SceneLine> merged;
    merged.reserve(lines.size());
    // One microsecond expressed in pixels: at 100 pixels per second it is 0.0001, so lines that
    // merely look close are not merged.
    const double tolerance = scene.pps * 1e-6;
    for (const SceneLine& line : std::as_const(lines)) {
        if (!merged.isEmpty() && std::abs(line.x1 - merged.last().x1) <= tolerance) {
            SceneLine& last = merged.last();
            // Among coinciding lines the longer wins, then the wider, then the more opaque; on a
            // full tie the earlier stays. A measure line thus replaces a tick at the same second.
            const bool wins = line.y2 != last.y2 ? line.y2 > last.y2
                : line.width != last.width       ? line.width > last.width
                                                 : line.color.alpha() > last.color.alpha();
            if (wins)
                last = line;
            continue;
        }
        merged.append(line);
    }
    // Leaves runs of one colour, ascending in x within each run. The list as a whole is no longer
    // ordered by x, so this must follow the merge.
    std::stable_sort(merged.begin(), merged.end(), [](const SceneLine& a, const SceneLine& b) {
        const quint32 ca = a.color.rgba();
        const quint32 cb = b.color.rgba();
        return ca != cb ? ca < cb : a.x1 < b.x1;
    });
    lines = std::move(merged);
}

struct LineNumberMark {
    int lineNumber = 1;
    double second = 0.0;
    int x = 0;
};

// `order` is the position in the collected list. It breaks ties between equal times, which
// std::sort would otherwise leave in any order.
struct TimedNoteRef {
    NoteRef ref;
    double second = 0.0;
    int order = 0;
};

// The index of the first element for which `below` is false (lists sorted accordingly).
template <typename Below> int bisect(int count, Below below)
{
    // Needs `below` to be true for a leading stretch and false from there on. The result is
    // `count` when it holds throughout, and 0 for an empty list.
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (below(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The sprite size of a name fitted at a scale; "tap" stands in for a missing name.
QSize spriteSize(const NotePixmapMetricsTable& table, const QString& name, double scale)
{
    auto it = table.constFind(name);
    if (it == table.cend())
        it = table.constFind(u"tap"_s);
    // A table without even "tap" yields the size of a default hint; callers test the result with
    // isValid() before they place a sprite.
    const NoteSkinSizeHint hint = it == table.cend() ? NoteSkinSizeHint {} : *it;
    return hint.scaledSize(scale);
}

// The arrows [first, last] of a track of `n + 1` arrows from `startX` over `dx`
// that can show while the scene is kept: those within the viewport and its
// overscan on either side, by a sprite's reach. A scene without overscan keeps
// them all, and so does a track that does not advance.
std::pair<qint64, qint64> coveredArrows(
    const TimelineSceneInput& input, const TimelineSceneState& scene, int startX, double dx, qint64 n, QSize size)
{
    // The test on dx also protects the division by perArrow below. `n` must be at least 1, which
    // the caller ensures.
    if (input.overscan <= 0 || !(dx > 0.0))
        return { 0, n };
    // Width plus height exceeds how far a sprite can extend from its centre at any rotation, so an
    // arrow that still shows at the edge is not cut.
    const double reach = size.width() + size.height() + 2.0;
    const double low = scene.scrollX + scene.timelineLeft - input.overscan - reach;
    const double high = scene.scrollX + scene.viewportSize.width() + input.overscan + reach;
    const double perArrow = dx / double(n);
    // One spare arrow is added on each side. With startX 100, dx 1000 and n 50 the arrows stand 20
    // apart; bounds of 300 and 700 give arrows 9 to 31.
    const double first = std::floor((low - startX) / perArrow) - 1.0;
    const double last = std::ceil((high - startX) / perArrow) + 1.0;
    // Clamping happens in double, before the cast, as an out-of-range conversion would be
    // undefined. The last index may become -1, so that a track lying wholly to the right of the
    // band gives an empty loop.
    return { qint64(std::clamp(first, 0.0, double(n))), qint64(std::clamp(last, -1.0, double(n))) };
}

quint64 noteKey(int line, int column)
{
    return (quint64(std::max(line, 0)) << 32) | quint64(std::max(column, 0));
}

} // namespace

QColor adjustGridColor(const QColor& color, const QColor& reference, double brightness)
{
    // std::clamp passes NaN through, so it is caught first and treated as the lowest brightness.
    // At exactly 1.0 neither branch runs and the colour returns as it came.
    const double b = std::isnan(brightness) ? 0.2 : std::clamp(brightness, 0.2, 2.0);
    QColor out = color;
    if (b < 1.0) {
        out.setAlpha(std::clamp(nearest(color.alpha() * b), 0, 255));
    } else if (b > 1.0) {
        // Brighter means more contrast to the background: towards white on a dark reference,
        // towards black on a light one. At 2.0 on a dark one, a channel of 100 moves 60% of the
        // way to 255, giving 193, and the alpha reaches 255.
        const double target = reference.lightnessF() < 0.5 ? 255.0 : 0.0;
        const double k = (b - 1.0) * 0.6;
        const auto move = [&](int v) { return std::clamp(nearest(v + (target - v) * k), 0, 255); };
        out = QColor(move(color.red()), move(color.green()), move(color.blue()),
            std::clamp(nearest(color.alpha() + (255 - color.alpha()) * (b - 1.0)), 0, 255));
    }
    return out;
}

QFont laneLabelFont(const QFont& base, double scale)
{
    QFont font = base;
    // Together with the lower bound of 0.5 in the next step, this keeps the label between 5.5 and
    // 11 points.
    const double s = std::clamp(std::isnan(scale) ? 0.25 : scale, 0.25, 1.0);
    font.setPointSizeF(11.0 * std::max(0.5, s));
    return font;
}

QFont headerFont(const QFont& base)
{
    QFont font = base;
    // A pixel size replaces the point size of the base font, so header text does not follow the
    // scene scale.
    font.setPixelSize(11);
    return font;
}

QList<NoteRef> collectVisibleNoteRefs(const TimelineSceneInput& input, int first, int end)
{
    const QList<TimelineRenderLine>& lines = input.renderState.lines;
    const int count = int(lines.size());
    // Out-of-range or reversed bounds are pulled into place and end in an empty range, so the at()
    // calls below stay within the list.
    first = std::clamp(first, 0, count);
    end = std::clamp(end, first, count);
    qsizetype total = 0;
    for (int i = first; i < end; ++i)
        total += lines.at(i).notes.size();
    // Despite the name, no visibility is tested here: every note of the given lines is returned,
    // by line and then by note. emitNoteSprites rejects single notes later.
    QList<NoteRef> refs;
    refs.reserve(total);
    for (int i = first; i < end; ++i)
        for (int n = 0; n < lines.at(i).notes.size(); ++n)
            refs.append(NoteRef { i, n });
    return refs;
}

QString tapSpriteName(bool isBreak, bool each, bool ex)
{
    // Break takes precedence over each, and the ex suffix joins either: a break note that is also
    // each and ex becomes "tap_break_ex".
    QString name = isBreak ? u"tap_break"_s : each ? u"tap_each"_s : u"tap"_s;
    return ex ? name + u"_ex"_s : name;
}

QString holdSpriteName(bool isBreak, bool each, bool ex)
{
    QString name = isBreak ? u"hold_break"_s : each ? u"hold_each"_s : u"hold"_s;
    return ex ? name + u"_ex"_s : name;
}

QString starSpriteName(bool isBreak, bool each, bool ex, bool isDouble)
{
    // The plain star has names of its own, "slide" and "star_double", outside the scheme below.
    // With ex alone the scheme gives "star_ex"; with break, ex and double it gives
    // "star_break_ex_double".
    if (!isBreak && !each && !ex)
        return isDouble ? u"star_double"_s : u"slide"_s;
    QString name = isBreak ? u"star_break"_s : each ? u"star_each"_s : u"star"_s;
    if (ex)
        name += u"_ex"_s;
    return isDouble ? name + u"_double"_s : name;
}

const NotePixmapMetricsTable& builtInNotePixmapMetrics()
{
    // Probed at the first call and kept until the program ends. C++ makes this initialisation
    // thread-safe, and the reference returned stays valid.
    static const NotePixmapMetricsTable table = probeNoteSkinSizes(QString());
    return table;
}

const NotePixmapMetricsTable& notePixmapMetricsForSkin(const TimelineSceneInput& input)
{
    const QString trimmed = input.skinDirectory.trimmed();
    if (trimmed.isEmpty())
        return builtInNotePixmapMetrics();
    struct Cache {
        QString directory;
        std::unique_ptr<NotePixmapMetricsTable> table;
    };
    // One entry per thread, so no lock is needed. The reference returned points into it and lasts
    // until the same thread asks for another directory, so it should not be stored.
    thread_local Cache cache;
    // Cleaning lets spellings such as "skins/a" and "skins/a/" share the entry instead of probing
    // again.
    const QString directory = QDir::cleanPath(trimmed);
    if (!cache.table || directory != cache.directory) {
        cache.directory = directory;
        cache.table = std::make_unique<NotePixmapMetricsTable>(probeNoteSkinSizes(directory));
    }
    // An empty table stays cached as well, so a directory without usable sprites is not probed
    // anew for each note while the built-in sizes are used.
    return cache.table->isEmpty() ? builtInNotePixmapMetrics() : *cache.table;
}

void emitNoteSprites(const TimelineSceneInput& input, TimelineSceneState& scene, const TimelinePalette& palette,
    const NoteRef& ref, bool tracksOnly)
{
    const TimelineRenderLine& line = input.renderState.lines.at(ref.line);
    const TimelineRenderNote& note = line.notes.at(ref.note);
    // Notes on a lane the scene does not have are dropped before any lane position is computed
    // from the button.
    if (note.startButton < 1 || note.startButton > scene.laneCount)
        return;
    const double start = line.startSecond + note.second;
    const double end = note.endSecond >= 0.0 ? line.startSecond + note.endSecond : -1.0;
    const double slideStart = note.moveStartSecond >= 0.0 ? line.startSecond + note.moveStartSecond : -1.0;
    const quint64 key = noteKey(line.lineNumber, note.column);
    const int kind = note.kind;
    // A hold of zero length still counts as a bar, while a touch hold needs a real duration. An
    // end of -1, for "none", fails both tests at non-negative start times.
    const bool holdBar = kind == 2 && end >= start;
    const bool touchHoldBar = kind == 6 && end > start;
    const bool slide = kind == 3 || kind == 4;
    // A track needs start < slideStart < end, strictly; a slide without a delay or without a
    // length has no arrows.
    const bool track = slide && slideStart > start && end > slideStart;

    const int startX = secondToContentXRounded(scene, start);
    int trackStartX = startX;
    int trackEndX = startX;
    if (track) {
        trackStartX = secondToContentXRounded(scene, slideStart);
        trackEndX = secondToContentXRounded(scene, end);
    }
    // minX and maxX gather the horizontal extent of what belongs to the note, so that a long note
    // is kept while its start lies outside the content.
    int minX = startX;
    int maxX = startX;
    if (holdBar || touchHoldBar) {
        const int endX = secondToContentXRounded(scene, end);
        minX = std::min(startX, endX);
        maxX = std::max(startX, endX);
    }
    if (input.showSlideTracks && track) {
        minX = std::min({ minX, trackStartX, trackEndX });
        maxX = std::max({ maxX, trackStartX, trackEndX });
    }
    const QList<ValidationMarkerPoint> markers = input.validationMarkers.points(key);
    const bool hasMarkers = !markers.isEmpty();
    if (hasMarkers)
        for (const ValidationMarkerPoint& point : markers)
            if (point.timed) {
                const int x = secondToContentXRounded(scene, point.second);
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }

    const double s = std::clamp(scene.scale, 0.25, 1.0);
    // The margin shrinks with the scale: 14 pixels at 1.0 and 4 at 0.25. The test is against the
    // whole content, not the viewport; buildSceneState narrows the lines to the viewport
    // beforehand.
    const int margin = std::max(1, nearest(14.0 * s));
    if (maxX < scene.timelineLeft - margin || minX > scene.contentWidth + margin)
        return;

    double spriteScale = scene.scale;
    // At the smallest zoom, sprites are held to half size at most, since notes stand closest
    // together there.
    if (input.zoomScale <= 0.25)
        spriteScale = std::min(scene.scale, 0.5);

    const NotePixmapMetricsTable& metrics = notePixmapMetricsForSkin(input);
    // Lanes count from 1. With a header of 24 and lanes of 30, lane 3 begins at 84 and has its
    // centre at 99.
    const auto laneTop = [&](int lane) { return scene.headerHeight + (lane - 1) * scene.laneHeight; };
    const auto laneCentre = [&](int lane) { return laneTop(lane) + scene.laneHeight / 2.0; };

    // This round ends before heads and markers are reached, so calling the function twice per note
    // does not add those twice.
    if (tracksOnly) {
        if (!input.showSlideTracks || !track)
            return;
        const QString name = note.has(MineSlideBody) ? u"slide_track_mine"_s
            : note.has(BreakSlideBody)              ? u"slide_track_break"_s
            : note.has(MultiSlideGroup)             ? u"slide_track_each"_s
                                                    : u"slide_track"_s;
        // Arrows shrink with the zoom but never grow beyond the scene scale: scale 1.0 at zoom
        // 0.75 gives 0.75, while scale 0.4 stays at 0.4 despite the floor of 0.5.
        double z = 0.5;
        if (input.zoomScale > 0.25)
            z = std::clamp(scene.scale * std::clamp(input.zoomScale, 0.25, 1.0), 0.5, 1.0);
        const double trackScale = std::min(scene.scale, z);
        const QSize size = spriteSize(metrics, name, trackScale);
        if (!size.isValid())
            return;
        const double y0 = int(laneCentre(std::clamp(int(note.startButton), 1, 8)));
        const double y1 = int(laneCentre(std::clamp(int(note.endButton), 1, 8)));
        const double dx = trackEndX - trackStartX;
        const double dy = y1 - y0;
        const double length = std::sqrt(dx * dx + dy * dy);
        // In degrees. As y grows downwards, a track running right towards a higher lane has a
        // positive angle.
        const double rotation
            = (std::abs(dx) <= 1e-12 && std::abs(dy) <= 1e-12) ? 0.0 : std::atan2(dy, dx) * 180.0 / M_PI;
        const double spacing = std::max(1.0 + 0.72 * size.width(), trackScale <= 0.5 ? 1.0 : 4.0);
        // The gap count is cut to a whole number and the arrows are then spread evenly over the
        // full length. A sprite 20 wide gives a spacing of 15.4; a length of 200 holds 12 gaps,
        // hence 13 arrows with one on each end.
        const qint64 n = std::max<qint64>(1, qint64(length / spacing));
        const auto [firstArrow, lastArrow] = coveredArrows(input, scene, trackStartX, dx, n, size);
        for (qint64 i = firstArrow; i <= lastArrow; ++i) {
            const double f = double(i) / double(n);
            scene.tracks.append(SceneSprite {
                QPointF(trackStartX + dx * f, y0 + dy * f), name, trackScale, rotation, trackEndX >= trackStartX });
        }
        return;
    }

    QString head;
    switch (kind) {
    case 1:
        head = note.has(StarTap) ? starSpriteName(note.has(Break), note.has(Each), note.has(Ex), note.has(DoubleStarTap))
                                 : tapSpriteName(note.has(Break), note.has(Each), note.has(Ex));
        break;
    case 2:
        head = holdSpriteName(note.has(Break), note.has(Each), note.has(Ex));
        break;
    case 3:
    case 4:
        // A slide's head reads BreakHead, ExHead and EachSlide instead of Break, Ex and Each, so
        // the head can look different from the body, whose track name was chosen from body flags.
        head = note.has(AtHead) ? tapSpriteName(note.has(BreakHead), note.has(EachSlide), note.has(ExHead))
                                : starSpriteName(note.has(BreakHead), note.has(EachSlide), note.has(ExHead),
                                    note.has(SharedSlideStart));
        break;
    case 5:
        head = note.has(Break) ? u"touch_break"_s : note.has(Each) ? u"touch_each"_s : u"touch"_s;
        break;
    case 6:
        head = note.has(Break) ? u"touch_hold_border_only_break"_s
            : note.has(Each)   ? u"touch_hold_border_only_each"_s
                               : u"touch_hold_border_only"_s;
        break;
    default:
        head = u"tap"_s;
        break;
    }
    // Runs after the switch and replaces its result, so a mine shows neither break, each nor ex;
    // only the shape is kept.
    if (note.has(Mine)) {
        switch (kind) {
        case 1:
            head = note.has(StarTap) ? u"star_mine"_s : u"tap_mine"_s;
            break;
        case 2:
            head = u"hold_mine"_s;
            break;
        case 3:
        case 4:
            head = u"star_mine"_s;
            break;
        case 5:
            head = u"touch_mine"_s;
            break;
        case 6:
            head = u"touch_hold_mine"_s;
            break;
        default:
            break;
        }
    }

    const int lane = note.startButton;
    if (holdBar)
        scene.holds.append(SceneHoldBar { minX, maxX, laneTop(lane), scene.laneHeight, head, spriteScale, palette[31],
            std::max(3.0, spriteScale * 840.0 / 61.0) });
    if (touchHoldBar)
        scene.touch.append(SceneLine { double(startX), laneCentre(lane), double(secondToContentXRounded(scene, end)),
            laneCentre(lane), note.has(Each) ? QColor(255, 214, 64, 120) : QColor(44, 214, 255, 120), 4.0 });
    if ((kind == 5 || kind == 6) && note.has(Firework)) {
        // A touch bursts at its start, a touch hold at its end. Taking the maximum falls back to
        // the start when the end is -1.
        const double t = kind == 5 ? start : std::max(start, end);
        const int x = secondToContentXRounded(scene, t);
        const int width = std::max(1, secondToContentXRounded(scene, t + 1.5) - x);
        const double h = std::max(1.0, scene.laneHeight - 4.0 * s);
        const double y0 = laneTop(lane) + 2.0 * s;
        for (int k = 0; k < 5; ++k) {
            const double top = y0 + k * h / 5.0;
            // The last of the five bands takes its bottom from the full height instead of adding a
            // fifth, so rounding leaves no sliver below it.
            const double bottom = k == 4 ? y0 + h : top + h / 5.0;
            scene.noteRects.append(SceneRect { QRectF(x, top, width, bottom - top), palette[32 + k] });
        }
    }
    // A hold carries its sprite name in the bar. One without a valid end made no bar, so it falls
    // through and gets an ordinary head sprite.
    if (holdBar || (slide && !note.has(StarHead)))
        ; // no head sprite of its own
    else {
        if (!spriteSize(metrics, head, spriteScale).isValid())
            return;
        scene.notes.append(SceneSprite { QPointF(startX, laneCentre(lane)), head, spriteScale, 0.0, false });
    }
    if (!hasMarkers)
        return;
    for (const ValidationMarkerPoint& point : markers) {
        // A marker without a time sits at the note's head. A timed one takes its own second, and
        // on a slide its height follows the path: between 1.0 and 3.0 seconds, a point at 2.0 lies
        // halfway between the two lanes.
        double x = startX;
        double y = laneCentre(lane);
        if (point.timed) {
            x = secondToContentX(scene, point.second);
            y = laneCentre(std::clamp(lane, 1, 8));
            if (slide) {
                const double from = slideStart >= 0.0 ? slideStart : start;
                const double to = end >= 0.0 ? end : from;
                if (from > start && to > from) {
                    const double yEnd = laneCentre(std::clamp(int(note.endButton), 1, 8));
                    const double f = std::clamp((point.second - from) / (to - from), 0.0, 1.0);
                    y = y + (yEnd - y) * f;
                }
            }
        }
        scene.muri.append(SceneShape { QRectF(x + 4.0 * s, y - 8.0 * s, 7.0 * s, 7.0 * s), 0, palette[18], QColor(), 0.0,
            0.0, key });
    }
}

TimelineSceneState buildSceneState(const TimelineSceneInput& input)
{
    return buildSceneState(input, timelinePalette());
}

TimelineSceneState buildSceneState(const TimelineSceneInput& input, const TimelinePalette& palette)
{
    const TimelineLayout layout = computeLayout(input);
    TimelineSceneState scene = sceneFrame(input, layout);
    const int W = scene.viewportSize.width();
    const int H = scene.viewportSize.height();
    const int labelLeft = std::max(scene.headerLeft, scene.timelineLeft);
    const int labelRight = std::min(W, std::max(scene.headerRight, labelLeft));
    const int markerLeft = std::max(scene.headerMarkerLeft, scene.timelineLeft);
    const int markerRight = std::min(W, std::max(scene.headerMarkerRight, markerLeft));
    // A negative overscan counts as none. The header tests below widen their bands by this on both
    // sides.
    const int O = std::max(0, input.overscan);

    // Frame.
    const QFont laneFont = laneLabelFont(input.baseFont, scene.scale);
    const QFontMetricsF laneMetrics(laneFont);
    const QRectF probe = laneMetrics.tightBoundingRect(u"12345678"_s);
    // Uses the inked height of the digits, not the full font height, so numbers remain until a
    // lane has less than 2 pixels to spare.
    const bool laneLabels = scene.laneHeight >= probe.height() + 2.0;
    scene.backgrounds.append(SceneRect { QRectF(0, 0, W, scene.headerHeight), palette[PaletteHeader] });
    scene.backgrounds.append(
        SceneRect { QRectF(0, scene.headerHeight, scene.timelineLeft, H - scene.headerHeight), palette[PaletteSidebar] });
    scene.backgrounds.append(SceneRect {
        QRectF(scene.timelineLeft, scene.headerHeight, W - scene.timelineLeft, H - scene.headerHeight),
        palette[PaletteBase] });
    scene.frameLines.append(SceneLine {
        0, scene.headerHeight - 1.0, double(W), scene.headerHeight - 1.0, palette[PaletteBorder], 1.0 });
    scene.frameLines.append(SceneLine { double(scene.timelineLeft), scene.headerHeight - 1.0, double(scene.timelineLeft),
        scene.headerHeight + scene.laneAreaHeight, palette[PaletteAxis], 1.0 });
    for (int j = 0; j < scene.laneCount; ++j) {
        const double top = scene.headerHeight + j * scene.laneHeight;
        scene.laneBands.append(SceneRect { QRectF(scene.timelineLeft, top, W - scene.timelineLeft, scene.laneHeight),
            palette[j % 2 == 0 ? PaletteLaneEven : PaletteLaneOdd] });
        if (laneLabels && j <= 7) {
            const QString text = QString::number(j + 1);
            const double a = laneMetrics.horizontalAdvance(text);
            // Centres the ink: subtracting the top of the tight box gives the baseline,
            // subtracting the ascent gives the top of the text. The extra 2 and 1 are half of the
            // padding labelSize adds.
            const QPointF position(nearest((scene.timelineLeft - a) / 2.0 - 2.0),
                nearest(top + (scene.laneHeight - probe.height()) / 2.0 - probe.top() - laneMetrics.ascent() - 1.0));
            scene.laneLabels.append(
                SceneLabel { text, position, laneFont, palette[PaletteLabel], labelSize(laneMetrics, text) });
        }
    }

    // Waveform.
    if (input.waveform && input.waveform->durationSeconds > 0.0) {
        // The lower bounds keep a narrow or collapsed view from asking for a level with zero
        // pixels or zero seconds.
        const waveform::WaveformLevel* level = input.waveform->levelFor(
            std::max(1, W - scene.timelineLeft), std::max(0.001, scene.visibleEnd - scene.visibleStart));
        if (level != nullptr && !level->columns.isEmpty()) {
            double from = scene.displayStart;
            double to = scene.displayEnd;
            if (input.overscan > 0 && scene.pps > 1e-6) {
                from = std::max(0.0, scene.visibleStart - input.overscan / scene.pps);
                to = scene.visibleEnd + input.overscan / scene.pps;
            }
            // Columns start at second 0, so the stretch before the chart's start is cut off.
            from = std::max(from, 0.0);
            to = std::max(to, 0.0);
            const auto [first, last] = level->columnRange(from, to);
            const double centre = scene.headerHeight + scene.laneAreaHeight / 2.0;
            // Keeps 8 pixels clear above and below, but never works with less than 8 before
            // scaling. An area of 180 gives 82 * 7/9, about 64 pixels to each side.
            const double amplitude = std::max(scene.laneAreaHeight / 2.0 - 8.0, 8.0) * 7.0 / 9.0;
            QColor colour = palette[PaletteWaveStroke];
            const double b
                = std::isnan(input.waveformBrightness) ? 0.2 : std::clamp(input.waveformBrightness, 0.2, 2.0);
            // The same alpha rule as adjustGridColor: scaled down below 1.0, moved towards 255
            // above. The hue stays as it is.
            const double alpha = b < 1.0 ? colour.alpha() * b : colour.alpha() + (255 - colour.alpha()) * (b - 1.0);
            colour.setAlpha(std::clamp(nearest(alpha), 0, 255));
            const double span = level->secondsPerColumn;
            for (int k = std::max(first, 0); k < std::min<qsizetype>(last, level->columns.size()); ++k) {
                const waveform::WaveformColumn& column = level->columns.at(k);
                // Columns without any swing are skipped, so silence leaves a gap instead of a line
                // of one pixel.
                if (std::abs(column.max - column.min) <= 1e-5)
                    continue;
                const double x0 = contentX(scene, k * span);
                double x1 = contentX(scene, k * span + span);
                if (!(x1 > x0))
                    x1 = x0 + 1.0;
                const double yTop = centre - std::clamp(double(column.max), -1.0, 1.0) * amplitude;
                const double yBottom = centre - std::clamp(double(column.min), -1.0, 1.0) * amplitude;
                scene.waveColumns.append(SceneRect { QRectF(x0, std::min(yTop, yBottom), std::max(x1 - x0, 1.0),
                                                         std::max(std::abs(yBottom - yTop), 1.0)),
                    colour });
            }
        }
    }

    buildGrid(input, scene, palette);

    // Header marks.
    const TimelineRenderState& state = input.renderState;
    QList<LineNumberMark> marks;
    marks.reserve(state.lines.size());
    for (const TimelineRenderLine& line : state.lines) {
        const LineNumberMark mark { std::max(1, line.lineNumber), line.startSecond,
            secondToContentXRounded(scene, line.startSecond) };
        if (!marks.isEmpty() && (marks.last().x == mark.x || std::abs(marks.last().second - mark.second) <= 1e-6))
            marks.last() = mark;
        else
            marks.append(mark);
    }
    const QFont hFont = headerFont(input.baseFont);
    const QFontMetricsF hMetrics(hFont);
    const double fh = hMetrics.height();
    double digit = 0.0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, hMetrics.horizontalAdvance(QChar(QLatin1Char(c))));
    const double f = 0.5 * std::max(0.5, std::clamp(scene.scale, 0.25, 1.0)) + 0.5;
    const double t0 = (fh + scene.headerHeight) / 2.0;
    // The triangle gets the space between text and header edge, but no more than a share of the
    // widest digit. With a header of 24, a font height of 14 and f at 1, the text ends at 19 and 4
    // pixels are left.
    const double th = std::min(std::max(0.0, scene.headerHeight - f - t0), digit * 0.85 * 0.7);
    const double hw = 0.75 * th;
    const double apexY = scene.headerHeight - f;
    const double topY = scene.headerHeight - f - th;
    const double labelY = t0 - fh - 1.0;
    bool labelled = false;
    int lastLabelX = 0;
    double lastLabelRight = 0.0;
    bool triangled = false;
    int lastTriangleX = 0;
    for (const LineNumberMark& mark : std::as_const(marks)) {
        const double viewX = mark.x - scene.scrollX;
        const QString text = QString::number(mark.lineNumber);
        const double a = hMetrics.horizontalAdvance(text);
        const double half = a / 2.0 + 2.0;
        const bool inLabels = !(labelRight + O < labelLeft - O) && !(viewX - half < labelLeft - O)
            && !(viewX + half > labelRight + O);
        // Marks run from left to right, so comparing with the last label drawn is enough: at least
        // 22 pixels between positions and 2 between the texts.
        if (inLabels && !(labelled && (mark.x - lastLabelX < 22 || mark.x - half < lastLabelRight + 2.0))) {
            scene.headerLabels.append(SceneLabel { text, QPointF(mark.x - a / 2.0 - 2.0, labelY), hFont,
                palette[PaletteTextSecondary], labelSize(hMetrics, text) });
            labelled = true;
            lastLabelX = mark.x;
            lastLabelRight = mark.x + half;
        }
        // Triangles are thinned apart from the labels, so a line whose number found no room can
        // still have its tick. Below 2 pixels of height none are drawn.
        if (th >= 2.0 && !(markerRight + O < markerLeft - O) && !(viewX - hw < markerLeft - O)
            && !(viewX + hw > markerRight + O) && !(triangled && mark.x - lastTriangleX < 22)) {
            scene.headerTriangles.append(SceneTriangle { QPointF(mark.x - hw, topY), QPointF(mark.x + hw, topY),
                QPointF(mark.x, apexY), palette[PaletteTextSecondary] });
            triangled = true;
            lastTriangleX = mark.x;
        }
    }

    // Notes of the covered lines.
    const int lineCount = int(state.lines.size());
    int first = 0;
    int end = lineCount;
    if (input.overscan > 0 && scene.pps > 1e-6) {
        // Slide ends count when tracks are shown, and also when there are markers, since a marker
        // can sit anywhere along a slide. Otherwise the shorter reach drops more lines.
        const QList<double>& reach = (input.showSlideTracks || !input.validationMarkers.isEmpty())
            ? state.lineReachSeconds
            : state.lineHoldReachSeconds;
        // A reach list that does not match the lines cannot be searched, so the range then stays
        // at all lines.
        if (reach.size() == lineCount) {
            const double sec = input.overscan / scene.pps;
            // The two spare seconds exceed the 1.5 seconds a firework extends past its time.
            const double lo = scene.visibleStart - sec - 2.0;
            const double hi = std::max(scene.visibleEnd + sec + 2.0, lo);
            // Both searches need ordered data: lines must ascend by start, and the reach is a
            // running maximum, so it never falls. With reaches 2, 9, 9 and lo 5 the first line is
            // skipped and the other two are kept.
            end = bisect(lineCount, [&](int i) { return state.lines.at(i).startSecond <= hi; });
            first = end == 0 ? 0 : bisect(end, [&](int i) { return reach.at(i) < lo; });
        }
    }
    const QList<NoteRef> visible = collectVisibleNoteRefs(input, first, end);
    QList<TimedNoteRef> timed;
    timed.reserve(visible.size());
    for (int i = 0; i < visible.size(); ++i) {
        const TimelineRenderLine& line = state.lines.at(visible.at(i).line);
        const TimelineRenderNote& note = line.notes.at(visible.at(i).note);
        if (note.kind >= 1 && note.kind <= 4)
            timed.append(TimedNoteRef { visible.at(i), line.startSecond + note.second, i });
    }
    // Times compare as whole nanoseconds: a tolerance inside the comparison
    // would not be the strict ordering the sort needs.
    const auto timeKey = [](double second) { return std::round(second * 1e9); };
    // Latest first, so earlier notes are appended later in the sprite lists. At equal times the
    // note collected first comes last. Times of 1.0 and 1.0000000001 have the same key and count
    // as equal.
    std::sort(timed.begin(), timed.end(), [&](const TimedNoteRef& p, const TimedNoteRef& q) {
        const double x = timeKey(p.second);
        const double y = timeKey(q.second);
        if (x == y)
            return p.order > q.order;
        return x > y;
    });
    // Goes backwards through the collected notes, so that tracks too end with the earliest one.
    // Notes other than slides return from this round without adding anything.
    for (qsizetype i = visible.size() - 1; i >= 0; --i)
        emitNoteSprites(input, scene, palette, visible.at(i), true);
    for (const TimedNoteRef& entry : std::as_const(timed))
        emitNoteSprites(input, scene, palette, entry.ref, false);
    // Touch notes were left out of the timed list. They follow in collected order, with all
    // touches before all touch holds.
    for (int kind : { 5, 6 })
        for (const NoteRef& ref : visible)
            if (state.lines.at(ref.line).notes.at(ref.note).kind == kind)
                emitNoteSprites(input, scene, palette, ref, false);

    // Markers.
    const double half = 6.0 * f;
    const double markApexY = scene.headerHeight - f;
    // At f 1 the mark is 12 pixels wide and 8 high; in a very low header its top stops at 0.
    const double markTopY = std::max(0.0, scene.headerHeight - 9.0 * f);
    // Takes a viewport position and allows no overscan, so the cursor triangle shows only when it
    // fits wholly into the marker band.
    const auto fits = [&](double viewX) {
        return markerRight >= markerLeft && viewX - half >= markerLeft && viewX + half <= markerRight;
    };
    const auto triangle = [&](SceneMarkerTriangle& mark, double x, const QColor& colour) {
        mark = SceneMarkerTriangle { true, QPointF(x, markApexY), QPointF(x - half, markTopY),
            QPointF(x + half, markTopY), colour };
    };
    const auto line = [&](SceneMarkerLine& mark, double x, const QColor& colour) {
        mark = SceneMarkerLine { true, x, double(scene.headerHeight), x, scene.headerHeight + scene.laneAreaHeight,
            colour, 2.0 };
    };
    // The entry mark lives as long as the lists, like the header ticks: it is
    // kept within the covered range and the header-mark clip cuts it to the band.
    const auto covered = [&](double viewX) {
        return !(markerRight + O < markerLeft - O) && !(viewX - half < markerLeft - O)
            && !(viewX + half > markerRight + O);
    };
    const double startX = contentX(scene, input.playbackStartSecond);
    // The first test is in content coordinates: a position at or before the left end of the
    // content gets no mark, wherever the view is scrolled.
    if (startX > scene.timelineLeft && covered(startX - scene.scrollX))
        triangle(scene.playbackStartMark, startX, palette[16]);
    const double cursorX = contentX(scene, input.cursorSecond);
    if (cursorX > scene.timelineLeft) {
        if (fits(cursorX - scene.scrollX))
            triangle(scene.cursorMark, cursorX, palette[PaletteCursorMarker]);
        // The line does not depend on the triangle fitting, so it is set even when the header has
        // no room for the mark.
        line(scene.cursorLine, cursorX, palette[PaletteCursorLine]);
    }
    const double playX = contentX(scene, input.playheadSecond);
    if (!input.playheadHidden && playX > scene.timelineLeft)
        line(scene.playheadLine, playX, palette[PalettePlayhead]);
    // Unlike the lines before it, this one is a viewport position: the middle of the view, which
    // stays put while the content moves beneath it.
    if (input.dragging && W / 2.0 > scene.timelineLeft)
        line(scene.centerLine, W / 2.0, palette[PalettePlayhead]);
    return scene;
}

} // namespace vorlane::timeline
