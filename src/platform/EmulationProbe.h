#pragma once

namespace vorlane::platform {

struct EmulationProbeResult {
    bool available = false; // the platform can tell whether the process is emulated
    bool emulated = false;
};

// Whether this process runs as an emulated x64 process on an ARM64 machine.
// Only Windows reports this; elsewhere the probe is unavailable (not emulated).
EmulationProbeResult probeArm64Emulation();

} // namespace vorlane::platform
