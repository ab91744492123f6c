/*
 * Brings settings, chart content, stage media, intro overlay and touch-pad input into the runtime.
 * A typical setter tidies its value, stores it in m_state and ends in an invalidation that also
 * replaces the render snapshot; some return early when nothing changes, and those with notify set
 * to false publish without requesting a frame. Changes to the notes or overlays raise the revision
 * before that publish, and a running firework warm-up is seeded again when the notes or the
 * playhead leave it behind. Skin and outline settings go to the asset repository, and intro values
 * stay in m_intro with signals of their own.
 */
#include "preview/runtime/PreviewRuntime.h"

#include "app/ui/settings/PreviewOptionTokens.h"
#include "common/Logging.h"
#include "preview/quick_scene/PreviewFormatPointer.h"
#include "preview/runtime/assets/PreviewSceneAssetRepository.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using vorlane::preview::formatPointer;
using vorlane::preview::logHudStateChange;
using vorlane::preview::logPreviewText;

namespace {

// Above 1 → 1; not above 0 (NaN too) → 0.
double clampUnit(double value)
{
    if (value > 1.0)
        return 1.0;
    return value > 0.0 ? value : 0.0;
}

double clampFlowSpeed(double speed)
{
    // std::clamp would pass NaN through, since both of its comparisons fail. Infinity needs no
    // such test and ends at 10.
    if (std::isnan(speed))
        return 1.0;
    return std::clamp(speed, 1.0, 10.0);
}

double positiveOrZero(double value)
{
    // NaN fails the comparison and becomes 0, but positive infinity passes unchanged.
    return value > 0.0 ? value : 0.0;
}

QString flag(bool on)
{
    return on ? u"1"_s : u"0"_s;
}

QString normalizedPad(const QString& pad)
{
    // A name such as " a1 " becomes "A1", and a blank one becomes empty, which the callers take as
    // no pad.
    return pad.trimmed().toUpper();
}

} // namespace

void PreviewRuntime::setBrightnessOuter(double value)
{
    m_state.brightnessOuter = clampUnit(value);
    // There is no comparison with the old value, so setting the same brightness again still
    // publishes and requests a frame.
    invalidateFrameState(true, false);
}

void PreviewRuntime::setBrightnessInner(double value)
{
    m_state.brightnessInner = clampUnit(value);
    invalidateFrameState(true, false);
}

void PreviewRuntime::setScaleMode(int mode)
{
    m_state.scaleMode = mode;
    invalidateFrameState(true, false);
}

void PreviewRuntime::setCenterDisplayMode(int mode)
{
    const int old = m_state.centerDisplayMode;
    m_state.centerDisplayMode = mode;
    logHudStateChange(u"set_center_display_mode"_s, u"%1 old=%2 new=%3"_s.arg(runtimeDetail()).arg(old).arg(mode));
    invalidateFrameState(true, false);
}

void PreviewRuntime::setFireworkBrightness(double value)
{
    double v = value > 1.2 ? 1.2 : value;
    // Written as a negation to catch NaN as well: NaN and 0.3 both give 0.5, while 2.0 was already
    // cut to 1.2 above.
    if (!(v > 0.5))
        v = 0.5;
    m_state.fireworkBrightness = v;
    invalidateFrameState(true, false);
}

void PreviewRuntime::setFireworkStyle(int style)
{
    // Without this return, setting the same style again would throw away a finished warm-up.
    if (style == m_state.fireworkStyle)
        return;
    m_state.fireworkStyle = style;
    // A new style draws another pipeline: every window needs a new warm-up.
    for (auto it = m_warmup.windows.begin(); it != m_warmup.windows.end(); ++it)
        it.value() = false;
    // A warm-up under way has its own note among the notes. Taking it out changes them, so the
    // revision has to move; otherwise there is nothing to remove that readers could notice.
    if (m_warmup.armed && !m_warmup.done)
        raiseRevision();
    // The old seeds leave before the flags are cleared and a new arming is tried. The invalidation
    // comes last, so it publishes the outcome of all of these steps.
    removeWarmupFireworks();
    m_warmup.armed = false;
    m_warmup.done = false;
    armFireworkWarmup();
    invalidateFrameState(true, false);
}

void PreviewRuntime::setJudgeEffectStyle(int style)
{
    m_state.judgeEffectStyle = style;
    invalidateFrameState(true, false);
}

void PreviewRuntime::setLayoutSquareScale(double value)
{
    m_state.layoutSquareScale = vorlane::runtime::normalizeLayoutSquareScale(value);
    invalidateFrameState(true, false);
}

void PreviewRuntime::setSlideEarlierOnTop(bool on)
{
    m_state.slideEarlierOnTop = on;
    invalidateFrameState(true, false);
}

void PreviewRuntime::setSmoothBrightness(bool on)
{
    m_state.smoothBrightness = on;
    invalidateFrameState(true, false);
}

void PreviewRuntime::setTapFlowSpeed(double speed)
{
    m_state.tapFlowSpeed = clampFlowSpeed(speed);
    invalidateFrameState(true, false);
}

void PreviewRuntime::setTouchFlowSpeed(double speed)
{
    m_state.touchFlowSpeed = clampFlowSpeed(speed);
    invalidateFrameState(true, false);
}

void PreviewRuntime::setTapJudgeTextDistance(int distance)
{
    m_state.tapJudgeTextDistance = distance;
    invalidateFrameState(true, false);
}

void PreviewRuntime::setShowTimestamp(bool on)
{
    const bool old = m_state.showTimestamp;
    m_state.showTimestamp = on;
    logHudStateChange(u"set_show_timestamp"_s, u"%1 old=%2 new=%3"_s.arg(runtimeDetail(), flag(old), flag(on)));
    invalidateFrameState(true, false);
}

void PreviewRuntime::setShowChartInfoHud(bool on)
{
    if (on == m_state.showChartInfoHud)
        return;
    const bool old = m_state.showChartInfoHud;
    m_state.showChartInfoHud = on;
    // Only the lengths of the chart texts are logged here, enough to tell an empty HUD from one
    // that is switched off.
    logHudStateChange(u"set_show_chart_info_hud"_s,
        u"%1 old=%2 new=%3 title_len=%4 artist_len=%5 diff_len=%6 designer_len=%7"_s.arg(runtimeDetail(), flag(old),
            flag(on))
            .arg(m_state.chartTitle.size())
            .arg(m_state.chartArtist.size())
            .arg(m_state.chartDifficulty.size())
            .arg(m_state.chartDesigner.size()));
    invalidateFrameState(true, false);
}

void PreviewRuntime::setShowDebugInfo(bool on)
{
    m_debugRequested = on;
    // Requested 1 with suppressed 1 shows nothing; the request is still remembered and takes
    // effect once the suppression ends.
    m_state.showDebugInfo = m_debugRequested && !m_debugSuppressed;
    invalidateFrameState(true, false);
}

void PreviewRuntime::setSuppressDebugInfo(bool suppress)
{
    if (suppress == m_debugSuppressed)
        return;
    // Read before the flags change, so the log shows whether the call really altered what is
    // displayed.
    const bool oldEffective = m_state.showDebugInfo;
    m_debugSuppressed = suppress;
    m_state.showDebugInfo = m_debugRequested && !m_debugSuppressed;
    logHudStateChange(u"set_suppress_debug_info"_s,
        u"%1 suppress=%2 requested=%3 old_effective=%4 new_effective=%5"_s.arg(runtimeDetail(), flag(suppress),
            flag(m_debugRequested), flag(oldEffective), flag(m_state.showDebugInfo)));
    invalidateFrameState(true, false);
}

void PreviewRuntime::setShowObjectStatsHud(bool on)
{
    const bool oldRequested = m_objectStatsRequested;
    const bool oldEffective = m_state.showObjectStatsHud;
    m_objectStatsRequested = on;
    // Follows the same rule as the debug info: the request is stored as given, and the state
    // receives the effective result.
    m_state.showObjectStatsHud = m_objectStatsRequested && !m_objectStatsSuppressed;
    logHudStateChange(u"set_show_object_stats_hud"_s,
        u"%1 old_requested=%2 new_requested=%3 suppress=%4 old_effective=%5 new_effective=%6"_s.arg(runtimeDetail(),
            flag(oldRequested), flag(on), flag(m_objectStatsSuppressed), flag(oldEffective),
            flag(m_state.showObjectStatsHud)));
    invalidateFrameState(true, false);
}

void PreviewRuntime::setHudFontPaths(const QString& title, const QString& artist, const QString& difficulty,
    const QString& designer, const QString& hud)
{
    // The position in the list tells which text a path belongs to, so the order must stay as it
    // is.
    const QStringList paths { title, artist, difficulty, designer, hud };
    if (paths == m_state.hudFontPaths)
        return;
    m_state.hudFontPaths = paths;
    invalidateFrameState(true, false);
}

void PreviewRuntime::setFramePacing(bool displayRefreshPacing, double targetFps, double displayRefreshRate)
{
    const double target = positiveOrZero(targetFps);
    const double display = positiveOrZero(displayRefreshRate);
    // The comparison is with the stored rate, not with the last one offered, so slow drift cannot
    // go unnoticed: from 60, a call with 60.006 is dropped, but a following 60.012 is stored.
    if (displayRefreshPacing == m_state.displayRefreshPacing && std::abs(target - m_state.pacingTargetFps) <= 0.01
        && std::abs(display - m_state.displayRefreshRate) <= 0.01)
        return;
    m_state.displayRefreshPacing = displayRefreshPacing;
    // Stored before the invalidation, whose ring sample already counts stutters against the new
    // target.
    m_state.pacingTargetFps = target;
    m_state.displayRefreshRate = display;
    invalidateFrameState(true, false);
}

void PreviewRuntime::setFrameSize(const QSize& size)
{
    // An empty or negative side becomes 1, so 0x720 is kept as 1x720. The comparison below uses
    // the corrected size, which makes repeated empty sizes count as no change.
    const QSize next(size.width() < 2 ? 1 : size.width(), size.height() < 2 ? 1 : size.height());
    if (next == m_frameSize)
        return;
    const QSize old = m_frameSize;
    m_frameSize = next;
    logHudStateChange(u"set_frame_size"_s,
        u"%1 old=%2x%3 new=%4x%5"_s.arg(runtimeDetail())
            .arg(old.width())
            .arg(old.height())
            .arg(next.width())
            .arg(next.height()));
    m_framePending = true;
    invalidateFrameState(true, false);
}

void PreviewRuntime::setChartInfo(
    const QString& title, const QString& artist, const QString& difficulty, const QString& designer)
{
    if (title == m_state.chartTitle && artist == m_state.chartArtist && difficulty == m_state.chartDifficulty
        && designer == m_state.chartDesigner)
        return;
    m_state.chartTitle = title;
    m_state.chartArtist = artist;
    m_state.chartDifficulty = difficulty;
    m_state.chartDesigner = designer;
    // The four previews go into a single arg() call, which fills its markers in one pass. Chained
    // calls would take a "%7" inside a title for a marker and put the artist there.
    logHudStateChange(u"set_chart_info"_s,
        u"%1 title_len=%2 artist_len=%3 diff_len=%4 designer_len=%5 title_preview=\"%6\" artist_preview=\"%7\" "
        u"diff_preview=\"%8\" designer_preview=\"%9\""_s.arg(runtimeDetail())
            .arg(title.size())
            .arg(artist.size())
            .arg(difficulty.size())
            .arg(designer.size())
            .arg(logPreviewText(title), logPreviewText(artist), logPreviewText(difficulty), logPreviewText(designer)));
    invalidateFrameState(true, false);
}

void PreviewRuntime::setTimelineNotes(const QList<TimelineNoteMarker>& notes)
{
    m_state.notes = notes;
    // Assigning the new list dropped the seeded note. It has to go back in before the revision is
    // raised and the snapshot taken, or the warm-up would wait for a note that is not there.
    if (m_warmup.armed && !m_warmup.done)
        seedWarmupFirework();
    raiseRevision();
    invalidateFrameState(true, false);
}

void PreviewRuntime::setValidationMarkers(const vorlane::AnalysisOverlayData& overlay)
{
    // Only the revision is compared, so an overlay with altered content must come with a new
    // revision to be accepted.
    if (overlay.revision == m_state.analysisOverlay.revision)
        return;
    m_state.analysisOverlay = overlay;
    raiseRevision();
    invalidateFrameState(true, false);
}

void PreviewRuntime::setValidationOverlayOptions(const vorlane::runtime::ValidationOverlayOptions& options)
{
    m_state.validationOverlayOptions = options;
    // Raised at each call, even when the options are equal to the old ones.
    raiseRevision();
    invalidateFrameState(true, false);
}

void PreviewRuntime::setProgressStatsCache(std::shared_ptr<const vorlane::preview::scene::PreviewProgressStatsCache> cache)
{
    // Kept for the log alone: the assignment below may free the old cache, so this pointer can be
    // printed but not followed.
    const void* old = m_state.progressStatsCache.get();
    m_state.progressStatsCache = std::move(cache);
    logHudStateChange(u"set_progress_stats_cache"_s,
        u"%1 old_cache=%2 new_cache=%3"_s.arg(
            runtimeDetail(), formatPointer(old), formatPointer(m_state.progressStatsCache.get())));
    invalidateFrameState(true, false);
}

void PreviewRuntime::setPlayheadSeconds(double seconds, bool notify)
{
    if (!std::isfinite(seconds)) {
        ++m_nonFiniteIgnored;
        // The first dropped value is logged at once and later ones at most every five seconds. The
        // count goes on in between, so ignored_total also shows how many were passed over in
        // silence.
        if (!m_nonFiniteLogTimer.isValid() || m_nonFiniteLogTimer.elapsed() >= 5000) {
            m_nonFiniteLogTimer.restart();
            vorlane::logging::writeLogLine(vorlane::logging::LogChannel::Runtime, u"preview/runtime"_s,
                u"action=non_finite_playhead_ignored value=%1 kept=%2 ignored_total=%3"_s
                    .arg(QString::number(seconds, 'g', QLocale::FloatingPointShortest))
                    .arg(m_state.playheadSeconds, 0, 'f', 3)
                    .arg(m_nonFiniteIgnored),
                vorlane::logging::LogFlag::None, vorlane::logging::LogLevel::Warn);
        }
        // Leaves before any publish, even when notify is true; readers keep the last finite
        // playhead.
        return;
    }
    m_state.playheadSeconds = seconds;
    if (m_warmup.armed && !m_warmup.done) {
        const double delta = seconds - m_warmup.seededPlayhead;
        // The seed holds from 0.075 s behind to 0.675 s ahead of its playhead. Seeded at 10.0, it
        // stays for 9.95 and 10.5 but is replaced at 9.9 and 10.7.
        if ((delta >= 0.0 && delta > 0.675) || (delta < 0.0 && -delta > 0.075)) {
            // Removed before seeding, so the earlier seed does not stay among the notes. The new
            // playhead is already in m_state at this point.
            removeWarmupFireworks();
            seedWarmupFirework();
            raiseRevision();
        }
    }
    // Both ways update the render snapshot. Without notify there is no signal, no window request
    // and no step of the update sequence, so the caller must see to the next frame itself.
    if (notify)
        invalidateFrameState(true, false);
    else
        publishFrameState(true);
}

void PreviewRuntime::resetFrameState(bool releaseNotes)
{
    // Logged first, because the steps below wipe the values it shows.
    logHudStateChange(u"reset"_s,
        u"%1 old_progress_stats=%2 old_chart_title_len=%3 old_show_chart_info=%4"_s.arg(runtimeDetail(),
            formatPointer(m_state.progressStatsCache.get()))
            .arg(m_state.chartTitle.size())
            .arg(flag(m_state.showChartInfoHud)));
    const int stageSource = m_state.stageBackgroundSource;
    if (releaseNotes) {
        m_state.notes = {};
        // Raised only on this branch; emptying the list while keeping its capacity leaves the
        // generation as it is.
        ++m_state.notesGeneration;
    } else if (m_state.notes.isDetached()) {
        m_state.notes.clear(); // keeps the storage
    } else {
        // A snapshot still shares the notes, so their storage has to stay with it. The working
        // state gets a new empty list with the same capacity instead.
        QList<TimelineNoteMarker> empty;
        empty.reserve(m_state.notes.capacity());
        m_state.notes = std::move(empty);
    }
    m_state.progressStatsCache.reset();
    m_state.analysisOverlay = {};
    m_state.playheadSeconds = 0.0;
    // NaN is unequal to everything, itself included, so readers of this field need a NaN test and
    // not a comparison.
    m_state.hudPlayheadOverride = std::numeric_limits<double>::quiet_NaN();
    raiseRevision();
    // Follows the emptying of the notes and the return of the playhead to 0. An earlier seed would
    // be wiped with the notes or belong to the old time.
    if (m_warmup.armed && !m_warmup.done)
        seedWarmupFirework();
    // Raised ahead of the publish, so a directly connected slot that reads frameState() still gets
    // the state from before the reset.
    if (clearIntroState())
        emit introOverlayStateChanged();

    // Supplies the starting values of the media fields. They are copied one by one because
    // assigning the whole object would also wipe display settings, fonts and pacing; a new media
    // field has to be added to this list to be reset.
    const vorlane::preview::scene::PreviewFrameState defaults;
    m_state.stageStillImage = defaults.stageStillImage;
    m_state.stageBackgroundImage = defaults.stageBackgroundImage;
    m_state.stageVideoFrame = defaults.stageVideoFrame;
    m_state.stageVideoFrameKey = defaults.stageVideoFrameKey;
    m_state.stageVideoFrameConvertMs = defaults.stageVideoFrameConvertMs;
    m_state.stageVideoFrameSource = defaults.stageVideoFrameSource;
    m_state.stageMediaType = defaults.stageMediaType;
    m_state.stageMediaDecoding = defaults.stageMediaDecoding;
    m_state.stageMediaTime = defaults.stageMediaTime;
    m_state.stageMediaDelta = defaults.stageMediaDelta;
    m_state.stageMediaFrameAgeMs = defaults.stageMediaFrameAgeMs;
    m_state.stageMediaFramesTotal = defaults.stageMediaFramesTotal;
    m_state.stageMediaFrameRate = defaults.stageMediaFrameRate;
    m_state.stageMediaFrameIntervalAvgMs = defaults.stageMediaFrameIntervalAvgMs;
    m_state.stageMediaFrameIntervalMaxMs = defaults.stageMediaFrameIntervalMaxMs;
    m_state.stageMediaStallsTotal = defaults.stageMediaStallsTotal;
    m_state.stageMediaStalled = defaults.stageMediaStalled;
    m_state.stageMediaDecoder = defaults.stageMediaDecoder;
    m_state.externalStageMediaActive = false;
    m_state.stageBackgroundSource = stageSource;
    // Pacing mode and rates stay; the timing reset below zeroes the figures and sequences.

    if (m_assets)
        m_assets->setExternalStageMediaActive(false);
    applySceneAssets();
    // This publishes once with zeroed sequences. The invalidation below then counts from zero, so
    // the snapshot it publishes has an updateSequence of 1.
    resetTimingStats();
    m_framePending = true;
    invalidateFrameState(true, false);
}

void PreviewRuntime::setExternalStageMediaState(const vorlane::preview::PreviewStageMediaStatus& status, bool notify)
{
    m_state.stageMediaType = status.mediaType;
    m_state.stageMediaDecoding = status.videoPlaybackActive;
    m_state.stageMediaTime = positiveOrZero(status.currentSecond);
    // The clock difference and the frame age are passed on as reported, so negative values reach
    // the snapshot, unlike the times and rates held at zero or above.
    m_state.stageMediaDelta = status.clockDelta;
    m_state.stageMediaFrameAgeMs = status.videoFrameAgeMs;
    m_state.stageMediaStalled = status.stalled;
    // A negative total, such as -1, is stored as 0.
    m_state.stageMediaFramesTotal = std::max<qint64>(status.videoFramesTotal, 0);
    m_state.stageMediaStallsTotal = std::max<qint64>(status.stallsTotal, 0);
    m_state.stageMediaFrameRate = positiveOrZero(status.videoFrameRate);
    m_state.stageMediaFrameIntervalAvgMs = positiveOrZero(status.frameIntervalAvgMs);
    m_state.stageMediaFrameIntervalMaxMs = positiveOrZero(status.frameIntervalMaxMs);
    m_state.stageMediaDecoder = status.decoderLabel;
    // From here on the values go to m_stageMedia, which is not part of the snapshot.
    m_stageMedia.separateSurfaceActive = status.separateSurfaceActive;
    m_stageMedia.hasResolvedMedia = status.hasResolvedMedia;
    m_stageMedia.hasVideoMedia = status.hasVideoMedia;
    const QString type = status.mediaTypeText.trimmed();
    m_stageMedia.mediaTypeText = type.isEmpty() ? u"none"_s : type;
    if (notify)
        invalidateFrameState(true, false);
    else
        publishFrameState(true);
}

void PreviewRuntime::setExternalStageMediaActive(bool active)
{
    m_state.externalStageMediaActive = active;
    if (m_assets)
        m_assets->setExternalStageMediaActive(active);
    invalidateFrameState(true, false);
}

void PreviewRuntime::setStageBackgroundSource(int source, bool notify)
{
    if (source == m_state.stageBackgroundSource)
        return;
    m_state.stageBackgroundSource = source;
    if (notify)
        invalidateFrameState(true, false);
    else
        publishFrameState(true);
}

void PreviewRuntime::setSkinDirectory(const QString& directory)
{
    // Publishes nothing here. The new images arrive when the repository raises assetsChanged, and
    // onAssetsChanged() then copies and publishes them.
    if (m_assets)
        m_assets->setSkinDirectory(directory);
}

void PreviewRuntime::setOutlineOptions(int variant, const QString& imagePath, bool imageMode)
{
    if (!m_assets)
        return;
    // The cast takes the number as it is, so the caller has to pass the value of an existing
    // enumerator.
    m_assets->setOutlineOptions(static_cast<vorlane::preview::runtime::PreviewOutlineVariant>(variant), imagePath,
        imageMode ? vorlane::preview::runtime::PreviewOutlineImageMode::LabeledComposite
                  : vorlane::preview::runtime::PreviewOutlineImageMode::Plain);
}

void PreviewRuntime::setIntroOverlayData(const QVariantMap& track, const QVariantMap& bannerTemplate,
    const QUrl& background, const QUrl& logo, const QVariantMap& style)
{
    m_intro.track = track;
    m_intro.bannerTemplate = bannerTemplate;
    m_intro.background = background;
    m_intro.logo = logo;
    m_intro.style = style;
    // Raised at each call without a comparison, and only after all five values are in place, so a
    // slot never reads a mixture of old and new data.
    emit introOverlayDataChanged();
}

void PreviewRuntime::setIntroOverlayFrame(int frame, bool active, bool markDirty)
{
    const int next = std::max(frame, 0);
    // Compared after negative frames are raised to 0, so -5 while frame 0 is held does not count
    // as a change.
    const bool changed = next != m_intro.frame || active != m_intro.active;
    m_intro.frame = next;
    m_intro.active = active;
    if (changed)
        emit introOverlayStateChanged();
    // The parameter hides the method of the same name. It works independently of the comparison
    // above, so a frame can be requested even if nothing changed.
    if (markDirty)
        invalidateFrameState(true, false);
}

void PreviewRuntime::setIntroHidesChart(bool hides)
{
    if (hides == m_intro.hidesChart)
        return;
    m_intro.hidesChart = hides;
    // The signal is enough: the value is no part of m_state, so there is nothing to publish.
    emit introOverlayStateChanged();
}

void PreviewRuntime::setIntroStillFrame(bool still)
{
    if (still == m_intro.stillFrame)
        return;
    m_intro.stillFrame = still;
    emit introOverlayStateChanged();
}

bool PreviewRuntime::clearIntroState()
{
    // Evaluated before the fields are cleared, so that callers raise the signal only if there was
    // something to clear.
    const bool wasSet = m_intro.active || m_intro.frame != 0 || m_intro.hidesChart;
    m_intro.active = false;
    m_intro.frame = 0;
    m_intro.hidesChart = false;
    return wasSet;
}

void PreviewRuntime::clearIntroOverlay(bool markDirty)
{
    if (clearIntroState())
        emit introOverlayStateChanged();
    if (markDirty)
        invalidateFrameState(true, false);
}

void PreviewRuntime::setTouchPadAuthoringEnabled(bool enabled)
{
    if (enabled != m_state.touchPadAuthoringEnabled) {
        m_state.touchPadAuthoringEnabled = enabled;
        // Switching off must drop the press as well; otherwise a release that comes later would
        // still count as a click.
        if (!enabled) {
            m_state.hoveredTouchPad.clear();
            m_state.pressedTouchPad.clear();
        }
        invalidateFrameState(true, false);
        return;
    }
    // Hover is accepted while authoring is off too, so a repeated call to switch it off still has
    // to clear a pad left over from then.
    if (enabled || (m_state.hoveredTouchPad.isEmpty() && m_state.pressedTouchPad.isEmpty()))
        return;
    m_state.hoveredTouchPad.clear();
    m_state.pressedTouchPad.clear();
    invalidateFrameState(true, false);
}

void PreviewRuntime::setTouchPadHover(const QString& pad)
{
    const QString hovered = normalizedPad(pad);
    // Leaving the pressed pad gives up the press for good. Press A1, move to B1 and back to A1:
    // the press stays empty, and the release gives no click.
    const QString pressed
        = (m_state.pressedTouchPad.isEmpty() || m_state.pressedTouchPad == hovered) ? m_state.pressedTouchPad : QString();
    if (hovered == m_state.hoveredTouchPad && pressed == m_state.pressedTouchPad)
        return;
    m_state.hoveredTouchPad = hovered;
    m_state.pressedTouchPad = pressed;
    invalidateFrameState(true, false);
}

bool PreviewRuntime::pressTouchPad(const QString& pad)
{
    const QString name = normalizedPad(pad);
    if (!m_state.touchPadAuthoringEnabled || name.isEmpty())
        return false;
    // The press sets the hover too, so the two agree even if no hover report came before it.
    m_state.hoveredTouchPad = name;
    m_state.pressedTouchPad = name;
    invalidateFrameState(true, false);
    return true;
}

bool PreviewRuntime::releaseTouchPad(const QString& pad, QChar separator)
{
    const QString name = normalizedPad(pad);
    // The enabled flag needs no test: a press is stored only while authoring is on, and switching
    // it off clears the press.
    const QString clicked
        = (!m_state.pressedTouchPad.isEmpty() && m_state.pressedTouchPad == name) ? name : QString();
    // The release updates the hover even when there is no click, and a blank name clears it.
    m_state.hoveredTouchPad = name;
    m_state.pressedTouchPad.clear();
    // Published before the click signal, so a slot that reads the state finds the pad already
    // released.
    invalidateFrameState(true, false);
    if (clicked.isEmpty())
        return false;
    emit touchPadAuthoringClicked(clicked, separator);
    return true;
}

void PreviewRuntime::clearPressedTouchPad()
{
    if (m_state.pressedTouchPad.isEmpty())
        return;
    // Drops the press without a click and leaves the hover as it is.
    m_state.pressedTouchPad.clear();
    invalidateFrameState(true, false);
}
