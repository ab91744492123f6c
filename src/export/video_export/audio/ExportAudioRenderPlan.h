#pragma once

#include "audio/bass/SfxTimeline.h"
#include "export/video_export/VideoExportTask.h"

#include <QList>
#include <QString>

// The soundtrack of one export, planned on the output's timeline before any
// audio is mixed: the music track, the track excerpt under the intro, every hit
// sound of the exported range and the touch-hold loops. Times are seconds: chart
// seconds for notes, audio seconds after the timing offsets, and render seconds
// from the output's first sample (audio second a lies at a - timelineOriginSeconds).
namespace vorlane::video_export {

struct ExportTimeline {
    double leadInSeconds = 0.0;
    double introSeconds = 0.0;
    int introFrames = 0;
    double totalSeconds = 0.0;
    int totalFrames = 1;
    double renderSeconds = 0.0; // totalFrames / fps: the length of the audio
    int outputFrames = 1; // totalFrames cut to the preview limit
    double outputSeconds = 0.0;

    friend bool operator==(const ExportTimeline&, const ExportTimeline&) = default;
};

// One audio file placed on the render timeline.
struct ExportAudioSource {
    bool enabled = false;
    QString path;
    double startSeconds = 0.0;
    double sourceOffsetSeconds = 0.0;
    double lengthSeconds = 0.0;
    double volume = 1.0;
    double fadeInSeconds = 0.0;
    double fadeOutSeconds = 0.0;

    friend bool operator==(const ExportAudioSource&, const ExportAudioSource&) = default;
};

struct ExportSfxEvent {
    QString key; // the hit's key after grouping, or "clock"
    QString sourceKey; // the sound whose sample plays (trimmed, lower case)
    double startSeconds = 0.0;
    double volume = 0.0;
    double maxDurationSeconds = -1.0; // -1: may sound to the end of the render

    friend bool operator==(const ExportSfxEvent&, const ExportSfxEvent&) = default;
};

struct ExportTouchHoldSegment {
    QString key = QStringLiteral("touchhold");
    QString sourceKey = QStringLiteral("touchhold");
    double startSeconds = 0.0;
    double sourceOffsetSeconds = 0.0;
    double volume = 0.0;
    double durationSeconds = 0.0;

    friend bool operator==(const ExportTouchHoldSegment&, const ExportTouchHoldSegment&) = default;
};

struct ExportAudioRenderPlan {
    double rangeStartSeconds = 0.0;
    double rangeEndSeconds = 0.0;
    double leadInSeconds = 0.0;
    double introSeconds = 0.0;
    int introFrames = 0;
    double timelineOriginSeconds = 0.0; // the audio second at render second 0
    double totalSeconds = 0.0;
    double renderSeconds = 0.0;
    int totalFrames = 0;
    QString sfxDirectory;
    QList<TimelineNoteMarker> notes; // the task's notes inside the audio window
    ExportAudioSource track;
    ExportAudioSource introTrack;
    QList<ExportSfxEvent> sfxEvents;
    QList<ExportTouchHoldSegment> touchHoldSegments;
};

// A scheduled hit after grouping, in audio seconds.
struct SfxHit {
    double timeSeconds = 0.0;
    QString key;
    double volume = 0.0;
    double cutSeconds = -1.0; // the next hit of the same key; -1: none
    double graceSeconds = 0.0;

    friend bool operator==(const SfxHit&, const SfxHit&) = default;
};

// A stretch of time owned by one touch-hold voice.
struct TouchHoldOwnedSegment {
    double start = 0.0;
    double end = 0.0;
    int owner = -1;
    double offset = 0.0; // into the owner's sample

    friend bool operator==(const TouchHoldOwnedSegment&, const TouchHoldOwnedSegment&) = default;
};

// Lead-in, intro and frame counts of the output.
ExportTimeline computeExportTimeline(const VideoExportTask& task);

// The whole plan; false with "audio render plan output is null" or "preview SFX
// directory could not be resolved" (only when sounds are planned), the caller's
// plan untouched.
bool buildAudioRenderPlan(const VideoExportTask& task, ExportAudioRenderPlan* plan, QString* error);

// Simultaneous hits merged into one per key; pass-through sounds first.
QList<SfxHit> mergeSimultaneousSfx(const QList<preview_audio::SfxEvent>& items, bool muteBreakSlideTails);
// Each repeatable sound is cut where the same sound is struck next.
void applySfxChokeTimes(QList<SfxHit>& hits);
// The clock ticks on the first beats from chart second 0 (full-range exports only).
void appendClockCountEvents(
    const VideoExportTask& task, const PreviewAudioSettings& settings, ExportAudioRenderPlan* plan);
// One touch-hold voice at a time: the latest-started hold owns each stretch.
QList<TouchHoldOwnedSegment> mergeTouchHoldIntervals(const QList<preview_audio::TouchHoldSpan>& intervals);
QList<ExportTouchHoldSegment> buildTouchHoldSegments(
    const QList<preview_audio::TouchHoldSpan>& intervals, double origin, double renderSeconds, double volume);
// Drops what would sound before render second `before` and cuts touch holds to it.
void trimAudioPlanBefore(ExportAudioRenderPlan* plan, double before);

} // namespace vorlane::video_export
