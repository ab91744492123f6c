// Frame pacing probes, the per-frame profile line, first draws and the
// empty-layer anomaly check of the preview stage. Diagnostics only: nothing
// here changes what is drawn.
#include "preview/quick_scene/PreviewQuickSceneRoot.h"

#include "app/runtime/playback/transport/FramePacing.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "preview/runtime/PreviewRuntime.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QtGlobal>

#include <cmath>

namespace {

QString flagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// (b - a) in milliseconds, -1 when a stamp is missing or out of order.
double spanMs(qint64 a, qint64 b)
{
    // Both stamps are nanoseconds, so dividing by 1e6 gives milliseconds: 2000000 and 5500000 give
    // 3.5. The -1 for an unusable pair prints as "na" through formatMilliseconds and stays below
    // the slow and stall limits, which are positive.
    return a >= 0 && b >= 0 && b >= a ? double(b - a) / 1e6 : -1.0;
}

} // namespace

QString PreviewQuickSceneRoot::formatMilliseconds(double milliseconds)
{
    return milliseconds < 0.0 ? QStringLiteral("na") : QString::number(milliseconds, 'f', 3);
}

qint64 PreviewQuickSceneRoot::sampleWindowMs(const QString& text)
{
    return vorlane::runtime::pacingSampleIntervalMs(text);
}

// One pass over the list in whatever order it comes, so the notes need not be sorted. With nothing
// to count the result keeps count 0 and a span of 0 to 0, which looks like a real time; test count
// before using the bounds.
PreviewQuickSceneRoot::NoteSpanSummary PreviewQuickSceneRoot::noteSpanOf(const QList<TimelineNoteMarker>& notes)
{
    NoteSpanSummary span;
    for (const TimelineNoteMarker& note : notes) {
        if (vorlane::preview::scene::isTouchFirework(note))
            continue;
        const double start = note.time;
        // Including note.time keeps the end from falling before the start when the other two times
        // are negative: a note at 4.0 with both others at -1 ends at 4.0.
        const double end = std::max({ note.time, note.endTime, note.slideStartTime });
        // The first counted note sets the bounds outright. Taking the minimum against the initial
        // 0.0 would pin firstStart at 0 for notes that all start later.
        span.firstStart = span.count == 0 ? start : std::min(span.firstStart, start);
        span.lastEnd = span.count == 0 ? end : std::max(span.lastEnd, end);
        ++span.count;
    }
    return span;
}

// Gives -1, the same value as a stamp not taken, until connectPacingProbes has started the clock.
qint64 PreviewQuickSceneRoot::pacingNow() const
{
    return m_pacingClock.isValid() ? m_pacingClock.nsecsElapsed() : -1;
}

void PreviewQuickSceneRoot::disconnectPacingProbes()
{
    for (QMetaObject::Connection& c : m_pacingProbeConnections) {
        if (c)
            disconnect(c);
        // Clearing the handle after the disconnect makes a second call harmless and leaves the
        // slot ready for the next window.
        c = QMetaObject::Connection();
    }
}

// Hooks seven window signals so that each frame leaves its stamps and the swap evaluates them. The
// handles are overwritten here without a disconnect, so disconnectPacingProbes has to come first
// when probes are already connected; otherwise the old connections stay alive with no handle to
// drop them.
void PreviewQuickSceneRoot::connectPacingProbes(QQuickWindow* win)
{
    // The clock starts once and runs on across windows, so stamps taken before and after a
    // rebinding share one time base.
    if (!m_pacingClock.isValid())
        m_pacingClock.start();
    const auto stamp = [this](qint64& into) { into = pacingNow(); };
    auto& c = m_pacingProbeConnections;
    // Direct connections run the lambda in the thread that emits the signal, at that moment. A
    // queued one would stamp later, from this object's thread, and measure the event loop's delay
    // as well.
    c[0] = connect(
        win, &QQuickWindow::beforeSynchronizing, this, [this, stamp] { stamp(m_beforeSyncNs); }, Qt::DirectConnection);
    c[1] = connect(
        win, &QQuickWindow::afterSynchronizing, this, [this, stamp] { stamp(m_afterSyncNs); }, Qt::DirectConnection);
    c[2] = connect(
        win, &QQuickWindow::beforeRendering, this,
        [this, stamp] {
            stamp(m_beforeRenderingNs);
            // A frame that records no render pass would otherwise keep the previous frame's pair,
            // and pass_record_ms would repeat an old duration. Reset to -1, the spans built on
            // them read "na".
            m_beforePassRecordingNs = -1;
            m_afterPassRecordingNs = -1;
        },
        Qt::DirectConnection);
    c[3] = connect(
        win, &QQuickWindow::beforeRenderPassRecording, this, [this, stamp] { stamp(m_beforePassRecordingNs); },
        Qt::DirectConnection);
    c[4] = connect(
        win, &QQuickWindow::afterRenderPassRecording, this, [this, stamp] { stamp(m_afterPassRecordingNs); },
        Qt::DirectConnection);
    c[5] = connect(
        win, &QQuickWindow::afterRendering, this, [this, stamp] { stamp(m_afterRenderingNs); }, Qt::DirectConnection);
    c[6] = connect(
        win, &QQuickWindow::frameSwapped, this, [this] { samplePacing(); }, Qt::DirectConnection);
}

// Runs at each swap and closes the frame: it turns the stamps into spans, decides whether the swap
// showed a new paint and new content, then logs. The swap and content baselines are updated before
// the sampling test, so swaps without a log line still count for the next spans.
void PreviewQuickSceneRoot::samplePacing()
{
    if (!m_runtime || !m_pacingClock.isValid())
        return;
    const qint64 now = m_pacingClock.nsecsElapsed();
    const double paint = spanMs(m_paintStartNs, m_paintEndNs);
    const double sync = spanMs(m_beforeSyncNs, m_afterSyncNs);
    const double preRenderWait = spanMs(m_afterSyncNs, m_beforeRenderingNs);
    const double renderSubmit = spanMs(m_beforeRenderingNs, m_afterRenderingNs);
    // The next three spans split renderSubmit at the pass stamps. With rendering from 10 to 16 ms
    // and the pass from 12 to 15 ms, they are 2, 3 and 1 ms out of 6.
    const double resourcePrep = spanMs(m_beforeRenderingNs, m_beforePassRecordingNs);
    const double passRecord = spanMs(m_beforePassRecordingNs, m_afterPassRecordingNs);
    const double submitTail = spanMs(m_afterPassRecordingNs, m_afterRenderingNs);
    const double swap = spanMs(m_afterRenderingNs, now);
    // Swap to swap, so it must be read before m_lastSwapNs is overwritten below; the same holds
    // for the freshness test.
    const double present = spanMs(m_lastSwapNs, now);

    // True when an update pass began after the previous swap. Otherwise the window presented again
    // without painting this item, and the paint stamps belong to an earlier frame.
    const bool fresh = m_paintStartNs > m_lastSwapNs;
    m_lastSwapNs = now;
    const bool contentKnown = std::isfinite(m_lastContentPlayheadSeconds);
    const double total = fresh ? spanMs(m_paintStartNs, now) : -1.0;
    // A repaint at an unchanged playhead, as when paused, is fresh but not new content. The stored
    // playhead starts as NaN, so the first fresh paint counts as a change; after that a step must
    // exceed a microsecond.
    const bool contentChanged
        = fresh && (!contentKnown || std::abs(m_paintedPlayheadSeconds - m_lastContentPlayheadSeconds) > 1e-6);
    const double playheadStep = contentKnown ? m_paintedPlayheadSeconds - m_lastContentPlayheadSeconds : 0.0;
    double contentPresent = -1.0;
    if (contentChanged) {
        // Measures from the last swap that changed content, across any repeats between. With
        // changes shown at 100 and 133 ms and a repeat at 116 ms, the last swap has present 17 and
        // content_present 33.
        contentPresent = spanMs(m_lastContentSwapNs, now);
        m_lastContentSwapNs = now;
        m_lastContentPlayheadSeconds = m_paintedPlayheadSeconds;
    }
    // Qt 6.4's command buffers do not report their GPU time: "na".
    const double gpuCompleted = -1.0;

    double layerSum = 0.0;
    double topMs = 0.0;
    QString topName;
    for (const auto& profile : std::as_const(m_layerProfiles)) {
        layerSum += profile.buildMilliseconds;
        // The strict comparison keeps the first of equal layers, and leaves the name empty, logged
        // as "none", when no layer took measurable time.
        if (profile.buildMilliseconds > topMs) {
            topMs = profile.buildMilliseconds;
            topName = profile.name;
        }
    }
    // Read at every sample, so a changed window takes effect without a new binding.
    const qint64 period = sampleWindowMs(qEnvironmentVariable("VORLANE_PREVIEW_FRAME_PACING_DIAG_SAMPLE_MS"));
    const qint64 nowMs = now / 1000000;
    const bool slow = fresh && (total >= 30.0 || present >= 30.0 || contentPresent >= 30.0);
    // A fresh paint is logged each time; the period only thins out swaps without one. With a
    // period of 1000 and the last line at 5000 ms, a repeat at 5400 is dropped and one at 6000 is
    // logged.
    if (!(fresh || m_lastSampleMs < 0 || nowMs - m_lastSampleMs >= period))
        return;
    m_lastSampleMs = nowMs;
    const int layerCount = int(m_layerProfiles.size());
    logSceneAction(QStringLiteral("render_frame_profile"),
        QStringLiteral("total_ms=%1 paint_ms=%2 sync_ms=%3 pre_render_wait_ms=%4 render_submit_ms=%5 "
                       "resource_prep_ms=%6 pass_record_ms=%7 submit_tail_ms=%8 swap_gpu_ms=%9")
                .arg(formatMilliseconds(total), formatMilliseconds(paint), formatMilliseconds(sync),
                    formatMilliseconds(preRenderWait), formatMilliseconds(renderSubmit),
                    formatMilliseconds(resourcePrep), formatMilliseconds(passRecord), formatMilliseconds(submitTail),
                    formatMilliseconds(swap))
            + QStringLiteral(" layer_sum_ms=%1 top_layer=%2 top_layer_ms=%3 layer_count=%4 slow=%5 playhead_s=%6 "
                             "present_ms=%7 fresh_paint=%8 head_active=%9")
                  .arg(QString::number(layerSum, 'f', 3), topName.isEmpty() ? QStringLiteral("none") : topName,
                      QString::number(topMs, 'f', 3), QString::number(layerCount), flagText(slow),
                      QString::number(m_paintedPlayheadSeconds, 'f', 6), formatMilliseconds(present), flagText(fresh),
                      QString::number(m_activeSets[kHeadSet].activeIndices.size()))
            + QStringLiteral(" guide_active=%1 touch_active=%2 gpu_completed_ms=%3 content_changed=%4 "
                             "content_present_ms=%5 playhead_step_s=%6")
                  .arg(QString::number(m_activeSets[kGuideSet].activeIndices.size()),
                      QString::number(m_activeSets[kTouchSet].activeIndices.size()), formatMilliseconds(gpuCompleted),
                      flagText(contentChanged), formatMilliseconds(contentPresent),
                      QString::number(playheadStep, 'f', 6)));

    // The flag is set at the first long submit, so a run of stalled frames does not repeat this
    // line. Only swaps that passed the sampling test above get here.
    if (!m_stallContextLogged && renderSubmit >= 250.0) {
        m_stallContextLogged = true;
        QString dominant = QStringLiteral("unknown");
        // All three parts must be known, or the dominant one stays "unknown". Ties go to the
        // earlier phase: 200, 40 and 15 ms give resource_prep.
        if (resourcePrep >= 0.0 && passRecord >= 0.0 && submitTail >= 0.0) {
            if (resourcePrep >= passRecord && resourcePrep >= submitTail)
                dominant = QStringLiteral("resource_prep");
            else if (passRecord >= submitTail)
                dominant = QStringLiteral("pass_record");
            else
                dominant = QStringLiteral("submit_tail");
        }
        logSceneAction(QStringLiteral("render_stall_context"),
            QStringLiteral("render_submit_ms=%1 resource_prep_ms=%2 pass_record_ms=%3 submit_tail_ms=%4 "
                           "pre_render_wait_ms=%5 swap_gpu_ms=%6 dominant=%7 layer_count=%8")
                .arg(formatMilliseconds(renderSubmit), formatMilliseconds(resourcePrep), formatMilliseconds(passRecord),
                    formatMilliseconds(submitTail), formatMilliseconds(preRenderWait), formatMilliseconds(swap),
                    dominant, QString::number(layerCount)));
    }
}

// Remembers layers by name, so each name is logged once, at the first pass whose profile says it
// was drawn. A layer that first appears late still gets its line then.
void PreviewQuickSceneRoot::logLayerFirstDraws()
{
    for (const auto& profile : std::as_const(m_layerProfiles)) {
        if (!profile.drawn || m_firstDrawnLayers.contains(profile.name))
            continue;
        m_firstDrawnLayers.insert(profile.name);
        logSceneAction(QStringLiteral("layer_first_draw"),
            QStringLiteral("layer=%1 update_paint_count=%2 build_ms=%3 candidates=%4 active=%5")
                .arg(profile.name)
                .arg(m_updatePaintCount)
                .arg(profile.buildMilliseconds, 0, 'f', 3)
                .arg(profile.candidates)
                .arg(profile.active));
    }
}

// Looks for a playhead inside the chart's note span while the head, track and touch sets are all
// empty. It reads the active sets and the prepared scene, so both must already be up to date for
// this state.
void PreviewQuickSceneRoot::checkEmptyNoteLayers(const vorlane::preview::scene::PreviewFrameState& state)
{
    if (state.notes.isEmpty())
        return;
    if (!m_activeSets[kHeadSet].activeIndices.isEmpty() || !m_activeSets[kTrackSet].activeIndices.isEmpty()
        || !m_activeSets[kTouchSet].activeIndices.isEmpty())
        return;
    // The note list is walked once and the span reused until m_noteSpan is reset, so a changed
    // note list needs that reset before this check.
    if (!m_noteSpan)
        m_noteSpan = noteSpanOf(state.notes);
    const double p = state.playheadSeconds;
    // Only the outer bounds are compared, both included. With notes at 2 s and 10 s a playhead at
    // 6 s passes, although no note is near it.
    if (m_noteSpan->count == 0 || !std::isfinite(p) || p < m_noteSpan->firstStart || p > m_noteSpan->lastEnd)
        return;
    // Counted before the time limit, so the logged number also covers the frames that stayed
    // silent. The first case logs at once, as the timer is not yet valid; later ones wait until
    // 2000 ms have passed.
    ++m_anomalyFramesSinceLog;
    if (m_anomalyLogTimer.isValid() && m_anomalyLogTimer.elapsed() <= 1999)
        return;
    m_anomalyLogTimer.restart();
    const auto& prepared = m_preparedScene;
    logSceneAction(QStringLiteral("note_layers_empty_anomaly"),
        QStringLiteral("%1 playhead=%2 markers=%3 notes=%4 note_span=%5..%6 prepared_revision=%7 state_revision=%8 "
                       "prepared_generation=%9")
                .arg(instanceText(), QString::number(p, 'f', 3), QString::number(state.notes.size()),
                    QString::number(m_noteSpan->count), QString::number(m_noteSpan->firstStart, 'f', 3),
                    QString::number(m_noteSpan->lastEnd, 'f', 3), QString::number(prepared.key().revision),
                    QString::number(state.revision), QString::number(prepared.key().generation))
            + QStringLiteral(" state_generation=%1 guide_entries=%2 %3 %4 %5 frames_since_last=%6")
                  .arg(QString::number(state.notesGeneration), QString::number(prepared.guideSpans.size()),
                      vorlane::preview::scene::describeActiveSet(
                          "head", int(prepared.headSpans.size()), m_activeSets[kHeadSet]),
                      vorlane::preview::scene::describeActiveSet(
                          "track", int(prepared.slideTrackSpans.size()), m_activeSets[kTrackSet]),
                      vorlane::preview::scene::describeActiveSet(
                          "touch", int(prepared.touchSpans.size()), m_activeSets[kTouchSet]),
                      QString::number(m_anomalyFramesSinceLog)));
    m_anomalyFramesSinceLog = 0;
}
