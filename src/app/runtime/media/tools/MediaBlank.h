#pragma once

#include "app/runtime/media/compression/VideoCompressionTypes.h"
#include "core/chart/parser/document/SimaiProperties.h"
#include "task/LocalizedText.h"

#include <QString>
#include <QStringList>

namespace vorlane {
class JobProgressService;
}

namespace vorlane::media {

// Blank time in front of a chart's media. Both flows copy the input to its
// backup first ("%1_bak.%2", or a numbered one after a backup of another file,
// see mediaBackupPathForRewrite; its path in `backupPath`) and let ffmpeg read
// only that copy; the input is written only by the final replacement. GUI
// thread (ffmpeg runs behind `progress`); on failure `error` and `cancelled`
// say why.

// Silence in front of the track, encoded for the track's own format.
bool prependSilenceToTrack(const QString& ffmpegPath, const QString& inputPath, JobProgressService* progress,
    LocalizedText* error, bool* cancelled, double seconds, QString* backupPath = nullptr);

// Black frames in front of the background video, two x264 passes near the
// source's size (a second attempt at a lower bitrate when the first overshoots),
// checked for the source's frame size and the expected length.
bool prependBlackScreenToVideo(const QString& ffmpegPath, const QString& inputPath, JobProgressService* progress,
    LocalizedText* error, bool* cancelled, double seconds, QString* backupPath = nullptr);

// The silence flow's ffmpeg arguments (the input is the backup).
QStringList prependSilenceArguments(
    const QString& inputPath, const QString& outputPath, const QString& outputSuffix, double seconds);

// One pass of the black-frame flow (the input is the backup).
QStringList prependBlackScreenArguments(const QString& inputPath, const QString& outputPath,
    const QString& passLogPath, const BitrateBudget& budget, int pass, double seconds);

// The source's bytes per second plus 2 % over the lengthened video; 19,500,000
// bytes when the source's size or length is unknown.
BitrateBudget prependBitrateBudget(qint64 sourceBytes, double sourceSeconds, double blankSeconds);

// 1 to 19,999,999 bytes and not above ceil(target × 1.02).
bool isPrependedSizeAcceptable(const BitrateBudget& budget, qint64 producedBytes);

// Copies the backup over the input (atomically: a failed restore leaves the
// input exactly as it was). The backup stays.
bool restoreMediaBackupFile(const QString& backupPath, const QString& inputPath, LocalizedText* error);

// The first "clock_count" or "clockcount" field (any case) read as an integer;
// 0 when it does not read, is negative or is absent.
int clockCountFromExtraFields(const simai::PropertyList& fields);

// The beats a detected meter suggests: the count before its "/" ("6/8" gives
// 6) when that reads as a number above 0, else 4.
int beatsOfMeter(const QString& meter);

} // namespace vorlane::media
