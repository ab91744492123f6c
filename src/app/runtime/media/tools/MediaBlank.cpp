/*
 * Puts silence in front of a track or black frames in front of a video by re-encoding with ffmpeg,
 * and can copy a backup over the input again. Both prepend flows take the same path: choose a
 * backup name, clear the temporary name, copy the input to the backup, encode from the backup into
 * a temporary file beside the input, then replace the input. That order leaves the input alone
 * until a finished result exists. The video flow also derives a bitrate budget and checks its
 * result before replacing. Two small parsers at the end read a clock count and the beats of a
 * meter.
 */
#include "app/runtime/media/tools/MediaBlank.h"

#include "app/runtime/media/compression/VideoCompressionEncoding.h"
#include "app/runtime/media/ffmpeg/ChartMediaInput.h"
#include "app/runtime/media/ffmpeg/FfmpegProgressRunner.h"
#include "app/runtime/media/files/MediaBackups.h"
#include "app/runtime/media/files/MediaFileReplacement.h"
#include "app/runtime/media/files/TemporaryMediaFiles.h"
#include "app/runtime/media/probes/MediaProbes.h"
#include "app/runtime/media/tools/AudioEncoderArguments.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace vorlane::media {
namespace {

// Seconds by which the produced video may differ from the expected length, in either direction:
// with 92 expected, 91.75 to 92.25 passes.
constexpr double kPrependLengthTolerance = 0.25;

// Fixed notation keeps exponents out of the filter strings, and a negative length becomes zero:
// 2.5 gives "2.500000", -1 gives "0.000000".
QString fixedSeconds(double seconds)
{
    return QString::number(std::max(seconds, 0.0), 'f', 6);
}

void setError(LocalizedText* error, const LocalizedText& text)
{
    if (error)
        *error = text;
}

} // namespace

// Builds one filter graph over two inputs. The generated silence has to stay the first input and
// the track the second, because the graph addresses them as [0:a] and [1:a]; swapping them would
// trim the track and append the silence.
QStringList prependSilenceArguments(
    const QString& inputPath, const QString& outputPath, const QString& outputSuffix, double seconds)
{
    const QString length = fixedSeconds(seconds);
    // Both halves get this same sample format, rate and channel layout, since concat needs
    // matching parameters on its segments.
    const QString format = QStringLiteral("aformat=sample_fmts=fltp:sample_rates=44100:channel_layouts=stereo");
    QStringList arguments { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("anullsrc=channel_layout=stereo:sample_rate=44100:d=%1").arg(length) };
    arguments << chartMediaInput(inputPath, ChartMediaKind::Track);
    // The timestamps of each half restart at zero before concat joins them. "%2" stands twice in
    // the text and both places receive the same format filter.
    arguments << QStringLiteral("-filter_complex")
              << QStringLiteral("[0:a]atrim=duration=%1,%2,asetpts=PTS-STARTPTS[s];[1:a]aresample=44100,%2,"
                                "asetpts=PTS-STARTPTS[a];[s][a]concat=n=2:v=0:a=1[out]")
                     .arg(length, format)
              << QStringLiteral("-map") << QStringLiteral("[out]");
    arguments << audioEncoderArguments(outputSuffix, false) << outputPath;
    return arguments;
}

// The two passes must get the same input, budget, length and log path, because pass 2 reads the
// statistics that pass 1 left under `passLogPath`. The result has no audio and no metadata, and
// passthrough keeps the frames' own timestamps instead of forcing a constant rate.
QStringList prependBlackScreenArguments(const QString& inputPath, const QString& outputPath,
    const QString& passLogPath, const BitrateBudget& budget, int pass, double seconds)
{
    QStringList arguments { QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
        QStringLiteral("-nostdin"), QStringLiteral("-y") };
    arguments << chartMediaInput(inputPath, ChartMediaKind::Video);
    arguments << QStringLiteral("-map") << QStringLiteral("0:v:0") << QStringLiteral("-map_metadata")
              << QStringLiteral("-1") << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
              << QStringLiteral("veryfast") << QStringLiteral("-b:v") << QStringLiteral("%1k").arg(budget.kbps)
              << QStringLiteral("-vf")
              << QStringLiteral("tpad=start_duration=%1:start_mode=add:color=black,format=yuv420p").arg(fixedSeconds(seconds))
              << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << QStringLiteral("-fps_mode")
              << QStringLiteral("passthrough") << QStringLiteral("-an") << QStringLiteral("-pass")
              << QString::number(pass) << QStringLiteral("-passlogfile") << passLogPath;
    // Pass 1 is run only for its statistics, so its video goes to the null device and `outputPath`
    // is not written until pass 2.
    if (pass == 1)
        arguments << QStringLiteral("-f") << QStringLiteral("null") << QProcess::nullDevice();
    else
        arguments << QStringLiteral("-movflags") << QStringLiteral("+faststart") << outputPath;
    return arguments;
}

// Scales the size with the length: 10,000,000 bytes over 100 s with 5 s of blank become 10,000,000
// × 105 / 100 × 1.02, about 10,710,000 bytes, spread over 105 s.
BitrateBudget prependBitrateBudget(qint64 sourceBytes, double sourceSeconds, double blankSeconds)
{
    const double newLength = std::max(blankSeconds, 0.0) + sourceSeconds;
    const double target = sourceBytes <= 0 || sourceSeconds <= 0.0
        ? double(kVideoBudgetCapBytes)
        : std::ceil(double(sourceBytes) * newLength / sourceSeconds * 1.02);
    // The cap keeps the double inside the range of qint64, where a larger value could not be
    // converted.
    return bitrateBudgetForSize(qint64(std::min(target, 9.0e18)), newLength);
}

// The limit follows the budget passed in, so it has to be the one the file was encoded with. A
// target of 10,000,000 bytes accepts up to 10,200,000, provided that is still under the general
// size limit.
bool isPrependedSizeAcceptable(const BitrateBudget& budget, qint64 producedBytes)
{
    if (producedBytes < 1 || producedBytes >= kVideoSizeLimitBytes)
        return false;
    return producedBytes <= qint64(std::ceil(double(budget.targetBytes) * 1.02));
}

bool prependSilenceToTrack(const QString& ffmpegPath, const QString& inputPath, JobProgressService* progress,
    LocalizedText* error, bool* cancelled, double seconds, QString* backupPath)
{
    const QFileInfo input(inputPath);
    const QString backup = mediaBackupPathForRewrite(inputPath);
    // Reported before any work is done, so the caller also has the path after a failure, when the
    // backup may not have been written yet.
    if (backupPath)
        *backupPath = backup;
    // The temporary keeps the input's suffix, from which ffmpeg picks the container, and lies in
    // the input's folder.
    const QString temporary
        = QDir(input.absolutePath()).filePath(QStringLiteral(".vorlane_track_prepend_tmp.%1").arg(input.suffix()));
    if (!clearTemporaryMediaName(temporary, error))
        return false;
    if (!copyFileWithRetry(inputPath, backup, error))
        return false;
    double duration = 0.0;
    // A failed probe does not stop the job: the length is used only for the expected duration
    // given to the ffmpeg runner.
    probeMediaDuration(ffmpegPath, backup, &duration, nullptr);
    const QStringList arguments = prependSilenceArguments(backup, temporary, input.suffix(), seconds);
    const LocalizedText label = LocalizedText::translated("media_tools.processing_audio");
    // Without a known track length the expectation is 0 rather than the blank alone; 2 s in front
    // of a 90 s track give 92.
    const double expected = duration > 0.0 ? seconds + duration : 0.0;
    if (runFfmpegWithProgress(ffmpegPath, arguments, progress, label, label, error, cancelled, expected))
        return replaceFileSafely(temporary, inputPath, error);
    removeTemporaryMediaName(temporary);
    return false;
}

// Unlike the silence flow this one needs both probes to succeed, because the source's length and
// frame size are what the result is compared with. Each failure after encoding has begun removes
// the temporary file and leaves the input as it was.
bool prependBlackScreenToVideo(const QString& ffmpegPath, const QString& inputPath, JobProgressService* progress,
    LocalizedText* error, bool* cancelled, double seconds, QString* backupPath)
{
    const QFileInfo input(inputPath);
    const QString backup = mediaBackupPathForRewrite(inputPath);
    if (backupPath)
        *backupPath = backup;
    const QString temporary = QDir(input.absolutePath()).filePath(QStringLiteral(".vorlane_pv_prepend_tmp.mp4"));
    if (!clearTemporaryMediaName(temporary, error))
        return false;
    if (!copyFileWithRetry(inputPath, backup, error))
        return false;
    double sourceSeconds = 0.0;
    QSize sourceSize;
    if (!probeMediaDuration(ffmpegPath, backup, &sourceSeconds, error)
        || !probeVideoGeometry(ffmpegPath, backup, &sourceSize, error))
        return false;
    // The pass logs are ours alone; QTemporaryDir removes them without following links.
    QTemporaryDir passLogs;
    if (!passLogs.isValid()) {
        setError(error, LocalizedText::translated("media_tools.pass_log_directory_failed"));
        return false;
    }

    const double expected = seconds + sourceSeconds;
    // The size is read from the input, which still holds the same bytes as the backup at this
    // point.
    BitrateBudget budget = prependBitrateBudget(QFileInfo(inputPath).size(), sourceSeconds, seconds);
    const LocalizedText label = LocalizedText::translated("media_tools.processing_1").arg(input.fileName());
    // At most two encodes of two passes each: the first with the budget derived from the source,
    // the second with one shrunk by what the first produced.
    for (int attempt = 0; attempt < 2; ++attempt) {
        removeTemporaryMediaName(temporary);
        // Each attempt has its own log name, so the second cannot pick up statistics gathered at
        // the first bitrate.
        const QString passLog = passLogs.filePath(QStringLiteral("x264-prepend-attempt-%1").arg(attempt));
        const QStringList first = prependBlackScreenArguments(backup, temporary, passLog, budget, 1, seconds);
        const QStringList second = prependBlackScreenArguments(backup, temporary, passLog, budget, 2, seconds);
        if (!runFfmpegWithProgress(ffmpegPath, first, progress, label, label, error, cancelled, expected)
            || !runFfmpegWithProgress(ffmpegPath, second, progress, label, label, error, cancelled, expected)) {
            removeTemporaryMediaName(temporary);
            return false;
        }
        double producedSeconds = 0.0;
        QSize producedSize;
        if (!probeMediaDuration(ffmpegPath, temporary, &producedSeconds, error)
            || !probeVideoGeometry(ffmpegPath, temporary, &producedSize, error)) {
            removeTemporaryMediaName(temporary);
            return false;
        }
        // A wrong frame size or length ends the job at once, without a second attempt, since a
        // lower bitrate would change neither.
        if (producedSize != sourceSize || std::abs(producedSeconds - expected) > kPrependLengthTolerance) {
            removeTemporaryMediaName(temporary);
            setError(error, LocalizedText::translated("media_tools.prepend_pv_geometry_mismatch"));
            return false;
        }
        const qint64 produced = QFileInfo(temporary).size();
        if (isPrependedSizeAcceptable(budget, produced))
            return replaceFileSafely(temporary, inputPath, error);
        // Only the first attempt shrinks the budget; after the second there is no encode left to
        // use it, and the loop falls through to the size failure.
        if (attempt == 0)
            budget = shrinkBitrateBudget(budget, produced);
    }
    removeTemporaryMediaName(temporary);
    setError(error, LocalizedText::translated("media_tools.prepend_pv_size_limit_failed"));
    return false;
}

bool restoreMediaBackupFile(const QString& backupPath, const QString& inputPath, LocalizedText* error)
{
    if (backupPath.isEmpty() || !QFileInfo(backupPath).isFile()) {
        setError(error, LocalizedText::translated("media_tools.backup_not_found").arg(QDir::toNativeSeparators(backupPath)));
        return false;
    }
    // The copy's own error is dropped in favour of a message that names the file to be restored.
    if (!copyFileWithRetry(backupPath, inputPath, nullptr)) {
        setError(error,
            LocalizedText::translated("media_tools.failed_to_restore_backup_to").arg(QDir::toNativeSeparators(inputPath)));
        return false;
    }
    return true;
}

// The first matching key decides even when its value is unreadable; a later match is not
// consulted. " 4 " gives 4, while "-2" and "4.5" give 0.
int clockCountFromExtraFields(const simai::PropertyList& fields)
{
    for (const auto& [key, value] : fields) {
        if (key.compare(QLatin1String("clock_count"), Qt::CaseInsensitive) != 0
            && key.compare(QLatin1String("clockcount"), Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const int count = value.trimmed().toInt(&ok, 10);
        return ok ? std::max(count, 0) : 0;
    }
    return 0;
}

int beatsOfMeter(const QString& meter)
{
    const qsizetype slash = meter.indexOf(QLatin1Char('/'));
    // Covers a meter without a slash (index -1) and one with nothing before it, such as "/4"
    // (index 0).
    if (slash < 1)
        return 4;
    bool ok = false;
    const int count = meter.left(slash).toInt(&ok, 10);
    return ok && count > 0 ? count : 4;
}

} // namespace vorlane::media
