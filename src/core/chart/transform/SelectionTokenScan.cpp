#include "core/chart/transform/SelectionTokenScan.h"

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
    if (code.mid(wordStart, end - wordStart).compare(u"E", Qt::CaseInsensitive) == 0)
        marker = wordStart;
    return qMin(group, marker);
}

const QString& slideShapeChars()
{
    static const QString chars = QStringLiteral("-^v<>Vpqszw");
    return chars;
}

bool startsHiSpeed(const QString& line, qsizetype i)
{
    return QStringView(line).mid(i, 4) == u"<HS*";
}

// Shared walk of one line: `token` is called for every pending token at a
// separator, `copy` for every run of text that is not a token.
template <typename OnToken, typename OnCopy> void scanLine(const QString& line, OnToken&& token, OnCopy&& copy)
{
    QString pending;
    const auto flush = [&] {
        if (!pending.isEmpty()) {
            token(pending);
            pending.clear();
        }
    };
    // Copies from i through the closer found from `searchFrom`; answers the
    // index after it, or the line's end when there is no closer.
    const auto copyGroup = [&](qsizetype i, qsizetype searchFrom, QChar closer) {
        const qsizetype close = line.indexOf(closer, searchFrom);
        const qsizetype end = close < 0 ? line.size() : close + 1;
        copy(QStringView(line).mid(i, end - i));
        return end;
    };

    qsizetype i = 0;
    while (i < line.size()) {
        const QChar c = line.at(i);
        if (c == u'|' && i + 1 < line.size() && line.at(i + 1) == u'|') {
            flush();
            copy(QStringView(line).mid(i));
            return;
        }
        if (c.isSpace() || c == u'/' || c == u'`' || c == u',') {
            flush();
            copy(QStringView(line).mid(i, 1));
            ++i;
        } else if (c == u'(' || c == u'{') {
            flush();
            i = copyGroup(i, i + 1, c == u'(' ? u')' : u'}');
        } else if (c == u'<' && startsHiSpeed(line, i)) {
            flush();
            i = copyGroup(i, i + 4, u'>');
        } else {
            pending.append(c);
            ++i;
        }
    }
    flush();
}

} // namespace

SelectionSplit splitSelectionText(const QString& text)
{
    if (text.isEmpty())
        return {};
    const qsizetype head = headEnd(text);
    qsizetype lastLineStart = text.size();
    while (lastLineStart > 0 && !isLineBreak(text.at(lastLineStart - 1)))
        --lastLineStart;
    const qsizetype tailStart = lastLineStart + tailOffset(QStringView(text).mid(lastLineStart));
    if (head < tailStart)
        return { text.left(head), text.mid(head, tailStart - head), text.mid(tailStart) };
    return { text, QString(), QString() };
}

QString applyToSplit(const SelectionSplit& split, const TokenMapper& mapper)
{
    if (!mapper)
        return split.head + split.body + split.tail;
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
    QString out;
    out.reserve(text.size());
    qsizetype lineStart = 0;
    while (true) {
        const qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        const QString line = text.mid(lineStart, lineEnd < 0 ? -1 : lineEnd - lineStart);
        scanLine(
            line, [&](const QString& token) { out.append(mapper ? mapper(token) : token); },
            [&](QStringView copied) { out.append(copied); });
        if (lineEnd < 0)
            break;
        out.append(u'\n');
        lineStart = lineEnd + 1;
    }
    return out;
}

void forEachNoteToken(const QString& text, const TokenVisitor& visitor)
{
    if (!visitor)
        return;
    qsizetype lineStart = 0;
    while (true) {
        const qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        const QString line = text.mid(lineStart, lineEnd < 0 ? -1 : lineEnd - lineStart);
        scanLine(line, visitor, [](QStringView) {});
        if (lineEnd < 0)
            break;
        lineStart = lineEnd + 1;
    }
}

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

bool containsSlideShape(const QString& token)
{
    for (const QChar c : token) {
        if (isSlideShapeChar(c))
            return true;
    }
    return false;
}

} // namespace vorlane::chart_transform::detail
