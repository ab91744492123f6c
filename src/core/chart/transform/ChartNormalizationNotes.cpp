/*
 * Brings one note text into canonical form by taking it apart and writing it back in a fixed
 * order. The trimmed text is offered to the touch, tap/hold and slide parsers in turn; the first
 * to accept it fills a parts record, the duration brackets in that record are moved onto divisors
 * of 384 if asked, and the matching renderer joins the parts again. Each parser clears its output
 * record first and fills it only on success, so a record holds a note only after a true return.
 * Nothing is remembered between calls.
 */
#include "core/chart/transform/ChartNormalizationNotes.h"

#include "core/chart/parser/NoteTokenChecks.h"
#include "core/chart/transform/ChartNormalizationGrid.h"
#include "core/chart/transform/SelectionTokenScan.h"

#include <algorithm>

namespace vorlane::chart_transform::detail {

namespace {

// Orders by UTF-16 code unit, independent of locale, so "?!" and "!?" both come out as "!?".
QString sortedCodeUnits(QString text)
{
    std::sort(text.begin(), text.end(), [](QChar a, QChar b) { return a.unicode() < b.unicode(); });
    return text;
}

// "[" and "]" both absent, or both present with the last "]" ending the text.
bool bracketsClosedAtEnd(const QString& text)
{
    const bool open = text.contains(u'[');
    const bool close = text.contains(u']');
    if (open != close)
        return false;
    // "h[4:1]" passes and "h[4:1]b" does not, which lets the callers take everything from the
    // first "[" as the duration.
    return !open || text.lastIndexOf(u']') == text.size() - 1;
}

bool readsAsInteger(const QString& text, qint32* value)
{
    bool ok = false;
    const qint32 v = text.toInt(&ok, 10);
    if (ok)
        *value = v;
    return ok;
}

} // namespace

bool parseTouchNote(const QString& t, TouchNoteParts* parts)
{
    *parts = {};
    if (t.isEmpty())
        return false;
    const QChar c = t[0].toUpper();
    qsizetype areaLength = 0;
    if (c == u'C') {
        // The digit after C is optional. In "C3" the area is "C" alone, and the "3" then fails in
        // the modifier loop.
        areaLength = t.size() > 1 && (t[1] == u'1' || t[1] == u'2') ? 2 : 1;
    } else if (t.size() >= 2 && (c == u'A' || c == u'B' || c == u'D' || c == u'E') && simai::isButtonDigit(t[1])) {
        areaLength = 2;
    } else {
        return false;
    }
    const QString rest = t.mid(areaLength);
    if (!bracketsClosedAtEnd(rest))
        return false;
    const qsizetype open = rest.indexOf(u'[');
    TouchNoteParts result;
    result.area = t.left(areaLength);
    result.duration = open >= 0 ? rest.mid(open) : QString();
    for (QChar m : open >= 0 ? rest.left(open) : rest) {
        const QChar lower = m.toLower();
        if (lower == u'b')
            result.isBreak = true;
        else if (lower == u'x')
            result.ex = true;
        else if (lower == u'f')
            result.firework = true;
        else if (lower == u'h')
            result.hold = true;
        else if (!m.isSpace())
            return false;
    }
    // Equal values mean "h" without a bracket or a bracket without "h", so "Ch" and "C[4:1]" are
    // both refused.
    if (result.duration.isEmpty() == result.hold)
        return false;
    result.ok = true;
    *parts = result;
    return true;
}

// The order here is what makes the form canonical: "Cfh[4:1]" was split into flags and comes out
// as "Chf[4:1]".
QString renderTouchNote(const TouchNoteParts& parts)
{
    QString text = parts.area;
    if (parts.isBreak)
        text += u'b';
    if (parts.ex)
        text += u'x';
    if (parts.hold)
        text += u'h';
    if (parts.firework)
        text += u'f';
    return text + parts.duration;
}

bool parseTapOrHoldNote(const QString& t, TapHoldNoteParts* parts)
{
    *parts = {};
    // Slide shapes are left to parseSlideNote, and a group such as "15" names several buttons
    // where the record holds one.
    if (t.isEmpty() || !simai::isButtonDigit(t[0]) || containsSlideShape(t) || isButtonDigitGroup(t))
        return false;
    if (!bracketsClosedAtEnd(t))
        return false;
    const qsizetype open = t.indexOf(u'[');
    const QString head = open >= 0 ? t.left(open) : t;
    TapHoldNoteParts result;
    result.duration = open >= 0 ? t.mid(open) : QString();
    result.button = head[0];
    // Unlike in parseTouchNote, an unknown character does not refuse the note: it is kept as
    // written in otherModifiers. Spaces before the bracket are dropped.
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QChar m = head[i];
        const QChar lower = m.toLower();
        if (lower == u'b')
            result.isBreak = true;
        else if (lower == u'x')
            result.ex = true;
        else if (lower == u'h')
            result.hold = true;
        else if (!m.isSpace())
            result.otherModifiers += m;
    }
    if (result.duration.isEmpty() == result.hold)
        return false;
    result.ok = true;
    *parts = result;
    return true;
}

// The unknown modifiers go first, sorted, and the known letters follow: "3xb$" becomes "3$bx".
QString renderTapOrHoldNote(const TapHoldNoteParts& parts)
{
    QString text(parts.button);
    text += sortedCodeUnits(parts.otherModifiers);
    if (parts.isBreak)
        text += u'b';
    if (parts.ex)
        text += u'x';
    if (parts.hold)
        text += u'h';
    return text + parts.duration;
}

bool parseSlideNote(const QString& t, SlideNoteParts* parts)
{
    *parts = {};
    if (t.isEmpty() || !simai::isButtonDigit(t[0]) || !containsSlideShape(t))
        return false;
    SlideNoteParts result;
    result.startButton = t[0];
    qsizetype i = 1;
    // Reads the modifiers of the start button only and stops at the first other character. In
    // "1b-5b[8:1]" the first "b" marks the start and the second stays with the piece.
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        const QChar lower = c.toLower();
        if (lower == u'b')
            result.isBreak = true;
        else if (lower == u'x')
            result.ex = true;
        else if (lower == u'h')
            return false;
        else if (c == u'?' || c == u'@' || c == u'!')
            result.startModifiers += c;
        else
            break;
    }
    const QString remainder = t.mid(i);
    if (remainder.isEmpty())
        return false;
    // Each part between "*" has its own break flag. The letter is removed wherever it stands and
    // the changed size shows that it was there, so "-5[8:1]b" is stored as "-5[8:1]" with the flag
    // set.
    for (QString piece : remainder.split(u'*')) {
        const qsizetype before = piece.size();
        piece.remove(u'b');
        piece.remove(u'B');
        result.pieces.append({ piece, piece.size() != before });
    }
    if (result.pieces.isEmpty())
        return false;
    result.ok = true;
    *parts = result;
    return true;
}

QString renderSlideNote(const SlideNoteParts& parts)
{
    QString text(parts.startButton);
    text += sortedCodeUnits(parts.startModifiers);
    if (parts.isBreak)
        text += u'b';
    if (parts.ex)
        text += u'x';
    QStringList pieces;
    for (const SlideNotePiece& piece : parts.pieces) {
        QString pieceText = piece.text;
        if (piece.isBreak) {
            // The flag returns as a single "b" before the first bracket, so "-5b[8:1]" and
            // "-5[8:1]b" both render as "-5b[8:1]".
            const qsizetype open = pieceText.indexOf(u'[');
            if (open >= 0)
                pieceText.insert(open, u'b');
            else
                pieceText += u'b';
        }
        pieces.append(pieceText);
    }
    return text + pieces.join(u'*');
}

QString rewriteDurationToGrid384(const QString& inner, DurationMode mode, bool rewrite)
{
    // Only the plain "d:n" form can be moved; a text with "#", no colon or several colons is
    // returned as it is.
    if (!rewrite || inner.contains(u'#') || inner.count(u':') != 1)
        return inner;
    const qsizetype colon = inner.indexOf(u':');
    qint32 d = 0;
    qint32 n = 0;
    if (!readsAsInteger(inner.left(colon).trimmed(), &d) || d <= 0)
        return inner;
    if (!readsAsInteger(inner.mid(colon + 1).trimmed(), &n) || n < 0)
        return inner;
    // "8:1" ends here, since 384 / 8 = 48 is whole; the text keeps its spelling, inner spaces
    // included.
    if (isDivisorOf384(d))
        return inner;
    const Grid384Snap snap = snapToGrid384(n, d);
    if (snap.value > 0)
        return QString::number(snap.divisor) + u':' + QString::number(snap.value);
    // Reached when no positive step count is left after snapping. A tap hold then loses its
    // bracket, since the empty result makes rewriteDurationBracket drop it, while a slide is kept
    // at one step.
    switch (mode) {
    case DurationMode::TapHold:
        return {};
    case DurationMode::Touch:
        return QStringLiteral("1:0");
    case DurationMode::Slide:
        return QString::number(snap.divisor) + QStringLiteral(":1");
    }
    return inner;
}

QString rewriteDurationBracket(const QString& text, DurationMode mode, bool rewrite)
{
    // Without the rewrite nothing changes, not even an empty bracket.
    if (text.isEmpty() || !rewrite)
        return text;
    const qsizetype open = text.indexOf(u'[');
    const qsizetype close = text.lastIndexOf(u']');
    if (open < 0 || close != text.size() - 1 || close < open)
        return text;
    // An empty inner text also comes back empty, so with the rewrite on "3h[]" turns into "3h".
    const QString rewritten = rewriteDurationToGrid384(text.mid(open + 1, close - open - 1), mode, rewrite);
    if (rewritten.isEmpty())
        return {};
    return u'[' + rewritten + u']';
}

QString normalizeNoteTokenForGrid(const QString& token, bool rewrite)
{
    const QString t = token.trimmed();
    if (t.isEmpty())
        return {};
    // The order of the three attempts does not decide the result: a touch note begins with a
    // letter, a tap must be free of slide shapes and a slide must contain one.
    TouchNoteParts touch;
    if (parseTouchNote(t, &touch)) {
        touch.duration = rewriteDurationBracket(touch.duration, DurationMode::Touch, rewrite);
        return renderTouchNote(touch);
    }
    TapHoldNoteParts tap;
    if (parseTapOrHoldNote(t, &tap)) {
        tap.duration = rewriteDurationBracket(tap.duration, DurationMode::TapHold, rewrite);
        return renderTapOrHoldNote(tap);
    }
    SlideNoteParts slide;
    if (parseSlideNote(t, &slide)) {
        for (SlideNotePiece& piece : slide.pieces) {
            // The bracket text runs from the first "[" to the end of the piece. With two
            // durations, as in "-5[8:1]-3[8:1]", the part between the outer brackets has two
            // colons and is therefore left unchanged.
            const qsizetype open = piece.text.indexOf(u'[');
            if (open >= 0)
                piece.text = piece.text.left(open)
                    + rewriteDurationBracket(piece.text.mid(open), DurationMode::Slide, rewrite);
        }
        return renderSlideNote(slide);
    }
    return t;
}

QString normalizeNoteToken(const QString& token)
{
    return normalizeNoteTokenForGrid(token, false);
}

} // namespace vorlane::chart_transform::detail
