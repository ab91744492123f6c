// The cover inspector in the real module over a stand-in session: the Canvas
// tab's size, output field and background rows, the Layer tab's header,
// common rows, card, image, text and chart-frame sections.
#include "export/CoverFixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using vorlane::test::childItem;
using vorlane::test::childObject;
using vorlane::test::childProperty;
using vorlane::test::CoverFixture;

class CoverCanvasSettingsTest : public CoverFixture {
protected:
    void SetUp() override
    {
        CoverFixture::SetUp();
        showTab(0);
    }
    QQuickItem* outputField() const { return item("coverOutputFileField"); }
};

TEST_F(CoverCanvasSettingsTest, SizeComboListsTheSessionsSizesByIndex)
{
    QQuickItem* combo = item("coverResolutionCombo");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->property("currentIndex").toInt(), 1);
    EXPECT_EQ(combo->property("displayText").toString(), u"1080 × 1080"_s);
    EXPECT_EQ(combo->property("count").toInt(), 4);
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, 3));
    qml.settle();
    EXPECT_EQ(session->property("resolutionIndex").toInt(), 3);
    EXPECT_EQ(combo->property("displayText").toString(), u"2560 × 1440"_s);
}

// Enter hands the text over as typed; the field then shows the session's
// normalised value, or its unchanged value when the session refused the text.
TEST_F(CoverCanvasSettingsTest, OutputFieldShowsWhatTheSessionKept)
{
    ASSERT_EQ(outputField()->property("text").toString(), u"card.jpg"_s);

    typeInto(outputField(), u" covers//front.png "_s);
    EXPECT_EQ(session->property("outputFile").toString(), u"covers/front.png"_s);
    EXPECT_EQ(outputField()->property("text").toString(), u"covers/front.png"_s);

    for (const QString& refused : { u"   "_s, u"folder/"_s }) {
        typeInto(outputField(), refused);
        EXPECT_EQ(session->property("outputFile").toString(), u"covers/front.png"_s) << refused.toStdString();
        EXPECT_EQ(outputField()->property("text").toString(), u"covers/front.png"_s) << refused.toStdString();
    }

    // The same name again changes nothing in the session; the field still shows its value.
    typeInto(outputField(), u"covers/./front.png"_s);
    EXPECT_EQ(outputField()->property("text").toString(), u"covers/front.png"_s);
}

// A name set elsewhere (here the browse answer) shows at once, with the full
// path as the field's tip while it is hovered and not focused.
TEST_F(CoverCanvasSettingsTest, BrowseAnswerShowsTheNewNameAndPath)
{
    qml.click(item("coverBrowseOutputButton"));
    EXPECT_EQ(session->callsOf(u"browseOutputFile"_s).size(), 1);

    qml.click(item("elsewhere"));
    session->answerOutputBrowse(u"/charts/song/art/browsed.png"_s);
    qml.settle();
    EXPECT_EQ(outputField()->property("text").toString(), u"art/browsed.png"_s);

    QObject* tip = childObject(outputField(), "coverOutputFileTooltip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->property("text").toString(), u"/charts/song/art/browsed.png"_s);
    qml.hover(outputField());
    EXPECT_TRUE(qml.waitUntil([&] { return tip->property("opened").toBool(); }));

    // Focused, the field shows no tip.
    qml.click(outputField());
    EXPECT_TRUE(qml.waitUntil([&] { return !tip->property("visible").toBool(); }));
    qml.leave();
}

// A change signal with an unchanged path (a new size) leaves typed text alone.
TEST_F(CoverCanvasSettingsTest, OutputChangeWithTheSamePathKeepsTypedText)
{
    typeInto(outputField(), u"draft"_s, false);
    session->setProperty("resolutionIndex", 2);
    qml.settle();
    EXPECT_EQ(outputField()->property("text").toString(), u"draft"_s);
}

// Transparent disables brightness, blur and the image button; Custom image
// enables the button, which asks for the picture. A typed brightness of 70
// sets 0.7. Busy disables nothing.
TEST_F(CoverCanvasSettingsTest, BackgroundModeGatesItsRows)
{
    QQuickItem* mode = item("coverBackgroundModeCombo");
    ASSERT_NE(mode, nullptr);
    struct Case {
        int mode;
        bool imageButton;
        bool others;
    };
    for (const Case c : { Case { 2, false, false }, Case { 1, true, true }, Case { 0, false, true } }) {
        QMetaObject::invokeMethod(mode, "activated", Q_ARG(int, c.mode));
        qml.settle();
        EXPECT_EQ(session->property("backgroundMode").toInt(), c.mode);
        EXPECT_EQ(mode->property("currentIndex").toInt(), c.mode);
        EXPECT_EQ(enabled("coverBackgroundImageButton"), c.imageButton) << c.mode;
        EXPECT_EQ(enabled("coverBackgroundBrightnessSlider"), c.others) << c.mode;
        EXPECT_EQ(enabled("coverBlurBackgroundSwitch"), c.others) << c.mode;
        session->clearCalls();
        qml.click(item("coverBackgroundImageButton"));
        EXPECT_EQ(session->calls(), c.imageButton ? QStringList { u"browseBackgroundImage()"_s } : QStringList())
            << c.mode;
    }

    EXPECT_EQ(readout("coverBackgroundBrightnessSlider"), u"45%"_s);
    typeIntoReadout(item("coverBackgroundBrightnessSlider"), u"70"_s);
    EXPECT_DOUBLE_EQ(session->property("backgroundBrightness").toDouble(), 0.7);
    EXPECT_EQ(readout("coverBackgroundBrightnessSlider"), u"70%"_s);

    session->setBusy(true);
    qml.settle();
    qml.click(item("coverBlurBackgroundSwitch"));
    EXPECT_FALSE(session->property("blurBackground").toBool());
    EXPECT_FALSE(item("coverBlurBackgroundSwitch")->property("checked").toBool());
    EXPECT_TRUE(enabled("coverResolutionCombo"));
    EXPECT_TRUE(enabled("coverOutputFileField"));
}

class CoverLayerInspectorTest : public CoverFixture {
protected:
    QQuickItem* inspector() const { return part("inspector"); }
    QString addText()
    {
        auto* text = session->model().addTextLayer(u"Hello"_s);
        select(text->key());
        return text->key();
    }
    QString addChartFrame()
    {
        auto* frame = session->model().addChartFrameLayer(12.5);
        select(frame->key());
        return frame->key();
    }
    QQuickItem* comboOf(const char* name) const { return item(name); }
    QStringList comboLabels(QQuickItem* combo) const
    {
        QStringList labels;
        for (const QVariant& option : combo->property("model").toList())
            labels << option.toMap().value(u"label"_s).toString();
        return labels;
    }
};

// Without a layer only the hint shows; the card's sections show only for the
// card, and each kind's section only for its kind.
TEST_F(CoverLayerInspectorTest, SectionsFollowTheActiveLayer)
{
    const char* sections[] = { "coverCardOptionsSection", "coverCardFontSection", "coverImageSection",
        "coverTextSection", "coverChartFrameSection" };
    auto shownSections = [&] {
        QStringList names;
        for (const char* name : sections) {
            if (shown(name))
                names << QString::fromLatin1(name);
        }
        return names;
    };

    select(QString());
    EXPECT_TRUE(shown("coverLayerEmptyHint"));
    EXPECT_EQ(childProperty(root, "coverLayerEmptyHint", "text").toString(),
        u"Select a chart-frame layer to edit its time"_s);
    for (const char* name : { "coverLayerHeader", "coverLayerOpacitySlider", "coverLayerSizeSlider",
             "coverLayerRotationSlider" })
        EXPECT_FALSE(shown(name)) << name;
    EXPECT_TRUE(shownSections().isEmpty());

    select(u"card"_s);
    EXPECT_FALSE(shown("coverLayerEmptyHint"));
    EXPECT_EQ(childProperty(root, "coverLayerTitle", "text").toString(), u"Difficulty card"_s);
    EXPECT_TRUE(shown("coverLayerRotationSlider"));
    EXPECT_EQ(shownSections(), QStringList({ u"coverCardOptionsSection"_s, u"coverCardFontSection"_s }));

    select(session->model().addImageLayer(QString())->key());
    EXPECT_EQ(childProperty(root, "coverLayerTitle", "text").toString(), u"Image"_s);
    EXPECT_EQ(shownSections(), QStringList({ u"coverImageSection"_s }));
    qml.click(item("coverChooseImageButton"));
    EXPECT_EQ(session->callsOf(u"browseActiveLayerImage"_s).size(), 1);

    addText();
    EXPECT_EQ(shownSections(), QStringList({ u"coverTextSection"_s }));
    addChartFrame();
    EXPECT_EQ(shownSections(), QStringList({ u"coverChartFrameSection"_s }));
}

// The header's buttons send the opposite of what the layer shows and follow
// the layer back; the common rows scale and write through the session.
TEST_F(CoverLayerInspectorTest, HeaderAndCommonRowsWriteThroughTheSession)
{
    addText();
    QQuickItem* eye = item("coverLayerVisibleButton");
    QQuickItem* lock = item("coverLayerLockButton");
    EXPECT_EQ(eye->property("tooltip").toString(), u"Hide"_s);
    EXPECT_TRUE(eye->property("iconSource").toString().endsWith(u"icons/eye.svg"_s));
    EXPECT_EQ(lock->property("tooltip").toString(), u"Lock"_s);
    EXPECT_TRUE(lock->property("iconSource").toString().endsWith(u"icons/lock-open.svg"_s));

    qml.click(eye);
    qml.click(lock);
    EXPECT_EQ(session->calls(), QStringList({ u"setActiveLayerVisible(false)"_s, u"setActiveLayerLocked(true)"_s }));
    EXPECT_EQ(eye->property("tooltip").toString(), u"Show"_s);
    EXPECT_TRUE(eye->property("iconSource").toString().endsWith(u"icons/eye-off.svg"_s));
    EXPECT_EQ(lock->property("tooltip").toString(), u"Unlock"_s);
    EXPECT_TRUE(lock->property("iconSource").toString().endsWith(u"icons/lock.svg"_s));
    qml.click(eye);
    EXPECT_EQ(session->calls().last(), u"setActiveLayerVisible(true)"_s);

    session->clearCalls();
    session->layer()->setSizeFraction(0.3);
    session->layer()->setRotation(-45);
    qml.settle();
    EXPECT_EQ(readout("coverLayerOpacitySlider"), u"100%"_s);
    EXPECT_EQ(readout("coverLayerSizeSlider"), u"30%"_s);
    EXPECT_EQ(readout("coverLayerRotationSlider"), u"-45°"_s);
    typeIntoReadout(item("coverLayerOpacitySlider"), u"40"_s);
    typeIntoReadout(item("coverLayerSizeSlider"), u"120"_s);
    typeIntoReadout(item("coverLayerRotationSlider"), u"-90"_s);
    EXPECT_EQ(session->calls(), QStringList({ u"setActiveLayerOpacity(0.4)"_s, u"setActiveLayerSizeFraction(1.2)"_s,
                                    u"setActiveLayerRotation(-90)"_s }));
    EXPECT_EQ(readout("coverLayerRotationSlider"), u"-90°"_s);
    for (const char* name : { "coverLayerOpacitySlider", "coverLayerSizeSlider", "coverLayerRotationSlider" })
        EXPECT_EQ(item(name)->property("labelWidth").toInt(), 88) << name;
}

// The outline and shadow rows: their read-outs, ranges and label column, a
// value beyond a row's range shown as it is with the handle at the end, and
// the rows usable while their effect is off.
TEST_F(CoverLayerInspectorTest, TextEffectRowsShowTheLayersValues)
{
    addText();
    auto* text = session->layer();
    text->setTextStrokeWidth(2.5);
    text->setTextShadowOpacity(0.6);
    text->setTextShadowBlur(12);
    text->setTextShadowOffsetX(150);
    text->setTextShadowOffsetY(-4);
    qml.settle();

    struct Row {
        const char* name;
        QString readout;
        double from;
        double to;
        double step;
    };
    const Row rows[] = {
        { "coverTextStrokeWidthSlider", u"2.5 px"_s, 0, 30, 0.5 },
        { "coverTextEffectSlider_textShadowOpacity", u"0.60"_s, 0, 1, 0.01 },
        { "coverTextEffectSlider_textShadowBlur", u"12 px"_s, 0, 60, 1 },
        { "coverTextEffectSlider_textShadowOffsetX", u"150 px"_s, -100, 100, 1 },
        { "coverTextEffectSlider_textShadowOffsetY", u"-4 px"_s, -100, 100, 1 },
    };
    for (const Row& row : rows) {
        QQuickItem* slider = item(row.name);
        ASSERT_NE(slider, nullptr) << row.name;
        EXPECT_EQ(readout(slider), row.readout) << row.name;
        EXPECT_EQ(slider->property("from").toDouble(), row.from) << row.name;
        EXPECT_EQ(slider->property("to").toDouble(), row.to) << row.name;
        EXPECT_EQ(slider->property("stepSize").toDouble(), row.step) << row.name;
        EXPECT_EQ(slider->property("labelWidth").toInt(), 120) << row.name;
        EXPECT_TRUE(slider->isEnabled()) << row.name;
    }
    EXPECT_FALSE(text->textStrokeEnabled());
    EXPECT_FALSE(text->textShadowEnabled());
    QObject* offsetTrack = item("coverTextEffectSlider_textShadowOffsetX")->property("slider").value<QObject*>();
    EXPECT_DOUBLE_EQ(offsetTrack->property("position").toDouble(), 1.0);

    typeIntoReadout(item("coverTextStrokeWidthSlider"), u"7.3"_s);
    typeIntoReadout(item("coverTextEffectSlider_textShadowOffsetX"), u"-20"_s);
    EXPECT_EQ(session->calls(), QStringList({ u"setActiveLayerTextEffect(\"textStrokeWidth\", 7.5)"_s,
                                    u"setActiveLayerTextEffect(\"textShadowOffsetX\", -20)"_s }));
    EXPECT_EQ(readout("coverTextStrokeWidthSlider"), u"7.5 px"_s);

    session->clearCalls();
    qml.click(item("coverTextStrokeSwitch"));
    qml.click(item("coverTextShadowSwitch"));
    qml.click(item("coverTextBoldSwitch"));
    EXPECT_EQ(session->calls(), QStringList({ u"setActiveLayerTextEffect(\"textStrokeEnabled\", true)"_s,
                                    u"setActiveLayerTextEffect(\"textShadowEnabled\", true)"_s,
                                    u"setActiveLayerTextBold(true)"_s }));
    EXPECT_TRUE(item("coverTextStrokeSwitch")->property("checked").toBool());
}

// Text, colours and font: typed text goes over on Enter, a colour that is no
// colour goes to the session as typed, a font path that is not in the library
// shows the first entry and stays stored.
TEST_F(CoverLayerInspectorTest, TextRowsHandOverWhatWasTyped)
{
    addText();
    typeInto(item("coverTextContentField"), u"Title"_s);
    QQuickItem* colour = childItem(item("coverTextColorField"), "colorFieldText");
    EXPECT_EQ(colour->property("text").toString(), u"#FFFFFF"_s);
    typeInto(colour, u"notacolour"_s);
    QQuickItem* outline = childItem(item("textStrokeColorField"), "colorFieldText");
    typeInto(outline, u"#FF0000"_s);
    // Enter and the focus loss that follows both finish the edit.
    QStringList calls = session->calls();
    calls.removeDuplicates();
    EXPECT_EQ(calls, QStringList({ u"setActiveLayerText(\"Title\")"_s,
                                    u"setActiveLayerTextColor(\"notacolour\")"_s,
                                    u"setActiveLayerTextEffect(\"textStrokeColor\", \"#FF0000\")"_s }));
    EXPECT_EQ(item("coverTextContentField")->property("text").toString(), u"Title"_s);
    EXPECT_EQ(session->layer()->textStrokeColor(), u"#FF0000"_s);

    QQuickItem* font = item("coverTextFontCombo");
    EXPECT_EQ(comboLabels(font), QStringList({ u"Default"_s, u"Serif"_s, u"Mono"_s }));
    session->layer()->setFontPath(u"/gone/old.ttf"_s);
    qml.settle();
    EXPECT_EQ(font->property("currentIndex").toInt(), 0);
    EXPECT_EQ(session->layer()->fontPath(), u"/gone/old.ttf"_s);
    QMetaObject::invokeMethod(font, "activated", Q_ARG(int, 1));
    qml.settle();
    EXPECT_EQ(session->calls().last(), u"setActiveLayerFontPath(\"/fonts/serif.ttf\")"_s);
    EXPECT_EQ(font->property("currentIndex").toInt(), 1);
    qml.click(item("coverImportTextFontButton"));
    EXPECT_EQ(session->calls().last(), u"importActiveLayerFont()"_s);
}

// The card's settings are the session's: each row writes its property, and a
// font path not among the options shows the first entry and stays stored.
TEST_F(CoverLayerInspectorTest, CardSectionsWriteTheSessionsSettings)
{
    select(u"card"_s);
    QQuickItem* mode = item("coverCardModeCombo");
    EXPECT_EQ(comboLabels(mode), QStringList({ u"Automatic"_s, u"DX"_s, u"SD"_s }));
    QMetaObject::invokeMethod(mode, "activated", Q_ARG(int, 2));
    QQuickItem* longText = item("coverLongTextCombo");
    EXPECT_EQ(comboLabels(longText), QStringList({ u"Shrink to fit"_s, u"Ellipsis (…)"_s }));
    QMetaObject::invokeMethod(longText, "activated", Q_ARG(int, 1));
    qml.settle();
    qml.click(item("coverCardShadowSwitch"));
    qml.click(item("coverLevelAsTextSwitch"));
    EXPECT_EQ(session->property("cardMode").toString(), u"Standard"_s);
    EXPECT_EQ(session->property("longTextMode").toString(), u"ellipsis"_s);
    EXPECT_TRUE(session->property("cardShadow").toBool());
    EXPECT_TRUE(session->property("levelTextRender").toBool());
    EXPECT_EQ(mode->property("displayText").toString(), u"SD"_s);

    QQuickItem* title = item("coverCardDisplayFontCombo");
    QQuickItem* body = item("coverCardBodyFontCombo");
    EXPECT_EQ(title->property("fontFamilyRole").toString(), u"family"_s);
    session->setProperty("cardFontDisplayPath", u"/removed.ttf"_s);
    session->setProperty("cardFontBodyPath", u"/fonts/mono.ttf"_s);
    qml.settle();
    EXPECT_EQ(title->property("displayText").toString(), u"Default"_s);
    EXPECT_EQ(session->property("cardFontDisplayPath").toString(), u"/removed.ttf"_s);
    EXPECT_EQ(body->property("displayText").toString(), u"Mono"_s);
    QMetaObject::invokeMethod(title, "activated", Q_ARG(int, 1));
    qml.click(item("coverImportDisplayFontButton"));
    qml.click(item("coverImportBodyFontButton"));
    EXPECT_EQ(session->property("cardFontDisplayPath").toString(), u"/fonts/serif.ttf"_s);
    EXPECT_EQ(session->calls(), QStringList({ u"importCardDisplayFont()"_s, u"importCardBodyFont()"_s }));

    // Busy disables none of them.
    session->setBusy(true);
    qml.settle();
    for (const char* name : { "coverCardModeCombo", "coverLongTextCombo", "coverCardShadowSwitch",
             "coverCardDisplayFontCombo", "coverImportBodyFontButton", "coverLayerOpacitySlider" })
        EXPECT_TRUE(enabled(name)) << name;
}

// Two inner-background options without a PV, four with one; a stored mode
// that is not offered shows "Transparent" and stays stored; brightness and
// transparency follow the mode.
TEST_F(CoverLayerInspectorTest, InnerBackgroundRowsFollowTheMode)
{
    addChartFrame();
    auto* frame = session->layer();
    QQuickItem* combo = item("coverFrameBackgroundCombo");
    EXPECT_EQ(comboLabels(combo), QStringList({ u"Transparent"_s, u"Inner bg"_s }));
    frame->setFrameBgMode(u"pv"_s);
    qml.settle();
    EXPECT_EQ(combo->property("displayText").toString(), u"Transparent"_s);
    EXPECT_EQ(frame->frameBgMode(), u"pv"_s);
    session->setChartFrames(true, 120, true);
    qml.settle();
    EXPECT_EQ(comboLabels(combo), QStringList({ u"Transparent"_s, u"Inner bg"_s, u"PV (fill)"_s, u"PV (fit)"_s }));
    EXPECT_EQ(combo->property("displayText").toString(), u"PV (fill)"_s);

    struct Case {
        int index;
        QString mode;
        bool brightness;
        bool transparency;
    };
    for (const Case& c : { Case { 0, u"transparent"_s, false, true }, Case { 1, u"image"_s, true, false },
             Case { 3, u"pvFit"_s, true, false } }) {
        QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, c.index));
        qml.settle();
        EXPECT_EQ(session->calls().last(), u"setActiveLayerFrameBackgroundMode(\"%1\")"_s.arg(c.mode));
        EXPECT_EQ(enabled("coverFrameBrightnessSlider"), c.brightness) << c.mode.toStdString();
        EXPECT_EQ(enabled("coverFrameTransparencySlider"), c.transparency) << c.mode.toStdString();
    }
    frame->setFrameBgBrightness(0.65);
    qml.settle();
    EXPECT_EQ(readout("coverFrameBrightnessSlider"), u"65%"_s);
    typeIntoReadout(item("coverFrameBrightnessSlider"), u"25"_s);
    EXPECT_EQ(session->calls().last(), u"setActiveLayerFrameBackgroundBrightness(0.25)"_s);

    // Hidden or busy, the frame's time is locked but its background is not.
    session->setBusy(true);
    qml.settle();
    EXPECT_TRUE(enabled("coverFrameBackgroundCombo"));
    EXPECT_TRUE(enabled("coverFrameBrightnessSlider"));
    EXPECT_FALSE(enabled("coverFrameTimeSlider"));
}

} // namespace
