// The slide judge walk skips the ticks whose contacts leave every judged
// slide and wifi as they were. These tests hold it to a walk that samples
// every target and ticks every run at every tick, on the community charts
// and on generated ones with slides lasting minutes to an hour, many at
// once, and count the work of the whole analysis on such slides.
#include "core/chart/analysis/ChartAnalysis.h"
#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/JudgeClock.h"
#include "core/chart/analysis/JudgeTargets.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/PreparedNotes.h"
#include "core/chart/analysis/SlideJudgePaths.h"
#include "core/chart/analysis/StageGeometry.h"
#include "core/chart/analysis/internal/SidePasses.h"

#include "GeneratedSlideCharts.h"
#include "core/chart/parser/SimaiParser.h"
#include "support/CommunityDifficulties.h"
#include "support/TestSupport.h"
#include "task/CancellationScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <future>
#include <initializer_list>
#include <limits>
#include <string>
#include <thread>

using namespace Qt::StringLiterals;
namespace muri = vorlane::muri;

namespace {

struct JudgedChart {
    QList<TimelineNoteMarker> notes;
    QList<QString> keys;
    muri::MuriHandActionSet set;

    explicit JudgedChart(const QList<TimelineNoteMarker>& parsed)
        : notes(muri::prepareNoteStates(parsed))
        , keys(muri::noteIdentityKeys(notes))
        , set(muri::groupHandActions(notes, &keys))
    {
    }
};

// A run's results with each contact named by the index of its target.
struct Judged {
    struct Step {
        bool reached;
        bool skipped;
        qint8 area;
        bool onTick;
        double time;
        qint64 eventTick;
        qsizetype source;

        friend bool operator==(const Step&, const Step&) = default;
    };
    qint32 note = -1;
    double finishTime = 0.0;
    bool problem = false;
    QList<QList<Step>> lanes; // a slide's steps as its one lane
    QList<QList<double>> laneTimes;
    double centreTime = -1.0;

    friend bool operator==(const Judged&, const Judged&) = default;
};

QList<Judged::Step> stepsOf(const QList<muri::MuriJudgeStepState>& states, const muri::MuriNoteTarget* sources)
{
    QList<Judged::Step> steps;
    for (const muri::MuriJudgeStepState& s : states)
        steps.append(
            { s.reached, s.skipped, s.area, s.onTick, s.time, s.eventTick, s.source ? s.source - sources : -1 });
    return steps;
}

QList<Judged> skippingJudge(const JudgedChart& c)
{
    QList<Judged> judged;
    for (const muri::MuriSlidePathState& state :
        muri::evaluateSlideJudgePaths(c.notes, c.set.actions, c.set.touchGroups, c.set.groupByAction, {}, &c.keys)) {
        const muri::MuriNoteTarget* sources = state.contacts ? state.contacts->constData() : nullptr;
        Judged& j = judged.emplaceBack();
        j.note = state.note;
        j.finishTime = state.judgedAt;
        j.problem = state.outsideCriticalWindow;
        if (!state.isWifi) {
            j.lanes.append(stepsOf(state.stepStates, sources));
            continue;
        }
        for (const auto& lane : state.lanes->laneStepStates)
            j.lanes.append(stepsOf(lane, sources));
        j.laneTimes = state.lanes->laneTimes;
        j.centreTime = state.lanes->centreTime;
    }
    return judged;
}

// Every tick from 0 to the last: the targets started and not ended are
// sampled, the moving ones merged as they run together; each area is
// touched by the latest target covering it and released when no longer
// touched; every run started and not finished takes the tick.
QList<Judged> everyTickJudge(const JudgedChart& c)
{
    const double radius = muri::handRadiusFromOptions({});
    QList<muri::MuriNoteTarget> targets
        = muri::buildNoteTargets(c.notes, c.set.actions, c.set.touchGroups, c.set.groupByAction, true, radius, &c.keys);
    targets.removeIf([](const muri::MuriNoteTarget& t) { return !muri::tickFits(t.start) || std::isnan(t.end); });
    qint64 lastTick = 0;
    for (muri::MuriNoteTarget& target : targets) {
        target.end = std::min(target.end, muri::latestJudgeSeconds);
        lastTick = std::max(lastTick, muri::lastTickBefore(target.end));
    }
    QList<muri::MuriSlideJudgeRun> slides;
    QList<muri::MuriWifiJudgeRun> wifis;
    QList<qint32> slideNotes;
    QList<qint32> wifiNotes;
    for (qsizetype i = 0; i < c.notes.size(); ++i) {
        const TimelineNoteMarker& note = c.notes.at(i);
        if (note.mine || note.mineBody)
            continue;
        if (muri::MuriSlideJudgeRun run;
            note.kind == u"slide"_s && muri::setupSlideJudgeRun(note, &run, &c.keys.at(i))) {
            slides.append(std::move(run));
            slideNotes.append(qint32(i));
        } else if (muri::MuriWifiJudgeRun wifi;
                   note.kind == u"wifi"_s && muri::setupWifiJudgeRun(note, &wifi, {}, &c.keys.at(i))) {
            wifis.append(std::move(wifi));
            wifiNotes.append(qint32(i));
        }
    }
    const QStringList& names = muri::judgeAreaNames();
    const auto areasAt = [&](const QPointF& position) {
        quint64 areas = 0;
        for (int a = 0; a < muri::judgeAreaCount; ++a) {
            if (muri::distanceAtMost(position, vorlane::simai::touchAreaCenter(names.at(a)),
                    muri::judgeAreaRadius(names.at(a)) + radius + 1e-6))
                areas |= quint64(1) << a;
        }
        return areas;
    };
    qsizetype cursor = 0;
    QList<qint32> still;
    QList<qint32> moving;
    QList<muri::MuriTouchPoint> points;
    std::array<qint32, muri::judgeAreaCount> previous;
    previous.fill(-1);
    muri::MuriJudgeTickInput input;
    input.sources = &targets;
    for (qint64 tick = 0; tick <= lastTick; ++tick) {
        // While no target and no run is active nothing is touched or
        // judged: a chart starting late starts its walk shortly before.
        if (still.isEmpty() && moving.isEmpty()
            && std::none_of(slides.cbegin(), slides.cend(),
                [&](const auto& run) { return !run.finished && run.judgeStart <= muri::tickToSeconds(tick) + 1e-6; })
            && std::none_of(wifis.cbegin(), wifis.cend(),
                [&](const auto& run) { return !run.finished && run.judgeStart <= muri::tickToSeconds(tick) + 1e-6; })) {
            double next = cursor < targets.size() ? targets.at(cursor).start : std::numeric_limits<double>::infinity();
            for (const auto& run : std::as_const(slides))
                next = std::min(next, run.finished ? next : run.judgeStart);
            for (const auto& run : std::as_const(wifis))
                next = std::min(next, run.finished ? next : run.judgeStart);
            if (next < muri::latestJudgeSeconds)
                tick = std::max(tick, qint64(std::floor(next * muri::judgeTickRate)) - 2);
        }
        const double now = muri::tickToSeconds(tick);
        for (; cursor < targets.size() && now + 1e-6 >= targets.at(cursor).start; ++cursor) {
            const muri::MuriNoteTarget& target = targets.at(cursor);
            (target.pathTarget == 0 || target.points().size() == 1 ? still : moving).append(qint32(cursor));
        }
        input.touched.fill(-1);
        const auto touch = [&](qint32 index, quint64 areas) {
            for (int a = 0; a < muri::judgeAreaCount; ++a) {
                if (areas >> a & 1)
                    input.touched[a] = std::max(input.touched[a], index);
            }
        };
        for (qint32 index : std::as_const(still)) {
            if (const std::optional<muri::MuriTouchPoint> point = muri::targetStateAt(targets.at(index), now))
                touch(index, areasAt(point->position));
        }
        muri::collectOverlappingTargets(targets, moving, nullptr, nullptr, now, points);
        for (const muri::MuriTouchPoint& point : std::as_const(points))
            touch(point.targetIndex, areasAt(point.position));
        for (int a = 0; a < muri::judgeAreaCount; ++a)
            input.released[a] = input.touched[a] < 0 ? previous[a] : -1;
        input.now = now;
        input.tick = tick;
        for (muri::MuriSlideJudgeRun& run : slides) {
            if (!run.finished && run.judgeStart <= now + 1e-6)
                muri::tickSlideJudgeRun(&run, input);
        }
        for (muri::MuriWifiJudgeRun& run : wifis) {
            if (!run.finished && run.judgeStart <= now + 1e-6)
                muri::tickWifiJudgeRun(&run, input);
        }
        previous = input.touched;
        const auto ended = [&](qint32 index) { return targets.at(index).end <= now + 1e-6; };
        still.removeIf(ended);
        moving.removeIf(ended);
    }
    QList<Judged> judged;
    const auto close = [](auto& run) {
        if (!run.finished) {
            run.problem = false;
            run.finishTime = std::max(run.endTime, run.criticalTime);
        }
    };
    qsizetype s = 0;
    qsizetype w = 0;
    while (s < slides.size() || w < wifis.size()) {
        Judged& j = judged.emplaceBack();
        if (w == wifis.size() || (s < slides.size() && slideNotes.at(s) < wifiNotes.at(w))) {
            muri::MuriSlideJudgeRun& run = slides[s];
            close(run);
            j.note = slideNotes.at(s++);
            j.finishTime = run.finishTime;
            j.problem = run.problem;
            j.lanes.append(stepsOf(run.stepStates, targets.constData()));
        } else {
            muri::MuriWifiJudgeRun& run = wifis[w];
            close(run);
            j.note = wifiNotes.at(w++);
            j.finishTime = run.finishTime;
            j.problem = run.problem;
            for (const auto& lane : std::as_const(run.laneStepStates))
                j.lanes.append(stepsOf(lane, targets.constData()));
            j.laneTimes = run.laneTimes;
            j.centreTime = run.centreTime;
        }
    }
    return judged;
}

// The steps both walks reached; the runs must come out the same.
qsizetype expectSameJudging(const QList<TimelineNoteMarker>& parsed, const std::string& where)
{
    const JudgedChart chart(parsed);
    const QList<Judged> skipping = skippingJudge(chart);
    const QList<Judged> stepped = everyTickJudge(chart);
    EXPECT_EQ(skipping.size(), stepped.size()) << where;
    qsizetype reached = 0;
    for (qsizetype i = 0; i < std::min(skipping.size(), stepped.size()); ++i) {
        const Judged& a = skipping.at(i);
        const Judged& b = stepped.at(i);
        EXPECT_TRUE(a == b) << where << ": run " << i << " of note " << b.note << " (" << a.note << ") finished at "
                            << a.finishTime << " / " << b.finishTime;
        for (const auto& lane : b.lanes)
            reached += std::count_if(lane.cbegin(), lane.cend(), [](const Judged::Step& step) { return step.reached; });
    }
    return reached;
}

// Groups of 16 arcs from one head, one group a beat for `groups` beats:
// lasting 1, 2, 4 and 7 x 10^9 to 10^12 seconds, or 1 to 16 seconds.
QString arcGroups(int groups, bool far = false)
{
    QStringList arcs;
    for (int e = 9; e <= 12; ++e) {
        for (const int m : { 1, 2, 4, 7 })
            arcs.append(far ? u"1>5[1#%1E%2]"_s.arg(m).arg(e) : u"1>5[1#%1]"_s.arg(arcs.size() + 1));
    }
    return u"(120){4}"_s + (arcs.join(u'/') + u","_s).repeated(groups) + u"E"_s;
}

// A slide of `seconds` from button 8 to 4 and three taps, `repeats` times.
QString slidesOnOneLine(int repeats, int seconds)
{
    return u"(155){4}"_s + u"8-4[31#%1],1,2,3,"_s.arg(seconds - 2).repeated(repeats) + u"E"_s;
}

} // namespace

TEST(SlideJudgeWalk, JudgesCommunityChartsAsEveryTickJudges)
{
    VORLANE_REQUIRE_CHARTS();
    int difficulties = 0;
    qsizetype reached = 0;
    for (const vorlane::test::CommunityDifficulty& d : vorlane::test::communityDifficulties()) {
        ++difficulties;
        reached += expectSameJudging(SimaiParser::parseForTimeline(d.chart, d.timing).notes, d.where);
    }
    EXPECT_GE(difficulties, 30);
    EXPECT_GT(reached, 10000);
}

TEST(SlideJudgeWalk, JudgesLongAndTangledSlidesAsEveryTickJudges)
{
    const struct {
        const char* name;
        QString chart;
    } cases[] = {
        // Slides of ten minutes on one line, merged, between taps.
        { "long slides", slidesOnOneLine(12, 600) },
        // The same slides crossing slides of other shapes and wifis.
        { "crossing", u"(155){4}"_s + u"8-4[31#500]/1>5[31#400],2,3w7[31#450],D4,"_s.repeated(6) + u"E"_s },
        // Curved slides of minutes, a few sharing a head.
        { "curves", u"(120){4}"_s + u"1pp5[31#300]*q4[31#200],7<3[31#250],2,6h[2:1],"_s.repeated(5) + u"E"_s },
        // Slides crawling across the judge areas' edges for over an hour,
        // from the start and from hours into the chart.
        { "crawling", u"(120){4}1-5[1#4000]/3-7[1#3500],4,6p2[1#3800],E"_s },
        { "crawling late", u"(0.01){1}1,{4}1-5[1#3000]/8>4[1#2000],2/6,E"_s },
        // Slides joining merged ones on their line and crossing them.
        { "joining",
            u"(150){8}"_s + u"1-5[31#40],8-4[31#40],1-5[31#41]/3,5-1[31#40],1-5[31#40]/2-6[31#40],"_s.repeated(12)
                + u"E"_s },
        // Sixty slides at once on two crossing lines, merged into a few.
        { "many at once", u"(155){4}"_s + u"8-4[31#120]/1-5[31#110],1,2,3,"_s.repeated(30) + u"E"_s },
        // Two from one head on one track, one lasting far longer, merging
        // and parting beside a hold or among taps.
        { "one of two on a track far longer",
            u"(120){1}1-5[4#3600]/1-5[1#60],"_s + u","_s.repeated(28) + u"2h[1:6],E"_s },
        { "two on a track parting", u"(60){1}1-5[1#7200]/1-5[1#720],"_s + u"2,3,4,6,7,8,"_s.repeated(6) + u"E"_s },
        { "arcs from one head parting",
            u"(60){1}1>5[1#40]/1>5[1#70]/1>5[1#100]/1>5[1#200]/1>5[1#400]/1>5[1#300],"_s + u"2,3,4,6,7,8,"_s.repeated(6)
                + u"E"_s },
        // Dozens of wifis or arcs from one head, and groups of arcs on one
        // track a beat apart, near each other segment after segment.
        { "wifis from one head", vorlane::test::slidesFromOneHead(u"1w5"_s, 25) },
        { "arcs from one head", vorlane::test::slidesFromOneHead(u"1>5"_s, 60) },
        { "groups of arcs on one track", arcGroups(6) },
    };
    for (const auto& c : cases)
        EXPECT_GT(expectSameJudging(SimaiParser::parseForTimeline(c.chart).notes, c.name), 0) << c.name;
    qsizetype reached = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const QString chart = vorlane::test::generatedSlideChart(seed, 40, 10);
        reached += expectSameJudging(SimaiParser::parseForTimeline(chart).notes, "seed " + std::to_string(seed));
    }
    EXPECT_GT(reached, 200);
}

// Slides lasting over an hour, hundreds at once, cost the whole analysis no
// more than the same chart with slides of a minute: counted by the
// cancellation polls, which every stepped tick makes, all on this thread.
TEST(SlideJudgeWalk, AnalysingSlidesOfAnHourCostsNoMoreThanSlidesOfAMinute)
{
    struct OneThread {
        OneThread() { muri::internal::setSpread(muri::internal::Spread::Never); }
        ~OneThread() { muri::internal::setSpread(muri::internal::Spread::Normal); }
    } oneThread;
    const auto polls = [](int repeats, int seconds, qsizetype* markers) {
        const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(slidesOnOneLine(repeats, seconds)).notes;
        vorlane::task::CancellationScope scope(vorlane::task::makeCancelFlag());
        *markers = muri::analyzeChart(notes, {}, nullptr, 0.2).markers.size();
        return scope.pollCounter;
    };
    for (const int repeats : { 100, 400 }) {
        qsizetype shortMarkers = 0;
        qsizetype longMarkers = 0;
        const std::uint32_t shortPolls = polls(repeats, 60, &shortMarkers);
        const std::uint32_t longPolls = polls(repeats, 4083, &longMarkers);
        ASSERT_GT(shortMarkers, 0);
        ASSERT_GT(longMarkers, 0);
        EXPECT_LT(longPolls, 10 * std::uint64_t(shortPolls))
            << repeats << " times: short " << shortPolls << ", long " << longPolls;
    }
}

namespace {

// The cancellation polls of the whole analysis of `chart`, all on one
// thread; -1 when it had not ended within `ms` (scaled by the machine's
// load), when it is cancelled.
qint64 analysisPolls(const QList<TimelineNoteMarker>& notes, int ms)
{
    struct OneThread {
        OneThread() { muri::internal::setSpread(muri::internal::Spread::Never); }
        ~OneThread() { muri::internal::setSpread(muri::internal::Spread::Normal); }
    } oneThread;
    const std::shared_ptr<vorlane::task::CancelFlag> flag = vorlane::task::makeCancelFlag();
    std::promise<qint64> polls;
    std::future<qint64> counted = polls.get_future();
    std::thread worker([&] {
        vorlane::task::CancellationScope scope(flag);
        try {
            muri::analyzeChart(notes, {}, nullptr, 0.2);
            polls.set_value(scope.pollCounter);
        } catch (const vorlane::task::Cancelled&) {
            polls.set_value(-1);
        }
    });
    if (counted.wait_for(std::chrono::milliseconds(vorlane::test::loadScaledMs(ms))) != std::future_status::ready)
        flag->store(true);
    worker.join();
    return counted.get();
}

qint64 analysisPolls(const QString& chart, int ms)
{
    return analysisPolls(SimaiParser::parseForTimeline(chart).notes, ms);
}

// Arcs from button 1 to 5 lasting `durations` seconds, all from one head.
QString arcsFromOneHead(const QStringList& durations)
{
    QStringList slides;
    for (const QString& duration : durations)
        slides.append(u"1>5[1#%1]"_s.arg(duration));
    return u"(120){4}"_s + slides.join(u'/') + u","_s;
}

// The durations m x 10^e seconds for e from `first` to `last`, each m of `leads`.
QStringList durationsByDecade(int first, int last, std::initializer_list<int> leads)
{
    QStringList durations;
    for (int e = first; e <= last; ++e) {
        for (const int m : leads)
            durations.append(u"%1E%2"_s.arg(m).arg(e));
    }
    return durations;
}

} // namespace

// A slide lasting hours to far past the judge clock's end, alone or among
// other notes, costs the analysis about what the same slide cut to seconds
// costs, where it stepped every tick of its crawl past a judge area's edge,
// every tick of one standing still beyond the clock's reach (billions), and
// every tick two such slides spent near the distance at which they merge,
// also when one of them lasts far longer than the other.
TEST(SlideJudgeWalk, SlidesLastingFarPastTheChartCostWhatShortOnesCost)
{
    const struct {
        const char* name;
        QString chart;
        QString cut;
    } cases[] = {
        { "1e9 s", u"(120){4}1-5[1#1E9],"_s, u"(120){4}1-5[1#2],"_s },
        { "1e12 s", u"(120){4}1-5[1#1E12],"_s, u"(120){4}1-5[1#2],"_s },
        { "1e61 s", u"(120){4}5-1[124#1E61],"_s, u"(120){4}5-1[124#2],"_s },
        { "curve of 1e10 s", u"(120){4}4p8[4:77777777771],"_s, u"(120){4}4p8[4:1],"_s },
        { "three of hours", u"(120){4}1-5[1:100000]/2-6[1##36000]/3-7[120#36000],"_s,
            u"(120){4}1-5[1:1]/2-6[1##1]/3-7[120#1],"_s },
        { "among other notes", u"(120){4}1-5[1#1E12]/3-7[1#1E12],1,C,B2/6,E4h[2:1],1w5[1#1E12],"_s,
            u"(120){4}1-5[1#2]/3-7[1#2],1,C,B2/6,E4h[2:1],1w5[1#2],"_s },
        // Two that crawl apart side by side, or one behind the other, about
        // the distance at which they run together for ages.
        { "two from one button", u"(120){4}4-1[1#1E12],4p8[1#1E12],"_s, u"(120){4}4-1[1#2],4p8[1#2],"_s },
        { "two along the ring", u"(120){4}1>3[1#1E12],8>4[1#1E12],"_s, u"(120){4}1>3[1#2],8>4[1#2],"_s },
        // Two on one track that part at a crawl, one lasting far longer.
        { "one of two on a track far longer", u"1-5[4#1E61]/1-5[1#4E13],"_s, u"1-5[4#2]/1-5[1#2],"_s },
        { "both on a track far past", u"(120){4}1-5[1#1E61]/1-5[1#1E14],"_s, u"(120){4}1-5[1#2]/1-5[1#2],"_s },
        // Arcs from one head parting at 1e-13 to 1e-12 stage units a second,
        // pair by pair, as their distance crosses the one at which they run
        // together.
        { "seven arcs on a track", arcsFromOneHead({ u"4e+14"_s, u"7e+14"_s, u"1e+15"_s, u"2e+15"_s, u"4e+15"_s,
                                       u"7e+15"_s, u"5e+15"_s }),
            arcsFromOneHead(QStringList(7, u"2"_s)) },
        { "28 arcs on a track", arcsFromOneHead(durationsByDecade(9, 15, { 1, 2, 4, 7 })),
            arcsFromOneHead(QStringList(28, u"2"_s)) },
        { "36 arcs on a track", arcsFromOneHead(durationsByDecade(3, 20, { 1, 3 })),
            arcsFromOneHead(QStringList(36, u"2"_s)) },
    };
    for (const auto& c : cases) {
        const qint64 cut = analysisPolls(c.cut + u"E"_s, 20000);
        const qint64 full = analysisPolls(c.chart + u"E"_s, 20000);
        ASSERT_GT(cut, 0) << c.name;
        EXPECT_GT(full, 0) << c.name << ": not done within the time";
        EXPECT_LT(full, 10 * cut + 200000) << c.name << ": cut " << cut << ", full " << full;
    }
}

// Paths near each other by the hundred cost the whole analysis a small
// multiple of the largest community difficulty (its 1,538 notes): groups of
// arcs lasting far past the chart on one track a beat apart, and arcs of
// seconds from one head, whose pairs keep their answers from segment to
// segment while the paths' directions turn; and dozens of wifis or arcs from
// one head lasting seconds or far past the chart, which part one pair after
// another while the rest stay as they were. Counted by the polls, as above.
TEST(SlideJudgeWalk, PathsNearEachOtherCostASmallMultipleOfACommunityChart)
{
    VORLANE_REQUIRE_CHARTS();
    QList<TimelineNoteMarker> largest;
    for (const vorlane::test::CommunityDifficulty& d : vorlane::test::communityDifficulties()) {
        QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(d.chart, d.timing).notes;
        if (notes.size() > largest.size())
            largest = std::move(notes);
    }
    ASSERT_GT(largest.size(), 1000);
    const qint64 community = analysisPolls(largest, 20000);
    ASSERT_GT(community, 0);
    const struct {
        const char* name;
        QString chart;
        int multiple;
    } cases[] = {
        { "six groups of far arcs", arcGroups(6, true), 12 },
        { "twelve groups of far arcs", arcGroups(12, true), 30 },
        { "60 arcs from one head", vorlane::test::slidesFromOneHead(u"1>5"_s, 60), 3 },
        { "60 arcs from one head lasting far", vorlane::test::slidesFromOneHead(u"1>5"_s, 60, true), 4 },
        { "60 wifis from one head", vorlane::test::slidesFromOneHead(u"1w5"_s, 60), 7 },
        { "25 wifis from one head lasting far", vorlane::test::slidesFromOneHead(u"1w5"_s, 25, true), 4 },
        { "60 wifis from one head lasting far", vorlane::test::slidesFromOneHead(u"1w5"_s, 60, true), 16 },
    };
    for (const auto& c : cases) {
        const qint64 polls = analysisPolls(c.chart, 20000);
        EXPECT_GT(polls, 0) << c.name << ": not done within the time";
        EXPECT_LT(polls, c.multiple * community)
            << c.name << ": " << polls << " polls, the community chart " << community;
    }
}
