/*
 * Rewrites a selected stretch of chart text onto a finer or coarser grid by scaling its "{n}"
 * divisors and its commas by the same factor, so that notes keep their time. The four entry points
 * at the end lead to one driver, which sets aside text that must stay as written, states the
 * divisor in force in front of the rest and hands that to the mapper for the chosen step. Doubling
 * walks the text line by line; the other three mappers cut it at each divisor and decide segment
 * by segment whether it can be scaled. Segments that cannot be scaled are copied unchanged and
 * reported through an optional record. The driver then removes or keeps the inserted divisor and,
 * if later text depends on the old one, writes that back behind the rewritten part.
 */
#include "common/OperationScope.h"
#include "core/chart/parser/NoteTokenChecks.h"
#include "core/chart/transform/ChartBatchTransformDetail.h"
#include "core/chart/transform/SelectionTokenScan.h"

#include <limits>

namespace vorlane::chart_transform {

namespace detail {

namespace {

// Largest divisor that can be doubled and still be read back by parseDivisor: 1073741823 * 2 =
// 2147483646, one below the qint32 maximum.
constexpr qint32 kUpLimit = 1073741823;
// Largest divisor that can be tripled within qint32: 715827882 * 3 = 2147483646.
constexpr qint32 kHalfUpLimit = 715827882;

// Stored in the result as a plain qint32, where 0 means that nothing was skipped; recordSkip
// relies on that zero.
enum class SkipReason : qint32 { None = 0, Incompatible = 1, Limit = 2 };

// Counts each skip but keeps only the first reason, so a Limit after an Incompatible raises the
// count and leaves the reason alone. A null record is allowed and turns reporting off.
void recordSkip(SubdivisionTransformResult* record, SkipReason reason)
{
    if (!record)
        return;
    ++record->skippedCount;
    if (record->skipReason == 0)
        record->skipReason = static_cast<qint32>(reason);
}

// Takes qint64 so that callers can multiply a qint32 divisor before any range question arises.
QString divisorText(qint64 value)
{
    return QStringLiteral("{%1}").arg(value);
}

// Stands for an absolute step in force from the text before the selection.
const QString kAbsoluteCarry = QStringLiteral("{#}");

// Looks only at the first "}" and the text up to it. That is enough for segments from
// splitAtDivisors, which cuts in front of every step, so a step can only stand at the start of a
// segment.
bool startsWithAbsoluteStep(const QString& segment)
{
    const qsizetype close = segment.indexOf(u'}');
    return close >= 0 && isAbsoluteStep(QStringView(segment).left(close + 1));
}

bool startsComment(const QString& text, qsizetype i)
{
    return text.at(i) == u'|' && i + 1 < text.size() && text.at(i + 1) == u'|';
}

bool startsHiSpeed(const QString& text, qsizetype i)
{
    return QStringView(text).mid(i, 4) == u"<HS*";
}

// End (one past) of the group or comment opening at i, or -1 without its
// closer. Comments end after their "\n"; brace groups after "}".
qsizetype groupEnd(const QString& text, qsizetype i)
{
    // A character that opens nothing is a group of length one and returns i + 1, so a result of -1
    // always means a missing closer.
    qsizetype close = -1;
    if (startsComment(text, i))
        close = text.indexOf(u'\n', i + 2);
    else if (text.at(i) == u'(')
        close = text.indexOf(u')', i + 1);
    else if (text.at(i) == u'[')
        close = text.indexOf(u']', i + 1);
    else if (text.at(i) == u'{')
        close = text.indexOf(u'}', i + 1);
    else if (startsHiSpeed(text, i))
        close = text.indexOf(u'>', i + 4);
    else
        return i + 1;
    return close < 0 ? -1 : close + 1;
}

// A "<" counts only as the start of "<HS*"; any other "<" is ordinary note text.
bool opensGroup(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    return c == u'(' || c == u'[' || c == u'{' || startsComment(text, i) || startsHiSpeed(text, i);
}

enum class Grid { Half, Third };

bool onGrid(int commas, Grid grid)
{
    return grid == Grid::Half ? commas % 2 == 0 : commas % 3 == 0;
}

// Tells whether merging commas in twos or threes would move anything. Commas are counted from the
// start of the segment, and each note, "[", "(" or "<HS*" must come after a multiple of 2 or 3.
// For Half, "{8}1,,2,," passes because 2 follows two commas, while "{8}1,2," fails because it
// follows one. The total at the end is not checked: surplus commas after the last note are left
// for the rewriting rule to handle.
bool gridCheck(const QString& segment, Grid grid, const std::function<bool(qint32)>& divisorFits)
{
    int commas = 0;
    qsizetype i = 0;
    while (i < segment.size()) {
        const QChar c = segment.at(i);
        if (c == u',') {
            ++commas;
            ++i;
            continue;
        }
        // Blanks take no time, so they may stand anywhere between grid points.
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (opensGroup(segment, i)) {
            // A BPM mark must sit on the grid too: the comma before it could
            // not be dropped or split without moving everything after it.
            const bool noteGroup = c == u'[' || c == u'(' || startsHiSpeed(segment, i);
            // Comments and brace groups are exempt, since they hold no note whose time could
            // shift.
            if (noteGroup && !onGrid(commas, grid))
                return false;
            const qsizetype end = groupEnd(segment, i);
            // A comment on the last line holds no notes; an unclosed group ends the walk.
            if (end < 0)
                return startsComment(segment, i) || onGrid(commas, grid);
            // One divisor that does not divide evenly rejects the whole segment. Brace groups that
            // are not divisors are passed over.
            if (c == u'{') {
                if (const auto value = parseDivisor(QStringView(segment).mid(i, end - i));
                    value && !divisorFits(*value))
                    return false;
            }
            i = end;
            continue;
        }
        // Each character of a note is tested, but the count only changes at commas, so a note
        // passes or fails as a whole.
        if (!onGrid(commas, grid))
            return false;
        ++i;
    }
    return true;
}

// Copies the group or comment at i into `out`; false when the rest was copied
// because its closer is missing.
bool copyGroup(const QString& text, qsizetype& i, QString& out)
{
    // Advances i past what was copied. With a missing closer i ends at the text's size, so the
    // caller's loop has nothing left to read.
    const qsizetype end = groupEnd(text, i);
    if (end < 0) {
        out.append(QStringView(text).mid(i));
        i = text.size();
        return false;
    }
    out.append(QStringView(text).mid(i, end - i));
    i = end;
    return true;
}

// Shared walk of the down, half-down and three-halves rules. `flush` writes a
// comma run (with whether only blanks follow and the last divisor);
// `divisor` writes a divisor group.
// The rest of the line from i holds a comma.
bool lineHasCommaFrom(const QString& text, qsizetype i)
{
    // Without a further line break the length is -1, which makes mid() take everything to the end.
    const qsizetype lineEnd = text.indexOf(u'\n', i);
    return QStringView(text).mid(i, lineEnd < 0 ? -1 : lineEnd - i).contains(u',');
}

// Walks a segment, collecting commas into runs and copying other text. `flush` appends the scaled
// run to the string it is given; `divisor` returns the replacement for a recognised "{n}".
// `current` holds the divisor as it was written, not as scaled, so that `flush` can restate the
// old grid for commas that do not fit the new one.
template <typename Flush, typename Divisor>
QString rewriteSegment(const QString& segment, Flush&& flush, Divisor&& divisor)
{
    QString out;
    out.reserve(segment.size());
    int run = 0;
    // Blanks and comments met inside a run; written after it, so that a run
    // broken over lines is scaled as one.
    QString pending;
    int commasAfterBreak = 0; // of the run, after the last line break in pending
    qint32 current = 0;
    // Writes the scaled run and what stood inside it. A line that had only the
    // run's commas keeps one of them, unless the line before would lose its
    // last one: a line with notes and no comma is an error.
    const auto writeRun = [&](qsizetype next, bool nothingFollows) {
        QString scaled;
        flush(scaled, run, nothingFollows, current);
        // With halving, "{8}1,,\n,,2" has a run of four commas, which scales to ",,". The last
        // line would be left with the note 2 and no comma, so one comma is moved behind the break:
        // "{4}1,\n,2". The move is refused when the run scales to a single comma and the line
        // before has no other.
        const bool moveOne = commasAfterBreak > 0 && scaled.endsWith(u',') && !lineHasCommaFrom(segment, next)
            && (scaled.count(u',') > 1 || QStringView(out).mid(out.lastIndexOf(u'\n') + 1).contains(u','));
        if (moveOne)
            scaled.chop(1);
        out.append(scaled);
        out.append(pending);
        if (moveOne)
            out.append(u',');
        pending.clear();
        run = 0;
        commasAfterBreak = 0;
    };
    qsizetype i = 0;
    while (i < segment.size()) {
        const QChar c = segment.at(i);
        if (c == u',') {
            ++run;
            if (pending.contains(u'\n'))
                ++commasAfterBreak;
            ++i;
            continue;
        }
        // Blanks and closed comments do not end a run. An unclosed comment does: it falls through,
        // the run is written first, and the comment is then copied to the end.
        if (run > 0 && (c.isSpace() || startsComment(segment, i))) {
            const qsizetype end = c.isSpace() ? i + 1 : groupEnd(segment, i);
            if (end >= 0) {
                pending.append(QStringView(segment).mid(i, end - i));
                // Only commas on the run's last line count, so each further line break starts the
                // count again.
                if (pending.endsWith(u'\n'))
                    commasAfterBreak = 0;
                i = end;
                continue;
            }
        }
        // The run has to be written before the next item is handled, because a divisor coming next
        // would replace `current`, which still belongs to this run.
        if (run > 0)
            writeRun(i, !hasContentFrom(segment, i));
        if (c == u'{') {
            const qsizetype end = groupEnd(segment, i);
            if (end < 0) {
                out.append(QStringView(segment).mid(i));
                break;
            }
            const QStringView group = QStringView(segment).mid(i, end - i);
            if (const auto value = parseDivisor(group)) {
                // Set before the callback, so commas that follow are flushed with the value as
                // written even though the output holds the scaled one.
                current = *value;
                out.append(divisor(*value, group));
            } else {
                out.append(group);
            }
            i = end;
        } else if (opensGroup(segment, i)) {
            if (!copyGroup(segment, i, out))
                break;
        } else {
            out.append(c);
            ++i;
        }
    }
    if (run > 0)
        writeRun(segment.size(), true);
    out.append(pending);
    return out;
}

// Rewrites every run of commas and every divisor of the segment (the triple
// rule of half up, which needs no grid).
QString tripleSegment(const QString& segment, int* changed, SubdivisionTransformResult* record)
{
    // Every comma becomes three and the divisor is tripled, so each note stays on the grid
    // wherever it stood: "{4}1,2," becomes "{12}1,,,2,,,". The change count rises by two for each
    // comma and one for the divisor, here 5.
    return rewriteSegment(
        segment,
        [&](QString& out, int run, bool, qint32) {
            out.append(QString(3 * run, u','));
            *changed += 2 * run;
        },
        [&](qint32 value, QStringView group) {
            if (value > kHalfUpLimit) {
                recordSkip(record, SkipReason::Limit);
                return group.toString();
            }
            ++*changed;
            return divisorText(qint64(value) * 3);
        });
}

// Empty when the segment starts with anything but a valid "{n}", such as the text in front of the
// first divisor. Half up needs a leading divisor before it can triple.
std::optional<qint32> leadingDivisor(const QString& segment)
{
    if (!segment.startsWith(u'{'))
        return std::nullopt;
    const qsizetype close = segment.indexOf(u'}');
    if (close < 0)
        return std::nullopt;
    return parseDivisor(QStringView(segment).left(close + 1));
}

using SegmentRule = std::function<QString(const QString&, int*, SubdivisionTransformResult*)>;

// Common frame of the two lowering rules. Each segment is either copied or passed to `rule`; the
// pieces are joined in order, so skipped segments come out exactly as they went in. A skip is
// recorded only if the segment holds more than blanks and comments.
QString convertSegments(const QString& body, const std::function<bool(const QString&)>& passes, int runLength,
    const SegmentRule& rule, int* changed, SubdivisionTransformResult* record)
{
    QString out;
    out.reserve(body.size());
    for (const QString& segment : splitAtDivisors(body)) {
        if (startsWithAbsoluteStep(segment)) {
            // Its commas are seconds, not grid steps: copied as written.
            if (hasContentFrom(segment, segment.indexOf(u'}') + 1))
                recordSkip(record, SkipReason::Incompatible);
            out.append(segment);
        } else if (!passes(segment)) {
            if (hasContentFrom(segment, 0))
                recordSkip(record, SkipReason::Incompatible);
            // Too few adjacent commas to merge is not a failure: the segment is copied without
            // recording a skip.
            out.append(segment);
        } else if (!hasCommaRun(segment, runLength)) {
            out.append(segment);
        } else {
            out.append(rule(segment, changed, record));
        }
    }
    return out;
}

} // namespace

// Finds where a last step without its closing comma begins. "1,,2" gives 3, the offset of the 2;
// "1,,2," gives 5, the size, because nothing is left open. Marks in "(", "{" and "<HS*" as well as
// comments do not count as notes, but "[" does. Without any comma the result is 0 if there are
// notes, so the whole body is such a step.
qsizetype trailingStepStart(const QString& body)
{
    qsizetype stepStart = 0;
    bool notes = false;
    qsizetype i = 0;
    while (i < body.size()) {
        const QChar c = body.at(i);
        if (c == u',') {
            stepStart = i + 1;
            notes = false;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (opensGroup(body, i) && c != u'[') {
            const qsizetype end = groupEnd(body, i);
            if (end < 0) {
                // An unclosed comment holds no notes; an unclosed mark may.
                notes = notes || !startsComment(body, i);
                break;
            }
            i = end;
        } else {
            notes = true;
            ++i;
        }
    }
    return notes ? stepStart : body.size();
}

// Accepts braces around digits only, with a value from 1 to the qint32 maximum. "{}", "{0}",
// "{#1}" and "{4x}" all give nullopt, and callers then treat the group as plain text.
std::optional<qint32> parseDivisor(QStringView group)
{
    if (group.size() < 3 || group.front() != u'{' || group.back() != u'}')
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : group.mid(1, group.size() - 2)) {
        if (!c.isDigit())
            return std::nullopt;
        value = value * 10 + c.digitValue();
        // Tested after every digit, so the qint64 cannot overflow however many digits follow.
        if (value > std::numeric_limits<qint32>::max())
            return std::nullopt;
    }
    if (value < 1)
        return std::nullopt;
    return static_cast<qint32>(value);
}

bool isAbsoluteStep(QStringView group)
{
    return group.size() >= 3 && group.startsWith(u"{#") && group.back() == u'}';
}

// The last recognised step in the text decides. Brace groups that are neither a divisor nor an
// absolute step leave the state unchanged, and groups inside comments or other brackets are jumped
// over.
bool lastStepIsAbsolute(const QString& text)
{
    bool absolute = false;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (startsComment(text, i) || c == u'(' || c == u'[' || c == u'{') {
            const qsizetype end = groupEnd(text, i);
            // Whatever follows a missing closer belongs to the open group, so the state reached so
            // far stands.
            if (end < 0)
                break;
            if (c == u'{') {
                const QStringView group = QStringView(text).mid(i, end - i);
                if (isAbsoluteStep(group))
                    absolute = true;
                else if (parseDivisor(group))
                    absolute = false;
            }
            i = end;
            continue;
        }
        ++i;
    }
    return absolute;
}

// Absolute steps are ignored here: "{8}1,{#1}2," still gives 8. Callers that care must ask
// lastStepIsAbsolute as well.
std::optional<qint32> lastDivisorValue(const QString& text)
{
    std::optional<qint32> last;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (startsComment(text, i) || c == u'(' || c == u'[' || c == u'{') {
            const qsizetype end = groupEnd(text, i);
            if (end < 0)
                break;
            if (c == u'{') {
                if (const auto value = parseDivisor(QStringView(text).mid(i, end - i)))
                    last = value;
            }
            i = end;
            continue;
        }
        ++i;
    }
    return last;
}

// Returns the offset in `body` at which the inherited divisor must be stated, or -1 when it need
// not or cannot be: no comma to scale, a step given before the first comma, or an unclosed group
// on the way there.
qsizetype divisorInsertPosition(const QString& prefix, const QString& body)
{
    const qsizetype lastLineStart = prefix.lastIndexOf(u'\n') + 1;
    const qsizetype comment = prefix.indexOf(u"||", lastLineStart);
    qsizetype counted = prefix.size();
    qsizetype start = 0;
    // The prefix ends inside a comment, so the first line of the body is comment text too.
    // Searching starts on the next line, and the character that decides the position is the one in
    // front of the "||".
    if (comment >= 0) {
        const qsizetype firstBreak = body.indexOf(u'\n');
        if (firstBreak < 0)
            return -1;
        start = firstBreak + 1;
        counted = comment;
    }

    qsizetype comma = -1;
    qsizetype i = start;
    while (i < body.size()) {
        const QChar c = body.at(i);
        if (c == u',') {
            comma = i;
            break;
        }
        if (startsComment(body, i) || c == u'(' || c == u'[' || c == u'{' || startsHiSpeed(body, i)) {
            const qsizetype end = groupEnd(body, i);
            if (end < 0)
                return -1;
            // A divisor or an absolute step before the first comma states the step itself.
            const QStringView group = QStringView(body).mid(i, end - i);
            if (c == u'{' && (parseDivisor(group) || isAbsoluteStep(group)))
                return -1;
            i = end;
            continue;
        }
        ++i;
    }
    if (comma < 0)
        return -1;
    // A prefix that ends in the middle of a note must not be cut by a divisor. With prefix
    // "{8}1,2" and body "3,4," the position is 1, in front of the comma, which gives "3{8},4,".
    if (counted > 0) {
        const QChar last = prefix.at(counted - 1);
        if (!last.isSpace() && last != u',' && last != u')' && last != u'}')
            return comma;
    }
    return start;
}

// Appends the divisor that held at the end of the original selection, so that the text after it
// keeps its timing. `selected` is the text before scaling and `result` the text after it.
QString restoreDivisorAfter(
    const QString& result, const QString& selected, const QString& after, int changedCount, qint32 restoreValue)
{
    // Unchanged text needs nothing restored, and after an absolute step a divisor would replace
    // that step for the text that follows.
    if (changedCount <= 0 || result == selected || lastStepIsAbsolute(selected))
        return result;
    // A divisor in the selection wins over the one inherited from before it; zero or less means
    // that there is nothing to restore.
    const qint32 value = lastDivisorValue(selected).value_or(restoreValue);
    if (value <= 0)
        return result;
    // Comments are stripped first, because a remainder of only comments, blanks or an end marker
    // has no steps that rely on the divisor.
    QStringList lines = after.split(u'\n');
    for (QString& line : lines) {
        if (const qsizetype comment = line.indexOf(u"||"); comment >= 0)
            line.truncate(comment);
    }
    const QString code = lines.join(u'\n').trimmed();
    if (code.isEmpty() || simai::isEndMarker(code))
        return result;
    qsizetype first = 0;
    while (first < after.size() && after.at(first).isSpace())
        ++first;
    // Text that opens with its own divisor does not depend on the old one.
    if (first < after.size() && after.at(first) == u'{') {
        const qsizetype close = after.indexOf(u'}', first);
        if (close >= 0 && parseDivisor(QStringView(after).mid(first, close + 1 - first)))
            return result;
    }
    return result + divisorText(value);
}

// Cuts in front of each divisor and absolute step, so "1,{8}2,{#1}3," gives "1,", "{8}2," and
// "{#1}3,". Only the first segment can lack a leading step. Joining the segments gives the input
// back, and empty text gives one empty segment.
QStringList splitAtDivisors(const QString& text)
{
    QStringList segments;
    QString current;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!opensGroup(text, i)) {
            current.append(text.at(i));
            ++i;
            continue;
        }
        const qsizetype end = groupEnd(text, i);
        if (end < 0) {
            current.append(QStringView(text).mid(i));
            break;
        }
        const QStringView group = QStringView(text).mid(i, end - i);
        // Steps inside comments or other brackets never cut, since those groups are consumed
        // whole. The test for empty text avoids an empty first segment when the text starts with a
        // step.
        if (text.at(i) == u'{' && (parseDivisor(group) || isAbsoluteStep(group)) && !current.isEmpty()) {
            segments.append(current);
            current.clear();
        }
        current.append(group);
        i = end;
    }
    if (!current.isEmpty() || segments.isEmpty())
        segments.append(current);
    return segments;
}

// Blanks and comments are not content, while a bare comma or a brace group is. A negative start is
// treated as 0.
bool hasContentFrom(const QString& text, qsizetype from)
{
    qsizetype i = qMax<qsizetype>(from, 0);
    while (i < text.size()) {
        if (startsComment(text, i)) {
            const qsizetype lineEnd = text.indexOf(u'\n', i);
            if (lineEnd < 0)
                return false;
            i = lineEnd + 1;
            continue;
        }
        if (!text.at(i).isSpace())
            return true;
        ++i;
    }
    return false;
}

bool hasCommaRun(const QString& text, int length)
{
    return length > 0 && text.contains(QString(length, u','));
}

// Halving needs an even divisor: {6} can become {3}, but {5} has no half.
bool canHalve(const QString& segment)
{
    return gridCheck(segment, Grid::Half, [](qint32 n) { return n % 2 == 0; });
}

// Needs a divisor that is a multiple of 3, so that {12} becomes {8} exactly.
bool canScaleTwoThirds(const QString& segment)
{
    return gridCheck(segment, Grid::Third, [](qint32 n) { return n % 3 == 0; });
}

// Three commas replace two, hence the Half grid. The limit matches the one for tripling, so a
// segment with a larger divisor fails both ways of half up and is reported as Limit.
bool canScaleThreeHalves(const QString& segment)
{
    return gridCheck(segment, Grid::Half, [](qint32 n) { return n % 2 == 0 && n <= kHalfUpLimit; });
}

// Doubling can never push a note off the grid, so no grid check or segment split is needed.
// "{4}1,2," becomes "{8}1,,2,," with a change count of 3: one divisor and two commas. Going line
// by line lets a comment be copied up to the line's end.
QString subdivideUp(const QString& body, int* changed, SubdivisionTransformResult* record)
{
    QString out;
    out.reserve(body.size() * 2);
    // After an absolute step "{#s}" each comma is s seconds: commas stay as
    // written until the next divisor.
    bool absolute = false;
    const QStringList lines = body.split(u'\n');
    for (qsizetype l = 0; l < lines.size(); ++l) {
        if (l > 0)
            out.append(u'\n');
        const QString& line = lines.at(l);
        qsizetype i = 0;
        while (i < line.size()) {
            const QChar c = line.at(i);
            if (startsComment(line, i)) {
                out.append(QStringView(line).mid(i));
                break;
            }
            if (c == u'{') {
                const qsizetype end = groupEnd(line, i);
                if (end < 0) {
                    out.append(QStringView(line).mid(i));
                    break;
                }
                const QStringView group = QStringView(line).mid(i, end - i);
                const auto value = parseDivisor(group);
                if (isAbsoluteStep(group)) {
                    absolute = true;
                    // The skip is recorded once at the step itself, and only if content follows on
                    // this line or a later one.
                    const QString rest = line.mid(end) + u'\n' + lines.mid(l + 1).join(u'\n');
                    if (hasContentFrom(rest, 0))
                        recordSkip(record, SkipReason::Incompatible);
                    out.append(group);
                } else if (value && *value <= kUpLimit) {
                    absolute = false;
                    out.append(divisorText(qint64(*value) * 2));
                    ++*changed;
                } else {
                    if (value)
                        absolute = false;
                    if (value)
                        recordSkip(record, SkipReason::Limit);
                    out.append(group);
                }
                i = end;
            } else if (c == u'(' || c == u'[' || startsHiSpeed(line, i)) {
                if (!copyGroup(line, i, out))
                    break;
            } else if (c == u',' && absolute) {
                out.append(c);
                ++i;
            } else if (c == u',') {
                out.append(QStringLiteral(",,"));
                ++*changed;
                ++i;
            } else {
                out.append(c);
                ++i;
            }
        }
    }
    return out;
}

// Merges commas in pairs and halves the divisor: "{8}1,,2,," becomes "{4}1,2,". Segments with a
// note on an odd comma count or an odd divisor are left alone.
QString subdivideDown(const QString& body, int* changed, SubdivisionTransformResult* record)
{
    const SegmentRule rule = [](const QString& segment, int* count, SubdivisionTransformResult*) {
        return rewriteSegment(
            segment,
            [&](QString& out, int run, bool nothingFollows, qint32 current) {
                out.append(QString(run / 2, u','));
                // An odd comma after the last note is half a step on the new grid, so it is
                // written under the old divisor: "{8}1,,," becomes "{4}1,{8},". That comma
                // survives and is not counted as a change.
                if (run % 2 == 1 && nothingFollows && current > 0) {
                    out.append(divisorText(current) + u',');
                    *count += run - run / 2 - 1;
                } else {
                    *count += run - run / 2;
                }
            },
            [&](qint32 value, QStringView) {
                ++*count;
                return divisorText(value / 2);
            });
    };
    return convertSegments(body, canHalve, 2, rule, changed, record);
}

// Replaces three commas with two and scales the divisor by two thirds. In "{12}1,,,2,,,," the last
// run has four commas: three become two and the surplus one is restated on the old grid, giving
// "{8}1,,2,,{12},".
QString subdivideHalfDown(const QString& body, int* changed, SubdivisionTransformResult* record)
{
    const SegmentRule rule = [](const QString& segment, int* count, SubdivisionTransformResult*) {
        return rewriteSegment(
            segment,
            [&](QString& out, int run, bool nothingFollows, qint32 current) {
                const int kept = (run / 3) * 2;
                const int rest = run % 3;
                out.append(QString(kept, u','));
                if (rest > 0 && nothingFollows && current > 0) {
                    out.append(divisorText(current) + QString(rest, u','));
                    *count += run - kept - rest;
                } else {
                    *count += run - kept;
                }
            },
            [&](qint32 value, QStringView) {
                ++*count;
                // Dividing first is exact, because canScaleTwoThirds admits only multiples of 3,
                // and it keeps the product below the original value.
                return divisorText((value / 3) * 2);
            });
    };
    return convertSegments(body, canScaleTwoThirds, 3, rule, changed, record);
}

// Prefers three commas for two, as in "{8}1,,2,," to "{12}1,,,2,,,". If a note sits on an odd
// comma or the divisor is odd, it falls back to tripling: "{8}1,2," becomes "{24}1,,,2,,,". One
// body may mix both factors, because the choice is made for each segment.
QString subdivideHalfUp(const QString& body, int* changed, SubdivisionTransformResult* record)
{
    QString out;
    out.reserve(body.size() * 2);
    for (const QString& segment : splitAtDivisors(body)) {
        if (startsWithAbsoluteStep(segment)) {
            if (hasContentFrom(segment, segment.indexOf(u'}') + 1))
                recordSkip(record, SkipReason::Incompatible);
            out.append(segment);
            continue;
        }
        if (canScaleThreeHalves(segment)) {
            if (!hasCommaRun(segment, 2)) {
                out.append(segment);
                continue;
            }
            out.append(rewriteSegment(
                segment,
                [&](QString& text, int run, bool nothingFollows, qint32 current) {
                    // The even part of the run is scaled and an odd last comma keeps its old
                    // length: "{8}1,,," becomes "{12}1,,,{8},".
                    text.append(QString(((run - run % 2) * 3) / 2, u','));
                    if (run % 2 == 1) {
                        if (nothingFollows && current > 0)
                            text.append(divisorText(current));
                        text.append(u',');
                    }
                    *changed += (run - run % 2) / 2;
                },
                [&](qint32 value, QStringView group) {
                    if (value > kHalfUpLimit) {
                        recordSkip(record, SkipReason::Limit);
                        return group.toString();
                    }
                    if (value % 2 != 0)
                        return group.toString();
                    ++*changed;
                    return divisorText(qint64(value / 2) * 3);
                }));
            continue;
        }
        // Tripling is allowed only when the divisor stands in the segment, since commas multiplied
        // without it would change their time.
        const auto leading = leadingDivisor(segment);
        if (leading && *leading <= kHalfUpLimit) {
            out.append(tripleSegment(segment, changed, record));
            continue;
        }
        // Blank segments are not reported. Limit is given only for a leading divisor that is too
        // large; a missing one counts as Incompatible.
        if (hasContentFrom(segment, 0))
            recordSkip(record, leading && *leading > kHalfUpLimit ? SkipReason::Limit : SkipReason::Incompatible);
        out.append(segment);
    }
    return out;
}

} // namespace detail

namespace {

using StepMapper = QString (*)(const QString&, int*, SubdivisionTransformResult*);

// A value outside the four cases gives a null pointer, which the driver tests before use.
StepMapper mapperFor(SubdivisionStep step)
{
    switch (step) {
    case SubdivisionStep::Up:
        return detail::subdivideUp;
    case SubdivisionStep::Down:
        return detail::subdivideDown;
    case SubdivisionStep::HalfUp:
        return detail::subdivideHalfUp;
    case SubdivisionStep::HalfDown:
        return detail::subdivideHalfDown;
    }
    return nullptr;
}

// The common driver: states the divisor in force at the selection's start so
// that it scales with the body, and writes the old one back behind the
// selection when the following text relies on it.
SubdivisionTransformResult runSubdivision(
    const QString& selected, const SelectionContext& context, SubdivisionStep step, SubdivisionTransformResult* record)
{
    // The order below matters: kept parts are cut off first, then the divisor is inserted, the
    // body mapped, the inserted divisor settled and the kept parts joined again. `record` may be
    // null, which leaves the skip fields at their defaults.
    SubdivisionTransformResult result;
    const StepMapper mapper = mapperFor(step);
    if (!mapper)
        return result;
    const detail::SelectionSplit split = detail::splitSelectionText(selected);
    const QString prefix = context.before + split.head;
    // A first line that continues a comment of the text before is comment
    // text: it is kept as it is and only the lines after it are rewritten.
    QString kept;
    QString body = split.body;
    if (prefix.indexOf(u"||", prefix.lastIndexOf(u'\n') + 1) >= 0) {
        const qsizetype firstBreak = body.indexOf(u'\n');
        kept = firstBreak < 0 ? body : body.left(firstBreak + 1);
        body.remove(0, kept.size());
    }
    // A last step whose comma lies after the selection is kept as written: its
    // time depends on the divisor in force at its start, which is restored.
    const QString trailing = body.mid(detail::trailingStepStart(body));
    body.chop(trailing.size());
    // Notes that continue an absolute step of the text before keep it: the body
    // starts with a stand-in for that step, removed again after the mapping.
    const bool carriesAbsolute = detail::lastStepIsAbsolute(prefix);
    if (carriesAbsolute)
        body.prepend(detail::kAbsoluteCarry);
    // The position is searched in the kept line plus the body, because the function looks for the
    // end of the comment itself; the offset is then shifted back to the body alone.
    qsizetype pos = carriesAbsolute ? -1 : detail::divisorInsertPosition(prefix, kept + body);
    if (pos >= 0)
        pos -= kept.size();
    qint32 current = 0;
    QString marker;
    if (pos >= 0) {
        // With no divisor anywhere before the selection, a value of 4 is assumed.
        current = detail::lastDivisorValue(prefix).value_or(4);
        marker = QStringLiteral("{%1}").arg(current);
        body.insert(pos, marker);
    }
    int count = 0;
    QString rewritten = mapper(body, &count, record);
    if (carriesAbsolute && rewritten.startsWith(detail::kAbsoluteCarry))
        rewritten.remove(0, detail::kAbsoluteCarry.size());
    qint32 restoreValue = 0;
    if (pos >= 0) {
        // Nothing in front of pos holds a comma or a step, so the offset is still valid after
        // mapping. If the marker comes back unchanged, its segment was not scaled and it is taken
        // out again. Otherwise the scaled marker must stay: with "{8}" before the selection,
        // doubling "1,2," gives "{16}1,,2,,", and 8 is remembered for the text behind.
        if (QStringView(rewritten).mid(pos, marker.size()) == marker)
            rewritten.remove(pos, marker.size());
        else
            restoreValue = current;
    }
    if (record) {
        result.skippedCount = record->skippedCount;
        result.skipReason = record->skipReason;
    }
    result.changedCount = count;
    // The divisor written back goes in front of the kept last step and tail,
    // which belong to the text after the selection, and in front of a comment
    // that ends the selection (it would become comment text there).
    QString following = trailing + split.tail;
    if (trailing.isEmpty()) {
        const qsizetype comment = rewritten.indexOf(u"||", rewritten.lastIndexOf(u'\n') + 1);
        if (comment >= 0) {
            following.prepend(rewritten.mid(comment));
            rewritten.truncate(comment);
        }
    }
    // The selection without the parts that moved into `following`. Those were copied character for
    // character, so their length can be cut from the end of the original.
    const QString converted = selected.left(selected.size() - following.size());
    result.text = detail::restoreDivisorAfter(
                      split.head + kept + rewritten, converted, following + context.after, count, restoreValue)
        + following;
    return result;
}

// Drops the skip information and returns only the text. `changed` may be null; otherwise it is
// overwritten, not added to.
QString runWithoutRecord(const QString& text, const SelectionContext& context, SubdivisionStep step, int* changed)
{
    const SubdivisionTransformResult result = runSubdivision(text, context, step, nullptr);
    if (changed)
        *changed = result.changedCount;
    return result.text;
}

} // namespace

// The variant that also reports skipped parts, through a fresh record for each call.
SubdivisionTransformResult transformSubdivisionSelection(
    const QString& selected, const SelectionContext& context, SubdivisionStep step)
{
    logging::OperationScope scope("vorlane::chart_transform::transformSubdivisionSelection");
    SubdivisionTransformResult record;
    return runSubdivision(selected, context, step, &record);
}

// Doubles the grid. The change count includes the divisor that the driver may have inserted, so it
// can exceed the number of commas touched.
QString raiseSubdivisionForSelection(const QString& text, const SelectionContext& context, int* changed)
{
    logging::OperationScope scope("vorlane::chart_transform::raiseSubdivisionForSelection");
    return runWithoutRecord(text, context, SubdivisionStep::Up, changed);
}

// Halves the grid; parts that cannot be halved stay as they are, and the caller is not told.
QString lowerSubdivisionForSelection(const QString& text, const SelectionContext& context, int* changed)
{
    logging::OperationScope scope("vorlane::chart_transform::lowerSubdivisionForSelection");
    return runWithoutRecord(text, context, SubdivisionStep::Down, changed);
}

// Scales by three halves or, where that does not fit, by three.
QString raiseSubdivisionHalfStepForSelection(const QString& text, const SelectionContext& context, int* changed)
{
    logging::OperationScope scope("vorlane::chart_transform::raiseSubdivisionHalfStepForSelection");
    return runWithoutRecord(text, context, SubdivisionStep::HalfUp, changed);
}

// Scales by two thirds; there is no fallback factor, so segments off the grid of three are
// returned unchanged.
QString lowerSubdivisionHalfStepForSelection(const QString& text, const SelectionContext& context, int* changed)
{
    logging::OperationScope scope("vorlane::chart_transform::lowerSubdivisionHalfStepForSelection");
    return runWithoutRecord(text, context, SubdivisionStep::HalfDown, changed);
}

} // namespace vorlane::chart_transform
