#pragma once

#include "app/runtime/playback/ValidationOverlayOptions.h"
#include "app/services/analysis/AnalysisOverlayData.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "preview/runtime/assets/PreviewSceneAssets.h"
#include "preview/runtime/stats/PreviewProgressStats.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <limits>
#include <memory>

namespace vorlane::preview::scene {

// Everything one preview frame is drawn from. A value type: copies share the
// implicitly shared Qt members and the two shared pointers, so a copy is cheap.
// The runtime publishes immutable copies; export builds its own.
struct PreviewFrameState {
    // Font file per HUD area: 0 chart info, 1 timestamp, 2 centre display,
    // 3 object statistics, 4 debug; empty or missing falls back to the built-in fonts.
    QStringList hudFontPaths;
    // The chart's notes.
    QList<TimelineNoteMarker> notes;
    // The firework warm-up's seed (isTouchFirework) while it runs: kept apart
    // from the chart's notes, which stay shared with whoever handed them in.
    QList<TimelineNoteMarker> warmupNotes;
    std::shared_ptr<const PreviewProgressStatsCache> progressStatsCache;
    AnalysisOverlayData analysisOverlay;
    vorlane::runtime::ValidationOverlayOptions validationOverlayOptions; // carried, never interpreted here

    // Stage background inputs that only export fills.
    QImage stageStillImage;
    QImage stageBackgroundImage;
    QImage stageVideoFrame; // preferred over the still image, that over the background image
    quint64 stageVideoFrameKey = 0; // 0: the image's cache key is the identity
    double stageVideoFrameConvertMs = 0.0;
    std::shared_ptr<const void> stageVideoFrameSource; // non-null: the frame came from video

    bool externalStageMediaActive = false;
    int stageBackgroundSource = 0; // 1: the stage media host's own surface draws the background
    int stageMediaType = 0; // 0 none, 1 image, 2 video
    bool stageMediaDecoding = false;
    double stageMediaTime = 0.0;
    double stageMediaDelta = 0.0; // video position minus chart second
    qint64 stageMediaFrameAgeMs = -1; // negative: unknown
    qint64 stageMediaFramesTotal = 0;
    double stageMediaFrameRate = 0.0;
    double stageMediaFrameIntervalAvgMs = 0.0;
    double stageMediaFrameIntervalMaxMs = 0.0;
    qint64 stageMediaStallsTotal = 0;
    bool stageMediaStalled = false;
    QString stageMediaDecoder;

    QImage outlineImage;
    double outlineInnerRatio = 0.0;
    runtime::PreviewNoteTextureSet noteTextures;
    runtime::PreviewJudgeTextTextureSet judgeTextTextures;
    runtime::PreviewEffectTextureSet effectTextures;

    // Display settings.
    double brightnessOuter = 0.5;
    double brightnessInner = 0.2;
    double layoutSquareScale = 0.95;
    double fireworkBrightness = 1.0;
    int fireworkStyle = 0; // 0 standard, others modern
    bool smoothBrightness = false;
    int scaleMode = 0;
    double tapFlowSpeed = 7.5;
    double touchFlowSpeed = 7.5;
    bool slideEarlierOnTop = true;
    int tapJudgeTextDistance = 0;
    int judgeEffectStyle = 0;
    bool showDebugInfo = false;
    bool showTimestamp = true;
    bool showObjectStatsHud = false;
    bool showChartInfoHud = false;
    bool mineNotesEnabled = true;
    int centerDisplayMode = 0;
    QString chartTitle;
    QString chartArtist;
    QString chartDifficulty;
    QString chartDesigner;

    // Touch-pad authoring; pad names are upper case.
    QString hoveredTouchPad;
    QString pressedTouchPad;
    bool touchPadAuthoringEnabled = false;

    double playheadSeconds = 0.0;
    // When finite, the HUD time and the statistics use it instead of the playhead (export only).
    double hudPlayheadOverride = std::numeric_limits<double>::quiet_NaN();
    quint64 revision = 0; // raised when what the stage draws from the chart changes
    quint64 notesGeneration = 0; // raised when a reset releases the note list

    // Frame pacing figures of the three timing rings.
    double presentFps = 0.0;
    double tickFps = 0.0;
    double updateRequestFps = 0.0;
    double presentMaxIntervalMs = 0.0;
    double tickMaxIntervalMs = 0.0;
    double updateRequestMaxIntervalMs = 0.0;
    int presentStutterCount = 0;
    int tickStutterCount = 0;
    int updateRequestStutterCount = 0;
    double pacingTargetFps = 0.0;
    double displayRefreshRate = 0.0;
    quint64 tickSequence = 0;
    quint64 updateSequence = 0;
    quint64 presentCount = 0;
    bool displayRefreshPacing = false;

    PreviewProgressStats progressStats; // at the HUD time
};

// The HUD time of a frame: the override when finite, else the playhead.
double hudSeconds(const PreviewFrameState& state);

// Export's per-frame step: the statistics at the HUD time, all zero without a cache.
void refreshProgressStats(PreviewFrameState& state);

// The warm-up firework the runtime keeps behind the playhead: a touch firework
// far outside the stage.
bool isTouchFirework(const TimelineNoteMarker& note);

} // namespace vorlane::preview::scene
