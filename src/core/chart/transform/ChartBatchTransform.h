#pragma once

#include "core/chart/transform/selection/ChartTransformRecords.h"

#include <QString>
#include <QtGlobal>

#include <functional>

// Rewrites of simai chart text: positions, modifiers, subdivision and element
// content. Each takes text and returns new text; nothing throws, what cannot be
// converted stays as written, and counts go through the optional pointers.
namespace vorlane::chart_transform {

// Eligible notes of a modifier toggle and how many of them carry it already.
struct ToggleStats {
    qint32 total = 0;
    qint32 withModifier = 0;

    friend bool operator==(const ToggleStats&, const ToggleStats&) = default;
};

// Random source of the random rotation: any int, one call per rotated note.
using RotationGenerator = std::function<int()>;

// Moves every note of the text to its mirrored or rotated position; `changed`
// receives the number of rewritten digits and slide shapes.
QString transformChartText(const QString& text, ChartTransformOp op, int* changed = nullptr);
// The same on the rewritable body of a selection; partial groups at its ends stay.
QString transformChartSelectionText(const QString& text, ChartTransformOp op, int* changed = nullptr);

// The selection forms below read the selection in its place: a note token,
// BPM mark, divisor, duration or comment that one of the selection's ends
// cuts is kept as written (a "120" selected inside "(120)" is no note). The
// forms without a context know only the partial groups at the ends.
QString transformChartSelectionText(
    const QString& text, const SelectionContext& context, ChartTransformOp op, int* changed = nullptr);

// Switches the modifier on for every eligible note of the selection when one
// lacks it, otherwise off for all.
QString toggleBreakForSelection(const QString& text, int* changed = nullptr);
QString toggleExForSelection(const QString& text, int* changed = nullptr);
QString toggleFireworkForSelection(const QString& text, int* changed = nullptr);
QString toggleBreakForSelection(const QString& text, const SelectionContext& context, int* changed = nullptr);
QString toggleExForSelection(const QString& text, const SelectionContext& context, int* changed = nullptr);
QString toggleFireworkForSelection(const QString& text, const SelectionContext& context, int* changed = nullptr);

// Rotates every note by its own number of 45° steps drawn from `generator`;
// an empty generator leaves the text as it is.
QString randomRotateForSelection(const QString& text, const RotationGenerator& generator, int* changed = nullptr);
QString randomRotateForSelection(
    const QString& text, const SelectionContext& context, const RotationGenerator& generator, int* changed = nullptr);
// With the process-wide random generator (0..7 per draw).
QString randomRotateForSelection(const QString& text, int* changed = nullptr);
QString randomRotateForSelection(const QString& text, const SelectionContext& context, int* changed = nullptr);

// Rewrites the selection on a finer or coarser grid without moving any note;
// parts that cannot be converted exactly are reported as skipped.
SubdivisionTransformResult transformSubdivisionSelection(
    const QString& selected, const SelectionContext& context, SubdivisionStep step);
QString raiseSubdivisionForSelection(const QString& text, const SelectionContext& context, int* changed = nullptr);
QString lowerSubdivisionForSelection(const QString& text, const SelectionContext& context, int* changed = nullptr);
QString raiseSubdivisionHalfStepForSelection(
    const QString& text, const SelectionContext& context, int* changed = nullptr);
QString lowerSubdivisionHalfStepForSelection(
    const QString& text, const SelectionContext& context, int* changed = nullptr);

// Whole text in, whole text out: the complete elements of [start, end) lose
// their notes (clear) or get a single tap on button 1 (reset); commas, BPM
// marks and divisors stay. `changed` receives the number of changed elements.
QString clearCompleteElements(const QString& text, int start, int end, int* changed = nullptr);
QString resetTapNotes(const QString& text, int start, int end, int* changed = nullptr);

} // namespace vorlane::chart_transform
