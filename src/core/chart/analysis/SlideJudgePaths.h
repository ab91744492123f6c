#pragma once

#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/JudgeTargets.h"
#include "core/chart/analysis/MuriAnalysisOptions.h"
#include "core/chart/analysis/MuriSlideTiming.h"
#include "core/chart/analysis/SlideJudgeData.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace vorlane::muri {

// One hand contact on one judge area at one tick.
struct MuriJudgeEvent {
    QString area;
    qint64 tick = 0;
    double time = -1.0;
    QString sourceKey; // the hand target's key: a note key or a star head's key
    qint32 sourceNoteIndex = -1;
    qint32 sourceLine = 1;
    qint32 sourceColumn = 1;

    friend bool operator==(const MuriJudgeEvent&, const MuriJudgeEvent&) = default;
};

// A step's state keeps its contact compact: the hand target the contact
// comes from (in the tick input's sources, which must outlive the state), its
// area and its tick; event() gives the whole event.
struct MuriJudgeStepState {
    bool reached = false;
    bool skipped = false; // passed without being entered (slides only)
    qint8 area = -1; // the contact's judge area, -1 when the step has no contact
    bool onTick = false; // the contact was taken on the judge clock's tick, which gives its time
    double time = -1.0;
    qint64 eventTick = 0;
    const MuriNoteTarget* source = nullptr;

    MuriJudgeEvent event() const;
    // The contact's note key, empty when the step has none.
    QString sourceKey() const;

    friend bool operator==(const MuriJudgeStepState&, const MuriJudgeStepState&) = default;
};

// The 33 judge areas as small integers: A1..A8, B1..B8, D1..D8, E1..E8, C.
constexpr int judgeAreaCount = 33;
const QStringList& judgeAreaNames();
// The index of an area name in judgeAreaNames, -1 for anything else.
int judgeAreaIndex(const QString& name);
// 52.5 for "C", by the ring letter A 50, B 37.5, D 32.5, E 30; 0 otherwise.
double judgeAreaRadius(const QString& area);

// The areas touched at one tick and those released since the previous one,
// each with the hand target whose contact it is, by its index in `sources`;
// -1 where an area has none.
struct MuriJudgeTickInput {
    double now = 0.0;
    std::array<qint32, judgeAreaCount> touched {};
    std::array<qint32, judgeAreaCount> released {};
    const QList<MuriNoteTarget>* sources = nullptr;
    // When set, a contact is taken on this tick (a released one on the tick
    // before) and has its time; `now` is that time.
    qint64 tick = -1;

    bool isTouched(int area) const { return touched[area] >= 0; }
    bool isReleased(int area) const { return released[area] >= 0; }
    // Records the touched or released contact on an area as the step's.
    void recordTouched(int area, MuriJudgeStepState* state) const;
    void recordReleased(int area, MuriJudgeStepState* state) const;
};

using MuriAreaSequence = QList<QList<qint8>>; // per step, area indexes

// Where each segment of a slide begins and ends in its joined judge sequence,
// as slideJudgeSequence gives them. The one segment of a plain slide, from
// the first step to the last, keeps no list.
class MuriSegmentSteps {
public:
    MuriSegmentSteps() = default;
    // `first` and `last` hold one step per segment each.
    MuriSegmentSteps(const QList<int>& first, const QList<int>& last);

    qsizetype size() const { return m_bounds.isEmpty() ? m_plain : m_bounds.size() / 2; }
    int first(qsizetype segment) const { return m_bounds.isEmpty() ? 0 : m_bounds.at(2 * segment); }
    int last(qsizetype segment) const { return m_bounds.isEmpty() ? m_plainLast : m_bounds.at(2 * segment + 1); }

    friend bool operator==(const MuriSegmentSteps&, const MuriSegmentSteps&) = default;

private:
    QList<qint32> m_bounds; // each segment's first and last step, unless one plain segment
    qint32 m_plainLast = 0;
    qint32 m_plain = 0; // 1 for one plain segment
};

struct MuriSlideJudgeRun {
    const TimelineNoteMarker* note = nullptr;
    QString key;
    double judgeStart = 0.0; // note time - 1/12 s
    double movementStart = 0.0;
    double endTime = 0.0;
    double criticalTime = 0.0;
    double tailWindow = 0.0;
    MuriJudgeSequence judgeSequence;
    MuriAreaSequence areaSequence;
    MuriSegmentSteps segments;
    QList<MuriJudgeStepState> stepStates;
    qint32 stepCount = 0;
    qint32 progress = 0;
    qint32 currentArea = -1; // entered and held area of the current step
    bool isL = false;
    bool isSpecialL = false;
    bool finished = false;
    bool problem = false;
    double finishTime = -1.0;
};

struct MuriWifiJudgeRun {
    const TimelineNoteMarker* note = nullptr;
    QString key;
    double judgeStart = 0.0;
    double movementStart = 0.0;
    double endTime = 0.0;
    double criticalTime = 0.0;
    double tailWindow = 0.0;
    QList<MuriJudgeSequence> laneSequences;
    QList<MuriAreaSequence> laneAreas;
    QList<QList<MuriJudgeStepState>> laneStepStates;
    QList<QList<double>> laneTimes;
    QList<int> laneProgress;
    QList<qint32> laneCurrentAreas;
    QList<bool> laneDone;
    qint32 stepCount = 0;
    bool centreSatisfied = true;
    double centreTime = -1.0;
    bool finished = false;
    bool problem = false;
    double finishTime = -1.0;
    const MuriNoteTarget* lastSource = nullptr; // of the contact that completed the last lane, if touched
};

// What the judge-path evaluation decided for a wifi's three lanes.
struct MuriWifiPathLanes {
    QList<QList<MuriJudgeStepState>> laneStepStates;
    QList<MuriJudgeSequence> laneSequences;
    QList<QList<double>> laneTimes;
    double centreTime = -1.0;
};

// What the judge-path evaluation decided for one slide or wifi.
struct MuriSlidePathState {
    qint32 note = -1; // the slide's or wifi's index in the notes
    bool evaluated = false;
    bool isWifi = false;
    bool outsideCriticalWindow = false; // the run was closed with a problem
    double judgedAt = -1.0; // the run's finish time
    QList<MuriJudgeStepState> stepStates;
    MuriJudgeSequence judgeSequence;
    MuriSegmentSteps segments; // slides only
    std::unique_ptr<MuriWifiPathLanes> lanes; // wifis only
    // The hand targets the step states' contacts point into.
    std::shared_ptr<const QList<MuriNoteTarget>> contacts;
};

double slideTailJudgeWindow(double afterCritical);
bool slideTailOutsideWindow(double judged, double critical, double window);
// A wifi judged more than the window before its critical time.
bool wifiTailOutsideWindow(double judged, double critical, double window);

bool setupSlideJudgeRun(const TimelineNoteMarker& note, MuriSlideJudgeRun* run, const QString* key = nullptr);
bool setupWifiJudgeRun(const TimelineNoteMarker& note, MuriWifiJudgeRun* run, const MuriAnalysisOptions& options,
    const QString* key = nullptr);
bool advanceSlideJudgeRun(MuriSlideJudgeRun* run, const MuriJudgeTickInput& input, quint64* consumed);
bool advanceWifiJudgeLane(MuriWifiJudgeRun* run, int lane, const MuriJudgeTickInput& input, quint64* consumed);
void tickSlideJudgeRun(MuriSlideJudgeRun* run, const MuriJudgeTickInput& input);
void tickWifiJudgeRun(MuriWifiJudgeRun* run, const MuriJudgeTickInput& input);
// When a slide's segment was finished: the time its last step was reached,
// the run's finish time for the last segment when that step was not; a
// wifi's one segment, the run's finish time.
double segmentFinishTime(const MuriSlidePathState& state, qsizetype segment);
// A contact of another note, by the key of the target it comes from: not the
// slide's own key nor its star head.
bool isForeignJudgeEvent(const QString& sourceKey, const QString& key, const TimelineNoteMarker* note);

// Judges every slide and wifi along its judge path with the hands of the whole
// chart on the 180-tick clock; one state per judged note, in note order.
// `targets`, when given, are what buildNoteTargets gives for these actions
// with paths and the options' hand radius.
std::vector<MuriSlidePathState> evaluateSlideJudgePaths(const QList<TimelineNoteMarker>& notes,
    const QList<MuriJudgeAction>& actions, const QList<MuriKeyedIndexes>& touchGroups,
    const QHash<qint32, qint32>& groupByAction, const MuriAnalysisOptions& options,
    const QList<QString>* keys = nullptr, const QList<MuriNoteTarget>* targets = nullptr);

// The texts of the path reports of many slides: a report names its
// contact's note by the label the note labels give the contact's key (none
// without them). Each key is labelled once per slide and equal labels share
// one text.
class MuriPathReportTexts {
public:
    explicit MuriPathReportTexts(const MuriNoteLabels* noteLabels = nullptr);
    MuriCheckpointTexts& texts() { return m_texts; }
    quint32 labelOf(const QString& key);
    // Forgets the keys labelled so far; their texts stay.
    void startSlide() { m_keys.clear(); }

private:
    struct Labelled {
        QString key;
        quint32 text;
    };
    const MuriNoteLabels* m_noteLabels;
    MuriCheckpointTexts m_texts;
    std::vector<Labelled> m_keys;
    QHash<QString, quint32> m_byLabel;
};

// Copies an evaluated state's path results into the timing: the step reports
// (path checkpoint groups), the segment or lane times in microseconds (path
// values), the finish time, the window decision and a wifi's centre time.
// The reports' texts go into `texts` when given; `key` is the note's
// identity key.
void evaluateJudgeSequences(const MuriSlidePathState& state, const QString& key, MuriSlideTiming& timing,
    MuriPathReportTexts* texts = nullptr);

} // namespace vorlane::muri
