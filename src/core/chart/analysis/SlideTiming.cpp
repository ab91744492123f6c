/*
 * Works out when a slide's checkpoints count as judged, from the pad presses in a chart's timing
 * rows, and words the finding for a slide judged outside its critical window. The rows are first
 * indexed by pad area; computeSlideTiming then walks the segments and checkpoint groups in order,
 * raising the floor time from which presses count. Its judges are packed into
 * MuriCheckpointGroups, whose text codes need the text table they were made with. The finding
 * functions look for another note's contact in the path record, which reserveJudgeRecord lays out
 * and seedUnreportedSteps completes. A wifi is timed from its own pad arrivals alone.
 */
#include "core/chart/analysis/SlideTiming.h"

#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/SlideJudgePaths.h"
#include "task/CancellationScope.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

// What latestForeignReport found; while `found` is false the other fields keep their defaults and
// mean nothing.
struct ForeignReport {
    bool found = false;
    double time = -1.0;
    QString sourceKey;
    // Filled from the report's source kind text and passed with the key to resolveNoteLabel.
    QString sourceLabel;
};

// The latest report of a step reached by another note's contact; of reports
// within 1e-6 s the first visited wins.
ForeignReport latestForeignReport(const MuriSlideTiming& timing)
{
    ForeignReport latest;
    for (const MuriCheckpointGroups& entry : timing.pathCheckpointGroups) {
        for (const MuriCheckpointJudge& report : entry.judges()) {
            task::pollCancellation();
            // Resolution 1 names another note, as judgeGroup gives 0 to the slide's own contacts.
            // A report with a negative time or no source key cannot be placed or named, so it is
            // passed over.
            if (report.judgedAt < 0.0 || report.resolution != 1 || entry.sourceKey(report).isEmpty())
                continue;
            // The margin is measured from the report kept so far: after 2.0, a report at 2.0000005
            // changes nothing and one at 2.1 takes over.
            if (!latest.found || report.judgedAt > latest.time + 1e-6) {
                latest.found = true;
                latest.time = report.judgedAt;
                latest.sourceKey = entry.sourceKey(report);
                latest.sourceLabel = entry.sourceKind(report);
            }
        }
    }
    return latest;
}

// Fills the fields that slides and wifis have in common. The `note` index that findSlideTiming
// searches by is not set here.
MuriSlideTiming timingHeader(const TimelineNoteMarker& note)
{
    MuriSlideTiming timing;
    timing.wifi = note.kind == u"wifi"_s;
    timing.line = note.sourceLine;
    timing.column = note.sourceColumn;
    timing.time = note.time;
    timing.endTime = note.endTime;
    return timing;
}

} // namespace

// These sizes are pinned: a field that changes either one stops the build here.
static_assert(sizeof(MuriCheckpointJudge) == 32);
static_assert(sizeof(MuriCheckpointGroups) == 48);

// Returns a reference to a static string, so it stays valid after the timing is gone.
const QString& MuriSlideTiming::kind() const
{
    static const QString slide = u"slide"_s;
    static const QString wifiKind = u"wifi"_s;
    return wifi ? wifiKind : slide;
}

// A binary search, so the timings must be in ascending note order. The lower bound may land on a
// later note, hence the equality check: with notes 2, 5 and 9, asking for 6 lands on 9 and gives
// null. The pointer leads into the list and lasts only while the list is unchanged.
const MuriSlideTiming* findSlideTiming(const QList<MuriSlideTiming>& timings, qint32 note)
{
    const auto found = std::lower_bound(
        timings.cbegin(), timings.cend(), note, [](const MuriSlideTiming& t, qint32 n) { return t.note < n; });
    return found != timings.cend() && found->note == note ? &*found : nullptr;
}

namespace {

// A pads code has its count in the top 4 bits and up to ten 6-bit area indexes in the 60 bits
// below, the first area lowest. Six bits reach 63, enough for the 33 areas.
constexpr int padsCountShift = 60;
// Must stay above padsInCode, or it could be taken for a real count of packed areas.
constexpr quint64 padsInTexts = 15; // the count field of a code naming a run of texts
constexpr qsizetype padsInCode = 10;
// The top bit tells a note index from a text index, so both kinds have to stay below 2^31.
constexpr quint32 noteKeyText = 0x80000000u; // a source key naming a note by index

} // namespace

MuriCheckpointTexts::MuriCheckpointTexts()
    : m_table(std::make_shared<MuriCheckpointTextTable>())
{
}

MuriCheckpointTexts::MuriCheckpointTexts(const MuriNoteKeys& noteKeys)
    : MuriCheckpointTexts()
{
    m_table->noteKeys = noteKeys;
}

// Finds a text again by the address of its characters, so copies sharing one QString buffer get
// one entry, while an equal text in another buffer gets its own. Such duplicates only cost room,
// as groups are compared by text and not by index. An empty text is not stored and gives 0.
quint32 MuriCheckpointTexts::add(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const auto found = m_byData.constFind(text.constData());
    if (found != m_byData.constEnd() && m_table->texts.at(found.value()) == text)
        return found.value();
    const quint32 index = quint32(m_table->texts.size());
    m_table->texts.push_back(text);
    // The table keeps the text, so its data stays where it is.
    m_byData.insert(text.constData(), index);
    return index;
}

// Names the source by note index where the table holds that note's key, so the key needs no text
// of its own; `key` should then equal the table's entry, which is what sourceKey reads back. Note
// 5 becomes 0x80000005. An index outside the table, such as -1, or an empty key goes through `add`
// instead.
quint32 MuriCheckpointTexts::addNote(qint32 note, const QString& key)
{
    if (note >= 0 && note < m_table->noteKeys.size() && !key.isEmpty())
        return noteKeyText | quint32(note);
    return add(key);
}

// Packs the pads into the number itself when there are at most ten and each is a known judge area;
// otherwise their names go into the table and the code says where. With A1 as area 0 and C as 32,
// {A1, C} has count 2 in the top bits and 32 << 6 = 2048 below. Order and duplicates are kept
// either way.
quint64 MuriCheckpointTexts::padsCode(const QStringList& pads)
{
    quint64 code = quint64(pads.size()) << padsCountShift;
    bool coded = pads.size() <= padsInCode;
    for (qsizetype k = 0; coded && k < pads.size(); ++k) {
        const int area = judgeAreaIndex(pads.at(k));
        // An unknown name gives -1, which fills `code` with stray bits; `coded` then ends the loop
        // and the code is dropped.
        coded = area >= 0;
        code |= quint64(area) << (6 * k);
    }
    if (coded)
        return code;
    // The names are appended as one unbroken run, not through `add`, because `pads` reads them
    // back by consecutive indexes. The run's length goes in from bit 32 and its first index into
    // the low 32 bits.
    const quint64 first = quint64(m_table->texts.size());
    m_table->texts.insert(m_table->texts.end(), pads.cbegin(), pads.cend());
    return (padsInTexts << padsCountShift) | (quint64(pads.size()) << 32) | first;
}

// An index past the end and groups without a table both give the empty static string, so the
// returned reference is valid in every case.
const QString& MuriCheckpointGroups::text(quint32 index) const
{
    static const QString none;
    return m_texts && index < m_texts->texts.size() ? m_texts->texts.at(index) : none;
}

QString MuriCheckpointGroups::sourceKey(const MuriCheckpointJudge& judge) const
{
    if (!(judge.sourceKeyText & noteKeyText))
        return text(judge.sourceKeyText);
    const qsizetype note = qsizetype(judge.sourceKeyText & ~noteKeyText);
    return m_texts && note < m_texts->noteKeys.size() ? m_texts->noteKeys.at(note) : QString();
}

// Undoes padsCode, so the two must change together. Count 15 leads to the run in the text table,
// which must be set by then; any other count is the number of 6-bit areas, read from the low bits
// up.
QStringList MuriCheckpointGroups::pads(const MuriCheckpointJudge& judge) const
{
    const quint64 count = judge.padsCode >> padsCountShift;
    QStringList names;
    if (count == padsInTexts) {
        const quint32 first = quint32(judge.padsCode & 0xffffffffu);
        const quint32 n = quint32((judge.padsCode >> 32) & 0xfffffffu);
        names.reserve(n);
        for (quint32 k = 0; k < n; ++k)
            names.append(text(first + k));
        return names;
    }
    names.reserve(qsizetype(count));
    for (quint64 k = 0; k < count; ++k)
        names.append(judgeAreaNames().at(qsizetype((judge.padsCode >> (6 * k)) & 0x3fu)));
    return names;
}

// `at` has to be a group's first entry or the end. A placeholder stands for a group with no
// judges, so it yields an empty range.
MuriCheckpointGroups::Group MuriCheckpointGroups::groupAt(const MuriCheckpointJudge* at, const MuriCheckpointJudge* end)
{
    if (at == end || at->placeholder)
        return {};
    return Group(at, nextGroup(at, end) - at);
}

// Moves on to the next entry marked groupStart. A placeholder carries that mark too, so an empty
// group is one step of its own.
const MuriCheckpointJudge* MuriCheckpointGroups::nextGroup(const MuriCheckpointJudge* at, const MuriCheckpointJudge* end)
{
    if (at == end)
        return at;
    ++at;
    while (at != end && !at->groupStart)
        ++at;
    return at;
}

// The starts of groups are not indexed, so this walks all entries before the group, and calling it
// for each group in turn takes quadratic time. A number past the last group gives an empty range.
MuriCheckpointGroups::Group MuriCheckpointGroups::at(qsizetype group) const
{
    const MuriCheckpointJudge* const end = m_judges.constData() + m_judges.size();
    const MuriCheckpointJudge* first = m_judges.constData();
    for (qsizetype g = 0; g < group; ++g)
        first = nextGroup(first, end);
    return groupAt(first, end);
}

// An empty group must leave a trace in the flat list, so each group begins as a placeholder that
// `append` may overwrite. Two calls followed by judges x and y leave three entries, placeholder, x
// as group start and y, with m_groups 2 and m_emptyGroups 1.
void MuriCheckpointGroups::startGroup()
{
    MuriCheckpointJudge placeholder;
    placeholder.groupStart = 1;
    placeholder.placeholder = 1;
    m_judges.append(placeholder);
    ++m_groups;
    ++m_emptyGroups;
}

// Needs a startGroup before it, as the last entry is taken without checking for an empty list. The
// judge's own grouping flags are overwritten, so one copied from another group, as in
// seedUnreportedSteps, brings no old grouping along.
void MuriCheckpointGroups::append(const MuriCheckpointJudge& judge)
{
    MuriCheckpointJudge& last = m_judges.last();
    if (last.placeholder) {
        // The group's first judge takes the placeholder's place.
        last = judge;
        last.groupStart = 1;
        last.placeholder = 0;
        --m_emptyGroups;
        return;
    }
    MuriCheckpointJudge& added = m_judges.emplaceBack(judge);
    added.groupStart = 0;
    added.placeholder = 0;
}

bool operator==(const MuriCheckpointGroups& a, const MuriCheckpointGroups& b)
{
    // Groups are kept one way only: equal groups have equal entries.
    if (a.m_groups != b.m_groups || a.m_judges.size() != b.m_judges.size())
        return false;
    for (qsizetype i = 0; i < a.m_judges.size(); ++i) {
        const MuriCheckpointJudge& x = a.m_judges.at(i);
        const MuriCheckpointJudge& y = b.m_judges.at(i);
        if (x.groupStart != y.groupStart || x.placeholder != y.placeholder)
            return false;
        if (x.placeholder)
            continue;
        // Keys, kinds and pads are compared as read through each side's own table, since equal
        // texts can have different indexes in two tables.
        if (x.proportion != y.proportion || x.judgedAt != y.judgedAt || x.resolution != y.resolution
            || x.pathMark != y.pathMark || a.sourceKey(x) != b.sourceKey(y) || a.sourceKind(x) != b.sourceKind(y)
            || a.pads(x) != b.pads(y))
            return false;
    }
    return true;
}

// Treats [lo, hi) as a binary tree with its root in the middle, where maxTo bounds the ends below
// that root, so a range that ends too soon is dropped at once. Left half, middle and right half
// are tried in that order, which gives the first match by position and not the one with the
// earliest end. Only the left half recurses, keeping the depth logarithmic. Gives -1 when nothing
// matches.
qint32 firstIntervalEndingAtOrAfter(const MuriIntervalIndex& index, qsizetype lo, qsizetype hi, double time)
{
    while (lo != hi) {
        task::pollCancellation();
        const qsizetype mid = lo + (hi - lo) / 2;
        if (index.at(mid).maxTo < time)
            return -1;
        const qint32 left = firstIntervalEndingAtOrAfter(index, lo, mid, time);
        if (left >= 0)
            return left;
        if (time <= index.at(mid).to)
            return index.at(mid).payload;
        lo = mid + 1;
    }
    return -1;
}

namespace {

// Indexes the rows on the areas `padIndex` has numbered, or on every area
// when `everyArea` is set.
MuriPadIndex indexPadRows(const QList<MuriTimingRow>& timingRows, MuriPadIndex padIndex, bool everyArea)
{
    // Each name code's area number (-1: left out), looked up once per code;
    // counted first, so that every area's list is allocated at its size.
    constexpr qint32 unseen = -2;
    std::vector<qint32> numberOfCode;
    std::vector<qint32> rowArea(std::size_t(timingRows.size()));
    // Starts at the size of the areas already numbered, so an area without rows still gets its
    // empty entry in byArea.
    std::vector<qsizetype> counts(std::size_t(padIndex.areas.names().size()), 0);
    for (qsizetype i = 0; i < timingRows.size(); ++i) {
        task::pollCancellation();
        const quint16 code = timingRows.at(i).areaCode();
        if (code >= numberOfCode.size())
            numberOfCode.resize(std::size_t(code) + 1, unseen);
        qint32& number = numberOfCode[code];
        // `unseen` differs from -1, so an area found to be left out is not looked up again for
        // each of its rows.
        if (number == unseen)
            number = everyArea ? padIndex.areas.numberOf(rowName(code)) : padIndex.areas.find(rowName(code));
        rowArea[std::size_t(i)] = number;
        if (number < 0)
            continue;
        if (std::size_t(number) >= counts.size())
            counts.resize(std::size_t(number) + 1, 0);
        ++counts[std::size_t(number)];
    }
    padIndex.byArea.resize(qsizetype(counts.size()));
    for (std::size_t k = 0; k < counts.size(); ++k)
        padIndex.byArea[qsizetype(k)].rows.reserve(counts[k]);
    for (qsizetype i = 0; i < timingRows.size(); ++i) {
        if (rowArea[std::size_t(i)] >= 0)
            padIndex.byArea[rowArea[std::size_t(i)]].rows.append(qint32(i));
    }
    // Swapping with an empty vector gives the memory back before the per-area lists grow; clear()
    // would keep it.
    std::vector<qint32>().swap(rowArea);
    for (MuriPadSpans& area : padIndex.byArea) {
        task::pollCancellation();
        const auto hasNaN = [&](qint32 r) {
            return std::isnan(timingRows.at(r).start) || std::isnan(timingRows.at(r).end);
        };
        // A NaN time has no place in the start order that the sort and the search rely on, so such
        // an area gets an interval tree. Its `rows` are emptied, which is how earliestPadPress
        // knows to use the tree.
        if (std::any_of(area.rows.cbegin(), area.rows.cend(), hasNaN)) {
            QList<MuriInterval> spans;
            spans.reserve(area.rows.size());
            for (qint32 r : std::as_const(area.rows))
                spans.append({ timingRows.at(r).start, timingRows.at(r).end, r, 0.0f });
            area.rows = {};
            area.tree = buildIntervalIndex(std::move(spans));
            continue;
        }
        // The row index breaks ties, so two different rows never compare equal and any neighbours
        // that are not "less" are out of order.
        const auto less = [&](qint32 a, qint32 b) {
            task::pollCancellation();
            const double x = timingRows.at(a).start;
            const double y = timingRows.at(b).start;
            return x != y ? x < y : a < b;
        };
        // The rows come in start runs already: mostly nothing to sort.
        if (std::adjacent_find(area.rows.cbegin(), area.rows.cend(), [&](qint32 a, qint32 b) { return !less(a, b); })
            != area.rows.cend())
            std::sort(area.rows.begin(), area.rows.end(), less);
        area.reach.reserve(area.rows.size());
        // The reach at a position is the latest end of the rows up to it, so it never falls and
        // can be binary searched although the ends are unordered: ends 3.0, 1.5, 4.0 give 3.0,
        // 3.0, 4.0. The float must be rounded up, as a lower value could make the search step past
        // a row that still counts.
        double largest = -std::numeric_limits<double>::infinity();
        for (qint32 r : std::as_const(area.rows)) {
            largest = std::max(largest, timingRows.at(r).end);
            area.reach.append(floatAtOrAbove(largest));
        }
    }
    return padIndex;
}

} // namespace

MuriPadIndex buildPadIndex(const QList<MuriTimingRow>& timingRows)
{
    return indexPadRows(timingRows, {}, true);
}

// Indexes only areas named by the pads of these slides. A slide timed with this index has to be
// among `notes`, or its pads can look as if nobody pressed them. Wifis are left out because
// computeWifiTiming looks up no presses.
MuriPadIndex buildPadIndex(const QList<MuriTimingRow>& timingRows, const QList<TimelineNoteMarker>& notes)
{
    MuriPadIndex padIndex;
    for (const TimelineNoteMarker& note : notes) {
        task::pollCancellation();
        if (note.kind != u"slide"_s)
            continue;
        for (const QList<SlidePadEnterTime>& pads : note.slide().segmentPadEnterTimes()) {
            for (const SlidePadEnterTime& pad : pads) {
                if (!pad.area.isEmpty())
                    padIndex.areas.numberOf(pad.area);
            }
        }
    }
    return indexPadRows(timingRows, std::move(padIndex), false);
}

// Gives the row that first has one of the areas pressed from `floor` on, and that time; a press
// already held counts from the floor. With floor 2.0, a row from 1.5 to 2.5 gives 2.0 and beats
// one starting at 2.2, while one that ended at 1.8 is out. Times within 1e-6 tie, and the area
// listed first, then the lower row, is kept. Gives -1 and -1.0 when nothing fits; `hits` is
// working space.
std::pair<qint32, double> earliestPadPress(const MuriPadIndex& padIndex, const QList<MuriTimingRow>& timingRows,
    const QStringList& areas, double floor, QList<qint32>& hits)
{
    qint32 bestRow = -1;
    double bestTime = -1.0;
    for (const QString& area : areas) {
        task::pollCancellation();
        if (area.isEmpty())
            continue;
        const qint32 number = padIndex.areas.find(area);
        if (number < 0 || number >= padIndex.byArea.size())
            continue;
        const MuriPadSpans& spans = padIndex.byArea.at(number);
        const double g = floor - 1e-6;
        hits.clear();
        if (!spans.rows.isEmpty()) {
            // The rows before the first one ending at or after g all end
            // before it; from there on they are in start order. The reach is
            // rounded up, so the search may land a few rows early.
            const QList<qint32>& rows = spans.rows;
            const QList<float>& reach = spans.reach;
            if (double(reach.constLast()) < g)
                continue;
            qsizetype f = std::lower_bound(reach.cbegin(), reach.cend(), g,
                              [](float r, double time) { return double(r) < time; })
                - reach.cbegin();
            while (f < rows.size() && timingRows.at(rows.at(f)).end < g)
                ++f;
            if (f == rows.size())
                continue;
            // Row f gives the earliest press on this area, since later rows start no sooner. Only
            // rows starting by `u` can tie with it, so the scan stops there.
            const double u = std::max(floor, timingRows.at(rows.at(f)).start) + 1e-6;
            for (qsizetype i = f; i < rows.size(); ++i) {
                const MuriTimingRow& row = timingRows.at(rows.at(i));
                if (!(row.start <= u))
                    break;
                if (row.end >= g)
                    hits.append(rows.at(i));
            }
        } else {
            const MuriIntervalIndex& index = spans.tree;
            if (index.isEmpty() || index.at(index.size() / 2).maxTo < g)
                continue;
            const qint32 first = firstIntervalEndingAtOrAfter(index, 0, index.size(), g);
            if (first < 0)
                continue;
            const double u = std::max(floor, timingRows.at(first).start) + 1e-6;
            collectOverlappingIntervals(index, 0, index.size(), hits, g, u);
        }
        // Ties keep the first row seen, so the hits are put in row order for the lowest row to
        // win.
        std::sort(hits.begin(), hits.end());
        for (qint32 row : std::as_const(hits)) {
            task::pollCancellation();
            if (row < 0 || row >= timingRows.size() || timingRows.at(row).end + 1e-6 < floor)
                continue;
            const double press = std::max(floor, timingRows.at(row).start);
            if (bestRow < 0 || bestTime > press + 1e-6) {
                bestRow = row;
                bestTime = press;
            }
        }
    }
    return { bestRow, bestTime };
}

namespace {

// The areas whose pad the star enters at checkpoint `p`.
QStringList padsAtCheckpoint(const QList<SlidePadEnterTime>& pads, double p, MuriSlideTimingScratch* scratch)
{
    // Checkpoints of many slides name the same few areas: equal lists share
    // one copy, found by up to seven area numbers of 8 bits.
    constexpr qsizetype most = 7;
    std::array<const QString*, most> found {};
    qsizetype count = 0;
    bool shareable = scratch != nullptr;
    for (const SlidePadEnterTime& pad : pads) {
        if (!shareable)
            break;
        if (!(std::abs(pad.t - p) <= 1e-6) || pad.area.isEmpty())
            continue;
        if (std::any_of(found.cbegin(), found.cbegin() + count, [&](const QString* s) { return *s == pad.area; }))
            continue;
        if (count == most)
            shareable = false;
        else
            found[std::size_t(count++)] = &pad.area;
    }
    // The count leads the code so that an area numbered 0 is not lost: {0, 5} gives 0x020005 and
    // {5} gives 0x0105. With seven areas the count and numbers fill all 64 bits.
    quint64 code = quint64(count);
    for (qsizetype k = 0; shareable && k < count; ++k) {
        const qint32 number = scratch->padAreas.numberOf(*found[std::size_t(k)]);
        // A number above 255 would spill into its neighbour's bits, so such a list is built
        // unshared below.
        shareable = number <= 0xff;
        code = (code << 8) | quint64(number);
    }
    if (shareable) {
        if (count == 0)
            return {};
        auto it = scratch->padLists.constFind(code);
        if (it == scratch->padLists.constEnd()) {
            QStringList names;
            names.reserve(count);
            for (qsizetype k = 0; k < count; ++k)
                names.append(*found[std::size_t(k)]);
            it = scratch->padLists.insert(code, names);
        }
        return it.value();
    }
    QStringList names;
    for (const SlidePadEnterTime& pad : pads) {
        if (std::abs(pad.t - p) <= 1e-6 && !pad.area.isEmpty() && !names.contains(pad.area))
            names.append(pad.area);
    }
    return names;
}

// The judges of one arrow group, `padsAt(j)` giving the pads of checkpoint j,
// each handed to `take` in order, its texts kept in `texts`.
template <typename PadsAt, typename Take>
void judgeGroup(const QList<double>& checkpoints, PadsAt padsAt, const MuriPadIndex& padIndex,
    const QList<MuriTimingRow>& timingRows, const QList<QString>& rowKeys, qint32 noteIndex, const QString& noteKey,
    double segmentStart,
    double segmentDuration, double floor, QList<qint32>& hits, MuriCheckpointTexts& texts, Take take)
{
    static const QString slideKind = u"slide"_s;
    // `floor` and `clamp` have separate jobs: each press is looked up from the group's floor,
    // while `clamp` carries the latest judged time forward. After a judge at 1.05, a checkpoint
    // whose pad was already held at floor 1.0 is judged at 1.05.
    double clamp = floor;
    for (qsizetype j = 0; j < checkpoints.size(); ++j) {
        task::pollCancellation();
        MuriCheckpointJudge judge;
        judge.proportion = checkpoints.at(j);
        const QStringList pads = padsAt(j);
        judge.padsCode = texts.padsCode(pads);
        const double nominal = judge.proportion * segmentDuration + segmentStart;
        const auto [row, t] = earliestPadPress(padIndex, timingRows, pads, floor, hits);
        double candidate = nominal;
        if (row < 0) {
            judge.resolution = 0;
            judge.sourceKeyText = texts.addNote(noteIndex, noteKey);
            judge.sourceKindText = texts.add(slideKind);
        } else {
            const MuriTimingRow& source = timingRows.at(row);
            const QString& sourceKey = rowKeys.at(source.note);
            judge.sourceKeyText = texts.addNote(source.note, sourceKey);
            judge.sourceKindText = texts.add(source.kind());
            // A press can only bring the time forward. With segment start 1.0, duration 0.5 and
            // proportion 0.6 the nominal time is 1.3; a press at 1.1 gives 1.1, and one at 1.4
            // leaves 1.3.
            candidate = std::min(nominal, t);
            judge.resolution = sourceKey == noteKey ? 0 : 1;
        }
        judge.judgedAt = candidate + 1e-6 < clamp ? clamp : candidate;
        clamp = std::max(clamp, judge.judgedAt);
        take(judge);
    }
}

} // namespace

QList<QStringList> padsAtCheckpoints(
    const QList<SlidePadEnterTime>& pads, const QList<double>& checkpoints, MuriSlideTimingScratch* scratch)
{
    QList<QStringList> result;
    result.reserve(checkpoints.size());
    for (double p : checkpoints) {
        task::pollCancellation();
        result.append(padsAtCheckpoint(pads, p, scratch));
    }
    return result;
}

// Times the segments in turn, each from a floor no earlier than the judged end of the one before,
// the first from the note's own time. Only as many segments are timed as all four path lists
// cover. `rowKeys` is indexed by a row's note. Passing one scratch for many slides lets them share
// buffers, pad lists and texts.
MuriSlideTiming computeSlideTiming(const TimelineNoteMarker& note, const MuriPadIndex& padIndex,
    const QList<MuriTimingRow>& timingRows, const QList<QString>& rowKeys, const QString* key,
    MuriSlideTimingScratch* scratch, qint32 noteIndex)
{
    std::optional<MuriSlideTimingScratch> ownScratch;
    MuriSlideTimingScratch& work = scratch ? *scratch : ownScratch.emplace();
    MuriSlideTiming timing = timingHeader(note);
    const QString ownKey = key ? QString() : noteIdentityKey(note);
    const QString& noteKey = key ? *key : ownKey;
    const TimelineSlidePath& path = note.slide();
    const qsizetype n = std::min({ path.segmentStartTimes.size(), path.segmentDurations.size(),
        path.segmentPadEnterTimes().size(), path.segmentTrackCheckpoints().size() });
    timing.segments.reserve(n);
    MuriCheckpointTexts& texts = work.texts;
    double h = note.time;
    for (qsizetype i = 0; i < n; ++i) {
        task::pollCancellation();
        const double s = path.segmentStartTimes.at(i);
        const double d = std::max(0.0, path.segmentDurations.at(i));
        const QList<SlidePadEnterTime>& pads = path.segmentPadEnterTimes().at(i);
        MuriSegmentTiming segment;
        double f = h;
        bool judged = false;
        const QList<QList<double>>& groups = path.segmentTrackCheckpoints().at(i);
        // An empty group takes the room of one judge.
        qsizetype checkpoints = 0;
        for (const QList<double>& group : groups)
            checkpoints += std::max<qsizetype>(group.size(), 1);
        segment.checkpointGroups.reserve(groups.size(), checkpoints);
        for (const QList<double>& group : groups) {
            task::pollCancellation();
            segment.checkpointGroups.startGroup();
            // Every judge of the group is judged from the same floor.
            const double floor = f;
            judgeGroup(
                group, [&](qsizetype j) { return padsAtCheckpoint(pads, group.at(j), &work); }, padIndex,
                timingRows, rowKeys, noteIndex, noteKey, s, d, floor, work.hits, texts,
                [&](const MuriCheckpointJudge& judge) {
                    judged = true;
                    f = std::max(f, judge.judgedAt);
                    segment.checkpointGroups.append(judge);
                });
        }
        // Pad times are proportions of the segment: start 2.0, duration 1.5 and t 0.8 give 3.2.
        // Without pads the end stays at the start.
        segment.nominalEnd = s;
        for (const SlidePadEnterTime& pad : pads)
            segment.nominalEnd = std::max(segment.nominalEnd, pad.t * d + s);
        // Without checkpoints `f` is still just the floor and says nothing about this segment, so
        // the nominal end stands in.
        segment.judgedAt = judged ? f : segment.nominalEnd;
        segment.criticalTime = i < path.segmentCriticalProportions().size()
            ? path.segmentCriticalProportions().at(i) * d + s
            : segment.nominalEnd;
        h = std::max(h, segment.judgedAt);
        timing.segments.append(std::move(segment));
    }
    // The judges hold only codes into this table; until it is set, their texts read as empty.
    for (MuriSegmentTiming& segment : timing.segments)
        segment.checkpointGroups.setTexts(texts.table());
    if (!timing.segments.isEmpty()) {
        const qsizetype k = timing.segments.size() - 1;
        const double length
            = k < path.segmentDurations.size() ? path.segmentDurations.at(k) : note.endTime - note.slideStartTime;
        const double c = k < path.segmentCriticalProportions().size() ? path.segmentCriticalProportions().at(k) : 1.0;
        // The window depends on the time left after the critical point: with c 0.8 and a length of
        // 1.5 s, 0.3 s is passed on.
        const double window = slideTailJudgeWindow((1.0 - c) * std::max(0.0, length));
        const MuriSegmentTiming& last = timing.segments.constLast();
        if (slideTailOutsideWindow(last.judgedAt, last.criticalTime, window)) {
            timing.outsideCriticalWindow = true;
            timing.tailJudgedAt = last.judgedAt;
        }
    }
    return timing;
}

// Takes the arrival at the last pad, but no earlier than the slide's start, as both judged and
// nominal end. Start 2.0, end 3.0 and a last pad at t 0.9 give 2.9. No segments are made, so
// reserveJudgeRecord leaves a wifi's record empty.
MuriSlideTiming computeWifiTiming(const TimelineNoteMarker& note)
{
    MuriSlideTiming timing = timingHeader(note);
    const TimelineSlidePath& path = note.slide();
    const double d = std::max(0.0, note.endTime - note.slideStartTime);
    double b = note.slideStartTime;
    for (const SlidePadEnterTime& pad : path.wifiPadEnterTimes())
        b = std::max(b, pad.t * d + note.slideStartTime);
    timing.wifiJudgedAt = b;
    timing.wifiNominalEnd = b;
    timing.wifiCriticalTime = path.wifiCriticalProportion() * d + note.slideStartTime;
    const double window = slideTailJudgeWindow((1.0 - path.wifiCriticalProportion()) * d);
    if (wifiTailOutsideWindow(b, timing.wifiCriticalTime, window)) {
        timing.outsideCriticalWindow = true;
        timing.tailJudgedAt = b;
    }
    return timing;
}

// Replaces any earlier record with one empty entry per segment, so segments must be computed
// first.
void reserveJudgeRecord(MuriSlideTiming& timing)
{
    timing.pathCheckpointGroups = QList<MuriCheckpointGroups>(timing.segments.size());
}

// Fills the record's entries that are still empty from the segment's own checkpoints, and leaves
// reported ones alone. Call it after reserveJudgeRecord and after any path reports are in. Without
// it latestForeignReport finds no contact for those segments, as it reads only this record.
void seedUnreportedSteps(MuriSlideTiming& timing)
{
    const qsizetype n = std::min(timing.segments.size(), timing.pathCheckpointGroups.size());
    for (qsizetype e = 0; e < n; ++e) {
        MuriCheckpointGroups& steps = timing.pathCheckpointGroups[e];
        if (!steps.isEmpty())
            continue;
        // Every checkpoint is a step of its own.
        const MuriCheckpointGroups& segment = timing.segments.at(e).checkpointGroups;
        const MuriCheckpointGroups::Judges checkpoints = segment.judges();
        if (checkpoints.isEmpty())
            continue;
        steps.reserve(checkpoints.size(), checkpoints.size());
        for (const MuriCheckpointJudge& checkpoint : checkpoints) {
            steps.startGroup();
            steps.append(checkpoint);
        }
        // The copied judges keep their codes, which are valid only with the table of the segment
        // they came from.
        steps.setTexts(segment.texts());
    }
}

// Words how early the slide was judged against its end, and the window allowed. The code is
// EarlyJudgedBy when another note's contact is on record, and only then is the other note's label
// set.
std::pair<MuriFindingText, MuriFindingTextCode> formatSlideFindingText(const TimelineNoteMarker& note,
    const MuriSlideTiming& timing, const MuriNoteLabels& noteLabels, const MuriHeadStarKeys& headStarNoteKeys)
{
    const bool wifi = note.kind == u"wifi"_s;
    double judged = -1.0;
    double nominal = -1.0;
    if (wifi) {
        judged = timing.wifiJudgedAt;
        nominal = timing.wifiNominalEnd;
    } else if (!timing.segments.isEmpty()) {
        // A path time, once there is one, takes precedence over the last segment's computed time.
        judged = timing.pathTime >= 0.0 ? timing.pathTime : timing.segments.constLast().judgedAt;
        nominal = timing.segments.constLast().nominalEnd;
    }
    double gap = (note.endTime >= 0.0 ? note.endTime : nominal) - judged;
    // The negated test also turns a NaN gap into 0. An end of 3.0 judged at 2.85 reads "150.0 ms".
    if (!(gap > 0.0))
        gap = 0.0;
    double f = 0.0;
    if (wifi) {
        f = (1.0 - note.slide().wifiCriticalProportion()) * std::max(note.endTime - note.slideStartTime, 0.0);
    } else {
        // The last segment that has both a duration and a critical proportion; -1 when there is
        // none, which leaves `f` at 0.
        const qsizetype k
            = std::min(note.slide().segmentDurations.size(), note.slide().segmentCriticalProportions().size()) - 1;
        if (k >= 0)
            f = (1.0 - note.slide().segmentCriticalProportions().at(k))
                * std::max(note.slide().segmentDurations.at(k), 0.0);
    }
    const double tolerance = slideTailJudgeWindow(std::max(f, 0.0));
    MuriFindingText text;
    text.setSubject(noteLabel(note, false));
    text.setGap(u"%1 ms"_s.arg(gap * 1000.0, 0, 'f', 1));
    text.setTolerance(u"%1 ms"_s.arg(tolerance * 1000.0, 0, 'f', 1));
    const ForeignReport latest = latestForeignReport(timing);
    if (!latest.found)
        return { text, ResolvedOutsideCriticalWindow };
    text.setOther(resolveNoteLabel(noteLabels, headStarNoteKeys, latest.sourceKey, latest.sourceLabel));
    return { text, EarlyJudgedBy };
}

// Picks the note a finding points at, using the same report as formatSlideFindingText so that the
// place and the named note agree. If there is no such report or its key leads to no valid source,
// the slide itself is used.
MuriSourceKey slideFindingAnchor(const TimelineNoteMarker& note, const MuriSlideTiming& timing,
    const MuriNoteRefs& noteRefs, const MuriHeadStarKeys& headStarNoteKeys)
{
    const ForeignReport latest = latestForeignReport(timing);
    if (latest.found) {
        const MuriSourceKey source = noteKeySourceKey(latest.sourceKey, noteRefs, headStarNoteKeys);
        if (source.valid)
            return source;
    }
    return noteSourceKey(note);
}

} // namespace vorlane::muri
