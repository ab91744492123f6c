#include "platform/DxgiAdapters.h"

namespace vorlane::platform {

// Linux has no DXGI factory; callers see the same result as a failed
// factory creation and fall back to the graphics stack's own choice.
DxgiAdapterSnapshot snapshotDxgiAdapters()
{
    return {};
}

DxgiAdapterSnapshot snapshotDefaultDxgiAdapter()
{
    return {};
}

} // namespace vorlane::platform
