#pragma once

#include "core/chart/parser/SimaiParseResult.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vorlane::runtime {

// The difficulty the export preview plays, parsed from its note text under the
// chart's timing. While the audition scene is installed its notes also stand in
// the timeline state as the applied parse; `prepared` clears when the scene
// goes, and the editor's timeline is then parsed from the live chart again.
struct ExportTimelineState {
    int difficulty = 0; // 0: nothing prepared yet
    QString noteText;
    vorlane::simai::SimaiTimingMetadata timing;
    SimaiParseResult parse;
    QList<TimelineNoteMarker> notes; // shifted by the chart's "first" offset
    QByteArray signature;
    bool prepared = false;
};

} // namespace vorlane::runtime
