// Prints everything the playability analysis returns for every difficulty of
// the community charts (and the generated difficulties), one fact a line, so
// that two builds can be compared with diff. Also the driver of the
// sanitizer build.

#include "../common/CommunityCharts.h"
#include "GeneratedSlideCharts.h"
#include "chart_analysis/LongSlideCharts.h"
#include "chart_memory/MemoryShapes.h"
#include "chart_parser/GeneratedChart.h"
#include "core/chart/analysis/ChartAnalysis.h"
#include "core/chart/analysis/FindingTexts.h"
#include "core/chart/analysis/TimelineNotes.h"
#include "core/chart/analysis/internal/SidePasses.h"
#include "core/chart/parser/SimaiParser.h"
#include "core/chart/parser/document/SimaiDocument.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
namespace muri = vorlane::muri;

namespace {

// Turns analysis results and parsed notes into text and prints each line behind the name of its
// chart. main picks the charts from the options and sends them to analyse, analyseFile or
// dumpNotes. analyse runs the analysis and has dump format the result, with dumpTiming, checkpoint
// and dumpStaticNote doing the nested parts, while dumpNotes formats a parse result through
// listText and valueText. Both end in print, which alone writes to standard output; times and read
// errors go to standard error and stay out of a comparison.
QString number(double value)
{
    // Seventeen significant digits tell any two different finite doubles apart: 0.1 prints as
    // 0.10000000000000001, so even a change in the last bit shows up in a diff.
    return QString::number(value, 'g', 17);
}

// The pads and the source are looked up through `groups`, so `c` must come from that same
// container. The callers pass the one they are iterating.
QString checkpoint(const muri::MuriCheckpointGroups& groups, const muri::MuriCheckpointJudge& c)
{
    return u"cp "_s + number(c.proportion) + u' ' + number(c.judgedAt) + u" ["_s + groups.pads(c).join(u',') + u"] "_s
        + groups.sourceKey(c) + u' ' + groups.sourceKind(c) + u' ' + QString::number(c.resolution) + u' '
        + QString::number(c.pathMark);
}

// Writes one header line with the key, then the nested parts. Those lines carry no key: they
// belong to the header above them, and their leading spaces give the depth (segment one, group
// two, checkpoint three).
void dumpTiming(QStringList& out, const QString& key, const muri::MuriSlideTiming& t)
{
    out << u"timing "_s + key + u' ' + t.kind() + u' ' + QString::number(t.line) + u':'
            + QString::number(t.column) + u' ' + number(t.time) + u' ' + number(t.endTime) + u' '
            + QString::number(t.outsideCriticalWindow) + u' ' + number(t.tailJudgedAt) + u' '
            + number(t.wifiJudgedAt) + u' ' + number(t.wifiNominalEnd) + u' ' + number(t.pathTime) + u' '
            + number(t.wifiCriticalTime);
    for (const muri::MuriSegmentTiming& s : t.segments) {
        out << u" segment "_s + number(s.judgedAt) + u' ' + number(s.nominalEnd) + u' ' + number(s.criticalTime);
        for (const auto& group : s.checkpointGroups) {
            // Printed for an empty group too, so that the number of groups can be compared.
            out << u"  group"_s;
            for (const muri::MuriCheckpointJudge& c : group)
                out << u"   "_s + checkpoint(s.checkpointGroups, c);
        }
    }
    // The checkpoints of whole paths are held apart from those of the segments, so each path is
    // passed as its own container for the lookups.
    for (const auto& path : t.pathCheckpointGroups) {
        out << u" path"_s;
        for (const auto& group : path) {
            out << u"  group"_s;
            for (const muri::MuriCheckpointJudge& c : group)
                out << u"   "_s + checkpoint(path, c);
        }
    }
    for (const muri::MuriPathValues::Values values : t.pathValues) {
        QString line = u" values"_s;
        for (qint64 v : values)
            line += u' ' + QString::number(v);
        out << line;
    }
}

// Appends to the caller's line, so that a pair and both of its notes stay on one line.
void dumpStaticNote(QString& line, const muri::MuriStaticReferenceNotePtr& n)
{
    // A missing note still leaves a mark, so the other note of the pair cannot be taken for it.
    if (!n) {
        line += u" <none>"_s;
        return;
    }
    // The last two flags are written without a space: "10" is an ex note that is not a slide's
    // head star.
    line += u" {"_s + n->noteKey + u' ' + n->kind() + u' ' + n->positionLabel() + u' ' + n->slideText + u' '
        + n->shapeKey + u' ' + QString::number(n->sourceLine) + u':' + QString::number(n->sourceColumn) + u' '
        + QString::number(n->startPosition) + u'-' + QString::number(n->endPosition) + u' ' + number(n->time)
        + u' ' + number(n->endTime) + u' ' + number(n->slideStart) + u' ' + QString::number(n->isEx)
        + QString::number(n->isSlideHeadStar) + u'}';
}

// Lists the signature, markers, actions, timing rows, hand paths, slide timings and pairs, in that
// order. All but the slide timings keep the order the analysis gave them, so a mere reordering
// shows as a difference. The signature line is there even when nothing was found.
QStringList dump(const muri::MuriAnalysisResult& r, const QList<muri::MuriStaticReferencePair>& pairs)
{
    QStringList out;
    out << u"signature "_s + r.noteKeySignature();
    for (const auto& m : r.markers) {
        // Both the finished message and the separate parts of its text are printed, which shows
        // whether a difference lies in the wording or in the values behind it.
        out << u"marker "_s + QString::number(m.kind) + u' ' + QString::number(m.severity) + u' ' + number(m.time)
                + u' ' + number(m.anchorTime) + u' ' + QString::number(m.line) + u':' + QString::number(m.column)
                + u' ' + m.noteKey + u' ' + muri::categoryLabel(m.kind, 1) + u' ' + QString::number(m.textCode)
                + u" | "_s + muri::markerMessage(m) + u" | "_s + m.text.subject() + u'|' + m.text.other() + u'|'
                + m.text.gap() + u'|' + m.text.tolerance() + u'|' + m.text.delta() + u'|' + m.text.handCount() + u'|'
                + m.text.noteList() + u'|' + QString::number(m.text.likelihood);
    }
    for (const auto& a : r.actionRows) {
        out << u"action "_s + QString::number(a.shape) + u' ' + QString::number(a.uncertain) + u' ' + number(a.start)
                + u' ' + number(a.end) + u' ' + a.noteKey + u' ' + a.area() + u' ' + QString::number(a.button);
    }
    for (const auto& t : r.timingRows)
        out << u"row "_s + t.area() + u' ' + number(t.start) + u' ' + number(t.end) + u' ' + r.noteKey(t) + u' '
            + t.kind();
    for (const auto& h : r.handPathRows) {
        QString line = u"hand "_s + r.noteKey(h) + u' ' + h.kind() + u' ' + number(h.start) + u' ' + number(h.end)
            + u' ' + number(h.radius());
        for (const QPointF& p : h.points())
            line += u' ' + number(p.x()) + u',' + number(p.y());
        out << line;
    }
    // Slide timings are listed by note key. The index is the second half of the pair, so equal
    // keys keep their order in the result: keys b, a, a at indices 0, 1, 2 come out as 1, 2, 0.
    QList<std::pair<QString, qsizetype>> keys;
    keys.reserve(r.slideTimings.size());
    for (qsizetype i = 0; i < r.slideTimings.size(); ++i)
        keys.append({ r.noteKeys.at(r.slideTimings.at(i).note), i });
    std::sort(keys.begin(), keys.end());
    for (const auto& [key, i] : keys) {
        out << u"slide "_s + key;
        dumpTiming(out, key, r.slideTimings.at(i));
    }
    // hasGap and startMatched run together as two digits at the end of the numbers. The gap is
    // printed even where hasGap is 0.
    for (const auto& p : pairs) {
        QString line = u"pair "_s + QString::number(p.kind) + u' ' + QString::number(p.likelihood) + u' '
            + number(p.gap) + u' ' + QString::number(p.hasGap) + QString::number(p.startMatched);
        dumpStaticNote(line, p.noteA);
        dumpStaticNote(line, p.noteB);
        out << line;
    }
    return out;
}

// Every line gets the chart's name in front, so a single differing line in a diff tells where it
// comes from.
void print(const QString& where, const QStringList& lines)
{
    // The temporary byte arrays live until the end of the printf statement, which keeps both
    // pointers valid for the call.
    for (const QString& line : lines)
        std::printf("%s %s\n", where.toUtf8().constData(), line.toUtf8().constData());
}


// Declared ahead because the two templates call each other: valueText of a list goes to listText,
// which calls valueText for each element. This is how nested lists are printed.
template <typename T> QString listText(const QList<T>& list);

// A new element type needs its overload above the definition of listText. For built-in types such
// as double, the template finds only the overloads declared before it.
QString valueText(double v) { return number(v); }
QString valueText(qint32 v) { return QString::number(v); }
QString valueText(const QString& v) { return v; }
QString valueText(const QPointF& p) { return number(p.x()) + u',' + number(p.y()); }
QString valueText(const SlidePadEnterTime& p) { return p.area + u'@' + number(p.t); }
template <typename T> QString valueText(const QList<T>& list) { return listText(list); }

// The space goes before every element but the first: an empty list gives [], and a nested one
// gives [[1 2] [3]].
template <typename T> QString listText(const QList<T>& list)
{
    QString text = u"["_s;
    for (qsizetype i = 0; i < list.size(); ++i)
        text += (i ? u" "_s : QString()) + valueText(list.at(i));
    return text + u']';
}

// Every field of every note, for comparing two builds of the parser.
void dumpNotes(const QString& where, const SimaiParseResult& result)
{
    QStringList out;
    // A failed parse is not cut short here: ok=0 is printed, followed by whatever marks,
    // diagnostics and notes the result holds.
    out << u"parse ok="_s + QString::number(result.ok) + u" end="_s + number(result.endTime) + u" bars="_s
            + listText(result.barTimes);
    for (const SimaiBeatMark& m : result.beatMarks)
        out << u"beat "_s + number(m.time) + u' ' + QString::number(m.marked) + u' ' + QString::number(m.line)
                + u':' + QString::number(m.column);
    // The lists are visited by pointer, so that comparing addresses can choose the prefix below.
    for (const auto* list : { &result.errors, &result.warnings }) {
        for (const SimaiParseDiagnostic& d : *list) {
            QString line;
            // The temporary QDebug ends with this statement, so its output is complete in `line`
            // before the next statement reads it.
            QDebug(&line) << d;
            out << (list == &result.errors ? u"error "_s : u"warning "_s) + line;
        }
    }
    for (const TimelineNoteMarker& n : result.notes) {
        QString line = u"note "_s;
        line += n.kind + u' ' + number(n.time) + u' ' + number(n.endTime) + u' ' + number(n.slideStartTime) + u' '
            + number(n.headTime) + u' ' + QString::number(n.insertionIndex) + u' ' + QString::number(n.groupId) + u' '
            + QString::number(n.sourceLine) + u':' + QString::number(n.sourceColumn) + u' '
            + QString::number(n.startPosition) + u'-' + QString::number(n.endPosition) + u" |"_s + n.slide().slideText
            + u'|' + n.slide().shapeKey() + u'|' + n.touchArea + u"| "_s + number(n.slide().wifiCriticalProportion()) + u' '
            + number(n.slide().arrowCount()) + u' ' + number(n.slide().judgeAreaCount()) + u' ' + number(n.touchX) + u' '
            + number(n.touchY) + u' ' + number(n.hiSpeed) + u" flags="_s;
        // Each flag is known only by its place among the 23 digits: the fourth is isBreak. Two
        // dumps compare only if both were made with the same list, and a flag added in the middle
        // shifts all those after it.
        for (const bool flag : { n.tapStar, n.tapStarSpin, n.each, n.isBreak, n.isEx, n.firework, n.mine,
                 n.nearSlidePath, n.atSlideStart, n.holdEndAtSlideStart, n.slideEach, n.sharedStarHead,
                 n.endAtSlideStart, n.startAtSlideEnd, n.headEach, n.breakHead, n.exHead, n.tapHead, n.breakBody,
                 n.mineBody, n.mineHead, n.hasStarHead, n.headlessNoFade })
            line += flag ? u'1' : u'0';
        out << line;
        // These detail lines follow every note, whatever its kind; lists without elements show as
        // [].
        out << u" keys "_s + listText(n.slide().segmentShapeKeys()) + u" starts "_s
                + listText(n.slide().segmentStartTimes) + u" durations "_s + listText(n.slide().segmentDurations)
                + u" critical "_s + listText(n.slide().segmentCriticalProportions());
        out << u" pads "_s + listText(n.slide().segmentPadEnterTimes()) + u" wifi pads "_s
                + listText(n.slide().wifiPadEnterTimes());
        out << u" samples "_s + listText(n.slide().segmentSamplePoints()) + listText(n.slide().segmentSampleAngles());
        out << u" lanes "_s + listText(n.slide().laneSamplePoints()) + listText(n.slide().laneSampleAngles());
        out << u" arrows "_s + listText(n.slide().segmentArrowPoints()) + listText(n.slide().segmentArrowRotations());
        out << u" track "_s + listText(n.slide().segmentTrackThresholds()) + listText(n.slide().segmentTrackCheckpoints())
                + listText(n.slide().segmentTrackCutIndices());
        out << u" wifi "_s + listText(n.slide().wifiArrowPoints()) + listText(n.slide().wifiArrowRotations())
                + listText(n.slide().wifiArrowImageIndices()) + listText(n.slide().wifiTrackThresholds())
                + listText(n.slide().wifiTrackCheckpoints());
    }
    print(where, out);
}

void analyse(const QString& where, const QList<TimelineNoteMarker>& notes)
{
    // analyzeChart fills the pairs through its pointer, beside the result it returns. The options
    // are the defaults and the last argument is fixed at 0.2, so runs of two builds differ only by
    // the code and the charts.
    QList<muri::MuriStaticReferencePair> pairs;
    const muri::MuriAnalysisResult result = muri::analyzeChart(notes, {}, &pairs, 0.2);
    print(where, dump(result, pairs));
}

// Every difficulty of a chart file, or the file as one difficulty's notes
// when it holds none, with the time each analysis took on standard error.
void analyseFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be read is reported and skipped; main goes on with the next one.
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read\n", path.toUtf8().constData());
        return;
    }
    const QString text = QString::fromUtf8(file.readAll());
    const auto document = vorlane::simai::SimaiDocument::parse(text);
    QList<std::pair<QString, QString>> charts;
    // Each difficulty is named by the path and its key, such as PATH/5.
    for (auto it = document.difficulties.cbegin(); it != document.difficulties.cend(); ++it)
        charts.append({ path + u"/"_s + QString::number(it.key()), it.value().chart });
    // With no difficulty found, the whole text is taken as one chart and named by the path alone.
    if (charts.isEmpty())
        charts.append({ path, text });
    const auto timing = vorlane::simai::timingMetadataFromDocument(document);
    for (const auto& [where, chart] : charts) {
        QElapsedTimer timer;
        // The time covers parsing, building the notes, the analysis, and formatting and printing
        // the dump, so it is more than the analysis alone.
        timer.start();
        const SimaiTimelineNotes notes
            = vorlane::simai::buildTimelineNotes(SimaiParser::parseForTimeline(chart, timing), 0.0);
        analyse(where, notes.notes);
        std::fprintf(stderr, "%s: %lld ms\n", where.toUtf8().constData(), qlonglong(timer.elapsed()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // --charts-only leaves out the generated charts; --long adds a 20,000-note
    // one, whose passes run side by side; --one-thread keeps every pass on
    // the calling thread; --notes prints the lenient and the strict parse of
    // every difficulty, field by field, in place of the analysis;
    // --memory-shapes analyses the memory bench's charts of 0.1 MB alone;
    // --long-slides the charts of slides lasting seconds to an hour alone;
    // --far-slides the slides lasting far past their chart, and cut;
    // --near-paths the charts of paths near each other by the hundred;
    // --file PATH (repeated) the difficulties of those chart files alone.
    bool generated = true;
    QStringList files;
    bool memoryShapes = false;
    bool longSlides = false;
    bool farSlides = false;
    bool nearPaths = false;
    bool withLong = false;
    bool notesOnly = false;
    // An argument that matches no option is passed over. The check on i + 1 keeps a --file at the
    // very end from reading past the arguments, and ++i takes the path so that it is not read as
    // an option.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--charts-only")
            generated = false;
        else if (option == "--long")
            withLong = true;
        else if (option == "--notes")
            notesOnly = true;
        else if (option == "--memory-shapes")
            memoryShapes = true;
        else if (option == "--long-slides")
            longSlides = true;
        else if (option == "--far-slides")
            farSlides = true;
        else if (option == "--near-paths")
            nearPaths = true;
        else if (option == "--one-thread")
            vorlane::muri::internal::setSpread(vorlane::muri::internal::Spread::Never);
        else if (option == "--file" && i + 1 < argc)
            files.append(QString::fromLocal8Bit(argv[++i]));
    }
    // The modes from here to --memory-shapes each return when done, so with several given only the
    // first in this order runs: files, long slides, far slides, near paths, memory shapes.
    if (!files.isEmpty()) {
        // as_const keeps the loop from detaching the list, which a range-for over a non-const Qt
        // container may do.
        for (const QString& path : std::as_const(files))
            analyseFile(path);
        return 0;
    }
    if (longSlides) {
        for (const int repeats : { 100, 400, 800 }) {
            for (const int seconds : { 60, 4083 }) {
                // The label carries both parameters: 100 repeats of 60 seconds is long/100x60.
                analyse(u"long/%1x%2"_s.arg(repeats).arg(seconds),
                    SimaiParser::parseForTimeline(vorlane::bench::longSlideChart(repeats, seconds)).notes);
            }
        }
        for (unsigned seed = 1; seed <= 8; ++seed) {
            analyse(u"tangled/%1"_s.arg(seed),
                SimaiParser::parseForTimeline(vorlane::bench::tangledLongSlideChart(seed, 300)).notes);
        }
        for (unsigned seed = 1; seed <= 4; ++seed) {
            analyse(u"minutes/%1"_s.arg(seed),
                SimaiParser::parseForTimeline(vorlane::bench::minuteSlideChart(seed, 6000, 2)).notes);
        }
        // The largest of these charts comes last, after all the smaller ones are printed.
        analyse(u"long/1600x4083"_s, SimaiParser::parseForTimeline(vorlane::bench::longSlideChart(1600, 4083)).notes);
        return 0;
    }
    if (farSlides) {
        // The far slides come first, then the cut ones, each labelled with its own text. The tempo
        // and beat division in front and the end mark E behind make a full chart of the bare
        // slide.
        for (const QString& slides : vorlane::bench::farSlides() + vorlane::bench::cutSlides())
            analyse(u"far/"_s + slides, SimaiParser::parseForTimeline(u"(120){4}"_s + slides + u",E"_s).notes);
        return 0;
    }
    if (nearPaths) {
        for (const int groups : { 1, 2, 6, 12 })
            analyse(u"arc-groups/%1"_s.arg(groups),
                SimaiParser::parseForTimeline(vorlane::bench::farArcGroupChart(groups)).notes);
        // Two shapes, two counts and two lengths give eight charts, named like one-head/1w5x25 and
        // one-head/1w5x25/far.
        for (const QString& shape : { u"1w5"_s, u"1>5"_s }) {
            for (const int count : { 25, 60 }) {
                for (const bool far : { false, true })
                    analyse(u"one-head/%1x%2%3"_s.arg(shape).arg(count).arg(far ? u"/far"_s : QString()),
                        SimaiParser::parseForTimeline(vorlane::test::slidesFromOneHead(shape, count, far)).notes);
            }
        }
        return 0;
    }
    if (memoryShapes) {
        for (const vorlane::bench::MemoryShape& shape : vorlane::bench::memoryShapes()) {
            const auto document
                = vorlane::simai::SimaiDocument::parse(vorlane::bench::generatedFile(shape, 100 * 1024));
            // If the generated file has no difficulty 5, an empty chart is analysed in its place,
            // so the shape still has its signature line in the dump.
            const QString chart = document.difficulty(5) ? document.difficulty(5)->chart : QString();
            const SimaiTimelineNotes notes
                = vorlane::simai::buildTimelineNotes(SimaiParser::parseForTimeline(chart), 0.0);
            analyse(u"memory/"_s + QString::fromLatin1(shape.name), notes.notes);
        }
        return 0;
    }
    // The environment variable overrides the charts folder compiled into the program.
    vorlane::bench::forEachCommunityDifficulty(
        qEnvironmentVariable("VORLANE_CHARTS_DIR", QStringLiteral(VORLANE_CHARTS_DIR)),
        [&](const QString& folder, int level, const QString& chart, const auto& timing) {
            const QString where = folder + u"/"_s + QString::number(level);
            // The parse results are dumped as they come, without buildTimelineNotes. The suffix
            // /strict keeps the two parses of one difficulty apart.
            if (notesOnly) {
                dumpNotes(where, SimaiParser::parseForTimeline(chart, timing));
                dumpNotes(where + u"/strict"_s, SimaiParser::validateSyntax(chart, timing));
                return;
            }
            const SimaiTimelineNotes notes
                = vorlane::simai::buildTimelineNotes(SimaiParser::parseForTimeline(chart, timing), 0.0);
            analyse(where, notes.notes);
        });
    // --notes ends the run here, so --long has no effect with it, while --charts-only still leaves
    // out the generated notes.
    if (notesOnly) {
        if (generated) {
            for (const auto& [name, text] : { std::pair { u"mixed"_s, vorlane::bench::mixedDifficulty(2000) },
                     std::pair { u"slides"_s, vorlane::bench::slideDifficulty(2000) },
                     std::pair { u"chained"_s, vorlane::bench::chainedSlideDifficulty(2000) } }) {
                dumpNotes(u"generated/"_s + name, SimaiParser::parseForTimeline(text));
                dumpNotes(u"generated/"_s + name + u"/strict"_s, SimaiParser::validateSyntax(text));
            }
        }
        return 0;
    }
    if (generated) {
        // The label ends in the flag as a number: generated/0 is the chart without slides,
        // generated/1 the one with them.
        for (const bool slides : { false, true }) {
            const QString text = vorlane::bench::generatedChart(2000, slides);
            analyse(u"generated/"_s + QString::number(slides), SimaiParser::parseForTimeline(text).notes);
        }
    }
    // Separate from `generated`, so --charts-only together with --long still adds this chart.
    if (withLong) {
        const QString text = vorlane::bench::generatedChart(20000, true);
        analyse(u"generated/20000"_s, SimaiParser::parseForTimeline(text).notes);
    }
    return 0;
}
