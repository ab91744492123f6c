/*
 * Toggles the break, ex and firework marks of the notes in a selection, and rotates notes by
 * random steps. A token is parsed into a tap, slide or touch structure, altered there and
 * formatted back into text; a token that no parser accepts is returned as it came. A toggle needs
 * two passes over the same tokens: the first counts how many carry the mark, which decides between
 * setting and removing it, and the second rewrites them. The counting and rewriting functions must
 * treat the token kinds alike, or a toggle could not settle.
 */
#include "core/chart/parser/NoteTokenChecks.h"
#include "core/chart/transform/ChartBatchTransformDetail.h"
#include "core/chart/transform/SelectionTokenScan.h"

#include <QRandomGenerator64>

namespace vorlane::chart_transform {

namespace detail {

namespace {

// Splits `rest` at its bracket: false when only one of "[" and "]" is there
// or the last "]" is not the last character.
bool splitBracket(const QString& rest, QString* head, QString* bracket)
{
    // Uses the first "[" and the last "]", so several bracket groups in a row stay together in one
    // string. "h[4:1]" splits into "h" and "[4:1]".
    const qsizetype open = rest.indexOf(u'[');
    const qsizetype close = rest.lastIndexOf(u']');
    if ((open < 0) != (close < 0))
        return false;
    if (open < 0) {
        *head = rest;
        bracket->clear();
        return true;
    }
    if (close != rest.size() - 1)
        return false;
    *head = rest.left(open);
    *bracket = rest.mid(open);
    return true;
}

// The % operator keeps the sign of a negative operand, so -3 needs the added 8 to become 5; 8
// becomes 0.
int steps8(int k)
{
    return ((k % 8) + 8) % 8;
}

enum class Modifier { Break, Ex, Firework };

// Counts the places that can carry the modifier and those that do. The order of the tests matters:
// digit groups come first, then touches, slides and taps, as in setModifier.
ToggleStats collectStats(const QStringList& tokens, Modifier modifier)
{
    ToggleStats stats;
    for (const QString& token : tokens) {
        TapToken tap;
        SlideToken slide;
        TouchToken touch;
        if (modifier != Modifier::Firework && isButtonDigitGroup(token)) {
            // Bare digits carry no letters, so "18" adds 2 to the total and nothing to
            // withModifier.
            stats.total += static_cast<qint32>(token.size());
        } else if (parseTouchToken(token, &touch)) {
            // Touches are left out for Ex because setModifier does not alter them there. Counted
            // without the mark, they would keep the toggle from ever switching off.
            if (modifier == Modifier::Break) {
                ++stats.total;
                stats.withModifier += touch.isBreak ? 1 : 0;
            } else if (modifier == Modifier::Firework) {
                ++stats.total;
                stats.withModifier += touch.firework ? 1 : 0;
            }
        } else if (modifier == Modifier::Firework) {
            continue;
        } else if (parseSlideToken(token, &slide)) {
            if (modifier == Modifier::Break) {
                // The head and each segment carry a break of their own: "1b-3*-5" adds 3 to the
                // total and 1 to withModifier.
                stats.total += 1 + static_cast<qint32>(slide.segments.size());
                stats.withModifier += slide.isBreak ? 1 : 0;
                for (const SlideSegment& segment : slide.segments)
                    stats.withModifier += segment.isBreak ? 1 : 0;
            } else {
                ++stats.total;
                stats.withModifier += slide.ex ? 1 : 0;
            }
        } else if (parseTapToken(token, &tap)) {
            ++stats.total;
            stats.withModifier += (modifier == Modifier::Break ? tap.isBreak : tap.ex) ? 1 : 0;
        }
    }
    return stats;
}

ToggleStats collectStats(const QString& text, Modifier modifier)
{
    QStringList tokens;
    forEachNoteToken(text, [&](const QString& token) { tokens.append(token); });
    return collectStats(tokens, modifier);
}

// Each digit of a group with the letter, joined by "/" ("18" -> "1b/8b").
QString spreadDigitGroup(const QString& token, QChar letter)
{
    QStringList taps;
    for (const QChar c : token)
        taps.append(QString(c) + letter);
    return taps.join(u'/');
}

// Returns the token with the modifier set or removed, and adds the number of changed places to
// count. Tokens the modifier does not apply to come back untouched.
QString setModifier(const QString& token, Modifier modifier, bool on, int& count)
{
    TapToken tap;
    SlideToken slide;
    TouchToken touch;
    if (modifier != Modifier::Firework && isButtonDigitGroup(token)) {
        // A group has no marks to remove. Setting one has to split it, since a letter belongs to a
        // single tap: "18" becomes "1b/8b" and counts 2.
        if (!on)
            return token;
        count += static_cast<int>(token.size());
        return spreadDigitGroup(token, modifier == Modifier::Break ? u'b' : u'x');
    }
    if (parseTouchToken(token, &touch)) {
        if (modifier == Modifier::Ex)
            return token;
        // Only the toggled flag is replaced; the other two are passed on from the parsed token.
        const QString out = modifier == Modifier::Break ? formatTouchToken(touch, on, touch.ex, touch.firework)
                                                        : formatTouchToken(touch, touch.isBreak, touch.ex, on);
        count += out != token ? 1 : 0;
        return out;
    }
    if (modifier == Modifier::Firework)
        return token;
    if (parseSlideToken(token, &slide)) {
        if (modifier == Modifier::Ex) {
            slide.ex = on;
            const QString out = formatSlideToken(slide);
            count += out != token ? 1 : 0;
            return out;
        }
        // Counts in the same units as collectStats: setting break on "1b-3*-5" flips the two
        // segments, gives "1b-3b*-5b" and adds 2.
        int flipped = slide.isBreak != on ? 1 : 0;
        slide.isBreak = on;
        for (SlideSegment& segment : slide.segments) {
            flipped += segment.isBreak != on ? 1 : 0;
            segment.isBreak = on;
        }
        const QString out = formatSlideToken(slide);
        if (out != token)
            count += flipped;
        return out;
    }
    if (parseTapToken(token, &tap)) {
        const QString out
            = modifier == Modifier::Break ? formatTapToken(tap, on, tap.ex) : formatTapToken(tap, tap.isBreak, on);
        count += out != token ? 1 : 0;
        return out;
    }
    return token;
}

// Only the note tokens wholly inside the selection are counted and toggled.
QString toggleSelection(const QString& text, const SelectionContext& context, Modifier modifier, int* changed)
{
    QStringList tokens;
    // This pass hands each token back as it is and its result is dropped; it serves to collect the
    // tokens. Using the same context and walker as the second pass keeps both on the same set.
    applyInPlace(text, context, walkNoteTokens, [&](const QString& token) {
        tokens.append(token);
        return token;
    });
    const ToggleStats stats = collectStats(tokens, modifier);
    // A mixed selection is completed first: with 1 of 3 marked the rest are set, with 3 of 3 the
    // marks are removed. When nothing can carry the modifier, it is off and no token changes.
    const bool on = stats.total > 0 && stats.withModifier != stats.total;
    int count = 0;
    const QString out = applyInPlace(
        text, context, walkNoteTokens, [&](const QString& token) { return setModifier(token, modifier, on, count); });
    if (changed)
        *changed = count;
    return out;
}

// Moves a token round the ring by steps drawn from generator, and raises count when the text
// differs. A digit group takes one draw per digit, other kinds one per token.
QString rotateToken(const QString& token, const RotationGenerator& generator, int& count)
{
    TapToken tap;
    SlideToken slide;
    TouchToken touch;
    if (isButtonDigitGroup(token)) {
        QString out = token;
        for (qsizetype i = 0; i < out.size(); ++i) {
            out[i] = rotateButtonChar(token.at(i), generator());
            count += out.at(i) != token.at(i) ? 1 : 0;
        }
        return out;
    }
    if (parseTouchToken(token, &touch)) {
        // Drawn before the area is examined, so a centre touch uses up a draw although it stays in
        // place.
        const int k = generator();
        QString out = formatTouchToken(touch, touch.isBreak, touch.ex, touch.firework);
        // The centre's "C1"/"C2" name halves of one area, not positions on the ring.
        if (touch.area.size() == 2 && touch.area.at(0).toUpper() != u'C')
            out[1] = rotateButtonChar(out.at(1), k);
        count += out != token ? 1 : 0;
        return out;
    }
    if (parseSlideToken(token, &slide)) {
        // Reduced to 0..7 so that a negative or large draw gives a short loop. The whole token
        // goes through the chart transform one eighth turn at a time, since more than the start
        // button depends on the position.
        const int steps = steps8(generator());
        QString out = token;
        for (int i = 0; i < steps; ++i)
            out = transformChartText(out, ChartTransformOp::RotateCw45);
        count += out != token ? 1 : 0;
        return out;
    }
    if (parseTapToken(token, &tap)) {
        const int k = generator();
        QString out = formatTapToken(tap, tap.isBreak, tap.ex);
        // The formatter writes the button first, so index 0 is the digit to move.
        out[0] = rotateButtonChar(out.at(0), k);
        count += out != token ? 1 : 0;
        return out;
    }
    return token;
}

} // namespace

// Fills out from a single tap or hold. It is reset before parsing, so after a failure it may be
// partly filled, with valid still false. Slides and digit groups are refused here and handled by
// their own branches.
bool parseTapToken(const QString& token, TapToken* out)
{
    if (!out)
        return false;
    *out = TapToken();
    if (token.isEmpty() || !simai::isButtonDigit(token.at(0)) || containsSlideShape(token) || isButtonDigitGroup(token))
        return false;
    QString head;
    if (!splitBracket(token, &head, &out->bracket))
        return false;
    out->button = head.at(0);
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QChar c = head.at(i);
        // Capital B, X and M are refused, while a capital H passes the lower-case test below and
        // is written back as "h".
        if (c == u'B' || c == u'X' || c == u'M')
            return false;
        const QChar lower = c.toLower();
        if (lower == u'b') {
            out->isBreak = true;
        } else if (lower == u'x') {
            out->ex = true;
        } else if (lower == u'h') {
            out->hold = true;
        } else if (lower == u'm') {
            out->mine = true;
        } else if (c == u'$') {
            // "$" and an adjacent "$$" are accepted once. In "$$$" the first two are consumed
            // together and the third finds star already set.
            if (out->star)
                return false;
            out->star = true;
            if (i + 1 < head.size() && head.at(i + 1) == u'$') {
                out->doubleStar = true;
                ++i;
            }
        } else if (!c.isSpace()) {
            return false;
        }
    }
    // A star and a hold exclude each other, so "1h$" is not a tap token.
    out->valid = !(out->hold && out->star);
    return out->valid;
}

// Splits a slide into its start button, the marks on its head and the segments separated by "*".
// "1b-3[4:1]*-5b[4:1]" gives a break head, a plain segment "-3[4:1]" and a break segment
// "-5[4:1]".
bool parseSlideToken(const QString& token, SlideToken* out)
{
    if (!out)
        return false;
    *out = SlideToken();
    if (token.isEmpty() || !simai::isButtonDigit(token.at(0)) || !containsSlideShape(token))
        return false;
    out->start = token.at(0);
    qsizetype i = 1;
    for (; i < token.size(); ++i) {
        const QChar c = token.at(i);
        // A slide head cannot be a hold, so "h" fails at once instead of ending the loop as part
        // of the path.
        if (c == u'B' || c == u'X' || c == u'h' || c == u'H')
            return false;
        if (c == u'b')
            out->isBreak = true;
        else if (c == u'x')
            out->ex = true;
        else if (c == u'@')
            out->hasAt = true;
        else if (c == u'?' || c == u'!')
            out->headMark = c;
        else
            break;
    }
    // The loop stopped at the first character that is not a head mark; from there on the text is
    // the path and must not be empty.
    const QString rest = token.mid(i);
    if (rest.isEmpty())
        return false;
    for (const QString& piece : rest.split(u'*')) {
        if (piece.contains(u'M'))
            return false;
        SlideSegment segment;
        // The letter moves from the text into the flag, so that formatSlideToken can put it back
        // or leave it out without searching for an old one.
        segment.isBreak = piece.contains(u'b');
        segment.text = piece;
        segment.text.remove(u'b');
        out->segments.append(segment);
    }
    out->valid = !out->segments.isEmpty();
    return out->valid;
}

// Reads an area, then modifiers, then an optional bracket. The upper-case copy of the first letter
// serves the tests alone; area keeps the case as written.
bool parseTouchToken(const QString& token, TouchToken* out)
{
    if (!out)
        return false;
    *out = TouchToken();
    if (token.isEmpty())
        return false;
    const QChar first = token.at(0).toUpper();
    qsizetype areaLength = 0;
    if (first == u'C') {
        // The centre may stand alone or with 1 or 2. In "C3" the area is just "C", and the "3"
        // then fails as a modifier.
        areaLength = token.size() >= 2 && (token.at(1) == u'1' || token.at(1) == u'2') ? 2 : 1;
    } else if (token.size() >= 2 && (first == u'A' || first == u'B' || first == u'D' || first == u'E')
        && simai::isButtonDigit(token.at(1))) {
        areaLength = 2;
    } else {
        return false;
    }
    out->area = token.left(areaLength);
    QString modifiers;
    if (!splitBracket(token.mid(areaLength), &modifiers, &out->bracket))
        return false;
    for (const QChar c : modifiers) {
        // Capital B and X are refused, but F and H are accepted in either case.
        if (c == u'B' || c == u'X')
            return false;
        const QChar lower = c.toLower();
        if (lower == u'b')
            out->isBreak = true;
        else if (lower == u'x')
            out->ex = true;
        else if (lower == u'f')
            out->firework = true;
        else if (lower == u'h')
            out->hold = true;
        else if (!c.isSpace())
            return false;
    }
    // A bracket requires "h": "Ch[4:1]" is valid and "C[4:1]" is not. A hold without a bracket
    // also passes.
    out->valid = out->bracket.isEmpty() || out->hold;
    return out->valid;
}

// Break and ex come from the arguments, not from the structure, so a caller can change one flag
// and pass the other through. The letter order is fixed and white space is not kept: "1hx[4:1]"
// comes out as "1xh[4:1]".
QString formatTapToken(const TapToken& tap, bool isBreak, bool ex)
{
    QString out(tap.button);
    if (isBreak)
        out += u'b';
    if (ex)
        out += u'x';
    if (tap.mine)
        out += u'm';
    if (tap.star)
        out += tap.doubleStar ? QStringLiteral("$$") : QStringLiteral("$");
    if (tap.hold)
        out += u'h';
    return out + tap.bracket;
}

// Unlike the tap and touch formatters, this one takes its flags from the structure, so callers
// edit the structure first.
QString formatSlideToken(const SlideToken& slide)
{
    QString out(slide.start);
    if (slide.isBreak)
        out += u'b';
    if (slide.ex)
        out += u'x';
    if (slide.hasAt)
        out += u'@';
    if (!slide.headMark.isNull())
        out += slide.headMark;
    QStringList pieces;
    for (const SlideSegment& segment : slide.segments) {
        QString piece = segment.text;
        if (segment.isBreak) {
            // The break letter belongs before the duration: "-3[4:1]" becomes "-3b[4:1]", and
            // without a bracket it goes to the end.
            const qsizetype bracket = piece.indexOf(u'[');
            piece.insert(bracket < 0 ? piece.size() : bracket, u'b');
        }
        pieces.append(piece);
    }
    return out + pieces.join(u'*');
}

// Works like formatTapToken with the order b, x, f, h, leaving hold and bracket as parsed.
QString formatTouchToken(const TouchToken& touch, bool isBreak, bool ex, bool firework)
{
    QString out = touch.area;
    if (isBreak)
        out += u'b';
    if (ex)
        out += u'x';
    if (firework)
        out += u'f';
    if (touch.hold)
        out += u'h';
    return out + touch.bracket;
}

ToggleStats collectBreakStats(const QString& text)
{
    return collectStats(text, Modifier::Break);
}

ToggleStats collectExStats(const QString& text)
{
    return collectStats(text, Modifier::Ex);
}

ToggleStats collectFireworkStats(const QString& text)
{
    return collectStats(text, Modifier::Firework);
}

QChar rotateButtonChar(QChar c, int steps)
{
    if (!simai::isButtonDigit(c))
        return c;
    const int digit = c.unicode() - u'0';
    // Shifts 1..8 to 0..7 for the modulo and back again: 7 by 3 steps gives 2, and 1 by -1 gives
    // 8.
    return QChar(u'0' + ((digit - 1 + steps8(steps)) % 8) + 1);
}

} // namespace detail

// Overloads without a context run with a default-constructed one.
QString toggleBreakForSelection(const QString& text, int* changed)
{
    return detail::toggleSelection(text, {}, detail::Modifier::Break, changed);
}

QString toggleBreakForSelection(const QString& text, const SelectionContext& context, int* changed)
{
    return detail::toggleSelection(text, context, detail::Modifier::Break, changed);
}

QString toggleExForSelection(const QString& text, int* changed)
{
    return detail::toggleSelection(text, {}, detail::Modifier::Ex, changed);
}

QString toggleExForSelection(const QString& text, const SelectionContext& context, int* changed)
{
    return detail::toggleSelection(text, context, detail::Modifier::Ex, changed);
}

QString toggleFireworkForSelection(const QString& text, int* changed)
{
    return detail::toggleSelection(text, {}, detail::Modifier::Firework, changed);
}

QString toggleFireworkForSelection(const QString& text, const SelectionContext& context, int* changed)
{
    return detail::toggleSelection(text, context, detail::Modifier::Firework, changed);
}

QString randomRotateForSelection(
    const QString& text, const SelectionContext& context, const RotationGenerator& generator, int* changed)
{
    int count = 0;
    // The generator is tested before use; an empty one leaves the text as it is and reports 0
    // changes.
    const QString out = generator ? detail::applyInPlace(text, context, detail::walkNoteTokens,
                            [&](const QString& token) { return detail::rotateToken(token, generator, count); })
                                  : text;
    if (changed)
        *changed = count;
    return out;
}

QString randomRotateForSelection(const QString& text, const RotationGenerator& generator, int* changed)
{
    return randomRotateForSelection(text, {}, generator, changed);
}

QString randomRotateForSelection(const QString& text, const SelectionContext& context, int* changed)
{
    // Top three bits of one 32-bit draw: 0..7 steps.
    static const RotationGenerator generator
        = [] { return static_cast<int>(QRandomGenerator64::global()->QRandomGenerator::generate() >> 29); };
    return randomRotateForSelection(text, context, generator, changed);
}

QString randomRotateForSelection(const QString& text, int* changed)
{
    // The type is spelled out because a bare {} could also stand for the RotationGenerator of the
    // other three-argument overload.
    return randomRotateForSelection(text, SelectionContext(), changed);
}

} // namespace vorlane::chart_transform
