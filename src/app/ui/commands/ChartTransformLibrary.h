/*
 * Gives ChartTransformPort its concrete form: a final class overriding all of its pure virtual
 * methods, plus an accessor that hands out one shared object as the interface. ChartSelectionEdits
 * and the transform table work through the port alone and do not include this header. A new pure
 * virtual method in the port needs an override here, or the class turns abstract and the shared
 * object no longer compiles.
 */
#pragma once

#include "app/ui/commands/ChartTransformPort.h"

namespace vorlane::ui {

// The chart transforms of the chart core behind the port the document
// commands use. Stateless; every call goes straight to the free function.
class ChartTransformLibrary final : public ChartTransformPort {
public:
    QString transformChartSelectionText(const QString& text, const chart_transform::SelectionContext& context,
        chart_transform::ChartTransformOp op, int* changed) const override;
    // The transform table takes this method's address through the port, and the call still arrives
    // here by virtual dispatch. The same holds for the other methods with this parameter list, so
    // their signatures must stay alike.
    QString raiseSubdivisionForSelection(
        const QString& text, const chart_transform::SelectionContext& context, int* changed) const override;
    QString lowerSubdivisionForSelection(
        const QString& text, const chart_transform::SelectionContext& context, int* changed) const override;
    QString raiseSubdivisionHalfStepForSelection(
        const QString& text, const chart_transform::SelectionContext& context, int* changed) const override;
    QString lowerSubdivisionHalfStepForSelection(
        const QString& text, const chart_transform::SelectionContext& context, int* changed) const override;
    chart_transform::SubdivisionTransformResult transformSubdivisionSelection(const QString& selected,
        const chart_transform::SelectionContext& context, chart_transform::SubdivisionStep step) const override;
    QString toggleBreakForSelection(
        const QString& text, const chart_transform::SelectionContext& context, int* changed) const override;
    QString toggleExForSelection(
        const QString& text, const chart_transform::SelectionContext& context, int* changed) const override;
    QString toggleFireworkForSelection(
        const QString& text, const chart_transform::SelectionContext& context, int* changed) const override;
    QString randomRotateForSelection(
        const QString& text, const chart_transform::SelectionContext& context, int* changed) const override;
    // This and resetTapNotes take offsets instead of a context, so they do not fit the table's
    // callables.
    QString clearCompleteElements(const QString& text, int start, int end, int* changed) const override;
    QString resetTapNotes(const QString& text, int start, int end, int* changed) const override;
    chart_transform::ChartNormalizationResult normalizeChartSelectionText(const QString& text, int start, int end,
        const simai::SimaiTimingMetadata& timing,
        const chart_transform::ChartNormalizationOptions& options) const override;
};

// The process-wide instance; lives as long as the program.
const ChartTransformPort& chartTransformLibrary();

} // namespace vorlane::ui
