#pragma once

#include "export/video_export/VideoExportTask.h"

#include <QJsonObject>
#include <QString>

#include <array>

namespace vorlane::video_export {

inline constexpr QLatin1StringView kExportSnapshotSchema { "vorlane_export_snapshot_v2" };

// One export job as the editor hands it to the export worker: the whole chart
// text, the difficulty, and every render, audio, timing, intro and output
// setting. Enumerated settings are held as their integers.
struct VideoExportSnapshot {
    QString schema = kExportSnapshotSchema;
    QString jobId;
    QString createdAtUtc;

    // "chart"
    QString textUtf8;
    int difficultyId = 0;
    QString difficultyName;
    QString originalChartPath;
    QString projectDir;

    std::array<QString, kExportHudFontAreaCount> hudFonts;

    // "resources"
    QString trackPath;
    QString backgroundMediaPath;
    QString skinDir;
    QString outlineImagePath;

    // "render"
    double backgroundBrightnessOuter = 0.5;
    double backgroundBrightnessInner = 0.2;
    double layoutSquareScale = 0.95;
    double fireworkBrightness = 1.0;
    int fireworkStyle = 0;
    bool smoothBrightness = false;
    int outlineVariant = 1;
    int backgroundScaleMode = 0;
    double tapFlowSpeed = 7.5;
    double touchFlowSpeed = 7.5;
    bool slideEarlierSecondAndTextOnTop = true;
    int tapJudgeTextDistance = 0;
    int judgeEffectStyle = 0;
    int renderMode = 0;
    bool showSlideTracks = true;
    bool showJudgeMarkers = false;
    bool showTouchTrail = false;
    bool showChartReviewSlideJudgeOverlay = true;
    bool showChartReviewTapJudgeOverlay = false;
    bool showChartReviewBreakJudgeOverlay = false;
    bool showChartReviewTouchJudgeOverlay = false;
    bool wifiNeedC = false;
    int handRadiusPx = 30;
    bool analysisSwitch = true; // no key of its own: always true
    double staticTapOnSlideThresholdSeconds = 0.2;
    bool showTimestamp = true;
    bool showObjectStatsHud = false;
    bool showChartInfoHud = false;
    bool clockCountEnabled = true;
    int centerDisplayMode = 0;
    int skinWaitMs = 2000;

    PreviewAudioSettings audio;
    TimingOffsets timing;

    // "export"
    double startSeconds = 0.0;
    double durationSeconds = 0.0;
    int outputWidth = 1080;
    int outputHeight = 1080;
    int fps = 60;
    int audioBitrateKbps = 192;
    int rateMode = 0;
    int qualityLevel = 1;
    int sizeLimitMb = 100;
    int videoBitrateKbps = 8000;
    bool fullRangeExport = true;
    QString outputPath;
    int outputMode = OutputMp4;

    // "intro"
    runtime::IntroTrackInfo intro;
    QString introSoundFile; // "sound_file": a file name only

    friend bool operator==(const VideoExportSnapshot&, const VideoExportSnapshot&) = default;
};

// The snapshot's JSON form; enumerations are written as tokens.
QJsonObject exportSnapshotToJson(const VideoExportSnapshot& snapshot);

// Reads a snapshot of schema "vorlane_export_snapshot_v2" (or one without a
// schema). Malformed values take defaults or clamps; false with a message and
// the output untouched when the schema, the chart text, the difficulty or the
// output path is unusable.
bool exportSnapshotFromJson(const QJsonObject& object, VideoExportSnapshot* output, QString* error);

// 0 fill, 1 fit, 2 square_fit, 3 inner_circle_fit_outer_fill, with aliases; else 0.
int backgroundScaleModeFromToken(const QString& token);
// 0 point, 1 line, 2 judge_area, 3 judge_area_labeled, with aliases; else 1.
int outlineVariantFromToken(const QString& token);

} // namespace vorlane::video_export
