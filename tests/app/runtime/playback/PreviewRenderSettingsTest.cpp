/*
 * Checks how preview settings are stored, read back and turned into what the stage shows. Values
 * enter through applyPreviewRenderSettingValue(), which limits them, writes them to the context or
 * the appearance state, and returns flags for what must be refreshed. previewRenderSettingsMap()
 * gives them back in the units of the settings. Outlines and skins are looked up in an asset
 * folder that the fixture redirects to a temporary one, so each test sees only the files it makes.
 */
#include "app/runtime/playback/PreviewRenderSettings.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/SkinCatalogue.h"
#include "app/services/PreviewAppearanceState.h"
#include "app/ui/assets/AssetPaths.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <limits>

#include <gtest/gtest.h>

using namespace vorlane::runtime;

namespace {

struct RenderFixture : ::testing::Test {
    TimelineRuntimeState timeline;
    PlaybackClockState clock;
    // Built from the two states above, which must therefore be declared first: members are
    // initialised in the order of their declaration.
    RuntimeContext context { timeline, clock };
    vorlane::PreviewAppearanceState appearance;
    QTemporaryDir assets;

    void SetUp() override
    {
        ASSERT_TRUE(assets.isValid());
        vorlane::ui::setAssetDirectoryOverride(assets.path());
    }
    // The override outlives a single test, while the temporary folder does not. It is reset here
    // so that later tests do not look in a deleted folder.
    void TearDown() override { vorlane::ui::setAssetDirectoryOverride(QString()); }

    void makeFile(const QString& relative) { vorlane::test::writeFileBytes(assets.filePath(relative), "x"); }
    // Tap, hold and star images make a skin valid. Leaving out the star gives a folder that the
    // catalogue must skip. The contents do not matter, only that the files exist.
    void makeSkin(const QString& name, bool withStar = true)
    {
        makeFile(QStringLiteral("skin/%1/tap.png").arg(name));
        makeFile(QStringLiteral("skin/%1/hold.png").arg(name));
        if (withStar)
            makeFile(QStringLiteral("skin/%1/star.png").arg(name));
    }
};

} // namespace

TEST_F(RenderFixture, ValuesAreClampedAndSnappedOnTheWayIn)
{
    struct Case {
        const char* key;
        QVariant value;
        // A pointer to member, so that each row can name the field its key should reach, and one
        // loop can read them all.
        double RuntimeContext::*field;
        double expected;
    };
    // Scales and brightness come in as percent and are kept as fractions. The square scale goes in
    // steps of 5, so 73 becomes 75 and is kept as 0.75. Flow speed goes in quarters: 3.1 is 12.4
    // quarters and becomes 3.0, while 3.13 is 12.52 and becomes 3.25. Values outside the range end
    // at its nearest limit, such as 120 at 1.0.
    const Case cases[] = {
        { "layoutSquareScale", 73, &RuntimeContext::layoutSquareScale, 0.75 },
        { "layoutSquareScale", 30, &RuntimeContext::layoutSquareScale, 0.5 },
        { "layoutSquareScale", 120, &RuntimeContext::layoutSquareScale, 1.0 },
        { "tapFlowSpeed", 3.1, &RuntimeContext::tapFlowSpeed, 3.0 },
        { "tapFlowSpeed", 3.13, &RuntimeContext::tapFlowSpeed, 3.25 },
        { "tapFlowSpeed", 0, &RuntimeContext::tapFlowSpeed, 1.0 },
        { "touchFlowSpeed", 12, &RuntimeContext::touchFlowSpeed, 10.0 },
        { "fireworkBrightness", 150, &RuntimeContext::fireworkBrightness, 1.2 },
        { "fireworkBrightness", 20, &RuntimeContext::fireworkBrightness, 0.5 },
        { "brightnessOuter", 140, &RuntimeContext::brightnessOuter, 1.0 },
        { "brightnessInner", -5, &RuntimeContext::brightnessInner, 0.0 },
        { "brightnessInner", 35, &RuntimeContext::brightnessInner, 0.35 },
    };
    for (const Case& c : cases) {
        const RenderSettingEffect effect
            = applyPreviewRenderSettingValue(context, appearance, QLatin1String(c.key), c.value);
        EXPECT_TRUE(effect.stored) << c.key;
        EXPECT_DOUBLE_EQ(context.*c.field, c.expected) << c.key << " = " << c.value.toString().toStdString();
    }
    // The last row left 0.35 in the context, and the map turns it back into 35 percent.
    EXPECT_EQ(previewRenderSettingsMap(context, appearance).value(QStringLiteral("brightnessInner")).toInt(), 35);
}

TEST_F(RenderFixture, UnchangedValuesEndEarlyOnlyForTheKeysThatSaySo)
{
    // `stored` is false when the value was already set, which spares the caller a refresh.
    // smoothBrightness does not end early in this way.
    EXPECT_FALSE(applyPreviewRenderSettingValue(context, appearance, QStringLiteral("scaleMode"), 0).stored);
    EXPECT_TRUE(applyPreviewRenderSettingValue(context, appearance, QStringLiteral("smoothBrightness"), false).stored);
    EXPECT_FALSE(applyPreviewRenderSettingValue(context, appearance, QStringLiteral("judgeEffectSlide"), true).stored);
    EXPECT_FALSE(applyPreviewRenderSettingValue(context, appearance, QStringLiteral("slideEarlierOnTop"), true).stored);
    EXPECT_FALSE(applyPreviewRenderSettingValue(context, appearance, QStringLiteral("BrightnessOuter"), 10).stored)
        << "keys are case-sensitive";
    // The key with the wrong case must not have reached the field: 10 would have made it 0.1.
    EXPECT_DOUBLE_EQ(context.brightnessOuter, 0.5);

    const RenderSettingEffect scale
        = applyPreviewRenderSettingValue(context, appearance, QStringLiteral("scaleMode"), 2);
    EXPECT_TRUE(scale.stored);
    // A stored value may need more than saving. A new scale mode asks for the stage layout again,
    // while a judge effect asks for new analysis options.
    EXPECT_TRUE(scale.applyStageLayout);
    const RenderSettingEffect tap
        = applyPreviewRenderSettingValue(context, appearance, QStringLiteral("judgeEffectTap"), true);
    EXPECT_TRUE(tap.applyAnalysisOptions);
    EXPECT_TRUE(context.overlay.chartReviewTapJudgeOverlay);
    const RenderSettingEffect centre
        = applyPreviewRenderSettingValue(context, appearance, QStringLiteral("centerDisplay"), 4);
    EXPECT_TRUE(centre.stored);
    // This setting is kept in the appearance state, not in the context, so both objects must be
    // passed to the same function.
    EXPECT_EQ(appearance.centerDisplay, 4);
}

TEST_F(RenderFixture, SettingsMapHasEveryEntryInItsUnit)
{
    const QVariantMap map = previewRenderSettingsMap(context, appearance);
    // A key added to or dropped from the map has to be counted here as well.
    EXPECT_EQ(map.size(), 26);
    // Fractions leave the map as percent, 0.5 as 50, but the flow speed keeps its own unit. Steps
    // such as layoutSquareScaleStep are entries too.
    EXPECT_EQ(map.value(QStringLiteral("brightnessOuter")).toInt(), 50);
    EXPECT_EQ(map.value(QStringLiteral("layoutSquareScale")).toInt(), 95);
    EXPECT_DOUBLE_EQ(map.value(QStringLiteral("tapFlowSpeed")).toDouble(), 7.5);
    EXPECT_EQ(map.value(QStringLiteral("layoutSquareScaleStep")).toInt(), 5);
    EXPECT_TRUE(map.value(QStringLiteral("judgeEffectSlide")).toBool());
    EXPECT_TRUE(map.value(QStringLiteral("forceLabeledJudgeLineWhenPaused")).toBool());
}

TEST_F(RenderFixture, OutlineTokensAndSkinNames)
{
    // Spaces at the ends and case are ignored, and several spellings lead to the same variant. An
    // unknown or empty token is no error: it gives 1, the same as `line`.
    const std::pair<const char*, int> tokens[] = {
        { "point", 0 },
        { " Judge_Area ", 2 },
        { "judgearea", 2 },
        { "area", 2 },
        { "numbered_area", 3 },
        { "area_labeled", 3 },
        { "judge_area_numbered", 3 },
        { "line", 1 },
        { "anything", 1 },
        { "", 1 },
    };
    for (const auto& [token, variant] : tokens)
        EXPECT_EQ(parseOutlineVariant(QLatin1String(token)), variant) << token;
    // Each variant must survive being written as a name and parsed again, or a saved choice would
    // come back as another one.
    for (int variant : { 0, 1, 2, 3 })
        EXPECT_EQ(parseOutlineVariant(outlineVariantName(variant)), variant);
    EXPECT_EQ(outlineVariantName(9), QStringLiteral("line"));

    // Spaces, case and the underscore are ignored, but the rest must match in full, so a longer
    // name such as skinDX2 is not taken for it.
    EXPECT_TRUE(isDxSkinName(QStringLiteral(" SKIN_DX ")));
    EXPECT_FALSE(isDxSkinName(QStringLiteral("skinDX2")));
    // Spellings of the standard skin and an empty name are stored as skinSD; a name of the user's
    // own is kept as it is.
    EXPECT_EQ(storedSkinName(QStringLiteral(" skinstd ")), QStringLiteral("skinSD"));
    EXPECT_EQ(storedSkinName(QString()), QStringLiteral("skinSD"));
    EXPECT_EQ(storedSkinName(QStringLiteral("mine")), QStringLiteral("mine"));
}

TEST_F(RenderFixture, HoldKeyFlipsThePausedPresentation)
{
    context.customOutlineFileName = QStringLiteral("ring.PNG");
    makeFile(QStringLiteral("background/outlines/ring.PNG"));
    // Variant 0 is chosen on purpose: the 3 expected below can then come only from the paused
    // presentation, not from this setting.
    appearance.outlineVariant = 0;

    // Labelled judge line while paused: media hidden, labelled area with the custom image.
    EXPECT_FALSE(stageMediaVisible(context));
    OutlineOptions options = currentOutlineOptions(context, appearance);
    EXPECT_EQ(options.variant, 3);
    EXPECT_TRUE(options.imageMode);
    EXPECT_TRUE(options.imagePath.endsWith(QStringLiteral("background/outlines/ring.PNG")));

    // Still paused, but the held key brings back the media and the chosen variant 0. The custom
    // image is not used then, although its file is still set.
    context.previewHoldKeyDown = true;
    EXPECT_TRUE(stageMediaVisible(context));
    options = currentOutlineOptions(context, appearance);
    EXPECT_EQ(options.variant, 0);
    EXPECT_FALSE(options.imageMode);

    context.previewHoldKeyDown = false;
    // Playing shows the media without the key, so hiding it belongs to the pause.
    context.clock.playing = true;
    EXPECT_TRUE(stageMediaVisible(context));
}

TEST_F(RenderFixture, CustomOutlineMustBeABareExistingPng)
{
    makeFile(QStringLiteral("background/outlines/ring.png"));
    makeFile(QStringLiteral("background/outlines/notes.txt"));
    // The name is trimmed before the lookup, and the extension may be in capitals, as ring.PNG in
    // the test above shows.
    EXPECT_FALSE(customOutlineImagePath(QStringLiteral(" ring.png ")).isEmpty());
    // This path leads to a file that exists. It is refused for having a folder part, so a setting
    // cannot point outside the outlines folder.
    EXPECT_TRUE(customOutlineImagePath(QStringLiteral("../outlines/ring.png")).isEmpty());
    EXPECT_TRUE(customOutlineImagePath(QStringLiteral("sub/ring.png")).isEmpty());
    EXPECT_TRUE(customOutlineImagePath(QStringLiteral("notes.txt")).isEmpty());
    EXPECT_TRUE(customOutlineImagePath(QStringLiteral("missing.png")).isEmpty());
    EXPECT_EQ(outlineFileNames(), QStringList { QStringLiteral("ring.png") });
}

TEST_F(RenderFixture, SkinCatalogueListsValidSkinsOnceAndResolvesFallbacks)
{
    // With nothing to fall back on, the result is an empty path, which callers have to expect.
    EXPECT_TRUE(resolvePreviewSkinDirectory(QStringLiteral("skinSD")).isEmpty()) << "no valid skin yet";
    makeSkin(QStringLiteral("skinDX"), false); // lacks star.png
    makeSkin(QStringLiteral("zeta"));
    makeSkin(QStringLiteral("Alpha"));
    EXPECT_EQ(listSkinNames(), (QStringList { QStringLiteral("Alpha"), QStringLiteral("zeta") }));
    // skinSD is not there yet, so the first listed skin stands in for it.
    EXPECT_EQ(QDir(resolvePreviewSkinDirectory(QStringLiteral("skinSD"))).dirName(), QStringLiteral("Alpha"));

    makeSkin(QStringLiteral("skinSD"));
    makeSkin(QStringLiteral("skinDX"));
    // A folder of its own beside skinDX, which needs a file system that tells case apart.
    makeSkin(QStringLiteral("SKINdx"));
    const QStringList names = listSkinNames();
    // The two built-in names come first and the others follow in order. SKINdx is sorted among the
    // others, because only the exact folder name counts as built-in.
    EXPECT_EQ(names,
        (QStringList {
            QStringLiteral("skinSD"), QStringLiteral("skinDX"), QStringLiteral("Alpha"), QStringLiteral("SKINdx"),
            QStringLiteral("zeta") }))
        << "folder names are compared as they are";
    EXPECT_EQ(QDir(resolvePreviewSkinDirectory(QStringLiteral("skinSTD"))).dirName(), QStringLiteral("skinSD"));
    EXPECT_EQ(QDir(resolvePreviewSkinDirectory(QStringLiteral("zeta"))).dirName(), QStringLiteral("zeta"));
    // Once skinSD exists, it is the fallback for an unknown name, ahead of Alpha, which would sort
    // before it.
    EXPECT_EQ(QDir(resolvePreviewSkinDirectory(QStringLiteral("gone"))).dirName(), QStringLiteral("skinSD"));

    EXPECT_EQ(skinDisplayName(QStringLiteral(" skinSTD ")), qtTrId("dialog.render_settings.video.skin.standard"));
    EXPECT_EQ(skinDisplayName(QStringLiteral(" skinstd ")), qtTrId("dialog.render_settings.video.skin.standard"));
    EXPECT_EQ(skinDisplayName(QStringLiteral("zeta")), QStringLiteral("zeta"));
}

TEST(PreviewSurfaceValues, AspectRatioAndMuriModeCycle)
{
    // Zero, negative and non-finite values give 1.0, and the rest is limited to 1.0 through 3.0.
    // Infinity also gives 1.0, not the upper limit, so it is sorted out before the limits apply.
    const std::pair<double, double> ratios[] = {
        { 0.0, 1.0 },
        { -2.0, 1.0 },
        { std::numeric_limits<double>::quiet_NaN(), 1.0 },
        { std::numeric_limits<double>::infinity(), 1.0 },
        { 4.0, 3.0 },
        { 0.5, 1.0 },
        { 1.78, 1.78 },
    };
    for (const auto& [stored, expected] : ratios)
        EXPECT_DOUBLE_EQ(surfaceCanvasAspectRatio(stored), expected) << stored;
    // The cycle runs 0, 2, 1 and back to 0. An unknown mode such as 7 goes on to 1, so it joins
    // the cycle again.
    EXPECT_EQ(nextMuriRenderMode(0), 2);
    EXPECT_EQ(nextMuriRenderMode(2), 1);
    EXPECT_EQ(nextMuriRenderMode(1), 0);
    EXPECT_EQ(nextMuriRenderMode(7), 1);
}
