#pragma once

#include "platform/audio/AudioEngine.h"
#include "platform/audio/internal/MemoryAudioDecoder.h"

#include <soundtouch/SoundTouch.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The engine's channel objects. Every member is touched with the engine lock
// held; the mixing paths (read and what they call) never allocate once a
// channel is set up.
namespace vorlane::bass::detail {

inline constexpr std::uint32_t kMaxChannels = 8;
// Longest stretch a mixer renders without looking at its syncs again.
inline constexpr std::uint32_t kMixChunkFrames = 1024;

class Mixer;
struct MixerEntry;

struct DspSlot {
    Handle handle = 0;
    DspProc proc = nullptr;
    void* user = nullptr;
    int priority = 0;
};

class Channel {
public:
    Channel(Handle handle, std::uint32_t device, std::uint32_t freq, std::uint32_t chans, std::uint32_t flags);
    virtual ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Renders up to `frames` interleaved frames of `chans` channels; fewer only at the end.
    virtual std::uint32_t read(float* out, std::uint32_t frames) = 0;
    // Current position in the channel's own frames (a tempo stream counts source frames).
    virtual std::uint64_t position() const = 0;
    virtual bool setPosition(std::uint64_t frame) = 0;
    // Length in frames, kError64 when the channel has none.
    virtual std::uint64_t length() const { return kError64; }
    virtual bool atEnd() const = 0;
    virtual bool isMixer() const { return false; }

    bool isDecode() const { return (flags & BASS_STREAM_DECODE) != 0; }
    bool isFloat() const { return (flags & BASS_SAMPLE_FLOAT) != 0; }
    std::uint32_t bytesPerFrame() const { return chans * (isFloat() ? 4u : 2u); }
    // Runs the channel's DSPs over a block it produced.
    void runDsps(float* block, std::uint32_t frames);

    Handle handle;
    std::uint32_t device;
    std::uint32_t nativeFreq;
    std::uint32_t chans;
    std::uint32_t flags;
    float freq; // playback rate (the FREQ attribute)
    float volume = 1.0f;
    Mixer* owner = nullptr; // the mixer the channel is a source of
    MixerEntry* entry = nullptr;
    Channel* wrapper = nullptr; // the tempo stream built around it
    std::vector<DspSlot> dsps;
};

// Samples decoded once and shared, read-only, by every stream made from the same bytes.
struct SharedPcm {
    std::vector<float> samples;
    std::uint32_t freq = 0;
    std::uint32_t chans = 0;
};

// Decoded samples held in memory, or only the length (BASS_STREAM_LENGTH_ONLY).
class PcmStream final : public Channel {
public:
    PcmStream(Handle handle, std::uint32_t device, std::shared_ptr<const SharedPcm> pcm, std::uint32_t flags);
    PcmStream(Handle handle, std::uint32_t device, std::uint64_t lengthFrames, std::uint32_t freq, std::uint32_t chans,
        std::uint32_t flags);

    std::uint32_t read(float* out, std::uint32_t frames) override;
    std::uint64_t position() const override { return m_position; }
    bool setPosition(std::uint64_t frame) override;
    std::uint64_t length() const override { return m_length; }
    bool atEnd() const override;

private:
    std::shared_ptr<const SharedPcm> m_pcm; // null for a length-only stream
    std::uint64_t m_length = 0;
    std::uint64_t m_position = 0;
};

// Time stretching with SoundTouch; passes the source through unchanged at tempo 0.
class TempoStream final : public Channel {
public:
    TempoStream(Handle handle, Channel* source, std::uint32_t flags);
    ~TempoStream() override;

    std::uint32_t read(float* out, std::uint32_t frames) override;
    std::uint64_t position() const override;
    bool setPosition(std::uint64_t frame) override;
    std::uint64_t length() const override;
    bool atEnd() const override;

    bool setTempoPercent(float percent);
    float tempoPercent() const { return m_tempoPercent; }
    bool setWindowSetting(std::uint32_t attribute, float value);
    bool windowSetting(std::uint32_t attribute, float* value);
    Channel* source() const { return m_source; }
    void dropSource() { m_source = nullptr; }
    bool freesSource() const { return (flags & BASS_FX_FREESOURCE) != 0; }

private:
    void restartAt(std::uint64_t sourceFrame);
    bool stretching() const { return m_tempoPercent != 0.0f; }

    Channel* m_source;
    soundtouch::SoundTouch m_stretch;
    float m_tempoPercent = 0.0f;
    double m_outputPosition = 0.0; // source frames of the audio handed out
    bool m_sourceDone = false;
    bool m_flushed = false;
    std::vector<float> m_input;
};

// A volume node of a source's envelope, at a mixer frame counted from the
// source's start in the mix.
struct EnvelopeNode {
    std::uint64_t frame = 0;
    float value = 1.0f;
};

// One source of a mixer with its resampler and the record of where it was.
struct MixerEntry {
    struct Checkpoint {
        std::uint64_t mixerFrame = 0;
        double position = 0.0; // source frames consumed at mixerFrame
        double slope = 0.0; // source frames per mixer frame from there on
    };
    static constexpr int kHistory = 128;

    Channel* channel = nullptr;
    std::uint32_t flags = 0;
    std::vector<float> buffer; // pulled, not yet consumed source frames
    std::uint32_t capacityFrames = 0;
    std::uint32_t bufferedFrames = 0;
    std::uint32_t readIndex = 0; // frame A of the interpolation
    double phase = 0.0; // position between frame A and frame A + 1
    bool sourceEnded = false;
    std::uint32_t realFrames = 0; // buffered frames that came from the source
    std::array<Checkpoint, kHistory> history {};
    int historyStart = 0;
    int historyCount = 0;
    // A timed source (added with a start delay or a length limit) enters at
    // startFrame, contributes at most limitFrames (0: no limit) and is finished
    // afterwards; its buffer exists only while it sounds.
    bool timed = false;
    bool finished = false;
    std::uint64_t startFrame = 0;
    std::uint64_t limitFrames = 0;
    std::uint64_t mixedFrames = 0; // mixer frames contributed since its start
    std::vector<EnvelopeNode> envelope; // ascending; empty: none
    std::size_t envelopeHint = 0;

    // Source frames consumed so far, counting the interpolation's phase.
    double consumedPosition() const;
    void resetResampler();
    void restartHistory(std::uint64_t mixerFrame, double position);
    void recordSegment(std::uint64_t mixerFrame, double startPosition, double endPosition, std::uint32_t frames);
    // The source position that was at the mixer's frame `frame`.
    double positionAt(double frame) const;
};

struct SyncSlot {
    Handle handle = 0;
    std::uint32_t type = 0;
    std::uint64_t frame = 0;
    SyncProc proc = nullptr;
    void* user = nullptr;
};

// Float stereo (or mono) mixer with per-source resampling, position syncs that
// split its blocks and an optional look-ahead buffer (the BUFFER attribute).
class Mixer final : public Channel {
public:
    static constexpr int kMaxSyncs = 64;
    static constexpr int kMaxSources = 64;
    // A decoding mixer pulled by the program (an offline mix) takes many timed sources.
    static constexpr int kMaxDecodeSources = 1 << 16;

    Mixer(Handle handle, std::uint32_t device, std::uint32_t freq, std::uint32_t chans, std::uint32_t flags);
    ~Mixer() override;

    std::uint32_t read(float* out, std::uint32_t frames) override;
    // Frames handed out; equal to the decode position when there is no buffer.
    std::uint64_t position() const override { return m_outputFrames; }
    bool setPosition(std::uint64_t frame) override;
    bool atEnd() const override;
    bool isMixer() const override { return true; }

    bool addSource(Channel* channel, std::uint32_t entryFlags);
    // Enters `delayFrames` after the current mix position and contributes at
    // most `limitFrames` (0: no limit).
    bool addTimedSource(
        Channel* channel, std::uint32_t entryFlags, std::uint64_t delayFrames, std::uint64_t limitFrames);
    void removeSource(Channel* channel);
    void detachAllSources();
    void resetSource(MixerEntry* entry, std::uint64_t frame);

    Handle addSync(Handle handle, std::uint32_t type, std::uint64_t frame, SyncProc proc, void* user);
    bool removeSync(Handle sync);

    bool setBufferSeconds(float seconds);
    float bufferSeconds() const { return m_bufferSeconds; }
    std::uint64_t decodeFrames() const { return m_decodeFrames; }
    std::uint32_t bufferedOutputFrames() const { return m_fifoCount; }
    int sourceCount() const { return int(m_entries.size()); }
    float threadsAttribute = 1.0f;
    bool playing = false; // a source of its device's output mixer

private:
    std::uint32_t mixDirect(float* out, std::uint32_t frames);
    void fireDueSyncs();
    std::uint64_t nextSyncFrame() const;
    void mixSegment(float* out, std::uint32_t frames);
    void mixEntry(MixerEntry& entry, float* out, std::uint32_t frames);
    void mixTimedEntry(MixerEntry& entry, float* out, std::uint32_t frames);
    float envelopeGain(MixerEntry& entry, std::uint64_t frame) const;
    bool ensureBuffered(MixerEntry& entry, std::uint32_t frames);

    std::vector<std::unique_ptr<MixerEntry>> m_entries; // owns every source
    std::vector<MixerEntry*> m_plain; // untimed sources, in the order they were added
    // Timed sources not entered yet (latest start first once sorted), and those sounding.
    std::vector<MixerEntry*> m_pending;
    std::vector<MixerEntry*> m_active;
    bool m_pendingSorted = true;
    std::array<SyncSlot, kMaxSyncs> m_syncs {};
    std::uint64_t m_decodeFrames = 0;
    std::uint64_t m_outputFrames = 0;
    float m_bufferSeconds = 0.0f;
    std::vector<float> m_fifo;
    std::uint32_t m_fifoCapacity = 0;
    std::uint32_t m_fifoRead = 0;
    std::uint32_t m_fifoCount = 0;
    std::uint32_t m_fifoTarget = 0;
};

} // namespace vorlane::bass::detail
