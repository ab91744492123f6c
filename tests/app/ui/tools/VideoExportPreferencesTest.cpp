/*
 * Checks how the video export preferences are versioned, migrated, read and saved, from pure
 * functions over JSON objects up to the preferences file on disk. The stored-file tests write a
 * document first, go through the load, migrate and save functions, and then read the file again to
 * see what was kept. RuntimeLogProbe supplies the second kind of evidence: a refused save has to
 * leave an event, and a migration has to be logged a single time. The last test covers the fonts
 * folder and the folder remembered for a picked file.
 */
#include "app/ui/tools/VideoExportPreferences.h"
#include "app/ui/tools/FileDialogDirectory.h"

#include "app/ui/settings/PreferencesDocument.h"
#include "export/video_export/VideoExportTask.h"

#include "RuntimeLogProbe.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace prefs = vorlane::app_preferences;

namespace {

// The initialiser runs with the other namespace-scope objects, so the log is already routed to the
// test file when a test body creates its RuntimeLogProbe.
const QString kLogPath = vorlane::test::routeRuntimeLogToTestFile();

// Malformed text and a non-object root both come back as an empty object, not as a failure. A typo
// in a case below would therefore behave like "{}", which the version guard accepts.
QJsonObject parse(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

TEST(VideoExportPreferencesTest, SchemaVersionGuard)
{
    struct Case {
        const char* json;
        bool supported;
    };
    // With 2 as the newest known version, a missing key passes but a present key must hold a whole
    // number from 1 to 2. JSON has one number type, so 2.0 equals 2, while 1.5, the string "2" and
    // null are refused.
    const Case cases[] = {
        { R"({})", true },
        { R"({"v": 1})", true },
        { R"({"v": 2})", true },
        { R"({"v": 2.0})", true },
        { R"({"v": 3})", false },
        { R"({"v": 0})", false },
        { R"({"v": 1.5})", false },
        { R"({"v": "2"})", false },
        { R"({"v": null})", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(prefs::isSupportedSchemaVersion(parse(c.json), u"v"_s, 2), c.supported);
    }

    // The probe is created before both calls, yet one event is expected: schema 1 against a
    // maximum of 1 passes silently, and schema 2 is blocked and logged under the name passed in.
    const vorlane::test::RuntimeLogProbe log;
    EXPECT_TRUE(prefs::checkSchemaVersionForSave(parse(R"({"schema": 1})"), u"schema"_s, 1, u"shortcuts"_s));
    EXPECT_FALSE(prefs::checkSchemaVersionForSave(parse(R"({"schema": 2})"), u"schema"_s, 1, u"shortcuts"_s));
    EXPECT_EQ(log.preferenceEvents(), QStringList { u"shortcuts unsupported-version save-blocked"_s });
}

TEST(VideoExportPreferencesTest, HudFontPathsKeepOnlyUsableFontFiles)
{
    QTemporaryDir dir;
    const QString ttf = dir.filePath(u"Round.TTF"_s);
    const QString otf = dir.filePath(u"mono.otf"_s);
    const QString woff = dir.filePath(u"web.woff"_s);
    for (const QString& file : { ttf, otf, woff })
        vorlane::test::writeFileBytes(file, "font");
    // A directory with a font suffix shows that the suffix alone is not enough; the path must also
    // name a file.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"folder.ttf"_s)));

    QJsonObject paths;
    paths.insert("chart_info"_L1, ttf);
    paths.insert("timestamp"_L1, otf);
    paths.insert("center_display"_L1, dir.filePath(u"folder.ttf"_s));
    paths.insert("object_stats"_L1, dir.filePath(u"gone.ttf"_s));
    paths.insert("debug_info"_L1, woff);
    // The result has one slot per area in a fixed order, not in the order of the keys. A rejected
    // path leaves an empty string in its slot, so the later areas keep their index. The upper-case
    // suffix of Round.TTF is accepted, and the existing web.woff is refused for its suffix.
    EXPECT_EQ(prefs::readHudFontPaths(QJsonObject { { "hud_font_paths"_L1, paths } }),
        QStringList({ ttf, otf, QString(), QString(), QString() }));
    EXPECT_EQ(prefs::readHudFontPaths(QJsonObject()), QStringList(5, QString()));
}

TEST(VideoExportPreferencesTest, LegacyHudFontIsMigratedAndSavedOnce)
{
    QTemporaryDir dir;
    const QString legacy = dir.filePath(u"a.TTF"_s);
    const QString own = dir.filePath(u"b.otf"_s);
    vorlane::test::writeFileBytes(legacy, "font");
    vorlane::test::writeFileBytes(own, "font");

    // Both forms are present on purpose: the old single path should fill the areas without an
    // entry and leave the timestamp font alone. The fps value is there to show that unrelated keys
    // survive.
    QJsonObject videoExport { { "hud_font_path"_L1, legacy },
        { "hud_font_paths"_L1, QJsonObject { { "timestamp"_L1, own } } }, { "fps"_L1, 60 } };
    // The store loads on first use, so the file is in place before anything reads it.
    const QJsonObject document { { "schema"_L1, u"vorlane_preferences_v4"_s },
        { "app"_L1, QJsonObject { { "video_export"_L1, videoExport } } },
        { "updates"_L1, QJsonObject { { "skipped_version"_L1, u"1.0"_s } } } };
    vorlane::test::writeFileBytes(prefs::preferencesFilePath(), QJsonDocument(document).toJson());

    const vorlane::test::RuntimeLogProbe log;
    const QJsonObject loaded = prefs::loadVideoExportSettings();
    EXPECT_FALSE(loaded.contains("hud_font_path"_L1));
    EXPECT_EQ(loaded.value("fps"_L1).toInt(), 60);
    // Slot 1 is timestamp and keeps b.otf; the other four slots receive a.TTF from the removed
    // key.
    EXPECT_EQ(prefs::readHudFontPaths(loaded), QStringList({ legacy, own, legacy, legacy, legacy }));

    const QJsonObject saved
        = QJsonDocument::fromJson(vorlane::test::readFileBytes(prefs::preferencesFilePath())).object();
    // The file must already hold the migrated object after a mere load, and the "updates" object
    // beside "app" must come through the rewrite unchanged.
    EXPECT_EQ(saved.value("app"_L1).toObject().value("video_export"_L1).toObject(), loaded);
    EXPECT_EQ(saved.value("updates"_L1), document.value("updates"_L1));

    // The second load finds no legacy key, so it returns the same object and adds no migration
    // line. The count below would be 2 if loading migrated again.
    EXPECT_EQ(prefs::loadVideoExportSettings(), loaded);
    int migrations = 0;
    for (const QString& line : log.lines())
        migrations += line.contains(u"/hud_font_migration] legacy-key-removed saved=1"_s) ? 1 : 0;
    EXPECT_EQ(migrations, 1);
}

TEST(VideoExportPreferencesTest, NewerVersionOrMissingLegacyFont)
{
    // Version 3 is newer than this code handles, so the object comes back whole, legacy key
    // included.
    const QJsonObject newer { { "schema_version"_L1, 3 }, { "hud_font_path"_L1, u"/x/a.ttf"_s } };
    EXPECT_EQ(prefs::migrateLegacyHudFontPath(newer), newer);

    // A legacy path whose file is missing is dropped without being copied to the empty areas. The
    // timestamp entry stays although its file does not exist either, since migration does not
    // check entries that are already per area.
    const QJsonObject gone { { "hud_font_path"_L1, u"/no/such/font.ttf"_s },
        { "hud_font_paths"_L1, QJsonObject { { "timestamp"_L1, u"/x/b.otf"_s } } } };
    EXPECT_EQ(prefs::migrateLegacyHudFontPath(gone),
        (QJsonObject { { "hud_font_paths"_L1, QJsonObject { { "timestamp"_L1, u"/x/b.otf"_s } } } }));
}

// The real store in the test's private configuration folder.
QByteArray writeStoredDocument(const QJsonObject& videoExport)
{
    // The whole file is replaced, so nothing from an earlier document remains beside this section.
    // The exact bytes are returned to let a caller prove later that a blocked save wrote nothing.
    const QJsonObject document { { "schema"_L1, u"vorlane_preferences_v4"_s },
        { "app"_L1, QJsonObject { { "video_export"_L1, videoExport } } } };
    const QByteArray bytes = QJsonDocument(document).toJson();
    vorlane::test::writeFileBytes(prefs::preferencesFilePath(), bytes);
    return bytes;
}

// Goes to the file directly instead of through the preferences functions, so it shows what was
// really saved. A missing file or level yields an empty object.
QJsonObject storedSection()
{
    return QJsonDocument::fromJson(vorlane::test::readFileBytes(prefs::preferencesFilePath()))
        .object()
        .value("app"_L1)
        .toObject()
        .value("video_export"_L1)
        .toObject();
}

TEST(VideoExportPreferencesTest, AVersionOneObjectIsMigratedAndSavedAsVersionTwo)
{
    QTemporaryDir dir;
    const QString legacyFont = dir.filePath(u"a.TTF"_s);
    vorlane::test::writeFileBytes(legacyFont, "font");
    // No schema_version key is written, which is how a version 1 object looks here.
    writeStoredDocument(QJsonObject { { "hud_font_path"_L1, legacyFont }, { "intro_card_type"_L1, u"DX"_s },
        { "fps"_L1, 30 }, { "preset"_L1, u"slow"_s } });

    // Reading the HUD fonts moves the legacy path and writes it back.
    EXPECT_EQ(prefs::readHudFontPaths(prefs::loadVideoExportSettings()), QStringList(5, legacyFont));
    EXPECT_FALSE(storedSection().contains("hud_font_path"_L1));

    // A writer: load, migrate, change its keys, save.
    prefs::VideoExportPreferences& holder = prefs::videoExportPreferences();
    // Only the returned object is inspected; this call saves nothing, so the section on disk is
    // still to be upgraded by the store call below.
    EXPECT_FALSE(prefs::migrateVideoExportPreferences(holder.loadSection()).contains("intro_card_type"_L1))
        << "version 1 card types are not carried over";
    vorlane::video_export::VideoExportTask task;
    // A value set before loading reveals whether the load overwrites a field whose key is gone.
    // The stored card type was "DX", so "Standard" surviving means it was dropped and no default
    // replaced it.
    task.intro.mode = u"Standard"_s;
    prefs::loadVideoExportTaskPreferences(&task);
    EXPECT_EQ(task.fps, 30);
    EXPECT_EQ(task.qualityLevel, 0) << "the legacy preset";
    EXPECT_EQ(task.intro.mode, u"Standard"_s) << "the dropped card type keeps the task's";
    task.intro.mode = u"DX"_s;
    // Storing is what stamps version 2 and removes the old "preset" key. The assertion stops the
    // test here on failure, because the checks below read the saved section.
    ASSERT_TRUE(prefs::storeVideoExportTaskPreferences(task));

    const QJsonObject stored = storedSection();
    EXPECT_EQ(stored.value("schema_version"_L1), QJsonValue(2));
    EXPECT_EQ(stored.value("intro_card_type"_L1).toString(), u"DX"_s) << "the writer set a new one";
    EXPECT_FALSE(stored.contains("preset"_L1));
    EXPECT_EQ(prefs::readHudFontPaths(stored), QStringList(5, legacyFont));

    // One area changed; the file is checked only when read.
    const QJsonObject withFont = prefs::withHudFontPath(stored, 4, dir.filePath(u"debug.woff"_s));
    // Index 4 is debug_info. The .woff path is stored as given, although reading the same object
    // yields an empty slot for it.
    EXPECT_EQ(withFont.value("hud_font_paths"_L1).toObject().value("debug_info"_L1).toString(),
        dir.filePath(u"debug.woff"_s));
    EXPECT_EQ(prefs::readHudFontPaths(withFont)[4], QString());
    // Clearing an area keeps its key with an empty string. Had the key been removed, value() would
    // give an undefined QJsonValue, which does not equal an empty string.
    EXPECT_EQ(prefs::withHudFontPath(stored, 1, QString()).value("hud_font_paths"_L1).toObject().value(
                  "timestamp"_L1),
        QJsonValue(QString()));
    // Valid indexes run from 0 to 4, so 5 changes nothing.
    EXPECT_EQ(prefs::withHudFontPath(stored, 5, legacyFont), stored);
}

TEST(VideoExportPreferencesTest, NewerOrBrokenVersionsBlockEverySaveAndKeepTheFile)
{
    const QByteArray bytes = writeStoredDocument(QJsonObject { { "schema_version"_L1, 3 }, { "fps"_L1, 30 } });
    const vorlane::test::RuntimeLogProbe log;
    prefs::VideoExportPreferences& holder = prefs::videoExportPreferences();
    QJsonObject section = prefs::migrateVideoExportPreferences(holder.loadSection());
    // Migration must not rewrite a newer version number to 2; the save guard would then see a
    // supported version and overwrite the newer data.
    EXPECT_EQ(section.value("schema_version"_L1), QJsonValue(3)) << "left for the guard";
    section.insert("fps"_L1, 60);
    EXPECT_FALSE(holder.save(section));
    vorlane::video_export::VideoExportTask task;
    task.fps = 120;
    EXPECT_FALSE(prefs::storeVideoExportTaskPreferences(task));
    EXPECT_EQ(vorlane::test::readFileBytes(prefs::preferencesFilePath()), bytes) << "the file is untouched";
    // Reading stays possible although saving is blocked, and it gives the stored 30, not the 60 or
    // 120 of the refused writes.
    EXPECT_EQ(prefs::loadVideoExportSettings().value("fps"_L1), QJsonValue(30));
    // One event comes from holder.save and one from storing the task. In the first, the incoming
    // object is version 3 as well, yet the event names the stored "latest" object.
    EXPECT_EQ(log.preferenceEvents(),
        QStringList(2, u"video-export latest unsupported-version save-blocked"_s));

    // An incoming object of a broken version is refused the same way.
    prefs::VideoExportPreferences fresh;
    // An empty stored section has no version and passes, so the refusals below can only come from
    // the incoming object.
    fresh.loadSection = [] { return QJsonObject(); };
    int stores = 0;
    // The counter makes every call visible and the result is true from the first one, so a save
    // that reaches this function succeeds.
    fresh.storeSection = [&stores](const QJsonObject&) { return ++stores > 0; };
    EXPECT_FALSE(fresh.save(QJsonObject { { "schema_version"_L1, u"2"_s } }));
    EXPECT_FALSE(fresh.save(QJsonObject { { "schema_version"_L1, 1.5 } }));
    EXPECT_EQ(stores, 0);
    // An object without a version is accepted, and this is the one save that reaches storeSection.
    EXPECT_TRUE(fresh.save(QJsonObject {}));
    EXPECT_EQ(stores, 1);
    // The same probe is still collecting, so the two "latest" events from above come before the
    // two "incoming" ones.
    EXPECT_EQ(log.preferenceEvents(),
        (QStringList { u"video-export latest unsupported-version save-blocked"_s,
            u"video-export latest unsupported-version save-blocked"_s,
            u"video-export incoming unsupported-version save-blocked"_s,
            u"video-export incoming unsupported-version save-blocked"_s }));
}

TEST(VideoExportPreferencesTest, FontsFolderAndPickedFileFolders)
{
    const QString fonts = vorlane::ui::userFontsDirectory();
    EXPECT_EQ(fonts, QFileInfo(prefs::preferencesFilePath()).absolutePath() + u"/fonts"_s);
    // Asking for the folder only computes a path beside the preferences file.
    EXPECT_FALSE(QFileInfo::exists(fonts)) << "not created";

    QTemporaryDir dir;
    const QString font = dir.filePath(u"cards/title.otf"_s);
    vorlane::test::writeFileBytes(font, "font");
    // A relative path and a blank one are refused and must leave no remembered folder; the
    // absolute path further down is accepted and its parent folder is kept.
    EXPECT_FALSE(vorlane::ui::rememberDialogFile(vorlane::ui::FileDialogKind::IntroFont, u"cards/title.otf"_s));
    EXPECT_FALSE(vorlane::ui::rememberDialogFile(vorlane::ui::FileDialogKind::IntroFont, u"   "_s));
    EXPECT_TRUE(vorlane::ui::rememberedDialogDirectory(vorlane::ui::FileDialogKind::IntroFont).isEmpty());
    EXPECT_TRUE(vorlane::ui::rememberDialogFile(vorlane::ui::FileDialogKind::IntroFont, font));
    EXPECT_EQ(vorlane::ui::rememberedDialogDirectory(vorlane::ui::FileDialogKind::IntroFont), dir.filePath(u"cards"_s));
}

} // namespace
