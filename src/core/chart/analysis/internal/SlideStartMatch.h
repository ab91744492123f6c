#pragma once

#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "task/CancellationScope.h"

#include <QList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace vorlane::muri::internal {

using ButtonTimeKey = std::pair<qint64, qint64>;

// Calls `matched(i)` for every slide or wifi i that `startKey` gives a key and
// whose key equals `flaggedKey` of a tap or star head the parser marked as at
// a slide start; once per such pair, so a slide may come more than once.
// Both key functions return std::optional<ButtonTimeKey>.
template <typename StartKey, typename FlaggedKey, typename Matched>
void forEachFlaggedSlideStart(
    const QList<TimelineNoteMarker>& notes, StartKey startKey, FlaggedKey flaggedKey, Matched matched)
{
    std::vector<std::pair<ButtonTimeKey, qsizetype>> starts;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        task::pollCancellation();
        if (const std::optional<ButtonTimeKey> key = startKey(notes.at(i)))
            starts.push_back({ *key, i });
    }
    if (starts.empty())
        return;
    std::sort(starts.begin(), starts.end());
    const auto byKey = [](const std::pair<ButtonTimeKey, qsizetype>& a, const ButtonTimeKey& b) { return a.first < b; };
    for (const TimelineNoteMarker& note : notes) {
        task::pollCancellation();
        const bool flaggedTap = note.atSlideStart && note.kind == QStringView(u"tap");
        const bool flaggedHead = note.atSlideStart && note.hasStarHead && isSlideOrWifi(note);
        if (!flaggedTap && !flaggedHead)
            continue;
        const std::optional<ButtonTimeKey> key = flaggedKey(note);
        if (!key)
            continue;
        for (auto it = std::lower_bound(starts.cbegin(), starts.cend(), *key, byKey);
             it != starts.cend() && it->first == *key; ++it)
            matched(it->second);
    }
}

} // namespace vorlane::muri::internal
