/*
 * Checks that flag texts are read as on, off or neither, ignoring case and outer whitespace, and
 * that an environment switch is on only for an on word.
 */
#include "common/FlagText.h"

#include <gtest/gtest.h>

using vorlane::app::entry::envFlagEnabled;
using vorlane::app::entry::isFalsyFlagText;
using vorlane::app::entry::isTruthyFlagText;

namespace {

struct FlagCase {
    const char* text;
    bool truthy;
    bool falsy;
};

TEST(FlagText, ReadsTheFourWordsOfEachSideAndNothingElse)
{
    // Rows with both results false are the third outcome: the text is neither on nor off, so a
    // caller cannot take "not truthy" to mean "falsy". "10", "y" and "truee" show that a word must
    // match as a whole.
    const FlagCase cases[] = {
        { "1", true, false },
        { "true", true, false },
        { "Yes", true, false },
        { "  ON  ", true, false },
        { "\ttrue\n", true, false },
        { "0", false, true },
        { "false", false, true },
        { "NO", false, true },
        { "Off", false, true },
        { " off ", false, true },
        { "", false, false },
        { "   ", false, false },
        { "2", false, false },
        { "enabled", false, false },
        { "y", false, false },
        { "10", false, false },
        { "o n", false, false },
        { "truee", false, false },
    };
    for (const FlagCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(isTruthyFlagText(text), c.truthy) << c.text;
        EXPECT_EQ(isFalsyFlagText(text), c.falsy) << c.text;
    }
}

TEST(FlagText, EnvironmentSwitchIsTrimmedAndUnsetIsOff)
{
    const char* name = "VORLANE_TEST_FLAG_SWITCH";
    // The variable may be inherited from the shell, so it is cleared before the unset case.
    qunsetenv(name);
    EXPECT_FALSE(envFlagEnabled(name));
    qputenv(name, " Yes ");
    EXPECT_TRUE(envFlagEnabled(name));
    qputenv(name, "off");
    EXPECT_FALSE(envFlagEnabled(name));
    qputenv(name, "2");
    EXPECT_FALSE(envFlagEnabled(name));
    qunsetenv(name);
    // A null name is accepted and reads as off.
    EXPECT_FALSE(envFlagEnabled(nullptr));
}

} // namespace
