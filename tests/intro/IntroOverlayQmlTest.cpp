/*
 * Loads the intro overlay from its QML resource, moves it through its timeline by setting the
 * root's `frame` property, and checks layers by object name or by the pixels of grabbed pictures.
 * The fixture supplies a jacket file in a temporary folder and a scene that loads and grabs.
 * Within a test, properties set on the root stay set, so later steps build on earlier ones. Each
 * test ends by requiring that the scene collected no warnings, which covers all the steps before
 * it.
 */
#include "IntroFixtures.h"
#include "IntroQmlScene.h"

#include <QColor>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace vorlane::test;

namespace {

const QUrl kOverlay(u"qrc:/intro/qml/IntroOverlay.qml"_s);
// Walked by the check that nothing stays visible from frame 349 on; a layer missing from this list
// is not covered there.
const char* const kLayers[] = { "introBlackBase", "introBacking", "introBackdrop", "introDim", "introPvStill",
    "introPvBrightness", "introPvFade", "introCardLayer", "introTransition" };

class IntroOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(dir.isValid());
        jacket = QUrl::fromLocalFile(writeJacket(dir.path()));
    }

    // Loads the overlay with the shared template, track and jacket. These three are inserted last
    // and replace entries of the same name, so a caller can add other properties but can't leave
    // out or change these.
    QQuickItem* overlay(QVariantMap properties = {})
    {
        properties.insert(u"bannerTemplateData"_s, shippedBannerTemplate());
        properties.insert(u"bannerTrack"_s, bannerTrack());
        properties.insert(u"backgroundImage"_s, jacket);
        return scene.load(kOverlay, properties);
    }

    // Gives the item's own opacity, not multiplied by that of its parents. A missing item yields
    // -1.0, which matches no expected opacity, so the caller's comparison fails too instead of
    // crashing on null.
    static double opacityOf(QQuickItem* root, const char* name)
    {
        QQuickItem* item = findNamedItem(root, name);
        EXPECT_NE(item, nullptr) << name;
        return item ? item->opacity() : -1.0;
    }

    // Declared before the scene and thus destroyed after it, so the jacket file exists for as long
    // as the scene does.
    QTemporaryDir dir;
    QUrl jacket;
    IntroQmlScene scene;
};

// Weighted brightness from 0 to 255; the weights add up to 1 and alpha is ignored.
double luma(QRgb pixel)
{
    return 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
}

TEST_F(IntroOverlayTest, LayersFollowTheFrameOfTheClassicStyle)
{
    QQuickItem* root = overlay();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->size(), QSizeF(1920, 1080));
    const auto at = [root](int frame) { root->setProperty("frame", frame); };

    at(14);
    EXPECT_DOUBLE_EQ(opacityOf(root, "introBackdrop"), 0.0);
    at(20);
    // The expected curve is a cubic ease-out over 12 frames, from 15 to 27. At frame 20, 7 of the
    // 12 are still to go, so the backdrop stands at 1 - (7/12)³ ≈ 0.80 and the dim layer at 0.45
    // of that, ≈ 0.36.
    EXPECT_NEAR(opacityOf(root, "introBackdrop"), 1.0 - std::pow(7.0 / 12.0, 3), 1e-6);
    EXPECT_NEAR(opacityOf(root, "introDim"), 0.45 * (1.0 - std::pow(7.0 / 12.0, 3)), 1e-6);
    at(27);
    EXPECT_DOUBLE_EQ(opacityOf(root, "introBackdrop"), 1.0);
    EXPECT_TRUE(findNamedItem(root, "introBackdrop")->isVisible()) << "the jacket loaded synchronously";
    at(195);
    EXPECT_DOUBLE_EQ(opacityOf(root, "introBackdrop"), 0.0);
    EXPECT_DOUBLE_EQ(opacityOf(root, "introCardLayer"), 0.0);
    at(325);
    EXPECT_DOUBLE_EQ(opacityOf(root, "introBlackBase"), 1.0);
    at(326);
    EXPECT_DOUBLE_EQ(opacityOf(root, "introBlackBase"), 0.0);

    // The backing is either fully on or fully off: on for 0 to 35 and 195 to 325, off for 36 to
    // 194 and 326 to 348. ASSERT stops at the first wrong frame rather than reporting each one
    // after it.
    for (int frame = 0; frame <= 348; ++frame) {
        at(frame);
        const bool backed = frame <= 35 || (frame >= 195 && frame <= 325);
        ASSERT_DOUBLE_EQ(opacityOf(root, "introBacking"), backed ? 1.0 : 0.0) << frame;
    }

    at(35);
    QObject* wipe = findNamed(root, "darovuWipeClock");
    ASSERT_NE(wipe, nullptr);
    EXPECT_NEAR(wipe->property("baseFactor").toDouble(), 0.906, 0.001);
    EXPECT_TRUE(findNamedItem(root, "introTransition")->isVisible());

    // Visibility is checked here because opacity doesn't affect it: an item at opacity 0 can still
    // be visible.
    for (const int frame : { 349, 420 }) {
        at(frame);
        for (const char* layer : kLayers)
            EXPECT_FALSE(findNamedItem(root, layer)->isVisible()) << layer << " at " << frame;
    }
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

// Runs one overlay through playback, then the still, then the video underlay. The order matters,
// as `stillFrame` and `cardDimmed` are never reset and still hold in the last checks.
TEST_F(IntroOverlayTest, PvStyleFadesInAndAStillHasItsCardFormed)
{
    QQuickItem* root = overlay({ { u"pvPreviewMode"_s, true }, { u"pvPreviewBrightness"_s, 0.4 } });
    ASSERT_NE(root, nullptr);
    QQuickItem* card = findNamedItem(root, "introBannerCard");
    ASSERT_NE(card, nullptr);

    root->setProperty("frame", 0);
    EXPECT_DOUBLE_EQ(opacityOf(root, "introPvFade"), 1.0);
    EXPECT_DOUBLE_EQ(opacityOf(root, "introCardLayer"), 0.0);
    // The covering layer takes what the brightness leaves over: 1 - 0.4 = 0.6.
    EXPECT_NEAR(opacityOf(root, "introPvBrightness"), 0.6, 1e-9);
    EXPECT_TRUE(findNamedItem(root, "introPvStill")->isVisible()) << "the jacket stands in for the video";
    EXPECT_FALSE(findNamedItem(root, "introBackdrop")->isVisible());
    EXPECT_FALSE(findNamedItem(root, "introTransition")->isVisible()) << "no first cycle";
    root->setProperty("frame", 12);
    EXPECT_DOUBLE_EQ(opacityOf(root, "introCardLayer"), 1.0);
    EXPECT_EQ(card->property("revealStartFrame").toInt(), 12);

    // The same frame 0 that had no card during playback now shows it fully formed, with a reveal
    // start of -1 instead of 12.
    root->setProperty("stillFrame", true);
    root->setProperty("frame", 0);
    EXPECT_FALSE(findNamedItem(root, "introPvFade")->isVisible());
    EXPECT_DOUBLE_EQ(opacityOf(root, "introCardLayer"), 1.0);
    EXPECT_EQ(card->property("revealStartFrame").toInt(), -1);
    EXPECT_DOUBLE_EQ(opacityOf(card, "bannerTitle"), 1.0);
    EXPECT_DOUBLE_EQ(card->property("popScale").toDouble(), 1.0);
    root->setProperty("cardDimmed", true);
    EXPECT_DOUBLE_EQ(opacityOf(root, "introCardLayer"), 0.3);

    root->setProperty("pvPreviewVideoUnderlay", true);
    EXPECT_FALSE(findNamedItem(root, "introBlackBase")->isVisible()) << "the caller's video shows through";
    EXPECT_FALSE(findNamedItem(root, "introPvStill")->isVisible());
    root->setProperty("frame", 510);
    EXPECT_DOUBLE_EQ(opacityOf(root, "introCardLayer"), 0.0);
    EXPECT_DOUBLE_EQ(opacityOf(root, "introBacking"), 1.0);
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

TEST_F(IntroOverlayTest, GrabsShowTheClosedWipeTheBackingAndTheSamePictureForTheSameFrame)
{
    QQuickItem* root = overlay();
    ASSERT_NE(root, nullptr);
    const QDir pictures(introPictureFolder());
    // Captures the root, so every grab shows the properties set up to then.
    const auto grabAt = [&](int frame) {
        root->setProperty("frame", frame);
        return scene.grab(root);
    };

    // Frame 0: the wipe stands closed over the flat backing, with no dark seam.
    const QImage closed = grabAt(0);
    ASSERT_EQ(closed.size(), QSize(1920, 1080));
    int transparent = 0;
    double darkest = 255;
    for (int y = 0; y < closed.height(); ++y) {
        // Reading a scan line as QRgb relies on 32 bits per pixel.
        const QRgb* line = reinterpret_cast<const QRgb*>(closed.constScanLine(y));
        for (int x = 0; x < closed.width(); ++x) {
            transparent += qAlpha(line[x]) < 255 ? 1 : 0;
            darkest = std::min(darkest, luma(line[x]));
        }
    }
    EXPECT_EQ(transparent, 0);
    // The minimum over all pixels is tested, so even a one-pixel dark line would fail where an
    // average would hide it.
    EXPECT_GT(darkest, 80.0);

    // Frame 195: the hard cut, the flat backing with the second cycle not yet in.
    const QImage cut = grabAt(195);
    const QColor base(u"#CEA5FC"_s);
    qint64 backing = 0;
    // Samples every second pixel both ways, 960 × 540 = 518,400 in all. More than 90 % must be
    // opaque and within 3 of the base colour in each channel, which leaves room for a small part
    // of the picture to differ.
    for (int y = 0; y < cut.height(); y += 2) {
        for (int x = 0; x < cut.width(); x += 2) {
            const QColor c = cut.pixelColor(x, y);
            backing += std::abs(c.red() - base.red()) <= 3 && std::abs(c.green() - base.green()) <= 3
                    && std::abs(c.blue() - base.blue()) <= 3 && c.alpha() == 255
                ? 1
                : 0;
        }
    }
    EXPECT_GT(double(backing) / (960.0 * 540.0), 0.9);

    // The same frame gives the same picture whatever was shown before.
    grabAt(300);
    const QImage first = grabAt(120);
    grabAt(10);
    const QImage second = grabAt(120);
    EXPECT_TRUE(first == second);

    // After the reveal nothing is left.
    const QImage done = grabAt(349);
    bool clear = true;
    for (int y = 0; y < done.height() && clear; y += 3) {
        for (int x = 0; x < done.width(); x += 3)
            clear = clear && qAlpha(done.pixel(x, y)) == 0;
    }
    EXPECT_TRUE(clear);

    // Saved for viewing, not compared with anything; the number is padded to three digits, as in
    // overlay_030.png.
    for (const int frame : { 0, 30, 120, 200, 300, 348 })
        EXPECT_TRUE(grabAt(frame).save(pictures.filePath(u"overlay_%1.png"_s.arg(frame, 3, 10, QLatin1Char('0')))));

    // The card's shadow darkens the backdrop just below the card.
    const QPoint belowCard(960, 1030);
    // The earlier grab of frame 120 serves as the picture without a shadow, so the shadow may only
    // be switched on after it.
    const double plain = luma(first.pixel(belowCard));
    root->setProperty("cardShadowEnabled", true);
    const QImage shadowed = grabAt(120);
    EXPECT_LT(luma(shadowed.pixel(belowCard)), plain - 4.0);
    EXPECT_TRUE(shadowed.save(pictures.filePath(u"overlay_120_shadow.png"_s)));
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

// A backdrop of its own replaces the jacket behind the card, blurred or, with
// the blur off, sharp: red left of the middle, green right of it.
TEST_F(IntroOverlayTest, ACustomBackdropIsShownBehindTheCardBlurredOrSharp)
{
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // The temporary painter is destroyed at the end of this statement, so the picture is finished
    // before it is saved.
    QPainter(&picture).fillRect(0, 0, 960, 1080, Qt::red);
    const QString backdrop = dir.filePath(u"backdrop.png"_s);
    ASSERT_TRUE(picture.save(backdrop));
    // Red minus green of a pixel of the top row, above the card.
    const auto redOverGreen = [](const QImage& image, int x) {
        const QRgb pixel = image.pixel(x, 20);
        return qRed(pixel) - qGreen(pixel);
    };
    const struct {
        bool blur;
        bool sharp;
    } cases[] = { { false, true }, { true, false } };
    // Each pass loads the overlay anew at frame 120, where the backing is at opacity 0 and can't
    // cover the backdrop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blur ? "blurred" : "sharp");
        QQuickItem* root = overlay({ { u"backdropImage"_s, QUrl::fromLocalFile(backdrop) },
            { u"backdropBlurEnabled"_s, c.blur }, { u"frame"_s, 120 } });
        ASSERT_NE(root, nullptr);
        const QImage shown = scene.grab(root);
        ASSERT_EQ(shown.size(), QSize(1920, 1080));
        // Far from the middle each half shows its own colour, not the jacket's blue and orange.
        EXPECT_GT(redOverGreen(shown, 200), 60);
        EXPECT_LT(redOverGreen(shown, 1720), -60);
        // Across the middle the colour turns within a few pixels only without the blur.
        EXPECT_EQ(redOverGreen(shown, 954) > 60 && redOverGreen(shown, 966) < -60, c.sharp)
            << redOverGreen(shown, 954) << " " << redOverGreen(shown, 966);
        EXPECT_TRUE(
            shown.save(introPictureFolder() + (c.blur ? u"/backdrop_blurred.png"_s : u"/backdrop_sharp.png"_s)));
    }
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

// Calls the scene directly because `overlay()` would always insert a jacket.
TEST_F(IntroOverlayTest, WithoutAJacketTheLogoStandsInAndWithoutBothTheCardShowsItsPlaceholder)
{
    QQuickItem* root = scene.load(kOverlay, { { u"bannerTrack"_s, bannerTrack() }, { u"frame"_s, 120 } });
    ASSERT_NE(root, nullptr);
    QQuickItem* jacketPicture = findNamedItem(root, "bannerJacket");
    ASSERT_NE(jacketPicture, nullptr);
    EXPECT_EQ(jacketPicture->property("source").toUrl(), QUrl(u"qrc:/icons/app-original.png"_s));
    // In Qt Quick, 1 is Image.Ready: the picture has loaded, not merely been assigned.
    EXPECT_EQ(jacketPicture->property("status").toInt(), 1) << "the application picture ships";
    EXPECT_TRUE(findNamedItem(root, "introBackdrop")->isVisible());

    root->setProperty("logoImage", QUrl());
    EXPECT_FALSE(findNamedItem(root, "introBackdrop")->isVisible()) << "no backdrop without a picture";
    EXPECT_TRUE(findNamedItem(root, "bannerJacketPlaceholder")->isVisible());
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

} // namespace
