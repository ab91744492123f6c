// The title bar's menus, the tool bar, the status bar and the request host in
// the real main window: each row and button reaches the command it names.
#include "MainWindowFixture.h"

#include <QClipboard>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMetaMethod>
#include <QQuickItem>

#include <functional>
#include <memory>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;
using vorlane::test::findItem;
using vorlane::test::MainWindowTest;

namespace {

class MenuCommandsWindowTest : public MainWindowTest {
protected:
    QQuickItem* titleBar() { return item("windowTitleBar"); }
    QObject* mainMenu() { return titleBar()->property("mainMenu").value<QObject*>(); }
    QObject* bus() { return item("mainView")->property("mainMenuCommands").value<QObject*>(); }
    QObject* viewState() { return item("mainView")->property("viewState").value<QObject*>(); }
    // The menus of the bar and the brand menu, made now if not yet.
    QObject* menuObject(const char* name)
    {
        QMetaObject::invokeMethod(mainMenu(), "ensureMenus");
        if (QObject* brandLoader = titleBar()->findChild<QObject*>(u"brandMenuLoader"_s))
            QMetaObject::invokeMethod(brandLoader, "ensure");
        return titleBar()->findChild<QObject*>(QLatin1String(name));
    }
    static QPoint centre(QQuickItem* item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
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
    bool closePopups()
    {
        for (QObject* popup : shownPopups())
            QMetaObject::invokeMethod(popup, "close");
        return QTest::qWaitFor([&] { return shownPopups().isEmpty(); }, 5000);
    }
    // A row is enabled when it and its action are.
    static bool enabled(QObject* row)
    {
        auto* action = row->property("action").value<QObject*>();
        return row->property("enabled").toBool() && (!action || action->property("enabled").toBool());
    }
    // A row does what a click on it does: it triggers its action, or itself.
    static void trigger(QObject* row)
    {
        if (auto* action = row->property("action").value<QObject*>())
            QMetaObject::invokeMethod(action, "trigger");
        else
            QMetaObject::invokeMethod(row, "triggered");
        QCoreApplication::processEvents();
    }
};

// Spies every request signal of the command bus.
class BusSpy {
public:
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
        QStringList list;
        for (const auto& [name, spy] : m_spies) {
            for (const QList<QVariant>& arguments : *spy)
                list.append(name + u'(' + (arguments.isEmpty() ? QString() : arguments.first().toString()) + u')');
        }
        return list;
    }
    qsizetype size() const { return qsizetype(m_spies.size()); }

private:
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainMenu()->property("menusReady").toBool(); }, 5000));
    const QString difficulty = viewState()->property("activeEditorKey").toString();
    ASSERT_TRUE(difficulty.startsWith(u"difficulty:"_s));
    const QString backup = m_charts.filePath(u"backups/demo chart 1.txt"_s);
    QGuiApplication::clipboard()->setText(u"1,"_s);
    // The backup list as the submenu last read it.
    mainMenu()->setProperty("backupDocuments",
        QVariantList { QVariantMap { { u"label"_s, u"demo chart 1"_s }, { u"path"_s, backup } } });

    // Before each row: no popup, the chart open with its difficulty in
    // front, an unsaved edit (kept for Redo, which needs the undone one), a
    // selection and something to paste.
    const auto prepare = [&](bool edit) {
        ASSERT_TRUE(closePopups());
        if (!document()->property("hasDocument").toBool()
            || document()->property("currentFilePath").toString() != QFileInfo(chart).absoluteFilePath()) {
            QMetaObject::invokeMethod(m_bootstrap->context()->commands(), "openDocument",
                Q_ARG(QUrl, QUrl::fromLocalFile(chart)));
            ASSERT_TRUE(QTest::qWaitFor([&] { return document()->property("hasDocument").toBool(); }, 10000));
        }
        if (viewState()->property("activeEditorKey").toString() != difficulty || item("mainView")->property("overlayPageActive").toBool()) {
            QMetaObject::invokeMethod(viewState(), "activateEditor", Q_ARG(QVariant, difficulty), Q_ARG(QVariant, true));
            ASSERT_TRUE(QTest::qWaitFor([&] { return item("mainView")->property("editorActive").toBool(); }, 5000));
        }
        QQuickItem* area = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (area = item("sourceArea")) && area->isVisible(); }, 10000));
        area->forceActiveFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return area->hasActiveFocus(); }, 2000));
        if (edit && !item("mainView")->property("currentEditorSaveEnabled").toBool()) {
            area->setProperty("cursorPosition", 0);
            QTest::keyClick(window, Qt::Key_Space);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return item("mainView")->property("currentEditorSaveEnabled").toBool(); }, 5000));
        }
        QMetaObject::invokeMethod(area, "select", Q_ARG(int, 0), Q_ARG(int, 12));
        ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, 5000));
        QCoreApplication::processEvents();
    };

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
        ASSERT_NO_FATAL_FAILURE(prepare(r.edit));
        if (QByteArray(r.row) == "recentDocument")
            QMetaObject::invokeMethod(menuObject("recentMenu"), "aboutToShow");
        QObject* row = menuObject(r.row);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(enabled(row));
        BusSpy spy(bus());
        ASSERT_GT(spy.size(), 25);
        trigger(row);
        EXPECT_EQ(spy.raised(), QStringList { r.raised });
    }

    // The pet row names what it does and does it without the bus.
    ASSERT_NO_FATAL_FAILURE(prepare(false));
    QObject* pet = m_bootstrap->context()->pet();
    QObject* petRow = menuObject("extrasPet");
    ASSERT_TRUE(pet && petRow);
    for (int turn = 0; turn < 2; ++turn) {
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(petRow); }, 5000));
        const bool before = pet->property("visible").toBool();
        EXPECT_EQ(petRow->property("text").toString(), before ? u"Hide Desktop Pet"_s : u"Show Desktop Pet"_s);
        BusSpy spy(bus());
        trigger(petRow);
        EXPECT_EQ(pet->property("visible").toBool(), !before);
        EXPECT_TRUE(spy.raised().isEmpty()) << spy.raised().join(u' ').toStdString();
    }
}
