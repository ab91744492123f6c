/*
 * Edits from the audio dialog are written to the preview surface's settings, and the changed
 * channel is then sampled through a private runtime. A level change parks its sound in
 * m_pendingSound and restarts the settle timer; the timeout, or the release of a held slider,
 * passes it on to audition(). That plays at once when the sound assets are loaded, and otherwise
 * keeps the sound in m_waitingSound until handleCompletion() sees the matching load finish. The
 * surface is looked up again at each step because it can change or disappear between them.
 */
#include "app/ui/tools/AudioSettingsModel.h"

#include "app/runtime/playback/ports/AudioRuntimePort.h"
#include "app/runtime/playback/ports/PreviewSurface.h"
#include "app/ui/assets/PreviewSfxFiles.h"
#include "app/ui/settings/LocaleService.h"
#include "audio/bass/PreviewAudioCommandTraits.h"
#include "audio/bass/PreviewAudioSettings.h"

#include <QDir>
#include <QTimer>
#include <QVariantMap>

namespace vorlane::ui {
namespace {

using namespace Qt::StringLiterals;
using preview_audio::PreviewAudioChannel;

constexpr int kAssetLoadKind = 5;

// The row of an exact key, or null.
const PreviewAudioChannel* channelFor(const QString& key)
{
    // toLatin1() replaces characters it cannot represent, so comparing the round trip with the key
    // rejects such keys instead of looking up an altered one.
    const QByteArray latin = key.toLatin1();
    return QString::fromLatin1(latin) == key ? preview_audio::findPreviewAudioChannel(QLatin1StringView(latin))
                                             : nullptr;
}

} // namespace

AudioSettingsModel::AudioSettingsModel(
    PreviewSurface* const* surfaceSlot, AuditionRuntimeFactory auditionFactory, QObject* parent)
    : QObject(parent)
    , m_surfaceSlot(surfaceSlot)
    , m_auditionFactory(std::move(auditionFactory))
{
    // channels() translates its labels on each call, so a language switch has to announce a change
    // for the rows to be read again.
    connect(LocaleService::instance(), &LocaleService::languageChanged, this, &AudioSettingsModel::changed);
}

AudioSettingsModel::~AudioSettingsModel() = default;

PreviewSurface* AudioSettingsModel::surface() const
{
    // The slot is a pointer to the owner's pointer. Reading it on every call follows a replaced
    // surface, and callers must handle null.
    return m_surfaceSlot != nullptr ? *m_surfaceSlot : nullptr;
}

bool AudioSettingsModel::breakSlideTailCheerMuted() const
{
    const PreviewSurface* s = surface();
    return s != nullptr && s->previewAudioSettings().break_slide_tail_cheer_muted;
}

void AudioSettingsModel::setBreakSlideTailCheerMuted(bool muted)
{
    PreviewSurface* s = surface();
    if (s == nullptr)
        return;
    PreviewAudioSettings settings = s->previewAudioSettings();
    // An unchanged value returns before the write, so no changed() is emitted for it.
    if (settings.break_slide_tail_cheer_muted == muted)
        return;
    settings.break_slide_tail_cheer_muted = muted;
    s->setPreviewAudioSettings(settings);
    emit changed();
}

QVariantList AudioSettingsModel::channels() const
{
    const PreviewSurface* s = surface();
    QVariantList rows;
    if (s == nullptr)
        return rows;
    const PreviewAudioSettings settings = s->previewAudioSettings();
    for (const PreviewAudioChannel& channel : preview_audio::previewAudioChannels()) {
        rows.append(QVariantMap { { u"key"_s, QString(channel.key) }, { u"label"_s, qtTrId(channel.labelId) },
            { u"percent"_s, channel.volumePercent(settings) }, { u"muted"_s, channel.isMuted(settings) } });
    }
    return rows;
}

void AudioSettingsModel::setChannelPercent(const QString& key, int percent)
{
    PreviewSurface* s = surface();
    const PreviewAudioChannel* channel = channelFor(key);
    if (s == nullptr || channel == nullptr)
        return;
    PreviewAudioSettings settings = s->previewAudioSettings();
    // Setting the level a channel already has neither writes, auditions nor signals.
    if (channel->volumePercent(settings) == percent)
        return;
    channel->setVolumePercent(settings, percent);
    s->setPreviewAudioSettings(settings);
    scheduleAudition(QString(channel->auditionSound));
    emit changed();
}

void AudioSettingsModel::toggleChannelMuted(const QString& key)
{
    PreviewSurface* s = surface();
    const PreviewAudioChannel* channel = channelFor(key);
    if (s == nullptr || channel == nullptr)
        return;
    PreviewAudioSettings settings = s->previewAudioSettings();
    channel->toggleMuted(settings);
    // The state is read back after the toggle and becomes the target for the other channels. Only
    // those that differ are toggled: if the global channel becomes muted while one channel is
    // muted and another is not, only the second flips and both end up muted.
    const bool muted = channel->isMuted(settings);
    if (channel->isGlobal()) {
        for (const PreviewAudioChannel& other : preview_audio::previewAudioChannels()) {
            if (!other.isGlobal() && other.isMuted(settings) != muted)
                other.toggleMuted(settings);
        }
    }
    s->setPreviewAudioSettings(settings);
    // Muting passes an empty id, which cancels a pending audition; unmuting lets the channel be
    // heard.
    scheduleAudition(muted ? QString() : QString(channel->auditionSound));
    emit changed();
}

void AudioSettingsModel::saveAsSoftwareDefault()
{
    if (PreviewSurface* s = surface())
        s->saveAudioSettingsAsDefault();
}

void AudioSettingsModel::restoreSoftwareDefault()
{
    PreviewSurface* s = surface();
    if (s == nullptr)
        return;
    s->restoreDefaultAudioSettings();
    scheduleAudition(QString());
    emit changed();
}

void AudioSettingsModel::scheduleAudition(const QString& soundId)
{
    // Only the latest sound is kept, and start() restarts a running countdown. Changes at 0, 100
    // and 200 ms therefore give one timeout, at about 420 ms.
    m_pendingSound = soundId;
    if (soundId.isEmpty()) {
        if (m_settleTimer != nullptr)
            m_settleTimer->stop();
        return;
    }
    if (m_settleTimer == nullptr) {
        m_settleTimer = new QTimer(this);
        m_settleTimer->setSingleShot(true);
        m_settleTimer->setInterval(kSettleMs);
        connect(m_settleTimer, &QTimer::timeout, this, &AudioSettingsModel::settle);
    }
    m_settleTimer->start();
}

void AudioSettingsModel::settle()
{
    // The pending sound stays stored here, which is how setAuditionHeld() knows there is something
    // left to play.
    if (m_held)
        return; // the release plays it
    // Emptied before playing, so a later release of the slider does not play the same sound again.
    const QString sound = std::exchange(m_pendingSound, QString());
    if (!sound.isEmpty())
        audition(sound);
}

void AudioSettingsModel::setAuditionHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    // Plays only when the timeout has already passed during the hold. If the timer is still
    // running it does the job itself: a release 100 ms after the last change is heard about 120 ms
    // later.
    if (!held && !m_pendingSound.isEmpty() && m_settleTimer != nullptr && !m_settleTimer->isActive())
        settle();
}

void AudioSettingsModel::audition(const QString& soundId)
{
    const PreviewSurface* s = surface();
    if (s == nullptr || soundId.isEmpty() || s->isPlaying() || !m_auditionFactory)
        return;
    const QString directory = resolvePreviewSfxDirectory();
    if (directory.isEmpty())
        return;
    QString id = soundId.trimmed().toLower();
    if (id == u"break_slide"_s)
        id = u"break_slide_start"_s;
    // Created on the first audition that gets this far and kept until releaseAudition(). When the
    // factory returns null, the next audition tries again.
    if (m_auditionRuntime == nullptr) {
        m_auditionRuntime = m_auditionFactory(
            this, [this](const preview_audio::PreviewAudioCompletion& completion) { handleCompletion(completion); });
        if (m_auditionRuntime == nullptr)
            return;
    }
    const QString cleaned = QDir::cleanPath(directory);
    if (cleaned == m_loadedDirectory && m_auditionRuntime->isBackendReady()) {
        playNow(id);
        return;
    }
    // The assets must be loaded before the sound can play, so the id is parked along with the
    // sequence and generation of this submission. A later load overwrites them, and a rejected one
    // leaves both numbers at 0.
    const preview_audio::PreviewAudioSubmission submission
        = m_auditionRuntime->reloadAssets(QString(), QString(), cleaned, s->previewAudioSettings());
    m_loadedDirectory = cleaned;
    m_waitingSound = id;
    m_waitingGeneration = submission.result.accepted ? submission.assetGeneration : 0;
    m_waitingSubmission = submission.result.accepted ? submission.sequence : 0;
}

// Needs a runtime and a surface; both callers check them first. Levels are applied before the
// sound starts so that it is heard at the current settings, and stopAll() cuts off the previous
// sample.
void AudioSettingsModel::playNow(const QString& soundId)
{
    m_auditionRuntime->applyLevels(surface()->previewAudioSettings());
    m_auditionRuntime->stopAll();
    m_auditionRuntime->audition(soundId, 1.0);
}

void AudioSettingsModel::handleCompletion(const preview_audio::PreviewAudioCompletion& completion)
{
    const preview_audio::CommandTraits traits = preview_audio::commandTraits(completion.kind);
    // Completions of other commands, or of a load that a newer one has replaced, are ignored and
    // leave the waiting sound in place.
    if (completion.kind != kAssetLoadKind || !traits.assetGenerationGuarded || !traits.loadsAssets
        || completion.sequence != m_waitingSubmission || completion.assetGeneration != m_waitingGeneration)
        return;
    m_waitingGeneration = 0;
    m_waitingSubmission = 0;
    // Taken out before the result is examined, so a failed load drops the sound instead of leaving
    // it for a later completion.
    const QString sound = std::exchange(m_waitingSound, QString());
    const PreviewSurface* s = surface();
    // Checked again because the preview may have started playing, or the surface gone, while the
    // assets were loading.
    if (completion.ok && !sound.isEmpty() && m_auditionRuntime != nullptr && s != nullptr && !s->isPlaying())
        playNow(sound);
}

void AudioSettingsModel::releaseAudition()
{
    if (m_settleTimer != nullptr)
        m_settleTimer->stop();
    m_pendingSound.clear();
    m_waitingSound.clear();
    m_waitingGeneration = 0;
    m_waitingSubmission = 0;
    // A new runtime starts without assets, so the next audition must not take the directory for
    // loaded.
    m_loadedDirectory.clear();
    m_held = false;
    // The member is null before the destructor runs, so a completion reported during destruction
    // finds no runtime to play on.
    delete std::exchange(m_auditionRuntime, nullptr);
}

} // namespace vorlane::ui
