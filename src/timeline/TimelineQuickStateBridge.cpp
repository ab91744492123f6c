/*
 * Holds the timeline's view state (chart, waveform, playhead, cursor, zoom, scroll, flags) and
 * tells the renderer what changed. A setter typically normalises its value, returns early when
 * nothing changes, stores it, recomputes the layout if that depends on it, raises the revision
 * counters of the affected parts and only then emits signals, so slots see finished state.
 * Scrolling and centring work in content pixels taken from the cached layout metrics, which must
 * therefore be current before a second is turned into a scroll value.
 */
#include "timeline/TimelineQuickStateBridge.h"

#include "app/ui/shortcuts/ShortcutText.h"
#include "common/Logging.h"
#include "timeline/NoteSkinPixmaps.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace vorlane::timeline {

namespace {

const QString kBridgeTag = QStringLiteral("timeline/bridge");

// The log switch is tested first, so the environment variable is read only while runtime debug
// output is on.
bool hotPathDiagnosticsOn()
{
    if (!logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed))
        return false;
    const QString value = qEnvironmentVariable("VORLANE_TIMELINE_HOTPATH_DIAG").trimmed().toLower();
    return value == u"1" || value == u"true" || value == u"yes" || value == u"on";
}

double clampBrightness(double value)
{
    // std::clamp would hand NaN straight back, since its comparisons with NaN are false; NaN
    // becomes the lower bound instead.
    if (std::isnan(value))
        return 0.2;
    return std::clamp(value, 0.2, 2.0);
}

} // namespace

bool timelineNearlyEqual(double a, double b)
{
    // qFuzzyCompare is relative, so against exactly 0 it accepts nothing but 0. Shifting both
    // sides by 1 makes it usable there: 0 and 1e-13 count as equal.
    return qFuzzyCompare(a + 1.0, b + 1.0);
}

// Returns the preset closest to the scale, preferring the current one on a tie. With presets 0.5,
// 1.0 and 2.0, current index 1 and scale 0.75, both 0.5 and 1.0 are 0.25 away and index 1 stays.
// An empty list gives 0; a scale that is not finite and positive gives the current index, clamped
// into the list.
int nearestZoomPresetIndex(const QList<double>& presets, int currentIndex, double scale)
{
    if (presets.isEmpty())
        return 0;
    const int current = std::clamp(currentIndex, 0, int(presets.size()) - 1);
    if (!std::isfinite(scale) || !(scale > 0.0))
        return current;
    int best = current;
    double bestDistance = std::abs(presets.at(best) - scale);
    for (int i = 0; i < presets.size(); ++i) {
        const double distance = std::abs(presets.at(i) - scale);
        // The margin keeps rounding noise from moving the choice off the current preset or off an
        // earlier equal one.
        if (distance + 1e-9 < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// The viewport starts as an invalid size, so the first valid one always counts as a change; until
// then the layout is computed for 1 x 1.
TimelineQuickStateBridge::TimelineQuickStateBridge(QObject* parent, const QFont& font)
    : QObject(parent)
    , m_timelineFont(font)
    , m_viewportSize(-1, -1)
{
    m_timelineFont.setPointSize(11);
}

// Marks everything drawn from the content as changed. The viewport counter is left out because
// setViewportSize raises it itself.
void TimelineQuickStateBridge::raiseContentRevisions()
{
    ++m_revisions.grid;
    ++m_revisions.waveform;
    ++m_revisions.header;
    ++m_revisions.notes;
    ++m_revisions.markers;
    ++m_revisions.view;
}

// Content ----------------------------------------------------------------------

void TimelineQuickStateBridge::setTimelineSnapshot(const TimelineRenderState& state)
{
    m_renderState = state;
    recomputeLayout();
    raiseContentRevisions();
    emit renderStateChanged();
}

// Swaps the chart together with its playhead, cursor and entry point, so listeners never see the
// new chart with the old position. The playhead is clamped to the duration: 12 s in a 10 s chart
// becomes 10. Without a positive duration the limit is 0, so the playhead goes to 0 and the
// duration is stored as -1, meaning unknown.
void TimelineQuickStateBridge::switchTimelineSnapshot(
    const TimelineRenderState& state, double playheadSecond, double durationSeconds)
{
    const double limit = durationSeconds > 0.0 ? durationSeconds : 0.0;
    const double p = std::isnan(playheadSecond) ? 0.0 : std::clamp(playheadSecond, 0.0, limit);
    // Compared before the old playhead is overwritten, as the signal at the end depends on it.
    const bool changed = !timelineNearlyEqual(p, m_playheadSecond);
    m_playheadSecond = p;
    m_cursorSeconds = p;
    m_entrySecond = p;
    m_durationSeconds = durationSeconds > 0.0 ? durationSeconds : -1.0;
    m_renderState = state;
    recomputeLayout();
    raiseContentRevisions();
    emit renderStateChanged();
    if (changed)
        emit playheadChanged(p);
}

// Clears what belongs to the loaded chart. Zoom, viewport, skin, brightness and the follow, lock
// and sync flags stay as they are.
void TimelineQuickStateBridge::resetTimeline()
{
    m_renderState = TimelineRenderState();
    m_waveformData.reset();
    m_validationMarkerTable = ValidationMarkerTable();
    m_horizontalScrollValue = 0.0;
    m_entrySecond = 0.0;
    m_playheadSecond = 0.0;
    m_cursorSeconds = 0.0;
    m_durationSeconds = -1.0;
    m_playheadSuspended = false;
    recomputeLayout();
    raiseContentRevisions();
    emit renderStateChanged();
}

// The waveform is an input of the layout, so the layout is redone. There is no equality check:
// passing the same data again still raises the revisions.
void TimelineQuickStateBridge::setWaveformData(std::shared_ptr<const waveform::WaveformData> data)
{
    m_waveformData = std::move(data);
    recomputeLayout();
    raiseContentRevisions();
    emit renderStateChanged();
}

void TimelineQuickStateBridge::setSkinDirectory(const QString& directory)
{
    // Comparing cleaned paths makes "skins//a/" and "skins/a" the same directory, so neither
    // decoding nor a redraw is started for a mere change of spelling.
    const QString trimmed = directory.trimmed();
    const QString path = trimmed.isEmpty() ? QString() : QDir::cleanPath(trimmed);
    if (path == m_skinDirectory)
        return;
    // The notes' pictures are decoded off the timeline's first frame.
    prepareNoteSkin(path);
    m_skinDirectory = path;
    ++m_revisions.notes;
    emit renderStateChanged();
}

void TimelineQuickStateBridge::setShowSlideTracks(bool show)
{
    if (show == m_showSlideTracks)
        return;
    m_showSlideTracks = show;
    ++m_revisions.notes;
    emit renderStateChanged();
}

double TimelineQuickStateBridge::chartEndSecond() const
{
    return std::max(m_renderState.chartEndSecond, 0.0);
}

void TimelineQuickStateBridge::setViewportSize(const QSize& size)
{
    if (!size.isValid())
        return;
    const QSize folded(std::max(size.width(), 1), std::max(size.height(), 1));
    // A side of 0 or 1 is stored as 1, so the layout never gets an empty viewport: 0 x 40 becomes
    // 1 x 40. Negative sides were turned away above.
    const QSize stored(size.width() < 2 ? 1 : folded.width(), size.height() < 2 ? 1 : folded.height());
    if (stored == m_viewportSize)
        return;
    m_viewportSize = stored;
    recomputeLayout();
    ++m_revisions.viewport;
    emit renderStateChanged();
}

void TimelineQuickStateBridge::setValidationMarkers(const QList<runtime::ValidationMarker>& markers)
{
    if (markers == m_validationMarkerTable.markers())
        return;
    m_validationMarkerTable = ValidationMarkerTable(markers);
    ++m_revisions.markers;
    emit renderStateChanged();
}

// Playback ---------------------------------------------------------------------

void TimelineQuickStateBridge::setPlaybackActive(bool active)
{
    m_playbackActive = active;
    // Stopping drops the lead, so the next start does not inherit one from the previous run.
    if (!active)
        m_presentationLead = 0.0;
}

// Emits the cadence tick on every call, even for an unchanged value, and raises no revision. A
// lead set while stopped is kept, but presentationLead reports 0 until playback is active.
void TimelineQuickStateBridge::setPresentationLead(double seconds)
{
    m_presentationLead = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
    emit renderCadenceTick();
}

double TimelineQuickStateBridge::presentationLead() const
{
    return m_playbackActive ? m_presentationLead : 0.0;
}

void TimelineQuickStateBridge::setEntrySecond(double second)
{
    // The comparison is false for NaN too, so NaN and negative times both become 0.
    const double value = second > 0.0 ? second : 0.0;
    if (timelineNearlyEqual(value, m_entrySecond))
        return;
    m_entrySecond = value;
    ++m_revisions.header;
    emit renderStateChanged();
}

// Moves the playhead and, if asked, scrolls to it. Without a known duration there is no upper
// limit. An unchanged playhead can still cause a redraw when centring moves the view, but then
// playheadChanged is not emitted.
void TimelineQuickStateBridge::setPlayheadSecond(double second, bool center)
{
    double x = second > 0.0 ? second : 0.0;
    if (m_durationSeconds > 0.0)
        x = std::min(x, m_durationSeconds);
    const bool changed = !timelineNearlyEqual(x, m_playheadSecond);
    m_playheadSecond = x;
    const bool moved = center && centerViewOnSecond(x);
    if (!changed && !moved)
        return;
    ++m_revisions.view;
    if (changed)
        emit playheadChanged(x);
    emit renderStateChanged();
}

// Anything not above 0 means unknown and is stored as -1. A playhead beyond the new end is pulled
// back to it, even when the duration itself counts as unchanged.
void TimelineQuickStateBridge::setDurationSeconds(double seconds)
{
    const double d = seconds > 0.0 ? seconds : -1.0;
    // The shift is 2 rather than 1 because the unknown value is -1: it becomes 1 here, where a
    // shift of 1 would give 0 and defeat the relative comparison.
    const bool same = qFuzzyCompare(m_durationSeconds + 2.0, d + 2.0);
    m_durationSeconds = d;
    bool clamped = false;
    if (d > 0.0 && m_playheadSecond > d) {
        clamped = !timelineNearlyEqual(m_playheadSecond, d);
        m_playheadSecond = d;
    }
    // With the same duration the layout still holds, so only a pulled-back playhead needs
    // announcing.
    if (same) {
        if (clamped) {
            ++m_revisions.view;
            emit playheadChanged(m_playheadSecond);
            emit renderStateChanged();
        }
        return;
    }
    recomputeLayout();
    raiseContentRevisions();
    if (clamped)
        emit playheadChanged(m_playheadSecond);
    emit renderStateChanged();
}

// Unlike the playhead, the cursor may be negative or lie past the duration; only non-finite values
// are replaced, by 0. The same second with centring on still goes through, since the view may have
// been scrolled away from it.
void TimelineQuickStateBridge::setCursorSeconds(double second, bool center)
{
    const double x = std::isfinite(second) ? second : 0.0;
    const bool changed = !timelineNearlyEqual(x, m_cursorSeconds);
    if (!changed && !center)
        return;
    m_cursorSeconds = x;
    const bool moved = center && centerViewOnSecond(x);
    if (!changed && !moved)
        return;
    ++m_revisions.view;
    if (logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed))
        logging::writeLogLine(logging::LogChannel::Runtime, kBridgeTag,
            QStringLiteral("action=set_cursor_seconds second=%1 center=%2 quick_viewport=%3x%4")
                .arg(x, 0, 'f', 6)
                .arg(center ? 1 : 0)
                .arg(m_viewportSize.width())
                .arg(m_viewportSize.height()));
    emit renderStateChanged();
}

void TimelineQuickStateBridge::recenterOnPlayhead(bool enabled)
{
    if (!enabled || !centerViewOnSecond(m_playheadSecond))
        return;
    ++m_revisions.view;
    emit renderStateChanged();
}

void TimelineQuickStateBridge::suspendPlayheadForDrag()
{
    if (m_playheadSuspended)
        return;
    m_playheadSuspended = true;
    ++m_revisions.view;
    emit renderStateChanged();
}

// With force set, the revision and signal go out even if the playhead was not suspended.
void TimelineQuickStateBridge::resumePlayheadAfterDrag(bool force)
{
    if (!m_playheadSuspended && !force)
        return;
    m_playheadSuspended = false;
    ++m_revisions.view;
    emit renderStateChanged();
}

// Flags and settings ------------------------------------------------------------

void TimelineQuickStateBridge::setFollowPreviewEnabled(bool enabled)
{
    if (enabled == m_followPreviewEnabled)
        return;
    m_followPreviewEnabled = enabled;
    emit followPreviewEnabledChanged(enabled);
    emit renderStateChanged();
}

void TimelineQuickStateBridge::setViewportLockEnabled(bool enabled)
{
    if (enabled == m_viewportLockEnabled)
        return;
    m_viewportLockEnabled = enabled;
    emit viewportLockEnabledChanged(enabled);
    emit renderStateChanged();
}

void TimelineQuickStateBridge::setFollowProgressEnabled(bool enabled)
{
    if (enabled == m_followProgressEnabled)
        return;
    m_followProgressEnabled = enabled;
    emit followProgressEnabledChanged(enabled);
    emit renderStateChanged();
}

// Emits only its own signal; unlike the three flags above it asks for no redraw.
void TimelineQuickStateBridge::setTimelineSyncEnabled(bool enabled)
{
    if (enabled == m_timelineSyncEnabled)
        return;
    m_timelineSyncEnabled = enabled;
    emit timelineSyncEnabledChanged(enabled);
}

void TimelineQuickStateBridge::setWaveformBrightness(double brightness)
{
    const double value = clampBrightness(brightness);
    if (timelineNearlyEqual(value, m_waveformBrightness))
        return;
    m_waveformBrightness = value;
    ++m_revisions.waveform;
    emit waveformBrightnessChanged(value);
    emit renderStateChanged();
}

void TimelineQuickStateBridge::setMeasureLineBrightness(double brightness)
{
    const double value = clampBrightness(brightness);
    if (timelineNearlyEqual(value, m_measureLineBrightness))
        return;
    m_measureLineBrightness = value;
    ++m_revisions.grid;
    emit measureLineBrightnessChanged(value);
    emit renderStateChanged();
}

// Zoom and scroll ------------------------------------------------------------------

double TimelineQuickStateBridge::zoomScale() const
{
    if (m_zoomPresetIndex < 0 || m_zoomPresetIndex >= m_zoomPresets.size())
        return 0.5;
    return m_zoomPresets.at(m_zoomPresetIndex);
}

QVariantList TimelineQuickStateBridge::zoomPresetValues() const
{
    QVariantList values;
    values.reserve(m_zoomPresets.size());
    for (double preset : m_zoomPresets)
        values.append(preset);
    return values;
}

// Common end of the zoom calls, which pass an index already inside the preset list. An unchanged
// index returns at once, so the view is not centred on the anchor either. Without an anchor the
// scroll value stays, apart from being clamped to the new content width.
void TimelineQuickStateBridge::changeZoomPreset(int index, bool anchored, double anchorSecond)
{
    if (index == m_zoomPresetIndex)
        return;
    m_zoomPresetIndex = index;
    // Must come before centring, which needs the pixels per second and scroll limit of the new
    // zoom.
    recomputeLayout();
    if (anchored)
        centerViewOnSecond(anchorSecond);
    raiseContentRevisions();
    emit zoomScaleChanged(zoomScale());
    emit renderStateChanged();
}

void TimelineQuickStateBridge::applyZoomPreset(double scale)
{
    // The centre has to be read at the old zoom; after the change the same scroll value would
    // stand for another second.
    const double anchor = viewCenterSecond();
    if (m_zoomPresets.isEmpty())
        return;
    changeZoomPreset(nearestZoomPresetIndex(m_zoomPresets, m_zoomPresetIndex, scale), true, anchor);
}

void TimelineQuickStateBridge::stepZoomIn()
{
    stepZoomPresetAround(1, viewCenterSecond());
}

void TimelineQuickStateBridge::stepZoomOut()
{
    stepZoomPresetAround(-1, viewCenterSecond());
}

void TimelineQuickStateBridge::stepZoomPresetAround(int steps, double centerSecond)
{
    if (m_zoomPresets.isEmpty() || steps == 0)
        return;
    // Steps past either end stop there: with four presets, index 3 plus 1 stays 3 and nothing
    // changes.
    const int index = std::max(0, std::min(int(m_zoomPresets.size()) - 1, m_zoomPresetIndex + steps));
    changeZoomPreset(index, true, centerSecond);
}

void TimelineQuickStateBridge::cycleZoomPresetAround(double centerSecond)
{
    if (m_zoomPresets.isEmpty())
        return;
    const double current = zoomScale();
    // Index 0 is kept when no preset is larger, which makes the cycle wrap. With 0.5, 1.0 and 2.0,
    // a scale of 1.0 goes to index 2 and 2.0 goes back to index 0. The first larger entry in list
    // order wins, so it is the next size up only if the list ascends.
    int index = 0;
    for (int i = 0; i < m_zoomPresets.size(); ++i) {
        if (m_zoomPresets.at(i) > current + 1e-6) {
            index = i;
            break;
        }
    }
    changeZoomPreset(index, true, centerSecond);
}

void TimelineQuickStateBridge::applyZoomScale(double scale)
{
    if (m_zoomPresets.isEmpty())
        return;
    changeZoomPreset(nearestZoomPresetIndex(m_zoomPresets, m_zoomPresetIndex, scale), false, 0.0);
}

void TimelineQuickStateBridge::applyZoomScaleAround(double scale, double centerSecond)
{
    if (m_zoomPresets.isEmpty())
        return;
    changeZoomPreset(nearestZoomPresetIndex(m_zoomPresets, m_zoomPresetIndex, scale), true, centerSecond);
}

void TimelineQuickStateBridge::setZoomWheelShortcuts(const QStringList& zoomInShortcuts, const QStringList& zoomOutShortcuts)
{
    QStringList in = normalizeShortcutTextList(zoomInShortcuts);
    QStringList out = normalizeShortcutTextList(zoomOutShortcuts);
    // A list left empty by normalising falls back to the default wheel shortcut, so zooming by
    // wheel always has a binding.
    m_zoomInWheelShortcuts = in.isEmpty() ? QStringList { QStringLiteral("Ctrl+WheelUp") } : in;
    m_zoomOutWheelShortcuts = out.isEmpty() ? QStringList { QStringLiteral("Ctrl+WheelDown") } : out;
}

void TimelineQuickStateBridge::ensureLayout()
{
    if (!m_layoutValid)
        recomputeLayout();
}

// Clamps to the scrollable range of the current layout, NaN becoming 0. Scrolling raises no
// revision; it only emits renderStateChanged.
void TimelineQuickStateBridge::setHorizontalScrollValue(double value)
{
    ensureLayout();
    const double max = maxScroll(m_layoutMetrics);
    const double clamped = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, max);
    if (timelineNearlyEqual(clamped, m_horizontalScrollValue))
        return;
    m_horizontalScrollValue = clamped;
    if (hotPathDiagnosticsOn())
        logging::writeLogLine(logging::LogChannel::Runtime, kBridgeTag,
            QStringLiteral("action=set_horizontal_scroll_value value=%1 max=%2 viewport_width=%3")
                .arg(clamped, 0, 'f', 3)
                .arg(m_layoutValid ? maxScroll(m_layoutMetrics) : 0)
                .arg(m_viewportSize.isValid() ? m_viewportSize.width() : 1));
    emit renderStateChanged();
}

double TimelineQuickStateBridge::viewCenterSecond()
{
    ensureLayout();
    const TimelineLayoutMetrics& m = m_layoutMetrics;
    // Turns the middle of the viewport into a time. With width 800, scroll 300, leading pad 20,
    // left edge 80, 100 pixels per second and display start 0 this is (400 + 300 - 20 - 80) / 100
    // = 6 s. The floor under pps prevents a division by zero.
    const double s = (m.viewportSize.width() * 0.5 + m_horizontalScrollValue - m.leadingPad - m.timelineLeft)
            / std::max(m.pps, 1e-9)
        + m.displayStart;
    return s < 0.0 ? 0.0 : s;
}

// Scrolls so that the second sits mid-viewport and returns whether the scroll value moved; raising
// revisions and emitting is left to the caller. Near the ends the clamp wins: content x 1000 in an
// 800 wide view asks for 600, but a maximum of 500 gives 500, leaving the second right of centre.
bool TimelineQuickStateBridge::centerViewOnSecond(double second)
{
    ensureLayout();
    const double target = layoutSecondToContentX(m_layoutMetrics, second) - m_layoutMetrics.viewportSize.width() * 0.5;
    const double clamped = std::isnan(target) ? 0.0 : std::clamp(target, 0.0, double(maxScroll(m_layoutMetrics)));
    if (timelineNearlyEqual(clamped, m_horizontalScrollValue))
        return false;
    m_horizontalScrollValue = clamped;
    return true;
}

// Rebuilds the metrics from the current members, so callers store their new values first. It
// neither raises revisions nor emits.
void TimelineQuickStateBridge::recomputeLayout()
{
    TimelineSceneInput input;
    input.renderState = m_renderState;
    input.waveform = m_waveformData;
    input.viewportSize = m_viewportSize.isValid() ? m_viewportSize : QSize(1, 1);
    input.skinDirectory = m_skinDirectory;
    input.zoomScale = zoomScale();
    input.waveformBrightness = m_waveformBrightness;
    input.measureLineBrightness = m_measureLineBrightness;
    input.durationSeconds = m_durationSeconds;
    m_layoutMetrics = computeLayout(input);
    m_layoutValid = true;
    // A shorter chart, a smaller zoom or a wider viewport can lower the maximum, so the old scroll
    // value is pulled back into range.
    m_horizontalScrollValue = std::max(0.0, std::min(m_horizontalScrollValue, double(maxScroll(m_layoutMetrics))));
}

// The lane area right of the timeline's left edge and below the header. It is const and cannot
// compute a layout, so it is empty before the first one; a viewport narrower than the left edge
// gives width 0.
QRectF TimelineQuickStateBridge::noteViewportRect() const
{
    if (!m_layoutValid)
        return QRectF();
    const TimelineLayoutMetrics& m = m_layoutMetrics;
    return QRectF(m.timelineLeft, m.headerHeight, std::max(m.viewportSize.width() - m.timelineLeft, 0),
        m.laneAreaHeight);
}

int TimelineQuickStateBridge::timelineTop() const
{
    return m_layoutValid ? m_layoutMetrics.headerHeight : 0;
}

} // namespace vorlane::timeline
