#pragma once

namespace vorlane::preview::stage_media {

// What the media kit's preview diagnostics are set to, read from the
// environment once per process when the first player is made.
struct DecodeDiagnosticsConfig {
    bool timing = false; // VORLANE_PREVIEW_FRAME_PACING_DIAG, with the runtime channel on
    int dumpBudget = 0; // VORLANE_PREVIEW_DUMP_HWFRAMES, with the runtime channel on; never negative
    int completionWait = 0; // VORLANE_PREVIEW_HWDECODE_COMPLETION_WAIT, 1 only when truthy
    int dropCorrupt = 0; // VORLANE_PREVIEW_HWDECODE_DROP_CORRUPT, 1 only when truthy
};

// Reads the four switches now; the first two count only while the runtime log
// channel is on, the last two whatever it is.
DecodeDiagnosticsConfig readDecodeDiagnosticsConfig(bool runtimeChannelOn);

} // namespace vorlane::preview::stage_media
