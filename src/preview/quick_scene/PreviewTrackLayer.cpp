/*
 * Lays out the arrows of slides and wifis that remain at the current playhead.
 * buildTrackPrimitives picks the visible notes and their opacity, then hands each to a slide or a
 * wifi routine that decides how much of the track is gone. In one render mode that comes from the
 * judge record found through SlideJudgeLookup; otherwise, or when no usable record exists, it
 * comes from the progress between slide start and end. All arrows end up in one list through
 * appendTrackArrowSprite, far end first.
 */
#include "preview/quick_scene/PreviewTrackLayer.h"

#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/quick_scene/PreviewSlideArrows.h"
#include "preview/quick_scene/PreviewSlideMotionLayer.h"
#include "preview/runtime/flow/FlowTimingCurves.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <algorithm>
#include <cmath>

namespace vorlane::preview::scene {

namespace {

// Playhead times up to this many seconds before a judged time already count as having reached it,
// which absorbs rounding in the stored times.
constexpr double kReachTolerance = 1e-6;
// Values of muriRenderMode that get their own handling. Any other value, and kDxStyle without a
// usable record, erases by travel time.
constexpr int kDxStyle = 1;
constexpr int kEraseByArea = 2;

// What the arrows of one note share. It holds references to the list and the stage rectangle, so
// it must not outlive the call it is built for. The image is null for wifis, which choose one per
// arrow.
struct ArrowContext {
    LayerDrawList& list;
    const QRectF& stageRect;
    const QImage* image;
    int effect;
};

// The segment, group and arrow indices must be valid because the points are read with at(). The
// rotations may be shorter than the points; a missing entry counts as 0 degrees. The sign is
// flipped before the sprite is made.
void drawArrow(const ArrowContext& context, const TimelineNoteMarker& note, int segment, int group, int j,
    double opacity)
{
    const QPointF point = note.slide().segmentArrowPoints().at(segment).at(group).at(j);
    const double rotation = note.slide().segmentArrowRotations().value(segment).value(group).value(j, 0.0);
    appendTrackArrowSprite(context.list, context.image, point, context.effect, -rotation, opacity, context.stageRect);
}

// The arrows of one group from `from` up to (not including) `to`.
void drawSlideArrowGroup(const ArrowContext& context, const TimelineNoteMarker& note, int segment, int group,
    int from, int to, double opacity)
{
    for (int j = std::max(0, from); j < to; ++j)
        drawArrow(context, note, segment, group, j, opacity);
}

int groupSize(const TimelineNoteMarker& note, int segment, int group)
{
    return int(note.slide().segmentArrowPoints().at(segment).at(group).size());
}

// Draws what the record has not yet judged, walking segments and groups from last to first. A
// group with area hits loses arrows from its start as the hits are reached and disappears at the
// last one. A group without hits stays whole until its segment's judged time, and a negative
// judged time means that moment never comes.
void drawJudgedSlideArrows(const ArrowContext& context, const TimelineNoteMarker& note,
    const SlideJudgeRecord& record, double opacity, double playhead)
{
    if (opacity <= 0.0)
        return;
    // Stands in for segments beyond the end of the record, so that tracks with more segments than
    // the record can still be drawn.
    static const SlideJudgeSegment open;
    for (int v = int(note.slide().segmentArrowPoints().size()) - 1; v >= 0; --v) {
        const SlideJudgeSegment& segment = v < record.segments.size() ? record.segments.at(v) : open;
        for (int k = int(note.slide().segmentArrowPoints().at(v).size()) - 1; k >= 0; --k) {
            const int arrows = groupSize(note, v, k);
            const QList<SlideAreaHit> hits = segment.groupAreaHits.value(k);
            if (!hits.isEmpty()) {
                const int reached = countReachedTimes(hits, playhead);
                if (reached == hits.size())
                    continue;
                // The cut indices translate the number of reached areas into the first arrow still
                // shown, limited by the size of the group.
                const int hidden
                    = clampToCountLimit(note.slide().segmentTrackCutIndices().value(v).value(k), reached, arrows);
                drawSlideArrowGroup(context, note, v, k, hidden, arrows, opacity);
            } else if (!(segment.judgedSeconds >= 0.0 && playhead >= segment.judgedSeconds - kReachTolerance)) {
                drawSlideArrowGroup(context, note, v, k, 0, arrows, opacity);
            }
        }
    }
}

void drawSlideTrack(const ArrowContext& context, const PreviewFrameState& state, const TimelineNoteMarker& note,
    double opacity, SlideJudgeLookup& records)
{
    const double t = state.playheadSeconds;
    const int mode = state.validationOverlayOptions.muriRenderMode;
    if (mode == kDxStyle) {
        // A record without segments says nothing about the arrows, so such a slide falls through
        // to erasing by progress.
        const SlideJudgeRecord* record = records.find(note);
        if (record && !record->segments.isEmpty()) {
            drawJudgedSlideArrows(context, note, *record, opacity, t);
            // The flash is a second set of the same remaining arrows on top of the first, with its
            // own opacity.
            const double flash = trackHitFlashAlpha(record->flashSeconds, t);
            if (flash > 0.0)
                drawJudgedSlideArrows(context, note, *record, flash, t);
            return;
        }
    }
    const auto& arrows = note.slide().segmentArrowPoints();
    int erased = 0;
    // Before the slide starts nothing is erased and the track is whole.
    if (t >= note.slideStartTime) {
        if (mode == kEraseByArea) {
            int segment = 0;
            double progress = 0.0;
            // Area mode first finds the segment being travelled and the progress within it, then
            // converts both into a number of arrows through the slide's arrow table.
            slideSegmentAt(note, int(arrows.size()), &segment, &progress, t);
            erased = slideArrowsPassed(buildSlideArrowTable(note), segment, progress);
        } else {
            // The lower bound of 0.001 s avoids dividing by zero when a slide ends where it
            // starts. With 20 arrows, a start at 2.0 and an end at 3.0, a playhead of 2.5 gives p
            // = 0.5 and 10 erased arrows.
            const double p = std::clamp(
                (t - note.slideStartTime) / std::max(note.endTime - note.slideStartTime, 0.001), 0.0, 1.0);
            const int total = totalTrackArrows(arrows);
            erased = std::clamp(int(std::floor(total * p)), 0, total);
        }
    }
    const FlatArrowPosition at = flatArrowPosition(arrows, erased);
    // A position past the last segment means the whole track has been erased.
    if (at.segment >= arrows.size())
        return;
    // Far end first; the segment where the erased count falls is drawn last.
    for (int s = int(arrows.size()) - 1; s > at.segment; --s) {
        for (int k = int(arrows.at(s).size()) - 1; k >= 0; --k)
            drawSlideArrowGroup(context, note, s, k, 0, groupSize(note, s, k), opacity);
    }
    for (int k = int(arrows.at(at.segment).size()) - 1; k > at.group; --k)
        drawSlideArrowGroup(context, note, at.segment, k, 0, groupSize(note, at.segment, k), opacity);
    const int size = groupSize(note, at.segment, at.group);
    drawSlideArrowGroup(context, note, at.segment, at.group, 0, size - at.index, opacity);
}

// Wifi groups the simulated judging has reached; the centre, when required, keeps the last one.
int judgedWifiGroups(const PreviewFrameState& state, const TimelineNoteMarker& note, const SlideJudgeRecord& record)
{
    const double t = state.playheadSeconds;
    const int groups = int(note.slide().wifiArrowPoints().size());
    // Starts at the full count and drops to the slowest lane: with 11 groups and lanes at 5, 7 and
    // 6, the result is 5.
    int reached = groups;
    // The two lane lists may differ in length; value() supplies an empty default for the shorter
    // one.
    const qsizetype lanes = std::max(record.laneAreaHits.size(), record.laneReachSeconds.size());
    for (qsizetype i = 0; i < lanes; ++i) {
        const int lane = wifiLanesReached(record.laneReachSeconds.value(i), record.laneAreaHits.value(i), t);
        reached = std::min(reached, std::max(std::min(groups, lane), 0));
    }
    const bool centreDone = record.centerReachedSeconds >= 0.0 && t >= record.centerReachedSeconds - kReachTolerance;
    // When the centre is not required, or has been reached, the completion time clears the whole
    // track whatever the lanes say.
    if (!state.validationOverlayOptions.wifiNeedC || centreDone) {
        if (record.completedSeconds >= 0.0 && t >= record.completedSeconds - kReachTolerance)
            reached = groups;
    } else if (groups >= 1 && reached >= groups - 1) {
        // While a required centre is outstanding, the last group stays: 11 reached groups out of
        // 11 become 10.
        reached = groups - 1;
    }
    return reached;
}

// Reduces both ways of erasing to two numbers: the first group still drawn and the arrows to skip
// in it. Judge records remove whole groups, so they leave the skip at zero.
void drawWifiTrack(const ArrowContext& context, const PreviewFrameState& state, const TimelineNoteMarker& note,
    double opacity, SlideJudgeLookup& records)
{
    const double t = state.playheadSeconds;
    const int mode = state.validationOverlayOptions.muriRenderMode;
    const auto& groups = note.slide().wifiArrowPoints();
    const int groupCount = int(groups.size());
    int firstGroup = groupCount;
    int skipInFirst = 0;
    const SlideJudgeRecord* record = mode == kDxStyle ? records.find(note) : nullptr;
    // A record without any lane data is ignored, and the wifi is erased by progress instead.
    if (record && (!record->laneAreaHits.isEmpty() || !record->laneReachSeconds.isEmpty())) {
        firstGroup = judgedWifiGroups(state, note, *record);
    } else {
        int erased = 0;
        if (t >= note.slideStartTime) {
            const double p = std::clamp(
                (t - note.slideStartTime) / std::max(note.endTime - note.slideStartTime, 0.001), 0.0, 1.0);
            if (mode == kEraseByArea) {
                QList<int> sizes;
                sizes.reserve(groupCount);
                for (const auto& group : groups)
                    sizes.append(int(group.size()));
                // Area mode derives the count from the group sizes and the note's critical
                // proportions, not from a plain share of the total.
                erased = sumLeadingCounts(sizes, note.slide().wifiCriticalProportion(), p);
            } else {
                const int total = totalNestedCount(groups);
                erased = std::clamp(int(std::floor(total * p)), 0, total);
            }
        }
        firstGroup = 0;
        // Converts the flat count into a group and a remainder. With group sizes 3, 3 and 4 and 4
        // arrows erased, the first group is skipped and drawing starts at the second arrow of the
        // second group. If everything is erased, firstGroup equals groupCount and the loop below
        // draws nothing.
        while (firstGroup < groupCount && erased >= groups.at(firstGroup).size()) {
            erased -= int(groups.at(firstGroup).size());
            ++firstGroup;
        }
        skipInFirst = erased;
    }
    const NoteTextures& set = state.noteTextures;
    for (int i = groupCount - 1; i >= firstGroup; --i) {
        const int from = i == firstGroup ? skipInFirst : 0;
        for (int j = from; j < groups.at(i).size(); ++j) {
            // An arrow without a stored image index uses its own position in the group.
            const int frame = note.slide().wifiArrowImageIndices().value(i).value(j, j);
            const QImage* image = wifiFrameImage(set, note, frame, 0, state.mineNotesEnabled);
            if (!image)
                continue;
            const double rotation = note.slide().wifiArrowRotations().value(i).value(j, 0.0);
            appendTrackArrowSprite(
                context.list, image, groups.at(i).at(j), context.effect, -rotation, opacity, context.stageRect);
        }
    }
}

// Keeps the first seven fields of a key, so "slide|1.500000|1|5|3|2|a|b" becomes
// "slide|1.500000|1|5|3|2|a". A key with fewer than seven bars is returned unchanged.
QString cutBeforeSeventhBar(const QString& key)
{
    int bars = 0;
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (key.at(i) == u'|' && ++bars == 7)
            return key.left(i);
    }
    return key;
}

} // namespace

// SlideJudgeLookup compares this text with record keys cut to seven fields, so the field order,
// the separator and the six decimals must stay in step with those keys or the fallback finds
// nothing.
QString slideJudgeKey(const TimelineNoteMarker& note)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(note.kind, QString::number(note.time, 'f', 6))
        .arg(note.startPosition)
        .arg(note.endPosition)
        .arg(note.sourceLine)
        .arg(note.sourceColumn)
        .arg(note.slide().shapeKey());
}

// Keeps a reference, and the index later stores pointers to the hash's values. The records must
// therefore outlive the lookup and stay unmodified while it is in use.
SlideJudgeLookup::SlideJudgeLookup(const QHash<QString, SlideJudgeRecord>& records)
    : m_records(records)
{
}

// Tries the full identity key first. If that misses, slides and wifis get a second try with the
// seven-field key, which ignores whatever follows the shape in the record's key. Returns null when
// neither matches.
const SlideJudgeRecord* SlideJudgeLookup::find(const TimelineNoteMarker& note)
{
    if (m_records.isEmpty())
        return nullptr;
    const auto exact = m_records.constFind(vorlane::muri::noteIdentityKey(note));
    if (exact != m_records.constEnd())
        return &exact.value();
    if (!isSlideOrWifiKind(note))
        return nullptr;
    // The index is built on the first miss of a slide or wifi, and the flag keeps later misses
    // from scanning the records again, even if the index came out empty.
    if (!m_indexed) {
        m_indexed = true;
        for (auto it = m_records.constBegin(); it != m_records.constEnd(); ++it) {
            if (it->kind != u"slide" && it->kind != u"wifi")
                continue;
            const QString key = cutBeforeSeventhBar(it.key());
            // When several records share a short key, the first one met during iteration is kept.
            if (!m_byShortKey.contains(key))
                m_byShortKey.insert(key, &it.value());
        }
    }
    return m_byShortKey.value(slideJudgeKey(note), nullptr);
}

// Does nothing for a null or empty image or for an opacity of zero or less, so callers need not
// check those cases.
void appendTrackArrowSprite(LayerDrawList& list, const QImage* image, const QPointF& point, int effect,
    double rotation, double opacity, const QRectF& stageRect)
{
    if (!image || image->isNull() || opacity <= 0.0)
        return;
    SpritePrimitive sprite;
    sprite.image = image;
    // Arrow points are stored relative to the stage centre, while stagePointToPixels is given
    // stage coordinates, hence the offset on both axes.
    const QPointF centre = stagePointToPixels(point + QPointF(kStageCenter, kStageCenter), stageRect);
    sprite.centerX = centre.x();
    sprite.centerY = centre.y();
    const double k = stageRect.width() / kStageUnits * 0.5;
    sprite.width = std::max(1.0, std::round(image->width() * k));
    sprite.height = std::max(1.0, std::round(image->height() * k));
    sprite.rotationDegrees = rotation;
    sprite.opacity = opacity;
    sprite.effect = effect;
    sprite.cacheable = true;
    list.sprites.append(sprite);
}

LayerDrawList buildTrackPrimitives(
    const PreviewFrameState& state, const PreviewLayerNoteSource& source, const QRectF& stageRect)
{
    LayerDrawList list;
    if (!state.validationOverlayOptions.showSlideTracks)
        return list;
    const QList<int> order = slideLayerOrder(state, source);
    list.sprites.reserve(layerNoteCount(source) * 32);
    // One lookup serves all notes of this call, so its short-key index is built at most once per
    // list.
    SlideJudgeLookup records(state.analysisOverlay.slideJudgeRecords);
    const double t = state.playheadSeconds;
    for (int position : order) {
        const TimelineNoteMarker* found = layerNoteAt(source, position);
        if (!found || !isSlideOrWifiKind(*found))
            continue;
        const TimelineNoteMarker& note = *found;
        const bool wifi = note.kind == u"wifi";
        if (wifi ? note.slide().wifiArrowPoints().isEmpty() : note.slide().segmentArrowPoints().isEmpty())
            continue;
        const TrackFlowTiming timing = trackFlowTiming(state.tapFlowSpeed * note.hiSpeed);
        // A track shows from its lead time before the note until the end time. The end check is
        // dropped when the slide has no duration; in travel-time mode the erasure then clears the
        // track within 0.001 s of the slide start.
        if (t < note.time - timing.lead || (note.endTime > note.slideStartTime && t >= note.endTime))
            continue;
        double opacity = 1.0;
        if (t < note.slideStartTime) {
            opacity = trackAppearProgress(note.time, t, timing.lead, timing.settle);
            // A negative progress means the track is not due to appear yet.
            if (opacity < 0.0)
                continue;
        }
        // Break bodies switch to effect 2 once the settle time before the note begins.
        const int effect = note.breakBody && t >= note.time - timing.settle ? 2 : 0;
        if (wifi) {
            drawWifiTrack({ list, stageRect, nullptr, effect }, state, note, opacity, records);
        } else {
            const QImage* image = slideTrackImage(state.noteTextures, note, state.mineNotesEnabled);
            // Without a track image the slide is left out; wifis check their images arrow by arrow
            // instead.
            if (!image)
                continue;
            drawSlideTrack({ list, stageRect, image, effect }, state, note, opacity, records);
        }
    }
    return list;
}

QSGNode* buildTrackLayerNode(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
    PreviewSceneTextureCache* cache)
{
    const PreviewLayerNoteSource source = slideLayerSource(state, prepared, active);
    const QRectF stageRect = layoutSquareRect(frameRectForSize(renderSize), state.layoutSquareScale);
    // The sprites hold pointers to the note textures in the state, and the list stays alive until
    // the batch node has been built.
    const LayerDrawList list = buildTrackPrimitives(state, source, stageRect);
    return buildSpriteBatchNode(existing, list.sprites, window, cache, "track", state.playheadSeconds);
}

} // namespace vorlane::preview::scene
