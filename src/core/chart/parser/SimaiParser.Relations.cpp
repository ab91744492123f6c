#include "core/chart/parser/SimaiParser.h"

#include "task/CancellationScope.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

using namespace Qt::StringLiterals;
using vorlane::task::pollCancellation;

namespace {

constexpr double kSameMoment = 1.0 / 180.0;
constexpr double kNearWindow = 2.0 / 15.0;

bool isSlideKind(const QString& kind)
{
    return kind == u"slide" || kind == u"wifi";
}

using TimedList = QList<SimaiParser::TimedIndex>;
using ButtonMap = std::map<qint32, TimedList>;

struct AreaLists {
    TimedList areaSlideStarts;
    TimedList areaWifiStarts;
    TimedList areaPadPassages;
};

void sortAll(ButtonMap& map)
{
    for (auto& [key, list] : map)
        vorlane::simai::sortTimedIndices(list);
}

void markByKey(const ButtonMap& query, const ButtonMap& reference, SimaiParseState& state, bool excludeSelf,
               double before, double after, bool TimelineNoteMarker::*flag)
{
    for (const auto& [key, list] : query) {
        const auto found = reference.find(key);
        if (found != reference.end())
            SimaiParser::markProximity(found->second, list, state, excludeSelf, before, after, flag);
    }
}

} // namespace

namespace vorlane::simai {

void sortTimedIndices(QList<SimaiParser::TimedIndex>& list)
{
    std::sort(list.begin(), list.end(), [](const SimaiParser::TimedIndex& a, const SimaiParser::TimedIndex& b) {
        pollCancellation();
        if (a.time != b.time)
            return a.time < b.time;
        return a.noteIndex < b.noteIndex;
    });
}

} // namespace vorlane::simai

void SimaiParser::closeBeatGroup(SimaiParseState& state, const QList<qint32>& groupIndices)
{
    if (groupIndices.isEmpty())
        return;
    const qint32 group = state.groupCounter++;
    QList<TimelineNoteMarker>& notes = state.result.notes;
    qint32 counted = 0;
    quint32 headButtons = 0; // bit per start button of a visible star head
    qint32 headOthers = 0;   // visible heads outside buttons 1..8, each distinct enough to count
    QVarLengthArray<qint32, 16> members; // counted notes: taps, holds, touches
    QVarLengthArray<qint32, 16> slides;
    for (const qint32 index : groupIndices) {
        pollCancellation();
        if (index < 0 || index >= notes.size())
            continue;
        TimelineNoteMarker& note = notes[index];
        if (note.mine || note.mineBody)
            continue;
        note.groupId = group;
        if (isSlideKind(note.kind)) {
            slides.append(index);
            if (note.hasStarHead) {
                if (note.startPosition >= 0 && note.startPosition < 32)
                    headButtons |= 1u << note.startPosition;
                else
                    ++headOthers;
            }
        } else if (note.kind == u"tap" || note.kind == u"hold" || note.kind == u"touch"
                   || note.kind == u"touch_hold") {
            members.append(index);
        }
    }
    counted = qint32(std::popcount(headButtons)) + headOthers + qint32(members.size());
    if (counted >= 2) {
        for (const qint32 index : members)
            notes[index].each = true;
        for (const qint32 index : slides) {
            if (notes[index].hasStarHead)
                notes[index].headEach = true;
        }
    }
    if (slides.size() >= 2) {
        for (const qint32 index : slides)
            notes[index].slideEach = true;
    }
    for (const qint32 index : slides) {
        for (const qint32 other : slides) {
            pollCancellation();
            if (other != index && notes[other].startPosition == notes[index].startPosition) {
                notes[index].sharedStarHead = true;
                break;
            }
        }
    }
}

void SimaiParser::markProximity(const QList<TimedIndex>& reference, const QList<TimedIndex>& query,
                                SimaiParseState& state, bool excludeSelf, double before, double after,
                                bool TimelineNoteMarker::*flag)
{
    if (reference.isEmpty() || query.isEmpty())
        return;
    QList<TimelineNoteMarker>& notes = state.result.notes;
    qsizetype j = 0;
    qsizetype i = 0;
    const qsizetype size = reference.size();
    for (const TimedIndex& q : query) {
        pollCancellation();
        while (j < size && reference.at(j).time <= q.time - before) {
            pollCancellation();
            ++j;
        }
        i = std::max(i, j);
        while (i < size && reference.at(i).time < q.time + after) {
            pollCancellation();
            ++i;
        }
        const qsizetype window = i - j;
        if (window == 0)
            continue;
        if (!excludeSelf || window > 1 || reference.at(j).noteIndex != q.noteIndex) {
            if (q.noteIndex >= 0 && q.noteIndex < notes.size())
                notes[q.noteIndex].*flag = true;
        }
    }
}

void SimaiParser::markNoteRelations(SimaiParseState& state)
{
    QList<TimelineNoteMarker>& notes = state.result.notes;

    QHash<QPair<qint32, qint64>, QList<qint32>> moments;
    for (qint32 k = 0; k < notes.size(); ++k) {
        pollCancellation();
        const TimelineNoteMarker& note = notes.at(k);
        if (isSlideKind(note.kind) && note.slideStartTime >= 0.0)
            moments[qMakePair(note.groupId, qint64(std::llround(note.slideStartTime * 1e6)))].append(k);
    }
    for (auto it = moments.cbegin(); it != moments.cend(); ++it) {
        pollCancellation();
        if (it.value().size() < 2)
            continue;
        for (const qint32 index : it.value())
            notes[index].slideEach = true;
    }

    ButtonMap taps;
    ButtonMap holdEnds;
    ButtonMap slideStarts;
    ButtonMap slideEnds;
    QHash<QString, TimedList> touches;
    QHash<QString, AreaLists> areas;
    for (qint32 k = 0; k < notes.size(); ++k) {
        pollCancellation();
        const TimelineNoteMarker& note = notes.at(k);
        if (note.kind == u"tap") {
            taps[note.startPosition].append({k, note.time});
        } else if (note.kind == u"hold") {
            if (note.endTime >= 0.0)
                holdEnds[note.startPosition].append({k, note.endTime});
        } else if (note.kind == u"touch") {
            if (!note.touchArea.isEmpty())
                touches[note.touchArea.toUpper()].append({k, note.time});
        } else if (isSlideKind(note.kind) && note.slideStartTime >= 0.0) {
            const bool wifi = note.kind == u"wifi";
            slideStarts[note.startPosition].append({k, note.slideStartTime});
            if (note.hasStarHead)
                taps[note.startPosition].append({k, note.time});
            if (note.startPosition >= 1 && note.startPosition <= 8) {
                AreaLists& lists = areas[u"A"_s + QString::number(note.startPosition)];
                (wifi ? lists.areaWifiStarts : lists.areaSlideStarts).append({k, note.slideStartTime});
            }
            if (note.endTime >= note.slideStartTime)
                slideEnds[note.endPosition].append({k, note.endTime});
            if (!wifi) {
                const qsizetype segments = std::min({note.segmentStartTimes.size(), note.segmentDurations.size(),
                                                     note.segmentPadEnterTimes.size()});
                for (qsizetype s = 0; s < segments; ++s) {
                    for (const SlidePadEnterTime& pad : note.segmentPadEnterTimes.at(s)) {
                        pollCancellation();
                        if (pad.area.isEmpty())
                            continue;
                        areas[pad.area.toUpper()].areaPadPassages.append(
                            {k, note.segmentStartTimes.at(s) + pad.t * note.segmentDurations.at(s)});
                    }
                }
            } else if (note.endTime >= note.slideStartTime) {
                const double span = note.endTime - note.slideStartTime;
                for (const SlidePadEnterTime& pad : note.wifiPadEnterTimes) {
                    pollCancellation();
                    if (!pad.area.isEmpty())
                        areas[pad.area.toUpper()].areaPadPassages.append({k, note.slideStartTime + pad.t * span});
                }
            }
        }
    }

    sortAll(taps);
    sortAll(holdEnds);
    sortAll(slideStarts);
    sortAll(slideEnds);
    for (auto it = touches.begin(); it != touches.end(); ++it)
        vorlane::simai::sortTimedIndices(it.value());
    for (auto it = areas.begin(); it != areas.end(); ++it) {
        vorlane::simai::sortTimedIndices(it->areaSlideStarts);
        vorlane::simai::sortTimedIndices(it->areaWifiStarts);
        vorlane::simai::sortTimedIndices(it->areaPadPassages);
    }

    markByKey(taps, slideStarts, state, false, kSameMoment, kSameMoment, &TimelineNoteMarker::atSlideStart);
    markByKey(holdEnds, slideStarts, state, false, kSameMoment, kSameMoment,
              &TimelineNoteMarker::holdEndAtSlideStart);
    const auto markTouches = [&](TimedList AreaLists::*list, double before, double after) {
        for (auto it = touches.cbegin(); it != touches.cend(); ++it) {
            const auto found = areas.constFind(it.key());
            if (found != areas.cend())
                markProximity((*found).*list, it.value(), state, false, before, after,
                              &TimelineNoteMarker::nearSlidePath);
        }
    };
    markTouches(&AreaLists::areaSlideStarts, kNearWindow, kSameMoment);
    markTouches(&AreaLists::areaWifiStarts, kNearWindow, kNearWindow);
    markTouches(&AreaLists::areaPadPassages, kNearWindow, kNearWindow);
    markByKey(slideStarts, slideEnds, state, true, kSameMoment, kSameMoment, &TimelineNoteMarker::startAtSlideEnd);
    markByKey(slideEnds, slideStarts, state, true, kSameMoment, kSameMoment, &TimelineNoteMarker::endAtSlideStart);
}
