/*
 * Defines one accessor function per diagnostic text, plus the ordered list of those texts that are
 * prefixes. A macro generates the accessors, each holding its string in a function-local static,
 * so nothing here depends on the order in which globals are initialised. The list is filled by
 * calling the accessors, so each wording is written once and a change to it reaches the list as
 * well. The translation tables use the same accessors for their keys and follow a changed wording
 * in the same way.
 */
#include "core/chart/parser/document/SimaiMessageCatalogue.h"

using namespace Qt::StringLiterals;

// The static is initialised on the first call, which C++ guarantees happens once even when threads
// race, and the returned reference stays valid until static destruction. The text must be a single
// macro argument: commas inside the string literal are fine, as in "(?, !, @)", because the
// preprocessor does not split literals.
#define VORLANE_CATALOGUE_TEXT(name, text)                                                                             \
    const QString& name()                                                                                              \
    {                                                                                                                  \
        static const QString value = text;                                                                             \
        return value;                                                                                                  \
    }

namespace vorlane::simai::messages {

// Whole messages come first, then prefixes, then the one suffix, and each kind has its own
// matching rule. A whole message must be compared for equality: "Invalid beat value" is also the
// beginning of "Invalid beat value for strict mode: ", so a starts-with test would confuse the
// two. The space after a prefix's colon belongs to the prefix, and the two bracket prefixes end in
// an open quote so that the bracket follows directly. With 7 as its number, the strict message
// reads "Invalid beat value for strict mode: 7 (must be a positive divisor of 384)".
VORLANE_CATALOGUE_TEXT(invalidBpmValue, u"Invalid BPM value"_s)
VORLANE_CATALOGUE_TEXT(noteSubdivisionUnspecified, u"Note subdivision is unspecified"_s)
VORLANE_CATALOGUE_TEXT(invalidBeatValue, u"Invalid beat value"_s)
VORLANE_CATALOGUE_TEXT(unterminatedBpmBlock, u"Unterminated BPM block"_s)
VORLANE_CATALOGUE_TEXT(unterminatedBeatBlock, u"Unterminated beat block"_s)
VORLANE_CATALOGUE_TEXT(unterminatedHiSpeedBracket, u"Unterminated <HS*> bracket"_s)
VORLANE_CATALOGUE_TEXT(invalidHiSpeedValue, u"Invalid <HS*N> value"_s)
VORLANE_CATALOGUE_TEXT(missingBeatSeparator, u"Missing beat separator ','"_s)
VORLANE_CATALOGUE_TEXT(repeatedSeparator, u"Repeated separator '//' is not allowed"_s)
VORLANE_CATALOGUE_TEXT(separatorMissingAdjacentNote, u"Separator '/' or '`' is missing an adjacent note"_s)
VORLANE_CATALOGUE_TEXT(chartIsEmpty, u"Chart is empty."_s)
VORLANE_CATALOGUE_TEXT(lineEndNoteMissingComma, u"Line-end note is missing trailing ','"_s)

VORLANE_CATALOGUE_TEXT(strictBeatValuePrefix, u"Invalid beat value for strict mode: "_s)
VORLANE_CATALOGUE_TEXT(beatValueAbove384Prefix, u"Beat value above 384 may cause transfer issues: "_s)
VORLANE_CATALOGUE_TEXT(breakSlideModifierPositionPrefix, u"Invalid break slide modifier position: "_s)
VORLANE_CATALOGUE_TEXT(slideDurationPlacementPrefix, u"Invalid slide duration placement: "_s)
VORLANE_CATALOGUE_TEXT(invalidSlideDurationPrefix, u"Invalid slide duration: "_s)
VORLANE_CATALOGUE_TEXT(invalidHoldDurationPrefix, u"Invalid hold duration: "_s)
VORLANE_CATALOGUE_TEXT(invalidHoldModifierSequencePrefix, u"Invalid hold modifier sequence: "_s)
VORLANE_CATALOGUE_TEXT(nonCanonicalHoldModifierPrefix, u"Non-canonical hold modifier placement: "_s)
VORLANE_CATALOGUE_TEXT(shortHoldWithoutHPrefix, u"Short hold must end with 'h' for previewer compatibility: "_s)
VORLANE_CATALOGUE_TEXT(invalidTouchHoldDurationPrefix, u"Invalid touch-hold duration: "_s)
VORLANE_CATALOGUE_TEXT(touchDurationRequiresHPrefix, u"Touch duration requires 'h': "_s)
VORLANE_CATALOGUE_TEXT(invalidTouchTokenPrefix, u"Invalid touch token: "_s)
VORLANE_CATALOGUE_TEXT(nonCanonicalCenterTouchPrefix, u"Non-canonical center touch token (use C): "_s)
VORLANE_CATALOGUE_TEXT(invalidTouchModifierPrefix, u"Invalid touch modifier: "_s)
VORLANE_CATALOGUE_TEXT(
    slideHeadModifierPrefix, u"Slide head modifier (?, !, @) may only appear between slide head and shape: "_s)
VORLANE_CATALOGUE_TEXT(tapStarModifierPrefix, u"Tap-star modifier ($) may only appear within a tap: "_s)
VORLANE_CATALOGUE_TEXT(invalidSlideChainPrefix, u"Invalid slide chain syntax: "_s)
VORLANE_CATALOGUE_TEXT(slideSegmentLimitPrefix, u"Slide has more than 256 segments: "_s)
VORLANE_CATALOGUE_TEXT(slideEndsFarPastChartEndPrefix, u"Slide ends more than a minute after the chart's end: "_s)
VORLANE_CATALOGUE_TEXT(missingCommaBeforeDirectivePrefix, u"Missing ',' between note and directive: "_s)
VORLANE_CATALOGUE_TEXT(invalidSlideBranchPrefix, u"Invalid '*' slide branch (must omit the slide head): "_s)
VORLANE_CATALOGUE_TEXT(emptySlideBranchPrefix, u"Invalid empty '*' slide branch: "_s)
VORLANE_CATALOGUE_TEXT(fullwidthDigitPrefix, u"Fullwidth digit detected, use halfwidth digits: "_s)
VORLANE_CATALOGUE_TEXT(
    fullwidthTouchRegionLetterPrefix, u"Fullwidth touch region letter detected, use halfwidth region letters: "_s)
VORLANE_CATALOGUE_TEXT(fullwidthModifierPrefix, u"Fullwidth modifier detected, use halfwidth modifiers: "_s)
VORLANE_CATALOGUE_TEXT(fullwidthBracketPrefix, u"Fullwidth bracket detected, use halfwidth brackets: "_s)
VORLANE_CATALOGUE_TEXT(fullwidthSeparatorPrefix, u"Fullwidth separator detected, use halfwidth separators: "_s)
VORLANE_CATALOGUE_TEXT(fullwidthSlideSymbolPrefix, u"Fullwidth slide symbol detected, use halfwidth slide symbols: "_s)
VORLANE_CATALOGUE_TEXT(fullwidthLatinLetterPrefix, u"Fullwidth latin letter detected, use halfwidth letters: "_s)
VORLANE_CATALOGUE_TEXT(terminalMarkerPlacementPrefix, u"Invalid terminal marker placement: "_s)
VORLANE_CATALOGUE_TEXT(invalidNotePrefix, u"Invalid note: "_s)
VORLANE_CATALOGUE_TEXT(unmatchedClosingBracketPrefix, u"Unmatched closing bracket '"_s)
VORLANE_CATALOGUE_TEXT(unclosedBracketPrefix, u"Unclosed bracket '"_s)

VORLANE_CATALOGUE_TEXT(strictBeatValueSuffix, u" (must be a positive divisor of 384)"_s)

const QStringList& englishPrefixes()
{
    // A new prefix needs an entry here as well as one in the prefixes map of each language table,
    // since neither is derived from the other. No entry is the beginning of another: "Invalid
    // slide duration placement: " and "Invalid slide duration: " part after "duration". A message
    // therefore starts with at most one of them, and a new text that began with an existing one
    // would make the order decide the result. The strict-beat suffix is left out because it ends a
    // message.
    static const QStringList list {
        strictBeatValuePrefix(),
        beatValueAbove384Prefix(),
        breakSlideModifierPositionPrefix(),
        slideDurationPlacementPrefix(),
        invalidSlideDurationPrefix(),
        invalidHoldDurationPrefix(),
        invalidHoldModifierSequencePrefix(),
        nonCanonicalHoldModifierPrefix(),
        shortHoldWithoutHPrefix(),
        invalidTouchHoldDurationPrefix(),
        touchDurationRequiresHPrefix(),
        invalidTouchTokenPrefix(),
        nonCanonicalCenterTouchPrefix(),
        invalidTouchModifierPrefix(),
        slideHeadModifierPrefix(),
        tapStarModifierPrefix(),
        invalidSlideChainPrefix(),
        slideSegmentLimitPrefix(),
        slideEndsFarPastChartEndPrefix(),
        missingCommaBeforeDirectivePrefix(),
        invalidSlideBranchPrefix(),
        emptySlideBranchPrefix(),
        fullwidthDigitPrefix(),
        fullwidthTouchRegionLetterPrefix(),
        fullwidthModifierPrefix(),
        fullwidthBracketPrefix(),
        fullwidthSeparatorPrefix(),
        fullwidthSlideSymbolPrefix(),
        fullwidthLatinLetterPrefix(),
        terminalMarkerPlacementPrefix(),
        invalidNotePrefix(),
        unmatchedClosingBracketPrefix(),
        unclosedBracketPrefix(),
    };
    // Callers share this one list by const reference, so reading it neither copies nor detaches
    // it.
    return list;
}

} // namespace vorlane::simai::messages

#undef VORLANE_CATALOGUE_TEXT
