/*
 * Collects the findings and preview rows of an analysis, then puts them in their final order. The
 * append functions add to the two lists in whatever order the checks produce them, and
 * finalizeFindingList is the closing step that sorts both lists and thins out repeated overlaps.
 * Markers pass through one builder that decides where they point. Action rows describe either a
 * judged pad area or the end of a slide, the latter with a shape and a button.
 */
#include "core/chart/analysis/FindingList.h"

#include "core/chart/analysis/FindingTexts.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/StaticReference.h"
#include "core/chart/analysis/internal/FuzzyRuns.h"
#include "task/CancellationScope.h"

#include <QSet>

#include <algorithm>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

// The marker's sentence is made from its code and text when asked, so none is stored.
runtime::ValidationMarker makeMarker(MuriIssueKind kind, MuriSeverity severity, const QString& noteKey,
    const MuriSourceKey& anchor, MuriFindingTextCode code, double time, const MuriFindingText& text, qint32 line,
    qint32 column)
{
    runtime::ValidationMarker marker;
    marker.kind = qint8(kind);
    marker.severity = qint8(severity);
    marker.time = time;
    // A valid anchor moves the marker's source position and anchorTime to the anchor, while `time`
    // remains the finding's own time. Without one, the note's or action's own line and column are
    // used.
    marker.anchorTime = anchor.valid ? anchor.time : time;
    marker.line = anchor.valid ? anchor.line : line;
    marker.column = anchor.valid ? anchor.column : column;
    marker.noteKey = noteKey;
    marker.textCode = qint8(code);
    marker.text = text;
    return marker;
}

} // namespace

void appendSlideFindingMarker(MuriFindingList& list, MuriIssueKind kind, MuriSeverity severity,
    const TimelineNoteMarker& note, const QString& noteKey, const MuriSourceKey& anchor, MuriFindingTextCode code,
    double time, const MuriFindingText& text)
{
    list.markers.append(
        makeMarker(kind, severity, noteKey, anchor, code, time, text, note.sourceLine, note.sourceColumn));
}

void appendActionFindingMarker(MuriFindingList& list, MuriIssueKind kind, MuriSeverity severity,
    const MuriJudgeAction& action, const MuriSourceKey& anchor, MuriFindingTextCode code, const MuriFindingText& text,
    double time)
{
    list.markers.append(
        makeMarker(kind, severity, action.key(), anchor, code, time, text, action.sourceLine, action.sourceColumn));
}

void appendActionRow(MuriFindingList& list, const MuriJudgeAction& action, const MuriJudgeOutcome& outcome,
    int uncertain)
{
    if (!outcome.judged || !outcome.outsideWindow)
        return;
    appendJudgedActionRow(list, action, outcome.judgeTime, uncertain);
}

void appendJudgedActionRow(MuriFindingList& list, const MuriJudgeAction& action, double judgeTime, int uncertain)
{
    // Checked here rather than in appendActionRow, so that rows coming straight from the replay
    // also need an area.
    if (action.area().isEmpty())
        return;
    MuriActionRow row;
    row.uncertain = qint8(uncertain);
    row.start = judgeTime;
    row.end = judgeTime;
    row.noteKey = action.key();
    row.areaCode = action.areaCode;
    // Holds stretch the row to the end of the note; a negative endTime counts as no end. The max
    // keeps the row from running backwards: judged at 2.0 with a note end of 1.5, it ends at 2.0.
    if ((action.kind() == u"hold"_s || action.kind() == u"touch_hold"_s) && action.note && action.note->endTime >= 0.0)
        row.end = std::max(row.start, action.note->endTime);
    list.actionRows.append(std::move(row));
}

void appendSlideActionRow(MuriFindingList& list, const TimelineNoteMarker& note, double time, const QString* key)
{
    MuriActionRow row;
    row.button = qint8(std::clamp(note.endPosition, 1, 8));
    row.start = time;
    row.end = time;
    row.noteKey = key ? *key : noteIdentityKey(note);
    if (note.kind == u"wifi"_s) {
        const int end = std::min(note.endPosition, 8);
        // Ends 1, 2, 7 and 8 give shape 4, and 3 to 6 give shape 5.
        row.shape = (end <= 2 || end == 7 || end == 8) ? 4 : 5;
    } else {
        // With several segments the last one decides, since the row describes the end of the
        // slide.
        const QString text = note.slide().segmentShapeKeys().isEmpty() ? note.slide().shapeKey()
                                                                     : note.slide().segmentShapeKeys().constLast();
        // A key starting with 3 to 6 is not upper; an empty key is. So a key starting with 1 that
        // contains '>' gives shape 3, and one starting with 4 gives shape 2. A key with both
        // arrows gives shape 2 when upper, otherwise 1.
        const bool upper = text.isEmpty() || !(text.at(0) >= u'3' && text.at(0) <= u'6');
        const bool left = text.contains(u'<');
        const bool right = text.contains(u'>');
        if ((left && upper) || (right && !left && !upper))
            row.shape = 2;
        else if ((right && !left && upper) || (left && !right && !upper))
            row.shape = 3;
        else
            row.shape = 1;
    }
    list.actionRows.append(std::move(row));
}

void finalizeFindingList(MuriFindingList& list)
{
    {
        const QList<qint64> run
            = internal::fuzzyTimeRunKeys(list.markers, [](const runtime::ValidationMarker& m) { return m.time; });
        // The sort keys side by side, so that comparing reads no marker.
        std::vector<std::tuple<qint64, qint32, qint32>> keys(std::size_t(list.markers.size()));
        for (qsizetype i = 0; i < list.markers.size(); ++i) {
            const runtime::ValidationMarker& m = list.markers.at(i);
            keys[std::size_t(i)] = std::make_tuple(run.at(i), m.line, m.column);
        }
        internal::sortByIndex(
            list.markers, [&](qsizetype a, qsizetype b) { return keys[std::size_t(a)] < keys[std::size_t(b)]; });
    }
    // Needs the sorted order above, because the first overlap met is the one kept. The time alone
    // is the key, so overlaps at different positions within the same microsecond also collapse
    // into one.
    QSet<qint64> seen;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < list.markers.size(); ++i) {
        task::pollCancellation();
        if (list.markers.at(i).kind == Overlap) {
            const qint64 micro = wholeMicroseconds(list.markers.at(i).time);
            if (seen.contains(micro))
                continue;
            seen.insert(micro);
        }
        // Kept markers slide down over the dropped ones in place. `kept` never exceeds `i`, so no
        // unread marker is overwritten, and the test avoids moving a marker onto itself.
        if (kept != i)
            list.markers[kept] = std::move(list.markers[i]);
        ++kept;
    }
    // Cuts off the leftover tail, whose markers were dropped or moved from, and then gives back
    // the spare capacity.
    list.markers.resize(kept);
    list.markers.squeeze();

    const QList<qint64> startRun
        = internal::fuzzyTimeRunKeys(list.actionRows, [](const MuriActionRow& r) { return r.start; });
    const QList<qint64> endRun
        = internal::fuzzyTimeRunKeys(list.actionRows, [](const MuriActionRow& r) { return r.end; });
    // Run keys and rows are looked up with the same index, so the rows must stay in their original
    // places while they are being compared.
    internal::sortByIndex(list.actionRows, [&](qsizetype a, qsizetype b) {
        const MuriActionRow& x = list.actionRows.at(a);
        const MuriActionRow& y = list.actionRows.at(b);
        if (startRun.at(a) != startRun.at(b))
            return startRun.at(a) < startRun.at(b);
        if (endRun.at(a) != endRun.at(b))
            return endRun.at(a) < endRun.at(b);
        if (x.shape != y.shape)
            return x.shape < y.shape;
        // The code tells whether two areas differ, but the order follows area(), not the numeric
        // code.
        if (x.areaCode != y.areaCode)
            return x.area() < y.area();
        return x.noteKey < y.noteKey;
    });
}

} // namespace vorlane::muri
