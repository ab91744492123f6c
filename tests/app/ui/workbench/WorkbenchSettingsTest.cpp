/*
 * Checks how WorkbenchSettings loads, limits, stores and announces the user's preferences. Values
 * come from a JSON preferences document, with an older INI file filling in keys the document
 * lacks. Setters bring a value into range, update the document shared within the process, write it
 * to disk and emit a signal if something changed. The tests therefore compare three places: the
 * settings object, the in-process document and the bytes on disk. Files must be written before a
 * settings object is constructed, because loading and migration happen in its constructor. Later
 * edits made directly in the document need an explicit refresh or reload, or for the theme a
 * platform event.
 */
#include "app/ui/workbench/WorkbenchSettings.h"
#include "app/ui/appearance/Theme.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// Names the application as the program does, so the preferences and the legacy
// settings land where the program keeps them.
void nameApplication()
{
    // With an empty organisation name the document path has no organisation folder, and QSettings
    // falls back to "Unknown Organization", the folder writeLegacySettings uses.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(u"Vorlane"_s);
}

QString preferencesPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(u"preferences_v2.json"_s);
}

void writePreferences(const char* json)
{
    // Naming has to come first, since preferencesPath() is derived from the application name.
    nameApplication();
    test::writeFileBytes(preferencesPath(), QByteArray(json));
}

void writeLegacySettings(const QByteArray& ini)
{
    nameApplication();
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + u"/Unknown Organization/Vorlane.conf"_s;
    test::writeFileBytes(path, ini);
}

QJsonObject storedUi()
{
    // Reads through the application's own document access, so it also sees values that are held in
    // memory and never reached the disk. Compare with fileUi().
    return app_preferences::readPreferencesDocument().value("ui"_L1).toObject();
}

QJsonObject fileUi()
{
    // Parses the file afresh, bypassing the document held by the process, so it proves what was
    // really written.
    return QJsonDocument::fromJson(test::readFileBytes(preferencesPath())).object().value("ui"_L1).toObject();
}

} // namespace

TEST(WorkbenchSettings, SettersClampStoreAndNotifyOnlyOnChange)
{
    writePreferences(R"({"ui":{"sidebar_visible":true,"sidebar_width":240,"bottom_panel_visible":true,
        "bottom_panel_height_ratio":0.25,"preview_width_ratio":0.5,"ui_font_size":13}})");
    WorkbenchSettings settings;
    // NaN fails ordinary comparisons and JSON has no number for it, so both ratio setters must
    // turn it into their lower bound, 0.15 and 0.3.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* property;
        QVariant written;
        QVariant expected;
        const char* key;
    } cases[] = {
        { "sidebarWidth", 50, 120, "sidebar_width" },
        { "sidebarWidth", 999, 400, "sidebar_width" },
        { "fontSize", 20, 14, "ui_font_size" },
        { "fontSize", 12, 12, "ui_font_size" },
        { "uiScalePercent", 300, 200, "ui_scale_percent" },
        { "uiScalePercent", 10, 75, "ui_scale_percent" },
        { "uiScalePercent", 133, 133, "ui_scale_percent" },
        { "bottomPanelHeightRatio", 0.9, 0.65, "bottom_panel_height_ratio" },
        { "bottomPanelHeightRatio", nan, 0.15, "bottom_panel_height_ratio" },
        { "previewWidthRatio", 0.1, 0.3, "preview_width_ratio" },
        { "previewWidthRatio", nan, 0.3, "preview_width_ratio" },
        { "previewDetached", true, true, "preview_detached" },
        { "previewHidePv", true, true, "preview_hide_pv" },
        { "bottomPanelVisible", false, false, "bottom_panel_visible" },
        { "editorAutoWrap", false, false, "editor_auto_wrap" },
        { "blurMaterialsEnabled", false, false, "blur_materials_enabled" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        // Going through the Qt property also checks its name and type: setProperty returns false
        // for a name that is not declared.
        ASSERT_TRUE(settings.setProperty(c.property, c.written));
        // Comparing as double lets one table hold integers, ratios and booleans, with true as 1
        // and false as 0.
        EXPECT_EQ(settings.property(c.property).toDouble(), c.expected.toDouble());
        EXPECT_EQ(storedUi().value(QLatin1String(c.key)).toVariant().toDouble(), c.expected.toDouble());
        EXPECT_EQ(fileUi().value(QLatin1String(c.key)).toVariant().toDouble(), c.expected.toDouble());
    }

    // The same value again: nothing written, nothing emitted.
    QSignalSpy width(&settings, &WorkbenchSettings::sidebarWidthChanged);
    QSignalSpy editor(&settings, &WorkbenchSettings::editorSettingsChanged);
    // The table left the width at 400, so 240 is a real change and gives the one expected signal.
    // The repeats below must add none.
    settings.setSidebarWidth(240);
    EXPECT_EQ(width.count(), 1);
    const QByteArray before = test::readFileBytes(preferencesPath());
    settings.setSidebarWidth(240);
    settings.setSidebarWidth(239 + 1);
    // The table left the ratio at 0.15. The tiny offset is a different double, so an exact
    // comparison would write the file again; the setter has to compare with a tolerance.
    settings.setBottomPanelHeightRatio(0.15 + 1e-15);
    settings.setEditorAutoWrap(false);
    EXPECT_EQ(width.count(), 1);
    EXPECT_EQ(editor.count(), 0);
    EXPECT_EQ(test::readFileBytes(preferencesPath()), before);
    // Shows that the editor spy does react, so the zero above means silence and not a missing
    // connection.
    settings.setEditorOverviewRulerEnabled(true);
    EXPECT_EQ(editor.count(), 1);
}

TEST(WorkbenchSettings, LegacySettingsFillMissingKeysAndMigrateOnce)
{
    writePreferences(R"({"ui":{"bottom_panel_visible":false}})");
    // The legacy values are chosen to need repair: width 500 is cut to 400, font size 11 is raised
    // to 12, and the unreadable ratio "abc" ends at the lower bound 0.15. The key under [General]
    // is one QSettings reads without a group.
    writeLegacySettings("[ui]\nsidebarWidth=500\nsidebarVisible=false\nbottomPanelVisible=true\n"
                        "bottomPanelHeightRatio=abc\npreviewCanvasFreeAspect=true\n"
                        "[appearance]\nfontSize=11\n[General]\npreview_hide_pv=true\n");
    {
        WorkbenchSettings settings;
        EXPECT_EQ(settings.sidebarWidth(), 400);
        EXPECT_FALSE(settings.sidebarVisible());
        EXPECT_FALSE(settings.bottomPanelVisible()); // "ui" wins over the legacy key
        EXPECT_DOUBLE_EQ(settings.bottomPanelHeightRatio(), 0.15);
        // Neither file holds this value, so 0.5 is the built-in default. It is written by the
        // migration all the same.
        EXPECT_DOUBLE_EQ(settings.previewWidthRatio(), 0.5);
        EXPECT_EQ(settings.fontSize(), 12);
        EXPECT_TRUE(settings.previewCanvasFreeAspect());
        EXPECT_TRUE(settings.previewHidePv());
    }
    const QJsonObject ui = fileUi();
    EXPECT_EQ(ui.value("sidebar_width"_L1).toInt(), 400);
    // The fallback true makes a missing key fail the check, so false has to be really stored.
    EXPECT_EQ(ui.value("sidebar_visible"_L1).toBool(true), false);
    EXPECT_EQ(ui.value("bottom_panel_visible"_L1).toBool(true), false);
    EXPECT_DOUBLE_EQ(ui.value("bottom_panel_height_ratio"_L1).toDouble(), 0.15);
    EXPECT_DOUBLE_EQ(ui.value("preview_width_ratio"_L1).toDouble(), 0.5);
    EXPECT_EQ(ui.value("ui_font_size"_L1).toInt(), 12);
    // Not part of the migration.
    EXPECT_FALSE(ui.contains("preview_canvas_free_aspect"_L1));
    EXPECT_FALSE(ui.contains("preview_hide_pv"_L1));

    // Later starts read the document only; the legacy file is never written.
    const QString legacyPath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + u"/Unknown Organization/Vorlane.conf"_s;
    // The legacy width now differs from the migrated one. If the second start still consulted the
    // old file for this key, it would read 300 and not 400.
    writeLegacySettings(QByteArray(test::readFileBytes(legacyPath)).replace("sidebarWidth=500", "sidebarWidth=300"));
    const QByteArray legacyBefore = test::readFileBytes(legacyPath);
    const QByteArray documentBefore = test::readFileBytes(preferencesPath());
    WorkbenchSettings again;
    EXPECT_EQ(again.sidebarWidth(), 400);
    // An ordinary change after the migration goes to the document and leaves the legacy file byte
    // for byte the same.
    again.setSidebarWidth(200);
    EXPECT_EQ(test::readFileBytes(legacyPath), legacyBefore);
    EXPECT_NE(test::readFileBytes(preferencesPath()), documentBefore);
}

TEST(WorkbenchSettings, CompleteDocumentIsNotRewrittenAtStart)
{
    // These are the same six keys the migration fills in, so nothing is missing and the
    // constructor has no reason to write.
    writePreferences(R"({"ui":{"sidebar_visible":true,"sidebar_width":250,"bottom_panel_visible":true,
        "bottom_panel_height_ratio":0.3,"preview_width_ratio":0.6,"ui_font_size":14}})");
    writeLegacySettings("[General]\npreview_hide_pv=true\n");
    const QByteArray before = test::readFileBytes(preferencesPath());
    WorkbenchSettings settings;
    EXPECT_EQ(settings.sidebarWidth(), 250);
    // Still read from the legacy file, although the unchanged bytes below show that it is not
    // copied into the document.
    EXPECT_TRUE(settings.previewHidePv());
    EXPECT_EQ(test::readFileBytes(preferencesPath()), before);
}

TEST(WorkbenchSettings, ReadOnlyDocumentKeepsValuesInMemoryAndRefusesSetup)
{
    // With this schema name the document can still be read, as the width shows, but is not written
    // back.
    writePreferences(R"({"schema":"vorlane_preferences_v99","ui":{"sidebar_width":300}})");
    const QByteArray before = test::readFileBytes(preferencesPath());
    WorkbenchSettings settings;
    EXPECT_EQ(settings.sidebarWidth(), 300);
    QSignalSpy width(&settings, &WorkbenchSettings::sidebarWidthChanged);
    // A setter still works for the running session: the new value is kept and announced even
    // though it cannot be saved.
    settings.setSidebarWidth(150);
    EXPECT_EQ(settings.sidebarWidth(), 150);
    EXPECT_EQ(width.count(), 1);

    QSignalSpy setup(&settings, &WorkbenchSettings::setupCompletedChanged);
    // Unlike the setters, finishing the setup must reach the disk. When it cannot, the call
    // reports false, the flag goes back and no signal is sent.
    EXPECT_FALSE(settings.completeSetup());
    EXPECT_FALSE(settings.setupCompleted());
    EXPECT_EQ(setup.count(), 0);
    // Only the flag was put back; the other change made meanwhile stays in memory.
    EXPECT_FALSE(storedUi().contains("setup_completed"_L1));
    EXPECT_EQ(storedUi().value("sidebar_width"_L1).toInt(), 150);
    EXPECT_EQ(test::readFileBytes(preferencesPath()), before);
}

TEST(WorkbenchSettings, SetupCompletesAndWritesKeepOtherWritersChanges)
{
    writePreferences(R"({"ui":{}})");
    WorkbenchSettings settings;
    EXPECT_FALSE(settings.setupCompleted());
    QSignalSpy setup(&settings, &WorkbenchSettings::setupCompletedChanged);
    EXPECT_TRUE(settings.completeSetup());
    EXPECT_TRUE(settings.setupCompleted());
    EXPECT_EQ(setup.count(), 1);
    EXPECT_TRUE(fileUi().value("setup_completed"_L1).toBool());

    // Another thread counts in the same document while the settings write theirs.
    constexpr int kRounds = 200;
    // Each round reads the counter, adds one and puts it back. If updates from the two threads
    // could overlap, some increments would be lost and the final count would fall below 200.
    QThread* writer = QThread::create([] {
        for (int i = 0; i < kRounds; ++i) {
            app_preferences::updatePreferencesDocument([](QJsonObject& document) {
                QJsonObject app = document.value("app"_L1).toObject();
                app.insert("counter"_L1, app.value("counter"_L1).toInt() + 1);
                document.insert("app"_L1, app);
            });
        }
    });
    writer->start();
    // The widths run from 130 to 329, inside the 120 to 400 range and different each time, so each
    // round is a real write competing with the other thread.
    for (int i = 0; i < kRounds; ++i)
        settings.setSidebarWidth(130 + i % 200);
    // The thread must have ended before it is deleted, and the counter is final only after this.
    writer->wait();
    delete writer;
    EXPECT_EQ(
        app_preferences::readPreferencesDocument().value("app"_L1).toObject().value("counter"_L1).toInt(), kRounds);
    EXPECT_EQ(storedUi().value("sidebar_width"_L1).toInt(), settings.sidebarWidth());
    // The flag written before the race must survive it, so a width update may not put back an
    // older copy of the section.
    EXPECT_TRUE(storedUi().value("setup_completed"_L1).toBool());
}

TEST(WorkbenchSettings, ThemeDerivation)
{
    // The first three columns are what is stored; the last three are what must be read back as
    // mode, active theme and darkness. For example, light mode with dracula in the light slot
    // reads as the theme "light", because dracula is a dark theme.
    const struct {
        const char* mode;
        const char* light;
        const char* dark;
        const char* readMode;
        const char* active;
        bool darkTheme;
    } cases[] = {
        { "light", "paper", "nord", "light", "paper", false },
        { "dark", "paper", "nord", "dark", "nord", true },
        // The stored legacy mode is kept as the dark mode with the legacy theme.
        { "legacy", "paper", "nord", "dark", "legacy", true },
        { "legacy", "sky", "dracula", "dark", "legacy", true },
        // The offscreen platform reports no colour scheme: system counts as dark.
        { "system", "sky", "tokyo_night", "system", "tokyo_night", true },
        // Stored themes of the wrong darkness read as the slot's default.
        { "light", "dracula", "paper", "light", "light", false },
        { "dark", "dracula", "paper", "dark", "dark", true },
    };
    nameApplication();
    WorkbenchSettings settings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.light);
        app_preferences::updatePreferencesDocument([&](QJsonObject& document) {
            QJsonObject ui = document.value("ui"_L1).toObject();
            ui.insert("theme"_L1, QLatin1String(c.mode));
            ui.insert("light_theme"_L1, QLatin1String(c.light));
            ui.insert("dark_theme"_L1, QLatin1String(c.dark));
            document.insert("ui"_L1, ui);
        });
        // The edit above went straight into the document, which the settings object does not
        // watch, so it has to be told to read the theme again.
        settings.refreshTheme();
        EXPECT_EQ(settings.activeThemeToken(), QLatin1String(c.active));
        EXPECT_EQ(settings.darkTheme(), c.darkTheme);
        EXPECT_EQ(settings.themeModeToken(), QLatin1String(c.readMode));
    }
}

TEST(WorkbenchSettings, ThemeSettersIgnoreTheWrongDarkness)
{
    writePreferences(R"({"ui":{"theme":"light"}})");
    WorkbenchSettings settings;
    QSignalSpy theme(&settings, &WorkbenchSettings::themeChanged);
    // Four calls that must change nothing: a dark theme for the light slot, a light theme for the
    // dark slot, the value already set, and the current mode in other case and with spaces.
    settings.setLightThemeToken(u"dracula"_s);
    settings.setDarkThemeToken(u"paper"_s);
    settings.setLightThemeToken(u"light"_s);
    settings.setThemeModeToken(u" LIGHT "_s);
    EXPECT_EQ(theme.count(), 0);
    EXPECT_EQ(settings.lightThemeToken(), u"light"_s);
    EXPECT_EQ(settings.darkThemeToken(), u"dark"_s);

    settings.setLightThemeToken(u"paper"_s);
    EXPECT_EQ(theme.count(), 1);
    EXPECT_EQ(settings.activeThemeToken(), u"paper"_s);
    settings.setDarkThemeToken(u"nord"_s); // dark slot changes while light mode is on screen
    // The signal covers the stored choices as well as the visible theme, so it fires although the
    // active theme is still paper.
    EXPECT_EQ(theme.count(), 2);
    EXPECT_FALSE(settings.darkTheme());
    settings.setThemeModeToken(u"dark"_s);
    EXPECT_EQ(theme.count(), 3);
    EXPECT_TRUE(settings.darkTheme());
    EXPECT_EQ(settings.activeThemeToken(), u"nord"_s);
    settings.setThemeModeToken(u"whatever"_s); // unknown means system, which is dark here
    EXPECT_EQ(settings.themeModeToken(), u"system"_s);
    // The mode moved from dark to system, yet the theme stays the same, because both take it from
    // the dark slot.
    EXPECT_EQ(settings.activeThemeToken(), u"nord"_s);
}

TEST(WorkbenchSettings, PlatformThemeChangeRefreshesTheTheme)
{
    writePreferences(R"({"ui":{"theme":"dark"}})");
    WorkbenchSettings settings;
    EXPECT_TRUE(settings.darkTheme());
    QSignalSpy theme(&settings, &WorkbenchSettings::themeChanged);
    // Another writer changes the mode; only a platform theme change makes the settings look again.
    app_preferences::setPreferredThemeMode(ThemeMode::Light);
    // Gives a notification that might have been queued the chance to arrive before the count is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(theme.count(), 0);
    QWindow window;
    // sendEvent delivers at once and does not take ownership, so one event on the stack can be
    // sent twice.
    QEvent change(QEvent::ThemeChange);
    QCoreApplication::sendEvent(&window, &change);
    QCoreApplication::sendEvent(&window, &change);
    // The spy waits for an emission that comes after this point, so the refresh has to run later
    // from the event loop. That delay lets the two events end in a single signal.
    ASSERT_TRUE(theme.wait(2000));
    EXPECT_EQ(theme.count(), 1);
    EXPECT_FALSE(settings.darkTheme());
}

TEST(WorkbenchSettings, EditorSettingsFromPreferences)
{
    writePreferences(R"({"ui":{"editor_text_font_size":40,"editor_line_spacing_factor":1.3,
        "editor_auto_completion":false,"editor_completion_division_candidates":["12",7,"48"]}})");
    WorkbenchSettings settings;
    // The stored 40 is cut to the largest editor size, 28.
    EXPECT_EQ(settings.codeFont().pointSize(), 28);
    // 28 pt: 5 px base spacing, times 1.5.
    EXPECT_EQ(settings.editorBlockSpacing(), 8);
    EXPECT_FALSE(settings.editorAutoCompletionEnabled());
    // The candidates must be JSON strings: the bare number 7 is dropped and the order of the
    // others is kept.
    EXPECT_EQ(settings.editorCompletionCandidates().divisions, (QStringList { u"12"_s, u"48"_s }));

    QSignalSpy editor(&settings, &WorkbenchSettings::editorSettingsChanged);
    app_preferences::updatePreferencesDocument([](QJsonObject& document) {
        QJsonObject ui = document.value("ui"_L1).toObject();
        ui.insert("editor_text_font_size"_L1, 13);
        ui.insert("editor_line_spacing_factor"_L1, 1.2);
        document.insert("ui"_L1, ui);
    });
    // Picks up the direct edit of the document. Font size and spacing change together but cause
    // one signal, and a second reload with equal values causes none.
    settings.reloadEditorSettings();
    EXPECT_EQ(editor.count(), 1);
    EXPECT_EQ(settings.codeFont().pointSize(), 13);
    EXPECT_EQ(settings.editorBlockSpacing(), 2); // factor 1.2 snaps to 1.0
    settings.reloadEditorSettings();
    EXPECT_EQ(editor.count(), 1);

    // Sets size and spacing in one step, so listeners are told once and do not see a half-applied
    // pair. Repeating the same pair is silent.
    settings.applyEditorFontMetrics(16, 2.0);
    EXPECT_EQ(editor.count(), 2);
    EXPECT_EQ(settings.codeFont().pointSize(), 16);
    EXPECT_EQ(settings.editorBlockSpacing(), 6);
    settings.applyEditorFontMetrics(16, 2.0);
    EXPECT_EQ(editor.count(), 2);
}

TEST(WorkbenchSettings, EditorFontFamilyOnlyNamesInstalledFamilies)
{
    const QStringList families = QFontDatabase::families();
    // The test needs the name of a real family, so it cannot run on a machine without fonts.
    if (families.isEmpty())
        GTEST_SKIP() << "no fonts installed";
    const QString installed = families.first();
    writePreferences(R"({"ui":{}})");
    WorkbenchSettings settings;
    QSignalSpy editor(&settings, &WorkbenchSettings::editorSettingsChanged);
    // An unknown family is refused outright: the earlier choice stays and no signal is sent.
    settings.setEditorFontFamily(u"No Such Family 12345"_s);
    EXPECT_EQ(editor.count(), 0);
    EXPECT_EQ(settings.editorFontFamily(), QString());

    // Spaces around the name and its letter case do not prevent a match. What gets stored is the
    // trimmed text as given, here in capitals, which is why the getter is compared without regard
    // to case.
    settings.setEditorFontFamily(u"  "_s + installed.toUpper() + u" "_s);
    EXPECT_EQ(editor.count(), 1);
    EXPECT_EQ(settings.editorFontFamily().compare(installed, Qt::CaseInsensitive), 0);
    EXPECT_EQ(storedUi().value("editor_text_font_family"_L1).toString(), installed.toUpper());

    // A blank name is a valid choice that clears the family, unlike an unknown one. Clearing it
    // again with an empty string changes nothing.
    settings.setEditorFontFamily(u"   "_s);
    EXPECT_EQ(editor.count(), 2);
    EXPECT_EQ(settings.editorFontFamily(), QString());
    EXPECT_EQ(storedUi().value("editor_text_font_family"_L1).toString(), QString());
    settings.setEditorFontFamily(QString());
    EXPECT_EQ(editor.count(), 2);
}

TEST(WorkbenchSettings, AboutInfo)
{
    // The accepted form is that of the compiler's __DATE__, where a one-digit day is padded with a
    // space: "Jan  2 2025" becomes 20250102. An impossible day, a lower-case month, another format
    // or an empty date leaves the bare version.
    const struct {
        const char* date;
        const char* expected;
    } versions[] = {
        { "Jan  2 2025", "2.1.0 (20250102)" },
        { "Dec 31 1999", "2.1.0 (19991231)" },
        { "Feb 30 2025", "2.1.0" },
        { "jan 2 2025", "2.1.0" },
        { "2025-01-02", "2.1.0" },
        { "", "2.1.0" },
    };
    for (const auto& v : versions)
        EXPECT_EQ(
            WorkbenchSettings::versionText(u" 2.1.0 "_s, QString::fromLatin1(v.date)), QString::fromLatin1(v.expected))
            << v.date;
    EXPECT_EQ(WorkbenchSettings::platformText(u"x86_64"_s), u"Linux / x64"_s);
    EXPECT_EQ(WorkbenchSettings::platformText(u"arm64"_s), u"Linux / ARM64"_s);
    // An architecture without a name of its own is shown as it was given.
    EXPECT_EQ(WorkbenchSettings::platformText(u"riscv64"_s), u"Linux / riscv64"_s);

    nameApplication();
    WorkbenchSettings settings;
    const QVariantMap info = settings.aboutInfo();
    EXPECT_EQ(info.size(), 6);
    // The opening bracket proves that the real build date was understood; a rejected date would
    // leave the number alone.
    EXPECT_TRUE(info.value(u"version"_s).toString().startsWith(u"2.1.0 ("_s));
    EXPECT_EQ(info.value(u"platform"_s).toString(), WorkbenchSettings::platformText(QSysInfo::buildCpuArchitecture()));
    EXPECT_EQ(info.value(u"buildType"_s), u"Release"_s);
    EXPECT_FALSE(info.value(u"platformLabel"_s).toString().isEmpty());
    EXPECT_FALSE(info.value(u"title"_s).toString().isEmpty());
}
