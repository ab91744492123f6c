/*
 * Turns the text of a note token into timeline notes at the state's cursor time. parseNoteGroup
 * screens the text and picks a parser by its first characters; parseTapOrHold hands a text with a
 * slide shape on to parseSlide. The tap and touch parsers fill the note of a NoteDraft step by
 * step and call commit as the last act, so a failed check returns before anything is committed.
 * Tempo, strictness and messages go through the shared SimaiParseState. In the code here strict
 * mode adds messages and leaves the built notes as they are.
 */
#include "core/chart/parser/SimaiParser.h"

#include "common/TextExcerpt.h"
#include "core/chart/parser/NoteTokenChecks.h"
#include "core/chart/parser/NoteTokens.h"
#include "core/chart/parser/document/SimaiMessageCatalogue.h"
#include "task/CancellationScope.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using vorlane::task::pollCancellation;
namespace messages = vorlane::simai::messages;
namespace simai = vorlane::simai;

namespace {

// A shape character inside a hold's duration ("1h[4:-1]") makes no slide: a
// slide's shape stands outside its brackets.
bool slideShapeOutsideDuration(const QString& text)
{
    // Only the first bracket pair is cut out: "1h[4:-1]" is tested as "1h", while "1-5[4:1]" is
    // tested as "1-5" and keeps its shape. Without a closed pair the whole text is tested.
    const qsizetype open = text.indexOf(u'[');
    const qsizetype close = open >= 0 ? text.indexOf(u']', open + 1) : -1;
    if (close < 0)
        return simai::hasSlideShapeAfterHead(text);
    return simai::hasSlideShapeAfterHead(text.first(open) + text.sliced(close + 1));
}

// Pi / 180, as std::cos and std::sin take radians.
constexpr double kDegreesToRadians = 0.017453292519943295;

struct AreaCentre {
    double x = 0.0;
    double y = 0.0;
};

// Centre of a touch area on the 540-unit stage; (0, 0) for a text that is no area.
AreaCentre touchAreaCentre(QChar letter, int number)
{
    if (letter == u'C')
        return { 270.0, 270.0 };
    double radius = 0.0;
    double offset = 0.0;
    switch (letter.unicode()) {
    case u'A':
        radius = 200.0;
        offset = 67.5;
        break;
    case u'B':
        radius = 110.00000000000001;
        offset = 67.5;
        break;
    case u'D':
        radius = 204.99999999999997;
        offset = 90.0;
        break;
    case u'E':
        radius = 155.0;
        offset = 90.0;
        break;
    default:
        return {};
    }
    if (number < 1 || number > 8)
        return {};
    // Each number turns the area by 45 degrees from its ring's first one. A1 lies at -67.5 degrees
    // on radius 200, about (346.5, 85.2); D1 lies at -90 degrees on radius 205, so (270, 65).
    const double angle = ((number - 1) * 45.0 - offset) * kDegreesToRadians;
    return { 270.0 + radius * std::cos(angle), 270.0 + radius * std::sin(angle) };
}

// The touch area of letter+number ("A1" to "E8", "C"); a pair outside them
// keeps its two characters.
TouchAreaName touchAreaName(QChar letter, QChar digit)
{
    if (letter == u'C')
        return TouchAreaCode::Centre;
    const int number = digit >= u'1' && digit <= u'8' ? digit.unicode() - u'0' : 0;
    const TouchAreaCode area = touchAreaCode(letter, number);
    return area != TouchAreaCode::None ? TouchAreaName(area) : TouchAreaName(QString(letter) + digit);
}

bool containsHoldLetter(QStringView text)
{
    return simai::containsEither(text, u'h', u'H');
}

// Has to run before a hold's end is worked out, because endTime is built on note.time.
void setBaseFields(TimelineNoteMarker& note, const SimaiParseState& state, qint32 line, qint32 column)
{
    note.time = state.cursorTime;
    note.sourceLine = line;
    note.sourceColumn = std::max(column, 1);
}

} // namespace

// The order of the checks matters. A fullwidth character ends the parse at once, a run of digits
// has to be split before the first character picks a parser, and what no parser takes ends in the
// error at the bottom.
void SimaiParser::parseNoteGroup(
    SimaiParseState& state, const QString& text, qint32 line, qint32 column, QList<qint32>* groupIndices)
{
    if (text.isEmpty())
        return;
    // The last column is inclusive: "1h" at column 5 ends at column 6.
    const qint32 lastColumn = column + qint32(text.size()) - 1;
    const QString fullwidth = simai::fullwidthCharacterMessage(text);
    if (!fullwidth.isEmpty()) {
        state.addError(line, column, fullwidth, lastColumn);
        return;
    }
    // None of these messages returns, so a token reported here is still parsed and may still give
    // a note.
    if (state.strict) {
        const QString headModifier = simai::slideHeadModifierMessage(text);
        if (!headModifier.isEmpty())
            state.addError(line, column, headModifier, lastColumn);
        // The tap-star check needs a "$"; the other conditions only say where it is misplaced.
        if (text.contains(u'$')
            && (!simai::isButtonDigit(text.at(0)) || simai::hasSlideShapeAfterHead(text) || text.contains(u'[')
                || containsHoldLetter(text)))
            state.addError(line, column, messages::tapStarModifierPrefix() + vorlane::textExcerpt(text), lastColumn);
        const QString shortHold = simai::shortHoldMessage(text);
        if (!shortHold.isEmpty())
            state.addWarning(line, column, shortHold, lastColumn);
    }
    // A run of buttons is shorthand for separate taps: "15" at column 7 becomes button 1 at column
    // 7 and button 5 at column 8. A single digit takes the ordinary path below.
    if (text.size() >= 2 && std::all_of(text.cbegin(), text.cend(), simai::isButtonDigit)) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            pollCancellation();
            parseTapOrHold(state, text.sliced(i, 1), line, column + qint32(i), groupIndices);
        }
        return;
    }
    const QChar first = text.at(0);
    // "C" needs no number, the other letters need a button digit after them. A lone "A" therefore
    // falls through to the error at the end.
    if (first == u'C'
        || (text.size() >= 2 && (first == u'A' || first == u'B' || first == u'D' || first == u'E')
            && simai::isButtonDigit(text.at(1)))) {
        parseTouch(state, text, line, column, groupIndices);
        return;
    }
    if (simai::isButtonDigit(first)) {
        parseTapOrHold(state, text, line, column, groupIndices);
        return;
    }
    state.addError(line, column, simai::invalidNoteMessage(text));
}

// Reads a button digit, modifiers, at most one bracket pair and further modifiers. A hold may do
// without brackets, a tap may not have them.
void SimaiParser::parseTapOrHold(
    SimaiParseState& state, const QString& text, qint32 line, qint32 column, QList<qint32>* groupIndices)
{
    // Tested first, since a slide may carry several bracket pairs, which the checks below would
    // refuse.
    if (slideShapeOutsideDuration(text)) {
        parseSlide(state, text, line, column, groupIndices);
        return;
    }
    // Guards the at(0) and sliced(1) below. No message is added here, as parseNoteGroup reports a
    // text without a leading digit itself.
    if (text.isEmpty() || !simai::isButtonDigit(text.at(0)))
        return;
    NoteDraft draft(state);
    TimelineNoteMarker& note = draft.note();
    setBaseFields(note, state, line, column);
    note.kind = NoteKindCode::Tap;
    note.startPosition = text.at(0).unicode() - u'0';
    note.endPosition = note.startPosition;

    const QStringView body = QStringView(text).sliced(1);
    const qsizetype open = body.indexOf(u'[');
    const qsizetype close = body.indexOf(u']');
    const bool bracketed = open >= 0 && close >= 0;
    // Refuses one bracket without the other ("1h[4:1"), a pair in the wrong order and a second
    // bracket of either sort, so that the split below has exactly one pair or none.
    if ((open >= 0) != (close >= 0)
        || (bracketed && (open >= close || body.indexOf(u'[', open + 1) >= 0 || body.indexOf(u']', close + 1) >= 0))) {
        state.addError(line, column, messages::invalidHoldDurationPrefix() + vorlane::textExcerpt(text));
        return;
    }
    // "1h[4:1]b" splits into "h" before the brackets and "b" after them.
    const QStringView before = bracketed ? body.first(open) : body;
    const QStringView after = bracketed ? body.sliced(close + 1) : QStringView();

    simai::TapModifierFlags flags;
    const bool upperBreakOrEx = simai::containsEither(before, u'B', u'X') || simai::containsEither(after, u'B', u'X');
    // Both calls write into the same flags, so the clash of hold and star can only be tested last,
    // when both sides are read. The hold letter has to stand before the brackets: "1[4:1]h" is
    // refused.
    if (containsHoldLetter(after) || upperBreakOrEx || !simai::parseTapModifiers(flags, before)
        || !simai::parseTapModifiers(flags, after) || (flags.hold && flags.star)) {
        state.addError(line, column, messages::invalidHoldModifierSequencePrefix() + vorlane::textExcerpt(text));
        return;
    }
    note.tapStar = flags.star;
    note.tapStarSpin = flags.secondStar;
    note.isBreak = flags.breakNote;
    note.isEx = flags.ex;
    note.mine = flags.mine;

    if (flags.hold) {
        double duration = 0.0;
        // A hold without brackets keeps duration 0 and ends at the moment it starts.
        if (bracketed) {
            const simai::DurationSeconds parsed = simai::parseHoldDuration(simai::holdDurationText(text), state.bpm);
            if (!parsed.ok) {
                state.addError(line, column, messages::invalidHoldDurationPrefix() + vorlane::textExcerpt(text));
                return;
            }
            duration = parsed.seconds;
        }
        note.kind = NoteKindCode::Hold;
        // The clamp keeps a negative length from putting the end before the start.
        note.endTime = note.time + std::max(duration, 0.0);
        if (state.strict && bracketed && !after.isEmpty())
            state.addWarning(line, column, messages::nonCanonicalHoldModifierPrefix() + vorlane::textExcerpt(text));
        draft.commit(groupIndices);
        return;
    }
    // Slides and holds have left by now, so brackets here belong to a plain tap such as "1[4:1]".
    if (bracketed) {
        state.addError(line, column, messages::invalidHoldDurationPrefix() + vorlane::textExcerpt(text));
        return;
    }
    draft.commit(groupIndices);
}

void SimaiParser::parseTouch(
    SimaiParseState& state, const QString& text, qint32 line, qint32 column, QList<qint32>* groupIndices)
{
    const QString fullwidth = simai::fullwidthCharacterMessage(text);
    if (!fullwidth.isEmpty()) {
        state.addError(line, column, fullwidth, column + qint32(text.size()) - 1);
        return;
    }
    QString token = text;
    // "C1" and "C2" are read as "C", so "C1h[4:1]" goes on as "Ch[4:1]". Messages still quote the
    // text as it was written.
    if (token.size() >= 2 && token.at(0).toUpper() == u'C' && (token.at(1) == u'1' || token.at(1) == u'2')) {
        token.remove(1, 1);
        if (state.strict)
            state.addWarning(line, column, messages::nonCanonicalCenterTouchPrefix() + vorlane::textExcerpt(text));
    }
    const simai::TouchTokenParts parts = simai::splitTouchToken(token);
    if (!parts.ok) {
        // The splitter's own message wins; the general one is used where it gives none.
        state.addError(line, column,
            parts.error.isEmpty() ? messages::invalidTouchTokenPrefix() + vorlane::textExcerpt(text) : parts.error);
        return;
    }
    NoteDraft draft(state);
    TimelineNoteMarker& note = draft.note();
    setBaseFields(note, state, line, column);
    note.kind = NoteKindCode::Touch;
    // 9 lies outside buttons 1 to 8. The place of a touch is told by touchArea, touchX and touchY
    // instead.
    note.startPosition = 9;
    note.endPosition = 9;
    const QChar letter = token.at(0);
    // The centre has no number, and touchAreaCentre answers for "C" before it looks at one. "E3"
    // gives 3.
    const int number = letter == u'C' ? 0 : token.at(1).unicode() - u'0';
    const AreaCentre centre = touchAreaCentre(letter, number);
    note.touchX = centre.x;
    note.touchY = centre.y;
    note.touchArea = letter == u'C' ? TouchAreaName(TouchAreaCode::Centre) : touchAreaName(letter, token.at(1));
    note.isBreak = parts.breakNote;
    note.firework = parts.firework;
    note.mine = parts.mine;
    if (parts.hold) {
        double duration = 0.0;
        // As with button holds, a missing duration means length 0, while one that cannot be read
        // drops the note.
        if (!parts.durationText.isEmpty()) {
            const simai::DurationSeconds parsed = simai::parseHoldDuration(parts.durationText, state.bpm);
            if (!parsed.ok) {
                state.addError(line, column, messages::invalidTouchHoldDurationPrefix() + vorlane::textExcerpt(text));
                return;
            }
            duration = parsed.seconds;
        }
        note.kind = NoteKindCode::TouchHold;
        note.endTime = note.time + std::max(duration, 0.0);
        if (state.strict && parts.modifiersAfterBracket)
            state.addWarning(line, column, messages::nonCanonicalHoldModifierPrefix() + vorlane::textExcerpt(text));
    }
    draft.commit(groupIndices);
}
