#pragma once

#include <QList>
#include <QString>

// Outputs are written under a staging name and moved onto their final name only
// when complete, and never over a file: a name that was taken after the export
// chose it (another export, another program) makes the outputs move on to the
// next free numbered name instead.
namespace vorlane::video_export {

// The most bytes a file name may have here.
inline constexpr qsizetype kMaxFileNameBytes = 255;

// "<base>.vorlane_remux_<uuid>.<suffix>" beside the final file; the complete
// base name or "vorlane_export", the complete suffix or "mp4". The base is cut
// (never inside a character) so that the name fits kMaxFileNameBytes, and the
// suffix is only the last one when the complete one leaves no room.
QString makeRemuxTempPath(const QString& finalPath);

// The first file an export in this output mode writes at `outputPath` whose
// name is longer than kMaxFileNameBytes; empty when every name fits.
QString firstOverlongOutputName(const QString& outputPath, int outputMode);
// "<file>: <n> bytes in its name, at most 255", for the failure's details.
QString overlongOutputNameDetail(const QString& file);

// Moves the staged file onto the final name without ever overwriting. Across
// file systems the staged file is first copied beside the final one, so the
// final name only ever holds a complete file. False with one of the texts
// "staged or final output path is empty", "staged remux output does not exist",
// "output name is already taken" (with `taken` set when given) or "failed to
// promote staged remux output"; the staged file then stays where it is.
bool promoteStagedOutput(const QString& stagedPath, const QString& finalPath, QString* error, bool* taken = nullptr);

// One finished file of an export and the extension of its final name.
struct StagedOutput {
    QString stagedPath;
    QString extension; // "mp4", "wav" or "gif"
};

struct StagedPromotion {
    bool ok = false;
    QString outputPath; // the requested output path itself, or the numbered name taken instead
    int failedIndex = -1; // the file that could not be moved, on failure
    QString error;
};

// Moves the files of one export onto `outputPath` with their extensions. When
// a name is taken, the files already moved go back to their staging names and
// all of them try the next free name of the output mode ("name(1)", "name(2)",
// ...), a bounded number of times; so files of one export keep one base name.
// A failure of another kind keeps the files moved before it where they are.
StagedPromotion promoteStagedOutputs(const QList<StagedOutput>& files, const QString& outputPath, int outputMode);

// ffprobe's key=value description of the file (cut at 4000), or a token saying
// why there is none. Waits at most about 5 s plus 2 s for a kill.
QString probeOutputSummary(const QString& ffprobePath, const QString& mediaPath);

} // namespace vorlane::video_export
