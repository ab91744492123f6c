// The title bar's menus, the tool bar, the status bar and the request host in
// the real main window: each row and button reaches the command it names.
#include "MainWindowFixture.h"
#include "support/PlacedItems.h"
#include "app/services/workspace/ChartWorkspace.h"

#include <QClipboard>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QJSValue>
#include <QMetaMethod>
#include <QQuickItem>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;
using vorlane::test::findItem;
using vorlane::test::MainWindowTest;

namespace {

// Base for the tests below. It drives the QML window through property and method names given as
// strings, so the compiler checks none of them: a name that does not exist reads as an invalid
// QVariant, which turns into false, 0 or an empty string, and invokeMethod merely returns false.
// After renaming something in QML, change the string here too.
class MenuCommandsWindowTest : public MainWindowTest {
protected:
    // Collects popups by class name, since QQuickPopup is a private Qt class that the test can't
    // cast to. A popup that is still playing its exit transition counts as visible, so it stays in
    // the list until it has really gone.
    QList<QObject*> shownPopups()
    {
        QList<QObject*> shown;
        const QList<QObject*> all = m_bootstrap->rootWindow()->findChildren<QObject*>();
        for (QObject* object : all) {
            if (object->inherits("QQuickPopup") && object->property("visible").toBool())
                shown.append(object);
        }
        return shown;
    }
    // Asks the popups shown at this moment to close, then polls a fresh list until it is empty. A
    // popup that opens during the wait is not asked to close but still holds up the result, which
    // then is false after the timeout. With nothing shown it returns true at once.
    bool closePopups()
    {
        for (QObject* popup : shownPopups())
            QMetaObject::invokeMethod(popup, "close");
        return QTest::qWaitFor([&] { return shownPopups().isEmpty(); }, test::loadScaledMs(5000));
    }
    // A row is enabled when it and its action are.
    static bool enabled(QObject* row)
    {
        // A row without an action yields a null pointer here and is judged by its own property
        // alone.
        auto* action = row->property("action").value<QObject*>();
        return row->property("enabled").toBool() && (!action || action->property("enabled").toBool());
    }
    // A row does what a click on it does: it triggers its action, or itself.
    static void trigger(QObject* row)
    {
        // Nothing here needs the menu to be open or the row to be on screen. Raising "triggered"
        // by name does not look at whether the row is enabled, so a caller that cares checks
        // enabled() first. The events are processed afterwards so that queued reactions have run
        // before the caller looks at the result.
        if (auto* action = row->property("action").value<QObject*>())
            QMetaObject::invokeMethod(action, "trigger");
        else
            QMetaObject::invokeMethod(row, "triggered");
        QCoreApplication::processEvents();
    }
    // Moves the pointer off `target` and back onto it, so that its tip starts afresh.
    void hoverAfresh(QQuickItem* target)
    {
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_NE(test::placed(target), nullptr);
        QQuickWindow* window = m_bootstrap->rootWindow();
        // The window's centre serves as the place off the target, so a target lying there would
        // not be left. The short wait lets the leaving take effect before the pointer returns; the
        // last move, one pixel to the right, adds a movement inside the target after the entry.
        QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 2));
        QTest::qWait(test::loadScaledMs(50));
        QTest::mouseMove(window, centre(target));
        QTest::mouseMove(window, centre(target) + QPoint(1, 0));
    }
    // After a fresh hover a tip of `target` shows, and each one reads `text()`.
    void expectTipOnHover(QQuickItem* target, const std::function<QString()>& text);
    // After a fresh hover and a fixed wait, no popup below `target` is visible. A target that has
    // no popup at all passes too.
    void expectNoTipOnHover(QQuickItem* target);
};

// Spies every request signal of the command bus.
class BusSpy {
public:
    // Goes through the meta-object from method 0, so inherited signals are looked at as well, and
    // keeps the signals whose name ends in "Requested". QSignalSpy wants the string that SIGNAL()
    // would make, which is the signature with a "2" in front: saveRequested() becomes
    // "2saveRequested()". A new signal with that ending is picked up without a change here.
    explicit BusSpy(QObject* bus)
    {
        const QMetaObject* meta = bus->metaObject();
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal || !method.name().endsWith("Requested"))
                continue;
            m_spies.emplace_back(QString::fromLatin1(method.name()),
                std::make_unique<QSignalSpy>(bus, QByteArray("2" + method.methodSignature()).constData()));
        }
    }
    // "name(argument)" for each signal raised, in no particular order.
    QStringList raised() const
    {
        // One entry for each recorded emission, so a signal raised twice appears twice. Just the
        // first argument is written, as a string: a rate step of -1 gives
        // "previewRateStepRequested(-1)", a signal without arguments gives "saveRequested()". The
        // entries follow the order of the meta-object's methods, not the time of the emissions.
        QStringList list;
        for (const auto& [name, spy] : m_spies) {
            for (const QList<QVariant>& arguments : *spy)
                list.append(name + u'(' + (arguments.isEmpty() ? QString() : arguments.first().toString()) + u')');
        }
        return list;
    }
    // The number of signals being watched, not of those raised. It lets a test make sure that an
    // empty raised() does not come from watching nothing.
    qsizetype size() const { return qsizetype(m_spies.size()); }

private:
    // QSignalSpy can be neither copied nor moved, while a growing vector has to move its elements;
    // the pointers make that possible.
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> m_spies;
};

} // namespace

// Every row of the title bar's menus raises its own signal of the command bus,
// once, with its own argument; the desktop pet row goes to the pet instead.
TEST_F(MenuCommandsWindowTest, EachMenuRowRaisesItsOwnBusSignalWithItsArgument)
{
    const QString chart = demoChartCopy();
    QQuickWindow* window = start(chart);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, test::loadScaledMs(5000)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainMenu()->property("menusReady").toBool(); }, test::loadScaledMs(5000)));
    // Remembered so that prepare() can bring this editor back to the front after a row that led
    // elsewhere, such as the metadata or the download row.
    const QString difficulty = viewState()->property("activeEditorKey").toString();
    ASSERT_TRUE(difficulty.startsWith(u"difficulty:"_s));
    const QString backup = m_charts.filePath(u"backups/demo chart 1.txt"_s);
    QGuiApplication::clipboard()->setText(u"1,"_s);
    // The backup list as the submenu last read it.
    mainMenu()->setProperty(
        "backupDocuments", QVariantList { QVariantMap { { u"label"_s, u"demo chart 1"_s }, { u"path"_s, backup } } });

    // Before each row: no popup, the chart open with its difficulty in
    // front, an unsaved edit (kept for Redo, which needs the undone one), a
    // selection and something to paste.
    const auto prepare = [&](bool edit) {
        ASSERT_TRUE(closePopups());
        // An earlier row may have closed the chart or put another document in its place, so the
        // chart is opened again unless this very file is still the current one. The paths are
        // compared in absolute form.
        if (!document()->property("hasDocument").toBool()
            || document()->property("currentFilePath").toString() != QFileInfo(chart).absoluteFilePath()) {
            QMetaObject::invokeMethod(
                m_bootstrap->context()->commands(), "openDocument", Q_ARG(QUrl, QUrl::fromLocalFile(chart)));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return document()->property("hasDocument").toBool(); }, test::loadScaledMs(10000)));
        }
        if (viewState()->property("activeEditorKey").toString() != difficulty
            || item("mainView")->property("overlayPageActive").toBool()) {
            QMetaObject::invokeMethod(
                viewState(), "activateEditor", Q_ARG(QVariant, difficulty), Q_ARG(QVariant, true));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return item("mainView")->property("editorActive").toBool(); }, test::loadScaledMs(5000)));
        }
        // The lookup is repeated on each poll because the editor may not be there yet after a
        // reopening. The assignment inside the condition leaves the item that was found in `area`
        // for the steps that follow.
        QQuickItem* area = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (area = item("sourceArea")) && area->isVisible(); }, test::loadScaledMs(10000)));
        area->forceActiveFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return area->hasActiveFocus(); }, test::loadScaledMs(2000)));
        // Types a space at the start of the text unless there already is something to save, so
        // edits don't pile up from row to row. After fileSave, for example, the next call types a
        // new one if the save has used up the last.
        if (edit && !item("mainView")->property("currentEditorSaveEnabled").toBool()) {
            area->setProperty("cursorPosition", 0);
            QTest::keyClick(window, Qt::Key_Space);
            ASSERT_TRUE(QTest::qWaitFor([&] { return item("mainView")->property("currentEditorSaveEnabled").toBool(); },
                test::loadScaledMs(5000)));
        }
        // Selects the first 12 characters, which gives Copy and Cut something to act on. This has
        // to come after the typing, since a typed key replaces or drops the selection.
        QMetaObject::invokeMethod(area, "select", Q_ARG(int, 0), Q_ARG(int, 12));
        ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, test::loadScaledMs(5000)));
        QCoreApplication::processEvents();
    };

    // Object name of the row, the one entry expected from BusSpy::raised(), and whether prepare()
    // makes an edit. The order matters for one pair: editRedo must directly follow editUndo and
    // makes no edit, because a fresh edit would throw away the undone one that Redo needs. The
    // other rows may leave the window in any state, as prepare() restores it.
    const struct {
        const char* row;
        QString raised;
        bool edit = true;
    } rows[] = {
        { "fileSave", u"saveRequested()"_s },
        { "fileSaveWhole", u"saveWholeDocumentRequested()"_s },
        { "editUndo", u"undoRequested()"_s },
        { "editRedo", u"redoRequested()"_s, false },
        { "editCopy", u"copyRequested()"_s },
        { "editCut", u"cutRequested()"_s },
        { "editPaste", u"pasteRequested()"_s },
        { "editFind", u"findRequested()"_s },
        { "editSelectAll", u"selectAllRequested()"_s },
        { "editSelectLine", u"selectCurrentLineRequested()"_s },
        { "adjustTransform_transform.mirror_ud", u"chartTransformRequested(transform.mirror_ud)"_s },
        { "adjustTransform_transform.subdivision_half_down",
            u"chartTransformRequested(transform.subdivision_half_down)"_s },
        { "adjustTransform_transform.reset_tap_notes", u"chartTransformRequested(transform.reset_tap_notes)"_s },
        { "adjustTransform_transform.toggle_firework", u"chartTransformRequested(transform.toggle_firework)"_s },
        { "previewSpeedDown", u"previewRateStepRequested(-1)"_s },
        { "previewSpeedUp", u"previewRateStepRequested(1)"_s },
        { "previewRenderModeMenuAction", u"renderModeMenuRequested()"_s },
        { "previewAudioSettings", u"audioSettingsRequested()"_s },
        { "previewSettings", u"previewSettingsRequested()"_s },
        { "audioPrependBlank", u"mediaToolRequested(prependTrack)"_s },
        { "videoBatchCompress", u"mediaToolRequested(batchCompress)"_s },
        { "editMetadata", u"metadataRequested()"_s },
        { "toolsLatency", u"latencyCalibrationRequested()"_s },
        { "networkDownload", u"netRequested()"_s },
        { "recentDocument", u"openRecentRequested(%1)"_s.arg(QFileInfo(chart).absoluteFilePath()) },
        { "backupDocument", u"restoreBackupRequested(%1)"_s.arg(backup) },
        { "fileOpen", u"openRequested()"_s },
        { "fileSaveAs", u"saveAsRequested()"_s },
        { "fileCloseDocument", u"closeDocumentRequested()"_s },
        { "fileNew", u"newDocumentRequested()"_s },
        { "brandAbout", u"aboutRequested()"_s },
        { "brandPreferences", u"preferencesRequested()"_s },
        { "extrasGuide", u"setupWizardRequested()"_s },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        // The assertions in prepare() leave just the lambda when they fail; this wrapper makes
        // such a failure end the test as well.
        ASSERT_NO_FATAL_FAILURE(prepare(r.edit));
        // The row is triggered without opening its menu, so the signal that announces the opening
        // is raised by hand for the recent list.
        if (QByteArray(r.row) == "recentDocument")
            QMetaObject::invokeMethod(menuObject("recentMenu"), "aboutToShow");
        // The recent and backup rows are made between frames.
        QObject* row = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (row = menuObject(r.row)) != nullptr; }, test::loadScaledMs(5000)));
        ASSERT_TRUE(enabled(row));
        // Made after prepare(), so signals raised while the state was being restored are not
        // counted.
        BusSpy spy(bus());
        ASSERT_GT(spy.size(), 25);
        trigger(row);
        // Comparing with a list of one entry checks four things together: the right signal, its
        // argument, that it came once, and that no other request came with it.
        EXPECT_EQ(spy.raised(), QStringList { r.raised });
    }

    // The pet row names what it does and does it without the bus.
    ASSERT_NO_FATAL_FAILURE(prepare(false));
    QObject* pet = m_bootstrap->context()->pet();
    QObject* petRow = menuObject("extrasPet");
    ASSERT_TRUE(pet && petRow);
    // Two turns cover both directions and leave the pet as it was. If it starts hidden, the first
    // turn expects "Show Desktop Pet" and shows it, and the second expects "Hide Desktop Pet" and
    // hides it.
    for (int turn = 0; turn < 2; ++turn) {
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(petRow); }, test::loadScaledMs(5000)));
        const bool before = pet->property("visible").toBool();
        EXPECT_EQ(petRow->property("text").toString(), before ? u"Hide Desktop Pet"_s : u"Show Desktop Pet"_s);
        BusSpy spy(bus());
        trigger(petRow);
        EXPECT_EQ(pet->property("visible").toBool(), !before);
        EXPECT_TRUE(spy.raised().isEmpty()) << spy.raised().join(u' ').toStdString();
    }
}

namespace {

// The text a mnemonic label draws, without its markers.
QString drawnText(QObject* label)
{
    // Climbs to the meta-object of QQuickText itself and reads "text" from there. A label type may
    // declare a "text" of its own that hides the inherited one, and reading by name on the label
    // would then return the string with its markers. An object that is no QQuickText gives an
    // empty string.
    const QMetaObject* meta = label->metaObject();
    while (meta && qstrcmp(meta->className(), "QQuickText") != 0)
        meta = meta->superClass();
    if (!meta)
        return QString();
    return meta->property(meta->indexOfProperty("text")).read(label).toString();
}

// The first shown item named `name` below `root`.
QQuickItem* shownItem(QQuickItem* root, const QString& name)
{
    // A hidden item ends the search of its whole branch, so a match below it is not returned.
    // Children are visited depth first, in the order of childItems(), and a null root gives null.
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = shownItem(child, name))
            return found;
    }
    return nullptr;
}

// The popups made below `owner` (tooltips included).
QList<QObject*> popupsOf(QObject* owner)
{
    // Searches the QObject tree rather than the item tree: a popup is not a QQuickItem, so it
    // would not turn up among the childItems() of its owner. Popups that are not showing are in
    // the result too.
    QList<QObject*> popups;
    const QList<QObject*> all = owner->findChildren<QObject*>();
    for (QObject* object : all) {
        if (object->inherits("QQuickPopup"))
            popups.append(object);
    }
    return popups;
}

// False for an empty list, so an owner without popups counts as showing none.
bool anyShown(const QList<QObject*>& popups)
{
    for (QObject* popup : popups) {
        if (popup->property("visible").toBool())
            return true;
    }
    return false;
}

// Checks the text of all popups below the target, shown or not, after at least one of them has
// become visible. The expected text is a function so that it is read at the moment of the
// comparison, when a bound text may have changed since the call.
void MenuCommandsWindowTest::expectTipOnHover(QQuickItem* target, const std::function<QString()>& text)
{
    hoverAfresh(target);
    EXPECT_TRUE(QTest::qWaitFor([&] { return anyShown(popupsOf(target)); }, test::loadScaledMs(5000))) << "no tip";
    for (QObject* popup : popupsOf(target))
        EXPECT_EQ(popup->property("text").toString(), text());
}

void MenuCommandsWindowTest::expectNoTipOnHover(QQuickItem* target)
{
    hoverAfresh(target);
    // An absence can't be polled for, so the time is fixed. It has to be longer than the delay
    // after which a tip appears, or a wrong tip would come too late to be noticed; keep that in
    // mind when changing a tip's delay.
    QTest::qWait(test::loadScaledMs(1200));
    EXPECT_FALSE(anyShown(popupsOf(target)));
}

} // namespace

// The brand menu's About and Preferences open the preferences, at the About
// page for About; its Quit closes the window as the close button does, with
// the question about unsaved changes first.
TEST_F(MenuCommandsWindowTest, TheBrandMenusEntriesOpenThePreferencesAndQuitClosesTheWindow)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, test::loadScaledMs(5000)));
    QObject* preferences = nullptr;
    const struct {
        const char* row;
        bool aboutPage;
    } rows[] = { { "brandPreferences", false }, { "brandAbout", true } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        ASSERT_TRUE(closePopups());
        QObject* row = menuObject(r.row);
        ASSERT_NE(row, nullptr);
        trigger(row);
        preferences = lateObject("shellPreferencesDialog");
        ASSERT_NE(preferences, nullptr);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return preferences->property("opened").toBool(); }, test::loadScaledMs(5000)));
        // Compares two yes/no answers: whether the dialog is at the About page and whether it
        // should be. For Preferences it is enough that the page is another one than About.
        EXPECT_EQ(preferences->property("currentPageIndex").toInt() == preferences->property("aboutPageIndex").toInt(),
            r.aboutPage);
    }
    ASSERT_TRUE(closePopups());

    UiRequestService& requests = m_bootstrap->services()->uiRequests;
    // Starts to listen before Quit is triggered, so that the count of 1 below proves the question
    // was asked once and not repeated.
    QSignalSpy asked(&requests, &UiRequestService::choiceRequested);
    // Changes the chart through the document so that it becomes dirty. Quit has to ask about
    // unsaved changes here, so the wait for "dirty" must come before the trigger.
    document()->setProperty("chartText", document()->property("chartText").toString() + u"\n1,E"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return document()->property("dirty").toBool(); }, test::loadScaledMs(5000)));
    trigger(menuObject("brandQuit"));
    QObject* question = lateObject("uiRequestChoiceDialog");
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return question->property("opened").toBool(); }, test::loadScaledMs(5000)));
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(question->property("title").toString(), u"Unsaved Changes"_s);
    // Answers the question through the dialog's own method. The context becoming null is taken as
    // the sign that the window has closed; from here on no object of the window may be used, as
    // the pointers held above may be gone with it.
    QMetaObject::invokeMethod(question, "resolve", Q_ARG(QVariant, QVariant(u"discard"_s)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_bootstrap->context() == nullptr; }, test::loadScaledMs(5000)))
        << "the window stayed";
}

// The title shows its whole text as a tip only when it is cut short.
TEST_F(MenuCommandsWindowTest, OnlyATruncatedTitleShowsItsTextAsATip)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(resizeWindow(1200, 800));
    QQuickItem* title = item("titleBarTitle");
    ASSERT_NE(title, nullptr);
    // The long title is 40 times the 11 characters of "Long Title ", 440 in all, far more than a
    // window 1200 wide has room for. It ends in a space, which is why the wait below compares with
    // the trimmed text, and it uses contains() so the bar may show more than the title.
    const struct {
        QString title;
        bool truncated;
    } cases[] = { { QString(40, u'x').replace(u'x', u"Long Title "_s), true }, { u"Short"_s, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.truncated ? "truncated" : "whole");
        document()->setProperty("metadataTitle", c.title);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return title->property("text").toString().contains(c.title.trimmed()); }, test::loadScaledMs(5000)));
        // The text arrives first and the layout decides about the cut afterwards, so the two are
        // awaited separately. Hovering before this point could test the state of the previous
        // title.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return title->property("truncated").toBool() == c.truncated; }, test::loadScaledMs(5000)));
        if (c.truncated)
            expectTipOnHover(title, [&] { return title->property("text").toString(); });
        else
            expectNoTipOnHover(title);
    }
}

// Entries folded into the More menu come in bar order, each a submenu row
// drawn with its mnemonic letter and no "&", as wide as its text with the
// marker; narrowing the window while File is open closes File only when the
// number of entries in the bar changes.
TEST_F(MenuCommandsWindowTest, FoldedMenusKeepTheirOrderAndMnemonicsAndANarrowingClosesFileOnlyAtAFold)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(resizeWindow(1600, 900));
    QObject* bar = mainMenu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->property("menusReady").toBool(); }, test::loadScaledMs(5000)));
    QVariant menus;
    // The QML function hands back a JavaScript array, wrapped as a QJSValue inside the QVariant;
    // it has to be unwrapped before it can be read as a list. The seven menus stand in bar order,
    // which the check of the folded rows relies on.
    QMetaObject::invokeMethod(bar, "topMenus", Q_RETURN_ARG(QVariant, menus));
    const QVariantList top = menus.value<QJSValue>().toVariant().toList();
    ASSERT_EQ(top.size(), 7);

    // Narrowing step by step with File open, once the workbench has made what
    // it makes after its first frame (windows among it).
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->property("workbenchSettled").toBool(); }, test::loadScaledMs(20000)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->property("nativeSystemMenu").value<QObject*>(); }, test::loadScaledMs(20000)));
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QObject* file = menuObject("fileMenu");
    // The pointer then leaves the bar, where the entries move as the window narrows.
    const auto openFile = [&] {
        // Clicks the first entry of the bar, which opens File, and parks the pointer near the
        // bottom of the window. "opened" turns true once the enter transition has ended, so the
        // narrowing never begins in the middle of the opening.
        QTest::mouseClick(window, Qt::LeftButton, {}, centre(item("mainMenuEntry_0")));
        QTest::mouseMove(window, QPoint(window->width() / 2, window->height() - 60));
        return QTest::qWaitFor([&] { return file->property("opened").toBool(); }, test::loadScaledMs(3000));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->property("visibleCount").toInt() == 7; }, test::loadScaledMs(3000)));
    ASSERT_TRUE(openFile());
    // `count` is the number of entries at the last fold, `kept` the widths at which nothing
    // folded, and `folds` the changes of the count. From 7 entries, a step that still shows 7 must
    // leave File open; the step that first shows 6 must close it, after which it is opened again
    // and 6 becomes the new `count`.
    int count = 7;
    int kept = 0;
    int folds = 0;
    // The window can't become narrower than its minimum width, so asking for less would not give
    // the width the loop believes it has.
    const int narrowest = std::max(700, window->minimumWidth());
    // Steps of 4 pixels put several widths between two folds, and three folds are enough to stop.
    // The checks after the loop demand at least two folds and more widths without a fold than with
    // one, so neither half of the rule goes untested.
    for (int width = 1600; width >= narrowest && folds < 3; width -= 4) {
        ASSERT_TRUE(resizeWindow(width, 900));
        const int now = bar->property("visibleCount").toInt();
        if (now == count) {
            ASSERT_TRUE(file->property("visible").toBool()) << "closed at " << width << " with " << now << " entries";
            ++kept;
            continue;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !file->property("visible").toBool(); }, test::loadScaledMs(3000)))
            << "open after the fold to " << now << " at " << width;
        ++folds;
        count = now;
        ASSERT_TRUE(openFile());
    }
    EXPECT_GE(folds, 2);
    EXPECT_GT(kept, folds);

    // Then the fold at a given room (this unbinds the room from the window).
    double firstThree = 0;
    // Adds up the natural widths of the first three entries. The temporary byte array behind
    // constData() lives until the end of the full expression, so item() can read the name safely
    // within this statement.
    for (int i = 0; i < 3; ++i)
        firstThree += item(QStringLiteral("mainMenuEntry_%1").arg(i).toLatin1().constData())->implicitWidth();

    bar->setProperty("availableWidth", firstThree + 30);
    // Read without waiting: setting the property updates what is bound to it before setProperty()
    // returns. Three entries stay in the bar, so the other 7 - 3 = 4 must be rows of the More
    // menu.
    ASSERT_EQ(bar->property("visibleCount").toInt(), 3);
    QObject* overflow = menuObject("mainMenuOverflow");
    ASSERT_EQ(overflow->property("count").toInt(), 4);
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(overflow, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, r));
        ASSERT_NE(row, nullptr);
        // Row r of the More menu must hold the very menu object at place 3 + r of the bar: row 0
        // is top[3], row 3 is top[6].
        auto* sub = row->property("subMenu").value<QObject*>();
        EXPECT_EQ(sub, top[3 + r].value<QObject*>()) << "bar order";
        const QString titleText = sub->property("title").toString();
        ASSERT_TRUE(titleText.contains(u"(&"_s)) << titleText.toStdString();
        QQuickItem* label = findItem(row, u"menuItemLabel"_s);
        ASSERT_NE(label, nullptr);
        // A title like "Name(&N)" has to be drawn as "Name(N)". The removal works on a copy,
        // because the width check below still needs the text with its marker.
        EXPECT_EQ(drawnText(label), QString(titleText).remove(u'&'));
        const QFontMetricsF metrics(label->property("font").value<QFont>());
        // The row must have room for its fixed parts plus the title measured with the "&" in it,
        // which is a little wider than what is drawn. The 0.01 absorbs rounding in the
        // floating-point sum.
        EXPECT_GE(
            row->implicitWidth() + 0.01, row->property("chromeWidth").toDouble() + metrics.horizontalAdvance(titleText))
            << "measured on the text with its marker";
    }
}

// Edit commands act in the text field that has the keys; without one, only
// a difficulty's chart editor in front takes them, the metadata editor not.
TEST_F(MenuCommandsWindowTest, EditCommandsActInTheFocusedFieldOrOnlyInADifficultyEditor)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, test::loadScaledMs(5000)));
    // An edit in the difficulty's chart editor, which Undo could take back.
    QQuickItem* area = item("sourceArea");
    ASSERT_NE(area, nullptr);
    area->forceActiveFocus();
    area->setProperty("cursorPosition", 0);
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return area->property("text").toString().startsWith(u' '); }, test::loadScaledMs(3000)));
    // The editor's text reaches the document with a delay. Without this wait `edited` could be
    // taken too early, and the late arrival of the space would look like a change made by a later
    // command.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return document()->property("chartText").toString() == area->property("text").toString(); },
        test::loadScaledMs(5000)));
    const QString edited = document()->property("chartText").toString();

    QMetaObject::invokeMethod(viewState(), "openMetadataEditor");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return viewState()->property("metadataEditorActive").toBool(); }, test::loadScaledMs(5000)));
    QQuickItem* titleField = nullptr;
    QQuickItem* field = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The field must be one that is showing, and the editor is then looked up inside it.
            // Both are searched again on each poll, since the metadata page may still be being
            // built.
            titleField = shownItem(window->contentItem(), u"metadataTitleField"_s);
            field = titleField ? findItem(titleField, u"metadataFieldEditor"_s) : nullptr;
            return field != nullptr;
        },
        test::loadScaledMs(5000)));
    // The original text has to be there: it is what Undo must bring back, and an empty one would
    // prove less.
    const QString fieldText = field->property("text").toString();
    ASSERT_FALSE(fieldText.isEmpty());

    field->forceActiveFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, test::loadScaledMs(2000)));
    // With the whole text selected, the first typed letter replaces it and the field ends up as
    // "abc". A single Undo is later expected to take back the three letters and the replacement
    // together.
    QMetaObject::invokeMethod(field, "selectAll");
    for (const char c : { 'a', 'b', 'c' })
        QTest::keyClick(window, c);
    ASSERT_EQ(field->property("text").toString(), u"abc"_s);
    QMetaObject::invokeMethod(field, "selectAll");
    // Puts other text on the clipboard first, so that finding "abc" there can only come from this
    // Copy.
    QGuiApplication::clipboard()->setText(u"before"_s);
    QObject* copy = menuObject("editCopy");
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(copy); }, test::loadScaledMs(3000)))
        << "Copy with a selection in the field";
    trigger(copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"abc"_s) << "copied from the field";
    QObject* undo = menuObject("editUndo");
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(undo); }, test::loadScaledMs(3000)));
    trigger(undo);
    EXPECT_EQ(field->property("text").toString(), fieldText) << "undone in the field";
    // The chart editor has an undoable edit of its own from the beginning of the test. If Undo had
    // gone to it instead of the field, the space at the start of the chart would be missing here.
    EXPECT_EQ(document()->property("chartText").toString(), edited) << "the chart kept its text";
    EXPECT_TRUE(field->hasActiveFocus());

    // The keys outside any text with the metadata editor in front: Undo is
    // off, and the bus's undo leaves the chart editor's edit alone.
    item("workspacePreviewPane")->forceActiveFocus();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !enabled(undo) && !bus()->property("canUndo").toBool(); }, test::loadScaledMs(3000)));
    // Raises the signal directly, going round the disabled menu row, because the receiver has to
    // hold back as well. Nothing is expected to happen, so a short fixed wait takes the place of a
    // condition.
    QMetaObject::invokeMethod(bus(), "undoRequested");
    QTest::qWait(test::loadScaledMs(100));
    EXPECT_EQ(document()->property("chartText").toString(), edited) << "undone with the metadata editor in front";
}

// A transform or a rate step from the menus acts only while a difficulty's
// chart editor is in front: not without a chart, not under the export page.
TEST_F(MenuCommandsWindowTest, TransformAndRateRequestsNeedTheChartEditorInFront)
{
    const struct {
        const char* name;
        bool chart;
        bool exportPage;
        bool acts;
    } cases[] = {
        { "no chart", false, false, false },
        { "the export page", true, true, false },
        { "the chart editor", true, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroys the window of the previous case before a new one starts. Pointers into the old
        // window end here, which is why the preview, the editor and the text are fetched anew
        // inside the loop.
        m_bootstrap.reset();
        QQuickWindow* window = start(c.chart ? demoChartCopy() : QString());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, test::loadScaledMs(5000)));
        QObject* preview = m_bootstrap->context()->preview();
        // Stays null in the case without a chart; the checks that use it below allow for that.
        QQuickItem* area = c.chart ? item("sourceArea") : nullptr;
        QString text;
        if (area) {
            text = area->property("text").toString();
            // The searched run of notes is 16 characters long, so selecting from `at` to `at + 16`
            // covers exactly these eight beats. The demo chart must contain it, and mirroring left
            // to right has to change it visibly.
            const int at = int(text.indexOf(u"1,2,3,4,5,6,7,8,"_s));
            ASSERT_GE(at, 0);
            area->forceActiveFocus();
            QMetaObject::invokeMethod(area, "select", Q_ARG(int, at), Q_ARG(int, at + 16));
        }
        if (c.exportPage) {
            bool opened = false;
            QMetaObject::invokeMethod(m_bootstrap->context()->pages(), "openExportPage", Q_RETURN_ARG(bool, opened));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return item("mainView")->property("overlayPageActive").toBool(); }, test::loadScaledMs(5000)));
        }
        // Starts from a known rate, so that a step up shows as a value above 1.0. Both requests go
        // straight to the bus: a disabled menu row would otherwise hide whether the receiver
        // itself refuses them.
        preview->setProperty("rate", 1.0);
        QMetaObject::invokeMethod(bus(), "chartTransformRequested", Q_ARG(QString, u"transform.mirror_lr"_s));
        QMetaObject::invokeMethod(bus(), "previewRateStepRequested", Q_ARG(int, 1));
        const auto acted = [&] { return preview->property("rate").toDouble() > 1.0; };
        const auto transformed = [&] { return area && area->property("text").toString() != text; };
        // The result of the wait is dropped on purpose, because the two expectations below tell
        // which of the two requests did not act.
        if (c.acts)
            (void)QTest::qWaitFor([&] { return acted() && transformed(); }, test::loadScaledMs(5000));
        else
            QTest::qWait(test::loadScaledMs(100)); // neither may act: nothing to wait for
        EXPECT_EQ(acted(), c.acts) << preview->property("rate").toDouble();
        if (area) {
            EXPECT_EQ(transformed(), c.acts);
        }
    }
}

// Rendering Mode opens the preview's render-mode menu once the Preview menu
// it was chosen from has closed, and it stays open.
TEST_F(MenuCommandsWindowTest, RenderingModeOpensItsMenuAfterThePreviewMenuHasClosed)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(resizeWindow(1600, 900));
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, test::loadScaledMs(5000)));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return mainMenu()->property("visibleCount").toInt() == 7; }, test::loadScaledMs(5000)));
    QObject* previewMenu = menuObject("previewMenu");
    auto* row = qobject_cast<QQuickItem*>(menuObject("previewRenderModeMenuAction"));
    ASSERT_TRUE(previewMenu && row);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return bus()->property("renderModeMenuAvailable").toBool(); }, test::loadScaledMs(5000)));
    int rowIndex = -1;
    // Finds the row's place among the menu's items, which the keyboard turn needs in order to know
    // when the highlight has arrived.
    for (int r = 0; r < previewMenu->property("count").toInt(); ++r) {
        QQuickItem* candidate = nullptr;
        QMetaObject::invokeMethod(previewMenu, "itemAt", Q_RETURN_ARG(QQuickItem*, candidate), Q_ARG(int, r));
        if (candidate == row)
            rowIndex = r;
    }
    ASSERT_GE(rowIndex, 0);
    // The order in which the Preview menu starts to hide and the render-mode menu to show.
    QObject* loader = m_bootstrap->rootWindow()->findChild<QObject*>(u"renderModeMenuLoader"_s);
    ASSERT_NE(loader, nullptr);
    // Has the render-mode menu made before it is first asked for, so that its very first opening
    // can be observed too.
    QVariant made;
    QMetaObject::invokeMethod(loader, "ensure", Q_RETURN_ARG(QVariant, made));
    QObject* renderMenu = made.value<QObject*>();
    ASSERT_NE(renderMenu, nullptr);
    // A small QML object writes both signals into one list, which keeps their order relative to
    // each other; two separate signal spies would just give two counts. The URL merely names the
    // component, since its source is passed in as text.
    QQmlComponent component(m_bootstrap->engine());
    component.setData("import QtQml\nQtObject {\n  property var log: []\n  property var hiding: null\n"
                      "  property var showing: null\n"
                      "  property Connections a: Connections { target: hiding\n"
                      "    function onAboutToHide() { log = log.concat([\"hide\"]) } }\n"
                      "  property Connections b: Connections { target: showing\n"
                      "    function onAboutToShow() { log = log.concat([\"show\"]) } }\n}",
        QUrl(u"qrc:/vorlane-tests/PopupOrder.qml"_s));
    std::unique_ptr<QObject> order(component.create());
    ASSERT_TRUE(order) << component.errorString().toStdString();
    order->setProperty("hiding", QVariant::fromValue(previewMenu));
    order->setProperty("showing", QVariant::fromValue(renderMenu));
    for (const bool byKey : { false, true }) {
        SCOPED_TRACE(byKey ? "the Return key" : "a click");
        ASSERT_TRUE(closePopups());
        QTest::mouseClick(window, Qt::LeftButton, {}, centre(item("mainMenuEntry_4")));
        ASSERT_NE(test::menuEntryWhere(previewMenu, [&](QQuickItem* r) { return r == row; }, u"Rendering Mode"_s),
            nullptr);
        // Emptied after the Preview menu has opened, so that the log holds only what the choice
        // itself causes and nothing from closing the popups of the previous turn.
        order->setProperty("log", QVariantList());
        if (byKey) {
            // The pointer is moved away first so that hovering can't change the highlighted row
            // while the arrow key steps through the menu. The limit of 8 steps keeps the loop from
            // running on if the row is never reached.
            QTest::mouseMove(window, QPoint(window->width() / 2, window->height() - 60));
            for (int step = 0; step < 8 && previewMenu->property("currentIndex").toInt() != rowIndex; ++step)
                QTest::keyClick(window, Qt::Key_Down);
            ASSERT_EQ(previewMenu->property("currentIndex").toInt(), rowIndex);
            QTest::keyClick(window, Qt::Key_Return);
        } else {
            QTest::mouseMove(window, centre(row));
            QTest::mouseClick(window, Qt::LeftButton, {}, centre(row));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return renderMenu->property("opened").toBool(); }, test::loadScaledMs(5000)))
            << "the render-mode menu did not open";
        // Exactly one hiding followed by one showing. The reverse order, or a menu that showed
        // twice, makes the lists differ.
        EXPECT_EQ(order->property("log").toStringList(), (QStringList { u"hide"_s, u"show"_s }));
        EXPECT_FALSE(previewMenu->property("active").toBool());
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !previewMenu->property("visible").toBool(); }, test::loadScaledMs(3000)));
        // Being open is not enough: the menu could be closed again by the end of the Preview menu,
        // so it is looked at once more a little later.
        QTest::qWait(test::loadScaledMs(300));
        EXPECT_TRUE(renderMenu->property("visible").toBool()) << "closed again with the Preview menu";
    }
}

// Saving a chart that has no file asks where, whichever Save it is. (Every
// chart the program makes has its file; the workspace can hold one without.)
TEST_F(MenuCommandsWindowTest, SavingAChartWithoutAFileOpensTheSaveDialog)
{
    const QString chart = demoChartCopy();
    QQuickWindow* window = start(chart);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, test::loadScaledMs(5000)));
    ChartWorkspace& workspace = m_bootstrap->services()->workspace;
    // Loads the chart's text straight into the workspace with an empty path, so the document is
    // open but belongs to no file. The added newline makes the text differ from the file that is
    // already open.
    ASSERT_TRUE(workspace
                    .loadDocument(QString::fromUtf8(test::readFileBytes(chart)) + u"\n"_s, QString(), 0,
                        ChartDocumentOrigin::LocalFile)
                    .applied);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return document()->property("hasDocument").toBool(); }, test::loadScaledMs(10000)));
    ASSERT_TRUE(document()->property("currentFilePath").toString().isEmpty());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return item("mainView")->property("editorActive").toBool(); }, test::loadScaledMs(5000)));
    QObject* save = lateObject("saveFileDialog");
    ASSERT_NE(save, nullptr);
    for (const char* request : { "saveRequested", "saveWholeDocumentRequested" }) {
        SCOPED_TRACE(request);
        // Closes the dialog left by the previous request; otherwise its "opened" would still be
        // true and the second request would pass without doing anything.
        ASSERT_TRUE(closePopups());
        QMetaObject::invokeMethod(bus(), request);
        EXPECT_TRUE(QTest::qWaitFor([&] { return save->property("opened").toBool(); }, test::loadScaledMs(5000)));
        // Opening the dialog must not give the document a path yet, as nothing has been chosen.
        EXPECT_TRUE(document()->property("currentFilePath").toString().isEmpty());
    }
    ASSERT_TRUE(closePopups());
}

// Of the status bar's fields only the selection's beats show a tip.
TEST_F(MenuCommandsWindowTest, OnlyTheBeatFieldOfTheStatusBarShowsATip)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(resizeWindow(1600, 900));
    QQuickItem* area = item("sourceArea");
    ASSERT_NE(area, nullptr);
    const QString text = area->property("text").toString();
    const int at = int(text.indexOf(u"1,2,3,4,5,6,7,8,"_s));
    ASSERT_GE(at, 0);
    area->forceActiveFocus();
    // The beats field appears for a selection, so 16 characters holding eight beats are selected
    // first. The selection then stays as it is through the loop, which is why the tip's text can
    // be read once below.
    QMetaObject::invokeMethod(area, "select", Q_ARG(int, at), Q_ARG(int, at + 16));
    QQuickItem* beats = item("statusBarSelectionBeats");
    ASSERT_NE(beats, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return beats->isVisible(); }, test::loadScaledMs(5000)))
        << "no beats shown for the selection";
    const QString tip = item("statusBar")->property("selectionBeatTooltip").toString();
    // With an empty text the comparison in the loop would say nothing about the tip.
    ASSERT_FALSE(tip.isEmpty());

    const struct {
        const char* field;
        bool tip;
    } fields[] = { { "statusBarDocument", false }, { "statusBarCursor", false }, { "statusBarSelectionBeats", true },
        { "statusBarLanguage", false } };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.field);
        QQuickItem* field = item(f.field);
        ASSERT_TRUE(field && field->isVisible());
        if (f.tip)
            expectTipOnHover(field, [&] { return tip; });
        else
            expectNoTipOnHover(field);
    }
}

// A save request that proposes a file name opens the save dialog in the
// proposed folder with that name filled in, written as it is.
TEST_F(MenuCommandsWindowTest, ASaveRequestWithAProposedNameOpensWithTheNameFilledIn)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    UiRequestService& requests = m_bootstrap->services()->uiRequests;
    // The spaces, "#" and "%" in the folder and file name are characters that a URL would have to
    // escape. If the path took a detour through a URL and was not turned back properly, the
    // comparisons below would show it.
    const QString folder = m_charts.filePath(u"out folder"_s);
    QDir().mkpath(folder);
    FileRequest request;
    request.title = LocalizedText(u"Export"_s);
    request.saveMode = true;
    request.startPath = folder + u"/my chart #1 100%.mp4"_s;
    // Separates "no answer yet" from an answer with an empty path. The callback writes to this
    // local variable by reference, so the answer has to come while the test is still running.
    std::optional<QString> picked;
    requests.requestFile(request, [&](const QString& path) { picked = path; });
    QObject* dialog = lateObject("uiRequestSaveDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, test::loadScaledMs(5000)));
    // The search starts at the parent of the dialog's content item, so that parts placed beside
    // the content are found as well.
    QQuickItem* content = dialog->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(content && content->parentItem());
    QQuickItem* path = findItem(content->parentItem(), u"fileDialogPath"_s);
    QQuickItem* name = findItem(content->parentItem(), u"fileDialogName"_s);
    ASSERT_TRUE(path && name);
    // The folder is shown with the separators of the platform, while the path handed to the
    // callback keeps its forward slashes.
    EXPECT_EQ(path->property("text").toString(), QDir::toNativeSeparators(folder));
    EXPECT_EQ(name->property("text").toString(), u"my chart #1 100%.mp4"_s);
    QMetaObject::invokeMethod(dialog, "confirm");
    ASSERT_TRUE(QTest::qWaitFor([&] { return picked.has_value(); }, test::loadScaledMs(5000)));
    EXPECT_EQ(*picked, folder + u"/my chart #1 100%.mp4"_s);
}

// File > Open and its key open the open dialog from the chart's tab and from
// the chart download page, whichever field has the keyboard there, and the
// dialog then has the keyboard itself.
TEST_F(MenuCommandsWindowTest, OpenFromTheMenuOrItsKeyOpensTheDialogOnEveryPage)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(resizeWindow(1600, 900));
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, test::loadScaledMs(5000)));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return mainMenu()->property("visibleCount").toInt() == 7; }, test::loadScaledMs(5000)));
    QObject* dialog = lateObject("openFileDialog");
    ASSERT_NE(dialog, nullptr);
    QObject* fileMenu = menuObject("fileMenu");
    auto* open = qobject_cast<QQuickItem*>(menuObject("fileOpen"));
    ASSERT_TRUE(fileMenu && open);
    QObject* pages = m_bootstrap->context()->pages();
    // An empty page name stands for the chart's own tab. That case has to come first, because the
    // second one opens the download page and nothing leads back from it.
    const struct {
        const char* page;
        const char* field; // what has the keyboard before each opening
    } cases[] = { { "", "sourceArea" }, { "net-download", "searchField" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        if (*c.page) {
            trigger(menuObject("networkDownload"));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return pages->property("activePageId").toString() == QLatin1String(c.page); },
                test::loadScaledMs(5000)));
        }
        // Attempts 0 and 2 use the menu, 1 and 3 the key, so each way is tried twice and the
        // dialog has to open again after it was dismissed.
        for (int attempt = 0; attempt < 4; ++attempt) {
            const bool byKey = attempt % 2 == 1;
            SCOPED_TRACE(byKey ? "Ctrl+Shift+O" : "File > Open");
            QQuickItem* field = item(c.field);
            ASSERT_NE(field, nullptr);
            // The focus is set before each attempt, since the dialog takes it over and the way of
            // opening may depend on which field has the keys.
            field->forceActiveFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, test::loadScaledMs(3000)));
            if (byKey) {
                key(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
            } else {
                QTest::mouseClick(window, Qt::LeftButton, {}, centre(item("mainMenuEntry_0")));
                ASSERT_NE(test::menuEntryWhere(fileMenu, [&](QQuickItem* r) { return r == open; }, u"Open"_s), nullptr);
                QTest::mouseMove(window, centre(open));
                QTest::mouseClick(window, Qt::LeftButton, {}, centre(open));
            }
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, test::loadScaledMs(5000)));
            // The dialog opens while the File menu is closing; the pause catches a dialog that
            // opens and is then closed along with it.
            QTest::qWait(test::loadScaledMs(300));
            EXPECT_TRUE(dialog->property("visible").toBool()) << "closed again";
            QQuickItem* focused = window->activeFocusItem();
            EXPECT_TRUE(focused && focused->objectName() == u"fileDialogName"_s)
                << (focused ? focused->objectName().toStdString() : "no focus");
            QMetaObject::invokeMethod(dialog, "reject");
            // Waits until the dialog is no longer visible, so that the next attempt can't take
            // this opening for its own.
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, test::loadScaledMs(5000)));
        }
    }
}
