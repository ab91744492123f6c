#include "core/chart/analysis/ChartAnalysis.h"
#include "core/chart/analysis/FindingTexts.h"
#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/JudgeClock.h"
#include "core/chart/analysis/JudgeTargets.h"
#include "core/chart/analysis/MuriSlideTiming.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/NoteLabels.h"
#include "core/chart/analysis/PreparedNotes.h"
#include "core/chart/analysis/SlideJudgeData.h"
#include "core/chart/analysis/SlideJudgePaths.h"
#include "core/chart/analysis/SlideTiming.h"
#include "core/chart/analysis/StageGeometry.h"

#include "core/chart/parser/SimaiParser.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;
namespace muri = vorlane::muri;

namespace {

TimelineNoteMarker slideWithSegments(const QStringList& keys)
{
    TimelineNoteMarker note;
    note.kind = u"slide"_s;
    note.editSlide().editShape().segmentShapeKeys = keys;
    return note;
}

QList<vorlane::runtime::ValidationMarker> slideMarkers(const QString& text)
{
    const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(text).notes;
    const muri::MuriAnalysisResult result = muri::analyzeChart(notes, {}, nullptr, 0.2);
    QList<vorlane::runtime::ValidationMarker> found;
    for (const auto& marker : result.markers) {
        if (marker.kind == muri::SlideTooFast)
            found.append(marker);
    }
    return found;
}

// The one-target list of each contact source. A run keeps pointing at the
// source that completed its last lane, so the lists outlive every tick.
const QList<muri::MuriNoteTarget>& sourceList(const QString& key)
{
    static std::map<QString, QList<muri::MuriNoteTarget>> lists;
    auto [at, added] = lists.try_emplace(key);
    if (added) {
        muri::MuriNoteTarget target;
        target.setKey(key);
        at->second.append(target);
    }
    return at->second;
}

// One tick of contacts: the named areas touched or released by one target's contact.
struct Tick {
    muri::MuriJudgeTickInput input;

    Tick(const Tick&) = delete;
    Tick& operator=(const Tick&) = delete;
    Tick(double now, const QStringList& touched, const QStringList& released, const QString& source = u"own"_s)
    {
        input.now = now;
        input.touched.fill(-1);
        input.released.fill(-1);
        for (const QString& area : touched)
            input.touched[muri::judgeAreaIndex(area)] = 0;
        for (const QString& area : released)
            input.released[muri::judgeAreaIndex(area)] = 0;
        input.sources = &sourceList(source);
    }
};

} // namespace

TEST(SlideJudgeData, JudgeSequencesOfSlidesAndChains)
{
    struct Case {
        QStringList keys;
        bool ok;
        int steps;
        QList<int> first;
        QList<int> last;
        bool isL;
        bool isSpecialL;
    };
    const Case cases[] = {
        { { u"1V35"_s }, true, 5, { 0 }, { 4 }, true, true },
        { { u"1-4"_s }, true, 5, { 0 }, { 4 }, false, false },
        { { u"1-3"_s, u"3-5"_s }, true, 5, { 0, 2 }, { 2, 4 }, false, false },
        // a segment that does not begin where the last one ended is joined whole
        { { u"1-3"_s, u"4-6"_s }, true, 6, { 0, 3 }, { 2, 5 }, false, false },
        { { u"1-3"_s, u"no-such-shape"_s }, false, 0, {}, {}, false, false },
        { {}, false, 0, {}, {}, false, false },
    };
    for (const Case& c : cases) {
        muri::MuriJudgeSequence steps;
        QList<int> first;
        QList<int> last;
        bool isL = true;
        bool isSpecialL = true;
        const bool ok = muri::slideJudgeSequence(slideWithSegments(c.keys), &steps, &first, &last, &isL, &isSpecialL);
        EXPECT_EQ(ok, c.ok) << c.keys.join(u' ').toStdString();
        if (!c.ok)
            continue;
        EXPECT_EQ(steps.size(), c.steps);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(isL, c.isL);
        EXPECT_EQ(isSpecialL, c.isSpecialL);
    }
    // The chain shares the step where the two segments meet.
    muri::MuriJudgeSequence steps;
    QList<int> first;
    QList<int> last;
    ASSERT_TRUE(muri::slideJudgeSequence(
        slideWithSegments({ u"1-3"_s, u"3-5"_s }), &steps, &first, &last, nullptr, nullptr));
    EXPECT_EQ(steps.at(2), QStringList { u"A3"_s });

    TimelineNoteMarker wifi;
    wifi.kind = u"wifi"_s;
    wifi.editSlide().editShape().shapeKey = u"1w5"_s;
    QList<muri::MuriJudgeSequence> lanes;
    bool centre = false;
    ASSERT_TRUE(muri::wifiTriJudgeSequence(wifi, &lanes, &centre, {}));
    ASSERT_EQ(lanes.size(), 3);
    EXPECT_EQ(lanes.at(1).at(2), QStringList { u"C"_s });
    EXPECT_TRUE(centre);
    muri::MuriAnalysisOptions needC;
    needC.wifiNeedC = true;
    ASSERT_TRUE(muri::wifiTriJudgeSequence(wifi, &lanes, &centre, needC));
    EXPECT_FALSE(centre);
    EXPECT_DOUBLE_EQ(muri::judgeAreaRadius(u"c"_s), 0.0);
    EXPECT_DOUBLE_EQ(muri::judgeAreaRadius(u"a3"_s), 50.0);
    EXPECT_DOUBLE_EQ(muri::judgeAreaRadius(u"C"_s), 52.5);
    EXPECT_EQ(muri::judgeAreaNames().size(), 33);
    EXPECT_EQ(muri::judgeAreaIndex(u"E8"_s), 31);
}

TEST(SlideJudgeRuns, TicksOfAPlainSlide)
{
    TimelineNoteMarker note = slideWithSegments({ u"1-4"_s });
    note.time = 0.5;
    note.slideStartTime = 1.0;
    note.endTime = 1.5;
    note.editSlide().segmentDurations = { 0.5 };
    note.editSlide().editShape().segmentCriticalProportions = { 1.0 };
    muri::MuriSlideJudgeRun run;
    ASSERT_TRUE(muri::setupSlideJudgeRun(note, &run, &note.kind.text()));
    run.key = u"own"_s;
    ASSERT_EQ(run.stepCount, 5); // A1, B1, B2, B3, A4
    EXPECT_NEAR(run.judgeStart, 0.5 - 1.0 / 12.0, 1e-12);

    // Ignored before the judge start (tick 74), taken from tick 75 on.
    muri::tickSlideJudgeRun(&run, Tick(74.0 / 180.0, { u"A1"_s }, {}).input);
    EXPECT_FALSE(run.stepStates.at(0).reached);
    muri::tickSlideJudgeRun(&run, Tick(75.0 / 180.0, { u"A1"_s }, {}).input);
    EXPECT_TRUE(run.stepStates.at(0).reached);
    EXPECT_EQ(run.progress, 0);
    // Enter, leave, skip, leave and enter the last step.
    muri::tickSlideJudgeRun(&run, Tick(1.1, { u"B1"_s }, { u"A1"_s }).input);
    EXPECT_EQ(run.progress, 1);
    muri::tickSlideJudgeRun(&run, Tick(1.2, {}, { u"B1"_s }).input);
    EXPECT_EQ(run.progress, 2);
    muri::tickSlideJudgeRun(&run, Tick(1.3, { u"B3"_s }, {}).input);
    EXPECT_EQ(run.progress, 3);
    EXPECT_TRUE(run.stepStates.at(2).skipped);
    EXPECT_FALSE(run.finished);
    // The states point at the tick's sources: it stays while they are read.
    const Tick last(1.45, { u"A4"_s }, { u"B3"_s }, u"other"_s);
    muri::tickSlideJudgeRun(&run, last.input);
    EXPECT_TRUE(run.finished);
    EXPECT_FALSE(run.stepStates.at(3).skipped);
    EXPECT_EQ(run.stepStates.at(4).event().sourceKey, u"other"_s);
    EXPECT_FALSE(run.problem); // 50 ms early: inside the window
    EXPECT_DOUBLE_EQ(run.finishTime, 1.45);

    // Completed by another note's contact far too early: a problem; by its own: never.
    for (const QString& source : { u"other"_s, u"own"_s }) {
        muri::MuriSlideJudgeRun early;
        ASSERT_TRUE(muri::setupSlideJudgeRun(note, &early));
        early.key = u"own"_s;
        muri::tickSlideJudgeRun(
            &early, Tick(0.9, { u"A1"_s, u"B1"_s, u"B2"_s, u"B3"_s, u"A4"_s }, {}, source).input);
        EXPECT_TRUE(early.finished);
        EXPECT_EQ(early.problem, source == u"other"_s);
    }
}

TEST(SlideJudgeRuns, NoSkipRuleAndReleasedAreas)
{
    // "1-3" has three steps: from step 1 it cannot skip to the last step.
    TimelineNoteMarker note = slideWithSegments({ u"1-3"_s });
    note.endTime = 1.0;
    muri::MuriSlideJudgeRun run;
    ASSERT_TRUE(muri::setupSlideJudgeRun(note, &run));
    ASSERT_EQ(run.stepCount, 3);
    muri::tickSlideJudgeRun(&run, Tick(0.1, { u"B2"_s }, {}).input);
    EXPECT_TRUE(run.stepStates.at(0).skipped);
    EXPECT_EQ(run.progress, 1);
    muri::tickSlideJudgeRun(&run, Tick(0.2, { u"A3"_s }, { u"B2"_s }).input);
    // Leaving B2 moves to step 2, which A3 then completes.
    EXPECT_TRUE(run.finished);

    muri::MuriSlideJudgeRun held;
    ASSERT_TRUE(muri::setupSlideJudgeRun(note, &held));
    muri::tickSlideJudgeRun(&held, Tick(0.1, { u"A1"_s }, {}).input);
    muri::tickSlideJudgeRun(&held, Tick(0.2, { u"A1"_s, u"A2"_s }, {}).input);
    EXPECT_EQ(held.progress, 1); // A2 taken while A1 is still held
    EXPECT_EQ(held.currentArea, muri::judgeAreaIndex(u"A2"_s));

    // A released area serves a skip (never an entry); the step it reaches is
    // then left at once.
    muri::MuriSlideJudgeRun released;
    TimelineNoteMarker four = slideWithSegments({ u"1-4"_s });
    four.endTime = 1.0;
    ASSERT_TRUE(muri::setupSlideJudgeRun(four, &released));
    const Tick releasing(0.2, {}, { u"B1"_s }, u"other"_s);
    muri::tickSlideJudgeRun(&released, releasing.input);
    EXPECT_EQ(released.progress, 2);
    EXPECT_TRUE(released.stepStates.at(0).skipped);
    EXPECT_EQ(released.stepStates.at(1).event().sourceKey, u"other"_s);
    EXPECT_EQ(released.stepStates.at(1).event().area, u"B1"_s);
}

// The no-skip rule by the slide's kind: an L slide may not skip its step 1,
// a special L neither step 1 nor step 3; any other step of five may be
// skipped. The last step taken through a released area keeps that contact,
// and the problem test reads it.
TEST(SlideJudgeRuns, SkipsByKindAndALastStepTakenFromARelease)
{
    TimelineNoteMarker note = slideWithSegments({ u"1-4"_s });
    note.time = 0.5;
    note.slideStartTime = 1.0;
    note.endTime = 1.5;
    note.editSlide().segmentDurations = { 0.5 };
    note.editSlide().editShape().segmentCriticalProportions = { 1.0 };
    const struct {
        bool isL;
        bool isSpecialL;
        int from; // the step not entered when the next step's area is touched
        bool skips;
    } cases[] = {
        { false, false, 0, true }, { false, false, 1, true }, { false, false, 3, true },
        { true, false, 0, true }, { true, false, 1, false }, { true, false, 2, true }, { true, false, 3, true },
        { true, true, 0, true }, { true, true, 1, false }, { true, true, 2, true }, { true, true, 3, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "isL " << c.isL << " special " << c.isSpecialL << " from " << c.from);
        muri::MuriSlideJudgeRun run;
        ASSERT_TRUE(muri::setupSlideJudgeRun(note, &run));
        ASSERT_EQ(run.stepCount, 5);
        run.key = u"own"_s;
        run.isL = c.isL;
        run.isSpecialL = c.isSpecialL;
        const auto area = [&run](int step) { return run.judgeSequence.at(step).constFirst(); };
        double now = 0.5;
        for (int k = 0; k < c.from; ++k)
            muri::tickSlideJudgeRun(&run, Tick(now += 0.01, { area(k) }, {}).input);
        if (c.from > 0)
            muri::tickSlideJudgeRun(&run, Tick(now += 0.01, {}, {}).input); // leaves step from - 1
        ASSERT_EQ(run.progress, c.from);
        ASSERT_LT(run.currentArea, 0);
        muri::tickSlideJudgeRun(&run, Tick(now += 0.01, { area(c.from + 1) }, {}).input);
        EXPECT_EQ(run.progress > c.from, c.skips);
        EXPECT_EQ(run.stepStates.at(c.from).skipped, c.skips);
    }

    // Step 3 held, the last area only released: the step takes the released
    // contact, and it decides whether the early finish is a problem.
    for (const QString& source : { u"other"_s, u"own"_s }) {
        muri::MuriSlideJudgeRun run;
        ASSERT_TRUE(muri::setupSlideJudgeRun(note, &run));
        run.key = u"own"_s;
        for (int k = 0; k < 4; ++k)
            muri::tickSlideJudgeRun(&run, Tick(0.5 + 0.01 * k, { run.judgeSequence.at(k).constFirst() }, {}).input);
        ASSERT_EQ(run.progress, 3);
        const Tick last(0.9, { run.judgeSequence.at(3).constFirst() }, { run.judgeSequence.at(4).constFirst() }, source);
        muri::tickSlideJudgeRun(&run, last.input);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.stepStates.at(4).sourceKey(), source);
        EXPECT_EQ(run.stepStates.at(4).event().area, run.judgeSequence.at(4).constFirst());
        EXPECT_EQ(run.problem, source == u"other"_s);
    }
}

// A wifi's lanes each pass their steps; with the centre required the run
// stays open after its lanes until "C" is released, and the lane finished last
// decides the problem: through a touched area by that contact, through a
// released one never.
TEST(SlideJudgeRuns, WifiLanesTheCentreAndTheLastLane)
{
    TimelineNoteMarker note;
    note.kind = u"wifi"_s;
    note.editSlide().editShape().shapeKey = u"1w5"_s;
    note.time = 0.5;
    note.slideStartTime = 1.0;
    note.endTime = 2.0; // critical at 2.0, window 14/60 s
    const QString centre = u"C"_s;
    const auto firsts = [&centre](const muri::MuriWifiJudgeRun& run, int step, int skipLane = -1) {
        QStringList areas;
        for (int lane = 0; lane < run.laneSequences.size(); ++lane) {
            const QString area = run.laneSequences.at(lane).at(step).constFirst();
            if (lane != skipLane && area != centre)
                areas.append(area);
        }
        return areas;
    };

    muri::MuriAnalysisOptions needC;
    needC.wifiNeedC = true;
    muri::MuriWifiJudgeRun run;
    ASSERT_TRUE(muri::setupWifiJudgeRun(note, &run, needC));
    run.key = u"own"_s;
    ASSERT_EQ(run.laneSequences.size(), 3);
    ASSERT_EQ(run.stepCount, 4);
    ASSERT_EQ(run.laneSequences.at(1).at(2), QStringList { centre });
    EXPECT_FALSE(run.centreSatisfied);
    for (int step = 0; step < run.stepCount; ++step)
        muri::tickWifiJudgeRun(&run, Tick(0.6 + 0.1 * step, firsts(run, step), {}, u"other"_s).input);
    EXPECT_EQ(run.laneDone, (QList<bool> { true, true, true }));
    EXPECT_FALSE(run.finished); // "C" never released
    muri::tickWifiJudgeRun(&run, Tick(1.0, {}, {}, u"other"_s).input);
    EXPECT_FALSE(run.finished);
    muri::tickWifiJudgeRun(&run, Tick(1.1, {}, { centre }, u"other"_s).input);
    ASSERT_TRUE(run.finished);
    EXPECT_DOUBLE_EQ(run.finishTime, 1.1);
    EXPECT_DOUBLE_EQ(run.centreTime, 1.1);
    EXPECT_TRUE(run.laneStepStates.at(1).at(2).reached);
    EXPECT_TRUE(run.problem); // 0.9 s early, by another note's contact

    for (const bool released : { false, true }) {
        SCOPED_TRACE(released ? "released" : "touched");
        muri::MuriWifiJudgeRun lanes;
        ASSERT_TRUE(muri::setupWifiJudgeRun(note, &lanes, {}));
        lanes.key = u"own"_s;
        EXPECT_TRUE(lanes.centreSatisfied);
        for (int step = 0; step < 3; ++step)
            muri::tickWifiJudgeRun(&lanes, Tick(0.6 + 0.1 * step, firsts(lanes, step), {}, u"other"_s).input);
        // The last lane holds its step 2 and finds its last area touched or released.
        QStringList touched = firsts(lanes, 3, 2);
        const QString lastArea = lanes.laneSequences.at(2).at(3).constFirst();
        touched.append(lanes.laneSequences.at(2).at(2).constFirst());
        if (!released)
            touched.append(lastArea);
        const Tick last(0.9, touched, released ? QStringList { lastArea } : QStringList {}, u"other"_s);
        muri::tickWifiJudgeRun(&lanes, last.input);
        ASSERT_TRUE(lanes.finished);
        EXPECT_EQ(lanes.lastSource == nullptr, released);
        EXPECT_EQ(lanes.problem, !released);
        EXPECT_DOUBLE_EQ(lanes.laneTimes.at(2).at(4), 0.9);
    }
}

TEST(SlideJudgePaths, SlidesClearedEarlyAndInTime)
{
    // A hold on the end button keeps the last judge area pressed: the slide is
    // cleared far ahead of its critical time and names the hold.
    const QList<vorlane::runtime::ValidationMarker> early = slideMarkers(u"(120){4}1-5[1:1],5h[1:1],E"_s);
    ASSERT_EQ(early.size(), 1);
    EXPECT_EQ(early.at(0).textCode, muri::EarlyJudgedBy);
    EXPECT_EQ(early.at(0).text.subject(), u"slide 1-5"_s);
    EXPECT_EQ(early.at(0).text.other(), u"hold 5h"_s);
    EXPECT_EQ(early.at(0).kind, muri::SlideTooFast);
    EXPECT_EQ(muri::markerMessage(early.at(0)),
        u"slide 1-5 was early-judged by hold 5h 744.4 ms before standard timing, outside the Perfect tolerance "
        u"(317.8 ms for this trace)."_s);
    // Anchored at the hold that cleared it.
    EXPECT_EQ(early.at(0).column, 18);
    EXPECT_DOUBLE_EQ(early.at(0).anchorTime, 0.5);

    // A short slide whose end is pressed only just before its end stays inside its window.
    EXPECT_TRUE(slideMarkers(u"(120){4}1-5[8:1],{16},,,5,E"_s).isEmpty());
    // Nothing else on the path: no finding.
    EXPECT_TRUE(slideMarkers(u"(120){4}1-5[1:1],E"_s).isEmpty());
    // Written with 'm': no timing, no finding.
    const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(u"(120){4}1-5m[1:1],5h[1:1],E"_s).notes;
    ASSERT_EQ(notes.size(), 2);
    ASSERT_TRUE(notes.at(0).mineBody);
    const muri::MuriAnalysisResult result = muri::analyzeChart(notes, {}, nullptr, 0.2);
    EXPECT_TRUE(result.slideTimings.isEmpty());
    // Without it the slide has its timing, with the judge path's step reports.
    const QList<TimelineNoteMarker> plain = SimaiParser::parseForTimeline(u"(120){4}1-5[1:1],5h[1:1],E"_s).notes;
    const muri::MuriAnalysisResult judged = muri::analyzeChart(plain, {}, nullptr, 0.2);
    ASSERT_EQ(judged.slideTimings.size(), 1);
    const muri::MuriSlideTiming& timing = judged.slideTimings.constFirst();
    EXPECT_EQ(timing.note, 0);
    EXPECT_TRUE(timing.outsideCriticalWindow);
    EXPECT_GE(timing.tailJudgedAt, 0.5);
    EXPECT_LT(timing.tailJudgedAt, 2.0);
    ASSERT_FALSE(timing.pathCheckpointGroups.isEmpty());
    EXPECT_EQ(timing.pathCheckpointGroups.at(0).size(), 5); // one list per step of 1-5
}

// A wifi counts as judged early only before its critical window: the last lane
// finished by a tap on the end pad after the wifi is over is no early judge
// (it used to read "early-judged by tap 5 0.0 ms before standard timing").
TEST(SlideJudgePaths, WifisFinishedLateByALaterNoteAreNoFinding)
{
    struct Case {
        double judged;
        bool outside;
    };
    // Critical time 1.0 s, window 0.25 s.
    const Case cases[] = { { 0.70, true }, { 0.76, false }, { 1.0, false }, { 1.30, false }, { 3.40, false } };
    for (const Case& c : cases)
        EXPECT_EQ(muri::wifiTailOutsideWindow(c.judged, 1.0, 0.25), c.outside) << c.judged;

    // The demo chart's wifi and the taps on its end pads that follow it.
    EXPECT_TRUE(slideMarkers(u"(150){4}1w5[4:1],,,,3qq7[4:1],,,,{8}1/5,2/6,3/7,4/8,1/5,2/6,3/7,4/8,E"_s).isEmpty());
    EXPECT_TRUE(slideMarkers(u"(120){4}1w5[4:1],,,,,,5,4,6,E"_s).isEmpty());
    // Holds on the three end pads still judge it early, by a real gap.
    const QList<vorlane::runtime::ValidationMarker> early
        = slideMarkers(u"(120){4}1w5[1:1],4h[1:1]/5h[1:1]/6h[1:1],E"_s);
    ASSERT_EQ(early.size(), 1);
    EXPECT_EQ(early.at(0).textCode, muri::EarlyJudgedBy);
    EXPECT_EQ(early.at(0).text.other(), u"hold 4h"_s);
    const QString message = muri::markerMessage(early.at(0));
    EXPECT_TRUE(message.contains(u" ms before standard timing"_s)) << qPrintable(message);
    EXPECT_FALSE(message.contains(u" 0.0 ms before"_s)) << qPrintable(message);
}

TEST(SlideJudgePaths, StepsAreReachedOnTheTickTheContactArrives)
{
    // Slides of several shapes and speeds, each alone on its chart. A step a
    // contact enters is reached on the first tick, from the previous step's
    // on, at which some contact covers one of its areas, as a plain walk over
    // every tick finds; fast-forwarding over quiet ticks must not move it.
    const QString charts[] = {
        u"(120){4}1-5[8:1],E"_s,
        u"(120){4}1-5[1:4],E"_s,
        u"(120){4}1>5[2:1],E"_s,
        u"(120){4}3v8[4:1],E"_s,
        u"(120){4}1pp5[1:1],E"_s,
        u"(120){4}1V35[2:1],E"_s,
        u"(120){4}2s6[1:2],E"_s,
        u"(120){4}1-3-6[1:1],E"_s,
    };
    const double radius = muri::handRadiusFromOptions({});
    for (const QString& text : charts) {
        const QList<TimelineNoteMarker> notes = muri::prepareNoteStates(SimaiParser::parseForTimeline(text).notes);
        const QList<QString> keys = muri::noteIdentityKeys(notes);
        const muri::MuriHandActionSet set = muri::groupHandActions(notes, &keys);
        const std::vector<muri::MuriSlidePathState> states = muri::evaluateSlideJudgePaths(
            notes, set.actions, set.touchGroups, set.groupByAction, {}, &keys);
        ASSERT_EQ(states.size(), 1) << text.toStdString();
        const QList<muri::MuriNoteTarget> targets = muri::buildNoteTargets(
            notes, set.actions, set.touchGroups, set.groupByAction, true, radius, &keys);
        const auto covers = [&](qint64 tick, const QStringList& areas) {
            for (const muri::MuriNoteTarget& target : targets) {
                const std::optional<muri::MuriTouchPoint> point = muri::targetStateAt(target, muri::tickToSeconds(tick));
                for (const QString& area : areas) {
                    if (point
                        && muri::distanceAtMost(point->position, vorlane::simai::touchAreaCenter(area),
                            muri::judgeAreaRadius(area) + radius + 1e-6))
                        return true;
                }
            }
            return false;
        };
        const muri::MuriSlidePathState& state = states.front();
        int checked = 0;
        for (qsizetype p = 1; p < state.stepStates.size(); ++p) {
            const muri::MuriJudgeStepState& step = state.stepStates.at(p);
            const muri::MuriJudgeStepState& previous = state.stepStates.at(p - 1);
            const qint64 tick = std::llround(step.time * muri::judgeTickRate);
            // A step taken as released names the tick before.
            if (!step.reached || step.skipped || !previous.reached || step.eventTick != tick)
                continue;
            qint64 first = std::llround(previous.time * muri::judgeTickRate);
            while (first < tick && !covers(first, state.judgeSequence.at(p)))
                ++first;
            EXPECT_EQ(first, tick) << text.toStdString() << " step " << p;
            EXPECT_TRUE(covers(tick, { step.event().area })) << text.toStdString() << " step " << p;
            // The step's contact is still readable once the evaluation has
            // returned: here every contact is the slide's own star.
            EXPECT_EQ(step.sourceKey(), keys.at(state.note)) << text.toStdString() << " step " << p;
            ++checked;
        }
        EXPECT_GE(checked, 2) << text.toStdString();
    }
}

TEST(SlideJudgePaths, SegmentBoundsAndFinishTimes)
{
    struct Case {
        QList<int> first;
        QList<int> last;
    };
    // A plain slide, a chain, a lone segment that does not start at step 0, none.
    const Case cases[] = { { { 0 }, { 4 } }, { { 0, 2, 5 }, { 2, 5, 7 } }, { { 1 }, { 3 } }, { {}, {} } };
    for (const Case& c : cases) {
        const muri::MuriSegmentSteps segments(c.first, c.last);
        ASSERT_EQ(segments.size(), c.first.size());
        for (qsizetype e = 0; e < segments.size(); ++e) {
            EXPECT_EQ(segments.first(e), c.first.at(e)) << e;
            EXPECT_EQ(segments.last(e), c.last.at(e)) << e;
        }
    }

    // A segment is finished when its last step is reached; the last one, when
    // its step was not, when the run finished; a wifi when the run finished.
    muri::MuriSlidePathState chain;
    chain.evaluated = true;
    chain.judgedAt = 9.0;
    chain.segments = muri::MuriSegmentSteps({ 0, 2, 4 }, { 2, 4, 6 });
    chain.stepStates = QList<muri::MuriJudgeStepState>(7);
    chain.stepStates[2].reached = true;
    chain.stepStates[2].time = 1.5;
    EXPECT_DOUBLE_EQ(muri::segmentFinishTime(chain, 0), 1.5);
    EXPECT_DOUBLE_EQ(muri::segmentFinishTime(chain, 1), -1.0);
    EXPECT_DOUBLE_EQ(muri::segmentFinishTime(chain, 2), 9.0);
    chain.stepStates[6].time = 8.5;
    EXPECT_DOUBLE_EQ(muri::segmentFinishTime(chain, 2), 8.5);
    muri::MuriSlidePathState wifi;
    wifi.isWifi = true;
    wifi.judgedAt = 3.0;
    EXPECT_DOUBLE_EQ(muri::segmentFinishTime(wifi, 0), 3.0);
}

TEST(SlideJudgePaths, StepReportsNameTheirContactsByLabel)
{
    // Two slides of one shape, each run along by its own star; the second is
    // cleared at its end by a hold. The reports name the hold and the slides
    // by their labels, and the two slides' equal labels share one text.
    const QList<TimelineNoteMarker> notes
        = SimaiParser::parseForTimeline(u"(120){4}1-5[1:1],,,,1-5[1:1],5h[1:1],E"_s).notes;
    const muri::MuriAnalysisResult result = muri::analyzeChart(notes, {}, nullptr, 0.2);
    ASSERT_EQ(result.slideTimings.size(), 2);
    QStringList kinds;
    QList<quint32> slideTexts;
    for (const muri::MuriSlideTiming& timing : result.slideTimings) {
        ASSERT_EQ(timing.pathCheckpointGroups.size(), 1);
        const muri::MuriCheckpointGroups& steps = timing.pathCheckpointGroups.at(0);
        for (const muri::MuriCheckpointJudge& judge : steps.judges()) {
            const QString& kind = steps.sourceKind(judge);
            if (!kinds.contains(kind))
                kinds.append(kind);
            if (kind == u"slide 1-5"_s && !slideTexts.contains(judge.sourceKindText))
                slideTexts.append(judge.sourceKindText);
            // A contact's label is its key's, whichever slide reports it.
            EXPECT_FALSE(kind.isEmpty() && judge.resolution != 3) << steps.sourceKey(judge).toStdString();
        }
    }
    EXPECT_TRUE(kinds.contains(u"slide 1-5"_s)) << kinds.join(u", "_s).toStdString();
    EXPECT_TRUE(kinds.contains(u"hold 5h"_s)) << kinds.join(u", "_s).toStdString();
    EXPECT_EQ(slideTexts.size(), 1);
}

// The tail tests of slides and wifis whose judge path was not evaluated: a
// slide's tail counts as outside only when it also misses the window 0.05 s
// later; a wifi counts only when it is judged early.
TEST(SlideJudgePaths, TailWindowsOfSlidesAndWifis)
{
    const double base = 14.0 / 60.0;
    EXPECT_DOUBLE_EQ(muri::slideTailJudgeWindow(0.0), base);
    EXPECT_DOUBLE_EQ(muri::slideTailJudgeWindow(-1.0), base);
    EXPECT_DOUBLE_EQ(muri::slideTailJudgeWindow(1.0), 0.25 + base);
    EXPECT_DOUBLE_EQ(muri::slideTailJudgeWindow(1e9), 86400.0);
    const struct {
        double offset; // judged minus critical
        bool slide;
        bool wifi;
    } cases[] = {
        { -0.25, false, true }, // |-0.25 + 0.05| is within 14/60 s
        { -0.30, true, true },
        { -0.20, false, false },
        { -base - 1e-7, false, false }, // within the 1e-6 allowance
        { 0.20, false, false },
        { 0.30, true, false }, // late: a slide only
    };
    for (const auto& c : cases) {
        EXPECT_EQ(muri::slideTailOutsideWindow(10.0 + c.offset, 10.0, base), c.slide) << c.offset;
        EXPECT_EQ(muri::wifiTailOutsideWindow(10.0 + c.offset, 10.0, base), c.wifi) << c.offset;
    }
}

// The simulated steps replace a slide's step reports segment by segment: a
// step shared by two chained segments is reported in both, a skip names no
// contact, and the relation tells the slide's own contact from another's.
TEST(SlideJudgePaths, JudgeSequenceReportsPerSegment)
{
    auto contacts = std::make_shared<QList<muri::MuriNoteTarget>>(3);
    (*contacts)[0].setKey(u"own"_s);
    (*contacts)[1].setKey(u"other"_s);
    (*contacts)[2].setKey(u"own-star"_s);
    const auto reached = [&](double time, int source, bool skipped = false) {
        muri::MuriJudgeStepState s;
        s.reached = true;
        s.skipped = skipped;
        s.time = time;
        s.source = source < 0 ? nullptr : &contacts->at(source);
        return s;
    };
    muri::MuriSlidePathState state;
    state.evaluated = true;
    state.judgedAt = 3.0;
    state.contacts = contacts;
    state.judgeSequence = { { u"A1"_s }, { u"B2"_s, u"A2"_s }, { u"A3"_s }, { u"A4"_s, u"B4"_s }, { u"A5"_s } };
    state.segments = muri::MuriSegmentSteps({ 0, 2 }, { 2, 4 });
    state.stepStates = { reached(1.0, 0), reached(1.1, -1, true), reached(1.2, 1), reached(1.3, 2), reached(1.4, 0) };

    muri::MuriSlideTiming timing;
    timing.segments.resize(2);
    timing.segments[0].judgedAt = 0.9;
    muri::reserveJudgeRecord(timing);
    const muri::MuriSlideTiming before = timing;

    muri::MuriSlidePathState unevaluated;
    muri::evaluateJudgeSequences(unevaluated, u"own"_s, timing);
    EXPECT_EQ(timing, before);

    muri::evaluateJudgeSequences(state, u"own"_s, timing);
    ASSERT_EQ(timing.pathCheckpointGroups.size(), 2);
    const muri::MuriCheckpointGroups& first = timing.pathCheckpointGroups.at(0);
    const muri::MuriCheckpointGroups& second = timing.pathCheckpointGroups.at(1);
    ASSERT_EQ(first.size(), 3);
    ASSERT_EQ(second.size(), 3);
    const struct {
        const muri::MuriCheckpointGroups* groups;
        int step;
        double time;
        quint32 relation;
        QString key;
        QString kind;
    } rows[] = {
        { &first, 0, 1.0, 0, u"own"_s, {} },
        { &first, 1, 1.1, 3, {}, u"skipped"_s },
        { &first, 2, 1.2, 1, u"other"_s, {} },
        { &second, 0, 1.2, 1, u"other"_s, {} }, // the shared step, again
        { &second, 1, 1.3, 1, u"own-star"_s, {} }, // its own star head counts as another key here
        { &second, 2, 1.4, 0, u"own"_s, {} },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.time);
        const auto group = row.groups->at(row.step);
        ASSERT_EQ(group.size(), 1);
        EXPECT_DOUBLE_EQ(group.at(0).judgedAt, row.time);
        EXPECT_EQ(group.at(0).resolution, row.relation);
        EXPECT_EQ(row.groups->sourceKey(group.at(0)), row.key);
        EXPECT_EQ(row.groups->sourceKind(group.at(0)), row.kind);
    }
    EXPECT_EQ(first.pads(first.at(1).at(0)), (QStringList { u"B2"_s, u"A2"_s }));
    ASSERT_EQ(timing.pathValues.size(), 1);
    const auto segmentTimes = *timing.pathValues.begin();
    ASSERT_EQ(segmentTimes.size(), 2);
    EXPECT_EQ(segmentTimes.at(0), 1200000);
    EXPECT_EQ(segmentTimes.at(1), 1400000);
    EXPECT_DOUBLE_EQ(timing.segments.at(0).judgedAt, 0.9); // the entry's own time stays
    EXPECT_DOUBLE_EQ(timing.tailJudgedAt, -1.0); // no problem: no problem time, whatever the finish
    state.outsideCriticalWindow = true;
    muri::evaluateJudgeSequences(state, u"own"_s, timing);
    EXPECT_DOUBLE_EQ(timing.tailJudgedAt, 3.0);

    // Three segments against a record of two: only the two are written; a
    // segment whose last step has no time still gets its reports.
    muri::MuriSlidePathState three;
    three.evaluated = true;
    three.judgedAt = 2.0;
    three.contacts = contacts;
    three.judgeSequence = { { u"A1"_s }, { u"B2"_s }, { u"A3"_s }, { u"B4"_s }, { u"A5"_s }, { u"B6"_s } };
    three.segments = muri::MuriSegmentSteps({ 0, 2, 4 }, { 2, 4, 5 });
    three.stepStates = { reached(1.0, 1), reached(1.1, 1), {}, reached(1.3, 1), reached(1.4, 1), reached(1.5, 1) };
    muri::MuriSlideTiming two;
    two.segments.resize(2);
    muri::reserveJudgeRecord(two);
    muri::evaluateJudgeSequences(three, u"own"_s, two);
    ASSERT_EQ(two.pathCheckpointGroups.size(), 2);
    EXPECT_EQ(two.pathCheckpointGroups.at(0).size(), 3);
    EXPECT_EQ(two.pathCheckpointGroups.at(0).at(0).size(), 1);
    EXPECT_TRUE(two.pathCheckpointGroups.at(0).at(2).isEmpty());
    const auto twoTimes = *two.pathValues.begin();
    ASSERT_EQ(twoTimes.size(), 2);
    EXPECT_EQ(twoTimes.at(0), -1);
    EXPECT_EQ(twoTimes.at(1), 1400000);
}

// A wifi's record takes its lanes' reports and times from the simulated
// state, and the time the centre was let go, -1 when it never was.
TEST(SlideJudgePaths, JudgeSequenceReportsOfAWifi)
{
    auto contacts = std::make_shared<QList<muri::MuriNoteTarget>>(1);
    (*contacts)[0].setKey(u"own"_s);
    muri::MuriJudgeStepState reached;
    reached.reached = true;
    reached.time = 1.2;
    reached.source = &contacts->at(0);
    muri::MuriSlidePathState state;
    state.evaluated = true;
    state.isWifi = true;
    state.judgedAt = 1.5;
    state.contacts = contacts;
    state.lanes = std::make_unique<muri::MuriWifiPathLanes>();
    state.lanes->laneStepStates = { { reached, {} }, { reached, reached } };
    state.lanes->laneSequences = { { { u"A1"_s }, { u"B8"_s } }, { { u"A1"_s }, { u"C"_s } } };
    state.lanes->laneTimes = { { 1.0, 1.2 }, { 1.0, 1.25 } };
    state.lanes->centreTime = 1.25;

    muri::MuriSlideTiming timing;
    timing.wifi = true;
    muri::evaluateJudgeSequences(state, u"own"_s, timing);
    ASSERT_EQ(timing.pathCheckpointGroups.size(), 2);
    EXPECT_EQ(timing.pathCheckpointGroups.at(0).at(0).size(), 1);
    EXPECT_TRUE(timing.pathCheckpointGroups.at(0).at(1).isEmpty());
    EXPECT_EQ(
        timing.pathCheckpointGroups.at(1).pads(timing.pathCheckpointGroups.at(1).at(1).at(0)), QStringList { u"C"_s });
    ASSERT_EQ(timing.pathValues.size(), 2);
    EXPECT_EQ((*std::next(timing.pathValues.begin())).at(1), 1250000);
    EXPECT_DOUBLE_EQ(timing.wifiJudgedAt, 1.5);
    EXPECT_DOUBLE_EQ(timing.centreTime, 1.25);

    state.lanes->centreTime = -1.0;
    muri::evaluateJudgeSequences(state, u"own"_s, timing);
    EXPECT_DOUBLE_EQ(timing.centreTime, -1.0);

    // Through the analysis: a wifi that must pass the centre lets it go on
    // its way, one that need not has no such time.
    const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(u"(120){4}1w5[4:1],,,,E"_s).notes;
    ASSERT_EQ(notes.size(), 1);
    muri::MuriAnalysisOptions needC;
    needC.wifiNeedC = true;
    for (const bool need : { true, false }) {
        SCOPED_TRACE(need);
        const muri::MuriAnalysisResult result
            = muri::analyzeChart(notes, need ? needC : muri::MuriAnalysisOptions {}, nullptr, 0.2);
        const muri::MuriSlideTiming* wifi = muri::findSlideTiming(result.slideTimings, 0);
        ASSERT_NE(wifi, nullptr);
        if (need) {
            EXPECT_GT(wifi->centreTime, notes.at(0).slideStartTime);
            EXPECT_LT(wifi->centreTime, notes.at(0).endTime);
        } else {
            EXPECT_DOUBLE_EQ(wifi->centreTime, -1.0);
        }
    }
}

// A slide finding's text: text 7 unless another note's contact resolved the
// slide, the latest such contact naming the other note (reports within 1e-6 s
// keep the first), the gap from the end time (else the reference) and the
// tolerance of the last segment's trace.
TEST(SlideJudgePaths, SlideFindingTextsAndPlace)
{
    struct Report {
        double time;
        QString key;
        QString label;
        quint32 relation;
    };
    struct Case {
        const char* name;
        bool wifi;
        double endTime;
        QList<double> durations;
        QList<double> proportions;
        double judged;
        QList<Report> reports;
        muri::MuriFindingTextCode code;
        QString other;
        QString gap;
        QString tolerance;
    };
    const Case cases[] = {
        { "own contact only", false, 2.0, { 1.0 }, { 1.0 }, 1.9, { { 1.9, u"own"_s, u"slide 1-5"_s, 0 } },
            muri::ResolvedOutsideCriticalWindow, {}, u"100.0 ms"_s, u"233.3 ms"_s },
        { "a skip and a report without time name nobody", false, 2.0, { 1.0 }, { 1.0 }, 1.9,
            { { 1.2, {}, u"skipped"_s, 3 }, { -1.0, u"b"_s, u"tap 4"_s, 1 } }, muri::ResolvedOutsideCriticalWindow,
            {}, u"100.0 ms"_s, u"233.3 ms"_s },
        { "0.5e-6 s later keeps the first", false, 2.0, { 1.0 }, { 1.0 }, 1.5,
            { { 1.5, u"a"_s, u"tap 3"_s, 1 }, { 1.5 + 0.5e-6, u"b"_s, u"tap 4"_s, 1 } }, muri::EarlyJudgedBy,
            u"tap 3"_s, u"500.0 ms"_s, u"233.3 ms"_s },
        { "2e-6 s later replaces it", false, 2.0, { 1.0 }, { 1.0 }, 1.5,
            { { 1.5, u"a"_s, u"tap 3"_s, 1 }, { 1.5 + 2e-6, u"b"_s, u"tap 4"_s, 1 } }, muri::EarlyJudgedBy,
            u"tap 4"_s, u"500.0 ms"_s, u"233.3 ms"_s },
        { "wifi with critical proportion 1", true, 2.0, {}, {}, 1.0, {}, muri::ResolvedOutsideCriticalWindow, {},
            u"1000.0 ms"_s, u"233.3 ms"_s },
        { "resolved after the standard timing", false, 2.0, { 1.0 }, { 1.0 }, 2.4, {},
            muri::ResolvedOutsideCriticalWindow, {}, u"0.0 ms"_s, u"233.3 ms"_s },
        { "three durations, two proportions", false, 2.0, { 0.4, 0.8, 2.0 }, { 0.5, 0.75 }, 1.5, {},
            muri::ResolvedOutsideCriticalWindow, {}, u"500.0 ms"_s, u"283.3 ms"_s },
        { "negative end time uses the reference", false, -1.0, { 1.0 }, { 1.0 }, 1.5, {},
            muri::ResolvedOutsideCriticalWindow, {}, u"500.0 ms"_s, u"233.3 ms"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineNoteMarker note = slideWithSegments({ u"1-5"_s });
        note.kind = c.wifi ? u"wifi"_s : u"slide"_s;
        note.time = 0.5;
        note.slideStartTime = 1.0;
        note.endTime = c.endTime;
        note.sourceLine = 7;
        note.sourceColumn = 3;
        note.editSlide().segmentDurations = c.durations;
        note.editSlide().editShape().segmentCriticalProportions = c.proportions;
        muri::MuriSlideTiming timing;
        timing.wifi = c.wifi;
        muri::MuriSegmentTiming segment;
        segment.nominalEnd = 2.0;
        timing.segments = { segment };
        muri::MuriCheckpointTexts texts;
        muri::MuriCheckpointGroups steps;
        for (const Report& r : c.reports) {
            steps.startGroup();
            muri::MuriCheckpointJudge judge;
            judge.judgedAt = r.time;
            judge.sourceKeyText = texts.add(r.key);
            judge.sourceKindText = texts.add(r.label);
            judge.resolution = r.relation;
            steps.append(judge);
        }
        steps.setTexts(texts.table());
        timing.pathCheckpointGroups = { steps };
        (c.wifi ? timing.wifiJudgedAt : timing.pathTime) = c.judged;

        const auto [text, code] = muri::formatSlideFindingText(note, timing, {}, {});
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(text.subject(), muri::noteLabel(note, false));
        EXPECT_EQ(text.other(), c.other);
        EXPECT_EQ(text.gap(), c.gap);
        EXPECT_EQ(text.tolerance(), c.tolerance);
        // A resolving note the location index does not know leaves the finding at the slide.
        EXPECT_EQ(muri::slideFindingAnchor(note, timing, {}, {}), muri::noteSourceKey(note));
    }
}

// The evaluation's edges: no slide gives no state and no walk, a mine slide
// no state, a slide that no contact completes is closed at the end without a
// problem, a contact covers an area up to the area's and its own radius
// together, and of two contacts on one area the later in the list names it.
TEST(SlideJudgePaths, EvaluationEdgesAndContactReach)
{
    TimelineNoteMarker slide = slideWithSegments({ u"1-4"_s });
    slide.time = 0.5;
    slide.slideStartTime = 1.0;
    slide.endTime = 1.5;
    slide.editSlide().segmentDurations = { 0.5 };
    slide.editSlide().editShape().segmentCriticalProportions = { 0.5 }; // critical 1.25
    TimelineNoteMarker mine = slide;
    mine.mine = true;
    TimelineNoteMarker tap;
    tap.kind = u"tap"_s;
    tap.time = 0.5;
    const muri::MuriAnalysisOptions options; // contact radius 15
    const QList<muri::MuriNoteTarget> none;

    EXPECT_TRUE(muri::evaluateSlideJudgePaths({ tap }, {}, {}, {}, options, nullptr, &none).empty());
    EXPECT_TRUE(muri::evaluateSlideJudgePaths({ mine }, {}, {}, {}, options, nullptr, &none).empty());
    const std::vector<muri::MuriSlidePathState> alone
        = muri::evaluateSlideJudgePaths({ tap, mine, slide }, {}, {}, {}, options, nullptr, &none);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone.at(0).note, 2);
    EXPECT_TRUE(alone.at(0).evaluated);
    EXPECT_FALSE(alone.at(0).outsideCriticalWindow);
    EXPECT_DOUBLE_EQ(alone.at(0).judgedAt, 1.5); // the later of end and critical time
    EXPECT_FALSE(alone.at(0).stepStates.at(0).reached);

    // Contacts standing outward of the first step's area, from the stage centre.
    muri::MuriSlideJudgeRun run;
    ASSERT_TRUE(muri::setupSlideJudgeRun(slide, &run));
    const QString first = run.judgeSequence.at(0).constFirst();
    const QPointF centre = vorlane::simai::touchAreaCenter(first);
    const QPointF outward = centre - vorlane::simai::touchAreaCenter(u"C"_s);
    const QPointF unit = outward / std::hypot(outward.x(), outward.y());
    const double reach = muri::judgeAreaRadius(first) + muri::handRadiusFromOptions(options);
    const auto contact = [&](const QString& key, double distance) {
        muri::MuriNoteTarget target;
        target.setKey(key);
        target.start = 0.5;
        target.end = 0.6;
        target.radius = muri::handRadiusFromOptions(options);
        target.setPoints({ centre + unit * distance });
        return target;
    };
    const struct {
        QList<muri::MuriNoteTarget> targets;
        bool reached;
        QString source;
    } cases[] = {
        { { contact(u"edge"_s, reach) }, true, u"edge"_s },
        { { contact(u"beyond"_s, reach + 2e-6) }, false, {} },
        { { contact(u"earlier"_s, 0.0), contact(u"later"_s, 1.0) }, true, u"later"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.targets.constFirst().key().toStdString());
        const std::vector<muri::MuriSlidePathState> states
            = muri::evaluateSlideJudgePaths({ slide }, {}, {}, {}, options, nullptr, &c.targets);
        ASSERT_EQ(states.size(), 1u);
        const muri::MuriJudgeStepState& step = states.at(0).stepStates.at(0);
        EXPECT_EQ(step.reached, c.reached);
        EXPECT_EQ(step.sourceKey(), c.source);
        if (c.reached) {
            EXPECT_NEAR(step.time, 0.5, 1e-9);
        }
    }
}
