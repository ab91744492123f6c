/*
 * Makes the media kit's player on first need, decides whether it has to decode in software, and
 * reopens the current video when that decision changes. selectDecodeBackend connects the player's
 * signals; an InvalidMedia status then leads to the software fallback, while a changed preference
 * leads to reloadVideoDecode. Both stop the player, set the codec, open the same file again,
 * restore the speed and position, and go on playing or paused as before. Environment variables can
 * force the decode mode and switch on diagnostics, whose text goes to the runtime log.
 */
#include "preview/stage_media/PreviewStageMediaHost.h"
#include "preview/stage_media/internal/DecodeDiagnosticsConfig.h"
#include "preview/stage_media/internal/StageMediaText.h"

#include "common/FlagText.h"
#include "common/Logging.h"
#include "common/OperationScope.h"
#include "platform/mediakit/QAVPlayer.h"
#include "platform/mediakit/QAVPreviewDiag.h"
#include "preview/stage_media/PreviewD3D11Device.h"
#include "preview/stage_media/PreviewVideoFrameDeliveryState.h"

#include <cmath>
#include <mutex>

using vorlane::preview::stage_media::flag;
using vorlane::preview::stage_media::roundedMs;

namespace {

// A plain function, because the kit takes a function pointer and no object can travel with it. A
// null text is logged as an empty line.
void forwardPreviewHwFrameLog(const char* utf8Text)
{
    vorlane::logging::writeLogLine(vorlane::logging::LogChannel::Runtime, QStringLiteral("preview/hwframe"),
        QString::fromUtf8(utf8Text != nullptr ? utf8Text : ""));
}

// The kit's preview hooks, configured once per process with the first player.
void installDecodeDiagnostics()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qavSetPreviewDiagLogSink(&forwardPreviewHwFrameLog);
        // Read inside call_once, so changing the variables or the runtime debug switch after the
        // first player has been made has no effect on the kit.
        const vorlane::preview::stage_media::DecodeDiagnosticsConfig config
            = vorlane::preview::stage_media::readDecodeDiagnosticsConfig(
                vorlane::logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed));
        qavSetPreviewDiagTimingEnabled(config.timing ? 1 : 0);
        qavSetPreviewHwFrameDumpConfig(config.dumpBudget);
        qavSetPreviewHwDecodeFixConfig(config.completionWait, config.dropCorrupt);
        vorlane::preview::logSharedD3D11DeviceEvent(
            QStringLiteral("event=diag_installed dump_budget=%1 completion_wait=%2 drop_corrupt=%3 "
                           "(stats-only, no frame files)")
                .arg(config.dumpBudget)
                .arg(config.completionWait)
                .arg(config.dropCorrupt));
    });
}

QString mediaStatusName(QAVAbstractPlayer::MediaStatus status)
{
    // There is no default label, which lets a compiler warn when the enum gains a value; a number
    // outside the enum still gets a name from the last line.
    switch (status) {
    case QAVAbstractPlayer::NoMedia:
        return QStringLiteral("NoMedia");
    case QAVAbstractPlayer::LoadedMedia:
        return QStringLiteral("LoadedMedia");
    case QAVAbstractPlayer::EndOfMedia:
        return QStringLiteral("EndOfMedia");
    case QAVAbstractPlayer::InvalidMedia:
        return QStringLiteral("InvalidMedia");
    }
    return QStringLiteral("UnknownMediaStatus");
}

QString playerStateName(const QAVAbstractPlayer* player)
{
    if (player == nullptr)
        return QStringLiteral("StoppedState");
    switch (player->state()) {
    case QAVAbstractPlayer::StoppedState:
        return QStringLiteral("StoppedState");
    case QAVAbstractPlayer::PlayingState:
        return QStringLiteral("PlayingState");
    case QAVAbstractPlayer::PausedState:
        return QStringLiteral("PausedState");
    }
    return QStringLiteral("UnknownState");
}

} // namespace

// Timing and dump budget are read only with the runtime channel on, as the kit's diagnostic text
// is written there. The completion wait and the dropping of corrupt frames are handed over as
// decode settings, so they are read in either case.
vorlane::preview::stage_media::DecodeDiagnosticsConfig vorlane::preview::stage_media::readDecodeDiagnosticsConfig(
    bool runtimeChannelOn)
{
    const auto truthy = [](const char* name) { return vorlane::app::entry::isTruthyFlagText(qEnvironmentVariable(name)); };
    DecodeDiagnosticsConfig config;
    if (runtimeChannelOn) {
        config.timing = truthy("VORLANE_PREVIEW_FRAME_PACING_DIAG");
        bool ok = false;
        // Accepts a positive decimal number with blanks around it: " 8 " gives 8, while "-3",
        // "0x10", "abc" and an unset variable all give 0.
        const int budget = qEnvironmentVariable("VORLANE_PREVIEW_DUMP_HWFRAMES").trimmed().toInt(&ok, 10);
        config.dumpBudget = ok && budget > 0 ? budget : 0;
    }
    config.completionWait = truthy("VORLANE_PREVIEW_HWDECODE_COMPLETION_WAIT") ? 1 : 0;
    config.dropCorrupt = truthy("VORLANE_PREVIEW_HWDECODE_DROP_CORRUPT") ? 1 : 0;
    return config;
}

PreviewStageMediaHost::ForcedDecodeMode PreviewStageMediaHost::forcedDecodeMode()
{
    // Unset and not truthy are different cases. Unset leaves the choice to the user's preference,
    // whereas a value that isTruthyFlagText rejects forces hardware.
    if (!qEnvironmentVariableIsSet("VORLANE_PREVIEW_FORCE_SOFTWARE_VIDEO"))
        return ForcedDecodeMode::Auto;
    return vorlane::app::entry::isTruthyFlagText(qEnvironmentVariable("VORLANE_PREVIEW_FORCE_SOFTWARE_VIDEO"))
        ? ForcedDecodeMode::ForceSoftware
        : ForcedDecodeMode::ForceHardware;
}

bool PreviewStageMediaHost::softwareDecodeInEffect() const
{
    // With ForceHardware and the software preference on, the result is false; once the fallback
    // has been tried it is true whatever the mode says.
    const ForcedDecodeMode mode = forcedDecodeMode();
    return mode == ForcedDecodeMode::ForceSoftware || (mode == ForcedDecodeMode::Auto && m_preferSoftwareDecode)
        || m_softwareFallbackTried;
}

void PreviewStageMediaHost::selectDecodeBackend()
{
    // Makes repeated calls harmless: the existing player stays, and its signals are not connected
    // twice.
    if (m_player != nullptr)
        return;
    m_player = m_playerFactory ? m_playerFactory(this) : new QAVPlayer(this);
    if (m_player == nullptr)
        return;
    // A factory may return a player with another parent or none; taking it over ensures that it is
    // deleted together with the host.
    if (m_player->parent() != this)
        m_player->setParent(this);
    installDecodeDiagnostics();
    m_player->setSpeed(m_playbackRate);
    const bool software = softwareDecodeInEffect();
    if (software)
        m_player->setInputVideoCodec(QStringLiteral("software"));
    const ForcedDecodeMode mode = forcedDecodeMode();
    const QString pref = mode == ForcedDecodeMode::ForceSoftware ? QStringLiteral("force_sw")
        : mode == ForcedDecodeMode::ForceHardware                ? QStringLiteral("force_hw")
                                                                 : QStringLiteral("auto");
    // This platform offers the kit no hardware decoder: every video decodes in software.
    logStageMediaAction(QStringLiteral("media_backend"),
        QStringLiteral("backend=qtavplayer ffmpeg=1 hardware_decoder=none qt_runtime_version=%1 force_software=%2 "
                       "pref=%3 igpu=0 probe_adapter=\"\" probe_adapter_source=none single_device=%4")
            .arg(QString::fromLatin1(qVersion()), flag(software), pref,
                flag(vorlane::preview::isPreviewD3D11DevicePublished())));
    // Connected after the setup above, so signals raised while speed and codec are being set do
    // not reach the handlers.
    m_playerSeekedConnection = connect(m_player, &QAVAbstractPlayer::seeked, this, &PreviewStageMediaHost::onPlayerSeeked);
    connect(m_player, &QAVAbstractPlayer::mediaStatusChanged, this, &PreviewStageMediaHost::onPlayerMediaStatusChanged);
    connect(m_player, &QAVAbstractPlayer::errorOccurred, this, &PreviewStageMediaHost::onPlayerError);
}

void PreviewStageMediaHost::setPreferSoftwareDecode(bool on)
{
    if (on == m_preferSoftwareDecode)
        return;
    m_preferSoftwareDecode = on;
    logStageMediaAction(QStringLiteral("video_decode_preference"),
        QStringLiteral("prefer_software=%1 has_player=%2 kind=%3")
            .arg(flag(on), flag(m_player != nullptr), mediaKindName(m_mediaKind)));
    // Cleared before softwareDecodeInEffect is asked below. Left set, it would keep the answer at
    // software and a switch back to hardware would do nothing.
    m_softwareFallbackTried = false;
    if (m_player == nullptr)
        return;
    // Without an open video there is nothing to reopen, so only the codec is changed, ready for
    // the next source. An empty name takes back the earlier "software".
    if (m_mediaKind == MediaKind::Video && !m_mediaPath.isEmpty())
        reloadVideoDecode();
    else
        m_player->setInputVideoCodec(softwareDecodeInEffect() ? QStringLiteral("software") : QString());
}

void PreviewStageMediaHost::reloadVideoDecode()
{
    if (m_player == nullptr || m_mediaKind != MediaKind::Video || m_mediaPath.isEmpty())
        return;
    // Taken before stop(), while the player still has its position. Chart second 10 with an offset
    // of -0.25 resumes at 9750 ms; second 0.1 with the same offset would be -150 ms and is raised
    // to 0.
    const double resumeSecond = std::max(currentPlaybackSecond(), 0.0);
    const qint64 resumeMs = std::max<qint64>(roundedMs(resumeSecond + m_videoOffsetSeconds), 0);
    const bool resumePlaying = m_playing;
    logStageMediaAction(QStringLiteral("video_decode_reload"),
        QStringLiteral("prefer_software=%1 resume_ms=%2 resume_playing=%3 path=%4")
            .arg(flag(m_preferSoftwareDecode))
            .arg(resumeMs)
            .arg(flag(resumePlaying), m_mediaPath));
    m_player->stop();
    // The codec has to be in place before the file is opened again below, or the new decoder would
    // be chosen with the old setting.
    m_player->setInputVideoCodec(softwareDecodeInEffect() ? QStringLiteral("software") : QString());
    // Going through an empty source means the reopening does not depend on how the player treats a
    // path equal to its current one.
    m_player->setSource(QString(), {});
    m_player->setSource(m_mediaPath, {});
    m_player->setSpeed(m_playbackRate);
    dropPendingFrame();
    m_player->seek(resumeMs);
    if (resumePlaying) {
        playPlayer();
    } else {
        dropPendingFrame();
        m_player->pause();
    }
}

void PreviewStageMediaHost::fallBackToSoftwareDecode()
{
    // The software attempt can itself end in InvalidMedia and lead back here; the tried flag ends
    // that loop after one attempt.
    if (m_softwareFallbackTried || m_player == nullptr || m_mediaKind != MediaKind::Video || m_mediaPath.isEmpty()) {
        logStageMediaAction(QStringLiteral("video_software_fallback_skip"),
            QStringLiteral("tried=%1 has_player=%2 kind=%3 has_path=%4")
                .arg(flag(m_softwareFallbackTried), flag(m_player != nullptr), mediaKindName(m_mediaKind),
                    flag(!m_mediaPath.isEmpty())));
        return;
    }
    // Set before the source is reopened, so a failure reported during setSource already finds it.
    m_softwareFallbackTried = true;
    // Resumes from the last requested target, since a file that could not be opened gives no
    // useful position. A target of 9750 is kept; -1, no seek so far, becomes 0.
    const qint64 resumeMs = m_lastSeekTargetMs < 0 ? 0 : m_lastSeekTargetMs;
    logStageMediaAction(QStringLiteral("video_software_fallback"),
        QStringLiteral("path=%1 reason=invalid_media resume_ms=%2 resume_playing=%3")
            .arg(m_mediaPath, QString::number(resumeMs), flag(m_playing)));
    m_player->stop();
    m_player->setInputVideoCodec(QStringLiteral("software"));
    m_player->setSource(QString(), {});
    m_player->setSource(m_mediaPath, {});
    m_player->setSpeed(m_playbackRate);
    dropPendingFrame();
    m_player->seek(resumeMs);
    if (m_playing) {
        playPlayer();
    } else {
        dropPendingFrame();
        m_player->pause();
    }
}

void PreviewStageMediaHost::onPlayerMediaStatusChanged(QAVAbstractPlayer::MediaStatus status)
{
    // Logged before the switch, so the line shows the state at the time of the signal and not what
    // the handlers make of it.
    logStageMediaAction(QStringLiteral("media_status"),
        QStringLiteral("status=%1 state=%2 position_ms=%3 kind=%4 txn=%5 last_seek_ms=%6 active_elapsed_ms=%7 "
                       "frames=%8 last_pts_ms=%9 prepared_pending=%10")
            .arg(mediaStatusName(status), playerStateName(m_player))
            .arg(m_player != nullptr ? m_player->position() : -1)
            .arg(mediaKindName(m_mediaKind))
            .arg(m_playbackTransactionId)
            .arg(m_lastSeekTargetMs)
            .arg(m_activeClock.isValid() ? m_activeClock.elapsed() : -1)
            .arg(m_framesDelivered)
            .arg(m_lastFrameTime < 0.0 ? -1 : roundedMs(m_lastFrameTime))
            .arg(flag(m_preparedStart.pending)));
    switch (status) {
    case QAVAbstractPlayer::EndOfMedia:
        handleEndOfMedia();
        break;
    case QAVAbstractPlayer::InvalidMedia:
        // Only a video has a second way to be decoded; for other kinds the status is just logged.
        if (m_mediaKind == MediaKind::Video)
            fallBackToSoftwareDecode();
        break;
    case QAVAbstractPlayer::NoMedia:
        recordPvNoMedia();
        break;
    case QAVAbstractPlayer::LoadedMedia:
        break;
    }
}

// Only logs. The fallback hangs on the InvalidMedia status, so an error without that status does
// not reopen the file.
void PreviewStageMediaHost::onPlayerError(QAVAbstractPlayer::Error error, const QString& text)
{
    logStageMediaAction(QStringLiteral("media_error"),
        QStringLiteral("error=%1 text=\"%2\" kind=%3").arg(int(error)).arg(text, mediaKindName(m_mediaKind)));
}

QString PreviewStageMediaHost::decodeBackendLabel() const
{
    if (m_mediaKind != MediaKind::Video)
        return QStringLiteral("None");
    // The kit has no hardware decoder on this platform: every frame is decoded in
    // system memory, also before the first one arrives.
    return QStringLiteral("CPU (Software)");
}

void PreviewStageMediaHost::setPlaybackRate(double rate)
{
    vorlane::logging::OperationScope scope("PreviewStageMediaHost::setPlaybackRate");
    // Written so that 0, negative rates and NaN all end at 0.05, since a comparison with NaN is
    // false. A rate of 0.5 passes unchanged.
    m_playbackRate = rate > 0.05 ? rate : 0.05;
    // Without a player the rate is merely stored, and selectDecodeBackend applies it to the one it
    // makes.
    if (m_player != nullptr)
        m_player->setSpeed(m_playbackRate);
    // Exact comparison is enough here, because the logged rate is a copy of the stored one and not
    // a recomputed value.
    if (!m_rateLogged || m_loggedRate != m_playbackRate || m_loggedRateKind != m_mediaKind) {
        m_rateLogged = true;
        m_loggedRate = m_playbackRate;
        m_loggedRateKind = m_mediaKind;
        logStageMediaAction(QStringLiteral("playback_rate"),
            QStringLiteral("rate=%1 kind=%2").arg(m_playbackRate, 0, 'f', 3).arg(mediaKindName(m_mediaKind)));
    }
}
