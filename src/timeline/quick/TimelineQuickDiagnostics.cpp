/*
 * Turns timing, scene graph and scene state figures into single-line "key=value" texts for
 * diagnostics; the callers get strings and nothing is written here. Two small accumulators gather
 * rebuild and paint-pass durations over windows of about a second, driven by the times passed in.
 * A tree walk supplies node and byte counts for the leak gauge line. The render-map lines compare
 * the same moments in seconds, content x and view x, where view x is content x minus scrollX, so a
 * misalignment between waveform, sprites and data shows up as differing numbers.
 */
#include "timeline/quick/TimelineQuickDiagnostics.h"

#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGNode>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::timeline {

// Returns zero to three lines. An open window is summarised before a slow rebuild's own lines,
// which keeps the output in time order.
QStringList SceneRebuildWindow::record(std::int64_t nowMs, double elapsedMs, const QString& linesText)
{
    QStringList out;
    const std::int64_t count = ++m_count;
    bool closed = false;
    // Expiry is noticed only when another rebuild arrives. With a window begun at 0, a rebuild at
    // 999 still joins it; one at 1000 closes it and is counted afresh.
    if (m_windowCount > 0 && nowMs - m_windowStartMs > 999) {
        out << summary();
        reset();
        closed = true;
    }
    if (elapsedMs > 1.0) {
        if (!closed && m_windowCount > 0) {
            out << summary();
            reset();
        }
        // Both lines are produced after the rebuild, since its duration is already known. The slow
        // rebuild is left out of the window sums, though the running count includes it.
        out << u"action=scene_state_rebuild_begin reason=current_scene_state count=%1"_s.arg(count)
            << u"action=scene_state_rebuild_end reason=current_scene_state count=%1 elapsed_ms=%2 lines=%3"_s.arg(count)
                   .arg(elapsedMs, 0, 'f', 3)
                   .arg(linesText);
        return out;
    }
    // The window starts at its first quick rebuild, not at the end of the previous window, so idle
    // time isn't part of it.
    if (m_windowCount == 0)
        m_windowStartMs = nowMs;
    ++m_windowCount;
    m_totalMs += elapsedMs;
    m_maxMs = std::max(m_maxMs, elapsedMs);
    m_lastLines = linesText;
    return out;
}

// Closing resets the window, so a second call returns an empty list.
QStringList SceneRebuildWindow::close()
{
    QStringList out;
    if (m_windowCount > 0) {
        out << summary();
        reset();
    }
    return out;
}

QString SceneRebuildWindow::summary() const
{
    return u"action=scene_state_rebuild_summary window_start_ms=%1 rebuild_count=%2 total_elapsed_ms=%3 "
           u"max_elapsed_ms=%4 last_lines=%5"_s.arg(m_windowStartMs)
        .arg(m_windowCount)
        .arg(m_totalMs, 0, 'f', 3)
        .arg(m_maxMs, 0, 'f', 3)
        .arg(m_lastLines);
}

// Clears the window's figures but keeps m_count, which numbers rebuilds across windows.
void SceneRebuildWindow::reset()
{
    m_windowStartMs = -1;
    m_windowCount = 0;
    m_totalMs = 0.0;
    m_maxMs = 0.0;
    m_lastLines.clear();
}

// The pass that closes the window is counted in it, unlike a rebuild that finds its window
// expired. Passes at 0, 500 and 1000 ms give samples=3 and interval_ms=1000.
QString PaintPassStats::record(std::int64_t nowMs, std::int64_t passNs)
{
    if (m_windowStartMs < 0)
        m_windowStartMs = nowMs;
    ++m_samples;
    m_totalNs += passNs;
    m_maxNs = std::max(m_maxNs, passNs);
    const std::int64_t interval = nowMs - m_windowStartMs;
    if (interval <= 999)
        return {};
    const double average = m_samples > 0 ? double(m_totalNs) / double(m_samples) / 1e6 : 0.0;
    const QString line = u"action=update_paint_node_stats samples=%1 avg_ms=%2 max_ms=%3 interval_ms=%4"_s.arg(m_samples)
                             .arg(average, 0, 'f', 3)
                             .arg(double(m_maxNs) / 1e6, 0, 'f', 3)
                             .arg(interval);
    m_samples = 0;
    m_totalNs = 0;
    m_maxNs = 0;
    // Back to -1, so that the next pass, whenever it comes, sets the new start.
    m_windowStartMs = -1;
    return line;
}

SceneTreeFigures measureSceneTree(const QSGNode* root)
{
    SceneTreeFigures figures;
    if (root == nullptr)
        return figures;
    // An explicit stack replaces recursion, so a deep tree can't exhaust the call stack. The
    // visiting order is irrelevant to the sums.
    QList<const QSGNode*> pending { root };
    while (!pending.isEmpty()) {
        const QSGNode* node = pending.takeLast();
        ++figures.nodes;
        if (node->type() == QSGNode::GeometryNodeType) {
            if (const QSGGeometry* g = static_cast<const QSGGeometryNode*>(node)->geometry()) {
                // Bytes per index: 4 for 32-bit, 2 for 16-bit, and 1 for the remaining type.
                const int indexSize = g->indexType() == QSGGeometry::UnsignedIntType ? 4
                    : g->indexType() == QSGGeometry::UnsignedShortType             ? 2
                                                                                   : 1;
                // Widened before multiplying so that large buffers don't overflow int. Four
                // vertices of 8 bytes with six 16-bit indices give 32 + 12 = 44 bytes.
                figures.geometryBytes
                    += qint64(g->vertexCount()) * g->sizeOfVertex() + qint64(g->indexCount()) * indexSize;
            }
        }
        for (const QSGNode* child = node->firstChild(); child != nullptr; child = child->nextSibling())
            pending.append(child);
    }
    return figures;
}

QString formatLeakGaugeLine(const LeakGaugeFigures& f)
{
    const qint64 presentMb = f.privateBytes >= 0 ? f.privateBytes / 1048576 : -1;
    // The difference needs both readings; if either is negative, meaning absent, it is reported as
    // 0. It can be negative when memory has shrunk below the baseline.
    const qint64 deltaKb = f.privateBytes >= 0 && f.baselineBytes >= 0 ? (f.privateBytes - f.baselineBytes) / 1024 : 0;
    QStringList nodes;
    QStringList kb;
    for (const SceneTreeFigures& layer : f.layers) {
        nodes << QString::number(layer.nodes);
        kb << QString::number(layer.geometryBytes / 1024);
    }
    // The first call fills %1 to %9, which leaves %10 to %13 as the lowest markers for the second.
    // The layer lists are comma-joined in array order.
    return u"txn=%1 priv_present_mb=%2 d_render_kb=%3 gpu_kb=%4 nodes=%5 gbytes_kb=%6 geom_create=%7 tex=%8 "
           u"tex_hold=%9 tex_rot=%10 tex_create=%11 layer_nodes=%12 layer_gkb=%13"_s
        .arg(QString::number(f.transaction), QString::number(presentMb), QString::number(deltaKb),
            QString::number(f.gpuKb), QString::number(f.tree.nodes), QString::number(f.tree.geometryBytes / 1024),
            QString::number(f.geometriesCreated), QString::number(f.textures), QString::number(f.holdAtlases))
        .arg(QString::number(f.rotatedTextures), QString::number(f.texturesCreated), nodes.join(u','), kb.join(u','));
}

namespace {

QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QString waveformText(const RenderMapInput& in)
{
    const TimelineSceneState& s = in.scene;
    const waveform::WaveformData* data = in.waveform;
    // The negated comparison also rejects a NaN duration, which "<= 0.0" would let through.
    if (data == nullptr || !(data->durationSeconds > 0.0))
        return u"wave=0"_s;
    QString out = u"wave=1 wave_duration=%1"_s.arg(fixed(data->durationSeconds, 6));
    // The level is chosen for the lane width in pixels and the visible span. The lower limits of 1
    // pixel and 1 ms keep an empty viewport or span from passing zero on.
    const waveform::WaveformLevel* level = waveform::selectWaveformLevel(*data,
        std::max(1, s.viewportSize.width() - s.timelineLeft), std::max(0.001, s.visibleEnd - s.visibleStart));
    if (level == nullptr || level->columns.isEmpty())
        return out + u" wave_level=0"_s;
    const double spc = level->secondsPerColumn;
    const int columns = int(level->columns.size());
    // Times before zero are clamped, as the columns start at second 0.
    const auto [begin, end]
        = waveform::waveformColumnRange(*level, std::max(0.0, s.visibleStart), std::max(0.0, s.visibleEnd));
    const double firstSec = begin * spc;
    const double firstWorld = secondToContentX(s, firstSec);
    out += u" wave_level=1 wave_spc_ms=%1 wave_cols=%2 wave_visible_col_begin=%3 wave_visible_col_end=%4 "
           u"presentation_lead_ms=%5 wave_visible_first_sec=%6 wave_visible_first_render_sec=%7 "
           u"wave_visible_first_world_x=%8 wave_visible_first_view_x=%9"_s
               .arg(fixed(spc * 1000.0, 3))
               .arg(columns)
               .arg(begin)
               .arg(end)
               .arg(fixed(in.presentationLead * 1000.0, 3))
               .arg(fixed(firstSec, 6), fixed(firstSec, 6), fixed(firstWorld, 3), fixed(firstWorld - s.scrollX, 3));

    // From here the column under the playhead is described: its start, centre and end, each as
    // seconds, content x and view x.
    const double p = in.playheadSecond;
    const int inDuration = p >= 0.0 && p <= data->durationSeconds ? 1 : 0;
    const double playView = secondToContentX(s, p) - s.scrollX;
    // Without a positive column width or a finite playhead the division below has no usable
    // result, so column -1 is reported.
    if (!(spc > 0.0) || !std::isfinite(p)) {
        out += u" wave_playhead_col=-1 wave_playhead_in_duration=%1"_s.arg(inDuration);
    } else {
        // Clamping keeps a playhead before the start on column 0 and one past the end on the last
        // column. With 0.01 s columns and p = 0.057, col is 5, the centre 0.055 and the reported
        // dt -2 ms.
        const int col = std::clamp(int(std::floor(std::max(p, 0.0) / spc)), 0, columns - 1);
        const double start = col * spc;
        const double centre = start + spc / 2.0;
        const double stop = start + spc;
        const auto world = [&](double sec) { return secondToContentX(s, sec); };
        const waveform::WaveformColumn& c = level->columns.at(col);
        // The amplitude is the larger distance from zero, so a trough counts as much as a crest.
        const double amp = std::max(std::abs(double(c.min)), std::abs(double(c.max)));
        out += u" wave_playhead_sec=%1 wave_playhead_view_x=%2 wave_playhead_col=%3 wave_playhead_in_duration=%4 "
               u"wave_playhead_col_start_sec=%5 wave_playhead_col_center_sec=%6 wave_playhead_col_end_sec=%7 "
               u"wave_playhead_col_start_render_sec=%8 wave_playhead_col_center_render_sec=%9"_s
                   .arg(fixed(p, 6), fixed(playView, 3), QString::number(col), QString::number(inDuration),
                       fixed(start, 6), fixed(centre, 6), fixed(stop, 6), fixed(start, 6), fixed(centre, 6));
        out += u" wave_playhead_col_end_render_sec=%1 wave_playhead_col_start_world_x=%2 "
               u"wave_playhead_col_center_world_x=%3 wave_playhead_col_end_world_x=%4 "
               u"wave_playhead_col_start_view_x=%5 wave_playhead_col_center_view_x=%6 "
               u"wave_playhead_col_end_view_x=%7 wave_playhead_col_center_dx_px=%8 wave_playhead_col_center_dt_ms=%9"_s
                   .arg(fixed(stop, 6), fixed(world(start), 3), fixed(world(centre), 3), fixed(world(stop), 3),
                       fixed(world(start) - s.scrollX, 3), fixed(world(centre) - s.scrollX, 3),
                       fixed(world(stop) - s.scrollX, 3), fixed(world(centre) - s.scrollX - playView, 3),
                       fixed((centre - p) * 1000.0, 3));
        out += u" wave_playhead_col_amp=%1 wave_playhead_col_min=%2 wave_playhead_col_max=%3"_s.arg(
            fixed(amp, 6), fixed(c.min, 6), fixed(c.max, 6));
    }

    // The loudest column within a quarter second around the playhead.
    if (spc > 0.0 && std::isfinite(p)) {
        // The range is half open and may be empty: from can equal columns when the playhead is
        // well past the end. With 0.1 s columns and p = 1.0, from is 8 and to is 13, so columns 8
        // to 12 are searched.
        const int from = std::clamp(int(std::floor(std::max(p - 0.125, 0.0) / spc)), 0, columns);
        const int to = std::min(columns, int(std::ceil(std::max(p + 0.125, 0.0) / spc)) + 1);
        int best = -1;
        double bestAmp = -1.0;
        for (int i = from; i < to; ++i) {
            const waveform::WaveformColumn& c = level->columns.at(i);
            const double amp = std::max(std::abs(double(c.min)), std::abs(double(c.max)));
            // The strict comparison keeps the earliest of equally loud columns. Starting from -1
            // lets a silent column at 0 win, so best stays -1 only when no column beats that.
            if (amp > bestAmp) {
                bestAmp = amp;
                best = i;
            }
        }
        if (best < 0) {
            out += u" wave_near_peak_window_ms=250 wave_near_peak_col=-1"_s;
        } else {
            // The peak is placed at the column's centre, to match the centre figures of the
            // playhead column.
            const double sec = (best + 0.5) * spc;
            const double view = secondToContentX(s, sec) - s.scrollX;
            out += u" wave_near_peak_window_ms=250 wave_near_peak_col=%1 wave_near_peak_sec=%2 "
                   u"wave_near_peak_render_sec=%3 wave_near_peak_view_x=%4 wave_near_peak_dx_px=%5 "
                   u"wave_near_peak_dt_ms=%6 wave_near_peak_amp=%7"_s.arg(QString::number(best), fixed(sec, 6),
                       fixed(sec, 6), fixed(view, 3), fixed(view - playView, 3), fixed((sec - p) * 1000.0, 3),
                       fixed(bestAmp, 6));
        }
    } else {
        out += u" wave_near_peak_window_ms=250 wave_near_peak_col=-1"_s;
    }
    return out;
}

// Describes the first drawn item of each kind in view, working back from its x to a second. Kinds
// with nothing in view are left out, so the text can be empty.
QString spriteText(const TimelineSceneState& s)
{
    QStringList parts;
    // The view's edges in content coordinates, where the sprites lie; the left edge is where the
    // lanes begin, not the item's own edge.
    const double left = s.timelineLeft + s.scrollX;
    const double right = s.viewportSize.width() + s.scrollX;
    const auto rectPart = [&](const char* name, const QRectF& r) {
        const QString n = QLatin1StringView(name);
        return u"%1_sec=%2 %1_world_x=%3 %1_view_x=%4 %1_w=%5"_s.arg(n,
            QString::number(viewXToSecond(s, r.left() - s.scrollX), 'f', 6), fixed(r.left(), 3),
            fixed(r.left() - s.scrollX, 3), fixed(r.width(), 3));
    };
    const auto pointPart = [&](const char* name, double worldX) {
        const QString n = QLatin1StringView(name);
        return u"%1_sec=%2 %1_world_x=%3 %1_view_x=%4"_s.arg(
            n, fixed(viewXToSecond(s, worldX - s.scrollX), 6), fixed(worldX, 3), fixed(worldX - s.scrollX, 3));
    };
    if (!s.waveColumns.isEmpty()) {
        // The first emitted column is reported even when it lies outside the view.
        parts << rectPart("wave_emit_first", s.waveColumns.first().rect);
        for (const SceneRect& r : s.waveColumns)
            if (r.rect.right() >= left && r.rect.left() <= right) {
                parts << rectPart("wave_view_first", r.rect);
                break;
            }
    }
    for (const SceneLine& line : s.gridLines)
        if (line.x1 >= left && line.x1 <= right) {
            parts << pointPart("grid_view_first", line.x1);
            break;
        }
    for (const SceneSprite& note : s.notes)
        if (note.center.x() >= left && note.center.x() <= right) {
            parts << pointPart("note_sprite_first", note.center.x()) + u" note_sprite_first_type=%1"_s.arg(note.sprite);
            break;
        }
    return parts.join(u' ');
}

// The counterpart of spriteText: it starts from seconds in the render state and converts them to
// x, so the two can be compared for the same measure or note.
QString dataText(const RenderMapInput& in)
{
    const TimelineSceneState& s = in.scene;
    const TimelineRenderState& r = in.renderState;
    QStringList parts;
    // A microsecond of slack on both sides keeps items lying exactly on an edge despite rounding.
    const double lo = s.visibleStart - 1e-6;
    const double hi = s.visibleEnd + 1e-6;
    // The binary search relies on measureSeconds being in ascending order.
    const auto it = std::lower_bound(r.measureSeconds.cbegin(), r.measureSeconds.cend(), lo);
    if (it != r.measureSeconds.cend() && *it <= hi) {
        const double x = secondToContentX(s, *it);
        parts << u"measure_first_sec=%1 measure_first_world_x=%2 measure_first_view_x=%3"_s.arg(
            fixed(*it, 6), fixed(x, 3), fixed(x - s.scrollX, 3));
    }
    const TimelineRenderLine* bestLine = nullptr;
    const TimelineRenderNote* best = nullptr;
    double bestSec = 0.0;
    for (const TimelineRenderLine& line : r.lines) {
        // Stopping here relies on the lines being ordered by startSecond; an unsorted list would
        // lose later lines.
        if (line.startSecond > hi)
            break;
        if (line.endSecond < lo)
            continue;
        for (const TimelineRenderNote& note : line.notes) {
            // A note's second is relative to its line's start. Lines may overlap in time and the
            // notes are not assumed sorted, so each candidate is compared; on a tie the first one
            // found stays.
            const double sec = line.startSecond + note.second;
            if (sec >= lo && sec <= hi && (best == nullptr || sec < bestSec)) {
                best = &note;
                bestLine = &line;
                bestSec = sec;
            }
        }
    }
    if (best != nullptr) {
        const double x = secondToContentX(s, bestSec);
        parts << u"data_note_first_sec=%1 data_note_first_world_x=%2 data_note_first_view_x=%3 "
                 u"data_note_first_line=%4 data_note_first_col=%5 data_note_first_lane=%6 data_note_first_kind=%7"_s
                     .arg(fixed(bestSec, 6), fixed(x, 3), fixed(x - s.scrollX, 3), QString::number(bestLine->lineNumber),
                         QString::number(best->column), QString::number(best->startButton),
                         QString::number(best->kind));
    }
    return parts.join(u' ');
}

} // namespace

// Returns four lines: the state line, then the samples for playhead, cursor and entry in that
// order.
QStringList formatRenderMapLines(const RenderMapInput& in)
{
    const TimelineSceneState& s = in.scene;
    const SceneRevisions& v = s.revisions;
    QString state = u"action=state rebuild_count=%1 bucket=%2 viewport=%3x%4 scroll=%5 max_scroll=%6 timeline_left=%7 "
                    u"leading_pad=%8 content_width=%9"_s.arg(QString::number(in.rebuildCount), QString::number(in.bucket),
                        QString::number(s.viewportSize.width()), QString::number(s.viewportSize.height()),
                        fixed(s.scrollX, 3), QString::number(std::max(0, s.contentWidth - s.viewportSize.width())),
                        QString::number(s.timelineLeft), QString::number(s.leadingPad), QString::number(s.contentWidth));
    state += u" display_start=%1 display_end=%2 visible_start=%3 visible_end=%4 pps=%5"_s.arg(
        fixed(s.displayStart, 6), fixed(s.displayEnd, 6), fixed(s.visibleStart, 6), fixed(s.visibleEnd, 6), fixed(s.pps, 3));
    state += u" revs=grid:%1,wave:%2,header:%3,notes:%4,overlay:%5,dyn:%6"_s.arg(QString::number(v[RevisionGridSlot]),
        QString::number(v[RevisionWaveSlot]), QString::number(v[RevisionHeaderSlot]), QString::number(v[RevisionNotesSlot]),
        QString::number(v[RevisionOverlaySlot]), QString::number(v[RevisionDynamicSlot]));
    state += u" counts=wave:%1,grid:%2,notes:%3,tracks:%4,holds:%5,touch:%6,muri:%7 lines=%8 measure_lines=%9"_s.arg(
        QString::number(s.waveColumns.size()), QString::number(s.gridLines.size()), QString::number(s.notes.size()),
        QString::number(s.tracks.size()), QString::number(s.holds.size()), QString::number(s.touch.size()),
        QString::number(s.muri.size()), QString::number(in.renderState.lines.size()),
        QString::number(in.renderState.measureSeconds.size()));
    for (const QString& part : { waveformText(in), spriteText(s), dataText(in) })
        if (!part.isEmpty())
            state += u' ' + part;

    QStringList out { state };
    const struct {
        const char* name;
        double sec;
    } samples[] = { { "playhead", in.playheadSecond }, { "cursor", in.cursorSecond }, { "entry", in.entrySecond } };
    for (const auto& sample : samples) {
        const double exact = secondToContentX(s, sample.sec);
        // Each sample is given both rounded to a whole content pixel and exact. For exact 100.4
        // and scrollX 20, view is 80 and viewExact 80.4, so the first round-trip delta shows the
        // time cost of rounding and the second that of the conversion alone.
        const double rounded = std::round(exact);
        const double view = rounded - s.scrollX;
        const double viewExact = exact - s.scrollX;
        // Uses the unrounded position, so rounding can't move a sample across an edge.
        const bool inView = viewExact >= s.timelineLeft && viewExact <= s.viewportSize.width();
        out << u"action=sample name=%1 sec=%2 world_x=%3 world_x_exact=%4 view_x=%5 view_x_exact=%6 "
               u"roundtrip_delta_ms=%7 roundtrip_exact_delta_ms=%8 in_view=%9"_s.arg(QLatin1StringView(sample.name),
                   fixed(sample.sec, 6), QString::number(qint64(rounded)), fixed(exact, 3), fixed(view, 3),
                   fixed(viewExact, 3), fixed((viewXToSecond(s, view) - sample.sec) * 1000.0, 3),
                   fixed((viewXToSecond(s, viewExact) - sample.sec) * 1000.0, 3), inView ? u"1"_s : u"0"_s);
    }
    return out;
}

// Unset, non-numeric, zero and negative values all give 250. The variable is read on each call.
int renderMapSamplePeriodMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariable("VORLANE_PREVIEW_WAVEFORM_ALIGNMENT_DIAG_SAMPLE_MS").trimmed().toInt(&ok);
    return ok && ms > 0 ? ms : 250;
}

} // namespace vorlane::timeline
