/*
 * Checks the parser's message catalogue and its Chinese and Japanese tables against each other.
 * The English texts serve as lookup keys: a whole message is looked up as it is, and a message
 * with an argument by its prefix. The order of the prefix list and the way each prefix ends are
 * therefore part of the contract, and a new message needs an entry in both languages as well as
 * new counts here.
 */
#include "core/chart/parser/document/SimaiMessageCatalogue.h"
#include "core/chart/parser/document/SimaiMessageTranslations.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace messages = vorlane::simai::messages;

namespace {

// Messages are matched against the prefixes in list order, so a prefix that
// begins with an earlier one could never be chosen; and raisers append their
// argument directly, so each prefix must end with its separator.
TEST(SimaiMessageCatalogue, EveryPrefixIsReachableAndEndsWithItsSeparator)
{
    const QStringList& prefixes = messages::englishPrefixes();
    // Stops the test on a wrong count, so first and last below are never called on an empty list.
    ASSERT_EQ(prefixes.size(), 33);
    for (qsizetype j = 0; j < prefixes.size(); ++j) {
        const QString& prefix = prefixes.at(j);
        // The last two prefixes end in an opening quote because their argument is a quoted
        // bracket; the others end in a colon and a space. New prefixes thus belong before these
        // two.
        const bool bracket = j >= prefixes.size() - 2;
        EXPECT_TRUE(prefix.endsWith(bracket ? u"'"_s : u": "_s)) << prefix.toStdString();
        // Only earlier entries are compared. A longer prefix standing before a shorter one that it
        // begins with is fine, since it is tried first.
        for (qsizetype i = 0; i < j; ++i)
            EXPECT_FALSE(prefix.startsWith(prefixes.at(i))) << prefix.toStdString() << " hidden by " << i;
    }
    EXPECT_EQ(prefixes.first(), messages::strictBeatValuePrefix());
    EXPECT_EQ(prefixes.last(), messages::unclosedBracketPrefix());
    EXPECT_EQ(messages::strictBeatValuePrefix() + u"7"_s + messages::strictBeatValueSuffix(),
        u"Invalid beat value for strict mode: 7 (must be a positive divisor of 384)"_s);
}

// Both languages cover the whole catalogue: every whole message but the
// line-end warning, and every prefix, each translated prefix ending like the
// English one so the argument still follows directly.
TEST(SimaiMessageCatalogue, TranslationTablesCoverTheCatalogue)
{
    // The line-end warning is missing on purpose: its translation has a field of its own, and the
    // table of whole messages must not contain it.
    const QStringList whole {
        messages::invalidBpmValue(),
        messages::noteSubdivisionUnspecified(),
        messages::invalidBeatValue(),
        messages::unterminatedBpmBlock(),
        messages::unterminatedBeatBlock(),
        messages::unterminatedHiSpeedBracket(),
        messages::invalidHiSpeedValue(),
        messages::missingBeatSeparator(),
        messages::repeatedSeparator(),
        messages::separatorMissingAdjacentNote(),
        messages::chartIsEmpty(),
    };
    struct Language {
        const char* name;
        const messages::MessageTranslationTable& table;
    };
    const QList<Language> languages {
        { "Chinese", messages::chineseMessageTable() },
        { "Japanese", messages::japaneseMessageTable() },
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.name);
        const messages::MessageTranslationTable& table = language.table;
        // Together with the eleven lookups below, the exact size also rules out leftover entries
        // for messages no longer in the list.
        EXPECT_EQ(table.wholeMessages.size(), 11);
        // Looking up an unknown key gives an empty string, so a missing translation and a blank
        // one both fail here.
        for (const QString& message : whole)
            EXPECT_FALSE(table.wholeMessages.value(message).isEmpty()) << message.toStdString();
        EXPECT_FALSE(table.wholeMessages.contains(messages::lineEndNoteMissingComma()));
        EXPECT_FALSE(table.lineEndMessage.isEmpty());

        EXPECT_EQ(table.prefixes.size(), 33);
        const QStringList& prefixes = messages::englishPrefixes();
        for (qsizetype i = 0; i < prefixes.size(); ++i) {
            const QString translated = table.prefixes.value(prefixes.at(i));
            // Translated prefixes end in the fullwidth colon U+FF1A without a space, in place of
            // the English colon and space. The two bracket prefixes keep the plain quote.
            EXPECT_TRUE(translated.endsWith(i >= prefixes.size() - 2 ? u"'"_s : u"\uFF1A"_s))
                << prefixes.at(i).toStdString();
        }
        EXPECT_TRUE(table.strictBeatSuffix.startsWith(u"\uFF08"_s));
        // The warning label is the same in both languages, so it can be checked inside the loop;
        // the error labels differ and are checked after it.
        EXPECT_EQ(table.warningPrefix, u"[\u8B66\u544A]"_s);
    }
    EXPECT_EQ(messages::chineseMessageTable().errorPrefix, u"[错误]"_s);
    EXPECT_EQ(messages::japaneseMessageTable().errorPrefix, u"[エラー]"_s);
    EXPECT_EQ(
        messages::chineseMessageTable().prefixes.value(messages::invalidHoldDurationPrefix()), u"Hold 时值无效："_s);
    EXPECT_EQ(messages::japaneseMessageTable().prefixes.value(messages::unclosedBracketPrefix()),
        u"閉じられていない開き括弧 '"_s);
    EXPECT_EQ(messages::japaneseMessageTable().lineEndMessage, u"行末のノーツに終わりの ',' がありません"_s);
}

} // namespace
