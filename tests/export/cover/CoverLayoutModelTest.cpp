/*
 * Drives the list of cover layers through its operations: adding, duplicating, removing,
 * restacking, resetting, and reading or writing the layout as JSON. Most tests make a model,
 * attach a spy to layersChanged, call one operation, and then compare keys, z values and the
 * number of announcements. Two orders matter throughout: the stored order, which normalising sorts
 * from bottom to top, and the view order, which lists the topmost layer first. The card is the
 * fixed point, since it exists from the start and can be neither removed nor duplicated. The last
 * tests cover the round trip through JSON and the upper limit on layers.
 */
#include "export/cover/CoverLayoutModel.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace vorlane::cover_export;

namespace {

// The outline test needs this file to be installed and stops with a message when it is not.
const QString kSystemFont = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s;

// A literal with a syntax error is reported here and then read as an empty object.
QJsonObject parse(const char* json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

// Keeps the order of the given list, so the same helper serves the stored and the view order.
QStringList keys(const QList<CoverLayer*>& layers)
{
    QStringList result;
    for (const CoverLayer* layer : layers)
        result.append(layer->key());
    return result;
}

QList<int> zValues(const QList<CoverLayer*>& layers)
{
    QList<int> result;
    for (const CoverLayer* layer : layers)
        result.append(layer->z());
    return result;
}

// deleteLater() only posts an event, and no event loop runs in these tests. Sending the posted
// deletions by hand stands for one turn of the loop.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(CoverLayoutModelTest, NewModelHoldsExactlyTheCard)
{
    CoverLayoutModel model;
    ASSERT_EQ(model.storedLayers().size(), 1);
    const CoverLayer* card = model.layerByKey(u"card"_s);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->kind(), u"card");
    EXPECT_EQ(card->label(), u"Difficulty card");
    EXPECT_EQ(card->z(), 1);
    EXPECT_DOUBLE_EQ(card->sizeFraction(), 0.85);
    EXPECT_DOUBLE_EQ(card->nx(), 0.5);
    EXPECT_DOUBLE_EQ(card->ny(), 0.5);
    EXPECT_TRUE(card->visible());
    // layers() hands out plain QObject pointers without const, hence the cast for the comparison.
    EXPECT_EQ(model.layers(), QList<QObject*> { const_cast<CoverLayer*>(card) });
    EXPECT_EQ(card->parent(), &model);

    QSignalSpy changed(&model, &CoverLayoutModel::layersChanged);
    // With the card already there no second one is made, but the list is announced all the same.
    model.ensureCardLayer();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.storedLayers().size(), 1);
}

// Layers that are added get a z above the rest, while the z values already given stay as they are
// until something normalises them.
TEST(CoverLayoutModelTest, AddingPutsVisibleLayersOnTopWithoutRenumbering)
{
    CoverLayoutModel model;
    QSignalSpy changed(&model, &CoverLayoutModel::layersChanged);
    CoverLayer* image = model.addImageLayer(QString());
    CoverLayer* image2 = model.addImageLayer(QString());
    EXPECT_EQ(image->key(), u"image");
    EXPECT_EQ(image2->key(), u"image2");
    EXPECT_EQ(image->label(), u"Image");
    // The card stays at z 1 and the images get 3 and 4, so z values can have gaps and must not be
    // used as indices.
    EXPECT_EQ(image->z(), 3);
    EXPECT_EQ(image2->z(), 4);
    EXPECT_EQ(changed.count(), 2);

    // Raising the top layer only normalises: z 0, 1, 2 and no layersChanged.
    QSignalSpy cardZ(model.layerByKey(u"card"_s), &CoverLayer::zChanged);
    model.raiseLayer(model.indexOfKey(u"image2"_s));
    EXPECT_EQ(keys(model.storedLayers()), (QStringList { u"card"_s, u"image"_s, u"image2"_s }));
    EXPECT_EQ(zValues(model.storedLayers()), (QList<int> { 0, 1, 2 }));
    // The card moves from z 1 to 0, which is announced by the layer and not by the model.
    EXPECT_EQ(cardZ.count(), 1);
    EXPECT_EQ(changed.count(), 2);

    CoverLayer* frame = model.addChartFrameLayer(-5.0);
    EXPECT_EQ(frame->key(), u"chartFrame");
    EXPECT_EQ(frame->label(), u"Chart frame");
    // The negative time passed in is raised to 0.
    EXPECT_DOUBLE_EQ(frame->frameSeconds(), 0.0);
    EXPECT_TRUE(frame->visible());
    EXPECT_EQ(frame->z(), 3);
    EXPECT_DOUBLE_EQ(frame->frameBgBrightness(), 0.3);
    EXPECT_EQ(model.addChartFrameLayer(12.5)->key(), u"chartFrame2");

    // A freed number is given out again.
    ASSERT_TRUE(model.removeLayer(u"image"_s));
    EXPECT_EQ(model.addImageLayer(QString())->key(), u"image");
}

// The aspect is the length of the string times 0.55, kept between 1 and 50. Ten characters give
// 5.5, one would give 0.55 and is raised to 1, 200 would give 110 and are cut to 50. The two emoji
// take two code units each: 4 * 0.55 = 2.2.
TEST(CoverLayoutModelTest, TextLayersTakeAnAspectFromTheirLength)
{
    const QList<std::pair<QString, double>> cases = {
        { u"0123456789"_s, 5.5 }, { u"x"_s, 1.0 }, { QString(200, u'w'), 50.0 },
        { u"\U0001F600\U0001F600"_s, 2.2 }, // UTF-16 code units, not characters
    };
    for (const auto& [text, aspect] : cases) {
        CoverLayoutModel model;
        CoverLayer* layer = model.addTextLayer(text);
        EXPECT_EQ(layer->key(), u"text");
        EXPECT_EQ(layer->text(), text);
        EXPECT_DOUBLE_EQ(layer->contentAspect(), aspect) << text.toStdString();
        EXPECT_DOUBLE_EQ(layer->sizeFraction(), 0.12);
    }
}

TEST(CoverLayoutModelTest, DuplicateCopiesEverySettingAndBothImages)
{
    CoverLayoutModel model;
    // This first image only occupies the key "image", so that the source becomes "image2". It is
    // removed before the copy is made.
    model.addImageLayer(QString());
    CoverLayer* source = model.addImageLayer(u"/no/such/picture.png"_s);
    source->setNx(0.2);
    source->setRotation(33.0);
    source->setOpacity(0.4);
    source->setLocked(true);
    // The picture does not exist, so no file size can replace this aspect in the source or the
    // copy.
    source->setContentAspect(2.5);
    source->setFrameStyle(u"ring"_s);
    QImage still(8, 8, QImage::Format_ARGB32);
    still.fill(Qt::red);
    // Set twice to bring the revision to 1, since the first image counts as 0. The null video
    // frame still raises its own revision to 0. The copy must take over these numbers and not
    // count from the start.
    model.setLayerImage(source->key(), still);
    model.setLayerImage(source->key(), still);
    model.setLayerPvFrame(source->key(), QImage());

    ASSERT_TRUE(model.removeLayer(u"image"_s));
    QSignalSpy changed(&model, &CoverLayoutModel::layersChanged);
    CoverLayer* copy = model.duplicateLayer(u"image2"_s);
    ASSERT_TRUE(copy);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(copy->key(), u"image"); // the base is free again
    EXPECT_EQ(copy->label(), u"Image");
    EXPECT_EQ(copy->kind(), u"image");
    EXPECT_DOUBLE_EQ(copy->nx(), 0.2);
    EXPECT_DOUBLE_EQ(copy->rotation(), 33.0);
    EXPECT_DOUBLE_EQ(copy->opacity(), 0.4);
    EXPECT_TRUE(copy->locked());
    EXPECT_DOUBLE_EQ(copy->contentAspect(), 2.5);
    EXPECT_EQ(copy->frameStyle(), u"ring");
    EXPECT_EQ(copy->imagePath(), source->imagePath());
    EXPECT_EQ(copy->imageRevision(), 1);
    EXPECT_EQ(copy->image(), still);
    EXPECT_EQ(copy->pvFrameRevision(), 0);
    // The copy lies directly above its source.
    EXPECT_EQ(copy->z(), source->z() + 1);
    // "image" and "image2" are both in use by now, so the next free number is 3.
    EXPECT_EQ(model.duplicateLayer(u"image"_s)->key(), u"image3");

    changed.clear();
    // The card exists once per cover and cannot be copied. An unknown key gives null as well, and
    // neither case announces anything.
    EXPECT_EQ(model.duplicateLayer(u"card"_s), nullptr);
    EXPECT_EQ(model.duplicateLayer(u"nothing"_s), nullptr);
    EXPECT_EQ(changed.count(), 0);
}

// A removed layer leaves the list at once but is deleted later, so code that still holds the
// pointer in the same turn of the event loop does not touch freed memory.
TEST(CoverLayoutModelTest, RemovingRefusesTheCardAndDeletesThroughTheEventLoop)
{
    CoverLayoutModel model;
    model.addImageLayer(QString());
    model.addTextLayer(u"Title"_s);
    QSignalSpy changed(&model, &CoverLayoutModel::layersChanged);
    EXPECT_FALSE(model.removeLayer(u"card"_s));
    EXPECT_FALSE(model.removeLayer(u"nothing"_s));
    EXPECT_EQ(changed.count(), 0);

    // A QPointer turns null when its object is deleted, which makes the moment of deletion
    // visible.
    QPointer<CoverLayer> image = model.layerByKey(u"image"_s);
    ASSERT_TRUE(model.removeLayer(u"image"_s));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.indexOfKey(u"image"_s), -1);
    // Removing closes the gap: the card gets 0 and the text 1.
    EXPECT_EQ(zValues(model.storedLayers()), (QList<int> { 0, 1 }));
    EXPECT_TRUE(image); // valid until the event loop runs
    flushDeletes();
    EXPECT_FALSE(image);
}

// keyAfterRemoval() is asked while the layer is still in the list; it changes nothing and only
// names the key to select next.
TEST(CoverLayoutModelTest, NextSelectionIsTheRowBelowElseAboveElseTheCard)
{
    CoverLayoutModel model;
    model.addImageLayer(QString()); // z 3
    model.addTextLayer(u"t"_s); // z 4
    // View: text, image, card.
    EXPECT_EQ(model.keyAfterRemoval(u"text"_s), u"image");
    EXPECT_EQ(model.keyAfterRemoval(u"image"_s), u"card");
    // The card is the bottom row, so there is nothing below and the answer is the row above.
    EXPECT_EQ(model.keyAfterRemoval(u"card"_s), u"image");
    EXPECT_EQ(model.keyAfterRemoval(u"nothing"_s), u"card");
    CoverLayoutModel alone;
    EXPECT_EQ(alone.keyAfterRemoval(u"card"_s), u"card");
}

TEST(CoverLayoutModelTest, ViewOrderKeepsStoredOrderForEqualZ)
{
    CoverLayoutModel model;
    model.addTextLayer(u"t"_s);
    model.addImageLayer(QString());
    // Equal z values arise from a reset and are a normal state, so the view needs a rule for ties.
    model.resetLayout(); // text and image both at z 2, card at 1
    EXPECT_EQ(keys(model.viewOrderedLayers()), (QStringList { u"text"_s, u"image"_s, u"card"_s }));
    // Dropping the image above row 0 counts rows in that same order.
    model.moveViewRow(1, 0);
    EXPECT_EQ(keys(model.viewOrderedLayers()), (QStringList { u"image"_s, u"text"_s, u"card"_s }));
    // The move changes only the z values. The stored order stays, and it now differs from the
    // stacking: the image is stored last and has z 2, the text z 1, the card z 0.
    EXPECT_EQ(keys(model.storedLayers()), (QStringList { u"card"_s, u"text"_s, u"image"_s }));
}

// The second argument is a gap between rows, counted before the row is taken out. With three rows,
// 0 is above the first and 3 is below the last.
TEST(CoverLayoutModelTest, MoveViewRowTakesAnInsertionPositionAndRenumbersAlongTheView)
{
    auto threeLayers = [](CoverLayoutModel& model) {
        model.addImageLayer(QString());
        model.addImageLayer(QString());
        model.normalizeZ(); // card 0, image 1, image2 2; view: image2, image, card
    };
    {
        CoverLayoutModel model;
        threeLayers(model);
        QSignalSpy changed(&model, &CoverLayoutModel::layersChanged);
        // Moves image2 from the top to the bottom. The view is then renumbered from 2 at the top
        // down to 0.
        model.moveViewRow(0, 3);
        EXPECT_EQ(keys(model.viewOrderedLayers()), (QStringList { u"image"_s, u"card"_s, u"image2"_s }));
        EXPECT_EQ(zValues(model.viewOrderedLayers()), (QList<int> { 2, 1, 0 }));
        EXPECT_EQ(keys(model.storedLayers()), (QStringList { u"card"_s, u"image"_s, u"image2"_s }));
        EXPECT_EQ(changed.count(), 1);
    }
    // Moves that must change nothing. Gaps 1 and 2 are the two sides of row 1 itself, rows -1 and
    // 3 do not exist, and 99 is cut to the end, where row 2 already lies.
    const QList<std::pair<int, int>> stays = { { 1, 2 }, { 1, 1 }, { -1, 0 }, { 3, 0 }, { 2, 99 } };
    for (const auto& [from, to] : stays) {
        CoverLayoutModel model;
        threeLayers(model);
        QSignalSpy changed(&model, &CoverLayoutModel::layersChanged);
        model.moveViewRow(from, to);
        EXPECT_EQ(zValues(model.storedLayers()), (QList<int> { 0, 1, 2 })) << from << " to " << to;
        EXPECT_EQ(changed.count(), 0) << from << " to " << to;
    }
    {
        CoverLayoutModel model;
        threeLayers(model);
        // A position below 0 counts as 0.
        model.moveViewRow(2, -4); // the card to the top
        EXPECT_EQ(keys(model.viewOrderedLayers()), (QStringList { u"card"_s, u"image2"_s, u"image"_s }));
    }
}

// These operations take an index into the stored order, which they change themselves. The index is
// therefore looked up again by key before most calls.
TEST(CoverLayoutModelTest, StackingOperations)
{
    CoverLayoutModel model;
    model.addImageLayer(QString());
    model.addImageLayer(QString());
    model.normalizeZ();
    QSignalSpy changed(&model, &CoverLayoutModel::layersChanged);

    // Invalid indices do nothing.
    for (int index : { -1, 3 }) {
        model.bringToFront(index);
        model.sendToBack(index);
        model.raiseLayer(index);
        model.lowerLayer(index);
    }
    EXPECT_EQ(changed.count(), 0);

    // Already on top: z moves to 3 and back to 2, and the list is announced.
    QSignalSpy topZ(model.layerByKey(u"image2"_s), &CoverLayer::zChanged);
    model.bringToFront(2);
    EXPECT_EQ(topZ.count(), 2);
    EXPECT_EQ(changed.count(), 1);

    model.sendToBack(model.indexOfKey(u"image2"_s));
    EXPECT_EQ(keys(model.storedLayers()), (QStringList { u"image2"_s, u"card"_s, u"image"_s }));
    // Raising goes up by a single step: image2 changes places with the card and stays below the
    // image.
    model.raiseLayer(model.indexOfKey(u"image2"_s));
    EXPECT_EQ(keys(model.storedLayers()), (QStringList { u"card"_s, u"image2"_s, u"image"_s }));
    EXPECT_EQ(zValues(model.storedLayers()), (QList<int> { 0, 1, 2 }));
    model.lowerLayer(model.indexOfKey(u"image"_s));
    EXPECT_EQ(keys(model.storedLayers()), (QStringList { u"card"_s, u"image"_s, u"image2"_s }));
    // Four calls changed or confirmed the order with an announcement: to the front, to the back,
    // up and down. Lowering the bottom layer afterwards adds none.
    EXPECT_EQ(changed.count(), 4);
    model.lowerLayer(0); // already at the bottom
    EXPECT_EQ(changed.count(), 4);

    // Equal z falls back to the key, by UTF-16 code units.
    model.sendToBack(model.indexOfKey(u"image2"_s));
    ASSERT_EQ(keys(model.storedLayers()), (QStringList { u"image2"_s, u"card"_s, u"image"_s }));
    // With equal z everywhere, the stored order at this point is image2, card, image. A sort that
    // merely kept ties in place would leave image2 first, so the expected result proves that the
    // key decides.
    model.layerByKey(u"image"_s)->setZ(7);
    model.layerByKey(u"image2"_s)->setZ(7);
    model.layerByKey(u"card"_s)->setZ(7);
    model.normalizeZ();
    EXPECT_EQ(keys(model.storedLayers()), (QStringList { u"card"_s, u"image"_s, u"image2"_s }));
}

// A reset keeps the layers and their content but puts placement and frame background back to the
// defaults of each kind.
TEST(CoverLayoutModelTest, ResetAppliesKindDefaultsAndAnnouncesEveryPlacement)
{
    CoverLayoutModel model;
    model.setChartFrameEnabled(true);
    CoverLayer* text = model.addTextLayer(u"Title"_s);
    text->setNx(0.1);
    text->setRotation(45.0);
    text->setLocked(true);
    CoverLayer* frame = model.layerByKey(u"chartFrame"_s);
    frame->setFrameBgMode(u"pv"_s);
    frame->setFrameBgBrightness(0.9);

    // Each of these signals is expected once per layer even where the value stays the same. The
    // text layer, for example, never left frame mode "image" and still announces it.
    const char* const names[] = { "nxChanged", "nyChanged", "sizeFractionChanged", "rotationChanged", "zChanged",
        "visibleChanged", "lockedChanged", "opacityChanged", "frameBgEnabledChanged", "frameBgModeChanged",
        "frameBgBrightnessChanged", "frameBgTransparencyChanged" };
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (CoverLayer* layer : model.storedLayers()) {
        for (const char* name : names) {
            // The old string form of a signal needs the code "2" in front, which the SIGNAL()
            // macro would add. The macro cannot be used here because the names are only known at
            // run time.
            const QByteArray signature = QByteArray("2") + name + "()";
            spies.push_back(std::make_unique<QSignalSpy>(layer, signature.constData()));
        }
    }
    QSignalSpy changed(&model, &CoverLayoutModel::layersChanged);
    model.resetLayout();
    for (const auto& spy : spies)
        EXPECT_EQ(spy->count(), 1) << spy->signal().constData();
    EXPECT_EQ(changed.count(), 1);

    // The chart frame is hidden by the reset, not removed, so three layers remain while the switch
    // reads as off.
    EXPECT_EQ(model.storedLayers().size(), 3);
    EXPECT_FALSE(model.chartFrameEnabled());
    EXPECT_EQ(frame->frameBgMode(), u"image");
    EXPECT_DOUBLE_EQ(frame->frameBgBrightness(), 0.3);
    EXPECT_DOUBLE_EQ(text->nx(), 0.5);
    EXPECT_DOUBLE_EQ(text->rotation(), 0.0);
    EXPECT_FALSE(text->locked());
    EXPECT_EQ(text->z(), 2);
}

TEST(CoverLayoutModelTest, ChartFrameSwitchActsOnTheKeyChartFrameOnly)
{
    CoverLayoutModel model;
    QSignalSpy changed(&model, &CoverLayoutModel::layersChanged);
    // Switching off without a chart frame must not create one just to hide it.
    model.setChartFrameEnabled(false);
    EXPECT_EQ(model.storedLayers().size(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(model.chartFrameEnabled());

    model.setChartFrameEnabled(true);
    CoverLayer* frame = model.layerByKey(u"chartFrame"_s);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->visible());
    EXPECT_DOUBLE_EQ(frame->frameSeconds(), 0.0);
    // Directly above the card, which has z 1.
    EXPECT_EQ(frame->z(), 2);
    EXPECT_TRUE(model.chartFrameEnabled());

    // This one gets the key "chartFrame2". The switch looks at "chartFrame" only, so the second
    // frame stays visible.
    CoverLayer* second = model.addChartFrameLayer(3.0);
    model.setChartFrameEnabled(false);
    EXPECT_FALSE(frame->visible());
    EXPECT_TRUE(second->visible());
    EXPECT_EQ(model.chartFrameLayers(), (QList<CoverLayer*> { frame, second }));
    EXPECT_EQ(model.visibleChartFrameLayers(), QList<CoverLayer*> { second });
}

// The revision is -1 while no image is set. Each image that is set adds one, and clearing goes
// back to -1, so a change of the number tells a view to fetch the image again.
TEST(CoverLayoutModelTest, LayerImagesCountRevisionsAndClearOnlyWhatIsThere)
{
    CoverLayoutModel model;
    CoverLayer* frame = model.addChartFrameLayer(0.0);
    QSignalSpy still(frame, &CoverLayer::imageRevisionChanged);
    QSignalSpy pv(frame, &CoverLayer::pvFrameRevisionChanged);

    model.clearLayerImage(frame->key());
    EXPECT_EQ(still.count(), 0);
    model.setLayerImage(frame->key(), QImage());
    EXPECT_EQ(frame->imageRevision(), 0); // a null image counts too
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    model.setLayerImage(frame->key(), image);
    EXPECT_EQ(frame->imageRevision(), 1);
    EXPECT_EQ(frame->image(), image);
    model.clearLayerImage(frame->key());
    EXPECT_EQ(frame->imageRevision(), -1);
    EXPECT_TRUE(frame->image().isNull());
    model.clearLayerImage(frame->key());
    // Three signals: the null image, the real image and the first clearing. The clearings that
    // found nothing to remove were silent.
    EXPECT_EQ(still.count(), 3);

    // The video frame has its own counter, which starts anew here although the still image has
    // been set before.
    model.setLayerPvFrame(frame->key(), image);
    EXPECT_EQ(frame->pvFrameRevision(), 0);
    model.clearLayerPvFrame(frame->key());
    model.clearLayerPvFrame(frame->key());
    EXPECT_EQ(frame->pvFrameRevision(), -1);
    EXPECT_EQ(pv.count(), 2);

    // Unknown keys are ignored.
    model.setLayerImage(u"nothing"_s, image);
    model.clearLayerPvFrame(u"nothing"_s);
    EXPECT_EQ(still.count(), 3);
}

// The y axis points down with the baseline at 0, so a point above the baseline is negative and a
// taller letter gives the smaller value.
TEST(CoverLayoutModelTest, TextPathTopIsTheHighestOutlinePointAboveTheBaseline)
{
    const int id = QFontDatabase::addApplicationFont(kSystemFont);
    // A font that cannot be loaded gives id -1. The test must stop then, because the list of
    // families would be empty and first() needs an element.
    ASSERT_GE(id, 0) << "the DejaVu fonts are missing";
    const QFont font(QFontDatabase::applicationFontFamilies(id).first());
    CoverLayoutModel model;

    EXPECT_EQ(model.textPathTop(QString(), font, 100), 0.0);
    const double capital = model.textPathTop(u"H"_s, font, 100);
    const double lower = model.textPathTop(u"ace"_s, font, 100);
    EXPECT_LT(capital, -60.0); // cap height of the font, about 73 px at 100 px
    EXPECT_GT(capital, -100.0);
    EXPECT_LT(capital, lower); // capitals reach higher than x-height letters
    EXPECT_LT(lower, 0.0);
    // Twice the pixel size gives twice the height; the tolerance of 2 px leaves room for rounding
    // of the outline.
    EXPECT_NEAR(model.textPathTop(u"H"_s, font, 200), 2.0 * capital, 2.0);
    // Pixel sizes below 1 draw at 1 px.
    EXPECT_DOUBLE_EQ(model.textPathTop(u"H"_s, font, 0), model.textPathTop(u"H"_s, font, 1));
    EXPECT_LT(model.textPathTop(u"H"_s, font, 0), 0.0);
}

// toJson() writes a shared set of members for each layer and adds those of image or text layers
// only for these kinds.
TEST(CoverLayoutModelTest, LayerObjectsCarryTheKeysOfTheirKind)
{
    CoverLayoutModel model;
    model.addChartFrameLayer(1.0);
    model.addImageLayer(QString());
    model.addTextLayer(u"Title"_s);
    // Brings the layers in line with this list. The layer "x" gets an unknown kind together with
    // an image path and a text, which must both be ignored.
    model.readLayersJson(parse(R"({"layers": [{"key": "card"}, {"key": "chartFrame"}, {"key": "image"},
        {"key": "text"}, {"key": "x", "kind": "badge", "imagePath": "a.png", "text": "t"}]})"));
    const QStringList common
        = u"frameBgBrightness frameBgEnabled frameBgMode frameBgTransparency frameSeconds "
          u"frameStyle key kind label locked nx ny opacity rotation sizeFraction visible z"_s.split(u' ');
    const QStringList textKeys = u"contentAspect fontPath text textBold textColor textShadowBlur textShadowColor "
                                 u"textShadowEnabled textShadowOffsetX textShadowOffsetY textShadowOpacity "
                                 u"textStrokeColor textStrokeEnabled textStrokeWidth"_s.split(u' ');
    // The keys come out sorted, so the shared list above has to be written in sorted order too.
    // The joined lists are sorted by the next helper.
    auto keysOf = [&model](const QString& key) { return model.layerByKey(key)->toJson().keys(); };
    auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    EXPECT_EQ(keysOf(u"card"_s), common);
    EXPECT_EQ(keysOf(u"chartFrame"_s), common);
    EXPECT_EQ(keysOf(u"x"_s), common);
    EXPECT_EQ(keysOf(u"image"_s), sorted(common + QStringList { u"contentAspect"_s, u"imagePath"_s }));
    EXPECT_EQ(keysOf(u"text"_s), sorted(common + textKeys));
    EXPECT_TRUE(model.layerByKey(u"x"_s)->imagePath().isEmpty());
    EXPECT_TRUE(model.layerByKey(u"x"_s)->text().isEmpty());
    const QJsonObject written = model.writeLayersJson();
    EXPECT_EQ(written.keys(), QStringList { u"layers"_s });
    // The card, the chart frame, the image, the text and "x".
    EXPECT_EQ(written.value(u"layers").toArray().size(), 5);
}

TEST(CoverLayoutModelTest, ReadingKeepsTheCardAndCreatesUnknownKindsWithConstructionDefaults)
{
    CoverLayoutModel model;
    model.addImageLayer(QString());
    model.addTextLayer(u"old"_s);
    CoverLayer* card = model.layerByKey(u"card"_s);
    QSignalSpy changed(&model, &CoverLayoutModel::layersChanged);
    // The image and the text are absent from the document and must go. The card is given z 5 and
    // "x" none, which counts as 0, so "x" ends up below the card and the two are renumbered to 0
    // and 1.
    model.readLayersJson(parse(R"({"layers": [{"key": "card", "z": 5}, {"key": "x", "kind": "badge"}]})"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(keys(model.storedLayers()), (QStringList { u"x"_s, u"card"_s }));
    // The same object, not a new one with the same key, so pointers to the card stay usable across
    // a read.
    EXPECT_EQ(model.layerByKey(u"card"_s), card);
    const CoverLayer* badge = model.layerByKey(u"x"_s);
    EXPECT_EQ(badge->kind(), u"badge");
    // An unknown kind has no label of its own, so the kind serves as the label.
    EXPECT_EQ(badge->label(), u"badge");
    EXPECT_DOUBLE_EQ(badge->sizeFraction(), 0.85);
    EXPECT_EQ(badge->z(), 0);
    EXPECT_EQ(card->z(), 1);

    // Without layers only the card stays.
    model.readLayersJson(parse(R"({"layers": "not an array"})"));
    EXPECT_EQ(keys(model.storedLayers()), QStringList { u"card"_s });
    model.readLayersJson(QJsonObject());
    EXPECT_EQ(keys(model.storedLayers()), QStringList { u"card"_s });
    // The card was at 1 below nothing else but "x"; alone in the list it is renumbered to 0.
    EXPECT_EQ(card->z(), 0);
}

TEST(CoverLayoutModelTest, ReadingMatchesElementsToLayersByKey)
{
    CoverLayoutModel model;
    // Covers the odd elements in one go. The card keeps its kind whatever the element says.
    // "chartFrame" is known by its key alone, while "nokind" makes no layer. The empty key, the
    // number and the plain string are skipped without failing the read.
    model.readLayersJson(parse(R"({"layers": [
        {"key": "card", "kind": "text", "text": "x", "label": "Main card"},
        {"key": "chartFrame"},
        {"key": "chartFrame2", "kind": "chartFrame", "visible": true, "label": ""},
        {"key": "", "kind": "image"}, {"key": "nokind"}, 7, "text",
        {"key": "t", "kind": "text", "text": "first", "nx": 0.2},
        {"key": "t", "kind": "image", "text": "second"}
    ]})"));
    // Stacked by z, then key: both frames at 0, the card at 1, the text at 2.
    EXPECT_EQ(keys(model.storedLayers()), (QStringList { u"chartFrame"_s, u"chartFrame2"_s, u"card"_s, u"t"_s }));
    const CoverLayer* card = model.layerByKey(u"card"_s);
    EXPECT_EQ(card->kind(), u"card");
    EXPECT_TRUE(card->text().isEmpty());
    EXPECT_EQ(card->label(), u"Main card");
    const CoverLayer* frame = model.layerByKey(u"chartFrame"_s);
    EXPECT_EQ(frame->kind(), u"chartFrame");
    EXPECT_EQ(frame->label(), u"Chart frame");
    // A chart frame read without "visible" is hidden; the second one has it set to true and is
    // shown.
    EXPECT_FALSE(frame->visible());
    EXPECT_TRUE(model.layerByKey(u"chartFrame2"_s)->visible());
    // Both elements of one key apply, the later last, and the kind stays the first.
    const CoverLayer* text = model.layerByKey(u"t"_s);
    EXPECT_EQ(text->kind(), u"text");
    EXPECT_EQ(text->text(), u"second");
    // The later element has no nx, so the value from the first element remains.
    EXPECT_DOUBLE_EQ(text->nx(), 0.2);
}

// Missing members follow different rules: some fall back to a fixed default, others keep the
// current value. The order in which members are applied matters wherever one setter changes
// another property.
TEST(CoverLayoutModelTest, ReadingAnElementAppliesItsKeysInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(u"wide.png"_s);
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(picture));

    CoverLayoutModel model;
    // The text layer starts with values other than the defaults, so that a reset to a default can
    // be told from a value that was kept.
    CoverLayer* text = model.addTextLayer(u"old"_s);
    text->setTextShadowBlur(20.0);
    text->setTextStrokeEnabled(true);
    text->setTextBold(true);
    text->setRotation(30.0);
    CoverLayer* shown = model.addImageLayer(QString());
    CoverLayer* missing = model.addImageLayer(QString());
    CoverLayer* frame = model.addChartFrameLayer(0.0);

    // The elements for the two images differ in one point: one picture exists and the other does
    // not. The card is not listed and stays all the same.
    const QJsonObject layout { { u"layers"_s,
        QJsonArray {
            QJsonObject { { u"key"_s, u"text"_s }, { u"text"_s, u"new"_s }, { u"z"_s, 0.5 },
                { u"textStrokeColor"_s, u"nonsense"_s }, { u"textShadowOpacity"_s, u"0.2"_s } },
            QJsonObject { { u"key"_s, u"image"_s }, { u"imagePath"_s, picture }, { u"contentAspect"_s, 0.7 } },
            QJsonObject { { u"key"_s, u"image2"_s }, { u"imagePath"_s, dir.filePath(u"gone.png"_s) },
                { u"contentAspect"_s, 0.7 } },
            QJsonObject { { u"key"_s, u"chartFrame"_s }, { u"frameBgEnabled"_s, false },
                { u"frameBgTransparency"_s, 0.3 }, { u"frameSeconds"_s, 4.0 } },
        } } };
    model.readLayersJson(layout);

    EXPECT_EQ(text->text(), u"new");
    EXPECT_DOUBLE_EQ(text->rotation(), 0.0); // a missing rotation resets
    EXPECT_DOUBLE_EQ(text->textShadowBlur(), 8.0); // fixed default, not the current 20
    EXPECT_FALSE(text->textStrokeEnabled());
    EXPECT_EQ(text->textStrokeColor(), u"#000000");
    // The opacity in the document is a string, not a number, so it counts as missing.
    EXPECT_DOUBLE_EQ(text->textShadowOpacity(), 0.65);
    EXPECT_TRUE(text->textBold()); // default current
    // The aspect is worked out from the text that was read: "new" has 3 characters, 3 * 0.55 =
    // 1.65.
    EXPECT_DOUBLE_EQ(text->contentAspect(), 1.65);
    EXPECT_EQ(text->z(), 1); // a fractional z counts as absent, so the text stays above the card

    // 400 / 100 = 4, taken from the file. For the missing file below, the stored 0.7 is all there
    // is.
    EXPECT_DOUBLE_EQ(shown->contentAspect(), 4.0); // the picture wins over the stored aspect
    EXPECT_DOUBLE_EQ(missing->contentAspect(), 0.7);

    // The flag resets the transparency to 1, then the stored one applies.
    EXPECT_EQ(frame->frameBgMode(), u"transparent");
    EXPECT_FALSE(frame->frameBgEnabled());
    EXPECT_DOUBLE_EQ(frame->frameBgTransparency(), 0.3);
    EXPECT_DOUBLE_EQ(frame->frameSeconds(), 4.0);

    // A present mode wins over the flag.
    model.readLayersJson(parse(R"({"layers": [{"key": "chartFrame", "kind": "chartFrame",
        "frameBgMode": "video", "frameBgEnabled": false}]})"));
    // The layer is matched by its key, so the same pointer shows the result of this second read.
    EXPECT_EQ(frame->frameBgMode(), u"pv");
    EXPECT_TRUE(frame->frameBgEnabled());
}

// The layers carry values that differ from the defaults, so a setting that is lost on the way
// cannot be hidden by a default that happens to match.
TEST(CoverLayoutModelTest, WritingAndReadingBackKeepsEveryLayer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CoverLayoutModel source;
    CoverLayer* frame = source.addChartFrameLayer(12.25);
    frame->setFrameBgMode(u"pvFit"_s);
    frame->setFrameBgBrightness(0.6);
    frame->setFrameStyle(u"ring"_s);
    CoverLayer* image = source.addImageLayer(dir.filePath(u"gone.png"_s));
    image->setContentAspect(1.25);
    image->setNx(-0.25);
    image->setOpacity(0.5);
    CoverLayer* text = source.addTextLayer(u"Master 13+"_s);
    text->setFontPath(u"/fonts/Title.ttf"_s);
    text->setTextColor(u"#ff8800"_s);
    text->setTextStrokeEnabled(true);
    text->setTextStrokeWidth(4.5);
    text->setTextShadowEnabled(true);
    text->setTextShadowColor(u"#102030"_s);
    text->setTextShadowBlur(20.0);
    text->setTextShadowOffsetY(-7.0);
    text->setRotation(-12.5);
    text->setLocked(true);
    // The copy is hidden, so that a false "visible" has to survive as well.
    source.duplicateLayer(u"text"_s)->setVisible(false);
    // Reading renumbers the layers from 0. Without the same step here, the z values would differ
    // in the comparison of the JSON below.
    source.normalizeZ();

    const QByteArray saved = QJsonDocument(source.writeLayersJson()).toJson();
    CoverLayoutModel restored;
    restored.readLayersJson(QJsonDocument::fromJson(saved).object());
    // The test stops if a key is missing, since layerByKey() would give no layer to compare.
    ASSERT_EQ(keys(restored.storedLayers()), keys(source.storedLayers()));
    for (const CoverLayer* original : source.storedLayers()) {
        const CoverLayer* copy = restored.layerByKey(original->key());
        EXPECT_EQ(copy->kind(), original->kind());
        EXPECT_EQ(copy->label(), original->label());
        EXPECT_EQ(copy->toJson(), original->toJson()) << original->key().toStdString();
    }
}

// A full model adds and duplicates nothing, what it writes reads back whole,
// and a layout of one layer more is refused without a change.
TEST(CoverLayoutModelTest, ACoverHoldsAtMostItsLayerLimit)
{
    CoverLayoutModel model;
    // The card counts towards the limit. The assertion also ends the loop if a layer is refused
    // too early, which would otherwise run forever.
    while (model.storedLayers().size() < CoverLayoutModel::kMaxLayers)
        ASSERT_NE(model.addTextLayer(u"t"_s), nullptr);
    EXPECT_TRUE(model.isFull());
    const QStringList full = keys(model.storedLayers());
    QSignalSpy changed(&model, &CoverLayoutModel::layersChanged);
    // Each row tries one way to get another layer and returns what came of it, so a refusal is
    // null in each case. The switch returns no layer itself, so that row looks for the key
    // afterwards.
    const struct {
        const char* name;
        std::function<CoverLayer*()> add;
    } refused[] = {
        { "text", [&] { return model.addTextLayer(u"more"_s); } },
        { "image", [&] { return model.addImageLayer(QString()); } },
        { "chart frame", [&] { return model.addChartFrameLayer(1.0); } },
        { "duplicate", [&] { return model.duplicateLayer(u"text"_s); } },
        { "chart frame switch", [&]() -> CoverLayer* {
             model.setChartFrameEnabled(true);
             return model.layerByKey(u"chartFrame"_s);
         } },
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.add(), nullptr);
        EXPECT_EQ(keys(model.storedLayers()), full);
    }
    EXPECT_EQ(changed.count(), 0);

    const QJsonObject written = model.writeLayersJson();
    CoverLayoutModel restored;
    // A layout exactly at the limit is still accepted.
    EXPECT_TRUE(restored.readLayersJson(written));
    EXPECT_EQ(restored.storedLayers().size(), CoverLayoutModel::kMaxLayers);

    QJsonArray tooMany = written.value(u"layers").toArray();
    tooMany.append(QJsonObject { { u"key"_s, u"extra"_s }, { u"kind"_s, u"text"_s } });
    // The count is taken from the JSON alone, without a model.
    EXPECT_EQ(CoverLayoutModel::layoutLayerCount(QJsonObject { { u"layers"_s, tooMany } }),
        CoverLayoutModel::kMaxLayers + 1);
    CoverLayoutModel small;
    // Holds an image that stays only if the refused layout touches nothing; the QPointer would
    // turn null if the layer were deleted.
    const QPointer<CoverLayer> kept = small.addImageLayer(QString());
    QSignalSpy smallChanged(&small, &CoverLayoutModel::layersChanged);
    EXPECT_FALSE(small.readLayersJson(QJsonObject { { u"layers"_s, tooMany } }));
    // Carries out pending deletions first, so that a layer wrongly given up by the refused read
    // would be gone before the checks.
    flushDeletes();
    EXPECT_EQ(keys(small.storedLayers()), (QStringList { u"card"_s, u"image"_s }));
    EXPECT_EQ(small.layerByKey(u"image"_s), kept.data());
    EXPECT_EQ(smallChanged.count(), 0);
}

} // namespace
