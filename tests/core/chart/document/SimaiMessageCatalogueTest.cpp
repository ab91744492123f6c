#include "core/chart/parser/document/SimaiMessageCatalogue.h"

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
    ASSERT_EQ(prefixes.size(), 31);
    for (qsizetype j = 0; j < prefixes.size(); ++j) {
        const QString& prefix = prefixes.at(j);
        const bool bracket = j >= 29;
        EXPECT_TRUE(prefix.endsWith(bracket ? u"'"_s : u": "_s)) << prefix.toStdString();
        for (qsizetype i = 0; i < j; ++i)
            EXPECT_FALSE(prefix.startsWith(prefixes.at(i))) << prefix.toStdString() << " hidden by " << i;
    }
    EXPECT_EQ(prefixes.first(), messages::strictBeatValuePrefix());
    EXPECT_EQ(prefixes.last(), messages::unclosedBracketPrefix());
    EXPECT_EQ(messages::strictBeatValuePrefix() + u"7"_s + messages::strictBeatValueSuffix(),
        u"Invalid beat value for strict mode: 7 (must be a positive divisor of 384)"_s);
}

} // namespace
