/*
 * Checks how a preferences store loads, migrates, saves and merges one JSON document, using real
 * files and the log lines it leaves behind. Most tests put some state on disk, build a store
 * through the shared fixture, call read, write or update, and then compare three things: the
 * document in memory, the bytes on disk and the logged events. Expected documents come from data
 * folders on disk. Later tests run several stores or threads on one path and hold the lock file
 * themselves, so the order in which locks, stores and probes are created is part of what they
 * test.
 */
#include "app/ui/settings/PreferencesDocumentStore.h"

#include "app/services/json/JsonObjectFile.h"
#include "app/ui/settings/PreferencesDocument.h"

#include "RuntimeLogProbe.h"
#include "support/FullDisk.h"
#include "support/TestFifo.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
namespace prefs = vorlane::app_preferences;
using prefs::PreferencesDocumentStore;

namespace {

// Initialised at namespace scope, so the routing is in place before the tests below build a store
// or a log probe.
const QString kLogPath = vorlane::test::routeRuntimeLogToTestFile();

// Text that does not parse, or whose root is not an object, gives an empty object here. A damaged
// file therefore shows up as a mismatch against the expected document, not as a parse error.
QJsonObject object(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// The name is a folder under data/normalize: golden("empty") reads
// data/normalize/empty/expected.json below the source directory fixed at compile time, so the
// working directory does not matter.
QJsonObject golden(const char* name)
{
    return object(vorlane::test::readFileBytes(
        QStringLiteral(VORLANE_TEST_SOURCE_DIR "/data/normalize/") + QLatin1String(name) + u"/expected.json"_s));
}

QJsonObject fileObject(const QString& path)
{
    return object(vorlane::test::readFileBytes(path));
}

// Matches a whole event, not a part of one; tests that know only the start of an event compare
// prefixes themselves.
bool containsEvent(const QStringList& events, const QString& wanted)
{
    return events.contains(wanted);
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty temporary folder
// and no file left by another test. Cases looped inside one test do share the folder and must
// reset it themselves.
class PreferencesDocumentStoreTest : public ::testing::Test {
protected:
    PreferencesDocumentStoreTest()
        : mainPath(dir.filePath(u"config/preferences_v2.json"_s))
        , legacyConfigPath(dir.filePath(u"config/preferences.json"_s))
        , legacyAppPath(dir.filePath(u"bin/.vorlane_preferences.json"_s))
    {
    }

    // Each call gives an independent store on the same paths, which is how the tests play a
    // restart or a second running program. The order of the legacy list matters: the configuration
    // folder's file comes before the one beside the program.
    PreferencesDocumentStore makeStore() const
    {
        return PreferencesDocumentStore(mainPath, { legacyConfigPath, legacyAppPath });
    }

    // Joins the names with commas so that one string answers two questions: empty means no copy
    // was kept, and a comma means more than one was.
    QString corruptCopies() const
    {
        return QDir(dir.filePath(u"config"_s))
            .entryList({ u"preferences_v2.json.corrupt-*"_s }, QDir::Files)
            .join(u',');
    }

    // Must stay declared before the paths: members are initialised in declaration order, and the
    // paths are computed from this folder.
    QTemporaryDir dir;
    const QString mainPath;
    const QString legacyConfigPath;
    const QString legacyAppPath;
};

TEST_F(PreferencesDocumentStoreTest, FirstStartWritesTheDefaultDocument)
{
    PreferencesDocumentStore store = makeStore();
    EXPECT_EQ(store.read(), golden("empty"));
    EXPECT_EQ(fileObject(mainPath), golden("empty"));
    EXPECT_EQ(store.migrationStatus(), QString());
}

// Both legacy files are usable here and disagree on the language, so the result shows which one
// was taken and that the two are not merged.
TEST_F(PreferencesDocumentStoreTest, ImportsOnlyTheFirstLegacyFileOnce)
{
    const QByteArray configLegacy(
        R"({"schema": "vorlane_preferences_v2", "ui_theme": "legacy", "ui_language": "ja", "updates": {"last_check": "2024-05-01"}})");
    const QByteArray appLegacy(R"({"ui_language": "zh"})");
    vorlane::test::writeFileBytes(legacyConfigPath, configLegacy);
    vorlane::test::writeFileBytes(legacyAppPath, appLegacy);

    {
        // The inner block ends this probe and this store before the next start is played below.
        const vorlane::test::RuntimeLogProbe log;
        PreferencesDocumentStore store = makeStore();
        EXPECT_EQ(store.read(), golden("v2_legacy_theme"));
        EXPECT_EQ(store.migrationStatus(), u"imported"_s);
        EXPECT_EQ(fileObject(mainPath), golden("v2_legacy_theme"));
        EXPECT_TRUE(
            containsEvent(log.preferenceEvents(), u"path=%1 imported-from=%2"_s.arg(mainPath, legacyConfigPath)));
    }
    // An import only reads its source: both old files must still hold the same bytes afterwards,
    // including the one that was not chosen.
    EXPECT_EQ(vorlane::test::readFileBytes(legacyConfigPath), configLegacy);
    EXPECT_EQ(vorlane::test::readFileBytes(legacyAppPath), appLegacy);

    // The next start finds the main file and imports nothing.
    vorlane::test::writeFileBytes(legacyConfigPath, R"({"ui_language": "en"})");
    // The legacy file now says "en", so a second import would give a document that differs from
    // the one saved by the first.
    PreferencesDocumentStore nextStart = makeStore();
    EXPECT_EQ(nextStart.read(), golden("v2_legacy_theme"));
    EXPECT_EQ(nextStart.migrationStatus(), QString());
}

TEST_F(PreferencesDocumentStoreTest, ImportStaysPendingWhileTheMainFileCannotBeWritten)
{
    vorlane::test::writeFileBytes(legacyAppPath, R"({"ui_language": "zh"})");
    // No configuration folder: the imported document lives in memory only.
    PreferencesDocumentStore store(QString(), { legacyAppPath });
    // The old top-level ui_language is found under ui.language, so the document was converted
    // although it could not be saved.
    EXPECT_EQ(store.read().value("ui"_L1).toObject().value("language"_L1).toString(), u"zh"_s);
    EXPECT_EQ(store.migrationStatus(), u"pending"_s);

    // Made after the load, so the exact one-item list below covers the write alone. The path in
    // that event is blank because the store has none.
    const vorlane::test::RuntimeLogProbe log;
    QJsonObject changed = store.read();
    changed.insert("extra"_L1, 1);
    EXPECT_FALSE(store.write(changed));
    EXPECT_EQ(log.preferenceEvents(), QStringList { u"path= write-failed empty-path"_s });
    // A failed write still updates the document in memory, so the session goes on with the user's
    // change.
    EXPECT_EQ(store.read().value("extra"_L1).toInt(), 1);
}

// The second legacy file is valid and says "zh", yet defaults are expected: an unusable first
// candidate ends the search and does not pass it on to the next one.
TEST_F(PreferencesDocumentStoreTest, UnusableLegacyFilesAreLeftAloneAndDefaultsWritten)
{
    struct Case {
        const char* name;
        QByteArray content;
        const char* event; // expected event for the legacy path
    };
    // The events are matched by their start, because the invalid-json one goes on with an offset
    // that the test does not fix.
    const Case cases[] = {
        { "newer schema", R"({"schema": "vorlane_preferences_v9", "ui_language": "ja"})",
            "unsupported-schema migration-skipped" },
        { "invalid json", "{\"ui_language\": ", "invalid-json offset=" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left a default document here, and a main file that exists would keep
        // the legacy files from being imported.
        QFile::remove(mainPath);
        vorlane::test::writeFileBytes(legacyConfigPath, c.content);
        vorlane::test::writeFileBytes(legacyAppPath, R"({"ui_language": "zh"})");

        const vorlane::test::RuntimeLogProbe log;
        PreferencesDocumentStore store = makeStore();
        EXPECT_EQ(store.read(), golden("empty"));
        EXPECT_EQ(fileObject(mainPath), golden("empty"));
        EXPECT_EQ(store.migrationStatus(), QString());
        // A file that was refused must keep its bytes, so a program that does understand it can
        // still use it.
        EXPECT_EQ(vorlane::test::readFileBytes(legacyConfigPath), c.content);
        const QStringList events = log.preferenceEvents();
        const QString prefix = u"path=%1 %2"_s.arg(legacyConfigPath, QLatin1String(c.event));
        EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const QString& e) { return e.startsWith(prefix); }))
            << events.join(u'\n').toStdString();
    }
}

TEST_F(PreferencesDocumentStoreTest, CorruptMainFileIsKeptAsideAndRebuilt)
{
    // Cut off with both braces still open, as a write that stopped halfway would leave it.
    const QByteArray damaged("{\"ui\": {\"language\": \"ja\"");
    vorlane::test::writeFileBytes(mainPath, damaged);
    // A corrupt main file is not a reason to import an older one.
    vorlane::test::writeFileBytes(legacyConfigPath, R"({"ui_language": "zh"})");

    const vorlane::test::RuntimeLogProbe log;
    PreferencesDocumentStore store = makeStore();
    EXPECT_EQ(store.read(), golden("empty"));
    EXPECT_EQ(fileObject(mainPath), golden("empty"));
    EXPECT_EQ(store.migrationStatus(), QString());

    const QString copy = corruptCopies();
    ASSERT_FALSE(copy.isEmpty());
    // No comma means exactly one copy was made, and the name can be used as a path below.
    ASSERT_FALSE(copy.contains(u','));
    EXPECT_EQ(vorlane::test::readFileBytes(dir.filePath(u"config/"_s + copy)), damaged);

    QStringList events = log.preferenceEvents();
    // Keeps only events about the main file, so the indexes below are steady. The space after the
    // path matters: without it, paths that merely begin with the main file's name, such as those
    // of the corrupt copies, would match too.
    events.removeIf([&](const QString& e) { return !e.startsWith(u"path=%1 "_s.arg(mainPath)); });
    // Fatal on purpose, as the next checks index events 0 to 3. Further events are allowed after
    // those.
    ASSERT_GE(events.size(), 4) << events.join(u'\n').toStdString();
    // The load's own read, then the writer's read, copy and rebuild.
    EXPECT_TRUE(events[0].contains(u" invalid-json offset="_s));
    EXPECT_TRUE(events[1].contains(u" invalid-json offset="_s));
    EXPECT_TRUE(events[2].contains(u" corrupt-backup="_s + dir.filePath(u"config/"_s + copy)));
    EXPECT_TRUE(events[3].endsWith(u" corrupt-file-rebuilt"_s));

    // The user is told once where the old file went.
    EXPECT_EQ(store.takeResetCopyPath(), dir.filePath(u"config/"_s + copy));
    EXPECT_EQ(store.takeResetCopyPath(), QString());
    EXPECT_EQ(makeStore().takeResetCopyPath(), QString()) << "a readable file resets nothing";
}

// A file far larger than any settings document is taken as corrupt unread, and
// moved aside rather than copied.
TEST_F(PreferencesDocumentStoreTest, HugeMainFileIsSetAsideUnread)
{
    vorlane::test::writeFileBytes(mainPath, "{\"ui\": {}}");
    // One byte over the limit is the smallest size that must be refused. Growing the file keeps
    // its valid start, so it is the size that decides and not the first bytes.
    ASSERT_TRUE(QFile(mainPath).resize(vorlane::kJsonObjectFileSizeLimit + 1));
    const vorlane::test::RuntimeLogProbe log;
    PreferencesDocumentStore store = makeStore();
    EXPECT_EQ(store.read(), golden("empty"));
    EXPECT_EQ(fileObject(mainPath), golden("empty"));
    const QString copy = corruptCopies();
    ASSERT_FALSE(copy.isEmpty());
    // The copy has the full size, so the content was set aside whole and not cut down to the
    // limit.
    EXPECT_EQ(QFileInfo(dir.filePath(u"config/"_s + copy)).size(), vorlane::kJsonObjectFileSizeLimit + 1);
    EXPECT_EQ(store.takeResetCopyPath(), dir.filePath(u"config/"_s + copy));
    const QStringList events = log.preferenceEvents();
    // The size is refused twice, just as the damaged file in the test above is reported twice:
    // once for the load and once for the writer that rebuilds it.
    EXPECT_EQ(events.filter(u" too-large size="_s).size(), 2) << events.join(u'\n').toStdString();
    EXPECT_TRUE(events.filter(u" invalid-json"_s).isEmpty()) << "the file was parsed";
    EXPECT_EQ(events.filter(u" moved"_s).size(), 1) << events.join(u'\n').toStdString();
}

TEST_F(PreferencesDocumentStoreTest, UnsupportedSchemaIsReadOnlyForTheSession)
{
    // Two ways to be unsupported: a version string above the v4 that this program writes, and a
    // schema that is a number and not a string, even though its value is 4.
    const QByteArray cases[] = {
        R"({"schema":"vorlane_preferences_v5","ui_theme":"legacy","future":{"a":1}})",
        R"({"schema":4,"ui":{"language":"ja"}})",
    };
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.constData());
        vorlane::test::writeFileBytes(mainPath, content);
        const vorlane::test::RuntimeLogProbe log;
        PreferencesDocumentStore store = makeStore();

        // Kept exactly as read: no defaults added, no legacy key removed.
        EXPECT_EQ(store.read(), object(content));

        QJsonObject changed = store.read();
        changed.insert("ui"_L1, QJsonObject { { "language"_L1, u"en"_s } });
        // The caller offers a supported schema on purpose. That must not lift the block, and the
        // held document must go on showing the schema that was read.
        changed.insert("schema"_L1, u"vorlane_preferences_v4"_s);
        EXPECT_FALSE(store.write(changed));
        // The same write again: each blocked save is logged, so the count below is 2, while the
        // read-only notice comes once per load.
        EXPECT_FALSE(store.write(changed));

        // The change lives in memory under the schema that was read.
        const QJsonObject held = store.read();
        EXPECT_EQ(held.value("ui"_L1).toObject().value("language"_L1).toString(), u"en"_s);
        EXPECT_EQ(held.value("schema"_L1), object(content).value("schema"_L1));
        // Compared as bytes, since a rewrite could keep the same values and still change spacing
        // or drop what this version does not know.
        EXPECT_EQ(vorlane::test::readFileBytes(mainPath), content);

        const QStringList events = log.preferenceEvents();
        EXPECT_EQ(events.count(u"path=%1 unsupported-schema read-only-for-session"_s.arg(mainPath)), 1);
        EXPECT_EQ(events.count(u"path=%1 unsupported-schema save-blocked-for-session"_s.arg(mainPath)), 2);
    }
}

// Here the file on disk is fine and the block comes from the document handed in. Once a newer
// schema has been offered, even a plain default document is refused.
TEST_F(PreferencesDocumentStoreTest, WritingAnUnsupportedDocumentBlocksLaterSaves)
{
    PreferencesDocumentStore store = makeStore();
    QJsonObject future = store.read();
    const QByteArray defaults = vorlane::test::readFileBytes(mainPath);
    future.insert("schema"_L1, u"vorlane_preferences_v6"_s);
    EXPECT_FALSE(store.write(future));
    EXPECT_FALSE(store.write(golden("empty")));
    // The store still holds the v6 schema after the default document was offered, so its memory
    // and the block agree.
    EXPECT_EQ(store.read().value("schema"_L1).toString(), u"vorlane_preferences_v6"_s);
    EXPECT_EQ(vorlane::test::readFileBytes(mainPath), defaults);
}

TEST_F(PreferencesDocumentStoreTest, UnreadableMainFileIsNeverOverwritten)
{
    // A folder in place of the file cannot be read, whatever the user's rights.
    ASSERT_TRUE(QDir().mkpath(mainPath + u"/keep"_s));
    vorlane::test::writeFileBytes(legacyConfigPath, R"({"ui_language": "zh"})");

    const vorlane::test::RuntimeLogProbe log;
    PreferencesDocumentStore store = makeStore();
    // Defaults, not the legacy file's "zh": a main path that exists but cannot be read does not
    // count as a first start, so nothing is imported.
    EXPECT_EQ(store.read(), golden("empty"));
    EXPECT_EQ(store.migrationStatus(), QString());

    QJsonObject changed = store.read();
    changed.insert("updates"_L1, QJsonObject { { "skipped_version"_L1, u"2.0"_s } });
    EXPECT_FALSE(store.write(changed));
    EXPECT_EQ(store.read().value("updates"_L1).toObject().value("skipped_version"_L1).toString(), u"2.0"_s);
    EXPECT_TRUE(QFileInfo(mainPath + u"/keep"_s).isDir());

    const QStringList events = log.preferenceEvents();
    // Only the first and last events are fixed: the failed open that starts it all, and the
    // blocked save that follows from it.
    EXPECT_TRUE(events.first().startsWith(u"path=%1 read-open-failed error="_s.arg(mainPath)));
    EXPECT_EQ(events.last(), u"path=%1 source-read-unavailable save-blocked-for-session"_s.arg(mainPath));
}

TEST_F(PreferencesDocumentStoreTest, OlderMainFileIsMigratedInMemoryAndSavedWithTheNextWrite)
{
    const QByteArray v3(R"({"schema":"vorlane_preferences_v3","ui_language":"ja","net_config":{"x":1}})");
    vorlane::test::writeFileBytes(mainPath, v3);
    PreferencesDocumentStore store = makeStore();
    const QJsonObject document = store.read();
    EXPECT_EQ(document.value("schema"_L1).toString(), u"vorlane_preferences_v4"_s);
    // Reading migrates the document in memory only. The file keeps its v3 bytes until something is
    // written.
    EXPECT_EQ(vorlane::test::readFileBytes(mainPath), v3);

    // The document goes back exactly as read and is still saved, because what counts here is that
    // the file holds an older form.
    EXPECT_TRUE(store.write(document));
    EXPECT_EQ(fileObject(mainPath), document);
    // A key the migration does not move has to survive the save.
    EXPECT_TRUE(fileObject(mainPath).contains("net_config"_L1));
}

TEST_F(PreferencesDocumentStoreTest, WritesOnlyWhenSomethingChangedAndKeepsOtherOwnersKeys)
{
    // Compact on purpose: any rewrite by the store would indent it.
    QByteArray normalised = QJsonDocument(golden("v4_normalised")).toJson(QJsonDocument::Compact);
    vorlane::test::writeFileBytes(mainPath, normalised);
    PreferencesDocumentStore store = makeStore();
    QJsonObject document = store.read();
    EXPECT_EQ(document, golden("v4_normalised"));
    // Writing an unchanged document reports success although the file is not touched; true means
    // that the file holds the document, not that it was rewritten.
    EXPECT_TRUE(store.write(document));
    EXPECT_EQ(vorlane::test::readFileBytes(mainPath), normalised);

    QJsonObject ui = document.value("ui"_L1).toObject();
    ui.insert("language"_L1, u"ja"_s);
    document.insert("ui"_L1, ui);
    EXPECT_TRUE(store.write(document));
    const QJsonObject saved = fileObject(mainPath);
    EXPECT_EQ(saved, document);
    // Only ui was edited, so the sections of other components must come through the save with the
    // same values.
    EXPECT_EQ(saved.value("updates"_L1), golden("v4_normalised").value("updates"_L1));
    EXPECT_EQ(saved.value("app"_L1), golden("v4_normalised").value("app"_L1));
    // An indented start shows that this write did replace the compact file. QJsonObject keeps its
    // keys sorted, which puts "app" first.
    EXPECT_TRUE(vorlane::test::readFileBytes(mainPath).startsWith("{\n    \"app\""));
}

TEST_F(PreferencesDocumentStoreTest, FailedSaveIsRetriedByTheNextWrite)
{
    // A plain file where the configuration folder should be.
    const QString blocker = dir.filePath(u"config"_s);
    vorlane::test::writeFileBytes(blocker, "not a folder");
    PreferencesDocumentStore store = makeStore();
    const QJsonObject document = store.read();
    // The write fails because the parent folder cannot be created while a plain file has its name.
    EXPECT_FALSE(store.write(document));

    ASSERT_TRUE(QFile::remove(blocker));
    // This is the same document as in the failed write. A store that compared it only with its
    // memory would see no change and skip it, so the failed save has to be remembered. The write
    // also creates the missing folder.
    EXPECT_TRUE(store.write(document));
    EXPECT_EQ(fileObject(mainPath), golden("empty"));
}

// Settings that cannot be saved are told once per run, with where and why,
// to a handler set before the problem is met or after it.
TEST_F(PreferencesDocumentStoreTest, ASaveProblemIsToldOnceWithWhereAndWhy)
{
    using Kind = prefs::PreferencesSaveProblem::Kind;
    struct Case {
        const char* name;
        // Puts the path into the state that causes the problem; it runs before the store is built,
        // so the load meets it too.
        std::function<void(const QString& path)> prepare;
        bool fullDisk; // the writes below meet a full disk
        Kind kind;
        const char* fileKind;
    };
    const Case cases[] = {
        { "folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }, false, Kind::NotRegularFile,
            "a folder" },
        { "newer",
            [](const QString& path) { vorlane::test::writeFileBytes(path, R"({"schema": "vorlane_preferences_v9"})"); },
            false, Kind::NewerSchema, "" },
        { "full_disk", [](const QString& path) { vorlane::test::writeFileBytes(path, "{}"); }, true, Kind::Unwritable,
            "" },
    };
    for (const Case& c : cases) {
        for (const bool handlerFirst : { true, false }) {
            SCOPED_TRACE(std::string(c.name) + (handlerFirst ? " handler first" : " handler later"));
            // Each case and each handler order gets its own folder, such as folder_1 and folder_0,
            // so no store meets what an earlier one left behind.
            const QString path
                = dir.filePath(u"%1_%2/preferences_v2.json"_s.arg(QLatin1String(c.name)).arg(handlerFirst));
            QDir().mkpath(QFileInfo(path).absolutePath());
            c.prepare(path);
            PreferencesDocumentStore store(path, {});
            QList<prefs::PreferencesSaveProblem> told;
            // Shared by both orders, so that the only difference between them is when the handler
            // is set.
            const auto listen
                = [&] { store.setSaveProblemHandler([&told](const auto& problem) { told.append(problem); }); };
            if (handlerFirst)
                listen();
            QJsonObject document = store.read();
            for (int round = 0; round < 3; ++round) {
                // A new value in each round gives every write something to save; an unchanged
                // document might be skipped without meeting the problem.
                document.insert("round"_L1, round);
                // The full disk lasts for one round only. The optional keeps it alive over the
                // write and ends it with the loop body, and stays empty for the other cases.
                const std::optional<vorlane::test::ScopedFullDisk> full
                    = c.fullDisk ? std::make_optional<vorlane::test::ScopedFullDisk>() : std::nullopt;
                EXPECT_FALSE(store.write(document));
            }
            if (!handlerFirst)
                listen();
            // The result is not checked, because the full-disk case has its disk back by now. The
            // write is here to show that a further save does not tell the problem a second time:
            // three failures and this call must add up to one report.
            store.write(document);
            ASSERT_EQ(told.size(), 1);
            EXPECT_EQ(told.constFirst().kind, c.kind);
            EXPECT_EQ(told.constFirst().path, path);
            EXPECT_EQ(told.constFirst().fileKind, QLatin1String(c.fileKind));
        }
    }
}

// A FIFO in the file's place is told as such, and nothing waits on it.
TEST_F(PreferencesDocumentStoreTest, AFifoInTheFilesPlaceIsToldAsOne)
{
    // Has to exist before the store does, so that the load finds it in the file's place.
    const vorlane::test::TestFifo fifo(mainPath);
    ASSERT_TRUE(fifo.made());
    PreferencesDocumentStore store = makeStore();
    QList<prefs::PreferencesSaveProblem> told;
    store.setSaveProblemHandler([&told](const auto& problem) { told.append(problem); });
    EXPECT_FALSE(store.write(object(R"({"ui": {"setup_completed": true}})")));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.constFirst().kind, prefs::PreferencesSaveProblem::Kind::NotRegularFile);
    EXPECT_EQ(told.constFirst().fileKind, u"a FIFO"_s);
    // Opening a FIFO for reading normally waits until someone opens it for writing. The store must
    // therefore notice the kind of file before a plain open could hang the program's start.
    EXPECT_FALSE(fifo.readerWasStuck());
}

// The counterpart of the tests above: a handler that is set and a save that works must not lead to
// a call.
TEST_F(PreferencesDocumentStoreTest, SettingsThatAreSavedTellNothing)
{
    PreferencesDocumentStore store = makeStore();
    int told = 0;
    store.setSaveProblemHandler([&told](const auto&) { ++told; });
    EXPECT_TRUE(store.write(object(R"({"ui": {"setup_completed": true}})")));
    EXPECT_EQ(told, 0);
}

// A write ended by a kill leaves the save's temporary file beside the file; the
// next start removes it, unless another process holds the lock and so may be
// writing it. Nothing else in the folder is touched.
TEST_F(PreferencesDocumentStoreTest, AStartRemovesTheTemporaryFilesOfWritesEndedByAKill)
{
    // A leftover is the file's own name, a dot and exactly six letters or digits.
    const QStringList leftovers = { u"preferences_v2.json.KDloLJ"_s, u"preferences_v2.json.a1B2c3"_s };
    // Near misses that must stay: a set-aside corrupt copy, suffixes of three and seven
    // characters, and six-character suffixes on the names of other files.
    const QStringList others = { u"preferences_v2.json.corrupt-20240501-101010-000"_s, u"preferences_v2.json.abc"_s,
        u"preferences_v2.json.abcdefg"_s, u"shortcuts.json.KDloLJ"_s, u"preferences.json.KDloLJ"_s };
    const QString folder = dir.filePath(u"config"_s);
    // The locked round comes first and leaves the leftovers in place; the second then removes
    // them. All files are written afresh in each round, so neither depends on the other.
    for (const bool lockedElsewhere : { true, false }) {
        SCOPED_TRACE(lockedElsewhere ? "locked by a writer" : "no writer");
        vorlane::test::writeFileBytes(mainPath, R"({"ui": {"setup_completed": true}})");
        for (const QString& name : leftovers + others)
            vorlane::test::writeFileBytes(folder + u'/' + name, R"({"ui": )");
        // Declared inside the loop, so its destructor releases the lock before the next round,
        // which needs it free.
        QLockFile writer(mainPath + u".lock"_s);
        if (lockedElsewhere)
            ASSERT_TRUE(writer.tryLock(0));
        PreferencesDocumentStore store = makeStore();
        // A lock held elsewhere delays neither the reading nor the result; it only stops the
        // clean-up.
        EXPECT_TRUE(store.read().value("ui"_L1).toObject().value("setup_completed"_L1).toBool());
        // Leftovers exist exactly when another writer holds the lock, so one comparison covers
        // both rounds.
        for (const QString& name : leftovers)
            EXPECT_EQ(QFileInfo::exists(folder + u'/' + name), lockedElsewhere) << name.toStdString();
        for (const QString& name : others)
            EXPECT_TRUE(QFileInfo::exists(folder + u'/' + name)) << name.toStdString();
    }
}

// The fresh file a start writes over a damaged one is written under the lock
// too: another editor starting at the same time that holds it clears the save
// files of killed writes, and would take this one's for such a leftover.
TEST_F(PreferencesDocumentStoreTest, AStartRebuildingADamagedFileWritesOnlyUnderTheLock)
{
    const QByteArray damaged("{\"ui\": ");
    vorlane::test::writeFileBytes(mainPath, damaged);
    QLockFile otherStart(mainPath + u".lock"_s);
    // Taken before the other thread starts, so the rebuild cannot slip through ahead of it.
    ASSERT_TRUE(otherStart.tryLock(0));
    const vorlane::test::RuntimeLogProbe log;
    // Tells from the log that the starting store has read the damaged file. From then on, an
    // unchanged file means that it is waiting, not that it has yet to begin.
    const auto loadRead = [&] {
        const QStringList events = log.preferenceEvents();
        return std::any_of(events.begin(), events.end(),
            [&](const QString& e) { return e.startsWith(u"path=%1 invalid-json"_s.arg(mainPath)); });
    };
    // Runs on its own thread because the start is expected to wait for the lock that this thread
    // holds.
    std::thread start([this] { makeStore().read(); });
    const QDeadlineTimer readBy(vorlane::test::loadScaledMs(10000));
    while (!loadRead() && !readBy.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Not a fatal check: returning here would destroy a thread that has not been joined, and that
    // ends the whole program.
    EXPECT_TRUE(loadRead());
    // Well within the time a write waits for the lock.
    bool untouched = true;
    const QDeadlineTimer held(1000);
    // Looks every 5 ms for up to a second and stops at the first change. Both signs count: new
    // bytes in the main file, or a corrupt copy beside it.
    while (untouched && !held.hasExpired()) {
        untouched = vorlane::test::readFileBytes(mainPath) == damaged && corruptCopies().isEmpty();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(untouched) << "written while another start held the lock";
    // Must come before the join. Otherwise the starting thread would wait until its own time limit
    // and then write without the lock.
    otherStart.unlock();
    start.join();
    EXPECT_EQ(fileObject(mainPath), golden("empty"));
    EXPECT_FALSE(corruptCopies().isEmpty());
    // Rules out a pass for the wrong reason: the rebuild must have had the lock, not have given up
    // waiting and written anyway.
    const QStringList events = log.preferenceEvents();
    EXPECT_FALSE(std::any_of(events.begin(), events.end(), [](const QString& e) {
        return e.endsWith(u" lock-wait-timeout write-unlocked"_s);
    })) << events.join(u'\n').toStdString();
}

// One store shared by four threads with 40 updates each, 160 in all. Each update adds 1 to a
// counter it has just read, so any two that overlapped would leave some counter below 40.
TEST_F(PreferencesDocumentStoreTest, ConcurrentWritersDoNotLoseEachOthersChanges)
{
    PreferencesDocumentStore store = makeStore();
    constexpr int kWriters = 4;
    constexpr int kRounds = 40;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&store, w] {
            const QString key = u"counter_%1"_s.arg(w);
            for (int round = 0; round < kRounds; ++round) {
                // The callback reads and changes the document inside update; a separate read and
                // write would let another thread's change fall in between.
                store.update([&key](QJsonObject& document) {
                    QJsonObject app = document.value("app"_L1).toObject();
                    app.insert(key, app.value(key).toInt() + 1);
                    document.insert("app"_L1, app);
                });
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();

    const QJsonObject app = store.read().value("app"_L1).toObject();
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(app.value(u"counter_%1"_s.arg(w)).toInt(), kRounds) << w;
    // After the last update the file must match the memory, so no change was left unsaved.
    EXPECT_EQ(fileObject(mainPath), store.read());
}

namespace {

// One component's change: under `section` ("" for the top level) `key` takes
// `value`, or goes when the value is undefined.
struct KeyChange {
    // Index of the store that makes the change, 0 or 1. applyChange does not use it; the test
    // picks the store and the held copy with it.
    int store;
    const char* section;
    const char* key;
    QJsonValue value;
};

// Qt's JSON objects are values, so the section is taken out as a copy, changed and put back;
// without the last step the edit would be lost. For example, "ui", "language", "ja" sets
// document.ui.language. A section that does not exist starts empty and is created by the insert.
void applyChange(QJsonObject& document, const KeyChange& change)
{
    const QString section = QLatin1String(change.section);
    QJsonObject target = section.isEmpty() ? document : document.value(section).toObject();
    if (change.value.isUndefined())
        target.remove(QLatin1String(change.key));
    else
        target.insert(QLatin1String(change.key), change.value);
    if (section.isEmpty())
        document = target;
    else
        document.insert(section, target);
}

} // namespace

// Two editors on one profile: each store keeps the document it loaded at its
// start and hands back the whole of it with one key changed, in turn; the file
// keeps every change, whoever wrote last, and a list is taken over from a store
// that changed it, not from one that only carries its old copy.
TEST_F(PreferencesDocumentStoreTest, TwoStoresOnOneFileKeepEachOthersChanges)
{
    const QJsonArray recent { u"/songs/a/maidata.txt"_s, u"/songs/b/maidata.txt"_s };
    struct Case {
        const char* name;
        // Applied in this order, each through the store that its index names.
        QList<KeyChange> changes;
        QList<KeyChange> expected; // what the file holds at the end
    };
    // The list cases show how lists merge. Both stores start from [a, b]; store 0 saves [c, a, b],
    // then store 1, which never saw c, saves [d, a, b]. The file must end as [d, c, a, b]: the
    // later writer's new entry first, and nothing doubled. For a list new to both, [x] and then
    // [y] gives [y, x].
    const Case cases[] = {
        { "theme, then navigation",
            { { 0, "ui", "dark_theme", u"midnight"_s }, { 1, "ui", "efficient_sidebar_enabled", false } },
            { { 0, "ui", "dark_theme", u"midnight"_s }, { 0, "ui", "efficient_sidebar_enabled", false } } },
        { "navigation, then theme",
            { { 1, "ui", "efficient_sidebar_enabled", false }, { 0, "ui", "dark_theme", u"midnight"_s } },
            { { 0, "ui", "dark_theme", u"midnight"_s }, { 0, "ui", "efficient_sidebar_enabled", false } } },
        { "a list and a folder, then a theme",
            { { 0, "app", "recent_files", QJsonArray { u"/songs/c/maidata.txt"_s, recent[0], recent[1] } },
                { 0, "app", "last_open_dir", u"/songs/c"_s }, { 1, "ui", "dark_theme", u"midnight"_s } },
            { { 0, "app", "recent_files", QJsonArray { u"/songs/c/maidata.txt"_s, recent[0], recent[1] } },
                { 0, "app", "last_open_dir", u"/songs/c"_s }, { 0, "ui", "dark_theme", u"midnight"_s } } },
        { "a key removed, then another set",
            { { 0, "updates", "skipped_version", QJsonValue::Undefined }, { 1, "ui", "language", u"ja"_s } },
            { { 0, "updates", "skipped_version", QJsonValue::Undefined }, { 0, "ui", "language", u"ja"_s } } },
        { "both lists opened a chart",
            { { 0, "app", "recent_files", QJsonArray { u"/songs/c/maidata.txt"_s, recent[0], recent[1] } },
                { 1, "app", "recent_files", QJsonArray { u"/songs/d/maidata.txt"_s, recent[0], recent[1] } } },
            { { 0, "app", "recent_files",
                QJsonArray { u"/songs/d/maidata.txt"_s, u"/songs/c/maidata.txt"_s, recent[0], recent[1] } } } },
        { "a section and a list new to both",
            { { 0, "tool_state", "width", 300 }, { 1, "tool_state", "height", 200 },
                { 0, "", "pinned", QJsonArray { u"x"_s } }, { 1, "", "pinned", QJsonArray { u"y"_s } } },
            { { 0, "tool_state", "width", 300 }, { 0, "tool_state", "height", 200 },
                { 0, "", "pinned", QJsonArray { u"y"_s, u"x"_s } } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(mainPath);
        // The default document plus a recent list and a skipped version, so that the cases have a
        // list to merge and a key to remove.
        QJsonObject start = golden("empty");
        applyChange(start, { 0, "app", "recent_files", recent });
        applyChange(start, { 0, "updates", "skipped_version", u"2.0"_s });
        // Written before the stores are built, so both load the same starting document and no
        // default or legacy file comes into play.
        ASSERT_TRUE(vorlane::writeJsonObjectFile(mainPath, start));
        PreferencesDocumentStore first = makeStore();
        PreferencesDocumentStore second = makeStore();
        PreferencesDocumentStore* stores[] = { &first, &second };
        for (PreferencesDocumentStore* store : stores)
            ASSERT_EQ(store->read(), start);
        // What each component holds: the document as its store gave it at the start.
        QJsonObject held[] = { start, start };
        for (const KeyChange& change : c.changes) {
            // The held copy gathers this component's own changes and never takes in the other's,
            // so each write offers a document that is out of date as a whole.
            applyChange(held[change.store], change);
            EXPECT_TRUE(stores[change.store]->write(held[change.store]));
        }
        QJsonObject expected = start;
        for (const KeyChange& change : c.expected)
            applyChange(expected, change);
        // Compared as text so that a failure prints both documents. Keys are sorted in Qt's JSON
        // objects, so the order of insertion cannot cause a difference.
        EXPECT_EQ(
            QJsonDocument(fileObject(mainPath)).toJson().toStdString(), QJsonDocument(expected).toJson().toStdString());
    }
}

// A newer program on the same profile has written the file since this one
// read it: the file is kept as it is, and the store says why it saves nothing.
TEST_F(PreferencesDocumentStoreTest, AFileANewerProgramWroteMeanwhileIsLeftAlone)
{
    PreferencesDocumentStore store = makeStore();
    // Read while the file still holds the defaults, so the store itself has no reason yet to
    // refuse a save.
    QJsonObject document = store.read();
    const QByteArray newer(R"({"schema": "vorlane_preferences_v9", "ui": {"theme": "aurora"}})");
    // Replaced behind the store's back; only a fresh look at the file during the write can find
    // the newer schema.
    vorlane::test::writeFileBytes(mainPath, newer);
    QList<prefs::PreferencesSaveProblem> told;
    store.setSaveProblemHandler([&told](const auto& problem) { told.append(problem); });
    applyChange(document, { 0, "ui", "language", u"ja"_s });
    EXPECT_FALSE(store.write(document));
    EXPECT_EQ(vorlane::test::readFileBytes(mainPath), newer);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.constFirst().kind, prefs::PreferencesSaveProblem::Kind::NewerSchema);
}

// Two stores writing at once, each its own key, as two editors may: each
// write is read, merged and replaced while the other waits, so no store ever
// finds its own last value undone by the other's older copy of the file.
TEST_F(PreferencesDocumentStoreTest, TwoStoresWritingAtOnceNeverUndoEachOther)
{
    PreferencesDocumentStore first = makeStore();
    PreferencesDocumentStore second = makeStore();
    constexpr int kRounds = 150;
    // Atomic because both threads may count a loss at the same moment.
    std::atomic<int> undone { 0 };
    const auto writer = [&](PreferencesDocumentStore& store, const QString& key) {
        for (int round = 1; round <= kRounds; ++round) {
            // Unlike the counters above, the value set is the round itself, so the file can be
            // checked after every update and not just at the end.
            store.update([&](QJsonObject& document) {
                QJsonObject app = document.value("app"_L1).toObject();
                app.insert(key, round);
                document.insert("app"_L1, app);
            });
            // The other thread writes only its own key, so this key must still hold the round just
            // saved. A missing key or an unreadable file reads as 0, and as rounds start at 1 it
            // counts as undone too.
            if (fileObject(mainPath).value("app"_L1).toObject().value(key).toInt() != round)
                ++undone;
        }
    };
    // std::thread copies its arguments, so the store is passed through std::ref to reach the
    // writer as the same object.
    std::thread one(writer, std::ref(first), u"counter_one"_s);
    std::thread two(writer, std::ref(second), u"counter_two"_s);
    one.join();
    two.join();
    EXPECT_EQ(undone.load(), 0);
    const QJsonObject app = fileObject(mainPath).value("app"_L1).toObject();
    EXPECT_EQ(app.value("counter_one"_L1).toInt(), kRounds);
    EXPECT_EQ(app.value("counter_two"_L1).toInt(), kRounds);
}

TEST(PreferencesDocumentLocationTest, LivesInTheUsersConfigurationFolder)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    ASSERT_FALSE(config.isEmpty());
    EXPECT_TRUE(config.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    EXPECT_EQ(prefs::preferencesFilePath(), config + u"/preferences_v2.json"_s);
    EXPECT_EQ(prefs::appConfigFilePath(u"net_config.json"_s), config + u"/net_config.json"_s);
    // The order is part of the check, since the first legacy file found is the one imported: the
    // configuration folder comes before the program's own folder.
    EXPECT_EQ(prefs::legacyPreferencesCandidates(),
        QStringList({ config + u"/preferences.json"_s,
            QCoreApplication::applicationDirPath() + u"/.vorlane_preferences.json"_s }));
}

} // namespace
