#include "core/chart/analysis/SlideJudgePaths.h"

#include "core/chart/analysis/JudgeClock.h"
#include "core/chart/analysis/JudgeTargets.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/NoteLabels.h"
#include "core/chart/analysis/PathSamples.h"
#include "core/chart/analysis/StageGeometry.h"
#include "core/chart/analysis/internal/FreedAside.h"
#include "core/chart/analysis/internal/SidePasses.h"
#include "core/chart/transform/SlideData.h"
#include "task/CancellationScope.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>
#include <optional>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

constexpr double judgeLead = 1.0 / 12.0;
constexpr double giveUpAfter = 86400.0;
constexpr double tailBase = 0.23333333333333334; // 14/60 s

// The moment after which a run ending at `endTime` gives up.
double giveUpLimit(double endTime)
{
    return endTime + giveUpAfter + 1e-6;
}

MuriAreaSequence areaSequenceOf(const MuriJudgeSequence& sequence)
{
    MuriAreaSequence areas;
    areas.reserve(sequence.size());
    for (const QStringList& step : sequence) {
        QList<qint8> indexes;
        indexes.reserve(step.size());
        for (const QString& name : step) {
            const int index = judgeAreaIndex(name);
            if (index >= 0)
                indexes.append(qint8(index));
        }
        areas.append(std::move(indexes));
    }
    return areas;
}

// Per step of an area sequence, the areas of the steps from it on; one more
// entry, no areas, after the last step.
std::vector<quint64> areasFromOf(const MuriAreaSequence& steps)
{
    std::vector<quint64> from(std::size_t(steps.size()) + 1, 0);
    for (qsizetype k = steps.size() - 1; k >= 0; --k) {
        quint64 mask = from[std::size_t(k) + 1];
        for (qint8 area : steps.at(k))
            mask |= quint64(1) << area;
        from[std::size_t(k)] = mask;
    }
    return from;
}

// The area sequences of every catalogue entry (a wifi's lanes one after the
// other) and what areasFromOf gives for each, made once per process; the
// catalogue stays loaded, so its entries' addresses are stable keys, and so
// are the kept sequences' data, which the runs share.
struct CatalogueAreaTables {
    QHash<const simai::SlideCatalogueEntry*, QList<MuriAreaSequence>> byEntry;
    QHash<const void*, std::vector<quint64>> fromByData;
};

const CatalogueAreaTables& catalogueAreaTables()
{
    static const CatalogueAreaTables tables = [] {
        CatalogueAreaTables built;
        for (const simai::SlideCatalogueEntry& e : simai::slideCatalogue().entries) {
            QList<MuriAreaSequence>& areas = built.byEntry[&e];
            if (e.wifi) {
                for (const MuriJudgeSequence& lane : e.laneJudgeSteps)
                    areas.append(areaSequenceOf(lane));
            } else {
                areas.append(areaSequenceOf(e.judgeSteps));
            }
            for (const MuriAreaSequence& sequence : std::as_const(areas)) {
                if (!sequence.isEmpty())
                    built.fromByData.insert(sequence.constData(), areasFromOf(sequence));
            }
        }
        return built;
    }();
    return tables;
}

const QList<MuriAreaSequence>* catalogueAreas(const simai::SlideCatalogueEntry* entry)
{
    const auto& byEntry = catalogueAreaTables().byEntry;
    const auto found = byEntry.constFind(entry);
    return found == byEntry.constEnd() ? nullptr : &found.value();
}

bool consumedHas(quint64 consumed, int area)
{
    return (consumed >> area) & 1u;
}

// Step 6 of the advance: the first name of the next step that is touched, or
// released and not yet consumed.
bool takeNextArea(const QList<qint8>& step, const MuriJudgeTickInput& input, quint64* consumed, int* area,
    bool* fromTouched)
{
    for (qint8 name : step) {
        if (input.isTouched(name)) {
            *area = name;
            *fromTouched = true;
            return true;
        }
        if (!consumedHas(*consumed, name) && input.isReleased(name)) {
            *consumed |= quint64(1) << name;
            *area = name;
            *fromTouched = false;
            return true;
        }
    }
    return false;
}

// Records the contact takeNextArea found.
void recordTaken(const MuriJudgeTickInput& input, int area, bool fromTouched, MuriJudgeStepState* state)
{
    if (fromTouched)
        input.recordTouched(area, state);
    else
        input.recordReleased(area, state);
}

double criticalWindowOf(const TimelineNoteMarker& note, double* f)
{
    const qsizetype k
        = std::min(note.slide().segmentDurations.size(), note.slide().segmentCriticalProportions().size()) - 1;
    *f = k < 0
        ? 0.0
        : std::max(note.slide().segmentDurations.at(k), 0.0) * (1.0 - note.slide().segmentCriticalProportions().at(k));
    return slideTailJudgeWindow(*f);
}

// The fields a slide run and a wifi run share.
template <typename Run> void fillRunHeader(Run* run, const TimelineNoteMarker& note, const QString* key)
{
    run->note = &note;
    run->key = key ? *key : noteIdentityKey(note);
    run->judgeStart = note.time - judgeLead;
    run->movementStart = note.slideStartTime;
    run->endTime = note.endTime;
}

// Per step of a path, the judge areas a contact on it surely covers and
// those it may cover; see AreaGrid::pathTable.
struct PathAreaTable {
    QList<QPointF> points; // keeps the key's storage alive
    std::vector<quint64> sure;
    std::vector<quint64> maybe;
    std::vector<qint32> nextChange; // the next step whose masks differ from this one's
};

// Which judge areas a hand of one radius covers where. A grid of stage cells
// keeps, per cell, the areas that surely cover every point of it and the
// areas that may cover some; only the latter are measured, so the answer is
// the one of measuring every area.
class AreaGrid {
public:
    explicit AreaGrid(double handRadius)
        : m_handRadius(handRadius)
    {
        double left = std::numeric_limits<double>::infinity();
        double top = left;
        double right = -left;
        double bottom = -left;
        for (int a = 0; a < judgeAreaCount; ++a) {
            m_centres[a] = simai::touchAreaCenter(judgeAreaNames().at(a));
            m_reach[a] = judgeAreaRadius(judgeAreaNames().at(a)) + handRadius + 1e-6;
            left = std::min(left, m_centres[a].x() - m_reach[a]);
            right = std::max(right, m_centres[a].x() + m_reach[a]);
            top = std::min(top, m_centres[a].y() - m_reach[a]);
            bottom = std::max(bottom, m_centres[a].y() + m_reach[a]);
        }
        m_origin = QPointF(left - cellSize, top - cellSize);
        m_columns = std::max(1, int(std::ceil((right - left) / cellSize)) + 2);
        m_rows = std::max(1, int(std::ceil((bottom - top) / cellSize)) + 2);
        m_sure.assign(std::size_t(m_columns * m_rows), 0);
        m_maybe.assign(std::size_t(m_columns * m_rows), 0);
        for (int r = 0; r < m_rows; ++r) {
            for (int c = 0; c < m_columns; ++c) {
                const double x0 = m_origin.x() + c * cellSize;
                const double y0 = m_origin.y() + r * cellSize;
                const double x1 = x0 + cellSize;
                const double y1 = y0 + cellSize;
                quint64 sure = 0;
                quint64 maybe = 0;
                for (int a = 0; a < judgeAreaCount; ++a) {
                    const QPointF& o = m_centres[a];
                    const double nx = std::clamp(o.x(), x0, x1) - o.x();
                    const double ny = std::clamp(o.y(), y0, y1) - o.y();
                    const double fx = std::max(std::abs(x0 - o.x()), std::abs(x1 - o.x()));
                    const double fy = std::max(std::abs(y0 - o.y()), std::abs(y1 - o.y()));
                    // Margins well above rounding keep both masks on the safe side.
                    const double inner = m_reach[a] - 1e-3;
                    const double outer = m_reach[a] + 1e-3;
                    if (fx * fx + fy * fy < inner * inner)
                        sure |= quint64(1) << a;
                    if (nx * nx + ny * ny <= outer * outer)
                        maybe |= quint64(1) << a;
                }
                m_sure[std::size_t(r * m_columns + c)] = sure;
                m_maybe[std::size_t(r * m_columns + c)] = maybe & ~sure;
            }
        }
    }

    // The grid of a hand radius, made once per process for the latest few
    // radii and shared between threads.
    static std::shared_ptr<const AreaGrid> of(double handRadius)
    {
        static std::mutex mutex;
        static std::vector<std::shared_ptr<const AreaGrid>> kept;
        const std::lock_guard<std::mutex> lock(mutex);
        for (const std::shared_ptr<const AreaGrid>& grid : kept) {
            if (grid->m_handRadius == handRadius || (std::isnan(handRadius) && std::isnan(grid->m_handRadius)))
                return grid;
        }
        if (kept.size() >= 4)
            kept.erase(kept.begin());
        kept.push_back(std::make_shared<const AreaGrid>(handRadius));
        return kept.back();
    }

    quint64 areasAt(const QPointF& position) const
    {
        const double cx = std::floor((position.x() - m_origin.x()) / cellSize);
        const double cy = std::floor((position.y() - m_origin.y()) / cellSize);
        // Outside the grid (or not a number) no area reaches the point.
        if (!(cx >= 0.0 && cx < m_columns && cy >= 0.0 && cy < m_rows))
            return 0;
        const std::size_t cell = std::size_t(int(cy) * m_columns + int(cx));
        return m_sure[cell] | reaching(position, m_maybe[cell]);
    }

    const QPointF& centre(int area) const { return m_centres[area]; }
    // How far from an area's centre a hand's centre still touches it.
    double reach(int area) const { return m_reach[area]; }

    // Those of the `candidates` that reach the point, each measured.
    quint64 reaching(const QPointF& position, quint64 candidates) const
    {
        quint64 areas = 0;
        for (; candidates != 0; candidates &= candidates - 1) {
            const int a = std::countr_zero(candidates);
            if (distanceAtMost(position, m_centres[a], m_reach[a]))
                areas |= quint64(1) << a;
        }
        return areas;
    }

    // Per step of a path (from each point to the next, the last point on
    // its own), the areas that surely cover every point of it and those that
    // may cover some. Measured once per point list and shared; a list that
    // nothing else shares is measured for the caller alone.
    std::shared_ptr<const PathAreaTable> pathTable(const QList<QPointF>& points) const
    {
        if (points.isDetached() || points.constData() == nullptr)
            return std::make_shared<const PathAreaTable>(measurePath(points));
        {
            const std::shared_lock<std::shared_mutex> lock(m_pathsMutex);
            const auto found = m_paths.find(points.constData());
            if (found != m_paths.end() && found->second->points.size() == points.size())
                return found->second;
        }
        auto table = std::make_shared<const PathAreaTable>(measurePath(points));
        const std::unique_lock<std::shared_mutex> lock(m_pathsMutex);
        if (m_paths.size() >= 4096)
            m_paths.clear();
        m_paths[points.constData()] = table;
        return table;
    }

private:
    static constexpr double cellSize = 16.0;

    double m_handRadius = 0.0;
    std::array<QPointF, judgeAreaCount> m_centres;
    std::array<double, judgeAreaCount> m_reach;
    QPointF m_origin;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<quint64> m_sure;
    std::vector<quint64> m_maybe;
    mutable std::shared_mutex m_pathsMutex;
    mutable std::unordered_map<const QPointF*, std::shared_ptr<const PathAreaTable>> m_paths;

    PathAreaTable measurePath(const QList<QPointF>& points) const
    {
        PathAreaTable table;
        table.points = points;
        const qsizetype n = points.size();
        table.sure.assign(std::size_t(n), 0);
        table.maybe.assign(std::size_t(n), 0);
        // Margins well above the rounding of a sampled position keep both
        // masks on the safe side.
        constexpr double margin = 1e-3;
        for (qsizetype m = 0; m < n; ++m) {
            task::pollCancellation();
            const QPointF& p = points.at(m);
            const QPointF& q = points.at(std::min(m + 1, n - 1));
            const QPointF step = q - p;
            const double length2 = step.x() * step.x() + step.y() * step.y();
            quint64 sure = 0;
            quint64 maybe = 0;
            for (int a = 0; a < judgeAreaCount; ++a) {
                const QPointF& o = m_centres[a];
                const QPointF po = o - p;
                const QPointF qo = o - q;
                const double far2 = std::max(po.x() * po.x() + po.y() * po.y(), qo.x() * qo.x() + qo.y() * qo.y());
                const double along = length2 > 0.0
                    ? std::clamp((po.x() * step.x() + po.y() * step.y()) / length2, 0.0, 1.0)
                    : 0.0;
                const QPointF near = p + step * along - o;
                const double near2 = near.x() * near.x() + near.y() * near.y();
                const double inner = m_reach[a] - margin;
                const double outer = m_reach[a] + margin;
                if (far2 < inner * inner)
                    sure |= quint64(1) << a;
                else if (!(near2 > outer * outer))
                    maybe |= quint64(1) << a;
            }
            table.sure[std::size_t(m)] = sure;
            table.maybe[std::size_t(m)] = maybe;
        }
        table.nextChange.assign(std::size_t(n), qint32(n));
        for (qsizetype m = n - 2; m >= 0; --m) {
            const std::size_t i = std::size_t(m);
            const bool same = table.sure[i] == table.sure[i + 1] && table.maybe[i] == table.maybe[i + 1];
            table.nextChange[i] = same ? table.nextChange[i + 1] : qint32(m + 1);
        }
        return table;
    }
};

// What every band reads of each target, measured once before the bands walk:
// its admission, end and sampling ticks, a still target's covered areas and a
// moving target's path table.
class TargetContacts {
public:
    TargetContacts(const QList<MuriNoteTarget>& targets, double handRadius)
        : m_targets(targets)
        , m_grid(AreaGrid::of(handRadius))
        , m_ticks(std::size_t(targets.size()))
        , m_still(std::size_t(targets.size()), 0)
        , m_moving(std::size_t(targets.size()), -1)
    {
        qint32 moving = 0;
        for (qsizetype i = 0; i < targets.size(); ++i) {
            if (!isStill(targets.at(i)))
                m_moving[std::size_t(i)] = moving++;
        }
        m_tables.resize(std::size_t(moving));
        const int parts = internal::bandsFor(std::size_t(targets.size()), 4096);
        internal::spreadOverThreads(parts, [&](int part) {
            const qsizetype first = targets.size() * part / parts;
            const qsizetype last = targets.size() * (part + 1) / parts;
            for (qsizetype i = first; i < last; ++i) {
                task::pollCancellation();
                measure(qint32(i));
            }
        });
    }

    static bool isStill(const MuriNoteTarget& target) { return target.pathTarget == 0 || target.points().size() == 1; }

    const AreaGrid& grid() const { return *m_grid; }
    qint64 admissionTick(qint32 index) const { return m_ticks[std::size_t(index)].admission; }
    qint64 endTick(qint32 index) const { return m_ticks[std::size_t(index)].end; }
    // Whether a still target is sampled at a tick, by the ticks of its start and end.
    bool stillSampledAt(qint32 index, qint64 tick) const
    {
        const Ticks& ticks = m_ticks[std::size_t(index)];
        return ticks.firstSampled <= tick && tick < ticks.firstUnsampled;
    }
    // The areas a still target's contact covers; none for one without points.
    quint64 stillAreas(qint32 index) const { return m_still[std::size_t(index)]; }
    // A moving target's place among the moving ones, -1 for a still one.
    qint32 movingSlot(qint32 index) const { return m_moving[std::size_t(index)]; }
    qsizetype movingCount() const { return qsizetype(m_tables.size()); }
    const PathAreaTable& pathTable(qint32 index) const { return *m_tables[std::size_t(movingSlot(index))]; }
    const QList<MuriNoteTarget>& targets() const { return m_targets; }

private:
    struct Ticks {
        qint64 admission = 0;
        qint64 end = 0;
        qint64 firstSampled = 0; // a still target's; none sampled when not below firstUnsampled
        qint64 firstUnsampled = 0;
    };

    void measure(qint32 index)
    {
        const MuriNoteTarget& target = m_targets.at(index);
        Ticks& ticks = m_ticks[std::size_t(index)];
        ticks.admission = tickFits(target.start) ? firstTickReaching(target.start, 0)
                                                 : std::numeric_limits<qint64>::max();
        ticks.end = firstTickEnding(target.end, 0);
        const qint32 slot = m_moving[std::size_t(index)];
        if (slot >= 0) {
            m_tables[std::size_t(slot)] = m_grid->pathTable(target.points());
        } else if (!target.points().isEmpty()) {
            ticks.firstSampled = firstTickReaching(target.start);
            ticks.firstUnsampled = firstTickUnsampled(target.end);
            m_still[std::size_t(index)] = m_grid->areasAt(target.points().constFirst());
        }
    }

    const QList<MuriNoteTarget>& m_targets;
    std::shared_ptr<const AreaGrid> m_grid;
    std::vector<Ticks> m_ticks;
    std::vector<quint64> m_still;
    std::vector<qint32> m_moving;
    std::vector<std::shared_ptr<const PathAreaTable>> m_tables; // by moving slot
};

// Which judge areas a target's contact covers, for one band: what the targets
// keep is shared, the steady bounds found on the way are the band's own.
class ContactAreas {
public:
    explicit ContactAreas(const TargetContacts& contacts)
        : m_contacts(contacts)
    {
    }

    // A moving target's point lies on the step of its path that the point's
    // segment names, whose sure areas need no measuring.
    quint64 areasOf(const MuriTouchPoint& point) const
    {
        if (m_contacts.movingSlot(point.targetIndex) < 0)
            return stillAreas(point.targetIndex);
        const PathAreaTable& table = m_contacts.pathTable(point.targetIndex);
        if (point.segment < 0 || std::size_t(point.segment) >= table.sure.size())
            return m_contacts.grid().areasAt(point.position);
        const std::size_t m = std::size_t(point.segment);
        return table.sure[m] | m_contacts.grid().reaching(point.position, table.maybe[m]);
    }

    bool stillSampledAt(qint32 index, qint64 tick) const { return m_contacts.stillSampledAt(index, tick); }
    quint64 stillAreas(qint32 index) const { return m_contacts.stillAreas(index); }

    // The last tick from `n` on up to which a moving target's contact, at
    // `point` on tick `n`, stays in or out of each watched area: the steps of
    // its path it passes until then surely cover the same watched areas.
    // `n` when the step at `n` lies near a watched edge.
    qint64 steadyUntil(const MuriTouchPoint& point, quint64 watched, qint64 n)
    {
        // A bound found earlier holds for every later tick up to it while the
        // watched areas stay the same.
        Known& known = knownOf(point.targetIndex);
        if (known.watched == watched && known.from <= n && n <= known.until)
            return known.until;
        const qint64 until = measureSteadyUntil(point, watched, n);
        known.watched = watched;
        known.from = n;
        known.until = until;
        return until;
    }

    // A bound on how fast a moving target's contact moves, measured once.
    double speedOf(qint32 index)
    {
        Known& known = knownOf(index);
        if (std::isnan(known.speed))
            known.speed = pathSpeedBound(m_contacts.targets().at(index));
        return known.speed;
    }

private:
    // What the band found out about one moving target.
    struct Known {
        quint64 watched = 0;
        qint64 from = 0;
        qint64 until = -1;
        double speed = std::numeric_limits<double>::quiet_NaN();
    };

    // A band meets the moving targets of its stretch of the chart, which lie
    // close together in slot order: it keeps what it knows of the slots from
    // the lowest to the highest it met.
    Known& knownOf(qint32 index)
    {
        const qint64 slot = m_contacts.movingSlot(index);
        const std::size_t at = std::size_t(slot - m_firstSlot);
        if (at < m_known.size()) [[likely]]
            return m_known[at];
        return grownTo(slot);
    }

    Known& grownTo(qint64 slot)
    {
        if (m_known.empty()) {
            m_firstSlot = slot;
        } else if (slot < m_firstSlot) {
            m_known.insert(m_known.begin(), std::size_t(m_firstSlot - slot), Known());
            m_firstSlot = slot;
        }
        const std::size_t at = std::size_t(slot - m_firstSlot);
        if (at >= m_known.size())
            m_known.resize(at + 1);
        return m_known[at];
    }

    qint64 measureSteadyUntil(const MuriTouchPoint& point, quint64 watched, qint64 n) const
    {
        const MuriNoteTarget& target = m_contacts.targets().at(point.targetIndex);
        const PathAreaTable& table = m_contacts.pathTable(point.targetIndex);
        const qsizetype last = qsizetype(table.sure.size()) - 1;
        const qsizetype from = point.segment;
        if (from < 0 || from > last)
            return n;
        if (const quint64 unsure = table.maybe[std::size_t(from)] & watched; unsure != 0)
            return steadyOnStepUntil(point, unsure, watched, n);
        const quint64 here = table.sure[std::size_t(from)] & watched;
        // A contact on a watched area leaves it when its target ends.
        const qint64 end = here == 0 ? std::numeric_limits<qint64>::max() : firstTickEnding(target.end, n + 1) - 1;
        qsizetype m = table.nextChange[std::size_t(from)];
        while (m <= last && (table.sure[std::size_t(m)] & watched) == here
            && (table.maybe[std::size_t(m)] & watched) == 0)
            m = table.nextChange[std::size_t(m)];
        if (m > last)
            return end;
        return std::min(lastTickBeforeStep(target, m, last, n), end);
    }

    // measureSteadyUntil for a point on a step that some watched areas may
    // cover in part (`unsure`): along the step the point moves in a straight
    // line, so it keeps its side of each of their edges up to the first tick
    // it may come within a margin of one, found on that line, and at most
    // to the end of the step. The margins lie far above the rounding of a
    // sampled position; within them, and where the line cannot tell, the
    // ticks are sampled one by one.
    qint64 steadyOnStepUntil(const MuriTouchPoint& point, quint64 unsure, quint64 watched, qint64 n) const
    {
        const qint64 until = steadyOnLineUntil(point, unsure, watched, n);
        return until > n ? until : sampledSteadyUntil(point, watched, n);
    }

    // The last tick after `n`, of at most scannedTicks, up to which the
    // contact, sampled on each tick as the walk samples it, stays on its step
    // and covers the watched areas it covers at `n`. A point crawling past an
    // edge stays within the margins for many ticks; this costs a fraction
    // of walking them.
    qint64 sampledSteadyUntil(const MuriTouchPoint& point, quint64 watched, qint64 n) const
    {
        constexpr qint64 scannedTicks = 4096;
        const MuriNoteTarget& target = m_contacts.targets().at(point.targetIndex);
        const quint64 here = areasOf(point) & watched;
        for (qint64 tick = n + 1; tick <= n + scannedTicks; ++tick) {
            task::pollCancellation();
            std::optional<MuriTouchPoint> at = targetStateAt(target, tickToSeconds(tick));
            if (!at || at->segment != point.segment)
                return tick - 1;
            at->targetIndex = point.targetIndex;
            if ((areasOf(*at) & watched) != here)
                return tick - 1;
        }
        return n + scannedTicks;
    }

    // steadyOnStepUntil by the line alone; `n` when it cannot tell.
    qint64 steadyOnLineUntil(const MuriTouchPoint& point, quint64 unsure, quint64 watched, qint64 n) const
    {
        const MuriNoteTarget& target = m_contacts.targets().at(point.targetIndex);
        const PathAreaTable& table = m_contacts.pathTable(point.targetIndex);
        const AreaGrid& grid = m_contacts.grid();
        const qsizetype last = qsizetype(table.sure.size()) - 1;
        const qsizetype m = point.segment;
        const double now = tickToSeconds(n);
        // How far the point moves a second along the step. On the last
        // point (the tail's too) it stands; before the start it stands at the
        // first point, then moves.
        QPointF velocity;
        if (m < last) {
            if (!(now >= target.start))
                return n;
            const QList<QPointF>& points = target.points();
            velocity = (points.at(m + 1) - points.at(m)) * (double(last) / target.duration);
        }
        const double speed = std::sqrt(velocity.x() * velocity.x() + velocity.y() * velocity.y());
        // A sampled position is off by about its rounding times the speed
        // and the times it is worked out from.
        const double scale = std::abs(now) + std::abs(target.start) + target.duration + 1.0;
        if (!std::isfinite(speed) || !(speed * scale < 1e12))
            return n;
        // Stage units: a sampled position is off by less than ten times that
        // rounding and 3e-13 for its stage coordinates, a hundredth of the
        // margin at most; the margin is at most a fifth of a unit. A fixed
        // margin would keep a slow point within it for millions of ticks.
        const double margin = 2e-13 * std::max(speed * scale, 1e3);
        bool inside = false;
        double seconds = std::numeric_limits<double>::infinity(); // until it may near an edge
        for (; unsure != 0; unsure &= unsure - 1) {
            const int a = std::countr_zero(unsure);
            const QPointF d = point.position - grid.centre(a);
            const double distance = std::sqrt(d.x() * d.x() + d.y() * d.y());
            const double reach = grid.reach(a);
            if (!(std::abs(distance - reach) > margin))
                return n;
            inside = inside || distance < reach;
            if (speed == 0.0)
                continue;
            // |d + velocity t| = r: the first t > 0 on which the point meets
            // the circle of radius r, from outside the nearer root, from
            // inside the farther.
            const double r = distance < reach ? reach - margin / 2 : reach + margin / 2;
            const double qa = velocity.x() * velocity.x() + velocity.y() * velocity.y();
            const double qb = d.x() * velocity.x() + d.y() * velocity.y();
            const double qc = d.x() * d.x() + d.y() * d.y() - r * r;
            const double discriminant = qb * qb - qa * qc;
            if (discriminant < 0.0)
                continue; // the line passes outside
            const double root = std::sqrt(discriminant);
            const double near = (-qb - root) / qa;
            const double far = (-qb + root) / qa;
            // From inside the circle lies behind and ahead; from outside both
            // roots lie on one side.
            if (distance < reach ? !(near <= 0.0 && far > 0.0) : (near <= 0.0) != (far <= 0.0))
                return n;
            if (far > 0.0)
                seconds = std::min(seconds, distance < reach ? far : near);
        }
        qint64 until = std::numeric_limits<qint64>::max();
        if (seconds < std::numeric_limits<double>::infinity()) {
            // The last tick before the point is met, a hair early.
            // Met past the judge clock, it is met on no tick.
            const double met = now + seconds * (1.0 - 1e-9);
            if (std::isnan(met))
                return n;
            if (tickFits(met)) {
                until = std::max(n, qint64(std::ceil(met * judgeTickRate)) - 1);
                while (until > n && !(tickToSeconds(until) < met))
                    --until;
            }
        }
        if (m < last)
            until = std::min(until, lastTickBeforeStep(target, m + 1, last, n));
        // A contact on a watched area leaves it when its target ends.
        if (inside || (table.sure[std::size_t(m)] & watched) != 0)
            until = std::min(until, firstTickEnding(target.end, n + 1) - 1);
        return std::max(until, n);
    }

    // The last tick from `n` on before the one whose sample lies on step `m`
    // of `last` or beyond, by the sampling's own arithmetic; a tick past the
    // end counts as beyond. `n` when it cannot be told.
    static qint64 lastTickBeforeStep(const MuriNoteTarget& target, qsizetype m, qsizetype last, qint64 n)
    {
        const auto reached = [&](qint64 tick) {
            const std::optional<MuriTouchPoint> at = targetStateAt(target, tickToSeconds(tick));
            return !at || at->segment >= m;
        };
        // A step reached after the target's end (the judge clock's at the
        // latest) is beyond from the tick that no longer samples it.
        const double estimate = std::min(target.start + target.duration * double(m) / double(last), target.end);
        if (!tickFits(estimate))
            return n;
        // Ticks well before the estimate sample an earlier step: for moderate
        // times and durations a nanosecond is far above the sampling's
        // rounding, so no tick needs sampling.
        if (std::abs(estimate) < 1.0e5 && target.duration < 1.0e3) {
            const double before = estimate - 1.0e-9;
            qint64 tick = std::max(n, qint64(std::ceil(before * judgeTickRate)) - 1);
            while (tick > n && !(tickToSeconds(tick) < before))
                --tick;
            return tick;
        }
        qint64 tick = std::max(n + 1, qint64(std::floor(estimate * judgeTickRate)) - 1);
        while (tick > n + 1 && reached(tick - 1))
            --tick;
        while (!reached(tick))
            ++tick;
        return tick - 1;
    }

    const TargetContacts& m_contacts;
    std::vector<Known> m_known; // by moving slot from m_firstSlot on
    qint64 m_firstSlot = 0;
};

} // namespace

static_assert(sizeof(MuriJudgeStepState) == 32);

const QStringList& judgeAreaNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (QChar letter : { u'A', u'B', u'D', u'E' }) {
            for (int n = 1; n <= 8; ++n)
                list.append(u"%1%2"_s.arg(letter).arg(n));
        }
        list.append(u"C"_s);
        return list;
    }();
    return names;
}

int judgeAreaIndex(const QString& name)
{
    if (name == u"C"_s)
        return 32;
    if (name.size() != 2 || name.at(1) < u'1' || name.at(1) > u'8')
        return -1;
    const int n = name.at(1).unicode() - u'1';
    switch (name.at(0).unicode()) {
    case u'A':
        return n;
    case u'B':
        return 8 + n;
    case u'D':
        return 16 + n;
    case u'E':
        return 24 + n;
    default:
        return -1;
    }
}

double judgeAreaRadius(const QString& area)
{
    if (area.isEmpty())
        return 0.0;
    if (area == u"C"_s)
        return 52.5;
    switch (area.at(0).toUpper().unicode()) {
    case u'A':
        return 50.0;
    case u'B':
        return 37.5;
    case u'D':
        return 32.5;
    case u'E':
        return 30.0;
    default:
        return 0.0;
    }
}

void MuriJudgeTickInput::recordTouched(int area, MuriJudgeStepState* state) const
{
    state->source = &sources->at(touched[area]);
    state->area = qint8(area);
    state->eventTick = tick >= 0 ? tick : 0;
    state->onTick = tick >= 0;
}

void MuriJudgeTickInput::recordReleased(int area, MuriJudgeStepState* state) const
{
    state->source = &sources->at(released[area]);
    state->area = qint8(area);
    state->eventTick = tick >= 0 ? tick - 1 : 0;
    state->onTick = tick >= 0;
}

MuriJudgeEvent MuriJudgeStepState::event() const
{
    if (!source)
        return {};
    MuriJudgeEvent event;
    event.area = area >= 0 ? judgeAreaNames().at(area) : QString();
    event.tick = eventTick;
    event.time = onTick ? tickToSeconds(eventTick) : -1.0;
    event.sourceKey = source->key();
    event.sourceNoteIndex = source->seq;
    event.sourceLine = source->line;
    event.sourceColumn = source->column;
    return event;
}

QString MuriJudgeStepState::sourceKey() const
{
    return source ? source->key() : QString();
}

double slideTailJudgeWindow(double afterCritical)
{
    return std::min(giveUpAfter, std::max(0.0, afterCritical) * 0.25 + tailBase);
}

bool slideTailOutsideWindow(double judged, double critical, double window)
{
    const double diff = judged - critical;
    if (std::abs(diff) <= window + 1e-6)
        return false;
    return std::abs(diff + 0.05) > tailBase + 1e-6;
}

bool wifiTailOutsideWindow(double judged, double critical, double window)
{
    // Only an early judge counts: a lane finished late by a later note (a tap
    // on the end pad seconds after the wifi) is no early judge of the wifi.
    return critical - judged > window + 1e-6;
}

MuriSegmentSteps::MuriSegmentSteps(const QList<int>& first, const QList<int>& last)
{
    if (first.size() == 1 && last.size() == 1 && first.constFirst() == 0) {
        m_plain = 1;
        m_plainLast = last.constFirst();
        return;
    }
    const qsizetype n = std::min(first.size(), last.size());
    m_bounds.reserve(2 * n);
    for (qsizetype i = 0; i < n; ++i) {
        m_bounds.append(first.at(i));
        m_bounds.append(last.at(i));
    }
}

double segmentFinishTime(const MuriSlidePathState& state, qsizetype segment)
{
    if (state.isWifi)
        return state.judgedAt;
    const int k = state.segments.last(segment);
    const double t = (k >= 0 && k < state.stepStates.size()) ? state.stepStates.at(k).time : -1.0;
    return t < 0.0 && segment == state.segments.size() - 1 ? state.judgedAt : t;
}

bool isForeignJudgeEvent(const QString& sourceKey, const QString& key, const TimelineNoteMarker* note)
{
    if (sourceKey.isEmpty() || sourceKey == key)
        return false;
    return !(note && sourceKey == slideHeadStarKey(*note));
}

bool setupSlideJudgeRun(const TimelineNoteMarker& note, MuriSlideJudgeRun* run, const QString* key)
{
    if (!run || note.kind != u"slide"_s)
        return false;
    MuriJudgeSequence steps;
    QList<int> first;
    QList<int> last;
    bool isL = false;
    bool isSpecialL = false;
    if (!slideJudgeSequence(note, &steps, &first, &last, &isL, &isSpecialL))
        return false;
    fillRunHeader(run, note, key);
    // A one-segment slide's sequence is the catalogue's own, whose areas are kept.
    const QList<MuriAreaSequence>* kept = note.slide().segmentShapeKeys().size() == 1
        ? catalogueAreas(slideCatalogueEntry(note.slide().segmentShapeKeys().constFirst()))
        : nullptr;
    run->areaSequence = kept && !kept->isEmpty() ? kept->constFirst() : areaSequenceOf(steps);
    run->judgeSequence = std::move(steps);
    run->segments = MuriSegmentSteps(first, last);
    run->stepCount = qint32(run->judgeSequence.size());
    run->stepStates = QList<MuriJudgeStepState>(run->stepCount);
    run->isL = isL;
    run->isSpecialL = isSpecialL;
    double f = 0.0;
    run->tailWindow = criticalWindowOf(note, &f);
    run->criticalTime = run->endTime - f;
    return true;
}

bool setupWifiJudgeRun(
    const TimelineNoteMarker& note, MuriWifiJudgeRun* run, const MuriAnalysisOptions& options, const QString* key)
{
    if (!run || note.kind != u"wifi"_s)
        return false;
    QList<MuriJudgeSequence> lanes;
    bool centre = true;
    if (!wifiTriJudgeSequence(note, &lanes, &centre, options))
        return false;
    fillRunHeader(run, note, key);
    run->stepCount = lanes.size() >= 2 ? qint32(lanes.at(1).size()) : 0;
    const QList<MuriAreaSequence>* kept = catalogueAreas(wifiCatalogueEntry(note.slide().shapeKey()));
    if (kept && kept->size() == lanes.size()) {
        run->laneAreas = *kept;
    } else {
        for (const MuriJudgeSequence& lane : std::as_const(lanes))
            run->laneAreas.append(areaSequenceOf(lane));
    }
    run->laneSequences = std::move(lanes);
    for (int i = 0; i < 3; ++i) {
        run->laneStepStates.append(QList<MuriJudgeStepState>(run->stepCount));
        run->laneTimes.append(QList<double>(run->stepCount + 1, -1.0));
    }
    run->laneProgress = { 0, 0, 0 };
    run->laneCurrentAreas = { -1, -1, -1 };
    run->laneDone = { false, false, false };
    run->centreSatisfied = centre;
    const double t = (1.0 - note.slide().wifiCriticalProportion()) * std::max(run->endTime - run->movementStart, 0.0);
    run->criticalTime = run->endTime - t;
    run->tailWindow = slideTailJudgeWindow(t);
    return true;
}

bool advanceSlideJudgeRun(MuriSlideJudgeRun* run, const MuriJudgeTickInput& input, quint64* consumed)
{
    if (run->progress >= run->stepCount)
        return false;
    const int p = run->progress;
    if (run->currentArea < 0) {
        for (qint8 name : run->areaSequence.at(p)) {
            if (!input.isTouched(name))
                continue;
            run->currentArea = name;
            MuriJudgeStepState& state = run->stepStates[p];
            state.reached = true;
            state.time = input.now;
            input.recordTouched(name, &state);
            if (p >= run->stepCount - 1)
                run->progress = run->stepCount;
            return true;
        }
    } else if (!input.isTouched(run->currentArea)) {
        *consumed |= quint64(1) << run->currentArea;
        run->currentArea = -1;
        run->progress += 1;
        return true;
    }
    if (run->progress >= run->stepCount - 1)
        return false;
    if (run->currentArea < 0) {
        const bool oneSegment = run->segments.size() == 1;
        bool noSkip = false;
        if (!oneSegment || (!run->isSpecialL && !run->isL))
            noSkip = run->stepCount <= 3 && run->progress == run->stepCount - 2;
        else if (run->isSpecialL)
            noSkip = run->progress == 1 || run->progress == 3;
        else
            noSkip = run->progress == 1;
        if (noSkip)
            return false;
    }
    int area = -1;
    bool fromTouched = false;
    if (!takeNextArea(run->areaSequence.at(run->progress + 1), input, consumed, &area, &fromTouched))
        return false;
    MuriJudgeStepState& passed = run->stepStates[run->progress];
    if (!passed.reached) {
        passed.reached = true;
        passed.skipped = true;
        passed.time = input.now;
    }
    run->currentArea = area;
    run->progress += 1;
    MuriJudgeStepState& state = run->stepStates[run->progress];
    state.reached = true;
    state.time = input.now;
    recordTaken(input, area, fromTouched, &state);
    if (run->progress >= run->stepCount - 1)
        run->progress = run->stepCount;
    return true;
}

bool advanceWifiJudgeLane(MuriWifiJudgeRun* run, int lane, const MuriJudgeTickInput& input, quint64* consumed)
{
    if (lane < 0 || lane >= run->laneAreas.size())
        return false;
    const int p = lane < run->laneProgress.size() ? run->laneProgress.at(lane) : 0;
    if (p >= run->stepCount)
        return false;
    const MuriAreaSequence& areas = run->laneAreas.at(lane);
    qint32& current = run->laneCurrentAreas[lane];
    int& progress = run->laneProgress[lane];
    const auto complete = [&](const MuriNoteTarget* source) {
        progress += 1;
        run->laneTimes[lane][progress] = input.now;
        run->laneDone[lane] = true;
        run->lastSource = source;
    };
    if (current < 0) {
        for (qint8 name : areas.at(p)) {
            if (!input.isTouched(name))
                continue;
            current = name;
            MuriJudgeStepState& state = run->laneStepStates[lane][p];
            state.reached = true;
            state.time = input.now;
            input.recordTouched(name, &state);
            if (p >= run->stepCount - 1)
                complete(state.source);
            return true;
        }
    } else if (!input.isTouched(current)) {
        *consumed |= quint64(1) << current;
        current = -1;
        progress += 1;
        run->laneTimes[lane][progress] = input.now;
        return true;
    }
    if (progress >= run->stepCount - 1)
        return false;
    int area = -1;
    bool fromTouched = false;
    if (!takeNextArea(areas.at(progress + 1), input, consumed, &area, &fromTouched))
        return false;
    current = area;
    progress += 1;
    run->laneTimes[lane][progress] = input.now;
    MuriJudgeStepState& state = run->laneStepStates[lane][progress];
    state.reached = true;
    state.time = input.now;
    recordTaken(input, area, fromTouched, &state);
    if (progress >= run->stepCount - 1)
        complete(fromTouched ? state.source : nullptr);
    return true;
}

void tickSlideJudgeRun(MuriSlideJudgeRun* run, const MuriJudgeTickInput& input)
{
    if (!run || run->finished || input.now + 1e-6 < run->judgeStart)
        return;
    quint64 consumed = 0;
    while (run->progress < run->stepCount) {
        task::pollCancellation();
        if (!advanceSlideJudgeRun(run, input, &consumed))
            break;
    }
    if (run->progress >= run->stepCount) {
        run->finished = true;
        run->finishTime = input.now;
        run->problem = slideTailOutsideWindow(input.now, run->criticalTime, run->tailWindow)
            && !run->stepStates.isEmpty() && run->stepStates.constLast().reached
            && isForeignJudgeEvent(run->stepStates.constLast().sourceKey(), run->key, run->note);
    } else if (input.now > giveUpLimit(run->endTime)) {
        run->finished = true;
        run->finishTime = input.now;
        run->problem = true;
    }
}

void tickWifiJudgeRun(MuriWifiJudgeRun* run, const MuriJudgeTickInput& input)
{
    if (!run || run->finished || input.now + 1e-6 < run->judgeStart)
        return;
    for (int lane = 0; lane < run->laneAreas.size(); ++lane) {
        task::pollCancellation();
        quint64 consumed = 0;
        while (run->laneProgress.at(lane) < run->stepCount) {
            task::pollCancellation();
            if (!advanceWifiJudgeLane(run, lane, input, &consumed))
                break;
        }
    }
    constexpr int centre = 32;
    if (!run->centreSatisfied && run->laneProgress.size() > 1 && run->laneProgress.at(1) > 0
        && input.isReleased(centre)) {
        run->centreSatisfied = true;
        run->centreTime = input.now;
        if (run->laneStepStates.size() > 1 && run->laneStepStates.at(1).size() > 2) {
            MuriJudgeStepState& state = run->laneStepStates[1][2];
            state.reached = true;
            state.time = input.now;
            input.recordReleased(centre, &state);
        }
    }
    const bool allDone = std::all_of(run->laneDone.cbegin(), run->laneDone.cend(), [](bool d) { return d; });
    if (allDone && run->centreSatisfied) {
        run->finished = true;
        run->finishTime = input.now;
        run->problem = wifiTailOutsideWindow(input.now, run->criticalTime, run->tailWindow)
            && isForeignJudgeEvent(run->lastSource ? run->lastSource->key() : QString(), run->key, run->note);
    } else if (input.now > giveUpLimit(run->endTime)) {
        run->finished = true;
        run->problem = true;
        run->finishTime = input.now;
    }
}

namespace {

struct PathWork {
    QList<MuriSlideJudgeRun> slides;
    QList<MuriWifiJudgeRun> wifis;
    QList<MuriNoteTarget> targets;
    // The targets once cut to the judge clock, shared with the path states,
    // whose step states point into them.
    std::shared_ptr<const QList<MuriNoteTarget>> contacts;
    // The runs' notes, by run.
    std::vector<qint32> slideNotes;
    std::vector<qint32> wifiNotes;
    std::vector<MuriSlidePathState> result;
};

// Walks every run along the judge clock with the contacts of the targets
// (which must be cut to the clock); what only the walk reads is freed when
// it returns.
void walkJudgeRuns(QList<MuriSlideJudgeRun>& slides, QList<MuriWifiJudgeRun>& wifis,
    const QList<MuriNoteTarget>& targets, double radius)
{
    qint64 lastTick = 0;
    for (const MuriNoteTarget& target : std::as_const(targets)) {
        task::pollCancellation();
        lastTick = std::max(lastTick, lastTickBefore(target.end));
    }

    const auto firstTickOf = [](double seconds, qint64 from) {
        return tickFits(seconds) ? firstTickReaching(seconds, from) : std::numeric_limits<qint64>::max();
    };
    // The first tick from `from` on that lies after a run's give-up time.
    const auto firstTickGivingUp = [](double endTime, qint64 from) {
        const double limit = giveUpLimit(endTime);
        if (!tickFits(limit))
            return std::numeric_limits<qint64>::max();
        qint64 n = std::max<qint64>(from, qint64(std::floor(limit * judgeTickRate)) - 2);
        while (!(tickToSeconds(n) > limit))
            ++n;
        return n;
    };

    // Per slide and wifi lane, the areas of its steps from each one on: the
    // catalogue's for a sequence shared with it, else the run's own, one after
    // the other in a flat list.
    const QHash<const void*, std::vector<quint64>>& keptFrom = catalogueAreaTables().fromByData;
    std::vector<quint64> ownFrom;
    std::vector<const quint64*> slideAreasFrom(std::size_t(slides.size()), nullptr);
    std::vector<const quint64*> laneAreasFrom(std::size_t(wifis.size()) * 3, nullptr);
    {
        // Where each sequence of its own starts in the flat list.
        std::vector<std::pair<const quint64**, const MuriAreaSequence*>> own;
        std::size_t ownSize = 0;
        const auto find = [&](const MuriAreaSequence& steps, const quint64** from) {
            const auto found = steps.isEmpty() ? keptFrom.constEnd() : keptFrom.constFind(steps.constData());
            if (found != keptFrom.constEnd()) {
                *from = found->data();
                return;
            }
            own.emplace_back(from, &steps);
            ownSize += std::size_t(steps.size()) + 1;
        };
        for (qsizetype r = 0; r < slides.size(); ++r)
            find(slides.at(r).areaSequence, &slideAreasFrom[std::size_t(r)]);
        static const MuriAreaSequence noSteps;
        for (qsizetype r = 0; r < wifis.size(); ++r) {
            const MuriWifiJudgeRun& run = wifis.at(r);
            for (qsizetype lane = 0; lane < 3; ++lane)
                find(lane < run.laneAreas.size() ? run.laneAreas.at(lane) : noSteps,
                    &laneAreasFrom[std::size_t(r) * 3 + std::size_t(lane)]);
        }
        ownFrom.reserve(ownSize);
        for (const auto& [from, steps] : own) {
            const std::vector<quint64> masks = areasFromOf(*steps);
            const std::size_t at = ownFrom.size();
            ownFrom.insert(ownFrom.end(), masks.cbegin(), masks.cend());
            *from = ownFrom.data() + at;
        }
    }
    // Each run's judge-start and give-up tick, found once (and in each band
    // each target's admission and end tick): a search from a later tick
    // gives the later of the two.
    const auto ticksOf = [](const auto& runs, const auto& tickOf) {
        std::vector<qint64> ticks;
        ticks.reserve(std::size_t(runs.size()));
        for (const auto& run : runs)
            ticks.push_back(tickOf(run));
        return ticks;
    };
    const auto startTick = [&](const auto& run) { return firstTickOf(run.judgeStart, 0); };
    const auto giveUpTick = [&](const auto& run) { return firstTickGivingUp(run.endTime, 0); };
    const std::vector<qint64> slideStarts = ticksOf(slides, startTick);
    const std::vector<qint64> slideGiveUps = ticksOf(slides, giveUpTick);
    const std::vector<qint64> wifiStarts = ticksOf(wifis, startTick);
    const std::vector<qint64> wifiGiveUps = ticksOf(wifis, giveUpTick);
    // A run reads only the contacts, never another run, and a tick it takes
    // while its areas stay as they were leaves it alone, so the runs are
    // walked in bands of judge starts, each band on its own: a long chart's
    // bands take a thread each.
    struct Run {
        double judgeStart;
        qint32 index; // wifis after the slides
    };
    std::vector<Run> byStart;
    byStart.reserve(std::size_t(slides.size() + wifis.size()));
    for (qsizetype r = 0; r < slides.size(); ++r)
        byStart.push_back({ slides.at(r).judgeStart, qint32(r) });
    for (qsizetype r = 0; r < wifis.size(); ++r)
        byStart.push_back({ wifis.at(r).judgeStart, qint32(slides.size() + r) });
    task::pollCancellation();
    std::stable_sort(byStart.begin(), byStart.end(), [](const Run& a, const Run& b) {
        task::pollCancellation();
        return a.judgeStart < b.judgeStart;
    });
    const int bands = internal::bandsFor(byStart.size(), 512);
    MuriSlideJudgeRun* const slideRuns = slides.data();
    MuriWifiJudgeRun* const wifiRuns = wifis.data();

    const TargetContacts sharedContacts(targets, radius);

    const auto walkBand = [&](int band) {
        QList<qint32> slideOrder;
        QList<qint32> wifiOrder;
        const std::size_t first = byStart.size() * std::size_t(band) / std::size_t(bands);
        const std::size_t last = byStart.size() * std::size_t(band + 1) / std::size_t(bands);
        for (std::size_t k = first; k < last; ++k) {
            const qint32 index = byStart[k].index;
            if (index < slides.size())
                slideOrder.append(index);
            else
                wifiOrder.append(index - qint32(slides.size()));
        }
        ContactAreas contactAreas(sharedContacts);
        qsizetype slideCursor = 0;
        qsizetype wifiCursor = 0;
        QList<qint32> activeSlides;
        QList<qint32> activeWifis;
        // The active targets in index order, apart by whether they stand still.
        QList<qint32> stillTargets;
        QList<qint32> movingTargets;
        qsizetype targetCursor = 0;

        // Per area the target whose contact touches it, this tick and the one
        // before; the masks tell which entries are set.
        std::array<qint32, judgeAreaCount> touched;
        std::array<qint32, judgeAreaCount> previousTouched;
        touched.fill(-1);
        previousTouched.fill(-1);
        quint64 touchedMask = 0;
        quint64 previousMask = 0;
        quint64 releasedMask = 0;
        const auto forEachArea = [](quint64 mask, auto&& f) {
            for (; mask != 0; mask &= mask - 1)
                f(std::countr_zero(mask));
        };
        MuriJudgeTickInput input;
        input.touched.fill(-1);
        input.released.fill(-1);
        input.sources = &targets;
        const auto endTick = [&] {
            previousTouched = touched;
            previousMask = touchedMask;
        };
        QList<MuriTouchPoint> points;
        bool allSampled = true; // every moving target is one of the points
        bool everySampled = true; // every moving target is one of the points or merged into one
        PathRuns pathRuns;
        pathRuns.reset(targets);
        HeldMerging held; // forgotten whenever a moving target goes
        held.reset(targets.size());
        MergingQuestions questions;

        const auto isStill = [&](qint32 index) { return sharedContacts.movingSlot(index) < 0; };
        // Targets that ended by `endedBy` are passed over: they would be
        // retired before they are looked at.
        const auto admitTargets = [&](double now, double endedBy) {
            while (targetCursor < targets.size() && now + 1e-6 >= targets.at(targetCursor).start) {
                const qint32 index = qint32(targetCursor++);
                if (targets.at(index).end <= endedBy + 1e-6)
                    continue;
                if (isStill(index)) {
                    stillTargets.append(index);
                } else {
                    // It merges with the ones before it, which merge as they did.
                    movingTargets.append(index);
                }
            }
        };
        const auto expireTargets = [&](double now) {
            const auto ended = [&](qint32 index) { return targets.at(index).end <= now + 1e-6; };
            if (std::any_of(stillTargets.cbegin(), stillTargets.cend(), ended))
                stillTargets.removeIf(ended);
            if (std::any_of(movingTargets.cbegin(), movingTargets.cend(), ended)) {
                movingTargets.removeIf(ended);
                held.forget();
            }
        };
        // The contacts of one tick: which areas are touched, by which target (the
        // latest in index order). Still targets are never merged with another, so
        // only the moving ones are collected together.
        const auto contactsAt = [&](qint64 tick) {
            const double now = tickToSeconds(tick);
            forEachArea(touchedMask, [&](int a) { touched[a] = -1; });
            touchedMask = 0;
            const auto touch = [&](qint32 index, quint64 areas) {
                forEachArea(areas, [&](int a) { touched[a] = std::max(touched[a], index); });
                touchedMask |= areas;
            };
            for (qint32 index : std::as_const(stillTargets)) {
                task::pollCancellation();
                if (contactAreas.stillSampledAt(index, tick))
                    touch(index, contactAreas.stillAreas(index));
            }
            allSampled = true;
            everySampled = true;
            if (movingTargets.isEmpty()) {
                points.clear();
                return;
            }
            // While the moving targets merge as on an earlier tick, only the
            // ones left are sampled.
            if (held.holdsAt(tick) && collectHeldTouchPoints(targets, movingTargets, held, now, points)) {
                allSampled = points.size() == movingTargets.size();
            } else {
                held.forget();
                const qsizetype sampled = collectOverlappingTargets(targets, movingTargets, tick, pathRuns, points);
                // Fewer points than moving targets: some ran together or were not sampled.
                allSampled = points.size() == movingTargets.size();
                everySampled = sampled == movingTargets.size();
            }
            for (const MuriTouchPoint& point : std::as_const(points)) {
                task::pollCancellation();
                if (point.targetIndex >= 0 && point.targetIndex < targets.size())
                    touch(point.targetIndex, contactAreas.areasOf(point));
            }
        };
        // The contacts of a tick jumped to as the previous tick's. The targets
        // active then are those a walk over every tick would hold: the ones
        // that ended by the tick before it are retired first (they would not
        // be sampled), so that a band starting late holds only a few.
        const auto takeAsPrevious = [&](qint64 tick) {
            const double before = tickToSeconds(tick);
            const double earlier = tickToSeconds(tick - 1);
            expireTargets(earlier);
            admitTargets(before, earlier);
            contactsAt(tick);
            expireTargets(before);
            endTick();
        };
        // The areas the active runs may still read: every step each slide and
        // wifi lane has left and its held area, and the centre while a wifi still
        // waits for it.
        const auto watchedAreas = [&] {
            quint64 mask = 0;
            for (qint32 r : std::as_const(activeSlides)) {
                const MuriSlideJudgeRun& run = slides.at(r);
                if (run.progress >= 0 && run.progress < run.areaSequence.size())
                    mask |= slideAreasFrom[std::size_t(r)][run.progress];
                if (run.currentArea >= 0)
                    mask |= quint64(1) << run.currentArea;
            }
            for (qint32 r : std::as_const(activeWifis)) {
                const MuriWifiJudgeRun& run = wifis.at(r);
                for (qsizetype lane = 0; lane < std::min<qsizetype>(run.laneAreas.size(), 3); ++lane) {
                    const int p = run.laneProgress.at(lane);
                    if (p >= run.stepCount)
                        continue;
                    if (p >= 0 && p < run.laneAreas.at(lane).size())
                        mask |= laneAreasFrom[std::size_t(r) * 3 + std::size_t(lane)][p];
                    if (run.laneCurrentAreas.at(lane) >= 0)
                        mask |= quint64(1) << run.laneCurrentAreas.at(lane);
                }
                if (!run.centreSatisfied)
                    mask |= quint64(1) << 32;
            }
            return mask;
        };
        // The last tick from `n` on up to which the points of tick `n` stay
        // apart from every other path of their kind by more than the merge
        // distance, going by each path's speed bound; `n` when that cannot be
        // told.
        const auto pathsApartUntil = [&](qint64 n, double now) {
            // Far-off times are left out of the distance bound: their ticks lie
            // too close to the rounding of the clock for a bound in seconds.
            const bool nearTimes = std::abs(now) < 1.0e5;
            constexpr double slack = 1.0e-3; // stage units, far above the rounding of positions
            double seconds = std::numeric_limits<double>::infinity();
            for (qsizetype i = 0; i < points.size(); ++i) {
                const MuriTouchPoint& point = points.at(i);
                const MuriNoteTarget& path = targets.at(point.targetIndex);
                if (path.pathKindCode == 0)
                    continue;
                for (qsizetype k = i + 1; k < points.size(); ++k) {
                    task::pollCancellation();
                    const MuriTouchPoint& other = points.at(k);
                    if (!samePathKind(path, targets.at(other.targetIndex)))
                        continue;
                    const QPointF apart = point.position - other.position;
                    const double gap
                        = std::sqrt(apart.x() * apart.x() + apart.y() * apart.y()) - pathMergeDistance - slack;
                    const double closing
                        = contactAreas.speedOf(point.targetIndex) + contactAreas.speedOf(other.targetIndex);
                    if (!(gap > 0.0) || !nearTimes || std::isnan(closing))
                        return n;
                    if (closing > 0.0)
                        seconds = std::min(seconds, gap / closing);
                }
            }
            if (!(seconds < std::numeric_limits<double>::infinity()))
                return std::numeric_limits<qint64>::max();
            const double ticks = std::floor((seconds - 1.0e-9) * judgeTickRate);
            if (!(ticks >= 1.0))
                return n;
            return ticks < ticksPastTheClock ? n + qint64(ticks) : std::numeric_limits<qint64>::max();
        };
        // The last tick from `n` on up to which the moving targets merge as
        // they do on tick `n`: while none merge, by the speed bounds, else (or
        // when those tell nothing) by firstTickMergingCanChange. The merging
        // is held for the ticks up to it, which then sample the points
        // without comparing paths; `n` when nothing can be told.
        const auto mergingUntil = [&](qint64 n, double now) {
            if (held.holdsAt(n + 1)) {
                // The targets admitted since it was held are asked about alone.
                if (!held.covers(movingTargets)) {
                    const qint64 joined
                        = firstTickMergingCanChange(targets, movingTargets, n, pathRuns, nullptr, &held);
                    if (joined <= n + 1)
                        return n;
                    held.extend(movingTargets, points, joined);
                }
                return held.until() - 1;
            }
            qint64 until = allSampled ? pathsApartUntil(n, now) : n;
            if (until <= n && questions.dueAt(n)) {
                const qint64 change = firstTickMergingCanChange(targets, movingTargets, n, pathRuns);
                questions.answered(n, change);
                until = change - 1;
            }
            if (until <= n)
                return n;
            held.hold(movingTargets, points,
                until < std::numeric_limits<qint64>::max() ? until + 1 : std::numeric_limits<qint64>::max());
            return until;
        };
        // The last tick from `n` on up to which no moving contact can enter or
        // leave a watched area and the moving targets merge as on tick `n`,
        // going by the points of tick `n` and each path's area table. `n`
        // itself when a moving target is not sampled.
        const auto quietUntil = [&](qint64 n, double now, quint64 watched) {
            if (!everySampled)
                return n;
            qint64 quiet = std::numeric_limits<qint64>::max();
            for (const MuriTouchPoint& point : std::as_const(points)) {
                quiet = std::min(quiet, contactAreas.steadyUntil(point, watched, n));
                if (quiet <= n)
                    return n;
            }
            return std::min(quiet, mergingUntil(n, now));
        };

        const auto admissionTickOf = [&](qint32 index) { return sharedContacts.admissionTick(index); };
        const auto endTickOf = [&](qint32 index) { return sharedContacts.endTick(index); };

        quint64 watched = 0; // the areas the active runs may read, as of their latest tick
        qint64 j = 0;
        while (j <= lastTick) {
            task::pollCancellation();
            if (activeSlides.isEmpty() && activeWifis.isEmpty()) {
                // No run takes ticks: jump to the next run's judge start, with the
                // contacts of the tick before it as the previous tick's.
                qint64 next = std::numeric_limits<qint64>::max();
                if (slideCursor < slideOrder.size())
                    next = std::min(next, std::max(j, slideStarts[std::size_t(slideOrder.at(slideCursor))]));
                if (wifiCursor < wifiOrder.size())
                    next = std::min(next, std::max(j, wifiStarts[std::size_t(wifiOrder.at(wifiCursor))]));
                if (next > lastTick)
                    break;
                if (next > j) {
                    takeAsPrevious(next - 1);
                    j = next;
                }
            }
            const double now = tickToSeconds(j);
            admitTargets(now, -std::numeric_limits<double>::infinity());
            contactsAt(j);
            input.now = now;
            input.tick = j;
            input.touched = touched;
            forEachArea(releasedMask, [&](int a) { input.released[a] = -1; });
            releasedMask = previousMask & ~touchedMask;
            forEachArea(releasedMask, [&](int a) { input.released[a] = previousTouched[a]; });

            // A run that took a tick cannot move while the areas it may read stay
            // touched or untouched as they were (nothing is released then), so it
            // takes the tick only when a watched area changes, when it is new, or
            // to give up.
            const bool changed = ((touchedMask ^ previousMask) & watched) != 0;
            const auto ticks = [&](const auto& run, qsizetype position, qsizetype firstNew) {
                return changed || position >= firstNew || now > giveUpLimit(run.endTime);
            };
            qsizetype firstNew = activeSlides.size();
            while (slideCursor < slideOrder.size() && slides.at(slideOrder.at(slideCursor)).judgeStart <= now + 1e-6)
                activeSlides.append(slideOrder.at(slideCursor++));
            qsizetype position = 0;
            activeSlides.removeIf([&](qint32 r) {
                if (ticks(slides.at(r), position++, firstNew))
                    tickSlideJudgeRun(&slideRuns[r], input);
                // A finished run reads its areas no more.
                if (slides.at(r).finished)
                    slideRuns[r].areaSequence = {};
                return slides.at(r).finished;
            });
            firstNew = activeWifis.size();
            while (wifiCursor < wifiOrder.size() && wifis.at(wifiOrder.at(wifiCursor)).judgeStart <= now + 1e-6)
                activeWifis.append(wifiOrder.at(wifiCursor++));
            position = 0;
            activeWifis.removeIf([&](qint32 r) {
                if (ticks(wifis.at(r), position++, firstNew))
                    tickWifiJudgeRun(&wifiRuns[r], input);
                if (wifis.at(r).finished)
                    wifiRuns[r].laneAreas = {};
                return wifis.at(r).finished;
            });

            endTick();
            // A run reads only its watched areas, and stays as it is while their
            // contacts do. Until the next judge start or give-up, the next
            // admission or end of a target touching a watched area, and while no
            // moving contact can reach a watched area's edge or run together with
            // another, every tick leaves the runs alone; those ticks are skipped.
            // The watched areas' contacts on the tick before the next one are
            // this tick's, so only a run starting then needs that tick measured.
            // A moving target's end is in its own bound, and any admission of one
            // stops the skip.
            watched = watchedAreas();
            const auto ended = [&](qint32 index) { return targets.at(index).end <= now + 1e-6; };
            // A target retired now may still have been sampled on this tick.
            bool steady = std::none_of(movingTargets.cbegin(), movingTargets.cend(), ended);
            for (qint32 index : std::as_const(stillTargets))
                steady = steady && !(ended(index) && (contactAreas.stillAreas(index) & watched) != 0);
            expireTargets(now);
            qint64 next = j + 1;
            if (steady)
                next = std::min(quietUntil(j, now, watched), lastTick) + 1;
            if (next > j + 1) {
                if (slideCursor < slideOrder.size())
                    next = std::min(next, std::max(j + 1, slideStarts[std::size_t(slideOrder.at(slideCursor))]));
                if (wifiCursor < wifiOrder.size())
                    next = std::min(next, std::max(j + 1, wifiStarts[std::size_t(wifiOrder.at(wifiCursor))]));
                for (qint32 r : std::as_const(activeSlides))
                    next = std::min(next, std::max(j + 1, slideGiveUps[std::size_t(r)]));
                for (qint32 r : std::as_const(activeWifis))
                    next = std::min(next, std::max(j + 1, wifiGiveUps[std::size_t(r)]));
                for (qint32 index : std::as_const(stillTargets)) {
                    if ((contactAreas.stillAreas(index) & watched) != 0)
                        next = std::min(next, std::max(j + 1, endTickOf(index)));
                }
                // Targets come by start; a few are looked at, the rest wait.
                for (qsizetype c = targetCursor; c < targets.size(); ++c) {
                    const qint64 admitted = std::max(j + 1, admissionTickOf(qint32(c)));
                    if (admitted >= next)
                        break;
                    if (c - targetCursor >= 64 || !isStill(qint32(c))
                        || (contactAreas.stillAreas(qint32(c)) & watched) != 0) {
                        next = admitted;
                        break;
                    }
                }
            }
            if (next > j + 1) {
                // A run starting then reads areas no run watched.
                const bool starts = (slideCursor < slideOrder.size()
                                        && std::max(j + 1, slideStarts[std::size_t(slideOrder.at(slideCursor))]) == next)
                    || (wifiCursor < wifiOrder.size()
                        && std::max(j + 1, wifiStarts[std::size_t(wifiOrder.at(wifiCursor))]) == next);
                if (starts && next - 1 > j && next <= lastTick)
                    takeAsPrevious(next - 1);
                j = next - 1;
            }
            ++j;
        }
    };
    internal::spreadOverThreads(bands, walkBand);
}

} // namespace

std::vector<MuriSlidePathState> evaluateSlideJudgePaths(const QList<TimelineNoteMarker>& notes,
    const QList<MuriJudgeAction>& actions, const QList<MuriKeyedIndexes>& touchGroups,
    const QHash<qint32, qint32>& groupByAction, const MuriAnalysisOptions& options, const QList<QString>* keys,
    const QList<MuriNoteTarget>* built)
{
    // The runs and contacts live in one place, freed aside when a cancel
    // unwinds the evaluation.
    internal::FreedAsideOnUnwind<PathWork> work;
    qsizetype slideCount = 0;
    qsizetype wifiCount = 0;
    for (const TimelineNoteMarker& note : notes) {
        task::pollCancellation();
        slideCount += note.kind == u"slide"_s;
        wifiCount += note.kind == u"wifi"_s;
    }
    QList<MuriSlideJudgeRun>& slides = work->slides;
    QList<MuriWifiJudgeRun>& wifis = work->wifis;
    slides.reserve(slideCount);
    wifis.reserve(wifiCount);
    for (qsizetype i = 0; i < notes.size(); ++i) {
        task::pollCancellation();
        const TimelineNoteMarker& note = notes.at(i);
        if (note.mine || note.mineBody)
            continue;
        const QString* key = keys ? &keys->at(i) : nullptr;
        if (note.kind == u"slide"_s) {
            MuriSlideJudgeRun run;
            if (setupSlideJudgeRun(note, &run, key)) {
                slides.append(std::move(run));
                work->slideNotes.push_back(qint32(i));
            }
        } else if (note.kind == u"wifi"_s) {
            MuriWifiJudgeRun run;
            if (setupWifiJudgeRun(note, &run, options, key)) {
                wifis.append(std::move(run));
                work->wifiNotes.push_back(qint32(i));
            }
        }
    }
    std::vector<MuriSlidePathState>& result = work->result;
    if (slides.isEmpty() && wifis.isEmpty())
        return std::move(result);

    const double radius = handRadiusFromOptions(options);
    {
        QList<MuriNoteTarget>& cut = work->targets;
        cut = built ? *built : buildNoteTargets(notes, actions, touchGroups, groupByAction, true, radius, keys);
        // Targets starting beyond the judge clock take no part; later ends are cut.
        task::pollCancellation();
        cut.removeIf([](const MuriNoteTarget& t) { return !tickFits(t.start) || std::isnan(t.end); });
        // Only the targets that need it are written, so that a shared list is not copied.
        for (qsizetype i = 0; i < cut.size(); ++i) {
            task::pollCancellation();
            if (cut.at(i).end > latestJudgeSeconds)
                cut[i].end = latestJudgeSeconds;
        }
        work->contacts = std::make_shared<const QList<MuriNoteTarget>>(std::move(cut));
    }
    // The contacts' sources are the targets themselves.
    const QList<MuriNoteTarget>& targets = *work->contacts;
    walkJudgeRuns(slides, wifis, targets, radius);

    for (MuriSlideJudgeRun& run : slides) {
        if (!run.finished) {
            run.finished = true;
            run.problem = false;
            run.finishTime = std::max(run.endTime, run.criticalTime);
        }
    }
    for (MuriWifiJudgeRun& run : wifis) {
        if (!run.finished) {
            run.finished = true;
            run.problem = false;
            run.finishTime = std::max(run.endTime, run.criticalTime);
        }
    }
    // The states in note order: the slides' and the wifis' runs each come in it.
    result.reserve(std::size_t(slides.size() + wifis.size()));
    qsizetype nextSlide = 0;
    qsizetype nextWifi = 0;
    while (nextSlide < slides.size() || nextWifi < wifis.size()) {
        task::pollCancellation();
        const bool slideFirst = nextWifi == wifis.size()
            || (nextSlide < slides.size()
                && work->slideNotes[std::size_t(nextSlide)] < work->wifiNotes[std::size_t(nextWifi)]);
        MuriSlidePathState& state = result.emplace_back();
        state.evaluated = true;
        state.contacts = work->contacts;
        if (slideFirst) {
            state.note = work->slideNotes[std::size_t(nextSlide)];
            MuriSlideJudgeRun& run = slides[nextSlide++];
            state.outsideCriticalWindow = run.problem;
            state.judgedAt = run.finishTime;
            state.stepStates = std::move(run.stepStates);
            state.judgeSequence = std::move(run.judgeSequence);
            state.segments = std::move(run.segments);
        } else {
            state.note = work->wifiNotes[std::size_t(nextWifi)];
            MuriWifiJudgeRun& run = wifis[nextWifi++];
            state.isWifi = true;
            state.outsideCriticalWindow = run.problem;
            state.judgedAt = run.finishTime;
            state.lanes = std::make_unique<MuriWifiPathLanes>();
            state.lanes->laneStepStates = std::move(run.laneStepStates);
            state.lanes->laneSequences = std::move(run.laneSequences);
            state.lanes->laneTimes = std::move(run.laneTimes);
            state.lanes->centreTime = run.centreTime;
        }
    }
    return std::move(result);
}

namespace {

// A step report in a checkpoint record, as a group of its own: the time, the
// step's areas, the source and its relation (0 the note's own contact, 1
// another note's, 3 none); the path mark tells a skipped step. A step not
// reached has an empty group.
void appendStepReport(MuriCheckpointGroups& steps, const MuriJudgeStepState& s, const QStringList& areas,
    const QString& key, MuriPathReportTexts& reportTexts)
{
    steps.startGroup();
    if (!s.reached)
        return;
    static const QString skippedKind = u"skipped"_s;
    MuriCheckpointTexts& texts = reportTexts.texts();
    MuriCheckpointJudge report;
    report.judgedAt = s.time;
    report.padsCode = texts.padsCode(areas);
    const QString& sourceKey = s.sourceKey();
    report.sourceKeyText = texts.add(sourceKey);
    report.sourceKindText = s.skipped ? texts.add(skippedKind) : (s.source ? reportTexts.labelOf(s.source->key()) : 0);
    report.resolution = sourceKey.isEmpty() ? 3 : (sourceKey == key ? 0 : 1);
    report.pathMark = s.skipped ? 1 : 0;
    steps.append(report);
}

qint64 microseconds(double seconds)
{
    return seconds < 0.0 ? -1 : qint64(std::llround(std::min(seconds, 9.0e12) * 1e6));
}

} // namespace

MuriPathReportTexts::MuriPathReportTexts(const MuriNoteLabels* noteLabels)
    : m_noteLabels(noteLabels)
{
}

quint32 MuriPathReportTexts::labelOf(const QString& key)
{
    if (!m_noteLabels)
        return 0;
    for (const Labelled& labelled : m_keys) {
        if (labelled.key == key)
            return labelled.text;
    }
    const QString label = m_noteLabels->value(key);
    quint32 text = 0;
    if (!label.isEmpty()) {
        const auto found = m_byLabel.constFind(label);
        if (found != m_byLabel.constEnd()) {
            text = found.value();
        } else {
            text = m_texts.add(label);
            m_byLabel.insert(label, text);
        }
    }
    m_keys.push_back({ key, text });
    return text;
}

void evaluateJudgeSequences(
    const MuriSlidePathState& state, const QString& key, MuriSlideTiming& timing, MuriPathReportTexts* sharedTexts)
{
    if (!state.evaluated)
        return;
    static const QStringList noAreas;
    std::optional<MuriPathReportTexts> ownTexts;
    MuriPathReportTexts& reportTexts = sharedTexts ? *sharedTexts : ownTexts.emplace();
    reportTexts.startSlide();
    MuriCheckpointTexts& texts = reportTexts.texts();
    if (state.isWifi) {
        static const MuriWifiPathLanes noLanes;
        const MuriWifiPathLanes& wifi = state.lanes ? *state.lanes : noLanes;
        QList<MuriCheckpointGroups> lanes;
        lanes.reserve(wifi.laneStepStates.size());
        for (qsizetype i = 0; i < wifi.laneStepStates.size(); ++i) {
            task::pollCancellation();
            const QList<MuriJudgeStepState>& laneStates = wifi.laneStepStates.at(i);
            const MuriJudgeSequence* sequence = i < wifi.laneSequences.size() ? &wifi.laneSequences.at(i) : nullptr;
            MuriCheckpointGroups steps;
            steps.reserve(laneStates.size(), laneStates.size());
            for (qsizetype k = 0; k < laneStates.size(); ++k) {
                task::pollCancellation();
                const QStringList& areas = sequence && k < sequence->size() ? sequence->at(k) : noAreas;
                appendStepReport(steps, laneStates.at(k), areas, key, reportTexts);
            }
            lanes.append(std::move(steps));
        }
        for (MuriCheckpointGroups& lane : lanes)
            lane.setTexts(texts.table());
        if (!lanes.isEmpty())
            timing.pathCheckpointGroups = std::move(lanes);
        timing.pathValues.clear();
        qsizetype count = 0;
        for (const QList<double>& times : wifi.laneTimes)
            count += times.size();
        timing.pathValues.reserve(wifi.laneTimes.size(), count);
        QList<qint64> values;
        for (const QList<double>& times : wifi.laneTimes) {
            values.clear();
            values.reserve(times.size());
            for (double t : times)
                values.append(microseconds(t));
            timing.pathValues.append(values);
        }
        timing.wifiJudgedAt = segmentFinishTime(state, 0);
        timing.centreTime = wifi.centreTime;
    } else if (state.segments.size() > 0) {
        QList<qint64> segmentTimes;
        qsizetype d = 0;
        const qsizetype entries = std::min(timing.pathCheckpointGroups.size(), state.segments.size());
        segmentTimes.reserve(entries);
        for (qsizetype e = 0; e < entries; ++e) {
            task::pollCancellation();
            segmentTimes.append(microseconds(segmentFinishTime(state, e)));
            d = state.segments.first(e);
            const qsizetype f = state.segments.last(e);
            const qsizetype stop = std::min<qsizetype>(f + 1, state.stepStates.size());
            MuriCheckpointGroups steps;
            if (stop > d)
                steps.reserve(stop - d, stop - d);
            for (qsizetype k = d; k < stop; ++k) {
                task::pollCancellation();
                const QStringList& areas = k < state.judgeSequence.size() ? state.judgeSequence.at(k) : noAreas;
                appendStepReport(steps, state.stepStates.at(k), areas, key, reportTexts);
            }
            d = f + 1;
            if (!steps.isEmpty())
                timing.pathCheckpointGroups[e] = std::move(steps);
        }
        for (qsizetype e = 0; e < entries; ++e) {
            if (!timing.pathCheckpointGroups.at(e).isEmpty())
                timing.pathCheckpointGroups[e].setTexts(texts.table());
        }
        timing.pathValues.clear();
        timing.pathValues.reserve(1, segmentTimes.size());
        timing.pathValues.append(segmentTimes);
    }
    timing.pathTime = state.judgedAt;
    timing.outsideCriticalWindow = state.outsideCriticalWindow;
    timing.tailJudgedAt = state.outsideCriticalWindow ? state.judgedAt : -1.0;
}

} // namespace vorlane::muri
