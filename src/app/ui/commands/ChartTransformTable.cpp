/*
 * Defines the chart transforms on offer, in menu order, as rows that pair an id and a label key
 * with a callable on ChartTransformPort. Small factories build the callables, which receive the
 * port at call time, so the table can be listed while no transforms are installed.
 * ChartSelectionEdits searches the rows by id to run a command and walks them to build the menu.
 */
#include "app/ui/commands/ChartTransformTable.h"

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

using chart_transform::ChartTransformOp;
using chart_transform::SelectionContext;
using chart_transform::SubdivisionStep;

// Binds one operation to the shared transformChartSelectionText. The operation is captured by
// value because the callable outlives this call.
ChartTransformSpec::Transform positional(ChartTransformOp op)
{
    return [op](const ChartTransformPort& t, const QString& text, const SelectionContext& context, int* changed) {
        return t.transformChartSelectionText(text, context, op, changed);
    };
}

// Wraps a pointer to a port method that takes text, context and a change counter. Calling through
// the pointer is still virtual, so the installed port's override runs.
template <typename Member> ChartTransformSpec::Transform withContext(Member member)
{
    return [member](const ChartTransformPort& t, const QString& text, const SelectionContext& context, int* changed) {
        return (t.*member)(text, context, changed);
    };
}

ChartTransformSpec subdivision(
    const QString& id, ChartTransformSpec::Transform transform, const QString& labelKey, SubdivisionStep step)
{
    // Puts every subdivision row in section 1 and sets the flag that makes applyChartTransform use
    // the stored step. The step is kept as an int and cast back to SubdivisionStep there.
    return ChartTransformSpec { id, std::move(transform), labelKey, 1, int(step), true };
}

} // namespace

// Builds a fresh list on each call, so an iterator or row reference is good only while the caller
// keeps its copy.
QList<ChartTransformSpec> chartTransformSpecs()
{
    using P = ChartTransformPort;
    // The last three values of a row are its section, subdivision step and whether that step is
    // used. Sections run from 0 to 3 in order, so a new row belongs beside its own section. The
    // two rows with an empty callable, in section 2, are run on the whole text by
    // applyChartTransform.
    return {
        { u"transform.mirror_lr"_s, positional(ChartTransformOp::MirrorLr), u"action.transform.mirror_lr"_s, 0, 0,
            false },
        { u"transform.mirror_ud"_s, positional(ChartTransformOp::MirrorUd), u"action.transform.mirror_ud"_s, 0, 0,
            false },
        { u"transform.rotate_180"_s, positional(ChartTransformOp::Rotate180), u"action.transform.rotate_180"_s, 0, 0,
            false },
        { u"transform.rotate_ccw_45"_s, positional(ChartTransformOp::RotateCcw45), u"action.transform.rotate_ccw_45"_s,
            0, 0, false },
        { u"transform.rotate_cw_45"_s, positional(ChartTransformOp::RotateCw45), u"action.transform.rotate_cw_45"_s, 0,
            0, false },
        subdivision(u"transform.subdivision_up"_s, withContext(&P::raiseSubdivisionForSelection),
            u"document.subdivision_plus_1"_s, SubdivisionStep::Up),
        subdivision(u"transform.subdivision_down"_s, withContext(&P::lowerSubdivisionForSelection),
            u"document.subdivision_minus_1"_s, SubdivisionStep::Down),
        subdivision(u"transform.subdivision_half_up"_s, withContext(&P::raiseSubdivisionHalfStepForSelection),
            u"document.subdivision_plus_half"_s, SubdivisionStep::HalfUp),
        subdivision(u"transform.subdivision_half_down"_s, withContext(&P::lowerSubdivisionHalfStepForSelection),
            u"document.subdivision_minus_half"_s, SubdivisionStep::HalfDown),
        { u"transform.clear_complete_elements"_s, {}, u"menu.clear_elements"_s, 2, 0, false },
        { u"transform.reset_tap_notes"_s, {}, u"menu.reset_tap_notes"_s, 2, 0, false },
        { u"transform.toggle_break"_s, withContext(&P::toggleBreakForSelection), u"action.transform.toggle_break"_s, 3,
            0, false },
        { u"transform.toggle_ex"_s, withContext(&P::toggleExForSelection), u"action.transform.toggle_ex"_s, 3, 0,
            false },
        { u"transform.toggle_firework"_s, withContext(&P::toggleFireworkForSelection),
            u"action.transform.toggle_firework"_s, 3, 0, false },
        { u"transform.random_rotate"_s, withContext(&P::randomRotateForSelection), u"action.transform.random_rotate"_s,
            3, 0, false },
    };
}

} // namespace vorlane::ui
