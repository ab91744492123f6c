/*
 * Tests the metadata page inside the editor pane, over a real document model and a chart file on
 * disk. SetUp publishes the model and controllers to QML, opens the chart and builds the pane; the
 * tests then drive controls by clicks, keys and properties and read the result from the items, the
 * model or the file. Files and confirmations are asked for through document.requests, and the
 * tests answer those requests themselves. Some effects arrive later, so qml.settle() or a timed
 * wait stands between an action and its check. The last test builds the difficulty card alone for
 * a chart without difficulties.
 */
#include "QmlHarness.h"

#include "app/services/sync/EditorSyncController.h"
#include "app/ui/editor/EditorController.h"
#include "ui/document/DocumentModelHarness.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlContext>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::childProperty;
using vorlane::test::QmlTest;

namespace {

// The tests lean on this content. Difficulties 3 and 5 give selector index 0 the id 3 and index 1
// the id 5. genre has no field of its own and so is the whole text of the extra fields, and
// clock_count is absent until a test enters it.
const QString chart = u"&title=Song\n&artist=Band\n&first=0.5\n&des=Me\n&genre=Pop\n&lv_3=8\n&inote_3=(120){4}1,2,\nE\n"
                      "&lv_5=12\n&inote_5=(150){8}5,6,\nE\n"_s;

// The editor pane over the real document model on a chart in a temporary
// folder, its view state showing the metadata editor.
class MetadataPageTest : public QmlTest {
protected:
    void SetUp() override
    {
        // The context properties come before qml.create because the pane's bindings look up these
        // names while it is being built.
        qml.engine().rootContext()->setContextProperty(u"testDocument"_s, document.model.get());
        qml.engine().rootContext()->setContextProperty(u"testController"_s, &controller);
        qml.engine().rootContext()->setContextProperty(u"testSync"_s, &sync);
        path = document.writeChart(u"song/maidata.txt"_s, chart);
        ASSERT_TRUE(document.model->openFile(QUrl::fromLocalFile(path)));
        // Selecting 5, the second difficulty, lets the tests tell the session's choice from a
        // fallback to the first.
        document.model->selectDifficulty(5);
        // viewState carries plain properties with the metadata editor marked active, which is what
        // makes the page visible. The sessions and services given as null are not needed by these
        // tests.
        pane = qml.create("EditorPane { width: 600; height: 470\n"
                          "  viewState: QtObject { property string activeEditorKey: \"metadata\"\n"
                          "    property bool metadataEditorActive: true\n"
                          "    property bool difficultyEditorActive: false; property bool hasActiveEditor: true\n"
                          "    property bool netEditorActive: false; property var openEditorTabs: []\n"
                          "    property int editorCursorLine: 1; property int editorCursorColumn: 1 }\n"
                          "  documentSession: testDocument; commands: null\n"
                          "  editorController: testController; editorSync: testSync\n"
                          "  analysisSession: null; preferences: null; latency: null\n"
                          "  previewSession: null; pages: null; net: null; netUpload: null }");
        ASSERT_TRUE(pane);
        qml.settle();
        page = childItem(pane, "metadataPage");
        ASSERT_TRUE(page && page->isVisible());
    }

    // The input item sits inside the named field, so it takes two lookups: the field first, then
    // its editor.
    QQuickItem* editorOf(const char* field) { return childItem(childItem(pane, field), "metadataFieldEditor"); }
    QQuickItem* card() { return childItem(pane, "metadataDifficultyCardColumn"); }
    int shownDifficulty() { return card()->property("selectedDifficultyId").toInt(); }
    QQuickItem* extra() { return childItem(pane, "metadataExtraFields"); }
    QString fileText() const { return document.fileText(u"song/maidata.txt"_s); }
    // Gives the focus to the column, which is no input, so that a field sees a real loss of focus
    // and commits.
    void focusAway() { childItem(childItem(pane, "metadataPage"), "metadataColumn")->forceActiveFocus(); }
    // Scrolls the page until the item stands inside the window.
    void reveal(QQuickItem* item)
    {
        // The position is taken in content coordinates, which do not change with scrolling, so the
        // result does not depend on where the page stood. The item gets 20 pixels of room above,
        // within the scroll range. With content 800 high and a page of 470 the limit is 330: an
        // item at 100 scrolls to 80, one at 600 stops at 330.
        auto* content = qvariant_cast<QQuickItem*>(page->property("contentItem"));
        const double y = item->mapToItem(content, QPointF(0, 0)).y();
        const double limit = std::max(0.0, page->property("contentHeight").toDouble() - page->height());
        page->setProperty("contentY", std::clamp(y - 20, 0.0, limit));
        qml.settle();
        // A click needs the item inside the window, so its bottom edge is checked after the
        // scroll.
        ASSERT_LE(item->mapToScene(QPointF(0, item->height())).y(), qml.window().height()) << "scrolled into view";
    }

    vorlane::test::DocumentModelHarness document { false };
    vorlane::ui::EditorController controller;
    vorlane::EditorSyncController sync;
    QString path;
    QQuickItem* pane = nullptr;
    QQuickItem* page = nullptr;
};

} // namespace

TEST_F(MetadataPageTest, TwoColumnsFromA480PixelColumnAndTheCardHeights)
{
    QQuickItem* header = childItem(pane, "metadataHeader");
    // The pane is 32 wider than the column that decides the layout: 512 leaves exactly 480 and
    // gets two columns, 511 leaves 479 and gets one.
    const struct {
        double paneWidth;
        bool twoColumns;
    } cases[] = { { 512, true }, { 511, false }, { 900, true }, { 300, false } };
    for (const auto& c : cases) {
        pane->setWidth(c.paneWidth);
        qml.settle();
        EXPECT_EQ(header->property("twoColumns").toBool(), c.twoColumns) << c.paneWidth;
        // Only the single column has a fixed height. With two columns the height depends on the
        // fields, so the loop checks just the lower bound and the exact value is worked out after
        // it.
        const double cardHeight = card()->property("preferredCardHeight").toDouble();
        if (c.twoColumns)
            EXPECT_GE(cardHeight, 160.0) << c.paneWidth;
        else
            EXPECT_DOUBLE_EQ(cardHeight, 260.0) << c.paneWidth;
        // The card stands beside the fields in two columns, under them in one.
        QQuickItem* fields = childItem(pane, "metadataFieldsColumn");
        if (c.twoColumns)
            EXPECT_GT(card()->x(), fields->x() + fields->width() - 1) << c.paneWidth;
        else
            EXPECT_GE(card()->y(), fields->y() + fields->height()) << c.paneWidth;
    }
    // In two columns the card matches the fields beside it, never below 160.
    pane->setWidth(900);
    qml.settle();
    // The card shares its column with a control, so one control height and one gap come off the
    // height of the fields. With fields of 300, a control of 30 and a gap of 8 the card gets 262;
    // fields of 180 would give 142 and are raised to 160.
    const double fieldsHeight = childItem(pane, "metadataFieldsColumn")->implicitHeight();
    const double controlHeight = qml.evaluate("Theme.controlMinHeight").toDouble();
    const double spacing = card()->property("spacing").toDouble();
    EXPECT_DOUBLE_EQ(card()->property("preferredCardHeight").toDouble(),
        std::max(160.0, fieldsHeight - controlHeight - spacing));
}

TEST_F(MetadataPageTest, CoverButtonsStackWhenTheyDoNotFitBesideTheHeading)
{
    QQuickItem* actions = childItem(pane, "metadataCoverActions");
    pane->setWidth(900);
    qml.settle();
    EXPECT_EQ(actions->property("columns").toInt(), 2);
    // The width is compared with another button on the page instead of a fixed number, as it
    // follows the text and the font. The half pixel allows for rounding.
    const double wide = actions->property("buttonWidth").toDouble();
    EXPECT_GE(wide, childItem(pane, "manageDesignerNamesButton")->width() - 0.5) << "the common action width";
    pane->setWidth(300);
    qml.settle();
    EXPECT_EQ(actions->property("columns").toInt(), 1);
    QQuickItem* importButton = childItem(pane, "importCoverButton");
    QQuickItem* loadButton = childItem(pane, "loadAudioInfoButton");
    EXPECT_GT(loadButton->y(), importButton->y()) << "Import above Load audio info";
    // Stacked buttons may be narrower than the common width but must not stick out of the space
    // they have.
    EXPECT_LE(actions->property("buttonWidth").toDouble(), actions->property("availableWidth").toDouble());
}

TEST_F(MetadataPageTest, PvNameIsThePartAfterTheLastSeparatorOfEitherKind)
{
    // Mixed paths are the hard cases. In the first, cutting at the last backslash alone would
    // leave "song/pv.mp4"; in the fourth, cutting at the last slash alone would leave
    // "dir\movie.mp4".
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        { "C:\\charts\\song/pv.mp4", "pv.mp4" },
        { "/home/me/song/bg.mp4", "bg.mp4" },
        { "D:\\a\\b\\clip.avi", "clip.avi" },
        { "song/dir\\movie.mp4", "movie.mp4" },
        { "plain.mp4", "plain.mp4" },
    };
    for (const auto& c : cases) {
        QVariant name;
        // A QML function with untyped parameters takes and returns QVariant, so both arguments
        // must be declared that way for the call to be found.
        QMetaObject::invokeMethod(pane, "pvFileName", Q_RETURN_ARG(QVariant, name), Q_ARG(QVariant, QString::fromLatin1(c.path)));
        EXPECT_EQ(name.toString(), QString::fromLatin1(c.name)) << c.path;
    }
    // This chart has no video.
    EXPECT_EQ(childProperty(pane, "pvNameLine", "text").toString(), u"No PV"_s);
    EXPECT_FALSE(childItem(pane, "pvPathLine")->isVisible());
    EXPECT_FALSE(childItem(pane, "removePvButton")->isEnabled());
}

TEST_F(MetadataPageTest, EachCommittedFieldReachesTheChartFile)
{
    // The first four rows replace a line the chart already has; the clock_count row shows that a
    // missing line is added. The newline in the expected text rules out a value with something
    // left behind it.
    const struct {
        const char* field;
        const char* typed;
        const char* line;
    } cases[] = {
        { "metadataTitleField", "New Song", "&title=New Song\n" },
        { "metadataArtistField", "Other Band", "&artist=Other Band\n" },
        { "metadataDesignerField", "You", "&des=You\n" },
        { "metadataFirstField", "1.25", "&first=1.25\n" },
        { "metadataClockCountField", "8", "&clock_count=8\n" },
    };
    for (const auto& c : cases) {
        QQuickItem* editor = editorOf(c.field);
        ASSERT_TRUE(editor) << c.field;
        qml.click(editor);
        // Without emptying the field the typed text would join the old value, such as "Song" and
        // "New Song" together.
        editor->setProperty("text", QString());
        qml.typeText(QString::fromUtf8(c.typed));
        qml.key(Qt::Key_Return);
        const QString line = QString::fromUtf8(c.line);
        // The file may be written some time after the commit, so the text is polled for up to five
        // seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return fileText().contains(line); }, 5000))
            << c.field << "\n" << fileText().toStdString();
    }
    EXPECT_FALSE(document.model->dirty()) << "written through without Save";
}

TEST_F(MetadataPageTest, OtherFieldsCommitOnFocusLossAndOnRequestNeverWhileTyping)
{
    QQuickItem* area = extra();
    EXPECT_EQ(area->property("text").toString(), u"&genre=Pop"_s);
    area->forceActiveFocus();
    // Return adds a line in this area instead of committing as in the single-line fields, so the
    // new field goes on its own line after genre.
    qml.key(Qt::Key_End, Qt::ControlModifier);
    qml.key(Qt::Key_Return);
    qml.typeText(u"&version=2"_s);
    EXPECT_TRUE(area->property("userEdited").toBool());
    EXPECT_EQ(document.model->metadataExtraText(), u"&genre=Pop"_s) << "nothing while focused";

    // A document change while focused leaves the typing alone.
    document.model->setMetadataTitle(u"Changed"_s);
    qml.settle();
    EXPECT_TRUE(area->property("text").toString().endsWith(u"&version=2"_s));

    // The session's request commits the focused area.
    emit document.model->editingFinishedRequested();
    qml.settle();
    EXPECT_EQ(document.model->metadataExtraText(), u"&genre=Pop\n&version=2"_s);
    EXPECT_FALSE(area->property("userEdited").toBool());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileText().contains(u"&version=2\n"_s); }, 5000)) << fileText().toStdString();

    // A bad line: kept on screen with the error, the chart's fields unchanged, and loss of focus commits it.
    qml.key(Qt::Key_End, Qt::ControlModifier);
    qml.key(Qt::Key_Return);
    qml.typeText(u"not a field"_s);
    focusAway();
    qml.settle();
    EXPECT_FALSE(area->hasActiveFocus());
    EXPECT_EQ(childProperty(pane, "metadataExtraError", "text").toString(),
        u"Expected an extra field in the form &key=value."_s);
    EXPECT_TRUE(area->property("text").toString().endsWith(u"not a field"_s));
    EXPECT_FALSE(fileText().contains(u"not a field"_s));
    EXPECT_TRUE(fileText().contains(u"&version=2\n"_s));
    // Saving is refused while the rejected text is pending, and the same message is raised as a
    // notice, so the user's line is not silently left out of the file.
    EXPECT_FALSE(document.model->saveToPath(path));
    EXPECT_TRUE(document.notices.contains(u"Expected an extra field in the form &key=value."_s))
        << document.notices.join(u'|').toStdString();

    // Without focus a document change replaces the text.
    document.model->setMetadataExtraText(u"&genre=Rock"_s);
    qml.settle();
    EXPECT_EQ(area->property("text").toString(), u"&genre=Rock"_s);
}

TEST_F(MetadataPageTest, CardFollowsTheChosenDifficultyThroughAdditionsAndRemovals)
{
    EXPECT_EQ(shownDifficulty(), 5) << "the session's current difficulty";
    QQuickItem* selector = childItem(pane, "metadataCardDifficultySelector");
    // Index 1 is difficulty 5, the second of the chart's two.
    EXPECT_EQ(selector->property("currentIndex").toInt(), 1);
    QQuickItem* banner = childItem(pane, "metadataDifficultyCard");
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->property("trackOverrides").toMap().value(u"title"_s).toString(), u"Song"_s);

    // The user's pick survives an addition; a removal of it falls back to the first.
    selector->setProperty("currentIndex", 0);
    QMetaObject::invokeMethod(selector, "activated", Q_ARG(int, 0));
    EXPECT_EQ(shownDifficulty(), 3);
    EXPECT_EQ(document.model->currentDifficultyId(), 5) << "the selector never changes the session's choice";
    // The list becomes 3, 4, 5 and the pick of 3 stays. Removing 3 leaves 4 and 5, and the card
    // shows 4, the first, although the session's current difficulty is still 5.
    ASSERT_TRUE(document.model->addDifficulty(4));
    qml.settle();
    EXPECT_EQ(shownDifficulty(), 3);
    ASSERT_TRUE(document.model->removeDifficulty(3));
    qml.settle();
    EXPECT_EQ(shownDifficulty(), 4);

    // A title change shows at once.
    document.model->setMetadataTitle(u"Retitled"_s);
    qml.settle();
    EXPECT_EQ(childItem(pane, "metadataDifficultyCard")->property("trackOverrides").toMap().value(u"title"_s).toString(),
        u"Retitled"_s);
    // No template: the fallback ratio.
    EXPECT_NEAR(childItem(pane, "metadataCardArea")->property("cardAspectRatio").toDouble(), 420.0 / 690.0, 1e-9);
}

// Opening another chart brings the card to that chart's current difficulty,
// though the difficulty picked before exists there as well.
TEST_F(MetadataPageTest, OpeningAnotherChartShowsItsCurrentDifficulty)
{
    QQuickItem* selector = childItem(pane, "metadataCardDifficultySelector");
    // Picking 3 makes the card differ from the session, so that its return to 5 can be seen.
    selector->setProperty("currentIndex", 0);
    QMetaObject::invokeMethod(selector, "activated", Q_ARG(int, 0));
    ASSERT_EQ(shownDifficulty(), 3);
    const QString other = document.writeChart(u"other/maidata.txt"_s,
        u"&title=Other\n&artist=Band\n&lv_3=4\n&inote_3=1,\nE\n&lv_5=9\n&inote_5=2,\nE\n"_s);
    // The session's current difficulty is 5 before and after the opening, so the card cannot rely
    // on a change of that id: opening the document itself has to drop the pick. The new chart has
    // a difficulty 3 as well, so a kept pick would still be valid and show 3.
    ASSERT_TRUE(document.model->openFileWithDifficulty(QUrl::fromLocalFile(other), 5));
    qml.settle();
    ASSERT_EQ(document.model->currentDifficultyId(), 5);
    EXPECT_EQ(shownDifficulty(), 5);
    EXPECT_EQ(selector->property("currentIndex").toInt(), 1);
    EXPECT_EQ(childItem(pane, "metadataDifficultyCard")->property("trackOverrides").toMap().value(u"title"_s).toString(),
        u"Other"_s);
}

// Each action button runs its own media action on the session: the file
// requests are told apart by their titles.
TEST_F(MetadataPageTest, ActionButtonsRunTheirOwnMediaActions)
{
    struct Request {
        QString id;
        QString title;
    };
    QList<Request> requests;
    // The connection stays for the whole test, and the list is emptied before a button is clicked,
    // so an entry belongs to that click.
    QObject::connect(&document.requests, &vorlane::UiRequestService::fileRequested,
        [&](const QString& id, const QVariantMap& request) {
            requests.append({ id, request.value(u"title"_s).toString() });
        });
    const struct {
        const char* button;
        const char* title;
    } cases[] = {
        { "importCoverButton", "Import file" },
        { "loadAudioInfoButton", "Read audio tags" },
        { "importPvButton", "Import PV" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        requests.clear();
        QQuickItem* button = childItem(pane, c.button);
        ASSERT_TRUE(button);
        reveal(button);
        qml.click(button);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].title, QString::fromLatin1(c.title));
        // The request is cancelled so that it is no longer open when the next button asks for its
        // own file.
        document.requests.cancelFileRequest(requests[0].id);
        qml.settle();
    }

    // The designer names button opens the designer slots dialog.
    requests.clear();
    QQuickItem* manage = childItem(pane, "manageDesignerNamesButton");
    reveal(manage);
    qml.click(manage);
    // The dialog is looked up by object name among the QObject children, as a dialog need not be
    // an item in the visual tree.
    QObject* dialog = pane->findChild<QObject*>(u"designerSlotsDialog"_s);
    ASSERT_TRUE(dialog);
    // The dialog may take a moment to report itself open, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 3000));
    EXPECT_TRUE(requests.isEmpty());
}

// A video imported through the page shows its name and path and can be
// removed again, after the confirmation.
TEST_F(MetadataPageTest, AnImportedVideoShowsWithItsPathAndTheRemoveButtonTakesItAway)
{
    QString requestId;
    // Keeps the id of the last file request, which the test needs to answer in the user's place.
    QObject::connect(&document.requests, &vorlane::UiRequestService::fileRequested,
        [&](const QString& id, const QVariantMap&) { requestId = id; });
    // The source lies outside the song folder and has another name, so a pv.mp4 beside the chart
    // can only come from the import.
    const QString source = document.path(u"clips/clip.mp4"_s);
    QDir().mkpath(QFileInfo(source).absolutePath());
    // Plain text is enough, since the import has to work without decoding the video.
    vorlane::test::writeFileBytes(source, QByteArray("not really a video"));
    QQuickItem* importButton = childItem(pane, "importPvButton");
    QQuickItem* removeButton = childItem(pane, "removePvButton");
    reveal(importButton);
    qml.click(importButton);
    ASSERT_FALSE(requestId.isEmpty());
    document.requests.submitFileResult(requestId, QUrl::fromLocalFile(source));
    qml.settle();

    const QString target = QFileInfo(path).absoluteDir().filePath(u"pv.mp4"_s);
    ASSERT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(childProperty(pane, "pvNameLine", "text").toString(), u"pv.mp4"_s);
    QQuickItem* pathLine = childItem(pane, "pvPathLine");
    EXPECT_TRUE(pathLine->isVisible());
    // Canonical paths make two spellings of the same file equal. They are empty for a file that
    // does not exist, which the existence check above rules out for the target.
    EXPECT_EQ(QFileInfo(pathLine->property("text").toString()).canonicalFilePath(), QFileInfo(target).canonicalFilePath());
    EXPECT_TRUE(removeButton->isEnabled());

    // Earlier confirmations are dropped so that the count of one and index 0 refer to this click.
    document.confirmations.clear();
    reveal(removeButton);
    qml.click(removeButton);
    ASSERT_EQ(document.confirmations.size(), 1);
    EXPECT_EQ(document.confirmations[0].text, u"Remove the PV from this chart? It will be moved to a timestamped backup."_s);
    EXPECT_TRUE(QFileInfo::exists(target)) << "nothing goes before the answer";
    // true is the user's consent. The file then leaves its place and the page returns to the state
    // of a chart without a video.
    document.requests.submitNoticeResult(document.confirmations[0].id, true);
    qml.settle();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(childProperty(pane, "pvNameLine", "text").toString(), u"No PV"_s);
    EXPECT_FALSE(pathLine->isVisible());
    EXPECT_FALSE(removeButton->isEnabled());
    // The empty list shows that no binding failed while the video came and went.
    EXPECT_TRUE(qml.warnings().isEmpty()) << qml.warnings().join(u'\n').toStdString();
}

TEST(MetadataPageEmpty, WithoutDifficultiesTheSelectorIsOffAndTheCardExplains)
{
    vorlane::test::QmlHarness qml;
    // This chart has no difficulty at all, which the fixture's chart cannot offer, so the test
    // sets up its own harnesses and needs no pane around the card.
    vorlane::test::DocumentModelHarness document { false };
    qml.engine().rootContext()->setContextProperty(u"testDocument"_s, document.model.get());
    ASSERT_TRUE(document.model->openFile(
        QUrl::fromLocalFile(document.writeChart(u"bare/maidata.txt"_s, u"&title=Bare\n&artist=Nobody\n"_s))));
    // At a width of 300 the ratio would allow a height of 300 * 690 / 420, about 493, so the
    // preferred 260 is the limit that counts in the height check below.
    QQuickItem* column = qml.create("MetadataDifficultyCard { width: 300; documentSession: testDocument }");
    ASSERT_TRUE(column);
    qml.settle();
    // 0 means that no difficulty is selected.
    EXPECT_EQ(column->property("selectedDifficultyId").toInt(), 0);
    EXPECT_FALSE(childItem(column, "metadataCardDifficultySelector")->isEnabled());
    // The card item is not created at all, not merely hidden; the label takes its place.
    EXPECT_EQ(childItem(column, "metadataDifficultyCard"), nullptr);
    QQuickItem* label = childItem(column, "metadataNoCardLabel");
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->property("text").toString(), u"Add a difficulty to preview its card."_s);
    // The area is as tall as the width allows, up to the preferred height.
    EXPECT_DOUBLE_EQ(childItem(column, "metadataCardArea")->height(), std::min(260.0, 300.0 * 690.0 / 420.0));
    EXPECT_TRUE(qml.warnings().isEmpty()) << qml.warnings().join(u'\n').toStdString();
}
