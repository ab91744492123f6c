#pragma once

#include "core/chart/parser/document/SimaiTimingMetadata.h"
#include "core/chart/transform/ChartNormalizationRecords.h"
#include "core/chart/transform/selection/ChartTransformRecords.h"

#include <QString>

// Normalisation of simai note text (target vorlane_chart_normalization): one
// line per measure with explicit divisors, canonical notes, BPM marks, meter
// and other comments on lines of their own, blank lines between groups.
namespace vorlane::chart_transform {

// Normalises text[start, end) (end exclusive) read with the timing reached
// before start. Refuses a bad range, a selection the strict parser rejects and
// a measure that needs a grid finer than 4096; then text is empty.
ChartNormalizationResult normalizeChartSelectionText(const QString& text, int start, int end,
    const simai::SimaiTimingMetadata& timing, const ChartNormalizationOptions& options);

// The replacement for text[start, end) built from the normalised text, with
// the line breaks that keep it apart from the text around it.
QString spliceNormalizedSelection(const QString& text, int start, int end, const QString& normalized);

namespace detail {

// The meter, measure position and divisor reached at the end of text.
NormalizationTimingState timingStateBefore(const QString& text, const simai::SimaiTimingMetadata& timing);

struct SelectionRange {
    int start = 0;
    int end = 0; // exclusive
};

// [start, end) grown so that it cuts no step: a start inside a step that
// already holds notes moves back to the step's start, an end inside such a
// step moves past the step's comma (or to where the step ends without one); a
// start or end inside a BPM mark, divisor, directive, duration or comment
// takes it whole. An empty range stays as it is.
SelectionRange wholeStepRange(const QString& text, int start, int end);

// True when the rest of line from index, cut before "||", is an end marker.
bool isEndMarkerAt(const QString& line, qsizetype index);

} // namespace detail

} // namespace vorlane::chart_transform
