/*
 * Answers preview calls from three sources: the playback port's transport snapshot for state,
 * duration, lower bound and rate, the clock source for the position, and the adapter for the rest.
 * Each method tests only the source it uses, so one missing source leaves the others working.
 * Where a source is missing, getters answer a neutral value and commands do nothing. clear() drops
 * all three at once.
 */
#include "app/runtime/playback/surface/PreviewHost.h"

#include "app/runtime/playback/AudioClockSource.h"
#include "app/runtime/playback/PreviewPlaybackPort.h"
#include "audio/bass/PreviewAudioSettings.h"

namespace vorlane::runtime {

PreviewHost::PreviewHost(PreviewSurface* adapter, PreviewPlaybackPort* playback, AudioClockSource* clock)
    : m_adapter(adapter)
    , m_playback(playback)
    , m_clock(clock)
{
}

PreviewHost::~PreviewHost() = default;

// From here on getters answer their fallbacks and commands do nothing, so a caller that still
// holds the host reaches none of the three objects. A wanted shutdownPreview() has to come first,
// since afterwards it no longer reaches the adapter.
void PreviewHost::clear()
{
    m_adapter = nullptr;
    m_playback = nullptr;
    m_clock = nullptr;
}

// Only TransportPlaying counts as playing. PlaybackPreviewSurfaceAdapter decides differently, from
// the clock flag and the intro overlay.
bool PreviewHost::isPlaying() const
{
    return m_playback != nullptr && m_playback->transportSnapshot().transportState == TransportPlaying;
}

// The enum value goes out as a plain int, with 0 when there is no playback port.
int PreviewHost::transportState() const
{
    return m_playback != nullptr ? static_cast<int>(m_playback->transportSnapshot().transportState) : 0;
}

// Read from the clock source and not from the transport snapshot, so a position is available even
// without a playback port.
double PreviewHost::positionSecond() const
{
    return m_clock != nullptr ? m_clock->currentClockSecond() : 0.0;
}

// Each transport getter takes its own snapshot. Values read one after the other, such as duration
// and lower bound, may therefore belong to different moments.
double PreviewHost::durationSecond() const
{
    return m_playback != nullptr ? m_playback->transportSnapshot().duration : 0.0;
}

double PreviewHost::lowerBoundSecond() const
{
    return m_playback != nullptr ? m_playback->transportSnapshot().lowerBound : 0.0;
}

// The fallback is normal speed and not 0, as in the adapter.
double PreviewHost::playbackRate() const
{
    return m_playback != nullptr ? m_playback->transportSnapshot().rate : 1.0;
}

// The label comes from the adapter but the rate from the playback port. Without an adapter the
// label is empty while playbackRate() can still answer.
QString PreviewHost::playbackRateLabel() const
{
    return m_adapter != nullptr ? m_adapter->playbackRateLabel() : QString();
}

// Null without an adapter, and also when the adapter itself has no runtime to offer, so callers
// must test the result.
QObject* PreviewHost::previewRuntime() const
{
    return m_adapter != nullptr ? m_adapter->previewRuntime() : nullptr;
}

QObject* PreviewHost::stageMediaHost() const
{
    return m_adapter != nullptr ? m_adapter->stageMediaHost() : nullptr;
}

double PreviewHost::canvasAspectRatio() const
{
    return m_adapter != nullptr ? m_adapter->canvasAspectRatio() : 1.0;
}

QStringList PreviewHost::objectStatistics() const
{
    return m_adapter != nullptr ? m_adapter->objectStatistics() : QStringList();
}

int PreviewHost::muriRenderMode() const
{
    return m_adapter != nullptr ? m_adapter->muriRenderMode() : 0;
}

void PreviewHost::setMuriRenderMode(int mode)
{
    if (m_adapter != nullptr)
        m_adapter->setMuriRenderMode(mode);
}

// The adapter finds the current mode itself, so the step is not worked out from a mode read
// earlier through this host.
void PreviewHost::cycleMuriRenderMode()
{
    if (m_adapter != nullptr)
        m_adapter->cycleMuriRenderMode();
}

// Repeats the adapter's own fallback of 30, so callers see the same radius whether the adapter or
// its context is missing. The threshold below does the same with 200.
int PreviewHost::muriHandRadiusPx() const
{
    return m_adapter != nullptr ? m_adapter->muriHandRadiusPx() : 30;
}

void PreviewHost::setMuriHandRadiusPx(int px)
{
    if (m_adapter != nullptr)
        m_adapter->setMuriHandRadiusPx(px);
}

int PreviewHost::muriTapOnSlideThresholdMs() const
{
    return m_adapter != nullptr ? m_adapter->muriTapOnSlideThresholdMs() : 200;
}

void PreviewHost::setMuriTapOnSlideThresholdMs(int ms)
{
    if (m_adapter != nullptr)
        m_adapter->setMuriTapOnSlideThresholdMs(ms);
}

QStringList PreviewHost::availableSkinNames() const
{
    return m_adapter != nullptr ? m_adapter->availableSkinNames() : QStringList();
}

QString PreviewHost::skinDisplayName(const QString& name) const
{
    return m_adapter != nullptr ? m_adapter->skinDisplayName(name) : QString();
}

QString PreviewHost::previewSkinDirectory() const
{
    return m_adapter != nullptr ? m_adapter->previewSkinDirectory() : QString();
}

QString PreviewHost::skinRootDirectory() const
{
    return m_adapter != nullptr ? m_adapter->skinRootDirectory() : QString();
}

QString PreviewHost::outlineDirectory() const
{
    return m_adapter != nullptr ? m_adapter->outlineDirectory() : QString();
}

QStringList PreviewHost::outlineFileNames() const
{
    return m_adapter != nullptr ? m_adapter->outlineFileNames() : QStringList();
}

QString PreviewHost::outlineDisplayName(const QString& file) const
{
    return m_adapter != nullptr ? m_adapter->outlineDisplayName(file) : QString();
}

QString PreviewHost::customOutlineFileName() const
{
    return m_adapter != nullptr ? m_adapter->customOutlineFileName() : QString();
}

// The variant and both flags pass through unchanged; this layer neither checks nor stores them.
void PreviewHost::setOutlineVariant(int variant, bool followDefault, bool persist)
{
    if (m_adapter != nullptr)
        m_adapter->setOutlineVariant(variant, followDefault, persist);
}

void PreviewHost::setCustomOutlineFile(const QString& path, bool persist)
{
    if (m_adapter != nullptr)
        m_adapter->setCustomOutlineFile(path, persist);
}

// An empty map can mean a missing adapter or a missing preferences port, so callers should not
// expect any key to be present.
QVariantMap PreviewHost::previewRenderSettings() const
{
    return m_adapter != nullptr ? m_adapter->previewRenderSettings() : QVariantMap();
}

void PreviewHost::applyPreviewRenderSetting(const QString& key, const QVariant& value)
{
    if (m_adapter != nullptr)
        m_adapter->applyPreviewRenderSetting(key, value);
}

void PreviewHost::reloadHudFonts()
{
    if (m_adapter != nullptr)
        m_adapter->reloadHudFonts();
}

// Call this before the media file is replaced and reloadStageMedia() afterwards, which binds the
// media again.
void PreviewHost::releaseStageMediaForFileReplace()
{
    if (m_adapter != nullptr)
        m_adapter->releaseStageMediaForFileReplace();
}

void PreviewHost::reloadStageMedia()
{
    if (m_adapter != nullptr)
        m_adapter->reloadStageMedia();
}

// May have no effect even with an adapter, which skips the call while the sound-effect backend is
// not ready.
void PreviewHost::applyPreviewAudioLevels()
{
    if (m_adapter != nullptr)
        m_adapter->applyPreviewAudioLevels();
}

void PreviewHost::shutdownPreview()
{
    if (m_adapter != nullptr)
        m_adapter->shutdownPreview();
}

// Returned by value, which needs the full type and thus the PreviewAudioSettings header. Without
// an adapter the result is a default-constructed set, not the user's settings.
PreviewAudioSettings PreviewHost::previewAudioSettings() const
{
    return m_adapter != nullptr ? m_adapter->previewAudioSettings() : PreviewAudioSettings {};
}

void PreviewHost::setPreviewAudioSettings(const PreviewAudioSettings& settings)
{
    if (m_adapter != nullptr)
        m_adapter->setPreviewAudioSettings(settings);
}

void PreviewHost::saveAudioSettingsAsDefault()
{
    if (m_adapter != nullptr)
        m_adapter->saveAudioSettingsAsDefault();
}

// Takes and returns nothing; read previewAudioSettings() again afterwards to see the settings in
// force.
void PreviewHost::restoreDefaultAudioSettings()
{
    if (m_adapter != nullptr)
        m_adapter->restoreDefaultAudioSettings();
}

} // namespace vorlane::runtime
