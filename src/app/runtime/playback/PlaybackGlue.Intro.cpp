/*
 * Runs the export intro on a negative time axis: the card starts at minus its length and the chart
 * begins at 0. Two drivers can move it. With PV music the preview track plays and followIntroTrack
 * derives the card from track time; otherwise a timer calls introTick, which counts up to 0 and
 * then starts the chart. Both write introSecond and redraw through updateIntroOverlayFrame, and
 * startIntroAt picks between them after showIntroOverlay has parked the card. The clock functions
 * at the end share one index, the next lead-in tick still to be played.
 */
#include "app/runtime/playback/PlaybackGlue.h"

#include "app/runtime/export/IntroBanner.h"
#include "app/runtime/export/IntroTrackInfo.h"
#include "app/runtime/playback/PlaybackClockState.h"
#include "app/runtime/playback/PlaybackPreviewPort.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/RuntimeUiContext.h"
#include "app/runtime/playback/ports/AudioRuntimePort.h"
#include "app/runtime/playback/ports/ExportPagePort.h"
#include "app/runtime/playback/ports/PreviewCanvasPort.h"
#include "export/video_export/card/CardFonts.h"

#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

// The export audition's intro: the title card before the chart, its PV music
// preview with fades, and the lead-in clock ticks before the first beat.

namespace vorlane::runtime {

namespace {

// At 60 frames per second the plain card lasts 349 / 60, about 5.82 s, and the PV card 664 / 60,
// about 11.07 s.
constexpr int kPlainFrames = 349;
constexpr int kPvFrames = 664;
constexpr double kFramesPerSecond = 60.0;
// Equals the fade-out start plus its length, 6.75 + 3.0, so the music is silent when its window
// closes. The PV card's last 1.3 s or so run on the timer.
constexpr double kMusicWindowSeconds = 9.75;
constexpr double kFadeInSeconds = 0.8;
constexpr double kFadeOutStartSeconds = 6.75;
constexpr double kFadeOutSeconds = 3.0;
constexpr double kFadeQuantum = 32.0;
constexpr double kContinueLimitSeconds = 8.5;
constexpr int kIntroTimerMs = 16;
constexpr double kStartTolerance = 0.05;
constexpr double kMusicSeekTolerance = 1e-4;

// Clamping first keeps times before and after a fade at exactly 0 or 1. An input of 0.25 gives
// 0.0625 * 2.5 = 0.15625.
double smoothstep(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

} // namespace

// Maps intro time to a card frame: minus the length is frame 0 and second 0 is the last frame. For
// the plain card, -1.0 gives 349 - 60 = 289.
int introCardFrame(double second, bool pvPreview)
{
    const int frames = pvPreview ? kPvFrames : kPlainFrames;
    const double exact = (double(frames) / kFramesPerSecond + second) * kFramesPerSecond;
    // Converting NaN or an infinity to int is undefined, so they are settled here: positive
    // infinity gives the last frame, NaN and negative infinity give 0.
    if (!std::isfinite(exact))
        return exact > 0.0 ? frames : 0;
    return std::clamp(int(std::round(exact)), 0, frames); // std::round rounds half away from zero
}

// The lower of the rising and falling curves wins. At 0.4 s the rise gives 0.5, between 0.8 s and
// 6.75 s both are 1, and at 8.25 s the fall gives 0.5.
double introMusicVolume(double elapsed)
{
    const double v = std::min(smoothstep(elapsed / kFadeInSeconds),
        1.0 - smoothstep((elapsed - kFadeOutStartSeconds) / kFadeOutSeconds));
    return std::clamp(v, 0.0, 1.0);
}

// Rounds to steps of 1/32 so that followIntroTrack pushes new audio levels per step, not per
// frame. At 0.3 s the volume 0.3164 becomes 10/32 = 0.3125.
double quantizedIntroMusicVolume(double elapsed)
{
    return std::round(introMusicVolume(elapsed) * kFadeQuantum) / kFadeQuantum;
}

// Writes out only on success, and a null out makes it a plain check. Success also proves that
// exportPage is not null, which callers rely on when they use it directly.
bool PlaybackCoordinator::readIntroTrackInfo(IntroTrackInfo* out) const
{
    const ExportPagePort* page = m_uiContext.exportPage;
    if (page == nullptr || !page->pageSessionActive())
        return false;
    IntroTrackInfo info = page->introTrackInfo();
    if (!info.enabled)
        return false;
    if (out)
        *out = std::move(info);
    return true;
}

bool PlaybackCoordinator::introAvailable() const
{
    return m_context.exportAuditionActive && readIntroTrackInfo(nullptr);
}

// Read afresh on each call, so the length follows a change of the PV setting. It is 0 without an
// enabled intro.
double PlaybackCoordinator::introLengthSeconds() const
{
    IntroTrackInfo info;
    if (!readIntroTrackInfo(&info))
        return 0.0;
    return double(info.pvPreview ? kPvFrames : kPlainFrames) / kFramesPerSecond;
}

double PlaybackCoordinator::introStartSecond() const
{
    return introAvailable() ? -introLengthSeconds() : 0.0;
}

bool PlaybackCoordinator::isIntroCountdownActive() const
{
    return m_context.introCountdownActive;
}

// Also true for a card that is shown but paused, because introOverlayShown alone is enough.
bool PlaybackCoordinator::introOverlayPlaying() const
{
    return m_context.introOverlayShown || m_context.introCountdownActive || m_context.introTrackPlaying;
}

void PlaybackCoordinator::updateIntroOverlayFrame(double second)
{
    PreviewCanvasPort* canvas = m_context.previewRuntime;
    if (canvas == nullptr)
        return;
    IntroTrackInfo info;
    const bool pv = readIntroTrackInfo(&info) && info.pvPreview;
    const int frame = introCardFrame(second, pv);
    // The still flag comes from the two driver flags, so callers must set or clear those before
    // they redraw.
    canvas->setIntroStillFrame(!m_context.introTrackPlaying && !m_context.introCountdownActive);
    canvas->setIntroOverlayFrame(frame, true, true);
    canvas->setIntroHidesChart(pv && frame < kIntroPvHoldFrames);
}

void PlaybackCoordinator::publishIntroOverlayData()
{
    PreviewCanvasPort* canvas = m_context.previewRuntime;
    IntroTrackInfo info;
    if (canvas == nullptr || !readIntroTrackInfo(&info))
        return;
    QVariantMap banner = loadBannerTemplate();
    video_export::setCardFontUrls(banner, info.fontDisplayPath, info.fontBodyPath);
    QVariantMap style = introBannerStyle(info, m_context.stageHasVideo());
    style.insert(QStringLiteral("cardDimmed"), m_uiContext.exportPage->introPvSegmentDragging());
    canvas->setIntroOverlayData(introTrackInfoToVariantMap(info), banner, introImageUrl(info.jacketPath),
        QUrl(QStringLiteral("qrc:/icons/app-original.png")), style);
}

// Parks the card, paused, at the given second. It stops music and chart playback but not the intro
// timer, so callers leaving a countdown stop that first.
void PlaybackCoordinator::showIntroOverlay(double second)
{
    IntroTrackInfo info;
    if (m_context.previewRuntime == nullptr || !readIntroTrackInfo(&info) || !introAvailable())
        return;
    // Stopping a running track also resets introTrackSeekSecond to -1, which makes the comparison
    // below seek again after the music has moved.
    stopIntroTrack();
    if (m_clock.playing)
        stopPlayback(true);
    const bool first = !m_context.introOverlayShown;
    if (first)
        publishIntroOverlayData();
    m_context.introOverlayShown = true;
    m_clock.transportState = TransportPaused;
    const double length = introLengthSeconds();
    // Keeps the second between minus the length and 0: for the PV card -20 becomes about -11.07,
    // and 3 becomes 0.
    m_context.introSecond = std::max(std::min(second, 0.0), -length);

    const double elapsed = m_context.introSecond + length;
    // Track position that matches the card. With a preview start of 40 s, 2 s into the card gives
    // 42; from 8.5 s on it is 0, the start of the chart.
    const double music = info.pvPreview && elapsed < kContinueLimitSeconds ? info.pvPreviewStartSeconds + elapsed : 0.0;
    // Repeated calls with an unchanged music position skip the seek and just redraw the card.
    if (first || std::abs(music - m_context.introTrackSeekSecond) > kMusicSeekTolerance) {
        applyPausedSeek(false, true, false, music);
        m_context.introTrackSeekSecond = music;
    }
    updateIntroOverlayFrame(m_context.introSecond);
    emitPlayheadChanged();
}

void PlaybackCoordinator::startIntroAt(double second)
{
    IntroTrackInfo info;
    if (m_context.previewRuntime == nullptr || !readIntroTrackInfo(&info) || !introAvailable())
        return;
    showIntroOverlay(second);
    // introTick adds the elapsed time to this base, so late or uneven timer ticks do not add up to
    // drift.
    m_context.introTimerBaseSecond = m_context.introSecond;
    const double elapsed = introLengthSeconds() + m_context.introSecond;

    // A PV card at 9 s still gets music; at 10 s the window has passed and the timer takes over.
    if (info.pvPreview && elapsed < kMusicWindowSeconds) {
        m_context.introTrackPlaying = true;
        m_context.introTrackStartSeconds = std::max(info.pvPreviewStartSeconds, 0.0);
        m_context.introTrackVolume = introMusicVolume(elapsed);
        m_context.introTrackSeekSecond = -1.0;
        if (startPlayback(false, std::max(m_context.introTrackStartSeconds + elapsed, 0.001))) {
            m_context.requestedStartSecond = 0.0;
            updateIntroOverlayFrame(m_context.introSecond);
            queuePresentationChanged();
            return;
        }
        // Refused: the card runs on silently, on the timer below.
        m_context.deferredStart = false;
        m_context.introTrackPlaying = false;
        m_context.introTrackVolume = 1.0;
        m_preview.applyPreviewAudioLevels();
    }

    // The opening sound belongs to the plain card's beginning: it plays at 0.05 s in but not on a
    // resume at 2 s.
    if (!info.pvPreview && elapsed <= 0.1) {
        m_context.prepareSfxRuntimeOnDemand();
        if (AudioRuntimePort* audio = m_context.sfxRuntime)
            audio->audition(QStringLiteral("track_start"), 1.0);
    }
    // Created on first use and then reused. The session owns it, and the guard as context object
    // drops the connection when it is destroyed, so the lambda cannot outlive it.
    if (m_context.introTimer == nullptr) {
        m_context.introTimer = new QTimer(&m_session);
        m_context.introTimer->setInterval(kIntroTimerMs);
        QObject::connect(m_context.introTimer, &QTimer::timeout, m_guard.data(), [this] { introTick(); });
    }
    // Set before the redraw, which would otherwise show a still card, and before the timer starts,
    // since introTick ignores ticks without it.
    m_context.introCountdownActive = true;
    updateIntroOverlayFrame(m_context.introSecond);
    m_clock.transportState = TransportPlaying;
    m_context.introElapsed.restart();
    m_context.introTimer->start();
    queuePresentationChanged();
}

void PlaybackCoordinator::stopIntroTimer()
{
    m_context.introCountdownActive = false;
    if (m_context.introTimer)
        m_context.introTimer->stop();
}

void PlaybackCoordinator::introTick()
{
    if (!m_context.introCountdownActive)
        return;
    const double second = m_context.introTimerBaseSecond + double(m_context.introElapsed.elapsed()) / 1000.0;
    // When an audition ends here the card has already been restarted or parked, so this tick must
    // not draw its older second.
    if (handleIntroAuditionEnd(introLengthSeconds() + second))
        return;
    if (second >= 0.0) {
        // Must come before startPlayback: cancelling turns a playing transport state into paused,
        // which would undo the state of a chart just started.
        cancelIntroOverlay();
        startPlayback(true, 0.0);
        return;
    }
    m_context.introSecond = second;
    updateIntroOverlayFrame(second);
    emitPlayheadChanged();
}

// Here second is track time. With a preview start of 40 s, track second 43 is 3 s into the card,
// so introSecond is 3 - 11.07 = -8.07.
void PlaybackCoordinator::followIntroTrack(double second)
{
    m_context.syncStageVideo(second);
    m_context.updateStageClockDelta(second);
    const double length = introLengthSeconds();
    const double x = second - m_context.introTrackStartSeconds;
    m_context.introSecond = std::clamp(x - length, -length, 0.0);
    updateIntroOverlayFrame(m_context.introSecond);
    const double volume = quantizedIntroMusicVolume(x);
    if (volume != m_context.introTrackVolume) {
        m_context.introTrackVolume = volume;
        m_preview.applyPreviewAudioLevels();
    }
    emitPlayheadChanged();
    // After 9.75 s startIntroAt stops the track and carries the card on with the timer. The caller
    // has to recheck m_clock.playing for this reason.
    if (x >= kMusicWindowSeconds && !handleIntroAuditionEnd(x))
        startIntroAt(m_context.introSecond);
}

// Returns true once it has taken over the intro, either restarting the loop or parking the card at
// the fallback; the caller must then leave the position alone.
bool PlaybackCoordinator::handleIntroAuditionEnd(double elapsed)
{
    if (!m_context.introAuditionMode || elapsed < kMusicWindowSeconds)
        return false;
    const ExportPagePort* page = m_uiContext.exportPage;
    if (page != nullptr && page->introAuditionLoop()) {
        // The music path of startIntroAt leaves introCountdownActive alone, so a timer still
        // running would move the card beside the track.
        stopIntroTimer();
        startIntroAt(m_context.introAuditionResumeSecond);
    } else {
        m_context.introAuditionMode = false;
        stopIntroTimer();
        showIntroOverlay(m_context.introAuditionFallbackSecond);
    }
    queuePresentationChanged();
    return true;
}

void PlaybackCoordinator::applyIntroTrackRequest(bool start)
{
    if (!start) {
        if (!m_context.introAuditionMode)
            return;
        m_context.introAuditionMode = false;
        stopIntroTimer();
        showIntroOverlay(m_context.introAuditionFallbackSecond);
        queuePresentationChanged();
        return;
    }
    IntroTrackInfo info;
    if (m_context.previewRuntime == nullptr || !readIntroTrackInfo(&info) || !info.pvPreview || !introAvailable())
        return;
    const double length = introLengthSeconds();
    const double c = m_context.introOverlayShown ? m_context.introSecond + length : -1.0;
    const bool near = c >= 0.0 && c < kContinueLimitSeconds;
    const bool restart = m_uiContext.exportPage->introPvRestartPending();
    stopIntroTimer();
    // Resume is where a loop restarts, fallback where the card rests afterwards. At 3 s both are 3
    // - length; a pending restart moves only resume to the card's start. At 9 s both go to the
    // start.
    m_context.introAuditionResumeSecond = (near && !restart ? c : 0.0) - length;
    m_context.introAuditionFallbackSecond = (near ? c : 0.0) - length;
    m_context.introAuditionMode = true;
    startIntroAt(m_context.introAuditionResumeSecond);
}

// Music is paused by parking the card, a countdown by stopping its timer. A card already at rest
// just loses audition mode, without a change notice.
void PlaybackCoordinator::pauseIntro()
{
    m_context.introAuditionMode = false;
    if (m_context.introTrackPlaying) {
        showIntroOverlay(m_context.introSecond);
    } else if (m_context.introCountdownActive) {
        stopIntroTimer();
        m_clock.transportState = TransportPaused;
        updateIntroOverlayFrame(m_context.introSecond);
    } else {
        return;
    }
    queuePresentationChanged();
}

// Returns true when the intro has consumed the seek. For a second of 0 or later it removes the
// card and returns false, leaving the chart seek to the caller.
bool PlaybackCoordinator::seekIntoIntro(double second)
{
    if (!introAvailable())
        return false;
    if (second >= 0.0) {
        if (m_context.introOverlayShown)
            cancelIntroOverlay();
        return false;
    }
    m_context.introAuditionMode = false;
    if (m_context.introCountdownActive) {
        stopIntroTimer();
        m_clock.transportState = TransportPaused;
        queuePresentationChanged();
    }
    showIntroOverlay(second);
    return true;
}

void PlaybackCoordinator::stopIntroTrack()
{
    if (!m_context.introTrackPlaying)
        return;
    m_context.introTrackPlaying = false;
    m_context.introTrackVolume = 1.0;
    m_context.introTrackSeekSecond = -1.0;
    // Covers a start that is still pending as well as running playback.
    if (m_clock.playing || m_clock.startPending || m_clock.lateVideoPending)
        stopPlayback(true);
    m_preview.applyPreviewAudioLevels();
}

void PlaybackCoordinator::cancelIntroOverlay()
{
    // Taken before the flags are cleared below; read later it would be false and the canvas would
    // keep its card.
    const bool wasActive = introOverlayPlaying();
    if (wasActive)
        stopIntroTrack();
    m_context.introAuditionMode = false;
    m_context.introOverlayShown = false;
    m_context.introTrackSeekSecond = -1.0;
    m_context.introSecond = 0.0;
    stopIntroTimer();
    if (wasActive) {
        if (PreviewCanvasPort* canvas = m_context.previewRuntime)
            canvas->clearIntroOverlay(true);
        queuePresentationChanged();
    }
    if (m_clock.transportState == TransportPlaying)
        m_clock.transportState = TransportPaused;
}

void PlaybackCoordinator::refreshExportIntroState()
{
    if (!introAvailable()) {
        if (m_context.introOverlayShown || m_context.introCountdownActive) {
            cancelIntroOverlay();
            storeClockPosition(QStringLiteral("refresh_export_intro_state"), 0.0);
            seekPausedDiscrete(true, 0.0);
        }
        emitPlayheadChanged();
        return;
    }
    if (m_context.introOverlayShown) {
        publishIntroOverlayData();
        // A running countdown gets new data and a redraw and keeps going. Any other shown card,
        // one playing music included, is parked by the branch below.
        if (m_context.introCountdownActive) {
            updateIntroOverlayFrame(m_context.introSecond);
        } else {
            m_context.introAuditionMode = false;
            showIntroOverlay(m_context.introSecond);
            queuePresentationChanged();
        }
        return;
    }
    // A chart resting at its start gets the card from its first frame: position 0.03 counts as the
    // start, 0.2 does not.
    if (!m_clock.playing && std::abs(m_clock.position) <= kStartTolerance)
        showIntroOverlay(-introLengthSeconds());
}

// Clock ------------------------------------------------------------------------

void PlaybackCoordinator::configureIntroClock(int count, double bpm)
{
    // A count or tempo that cannot give a spacing turns the ticks off. At 120 bpm the interval is
    // 0.5 s.
    if (count <= 0 || !std::isfinite(bpm) || bpm <= 0.0) {
        m_context.clockCount = 0;
        m_context.clockInterval = 0.0;
    } else {
        m_context.clockCount = count;
        m_context.clockInterval = 60.0 / bpm;
    }
    m_context.passedClockIndex = 0;
}

void PlaybackCoordinator::resetIntroClock()
{
    m_context.clockCount = 0;
    m_context.clockInterval = 0.0;
    m_context.passedClockIndex = 0;
}

double PlaybackCoordinator::syncIntroClockIndex(double second)
{
    int index = 0;
    if (m_context.clockInterval > 0.0) {
        while (index < m_context.clockCount && double(index) * m_context.clockInterval + 1e-6 < second)
            ++index;
    }
    m_context.passedClockIndex = index;
    return second;
}

void PlaybackCoordinator::playDueClockTicks(double second)
{
    AudioRuntimePort* audio = m_context.sfxRuntime;
    if (!m_context.exportAuditionActive || m_context.clockCount <= 0 || m_context.clockInterval <= 0.0
        || audio == nullptr)
        return;
    // With 0.5 s spacing, index 1 and second 1.3, the tick at 0.5 is 0.8 s late and skipped, 1.0
    // plays, and 1.5 ends the loop. Skipped ticks advance the index too.
    while (m_context.passedClockIndex < m_context.clockCount) {
        const double tick = double(m_context.passedClockIndex) * m_context.clockInterval;
        if (tick > second + 1e-6)
            return;
        // A tick more than one interval late is skipped, not played.
        if (second - tick <= m_context.clockInterval)
            audio->audition(QStringLiteral("clock"), 1.0);
        m_context.passedClockIndex += 1;
    }
}

} // namespace vorlane::runtime
