#pragma once

#include <QList>
#include <QString>

// The canonical form of single note texts for the normaliser: modifier letters
// in a fixed order and, on request, durations moved onto divisors of 384.
// Texts none of the note forms accept come back trimmed and otherwise unchanged.
namespace vorlane::chart_transform::detail {

struct TapHoldNoteParts {
    QChar button;
    QString duration; // from the first "[" to the end, or empty
    QString otherModifiers; // as written
    bool hold = false;
    bool isBreak = false;
    bool ex = false;
    bool ok = false;
};

struct SlideNotePiece {
    QString text;
    bool isBreak = false;
};

struct SlideNoteParts {
    QChar startButton;
    QString startModifiers; // of "?", "@", "!"
    bool isBreak = false;
    bool ex = false;
    QList<SlideNotePiece> pieces;
    bool ok = false;
};

struct TouchNoteParts {
    QString area; // "C", "C1", "C2" or A/B/D/E with a button digit, case as written
    QString duration;
    bool hold = false;
    bool isBreak = false;
    bool ex = false;
    bool firework = false;
    bool ok = false;
};

enum class DurationMode {
    TapHold,
    Touch,
    Slide,
};

bool parseTouchNote(const QString& text, TouchNoteParts* parts);
bool parseTapOrHoldNote(const QString& text, TapHoldNoteParts* parts);
bool parseSlideNote(const QString& text, SlideNoteParts* parts);
QString renderTouchNote(const TouchNoteParts& parts);
QString renderTapOrHoldNote(const TapHoldNoteParts& parts);
QString renderSlideNote(const SlideNoteParts& parts);

// "[d:n]" with a divisor d that does not divide 384 rewritten onto one that
// does (when rewrite is set); a bracket whose rewrite is empty is removed.
QString rewriteDurationBracket(const QString& text, DurationMode mode, bool rewrite);
QString rewriteDurationToGrid384(const QString& inner, DurationMode mode, bool rewrite);

// The canonical form of one note text, durations untouched.
QString normalizeNoteToken(const QString& token);
// The canonical form, with durations moved onto divisors of 384 when rewrite is set.
QString normalizeNoteTokenForGrid(const QString& token, bool rewrite);

} // namespace vorlane::chart_transform::detail
