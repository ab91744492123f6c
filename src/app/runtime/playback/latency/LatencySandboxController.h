#pragma once

#include "app/runtime/playback/ports/LatencyEngine.h"
#include "app/runtime/playback/latency/LatencySandboxHost.h"
#include "audio/bass/PreviewAudioSettings.h"

#include <QObject>
#include <QPointer>

namespace vorlane::latency {

// The latency calibration sandbox: while active the preview and timeline play
// a metronome chart (one tap per subdivision at the chosen tempo and offset)
// instead of the document's notes, which come back unchanged when it is left.
// The chart text itself is never touched. GUI thread only.
class LatencySandboxController : public QObject, public vorlane::LatencyEngine {
    Q_OBJECT

public:
    // `host` outlives nothing: every operation checks `hostLifetime` first.
    LatencySandboxController(LatencySandboxHost* host, QObject* hostLifetime, QObject* parent = nullptr);
    ~LatencySandboxController() override;

    // The document's tempo values as the latency page shows them.
    double documentBpm() const override;
    double documentOffsetSeconds() const override;
    int documentClockCount() const override;
    quint64 documentGeneration() const override;
    QString currentTrackPath() const;
    void setDocumentBpm(double bpm) override;
    void setDocumentOffsetSeconds(double seconds) override;
    void setDocumentClockCount(int count) override;
    LatencySandboxController* sandboxController() { return this; }
    void stopSandboxPlayback();

    // The engine's names for the last three.
    QString trackPath() const override { return currentTrackPath(); }
    QObject* asObject() override { return sandboxController(); }
    void stopPreviewIfActive() override { stopSandboxPlayback(); }

    bool isActive() const { return m_active; }
    double bpm() const { return m_bpm; }
    double offsetSeconds() const { return m_offset; }
    int subdivision() const { return m_subdivision; }
    int sfxVolumePercent() const { return m_sfxVolumePercent; }
    bool snapshotHeld() const { return m_snapshotHeld; }

    // The levels the session applies while the sandbox is active: only the
    // answer sound (at the sandbox volume) over the track at its mixed level.
    PreviewAudioSettings sandboxAudioLevels(const PreviewAudioSettings& inForce) const;

    void setActive(bool active);
    void setBpm(double bpm);
    void setOffsetSeconds(double seconds);
    void setSubdivision(int subdivision);
    void setSfxVolumePercent(int percent);

signals:
    void parametersChanged();

private:
    bool hostAlive() const { return m_hostLifetime != nullptr && m_host != nullptr; }
    void enter();
    void leave();
    void buildSandboxTimeline();
    void applyPlayhead(double second);
    void rebuild();
    double sandboxLength() const;

    LatencySandboxHost* m_host;
    QPointer<QObject> m_hostLifetime;
    bool m_active = false;
    double m_bpm = 120.0;
    double m_offset = 0.0;
    int m_subdivision = 4;
    int m_sfxVolumePercent = 60;
    bool m_snapshotHeld = false;
    QList<TimelineNoteMarker> m_savedNotes;
    QByteArray m_savedSignature;
    QVariant m_savedTimelineState; // invalid: the default render state
};

} // namespace vorlane::latency
