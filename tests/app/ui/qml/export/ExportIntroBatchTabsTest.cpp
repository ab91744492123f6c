// The Intro and Batch tabs inside the real export page, over the stand-in
// export session and the recording preview.
#include "EnglishTexts.h"
#include "QmlHarness.h"
#include "export/FakeExportSession.h"
#include "support/PlacedItems.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTest>

using vorlane::test::childItem;
using vorlane::test::QmlHarness;

using namespace Qt::StringLiterals;

namespace {

// Used both as a file that has to exist on disk and as the path stored in the font library
// options. FontSamplesUseTheLibrarysFamilies is skipped when it is absent.
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// Joins one QML document from text. The root Item opens first, the session and preview snippets go
// in as its children, and the closing brace comes last. The aliases let C++ read page, session and
// preview from the root by property, and host hands the session to the page through pages.
QByteArray scene(int height)
{
    return QByteArray("Item {\n    width: 760; height: ") + QByteArray::number(height)
        + "\n    property alias page: page\n    property alias session: session\n"
          "    property alias preview: preview\n"
        + vorlane::test::kFakeExportSession + vorlane::test::kRecordingPreview
        + "    QtObject { id: host; property var exportSession: session }\n"
          "    ExportVideoPage { id: page; anchors.fill: parent; pages: host; previewSession: preview;"
          " previewSettings: null }\n}\n";
}

// Loading is left to the derived fixtures rather than done in SetUp here, because the batch tests
// choose their own page height. The four pointers stay null until load() has run, so item(),
// calls() and set() need it first.
class ExportTabsTest : public ::testing::Test {
protected:
    // The English texts go in before the page is created, since the tests compare captions and
    // titles literally. The ASSERT leaves only this function, not the test that called it.
    void load(int height = 1000)
    {
        vorlane::test::installEnglishTexts();
        root = qml.create(scene(height));
        ASSERT_NE(root, nullptr);
        page = root->property("page").value<QQuickItem*>();
        session = root->property("session").value<QObject*>();
        preview = root->property("preview").value<QObject*>();
        qml.settle();
    }
    // A QML warning raised while the test ran, such as a binding error, fails it here even when
    // every check in its body passed.
    void TearDown() override
    {
        EXPECT_TRUE(qml.warnings().isEmpty()) << qml.warnings().join(QLatin1Char('\n')).toStdString();
    }
    // A missing name records a failure without stopping the test and returns null. shown() and
    // enabled() turn that null into false, while callers that use the pointer directly need the
    // name to exist.
    QQuickItem* item(const char* name) const
    {
        QQuickItem* found = childItem(page, name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool shown(const char* name) const { return item(name) && item(name)->isVisible(); }
    bool enabled(const char* name) const { return item(name) && item(name)->isEnabled(); }
    // Arguments and result travel as QVariant because QML functions with untyped parameters are
    // invoked that way from C++. If the call gives no reply, n stays invalid and reads as 0.
    int calls(const char* name) const
    {
        QVariant n;
        QMetaObject::invokeMethod(session, "count", Q_RETURN_ARG(QVariant, n), Q_ARG(QVariant, QString::fromLatin1(name)));
        return n.toInt();
    }
    // Settles after the write so that bindings and layout have caught up before the next check.
    // Tests that need two changes in one turn call setProperty directly instead.
    void set(const char* name, const QVariant& value)
    {
        session->setProperty(name, value);
        qml.settle();
    }

    QmlHarness qml { QSize(760, 1000) };
    QQuickItem* root = nullptr;
    QQuickItem* page = nullptr;
    QObject* session = nullptr;
    QObject* preview = nullptr;
};

// Starts every test on the Intro tab with the intro on. The PV style is not set here, so tests
// that need its rows turn on introPvPreview themselves.
class ExportIntroTabTest : public ExportTabsTest {
protected:
    void SetUp() override
    {
        load();
        set("settingsTab", u"intro"_s);
        set("introEnabled", true);
    }
};

// An intro needs the range to start at the chart's beginning, or batch mode.
TEST_F(ExportIntroTabTest, AddIntroAndTheSectionsNeedAFullRangeOrBatch)
{
    // The switch depends on range and mode alone, the sections also on the intro being on. Start 2
    // in export mode disables both although introEnabled is true, the same start in batch mode
    // enables both, and start 0 with the intro off leaves just the switch usable.
    const struct {
        double start;
        const char* mode;
        bool introEnabled;
        bool switchEnabled, sectionsEnabled;
    } cases[] = {
        { 0, "export", true, true, true },
        { 2, "export", true, false, false },
        { 2, "batch", true, true, true },
        { 0, "export", false, true, false },
    };
    for (const auto& c : cases) {
        // Names the case in each failure message, since the same checks run for all four rows.
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", " << c.mode << ", intro " << c.introEnabled);
        // The settings tab is selected again after the mode in each pass, so the checks run on the
        // Intro tab whatever the mode change did to the selection.
        QMetaObject::invokeMethod(session, "setExportRangeSeconds", Q_ARG(QVariant, c.start), Q_ARG(QVariant, 180.0));
        set("activeTab", QString::fromLatin1(c.mode));
        set("settingsTab", u"intro"_s);
        set("introEnabled", c.introEnabled);
        EXPECT_EQ(enabled("introEnabledSwitch"), c.switchEnabled);
        EXPECT_EQ(page->property("introSettingsEnabled").toBool(), c.sectionsEnabled);
        for (const char* section : { "introVisualsSection", "introFontsSection" })
            EXPECT_EQ(enabled(section), c.sectionsEnabled) << section;
    }
    // The switch writes the session and keeps showing it.
    set("activeTab", u"export"_s);
    set("settingsTab", u"intro"_s);
    // In export mode the switch takes a click only while the range starts at 0.
    QMetaObject::invokeMethod(session, "setExportRangeSeconds", Q_ARG(QVariant, 0.0), Q_ARG(QVariant, 180.0));
    set("introEnabled", true);
    qml.click(item("introEnabledSwitch"));
    EXPECT_FALSE(session->property("introEnabled").toBool());
    set("introEnabled", true);
    // Guards the binding: the click above turned the intro off, and a switch that kept its own
    // state from then on would miss the session turning it on again.
    EXPECT_TRUE(item("introEnabledSwitch")->property("checked").toBool());
}

TEST_F(ExportIntroTabTest, TheStyleShowsItsOwnRows)
{
    const char* classicRows[] = { "introSoundRow", "introBlurBackgroundSwitch" };
    const char* pvRows[] = { "introPvBrightnessSlider", "introPvSegmentSection" };
    // PV comes second on purpose: the loop ends with the PV rows shown, and the caption and
    // brightness checks below work on those rows.
    for (bool pv : { false, true }) {
        set("introPvPreview", pv);
        for (const char* row : classicRows)
            EXPECT_EQ(shown(row), !pv) << row;
        for (const char* row : pvRows)
            EXPECT_EQ(shown(row), pv) << row;
        EXPECT_EQ(item("introStyleCombo")->property("currentIndex").toInt(), pv ? 1 : 0);
    }
    // The segment's caption depends on the source: without a PV video the window picks a piece of
    // the music, with one a piece of the PV.
    QQuickItem* caption = childItem(item("introPvSegmentSection"), "settingsSectionCaption");
    EXPECT_EQ(caption->property("text").toString(), u"Music segment"_s);
    set("introPvVideoAvailable", true);
    EXPECT_EQ(caption->property("text").toString(), u"PV segment"_s);
    // The brightness shows percent and writes the fraction.
    set("introPvBrightness", 0.4);
    QQuickItem* brightness = item("introPvBrightnessSlider");
    EXPECT_DOUBLE_EQ(brightness->property("value").toDouble(), 40);
    // Emits the slider's signal directly instead of dragging, which tests the conversion alone: 75
    // percent has to reach the session as 0.75.
    QMetaObject::invokeMethod(brightness, "moved", Q_ARG(double, 75));
    EXPECT_DOUBLE_EQ(session->property("introPvBrightness").toDouble(), 0.75);
}

// Picking an action entry keeps the music; opening the list re-reads the folder.
TEST_F(ExportIntroTabTest, TheMusicListsActionsAreNeverSelected)
{
    QQuickItem* combo = item("introSoundCombo");
    // The count includes the action entries, such as the import at index 2. Index 1 is the music
    // selected at the start.
    EXPECT_EQ(combo->property("count").toInt(), 4);
    EXPECT_EQ(combo->property("currentIndex").toInt(), 1);
    qml.click(combo);
    EXPECT_EQ(calls("refreshIntroSoundOptions"), 1);
    QQuickItem* importEntry = vorlane::test::comboEntry(combo, 2);
    ASSERT_NE(importEntry, nullptr);
    EXPECT_EQ(importEntry->property("text").toString(), QString::fromUtf8("Import audio\u2026"));
    qml.click(importEntry);
    qml.settle();
    EXPECT_EQ(calls("importIntroSound"), 1);
    // Combo and session are both checked, as either could go wrong alone: the combo could show the
    // action while the session keeps 1, or the session could take 2 behind a combo that shows 1.
    EXPECT_EQ(combo->property("currentIndex").toInt(), 1) << "still the previous music";
    EXPECT_EQ(session->property("introSoundIndex").toInt(), 1);
    // A successful import selects the new file through the session.
    set("introSoundIndex", 0);
    EXPECT_EQ(combo->property("currentIndex").toInt(), 0);
    qml.click(item("introSoundAuditionButton"));
    EXPECT_EQ(calls("auditionIntroSound"), 1);
}

TEST_F(ExportIntroTabTest, TheSegmentLaneMovesOnlyTheStartAndFollowsTheLeadIn)
{
    set("introPvPreview", true);
    set("introPvStartSeconds", 10);
    QQuickItem* selector = item("introPvSegmentSelector");
    QQuickItem* lane = item("introPvSegmentLane");
    // Turns an x inside the lane into whole window pixels, 8 px below the lane's top. The rounding
    // is why the drag result is compared with a tolerance.
    auto at = [lane](double x) { return lane->mapToScene(QPointF(x, 8)).toPoint(); };
    const double left = lane->property("visualStartX").toDouble();
    const double right = lane->property("visualEndX").toDouble();
    EXPECT_NEAR(selector->property("endSeconds").toDouble() - selector->property("startSeconds").toDouble(), 8.5, 1e-9);

    // A drag moves the start only and reports the drag to the session.
    const double perSecond = (lane->width() - 20) / 180.0;
    // Grabs the window in its middle. With the start at 10 s and a length of 8.5 s that is about
    // 14.25 s, and the release comes at about 34.25 s. The start ends at 30 s only if the lane
    // keeps the grab offset instead of jumping to the pointer.
    const double from = (left + right) / 2;
    QTest::mousePress(&qml.window(), Qt::LeftButton, {}, at(from));
    // A short move first, so the drag is under way before the long move that carries the distance.
    QTest::mouseMove(&qml.window(), at(from + 5));
    QTest::mouseMove(&qml.window(), at(from + 20 * perSecond));
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, {}, at(from + 20 * perSecond));
    qml.settle();
    // Kept as the session's exact value, because the later click has to leave precisely this start
    // in place, not merely something near 30.
    const double moved = session->property("introPvStartSeconds").toDouble();
    EXPECT_NEAR(moved, 30, 0.5) << "20 s to the right, within a pixel";
    EXPECT_DOUBLE_EQ(session->property("exportStartSeconds").toDouble(), 0) << "the export range stays";
    EXPECT_DOUBLE_EQ(session->property("exportEndSeconds").toDouble(), 180);
    // One true at the beginning and one false at the release, although the pointer moved twice:
    // the session hears of the drag's start and end, not of each move.
    EXPECT_EQ(session->property("draggingWrites").toList(), QVariantList({ true, false }));
    // Releasing a drag must not also count as a click, which would seek.
    EXPECT_EQ(calls("noteIntroPvSeek"), 0);
    // The preview plays the segment in the lead-in, before the chart.
    EXPECT_DOUBLE_EQ(preview->property("updates").toList().last().toDouble(), -4) << "lower bound + offset 0";

    // A click inside the window is a seek.
    const double inside = lane->property("visualStartX").toDouble() + 4 * perSecond;
    // Four seconds to the right of the start lies within the 8.5 s window. Press and release hit
    // the same pixel, so this is a click and not a drag.
    QTest::mouseClick(&qml.window(), Qt::LeftButton, {}, at(inside));
    qml.settle();
    EXPECT_EQ(calls("noteIntroPvSeek"), 1);
    EXPECT_DOUBLE_EQ(session->property("introPvStartSeconds").toDouble(), moved) << "a seek moves nothing";

    // The playhead: in the window while the lead-in's music plays, the chart position after.
    preview->setProperty("lowerBoundSeconds", -12);
    // While the lead-in's music plays, the playhead is the position minus the lower bound: -5 -
    // (-12) = 7 and -2.5 - (-12) = 9.5. A value of -1 means no playhead in the window, as at -2.2
    // and from 0 on. The row for -2.5 follows the one for -2.2, so the playhead also has to come
    // back after it has gone.
    const struct {
        double position;
        double windowPlayhead;
    } playheads[] = { { -12, 0 }, { -5, 7 }, { -2.2, -1 }, { -2.5, 9.5 }, { 0, -1 }, { 40, -1 } };
    for (const auto& p : playheads) {
        preview->setProperty("positionSeconds", p.position);
        qml.settle();
        EXPECT_NEAR(selector->property("windowPlayheadSeconds").toDouble(), p.windowPlayhead, 1e-9) << p.position;
    }

    // The start field: typed text goes through the session; echoes wait for the focus to leave.
    QQuickItem* field = item("introPvStartField");
    qml.click(field);
    qml.key(Qt::Key_A, Qt::ControlModifier);
    qml.typeText(QStringLiteral("2:00"));
    qml.key(Qt::Key_Return);
    qml.settle();
    // Minutes and seconds are accepted, 2:00 being 120 s, and the field rewrites them as seconds
    // with three decimals. It keeps the focus after Return, which the next typing relies on.
    EXPECT_EQ(field->property("text").toString(), u"120.000"_s);
    qml.key(Qt::Key_A, Qt::ControlModifier);
    qml.typeText(QStringLiteral("abc"));
    set("introPvStartSeconds", 50);
    EXPECT_EQ(field->property("text").toString(), u"abc"_s) << "focused: not overwritten";
    qml.key(Qt::Key_Return);
    qml.settle();
    // The field returns to 50, written while "abc" was being typed, and not to the 120 it showed
    // before. The refused text must neither change the session nor bring back an old value.
    EXPECT_EQ(field->property("text").toString(), u"50.000"_s) << "unparsable: back to the session's value";
    // Moves the focus off the field, so the next outside write is allowed to replace its text.
    item("introEnabledSwitch")->forceActiveFocus();
    set("introPvStartSeconds", 60);
    EXPECT_EQ(field->property("text").toString(), u"60.000"_s);

    // Audition and loop.
    QQuickItem* audition = item("introAuditionButton");
    EXPECT_EQ(audition->property("label").toString(), u"Audition"_s);
    qml.click(audition);
    EXPECT_EQ(calls("toggleIntroAudition"), 1);
    // The label follows the session's audition state, so the same button starts and stops it.
    EXPECT_EQ(audition->property("label").toString(), u"Stop"_s);
    QQuickItem* loop = item("introAuditionLoopButton");
    qml.click(loop);
    EXPECT_TRUE(session->property("introAuditionLoop").toBool());
    EXPECT_TRUE(loop->property("active").toBool());
    qml.click(loop);
    EXPECT_FALSE(session->property("introAuditionLoop").toBool());
}

// Font samples in the library's families; a path gone from the library falls back to the default.
TEST_F(ExportIntroTabTest, FontSamplesUseTheLibrarysFamilies)
{
    // The options below name a real file and its family, so a machine without the font skips the
    // test instead of failing it.
    if (!QFileInfo::exists(kDejaVu))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    set("fontLibraryOptions", QVariantList({ QVariantMap({ { u"label"_s, u"Default font"_s }, { u"path"_s, u""_s }, { u"family"_s, u""_s } }),
                                  QVariantMap({ { u"label"_s, u"DejaVu Sans (DejaVuSans.ttf)"_s }, { u"path"_s, kDejaVu },
                                      { u"family"_s, u"DejaVu Sans"_s } }) }));
    QQuickItem* title = item("introDisplayFontSample");
    QQuickItem* body = item("introBodyFontSample");
    // QFont::family() gives the family that was asked for, not the one the system found. An empty
    // path, entry 0 of the options, asks for the default family.
    EXPECT_EQ(title->property("font").value<QFont>().family(), u"Noto Sans CJK SC"_s);
    set("introFontDisplayPath", kDejaVu);
    EXPECT_EQ(title->property("font").value<QFont>().family(), u"DejaVu Sans"_s);
    EXPECT_TRUE(title->property("font").value<QFont>().bold());
    EXPECT_EQ(item("introDisplayFontCombo")->property("currentIndex").toInt(), 1);
    set("introFontDisplayPath", u"/gone/Missing.ttf"_s);
    // The unknown path has to move sample and combo back together. Otherwise the combo would name
    // one font while the sample still showed the other.
    EXPECT_EQ(title->property("font").value<QFont>().family(), u"Noto Sans CJK SC"_s);
    EXPECT_EQ(item("introDisplayFontCombo")->property("currentIndex").toInt(), 0);
    set("introFontBodyPath", kDejaVu);
    EXPECT_EQ(body->property("font").value<QFont>().family(), u"DejaVu Sans"_s);
    EXPECT_EQ(vorlane::test::accessibleName(item("introFontImportButton")), u"Import intro difficulty-card fonts"_s);
    EXPECT_EQ(vorlane::test::accessibleName(item("introFontResetButton")), u"Reset intro difficulty-card fonts"_s);
    qml.click(item("introFontResetButton"));
    EXPECT_EQ(calls("resetIntroFonts"), 1);
    // The body font is the one to check after the reset: the title already showed the default
    // family because of its missing path, so it would prove nothing.
    EXPECT_EQ(body->property("font").value<QFont>().family(), u"Noto Sans CJK SC"_s);
}

class ExportBatchTabTest : public ExportTabsTest {
protected:
    // Deliberately empty: each test calls start() with its height, or load() when it has to
    // control how batch mode is entered.
    void SetUp() override {}
    // Switches to batch mode before looking up the scroll area and the button row, which
    // contentY() and the scrolling test use afterwards.
    void start(int height)
    {
        load(height);
        set("activeTab", u"batch"_s);
        flickable = item("exportSettingsFlickable");
        buttons = item("chartDirectoryButtons");
    }
    double contentY() const { return flickable->property("contentY").toDouble(); }
    // The session takes its new folders from pendingDirectories when addChartDirectories runs, so
    // the list has to be written first. Paths already listed are not added twice.
    void addFolders(const QStringList& paths)
    {
        session->setProperty("pendingDirectories", paths);
        QMetaObject::invokeMethod(session, "addChartDirectories");
        qml.settle();
    }
    QQuickItem* flickable = nullptr;
    QQuickItem* buttons = nullptr;
};

TEST_F(ExportBatchTabTest, AnEmptyListKeepsItsGroove)
{
    start(1000);
    EXPECT_EQ(page->property("settingsTabs").toList().first().toMap().value(u"id"_s).toString(), u"batch"_s);
    EXPECT_EQ(item("settingsBody")->property("currentIndex").toInt(), 0);
    const double control = qml.theme()->property("controlMinHeight").toDouble();
    // An empty list keeps the height of three controls, which leaves room for the hint and a
    // target for dropped folders.
    EXPECT_DOUBLE_EQ(item("batchChartDirectoryList")->height(), 3 * control);
    EXPECT_TRUE(shown("batchChartDirectoryEmpty"));
    EXPECT_EQ(item("batchChartDirectoryEmpty")->property("text").toString(), u"No chart folders added"_s);
    QQuickItem* section = item("batchChartFoldersSection");
    EXPECT_FALSE(childItem(section, "settingsSectionBadge")->isVisible());
    EXPECT_FALSE(enabled("batchClearChartDirectoriesButton"));

    // Only the answer is prepared here. The click on the real button makes the call, so the
    // button's connection to the session is tested as well.
    session->setProperty("pendingDirectories", QStringList({ u"/charts/a"_s, u"/charts/b"_s }));
    qml.click(item("batchAddChartDirectoriesButton"));
    EXPECT_FALSE(shown("batchChartDirectoryEmpty"));
    QQuickItem* badge = childItem(section, "settingsSectionBadge");
    QQuickItem* caption = childItem(section, "settingsSectionCaption");
    EXPECT_TRUE(badge->isVisible());
    EXPECT_GE(badge->mapToScene(QPointF()).x(), caption->mapToScene(QPointF(caption->width(), 0)).x())
        << "the badge follows the caption";
    EXPECT_EQ(childItem(childItem(section, "settingsSectionBadge"), "badgeText")->property("text").toString(), u"2"_s);
    EXPECT_TRUE(enabled("batchClearChartDirectoriesButton"));
    // Two rows and the one separator between them, plus 2. With two folders the list is sized by
    // its content and no longer by the height it has when empty.
    EXPECT_DOUBLE_EQ(item("batchChartDirectoryList")->height(),
                     2 * control + item("batchChartDirectorySeparator")->height() + 2);
    // Both rows carry a button of this name, and the lookup gives the first row's: /charts/a goes
    // and /charts/b stays.
    qml.click(item("batchRemoveChartDirectoryButton"));
    EXPECT_EQ(session->property("chartDirectories").toStringList(), QStringList({ u"/charts/b"_s }));

    // The difficulty boxes and the output folder.
    QQuickItem* master = item("batchDifficulty_5");
    qml.click(master);
    // Difficulty 5 is the second entry of the session's list, so the box is found by its id while
    // the stored state is read at index 1.
    EXPECT_TRUE(session->property("batchDifficultyChecks").toList().at(1).toMap().value(u"checked"_s).toBool());
    EXPECT_TRUE(item("batchDifficulty_5")->property("checked").toBool());
    // A change that does not come from the box must show too, so the earlier click may not have
    // cut the box off from the session. The box is looked up by name again after each change, in
    // case the list builds new ones.
    QMetaObject::invokeMethod(session, "setBatchDifficultyChecked", Q_ARG(QVariant, 5), Q_ARG(QVariant, false));
    qml.settle();
    EXPECT_FALSE(item("batchDifficulty_5")->property("checked").toBool());
    QQuickItem* folder = item("batchOutputDirectoryField");
    qml.click(folder);
    qml.key(Qt::Key_A, Qt::ControlModifier);
    qml.typeText(QStringLiteral("/out"));
    qml.key(Qt::Key_Return);
    EXPECT_EQ(session->property("batchOutputDirectory").toString(), u"/out"_s);
}

// Folders dragged from a file manager onto the folder list reach the session;
// a drag without URLs is refused. The page's title says it is the batch.
TEST_F(ExportBatchTabTest, DroppedFoldersReachTheSessionAndTheTitleNamesTheBatch)
{
    start(1000);
    EXPECT_EQ(item("exportVideoHeader")->property("title").toString(), u"Batch Export Video"_s);
    EXPECT_TRUE(shown("batchChartDirectoryDropHint"));
    QQuickItem* list = item("batchChartDirectoryList");
    const QPoint at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2)).toPoint();
    // Plays a whole drag by sending the window enter, move and drop in the order Qt delivers them.
    // Acceptance is read from the move, before the drop is sent. The drop follows even after a
    // refusal, so the empty URL list below also shows that a refused drop has no effect.
    const auto drag = [&](const QMimeData& mime) {
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&qml.window(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&qml.window(), &move);
        const bool accepted = move.isAccepted();
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&qml.window(), &drop);
        qml.settle();
        return accepted;
    };
    QMimeData text;
    text.setText(u"not a folder"_s);
    EXPECT_FALSE(drag(text));
    EXPECT_TRUE(session->property("droppedUrls").toList().isEmpty());
    QMimeData folders;
    folders.setUrls({ QUrl::fromLocalFile(u"/charts/a"_s), QUrl::fromLocalFile(u"/charts/b"_s) });
    EXPECT_TRUE(drag(folders));
    // The URLs arrive as file URLs and in the order they were dragged.
    EXPECT_EQ(session->property("droppedUrls").toStringList(),
        QStringList({ u"file:///charts/a"_s, u"file:///charts/b"_s }));

    set("activeTab", u"export"_s);
    EXPECT_EQ(item("exportVideoHeader")->property("title").toString(), u"Export Video"_s);
}

// Folders that arrive in the same turn as batch mode: the badge still
// follows the caption (a layout that was hidden kept it at the left edge).
TEST_F(ExportBatchTabTest, TheBadgeFollowsTheCaptionWhenThePageAppearsWithFolders)
{
    // Uses load() and plain setProperty instead of start() and set(), which settle after each
    // write. Mode and folders have to change before the layout runs even once.
    load(1000);
    session->setProperty("activeTab", u"batch"_s);
    session->setProperty("chartDirectories", QStringList({ u"/charts/a"_s, u"/charts/b"_s, u"/charts/c"_s }));
    qml.settle();
    QQuickItem* section = item("batchChartFoldersSection");
    QQuickItem* badge = childItem(section, "settingsSectionBadge");
    QQuickItem* caption = childItem(section, "settingsSectionCaption");
    ASSERT_TRUE(badge->isVisible());
    EXPECT_GE(badge->mapToScene(QPointF()).x(), caption->mapToScene(QPointF(caption->width(), 0)).x());
}

// Adding brings the buttons (plus the panel padding) into view from either
// side; removing or adding nothing new scrolls nothing.
TEST_F(ExportBatchTabTest, AddingBringsTheButtonsBack)
{
    start(300);
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many << QStringLiteral("/charts/song-%1").arg(i);
    addFolders(many);
    const double padding = qml.theme()->property("panelPadding").toDouble();
    // Measured in the content item's coordinates, so scrolling does not change the result, and
    // measured anew at each call because added folders can move the buttons.
    auto buttonsTop = [&] { return buttons->mapToItem(flickable->property("contentItem").value<QQuickItem*>(), QPointF()).y(); };
    const double maxY = flickable->property("contentHeight").toDouble() - flickable->height();
    // Both conditions have to hold or the checks below would prove little: there must be room to
    // scroll beyond the buttons, and from the top they must lie below the view.
    ASSERT_GT(maxY, buttonsTop() + buttons->height()) << "the list must be long enough to scroll past the buttons";
    ASSERT_GT(buttonsTop() + buttons->height() + padding, flickable->height())
        << "the page must be short enough for the buttons to fall below the view";

    // Scrolled to the top with the buttons below the view.
    flickable->setProperty("contentY", 0);
    addFolders({ u"/charts/extra-1"_s });
    // Coming from above, the view scrolls just far enough for the buttons and the padding to end
    // at its lower edge. For example, a top of 400, a height of 30, a padding of 10 and a view of
    // 300 give 400 + 30 + 10 - 300 = 140.
    EXPECT_NEAR(contentY(), buttonsTop() + buttons->height() + padding - flickable->height(), 0.5);

    // Scrolled past them.
    const double bottom = flickable->property("contentHeight").toDouble() - flickable->height();
    flickable->setProperty("contentY", bottom);
    addFolders({ u"/charts/extra-2"_s });
    // Coming from below, the buttons' top meets the view's upper edge, with no padding added.
    EXPECT_NEAR(contentY(), buttonsTop(), 0.5);

    // A folder already listed adds nothing and scrolls nothing; a removal never scrolls.
    flickable->setProperty("contentY", bottom);
    addFolders({ u"/charts/extra-2"_s });
    EXPECT_DOUBLE_EQ(contentY(), bottom);
    QMetaObject::invokeMethod(session, "removeChartDirectory", Q_ARG(QVariant, 3));
    qml.settle();
    // 30 folders and two extras make 32, the repeated one adds nothing, and the removal leaves 31.
    // That is also the count at which bottom was measured, so the position is still within the
    // content and is not pulled back for lack of height.
    EXPECT_EQ(session->property("chartDirectories").toStringList().size(), 31);
    EXPECT_DOUBLE_EQ(contentY(), bottom);

    // Hidden behind another tab, nothing scrolls.
    set("settingsTab", u"output"_s);
    flickable->setProperty("contentY", 0);
    addFolders({ u"/charts/extra-3"_s });
    // With the batch folders in view, this same position made the first addition scroll. Now the
    // Output tab is showing, and moving it would disturb an unrelated page.
    EXPECT_DOUBLE_EQ(contentY(), 0);
}

TEST_F(ExportBatchTabTest, BoxesWrapBesideTheCaptionAndLongPathsElideInTheMiddle)
{
    start(1000);
    // Narrows the page after loading, so the difficulty boxes and the folder path have to adapt to
    // a width change as well as to their content.
    root->setWidth(330);
    QVariantList checks;
    const char* names[] = { "Easy", "Basic", "Advanced", "Expert", "Master", "Re:Master", "Utage", "Difficulty 8" };
    for (int i = 0; i < 8; ++i)
        checks << QVariantMap({ { u"id"_s, i + 1 }, { u"name"_s, QString::fromLatin1(names[i]) }, { u"checked"_s, i % 2 == 0 } });
    set("batchDifficultyChecks", checks);
    const double control = qml.theme()->property("controlMinHeight").toDouble();
    QQuickItem* flow = item("batchDifficultyFlow");
    EXPECT_GT(flow->height(), 2 * control) << "the boxes wrap onto further lines";
    QQuickItem* caption = item("batchDifficultyCaption");
    QQuickItem* first = item("batchDifficulty_1");
    // Takes the middle of the caption's text, not of its item: top padding plus half the content
    // height. The item can be taller than its text, and what has to line up with the first box is
    // the text.
    const double captionMiddle = caption->mapToScene(QPointF(0, caption->property("topPadding").toDouble()
                                                                    + caption->property("contentHeight").toDouble() / 2)).y();
    EXPECT_NEAR(captionMiddle, first->mapToScene(QPointF(0, first->height() / 2)).y(), 1.0);

    const QString longPath = QStringLiteral("/home/someone/charts/") + QString(60, u'x') + QStringLiteral("/the-end");
    addFolders({ longPath });
    QQuickItem* path = item("batchChartDirectoryPath");
    EXPECT_TRUE(path->property("truncated").toBool());
    qml.hover(path);
    auto* tip = path->findChild<QObject*>(QStringLiteral("batchChartDirectoryTooltip"));
    ASSERT_NE(tip, nullptr);
    // The tip may open some time after the hover, so the check waits for it instead of reading the
    // state at once.
    ASSERT_TRUE(qml.waitUntil([&] { return tip->property("opened").toBool(); }));
    // The row shows a shortened path, so the tip has to carry the whole of it.
    EXPECT_EQ(tip->property("text").toString(), longPath);
}

} // namespace
