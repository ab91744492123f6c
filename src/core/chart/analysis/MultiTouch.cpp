#include "core/chart/analysis/MultiTouch.h"

#include "core/chart/analysis/FindingTexts.h"
#include "core/chart/analysis/JudgeClock.h"
#include "core/chart/analysis/NoteLabels.h"
#include "core/chart/analysis/StageGeometry.h"
#include "task/CancellationScope.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

constexpr double eps = 0.000001;

// The first tick n >= 0 at which `seconds` <= n / 180 + 1e-6, by the same
// arithmetic as the loop's test.
qint64 firstTickReaching(double seconds)
{
    qint64 n = std::max<qint64>(0, qint64(std::ceil((seconds - eps) * judgeTickRate)) - 2);
    while (!(seconds <= tickToSeconds(n) + eps))
        ++n;
    return n;
}

// The first tick at which a target ending at `seconds` is retired or no
// longer sampled, whichever test turns first.
qint64 firstTickEnding(double seconds)
{
    qint64 n = std::max<qint64>(0, qint64(std::ceil((seconds - eps) * judgeTickRate)) - 2);
    while (!(seconds <= tickToSeconds(n) + eps) && !(tickToSeconds(n) >= seconds - 1e-6))
        ++n;
    return n;
}

// Whether two of the active targets are paths of one kind, the only targets
// that can merge.
bool hasMergeablePair(const QList<MuriNoteTarget>& targets, const QList<qint32>& active)
{
    for (qsizetype i = 0; i < active.size(); ++i) {
        const QString& kind = targets.at(active.at(i)).pathKind;
        if (kind.isEmpty())
            continue;
        for (qsizetype j = i + 1; j < active.size(); ++j) {
            if (targets.at(active.at(j)).pathKind == kind)
                return true;
        }
    }
    return false;
}

} // namespace

bool isTouchKind(const QString& kind)
{
    const QString word = kind.trimmed().toLower();
    return word == u"touch"_s || word == u"touch_hold"_s || word == u"touch_group"_s;
}

void groupContacts(const QList<MuriTouchPoint>& points, const QList<MuriNoteTarget>& targets,
    const std::vector<bool>& touchTargets, QList<MuriContactGroup>& groups)
{
    groups.clear();
    for (const MuriTouchPoint& point : points) {
        task::pollCancellation();
        const bool pointTarget = targets.at(point.targetIndex).pathTarget == 0;
        MuriContactGroup* found = nullptr;
        if (pointTarget) {
            for (MuriContactGroup& group : groups) {
                if (targets.at(group.first).pathTarget == 0
                    && distanceAtMost(group.point.position, point.position, 0.001)
                    && std::abs(group.point.radius - point.radius) <= 0.001) {
                    found = &group;
                    break;
                }
            }
        }
        if (!found) {
            groups.append({ point, point.targetIndex, false, false });
            found = &groups.last();
        }
        if (touchTargets[std::size_t(point.targetIndex)])
            found->touch = true;
        else
            found->nonTouch = true;
    }
}

void detectMultiTouch(const QList<TimelineNoteMarker>& notes, const QList<MuriJudgeAction>& actions,
    const QList<MuriKeyedIndexes>& touchGroups, const QHash<qint32, qint32>& groupByAction,
    const QHash<QString, const TimelineNoteMarker*>& notesByKey, const QHash<QString, QString>& headStarNoteKeys,
    const MuriAnalysisOptions& options, QList<runtime::ValidationMarker>* markers, QSet<QString>* multiTouchKeys,
    const QList<QString>* keys, const QList<MuriNoteTarget>* built)
{
    if (!markers)
        return;
    QList<MuriNoteTarget> targets = built ? *built
                                          : buildNoteTargets(notes, actions, touchGroups, groupByAction, true,
                                              handRadiusFromOptions(options), keys);
    // Targets starting beyond the judge clock take no part; later ends are cut.
    targets.removeIf([&](const MuriNoteTarget& target) {
        return (options.excludeTouchTargets && isTouchKind(target.kind)) || !tickFits(target.start)
            || std::isnan(target.end);
    });
    for (MuriNoteTarget& target : targets)
        target.end = std::min(target.end, latestJudgeSeconds);
    if (targets.isEmpty())
        return;
    std::vector<bool> touchTargets(std::size_t(targets.size()));
    for (qsizetype i = 0; i < targets.size(); ++i)
        touchTargets[std::size_t(i)] = isTouchKind(targets.at(i).kind);

    qint64 lastTick = 0;
    for (const MuriNoteTarget& target : std::as_const(targets)) {
        task::pollCancellation();
        lastTick = std::max(lastTick, lastTickBefore(target.end));
    }

    qsizetype cursor = 0;
    QList<qint32> active;
    QSet<quint64> previousPairs;
    QSet<quint64> currentPairs;
    QSet<std::pair<QString, QString>> sameHeadPairs;
    QHash<QString, qsizetype> findingIndexByKey;
    QList<qint32> involved;
    QList<MuriTouchPoint> points;
    QList<MuriContactGroup> groups;

    const auto emitFinding = [&](qint64 tick, bool pairFlag, bool touchInvolved, int nonTouchHands) {
        std::sort(involved.begin(), involved.end(), [&](qint32 a, qint32 b) {
            task::pollCancellation();
            const MuriNoteTarget& x = targets.at(a);
            const MuriNoteTarget& y = targets.at(b);
            return std::tie(x.seq, x.line, x.column) < std::tie(y.seq, y.line, y.column);
        });
        QList<qint32> kept;
        QStringList keys;
        for (qint32 index : std::as_const(involved)) {
            task::pollCancellation();
            const QString& key = targets.at(index).key;
            if (keys.contains(key))
                continue;
            keys.append(key);
            kept.append(index);
            if (multiTouchKeys)
                multiTouchKeys->insert(key);
        }
        const QString findingKey = keys.join(u'|');
        const int severity = (pairFlag || (touchInvolved && nonTouchHands <= 2)) ? Warning : Muri;
        const auto existing = findingIndexByKey.constFind(findingKey);
        qsizetype slot = -1;
        if (existing != findingIndexByKey.constEnd() && existing.value() >= 0) {
            if (!(markers->at(existing.value()).severity == Warning && severity == Muri))
                return;
            slot = existing.value();
        }
        qint32 anchor = kept.constFirst();
        MuriSourceKey anchorKey = targetSourceKey(targets.at(anchor));
        QStringList labels;
        labels.reserve(kept.size());
        for (qint32 index : std::as_const(kept)) {
            const MuriSourceKey key = targetSourceKey(targets.at(index));
            if (isEarlierSource(key, anchorKey)) {
                anchor = index;
                anchorKey = key;
            }
            labels.append(targetLabel(targets.at(index), notesByKey, headStarNoteKeys));
        }
        const MuriNoteTarget& a = targets.at(anchor);
        runtime::ValidationMarker marker;
        marker.kind = MultiTouch;
        marker.severity = severity;
        marker.time = tickToSeconds(tick);
        marker.anchorTime = a.start;
        marker.line = a.line;
        marker.column = a.column;
        marker.noteKey = a.key;
        marker.category = categoryLabel(MultiTouch, 1);
        marker.textCode = MultiTouchFormed;
        marker.text.noteList = labels.join(u", "_s);
        marker.text.likelihood = severity;
        marker.message = localizeFindingText(MultiTouchFormed, marker.text, English);
        if (slot >= 0) {
            (*markers)[slot] = std::move(marker);
        } else {
            findingIndexByKey.insert(findingKey, markers->size());
            runtime::emplaceValidationMarker(*markers, markers->size(), marker);
        }
    };

    qint64 n = 0;
    while (n <= lastTick) {
        task::pollCancellation();
        const double t = tickToSeconds(n);
        const double tt = t + eps;
        while (cursor < targets.size() && targets.at(cursor).start <= tt)
            active.append(qint32(cursor++));

        currentPairs.clear();
        collectOverlappingTargets(targets, active, &previousPairs, &currentPairs, t, points);

        for (quint64 pair : std::as_const(currentPairs)) {
            task::pollCancellation();
            const qint32 i = qint32(pair >> 32);
            const qint32 j = qint32(pair & 0xffffffffu);
            const MuriNoteTarget& ti = targets.at(i);
            const MuriNoteTarget& tj = targets.at(j);
            if (ti.kind != u"slide"_s || tj.kind != u"slide"_s)
                continue;
            const TimelineNoteMarker* a = notesByKey.value(ti.key);
            const TimelineNoteMarker* b = notesByKey.value(tj.key);
            if (!a || !b || b->startPosition != a->startPosition || std::abs(a->time - b->time) > eps
                || std::abs(ti.start - tj.start) > eps || std::abs(ti.start - a->slideStartTime) > eps
                || std::abs(tj.start - b->slideStartTime) > eps || tickAtOrAfter(ti.start) != n)
                continue;
            sameHeadPairs.insert({ ti.key, tj.key });
        }

        // Without a merged pair, two points need at most two hands and no
        // pair exception applies: nothing to count.
        if (points.size() < 2 || (points.size() == 2 && currentPairs.isEmpty()))
            groups.clear();
        else
            groupContacts(points, targets, touchTargets, groups);
        int total = 0;
        int nonTouchHands = 0;
        bool touchInvolved = false;
        bool anyPoint = false;
        involved.clear();
        for (const MuriContactGroup& group : std::as_const(groups)) {
            task::pollCancellation();
            ++total;
            involved.append(group.first);
            anyPoint = anyPoint || targets.at(group.first).pathTarget == 0;
            touchInvolved = touchInvolved || group.touch;
            if (group.nonTouch)
                ++nonTouchHands;
        }
        if (total > 2) {
            emitFinding(n, false, touchInvolved, nonTouchHands);
        } else if (total == 2 && anyPoint) {
            bool pairFlag = false;
            for (quint64 pair : std::as_const(currentPairs)) {
                task::pollCancellation();
                const qint32 i = qint32(pair >> 32);
                const qint32 j = qint32(pair & 0xffffffffu);
                if (!sameHeadPairs.contains({ targets.at(i).key, targets.at(j).key }))
                    continue;
                if (!involved.contains(i))
                    involved.append(i);
                if (!involved.contains(j))
                    involved.append(j);
                pairFlag = true;
            }
            if (pairFlag)
                emitFinding(n, true, touchInvolved, nonTouchHands);
        }

        const qsizetype retired = active.removeIf([&](qint32 index) { return targets.at(index).end <= tt; });
        previousPairs.swap(currentPairs);

        // The next tick at which anything can change. While at most one
        // target is active every tick needs at most one hand. While no two
        // active targets could merge (two paths of one kind), a tick's result
        // depends only on which targets are sampled, not where paths are, so
        // once a tick retired nothing, every tick up to the next admission or
        // end repeats it exactly. Either way those ticks are skipped.
        qint64 next = n + 1;
        const bool frozen = active.size() <= 1 || (retired == 0 && !hasMergeablePair(targets, active));
        if (frozen) {
            qint64 event = cursor < targets.size() ? firstTickReaching(targets.at(cursor).start)
                                                   : std::numeric_limits<qint64>::max();
            if (active.size() > 1) {
                for (qint32 index : std::as_const(active))
                    event = std::min(event, firstTickEnding(targets.at(index).end));
            }
            if (event > next) {
                next = event;
                // Skipped ticks merge nothing.
                previousPairs.clear();
            }
        }
        n = next;
    }
}

} // namespace vorlane::muri
