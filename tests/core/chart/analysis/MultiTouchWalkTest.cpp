// The multi-touch walk skips the ticks whose result it can tell from the one
// before. These tests hold it to a walk that samples every target at every
// tick, on the community charts and on generated ones with long, slow,
// curved and chained slides running together and apart.
#include "core/chart/analysis/FindingTexts.h"
#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/JudgeClock.h"
#include "core/chart/analysis/JudgeTargets.h"
#include "core/chart/analysis/MultiTouch.h"
#include "core/chart/analysis/NoteLabels.h"
#include "core/chart/analysis/PreparedNotes.h"
#include "core/chart/analysis/StageGeometry.h"

#include "GeneratedSlideCharts.h"
#include "core/chart/parser/SimaiParser.h"
#include "support/CommunityDifficulties.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"
#include "task/CancellationScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace Qt::StringLiterals;
namespace muri = vorlane::muri;
using vorlane::runtime::ValidationMarker;

namespace {

struct Walked {
    QList<ValidationMarker> markers;
    QSet<QString> keys;
};

struct Chart {
    QList<TimelineNoteMarker> notes;
    muri::MuriHandActionSet set;
    muri::MuriNotesByKey byKey;
    muri::MuriHeadStarKeys heads;

    explicit Chart(const QList<TimelineNoteMarker>& parsed)
        : notes(muri::prepareNoteStates(parsed))
        , set(muri::groupHandActions(notes))
        , byKey(muri::buildNotesByKey(notes))
        , heads(muri::buildHeadStarNoteKeyMap(notes))
    {
    }
};

Walked skippingWalk(const Chart& c, const muri::MuriAnalysisOptions& options)
{
    Walked walked;
    muri::findMultiTouch(
        c.notes, c.set.actions, c.set.touchGroups, c.set.groupByAction, c.byKey, c.heads, options, &walked.keys)
        .appendMarkersTo(walked.markers);
    return walked;
}

// Every tick from 0 to the last, each admitting, sampling, counting hands
// and retiring, as the search is laid down step by step.
Walked everyTickWalk(const Chart& c, const muri::MuriAnalysisOptions& options)
{
    Walked walked;
    QList<muri::MuriNoteTarget> targets = muri::buildNoteTargets(
        c.notes, c.set.actions, c.set.touchGroups, c.set.groupByAction, true, muri::handRadiusFromOptions(options));
    std::vector<char> excluded(std::size_t(targets.size()));
    std::vector<bool> touchTargets(std::size_t(targets.size()));
    qint64 lastTick = -1;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        muri::MuriNoteTarget& target = targets[i];
        touchTargets[std::size_t(i)] = muri::isTouchKind(target.kind());
        excluded[std::size_t(i)] = (options.excludeTouchTargets && touchTargets[std::size_t(i)])
            || !muri::tickFits(target.start) || std::isnan(target.end);
        if (excluded[std::size_t(i)])
            continue;
        target.end = std::min(target.end, muri::latestJudgeSeconds);
        lastTick = std::max(lastTick, std::max<qint64>(0, muri::lastTickBefore(target.end)));
    }
    qsizetype cursor = 0;
    std::vector<qint32> active;
    muri::MuriMergedPairs previous;
    muri::MuriMergedPairs current;
    std::vector<muri::MuriTouchPoint> points;
    QSet<std::pair<QString, QString>> sameHead;
    QHash<QString, qsizetype> findingAt;
    const auto record = [&](qint64 n, std::vector<qint32> involved, int severity) {
        std::sort(involved.begin(), involved.end(), [&](qint32 a, qint32 b) {
            const muri::MuriNoteTarget& x = targets.at(a);
            const muri::MuriNoteTarget& y = targets.at(b);
            return std::tie(x.seq, x.line, x.column) < std::tie(y.seq, y.line, y.column);
        });
        QStringList keys;
        QStringList labels;
        qint32 anchor = -1;
        for (qint32 index : involved) {
            const muri::MuriNoteTarget& target = targets.at(index);
            if (keys.contains(target.key()))
                continue;
            keys.append(target.key());
            walked.keys.insert(target.key());
            labels.append(muri::targetLabel(target, c.byKey, c.heads));
            if (anchor < 0
                || muri::isEarlierSource(muri::targetSourceKey(target), muri::targetSourceKey(targets.at(anchor))))
                anchor = index;
        }
        const QString findingKey = keys.join(u'|');
        const auto known = findingAt.constFind(findingKey);
        if (known != findingAt.cend()
            && !(walked.markers.at(*known).severity == muri::Warning && severity == muri::Muri))
            return;
        ValidationMarker marker;
        const muri::MuriNoteTarget& a = targets.at(anchor);
        marker.kind = muri::MultiTouch;
        marker.severity = qint8(severity);
        marker.time = muri::tickToSeconds(n);
        marker.anchorTime = a.start;
        marker.line = a.line;
        marker.column = a.column;
        marker.noteKey = a.key();
        marker.textCode = muri::MultiTouchFormed;
        marker.text.setNoteList(labels.join(u", "_s));
        marker.text.likelihood = severity;
        if (known != findingAt.cend()) {
            walked.markers[*known] = marker;
        } else {
            findingAt.insert(findingKey, walked.markers.size());
            walked.markers.append(marker);
        }
    };
    for (qint64 n = 0; n <= lastTick; ++n) {
        const double t = muri::tickToSeconds(n);
        const double tt = t + 0.000001;
        for (; cursor < targets.size() && (excluded[std::size_t(cursor)] || targets.at(cursor).start <= tt); ++cursor) {
            if (!excluded[std::size_t(cursor)])
                active.push_back(qint32(cursor));
        }
        current.clear();
        muri::collectMergedTouchPoints(targets, active, &previous, &current, t, points);
        for (quint64 pair : current) {
            const muri::MuriNoteTarget& ti = targets.at(qint32(pair >> 32));
            const muri::MuriNoteTarget& tj = targets.at(qint32(pair & 0xffffffffu));
            const TimelineNoteMarker* a = ti.kind() == u"slide"_s ? c.byKey.value(ti.key()) : nullptr;
            const TimelineNoteMarker* b = tj.kind() == u"slide"_s ? c.byKey.value(tj.key()) : nullptr;
            if (a && b && b->startPosition == a->startPosition && std::abs(a->time - b->time) <= 0.000001
                && std::abs(ti.start - tj.start) <= 0.000001 && std::abs(ti.start - a->slideStartTime) <= 0.000001
                && std::abs(tj.start - b->slideStartTime) <= 0.000001 && muri::tickAtOrAfter(ti.start) == n)
                sameHead.insert({ ti.key(), tj.key() });
        }
        QList<muri::MuriTouchPoint> sampled(points.cbegin(), points.cend());
        QList<muri::MuriContactGroup> groups;
        muri::groupContacts(sampled, targets, touchTargets, groups);
        std::vector<qint32> involved;
        bool touchInvolved = false;
        bool anyPoint = false;
        int nonTouchHands = 0;
        for (const muri::MuriContactGroup& group : std::as_const(groups)) {
            involved.push_back(group.first);
            anyPoint = anyPoint || targets.at(group.first).pathTarget == 0;
            touchInvolved = touchInvolved || group.touch;
            nonTouchHands += group.nonTouch ? 1 : 0;
        }
        const int severity = touchInvolved && nonTouchHands <= 2 ? muri::Warning : muri::Muri;
        if (groups.size() > 2) {
            record(n, involved, severity);
        } else if (groups.size() == 2 && anyPoint) {
            bool pairFlag = false;
            for (quint64 pair : current) {
                const qint32 i = qint32(pair >> 32);
                const qint32 j = qint32(pair & 0xffffffffu);
                if (!sameHead.contains({ targets.at(i).key(), targets.at(j).key() }))
                    continue;
                for (qint32 index : { i, j }) {
                    if (std::find(involved.cbegin(), involved.cend(), index) == involved.cend())
                        involved.push_back(index);
                }
                pairFlag = true;
            }
            if (pairFlag)
                record(n, involved, muri::Warning);
        }
        std::erase_if(active, [&](qint32 index) { return targets.at(index).end <= tt; });
        previous.swap(current);
    }
    return walked;
}

// `count` slides of `shape` from one head lasting 1 to `count` seconds.
QString slidesLastingSeconds(const QString& shape, int count)
{
    QStringList slides;
    for (int i = 1; i <= count; ++i)
        slides.append(shape + u"[1#%1]"_s.arg(i));
    return slides.join(u'/');
}

QString slidesOfOneHead(const QString& shape, int count)
{
    return u"(120){4}"_s + slidesLastingSeconds(shape, count) + u",E"_s;
}

// The markers both walks found; they must be the same.
qsizetype expectSameWalks(const QList<TimelineNoteMarker>& parsed, const std::string& where)
{
    qsizetype found = 0;
    const Chart chart(parsed);
    for (const bool touches : { false, true }) {
        muri::MuriAnalysisOptions options;
        options.excludeTouchTargets = !touches;
        const Walked skipping = skippingWalk(chart, options);
        const Walked stepped = everyTickWalk(chart, options);
        found += stepped.markers.size();
        EXPECT_EQ(skipping.markers.size(), stepped.markers.size()) << where << (touches ? " with touches" : "");
        if (skipping.markers.size() != stepped.markers.size())
            continue;
        for (qsizetype i = 0; i < stepped.markers.size(); ++i) {
            const ValidationMarker& a = skipping.markers.at(i);
            const ValidationMarker& b = stepped.markers.at(i);
            EXPECT_EQ(a, b) << where << " marker " << i << ": " << a.text.noteList().toStdString() << " at " << a.time
                            << " / " << b.text.noteList().toStdString() << " at " << b.time;
        }
        EXPECT_EQ(skipping.keys, stepped.keys) << where;
    }
    return found;
}

} // namespace

TEST(MultiTouchWalk, FindsOnCommunityChartsWhatEveryTickFinds)
{
    VORLANE_REQUIRE_CHARTS();
    int difficulties = 0;
    for (const vorlane::test::CommunityDifficulty& d : vorlane::test::communityDifficulties()) {
        ++difficulties;
        expectSameWalks(SimaiParser::parseForTimeline(d.chart, d.timing).notes, d.where);
    }
    EXPECT_GE(difficulties, 30);
}

TEST(MultiTouchWalk, FindsOnLongAndTangledSlidesWhatEveryTickFinds)
{
    const struct {
        const char* name;
        QString chart;
    } cases[] = {
        { "long slides", u"(155){4}"_s + u"8-4[31#600],1,2,3,"_s.repeated(12) + u"E"_s },
        { "slides along one line", u"(120){4}1-5[31#200],1-5[31#190],1-5[31#210],3,1-5[4:1]/7,,1-5[8:1]/2,E"_s },
        { "slides sharing heads", u"(120){4}1-5[31#100]*-4[31#100],2/3,1>5[31#80]*<5[31#80],6,7,E"_s },
        // Slides joining merged ones on their line and crossing them, tick
        // after tick, tails running together.
        { "slides joining merged ones",
            u"(150){8}"_s + u"1-5[31#40],8-4[31#40],1-5[31#41]/3,5-1[31#40],1-5[31#40]/2-6[31#40],"_s.repeated(12)
                + u"E"_s },
        // Sixty slides at once on two crossing lines, merged into a few.
        { "many slides at once", u"(155){4}"_s + u"8-4[31#120]/1-5[31#110],1,2,3,"_s.repeated(30) + u"E"_s },
        // Two slides from one head on one track, one lasting far longer: the
        // shorter one starts later, overtakes it and parts from it while a
        // hold makes their parting a third hand.
        { "one of two on a track far longer",
            u"(120){1}1-5[4#3600]/1-5[1#60],"_s + u","_s.repeated(28) + u"2h[1:6],E"_s },
        // Both starting together and parting as the shorter one draws ahead.
        { "two on a track parting", u"(60){1}1-5[1#7200]/1-5[1#720],"_s + u"2,3,4,6,7,8,"_s.repeated(6) + u"E"_s },
        // Arcs from one head parting pair by pair, among taps.
        { "arcs from one head parting",
            u"(60){1}1>5[1#40]/1>5[1#70]/1>5[1#100]/1>5[1#200]/1>5[1#400]/1>5[1#300],"_s + u"2,3,4,6,7,8,"_s.repeated(6)
                + u"E"_s },
        // Dozens of wifis or arcs of 1 to 60 seconds from one head, and six
        // groups of arcs of 1 to 16 seconds a beat apart on one track: near
        // each other segment after segment, parting one by one.
        { "wifis from one head", slidesOfOneHead(u"1w5"_s, 25) },
        { "arcs from one head", slidesOfOneHead(u"1>5"_s, 60) },
        { "groups of arcs on one track",
            u"(120){4}"_s + (slidesLastingSeconds(u"1>5"_s, 16) + u","_s).repeated(6) + u"E"_s },
    };
    for (const auto& c : cases)
        EXPECT_GT(expectSameWalks(SimaiParser::parseForTimeline(c.chart).notes, c.name), 0) << c.name;
    qsizetype found = 0;
    for (unsigned seed = 1; seed <= 16; ++seed) {
        const QString chart = vorlane::test::generatedSlideChart(seed, 50);
        found += expectSameWalks(SimaiParser::parseForTimeline(chart).notes, "seed " + std::to_string(seed));
    }
    EXPECT_GT(found, 100);
    // A quarter of the slides lasting minutes, up to twenty, many at once.
    qsizetype longFound = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const QString chart = vorlane::test::generatedSlideChart(seed, 40, 10);
        longFound += expectSameWalks(SimaiParser::parseForTimeline(chart).notes, "long seed " + std::to_string(seed));
    }
    EXPECT_GT(longFound, 50);
}

// Slides from one head lasting far past the judge clock's end part on their
// track at 1e-13 to 1e-12 stage units a second, so their sampled distance
// crosses the merge distance over ticks where the rounding of the positions
// decides. Around each crossing, the merging holds as every tick finds it up
// to the first tick at which the bound says it could change.
TEST(MultiTouchWalk, FarSlidesPartingOnATrackMergeUpToTheBoundAsEveryTickFinds)
{
    const struct {
        const char* name;
        QString chart;
    } cases[] = {
        { "two arcs", u"(120){4}1>5[1#4e+14]/1>5[1#7e+14],E"_s },
        { "two lines", u"(120){4}1-5[1#4e+14]/1-5[1#7e+14],E"_s },
        { "two curves", u"(120){4}1p5[1#2e+14]/1p5[1#5e+14],E"_s },
        { "seven arcs",
            u"(120){4}1>5[1#4e+14]/1>5[1#7e+14]/1>5[1#1e+15]/1>5[1#2e+15]/1>5[1#4e+15]/1>5[1#7e+15]/1>5[1#5e+15],E"_s },
        // Two groups of them a beat apart: the arcs of one length stay
        // together segment after segment.
        { "two groups of arcs", u"(120){4}"_s + u"1>5[1#4e+14]/1>5[1#7e+14]/1>5[1#2e+15],"_s.repeated(2) + u"E"_s },
        // Wifis from one head, whose lanes part one pair after another while
        // the merging of the others is kept from tick to tick.
        { "four wifis", u"(120){4}1w5[1#2e+14]/1w5[1#5e+14]/1w5[1#1e+15]/1w5[1#3e+15],E"_s },
    };
    constexpr qint64 window = 3000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Chart chart(SimaiParser::parseForTimeline(c.chart).notes);
        QList<muri::MuriNoteTarget> targets = muri::buildNoteTargets(chart.notes, chart.set.actions,
            chart.set.touchGroups, chart.set.groupByAction, true, muri::handRadiusFromOptions({}));
        std::vector<qint32> paths;
        for (qsizetype i = 0; i < targets.size(); ++i) {
            targets[i].end = std::min(targets.at(i).end, muri::latestJudgeSeconds);
            if (targets.at(i).pathTarget != 0)
                paths.push_back(qint32(i));
        }
        ASSERT_GE(paths.size(), 2u);
        const qint64 last = muri::lastTickBefore(muri::latestJudgeSeconds) - 1;
        const auto distance = [&](qint32 i, qint32 j, qint64 tick) {
            const double t = muri::tickToSeconds(tick);
            return muri::pointDistance(
                muri::targetStateAt(targets.at(i), t)->position, muri::targetStateAt(targets.at(j), t)->position);
        };
        int crossings = 0;
        for (std::size_t a = 0; a < paths.size(); ++a) {
            for (std::size_t b = a + 1; b < paths.size(); ++b) {
                // The tick the pair's distance first reaches the merge distance, near enough.
                const qint64 begins = muri::tickAtOrAfter(targets.at(paths[b]).start) + 1;
                qint64 low = begins;
                qint64 high = last;
                if (distance(paths[a], paths[b], high) < muri::pathMergeDistance)
                    continue;
                while (high - low > 1) {
                    const qint64 middle = low + (high - low) / 2;
                    (distance(paths[a], paths[b], middle) < muri::pathMergeDistance ? low : high) = middle;
                }
                ++crossings;
                // The merging of every tick of the window and twice as many after it.
                const qint64 from = high - window;
                const qint64 to = high + 3 * window;
                std::vector<muri::MuriMergedPairs> merged(std::size_t(to - from));
                std::vector<muri::MuriTouchPoint> points;
                for (qint64 k = from; k < to; ++k) {
                    muri::collectMergedTouchPoints(
                        targets, paths, nullptr, &merged[std::size_t(k - from)], muri::tickToSeconds(k), points);
                    std::sort(merged[std::size_t(k - from)].begin(), merged[std::size_t(k - from)].end());
                }
                // For each tick, the next one merging otherwise.
                std::vector<qint64> changes(merged.size(), to);
                for (qint64 k = to - 2; k >= from; --k) {
                    const std::size_t at = std::size_t(k - from);
                    changes[at] = merged[at + 1] != merged[at] ? k + 1 : changes[at + 1];
                }
                muri::PathRuns runs;
                runs.reset(targets);
                int wrong = 0;
                for (qint64 n = from; n < high + window; ++n) {
                    const std::size_t at = std::size_t(n - from);
                    const qint64 bound = muri::firstTickMergingCanChange(targets, paths, n, runs, &merged[at]);
                    if (changes[at] < std::min(bound, to) && wrong++ == 0)
                        ADD_FAILURE() << "paths " << paths[a] << " and " << paths[b] << ": at tick " << n - high
                                      << " from the crossing the bound is " << bound - high << ", the merging changes at "
                                      << changes[at] - high;
                }
                EXPECT_EQ(wrong, 0) << "paths " << paths[a] << " and " << paths[b];
                // Asked when both have just begun, ages before, the bound does
                // not pass the crossing either where the merging differs there.
                muri::MuriMergedPairs early;
                muri::MuriMergedPairs crossed;
                muri::collectMergedTouchPoints(targets, paths, nullptr, &early, muri::tickToSeconds(begins), points);
                muri::collectMergedTouchPoints(targets, paths, nullptr, &crossed, muri::tickToSeconds(high), points);
                std::sort(early.begin(), early.end());
                std::sort(crossed.begin(), crossed.end());
                if (early != crossed) {
                    muri::PathRuns fresh;
                    fresh.reset(targets);
                    EXPECT_LE(muri::firstTickMergingCanChange(targets, paths, begins, fresh, &early), high)
                        << "paths " << paths[a] << " and " << paths[b];
                }
            }
        }
        EXPECT_GT(crossings, 0);
    }
}

// Slides lasting an hour that run together all along cost the walk no more
// than the same chart with slides of a minute: counted by the cancellation
// polls, which every stepped tick makes.
TEST(MultiTouchWalk, SlidesRunningTogetherForAnHourCostNoMoreThanShortOnes)
{
    const auto polls = [](int seconds, qsizetype* found) {
        const Chart chart(SimaiParser::parseForTimeline(
            u"(155){4}"_s + u"8-4[31#%1],1,2,3,"_s.arg(seconds - 2).repeated(100) + u"E"_s)
                              .notes);
        vorlane::task::CancellationScope scope(vorlane::task::makeCancelFlag());
        *found = skippingWalk(chart, {}).markers.size();
        return scope.pollCounter;
    };
    qsizetype shortFound = 0;
    qsizetype longFound = 0;
    const std::uint32_t shortPolls = polls(60, &shortFound);
    const std::uint32_t longPolls = polls(4083, &longFound);
    ASSERT_GT(shortFound, 0);
    ASSERT_GT(longFound, 0);
    EXPECT_LT(longPolls, 10 * std::uint64_t(shortPolls)) << "short " << shortPolls << ", long " << longPolls;
}

// Thousands of slides on one line at once, merged into a few dozen: merging
// them on a tick and bounding how long that merging holds compare each slide
// with the few near it, not with every one left unmerged before it, so twice
// the slides cost twice the work. Counted by the polls, which each slide and
// each compared pair make.
TEST(MultiTouchWalk, MergingThousandsOfSlidesOnOneLineComparesEachWithTheNearOnes)
{
    struct Work {
        std::uint32_t polls = 0;
        std::size_t slides = 0;
        std::size_t left = 0;
    };
    const auto merge = [](int repeats) {
        const Chart chart(
            SimaiParser::parseForTimeline(u"(155){4}"_s + u"8-4[31#9000],1,2,3,"_s.repeated(repeats) + u"E"_s).notes);
        const QList<muri::MuriNoteTarget> targets = muri::buildNoteTargets(chart.notes, chart.set.actions,
            chart.set.touchGroups, chart.set.groupByAction, true, muri::handRadiusFromOptions({}));
        // Shortly before the first slide's tail, with every slide moving.
        const muri::MuriNoteTarget& firstSlide = *std::find_if(
            targets.cbegin(), targets.cend(), [](const muri::MuriNoteTarget& t) { return t.pathTarget != 0; });
        const qint64 n = muri::firstTickReaching(firstSlide.start + firstSlide.duration) - 200;
        const double t = muri::tickToSeconds(n);
        std::vector<qint32> active;
        for (qsizetype i = 0; i < targets.size(); ++i) {
            if (targets.at(i).pathTarget != 0 && targets.at(i).start <= t)
                active.push_back(qint32(i));
        }
        muri::MuriMergedPairs pairs;
        std::vector<muri::MuriTouchPoint> points;
        muri::PathRuns runs;
        runs.reset(targets);
        Work work;
        vorlane::task::CancellationScope scope(vorlane::task::makeCancelFlag());
        muri::collectMergedTouchPoints(targets, active, nullptr, &pairs, t, points);
        EXPECT_GT(muri::firstTickMergingCanChange(targets, active, n, runs, &pairs), n + 100) << repeats;
        work.polls = scope.pollCounter;
        work.slides = active.size();
        work.left = points.size();
        return work;
    };
    const Work fewer = merge(1600);
    const Work more = merge(3200);
    ASSERT_EQ(fewer.slides, 1600u);
    ASSERT_EQ(more.slides, 3200u);
    EXPECT_GT(fewer.left, 10u);
    EXPECT_GT(more.left, fewer.left + 10);
    EXPECT_LT(more.polls, 5 * std::uint64_t(fewer.polls) / 2) << "1600: " << fewer.polls << ", 3200: " << more.polls;
}

// A path merged with others that reaches its tail stands there, held
// together with them: the multi-touch walk keeps that merging up to the
// path's end instead of merging every path anew on the tick its tail
// begins. Without the pairs held from the tick before (the slide judge's
// merging) the paths part as the first one stops, so the merging can change
// there.
TEST(MultiTouchWalk, MergedSlidesStayMergedWhenTheFirstReachesItsTail)
{
    const Chart chart(
        SimaiParser::parseForTimeline(u"(155){4}"_s + u"8-4[31#600],1,2,3,"_s.repeated(40) + u"E"_s).notes);
    const QList<muri::MuriNoteTarget> targets = muri::buildNoteTargets(chart.notes, chart.set.actions,
        chart.set.touchGroups, chart.set.groupByAction, true, muri::handRadiusFromOptions({}));
    const auto firstSlide = std::find_if(
        targets.cbegin(), targets.cend(), [](const muri::MuriNoteTarget& t) { return t.pathTarget != 0; });
    ASSERT_NE(firstSlide, targets.cend());
    ASSERT_GT(firstSlide->end, firstSlide->start + firstSlide->duration);
    const qint64 tail = muri::firstTickReaching(firstSlide->start + firstSlide->duration);
    const qint64 end = muri::firstTickUnsampled(firstSlide->end);
    const qint64 n = tail - 50;
    const double t = muri::tickToSeconds(n);
    std::vector<qint32> active;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        if (targets.at(i).pathTarget != 0 && targets.at(i).start <= t)
            active.push_back(qint32(i));
    }
    ASSERT_EQ(active.size(), 40u);
    muri::MuriMergedPairs pairs;
    std::vector<muri::MuriTouchPoint> points;
    muri::collectMergedTouchPoints(targets, active, nullptr, &pairs, t, points);
    ASSERT_LT(points.size(), 10u);
    ASSERT_TRUE(std::any_of(pairs.cbegin(), pairs.cend(),
        [&](quint64 pair) { return qint32(pair >> 32) == qint32(firstSlide - targets.cbegin()); }));
    muri::PathRuns runs;
    runs.reset(targets);
    const qint64 held = muri::firstTickMergingCanChange(targets, active, n, runs, &pairs);
    EXPECT_GT(held, tail + 1);
    EXPECT_LE(held, end);
    const qint64 alone = muri::firstTickMergingCanChange(targets, active, n, runs);
    EXPECT_GT(alone, n + 1);
    EXPECT_LE(alone, tail + 1);
    // The merging those bounds promise is the one found at the last tick before them.
    for (const qint64 until : { held, alone }) {
        muri::MuriMergedPairs later;
        std::vector<muri::MuriTouchPoint> laterPoints;
        muri::MuriMergedPairs before = pairs;
        for (qint64 k = n + 1; k < until; ++k) {
            later.clear();
            muri::collectMergedTouchPoints(
                targets, active, until == held ? &before : nullptr, &later, muri::tickToSeconds(k), laterPoints);
            before = later;
        }
        std::sort(later.begin(), later.end());
        muri::MuriMergedPairs sorted = pairs;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(later, sorted) << (until == held ? "held" : "alone");
    }
}
