/*
 * Pins down the rules for user-edited candidate lists: which texts are valid for a kind, how a
 * list is cleaned, and what typed input is reduced to. Validation judges an entry as it stands,
 * and sanitising builds on that by trimming, dropping invalid or repeated entries and falling back
 * to the defaults. Stripping is a separate step for typed text and is more lenient, as it removes
 * brackets that validation rejects.
 */
#include "app/ui/editor/EditorCompletionCandidates.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace assist = vorlane::editor_assist;
using assist::CompletionCandidateKind;

namespace {

// The functions under test take the kind as a plain int, which also lets the tests pass numbers
// outside these three.
constexpr int kDuration = static_cast<int>(CompletionCandidateKind::Duration);
constexpr int kDivision = static_cast<int>(CompletionCandidateKind::Division);
constexpr int kSuffix = static_cast<int>(CompletionCandidateKind::DurationSuffix);

TEST(EditorCompletionCandidatesTest, ValidityByKind)
{
    struct Case {
        int kind;
        QString text;
        bool valid;
    };
    // Kind 7 matches none of the constants above and is judged by the division rule: 24 passes,
    // 4:1 does not.
    const Case cases[] = {
        { kDuration, u"8:1"_s, true },
        { kDuration, u"120#4:1"_s, true },
        { kDuration, u"#2"_s, true },
        { kDuration, u"0#4:1"_s, false },
        { kDuration, u"8 :1"_s, false },
        { kDuration, u"[8:1]"_s, false },
        { kDuration, u"x"_s, false },
        { kDuration, u""_s, false },
        { kDuration, u"8:1\u0007"_s, false },
        { kDivision, u"16"_s, true },
        { kDivision, u"0"_s, false },
        { kDivision, u"-4"_s, false },
        { kDivision, u"12a"_s, false },
        { kDivision, u"{16}"_s, false },
        { kSuffix, u":1"_s, true },
        { kSuffix, u":3"_s, true },
        { kSuffix, u"1"_s, false },
        { kSuffix, u":x"_s, false },
        { 7, u"24"_s, true },
        { 7, u"4:1"_s, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(assist::isValidCompletionCandidate(c.kind, c.text), c.valid) << c.kind << " " << c.text.toStdString();
}

TEST(EditorCompletionCandidatesTest, SanitisingKeepsFirstValidEntriesInOrder)
{
    // Here " 4:1 " is trimmed and kept, the second 4:1 is a duplicate, and x is invalid. "[8:1]"
    // is dropped rather than unwrapped, which leaves 4:1 and 16:3.
    EXPECT_EQ(
        assist::sanitizeCompletionCandidateList(kDuration, { u" 4:1 "_s, u"4:1"_s, u"x"_s, u"[8:1]"_s, u"16:3"_s }),
        QStringList({ u"4:1"_s, u"16:3"_s }));
    // With no valid entry left, the defaults replace the list; in the next check a single
    // survivor, 12, is enough to prevent that.
    EXPECT_EQ(assist::sanitizeCompletionCandidateList(kDuration, { u"x"_s, u"[8:1]"_s }),
        QStringList({ u"8:1"_s, u"4:1"_s, u"16:3"_s, u"384:1"_s }));
    EXPECT_EQ(assist::sanitizeCompletionCandidateList(kDivision, { u"0"_s, u"-4"_s, u"12"_s, u"12a"_s }),
        QStringList { u"12"_s });
    EXPECT_EQ(assist::sanitizeCompletionCandidateList(kDivision, {}), QStringList({ u"16"_s, u"24"_s, u"32"_s }));
    EXPECT_EQ(assist::defaultCompletionCandidateList(kSuffix), QStringList { u":1"_s });
    EXPECT_TRUE(assist::defaultCompletionCandidateList(3).isEmpty());

    // The duplicate 2:1 collapses and 48 is kept, but the suffixes :4 and :8 both give way to the
    // default :1.
    const assist::EditorCompletionCandidates sanitized
        = assist::sanitizeCompletionCandidates({ { u"2:1"_s, u"2:1"_s }, { u"48"_s }, { u":4"_s, u":8"_s } });
    EXPECT_EQ(sanitized, (assist::EditorCompletionCandidates { { u"2:1"_s }, { u"48"_s }, { u":1"_s } }));
}

TEST(EditorCompletionCandidatesTest, StrippingTypedInput)
{
    EXPECT_EQ(assist::stripCandidateInput(u" [4:1] "_s), u"4:1"_s);
    // Whitespace is removed inside the text too, so the tab between 1 and 6 does not split the
    // number.
    EXPECT_EQ(assist::stripCandidateInput(u"{1\t6}\n"_s), u"16"_s);
    EXPECT_EQ(assist::stripCandidateInput(u"12\u0001#4:1"_s), u"12#4:1"_s);
}

} // namespace
