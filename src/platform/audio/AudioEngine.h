#pragma once

#include "common/SteadyClock.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// The program's own audio engine: FFmpeg decoding into memory, SoundTouch time
// stretching, per-voice resampling into float mixers, and output through Qt
// Multimedia or a no-sound device that runs on the steady clock. The calls keep
// the handle-based form the preview backend is written against: every call
// reports failure through its result and leaves an error code for the calling
// thread (BASS_ErrorGetCode), and every channel belongs to the device that was
// current on the creating thread.
//
// Threads: any thread may call; state changes are serialised by one engine
// lock that is held only for bookkeeping and for mixing, never for decoding or
// file access. Sync and DSP procedures run on the mixing thread with that lock
// held and may call back into the engine.
namespace vorlane::bass {

using Handle = std::uint32_t;

inline constexpr std::uint32_t kError32 = 0xFFFFFFFFu;
inline constexpr std::uint64_t kError64 = 0xFFFFFFFFFFFFFFFFull;

// Error codes of BASS_ErrorGetCode.
enum EngineError : int {
    kErrorOk = 0,
    kErrorHandle = 1, // not a live handle of the right kind
    kErrorNotInitialised = 2, // the device is not initialised
    kErrorAlreadyInitialised = 3,
    kErrorParameter = 4,
    kErrorDevice = 5, // no such device
    kErrorNotAvailable = 6, // the operation does not apply to this channel
    kErrorFormat = 7, // the data is no audio the engine decodes
    kErrorFileOpen = 8,
    kErrorOutputStart = 9, // the sound output did not start in time
    kErrorPosition = 10,
    kErrorEnded = 11,
    kErrorNoRoom = 12, // a fixed table is full
    kErrorTooLong = 13, // the decoded audio exceeds the cap
};

// Stream and channel flags; the values the preview backend writes as numbers.
inline constexpr std::uint32_t BASS_SAMPLE_LOOP = 4;
inline constexpr std::uint32_t BASS_SAMPLE_FLOAT = 0x100;
inline constexpr std::uint32_t BASS_MIXER_POSEX = 0x2000;
inline constexpr std::uint32_t BASS_FX_FREESOURCE = 0x10000;
inline constexpr std::uint32_t BASS_STREAM_PRESCAN = 0x20000;
inline constexpr std::uint32_t BASS_MIXER_NONSTOP = 0x20000;
inline constexpr std::uint32_t BASS_MIXER_CHAN_PAUSE = 0x20000;
inline constexpr std::uint32_t BASS_STREAM_DECODE = 0x200000;
inline constexpr std::uint32_t BASS_UNICODE = 0x80000000u;
// Ours: the stream only measures its length from a packet scan and yields no
// samples, so a length probe never decodes.
inline constexpr std::uint32_t BASS_STREAM_LENGTH_ONLY = 0x01000000;

inline constexpr std::uint32_t BASS_DEVICE_NOSPEAKER = 0x1000;
inline constexpr std::uint32_t BASS_DEVICE_ENABLED = 1;
inline constexpr std::uint32_t BASS_DEVICE_DEFAULT = 2;
inline constexpr std::uint32_t BASS_DEVICE_INIT = 4;

// Attributes.
inline constexpr std::uint32_t BASS_ATTRIB_FREQ = 1;
inline constexpr std::uint32_t BASS_ATTRIB_VOL = 2;
inline constexpr std::uint32_t BASS_ATTRIB_BUFFER = 13;
inline constexpr std::uint32_t BASS_ATTRIB_TEMPO = 0x10000;
inline constexpr std::uint32_t BASS_ATTRIB_TEMPO_OPTION_SEQUENCE_MS = 0x10013;
inline constexpr std::uint32_t BASS_ATTRIB_TEMPO_OPTION_SEEKWINDOW_MS = 0x10014;
inline constexpr std::uint32_t BASS_ATTRIB_TEMPO_OPTION_OVERLAP_MS = 0x10015;
inline constexpr std::uint32_t BASS_ATTRIB_MIXER_THREADS = 0x15001;

// Configuration options.
inline constexpr std::uint32_t BASS_CONFIG_BUFFER = 0;
inline constexpr std::uint32_t BASS_CONFIG_UPDATEPERIOD = 1;
inline constexpr std::uint32_t BASS_CONFIG_UPDATETHREADS = 24;
inline constexpr std::uint32_t BASS_CONFIG_DEV_DEFAULT = 36;

// Position modes.
inline constexpr std::uint32_t BASS_POS_BYTE = 0;
inline constexpr std::uint32_t BASS_POS_DECODE = 0x10000000;

// Sync types: a position sync fires once the mixer's decode position reaches
// the given byte; a mix-time sync runs while the block is mixed, splitting the
// block at that frame; a one-time sync removes itself when it fires.
inline constexpr std::uint32_t BASS_SYNC_POS = 0;
inline constexpr std::uint32_t BASS_SYNC_MIXTIME = 0x40000000;
inline constexpr std::uint32_t BASS_SYNC_ONETIME = 0x80000000u;

// BASS_Mixer_ChannelSetEnvelope: the volume envelope.
inline constexpr std::uint32_t BASS_MIXER_ENV_VOL = 2;

// BASS_ChannelGetData length flags.
inline constexpr std::uint32_t BASS_DATA_AVAILABLE = 0;
inline constexpr std::uint32_t BASS_DATA_FLOAT = 0x40000000;

// BASS_ChannelIsActive and BASS_Mixer_ChannelIsActive.
inline constexpr std::uint32_t BASS_ACTIVE_STOPPED = 0;
inline constexpr std::uint32_t BASS_ACTIVE_PLAYING = 1;
inline constexpr std::uint32_t BASS_ACTIVE_STALLED = 2;
inline constexpr std::uint32_t BASS_ACTIVE_PAUSED = 3;
inline constexpr std::uint32_t BASS_ACTIVE_PAUSED_DEVICE = 4;

// DSP flag: the procedure reads the block and never changes it.
inline constexpr std::uint32_t BASS_DSP_READONLY = 1;

struct DeviceInfo {
    QString name;
    QByteArray driver; // the output's identifier; empty for the no-sound device
    std::uint32_t flags = 0;
};

struct ChannelInfo {
    std::uint32_t freq = 0;
    std::uint32_t chans = 0;
    std::uint32_t flags = 0;
};

// One envelope node: a position in mixer bytes counted from the source's start
// in the mix, and the value there; values between nodes are linear.
struct BASS_MIXER_NODE {
    std::uint64_t pos = 0;
    float value = 1.0f;
};

struct EngineInfo {
    std::uint32_t minbuf = 0; // ms
    std::uint32_t latency = 0; // ms
    std::uint32_t freq = 0;
};

using SyncProc = void (*)(Handle sync, Handle channel, std::uint32_t data, void* user);
using DspProc = void (*)(Handle dsp, Handle channel, void* buffer, std::uint32_t length, void* user);

bool BASS_SetConfig(std::uint32_t option, std::uint32_t value);
std::uint32_t BASS_GetConfig(std::uint32_t option);

// Device 0 is the no-sound device; 1..N the sound outputs in the order they were
// first seen (an output that disappears keeps its index without the enabled flag).
bool BASS_GetDeviceInfo(std::uint32_t device, DeviceInfo* info);
// The calling thread's device; kError32 when none was selected.
std::uint32_t BASS_GetDevice();
bool BASS_SetDevice(std::uint32_t device);
bool BASS_Init(int device, std::uint32_t freq, std::uint32_t flags);
// Frees the calling thread's device with every channel made on it.
bool BASS_Free();
bool BASS_GetInfo(EngineInfo* info);
// Stops and resumes the output of the calling thread's device.
bool BASS_Pause();
bool BASS_Start();

// Codec plug-ins: a handle when the decoder library has the codec ("flac",
// "aac", "opus" in the name), 0 otherwise.
Handle BASS_PluginLoad(const char* file, std::uint32_t flags);
bool BASS_PluginFree(Handle plugin);

// A stream over the caller's bytes (memory streams only), decoded whole at
// creation at the file's own rate. Streams made from equal bytes while an
// earlier one lives share its decoded samples (each keeps its own position).
Handle BASS_StreamCreateFile(
    bool memory, const void* file, std::uint64_t offset, std::uint64_t length, std::uint32_t flags);
bool BASS_StreamFree(Handle handle);

Handle BASS_Mixer_StreamCreate(std::uint32_t freq, std::uint32_t chans, std::uint32_t flags);
bool BASS_Mixer_StreamAddChannel(Handle mixer, Handle channel, std::uint32_t flags);
// As BASS_Mixer_StreamAddChannel, the source entering `start` mixer bytes after
// the mixer's current position and contributing at most `length` mixer bytes
// (0: no limit); nothing is pulled from it before or after.
bool BASS_Mixer_StreamAddChannelEx(
    Handle mixer, Handle channel, std::uint32_t flags, std::uint64_t start, std::uint64_t length);
// Sets (or, with no nodes, removes) the volume envelope of a mixer source. Before
// the first node the first value holds, after the last the last.
bool BASS_Mixer_ChannelSetEnvelope(
    Handle channel, std::uint32_t type, const BASS_MIXER_NODE* nodes, std::uint32_t count);
bool BASS_Mixer_ChannelRemove(Handle channel);
std::uint32_t BASS_Mixer_ChannelFlags(Handle channel, std::uint32_t flags, std::uint32_t mask);
bool BASS_Mixer_ChannelSetPosition(Handle channel, std::uint64_t position, std::uint32_t mode);
std::uint64_t BASS_Mixer_ChannelGetPosition(Handle channel, std::uint32_t mode);
std::uint32_t BASS_Mixer_ChannelIsActive(Handle channel);

// A time-stretching stream around a decoding channel (the tempo add-on).
Handle BASS_FX_TempoCreate(Handle channel, std::uint32_t flags);

bool BASS_ChannelSetAttribute(Handle handle, std::uint32_t attribute, float value);
bool BASS_ChannelGetAttribute(Handle handle, std::uint32_t attribute, float* value);
bool BASS_ChannelPlay(Handle handle, bool restart);
Handle BASS_ChannelSetDSPEx(Handle handle, DspProc proc, void* user, int priority, std::uint32_t flags);
bool BASS_ChannelRemoveDSP(Handle handle, Handle dsp);
// Whole frames: seconds are rounded to the nearest frame.
std::uint64_t BASS_ChannelSeconds2Bytes(Handle handle, double seconds);
double BASS_ChannelBytes2Seconds(Handle handle, std::uint64_t bytes);
// For a mixer, BASS_POS_DECODE is the frames mixed so far and BASS_POS_BYTE the
// frames heard: the decode position minus what still waits downstream.
std::uint64_t BASS_ChannelGetPosition(Handle handle, std::uint32_t mode);
bool BASS_ChannelSetPosition(Handle handle, std::uint64_t position, std::uint32_t mode);
Handle BASS_ChannelSetSync(Handle handle, std::uint32_t type, std::uint64_t parameter, SyncProc proc, void* user);
bool BASS_ChannelRemoveSync(Handle handle, Handle sync);
std::uint32_t BASS_ChannelFlags(Handle handle, std::uint32_t flags, std::uint32_t mask);
bool BASS_ChannelGetInfo(Handle handle, ChannelInfo* info);
std::uint32_t BASS_ChannelGetData(Handle handle, void* buffer, std::uint32_t length);
std::uint64_t BASS_ChannelGetLength(Handle handle, std::uint32_t mode);
// Peaks of the next 20 ms of a decoding channel: left in the low 16 bits, right
// in the high 16 bits, 32768 = full scale; kError32 at the end.
std::uint32_t BASS_ChannelGetLevel(Handle handle);
std::uint32_t BASS_ChannelIsActive(Handle handle);

int BASS_ErrorGetCode();

// --- Beyond the handle calls ------------------------------------------------

// One sound output as the system lists it.
struct OutputDeviceDescription {
    QByteArray id;
    QString name;
    bool isDefault = false;
};
using OutputDeviceLister = std::function<QList<OutputDeviceDescription>()>;

// Replaces the source of the output list (Qt Multimedia by default); an empty
// lister lists no outputs. Tests use it so that no sound server is reached.
void setOutputDeviceLister(OutputDeviceLister lister);
// The outputs the lister reports now.
QList<OutputDeviceDescription> listOutputDevices();

// Decides how BASS_Init opens a device: 0 opens it (a sound output then plays
// into nothing, without a Qt sink), any other value is the error code the call
// fails with. A null opener restores the normal opening. Tests use it to start
// outputs that do not exist and to make a start fail.
using DeviceOpener = std::function<int(std::uint32_t device, const QByteArray& id)>;
void setDeviceOpener(DeviceOpener opener);

// How the no-sound device advances: in real time on a ticker thread of its own
// (on `clock`, the system's steady clock when null), or only through
// renderOffline on the caller's thread. Read when device 0 is initialised.
enum class NoSoundMode { RealTime, Offline };
void setNoSoundMode(NoSoundMode mode, std::shared_ptr<vorlane::SteadyClock> clock = nullptr);

// Mixes `frames` stereo frames of device 0's output on the calling thread (syncs
// and DSPs run here); the device must have been initialised in offline mode.
// `out` may be null to mix and discard. Returns the frames mixed.
std::uint32_t renderOffline(float* out, std::uint32_t frames);

// Frames per tick of the no-sound device's real-time ticker (5 ms at 48 kHz).
std::uint32_t noSoundTickFrames(std::uint32_t freq);

// Longest decoded length a stream may have: 60 minutes.
inline constexpr double kMaxDecodedSeconds = 3600.0;

} // namespace vorlane::bass
