/*
 * Checks the model of the application's background picture: how stored settings are read and
 * corrected, how each setter saves the record and announces changes, and how unusable images are
 * reported. Some tests go through the real preferences document; others give the model a loader
 * and a saver that work on a document in memory, so saves can be counted or refused. Values are
 * corrected on reading as well as on setting, so the getters, the signals and the stored record
 * agree on the corrected value.
 */
#include "app/ui/appearance/AppBackgroundModel.h"

#include "app/services/requests/UiRequestService.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocument.h"

#include "RuntimeLogProbe.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using vorlane::ui::AppBackgroundModel;

namespace {

// Initialised before main runs, so the log already goes to the test's file when the first test
// starts.
const QString kLogPath = test::routeRuntimeLogToTestFile();

// A missing level reads as an empty object, so an empty result means that no background was ever
// stored or that its record is empty.
QJsonObject storedBackground()
{
    return app_preferences::readPreferencesDocument().value(u"ui"_s).toObject().value(u"app_background"_s).toObject();
}

// Replaces the whole background record but keeps the rest of "ui" and of the document. Keys absent
// from the given JSON are therefore absent from the store too, which the fallback cases need.
void storeBackground(const QByteArray& json)
{
    QJsonObject document = app_preferences::readPreferencesDocument();
    QJsonObject ui = document.value(u"ui"_s).toObject();
    ui.insert(u"app_background"_s, QJsonDocument::fromJson(json).object());
    document.insert(u"ui"_s, ui);
    ASSERT_TRUE(app_preferences::writePreferencesDocument(document));
}

// A preferences document in memory that counts the saves handed to it.
struct MemoryDocument {
    QJsonObject document;
    int saves = 0;

    AppBackgroundModel::Loader loader()
    {
        // Both functions capture this, so the document has to outlive the model and stay where it
        // is. The tests declare it first for that reason.
        return [this] { return document; };
    }
    AppBackgroundModel::Saver saver()
    {
        return [this](const QJsonObject& written) {
            ++saves;
            // A save becomes what the next load returns, as with a file.
            document = written;
            return true;
        };
    }
};

class AppBackgroundModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        LocaleService::instance()->loadLanguage(u"en"_s);
        image = dir.filePath(u"wall.png"_s);
        // A real picture is written, because the model checks whether the image can be read before
        // it takes the path.
        QImage pixels(8, 8, QImage::Format_ARGB32);
        pixels.fill(Qt::darkCyan);
        ASSERT_TRUE(pixels.save(image));
    }

    QTemporaryDir dir;
    QString image;
};

TEST_F(AppBackgroundModelTest, StoredValuesAreClampedAndFallBack)
{
    struct Case {
        const char* json;
        double opacity;
        int blur;
        int panel;
        QString sizeMode;
        QString position;
        QString imagePath;
    };
    // Opacity is held between 0.1 and 0.8 and blur between 0 and 64. Values of the wrong kind,
    // such as the text "0.5" or a blur of 2.9, give the default instead of being converted. Names
    // are trimmed, lowered and take "-" for "_"; unknown ones fall back. For the panel, "panel"
    // wins over "panel_dark", and that over "panel_light". A path that cleans to the current
    // folder counts as no image.
    const Case cases[] = {
        { R"({})", 0.2, 0, 200, u"cover"_s, u"center"_s, QString() },
        { R"({"opacity": 1.5, "blur": 100})", 0.8, 64, 200, u"cover"_s, u"center"_s, QString() },
        { R"({"opacity": 0, "blur": -3})", 0.1, 0, 200, u"cover"_s, u"center"_s, QString() },
        { R"({"opacity": "0.5", "blur": 2.9})", 0.2, 0, 200, u"cover"_s, u"center"_s, QString() },
        { R"({"size_mode": " Contain ", "position": "Left-Top"})", 0.2, 0, 200, u"contain"_s, u"left_top"_s,
            QString() },
        { R"({"size_mode": "fill", "position": "middle"})", 0.2, 0, 200, u"cover"_s, u"center"_s, QString() },
        { R"({"overlay_alpha": {"panel_dark": 120, "panel_light": 90}})", 0.2, 0, 120, u"cover"_s, u"center"_s,
            QString() },
        { R"({"overlay_alpha": {"panel_light": 90}})", 0.2, 0, 90, u"cover"_s, u"center"_s, QString() },
        { R"({"overlay_alpha": {"panel": 300, "panel_dark": 10}})", 0.2, 0, 255, u"cover"_s, u"center"_s, QString() },
        { R"({"image_path": "  /a//b/../c.png "})", 0.2, 0, 200, u"cover"_s, u"center"_s, u"/a/c.png"_s },
        { R"({"image_path": "./"})", 0.2, 0, 200, u"cover"_s, u"center"_s, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        storeBackground(c.json);
        // The model reads the stored record while it is constructed, so the record has to be in
        // place first.
        const AppBackgroundModel model;
        EXPECT_DOUBLE_EQ(model.opacity(), c.opacity);
        EXPECT_EQ(model.blur(), c.blur);
        EXPECT_EQ(model.panelAlpha(), c.panel);
        EXPECT_EQ(model.sizeMode(), c.sizeMode);
        EXPECT_EQ(model.position(), c.position);
        EXPECT_EQ(model.imagePath(), c.imagePath);
        EXPECT_EQ(model.cardAlphaDark(), 255);
    }

    // Only "panel" is written back.
    storeBackground(R"({"overlay_alpha": {"panel_dark": 120, "card_dark": 10}})");
    AppBackgroundModel model;
    // Changing one value writes the whole record in its corrected form. The 120 stored as
    // panel_dark moves to "panel", the card's 10 becomes 255, and the size mode is written
    // although it was not stored.
    model.setBlur(3);
    const QJsonObject alpha = storedBackground().value(u"overlay_alpha"_s).toObject();
    EXPECT_EQ(alpha.value(u"panel"_s).toInt(), 120);
    EXPECT_FALSE(alpha.contains(u"panel_dark"_s));
    EXPECT_EQ(alpha.value(u"card_dark"_s).toInt(), 255);
    EXPECT_EQ(storedBackground().value(u"size_mode"_s).toString(), u"cover"_s);
}

TEST_F(AppBackgroundModelTest, SettersStoreTheRecordAndAnnounceOnlyWhatChanged)
{
    MemoryDocument memory { QJsonObject { { u"ui"_s, QJsonObject { { u"theme"_s, u"dark"_s } } } } };
    AppBackgroundModel model(nullptr, memory.loader(), memory.saver());
    // References, so the checks below read the current count and document after each save.
    const int& saves = memory.saves;
    QJsonObject& document = memory.document;
    QSignalSpy enabled(&model, &AppBackgroundModel::enabledChanged);
    QSignalSpy path(&model, &AppBackgroundModel::imagePathChanged);
    QSignalSpy url(&model, &AppBackgroundModel::sourceUrlChanged);
    QSignalSpy readable(&model, &AppBackgroundModel::imageReadableChanged);
    QSignalSpy opacity(&model, &AppBackgroundModel::opacityChanged);
    QSignalSpy overlay(&model, &AppBackgroundModel::overlayChanged);
    QSignalSpy sizeMode(&model, &AppBackgroundModel::sizeModeChanged);
    QSignalSpy error(&model, &AppBackgroundModel::errorChanged);

    model.setEnabled(true);
    model.setImagePath(image);
    // The URL and the readable flag are not set by themselves; both follow from the path.
    EXPECT_EQ(model.sourceUrl(), QUrl::fromLocalFile(image).toString());
    EXPECT_TRUE(model.imageReadable());
    model.setOpacity(0.95);
    EXPECT_DOUBLE_EQ(model.opacity(), 0.8);
    model.setSizeMode(u"zoom"_s);
    model.setPanelAlpha(140);
    // One save for each of the five setter calls, the size mode included, although its value in
    // force did not change.
    EXPECT_EQ(saves, 5);
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_EQ(path.count(), 1);
    EXPECT_EQ(url.count(), 1);
    EXPECT_EQ(readable.count(), 1);
    EXPECT_EQ(opacity.count(), 1);
    EXPECT_EQ(sizeMode.count(), 0) << "zoom reads as cover, the value in force";
    EXPECT_EQ(overlay.count(), 1);
    EXPECT_EQ(error.count(), 0);

    // The current value once more: stored again, announced never.
    model.setPanelAlpha(140);
    model.setEnabled(true);
    // The two repeated calls bring the saves from 5 to 7.
    EXPECT_EQ(saves, 7);
    EXPECT_EQ(overlay.count(), 1);
    EXPECT_EQ(enabled.count(), 1);

    const QJsonObject ui = document.value(u"ui"_s).toObject();
    EXPECT_EQ(ui.value(u"theme"_s).toString(), u"dark"_s) << "the rest of \"ui\" is kept";
    const QJsonObject stored = ui.value(u"app_background"_s).toObject();
    EXPECT_TRUE(stored.value(u"enabled"_s).toBool());
    EXPECT_EQ(stored.value(u"image_path"_s).toString(), image);
    EXPECT_DOUBLE_EQ(stored.value(u"opacity"_s).toDouble(), 0.8);
    EXPECT_EQ(stored.value(u"size_mode"_s).toString(), u"cover"_s);
    EXPECT_EQ(stored.value(u"overlay_alpha"_s).toObject().value(u"panel"_s).toInt(), 140);

    // A reload that changes everything announces in the fixed order.
    QStringList order;
    // Each signal appends its name to one shared list, which shows the order between signals;
    // separate spies could only count them.
    const auto record = [&](auto signal, const char* name) {
        QObject::connect(&model, signal, &model, [&order, name] { order << QString::fromLatin1(name); });
    };
    record(&AppBackgroundModel::enabledChanged, "enabled");
    record(&AppBackgroundModel::imagePathChanged, "imagePath");
    record(&AppBackgroundModel::sourceUrlChanged, "sourceUrl");
    record(&AppBackgroundModel::imageReadableChanged, "imageReadable");
    record(&AppBackgroundModel::opacityChanged, "opacity");
    record(&AppBackgroundModel::blurChanged, "blur");
    record(&AppBackgroundModel::sizeModeChanged, "sizeMode");
    record(&AppBackgroundModel::positionChanged, "position");
    record(&AppBackgroundModel::overlayChanged, "overlay");
    record(&AppBackgroundModel::errorChanged, "error");
    // Every setting differs from the current one. The panel is not named and so returns from 140
    // to its default 200, and the image does not exist, which empties the URL and sets the error.
    document = QJsonDocument::fromJson(R"({"ui": {"app_background": {"enabled": false, "image_path": "/gone.png",
        "opacity": 0.5, "blur": 9, "size_mode": "repeat", "position": "bottom", "overlay_alpha": {"input_dark": 1}}}})")
                   .object();
    model.reload();
    EXPECT_EQ(order,
        QStringList({ u"enabled"_s, u"imagePath"_s, u"opacity"_s, u"blur"_s, u"sizeMode"_s, u"position"_s, u"overlay"_s,
            u"sourceUrl"_s, u"imageReadable"_s, u"error"_s }));
    EXPECT_EQ(saves, 7) << "a reload writes nothing";
}

// Goes through the surfaces by property name, so one loop checks that each property reads and
// writes its own key and no other's.
TEST_F(AppBackgroundModelTest, EachSurfaceAlphaIsStoredUnderItsOwnKeyAndClamped)
{
    MemoryDocument memory;
    AppBackgroundModel model(nullptr, memory.loader(), memory.saver());
    const struct {
        const char* property;
        const char* key;
        int initial;
    } surfaces[] = {
        { "toolbarAlphaDark", "toolbar_dark", 200 },
        { "toolbarAlphaLight", "toolbar_light", 210 },
        { "statusAlphaDark", "status_dark", 210 },
        { "statusAlphaLight", "status_light", 220 },
        { "panelAlpha", "panel", 200 },
        { "editorHeaderAlphaDark", "editor_header_dark", 190 },
        { "editorHeaderAlphaLight", "editor_header_light", 200 },
        { "inputAlphaDark", "input_dark", 200 },
        { "inputAlphaLight", "input_light", 200 },
        { "codeEditorAlphaDark", "code_editor_dark", 200 },
        { "codeEditorAlphaLight", "code_editor_light", 200 },
    };
    // Empty until the first save, since the document starts without any record.
    const auto storedAlpha = [&memory] {
        return memory.document.value(u"ui"_s)
            .toObject()
            .value(u"app_background"_s)
            .toObject()
            .value(u"overlay_alpha"_s)
            .toObject();
    };
    QSignalSpy overlay(&model, &AppBackgroundModel::overlayChanged);
    // Counts up before each use, so the eleven surfaces get 11 to 21. No two share a value, and
    // none equals a default, so a mixed-up key shows.
    int value = 10;
    for (const auto& surface : surfaces) {
        SCOPED_TRACE(surface.property);
        EXPECT_EQ(model.property(surface.property).toInt(), surface.initial);
        const QJsonObject before = storedAlpha();
        const int announced = overlay.count();

        ASSERT_TRUE(model.setProperty(surface.property, ++value));
        EXPECT_EQ(model.property(surface.property).toInt(), value);
        EXPECT_EQ(overlay.count(), announced + 1);
        QJsonObject after = storedAlpha();
        EXPECT_EQ(after.value(QLatin1StringView(surface.key)).toInt(), value);
        // Every other surface keeps what it had.
        if (!before.isEmpty()) {
            // Puts the one changed key back to its former value, so the comparison fails when any
            // other key moved. In the first pass nothing was stored before, and the check is left
            // out.
            after.insert(QLatin1StringView(surface.key), before.value(QLatin1StringView(surface.key)));
            EXPECT_EQ(after, before);
        }

        model.setProperty(surface.property, 300);
        EXPECT_EQ(model.property(surface.property).toInt(), 255);
        model.setProperty(surface.property, -5);
        EXPECT_EQ(model.property(surface.property).toInt(), 0);
        EXPECT_EQ(storedAlpha().value(QLatin1StringView(surface.key)).toInt(), 0);
        // Undoes the clamping trials, since the comparison with a second model at the end expects
        // this value in the store.
        model.setProperty(surface.property, value);
    }
    // The cards stay opaque whatever is asked, and say so as constants.
    for (const char* card : { "cardAlphaDark", "cardAlphaLight" }) {
        SCOPED_TRACE(card);
        EXPECT_EQ(model.property(card).toInt(), 255);
        // setProperty gives false for a property that cannot be written.
        EXPECT_FALSE(model.setProperty(card, 10));
    }
    EXPECT_EQ(storedAlpha().value(u"card_light"_s).toInt(), 255);

    // A reload from another writer brings every surface's value back.
    AppBackgroundModel other(nullptr, memory.loader(), memory.saver());
    // Starts again at 10 and runs through the table in the same order, which gives each surface
    // the number it was given above.
    value = 10;
    for (const auto& surface : surfaces)
        EXPECT_EQ(other.property(surface.property).toInt(), ++value) << surface.property;
}

TEST_F(AppBackgroundModelTest, UnusableImagesKeepTheOldPathAndShowTheError)
{
    MemoryDocument memory;
    AppBackgroundModel model(nullptr, memory.loader(), memory.saver());
    const int& saves = memory.saves;
    model.setImagePath(image);
    ASSERT_EQ(saves, 1);
    QSignalSpy path(&model, &AppBackgroundModel::imagePathChanged);

    const QString folder = dir.filePath(u"folder"_s);
    QDir().mkpath(folder);
    // A folder, the current folder and a file that does not exist are refused alike.
    for (const QString& bad : { folder, u"."_s, dir.filePath(u"missing.png"_s) }) {
        SCOPED_TRACE(bad.toStdString());
        model.setImagePath(bad);
        EXPECT_EQ(model.imagePath(), image);
        EXPECT_EQ(model.errorMessage(), u"The selected image cannot be read."_s);
        // The reload takes the valid path from the document again, so the error of one round
        // cannot be mistaken for that of the next.
        model.reload(); // the error goes with the next refresh
        EXPECT_TRUE(model.errorMessage().isEmpty());
    }
    EXPECT_EQ(saves, 1) << "nothing written";
    EXPECT_EQ(path.count(), 0);

    // The model was built without a request service, so there is nobody to ask, and it says so
    // instead.
    model.chooseImage();
    EXPECT_EQ(model.errorMessage(), u"The image picker is unavailable."_s);

    // Blanks clear the image.
    model.setImagePath(u"   "_s);
    // Having no image is a valid setting: it is accepted without an error, unlike a path that
    // cannot be read.
    EXPECT_TRUE(model.imagePath().isEmpty());
    EXPECT_FALSE(model.imageReadable());
    EXPECT_TRUE(model.errorMessage().isEmpty());

    // A stored image that is gone stays stored but shows nothing, with the message.
    model.setImagePath(image);
    // Removed only after the path was accepted, because the setter would have refused a missing
    // file and kept the old path.
    ASSERT_TRUE(QFile::remove(image));
    model.reload();
    EXPECT_EQ(model.imagePath(), image);
    EXPECT_TRUE(model.sourceUrl().isEmpty());
    EXPECT_EQ(model.errorMessage(), u"The selected image cannot be read."_s);
}

TEST_F(AppBackgroundModelTest, APickedImageIsTakenAndAFailedSaveKeepsTheValues)
{
    UiRequestService requests;
    QSignalSpy asked(&requests, &UiRequestService::fileRequested);
    const test::RuntimeLogProbe log;
    // This saver refuses every document, so whatever changes below changes in the model only.
    AppBackgroundModel model(&requests, {}, [](const QJsonObject&) { return false; });

    model.chooseImage();
    ASSERT_EQ(asked.count(), 1);
    const QVariantMap request = asked.at(0).at(1).toMap();
    EXPECT_EQ(request.value(u"title"_s).toString(), u"Choose..."_s);
    EXPECT_EQ(
        request.value(u"nameFilters"_s).toStringList(), QStringList { u"Images (*.png *.jpg *.jpeg *.bmp *.webp)"_s });
    // The first argument of the signal is the request's id, by which an answer finds its request.
    // The second holds the options for the dialog.
    requests.cancelFileRequest(asked.at(0).at(0).toString());
    EXPECT_TRUE(model.imagePath().isEmpty()) << "a cancelled pick changes nothing";

    model.chooseImage();
    ASSERT_EQ(asked.count(), 2);
    // The second request has an id of its own, and the answer has to name that one, as the first
    // is closed.
    requests.submitFileResult(asked.at(1).at(0).toString(), QUrl::fromLocalFile(image));
    EXPECT_EQ(model.imagePath(), image);
    EXPECT_TRUE(model.imageReadable());
    // The failed save does not take the picked image back. It is shown for now, and the log holds
    // the one notice that the save is still pending.
    EXPECT_EQ(log.preferenceEvents(), QStringList { u"background-save-pending"_s });
    EXPECT_TRUE(storedBackground().isEmpty()) << "the saver refused";
}

TEST_F(AppBackgroundModelTest, OptionLabelsFollowTheLanguage)
{
    AppBackgroundModel model;
    QSignalSpy labels(&model, &AppBackgroundModel::localeLabelsChanged);
    const QVariantList sizes = model.sizeModeOptions();
    ASSERT_EQ(sizes.size(), 5);
    EXPECT_EQ(sizes.at(4).toMap(), (QVariantMap { { u"value"_s, u"repeat"_s }, { u"label"_s, u"Repeat"_s } }));
    const QVariantList positions = model.positionOptions();
    ASSERT_EQ(positions.size(), 9);
    // The values are stored words such as left_top, while the label is what a user reads.
    EXPECT_EQ(positions.at(5).toMap().value(u"label"_s), u"Left Top"_s);

    LocaleService::instance()->setLanguage(u"ja"_s);
    EXPECT_EQ(labels.count(), 1);
    // The options are asked for again after the change: the list returned earlier is a copy and
    // keeps its English labels.
    EXPECT_EQ(model.sizeModeOptions().at(4).toMap().value(u"label"_s), u"並べて表示"_s);
    // The language belongs to a shared instance that outlives this test, so it is set back.
    LocaleService::instance()->setLanguage(u"en"_s);
}

} // namespace
