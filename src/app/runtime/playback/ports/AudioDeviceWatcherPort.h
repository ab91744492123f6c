#pragma once

#include "app/runtime/playback/ports/PreviewAudioRecords.h"

#include <functional>

class QObject;

namespace vorlane::runtime {

// Notices changes among the audio outputs. On each change it first runs the
// cut-off handler on the thread where the change was noticed, then reports on
// the GUI thread through the object behind asObject():
// deviceCutoffRequested(PreviewAudioDeviceCutoff) when playback was running,
// and outputConfigurationChanged(qint32 change) for every change.
class AudioDeviceWatcherPort {
public:
    using CutoffHandler = std::function<preview_audio::PreviewAudioDeviceCutoff(preview_audio::device_change::Change)>;

    virtual ~AudioDeviceWatcherPort() = default;

    virtual QObject* asObject() = 0;
    // Replaces the handler; it may run on any thread.
    virtual void setCutoffHandler(CutoffHandler handler) = 0;
};

} // namespace vorlane::runtime
