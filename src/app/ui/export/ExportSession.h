#pragma once

#include "app/runtime/playback/ports/ExportPagePort.h"

#include <QObject>

#include <algorithm>

namespace vorlane::ui {

// The export page's model as the preview transport sees it: the export range
// and range playback. Without the export page there is never a page session,
// so no range is offered and range playback cannot be switched on; the page
// host finds no page operations here and refuses them. GUI thread only.
class ExportSession : public QObject, public ExportPagePort {
    Q_OBJECT
    Q_PROPERTY(bool pageSessionActive READ pageSessionActive NOTIFY rangePlaybackStateChanged)
    Q_PROPERTY(int selectedDifficultyId READ selectedDifficultyId CONSTANT)
    Q_PROPERTY(bool rangePreviewAvailable READ rangePreviewAvailable NOTIFY rangePlaybackStateChanged)
    Q_PROPERTY(double exportStartSeconds READ exportStartSeconds WRITE setExportStartSeconds NOTIFY rangeChanged)
    Q_PROPERTY(double exportEndSeconds READ exportEndSeconds WRITE setExportEndSeconds NOTIFY rangeChanged)
    Q_PROPERTY(double contentDurationSeconds READ contentDurationSeconds NOTIFY rangeChanged)
    Q_PROPERTY(bool rangePlaybackEnabled READ rangePlaybackEnabled WRITE setRangePlaybackEnabled NOTIFY
            rangePlaybackStateChanged)

public:
    explicit ExportSession(QObject* parent = nullptr);

    bool rangePreviewAvailable() const { return false; }
    double exportStartSeconds() const { return m_start; }
    double exportEndSeconds() const { return m_start + std::max(0.0, m_length); }
    double contentDurationSeconds() const { return 0.0; }
    bool rangePlaybackEnabled() const { return m_rangePlayback; }

    void setExportStartSeconds(double second);
    void setExportEndSeconds(double second);
    // True is kept only while a range is offered; otherwise false is stored.
    void setRangePlaybackEnabled(bool enabled);

    void activatePage(int) override {}
    void deactivatePage() override {}
    void setActiveTab(const QString&) override {}
    void selectDifficulty(int) override {}
    bool pageSessionActive() const override { return false; }
    int selectedDifficultyId() const override { return 0; }
    runtime::IntroTrackInfo introTrackInfo() const override;
    bool introPvSegmentDragging() const override { return false; }
    bool introAuditionLoop() const override { return false; }
    bool introPvRestartPending() const override { return false; }
    void setPendingExportRange(double, double) override {}

signals:
    void rangeChanged();
    void rangePlaybackStateChanged();
    void playbackRangeRequested(bool enabled, double startSecond, double endSecond);

private:
    double m_start = 0.0;
    double m_length = 0.0;
    bool m_rangePlayback = false;
};

} // namespace vorlane::ui
