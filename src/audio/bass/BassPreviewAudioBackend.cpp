/*
 * Carries the preview backend's construction, teardown, status queries, logging and emergency
 * pause. Engine errors pass through logBassError, which either writes a line or, while a
 * BassErrorCapture is active on the thread, stores the code in its target. The emergency pause
 * needs no backend object: it works from a process-wide published device index, whose mutex also
 * orders it against the destructor. The scheduler state shared with the mixing thread is read here
 * under m_mutex.
 */
#include "audio/bass/BassPreviewAudioBackend.h"

#include "audio/bass/internal/BackendInternals.h"

#include "common/Logging.h"
#include "common/OperationScope.h"
#include "platform/audio/AudioEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <mutex>

using namespace Qt::StringLiterals;
using namespace vorlane::bass;

namespace vorlane::preview_audio {

namespace {

struct PublishedDevice {
    std::mutex mutex;
    qint32 index = -1;
};

PublishedDevice& publishedDevice()
{
    // Never destroyed, so an emergency pause arriving during process exit still finds a live
    // mutex.
    static auto* record = new PublishedDevice();
    return *record;
}

thread_local int* t_errorCapture = nullptr;

// Indexed by operation number. The upper bound of 14 in logBackendOperation and its split at 6 and
// 7 rely on this order.
const char* const kOperationNames[] = { "initialize_audio_engine", "reset_assets", "initialize_assets",
    "invalidate_retained_state", "rebuild_timeline", "anchor_transport", "prepare_preview_playback",
    "configure_background_track", "pause_exact", "resume_transport", "retained_seek", "retained_reset",
    "start_background_track", "seek_background_track", "transport_ready" };

} // namespace

void publishEmergencyDevice(qint32 index)
{
    PublishedDevice& record = publishedDevice();
    const std::lock_guard lock(record.mutex);
    record.index = index;
}

BassErrorCapture::BassErrorCapture(int* target)
    : m_previous(t_errorCapture)
{
    // Captures nest: the destructor puts the outer target back, so they must end in reverse order
    // on the thread that made them.
    t_errorCapture = target;
}

BassErrorCapture::~BassErrorCapture()
{
    t_errorCapture = m_previous;
}

BassPreviewAudioBackend::BassPreviewAudioBackend(QObject* parent)
    : QObject(parent)
{
    logAudioLine(u"BassPreviewAudioBackend created"_s);
}

BassPreviewAudioBackend::~BassPreviewAudioBackend()
{
    logAudioLine(u"BassPreviewAudioBackend destroying"_s);
    m_shuttingDown.store(true, std::memory_order_release);
    // Withdrawn before playback and the device are torn down. The call waits for an emergency
    // pause already in progress, and later ones find -1 and leave the engine alone.
    publishEmergencyDevice(-1);
    stopPlaybackSession();
    resetAssets();
    freeBassPlugins();
    removeOutputGlitchDsp();
    if (m_masterMixer != 0) {
        BASS_StreamFree(m_masterMixer);
        logBassError("dtor/master_stream_free");
        m_masterMixer = 0;
        m_masterBufferSeconds = 0.0;
        m_mixerBytesPerSecond = 0.0;
    }
    // Comes after the mixer is freed, because the last counted release frees the device itself.
    m_deviceLease.release();
    m_engineReady = false;
}

QString BassPreviewAudioBackend::name() const
{
    return u"bass"_s;
}

bool BassPreviewAudioBackend::isAvailable(QString* detail) const
{
    // The engine is linked into the program: there are no library files to look for.
    if (detail != nullptr)
        *detail = u"bundled BASS runtime libraries are available"_s;
    return true;
}

qint32 BassPreviewAudioBackend::lastErrorCode() const
{
    return m_lastErrorCode;
}

void BassPreviewAudioBackend::clearLastErrorCode()
{
    m_lastErrorCode = 0;
}

void BassPreviewAudioBackend::setWarmupResolvedPaths(const QString&, const QString&, const QString&)
{
    logging::OperationScope scope("BassPreviewAudioBackend::setWarmupResolvedPaths");
}

bool BassPreviewAudioBackend::isReady() const
{
    return m_engineReady && m_masterMixer != 0;
}

bool BassPreviewAudioBackend::playsSilently() const
{
    // Output index 0 is the no-sound device: the transport can run, but nothing is heard.
    return isReady() && m_outputDeviceIndex == 0;
}

void BassPreviewAudioBackend::setPlaybackTransactionId(quint64 transactionId)
{
    m_transactionId = transactionId;
}

bool BassPreviewAudioBackend::schedulerActive() const
{
    const QMutexLocker lock(&m_mutex);
    return m_schedulerActive;
}

std::uint32_t BassPreviewAudioBackend::armedSync() const
{
    const QMutexLocker lock(&m_mutex);
    return m_armedSync;
}

double BassPreviewAudioBackend::trackGain() const
{
    return m_trackSample != nullptr ? m_trackSample->gain : 0.0;
}

double BassPreviewAudioBackend::sampleLevel(const QString& key) const
{
    // The track and the touch-hold sound are looked up through their own pointers, other keys
    // through sampleForKey; -1 stands for a sample that is absent.
    if (key == u"bgm"_s)
        return m_trackSample != nullptr ? m_trackSample->level : -1.0;
    if (key == u"touchhold"_s)
        return m_touchHoldSample != nullptr ? m_touchHoldSample->level : -1.0;
    const BassSample* sample = sampleForKey(key);
    return sample != nullptr ? sample->level : -1.0;
}

// Logging ----------------------------------------------------------------------

void BassPreviewAudioBackend::logAudioLine(const QString& text) const
{
    if (logging::LogSwitches::audioDebugOutput.load(std::memory_order_relaxed))
        logging::writeLogLine(logging::LogChannel::Audio, QString(), text);
}

int BassPreviewAudioBackend::logBassError(const char* context, int code) const
{
    if (code == 0)
        return 0;
    if (t_errorCapture != nullptr) {
        // Only the first failure is kept: codes 5 and then 37 leave 5 in the target. Captured
        // codes are not logged here.
        if (*t_errorCapture == 0)
            *t_errorCapture = code;
        return code;
    }
    logAudioLine(u"bass_err ctx=%1 code=%2"_s.arg(QLatin1StringView(context)).arg(code));
    return code;
}

int BassPreviewAudioBackend::logBassError(const char* context) const
{
    // Reads the thread's last engine error, so it has to follow the call it reports on directly,
    // before another engine call replaces the code.
    return logBassError(context, BASS_ErrorGetCode());
}

void BassPreviewAudioBackend::logBackendOperation(int op, const QString& detail, bool initFlag) const
{
    if (!logging::LogSwitches::audioDebugOutput.load(std::memory_order_relaxed) || op < 0 || op > 14)
        return;
    // Operation 7 counts as start-up or transport by the caller's flag: with false it is logged as
    // bass_transport op=configure_background_track.
    const bool init = op <= 6 || (op == 7 && initFlag);
    QString line = u"%1 op=%2"_s.arg(init ? u"bass_init"_s : u"bass_transport"_s,
        QLatin1StringView(kOperationNames[op]));
    const QString trimmed = detail.trimmed();
    if (!trimmed.isEmpty())
        line += u' ' + trimmed;
    logAudioLine(line);
}

// Provider and emergency pause --------------------------------------------------

BassEmergencyPauseResult BassPreviewAudioBackend::emergencyPause()
{
    BassEmergencyPauseResult result;
    // Taken before the lock, so the measured time includes waiting for it.
    result.beginNs = detail::steadyClockNowNs();
    PublishedDevice& record = publishedDevice();
    const std::lock_guard lock(record.mutex);
    if (record.index >= 0) {
        result.armed = true;
        result.attempted = true;
        const std::uint32_t previous = BASS_GetDevice();
        // BASS_Pause acts on the device selected for the calling thread, hence the selection
        // first.
        if (BASS_SetDevice(std::uint32_t(record.index)) && BASS_Pause()) {
            result.ok = true;
        } else {
            // Read before the thread's device is restored, as that call would replace the code.
            result.error = BASS_ErrorGetCode();
        }
        if (previous != kError32 && previous != std::uint32_t(record.index))
            BASS_SetDevice(previous);
    }
    result.device = record.index;
    result.endNs = detail::steadyClockNowNs();
    return result;
}

PreviewAudioBackendProvider bassPreviewAudioBackendProvider()
{
    PreviewAudioBackendProvider provider;
    // Made without a QObject parent, so the unique_ptr is its only owner.
    provider.createBackend = [] { return std::unique_ptr<PreviewAudioBackend>(new BassPreviewAudioBackend()); };
    provider.emergencyPause = [] { return BassPreviewAudioBackend::emergencyPause(); };
    return provider;
}

bool disableBassDefaultDeviceTracking(int* errorCode)
{
    // Set once per process; the outcome of that one attempt is every call's answer.
    struct Outcome {
        bool ok = false;
        int error = 0;
    };
    static const Outcome outcome = [] {
        Outcome o;
        o.ok = BASS_SetConfig(BASS_CONFIG_DEV_DEFAULT, 0);
        o.error = o.ok ? 0 : BASS_ErrorGetCode();
        return o;
    }();
    if (errorCode != nullptr)
        *errorCode = outcome.error;
    return outcome.ok;
}

} // namespace vorlane::preview_audio
