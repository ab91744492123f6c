/*
 * Pulls audio from sources and mixes it into float blocks at the mixer's rate. A read on a Mixer
 * goes, through its FIFO if one is set, to mixDirect, which cuts the block at sync frames;
 * mixSegment then adds the running entries, and mixEntry resamples what ensureBuffered pulls from
 * the source. PcmStream supplies samples from memory, and TempoStream wraps another channel to
 * change its speed. Entries keep a history of mixer frame against source position, so positions
 * can be given for frames mixed earlier. Channels, wrappers and mixers are linked by raw pointers,
 * which must be cleared on removal.
 */
#include "platform/audio/internal/EngineChannels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorlane::bass::detail {

namespace {

// Bounds how many source frames an entry can hold at once; mixEntry splits longer blocks to fit.
constexpr std::uint32_t kEntryBufferFrames = 4096;
constexpr std::uint32_t kTempoInputFrames = 1024;
// The FIFO holds this much beyond its target, which is also the most that Mixer::read hands out in
// one round.
constexpr std::uint32_t kFifoSpareFrames = 8192;

} // namespace

// --- Channel ----------------------------------------------------------------

Channel::Channel(Handle handle, std::uint32_t device, std::uint32_t freq, std::uint32_t chans, std::uint32_t flags)
    : handle(handle)
    , device(device)
    , nativeFreq(freq)
    , chans(chans)
    , flags(flags)
    , freq(float(freq))
{
}

Channel::~Channel() = default;

// The procedures share one block, so a later one sees what an earlier one wrote. The length is
// passed in bytes: 512 stereo frames are 512 * 2 * 4 = 4096.
void Channel::runDsps(float* block, std::uint32_t frames)
{
    for (const DspSlot& dsp : dsps)
        dsp.proc(dsp.handle, handle, block, frames * chans * std::uint32_t(sizeof(float)), dsp.user);
}

// --- PcmStream --------------------------------------------------------------

PcmStream::PcmStream(Handle handle, std::uint32_t device, std::shared_ptr<const SharedPcm> pcm, std::uint32_t flags)
    : Channel(handle, device, pcm->freq, pcm->chans, flags)
    , m_pcm(std::move(pcm))
{
    // Counted in whole frames, so an incomplete last frame is left out. Without channels the
    // length is 0 rather than a division by zero.
    m_length = chans == 0 ? 0 : m_pcm->samples.size() / chans;
}

// Has a length but no samples: m_pcm stays null, so read yields nothing and atEnd is true, while
// positions up to lengthFrames can still be set.
PcmStream::PcmStream(Handle handle, std::uint32_t device, std::uint64_t lengthFrames, std::uint32_t freq,
    std::uint32_t chans, std::uint32_t flags)
    : Channel(handle, device, freq, chans, flags)
    , m_length(lengthFrames)
{
}

// A looping stream wraps as often as the request needs. With 100 frames and the position at 90, a
// read of 150 copies 10, 100 and 40 frames and leaves the position at 40.
std::uint32_t PcmStream::read(float* out, std::uint32_t frames)
{
    if (!m_pcm || m_pcm->samples.empty())
        return 0; // a length-only stream yields nothing
    std::uint32_t produced = 0;
    while (produced < frames) {
        if (m_position >= m_length) {
            // A length of 0 must stop here even when looping, since count would stay 0 and the
            // loop would never end.
            if ((flags & BASS_SAMPLE_LOOP) == 0 || m_length == 0)
                break;
            // The wrap waits until more frames are wanted, so a read that ends exactly on the last
            // frame leaves m_position at m_length.
            m_position = 0;
        }
        const std::uint64_t left = m_length - m_position;
        const std::uint32_t count = std::uint32_t(std::min<std::uint64_t>(left, frames - produced));
        std::memcpy(out + size_t(produced) * chans, m_pcm->samples.data() + size_t(m_position) * chans,
            size_t(count) * chans * sizeof(float));
        m_position += count;
        produced += count;
    }
    return produced;
}

bool PcmStream::setPosition(std::uint64_t frame)
{
    // The end itself is a valid position: the next read returns 0 there, or wraps when looping.
    if (frame > m_length)
        return false;
    m_position = frame;
    return true;
}

bool PcmStream::atEnd() const
{
    if (!m_pcm || m_pcm->samples.empty())
        return true;
    return (flags & BASS_SAMPLE_LOOP) == 0 && m_position >= m_length;
}

// --- TempoStream ------------------------------------------------------------

TempoStream::TempoStream(Handle handle, Channel* source, std::uint32_t flags)
    : Channel(handle, source->device, source->nativeFreq, source->chans,
        (flags & ~BASS_SAMPLE_FLOAT) | (source->flags & BASS_SAMPLE_FLOAT) | BASS_STREAM_DECODE)
    , m_source(source)
    , m_input(size_t(kTempoInputFrames) * source->chans)
{
    // The destructor takes this link back through m_source, so the source has to outlive the
    // wrapper unless m_source is set to null first.
    source->wrapper = this;
    m_stretch.setSampleRate(source->nativeFreq);
    m_stretch.setChannels(source->chans);
    // Let the stretcher size its buffers here rather than on the mixing thread.
    m_stretch.setTempoChange(50.0);
    // Eight rounds of 1024 silent frames run through at a changed tempo; the clear afterwards
    // keeps that silence out of the real output.
    std::vector<float> silence(size_t(kTempoInputFrames) * source->chans, 0.0f);
    std::vector<float> sink(silence.size() * 4, 0.0f);
    for (int round = 0; round < 8; ++round) {
        m_stretch.putSamples(silence.data(), kTempoInputFrames);
        while (m_stretch.receiveSamples(sink.data(), kTempoInputFrames * 4) > 0) { }
    }
    m_stretch.clear();
    m_stretch.setTempoChange(0.0);
    m_outputPosition = double(source->position());
}

TempoStream::~TempoStream()
{
    if (m_source != nullptr)
        m_source->wrapper = nullptr;
}

std::uint32_t TempoStream::read(float* out, std::uint32_t frames)
{
    if (m_source == nullptr)
        return 0;
    // At unchanged tempo the source is read directly and the stretcher is left out, so the
    // position is simply the source's own.
    if (!stretching()) {
        const std::uint32_t count = m_source->read(out, frames);
        m_outputPosition = double(m_source->position());
        return count;
    }
    std::uint32_t produced = 0;
    while (produced < frames) {
        // Finished output is taken first, and up to 1024 more source frames are fed in only if it
        // did not fill the request.
        produced += m_stretch.receiveSamples(out + size_t(produced) * chans, frames - produced);
        if (produced >= frames)
            break;
        if (m_sourceDone) {
            // The flush happens once, after the source's first empty read. One more round collects
            // what it released, and only then does the read end short.
            if (m_flushed)
                break;
            m_stretch.flush();
            m_flushed = true;
            continue;
        }
        const std::uint32_t count = m_source->read(m_input.data(), kTempoInputFrames);
        if (count == 0) {
            m_sourceDone = true;
            continue;
        }
        m_stretch.putSamples(m_input.data(), count);
    }
    // Positions count source frames, not output frames: at +50 percent, 1000 frames handed out
    // move the position by 1500. The sum is worked out from the tempo alone, so it is capped at
    // the source's length.
    const double ratio = 1.0 + double(m_tempoPercent) / 100.0;
    m_outputPosition += double(produced) * ratio;
    const std::uint64_t end = m_source->length();
    if (end != kError64)
        m_outputPosition = std::min(m_outputPosition, double(end));
    return produced;
}

std::uint64_t TempoStream::position() const
{
    return std::uint64_t(std::llround(std::max(0.0, m_outputPosition)));
}

bool TempoStream::setPosition(std::uint64_t frame)
{
    if (m_source == nullptr || !m_source->setPosition(frame))
        return false;
    restartAt(frame);
    return true;
}

std::uint64_t TempoStream::length() const
{
    return m_source == nullptr ? kError64 : m_source->length();
}

bool TempoStream::atEnd() const
{
    if (m_source == nullptr)
        return true;
    if (!stretching())
        return m_source->atEnd();
    // The source running out is not yet the end: the stretcher must also have been flushed and
    // emptied.
    return m_sourceDone && m_flushed && m_stretch.numSamples() == 0;
}

// Does not move the source; the callers have placed it already. Clearing both flags lets a stream
// that had ended play again after a seek.
void TempoStream::restartAt(std::uint64_t sourceFrame)
{
    m_stretch.clear();
    m_outputPosition = double(sourceFrame);
    m_sourceDone = false;
    m_flushed = false;
}

bool TempoStream::setTempoPercent(float percent)
{
    if (!std::isfinite(percent))
        return false;
    // The limits keep the speed factor between 0.05 and 51, so it never reaches 0.
    percent = std::clamp(percent, -95.0f, 5000.0f);
    // The old mode has to be taken before m_tempoPercent changes, because the test below compares
    // it with the new one.
    const bool wasStretching = stretching();
    m_tempoPercent = percent;
    m_stretch.setTempoChange(percent);
    if (wasStretching != stretching() && m_source != nullptr) {
        // Switching between pass-through and stretching continues at the
        // position that was handed out last.
        const std::uint64_t at = position();
        // The stretcher reads ahead, so the source can stand later than the last output. Without
        // this step back, leaving the stretched mode would skip the frames in between.
        m_source->setPosition(std::min(at, m_source->length()));
        restartAt(m_source->position());
    }
    return true;
}

namespace {

// An attribute that is not a window setting gives -1, which both callers turn into a false result.
int stretchSettingOf(std::uint32_t attribute)
{
    switch (attribute) {
    case BASS_ATTRIB_TEMPO_OPTION_SEQUENCE_MS:
        return SETTING_SEQUENCE_MS;
    case BASS_ATTRIB_TEMPO_OPTION_SEEKWINDOW_MS:
        return SETTING_SEEKWINDOW_MS;
    case BASS_ATTRIB_TEMPO_OPTION_OVERLAP_MS:
        return SETTING_OVERLAP_MS;
    default:
        return -1;
    }
}

} // namespace

bool TempoStream::setWindowSetting(std::uint32_t attribute, float value)
{
    const int setting = stretchSettingOf(attribute);
    if (setting < 0 || !std::isfinite(value) || value < 0.0f)
        return false;
    // The stretcher takes whole numbers, so 40.6 becomes 41.
    return m_stretch.setSetting(setting, int(std::lround(value)));
}

bool TempoStream::windowSetting(std::uint32_t attribute, float* value)
{
    const int setting = stretchSettingOf(attribute);
    if (setting < 0)
        return false;
    *value = float(m_stretch.getSetting(setting));
    return true;
}

// --- MixerEntry -------------------------------------------------------------

double MixerEntry::consumedPosition() const
{
    if (channel == nullptr)
        return 0.0;
    // The channel has been read further than the mix has used it. With position 1000, realFrames
    // 300, readIndex 100 and phase 0.25, 199.75 frames still wait and the result is 800.25.
    // Silence padded on after the end is counted in bufferedFrames but not in realFrames, so it
    // does not disturb this.
    const std::uint32_t unconsumed = realFrames > readIndex ? realFrames - readIndex : 0;
    const double inFlight = unconsumed > 0 ? double(unconsumed) - phase : 0.0;
    return std::max(0.0, double(channel->position()) - inFlight);
}

// Needed when the channel jumps, because the buffered frames belong to the old position. Clearing
// sourceEnded matters as well: an ended source would otherwise stay silent after a seek.
void MixerEntry::resetResampler()
{
    bufferedFrames = 0;
    realFrames = 0;
    readIndex = 0;
    phase = 0.0;
    sourceEnded = false;
}

void MixerEntry::restartHistory(std::uint64_t mixerFrame, double position)
{
    historyStart = 0;
    historyCount = 1;
    // Slope 0 holds the position still until a segment is recorded.
    history[0] = Checkpoint { mixerFrame, position, 0.0 };
}

// The history is a chain of straight lines, each valid until the next checkpoint. If 480 output
// frames move the source from 1000 to 1240, the slope is 0.5. A segment that continues the last
// line adds nothing, so steady playing takes one slot; a pause or a rate change adds another, and
// a full ring drops its oldest.
void MixerEntry::recordSegment(std::uint64_t mixerFrame, double startPosition, double endPosition, std::uint32_t frames)
{
    const double slope = frames == 0 ? 0.0 : (endPosition - startPosition) / double(frames);
    if (historyCount > 0) {
        const Checkpoint& last = history[(historyStart + historyCount - 1) % kHistory];
        const double predicted = last.position + double(mixerFrame - last.mixerFrame) * last.slope;
        if (std::abs(last.slope - slope) < 1e-9 && std::abs(predicted - startPosition) < 1e-6)
            return; // the same straight line goes on
    }
    if (historyCount == kHistory) {
        historyStart = (historyStart + 1) % kHistory;
        --historyCount;
    }
    history[(historyStart + historyCount) % kHistory] = Checkpoint { mixerFrame, startPosition, slope };
    ++historyCount;
}

// Searches from the newest checkpoint back to the first one at or before the frame. From mixer
// frame 2000, position 1000 and slope 0.5, frame 2100 gives 1050. A frame older than the whole
// ring gets the oldest position kept.
double MixerEntry::positionAt(double frame) const
{
    if (historyCount == 0)
        return consumedPosition();
    for (int i = historyCount - 1; i >= 0; --i) {
        const Checkpoint& point = history[(historyStart + i) % kHistory];
        if (double(point.mixerFrame) <= frame)
            return point.position + (frame - double(point.mixerFrame)) * point.slope;
    }
    return history[historyStart].position;
}

// --- Mixer ------------------------------------------------------------------

Mixer::Mixer(Handle handle, std::uint32_t device, std::uint32_t freq, std::uint32_t chans, std::uint32_t flags)
    : Channel(handle, device, freq, chans, flags | BASS_SAMPLE_FLOAT)
{
    // Reserved up front, so adding up to kMaxSources sources does not make these vectors grow.
    m_entries.reserve(kMaxSources);
    m_plain.reserve(kMaxSources);
}

Mixer::~Mixer()
{
    detachAllSources();
}

bool Mixer::setPosition(std::uint64_t)
{
    return false;
}

bool Mixer::atEnd() const
{
    return false; // mixers run on, silent without sources
}

// The mixer owns the entry but does not delete the channel. The raw entry pointers stay valid
// while m_entries grows, because it holds the entries through unique_ptrs.
bool Mixer::addSource(Channel* channel, std::uint32_t entryFlags)
{
    if (int(m_entries.size()) >= (isDecode() ? kMaxDecodeSources : kMaxSources))
        return false;
    auto entry = std::make_unique<MixerEntry>();
    entry->channel = channel;
    entry->flags = entryFlags;
    entry->capacityFrames = kEntryBufferFrames;
    entry->buffer.assign(size_t(kEntryBufferFrames + 4) * channel->chans, 0.0f);
    entry->restartHistory(m_decodeFrames, double(channel->position()));
    channel->owner = this;
    channel->entry = entry.get();
    m_plain.push_back(entry.get());
    m_entries.push_back(std::move(entry));
    return true;
}

bool Mixer::addTimedSource(
    Channel* channel, std::uint32_t entryFlags, std::uint64_t delayFrames, std::uint64_t limitFrames)
{
    if (int(m_entries.size()) >= (isDecode() ? kMaxDecodeSources : kMaxSources))
        return false;
    auto entry = std::make_unique<MixerEntry>();
    entry->channel = channel;
    entry->flags = entryFlags;
    entry->capacityFrames = kEntryBufferFrames;
    entry->timed = true;
    // The delay counts from the frames mixed so far, which run ahead of those handed out when a
    // FIFO is in use.
    entry->startFrame = m_decodeFrames + delayFrames;
    entry->limitFrames = limitFrames;
    entry->restartHistory(entry->startFrame, double(channel->position()));
    channel->owner = this;
    channel->entry = entry.get();
    m_pending.push_back(entry.get());
    // Sorting waits for the next segment, so adding many sources at once costs one sort.
    m_pendingSorted = false;
    m_entries.push_back(std::move(entry));
    return true;
}

void Mixer::removeSource(Channel* channel)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->channel == channel) {
            MixerEntry* entry = it->get();
            // The raw pointers have to go before m_entries.erase destroys the entry they point to.
            std::erase(m_plain, entry);
            std::erase(m_pending, entry);
            std::erase(m_active, entry);
            channel->owner = nullptr;
            channel->entry = nullptr;
            m_entries.erase(it);
            return;
        }
    }
}

void Mixer::detachAllSources()
{
    for (const auto& entry : m_entries) {
        entry->channel->owner = nullptr;
        entry->channel->entry = nullptr;
    }
    m_plain.clear();
    m_pending.clear();
    m_active.clear();
    m_entries.clear();
}

// Only the entry's bookkeeping changes here; the channel itself is not moved to the frame.
void Mixer::resetSource(MixerEntry* entry, std::uint64_t frame)
{
    entry->resetResampler();
    entry->restartHistory(m_decodeFrames, double(frame));
}

// A slot with handle 0 is free, and a result of 0 means that all are taken. fireDueSyncs looks for
// an exact match, so a frame that has already been mixed does not come due.
Handle Mixer::addSync(Handle handle, std::uint32_t type, std::uint64_t frame, SyncProc proc, void* user)
{
    for (SyncSlot& slot : m_syncs) {
        if (slot.handle == 0) {
            slot = SyncSlot { handle, type, frame, proc, user };
            return handle;
        }
    }
    return 0;
}

bool Mixer::removeSync(Handle sync)
{
    for (SyncSlot& slot : m_syncs) {
        // Handle 0 marks the free slots, so it must not count as a match.
        if (slot.handle == sync && sync != 0) {
            slot = SyncSlot();
            return true;
        }
    }
    return false;
}

bool Mixer::setBufferSeconds(float seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.0f || seconds > 5.0f)
        return false;
    m_bufferSeconds = seconds;
    if (isDecode())
        return true; // a decoding mixer hands out what it mixes at once
    // At 44100 Hz, 0.1 s gives a target of 4410 frames and a capacity of 4410 + 8192 = 12602. The
    // ring starts empty again, so frames mixed but not yet handed out are dropped.
    m_fifoTarget = std::uint32_t(std::llround(double(seconds) * nativeFreq));
    m_fifoCapacity = m_fifoTarget == 0 ? 0 : m_fifoTarget + kFifoSpareFrames;
    m_fifo.assign(size_t(m_fifoCapacity) * chans, 0.0f);
    m_fifoRead = 0;
    m_fifoCount = 0;
    return true;
}

std::uint32_t Mixer::read(float* out, std::uint32_t frames)
{
    if (m_fifoTarget == 0) {
        mixDirect(out, frames);
        m_outputFrames += frames;
        return frames;
    }
    std::uint32_t handed = 0;
    while (handed < frames) {
        // Capping a round at the spare room makes want + m_fifoTarget fit the ring. A read of
        // 10000 frames is done as 8192 and 1808, and after each round m_fifoTarget frames stay in
        // reserve. Syncs and DSPs therefore run that far ahead of the output.
        const std::uint32_t want = std::min<std::uint32_t>(frames - handed, m_fifoCapacity - m_fifoTarget);
        while (m_fifoCount < want + m_fifoTarget) {
            const std::uint32_t write = (m_fifoRead + m_fifoCount) % m_fifoCapacity;
            // mixDirect needs contiguous memory, so a fill that crosses the end of the ring is
            // split there.
            const std::uint32_t contiguous = std::min(m_fifoCapacity - write, want + m_fifoTarget - m_fifoCount);
            mixDirect(m_fifo.data() + size_t(write) * chans, contiguous);
            m_fifoCount += contiguous;
        }
        std::uint32_t left = want;
        while (left > 0) {
            const std::uint32_t contiguous = std::min(left, m_fifoCapacity - m_fifoRead);
            std::memcpy(out + size_t(handed) * chans, m_fifo.data() + size_t(m_fifoRead) * chans,
                size_t(contiguous) * chans * sizeof(float));
            m_fifoRead = (m_fifoRead + contiguous) % m_fifoCapacity;
            m_fifoCount -= contiguous;
            handed += contiguous;
            left -= contiguous;
        }
    }
    m_outputFrames += frames;
    return frames;
}

std::uint32_t Mixer::mixDirect(float* out, std::uint32_t frames)
{
    std::uint32_t produced = 0;
    while (produced < frames) {
        // This mixer's syncs fire between segments, before mixSegment walks the source lists, so a
        // procedure that adds or removes sources does not disturb those loops.
        fireDueSyncs();
        std::uint32_t count = std::min(frames - produced, kMixChunkFrames);
        const std::uint64_t next = nextSyncFrame();
        // A segment ends where the next sync is due. At frame 1000, with 512 frames asked, a sync
        // at 1200 and chunks long enough, 200 frames are mixed, the sync fires and 312 follow.
        if (next != kError64)
            count = std::uint32_t(std::min<std::uint64_t>(count, next - m_decodeFrames));
        mixSegment(out + size_t(produced) * chans, count);
        m_decodeFrames += count;
        produced += count;
    }
    // DSPs get the finished block as a whole, so the cuts made for syncs do not change the length
    // they see.
    runDsps(out, frames);
    return frames;
}

// The limit on rounds ends the loop even if each procedure sets another sync at this same frame.
void Mixer::fireDueSyncs()
{
    // A sync procedure may set further syncs at this very frame; they fire too.
    for (int round = 0; round < kMaxSyncs * 2; ++round) {
        SyncSlot* due = nullptr;
        for (SyncSlot& slot : m_syncs) {
            if (slot.handle != 0 && slot.frame == m_decodeFrames) {
                due = &slot;
                break;
            }
        }
        if (due == nullptr)
            return;
        // The procedure may add or remove syncs and so reuse this slot; that is why it is copied
        // and updated before the call. A repeating sync keeps its slot until removeSync.
        const SyncSlot fired = *due;
        if (fired.type & BASS_SYNC_ONETIME)
            *due = SyncSlot();
        else
            due->frame = kError64; // a repeating position sync fires once per pass
        fired.proc(fired.handle, handle, 0, fired.user);
    }
}

std::uint64_t Mixer::nextSyncFrame() const
{
    std::uint64_t next = kError64;
    for (const SyncSlot& slot : m_syncs) {
        // Frames at or before m_decodeFrames are left out, so the segment cut in mixDirect is at
        // least one frame long.
        if (slot.handle != 0 && slot.frame != kError64 && slot.frame > m_decodeFrames)
            next = std::min(next, slot.frame);
    }
    return next;
}

void Mixer::mixSegment(float* out, std::uint32_t frames)
{
    std::fill(out, out + size_t(frames) * chans, 0.0f);
    if (!m_pending.empty()) {
        if (!m_pendingSorted) {
            // Latest start first: the next source to enter is then at the back and is popped
            // without moving the others.
            std::stable_sort(m_pending.begin(), m_pending.end(),
                [](const MixerEntry* a, const MixerEntry* b) { return a->startFrame > b->startFrame; });
            m_pendingSorted = true;
        }
        const std::uint64_t segmentEnd = m_decodeFrames + frames;
        while (!m_pending.empty() && m_pending.back()->startFrame < segmentEnd) {
            m_active.push_back(m_pending.back());
            m_pending.pop_back();
        }
    }
    if (!m_active.empty()) {
        for (MixerEntry* entry : m_active)
            mixTimedEntry(*entry, out, frames);
        // Finished entries leave this list but stay in m_entries, so they count toward the source
        // limit until they are removed.
        std::erase_if(m_active, [](const MixerEntry* entry) { return entry->finished; });
    }
    for (MixerEntry* entry : m_plain) {
        const double start = entry->consumedPosition();
        if ((entry->flags & BASS_MIXER_CHAN_PAUSE) == 0) {
            mixEntry(*entry, out, frames);
            entry->mixedFrames += frames;
        }
        // Recorded for paused sources too: their start and end are equal, and the slope of 0 makes
        // positionAt stand still.
        entry->recordSegment(m_decodeFrames, start, entry->consumedPosition(), frames);
    }
}

void Mixer::mixTimedEntry(MixerEntry& entry, float* out, std::uint32_t frames)
{
    const std::uint64_t segmentEnd = m_decodeFrames + frames;
    if (entry.finished || entry.startFrame >= segmentEnd)
        return; // over, or not yet: nothing is pulled from the source
    // Output frames that pass before the source starts. In a segment of 256 from frame 1000, a
    // source due at 1100 gets lead 100 and count 156; with a limit of 200, the next segment mixes
    // only 44.
    const std::uint32_t lead
        = entry.startFrame > m_decodeFrames ? std::uint32_t(entry.startFrame - m_decodeFrames) : 0u;
    std::uint32_t count = frames - lead;
    // The subtraction cannot wrap, because an entry is finished as soon as mixedFrames reaches the
    // limit.
    if (entry.limitFrames > 0)
        count = std::uint32_t(std::min<std::uint64_t>(count, entry.limitFrames - entry.mixedFrames));
    // Offline mixes only: the buffer is made when the source enters and freed when it is done.
    if (entry.buffer.empty())
        entry.buffer.assign(size_t(entry.capacityFrames + 4) * entry.channel->chans, 0.0f);
    const double start = entry.consumedPosition();
    if ((entry.flags & BASS_MIXER_CHAN_PAUSE) == 0 && count > 0) {
        mixEntry(entry, out + size_t(lead) * chans, count);
        entry.mixedFrames += count;
    }
    entry.recordSegment(m_decodeFrames + lead, start, entry.consumedPosition(), count);
    const bool limitReached = entry.limitFrames > 0 && entry.mixedFrames >= entry.limitFrames;
    const bool drained = entry.sourceEnded && entry.readIndex >= entry.realFrames;
    if (limitReached || drained) {
        entry.finished = true;
        // Swapping with an empty vector gives the memory back, which clear() alone would not do.
        std::vector<float>().swap(entry.buffer);
        entry.bufferedFrames = 0;
        entry.realFrames = 0;
        entry.readIndex = 0;
    }
}

// Needs at least one node, in rising frame order. The frame counts what this entry has mixed, not
// the mixer's own time. Between nodes (100, 1.0) and (300, 0.0), frame 150 gives t = 0.25 and a
// gain of 0.75.
float Mixer::envelopeGain(MixerEntry& entry, std::uint64_t frame) const
{
    const std::vector<EnvelopeNode>& nodes = entry.envelope;
    if (frame <= nodes.front().frame)
        return nodes.front().value;
    if (frame >= nodes.back().frame)
        return nodes.back().value;
    // A single node has returned above, so size - 2 cannot wrap here. The hint lets rising frames
    // go on from the last pair of nodes instead of searching from the start; an earlier frame sets
    // it back to 0.
    std::size_t k = std::min(entry.envelopeHint, nodes.size() - 2);
    if (nodes[k].frame > frame)
        k = 0;
    while (k + 1 < nodes.size() - 1 && nodes[k + 1].frame <= frame)
        ++k;
    entry.envelopeHint = k;
    const EnvelopeNode& a = nodes[k];
    const EnvelopeNode& b = nodes[k + 1];
    if (b.frame <= a.frame)
        return b.value;
    const double t = double(frame - a.frame) / double(b.frame - a.frame);
    return float(double(a.value) + (double(b.value) - double(a.value)) * t);
}

// Moves unread frames to the front, then reads until the wanted number is there, padding with
// silence once the source has ended. The result tells whether any true source frames are in the
// buffer.
bool Mixer::ensureBuffered(MixerEntry& entry, std::uint32_t frames)
{
    Channel* source = entry.channel;
    const std::uint32_t cc = source->chans;
    if (entry.readIndex >= entry.bufferedFrames) {
        // Frames the interpolation stepped over are pulled and dropped.
        std::uint32_t skip = entry.readIndex - entry.bufferedFrames;
        // At ratio 3, four outputs read frames 0, 3, 6 and 9, so 10 frames were buffered while
        // readIndex went on to 12. The 2 frames in between are read here and thrown away.
        while (skip > 0 && !entry.sourceEnded) {
            const std::uint32_t count = source->read(entry.buffer.data(), std::min(skip, entry.capacityFrames));
            if (count == 0)
                entry.sourceEnded = true;
            skip -= std::min(skip, count);
        }
        entry.bufferedFrames = 0;
        entry.realFrames = 0;
        entry.readIndex = 0;
    } else if (entry.readIndex > 0) {
        const std::uint32_t keep = entry.bufferedFrames - entry.readIndex;
        std::memmove(
            entry.buffer.data(), entry.buffer.data() + size_t(entry.readIndex) * cc, size_t(keep) * cc * sizeof(float));
        entry.bufferedFrames = keep;
        entry.realFrames = entry.realFrames > entry.readIndex ? entry.realFrames - entry.readIndex : 0;
        entry.readIndex = 0;
    }
    frames = std::min(frames, entry.capacityFrames);
    while (entry.bufferedFrames < frames) {
        float* target = entry.buffer.data() + size_t(entry.bufferedFrames) * cc;
        const std::uint32_t wanted = frames - entry.bufferedFrames;
        if (entry.sourceEnded) {
            std::fill(target, target + size_t(wanted) * cc, 0.0f);
            entry.bufferedFrames = frames;
            break;
        }
        const std::uint32_t count = source->read(target, wanted);
        // A short read is not the end, only a read of 0 frames is. The flag then holds until
        // resetResampler clears it.
        if (count == 0)
            entry.sourceEnded = true;
        entry.bufferedFrames += count;
        entry.realFrames += count;
    }
    return entry.realFrames > 0;
}

void Mixer::mixEntry(MixerEntry& entry, float* out, std::uint32_t frames)
{
    Channel* source = entry.channel;
    const double rate = source->freq > 0.0f ? double(source->freq) : double(source->nativeFreq);
    // Source frames per output frame: 22050 Hz into a 44100 Hz mixer gives 0.5, and 88200 Hz gives
    // 2.0.
    const double ratio = rate / double(nativeFreq);
    if (!(ratio > 0.0) || !std::isfinite(ratio))
        return;
    const float volume = source->volume;
    const bool enveloped = !entry.envelope.empty();
    // The callers raise mixedFrames only after this call, so base + done + i is the envelope frame
    // of each output.
    const std::uint64_t envelopeBase = entry.mixedFrames;
    const std::uint32_t cc = source->chans;
    std::uint32_t done = 0;
    while (done < frames) {
        // Returning early leaves the rest of the block as it is, which is silence or the sum of
        // the other sources.
        if (entry.sourceEnded && entry.readIndex >= entry.realFrames)
            return; // nothing of the source is left
        std::uint32_t count = frames - done;
        // How many outputs the buffer can serve in one round: at ratio 2 and phase 0 that is 4094
        // / 2 = 2047. The minimum of 1 keeps the loop moving at very high ratios.
        const double room = (double(entry.capacityFrames) - 2.0 - entry.phase) / ratio;
        count = std::uint32_t(std::max(1.0, std::min(double(count), std::floor(room))));
        // Exactly the source frames these outputs read: a voice started between
        // two blocks is pulled from its first frame, never ahead.
        const double last = entry.phase + double(count - 1) * ratio;
        const double lastIndex = std::floor(last);
        // From phase 0.5 at ratio 0.5, three outputs fall on 0.5, 1.0 and 1.5. That needs frames 0
        // to 2: lastIndex 1 plus 1, and one more because 1.5 is interpolated with its right
        // neighbour.
        const std::uint32_t needed = std::uint32_t(lastIndex) + 1 + (last > lastIndex ? 1 : 0);
        ensureBuffered(entry, needed);
        const float* buffer = entry.buffer.data();
        float* target = out + size_t(done) * chans;
        std::uint32_t index = entry.readIndex;
        double phase = entry.phase;
        // The phase is tested as well as the ratio: a source that ran at another rate before may
        // stand between two frames and still need interpolation.
        if (ratio == 1.0 && phase == 0.0 && !enveloped && chans == 2) {
            // A source at the mixer's own rate: frames are added as they stand.
            const float* a = buffer + size_t(index) * cc;
            if (cc == 1) {
                for (std::uint32_t i = 0; i < count; ++i) {
                    const float value = a[i] * volume;
                    target[2 * i] += value;
                    target[2 * i + 1] += value;
                }
            } else {
                for (std::uint32_t i = 0; i < count; ++i) {
                    target[2 * i] += a[size_t(i) * cc] * volume;
                    target[2 * i + 1] += a[size_t(i) * cc + 1] * volume;
                }
            }
            entry.readIndex = index + count;
            done += count;
            continue;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const float gain = enveloped ? volume * envelopeGain(entry, envelopeBase + done + i) : volume;
            const float* a = buffer + size_t(index) * cc;
            float left = a[0];
            float right = cc > 1 ? a[1] : a[0];
            // At phase 0 the next frame is left alone, since it may not have been buffered.
            if (phase > 0.0) {
                const float* b = a + cc;
                const float f = float(phase);
                left += (b[0] - left) * f;
                right += ((cc > 1 ? b[1] : b[0]) - right) * f;
            }
            if (chans == 1) {
                target[i] += 0.5f * (left + right) * gain;
            } else {
                target[2 * i] += left * gain;
                target[2 * i + 1] += right * gain;
            }
            phase += ratio;
            // Whole steps go to index and the fraction stays in phase: 0.75 plus a ratio of 1.5 is
            // 2.25, so index moves by 2 and 0.25 remains. Saving both in the entry lets the next
            // block go on without a jump.
            const double step = std::floor(phase);
            phase -= step;
            index += std::uint32_t(step);
        }
        entry.readIndex = index;
        entry.phase = phase;
        done += count;
    }
}

} // namespace vorlane::bass::detail
