/*
 * Checks the small text helpers that judge a single note token, without running a parse. The
 * message helpers return an empty string when they have nothing to report, so acceptance is tested
 * as emptiness; the predicates and the digit lookup are checked on their edge cases.
 */
#include "core/chart/parser/NoteTokenChecks.h"

#include <gtest/gtest.h>

#include <QList>

using namespace Qt::StringLiterals;
namespace simai = vorlane::simai;

namespace {

TEST(NoteTokenChecks, FullwidthClassesInOrder)
{
    // The order of the classes shows where a letter fits several: a full-width b counts as a
    // region letter, although b is a modifier too, and Z falls through to the general letter
    // class. Half-width characters in front are passed over.
    const QList<std::pair<QString, QString>> cases = {
        { u"１２"_s, u"Fullwidth digit detected, use halfwidth digits: １２"_s },
        { u"1ｂ"_s, u"Fullwidth touch region letter detected, use halfwidth region letters: 1ｂ"_s },
        { u"Ｃ"_s, u"Fullwidth touch region letter detected, use halfwidth region letters: Ｃ"_s },
        { u"1ｈ"_s, u"Fullwidth modifier detected, use halfwidth modifiers: 1ｈ"_s },
        { u"1h【4:1】"_s, u"Fullwidth bracket detected, use halfwidth brackets: 1h【4:1】"_s },
        { u"1h[4：1]"_s, u"Fullwidth separator detected, use halfwidth separators: 1h[4：1]"_s },
        { u"1－5"_s, u"Fullwidth slide symbol detected, use halfwidth slide symbols: 1－5"_s },
        { u"Ｚ"_s, u"Fullwidth latin letter detected, use halfwidth letters: Ｚ"_s },
        // The first full-width character decides.
        { u"1ｈ１"_s, u"Fullwidth modifier detected, use halfwidth modifiers: 1ｈ１"_s },
        { u"1h[4:1]"_s, QString() },
        { QString(), QString() },
    };
    for (const auto& [token, message] : cases)
        EXPECT_EQ(simai::fullwidthCharacterMessage(token), message) << token.toStdString();
}

TEST(NoteTokenChecks, InvalidNoteAndHeadModifierMessages)
{
    EXPECT_EQ(simai::invalidNoteMessage(u"e"_s), u"Invalid terminal marker placement: e"_s);
    EXPECT_EQ(simai::invalidNoteMessage(u"9"_s), u"Invalid note: 9"_s);
    // The full-width message takes the place of the general one, so the reader learns the actual
    // cause.
    EXPECT_EQ(simai::invalidNoteMessage(u"１"_s), u"Fullwidth digit detected, use halfwidth digits: １"_s);

    // Only the place of the modifiers is judged here, not their combination, so "1@!-5[4:1]" draws
    // no message.
    for (const QString& accepted : { u"1?-5[4:1]"_s, u"1@!-5[4:1]"_s, u"1-5[4:1]"_s })
        EXPECT_TRUE(simai::slideHeadModifierMessage(accepted).isEmpty()) << accepted.toStdString();
    // The modifier stands before the head, after the shape, after the end button, or with no shape
    // following at all.
    for (const QString& reported : { u"?1-5[4:1]"_s, u"1-?5[4:1]"_s, u"1-5?[4:1]"_s, u"1?"_s })
        EXPECT_EQ(simai::slideHeadModifierMessage(reported),
            u"Slide head modifier (?, !, @) may only appear between slide head and shape: "_s + reported);
}

TEST(NoteTokenChecks, Predicates)
{
    // Blanks and a carriage return around the marker are ignored, so a line ending in "\r\n" still
    // ends the chart.
    EXPECT_TRUE(simai::isEndMarker(u" e "_s));
    EXPECT_TRUE(simai::isEndMarker(u"E\r"_s));
    EXPECT_FALSE(simai::isEndMarker(u"E1"_s));
    EXPECT_FALSE(simai::isEndMarker(QString()));
    // Digits inside the brackets do not count: "1-5[8:1]" gives 5, not 1. The second argument is
    // the answer for a text without a button digit, such as "C".
    EXPECT_EQ(simai::lastButtonDigit(u"1-5[8:1]"_s, 0), 5);
    EXPECT_EQ(simai::lastButtonDigit(u"C"_s, 7), 7);
    // Case matters letter by letter: capital W is a shape character, capital P is not.
    EXPECT_TRUE(simai::isSlideShapeChar(u'W'));
    EXPECT_FALSE(simai::isSlideShapeChar(u'P'));
    EXPECT_TRUE(simai::isButtonDigit(u'8'));
    EXPECT_FALSE(simai::isButtonDigit(u'9'));
}

} // namespace
