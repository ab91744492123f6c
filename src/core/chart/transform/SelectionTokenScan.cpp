/*
 * Finds the note tokens in chart text and rewrites them while everything else is copied through. A
 * selection is first split into a head and tail that hold cut-off bracket groups or the end
 * marker, and a body that may be changed. A line walker then reports each line as consecutive
 * pieces flagged as token or not, and the mapping loop passes whole tokens to the mapper. Text
 * around the selection is walked too, but only to recognise tokens and groups cut by its edges;
 * none of it reaches the output.
 */
#include "core/chart/transform/SelectionTokenScan.h"

#include <algorithm>

namespace vorlane::chart_transform::detail {

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

// Index 0..2 of a bracket kind, or -1.
int openerKind(QChar c)
{
    switch (c.unicode()) {
    case u'(':
        return 0;
    case u'[':
        return 1;
    case u'{':
        return 2;
    default:
        return -1;
    }
}

// Gives the same index as openerKind for a matching pair, so both can address one depth array.
int closerKind(QChar c)
{
    switch (c.unicode()) {
    case u')':
        return 0;
    case u']':
        return 1;
    case u'}':
        return 2;
    default:
        return -1;
    }
}

// Brackets inside a comment must not count as openers or closers.
QStringView beforeComment(QStringView line)
{
    const qsizetype comment = line.indexOf(u"||");
    return comment < 0 ? line : line.left(comment);
}

// Index just after the first closer of the first line that has no opener.
qsizetype headEnd(const QString& text)
{
    qsizetype firstBreak = 0;
    while (firstBreak < text.size() && !isLineBreak(text.at(firstBreak)))
        ++firstBreak;
    const QStringView line = beforeComment(QStringView(text).left(firstBreak));
    // Each bracket kind is counted on its own. For "8:1],3," the "]" has no opener, so the head is
    // "8:1]"; for "(120)1," every closer is matched and the head is empty.
    int depth[3] = { 0, 0, 0 };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (const int k = openerKind(c); k >= 0) {
            ++depth[k];
        } else if (const int k = closerKind(c); k >= 0) {
            if (depth[k] > 0)
                --depth[k];
            else
                return i + 1;
        }
    }
    return 0;
}

// Where the kept tail begins within the last line.
qsizetype tailOffset(QStringView lastLine)
{
    const QStringView code = beforeComment(lastLine);
    qsizetype group = lastLine.size();
    int depth[3] = { 0, 0, 0 };
    // Going backwards, closers are counted first and an opener without one starts an unfinished
    // group. The scan does not stop there, so the leftmost such opener wins: "1,2h[4" gives the
    // tail "[4".
    for (qsizetype i = code.size() - 1; i >= 0; --i) {
        const QChar c = code.at(i);
        if (const int k = closerKind(c); k >= 0) {
            ++depth[k];
        } else if (const int k = openerKind(c); k >= 0) {
            if (depth[k] > 0)
                --depth[k];
            else
                group = i;
        }
    }

    qsizetype marker = lastLine.size();
    qsizetype end = code.size();
    while (end > 0 && code.at(end - 1).isSpace())
        --end;
    qsizetype wordStart = end;
    while (wordStart > 0 && !code.at(wordStart - 1).isSpace())
        --wordStart;
    // The marker counts only as a word of its own: "1,2, E" has its tail at "E", while in "1,2,E"
    // the last word is the whole line and nothing is held back.
    if (code.mid(wordStart, end - wordStart).compare(u"E", Qt::CaseInsensitive) == 0)
        marker = wordStart;
    return qMin(group, marker);
}

const QString& slideShapeChars()
{
    static const QString chars = QStringLiteral("-^v<>Vpqszw");
    return chars;
}

} // namespace

// The pieces cover the line in order and without gaps, which mapTokensInPlace relies on: it
// outputs only what is reported. "{8}1/2h[4:1]," yields "{8}", "1", "/", "2h[4:1]" and ",", of
// which "1" and "2h[4:1]" are tokens. "[" opens no group here, so a duration stays with its note.
void walkNoteTokens(QStringView line, const LinePieceVisitor& piece)
{
    qsizetype pending = -1; // start of the token being read
    const auto flush = [&](qsizetype at) {
        if (pending >= 0) {
            piece(pending, at, true);
            pending = -1;
        }
    };
    // The group from i through the closer found from `searchFrom`, or the
    // rest of the line when there is none; answers the index after it.
    const auto copyGroup = [&](qsizetype i, qsizetype searchFrom, QChar closer) {
        const qsizetype close = line.indexOf(closer, searchFrom);
        const qsizetype end = close < 0 ? line.size() : close + 1;
        piece(i, end, false);
        return end;
    };

    qsizetype i = 0;
    while (i < line.size()) {
        const QChar c = line.at(i);
        if (c == u'|' && i + 1 < line.size() && line.at(i + 1) == u'|') {
            flush(i);
            piece(i, line.size(), false);
            return;
        }
        if (c.isSpace() || c == u'/' || c == u'`' || c == u',') {
            flush(i);
            piece(i, i + 1, false);
            ++i;
        } else if (c == u'(' || c == u'{') {
            flush(i);
            i = copyGroup(i, i + 1, c == u'(' ? u')' : u'}');
        } else if (c == u'<' && line.mid(i, 4) == u"<HS*") {
            flush(i);
            i = copyGroup(i, i + 4, u'>');
        } else {
            if (pending < 0)
                pending = i;
            ++i;
        }
    }
    flush(line.size());
}

QString mapTokensInPlace(
    const QString& selected, const SelectionContext& context, const LineWalker& walk, const TokenMapper& mapper)
{
    // Only the lines the selection shares with the text around it matter:
    // tokens never cross a line break.
    const QStringView lead = QStringView(context.before).mid(context.before.lastIndexOf(u'\n') + 1);
    const qsizetype trailEnd = context.after.indexOf(u'\n');
    const QStringView trail = QStringView(context.after).left(trailEnd < 0 ? context.after.size() : trailEnd);
    const QString text = lead.toString() + selected + trail.toString();
    const qsizetype low = lead.size();
    const qsizetype high = low + selected.size();

    QString out;
    out.reserve(selected.size());
    qsizetype lineStart = 0;
    while (true) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        walk(QStringView(text).mid(lineStart, lineEnd - lineStart), [&](qsizetype from, qsizetype to, bool token) {
            const qsizetype a = lineStart + from;
            const qsizetype b = lineStart + to;
            if (b <= low || a >= high)
                return;
            // A token is mapped only when it lies wholly inside the selection. With "1" before,
            // "b,2" selected and "h[4:1]," after, the tokens are "1b" and "2h[4:1]"; both cross an
            // edge, so "b" and "2" are copied as they stand.
            if (token && a >= low && b <= high) {
                out.append(mapper ? mapper(text.mid(a, b - a)) : text.mid(a, b - a));
                return;
            }
            const qsizetype keptFrom = std::max(a, low);
            out.append(QStringView(text).mid(keptFrom, std::min(b, high) - keptFrom));
        });
        if (lineEnd == text.size())
            break;
        // The walker never sees the line break, so it is put back here.
        if (lineEnd >= low && lineEnd < high)
            out.append(u'\n');
        lineStart = lineEnd + 1;
    }
    return out;
}

QString applyInPlace(const QString& text, const SelectionContext& context, const LineWalker& walk,
    const TokenMapper& mapper, SelectionSplit* split)
{
    const SelectionSplit parts = splitSelectionText(text);
    if (split)
        *split = parts;
    // Head and tail become context so that the walker sees groups whole. With "(12" before and
    // "0)1," selected, the head is "0)"; the context "(120)" closes the group and "1" is found as
    // a token. Without the head, the open "(" would swallow the rest of the line.
    const SelectionContext around { context.before + parts.head, parts.tail + context.after };
    return parts.head + mapTokensInPlace(parts.body, around, walk, mapper) + parts.tail;
}

SelectionSplit splitSelectionText(const QString& text)
{
    if (text.isEmpty())
        return {};
    const qsizetype head = headEnd(text);
    qsizetype lastLineStart = text.size();
    while (lastLineStart > 0 && !isLineBreak(text.at(lastLineStart - 1)))
        --lastLineStart;
    const qsizetype tailStart = lastLineStart + tailOffset(QStringView(text).mid(lastLineStart));
    // The three parts always join to the original text. If head and tail meet or overlap, as in
    // "(8}", the whole text goes into the head and nothing is left to change.
    if (head < tailStart)
        return { text.left(head), text.mid(head, tailStart - head), text.mid(tailStart) };
    return { text, QString(), QString() };
}

QString applyToSplit(const SelectionSplit& split, const TokenMapper& mapper)
{
    if (!mapper)
        return split.head + split.body + split.tail;
    // Here the mapper receives the whole body in one call, even an empty one, not token by token.
    return split.head + mapper(split.body) + split.tail;
}

QString applyToSelection(const QString& text, const TokenMapper& mapper)
{
    if (!mapper)
        return text;
    return applyToSplit(splitSelectionText(text), mapper);
}

QString mapNoteTokens(const QString& text, const TokenMapper& mapper)
{
    // With an empty context the ends of the text count as token ends, so a token at either end is
    // mapped as well.
    return mapTokensInPlace(text, {}, walkNoteTokens, mapper);
}

void forEachNoteToken(const QString& text, const TokenVisitor& visitor)
{
    if (!visitor)
        return;
    // Each token is handed back unchanged and the rebuilt text is dropped; only the visits, in
    // text order, matter.
    mapTokensInPlace(text, {}, walkNoteTokens, [&](const QString& token) {
        visitor(token);
        return token;
    });
}

// "15" is a group; "1" is too short and "19" has a digit outside 1 to 8.
bool isButtonDigitGroup(const QString& token)
{
    if (token.size() < 2)
        return false;
    for (const QChar c : token) {
        if (c < u'1' || c > u'8')
            return false;
    }
    return true;
}

bool isSlideShapeChar(QChar c)
{
    return slideShapeChars().contains(c);
}

// Looks at the whole token, bracket included, and is case-sensitive: "v" and "V" are both shapes,
// "p" is one and "P" is not.
bool containsSlideShape(const QString& token)
{
    for (const QChar c : token) {
        if (isSlideShapeChar(c))
            return true;
    }
    return false;
}

} // namespace vorlane::chart_transform::detail
