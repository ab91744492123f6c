/*
 * Drives the intro layer of the preview view from its runtime object and reads the result back
 * from the QML items. Data and style go in first, then a frame makes the layer visible and its
 * loader creates the overlay; later calls must reach that same overlay through its properties.
 * Clearing the intro unloads it again. Warnings are checked last, so that one raised at any step
 * before fails the test.
 */
#include "IntroFixtures.h"
#include "IntroQmlScene.h"

#include "preview/runtime/PreviewRuntime.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::test;

namespace {

TEST(PreviewIntroLayer, TheViewShowsTheRuntimesIntroOverTheStage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QUrl jacket = QUrl::fromLocalFile(writeJacket(dir.path()));
    IntroQmlScene scene(QSize(640, 480));
    PreviewRuntime runtime;
    QQuickItem* view = scene.load(QUrl(u"qrc:/preview/runtime/qml/PreviewRuntimeView.qml"_s),
        { { u"runtime"_s, QVariant::fromValue<QObject*>(&runtime) } });
    ASSERT_NE(view, nullptr);
    view->setSize(QSizeF(640, 480));
    QQuickItem* layer = findNamedItem(view, "previewIntroLayer");
    QQuickItem* loader = findNamedItem(view, "previewIntroLoader");
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(loader->property("item").value<QObject*>(), nullptr) << "loaded only while shown";
    EXPECT_DOUBLE_EQ(layer->z(), 3.0);
    EXPECT_TRUE(layer->clip());

    // The last key matches no overlay property. It must be passed over quietly, since a QML
    // warning about it would fail the final check.
    const QVariantMap style { { u"cardShadowEnabled"_s, true }, { u"backdropBlurEnabled"_s, true },
        { u"pvPreviewMode"_s, false }, { u"cardDimmed"_s, false }, { u"notAnOverlayProperty"_s, 1 } };
    runtime.setIntroOverlayData(
        bannerTrack(), shippedBannerTemplate(), jacket, QUrl(u"qrc:/icons/app-original.png"_s), style);
    runtime.setIntroOverlayFrame(120, true, true);
    // Read straight after the frame is set, with no event loop turn between, so the loader has to
    // create its item at once. The pointer is good only until the intro is cleared.
    auto* overlay = qobject_cast<QQuickItem*>(loader->property("item").value<QObject*>());
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(overlay->property("frame").toInt(), 120);
    EXPECT_EQ(overlay->property("bannerTrack").toMap().value(u"title"_s).toString(), u"Glass Orbit"_s);
    EXPECT_EQ(overlay->property("backgroundImage").toUrl(), jacket);
    EXPECT_TRUE(overlay->property("cardShadowEnabled").toBool());
    // 1920 × 1080 scaled to cover the 640 × 480 view, centred.
    EXPECT_DOUBLE_EQ(loader->scale(), 480.0 / 1080.0);
    // The item scales about its own centre, so its position is worked out from the unscaled size:
    // x = -640 and y = -300.
    EXPECT_DOUBLE_EQ(loader->x(), (640.0 - 1920.0) / 2);
    EXPECT_DOUBLE_EQ(loader->y(), (480.0 - 1080.0) / 2);

    runtime.setIntroStillFrame(true);
    EXPECT_TRUE(overlay->property("stillFrame").toBool());
    runtime.setIntroOverlayFrame(130, true, true);
    EXPECT_EQ(overlay->property("frame").toInt(), 130);
    // New data while the intro is shown must update the existing overlay, and an empty logo URL
    // must clear the earlier logo.
    QVariantMap renamed = bannerTrack();
    renamed.insert(u"title"_s, u"Second Title"_s);
    runtime.setIntroOverlayData(renamed, shippedBannerTemplate(), jacket, QUrl(), style);
    EXPECT_EQ(overlay->property("bannerTrack").toMap().value(u"title"_s).toString(), u"Second Title"_s);
    EXPECT_TRUE(overlay->property("logoImage").toUrl().isEmpty());

    runtime.setIntroOverlayFrame(120, true, true);
    // Gives the window time to draw the new frame before it is grabbed.
    QTest::qWait(50);
    const QImage window = scene.window().grabWindow();
    EXPECT_TRUE(window.save(QDir(introPictureFolder()).filePath(u"preview_intro_120.png"_s)));
    // The card covers the middle of the view, the stage's dark background does not show there.
    const QColor middle = window.pixelColor(320, 150);
    EXPECT_NE(middle, QColor(u"#191A1B"_s));

    // While the intro hides the chart, the stage and the heads-up display are transparent.
    QQuickItem* stage = findNamedItem(view, "previewStage");
    QQuickItem* hud = findNamedItem(view, "previewHud");
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(hud, nullptr);
    EXPECT_DOUBLE_EQ(stage->opacity(), 1.0);
    runtime.setIntroHidesChart(true);
    EXPECT_DOUBLE_EQ(stage->opacity(), 0.0);
    EXPECT_DOUBLE_EQ(hud->opacity(), 0.0);
    runtime.setIntroHidesChart(false);
    EXPECT_DOUBLE_EQ(stage->opacity(), 1.0);
    EXPECT_DOUBLE_EQ(hud->opacity(), 1.0);

    runtime.clearIntroOverlay(true);
    EXPECT_FALSE(layer->isVisible());
    // Hiding is not enough: the overlay item itself must be gone.
    EXPECT_EQ(loader->property("item").value<QObject*>(), nullptr);
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

} // namespace
