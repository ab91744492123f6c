#pragma once

#include "app/runtime/playback/NormalizeSettings.h"
#include "app/runtime/playback/PlaybackClockState.h"
#include "app/runtime/playback/TimelineRuntimeState.h"
#include "app/runtime/playback/ValidationOverlayOptions.h"
#include "app/ui/editor/EditorCompletionCandidates.h"
#include "app/ui/settings/TimingOffsets.h"
#include "audio/bass/PreviewAudioSettings.h"

#include <QElapsedTimer>
#include <QRect>
#include <QString>
#include <QStringList>

class PreviewRuntime;
class PreviewStageMediaHost;
class QtPreviewSfxRuntime;
class PreviewAudioDeviceWatcher;
class QuickShellPreviewCompositeSurface;
class QThreadPool;

namespace vorlane::runtime {

// The runtime state block: one per session, shared by reference with every
// host. GUI thread only; the warm-up tasks never touch it.
struct RuntimeContext {
    RuntimeContext(TimelineRuntimeState& timelineState, PlaybackClockState& clockState)
        : timeline(timelineState)
        , clock(clockState)
    {
    }
    RuntimeContext(const RuntimeContext&) = delete;
    RuntimeContext& operator=(const RuntimeContext&) = delete;

    TimelineRuntimeState& timeline;
    PlaybackClockState& clock;

    // Runtime objects; null until their subsystems create them.
    PreviewRuntime* previewRuntime = nullptr;
    PreviewStageMediaHost* stageMediaHost = nullptr;
    QuickShellPreviewCompositeSurface* compositeSurface = nullptr;
    QtPreviewSfxRuntime* sfxRuntime = nullptr;
    PreviewAudioDeviceWatcher* deviceWatcher = nullptr;
    QThreadPool* warmupPool = nullptr;

    // Flags.
    bool shellAllTabsSelectable = false;
    bool shellModeSecond = false;
    bool followPreview = true;
    bool viewportLock = true;
    bool followProgress = true;
    bool runtimeDebugOutput = false;
    bool stageMediaDeferred = false;
    bool latencySandboxActive = false;
    bool exportAuditionActive = false;

    // Document.
    QString previousFilePath;
    QString chartFilePath; // the open chart file; empty when none
    QString windowTitle;
    QString trackPath;
    int currentDifficulty = 0;
    QString activePageId = QStringLiteral("metadata");
    bool chartModified = false;
    double anchorRedirectFromSecond = -1.0;
    double anchorRedirectToSecond = -1.0;
    int lastOpenedDifficulty = 0;

    // Workbench and files.
    QRect rootWindowFrameGeometry; // where the main window first appeared; null until shown
    QString lastOpenFile;
    QString lastOpenDirectory;
    QStringList recentFiles; // newest first
    bool reopenLastFile = true;

    // Editor.
    int editorFontSize = 0; // 0 until the settings are loaded
    double editorLineSpacing = 1.0;
    bool editorHalfWidthInput = true;
    bool editorOverwriteMode = false;
    bool editorAutoCompletion = true;
    bool editorImeInputDisabled = true;
    editor_assist::EditorCompletionCandidates completionCandidates = editor_assist::defaultCompletionCandidates();
    double bottomTabsContentScale = 1.0;
    double previewPaneWidthRatio = 0.0; // 0: no ratio stored
    bool outlineDockCollapsed = false;
    int outlineDockExpandedWidth = 190;

    // Overlays and analysis options.
    bool showSlideTracks = true;
    bool showJudgeMarkers = false;
    bool showTouchTrail = false;
    ValidationOverlayOptions overlay;

    // Preview render settings.
    double brightnessOuter = 0.5;
    double brightnessInner = 0.2;
    double layoutSquareScale = 0.95;
    double fireworkBrightness = 1.0;
    int fireworkStyle = 0; // 0 standard, 1 modern
    bool smoothBrightness = false;
    int backgroundScaleMode = 0; // 0 fill, 1 fit, 2 square_fit, 3 inner_circle_fit_outer_fill
    double tapFlowSpeed = 7.5;
    double touchFlowSpeed = 7.5;
    bool showDebugInfo = false;
    bool showTimestamp = true;
    bool showObjectStatsPreview = false;
    bool showObjectStatsExport = false;
    bool showChartInfoPreview = false;
    bool showChartInfoExport = false;
    bool showValidationSummary = true;
    int canvasFrameRateMode = 3;
    int pvFrameRateMode = 0;
    bool videoDecodePrefersSoftware = false;
    double canvasAspectRatio = 1.0;
    bool autoRestoreSquareAfterExport = false;
    bool touchPadAuthoringShortcut = true;
    bool forceLabeledJudgeLineWhenPaused = true;
    bool outlineFollowsDefault = true;
    QString customOutlineFileName;
    bool previewHoldKeyDown = false;
    bool touchPadHoldActive = false;
    bool exportPreviewActive = false;
    bool swapSidePanels = false;
    NormalizeSettings normalize;

    // Preview audio and timing.
    PreviewAudioSettings audioSettings;
    PreviewAudioSettings defaultAudioSettings;
    bool breakSlideTailCheerMuted = false;
    bool chartAudioSavePending = false;
    TimingOffsets timingOffsets;
    TimingOffsets timingOffsetsBaseline;

    // Sound-effect preparation and data warm-up.
    bool sfxAssetsLoaded = false; // the runtime confirmed an asset reload for this chart
    quint64 sfxReloadRequestGeneration = 0;
    quint64 sfxReloadRequestId = 0; // 0 when no reload is outstanding
    quint64 warmupGeneration = 0;
    quint64 warmedGeneration = 0;
    QString warmedChartPath;
    QString warmedTrackPath;
    QString warmedSfxDirectory;

    // Stage media binding.
    bool stageMediaReady = false;
    bool stageMediaReapplyPending = false;
    bool stageMediaReapplyQueued = false;
    QString stageChartPath;
    QString stageMediaOverride;
    double stagePausedSecond = 0.0;

    // Export.
    quint64 exportProgressToken = 0;

    QElapsedTimer frameClock;
};

} // namespace vorlane::runtime
