/*
 * Compares two timeline indexes, or two render states, and answers with a text naming the first
 * difference, or an empty string when they agree. The small helpers each compare one kind of value
 * under that same convention, and listDifference joins them into a path such as "lines[3]:
 * notes[0]: ...". The describe functions turn notes and ticks into short text that serves both for
 * messages and for the comparison itself. Times count as equal within a small tolerance, or when
 * their printed digits agree, while text positions must match exactly.
 */
#include "IndexTestSupport.h"

#include "timeline/TimelineLineScanner.h"

#include <cmath>

using namespace Qt::StringLiterals;
using namespace vorlane::timeline;

namespace vorlane::test {

namespace {

// The switch has no default label, so a compiler can warn when an enumerator is left out; a value
// outside the list is shown by number, as in "Kind42".
QString kindName(int kind)
{
    switch (TimelineNoteKind(kind)) {
    case TimelineNoteKind::Tap:
        return u"Tap"_s;
    case TimelineNoteKind::Hold:
        return u"Hold"_s;
    case TimelineNoteKind::Slide:
        return u"Slide"_s;
    case TimelineNoteKind::Wifi:
        return u"Wifi"_s;
    case TimelineNoteKind::Touch:
        return u"Touch"_s;
    case TimelineNoteKind::TouchHold:
        return u"TouchHold"_s;
    }
    return u"Kind"_s + QString::number(kind);
}

// Joins the names of the set bits in table order, so Break and Each together always read
// "Each|Break". A flag must be listed in the table to appear in the description, and through it in
// the comparison of notes.
QString flagNames(int flags)
{
    static const std::pair<int, const char16_t*> names[] = { { Each, u"Each" }, { Break, u"Break" }, { Ex, u"Ex" },
        { Firework, u"Firework" }, { MultiSlideGroup, u"MultiSlideGroup" }, { SharedSlideStart, u"SharedSlideStart" },
        { EachSlide, u"EachSlide" }, { BreakHead, u"BreakHead" }, { ExHead, u"ExHead" },
        { BreakSlideBody, u"BreakSlideBody" }, { StarHead, u"StarHead" }, { StarTap, u"StarTap" },
        { DoubleStarTap, u"DoubleStarTap" }, { AtHead, u"AtHead" }, { BangHead, u"BangHead" }, { Mine, u"Mine" },
        { MineSlideBody, u"MineSlideBody" } };
    QStringList parts;
    for (const auto& [bit, name] : names) {
        if (flags & bit)
            parts.append(QString::fromUtf16(name));
    }
    return parts.join(u'|');
}

// Six significant digits: 12.3456789 becomes "12.3457". Comparisons that go through the describe
// functions see only these digits.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// Infinities are compared directly because inf minus inf is NaN, and NaN <= 1e-6 is false, which
// would make two equal infinities differ.
bool same(double a, double b)
{
    if (std::isinf(a) || std::isinf(b))
        return a == b;
    return std::abs(a - b) <= 1e-6;
}

// Finds the first differing element and puts its place in front of what `compare` says. `compare`
// must return an empty string for equal elements, as this function does itself, which is what
// allows lists of lists.
template <typename T, typename Compare>
QString listDifference(const char* what, const QList<T>& expected, const QList<T>& actual, Compare compare)
{
    // Unequal sizes end the comparison here, so the loop can use the index of one list for both.
    if (expected.size() != actual.size())
        return QString::fromLatin1(what) + u" sizes "_s + QString::number(expected.size()) + u" vs "_s
            + QString::number(actual.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QString difference = compare(expected.at(i), actual.at(i));
        if (!difference.isEmpty())
            return QString::fromLatin1(what) + u"["_s + QString::number(i) + u"]: "_s + difference;
    }
    return {};
}

QString doubleDifference(double a, double b)
{
    return same(a, b) ? QString() : number(a) + u" vs "_s + number(b);
}

QString intDifference(int a, int b)
{
    return a == b ? QString() : QString::number(a) + u" vs "_s + QString::number(b);
}

// The group number itself does not count, only whether the note has a group: 4 against 9 is equal,
// 4 against -1 is not. The copies get the same number so that describeNotes cannot add "nogroup"
// on one side only.
QString noteDifference(const TimelineRenderNote& a, const TimelineRenderNote& b)
{
    TimelineRenderNote x = a;
    TimelineRenderNote y = b;
    x.groupId = y.groupId = 0;
    const QString da = describeNotes({ x });
    const QString db = describeNotes({ y });
    if (da != db)
        return da + u" vs "_s + db;
    // describeNotes leaves out the hi-speed, and the group was levelled above, so both are checked
    // here on the original notes.
    if (!same(a.hiSpeed, b.hiSpeed) || (a.groupId < 0) != (b.groupId < 0))
        return u"hi-speed or group membership"_s;
    return {};
}

// The flag is not part of the description, so it is compared on its own. A message with the same
// text on both sides therefore means that only the flag differs.
QString tickDifference(const TimelineRenderTick& a, const TimelineRenderTick& b)
{
    const QString da = describeTicks({ a });
    const QString db = describeTicks({ b });
    return da == db && a.flag == b.flag ? QString() : da + u" vs "_s + db;
}

QString barDifference(const TimelineBarLine& a, const TimelineBarLine& b)
{
    QString d;
    // Each step assigns `d` and tests it in one go; the extra parentheses are needed so that the
    // result is stored before isEmpty() is called.
    if (!(d = doubleDifference(a.second, b.second)).isEmpty())
        return u"second "_s + d;
    if (!(d = intDifference(a.numerator, b.numerator)).isEmpty())
        return u"numerator "_s + d;
    if (!(d = intDifference(a.denominator, b.denominator)).isEmpty())
        return u"denominator "_s + d;
    if (!(d = doubleDifference(a.beatSeconds, b.beatSeconds)).isEmpty())
        return u"beat "_s + d;
    return {};
}

// Goes from the line's own place and times to its contents, so a line that has merely shifted is
// reported by its number or offset and not by the notes that moved with it.
QString lineDifference(const TimelineRenderLine& a, const TimelineRenderLine& b)
{
    QString d;
    if (!(d = intDifference(a.lineNumber, b.lineNumber)).isEmpty())
        return u"lineNumber "_s + d;
    if (!(d = intDifference(a.startOffset, b.startOffset)).isEmpty())
        return u"startOffset "_s + d;
    if (!(d = doubleDifference(a.startSecond, b.startSecond)).isEmpty())
        return u"startSecond "_s + d;
    if (!(d = doubleDifference(a.endSecond, b.endSecond)).isEmpty())
        return u"endSecond "_s + d;
    if (!(d = listDifference("bars", a.bars, b.bars, barDifference)).isEmpty())
        return d;
    if (!(d = listDifference("ticks", a.ticks, b.ticks, tickDifference)).isEmpty())
        return d;
    return listDifference("notes", a.notes, b.notes, noteDifference);
}

QString stateDifference(const TimelineScanState& a, const TimelineScanState& b)
{
    if (sameScanState(a, b))
        return {};
    QString text;
    // sameScanState alone decides; this text is only for the message. The temporary QDebug ends
    // with the statement, so `text` is complete when it is returned.
    QDebug(&text) << a << "vs" << b;
    return text;
}

} // namespace

QString describeNotes(const QList<TimelineRenderNote>& notes)
{
    QStringList parts;
    for (const TimelineRenderNote& note : notes) {
        QString text = kindName(note.kind) + u'@' + number(note.second);
        // A negative time stands for "none" here and in the move start below; 0 is a real time and
        // is printed.
        if (note.endSecond >= 0.0)
            text += u'-' + number(note.endSecond);
        if (note.moveStartSecond >= 0.0)
            text += u" move="_s + number(note.moveStartSecond);
        text += u" b"_s + QString::number(note.startButton);
        if (note.endButton != note.startButton)
            text += u'>' + QString::number(note.endButton);
        text += u" c"_s + QString::number(note.column);
        if (note.flags)
            text += u' ' + flagNames(note.flags);
        if (note.groupId < 0)
            text += u" nogroup"_s;
        parts.append(text);
    }
    return parts.join(u"; "_s);
}

QString describeTicks(const QList<TimelineRenderTick>& ticks)
{
    QStringList parts;
    for (const TimelineRenderTick& tick : ticks)
        parts.append(u'c' + QString::number(tick.column) + u'@' + number(tick.second) + u" 1/"_s
            + QString::number(tick.divisor) + u" #"_s + QString::number(tick.tickIndex));
    return parts.join(u"; "_s);
}

QString renderStateDifference(const TimelineRenderState& expected, const TimelineRenderState& actual)
{
    QString d;
    if (!(d = listDifference("lines", expected.lines, actual.lines, lineDifference)).isEmpty())
        return d;
    if (expected.hasTailTick != actual.hasTailTick)
        return u"hasTailTick "_s + intDifference(expected.hasTailTick, actual.hasTailTick);
    // Both sides agree on hasTailTick by now, so testing one is enough. Without a tail tick its
    // contents are ignored.
    if (expected.hasTailTick && !(d = tickDifference(expected.tailTick, actual.tailTick)).isEmpty())
        return u"tailTick "_s + d;
    if (!(d = listDifference("measureSeconds", expected.measureSeconds, actual.measureSeconds, doubleDifference))
             .isEmpty())
        return d;
    if (!(d = listDifference("measureNumerators", expected.measureNumerators, actual.measureNumerators, intDifference))
             .isEmpty())
        return d;
    if (!(d = listDifference(
              "measureDenominators", expected.measureDenominators, actual.measureDenominators, intDifference))
             .isEmpty())
        return d;
    if (!(d = listDifference(
              "measureBeatSeconds", expected.measureBeatSeconds, actual.measureBeatSeconds, doubleDifference))
             .isEmpty())
        return d;
    if (!(d = listDifference("lineReachSeconds", expected.lineReachSeconds, actual.lineReachSeconds, doubleDifference))
             .isEmpty())
        return d;
    if (!(d = listDifference(
              "lineHoldReachSeconds", expected.lineHoldReachSeconds, actual.lineHoldReachSeconds, doubleDifference))
             .isEmpty())
        return d;
    // Each row pairs a name with the expected and the actual value, which lets one loop produce
    // messages like "chartEndSecond 12 vs 12.5". A new scalar field needs a row here to be
    // compared.
    const std::pair<const char*, std::pair<double, double>> scalars[] = {
        { "tailMeasureStartSecond", { expected.tailMeasureStartSecond, actual.tailMeasureStartSecond } },
        { "tailMeasureSeconds", { expected.tailMeasureSeconds, actual.tailMeasureSeconds } },
        { "tailNumerator", { expected.tailNumerator, actual.tailNumerator } },
        { "tailDenominator", { expected.tailDenominator, actual.tailDenominator } },
        { "chartEndSecond", { expected.chartEndSecond, actual.chartEndSecond } },
        { "contentStartSecond", { expected.contentStartSecond, actual.contentStartSecond } },
        { "contentEndSecond", { expected.contentEndSecond, actual.contentEndSecond } },
    };
    for (const auto& [name, values] : scalars) {
        if (!(d = doubleDifference(values.first, values.second)).isEmpty())
            return QString::fromLatin1(name) + u' ' + d;
    }
    return {};
}

// Starts with the snapshots, whose differences name a concrete note or tick, and goes on to the
// index's own data only when those agree.
QString indexDifference(const TimelineChartIndex& expected, const TimelineChartIndex& actual)
{
    QString d = renderStateDifference(expected.snapshot(), actual.snapshot());
    if (!d.isEmpty())
        return u"render state: "_s + d;
    if (expected.text() != actual.text())
        return u"text differs"_s;
    d = listDifference("lines", expected.lines(), actual.lines(),
        [&expected, &actual](const TimelineIndexLine& a, const TimelineIndexLine& b) {
            QString e;
            // Each line is looked up in the index it came from. The message "text" also covers a
            // line that has the same characters at another offset.
            if (a.startOffset != b.startOffset || expected.lineText(a) != actual.lineText(b))
                return u"text"_s;
            if (!(e = stateDifference(a.carryIn, b.carryIn)).isEmpty())
                return u"carryIn "_s + e;
            // Reached only when text and carryIn agree, so a "carryOut" message means that the
            // same line, scanned from the same state, ended differently.
            if (!(e = stateDifference(a.carryOut, b.carryOut)).isEmpty())
                return u"carryOut "_s + e;
            // The second is compared even when neither line has a marker, so the value kept for
            // "no marker" must agree too. The cells and notes below follow the same rule.
            if (a.hasEndMarker != b.hasEndMarker || !same(a.endMarkerSecond, b.endMarkerSecond))
                return u"end marker"_s;
            if (a.hasCells != b.hasCells || !same(a.tailCellSecond, b.tailCellSecond))
                return u"cells"_s;
            if (a.hasNotes != b.hasNotes || !same(a.firstNoteSecond, b.firstNoteSecond)
                || !same(a.lastNoteSecond, b.lastNoteSecond))
                return u"note seconds"_s;
            return QString();
        });
    if (!d.isEmpty())
        return d;
    const QList<QList<TimelineCellRange>> expectedRanges = expected.cellRanges();
    const QList<QList<TimelineCellRange>> actualRanges = actual.cellRanges();
    // Two levels of lists give messages like "cellRanges[1]: cells[0]: cell range", where the
    // outer number is the place in the outer list and the inner one the range within it.
    d = listDifference("cellRanges", expectedRanges, actualRanges,
        [](const QList<TimelineCellRange>& a, const QList<TimelineCellRange>& b) {
            return listDifference("cells", a, b, [](const TimelineCellRange& x, const TimelineCellRange& y) {
                return x.column == y.column && x.startOffset == y.startOffset && x.endOffset == y.endOffset
                        && x.startLine == y.startLine && x.startColumn == y.startColumn && x.lastLine == y.lastLine
                        && x.lastColumn == y.lastColumn && x.endLine == y.endLine && x.endColumn == y.endColumn
                        && x.hasNoteText == y.hasNoteText
                    ? QString()
                    : u"cell range"_s;
            });
        });
    if (!d.isEmpty())
        return d;
    d = listDifference("sourceAnchors", expected.sourceAnchors(), actual.sourceAnchors(),
        [](const TimelineSourceAnchor& a, const TimelineSourceAnchor& b) {
            return a.lineNumber == b.lineNumber && a.column == b.column && same(a.second, b.second) ? QString()
                                                                                                    : u"anchor"_s;
        });
    if (!d.isEmpty())
        return d;
    d = listDifference("beatSegments", expected.beatSegments(), actual.beatSegments(),
        [](const TimelineBeatSegment& a, const TimelineBeatSegment& b) {
            QString x;
            QString y;
            // Both texts are written up front because the message shows whole segments, while the
            // decision below goes field by field with the tolerance for seconds.
            QDebug(&x) << a;
            QDebug(&y) << b;
            return same(a.startSecond, b.startSecond) && same(a.endSecond, b.endSecond)
                    && a.startOffset == b.startOffset && a.endOffset == b.endOffset && a.anchorLine == b.anchorLine
                    && a.anchorColumn == b.anchorColumn && a.hasNoteText == b.hasNoteText
                ? QString()
                : x + u" vs "_s + y;
        });
    if (!d.isEmpty())
        return d;
    // The last comparison, so its result is the answer: empty here means that every check above
    // has passed as well.
    return listDifference("noteLineIndexes", expected.noteLineIndexes(), actual.noteLineIndexes(), intDifference);
}

// Scans one line by itself, with an otherwise empty index and a default start state, so nothing
// carried over from earlier lines can influence the result.
ScannedLine scanSingleLine(const QString& text)
{
    TimelineChartIndex index;
    ScannedLine line;
    line.lineId = 1;
    const TimelineScanState start;
    // The render line handed over is the one inside `line`, so returning `line` brings both
    // results back together.
    scanLine(&index, &line, &line.renderLine, text, &start);
    return line;
}

} // namespace vorlane::test
