/*
 * Loads the banner card's QML into a test scene and checks what its items show for different
 * tracks, templates and frames. A test passes a track map through card(), finds children of the
 * returned root by name and reads their properties. Frames and tracks are often changed on the
 * loaded root, so the bindings are tested as well as the first layout. A "revealStartFrame" of 34
 * selects the animated card; without one, or with -1, the card is still. Most tests end by
 * requiring that the scene collected no warnings.
 */
#include "IntroFixtures.h"
#include "IntroQmlScene.h"
#include "intro/BannerCardRules.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::test;

namespace {

const QUrl kCard(u"qrc:/intro/qml/DarovuBannerCard.qml"_s);
const QString kLongTitle = u"An Exceedingly Long Title That Cannot Possibly Fit Inside The Card At All"_s;

// GoogleTest builds a new fixture for each test, so the scene and the warnings it has collected
// are not shared between tests.
class BannerCardTest : public ::testing::Test {
protected:
    // Only the presence of "externalTemplate" is checked, so a caller can pass an empty map to get
    // the card without the shipped template. "trackOverrides" is always replaced by the track
    // argument. The tests assert that the returned root is not null before they use it.
    QQuickItem* card(const QVariantMap& track, QVariantMap properties = {})
    {
        if (!properties.contains(u"externalTemplate"_s))
            properties.insert(u"externalTemplate"_s, shippedBannerTemplate());
        properties.insert(u"trackOverrides"_s, track);
        return scene.load(kCard, properties);
    }

    // The atlas cells the level badge draws.
    static QList<int> levelCells(QQuickItem* root)
    {
        // A missing badge gives an empty list, the same as text mode, so a caller that expects no
        // cells has to check the text item too. Children without a "cell" property yield an
        // invalid variant and are skipped.
        QList<int> cells;
        QQuickItem* level = findNamedItem(root, "bannerLevel");
        for (QQuickItem* child : level ? level->childItems() : QList<QQuickItem*>()) {
            const QVariant cell = child->property("cell");
            if (cell.isValid())
                cells.append(cell.toInt());
        }
        return cells;
    }

    IntroQmlScene scene;
};

TEST_F(BannerCardTest, LevelBadgeDrawsTheAtlasOrTheWholeLevelAsText)
{
    struct Case {
        QString level;
        QList<int> cells; // empty: text mode
    };
    // "13+" is drawn as the "LV" cell 14, then 1, 3 and the plus sign in cell 10. The star and the
    // minus sign have no cell, so those levels go to the text item whole instead of losing a
    // character.
    const Case cases[] = {
        { u"13+"_s, { 14, 1, 3, 10 } },
        { u"14\u2605"_s, {} },
        { u"7-"_s, {} },
        { u"9"_s, { 14, 9 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.level));
        QQuickItem* root = card(bannerTrack(c.level));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(levelCells(root), c.cells);
        QQuickItem* text = findNamedItem(root, "bannerLevelText");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->isVisible(), c.cells.isEmpty());
        if (c.cells.isEmpty()) {
            EXPECT_EQ(text->property("text").toString(), c.level) << "never shortened";
        }
        // Removes this card before the next case loads its own; the warnings are checked once for
        // all the cases after the loop.
        delete root;
    }
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

TEST_F(BannerCardTest, AnimatedCardBuildsUpAndScrollsAnOverlongTitle)
{
    QQuickItem* root = card(bannerTrack(u"13+"_s, kLongTitle), { { u"revealStartFrame"_s, 34 } });
    ASSERT_NE(root, nullptr);
    QQuickItem* title = findNamedItem(root, "bannerTitle");
    QQuickItem* loop = findNamedItem(title, "bannerTextLoop");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(loop, nullptr);
    ASSERT_TRUE(title->property("scrolling").toBool());

    // The title's build-up has a delay of 1 and a length of 11 frames, so with the reveal at 34 it
    // is complete at 46, and 45 is the last frame below full opacity.
    root->setProperty("frame", 45);
    EXPECT_LT(title->opacity(), 1.0);
    root->setProperty("frame", 46);
    EXPECT_DOUBLE_EQ(title->opacity(), 1.0);
    // The title rests for 18 more frames before it scrolls: 34 + 12 + 18 = 64 is still at offset
    // 0, and 65 has moved by one unit.
    root->setProperty("frame", 64);
    EXPECT_DOUBLE_EQ(title->property("scrollOffset").toDouble(), 0.0);
    root->setProperty("frame", 65);
    EXPECT_DOUBLE_EQ(title->property("scrollOffset").toDouble(), 1.0);
    EXPECT_TRUE(loop->isVisible()) << "a second copy one period on";
    // With the copy exactly one period behind, it stands where the first line began when the
    // offset wraps to 0, so the loop shows no jump.
    EXPECT_DOUBLE_EQ(loop->x() - findNamedItem(title, "bannerTextLine")->x(), title->property("period").toDouble());

    // A short artist fits and does not scroll.
    EXPECT_FALSE(findNamedItem(root, "bannerArtist")->property("scrolling").toBool());
    EXPECT_FALSE(findNamedItem(findNamedItem(root, "bannerArtist"), "bannerTextLoop")->isVisible());

    // The pop: smaller at the reveal, larger at its peak, then 1.
    root->setProperty("frame", 34);
    // The scale starts at 0.95 on the reveal frame, peaks 8 frames later at 42 and is back at 1 by
    // 34 + 17 = 51, so frame 60 is well past the end.
    EXPECT_DOUBLE_EQ(root->property("popScale").toDouble(), 0.95);
    root->setProperty("frame", 42);
    EXPECT_DOUBLE_EQ(root->property("popScale").toDouble(), 1.05);
    root->setProperty("frame", 60);
    EXPECT_DOUBLE_EQ(root->property("popScale").toDouble(), 1.0);
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

// A title of any length is cut to what the card can show before it is laid
// out: the export of a title of hundreds of thousands of characters of mixed
// directions and control characters would lay out, and draw, all of them.
TEST_F(BannerCardTest, ATitleOfAnyLengthIsCutBeforeItIsLaidOut)
{
    // The unit is 14 UTF-16 units long and ends in a single blank, so joining blanks does not
    // shorten the title. 216000 / 14 gives 15428 repeats, or 215992 units.
    const QString unit = u"ab\u05D0\u05D1\u202E\u0627\u0644\u2067x\u200F\u202C\u0001\u05D2 "_s;
    const QString title = unit.repeated(216000 / unit.size());
    const struct {
        const char* name;
        int revealStartFrame;
        const char* sizing; // the property that tells how the text meets its box
    } cases[] = { { "animated", 34, "scrolling" }, { "still", -1, "stillOverflows" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem* root = card(bannerTrack(u"13+"_s, title), { { u"revealStartFrame"_s, c.revealStartFrame } });
        ASSERT_NE(root, nullptr);
        QQuickItem* field = findNamedItem(root, "bannerTitle");
        ASSERT_NE(field, nullptr);
        const QString shown = field->property("text").toString();
        EXPECT_EQ(shown.size(), vorlane::video_export::kBannerTextLimit);
        // Twelve units stay inside the first 14-unit repeat and before its blank, so they must
        // come through unchanged, direction marks and control character included.
        EXPECT_TRUE(title.startsWith(shown.left(12))) << "the title's beginning";
        EXPECT_EQ(findNamedItem(field, "bannerTextLine")->property("text").toString(), shown);
        // The cut must not go so far that the text would fit: the animated card still has to
        // scroll it, and the still card still has to find it too wide.
        EXPECT_TRUE(field->property(c.sizing).toBool()) << "still far wider than its box";
        delete root;
    }
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

TEST_F(BannerCardTest, StillCardIsCompleteAtEveryFrameAndShrinksWhatIsTooLong)
{
    // The line break in the title must come out as one blank, and the empty designer as a dash.
    QVariantMap track = bannerTrack(u"13+"_s, kLongTitle + u"\nsecond line"_s);
    track.insert(u"designer"_s, QString());
    QQuickItem* root = card(track);
    ASSERT_NE(root, nullptr);
    QQuickItem* title = findNamedItem(root, "bannerTitle");
    // A still card must not depend on the frame. 65 is a frame at which the animated title above
    // has already begun to scroll, and 1000 is far beyond any build-up.
    for (const int frame : { 0, 65, 1000 }) {
        root->setProperty("frame", frame);
        EXPECT_DOUBLE_EQ(root->property("popScale").toDouble(), 1.0);
        for (const char* part : { "bannerFrame", "bannerTitle", "bannerLevel", "bannerInfo" })
            EXPECT_DOUBLE_EQ(findNamedItem(root, part)->opacity(), 1.0) << part;
        EXPECT_DOUBLE_EQ(title->property("scrollOffset").toDouble(), 0.0);
    }
    EXPECT_EQ(title->property("text").toString(), kLongTitle + u" second line"_s);
    EXPECT_LT(title->property("pixelSize").toInt(), title->property("basePixelSize").toInt());
    // A quarter of the base size 27 is 6.75, which rounds to 7; shrinking stops there even if the
    // title is still too wide.
    EXPECT_GE(title->property("pixelSize").toInt(), 7) << "a quarter of 27, rounded";
    EXPECT_EQ(findNamedItem(root, "bannerDesigner")->property("text").toString(), u"\u2014"_s);
    EXPECT_EQ(findNamedItem(root, "bannerBpm")->property("text").toString(), u"BPM 182"_s);

    // "ellipsis" keeps the size and cuts the end.
    track.insert(u"stillTextMode"_s, u"ellipsis"_s);
    // The card holds its own copy of the map, so changing the local track has no effect until the
    // whole map is set again.
    root->setProperty("trackOverrides", track);
    EXPECT_EQ(title->property("pixelSize").toInt(), title->property("basePixelSize").toInt());
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

// A tempo too wide for its small box is shrunk to fit on every card, animated
// or still, instead of being cut mid-number; only a value that does not fit at
// the smallest size ends in an ellipsis.
TEST_F(BannerCardTest, ATempoTooWideForItsBoxIsShrunkToFitOnEveryCard)
{
    const struct {
        const char* name;
        QVariantMap properties;
        const char* stillTextMode;
    } cards[] = {
        { "animated", { { u"revealStartFrame"_s, 34 } }, "shrink" },
        { "still", {}, "shrink" },
        { "still with ellipsis", {}, "ellipsis" },
    };
    for (const auto& c : cards) {
        SCOPED_TRACE(c.name);
        QVariantMap track = bannerTrack(u"13+"_s);
        track.insert(u"bpm"_s, u"222.222"_s);
        track.insert(u"stillTextMode"_s, QString::fromLatin1(c.stillTextMode));
        QQuickItem* root = card(track, c.properties);
        ASSERT_NE(root, nullptr);
        QQuickItem* bpm = findNamedItem(root, "bannerBpm");
        QQuickItem* line = findNamedItem(bpm, "bannerTextLine");
        ASSERT_NE(line, nullptr);
        // If the font made "BPM 222.222" narrow enough to fit, the checks below would prove
        // nothing about shrinking, so the case stops here instead.
        ASSERT_TRUE(bpm->property("overflows").toBool()) << "the case needs a tempo wider than its box";
        // On the animated card these frames lie before the reveal, after the build-up and long
        // after an overlong title would be scrolling; the tempo must stand still at all of them.
        for (const int frame : { 0, 60, 120, 400 }) {
            root->setProperty("frame", frame);
            EXPECT_FALSE(bpm->property("scrolling").toBool()) << frame;
            EXPECT_DOUBLE_EQ(bpm->property("scrollOffset").toDouble(), 0.0) << frame;
        }
        EXPECT_EQ(line->property("text").toString(), u"BPM 222.222"_s);
        EXPECT_LT(bpm->property("pixelSize").toInt(), bpm->property("basePixelSize").toInt());
        EXPECT_FALSE(bpm->property("stillOverflows").toBool());
        EXPECT_FALSE(line->property("truncated").toBool());
        // The half unit leaves room for fractional text widths.
        EXPECT_LE(line->property("contentWidth").toReal(), bpm->property("innerWidth").toReal() + 0.5);

        // Thirteen tempos do not fit even at the smallest size, so the size stops at its minimum
        // and the rest is cut.
        track.insert(u"bpm"_s, u"120-130-140-150-160-170-180-190-200-210-220-230-240"_s);
        root->setProperty("trackOverrides", track);
        EXPECT_EQ(bpm->property("pixelSize").toInt(), bpm->property("minimumPixelSize").toInt());
        EXPECT_TRUE(line->property("truncated").toBool()) << "cut with an ellipsis, not in the middle of a glyph";
        delete root;
    }
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

// Both modes are checked on one loaded card, so the tab and the plates must follow a change of the
// track and not only its first value.
TEST_F(BannerCardTest, StandardModeMirrorsTheTabAndShowsTheStandardPlate)
{
    QVariantMap track = bannerTrack();
    QQuickItem* root = card(track);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(findNamedItem(root, "bannerTab")->property("mirror").toBool());
    EXPECT_TRUE(findNamedItem(root, "bannerPlateDeluxe")->isVisible());
    EXPECT_FALSE(findNamedItem(root, "bannerPlateStandard")->isVisible());
    track.insert(u"mode"_s, u"Standard"_s);
    root->setProperty("trackOverrides", track);
    EXPECT_TRUE(findNamedItem(root, "bannerTab")->property("mirror").toBool());
    EXPECT_FALSE(findNamedItem(root, "bannerPlateDeluxe")->isVisible());
    EXPECT_TRUE(findNamedItem(root, "bannerPlateStandard")->isVisible());
    // Status 1 is Image.Ready: the plate's picture has loaded, which visibility alone would not
    // show.
    EXPECT_EQ(findNamedItem(root, "bannerPlateStandard")->property("status").toInt(), 1);
}

TEST_F(BannerCardTest, FitToContentFillsTheItemWithCardAndTab)
{
    QQuickItem* root = card(bannerTrack(), { { u"fitToContent"_s, true } });
    ASSERT_NE(root, nullptr);
    // 690 is the card's height of 636 plus the 54 by which the tab rises above it, so at this size
    // the card is drawn at scale 1 and begins at y 54.
    root->setSize(QSizeF(420, 690));
    // From here on this name hides the fixture's card(), so a second card cannot be loaded by that
    // name further down in this test.
    const QVariantMap card = root->property("cardTemplate").toMap().value(u"card"_s).toMap();
    EXPECT_DOUBLE_EQ(card.value(u"heightRatio"_s).toDouble(), 636.0 / 690.0);
    EXPECT_DOUBLE_EQ(card.value(u"topMargin"_s).toDouble(), 54.0 / 690.0);
    EXPECT_TRUE(root->property("transparentBackground").toBool());
    EXPECT_DOUBLE_EQ(root->property("cardScale").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(root->property("cardX").toDouble(), 0.0);
    EXPECT_NEAR(root->property("cardY").toDouble(), 54.0, 1e-9) << "the tab touches the top";

    const QImage picture = scene.grab(root, QSize(420, 690));
    // The background is transparent, so a high alpha a few rows from an edge shows that the art
    // itself reaches there.
    EXPECT_GT(qAlpha(picture.pixel(120, 6)), 200) << "the tab reaches the top edge";
    EXPECT_GT(qAlpha(picture.pixel(210, 686)), 200) << "the card reaches the bottom edge";
    EXPECT_TRUE(picture.save(QDir(introPictureFolder()).filePath(u"card_fitted.png"_s)));
}

TEST_F(BannerCardTest, UnknownDifficultyAndMissingTemplateFallBack)
{
    QVariantMap track = bannerTrack(u"12"_s);
    track.insert(u"difficulty"_s, u"LUNATIC"_s);
    // Text mode is requested outright, although each character of "12" has an atlas cell, so that
    // the text item's fallback colour can be checked.
    track.insert(u"lvRenderMode"_s, u"text"_s);
    QQuickItem* root = card(track);
    ASSERT_NE(root, nullptr);
    for (const char* art : { "bannerFrame", "bannerTab", "bannerLevelPill" })
        EXPECT_TRUE(findNamedItem(root, art)->property("source").toUrl().isEmpty()) << art;
    EXPECT_EQ(findNamedItem(root, "bannerLevelText")->property("styleColor").value<QColor>(), QColor(0x3A, 0x10, 0x60));

    // An empty template is no template: the built-in one, at its 30 frames a second.
    QQuickItem* plain = card(bannerTrack(), { { u"externalTemplate"_s, QVariantMap() } });
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->property("cardTemplate").toMap().value(u"canvas"_s).toMap().value(u"fps"_s).toInt(), 30);
    EXPECT_EQ(plain->implicitWidth(), 1080);
    // The built-in template names no frame picture, so the source is empty without the difficulty
    // being unknown.
    EXPECT_TRUE(findNamedItem(plain, "bannerFrame")->property("source").toUrl().isEmpty());
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

TEST_F(BannerCardTest, EveryDifficultyOfTheShippedArtLoads)
{
    // The folder and the jacket in it are deleted when this object goes out of scope, so it has to
    // outlive the cards that load the picture.
    QTemporaryDir dir;
    const QUrl jacket = QUrl::fromLocalFile(writeJacket(dir.path()));
    const QStringList keys { u"EASY"_s, u"BASIC"_s, u"ADVANCED"_s, u"EXPERT"_s, u"MASTER"_s, u"ReMASTER"_s,
        u"UTAGE"_s };
    const QDir pictures(introPictureFolder());
    for (const QString& key : keys) {
        SCOPED_TRACE(qPrintable(key));
        // The star puts the UTAGE card in text mode, while the other difficulties draw their level
        // from the atlas.
        QVariantMap track = bannerTrack(key == u"UTAGE"_s ? u"14\u2605"_s : u"13+"_s);
        track.insert(u"difficulty"_s, key);
        QQuickItem* root = card(track, { { u"jacketImage"_s, jacket } });
        ASSERT_NE(root, nullptr);
        root->setSize(QSizeF(540, 540));
        // Status 1 is Image.Ready; a wrong path in the template or a picture absent from the
        // resources would give another value.
        for (const char* art : { "bannerFrame", "bannerTab", "bannerLevelPill", "bannerPlateDeluxe", "bannerJacket" })
            EXPECT_EQ(findNamedItem(root, art)->property("status").toInt(), 1) << art;
        EXPECT_TRUE(scene.grab(root).save(pictures.filePath(u"card_%1.png"_s.arg(key))));
        delete root;
    }
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

} // namespace
