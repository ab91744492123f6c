#pragma once

#include <QString>
#include <QStringView>

// Readers for the pieces of tap, hold and touch tokens: modifier letters,
// bracketed durations and the touch token split.
namespace vorlane::simai {

// The six modifier flags of a tap or hold; each may be set once per token.
struct TapModifierFlags {
    bool breakNote = false;
    bool ex = false;
    bool hold = false;
    bool mine = false;
    bool star = false;
    bool secondStar = false;
};

// Adds the letters of text to flags (shared across calls for one token).
// False on an unknown character or a flag set twice.
bool parseTapModifiers(TapModifierFlags& flags, QStringView text);

// A touch token taken apart by splitTouchToken.
struct TouchTokenParts {
    bool ok = false;
    QStringView durationText; // a view into the token text
    bool hold = false;
    bool firework = false;
    bool breakNote = false;
    bool mine = false;
    bool modifiersAfterBracket = false;
    QString error; // English message when not ok (may be empty)
};

// Reads touch modifier letters (h, f, b, m; repeats allowed, blanks ignored) into
// parts; on any other character sets parts.error to the modifier message quoting
// text and returns false.
bool parseTouchModifiers(TouchTokenParts& parts, const QString& text, QStringView modifiers);

// Splits a touch token into area, modifiers and bracketed duration.
TouchTokenParts splitTouchToken(const QString& text);

struct DurationSeconds {
    bool ok = false;
    double seconds = 0.0;
};

// The hold duration grammar (N:M, #S, T#N:M, T#S) at tempo bpm. Every number
// must be finite, and so must the result.
DurationSeconds parseHoldDuration(QStringView text, double bpm);

// M notes of 1/N of a whole note at tempo bpm, for a text "N:M".
DurationSeconds beatFractionSeconds(QStringView text, double bpm);

// The same length ratio as a plain value: b x 240 / (a x tempo) for a text
// "a:b" of two decimal integers with a > 0 and a positive tempo; otherwise *ok
// is cleared and the result is 0.
double readLengthRatio(QStringView text, bool* ok, double tempo);

// The strict short-hold warning for a token such as "1hb", or empty.
QString shortHoldMessage(const QString& token);

// True when a text typed between duration brackets is a usable duration.
bool isValidDurationText(const QString& text);

// True when a character at index 1 or later is a slide shape character.
bool hasSlideShapeAfterHead(QStringView text);

// Text between the first "[" and the first "]" after it (a view into text);
// empty when either is missing.
QStringView holdDurationText(const QString& text);

// Reads a decimal number; fails on text that is no number or is not finite.
bool readFiniteDecimal(QStringView text, double* value);

// text.toLongLong(ok, 10), read in line when text is a few plain digits.
// Polls cancellation per character.
qint64 readDecimalInteger(QStringView text, bool* ok);

// True when text holds a or b; polls cancellation per character.
bool containsEither(QStringView text, QChar a, QChar b);

} // namespace vorlane::simai
