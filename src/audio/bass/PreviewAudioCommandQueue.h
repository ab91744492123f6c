#pragma once

#include "audio/bass/PreviewAudioCommand.h"

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace vorlane::preview_audio {

// The audio worker's bounded queue: three lanes, five single-command slots and
// the device-pause barrier. Thread-safe; every operation takes the queue's mutex.
class PreviewAudioCommandQueue {
public:
    static constexpr size_t kControlCapacity = 16;
    static constexpr size_t kCommandCapacity = 128;
    static constexpr size_t kAuditionCapacity = 32;

    struct PushResult {
        bool accepted = false;
        bool coalesced = false;
        bool duplicate = false;
        qint32 status = StatusNone;
    };

    PushResult push(const PreviewAudioCommand& command);
    // The device-pause path: raises the barrier and hands back the playback
    // commands it removed, in queue order.
    PushResult pushDevicePause(const PreviewAudioCommand& command, std::vector<PreviewAudioCommand>* removed);
    // Queues the stop command; false when one is queued already.
    bool pushStop(const PreviewAudioCommand& command);
    // The next command in priority order.
    std::optional<PreviewAudioCommand> pop();
    bool isEmpty() const;
    quint64 deviceBarrier() const;

private:
    struct Entry {
        PreviewAudioCommand command;
        quint64 ordinal = 0;
    };

    bool isEmptyLocked() const;
    Entry make(const PreviewAudioCommand& command);

    mutable std::mutex m_mutex;
    std::deque<Entry> m_controlLane;
    std::deque<Entry> m_commandLane;
    std::deque<Entry> m_auditionLane;
    std::optional<Entry> m_stopSlot;
    std::optional<Entry> m_devicePauseSlot;
    std::optional<Entry> m_pauseSlot;
    std::optional<Entry> m_chartSecondSyncSlot;
    std::optional<Entry> m_schedulerDrainSlot;
    quint64 m_nextOrdinal = 1;
    quint64 m_deviceBarrier = 0;
    bool m_stopRequested = false;
};

} // namespace vorlane::preview_audio
