/*
 * Runs every chart transform on rows, each a chart text with a selected range, and fails when the
 * result breaks what the transform promises. Each transform is wrapped behind one call signature
 * and stored in a shared table with its promise. For each row the text is parsed before and after
 * the call, and the two note lists are compared by time, kind and position as the promise demands.
 * The tests differ only in where their rows come from: a fixed list, a seeded generator, or
 * windows cut out of community charts. Faults are gathered over a whole test and reported together
 * at its end.
 */
#include "core/chart/parser/SimaiParser.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"
#include "core/chart/transform/ChartBatchTransform.h"
#include "core/chart/transform/ChartBatchTransformDetail.h"
#include "core/chart/transform/ChartNormalization.h"
#include "support/CommunityDifficulties.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <tuple>

// Every chart transform over a table of charts and selections, judged by the
// strict parse: the result may not add an error, and each transform keeps
// what it promises of the notes (times, kinds, positions). The rows are the
// faults found so far, then generated charts, then the community charts.

using namespace Qt::StringLiterals;
using namespace vorlane::chart_transform;
using Timing = vorlane::simai::SimaiTimingMetadata;

namespace {

// A call that takes longer than this has run away (the slowest real chart
// normalises in milliseconds).
constexpr qint64 kCallLimitMs = 2000;

// The part of a parsed marker that the comparisons use. compareNotes() reads an endTime below 0 as
// a note without an end, and 0 in end means there is no end position.
struct Note {
    QString kind;
    double time = 0.0;
    double endTime = -1.0;
    int start = 0;
    int end = 0;
    QString area;
    int line = 0; // where the note is written
    int column = 0;
};

struct Judged {
    int errors = 0;
    QList<Note> notes;
};

// Parses the text and keeps the number of errors and the notes. The same timing must be used for
// the texts before and after a transform, or their times cannot be compared.
Judged judge(const QString& chart, const Timing& timing)
{
    Judged judged;
    if (chart.trimmed().isEmpty()) {
        // With this, a transform that empties a chart without errors goes from 0 to 1 and is
        // reported.
        judged.errors = 1; // as the validation report counts an empty text
        return judged;
    }
    const SimaiParseResult parsed = SimaiParser::validateSyntax(chart, timing);
    judged.errors = int(parsed.errors.size());
    for (const TimelineNoteMarker& n : parsed.notes) {
        const bool slide = n.kind == u"slide"_s || n.kind == u"wifi"_s;
        // An end position is taken over for slides only. Other kinds get 0, so movedPlaceOf() does
        // not map it and describe() leaves it out.
        judged.notes.append({ n.kind, n.time, n.endTime, n.startPosition, slide ? n.endPosition : 0, n.touchArea,
            n.sourceLine, n.sourceColumn });
    }
    return judged;
}

// What a transform promises of the notes.
enum class Keeps {
    Times, // times and kinds (within the tolerance), positions
    Positions, // times and kinds; positions stay or move by the op
    Places, // times and positions; kinds may gain or lose a mark
    Count, // times; positions may move anywhere
    Nothing, // only that no error is added
};

// What one run gives back. A refusal must carry the input chart unchanged, and check() reports it
// otherwise.
struct Outcome {
    bool applied = false; // false: refused, the chart stays as it was
    QString chart;
    QString refusal;
};

// One row of the transform table. Promise and call are kept together, so check() needs no
// knowledge of the single operations.
struct Transform {
    std::string name;
    Keeps keeps = Keeps::Nothing;
    bool aligned = false; // times may move onto the 1/384 grid
    // Read only when keeps is Positions. The other transforms leave the default, which has no
    // meaning for them.
    ChartTransformOp op = ChartTransformOp::MirrorLr;
    std::function<Outcome(const QString& chart, int start, int end, const Timing& timing)> run;
};

// The selected text replaced by what a selection transform answers.
template <typename F> Transform selectionTransform(std::string name, Keeps keeps, F&& f)
{
    Transform t;
    t.name = std::move(name);
    t.keeps = keeps;
    // The callable is moved or copied into the lambda, because the Transform outlives the call
    // that builds it.
    t.run = [f = std::forward<F>(f)](const QString& chart, int start, int end, const Timing&) {
        // The context is the text on both sides of the selection. For "1,2," with [2, 4) it is
        // "1," and an empty text, and the transform is given "2,".
        const SelectionContext context { chart.left(start), chart.mid(end) };
        const QString result = f(chart.mid(start, end - start), context);
        // The outside text is put back as it was, so a selection transform can only change the
        // selected range. It counts as applied even if it answers the same text.
        return Outcome { true, context.before + result + context.after, {} };
    };
    return t;
}

// Builds a normalisation row. The options are copied into the lambda, so each row of the table has
// its own set.
Transform normalisation(std::string name, bool aligned, ChartNormalizationSyntax syntax, int section)
{
    ChartNormalizationOptions options;
    options.startAtNewMeasure = true;
    options.reduceTo384Grid = aligned;
    options.syntax = syntax;
    options.sectionMeasureCount = section;
    // Follows from the section length: a row built with 4 measures asks for the split, rows with 2
    // or 0 do not.
    options.splitEveryFourMeasures = section == 4;
    Transform t;
    t.name = std::move(name);
    t.keeps = Keeps::Times;
    t.aligned = aligned;
    t.run = [options](const QString& chart, int start, int end, const Timing& timing) {
        const ChartNormalizationResult result = normalizeChartSelectionText(chart, start, end, timing, options);
        if (!result.ok)
            return Outcome { false, chart, result.error };
        // The replaced range is the one the result names, not the start and end passed in. Using
        // the passed range would drop or double text wherever the two differ.
        const QString replacement = spliceNormalizedSelection(chart, result.start, result.end, result.text);
        return Outcome { true, chart.left(result.start) + replacement + chart.mid(result.end), {} };
    };
    return t;
}

// Built on the first call and then shared by all tests of the program, so a run function must not
// carry state from one call to the next.
const QList<Transform>& transforms()
{
    static const QList<Transform> all = [] {
        QList<Transform> list;
        const std::pair<const char*, ChartTransformOp> ops[] = { { "mirror_lr", ChartTransformOp::MirrorLr },
            { "mirror_ud", ChartTransformOp::MirrorUd }, { "rotate_180", ChartTransformOp::Rotate180 },
            { "rotate_ccw_45", ChartTransformOp::RotateCcw45 }, { "rotate_cw_45", ChartTransformOp::RotateCw45 } };
        for (const auto& [name, op] : ops) {
            // The lambda takes op by value, since the loop variable is gone when run is called.
            Transform t = selectionTransform(
                name, Keeps::Positions, [op](const QString& selected, const SelectionContext& context) {
                    return transformChartSelectionText(selected, context, op);
                });
            // comparePlaces() needs the op to work out where each note should have moved.
            t.op = op;
            list.append(t);
        }
        const std::pair<const char*, SubdivisionStep> steps[] = { { "subdivision_up", SubdivisionStep::Up },
            { "subdivision_down", SubdivisionStep::Down }, { "subdivision_half_up", SubdivisionStep::HalfUp },
            { "subdivision_half_down", SubdivisionStep::HalfDown } };
        for (const auto& [name, step] : steps) {
            list.append(selectionTransform(
                name, Keeps::Times, [step](const QString& selected, const SelectionContext& context) {
                    return transformSubdivisionSelection(selected, context, step).text;
                }));
        }
        list.append(selectionTransform(
            "toggle_break", Keeps::Places, [](const QString& selected, const SelectionContext& context) {
                return toggleBreakForSelection(selected, context);
            }));
        list.append(selectionTransform(
            "toggle_ex", Keeps::Places, [](const QString& selected, const SelectionContext& context) {
                return toggleExForSelection(selected, context);
            }));
        list.append(selectionTransform(
            "toggle_firework", Keeps::Places, [](const QString& selected, const SelectionContext& context) {
                return toggleFireworkForSelection(selected, context);
            }));
        list.append(selectionTransform(
            "random_rotate", Keeps::Count, [](const QString& selected, const SelectionContext& context) {
                // A new engine with a fixed seed for each call: the same row always gets the same
                // rotations, whatever ran before it, so a reported fault can be repeated alone.
                // The callback yields 0 to 7.
                std::mt19937 random(7);
                return randomRotateForSelection(selected, context, [&] { return int(random() % 8); });
            }));
        // Works on the whole chart and offsets, so it does not go through selectionTransform().
        // keeps stays Nothing because notes may disappear; only the error count is compared.
        Transform clear;
        clear.name = "clear_elements";
        clear.run = [](const QString& chart, int start, int end, const Timing&) {
            return Outcome { true, clearCompleteElements(chart, start, end), {} };
        };
        list.append(clear);
        // Copied from clear to take over its promise; the name and the call are then replaced.
        Transform reset = clear;
        reset.name = "reset_taps";
        reset.run = [](const QString& chart, int start, int end, const Timing&) {
            return Outcome { true, resetTapNotes(chart, start, end), {} };
        };
        list.append(reset);
        // These rows cover exact times, times moved onto the 1/384 grid, and the compact form.
        // Only the aligned one is compared with the wider tolerance.
        list.append(normalisation("normalise_exact", false, ChartNormalizationSyntax::SegmentPreserving, 4));
        list.append(normalisation("normalise_384", true, ChartNormalizationSyntax::SegmentPreserving, 2));
        list.append(normalisation("normalise_compact", false, ChartNormalizationSyntax::CompactSingleLine, 0));
        return list;
    }();
    return all;
}

// The lowest BPM of the chart, 120 (the parser's) before its first mark: a
// tick of 1/384 whole note lasts longest there.
double slowestBpm(const QString& chart)
{
    static const QRegularExpression bpm(u"\\(\\s*([0-9]+(?:\\.[0-9]*)?)\\s*\\)"_s);
    // Here 0 stands for "no mark seen yet". "(200)1,(150)2," gives 150, while "1,(200)2," gives
    // 120, because the text before the mark plays at the default.
    double slowest = chart.trimmed().startsWith(u'(') ? 0.0 : 120.0;
    for (auto it = bpm.globalMatch(chart); it.hasNext();) {
        const double value = it.next().captured(1).toDouble();
        // Marks of value 0 are passed over. If the chart opens with a bracket but holds no
        // complete positive mark, as in "(120", the result stays 0 and the caller has to handle
        // it.
        if (value > 0.0 && (slowest == 0.0 || value < slowest))
            slowest = value;
    }
    return slowest;
}

// Aligned normalisation writes a step off the 1/384 grid in a slot of its
// beat, on a grid of twelfths or finer (up to one slot away), and rounds a
// duration onto a divisor of 384 (a sixteenth at most more at its end).
double alignedTolerance(const QString& chart, bool end)
{
    // Finds the number in {8} and the one before the colon in [8:1]. A duration in seconds such as
    // [#1.5] does not match and has no say here.
    static const QRegularExpression divisor(u"[{\\[]\\s*([0-9]+)\\s*[}:]"_s);
    bool onGrid = true;
    for (auto it = divisor.globalMatch(chart); it.hasNext();) {
        const int value = it.next().captured(1).toInt();
        // 16 and 24 divide 384, 5 and 7 do not. The test for a positive value comes before the
        // modulo, so {0} counts as off the grid instead of dividing by zero.
        onGrid = onGrid && value > 0 && 384 % value == 0;
    }
    if (onGrid)
        return 1e-6;
    const double bpm = slowestBpm(chart);
    // A whole note is four beats of 60 / bpm seconds, so 2 s at 120 BPM. The same 2 s is the
    // fallback when slowestBpm() returns 0.
    const double wholeNote = bpm > 0.0 ? 240.0 / bpm : 2.0;
    // At 120 BPM a start may move by 2 / 12 = 0.167 s and an end by 2 * 7 / 48 = 0.292 s. The last
    // term absorbs floating point error.
    return wholeNote * (end ? 1.0 / 12.0 + 1.0 / 16.0 : 1.0 / 12.0) + 1e-6;
}

// Gives texts such as "slide@1>5 1.0000s..1.5000s". The ">5" is left out when end is 0, and a
// touch area follows after a space.
QString describe(const Note& n)
{
    return u"%1@%2%3%4 %5s..%6s"_s.arg(n.kind)
        .arg(n.start)
        .arg(n.end ? u">%1"_s.arg(n.end) : QString())
        .arg(n.area.isEmpty() ? QString() : u" "_s + n.area)
        .arg(n.time, 0, 'f', 4)
        .arg(n.endTime, 0, 'f', 4);
}

bool near(double a, double b, double tolerance)
{
    return std::abs(a - b) <= tolerance;
}

QString mappedArea(const QString& area, ChartTransformOp op)
{
    // A note without a touch area keeps its empty text, which is no token to map.
    return area.isEmpty() ? area : detail::mapTouchToken(area, op, nullptr);
}

using Place = std::tuple<int, int, QString>;

Place placeOf(const Note& n)
{
    return { n.start, n.end, n.area };
}

// The place a note should have after the op. The mapping comes from the detail helpers and is
// taken as given; what gets tested is that the notes in the chart follow it.
Place movedPlaceOf(const Note& n, ChartTransformOp op)
{
    // An end of 0 means "none" and is no button, so it must not go through the mapping.
    return { detail::mapButton(op, n.start), n.end ? detail::mapButton(op, n.end) : 0, mappedArea(n.area, op) };
}

QString describe(const QList<Place>& places)
{
    QStringList out;
    for (const auto& [start, end, area] : places)
        out.append(u"%1>%2%3"_s.arg(start).arg(end).arg(area));
    return out.join(u',');
}

// A position transform keeps the length of every line, so each note is still
// written where it was. The notes written at one place all stay or all move
// by the op; over the whole chart they all move.
QString comparePlaces(const QList<Note>& before, const QList<Note>& after, ChartTransformOp op, bool whole)
{
    if (before.size() != after.size())
        return u"%1 notes became %2"_s.arg(before.size()).arg(after.size());
    using Key = std::tuple<int, int, QString, qint64, qint64>;
    // Identifies a note by where it is written, its kind and its times. Times are rounded to whole
    // microseconds, because a map key needs exact equality: 0.5 s and 0.5000001 s both become
    // 500000.
    const auto key = [](const Note& n) {
        return Key { n.line, n.column, n.kind, std::llround(n.time * 1e6), std::llround(n.endTime * 1e6) };
    };
    // For each key: the places if nothing moves, the places if everything moves, and the places
    // really found. They are lists because several notes can share one key.
    std::map<Key, QList<Place>> kept, moved, found;
    for (const Note& n : before) {
        kept[key(n)].append(placeOf(n));
        moved[key(n)].append(movedPlaceOf(n, op));
    }
    for (const Note& n : after)
        found[key(n)].append(placeOf(n));
    // Walking only the found keys is enough. Each accepted list is as long as the list before, and
    // the totals are equal, so no earlier key can be missing without another one failing.
    for (auto& [k, places] : found) {
        // Must come before the first kept[k], which would insert an empty list for an unknown key.
        if (!kept.count(k)) {
            return u"the %1 at %2:%3 changed its time or end (now %4 s)"_s.arg(std::get<2>(k))
                .arg(std::get<0>(k))
                .arg(std::get<1>(k))
                .arg(double(std::get<3>(k)) / 1e6);
        }
        // The order of notes within a key is not part of the promise, so {1, 8} and {8, 1} have to
        // compare equal.
        std::sort(places.begin(), places.end());
        std::sort(kept[k].begin(), kept[k].end());
        std::sort(moved[k].begin(), moved[k].end());
        // If the op maps 1 to 8 and 2 to 7, then {1, 2} may become {7, 8}, or stay when only part
        // of the chart is selected. A mix such as {1, 7} equals neither list and is a fault.
        if (places != moved[k] && (whole || places != kept[k])) {
            return u"%1 at %2:%3 became %4"_s.arg(describe(kept[k]))
                .arg(std::get<0>(k))
                .arg(std::get<1>(k))
                .arg(describe(places));
        }
    }
    return {};
}

// Empty when the notes keep what the transform promises; else the first fault.
QString compareNotes(
    const Transform& t, const QString& chart, bool whole, const QList<Note>& before, const QList<Note>& after)
{
    if (t.keeps == Keeps::Nothing)
        return {};
    if (t.keeps == Keeps::Positions)
        return comparePlaces(before, after, t.op, whole);
    // With equal counts, pairing each earlier note with a different later one also proves that no
    // note was added.
    if (before.size() != after.size())
        return u"%1 notes became %2"_s.arg(before.size()).arg(after.size());
    // The tolerance is read from the chart before the transform, since its divisors decide how far
    // aligning may move a note.
    const double startTolerance = t.aligned ? alignedTolerance(chart, false) : 1e-6;
    const double endTolerance = t.aligned ? alignedTolerance(chart, true) : 1e-6;
    // Places skips the comparison of kinds and Count the comparison of positions; Times uses both.
    const bool kindsKept = t.keeps != Keeps::Places;
    const bool placesKept = t.keeps == Keeps::Times || t.keeps == Keeps::Places;
    // Greedy matching: every note before finds the nearest unused note after.
    QList<bool> used(after.size(), false);
    for (const Note& b : before) {
        qsizetype best = -1;
        for (qsizetype i = 0; i < after.size(); ++i) {
            const Note& a = after[i];
            if (used[i] || !near(a.time, b.time, startTolerance))
                continue;
            // A note with an end must find one that ends within the tolerance. A note without an
            // end may only match another without one.
            if (b.endTime >= 0.0 ? !near(a.endTime, b.endTime, endTolerance) : a.endTime >= 0.0)
                continue;
            if (kindsKept && a.kind != b.kind)
                continue;
            if (placesKept && (a.start != b.start || a.end != b.end || a.area != b.area))
                continue;
            // The strict comparison keeps the first candidate when two are equally near, so the
            // result follows the order of the notes.
            if (best < 0 || std::abs(a.time - b.time) < std::abs(after[best].time - b.time))
                best = i;
        }
        if (best < 0) {
            // The unused note of the same kind nearest in time, to show how it moved.
            qsizetype nearest = -1;
            for (qsizetype i = 0; i < after.size(); ++i) {
                if (!used[i] && after[i].kind == b.kind
                    && (nearest < 0 || std::abs(after[i].time - b.time) < std::abs(after[nearest].time - b.time)))
                    nearest = i;
            }
            return u"lost "_s + describe(b) + (nearest < 0 ? QString() : u", nearest "_s + describe(after[nearest]));
        }
        // Each later note is used once, so two equal notes before need two equal notes after.
        used[best] = true;
    }
    return {};
}

// One case: the selection is the half-open range [start, end) in QString indices, and what is the
// label shown in a failure.
struct Row {
    QString chart;
    int start = 0;
    int end = 0;
    std::string what;
};

struct Failure {
    std::string transform;
    std::string text;
};

// Runs every transform on one row; appends what went wrong.
void check(const Row& row, const Timing& timing, QList<Failure>& failures, int* refused = nullptr)
{
    // The input is the baseline and is parsed once for all transforms. Its errors are allowed to
    // remain, which is why broken charts can serve as rows.
    const Judged input = judge(row.chart, timing);
    for (const Transform& t : transforms()) {
        // Only the transform is timed, not the parsing. The clock is read after the call returns,
        // so a slow call is reported but not interrupted.
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = t.run(row.chart, row.start, row.end, timing);
        const qint64 elapsed = clock.elapsed();
        QString fault;
        // An unchanged chart has the same notes, so the second parse can be skipped. Time is part
        // of the condition so that a slow call is still reported when it changes nothing.
        if (elapsed <= kCallLimitMs && outcome.chart == row.chart) {
            // Counted here because the continue skips the count further down; each refusal is
            // counted once.
            if (!outcome.applied && refused)
                ++*refused;
            continue;
        }
        const Judged output = judge(outcome.chart, timing);
        // At most one fault is kept per run, the first that applies. Notes are compared only when
        // the call was quick, was not refused and added no error.
        if (elapsed > kCallLimitMs)
            fault = u"took %1 ms"_s.arg(elapsed);
        else if (!outcome.applied && outcome.chart != row.chart)
            fault = u"refused but changed the chart"_s;
        else if (output.errors > input.errors)
            fault = u"errors %1 -> %2"_s.arg(input.errors).arg(output.errors);
        else
            fault
                = compareNotes(t, row.chart, row.start == 0 && row.end == row.chart.size(), input.notes, output.notes);
        if (!outcome.applied && refused)
            ++*refused;
        if (fault.isEmpty())
            continue;
        const QString selected = row.chart.mid(row.start, row.end - row.start);
        failures.append({ t.name,
            u"%1: %2\n  chart «%3» selection [%4, %5) «%6»\n  gives «%7»"_s
                .arg(QString::fromStdString(row.what), fault, row.chart)
                .arg(row.start)
                .arg(row.end)
                .arg(selected, outcome.applied ? outcome.chart : u"(refused: "_s + outcome.refusal + u')')
                .toStdString() });
    }
}

// Prints the number of faults for each transform in order of name, then the single texts, so that
// a pattern can be seen before the details.
void report(const QList<Failure>& failures)
{
    std::map<std::string, int> perTransform;
    for (const Failure& f : failures)
        ++perTransform[f.transform];
    std::string summary;
    for (const auto& [name, count] : perTransform)
        summary += "  " + name + ": " + std::to_string(count) + "\n";
    std::string first;
    // Limits the size of the message. The counts above still cover all failures.
    for (qsizetype i = 0; i < std::min<qsizetype>(failures.size(), 60000); ++i)
        first += failures[i].transform + " " + failures[i].text + "\n";
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " faults\n" << summary << first;
}

Row wholeChart(const QString& chart, std::string what)
{
    // check() recognises a whole chart by exactly this range, and position transforms must then
    // move every note.
    return { chart, 0, int(chart.size()), std::move(what) };
}

// The selection of `selected` at its first place in the chart.
Row selectionOf(const QString& chart, const QString& selected, std::string what)
{
    // The text must occur in the chart, since indexOf() answers -1 otherwise. For "8" in
    // "{8}1,2,3,4," the range is [1, 2).
    const int start = int(chart.indexOf(selected));
    return { chart, start, start + int(selected.size()), std::move(what) };
}

TEST(ChartTransformProperty, FoundFaultsAndBadInput)
{
    // Offsets are written out where the place matters. [1, 4) of the first row is ",2,"; [0, 8) of
    // "{4}1,2,{8}3,4," stops right after the second opening brace; [11, 12) of the hold row is the
    // 4 of its duration.
    const Row rows[] = {
        { u"1,2,\n3,4,"_s, 1, 4, "range starting between a note and its comma" },
        wholeChart(u"(120){4}1,2,3,4,\n5,6,7,8"_s, "last note without its comma"),
        wholeChart(u"1,2"_s, "two notes, the last without its comma"),
        wholeChart(u"||1/100000000\n1,\n2,"_s, "meter with a huge denominator"),
        { u"{4}1,2,{8}3,4,"_s, 0, 8, "selection ending inside a divisor" },
        selectionOf(u"(120){4}1,2,3,4,\nE"_s, u"120"_s, "selection inside a BPM mark"),
        selectionOf(u"{8}1,2,3,4,"_s, u"8"_s, "selection inside a divisor"),
        { u"(120){4}1h[4:1],2,"_s, 11, 12, "selection inside a duration" },
        wholeChart(u"1-b5[8:1],"_s, "slide with a break mark before its end"),
        { u"1,2,3,"_s, 2, 2, "empty selection" },
        selectionOf(u"(120){4}1,,,2,"_s, u",,,"_s, "selection of separators only"),
        wholeChart(u"(120"_s, "one unterminated BPM mark"),
        wholeChart(u"{4"_s, "one unterminated divisor"),
        wholeChart(u"1h[4:1"_s, "one unterminated duration"),
    };
    QList<Failure> failures;
    for (const Row& row : rows)
        check(row, {}, failures);
    report(failures);
}

// Random charts of valid elements: BPM marks, meter comments, divisors, taps,
// holds, touches, slides, each groups, comments and hi-speed marks, with now
// and then a line whose last note has no comma.
class ChartGenerator {
public:
    explicit ChartGenerator(quint32 seed)
        : m_random(seed)
    {
    }

    QString chart()
    {
        QString text;
        const int lines = pick(2, 6);
        if (chance(4))
            text += u"(%1)"_s.arg(kBpms[pick(0, kBpmCount - 1)]);
        for (int line = 0; line < lines; ++line) {
            // The meter is a || comment, which runs to the end of its line, so it needs its own
            // line break or it would swallow the notes after it.
            if (chance(10))
                text += u"|| %1\n"_s.arg(kMeters[pick(0, kMeterCount - 1)]);
            // The first line is left out because its BPM mark was already decided above the loop.
            if (line > 0 && chance(8))
                text += u"(%1)"_s.arg(kBpms[pick(0, kBpmCount - 1)]);
            // The divisor is drawn even when it is not written. It then only sets the number of
            // steps, while the last written divisor still rules the timing.
            const int divisor = kDivisors[pick(0, kDivisorCount - 1)];
            if (line == 0 || chance(2))
                text += u"{%1}"_s.arg(divisor);
            // At most eight steps a line: {32} gives 8 and {3} gives 3. A line therefore need not
            // fill a measure.
            const int steps = std::clamp(divisor, 1, 8);
            for (int step = 0; step < steps; ++step) {
                if (chance(12))
                    text += u"<HS*%1>"_s.arg(chance(2) ? u"1.5"_s : u"0.5"_s);
                // One step in four stays empty, so the chart also holds rests made of a comma
                // alone.
                if (!chance(4))
                    text += group();
                const bool lastStep = step == steps - 1;
                // Drops the comma after the last step of a line now and then, the case a
                // normalisation has to join correctly with the next line.
                if (!(lastStep && chance(8)))
                    text += u',';
            }
            if (chance(10))
                text += u" || take care"_s;
            text += u'\n';
        }
        if (chance(2))
            text += u"E\n"_s;
        return text;
    }

    // The engine gives the same numbers everywhere, but how the distribution turns them into a
    // range is up to the standard library, so one seed may give other charts on another platform.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    // True once in oneIn draws on average; chance(1) is always true.
    bool chance(int oneIn) { return pick(1, oneIn) == 1; }

private:
    QString group()
    {
        const int parts = chance(5) ? 2 : 1;
        QStringList notes;
        for (int i = 0; i < parts; ++i)
            notes.append(note());
        // The separator is drawn for a single note too, although join() does not use it then.
        // Leaving out that draw would shift the random numbers for everything generated later.
        return notes.join(chance(4) ? u'`' : u'/');
    }

    QString note()
    {
        // "18" and "36" are two buttons written as one token, without a separator.
        static const QStringList taps
            = { u"1"_s, u"2b"_s, u"3x"_s, u"4bx"_s, u"5$"_s, u"6"_s, u"7"_s, u"8b"_s, u"18"_s, u"36"_s };
        static const QStringList holds
            = { u"1h[4:1]"_s, u"3h[8:3]"_s, u"5bh[2:1]"_s, u"7h[16:5]"_s, u"2h[12:5]"_s, u"4xh[5:2]"_s, u"6h[#1.5]"_s };
        static const QStringList touches
            = { u"A1"_s, u"B3"_s, u"C"_s, u"C1"_s, u"D4"_s, u"E6"_s, u"B2f"_s, u"Ch[2:1]"_s, u"Cf"_s, u"E8b"_s };
        static const QStringList slides
            = { u"1-5[8:1]"_s, u"3>7[4:1]"_s, u"5w1[4:1]"_s, u"2-6[4:1]"_s, u"4q8[8:3]"_s, u"6V82[4:1]"_s,
                  u"8^2[8:1]*-4[8:1]"_s, u"1pp5[8:1]"_s, u"1>4[8:1]"_s, u"3s7[4:1]"_s, u"2<6[8:1]"_s, u"1b-5[8:1]"_s,
                  u"7z3[4:1]"_s, u"1-5[8:1]*-3[8:1]"_s, u"1-b5[8:1]"_s, u"4-8[3:1]"_s, u"6qq2[8:1]"_s, u"5v1[8:1]"_s };
        // Out of ten draws, two each go to holds, touches and slides, and four to taps.
        switch (pick(0, 9)) {
        case 0:
        case 1:
            return holds[pick(0, int(holds.size()) - 1)];
        case 2:
        case 3:
            return touches[pick(0, int(touches.size()) - 1)];
        case 4:
        case 5:
            return slides[pick(0, int(slides.size()) - 1)];
        default:
            return taps[pick(0, int(taps.size()) - 1)];
        }
    }

    static constexpr int kBpms[] = { 120, 150, 175, 200, 96 };
    static constexpr int kBpmCount = int(std::size(kBpms));
    static constexpr const char16_t* kMeters[] = { u"4/4", u"3/4", u"7/8", u"6/8", u"2/4", u"5/4" };
    static constexpr int kMeterCount = int(std::size(kMeters));
    // 4 and 8 stand twice, so each is drawn twice as often as the others. 5 and 7 do not divide
    // 384 and bring the wider tolerance of aligned normalisation into play.
    static constexpr int kDivisors[] = { 1, 2, 3, 4, 4, 5, 6, 7, 8, 8, 12, 16, 24, 32 };
    static constexpr int kDivisorCount = int(std::size(kDivisors));

    std::mt19937 m_random;
};

bool isNoteChar(QChar c)
{
    // A closing bracket does not count, so the point between 1h[4:1] and its comma is not offered
    // as one inside a step.
    return c.isLetterOrNumber() || c == u'-' || c == u'^' || c == u'<' || c == u'>' || c == u'$' || c == u'*';
}

// Line starts and line ends (after the line break) of the chart.
QList<int> lineBounds(const QString& chart)
{
    QList<int> bounds { 0 };
    for (qsizetype i = 0; i < chart.size(); ++i) {
        if (chart[i] == u'\n')
            bounds.append(int(i + 1));
    }
    // "1,\n2," gives 0, 3, 5. For "1,\n" the end is already there from the line break, and adding
    // it again would make an empty last line. An empty chart gives 0 alone.
    if (bounds.last() != chart.size())
        bounds.append(int(chart.size()));
    return bounds;
}

// Indices strictly inside a bracket group, and just after a note character
// that a separator follows (between a note and its comma).
void interiorPoints(const QString& chart, QList<int>& inGroups, QList<int>& inSteps)
{
    QChar open;
    for (qsizetype i = 0; i < chart.size(); ++i) {
        const QChar c = chart[i];
        if (open.isNull() && (c == u'(' || c == u'{' || c == u'[')) {
            open = c;
        } else if (!open.isNull()) {
            // Any closing bracket ends the group, whatever opened it. "(120)" yields 1, 2 and 3,
            // the points before its digits; the one before the closing bracket is not taken.
            if (c == u')' || c == u'}' || c == u']')
                open = QChar();
            else
                inGroups.append(int(i));
        }
        // "1,2/" yields 1 and 3, the points where a note is cut from the separator that follows
        // it.
        if (i > 0 && isNoteChar(chart[i - 1]) && (c == u',' || c == u'/' || c == u'\n'))
            inSteps.append(int(i));
    }
}

// The selections of one generated chart: the whole chart, a line, and ranges
// that start or end inside a step or a group.
QList<Row> selectionsOf(const QString& chart, ChartGenerator& random)
{
    const QList<int> bounds = lineBounds(chart);
    QList<int> inGroups;
    QList<int> inSteps;
    interiorPoints(chart, inGroups, inSteps);
    // The list must not be empty; the callers test that first.
    const auto any = [&](const QList<int>& from) { return from[random.pick(0, int(from.size()) - 1)]; };
    // A random line bound strictly after the point, so the range is never empty and may run over
    // several lines.
    const auto boundAfter = [&](int at) {
        QList<int> later;
        for (int b : bounds) {
            if (b > at)
                later.append(b);
        }
        return later.isEmpty() ? int(chart.size()) : any(later);
    };
    const auto boundBefore = [&](int at) {
        QList<int> earlier;
        for (int b : bounds) {
            if (b < at)
                earlier.append(b);
        }
        return earlier.isEmpty() ? 0 : any(earlier);
    };
    // The tests choose rows by index: the whole chart has to stay at 0 and the single line at 1.
    // At least three rows are always returned.
    QList<Row> rows { wholeChart(chart, "whole chart") };
    // The last bound only closes a line, so it cannot be a start. The chart must not be empty, or
    // there would be no line to pick.
    const int line = random.pick(0, int(bounds.size()) - 2);
    rows.append({ chart, bounds[line], bounds[line + 1], "one line" });
    if (!inSteps.isEmpty()) {
        const int at = any(inSteps);
        rows.append({ chart, at, boundAfter(at), "starts inside a step" });
        const int to = any(inSteps);
        rows.append({ chart, boundBefore(to), to, "ends inside a step" });
    }
    if (!inGroups.isEmpty()) {
        const int at = any(inGroups);
        rows.append({ chart, at, boundAfter(at), "starts inside a group" });
        const int to = any(inGroups);
        rows.append({ chart, boundBefore(to), to, "ends inside a group" });
    }
    // Two equal draws give an empty range, which is a valid selection here.
    const int a = random.pick(0, int(chart.size()));
    const int b = random.pick(0, int(chart.size()));
    rows.append({ chart, std::min(a, b), std::max(a, b), "random range" });
    return rows;
}

TEST(ChartTransformProperty, GeneratedCharts)
{
    ChartGenerator random(20260105);
    QList<Failure> failures;
    int rows = 0;
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        const QString chart = random.chart();
        QList<Row> selections = selectionsOf(chart, random);
        // The whole chart, and two of the other selections, in turn.
        const int first = 1 + i % int(selections.size() - 1);
        // There are 2, 4 or 6 rows besides the whole chart, and 3 is a multiple of none of them,
        // so second always differs from first. With 6 and i = 0 they are 1 and 4.
        const int second = 1 + (i + 3) % int(selections.size() - 1);
        for (const int k : { 0, first, second }) {
            selections[k].what = "chart " + std::to_string(i) + ", " + selections[k].what;
            check(selections[k], {}, failures, &refused);
            ++rows;
        }
    }
    RecordProperty("rows", rows);
    // Counts refused runs, not rows. A row runs every transform, so it can add more than one.
    RecordProperty("refused", refused);
    report(failures);
}

// Real charts, in windows of 24 lines from their start, middle and end (the
// whole charts are checked by the community tests of each transform): each
// window is a chart of its own, with the selections of a generated one.
TEST(ChartTransformProperty, CommunityCharts)
{
    VORLANE_REQUIRE_CHARTS();
    QList<Failure> failures;
    // Used here only to choose selections; the charts are real.
    ChartGenerator random(7);
    int windows = 0;
    for (const vorlane::test::CommunityDifficulty& d : vorlane::test::communityDifficulties()) {
        const QList<int> bounds = lineBounds(d.chart);
        const int lines = int(bounds.size()) - 1;
        // Clamping below handles short charts. 30 lines give windows from 0, 3 and 6; with 10
        // lines the starts are 0, -7 and -14, and each window is the whole chart.
        for (const int first : { 0, lines / 2 - 12, lines - 24 }) {
            const int from = bounds[std::clamp(first, 0, lines)];
            const int to = bounds[std::clamp(first + 24, 0, lines)];
            // Only an empty chart gets here, and selectionsOf() cannot work on an empty text.
            if (to <= from)
                continue;
            // Marks written above the window are cut away. Both parses lack them alike, so the
            // comparison still holds.
            const QString window = d.chart.mid(from, to - from);
            QList<Row> selections = selectionsOf(window, random);
            const std::string where = d.where + " lines " + std::to_string(first) + "+";
            // The whole window, plus one of the rows from index 2 on, chosen in turn by the
            // running count. The single line at index 1 is not used here.
            for (const int k : { 0, 2 + windows % int(selections.size() - 2) }) {
                selections[k].what = where + ", " + selections[k].what;
                check(selections[k], d.timing, failures);
            }
            ++windows;
        }
    }
    RecordProperty("windows", windows);
    // Keeps the test from passing on next to no data: 60 windows are 20 charts with three windows
    // each.
    EXPECT_GE(windows, 60);
    report(failures);
}

} // namespace
