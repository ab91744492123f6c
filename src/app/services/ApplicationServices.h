#pragma once

#include "app/services/PreviewAppearanceState.h"
#include "app/services/ShellNotifications.h"
#include "app/services/analysis/AnalysisService.h"
#include "app/services/progress/JobProgressService.h"
#include "app/services/requests/UiRequestService.h"
#include "app/services/sync/EditorSyncController.h"
#include "app/services/workspace/ChartWorkspace.h"
#include "app/services/workspace/ChartWorkspaceFileService.h"

#include <QObject>
#include <QString>

#include <functional>

namespace vorlane {

class DocumentBridge;
class EditorPageRouter;
class ExportEngine;
class ExportPagePort;
class LatencyEngine;
class MediaToolsEngine;
class NetService;
class PlaybackControl;
class PlaybackStateAuthority;
class PreferencesStore;
class PreviewSurface;
class TimelineSurface;
class AnimatedImageClipboard;
namespace update {
class UpdateFetcher;
class UpdateService;
} // namespace update

// Report language for a UI language token: 1 for a token starting with "zh", 2
// for "ja" (both case-sensitive), else 0.
SimaiValidationLocale validationLocaleForLanguageToken(const QString& token);
// The report language for the UI language in force.
SimaiValidationLocale validationLocaleForUiLanguage();

// The one holder of the application's long-lived services, built first and
// destroyed last. It owns its members by value (constructed in declaration
// order, destroyed in reverse) and keeps non-owning slots through which the
// runtime session and the start-up publish the interfaces they own. Consumers
// keep a reference to a slot and read it each time: null before publication
// and after withdrawal. GUI thread only.
class ApplicationServices : public QObject {
    Q_OBJECT

public:
    using ExportPageFactory = std::function<ExportPagePort*(QObject* parent)>;

    explicit ApplicationServices(QObject* parent = nullptr);
    ~ApplicationServices() override;

    // The handler for a change of the UI language: pending requests and progress
    // texts are sent again, and the analysis report follows the new language.
    void retranslate();

    ChartWorkspace workspace;
    ChartWorkspaceFileService fileService;
    SimaiValidationLocale validationLocale;
    AnalysisService analysis;
    EditorSyncController editorSync;
    UiRequestService uiRequests;
    JobProgressService jobProgress;
    PreviewAppearanceState previewAppearance;
    ShellNotifications shell;

    // Written by the runtime session while it exists; never owned here.
    ExportEngine* exportEngine = nullptr;
    EditorPageRouter* editorPageRouter = nullptr;
    MediaToolsEngine* mediaToolsEngine = nullptr;
    LatencyEngine* latencyEngine = nullptr;
    TimelineSurface* timelineSurface = nullptr;
    PreviewSurface* previewSurface = nullptr;
    PlaybackControl* playbackControl = nullptr;
    PlaybackStateAuthority* playbackStateAuthority = nullptr;
    PreferencesStore* preferencesStore = nullptr;
    DocumentBridge* documentBridge = nullptr;
    QObject* exportSessionObject = nullptr;

    // Installed by the GUI start-up; the runtime session calls it once.
    ExportPageFactory exportPageFactory;

    // Written by the GUI start-up and kept until the container goes.
    update::UpdateFetcher* updateFetcher = nullptr;
    update::UpdateService* updateService = nullptr;
    NetService* netService = nullptr;
    AnimatedImageClipboard* animatedImageClipboard = nullptr;
};

} // namespace vorlane
