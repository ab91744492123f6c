#pragma once

#include "task/LocalizedText.h"

#include <QString>

namespace vorlane {
class JobProgressService;
}

namespace vorlane::media {

// Re-encodes the chart's track.mp3 as a 44100 Hz MP3 in place: a byte copy
// goes to its backup first ("track_bak.mp3", or a numbered one after a backup
// of another file, see mediaBackupPathForRewrite; its path in `backupPath`)
// and ffmpeg reads that copy, never the file it replaces; the result is
// written to ".vorlane_track_44100_tmp.mp3" and moved over the track. Runs
// ffmpeg on the GUI thread behind `progress`. On failure the track is as it
// was and `error` (and `cancelled`) say why.
bool resampleTrackTo44100Hz(const QString& ffmpegPath, const QString& trackPath, JobProgressService* progress,
    LocalizedText* error, bool* cancelled, QString* backupPath = nullptr);

} // namespace vorlane::media
