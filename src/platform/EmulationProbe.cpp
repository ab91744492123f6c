/*
 * Returns the default result: neither available nor emulated.
 */
#include "platform/EmulationProbe.h"

namespace vorlane::platform {

EmulationProbeResult probeArm64Emulation()
{
    return {};
}

} // namespace vorlane::platform
