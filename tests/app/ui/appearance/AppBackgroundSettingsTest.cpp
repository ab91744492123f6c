/*
 * Checks how background settings are read from JSON, brought into range and written back. The
 * reading tests pass small objects through one helper and look at single fields, so missing,
 * mistyped and out-of-range values each show their own result. The last test goes the other way:
 * it fills a settings struct by hand, serialises it and parses the result again, which shows that
 * the writer normalises too.
 */
#include "app/ui/appearance/AppBackgroundSettings.h"

#include <QDir>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace vorlane::app_preferences;

namespace {
// Text that fails to parse gives an empty object here, so a typo in a test's JSON shows up as
// default values and not as a parse error.
AppBackgroundSettings read(const char* json)
{
    return appBackgroundSettingsFromJson(QJsonDocument::fromJson(json).object());
}
} // namespace

TEST(AppBackgroundSettings, ClampsAndDefaults)
{
    // Numbers outside the range move to the nearer bound, 0.95 to 0.8 and 0.05 to 0.1. A string is
    // not a number at all, so it gives the default 0.2.
    EXPECT_DOUBLE_EQ(read(R"({"opacity":0.95})").opacity, 0.8);
    EXPECT_DOUBLE_EQ(read(R"({"opacity":0.05})").opacity, 0.1);
    EXPECT_DOUBLE_EQ(read(R"({"opacity":"x"})").opacity, 0.2);
    EXPECT_EQ(read(R"({"blur":100})").blur, 64);
    EXPECT_EQ(read(R"({"blur":-3})").blur, 0);
    // The path is trimmed and cleaned before use. One that shrinks to the current folder counts as
    // no image, while "/pics/.." folds away and leaves "/img/bg.png".
    EXPECT_EQ(read(R"({"image_path":"  ./  "})").imagePath, QString());
    EXPECT_EQ(read(R"({"image_path":"/pics/../img/bg.png"})").imagePath, QStringLiteral("/img/bg.png"));
    // Tokens match in any letter case, and the position also accepts a hyphen although it is
    // written with an underscore. Unknown tokens give the same values as missing ones.
    EXPECT_EQ(read(R"({"size_mode":"STRETCH"})").sizeMode, AppBackgroundSizeMode::Stretch);
    EXPECT_EQ(read(R"({"size_mode":"tile"})").sizeMode, AppBackgroundSizeMode::Cover);
    EXPECT_EQ(read(R"({"position":"Right-Bottom"})").position, AppBackgroundPosition::RightBottom);
    EXPECT_EQ(read(R"({"position":"middle"})").position, AppBackgroundPosition::Center);

    const AppBackgroundSettings defaults = read("{}");
    EXPECT_FALSE(defaults.enabled);
    EXPECT_TRUE(defaults.imagePath.isEmpty());
    EXPECT_DOUBLE_EQ(defaults.opacity, 0.2);
    EXPECT_EQ(defaults.blur, 0);
    EXPECT_EQ(defaults.overlayAlpha.toolbarLight, 210);
    EXPECT_EQ(defaults.overlayAlpha.editorHeaderDark, 190);
    EXPECT_EQ(defaults.sizeMode, AppBackgroundSizeMode::Cover);
    EXPECT_EQ(defaults.position, AppBackgroundPosition::Center);
}

TEST(AppBackgroundSettings, OverlayAlphaPanelFallbackAndCards)
{
    // The panel has one alpha for both darknesses. Either older key can supply it, but "panel"
    // wins when present, so 90 beats 120.
    EXPECT_EQ(read(R"({"overlay_alpha":{"panel_dark":120}})").overlayAlpha.panel, 120);
    EXPECT_EQ(read(R"({"overlay_alpha":{"panel_light":130}})").overlayAlpha.panel, 130);
    EXPECT_EQ(read(R"({"overlay_alpha":{"panel_dark":120,"panel":90}})").overlayAlpha.panel, 90);
    // Four edge cases share one object: an in-range card value still reads as 255, 300 is cut to
    // 255, -5 is raised to 0, and the string "7" is ignored in favour of 200.
    const AppBackgroundSettings s
        = read(R"({"overlay_alpha":{"card_dark":10,"toolbar_dark":300,"status_light":-5,"input_dark":"7"}})");
    EXPECT_EQ(s.overlayAlpha.cardDark, 255);
    EXPECT_EQ(s.overlayAlpha.toolbarDark, 255);
    EXPECT_EQ(s.overlayAlpha.statusLight, 0);
    EXPECT_EQ(s.overlayAlpha.inputDark, 200);

    const QJsonObject written = overlayAlphaToJson(s.overlayAlpha);
    EXPECT_EQ(written.size(), 13);
    EXPECT_TRUE(written.contains(QStringLiteral("panel")));
    EXPECT_FALSE(written.contains(QStringLiteral("panel_dark")));
    EXPECT_EQ(written.value(QStringLiteral("card_dark")).toInt(), 255);
}

TEST(AppBackgroundSettings, WritesExactlyTheSevenKeys)
{
    AppBackgroundSettings s;
    s.enabled = true;
    s.imagePath = QStringLiteral(" /a/./b.png ");
    // The struct accepts any number, so the limit has to be applied on writing: 3 is stored as
    // 0.8.
    s.opacity = 3;
    s.blur = 12;
    s.sizeMode = AppBackgroundSizeMode::Repeat;
    s.position = AppBackgroundPosition::LeftTop;
    const QJsonObject json = appBackgroundSettingsToJson(s);
    // QJsonObject returns its keys sorted, so this list must stay alphabetical whatever order the
    // writer inserts them in.
    EXPECT_EQ(json.keys(), (QStringList{QStringLiteral("blur"), QStringLiteral("enabled"), QStringLiteral("image_path"),
                               QStringLiteral("opacity"), QStringLiteral("overlay_alpha"), QStringLiteral("position"),
                               QStringLiteral("size_mode")}));
    EXPECT_EQ(json.value(QStringLiteral("image_path")).toString(), QStringLiteral("/a/b.png"));
    EXPECT_DOUBLE_EQ(json.value(QStringLiteral("opacity")).toDouble(), 0.8);
    EXPECT_EQ(json.value(QStringLiteral("size_mode")).toString(), QStringLiteral("repeat"));
    EXPECT_EQ(json.value(QStringLiteral("position")).toString(), QStringLiteral("left_top"));
    const AppBackgroundSettings back = appBackgroundSettingsFromJson(json);
    EXPECT_EQ(back.blur, 12);
    EXPECT_TRUE(back.enabled);
    // The casts make values outside the enum, which must still give a token that can be read back.
    EXPECT_EQ(backgroundSizeModeToken(AppBackgroundSizeMode(9)), QStringLiteral("cover"));
    EXPECT_EQ(backgroundPositionToken(AppBackgroundPosition(-1)), QStringLiteral("center"));
}
