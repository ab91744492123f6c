/*
 * Connects the port to the chart core: each override passes its arguments unchanged to the free
 * function of the same name in chart_transform and returns its answer. Callers get the single
 * shared object from chartTransformLibrary() and see it only as a ChartTransformPort.
 */
#include "app/ui/commands/ChartTransformLibrary.h"

#include "core/chart/transform/ChartBatchTransform.h"
#include "core/chart/transform/ChartNormalization.h"

namespace vorlane::ui {

namespace ct = chart_transform;

// The ct:: qualifier is essential here and in the overrides below. Inside a member function the
// bare name finds the member first, so the call would go back to itself without end.
QString ChartTransformLibrary::transformChartSelectionText(
    const QString& text, const ct::SelectionContext& context, ct::ChartTransformOp op, int* changed) const
{
    return ct::transformChartSelectionText(text, context, op, changed);
}

QString ChartTransformLibrary::raiseSubdivisionForSelection(
    const QString& text, const ct::SelectionContext& context, int* changed) const
{
    return ct::raiseSubdivisionForSelection(text, context, changed);
}

QString ChartTransformLibrary::lowerSubdivisionForSelection(
    const QString& text, const ct::SelectionContext& context, int* changed) const
{
    return ct::lowerSubdivisionForSelection(text, context, changed);
}

QString ChartTransformLibrary::raiseSubdivisionHalfStepForSelection(
    const QString& text, const ct::SelectionContext& context, int* changed) const
{
    return ct::raiseSubdivisionHalfStepForSelection(text, context, changed);
}

QString ChartTransformLibrary::lowerSubdivisionHalfStepForSelection(
    const QString& text, const ct::SelectionContext& context, int* changed) const
{
    return ct::lowerSubdivisionHalfStepForSelection(text, context, changed);
}

// Unlike the four raise and lower overrides, this one takes the step as an argument and returns a
// record with the counts and the skip reason, not just the text.
ct::SubdivisionTransformResult ChartTransformLibrary::transformSubdivisionSelection(
    const QString& selected, const ct::SelectionContext& context, ct::SubdivisionStep step) const
{
    return ct::transformSubdivisionSelection(selected, context, step);
}

QString ChartTransformLibrary::toggleBreakForSelection(
    const QString& text, const ct::SelectionContext& context, int* changed) const
{
    return ct::toggleBreakForSelection(text, context, changed);
}

QString ChartTransformLibrary::toggleExForSelection(
    const QString& text, const ct::SelectionContext& context, int* changed) const
{
    return ct::toggleExForSelection(text, context, changed);
}

QString ChartTransformLibrary::toggleFireworkForSelection(
    const QString& text, const ct::SelectionContext& context, int* changed) const
{
    return ct::toggleFireworkForSelection(text, context, changed);
}

// No generator is passed, so the free function uses its default one, as the port states.
QString ChartTransformLibrary::randomRotateForSelection(
    const QString& text, const ct::SelectionContext& context, int* changed) const
{
    return ct::randomRotateForSelection(text, context, changed);
}

// The offsets refer to the whole text and the whole text comes back; ChartSelectionEdits cuts the
// rewritten part out again.
QString ChartTransformLibrary::clearCompleteElements(const QString& text, int start, int end, int* changed) const
{
    return ct::clearCompleteElements(text, start, end, changed);
}

QString ChartTransformLibrary::resetTapNotes(const QString& text, int start, int end, int* changed) const
{
    return ct::resetTapNotes(text, start, end, changed);
}

// The result carries its own start and end, which can differ from the ones given here.
ct::ChartNormalizationResult ChartTransformLibrary::normalizeChartSelectionText(const QString& text, int start, int end,
    const simai::SimaiTimingMetadata& timing, const ct::ChartNormalizationOptions& options) const
{
    return ct::normalizeChartSelectionText(text, start, end, timing, options);
}

const ChartTransformPort& chartTransformLibrary()
{
    // Built on the first call, and the language guarantees that this happens once even with
    // several threads. The reference therefore stays valid for callers that keep its address.
    static const ChartTransformLibrary library;
    return library;
}

} // namespace vorlane::ui
