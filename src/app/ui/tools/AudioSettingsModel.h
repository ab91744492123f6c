#pragma once

#include "app/runtime/playback/ports/PreviewAudioRecords.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>

class QTimer;

namespace vorlane {
class PreviewSurface;
}
namespace vorlane::runtime {
class AudioRuntimePort;
}

namespace vorlane::ui {

// Makes the model's private sound-effect runtime, owned by `parent`; every
// command completion it reports is handed to `onCompletion` on the GUI thread.
using AuditionRuntimeFactory = std::function<runtime::AudioRuntimePort*(
    QObject* parent, std::function<void(const preview_audio::PreviewAudioCompletion&)> onCompletion)>;

// The object behind the audio settings dialog: one row per volume channel, the
// break-slide tail cheer switch and the user's default. Every change goes
// straight to the runtime's levels; a changed level is auditioned once 220 ms
// after the last change (or on release of the slider) through a private
// sound-effect runtime. GUI thread only.
class AudioSettingsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        bool breakSlideTailCheerMuted READ breakSlideTailCheerMuted WRITE setBreakSlideTailCheerMuted NOTIFY changed)

public:
    static constexpr int kSettleMs = 220;

    // Without a factory an audition does nothing.
    AudioSettingsModel(
        PreviewSurface* const* surfaceSlot, AuditionRuntimeFactory auditionFactory, QObject* parent = nullptr);
    ~AudioSettingsModel() override;

    bool breakSlideTailCheerMuted() const;
    void setBreakSlideTailCheerMuted(bool muted);

    // {"key", "label", "percent", "muted"} per channel in display order; empty without a runtime.
    Q_INVOKABLE QVariantList channels() const;
    Q_INVOKABLE void setChannelPercent(const QString& key, int percent);
    // Muting the global channel mutes every channel; unmuting it unmutes them all.
    Q_INVOKABLE void toggleChannelMuted(const QString& key);
    Q_INVOKABLE void saveAsSoftwareDefault();
    Q_INVOKABLE void restoreSoftwareDefault();
    // The slider's pressed state: a held handle delays the audition to its release.
    Q_INVOKABLE void setAuditionHeld(bool held);
    // The dialog closed: forget everything pending and drop the audition runtime.
    Q_INVOKABLE void releaseAudition();

signals:
    void changed();

private:
    PreviewSurface* surface() const;
    void scheduleAudition(const QString& soundId);
    void settle();
    void audition(const QString& soundId);
    void playNow(const QString& soundId);
    void handleCompletion(const preview_audio::PreviewAudioCompletion& completion);

    PreviewSurface* const* m_surfaceSlot = nullptr;
    AuditionRuntimeFactory m_auditionFactory;
    runtime::AudioRuntimePort* m_auditionRuntime = nullptr;
    QTimer* m_settleTimer = nullptr;
    QString m_pendingSound;
    QString m_loadedDirectory;
    QString m_waitingSound;
    quint64 m_waitingGeneration = 0;
    quint64 m_waitingSubmission = 0;
    bool m_held = false;
};

} // namespace vorlane::ui
