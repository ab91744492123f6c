#pragma once

#include "app/runtime/export/IntroTrackInfo.h"
#include "app/services/analysis/AnalysisOverlayData.h"
#include "app/ui/settings/TimingOffsets.h"
#include "audio/bass/PreviewAudioSettings.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

class QDebug;

namespace vorlane::video_export {

// Which files an export writes.
enum VideoExportOutputMode : int {
    OutputMp4 = 0,
    OutputWav = 1,
    OutputMp4AndWav = 2,
    OutputGif = 3,
};

// Font files of the five HUD areas, in the order chart info, timestamp, centre
// display, object statistics, debug.
inline constexpr int kExportHudFontAreaCount = 5;

// Everything one export needs, fully resolved. A plain value record; export
// steps only read it.
struct VideoExportTask {
    std::array<QString, kExportHudFontAreaCount> hudFontPaths;
    QString outputPath;
    int outputMode = OutputMp4;
    QString chartPath;
    QString mediaPath;
    QString trackPath;
    QString skinDirectory;
    QList<TimelineNoteMarker> notes; // shifted by the chart's "first" offset
    AnalysisOverlayData analysis;
    // The analysis settings, in the order the playability analysis takes them.
    int renderMode = 0;
    bool showSlideTracks = true;
    bool showJudgeMarkers = false;
    bool showTouchTrail = false;
    bool showChartReviewSlideJudgeOverlay = true;
    bool showChartReviewTapJudgeOverlay = false;
    bool showChartReviewBreakJudgeOverlay = false;
    bool showChartReviewTouchJudgeOverlay = false;
    bool wifiNeedC = false;
    bool analysisSwitch = true;
    int handRadiusPx = 30;
    double staticTapOnSlideThresholdSeconds = 0.2;
    PreviewAudioSettings audioSettings;
    TimingOffsets timingOffsets;
    double backgroundBrightnessOuter = 0.5;
    double backgroundBrightnessInner = 0.2;
    double layoutSquareScale = 0.95;
    double fireworkBrightness = 1.0;
    int fireworkStyle = 0;
    bool smoothBrightness = false;
    int outlineVariant = 1;
    QString outlineImagePath;
    int backgroundScaleMode = 0;
    double tapFlowSpeed = 7.5;
    double touchFlowSpeed = 7.5;
    bool slideEarlierSecondAndTextOnTop = true;
    int tapJudgeTextDistance = 0;
    int judgeEffectStyle = 0;
    double startSeconds = 0.0;
    double durationSeconds = 0.0;
    int outputWidth = 1080;
    int outputHeight = 1080;
    int fps = 60;
    double previewLimitSeconds = 0.0; // above 0: the output is cut to this length
    int audioBitrateKbps = 192;
    int rateMode = 0;
    int qualityLevel = 1;
    int sizeLimitMb = 100;
    int videoBitrateKbps = 8000;
    bool fullRangeExport = true;
    bool showTimestamp = true;
    bool showObjectStatsHud = false;
    bool showChartInfoHud = false;
    runtime::IntroTrackInfo intro;
    QString introSoundFile;
    QString chartTitle;
    QString chartArtist;
    QString difficultyLabel;
    QString chartDesigner;
    int centerDisplayMode = 0;
    int skinWaitMs = 2000;
    int clockCount = 0;
    bool clockCountEnabled = true;
    double bpm = 0.0;

    friend bool operator==(const VideoExportTask&, const VideoExportTask&) = default;
};

// What every export entry returns. On failure `details` ends with the log paths.
struct VideoExportResult {
    bool success = false;
    QString error; // "ok", a short failure text, or "canceled"
    QString details;
    // On success, the output path the files were written under: the task's own,
    // or the next free numbered name when a file took that one meanwhile.
    QString outputPath;

    friend bool operator==(const VideoExportResult&, const VideoExportResult&) = default;
};

// Percent 0..100 with a status text, or -1 with an empty text for a bare
// cancellation poll. Returns true to cancel. May be empty (never cancels).
using ExportProgressCallback = std::function<bool(int, const QString&)>;

QDebug operator<<(QDebug debug, const VideoExportResult& result);

} // namespace vorlane::video_export
