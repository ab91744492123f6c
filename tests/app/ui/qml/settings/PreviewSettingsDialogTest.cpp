// The preview settings dialog and its appearance pages over the real preview
// settings model of an editor session.

#include "support/OpenedUrls.h"
#include "PreferencesFixture.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;

namespace {

class PreviewSettingsDialogTest : public vorlane::test::PreferencesQmlTest {
protected:
    void SetUp() override
    {
        PreferencesQmlTest::SetUp();
        qml.window().resize(1100, 800);
        holder = createScene("Item { anchors.fill: parent\n"
                             "  property alias dialog: dialog\n"
                             "  PreviewSettingsDialog { id: dialog; previewSettings: testPreviewSettings } }");
        ASSERT_NE(holder, nullptr);
        dialog = holder->property("dialog").value<QObject*>();
        ASSERT_NE(dialog, nullptr);
    }

    void openPage(const QString& id)
    {
        QMetaObject::invokeMethod(dialog, "openPage", Q_ARG(QVariant, id));
        ASSERT_TRUE(qml.waitUntil([this] { return dialog->property("opened").toBool(); }));
    }

    void close()
    {
        QMetaObject::invokeMethod(dialog, "close");
        ASSERT_TRUE(qml.waitUntil([this] { return !dialog->property("visible").toBool(); }));
    }

    QQuickItem* item(const char* name)
    {
        QQuickItem* found = childItem(dialog->property("contentItem").value<QQuickItem*>(), name);
        if (!found)
            found = childItem(dialog->property("background").value<QQuickItem*>(), name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString heading() { return item("previewSettingsPageTitle")->property("text").toString(); }
    QVariant value(const char* key) { return previewSettings->values().value(QString::fromLatin1(key)); }

    QQuickItem* holder = nullptr;
    QObject* dialog = nullptr;
};

TEST_F(PreviewSettingsDialogTest, OpenPageChoosesThePageAndOpenKeepsTheLastOne)
{
    struct Case {
        QString id;
        int index;
        QString title;
    };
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
    first->forceActiveFocus(Qt::TabFocusReason);
    qml.key(Qt::Key_Up);
    EXPECT_EQ(dialog->property("currentPageIndex").toInt(), 0);
    for (int expected : { 1, 2, 2 }) {
        qml.key(Qt::Key_Down);
        EXPECT_EQ(dialog->property("currentPageIndex").toInt(), expected);
    }
    close();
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
    for (const Case c : { Case { 649 + margins, 140, 18 }, Case { 650 + margins, 180, 32 }, Case { 1100, 180, 32 } }) {
        SCOPED_TRACE(c.windowWidth);
        qml.window().resize(c.windowWidth, 800);
        openPage(u"video"_s);
        qml.settle();
        EXPECT_LE(dialog->property("width").toDouble(), 960);
        EXPECT_DOUBLE_EQ(item("previewSettingsSidebar")->width(), c.sidebar);
        QQuickItem* panel = item("previewSettingsPanel");
        EXPECT_DOUBLE_EQ(panel->x(), c.sidebar + c.margin);
        EXPECT_DOUBLE_EQ(dialog->property("availableWidth").toDouble() - panel->x() - panel->width(), c.margin);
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
    QTest::mouseDClick(&qml.window(), Qt::LeftButton, Qt::NoModifier,
        readout->mapToScene(QPointF(readout->width() / 2, readout->height() / 2)).toPoint());
    qml.settle();
    qml.key(Qt::Key_A, Qt::ControlModifier);
    qml.typeText(u"3.3"_s);
    qml.key(Qt::Key_Return);
    qml.settle();
    EXPECT_DOUBLE_EQ(value("tapFlowSpeed").toDouble(), 3.25);
    EXPECT_EQ(readout->property("text").toString(), u"3.25"_s);

    // "FiNALE Style" writes false, not its index.
    QQuickItem* stackOrder = item("previewSlideStackOrderCombo");
    ASSERT_EQ(stackOrder->property("count").toInt(), 2);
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
    previewSettings->setValue(u"judgeEffectTap"_s, true);
    qml.settle();
    ASSERT_EQ(value("judgeEffectTap"), QVariant(true));
    EXPECT_TRUE(item("previewJudgeEffect_judgeEffectTap")->property("checked").toBool()) << "the box follows the model after a toggle";

    // Open Directory hands the skin folder to the desktop.
    vorlane::test::OpenedUrls catcher;
    QDesktopServices::setUrlHandler(u"file"_s, &catcher, "open");
    close();
    openPage(u"skin"_s);
    qml.click(item("previewOpenSkinDirectoryButton"));
    qml.click(item("previewOpenJudgeLineDirectoryButton"));
    QDesktopServices::unsetUrlHandler(u"file"_s);
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_TRUE(catcher.urls.at(0).isLocalFile());
    EXPECT_TRUE(catcher.urls.at(1).isLocalFile());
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
    QMetaObject::invokeMethod(area, "activated", Q_ARG(int, 0));
    qml.settle();
    EXPECT_EQ(previewSettings->property("hudFontPath").toString(), QString());
    EXPECT_EQ(sample->property("text").toString(), areas.at(0).toMap().value(u"sample"_s).toString());
    EXPECT_NE(sample->property("font").value<QFont>().family(), u"DejaVu Sans"_s);
    EXPECT_EQ(area->property("currentIndex").toInt(), 0);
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
    file.close();
    QSignalSpy asked(&services.uiRequests, &vorlane::UiRequestService::fileRequested);
    QSignalSpy notices(&services.uiRequests, &vorlane::UiRequestService::noticeRequested);
    qml.click(item("previewHudFontImportButton"));
    ASSERT_EQ(asked.size(), 1);
    services.uiRequests.submitFileResult(asked.first().at(0).toString(), QUrl::fromLocalFile(broken));
    ASSERT_TRUE(qml.waitUntil([&] { return notices.size() == 1; }, 5000));
    const QVariantMap notice = notices.first().at(1).toMap();
    EXPECT_EQ(notice.value(u"text"_s).toString(), u"That file is not a valid font."_s);
    EXPECT_EQ(notice.value(u"title"_s).toString(), qtTrId("dialog.video_export.option.import_hud_font"));
    EXPECT_EQ(previewSettings->property("hudFontPath").toString(), dejavu);
    EXPECT_TRUE(dialog->property("visible").toBool());
}

TEST_F(PreviewSettingsDialogTest, FlowSpeedLabelKeepsOneDecimalUnlessItNeedsTwo)
{
    QQuickItem* pages = item("previewAppearancePages");
    const QList<std::pair<double, QString>> cases
        = { { 1, u"1.0"_s }, { 7.5, u"7.5"_s }, { 2.25, u"2.25"_s }, { 9.75, u"9.75"_s }, { 1.0004, u"1.0"_s } };
    for (const auto& [speed, text] : cases) {
        QVariant result;
        QMetaObject::invokeMethod(pages, "flowSpeedLabel", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, speed));
        EXPECT_EQ(result.toString(), text) << speed;
    }
}

class AppearancePagesWithoutModelTest : public vorlane::test::QmlTest { };

TEST_F(AppearancePagesWithoutModelTest, RowsAreEmptyAndTakeTheirFallbacks)
{
    qml.window().resize(800, 900);
    QQuickItem* dialogHolder = qml.create("Item { anchors.fill: parent\n"
                                          "  property alias dialog: dialog\n"
                                          "  PreviewSettingsDialog { id: dialog; previewSettings: null } }");
    ASSERT_NE(dialogHolder, nullptr);
    QObject* dialog = dialogHolder->property("dialog").value<QObject*>();
    QMetaObject::invokeMethod(dialog, "openPage", Q_ARG(QVariant, u"skin"_s));
    ASSERT_TRUE(qml.waitUntil([dialog] { return dialog->property("opened").toBool(); }));
    QObject* content = dialog->property("contentItem").value<QObject*>();
    EXPECT_EQ(vorlane::test::childProperty(content, "previewSettingsPageTitle", "text").toString(), u"Preview Settings"_s);
    EXPECT_EQ(childItem(content, "previewSettingsNavigation_0"), nullptr) << "no entries without a model";
    EXPECT_EQ(vorlane::test::childProperty(content, "previewSkinCombo", "currentIndex").toInt(), -1);
    EXPECT_EQ(vorlane::test::childProperty(content, "previewSkinJudgeEffectCombo", "currentIndex").toInt(), 0);
    EXPECT_EQ(vorlane::test::childProperty(content, "previewOutlineCombo", "currentIndex").toInt(), 1);
    EXPECT_EQ(vorlane::test::childProperty(content, "previewHudFontAreaCombo", "currentIndex").toInt(), 0);
    EXPECT_EQ(vorlane::test::childProperty(content, "previewHudFontSample", "text").toString(), QString());
    EXPECT_EQ(vorlane::test::childProperty(content, "previewFireworkBrightnessSlider", "value").toDouble(), 100);
    QMetaObject::invokeMethod(dialog, "close");
    ASSERT_TRUE(qml.waitUntil([dialog] { return !dialog->property("visible").toBool(); }));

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
    QMetaObject::invokeMethod(pages, "put", Q_ARG(QVariant, u"tapFlowSpeed"_s), Q_ARG(QVariant, 3));
    for (const Slider s : { Slider { "previewTapFlowSpeedSlider", 1, 0, 12, 0.25, 0 },
             Slider { "previewLayoutSquareScaleSlider", 0, 50, 100, 5, 95 } }) {
        SCOPED_TRACE(s.name);
        pages->setProperty("currentIndex", s.page);
        QQuickItem* slider = childItem(pages, s.name);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->property("label").toString(), QString());
        EXPECT_DOUBLE_EQ(slider->property("from").toDouble(), s.from);
        EXPECT_DOUBLE_EQ(slider->property("to").toDouble(), s.to);
        EXPECT_DOUBLE_EQ(slider->property("stepSize").toDouble(), s.step);
        EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), s.value);
    }
    EXPECT_EQ(childItem(pages, "previewJudgeEffect_judgeEffectTap"), nullptr);
    ASSERT_NE(childItem(pages, "previewCenterDisplayCombo"), nullptr) << "the gameplay page stays";
    EXPECT_EQ(childItem(pages, "previewCenterDisplayCombo")->property("count").toInt(), 0);
    EXPECT_EQ(childItem(pages, "previewSkinCombo"), nullptr);
    delete pages;
    delete dialogHolder;
}

} // namespace
