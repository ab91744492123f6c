#pragma once

#include "core/chart/parser/document/SimaiTimingMetadata.h"
#include "core/chart/transform/selection/ChartTransformRecords.h"

#include <QString>

namespace vorlane::ui {

// The chart transforms as the document commands reach them. Each operation
// takes chart text and answers the rewritten text; counts go through the
// optional pointers.
class ChartTransformPort {
public:
    virtual ~ChartTransformPort() = default;

    // The selection transforms read the selection in its place in the chart:
    // context holds the text before and after it.
    virtual QString transformChartSelectionText(const QString& text, const chart_transform::SelectionContext& context,
        chart_transform::ChartTransformOp op, int* changed) const = 0;
    virtual QString raiseSubdivisionForSelection(
        const QString& text, const chart_transform::SelectionContext& context, int* changed) const = 0;
    virtual QString lowerSubdivisionForSelection(
        const QString& text, const chart_transform::SelectionContext& context, int* changed) const = 0;
    virtual QString raiseSubdivisionHalfStepForSelection(
        const QString& text, const chart_transform::SelectionContext& context, int* changed) const = 0;
    virtual QString lowerSubdivisionHalfStepForSelection(
        const QString& text, const chart_transform::SelectionContext& context, int* changed) const = 0;
    virtual chart_transform::SubdivisionTransformResult transformSubdivisionSelection(const QString& selected,
        const chart_transform::SelectionContext& context, chart_transform::SubdivisionStep step) const = 0;
    virtual QString toggleBreakForSelection(
        const QString& text, const chart_transform::SelectionContext& context, int* changed) const = 0;
    virtual QString toggleExForSelection(
        const QString& text, const chart_transform::SelectionContext& context, int* changed) const = 0;
    virtual QString toggleFireworkForSelection(
        const QString& text, const chart_transform::SelectionContext& context, int* changed) const = 0;
    // With the default generator.
    virtual QString randomRotateForSelection(
        const QString& text, const chart_transform::SelectionContext& context, int* changed) const = 0;
    // Whole text in, whole text out, with [start, end) rewritten.
    virtual QString clearCompleteElements(const QString& text, int start, int end, int* changed) const = 0;
    virtual QString resetTapNotes(const QString& text, int start, int end, int* changed) const = 0;
    virtual chart_transform::ChartNormalizationResult normalizeChartSelectionText(const QString& text, int start,
        int end, const simai::SimaiTimingMetadata& timing,
        const chart_transform::ChartNormalizationOptions& options) const = 0;
};

} // namespace vorlane::ui
