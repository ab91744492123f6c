/*
 * Holds the wording of the parser's diagnostics as small inline functions, so that a text is
 * spelled in one place. Functions with Prefix or Suffix in their name return fragments to be
 * joined with a value, and the others return a complete message. The _s literals make a QString
 * over static data, so a call copies no characters.
 */
#pragma once

#include <QString>

// English diagnostic texts raised by the parser. Whole messages are returned as
// they are; prefixes are completed by the raiser with the offending text.
namespace vorlane::simai::messages {

using namespace Qt::StringLiterals;

inline QString invalidBpm() { return u"Invalid BPM value"_s; }
inline QString subdivisionUnspecified() { return u"Note subdivision is unspecified"_s; }
inline QString invalidBeat() { return u"Invalid beat value"_s; }
// The three unterminated texts are worded for a block that lacks its closing character, as opposed
// to one whose value is wrong.
inline QString unterminatedBpm() { return u"Unterminated BPM block"_s; }
inline QString unterminatedBeat() { return u"Unterminated beat block"_s; }
inline QString unterminatedHiSpeed() { return u"Unterminated <HS*> bracket"_s; }
inline QString invalidHiSpeed() { return u"Invalid <HS*N> value"_s; }
inline QString missingBeatSeparator() { return u"Missing beat separator ','"_s; }
inline QString repeatedSeparator() { return u"Repeated separator '//' is not allowed"_s; }
inline QString separatorMissingNote() { return u"Separator '/' or '`' is missing an adjacent note"_s; }
// Ends with a full stop, unlike the other whole messages; code that compares texts has to include
// it.
inline QString chartEmpty() { return u"Chart is empty."_s; }
inline QString lineEndMissingComma() { return u"Line-end note is missing trailing ','"_s; }

// Goes with strictBeatSuffix, the value standing between them. For 5, which leaves a remainder of
// 4 in 384, the joined text reads "Invalid beat value for strict mode: 5 (must be a positive
// divisor of 384)".
inline QString strictBeatPrefix() { return u"Invalid beat value for strict mode: "_s; }
// Starts with a blank so that the value can be appended directly before it.
inline QString strictBeatSuffix() { return u" (must be a positive divisor of 384)"_s; }
inline QString beatAbove384Prefix() { return u"Beat value above 384 may cause transfer issues: "_s; }
inline QString breakSlidePositionPrefix() { return u"Invalid break slide modifier position: "_s; }
inline QString slideDurationPlacementPrefix() { return u"Invalid slide duration placement: "_s; }
inline QString invalidSlideDurationPrefix() { return u"Invalid slide duration: "_s; }
inline QString invalidHoldDurationPrefix() { return u"Invalid hold duration: "_s; }
inline QString invalidHoldModifiersPrefix() { return u"Invalid hold modifier sequence: "_s; }
inline QString holdModifierPlacementPrefix() { return u"Non-canonical hold modifier placement: "_s; }
// "1bh" has the order asked for here and "1hb" does not; formatTapToken in the chart transforms
// also writes "h" after the other letters.
inline QString shortHoldPrefix() { return u"Short hold must end with 'h' for previewer compatibility: "_s; }
inline QString invalidTouchHoldDurationPrefix() { return u"Invalid touch-hold duration: "_s; }
// The same rule as in parseTouchToken of the chart transforms: "Ch[4:1]" may carry a duration,
// "C[4:1]" may not.
inline QString touchDurationNeedsHoldPrefix() { return u"Touch duration requires 'h': "_s; }
inline QString invalidTouchTokenPrefix() { return u"Invalid touch token: "_s; }
inline QString centerTouchTokenPrefix() { return u"Non-canonical center touch token (use C): "_s; }
inline QString invalidTouchModifierPrefix() { return u"Invalid touch modifier: "_s; }
inline QString slideHeadModifierPrefix() { return u"Slide head modifier (?, !, @) may only appear between slide head and shape: "_s; }
inline QString tapStarPrefix() { return u"Tap-star modifier ($) may only appear within a tap: "_s; }
inline QString invalidSlideChainPrefix() { return u"Invalid slide chain syntax: "_s; }
inline QString missingCommaBeforeDirectivePrefix() { return u"Missing ',' between note and directive: "_s; }
// A branch continues from the head already given: "1-3[4:1]*-5[4:1]" is the accepted form, and
// "*1-5[4:1]" would repeat the head.
inline QString slideBranchHeadPrefix() { return u"Invalid '*' slide branch (must omit the slide head): "_s; }
inline QString emptySlideBranchPrefix() { return u"Invalid empty '*' slide branch: "_s; }
// The fullwidth texts are split by character class so that the message can name the halfwidth
// replacement.
inline QString fullwidthDigitPrefix() { return u"Fullwidth digit detected, use halfwidth digits: "_s; }
inline QString fullwidthTouchRegionPrefix() { return u"Fullwidth touch region letter detected, use halfwidth region letters: "_s; }
inline QString fullwidthModifierPrefix() { return u"Fullwidth modifier detected, use halfwidth modifiers: "_s; }
inline QString fullwidthBracketPrefix() { return u"Fullwidth bracket detected, use halfwidth brackets: "_s; }
inline QString fullwidthSeparatorPrefix() { return u"Fullwidth separator detected, use halfwidth separators: "_s; }
inline QString fullwidthSlideSymbolPrefix() { return u"Fullwidth slide symbol detected, use halfwidth slide symbols: "_s; }
inline QString fullwidthLatinPrefix() { return u"Fullwidth latin letter detected, use halfwidth letters: "_s; }
inline QString terminalMarkerPrefix() { return u"Invalid terminal marker placement: "_s; }
inline QString invalidNotePrefix() { return u"Invalid note: "_s; }
// Stops after an opening quote, as does unclosedPrefix: the raiser has to add both the bracket and
// the closing quote, giving "Unmatched closing bracket ')'".
inline QString unmatchedClosingPrefix() { return u"Unmatched closing bracket '"_s; }
inline QString unclosedPrefix() { return u"Unclosed bracket '"_s; }

} // namespace vorlane::simai::messages
