// Layer editing through the session, and the card fonts imported into the
// user's real font library folder from Debian's font files.

#include "CoverSessionFixture.h"

#include "app/ui/tools/VideoExportPreferences.h"
#include "export/cover/CoverLayer.h"
#include "export/cover/CoverLayoutModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>

#include <functional>
#include <limits>

using namespace Qt::StringLiterals;
using namespace vorlane;
using vorlane::cover_export::CoverLayer;
using vorlane::test::CoverSessionTest;
using vorlane::test::readJsonFile;
using vorlane::test::writeFile;

namespace {

// The tests that use this font assert first that the file exists, so a machine without it stops
// there instead of failing later on a path comparison.
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kDejaVuBold = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");

// Copies the keys in the order of the view, topmost layer first, so a list taken before an edit
// can be compared with one taken after it.
QStringList viewKeys(const cover_export::CoverLayoutModel& model)
{
    QStringList keys;
    for (const CoverLayer* layer : model.viewOrderedLayers())
        keys.append(layer->key());
    return keys;
}

// An entry without a path gives an empty string, which is how the "Default font" entry shows up in
// the expected lists.
QStringList optionPaths(const QVariantList& options)
{
    QStringList paths;
    for (const QVariant& option : options)
        paths.append(option.toMap().value(u"path"_s).toString());
    return paths;
}

} // namespace

TEST_F(CoverSessionTest, RemovingSelectsTheLayerBelowAndTheCardStays)
{
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    s.addTextLayer();
    s.addTextLayer();
    s.addTextLayer();
    const auto& model = *s.layoutModel();
    // Each new layer goes on top and becomes the active one, so the view runs from the newest
    // layer down to the card.
    EXPECT_EQ(viewKeys(model), (QStringList { u"text3"_s, u"text2"_s, u"text"_s, u"card"_s }));
    EXPECT_EQ(s.activeLayerKey(), u"text3"_s);
    ASSERT_NE(s.activeLayer(), nullptr);
    // The number goes into the key only: the third layer is "text3", yet its text is still the
    // plain default.
    EXPECT_EQ(qobject_cast<CoverLayer*>(s.activeLayerObject())->text(), u"Text"_s);

    // The spy is made after the three additions, so the count of 1 belongs to the removal alone.
    QSignalSpy active(&s, &ui::CoverExportSession::activeLayerChanged);
    s.removeActiveLayer();
    EXPECT_EQ(s.activeLayerKey(), u"text2"_s);
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(model.storedLayers().size(), 3);

    // The card is never removed, and nothing is stored for the attempt.
    s.selectLayerKey(u"card"_s);
    // Flushing clears the pending store of the edits above. A running timer after the next call
    // could then only come from the attempt to remove the card.
    s.flushPendingChanges();
    s.removeActiveLayer();
    EXPECT_EQ(model.storedLayers().size(), 3);
    EXPECT_FALSE(s.persistTimerActive());

    // Removing the only layer above the card selects the card.
    s.selectLayerKey(u"text2"_s);
    // The view is text2, text, card here, so the first removal must land on "text" and the second
    // on "card".
    s.removeActiveLayer();
    EXPECT_EQ(s.activeLayerKey(), u"text"_s);
    s.removeActiveLayer();
    EXPECT_EQ(s.activeLayerKey(), u"card"_s);

    // Selecting the current key emits nothing and stores nothing.
    s.flushPendingChanges();
    QSignalSpy again(&s, &ui::CoverExportSession::activeLayerChanged);
    s.selectLayerKey(u"card"_s);
    // A key that no layer has is ignored: the card stays selected, with no signal and no pending
    // store.
    s.selectLayerKey(u"nothing"_s);
    EXPECT_EQ(again.count(), 0);
    EXPECT_FALSE(s.persistTimerActive());
}

// A layout of as many layers as a cover holds applies; then every way of
// adding one more tells the limit and adds nothing.
TEST_F(CoverSessionTest, AFullCoverTellsTheLimitInsteadOfAddingALayer)
{
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    // The card counts towards the limit. The array starts with one entry, so the loop adds t1, t2
    // and so on up to t255, which makes 256 layers with the card.
    QJsonArray layers { QJsonObject { { u"key"_s, u"card"_s }, { u"kind"_s, u"card"_s } } };
    while (layers.size() < cover_export::CoverLayoutModel::kMaxLayers)
        layers.append(QJsonObject { { u"key"_s, u"t%1"_s.arg(layers.size()) }, { u"kind"_s, u"text"_s } });
    ASSERT_TRUE(s.applyComposition(QJsonObject { { u"kind"_s, u"vorlane-cover-composition"_s },
                                       { u"version"_s, 3 },
                                       { u"layout"_s, QJsonObject { { u"layers"_s, layers } } } },
        true));
    ASSERT_EQ(s.layoutModel()->storedLayers().size(), cover_export::CoverLayoutModel::kMaxLayers);
    // A text layer is made active, because the card is a special layer and the duplicate row
    // should meet the limit and no other refusal.
    s.selectLayerKey(u"t1"_s);
    const QStringList before = viewKeys(*s.layoutModel());
    // The rows share one session and nothing is reset between them, so each row also relies on the
    // earlier ones having added nothing.
    const struct {
        const char* name;
        std::function<void()> add;
    } rows[] = {
        { "text", [&] { s.addTextLayer(); } },
        { "image", [&] { s.addImageLayer(); } },
        { "duplicate", [&] { s.duplicateActiveLayer(); } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, so the comparison below demands exactly one notice per attempt.
        recorder.notices.clear();
        row.add();
        EXPECT_EQ(recorder.noticeTexts(),
            QStringList { u"Layers|A cover holds at most 256 layers; remove one to add another."_s });
        EXPECT_EQ(viewKeys(*s.layoutModel()), before);
        EXPECT_EQ(s.activeLayerKey(), u"t1"_s);
    }
    // Checked after all rows: the image row has to meet the limit before it posts a file request,
    // or the user would choose a picture that cannot be added.
    EXPECT_TRUE(recorder.fileRequests.isEmpty()) << "no picture is asked for";
}

TEST_F(CoverSessionTest, GeometryIsClampedByTheSession)
{
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    s.addTextLayer();
    // The pointer is used through the whole test, also while the card is active. It stays valid
    // because this layer is never removed.
    CoverLayer* layer = s.activeLayer();
    ASSERT_NE(layer, nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // The size is kept within 0.05 to 2.0, so 0.01 is raised to 0.05 and 5 is lowered to 2.0.
    s.setActiveLayerSizeFraction(0.01);
    EXPECT_DOUBLE_EQ(layer->sizeFraction(), 0.05);
    s.setActiveLayerSizeFraction(5);
    EXPECT_DOUBLE_EQ(layer->sizeFraction(), 2.0);
    // NaN compares false with both bounds, so a plain clamp would hand it through. It has to end
    // at the lower bound, here 0.05 and for the opacity below 0.0.
    s.setActiveLayerSizeFraction(nan);
    EXPECT_DOUBLE_EQ(layer->sizeFraction(), 0.05);
    // Each coordinate is limited to 0 to 1 on its own: -0.2 becomes 0 and 1.3 becomes 1.
    s.setActiveLayerCenter(-0.2, 1.3);
    EXPECT_DOUBLE_EQ(layer->nx(), 0.0);
    EXPECT_DOUBLE_EQ(layer->ny(), 1.0);
    s.setActiveLayerOpacity(nan);
    EXPECT_DOUBLE_EQ(layer->opacity(), 0.0);
    s.setActiveLayerOpacity(3);
    EXPECT_DOUBLE_EQ(layer->opacity(), 1.0);

    // Text effects only by their exact names, through the layer's own setters.
    s.setActiveLayerTextEffect(u"textStrokeWidth"_s, 3.5);
    EXPECT_DOUBLE_EQ(layer->textStrokeWidth(), 3.5);
    // With nothing pending, the timer check below shows that neither of the two refused names
    // counted as an edit.
    s.flushPendingChanges();
    // The first name differs only in the case of one letter. The second is something the layer
    // does have, but it is not a text effect and must not be reachable this way.
    s.setActiveLayerTextEffect(u"TextStrokeWidth"_s, 1.0);
    s.setActiveLayerTextEffect(u"text"_s, u"changed"_s);
    EXPECT_DOUBLE_EQ(layer->textStrokeWidth(), 3.5);
    EXPECT_EQ(layer->text(), u"Text"_s);
    EXPECT_FALSE(s.persistTimerActive());

    // Text setters do nothing while another kind is active.
    s.selectLayerKey(u"card"_s);
    // Flushed after the selection, so whatever the change of layer leaves pending cannot be
    // mistaken for an effect of the text setters.
    s.flushPendingChanges();
    s.setActiveLayerText(u"x"_s);
    s.setActiveLayerTextBold(true);
    EXPECT_FALSE(s.persistTimerActive());
    EXPECT_EQ(layer->text(), u"Text"_s);

    // Stacking calls mark the composition even when nothing moves.
    s.selectLayerKey(layer->key());
    s.flushPendingChanges();
    // This is the only layer besides the card and is already on top, so the order stays as it is
    // and still a store becomes due.
    s.bringActiveLayerToFront();
    EXPECT_TRUE(s.persistTimerActive());
}

TEST_F(CoverSessionTest, MovingALayerCountsViewRowsAndWaitsWhileBusy)
{
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    s.addTextLayer();
    s.addTextLayer();
    const auto& model = *s.layoutModel();
    ASSERT_EQ(viewKeys(model), (QStringList { u"text2"_s, u"text"_s, u"card"_s }));

    // While a load runs the move is refused.
    bool tried = false;
    // The handler runs inside reloadForDifficulty, the moment at which busy() is true. The flag
    // limits it to one attempt even if the signal comes again.
    const auto connection = QObject::connect(&s, &ui::CoverExportSession::busyChanged, &s, [&] {
        if (s.busy() && !tried) {
            tried = true;
            s.moveLayer(u"card"_s, 0);
        }
    });
    s.reloadForDifficulty(5);
    QObject::disconnect(connection);
    // Without this check the test would also pass if the reload never reported busy and no move
    // was attempted.
    ASSERT_TRUE(tried);
    EXPECT_EQ(viewKeys(model), (QStringList { u"text2"_s, u"text"_s, u"card"_s }));

    // The target is a row of the view, where 0 is the top: the card goes from row 2 to row 0 and
    // both text layers move down by one.
    s.moveLayer(u"card"_s, 0);
    EXPECT_EQ(viewKeys(model), (QStringList { u"card"_s, u"text2"_s, u"text"_s }));
    EXPECT_TRUE(s.compositionDirty());
    s.flushPendingChanges();
    // Flushed just before, so a running timer could only come from the unknown key.
    s.moveLayer(u"missing"_s, 0);
    EXPECT_FALSE(s.persistTimerActive());
}

TEST_F(CoverSessionTest, PicturesChosenTooLateAreDropped)
{
    engine.tasks.insert(4, task("A", 4));
    engine.tasks.insert(5, task("A", 5));
    const QString picture = root.filePath(u"pic/p.png"_s);
    QDir().mkpath(root.filePath(u"pic"_s));
    // Twice as wide as high, which gives the content aspect of 2.0 expected below.
    QImage(20, 10, QImage::Format_RGB32).save(picture);
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    const auto& model = *s.layoutModel();

    s.addImageLayer();
    const QVariantMap request = recorder.lastFileRequest();
    EXPECT_EQ(request.value(u"title"_s).toString(), u"Choose image"_s);
    EXPECT_EQ(request.value(u"nameFilters"_s).toStringList(),
        QStringList { u"Images (*.png *.jpg *.jpeg *.bmp *.webp)"_s });
    EXPECT_FALSE(request.value(u"saveMode"_s).toBool());
    // The request id is kept so that the answer can arrive after the difficulty has changed. The
    // picture is then dropped and the card remains the only layer.
    const QString late = recorder.fileRequests.last().first;
    s.selectDifficulty(4);
    recorder.answerFile(late, picture);
    EXPECT_EQ(model.storedLayers().size(), 1);

    // In time: added, selected, and the folder remembered for the chart.
    s.addImageLayer();
    recorder.answerFile(picture);
    ASSERT_EQ(model.storedLayers().size(), 2);
    CoverLayer* image = s.activeLayer();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->kind(), u"image"_s);
    EXPECT_DOUBLE_EQ(image->contentAspect(), 2.0);
    // The folder of the picture, not the file itself, is stored in the chart folder's own
    // preferences.
    EXPECT_EQ(readJsonFile(chartFolderPreferencesPath(chartPath("A")))
                  .value("file_dialogs"_L1)
                  .toObject()
                  .value("cover_image"_L1)
                  .toString(),
        root.filePath(u"pic"_s));

    // A layer removed while its chooser was open gets nothing.
    s.browseActiveLayerImage();
    // The id is taken while the image layer still exists. Its answer comes after the removal and
    // must neither touch another layer nor add a new one.
    const QString forRemoved = recorder.fileRequests.last().first;
    s.removeActiveLayer();
    recorder.answerFile(forRemoved, picture);
    EXPECT_EQ(model.storedLayers().size(), 1);

    // A text layer has no picture to choose.
    s.addTextLayer();
    // The number of requests is compared because the recorder keeps all earlier ones, so an empty
    // list cannot be expected here.
    const int requests = recorder.fileRequests.size();
    s.browseActiveLayerImage();
    EXPECT_EQ(recorder.fileRequests.size(), requests);
}

// "Choose image" on an image layer opens the picture chooser where the last
// pick was and gives the layer the new picture, as an edit to be stored.
TEST_F(CoverSessionTest, ChoosingAnImageGivesTheActiveImageLayerThePicture)
{
    useChart("A", { 5 });
    const QString first = root.filePath(u"pic/p.png"_s);
    const QString second = root.filePath(u"other/q.png"_s);
    QDir().mkpath(root.filePath(u"pic"_s));
    QDir().mkpath(root.filePath(u"other"_s));
    // The two pictures differ in folder and in shape, 2:1 and 4:1, so the start path and the
    // content aspect both tell which one is in use.
    ASSERT_TRUE(QImage(20, 10, QImage::Format_RGB32).save(first));
    ASSERT_TRUE(QImage(40, 10, QImage::Format_RGB32).save(second));
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    s.addImageLayer();
    recorder.answerFile(first);
    CoverLayer* image = s.activeLayer();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->kind(), u"image"_s);
    // The first picture is stored before the second is chosen, so the dirty state and the timer
    // checked below come from the replacement.
    s.flushPendingChanges();
    ASSERT_FALSE(s.compositionDirty());

    s.browseActiveLayerImage();
    const QVariantMap request = recorder.lastFileRequest();
    EXPECT_EQ(request.value(u"title"_s).toString(), u"Choose image"_s);
    EXPECT_EQ(
        request.value(u"nameFilters"_s).toStringList(), QStringList { u"Images (*.png *.jpg *.jpeg *.bmp *.webp)"_s });
    EXPECT_FALSE(request.value(u"saveMode"_s).toBool());
    EXPECT_EQ(request.value(u"startPath"_s).toString(), root.filePath(u"pic"_s));
    recorder.answerFile(second);
    // It must be the same layer object, not a new layer put in place of the old one.
    EXPECT_EQ(s.activeLayer(), image);
    EXPECT_EQ(s.layoutModel()->storedLayers().size(), 2) << "the layer's picture changes, no layer is added";
    EXPECT_EQ(image->imagePath(), second);
    EXPECT_DOUBLE_EQ(image->contentAspect(), 4.0);
    EXPECT_TRUE(s.compositionDirty());
    EXPECT_TRUE(s.persistTimerActive());
    EXPECT_EQ(readJsonFile(chartFolderPreferencesPath(chartPath("A")))
                  .value("file_dialogs"_L1)
                  .toObject()
                  .value("cover_image"_L1)
                  .toString(),
        root.filePath(u"other"_s));
}

TEST_F(CoverSessionTest, AChartFrameNeedsNotes)
{
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    // useChart leaves the notes out unless asked for them, so the task exists but has nothing to
    // draw. The layer is refused and only the card remains.
    s.addChartFrameLayer();
    EXPECT_EQ(s.layoutModel()->storedLayers().size(), 1);
    EXPECT_EQ(recorder.noticeTexts(), QStringList { u"Chart frame|This difficulty has no chart notes to render."_s });
    EXPECT_EQ(recorder.notices.first().second.value(u"severity"_s).toString(), UiRequestService::severityName(UiRequestService::Error));
}

// Fonts ----------------------------------------------------------------------

TEST_F(CoverSessionTest, CardFontsAreImportedIntoTheLibraryOnce)
{
    ASSERT_TRUE(QFileInfo(kDejaVu).isFile());
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    const QString library = ui::userFontsDirectory();
    ASSERT_FALSE(library.isEmpty());
    // The library has to be empty at this point, since the lists below are compared in full.
    EXPECT_EQ(optionPaths(s.fontLibraryOptions()), QStringList { QString() });
    EXPECT_EQ(s.fontLibraryOptions().first().toMap().value(u"label"_s).toString(), u"Default font"_s);

    QSignalSpy library1(&s, &ui::CoverExportSession::fontLibraryChanged);
    s.importCardDisplayFont();
    EXPECT_EQ(recorder.lastFileRequest().value(u"title"_s).toString(), u"Import font…"_s);
    EXPECT_EQ(recorder.lastFileRequest().value(u"nameFilters"_s).toStringList(),
        QStringList { u"Font files (*.ttf *.otf)"_s });
    recorder.answerFile(kDejaVu);
    EXPECT_EQ(library1.count(), 1);
    const QString copied = s.cardFontDisplayPath();
    // Both sides are made absolute, so a different spelling of the same folder does not matter.
    // The card uses the copy in the library, not the file that was picked.
    EXPECT_EQ(QFileInfo(copied).absolutePath(), QDir(library).absolutePath());
    EXPECT_TRUE(s.compositionDirty());
    EXPECT_EQ(optionPaths(s.fontLibraryOptions()), (QStringList { QString(), copied }));

    // The library's own file again for the same slot: used in place, nothing changes, the list is re-announced.
    s.flushPendingChanges();
    QSignalSpy inputs(&s, &ui::CoverExportSession::inputsChanged);
    s.importCardDisplayFont();
    recorder.answerFile(copied);
    EXPECT_EQ(library1.count(), 2);
    EXPECT_EQ(inputs.count(), 0);
    EXPECT_FALSE(s.compositionDirty());
    // Still one file: picking the library's own copy must not produce a second one.
    EXPECT_EQ(QDir(library).entryList(QDir::Files).size(), 1);

    // A capitalised suffix is a font too; it goes to the body slot.
    const QString upper = root.filePath(u"BOLD.TTF"_s);
    ASSERT_TRUE(QFile::copy(kDejaVuBold, upper));
    s.importCardBodyFont();
    recorder.answerFile(upper);
    EXPECT_TRUE(s.cardFontBodyPath().startsWith(QDir(library).absolutePath()));
    EXPECT_EQ(s.cardFontDisplayPath(), copied);

    // The layer import with the card active grows the list but assigns nothing.
    const QString third = root.filePath(u"third.ttf"_s);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"), third));
    s.flushPendingChanges();
    s.importActiveLayerFont();
    recorder.answerFile(third);
    // The default entry plus the three imported fonts: regular, bold and mono.
    EXPECT_EQ(s.fontLibraryOptions().size(), 4);
    EXPECT_FALSE(s.compositionDirty());

    // A file that is no font gives its notice and changes nothing.
    const QString text = root.filePath(u"notes.ttf"_s);
    // The suffix is that of a font, so only the content can give the file away.
    writeFile(text, "not a font");
    s.importCardDisplayFont();
    recorder.answerFile(text);
    EXPECT_EQ(recorder.noticeTexts().last(), u"Import font…|That file is not a valid font."_s);
    EXPECT_EQ(s.cardFontDisplayPath(), copied);

    // A chosen font whose file is deleted later stays chosen but is no longer listed.
    ASSERT_TRUE(QFile::remove(copied));
    EXPECT_EQ(s.cardFontDisplayPath(), copied);
    EXPECT_FALSE(optionPaths(s.fontLibraryOptions()).contains(copied));
    // The folder of the chosen file is remembered for the next import.
    s.importCardDisplayFont();
    // The last three picks all lay directly in the temporary folder, so that is where the chooser
    // starts.
    EXPECT_EQ(recorder.lastFileRequest().value(u"startPath"_s).toString(), root.path());
}

// No usable library folder (a file stands where it goes): the import says the
// copy failed and changes nothing.
TEST_F(CoverSessionTest, AFontThatCannotBeCopiedIntoTheLibraryChangesNothing)
{
    ASSERT_TRUE(QFileInfo(kDejaVu).isFile());
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    const QString library = ui::userFontsDirectory();
    ASSERT_FALSE(library.isEmpty());
    // The folder has to go first, because a file cannot be written to a path that a folder
    // occupies. With the file there, the folder cannot be created again.
    QDir(library).removeRecursively();
    writeFile(library, "a file where the fonts folder goes");
    // Removes the blocking file on every way out, including a failed assertion, so that the path
    // is free for the library folder again.
    const auto restore = qScopeGuard([&library] { QFile::remove(library); });
    s.flushPendingChanges();
    QSignalSpy listed(&s, &ui::CoverExportSession::fontLibraryChanged);

    // Both imports are called through member pointers, since a failed copy must give the same
    // notice whether the font is meant for the card or for the active layer.
    for (const auto import : { &ui::CoverExportSession::importCardDisplayFont,
             &ui::CoverExportSession::importActiveLayerFont }) {
        recorder.notices.clear();
        (s.*import)();
        recorder.answerFile(kDejaVu);
        EXPECT_EQ(recorder.noticeTexts(), QStringList { u"Import font…|Could not copy the font into the library."_s });
        EXPECT_EQ(recorder.notices.value(0).second.value(u"severity"_s).toString(), u"error"_s);
    }
    EXPECT_TRUE(s.cardFontDisplayPath().isEmpty());
    // Counted over both attempts: a failed copy does not announce a changed list.
    EXPECT_EQ(listed.count(), 0);
    EXPECT_FALSE(s.compositionDirty());
    EXPECT_TRUE(QFileInfo(library).isFile());
}

TEST_F(CoverSessionTest, ALayerFontGoesToTheActiveTextLayer)
{
    ASSERT_TRUE(QFileInfo(kDejaVu).isFile());
    useChart("A", { 5 });
    ui::CoverExportSession& s = make();
    s.activatePageSession(5);
    s.addTextLayer();
    // The added layer is stored first, so the dirty state below comes from the font alone.
    s.flushPendingChanges();
    s.importActiveLayerFont();
    recorder.answerFile(kDejaVu);
    ASSERT_NE(s.activeLayer(), nullptr);
    EXPECT_TRUE(s.activeLayer()->fontPath().startsWith(QDir(ui::userFontsDirectory()).absolutePath()));
    EXPECT_TRUE(s.compositionDirty());
    // With a text layer active, the font goes to that layer and the card's own font stays unset.
    EXPECT_TRUE(s.cardFontDisplayPath().isEmpty());
}
