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
    QString sourceLabel;
    qint32 sourceNoteIndex = -1;
    qint32 sourceLine = 1;
    qint32 sourceColumn = 1;
    bool flag = false;

    friend bool operator==(const MuriJudgeEvent&, const MuriJudgeEvent&) = default;
};

// A step's state keeps its contact compact: the contact's event template (in
// the tick input's event list, which must outlive the state), its area and
// its tick; event() gives the whole event.
struct MuriJudgeStepState {
    bool reached = false;
    bool skipped = false; // passed without being entered (slides only)
    qint8 area = -1; // the contact's judge area, -1 when the step has no contact
    bool onTick = false; // the contact took its tick's time, else its own event's
    double time = -1.0;
    qint64 eventTick = 0;
    const MuriJudgeEvent* source = nullptr;

    MuriJudgeEvent event() const;
    // The contact's note key, empty when the step has none.
    const QString& sourceKey() const;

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
// each with the contact event; -1 where an area has none.
struct MuriJudgeTickInput {
    double now = 0.0;
    std::array<qint32, judgeAreaCount> touched {};
    std::array<qint32, judgeAreaCount> released {};
    const QList<MuriJudgeEvent>* touchedEvents = nullptr;
    const QList<MuriJudgeEvent>* releasedEvents = nullptr;
    // When set, the events are per-target templates that take this tick and
    // its time (a released one the tick before); `now` is that time.
    qint64 tick = -1;

    bool isTouched(int area) const { return touched[area] >= 0; }
    bool isReleased(int area) const { return released[area] >= 0; }
    // Records the touched or released contact on an area as the step's.
    void recordTouched(int area, MuriJudgeStepState* state) const;
    void recordReleased(int area, MuriJudgeStepState* state) const;
};

using MuriAreaSequence = QList<QList<qint8>>; // per step, area indexes

struct MuriSlideJudgeRun {
    const TimelineNoteMarker* note = nullptr;
    QString key;
    qint32 sourceLine = 1;
    qint32 sourceColumn = 1;
    double judgeStart = 0.0; // note time - 1/12 s
    double movementStart = 0.0;
    double endTime = 0.0;
    double criticalTime = 0.0;
    double tailWindow = 0.0;
    MuriJudgeSequence judgeSequence;
    MuriAreaSequence areaSequence;
    QList<int> segmentFirstSteps;
    QList<int> segmentLastSteps;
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
    qint32 sourceLine = 1;
    qint32 sourceColumn = 1;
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
    MuriJudgeEvent lastEvent;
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
    double criticalTime = -1.0;
    QList<double> segmentFinishTimes;
    QList<MuriJudgeStepState> stepStates;
    MuriJudgeSequence judgeSequence;
    QList<int> segmentFirstSteps;
    QList<int> segmentLastSteps;
    std::unique_ptr<MuriWifiPathLanes> lanes; // wifis only
    // The contact events the step states point into.
    std::shared_ptr<const QList<MuriJudgeEvent>> contacts;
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
// A contact of another note: not the slide's own key nor its star head.
bool isForeignJudgeEvent(const MuriJudgeEvent& event, const QString& key, const TimelineNoteMarker* note);

// Judges every slide and wifi along its judge path with the hands of the whole
// chart on the 180-tick clock; one state per judged note, in note order.
// `targets`, when given, are what buildNoteTargets gives for these actions
// with paths and the options' hand radius.
std::vector<MuriSlidePathState> evaluateSlideJudgePaths(const QList<TimelineNoteMarker>& notes,
    const QList<MuriJudgeAction>& actions, const QList<MuriKeyedIndexes>& touchGroups,
    const QHash<qint32, qint32>& groupByAction, const MuriAnalysisOptions& options,
    const MuriNoteLabels* noteLabels = nullptr, const QList<QString>* keys = nullptr,
    const QList<MuriNoteTarget>* targets = nullptr);

// Copies an evaluated state's path results into the timing: the step reports
// (path checkpoint groups), the segment or lane times in microseconds (path
// values), the finish time and the window decision. The reports' texts go
// into `texts` when given.
void evaluateJudgeSequences(
    const MuriSlidePathState& state, MuriSlideTiming& timing, MuriCheckpointTexts* texts = nullptr);

} // namespace vorlane::muri
