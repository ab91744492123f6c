/*
 * Replaces the chart transforms with stubs whose output shows which operation ran on which text.
 * The recording overrides append a tag to a shared call list, some also keep their context, timing
 * or options, and a test reads these after driving the code under test. The subdivision and
 * normalisation results can be set beforehand; where their text is left null, the stub fills it
 * from the input.
 */
#pragma once

#include "app/ui/commands/ChartTransformPort.h"

#include <QStringList>

namespace vorlane::test {

// Transforms with recognisable outputs, recording what they were given.
class FakeChartTransforms : public ui::ChartTransformPort {
public:
    // The output carries the operation number and the input, so operation 3 on "1," gives
    // "<op3:1,>" and nested calls would show as nested tags.
    QString transformChartSelectionText(const QString& text, const chart_transform::SelectionContext& context,
        chart_transform::ChartTransformOp op, int* changed) const override
    {
        lastContext = context;
        calls << QStringLiteral("op%1").arg(int(op));
        setChanged(changed);
        return QStringLiteral("<op%1:%2>").arg(int(op)).arg(text);
    }
    // This and the next three overrides hand the text back without logging a call or writing the
    // change count.
    QString raiseSubdivisionForSelection(
        const QString& text, const chart_transform::SelectionContext&, int*) const override
    {
        return text;
    }
    QString lowerSubdivisionForSelection(
        const QString& text, const chart_transform::SelectionContext&, int*) const override
    {
        return text;
    }
    QString raiseSubdivisionHalfStepForSelection(
        const QString& text, const chart_transform::SelectionContext&, int*) const override
    {
        return text;
    }
    QString lowerSubdivisionHalfStepForSelection(
        const QString& text, const chart_transform::SelectionContext&, int*) const override
    {
        return text;
    }
    chart_transform::SubdivisionTransformResult transformSubdivisionSelection(const QString& selected,
        const chart_transform::SelectionContext& context, chart_transform::SubdivisionStep step) const override
    {
        calls << QStringLiteral("subdivision%1").arg(int(step));
        lastContext = context;
        chart_transform::SubdivisionTransformResult result = subdivisionResult;
        // Tests for null, not empty: a test that wants an empty replacement must set a non-null
        // empty string, or the selection comes back instead.
        if (result.text.isNull())
            result.text = selected;
        return result;
    }
    QString toggleBreakForSelection(
        const QString& text, const chart_transform::SelectionContext&, int* changed) const override
    {
        calls << QStringLiteral("break");
        setChanged(changed);
        return text + QStringLiteral("b");
    }
    QString toggleExForSelection(
        const QString& text, const chart_transform::SelectionContext&, int* changed) const override
    {
        calls << QStringLiteral("ex");
        setChanged(changed);
        return text + QStringLiteral("x");
    }
    QString toggleFireworkForSelection(
        const QString& text, const chart_transform::SelectionContext&, int* changed) const override
    {
        calls << QStringLiteral("firework");
        setChanged(changed);
        return text + QStringLiteral("f");
    }
    // Reports one change while returning identical text, which lets a test tell the count apart
    // from a comparison of the text.
    QString randomRotateForSelection(
        const QString& text, const chart_transform::SelectionContext&, int* changed) const override
    {
        calls << QStringLiteral("random");
        setChanged(changed);
        return text; // leaves the selection as it was
    }
    // The range is half open: on "abcdef" with start 1 and end 3 the result is "aCLEAREDdef".
    QString clearCompleteElements(const QString& text, int start, int end, int* changed) const override
    {
        calls << QStringLiteral("clear");
        setChanged(changed);
        return text.left(start) + QStringLiteral("CLEARED") + text.mid(end);
    }
    QString resetTapNotes(const QString& text, int start, int end, int* changed) const override
    {
        calls << QStringLiteral("reset");
        setChanged(changed);
        return text.left(start) + QStringLiteral("T") + text.mid(end);
    }
    chart_transform::ChartNormalizationResult normalizeChartSelectionText(const QString& text, int start, int end,
        const simai::SimaiTimingMetadata& timing,
        const chart_transform::ChartNormalizationOptions& options) const override
    {
        calls << QStringLiteral("normalize %1..%2").arg(start).arg(end);
        lastTiming = timing;
        lastOptions = options;
        chart_transform::ChartNormalizationResult result = normalizationResult;
        // Only a successful result without text is filled in; a scripted failure keeps its null
        // text. For "abcdef" with 2 and 5 the text becomes "cde".
        if (result.ok && result.text.isNull())
            result.text = text.mid(start, end - start);
        // The range passed in overrides whatever range the scripted result had.
        result.start = start;
        result.end = end;
        return result;
    }

    // Mutable because the port's methods are const and still have to record.
    mutable QStringList calls;
    mutable chart_transform::SelectionContext lastContext;
    mutable simai::SimaiTimingMetadata lastTiming;
    mutable chart_transform::ChartNormalizationOptions lastOptions;
    chart_transform::SubdivisionTransformResult subdivisionResult;
    chart_transform::ChartNormalizationResult normalizationResult { true, QString(), QString(), 0, 0 };

private:
    // Callers may pass a null pointer when they do not want the count.
    static void setChanged(int* changed)
    {
        if (changed)
            *changed = 1;
    }
};

} // namespace vorlane::test
