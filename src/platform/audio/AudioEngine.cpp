/*
 * Implements a handle-based audio interface over one process-wide engine: channels are kept under
 * numbers, mixers combine them, and a playing mixer becomes a source of its device's own mixer.
 * Sound is pulled: renderDeviceOutput or renderOffline reads the device mixer. Handle calls and
 * rendering share the engine lock, while decoding files, listing outputs, and opening or stopping
 * sound outputs are kept outside it. A thread selects a device with BASS_Init or BASS_SetDevice
 * before it creates streams or mixers. The BASS_ calls leave their result code in a per-thread
 * variable that BASS_ErrorGetCode reads.
 */
#include "platform/audio/AudioEngine.h"

#include "platform/audio/internal/EngineChannels.h"
#include "platform/audio/internal/EngineOutputs.h"
#include "platform/audio/internal/MemoryAudioDecoder.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

namespace vorlane::bass {

using namespace detail;

namespace {

// One output as the table remembers it. Device n is the record at index n - 1, so records are only
// appended; an output that disappears merely loses `enabled`.
struct DeviceRecord {
    QByteArray id;
    QString name;
    bool enabled = false;
    bool isDefault = false;
};

// One initialised device; being in the engine's map is what makes it initialised. `output` is null
// for the no-sound device until something plays, in offline mode, and when a DeviceOpener stood in
// for the real output, so it is tested before use.
struct DeviceState {
    // New for each BASS_Init, so that renderDeviceOutput can tell an output opened for an earlier
    // life of the same device index.
    std::uint64_t generation = 0;
    std::uint32_t freq = 48000;
    std::uint32_t flags = 0;
    bool offline = false;
    std::shared_ptr<SteadyClock> clock; // the no-sound ticker's
    bool paused = false;
    std::unique_ptr<Mixer> mixer; // what the device plays: its playing mixers are sources here
    std::unique_ptr<Output> output;
    std::vector<float> scratch;
};

// `mutex` guards the channels, devices, table and settings, and is held while a device is mixed.
// Being recursive, it lets code that runs inside a mix call the handle functions on the same
// thread. `initMutex` is taken before `mutex`, not after it. `listerMutex` is held just long
// enough to copy or replace the lister and the opener.
struct Engine {
    std::recursive_mutex mutex;
    std::mutex initMutex; // serialises initialising and freeing devices
    std::unordered_map<Handle, std::unique_ptr<Channel>> channels;
    std::map<std::uint32_t, DeviceState> devices;
    QList<DeviceRecord> table; // devices 1..N
    // Channel handles stay below 0x40000000, where the counter for plug-ins, DSPs and syncs
    // begins.
    Handle nextHandle = 0x10000;
    std::atomic<Handle> nextAuxHandle { 0x40000000 };
    std::uint64_t nextGeneration = 1;
    std::uint32_t devDefault = 1;
    NoSoundMode noSoundMode = NoSoundMode::RealTime;
    std::shared_ptr<SteadyClock> noSoundClock;
    std::set<Handle> plugins;
    std::mutex listerMutex;
    OutputDeviceLister lister;
    bool listerReplaced = false;
    DeviceOpener opener; // under listerMutex
};

// Never destroyed: output threads left behind by a stalled sound server may
// still look at it while the process exits.
Engine& engine()
{
    static Engine* instance = new Engine();
    return *instance;
}

thread_local int tlsError = kErrorOk;
// The device this thread works on; kError32 means none was chosen. A choice made on one thread is
// not seen by another, so a worker thread needs its own BASS_SetDevice before it creates channels.
thread_local std::uint32_t tlsDevice = kError32;

// Records the code and hands the value back, so a call can report and return in one statement. The
// value's type becomes the return type, hence Handle(0) rather than a plain 0 at the callers.
template <typename T> T fail(int code, T value)
{
    tlsError = code;
    return value;
}

template <typename T> T succeed(T value)
{
    tlsError = kErrorOk;
    return value;
}

QList<OutputDeviceDescription> qtOutputs()
{
    QList<OutputDeviceDescription> list;
    // Without an application object Qt is not asked and the list is empty; a BASS_Init for the
    // default output then falls back to no sound.
    if (QCoreApplication::instance() == nullptr)
        return list;
    const QByteArray defaultId = QMediaDevices::defaultAudioOutput().id();
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    for (const QAudioDevice& device : outputs)
        list.append(OutputDeviceDescription { device.id(), device.description(), device.id() == defaultId });
    return list;
}

// Lists the outputs (outside the engine lock) and merges them into the table:
// an output keeps its index for the life of the process.
void refreshDeviceTable()
{
    const QList<OutputDeviceDescription> listed = listOutputDevices();
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    // All records are first marked as gone, then the listed ones are enabled again. If A and B are
    // known and B and C are listed, A stays device 1 but disabled, B stays 2 and C is appended as
    // 3.
    for (DeviceRecord& record : e.table) {
        record.enabled = false;
        record.isDefault = false;
    }
    for (const OutputDeviceDescription& output : listed) {
        auto found = std::find_if(
            e.table.begin(), e.table.end(), [&](const DeviceRecord& record) { return record.id == output.id; });
        if (found == e.table.end()) {
            e.table.append(DeviceRecord { output.id, output.name, true, output.isDefault });
        } else {
            found->name = output.name;
            found->enabled = true;
            found->isDefault = output.isDefault;
        }
    }
}

// This pointer, like those from the find functions below, holds only under the engine lock:
// BASS_Free or BASS_StreamFree on another thread can erase what it points to.
DeviceState* initialisedDevice(std::uint32_t index)
{
    Engine& e = engine();
    const auto it = e.devices.find(index);
    return it == e.devices.end() ? nullptr : &it->second;
}

// Null also when the thread's device has been freed since: tlsDevice keeps the old index, but the
// lookup no longer finds it.
DeviceState* currentDevice()
{
    return tlsDevice == kError32 ? nullptr : initialisedDevice(tlsDevice);
}

Channel* findChannel(Handle handle)
{
    Engine& e = engine();
    const auto it = e.channels.find(handle);
    return it == e.channels.end() ? nullptr : it->second.get();
}

Mixer* findMixer(Handle handle)
{
    Channel* channel = findChannel(handle);
    return channel != nullptr && channel->isMixer() ? static_cast<Mixer*>(channel) : nullptr;
}

// Goes by the object's real type, so the handle of a plain stream gives null even when a tempo
// stream wraps it.
TempoStream* findTempo(Handle handle)
{
    return dynamic_cast<TempoStream*>(findChannel(handle));
}

Handle registerChannel(std::unique_ptr<Channel> channel)
{
    Engine& e = engine();
    const Handle handle = channel->handle;
    e.channels.emplace(handle, std::move(channel));
    return handle;
}

// The counter is a plain integer, so the caller must hold the engine lock.
Handle takeHandle()
{
    Engine& e = engine();
    Handle handle = e.nextHandle++;
    if (handle == 0 || handle >= 0x40000000)
        handle = e.nextHandle = 0x10000;
    return handle;
}

// Cuts every link to the channel before freeing it; the caller holds the engine lock and must not
// use `channel` afterwards. The sources of a freed mixer are only detached and keep their handles,
// whereas a tempo stream takes its source with it when freesSource() says so.
void destroyChannel(Channel* channel)
{
    Engine& e = engine();
    if (channel->owner != nullptr)
        channel->owner->removeSource(channel);
    if (channel->isMixer()) {
        auto* mixer = static_cast<Mixer*>(channel);
        mixer->detachAllSources();
    }
    // Freeing a wrapped source leaves its tempo stream registered, but without a source to read.
    if (channel->wrapper != nullptr) {
        static_cast<TempoStream*>(channel->wrapper)->dropSource();
        channel->wrapper = nullptr;
    }
    Channel* freedSource = nullptr;
    if (auto* tempo = dynamic_cast<TempoStream*>(channel)) {
        Channel* source = tempo->source();
        if (source != nullptr) {
            // Must be cleared before the recursive call below, which would otherwise follow
            // `wrapper` to the tempo stream that has just been erased.
            source->wrapper = nullptr;
            tempo->dropSource();
            if (tempo->freesSource())
                freedSource = source;
        }
    }
    e.channels.erase(channel->handle);
    if (freedSource != nullptr)
        destroyChannel(freedSource);
}

// The frame of the channel that is being heard now, in its own frames.
double heardFrame(const Channel* channel)
{
    // Climbs to the outermost mixer, then comes back down: at each level the entry translates the
    // mixer's heard frame into a frame of its source.
    if (channel->owner != nullptr)
        return channel->entry->positionAt(heardFrame(channel->owner));
    if (channel->handle == 0) { // a device's output mixer
        const auto* mixer = static_cast<const Mixer*>(channel);
        const DeviceState* device = initialisedDevice(channel->device);
        // What has been mixed but not yet played is subtracted: 48000 decoded frames with 2400
        // still downstream mean that frame 45600 is heard. Right after a start the difference
        // could be negative, hence the floor of 0.
        const double downstream = device != nullptr && device->output ? device->output->downstreamFrames() : 0.0;
        return std::max(0.0, double(mixer->decodeFrames()) - downstream);
    }
    return double(channel->position());
}

// Rounds to whole frames before multiplying, so the result falls on a frame boundary: 10.6 frames
// of 8 bytes give 88. Negative frames count as 0.
std::uint64_t framesToBytes(const Channel* channel, double frames)
{
    return std::uint64_t(std::llround(std::max(0.0, frames))) * channel->bytesPerFrame();
}

// Decoded samples by the bytes they came from, while a stream holds them: an
// offline mix makes a stream per hit sound from one file's bytes, and decoding
// those once keeps its memory and time to one copy. The bytes are kept to
// compare, since callers may free and reuse theirs.
class DecodeShare {
public:
    // The hash only narrows the search; size and content decide, so two files with equal hashes do
    // not get each other's samples. Entries whose samples are gone are passed over, and the caller
    // decodes again.
    std::shared_ptr<const SharedPcm> find(const std::uint8_t* bytes, size_t size)
    {
        const std::lock_guard lock(m_mutex);
        const auto range = m_entries.equal_range(keyOf(bytes, size));
        for (auto it = range.first; it != range.second; ++it) {
            if (std::shared_ptr<const SharedPcm> pcm = it->second.pcm.lock()) {
                if (size_t(it->second.bytes.size()) == size
                    && std::memcmp(it->second.bytes.constData(), bytes, size) == 0)
                    return pcm;
            }
        }
        return nullptr;
    }

    // Also clears out the entries whose samples nobody holds any more, together with their copies
    // of the bytes. That happens only here, so such copies stay until the next insert. Two threads
    // decoding the same bytes at once both insert, and either entry serves later lookups.
    void insert(const std::uint8_t* bytes, size_t size, const std::shared_ptr<const SharedPcm>& pcm)
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end();)
            it = it->second.pcm.expired() ? m_entries.erase(it) : std::next(it);
        m_entries.emplace(
            keyOf(bytes, size), Entry { QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size)), pcm });
    }

private:
    struct Entry {
        QByteArray bytes;
        // Weak, so that the share does not keep samples alive: they go with their last holder.
        std::weak_ptr<const SharedPcm> pcm;
    };
    static size_t keyOf(const std::uint8_t* bytes, size_t size)
    {
        return qHash(QByteArrayView(reinterpret_cast<const char*>(bytes), qsizetype(size)));
    }

    std::mutex m_mutex;
    std::unordered_multimap<size_t, Entry> m_entries;
};

// Left undestroyed like the engine, so it stays usable while the process exits.
DecodeShare& decodeShare()
{
    static DecodeShare* share = new DecodeShare();
    return *share;
}

} // namespace

// --- Devices and configuration ------------------------------------------------

bool BASS_SetConfig(std::uint32_t option, std::uint32_t value)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    switch (option) {
    case BASS_CONFIG_DEV_DEFAULT:
        e.devDefault = value;
        return succeed(true);
    case BASS_CONFIG_BUFFER:
    case BASS_CONFIG_UPDATEPERIOD:
    case BASS_CONFIG_UPDATETHREADS:
        return succeed(true); // fixed by the outputs
    default:
        return fail(kErrorParameter, false);
    }
}

// The buffer and period are those of the calling thread's device. Having no device is no error
// here: the no-sound tick length stands in, as it does for a device without an output.
std::uint32_t BASS_GetConfig(std::uint32_t option)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    const DeviceState* device = currentDevice();
    switch (option) {
    case BASS_CONFIG_DEV_DEFAULT:
        return succeed(e.devDefault);
    case BASS_CONFIG_BUFFER:
        return succeed(device != nullptr && device->output ? device->output->bufferMs() : NoSoundOutput::kTickMs);
    case BASS_CONFIG_UPDATEPERIOD:
        return succeed(device != nullptr && device->output ? device->output->periodMs() : NoSoundOutput::kTickMs);
    case BASS_CONFIG_UPDATETHREADS:
        return succeed(1u);
    default:
        return fail(kErrorParameter, kError32);
    }
}

bool BASS_GetDeviceInfo(std::uint32_t device, DeviceInfo* info)
{
    if (info == nullptr)
        return fail(kErrorParameter, false);
    // Done before the engine lock is taken, so that a slow listing does not hold up mixing. The
    // table only grows, so a caller that counts through the devices sees steady numbers although
    // each call lists anew.
    if (device >= 1)
        refreshDeviceTable();
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    const std::uint32_t initFlag = initialisedDevice(device) != nullptr ? BASS_DEVICE_INIT : 0;
    if (device == 0) {
        *info = DeviceInfo { QStringLiteral("No sound"), QByteArray(), BASS_DEVICE_ENABLED | initFlag };
        return succeed(true);
    }
    // Running past the end is what stops an enumeration. An output that has gone still answers,
    // only without BASS_DEVICE_ENABLED.
    if (device > std::uint32_t(e.table.size()))
        return fail(kErrorDevice, false);
    const DeviceRecord& record = e.table.at(qsizetype(device) - 1);
    *info = DeviceInfo { record.name, record.id,
        (record.enabled ? BASS_DEVICE_ENABLED : 0) | (record.isDefault ? BASS_DEVICE_DEFAULT : 0) | initFlag };
    return succeed(true);
}

std::uint32_t BASS_GetDevice()
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    if (currentDevice() == nullptr)
        return fail(kErrorNotInitialised, kError32);
    return succeed(tlsDevice);
}

bool BASS_SetDevice(std::uint32_t device)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    // The error separates a known device that is not initialised from an index that does not
    // exist. No listing is made here, so the table is as the last refresh left it.
    if (initialisedDevice(device) == nullptr)
        return fail(
            device == 0 || device <= std::uint32_t(e.table.size()) ? kErrorNotInitialised : kErrorDevice, false);
    tlsDevice = device;
    return succeed(true);
}

// Takes the engine lock only in short steps, because opening an output can be slow and other
// devices must go on mixing. `initMutex`, held throughout, keeps the already-initialised check
// true until the state is stored. The state is added last, so a failed call leaves no half-made
// device and does not change the thread's current one.
bool BASS_Init(int device, std::uint32_t freq, std::uint32_t flags)
{
    Engine& e = engine();
    const std::lock_guard init(e.initMutex);
    if (freq == 0)
        freq = 48000;
    QByteArray id;
    if (device != 0) {
        refreshDeviceTable();
        const std::lock_guard lock(e.mutex);
        if (device < 0) { // the default output, else no sound
            device = 0;
            for (qsizetype i = 0; i < e.table.size(); ++i) {
                if (e.table.at(i).enabled && e.table.at(i).isDefault)
                    device = int(i) + 1;
            }
        }
        // An output that is in the table but was missing from the latest listing is refused as
        // well.
        if (device > int(e.table.size()) || (device > 0 && !e.table.at(device - 1).enabled))
            return fail(kErrorDevice, false);
        if (device > 0)
            id = e.table.at(device - 1).id;
    }
    std::uint64_t generation = 0;
    bool offline = false;
    std::shared_ptr<SteadyClock> clock;
    {
        const std::lock_guard lock(e.mutex);
        if (initialisedDevice(std::uint32_t(device)) != nullptr)
            return fail(kErrorAlreadyInitialised, false);
        // The output needs its generation before the device state exists. If it asks for sound
        // that early, renderDeviceOutput finds no device and returns false.
        generation = e.nextGeneration++;
        offline = device == 0 && e.noSoundMode == NoSoundMode::Offline;
        clock = e.noSoundClock;
    }
    DeviceOpener opener;
    {
        const std::lock_guard lock(e.listerMutex);
        opener = e.opener;
    }
    if (opener) {
        // Replaces the opening of a real output, and its code becomes the result of the call. It
        // runs with the non-recursive `initMutex` held, so it must not call BASS_Init or
        // BASS_Free.
        const int code = opener(std::uint32_t(device), id);
        if (code != kErrorOk)
            return fail(code, false);
    }
    std::unique_ptr<Output> output;
    // Device 0 gets no output here: BASS_ChannelPlay starts its ticker, and in offline mode
    // renderOffline pulls the sound instead.
    if (device > 0 && !opener) {
        output = QtSinkOutput::open(id, std::uint32_t(device), generation, freq);
        if (!output)
            return fail(kErrorOutputStart, false);
    }
    const std::lock_guard lock(e.mutex);
    DeviceState& state = e.devices[std::uint32_t(device)];
    state.generation = generation;
    state.freq = freq;
    state.flags = flags;
    state.offline = offline;
    state.clock = std::move(clock);
    // Handle 0 marks this mixer as the device's own, which heardFrame relies on; it is not among
    // the registered channels.
    state.mixer = std::make_unique<Mixer>(0, std::uint32_t(device), freq, 2, BASS_MIXER_NONSTOP);
    state.output = std::move(output);
    // Room for one stereo chunk, which renderOffline mixes into when its caller wants no samples.
    state.scratch.assign(size_t(kMixChunkFrames) * 2, 0.0f);
    tlsDevice = std::uint32_t(device);
    return succeed(true);
}

bool BASS_Free()
{
    Engine& e = engine();
    const std::lock_guard init(e.initMutex);
    std::unique_ptr<Output> output;
    {
        const std::lock_guard lock(e.mutex);
        DeviceState* device = currentDevice();
        if (device == nullptr)
            return fail(kErrorNotInitialised, false);
        const std::uint32_t index = tlsDevice;
        std::vector<Channel*> owned;
        for (const auto& [handle, channel] : e.channels) {
            if (channel->device == index)
                owned.push_back(channel.get());
        }
        // Tempo streams first, so that they let go of their sources before those go.
        std::stable_partition(
            owned.begin(), owned.end(), [](Channel* channel) { return dynamic_cast<TempoStream*>(channel); });
        // Handles rather than pointers, because destroying a tempo stream can destroy its source
        // too; the lookup below then finds nothing instead of following a stale pointer.
        std::set<Handle> handles;
        for (Channel* channel : owned)
            handles.insert(channel->handle);
        for (Handle handle : handles) {
            if (Channel* channel = findChannel(handle))
                destroyChannel(channel);
        }
        // Moved out so that the output outlives the erased state and can be stopped without the
        // engine lock. `initMutex` is still held then, so the device cannot be initialised again
        // before the old output has stopped.
        output = std::move(device->output);
        device->mixer->detachAllSources();
        e.devices.erase(index);
    }
    if (output)
        output->stop(); // outside the lock: its thread may be waiting for it
    return succeed(true);
}

bool BASS_GetInfo(EngineInfo* info)
{
    if (info == nullptr)
        return fail(kErrorParameter, false);
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    const DeviceState* device = currentDevice();
    if (device == nullptr)
        return fail(kErrorNotInitialised, false);
    info->freq = device->freq;
    info->minbuf = device->output ? device->output->bufferMs() : NoSoundOutput::kTickMs;
    info->latency = device->output ? device->output->latencyMs() : 0;
    return succeed(true);
}

// Affects the whole device but does not stop its output: while the flag is set, renderDeviceOutput
// returns false and renderOffline renders nothing, so the device mixer is not read and its sources
// wait where they are.
bool BASS_Pause()
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    DeviceState* device = currentDevice();
    if (device == nullptr)
        return fail(kErrorNotInitialised, false);
    device->paused = true;
    return succeed(true);
}

bool BASS_Start()
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    DeviceState* device = currentDevice();
    if (device == nullptr)
        return fail(kErrorNotInitialised, false);
    device->paused = false;
    return succeed(true);
}

// Loads no library: the file name only selects a codec family, and the call succeeds if
// hasDecoderFor accepts that family. Only the part after the last slash counts, so
// "/lib/libFLAC.so" asks for "flac" while "/flac/libother.so" is refused.
Handle BASS_PluginLoad(const char* file, std::uint32_t)
{
    if (file == nullptr)
        return fail(kErrorFileOpen, Handle(0));
    QString name = QString::fromUtf8(file).toLower();
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const char* family = nullptr;
    if (name.contains(QLatin1String("flac")))
        family = "flac";
    else if (name.contains(QLatin1String("aac")))
        family = "aac";
    else if (name.contains(QLatin1String("opus")))
        family = "opus";
    if (family == nullptr || !hasDecoderFor(family))
        return fail(kErrorFileOpen, Handle(0));
    Engine& e = engine();
    const Handle handle = e.nextAuxHandle.fetch_add(1);
    const std::lock_guard lock(e.mutex);
    e.plugins.insert(handle);
    return succeed(handle);
}

bool BASS_PluginFree(Handle plugin)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    if (e.plugins.erase(plugin) == 0)
        return fail(kErrorHandle, false);
    return succeed(true);
}

// --- Streams ------------------------------------------------------------------

Handle BASS_StreamCreateFile(
    bool memory, const void* file, std::uint64_t offset, std::uint64_t length, std::uint32_t flags)
{
    if (!memory)
        return fail(kErrorFileOpen, Handle(0)); // files reach the engine as bytes
    if (file == nullptr || length == 0)
        return fail(kErrorParameter, Handle(0));
    Engine& e = engine();
    // The device is noted and the lock released, since decoding under it would hold up all mixing.
    // The device may be freed in the meantime, which is why it is looked up again before the
    // stream is registered.
    std::uint32_t device = 0;
    {
        const std::lock_guard lock(e.mutex);
        if (currentDevice() == nullptr)
            return fail(kErrorNotInitialised, Handle(0));
        device = tlsDevice;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(file) + offset;
    std::unique_ptr<Channel> stream;
    // Here the file is only scanned for its frame count, rate and channels, and the stream is made
    // without samples. It therefore bypasses the decode share.
    if (flags & BASS_STREAM_LENGTH_ONLY) {
        std::uint64_t frames = 0;
        std::uint32_t freq = 0;
        std::uint32_t chans = 0;
        if (scanLength(bytes, size_t(length), &frames, &freq, &chans) != DecodeStatus::Ok)
            return fail(kErrorFormat, Handle(0));
        const std::lock_guard lock(e.mutex);
        if (initialisedDevice(device) == nullptr)
            return fail(kErrorNotInitialised, Handle(0));
        return succeed(registerChannel(std::make_unique<PcmStream>(takeHandle(), device, frames, freq, chans, flags)));
    }
    std::shared_ptr<const SharedPcm> shared = decodeShare().find(bytes, size_t(length));
    if (!shared) {
        DecodedPcm pcm;
        const DecodeStatus status = decodeWholeFile(bytes, size_t(length), kMaxDecodedSeconds, &pcm);
        // Has its own code so that a caller can tell a file over kMaxDecodedSeconds from one that
        // cannot be decoded.
        if (status == DecodeStatus::TooLong)
            return fail(kErrorTooLong, Handle(0));
        if (status != DecodeStatus::Ok)
            return fail(kErrorFormat, Handle(0));
        auto made = std::make_shared<SharedPcm>();
        made->samples = std::move(pcm.samples);
        made->freq = pcm.freq;
        made->chans = pcm.chans;
        shared = made;
        decodeShare().insert(bytes, size_t(length), shared);
    }
    const std::lock_guard lock(e.mutex);
    if (initialisedDevice(device) == nullptr)
        return fail(kErrorNotInitialised, Handle(0));
    return succeed(registerChannel(std::make_unique<PcmStream>(takeHandle(), device, std::move(shared), flags)));
}

// Frees a channel of any kind, mixers and tempo streams included, even one that is playing: a mix
// on another thread holds the same lock, so it is either finished or not yet begun.
bool BASS_StreamFree(Handle handle)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, false);
    destroyChannel(channel);
    return succeed(true);
}

Handle BASS_Mixer_StreamCreate(std::uint32_t freq, std::uint32_t chans, std::uint32_t flags)
{
    if (freq == 0 || chans < 1 || chans > 2)
        return fail(kErrorParameter, Handle(0));
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    if (currentDevice() == nullptr)
        return fail(kErrorNotInitialised, Handle(0));
    // The mixer is tied to the calling thread's current device; BASS_ChannelPlay later uses that
    // one, whichever thread calls it.
    return succeed(registerChannel(std::make_unique<Mixer>(takeHandle(), tlsDevice, freq, chans, flags)));
}

namespace {

// Why the channel cannot join the mixer, or 0 when it can; the engine's lock is held.
int refusedMixerSource(Mixer* mixer, Channel* channel)
{
    if (mixer == nullptr || channel == nullptr || channel == mixer)
        return kErrorHandle;
    // A source must be a decoding channel with no other reader. One that already sits in a mixer
    // or under a tempo stream would be advanced from two sides.
    if (!channel->isDecode() || channel->owner != nullptr || channel->wrapper != nullptr)
        return kErrorNotAvailable;
    // A top-level mixer has no owner and passes the test above, so the chain is walked too: with
    // inner in middle and middle in outer, adding outer to inner reaches outer on the way up and
    // is refused.
    for (const Channel* up = mixer; up != nullptr; up = up->owner) {
        if (up == channel)
            return kErrorNotAvailable; // a mixer cannot feed itself
    }
    return 0;
}

} // namespace

bool BASS_Mixer_StreamAddChannel(Handle mixerHandle, Handle channelHandle, std::uint32_t flags)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Mixer* mixer = findMixer(mixerHandle);
    Channel* channel = findChannel(channelHandle);
    if (const int refused = refusedMixerSource(mixer, channel))
        return fail(refused, false);
    // Of the flags only the pause bit is passed on; the others are ignored.
    if (!mixer->addSource(channel, flags & BASS_MIXER_CHAN_PAUSE))
        return fail(kErrorNoRoom, false);
    return succeed(true);
}

bool BASS_Mixer_StreamAddChannelEx(
    Handle mixerHandle, Handle channelHandle, std::uint32_t flags, std::uint64_t start, std::uint64_t length)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Mixer* mixer = findMixer(mixerHandle);
    Channel* channel = findChannel(channelHandle);
    if (const int refused = refusedMixerSource(mixer, channel))
        return fail(refused, false);
    // `start` and `length` count bytes of the mixer's format, not the source's, and are rounded
    // down to frames. With 8-byte frames a start of 4804 becomes frame 600.
    const std::uint32_t frameBytes = mixer->bytesPerFrame();
    if (!mixer->addTimedSource(channel, flags & BASS_MIXER_CHAN_PAUSE, start / frameBytes, length / frameBytes))
        return fail(kErrorNoRoom, false);
    return succeed(true);
}

// Replaces the channel's whole envelope. The new one is built and checked aside, so a refused call
// leaves the old one in force. Node positions are bytes of the mixer that the channel plays in, so
// it must be in one already. A count of 0 leaves an empty envelope, and `nodes` may then be null.
bool BASS_Mixer_ChannelSetEnvelope(Handle handle, std::uint32_t type, const BASS_MIXER_NODE* nodes, std::uint32_t count)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, false);
    if (channel->owner == nullptr)
        return fail(kErrorNotAvailable, false);
    if (type != BASS_MIXER_ENV_VOL || (count > 0 && nodes == nullptr))
        return fail(kErrorParameter, false);
    const std::uint32_t frameBytes = channel->owner->bytesPerFrame();
    std::vector<EnvelopeNode> envelope;
    envelope.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!std::isfinite(nodes[i].value))
            return fail(kErrorParameter, false);
        envelope.push_back(EnvelopeNode { nodes[i].pos / frameBytes, nodes[i].value });
    }
    // Callers may pass nodes in any order. The sort is stable, so nodes that fall on the same
    // frame keep the order they were given in.
    std::stable_sort(envelope.begin(), envelope.end(),
        [](const EnvelopeNode& a, const EnvelopeNode& b) { return a.frame < b.frame; });
    channel->entry->envelope = std::move(envelope);
    // The hint belonged to the replaced nodes and starts over with the new ones.
    channel->entry->envelopeHint = 0;
    return succeed(true);
}

bool BASS_Mixer_ChannelRemove(Handle handle)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, false);
    if (channel->owner == nullptr)
        return fail(kErrorNotAvailable, false);
    channel->owner->removeSource(channel);
    return succeed(true);
}

std::uint32_t BASS_Mixer_ChannelFlags(Handle handle, std::uint32_t flags, std::uint32_t mask)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, kError32);
    if (channel->owner == nullptr)
        return fail(kErrorNotAvailable, kError32);
    // Only the pause bit can be changed. Bits of `flags` outside the mask have no effect, so a
    // mask of 0 just reads the flags, and pausing takes the bit in both arguments.
    mask &= BASS_MIXER_CHAN_PAUSE;
    MixerEntry* entry = channel->entry;
    entry->flags = (entry->flags & ~mask) | (flags & mask);
    return succeed(entry->flags);
}

bool BASS_Mixer_ChannelSetPosition(Handle handle, std::uint64_t position, std::uint32_t)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, false);
    if (channel->owner == nullptr)
        return fail(kErrorNotAvailable, false);
    if (!channel->setPosition(position / channel->bytesPerFrame()))
        return fail(kErrorPosition, false);
    // What the mixer had taken from the source belongs to the old place, so its entry is
    // restarted. The position is read back from the channel rather than computed from the
    // argument.
    channel->owner->resetSource(channel->entry, channel->position());
    return succeed(true);
}

std::uint64_t BASS_Mixer_ChannelGetPosition(Handle handle, std::uint32_t mode)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    const Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, kError64);
    if (channel->owner == nullptr)
        return fail(kErrorNotAvailable, kError64);
    // The decode position is how far the source has been read. Without the flag the answer is the
    // heard position, traced through the mixers above, which lags by what is still buffered.
    if (mode & BASS_POS_DECODE)
        return succeed(std::uint64_t(channel->position()) * channel->bytesPerFrame());
    return succeed(framesToBytes(channel, heardFrame(channel)));
}

std::uint32_t BASS_Mixer_ChannelIsActive(Handle handle)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    const Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, BASS_ACTIVE_STOPPED);
    // Stopped is both the failure value and an ordinary answer; only BASS_ErrorGetCode tells them
    // apart.
    if (channel->owner == nullptr)
        return fail(kErrorNotAvailable, BASS_ACTIVE_STOPPED);
    if (channel->entry->flags & BASS_MIXER_CHAN_PAUSE)
        return succeed(BASS_ACTIVE_PAUSED);
    // A source that has run out still counts as playing until the frames read ahead from it are
    // used up: with 1000 real frames and the read index at 600, it is not stopped yet.
    if (channel->entry->finished
        || (channel->entry->sourceEnded && channel->entry->readIndex >= channel->entry->realFrames))
        return succeed(BASS_ACTIVE_STOPPED);
    return succeed(BASS_ACTIVE_PLAYING);
}

Handle BASS_FX_TempoCreate(Handle handle, std::uint32_t flags)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Channel* source = findChannel(handle);
    if (source == nullptr)
        return fail(kErrorHandle, Handle(0));
    // The same rule of a single reader as in refusedMixerSource; besides that, a mixer cannot be
    // wrapped.
    if (!source->isDecode() || source->isMixer() || source->owner != nullptr || source->wrapper != nullptr)
        return fail(kErrorNotAvailable, Handle(0));
    return succeed(registerChannel(std::make_unique<TempoStream>(takeHandle(), source, flags)));
}

// --- Channels -----------------------------------------------------------------

bool BASS_ChannelSetAttribute(Handle handle, std::uint32_t attribute, float value)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, false);
    switch (attribute) {
    case BASS_ATTRIB_FREQ:
        if (!std::isfinite(value) || value < 0.0f)
            return fail(kErrorParameter, false);
        // A rate of 0 restores the native one: a 44100 Hz stream set to 48000 returns to 44100.
        // Reading the attribute then gives 44100, not 0.
        channel->freq = value == 0.0f ? float(channel->nativeFreq) : value;
        return succeed(true);
    case BASS_ATTRIB_VOL:
        if (!std::isfinite(value))
            return fail(kErrorParameter, false);
        // Negative volumes become 0; there is no upper limit, so values above 1 are kept.
        channel->volume = std::max(0.0f, value);
        return succeed(true);
    case BASS_ATTRIB_BUFFER:
        if (!channel->isMixer())
            return fail(kErrorNotAvailable, false);
        if (!static_cast<Mixer*>(channel)->setBufferSeconds(value))
            return fail(kErrorParameter, false);
        return succeed(true);
    case BASS_ATTRIB_MIXER_THREADS:
        if (!channel->isMixer())
            return fail(kErrorNotAvailable, false);
        // One thread mixes everything; the request is taken and read back as 1.
        return succeed(true);
    case BASS_ATTRIB_TEMPO:
        // Needs the tempo stream's own handle; the handle of the source it wraps is answered with
        // "not available".
        if (TempoStream* tempo = findTempo(handle))
            return tempo->setTempoPercent(value) ? succeed(true) : fail(kErrorParameter, false);
        return fail(kErrorNotAvailable, false);
    case BASS_ATTRIB_TEMPO_OPTION_SEQUENCE_MS:
    case BASS_ATTRIB_TEMPO_OPTION_SEEKWINDOW_MS:
    case BASS_ATTRIB_TEMPO_OPTION_OVERLAP_MS:
        if (TempoStream* tempo = findTempo(handle))
            return tempo->setWindowSetting(attribute, value) ? succeed(true) : fail(kErrorParameter, false);
        return fail(kErrorNotAvailable, false);
    default:
        return fail(kErrorParameter, false);
    }
}

bool BASS_ChannelGetAttribute(Handle handle, std::uint32_t attribute, float* value)
{
    if (value == nullptr)
        return fail(kErrorParameter, false);
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, false);
    switch (attribute) {
    case BASS_ATTRIB_FREQ:
        *value = channel->freq;
        return succeed(true);
    case BASS_ATTRIB_VOL:
        *value = channel->volume;
        return succeed(true);
    case BASS_ATTRIB_BUFFER:
        if (!channel->isMixer())
            return fail(kErrorNotAvailable, false);
        *value = static_cast<Mixer*>(channel)->bufferSeconds();
        return succeed(true);
    case BASS_ATTRIB_MIXER_THREADS:
        if (!channel->isMixer())
            return fail(kErrorNotAvailable, false);
        *value = 1.0f;
        return succeed(true);
    case BASS_ATTRIB_TEMPO:
        if (TempoStream* tempo = findTempo(handle)) {
            *value = tempo->tempoPercent();
            return succeed(true);
        }
        return fail(kErrorNotAvailable, false);
    case BASS_ATTRIB_TEMPO_OPTION_SEQUENCE_MS:
    case BASS_ATTRIB_TEMPO_OPTION_SEEKWINDOW_MS:
    case BASS_ATTRIB_TEMPO_OPTION_OVERLAP_MS:
        if (TempoStream* tempo = findTempo(handle))
            return tempo->windowSetting(attribute, value) ? succeed(true) : fail(kErrorParameter, false);
        return fail(kErrorNotAvailable, false);
    default:
        return fail(kErrorParameter, false);
    }
}

// Playing a mixer means making it a source of its device's mixer, so decoding mixers and plain
// streams are refused. A second call for a playing mixer does not add it again, and the unnamed
// argument has no effect.
bool BASS_ChannelPlay(Handle handle, bool)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Mixer* mixer = findMixer(handle);
    if (mixer == nullptr)
        return fail(findChannel(handle) == nullptr ? kErrorHandle : kErrorNotAvailable, false);
    if (mixer->isDecode())
        return fail(kErrorNotAvailable, false);
    DeviceState* device = initialisedDevice(mixer->device);
    if (device == nullptr)
        return fail(kErrorNotInitialised, false);
    if (!mixer->playing) {
        if (!device->mixer->addSource(mixer, 0))
            return fail(kErrorNoRoom, false);
        mixer->playing = true;
    }
    // An explicit play also lifts a pause of the whole device.
    device->paused = false;
    // The no-sound device starts its ticker with the first mixer played on it and keeps it for
    // later ones. In offline mode none is made, since renderOffline decides when sound is pulled.
    // The generation handed over ties the ticker to this life of the device.
    if (mixer->device == 0 && !device->offline && !device->output)
        device->output = std::make_unique<NoSoundOutput>(0, device->generation, device->freq, device->clock);
    return succeed(true);
}

Handle BASS_ChannelSetDSPEx(Handle handle, DspProc proc, void* user, int priority, std::uint32_t)
{
    if (proc == nullptr)
        return fail(kErrorParameter, Handle(0));
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, Handle(0));
    const Handle dsp = e.nextAuxHandle.fetch_add(1);
    // Keeps the list in falling priority, with equal ones in the order they were added: a new 5 in
    // a list of 5 and 1 goes between the two. If no slot has a lower priority, it goes to the end.
    const auto at = std::find_if(channel->dsps.begin(), channel->dsps.end(),
        [priority](const DspSlot& slot) { return slot.priority < priority; });
    channel->dsps.insert(at, DspSlot { dsp, proc, user, priority });
    return succeed(dsp);
}

bool BASS_ChannelRemoveDSP(Handle handle, Handle dsp)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, false);
    const auto at = std::find_if(
        channel->dsps.begin(), channel->dsps.end(), [dsp](const DspSlot& slot) { return slot.handle == dsp; });
    if (at == channel->dsps.end())
        return fail(kErrorHandle, false);
    channel->dsps.erase(at);
    return succeed(true);
}

// Counts in the native rate, not the one set through BASS_ATTRIB_FREQ, so the result does not
// depend on playback speed. Half a second at 44100 Hz is 22050 frames, times the bytes of a frame.
std::uint64_t BASS_ChannelSeconds2Bytes(Handle handle, double seconds)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    const Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, kError64);
    if (!std::isfinite(seconds) || seconds < 0.0)
        return fail(kErrorParameter, kError64);
    return succeed(framesToBytes(channel, seconds * double(channel->nativeFreq)));
}

double BASS_ChannelBytes2Seconds(Handle handle, std::uint64_t bytes)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    const Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, -1.0);
    // kError64 is what the position and length calls return on failure; handed straight on, it is
    // reported instead of being turned into a huge time.
    if (bytes == kError64)
        return fail(kErrorParameter, -1.0);
    return succeed(double(bytes) / double(channel->bytesPerFrame()) / double(channel->nativeFreq));
}

std::uint64_t BASS_ChannelGetPosition(Handle handle, std::uint32_t mode)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    const Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, kError64);
    // A mixer answers with the heard position unless the decode position is asked for. Other
    // channels give their read position in both modes, even inside a mixer;
    // BASS_Mixer_ChannelGetPosition gives the heard one there.
    if (channel->isMixer()) {
        const auto* mixer = static_cast<const Mixer*>(channel);
        if (mode & BASS_POS_DECODE)
            return succeed(mixer->decodeFrames() * mixer->bytesPerFrame());
        return succeed(framesToBytes(mixer, heardFrame(mixer)));
    }
    return succeed(channel->position() * channel->bytesPerFrame());
}

bool BASS_ChannelSetPosition(Handle handle, std::uint64_t position, std::uint32_t)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, false);
    if (channel->isMixer())
        return fail(kErrorNotAvailable, false);
    if (!channel->setPosition(position / channel->bytesPerFrame()))
        return fail(kErrorPosition, false);
    // Inside a mixer the entry must be restarted too, or it would go on from what was read at the
    // old position.
    if (channel->owner != nullptr)
        channel->owner->resetSource(channel->entry, channel->position());
    return succeed(true);
}

Handle BASS_ChannelSetSync(Handle handle, std::uint32_t type, std::uint64_t parameter, SyncProc proc, void* user)
{
    if (proc == nullptr)
        return fail(kErrorParameter, Handle(0));
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Mixer* mixer = findMixer(handle);
    if (mixer == nullptr)
        return fail(findChannel(handle) == nullptr ? kErrorHandle : kErrorNotAvailable, Handle(0));
    // Only the low 16 bits name the kind of sync, and only position syncs on mixers exist here.
    // The whole value goes to addSync, so the higher bits reach it as well.
    if ((type & 0xFFFFu) != BASS_SYNC_POS)
        return fail(kErrorNotAvailable, Handle(0));
    const Handle sync = e.nextAuxHandle.fetch_add(1);
    // The position is rounded down to a mixer frame. A refused sync still uses up its handle
    // number, which leaves a gap but no clash.
    if (mixer->addSync(sync, type, parameter / mixer->bytesPerFrame(), proc, user) == 0)
        return fail(kErrorNoRoom, Handle(0));
    return succeed(sync);
}

bool BASS_ChannelRemoveSync(Handle handle, Handle sync)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Mixer* mixer = findMixer(handle);
    if (mixer == nullptr || !mixer->removeSync(sync))
        return fail(kErrorHandle, false);
    return succeed(true);
}

std::uint32_t BASS_ChannelFlags(Handle handle, std::uint32_t flags, std::uint32_t mask)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, kError32);
    // Only the loop bit can be changed; the result holds all of the channel's flags, so a mask of
    // 0 reads them.
    mask &= BASS_SAMPLE_LOOP;
    channel->flags = (channel->flags & ~mask) | (flags & mask);
    return succeed(channel->flags);
}

bool BASS_ChannelGetInfo(Handle handle, ChannelInfo* info)
{
    if (info == nullptr)
        return fail(kErrorParameter, false);
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    const Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, false);
    *info = ChannelInfo { channel->nativeFreq, channel->chans, channel->flags };
    return succeed(true);
}

// Reads decoded samples from a channel that nobody else reads, advancing it. With a null buffer it
// reads nothing and only reports how many bytes of output a mixer has buffered, which is 0 for
// other channels.
std::uint32_t BASS_ChannelGetData(Handle handle, void* buffer, std::uint32_t length)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, kError32);
    if (buffer == nullptr) {
        if ((length & ~BASS_DATA_FLOAT) != BASS_DATA_AVAILABLE)
            return fail(kErrorParameter, kError32);
        const auto* mixer = dynamic_cast<const Mixer*>(channel);
        return succeed(mixer == nullptr ? 0u : mixer->bufferedOutputFrames() * mixer->bytesPerFrame());
    }
    if (!channel->isDecode() || channel->owner != nullptr)
        return fail(kErrorNotAvailable, kError32);
    // A float channel gives floats even when the flag is missing, so the caller must size and read
    // the buffer by the channel's own format.
    const bool asFloat = (length & BASS_DATA_FLOAT) != 0 || channel->isFloat();
    // The top four bits carry flags, the rest is the byte count. It is cut to whole frames: 10
    // bytes of 16-bit stereo give 2 frames and leave 2 bytes untouched.
    const std::uint32_t bytes = length & 0x0FFFFFFFu;
    const std::uint32_t sampleBytes = asFloat ? 4 : 2;
    const std::uint32_t frames = bytes / (channel->chans * sampleBytes);
    std::uint32_t got = 0;
    if (asFloat) {
        got = channel->read(static_cast<float*>(buffer), frames);
    } else {
        // Channels deliver floats only, so 16-bit output goes through a temporary block. Samples
        // are clamped first, because louder ones would not fit: 1.5 becomes 32767, while 0.5
        // becomes 16384.
        std::vector<float> block(size_t(frames) * channel->chans);
        got = channel->read(block.data(), frames);
        auto* out = static_cast<std::int16_t*>(buffer);
        for (size_t i = 0; i < size_t(got) * channel->chans; ++i)
            out[i] = std::int16_t(std::lround(std::clamp(block[i], -1.0f, 1.0f) * 32767.0f));
    }
    // Only a channel at its end reports an error. An empty read before that, or a buffer too small
    // for one frame, succeeds with 0 bytes.
    if (got == 0 && frames > 0 && channel->atEnd())
        return fail(kErrorEnded, kError32);
    return succeed(got * channel->chans * sampleBytes);
}

std::uint64_t BASS_ChannelGetLength(Handle handle, std::uint32_t)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    const Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, kError64);
    const std::uint64_t frames = channel->length();
    // A channel without a known length returns kError64 as its frame count; it must not be
    // multiplied into bytes.
    if (frames == kError64)
        return fail(kErrorNotAvailable, kError64);
    return succeed(frames * channel->bytesPerFrame());
}

std::uint32_t BASS_ChannelGetLevel(Handle handle)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, kError32);
    if (!channel->isDecode() || channel->owner != nullptr)
        return fail(kErrorNotAvailable, kError32);
    // Measures the next 20 ms, 960 frames at 48000 Hz, by really reading them: each call moves the
    // channel on, and those samples are not delivered again. For that reason a channel with
    // another reader is refused.
    const std::uint32_t frames = std::max<std::uint32_t>(1, channel->nativeFreq / 50);
    std::vector<float> block(size_t(frames) * channel->chans);
    const std::uint32_t got = channel->read(block.data(), frames);
    if (got == 0)
        return fail(kErrorEnded, kError32);
    float left = 0.0f;
    float right = 0.0f;
    for (std::uint32_t i = 0; i < got; ++i) {
        const float* frame = block.data() + size_t(i) * channel->chans;
        left = std::max(left, std::abs(frame[0]));
        // A mono channel shows its one level on both sides.
        right = std::max(right, std::abs(channel->chans > 1 ? frame[1] : frame[0]));
    }
    // Full scale is 32768, which still fits in 16 bits; louder peaks are capped. A left peak of
    // 0.5 and a right one of 1.0 pack into 0x80004000, left in the low half.
    const auto level = [](float peak) { return std::uint32_t(std::lround(std::min(1.0f, peak) * 32768.0f)); };
    return succeed(level(left) | (level(right) << 16));
}

std::uint32_t BASS_ChannelIsActive(Handle handle)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    const Channel* channel = findChannel(handle);
    if (channel == nullptr)
        return fail(kErrorHandle, BASS_ACTIVE_STOPPED);
    if (channel->isMixer()) {
        const auto* mixer = static_cast<const Mixer*>(channel);
        // A decoding mixer has no play state and always counts as playing. For a mixer that plays
        // on a device, the pause of the whole device shows up here.
        if (mixer->isDecode())
            return succeed(BASS_ACTIVE_PLAYING);
        if (!mixer->playing)
            return succeed(BASS_ACTIVE_STOPPED);
        const DeviceState* device = initialisedDevice(mixer->device);
        return succeed(device != nullptr && device->paused ? BASS_ACTIVE_PAUSED_DEVICE : BASS_ACTIVE_PLAYING);
    }
    return succeed(channel->atEnd() ? BASS_ACTIVE_STOPPED : BASS_ACTIVE_PLAYING);
}

int BASS_ErrorGetCode()
{
    // Reading does not clear the code; it stands until a later call on this thread sets it again.
    return tlsError;
}

// --- Beyond the handle calls ----------------------------------------------------

void setOutputDeviceLister(OutputDeviceLister lister)
{
    Engine& e = engine();
    const std::lock_guard lock(e.listerMutex);
    e.lister = std::move(lister);
    // Stays set for good: an empty lister afterwards means that there are no outputs, not a return
    // to Qt's list.
    e.listerReplaced = true;
}

void setDeviceOpener(DeviceOpener opener)
{
    Engine& e = engine();
    const std::lock_guard lock(e.listerMutex);
    e.opener = std::move(opener);
}

QList<OutputDeviceDescription> listOutputDevices()
{
    Engine& e = engine();
    OutputDeviceLister lister;
    bool replaced = false;
    {
        // The lister is copied and then run without this lock, so it may take its time or even
        // install another lister.
        const std::lock_guard lock(e.listerMutex);
        lister = e.lister;
        replaced = e.listerReplaced;
    }
    if (!replaced)
        return qtOutputs();
    return lister ? lister() : QList<OutputDeviceDescription>();
}

// Takes effect at the next BASS_Init of device 0; a device that is already initialised keeps the
// mode and clock it started with.
void setNoSoundMode(NoSoundMode mode, std::shared_ptr<SteadyClock> clock)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    e.noSoundMode = mode;
    e.noSoundClock = std::move(clock);
}

// Pulls interleaved stereo from the no-sound device as fast as the caller asks, without any thread
// or clock. Works only if the device was initialised in offline mode. A null `out` still advances
// the mix but throws the samples away; a paused device gives 0 frames and leaves `out` untouched.
std::uint32_t renderOffline(float* out, std::uint32_t frames)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    DeviceState* device = initialisedDevice(0);
    if (device == nullptr || !device->offline)
        return fail(kErrorNotAvailable, 0u);
    if (device->paused)
        return succeed(0u);
    std::uint32_t done = 0;
    while (done < frames) {
        // Mixes in chunks of at most kMixChunkFrames, which is also all that the scratch buffer
        // holds.
        const std::uint32_t count = std::min(frames - done, kMixChunkFrames);
        float* target = out != nullptr ? out + size_t(done) * 2 : device->scratch.data();
        device->mixer->read(target, count);
        done += count;
    }
    return succeed(frames);
}

std::uint32_t noSoundTickFrames(std::uint32_t freq)
{
    // With a tick of 10 ms, 48000 Hz would give 480 frames. The floor of 1 keeps very low rates
    // from giving an empty tick.
    return std::max<std::uint32_t>(1, freq * NoSoundOutput::kTickMs / 1000);
}

namespace detail {

// Where outputs fetch their sound, on their own threads. It holds the engine lock for the whole
// mix, so handle calls wait until the block is done and see the channels before or after it, not
// midway.
bool renderDeviceOutput(std::uint32_t deviceIndex, std::uint64_t generation, float* out, std::uint32_t frames)
{
    Engine& e = engine();
    const std::lock_guard lock(e.mutex);
    DeviceState* device = initialisedDevice(deviceIndex);
    // An output can outlive its device for a moment, and the index may be in use again by then;
    // the generation keeps it from pulling sound meant for its successor. On false nothing has
    // been written to `out`.
    if (device == nullptr || device->generation != generation || device->paused)
        return false;
    device->mixer->read(out, frames);
    return true;
}

} // namespace detail

} // namespace vorlane::bass
