#include "app/ui/tools/VideoExportPreferences.h"

#include "app/ui/settings/PreferencesDocument.h"

#include "RuntimeLogProbe.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace prefs = vorlane::app_preferences;

namespace {

const QString kLogPath = vorlane::test::routeRuntimeLogToTestFile();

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
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"folder.ttf"_s)));

    QJsonObject paths;
    paths.insert("chart_info"_L1, ttf);
    paths.insert("timestamp"_L1, otf);
    paths.insert("center_display"_L1, dir.filePath(u"folder.ttf"_s));
    paths.insert("object_stats"_L1, dir.filePath(u"gone.ttf"_s));
    paths.insert("debug_info"_L1, woff);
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
    EXPECT_EQ(prefs::readHudFontPaths(loaded), QStringList({ legacy, own, legacy, legacy, legacy }));

    const QJsonObject saved
        = QJsonDocument::fromJson(vorlane::test::readFileBytes(prefs::preferencesFilePath())).object();
    EXPECT_EQ(saved.value("app"_L1).toObject().value("video_export"_L1).toObject(), loaded);
    EXPECT_EQ(saved.value("updates"_L1), document.value("updates"_L1));

    EXPECT_EQ(prefs::loadVideoExportSettings(), loaded);
    int migrations = 0;
    for (const QString& line : log.lines())
        migrations += line.contains(u"/hud_font_migration] legacy-key-removed saved=1"_s) ? 1 : 0;
    EXPECT_EQ(migrations, 1);
}

TEST(VideoExportPreferencesTest, NewerVersionOrMissingLegacyFont)
{
    const QJsonObject newer { { "schema_version"_L1, 3 }, { "hud_font_path"_L1, u"/x/a.ttf"_s } };
    EXPECT_EQ(prefs::migrateLegacyHudFontPath(newer), newer);

    const QJsonObject gone { { "hud_font_path"_L1, u"/no/such/font.ttf"_s },
        { "hud_font_paths"_L1, QJsonObject { { "timestamp"_L1, u"/x/b.otf"_s } } } };
    EXPECT_EQ(prefs::migrateLegacyHudFontPath(gone),
        (QJsonObject { { "hud_font_paths"_L1, QJsonObject { { "timestamp"_L1, u"/x/b.otf"_s } } } }));
}

} // namespace
