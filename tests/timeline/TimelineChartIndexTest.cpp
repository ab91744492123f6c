#include "IndexTestSupport.h"

#include "core/chart/parser/document/SimaiDocument.h"
#include "support/CommunityDifficulties.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace vorlane::timeline;
using vorlane::simai::SimaiTimingMetadata;
using vorlane::test::describeNotes;
using vorlane::test::describeTicks;
using vorlane::test::indexDifference;

namespace {

QList<int> lineIds(const TimelineChartIndex& index)
{
    QList<int> ids;
    for (const TimelineIndexLine& line : index.lines())
        ids.append(line.lineId);
    return ids;
}

SimaiTimingMetadata signature(int numerator, int denominator)
{
    SimaiTimingMetadata timing;
    timing.signature = QString::number(numerator) + u'/' + QString::number(denominator);
    timing.numerator = numerator;
    timing.denominator = denominator;
    timing.present = true;
    return timing;
}

const QString kChart = u"(120){4}\n1,2,3,4,\n5,6,7,8,\n1h[4:1],2-6[8:1],\nC,E1,\n"_s;

TEST(TimelineChartIndexTest, DefaultsAndEmptyText)
{
    const TimelineRenderState defaults;
    EXPECT_EQ(defaults.tailNumerator, 4);
    EXPECT_EQ(defaults.tailDenominator, 4);
    EXPECT_EQ(defaults.chartEndSecond, 0.0);
    EXPECT_EQ(defaults.contentStartSecond, -0.5);
    EXPECT_EQ(defaults.contentEndSecond, 1.0);
    EXPECT_TRUE(defaults.lines.isEmpty() && defaults.measureSeconds.isEmpty() && defaults.lineReachSeconds.isEmpty());

    // An empty text is one empty line: the grid's first bar at the offset and
    // the tail bar 2 s (one 4/4 bar at 120 BPM) after it.
    for (const double offset : { 0.0, 1.5, -3.0 }) {
        TimelineChartIndex index;
        ASSERT_TRUE(index.update(kChart, {}, offset));
        ASSERT_TRUE(index.update(QString(), {}, offset));
        const TimelineRenderState& state = index.snapshot();
        ASSERT_EQ(state.lines.size(), 1);
        ASSERT_EQ(state.measureSeconds.size(), 2);
        EXPECT_DOUBLE_EQ(state.measureSeconds.at(0), offset);
        EXPECT_DOUBLE_EQ(state.measureSeconds.at(1), offset + 2.0);
        EXPECT_DOUBLE_EQ(state.chartEndSecond, std::max(offset + 2.0, 0.0));
        EXPECT_DOUBLE_EQ(state.contentStartSecond, offset);
        EXPECT_DOUBLE_EQ(state.contentEndSecond, state.chartEndSecond);
    }

    TimelineChartIndex index;
    index.rebuild(kChart, {}, 0.0);
    index.clear(false);
    EXPECT_TRUE(index.lines().isEmpty());
    EXPECT_EQ(index.snapshot().contentEndSecond, 1.0);
    EXPECT_TRUE(index.update(kChart, {}, 0.0)); // an emptied index rebuilds
    EXPECT_EQ(lineIds(index).constFirst(), 1);
}

TEST(TimelineChartIndexTest, UpdateReturnsZeroForUnchangedInputAndRebuildsOnOffsetOrSignature)
{
    TimelineChartIndex index;
    ASSERT_TRUE(index.update(kChart, {}, 0.0));
    const QList<int> ids = lineIds(index);
    const TimelineRenderState before = index.snapshot();
    EXPECT_FALSE(index.update(kChart, {}, 0.0));
    EXPECT_EQ(lineIds(index), ids);
    EXPECT_EQ(index.snapshot().lines.constData(), before.lines.constData()); // not even rebuilt

    // Typing elsewhere moves the identities on; an offset or signature change
    // then starts over from 1.
    index.update(kChart + u"1,"_s, {}, 0.0);
    ASSERT_NE(lineIds(index).constFirst(), 0);
    for (const auto& [timing, offset] :
        { std::pair { SimaiTimingMetadata {}, 0.25 }, std::pair { signature(3, 4), 0.25 } }) {
        ASSERT_TRUE(index.update(kChart, timing, offset));
        EXPECT_TRUE(index.lastUpdateStats().rebuilt);
        EXPECT_EQ(lineIds(index).constFirst(), 1);
        EXPECT_EQ(lineIds(index).constLast(), int(index.lines().size()));
    }
    EXPECT_EQ(index.lines().at(0).carryIn.numerator, 3);
    EXPECT_DOUBLE_EQ(index.lines().at(0).carryIn.second, 0.25);
}

TEST(TimelineChartIndexTest, RebuildingFromLinesIndexesTheTextTheyMake)
{
    const QStringList lines = { u"(150){8}1,2h[8:1],"_s, QString(), u"3-7[4:1],E"_s };
    TimelineChartIndex fromLines;
    EXPECT_EQ(fromLines.rebuildFromLines(lines, signature(3, 4), 0.5), 1);
    TimelineChartIndex fromText;
    fromText.rebuild(lines.join(u'\n'), signature(3, 4), 0.5);
    EXPECT_EQ(indexDifference(fromText, fromLines), QString());
    EXPECT_EQ(lineIds(fromLines), (QList<int> { 1, 2, 3 }));
    // The joined text is the indexed one: updating with it changes nothing.
    EXPECT_FALSE(fromLines.update(lines.join(u'\n'), signature(3, 4), 0.5));

    TimelineChartIndex none;
    none.rebuildFromLines({}, {}, 0.0);
    EXPECT_EQ(none.lines().size(), 1) << "no lines is one empty line";
}

TEST(TimelineChartIndexTest, EditsRescanOnlyTheLinesTheyReach)
{
    struct Case {
        const char* what;
        QString edited;
        int scanned;
        int shifted;
        QList<int> keptIds; // of the old lines 1..6 (0-based), still present afterwards
    };
    const QList<Case> cases = {
        { "letter in a note token", u"(120){4}\n1,2b,3,4,\n5,6,7,8,\n1h[4:1],2-6[8:1],\nC,E1,\n"_s, 1, 0,
            { 0, 2, 3, 4, 5 } },
        { "line break inside a line", u"(120){4}\n1,2,\n3,4,\n5,6,7,8,\n1h[4:1],2-6[8:1],\nC,E1,\n"_s, 2, 0,
            { 0, 2, 3, 4, 5 } },
        // One more comma: every later line moves by a beat and the tick phase
        // moves too, so they are rescanned until the phase comes round again.
        { "comma", u"(120){4}\n1,2,3,4,,\n5,6,7,8,\n1h[4:1],2-6[8:1],\nC,E1,\n"_s, 5, 0, { 0, 2, 3, 4, 5 } },
        // Four more commas: a whole bar, so the later lines only move in time.
        { "a bar of commas", u"(120){4}\n1,2,3,4,,,,,\n5,6,7,8,\n1h[4:1],2-6[8:1],\nC,E1,\n"_s, 1, 4,
            { 0, 2, 3, 4, 5 } },
        { "tempo", u"(60){4}\n1,2,3,4,\n5,6,7,8,\n1h[4:1],2-6[8:1],\nC,E1,\n"_s, 6, 0, { 1, 2, 3, 4, 5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimelineChartIndex index;
        index.update(kChart, {}, 0.0);
        const QList<int> oldIds = lineIds(index);
        ASSERT_TRUE(index.update(c.edited, {}, 0.0));
        EXPECT_FALSE(index.lastUpdateStats().rebuilt);
        EXPECT_EQ(index.lastUpdateStats().scannedLines, c.scanned);
        EXPECT_EQ(index.lastUpdateStats().shiftedLines, c.shifted);
        const QList<int> ids = lineIds(index);
        for (int k : c.keptIds)
            EXPECT_TRUE(ids.contains(oldIds.at(k))) << "line " << k + 1;
        for (qsizetype k = 0; k < index.lines().size(); ++k)
            EXPECT_EQ(index.lines().at(k).lineNumber, k + 1);
        TimelineChartIndex fresh;
        fresh.rebuild(c.edited, {}, 0.0);
        EXPECT_EQ(indexDifference(fresh, index), QString()) << c.what;
    }
}

TEST(TimelineChartIndexTest, EndMarkerCutsBarLinesButKeepsLaterLines)
{
    TimelineChartIndex index;
    index.rebuild(u"1,1,1,1,\n1,1,E\n1,1,1,1,1,1,1,1,\n"_s, {}, 0.0);
    const TimelineRenderState& state = index.snapshot();
    ASSERT_EQ(state.lines.size(), 4);
    EXPECT_EQ(state.lines.at(2).notes.size(), 8);
    // Bars at 0 and 2 s; the end at 3 s keeps the later 4 s bar out, the tail
    // bar comes from the last line that draws anything.
    ASSERT_GE(state.measureSeconds.size(), 2);
    EXPECT_DOUBLE_EQ(state.measureSeconds.at(0), 0.0);
    EXPECT_DOUBLE_EQ(state.measureSeconds.at(1), 2.0);
    for (double bar : state.measureSeconds.sliced(2))
        EXPECT_GT(bar, 3.0 + 1e-6); // only the tail bar may lie past the end
    EXPECT_EQ(state.measureSeconds.size(), 3);
    // No closing tick: the chart has an end line.
    EXPECT_FALSE(state.hasTailTick);
}

TEST(TimelineChartIndexTest, ClosingTickAndExtent)
{
    TimelineChartIndex index;
    index.rebuild(u"{8}1,2,3"_s, {}, 0.0);
    const TimelineRenderState& state = index.snapshot();
    ASSERT_EQ(state.lines.size(), 1);
    // The line's own ticks, then the closing tick the state keeps beside the lines and draws after them.
    EXPECT_EQ(describeTicks(state.lines.at(0).ticks), u"c5@0 1/8 #0; c7@0.25 1/8 #1"_s);
    ASSERT_TRUE(state.hasTailTick);
    EXPECT_EQ(describeTicks({ state.tailTick }), u"c9@0.5 1/8 #2"_s);
    QList<TimelineRenderTick> drawn;
    forEachDrawnTick(state, 0, [&drawn](const TimelineRenderTick& tick) { drawn.append(tick); });
    EXPECT_EQ(describeTicks(drawn), u"c5@0 1/8 #0; c7@0.25 1/8 #1; c9@0.5 1/8 #2"_s);
    // A copy of the state shares the index's render lines; an edit after it leaves the copy as it was.
    const TimelineRenderState copy = state;
    EXPECT_TRUE(copy.lines.isSharedWith(index.snapshot().lines));
    index.update(u"{8}1,2,3,4"_s, {}, 0.0);
    EXPECT_EQ(describeTicks(copy.lines.at(0).ticks), u"c5@0 1/8 #0; c7@0.25 1/8 #1"_s);
    EXPECT_EQ(describeTicks({ copy.tailTick }), u"c9@0.5 1/8 #2"_s);
    EXPECT_EQ(describeTicks(index.snapshot().lines.at(0).ticks), u"c5@0 1/8 #0; c7@0.25 1/8 #1; c9@0.5 1/8 #2"_s);
    EXPECT_DOUBLE_EQ(state.chartEndSecond, 2.0); // the tail bar reaches past the last tick
    EXPECT_DOUBLE_EQ(state.tailMeasureStartSecond, 0.0);
    EXPECT_DOUBLE_EQ(state.tailMeasureSeconds, 2.0);
}

TEST(TimelineChartIndexTest, ReachListsAndMultiSlideFlags)
{
    TimelineChartIndex index;
    index.rebuild(u"\n1-5[4:1],\nCfh,\nC1f,\n\n1h[1:1],\n1-3[8:1]*-5[8:1],\n"_s, {}, 0.0);
    const TimelineRenderState& state = index.snapshot();
    const double inf = std::numeric_limits<double>::infinity();
    // Line 1 has no notes; line 2's slide ends at 0 + 0.5 + 0.5 = 1 s
    // (its hit time 0); line 3's firework touch hold without length at 0.5 s
    // reaches 2 s; line 4's firework touch at 1 s reaches 2.5 s; line 6's
    // hold at 1.5 s reaches 3.5 s.
    const QList<double> reach = { -inf, 1.0, 2.0, 2.5, 2.5, 3.5, 3.5, 3.5 };
    const QList<double> holdReach = { -inf, 0.0, 2.0, 2.5, 2.5, 3.5, 3.5, 3.5 };
    ASSERT_EQ(state.lineReachSeconds.size(), reach.size());
    for (qsizetype i = 0; i < reach.size(); ++i) {
        EXPECT_DOUBLE_EQ(state.lineReachSeconds.at(i), reach.at(i)) << i;
        EXPECT_DOUBLE_EQ(state.lineHoldReachSeconds.at(i), holdReach.at(i)) << i;
    }
    // The same-head pair gets the multi-slide flag from the index's pass.
    const QString slides = describeNotes(state.lines.at(6).notes);
    EXPECT_EQ(slides.count(u"MultiSlideGroup"_s), 2) << slides.toStdString();
    EXPECT_FALSE(slides.contains(u"EachSlide"_s));

    // Without the star the flag goes again.
    index.update(u"\n1-5[4:1],\nCfh,\nC1f,\n\n1h[1:1],\n1-3[8:1],\n"_s, {}, 0.0);
    EXPECT_FALSE(describeNotes(index.snapshot().lines.at(6).notes).contains(u"MultiSlideGroup"_s));
}

// Turns the first line into an end marker and back: the next line's incoming
// state then differs only in whether the grid has started, and must be rescanned.
TEST(TimelineChartIndexTest, GridStartIsPartOfTheIncomingState)
{
    const QString texts[] = {
        u"1,1,\n1,1,1,1,\n1,1,\n"_s,
        u"E\n1,1,1,1,\n1,1,\n"_s,
        u"1\n1,1,1,1,\n1,1,\n"_s,
        u"E\n1,1,1,1,\n1,1,\n"_s,
        u"\n1,1,1,1,\n1,1,\n"_s,
    };
    TimelineChartIndex index;
    for (const QString& text : texts) {
        index.update(text, {}, 0.0);
        TimelineChartIndex fresh;
        fresh.rebuild(text, {}, 0.0);
        EXPECT_EQ(indexDifference(fresh, index), QString()) << text.toStdString();
    }
}

// Random edits of real charts: after every step the updated index must equal
// one built from scratch on the same text.
class RandomEditor {
public:
    explicit RandomEditor(quint32 seed)
        : m_random(seed)
    {
    }

    int bounded(int n) { return n <= 0 ? 0 : int(m_random.bounded(quint32(n))); }

    QString edit(const QString& text)
    {
        static const QString pieces[] = {
            u","_s,
            u",,"_s,
            u"\n"_s,
            u"(150)"_s,
            u"(90.5)"_s,
            u"{8}"_s,
            u"{3}"_s,
            u"||3/4"_s,
            u"||7/8\n"_s,
            u"E"_s,
            u"\nE\n"_s,
            u"<HS*2>"_s,
            u"1h[4:1]"_s,
            u"2-6[8:1]"_s,
            u"C1f"_s,
            u"`"_s,
            u"1/2"_s,
            u"("_s,
            u"||"_s,
        };
        const int kind = bounded(11);
        const int at = bounded(int(text.size()) + 1);
        QString result = text;
        if (kind < 3) {
            result.insert(at, pieces[bounded(int(std::size(pieces)))]);
        } else if (kind < 5) {
            result.remove(at, 1 + bounded(6));
        } else if (kind == 5) {
            // Whole-line deletion.
            const qsizetype start = text.lastIndexOf(u'\n', std::max(at - 1, 0)) + 1;
            qsizetype end = text.indexOf(u'\n', at);
            end = end < 0 ? text.size() : end + 1;
            result.remove(start, end - start);
        } else if (kind == 6) {
            // Paste of a few lines from elsewhere in the chart.
            const int from = bounded(int(text.size()));
            result.insert(at, text.mid(from, bounded(120)));
        } else if (kind == 7) {
            result.insert(at, QChar(u"abx$?!@mhw0123456789"[bounded(20)]));
        } else if (kind == 8) {
            // The first line becomes an end marker or stops being one: the
            // chart's first bar line moves to the next line or back.
            const qsizetype end = text.indexOf(u'\n');
            const qsizetype length = end < 0 ? text.size() : end;
            result.replace(0, length, text.first(length).trimmed() == u"E"_s ? u"1,"_s : u"E"_s);
        } else {
            // A note token altered within its line, leaving its cell's timing alone.
            const qsizetype digit = text.indexOf(QRegularExpression(u"(?<![\\d\\[#:.])[1-8](?![\\d\\]#:.])"_s), at);
            if (digit >= 0) {
                result[digit] = QChar(u'1' + bounded(8));
                result.insert(digit + 1, QChar(u"bx"[bounded(2)]));
            }
        }
        return result;
    }

private:
    QRandomGenerator m_random;
};

// True when the two fresh builds carry the same timing out of every line.
bool sameTiming(const TimelineChartIndex& a, const TimelineChartIndex& b)
{
    if (a.lines().size() != b.lines().size())
        return false;
    for (qsizetype k = 0; k < a.lines().size(); ++k) {
        if (!sameScanState(a.lines().at(k).carryOut, b.lines().at(k).carryOut))
            return false;
    }
    return true;
}

void runRandomEdits(
    const std::string& where, const QString& chart, const SimaiTimingMetadata& timing, quint32 seed, int steps)
{
    SCOPED_TRACE(where);
    RandomEditor editor(seed);
    TimelineChartIndex index;
    QString text = chart;
    index.update(text, timing, 0.0);
    TimelineChartIndex previous;
    previous.rebuild(text, timing, 0.0);
    int timingFreeEdits = 0;
    for (int step = 0; step < steps; ++step) {
        const QString next = editor.edit(text);
        index.update(next, timing, 0.0);
        const TimelineChartIndex::UpdateStats stats = index.lastUpdateStats();
        TimelineChartIndex fresh;
        fresh.rebuild(next, timing, 0.0);
        ASSERT_EQ(indexDifference(fresh, index), QString()) << "step " << step;
        // An edit inside one line that changes no line's outgoing timing
        // (a note token altered, a letter typed) scans that line alone.
        if (next != text && next.count(u'\n') == text.count(u'\n') && sameTiming(previous, fresh)) {
            ++timingFreeEdits;
            EXPECT_EQ(stats.scannedLines, 1) << "step " << step;
            EXPECT_EQ(stats.shiftedLines, 0) << "step " << step;
        }
        text = next;
        previous = std::move(fresh);
    }
    if (steps >= 100) {
        EXPECT_GT(timingFreeEdits, steps / 20);
    }
}

TEST(TimelineChartIndexTest, RandomEditsMatchFreshBuildsOnTheDemoChart)
{
    const QString maidata = QString::fromUtf8(
        vorlane::test::readFileBytes(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt")));
    const vorlane::simai::SimaiDocument document = vorlane::simai::SimaiDocument::parse(maidata);
    const SimaiTimingMetadata timing = vorlane::simai::timingMetadataFromDocument(document);
    int difficulties = 0;
    for (auto it = document.difficulties.cbegin(); it != document.difficulties.cend(); ++it) {
        if (it.value().chart.trimmed().isEmpty())
            continue;
        ++difficulties;
        runRandomEdits("demo inote_" + std::to_string(it.key()), it.value().chart, timing, 7u + quint32(it.key()), 300);
    }
    EXPECT_GT(difficulties, 0);
}

TEST(TimelineChartIndexTest, RandomEditsMatchFreshBuildsOnCommunityCharts)
{
    VORLANE_REQUIRE_CHARTS();
    quint32 seed = 1;
    for (const vorlane::test::CommunityDifficulty& difficulty : vorlane::test::communityDifficulties())
        runRandomEdits(difficulty.where, difficulty.chart, difficulty.timing, seed++, 12);
}

TEST(TimelineChartIndexTest, UpdatedIndexKeepsItsInvariants)
{
    TimelineChartIndex index;
    index.rebuild(kChart, {}, 0.5);
    index.update(u"(120){4}\n1,2,3,4,\n\n\n5,6,\n7,8,\n1h[4:1],2-6[8:1],\nC,E1,\n"_s, {}, 0.5);
    const QList<TimelineIndexLine>& lines = index.lines();
    QSet<int> ids;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const TimelineIndexLine& line = lines.at(k);
        EXPECT_EQ(line.lineNumber, k + 1);
        EXPECT_EQ(line.startOffset, k == 0 ? 0 : lines.at(k - 1).startOffset + lines.at(k - 1).length + 1);
        if (k > 0) {
            EXPECT_TRUE(sameScanState(line.carryIn, lines.at(k - 1).carryOut)) << k;
        }
        EXPECT_FALSE(ids.contains(line.lineId));
        ids.insert(line.lineId);
    }
    EXPECT_DOUBLE_EQ(lines.at(0).carryIn.second, 0.5);
}

} // namespace
