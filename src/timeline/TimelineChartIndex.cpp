/*
 * Keeps the scanned lines of a chart in step with its text. An update narrows the change to one
 * stretch by common prefix and suffix, rescans the lines it touches, and hands the scan state down
 * from line to line until it meets a line whose outcome has not changed. A rebuild scans from the
 * top instead. Both then store their input, which the next update compares against, and run the
 * passes that refresh flags, cell numbers and render state. Index lines and render lines are two
 * lists matched by position, so they are inserted, removed and reordered together.
 */
#include "timeline/TimelineChartIndex.h"

#include "timeline/TimelineLineScanner.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace vorlane::timeline;

namespace {

// Seconds closer than this count as equal; it is also the grid step anchorBefore rounds to.
constexpr double kTimeEpsilon = 1e-6;

bool near(double a, double b)
{
    return std::abs(a - b) <= kTimeEpsilon;
}

// The incoming state differs from the one a line was scanned with only by a
// uniform move in time: the line can be shifted instead of rescanned.
bool movedOnlyInTime(const TimelineScanState& incoming, const TimelineScanState& carryIn)
{
    // The last test wants the position and its measure's start moved by the same amount. From
    // second 10 and measure start 8, a move to 12 and 10 can be shifted; 12 and 9 changes the
    // place within the measure and needs a rescan.
    return near(incoming.bpm, carryIn.bpm) && near(incoming.hiSpeed, carryIn.hiSpeed)
        && incoming.divisor == carryIn.divisor && incoming.tickIndex == carryIn.tickIndex
        && incoming.numerator == carryIn.numerator && incoming.denominator == carryIn.denominator
        && incoming.gridStarted == carryIn.gridStarted
        && near(incoming.second - carryIn.second, incoming.measureStartSecond - carryIn.measureStartSecond);
}

// Moves the absolute times of a line. Notes and ticks hold seconds relative to the render line's
// start, so their lists need no writing however many there are.
void shiftLine(TimelineIndexLine& line, TimelineRenderLine& render, double delta)
{
    if (std::abs(delta) <= kTimeEpsilon)
        return;
    for (TimelineScanState* state : { &line.carryIn, &line.carryOut }) {
        state->second += delta;
        state->measureStartSecond += delta;
    }
    render.startSecond += delta;
    render.endSecond += delta;
    // A negative second is no time on the chart and stays as it is.
    if (line.hasEndMarker && line.endMarkerSecond >= 0.0)
        line.endMarkerSecond += delta;
    if (line.hasNotes) {
        line.firstNoteSecond += delta;
        line.lastNoteSecond += delta;
    }
}

TimelineIndexLine freshLine(int lineId, int lineNumber, int startOffset)
{
    TimelineIndexLine line;
    line.lineId = lineId;
    line.lineNumber = lineNumber;
    line.startOffset = startOffset;
    return line;
}

} // namespace

// The absolute second until which a note lasts, counting fireworks. A touch hold with a firework
// at 1 to 3 in a line starting at 4 runs from 5 to 7 and reaches 8.5.
double vorlane::timeline::timelineNoteReach(const TimelineRenderNote& note, double lineStartSecond, bool withSlides)
{
    const double s = lineStartSecond + note.second;
    const double e = note.endSecond >= 0.0 ? lineStartSecond + note.endSecond : s;
    double reach = s;
    const auto kind = TimelineNoteKind(note.kind);
    if ((kind == TimelineNoteKind::Hold || kind == TimelineNoteKind::TouchHold) && e > s)
        reach = std::max(reach, e);
    // A slide's end counts just for callers that ask for it; otherwise the slide reaches to its
    // hit.
    if (withSlides && note.isSlide())
        reach = std::max(reach, e);
    if (note.flags & Firework) {
        if (kind == TimelineNoteKind::Touch)
            reach = std::max(reach, s + 1.5);
        else if (kind == TimelineNoteKind::TouchHold)
            reach = std::max(reach, (e > s ? e : s) + 1.5);
    }
    return reach;
}

TimelineScanState TimelineChartIndex::chartStartState(
    const vorlane::simai::SimaiTimingMetadata& timing, double offsetSeconds) const
{
    TimelineScanState state;
    state.second = offsetSeconds;
    state.measureStartSecond = offsetSeconds;
    // Without metadata the scan state's own default signature stands.
    if (timing.present) {
        state.numerator = timing.numerator;
        state.denominator = timing.denominator;
    }
    return state;
}

// Has to run after the old and new text were compared, since it replaces the old one.
void TimelineChartIndex::storeInput(
    const QString& text, const vorlane::simai::SimaiTimingMetadata& timing, double offsetSeconds)
{
    m_text = text;
    m_offsetSeconds = offsetSeconds;
    m_signatureText = timing.signature;
    m_signatureNumerator = timing.numerator;
    m_signatureDenominator = timing.denominator;
    m_signaturePresent = timing.present;
}

bool TimelineChartIndex::update(
    const QString& text, const vorlane::simai::SimaiTimingMetadata& timing, double offsetSeconds)
{
    const bool timingChanged = timing.signature != m_signatureText || timing.numerator != m_signatureNumerator
        || timing.denominator != m_signatureDenominator || timing.present != m_signaturePresent;
    // Offset and signature feed the first line's state and so can affect the whole chart; these
    // cases skip the text comparison.
    if (m_lines.isEmpty() || offsetSeconds != m_offsetSeconds || timingChanged)
        return rebuild(text, timing, offsetSeconds) != 0;
    if (text == m_text)
        return false;
    const qsizetype oldLength = m_text.size();
    const qsizetype newLength = text.size();
    const qsizetype limit = std::min(oldLength, newLength);
    const QChar* oldData = m_text.constData();
    const QChar* newData = text.constData();
    // Whole blocks are compared at memory speed first: an edit in a long
    // text leaves megabytes the same on either side of it.
    constexpr qsizetype block = 4096;
    qsizetype prefix = 0;
    while (prefix + block <= limit && std::memcmp(oldData + prefix, newData + prefix, block * sizeof(QChar)) == 0)
        prefix += block;
    // Finds the exact first difference inside the block that failed, or in a remainder shorter
    // than a block.
    while (prefix < limit && oldData[prefix] == newData[prefix])
        ++prefix;
    // The suffix is held back from crossing the prefix, or repeated characters would be counted
    // twice. From "aa" to "aaa" the prefix is 2 and the old end stays at 2, which gives nothing
    // removed and one character inserted at 2.
    qsizetype oldEnd = oldLength;
    qsizetype newEnd = newLength;
    while (std::min(oldEnd, newEnd) - block >= prefix
        && std::memcmp(oldData + oldEnd - block, newData + newEnd - block, block * sizeof(QChar)) == 0) {
        oldEnd -= block;
        newEnd -= block;
    }
    while (oldEnd > prefix && newEnd > prefix && oldData[oldEnd - 1] == newData[newEnd - 1]) {
        --oldEnd;
        --newEnd;
    }
    return rescanLines(text, int(prefix), int(oldEnd - prefix), int(newEnd - prefix), timing, offsetSeconds) != 0;
}

int TimelineChartIndex::rebuild(
    const QString& text, const vorlane::simai::SimaiTimingMetadata& timing, double offsetSeconds)
{
    // Line and group numbering starts over here, so an identity from before a rebuild may now
    // belong to another line.
    clear(false);
    m_stats = UpdateStats { true, 0, 0 };
    ScanState state = chartStartState(timing, offsetSeconds);
    const QStringView chart(text);
    const qsizetype lineCount = chart.count(u'\n') + 1;
    m_lines.reserve(lineCount);
    m_renderState.lines.reserve(lineCount);
    // One line per line break and one after the last (an empty text is one empty line).
    for (qsizetype from = 0;;) {
        const qsizetype lineBreak = chart.indexOf(u'\n', from);
        const qsizetype to = lineBreak < 0 ? chart.size() : lineBreak;
        Line line = freshLine(m_nextLineId++, int(m_lines.size()) + 1, int(from));
        TimelineRenderLine render;
        scanLine(this, &line, &render, chart.sliced(from, to - from), &state);
        // Each line starts from the state the previous one ended with, so lines have to be scanned
        // in text order.
        state = line.carryOut;
        m_lines.append(std::move(line));
        m_renderState.lines.append(std::move(render));
        ++m_stats.scannedLines;
        // Leaving after the scan, not before it, gives the last line its entry: "a" followed by a
        // line break makes two lines, the second empty at offset 2.
        if (lineBreak < 0)
            break;
        from = lineBreak + 1;
    }
    storeInput(text, timing, offsetSeconds);
    runPostPasses(0, int(m_lines.size()) - 1);
    return 1;
}

int TimelineChartIndex::rebuildFromLines(
    const QStringList& lines, const vorlane::simai::SimaiTimingMetadata& timing, double offsetSeconds)
{
    // Scanned as the one text they make, which is then the indexed text.
    return rebuild(lines.join(u'\n'), timing, offsetSeconds);
}

int TimelineChartIndex::lineContaining(int offset) const
{
    const int x = std::max(offset, 0);
    // Last line whose start offset is at most x.
    const auto it = std::upper_bound(
        m_lines.cbegin(), m_lines.cend(), x, [](int value, const Line& line) { return value < line.startOffset; });
    return it == m_lines.cbegin() ? 0 : int(it - m_lines.cbegin()) - 1;
}

// Replaces the records of the touched lines, renumbers what follows, then scans or shifts
// downwards until the timing settles. The stretch is given in offsets of the old text, which the
// stored lines still describe on entry.
int TimelineChartIndex::rescanLines(const QString& text, int start, int removed, int inserted,
    const vorlane::simai::SimaiTimingMetadata& timing, double offsetSeconds)
{
    if (m_lines.isEmpty())
        return rebuild(text, timing, offsetSeconds);
    m_stats = UpdateStats {};
    const int first = lineContaining(start);
    // Looking up the end of the stretch, not its last character, takes in the next line when a
    // break is removed. Deleting the break in "ab", "cd" gives start + removed = 3, so both lines
    // are replaced by the single "abcd".
    const int last = removed < 1 ? first : lineContaining(start + removed);

    // Text before the edit is the same in both versions, so the old start offset is valid in the
    // new text too.
    const qsizetype from = m_lines.at(first).startOffset;
    const qsizetype searchFrom = std::max<qsizetype>(std::min<qsizetype>(text.size(), qsizetype(start) + inserted), 0);
    // Searching from the end of the inserted characters keeps the unedited rest of the last
    // touched line in the rescan.
    qsizetype to = text.indexOf(u'\n', searchFrom);
    if (to < 0)
        to = text.size();
    const QList<QStringView> newTexts = QStringView(text).sliced(from, std::max<qsizetype>(to - from, 0)).split(u'\n');
    const int newCount = int(newTexts.size());
    const int oldCount = last - first + 1;
    QList<TimelineRenderLine>& renders = m_renderState.lines;
    if (newCount > oldCount) {
        // Lines that more than double the list (a chart pasted into a short
        // one) take their exact room: the list's growth would round it up to
        // half as much again.
        const qsizetype size = m_lines.size() + newCount - oldCount;
        if (newCount - oldCount > m_lines.size()) {
            m_lines.reserve(size);
            renders.reserve(size);
        }
        m_lines.insert(last + 1, newCount - oldCount, Line {});
        renders.insert(last + 1, newCount - oldCount, TimelineRenderLine {});
    } else if (newCount < oldCount) {
        m_lines.remove(first + newCount, oldCount - newCount);
        renders.remove(first + newCount, oldCount - newCount);
    }
    for (int i = 0; i < newCount; ++i) {
        // A new identity and text; the scan below fills the rest.
        Line& line = m_lines[first + i];
        // Replaced lines get new identities, while lines outside the stretch keep theirs.
        line.lineId = m_nextLineId++;
        line.length = int(newTexts.at(i).size());
        line.carryIn = ScanState {};
        line.carryOut = ScanState {};
    }

    int offset = 0;
    if (first > 0) {
        const Line& before = m_lines.at(first - 1);
        offset = before.startOffset + before.length + 1;
    }
    // An edit can move the offsets of the lines after it, so this runs to the end of the chart. It
    // has to come before the scan loop, which cuts each line's text by these offsets.
    for (qsizetype k = first; k < m_lines.size(); ++k) {
        Line& line = m_lines[k];
        line.lineNumber = int(k) + 1;
        line.startOffset = offset;
        // Reading with at() does not detach the shared list; it is opened for writing just where a
        // number or offset differs.
        if (renders.at(k).lineNumber != line.lineNumber || renders.at(k).startOffset != offset) {
            TimelineRenderLine& render = renders[k];
            render.lineNumber = line.lineNumber;
            render.startOffset = offset;
        }
        offset += line.length + 1;
    }
    const QStringView chart(text);

    ScanState incoming = first == 0 ? chartStartState(timing, offsetSeconds) : m_lines.at(first - 1).carryOut;
    // Lines up to here have new text and are scanned whatever their incoming state.
    const int lastForced = std::min(int(m_lines.size()) - 1, first + newCount - 1);
    int lastScanned = first;
    for (int k = first; k < m_lines.size(); ++k) {
        Line& line = m_lines[k];
        const ScanState old = line.carryOut;
        // An edit that lengthens its line by 0.5 s moves later lines by 0.5 s without a scan. A
        // changed tempo or divisor fails this test and leads to one.
        if (k > lastForced && movedOnlyInTime(incoming, line.carryIn)) {
            const double delta = incoming.second - line.carryIn.second;
            shiftLine(line, renders[k], delta);
            // Taken over even when the move was within the tolerance, so small differences do not
            // add up over many edits.
            line.carryIn = incoming;
            incoming = line.carryOut;
            if (std::abs(delta) > kTimeEpsilon)
                ++m_stats.shiftedLines;
        } else {
            scanLine(this, &line, &renders[k], chart.sliced(line.startOffset, line.length), &incoming);
            incoming = line.carryOut;
            ++m_stats.scannedLines;
            lastScanned = k;
            // A replaced line cannot end the loop: its old state was reset above, and replaced
            // lines after it may still be waiting for their scan.
            if (k <= lastForced)
                continue;
        }
        // The line ends as it did before, so the lines below already start from the right state
        // and can stay untouched.
        if (sameScanState(line.carryOut, old))
            break;
    }
    storeInput(text, timing, offsetSeconds);
    // Shifted lines keep their notes and flags, so the flag pass can stop at the last scanned
    // line.
    runPostPasses(first, lastScanned);
    return 1;
}

void TimelineChartIndex::clear(bool releaseMemory)
{
    if (releaseMemory) {
        *this = TimelineChartIndex();
        return;
    }
    // The statistics are left alone, so they still describe the last update. With no lines left,
    // the next update rebuilds even for the same text.
    m_nextLineId = 1;
    m_nextGroupId = 0;
    m_lines.clear();
    m_text.clear();
    m_renderState = RenderState {};
    m_cellStarts.clear();
    m_sortedAnchors.clear();
    m_groupHeads.clear();
    m_textEnd = 0;
    m_noteLineIndexes.clear();
}

// Cell numbers are looked up in m_cellStarts, which describes the previous lines until
// buildSourceAnchors has run; passes that use cells have to follow it.
void TimelineChartIndex::runPostPasses(int firstChanged, int lastChanged)
{
    markMultiSlideGroups(firstChanged, lastChanged);
    buildSourceAnchors();
    buildBeatSegments();
    buildRenderState();
}

void TimelineChartIndex::markMultiSlideGroups(int firstChanged, int lastChanged)
{
    // A note group never spans lines, so counting per line is counting per
    // index, and only rescanned lines can change; a line's notes are written
    // only when a flag changes, keeping them shared.
    QVarLengthArray<int, 64> counts;
    const int last = std::min(lastChanged, int(m_lines.size()) - 1);
    for (int k = std::max(firstChanged, 0); k <= last; ++k) {
        const QList<TimelineRenderNote>& notes = std::as_const(m_renderState.lines).at(k).notes;
        if (notes.isEmpty())
            continue;
        int minGroup = -1;
        int maxGroup = -1;
        for (const TimelineRenderNote& note : notes) {
            if (note.isSlide() && note.groupId >= 0) {
                minGroup = minGroup < 0 ? note.groupId : std::min(minGroup, note.groupId);
                maxGroup = std::max(maxGroup, note.groupId);
            }
        }
        counts.clear();
        if (minGroup >= 0) {
            // Counts are indexed from the line's lowest group, so their size follows the spread of
            // its ids, not the ever growing id values. Groups 40, 40 and 42 give the counts 2, 0,
            // 1, and the two slides of 40 are flagged.
            counts.resize(maxGroup - minGroup + 1);
            std::fill(counts.begin(), counts.end(), 0);
            for (const TimelineRenderNote& note : notes) {
                if (note.isSlide() && note.groupId >= 0)
                    ++counts[note.groupId - minGroup];
            }
        }
        // With no grouped slide in the line counts is empty, and the group test keeps it from
        // being read.
        const auto wanted = [&](const TimelineRenderNote& note) {
            return note.isSlide() && note.groupId >= 0 && counts[note.groupId - minGroup] >= 2;
        };
        bool changes = false;
        for (const TimelineRenderNote& note : notes) {
            if (note.has(MultiSlideGroup) != wanted(note)) {
                changes = true;
                break;
            }
        }
        if (!changes)
            continue;
        for (TimelineRenderNote& note : m_renderState.lines[k].notes) {
            // The flag is also taken away, for notes that carry it without a second slide in their
            // group.
            if (wanted(note))
                note.flags |= MultiSlideGroup;
            else
                note.flags &= ~MultiSlideGroup;
        }
    }
}

TimelineChartIndex::CellRef TimelineChartIndex::cellRef(int cell) const
{
    // Last line whose cells start at or before the cell; lines without cells start where the next one does.
    const auto it = std::upper_bound(m_cellStarts.cbegin(), m_cellStarts.cend() - 1, cell);
    const int line = int(it - m_cellStarts.cbegin()) - 1;
    return { line, cell - m_cellStarts.at(line) };
}

double TimelineChartIndex::cellSecond(int cell) const
{
    const CellRef ref = cellRef(cell);
    const TimelineRenderLine& render = renderLine(ref.line);
    return cellStartSecond(render, cellAnchor(m_lines.at(ref.line), render, ref.cell));
}

int TimelineChartIndex::cellOffset(int cell) const
{
    const CellRef ref = cellRef(cell);
    const Line& line = m_lines.at(ref.line);
    // Columns count from 1: column 5 in a line starting at offset 20 is offset 24. Column 0 is
    // read as 1.
    return line.startOffset + std::max(cellAnchor(line, renderLine(ref.line), ref.cell).column, 1) - 1;
}

TimelineSourceAnchor TimelineChartIndex::sourceAnchor(int cell) const
{
    const CellRef ref = cellRef(cell);
    const Line& line = m_lines.at(ref.line);
    const TimelineRenderLine& render = renderLine(ref.line);
    const TimelineColumnAnchor anchor = cellAnchor(line, render, ref.cell);
    return { line.lineNumber, anchor.column, cellStartSecond(render, anchor) };
}

namespace {

// Times compare on a grid of the time tolerance, which keeps the order
// strict where comparing within the tolerance would not.
bool anchorBefore(const TimelineSourceAnchor& a, const TimelineSourceAnchor& b)
{
    // Equality within a tolerance does not carry over: 0 and 0.8 microseconds would tie, 0.8 and
    // 1.6 too, but 0 and 1.6 would not, and sorting needs a consistent order. Rounded, they are 0,
    // 1 and 2.
    const double x = std::round(a.second / kTimeEpsilon);
    const double y = std::round(b.second / kTimeEpsilon);
    if (x != y)
        return x < y;
    return a.lineNumber != b.lineNumber ? a.lineNumber < b.lineNumber : a.column < b.column;
}

} // namespace

void TimelineChartIndex::buildSourceAnchors()
{
    m_cellStarts.clear();
    m_sortedAnchors.clear();
    m_noteLineIndexes.clear();
    m_cellStarts.reserve(m_lines.size() + 1);
    int total = 0;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines.at(i);
        m_cellStarts.append(total);
        total += cellCount(line, renderLine(i));
        if (line.hasNotes)
            m_noteLineIndexes.append(int(i));
    }
    // The closing total is what cellTotal reads, and it bounds the last line's cells.
    m_cellStarts.append(total);

    // Cells come in text order, where time never goes back: sorted but for
    // rounding. Only then are they kept sorted, apart.
    bool sorted = true;
    TimelineSourceAnchor previous;
    for (qsizetype i = 0; i < m_lines.size() && sorted; ++i) {
        const Line& line = m_lines.at(i);
        const TimelineRenderLine& render = renderLine(i);
        const int cells = cellCount(line, render);
        for (int k = 0; k < cells && sorted; ++k) {
            const TimelineColumnAnchor anchor = cellAnchor(line, render, k);
            const TimelineSourceAnchor current { line.lineNumber, anchor.column, cellStartSecond(render, anchor) };
            // Cell 0 of the chart has no predecessor to compare with, also when empty lines come
            // before it. Elsewhere previous carries over from the line above, so breaks in order
            // between lines are found too.
            sorted = (m_cellStarts.at(i) == 0 && k == 0) || !anchorBefore(current, previous);
            previous = current;
        }
    }
    if (sorted)
        return;
    // Reached when a cell is out of order; sourceAnchor can be used because the cell starts are
    // complete by now.
    m_sortedAnchors.reserve(total);
    for (int cell = 0; cell < total; ++cell)
        m_sortedAnchors.append(sourceAnchor(cell));
    std::stable_sort(m_sortedAnchors.begin(), m_sortedAnchors.end(), anchorBefore);
}

QList<TimelineSourceAnchor> TimelineChartIndex::sourceAnchors() const
{
    // A filled list is already in time order; otherwise text order is time order and the anchors
    // are made from the cells.
    if (!m_sortedAnchors.isEmpty())
        return m_sortedAnchors;
    QList<TimelineSourceAnchor> anchors;
    anchors.reserve(cellTotal());
    for (int cell = 0; cell < cellTotal(); ++cell)
        anchors.append(sourceAnchor(cell));
    return anchors;
}
