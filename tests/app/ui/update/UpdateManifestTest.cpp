/*
 * Covers the update check from its address to the release it yields: version parsing and ordering,
 * platform keys, manifest parsing, and the rules for a usable endpoint. Most tests are tables of
 * input and expected result. The manifest tests build their JSON with one helper and compare the
 * status together with the exact message, which shows the step at which parsing stopped.
 */
#include "app/ui/update/UpdateManifest.h"
#include "app/ui/update/UpdateEndpoint.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <utility>

using namespace vorlane::update;

TEST(UpdateVersion, ParsesAndRejects)
{
    struct Case {
        const char* text;
        bool ok;
        int major, minor, patch;
        const char* pre;
    };
    // Surrounding spaces, a leading V and build metadata are tolerated, even an empty build part
    // as in "1.0.0+". An empty pre-release part, an empty identifier between dots, an underscore
    // and a leading zero in a number are not. 2147483648 is one more than a 32-bit signed int can
    // hold, so it is rejected instead of wrapping.
    const Case cases[] = {
        { "V2.1.0", true, 2, 1, 0, "" },
        { " 2.1.0-beta.2+build.7 ", true, 2, 1, 0, "beta.2" },
        { "1.0.0+", true, 1, 0, 0, "" },
        { "0.0.0-0.x-y", true, 0, 0, 0, "0.x-y" },
        { "2.1", false, 0, 0, 0, "" },
        { "02.1.0", false, 0, 0, 0, "" },
        { "2.1.0-", false, 0, 0, 0, "" },
        { "2.1.0-beta..1", false, 0, 0, 0, "" },
        { "2.1.0-01", false, 0, 0, 0, "" },
        { "2..1", false, 0, 0, 0, "" },
        { "2.1.0-be_ta", false, 0, 0, 0, "" },
        { "2147483648.0.0", false, 0, 0, 0, "" },
        { "", false, 0, 0, 0, "" },
    };
    for (const Case& c : cases) {
        const auto v = parseVersion(QString::fromUtf8(c.text));
        // Has to be an assertion that stops the test, since the lines below dereference the
        // optional.
        ASSERT_EQ(v.has_value(), c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(v->major, c.major) << c.text;
        EXPECT_EQ(v->minor, c.minor) << c.text;
        EXPECT_EQ(v->patch, c.patch) << c.text;
        EXPECT_EQ(v->preRelease.join(QLatin1Char('.')), QString::fromUtf8(c.pre)) << c.text;
    }
}

TEST(UpdateVersion, PrecedenceChain)
{
    // The list must stay in ascending order, because the expected result is computed from the
    // positions. It includes the less obvious steps: beta.2 comes before beta.11 because numeric
    // parts compare as numbers, alpha.1 before alpha.beta because numbers sort below words, and
    // 1.0.0 after its own rc.1.
    const char* ordered[] = { "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
        "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.0.1", "1.2.0", "2.0.0-0", "2.0.0" };
    const int n = int(std::size(ordered));
    for (int i = 0; i < n; ++i) {
        // Going over the full square, 144 pairs for 12 versions, tests both directions and
        // equality, so a comparison that is right only one way round fails.
        for (int j = 0; j < n; ++j) {
            const auto a = parseVersion(QString::fromUtf8(ordered[i]));
            const auto b = parseVersion(QString::fromUtf8(ordered[j]));
            ASSERT_TRUE(a && b);
            EXPECT_EQ(compareVersions(*a, *b), i < j ? -1 : (i == j ? 0 : 1)) << ordered[i] << " vs " << ordered[j];
        }
    }
    // Build metadata takes no part in the ordering, so "+abc" still compares equal.
    EXPECT_EQ(compareVersions(*parseVersion(QStringLiteral("V2.1.0+abc")), *parseVersion(QStringLiteral("2.1.0"))), 0);
}

TEST(UpdateVersion, PlatformKeys)
{
    EXPECT_EQ(platformKeyFor(QStringLiteral("windows"), QStringLiteral("arm64")), QStringLiteral("windows-arm64"));
    EXPECT_EQ(platformKeyFor(QStringLiteral("windows"), QStringLiteral("x86_64")), QStringLiteral("windows-x64"));
    EXPECT_EQ(platformKeyFor(QStringLiteral("linux"), QStringLiteral("x86_64")), QStringLiteral("linux-x64"));
    // An unknown architecture gives an empty key, which parseManifest reports as a platform
    // without a release key.
    EXPECT_EQ(platformKeyFor(QStringLiteral("linux"), QStringLiteral("riscv64")), QString());
#if defined(Q_OS_LINUX) && defined(Q_PROCESSOR_X86_64)
    EXPECT_EQ(runningPlatformKey(), QStringLiteral("linux-x64"));
#endif
}

namespace {
// The extra text is inserted in the middle of the object, so it must be empty or consist of
// complete members with a trailing comma. The platforms argument replaces the whole default
// object, not a single entry.
QByteArray manifest(const char* extra = "", const char* platforms = nullptr)
{
    QByteArray text = "{\"schema\":1,\"major\":2,\"version\":\"2.2.0\",";
    text += extra;
    text += "\"platforms\":";
    text += platforms ? platforms
                      : "{\"linux-x64\":{\"file\":\"v.tar.gz\",\"url\":\"https://example.invalid/r\",\"bytes\":2.9,"
                        "\"sha256\":\"ab\"}}";
    text += "}";
    return text;
}
} // namespace

TEST(UpdateManifest, StepsInOrder)
{
    struct Case {
        QByteArray bytes;
        QString key;
        ManifestStatus status;
        const char* message;
    };
    const QString key = QStringLiteral("linux-x64");
    // Several inputs break more than one rule, and the message proves which check comes first:
    // schema 3 is reported although major is missing too. Schema 0 and -1 get past the schema
    // check, while 1.5 and "1" do not count as integral. "[1]" is valid JSON, hence "no error
    // occurred" in its message. Package entries that cannot be used give NotApplicable, but a URL
    // without https makes the manifest Invalid.
    const Case cases[] = {
        { "[1]", key, ManifestStatus::Invalid, "manifest is not a JSON object: no error occurred" },
        { "{\"schema\":1.5}", key, ManifestStatus::Invalid, "manifest has no integral schema" },
        { "{\"schema\":\"1\"}", key, ManifestStatus::Invalid, "manifest has no integral schema" },
        { "{\"schema\":3}", key, ManifestStatus::NotApplicable,
            "manifest schema 3 is newer than this build understands" },
        { "{\"schema\":1}", key, ManifestStatus::Invalid, "manifest has no integral major" },
        { "{\"schema\":0,\"major\":3}", key, ManifestStatus::NotApplicable,
            "manifest targets major 3, this build is major 2" },
        { "{\"schema\":-1,\"major\":2,\"version\":7}", key, ManifestStatus::Invalid,
            "manifest version is unparseable: ''" },
        { "{\"schema\":1,\"major\":2,\"version\":\"2.2\"}", key, ManifestStatus::Invalid,
            "manifest version is unparseable: '2.2'" },
        { "{\"schema\":1.0,\"major\":2,\"version\":\"2.2.0\",\"platforms\":[]}", key, ManifestStatus::Invalid,
            "manifest has no platforms object" },
        { manifest(), QString(), ManifestStatus::NotApplicable, "the running platform has no release key" },
        { manifest(), QStringLiteral("windows-arm64"), ManifestStatus::NotApplicable,
            "no package for platform 'windows-arm64'" },
        { manifest("", "{\"linux-x64\":3}"), key, ManifestStatus::NotApplicable,
            "no package for platform 'linux-x64': the entry is not an object" },
        { manifest("", "{\"linux-x64\":{\"file\":\"a\"}}"), key, ManifestStatus::NotApplicable,
            "no package for platform 'linux-x64': the entry has no file or url" },
        { manifest("", "{\"linux-x64\":{\"file\":\"a\",\"url\":\"http://example.invalid/a\"}}"), key,
            ManifestStatus::Invalid, "package url is not https: 'http://example.invalid/a'" },
        { manifest(), key, ManifestStatus::Found, "" },
    };
    for (const Case& c : cases) {
        // The 2 is the major version of the running build, which the manifest's own major must
        // match.
        const ManifestOutcome outcome = parseManifest(c.bytes, 2, c.key, QStringLiteral("en_US"));
        EXPECT_EQ(outcome.status, c.status) << c.bytes.constData();
        EXPECT_EQ(outcome.message, QString::fromUtf8(c.message)) << c.bytes.constData();
    }
}

TEST(UpdateManifest, FoundReleaseFields)
{
    const QByteArray bytes = manifest(
        "\"releasedAt\":\"2026-12-01\",\"mandatory\":true,\"notes\":{\"en_US\":\"Fixes\",\"zh_CN\":\"修复\"},");
    // The lower-case "zh_cn" must still find the "zh_CN" notes.
    const ManifestOutcome outcome = parseManifest(bytes, 2, QStringLiteral("linux-x64"), QStringLiteral("zh_cn"));
    ASSERT_EQ(outcome.status, ManifestStatus::Found);
    const ReleaseInfo& r = outcome.release;
    EXPECT_EQ(r.major, 2);
    EXPECT_EQ(r.versionText, QStringLiteral("2.2.0"));
    EXPECT_EQ(r.releasedAt, QStringLiteral("2026-12-01"));
    EXPECT_TRUE(r.mandatory);
    EXPECT_EQ(r.notesText, QStringLiteral("修复"));
    EXPECT_EQ(r.file, QStringLiteral("v.tar.gz"));
    // The helper's manifest says 2.9, and the fraction is cut off, not rounded.
    EXPECT_EQ(r.bytes, 2);
    EXPECT_EQ(r.sha256, QStringLiteral("ab"));
    EXPECT_EQ(r.downloadUrl, QStringLiteral("https://example.invalid/r"));
}

TEST(UpdateManifest, PackageBytesAndNotesFallback)
{
    // A size that is not a positive number below 9e15 becomes 0, and so does the string "12". The
    // last two numeric entries mark the limit: 9e15 is refused and 8999999999999999 is kept. Both
    // are below 2^53, so a double holds them exactly.
    const struct {
        const char* json;
        qint64 bytes;
    } sizes[] = { { "{\"bytes\":2.9}", 2 }, { "{\"bytes\":-5}", 0 }, { "{\"bytes\":0}", 0 }, { "{\"bytes\":9e15}", 0 },
        { "{\"bytes\":\"12\"}", 0 }, { "{\"bytes\":8999999999999999}", 8999999999999999 } };
    for (const auto& s : sizes)
        EXPECT_EQ(parsePackage(QJsonDocument::fromJson(s.json).object()).bytes, s.bytes) << s.json;

    // Lookup ignores case, then accepts the language alone, so "ja" finds ja_JP, and "de-AT" with
    // no match falls back to en_US. A key that matches but holds a non-string, like "fr", gives
    // empty text and no fallback.
    const QJsonObject notes = QJsonDocument::fromJson(R"({"en_US":"E","ja_JP":"J","zh_CN":"Z","fr":7})").object();
    EXPECT_EQ(localizedNotes(notes, QStringLiteral("zh_cn")), QStringLiteral("Z"));
    EXPECT_EQ(localizedNotes(notes, QStringLiteral("ja")), QStringLiteral("J"));
    EXPECT_EQ(localizedNotes(notes, QStringLiteral("de-AT")), QStringLiteral("E"));
    EXPECT_EQ(localizedNotes(notes, QStringLiteral("fr")), QString());
    EXPECT_EQ(localizedNotes(QJsonObject(), QStringLiteral("ja_JP")), QString());
}

TEST(UpdateEndpoint, OnlyHttpsOrLoopback)
{
    // The slash at the end of the base must not be doubled in the result. Plain http is accepted
    // only for loopback hosts, and loopback does not help another scheme such as ftp. A refused
    // base gives an invalid URL.
    EXPECT_EQ(manifestUrl(QStringLiteral("https://updates.example.invalid/"), 2).toString(),
        QStringLiteral("https://updates.example.invalid/update/2/latest.json"));
    EXPECT_EQ(manifestUrl(QStringLiteral("http://127.0.0.1:8080"), 2).toString(),
        QStringLiteral("http://127.0.0.1:8080/update/2/latest.json"));
    EXPECT_TRUE(manifestUrl(QStringLiteral("http://localhost:1"), 2).isValid());
    EXPECT_FALSE(manifestUrl(QStringLiteral("http://updates.example.invalid"), 2).isValid());
    EXPECT_FALSE(manifestUrl(QStringLiteral("ftp://127.0.0.1"), 2).isValid());
    EXPECT_FALSE(manifestUrl(QString(), 2).isValid());
}

// No endpoint, or one that can never resolve, is none: nothing is asked.
TEST(UpdateEndpoint, BlankOrReservedInvalidAddressesAreNoEndpoint)
{
    // Only the last label of the host counts, in any letter case: a host that is or ends in
    // "invalid" is dropped, while one that merely starts with that label is kept. Spaces around a
    // usable address are trimmed, and blanks alone count as empty.
    const std::pair<const char*, const char*> cases[] = {
        { "", "" },
        { "   ", "" },
        { "https://updates.vorlane.invalid", "" },
        { "https://UPDATES.Example.INVALID/", "" },
        { "https://invalid", "" },
        { " https://updates.example.com ", "https://updates.example.com" },
        { "https://invalid.example.com", "https://invalid.example.com" },
        { "http://127.0.0.1:8080", "http://127.0.0.1:8080" },
    };
    for (const auto& [configured, usable] : cases)
        EXPECT_EQ(usableUpdateBaseUrl(QString::fromUtf8(configured)), QString::fromUtf8(usable)) << configured;
    // The configured address must come through the filter unchanged, so it is either empty or
    // already in usable form.
    EXPECT_EQ(usableUpdateBaseUrl(configuredUpdateBaseUrl()), configuredUpdateBaseUrl());
}
