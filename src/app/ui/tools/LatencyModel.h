#pragma once

#include "app/ui/tempo/TempoDetection.h"
#include "task/LocalizedText.h"

#include <QObject>
#include <QString>

namespace vorlane {
class LatencyEngine;
}
namespace vorlane::latency {
class LatencySandboxController;
}

namespace vorlane::ui {

// The object behind the latency calibration page: the chart's tempo, first-beat
// offset and count-in clicks, the sandbox's subdivision and click volume, and
// tempo and offset detection from the track audio. It reaches the runtime only
// through the latency engine in the container's slot, read at every call.
// Detection decodes on the GUI thread, once per track. GUI thread only.
class LatencyModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double bpm READ bpm WRITE setBpm NOTIFY valuesChanged)
    Q_PROPERTY(double offsetSeconds READ offsetSeconds WRITE setOffsetSeconds NOTIFY valuesChanged)
    Q_PROPERTY(int clockCount READ clockCount WRITE setClockCount NOTIFY valuesChanged)
    Q_PROPERTY(int subdivision READ subdivision WRITE setSubdivision NOTIFY valuesChanged)
    Q_PROPERTY(int sfxVolumePercent READ sfxVolumePercent WRITE setSfxVolumePercent NOTIFY valuesChanged)
    Q_PROPERTY(bool trackAvailable READ trackAvailable NOTIFY valuesChanged)
    Q_PROPERTY(QString bpmDetectResult READ bpmDetectResult NOTIFY detectionChanged)
    Q_PROPERTY(QString offsetDetectResult READ offsetDetectResult NOTIFY detectionChanged)

public:
    explicit LatencyModel(LatencyEngine* const* engineSlot, QObject* parent = nullptr);
    ~LatencyModel() override;

    double bpm() const { return m_bpm; }
    void setBpm(double bpm);
    double offsetSeconds() const { return m_offset; }
    void setOffsetSeconds(double seconds);
    int clockCount() const { return m_clockCount; }
    void setClockCount(int count);
    int subdivision() const;
    void setSubdivision(int subdivision);
    int sfxVolumePercent() const;
    void setSfxVolumePercent(int percent);
    bool trackAvailable() const;
    // Rendered in the current language at every read.
    QString bpmDetectResult() const { return m_bpmResult.toString(); }
    QString offsetDetectResult() const { return m_offsetResult.toString(); }

    Q_INVOKABLE void enter();
    Q_INVOKABLE void leave();
    // Reads the document's values; another document clears the results and the analysis.
    Q_INVOKABLE void refreshFromDocument();
    Q_INVOKABLE void detectBpm();
    Q_INVOKABLE void detectOffset();

signals:
    void valuesChanged();
    void detectionChanged();

private:
    LatencyEngine* engine() const;
    latency::LatencySandboxController* sandbox() const;
    void adoptBpm(double bpm);
    void adoptOffset(double seconds);
    bool decodeTrack();
    void dropAnalysis();

    LatencyEngine* const* m_engineSlot = nullptr;
    double m_bpm = 120.0;
    double m_offset = 0.0;
    int m_clockCount = 4;
    quint64 m_documentKey = 0;
    bool m_documentSeen = false;
    LocalizedText m_bpmResult;
    LocalizedText m_offsetResult;
    QString m_decodedPath;
    tempo::OnsetEnvelope m_onsetEnvelope;
    tempo::OnsetEnvelope m_fineEnvelope;
    double m_trackDuration = 0.0;
    QString m_meterHint = QStringLiteral("4/4");
    double m_meterValue = 0.0;
    bool m_meterFound = false;
};

} // namespace vorlane::ui
