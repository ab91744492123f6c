#pragma once

#include "app/runtime/playback/transport/TransportRules.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QList>

namespace vorlane::runtime {

// Per-chart note counts for the statistics panel: how many notes of each
// category a player has met by a chart second, and the totals. A break of any
// kind counts only as a break; a star head shared by several slides counts
// once. Built once per note list, read-only afterwards.
class NoteProgressCounts {
public:
    static NoteProgressCounts build(const QList<TimelineNoteMarker>& notes);

    // Notes judged at or before second (1e-6 tolerance); totals always filled.
    NoteStatistics countsAt(double second) const;
    const NoteStatistics& totals() const { return m_totals; }

private:
    struct Sample {
        double time = 0.0;
        NoteStatistics running;
    };

    NoteStatistics m_totals;
    QList<Sample> m_samples; // one per counted note, in time order
};

} // namespace vorlane::runtime
