#include "core/chart/analysis/JudgeTargets.h"

#include "core/chart/analysis/JudgeClock.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/PathSamples.h"
#include "core/chart/analysis/StageGeometry.h"
#include "core/chart/analysis/internal/FreedAside.h"
#include "core/chart/analysis/internal/NearPoints.h"
#include "core/chart/analysis/internal/RunMerge.h"
#include "task/CancellationScope.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

constexpr double frame = 0.016666666666666666;
constexpr double mergeDistance = pathMergeDistance;
constexpr double mergeChord = 0.05235389661574631; // chord of two unit vectors 3 degrees apart
constexpr double wifiRadius = 50.0;

// The length of a path's longest step between two points.
double longestPathStep(const QList<QPointF>& points)
{
    // Squared lengths and one root: the callers leave a margin far above its rounding.
    double longest = 0.0;
    const QPointF* p = points.constData();
    for (qsizetype m = 0; m + 1 < points.size(); ++m) {
        const double dx = p[m + 1].x() - p[m].x();
        const double dy = p[m + 1].y() - p[m].y();
        longest = std::max(longest, dx * dx + dy * dy);
    }
    return std::sqrt(longest);
}

// The shape of one path, its steps measured. Paths come from the shared
// sample lists, so the shapes are kept per list in a cache of this thread (no
// lock); the shape's copy of the list holds its address, which therefore
// cannot name another list while cached.
QExplicitlySharedDataPointer<MuriTargetPoints> pathShape(QList<QPointF> points)
{
    thread_local QHash<const QPointF*, QExplicitlySharedDataPointer<MuriTargetPoints>> cache;
    const auto found = cache.constFind(points.constData());
    if (found != cache.constEnd() && found.value()->points.size() == points.size())
        return found.value();
    QExplicitlySharedDataPointer<MuriTargetPoints> shape(new MuriTargetPoints);
    shape->directions.reserve(points.size());
    for (qsizetype m = 0; m < points.size(); ++m)
        shape->directions.append(unitDirection(points.at(std::min(m + 1, points.size() - 1)) - points.at(m)));
    shape->longestStep = longestPathStep(points);
    const bool keep = !points.isDetached() && points.constData() != nullptr;
    shape->points = std::move(points);
    if (cache.size() >= 4096)
        cache.clear();
    if (keep)
        cache.insert(shape->points.constData(), shape);
    return shape;
}

// A shape of points with no steps measured.
QExplicitlySharedDataPointer<MuriTargetPoints> plainShape(QList<QPointF> points)
{
    QExplicitlySharedDataPointer<MuriTargetPoints> shape(new MuriTargetPoints);
    shape->points = std::move(points);
    return shape;
}

} // namespace

const QList<QPointF>& MuriNoteTarget::noPoints()
{
    static const QList<QPointF> none;
    return none;
}

void MuriNoteTarget::setPoints(QList<QPointF> points)
{
    shape = plainShape(std::move(points));
}

namespace {

void fillPointTarget(MuriNoteTarget& target, MuriKeyRef key, quint16 kindCode, qint32 seq, qint32 line,
    qint32 column, QExplicitlySharedDataPointer<MuriTargetPoints> shape, double start, double end, double radius)
{
    target.keyRef = std::move(key);
    target.kindCode = kindCode;
    target.seq = seq;
    target.line = line;
    target.column = column;
    target.start = start;
    target.end = std::max(start, end);
    target.duration = std::max(0.0, end - start);
    target.radius = radius;
    target.shape = std::move(shape);
}

void fillPathTarget(MuriNoteTarget& target, MuriKeyRef key, quint16 kindCode, quint16 pathKindCode, qint32 seq,
    qint32 line, qint32 column, QList<QPointF> points, double start, double duration, double end, double radius)
{
    target.pathTarget = 1;
    target.keyRef = std::move(key);
    target.kindCode = kindCode;
    target.pathKindCode = pathKindCode;
    target.seq = seq;
    target.line = line;
    target.column = column;
    target.start = start;
    target.end = std::max(start, end);
    target.duration = std::max(0.0, duration);
    target.radius = radius;
    target.shape = pathShape(std::move(points));
}

} // namespace

void addPointTarget(QList<MuriNoteTarget>& targets, const QString& key, const QString& kind, qint32 seq,
    qint32 line, qint32 column, const QPointF& point, double start, double end, double radius)
{
    if (end + 1e-6 < start)
        return;
    fillPointTarget(targets.emplaceBack(), MuriKeyRef(key), rowNameCode(kind), seq, line, column, plainShape({ point }), start, end, radius);
}

void addPathTarget(QList<MuriNoteTarget>& targets, const QString& key, const QString& kind,
    const QString& pathKind, qint32 seq, qint32 line, qint32 column, const QList<QPointF>& points, double start,
    double duration, double end, double radius)
{
    if (points.isEmpty() || end + 1e-6 < start)
        return;
    fillPathTarget(targets.emplaceBack(), MuriKeyRef(key), rowNameCode(kind), rowNameCode(pathKind), seq, line, column, points,
        start, duration, end, radius);
}

QPointF actionTargetPoint(const MuriJudgeAction& action)
{
    if (action.kind() == u"touch"_s || action.kind() == u"touch_hold"_s)
        return action.note ? QPointF(action.note->touchX, action.note->touchY) : QPointF(0.0, 0.0);
    return simai::touchAreaCenter(action.area());
}

namespace {

// One target to build: an action's point, or one path of a note.
struct TargetSource {
    double start;
    double duration; // of a path
    double end; // of a path
    qint32 action; // -1 for a path
    qint32 note; // of a path
    qint32 points; // of a path, into the point lists
};

// One-point shapes shared by the targets at the same point, so that a
// chart's taps and touches do not each allocate one.
class PointShapes {
public:
    const QExplicitlySharedDataPointer<MuriTargetPoints>& shapeOf(const QPointF& point)
    {
        for (const QExplicitlySharedDataPointer<MuriTargetPoints>& shape : m_shapes) {
            const QPointF& p = shape->points.constFirst();
            if (std::memcmp(&p, &point, sizeof(QPointF)) == 0)
                return shape;
        }
        if (m_shapes.size() >= 64)
            m_shapes.pop_back();
        m_shapes.push_back(plainShape({ point }));
        return m_shapes.back();
    }

private:
    std::vector<QExplicitlySharedDataPointer<MuriTargetPoints>> m_shapes;
};

} // namespace

QList<MuriNoteTarget> buildNoteTargets(const QList<TimelineNoteMarker>& notes,
    const QList<MuriJudgeAction>& actions, const QList<MuriKeyedIndexes>& touchGroups,
    const QHash<qint32, qint32>& groupByAction, bool includePaths, double radius, const QList<QString>* keys)
{
    // The targets are listed first and built in their final order, stably
    // sorted by start, so that no record is moved.
    std::vector<TargetSource> sources;
    std::vector<QList<QPointF>> paths;
    sources.reserve(std::size_t(actions.size() + touchGroups.size()));
    const quint16 tapCode = rowNameCode(u"tap"_s);
    const quint16 holdCode = rowNameCode(u"hold"_s);
    const quint16 touchCode = rowNameCode(u"touch"_s);
    const quint16 touchHoldCode = rowNameCode(u"touch_hold"_s);
    const auto addAction = [&](qsizetype i) {
        const MuriJudgeAction& action = actions.at(i);
        if (!(action.releaseTime + 1e-6 < action.time))
            sources.push_back({ action.time, 0.0, 0.0, qint32(i), -1, -1 });
    };
    for (qsizetype i = 0; i < actions.size(); ++i) {
        task::pollCancellation();
        const MuriJudgeAction& action = actions.at(i);
        bool keep = false;
        if (action.kindCode == tapCode || action.kindCode == holdCode)
            keep = !action.timingFlagB;
        else if (action.kindCode == touchCode)
            keep = !groupByAction.contains(qint32(i)) && !action.timingFlagA;
        else if (action.kindCode == touchHoldCode)
            keep = true;
        if (keep)
            addAction(i);
    }
    for (const MuriKeyedIndexes& group : touchGroups) {
        task::pollCancellation();
        if (group.allTimingFlagA)
            continue;
        for (qint32 index : group.indexes) {
            task::pollCancellation();
            if (index >= 0 && index < actions.size() && actions.at(index).note)
                addAction(index);
        }
    }
    const auto addPath = [&](qsizetype noteIndex, QList<QPointF>&& points, double start, double duration,
                             double end) {
        if (points.isEmpty() || end + 1e-6 < start)
            return;
        sources.push_back({ start, duration, end, -1, qint32(noteIndex), qint32(paths.size()) });
        paths.push_back(std::move(points));
    };
    if (includePaths) {
        for (qsizetype noteIndex = 0; noteIndex < notes.size(); ++noteIndex) {
            task::pollCancellation();
            const TimelineNoteMarker& note = notes.at(noteIndex);
            if (note.kind == u"slide"_s) {
                const qsizetype n = std::min({ note.slide().segmentSamplePoints().size(),
                    note.slide().segmentDurations.size(), note.slide().segmentStartTimes.size() });
                for (qsizetype i = 0; i < n; ++i) {
                    task::pollCancellation();
                    const double s = note.slide().segmentStartTimes.at(i);
                    const double d = std::max(0.0, note.slide().segmentDurations.at(i));
                    const double tail = (i == n - 1 && !note.endAtSlideStart) ? frame : 0.0;
                    const QList<QPointF>* real = i < note.slide().segmentShapeKeys().size()
                        ? &slideRealPathSamples(note.slide().segmentShapeKeys().at(i))
                        : nullptr;
                    const QList<QPointF>& points
                        = real && !real->isEmpty() ? *real : note.slide().segmentSamplePoints().at(i);
                    addPath(noteIndex, stageSamplePoints(points), s, d, s + d + tail);
                }
            } else if (note.kind == u"wifi"_s) {
                const QList<QList<QPointF>>& real = wifiRealPathSamples(note.slide().shapeKey());
                const QList<QList<QPointF>>& lanes = real.isEmpty() ? note.slide().laneSamplePoints() : real;
                if (lanes.isEmpty())
                    continue;
                const double d = std::max(0.0, note.endTime - note.slideStartTime);
                addPath(noteIndex, stageSamplePoints(lanes.constFirst()), note.slideStartTime, d, note.endTime);
                if (lanes.size() >= 2)
                    addPath(noteIndex, stageSamplePoints(lanes.constLast()), note.slideStartTime, d, note.endTime);
            }
        }
    }
    // Actions, group members and paths each come sorted, or nearly.
    internal::stableSortRuns(sources.begin(), sources.end(),
        [](const TargetSource& a, const TargetSource& b) { return a.start < b.start; });
    // Half-built, a long chart's targets take milliseconds to free, so a
    // cancel hands them to another thread.
    internal::FreedAsideOnUnwind<QList<MuriNoteTarget>> built;
    QList<MuriNoteTarget>& targets = *built;
    targets.reserve(qsizetype(sources.size()));
    PointShapes pointShapes;
    const quint16 slideCode = rowNameCode(u"slide"_s);
    const quint16 wifiCode = rowNameCode(u"wifi"_s);
    const quint16 normalCode = rowNameCode(u"normal"_s);
    // A note's key, shared or built once for all its paths.
    qint32 keyNote = -1;
    MuriKeyRef key;
    for (const TargetSource& source : sources) {
        task::pollCancellation();
        if (source.action >= 0) {
            const MuriJudgeAction& action = actions.at(source.action);
            MuriNoteTarget& target = targets.emplaceBack();
            fillPointTarget(target, action.keyRef, action.kindCode, action.noteIndex >= 0 ? action.noteIndex : action.seq,
                action.sourceLine, action.sourceColumn, pointShapes.shapeOf(actionTargetPoint(action)), action.time,
                action.releaseTime, radius);
            target.keySlot = action.keySlot;
            continue;
        }
        const TimelineNoteMarker& note = notes.at(source.note);
        if (keyNote != source.note) {
            keyNote = source.note;
            key = keys ? MuriKeyRef::sharing(keys->at(source.note)) : MuriKeyRef(noteIdentityKey(notes.at(source.note)));
        }
        const qint32 seq = std::max<qint32>(0, note.insertionIndex);
        QList<QPointF>& points = paths[std::size_t(source.points)];
        const bool slide = note.kind == u"slide"_s;
        MuriNoteTarget& target = targets.emplaceBack();
        target.keySlot = 2 * source.note;
        fillPathTarget(target, key, slide ? slideCode : wifiCode, slide ? normalCode : wifiCode, seq, note.sourceLine,
            note.sourceColumn, std::move(points), source.start, source.duration, source.end,
            slide ? radius : wifiRadius);
    }
    return std::move(targets);
}

namespace {

// The unit direction of a path on segment m (the last point's for m at the
// end), or (0, 0) where it stands still.
inline QPointF segmentDirection(const MuriTargetPoints& shape, qsizetype m)
{
    const QList<QPointF>& points = shape.points;
    const qsizetype a = points.size() - 1;
    const QPointF u = shape.directions.size() == points.size()
        ? shape.directions.at(m)
        : unitDirection(points.at(std::min(m + 1, a)) - points.at(m));
    return std::abs(u.x()) > 1e-12 || std::abs(u.y()) > 1e-12 ? u : QPointF();
}

// targetStateAt into `state`; false when the target is not active.
inline bool sampleTarget(const MuriNoteTarget& target, double time, MuriTouchPoint& state)
{
    if (time + 1e-6 < target.start || time >= target.end - 1e-6 || !target.shape || target.shape->points.isEmpty())
        return false;
    const MuriTargetPoints& shape = *target.shape;
    const QList<QPointF>& points = shape.points;
    state = MuriTouchPoint();
    state.position = points.constFirst();
    state.radius = target.radius;
    if (target.pathTarget == 0 || points.size() == 1)
        return true;
    const double f
        = target.duration <= 1e-6 ? 1.0 : std::clamp((time - target.start) / target.duration, 0.0, 1.0);
    const qsizetype a = points.size() - 1;
    const qsizetype m = std::clamp<qsizetype>(qsizetype(std::floor(double(a) * f)), 0, a);
    const QPointF p = points.at(m);
    const QPointF q = points.at(std::min(m + 1, a));
    state.position = p + (q - p) * (double(a) * f - double(m));
    state.segment = qint32(m);
    state.direction = segmentDirection(shape, m);
    state.moving = !state.direction.isNull();
    return true;
}

} // namespace

double pathSpeedBound(const MuriNoteTarget& target)
{
    const QList<QPointF>& points = target.points();
    const qsizetype a = points.size() - 1;
    if (target.pathTarget == 0 || a < 1 || target.duration <= 1e-6)
        return 0.0;
    const bool known = target.shape->directions.size() == points.size();
    const double speed = (known ? target.shape->longestStep : longestPathStep(points)) * double(a) / target.duration;
    return std::isfinite(speed) ? speed : std::numeric_limits<double>::infinity();
}

std::optional<MuriTouchPoint> targetStateAt(const MuriNoteTarget& target, double time)
{
    MuriTouchPoint state;
    if (!sampleTarget(target, time, state))
        return std::nullopt;
    return state;
}

QList<MuriTouchPoint> collectOverlappingTargets(const QList<MuriNoteTarget>& targets,
    const QList<qint32>& active, const QSet<quint64>* previousPairs, QSet<quint64>* currentPairs, double time)
{
    QList<MuriTouchPoint> points;
    collectOverlappingTargets(targets, active, previousPairs, currentPairs, time, points);
    return points;
}

namespace {

// The pairs merged on the tick before, looked up by a pair.
class HeldPairs {
public:
    explicit HeldPairs(const QSet<quint64>* pairs)
        : m_set(pairs)
    {
    }
    explicit HeldPairs(const MuriMergedPairs* pairs)
        : m_list(pairs)
    {
    }

    bool given() const { return m_set || m_list; }
    bool holds(quint64 pair)
    {
        if (m_set)
            return m_set->contains(pair);
        // Many slides merged into one are looked up again and again: a
        // long list is sorted on the first look.
        if (m_list->size() <= 16)
            return std::find(m_list->cbegin(), m_list->cend(), pair) != m_list->cend();
        if (m_sorted.empty()) {
            m_sorted.assign(m_list->cbegin(), m_list->cend());
            std::sort(m_sorted.begin(), m_sorted.end());
        }
        return std::binary_search(m_sorted.cbegin(), m_sorted.cend(), pair);
    }

    // The earlier targets of the pairs whose later one is `later`, appended
    // to `out`; the pairs are listed by their later target on the first ask.
    void earlierOf(qint32 later, std::vector<qint32>& out)
    {
        if (!m_byLater) {
            m_byLater = true;
            const auto add = [this](quint64 pair) {
                m_laterFirst.push_back((pair << 32) | (pair >> 32));
            };
            if (m_set) {
                for (quint64 pair : *m_set)
                    add(pair);
            } else {
                for (quint64 pair : *m_list)
                    add(pair);
            }
            std::sort(m_laterFirst.begin(), m_laterFirst.end());
        }
        const quint64 from = quint64(quint32(later)) << 32;
        for (auto at = std::lower_bound(m_laterFirst.cbegin(), m_laterFirst.cend(), from);
             at != m_laterFirst.cend() && (*at >> 32) == quint64(quint32(later)); ++at)
            out.push_back(qint32(*at & 0xffffffffu));
    }

private:
    const QSet<quint64>* m_set = nullptr;
    const MuriMergedPairs* m_list = nullptr;
    std::vector<quint64> m_sorted;
    std::vector<quint64> m_laterFirst; // the pairs with their halves swapped
    bool m_byLater = false;
};

// Pairs made by one call are all apart (each names the target merged then),
// so only those there before it are looked through.
void addPair(MuriMergedPairs& pairs, quint64 pair, std::size_t before)
{
    if (std::find(pairs.cbegin(), pairs.cbegin() + qsizetype(before), pair) == pairs.cbegin() + qsizetype(before))
        pairs.push_back(pair);
}

void addPair(QSet<quint64>& pairs, quint64 pair, std::size_t)
{
    pairs.insert(pair);
}

// From this many active targets on, paths are compared only with the ones
// near them.
constexpr std::size_t nearbyPathsFrom = 48;

// An answer kept from an earlier ask that runs out within this many ticks is
// told anew: told from now it may hold far longer, and a bound a tick or two
// ahead has the walks sample the ticks after it one by one.
constexpr qint64 soon = 3;

// Two samples that would run together if near enough: both moving, and
// alike in direction.
inline bool alike(const MuriTouchPoint& a, const MuriTouchPoint& b)
{
    return a.moving && b.moving && distanceBelow(a.direction, b.direction, mergeChord);
}

// The active targets' touch points, merged; returns how many were sampled.
// With `merging`, the targets it holds are sampled as collectUnmerged samples
// them and only the later ones merged; -1 when a path is not sampled then.
// With `runs` (and no `merging`), at tick `tick` of the walk whose asks keep
// their outcomes there, a path whose outcome holds is not compared again but
// with the paths whose being left unmerged changed since.
template <typename Active, typename Pairs, typename Points>
qsizetype collectTouchPoints(const QList<MuriNoteTarget>& targets, const Active& active, const Pairs* previousPairs,
    Pairs* currentPairs, double time, Points& points, const HeldMerging* merging = nullptr, PathRuns* runs = nullptr,
    qint64 tick = 0)
{
    points.clear();
    points.reserve(decltype(points.size())(active.size()));
    // The paths left unmerged by the last ask that are gone, and those whose
    // being left unmerged differs now from their outcomes, ascending.
    // The gone ones are listed when first needed.
    const bool reuse = runs && runs->passes() > 0 && !merging && std::is_sorted(active.begin(), active.end());
    thread_local std::vector<qint32> gone;
    thread_local std::vector<qint32> differs;
    thread_local std::vector<qint32> changed;
    gone.clear();
    differs.clear();
    bool goneListed = false;
    // The ones among them below `below`, and those marked since `pass`,
    // ascending into `changed`; false when there are more than a few.
    const auto changedBelow = [&](qint64 pass, qint32 below) {
        if (!goneListed) {
            goneListed = true;
            auto now = active.begin();
            for (const qint32 index : runs->passPaths()) {
                while (now != active.end() && *now < index)
                    ++now;
                if (!(now != active.end() && *now == index) && runs->outcomeOf(index).unmerged)
                    gone.push_back(index);
            }
        }
        changed.clear();
        if (runs->markedSince(pass, below) && !runs->markedAfter(pass, below, changed))
            return false;
        for (const std::vector<qint32>* list : { &gone, &differs }) {
            for (const qint32 index : *list) {
                if (index >= below)
                    break;
                changed.push_back(index);
            }
        }
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        return changed.size() <= 32;
    };
    const std::size_t pairsBefore = currentPairs ? std::size_t(currentPairs->size()) : 0;
    qsizetype sampled = 0;
    HeldPairs held(previousPairs);
    const auto inTail = [time](const MuriNoteTarget& t) {
        return time + 1e-6 >= t.start + t.duration && time < t.end - 1e-6;
    };
    const qint32 lastHeld = merging ? merging->lastCovered() : -1;
    // Among many paths each is compared only with the points near it and
    // those it merged with on the tick before, in the same order: no other
    // can merge it.
    std::optional<internal::NearPoints> nearby;
    std::vector<qint32> candidates;
    std::vector<qint32> tailPoints; // the near points in their tails
    if (std::size_t(active.size()) >= nearbyPathsFrom && std::is_sorted(active.begin(), active.end()))
        nearby.emplace(mergeDistance);
    for (qint32 index : active) {
        task::pollCancellation();
        if (index < 0 || index >= targets.size())
            continue;
        if (index <= lastHeld && merging->mergedAway()[std::size_t(index)])
            continue;
        const MuriNoteTarget& b = targets.at(index);
        MuriTouchPoint sample;
        if (!sampleTarget(b, time, sample)) {
            if (merging && b.pathKindCode != 0)
                return -1;
            if (reuse && b.pathKindCode != 0 && runs->outcomeOf(index).unmerged)
                differs.push_back(index);
            continue;
        }
        ++sampled;
        sample.targetIndex = index;
        const auto keep = [&] {
            if (nearby && b.pathKindCode != 0) {
                if (inTail(b))
                    tailPoints.push_back(qint32(points.size()));
                nearby->add(sample.position, qint32(points.size()));
            }
            points.push_back(sample);
        };
        if (index <= lastHeld) {
            keep();
            continue;
        }
        static const PathRuns::MergeOutcome noOutcome;
        const PathRuns::MergeOutcome& known = reuse && b.pathKindCode != 0 ? runs->outcomeOf(index) : noOutcome;
        const bool knownHolds = known.pass >= 0 && !known.held && known.from <= tick && tick < known.until
            && changedBelow(known.pass, PathRuns::reachOf(index, known));
        bool merged = false;
        if (knownHolds && changed.empty()) {
            merged = !known.unmerged;
            if (merged && currentPairs)
                addPair(*currentPairs, mergedTargetPair(known.into, index), pairsBefore);
        } else if (b.pathKindCode != 0) {
            const auto merges = [&](const MuriTouchPoint& s) {
                task::pollCancellation();
                const MuriNoteTarget& f = targets.at(s.targetIndex);
                if (!samePathKind(f, b))
                    return false;
                const quint64 pair = mergedTargetPair(s.targetIndex, index);
                const bool together = alike(s, sample) && distanceBelow(s.position, sample.position, mergeDistance);
                const bool heldTogether = held.given() && f.pathTarget == 1 && b.pathTarget == 1
                    && (inTail(f) || inTail(b)) && held.holds(pair);
                if (!(together || heldTogether))
                    return false;
                if (currentPairs)
                    addPair(*currentPairs, pair, pairsBefore);
                return true;
            };
            candidates.clear();
            // A pair held together in a tail has a path in its tail.
            if (!knownHolds && nearby && held.given() && inTail(b)) {
                // The points are in target order.
                held.earlierOf(index, candidates);
                for (qint32& c : candidates) {
                    const auto at = std::lower_bound(points.cbegin(), points.cend(), c,
                        [](const MuriTouchPoint& p, qint32 target) { return p.targetIndex < target; });
                    c = at != points.cend() && at->targetIndex == c ? qint32(at - points.cbegin()) : -1;
                }
                std::erase(candidates, -1);
                std::sort(candidates.begin(), candidates.end());
            } else if (!knownHolds && nearby && held.given()) {
                for (qint32 at : tailPoints) {
                    if (held.holds(mergedTargetPair(points[decltype(points.size())(at)].targetIndex, index)))
                        candidates.push_back(at);
                }
            }
            // Its outcome holding but for the paths changed, the ones of them
            // left unmerged (kept) up to what it merged into are compared,
            // and all the later ones where that is no longer left so. The
            // full comparison's loop does it, so that the pair test stays in
            // line: a walk among thousands of paths makes millions.
            bool asBefore = false;
            bool lost = false;
            auto from = points.cbegin();
            if (knownHolds) {
                from = std::lower_bound(points.cbegin(), points.cend(), changed.front(),
                    [](const MuriTouchPoint& p, qint32 target) { return p.targetIndex < target; });
                if (!known.unmerged) {
                    const auto at = std::lower_bound(points.cbegin(), points.cend(), known.into,
                        [](const MuriTouchPoint& p, qint32 target) { return p.targetIndex < target; });
                    lost = !(at != points.cend() && at->targetIndex == known.into);
                }
            }
            if (knownHolds || !nearby || !nearby->forEachNear(sample.position, candidates, [&](qint32 at) {
                    return merged = merges(points[decltype(points.size())(at)]);
                })) {
                auto next = changed.cbegin();
                for (auto at = from; at != points.cend(); ++at) {
                    if (knownHolds) {
                        const qint32 t = at->targetIndex;
                        while (next != changed.cend() && *next < t)
                            ++next;
                        const bool again = (next != changed.cend() && *next == t) || (lost && t > known.into);
                        if (!again && !known.unmerged && !lost && t >= known.into) {
                            asBefore = true;
                            break;
                        }
                        if (!again)
                            continue;
                    }
                    if (merges(*at)) {
                        merged = true;
                        break;
                    }
                    // No longer merging what it merged into: the later ones are compared.
                    lost = lost || (knownHolds && !known.unmerged && at->targetIndex == known.into);
                }
            }
            if (asBefore) {
                merged = true;
                if (currentPairs)
                    addPair(*currentPairs, mergedTargetPair(known.into, index), pairsBefore);
            }
        }
        if (!merged)
            keep();
        // A path no ask has told is not one an outcome rests on: the paths
        // below one that was told were told with it.
        if (known.pass >= 0 && !merged != known.unmerged)
            differs.push_back(index);
    }
    return sampled;
}

// Directions and velocities (relative to the speed) closer than these keep a
// run of segments together: path points are stored to a millionth, so the
// steps of a straight path differ that much.
constexpr double runDirectionTolerance = 1e-5;
constexpr double runSpeedTolerance = 1e-5;

// How fast a path moves on segment m, in stage units a second.
QPointF segmentVelocity(const MuriNoteTarget& target, qsizetype m)
{
    const QList<QPointF>& points = target.points();
    const qsizetype a = points.size() - 1;
    if (a < 1 || target.duration <= 1e-6 || m >= a)
        return {};
    return (points.at(m + 1) - points.at(m)) * (double(a) / target.duration);
}

// The first tick after `n` at which a path sampled then is past segment
// `last` or no longer sampled. Both only ever move on, so the tick is
// searched by halving, with the sampling's own arithmetic.
qint64 firstTickPastSegment(const MuriNoteTarget& target, qint32 last, qint64 n)
{
    const qsizetype a = target.points().size() - 1;
    const auto moved = [&](qint64 tick) {
        MuriTouchPoint state;
        return !sampleTarget(target, tickToSeconds(tick), state) || state.segment > last;
    };
    const double lastEnds = a < 1 || target.duration <= 1e-6
        ? target.end
        : target.start + double(last + 1) * target.duration / double(a);
    const qint64 unsampled = firstTickUnsampled(target.end, n);
    qint64 low = n; // not moved
    qint64 high = std::max(n + 1, std::min(tickAtOrAfter(std::min(lastEnds, target.end)) + 1, unsampled));
    if (moved(high)) {
        // The estimate is off by a tick or two at most, but where rounding
        // says otherwise: the ticks just below it are looked at first.
        for (qint64 step = 1; high - step > low; step *= 2) {
            if (!moved(high - step)) {
                low = high - step;
                break;
            }
            high -= step;
        }
    } else {
        for (qint64 step = high - n; !moved(high); step *= 2) {
            low = high;
            high = std::min(high + step, unsampled);
        }
    }
    while (high - low > 1) {
        const qint64 middle = low + (high - low) / 2;
        (moved(middle) ? high : low) = middle;
    }
    return high;
}

// Whether two paths whose rounded coordinate differences are `dx` and `dy`
// come out of the merge test as `below`, for every difference no farther
// from 0 than these (when `below`) or no nearer (when not). The squared
// length grows with each difference exactly; the measured one (within a
// hair of the limit) is trusted to an ulp, so it is asked to clear the limit
// by a hair.
bool mergeTestHolds(bool below, double dx, double dy)
{
    const QPointF corner(dx, dy);
    const int c = detail::compareSquaredDistance(corner, QPointF(), mergeDistance);
    if (c != 0)
        return (c < 0) == below;
    constexpr double hair = 1e-14; // above five ulps of the merge distance
    const double measured = pointDistance(corner, QPointF());
    return below ? measured < mergeDistance - hair : measured >= mergeDistance + hair;
}

// The first tick after `from`, before `limit`, at which the merge test of
// two paths alike in direction could come out otherwise than `below`, its
// answer at `from`; `limit` when none can. Both stay on the segments they are
// on at `from` up to `limit`, and move no faster than `speeds` together.
// Along a segment each coordinate of a sampled position only ever moves one
// way (each step of its arithmetic keeps the order of the ticks), so over
// ticks j to k each path lies in the box of its positions at j and k, and
// their rounded differences lie between those of the boxes' nearest and
// farthest corners: where the test comes out alike at both, it does at every
// tick between. The ticks are covered by such stretches, each as long as the
// distance's clearance from the limit lets the paths move, halved where it
// does not hold, and told one by one where rounding alone moves the distance
// across the limit. `known` is the pair's stretch found before, which is
// taken up and left extended; after a few dozen stretches the tick reached
// is returned.
qint64 firstTickMergeTestCanTurn(const MuriNoteTarget& f, const MuriNoteTarget& g, qint64 from, bool below,
    qint64 limit, double speeds, PathRuns::MergeTestStretch& known)
{
    qint64 held = from; // the test comes out `below` from `from` to here
    if (known.below == below && known.from <= from && from < known.until) {
        held = std::min(known.until, limit) - 1;
        from = known.from;
    }
    MuriTouchPoint x;
    MuriTouchPoint y;
    if (held + 1 >= limit || !sampleTarget(f, tickToSeconds(held), x) || !sampleTarget(g, tickToSeconds(held), y))
        return held + 1;
    if (distanceBelow(x.position, y.position, mergeDistance) != below)
        return held;
    // The least and the greatest size of a rounded a - b, a and b each
    // between the values given.
    const auto sizes = [](double a0, double a1, double b0, double b1) {
        const double low = std::min(a0, a1) - std::max(b0, b1);
        const double high = std::max(a0, a1) - std::min(b0, b1);
        const double least = low <= 0.0 && high >= 0.0 ? 0.0 : std::min(std::abs(low), std::abs(high));
        return std::pair { least, std::max(std::abs(low), std::abs(high)) };
    };
    // Ticks over which the paths move less than half the clearance, roughly.
    const auto roomAt = [&](const MuriTouchPoint& p, const MuriTouchPoint& q) {
        const QPointF apart = p.position - q.position;
        const double d = std::sqrt(apart.x() * apart.x() + apart.y() * apart.y());
        const double room = std::abs(d - mergeDistance) * judgeTickRate / (2.0 * speeds);
        return room >= 1.0 && room < 1e15 ? qint64(room) : qint64(1);
    };
    constexpr int stretches = 48;
    qint64 step = roomAt(x, y);
    qint64 turns = limit;
    for (int stretch = 0; stretch < stretches && held + 1 < limit; ++stretch) {
        task::pollCancellation();
        const qint64 k = std::min(held + step, limit - 1);
        MuriTouchPoint xk;
        MuriTouchPoint yk;
        if (!sampleTarget(f, tickToSeconds(k), xk) || !sampleTarget(g, tickToSeconds(k), yk))
            break;
        bool holds = false;
        if (k == held + 1) {
            holds = distanceBelow(xk.position, yk.position, mergeDistance) == below;
            if (!holds) {
                turns = k;
                break;
            }
        } else {
            const auto [nearX, farX] = sizes(x.position.x(), xk.position.x(), y.position.x(), yk.position.x());
            const auto [nearY, farY] = sizes(x.position.y(), xk.position.y(), y.position.y(), yk.position.y());
            holds = below ? mergeTestHolds(true, farX, farY) : mergeTestHolds(false, nearX, nearY);
        }
        if (holds) {
            held = k;
            x = xk;
            y = yk;
            step = std::max(roomAt(x, y), step);
        } else {
            step = std::max<qint64>(1, (k - held) / 2);
        }
    }
    known = { from, held + 1, below };
    return std::min(turns, held + 1);
}

// The seconds over which the distance of two paths keeps its side of
// `limit` (below it when `below`): `apart` is the one's position less the
// other's, `d` its length, and it changes at `relative` give or take
// `deviation` a second. Drawing apart, a pair apart stays so; drawing
// together, a pair together parts no sooner than where its nearest
// approach leaves; either way no sooner than their closing speed allows.
// Infinity where the side is kept for good.
inline double secondsKeepingSide(
    const QPointF& apart, double d, const QPointF& relative, double deviation, double limit, bool below)
{
    const double speed = std::sqrt(relative.x() * relative.x() + relative.y() * relative.y());
    const double room = std::abs(limit - d);
    const double linear
        = speed + deviation > 0.0 ? room / (speed + deviation) : std::numeric_limits<double>::infinity();
    if (!(d > 0.0) || !(speed > 0.0) || !std::isfinite(linear))
        return linear;
    // The product rounds by an ulp or so of its terms.
    const double slack = deviation + 1e-12 * speed;
    const double along = apart.x() * relative.x() + apart.y() * relative.y();
    if (!below) {
        // Its length changes no slower than the velocity along it.
        const double drawing = along / d;
        if (drawing >= slack)
            return std::numeric_limits<double>::infinity();
        return std::max(linear, room / (slack - drawing));
    }
    // Below the limit: |apart + relative t| + slack t reaches it at the root
    // of a quadratic whose value at 0 is below 0.
    const double a = speed * speed - slack * slack;
    if (!(a > 0.25 * speed * speed))
        return linear;
    const double b = along + limit * slack;
    const double c = (limit - d) * (limit + d); // above 0
    const double root = std::sqrt(b * b + a * c);
    const double t = b >= 0.0 ? c / (b + root) : (root - b) / a;
    return std::isfinite(t) ? std::max(linear, t) : linear;
}

// The first tick from `from` on, before `limit`, at which two paths could
// come out of the merge test otherwise than `together`, their answer from
// `since` up to `from`. It is told piece by piece, each piece the ticks over
// which both keep to one segment: there their directions are those
// segments' own, so their likeness is told exactly, and their distance
// changes no faster than their velocities differ, so it keeps its side of
// the merge distance while it is farther from it than a millionth, as
// within a run. At the first piece where that cannot be told (a path
// standing still or no longer sampled, the distance near the limit) its
// first tick is returned, and after a few dozen pieces the tick reached.
// `known` is the pair's stretch found before, taken up and left extended.
qint64 firstTickMergingCanTurnAlongSegments(PathRuns& runs, qint32 i, qint32 j, qint64 since, qint64 from,
    bool together, qint64 limit, PathRuns::MergeTestStretch& known)
{
    const MuriNoteTarget& f = runs.target(i);
    const MuriNoteTarget& g = runs.target(j);
    qint64 tick = from;
    const bool joins
        = known.below == together && known.from < known.until && known.from <= from && since <= known.until;
    if (joins) {
        tick = std::max(tick, known.until);
        since = std::min(since, known.from);
    }
    // A piece costs two samples: the call looks for a cancel once in a few dozen.
    constexpr int pieces = 1024;
    int piece = 0;
    for (; piece < pieces && tick < limit; ++piece) {
        if (piece % 64 == 0)
            task::pollCancellation();
        const double time = tickToSeconds(tick);
        MuriTouchPoint x;
        MuriTouchPoint y;
        if (!sampleTarget(f, time, x) || !sampleTarget(g, time, y) || !x.moving || !y.moving)
            break;
        const qint64 ends = std::min(runs.leavesSegment(i, x.segment, tick), runs.leavesSegment(j, y.segment, tick));
        qint64 told = ends;
        if (alike(x, y)) {
            const QPointF apart = x.position - y.position;
            const double d = std::sqrt(apart.x() * apart.x() + apart.y() * apart.y());
            const double clearance = std::abs(d - mergeDistance) - 1e-6 * (1.0 + d);
            if (!(clearance > 0.0) || (d < mergeDistance) != together)
                break;
            const double seconds
                = secondsKeepingSide(apart, d, segmentVelocity(f, x.segment) - segmentVelocity(g, y.segment), 0.0,
                    together ? d + clearance : d - clearance, together);
            const double ticks = seconds < ticksPastTheClock / judgeTickRate ? seconds * judgeTickRate * (1.0 - 1e-9)
                                                                             : ticksPastTheClock;
            if (ticks < ticksPastTheClock)
                told = std::min(ends, tick + qint64(std::floor(ticks)) + 1);
        } else if (together) {
            break;
        }
        tick = told;
        if (told < ends)
            break;
    }
    if (!joins || tick > known.until || since < known.from)
        known = { since, tick, together };
    return tick;
}

} // namespace

void PathRuns::reset(const QList<MuriNoteTarget>& targets)
{
    m_targets = &targets;
    m_slots.clear();
    m_slotIds.clear();
    m_stretches.clear();
    m_mergings.clear();
    m_passes = 0;
    m_passPaths.clear();
    m_marks.clear();
    m_marked.clear();
    m_markedKept = 0;
}

qint64 PathRuns::beginPass(std::span<const qint32> paths)
{
    ++m_passes;
    // Marks are read only for passes the outcomes of active paths name: the
    // others are let go now and then.
    if (m_marked.size() > 2 * m_markedKept + 4096) {
        qint64 oldest = m_passes;
        for (const qint32 index : paths) {
            const MergeOutcome& o = outcomeOf(index);
            if (o.pass >= 0)
                oldest = std::min(oldest, o.pass);
        }
        std::erase_if(m_marked, [oldest](const std::pair<qint64, qint32>& m) { return m.first <= oldest; });
        m_markedKept = m_marked.size();
    }
    auto now = paths.begin();
    for (const qint32 index : m_passPaths) {
        while (now != paths.end() && *now < index)
            ++now;
        if (now != paths.end() && *now == index)
            continue;
        Slot& gone = slotOf(index);
        if (gone.outcome.unmerged)
            mark(index, m_passes);
        gone.outcome = MergeOutcome();
        gone.answers = {};
    }
    m_passPaths.assign(paths.begin(), paths.end());
    return m_passes;
}

PathRuns::PairAnswer PathRuns::answerAmong(const std::vector<std::pair<qint32, PairAnswer>>& answers, quint64 pair)
{
    const qint32 earlier = qint32(pair >> 32);
    const auto at = std::lower_bound(answers.cbegin(), answers.cend(), earlier,
        [](const std::pair<qint32, PairAnswer>& a, qint32 index) { return a.first < index; });
    return at != answers.cend() && at->first == earlier ? at->second : PairAnswer();
}

void PathRuns::keepAnswer(quint64 pair, const PairAnswer& answer)
{
    std::vector<std::pair<qint32, PairAnswer>>& answers = slotOf(qint32(pair & 0xffffffffu)).answers;
    const qint32 earlier = qint32(pair >> 32);
    std::erase_if(answers,
        [&](const std::pair<qint32, PairAnswer>& a) { return a.second.until <= answer.from && a.first != earlier; });
    const auto at = std::lower_bound(answers.begin(), answers.end(), earlier,
        [](const std::pair<qint32, PairAnswer>& a, qint32 index) { return a.first < index; });
    if (at != answers.end() && at->first == earlier)
        at->second = answer;
    else
        answers.insert(at, { earlier, answer });
}

void PathRuns::setOutcome(qint32 index, qint64 pass, const MergeOutcome& outcome)
{
    if (slotOf(index).outcome.unmerged != outcome.unmerged)
        mark(index, pass);
    MergeOutcome& o = slotOf(index).outcome;
    o = outcome;
    o.pass = pass;
}

qint64 PathRuns::markedBelow(qint32 index) const
{
    qint64 latest = -1;
    if (m_marks.empty())
        return latest;
    for (std::size_t i = std::min(std::size_t(std::max(index, 0)), m_marks.size() - 1); i > 0; i &= i - 1)
        latest = std::max(latest, m_marks[i]);
    return latest;
}

bool PathRuns::markedAfter(qint64 pass, qint32 below, std::vector<qint32>& out) const
{
    out.clear();
    constexpr std::size_t few = 32;
    const auto from = std::upper_bound(m_marked.cbegin(), m_marked.cend(), pass,
        [](qint64 p, const std::pair<qint64, qint32>& m) { return p < m.first; });
    if (std::size_t(m_marked.cend() - from) > 2 * few)
        return false;
    for (auto at = from; at != m_marked.cend(); ++at) {
        if (at->second < below)
            out.push_back(at->second);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out.size() <= few;
}

void PathRuns::mark(qint32 index, qint64 pass)
{
    m_marked.emplace_back(pass, index);
    if (m_marks.empty())
        m_marks.assign(std::size_t(m_targets->size()) + 1, -1);
    for (std::size_t i = std::size_t(index) + 1; i < m_marks.size(); i += i & (~i + 1))
        m_marks[i] = std::max(m_marks[i], pass);
}

PathRuns::Slot& PathRuns::addSlot(qint32 index)
{
    if (m_slotIds.empty())
        m_slotIds.assign(std::size_t(m_targets->size()), -1);
    m_slotIds[std::size_t(index)] = qint32(m_slots.size());
    return m_slots.emplace_back();
}

qint64 PathRuns::leavesSegment(qint32 index, qint32 segment, qint64 n)
{
    std::vector<qint64>& leaves = slotOf(index).segmentLeaves;
    if (leaves.empty())
        leaves.assign(std::size_t(std::max<qsizetype>(1, m_targets->at(index).points().size())), -1);
    if (segment < 0 || std::size_t(segment) >= leaves.size())
        return firstTickPastSegment(m_targets->at(index), segment, n);
    qint64& known = leaves[std::size_t(segment)];
    if (known <= n)
        known = firstTickPastSegment(m_targets->at(index), segment, n);
    return known;
}

PathRuns::Run& PathRuns::of(qint32 index, qint32 segment)
{
    Run& run = slotOf(index).run;
    if (run.end > segment && run.first <= segment)
        return run;
    const MuriNoteTarget& target = m_targets->at(index);
    const qsizetype a = target.points().size() - 1;
    run = Run();
    run.first = segment;
    run.end = segment + 1;
    if (a < 1 || segment >= a || !target.shape)
        return run;
    run.direction = segmentDirection(*target.shape, segment);
    run.velocity = segmentVelocity(target, segment);
    const double speed = std::hypot(run.velocity.x(), run.velocity.y());
    for (; run.end < a; ++run.end) {
        const QPointF direction = segmentDirection(*target.shape, run.end);
        const QPointF velocity = segmentVelocity(target, run.end);
        const double deviation = pointDistance(velocity, run.velocity);
        if (direction.isNull() != run.direction.isNull()
            || pointDistance(direction, run.direction) > runDirectionTolerance
            || deviation > runSpeedTolerance * (1.0 + speed))
            break;
        run.velocityDeviation = std::max(run.velocityDeviation, deviation);
    }
    return run;
}

qint64 firstTickMergingCanChange(const QList<MuriNoteTarget>& targets, std::span<const qint32> active, qint64 n,
    PathRuns& runs, const MuriMergedPairs* mergedPairs, const HeldMerging* merging)
{
    struct Path {
        qint32 index;
        MuriTouchPoint state;
        bool inTail;
        qint64 leavesSegment; // the first tick past its segment, -1 until asked
        qint64 tailFrom; // the first tick in its tail, max without one
    };
    const qint32 lastHeld = merging ? merging->lastCovered() : -1;
    // Lengths for bounds only, far coarser than the last bit: no hypot needed.
    const auto length = [](const QPointF& a, const QPointF& b) {
        const double dx = a.x() - b.x();
        const double dy = a.y() - b.y();
        return std::sqrt(dx * dx + dy * dy);
    };
    const double time = tickToSeconds(n);
    qint64 first = std::numeric_limits<qint64>::max();
    std::vector<Path> paths;
    std::vector<qint32> pathIndexes;
    pathIndexes.reserve(active.size());
    for (qint32 index : active) {
        task::pollCancellation();
        const MuriNoteTarget& target = targets.at(index);
        if (target.pathKindCode == 0 || (index <= lastHeld && merging->mergedAway()[std::size_t(index)]))
            continue;
        Path path { index, {}, false, -1, std::numeric_limits<qint64>::max() };
        // Before its start a path stands at its first point, then moves.
        if (!sampleTarget(target, time, path.state) || time < target.start)
            return n + 1;
        // In its tail, up to its end, it stands at its last point. Its pairs
        // tell when entering it changes their answers.
        if (target.end > target.start + target.duration) {
            path.tailFrom = firstTickReaching(target.start + target.duration, n);
            path.inTail = path.tailFrom <= n;
        }
        // A slide leaving a star head is told on the tick it starts.
        if (const qint64 starts = tickAtOrAfter(target.start); starts > n)
            first = std::min(first, starts);
        first = std::min(first, firstTickUnsampled(target.end, n));
        paths.push_back(path);
        pathIndexes.push_back(index);
    }
    // What a pair reads of a path's run: runs keeps one copy of each, which
    // a later ask may move, so the fields are copied.
    struct RunBound {
        QPointF velocity;
        double velocityDeviation;
        qint64 leaves;
        bool last; // the path's last run: past it the path stands at its end
    };
    std::vector<RunBound> runBounds(paths.size(), RunBound { {}, 0.0, -1, false });
    const auto runOf = [&](std::size_t p) {
        RunBound& bound = runBounds[p];
        if (bound.leaves < 0) {
            const MuriNoteTarget& target = targets.at(paths[p].index);
            PathRuns::Run& run = runs.of(paths[p].index, paths[p].state.segment);
            if (run.leaves <= n)
                run.leaves = firstTickPastSegment(target, run.end - 1, n);
            const qsizetype segments = target.points().size() - 1;
            bound = { run.velocity, run.velocityDeviation, run.leaves, segments >= 1 && run.end == segments };
            if (run.end - run.first == 1)
                paths[p].leavesSegment = run.leaves;
        }
        return RunBound(bound);
    };
    const auto leavesSegment = [&](std::size_t p) {
        if (paths[p].leavesSegment < 0)
            paths[p].leavesSegment = firstTickPastSegment(targets.at(paths[p].index), paths[p].state.segment, n);
        return paths[p].leavesSegment;
    };
    // Within a millionth of the merge distance, far above the rounding of a
    // sampled position, the distance of two alike paths cannot tell their
    // answer. Where it changes so slowly that crossing that millionth would
    // take thousands of ticks (slides lasting far past their chart, side by
    // side), it is told down to a margin still far above that rounding,
    // which grows with each path's speed and the times its position is
    // worked out from, as an area edge's does; so few ticks lie within it.
    const auto slowlyClosing = [](double wide, double closing) {
        constexpr double slowCrossingTicks = 4096.0;
        return closing * slowCrossingTicks < wide * judgeTickRate;
    };
    const auto slowMargin = [&](std::size_t s, std::size_t b, double wide, double closing) {
        if (!slowlyClosing(wide, closing))
            return wide;
        // A sampled position is off by less than 1e-15 of its path's speed
        // times this scale and 3e-13 for its stage coordinates. One path's
        // speed never meets the other's times: a slow path lasting ages
        // beside a shorter one rounds no worse than each alone.
        const auto rounding = [&](std::size_t p) {
            const MuriNoteTarget& t = targets.at(paths[p].index);
            return runs.speedOf(paths[p].index) * (std::abs(time) + std::abs(t.start) + t.duration + 1.0);
        };
        // Twice that for a pair, now and later, is a hundredth of the margin at most.
        const double narrow = 2e-13 * std::max(rounding(s) + rounding(b), 1e3);
        return std::isfinite(narrow) ? std::min(wide, narrow) : wide;
    };
    HeldPairs held(mergedPairs);
    const double turn = 4.0 * runDirectionTolerance + 1e-12;
    // The pairs collectTouchPoints compares, in its order: each path with the
    // unmerged ones before it, up to the one it merges into. Each keeps its
    // answer up to a tick of its own. Two paths farther apart than the merge
    // distance stay apart while their speeds cannot close the gap. Else, along
    // their runs the direction test keeps its answer, and the distance changes
    // no faster than their velocities differ. Directions close to the limit
    // are compared as collectTouchPoints does: a direction is one segment's,
    // so the answer holds while both stay on their segments.
    // Among many paths, one farther from a path than the merge distance
    // plus what both speed bounds close before `first` cannot lower it or
    // merge, so each is compared only with the ones near it (and those it
    // was merged with in a tail), in the same order.
    std::optional<internal::NearPoints> nearby;
    std::vector<qint32> candidates;
    std::vector<char> isUnmerged;
    // The first tick a path starts or ends: the answer asked for lasts no
    // longer, and the ones the index leaves out keep theirs up to it.
    const qint64 pathsUntil = first;
    if (paths.size() >= nearbyPathsFrom && first < std::numeric_limits<qint64>::max()
        && std::is_sorted(active.begin(), active.end())) {
        double fastest = 0.0;
        for (const Path& path : paths)
            fastest = std::max(fastest, runs.speedOf(path.index));
        const double closing = 2.0 * fastest * double(first - n) / judgeTickRate / (1.0 - 1e-9);
        const double reach = (mergeDistance + 1e-6 + closing) / (1.0 - 1e-6) * (1.0 + 1e-6) + 1e-3;
        if (reach < 256.0) {
            nearby.emplace(reach);
            isUnmerged.assign(paths.size(), 0);
        }
    }
    std::vector<std::size_t> unmerged;
    std::vector<qint32> tailPaths; // the near ones in their tails
    const auto keep = [&](std::size_t b) {
        unmerged.push_back(b);
        if (nearby) {
            if (paths[b].inTail)
                tailPaths.push_back(qint32(b));
            nearby->add(paths[b].state.position, qint32(b));
            isUnmerged[b] = 1;
        }
    };
    // Each ask merging all the active paths is a pass of `runs`: a path whose
    // outcome of an earlier pass holds is compared again with the paths whose
    // being left unmerged changed since alone, and pairs keep their answers
    // from ask to ask, so that an ask costs what changed since the last.
    const qint64 pass = merging ? -1 : runs.beginPass(pathIndexes);
    std::vector<qint32> marked;
    for (std::size_t b = 0; b < paths.size(); ++b) {
        task::pollCancellation();
        // A held path merges as it did; left in, the later ones meet it.
        if (paths[b].index <= lastHeld) {
            keep(b);
            continue;
        }
        // What an earlier pass found for it, while that holds but for the
        // paths marked since, which alone are compared with it again (when
        // they are few).
        const PathRuns::MergeOutcome known = pass >= 0 ? runs.outcomeOf(paths[b].index) : PathRuns::MergeOutcome();
        bool retell = false;
        if (known.pass >= 0 && !known.held && known.from <= n && n + soon < known.until) {
            const qint32 reach = PathRuns::reachOf(paths[b].index, known);
            if (!runs.markedSince(known.pass, reach)) {
                first = std::min(first, known.until);
                if (first <= n + 1)
                    return n + 1;
                if (known.unmerged)
                    keep(b);
                continue;
            }
            retell = runs.markedAfter(known.pass, reach, marked);
        }
        // Whether the pair of s and b merges; a bound at n + 1 ends the search.
        bool done = false;
        qint64 outcomeUntil = std::numeric_limits<qint64>::max(); // the compared pairs' answers hold up to it
        bool heldOutcome = false;
        const auto merges = [&](std::size_t s) {
            task::pollCancellation();
            const MuriTouchPoint& x = paths[s].state;
            const MuriTouchPoint& y = paths[b].state;
            const MuriNoteTarget& f = targets.at(paths[s].index);
            const MuriNoteTarget& g = targets.at(paths[b].index);
            if (!samePathKind(f, g))
                return false;
            const quint64 pair = mergedTargetPair(paths[s].index, paths[b].index);
            // A pair merged now and held together in a tail stays merged to its end.
            if (held.given() && f.pathTarget == 1 && g.pathTarget == 1 && (paths[s].inTail || paths[b].inTail)
                && held.holds(pair)) {
                heldOutcome = true;
                return true;
            }
            // An answer told by an earlier ask, while it holds. Only answers
            // that took searches are kept: the others are told as fast anew.
            if (const PathRuns::PairAnswer known = runs.answerOf(pair); known.from <= n && n + soon < known.until) {
                outcomeUntil = std::min(outcomeUntil, known.until);
                first = std::min(first, known.until);
                done = first <= n + 1;
                return known.together;
            }
            bool searched = false;
            const double d = length(x.position, y.position);
            const double wide = 1e-6 * (1.0 + d);
            const double gap = std::abs(d - mergeDistance) - wide;
            // By the runs: the same answer while both keep to them.
            const RunBound u = runOf(s);
            const RunBound v = runOf(b);
            qint64 along = std::min(u.leaves, v.leaves);
            qint64 piece = along; // the first tick past the runs, or the segments near the likeness limit
            bool together = false;
            if (x.moving && y.moving) {
                const double chord = length(x.direction, y.direction);
                bool alikeNow = chord < mergeChord;
                if (!(std::abs(chord - mergeChord) > turn)) {
                    along = std::min({ along, leavesSegment(s), leavesSegment(b) });
                    piece = along;
                    alikeNow = alike(x, y);
                }
                if (alikeNow) {
                    // The distance decides: near its limit it cannot be told.
                    const double closing = length(u.velocity, v.velocity) + u.velocityDeviation + v.velocityDeviation;
                    const double clearance
                        = gap > 0.0 ? gap : std::abs(d - mergeDistance) - slowMargin(s, b, wide, closing);
                    together = d < mergeDistance;
                    const double margin = std::abs(d - mergeDistance) - clearance;
                    const double seconds = secondsKeepingSide(x.position - y.position, d, u.velocity - v.velocity,
                        u.velocityDeviation + v.velocityDeviation,
                        together ? mergeDistance - margin : mergeDistance + margin, together);
                    const double ticks = seconds < ticksPastTheClock / judgeTickRate
                        ? seconds * judgeTickRate * (1.0 - 1e-9)
                        : ticksPastTheClock;
                    // The first tick at which the distance no longer tells the answer.
                    const bool near = !(clearance > 0.0);
                    qint64 untold = along;
                    if (near) {
                        untold = n + 1;
                        together = distanceBelow(x.position, y.position, mergeDistance);
                    } else if (ticks < ticksPastTheClock) {
                        untold = std::min(along, n + qint64(std::floor(ticks)) + 1);
                    }
                    // Near the merge distance, or crawling towards it before
                    // any other bound, the merge test tells it further, while
                    // both keep to their segments.
                    if (untold < along && (near || (untold < first && slowlyClosing(wide, closing)))) {
                        const qint64 limit = std::min({ along, first, leavesSegment(s), leavesSegment(b) });
                        if (untold < limit) {
                            searched = true;
                            untold = firstTickMergeTestCanTurn(f, g, untold - 1, together, limit,
                                runs.speedOf(paths[s].index) + runs.speedOf(paths[b].index), runs.stretchOf(pair));
                        }
                    }
                    along = untold;
                }
            }
            // Apart by the speeds alone, whatever the directions, where that
            // bounds the answer later.
            if (along < pathsUntil && d > mergeDistance && gap > 0.0) {
                const double closing = runs.speedOf(paths[s].index) + runs.speedOf(paths[b].index);
                const double ticks = closing > 0.0 ? gap * judgeTickRate / closing * (1.0 - 1e-9) : ticksPastTheClock;
                along = std::max(along,
                    ticks < ticksPastTheClock ? n + qint64(std::floor(ticks)) + 1 : std::numeric_limits<qint64>::max());
            }
            // Past the runs (or past that bound), segment by segment, while
            // the answer holds. The answer is kept for later asks, so it is
            // told up to where a path starts or ends, not only up to the
            // bound found so far. A path past its last run stands, which ends
            // that at once.
            const auto standing = [&](const RunBound& r) { return r.last && along >= r.leaves; };
            if (x.moving && y.moving && along >= piece && along < pathsUntil && !standing(u) && !standing(v)) {
                PathRuns::MergeTestStretch stretch = runs.mergingStretchOf(pair);
                const qint64 past = along;
                searched = true;
                along = firstTickMergingCanTurnAlongSegments(
                    runs, paths[s].index, paths[b].index, n, along, together, pathsUntil, stretch);
                if (along > past)
                    runs.keepMergingStretch(pair, stretch);
            }
            // Past its last run a path stands at its last point, alike with
            // no other: a pair apart stays apart, and a merged pair of paths
            // is held together from its tail on. An answer that lasts until
            // then lasts to the ends, which bound `first` already.
            const auto standsFrom = [&](std::size_t p, const RunBound& r) {
                return r.last && along >= r.leaves
                    && (!together
                        || (held.given() && f.pathTarget == 1 && g.pathTarget == 1 && paths[p].tailFrom <= r.leaves));
            };
            const bool stands = standsFrom(s, u) || standsFrom(b, v);
            if (stands)
                along = std::numeric_limits<qint64>::max();
            // Held together from a tail on, which a later ask may not hold:
            // such an answer is told anew.
            if (stands && together)
                heldOutcome = true;
            else if (searched)
                runs.keepAnswer(pair, { n, along, together });
            outcomeUntil = std::min(outcomeUntil, along);
            first = std::min(first, along);
            done = first <= n + 1;
            return together;
        };
        bool merged = false;
        candidates.clear();
        // A pair held together in a tail has a path in its tail.
        if (nearby && held.given() && paths[b].inTail) {
            // The paths are in target order.
            held.earlierOf(paths[b].index, candidates);
            for (qint32& c : candidates) {
                const auto at = std::lower_bound(paths.cbegin(), paths.cend(), c,
                    [](const Path& p, qint32 target) { return p.index < target; });
                const std::size_t p = std::size_t(at - paths.cbegin());
                c = at != paths.cend() && at->index == c && isUnmerged[p] ? qint32(p) : -1;
            }
            std::erase(candidates, -1);
            std::sort(candidates.begin(), candidates.end());
        } else if (nearby && held.given()) {
            for (qint32 t : tailPaths) {
                if (held.holds(mergedTargetPair(paths[std::size_t(t)].index, paths[b].index)))
                    candidates.push_back(t);
            }
        }
        qint32 into = -1;
        const auto visit = [&](std::size_t s) {
            merged = merges(s);
            if (merged)
                into = paths[s].index;
            return merged || done;
        };
        if (retell) {
            // The pairs it was compared in keep their answers up to then.
            outcomeUntil = known.until;
            first = std::min(first, known.until);
            merged = !known.unmerged;
            into = merged ? known.into : -1;
            qint32 lostAfter = -1;
            for (const qint32 r : marked) {
                if (merged && r > into)
                    break;
                const auto at = std::lower_bound(
                    paths.cbegin(), paths.cend(), r, [](const Path& p, qint32 target) { return p.index < target; });
                if (at != paths.cend() && at->index == r && runs.outcomeOf(r).unmerged) {
                    // Left unmerged now: the first such that merges it takes it.
                    if (merges(std::size_t(at - paths.cbegin()))) {
                        merged = true;
                        into = r;
                        break;
                    }
                    if (done)
                        break;
                } else if (merged && r == into) {
                    // What it merged into is merged or gone: the paths after that are compared.
                    merged = false;
                    into = -1;
                    lostAfter = r;
                    break;
                }
            }
            if (lostAfter >= 0 && !done) {
                for (std::size_t s : unmerged) {
                    if (paths[s].index > lostAfter && visit(s))
                        break;
                }
            }
        } else if (!nearby || !nearby->forEachNear(paths[b].state.position, candidates, [&](qint32 s) {
                       return visit(std::size_t(s));
                   })) {
            for (std::size_t s : unmerged) {
                if (visit(s))
                    break;
            }
        } else {
            outcomeUntil = std::min(outcomeUntil, pathsUntil);
        }
        // Paths not looked at keep the outcomes of their last pass.
        if (done)
            return n + 1;
        if (!merged)
            keep(b);
        if (pass >= 0) {
            PathRuns::MergeOutcome outcome;
            outcome.from = n;
            outcome.until = outcomeUntil;
            outcome.into = into;
            outcome.unmerged = !merged;
            outcome.held = heldOutcome;
            runs.setOutcome(paths[b].index, pass, outcome);
        }
    }
    return first;
}

namespace {

template <typename Points>
bool collectUnmerged(const QList<MuriNoteTarget>& targets, std::span<const qint32> active,
    const std::vector<char>& mergedAway, double time, Points& points)
{
    points.clear();
    for (qint32 index : active) {
        task::pollCancellation();
        if (mergedAway[std::size_t(index)])
            continue;
        const MuriNoteTarget& target = targets.at(index);
        MuriTouchPoint sample;
        if (!sampleTarget(target, time, sample)) {
            if (target.pathKindCode != 0)
                return false;
            continue;
        }
        sample.targetIndex = index;
        points.push_back(sample);
    }
    return true;
}

} // namespace

bool collectHeldTouchPoints(const QList<MuriNoteTarget>& targets, std::span<const qint32> active,
    const HeldMerging& merging, double time, QList<MuriTouchPoint>& points)
{
    if (merging.covers(active))
        return collectUnmerged(targets, active, merging.mergedAway(), time, points);
    return collectTouchPoints<std::span<const qint32>, QSet<quint64>>(
               targets, active, nullptr, nullptr, time, points, &merging)
        >= 0;
}

bool collectHeldTouchPoints(const QList<MuriNoteTarget>& targets, std::span<const qint32> active,
    const HeldMerging& merging, const MuriMergedPairs* previousPairs, MuriMergedPairs* currentPairs, double time,
    std::vector<MuriTouchPoint>& points)
{
    if (currentPairs)
        *currentPairs = merging.pairs();
    if (merging.covers(active))
        return collectUnmerged(targets, active, merging.mergedAway(), time, points);
    return collectTouchPoints(targets, active, previousPairs, currentPairs, time, points, &merging) >= 0;
}

void HeldMerging::reset(qsizetype targetCount)
{
    forget();
    m_mergedAway.assign(std::size_t(targetCount), 0);
}

void HeldMerging::forget()
{
    for (qint32 index : m_flagged)
        m_mergedAway[std::size_t(index)] = 0;
    m_flagged.clear();
    m_pairs.clear();
    m_until = std::numeric_limits<qint64>::min();
    m_lastCovered = -1;
}

void HeldMerging::hold(std::span<const qint32> active, const MuriMergedPairs& pairs, qint64 until)
{
    forget();
    extend(active, pairs, until);
}

void HeldMerging::hold(std::span<const qint32> active, const QList<MuriTouchPoint>& points, qint64 until)
{
    forget();
    extend(active, points, until);
}

void HeldMerging::extend(std::span<const qint32> active, const MuriMergedPairs& pairs, qint64 until)
{
    for (quint64 pair : pairs) {
        const qint32 away = qint32(pair & 0xffffffffu);
        if (away > m_lastCovered) {
            m_flagged.push_back(away);
            m_mergedAway[std::size_t(away)] = 1;
        }
    }
    m_pairs = pairs;
    cover(active, until);
}

void HeldMerging::extend(std::span<const qint32> active, const QList<MuriTouchPoint>& points, qint64 until)
{
    qsizetype p = 0;
    for (qint32 index : active) {
        const bool left = p < points.size() && points.at(p).targetIndex == index;
        p += left;
        if (!left && index > m_lastCovered) {
            m_flagged.push_back(index);
            m_mergedAway[std::size_t(index)] = 1;
        }
    }
    cover(active, until);
}

void HeldMerging::cover(std::span<const qint32> active, qint64 until)
{
    m_until = m_lastCovered < 0 ? until : std::min(m_until, until);
    if (!active.empty())
        m_lastCovered = std::max(m_lastCovered, active.back());
}

qsizetype collectOverlappingTargets(const QList<MuriNoteTarget>& targets, const QList<qint32>& active,
    const QSet<quint64>* previousPairs, QSet<quint64>* currentPairs, double time, QList<MuriTouchPoint>& points)
{
    return collectTouchPoints(targets, active, previousPairs, currentPairs, time, points);
}

void collectMergedTouchPoints(const QList<MuriNoteTarget>& targets, const std::vector<qint32>& active,
    const MuriMergedPairs* previousPairs, MuriMergedPairs* currentPairs, double time,
    std::vector<MuriTouchPoint>& points)
{
    collectTouchPoints(targets, active, previousPairs, currentPairs, time, points);
}

void collectMergedTouchPoints(const QList<MuriNoteTarget>& targets, const std::vector<qint32>& active,
    const MuriMergedPairs* previousPairs, MuriMergedPairs* currentPairs, qint64 tick, PathRuns& runs,
    std::vector<MuriTouchPoint>& points)
{
    collectTouchPoints(targets, active, previousPairs, currentPairs, tickToSeconds(tick), points, nullptr, &runs, tick);
}

qsizetype collectOverlappingTargets(const QList<MuriNoteTarget>& targets, const QList<qint32>& active, qint64 tick,
    PathRuns& runs, QList<MuriTouchPoint>& points)
{
    return collectTouchPoints<QList<qint32>, QSet<quint64>>(
        targets, active, nullptr, nullptr, tickToSeconds(tick), points, nullptr, &runs, tick);
}

} // namespace vorlane::muri
