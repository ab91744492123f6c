#pragma once

#include "app/ui/commands/ChartSelectionEdits.h"
#include "app/ui/commands/CommandService.h"

namespace vorlane {
class DocumentBridge;
}

namespace vorlane::ui {

// The command service's leave gate over the service container's document
// bridge slot; the slot is read at every command and may be empty.
CommandService::LeaveGate leaveGateFromBridgeSlot(DocumentBridge* const* bridgeSlot);

// The normalisation options as the document bridge stores them with the
// session's settings; nothing is stored or read while the slot is empty.
ChartSelectionEdits::NormalizeOptionsStore normalizeStoreFromBridgeSlot(DocumentBridge* const* bridgeSlot);

} // namespace vorlane::ui
