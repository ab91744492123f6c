#pragma once

#include "core/chart/analysis/ValidationMarker.h"
#include "timeline/TimelineRenderState.h"

#include <optional>

namespace vorlane::test {

// A finding of `kind` on the first note of the timeline's chart, where the
// timeline draws its marker; empty when the chart has no note.
inline std::optional<runtime::ValidationMarker> firstNoteMarker(const timeline::TimelineRenderState& state, int kind)
{
    qsizetype line = 0;
    while (line < state.lines.size() && state.lines.at(line).notes.isEmpty())
        ++line;
    if (line == state.lines.size())
        return std::nullopt;
    runtime::ValidationMarker marker;
    marker.kind = qint8(kind);
    marker.line = state.lines.at(line).lineNumber;
    marker.column = state.lines.at(line).notes.at(0).column;
    marker.time = state.lines.at(line).startSecond + state.lines.at(line).notes.at(0).second;
    return marker;
}

} // namespace vorlane::test
