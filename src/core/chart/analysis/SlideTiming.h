#pragma once

#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/IntervalIndex.h"
#include "core/chart/analysis/MuriAnalysisResult.h"
#include "core/chart/analysis/MuriFindingText.h"
#include "core/chart/analysis/MuriSlideTiming.h"
#include "core/chart/analysis/NoteLabels.h"
#include "core/chart/analysis/internal/AreaNumbers.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QHash>
#include <QList>
#include <QString>

namespace vorlane::muri {

// The timing rows pressing one area.
struct MuriPadSpans {
    QList<qint32> rows; // in (start, row) order
    // The largest end of the first 1, 2, ... rows, rounded up to a float.
    QList<float> reach;
    // Only when a time of the area is NaN: the rows' spans as a tree, in
    // place of the two lists.
    MuriIntervalIndex tree;
};

// The timing rows by pressed area, the areas numbered.
struct MuriPadIndex {
    internal::AreaNumbers areas;
    QList<MuriPadSpans> byArea; // by area number
};

// Buffers and shared lists that the timing of one slide after another reuses.
struct MuriSlideTimingScratch {
    QList<qint32> hits;
    internal::AreaNumbers padAreas;
    QHash<quint64, QStringList> padLists; // by the areas' numbers in padAreas, shared by the checkpoints
    // Shared by the slides' checkpoint judges; made with the note keys that
    // rowKeys hold, it names them by index.
    MuriCheckpointTexts texts;
};

// Every area's rows; with `notes`, only those on the areas their slides'
// pads name, which are all that the slides' timings ask about.
MuriPadIndex buildPadIndex(const QList<MuriTimingRow>& timingRows);
MuriPadIndex buildPadIndex(const QList<MuriTimingRow>& timingRows, const QList<TimelineNoteMarker>& notes);

// When each checkpoint of a slide is cleared, by the star or by another
// note pressing its pads, and whether the tail is outside its window.
// `rowKeys` holds the identity keys of the notes the rows name; `key`, when
// given, is the note's identity key, and `noteIndex`, when known, the note's
// index among those notes.
MuriSlideTiming computeSlideTiming(const TimelineNoteMarker& note, const MuriPadIndex& padIndex,
    const QList<MuriTimingRow>& timingRows, const QList<QString>& rowKeys, const QString* key = nullptr,
    MuriSlideTimingScratch* scratch = nullptr, qint32 noteIndex = -1);
MuriSlideTiming computeWifiTiming(const TimelineNoteMarker& note);

QList<QStringList> padsAtCheckpoints(
    const QList<SlidePadEnterTime>& pads, const QList<double>& checkpoints, MuriSlideTimingScratch* scratch = nullptr);
// The timing row pressing one of the areas earliest at or after the floor.
// `hits` is a buffer to reuse.
std::pair<qint32, double> earliestPadPress(const MuriPadIndex& padIndex, const QList<MuriTimingRow>& timingRows,
    const QStringList& areas, double floor, QList<qint32>& hits);
qint32 firstIntervalEndingAtOrAfter(const MuriIntervalIndex& index, qsizetype lo, qsizetype hi, double time);

// The slide's step reports, in two halves around the judge-path evaluation:
// one empty step list per segment first, then one report per checkpoint
// (another note's press giving relation 1) where the evaluation left a list
// empty.
void reserveJudgeRecord(MuriSlideTiming& timing);
void seedUnreportedSteps(MuriSlideTiming& timing);

// Subject, gap and Perfect tolerance of a slide judged outside its critical
// window; code 6 naming the note whose contact resolved it, else code 7.
std::pair<MuriFindingText, MuriFindingTextCode> formatSlideFindingText(const TimelineNoteMarker& note,
    const MuriSlideTiming& timing, const MuriNoteLabels& noteLabels, const MuriHeadStarKeys& headStarNoteKeys);
// Where the finding sits: at the resolving note when it is known, else at the slide.
MuriSourceKey slideFindingAnchor(const TimelineNoteMarker& note, const MuriSlideTiming& timing,
    const MuriNoteRefs& noteRefs, const MuriHeadStarKeys& headStarNoteKeys);

} // namespace vorlane::muri
