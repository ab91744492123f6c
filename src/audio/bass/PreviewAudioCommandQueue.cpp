/*
 * Sorts incoming commands by kind into bounded lanes and single slots, and hands them out by
 * priority rather than by arrival. Each accepted entry gets a rising ordinal, which pop uses to
 * restore arrival order where a slot competes with a lane or another slot. A device pause raises a
 * generation barrier that removes older guarded commands and makes push refuse later ones. Once a
 * stop is queued, both push and pushDevicePause refuse everything, even after that stop has been
 * popped.
 */
#include "audio/bass/PreviewAudioCommandQueue.h"

namespace vorlane::preview_audio {

namespace {

PreviewAudioCommandQueue::PushResult accepted()
{
    PreviewAudioCommandQueue::PushResult result;
    result.accepted = true;
    return result;
}

PreviewAudioCommandQueue::PushResult refused(qint32 status)
{
    PreviewAudioCommandQueue::PushResult result;
    result.status = status;
    return result;
}

} // namespace

PreviewAudioCommandQueue::Entry PreviewAudioCommandQueue::make(const PreviewAudioCommand& command)
{
    // Changes m_nextOrdinal, so the caller must hold the mutex. Refused commands never get here
    // and use up no ordinal.
    return Entry { command, m_nextOrdinal++ };
}

PreviewAudioCommandQueue::PushResult PreviewAudioCommandQueue::push(const PreviewAudioCommand& command)
{
    const std::lock_guard lock(m_mutex);
    if (m_stopRequested)
        return refused(StatusNotRunning);
    const qint32 kind = command.kind;
    if (kind == 0) {
        m_stopSlot = make(command);
        m_stopRequested = true;
        return accepted();
    }
    // The comparison is strict: with the barrier at 5, a guarded command of generation 4 is
    // refused and one of generation 5 passes.
    if (commandTraits(kind).barrierGuarded && command.playbackGeneration < m_deviceBarrier)
        return refused(StatusSuperseded);
    if (kind == 1) {
        if (!m_devicePauseSlot) {
            m_devicePauseSlot = make(command);
            return accepted();
        }
        const PreviewAudioCommand& pending = m_devicePauseSlot->command;
        // A repeat of the waiting device pause counts as accepted, but nothing is stored; the
        // pending command keeps its own pauseToken and sequence.
        if (pending.kind == kind && pending.playbackGeneration == command.playbackGeneration
            && pending.transactionId == command.transactionId) {
            PushResult result = accepted();
            result.duplicate = true;
            return result;
        }
        return refused(StatusRefused);
    }
    if (kind == 2) {
        if (!m_pauseSlot) {
            m_pauseSlot = make(command);
            return accepted();
        }
        // With the slot taken, further pauses queue in the control lane and share its 16 places
        // with kind 3.
        if (m_controlLane.size() < kControlCapacity) {
            m_controlLane.push_back(make(command));
            return accepted();
        }
        return refused(StatusRefused);
    }
    if (kind == 3) {
        if (m_controlLane.size() >= kControlCapacity)
            return refused(StatusRefused);
        m_controlLane.push_back(make(command));
        return accepted();
    }
    if (kind == 29 || kind == 30) {
        std::optional<Entry>& slot = kind == 29 ? m_chartSecondSyncSlot : m_schedulerDrainSlot;
        if (!slot) {
            slot = make(command);
            return accepted();
        }
        if (command.playbackGeneration < slot->command.playbackGeneration)
            return refused(StatusSuperseded);
        // The newer command replaces the waiting one and takes a fresh ordinal, so it loses its
        // turn: with sync 4 and drain 5 waiting, a new sync becomes 6 and the drain goes first.
        slot = make(command);
        PushResult result = accepted();
        result.coalesced = true;
        return result;
    }
    if (kind == 31) {
        if (m_auditionLane.size() >= kAuditionCapacity)
            return refused(StatusRefused);
        m_auditionLane.push_back(make(command));
        return accepted();
    }
    // Checked before the slots below are cleared, so a refused reset leaves the waiting sync and
    // drain alone.
    if (m_commandLane.size() >= kCommandCapacity)
        return refused(StatusRefused);
    if (kind == 20) {
        // A retained reset makes older syncs and drains meaningless.
        for (std::optional<Entry>* slot : { &m_chartSecondSyncSlot, &m_schedulerDrainSlot }) {
            // Entries of the same generation as the reset stay.
            if (*slot && commandTraits((*slot)->command.kind).barrierGuarded
                && (*slot)->command.playbackGeneration < command.playbackGeneration)
                slot->reset();
        }
    }
    m_commandLane.push_back(make(command));
    return accepted();
}

PreviewAudioCommandQueue::PushResult PreviewAudioCommandQueue::pushDevicePause(
    const PreviewAudioCommand& command, std::vector<PreviewAudioCommand>* removed)
{
    const std::lock_guard lock(m_mutex);
    if (m_stopRequested)
        return refused(StatusNotRunning);
    if (m_devicePauseSlot)
        return refused(StatusRefused);
    // The maximum keeps the barrier from ever falling, even if a pause arrives with an older
    // generation.
    m_deviceBarrier = std::max(m_deviceBarrier, command.playbackGeneration);
    const auto older = [this](const PreviewAudioCommand& c) {
        return commandTraits(c.kind).barrierGuarded && c.playbackGeneration < m_deviceBarrier;
    };
    // Survivors keep their order and ordinals. The removed commands are listed lane by lane and
    // then slot by slot, so the list as a whole doesn't follow the ordinals. With a null list they
    // are simply discarded.
    for (std::deque<Entry>* lane : { &m_controlLane, &m_commandLane, &m_auditionLane }) {
        std::deque<Entry> kept;
        for (Entry& entry : *lane) {
            if (older(entry.command)) {
                if (removed)
                    removed->push_back(std::move(entry.command));
            } else {
                kept.push_back(std::move(entry));
            }
        }
        lane->swap(kept);
    }
    for (std::optional<Entry>* slot :
        { &m_stopSlot, &m_devicePauseSlot, &m_pauseSlot, &m_chartSecondSyncSlot, &m_schedulerDrainSlot }) {
        if (*slot && older((*slot)->command)) {
            if (removed)
                removed->push_back(std::move((*slot)->command));
            slot->reset();
        }
    }
    // Stored after the sweep, so the sweep can't touch the new pause.
    m_devicePauseSlot = make(command);
    return accepted();
}

bool PreviewAudioCommandQueue::pushStop(const PreviewAudioCommand& command)
{
    const std::lock_guard lock(m_mutex);
    // Tests the slot and not m_stopRequested, so another stop can be queued once the first has
    // been popped.
    if (m_stopSlot)
        return false;
    m_stopSlot = make(command);
    m_stopRequested = true;
    return true;
}

std::optional<PreviewAudioCommand> PreviewAudioCommandQueue::pop()
{
    const std::lock_guard lock(m_mutex);
    const auto take = [](std::optional<Entry>& slot) {
        PreviewAudioCommand command = std::move(slot->command);
        // Moving the command out leaves the optional engaged; without the reset the same slot
        // would be taken again.
        slot.reset();
        return command;
    };
    const auto front = [](std::deque<Entry>& lane) {
        PreviewAudioCommand command = std::move(lane.front().command);
        lane.pop_front();
        return command;
    };
    if (m_stopSlot)
        return take(m_stopSlot);
    if (m_devicePauseSlot)
        return take(m_devicePauseSlot);
    // The lane can hold the older pause: if pause 5 leaves the slot while pause 6 waits in the
    // lane, a new pause 7 fills the slot, and 6 must still go first.
    if (m_pauseSlot && (m_controlLane.empty() || m_pauseSlot->ordinal < m_controlLane.front().ordinal))
        return take(m_pauseSlot);
    if (!m_controlLane.empty())
        return front(m_controlLane);
    if (!m_commandLane.empty())
        return front(m_commandLane);
    // Syncs and drains wait until the command lane is empty, then go in ordinal order between
    // themselves.
    if (m_chartSecondSyncSlot
        && (!m_schedulerDrainSlot || m_chartSecondSyncSlot->ordinal < m_schedulerDrainSlot->ordinal))
        return take(m_chartSecondSyncSlot);
    if (m_schedulerDrainSlot)
        return take(m_schedulerDrainSlot);
    if (!m_auditionLane.empty())
        return front(m_auditionLane);
    return std::nullopt;
}

bool PreviewAudioCommandQueue::isEmptyLocked() const
{
    // The caller must hold the mutex, which isn't recursive; calling isEmpty under the lock would
    // deadlock.
    return !m_stopSlot && !m_devicePauseSlot && !m_pauseSlot && !m_chartSecondSyncSlot && !m_schedulerDrainSlot
        && m_controlLane.empty() && m_commandLane.empty() && m_auditionLane.empty();
}

bool PreviewAudioCommandQueue::isEmpty() const
{
    const std::lock_guard lock(m_mutex);
    return isEmptyLocked();
}

quint64 PreviewAudioCommandQueue::deviceBarrier() const
{
    const std::lock_guard lock(m_mutex);
    return m_deviceBarrier;
}

} // namespace vorlane::preview_audio
