/*
 * Mixes an export audio plan offline and writes it as a 16-bit stereo WAV at 48000 Hz. render
 * leases the decoding device, creates a mixer, passes the track, intro excerpt, hits and touch
 * hold segments to addMixSource, then lets writeWave pull the mix into the file block by block.
 * One render's channels and per-path caches live in a RenderState on the stack, so an early return
 * frees them, while the lease stays with the backend for later renders. Sources must outlive the
 * last pull, because the mixer decodes them on demand.
 */
#include "export/video_export/audio/BassExportAudioBackend.h"

#include "app/ui/assets/PreviewSfxFiles.h"
#include "audio/bass/BassPlugins.h"
#include "export/video_export/ExportLog.h"
#include "platform/RegularFile.h"
#include "platform/audio/AudioEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {

using namespace vorlane::bass;

namespace {

constexpr std::uint32_t kMixRate = 48000;
constexpr std::uint32_t kNoDevice = 0xFFFFFFFFu;
// NONSTOP keeps the mixer delivering silence while no source plays; without it a gap between hits
// could end the mix early.
constexpr std::uint32_t kMixerFlags = BASS_STREAM_DECODE | BASS_MIXER_NONSTOP | 0x4000 | BASS_SAMPLE_FLOAT;
// PRESCAN gives exact lengths and seeks for MP3 data, which the source offsets and the peak scan
// rely on.
constexpr std::uint32_t kSourceFlags = BASS_STREAM_DECODE | BASS_STREAM_PRESCAN;
constexpr std::uint32_t kAddFlags = 0x1000;
constexpr std::uint32_t kBlockFrames = 4096;
constexpr std::uint32_t kConvertSamples = 16384;
// Upper bound of the peak scan. A level call on a decoding channel consumes about 20 ms, so this
// covers roughly 4000 seconds.
constexpr int kPeakReads = 200000;
constexpr int kFadeNodes = 17;

std::atomic<bool> g_engineMissing { false };

// Selects the sources that get peak normalization and a rewind after it. Hit and hold tags carry
// an index after a colon, so they cannot match.
bool isTrackTag(const QString& tag)
{
    return tag == u"bgm"_s || tag == u"bgm_intro"_s;
}

// Eases from 0 to 1 with zero slope at both ends: 0.25 gives 0.15625, 0.5 gives 0.5. Expects t
// within 0..1.
double smoothstep(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

void putLe16(char* at, std::int16_t value)
{
    const auto v = std::uint16_t(value);
    at[0] = char(v & 0xff);
    at[1] = char(v >> 8);
}

void putLe32(char* at, std::int32_t value)
{
    const auto v = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        at[i] = char((v >> (8 * i)) & 0xff);
}

// Builds the 44-byte header for 16-bit stereo PCM, 4 bytes a frame. 48000 frames give a data size
// of 192000 and a RIFF size of 192036.
QByteArray waveHeader(std::int64_t frames)
{
    QByteArray header(44, '\0');
    char* h = header.data();
    // Narrows to 32 bits; writeWave has already refused frame counts that would not fit.
    const auto dataSize = std::int32_t(frames * 4);
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 on top of the data.
    putLe32(h + 4, dataSize + 36);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    putLe32(h + 16, 16);
    putLe16(h + 20, 1);
    putLe16(h + 22, 2);
    putLe32(h + 24, std::int32_t(kMixRate));
    putLe32(h + 28, std::int32_t(kMixRate * 4));
    putLe16(h + 32, 4);
    putLe16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    putLe32(h + 40, dataSize);
    return header;
}

} // namespace

ExportMixSource::~ExportMixSource()
{
    // The stream decodes straight from the memory of bytes, so it has to be freed while that
    // buffer still exists.
    if (stream != 0)
        BASS_StreamFree(stream);
    bytes = QByteArray();
}

// What one render owns; the destructor frees it in the order the engine needs:
// the mixer, then each source's stream and bytes.
struct BassExportAudioBackend::RenderState {
    ~RenderState()
    {
        if (mixer != 0)
            BASS_StreamFree(mixer);
        sources.clear();
    }

    std::uint32_t mixer = 0;
    std::vector<std::unique_ptr<ExportMixSource>> sources;
    // File contents by path, so a sample struck hundreds of times is read from disk once.
    QHash<QString, QByteArray> fileBytes;
    // Peak gain by path; the track and its intro excerpt share one scan when they use the same
    // file.
    QHash<QString, double> normalization;
    QString* error = nullptr;

    // Stores the text if the caller wants one and returns false, so a failing step can be written
    // as a single return statement.
    bool fail(const QString& text)
    {
        if (error)
            *error = text;
        return false;
    }
};

void setExportAudioEngineMissingForTesting(bool missing)
{
    g_engineMissing = missing;
}

BassExportAudioBackend::~BassExportAudioBackend()
{
    m_lease.release();
}

QString BassExportAudioBackend::name() const
{
    return u"bass_offline_mixer"_s;
}

// Fills detail on success as well as on failure, so callers pass a string of their own and copy it
// to their error only when the answer is false.
bool BassExportAudioBackend::isAvailable(QString* detail)
{
    // The engine is linked into the program; only the test seam takes it away.
    const bool available = !g_engineMissing.load();
    if (detail)
        *detail = available ? u"BASS export backend is available"_s : u"BASS runtime libraries are missing"_s;
    return available;
}

bool BassExportAudioBackend::initializeBass(QString* error)
{
    if (m_lease.isHeld())
        return true;
    audio_decode::BassDeviceLeaseRequest request;
    request.slot = 1;
    // Device 0 is the engine's no-sound device. Selecting it succeeds only once it has been
    // initialized, so kNoDevice here means that it still has to be.
    request.selectDevice = [] { return BASS_SetDevice(0) ? 0u : kNoDevice; };
    request.initializeDevice = [] { return BASS_Init(0, kMixRate, BASS_DEVICE_NOSPEAKER); };
    // BASS_Free acts on the calling thread's current device, so device 0 is selected first.
    request.freeDevice = [] {
        BASS_SetDevice(0);
        BASS_Free();
    };
    m_lease = audio_decode::BassDeviceLease::acquire(std::move(request));
    if (m_lease.isHeld())
        return true;
    if (error)
        *error = u"BASS_Init failed err=%1"_s.arg(BASS_ErrorGetCode());
    return false;
}

bool BassExportAudioBackend::render(const ExportAudioRenderPlan& plan, const QString& outputPath, QString* error)
{
    QString detail;
    if (!isAvailable(&detail)) {
        if (error)
            *error = detail;
        return false;
    }
    if (!initializeBass(error))
        return false;
    BASS_SetDevice(0); // channels belong to the calling thread's device
    {
        const std::lock_guard lock(audio_decode::bassPluginMutex());
        audio_decode::loadBassFlacPluginLocked();
    }
    // The AAC and Opus decoders are part of the engine's FFmpeg: no plug-in files to load.

    RenderState state;
    state.error = error;
    state.mixer = BASS_Mixer_StreamCreate(kMixRate, 2, kMixerFlags);
    if (state.mixer == 0)
        return state.fail(u"BASS_Mixer_StreamCreate failed err=%1"_s.arg(BASS_ErrorGetCode()));

    const ExportAudioSource& track = plan.track;
    if (track.enabled
        && !addMixSource(state, track.path, u"bgm"_s, track.startSeconds, track.sourceOffsetSeconds,
            track.lengthSeconds, track.volume, 0.0, 0.0))
        return false;
    const ExportAudioSource& intro = plan.introTrack;
    if (intro.enabled
        && !addMixSource(state, intro.path, u"bgm_intro"_s, intro.startSeconds, intro.sourceOffsetSeconds,
            intro.lengthSeconds, intro.volume, intro.fadeInSeconds, intro.fadeOutSeconds))
        return false;
    // Hits carry no fades. A sample whose file is missing is skipped by addMixSource and does not
    // fail the render.
    for (qsizetype i = 0; i < plan.sfxEvents.size(); ++i) {
        const ExportSfxEvent& event = plan.sfxEvents[i];
        const QString path = ui::resolvePreviewSfxFile(plan.sfxDirectory, event.sourceKey, QString());
        // A negative limit means the hit is not cut; the whole render length then serves as a
        // bound and the sample ends by itself.
        const double length = event.maxDurationSeconds >= 0.0 ? event.maxDurationSeconds : plan.renderSeconds;
        if (!addMixSource(state, path, u"sfx:%1:%2"_s.arg(i).arg(event.key), event.startSeconds, 0.0, length,
                event.volume, 0.0, 0.0))
            return false;
    }
    for (qsizetype i = 0; i < plan.touchHoldSegments.size(); ++i) {
        const ExportTouchHoldSegment& segment = plan.touchHoldSegments[i];
        const QString path = ui::resolvePreviewSfxFile(plan.sfxDirectory, segment.sourceKey, QString());
        if (!addMixSource(state, path, u"touchhold:%1"_s.arg(i), segment.startSeconds, segment.sourceOffsetSeconds,
                segment.durationSeconds, segment.volume, 0.0, 0.0))
            return false;
    }
    if (!writeWave(state, plan.renderSeconds, outputPath))
        return false;
    const qint64 frames = std::max<qint64>(1, qint64(std::ceil(std::max(0.0, plan.renderSeconds) * kMixRate)));
    // The counts come from the plan, so sources that addMixSource skipped are included.
    logExportEvent(u"audio_backend_render_complete"_s,
        u"backend=%1 mode=bass output=%2 bgm=%3 sfx=%4 touchhold=%5 frames=%6 seconds=%7"_s.arg(name(), outputPath,
            QString::number(track.enabled ? 1 : 0), QString::number(plan.sfxEvents.size()),
            QString::number(plan.touchHoldSegments.size()), QString::number(frames),
            QString::number(plan.renderSeconds, 'f', 6)));
    return true;
}

// Decodes one file into the mixer at start seconds, reading from offset for at most length
// seconds. True means added or deliberately skipped; false means the error text is set and the
// render must stop.
bool BassExportAudioBackend::addMixSource(RenderState& state, const QString& path, const QString& tag, double start,
    double offset, double length, double volume, double fadeIn, double fadeOut)
{
    // The negated comparisons also catch NaN. A zero length must not reach the mixer, which takes
    // it as no limit.
    if (path.isEmpty() || !QFileInfo::exists(path) || !(volume > 0.0) || !(length > 0.0))
        return true;
    auto cached = state.fileBytes.constFind(path);
    if (cached == state.fileBytes.constEnd()) {
        // A FIFO or a device in a source's place is refused, never waited on.
        QFile file;
        // Cleared so that an errno left by an earlier call is not reported; if the open sets none,
        // EIO stands in.
        errno = 0;
        if (!platform::openRegularFile(file, path)) {
            const QString reason = errno == EINVAL ? platform::notRegularFileText(path)
                                                   : QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : EIO));
            return state.fail(u"failed to read audio source tag=%1 path=%2 error=%3"_s.arg(tag, path, reason));
        }
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return state.fail(
                u"failed to read audio source tag=%1 path=%2 error=%3"_s.arg(tag, path, file.errorString()));
        cached = state.fileBytes.insert(path, bytes);
    }
    auto source = std::make_unique<ExportMixSource>();
    // QByteArray shares its buffer, so this adds a reference rather than a copy and keeps the
    // memory alive for this stream.
    source->bytes = cached.value();
    source->stream
        = BASS_StreamCreateFile(true, source->bytes.constData(), 0, std::uint64_t(source->bytes.size()), kSourceFlags);
    if (source->stream == 0) {
        // Read before anything else, since a later engine call on this thread would replace the
        // code.
        const int code = BASS_ErrorGetCode();
        logExportEvent(u"audio_backend_source_failed"_s,
            u"backend=%1 tag=%2 path=%3 err=%4"_s.arg(name(), tag, path, QString::number(code)));
        return state.fail(
            u"BASS_StreamCreateFile failed tag=%1 path=%2 err=%3"_s.arg(tag, path, QString::number(code)));
    }
    // A track with volume 0.8 and a peak of 0.5 gets 0.8 * 2 = 1.6; hits keep their planned
    // volume.
    double effective = volume;
    if (isTrackTag(tag))
        effective *= normalizationFactor(state, source->stream, path, volume);

    if (offset > 0.0) {
        const std::uint64_t position = BASS_ChannelSeconds2Bytes(source->stream, offset);
        const std::uint64_t streamLength = BASS_ChannelGetLength(source->stream, BASS_POS_BYTE);
        // An intro, hit or hold that would begin past its end is left out. The main track goes on
        // to the seek instead, where a refused position fails the render. An unknown length skips
        // the comparison.
        if (tag != u"bgm"_s && streamLength != kError64 && position >= streamLength) {
            logExportEvent(u"audio_backend_source_skip"_s,
                u"backend=%1 tag=%2 path=%3 reason=source_start_past_end source_start=%4"_s.arg(
                    name(), tag, path, QString::number(offset, 'f', 6)));
            return true;
        }
        // For a track this seek also undoes the peak scan, which leaves the stream near its end.
        if (!BASS_ChannelSetPosition(source->stream, position, BASS_POS_BYTE))
            return state.fail(u"BASS_ChannelSetPosition failed tag=%1 err=%2"_s.arg(tag).arg(BASS_ErrorGetCode()));
    } else if (isTrackTag(tag)) {
        BASS_ChannelSetPosition(source->stream, 0, BASS_POS_BYTE); // back from the peak scan
    }
    BASS_ChannelSetAttribute(source->stream, BASS_ATTRIB_VOL, float(std::clamp(effective, 0.0, 2.0)));
    // Start and length are in bytes of the mixer's format, not the source's: at 8 bytes per float
    // stereo frame, one second is 384000.
    if (!BASS_Mixer_StreamAddChannelEx(state.mixer, source->stream, kAddFlags,
            BASS_ChannelSeconds2Bytes(state.mixer, std::max(0.0, start)),
            BASS_ChannelSeconds2Bytes(state.mixer, length)))
        return state.fail(u"BASS_Mixer_StreamAddChannelEx failed tag=%1 err=%2"_s.arg(tag).arg(BASS_ErrorGetCode()));

    // The fade-in takes its share first and the fade-out gets what is left, so they cannot
    // overlap: 0.8 and 3.0 in a length of 2.0 become 0.8 and 1.2.
    fadeIn = std::max(0.0, std::min(fadeIn, length));
    fadeOut = std::max(0.0, std::min(fadeOut, length - fadeIn));
    if (fadeIn > 0.0 || fadeOut > 0.0) {
        // The first 17 nodes rise and the next 17 fall, with full level between them. For a length
        // of 9.75 with fades of 0.8 and 3.0 they span 0 to 0.8 and 6.75 to 9.75. A fade of zero
        // puts its nodes on one spot at level 1.
        std::array<BASS_MIXER_NODE, 2 * kFadeNodes> nodes;
        for (int i = 0; i < kFadeNodes; ++i) {
            const double t = double(i) / double(kFadeNodes - 1);
            nodes[std::size_t(i)]
                = { BASS_ChannelSeconds2Bytes(state.mixer, fadeIn * t), float(fadeIn > 0.0 ? smoothstep(t) : 1.0) };
            nodes[std::size_t(kFadeNodes + i)]
                = { BASS_ChannelSeconds2Bytes(state.mixer, length - fadeOut + fadeOut * t),
                      float(fadeOut > 0.0 ? 1.0 - smoothstep(t) : 1.0) };
        }
        // A refused envelope is only logged; the source then plays without its fades.
        if (!BASS_Mixer_ChannelSetEnvelope(
                source->stream, BASS_MIXER_ENV_VOL, nodes.data(), std::uint32_t(nodes.size())))
            logExportEvent(u"audio_backend_envelope_failed"_s,
                u"backend=%1 tag=%2 err=%3"_s.arg(name(), tag).arg(BASS_ErrorGetCode()));
    }
    // From here the state owns the stream. Every earlier return destroys the source and with it
    // the stream.
    state.sources.push_back(std::move(source));
    return true;
}

// Measures the stream's peak by decoding it and returns the gain that lifts it to full scale, at
// most 4. A fresh scan moves the stream, so the caller must seek afterwards. planVolume is used
// for the log alone.
double BassExportAudioBackend::normalizationFactor(
    RenderState& state, std::uint32_t stream, const QString& path, double planVolume)
{
    const auto cached = state.normalization.constFind(path);
    if (cached != state.normalization.constEnd())
        return cached.value();
    double peak = 0.0;
    const std::uint64_t length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
    if (length != 0 && length != kError64) {
        std::uint64_t last = kError64;
        for (int reads = 0; reads < kPeakReads; ++reads) {
            const std::uint64_t position = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
            // Stops at the end, or when a read no longer moves the position, which would otherwise
            // spin until the read limit.
            if (position >= length || (reads > 0 && position == last))
                break;
            last = position;
            const std::uint32_t level = BASS_ChannelGetLevel(stream);
            if (level == kError32)
                break;
            // The low word is the left level and the high word the right, each up to 32768; the
            // louder one counts.
            const double window = double(std::max(level & 0xffffu, level >> 16)) / 32768.0;
            peak = std::max(peak, window);
        }
    }
    // A peak of 0.5 gives 2 and a peak of 0.1 is held at 4. The floor avoids dividing by zero for
    // silence or an unknown length, which also end at 4.
    const double factor = std::min(4.0, 1.0 / std::max(peak, 0.0001));
    state.normalization.insert(path, factor);
    logExportEvent(u"bgm_normalize_peak"_s,
        u"peak=%1 norm_gain=%2 plan_gain=%3 effective=%4 path=%5"_s.arg(peak, 0, 'f', 6)
            .arg(factor, 0, 'f', 4)
            .arg(planVolume, 0, 'f', 4)
            .arg(planVolume * factor, 0, 'f', 4)
            .arg(path));
    return factor;
}

// Pulls exactly the planned number of frames from the mixer, converts them to 16-bit samples and
// appends them to a header written up front.
bool BassExportAudioBackend::writeWave(RenderState& state, double renderSeconds, const QString& outputPath)
{
    const double seconds = std::isnan(renderSeconds) ? 0.0 : std::max(0.0, renderSeconds);
    // Kept as a double so that an infinite or huge length meets the limit below before any
    // conversion to an integer.
    const double wanted = std::ceil(seconds * kMixRate);
    // The header's sizes are signed 32-bit: refuse a mix whose data would not fit
    // rather than write wrapped sizes.
    if (!(wanted * 4.0 + 36.0 <= double(std::numeric_limits<std::int32_t>::max())))
        return state.fail(u"export audio is too long for a WAV file"_s);
    // At least one frame, so an empty render still yields a file with data.
    const std::int64_t frames = std::max<std::int64_t>(1, std::int64_t(wanted));
    QFile file(outputPath);
    // The file and the system's reason (errno of the failed call: QFile's own
    // text does not have it for a write), for the texts that say which folder is full.
    const auto failed = [&](const char* what) {
        // Taken first, before building the text can change errno.
        const int systemError = errno;
        const QString reason
            = systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError)) : file.errorString();
        return state.fail(u"%1 path=%2 error=%3"_s.arg(QLatin1StringView(what), outputPath, reason));
    };
    errno = 0;
    if (outputPath.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed("failed to open export wav for writing");
    const QByteArray header = waveHeader(frames);
    errno = 0;
    if (file.write(header) != header.size())
        return failed("failed to write rendered audio block");

    std::vector<float> block(size_t(kBlockFrames) * 2);
    std::vector<std::int16_t> pcm(kConvertSamples);
    std::int64_t left = frames;
    while (left > 0) {
        // 10000 frames are pulled as 4096, 4096 and 1808.
        const auto chunk = std::uint32_t(std::min<std::int64_t>(left, kBlockFrames));
        const std::uint32_t got = BASS_ChannelGetData(state.mixer, block.data(), (chunk * 8) | BASS_DATA_FLOAT);
        if (got == kError32)
            return state.fail(u"BASS_ChannelGetData failed err=%1"_s.arg(BASS_ErrorGetCode()));
        const std::uint32_t samples = chunk * 2;
        const std::uint32_t delivered = std::min(got / 4, samples);
        // A short delivery is padded with silence, because the header has already promised the
        // full size. 16000 bytes for 4096 frames are 4000 floats, followed by 4192 zeros.
        std::fill(block.begin() + delivered, block.begin() + samples, 0.0f);
        for (std::uint32_t done = 0; done < samples;) {
            const std::uint32_t piece = std::min(kConvertSamples, samples - done);
            for (std::uint32_t i = 0; i < piece; ++i) {
                // Summed sources can exceed full scale and would wrap in 16 bits without the
                // clamp. 0.5 becomes 16384 and -1.0 becomes -32767.
                const double value = std::clamp(double(block[done + i]), -1.0, 1.0) * 32767.0;
                pcm[i]
                    = qToLittleEndian(std::int16_t(value < 0.0 ? value - 0.5 : value + 0.5)); // halves away from zero
            }
            const qint64 bytes = qint64(piece) * 2;
            errno = 0;
            if (!file.isOpen() || file.write(reinterpret_cast<const char*>(pcm.data()), bytes) != bytes)
                return failed("failed to write rendered audio block");
            done += piece;
        }
        left -= chunk;
    }
    errno = 0;
    // Buffered bytes may reach the disk only now, so a full disk can first show here and the error
    // check has to follow.
    file.close();
    if (file.error() != QFileDevice::NoError)
        return failed("failed to write rendered audio block");
    return true;
}

// Returns null with the reason in error when the engine is unavailable. The device is not touched
// here; the first render opens it.
std::unique_ptr<VideoExportAudioBackend> createExportAudioBackend(QString* error)
{
    auto backend = std::make_unique<BassExportAudioBackend>();
    QString detail;
    if (backend->isAvailable(&detail))
        return backend;
    if (error)
        *error = detail;
    return nullptr;
}

} // namespace vorlane::video_export
