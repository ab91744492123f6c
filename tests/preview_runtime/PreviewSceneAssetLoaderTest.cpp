/*
 * Checks the static functions of PreviewSceneAssetLoader and the rectangles computed by
 * PreviewSceneGeometry. The fixture tests write pictures of distinct sizes into a temporary skin
 * folder and asset directory, load them, and tell from the size of a result which file or
 * substitute it came from. The other tests use images made in memory, pictures embedded in the
 * program and the skins under VORLANE_BUILT_ASSETS. The asset directory override outlives a single
 * call, so a test that sets it also has to clear it again.
 */
#include "preview/runtime/assets/PreviewSceneAssetLoader.h"
#include "app/ui/assets/AssetPaths.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/quick_scene/PreviewStandardFireworkEffect.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorlane::preview::runtime;
using namespace vorlane::preview;
using namespace Qt::StringLiterals;

namespace {

// A solid picture whose size tells which file it came from.
bool writePicture(const QString& path, QSize size, QColor colour = Qt::white)
{
    // QImage::save does not create folders, so names such as "noteguide/Normal.png" need their
    // parent made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

// A skin folder and an asset directory of generated pictures.
class PreviewSceneAssetLoaderTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, while TearDown still runs. The
    // skin folder is handed to the loader as an argument; the asset directory reaches it only
    // through the override.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        skin = dir.filePath(u"skin"_s);
        assets = dir.filePath(u"assets"_s);
        QDir().mkpath(skin);
        QDir().mkpath(assets);
        vorlane::ui::setAssetDirectoryOverride(assets);
    }
    void TearDown() override { vorlane::ui::setAssetDirectoryOverride(QString()); }

    // A failing ASSERT leaves only this helper: the test is marked as failed but its body runs on,
    // so later size mismatches can follow from one failed write.
    void inSkin(const char* name, QSize size) { ASSERT_TRUE(writePicture(skin + u'/' + QString::fromUtf8(name), size)); }
    void inAssets(const char* name, QSize size)
    {
        ASSERT_TRUE(writePicture(assets + u'/' + QString::fromUtf8(name), size));
    }

    // Deletes the folder when the fixture is destroyed. GoogleTest builds a new fixture for each
    // test, so no test sees the pictures of another.
    QTemporaryDir dir;
    QString skin;
    QString assets;
};

} // namespace

TEST_F(PreviewSceneAssetLoaderTest, NoteTexturesFollowTheNamesAndSubstitutions)
{
    inSkin("tap.png", { 10, 10 });
    inSkin("hold.png", { 11, 11 });
    inSkin("star.png", { 12, 12 });
    // wifi_2.png is absent: the expected count of 3 holds only if the loader steps over the gap.
    // Stopping at it would give 2 frames.
    for (const char* n : { "wifi_0.png", "wifi_1.png", "wifi_3.png" })
        inSkin(n, { 5, 5 });
    // Border 2 exists under both accepted names, and the 21 px file must win over the 22 px one.
    // Border 3 and the touch hold exist only under their second name, which proves the fallback.
    inSkin("touch_break_border_2.png", { 21, 21 });
    inSkin("touch_border_2_break.png", { 22, 22 });
    inSkin("touch_border_3_break.png", { 23, 23 });
    inSkin("touchhold_2_break.png", { 24, 24 });
    // Guides are loaded at half size: 41 x 20 gives 20.5 x 10, rounded to 21 x 10. For EachLine2,
    // 3 x 1 gives 1.5 x 0.5 and must end as 2 x 1, since a side of 0 would leave no picture.
    inAssets("noteguide/Normal.png", { 41, 20 });
    inAssets("noteguide/Hold_End.png", { 30, 30 });
    inAssets("noteguide/Hold_Break_End.png", { 8, 8 });
    inAssets("noteguide/EachLine2.png", { 3, 1 });

    PreviewNoteTextureSet set;
    PreviewSceneAssetLoader::loadNoteTextures(skin, &set);
    const struct {
        const char* name;
        QImage image;
        QSize size; // empty: null
    } cases[] = {
        { "tap", set.tap, { 10, 10 } },
        { "hold", set.hold, { 11, 11 } },
        { "star", set.star, { 12, 12 } },
        { "tap break missing", set.tapBreak, {} },
        { "first of two names", set.touchBorder2Break, { 21, 21 } },
        { "second of two names", set.touchBorder3Break, { 23, 23 } },
        { "touch hold break, second name", set.touchHold2Break, { 24, 24 } },
        { "guide at half size, rounded", set.guideNormal, { 21, 10 } },
        { "missing guide: copy of the normal one", set.guideBreak, { 21, 10 } },
        { "slide guide: copy of the normal one", set.guideSlide, { 21, 10 } },
        { "hold end", set.guideHoldEnd, { 15, 15 } },
        { "own hold break end", set.guideHoldBreakEnd, { 4, 4 } },
        { "hold each end: copy of the hold end", set.guideHoldEachEnd, { 15, 15 } },
        { "each line: at least 1 px", set.guideEachLine2, { 2, 1 } },
        { "each line without substitute", set.guideEachLine1, {} },
    };
    // A null QImage reports a size of 0 x 0, while the {} in the table is QSize(), which is -1 x
    // -1. Null images are therefore mapped to QSize() before the comparison.
    for (const auto& c : cases)
        EXPECT_EQ(c.image.isNull() ? QSize() : c.image.size(), c.size) << c.name;
    EXPECT_EQ(set.wifiFrames.size(), 3) << "frames 0, 1 and 3";
    // The plain frames are not copied into the each list when its own files are absent, unlike the
    // guides, where the normal one stands in.
    EXPECT_TRUE(set.wifiEachFrames.isEmpty());

    // The asset directory still holds noteguide/Normal.png here, so a null guide shows that the
    // empty skin path alone stops the guides from loading.
    PreviewNoteTextureSet empty;
    PreviewSceneAssetLoader::loadNoteTextures(QString(), &empty);
    EXPECT_TRUE(empty.tap.isNull());
    EXPECT_TRUE(empty.guideNormal.isNull()) << "no skin: no guides either";
    // A null target must be accepted. There is no result to compare; the check is that the call
    // returns.
    PreviewSceneAssetLoader::loadNoteTextures(skin, nullptr);
}

TEST_F(PreviewSceneAssetLoaderTest, JudgeTextsAndSlideJudgesLookInTheirSubFolders)
{
    // The same kind of picture is placed sometimes in a sub-folder and sometimes directly in the
    // skin folder. Judge texts and slide judges are found in either place, but fast.png is not
    // picked up from JudgeTextSkins.
    inSkin("JudgeTextSkins/judge_text_good.png", { 10, 4 });
    inSkin("JudgeTextSkins/fast.png", { 6, 6 });
    inSkin("late.png", { 7, 7 });
    inSkin("SlideOKSkins/just_wifi_u_late_gd.png", { 9, 9 });
    inSkin("miss_curv_r.png", { 8, 8 });
    // A picture that loads but has no visible pixel: the image must be kept, not null, while its
    // alpha bounds are empty. Code that draws by the bounds has to cope with that pair.
    QImage clear(5, 5, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    ASSERT_TRUE(clear.save(skin + u"/judge_text_miss.png"_s));

    PreviewJudgeTextTextureSet set;
    PreviewSceneAssetLoader::loadJudgeTextTextures(skin, &set);
    EXPECT_EQ(set.judgeGood.image.size(), QSize(10, 4));
    EXPECT_EQ(set.judgeGood.alphaBounds, QRectF(0, 0, 10, 4));
    EXPECT_TRUE(set.fast.image.isNull()) << "fast is read from the skin folder only";
    EXPECT_EQ(set.late.image.size(), QSize(7, 7));
    // The index is the place of the shape within its group: the wifi_u file must land at 4 and the
    // curv_r file at 3. Reordering the names in the loader would break these lines.
    EXPECT_EQ(set.slideJustLateGood[4].size(), QSize(9, 9));
    EXPECT_EQ(set.slideMiss[3].size(), QSize(8, 8));
    EXPECT_TRUE(set.slideJust[0].isNull());
    EXPECT_FALSE(set.judgeMiss.image.isNull());
    EXPECT_TRUE(set.judgeMiss.alphaBounds.isEmpty()) << "fully transparent";
}

TEST_F(PreviewSceneAssetLoaderTest, TheOutlineChoice)
{
    inAssets("background/outline_line.png", { 50, 50 });
    inAssets("background/outline_area.png", { 60, 60 });
    inAssets("background/outline_area_labeled.png", { 70, 70 });
    // The upper-case suffix checks that the test for PNG files ignores case. The side of 80
    // differs from the 50, 60 and 70 of the built-in outlines.
    const QString user = dir.filePath(u"mine.PNG"_s);
    ASSERT_TRUE(writePicture(user, { 80, 80 }));
    // A readable picture, yet not a PNG: the loader must pass over it and use the outline of the
    // variant, so the expected side is 60 and not 90.
    const QString notPng = dir.filePath(u"mine.jpg"_s);
    ASSERT_TRUE(QImage(90, 90, QImage::Format_RGB32).save(notPng, "JPG"));

    const struct {
        const char* name;
        // Kept as int so that a value such as 7, for which the loader has no picture of its own,
        // can be cast and tried too.
        int variant;
        QString path;
        PreviewOutlineImageMode mode;
        int side; // 0: null
    } cases[] = {
        { "line", 1, QString(), PreviewOutlineImageMode::Plain, 50 },
        { "area", 2, QString(), PreviewOutlineImageMode::Plain, 60 },
        { "point missing: the line", 0, QString(), PreviewOutlineImageMode::Plain, 50 },
        { "unknown variant", 7, QString(), PreviewOutlineImageMode::Plain, 50 },
        { "user picture, capital suffix", 2, user, PreviewOutlineImageMode::Plain, 80 },
        { "user picture of another kind", 2, notPng, PreviewOutlineImageMode::Plain, 60 },
        { "composite without labels", 1, user, PreviewOutlineImageMode::LabeledComposite, 70 },
    };
    // This loop has to run before the label overlay is saved below. Without that file the
    // composite falls back to the 70 px labeled outline, whatever the variant and the user's path
    // say.
    for (const auto& c : cases) {
        const auto [image, ratio] = PreviewSceneAssetLoader::loadOutlineImage(
            static_cast<PreviewOutlineVariant>(c.variant), c.path, c.mode);
        EXPECT_EQ(image.width(), c.side) << c.name;
        // The ratio is the same for every row, so it depends neither on the variant nor on the
        // size or origin of the picture.
        EXPECT_DOUBLE_EQ(ratio, 0.9074074074);
    }

    // With the labels present the composite is drawn at the area's size:
    // the base, the ring (area minus line) and the labels at a quarter brightness.
    QImage labels(60, 60, QImage::Format_ARGB32);
    // Only one pixel of the overlay is opaque. Its 200 at a quarter brightness gives 50, although
    // the user's picture used as the base is white.
    labels.fill(Qt::transparent);
    labels.setPixel(30, 30, qRgba(200, 200, 200, 255));
    ASSERT_TRUE(labels.save(assets + u"/background/region_labels_overlay_transparent_v3.png"_s));
    const QImage composite = PreviewSceneAssetLoader::composeLabeledOutline(user);
    // Fatal on mismatch, because reading pixel (30, 30) of a null or smaller image would be out of
    // range. The size is the area outline's 60, not the 80 of the user's picture.
    ASSERT_EQ(composite.size(), QSize(60, 60));
    EXPECT_EQ(qRed(composite.pixel(30, 30)), 50);
}

TEST(PreviewSceneAssetPieces, TintBoundsAndDrawnEffects)
{
    QImage pixel(1, 1, QImage::Format_ARGB32);
    // Each channel is tinted by its own amount: red stays 200, green goes from 100 to 90 and blue
    // from 50 to 23. QColor built from a QRgb ignores alpha, so only the colours are compared.
    pixel.setPixel(0, 0, qRgba(200, 100, 50, 255));
    const QRgb tinted = PreviewSceneAssetLoader::tintImage(pixel, PreviewSceneAssetLoader::partTint()).pixel(0, 0);
    EXPECT_EQ(QColor(tinted), QColor(200, 90, 23));
    const QColor circle = PreviewSceneAssetLoader::circleTint();
    EXPECT_EQ(QList<int>({ circle.red(), circle.green(), circle.blue() }), QList<int>({ 255, 254, 119 }));
    EXPECT_TRUE(PreviewSceneAssetLoader::tintImage(QImage(), Qt::red).isNull());

    // A format without an alpha channel counts as opaque everywhere, so even black pixels belong
    // to the bounds.
    QImage opaque(10, 4, QImage::Format_RGB32);
    opaque.fill(Qt::black);
    EXPECT_EQ(PreviewSceneAssetLoader::alphaBounds(opaque), QRectF(0, 0, 10, 4));
    EXPECT_TRUE(PreviewSceneAssetLoader::alphaBounds(QImage()).isEmpty());

    // The drawn stand-ins for missing effect images, bounded by their strokes.
    const QImage drawn = PreviewSceneAssetLoader::drawnHexagon();
    EXPECT_EQ(drawn.size(), QSize(192, 192));
    const QRectF hexagon = PreviewSceneAssetLoader::alphaBounds(drawn);
    // The limits come to about 105.7 and 114.9 px. The 8 px in the upper one leave room for the
    // stroke, and bounds covering the whole 192 px canvas would fail.
    EXPECT_GT(hexagon.width(), 2 * 61.44 * 0.86);
    EXPECT_LT(hexagon.width(), 2 * 61.44 * 0.87 + 8);
    EXPECT_EQ(qAlpha(drawn.pixel(96, 96)), 0) << "outline only";
    EXPECT_EQ(PreviewSceneAssetLoader::drawnTenPointStar().size(), QSize(192, 192));
    EXPECT_EQ(PreviewSceneAssetLoader::drawnGradientBall().size(), QSize(512, 512));

    // The program's own embedded effect images, the touch pieces tinted.
    PreviewEffectTextureSet effects;
    PreviewSceneAssetLoader::loadEffectTextures(&effects);
    for (const QImage* image : { &effects.tap.image, &effects.tapBreak.image, &effects.tapBreakDx.image,
             &effects.holdSustainCircle, &effects.holdSustainCircleDx, &effects.touchCircle, &effects.touchPart01,
             &effects.touchPart02, &effects.touchPart02Dx, &effects.modernColorBall.image,
             &effects.standardFirework.star, &effects.standardFirework.rays, &effects.standardFirework.ringMask,
             &effects.standardFirework.ringColor })
        EXPECT_FALSE(image->isNull());
    EXPECT_FALSE(effects.tap.alphaBounds.isEmpty());
    const QColor centre = effects.touchPart01.pixelColor(64, 64);
    EXPECT_LT(centre.blue(), 140) << "tinted towards yellow";
    // Fatal, because the next line dereferences the pointer and would crash on null.
    ASSERT_NE(effects.standardFirework.effect, nullptr) << "the emitter file is embedded";
    EXPECT_EQ(effects.standardFirework.effect->data->emitters.size(), 6);
}

TEST(PreviewSceneGeometry, SquareAndFrameRects)
{
    // The square's side is the shorter side of the frame times the scale, centred: for 1920 x
    // 1080, x is (1920 - 1080) / 2 = 420. A scale of 0.72 snaps to 0.7, giving 700 at 150, and 0.2
    // is raised to 0.5. An empty frame at (10, 10) becomes 1 x 1 around that point, hence 9.5.
    const struct {
        QRectF frame;
        double scale;
        QRectF square;
    } cases[] = {
        { QRectF(0, 0, 1920, 1080), 1.0, QRectF(420, 0, 1080, 1080) },
        { QRectF(0, 0, 1000, 1000), 0.72, QRectF(150, 150, 700, 700) }, // snapped to 0.7
        { QRectF(0, 0, 1000, 1000), 0.2, QRectF(250, 250, 500, 500) },
        { QRectF(10, 10, 0, 0), 1.0, QRectF(9.5, 9.5, 1, 1) },
    };
    for (const auto& c : cases) {
        const QRectF r = scene::layoutSquareRect(c.frame, c.scale);
        // A tolerance, because scales such as 0.7 have no exact binary form and the products may
        // be off in the last digits.
        EXPECT_NEAR(r.x(), c.square.x(), 1e-9);
        EXPECT_NEAR(r.y(), c.square.y(), 1e-9);
        EXPECT_NEAR(r.width(), c.square.width(), 1e-9);
    }
    // Only the side that is 0 is raised to 1; the height of 300 is kept.
    EXPECT_EQ(scene::frameRectForSize(QSizeF(0, 300)), QRectF(0, 0, 1, 300));
}

TEST(BuiltInSkins, LoadComplete)
{
    // No fixture here, so the test sets the override itself. The macro is a string literal, which
    // lets the compiler join it with "/skin/" below.
    vorlane::ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
    for (const char* name : { "skinSD", "skinDX" }) {
        const QString skin = QStringLiteral(VORLANE_BUILT_ASSETS "/skin/") + QString::fromLatin1(name);
        const PreviewSceneAssetLoadResult result
            = PreviewSceneAssetLoader::load(skin, PreviewOutlineVariant::AreaLabeled, 3, QString(),
                PreviewOutlineImageMode::Plain);
        const PreviewNoteTextureSet& notes = result.noteTextures;
        // The generation passed to load comes back unchanged in the result, which lets a caller
        // match a result to its request.
        EXPECT_EQ(result.generation, 3u);
        EXPECT_FALSE(notes.tap.isNull() || notes.hold.isNull() || notes.star.isNull()) << name;
        for (const QImage* image : { &notes.tapEach, &notes.tapBreak, &notes.tapEx, &notes.holdOn, &notes.holdOff,
                 &notes.holdBreakOn, &notes.starBreakDouble, &notes.starExDouble, &notes.slideMine, &notes.touchBreak,
                 &notes.touchBorder3Break, &notes.touchPointBreak, &notes.touchHold3Break, &notes.touchHoldBorderBreak,
                 &notes.touchHold0Mine, &notes.touchHoldBorderMine, &notes.guideNormal, &notes.guideEachLine4,
                 &notes.guideHoldMineEnd })
            EXPECT_FALSE(image->isNull()) << name;
        for (const QList<QImage>* frames : { &notes.wifiFrames, &notes.wifiEachFrames, &notes.wifiBreakFrames,
                 &notes.wifiMineFrames })
            EXPECT_EQ(frames->size(), 11) << name;
        const PreviewJudgeTextTextureSet& judges = result.judgeTextTextures;
        for (const PreviewBoundedImage* text : { &judges.judgeNormal, &judges.judgeCPerfect, &judges.judgeMiss,
                 &judges.fast, &judges.late }) {
            EXPECT_FALSE(text->image.isNull()) << name;
            EXPECT_FALSE(text->alphaBounds.isEmpty()) << name;
        }
        for (const auto* group : { &judges.slideJust, &judges.slideJustFastGood, &judges.slideJustFastGreat,
                 &judges.slideJustLateGood, &judges.slideJustLateGreat, &judges.slideMiss })
            for (const QImage& image : *group)
                EXPECT_FALSE(image.isNull()) << name;
        EXPECT_EQ(result.outlineImage.size(), QSize(1080, 1080));
    }
    // Reached even when checks fail, because the test uses only EXPECT. An ASSERT above would
    // return early and leave the override set for the tests that follow.
    vorlane::ui::setAssetDirectoryOverride(QString());
}
