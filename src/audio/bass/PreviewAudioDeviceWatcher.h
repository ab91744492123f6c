#pragma once

#include "app/runtime/playback/ports/AudioDeviceWatcherPort.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <mutex>

class QMediaDevices;

// Notices changes among the audio outputs. This platform has no endpoint
// notification client, so the watcher always compares snapshots of Qt
// Multimedia's output list on QMediaDevices::audioOutputsChanged (GUI thread).
class PreviewAudioDeviceWatcher : public QObject, public vorlane::runtime::AudioDeviceWatcherPort {
    Q_OBJECT
public:
    using DeviceCutoff = vorlane::preview_audio::PreviewAudioDeviceCutoff;

    // The ids of all outputs and the default output's id.
    struct OutputSnapshot {
        QStringList outputs; // sorted case-sensitively
        QString defaultOutput;
    };
    using OutputSource = std::function<OutputSnapshot()>;

    explicit PreviewAudioDeviceWatcher(QObject* parent = nullptr);
    // Reads the outputs through the given source instead of Qt Multimedia.
    PreviewAudioDeviceWatcher(OutputSource source, QObject* parent);
    ~PreviewAudioDeviceWatcher() override;

    QObject* asObject() override { return this; }
    void setCutoffHandler(CutoffHandler handler) override;

    // The change between two snapshots; None when both agree.
    static vorlane::preview_audio::device_change::Change classify(
        const OutputSnapshot& before, const OutputSnapshot& after);
    static QString changeName(qint32 change);

    // The fallback's handler of an output change: compares, runs the cutoff, reports.
    void onQtOutputsChanged();

signals:
    void deviceCutoffRequested(const PreviewAudioDeviceWatcher::DeviceCutoff& cutoff);
    void outputConfigurationChanged(qint32 change);

private:
    OutputSnapshot takeSnapshot(const char* source);
    DeviceCutoff callCutoffHandler(vorlane::preview_audio::device_change::Change change);

    QMediaDevices* m_mediaDevices = nullptr;
    OutputSource m_source;
    OutputSnapshot m_outputsSnapshot;
    std::mutex m_handlerMutex;
    CutoffHandler m_cutoffHandler;
};
