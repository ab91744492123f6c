// Prints everything the timeline's chart index answers for every difficulty
// of the community charts and a few generated ones: the render state, the
// source queries over a grid of seconds and text positions, and the same
// after a few edits, one fact a line, so that two builds can be compared
// with diff.

#include "../common/CommunityCharts.h"
#include "chart_parser/GeneratedChart.h"
#include "core/chart/parser/document/SimaiDocument.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"
#include "timeline/TimelineChartIndex.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vorlane::timeline;

namespace {

// Seventeen significant digits tell any two different finite doubles apart, so even a last-bit
// change shows up in the diff; 0.1 prints as 0.10000000000000001.
QString number(double value)
{
    return QString::number(value, 'g', 17);
}

// Gathers lines under one prefix and writes them in a single block when destroyed. Output order is
// therefore the order of destruction, not of the calls to line. Pass it by reference: a copy would
// print the gathered text a second time.
class Printer {
public:
    explicit Printer(const QString& where)
        : m_where(where)
    {
    }
    ~Printer()
    {
        const QByteArray bytes = m_text.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    }
    void line(const QString& text) { m_text += m_where + u' ' + text + u'\n'; }

private:
    QString m_where;
    QString m_text;
};

// Prints the snapshot line by line, then the lists that span the whole chart. Tick and note
// seconds appear as stored, relative to their line's startSecond; dumpQueries adds that start to
// get chart time.
void dumpRenderState(Printer& out, const TimelineRenderState& state)
{
    for (qsizetype i = 0; i < state.lines.size(); ++i) {
        const TimelineRenderLine& line = state.lines.at(i);
        out.line(u"line %1 @%2 %3..%4 bars %5"_s.arg(line.lineNumber)
                     .arg(line.startOffset)
                     .arg(number(line.startSecond), number(line.endSecond))
                     .arg(line.bars.size()));
        for (qsizetype m = 0; m < line.bars.size(); ++m)
            out.line(u" bar %1 %2/%3 %4"_s.arg(number(line.bars.at(m).second))
                         .arg(line.bars.at(m).numerator)
                         .arg(line.bars.at(m).denominator)
                         .arg(number(line.bars.at(m).beatSeconds)));
        forEachDrawnTick(state, i, [&out](const TimelineRenderTick& tick) {
            out.line(u" tick %1 c%2 1/%3 #%4 %5"_s.arg(number(tick.second))
                         .arg(tick.column)
                         .arg(tick.divisor)
                         .arg(tick.tickIndex)
                         .arg(tick.flag ? 1 : 0));
        });
        // Enum and button values are cast to int so that they print as numbers, and the flags are
        // printed in base 16.
        for (const TimelineRenderNote& note : line.notes)
            out.line(u" note k%1 %2 end %3 move %4 hs %5 c%6 b%7>%8 g%9 f%10"_s.arg(int(note.kind))
                         .arg(number(note.second), number(note.endSecond), number(note.moveStartSecond),
                             number(note.hiSpeed))
                         .arg(note.column)
                         .arg(int(note.startButton))
                         .arg(int(note.endButton))
                         .arg(note.groupId)
                         .arg(note.flags, 0, 16));
    }
    // The measure lists are read in parallel with measureSeconds setting the length. value with a
    // default prints -1 where another list is shorter, so a mismatch shows in the dump instead of
    // stopping it.
    for (qsizetype m = 0; m < state.measureSeconds.size(); ++m)
        out.line(u"measure %1 %2/%3 %4"_s.arg(number(state.measureSeconds.at(m)))
                     .arg(state.measureNumerators.value(m, -1))
                     .arg(state.measureDenominators.value(m, -1))
                     .arg(number(state.measureBeatSeconds.value(m, -1.0))));
    for (qsizetype k = 0; k < state.lineReachSeconds.size(); ++k)
        out.line(u"reach %1 %2"_s.arg(
            number(state.lineReachSeconds.at(k)), number(state.lineHoldReachSeconds.value(k, -1.0))));
    out.line(u"tail %1 %2 %3/%4 end %5 content %6..%7"_s
                 .arg(number(state.tailMeasureStartSecond), number(state.tailMeasureSeconds))
                 .arg(state.tailNumerator)
                 .arg(state.tailDenominator)
                 .arg(number(state.chartEndSecond), number(state.contentStartSecond), number(state.contentEndSecond)));
}

QString position(const TimelineSourcePosition& p)
{
    return p.found ? u"%1:%2@%3"_s.arg(p.line).arg(p.column).arg(number(p.second)) : u"none"_s;
}

// An invalid segment prints as a bare "none", which keeps its leftover field values out of the
// comparison.
QString segment(const TimelineBeatSegment& s)
{
    if (!s.valid)
        return u"none"_s;
    return u"%1..%2 a%3 %4:%5 s%6:%7 l%8:%9 e%10:%11 o%12..%13 c%14 %15"_s
        .arg(number(s.startSecond), number(s.endSecond), number(s.anchorSecond))
        .arg(s.anchorLine)
        .arg(s.anchorColumn)
        .arg(s.startLine)
        .arg(s.startColumn)
        .arg(s.lastLine)
        .arg(s.lastColumn)
        .arg(s.endLine)
        .arg(s.endColumn)
        .arg(s.startOffset)
        .arg(s.endOffset)
        .arg(s.caretOffset)
        .arg(s.hasNoteText ? 1 : 0);
}

// Asks the index the same questions at many points: by second, by line and column, and by
// selection. text must be the text the index was last updated with, because lines, widths and
// offsets are worked out from it here. full chooses the finer grid of seconds and a selection for
// every line.
void dumpQueries(Printer& out, const TimelineChartIndex& index, const QString& text, bool full)
{
    const TimelineRenderState& state = index.snapshot();
    // Seconds: every tick and note time with its neighbours, and a grid.
    QList<double> seconds;
    for (qsizetype i = 0; i < state.lines.size(); ++i) {
        const TimelineRenderLine& line = state.lines.at(i);
        forEachDrawnTick(state, i, [&](const TimelineRenderTick& tick) { seconds.append(line.startSecond + tick.second); });
        for (const TimelineRenderNote& note : line.notes)
            seconds.append(line.startSecond + note.second);
    }
    // The count is fixed before the list grows; looping to the live size would take in the added
    // neighbours and never end. 100 exact times become 600 entries.
    const qsizetype exact = seconds.size();
    for (qsizetype k = 0; k < exact; ++k) {
        // The offsets fall on both sides of each time, so a change in how boundaries are rounded
        // shows up: 2.0 is also asked as 1.999999 and 2.000001.
        for (const double d : { -1e-6, -5e-7, 5e-7, 1e-6, 1e-3 })
            seconds.append(seconds.at(k) + d);
    }
    // The grid begins before zero and runs up to a second past the chart's end, so queries outside
    // the chart are covered too. For a chart ending at 60 that is about 6150 steps when full, else
    // about 615.
    for (double s = -0.5; s < state.chartEndSecond + 1.0; s += full ? 0.01 : 0.1)
        seconds.append(s);
    for (const double s : seconds) {
        // Declared inside the loop, so a failed lookup cannot print the range of the second before
        // it.
        TimelineFollowRange range;
        const bool found = index.followRangeAt(s, &range);
        out.line(u"at %1 %2 | %3 | %4 %5:%6 %7..%8 %9"_s
                     .arg(number(s), position(index.sourcePositionAtSecond(s)), segment(index.beatSegmentAtSecond(s)))
                     .arg(found ? 1 : 0)
                     .arg(range.startLine)
                     .arg(range.endColumn)
                     .arg(range.selectionStart)
                     .arg(range.selectionEnd)
                     .arg(range.caret));
    }
    // Text positions: every column of every line and one past.
    const QStringList lines = text.split(u'\n');
    // Line numbers count from one, so 0 and size + 1 ask about lines that do not exist; their
    // width is taken as 0 and columns 0 to 2 are tried. A line of four characters is asked at
    // columns 0 to 6.
    for (int l = 0; l <= lines.size() + 1; ++l) {
        const int width = l >= 1 && l <= lines.size() ? int(lines.at(l - 1).size()) : 0;
        for (int c = 0; c <= width + 2; ++c) {
            // Set afresh for each position, so no value carries over from an earlier lookup.
            double second = -1.0;
            const bool found = index.secondForSourcePosition(l, c, &second);
            out.line(u"pos %1:%2 %3 %4 %5"_s.arg(l)
                         .arg(c)
                         .arg(position(index.anchorAtSourcePosition(l, c)))
                         .arg(found ? 1 : 0)
                         .arg(number(second)));
        }
    }
    // Selections: each line whole, and pseudo-random spans.
    quint32 seed = 12345;
    // The fixed seed gives the same spans on each run, without which two dumps could not be
    // compared. Unsigned overflow wraps by definition, and the shift drops the low bits, which
    // repeat soonest in this kind of generator. Results lie in 0 to bound - 1.
    const auto next = [&seed](quint32 bound) {
        seed = seed * 1664525u + 1013904223u;
        return bound == 0 ? 0 : (seed >> 8) % bound;
    };
    const int length = int(text.size());
    QList<std::pair<int, int>> selections;
    int offset = 0;
    // Thins the whole-line selections for edited texts: 500 lines give a step of 10 and 50
    // selections, while 30 lines would give 0, which max raises to 1 to keep the modulo below
    // valid.
    const int lineStep = full ? 1 : std::max(1, int(lines.size()) / 50);
    for (int l = 0; l < lines.size(); ++l) {
        if (l % lineStep == 0)
            selections.append({ offset, offset + int(lines.at(l).size()) });
        // Runs for skipped lines too, and the extra one stands for the newline that split removed.
        offset += int(lines.at(l).size()) + 1;
    }
    for (int k = 0; k < 60; ++k) {
        // The start may equal the text length, and the end lies up to 199 further on, so some
        // spans can reach past the end of the text.
        const int a = int(next(quint32(length + 1)));
        selections.append({ a, a + int(next(200)) });
    }
    for (const auto& [a, b] : selections) {
        const TimelineSelectionRange r = index.selectionPlaybackRange(text, a, b, 7.5, 7.5);
        const TimelineSelectionSpan span = index.selectionTimeSpan(text, a, b, 9.0, 4.0);
        out.line(u"sel %1..%2 %3 %4..%5 %6..%7 | %8 %9..%10"_s.arg(a)
                     .arg(b)
                     .arg(r.valid ? 1 : 0)
                     .arg(r.rangeStart)
                     .arg(r.rangeEnd)
                     .arg(number(r.startSecond), number(r.endSecond))
                     .arg(span.found ? 1 : 0)
                     .arg(number(span.startSecond), number(span.endSecond)));
    }
}

void dumpIndex(Printer& out, const TimelineChartIndex& index, const QString& text, bool full)
{
    out.line(u"lines %1"_s.arg(index.lineCount()));
    dumpRenderState(out, index.snapshot());
    dumpQueries(out, index, text, full);
}

// The edits: a letter typed into a note, a line removed, a tempo changed
// in the middle, a line pasted at the start, then all of it undone.
QList<QString> editedTexts(const QString& text)
{
    // Edits pile up: each entry keeps the changes before it, and the last is the plain text again.
    // An edit that finds no place is left out, so later ones move up in number; at most six texts
    // come back.
    QList<QString> texts;
    QString t = text;
    // The letter goes in front of the comma, so "1,2," becomes "1b,2,". The test below rejects -1
    // for no comma, and also 0, where nothing precedes it.
    const qsizetype comma = t.indexOf(u',', t.size() / 3);
    if (comma > 0) {
        t.insert(comma, u'b');
        texts.append(t);
    }
    const qsizetype middle = t.indexOf(u'\n', t.size() / 2);
    if (middle > 0) {
        const qsizetype end = t.indexOf(u'\n', middle + 1);
        // Without a further newline end is -1 and nothing is removed. Otherwise the cut takes the
        // newline before the line and leaves the one after: "a\nb\nc" becomes "a\nc".
        if (end > middle) {
            t.remove(middle, end - middle);
            texts.append(t);
        }
    }
    const qsizetype tempo = t.indexOf(u'\n', t.size() * 2 / 3);
    if (tempo > 0) {
        t.insert(tempo + 1, u"(97)"_s);
        texts.append(t);
    }
    t.insert(0, u"1,2/8,3h[4:1],\n"_s);
    texts.append(t);
    // Falls wherever the quarter mark happens to be, even in the middle of a note.
    t.insert(t.size() / 4, u",,,"_s);
    texts.append(t);
    texts.append(text);
    return texts;
}

// Runs a chart through two indexes: one at the given offset, taken through all the edits, and a
// fresh one at a fixed negative offset.
void dumpChart(
    const QString& where, const QString& text, const vorlane::simai::SimaiTimingMetadata& timing, double offset)
{
    {
        Printer out(where);
        // One index lives through all the edits, so each update starts from the state the last one
        // left; a new index per text would only test first builds.
        TimelineChartIndex index;
        index.update(text, timing, offset);
        dumpIndex(out, index, text, true);
        int step = 0;
        for (const QString& edited : editedTexts(text)) {
            // Destroyed at the end of each pass while out lives on, so the edit blocks are printed
            // before the block of the unedited chart.
            Printer edit(where + u"/edit"_s + QString::number(++step));
            index.update(edited, timing, offset);
            const auto stats = index.lastUpdateStats();
            // Only whether lines were shifted is printed, not how many.
            edit.line(u"stats %1 %2"_s.arg(stats.rebuilt ? 1 : 0).arg(stats.shiftedLines > 0 ? 1 : 0));
            dumpIndex(edit, index, edited, false);
        }
    }
    {
        Printer out(where + u"/offset"_s);
        TimelineChartIndex index;
        index.update(text, timing, -0.75);
        dumpIndex(out, index, text, false);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // --charts-only leaves out the generated charts.
    bool generated = true;
    // Other arguments are ignored without a message.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--charts-only")
            generated = false;
    }
    vorlane::bench::forEachCommunityDifficulty(QStringLiteral(VORLANE_CHARTS_DIR),
        [](const QString& folder, int level, const QString& chart, const auto& timing) {
            dumpChart(folder + u'/' + QString::number(level), chart, timing, 0.0);
        });
    if (generated) {
        // The generated charts and the odd one share default timing data, so what tempo they have
        // comes from their own text.
        const vorlane::simai::SimaiTimingMetadata timing;
        for (const auto& [name, text] : { std::pair { u"mixed"_s, vorlane::bench::mixedDifficulty(1500) },
                 std::pair { u"slides"_s, vorlane::bench::slideDifficulty(1500) },
                 std::pair { u"chained"_s, vorlane::bench::chainedSlideDifficulty(1500) },
                 std::pair { u"generated"_s, vorlane::bench::generatedChart(1500, true) } })
            dumpChart(u"generated/"_s + name, text, timing, 0.0);
        // Odd timing: tiny steps that group within the time tolerance, zero
        // and huge tempos, a bar signature change, an end marker mid-line.
        dumpChart(u"odd/1"_s,
            u"(120){4}1,2,(100000000){64}3,4,5,,,,(120)6,\n{1}7,,||4/3 comment\n(60){3}1/2,3h[4:1]`4,E,5\n"
            u"(abc){0}1,2-5[4:1]*-6[8:1],C1f,\n\n  E  \n"_s,
            timing, 0.0);
    }
    return 0;
}
