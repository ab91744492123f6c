#pragma once

#include "RuntimeLogProbe.h"
#include "app/services/ApplicationServices.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/bootstrap/Bootstrap.h"
#include "app/ui/context/ApplicationContext.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/settings/LocaleService.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace vorlane::test {

inline QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

using namespace Qt::StringLiterals;

// A fresh profile opens the setup wizard at every start; the window tests
// start as a profile that has finished it.
inline void seedSetupCompleted()
{
    app_preferences::updatePreferencesDocument([](QJsonObject& document) {
        QJsonObject ui = document.value("ui"_L1).toObject();
        ui.insert("setup_completed"_L1, true);
        document.insert("ui"_L1, ui);
    });
}

// The real editor window through the real start-up.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationName(u"Vorlane"_s);
        QQuickStyle::setStyle(u"Basic"_s);
        // The program's English texts, as its entry point installs them.
        qputenv("VORLANE_LANG", "en");
        LocaleService::instance()->applyEffectiveLanguage();
        logging::LogSwitches::runtimeDebugOutput = true;
        ASSERT_TRUE(m_charts.isValid());
        qInstallMessageHandler(&MainWindowTest::collect);
        warnings().clear();
        seedSetupCompleted();
    }
    void TearDown() override
    {
        m_bootstrap.reset();
        qInstallMessageHandler(nullptr);
        EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'\n').toStdString();
    }

    static QStringList& warnings()
    {
        static QStringList list;
        return list;
    }
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
        if (type != QtDebugMsg && type != QtInfoMsg
            && (category.startsWith("qml") || category.startsWith("js") || category.startsWith("qt.qml")
                || category.startsWith("qt.quick") || text.contains(u".qml:"_s)
                || text.startsWith(u"QQmlComponent:"_s) || text.startsWith(u"QQuickItem::"_s)))
            warnings().append(text);
    }

    QString demoChartCopy()
    {
        const QString folder = m_charts.filePath(u"demo chart"_s);
        QDir().mkpath(folder);
        test::writeFileBytes(folder + u"/maidata.txt"_s,
            test::readFileBytes(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt")));
        return folder + u"/maidata.txt"_s;
    }

    QQuickWindow* start(const QString& chart = QString())
    {
        m_bootstrap = std::make_unique<ui::Bootstrap>(QIcon {});
        EXPECT_TRUE(m_bootstrap->start(chart));
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_bootstrap->workbenchReady(); }, 60000));
        QQuickWindow* window = m_bootstrap->rootWindow();
        EXPECT_NE(window, nullptr);
        if (!window)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        if (!chart.isEmpty()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return document()->property("hasDocument").toBool(); }, 10000));
        }
        return window;
    }

    // A start as a user's first one: the setup wizard opens over the window.
    // The wizard once it shows, else null (and a test failure).
    QObject* startAtTheSetupWizard()
    {
        app_preferences::updatePreferencesDocument([](QJsonObject& document) {
            QJsonObject ui = document.value("ui"_L1).toObject();
            ui.remove("setup_completed"_L1);
            document.insert("ui"_L1, ui);
        });
        if (!start())
            return nullptr;
        QObject* wizard = lateObject("setupWizard");
        EXPECT_NE(wizard, nullptr);
        const bool shown = wizard && QTest::qWaitFor([&] { return wizard->property("opened").toBool(); }, 5000);
        EXPECT_TRUE(shown);
        return shown ? wizard : nullptr;
    }

    // Resizes the window and waits until its scene has the new size and the
    // window has laid out what the size changed.
    bool resizeWindow(int width, int height)
    {
        QQuickWindow* window = m_bootstrap->rootWindow();
        window->resize(width, height);
        return QTest::qWaitFor([&] {
            const QQuickItem* scene = window->contentItem();
            return std::abs(scene->width() - width) < 0.5 && std::abs(scene->height() - height) < 0.5
                && !QQuickTest::qIsPolishScheduled(window);
        }, test::loadScaledMs(5000));
    }

    QObject* document() { return m_bootstrap->context()->document(); }
    ui::WorkbenchSettings& settings() { return m_bootstrap->context()->workbenchSettings(); }
    QQuickItem* item(const char* name) { return findItem(m_bootstrap->rootWindow()->contentItem(), QLatin1String(name)); }
    bool flag(const char* name) { return m_bootstrap->rootWindow()->property(name).toBool(); }
    QQuickItem* titleBar() { return item("windowTitleBar"); }
    QObject* mainMenu() { return titleBar()->property("mainMenu").value<QObject*>(); }
    QObject* bus() { return item("mainView")->property("mainMenuCommands").value<QObject*>(); }
    QObject* viewState() { return item("mainView")->property("viewState").value<QObject*>(); }
    // The object `name` below the title bar: the native menu bar holds a second,
    // disabled copy of every menu. The bar's menus and its brand menu are made
    // between frames after it, or at once when one is asked for.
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
    // An object the workbench makes between frames once it is on screen (its
    // dialogs and popups), or null when it does not come.
    QObject* lateObject(const char* name)
    {
        QObject* found = nullptr;
        (void)QTest::qWaitFor([&] {
            found = m_bootstrap->rootWindow()->findChild<QObject*>(QLatin1String(name));
            return found != nullptr;
        }, 60000);
        return found;
    }

    // Marks a key recording under way, as the preferences dialog does while it
    // records one. That dialog is made between frames and sets the flag from its
    // own state when its loader is done (it can be found before that), so the
    // loader is waited for first.
    void setKeyCapture(bool active)
    {
        QObject* dialog = lateObject("shellPreferencesDialog");
        EXPECT_TRUE(dialog && QTest::qWaitFor([&] {
            return dialog->parent() && dialog->parent()->property("item").value<QObject*>() == dialog;
        }, 60000)) << "the preferences dialog is made";
        m_bootstrap->context()->shortcutModel().setCaptureActive(active);
    }

    // Moves the preview into its own window: that window once it is on screen,
    // else null (and a test failure).
    QQuickWindow* detachPreview()
    {
        QQuickItem* split = item("mainSplitView");
        EXPECT_NE(split, nullptr);
        if (!split)
            return nullptr;
        QMetaObject::invokeMethod(split, "detachPreview");
        auto* detached = qobject_cast<QQuickWindow*>(split->property("detachedWindow").value<QObject*>());
        EXPECT_NE(detached, nullptr);
        const bool exposed = detached && QTest::qWaitForWindowExposed(detached);
        EXPECT_TRUE(exposed);
        return exposed ? detached : nullptr;
    }

    void key(int key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(m_bootstrap->rootWindow(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }

    static inline const QString kLogPath = routeRuntimeLogToTestFile();
    QTemporaryDir m_charts;
    std::unique_ptr<ui::Bootstrap> m_bootstrap;
};

} // namespace vorlane::test
