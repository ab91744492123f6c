#include "IndexTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace vorlane::timeline;

namespace {

TimelineChartIndex indexOf(const QString& text, double offset = 0.0)
{
    TimelineChartIndex index;
    index.rebuild(text, {}, offset);
    return index;
}

TEST(TimelineSourceQueriesTest, SourcePositionAtSecond)
{
    // Anchors: 1:1 at 0, 1:3 at 0.5, 1:5 and 2:1 at 1, 2:3 and 3:1 at 1.5.
    const TimelineChartIndex index = indexOf(u"1,2,\n3,\n"_s);
    const struct {
        double second;
        int line;
        int column;
        double anchor;
    } cases[] = {
        { 0.0, 1, 1, 0.0 },
        { 0.4999995, 1, 3, 0.5 }, // within the 1e-6 tolerance
        { 0.4999, 1, 1, 0.0 },
        { -3.0, 1, 1, 0.0 },
        { 1.0, 2, 1, 1.0 }, // equal seconds: the later source position
        { 100.0, 3, 1, 1.5 },
    };
    for (const auto& c : cases) {
        const TimelineSourcePosition position = index.sourcePositionAtSecond(c.second);
        EXPECT_TRUE(position.found) << c.second;
        EXPECT_EQ(position.line, c.line) << c.second;
        EXPECT_EQ(position.column, c.column) << c.second;
        EXPECT_DOUBLE_EQ(position.second, c.anchor) << c.second;
    }
    const TimelineSourcePosition none = TimelineChartIndex().sourcePositionAtSecond(1.0);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.line, 1);
    EXPECT_EQ(none.column, 1);
    EXPECT_EQ(none.second, 0.0);
}

TEST(TimelineSourceQueriesTest, SecondAtSourcePosition)
{
    const struct {
        const char16_t* text;
        int line;
        int column;
        bool found;
        int answerLine;
        int answerColumn;
        double second;
    } cases[] = {
        { u"1,2,\n3,\n", 1, 4, true, 1, 3, 0.5 },
        { u"1,2,\n3,\n", 2, 1, true, 2, 1, 1.0 },
        { u"1,2,\n3,\n", 9, 1, true, 3, 1, 1.5 }, // beyond the last line: the last line
        { u"1,2,\n3,\n", 2, 0, true, 1, 5, 1.0 }, // column 0: the previous line's last anchor
        { u"1,2,\n3,\n", 1, 0, false, 1, 1, 0.0 },
        { u"1,\nE\n", 2, 1, true, 1, 3, 0.5 }, // an end-marker line has no anchors
        { u"1h[4:1]", 1, 7, true, 1, 1, 0.0 }, // no commas: the only anchor
        { u"1,", -5, 2, true, 1, 1, 0.0 },
    };
    for (const auto& c : cases) {
        const TimelineChartIndex index = indexOf(QString::fromUtf16(c.text), 0.0);
        SCOPED_TRACE(
            QString::fromUtf16(c.text).toStdString() + " " + std::to_string(c.line) + ":" + std::to_string(c.column));
        const TimelineSourcePosition position = index.anchorAtSourcePosition(c.line, c.column);
        EXPECT_EQ(position.found, c.found);
        EXPECT_EQ(position.line, c.answerLine);
        EXPECT_EQ(position.column, c.answerColumn);
        EXPECT_DOUBLE_EQ(position.second, c.second);
        double second = -1.0;
        EXPECT_EQ(index.secondForSourcePosition(c.line, c.column, &second), c.found);
        EXPECT_DOUBLE_EQ(second, c.second);
        EXPECT_DOUBLE_EQ(index.secondAtSourcePosition(c.line, c.column), c.second);
    }
    // Negative times clamp to 0.
    EXPECT_DOUBLE_EQ(indexOf(u"1,2,"_s, -2.0).secondAtSourcePosition(1, 3), 0.0);
}

TEST(TimelineSourceQueriesTest, BeatSegmentsCoverNoteTextAcrossLinesAndDecorations)
{
    const struct {
        const char16_t* text;
        double second;
        bool valid;
        bool hasNoteText;
        int startOffset;
        int endOffset;
        int startLine, startColumn, lastLine, lastColumn, endLine, endColumn;
        int anchorLine, anchorColumn;
    } cases[] = {
        { u"1,2,\n3,\n", 0.7, true, true, 2, 3, 1, 3, 1, 3, 1, 4, 1, 3 },
        { u"1,2,\n3,\n", -1.0, true, true, 0, 1, 1, 1, 1, 1, 1, 2, 1, 1 },
        // The cell after "2," runs into the next line: the anchor is the
        // later one, the text that line's "3".
        { u"1,2,\n3,\n", 1.2, true, true, 5, 6, 2, 1, 2, 1, 2, 2, 2, 1 },
        // The last cell is empty: one character at its anchor.
        { u"1,2,\n3,\n", 1.6, true, false, 8, 9, 3, 1, 3, 1, 3, 2, 3, 1 },
        // No comma at the line's end: one cell spanning both lines.
        { u"1/\n2,3,", 0.2, true, true, 0, 4, 1, 1, 2, 1, 2, 2, 2, 1 },
        // Only decorations: one character at the anchor.
        { u"(120){4},1,", 0.1, true, false, 0, 1, 1, 1, 1, 1, 1, 2, 1, 1 },
        { u"  (150) 1h[4:1] || c\n,", 0.0, true, true, 8, 15, 1, 9, 1, 15, 1, 16, 2, 1 },
    };
    for (const auto& c : cases) {
        const TimelineChartIndex index = indexOf(QString::fromUtf16(c.text));
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString() + " @" + std::to_string(c.second));
        const TimelineBeatSegment segment = index.beatSegmentAtSecond(c.second);
        EXPECT_EQ(segment.valid, c.valid);
        EXPECT_EQ(segment.hasNoteText, c.hasNoteText);
        EXPECT_EQ(segment.startOffset, c.startOffset);
        EXPECT_EQ(segment.endOffset, c.endOffset);
        EXPECT_EQ(segment.caretOffset, c.endOffset);
        EXPECT_EQ(std::tuple(segment.startLine, segment.startColumn, segment.lastLine, segment.lastColumn),
            std::tuple(c.startLine, c.startColumn, c.lastLine, c.lastColumn));
        EXPECT_EQ(std::tuple(segment.endLine, segment.endColumn), std::tuple(c.endLine, c.endColumn));
        EXPECT_EQ(std::tuple(segment.anchorLine, segment.anchorColumn), std::tuple(c.anchorLine, c.anchorColumn));
        TimelineFollowRange range;
        EXPECT_EQ(index.followRangeAt(c.second, &range), c.valid);
        EXPECT_EQ(range.found, c.valid);
        EXPECT_EQ(range.selectionStart, segment.startOffset);
        EXPECT_EQ(range.selectionEnd, segment.endOffset);
        EXPECT_EQ(range.caret, segment.caretOffset);
        EXPECT_EQ(range.startSecond, segment.startSecond);
    }
    // Segments follow each other; the last is open.
    const TimelineChartIndex index = indexOf(u"1,2,\n3,\n"_s);
    const QList<TimelineBeatSegment>& segments = index.beatSegments();
    ASSERT_EQ(segments.size(), 4);
    for (qsizetype i = 0; i + 1 < segments.size(); ++i)
        EXPECT_EQ(segments.at(i).endSecond, segments.at(i + 1).startSecond);
    EXPECT_TRUE(std::isinf(segments.constLast().endSecond));
    // Each anchor's cell range is that of its segment.
    EXPECT_EQ(index.cellRanges().at(0).at(2).startOffset, 5);
    EXPECT_EQ(index.cellRanges().at(0).at(2).column, 5);

    // Before the first cell (a positive offset) there is none.
    const TimelineBeatSegment none = indexOf(u"1,2,"_s, 1.0).beatSegmentAtSecond(0.5);
    EXPECT_FALSE(none.valid);
    EXPECT_TRUE(std::isinf(none.endSecond));
    EXPECT_EQ(none.startLine, 1);
    EXPECT_EQ(none.endOffset, 0);
}

TEST(TimelineSourceQueriesTest, SelectionPlaybackRange)
{
    // Flow speeds this high make every lead time one frame pair: f = 1 + 0.00024, lead = 2f / 120 s.
    constexpr double kFast = 1e6;
    const double lead = 2.0 * (240.0 / kFast + 1.0) / 120.0;
    constexpr double kTail = 0.71666664;
    constexpr double kFrame = 1.0 / 60.0;
    const struct {
        const char* what;
        const char16_t* text;
        int from;
        int to;
        bool valid;
        int rangeStart;
        int rangeEnd;
        double startSecond;
        double endSecond;
    } cases[] = {
        // The next note appears before the selection's sound ends: end one frame after it.
        { "middle tap", u"1,2,3,\n", 2, 3, true, 2, 4, 0.5 - lead, 0.5 + kTail + kFrame },
        // Nothing after it: one more second; the start is raised to the tap before.
        { "last tap", u"1,2,3,\n", 4, 5, true, 4, 6, 1.0 - lead, 1.0 + kTail + kFrame + 1.0 },
        { "part of a token widens to the cell", u"1h[4:1],2,", 3, 4, true, 0, 8, 0.0, 0.5 + kTail + kFrame },
        { "firework touch", u"Cf,1,", 0, 2, true, 0, 3, 0.0, 1.5 + kFrame },
        { "touch", u"C,,,,,,,,1,", 0, 1, true, 0, 2, 0.0, 0.25 + kFrame + 1.0 },
        // Empty cells: from where the last of them ends, one frame long here.
        { "empty cells", u"1,,,2,", 2, 3, true, 2, 4, 1.5, 1.5 + kFrame },
        { "the next note's appearance bounds the end", u"1,,2,", 0, 1, true, 0, 2, 0.0, 1.0 - lead - kFrame },
        { "nothing to play", u"(120)", 0, 5, false, 0, 0, 0.0, 0.0 },
        { "empty selection", u"1,2,", 2, 2, false, 0, 0, 0.0, 0.0 },
        { "reversed selection", u"1,2,", 3, 1, false, 0, 0, 0.0, 0.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = QString::fromUtf16(c.text);
        const TimelineChartIndex index = indexOf(text);
        const TimelineSelectionRange range = index.selectionPlaybackRange(text, c.from, c.to, kFast, kFast);
        EXPECT_EQ(range.valid, c.valid);
        EXPECT_EQ(range.rangeStart, c.rangeStart);
        EXPECT_EQ(range.rangeEnd, c.rangeEnd);
        EXPECT_NEAR(range.startSecond, c.startSecond, 1e-9);
        EXPECT_NEAR(range.endSecond, c.endSecond, 1e-9);
        const TimelineSelectionSpan span = index.selectionTimeSpan(text, c.from, c.to, kFast, kFast);
        EXPECT_EQ(span.found, range.valid);
        EXPECT_EQ(span.startSecond, range.startSecond);
        EXPECT_EQ(span.endSecond, range.endSecond);
    }
    // Slower flow: the lead reaches back further and the start clamps at 0.
    const QString text = u"1,2,\n"_s;
    const TimelineSelectionRange slow = indexOf(text).selectionPlaybackRange(text, 2, 3, 2.0, 2.0);
    EXPECT_TRUE(slow.valid);
    EXPECT_DOUBLE_EQ(slow.startSecond, 0.0);
    EXPECT_TRUE(TimelineChartIndex().selectionPlaybackRange(text, 0, 3, 8, 8).rangeEnd == 0);
}

} // namespace
