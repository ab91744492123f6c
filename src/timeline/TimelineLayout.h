#pragma once

#include "timeline/TimelineRenderState.h"
#include "timeline/TimelineValidationMarkers.h"
#include "timeline/waveform/WaveformData.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>

#include <array>
#include <memory>

namespace vorlane::timeline {

// Revision counters of one scene: itemRevision, bridgeRevision, gridRevision,
// waveRevision, headerRevision, notesRevision, overlayRevision, dynRevision.
using SceneRevisions = std::array<quint64, 8>;
enum SceneRevisionSlot : int {
    RevisionItemSlot = 0,
    RevisionViewportSlot,
    RevisionGridSlot,
    RevisionWaveSlot,
    RevisionHeaderSlot,
    RevisionNotesSlot,
    RevisionOverlaySlot,
    RevisionDynamicSlot,
};

// Everything one layout or scene computation of the timeline reads.
struct TimelineSceneInput {
    TimelineRenderState renderState;
    std::shared_ptr<const waveform::WaveformData> waveform; // may be null
    ValidationMarkerTable validationMarkers;
    QSize viewportSize; // each side rounded up, at least 1 by 1
    QFont baseFont;
    QString skinDirectory;
    double scrollX = 0.0; // content pixels
    int headerLeftLimit = 0;
    int headerRightLimit = 0; // below 1: the viewport width
    int headerMarkerLeftLimit = 0;
    int headerMarkerRightLimit = 0; // below 1: the viewport width
    int overscan = 0;
    double zoomScale = 0.5;
    double waveformBrightness = 0.5;
    double measureLineBrightness = 0.5;
    double playbackStartSecond = 0.0;
    double playheadSecond = 0.0;
    double cursorSecond = 0.0;
    double durationSeconds = -1.0; // -1 while none is set
    bool showSlideTracks = true;
    bool playheadHidden = false;
    bool dragging = false;
    SceneRevisions revisions {};
};

// The strip's geometry: a 36-pixel header, a 32-pixel lane-number column and
// nine lanes; paddings let every second from 0 to the end reach the view's centre.
struct TimelineLayout {
    QSize viewportSize;
    int timelineLeft = 0;
    int headerHeight = 0;
    double laneAreaHeight = 0.0;
    double laneHeight = 0.0;
    int laneCount = 0;
    int leadingPad = 0;
    int trailingPad = 0;
    int contentWidth = 0;
    double displayStart = 0.0;
    double displayEnd = 0.0;
    double pps = 0.0; // pixels per second
    double scale = 1.0; // 0.25 to 1, for fonts and marker sizes
    double duration = 0.0;
};

inline constexpr int kTimelineLeft = 32;
inline constexpr int kTimelineHeaderHeight = 36;
inline constexpr int kTimelineLaneCount = 9;
// The header and nine lanes of five pixels.
inline constexpr int kTimelineMinimumViewportHeight = 81;
// The widest timeline in pixels: far inside an int, so that a chart whose
// slide lasts years ends its timeline there instead of wrapping round.
inline constexpr double kTimelineMaxContentSpan = double(1 << 29);

TimelineLayout computeLayout(const TimelineSceneInput& input);
// max(0, contentWidth - viewport width).
int maxScroll(const TimelineLayout& layout);
// Content x of a second, not rounded.
double layoutSecondToContentX(const TimelineLayout& layout, double second);
constexpr int minimumViewportHeight()
{
    return kTimelineMinimumViewportHeight;
}

} // namespace vorlane::timeline
