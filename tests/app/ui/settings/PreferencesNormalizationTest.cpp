/*
 * Checks preference normalisation against golden documents on disk and schema recognition against
 * inline JSON. Both tests parse text into a QJsonObject and hand it straight to the function, so
 * no settings store is involved. The golden test takes its cases from folder names, so a new case
 * needs only a folder with input.json and expected.json.
 */
#include "app/ui/settings/PreferencesDocument.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace prefs = vorlane::app_preferences;

namespace {

// A parse error is recorded as a failure but does not stop the caller, which goes on with an empty
// object.
QJsonObject readObject(const QString& path)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(vorlane::test::readFileBytes(path), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << path.toStdString();
    return document.object();
}

QString pretty(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

// Each folder of data/normalize holds an input document and its exact version 4 form.
TEST(PreferencesNormalizationTest, GoldenDocuments)
{
    const QDir root(QStringLiteral(VORLANE_TEST_SOURCE_DIR "/data/normalize"));
    const QStringList cases = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // A missing or misplaced data folder gives an empty list; without this floor the loop would
    // run zero times and the test would pass.
    ASSERT_GE(cases.size(), 8);
    for (const QString& name : cases) {
        SCOPED_TRACE(name.toStdString());
        const QJsonObject input = readObject(root.filePath(name + u"/input.json"_s));
        const QJsonObject expected = readObject(root.filePath(name + u"/expected.json"_s));
        const QJsonObject actual = prefs::normalizePreferencesDocument(input);
        EXPECT_EQ(actual, expected) << vorlane::test::firstDifference(pretty(expected), pretty(actual)).toStdString();
        // A normalised document is its own normal form, so rewriting it changes nothing.
        EXPECT_EQ(prefs::normalizePreferencesDocument(expected), expected);
    }
}

TEST(PreferencesNormalizationTest, SupportedSchemas)
{
    struct Case {
        const char* json;
        bool supported;
    };
    // An absent schema key is supported, but a present one must be a string that matches exactly:
    // a capital, a trailing blank, a number or null is refused.
    const Case cases[] = {
        { R"({})", true },
        { R"({"schema": "vorlane_preferences_v1"})", true },
        { R"({"schema": "vorlane_preferences_v2"})", true },
        { R"({"schema": "vorlane_preferences_v3"})", true },
        { R"({"schema": "vorlane_preferences_v4"})", true },
        { R"({"schema": "vorlane_preferences_v5"})", false },
        { R"({"schema": "vorlane_preferences_v0"})", false },
        { R"({"schema": "Vorlane_preferences_v4"})", false },
        { R"({"schema": "vorlane_preferences_v4 "})", false },
        { R"({"schema": 4})", false },
        { R"({"schema": null})", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(prefs::isSupportedPreferencesSchema(QJsonDocument::fromJson(c.json).object()), c.supported);
    }
}

} // namespace
