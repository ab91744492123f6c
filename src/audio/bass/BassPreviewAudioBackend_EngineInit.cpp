/*
 * Brings up and tears down the BASS output that the preview backend plays through. Start-up leases
 * the default output device, creates one stereo float mixer on it and sets that mixer playing,
 * with two environment variables tuning its buffer and thread count. Failing to open the device or
 * to start the mixer returns false, and the engine counts as ready only once the mixer plays.
 * Teardown goes the other way round: glitch callback, mixer, codec plug-ins, then the device
 * lease. When the output changes, playback is stopped and the assets are reset before that
 * teardown.
 */
#include "audio/bass/BassPreviewAudioBackend.h"

#include "audio/bass/BassPlugins.h"
#include "audio/bass/internal/BackendInternals.h"
#include "common/OperationScope.h"
#include "platform/audio/AudioEngine.h"

#include <QElapsedTimer>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace vorlane::bass;

namespace vorlane::preview_audio {

namespace {

constexpr std::uint32_t kNoDevice = 0xFFFFFFFFu;

// The engine's index of the default output, 0 (no sound) when there is none.
std::uint32_t defaultOutputIndex(QByteArray* endpoint)
{
    DeviceInfo info;
    // Index 0 is BASS's no-sound device, so the search starts at 1 and ends at the first index
    // BASS does not know.
    for (std::uint32_t device = 1; BASS_GetDeviceInfo(device, &info); ++device) {
        if ((info.flags & BASS_DEVICE_ENABLED) && (info.flags & BASS_DEVICE_DEFAULT)) {
            *endpoint = info.driver;
            return device;
        }
    }
    endpoint->clear();
    return 0;
}

// Describes to the lease how to select, open and free one device, then asks for a hold on it. The
// callbacks capture by value because the request is moved away and freeDevice can run after this
// function has returned.
audio_decode::BassDeviceLease leaseDevice(std::uint32_t device, std::uint32_t freq)
{
    audio_decode::BassDeviceLeaseRequest request;
    // The no-sound device is the slot the decoders use too, so both count their holds.
    request.slot = device == 0 ? 1 : 0;
    request.selectDevice = [device] { return BASS_SetDevice(device) ? device : kNoDevice; };
    request.initializeDevice = [device, freq] { return BASS_Init(int(device), freq, 0); };
    // BASS_Free acts on the calling thread's current device, so the right one must be selected
    // first; if that fails, nothing is freed.
    request.freeDevice = [device] {
        if (BASS_SetDevice(device))
            BASS_Free();
    };
    return audio_decode::BassDeviceLease::acquire(std::move(request));
}

} // namespace

// Accepts 0 to 500 ms. With `set` true, " 40 " gives 40.0, while "750" or "abc" clears valid and
// leaves milliseconds at its default. overrideSet stays true for a rejected value, so the log can
// tell a bad setting from an absent one.
MasterBufferRequest parseMasterBufferMs(const QString& text, bool set)
{
    MasterBufferRequest request;
    const QString trimmed = text.trimmed();
    request.overrideSet = set && !trimmed.isEmpty();
    if (!request.overrideSet)
        return request;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (ok && std::isfinite(value) && value >= 0.0 && value <= 500.0) {
        request.milliseconds = value;
    } else {
        request.valid = false;
    }
    return request;
}

// Takes whole decimal numbers from 1 to 16: "4" gives 4 threads, while "0", "17" and "2.5" clear
// valid and keep the default.
MixerThreadsRequest parseMixerThreads(const QString& text)
{
    MixerThreadsRequest request;
    const QString trimmed = text.trimmed();
    request.overrideSet = !trimmed.isEmpty();
    if (!request.overrideSet)
        return request;
    bool ok = false;
    const int value = trimmed.toInt(&ok, 10);
    if (ok && value >= 1 && value <= 16)
        request.threads = value;
    else
        request.valid = false;
    return request;
}

// Can be called repeatedly: a ready engine is only reselected and restarted. Otherwise device,
// plug-ins and mixer are set up in that order, and a failure after the lease is taken gives it
// back before returning false.
bool BassPreviewAudioBackend::initializeAudioEngine()
{
    logging::OperationScope scope("BassPreviewAudioBackend::initializeAudioEngine");
    if (isReady()) {
        // BASS keeps the current device per thread, so the calling thread has to be pointed at
        // this output again.
        BASS_SetDevice(std::uint32_t(m_outputDeviceIndex));
        // An emergency pause may have stopped a device another backend shares: lift it.
        BASS_Start();
        return true;
    }
    QElapsedTimer timer;
    timer.start();
    scope.addNote(u"device_sr=%1"_s.arg(m_sampleRate));
    const auto operation = [&](const QString& detail) {
        logBackendOperation(0, u"reused=0 elapsed_ms=%1 "_s.arg(timer.elapsed()) + detail);
    };

    int trackingError = 0;
    if (!disableBassDefaultDeviceTracking(&trackingError)) {
        m_lastErrorCode = trackingError;
        logAudioLine(u"bass_endpoint_bind_failed reason=disable_default err=%1"_s.arg(trackingError));
        operation(u"ok=0 reason=disable_default err=%1"_s.arg(trackingError));
        return false;
    }
    QByteArray endpoint;
    std::uint32_t device = defaultOutputIndex(&endpoint);
    const std::uint32_t current = BASS_GetDevice();
    // Another real output may already be selected, say index 1 while the default is 2; the engine
    // then refuses instead of switching over. A current index of 0, or no device at all, is no
    // conflict.
    if (device != 0 && current != kError32 && current >= 1 && current != device) {
        logAudioLine(u"bass_endpoint_bind_failed reason=process_device_conflict current_index=%1 target_index=%2 "
                     "target_endpoint=%3"_s.arg(current)
                .arg(device)
                .arg(endpoint.isEmpty() ? u"(none)"_s : QString::fromUtf8(endpoint)));
        return false;
    }
    m_outputDeviceIndex = qint32(device);
    m_outputEndpointId = endpoint;
    if (!m_deviceLease.isHeld())
        m_deviceLease = leaseDevice(device, m_sampleRate);
    if (!m_deviceLease.isHeld() && device != 0) {
        // The default output would not open: play silently on the steady clock instead.
        logAudioLine(u"bass_output_open_failed device=%1 err=%2 fallback=no_sound"_s.arg(device).arg(
            BASS_ErrorGetCode()));
        device = 0;
        endpoint.clear();
        m_outputDeviceIndex = 0;
        m_outputEndpointId.clear();
        m_deviceLease = leaseDevice(device, m_sampleRate);
    }
    // Holding the lease is not enough, as the mixer is created on the thread's current device.
    if (!m_deviceLease.isHeld() || !BASS_SetDevice(device)) {
        m_lastErrorCode = BASS_ErrorGetCode();
        logBassError("engine_init/bass_init", m_lastErrorCode);
        DeviceInfo info;
        if (m_outputDeviceIndex > 0 && BASS_GetDeviceInfo(std::uint32_t(m_outputDeviceIndex), &info)) {
            scope.addNote(u"device=%1 name=%2 flags=0x%3"_s.arg(m_outputDeviceIndex)
                    .arg(info.name.isEmpty() ? u"(none)"_s : info.name)
                    .arg(info.flags, 0, 16));
        }
        scope.fail(u"BASS_Init err=%1"_s.arg(m_lastErrorCode));
        logAudioLine(u"bass_init_failed err=%1"_s.arg(m_lastErrorCode));
        operation(u"ok=0 reason=bass_init"_s);
        m_deviceLease.release();
        return false;
    }
    BASS_Start();
    loadBassPlugins();

    m_masterBufferSeconds = 0.0;
    // NONSTOP keeps the mixer running with no sources attached, so its decode position goes on
    // rising and can serve as the scheduler's clock.
    m_masterMixer = BASS_Mixer_StreamCreate(m_sampleRate, 2, BASS_SAMPLE_FLOAT | BASS_MIXER_POSEX | BASS_MIXER_NONSTOP);
    if (m_masterMixer == 0) {
        m_lastErrorCode = BASS_ErrorGetCode();
        logBassError("engine_init/master_mixer_create", m_lastErrorCode);
        logAudioLine(u"bass_master_mixer_failed err=%1"_s.arg(m_lastErrorCode));
        operation(u"ok=0 reason=master_mixer"_s);
        m_deviceLease.release();
        return false;
    }
    // Turns decode positions into seconds: two float channels at 48000 Hz give 48000 * 2 * 4 =
    // 384000 bytes per second.
    m_mixerBytesPerSecond = double(BASS_ChannelSeconds2Bytes(m_masterMixer, 1.0));

    const QByteArray bufferText = qgetenv("VORLANE_BASS_MASTER_BUFFER_MS");
    const MasterBufferRequest buffer
        = parseMasterBufferMs(QString::fromUtf8(bufferText), qEnvironmentVariableIsSet("VORLANE_BASS_MASTER_BUFFER_MS"));
    const MixerThreadsRequest threadRequest = parseMixerThreads(qEnvironmentVariable("VORLANE_BASS_MIXER_THREADS"));
    const int threads = threadRequest.threads;
    // BASS takes the buffer length in seconds, so 40 ms is passed as 0.04. A refused attribute is
    // logged but does not stop the start-up.
    const bool bufferSet = BASS_ChannelSetAttribute(m_masterMixer, BASS_ATTRIB_BUFFER, float(buffer.milliseconds / 1000.0));
    logBassError("engine_init/master_buffer_attr");
    const bool threadsSet = BASS_ChannelSetAttribute(m_masterMixer, BASS_ATTRIB_MIXER_THREADS, float(threads));
    logBassError("engine_init/master_mixer_threads_attr");
    float bufferRead = -1.0f;
    float threadsRead = -1.0f;
    const bool bufferReadOk = BASS_ChannelGetAttribute(m_masterMixer, BASS_ATTRIB_BUFFER, &bufferRead);
    logBassError("engine_init/master_buffer_attr_readback");
    const bool threadsReadOk = BASS_ChannelGetAttribute(m_masterMixer, BASS_ATTRIB_MIXER_THREADS, &threadsRead);
    logBassError("engine_init/master_mixer_threads_attr_readback");
    // The length BASS reports wins over the one asked for; the request counts only if it was
    // accepted but could not be read back. The scheduler uses this value as its lead, so a wrong
    // one shifts the hit sounds.
    if (bufferReadOk && std::isfinite(bufferRead) && bufferRead >= 0.0f)
        m_masterBufferSeconds = bufferRead;
    else if (bufferSet)
        m_masterBufferSeconds = buffer.milliseconds / 1000.0;

    // The mixer is started once, and on failure its fields go back to zero, which other methods
    // read as having no mixer.
    if (!BASS_ChannelPlay(m_masterMixer, false)) {
        m_lastErrorCode = BASS_ErrorGetCode();
        logBassError("engine_init/master_play_once", m_lastErrorCode);
        BASS_StreamFree(m_masterMixer);
        m_masterMixer = 0;
        m_masterBufferSeconds = 0.0;
        m_mixerBytesPerSecond = 0.0;
        operation(u"ok=0 reason=master_play"_s);
        m_deviceLease.release();
        return false;
    }
    // The detector is reset before the callback is attached, because from then on the mixing
    // thread reaches it through the raw pointer.
    m_glitchDetector.reset(m_sampleRate, 2);
    m_glitchDsp = BASS_ChannelSetDSPEx(m_masterMixer, &outputGlitchDsp, &m_glitchDetector, 0, BASS_DSP_READONLY);
    logBassError("engine_init/output_glitch_dsp_attach");
    m_engineReady = true;
    publishEmergencyDevice(m_outputDeviceIndex);
    logAudioLine(
        u"bass_engine_ready sample_rate=%1 output_index=%2 output_endpoint=%3 master_buffer_requested_ms=%4 "
        "master_buffer_effective_ms=%5 master_buffer_set=%6 master_buffer_read=%7 "
        "master_buffer_override_set=%8 master_buffer_override_valid=%9 master_threads_requested=%10 "
        "master_threads_effective=%11 master_threads_set=%12 master_threads_read=%13 "
        "master_threads_override_set=%14 master_threads_override_valid=%15"_s.arg(QString::number(m_sampleRate),
            QString::number(m_outputDeviceIndex),
            m_outputEndpointId.isEmpty() ? u"(default)"_s : QString::fromUtf8(m_outputEndpointId),
            QString::number(buffer.milliseconds, 'f', 3), QString::number(m_masterBufferSeconds * 1000.0, 'f', 3),
            QString::number(bufferSet ? 1 : 0), QString::number(bufferReadOk ? 1 : 0),
            QString::number(buffer.overrideSet ? 1 : 0), QString::number(buffer.valid ? 1 : 0),
            QString::number(threads), QString::number(threadsRead, 'f', 3), QString::number(threadsSet ? 1 : 0),
            QString::number(threadsReadOk ? 1 : 0), QString::number(threadRequest.overrideSet ? 1 : 0),
            QString::number(threadRequest.valid ? 1 : 0)));
    operation(u"ok=1 sample_rate=%1"_s.arg(m_sampleRate));
    return true;
}

// The FLAC handle is not kept, so freeBassPlugins leaves that plug-in alone. The AAC and Opus
// handles belong to this backend, and loading only while they are 0 keeps a repeated start-up from
// loading them twice.
void BassPreviewAudioBackend::loadBassPlugins()
{
    std::uint32_t flac = 0;
    {
        const std::lock_guard lock(audio_decode::bassPluginMutex());
        flac = audio_decode::loadBassFlacPluginLocked();
    }
    if (flac == 0)
        logAudioLine(u"bass_flac_plugin_load_failed err=%1"_s.arg(BASS_ErrorGetCode()));
    // The codec plug-ins are the decoders our FFmpeg build has; a missing one is silent.
    if (m_aacPlugin == 0)
        m_aacPlugin = BASS_PluginLoad("bass_aac", BASS_UNICODE);
    if (m_opusPlugin == 0)
        m_opusPlugin = BASS_PluginLoad("bassopus", BASS_UNICODE);
}

// A handle is cleared even if BASS refuses to free it, so the next loadBassPlugins tries afresh.
void BassPreviewAudioBackend::freeBassPlugins()
{
    if (m_aacPlugin != 0) {
        if (!BASS_PluginFree(m_aacPlugin))
            logBassError("plugin_free_aac");
        m_aacPlugin = 0;
    }
    if (m_opusPlugin != 0) {
        if (!BASS_PluginFree(m_opusPlugin))
            logBassError("plugin_free_opus");
        m_opusPlugin = 0;
    }
}

// The glitch callback is removed while the mixer handle is still valid, and the lease goes last
// because giving it up may free the device the mixer lives on. Afterwards the index is -1 for no
// output, as opposed to 0 for no sound.
void BassPreviewAudioBackend::releaseEngine()
{
    removeOutputGlitchDsp();
    if (m_masterMixer != 0) {
        if (!BASS_StreamFree(m_masterMixer))
            m_lastErrorCode = BASS_ErrorGetCode();
        m_masterMixer = 0;
        m_masterBufferSeconds = 0.0;
        m_mixerBytesPerSecond = 0.0;
    }
    freeBassPlugins();
    m_deviceLease.release();
    m_engineReady = false;
    m_outputDeviceIndex = -1;
    m_outputEndpointId.clear();
}

void BassPreviewAudioBackend::invalidateOutputDevice()
{
    logging::OperationScope scope("BassPreviewAudioBackend::invalidateOutputDevice");
    const qint32 previousIndex = m_outputDeviceIndex;
    const QByteArray previousEndpoint = m_outputEndpointId;
    // The published index is withdrawn before the device it names can be freed.
    publishEmergencyDevice(-1);
    invalidateRetainedState("output_device_change");
    clearPreparedTransaction();
    m_transportRunning.store(false, std::memory_order_release);
    // The voices go with the output, so nothing may still count as playing.
    m_running = false;
    m_playbackRunning = false;
    {
        // The mixing thread changes these two flags under the same mutex when it starts a pending
        // track.
        const QMutexLocker lock(&m_mutex);
        m_trackPlaying = false;
        m_trackPendingStart = false;
    }
    resetAssets();
    releaseEngine();
    m_rebuildOutputOnNextPlay = true;
    logAudioLine(u"bass_output_invalidated previous_index=%1 previous_endpoint=%2 next_play_rebuild=1"_s.arg(
        previousIndex)
            .arg(previousEndpoint.isEmpty() ? u"(none)"_s : QString::fromUtf8(previousEndpoint)));
}

// Draining comes first because the final reset clears the detector. Detaching comes before that
// reset, so the mixing thread is no longer handed the detector when it is cleared.
void BassPreviewAudioBackend::removeOutputGlitchDsp()
{
    drainOutputGlitches();
    if (m_glitchDsp != 0 && m_masterMixer != 0) {
        BASS_ChannelRemoveDSP(m_masterMixer, m_glitchDsp);
        logBassError("engine_teardown/output_glitch_dsp_remove");
    }
    m_glitchDsp = 0;
    m_glitchDetector.reset();
}

} // namespace vorlane::preview_audio
