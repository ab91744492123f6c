/*
 * Empties the comma-terminated elements of a selection, or replaces their notes by a tap on button
 * 1, while BPM marks, divisors, white space and comments stay. rewriteElements walks the
 * selection, finds the commas that stand outside brackets and comments, and hands the stretch
 * before each one to processElement. That function appends its result, comma included, to a shared
 * output string. Text outside the handled elements is copied through, so the output must be built
 * strictly from left to right.
 */
#include "core/chart/transform/ChartBatchTransformDetail.h"

#include <algorithm>

namespace vorlane::chart_transform {

namespace detail {

namespace {

// Characters after which a new element can begin. A carriage return is not among them.
bool endsElement(QChar c)
{
    return c == u',' || c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029);
}

// Anything but "{" is taken for "(", so callers test the character first.
QChar closerOf(QChar opener)
{
    return opener == u'{' ? u'}' : u')';
}

QChar openerOf(QChar closer)
{
    return closer == u'}' ? u'{' : u'(';
}

enum class ElementEdit { Clear, Reset };

// Handles the element from s up to its comma at c. It appends the replacement and the comma to
// out, and returns whether the element counts as changed.
bool processElement(const QString& text, qsizetype s, qsizetype c, QString& out, ElementEdit edit)
{
    // Leading BPM marks and divisors stay in front of the notes.
    qsizetype b = s;
    while (b < c && (text.at(b) == u'{' || text.at(b) == u'(')) {
        const qsizetype close = text.indexOf(closerOf(text.at(b)), b + 1);
        if (close < 0 || close >= c)
            break;
        b = close + 1;
    }

    // A mark or divisor that began before the selection and ends inside it.
    qsizetype e = s;
    // With "(120)1," selected from the "2", the mark opens at 0 and closes at 4, so e becomes 5
    // and the note after it can still be edited.
    const qsizetype f = qMax(text.lastIndexOf(u'{', s), text.lastIndexOf(u'(', s));
    if (f >= 0 && f < s && (f == 0 || endsElement(text.at(f - 1)))) {
        const qsizetype close = text.indexOf(closerOf(text.at(f)), f + 1);
        if (close >= s && close < c)
            e = close + 1;
    }
    const qsizetype i = qMax(b, e);

    bool complete = false;
    if (i < c) {
        // An element is edited only when its notes are selected from their beginning; with "12,"
        // selected from the "2" it is copied unchanged.
        if (s == 0 || endsElement(text.at(s - 1)) || e > s) {
            complete = true;
        } else if (text.at(s - 1) == u'}' || text.at(s - 1) == u')') {
            // The selection starts right after a closed mark, as at the "1" of "{8}1,"; the mark
            // itself must then begin the element. The s >= 2 test matters because lastIndexOf
            // reads a negative start as counted from the end.
            const qsizetype open = s >= 2 ? text.lastIndexOf(openerOf(text.at(s - 1)), s - 2) : -1;
            complete = open == 0 || (open > 0 && endsElement(text.at(open - 1)));
        }
    }

    out.append(QStringView(text).mid(s, i - s));
    if (!complete) {
        out.append(QStringView(text).mid(i, c + 1 - i));
        return false;
    }

    QString notes;
    // The tap of a reset stands on the comma's line: a line of notes without a
    // comma would be an error. Its place is the first note character there, or
    // just before the comma.
    const qsizetype commaLine = text.lastIndexOf(u'\n', c) + 1;
    bool tapWritten = false;
    qsizetype p = i;
    // Marks and white space go to out, and other characters are collected in notes. Resetting
    // "1\n2," drops the first "1", keeps the line feed and puts the tap where the "2" stood:
    // "\n1,".
    while (p < c) {
        const QChar ch = text.at(p);
        if (ch == u'{' || ch == u'(') {
            const qsizetype close = text.indexOf(closerOf(ch), p + 1);
            if (close < 0 || close >= c) {
                out.append(QStringView(text).mid(p, c - p));
                break;
            }
            out.append(QStringView(text).mid(p, close + 1 - p));
            p = close + 1;
        } else if (ch.isSpace()) {
            out.append(ch);
            ++p;
        } else {
            if (edit == ElementEdit::Reset && !tapWritten && p >= commaLine) {
                out.append(u'1');
                tapWritten = true;
            }
            notes.append(ch);
            ++p;
        }
    }
    // Notes stood on earlier lines alone, so the tap goes directly before the comma: "3\n,"
    // becomes "\n1,".
    if (edit == ElementEdit::Reset && !tapWritten && !notes.isEmpty())
        out.append(u'1');
    out.append(u',');
    // An element without notes does not count as changed, nor does a reset whose notes were
    // already "1".
    if (notes.isEmpty())
        return false;
    return edit == ElementEdit::Clear || notes != u"1";
}

QString rewriteElements(const QString& text, int start, int end, int* changed, ElementEdit edit)
{
    if (changed)
        *changed = 0;
    const qsizetype size = text.size();
    // Clamping the end to at least the start turns a reversed range into an empty one, which
    // returns the text as it is.
    const qsizetype from = std::clamp<qsizetype>(start, 0, size);
    const qsizetype to = std::clamp<qsizetype>(end, from, size);
    if (text.isEmpty() || from == to)
        return text;

    int count = 0;
    QString out = text.left(from);
    out.reserve(size);
    qsizetype elementStart = from;
    qsizetype lineStart = 0;
    qsizetype lineEnd = 0; // just after the line's "\n", or the text end
    qsizetype comment = -1;
    int depth[3] = { 0, 0, 0 };
    // Looks for the comment from the start of the line, so a selection that begins inside a
    // comment is recognized. Depths restart here, which confines an unclosed bracket to its own
    // line.
    const auto enterLine = [&](qsizetype p) {
        lineStart = p > 0 ? text.lastIndexOf(u'\n', p - 1) + 1 : 0;
        const qsizetype lineBreak = text.indexOf(u'\n', p);
        lineEnd = lineBreak < 0 ? size : lineBreak + 1;
        comment = commentStartIn(text, lineStart, lineEnd);
        depth[0] = depth[1] = depth[2] = 0;
    };
    enterLine(from);

    qsizetype p = from;
    while (p < to) {
        if (p >= lineEnd)
            enterLine(p);
        if (comment >= 0 && p >= comment) {
            const qsizetype stop = qMin(lineEnd, to);
            // Copies the pending part of the element along with the comment. Commas in a comment
            // thus end nothing, and the next element begins on the following line.
            out.append(QStringView(text).mid(elementStart, stop - elementStart));
            elementStart = stop;
            p = stop;
            continue;
        }
        const QChar c = text.at(p);
        if (c == u'(')
            ++depth[0];
        else if (c == u'[')
            ++depth[1];
        else if (c == u'{')
            ++depth[2];
        else if (c == u')')
            depth[0] = qMax(0, depth[0] - 1);
        else if (c == u']')
            depth[1] = qMax(0, depth[1] - 1);
        else if (c == u'}')
            depth[2] = qMax(0, depth[2] - 1);
        else if (c == u',' && depth[0] == 0 && depth[1] == 0 && depth[2] == 0) {
            // The call has already appended the comma, hence the new start at p + 1.
            const bool elementChanged = edit == ElementEdit::Clear ? clearElement(text, elementStart, p, out)
                                                                   : resetElement(text, elementStart, p, out);
            count += elementChanged ? 1 : 0;
            elementStart = p + 1;
        }
        ++p;
    }
    // Covers an element whose comma lies beyond the selection as well as the text after it.
    out.append(QStringView(text).mid(elementStart));
    if (changed)
        *changed = count;
    return out;
}

} // namespace

qsizetype commentStartIn(const QString& text, qsizetype from, qsizetype to)
{
    // indexOf counts a negative start from the end of the text, so it is raised to 0.
    const qsizetype at = text.indexOf(u"||", qMax<qsizetype>(from, 0));
    return at >= 0 && at < to ? at : -1;
}

bool clearElement(const QString& text, qsizetype s, qsizetype c, QString& out)
{
    return processElement(text, s, c, out, ElementEdit::Clear);
}

bool resetElement(const QString& text, qsizetype s, qsizetype c, QString& out)
{
    return processElement(text, s, c, out, ElementEdit::Reset);
}

} // namespace detail

// Selecting the whole of "3,{8}5,1" gives ",{8},1" with changed at 2; the last "1" has no comma
// and stays.
QString clearCompleteElements(const QString& text, int start, int end, int* changed)
{
    return detail::rewriteElements(text, start, end, changed, detail::ElementEdit::Clear);
}

// Selecting the whole of "1,{8}5," gives "1,{8}1," with changed at 1.
QString resetTapNotes(const QString& text, int start, int end, int* changed)
{
    return detail::rewriteElements(text, start, end, changed, detail::ElementEdit::Reset);
}

} // namespace vorlane::chart_transform
