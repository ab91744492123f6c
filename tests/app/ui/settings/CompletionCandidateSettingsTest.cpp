/*
 * Checks the reading and writing of completion candidates in a JSON settings object. Reading
 * cleans the stored duration and division lists and falls back to defaults, while the suffix list
 * is fixed and ignores both the document and the caller.
 */
#include "app/ui/settings/CompletionCandidateSettings.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace assist = vorlane::editor_assist;
namespace rt = vorlane::runtime;

namespace {

// Text that does not parse to an object gives an empty one, the same as having no keys.
QJsonObject ui(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

TEST(CompletionCandidateSettingsTest, ReadingSanitisesStoredLists)
{
    struct Case {
        const char* name;
        const char* json;
        QStringList durations;
        QStringList divisions;
    };
    const QStringList defaultDurations { u"8:1"_s, u"4:1"_s, u"16:3"_s, u"384:1"_s };
    const QStringList defaultDivisions { u"16"_s, u"24"_s, u"32"_s };
    // Each list is cleaned on its own, and defaults step in only when nothing valid is left. Of
    // "8:1", " 8:1 ", 4 and "word" just one "8:1" remains; of "0", "-4", "12" and "12a" only "12"
    // does. Blanks around an entry are trimmed, but one inside it, as in "8 :1", makes it invalid.
    const Case cases[] = {
        { "no keys", "{}", defaultDurations, defaultDivisions },
        { "strings only, trimmed, unique", R"({"editor_completion_duration_candidates": ["8:1", " 8:1 ", 4, "word"]})",
            { u"8:1"_s }, defaultDivisions },
        { "empty and all-invalid lists",
            R"({"editor_completion_duration_candidates": [], "editor_completion_division_candidates": ["x"]})",
            defaultDurations, defaultDivisions },
        { "divisions", R"({"editor_completion_division_candidates": ["0", "-4", "12", "12a"]})", defaultDurations,
            { u"12"_s } },
        { "blank inside and brackets", R"({"editor_completion_duration_candidates": ["8 :1", "[4:1]", "2:1"]})",
            { u"2:1"_s }, defaultDivisions },
        { "not an array", R"({"editor_completion_duration_candidates": "8:1"})", defaultDurations, defaultDivisions },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const assist::EditorCompletionCandidates read = rt::readCompletionCandidates(ui(c.json));
        EXPECT_EQ(read.durations, c.durations);
        EXPECT_EQ(read.divisions, c.divisions);
        EXPECT_EQ(read.durationSuffixes, QStringList { u":1"_s });
    }
}

TEST(CompletionCandidateSettingsTest, SuffixListIsNeverTakenFromTheDocument)
{
    QJsonObject stored = ui(R"({"editor_completion_duration_suffix_candidates": [":2", ":3"], "theme": "dark"})");
    EXPECT_EQ(rt::readCompletionCandidates(stored).durationSuffixes, QStringList { u":1"_s });

    // The members are given in the order durations, divisions, suffixes; ":9" is there to show
    // that a caller's suffix is not written either.
    const assist::EditorCompletionCandidates held { { u"2:1"_s, u"120#4:1"_s }, { u"48"_s }, { u":9"_s } };
    rt::writeCompletionCandidates(stored, held);
    EXPECT_EQ(
        stored.value("editor_completion_duration_candidates"_L1).toArray(), QJsonArray({ u"2:1"_s, u"120#4:1"_s }));
    EXPECT_EQ(stored.value("editor_completion_division_candidates"_L1).toArray(), QJsonArray({ u"48"_s }));
    // Neither the stored ":2" and ":3" nor the held ":9" survives.
    EXPECT_EQ(stored.value("editor_completion_duration_suffix_candidates"_L1).toArray(), QJsonArray({ u":1"_s }));
    // The writer changes the object in place and must leave foreign keys alone.
    EXPECT_EQ(stored.value("theme"_L1).toString(), u"dark"_s);

    // What was written passes the reader's own checks, including the longer form "120#4:1".
    const assist::EditorCompletionCandidates back = rt::readCompletionCandidates(stored);
    EXPECT_EQ(back.durations, held.durations);
    EXPECT_EQ(back.divisions, held.divisions);
}

} // namespace
