#pragma once

#include "core/chart/parser/TimelineNoteMarker.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace vorlane::latency {

// What the latency sandbox asks of the runtime session: the document's tempo
// values, the runtime's note list and timeline, playback and the preview's
// sound effects. Operations on parts the session lacks (no timeline bridge, no
// sound-effect runtime) do nothing.
class LatencySandboxHost {
public:
    virtual ~LatencySandboxHost() = default;

    // "wholebpm" as the coordinator reads it; 0 when missing or not positive.
    virtual double coordinatorDocumentBpm() const = 0;
    // Chart texts of the document's difficulties in ascending difficulty order.
    virtual QStringList chartTextsInDifficultyOrder() const = 0;
    // The document's "first" metadata as written.
    virtual QString documentFirstField() const = 0;
    virtual int coordinatorDocumentClockCount() const = 0;
    virtual quint64 workspaceGeneration() const = 0;
    virtual QString currentTrackPath() const = 0;
    virtual void setDocumentBpm(double bpm) = 0;
    virtual void setDocumentOffsetSeconds(double seconds) = 0;
    virtual void setDocumentClockCount(int count) = 0;

    virtual void stopPlayback(bool keepPosition) = 0;
    virtual bool isPlaying() const = 0;
    virtual double livePlaybackSecond() const = 0;
    virtual double currentSecond() const = 0;
    virtual double chartLengthSeconds() const = 0;

    virtual void preparePreviewSfxOnDemand() = 0;
    // Stops every sound and drops retained playback.
    virtual void silencePreviewSfx() = 0;
    virtual void configureSfxTimeline(const QList<TimelineNoteMarker>& notes) = 0;
    virtual void resumeSfxAt(double second) = 0;
    // Applies the levels in force; while the sandbox is active those are its own.
    virtual void applyPreviewAudioLevels() = 0;

    virtual QList<TimelineNoteMarker> noteList() const = 0;
    virtual QByteArray noteListSignature() const = 0;
    virtual void setNoteList(const QList<TimelineNoteMarker>& notes, const QByteArray& signature) = 0;
    // Parses the metronome text for the timeline and builds its notes shifted by
    // `offsetSeconds`, with their signature.
    virtual QList<TimelineNoteMarker> buildMetronomeNotes(
        const QString& chartText, double offsetSeconds, QByteArray* signature) const = 0;
    virtual void setPreviewTimelineNotes(const QList<TimelineNoteMarker>& notes) = 0;
    // Rebuilds the timeline's chart index from the text and hands its snapshot to the timeline.
    virtual void rebuildTimelineIndex(const QString& chartText, double offsetSeconds) = 0;
    // The timeline render state, invalid when there is no timeline bridge; an
    // invalid value given back restores the default state.
    virtual QVariant timelineRenderState() const = 0;
    virtual void setTimelineRenderState(const QVariant& state) = 0;

    virtual void setSandboxActive(bool active) = 0;
    // Marks the timeline as built (sandbox timeline flag and built-timeline mark) or clears the flag.
    virtual void setSandboxTimeline(bool built) = 0;
    virtual void installPlaybackHooks(std::function<void()> rebuild) = 0;
    virtual void clearPlaybackHooks() = 0;

    // The playhead steps: paused second (with a reason), timeline, preview, announcement.
    virtual void movePausedSecond(const QString& reason, double second) = 0;
    virtual void setTimelinePlayhead(double second) = 0;
    virtual void setPreviewPlayhead(double second) = 0;
    virtual void notifyPreviewPlayheadChanged() = 0;
};

} // namespace vorlane::latency
