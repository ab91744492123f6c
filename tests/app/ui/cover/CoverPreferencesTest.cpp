// The cover section of the preferences: the version guard, recent layout
// files, presets, and writers of the same document that run at once.

#include "CoverSessionFixture.h"

#include "../../RuntimeLogProbe.h"
#include "app/ui/settings/CoverExportPreferences.h"

#include <QJsonArray>

#include <thread>

using namespace Qt::StringLiterals;
using namespace vorlane;
using vorlane::app_preferences::coverExportPreferences;
using vorlane::test::CoverSessionTest;

namespace {

// Initialised at namespace scope, so the call is made as the program starts, ahead of the tests
// that read the log through RuntimeLogProbe.
const QString kLogPath = vorlane::test::routeRuntimeLogToTestFile();

// This design has no "size" entry. The preset tests add one to tell a changed composition from
// this one.
const QJsonObject kDesign { { u"kind"_s, u"vorlane-cover-composition"_s }, { u"version"_s, 3 },
    { u"card"_s, QJsonObject { { u"mode"_s, u"DX"_s } } } };

// Replaces the whole cover section directly in the document, without going through the cover
// preferences, so tests can plant versions those would not write. The other entries under "app"
// are kept. A failed assertion leaves only this helper, not the calling test.
void storeSection(const QJsonObject& section)
{
    ASSERT_TRUE(app_preferences::updatePreferencesDocument([&](QJsonObject& document) {
        QJsonObject app = document.value("app"_L1).toObject();
        app.insert("cover_export"_L1, section);
        document.insert("app"_L1, app);
    }));
}

QStringList presetNames()
{
    QStringList names;
    for (const auto& entry : coverExportPreferences().presets())
        names.append(entry.name);
    return names;
}

} // namespace

TEST(CoverPreferences, StrippingDropsWhatBelongsToOneChart)
{
    // The output entries and the custom picture path are dropped, and the mode "custom" falls back
    // to "jacket" because its picture is gone. Size and blur suit any chart and stay.
    const QJsonObject stripped = app_preferences::stripChartSpecificSettings(QJsonObject {
        { u"outputFile"_s, u"/x/card.jpg"_s },
        { u"output"_s, QJsonObject {} },
        { u"size"_s, QJsonObject { { u"w"_s, 720 } } },
        { u"background"_s, QJsonObject { { u"mode"_s, u"custom"_s }, { u"customPath"_s, u"/x/sky.png"_s },
                               { u"blur"_s, false } } },
    });
    EXPECT_EQ(stripped,
        (QJsonObject { { u"size"_s, QJsonObject { { u"w"_s, 720 } } },
            { u"background"_s, QJsonObject { { u"mode"_s, u"jacket"_s }, { u"blur"_s, false } } } }));
    // No background key: none is added.
    EXPECT_FALSE(app_preferences::stripChartSpecificSettings(QJsonObject {}).contains("background"_L1));
}

TEST(CoverPreferences, PresetsAreSavedFirstRenamedInPlaceAndRemoved)
{
    const auto& store = coverExportPreferences();
    // Names are trimmed before they are stored. A name of blanks only, or an empty composition,
    // saves nothing, so two of these four calls leave a preset.
    store.savePreset(u"  One "_s, kDesign);
    store.savePreset(u"Two"_s, kDesign);
    store.savePreset(u"   "_s, kDesign);
    store.savePreset(u"Empty"_s, QJsonObject {});
    EXPECT_EQ(presetNames(), (QStringList { u"Two"_s, u"One"_s }));

    // Saving under an existing name replaces it and moves it first.
    QJsonObject other = kDesign;
    other.insert("size"_L1, QJsonObject { { u"w"_s, 720 }, { u"h"_s, 720 } });
    store.savePreset(u"One"_s, other);
    EXPECT_EQ(presetNames(), (QStringList { u"One"_s, u"Two"_s }));
    EXPECT_TRUE(store.presets().first().composition.contains("size"_L1));

    // Renaming onto an existing name keeps one preset there, with the renamed content and place.
    store.savePreset(u"Three"_s, kDesign);
    // The list is Three, One, Two before this call. The old "Two" goes, and "One" takes its name
    // while keeping the second place and its size entry.
    store.renamePreset(u"One"_s, u" Two "_s);
    EXPECT_EQ(presetNames(), (QStringList { u"Three"_s, u"Two"_s }));
    EXPECT_TRUE(store.presets().at(1).composition.contains("size"_L1));

    store.removePreset(u" Three"_s);
    EXPECT_EQ(presetNames(), (QStringList { u"Two"_s }));

    // A same-named preset of a newer wrapper version is never replaced.
    QJsonObject section = store.load();
    // Qt's JSON values are copies, so the changed wrapper has to be put back into the array, the
    // array into the section and the section into the document.
    QJsonArray presets = section.value("presets"_L1).toArray();
    QJsonObject wrapper = presets.first().toObject();
    wrapper.insert("version"_L1, 2);
    presets.replace(0, wrapper);
    section.insert("presets"_L1, presets);
    storeSection(section);
    const vorlane::test::RuntimeLogProbe log;
    // The stored preset has a size and kDesign has none, so a replacement would show as a missing
    // "size" below.
    store.savePreset(u"Two"_s, kDesign);
    EXPECT_TRUE(store.presets().first().composition.contains("size"_L1));
    EXPECT_TRUE(log.preferenceEvents().contains(u"cover-preset wrapper unsupported-version save-blocked"_s))
        << log.preferenceEvents().join(u'\n').toStdString();
}

TEST_F(CoverSessionTest, ASectionOfAnotherVersionIsListedButNeverWritten)
{
    useChart("A", { 5 });
    const QString layout = root.filePath(u"r.vorcover"_s);
    // A higher number, a fraction and a string. The text "3" must not pass for the number 3.
    for (const QJsonValue& version : { QJsonValue(4), QJsonValue(2.5), QJsonValue(u"3"_s) }) {
        SCOPED_TRACE(QJsonDocument(QJsonArray { version }).toJson().toStdString());
        storeSection(QJsonObject {
            { u"version"_s, version },
            { u"presets"_s,
                QJsonArray { QJsonObject { { u"name"_s, u"P"_s }, { u"version"_s, 1 }, { u"composition"_s, kDesign } } } },
            { u"recentFiles"_s, QJsonArray { layout } },
        });
        // The raw bytes are compared, so even a rewrite with equal content but another layout
        // would be noticed.
        const QByteArray before = test::fileBytes(app_preferences::preferencesFilePath());
        ASSERT_FALSE(before.isEmpty());

        ui::CoverExportSession& s = make();
        s.activatePageSession(5);
        ASSERT_EQ(s.presets().size(), 1);
        EXPECT_EQ(s.presets().first().toMap().value(u"name"_s).toString(), u"P"_s);
        EXPECT_EQ(s.recentLayoutFiles(), QStringList { layout });

        const vorlane::test::RuntimeLogProbe log;
        // Four separate writers meet the guard: the preset, the recent list, the flushed
        // composition and the direct call to the preferences. That is why at least four log
        // entries are expected below.
        s.savePreset(u"Q"_s);
        s.clearRecentLayouts();
        s.setCardShadow(true);
        s.flushPendingChanges();
        coverExportPreferences().addRecentFile(root.filePath(u"other.vorcover"_s));
        EXPECT_EQ(test::fileBytes(app_preferences::preferencesFilePath()), before);
        EXPECT_TRUE(s.compositionDirty()) << "a blocked store stays pending";
        EXPECT_EQ(s.recentLayoutFiles(), QStringList { layout });
        EXPECT_GE(log.preferenceEvents().count(u"cover-export unsupported-version save-blocked"_s), 4)
            << log.preferenceEvents().join(u'\n').toStdString();
        // Ends this round's session, with its edit still pending, before the next round plants
        // another section.
        session.reset();
    }
}

TEST_F(CoverSessionTest, RecentLayoutFilesKeepTheEightNewest)
{
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    QStringList written;
    // Nine files are one more than the list keeps, so a1 falls out. The paths have no suffix; the
    // session adds ".vorcover" itself.
    for (int i = 1; i <= 9; ++i) {
        const QString path = root.filePath(u"a%1"_s.arg(i));
        s.writeLayoutFile(path);
        written.prepend(path + u".vorcover"_s);
    }
    ASSERT_EQ(s.recentLayoutFiles().size(), 8);
    EXPECT_EQ(s.recentLayoutFiles(), written.mid(0, 8));

    QSignalSpy recent(&s, &ui::CoverExportSession::recentLayoutFilesChanged);
    // a5 is fifth in the list. Opening it moves it to the front without a second entry, giving a5,
    // a9, a8, a7, a6, a4, a3, a2.
    s.openRecentLayout(root.filePath(u"a5.vorcover"_s));
    EXPECT_TRUE(recorder.notices.isEmpty()) << recorder.noticeTexts().join(u'\n').toStdString();
    EXPECT_EQ(recent.count(), 1);
    QStringList expected = written.mid(0, 8);
    expected.removeAll(root.filePath(u"a5.vorcover"_s));
    expected.prepend(root.filePath(u"a5.vorcover"_s));
    EXPECT_EQ(s.recentLayoutFiles(), expected);
    EXPECT_EQ(s.recentLayoutFiles().count(root.filePath(u"a5.vorcover"_s)), 1);

    s.clearRecentLayouts();
    EXPECT_TRUE(s.recentLayoutFiles().isEmpty());
}

TEST(CoverPreferences, WritersOfTheSameDocumentLoseNothing)
{
    // Each round of both threads adds a new name or key, so a single update lost between reading
    // and writing leaves fewer than 40 entries.
    constexpr int kRounds = 40;
    std::thread presets([] {
        for (int i = 0; i < kRounds; ++i)
            coverExportPreferences().savePreset(u"P%1"_s.arg(i), kDesign);
    });
    std::thread others([] {
        for (int i = 0; i < kRounds; ++i) {
            // Reading and changing both happen inside the callback. Values read before the call
            // could be out of date by the time they are written back.
            app_preferences::updatePreferencesDocument([i](QJsonObject& document) {
                QJsonObject app = document.value("app"_L1).toObject();
                QJsonObject mine = app.value("race_test"_L1).toObject();
                mine.insert(QString::number(i), i);
                app.insert("race_test"_L1, mine);
                document.insert("app"_L1, app);
            });
        }
    });
    presets.join();
    others.join();
    EXPECT_EQ(coverExportPreferences().presets().size(), kRounds);
    // Read again from the file, so the counts cover what reached the disk. They are exact only if
    // the document held no presets at the start.
    const QJsonObject stored = test::readJsonFile(app_preferences::preferencesFilePath()).value("app"_L1).toObject();
    EXPECT_EQ(stored.value("race_test"_L1).toObject().size(), kRounds);
    EXPECT_EQ(stored.value("cover_export"_L1).toObject().value("presets"_L1).toArray().size(), kRounds);
}
