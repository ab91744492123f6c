/*
 * Adapts the document bridge to the function objects that the command service and the selection
 * edits expect. The closures capture the address of the slot, not the bridge in it, so a bridge
 * that is set or removed later is noticed at the next call. The slot itself must therefore outlive
 * them.
 */
#include "app/ui/commands/DocumentBridgeAdapters.h"

#include "app/runtime/playback/ports/DocumentBridge.h"

namespace vorlane::ui {

CommandService::LeaveGate leaveGateFromBridgeSlot(DocumentBridge* const* bridgeSlot)
{
    return [bridgeSlot](std::function<void(bool)> answer) {
        DocumentBridge* bridge = bridgeSlot ? *bridgeSlot : nullptr;
        // The answer is dropped uncalled here; false is the only sign the caller gets.
        if (bridge == nullptr)
            return false;
        bridge->requestLeaveDocument(std::move(answer));
        return true;
    };
}

ChartSelectionEdits::NormalizeOptionsStore normalizeStoreFromBridgeSlot(DocumentBridge* const* bridgeSlot)
{
    ChartSelectionEdits::NormalizeOptionsStore store;
    store.load = [bridgeSlot]() -> std::optional<chart_transform::ChartNormalizationOptions> {
        DocumentBridge* bridge = bridgeSlot ? *bridgeSlot : nullptr;
        // An empty optional keeps "no bridge" apart from options that happen to equal the
        // defaults.
        if (bridge == nullptr)
            return std::nullopt;
        const NormalizeOptions stored = bridge->normalizeOptions();
        chart_transform::ChartNormalizationOptions options;
        options.reduceTo384Grid = stored.reduceTo384Grid;
        options.splitEveryFourMeasures = stored.splitEveryFourMeasures;
        options.sectionMeasureCount = stored.sectionMeasureCount;
        // Only 1 selects the compact form; 0 and other numbers mean SegmentPreserving. The store
        // function below writes the same 1 or 0, so both directions must change together.
        options.syntax = stored.syntax == 1 ? chart_transform::ChartNormalizationSyntax::CompactSingleLine
                                            : chart_transform::ChartNormalizationSyntax::SegmentPreserving;
        return options;
    };
    store.store = [bridgeSlot](const chart_transform::ChartNormalizationOptions& options) {
        DocumentBridge* bridge = bridgeSlot ? *bridgeSlot : nullptr;
        if (bridge == nullptr)
            return;
        NormalizeOptions stored;
        stored.valid = true;
        stored.reduceTo384Grid = options.reduceTo384Grid;
        stored.splitEveryFourMeasures = options.splitEveryFourMeasures;
        stored.sectionMeasureCount = options.sectionMeasureCount;
        stored.syntax = options.syntax == chart_transform::ChartNormalizationSyntax::CompactSingleLine ? 1 : 0;
        bridge->setNormalizeOptions(stored);
    };
    return store;
}

} // namespace vorlane::ui
