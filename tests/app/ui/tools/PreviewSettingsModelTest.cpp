/*
 * Drives PreviewSettingsModel over a real editor session and checks both what it returns and what
 * reaches the shared services behind it. A test writes through a setter, then reads the result
 * back from the model, the appearance struct, the preview surface, the stored preferences or the
 * runtime's frame state. Signal spies count announcements, so many checks depend on when a spy was
 * created. Font imports take two steps: the model emits a file request, and the test answers it
 * through the request service. The fixture builds assets, session and model in that order and
 * takes them down in reverse.
 */
#include "app/ui/tools/PreviewSettingsModel.h"

#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/playback/ports/PreviewSurface.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/assets/AssetPaths.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/tools/FileDialogDirectory.h"
#include "app/ui/tools/VideoExportPreferences.h"

#include "preview/runtime/PreviewRuntime.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include "support/FullDisk.h"
#include "support/OpenedUrls.h"
#include "support/TestSupport.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace vorlane;
using vorlane::ui::PreviewSettingsModel;

namespace {

// Has to exist on the machine running the tests. The font tests copy it under other names such as
// Body.ttf, so a family of "DejaVu Sans" in the results shows that the name was read from the font
// data, not from the file name.
const QString kSystemFont = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s;

// The running program's runtime over a private asset folder with three skins
// and two judge-line images.
class PreviewSettingsModelTest : public ::testing::Test {
protected:
    // The skin and outline files are written and the folder override is set before the session is
    // made, so whatever the session or model looks up finds this private folder from the start.
    void SetUp() override
    {
        ASSERT_TRUE(assets.isValid());
        // The expected texts are English, and the locale service is one shared instance that the
        // QML test switches to another language, so each test loads English again.
        LocaleService::instance()->loadLanguage(u"en"_s);
        for (const QString& skin : { u"skinSD"_s, u"skinDX"_s, u"Neon"_s, u"broken"_s }) {
            for (const char* file : { "tap.png", "hold.png", "star.png" }) {
                // "broken" gets tap.png and hold.png but no star.png. That one gap keeps it out of
                // the skin list, which is why four folders here give three options later.
                if (skin != u"broken"_s || qstrcmp(file, "star.png") != 0)
                    test::writeFileBytes(assets.filePath(u"skin/%1/%2"_s.arg(skin, QLatin1String(file))), "png");
            }
        }
        test::writeFileBytes(assets.filePath(u"background/outlines/a.png"_s), "png");
        test::writeFileBytes(assets.filePath(u"background/outlines/B.png"_s), "png");
        ui::setAssetDirectoryOverride(assets.path());
        session = runtime::makeEditorSession(services);
        ASSERT_NE(services.previewSurface, nullptr);
        // The model receives the address of the surface pointer, not the surface, which lets a
        // test hand it a pointer that holds null.
        model = std::make_unique<PreviewSettingsModel>(
            &services.shell, &services.uiRequests, &services.previewAppearance, &services.previewSurface);
    }

    // The model goes first because it was built on pointers into the services the session works
    // with. The asset override outlives the fixture, so it is cleared here; otherwise the next
    // user would be sent to a deleted temporary folder.
    void TearDown() override
    {
        model.reset();
        session.reset();
        ui::setAssetDirectoryOverride(QString());
    }

    // An absent key gives an invalid QVariant rather than an error, so a misspelt key shows up as
    // a failed comparison.
    QVariant value(const char* key) const { return model->values().value(QLatin1String(key)); }

    // Answers the next file request with `path`.
    void pickFile(QSignalSpy& requests, const QString& path)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on to its next line.
        ASSERT_FALSE(requests.isEmpty());
        // Argument 0 of the request is its id, which must go back with the answer. takeLast also
        // removes the request from the spy, so a later call answers a newer request and not this
        // one again.
        services.uiRequests.submitFileResult(requests.takeLast().at(0).toString(), QUrl::fromLocalFile(path));
    }

    // Members are destroyed in reverse order, so the folder and the services outlive the session
    // and the model even when SetUp stops early.
    QTemporaryDir assets;
    ApplicationServices services;
    std::unique_ptr<Session> session;
    std::unique_ptr<PreviewSettingsModel> model;
};

TEST_F(PreviewSettingsModelTest, SettingsTravelThroughTheRuntimeWithItsRules)
{
    struct Case {
        const char* key;
        QVariant written;
        QVariant read;
    };
    // Flow speeds snap to quarters: 7.6 / 0.25 = 30.4 rounds to 30, giving 7.5, while 7.63 / 0.25
    // = 30.52 rounds to 31, giving 7.75. Numbers beyond a range go to its nearer end, as 12
    // becomes 10. An unknown choice is different: fireworkStyle 7 becomes 0, not the highest valid
    // style.
    const Case cases[] = {
        { "tapFlowSpeed", 7.6, 7.5 },
        { "tapFlowSpeed", 7.63, 7.75 },
        { "touchFlowSpeed", 0.3, 1.0 },
        { "touchFlowSpeed", 12, 10.0 },
        { "fireworkBrightness", 130, 120 },
        { "fireworkBrightness", 49, 50 },
        { "brightnessOuter", -5, 0 },
        { "brightnessInner", 35, 35 },
        { "layoutSquareScale", 73, 75 },
        { "layoutSquareScale", 20, 50 },
        { "fireworkStyle", 7, 0 },
        { "fireworkStyle", 1, 1 },
        { "showTimestamp", false, false },
        { "judgeEffectTap", true, true },
        { "centerDisplay", 5, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        model->setValue(QLatin1String(c.key), c.written);
        EXPECT_EQ(value(c.key), c.read) << c.written.toString().toStdString();
    }
    // The writes above replace values and add none, so the size is that of the fixed key set.
    EXPECT_EQ(model->values().size(), 26);

    // The runtime's own change notice doubles the model's `changed`, except for
    // an equal value of a key that ignores it, or a key nobody knows.
    QSignalSpy changed(model.get(), &PreviewSettingsModel::changed);
    model->setValue(u"scaleMode"_s, 2);
    EXPECT_EQ(changed.count(), 2);
    model->setValue(u"scaleMode"_s, 2);
    EXPECT_EQ(changed.count(), 3);
    // Taken before the unknown key is written: the model still emits once for it, yet the map must
    // neither gain the key nor change a value.
    const QVariantMap before = model->values();
    model->setValue(u"noSuchKey"_s, 1);
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(model->values(), before);
}

TEST_F(PreviewSettingsModelTest, SkinAndJudgeLineIndexesMatchIgnoringCase)
{
    const QVariantList skins = model->skinOptions();
    ASSERT_EQ(skins.size(), 3);
    EXPECT_EQ(skins.at(0).toMap().value(u"id"_s), u"skinSD"_s);
    EXPECT_EQ(skins.at(1).toMap().value(u"id"_s), u"skinDX"_s);
    EXPECT_EQ(skins.at(2).toMap(), (QVariantMap { { u"id"_s, u"Neon"_s }, { u"label"_s, u"Neon"_s } }));

    // Written straight into the shared struct, past the setter, so the index must be worked out
    // from the current skin name and not from a remembered index.
    services.previewAppearance.skin = u"skindx"_s;
    EXPECT_EQ(model->skinIndex(), 1);
    QSignalSpy skinChanged(model.get(), &PreviewSettingsModel::skinChanged);
    model->setSkinIndex(2);
    EXPECT_EQ(services.previewAppearance.skin, u"Neon"_s);
    // Three skins make 0 to 2 the valid indexes. Both calls are dropped without a signal, which
    // leaves the count at the one from choosing Neon.
    model->setSkinIndex(3);
    model->setSkinIndex(-1);
    EXPECT_EQ(skinChanged.count(), 1);
    // A skin name that matches no folder reads as the first entry; -1 is what the index gives when
    // there is no surface.
    services.previewAppearance.skin = u"gone"_s;
    EXPECT_EQ(model->skinIndex(), 0);

    // An unknown style leaves 0 in place. The total of 2 below is one signal for Neon and one for
    // this pair of calls together.
    model->setSkinJudgeEffectIndex(7);
    EXPECT_EQ(model->skinJudgeEffectIndex(), 0);
    model->setSkinJudgeEffectIndex(1);
    EXPECT_EQ(model->skinJudgeEffectIndex(), 1);
    EXPECT_EQ(skinChanged.count(), 2);

    QStringList ids;
    for (const QVariant& row : model->outlineOptions())
        ids << row.toMap().value(u"id"_s).toString();
    // The four built-in outlines come first, then the image files sorted without regard to case; a
    // plain character sort would put B.png before a.png. Ids keep the extension, labels drop it.
    EXPECT_EQ(ids, QStringList({ u"point"_s, u"line"_s, u"area"_s, u"area_labeled"_s, u"a.png"_s, u"B.png"_s }));
    EXPECT_EQ(model->outlineOptions().at(5).toMap().value(u"label"_s), u"B"_s);

    struct Case {
        int written;
        int read;
    };
    // Indexes 4 and 5 are the two image files, the lower ones are built in. The order matters: -3
    // follows 4, so reading 1 proves a fallback to "line" and not a leftover value. Ending on 3
    // gives the check after the loop a known state.
    for (const Case c : { Case { 5, 5 }, Case { 2, 2 }, Case { 4, 4 }, Case { -3, 1 }, Case { 0, 0 }, Case { 3, 3 } }) {
        model->setOutlineIndex(c.written);
        EXPECT_EQ(model->outlineIndex(), c.read) << c.written;
    }
    model->setOutlineIndex(6);
    EXPECT_EQ(model->outlineIndex(), 3) << "an index past the images does nothing";
    // Sets the file on the surface directly, so the model has to find "b.PNG" among its options by
    // itself, ignoring case in the name and in the extension.
    services.previewSurface->setCustomOutlineFile(u"b.PNG"_s, false);
    EXPECT_EQ(model->outlineIndex(), 5);
}

TEST_F(PreviewSettingsModelTest, FolderOpenersCreateTheFolderAndOpenIt)
{
    vorlane::test::OpenedUrls opened;
    // Sends file URLs to the recorder instead of the desktop's file manager. The handler is
    // registered for the whole process and refers to a local object, so it must be unset before
    // that object goes out of scope.
    QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
    // SetUp created this folder, so it has to be removed for the check below to prove that the
    // opener creates it.
    QDir(assets.filePath(u"background/outlines"_s)).removeRecursively();
    model->openJudgeLineDirectory();
    model->openSkinDirectory();
    QDesktopServices::unsetUrlHandler(u"file"_s);
    EXPECT_TRUE(QFileInfo(assets.filePath(u"background/outlines"_s)).isDir());
    // The list is compared in call order, outlines first, then skins.
    EXPECT_EQ(opened.urls,
        QList<QUrl>({ QUrl::fromLocalFile(QDir::cleanPath(assets.filePath(u"background/outlines"_s))),
            QUrl::fromLocalFile(QDir::cleanPath(assets.filePath(u"skin"_s))) }));
}

// The English the appearance pages show: every row label and every option text.
TEST_F(PreviewSettingsModelTest, TheAppearancePagesShowTheirEnglishTexts)
{
    const QVariantMap labels = model->labels();
    // Labels belong to page rows, not to single values, so there are 17 here against 26 values:
    // judgeEffectTap, for one, has no label of its own and falls under the judgeEffect row.
    const QMap<QString, QString> expectedLabels {
        { u"brightnessOuter"_s, u"Outer Brightness"_s },
        { u"brightnessInner"_s, u"Inner Brightness"_s },
        { u"layoutSquareScale"_s, u"Stage Display Scale"_s },
        { u"scaleMode"_s, u"Background / PV Scale Mode"_s },
        { u"smoothBrightness"_s, u"Smooth brightness"_s },
        { u"showTimestamp"_s, u"Show bottom-left timestamp"_s },
        { u"forceLabeledJudgeLineWhenPaused"_s, u"Show judge area while preview is paused"_s },
        { u"showDebugInfo"_s, u"Show preview debug info"_s },
        { u"touchPadAuthoringShortcut"_s, u"Enable touch click input"_s },
        { u"tapFlowSpeed"_s, u"Tap Flow Speed"_s },
        { u"touchFlowSpeed"_s, u"Touch Flow Speed"_s },
        { u"slideEarlierOnTop"_s, u"Slide Stack Order"_s },
        { u"centerDisplay"_s, u"Center Display"_s },
        { u"tapJudgeTextDistance"_s, u"Tap Judge Text Distance"_s },
        { u"judgeEffect"_s, u"Judge Effect Display"_s },
        { u"fireworkStyle"_s, u"Firework effect"_s },
        { u"fireworkBrightness"_s, u"Firework brightness"_s },
    };
    // With equal sizes, finding each expected key also proves that the model has no extra rows.
    ASSERT_EQ(labels.size(), expectedLabels.size());
    for (auto it = expectedLabels.cbegin(); it != expectedLabels.cend(); ++it)
        EXPECT_EQ(labels.value(it.key()).toString(), it.value()) << it.key().toStdString();

    // Most option lists hold maps and need a role such as "label"; an empty role reads a list of
    // plain strings, as skinJudgeEffectOptions gives.
    const auto texts = [](const QVariantList& options, const QString& role) {
        QStringList out;
        for (const QVariant& option : options)
            out << (role.isEmpty() ? option.toString() : option.toMap().value(role).toString());
        return out;
    };
    // Each list is read once while the table is built. The outline list is cut to its first four
    // entries because the rest are the fixture's image files, labelled by file name and not
    // translated.
    const struct {
        const char* list;
        QStringList shown;
        QStringList expected;
    } lists[] = {
        { "scaleModeOptions", texts(model->scaleModeOptions(), u"label"_s),
            { u"Fill (crop if needed)"_s, u"Fit (keep full image, may letterbox)"_s, u"1:1 Fit (center square)"_s,
                u"Inner 1:1 Fit + Outer Fill"_s } },
        { "slideStackOrderOptions", texts(model->slideStackOrderOptions(), u"label"_s),
            { u"DX Style"_s, u"FiNALE Style"_s } },
        { "centerDisplayOptions", texts(model->centerDisplayOptions(), u"label"_s),
            { u"Off"_s, u"Combo"_s, u"ACHIEVEMENT DX (+)"_s, u"ACHIEVEMENT DX (100-)"_s, u"ACHIEVEMENT DX (101-)"_s,
                u"DX SCORE (+)"_s, u"DX SCORE (-)"_s, u"ACHIEVEMENT FINALE (+)"_s } },
        { "tapJudgeTextDistanceOptions", texts(model->tapJudgeTextDistanceOptions(), u"label"_s),
            { u"Inner"_s, u"Middle"_s, u"Outer"_s } },
        { "judgeEffectOptions", texts(model->judgeEffectOptions(), u"label"_s),
            { u"slide"_s, u"tap"_s, u"break"_s, u"touch"_s } },
        { "fireworkStyleOptions", texts(model->fireworkStyleOptions(), u"label"_s), { u"Standard"_s, u"Modern"_s } },
        { "skinJudgeEffectOptions", texts(model->skinJudgeEffectOptions(), QString()), { u"SD"_s, u"DX"_s } },
        { "outlineOptions", texts(model->outlineOptions(), u"label"_s).mid(0, 4),
            { u"Point"_s, u"Line"_s, u"Judge Area"_s, u"Judge Area (Labeled)"_s } },
        { "hudFontAreaOptions", texts(model->hudFontAreaOptions(), u"label"_s),
            { u"Top-left export info"_s, u"Bottom-left timestamp"_s, u"Center display"_s, u"Object stats"_s,
                u"Debug info"_s } },
        { "page titles", { model->videoGroupLabel(), model->gameplayGroupLabel(), model->skinGroupLabel() },
            { u"Visual Settings"_s, u"Gameplay Settings"_s, u"Skin Settings"_s } },
    };
    for (const auto& list : lists)
        EXPECT_EQ(list.shown, list.expected) << list.list;
    // The HUD areas' samples are not their labels.
    EXPECT_EQ(texts(model->hudFontAreaOptions(), u"sample"_s).value(1), u"12:34:567"_s);
}

TEST_F(PreviewSettingsModelTest, WithoutASurfaceEveryPropertyGivesItsFallback)
{
    // Only the surface is missing; the shell, requests and appearance are the live ones. What
    // depends on the surface turns empty or falls back, while labels and the four built-in
    // outlines stay available.
    PreviewSurface* none = nullptr;
    PreviewSettingsModel bare(&services.shell, &services.uiRequests, &services.previewAppearance, &none);
    QSignalSpy changed(&bare, &PreviewSettingsModel::changed);
    QSignalSpy skinChanged(&bare, &PreviewSettingsModel::skinChanged);
    EXPECT_TRUE(bare.values().isEmpty());
    EXPECT_TRUE(bare.skinOptions().isEmpty());
    EXPECT_EQ(bare.skinIndex(), -1);
    EXPECT_EQ(bare.outlineOptions().size(), 4);
    EXPECT_EQ(bare.outlineIndex(), 1);
    EXPECT_EQ(bare.labels().size(), 17);
    // Each of these values would be valid with a surface, so the silence of both spies comes from
    // the missing surface and not from a range check.
    bare.setValue(u"scaleMode"_s, 1);
    bare.setSkinIndex(0);
    bare.setSkinJudgeEffectIndex(1);
    bare.setOutlineIndex(0);
    bare.openSkinDirectory();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(skinChanged.count(), 0);
    // The appearance struct is reachable even without a surface, so this shows that the setter
    // stopped before writing to it.
    EXPECT_EQ(services.previewAppearance.judgeEffectStyle, 0);
}

TEST_F(PreviewSettingsModelTest, HudFontsAreImportedIntoTheLibraryAndStoredPerArea)
{
    ASSERT_TRUE(QFileInfo(kSystemFont).isFile());
    QTemporaryDir picked;
    const QString font = picked.filePath(u"Body.ttf"_s);
    ASSERT_TRUE(QFile::copy(kSystemFont, font));

    // This setter clamps to the five areas, 9 to 4 and -1 to 0, whereas the skin setter ignores an
    // index out of range.
    model->setHudFontAreaIndex(9);
    EXPECT_EQ(model->hudFontAreaIndex(), 4);
    EXPECT_EQ(model->hudFontSample(), u"Present: 60.0 FPS  max=17ms"_s);
    model->setHudFontAreaIndex(-1);
    EXPECT_EQ(model->hudFontAreaIndex(), 0);
    model->setHudFontAreaIndex(2);

    // All three spies start before the import. The library count of 2 below therefore covers the
    // whole import, and the single notice at the end also shows that the successful import raised
    // none.
    QSignalSpy requests(&services.uiRequests, &UiRequestService::fileRequested);
    QSignalSpy notices(&services.uiRequests, &UiRequestService::noticeRequested);
    QSignalSpy library(model.get(), &PreviewSettingsModel::fontLibraryChanged);
    model->importHudFont();
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(1).toMap().value(u"nameFilters"_s).toStringList(),
        QStringList { u"Font files (*.ttf *.otf)"_s });
    // Answering the request is what performs the copy and the save. It all happens within this
    // call, so the checks follow without running an event loop.
    pickFile(requests, font);

    const QString imported = QDir(ui::userFontsDirectory()).absoluteFilePath(u"Body.ttf"_s);
    EXPECT_TRUE(QFileInfo(imported).isFile());
    // The stored path is the library copy, not the file the user picked. It sits in slot 2 of the
    // five, the area selected above.
    EXPECT_EQ(model->hudFontPath(), imported);
    EXPECT_EQ(app_preferences::readHudFontPaths(app_preferences::loadVideoExportSettings()),
        QStringList({ QString(), QString(), imported, QString(), QString() }));
    EXPECT_EQ(model->hudFont().family(), u"DejaVu Sans"_s);
    EXPECT_EQ(model->hudFont().pixelSize(), 14);
    EXPECT_EQ(model->hudFont().weight(), 900);
    EXPECT_EQ(library.count(), 2);
    // The dialog remembers the folder the user picked from, not the library folder the font was
    // copied to.
    EXPECT_EQ(ui::rememberedDialogDirectory(ui::FileDialogKind::HudFont), QDir(picked.path()).absolutePath());

    const QVariantList options = model->fontLibraryOptions();
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options.at(0).toMap().value(u"label"_s), u"Default font"_s);
    EXPECT_EQ(options.at(1).toMap().value(u"path"_s), imported);

    // Another area keeps its default; a font from outside the library still shows.
    model->setHudFontAreaIndex(1);
    EXPECT_TRUE(model->hudFontPath().isEmpty());
    // Setting a path directly copies nothing. The list then has three rows: the default, the
    // library's Body.ttf and this outside Body.ttf, told apart by path although the file names are
    // equal.
    model->setHudFontPath(font);
    ASSERT_EQ(model->fontLibraryOptions().size(), 3);
    EXPECT_EQ(model->fontLibraryOptions().at(2).toMap().value(u"label"_s), u"Body.ttf (DejaVu Sans)"_s);
    // Created after the first write, so it counts only the repeated one.
    QSignalSpy hud(model.get(), &PreviewSettingsModel::hudFontChanged);
    model->setHudFontPath(font);
    EXPECT_EQ(hud.count(), 0) << "the stored path again changes nothing";
    model->resetHudFont();
    EXPECT_TRUE(model->hudFontPath().isEmpty());

    // Files that are no fonts give the one warning and change nothing.
    const QString woff = picked.filePath(u"web.woff"_s);
    // The bytes are those of a working TrueType font, so it is the .woff name that gets the file
    // refused, not its content.
    QFile::copy(kSystemFont, woff);
    model->importHudFont();
    pickFile(requests, woff);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(1).toMap().value(u"text"_s), u"That file is not a valid font."_s);
    EXPECT_EQ(notices.at(0).at(1).toMap().value(u"title"_s), u"Import Font"_s);
    EXPECT_TRUE(model->hudFontPath().isEmpty());
}

TEST_F(PreviewSettingsModelTest, APickedOrResetHudFontReachesThePreview)
{
    auto* preview = qobject_cast<PreviewRuntime*>(services.previewSurface->previewRuntime());
    ASSERT_NE(preview, nullptr);
    // Publishes a frame state before reading it, so each call returns the fonts as they are now
    // and not those of an earlier frame.
    const auto shownFonts = [preview] {
        preview->publishFrameState(false);
        return preview->frameState()->hudFontPaths;
    };
    QTemporaryDir picked;
    // Made absolute so that it can be compared as text with the path the preview reports.
    const QString font = QFileInfo(picked.filePath(u"Clock.ttf"_s)).absoluteFilePath();
    ASSERT_TRUE(QFile::copy(kSystemFont, font));

    model->setHudFontAreaIndex(1);
    model->setHudFontPath(font);
    EXPECT_EQ(shownFonts(), QStringList({ QString(), font, QString(), QString(), QString() }));
    model->resetHudFont();
    EXPECT_EQ(shownFonts(), QStringList(5));
}

TEST_F(PreviewSettingsModelTest, AFontThatCannotBeCopiedIntoTheLibraryIsReported)
{
    QTemporaryDir picked;
    const QString font = picked.filePath(u"Body.ttf"_s);
    ASSERT_TRUE(QFile::copy(kSystemFont, font));
    const QString library = ui::userFontsDirectory();
    // Guards the removeRecursively calls below: a QDir built from an empty path means the working
    // directory, which would then be deleted.
    ASSERT_FALSE(library.isEmpty());

    struct Case {
        const char* name;
        std::function<void()> importFont;
    };
    QSignalSpy requests(&services.uiRequests, &UiRequestService::fileRequested);
    const Case cases[] = {
        { "a file in the library's place",
            [&] {
                // A plain file takes the folder's path, so there is no directory to copy into. It
                // is removed at the end because the next case's removeRecursively works on
                // directories and would leave a file standing.
                QDir(library).removeRecursively();
                test::writeFileBytes(library, "not a folder");
                model->importHudFont();
                pickFile(requests, font);
                QFile::remove(library);
            } },
        { "a full disk",
            [&] {
                QDir(library).removeRecursively();
                model->importHudFont();
                // Begins after the request and lasts until the lambda returns, so it covers just
                // the answer; the clean-up before it and the checks after it run under normal
                // conditions.
                test::ScopedFullDisk full;
                pickFile(requests, font);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New spies for each case keep the expected counts at 1 and 0 instead of adding up over
        // the loop.
        QSignalSpy notices(&services.uiRequests, &UiRequestService::noticeRequested);
        QSignalSpy hud(model.get(), &PreviewSettingsModel::hudFontChanged);
        c.importFont();
        ASSERT_EQ(notices.count(), 1);
        EXPECT_EQ(notices.at(0).at(1).toMap().value(u"text"_s), u"Could not copy the font into the library."_s);
        EXPECT_EQ(notices.at(0).at(1).toMap().value(u"title"_s), u"Import Font"_s);
        EXPECT_EQ(hud.count(), 0);
        EXPECT_TRUE(model->hudFontPath().isEmpty());
        EXPECT_EQ(model->fontLibraryOptions().size(), 1) << "nothing but the default font";
    }
}

TEST_F(PreviewSettingsModelTest, ABlockedSaveKeepsTheStoredFontAndStillAnnounces)
{
    QTemporaryDir picked;
    const QString font = picked.filePath(u"Mono.ttf"_s);
    ASSERT_TRUE(QFile::copy(kSystemFont, font));
    model->setHudFontPath(font);
    ASSERT_EQ(model->hudFontPath(), QFileInfo(font).absoluteFilePath());

    QJsonObject section = app_preferences::readVideoExportSection();
    // A section with this schema_version can still be written by the call below, but it makes the
    // model's own save fail. The file is read only afterwards, so the later byte comparison covers
    // the reset alone.
    section.insert(u"schema_version"_s, 3);
    ASSERT_TRUE(app_preferences::writeVideoExportSection(section));
    const QByteArray onDisk = test::readFileBytes(app_preferences::preferencesFilePath());

    QSignalSpy hud(model.get(), &PreviewSettingsModel::hudFontChanged);
    model->resetHudFont();
    // Setting the same path again is silent, but a failed save still signals, so listeners read
    // the value again and get the font that is really stored.
    EXPECT_EQ(hud.count(), 1);
    EXPECT_EQ(model->hudFontPath(), QFileInfo(font).absoluteFilePath());
    EXPECT_EQ(test::readFileBytes(app_preferences::preferencesFilePath()), onDisk);
}

TEST_F(PreviewSettingsModelTest, QmlReadsTheMapsListsAndFontAndFollowsTheLanguage)
{
    QQmlEngine engine;
    // The name must be in the context before create(), since the probe's bindings look up
    // "settings" when they are first evaluated.
    engine.rootContext()->setContextProperty(u"settings"_s, model.get());
    QQmlComponent component(&engine);
    // The source is given inline and the URL only names it; no such file is read. The properties
    // are bindings rather than one-time reads, which is what the language switch below relies on.
    component.setData(R"(
import QtQuick
QtObject {
    property var values: settings.values
    property var scaleModes: settings.scaleModeOptions
    property var areas: settings.hudFontAreaOptions
    property font hudFont: settings.hudFont
    property string group: settings.videoGroupLabel
    property string tapLabel: settings.labels.tapFlowSpeed
}
)",
        QUrl(u"file:///PreviewSettingsProbe.qml"_s));
    // Declared after the engine and the component, so the probe is destroyed before both.
    std::unique_ptr<QObject> probe(component.create());
    ASSERT_TRUE(probe) << component.errorString().toStdString();

    // Nothing in this test writes tapFlowSpeed, so 7.5 is the value the session starts with.
    EXPECT_EQ(probe->property("values").toMap().value(u"tapFlowSpeed"_s).toDouble(), 7.5);
    const QVariantList modes = probe->property("scaleModes").toList();
    ASSERT_EQ(modes.size(), 4);
    EXPECT_EQ(modes.at(3).toMap().value(u"value"_s).toInt(), 3);
    EXPECT_EQ(probe->property("areas").toList().size(), 5);
    EXPECT_EQ(probe->property("hudFont").value<QFont>().pixelSize(), 14);
    EXPECT_EQ(probe->property("group").toString(), u"Visual Settings"_s);

    // The probe is not rebuilt, so new text can appear only if the model's notify signals make the
    // bindings run again. Switching back shows that it works in both directions.
    LocaleService::instance()->setLanguage(u"ja"_s);
    EXPECT_EQ(probe->property("group").toString(), u"表示設定"_s);
    EXPECT_EQ(probe->property("tapLabel").toString(), u"タップの流れる速さ"_s);
    LocaleService::instance()->setLanguage(u"en"_s);
    EXPECT_EQ(probe->property("group").toString(), u"Visual Settings"_s);
}

} // namespace

