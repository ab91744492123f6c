#pragma once

#include "core/chart/analysis/HandActions.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QSharedData>
#include <QString>

#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace vorlane::muri {

// A target's points in stage coordinates, with a path's unit direction from
// each point to the next ((0, 0) at the last) and its longest step between
// two points when measured (directions empty when not). Shared by the targets
// at one point and by the paths of one point list.
struct MuriTargetPoints : QSharedData {
    QList<QPointF> points;
    QList<QPointF> directions;
    double longestStep = 0.0;
};

// Where a hand has to be: a point from start to end (a hand action), or a
// path it follows (one slide segment or wifi lane).
struct MuriNoteTarget {
    double start = 0.0;
    double end = 0.0; // never below start
    double duration = 0.0; // time to run along the points
    double radius = 0.0; // stage units
    MuriKeyRef keyRef; // the action's, or the identity key of a path's note
    QExplicitlySharedDataPointer<MuriTargetPoints> shape; // null: no points
    qint32 seq = -1;
    qint32 line = 1;
    qint32 column = 1;
    qint32 keySlot = -1; // as MuriJudgeAction::keySlot, for the note list the targets were built from
    quint16 kindCode = 0; // rowNameCode of the kind
    quint16 pathKindCode = 0; // of "normal" for a slide segment, "wifi" for a lane, empty for points
    qint8 pathTarget = 0; // 1 for a path

    QString key() const { return keyRef.text(keySlot); }
    void setKey(const QString& text) { keyRef = MuriKeyRef(text); } // a copy of its own
    const QString& kind() const { return rowName(kindCode); }
    const QString& pathKind() const { return rowName(pathKindCode); }
    // Stage coordinates.
    const QList<QPointF>& points() const { return shape ? shape->points : noPoints(); }
    // Points of their own, their steps measured on the fly.
    void setPoints(QList<QPointF> points);

private:
    static const QList<QPointF>& noPoints();
};

// Where one active target is at one time.
struct MuriTouchPoint {
    qint32 targetIndex = -1;
    QPointF position;
    QPointF direction; // unit vector, or (0, 0)
    double radius = 0.0;
    bool moving = false;
    qint32 segment = 0; // the position lies between points segment and segment + 1
};

// Two moving paths of one kind closer than this (and alike in direction) run together.
inline constexpr double pathMergeDistance = 10.0;

// Two merged targets as one 64-bit value: smaller index high, larger low.
inline quint64 mergedTargetPair(qint32 i, qint32 j)
{
    return (quint64(quint32(std::min(i, j))) << 32) | quint64(quint32(std::max(i, j)));
}

// Whether two targets are paths of one kind.
inline bool samePathKind(const MuriNoteTarget& a, const MuriNoteTarget& b)
{
    return a.pathKindCode != 0 && a.pathKindCode == b.pathKindCode;
}

void addPointTarget(QList<MuriNoteTarget>& targets, const QString& key, const QString& kind, qint32 seq,
    qint32 line, qint32 column, const QPointF& point, double start, double end, double radius);
void addPathTarget(QList<MuriNoteTarget>& targets, const QString& key, const QString& kind,
    const QString& pathKind, qint32 seq, qint32 line, qint32 column, const QList<QPointF>& points, double start,
    double duration, double end, double radius);
QPointF actionTargetPoint(const MuriJudgeAction& action);

// Action targets, touch-group targets, then (with `includePaths`) slide
// segment and wifi lane paths; stably sorted by start. The targets share the
// actions' keys and those of `keys`, when given.
QList<MuriNoteTarget> buildNoteTargets(const QList<TimelineNoteMarker>& notes,
    const QList<MuriJudgeAction>& actions, const QList<MuriKeyedIndexes>& touchGroups,
    const QHash<qint32, qint32>& groupByAction, bool includePaths, double radius,
    const QList<QString>* keys = nullptr);

// How fast a path's sampled position can move, in stage units per second; 0
// for points, infinity when the path's numbers do not tell.
double pathSpeedBound(const MuriNoteTarget& target);

// Each target's pathSpeedBound, measured the first time it is asked for.
class PathSpeedBounds {
public:
    // Forgets the earlier targets; `targets` must outlive the use.
    void reset(const QList<MuriNoteTarget>& targets)
    {
        m_targets = &targets;
        m_speeds.assign(std::size_t(targets.size()), std::numeric_limits<double>::quiet_NaN());
    }
    double of(qint32 index)
    {
        double& known = m_speeds[std::size_t(index)];
        if (std::isnan(known))
            known = pathSpeedBound(m_targets->at(index));
        return known;
    }

private:
    const QList<MuriNoteTarget>* m_targets = nullptr;
    std::vector<double> m_speeds;
};

// The target's position and direction at a time; nothing when it is not active.
std::optional<MuriTouchPoint> targetStateAt(const MuriNoteTarget& target, double time);

// The touch points of the active targets at a time, paths running together
// merged into one; merged pairs go into `currentPairs`.
QList<MuriTouchPoint> collectOverlappingTargets(const QList<MuriNoteTarget>& targets,
    const QList<qint32>& active, const QSet<quint64>* previousPairs, QSet<quint64>* currentPairs, double time);
// The same into `points` (cleared first), so that a caller stepping many ticks
// reuses one buffer; returns how many of the active targets were sampled,
// merged or not.
qsizetype collectOverlappingTargets(const QList<MuriNoteTarget>& targets, const QList<qint32>& active,
    const QSet<quint64>* previousPairs, QSet<quint64>* currentPairs, double time, QList<MuriTouchPoint>& points);

// A tick's merged pairs as a short list without repeats; a tick merges few
// pairs, and the list keeps its buffer from tick to tick.
using MuriMergedPairs = std::vector<quint64>;
// The same with the pairs and points in reused vectors.
void collectMergedTouchPoints(const QList<MuriNoteTarget>& targets, const std::vector<qint32>& active,
    const MuriMergedPairs* previousPairs, MuriMergedPairs* currentPairs, double time,
    std::vector<MuriTouchPoint>& points);

// The merging of the active paths found on one tick, known to come out the
// same on the ticks after it up to `until` while no path is retired: what it
// merged, so that those ticks sample the targets left and compare no paths.
// A path merges with the ones before it in index order alone, so a path
// admitted later leaves it as it is: it covers the active targets up to an
// index, and the later ones are merged on each tick until it is extended to
// them.
class HeldMerging {
public:
    // Forgets what was held; flags are kept for `targetCount` targets.
    void reset(qsizetype targetCount);
    bool holdsAt(qint64 tick) const { return tick < m_until; }
    qint64 until() const { return m_until; }
    qint32 lastCovered() const { return m_lastCovered; }
    // Whether it covers every one of the `active` targets (in index order).
    bool covers(std::span<const qint32> active) const { return active.empty() || active.back() <= m_lastCovered; }
    // Holds the merging of the `active` targets up to `until` (excluded) by
    // its pairs, as mergedTargetPair gives them: the later target of each is
    // merged away.
    void hold(std::span<const qint32> active, const MuriMergedPairs& pairs, qint64 until);
    // Holds a merging by the points it left: the `active` targets not among
    // them are merged away. Both are in the same order.
    void hold(std::span<const qint32> active, const QList<MuriTouchPoint>& points, qint64 until);
    // The same for the active targets it does not cover yet, merged as
    // `pairs` or `points` tell, up to `until` at the latest; the targets it
    // covers merge as they did.
    void extend(std::span<const qint32> active, const MuriMergedPairs& pairs, qint64 until);
    void extend(std::span<const qint32> active, const QList<MuriTouchPoint>& points, qint64 until);
    void forget();
    const MuriMergedPairs& pairs() const { return m_pairs; }
    const std::vector<char>& mergedAway() const { return m_mergedAway; }

private:
    void cover(std::span<const qint32> active, qint64 until);

    qint64 m_until = std::numeric_limits<qint64>::min();
    qint32 m_lastCovered = -1;
    MuriMergedPairs m_pairs;
    std::vector<char> m_mergedAway; // by target index
    std::vector<qint32> m_flagged; // the indexes flagged in m_mergedAway
};

// The touch points of a tick at which `merging` holds: the targets it covers
// are sampled without comparing paths (the ones it merged away left out, the
// others in order), the later ones merged as collectMergedTouchPoints merges
// them (their pairs added to the merging's in `currentPairs`). False when a
// path is not sampled, which such a merging rules out; `points` are then not
// to be used.
bool collectHeldTouchPoints(const QList<MuriNoteTarget>& targets, std::span<const qint32> active,
    const HeldMerging& merging, double time, QList<MuriTouchPoint>& points);
bool collectHeldTouchPoints(const QList<MuriNoteTarget>& targets, std::span<const qint32> active,
    const HeldMerging& merging, const MuriMergedPairs* previousPairs, MuriMergedPairs* currentPairs, double time,
    std::vector<MuriTouchPoint>& points);

// Per path, the run of segments around the one it is on along which it
// keeps its direction and its velocity within a hair, found once a run, and
// its speed bound.
class PathRuns {
public:
    struct Run {
        qint32 first = 0;
        qint32 end = 0; // one past the run's last segment
        QPointF direction; // the first segment's
        QPointF velocity; // the first segment's, stage units a second
        double velocityDeviation = 0.0; // the farthest any segment's is from it
        qint64 leaves = -1; // the first tick past the run, once asked
    };
    // Forgets the earlier targets; `targets` must outlive the use.
    void reset(const QList<MuriNoteTarget>& targets);
    // The run of target `index` around `segment`; valid until the next call.
    Run& of(qint32 index, qint32 segment);
    // pathSpeedBound of target `index`, measured once.
    double speedOf(qint32 index)
    {
        double& speed = slotOf(index).speed;
        if (std::isnan(speed))
            speed = pathSpeedBound(m_targets->at(index));
        return speed;
    }
    // The first tick after `n` at which target `index`, on `segment` then,
    // is past that segment or no longer sampled; found once a segment.
    qint64 leavesSegment(qint32 index, qint32 segment, qint64 n);
    const MuriNoteTarget& target(qint32 index) const { return m_targets->at(index); }
    // Ticks over which the merge test of two paths was found to come out
    // alike: `below` from `from` up to `until` (excluded).
    struct MergeTestStretch {
        qint64 from = 0;
        qint64 until = 0;
        bool below = false;
    };
    // The stretch last found for a pair of targets (mergedTargetPair), empty
    // until one is.
    MergeTestStretch& stretchOf(quint64 pair) { return m_stretches[pair]; }
    // The same for the pair's whole answer, direction and distance, told
    // segment by segment past the paths' runs.
    MergeTestStretch mergingStretchOf(quint64 pair) const { return m_mergings.value(pair); }
    void keepMergingStretch(quint64 pair, const MergeTestStretch& stretch) { m_mergings.insert(pair, stretch); }

    // A pair's merge answer and the ticks from `from` up to `until`
    // (excluded) over which it holds.
    struct PairAnswer {
        qint64 from = 0;
        qint64 until = 0;
        bool together = false;
    };
    // The answer kept for a pair (mergedTargetPair), empty when none is.
    PairAnswer answerOf(quint64 pair)
    {
        const auto& answers = slotOf(qint32(pair & 0xffffffffu)).answers;
        return answers.empty() ? PairAnswer() : answerAmong(answers, pair);
    }
    // Keeps a pair's answer in place of the one before; the later target's
    // answers that ran out by then are let go.
    void keepAnswer(quint64 pair, const PairAnswer& answer);

    // What one merging of the active paths found for a path: left unmerged,
    // or merged into `into`; with `until`, the ticks from `from` up to it
    // over which that holds while the paths left unmerged before it (and
    // `into`) stay so. Each merging of the active paths in index order is a
    // pass of its own number; a path whose being left unmerged changes is
    // marked with it, so that a later pass tells whether any path before
    // another changed since that one's outcome was found.
    struct MergeOutcome {
        qint64 pass = -1; // none found
        qint64 from = 0;
        qint64 until = std::numeric_limits<qint64>::min(); // none told
        qint32 into = -1;
        bool unmerged = false;
        bool held = false; // by a pair held together in a tail, which later ticks may not hold
    };
    // Starts a pass over the active paths (`paths`, ascending): the ones an
    // earlier pass left unmerged that are gone since are marked.
    qint64 beginPass(std::span<const qint32> paths);
    // What the passes found for target `index`; none before the first.
    const MergeOutcome& outcomeOf(qint32 index) const
    {
        static const MergeOutcome none;
        const Slot* slot = findSlot(index);
        return slot ? slot->outcome : none;
    }
    // The outcome the pass found for target `index`, marked when its being
    // left unmerged changed.
    void setOutcome(qint32 index, qint64 pass, const MergeOutcome& outcome);
    // The targets below this one are those whose being left unmerged an
    // outcome of target `index` rests on.
    static qint32 reachOf(qint32 index, const MergeOutcome& outcome)
    {
        return outcome.unmerged ? index : outcome.into + 1;
    }
    // Whether a target below `below` was marked after pass `pass`.
    bool markedSince(qint64 pass, qint32 below) const { return markedBelow(below) > pass; }
    // The targets below `below` marked after pass `pass`, ascending, into
    // `out`; false when there are more than a few.
    bool markedAfter(qint64 pass, qint32 below, std::vector<qint32>& out) const;
    qint64 passes() const { return m_passes; }
    // The active paths of the last pass.
    const std::vector<qint32>& passPaths() const { return m_passPaths; }

private:
    struct Slot {
        Run run;
        double speed = std::numeric_limits<double>::quiet_NaN();
        std::vector<qint64> segmentLeaves; // by segment, -1 until found; empty until one is asked for
        std::vector<std::pair<qint32, PairAnswer>> answers; // of its pairs with earlier targets, by those
        MergeOutcome outcome;
    };
    static PairAnswer answerAmong(const std::vector<std::pair<qint32, PairAnswer>>& answers, quint64 pair);
    // The latest pass that marked a target below `index`, -1 for none.
    qint64 markedBelow(qint32 index) const;
    void mark(qint32 index, qint64 pass);
    // Only the paths a walk asks about have a slot: a chart's taps, holds and
    // touches, most of its targets, have none.
    Slot& slotOf(qint32 index)
    {
        if (Slot* slot = findSlot(index))
            return *slot;
        return addSlot(index);
    }
    Slot* findSlot(qint32 index)
    {
        return std::size_t(index) < m_slotIds.size() && m_slotIds[std::size_t(index)] >= 0
            ? &m_slots[std::size_t(m_slotIds[std::size_t(index)])]
            : nullptr;
    }
    const Slot* findSlot(qint32 index) const { return const_cast<PathRuns*>(this)->findSlot(index); }
    Slot& addSlot(qint32 index);

    const QList<MuriNoteTarget>* m_targets = nullptr;
    std::vector<Slot> m_slots; // in the order they were asked for
    std::vector<qint32> m_slotIds; // by target index, -1 for none; empty until the first slot
    QHash<quint64, MergeTestStretch> m_stretches;
    QHash<quint64, MergeTestStretch> m_mergings;
    qint64 m_passes = 0;
    std::vector<qint32> m_passPaths; // the last pass's
    // The latest pass marking each target, as prefix maxima (a Fenwick
    // tree); empty until the first mark.
    std::vector<qint64> m_marks;
    std::vector<std::pair<qint64, qint32>> m_marked; // each mark: pass and target, in pass order
    std::size_t m_markedKept = 0; // after the last letting go
};

// collectMergedTouchPoints and collectOverlappingTargets (without pairs) at
// tick `tick` of a walk whose asks of firstTickMergingCanChange keep their
// outcomes in `runs`: a path whose outcome holds is compared again only with
// the paths whose being left unmerged changed since.
void collectMergedTouchPoints(const QList<MuriNoteTarget>& targets, const std::vector<qint32>& active,
    const MuriMergedPairs* previousPairs, MuriMergedPairs* currentPairs, qint64 tick, PathRuns& runs,
    std::vector<MuriTouchPoint>& points);
qsizetype collectOverlappingTargets(const QList<MuriNoteTarget>& targets, const QList<qint32>& active, qint64 tick,
    PathRuns& runs, QList<MuriTouchPoint>& points);

// The first tick after `n` at which the merging of the active paths could
// come out otherwise than at tick n, when all of them were sampled then:
// none starts, enters its tail or ends before it, and each pair the merging
// compared at n keeps its answer: apart by more than the merge distance
// plus what their speed bounds close, or, while both keep to their runs of
// segments (so their directions and velocities), not crossing the merge
// distance as they move relative to each other. `mergedPairs`, when given,
// are the pairs merged at n, which the ticks after hold together in a tail.
// With `merging` (holding at n + 1), only the pairs of the paths it does not
// cover are asked about. n + 1 when that cannot be told. `runs` keeps what
// an ask found, the pairs' answers and each path's outcome, for the walk's
// later asks, which compare again only what changed since.
qint64 firstTickMergingCanChange(const QList<MuriNoteTarget>& targets, std::span<const qint32> active, qint64 n,
    PathRuns& runs, const MuriMergedPairs* mergedPairs = nullptr, const HeldMerging* merging = nullptr);

// Whether a walk asks firstTickMergingCanChange on a tick. Where the paths'
// merging keeps changing, the answer holds it for a tick or two and costs
// more than sampling those ticks: after such an answer the walk asks again
// only after twice as many ticks as the time before, up to 64, and samples
// the ticks between as it would without the question.
class MergingQuestions {
public:
    bool dueAt(qint64 n) const { return n >= m_next; }
    // What the question answered on tick n.
    void answered(qint64 n, qint64 firstChange)
    {
        if (firstChange - n > 3) {
            m_misses = 0;
            m_next = std::numeric_limits<qint64>::min();
            return;
        }
        m_misses = std::min(m_misses + 1, 6);
        m_next = n + (qint64(1) << m_misses);
    }

private:
    qint64 m_next = std::numeric_limits<qint64>::min();
    int m_misses = 0;
};

} // namespace vorlane::muri
