#pragma once

#include <QString>

namespace vorlane::app::entry {

// Beacon probes of the machine, run before the application object exists: the OS
// line, the runtime libraries and, when their variables exist, the module list
// and the Direct3D 11 test (which has no device on Linux).
void runStartupDiagnostics();

// "diag/os ..." from uname.
void logOsVersion();
// logDllVersion for each runtime library of interest, in a fixed order.
void logRuntimeDllVersions();
// Loaded: its path and the version from its file name; else a load probe.
void logDllVersion(const char* libraryName);
// "diag/modlist count=N" and one "diag/mod" line per module (at most 512).
void logLoadedModules();
void probeD3D11Device();

// Runs one probe; when it faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL) the fault line is
// written to the beacon in its place and false is returned. Main thread, before the
// program starts threads of its own (the beacon's sync thread only makes file calls).
bool runGuardedProbe(void (*probe)(), const char* faultLine);

} // namespace vorlane::app::entry
