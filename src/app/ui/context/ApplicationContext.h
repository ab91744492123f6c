/*
 * Gathers the view models as direct members, so that their declaration order fixes both
 * construction and lifetime. Later members receive the addresses of earlier ones, and the
 * constructor then wires their signals and copies the stored editor settings across. QML reaches
 * the members through QObject getters, C++ reaches the same objects through typed references.
 * Objects of the service container are only passed on, never owned.
 */
#pragma once

#include "app/ui/analysis/AnalysisModel.h"
#include "app/ui/chrome/PlatformChrome.h"
#include "app/ui/commands/CommandService.h"
#include "app/ui/document/DocumentModel.h"
#include "app/ui/images/ImageResourceModel.h"
#include "app/ui/net/NetModel.h"
#include "app/ui/net/NetUploadModel.h"
#include "app/ui/pet/PetOverlayController.h"
#include "app/ui/editor/EditorController.h"
#include "app/ui/shortcuts/ShortcutModel.h"
#include "app/ui/appearance/AppBackgroundModel.h"
#include "app/ui/tools/AudioSettingsModel.h"
#include "app/ui/tools/LatencyModel.h"
#include "app/ui/tools/MediaToolsModel.h"
#include "app/ui/tools/PreviewSettingsModel.h"
#include "app/ui/workbench/PageHost.h"
#include "app/ui/workbench/PreviewModel.h"
#include "app/ui/settings/model/PreferencesModel.h"
#include "app/ui/workbench/ShellLifecycle.h"
#include "app/ui/workbench/TimelineModel.h"
#include "app/ui/workbench/WorkbenchSettings.h"

#include <QObject>
#include <QPointer>

namespace vorlane {
// A declaration is enough because only a reference is held; getters that look inside the container
// are defined in the source file.
class ApplicationServices;
}

namespace vorlane::ui {

// Incomplete here, so windowChrome() cannot be inline: turning the pointer into a QObject pointer
// needs the full class.
class WindowChrome;

// The one object the QML root receives: it builds every workbench view model over
// the service container and publishes them as read-only properties. Every view
// model is a member and never reads null. Three objects belong to the start-up
// and read null until it hands them over: windowChrome (set before QML loads),
// chartDropBridge (announced when made, null again at shutdown) and update (the
// container's update service). GUI thread only.
class ApplicationContext : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* document READ document CONSTANT)
    Q_PROPERTY(QObject* analysis READ analysis CONSTANT)
    Q_PROPERTY(QObject* preferences READ preferences CONSTANT)
    Q_PROPERTY(QObject* appBackground READ appBackground CONSTANT)
    Q_PROPERTY(QObject* preview READ preview CONSTANT)
    Q_PROPERTY(QObject* commands READ commands CONSTANT)
    Q_PROPERTY(QObject* shell READ shell CONSTANT)
    Q_PROPERTY(QObject* timeline READ timeline CONSTANT)
    Q_PROPERTY(QObject* pages READ pages CONSTANT)
    Q_PROPERTY(QObject* editor READ editor CONSTANT)
    Q_PROPERTY(QObject* editorSync READ editorSync CONSTANT)
    Q_PROPERTY(QObject* shortcuts READ shortcuts CONSTANT)
    Q_PROPERTY(QObject* windowChrome READ windowChrome CONSTANT)
    Q_PROPERTY(QObject* chartDropBridge READ chartDropBridge NOTIFY chartDropBridgeChanged)
    Q_PROPERTY(QObject* platform READ platform CONSTANT)
    Q_PROPERTY(QObject* uiRequests READ uiRequests CONSTANT)
    Q_PROPERTY(QObject* jobProgress READ jobProgress CONSTANT)
    Q_PROPERTY(QObject* imageResources READ imageResources CONSTANT)
    Q_PROPERTY(QObject* mediaTools READ mediaTools CONSTANT)
    Q_PROPERTY(QObject* preferencesModel READ preferencesModel CONSTANT)
    Q_PROPERTY(QObject* audioSettings READ audioSettings CONSTANT)
    Q_PROPERTY(QObject* previewSettings READ previewSettings CONSTANT)
    Q_PROPERTY(QObject* latency READ latency CONSTANT)
    Q_PROPERTY(QObject* pet READ pet CONSTANT)
    Q_PROPERTY(QObject* update READ update CONSTANT)
    Q_PROPERTY(QObject* net READ net CONSTANT)
    Q_PROPERTY(QObject* netUpload READ netUpload CONSTANT)

public:
    // The container must outlive the context, since the view models keep addresses of its members.
    // By the time the constructor returns, the stored settings have been applied to the editor
    // once.
    explicit ApplicationContext(ApplicationServices& services, QObject* parent = nullptr);
    // The view models are members and also name the context as their QObject parent. They are
    // destroyed before the QObject base, and each leaves the child list as it goes, so the base
    // finds none of them left to delete.
    ~ApplicationContext() override;

    // The getters hand out addresses of members, so the result is valid only as long as the
    // context and must not be deleted by a caller.
    QObject* document() { return &m_document; }
    QObject* analysis() { return &m_analysis; }
    QObject* preferences() { return &m_preferences; }
    QObject* commands() { return &m_commands; }
    QObject* shell() { return &m_shell; }
    QObject* editorSync();
    QObject* shortcuts() { return &m_shortcuts; }
    QObject* editor() { return &m_editor; }
    QObject* timeline() { return &m_timeline; }
    QObject* preview() { return &m_preview; }
    QObject* pages() { return &m_pages; }
    QObject* imageResources() { return &m_imageResources; }
    QObject* windowChrome() const;
    QObject* chartDropBridge() const { return m_chartDropBridge; }
    QObject* platform() { return &m_platform; }
    QObject* uiRequests();
    QObject* jobProgress();
    QObject* update();
    QObject* preferencesModel() { return &m_preferencesModel; }
    QObject* audioSettings() { return &m_audioSettings; }
    QObject* previewSettings() { return &m_previewSettings; }
    QObject* latency() { return &m_latency; }
    QObject* appBackground() { return &m_appBackground; }
    QObject* pet() { return &m_pet; }
    QObject* mediaTools() { return &m_mediaTools; }

    QObject* net() { return &m_net; }
    QObject* netUpload() { return &m_netUpload; }

    // Typed access for C++ code to the very objects that the properties publish; a change made
    // here is seen by QML too.
    DocumentModel& documentModel() { return m_document; }
    AnalysisModel& analysisModel() { return m_analysis; }
    WorkbenchSettings& workbenchSettings() { return m_preferences; }
    ShellLifecycle& shellLifecycle() { return m_shell; }
    ShortcutModel& shortcutModel() { return m_shortcuts; }
    PreviewModel& previewModel() { return m_preview; }
    PageHost& pageHost() { return m_pages; }
    NetModel& netModel() { return m_net; }
    NetUploadModel& netUploadModel() { return m_netUpload; }
    EditorController& editorController() { return m_editor; }

    // Set once by the start-up before QML loads; not announced.
    void setWindowChrome(WindowChrome* chrome);
    // Announces real changes only. If the bridge is destroyed first, the watched pointer clears
    // itself without a signal, and a later call with null finds nothing to change. To make QML
    // read null, hand over null while the bridge is still alive.
    void setChartDropBridge(QObject* bridge);

signals:
    void chartDropBridgeChanged();

private:
    // Copies font size and line spacing from the preferences store into m_preferences, and does
    // nothing without a store. Runs at construction and again whenever the preferences page
    // reports an editor change.
    void applyEditorFontMetrics();
    // Pushes the editor switches from m_preferences into m_editor. Runs at the end of construction
    // and on each editorSettingsChanged, so m_preferences must already hold the new values when
    // that signal is sent.
    void applyEditorSettings();
    // Gives m_net the document and the request service in any case; the functions on the service's
    // side are installed only if the container has a net service.
    void installNetDocumentSide();

    ApplicationServices& m_services;
    // The view models in the order they are built; they go in reverse, the
    // shell lifecycle first and the image resources last.
    ImageResourceModel m_imageResources;
    // Must stay ahead of m_preferencesModel, which is built with its address.
    WorkbenchSettings m_preferences;
    AppBackgroundModel m_appBackground;
    // Must stay ahead of m_commands and m_pages, which keep its address; being destroyed after
    // them, it is still there while they go.
    DocumentModel m_document;
    AnalysisModel m_analysis;
    PreviewModel m_preview;
    TimelineModel m_timeline;
    // Its leave gate holds the address of the container's bridge slot, so it can be built before a
    // bridge exists.
    CommandService m_commands;
    PageHost m_pages;
    EditorController m_editor;
    ShortcutModel m_shortcuts;
    PlatformChrome m_platform;
    MediaToolsModel m_mediaTools;
    PreferencesModel m_preferencesModel;
    AudioSettingsModel m_audioSettings;
    PreviewSettingsModel m_previewSettings;
    LatencyModel m_latency;
    PetOverlayController m_pet;
    NetModel m_net;
    NetUploadModel m_netUpload;
    ShellLifecycle m_shell;
    // Both objects belong to others. The watched pointers turn null when their object is destroyed
    // instead of dangling.
    QPointer<WindowChrome> m_windowChrome;
    QPointer<QObject> m_chartDropBridge;
};

} // namespace vorlane::ui
