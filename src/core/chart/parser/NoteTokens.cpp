/*
 * Takes tap, hold and touch tokens apart and turns their duration texts into seconds.
 * splitTouchToken cuts a token at its brackets and hands the letters on both sides to
 * parseTouchModifiers, leaving the duration text unread. parseHoldDuration splits a duration at
 * "#" and passes an N:M part to beatFractionSeconds, which also serves readLengthRatio. Bad input
 * comes back as a false ok, a false return or an error text. The views returned point into the
 * caller's text, which must outlive them.
 */
#include "core/chart/parser/NoteTokens.h"

#include "common/TextExcerpt.h"
#include "core/chart/parser/NoteTokenChecks.h"
#include "core/chart/parser/document/SimaiMessageCatalogue.h"
#include "task/CancellationScope.h"

#include <QList>
#include <QVarLengthArray>

#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::simai {

bool containsEither(QStringView text, QChar a, QChar b)
{
    for (const QChar c : text) {
        task::pollCancellation();
        if (c == a || c == b)
            return true;
    }
    return false;
}

bool readFiniteDecimal(QStringView text, double* value)
{
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

qint64 readDecimalInteger(QStringView text, bool* ok)
{
    // Up to 18 digits cannot overflow; anything else (signs, blanks, longer
    // numbers) goes through the full conversion.
    if (!text.isEmpty() && text.size() <= 18) {
        qint64 value = 0;
        bool digits = true;
        for (const QChar c : text) {
            task::pollCancellation();
            const char16_t u = c.unicode();
            if (u < u'0' || u > u'9') {
                digits = false;
                break;
            }
            value = value * 10 + (u - u'0');
        }
        if (digits) {
            *ok = true;
            return value;
        }
    }
    // A value begun above is dropped when a non-digit turns up, and the text is read afresh: "-5"
    // gives -5 here. Empty text also lands here and clears ok.
    return text.toLongLong(ok, 10);
}

namespace {

bool readInteger(QStringView text, qint64* value)
{
    bool ok = false;
    const qint64 parsed = readDecimalInteger(text, &ok);
    if (!ok)
        return false;
    *value = parsed;
    return true;
}

// Durations hold at most a few "#": the parts stay on the stack.
using HashParts = QVarLengthArray<QStringView, 4>;

// Gives one part more than there are "#", empty ones included: "#2" becomes "" and "2", and empty
// text one empty part. parseHoldDuration tells its forms apart by this count and by the empty
// first part.
HashParts splitAtHash(QStringView text)
{
    HashParts parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        task::pollCancellation();
        if (text.at(i) == u'#') {
            parts.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    parts.append(text.sliced(start));
    return parts;
}

// Finite inputs can still overflow in the division, for example with a tiny tempo; that counts as
// a failure, not as an endless note.
DurationSeconds finiteSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return {};
    return { true, seconds };
}

} // namespace

// Flags set before the failing character stay set, so a caller should drop them when this returns
// false.
bool parseTapModifiers(TapModifierFlags& flags, QStringView text)
{
    // Tests the flag as earlier calls left it, so a letter repeated in a later call for the same
    // token fails too.
    const auto setOnce = [](bool& flag) {
        if (flag)
            return false;
        flag = true;
        return true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        task::pollCancellation();
        const QChar c = text.at(i);
        bool ok = false;
        switch (c.unicode()) {
        case u'b':
        case u'B':
            ok = setOnce(flags.breakNote);
            break;
        case u'x':
        case u'X':
            ok = setOnce(flags.ex);
            break;
        case u'h':
        case u'H':
            ok = setOnce(flags.hold);
            break;
        case u'm':
            ok = setOnce(flags.mine);
            break;
        case u'$':
            ok = setOnce(flags.star);
            // Takes both characters of "$$" at once. A further "$", as in "$$$" or "$b$", finds
            // star already set and fails.
            if (ok && i + 1 < text.size() && text.at(i + 1) == u'$') {
                flags.secondStar = true;
                ++i;
            }
            break;
        default:
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Only lower-case letters count, unlike most tap modifiers. parts keeps what was set before a bad
// character, and text serves just for the message.
bool parseTouchModifiers(TouchTokenParts& parts, const QString& text, QStringView modifiers)
{
    for (const QChar c : modifiers) {
        task::pollCancellation();
        switch (c.unicode()) {
        case u'h':
            parts.hold = true;
            break;
        case u'f':
            parts.firework = true;
            break;
        case u'b':
            parts.breakNote = true;
            break;
        case u'm':
            parts.mine = true;
            break;
        default:
            if (c.isSpace())
                break;
            parts.error = messages::invalidTouchModifierPrefix() + textExcerpt(text);
            return false;
        }
    }
    return true;
}

// ok becomes true at the very end, so each early return leaves it false with an error set. For
// "A1h[4:1]f" the area takes two characters, before is "h", durationText "4:1" and after "f".
TouchTokenParts splitTouchToken(const QString& text)
{
    TouchTokenParts parts;
    qsizetype areaLength = 0;
    if (!text.isEmpty() && text.at(0) == u'C') {
        areaLength = 1;
    } else if (text.size() >= 2 && isButtonDigit(text.at(1))) {
        const QChar letter = text.at(0);
        if (letter == u'A' || letter == u'B' || letter == u'D' || letter == u'E')
            areaLength = 2;
    }
    // Reached for empty text, for "A9" and for "F1".
    if (areaLength == 0) {
        parts.error = messages::invalidNotePrefix() + textExcerpt(text);
        return parts;
    }
    const QStringView rest = QStringView(text).sliced(areaLength);
    const qsizetype open = rest.indexOf(u'[');
    const qsizetype close = rest.indexOf(u']');
    QStringView before = rest;
    QStringView after;
    bool bracketed = false;
    if (open < 0) {
        if (close >= 0) {
            parts.error = messages::invalidTouchTokenPrefix() + textExcerpt(text);
            return parts;
        }
    } else {
        if (close < 0 || close < open) {
            parts.error = messages::invalidTouchHoldDurationPrefix() + textExcerpt(text);
            return parts;
        }
        // open and close are the first of their kind; a second bracket of either sort would
        // otherwise end up among the modifier letters.
        if (rest.indexOf(u'[', open + 1) >= 0 || rest.indexOf(u']', close + 1) >= 0) {
            parts.error = messages::invalidTouchTokenPrefix() + textExcerpt(text);
            return parts;
        }
        bracketed = true;
        before = rest.first(open);
        after = rest.sliced(close + 1);
        parts.durationText = rest.sliced(open + 1, close - open - 1);
    }
    if (!parseTouchModifiers(parts, text, before))
        return parts;
    if (!after.isEmpty()) {
        parts.modifiersAfterBracket = true;
        // The hold letter belongs before the bracket. This test comes ahead of
        // parseTouchModifiers, which would accept a lower-case "h" here.
        if (after.contains(u'h') || after.contains(u'H')) {
            parts.error = messages::invalidTouchTokenPrefix() + textExcerpt(text);
            return parts;
        }
        if (!parseTouchModifiers(parts, text, after))
            return parts;
    }
    // The reverse is allowed: "A1h" without a bracket passes with an empty durationText, the same
    // as "A1h[]", so the caller has to deal with an empty duration.
    if (bracketed && !parts.hold) {
        parts.error = messages::touchDurationRequiresHPrefix() + textExcerpt(text);
        return parts;
    }
    parts.ok = true;
    return parts;
}

DurationSeconds beatFractionSeconds(QStringView text, double bpm)
{
    // Splits at the first colon; in "4:1:2" the second half "1:2" is no integer and the text
    // fails.
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return {};
    qint64 n = 0;
    qint64 m = 0;
    if (!readInteger(text.first(colon), &n) || !readInteger(text.sliced(colon + 1), &m))
        return {};
    // Keeps the divisor above zero. Written as !(bpm > 0.0), the test also catches a NaN tempo,
    // which bpm <= 0.0 would let through.
    if (n <= 0 || !(bpm > 0.0) || !std::isfinite(bpm))
        return {};
    // A whole note is four beats of 60 / bpm seconds, hence 240. "4:1" at 120 gives 1 * 240 / (4 *
    // 120) = 0.5 seconds.
    return finiteSeconds(double(m) * 240.0 / (double(n) * bpm));
}

double readLengthRatio(QStringView text, bool* ok, double tempo)
{
    const DurationSeconds length = beatFractionSeconds(text, tempo);
    // ok may be null, but then a failure can't be told from "4:0", which is a valid length of 0.
    if (ok)
        *ok = length.ok;
    return length.ok ? length.seconds : 0.0;
}

DurationSeconds parseHoldDuration(QStringView text, double bpm)
{
    if (text.isEmpty())
        return {};
    const HashParts parts = splitAtHash(text);
    if (parts.size() > 2)
        return {};
    if (parts.size() == 1)
        return beatFractionSeconds(text, bpm);
    double value = 0.0;
    // The #S form: "#1.5" is 1.5 seconds whatever the tempo, and a negative number is raised to 0.
    if (parts.at(0).isEmpty()) {
        if (!readFiniteDecimal(parts.at(1), &value))
            return {};
        return { true, std::max(value, 0.0) };
    }
    double tempo = 0.0;
    if (!readFiniteDecimal(parts.at(0), &tempo))
        return {};
    // The tempo before the "#" replaces bpm: "150#4:1" gives 240 / 600 = 0.4 seconds. "150#2" has
    // no colon, fails here and is read below as plain seconds.
    const DurationSeconds fraction = beatFractionSeconds(parts.at(1), tempo);
    if (fraction.ok)
        return fraction;
    if (!readFiniteDecimal(parts.at(1), &value))
        return {};
    return { true, std::max(value, 0.0) };
}

// "1hb" passes every test and gets the message; "1h" is too short, and "1bh" ends in the hold
// letter.
QString shortHoldMessage(const QString& token)
{
    if (token.size() < 3 || !isButtonDigit(token.at(0)))
        return {};
    if (token.contains(u'[') || token.endsWith(u'h') || token.endsWith(u'H'))
        return {};
    const QStringView rest = QStringView(token).sliced(1);
    if (!(rest.contains(u'h') || rest.contains(u'H')) || rest.contains(u'B') || rest.contains(u'X'))
        return {};
    TapModifierFlags flags;
    if (!parseTapModifiers(flags, rest) || !flags.hold || flags.star)
        return {};
    return messages::shortHoldWithoutHPrefix() + textExcerpt(token);
}

bool isValidDurationText(const QString& text)
{
    // The tempo 120 just lets an N:M text be worked out; the seconds are not handed on.
    const DurationSeconds duration = parseHoldDuration(text, 120.0);
    if (!duration.ok || !std::isfinite(duration.seconds))
        return false;
    const HashParts parts = splitAtHash(text);
    if (parts.size() != 2)
        return true;
    // Stricter than parseHoldDuration, which accepts "0#2" because plain seconds never use the
    // tempo. Here the tempo must be positive in that form too.
    if (!parts.at(0).isEmpty()) {
        double tempo = 0.0;
        if (!readFiniteDecimal(parts.at(0), &tempo) || !(tempo > 0.0))
            return false;
    }
    if (parts.at(1).contains(u':'))
        return true;
    double value = 0.0;
    return readFiniteDecimal(parts.at(1), &value);
}

// Index 0 is skipped as the head's place, so "1-5" is true and "-5" false.
bool hasSlideShapeAfterHead(QStringView text)
{
    for (qsizetype i = 1; i < text.size(); ++i) {
        task::pollCancellation();
        if (isSlideShapeChar(text.at(i)))
            return true;
    }
    return false;
}

QStringView holdDurationText(const QString& text)
{
    const qsizetype open = text.indexOf(u'[');
    if (open < 0)
        return {};
    // Searching from open + 1 passes over a "]" that stands before the bracket. "1h[4:1]" has open
    // at 2 and close at 6, which gives "4:1".
    const qsizetype close = text.indexOf(u']', open + 1);
    if (close < 0)
        return {};
    return QStringView(text).sliced(open + 1, close - open - 1);
}

} // namespace vorlane::simai
