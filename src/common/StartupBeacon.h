#pragma once

#include <QString>

namespace vorlane::logging {

// Creates the start-up beacon "vorlane_startup_beacon_<pid>.txt" with its pid/utc and
// logdir lines. Runs first in main, before the application object exists.
void initEarlyLogging(const char* version);

// Appends one line; nothing when there is no beacon. The line is in the file when
// this returns (a crash of the process loses nothing); the sync to disk follows on
// the beacon's own thread, and at exit. Async-signal-safe (plain file calls, no
// allocation, no locks); lines over 4096 bytes are cut.
void appendStartupBeaconLine(const char* line) noexcept;

// The same, synced to disk before it returns: for the crash handlers, after which
// the process ends.
void appendStartupBeaconLineSynced(const char* line) noexcept;

// Moves the beacon (copied with its content) and the crash shadow path into the folder.
void rebindCrashBreadcrumbFiles(const QString& directory);

// Ends the beacon of a process that ends normally: every beacon file it made
// (the first and each rebind's copy) is removed and later appends do nothing.
// A process that crashes never gets here, so its beacon stays for a look.
void removeStartupBeacons();

// removeStartupBeacons for a process that ends in a way it handled, unless the
// switch VORLANE_KEEP_STARTUP_BEACON keeps the beacon for a look at the start.
void endStartupBeacon();

// The current beacon file, empty when none.
QString startupBeaconPath();

} // namespace vorlane::logging
