/*
 * Moves the notes of chart text to mirrored or rotated positions and leaves the rest of the text
 * as written. walkPositionTokens cuts a line into note tokens and other pieces, and
 * mapPositionToken receives the tokens: it sends touch notes to mapTouchToken, slides to
 * mapSlideToken, and moves taps and holds itself. mapSlideToken gives the stretches between
 * durations to mapSlidePath. The token mappers add to a running count, while the entry points
 * count in a local and assign it to the optional pointer at the end.
 */
#include "common/OperationScope.h"
#include "core/chart/parser/NoteTokenChecks.h"
#include "core/chart/transform/ChartBatchTransformDetail.h"
#include "core/chart/transform/SelectionTokenScan.h"

namespace vorlane::chart_transform {

namespace detail {

namespace {

bool isMirror(ChartTransformOp op)
{
    return op == ChartTransformOp::MirrorLr || op == ChartTransformOp::MirrorUd;
}

bool isUpperButton(int n)
{
    return n == 1 || n == 2 || n == 7 || n == 8;
}

int digitValue(QChar c)
{
    return c.unicode() - u'0';
}

QChar digitChar(int n)
{
    // Clamping keeps the result one character in "1".."8": 0 would give "1" and 9 would give "8".
    return QChar(u'0' + qBound(1, n, 8));
}

// D and E sit between the buttons, so the mirrors move them by their own tables.
int mapBetweenButtons(ChartTransformOp op, int n)
{
    if (n < 1 || n > 8)
        return n;
    // Entry n - 1 holds the new number of position n. Left-right keeps 1 and 5 in place and turns
    // 2 into 8; up-down swaps 1 with 5 and keeps 3 and 7.
    static constexpr int kMirrorLr[8] = { 1, 8, 7, 6, 5, 4, 3, 2 };
    static constexpr int kMirrorUd[8] = { 5, 4, 3, 2, 1, 8, 7, 6 };
    if (op == ChartTransformOp::MirrorLr)
        return kMirrorLr[n - 1];
    if (op == ChartTransformOp::MirrorUd)
        return kMirrorUd[n - 1];
    // Rotations shift by whole 45° steps, so these positions follow the same numbers as the
    // buttons.
    return mapButton(op, n);
}

void writeCounted(QString& out, QStringView written, QStringView original, int* changed)
{
    out.append(written);
    if (changed && written != original)
        ++*changed;
}

QString mappedShape(QStringView shape, int source, int mapped, ChartTransformOp op)
{
    const bool mirror = isMirror(op);
    if (shape == u"<" || shape == u">") {
        // True for ">" from an upper button and "<" from a lower one, which count as the same
        // turning direction. A mirror reverses that direction and a rotation keeps it; the sign is
        // then chosen for the half in which the mapped button lies. MirrorLr turns "1<" into "8>",
        // Rotate180 turns it into "5>", and MirrorUd gives "4<".
        const bool forward = (shape == u">") == isUpperButton(source);
        const bool wanted = mirror ? !forward : forward;
        return wanted == isUpperButton(mapped) ? QStringLiteral(">") : QStringLiteral("<");
    }
    if (!mirror)
        return shape.toString();
    // Under a mirror, curves that have an opposite form swap with it; the shapes not named here
    // fall through unchanged.
    if (shape == u"p")
        return QStringLiteral("q");
    if (shape == u"q")
        return QStringLiteral("p");
    if (shape == u"pp")
        return QStringLiteral("qq");
    if (shape == u"qq")
        return QStringLiteral("pp");
    if (shape == u"s")
        return QStringLiteral("z");
    if (shape == u"z")
        return QStringLiteral("s");
    return shape.toString();
}

// Pieces of a slide token at "*" outside square brackets.
QStringList splitSlidePieces(const QString& token)
{
    QStringList pieces;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < token.size(); ++i) {
        const QChar c = token.at(i);
        if (c == u'[') {
            ++depth;
        } else if (c == u']') {
            // A stray "]" must not push the depth below zero, or a later "*" would no longer
            // split.
            if (depth > 0)
                --depth;
        } else if (c == u'*' && depth == 0) {
            pieces.append(token.mid(start, i - start));
            start = i + 1;
        }
    }
    pieces.append(token.mid(start));
    return pieces;
}

// Line scanner of the position transform: unlike the shared scanner, "]" at
// depth 0, ")" and "}" end a token.
void walkPositionTokens(QStringView line, const LinePieceVisitor& piece)
{
    // Start of the token being collected, -1 when none is open. The visitor gets adjacent ranges
    // in order, so together they cover the line.
    qsizetype pending = -1;
    int depth = 0;
    const auto flush = [&](qsizetype at) {
        if (pending >= 0) {
            piece(pending, at, true);
            pending = -1;
        }
    };
    const auto addToToken = [&](qsizetype at) {
        if (pending < 0)
            pending = at;
    };
    qsizetype i = 0;
    while (i < line.size()) {
        const QChar c = line.at(i);
        // A comment passes as one piece up to the line's end, so digits in it never move.
        if (c == u'|' && i + 1 < line.size() && line.at(i + 1) == u'|') {
            flush(i);
            piece(i, line.size(), false);
            return;
        }
        if (c == u'[') {
            addToToken(i);
            ++depth;
            ++i;
            continue;
        }
        if (c == u']' && depth > 0) {
            addToToken(i);
            --depth;
            ++i;
            continue;
        }
        // Applies inside brackets too, except to the "]" that closes one, so an unclosed "[" ends
        // at the next separator instead of swallowing later notes.
        if (c.isSpace() || c == u'/' || c == u'`' || c == u',' || c == u')' || c == u'}' || c == u']') {
            flush(i);
            piece(i, i + 1, false);
            depth = 0;
            ++i;
            continue;
        }
        // "<" is also a slide shape, so the whole "<HS*" has to match before the text counts as a
        // mark.
        const bool hiSpeed = c == u'<' && line.mid(i, 4) == u"<HS*";
        if (c == u'(' || c == u'{' || hiSpeed) {
            flush(i);
            const QChar closer = c == u'(' ? u')' : (c == u'{' ? u'}' : u'>');
            const qsizetype close = line.indexOf(closer, hiSpeed ? i + 4 : i + 1);
            const qsizetype end = close < 0 ? line.size() : close + 1;
            piece(i, end, false);
            depth = 0;
            i = end;
            continue;
        }
        addToToken(i);
        ++i;
    }
    flush(line.size());
}

} // namespace

QString transformSelectionInPlace(
    const QString& text, const SelectionContext& context, ChartTransformOp op, int* changed)
{
    int count = 0;
    const QString out = applyInPlace(
        text, context, walkPositionTokens, [&](const QString& token) { return mapPositionToken(token, op, &count); });
    // Assigned, not added to, so the caller reads the count of this call alone.
    if (changed)
        *changed = count;
    return out;
}

int mapButton(ChartTransformOp op, int n)
{
    if (n < 1 || n > 8)
        return n;
    switch (op) {
    case ChartTransformOp::MirrorLr:
        return 9 - n;
    case ChartTransformOp::MirrorUd:
        // Mirrors within each side of the ring: 1 swaps with 4, 2 with 3, 5 with 8 and 6 with 7.
        return n <= 4 ? 5 - n : 13 - n;
    case ChartTransformOp::Rotate180:
        // The remainder wraps past 8 and the final + 1 returns to numbers from 1: here 1 gives 5
        // and 5 gives 1, and in the next case 1 gives 8.
        return (n + 3) % 8 + 1;
    case ChartTransformOp::RotateCcw45:
        return (n + 6) % 8 + 1;
    case ChartTransformOp::RotateCw45:
        return n % 8 + 1;
    }
    return n;
}

QString mapTouchToken(const QString& token, ChartTransformOp op, int* changed)
{
    if (token.size() < 2)
        return token;
    const QChar letter = token.at(0).toUpper();
    if (letter == u'C' || !simai::isButtonDigit(token.at(1)))
        return token;
    const int n = digitValue(token.at(1));
    int mapped = n;
    if (letter == u'A' || letter == u'B')
        mapped = mapButton(op, n);
    else if (letter == u'D' || letter == u'E')
        mapped = mapBetweenButtons(op, n);
    else
        return token;
    QString out = token;
    // One character is replaced, so letter case, modifiers and duration survive: MirrorLr turns
    // "B2h[8:1]" into "B7h[8:1]".
    out[1] = digitChar(mapped);
    if (changed && out.at(1) != token.at(1))
        ++*changed;
    return out;
}

QString mapSlidePath(const QString& path, int start, int mappedStart, ChartTransformOp op, int* changed)
{
    QString out;
    out.reserve(path.size());
    // The button the next shape leaves from, as written and as moved; mappedShape needs both for
    // "<" and ">". MirrorLr on "1<5>3" gives "8>4<6", each sign judged from the button just before
    // it.
    int source = start;
    int mapped = mappedStart;
    qsizetype i = 0;
    if (!path.isEmpty() && simai::isButtonDigit(path.at(0))) {
        source = digitValue(path.at(0));
        mapped = mapButton(op, source);
        writeCounted(out, QString(digitChar(mapped)), QStringView(path).left(1), changed);
        i = 1;
    }
    while (i < path.size()) {
        // The double shapes are tried first, or "pp" would be read as "p" followed by another
        // shape.
        const QStringView two = QStringView(path).mid(i, 2);
        QStringView shape;
        if (two == u"pp" || two == u"qq")
            shape = two;
        else if (isSlideShapeChar(path.at(i)))
            shape = QStringView(path).mid(i, 1);
        if (shape.isEmpty()) {
            const QChar c = path.at(i);
            if (simai::isButtonDigit(c))
                writeCounted(
                    out, QString(digitChar(mapButton(op, digitValue(c)))), QStringView(path).mid(i, 1), changed);
            else
                out.append(c);
            ++i;
            continue;
        }
        // The buttons after the shape ("V" has two); marks such as a break
        // "b" may stand before or between them and are copied.
        const int digitCount = shape == u"V" ? 2 : 1;
        QList<qsizetype> digitsAt;
        for (qsizetype j = i + shape.size(); j < path.size() && digitsAt.size() < digitCount; ++j) {
            if (simai::isButtonDigit(path.at(j)))
                digitsAt.append(j);
            else if (isSlideShapeChar(path.at(j)))
                break;
        }
        // Without enough buttons the shape cannot be moved as a whole, so the rest of the path is
        // copied as written.
        if (digitsAt.size() < digitCount) {
            out.append(QStringView(path).mid(i));
            break;
        }
        // Has to come before the loop below, which moves source and mapped on to the target
        // button.
        writeCounted(out, mappedShape(shape, source, mapped, op), shape, changed);
        qsizetype copied = i + shape.size();
        for (const qsizetype at : std::as_const(digitsAt)) {
            out.append(QStringView(path).mid(copied, at - copied));
            const int value = digitValue(path.at(at));
            const int written = mapButton(op, value);
            writeCounted(out, QString(digitChar(written)), QStringView(path).mid(at, 1), changed);
            source = value;
            mapped = written;
            copied = at + 1;
        }
        i = copied;
    }
    return out;
}

QString mapSlideToken(const QString& token, ChartTransformOp op, int* changed)
{
    // The head is left out of the search. mapPositionToken has already checked that it is a button
    // digit, which digitValue below relies on.
    if (token.isEmpty() || !containsSlideShape(token.mid(1)))
        return token;
    const int start = digitValue(token.at(0));
    const int mappedStart = mapButton(op, start);
    QStringList pieces = splitSlidePieces(token);
    // Pieces after a "*" share the token's head, so a piece starts from it unless it brings a
    // button of its own.
    for (QString& piece : pieces) {
        const qsizetype bracketAt = piece.indexOf(u'[');
        const QString left = bracketAt < 0 ? piece : piece.left(bracketAt);
        if (left.isEmpty())
            continue;
        const bool leadingDigit = simai::isButtonDigit(left.at(0));
        if (!containsSlideShape(leadingDigit ? left.mid(1) : left))
            continue;
        QString out = mapSlidePath(left, start, mappedStart, op, changed);
        // Chains written with a duration after each segment ("1-3[8:1]-5[8:1]")
        // continue from the last button of the path before the duration.
        int source = start;
        // Follows the original digits, not the mapped ones, because the next path is mapped from
        // the original button.
        for (const QChar c : left) {
            if (simai::isButtonDigit(c))
                source = digitValue(c);
        }
        qsizetype i = bracketAt < 0 ? piece.size() : bracketAt;
        // i stands on a "[" here: the duration is copied untouched, then the path up to the next
        // "[" is mapped. Under MirrorLr "1-3[8:1]-5[8:1]" first gives "8-6"; "-5" then leaves from
        // 3, moved to 6, and the result is "8-6[8:1]-4[8:1]".
        while (i < piece.size()) {
            const qsizetype close = piece.indexOf(u']', i);
            const qsizetype pathStart = close < 0 ? piece.size() : close + 1;
            out.append(QStringView(piece).mid(i, pathStart - i));
            const qsizetype nextBracket = piece.indexOf(u'[', pathStart);
            const qsizetype pathEnd = nextBracket < 0 ? piece.size() : nextBracket;
            const QString path = piece.mid(pathStart, pathEnd - pathStart);
            if (containsSlideShape(path)) {
                out.append(mapSlidePath(path, source, mapButton(op, source), op, changed));
                for (const QChar c : path) {
                    if (simai::isButtonDigit(c))
                        source = digitValue(c);
                }
            } else {
                out.append(path);
            }
            i = pathEnd;
        }
        piece = out;
    }
    return pieces.join(u'*');
}

QString mapPositionToken(const QString& token, ChartTransformOp op, int* changed)
{
    if (token.isEmpty())
        return token;
    const QChar first = token.at(0).toUpper();
    // A lone "C" is a touch note, but the other letters need a digit behind them, so a lone "E" is
    // not one.
    const bool touch = first == u'C'
        || (token.size() >= 2 && (first == u'A' || first == u'B' || first == u'D' || first == u'E')
            && simai::isButtonDigit(token.at(1)));
    if (touch)
        return mapTouchToken(token, op, changed);
    if (!simai::isButtonDigit(token.at(0)))
        return token;

    bool allDigits = true;
    for (const QChar c : token)
        allDigits = allDigits && simai::isButtonDigit(c);
    if (!allDigits && containsSlideShape(token))
        return mapSlideToken(token, op, changed);

    QString out = token;
    // A token of digits alone is a chord, so "15" becomes "84" under MirrorLr. Otherwise just the
    // first digit is a button: "1h[8:1]" becomes "8h[8:1]" and its duration keeps its numbers.
    const qsizetype mappedCount = allDigits ? token.size() : 1;
    for (qsizetype i = 0; i < mappedCount; ++i) {
        out[i] = digitChar(mapButton(op, digitValue(token.at(i))));
        if (changed && out.at(i) != token.at(i))
            ++*changed;
    }
    return out;
}

} // namespace detail

QString transformChartText(const QString& text, ChartTransformOp op, int* changed)
{
    logging::OperationScope scope("vorlane::chart_transform::transformChartText");
    scope.addNote(QStringLiteral("op=%1 input_len=%2").arg(static_cast<qint32>(op)).arg(text.size()));
    int count = 0;
    const QString out = detail::mapTokensInPlace(text, {}, detail::walkPositionTokens,
        [&](const QString& token) { return detail::mapPositionToken(token, op, &count); });
    if (changed)
        *changed = count;
    return out;
}

QString transformChartSelectionText(const QString& text, ChartTransformOp op, int* changed)
{
    logging::OperationScope scope("vorlane::chart_transform::transformChartSelectionText");
    scope.addNote(QStringLiteral("op=%1 input_len=%2").arg(static_cast<qint32>(op)).arg(text.size()));
    return detail::transformSelectionInPlace(text, {}, op, changed);
}

QString transformChartSelectionText(
    const QString& text, const SelectionContext& context, ChartTransformOp op, int* changed)
{
    logging::OperationScope scope("vorlane::chart_transform::transformChartSelectionText");
    scope.addNote(QStringLiteral("op=%1 input_len=%2").arg(static_cast<qint32>(op)).arg(text.size()));
    return detail::transformSelectionInPlace(text, context, op, changed);
}

} // namespace vorlane::chart_transform
