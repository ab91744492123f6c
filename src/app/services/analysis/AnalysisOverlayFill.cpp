#include "app/services/analysis/AnalysisOverlayFill.h"

#include <algorithm>

namespace vorlane {

namespace {

// The areas of one arrow group by the time the hand reached them; `first`
// keeps the earliest of all.
QList<SlideAreaHit> areaHits(const muri::MuriCheckpointGroups::Group& checkpoints, double& first)
{
    QList<SlideAreaHit> hits;
    hits.reserve(checkpoints.size());
    for (const muri::MuriCheckpointJudge& checkpoint : checkpoints) {
        hits.append(SlideAreaHit { checkpoint.judgedAt });
        if (checkpoint.judgedAt >= 0.0 && (first < 0.0 || checkpoint.judgedAt < first))
            first = checkpoint.judgedAt;
    }
    return hits;
}

// The simulated judging of one slide or wifi as the track layer erases it:
// each arrow group by the areas the hand reached, a slide's segment once it
// was judged, a wifi once it was judged; the track flashes at the first area
// reached.
SlideJudgeRecord slideJudgeRecord(const muri::MuriSlideTiming& timing)
{
    SlideJudgeRecord record;
    record.kind = timing.kind();
    double first = -1.0;
    if (timing.wifi) {
        record.laneAreaHits.reserve(timing.pathCheckpointGroups.size());
        for (const auto& lane : timing.pathCheckpointGroups) {
            QList<QList<SlideAreaHit>> groups;
            groups.reserve(lane.size());
            for (const auto& group : lane)
                groups.append(areaHits(group, first));
            record.laneAreaHits.append(groups);
        }
        record.completedSeconds = timing.wifiJudgedAt;
        record.centerReachedSeconds = timing.wifiJudgedAt;
        record.flashSeconds = first;
        return record;
    }
    record.segments.reserve(timing.segments.size());
    for (const muri::MuriSegmentTiming& segment : timing.segments) {
        SlideJudgeSegment judged;
        judged.judgedSeconds = segment.judgedAt;
        for (const auto& group : segment.checkpointGroups) {
            judged.groupAreaHits.append(areaHits(group, judged.firstHitSeconds));
            for (const muri::MuriCheckpointJudge& checkpoint : group)
                judged.lastHitSeconds = std::max(judged.lastHitSeconds, checkpoint.judgedAt);
        }
        if (judged.firstHitSeconds >= 0.0 && (first < 0.0 || judged.firstHitSeconds < first))
            first = judged.firstHitSeconds;
        record.segments.append(judged);
    }
    // Without a judged tail the slide is done with its last segment.
    record.completedSeconds = timing.tailJudgedAt >= 0.0 || record.segments.isEmpty()
        ? timing.tailJudgedAt
        : record.segments.constLast().judgedSeconds;
    record.flashSeconds = first;
    return record;
}

} // namespace

void fillAnalysisOverlay(const muri::MuriAnalysisResult& result, AnalysisOverlayData& overlay)
{
    overlay.slideJudgeRecords.clear();
    overlay.slideJudgeRecords.reserve(result.slideTimings.size());
    for (const muri::MuriSlideTiming& timing : result.slideTimings)
        overlay.slideJudgeRecords.insert(result.noteKeys.at(timing.note), slideJudgeRecord(timing));

    // The stage reads the rows as they are: sharing them costs nothing.
    overlay.padPresses = result.timingRows;
    overlay.touchTrails = result.handPathRows;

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
        event.areaName = row.area();
        event.button = quint32(std::max<int>(row.button, 0));
        overlay.judgeEvents.append(event);
    }
}

} // namespace vorlane
