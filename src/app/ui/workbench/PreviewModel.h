#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>

namespace vorlane {
class PlaybackControl;
class PreviewSurface;
class ShellNotifications;
} // namespace vorlane

namespace vorlane::ui {

// The QML facade of the chart preview: the transport, the render mode with the
// playability check's parameters and the six note-statistics entries. Every value
// is read from the runtime's preview surface and cached so that only the groups
// that changed are announced; every command goes to the playback control. Both
// are read through the service container's slots at each use. GUI thread only.
class PreviewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double positionSeconds READ positionSeconds WRITE setPositionSeconds NOTIFY positionChanged)
    Q_PROPERTY(double durationSeconds READ durationSeconds NOTIFY transportChanged)
    Q_PROPERTY(double lowerBoundSeconds READ lowerBoundSeconds NOTIFY transportChanged)
    Q_PROPERTY(double rate READ rate WRITE setRate NOTIFY transportChanged)
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged)
    Q_PROPERTY(QString renderMode READ renderMode NOTIFY renderModeChanged)
    Q_PROPERTY(QString renderModeLabel READ renderModeLabel NOTIFY renderModeChanged)
    Q_PROPERTY(bool muriCheckEnabled READ muriCheckEnabled NOTIFY renderModeChanged)
    Q_PROPERTY(bool smoothStarErase READ smoothStarErase NOTIFY renderModeChanged)
    Q_PROPERTY(int muriHandRadiusPx READ muriHandRadiusPx NOTIFY muriParametersChanged)
    Q_PROPERTY(int muriTapOnSlideThresholdMs READ muriTapOnSlideThresholdMs NOTIFY muriParametersChanged)
    Q_PROPERTY(QVariantMap muriParameterRanges READ muriParameterRanges CONSTANT)
    Q_PROPERTY(QVariantList statistics READ statistics NOTIFY statisticsChanged)
    Q_PROPERTY(bool statisticsAvailable READ statisticsAvailable NOTIFY statisticsChanged)
    Q_PROPERTY(QObject* runtime READ runtime CONSTANT)
    Q_PROPERTY(QObject* mediaHost READ mediaHost CONSTANT)
    Q_PROPERTY(double canvasAspectRatio READ canvasAspectRatio NOTIFY presentationChanged)

public:
    PreviewModel(ShellNotifications* shell, PreviewSurface* const* surfaceSlot, PlaybackControl* const* playbackSlot,
        QObject* parent = nullptr);

    double positionSeconds() const { return m_position; }
    double durationSeconds() const { return m_duration; }
    double lowerBoundSeconds() const { return m_lowerBound; }
    double rate() const { return m_rate; }
    bool playing() const { return m_playing; }
    QString renderMode() const { return m_renderModeText; }
    QString renderModeLabel() const { return m_renderModeLabel; }
    bool muriCheckEnabled() const { return m_checkEnabled; }
    bool smoothStarErase() const { return m_smoothStarErase; }
    int muriHandRadiusPx() const { return m_handRadius; }
    int muriTapOnSlideThresholdMs() const { return m_tapOnSlideThreshold; }
    static QVariantMap muriParameterRanges();
    QVariantList statistics() const { return m_statistics; }
    bool statisticsAvailable() const { return m_statisticsAvailable; }
    QObject* runtime() const;
    QObject* mediaHost() const;
    double canvasAspectRatio() const;

    void setPositionSeconds(double second);
    void setRate(double rate);
    void setPlaying(bool playing);

    Q_INVOKABLE void toggleRenderMode();
    Q_INVOKABLE void setMuriCheckEnabled(bool enabled);
    Q_INVOKABLE void setSmoothStarErase(bool enabled);
    Q_INVOKABLE void setMuriHandRadiusPx(int radiusPx);
    Q_INVOKABLE void setMuriTapOnSlideThresholdMs(int thresholdMs);
    Q_INVOKABLE void stop();
    Q_INVOKABLE void togglePlayback();
    Q_INVOKABLE void stopOrPlay();
    Q_INVOKABLE void setPlaybackRangeEnabled(bool enabled, double startSecond, double endSecond);
    Q_INVOKABLE void adjustRate(int direction);
    Q_INVOKABLE void logPreviewInteraction(const QString& action, const QString& payload);
    Q_INVOKABLE void logPreviewInteraction(const QString& action);
    Q_INVOKABLE void beginScrub();
    Q_INVOKABLE void updateScrub(double second);
    Q_INVOKABLE void endScrub(double second);

    // The skin the statistics icons come from, for the note icon provider.
    QString skinDirectory() const { return m_skinDirectory; }

    // Reads the surface and announces the groups that changed (every group when forced).
    void sync(bool force);

    // The rate parsed from a surface label such as "1.25x"; 1.0 when it is no number.
    static double rateFromLabel(const QString& label);
    // The six statistics entries of the surface's lines (fewer lines read as empty).
    static QVariantList buildStatistics(const QStringList& lines, bool available, const QString& skinDirectory);

signals:
    void positionChanged();
    void transportChanged();
    void playingChanged();
    void renderModeChanged();
    void muriParametersChanged();
    void statisticsChanged();
    void presentationChanged();

private:
    PreviewSurface* surface() const;
    PlaybackControl* control() const;
    void onShellStateChanged();
    void onSkinDirectoryChanged();
    void refreshSkinDirectory();
    void rebuildStatistics();
    void logRate(const QString& action, const QString& payload);
    void writeProbeSummary() const;

    PreviewSurface* const* m_surfaceSlot;
    PlaybackControl* const* m_playbackSlot;

    double m_position = 0.0;
    double m_duration = 0.0;
    double m_lowerBound = 0.0;
    double m_rate = 1.0;
    bool m_playing = false;
    QString m_renderModeText;
    QString m_renderModeLabel;
    int m_normalRenderMode = 0;
    bool m_checkEnabled = false;
    bool m_smoothStarErase = true;
    int m_handRadius = 30;
    int m_tapOnSlideThreshold = 200;
    QStringList m_statisticsLines;
    bool m_statisticsAvailable = false;
    QString m_skinDirectory;
    QVariantList m_statistics;

    // Timing of statistics rebuilds and skin lookups during one played stretch;
    // only while the runtime channel's debug output was on at construction.
    struct Probe {
        bool enabled = false;
        bool active = false;
        std::uint64_t statisticsRebuilds = 0;
        std::uint64_t buildTotalNs = 0;
        std::uint64_t buildMaxNs = 0;
        std::uint64_t skinTotalNs = 0;
        std::uint64_t skinMaxNs = 0;
        std::uint64_t shellStateChanges = 0;
    } m_probe;
};

} // namespace vorlane::ui
