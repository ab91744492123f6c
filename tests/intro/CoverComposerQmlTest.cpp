/*
 * Loads the composer scene into a test window and checks what it draws, how pointer gestures
 * change the layout, and which calls reach its binders. The fixture joins one layout model, one
 * scene and a provider of flat-coloured stills; a test changes layers in the model, builds a
 * composer over them, then reads item properties, grabbed pixels or recorded calls. Much of the
 * scene's work happens in the event loop, so short waits stand between a change and the press or
 * check that depends on it. Tests that build several composers delete each one before the next.
 */
#include "CoverComposerFixtures.h"
#include "IntroFixtures.h"
#include "IntroQmlScene.h"

#include "export/cover/CoverLayoutModel.h"
#include "preview/quick_scene/PreviewQuickSceneRoot.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJSEngine>
#include <QPainter>
#include <QQmlComponent>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

#include <sys/stat.h>
#include <time.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::test;
using vorlane::cover_export::CoverLayer;
using vorlane::cover_export::CoverLayoutModel;

namespace {

const QUrl kComposer(u"qrc:/intro/qml/CoverComposer.qml"_s);

// Fills the picture with one colour and its upper left quarter with the same colour at half
// brightness. A failed save is reported as a test failure, but the path is still returned.
QString writePicture(const QString& folder, const QString& name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), colour.darker(200));
    painter.end();
    const QString path = QDir(folder).filePath(name);
    EXPECT_TRUE(image.save(path)) << qPrintable(path);
    return path;
}

// The value has no meaning by itself; subtract two readings taken on the same thread.
qint64 threadCpuNs()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The largest difference over red, green and blue. Alpha is left out, so tests check it separately
// where it matters.
int distance(QRgb a, QColor b)
{
    return std::max({ std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()), std::abs(qBlue(a) - b.blue()) });
}

class CoverComposerTest : public ::testing::Test {
protected:
    explicit CoverComposerTest(QSize window = QSize(800, 600)) : scene(window)
    {
        // The engine takes ownership of the provider when it is added; the pointer is kept to read
        // the requested ids and must not be deleted here.
        stills = new SolidCoverChartImages;
        scene.engine().addImageProvider(u"coverchart"_s, stills);
        jacket = writeJacket(folder.path());
    }

    // Builds a composer over the shared model. Size and model always replace what the caller
    // passed, while the jacket is filled in only if the caller gave none, which lets a test pass a
    // file that does not exist. Returns null if the scene fails to load, so callers check it
    // first.
    QQuickItem* composer(QSize size, QVariantMap properties = {})
    {
        properties.insert(u"coverLayout"_s, QVariant::fromValue<QObject*>(&model));
        properties.insert(u"width"_s, size.width());
        properties.insert(u"height"_s, size.height());
        if (!properties.contains(u"jacketImage"_s))
            properties.insert(u"jacketImage"_s, QUrl::fromLocalFile(jacket));
        QQuickItem* root = scene.load(kComposer, properties);
        if (root)
            QTest::qWait(50);
        return root;
    }
    // An editable 800 × 600 composer with `selected` chosen and its gestures told to `binder`.
    QQuickItem* editingComposer(CoverLayer* selected, RecordingCoverBinder& binder)
    {
        return composer(QSize(800, 600),
            { { u"selectionBinder"_s, QVariant::fromValue<QObject*>(&binder) }, { u"selectedKey"_s, selected->key() } });
    }
    // Each layer's item carries the layer's key in its object name, and that name is the link
    // between model and scene.
    QQuickItem* layerItem(QQuickItem* root, const CoverLayer* layer)
    {
        return findNamedItem(root, qPrintable(u"coverLayer_"_s + layer->key()));
    }
    // A drag with the left button through `steps` equal moves.
    void drag(QPointF from, QPointF to, int steps = 12)
    {
        QQuickWindow* window = &scene.window();
        QTest::mousePress(window, Qt::LeftButton, {}, from.toPoint());
        // The last step lands exactly on `to`. With one step the pointer jumps there in a single
        // motion event, which the fast-drag tests rely on.
        for (int i = 1; i <= steps; ++i) {
            const QPointF at = from + (to - from) * (double(i) / steps);
            QTest::mouseMove(window, at.toPoint(), 5);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, to.toPoint(), 5);
        // Lets the scene handle what the release set off before the caller reads the model or the
        // binder.
        QTest::qWait(20);
    }
    CoverLayer* image(double nx, double ny, double size, int z)
    {
        // The file name uses the present number of layers, so pictures added one after another do
        // not overwrite each other.
        CoverLayer* layer = model.addImageLayer(writePicture(folder.path(), u"image%1.png"_s.arg(model.layers().size()),
            QSize(300, 300), QColor(0xE0, 0x60, 0x30)));
        // Set by hand to match the square picture, so that the box is known without waiting for
        // the file to load: a size of 0.2 on a 600 high canvas is 120 × 120.
        layer->setContentAspect(1.0);
        layer->setNx(nx);
        layer->setNy(ny);
        layer->setSizeFraction(size);
        layer->setZ(z);
        return layer;
    }
    // The aspect of 2.0 does not shape the box, which is square for this kind. The position is
    // left as the model sets it unless a test moves the frame.
    CoverLayer* chartFrame(double size, int z)
    {
        CoverLayer* layer = model.addChartFrameLayer(2.0);
        layer->setVisible(true);
        layer->setSizeFraction(size);
        layer->setZ(z);
        return layer;
    }

    // Declared first, so it exists before the constructor writes the jacket into it and is removed
    // last, after the scene that reads its files.
    QTemporaryDir folder;
    IntroQmlScene scene;
    SolidCoverChartImages* stills = nullptr;
    CoverLayoutModel model;
    QString jacket;
};

// One layout on a 360- and a 1080-pixel-high canvas: the same relative boxes
// and the same relative effect sizes.
TEST_F(CoverComposerTest, OneLayoutScalesWithTheCanvas)
{
    model.layerByKey(u"card"_s)->setNx(0.3);
    CoverLayer* frame = chartFrame(0.5, 3);
    frame->setNx(0.7);
    frame->setRotation(20);
    CoverLayer* picture = image(0.2, 0.8, 0.25, 4);
    picture->setContentAspect(1.5);
    CoverLayer* text = model.addTextLayer(u"Glass Orbit"_s);
    text->setNy(0.15);
    text->setTextStrokeEnabled(true);
    text->setTextStrokeWidth(6);
    text->setTextShadowEnabled(true);
    text->setTextShadowBlur(12);
    text->setTextShadowOffsetX(3);
    text->setTextShadowOffsetY(9);

    // The same type holds the values of both passes, in spite of the field's name; what was
    // measured at 360 is kept and compared with the pass at 1080.
    struct Measure {
        QString name;
        QList<double> at360;
    };
    QList<Measure> measures;
    const QVariantMap inputs{ { u"coverTemplate"_s, shippedBannerTemplate() }, { u"trackOverrides"_s, bannerTrack() },
        { u"chartFrameDiskDiameter"_s, 0.9 }, { u"editable"_s, false } };
    for (const int height : { 360, 1080 }) {
        SCOPED_TRACE(height);
        // Both heights give whole widths, 640 and 1920, so the two canvases have exactly the same
        // shape and rounding cannot account for a difference.
        const QSize size(height * 16 / 9, height);
        QQuickItem* root = composer(size, inputs);
        ASSERT_NE(root, nullptr);
        // Lengths in pixels are divided by the canvas height. A missing object is reported and
        // counts as 0, so the pass goes on.
        auto relative = [&](const char* name, const char* property) {
            QObject* object = findNamed(root, name);
            EXPECT_NE(object, nullptr) << name;
            return object ? object->property(property).toDouble() / height : 0.0;
        };
        QList<Measure> now;
        for (const CoverLayer* layer : { model.layerByKey(u"card"_s), frame, picture, text }) {
            QQuickItem* item = layerItem(root, layer);
            ASSERT_NE(item, nullptr) << qPrintable(layer->key());
            // Centres are taken relative to the canvas width and height, box sides relative to the
            // height alone, and the rotation as it is, because an angle must not scale.
            now.append({ layer->key(),
                { (item->x() + item->width() / 2) / size.width(), (item->y() + item->height() / 2) / height,
                    item->width() / height, item->height() / height, item->rotation() } });
        }
        now.append({ u"backdrop blur"_s, { relative("coverBackdropBlur", "blurMax") } });
        QObject* shadow = findNamed(root, "coverTextShadow");
        ASSERT_NE(shadow, nullptr);
        now.append({ u"text shadow"_s,
            { relative("coverTextShadow", "blurMax"), relative("coverTextShadow", "shadowHorizontalOffset"),
                relative("coverTextShadow", "shadowVerticalOffset") } });
        EXPECT_TRUE(shadow->property("visible").toBool());
        EXPECT_TRUE(findNamed(root, "coverTextOutline")->property("visible").toBool());
        EXPECT_TRUE(findNamed(root, "coverCard") != nullptr);
        // The order of the entries must be the same in both passes, since they are compared by
        // index: four layers at 0 to 3, the backdrop blur at 4, the text shadow at 5.
        if (height == 360) {
            measures = now;
        } else {
            ASSERT_EQ(now.size(), measures.size());
            for (int i = 0; i < now.size(); ++i) {
                for (int j = 0; j < now[i].at360.size(); ++j)
                    EXPECT_NEAR(now[i].at360[j], measures[i].at360[j], 1e-3) << qPrintable(now[i].name) << " #" << j;
            }
        }
        // The next pass loads a new composer over the same model, so this one must go first.
        delete root;
    }
    // 96 px of blur at 1080, 12 px of text shadow blur at 1080.
    EXPECT_NEAR(measures[4].at360[0], 96.0 / 1080, 1e-3);
    // Entry 5 is the text shadow, with its blur, horizontal offset and vertical offset. The
    // settings of 12 and 9 are thus lengths on a canvas 1080 high, and at 360 they come out as 4
    // and 3 pixels.
    EXPECT_NEAR(measures[5].at360[0], 12.0 / 1080, 1e-3);
    EXPECT_NEAR(measures[5].at360[2], 9.0 / 1080, 1e-3);
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

TEST_F(CoverComposerTest, BackgroundModesDrawBlackBackdropAndDimOrNothing)
{
    // Out of the way, so that the sampled pixels show the background or the frame's disk.
    model.layerByKey(u"card"_s)->setVisible(false);
    // On the 300 high canvas the box is 150 and, at nx 0.75, centred on (300, 150). A diameter of
    // 0.8 makes the disk 120 wide, radius 60.
    CoverLayer* frame = chartFrame(0.5, 3);
    frame->setNx(0.75);
    frame->setFrameBgMode(u"image"_s);
    frame->setFrameBgBrightness(0.8);
    const QSize size(400, 300);

    // Transparent: no black, no backdrop, no dim; the disk still shows the jacket.
    QQuickItem* root = composer(size, { { u"backgroundMode"_s, 2 }, { u"chartFrameDiskDiameter"_s, 0.8 } });
    ASSERT_NE(root, nullptr);
    QImage grab = scene.grab(root);
    EXPECT_EQ(qAlpha(grab.pixel(20, 20)), 0);
    // The frame's centre (300, 150) shows the jacket's dark core at 80 % brightness;
    // its square's corner lies outside the disk.
    EXPECT_EQ(qAlpha(grab.pixel(300, 150)), 255);
    // 80 % of (35, 26, 78) is (28, 20, 62); the margin of 8 per channel leaves room for scaling
    // and blending.
    EXPECT_LE(distance(grab.pixel(300, 150), QColor(0x23 * 8 / 10, 0x1A * 8 / 10, 0x4E * 8 / 10)), 8);
    // 70 to the left and up is still within the half side of 75, but 99 from the centre and so
    // well outside the disk.
    EXPECT_EQ(qAlpha(grab.pixel(300 - 70, 150 - 70)), 0);
    delete root;

    // A jacket that cannot load: black under the dim, with or without blur.
    for (const bool blur : { true, false }) {
        root = composer(size,
            { { u"backgroundMode"_s, 0 }, { u"blurEnabled"_s, blur },
                { u"jacketImage"_s, QUrl::fromLocalFile(folder.filePath(u"missing.png"_s)) } });
        ASSERT_NE(root, nullptr);
        grab = scene.grab(root);
        // The dim's colour (10, 4, 20) at opacity 0.55 over black gives about (6, 2, 11). A
        // backdrop that failed to load must not leave the canvas see-through, which the alpha
        // check below confirms.
        EXPECT_LE(distance(grab.pixel(20, 20), QColor(qRound(0x0A * 0.55), qRound(0x04 * 0.55), qRound(0x14 * 0.55))), 2)
            << "blur " << blur;
        EXPECT_EQ(qAlpha(grab.pixel(20, 20)), 255);
        delete root;
    }

    // The dim's opacity is 1 - brightness, clamped.
    struct Case {
        double brightness, dim;
    };
    // 1 - 1.6 = -0.6 is raised to 0 and 1 + 0.3 = 1.3 is lowered to 1.
    for (const Case& c : { Case{ 0.45, 0.55 }, Case{ 1.6, 0.0 }, Case{ -0.3, 1.0 } }) {
        root = composer(size, { { u"coverBgBrightness"_s, c.brightness }, { u"blurEnabled"_s, false } });
        ASSERT_NE(root, nullptr);
        EXPECT_NEAR(findNamed(root, "coverDim")->property("opacity").toDouble(), c.dim, 1e-6) << c.brightness;
        if (c.brightness > 1) {
            // Undimmed, the jacket's gradient corner shows as it is drawn.
            grab = scene.grab(root);
            // Any dim left over would darken the corner, so a fairly high blue shows that the
            // clamped value reaches the drawing as well.
            EXPECT_GT(qBlue(grab.pixel(2, 2)), 0x60);
        }
        delete root;
    }
}

// The card's drop shadow is drawn in every background mode, transparent
// included, and only when it is on: just below the card's bottom edge the
// shadow darkens the backdrop, and on a transparent canvas it is the only
// thing there.
TEST_F(CoverComposerTest, TheCardShadowIsDrawnInEveryBackgroundModeOnlyWhenOn)
{
    CoverLayer* card = model.layerByKey(u"card"_s);
    card->setSizeFraction(0.6);
    // A light picture, so that a shadow falling on it lowers the brightness clearly.
    const QString custom = writePicture(folder.path(), u"custom.png"_s, QSize(400, 400), QColor(0xE0, 0xE0, 0xE0));
    const QSize size(400, 400);
    // Builds a composer for one mode with the shadow on or off and returns the pixel under the
    // card. Blur is off and brightness is 1, so the shadow is the only thing that differs between
    // two calls with the same mode.
    const auto grabBelowCard = [&](int mode, bool shadow) {
        QQuickItem* root = composer(size,
            { { u"coverTemplate"_s, shippedBannerTemplate() }, { u"trackOverrides"_s, bannerTrack() },
                { u"backgroundMode"_s, mode }, { u"backgroundImage"_s, QUrl::fromLocalFile(custom) },
                { u"blurEnabled"_s, false }, { u"coverBgBrightness"_s, 1.0 }, { u"cardShadowEnabled"_s, shadow },
                { u"editable"_s, false } });
        // A fatal assertion cannot be used in a lambda that returns a value, so the failure is
        // recorded and an empty pixel returned.
        EXPECT_NE(root, nullptr);
        if (!root)
            return QRgb(0);
        QQuickItem* box = layerItem(root, card);
        EXPECT_NE(box, nullptr);
        // Three pixels below the edge is clear of the card itself, yet close enough for its shadow
        // to be strong.
        const QImage grab = scene.grab(root);
        // Three pixels below the middle of the card's bottom edge.
        const QRgb below = box ? grab.pixel(qRound(box->x() + box->width() / 2), qRound(box->y() + box->height()) + 3)
                               : QRgb(0);
        delete root;
        return below;
    };
    const auto luma = [](QRgb pixel) { return 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel); };
    for (const int mode : { 0, 1, 2 }) {
        SCOPED_TRACE(mode);
        // Each mode is its own reference: the pixel with the shadow is compared with the same
        // pixel without it, so the backdrop's exact colour need not be known.
        const QRgb plain = grabBelowCard(mode, false);
        const QRgb shadowed = grabBelowCard(mode, true);
        if (mode == 2) {
            EXPECT_EQ(qAlpha(plain), 0) << "nothing is drawn there without the shadow";
            EXPECT_GT(qAlpha(shadowed), 64) << "opaque enough to be seen";
            EXPECT_LT(luma(shadowed), 48.0) << "and dark";
        } else {
            // On the drawn backgrounds alpha tells nothing, as the canvas is opaque with or
            // without a shadow, so a drop in brightness of more than 20 is asked for instead.
            EXPECT_EQ(qAlpha(plain), 255);
            EXPECT_EQ(qAlpha(shadowed), 255);
            EXPECT_LT(luma(shadowed), luma(plain) - 20.0);
        }
    }
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

TEST_F(CoverComposerTest, ChartFrameDiskAndStillFollowModesAndRevisions)
{
    model.layerByKey(u"card"_s)->setVisible(false);
    CoverLayer* frame = chartFrame(0.8, 3);
    // The whole layer's opacity; the last case depends on it for its half-strength frame still.
    frame->setOpacity(0.5);
    const QSize size(400, 400);
    struct Case {
        const char* name;
        QString mode;
        double diameter, transparency;
        bool still;
        QColor centre; // the frame's centre over a black canvas
    };
    // In the last row the video still is blue at brightness 0.8, which is 204. The green frame
    // still covers it at half opacity, leaving 102 (0x66) of the blue and adding 128 (0x80) of
    // green. The other two rows expect nothing to be drawn at the centre.
    const Case cases[] = {
        { "no disk, no still", u"image"_s, 0.0, 0.5, false, QColor(0, 0, 0) },
        { "transparent disk at 1", u"transparent"_s, 0.8, 1.0, false, QColor(0, 0, 0) },
        { "video still under a half-opaque frame still", u"pv"_s, 0.8, 0.5, true, QColor(0, 0x80, 0x66) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->setFrameBgMode(c.mode);
        frame->setFrameBgTransparency(c.transparency);
        frame->setFrameBgBrightness(0.8);
        if (c.still) {
            // These images tell the model that the layer has stills; their pixels do not matter,
            // because the scene fetches the colours from the test's image provider.
            model.setLayerImage(frame->key(), QImage(16, 9, QImage::Format_RGB32));
            model.setLayerPvFrame(frame->key(), QImage(16, 9, QImage::Format_RGB32));
        }
        QQuickItem* root = composer(size,
            { { u"backgroundMode"_s, 2 }, { u"chartFrameDiskDiameter"_s, c.diameter }, { u"editable"_s, false } });
        ASSERT_NE(root, nullptr);
        const QImage grab = scene.grab(root);
        const QRgb centre = grab.pixel(200, 200);
        // Black in the table stands for "nothing drawn". The canvas is transparent in this mode,
        // so the check is on alpha and not on colour.
        if (c.centre == QColor(0, 0, 0)) {
            EXPECT_EQ(qAlpha(centre), 0) << std::hex << centre;
        } else {
            EXPECT_LE(distance(centre, c.centre), 10) << std::hex << centre;
        }
        auto* still = findNamed(root, "coverFrameStill");
        ASSERT_NE(still, nullptr);
        // Without a still the source must be empty, so the scene does not ask the provider for an
        // image that the layer does not have.
        EXPECT_EQ(still->property("source").toUrl().isEmpty(), !c.still);
        delete root;
    }
    // The provider saw the video still under the "pv/" prefix, the layer's key and the revision
    // query.
    EXPECT_TRUE(stills->requested.contains(u"pv/"_s + frame->key() + u"?r=0"_s)) << qPrintable(stills->requested.join(u' '));
}

TEST_F(CoverComposerTest, PressSelectsTheTopLayerButLockedOrCornerHitsBehaveAsSpecified)
{
    model.layerByKey(u"card"_s)->setVisible(false);
    // Both layers are 240 × 240 around (400, 300) on the 800 × 600 canvas, with the locked frame
    // above.
    CoverLayer* below = image(0.5, 0.5, 0.4, 5);
    CoverLayer* frame = chartFrame(0.4, 10);
    frame->setLocked(true);
    RecordingCoverBinder binder;
    QQuickItem* root = composer(QSize(800, 600),
        { { u"selectionBinder"_s, QVariant::fromValue<QObject*>(&binder) },
            { u"chartSceneBinder"_s, QVariant::fromValue<QObject*>(&binder) } });
    ASSERT_NE(root, nullptr);
    scene.engine().globalObject().setProperty(u"recorder"_s, scene.engine().newQObject(&binder));
    // Wrapping the binder for the script engine would let its garbage collector delete the object.
    // The binder lives on the stack, so it must stay owned by C++.
    QQmlEngine::setObjectOwnership(&binder, QQmlEngine::CppOwnership);
    root->setProperty("layerSelectionCallback",
        QVariant::fromValue(scene.engine().evaluate(u"(function (key) { recorder.record('callback:' + key) })"_s)));

    // A locked frame over the image: it is selected, and neither layer moves.
    drag(QPointF(400, 300), QPointF(520, 380));
    // The exact list pins three things: the callback comes before the binder, a locked layer is
    // still selected, and no commit follows a drag that moved nothing.
    EXPECT_EQ(binder.calls, QStringList({ u"callback:"_s + frame->key(), u"select:"_s + frame->key() }));
    EXPECT_DOUBLE_EQ(frame->nx(), 0.5);
    EXPECT_DOUBLE_EQ(below->nx(), 0.5);
    EXPECT_DOUBLE_EQ(below->ny(), 0.5);

    // The frame's square corner (box 240, circle radius 120) reaches the image.
    binder.calls.clear();
    // The click is 110 from the centre on both axes, within the half side of 120 but about 156
    // away, outside the circle.
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, QPoint(400 - 110, 300 - 110));
    // Entry 0 is the callback's, so the binder's own call stands at index 1.
    EXPECT_EQ(binder.calls.value(1), u"select:"_s + below->key());

    // Equal z: the first in the model's list.
    frame->setZ(5);
    binder.calls.clear();
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_EQ(binder.calls.value(1), u"select:"_s + below->key());

    // Without a selection binder the scene binder selects.
    root->setProperty("selectionBinder", QVariant::fromValue<QObject*>(nullptr));
    // With the callback gone, what remains in the list must come from the scene binder.
    root->setProperty("layerSelectionCallback", QVariant());
    binder.calls.clear();
    // This press hits no layer and must not be recorded; the expected list below holds only the
    // selection from the second click.
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_EQ(binder.calls, QStringList({ u"select:"_s + below->key() }));
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

TEST_F(CoverComposerTest, GesturesMoveWithSnappingScaleAndRotateThenCommitOnce)
{
    model.layerByKey(u"card"_s)->setVisible(false);
    // The box is 120 × 120 around (240, 180), and the drag below presses exactly on that centre,
    // so the proposed centre equals the pointer's position.
    CoverLayer* picture = image(0.3, 0.3, 0.2, 5);
    RecordingCoverBinder binder;
    QQuickItem* root = editingComposer(picture, binder);
    ASSERT_NE(root, nullptr);
    auto* guideX = findNamedItem(root, "coverGuideX");
    ASSERT_NE(guideX, nullptr);

    // Move: 157 to the right of the press proposes x 397, within 9.6 of the centre 400.
    QQuickWindow* window = &scene.window();
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(240, 180));
    // The loop ends at 393, and the extra move after it brings the pointer to 397, where the
    // snapped state can be checked before the release.
    for (int x = 260; x <= 397; x += 7)
        QTest::mouseMove(window, QPoint(x, 180), 5);
    QTest::mouseMove(window, QPoint(397, 180), 5);
    EXPECT_TRUE(guideX->isVisible());
    EXPECT_DOUBLE_EQ(root->property("guideX").toDouble(), 400);
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(397, 180), 5);
    QTest::qWait(20);
    // The snapped 400 is stored, not the pointer's 397: 400 / 800 = 0.5. The guide belongs to the
    // running drag and must vanish with the release.
    EXPECT_DOUBLE_EQ(picture->nx(), 0.5);
    EXPECT_DOUBLE_EQ(picture->ny(), 0.3);
    EXPECT_FALSE(guideX->isVisible());
    EXPECT_EQ(binder.calls, QStringList({ u"select:"_s + picture->key(), u"commit"_s }));

    // Scale: the corner handle at (460, 240) dragged far up-left stops at 5 % of H.
    binder.calls.clear();
    drag(QPointF(460, 240), QPointF(300, 40));
    // The pointer goes 200 up, which would take 120 to 120 - 400, far below zero. The height stops
    // at 30, which is 0.05 of 600. Scaling grows and shrinks about the centre, so the position
    // checked below stays the same.
    EXPECT_NEAR(picture->sizeFraction(), 0.05, 1e-9);
    EXPECT_EQ(binder.calls.count(u"commit"_s), 1);
    EXPECT_DOUBLE_EQ(picture->nx(), 0.5);

    // Rotate: box 120 high at (400, 180); the handle 30 above the top edge at
    // (400, 90). The turn counts from the press, and 92° from there snaps to 90.
    picture->setSizeFraction(0.2);
    // The item must take its new size first, or the handle would not yet be where the press lands.
    QTest::qWait(20);
    binder.calls.clear();
    const QPointF centre(400, 180);
    // A point on the circle of radius 90 through the handle, rounded to whole pixels because mouse
    // events are sent that way.
    auto around = [&](double degrees) {
        const double a = degrees * M_PI / 180;
        return (centre + QPointF(std::cos(a), std::sin(a)) * 90).toPoint();
    };
    auto bearingOf = [&](QPoint p) { return std::atan2(p.y() - centre.y(), p.x() - centre.x()) * 180 / M_PI; };
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(400, 90));
    const QPoint start(400, 90);
    QTest::mouseMove(window, around(-80), 5);
    // The press is at a bearing of -90, so the pointer ends at 2°, a little below the level of the
    // centre on its right.
    const double target = bearingOf(start) + 92;
    for (double degrees = -74; degrees < target; degrees += 6)
        QTest::mouseMove(window, around(degrees), 5);
    const QPoint end = around(target);
    // Rounding to pixels shifts the angle slightly; this makes sure that the turn made is still
    // near enough to 92 for the snap to 90 to be what is tested.
    ASSERT_NEAR(bearingOf(end) - bearingOf(start), 92, 1);
    QTest::mouseMove(window, end, 5);
    QTest::mouseRelease(window, Qt::LeftButton, {}, end, 5);
    QTest::qWait(20);
    EXPECT_DOUBLE_EQ(picture->rotation(), 90);
    EXPECT_EQ(binder.calls.count(u"commit"_s), 1);
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

// However few motion events carry the pointer, the layer goes as far as the
// pointer went from the press, and one commit ends each drag.
TEST_F(CoverComposerTest, AFastDragMovesTheLayerAsFarAsThePointerWent)
{
    model.layerByKey(u"card"_s)->setVisible(false);
    CoverLayer* picture = image(0.3, 0.3, 0.2, 5);
    RecordingCoverBinder binder;
    QQuickItem* root = editingComposer(picture, binder);
    ASSERT_NE(root, nullptr);
    // From the centre (240, 180) to (360, 252): clear of every snap line.
    const struct {
        const char* name;
        // How many motion events the drag is split into. The distance is the same for each row,
        // about 140 px.
        int steps;
    } cases[] = { { "one jump of 140 px", 1 }, { "two of 70 px", 2 }, { "three of 47 px", 3 }, { "twelve of 12 px", 12 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to (240, 180), with time for the item to follow, so each row presses on the layer's
        // centre again.
        picture->setNx(0.3);
        picture->setNy(0.3);
        QTest::qWait(20);
        binder.calls.clear();
        drag(QPointF(240, 180), QPointF(360, 252), c.steps);
        // The first motion event must not be lost to a drag threshold: if the layer started from
        // where the drag was recognised, it would end short of 0.45 and 0.42, and shortest of them
        // with one step.
        EXPECT_DOUBLE_EQ(picture->nx(), 360.0 / 800);
        EXPECT_DOUBLE_EQ(picture->ny(), 252.0 / 600);
        EXPECT_EQ(binder.calls.count(u"commit"_s), 1);
    }
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

// The corner and turn handles, too, go as far as the pointer went from the
// press, however few motion events carry it there.
TEST_F(CoverComposerTest, AFastDragOfAHandleScalesAndTurnsAsFarAsThePointerWent)
{
    model.layerByKey(u"card"_s)->setVisible(false);
    // Centred on x = 400 already, so the corner and turn handles are at known whole pixels for the
    // presses below.
    CoverLayer* picture = image(0.5, 0.3, 0.2, 5);
    RecordingCoverBinder binder;
    QQuickItem* root = editingComposer(picture, binder);
    ASSERT_NE(root, nullptr);
    const QPointF centre(400, 180);
    const auto around = [&](double degrees) {
        const double a = degrees * M_PI / 180;
        return centre + QPointF(std::cos(a), std::sin(a)) * 90;
    };
    // The box is 120 high around (400, 180): its corner handle at (460, 240),
    // its turn handle 30 above the top edge at (400, 90).
    for (const int steps : { 12, 2, 1 }) {
        SCOPED_TRACE(steps);
        picture->setSizeFraction(0.2);
        picture->setRotation(0);
        QTest::qWait(20);
        binder.calls.clear();
        // 60 px further down adds 2 × 60 to the height, because the box grows about its centre:
        // 120 becomes 240, and 240 / 600 = 0.4.
        drag(QPointF(460, 240), QPointF(520, 300), steps);
        EXPECT_NEAR(picture->sizeFraction(), 0.4, 1e-9) << "the corner went 60 px further out on each axis";
        // The scaled box would have its turn handle somewhere else, so the size is put back before
        // the second press.
        picture->setSizeFraction(0.2);
        QTest::qWait(20);
        // From -90 to -30 is a turn of 60°, which is 15 away from 45 and so does not snap. The
        // tolerance of 0.5 covers the rounding to whole pixels.
        drag(QPointF(400, 90), around(-30), steps);
        EXPECT_NEAR(picture->rotation(), 60, 0.5);
        // One commit for the scaling and one for the turn, however many motion events each one
        // took.
        EXPECT_EQ(binder.calls.count(u"commit"_s), 2);
    }
}

TEST_F(CoverComposerTest, NotEditableHasNoChromeAndNoHandlers)
{
    CoverLayer* picture = image(0.5, 0.5, 0.4, 5);
    RecordingCoverBinder binder;
    QQuickItem* root = composer(QSize(800, 600),
        { { u"editable"_s, false }, { u"selectedKey"_s, picture->key() },
            { u"selectionBinder"_s, QVariant::fromValue<QObject*>(&binder) } });
    ASSERT_NE(root, nullptr);
    // The chrome must not exist at all, which is stronger than being hidden.
    for (const char* name : { "coverSelectionOutline", "coverScaleHandle", "coverRotateHandle", "coverGuideX" })
        EXPECT_EQ(findNamed(root, name), nullptr) << name;
    // The press lands on the selected picture and moves far enough to be a drag, so a handler left
    // in place would show up in the recorded calls or in the position.
    drag(QPointF(400, 300), QPointF(500, 400));
    EXPECT_TRUE(binder.calls.isEmpty()) << qPrintable(binder.calls.join(u' '));
    EXPECT_DOUBLE_EQ(picture->nx(), 0.5);

    // Editable again: the chrome appears around the selection, its handles with it.
    root->setProperty("editable", true);
    QTest::qWait(20);
    auto* outline = findNamedItem(root, "coverSelectionOutline");
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->isVisible());
    EXPECT_TRUE(findNamedItem(root, "coverScaleHandle")->isVisible());
    // A locked selection keeps its outline, to show what is selected, but loses the handle that
    // would change it.
    picture->setLocked(true);
    EXPECT_TRUE(outline->isVisible());
    EXPECT_FALSE(findNamedItem(root, "coverScaleHandle")->isVisible());
}

TEST_F(CoverComposerTest, LiveStageBindsToTheCurrentBinderAndUnbindsFromThePrevious)
{
    CoverLayer* frame = chartFrame(0.5, 3);
    // Gives the frame a still, so that its absence later can only come from the live stage having
    // taken its place.
    model.setLayerImage(frame->key(), QImage(16, 9, QImage::Format_RGB32));
    RecordingCoverBinder first(u"A"_s);
    RecordingCoverBinder second(u"B"_s);
    QStringList calls;
    QQuickItem* root = composer(QSize(640, 360),
        { { u"activeChartFrameKey"_s, frame->key() }, { u"chartSceneBinder"_s, QVariant::fromValue<QObject*>(&first) } });
    ASSERT_NE(root, nullptr);
    auto* still = findNamed(root, "coverFrameStill");
    ASSERT_NE(still, nullptr);
    // The stage is bound while the composer loads, without any call from the test.
    EXPECT_EQ(first.calls, QStringList({ u"A:bind:item0"_s }));
    QObject* stage = first.scene();
    ASSERT_NE(stage, nullptr);
    EXPECT_NE(qobject_cast<PreviewQuickSceneRoot*>(stage), nullptr)
        << stage->metaObject()->className();
    // A disabled item takes no pointer input, so presses on the stage stay with the composer's own
    // gestures.
    EXPECT_FALSE(stage->property("enabled").toBool());
    // Bound: the still steps aside for the live stage.
    EXPECT_TRUE(still->property("source").toUrl().isEmpty());

    root->setProperty("chartSceneBinder", QVariant::fromValue<QObject*>(&second));
    // The old binder must be told to let go when the new one takes over, or two sessions would
    // drive one stage. Both lists say item0 because each binder numbers items for itself; the
    // comparison below proves that it is the same object.
    EXPECT_EQ(first.calls, QStringList({ u"A:bind:item0"_s, u"A:unbind:item0"_s }));
    EXPECT_EQ(second.calls, QStringList({ u"B:bind:item0"_s }));
    EXPECT_EQ(second.scene(), stage);

    // In a video mode the active frame's disk loads the PV player, only while editing.
    frame->setFrameBgMode(u"pv"_s);
    // The player belongs to the disk, so the disk needs a size before it can show.
    root->setProperty("chartFrameDiskDiameter", 0.9);
    root->setProperty("chartFramePvSource", QUrl::fromLocalFile(folder.filePath(u"pv.mp4"_s)));
    QObject* player = findNamed(root, "coverPvVideoLoader");
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->property("active").toBool());
    // 1 is the loader's Ready state. It says that the player component was created, not that the
    // video file could be opened.
    EXPECT_EQ(player->property("status").toInt(), 1) << "the player did not load";
    QObject* video = player->property("item").value<QObject*>();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->property("source").toUrl(), QUrl::fromLocalFile(folder.filePath(u"pv.mp4"_s)));
    root->setProperty("editable", false);
    EXPECT_FALSE(player->property("active").toBool());
    root->setProperty("editable", true);

    // Another frame becomes active: the stage goes, the still is back.
    root->setProperty("activeChartFrameKey", u"elsewhere"_s);
    EXPECT_EQ(second.calls.value(1), u"B:unbind:item0"_s);
    EXPECT_FALSE(still->property("source").toUrl().isEmpty());

    // Adding and removing layers moves the preview revision; items come by key.
    const int revision = root->property("layerPreviewRevision").toInt();
    CoverLayer* text = model.addTextLayer(u"Ten"_s);
    QTest::qWait(10);
    QVariant item;
    // Functions written in QML take and return variants when called from C++, hence the wrapped
    // arguments.
    QMetaObject::invokeMethod(root, "layerPreviewItem", Q_RETURN_ARG(QVariant, item), Q_ARG(QVariant, text->key()),
        Q_ARG(QVariant, 0));
    EXPECT_NE(item.value<QObject*>(), nullptr);
    // An unknown key gives null and raises no warning, which the last check of the test would
    // catch.
    QMetaObject::invokeMethod(root, "layerPreviewItem", Q_RETURN_ARG(QVariant, item), Q_ARG(QVariant, u"none"_s),
        Q_ARG(QVariant, 0));
    EXPECT_EQ(item.value<QObject*>(), nullptr);
    EXPECT_GT(root->property("layerPreviewRevision").toInt(), revision);
    // The text's probe wrote its aspect.
    EXPECT_GT(text->contentAspect(), 1.0);
    // Three letters are wider than they are high, so the layer's aspect in the model was replaced
    // by a measured one.
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

TEST_F(CoverComposerTest, UnknownKindsAndUnreadableImagesLeaveEmptyBoxes)
{
    model.layerByKey(u"card"_s)->setVisible(false);
    const QString fifo = folder.filePath(u"picture.png"_s);
    // Opening a FIFO for reading waits until something writes to it, and here nothing does. A
    // composer that tried to load it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Keys are kept rather than pointers, because the layout is read anew below and the layers are
    // then looked up again.
    const QString blocked = model.addImageLayer(fifo)->key();
    const QString missing = model.addImageLayer(folder.filePath(u"gone.png"_s))->key();
    QJsonArray layers = model.writeLayersJson().value(u"layers"_s).toArray();
    // The aspect of 3.0 would make the box 270 wide if it counted for an unknown kind.
    layers.append(QJsonObject{ { u"key"_s, u"sticker2"_s }, { u"kind"_s, u"sticker"_s }, { u"nx"_s, 0.25 },
        { u"ny"_s, 0.5 }, { u"sizeFraction"_s, 0.3 }, { u"contentAspect"_s, 3.0 }, { u"visible"_s, true } });
    model.readLayersJson(QJsonObject{ { u"layers"_s, layers } });
    CoverLayer* sticker = model.layerByKey(u"sticker2"_s);
    ASSERT_NE(sticker, nullptr);

    // A FIFO never reaches the Image (loading would block the scene).
    QQuickItem* root = composer(QSize(400, 300), { { u"backgroundMode"_s, 2 } });
    ASSERT_NE(root, nullptr);
    QQuickItem* box = layerItem(root, sticker);
    ASSERT_NE(box, nullptr);
    // 0.3 × 300 = 90 on both sides. The box is centred on (100, 150), and the pixel checked there
    // is transparent: the box exists but draws nothing.
    EXPECT_DOUBLE_EQ(box->width(), 90);
    EXPECT_DOUBLE_EQ(box->height(), 90);
    const QImage grab = scene.grab(root);
    EXPECT_EQ(qAlpha(grab.pixel(100, 150)), 0);
    for (const CoverLayer* layer : { model.layerByKey(blocked), model.layerByKey(missing) }) {
        ASSERT_NE(layer, nullptr);
        QObject* image = findNamed(layerItem(root, layer), "coverImage");
        ASSERT_NE(image, nullptr);
        // Both files are held back before loading, so neither can block the scene or log a warning
        // about an image that cannot be opened.
        EXPECT_TRUE(image->property("source").toUrl().isEmpty()) << qPrintable(layer->imagePath());
    }
    EXPECT_EQ(qAlpha(grab.pixel(200, 150)), 0);
}

// The layer list looks every row's thumbnail up again each time a delegate
// comes or goes. Items are found by their own key, whatever it is, in a time
// that does not grow with the layers, so a layout loads in time proportional
// to its layers: seventeen times the layers cost no more than twice as much
// per layer, where a search through the layers for each key costs seventeen
// times as much per lookup.
TEST_F(CoverComposerTest, PreviewItemsAreFoundByKeyInTimeProportionalToTheLayers)
{
    QQuickItem* root = composer(QSize(400, 300));
    ASSERT_NE(root, nullptr);
    QQmlComponent rowsComponent(&scene.engine());
    // The 40 repeated items look up again whenever the preview revision changes, as a layer list
    // would, so their lookups are part of the measured loading time. The separate function
    // measures lookups alone, without a call from C++ for each one.
    rowsComponent.setData(R"(import QtQuick
Item {
    property var composer
    property var keys: []
    // Looks up `times` keys in turn, as the rows do; how many were found.
    function lookUp(times) {
        let found = 0
        for (let i = 0; i < times; ++i) {
            if (composer.layerPreviewItem(keys[i % keys.length], 0) !== null)
                ++found
        }
        return found
    }
    Repeater {
        model: 40
        Item {
            property var item: composer.layerPreviewItem(keys.length > 0 ? keys[index % keys.length] : "",
                                                         composer.layerPreviewRevision)
        }
    }
})",
        QUrl());
    std::unique_ptr<QObject> rows(rowsComponent.createWithInitialProperties(
        { { u"composer"_s, QVariant::fromValue<QObject*>(root) } }));
    ASSERT_NE(rows, nullptr) << qPrintable(rowsComponent.errorString());

    // Makes a layout of the card plus one layer for each key; an empty list gives the card alone.
    const auto layout = [](const QStringList& keys) {
        QJsonArray layers { QJsonObject { { u"key"_s, u"card"_s } } };
        for (const QString& key : keys)
            layers.append(QJsonObject { { u"key"_s, key }, { u"kind"_s, u"badge"_s } });
        return QJsonObject { { u"layers"_s, layers } };
    };
    const auto previewItem = [root](const QString& key) {
        QVariant item;
        QMetaObject::invokeMethod(root, "layerPreviewItem", Q_RETURN_ARG(QVariant, item), Q_ARG(QVariant, key),
            Q_ARG(QVariant, 0));
        return item.value<QObject*>();
    };
    // These names already exist on ordinary JavaScript objects. A plain object used as a map would
    // find inherited members under them or treat "__proto__" as its prototype, so each must lead
    // to its own layer's item.
    const QStringList odd { u"constructor"_s, u"__proto__"_s, u"toString"_s };
    ASSERT_TRUE(model.readLayersJson(layout(odd)));
    for (const QString& key : odd + QStringList { u"card"_s }) {
        SCOPED_TRACE(key.toStdString());
        QQuickItem* delegate = layerItem(root, model.layerByKey(key));
        ASSERT_NE(delegate, nullptr);
        EXPECT_EQ(previewItem(key), delegate->property("contentItem").value<QObject*>());
    }
    // No layer has this key, so an inherited function must not come back in place of null.
    EXPECT_EQ(previewItem(u"hasOwnProperty"_s), nullptr);
    // Removing a layer must drop its entry and leave the others, odd names included.
    ASSERT_TRUE(model.removeLayer(u"constructor"_s));
    EXPECT_EQ(previewItem(u"constructor"_s), nullptr);
    EXPECT_NE(previewItem(u"__proto__"_s), nullptr);

    // The least of five loads of the card and `count` layers, from the card alone,
    // and the least time of a lookup, over five rounds of every key of the layout.
    // The thread's processor time, which other programs on the machine do not stretch.
    struct Cost {
        double loadMs = 0;
        double lookupNs = 0;
    };
    const auto cost = [&](int count) {
        QStringList keys;
        for (int i = 0; i < count; ++i)
            keys.append(u"k%1"_s.arg(i));
        rows->setProperty("keys", keys);
        qint64 leastLoad = std::numeric_limits<qint64>::max();
        for (int attempt = 0; attempt < 5; ++attempt) {
            // Goes back to the card alone before the clock starts, and the posted deletions are
            // carried out too, so that clearing away the previous round is not counted as loading.
            model.readLayersJson(layout({}));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const qint64 start = threadCpuNs();
            EXPECT_TRUE(model.readLayersJson(layout(keys)));
            // The least time is the one least disturbed by caches and other work in the process,
            // so it is steadier than a mean.
            leastLoad = std::min(leastLoad, threadCpuNs() - start);
        }
        QQuickItem* top = model.layerByKey(keys.last()) ? layerItem(root, model.layerByKey(keys.last())) : nullptr;
        EXPECT_NE(top, nullptr);
        // Checks the last key as well, which a search from the front would reach latest, to be
        // sure that the timed lookups return the right item.
        EXPECT_EQ(previewItem(keys.last()), top ? top->property("contentItem").value<QObject*>() : nullptr);
        // 4080 is 15 × 272 and also 255 × 16, so both layouts go through complete rounds.
        constexpr int kLookups = 4080; // every key of either layout the same number of times
        qint64 leastLookups = std::numeric_limits<qint64>::max();
        for (int round = 0; round < 5; ++round) {
            QVariant found;
            const qint64 start = threadCpuNs();
            QMetaObject::invokeMethod(rows.get(), "lookUp", Q_RETURN_ARG(QVariant, found), Q_ARG(QVariant, kLookups));
            leastLookups = std::min(leastLookups, threadCpuNs() - start);
            // A lookup that failed early could look fast; each one must have found an item.
            EXPECT_EQ(found.toInt(), kLookups);
        }
        return Cost { double(leastLoad) / 1e6, double(leastLookups) / kLookups };
    };
    constexpr int kFew = 15;
    // The card takes one of the places the model allows.
    constexpr int kMany = CoverLayoutModel::kMaxLayers - 1;
    const Cost few = cost(kFew);
    const Cost many = cost(kMany);
    EXPECT_LT(many.lookupNs, 2.0 * few.lookupNs)
        << few.lookupNs << " ns a lookup among " << kFew << " layers, " << many.lookupNs << " ns among " << kMany;
    // With 255 layers against 15 the limit is 2 × 17 = 34 times the small load plus 5 ms. If the
    // small one takes 1 ms, the large one may take 39 ms, whereas a cost that grew with the square
    // of the count would need about 289.
    EXPECT_LT(many.loadMs, 2.0 * kMany / kFew * few.loadMs + 5.0)
        << few.loadMs << " ms for " << kFew << " layers, " << many.loadMs << " ms for " << kMany;
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

// The same 1080 × 1080 layout in each background mode, saved for looking at.
class CoverComposerPictures : public CoverComposerTest {
protected:
    // The window is as large as the canvas, so the saved pictures show the layout at its full
    // size.
    CoverComposerPictures() : CoverComposerTest(QSize(1080, 1080)) {}
};

TEST_F(CoverComposerPictures, EachBackgroundModeIsSaved)
{
    CoverLayer* card = model.layerByKey(u"card"_s);
    card->setNx(0.3);
    card->setSizeFraction(0.7);
    CoverLayer* frame = chartFrame(0.55, 0);
    frame->setNx(0.7);
    frame->setNy(0.45);
    frame->setFrameBgMode(u"image"_s);
    // Gives the frame a still to draw, which the image provider supplies in solid green.
    model.setLayerImage(frame->key(), QImage(16, 9, QImage::Format_RGB32));
    CoverLayer* picture = image(0.82, 0.82, 0.22, 4);
    picture->setRotation(-12);
    CoverLayer* text = model.addTextLayer(u"Glass Orbit"_s);
    text->setNx(0.5);
    text->setNy(0.9);
    text->setSizeFraction(0.1);
    text->setTextStrokeEnabled(true);
    text->setTextStrokeWidth(6);
    text->setTextShadowEnabled(true);
    text->setTextShadowBlur(10);
    text->setTextShadowOffsetY(6);
    // "#" and "?" start the fragment and the query of an address. They survive only because the
    // path is turned into a URL by a call that encodes them.
    const QString custom = writePicture(folder.path(), u"custom#1?.png"_s, QSize(1600, 900), QColor(0x30, 0x90, 0x60));
    for (const int mode : { 0, 1, 2 }) {
        QQuickItem* root = composer(QSize(1080, 1080),
            { { u"coverTemplate"_s, shippedBannerTemplate() }, { u"trackOverrides"_s, bannerTrack() },
                { u"backgroundMode"_s, mode }, { u"backgroundImage"_s, QUrl::fromLocalFile(custom) },
                { u"cardShadowEnabled"_s, true }, { u"chartFrameDiskDiameter"_s, 0.92 }, { u"editable"_s, false } });
        ASSERT_NE(root, nullptr);
        const QImage grab = scene.grab(root);
        ASSERT_FALSE(grab.isNull());
        // The pictures are not compared with anything; the test fails if one cannot be grabbed or
        // saved, or if the scene logs a warning.
        EXPECT_TRUE(grab.save(QDir(introPictureFolder()).filePath(u"cover_mode%1.png"_s.arg(mode))));
        // The custom picture's name with "#" and "?" loads in mode 1.
        if (mode == 1) {
            // 1 is the image's Ready state, so the file was found and decoded under its awkward
            // name.
            EXPECT_EQ(findNamed(root, "coverBackdrop")->property("status").toInt(), 1);
        }
        delete root;
    }
    EXPECT_TRUE(scene.warnings().isEmpty()) << qPrintable(scene.warnings().join(u'\n'));
}

} // namespace
