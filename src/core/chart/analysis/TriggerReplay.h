#pragma once

#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/MuriAnalysisResult.h"
#include "core/chart/analysis/internal/AreaNumbers.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>


namespace vorlane::muri {

// The triggers of a chart: at most one per judge tick and area, ordered by
// tick and then by area name (the ordered map from tick to area to trigger,
// kept flat so that building and walking it touch contiguous memory).
struct MuriTriggerTimeline {
    QList<MuriTriggerEvent> events;

    // The triggers of one tick, in area order; empty when there are none.
    QList<MuriTriggerEvent> at(qint64 tick) const;
};

// The judge simulation's timing rows: when a note keeps an area pressed. A
// row names its area by number and its note by index, into the prepared
// notes or, for a touch group's member and a star head, into the actions; its
// key and kind are that note's or action's.
class MuriJudgeTimingRows {
public:
    MuriJudgeTimingRows() = default;
    // The lists must outlive the rows unchanged; `keys`, when given, holds the
    // notes' identity keys.
    MuriJudgeTimingRows(const QList<TimelineNoteMarker>& notes, const QList<MuriJudgeAction>& actions,
        const QList<QString>* keys = nullptr);

    // Append when the area is not empty and the span does not end before it
    // starts; the end is raised to the start.
    void appendNoteRow(qint32 note, const QString& area, double start, double end);
    void appendActionRow(qint32 action, const QString& area, double start, double end);
    void reserve(qsizetype rows) { m_rows.reserve(std::size_t(rows)); }
    void squeeze() { m_rows.shrink_to_fit(); }

    qsizetype size() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    double start(qsizetype r) const { return m_rows[std::size_t(r)].start; }
    double end(qsizetype r) const { return m_rows[std::size_t(r)].end; }
    // Numbers into areaNames().
    qint32 areaNumber(qsizetype r) const { return m_rows[std::size_t(r)].area; }
    const QString& area(qsizetype r) const { return m_areas.names().at(areaNumber(r)); }
    const QList<QString>& areaNames() const { return m_areas.names(); }
    QString noteKey(qsizetype r) const;
    const QString& kind(qsizetype r) const;
    // Whether two rows belong to the same note or action.
    bool sameSource(qsizetype a, qsizetype b) const
    {
        return m_rows[std::size_t(a)].source == m_rows[std::size_t(b)].source;
    }

private:
    struct Row {
        double start;
        double end;
        qint32 source; // a note index, or -1 - an action index
        qint32 area;
    };
    void append(qint32 source, const QString& area, double start, double end);

    std::vector<Row> m_rows;
    internal::AreaNumbers m_areas;
    const QList<TimelineNoteMarker>* m_notes = nullptr;
    const QList<MuriJudgeAction>* m_actions = nullptr;
    const QList<QString>* m_keys = nullptr;
};

// A timing row as judge ticks: the first and last occupied tick.
struct MuriPadOccupancy {
    QString area;
    qint64 startTick = 0;
    qint64 endTick = 0;
    QString noteKey;
    QString kind;
    qint32 seq = -1;
    qint32 line = 1;
    qint32 column = 1;
};

// One entry of the judge order: a single action or a touch group.
struct MuriJudgeUnit {
    qint32 position = 0;
    qint32 actionIndex = -1;
    qint32 touchGroupIndex = -1;

    friend bool operator==(const MuriJudgeUnit&, const MuriJudgeUnit&) = default;
};

// When a slide's or wifi's star head triggers its start button: when the star
// enters its first pad, at most 50 ms after the movement starts; NaN without one.
double slideHeadTriggerTime(const TimelineNoteMarker& note);
QList<MuriPadOccupancy> buildPadOccupancies(const MuriJudgeTimingRows& rows, const MuriNoteRefs& noteRefs);
// Slide-head, slide-start and pad triggers (one per free-to-pressed change of
// an area). Notes and rows whose ticks do not fit the clock give none.
MuriTriggerTimeline buildTriggerTimeline(const QList<TimelineNoteMarker>& notes, const MuriJudgeTimingRows& rows,
    const MuriNoteRefs& noteRefs, const QList<QString>* keys = nullptr);

// Comma slots in order of their first note; in a slot the button-like actions
// before the touch units; actions outside any slot last.
QList<MuriJudgeUnit> buildJudgeOrder(const QList<MuriJudgeAction>& actions,
    const QList<MuriKeyedIndexes>& touchGroups, const QHash<qint32, qint32>* groupByAction);

// An outcome with the trigger that judged the action (an empty one when none did).
struct MuriActionJudgement : MuriJudgeOutcome {
    MuriTriggerEvent judgedBy;
};

// Judges the actions, visiting only trigger and deadline ticks; by action index.
QList<MuriActionJudgement> replayTriggers(const QList<MuriJudgeAction>& actions,
    const QList<MuriKeyedIndexes>& touchGroups, const QList<MuriJudgeUnit>& order, const MuriTriggerTimeline& timeline);

// The trigger replay of a chart, leaving the actions alone: per action its
// outcome, and the trigger that judged it, built only on request.
class MuriChartReplay {
public:
    // Everything given must outlive the replay unchanged.
    MuriChartReplay(const QList<MuriJudgeAction>& actions, const QList<MuriKeyedIndexes>& touchGroups,
        const QList<MuriJudgeUnit>& order, const QList<TimelineNoteMarker>& notes, const MuriJudgeTimingRows& rows,
        const MuriNoteRefs& noteRefs, const QList<QString>* keys = nullptr);
    ~MuriChartReplay();
    MuriChartReplay(const MuriChartReplay&) = delete;
    MuriChartReplay& operator=(const MuriChartReplay&) = delete;

    // By action index.
    const std::vector<MuriJudgeOutcome>& outcomes() const { return m_outcomes; }
    // The outcomes, leaving the replay without them.
    std::vector<MuriJudgeOutcome> takeOutcomes() { return std::move(m_outcomes); }
    // The trigger that judged the action; an empty one when none did.
    MuriTriggerEvent judgedBy(qint32 action) const;

private:
    struct Triggers;
    const QList<MuriJudgeAction>& m_actions;
    std::unique_ptr<const Triggers> m_triggers;
    std::vector<MuriJudgeOutcome> m_outcomes;
};

// replayTriggers over buildTriggerTimeline(notes, rows, noteRefs, keys),
// building a trigger's texts only when it judges an action.
QList<MuriActionJudgement> replayChartTriggers(const QList<MuriJudgeAction>& actions,
    const QList<MuriKeyedIndexes>& touchGroups, const QList<MuriJudgeUnit>& order,
    const QList<TimelineNoteMarker>& notes, const MuriJudgeTimingRows& rows, const MuriNoteRefs& noteRefs,
    const QList<QString>* keys = nullptr);

} // namespace vorlane::muri
