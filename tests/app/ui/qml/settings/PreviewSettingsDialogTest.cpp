// The preview settings dialog and its appearance pages over the real preview
// settings model of an editor session, and over a scripted surface for values
// the runtime never holds.

#include "support/OpenedUrls.h"
#include "support/PlacedItems.h"
#include "PreferencesFixture.h"

#include "ScriptedPreviewSurface.h"
#include "app/ui/assets/AssetPaths.h"
#include "app/ui/tools/VideoExportPreferences.h"
#include "support/TestSupport.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;

namespace {

// Drags the handle of a labelled slider row to `fraction` of its rail and
// releases it there; returns the value the handle held just before the release.
double dragSliderTo(vorlane::test::QmlHarness& qml, QQuickItem* row, double fraction)
{
    // The row is a wrapper: its "slider" property holds the control whose geometry counts, and
    // that control's "handle" is the item the mouse has to grab.
    auto* slider = row->property("slider").value<QQuickItem*>();
    auto* handle = slider->property("handle").value<QQuickItem*>();
    // The handle's centre can't reach the edges of the rail; it travels from half a handle inside
    // the left end to half a handle inside the right end. With no padding, 200 pixels of width and
    // a handle of 20, left is 10 and extent 180, so a fraction of 0.5 aims at 100, the middle.
    const double left = slider->property("leftPadding").toDouble() + handle->width() / 2;
    const double extent = slider->property("availableWidth").toDouble() - handle->width();
    const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    const QPoint end = slider->mapToScene(QPointF(left + fraction * extent, slider->height() / 2)).toPoint();
    QTest::mouseMove(&qml.window(), start);
    QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, start);
    // The way is cut into eight moves with a short settle after each, so that the slider sees a
    // drag and not one jump. The offset is multiplied before it is divided, so step 8 lands
    // exactly on the end point.
    for (int step = 1; step <= 8; ++step) {
        QTest::mouseMove(&qml.window(), start + (end - start) * step / 8);
        qml.settle(5);
    }
    // Read while the button is still down, because what is stored on release may be rounded or
    // snapped. Callers work out the expected stored value from this one.
    const double held = slider->property("value").toDouble();
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, end);
    qml.settle();
    return held;
}

class PreviewSettingsDialogTest : public vorlane::test::PreferencesQmlTest {
protected:
    // The base fixture goes first: the window, and the testPreviewSettings name the scene binds
    // to, are not set up in this class. A failed ASSERT in here keeps GoogleTest from running the
    // test body, so tests may use dialog without checking it again.
    void SetUp() override
    {
        PreferencesQmlTest::SetUp();
        // At 1100 pixels the dialog is in its wide layout, with the 180 pixel sidebar; the sidebar
        // test resizes the window itself.
        qml.window().resize(1100, 800);
        holder = createScene("Item { anchors.fill: parent\n"
                             "  property alias dialog: dialog\n"
                             "  PreviewSettingsDialog { id: dialog; previewSettings: testPreviewSettings } }");
        ASSERT_NE(holder, nullptr);
        dialog = holder->property("dialog").value<QObject*>();
        ASSERT_NE(dialog, nullptr);
    }

    // Opens the dialog on the page with this id and returns once it is fully open. A popup's
    // opened property turns true after its enter transition, so later clicks don't land on items
    // that still move. The id goes as a QVariant because that is how an untyped QML parameter is
    // matched.
    void openPage(const QString& id)
    {
        QMetaObject::invokeMethod(dialog, "openPage", Q_ARG(QVariant, id));
        ASSERT_TRUE(qml.waitUntil([this] { return dialog->property("opened").toBool(); }));
    }

    // Waits for visible rather than opened to turn false: a popup stays visible until its exit
    // transition ends, and a new opening should not start in the middle of that.
    void close()
    {
        QMetaObject::invokeMethod(dialog, "close");
        ASSERT_TRUE(qml.waitUntil([this] { return !dialog->property("visible").toBool(); }));
    }

    // Searches the content first and then the background, where the tinted halves of the dialog
    // live. A name found in neither records a failure that carries the name and returns null
    // without ending the test.
    QQuickItem* item(const char* name)
    {
        QQuickItem* found = childItem(dialog->property("contentItem").value<QQuickItem*>(), name);
        if (!found)
            found = childItem(dialog->property("background").value<QQuickItem*>(), name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString heading() { return item("previewSettingsPageTitle")->property("text").toString(); }
    // Fetches the model's map anew at each call, so it gives the value after the last write. A key
    // the map lacks gives an invalid QVariant, which equals neither true nor false.
    QVariant value(const char* key) { return previewSettings->values().value(QString::fromLatin1(key)); }

    // Opens the combo's list and clicks its entry at `index`, as a user picks.
    void choose(QQuickItem* combo, int index)
    {
        qml.click(combo);
        QObject* popup = combo->property("popup").value<QObject*>();
        // A long list may hold the entry outside its visible part, so it is scrolled into view
        // before it is clicked.
        QQuickItem* entry = vorlane::test::comboEntry(combo, index, vorlane::test::Reveal::ScrollIntoView);
        ASSERT_NE(entry, nullptr) << index;
        qml.click(entry);
        // Waits until the list is gone, since a popup that is still closing could take the next
        // click.
        ASSERT_TRUE(qml.waitUntil([&] { return !popup->property("visible").toBool(); }));
    }

    QQuickItem* holder = nullptr;
    // The dialog that openPage, close and item work on. A test or derived fixture that builds its
    // own scene points it at the dialog of that scene, and the helpers then follow.
    QObject* dialog = nullptr;
};

TEST_F(PreviewSettingsDialogTest, OpenPageChoosesThePageAndOpenKeepsTheLastOne)
{
    struct Case {
        QString id;
        int index;
        QString title;
    };
    // Ids are matched with their case: "skin" gives page 2, while "Skin", like an empty id, falls
    // back to page 0 with the visual settings.
    const QList<Case> cases = {
        { u"skin"_s, 2, u"Skin Settings"_s },
        { u"gameplay"_s, 1, u"Gameplay Settings"_s },
        { u"video"_s, 0, u"Visual Settings"_s },
        { QString(), 0, u"Visual Settings"_s },
        { u"Skin"_s, 0, u"Visual Settings"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        openPage(c.id);
        EXPECT_EQ(dialog->property("currentPageIndex").toInt(), c.index);
        EXPECT_EQ(heading(), c.title);
        EXPECT_EQ(item("previewAppearancePages")->property("currentIndex").toInt(), c.index);
        close();
    }

    // A click selects; Up and Down stay within the three entries.
    openPage(u"gameplay"_s);
    QQuickItem* first = item("previewSettingsNavigation_0");
    EXPECT_EQ(vorlane::test::accessibleName(first), u"Visual Settings"_s);
    qml.click(first);
    EXPECT_EQ(dialog->property("currentPageIndex").toInt(), 0);
    // Key presses go to the item with focus, so the first entry needs it before Up and Down can be
    // tried.
    first->forceActiveFocus(Qt::TabFocusReason);
    qml.key(Qt::Key_Up);
    EXPECT_EQ(dialog->property("currentPageIndex").toInt(), 0);
    // From page 0 the three presses give 1, 2 and 2 again: the last one finds no further entry and
    // doesn't wrap round to the top.
    for (int expected : { 1, 2, 2 }) {
        qml.key(Qt::Key_Down);
        EXPECT_EQ(dialog->property("currentPageIndex").toInt(), expected);
    }
    close();
    // Calls open() itself, without a page id. The last page was reached by key, not through
    // openPage, so this also shows that a page picked in the sidebar is the one remembered.
    QMetaObject::invokeMethod(dialog, "open");
    ASSERT_TRUE(qml.waitUntil([this] { return dialog->property("opened").toBool(); }));
    EXPECT_EQ(heading(), u"Skin Settings"_s) << "open() reopens on the last page";
}

TEST_F(PreviewSettingsDialogTest, SidebarAndMarginsNarrowBelow650Pixels)
{
    struct Case {
        int windowWidth;
        double sidebar;
        double margin;
    };
    // The dialog is its window minus the dialog margins on each side.
    const int margins = 2 * qml.theme()->property("dialogMargin").toInt();
    // The first two cases make the dialog exactly 649 and 650 pixels wide, one on each side of the
    // switch, so 650 itself already gets the wide layout.
    for (const Case c : { Case { 649 + margins, 140, 18 }, Case { 650 + margins, 180, 32 }, Case { 1100, 180, 32 } }) {
        SCOPED_TRACE(c.windowWidth);
        // The window is resized while the dialog is closed, so each case opens at its own width.
        qml.window().resize(c.windowWidth, 800);
        openPage(u"video"_s);
        qml.settle();
        // The dialog stops growing at 960 pixels, however wide the window is.
        EXPECT_LE(dialog->property("width").toDouble(), 960);
        EXPECT_DOUBLE_EQ(item("previewSettingsSidebar")->width(), c.sidebar);
        QQuickItem* panel = item("previewSettingsPanel");
        EXPECT_DOUBLE_EQ(panel->x(), c.sidebar + c.margin);
        // What is left to the right of the panel must equal the margin on its left. With 650
        // pixels available, the panel starts at 180 + 32 = 212 and is 650 - 212 - 32 = 406 wide.
        EXPECT_DOUBLE_EQ(dialog->property("availableWidth").toDouble() - panel->x() - panel->width(), c.margin);
        // The tint is an item of the background, apart from the sidebar in the content, so its
        // width is checked separately; a difference would show as a seam beside the sidebar.
        EXPECT_DOUBLE_EQ(item("previewSettingsSidebarTint")->width(), c.sidebar);
        close();
    }
}

TEST_F(PreviewSettingsDialogTest, ControlsWriteOnlyTheirOwnSetting)
{
    openPage(u"gameplay"_s);

    // A typed flow speed snaps to the 0.25 grid from the slider's lower bound.
    QQuickItem* tapFlow = item("previewTapFlowSpeedSlider");
    QQuickItem* readout = childItem(tapFlow, "readout");
    // A double click on the number opens it for typing. Ctrl+A then selects the old text so that
    // the typed one replaces it, and Return commits it.
    QTest::mouseDClick(&qml.window(), Qt::LeftButton, Qt::NoModifier,
        readout->mapToScene(QPointF(readout->width() / 2, readout->height() / 2)).toPoint());
    qml.settle();
    qml.key(Qt::Key_A, Qt::ControlModifier);
    qml.typeText(u"3.3"_s);
    qml.key(Qt::Key_Return);
    qml.settle();
    // 3.3 / 0.25 is 13.2 steps from the lower bound 0; the nearest whole step is 13, and 13 * 0.25
    // gives 3.25.
    EXPECT_DOUBLE_EQ(value("tapFlowSpeed").toDouble(), 3.25);
    EXPECT_EQ(readout->property("text").toString(), u"3.25"_s);

    // "FiNALE Style" writes false, not its index.
    QQuickItem* stackOrder = item("previewSlideStackOrderCombo");
    ASSERT_EQ(stackOrder->property("count").toInt(), 2);
    // Emits the combo's activated signal directly, which runs the row's handler as a pick would,
    // without opening the list.
    QMetaObject::invokeMethod(stackOrder, "activated", Q_ARG(int, 1));
    qml.settle();
    EXPECT_EQ(value("slideEarlierOnTop"), QVariant(false));

    // Unticking one judge-effect box leaves the other three alone.
    previewSettings->setValue(u"judgeEffectTap"_s, true);
    qml.settle();
    const QVariantMap before = previewSettings->values();
    QQuickItem* tap = item("previewJudgeEffect_judgeEffectTap");
    ASSERT_TRUE(tap->property("checked").toBool());
    qml.click(tap);
    EXPECT_EQ(value("judgeEffectTap"), QVariant(false));
    for (const char* key : { "judgeEffectSlide", "judgeEffectBreak", "judgeEffectTouch" })
        EXPECT_EQ(value(key), before.value(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(tap->property("checked").toBool());
    // The click changed the box's own checked state. Setting the model from code now shows that
    // the box still takes its state from the model afterwards.
    previewSettings->setValue(u"judgeEffectTap"_s, true);
    qml.settle();
    ASSERT_EQ(value("judgeEffectTap"), QVariant(true));
    EXPECT_TRUE(item("previewJudgeEffect_judgeEffectTap")->property("checked").toBool()) << "the box follows the model after a toggle";

    // Open Directory hands the skin folder to the desktop.
    vorlane::test::OpenedUrls catcher;
    // While the handler is set, file URLs go to the catcher's open slot and no file manager
    // starts.
    QDesktopServices::setUrlHandler(u"file"_s, &catcher, "open");
    close();
    openPage(u"skin"_s);
    qml.click(item("previewOpenSkinDirectoryButton"));
    qml.click(item("previewOpenJudgeLineDirectoryButton"));
    // The handler refers to the catcher, a local object, so it is removed before the catcher goes
    // out of scope.
    QDesktopServices::unsetUrlHandler(u"file"_s);
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_TRUE(catcher.urls.at(0).isLocalFile());
    EXPECT_TRUE(catcher.urls.at(1).isLocalFile());
}

// Every control of the visual page changes its own key and no other.
TEST_F(PreviewSettingsDialogTest, TheVisualPageWritesEachControlToItsOwnKey)
{
    openPage(u"video"_s);
    // Lists the keys whose value differs between two snapshots. A key that appears only in the
    // later one counts as changed, because before.value() gives an invalid QVariant for it.
    // Comparing with a list of one key proves both that this key was written and that no other in
    // the later snapshot moved.
    const auto changedKeys = [](const QVariantMap& before, const QVariantMap& after) {
        QStringList keys;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (before.value(it.key()) != it.value())
                keys << it.key();
        }
        return keys;
    };

    const struct {
        const char* name;
        const char* key;
    } switches[] = {
        { "previewSmoothBrightnessSwitch", "smoothBrightness" },
        { "previewShowTimestampSwitch", "showTimestamp" },
        { "previewForceLabeledJudgeLineSwitch", "forceLabeledJudgeLineWhenPaused" },
        { "previewShowDebugInfoSwitch", "showDebugInfo" },
    };
    for (const auto& c : switches) {
        SCOPED_TRACE(c.name);
        QQuickItem* control = item(c.name);
        const QVariantMap before = previewSettings->values();
        // The expected result is the opposite of the value found, so the case works from either
        // default.
        const bool was = before.value(QLatin1String(c.key)).toBool();
        ASSERT_EQ(control->property("checked").toBool(), was);
        qml.click(control);
        EXPECT_EQ(value(c.key), QVariant(!was));
        EXPECT_EQ(changedKeys(before, previewSettings->values()), QStringList { QLatin1String(c.key) });
        // After a toggle the switch still follows the model.
        previewSettings->setValue(QLatin1String(c.key), was);
        qml.settle();
        EXPECT_EQ(control->property("checked").toBool(), was);
    }

    // Each percent slider writes the whole percent where the handle was let go.
    const auto stageSize = [](int percent) { return 50 + int(std::round((percent - 50) / 5.0)) * 5; };
    // The fraction is a place on the rail and expectedNear the value there. The stage size runs
    // from 50 to 100, so 0.4 of the rail is 50 + 0.4 * 50 = 70, not 40.
    const struct {
        const char* name;
        const char* key;
        double fraction;
        int expectedNear;
        std::function<int(int)> stored;
    } sliders[] = {
        { "previewBrightnessOuterSlider", "brightnessOuter", 0.3, 30, [](int p) { return p; } },
        { "previewBrightnessInnerSlider", "brightnessInner", 0.7, 70, [](int p) { return p; } },
        { "previewLayoutSquareScaleSlider", "layoutSquareScale", 0.4, 70, stageSize },
    };
    for (const auto& c : sliders) {
        SCOPED_TRACE(c.name);
        const QVariantMap before = previewSettings->values();
        const double held = dragSliderTo(qml, item(c.name), c.fraction);
        // The drag ends on a whole pixel, so the value may lie a little beside the ideal one; a
        // miss by more than 3 means that the drag itself went wrong.
        ASSERT_NEAR(held, c.expectedNear, 3);
        // The expected number comes from the held value, so rounding is checked exactly even
        // though the drag is not. A brightness held at 30.4 has to be stored as 30.
        EXPECT_EQ(value(c.key), QVariant(c.stored(int(std::lround(held))))) << held;
        EXPECT_EQ(changedKeys(before, previewSettings->values()), QStringList { QLatin1String(c.key) });
        EXPECT_EQ(item(c.name)->property("readout").toString(), u"%1%"_s.arg(value(c.key).toInt()));
    }

    // The scale mode is picked from its list and stored as the option's value.
    const QVariantMap before = previewSettings->values();
    QQuickItem* scaleMode = item("previewScaleModeCombo");
    ASSERT_EQ(scaleMode->property("count").toInt(), 4);
    // If mode 2 were already set, picking it would change no key and the comparison below would
    // fail for the wrong reason.
    ASSERT_NE(value("scaleMode").toInt(), 2);
    choose(scaleMode, 2);
    EXPECT_EQ(value("scaleMode"), QVariant(2));
    EXPECT_EQ(changedKeys(before, previewSettings->values()), QStringList { u"scaleMode"_s });
    EXPECT_EQ(scaleMode->property("displayText").toString(), u"1:1 Fit (center square)"_s);
}

// Reset gives the area shown its default font back and leaves the other areas.
TEST_F(PreviewSettingsDialogTest, ResetGivesTheAreaItsDefaultFont)
{
    const QString dejavu = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s;
    ASSERT_TRUE(QFileInfo::exists(dejavu));
    openPage(u"skin"_s);
    QQuickItem* area = item("previewHudFontAreaCombo");
    QQuickItem* sample = item("previewHudFontSample");
    QQuickItem* fontCombo = childItem(item("previewHudFontSection"), "previewHudFontCombo");
    ASSERT_NE(fontCombo, nullptr);
    // The area is chosen before any font is set, so the sample still shows this area's default
    // font, which is remembered for the check after the reset.
    choose(area, 1);
    const QString defaultFamily = sample->property("font").value<QFont>().family();
    // A default that was DejaVu itself would make the sample look the same before and after the
    // reset.
    ASSERT_NE(defaultFamily, u"DejaVu Sans"_s);
    // setHudFontPath writes to the area chosen last, so the index has to be set before each path.
    // Both areas get the font, and area 1 stays selected as the one the reset acts on.
    previewSettings->setHudFontAreaIndex(0);
    previewSettings->setHudFontPath(dejavu);
    previewSettings->setHudFontAreaIndex(1);
    previewSettings->setHudFontPath(dejavu);
    qml.settle();
    ASSERT_EQ(sample->property("font").value<QFont>().family(), u"DejaVu Sans"_s);

    qml.click(item("previewHudFontResetButton"));
    EXPECT_EQ(previewSettings->hudFontPath(), QString());
    EXPECT_EQ(fontCombo->property("displayText").toString(), u"Default font"_s);
    EXPECT_EQ(sample->property("font").value<QFont>().family(), defaultFamily);
    // Reads the stored settings back rather than asking the model, which shows that the reset was
    // saved. The list has one path per area: the first keeps its font, the second has lost it, and
    // the other three were never set.
    EXPECT_EQ(vorlane::app_preferences::readHudFontPaths(vorlane::app_preferences::loadVideoExportSettings()),
        QStringList({ dejavu, QString(), QString(), QString(), QString() }));
}

// A preview surface whose settings map, skins and judge-line images the case
// sets, and which keeps what the form writes.
struct ScriptedSettingsSurface : vorlane::test::ScriptedPreviewSurface {
    // The settings map exactly as the test wrote it; a key left out stands for a value the runtime
    // doesn't hold. After a change the model has to read it again, through refresh() or a new
    // opening of the dialog.
    QVariantMap shown;
    QStringList skins;
    QStringList outlines;
    // Kept in the order of arrival, so a test can tell the first write from the later ones by
    // position.
    QList<std::pair<QString, QVariant>> writes;
    QVariantMap previewRenderSettings() const override { return shown; }
    QStringList availableSkinNames() const override { return skins; }
    QString skinDisplayName(const QString& name) const override { return name; }
    QStringList outlineFileNames() const override { return outlines; }
    // baseName() cuts at the first dot, so "ring.png" is shown as "ring".
    QString outlineDisplayName(const QString& file) const override { return QFileInfo(file).baseName(); }
    // Records the write and leaves the shown map alone. A value the form writes is therefore not
    // handed back at the next read unless the test puts it there.
    void applyPreviewRenderSetting(const QString& key, const QVariant& value) override
    {
        writes.append({ key, value });
    }
};

TEST_F(PreviewSettingsDialogTest, FireworkRowsTakeZeroAsAValueAndWriteTheirOwnKeys)
{
    ScriptedSettingsSurface surface;
    // The model is given the address of this pointer, not the surface itself. Surface and pointer
    // are declared before the model so that both outlive it.
    vorlane::PreviewSurface* slot = &surface;
    vorlane::ui::PreviewSettingsModel scripted(
        &services.shell, &services.uiRequests, &services.previewAppearance, &slot);
    // The engine doesn't take ownership of the model. The name has to exist before the pages are
    // created, because their previewSettings binding looks it up.
    qml.engine().rootContext()->setContextProperty(u"scriptedSettings"_s, &scripted);
    std::unique_ptr<QQuickItem> pages(
        qml.create("PreviewAppearancePages { width: 700; previewSettings: scriptedSettings; currentIndex: 2 }"));
    ASSERT_NE(pages, nullptr);
    QQuickItem* styleCombo = childItem(pages.get(), "previewFireworkStyleCombo");
    QQuickItem* brightness = childItem(pages.get(), "previewFireworkBrightnessSlider");
    ASSERT_TRUE(styleCombo && brightness);
    QQuickItem* styleRow = styleCombo->parentItem();

    // A null that QML sees as JavaScript null: the key is there but holds nothing, unlike in the
    // first case, where the key is absent.
    const QVariant null = QVariant::fromValue(nullptr);
    // Missing and null values take the fallbacks, style 0 and brightness 100, but a stored
    // brightness of 0 must stay 0. A fallback that tested for truth, such as value || 100, would
    // turn that 0 into 100, and the third case would catch it.
    const struct {
        const char* name;
        QVariantMap shown;
        int style;
        int brightness;
    } cases[] = {
        { "missing", {}, 0, 100 },
        { "null", { { u"fireworkStyle"_s, null }, { u"fireworkBrightness"_s, null } }, 0, 100 },
        { "zero", { { u"fireworkStyle"_s, 0 }, { u"fireworkBrightness"_s, 0 } }, 0, 0 },
        { "set", { { u"fireworkStyle"_s, 1 }, { u"fireworkBrightness"_s, 75 } }, 1, 75 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        surface.shown = c.shown;
        // Changing the surface's map tells the model nothing, so it is made to read the map again.
        scripted.refresh();
        qml.settle();
        const QVariant current = styleRow->property("currentValue");
        ASSERT_TRUE(current.isValid() && !current.isNull()) << "a missing style shows 0, not nothing";
        EXPECT_EQ(current.toInt(), c.style);
        EXPECT_EQ(styleCombo->property("currentIndex").toInt(), c.style);
        EXPECT_DOUBLE_EQ(brightness->property("value").toDouble(), c.brightness);
        EXPECT_EQ(brightness->property("readout").toString(), u"%1%"_s.arg(c.brightness));
    }
    EXPECT_TRUE(surface.writes.isEmpty()) << "showing values writes nothing";

    // Each row writes its own key: the picked style, then the dragged brightness.
    choose(styleCombo, 1);
    ASSERT_EQ(surface.writes.size(), 1);
    EXPECT_EQ(surface.writes.at(0), std::pair(u"fireworkStyle"_s, QVariant(1)));
    // The surface doesn't take over what is written, so the map is set by hand, which moves the
    // brightness handle from 75 to 100 before the drag.
    surface.shown = { { u"fireworkStyle"_s, 0 }, { u"fireworkBrightness"_s, 100 } };
    scripted.refresh();
    qml.settle();
    const double held = dragSliderTo(qml, brightness, 0.25);
    ASSERT_NEAR(held, 67.5, 3);
    ASSERT_GE(surface.writes.size(), 2);
    // Entry 0 is the style picked above. The drag may write more than once on its way, so
    // everything from entry 1 on must carry the brightness key, and the last entry must be the
    // rounded value at release.
    for (qsizetype i = 1; i < surface.writes.size(); ++i)
        EXPECT_EQ(surface.writes.at(i).first, u"fireworkBrightness"_s);
    EXPECT_EQ(surface.writes.last().second.toInt(), int(std::lround(held)));
    // The pages are bound to the local model, so they go first; settling then lets pending events
    // run while the model is still alive.
    pages.reset();
    qml.settle();
}

// The dialog over the real settings model on a scripted surface.
class ScriptedPreviewSettingsDialogTest : public PreviewSettingsDialogTest {
protected:
    void SetUp() override
    {
        PreviewSettingsDialogTest::SetUp();
        // Set before the scene is built, since the scene resolves scriptedSettings while it is
        // created.
        qml.engine().rootContext()->setContextProperty(u"scriptedSettings"_s, &scripted);
        QQuickItem* scene = createScene("Item { anchors.fill: parent\n"
                                        "  property alias dialog: dialog\n"
                                        "  PreviewSettingsDialog { id: dialog; previewSettings: scriptedSettings } }");
        ASSERT_NE(scene, nullptr);
        // The base fixture has already built a dialog over the real settings. From here on the
        // helpers use the one over the scripted surface, and the first stays closed.
        dialog = scene->property("dialog").value<QObject*>();
        ASSERT_NE(dialog, nullptr);
    }

    // The order of these three members matters: the model's initialiser takes the address of slot,
    // and slot that of surface. They are destroyed in reverse, so the model goes before what it
    // points to.
    ScriptedSettingsSurface surface;
    vorlane::PreviewSurface* slot = &surface;
    vorlane::ui::PreviewSettingsModel scripted { &services.shell, &services.uiRequests, &services.previewAppearance,
        &slot };
};

// Each of the two combos of the skin page writes the picked entry's index to
// its own property, once.
TEST_F(ScriptedPreviewSettingsDialogTest, PickingASkinAndAJudgeEffectStyleWritesTheirIndices)
{
    // Set after SetUp and before the page opens; the dialog reads the list on opening, so nothing
    // has to be refreshed by hand.
    surface.skins = { u"skinSD"_s, u"skinDX"_s };
    openPage(u"skin"_s);
    QQuickItem* skin = item("previewSkinCombo");
    QQuickItem* style = item("previewSkinJudgeEffectCombo");
    ASSERT_EQ(skin->property("count").toInt(), 2);
    // Both start at 0, so picking entry 1 is a real change for each and has to emit a signal.
    ASSERT_EQ(scripted.skinIndex(), 0);
    ASSERT_EQ(scripted.skinJudgeEffectIndex(), 0);
    // The spies watch the shared appearance state that the model writes to. Counting both signals
    // after each pick catches a double write as well as a combo that writes to the other one's
    // property.
    QSignalSpy skinWrites(&services.previewAppearance, &vorlane::PreviewAppearanceState::skinChanged);
    QSignalSpy styleWrites(&services.previewAppearance, &vorlane::PreviewAppearanceState::judgeEffectStyleChanged);

    choose(skin, 1);
    EXPECT_EQ(skinWrites.size(), 1);
    EXPECT_EQ(styleWrites.size(), 0);
    // The skin is stored by its name and not by its place in the list, while the judge effect
    // style below is stored as the number itself.
    EXPECT_EQ(services.previewAppearance.skin, u"skinDX"_s);
    EXPECT_EQ(scripted.skinIndex(), 1);
    EXPECT_EQ(skin->property("currentIndex").toInt(), 1);

    choose(style, 1);
    EXPECT_EQ(styleWrites.size(), 1);
    EXPECT_EQ(skinWrites.size(), 1);
    EXPECT_EQ(services.previewAppearance.judgeEffectStyle, 1);
    EXPECT_EQ(scripted.skinJudgeEffectIndex(), 1);
    EXPECT_EQ(style->property("currentIndex").toInt(), 1);
    EXPECT_EQ(scripted.skinIndex(), 1);
}

// Every opening reads the skins, the judge lines and the values anew: what
// the surface offers after a closing shows at the next opening.
TEST_F(ScriptedPreviewSettingsDialogTest, OpeningReadsSkinsJudgeLinesAndValuesAnew)
{
    surface.skins = { u"skinSD"_s };
    surface.shown = { { u"fireworkStyle"_s, 0 } };
    openPage(u"skin"_s);
    ASSERT_EQ(item("previewSkinCombo")->property("count").toInt(), 1);
    // Four entries are built in; the surface offers no images of its own yet.
    ASSERT_EQ(item("previewOutlineCombo")->property("count").toInt(), 4);
    close();

    // All three are changed while the dialog is closed and without telling the model, so only the
    // next opening can bring them into view.
    surface.skins = { u"skinSD"_s, u"skinDX"_s, u"skinNeo"_s };
    surface.outlines = { u"ring.png"_s };
    surface.shown = { { u"fireworkStyle"_s, 1 } };
    // The signal is used to count refreshes. The spy is made after the first opening, so it sees
    // the second one alone.
    QSignalSpy refreshed(&scripted, &vorlane::ui::PreviewSettingsModel::fontLibraryChanged);
    openPage(u"skin"_s);
    EXPECT_EQ(refreshed.size(), 1) << "one refresh per opening";
    QQuickItem* skin = item("previewSkinCombo");
    EXPECT_EQ(skin->property("count").toInt(), 3);
    QQuickItem* outline = item("previewOutlineCombo");
    EXPECT_EQ(outline->property("count").toInt(), 5);
    QString added;
    // The built-in entries take the places 0 to 3, so place 4 is the first image from the surface.
    QMetaObject::invokeMethod(outline, "textAt", Q_RETURN_ARG(QString, added), Q_ARG(int, 4));
    EXPECT_EQ(added, u"ring"_s);
    EXPECT_EQ(item("previewFireworkStyleCombo")->property("currentIndex").toInt(), 1);
}

// The two halves of the background: opaque in the surface and panel colours
// without the frosted material, at the dialogs' tint opacity over it.
TEST_F(PreviewSettingsDialogTest, TheBackgroundHalvesAreOpaqueUnlessTheMaterialShows)
{
    // This test brings its own window, which declares a backdropSource and has a flat colour
    // behind the dialog; the fixture's scene declares no such property.
    auto* window = qobject_cast<QQuickWindow*>(qml.createObject(
        "Window { width: 1100; height: 800; visible: true\n"
        "  readonly property Item backdropSource: scene\n"
        "  property alias dialog: framed\n"
        "  Item { id: scene; anchors.fill: parent\n"
        "    Rectangle { anchors.fill: parent; color: \"#336699\" }\n"
        "    PreviewSettingsDialog { id: framed; previewSettings: testPreviewSettings } } }"));
    ASSERT_NE(window, nullptr);
    std::unique_ptr<QQuickWindow> owned(window);
    // A window that isn't exposed draws no frames, and the checks below depend on what the dialog
    // shows.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Points the helpers at the dialog in this window.
    dialog = window->property("dialog").value<QObject*>();
    ASSERT_NE(dialog, nullptr);
    // Each half is an outer item whose first child is the one that carries the colour, so the
    // colour is read from that child.
    const auto colourOf = [&](const char* half) {
        QQuickItem* clip = item(half);
        return clip && !clip->childItems().isEmpty()
            ? vorlane::test::toColor(clip->childItems().constFirst()->property("color"))
            : QColor();
    };
    const auto themeColour = [&](const char* path) {
        return vorlane::test::toColor(qml.evaluate(QByteArray("Theme.colors.background.") + path));
    };
    const double tintOpacity = qml.theme()->property("dialogTintOpacity").toDouble();
    // The opacity must lie strictly between the limits: at 1.0 the frosted round would expect the
    // same as the plain one, and the test could not tell them apart.
    ASSERT_GT(tintOpacity, 0.0);
    ASSERT_LT(tintOpacity, 1.0);

    for (const bool materials : { false, true }) {
        SCOPED_TRACE(materials ? "frosted" : "plain");
        workbench->setBlurMaterialsEnabled(materials);
        openPage(u"video"_s);
        QObject* card = dialog->property("background").value<QObject*>();
        // The switch doesn't have to reach the card at once, so the test waits up to five seconds
        // for the material to be on or off before it reads colours.
        ASSERT_TRUE(qml.waitUntil([&] { return card->property("materialActive").toBool() == materials; }, 5000));
        const double alpha = materials ? tintOpacity : 1.0;
        const struct {
            const char* half;
            const char* colour;
        } halves[] = { { "previewSettingsSidebarTint", "surface" }, { "previewSettingsPanelTint", "panel" } };
        for (const auto& h : halves) {
            SCOPED_TRACE(h.half);
            const QColor shown = colourOf(h.half);
            const QColor theme = themeColour(h.colour);
            // rgb() leaves the alpha out, so this compares the colour alone; the opacity is
            // checked on the next line.
            EXPECT_EQ(shown.rgb(), theme.rgb());
            // The tolerance is half of one 8-bit step, about 0.002, which allows for rounding in a
            // stored alpha but not for a different opacity.
            EXPECT_NEAR(shown.alphaF(), alpha, 0.5 / 255);
        }
        close();
    }
    workbench->setBlurMaterialsEnabled(true);
}

TEST_F(PreviewSettingsDialogTest, HudFontFollowsTheAreaAndAFailedImportIsReported)
{
    const QString dejavu = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s;
    if (!QFileInfo::exists(dejavu))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    openPage(u"skin"_s);
    QQuickItem* area = item("previewHudFontAreaCombo");
    QQuickItem* fontRow = childItem(item("previewHudFontSection"), "previewHudFontCombo");
    ASSERT_NE(fontRow, nullptr);
    QQuickItem* sample = item("previewHudFontSample");
    const QVariantList areas = previewSettings->property("hudFontAreaOptions").toList();
    ASSERT_GE(areas.size(), 2);

    // Each area keeps its own font: the second one gets DejaVu, the first stays default.
    QMetaObject::invokeMethod(area, "activated", Q_ARG(int, 1));
    qml.settle();
    EXPECT_EQ(previewSettings->property("hudFontAreaIndex").toInt(), 1);
    EXPECT_EQ(sample->property("text").toString(), areas.at(1).toMap().value(u"sample"_s).toString());
    previewSettings->setProperty("hudFontPath", dejavu);
    qml.settle();
    EXPECT_EQ(sample->property("font").value<QFont>().family(), u"DejaVu Sans"_s);
    // Going back to the first area must show its own empty path and its own sample text, although
    // DejaVu was set a moment ago for the other one.
    QMetaObject::invokeMethod(area, "activated", Q_ARG(int, 0));
    qml.settle();
    EXPECT_EQ(previewSettings->property("hudFontPath").toString(), QString());
    EXPECT_EQ(sample->property("text").toString(), areas.at(0).toMap().value(u"sample"_s).toString());
    EXPECT_NE(sample->property("font").value<QFont>().family(), u"DejaVu Sans"_s);
    EXPECT_EQ(area->property("currentIndex").toInt(), 0);
    // The second visit shows that the font was kept for the area and not merely held while the
    // area was on show.
    QMetaObject::invokeMethod(area, "activated", Q_ARG(int, 1));
    qml.settle();
    EXPECT_EQ(previewSettings->property("hudFontPath").toString(), dejavu);
    EXPECT_EQ(sample->property("font").value<QFont>().family(), u"DejaVu Sans"_s);

    // Importing a file that is no font: a warning with the reason, the font unchanged.
    QTemporaryDir folder;
    const QString broken = folder.filePath(u"broken.ttf"_s);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a font");
    // Closing writes the buffered bytes out, so the import finds the full content on disk.
    file.close();
    // Both spies are in place before the click, so neither the request for a file nor the notice
    // can be missed.
    QSignalSpy asked(&services.uiRequests, &vorlane::UiRequestService::fileRequested);
    QSignalSpy notices(&services.uiRequests, &vorlane::UiRequestService::noticeRequested);
    qml.click(item("previewHudFontImportButton"));
    ASSERT_EQ(asked.size(), 1);
    // Plays the part of the file picker. The first argument of the request is handed back with the
    // answer, so that the answer is matched to this request.
    services.uiRequests.submitFileResult(asked.first().at(0).toString(), QUrl::fromLocalFile(broken));
    // The notice may come later than the answer, so it is waited for. Its second argument is a map
    // with the text and the title.
    ASSERT_TRUE(qml.waitUntil([&] { return notices.size() == 1; }, 5000));
    const QVariantMap notice = notices.first().at(1).toMap();
    EXPECT_EQ(notice.value(u"text"_s).toString(), u"That file is not a valid font."_s);
    EXPECT_EQ(notice.value(u"title"_s).toString(), qtTrId("dialog.video_export.option.import_hud_font"));
    // The failed import must leave the area's font as it was and the dialog open, so that the user
    // can try another file.
    EXPECT_EQ(previewSettings->property("hudFontPath").toString(), dejavu);
    EXPECT_TRUE(dialog->property("visible").toBool());
}

TEST_F(PreviewSettingsDialogTest, FlowSpeedLabelKeepsOneDecimalUnlessItNeedsTwo)
{
    // The function is called on the pages directly; they can be found in the dialog's content
    // without opening it.
    QQuickItem* pages = item("previewAppearancePages");
    // The second decimal is shown when it says something: 2.25 keeps both. 1.0004 comes to 1.00 at
    // two decimals, whose last zero is dropped, so the label is "1.0" as for a plain 1.
    const QList<std::pair<double, QString>> cases
        = { { 1, u"1.0"_s }, { 7.5, u"7.5"_s }, { 2.25, u"2.25"_s }, { 9.75, u"9.75"_s }, { 1.0004, u"1.0"_s } };
    for (const auto& [speed, text] : cases) {
        QVariant result;
        QMetaObject::invokeMethod(pages, "flowSpeedLabel", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, speed));
        EXPECT_EQ(result.toString(), text) << speed;
    }
}

// The dialog over an asset folder that holds two judge-line images.
class PreviewSettingsJudgeLineTest : public PreviewSettingsDialogTest {
protected:
    // The folder is filled and set as the asset directory before the base fixture builds the model
    // and the dialog, so they find the two images from the start.
    void SetUp() override
    {
        ASSERT_TRUE(assets.isValid());
        // The content is just the letters "png" and no real image; the test looks at file names
        // alone. The names differ in case on purpose: "a" is listed before "B", while a plain
        // comparison of character codes would put "B" first.
        vorlane::test::writeFileBytes(assets.filePath(u"background/outlines/a.png"_s), "png");
        vorlane::test::writeFileBytes(assets.filePath(u"background/outlines/B.png"_s), "png");
        vorlane::ui::setAssetDirectoryOverride(assets.path());
        PreviewSettingsDialogTest::SetUp();
    }
    // The base fixture is taken down while the override still holds, and only then is the override
    // removed, so that tests after this one don't look in a folder that is about to be deleted.
    void TearDown() override
    {
        PreviewSettingsDialogTest::TearDown();
        vorlane::ui::setAssetDirectoryOverride(QString());
    }
    // A member rather than a local, so the folder exists for the whole test; it is deleted
    // together with the fixture.
    QTemporaryDir assets;
};

TEST_F(PreviewSettingsJudgeLineTest, PickingACustomJudgeLineSelectsItsImage)
{
    openPage(u"skin"_s);
    QQuickItem* outline = item("previewOutlineCombo");
    // Four built-in entries and the two images, which therefore sit at 4 and 5.
    ASSERT_EQ(outline->property("count").toInt(), 6);
    // The cases go from one image to the other and then to a built-in entry. The last step shows
    // that leaving the images also clears the surface's custom file name.
    const struct {
        int index;
        const char* file;
        const char* shown;
    } cases[] = { { 5, "B.png", "B" }, { 4, "a.png", "a" }, { 2, "", "Judge Area" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        choose(outline, c.index);
        EXPECT_EQ(previewSettings->outlineIndex(), c.index);
        EXPECT_EQ(services.previewSurface->customOutlineFileName(), QLatin1String(c.file));
        EXPECT_EQ(outline->property("currentIndex").toInt(), c.index);
        EXPECT_EQ(outline->property("displayText").toString(), QLatin1String(c.shown));
    }
}

// Built on the plain QML fixture and not on the preferences one, since these tests hand null to
// the form in place of a settings model.
class AppearancePagesWithoutModelTest : public vorlane::test::QmlTest { };

TEST_F(AppearancePagesWithoutModelTest, RowsAreEmptyAndTakeTheirFallbacks)
{
    qml.window().resize(800, 900);
    QQuickItem* dialogHolder = qml.create("Item { anchors.fill: parent\n"
                                          "  property alias dialog: dialog\n"
                                          "  PreviewSettingsDialog { id: dialog; previewSettings: null } }");
    ASSERT_NE(dialogHolder, nullptr);
    QObject* dialog = dialogHolder->property("dialog").value<QObject*>();
    // Even without a model the dialog has to open; the heading then falls back to the dialog's
    // general title because there are no page entries to take one from.
    QMetaObject::invokeMethod(dialog, "openPage", Q_ARG(QVariant, u"skin"_s));
    ASSERT_TRUE(qml.waitUntil([dialog] { return dialog->property("opened").toBool(); }));
    QObject* content = dialog->property("contentItem").value<QObject*>();
    EXPECT_EQ(vorlane::test::childProperty(content, "previewSettingsPageTitle", "text").toString(), u"Preview Settings"_s);
    EXPECT_EQ(childItem(content, "previewSettingsNavigation_0"), nullptr) << "no entries without a model";
    // The skin combo has no list to select from, hence -1. The others show the index their row
    // falls back to, which for the judge line is 1 and not 0.
    EXPECT_EQ(vorlane::test::childProperty(content, "previewSkinCombo", "currentIndex").toInt(), -1);
    EXPECT_EQ(vorlane::test::childProperty(content, "previewSkinJudgeEffectCombo", "currentIndex").toInt(), 0);
    EXPECT_EQ(vorlane::test::childProperty(content, "previewOutlineCombo", "currentIndex").toInt(), 1);
    EXPECT_EQ(vorlane::test::childProperty(content, "previewHudFontAreaCombo", "currentIndex").toInt(), 0);
    EXPECT_EQ(vorlane::test::childProperty(content, "previewHudFontSample", "text").toString(), QString());
    EXPECT_EQ(vorlane::test::childProperty(content, "previewFireworkBrightnessSlider", "value").toDouble(), 100);
    QMetaObject::invokeMethod(dialog, "close");
    ASSERT_TRUE(qml.waitUntil([dialog] { return !dialog->property("visible").toBool(); }));

    // Starts on the gameplay page, so controls of the visual and skin pages must not exist yet.
    QQuickItem* pages = qml.create("PreviewAppearancePages { width: 600; previewSettings: null; currentIndex: 1 }");
    ASSERT_NE(pages, nullptr);
    // A page is made the first time it is shown and kept from then on.
    EXPECT_EQ(childItem(pages, "previewLayoutSquareScaleSlider"), nullptr);
    EXPECT_EQ(childItem(pages, "previewSkinCombo"), nullptr);
    struct Slider {
        const char* name;
        int page;
        double from, to, step, value;
    };
    // Without a model a write has nowhere to go and must pass without effect: the flow speed
    // slider below still shows 0, not 3.
    QMetaObject::invokeMethod(pages, "put", Q_ARG(QVariant, u"tapFlowSpeed"_s), Q_ARG(QVariant, 3));
    // The ranges, steps and fallbacks belong to the form itself and hold without a model. The
    // first entry is on the page already shown; the second switches to the visual page, which is
    // made by that.
    for (const Slider s : { Slider { "previewTapFlowSpeedSlider", 1, 0, 12, 0.25, 0 },
             Slider { "previewLayoutSquareScaleSlider", 0, 50, 100, 5, 95 } }) {
        SCOPED_TRACE(s.name);
        pages->setProperty("currentIndex", s.page);
        // Looked up straight after the switch without settling, so the page has to be created at
        // once and not some time later.
        QQuickItem* slider = childItem(pages, s.name);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->property("label").toString(), QString());
        EXPECT_DOUBLE_EQ(slider->property("from").toDouble(), s.from);
        EXPECT_DOUBLE_EQ(slider->property("to").toDouble(), s.to);
        EXPECT_DOUBLE_EQ(slider->property("stepSize").toDouble(), s.step);
        EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), s.value);
    }
    // The judge effect boxes are absent without a model, though the gameplay page that holds them
    // was shown.
    EXPECT_EQ(childItem(pages, "previewJudgeEffect_judgeEffectTap"), nullptr);
    // The visual page is current by now, yet the gameplay page's combo can still be found, empty
    // as it is. The skin page was never shown in these pages, so its combo is still missing.
    ASSERT_NE(childItem(pages, "previewCenterDisplayCombo"), nullptr) << "the gameplay page stays";
    EXPECT_EQ(childItem(pages, "previewCenterDisplayCombo")->property("count").toInt(), 0);
    EXPECT_EQ(childItem(pages, "previewSkinCombo"), nullptr);
    // Both items came from qml.create as plain pointers, and the test deletes them itself while
    // the harness is still there.
    delete pages;
    delete dialogHolder;
}

} // namespace
