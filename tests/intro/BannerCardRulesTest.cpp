/*
 * Checks the functions behind the banner card without loading any QML: cleaning and cutting texts,
 * choosing and laying out the level badge, the values that follow the frame, and reading the
 * template map. Most cases compare literal input with values worked out by hand. The template
 * tests set the JSON file from the resources against the built-in default, and check what is
 * returned when a difficulty, a key or the whole template is missing.
 */
#include "intro/BannerCardRules.h"
#include "intro/BannerTemplate.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::video_export;

namespace {

// The function returns a value and so can only record a failed open, not stop the test. Unreadable
// JSON gives an empty map without a failure here, which is why a caller may want to assert that
// the map is not empty.
QVariantMap fileTemplate()
{
    QFile file(u":/intro/templates/darovu_banner.json"_s);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object().toVariantMap();
}

TEST(BannerCardRules, TextsAreShownOnOneLine)
{
    // Blanks at both ends go, and each run of blanks or line breaks inside becomes one space; the
    // ideographic space U+3000 counts as a blank too.
    EXPECT_EQ(bannerOneLine(u"  First\r\n\nSecond\tpart  "_s), u"First Second part"_s);
    EXPECT_EQ(bannerOneLine(u"a\u3000\u3000b"_s), u"a b"_s);
    EXPECT_EQ(bannerOneLine(QString()), QString());
}

// A field lays out no more of a text than the card can show, however long.
TEST(BannerCardRules, FieldTextsAreCutToWhatTheCardCanShow)
{
    // This character takes two UTF-16 units, so a cut by units can fall between its halves. With
    // an even limit the leading "x" makes it do so, and the text then runs one unit over: a limit
    // of 4 would keep "x" and 4 / 2 = 2 pairs, 5 units. The limit is therefore not a strict
    // maximum for such texts.
    const QString emoji = u"\U0001F600"_s;
    const QString mixed = u"ab\u05D0\u05D1\u202E\u0627\u0644\u2067x\u200F\u202C\u0001 "_s.repeated(20000);
    const struct {
        const char* name;
        QString text;
        QString expected;
    } cases[] = {
        { "short", u" Title\nTwo "_s, u"Title Two"_s },
        { "at the limit", QString(kBannerTextLimit, u't'), QString(kBannerTextLimit, u't') },
        { "one over", QString(kBannerTextLimit + 1, u't'), QString(kBannerTextLimit, u't') },
        { "mixed directions and controls", mixed, bannerOneLine(mixed).left(kBannerTextLimit) },
        // Blanks are made one before the cut, so what follows a long run still shows.
        { "a long run of blanks", u"a"_s + QString(5000, u' ') + u"b"_s, u"a b"_s },
        { "a pair at the cut kept whole", u"x"_s + emoji.repeated(kBannerTextLimit),
            u"x"_s + emoji.repeated(kBannerTextLimit / 2) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bannerFieldText(c.text), c.expected);
    }
}

TEST(BannerCardRules, LevelModeNeverShortensALevelTheAtlasCannotDraw)
{
    struct Case {
        QString track, templateMode, level, mode;
    };
    // The track's mode comes before the template's, and a value that is not known, such as
    // "other", ends in "atlas". A level with a character the atlas lacks becomes text even where
    // the atlas was asked for.
    const Case cases[] = {
        { QString(), u"atlas"_s, u"13+"_s, u"atlas"_s },
        { QString(), QString(), u"7"_s, u"atlas"_s },
        { QString(), u"atlas"_s, u"14\u2605"_s, u"text"_s },
        { QString(), u"atlas"_s, u"7-"_s, u"text"_s },
        { QString(), u"atlas"_s, u"12.5"_s, u"text"_s },
        { u"text"_s, u"atlas"_s, u"13+"_s, u"text"_s },
        { QString(), u"text"_s, u"13"_s, u"text"_s },
        { u"other"_s, QString(), u"13"_s, u"atlas"_s },
    };
    for (const Case& c : cases)
        EXPECT_EQ(bannerLevelMode(c.track, c.templateMode, c.level), c.mode) << qPrintable(c.level);
}

TEST(BannerCardRules, LevelRowCutsEachCellByItsGlyphBounds)
{
    const QRectF pill(223, 307, 180, 112);
    const QList<BannerLevelCell> row = bannerLevelRow(u"13+"_s, pill);
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row.at(0).cell, 14);
    EXPECT_EQ(row.at(1).cell, 1);
    EXPECT_EQ(row.at(2).cell, 3);
    EXPECT_EQ(row.at(3).cell, 10);
    // 39 − 1 + 27 − 2 + 38 − 2 + 26 = 125 wide, centred in the pill plus 22; 60 high, centred plus 21.
    EXPECT_DOUBLE_EQ(row.at(0).target.x(), 223 + (180 - 125) / 2.0 + 22);
    // The numbers above put the first cell at x 223 + 27.5 + 22 = 272.5 and y 307 + 26 + 21 = 354.
    EXPECT_DOUBLE_EQ(row.at(0).target.y(), 307 + (112 - 60) / 2.0 + 21);
    // Neighbours overlap, by 1 after "LV" and by 2 between the other glyphs, which brings the sum
    // of the widths, 130, down to 125.
    EXPECT_DOUBLE_EQ(row.at(1).target.x(), row.at(0).target.right() - 1);
    EXPECT_DOUBLE_EQ(row.at(2).target.x(), row.at(1).target.right() - 2);
    EXPECT_DOUBLE_EQ(row.at(3).target.right() - row.at(0).target.x(), 125.0);
    // Sources: "LV" is cell 14 (row 3, column 2), "3" is column 3 of row 0, "+" cell 10.
    EXPECT_EQ(row.at(0).source, QRectF(2 * 48 + 5, 3 * 60, 39, 60));
    EXPECT_EQ(row.at(2).source, QRectF(3 * 48 + 3, 0, 38, 60));
    // The atlas has four columns of 48 x 60 cells, so cell 10 is in row 10 / 4 = 2 and column 10 %
    // 4 = 2. Its glyph starts 9 into the cell, at x 105 and y 120.
    EXPECT_EQ(row.at(3).source, QRectF(2 * 48 + 9, 2 * 60, 26, 60));
    // Cells 11 and 15 have no narrower glyph bounds and use the full cell width.
    EXPECT_EQ(bannerGlyphBounds(11), std::make_pair(0, 48));
    EXPECT_EQ(bannerGlyphBounds(15), std::make_pair(0, 48));
    EXPECT_EQ(bannerLevelCells(u"1a2"_s), (QList<int> { 14, 1, 2 })) << "other characters are dropped";
}

TEST(BannerCardRules, BuildUpPopAndScrollFollowTheFrame)
{
    // Title: delay 1, length 11; fully shown 12 frames after the reveal.
    EXPECT_DOUBLE_EQ(bannerStageOpacity(u"title"_s, 35, 34), 0.0);
    EXPECT_DOUBLE_EQ(bannerStageOpacity(u"title"_s, 46, 34), 1.0);
    // The info stage has a delay of 7 and a length of 12, so 6 frames into it the opacity is 6 /
    // 12.
    EXPECT_NEAR(bannerStageOpacity(u"info"_s, 34 + 7 + 6, 34), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(bannerStageOpacity(u"title"_s, 0, -1), 1.0) << "still";
    // A stage name that is not known is shown in full rather than hidden.
    EXPECT_DOUBLE_EQ(bannerStageOpacity(u"unknown"_s, 0, 34), 1.0);
    EXPECT_EQ(bannerStageEnd(u"title"_s), 12);
    EXPECT_EQ(bannerStageEnd(u"info"_s), 19);

    const BannerPop pop;
    // The start scale also holds before the reveal. It rises from 0.95 to 1.05 over 8 frames,
    // passing 1 halfway at frame 4, and settles at 1 by frame 17.
    EXPECT_DOUBLE_EQ(bannerPopScale(30, 34, pop), 0.95);
    EXPECT_DOUBLE_EQ(bannerPopScale(34 + 4, 34, pop), 1.0);
    EXPECT_DOUBLE_EQ(bannerPopScale(34 + 8, 34, pop), 1.05);
    EXPECT_DOUBLE_EQ(bannerPopScale(34 + 17, 34, pop), 1.0);
    EXPECT_DOUBLE_EQ(bannerPopScale(500, -1, pop), 1.0);

    // Begin 64 (34 + 12 + 18): nothing before, one unit a frame after, modulo the period.
    EXPECT_DOUBLE_EQ(bannerMarqueeOffset(64, 64, 1.0, 500), 0.0);
    EXPECT_DOUBLE_EQ(bannerMarqueeOffset(65, 64, 1.0, 500), 1.0);
    EXPECT_DOUBLE_EQ(bannerMarqueeOffset(64 + 503, 64, 1.0, 500), 3.0);
    // A period of 0 has no remainder to take, so the offset stays 0.
    EXPECT_DOUBLE_EQ(bannerMarqueeOffset(70, 64, 1.0, 0), 0.0);

    // 1.5 device pixels per unit at ratio 2: edge 51 of a card at x 10.2 lands on 86.5 device pixels.
    EXPECT_NEAR(bannerSnappedEdge(51, 10.2, 1.5, 2.0), (std::round((10.2 + 76.5) * 2) / 2 - 10.2) / 1.5, 1e-12);
    // The case above snaps to 86.5, 76.3 from the card's start, and 76.3 / 1.5 is about 50.87 card
    // units. With no offset and no scaling a whole edge stays where it is.
    EXPECT_DOUBLE_EQ(bannerSnappedEdge(51, 0, 1, 1), 51.0);
}

TEST(BannerTemplate, FitToContentMakesTheTabTouchTheTop)
{
    const QVariantMap file = fileTemplate();
    ASSERT_FALSE(file.isEmpty());
    // The file's tab rises 54 above a card 636 high, so card and tab together are 690, and both
    // ratios are parts of that sum.
    const QVariantMap fitted = effectiveBannerTemplate(file, true);
    EXPECT_DOUBLE_EQ(templateNumber(fitted, { u"card"_s, u"heightRatio"_s }, 0), 636.0 / 690.0);
    EXPECT_DOUBLE_EQ(templateNumber(fitted, { u"card"_s, u"topMargin"_s }, 0), 54.0 / 690.0);
    EXPECT_TRUE(fitted.value(u"transparentBackground"_s).toBool());
    EXPECT_DOUBLE_EQ(templateNumber(file, { u"card"_s, u"heightRatio"_s }, 0), 0.78) << "the given template stays";
    EXPECT_EQ(effectiveBannerTemplate(file, false), file);

    // The default template (for an empty one) with its own tab height.
    const QVariantMap fallback = effectiveBannerTemplate({}, true);
    // The built-in tab rises only 36 above the card, hence 636 + 36 = 672.
    EXPECT_DOUBLE_EQ(templateNumber(fallback, { u"card"_s, u"heightRatio"_s }, 0), 636.0 / 672.0);
}

// The built-in template and the file are separate sources. This test pins the values that differ
// and requires the shared sections to be equal, so a change to one of those sections has to be
// made in both.
TEST(BannerTemplate, DefaultDiffersFromTheFileWhereItShould)
{
    const QVariantMap file = fileTemplate();
    const QVariantMap fallback = defaultBannerTemplate();
    EXPECT_EQ(templateNumber(fallback, { u"canvas"_s, u"fps"_s }, 0), 30);
    EXPECT_EQ(templateNumber(fallback, { u"card"_s, u"heightRatio"_s }, 0), 0.86);
    EXPECT_EQ(templateNumber(fallback, { u"card"_s, u"topMargin"_s }, 0), 0.05);
    EXPECT_EQ(templateText(fallback, { u"cardShadow"_s, u"color"_s }, QString()), u"#99000000"_s);
    EXPECT_FALSE(fallback.contains(u"lvAtlas"_s));
    EXPECT_TRUE(bannerDifficultyAssetUrl(fallback, u"frame"_s, u"MASTER"_s).isEmpty());
    EXPECT_EQ(templateRect(fallback, u"mbaseTab"_s), QRectF(0, -36, 420, 96));
    EXPECT_EQ(templateRect(fallback, u"plateStandard"_s), QRectF(207, -31, 200, 64));
    EXPECT_EQ(templateRect(fallback, u"jacketSlot"_s), QRectF(50, 43, 320, 320));
    // The rest is the file's.
    for (const char* key : { "marquee", "lvRendered", "fonts", "colors", "background", "track", "assetsRoot" })
        EXPECT_EQ(fallback.value(QLatin1String(key)), file.value(QLatin1String(key))) << key;
    EXPECT_EQ(templateRect(fallback, u"titleArea"_s), templateRect(file, u"titleArea"_s));
}

TEST(BannerTemplate, ReadersResolveNamesAndFallBack)
{
    const QVariantMap file = fileTemplate();
    EXPECT_EQ(bannerDifficultyAssetUrl(file, u"tab"_s, u"ReMASTER"_s),
        QUrl(u"qrc:/intro/assets/trackstart/UI_TST_MBase_MST_Re_Tab.png"_s));
    EXPECT_EQ(bannerAtlasUrl(file, u"UTAGE"_s), QUrl(u"qrc:/intro/assets/lv_atlas/UI_NUM_MLevel_UTAGE.png"_s));
    EXPECT_EQ(bannerLevelStroke(file, u"EXPERT"_s), QColor(0xE3, 0x5C, 0x50));

    // A difficulty the maps do not know: no pictures, the "lvNumberShadow" stroke, a black shadow.
    EXPECT_TRUE(bannerDifficultyAssetUrl(file, u"frame"_s, u"LUNATIC"_s).isEmpty());
    EXPECT_TRUE(bannerAtlasUrl(file, u"LUNATIC"_s).isEmpty());
    EXPECT_EQ(bannerLevelStroke(file, u"LUNATIC"_s), QColor(0x3A, 0x10, 0x60));
    EXPECT_EQ(bannerLevelShadow(file, u"LUNATIC"_s), QColor(Qt::black));
    // Even with no template to read "lvNumberShadow" from, the same colour comes back.
    EXPECT_EQ(bannerLevelStroke({}, u"MASTER"_s), QColor(0x3A, 0x10, 0x60));

    // Fonts: names below "fontsRoot", URLs as they are; none of the named files ships.
    EXPECT_EQ(bannerFontUrl(file, u"display"_s), QUrl(u"qrc:/intro/assets/fonts/ResourceHanRoundedCN-Heavy.ttf"_s));
    EXPECT_EQ(bannerFontUrl({}, u"body"_s), QUrl(u"qrc:/intro/assets/fonts/ResourceHanRoundedCN-Bold.ttf"_s));
    EXPECT_TRUE(existingFileUrl(bannerFontUrl(file, u"display"_s)).isEmpty());
    QTemporaryDir dir;
    const QString font = dir.filePath(u"Chosen.ttf"_s);
    // An empty file is enough, because only its existence is checked and not whether it holds a
    // font; the JSON resource passes as a font below for the same reason.
    QFile(font).open(QIODevice::WriteOnly);
    QVariantMap chosen = file;
    chosen.insert(u"fonts"_s,
        QVariantMap { { u"display"_s, QUrl::fromLocalFile(font).toString() },
            { u"body"_s, u"qrc:/intro/templates/darovu_banner.json"_s } });
    EXPECT_EQ(existingFileUrl(bannerFontUrl(chosen, u"display"_s)), QUrl::fromLocalFile(font));
    EXPECT_EQ(existingFileUrl(bannerFontUrl(chosen, u"body"_s)), QUrl(u"qrc:/intro/templates/darovu_banner.json"_s));
    // A web address cannot be looked up on disk or in the resources, so it comes back unchanged.
    EXPECT_EQ(existingFileUrl(QUrl(u"https://example.invalid/a.ttf"_s)), QUrl(u"https://example.invalid/a.ttf"_s));

    // A missing key gives the caller's own fallback, for colours and rectangles alike.
    EXPECT_EQ(templateColor(file, { u"colors"_s, u"nothing"_s }, QColor(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(templateRect(file, u"missing"_s, QRectF(274, 358, 124, 58)), QRectF(274, 358, 124, 58));
}

} // namespace
