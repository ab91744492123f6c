#pragma once

#include "QmlHarness.h"

#include "app/runtime/composition/EditorSession.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/appearance/AppBackgroundModel.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/settings/model/PreferencesModel.h"
#include "app/ui/shortcuts/ShortcutModel.h"
#include "app/ui/shortcuts/ShortcutRegistry.h"
#include "app/ui/tools/PreviewSettingsModel.h"
#include "app/ui/workbench/WorkbenchSettings.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QQmlContext>
#include <QTemporaryDir>

#include <memory>

namespace vorlane::test {

// The real view models behind the preferences dialog and the setup wizard: the
// editor session's settings store, the workbench settings, the preview settings,
// the window background and the shortcuts over a registry in a temporary folder.
// The test process has its own config folder, so every choice lands in its
// preferences_v2.json. The models are published to QML as "testPreferencesModel",
// "testPreviewSettings", "testShortcuts", "testWorkbench" and "testBackground",
// and the theme follows the workbench settings.
class PreferencesQmlTest : public QmlTest {
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationName(QStringLiteral("Vorlane"));
        ASSERT_TRUE(shortcutFolder.isValid());
        LocaleService::instance()->loadLanguage(QStringLiteral("en"));
        LocaleService::connectEngineRetranslate(LocaleService::instance(), &qml.engine());
        prepareProfile();
        session = runtime::makeEditorSession(services);
        ASSERT_NE(services.preferencesStore, nullptr);
        workbench = std::make_unique<ui::WorkbenchSettings>();
        preferencesModel = std::make_unique<ui::PreferencesModel>(&services.preferencesStore, workbench.get());
        previewSettings = std::make_unique<ui::PreviewSettingsModel>(
            &services.shell, &services.uiRequests, &services.previewAppearance, &services.previewSurface);
        background = std::make_unique<ui::AppBackgroundModel>(&services.uiRequests);
        registry = std::make_unique<ShortcutRegistry>(shortcutFolder.path());
        shortcuts = std::make_unique<ui::ShortcutModel>(*registry);
        QQmlContext* context = qml.engine().rootContext();
        context->setContextProperty(QStringLiteral("testPreferencesModel"), preferencesModel.get());
        context->setContextProperty(QStringLiteral("testPreviewSettings"), previewSettings.get());
        context->setContextProperty(QStringLiteral("testShortcuts"), shortcuts.get());
        context->setContextProperty(QStringLiteral("testWorkbench"), workbench.get());
        context->setContextProperty(QStringLiteral("testBackground"), background.get());
        qml.theme()->setProperty("preferences", QVariant::fromValue<QObject*>(workbench.get()));
    }

    void TearDown() override
    {
        QmlTest::TearDown();
        // The scenes go before the models they bind to.
        for (const QPointer<QObject>& scene : std::as_const(scenes))
            delete scene.data();
        scenes.clear();
        qml.settle();
        qml.theme()->setProperty("preferences", QVariant());
        LocaleService::instance()->loadLanguage(QStringLiteral("en"));
    }

    // A scene made through the harness and removed before the models go.
    QQuickItem* createScene(const QByteArray& body)
    {
        QQuickItem* scene = qml.create(body);
        scenes.append(scene);
        return scene;
    }

    // Runs before the models read the profile; by default an empty document.
    virtual void prepareProfile() { ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject {})); }

    static QJsonObject storedUi() { return app_preferences::readPreferencesDocument().value(u"ui").toObject(); }

    QList<QPointer<QObject>> scenes;
    QTemporaryDir shortcutFolder;
    ApplicationServices services;
    std::unique_ptr<Session> session;
    std::unique_ptr<ui::WorkbenchSettings> workbench;
    std::unique_ptr<ui::PreferencesModel> preferencesModel;
    std::unique_ptr<ui::PreviewSettingsModel> previewSettings;
    std::unique_ptr<ui::AppBackgroundModel> background;
    std::unique_ptr<ShortcutRegistry> registry;
    std::unique_ptr<ui::ShortcutModel> shortcuts;
};

} // namespace vorlane::test
