/*
 * Turns playback events into memory records for a video source and formats a record as one line of
 * key=value pairs. A load opens the current source, which events, frames and samples keep up to
 * date; the calls return the records and leave writing them to the caller. A clear moves the
 * source to a second slot under a new epoch, where the no-media and timer calls can still add to
 * it. A summary closes that slot once both timers have reported, or earlier on the next load,
 * clear or destroy.
 */
#include "preview/stage_media/PvMemoryTracker.h"

namespace vorlane::preview::stage_media {
namespace {

// The record holds its own copy of the source, so later updates do not change it. Memory is passed
// separately because records after a clear pair the old source with fresh figures.
PvMemoryRecord makeRecord(const PvMemorySource& source, PvMemoryRecord::Action action, const QString& reason,
    const PvMemoryFigures& memory, quint64 clearEpoch, bool snapshot, bool noMedia)
{
    PvMemoryRecord record;
    record.action = action;
    record.reason = reason;
    record.sourceId = source.sourceId;
    record.clearEpoch = clearEpoch;
    record.snapshot = snapshot;
    record.noMediaAfterClear = noMedia;
    record.source = source;
    record.memory = memory;
    return record;
}

qint64 peakOf(qint64 peak, qint64 now)
{
    // A negative figure counts as unknown and never replaces a peak: peak -1 and now 500 give 500,
    // after which 300 or -1 leave it at 500.
    if (now < 0 || (peak >= 0 && peak >= now))
        return peak;
    return now;
}

QString eventName(PvMemoryEvent event)
{
    switch (event) {
    case PvMemoryEvent::Play:
        return QStringLiteral("play");
    case PvMemoryEvent::Pause:
        return QStringLiteral("pause");
    case PvMemoryEvent::EndOfMedia:
        return QStringLiteral("end_of_media");
    case PvMemoryEvent::OutputAttach:
        return QStringLiteral("output_attach");
    case PvMemoryEvent::OutputDetach:
        return QStringLiteral("output_detach");
    case PvMemoryEvent::PlayerDestroyBefore:
        return QStringLiteral("player_destroy_before");
    }
    return QStringLiteral("unknown");
}

} // namespace

void PvMemoryTracker::apply(PvMemorySource& source, const PvMemorySnapshot& snapshot)
{
    source.mediaVisible = snapshot.mediaVisible;
    source.playbackState = snapshot.playbackState;
    source.mediaStatus = snapshot.mediaStatus;
    source.positionMs = snapshot.positionMs;
    source.outputAttached = snapshot.outputAttached;
    source.sinkAttached = snapshot.sinkAttached;
    source.lastMs = snapshot.nowMs;
    source.lastMemory = snapshot.memory;
    // Peaks are kept per figure, so the four values may come from different moments and need not
    // add up to one real state.
    PvMemoryFigures& peak = source.peakMemory;
    peak.resident = peakOf(peak.resident, snapshot.memory.resident);
    peak.footprint = peakOf(peak.footprint, snapshot.memory.footprint);
    peak.internal = peakOf(peak.internal, snapshot.memory.internal);
    peak.compressed = peakOf(peak.compressed, snapshot.memory.compressed);
}

QList<PvMemoryRecord> PvMemoryTracker::clearSummary()
{
    QList<PvMemoryRecord> records;
    if (m_cleared) {
        // Uses the memory stored with the source, which was last taken at the clear, not the later
        // figures of the timers. Emptying the slot below means one summary per clear at most.
        records << makeRecord(m_cleared->source, PvMemoryRecord::Summary, QStringLiteral("clear"),
            m_cleared->source.lastMemory, m_cleared->clearEpoch, true, m_cleared->noMediaSeen);
        m_cleared.reset();
    }
    return records;
}

QList<PvMemoryRecord> PvMemoryTracker::onSourceLoad(const PvMemorySnapshot& snapshot)
{
    // Closes an earlier clear first, so its summary stands before the new source's first record.
    QList<PvMemoryRecord> records = clearSummary();
    PvMemorySource source;
    source.sourceId = m_nextSourceId++;
    source.startMs = snapshot.nowMs;
    apply(source, snapshot);
    // First and peak both begin with the load snapshot; from here on apply raises the peak while
    // first stays fixed.
    source.firstMemory = snapshot.memory;
    source.peakMemory = snapshot.memory;
    m_current = source;
    records << makeRecord(source, PvMemoryRecord::Boundary, QStringLiteral("source_load"), snapshot.memory, 0, false,
        false);
    return records;
}

QList<PvMemoryRecord> PvMemoryTracker::onEvent(PvMemoryEvent event, const PvMemorySnapshot& snapshot)
{
    // An event without a loaded source, for example after a clear, gives no record.
    if (!m_current)
        return {};
    apply(*m_current, snapshot);
    return { makeRecord(*m_current, PvMemoryRecord::Boundary, eventName(event), snapshot.memory, 0, false, false) };
}

QList<PvMemoryRecord> PvMemoryTracker::onFrame(
    const PvMemorySnapshot& snapshot, qint64 width, qint64 height, const QString& format)
{
    if (!m_current)
        return {};
    apply(*m_current, snapshot);
    ++m_current->frameCount;
    m_current->frameWidth = width;
    m_current->frameHeight = height;
    m_current->pixelFormat = format;
    // Only the first frame is recorded; later ones just update the count, size and format that the
    // next record will carry. The count is raised above, so 1 is the first.
    if (m_current->frameCount != 1)
        return {};
    return { makeRecord(*m_current, PvMemoryRecord::Boundary, QStringLiteral("first_frame"), snapshot.memory, 0, false,
        false) };
}

QList<PvMemoryRecord> PvMemoryTracker::onPeriodic(const PvMemorySnapshot& snapshot)
{
    if (!m_current)
        return {};
    apply(*m_current, snapshot);
    // Marked as a sample, to tell regular measurements from the boundaries that events produce.
    return { makeRecord(*m_current, PvMemoryRecord::Sample, QStringLiteral("periodic"), snapshot.memory, 0, false,
        false) };
}

QList<PvMemoryRecord> PvMemoryTracker::onClear(const PvMemorySnapshot& snapshot)
{
    if (!m_current)
        return {};
    apply(*m_current, snapshot);
    QList<PvMemoryRecord> records;
    // Written while the source is still current, hence epoch 0; the clear_after record below
    // carries the new epoch. Between them comes the summary of an earlier clear, if one is
    // waiting.
    records << makeRecord(*m_current, PvMemoryRecord::Boundary, QStringLiteral("clear_before"), snapshot.memory, 0,
        false, false);
    // A clear without the earlier one's summary written: that one is complete now.
    records << clearSummary();
    Cleared cleared;
    cleared.source = *m_current;
    // The epoch ties timers to their clear: if a second clear follows within the delay, the first
    // one's timer brings the old number and is ignored.
    cleared.clearEpoch = ++m_clearEpochCounter;
    m_cleared = cleared;
    m_current.reset();
    records << makeRecord(m_cleared->source, PvMemoryRecord::Boundary, QStringLiteral("clear_after"), snapshot.memory,
        m_cleared->clearEpoch, true, false);
    return records;
}

QList<PvMemoryRecord> PvMemoryTracker::onNoMedia(const PvMemoryFigures& memory)
{
    // Recorded once per clear. The flag is kept, so the timer records and the summary also show
    // that the player had reported no media.
    if (!m_cleared || m_cleared->noMediaSeen)
        return {};
    m_cleared->noMediaSeen = true;
    return { makeRecord(m_cleared->source, PvMemoryRecord::Boundary, QStringLiteral("no_media"), memory,
        m_cleared->clearEpoch, true, true) };
}

QList<PvMemoryRecord> PvMemoryTracker::onPostClearTimer(quint64 clearEpoch, int delayMs, const PvMemoryFigures& memory)
{
    if (!m_cleared || m_cleared->clearEpoch != clearEpoch)
        return {};
    QList<PvMemoryRecord> records;
    // Only the exact delays 3000 and 15000 give a record, each once per clear; any other value or
    // a repeat returns an empty list.
    if (delayMs == 3000 && !m_cleared->postClear3sDone) {
        m_cleared->postClear3sDone = true;
        records << makeRecord(m_cleared->source, PvMemoryRecord::Boundary, QStringLiteral("post_clear_3s"), memory,
            clearEpoch, true, m_cleared->noMediaSeen);
    } else if (delayMs == 15000 && !m_cleared->postClear15sDone) {
        m_cleared->postClear15sDone = true;
        records << makeRecord(m_cleared->source, PvMemoryRecord::Boundary, QStringLiteral("post_clear_15s"), memory,
            clearEpoch, true, m_cleared->noMediaSeen);
    } else {
        return {};
    }
    // The order of the two timers does not matter. This must come last, since clearSummary empties
    // m_cleared.
    if (m_cleared->postClear3sDone && m_cleared->postClear15sDone)
        records << clearSummary();
    return records;
}

QList<PvMemoryRecord> PvMemoryTracker::onDestroy(const PvMemorySnapshot&)
{
    // Only a source already cleared gets a summary here; one that is still current adds no record.
    return clearSummary();
}

QString sanitizeValue(const QString& value)
{
    // Keeps each value a single word, so a line can be split at spaces and equals signs: "a b/c"
    // becomes "a_b_c". An empty value is written as "unknown", so no key stands without one.
    QString out = value;
    for (QChar& c : out) {
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('=')
            || c == QLatin1Char('\\'))
            c = QLatin1Char('_');
    }
    return out.isEmpty() ? QStringLiteral("unknown") : out;
}

QString formatPvMemoryRecord(const PvMemoryRecord& r)
{
    const PvMemorySource& s = r.source;
    // Runs from the load to the last snapshot, and not below 0 if the times are out of order. 150
    // frames in 5000 ms give a rate of 30.000; under 1 ms the rate is 0 and the division is left
    // out.
    const qint64 elapsed = std::max<qint64>(0, s.lastMs - s.startMs);
    const double rate = elapsed < 1 ? 0.0 : double(s.frameCount) * 1000.0 / double(elapsed);
    const char* action = r.action == PvMemoryRecord::Sample ? "sample"
        : r.action == PvMemoryRecord::Summary                ? "summary"
                                                             : "boundary";
    const auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // QString::arg fills every place with the same number at once, so the prefix is passed only
    // once. "peak_" gives process_peak_resident_bytes, an empty prefix process_resident_bytes.
    const auto figures = [](const QString& prefix, const PvMemoryFigures& m) {
        return QStringLiteral(" process_%1resident_bytes=%2 process_%1footprint_bytes=%3 process_%1internal_bytes=%4 "
                              "process_%1compressed_bytes=%5")
            .arg(prefix)
            .arg(m.resident)
            .arg(m.footprint)
            .arg(m.internal)
            .arg(m.compressed);
    };
    QString line = QStringLiteral("action=%1 reason=%2 pv_memory_source_id=%3 clear_epoch=%4 snapshot=%5 "
                                  "no_media_after_clear=%6 source_elapsed_ms=%7 media_visible=%8 playback_state=%9")
                       .arg(QLatin1String(action), sanitizeValue(r.reason))
                       .arg(r.sourceId)
                       .arg(r.clearEpoch)
                       .arg(bit(r.snapshot), bit(r.noMediaAfterClear))
                       .arg(elapsed)
                       .arg(bit(s.mediaVisible), sanitizeValue(s.playbackState));
    line += QStringLiteral(" media_status=%1 position_ms=%2 frame_count=%3 frame_rate_estimate=%4 frame_width=%5 "
                           "frame_height=%6 pixel_format=%7 video_output_attached=%8 video_sink_attached=%9")
                .arg(sanitizeValue(s.mediaStatus))
                .arg(s.positionMs)
                .arg(s.frameCount)
                .arg(QString::number(rate, 'f', 3))
                .arg(s.frameWidth)
                .arg(s.frameHeight)
                .arg(sanitizeValue(s.pixelFormat), bit(s.outputAttached), bit(s.sinkAttached));
    line += QStringLiteral(" to_image_attempts=%1 to_image_successes=%2 to_image_nulls=%3 to_image_total_ms=%4 "
                           "to_image_max_ms=%5 to_image_last_bytes=%6 to_image_peak_bytes=%7 "
                           "to_image_output_bytes_estimate=%8")
                .arg(s.toImageAttempts)
                .arg(s.toImageSuccesses)
                .arg(s.toImageNulls)
                .arg(s.toImageTotalMs)
                .arg(s.toImageMaxMs)
                .arg(s.toImageLastBytes)
                .arg(s.toImagePeakBytes)
                .arg(s.toImageOutputBytesEstimate);
    // The figures without a prefix belong to the record, the others to its source. In a
    // post_clear_3s record they can differ: the first were just measured, while last_ still dates
    // from the clear.
    line += figures(QString(), r.memory) + figures(QStringLiteral("first_"), s.firstMemory)
        + figures(QStringLiteral("last_"), s.lastMemory) + figures(QStringLiteral("peak_"), s.peakMemory);
    return line;
}

} // namespace vorlane::preview::stage_media
