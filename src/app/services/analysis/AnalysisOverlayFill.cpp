#include "app/services/analysis/AnalysisOverlayFill.h"

#include <algorithm>

namespace vorlane {

void fillAnalysisOverlay(const muri::MuriAnalysisResult& result, AnalysisOverlayData& overlay)
{
    overlay.padPresses.clear();
    overlay.padPresses.reserve(result.timingRows.size());
    for (const muri::MuriTimingRow& row : result.timingRows)
        overlay.padPresses.append({ row.area, row.start, row.end, row.noteKey, QString() });

    overlay.touchTrails.clear();
    overlay.touchTrails.reserve(result.handPathRows.size());
    for (const muri::MuriHandPathRow& row : result.handPathRows)
        overlay.touchTrails.append({ row.noteKey, row.kind, row.start, row.end, row.radius, row.points });

    // An action row's shape is the judge mark's type: 0 at a sensor, 1 a slide's
    // end, 2 and 3 an arc's edge, 4 and 5 a wifi's fan.
    overlay.judgeEvents.clear();
    overlay.judgeEvents.reserve(result.actionRows.size());
    for (const muri::MuriActionRow& row : result.actionRows) {
        if (row.shape < 0 || row.shape > 5)
            continue;
        DxJudgeEvent event;
        event.type = row.shape;
        event.grade = 2; // judged outside its window: never the top grade
        event.startSeconds = row.start;
        event.visibleFromSeconds = row.start;
        event.noteKey = row.noteKey;
        event.areaName = row.area;
        event.button = quint32(std::max(row.button, 0));
        overlay.judgeEvents.append(event);
    }
}

} // namespace vorlane
