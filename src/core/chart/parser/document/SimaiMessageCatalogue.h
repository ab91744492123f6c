#pragma once

#include <QString>
#include <QStringList>

// The fixed English texts of every chart diagnostic. Parse results and
// validation issues keep these texts; display texts in other languages are
// derived from them, so raisers must use them exactly. Each text is built once
// on first use (thread-safe) and shared.
namespace vorlane::simai::messages {

// Whole messages, raised as they stand.
const QString& invalidBpmValue(); // "Invalid BPM value" (error)
const QString& noteSubdivisionUnspecified(); // "Note subdivision is unspecified" (warning)
const QString& invalidBeatValue(); // "Invalid beat value" (error)
const QString& unterminatedBpmBlock(); // "Unterminated BPM block" (error)
const QString& unterminatedBeatBlock(); // "Unterminated beat block" (error)
const QString& unterminatedHiSpeedBracket(); // "Unterminated <HS*> bracket" (error)
const QString& invalidHiSpeedValue(); // "Invalid <HS*N> value" (error)
const QString& missingBeatSeparator(); // "Missing beat separator ','" (error)
const QString& repeatedSeparator(); // "Repeated separator '//' is not allowed" (error)
const QString& separatorMissingAdjacentNote(); // "Separator '/' or '`' is missing an adjacent note" (error)
const QString& chartIsEmpty(); // "Chart is empty." (error)
const QString& lineEndNoteMissingComma(); // "Line-end note is missing trailing ','" (warning)

// Prefixes: the raiser appends its argument (usually the note token as written).
const QString& strictBeatValuePrefix(); // "Invalid beat value for strict mode: "
const QString& beatValueAbove384Prefix(); // "Beat value above 384 may cause transfer issues: "
const QString& breakSlideModifierPositionPrefix(); // "Invalid break slide modifier position: "
const QString& slideDurationPlacementPrefix(); // "Invalid slide duration placement: "
const QString& invalidSlideDurationPrefix(); // "Invalid slide duration: "
const QString& invalidHoldDurationPrefix(); // "Invalid hold duration: "
const QString& invalidHoldModifierSequencePrefix(); // "Invalid hold modifier sequence: "
const QString& nonCanonicalHoldModifierPrefix(); // "Non-canonical hold modifier placement: "
const QString& shortHoldWithoutHPrefix(); // "Short hold must end with 'h' for previewer compatibility: "
const QString& invalidTouchHoldDurationPrefix(); // "Invalid touch-hold duration: "
const QString& touchDurationRequiresHPrefix(); // "Touch duration requires 'h': "
const QString& invalidTouchTokenPrefix(); // "Invalid touch token: "
const QString& nonCanonicalCenterTouchPrefix(); // "Non-canonical center touch token (use C): "
const QString& invalidTouchModifierPrefix(); // "Invalid touch modifier: "
const QString&
slideHeadModifierPrefix(); // "Slide head modifier (?, !, @) may only appear between slide head and shape: "
const QString& tapStarModifierPrefix(); // "Tap-star modifier ($) may only appear within a tap: "
const QString& invalidSlideChainPrefix(); // "Invalid slide chain syntax: "
const QString& slideSegmentLimitPrefix(); // "Slide has more than 256 segments: " (error)
const QString& slideEndsFarPastChartEndPrefix(); // "Slide ends more than a minute after the chart's end: "
const QString& missingCommaBeforeDirectivePrefix(); // "Missing ',' between note and directive: "
const QString& invalidSlideBranchPrefix(); // "Invalid '*' slide branch (must omit the slide head): "
const QString& emptySlideBranchPrefix(); // "Invalid empty '*' slide branch: "
const QString& fullwidthDigitPrefix(); // "Fullwidth digit detected, use halfwidth digits: "
const QString&
fullwidthTouchRegionLetterPrefix(); // "Fullwidth touch region letter detected, use halfwidth region letters: "
const QString& fullwidthModifierPrefix(); // "Fullwidth modifier detected, use halfwidth modifiers: "
const QString& fullwidthBracketPrefix(); // "Fullwidth bracket detected, use halfwidth brackets: "
const QString& fullwidthSeparatorPrefix(); // "Fullwidth separator detected, use halfwidth separators: "
const QString& fullwidthSlideSymbolPrefix(); // "Fullwidth slide symbol detected, use halfwidth slide symbols: "
const QString& fullwidthLatinLetterPrefix(); // "Fullwidth latin letter detected, use halfwidth letters: "
const QString& terminalMarkerPlacementPrefix(); // "Invalid terminal marker placement: "
const QString& invalidNotePrefix(); // "Invalid note: "
const QString& unmatchedClosingBracketPrefix(); // "Unmatched closing bracket '"
const QString& unclosedBracketPrefix(); // "Unclosed bracket '"

// Completes the strict-mode beat message after its number; never raised alone.
const QString& strictBeatValueSuffix(); // " (must be a positive divisor of 384)"

// The 33 prefixes in the order in which a message is matched against them.
const QStringList& englishPrefixes();

} // namespace vorlane::simai::messages
