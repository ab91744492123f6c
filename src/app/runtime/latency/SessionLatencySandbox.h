#pragma once

#include "app/runtime/Session.h"
#include "app/runtime/playback/latency/LatencySandboxController.h"
#include "app/runtime/playback/latency/LatencySandboxHost.h"

namespace vorlane {
class ApplicationServices;
}

namespace vorlane::runtime {

// The latency sandbox's view of the session: the coordinator's document
// values and transport, the runtime's note list and flags, and the runtime
// objects the metronome plays on (sound-effect runtime, preview runtime,
// timeline state bridge and chart index); an object the runtime lacks is skipped.
class SessionLatencySandboxHost final : public latency::LatencySandboxHost {
public:
    SessionLatencySandboxHost(Session& session, ApplicationServices& services);

    double coordinatorDocumentBpm() const override;
    QStringList chartTextsInDifficultyOrder() const override;
    QString documentFirstField() const override;
    int coordinatorDocumentClockCount() const override;
    quint64 workspaceGeneration() const override;
    QString currentTrackPath() const override;
    void setDocumentBpm(double bpm) override;
    void setDocumentOffsetSeconds(double seconds) override;
    void setDocumentClockCount(int count) override;

    void stopPlayback(bool keepPosition) override;
    bool isPlaying() const override;
    double livePlaybackSecond() const override;
    double currentSecond() const override;
    double chartLengthSeconds() const override;

    void preparePreviewSfxOnDemand() override;
    void silencePreviewSfx() override;
    void configureSfxTimeline(const QList<TimelineNoteMarker>& notes) override;
    void resumeSfxAt(double second) override;
    void applyPreviewAudioLevels() override;

    QList<TimelineNoteMarker> noteList() const override;
    QByteArray noteListSignature() const override;
    void setNoteList(const QList<TimelineNoteMarker>& notes, const QByteArray& signature) override;
    QList<TimelineNoteMarker> buildMetronomeNotes(
        const QString& chartText, double offsetSeconds, QByteArray* signature) const override;
    void setPreviewTimelineNotes(const QList<TimelineNoteMarker>& notes) override;
    void rebuildTimelineIndex(const QString& chartText, double offsetSeconds) override;
    QVariant timelineRenderState() const override;
    void setTimelineRenderState(const QVariant& state) override;

    void setSandboxActive(bool active) override;
    void setSandboxTimeline(bool built) override;
    void installPlaybackHooks(std::function<void()> rebuild) override;
    void clearPlaybackHooks() override;

    void movePausedSecond(const QString& reason, double second) override;
    void setTimelinePlayhead(double second) override;
    void setPreviewPlayhead(double second) override;
    void notifyPreviewPlayheadChanged() override;

private:
    Session& m_session;
    ApplicationServices& m_services;
    RuntimeContext& m_runtime;
    // The coordinator's parse mark while the metronome stands in for the chart.
    bool m_sandboxTimeline = false;
    bool m_savedAppliedValid = false;
    quint64 m_savedAppliedRequestId = 0;
};

namespace detail {
// Constructed before and destroyed after the controller that uses it.
struct SessionLatencySandboxHostMember {
    SessionLatencySandboxHostMember(Session& session, ApplicationServices& services)
        : sandboxHost(session, services)
    {
    }
    SessionLatencySandboxHost sandboxHost;
};
} // namespace detail

// The sandbox controller the session builds and publishes as its LatencyEngine.
class SessionLatencySandbox final : private detail::SessionLatencySandboxHostMember,
                                    public latency::LatencySandboxController {
public:
    SessionLatencySandbox(Session& session, ApplicationServices& services);
};

// Builder for the session's latency sandbox slot.
std::function<std::unique_ptr<LatencyEngine>(Session&)> latencySandboxBuilder(ApplicationServices& services);

} // namespace vorlane::runtime
