#pragma once

#include <QString>

// Outputs are written under a staging name and moved onto the user's name only
// when complete; the earlier file waits under "<final>.vorlane_backup" until the
// move succeeded, and comes back when it fails.
namespace vorlane::video_export {

// "<base>.vorlane_remux_<uuid>.<suffix>" beside the final file; the complete
// base name or "vorlane_export", the complete suffix or "mp4".
QString makeRemuxTempPath(const QString& finalPath);

// Moves the staged file onto the final name without ever overwriting, keeping
// an earlier final file as the backup until then. A backup left alone by an
// earlier failed restore is put back first. Across file systems the staged file
// is first copied beside the final one. False with one of the four texts.
bool promoteStagedOutput(const QString& stagedPath, const QString& finalPath, QString* error);

// ffprobe's key=value description of the file (cut at 4000), or a token saying
// why there is none. Waits at most about 5 s plus 2 s for a kill.
QString probeOutputSummary(const QString& ffprobePath, const QString& mediaPath);

} // namespace vorlane::video_export
